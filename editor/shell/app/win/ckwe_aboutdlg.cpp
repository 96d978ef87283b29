#include "editor/shell/app/win/ckwe_aboutdlg.h"

#include "classlib/cdataexchange.h"
#include "editor/shell/app/kwe_resource.h"

namespace {

constexpr UINT_PTR kAutoCloseTimer = 513;
constexpr UINT kAutoCloseMs = 4000;
constexpr int kDesignDpi = 96;

bool ClosesTheBox(UINT message) {
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_AboutDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKWE_AboutDlg::CKWE_AboutDlg(BOOL bAutoClose, CWnd* pParent)
    : CDialog(IDD_ABOUTBOX, pParent), m_bAutoClose(bAutoClose), m_nCreditsBitmap(IDB_CREDITS) {
  LOGFONTW font = {};
  // A negative height asks for the character height without internal leading, here 11 pixels.
  font.lfHeight = -11;
  font.lfWeight = FW_BOLD;
  font.lfPitchAndFamily = FF_SWISS;
  ::lstrcpyW(font.lfFaceName, L"Arial");
  m_fontBold.CreateFontIndirect(&font);
}

void CKWE_AboutDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ABOUT_CREDITS, m_credits);
  DDX_Control(pDX, IDC_ABOUT_COPYRIGHT, m_stcCopyright);
  DDX_Control(pDX, IDC_ABOUT_VERSION, m_stcVersion);
}

BOOL CKWE_AboutDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the control members; they cannot be used
  // before it.
  CDialog::OnInitDialog();
  // WM_SETFONT does not hand the font over to the control, so it is a member that lives as long as
  // the dialog.
  m_stcCopyright.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontBold.m_hObject), TRUE);
  m_stcVersion.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontBold.m_hObject), TRUE);
  CString text;
  text.LoadString(IDS_PRODUCT_VERSION);
  m_stcVersion.SetWindowText(text);
  text.LoadString(IDS_COPYRIGHT);
  m_stcCopyright.SetWindowText(text);
  // The acknowledgements scroll, one line at every "|".
  CString credits;
  credits.LoadString(IDS_CREDITS);
  m_credits.SetFontHeight(3, 14);
  m_credits.SetText(credits, L'|');
  m_credits.SetSpeed(0, 0);
  m_credits.SetColor(0, RGB(0, 0, 0xFF));
  m_credits.SetColor(4, RGB(0, 0, 0));
  m_credits.SetTransparent(TRUE);
  m_credits.LoadBackground(static_cast<UINT>(m_nCreditsBitmap));
  m_credits.Start();
  FitToResolution();
  if (m_bAutoClose) m_timer = SetTimer(kAutoCloseTimer, kAutoCloseMs, nullptr);
  return TRUE;
}

void CKWE_AboutDlg::FitToResolution() {
  CWnd* picture = GetDlgItem(IDC_ABOUT_PICTURE);
  CWnd* credits = GetDlgItem(IDC_ABOUT_CREDITS);
  if (!picture || !credits) return;
  HDC dc = ::GetWindowDC(m_hWnd);
  int dx = ::GetDeviceCaps(dc, LOGPIXELSX);
  int dy = ::GetDeviceCaps(dc, LOGPIXELSY);
  ::ReleaseDC(m_hWnd, dc);
  CRect client, bitmap;
  GetClientRect(&client);
  picture->GetClientRect(&bitmap);
  // Nothing moves when the picture already fills the client area or the screen has the design
  // resolution; the last two tests keep zero out of the divisions below.
  if (bitmap == client || (dx == kDesignDpi && dy == kDesignDpi) || dx <= 0 || dy <= 0) return;
  int ox = (client.Width() - bitmap.Width()) / 2;
  int oy = (client.Height() - bitmap.Height()) / 2;
  picture->SetWindowPos(nullptr, ox, oy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect area;
  credits->GetWindowRect(&area);
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its parent's
  // client coordinates.
  ScreenToClient(&area);
  // At 120 dpi a coordinate of 100 becomes 80; with a picture offset of 10, the credits' left edge
  // lands at 90.
  auto scale = [](int value, int dpi) { return static_cast<double>(value) * kDesignDpi / dpi; };
  int left = static_cast<int>(ox + scale(area.left, dx));
  int right = static_cast<int>(ox + scale(area.right, dx));
  int top = static_cast<int>(oy + scale(area.top, dy) - 4.0 * dx / kDesignDpi);
  int bottom = static_cast<int>(oy + scale(area.bottom, dy) - 4.0 * dy / kDesignDpi);
  credits->MoveWindow(left, top, right - left, bottom - top, TRUE);
}

// Handled before dispatch, so a press over a child control such as the credits also closes the box
// instead of going to that control.
BOOL CKWE_AboutDlg::PreTranslateMessage(MSG* pMsg) {
  if (ClosesTheBox(pMsg->message)) {
    EndDialog(IDOK);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CKWE_AboutDlg::OnTimer(UINT_PTR) {
  if (m_bAutoClose) EndDialog(IDOK);
}

void CKWE_AboutDlg::OnDestroy() {
  if (m_bAutoClose && m_timer) KillTimer(kAutoCloseTimer);
  m_timer = 0;
  CDialog::OnDestroy();
}
