// The base of the in-place editors an object editor hosts while one object
// is edited (text, page layout, path and clip path, shading). While one is
// installed the object editor hands it nearly every message first; the
// answers of the can-queries, the context menu, the wheel and the
// coordinate hooks are its, and a coordinate hook answering 0 lets the
// object editor compute the value itself.
#pragma once

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "classlib/classlib_base.h"
#include "classlib/geometry.h"

class CDC;
class CMenu;
class CPDF_PageObject;
class CScrollBar;
class CWnd;
class IKWE_Tool;
class CKWE_ObjectEditor;

class CKWE_SubEditor {
 public:
  CKWE_SubEditor(IKWE_Tool* tool, int kind) : m_pTool(tool), m_nKind(kind) {}
  virtual ~CKWE_SubEditor() = default;
  CKWE_SubEditor(const CKWE_SubEditor&) = delete;
  CKWE_SubEditor& operator=(const CKWE_SubEditor&) = delete;

  virtual void OnChar(UINT, UINT, UINT) {}
  virtual void Suspend() {}
  // The clip-path editor loads one clip path of its object (0 or more) or
  // all of them (-1).
  virtual void LoadClipPaths(int) {}
  virtual void Resume() {}
  virtual int QueryClose() { return 1; }
  virtual void OnKeyDown(UINT, UINT, UINT) {}
  virtual void OnKeyUp(UINT, UINT, UINT) {}
  virtual void OnKillFocus(CWnd*) {}
  virtual void OnLButtonDblClk(UINT, CPoint) {}
  virtual void OnLButtonDown(UINT, CPoint) {}
  virtual void OnLButtonUp(UINT, CPoint) {}
  virtual int OnMButtonDblClk(UINT, CPoint) { return 0; }
  virtual void OnMButtonDown(UINT, CPoint) {}
  virtual void OnMButtonUp(UINT, CPoint) {}
  virtual void OnMouseMove(UINT, CPoint) {}
  virtual int OnMouseWheel(UINT, short, CPoint) { return 0; }
  virtual void OnMove(int, int) {}
  virtual void OnMoving(UINT, LPRECT) {}
  virtual void OnPaint(CDC*) {}
  virtual void OnRButtonDblClk(UINT, CPoint) {}
  virtual void OnRButtonDown(UINT, CPoint) {}
  virtual void OnRButtonUp(UINT, CPoint) {}
  virtual void OnSize(UINT, int, int) {}
  virtual void OnTimer(UINT_PTR) {}
  // Nonzero: the sub-editor scrolled; 0 lets the object editor scroll.
  virtual int OnVScroll(UINT, UINT, CScrollBar*) { return 0; }
  virtual int OnHScroll(UINT, UINT, CScrollBar*) { return 0; }
  virtual int OnContextMenu(CWnd*, CPoint) { return 0; }
  virtual void OnInitMenuPopup(CMenu*, UINT, BOOL) {}
  virtual void OnMeasureItem(int, LPMEASUREITEMSTRUCT) {}
  virtual int PreTranslateMessage(MSG*) { return 0; }
  virtual int DrawBackground(CDC*) { return 0; }
  virtual void Undo() {}
  virtual void Redo() {}
  virtual void Copy() {}
  virtual int Cut() { return 0; }
  virtual void Paste() {}
  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
  virtual int CanZoomIn() { return 0; }
  virtual int CanZoomOut() { return 0; }
  virtual int CanUndo() { return 0; }
  virtual int CanCopy() { return 0; }
  virtual int CanCut() { return 0; }
  virtual int CanPaste() { return 0; }
  virtual int CanRedo() { return 0; }
  virtual void LayoutPageSize() {}
  virtual void LayoutClipContent() {}
  virtual void LayoutFreeRotate() {}
  virtual void LayoutReset() {}
  virtual void LayoutSaveAndExit() {}
  virtual void LayoutExitWithoutSaving() {}
  virtual void LayoutRotate90() {}
  virtual void LayoutRotateMinus90() {}
  virtual void LayoutRotate180() {}
  // Nonzero when the edit may end (after whatever the sub-editor asks).
  virtual int QueryEndEdit() { return 0; }
  // Coordinate hooks: nonzero answers with the outputs written.
  virtual int ClientToPage(int, int, float*, float*) { return 0; }
  virtual int PageToClient(float, float, int*, int*) { return 0; }
  virtual int PageToDevice(float, float, int*, int*) { return 0; }
  virtual int PageRectToClient(const CQZ_RectF&, RECT*) { return 0; }
  virtual int PageRectToDevice(const CQZ_RectF&, RECT*) { return 0; }
  virtual int ClientRectToPage(const RECT&, CQZ_RectF*) { return 0; }
  virtual int GetScrollSize(int*, int*) { return 0; }
  // After a zoom change or a resize: nonzero when the sub-editor scrolled
  // what it edits into view, 0 lets the editor scroll to the selection.
  virtual int ScrollToEdit() { return 0; }
  // The page object the sub-editor edits in place; null while it edits
  // none of the page's (a new path not yet written back).
  virtual const CPDF_PageObject* EditedObject() const { return nullptr; }
  // Another view of the page freed the edited object: the sub-editor lets
  // go of it without reading it and will end discarding, asking nothing.
  virtual void ForgetEditedObject() {}

  // The owning editor's page-to-device matrix.
  static void GetDisplayMatrix(CKWE_ObjectEditor* editor, CQZ_AffineMatrix* out);

  IKWE_Tool* m_pTool;
  int m_nKind;  // the tool mode: 3 text, 4 path, 5 page layout, 6 clip path, 7 shading
};
