#include "editor/objedit/kwe_editorutils.h"

#include <cmath>

#include "base/cqz_affinematrix.h"
#include "pdf/page/cpdf_pageobject.h"

int KWE_ComparePositions(const KWE_PositionPair& a, const KWE_PositionPair& b) {
  return a.position - b.position;
}

void KWE_SortPair(int a, int b, int* high, int* low) {
  *high = a >= b ? a : b;
  *low = a >= b ? b : a;
  if (a == b) *low = a;
}

CPDF_PageObjectHolder::Position KWE_GetListNodeAt(const CPDF_PageObjectHolder& holder,
                                                  int position) {
  if (position < 0) return nullptr;
  return holder.GetObjectList().FindIndex(position);
}

int KWE_GetListNodeIndex(const CPDF_PageObjectHolder& holder,
                         CPDF_PageObjectHolder::Position node) {
  int index = 0;
  for (CQZ_PtrList::Node* at = holder.GetObjectList().GetHead(); at; at = at->next) {
    if (at == node) return index;
    ++index;
  }
  return index;
}

CQZ_RectF KWE_GetObjectBBox(const CPDF_PageObject* object) {
  return object ? object->bbox : CQZ_RectF();
}

bool KWE_IsEmptyBBox(const CQZ_RectF& box) {
  return box.left >= box.right || box.bottom >= box.top;
}

void KWE_UnionBBox(CQZ_RectF* box, float left, float right, float bottom, float top) {
  if (KWE_IsEmptyBBox(*box)) {
    *box = CQZ_RectF{left, right, bottom, top};
    return;
  }
  box->left = std::fmin(box->left, left);
  box->bottom = std::fmin(box->bottom, bottom);
  box->right = std::fmax(box->right, right);
  box->top = std::fmax(box->top, top);
}

void KWE_InflateBBox(float dx, float dy, CQZ_RectF* box) {
  box->left -= dx;
  box->right += dx;
  box->top += dy;
  box->bottom -= dy;
}

bool KWE_TransformObject(CPDF_PageObject* object, const CQZ_AffineMatrix& matrix) {
  if (!object) return false;
  if (object->GetType() != PDF_PAGEOBJ_PATH) {
    object->Transform(matrix);
    return true;
  }
  auto* path = static_cast<CPDF_PathObject*>(object);
  CQZ_AffineMatrix conjugate = path->matrix;
  conjugate.Concat(matrix);
  if (!conjugate.ConcatInverse(path->matrix)) return false;
  path->Transform(conjugate);
  return true;
}

void KWE_RotateObject(CPDF_PageObject* object, double angle, int cx, int cy) {
  const float c = static_cast<float>(std::cos(angle));
  const float s = static_cast<float>(std::sin(angle));
  CQZ_AffineMatrix rotation;
  rotation.Set(1, 0, 0, 1, static_cast<float>(-cx), static_cast<float>(-cy));
  rotation.Concat(c, s, -s, c, 0, 0);
  rotation.Concat(1, 0, 0, 1, static_cast<float>(cx), static_cast<float>(cy));
  KWE_TransformObject(object, rotation);
}

void KWE_DeleteObjects(std::vector<CPDF_PageObject*>* objects) {
  for (CPDF_PageObject* object : *objects) CPDF_PageObject::Destroy(object);
  objects->clear();
}

int KWE_IsValidNumberText(const char* text, bool allowDecimal, bool allowNegative) {
  if (!text || !*text) return 0;
  bool seenPoint = false;
  for (const char* at = text; *at; ++at) {
    const char ch = *at;
    if (ch >= '0' && ch <= '9') continue;
    if (ch == '-' && !allowNegative) return 0;
    if ((ch == '-' || ch == '+') && at == text) continue;
    if (ch == '.' && allowDecimal && !seenPoint) {
      seenPoint = true;
      continue;
    }
    return 0;
  }
  return 1;
}
