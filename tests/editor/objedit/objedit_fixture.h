// Small object lists for the object-editing tests: rectangles and lines as
// path objects in a holder, and a selection owner whose canvas shows the
// page at 1 pixel per point with y turned downward (page height 800).
#pragma once

#include <memory>
#include <vector>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "render/ge/cqz_vectorpath.h"

namespace objedit_test {

constexpr float kPageHeight = 800;

inline CPDF_PathObject* MakePath(const std::vector<std::pair<float, float>>& points, bool fill,
                                 bool stroke, bool close) {
  auto* path = new CPDF_PathObject;
  CQZ_VectorPath* data = path->path.GetWritablePath();
  data->SetPointCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    int flag = i == 0 ? QZ_PT_MOVETO : QZ_PT_LINETO;
    if (close && i + 1 == points.size()) flag |= QZ_PT_CLOSEFIGURE;
    data->SetPoint(static_cast<int>(i), points[i].first, points[i].second, flag);
  }
  path->fill_type = fill ? PDF_FILL_WINDING : PDF_FILL_NONE;
  path->stroke = stroke;
  path->CalcBoundingBox();
  return path;
}

inline CPDF_PathObject* MakeRect(float l, float b, float r, float t, bool fill = true) {
  return MakePath({{l, b}, {r, b}, {r, t}, {l, t}, {l, b}}, fill, !fill, true);
}

inline CPDF_PathObject* MakeLine(float x0, float y0, float x1, float y1) {
  return MakePath({{x0, y0}, {x1, y1}}, false, true, false);
}

inline CQZ_AffineMatrix FlipMatrix() {
  CQZ_AffineMatrix m;
  m.Set(1, 0, 0, -1, 0, kPageHeight);
  return m;
}

// Records what the selection asks of its editor.
class FakeOwner : public IKWE_SelectionOwner {
 public:
  FakeOwner() : holder(true) { view.SetPageToDevice(FlipMatrix()); }
  CPDF_PageObjectHolder* GetObjectHolder() override {
    ++holder_requests;
    return &holder;
  }
  CQZ_RectI PageRectToClientRect(const CQZ_RectF& box) override {
    return view.PageRectToClient(box);
  }
  void ClientToPagePoint(int x, int y, float* px, float* py) override {
    view.ClientToPage(x, y, px, py);
  }
  void InvalidateClient(const CQZ_RectI& rect, bool) override { invalidated.push_back(rect); }
  IKWE_FrameSurface* GetFrameSurface() override { return nullptr; }
  int GetClipAction() override { return clipAction; }
  int GetPageRotation() override { return rotation; }
  // Snaps to the nearest multiple of the step in client pixels (none at 0).
  bool SnapClientPoint(int* x, int* y) override {
    if (snapStep <= 0) return false;
    auto snap = [&](int v) { return (v + snapStep / 2) / snapStep * snapStep; };
    *x = snap(*x);
    *y = snap(*y);
    return true;
  }

  CPDF_PageObject* Add(CPDF_PageObject* object) {
    holder.AppendObject(object);
    return object;
  }
  CPDF_PageObject* At(int index) {
    return CPDF_PageObjectHolder::GetObjectAt(holder.GetObjectList().FindIndex(index));
  }
  // Selects the object at the list index.
  int Select(CKWE_Selection& selection, int index) {
    CKWE_SelectionItem* item =
        KWE_CreateSelectionItem(At(index), holder.GetObjectList().FindIndex(index), index);
    const int added = selection.Add(item);
    if (!added) delete item;
    return added;
  }

  CPDF_PageObjectHolder holder;
  KWE_ViewMapping view;
  std::vector<CQZ_RectI> invalidated;
  int clipAction = 0;
  int rotation = 0;
  int snapStep = 0;
  int holder_requests = 0;  // each a walk over the list by the selection
};

}  // namespace objedit_test
