/*
 * Asks for new text with its font, size, horizontal scale, line gap and colours, and turns the
 * answer into a style. SetDefaults has to come before the dialog opens, because OnInitDialog fills
 * the fields from the tool manager and the font names. While the dialog is open, the member
 * strings carry the field texts between controls and checks; OnOK takes the final values.
 * GetResult and GetText then work from the members alone, and KWE_ApplyNewTextStyle writes a style
 * into text, colour and general states.
 */
#include "editor/objedit/win/ckwe_addtextdlg.h"

#include <algorithm>
#include <cmath>

#include "classlib/afx_globals.h"
#include "classlib/engine_strings.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/textedit_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/dialogs/kwe_optionvalues.h"
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/colour/cpdf_colorspace.h"

namespace {

// Font list entries of embedded fonts cannot take new text.
bool IsEmbeddedEntry(const CString& name) { return name.Find(L"Embedded Font:") == 0; }

// An alpha as the panel shows it: the nearest 255th.
float Alpha255(int value) { return static_cast<float>(value) / 255.0f; }

std::string Narrow(const CString& text) {
  CQZ_String8 utf8 = Utf8FromCString(text);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.GetLength()));
}

}  // namespace

// The three states are written independently: if the text or general state gives no writable data,
// that part is skipped and the others are still set.
void KWE_ApplyNewTextStyle(const KWE_NewTextStyle& style, CPDF_TextState* text,
                           CPDF_ColorState* color, CPDF_GeneralState* general) {
  CPDF_TextStateData* state = text->GetWritable();
  if (state) {
    // The factor sets the width relative to the height instead of scaling what is there. With a
    // height of 20, a width of 10 and a scale of 50 it is 50 x 2 x 0.01 = 1, as the width is
    // already half the height. A width of 0 cannot be divided by, so the plain percentage is used.
    const float vertical = text->GetFontSizeV(), horizontal = text->GetFontSizeH();
    const float factor = horizontal > 0 ? static_cast<float>(style.scale) * (vertical / horizontal) * 0.01f
                                        : static_cast<float>(style.scale) * 0.01f;
    state->matrix[0] *= factor;
    state->matrix[2] *= factor;
    state->font = style.font;
    // The size in whole points, never below one.
    state->font_size = std::max(1.0f, std::trunc(style.size));
  }
  color->Assign(style.colorState);
  if (CPDF_GeneralStateData* g = general->GetWritable()) {
    g->fill_alpha = style.fillAlpha;
    g->stroke_alpha = style.strokeAlpha;
  }
}

BEGIN_MESSAGE_MAP(CKWE_AddTextDlg, CDialog)
ON_BN_CLICKED(IDC_ADD_TEXT_OPTIONS, OnOtherProperties)
ON_BN_CLICKED(IDC_ADD_TEXT_IMPORT, OnImportFont)
ON_CONTROL_RANGE(EN_CHANGE, IDC_ADD_TEXT_LINE_GAP, IDC_ADD_TEXT_SCALE, OnNumberChanged)
END_MESSAGE_MAP()

CKWE_AddTextDlg::CKWE_AddTextDlg(CWnd* parent) : CDialog(IDD_ADD_TEXT, parent) {}

// The document and the manager are only pointed to and have to outlive the dialog's use of them.
// Without a manager the colours and alphas keep their earlier values.
void CKWE_AddTextDlg::SetDefaults(CKWE_PDFDocument* document, CKWE_ToolMgr* mgr, int pageIndex) {
  m_pDocument = document;
  m_pToolMgr = mgr;
  m_nPage = pageIndex;
  m_fontNames.RemoveAll();
  if (document) {
    for (int i = 0; i < document->GetFontCount(); ++i)
      m_fontNames.Add(CStringFromUtf8(document->GetFontName(i)));
  }
  if (!mgr) return;
  m_colorState.Assign(mgr->m_colorState);
  m_fFillAlpha = Alpha255(mgr->m_generalState.GetAlpha255(false));
  m_fStrokeAlpha = Alpha255(mgr->m_generalState.GetAlpha255(true));
}

// Fractions are cut off: a height of 11.9 shows as 11. A width of 6 over a height of 12 shows a
// scale of 50. Without a text state the size reads 0 and the scale 100; without a manager the text
// is empty.
CString CKWE_AddTextDlg::DefaultFieldText(UINT id) const {
  CString text;
  if (!m_pToolMgr) return text;
  const CPDF_TextState& state = m_pToolMgr->m_textState;
  const float vertical = state ? state.GetFontSizeV() : 0;
  const float horizontal = state ? state.GetFontSizeH() : 0;
  int value = m_pToolMgr->m_nLineGap;
  if (id == IDC_ADD_TEXT_SIZE) value = static_cast<int>(vertical);
  if (id == IDC_ADD_TEXT_SCALE) value = vertical > 0 ? static_cast<int>(horizontal / vertical * 100) : 100;
  text.Format(L"%d", value);
  return text;
}

// The index counts all font names, embedded ones included, while the combo box leaves those out.
// For the names A, an embedded one and B, index 2 becomes selection 1, which is B. This holds only
// while the combo box keeps the order of insertion.
void CKWE_AddTextDlg::FillFontList(int selectIndex) {
  m_comboFont.ResetContent();
  int selection = 0;
  for (int i = 0; i < static_cast<int>(m_fontNames.GetSize()); ++i) {
    if (IsEmbeddedEntry(m_fontNames[i])) continue;
    m_comboFont.AddString(m_fontNames[i]);
    if (i < selectIndex) ++selection;
  }
  m_comboFont.SetCurSel(selection);
}

// The font is not read here; OnOK takes it from the combo box.
void CKWE_AddTextDlg::ReadControls() {
  GetDlgItemText(IDC_ADD_TEXT_TEXT, m_strText);
  GetDlgItemText(IDC_ADD_TEXT_SIZE, m_strFontSize);
  GetDlgItemText(IDC_ADD_TEXT_SCALE, m_strHorzScale);
  GetDlgItemText(IDC_ADD_TEXT_LINE_GAP, m_strLineGap);
}

// Setting an edit's text sends EN_CHANGE at once. The flag keeps OnNumberChanged from checking
// these writes, which could otherwise bring up its message and call back into this method.
void CKWE_AddTextDlg::WriteControls() {
  m_bRestoring = true;
  SetDlgItemText(IDC_ADD_TEXT_TEXT, m_strText);
  SetDlgItemText(IDC_ADD_TEXT_SIZE, m_strFontSize);
  SetDlgItemText(IDC_ADD_TEXT_SCALE, m_strHorzScale);
  SetDlgItemText(IDC_ADD_TEXT_LINE_GAP, m_strLineGap);
  m_bRestoring = false;
}

BOOL CKWE_AddTextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboFont.SubclassDlgItem(IDC_ADD_TEXT_FONT, this);
  m_strFontSize = DefaultFieldText(IDC_ADD_TEXT_SIZE);
  m_strHorzScale = DefaultFieldText(IDC_ADD_TEXT_SCALE);
  m_strLineGap = DefaultFieldText(IDC_ADD_TEXT_LINE_GAP);
  // Has to run before the font is read on the next line, which otherwise could miss the default.
  if (m_pToolMgr) m_pToolMgr->ResolveDefaultTextFont();
  CPDF_Font* font = m_pToolMgr && m_pToolMgr->m_textState ? m_pToolMgr->m_textState->font : nullptr;
  const int index = m_pDocument && font ? m_pDocument->FindFontIndex(font) : 0;
  FillFontList(index < 0 ? 0 : index);
  WriteControls();
  CWnd* box = GetDlgItem(IDC_ADD_TEXT_COLOR_BOX);
  if (!box) return FALSE;
  // The family the panel shows colours in, 2 (RGB) without a manager. With m_nOriginalCS set, the
  // family of the fill colour's own space replaces it.
  int family = m_pToolMgr ? m_pToolMgr->m_nDefColorCS : 2;
  if (m_pToolMgr && m_pToolMgr->m_nOriginalCS && m_colorState && m_colorState->fill.space)
    family = m_colorState->fill.space->GetFamily();
  // The window is created before SetColor, which loads a pane only into an existing panel. The
  // last two arguments make the panel unbound and without the colour's own space, so edits stay in
  // it until OnOK reads them.
  if (!m_panelColor.m_hWnd && m_panelColor.Create(m_panelColor.m_nTemplateId, box)) {
    m_panelColor.SetColor(m_colorState, TRUE, m_fFillAlpha, m_fStrokeAlpha, family, FALSE, FALSE);
    m_panelColor.ShowPaneForColorSpace();
    CRect client, size;
    box->GetClientRect(&client);
    m_panelColor.GetWindowRect(&size);
    const int x = client.left + client.Width() / 2 - size.Width() / 2 + 5;
    const int y = client.top + client.Height() / 2 - size.Height() / 2 + 5;
    m_panelColor.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_panelColor.ShowWindow(SW_SHOW);
  }
  Invalidate();
  GetDlgItem(IDC_ADD_TEXT_TEXT)->SetFocus();
  // FALSE tells Windows to keep the focus set just above instead of moving it to the first
  // control.
  return FALSE;
}

void CKWE_AddTextDlg::OnOK() {
  ReadControls();
  // A single line break counts as no text, whichever form it takes. Spaces or several breaks are
  // accepted.
  if (m_strText.IsEmpty() || m_strText.Compare(L"\r") == 0 || m_strText.Compare(L"\n") == 0 ||
      m_strText.Compare(L"\r\n") == 0) {
    AfxMessageBox(IDS_KWE_TEXT_EMPTY, MB_OK);
    return;
  }
  KWE_NewTextNumbers numbers;
  KWE_OptionField refused = KWE_OptionField::kFontSize;
  if (!ReadNumbers(&numbers, &refused)) {
    // A size or scale of 0 would give text without extent: asked again.
    const bool size = refused == KWE_OptionField::kFontSize;
    CString title, message;
    title.LoadString(size ? IDS_FONT_SIZE_ERROR : IDS_HORIZONTAL_SCALE_ERROR);
    message.LoadString(IDS_ENTER_REAL_NUMBER);
    ::MessageBoxW(m_hWnd, message, title, MB_OK);
    if (CWnd* field = GetDlgItem(size ? IDC_ADD_TEXT_SIZE : IDC_ADD_TEXT_SCALE)) field->SetFocus();
    return;
  }
  // With nothing selected, m_strFontName keeps its earlier value.
  const int selection = m_comboFont.GetCurSel();
  if (selection >= 0) m_comboFont.GetLBText(selection, m_strFontName);
  // Read before EndDialog hides the window, because the panel hands out colours only while its
  // pane is visible.
  if (m_panelColor.m_hWnd) m_panelColor.GetColor(&m_colorState, &m_fFillAlpha, &m_fStrokeAlpha);
  EndDialog(IDOK);
}

// Used by both OnOK and GetResult, so the numbers accepted at OK are parsed in the same way when
// the style is built. The cast relies on WCHAR being 16 bits wide, as it is on Windows.
bool CKWE_AddTextDlg::ReadNumbers(KWE_NewTextNumbers* numbers, KWE_OptionField* refused) const {
  auto text16 = [](const CString& s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s.GetString()), s.GetLength());
  };
  const int32_t gap = m_pToolMgr ? m_pToolMgr->m_nLineGap : 0;
  return KWE_ReadNewTextNumbers(text16(m_strFontSize), text16(m_strHorzScale),
                                text16(m_strLineGap), gap, numbers, refused);
}

// Returns false with the style untouched if a number is refused. Only the font's name is filled
// in: the caller has to set style->font before KWE_ApplyNewTextStyle, which reads that and not the
// name.
bool CKWE_AddTextDlg::GetResult(KWE_NewTextStyle* style) const {
  KWE_NewTextNumbers numbers;
  KWE_OptionField refused = KWE_OptionField::kFontSize;
  if (!ReadNumbers(&numbers, &refused)) return false;
  style->fontName = Narrow(m_strFontName);
  style->size = numbers.size;
  style->scale = numbers.scale;
  style->lineGap = numbers.line_gap;
  style->fillAlpha = m_fFillAlpha;
  style->strokeAlpha = m_fStrokeAlpha;
  style->colorState.Assign(m_colorState);
  return true;
}

CQZ_String16 CKWE_AddTextDlg::GetText() const {
  return CQZ_String16(reinterpret_cast<const char16_t*>(m_strText.GetString()), m_strText.GetLength());
}

void CKWE_AddTextDlg::OnOtherProperties() {
  // The Options dialog in text-object mode: changes go into the
  // controller's defaults; the fields here stay as they are.
  if (!m_pToolMgr) return;
  CKWE_OptionsDlg dialog(this);
  dialog.SetToolMgr(m_pToolMgr, TRUE);
  dialog.DoModal();
}

void CKWE_AddTextDlg::OnImportFont() {
  if (!m_pDocument) return;
  CPDF_Font* font = m_pDocument->ImportWindowsFont(m_nPage, 0);
  if (!font) return;
  // The typed fields are saved here and put back by WriteControls at the end, so an import does
  // not lose them.
  ReadControls();
  const int index = m_pDocument->FindFontIndex(font);
  m_fontNames.RemoveAll();
  for (int i = 0; i < m_pDocument->GetFontCount(); ++i)
    m_fontNames.Add(CStringFromUtf8(m_pDocument->GetFontName(i)));
  int shown = 0;
  for (int i = 0; i < static_cast<int>(m_fontNames.GetSize()); ++i)
    shown += !IsEmbeddedEntry(m_fontNames[i]);
  // A changed number of listed fonts means the combo box is out of date: it is refilled and the
  // imported font selected. With an equal number the list is kept and its first entry selected.
  if (m_comboFont.GetCount() != shown) {
    FillFontList(index < 0 ? 0 : index);
  } else {
    m_comboFont.SetCurSel(0);
  }
  WriteControls();
}

void CKWE_AddTextDlg::OnNumberChanged(UINT id) {
  if (m_bRestoring) return;
  // The message map covers a whole span of ids, 1006 to 1097, and the text field (1013) lies
  // inside it. Its changes arrive here too and must not be checked as numbers.
  if (id != IDC_ADD_TEXT_SIZE && id != IDC_ADD_TEXT_SCALE && id != IDC_ADD_TEXT_LINE_GAP) return;
  CString text;
  GetDlgItemText(id, text);
  if (KWE_IsValidNumberText(Narrow(text).c_str(), true, false)) return;
  const UINT caption = id == IDC_ADD_TEXT_SIZE    ? IDS_FONT_SIZE_ERROR
                       : id == IDC_ADD_TEXT_SCALE ? IDS_HORIZONTAL_SCALE_ERROR
                                                  : IDS_LINE_GAP_ERROR;
  CString title, message;
  title.LoadString(caption);
  message.LoadString(IDS_ENTER_REAL_NUMBER);
  ::MessageBoxW(m_hWnd, message, title, MB_OK);
  // The other fields are read first because WriteControls rewrites all four; without this they
  // would fall back to older strings.
  ReadControls();
  // Back to the controller's value, not to the last valid entry.
  if (id == IDC_ADD_TEXT_SIZE) m_strFontSize = DefaultFieldText(id);
  if (id == IDC_ADD_TEXT_SCALE) m_strHorzScale = DefaultFieldText(id);
  if (id == IDC_ADD_TEXT_LINE_GAP) m_strLineGap = DefaultFieldText(id);
  WriteControls();
}
