// The interface through which the page canvas hands an editor every mouse,
// keyboard, paint, scroll, menu and edit message, and asks the can-do and
// zoom queries of the command-UI update. A canvas owns at most one editor.
// Points are client pixels of the canvas; page coordinates are the page's
// (or form's) user space in points with y upward. Page boxes are CQZ_RectF
// (left, right, bottom, top); client and device rectangles are RECT.
// Operations that return a handled flag default to not handled.
#pragma once

#include "base/cqz_rect.h"
#include "classlib/classlib_base.h"
#include "classlib/geometry.h"

class CKWE_SubEditor;
class CKWE_PDFDocument;
class CKWE_Page;

// The editor kinds: the tool mode that created the editor.
enum : int {
  KWE_EDITOR_NONE = -1,
  KWE_EDITOR_PAGE = 0,   // the page editor of the object tool
  KWE_EDITOR_IMAGE = 1,  // the image editor
  KWE_EDITOR_FORM = 2,   // the form XObject editor
};

class IKWE_Editor {
 public:
  // The canvas deletes its editor when it replaces or drops it.
  virtual ~IKWE_Editor() = default;

  virtual void OnChar(UINT, UINT, UINT) {}
  // 0 keeps the window open; an in-place edit may ask to be saved.
  virtual int QueryClose() { return 1; }
  virtual void OnKeyDown(UINT, UINT, UINT) {}
  virtual void OnKeyUp(UINT, UINT, UINT) {}
  virtual void OnKillFocus(CWnd*) {}
  virtual void OnLButtonDblClk(UINT, CPoint) {}
  virtual void OnLButtonDown(UINT, CPoint) {}
  virtual void OnLButtonUp(UINT, CPoint) {}
  virtual void OnMButtonDblClk(UINT, CPoint) {}
  virtual void OnMButtonDown(UINT, CPoint) {}
  virtual void OnMButtonUp(UINT, CPoint) {}
  virtual void OnMouseMove(UINT, CPoint) {}
  // Nonzero when handled; otherwise the canvas scrolls 120 units a notch.
  virtual int OnMouseWheel(UINT, short, CPoint) { return 0; }
  virtual void OnMove(int, int) {}
  virtual void OnMoving(UINT, LPRECT) {}
  // Renders the page and the selection; the canvas then draws grid and guides.
  virtual void OnPaint(CDC*) {}
  virtual void OnRButtonDblClk(UINT, CPoint) {}
  virtual void OnRButtonDown(UINT, CPoint) {}
  virtual void OnRButtonUp(UINT, CPoint) {}
  virtual void OnSize(UINT, int, int) {}
  virtual void OnTimer(UINT_PTR) {}
  // The canvas then scrolls its window by the change of the scroll position.
  virtual void OnVScroll(UINT, UINT, CScrollBar*) {}
  virtual void OnHScroll(UINT, UINT, CScrollBar*) {}
  // The result of WM_ERASEBKGND.
  virtual int OnEraseBkgnd(CDC*) { return 0; }
  // Nonzero when the editor set the cursor.
  virtual int OnSetCursor(CWnd*, UINT, UINT) { return 0; }
  // Nonzero when the message was consumed.
  virtual int PreTranslateMessage(MSG*) { return 0; }
  // The editor's kind, or the kind of its open sub-editor while one is open.
  virtual int GetMode() { return m_nKind; }
  virtual void OnContextMenu(CWnd*, CPoint) {}
  virtual void OnInitMenuPopup(CMenu*, UINT, BOOL) {}
  virtual void OnMeasureItem(int, LPMEASUREITEMSTRUCT) {}
  virtual void OnEditUndo() {}
  virtual void OnEditCopy() {}
  virtual void OnEditCut() {}
  virtual void OnEditPaste() {}
  virtual void OnEditRedo() {}
  virtual void ZoomIn() {}
  virtual void ZoomOut() {}
  virtual int CanZoomIn() { return 0; }
  virtual int CanZoomOut() { return 0; }
  virtual int CanRedo() { return 0; }
  virtual int CanUndo() { return 0; }
  virtual int CanCopy() { return 0; }
  virtual int CanCut() { return 0; }
  virtual int CanPaste() { return 0; }
  virtual int ClientToPage(int, int, float*, float*) { return 0; }
  virtual int PageToClient(float, float, int*, int*) { return 0; }
  virtual int PageToDevice(float, float, int*, int*) { return 0; }
  virtual int PageRectToClient(const CQZ_RectF&, RECT*) { return 0; }
  virtual int PageRectToDevice(const CQZ_RectF&, RECT*) { return 0; }
  virtual int ClientRectToPage(const RECT&, CQZ_RectF*) { return 0; }
  virtual int GetScrollSize(int*, int*) { return 0; }
  // Like ClientToPage and PageToClient, but 0 while the canvas has no window.
  virtual int ClientToPageChecked(int, int, float*, float*) { return 0; }
  virtual int PageToClientChecked(float, float, int*, int*) { return 0; }
  virtual int GetZoomPercent() { return 100; }

  // What the shell asks of the object editors (page and form editors)
  // without knowing their classes; other editors keep the defaults.
  // Closes an open in-place sub-editor (the user may be asked): FALSE when
  // it refused; TRUE when none was open.
  virtual BOOL CloseSubEditor() { return TRUE; }
  // The document of a page editor; null for other editors.
  virtual CKWE_PDFDocument* GetDocument() { return nullptr; }
  // The page the editor shows; null when it shows none.
  virtual CKWE_Page* GetPage() { return nullptr; }
  // Bracket a save: the editor puts its pending in-place state aside.
  virtual void SuspendEditing() {}
  virtual void ResumeEditing() {}
  // The page editor's navigation and display: the 1-based page (-1 asks
  // for it), the zoom in percent, whether annotations are drawn.
  virtual void GoToPage(int) {}
  virtual void SetZoomPercent(float) {}
  virtual void SetRenderPage(BOOL) {}
  // The object commands of the menus, toolbars and accelerators (delete,
  // z-order, alignment, nudges, new objects, edit object, import font):
  // TRUE when the editor ran the command. Its state: -1 when the command is
  // not the editor's, else 1 enabled or 0 disabled.
  virtual BOOL OnObjectCommand(UINT) { return FALSE; }
  virtual int GetObjectCommandState(UINT) { return -1; }

  // The editor's own kind (KWE_EDITOR_*), read directly by the frames; an
  // open sub-editor does not change it.
  int m_nKind = KWE_EDITOR_NONE;
  // The open in-place sub-editor, null when none is open; owned by the editor.
  CKWE_SubEditor* m_pSubEditor = nullptr;
};
