/*
 * Lets the user enter a page's media box and content box as margins and sizes, and hands them back
 * as rectangles. SetValues stores the boxes, OnInitDialog fills the edits from them, and OnCommand
 * watches the edits and buttons. Two flags steer everything: m_bContentSize says whether the
 * content box stands apart from the page, and m_bModified decides whether the getters read the
 * edits or the stored boxes. While the content box follows, a change to a page edit is copied into
 * the content edits.
 */
#include "editor/shell/app/win/ckwe_newpagedlg.h"

#include "classlib/cdataexchange.h"
#include "editor/shell/app/kwe_resource.h"

namespace {

// What a numeric edit sends its parent with its control id: EN_CHANGE's
// code, and EN_VSCROLL when its arrows or a rewrite changed the value.
constexpr UINT kEditNotification = EN_CHANGE;

// The labels and units are dimmed together with the edits. The switch IDC_CONTENT_SIZE is left
// out, as it has to stay usable in both states.
const int kContentControls[] = {IDC_CONTENT_UNIT1, IDC_CONTENT_UNIT2, IDC_CONTENT_LEFT_LABEL,
                                IDC_CONTENT_UNIT3, IDC_CONTENT_UNIT4, IDC_CONTENT_WIDTH_LABEL,
                                IDC_CONTENT_HEIGHT_LABEL, IDC_CONTENT_BOTTOM_LABEL,
                                IDC_CONTENT_HEIGHT, IDC_CONTENT_WIDTH, IDC_CONTENT_LEFT,
                                IDC_CONTENT_BOTTOM};

bool IsPageSizeEdit(int id) {
  return id == IDC_PAGE_HEIGHT || id == IDC_PAGE_WIDTH || id == IDC_PAGE_LEFT ||
         id == IDC_PAGE_BOTTOM;
}

bool IsContentEdit(int id) {
  return id == IDC_CONTENT_BOTTOM || id == IDC_CONTENT_LEFT || id == IDC_CONTENT_WIDTH ||
         id == IDC_CONTENT_HEIGHT;
}

// Margins and sides have different limits, so left and bottom share one range, width and height
// the other.
void SetFields(CKWE_NumericEdit& left, CKWE_NumericEdit& bottom, CKWE_NumericEdit& width,
               CKWE_NumericEdit& height, const KWE_PageSizeFields& f) {
  left.SetRange(KWE_PAGE_MARGIN_MIN, KWE_PAGE_MARGIN_MAX, f.left, kEditNotification);
  bottom.SetRange(KWE_PAGE_MARGIN_MIN, KWE_PAGE_MARGIN_MAX, f.bottom, kEditNotification);
  width.SetRange(KWE_PAGE_SIDE_MIN, KWE_PAGE_SIDE_MAX, f.width, kEditNotification);
  height.SetRange(KWE_PAGE_SIDE_MIN, KWE_PAGE_SIDE_MAX, f.height, kEditNotification);
}

// Compares what the edits would show, not the boxes' raw edges.
bool SameFields(const KWE_PageSizeFields& a, const KWE_PageSizeFields& b) {
  return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

}  // namespace

CKWE_NewPageDlg::CKWE_NewPageDlg(CWnd* pParent) : CDialog(IDD_NEW_PAGE, pParent) {}

// May be called before the dialog has a window, when the values are just stored, or while it is
// open, when the edits, the radio buttons and the switch are refreshed too. The edges come in the
// order left, right, bottom, top.
void CKWE_NewPageDlg::SetValues(float mediaLeft, float mediaRight, float mediaBottom,
                                float mediaTop, float contentLeft, float contentRight,
                                float contentBottom, float contentTop, int position) {
  m_rcMedia.left = mediaLeft, m_rcMedia.right = mediaRight;
  m_rcMedia.bottom = mediaBottom, m_rcMedia.top = mediaTop;
  m_rcContent.left = contentLeft, m_rcContent.right = contentRight;
  m_rcContent.bottom = contentBottom, m_rcContent.top = contentTop;
  m_nPosition = position;
  // A content box of its own starts as set apart; otherwise it follows the page.
  m_bContentSize = !SameFields(KWE_FieldsFromBox(m_rcMedia), KWE_FieldsFromBox(m_rcContent));
  if (!m_hWnd) return;
  FillEdits();
  UpdateData(FALSE);
  ShowContentSizeState();
}

void CKWE_NewPageDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONTENT_SIZE, m_btnContentSize);
  DDX_Control(pDX, IDC_PAGE_BOTTOM, m_editBottom);
  DDX_Control(pDX, IDC_PAGE_LEFT, m_editLeft);
  DDX_Control(pDX, IDC_PAGE_WIDTH, m_editWidth);
  DDX_Control(pDX, IDC_PAGE_HEIGHT, m_editHeight);
  DDX_Control(pDX, IDC_CONTENT_LEFT, m_editContentLeft);
  DDX_Control(pDX, IDC_CONTENT_BOTTOM, m_editContentBottom);
  DDX_Control(pDX, IDC_CONTENT_WIDTH, m_editContentWidth);
  DDX_Control(pDX, IDC_CONTENT_HEIGHT, m_editContentHeight);
  // Skipped at -1 so that closing the dialog keeps the -1 rather than reading the unused buttons.
  // Otherwise 0 stands for IDC_INSERT_BEFORE.
  if (m_nPosition >= 0) DDX_Radio(pDX, IDC_INSERT_BEFORE, m_nPosition);
}

BOOL CKWE_NewPageDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the edits; FillEdits needs them attached.
  CDialog::OnInitDialog();
  // Without a position to choose, the group and both buttons are disabled.
  if (m_nPosition == -1) {
    for (int id : {IDC_INSERT_GROUP, IDC_INSERT_BEFORE, IDC_INSERT_AFTER}) {
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
    }
  }
  FillEdits();
  ShowContentSizeState();
  CenterWindow();
  return TRUE;
}

void CKWE_NewPageDlg::FillEdits() {
  const KWE_PageSizeFields page = KWE_FieldsFromBox(m_rcMedia);
  // While the content box follows, its edits get the page's numbers instead of the stored content
  // box.
  ShowPageFields(page, m_bContentSize ? KWE_FieldsFromBox(m_rcContent) : page);
}

void CKWE_NewPageDlg::ShowPageFields(const KWE_PageSizeFields& page,
                                     const KWE_PageSizeFields& content) {
  SetFields(m_editLeft, m_editBottom, m_editWidth, m_editHeight, page);
  SetFields(m_editContentLeft, m_editContentBottom, m_editContentWidth, m_editContentHeight,
            content);
}

KWE_PageSizeFields CKWE_NewPageDlg::PageFields() const {
  // The braces fill the structure by position, so the order left, bottom, width, height has to
  // match its members. ContentFields depends on the same order.
  return {m_editLeft.GetValue(), m_editBottom.GetValue(), m_editWidth.GetValue(),
          m_editHeight.GetValue()};
}

KWE_PageSizeFields CKWE_NewPageDlg::ContentFields() const {
  return {m_editContentLeft.GetValue(), m_editContentBottom.GetValue(),
          m_editContentWidth.GetValue(), m_editContentHeight.GetValue()};
}

// Returning the stored box while nothing was changed keeps any fraction of a point that the
// whole-point edits cannot show.
void CKWE_NewPageDlg::GetMediaBox(CQZ_RectF* box) {
  *box = m_bModified ? KWE_BoxFromFields(PageFields()) : m_rcMedia;
}

void CKWE_NewPageDlg::GetContentBox(CQZ_RectF* box) {
  // A following content box is the media box itself, whatever the content edits or m_rcContent
  // hold.
  if (!m_bContentSize) return GetMediaBox(box);
  *box = m_bModified ? KWE_BoxFromFields(ContentFields()) : m_rcContent;
}

void CKWE_NewPageDlg::EnableContentControls() {
  for (int id : kContentControls) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bContentSize);
  }
}

void CKWE_NewPageDlg::ShowContentSizeState() {
  CString caption;
  caption.LoadString(m_bContentSize ? IDS_CONTENT_APART : IDS_CONTENT_FOLLOWS);
  m_btnContentSize.SetWindowText(caption);
  EnableContentControls();
}

// Leaves the numbers in the content edits alone. After a switch back to following they are not
// read, and the next change to a page edit overwrites them.
void CKWE_NewPageDlg::OnContentSize() {
  m_bModified = TRUE;
  m_bContentSize = !m_bContentSize;
  ShowContentSizeState();
}

void CKWE_NewPageDlg::OnPageSizeChanged() {
  m_bModified = TRUE;
  if (m_bContentSize) return;
  KWE_PageSizeFields page = PageFields();
  SetFields(m_editContentLeft, m_editContentBottom, m_editContentWidth, m_editContentHeight, page);
}

// Sees each notification before the base class. The switch's click is used up here; the others set
// their flags and go on to the base class.
BOOL CKWE_NewPageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (id == IDC_CONTENT_SIZE && code == BN_CLICKED) {
    OnContentSize();
    return TRUE;
  }
  if ((id == IDC_INSERT_BEFORE || id == IDC_INSERT_AFTER) && code == BN_CLICKED) {
    m_bModified = TRUE;
  } else if (IsPageSizeEdit(id) && (code == EN_VSCROLL || code == EN_CHANGE)) {
    // A typed size follows into the content size as the arrows' steps do.
    if (m_editLeft.m_hWnd && m_editContentHeight.m_hWnd) OnPageSizeChanged();
  } else if (IsContentEdit(id) && (code == EN_VSCROLL || code == EN_CHANGE)) {
    m_bModified = TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
