/*
 * Hosts a page editor in a child window and adds scroll bars, guides and a grid around it. Window
 * messages mostly go to the editor, when there is one, and to Default(); a guide drag keeps the
 * left button and mouse moves for itself. The scroll handlers read the bar before and after the
 * editor's turn and shift the content by the difference. Guide state lives in m_guides, and its
 * page values become pixels through the ruler origins and zoom held by the view; UpdateRulers
 * refreshes the origins from the editor while rulers are shown.
 */
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"

#include "base/qz_stageclock.h"
#include "classlib/afx_globals.h"
#include "classlib/cframewnd.h"
#include "classlib/cview.h"
#include "classlib/cwinapp.h"
#include "classlib/cdocument.h"
#include "editor/shell/canvas/canvas_resource.h"
#include "editor/shell/canvas/kwe_canvas_grid.h"
#include "editor/shell/canvas/kwe_canvas_scroll.h"
#include "editor/shell/canvas/kwe_openclock.h"
#include "editor/shell/canvas/win/ikwe_canvasview.h"
#include "editor/shell/frame/ikwe_tool.h"

namespace {

constexpr COLORREF kGuideColor = RGB(0, 0, 250);
// This colour and the drag colour are drawn with R2_XORPEN, so the screen shows them combined with
// what lies below: RGB(100, 0, 200) over white appears as RGB(155, 255, 55).
constexpr COLORREF kSelectedGuideColor = RGB(100, 0, 200);
constexpr COLORREF kDragGuideColor = RGB(255, 105, 55);
constexpr COLORREF kGridLightColor = RGB(245, 245, 245);
constexpr COLORREF kGridDarkColor = RGB(204, 204, 204);
// Commands of the child frame that the canvas's context menu offers too:
// go to page, the property list and the bookmark panel.
constexpr UINT kCmdGotoPage = 5038;
constexpr UINT kCmdPropertyList = 8000;
constexpr UINT kCmdBookmarks = 10001;
// The initial scroll range, before the editor lays out a page.
constexpr int kInitialScrollMax = 1000;

}  // namespace

IMPLEMENT_DYNAMIC(CKWE_PageCanvas, CWnd)

BEGIN_MESSAGE_MAP(CKWE_PageCanvas, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MBUTTONDBLCLK()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_MOVE()
ON_WM_MOVING()
ON_WM_PAINT()
ON_WM_NCPAINT()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_CONTEXTMENU()
ON_WM_INITMENUPOPUP()
ON_WM_MEASUREITEM()
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND_EX(kCmdGotoPage, OnFrameCommand)
ON_COMMAND_EX(kCmdPropertyList, OnFrameCommand)
ON_COMMAND_EX(kCmdBookmarks, OnFrameCommand)
ON_COMMAND(ID_KWE_CANVAS_RULERS, ToggleRulers)
ON_COMMAND(ID_KWE_CANVAS_GRID, ToggleGrid)
ON_COMMAND(ID_KWE_CANVAS_SNAP, ToggleSnap)
ON_UPDATE_COMMAND_UI(ID_KWE_CANVAS_RULERS, UpdateRulersCmd)
ON_UPDATE_COMMAND_UI(ID_KWE_CANVAS_GRID, UpdateGridCmd)
ON_UPDATE_COMMAND_UI(ID_KWE_CANVAS_SNAP, UpdateSnapCmd)
END_MESSAGE_MAP()

CKWE_PageCanvas::CKWE_PageCanvas() {
  // Width 0 gives a line one pixel wide whatever the mapping mode. The pens live as long as the
  // canvas because paints and drags select them again and again.
  m_penGuide.CreatePen(PS_SOLID, 0, kGuideColor);
  m_penSelected.CreatePen(PS_SOLID, 0, kSelectedGuideColor);
  m_penDrag.CreatePen(PS_SOLID, 0, kDragGuideColor);
  m_penGridLight.CreatePen(PS_SOLID, 1, kGridLightColor);
  m_penGridDark.CreatePen(PS_SOLID, 1, kGridDarkColor);
}

CKWE_PageCanvas::~CKWE_PageCanvas() {
  DeleteEditor();
  m_guides.ClearAll();
}

// The canvas owns its editor and deletes the old one here. The early return matters: setting the
// same editor again would otherwise delete the object that is being set. Null is allowed and
// leaves the canvas empty.
void CKWE_PageCanvas::SetEditor(IKWE_Editor* pEditor) {
  if (pEditor == m_pEditor) return;
  DeleteEditor();
  m_pEditor = pEditor;
  // While this is set, OnNcPaint puts off the scroll bars until the new editor's page has been
  // painted.
  m_bPageUnpainted = pEditor != nullptr;
  InvalidateAll();
}

// The editor lays the page out anew for every size and place of the
// canvas; nothing the window showed before stays right.
void CKWE_PageCanvas::InvalidateAll() {
  if (m_hWnd) Invalidate(TRUE);
}

// The pointer is cleared because the message handlers take a non-null m_pEditor as a live editor.
void CKWE_PageCanvas::DeleteEditor() {
  delete m_pEditor;
  m_pEditor = nullptr;
}

IKWE_CanvasView* CKWE_PageCanvas::View() const { return IKWE_CanvasView::OfParent(this); }

// Climbs from the canvas to the view and from there to the frame. The result is null when the
// window does not exist, when the frame has no permanent CWnd object, or when no class in its
// chain is named CChildFrame.
CFrameWnd* CKWE_PageCanvas::GetChildFrame() const {
  if (!m_hWnd) return nullptr;
  HWND hView = ::GetParent(m_hWnd);
  CWnd* pFrame = hView ? CWnd::FromHandlePermanent(::GetParent(hView)) : nullptr;
  if (!pFrame) return nullptr;
  // Child frames are the only frames whose class says so; the main frame and
  // floating frames hold no views.
  for (CRuntimeClass* rc = pFrame->GetRuntimeClass(); rc; rc = rc->m_pBaseClass)
    if (strcmp(rc->m_lpszClassName, "CChildFrame") == 0) return pFrame->AsFrameWnd();
  return nullptr;
}

// One string serves as document title and as recent-file entry, so a caller that sets bAddToRecent
// has to pass a file path. The cast gives null when the parent window is not a CView, and the
// title is then skipped.
void CKWE_PageCanvas::SetDocumentTitle(const WCHAR* pszTitle, BOOL bAddToRecent) {
  CView* pView = m_hWnd ? dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))
                        : nullptr;
  if (pView && pView->GetDocument()) pView->GetDocument()->SetTitle(pszTitle);
  if (bAddToRecent && AfxApp()) AfxApp()->AddToRecentFileList(pszTitle);
}

BOOL CKWE_PageCanvas::OnClose() { return m_pEditor ? m_pEditor->QueryClose() != 0 : TRUE; }

// Scrolling.

void CKWE_PageCanvas::SetScrollRangeScaled(BOOL bVertical, int nMin, int nMax, BOOL bRedraw) {
  // Only the maximum is scaled; nMin goes to the bar as given. The factor has to be stored with
  // every new range, since later conversions between pixels and units depend on it.
  KWE_ScaledRange range = KWE_ScaleScrollRange(nMax);
  SetScrollRange(bVertical ? SB_VERT : SB_HORZ, nMin, range.max, bRedraw);
  (bVertical ? m_fVScale : m_fHScale) = range.factor;
}

// Drawing a bar at each of its changes costs a synchronous frame paint per
// change; a layout changes range, page and position together.
void CKWE_PageCanvas::SetScrollState(BOOL bVertical, int nMax, int nPage, int nPos) {
  const int nBar = bVertical ? SB_VERT : SB_HORZ;
  // The factor is stored before the comparison below can return early. Two different maxima can
  // look the same on the bar: 65534 and 98301 both give 32766, but with factors of about 2 and 3.
  const KWE_ScaledRange range = KWE_ScaleScrollRange(nMax);
  (bVertical ? m_fVScale : m_fHScale) = range.factor;
  // nPos and nPage are written as given, in scroll units; nothing here converts them from pixels.
  SCROLLINFO wanted{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 0, range.max, 0, nPos, 0};
  if (range.max) {
    wanted.fMask |= SIF_PAGE;
    wanted.nPage = UINT(nPage);
  }
  SCROLLINFO current{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  const bool known = ::GetScrollInfo(m_hWnd, nBar, &current) != FALSE;
  // A layout that repeats the same values ends here and costs no frame paint. The page size counts
  // only when it would be set, that is, when the maximum is not 0.
  if (known && current.nMin == 0 && current.nMax == wanted.nMax && current.nPos == wanted.nPos &&
      (!range.max || current.nPage == wanted.nPage))
    return;
  ::SetScrollInfo(m_hWnd, nBar, &wanted, FALSE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Moves the bar and no content. During a scroll message OnVScroll or OnHScroll compares the
// positions before and after the editor's handler and scrolls the window by the difference, so
// scrolling here as well would move the page twice.
void CKWE_PageCanvas::ScrollAxis(int nBar, UINT nCode, int nPos, int nThumb, int nStep,
                                 float fScale) {
  int nMin = 0, nMax = 0;
  GetScrollRange(nBar, &nMin, &nMax);
  int nNew = 0;
  if (KWE_ScrollStep(nCode, nPos, nThumb, nStep, fScale, nMin, nMax, &nNew))
    SetScrollPos(nBar, nNew, TRUE);
  UpdateRulers();
}

void CKWE_PageCanvas::ScrollHorizontal(UINT nCode, int nPos, int nThumb, int nStep) {
  ScrollAxis(SB_HORZ, nCode, nPos, nThumb, nStep, m_fHScale);
}

void CKWE_PageCanvas::ScrollVertical(UINT nCode, int nPos, int nThumb, int nStep) {
  ScrollAxis(SB_VERT, nCode, nPos, nThumb, nStep, m_fVScale);
}

// Takes pixel positions and reads both old positions before it sets either bar. The window then
// moves by the change in whole units, not by the requested pixels, so that content and bar agree:
// at factor 2 a request for 101 becomes unit 50, and from position 0 the content moves by 100
// pixels.
void CKWE_PageCanvas::ScrollToPosition(double dX, double dY) {
  int nMin = 0, nMax = 0;
  GetScrollRange(SB_HORZ, &nMin, &nMax);
  int nOldX = GetScrollPos(SB_HORZ);
  int nNewX = KWE_ScrollUnitsForPixels(dX, m_fHScale, nMin, nMax);
  GetScrollRange(SB_VERT, &nMin, &nMax);
  int nOldY = GetScrollPos(SB_VERT);
  int nNewY = KWE_ScrollUnitsForPixels(dY, m_fVScale, nMin, nMax);
  SetScrollPos(SB_HORZ, nNewX, TRUE);
  SetScrollPos(SB_VERT, nNewY, TRUE);
  ScrollWindow(KWE_ScrolledPixels(nOldX, nNewX, m_fHScale),
               KWE_ScrolledPixels(nOldY, nNewY, m_fVScale));
  UpdateRulers();
}

// nOld must have been read before the bar moved. A larger new position gives a negative distance,
// which moves the content up or left: from unit 10 to 25 at factor 2 it is -30 pixels.
void CKWE_PageCanvas::ScrollByPosition(int nBar, int nOld, float fScale) {
  int nNew = GetScrollPos(nBar);
  if (nNew == nOld) return;
  int nPixels = KWE_ScrolledPixels(nOld, nNew, fScale);
  if (nBar == SB_VERT)
    ScrollWindow(0, nPixels);
  else
    ScrollWindow(nPixels, 0);
}

void CKWE_PageCanvas::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Read before the editor's turn, because the editor may move the bar in its handler.
  int nOld = GetScrollPos(SB_VERT);
  if (m_pEditor) m_pEditor->OnVScroll(nSBCode, nPos, pScrollBar);
  ScrollByPosition(SB_VERT, nOld, m_fVScale);
  Default();
}

void CKWE_PageCanvas::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  int nOld = GetScrollPos(SB_HORZ);
  if (m_pEditor) m_pEditor->OnHScroll(nSBCode, nPos, pScrollBar);
  ScrollByPosition(SB_HORZ, nOld, m_fHScale);
  Default();
}

BOOL CKWE_PageCanvas::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_pEditor) {
    // The editor gets a delta scaled by the vertical factor, while the canvas's own scroll below
    // works on the raw delta and applies the factor only when it turns units into pixels.
    const short nDelta = KWE_WheelDeltaForEditor(zDelta, m_fVScale);
    if (m_pEditor->OnMouseWheel(nFlags, nDelta, pt)) return TRUE;
  }
  // A canvas without a vertical bar has no position to change, so the message is reported as not
  // handled.
  if (!(GetStyle() & WS_VSCROLL)) return FALSE;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_hWnd, SB_VERT, &info);
  int nNew = 0;
  if (!KWE_WheelScroll(zDelta, info.nPos, info.nMin, info.nMax, info.nPage, &nNew)) return FALSE;
  SetScrollPos(SB_VERT, nNew, TRUE);
  ScrollWindow(0, KWE_ScrolledPixels(info.nPos, nNew, m_fVScale));
  UpdateRulers();
  return TRUE;
}

// Rulers.

void CKWE_PageCanvas::SetViewOriginAndZoom(int nX, int nY, float fZoom) {
  // Hidden rulers get no new origin or zoom: the call then changes nothing in the view.
  IKWE_CanvasView* pView = View();
  if (!pView || !pView->GetRulersShown()) return;
  pView->SetRulerOrigins(nX, nY);
  pView->SetRulerZoom(fZoom);
  pView->PaintRulerCorner();
}

void CKWE_PageCanvas::GetRulerState(int* pnX, int* pnY, double* pdZoom) const {
  IKWE_CanvasView* pView = View();
  if (!pView || !pView->GetRulersShown()) return;
  pView->GetRulerOrigins(pnX, pnY);
  *pdZoom = pView->GetRulerZoom();
}

BOOL CKWE_PageCanvas::UpdateRulers() {
  // These defaults are needed because GetRulerState writes nothing when there is no view or the
  // rulers are hidden.
  int nX = 0, nY = 0;
  double dZoom = 1.0;
  GetRulerState(&nX, &nY, &dZoom);
  CPoint origin;
  // The new origin is the client position of page point (0, 0). The zoom is handed back as it was
  // read, so this call changes the origins only. Without an editor, or when it cannot map the
  // point, the rulers stay as they are.
  if (!PageToClient(0, 0, &origin)) return FALSE;
  SetViewOriginAndZoom(origin.x, origin.y, static_cast<float>(dZoom));
  return TRUE;
}

// The page results come first in this parameter list and last in the editor's, so take care with
// the order when calling either.
BOOL CKWE_PageCanvas::ClientToPage(float* pfX, float* pfY, int nX, int nY) {
  return m_pEditor && m_pEditor->ClientToPageChecked(nX, nY, pfX, pfY);
}

// On failure pPoint is left unwritten; callers must test the result or set the point first.
BOOL CKWE_PageCanvas::PageToClient(float fX, float fY, CPoint* pPoint) {
  if (!m_pEditor) return FALSE;
  int nX = 0, nY = 0;
  if (!m_pEditor->PageToClientChecked(fX, fY, &nX, &nY)) return FALSE;
  pPoint->x = nX;
  pPoint->y = nY;
  return TRUE;
}

// The editor sees the message before the class library does, and what it takes goes no further.
BOOL CKWE_PageCanvas::PreTranslateMessage(MSG* pMsg) {
  if (m_pEditor && m_pEditor->PreTranslateMessage(pMsg)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

// Messages offered to the editor.

int CKWE_PageCanvas::OnCreate(LPCREATESTRUCT) {
  // A result of -1 makes the window creation fail, so nothing more is set up.
  if (Default() == -1) return -1;
  // The range is below the scaling limit, so both axes start with a factor of 1.
  SetScrollRangeScaled(FALSE, 0, kInitialScrollMax, TRUE);
  SetScrollRangeScaled(TRUE, 0, kInitialScrollMax, TRUE);
  Invalidate();
  EnableToolTips(TRUE);
  return 0;
}

// A key's handling may close the document window (a message box it shows
// runs the messages that close it), which deletes this canvas: the default
// handling then has no window, and this no object, to run on.
void CKWE_PageCanvas::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const HWND window = m_hWnd;
  if (m_pEditor) m_pEditor->OnChar(nChar, nRepCnt, nFlags);
  if (::IsWindow(window)) Default();
}

void CKWE_PageCanvas::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  float fValue = 0;
  // With a guide selected, Delete removes the guide and is kept from the editor, which could
  // otherwise delete page content with the same key press.
  if (nChar == VK_DELETE && m_guides.GetSelectedValue(&fValue)) {
    DeleteSelectedGuide();
    return;
  }
  const HWND window = m_hWnd;
  if (m_pEditor) m_pEditor->OnKeyDown(nChar, nRepCnt, nFlags);
  if (::IsWindow(window)) Default();
}

void CKWE_PageCanvas::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const HWND window = m_hWnd;
  if (m_pEditor) m_pEditor->OnKeyUp(nChar, nRepCnt, nFlags);
  if (::IsWindow(window)) Default();
}

void CKWE_PageCanvas::OnKillFocus(CWnd* pNewWnd) {
  Default();
  if (m_pEditor) m_pEditor->OnKillFocus(pNewWnd);
}

void CKWE_PageCanvas::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnLButtonDblClk(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnLButtonDown(UINT nFlags, CPoint point) {
  IKWE_CanvasView* pView = View();
  // A press on a canvas that is not the active one starts nothing here and goes only to the
  // default handling. Without a view the canvas counts as active.
  if (!pView || pView->IsActiveCanvas(this)) {
    // EndGuideDrag repaints the guide's old place around this point, so it is stored before the
    // drag begins.
    m_ptLastPress = point;
    // Guides come before page content: a press that hits one never reaches the editor. The capture
    // makes sure that the release arrives even outside the window.
    if (BeginGuideDrag(point.x, point.y) != KWE_GUIDE_NONE)
      SetCapture();
    else if (m_pEditor)
      m_pEditor->OnLButtonDown(nFlags, point);
  }
  Default();
}

void CKWE_PageCanvas::OnLButtonUp(UINT nFlags, CPoint point) {
  // A guide drag ends here even when the editor went away during it, so
  // that the mouse is never left captured.
  if (m_guides.IsDragging()) {
    if (GetCapture() == this) ::ReleaseCapture();
    EndGuideDrag(point.x, point.y);
  } else if (m_pEditor) {
    m_pEditor->OnLButtonUp(nFlags, point);
    if (IKWE_CanvasView* pView = View()) pView->ResetMarks();
  }
  Default();
}

void CKWE_PageCanvas::OnMButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnMButtonDblClk(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnMButtonDown(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnMButtonDown(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnMButtonUp(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnMButtonUp(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnRButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnRButtonDblClk(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnRButtonDown(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_pEditor) m_pEditor->OnRButtonUp(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnMouseMove(UINT nFlags, CPoint point) {
  // Tested before the editor, so that a drag goes on even when there is none.
  if (m_guides.IsDragging()) {
    TrackGuideDrag(point.x, point.y);
    Default();
    return;
  }
  if (!m_pEditor) {
    Default();
    return;
  }
  int nHit = HitTestGuide(point.x, point.y);
  if (nHit != KWE_GUIDE_NONE) {
    UINT nCursor = nHit == KWE_GUIDE_VERTICAL ? IDC_KWE_GUIDE_VERTICAL : IDC_KWE_GUIDE_HORIZONTAL;
    ::SetCursor(::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(nCursor)));
    // Neither the editor nor the default handling sees a move over a guide, so neither can replace
    // the guide cursor from this message.
    return;
  }
  m_pEditor->OnMouseMove(nFlags, point);
  Default();
}

void CKWE_PageCanvas::OnMove(int x, int y) {
  Default();
  if (m_pEditor) m_pEditor->OnMove(x, y);
  InvalidateAll();
}

void CKWE_PageCanvas::OnMoving(UINT nSide, LPRECT lpRect) {
  Default();
  if (m_pEditor) m_pEditor->OnMoving(nSide, lpRect);
}

void CKWE_PageCanvas::OnSize(UINT nType, int cx, int cy) {
  Default();
  if (m_pEditor) m_pEditor->OnSize(nType, cx, cy);
  InvalidateAll();
}

void CKWE_PageCanvas::OnPaint() {
  {
    // Made before the tests below, since BeginPaint in its constructor validates the window;
    // without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // A canvas that nothing of shows (its window behind a maximised one) is
    // not drawn: what shows of it later is painted then.
    RECT shown{};
    // This return leaves m_bPageUnpainted set, so the scroll bars keep waiting until a paint that
    // shows something.
    if (!m_pEditor || dc.GetClipBox(&shown) == NULLREGION) return;
    const auto began = std::chrono::steady_clock::now();
    {
      // The inner block closes this stage before KWE_AfterCanvasPaint reads the stage times.
      CQZ_StageScope stage(QZ_STAGE_PAINT);
      // The order decides what covers what: the page first, the guides over it, and the selected
      // guide last, XORed over its own plain line. RGB(100, 0, 200) on the guide colour RGB(0, 0,
      // 250) shows as RGB(100, 0, 50).
      m_pEditor->OnPaint(&dc);
      DrawGuides(&dc);
      DrawSelectedGuide(&dc);
      if (IKWE_CanvasView* pView = View()) pView->ResetMarks();
    }
    KWE_AfterCanvasPaint(began);
  }
  // Cleared before WM_NCPAINT is sent below, or OnNcPaint would put the bars off once more. The
  // paint DC is closed by then.
  m_bPageUnpainted = false;
  if (m_bScrollBarsWait) {
    m_bScrollBarsWait = false;
    // A WPARAM of 1 asks for the whole frame to be painted.
    SendMessage(WM_NCPAINT, 1, 0);
  }
}

// Drawing the scroll bars costs about as much as painting a simple page:
// a new editor's page shows first, the bars right after it.
void CKWE_PageCanvas::OnNcPaint() {
  if (m_pEditor && m_bPageUnpainted) {
    m_bScrollBarsWait = true;
    return;
  }
  Default();
}

// Without an editor the result 0 tells Windows that the background has not been erased.
BOOL CKWE_PageCanvas::OnEraseBkgnd(CDC* pDC) { return m_pEditor ? m_pEditor->OnEraseBkgnd(pDC) : 0; }

BOOL CKWE_PageCanvas::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (!m_pEditor) return FALSE;
  if (m_pEditor->OnSetCursor(pWnd, nHitTest, message)) return TRUE;
  return static_cast<BOOL>(Default());
}

void CKWE_PageCanvas::OnTimer(UINT_PTR nIDEvent) {
  if (m_pEditor) m_pEditor->OnTimer(nIDEvent);
  Default();
}

// Default() is not called: the default handling would pass the message on to the parent window.
void CKWE_PageCanvas::OnContextMenu(CWnd* pWnd, CPoint point) {
  if (m_pEditor) m_pEditor->OnContextMenu(pWnd, point);
}

void CKWE_PageCanvas::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  Default();
  if (m_pEditor) m_pEditor->OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

void CKWE_PageCanvas::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasure) {
  CWnd::OnMeasureItem(nIDCtl, lpMeasure);
  if (m_pEditor) m_pEditor->OnMeasureItem(nIDCtl, lpMeasure);
}

// Edit commands.

void CKWE_PageCanvas::OnEditUndo() {
  if (m_pEditor) m_pEditor->OnEditUndo();
}
void CKWE_PageCanvas::OnEditRedo() {
  if (m_pEditor) m_pEditor->OnEditRedo();
}
void CKWE_PageCanvas::OnEditCopy() {
  if (m_pEditor) m_pEditor->OnEditCopy();
}
void CKWE_PageCanvas::OnEditCut() {
  if (m_pEditor) m_pEditor->OnEditCut();
}
void CKWE_PageCanvas::OnEditPaste() {
  if (m_pEditor) m_pEditor->OnEditPaste();
}
void CKWE_PageCanvas::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  // With no editor the item is greyed; the other update handlers below do the same.
  pCmdUI->Enable(m_pEditor && m_pEditor->CanUndo());
}
void CKWE_PageCanvas::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pEditor && m_pEditor->CanCopy());
}
void CKWE_PageCanvas::OnUpdateEditCut(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pEditor && m_pEditor->CanCut());
}
void CKWE_PageCanvas::OnUpdateEditPaste(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_pEditor && m_pEditor->CanPaste());
}

BOOL CKWE_PageCanvas::OnFrameCommand(UINT nID) {
  // The frame's routing may offer the command to this canvas again; then
  // the frame's own handler must take it.
  CFrameWnd* pFrame = GetChildFrame();
  // FALSE from an ON_COMMAND_EX handler lets the command travel on along its route, which is how a
  // command offered again during forwarding gets past this canvas.
  if (!pFrame || m_bForwardingToFrame) return FALSE;
  m_bForwardingToFrame = TRUE;
  // SendMessage returns only after the frame has handled the command, so the flag covers any
  // nested offer.
  pFrame->SendMessage(WM_COMMAND, nID);
  m_bForwardingToFrame = FALSE;
  return TRUE;
}

// Rulers, grid and snap commands.

void CKWE_PageCanvas::ToggleRulers() {
  if (!m_hWnd) return;
  if (IKWE_CanvasView* pView = View()) pView->ShowRulers(!pView->GetRulersShown());
}

void CKWE_PageCanvas::ToggleGrid() {
  // Goes through ShowGrid, so hiding the grid also turns snapping off.
  if (m_hWnd) ShowGrid(!m_bGridShown);
}

void CKWE_PageCanvas::ToggleSnap() {
  if (m_hWnd) m_bSnapToGrid = !m_bSnapToGrid;
}

void CKWE_PageCanvas::UpdateRulersCmd(CCmdUI* pCmdUI) {
  IKWE_CanvasView* pView = m_hWnd ? View() : nullptr;
  pCmdUI->Enable(pView && pView->GetToolMode() == KWE_TOOL_OBJECT);
  pCmdUI->SetCheck(pView && pView->GetRulersShown());
}

void CKWE_PageCanvas::UpdateGridCmd(CCmdUI* pCmdUI) {
  IKWE_CanvasView* pView = m_hWnd ? View() : nullptr;
  pCmdUI->Enable(pView && pView->GetToolMode() == KWE_TOOL_OBJECT);
  pCmdUI->SetCheck(m_hWnd && m_bGridShown);
}

void CKWE_PageCanvas::UpdateSnapCmd(CCmdUI* pCmdUI) {
  // Snapping is offered only while the grid shows; ShowGrid clears it when the grid goes.
  BOOL bGrid = m_hWnd && m_bGridShown;
  pCmdUI->Enable(bGrid);
  pCmdUI->SetCheck(bGrid && m_bSnapToGrid);
}

// Guides.

KWE_GuideGeometry CKWE_PageCanvas::Geometry() const {
  KWE_GuideGeometry g;
  if (IKWE_CanvasView* pView = View()) {
    pView->GetRulerOrigins(&g.ox, &g.oy);
    g.zoom = pView->GetRulerZoom();
  }
  // Written as a negated test so that NaN is caught as well as 0 and negative values; turning
  // client positions into page values divides by the zoom.
  if (!(g.zoom > 0)) g.zoom = 1.0;
  return g;
}

CQZ_RectI CKWE_PageCanvas::ClientRect() const {
  CRect rc;
  if (m_hWnd) GetClientRect(&rc);
  CQZ_RectI r;
  r.left = rc.left;
  r.top = rc.top;
  r.right = rc.right;
  r.bottom = rc.bottom;
  return r;
}

int CKWE_PageCanvas::AddGuideAt(int nMode, int nAt) {
  CQZ_RectI client = ClientRect();
  BOOL bHorizontal = nMode == KWE_GUIDE_HORIZONTAL;
  // Checked before anything is shown or drawn, so that a drop outside the client area leaves no
  // line behind. The right and bottom edges count as outside.
  if (bHorizontal ? nAt < client.top || nAt >= client.bottom
                  : nAt < client.left || nAt >= client.right)
    return -1;
  IKWE_CanvasView* pView = View();
  // Hidden guides are switched on, or the new one would not appear at the next paint.
  if (pView && !pView->GetGuidesShown()) {
    pView->ShowGuides(TRUE);
    Invalidate();
  }
  // The line is drawn at once instead of waiting for a repaint; later paints draw it from the
  // list.
  CClientDC dc(this);
  CPen* pOld = dc.SelectObject(&m_penGuide);
  if (bHorizontal) {
    dc.MoveTo(client.left, nAt);
    dc.LineTo(client.right, nAt);
  } else {
    dc.MoveTo(nAt, client.top);
    dc.LineTo(nAt, client.bottom);
  }
  dc.SelectObject(pOld);
  return bHorizontal ? m_guides.AddHorizontalAt(Geometry(), client, nAt)
                     : m_guides.AddVerticalAt(Geometry(), client, nAt);
}

int CKWE_PageCanvas::AddHorizontalGuide(int nY) { return AddGuideAt(KWE_GUIDE_HORIZONTAL, nY); }

int CKWE_PageCanvas::AddVerticalGuide(int nX) { return AddGuideAt(KWE_GUIDE_VERTICAL, nX); }

// Hidden guides cannot be hit, so they neither change the cursor nor start a drag.
int CKWE_PageCanvas::HitTestGuide(int nX, int nY) const {
  IKWE_CanvasView* pView = View();
  if (!pView || !pView->GetGuidesShown()) return KWE_GUIDE_NONE;
  return m_guides.HitTest(Geometry(), nX, nY);
}

// XOR drawing undoes itself: the same line drawn twice with the same pen restores the pixels,
// which is how a drag removes its line without repainting the page. A red value of 255 under the
// drag pen's 255 becomes 0, then 255 again. Only nY matters for a horizontal guide and only nX for
// a vertical one.
void CKWE_PageCanvas::XorLine(CDC* pDC, CPen* pPen, int nMode, int nX, int nY) {
  CQZ_RectI client = ClientRect();
  int nOldRop = pDC->SetROP2(R2_XORPEN);
  CPen* pOld = pDC->SelectObject(pPen);
  if (nMode == KWE_GUIDE_HORIZONTAL) {
    pDC->MoveTo(client.left, nY);
    pDC->LineTo(client.right, nY);
  } else {
    pDC->MoveTo(nX, client.top);
    pDC->LineTo(nX, client.bottom);
  }
  pDC->SelectObject(pOld);
  pDC->SetROP2(nOldRop);
}

int CKWE_PageCanvas::BeginGuideDrag(int nX, int nY) {
  // The old selection is repainted first, because BeginDrag forgets which guide it was.
  if (m_guides.GetMode() != KWE_GUIDE_NONE) ClearGuideSelection();
  IKWE_CanvasView* pView = View();
  KWE_GuideGeometry g = Geometry();
  int nMode = m_guides.BeginDrag(g, pView && pView->GetGuidesShown(), nX, nY);
  if (nMode == KWE_GUIDE_NONE) return nMode;
  float fValue = m_guides.GetStartValue();
  int nAt = 0;
  if (nMode == KWE_GUIDE_HORIZONTAL) {
    nAt = static_cast<int>(g.ClientY(fValue));
    // The line's position along its axis is stored, not the pointer's, so that the first tracking
    // step works on the place where the guide was drawn.
    m_guides.SetLastLine(nX, nAt);
  } else {
    nAt = static_cast<int>(g.ClientX(fValue));
    m_guides.SetLastLine(nAt, nY);
  }
  CClientDC dc(this);
  XorLine(&dc, &m_penSelected, nMode, m_guides.GetLastX(), m_guides.GetLastY());
  UINT nCursor = nMode == KWE_GUIDE_VERTICAL ? IDC_KWE_GUIDE_VERTICAL : IDC_KWE_GUIDE_HORIZONTAL;
  ::SetCursor(::LoadCursorW(AfxResourceHandle(), MAKEINTRESOURCEW(nCursor)));
  return nMode;
}

void CKWE_PageCanvas::TrackGuideDrag(int nX, int nY) {
  // The first step takes the guide out of its list, so a paint during the drag no longer draws it
  // at its old place.
  m_guides.TrackStep();
  CRect rc;
  GetClientRect(&rc);
  // An empty client area has nothing to draw on, but the last position below is still kept up to
  // date.
  if (!rc.IsRectEmpty()) {
    CClientDC dc(this);
    int nMode = m_guides.GetMode();
    // One XOR draws the line at the new place and the next works on the previous place. When both
    // are the same, the two cancel and the visible line stays.
    XorLine(&dc, &m_penDrag, nMode, nX, nY);
    XorLine(&dc, &m_penDrag, nMode, m_guides.GetLastX(), m_guides.GetLastY());
  }
  m_guides.SetLastLine(nX, nY);
}

// The strip runs across the whole client area in the guide's direction. Its far edge is excluded:
// nAt 100 with nHalf 3 covers pixels 97 to 102.
void CKWE_PageCanvas::InvalidateGuideStrip(int nMode, int nAt, int nHalf, BOOL bErase) {
  CRect rc;
  GetClientRect(&rc);
  if (nMode == KWE_GUIDE_VERTICAL) {
    rc.left = nAt - nHalf;
    rc.right = nAt + nHalf;
  } else {
    rc.top = nAt - nHalf;
    rc.bottom = nAt + nHalf;
  }
  InvalidateRect(&rc, bErase);
}

void CKWE_PageCanvas::EndGuideDrag(int nX, int nY) {
  int nMode = m_guides.GetMode();
  m_guides.EndDrag(Geometry(), ClientRect(), nX, nY);
  BOOL bVertical = nMode == KWE_GUIDE_VERTICAL;
  // The guide was picked within KWE_GUIDE_HIT_PIXELS of the press, so its old place is repainted
  // with that half width; the second strip covers the line at the release point.
  InvalidateGuideStrip(nMode, bVertical ? m_ptLastPress.x : m_ptLastPress.y, KWE_GUIDE_HIT_PIXELS,
                       TRUE);
  InvalidateGuideStrip(nMode, bVertical ? nX : nY, 1, FALSE);
}

void CKWE_PageCanvas::ClearGuideSelection() {
  float fValue = 0;
  // Value and mode have to be read before ClearSelection below forgets them; they tell which strip
  // to repaint.
  if (m_hWnd && m_guides.GetSelectedValue(&fValue)) {
    KWE_GuideGeometry g = Geometry();
    int nMode = m_guides.GetMode();
    if (nMode == KWE_GUIDE_VERTICAL)
      InvalidateGuideStrip(nMode, g.DrawX(fValue), 1, FALSE);
    else
      InvalidateGuideStrip(nMode, g.DrawY(fValue), 2, FALSE);
  }
  m_guides.ClearSelection();
}

void CKWE_PageCanvas::DeleteSelectedGuide() {
  if (m_guides.DeleteSelected() && m_hWnd) Invalidate(TRUE);
}

// The caller selects pen and drawing mode: DrawGuides uses the plain guide pen, DrawSelectedGuide
// the XOR mode.
void CKWE_PageCanvas::DrawGuideLine(CDC* pDC, int nMode, float fValue) {
  KWE_GuideGeometry g = Geometry();
  CQZ_RectI client = ClientRect();
  if (nMode == KWE_GUIDE_HORIZONTAL) {
    pDC->MoveTo(client.left, g.DrawY(fValue));
    pDC->LineTo(client.right, g.DrawY(fValue));
  } else {
    pDC->MoveTo(g.DrawX(fValue), client.top);
    pDC->LineTo(g.DrawX(fValue), client.bottom);
  }
}

void CKWE_PageCanvas::DrawGuides(CDC* pDC) {
  IKWE_CanvasView* pView = View();
  if (!m_pEditor || !pView || !pView->GetGuidesShown()) return;
  CPen* pOld = pDC->SelectObject(&m_penGuide);
  const CKWE_GuideList& vertical = m_guides.Vertical();
  for (int i = 0; i < vertical.GetSize(); ++i)
    DrawGuideLine(pDC, KWE_GUIDE_VERTICAL, vertical.GetAt(i));
  const CKWE_GuideList& horizontal = m_guides.Horizontal();
  for (int i = 0; i < horizontal.GetSize(); ++i)
    DrawGuideLine(pDC, KWE_GUIDE_HORIZONTAL, horizontal.GetAt(i));
  pDC->SelectObject(pOld);
}

void CKWE_PageCanvas::DrawSelectedGuide(CDC* pDC) {
  IKWE_CanvasView* pView = View();
  float fValue = 0;
  if (!m_pEditor || !pView || !pView->GetGuidesShown() || !m_guides.GetSelectedValue(&fValue))
    return;
  int nOldRop = pDC->SetROP2(R2_XORPEN);
  CPen* pOld = pDC->SelectObject(&m_penSelected);
  DrawGuideLine(pDC, m_guides.GetMode(), fValue);
  pDC->SelectObject(pOld);
  pDC->SetROP2(nOldRop);
}

// Takes client coordinates and reports TRUE in every case. The nearest guide may be far away, so
// the caller has to weigh the result, as SnapToGrid does through KWE_ChooseSnap.
BOOL CKWE_PageCanvas::SnapToGuides(float fX, int nY, int* pnX, int* pnY) const {
  KWE_SnapToGuides(m_guides, Geometry(), fX, nY, pnX, pnY);
  return TRUE;
}

// Grid.

void CKWE_PageCanvas::ShowGrid(BOOL bShow) {
  m_bGridShown = bShow;
  // Showing the grid again does not bring snapping back; it stays off until it is toggled.
  if (!bShow) m_bSnapToGrid = FALSE;
  if (m_hWnd) Invalidate();
}

// Page values, stored without a repaint; they take effect the next time DrawGrid runs.
void CKWE_PageCanvas::SetGridArea(float fLeft, float fBottom, float fRight, float fTop) {
  m_rcGrid.left = fLeft;
  m_rcGrid.bottom = fBottom;
  m_rcGrid.right = fRight;
  m_rcGrid.top = fTop;
}

void CKWE_PageCanvas::DrawGrid(CDC* pDC) {
  CPoint origin;
  // The origin itself is not used: mapping it tests whether the editor can convert page points at
  // all. m_bGridShown is not tested here, so that is left to the caller.
  if (!m_hWnd || !m_pEditor || !PageToClient(0, 0, &origin)) return;
  for (const KWE_GridLine& line : KWE_GridLines(m_rcGrid, m_pEditor->GetZoomPercent())) {
    CPoint from, to;
    PageToClient(line.x0, line.y0, &from);
    PageToClient(line.x1, line.y1, &to);
    CPen* pOld = pDC->SelectObject(line.dark ? &m_penGridDark : &m_penGridLight);
    pDC->MoveTo(from);
    pDC->LineTo(to);
    pDC->SelectObject(pOld);
  }
}

// Works out two candidates for each axis, the grid value and the nearest guide, and lets
// KWE_ChooseSnap pick. The guide candidate goes from page to whole client pixels and back, so it
// can differ a little from the guide's stored value.
BOOL CKWE_PageCanvas::SnapToGrid(float fX, float fY, float* pfX, float* pfY) {
  if (!m_hWnd) return FALSE;
  float fGridX = static_cast<float>(KWE_GridValue(fX));
  float fGridY = static_cast<float>(KWE_GridValue(fY));
  *pfX = fGridX;
  *pfY = fGridY;
  float fGuideX = 0, fGuideY = 0;
  CPoint client;
  if (PageToClient(fX, fY, &client)) {
    int nX = 0, nY = 0;
    SnapToGuides(static_cast<float>(client.x), client.y, &nX, &nY);
    // When the point cannot be mapped to the client area or back, both guide candidates are 0.
    if (!ClientToPage(&fGuideX, &fGuideY, nX, nY)) fGuideX = fGuideY = 0;
  }
  *pfX = KWE_ChooseSnap(fX, fGridX, fGuideX);
  *pfY = KWE_ChooseSnap(fY, fGridY, fGuideY);
  return TRUE;
}

void CKWE_PageCanvas::HideGridAndRulers() {
  IKWE_CanvasView* pView = View();
  // Saved before hiding, since ShowGrid and ShowRulers change what is read here. A second call
  // before RestoreGridAndRulers would save the hidden state.
  m_bSavedGridShown = m_bGridShown;
  m_bSavedRulersShown = pView && pView->GetRulersShown();
  ShowGrid(FALSE);
  if (pView) pView->ShowRulers(FALSE);
}

void CKWE_PageCanvas::HideGuides() {
  IKWE_CanvasView* pView = View();
  // The flag keeps a repeated call from saving the already hidden state over the real one.
  if (m_bGuidesHidden || !pView) return;
  m_bGuidesHidden = TRUE;
  m_bSavedGuidesShown = pView->GetGuidesShown();
  // The selection goes too: OnKeyDown does not ask whether guides are shown, so Delete would
  // otherwise remove a guide nobody can see.
  m_guides.ResetState();
  pView->ShowGuides(FALSE);
}

void CKWE_PageCanvas::RestoreGuides() {
  IKWE_CanvasView* pView = View();
  // Without a view the flag stays set, so a later call can still restore the guides.
  if (!m_bGuidesHidden || !pView) return;
  m_bGuidesHidden = FALSE;
  pView->ShowGuides(m_bSavedGuidesShown);
}

void CKWE_PageCanvas::RestoreGridAndRulers() {
  ShowGrid(m_bSavedGridShown);
  if (IKWE_CanvasView* pView = View()) pView->ShowRulers(m_bSavedRulersShown);
}
