/*
 * Keeps one page index, m_nPreviewPage, in step between a pane, a combo and four buttons. Buttons
 * go through Navigate and combo choices through OnPageComboChange; both end in ShowPreviewPage,
 * which invalidates the pane so that WM_PAINT draws the page through the derived class. A derived
 * dialog calls InitPreviewControls, sets m_bInitialised and the check box, and then calls
 * TogglePreview, in that order.
 */
#include "editor/services/pages/win/ckwe_pagepreviewdlg.h"

#include "classlib/engine_strings.h"
#include "pdf/page/cpdf_page.h"
#include "render/pdfrender/cpdf_documentocchecker.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/win/cqz_hdcdevice.h"

namespace {

// Icons of the navigation buttons (normal, hot) from the program's
// resources, and the browse button's.
constexpr UINT kFirstIcons[2] = {8353, 8352};
constexpr UINT kPreviousIcons[2] = {8351, 8358};
constexpr UINT kNextIcons[2] = {8357, 8356};
constexpr UINT kLastIcons[2] = {8355, 8354};
constexpr UINT kBrowseIcon = 8359;

// The caption over the pane.
constexpr int kCaptionHeight = 14;
constexpr int kCaptionAbove = 10;  // its centre above the pane's top
// Height of the two side lines that rise from the pane around the caption.
constexpr int kCaptionStrip = 20;

// The structure starts zeroed, so the face name stays terminated after the loop copies only its
// letters. The caller owns the font; the destructor deletes it.
HFONT CreateCaptionFont() {
  LOGFONTW lf = {};
  lf.lfHeight = kCaptionHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  const WCHAR face[] = {'A', 'r', 'i', 'a', 'l', 0};
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  return ::CreateFontIndirectW(&lf);
}

RECT ToRect(const CQZ_RectI& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

CKWE_PagePreviewDlg::CKWE_PagePreviewDlg(UINT templateId, CWnd* parent, const ControlIds& ids)
    : CDialog(templateId, parent), m_captionFont(CreateCaptionFont()), m_ids(ids) {}

CKWE_PagePreviewDlg::~CKWE_PagePreviewDlg() {
  if (m_captionFont) ::DeleteObject(m_captionFont);
}

void CKWE_PagePreviewDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, m_ids.combo, m_pageCombo);
  DDX_Control(pDX, m_ids.check, m_previewCheck);
  DDX_Control(pDX, m_ids.first, m_first);
  DDX_Control(pDX, m_ids.previous, m_previous);
  DDX_Control(pDX, m_ids.next, m_next);
  DDX_Control(pDX, m_ids.last, m_last);
  DDX_Control(pDX, m_ids.browse, m_browse);
}

// The navigation controls stay hidden until LayoutPreview places and shows them. The combo gets
// this dialog as its owner so that Enter can report a new selection.
void CKWE_PagePreviewDlg::InitPreviewControls(int comboMode) {
  m_first.SetIconRes(kFirstIcons[0], kFirstIcons[1]);
  m_previous.SetIconRes(kPreviousIcons[0], kPreviousIcons[1]);
  m_next.SetIconRes(kNextIcons[0], kNextIcons[1]);
  m_last.SetIconRes(kLastIcons[0], kLastIcons[1]);
  m_browse.SetIconRes(kBrowseIcon, kBrowseIcon);
  for (CWnd* control : {static_cast<CWnd*>(&m_first), static_cast<CWnd*>(&m_previous),
                        static_cast<CWnd*>(&m_next), static_cast<CWnd*>(&m_last),
                        static_cast<CWnd*>(&m_pageCombo)})
    control->ShowWindow(SW_HIDE);
  m_pageCombo.SetMode(comboMode, this);
}

// Entries are added in page order, so a combo index equals the 0-based page index. Set
// m_nPreviewPage before calling.
void CKWE_PagePreviewDlg::FillPageCombo(int count) {
  m_pageCombo.ResetContent();
  for (int i = 1; i <= count; ++i)
    m_pageCombo.AddString(CStringFromUtf8(KWE_PageEntryText(i, count)));
  m_pageCombo.SetCurSel(m_nPreviewPage);
}

// A check box that is not yet bound to its window counts as unchecked, which keeps early paints
// from drawing a pane.
bool CKWE_PagePreviewDlg::IsPreviewChecked() const {
  return m_previewCheck.m_hWnd && m_previewCheck.GetCheck() == BST_CHECKED;
}

// Every call widens or narrows by a fixed amount, so call it exactly once per change of the check
// box; a repeated call in the same state would resize the dialog again.
void CKWE_PagePreviewDlg::TogglePreview() {
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  int width = window.right - window.left, height = window.bottom - window.top;
  if (IsPreviewChecked()) {
    // Taken from the client area before the dialog is widened; computing it after the resize would
    // give a different pane.
    m_previewRect = KWE_PreviewPaneRect(CQZ_RectI{client.left, client.top, client.right,
                                                  client.bottom});
    width += KWE_PREVIEW_WIDEN;
  } else {
    width -= KWE_PREVIEW_WIDEN;
  }
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutPreview();
  Invalidate();
}

// The window rectangle is in screen coordinates and serves only for the control's size; left and
// top are client coordinates of the dialog.
void CKWE_PagePreviewDlg::MoveControl(int id, int left, int top) {
  HWND control = ::GetDlgItem(m_hWnd, id);
  if (!control) return;
  RECT rect;
  ::GetWindowRect(control, &rect);
  ::SetWindowPos(control, nullptr, left, top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(control, SW_SHOW);
}

void CKWE_PagePreviewDlg::LayoutPreview() {
  // WM_SIZE can arrive while the dialog is still being set up, before there is a pane to lay out
  // against.
  if (!m_bInitialised) return;
  // Listed in the order of KWE_PreviewControl, because the loop index is cast to that type to find
  // each position.
  const int ids[KWE_PREVIEW_CONTROL_COUNT] = {m_ids.first, m_ids.previous, m_ids.combo,
                                              m_ids.next, m_ids.last};
  bool shown = IsPreviewChecked();
  for (int i = 0; i < KWE_PREVIEW_CONTROL_COUNT; ++i) {
    if (!shown) {
      if (HWND control = ::GetDlgItem(m_hWnd, ids[i])) ::ShowWindow(control, SW_HIDE);
      continue;
    }
    MoveControl(ids[i], KWE_PreviewControlLeft(m_previewRect, KWE_PreviewControl(i)),
                KWE_PreviewControlTop(m_previewRect));
  }
}

bool CKWE_PagePreviewDlg::DrawFittedPage(HDC dc, const CQZ_RectI& pane, CPDF_Page* page) {
  if (!page) return false;
  CQZ_RectI drawn = KWE_PreviewPageRect(pane, page->GetPageWidth(), page->GetPageHeight());
  // A page that fits to an empty rectangle is reported as not drawn, before any device is set up.
  if (drawn.right <= drawn.left) return false;
  CQZ_AffineMatrix matrix = page->GetDisplayMatrix(drawn.left, drawn.top, drawn.right - drawn.left,
                                                   drawn.bottom - drawn.top, 0);
  CQZ_HdcDevice device(dc);
  CPDF_RenderContext context;
  context.CreateForPage(page);
  const CPDF_DocumentRenderOptions options(page->GetDocument(),
                                           CPDF_DocumentOCChecker::Usage::kView);
  if (context.AppendLayer(page, &matrix)) context.Render(&device, options.Get(), nullptr);
  // The null brush makes Rectangle draw only the outline; a filled one would cover the page just
  // rendered.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, drawn.left, drawn.top, drawn.right, drawn.bottom);
  ::SelectObject(dc, oldBrush);
  return true;
}

// The caption, frame and white pane are painted before the page index is checked, so a dialog with
// no source still shows a blank pane.
void CKWE_PagePreviewDlg::PaintPreview(HDC dc) {
  if (!IsPreviewChecked()) return;
  const CQZ_RectI& r = m_previewRect;
  // The caption on the dialog's face, centred over the pane.
  HGDIOBJ oldFont = ::SelectObject(dc, m_captionFont);
  ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  // The strip is 14 high and centred 10 above the pane: for a pane top of 100 it runs from 83 to
  // 97.
  RECT caption = {r.left, r.top - kCaptionAbove - kCaptionHeight / 2, r.right,
                  r.top - kCaptionAbove + kCaptionHeight / 2};
  ::DrawTextW(dc, L"Source Document Preview", -1, &caption,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::SelectObject(dc, oldFont);
  // The frame, the box of the navigation controls and the caption strip's sides.
  HBRUSH shadow = ::GetSysColorBrush(COLOR_BTNSHADOW);
  // One pixel outside the pane, so a repaint of the pane alone leaves the frame intact.
  RECT frame = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
  ::FrameRect(dc, &frame, shadow);
  // Starts on the row of the frame's bottom edge, so the two boxes share one line.
  RECT nav = {r.left - 1, r.bottom, r.right + 1, r.bottom + KWE_PREVIEW_NAV_HEIGHT};
  ::FrameRect(dc, &nav, shadow);
  RECT leftSide = {r.left - 1, r.top - kCaptionStrip, r.left, r.top};
  RECT rightSide = {r.right, r.top - kCaptionStrip, r.right + 1, r.top};
  ::FillRect(dc, &leftSide, shadow);
  ::FillRect(dc, &rightSide, shadow);
  RECT pane = ToRect(r);
  ::FillRect(dc, &pane, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  int count = PreviewPageCount();
  if (r.right <= r.left || r.bottom <= r.top) return;
  // With a count of 0 even index 0 is rejected here, as 0 is greater than -1.
  if (m_nPreviewPage < 0 || m_nPreviewPage > count - 1) return;
  // Confines the drawing to the pane; restoring the saved state also undoes whatever the derived
  // class changed in the device context.
  int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  DrawPreviewPage(m_nPreviewPage, dc, r);
  ::RestoreDC(dc, saved);
}

void CKWE_PagePreviewDlg::InvalidatePreview() {
  RECT pane = ToRect(m_previewRect);
  // No background erase is needed, since PaintPreview fills the pane white itself; skipping it
  // avoids flicker.
  InvalidateRect(&pane, FALSE);
}

void CKWE_PagePreviewDlg::ShowPreviewPage(int index) {
  m_nPreviewPage = index;
  // Selecting by program sends no CBN_SELCHANGE, so this does not loop back into
  // OnPageComboChange.
  m_pageCombo.SetCurSel(index);
  InvalidatePreview();
}

void CKWE_PagePreviewDlg::Navigate(KWE_PreviewControl button) {
  if (!CanNavigate()) return;
  int next = KWE_PreviewNavigate(button, m_nPreviewPage, PreviewPageCount());
  // A negative result means there is no page to go to, and the preview stays put.
  if (next >= 0) ShowPreviewPage(next);
}

void CKWE_PagePreviewDlg::OnPageComboChange() {
  int selected = m_pageCombo.GetCurSel();
  // Skips a needless repaint of the same page, the -1 of an empty selection, and entries beyond
  // what the preview can show.
  if (selected == m_nPreviewPage || selected < 0 || selected > PreviewPageCount() - 1) return;
  ShowPreviewPage(selected);
}

void CKWE_PagePreviewDlg::ShowMessage(const char* text, UINT icon) {
  ::MessageBoxW(m_hWnd, CStringFromUtf8(text), L"Pagewright", MB_OK | icon);
}

BOOL CKWE_PagePreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The ids are run-time values from m_ids, so they are compared one by one; a switch would need
  // constants.
  int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == m_ids.combo) {
    if (code == CBN_SELCHANGE) OnPageComboChange();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (id == m_ids.check) return TogglePreview(), TRUE;
    if (id == m_ids.first) return Navigate(KWE_PREVIEW_FIRST), TRUE;
    if (id == m_ids.previous) return Navigate(KWE_PREVIEW_PREVIOUS), TRUE;
    if (id == m_ids.next) return Navigate(KWE_PREVIEW_NEXT), TRUE;
    if (id == m_ids.last) return Navigate(KWE_PREVIEW_LAST), TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CKWE_PagePreviewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      PaintPreview(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_SIZE: {
      // The base class handles the new size first, and the controls are placed afterwards.
      LRESULT result = CDialog::WindowProc(message, wParam, lParam);
      LayoutPreview();
      return result;
    }
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
