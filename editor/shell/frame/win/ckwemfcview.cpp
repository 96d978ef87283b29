/*
 * Hosts one page canvas with a horizontal ruler above it and a vertical one to its left, and keeps
 * the three laid out and in step. The objects are made in the constructor, but their windows come
 * only in OnCreate, so most methods test for a window first. Focus, keys, wheel and edit commands
 * go on to the canvas, while its mouse moves are copied to the rulers. Two flags, rulers shown and
 * guides shown, steer layout and menu; changing the rulers sends a size message, which runs the
 * layout again.
 */
#include "editor/shell/frame/win/ckwemfcview.h"

#include "classlib/cdc.h"
#include "classlib/cmenu.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/app/win/ckwe_app.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/canvas/win/cpdf_rulerview.h"

IMPLEMENT_DYNCREATE(CKWEMFCView, CView)

BEGIN_MESSAGE_MAP(CKWEMFCView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_MOUSEWHEEL()
ON_COMMAND_EX(ID_EDIT_COPY, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_CUT, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_PASTE, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_UNDO, OnEditCommand)
ON_COMMAND_EX(ID_EDIT_REDO, OnEditCommand)
ON_COMMAND_RANGE(ID_RULER_POINTS, ID_RULER_INCHES, OnRulerUnit)
ON_COMMAND(ID_RULER_GUIDES, OnToggleGuides)
ON_COMMAND_RANGE(ID_RULER_CLEAR_PAGE, ID_RULER_CLEAR_ALL, OnClearGuides)
ON_COMMAND(ID_RULER_HIDE, OnHideRulers)
END_MESSAGE_MAP()

namespace {

// The canvas window: its name, style and id.
constexpr DWORD kCanvasStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                               WS_VSCROLL | WS_HSCROLL | 0x10;
constexpr int kHorizontal = 1;
constexpr int kVertical = 2;

int RulerThickness() { return ::GetSystemMetrics(SM_CYHSCROLL); }

}  // namespace

CKWEMFCView::CKWEMFCView()
    : m_pCanvas(new CKWE_PageCanvas), m_pHRuler(new CPDF_RulerView), m_pVRuler(new CPDF_RulerView) {}

// The controller must forget the canvas before it is deleted, or it would keep a dangling active
// view. Another window's canvas stays active, since only a match is cleared. The rulers go first
// because they were given a pointer to the canvas.
CKWEMFCView::~CKWEMFCView() {
  delete m_pHRuler;
  delete m_pVRuler;
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  if (mgr && mgr->GetActiveView() == m_pCanvas) mgr->SetActiveView(nullptr, FALSE);
  delete m_pCanvas;
}

// Asks for the window, not just the object: the canvas object exists from construction on.
BOOL CKWEMFCView::CanvasExists() const { return m_pCanvas && m_pCanvas->m_hWnd; }

int CKWEMFCView::OnCreate(LPCREATESTRUCT lpcs) {
  const WCHAR* canvasClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                                 reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
  // The 100 by 100 rectangle is only a start; OnSize gives the canvas its real place.
  m_pCanvas->CreateEx(0, canvasClass, L"1", kCanvasStyle, CRect(0, 0, 100, 100), this, IDW_CANVAS);
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  // Returning -1 stops the creation of the view. The canvas becomes the active view only after the
  // current tool has agreed to be left and the base class has succeeded.
  if ((mgr && !mgr->CanLeaveTool()) || CView::OnCreate(lpcs) == -1) return -1;
  if (mgr) mgr->SetActiveView(m_pCanvas, TRUE);
  CRect client;
  GetClientRect(&client);
  int c = RulerThickness();
  const WCHAR* rulerClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
  if (!m_pHRuler->CreateEx(0, rulerClass, L"HRulerView", WS_CHILD | WS_VISIBLE,
                           CRect(client.left + c, client.top, client.right, c), this, IDW_HRULER) ||
      !m_pVRuler->CreateEx(0, rulerClass, L"VRulerView", WS_CHILD | WS_VISIBLE,
                           CRect(client.left, client.top + c, c, client.bottom), this, IDW_VRULER))
    return -1;
  m_pHRuler->SetOrientation(kHorizontal);
  m_pHRuler->SetUnit(ID_RULER_POINTS);
  m_pVRuler->SetOrientation(kVertical);
  m_pVRuler->SetUnit(ID_RULER_POINTS);
  m_pHRuler->SetCanvas(m_pCanvas);
  m_pVRuler->SetCanvas(m_pCanvas);
  m_pHRuler->ShowWindow(SW_SHOW);
  m_pVRuler->ShowWindow(SW_SHOW);
  return 0;
}

void CKWEMFCView::OnSize(UINT nType, int cx, int cy) {
  Default();
  CRect client;
  // A size message can arrive before OnCreate has made all three windows; there is nothing to lay
  // out then.
  if (!m_hWnd || !CanvasExists() || !m_pHRuler->m_hWnd || !m_pVRuler->m_hWnd) return;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  if (!m_bRulersShown) {
    m_pHRuler->ShowWindow(SW_HIDE);
    m_pVRuler->ShowWindow(SW_HIDE);
    m_pCanvas->MoveWindow(&client, TRUE);
    // MoveWindow sends WM_SIZE only when the size changes, so the canvas is told explicitly on
    // each layout.
    m_pCanvas->SendMessage(WM_SIZE, nType, MAKELPARAM(cx, cy));
    return;
  }
  // With a thickness of 17 and a client area of 800 by 600, the canvas gets 783 by 583 at (17,
  // 17), the horizontal ruler 783 by 17 at (17, 0) and the vertical one 17 by 583 at (0, 17).
  int c = RulerThickness();
  m_pCanvas->MoveWindow(client.left + c, client.top + c, client.Width() - c, client.Height() - c,
                        TRUE);
  m_pCanvas->SendMessage(WM_SIZE, nType, MAKELPARAM(cx - ::GetSystemMetrics(SM_CYVSCROLL), cy - c));
  m_pHRuler->MoveWindow(client.left + c, client.top, client.Width() - c, c, TRUE);
  m_pVRuler->MoveWindow(client.left, client.top + c, c, client.Height() - c, TRUE);
  m_pHRuler->ShowWindow(SW_SHOW);
  m_pVRuler->ShowWindow(SW_SHOW);
  PaintRulerCorner();
}

// Only the corner is painted, as the canvas and rulers cover the rest of the view.
BOOL CKWEMFCView::OnEraseBkgnd(CDC*) {
  PaintRulerCorner();
  return FALSE;
}

// Pointer positions are converted from the canvas to each ruler. If the canvas's client area
// starts at (17, 17), its point (100, 50) becomes (100, 67) in the horizontal ruler and (117, 50)
// in the vertical one. The canvas then decides whether the message is used up.
BOOL CKWEMFCView::PreTranslateMessage(MSG* pMsg) {
  if (!CanvasExists()) return FALSE;
  if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_pCanvas->m_hWnd && m_bRulersShown) {
    // The rulers draw their pointer marks from the canvas's pointer.
    for (CPDF_RulerView* ruler : {m_pVRuler, m_pHRuler}) {
      if (!ruler->m_hWnd) continue;
      POINT point = {static_cast<short>(LOWORD(pMsg->lParam)),
                     static_cast<short>(HIWORD(pMsg->lParam))};
      ::MapWindowPoints(m_pCanvas->m_hWnd, ruler->m_hWnd, &point, 1);
      ruler->SendMessage(WM_MOUSEMOVE, pMsg->wParam, MAKELPARAM(point.x, point.y));
    }
  }
  return m_pCanvas->PreTranslateMessage(pMsg);
}

void CKWEMFCView::OnSetFocus(CWnd*) {
  if (CanvasExists()) m_pCanvas->SetFocus();
}

void CKWEMFCView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CanvasExists()) m_pCanvas->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
  Default();
}

void CKWEMFCView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CanvasExists()) m_pCanvas->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
  Default();
}

BOOL CKWEMFCView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (CanvasExists())
    m_pCanvas->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y));
  return static_cast<BOOL>(Default());
}

// TRUE ends the routing of the command, even when the canvas has no window.
BOOL CKWEMFCView::OnEditCommand(UINT nID) {
  if (CanvasExists()) m_pCanvas->SendMessage(WM_COMMAND, nID, 0);
  return TRUE;
}

// The command id itself serves as the unit, which lets ShowRulerMenu check the current item by
// GetRulerUnit.
void CKWEMFCView::OnRulerUnit(UINT nID) {
  for (CPDF_RulerView* ruler : {m_pHRuler, m_pVRuler}) {
    ruler->SetUnit(static_cast<int>(nID));
    if (ruler->m_hWnd) ruler->Invalidate();
  }
}

void CKWEMFCView::OnToggleGuides() { ShowGuides(!m_bGuidesShown); }

void CKWEMFCView::OnClearGuides(UINT) {
  if (!m_pCanvas) return;
  m_pCanvas->ClearGuides();
  m_pCanvas->ResetGuideState();
  if (CanvasExists()) m_pCanvas->Invalidate();
}

void CKWEMFCView::OnHideRulers() { ShowRulers(FALSE); }

// Guides follow the rulers here, while ShowGuides changes them alone. Without both ruler windows
// neither flag changes. OnSize measures the client area itself when placing the windows.
void CKWEMFCView::ShowRulers(BOOL bShow) {
  if (!m_pHRuler->m_hWnd || !m_pVRuler->m_hWnd) return;
  m_bRulersShown = bShow;
  m_bGuidesShown = bShow;
  CRect window;
  GetWindowRect(&window);
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(window.Width(), window.Height()));
  m_pHRuler->Invalidate();
  m_pVRuler->Invalidate();
}

void CKWEMFCView::ShowGuides(BOOL bShow) {
  m_bGuidesShown = bShow;
  if (CanvasExists()) m_pCanvas->Invalidate();
}

// A null pointer is skipped, and a ruler without a window leaves the caller's value as it was,
// whereas the single getters below return 0.
void CKWEMFCView::GetRulerOrigins(int* pnX, int* pnY) {
  if (pnX && m_pHRuler->m_hWnd) *pnX = m_pHRuler->GetOrigin();
  if (pnY && m_pVRuler->m_hWnd) *pnY = m_pVRuler->GetOrigin();
}

void CKWEMFCView::SetRulerOrigins(int nX, int nY) {
  if (m_pHRuler->m_hWnd) m_pHRuler->SetOrigin(nX);
  if (m_pVRuler->m_hWnd) m_pVRuler->SetOrigin(nY);
}

int CKWEMFCView::GetHRulerOrigin() const { return m_pHRuler->m_hWnd ? m_pHRuler->GetOrigin() : 0; }
int CKWEMFCView::GetVRulerOrigin() const { return m_pVRuler->m_hWnd ? m_pVRuler->GetOrigin() : 0; }
int CKWEMFCView::GetRulerUnit() const { return m_pHRuler->GetUnit(); }

// The horizontal ruler answers for both, since SetRulerZoom gives them the same zoom.
double CKWEMFCView::GetRulerZoom() {
  return m_pHRuler->m_hWnd && m_pVRuler->m_hWnd ? m_pHRuler->GetZoom() : 1.0;
}

void CKWEMFCView::SetRulerZoom(double dZoom) {
  for (CPDF_RulerView* ruler : {m_pHRuler, m_pVRuler}) {
    if (!ruler->m_hWnd) continue;
    ruler->SetZoom(dZoom);
    ruler->Invalidate();
  }
}

void CKWEMFCView::PaintRulerCorner() {
  if (!m_bRulersShown || !m_hWnd) return;
  int c = RulerThickness();
  HDC dc = ::GetDC(m_hWnd);
  // FillRect leaves out the right and bottom edges: a thickness of 17 fills columns 0 to 16 and
  // rows 0 to 15.
  RECT corner = {0, 0, c, c - 1};
  ::FillRect(dc, &corner, ::GetSysColorBrush(COLOR_BTNSHADOW));
  ::ReleaseDC(m_hWnd, dc);
}

// The menu opens at the cursor, whatever point is passed. The choice arrives as a WM_COMMAND to
// this view and is handled through the message map. Destroying the loaded menu also destroys its
// popup.
void CKWEMFCView::ShowRulerMenu(CPDF_RulerView*, CPoint) {
  HMENU menu = ::LoadMenuW(AfxResourceHandle(), MAKEINTRESOURCEW(IDM_RULER));
  if (!menu) return;
  HMENU popup = ::GetSubMenu(menu, 0);
  ::CheckMenuItem(popup, static_cast<UINT>(GetRulerUnit()), MF_BYCOMMAND | MF_CHECKED);
  if (m_bGuidesShown) ::CheckMenuItem(popup, ID_RULER_GUIDES, MF_BYCOMMAND | MF_CHECKED);
  POINT cursor;
  ::GetCursorPos(&cursor);
  ::TrackPopupMenu(popup, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

BOOL CKWEMFCView::IsActiveCanvas(const CKWE_PageCanvas* pCanvas) {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  return mgr && mgr->GetActiveView() == pCanvas;
}

// Without a controller the answer is KWE_TOOL_NONE.
int CKWEMFCView::GetToolMode() {
  CKWE_ToolMgr* mgr = KWE_GetToolMgr();
  return mgr ? mgr->GetToolMode() : KWE_TOOL_NONE;
}
