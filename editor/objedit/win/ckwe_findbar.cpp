/*
 * Hosts the find dialog inside a dockable dialog bar. Creating the bar's window also creates the
 * dialog as its child and fits it into the client area; the find command then just moves the focus
 * to the dialog's search box. The bar owns the dialog and deletes it, so a pointer from GetFindDlg
 * must not be kept beyond the bar's life.
 */
#include "editor/objedit/win/ckwe_findbar.h"

#include "classlib/cdc.h"
#include "editor/objedit/findbar_resource.h"
#include "editor/objedit/win/ckwe_finddlg.h"
#include "editor/shell/app/kwe_resource.h"

namespace {

// Where the hosted dialog lies inside the bar's client area.
constexpr int kInsetLeft = 8, kInsetTop = 2, kInsetRight = 3, kInsetBottom = 3;
// The gripper's strokes: 3 pixels long, one every 2 pixels, kept 6 pixels
// from the bar's ends.
constexpr COLORREF kGripperColour = RGB(151, 142, 123);
constexpr int kStrokeLength = 3, kStrokeStep = 2, kStrokeMargin = 6;

}  // namespace

IMPLEMENT_DYNAMIC(CKWE_FindBar, CDialogBar)

BEGIN_MESSAGE_MAP(CKWE_FindBar, CDialogBar)
ON_WM_CREATE()
ON_COMMAND(ID_FIND, OnFind)
END_MESSAGE_MAP()

CDialogBar* KWE_CreateFindBar(CKWE_ToolMgr* mgr) { return new CKWE_FindBar(mgr); }

CKWE_FindBar::~CKWE_FindBar() { delete m_pFindDlg; }

int CKWE_FindBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CDialogBar::OnCreate(lpcs) == -1) return -1;
  m_pFindDlg = new CKWE_FindDlg(m_pMgr);
  if (!m_pFindDlg->Create(IDD_KWE_FIND, this)) {
    // The bar still opens when the dialog cannot be created; OnFind tests for the null pointer
    // left here.
    delete m_pFindDlg;
    m_pFindDlg = nullptr;
    return 0;
  }
  m_pFindDlg->SetParent(this);
  CRect client;
  ::GetClientRect(m_hWnd, &client);
  // A client area of 200 by 30 puts the dialog at 8, 2 with a size of 189 by 25.
  m_pFindDlg->MoveWindow(client.left + kInsetLeft, client.top + kInsetTop,
                         client.Width() - kInsetLeft - kInsetRight,
                         client.Height() - kInsetTop - kInsetBottom);
  m_pFindDlg->ShowWindow(SW_SHOW);
  return 0;
}

void CKWE_FindBar::OnFind() {
  if (m_pFindDlg) m_pFindDlg->FocusSearchBox();
}

void CKWE_FindBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating()) return;
  HDC dc = pDC->GetSafeHdc();
  HPEN pen = ::CreatePen(PS_SOLID, 1, kGripperColour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    const int x = rect.left + m_cxLeftBorder + 2;
    // LineTo leaves out its end point, so a stroke covers 3 pixels. With zero borders, top 0 and
    // bottom 26, y runs from 6 to 18 and gives 7 strokes.
    for (int y = rect.top + m_cyTopBorder + kStrokeMargin;
         y < rect.bottom - m_cyBottomBorder - kStrokeMargin; y += kStrokeStep) {
      ::MoveToEx(dc, x, y, nullptr);
      ::LineTo(dc, x + kStrokeLength, y);
    }
  } else {
    const int y = rect.top + m_cyTopBorder + 2;
    for (int x = rect.left + m_cxLeftBorder + kStrokeMargin;
         x < rect.right - m_cxRightBorder - kStrokeMargin; x += kStrokeStep) {
      ::MoveToEx(dc, x, y, nullptr);
      ::LineTo(dc, x, y + kStrokeLength);
    }
  }
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}
