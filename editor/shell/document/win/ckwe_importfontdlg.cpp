/*
 * Lets the user pick an installed TrueType family and one of its scripts, and keeps the choice as
 * a LOGFONTA in m_logFont. A first enumeration fills the family list and m_families. Each family
 * selection fills the script box and runs a second enumeration, whose callback copies the matching
 * system entry to m_logFont. The sample is drawn from m_logFont, and the caller reads it after OK.
 * The callbacks are static and get the dialog through the LPARAM.
 */
#include "editor/shell/document/win/ckwe_importfontdlg.h"

#include <cstring>

#include "classlib/cdc.h"
#include "editor/shell/document/document_resource.h"

namespace {

// Face names of LOGFONTA are in the ANSI code page.
CString FromAnsi(const CQZ_String8& text) {
  // The call without a buffer only measures. The source length is given explicitly, so the result
  // counts no terminator and ReleaseBuffer gets the exact length.
  int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), nullptr, 0);
  CString result;
  if (length <= 0) return result;
  WCHAR* buffer = result.GetBuffer(length);
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.GetLength(), buffer, length);
  result.ReleaseBuffer(length);
  return result;
}

CQZ_String8 ToAnsi(const CString& text) {
  int length =
      ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
  if (length <= 0) return CQZ_String8();
  CQZ_String8 result;
  char* buffer = result.GetBuffer(length);
  ::WideCharToMultiByte(CP_ACP, 0, text, text.GetLength(), buffer, length, nullptr, nullptr);
  result.ReleaseBuffer(length);
  return result;
}

void SetFaceName(LOGFONTA* font, const CQZ_String8& face) {
  // Zero filling and copying at most LF_FACESIZE - 1 = 31 bytes keep the name terminated; strncpy
  // alone adds no terminator to a longer name.
  std::memset(font->lfFaceName, 0, sizeof(font->lfFaceName));
  std::strncpy(font->lfFaceName, face.c_str(), LF_FACESIZE - 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_ImportFontDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_KWE_IMPORTFONT_FAMILIES, OnSelChangeFamily)
  ON_CBN_SELCHANGE(IDC_KWE_IMPORTFONT_SCRIPTS, OnSelChangeScript)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CKWE_ImportFontDlg::CKWE_ImportFontDlg(CWnd* pParent) : CDialog(IDD_KWE_IMPORTFONT, pParent) {
  // Until the system reports a font: a normal-weight face of the default
  // character set.
  std::memset(&m_logFont, 0, sizeof(m_logFont));
  m_logFont.lfWeight = FW_NORMAL;
  m_logFont.lfCharSet = DEFAULT_CHARSET;
}

const KWE_FontFamily* CKWE_ImportFontDlg::FindFamily(const CString& name) const {
  // The families are stored under the ANSI names the enumeration gave, so the wide name from the
  // list box is converted back before the lookup.
  return m_families.Find(ToAnsi(name));
}

CString CKWE_ImportFontDlg::GetScriptName(int charset) {
  CString name;
  name.LoadString(KWE_GetScriptNameId(charset));
  return name;
}

void CKWE_ImportFontDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KWE_IMPORTFONT_SCRIPTS, m_comboScript);
  DDX_Control(pDX, IDC_KWE_IMPORTFONT_FAMILIES, m_listFamily);
  DDX_Text(pDX, IDC_KWE_IMPORTFONT_FAMILY, m_strFamily);
}

int CALLBACK CKWE_ImportFontDlg::CollectFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type,
                                             LPARAM param) {
  auto* dialog = reinterpret_cast<CKWE_ImportFontDlg*>(param);
  bool trueType = (type & TRUETYPE_FONTTYPE) != 0;
  CQZ_String8 face(lf->lfFaceName);
  // A font that is not wanted still returns 1, because 0 would end the enumeration. A leading '@'
  // marks a vertical variant.
  if (!trueType || face.IsEmpty() || face.c_str()[0] == '@') return 1;
  // The first accepted font becomes the initial choice. This has to come before AddFont, since the
  // count is zero only until then.
  if (dialog->m_families.GetCount() == 0) dialog->m_logFont = *lf;
  // The system reports a family again for each character set it has, so the list box gets a name
  // only when AddFont returns 1.
  if (dialog->m_families.AddFont(face, lf->lfCharSet, trueType) == 1)
    dialog->m_listFamily.AddString(FromAnsi(face));
  return 1;
}

int CALLBACK CKWE_ImportFontDlg::MatchFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD,
                                           LPARAM param) {
  auto* dialog = reinterpret_cast<CKWE_ImportFontDlg*>(param);
  // Both the exact face name and the character set must agree; other entries are passed over, and
  // the first match ends the enumeration with 0.
  if (std::strcmp(lf->lfFaceName, dialog->m_logFont.lfFaceName) != 0 ||
      lf->lfCharSet != dialog->m_logFont.lfCharSet) {
    return 1;
  }
  dialog->m_logFont = *lf;
  dialog->m_bMatched = true;
  return 0;
}

void CKWE_ImportFontDlg::CollectFamilies() {
  CClientDC dc(this);
  LOGFONTA query = {};
  // DEFAULT_CHARSET with an empty face name enumerates the fonts of all families in all character
  // sets.
  query.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesExA(dc.GetSafeHdc(), &query, reinterpret_cast<FONTENUMPROCA>(&CollectFont),
                        reinterpret_cast<LPARAM>(this), 0);
}

void CKWE_ImportFontDlg::SelectFamily() {
  const KWE_FontFamily* family = FindFamily(m_strFamily);
  if (!family) return;
  // Kept because the face and character set are changed below before it is known whether the
  // system reports such a font.
  LOGFONTA saved = m_logFont;
  SetFaceName(&m_logFont, family->name);
  m_comboScript.ResetContent();
  // Scripts are added in the order of the charsets array, and OnSelChangeScript uses the box index
  // as the array index. The box must therefore not sort its entries.
  for (int i = 0; i < family->charsets.GetSize(); ++i)
    m_comboScript.AddString(GetScriptName(family->charsets[i]));
  m_comboScript.SetCurSel(0);
  // Belongs to the script selected in the line above; MatchFont compares against this value and
  // the face name set earlier.
  m_logFont.lfCharSet = family->charsets[0];

  m_bMatched = false;
  CClientDC dc(this);
  LOGFONTA query = {};
  query.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(&query, family->name);
  ::EnumFontFamiliesExA(dc.GetSafeHdc(), &query, reinterpret_cast<FONTENUMPROCA>(&MatchFont),
                        reinterpret_cast<LPARAM>(this), 0);
  // Without a match the whole previous LOGFONTA comes back, not a mix of the new name and the old
  // metrics.
  if (!m_bMatched) m_logFont = saved;
  DrawSample(&dc);
  UpdateData(FALSE);
}

BOOL CKWE_ImportFontDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Comes after the base call, which attaches m_listFamily to its control; CollectFont adds names
  // to that list box.
  CollectFamilies();
  if (m_listFamily.GetCount() > 0) {
    m_listFamily.SetCurSel(0);
    m_listFamily.GetText(0, m_strFamily);
    SelectFamily();
  } else {
    // Without an installed TrueType family there is nothing to import.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  }
  return TRUE;
}

void CKWE_ImportFontDlg::OnSelChangeFamily() {
  UpdateData(TRUE);
  int selected = m_listFamily.GetCurSel();
  // The list selection replaces whatever UpdateData read from the family field, and the
  // UpdateData(FALSE) below shows it there.
  if (selected >= 0) m_listFamily.GetText(selected, m_strFamily);
  m_comboScript.ResetContent();
  UpdateData(FALSE);
  SelectFamily();
}

void CKWE_ImportFontDlg::OnSelChangeScript() {
  const KWE_FontFamily* family = m_families.Find(CQZ_String8(m_logFont.lfFaceName));
  int selected = m_comboScript.GetCurSel();
  // GetCurSel gives -1 when no script is selected; the character set then stays as it was.
  if (family && selected >= 0 && selected < family->charsets.GetSize())
    m_logFont.lfCharSet = family->charsets[selected];
}

void CKWE_ImportFontDlg::OnPaint() {
  CPaintDC dc(this);
  DrawSample(&dc);
}

void CKWE_ImportFontDlg::DrawSample(CDC* pDC) {
  HDC hdc = pDC->GetSafeHdc();
  HFONT font = ::CreateFontIndirectA(&m_logFont);
  if (!font) return;
  HBRUSH brush = ::CreateSolidBrush(::GetBkColor(hdc));
  // The sample control's rectangle comes in screen coordinates and is mapped to the dialog's
  // client area, because the drawing goes to the dialog's own device context.
  RECT area;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_KWE_IMPORTFONT_SAMPLE), &area);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
  ::OffsetRect(&area, -1, -1);
  int mode = ::SetBkMode(hdc, TRANSPARENT);
  ::FillRect(hdc, &area, brush);
  HGDIOBJ old = ::SelectObject(hdc, font);
  // Keeps a long sample or a large face inside the sample area. Selecting a clip region copies it,
  // so this handle stays ours to delete.
  HRGN clip = ::CreateRectRgnIndirect(&area);
  ::SelectClipRgn(hdc, clip);
  CString sample;
  sample.LoadString(IDS_KWE_FONT_SAMPLE);
  SIZE extent = {};
  ::GetTextExtentPoint32W(hdc, sample, sample.GetLength(), &extent);
  // Centres the line vertically: in an area 40 pixels high, text 16 high starts (40 - 16) / 2 = 12
  // below the top.
  int y = area.top + (area.bottom - area.top - extent.cy) / 2;
  ::TextOutW(hdc, area.left + 10, y, sample, sample.GetLength());
  ::SelectClipRgn(hdc, nullptr);
  ::SelectObject(hdc, old);
  ::SetBkMode(hdc, mode);
  ::DeleteObject(clip);
  ::DeleteObject(brush);
  ::DeleteObject(font);
}

void CKWE_ImportFontDlg::OnOK() {
  int selected = m_listFamily.GetCurSel();
  if (selected >= 0) m_listFamily.GetText(selected, m_strFamily);
  CDialog::OnOK();
}
