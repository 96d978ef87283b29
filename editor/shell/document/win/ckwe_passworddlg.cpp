/*
 * Asks for a password and draws the dialog's padlock icon with GDI instead of loading it. The icon
 * is made once, when the dialog is initialized, and lives as long as the dialog object. The typed
 * text reaches m_strPassword through the data exchange and stays there until WipePassword runs, at
 * the latest in the destructor.
 */
#include "editor/shell/document/win/ckwe_passworddlg.h"

#include "editor/shell/document/document_resource.h"

CKWE_PasswordDlg::CKWE_PasswordDlg(CWnd* pParent) : CDialog(IDD_KWE_PASSWORD, pParent) {}

namespace {

// Shapes of the padlock in fractions of the icon's size.
constexpr double kShackleLeft = 0.28, kShackleRight = 0.72, kShackleTop = 0.06;
constexpr double kShackleBottom = 0.62, kShackleWidth = 0.10;
constexpr double kBodyLeft = 0.16, kBodyRight = 0.84, kBodyTop = 0.42, kBodyBottom = 0.94;
constexpr double kKeyholeRadius = 0.07, kKeyholeCenterY = 0.62, kKeyholeSlotBottom = 0.82;

// Rounds to the nearest pixel: at size 32 the shackle's left edge is 0.28 * 32 = 8.96, which gives
// 9.
int At(double fraction, int size) { return static_cast<int>(fraction * size + 0.5); }

// The padlock in colour, or (mask) its outline in black on white, which
// marks what the icon covers.
void DrawLock(HDC dc, int size, bool mask) {
  COLORREF shackle = mask ? RGB(0, 0, 0) : RGB(128, 128, 136);
  COLORREF body = mask ? RGB(0, 0, 0) : RGB(214, 164, 38);
  COLORREF edge = mask ? RGB(0, 0, 0) : RGB(120, 84, 10);
  COLORREF hole = mask ? RGB(0, 0, 0) : RGB(40, 28, 4);
  RECT all = {0, 0, size, size};
  // Windows draws an icon by ANDing the mask and then XORing the colours. White in the mask keeps
  // the screen and black in the colour image leaves it unchanged, so the area around the lock is
  // transparent.
  HBRUSH background = ::CreateSolidBrush(mask ? RGB(255, 255, 255) : RGB(0, 0, 0));
  ::FillRect(dc, &all, background);
  ::DeleteObject(background);

  HPEN shacklePen = ::CreatePen(PS_SOLID, At(kShackleWidth, size), shackle);
  HGDIOBJ oldPen = ::SelectObject(dc, shacklePen);
  // The empty brush leaves the shackle a ring. The body drawn afterwards hides its lower part: at
  // size 32 the ring spans rows 2 to 20 and the body begins at 13.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Ellipse(dc, At(kShackleLeft, size), At(kShackleTop, size), At(kShackleRight, size),
            At(kShackleBottom, size));

  HPEN edgePen = ::CreatePen(PS_SOLID, 1, edge);
  HBRUSH bodyBrush = ::CreateSolidBrush(body);
  ::SelectObject(dc, edgePen);
  ::SelectObject(dc, bodyBrush);
  int corner = At(0.12, size);
  ::RoundRect(dc, At(kBodyLeft, size), At(kBodyTop, size), At(kBodyRight, size),
              At(kBodyBottom, size), corner, corner);
  // The mask needs no keyhole, since the body has already made that area black.
  if (!mask) {
    HBRUSH holeBrush = ::CreateSolidBrush(hole);
    HPEN holePen = ::CreatePen(PS_SOLID, 1, hole);
    ::SelectObject(dc, holeBrush);
    ::SelectObject(dc, holePen);
    // GDI leaves out the right and bottom edges, hence the + 1 below. At size 32, cx = 16 and r =
    // 2, so the ellipse goes from 14 to 19 and covers 14 to 18, even on both sides of 16.
    int cx = size / 2, cy = At(kKeyholeCenterY, size), r = At(kKeyholeRadius, size);
    ::Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
    RECT slot = {cx - r / 2, cy, cx + r / 2 + 1, At(kKeyholeSlotBottom, size)};
    ::FillRect(dc, &slot, holeBrush);
    ::SelectObject(dc, edgePen);
    ::DeleteObject(holeBrush);
    ::DeleteObject(holePen);
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(shacklePen);
  ::DeleteObject(edgePen);
  ::DeleteObject(bodyBrush);
}

}  // namespace

HICON CKWE_PasswordDlg::CreateLockIcon(int size) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's device context: a new memory context holds a monochrome bitmap, and a
  // bitmap compatible with it would have no colours.
  HBITMAP color = ::CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);
  HICON icon = nullptr;
  if (dc && color && mask) {
    HGDIOBJ old = ::SelectObject(dc, mask);
    DrawLock(dc, size, true);
    ::SelectObject(dc, color);
    DrawLock(dc, size, false);
    ::SelectObject(dc, old);
    ICONINFO info = {TRUE, 0, 0, mask, color};
    // CreateIconIndirect copies both bitmaps, so they are deleted below whether or not it
    // succeeds. On failure the result is null.
    icon = ::CreateIconIndirect(&info);
  }
  if (color) ::DeleteObject(color);
  if (mask) ::DeleteObject(mask);
  if (dc) ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return icon;
}

CKWE_PasswordDlg::~CKWE_PasswordDlg() {
  WipePassword();
  if (m_hLockIcon) ::DestroyIcon(m_hLockIcon);
}

BOOL CKWE_PasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The static control does not take ownership of the icon, so the member keeps it until the
  // destructor destroys it.
  if (!m_hLockIcon) m_hLockIcon = CreateLockIcon(::GetSystemMetrics(SM_CXICON));
  if (m_hLockIcon) SendDlgItemMessage(IDI_KWE_PASSWORD, STM_SETICON, reinterpret_cast<WPARAM>(m_hLockIcon), 0);
  return TRUE;
}

void CKWE_PasswordDlg::WipePassword() {
  int length = m_strPassword.GetLength();
  if (length > 0) {
    WCHAR* text = m_strPassword.GetBuffer(length);
    // SecureZeroMemory is used because the compiler may drop a plain memset of a buffer that is
    // not read again. It must run before the string is shortened, while the length still covers
    // the whole text.
    SecureZeroMemory(text, sizeof(WCHAR) * length);
    m_strPassword.ReleaseBuffer(0);
  }
  m_strPassword.Empty();
}

void CKWE_PasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_KWE_PASSWORD_EDIT, m_strPassword);
}
