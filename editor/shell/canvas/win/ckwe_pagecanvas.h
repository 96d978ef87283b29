// The page canvas: the child window of a document view in which one page is
// shown and edited. It owns at most one editor (installed by the tools) and
// offers it nearly every message and edit command first; it keeps the
// page's scroll state, scaled past the scroll bar's range; it tells the
// view's rulers where page point (0, 0) lies and at what zoom; and it keeps
// the guides and the grid drawn over the page.
#pragma once

#include "base/cqz_rect.h"
#include "classlib/cwnd.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/canvas/kwe_canvas_guides.h"
#include "editor/shell/frame/win/ikwe_editor.h"

class CFrameWnd;
class IKWE_CanvasView;

// Canvas timer through which the page editor redraws the selection marker.
constexpr UINT_PTR KWE_CANVAS_TIMER_SELECTION = 1;

class CKWE_PageCanvas : public CWnd {
  DECLARE_DYNAMIC(CKWE_PageCanvas)
 public:
  CKWE_PageCanvas();
  ~CKWE_PageCanvas() override;  // deletes the editor

  // The editor, owned; tools install and replace it.
  IKWE_Editor* GetEditor() const { return m_pEditor; }
  // Deletes the current editor first.
  void SetEditor(IKWE_Editor* pEditor);
  void DeleteEditor();
  // The value a tool stores beside its editor on activation.
  int m_nToolValue = 0;
  // The canvas the form tool opened this canvas's editor from; not owned.
  CKWE_PageCanvas* m_pOpenedFrom = nullptr;

  // The view's frame (parent of the parent) when it is a child frame.
  CFrameWnd* GetChildFrame() const;
  // Titles the view's document; with bAddToRecent the title, a path, also
  // joins the recent-file list.
  void SetDocumentTitle(const WCHAR* pszTitle, BOOL bAddToRecent);
  // May the window close: the editor's answer, TRUE without an editor.
  BOOL OnClose();

  // Scrolling (positions and steps in pixels).
  void ScrollToPosition(double dX, double dY);
  void ScrollHorizontal(UINT nCode, int nPos, int nThumb, int nStep);
  void ScrollVertical(UINT nCode, int nPos, int nThumb, int nStep);
  void SetScrollRangeScaled(BOOL bVertical, int nMin, int nMax, BOOL bRedraw);
  // One bar's whole state at once: the range 0..nMax scaled as above, the
  // page (when the range is not empty) and the position. A bar left as it
  // was is not touched; a changed one is drawn with the next paint.
  void SetScrollState(BOOL bVertical, int nMax, int nPage, int nPos);
  float GetScrollFactor(BOOL bVertical) const { return bVertical ? m_fVScale : m_fHScale; }

  // Rulers.
  void SetViewOriginAndZoom(int nX, int nY, float fZoom);
  void GetRulerState(int* pnX, int* pnY, double* pdZoom) const;
  BOOL UpdateRulers();

  // Coordinates through the editor; FALSE without one.
  BOOL ClientToPage(float* pfX, float* pfY, int nX, int nY);
  BOOL PageToClient(float fX, float fY, CPoint* pPoint);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Guides: the lists and the drag state, in page values.
  CKWE_CanvasGuides& Guides() { return m_guides; }
  int AddHorizontalGuide(int nY);
  int AddVerticalGuide(int nX);
  int InsertHorizontalGuide(float fValue) { return m_guides.Horizontal().Insert(fValue); }
  int InsertVerticalGuide(float fValue) { return m_guides.Vertical().Insert(fValue); }
  void RemoveHorizontalGuide(int nIndex) { m_guides.Horizontal().Remove(nIndex); }
  void RemoveVerticalGuide(int nIndex) { m_guides.Vertical().Remove(nIndex); }
  void ClearGuides() { m_guides.ClearAll(); }
  void ResetGuideState() { m_guides.ResetState(); }
  int HitTestGuide(int nX, int nY) const;
  int BeginGuideDrag(int nX, int nY);
  void TrackGuideDrag(int nX, int nY);
  void EndGuideDrag(int nX, int nY);
  void ClearGuideSelection();
  void DeleteSelectedGuide();
  void DrawGuides(CDC* pDC);
  void DrawSelectedGuide(CDC* pDC);
  BOOL SnapToGuides(float fX, int nY, int* pnX, int* pnY) const;

  // Grid.
  BOOL IsGridShown() const { return m_bGridShown; }
  BOOL IsSnapToGrid() const { return m_bSnapToGrid; }
  void ShowGrid(BOOL bShow);
  void SetSnapToGrid(BOOL bSnap) { m_bSnapToGrid = bSnap; }
  void SetGridArea(float fLeft, float fBottom, float fRight, float fTop);
  const CQZ_RectF& GetGridArea() const { return m_rcGrid; }
  void DrawGrid(CDC* pDC);
  BOOL SnapToGrid(float fX, float fY, float* pfX, float* pfY);
  void HideGridAndRulers();
  void RestoreGridAndRulers();
  // The path, clip, shading and layout editors work without guides: hidden
  // (a guide drag ends) and afterwards shown as they were.
  void HideGuides();
  void RestoreGuides();

  CPoint GetLastPress() const { return m_ptLastPress; }

  // The rulers, grid-lines and snap commands with their updates; the child
  // frame's commands of the same meaning call these on the active canvas.
  void ToggleRulers();
  void ToggleGrid();
  void ToggleSnap();
  void UpdateRulersCmd(CCmdUI* pCmdUI);
  void UpdateGridCmd(CCmdUI* pCmdUI);
  void UpdateSnapCmd(CCmdUI* pCmdUI);

 protected:
  IKWE_CanvasView* View() const;
  KWE_GuideGeometry Geometry() const;
  CQZ_RectI ClientRect() const;
  int AddGuideAt(int nMode, int nAt);
  void ScrollAxis(int nBar, UINT nCode, int nPos, int nThumb, int nStep, float fScale);
  void ScrollByPosition(int nBar, int nOld, float fScale);
  void DrawGuideLine(CDC* pDC, int nMode, float fValue);
  void XorLine(CDC* pDC, CPen* pPen, int nMode, int nX, int nY);
  void InvalidateGuideStrip(int nMode, int nAt, int nHalf, BOOL bErase);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // Repaints the whole window, its background too.
  void InvalidateAll();
  afx_msg void OnMove(int x, int y);
  afx_msg void OnMoving(UINT nSide, LPRECT lpRect);
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure);
  afx_msg void OnEditUndo();
  afx_msg void OnEditRedo();
  afx_msg void OnEditCopy();
  afx_msg void OnEditCut();
  afx_msg void OnEditPaste();
  afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEditRedo(CCmdUI* pCmdUI);
  afx_msg BOOL OnFrameCommand(UINT nID);
  DECLARE_MESSAGE_MAP()

  IKWE_Editor* m_pEditor = nullptr;
  float m_fHScale = 1.0f;
  float m_fVScale = 1.0f;
  CPoint m_ptLastPress;

  CKWE_CanvasGuides m_guides;
  BOOL m_bGridShown = FALSE;
  BOOL m_bSnapToGrid = FALSE;
  CQZ_RectF m_rcGrid;
  BOOL m_bSavedGridShown = FALSE;
  BOOL m_bSavedRulersShown = FALSE;
  BOOL m_bSavedGuidesShown = FALSE;
  BOOL m_bGuidesHidden = FALSE;
  BOOL m_bForwardingToFrame = FALSE;  // a command passed on to the frame
  // A new editor's page is painted before the scroll bars: set until its
  // first paint, and while the bars wait for it.
  bool m_bPageUnpainted = false;
  bool m_bScrollBarsWait = false;

  CPen m_penGuide;
  CPen m_penSelected;
  CPen m_penDrag;
  CPen m_penGridLight;
  CPen m_penGridDark;
};
