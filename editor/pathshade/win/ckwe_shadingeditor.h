// The in-place editor of one axial or radial shading object (tool mode 7),
// a sub-editor of the page editor built on the path editor: the outline
// (the object's clip paths) is drawn and edited as the path editor edits
// figures, the gradient's start, end and radii are dragged as handles, and
// a drag in the Linear or Radial mode makes a new shading or gives the
// edited one a new axis. Every change shows at once in the page, drawn
// offscreen under the handles and the outline; the decisions and every
// write into the document are the portable CKWE_ShadingEdit's.
#pragma once

#include "editor/pathshade/ckwe_shadingedit.h"
#include "editor/pathshade/win/ckwe_patheditor.h"
#include "editor/pathshade/win/ikwe_shadingeditor.h"

// The shading toolbar's button index of a mode command, -1 for commands
// that are no mode.
int KWE_ShadingToolbarIndex(UINT command);

class CKWE_ShadingEditor : public CKWE_PathEditor, public IKWE_ShadingEditor {
 public:
  CKWE_ShadingEditor(IKWE_Tool* tool, CKWE_PageEditor* editor, IKWE_GradientSource* gradient);
  ~CKWE_ShadingEditor() override;

  // The item's shading object, or a new shading without an item. False
  // when the item's object cannot be edited.
  bool Open(CKWE_SelectionItem* item);
  CKWE_ShadingEdit& Edit() { return m_edit; }
  UINT GetMode() const { return m_nMode; }

  // IKWE_ShadingEditor.
  CKWE_SubEditor* AsSubEditor() override { return this; }
  int OnCommand(UINT command) override;
  bool GetCommandState(UINT command, bool* enabled, bool* pressed) const override;
  int ApplyGradientStyle() override;
  int EndEdit() override;

  // CKWE_SubEditor.
  void Suspend() override;
  void Resume() override { m_edit.Resume(); }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint(CDC* dc) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  int DrawBackground(CDC*) override { return 1; }
  void Undo() override;
  void Redo() override;
  void Copy() override {}
  int Cut() override { return 0; }
  void Paste() override {}
  int CanCopy() override { return 0; }
  int CanCut() override { return 0; }
  int CanPaste() override { return 0; }
  int QueryEndEdit() override;
  const CPDF_PageObject* EditedObject() const override;
  void ForgetEditedObject() override;

 private:
  // The top of the figure core's undo stack, to tell whether a step of
  // the path editor's handling was recorded.
  struct StepMark {
    int count;
    int position;
    const void* top;
    bool operator==(const StepMark& o) const {
      return count == o.count && position == o.position && top == o.top;
    }
  };
  StepMark Mark();
  // After the path editor's handling: a recorded step rebuilds the clip.
  bool AfterFigureStep(const StepMark& before);

  void EllipseWhileDrawing();
  bool IsGradientMode() const;
  void ReadyForGradient();
  CQZ_AffineMatrix ShadingToClient();
  KWE_ShadingHandles Handles();
  int HitTestHandles(CPoint point);
  void SetHandleCursor(int code);
  KWE_ShadingGeometry MovedGeometry(CPoint point);
  void DragHandle(CPoint point);
  void ReleaseHandle(CPoint point);
  void EndGradientDrag(CPoint point);
  void CreateShading(CPoint start, CPoint end);
  void DeleteFigure();
  void OnShadingExitMenu(CPoint point);
  // The page editor's selection holds the edited object alone, or nothing.
  void SyncSelection();
  void RecordInsert(int position);
  void RecordDelete(int position);

  void RenderPage(HDC dc);
  void DrawHandles(HDC dc);
  // The repaint regions of the handles (rings of a radial shading, the axis
  // band with the point handles), built for the geometry shown.
  void BuildHandleRegions();
  void InvalidateHandleRegions();
  // The object's client box, and that box 40 pixels narrower and 20 higher
  // on each side.
  void InvalidateObjectBox();
  void XorHandles();

  CKWE_ShadingEdit m_edit;
  int m_nHandle = KWE_SHADING_HIT_NONE;
  bool m_bHandleCapture = false;
  HRGN m_startRing = ::CreateRectRgn(0, 0, 100, 100);
  HRGN m_endRing = ::CreateRectRgn(0, 0, 100, 100);
  HRGN m_axisBand = ::CreateRectRgn(0, 0, 100, 100);
  bool m_bHandleOutline = false;
  CPoint m_lastHandle;
  int m_nNewType = KWE_SHADING_AXIAL;
  bool m_bPressed = false;
};
