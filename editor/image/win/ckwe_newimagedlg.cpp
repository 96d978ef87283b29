/*
 * Turns the control notifications of the New Image dialog into changes of m_form and a few plain
 * result fields that the caller can read once the dialog has closed. OnCommand sorts the
 * notifications and hands them to the handlers for typed sizes, unit choices, the compress box and
 * OK. While the code itself writes size texts, one of two changing flags is raised, so SizeEdited
 * does not take those writes for typing. OK leaves m_nAccepted at 1, cancelling leaves it at 0.
 */
#include "editor/image/win/ckwe_newimagedlg.h"

#include "editor/image/options_resource.h"
#include "editor/image/win/ckwe_optionpanels.h"
#include "editor/shell/dialogs/dialogs_resource.h"

namespace {

// Longest size text read back.
constexpr int kMaxText = 64;

}  // namespace

CKWE_NewImageDlg::CKWE_NewImageDlg(CWnd* parent) : CDialog(IDD_NEW_IMAGE, parent) {}

BOOL CKWE_NewImageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nHeightUnitChanging = m_nWidthUnitChanging = 1;  // the texts below are not typed
  m_form = KWE_NewImageForm();
  const std::string side = std::to_string(KWE_NEW_IMAGE_SIDE);
  SetEditText(IDC_NEW_IMAGE_WIDTH, side);
  SetEditText(IDC_NEW_IMAGE_HEIGHT, side);
  m_nCompress = 0;
  KWE_FillChoiceList(m_hWnd, IDC_NEW_IMAGE_WIDTH_UNIT, KWE_UNIT_CHOICES);
  KWE_FillChoiceList(m_hWnd, IDC_NEW_IMAGE_HEIGHT_UNIT, KWE_UNIT_CHOICES);
  KWE_FillChoiceList(m_hWnd, IDC_NEW_IMAGE_COLOR_MODE, KWE_COLOR_MODE_CHOICES);
  m_resolution.SubclassDlgItem(IDC_NEW_IMAGE_RESOLUTION, this);
  m_resolution.SetRange(0, 1000, KWE_NEW_IMAGE_RESOLUTION, 0);
  // The form gets the starting value directly, because OnCommand copies the edit's value only when
  // a report arrives.
  m_form.resolution = KWE_NEW_IMAGE_RESOLUTION;
  m_nAccepted = 0;
  m_nGrayBackground = 0;
  m_nHeightUnitChanging = m_nWidthUnitChanging = 0;
  return TRUE;
}

std::string CKWE_NewImageDlg::EditText(int id) const {
  WCHAR text[kMaxText] = {};
  ::GetDlgItemTextW(m_hWnd, id, text, kMaxText);
  std::string narrow;
  // Only the first line counts and a character outside ASCII becomes '?': "12\r\n5" gives "12".
  for (const WCHAR* p = text; *p && *p != L'\r' && *p != L'\n'; ++p)
    narrow += *p < 0x80 ? char(*p) : '?';
  return narrow;
}

void CKWE_NewImageDlg::SetEditText(int id, const std::string& text) {
  ::SetDlgItemTextW(m_hWnd, id, KWE_AsciiText(text.c_str()));
}

void CKWE_NewImageDlg::SizeEdited(bool width) {
  if (m_nWidthUnitChanging || m_nHeightUnitChanging) return;
  m_form.SizeTyped(width, EditText(width ? IDC_NEW_IMAGE_WIDTH : IDC_NEW_IMAGE_HEIGHT));
}

void CKWE_NewImageDlg::UnitChosen(bool width) {
  int& changing = width ? m_nWidthUnitChanging : m_nHeightUnitChanging;
  const int list = width ? IDC_NEW_IMAGE_WIDTH_UNIT : IDC_NEW_IMAGE_HEIGHT_UNIT;
  const int other = width ? IDC_NEW_IMAGE_HEIGHT_UNIT : IDC_NEW_IMAGE_WIDTH_UNIT;
  // SizeEdited tests both flags, so raising this one covers both edits. It must stay up until the
  // last SetEditText below has returned.
  changing = 1;
  const int position = int(SendDlgItemMessage(list, CB_GETCURSEL, 0, 0));
  const int before = m_form.unit;
  std::string widthText, heightText;
  const std::string text = EditText(width ? IDC_NEW_IMAGE_WIDTH : IDC_NEW_IMAGE_HEIGHT);
  if (m_form.UnitChosen(width, position, text, &widthText, &heightText)) {
    if (!widthText.empty()) SetEditText(IDC_NEW_IMAGE_WIDTH, widthText);
    if (!heightText.empty()) SetEditText(IDC_NEW_IMAGE_HEIGHT, heightText);
    // The other list follows only when the form's unit really changed. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so this does not start a second unit choice.
    if (m_form.unit != before) SendDlgItemMessage(other, CB_SETCURSEL, WPARAM(position), 0);
  }
  changing = 0;
}

void CKWE_NewImageDlg::CompressClicked() {
  const bool checked = IsDlgButtonChecked(IDC_NEW_IMAGE_COMPRESS) == BST_CHECKED;
  if (checked) {
    CString warning, caption;
    warning.LoadString(IDS_COMPRESS_WARNING);
    caption.LoadString(IDS_COMPRESS_WARNING_CAPTION);
    // The box may already show the tick, so Cancel puts back the last agreed state: with
    // m_nCompress at 0 it is cleared again. Removing the tick asks nothing.
    if (::MessageBoxW(m_hWnd, warning, caption, MB_OKCANCEL) == IDCANCEL) {
      CheckDlgButton(IDC_NEW_IMAGE_COMPRESS, m_nCompress ? BST_CHECKED : BST_UNCHECKED);
      return;
    }
  }
  m_nCompress = checked ? 1 : 0;
}

void CKWE_NewImageDlg::Accept() {
  m_nAccepted = 1;
  m_form.Accept(EditText(IDC_NEW_IMAGE_WIDTH), EditText(IDC_NEW_IMAGE_HEIGHT));
  EndDialog(IDOK);
}

BOOL CKWE_NewImageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == EN_CHANGE && (id == IDC_NEW_IMAGE_WIDTH || id == IDC_NEW_IMAGE_HEIGHT)) {
    SizeEdited(id == IDC_NEW_IMAGE_WIDTH);
  } else if (code == EN_VSCROLL && id == IDC_NEW_IMAGE_RESOLUTION) {
    // A report that comes before OnInitDialog has subclassed the edit is ignored.
    if (m_resolution.m_hWnd) m_form.resolution = m_resolution.GetValue();
  } else if (code == CBN_SELCHANGE &&
             (id == IDC_NEW_IMAGE_WIDTH_UNIT || id == IDC_NEW_IMAGE_HEIGHT_UNIT)) {
    UnitChosen(id == IDC_NEW_IMAGE_WIDTH_UNIT);
  } else if (code == CBN_SELCHANGE && id == IDC_NEW_IMAGE_COLOR_MODE) {
    // The list's one entry, "RGB Color", asks for the grey background.
    m_nGrayBackground = SendDlgItemMessage(id, CB_GETCURSEL, 0, 0) == 0 ? 1 : 0;
  } else if (code == BN_CLICKED && id == IDC_NEW_IMAGE_COMPRESS) {
    CompressClicked();
  } else if (code == BN_CLICKED && (id == IDC_NEW_IMAGE_OK || id == IDOK)) {
    Accept();
  } else if (code == BN_CLICKED && id == IDC_NEW_IMAGE_CANCEL) {
    OnCancel();
  } else {
    return CDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}

void CKWE_NewImageDlg::OnCancel() {
  m_nAccepted = 0;
  CDialog::OnCancel();
}
