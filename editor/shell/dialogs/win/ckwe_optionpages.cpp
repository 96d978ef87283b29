/*
 * Fills the General, Text, Graphic and Page pages of the Options dialog and reads them back.
 * SetValues may come before or after a page's window exists: it stores the values in members, and
 * DoDataExchange carries them to the controls and back. m_bModified records that the user changed
 * something, so filling a page must not leave it set. Since filling an edit also sends EN_CHANGE,
 * the Text and Graphic pages hold m_bFilling during it, while the General and Page pages clear
 * m_bModified afterwards.
 */
#include "editor/shell/dialogs/win/ckwe_optionpages.h"

#include <cstdio>

#include "classlib/afx_globals.h"
#include "classlib/cdataexchange.h"
#include "classlib/engine_strings.h"
#include "editor/shell/app/kwe_resource.h"
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

namespace {

// What a numeric edit sends its parent: EN_CHANGE's code.
constexpr UINT kEditNotification = EN_CHANGE;
// Display names of embedded fonts, which new text cannot use.
constexpr char kEmbeddedPrefix[] = "Embedded Font:";

CString Formatted(const WCHAR* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

// The cast relies on WCHAR being a 16-bit unit, as it is on Windows.
std::u16string Text16(const CString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.GetString()),
                        static_cast<size_t>(text.GetLength()));
}

// The length is tested first, so the comparison never reads past a short name. The prefix has 14
// characters, as sizeof also counts the closing zero.
bool IsEmbeddedName(const CString& name) {
  CQZ_String8 utf8 = Utf8FromCString(name);
  return utf8.GetLength() >= static_cast<int>(sizeof(kEmbeddedPrefix) - 1) &&
         std::string(utf8.c_str(), sizeof(kEmbeddedPrefix) - 1) == kEmbeddedPrefix;
}

}  // namespace

// General page.

CKWE_GeneralOptionsPage::CKWE_GeneralOptionsPage() : CDialog(IDD_GENERAL_OPTIONS) {}

// The values pass through a temporary KWE_Settings so that KWE_GeneralFromSettings does the
// conversion, such as bytes to kilobytes, in one place.
void CKWE_GeneralOptionsPage::SetValues(uint32_t undoBytes, int selectionMode, int clipAction,
                                        int defColorCS, int originalCS, int fontDefault,
                                        int showPageDialog, int noPropertySheet, int noBookmarks,
                                        int showComments) {
  KWE_Settings settings;
  settings.m_nUndoLimit = static_cast<int32_t>(undoBytes);
  settings.m_nSelectionMode = selectionMode;
  settings.m_nClipAction = clipAction;
  settings.m_nDefColorCS = defColorCS;
  settings.m_nOriginalCS = originalCS;
  settings.m_bFontDefault = fontDefault;
  settings.m_bShowPageDialog = showPageDialog;
  // The page asks "no property sheet" and "no bookmarks" while the settings say "show", so both
  // are inverted: 1 here becomes false there.
  settings.m_bShowPropertySheet = !noPropertySheet;
  settings.m_bShowBookmark = !noBookmarks;
  settings.m_bShowComments = showComments;
  KWE_GeneralOptions o = KWE_GeneralFromSettings(settings);
  m_nUndoKilobytes = o.undo_kilobytes;
  m_bOriginalCS = o.original_cs;
  m_nSelectionMode = o.selection_mode;
  m_nClipAction = o.clip_action;
  m_nColorSpace = o.color_space;
  m_bFontDefault = o.font_default;
  m_bShowPageDialog = o.show_page_dialog;
  m_bShowComments = o.show_comments;
  m_bNoPropertySheet = o.no_property_sheet;
  m_bNoBookmarks = o.no_bookmarks;
  if (!m_hWnd) return;
  m_editUndoMemory.SetRange(0, static_cast<int32_t>(KWE_UNDO_KILOBYTES_MAX),
                            static_cast<int32_t>(m_nUndoKilobytes), kEditNotification);
  UpdateData(FALSE);
  // Cleared last, because filling the edit above can itself reach OnCommand and set it.
  m_bModified = FALSE;
}

void CKWE_GeneralOptionsPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GENERAL_UNDO, m_editUndoMemory);
  DDX_Check(pDX, IDC_GENERAL_ORIGINAL_CS, m_bOriginalCS);
  // Each DDX_Radio names the first button of its group and exchanges the zero-based index of the
  // chosen one, so the order of the buttons in the template is part of the stored value.
  DDX_Radio(pDX, IDC_GENERAL_SELECT_ALL, m_nSelectionMode);
  DDX_Radio(pDX, IDC_GENERAL_CLIP_MOVE, m_nClipAction);
  DDX_Radio(pDX, IDC_GENERAL_RGB, m_nColorSpace);
  DDX_Check(pDX, IDC_GENERAL_FONT_DEFAULT, m_bFontDefault);
  DDX_Check(pDX, IDC_GENERAL_PAGE_DIALOG, m_bShowPageDialog);
  DDX_Check(pDX, IDC_GENERAL_SAVE_DEFAULT, m_bSaveAsDefault);
  DDX_Check(pDX, IDC_GENERAL_NO_PROPERTIES, m_bNoPropertySheet);
  DDX_Check(pDX, IDC_GENERAL_COMMENTS, m_bShowComments);
  DDX_Check(pDX, IDC_GENERAL_NO_BOOKMARKS, m_bNoBookmarks);
  // The kilobytes are read from the edit control itself, and only once DDX_Control has attached
  // it.
  if (pDX->m_bSaveAndValidate && m_editUndoMemory.m_hWnd)
    m_nUndoKilobytes = static_cast<uint32_t>(m_editUndoMemory.GetValue());
}

KWE_GeneralOptions CKWE_GeneralOptionsPage::GetOptions() {
  // With a window, the controls are read first; without one, the values of the last SetValues are
  // returned.
  if (m_hWnd) UpdateData(TRUE);
  KWE_GeneralOptions o;
  o.undo_kilobytes = m_nUndoKilobytes;
  o.selection_mode = m_nSelectionMode;
  o.clip_action = m_nClipAction;
  o.color_space = m_nColorSpace;
  o.original_cs = m_bOriginalCS != 0;
  o.font_default = m_bFontDefault != 0;
  o.show_page_dialog = m_bShowPageDialog != 0;
  o.no_property_sheet = m_bNoPropertySheet != 0;
  o.show_comments = m_bShowComments != 0;
  o.no_bookmarks = m_bNoBookmarks != 0;
  return o;
}

// Writes what the controls hold at this moment. The "save as default" box is not looked at here;
// that decision is the caller's.
bool CKWE_GeneralOptionsPage::WriteRegistry(IKWE_SettingsSink* sink) {
  return KWE_WriteGeneral(GetOptions(), sink);
}

BOOL CKWE_GeneralOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  if (id == IDC_GENERAL_UNDO && (code == EN_CHANGE || code == EN_VSCROLL)) {
    m_bModified = TRUE;
  } else if (id != IDC_GENERAL_UNDO && id != IDC_GENERAL_SAVE_DEFAULT && code == BN_CLICKED &&
             lParam != 0) {
    m_bModified = TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Number check shared by the Text and Graphic pages.

void CKWE_NumberCheckedPage::ShowMembers() {
  // UpdateData fills the edits one by one, and each sends EN_CHANGE at once. Without the flag,
  // CheckField would read the edits back halfway and overwrite members not yet shown with old
  // text.
  m_bFilling = TRUE;
  UpdateData(FALSE);
  m_bFilling = FALSE;
}

// Runs on each change of a numeric edit. UpdateData brings the new text into the member that
// field.text points to; refused text brings a message and the restore text. That text comes from
// the last SetValues, not from the last accepted entry: with 12 set and 14 typed since, a refused
// entry returns to "12.00".
void CKWE_NumberCheckedPage::CheckField(const Field& field) {
  if (m_bFilling) return;
  UpdateData(TRUE);
  // Set before the check, so a refused entry marks the page as modified too.
  m_bModified = TRUE;
  if (KWE_IsValidNumberText(Text16(*field.text), field.decimals, false)) return;
  CString caption, text;
  caption.LoadString(field.captionId);
  text.LoadString(IDS_ENTER_REAL_NUMBER);
  ::MessageBoxW(m_hWnd, text, caption, MB_OK);
  *field.text = field.restore;
  ShowMembers();
}

// Text page.

CKWE_TextOptionsPage::CKWE_TextOptionsPage() : CKWE_NumberCheckedPage(IDD_TEXT_OPTIONS) {}

void CKWE_TextOptionsPage::SetValues(int fontIndex, float fontSize, float horzScale,
                                     int renderMode, int lineGap, float wordSpacing,
                                     float charSpacing, CKWE_PDFDocument* document,
                                     int importPage) {
  m_strCharSpacing = Formatted(L"%.5f", charSpacing);
  m_strFontSize = Formatted(L"%.2f", fontSize);
  m_strHorzScale = Formatted(L"%.2f", horzScale);
  m_strLineGap.Format(L"%d", lineGap);
  m_strWordSpacing = Formatted(L"%.5f", wordSpacing);
  // The numbers are kept beside their texts because CheckField's restore texts are formatted from
  // them.
  m_fCharSpacing = charSpacing, m_fFontSize = fontSize, m_fHorzScale = horzScale;
  m_fWordSpacing = wordSpacing, m_nLineGap = lineGap;
  m_nRenderMode = renderMode, m_nFontIndex = fontIndex;
  m_pDocument = document, m_nImportPage = importPage;
  // The names are copied even without a window, since OnInitDialog fills the combo from them
  // later.
  CopyFontNames();
  if (!m_hWnd) return;
  FillFontCombo(m_nFontIndex);
  ShowMembers();
}

void CKWE_TextOptionsPage::CopyFontNames() {
  // The list keeps every font, embedded ones included, so that an index in it equals the
  // document's font index.
  m_fontNames.clear();
  if (!m_pDocument) return;
  for (int i = 0; i < m_pDocument->GetFontCount(); ++i)
    m_fontNames.push_back(CStringFromUtf8(m_pDocument->GetFontName(i)));
}

// Turns a document font index into a combo row by counting the listed names before it. With "A",
// an embedded font and "C", index 2 counts only "A" and selects row 1, which is "C". The rows must
// stay in the order they are added. The index of an embedded font selects the next listed name.
void CKWE_TextOptionsPage::FillFontCombo(int selectIndex) {
  m_comboFont.ResetContent();
  int selection = 0;
  for (int i = 0; i < static_cast<int>(m_fontNames.size()); ++i) {
    if (IsEmbeddedName(m_fontNames[i])) continue;
    m_comboFont.AddString(m_fontNames[i]);
    if (i < selectIndex) ++selection;
  }
  m_comboFont.SetCurSel(selection);
}

CString CKWE_TextOptionsPage::GetSelectedFontName() const { return m_strSelectedFont; }

BOOL CKWE_TextOptionsPage::OnInitDialog() {
  m_bFilling = TRUE;  // the first exchange fills the edits; no change of the user's
  CDialog::OnInitDialog();
  m_bFilling = FALSE;
  CComboBox* modes = static_cast<CComboBox*>(GetDlgItem(IDC_TEXT_RENDER_MODE));
  // The order is the meaning: the row number is exchanged as m_nRenderMode, 0 for fill up to 3 for
  // invisible.
  for (const WCHAR* mode : {L"Fill text", L"Stroke text", L"Fill then Stroke text",
                            L"Text with no fill and no stroke (invisible)"}) {
    ::SendMessageW(modes->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
  }
  FillFontCombo(m_nFontIndex);
  // The first exchange ran before the render modes were added, so a second one is needed to select
  // the current mode.
  ShowMembers();
  return TRUE;
}

void CKWE_TextOptionsPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT_FONT, m_comboFont);
  DDX_CBIndex(pDX, IDC_TEXT_RENDER_MODE, m_nRenderMode);
  DDX_Text(pDX, IDC_TEXT_CHAR_SPACING, m_strCharSpacing);
  DDX_Text(pDX, IDC_TEXT_SIZE, m_strFontSize);
  DDX_Text(pDX, IDC_TEXT_SCALE, m_strHorzScale);
  DDX_Text(pDX, IDC_TEXT_LINE_GAP, m_strLineGap);
  DDX_Text(pDX, IDC_TEXT_WORD_SPACING, m_strWordSpacing);
  if (pDX->m_bSaveAndValidate) {
    int selected = m_comboFont.GetCurSel();
    // Emptied first, so that no selection gives an empty name and not the one chosen before.
    // GetSelectedFontName returns the state of the last UpdateData(TRUE).
    m_strSelectedFont.Empty();
    if (selected >= 0) m_comboFont.GetLBText(selected, m_strSelectedFont);
  }
}

void CKWE_TextOptionsPage::OnImport() {
  if (!m_pDocument) return;
  CPDF_Font* font = m_pDocument->ImportWindowsFont(m_nImportPage, 1);
  if (!font) return;
  // The import may have added a font, so the names are copied again before the new index is used
  // with them.
  CopyFontNames();
  m_nFontIndex = m_pDocument->FindFontIndex(font);
  int listed = 0;
  for (const CString& name : m_fontNames) listed += IsEmbeddedName(name) ? 0 : 1;
  // The combo is rebuilt only if the number of listed names differs from its rows. Otherwise the
  // list and the user's choice in it stay.
  if (m_comboFont.GetCount() != listed) FillFontCombo(m_nFontIndex);
  m_bModified = TRUE;
}

BOOL CKWE_TextOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  // While the dialog is being built, controls can already send messages, but the combo is not
  // attached yet and an exchange would come too early.
  if (!m_hWnd || !m_comboFont.m_hWnd) return CDialog::OnCommand(wParam, lParam);
  if (code == EN_CHANGE) {
    switch (id) {
      case IDC_TEXT_SIZE:
        CheckField({id, IDS_FONT_SIZE_ERROR, &m_strFontSize,
                    Formatted(L"%.2f", m_fFontSize), true});
        return TRUE;
      case IDC_TEXT_SCALE:
        CheckField({id, IDS_HORIZONTAL_SCALE_ERROR, &m_strHorzScale,
                    Formatted(L"%.2f", m_fHorzScale), true});
        return TRUE;
      case IDC_TEXT_CHAR_SPACING:
        CheckField({id, IDS_CHAR_SPACING_ERROR, &m_strCharSpacing,
                    Formatted(L"%.5f", m_fCharSpacing), true});
        return TRUE;
      case IDC_TEXT_WORD_SPACING:
        CheckField({id, IDS_WORD_SPACING_ERROR, &m_strWordSpacing,
                    Formatted(L"%.5f", m_fWordSpacing), true});
        return TRUE;
      case IDC_TEXT_LINE_GAP:
        // The line gap is a whole number, so its restore text has no decimals: 12 gives "12" and
        // not "12.00".
        CheckField({id, IDS_LINE_GAP_ERROR, &m_strLineGap,
                    Formatted(L"%.0f", m_nLineGap), true});
        return TRUE;
      default:
        break;
    }
  }
  if (m_bFilling) return CDialog::OnCommand(wParam, lParam);
  // Opening either list already counts as a change, even if the same row is chosen again.
  if ((id == IDC_TEXT_FONT || id == IDC_TEXT_RENDER_MODE) &&
      (code == CBN_DROPDOWN || code == CBN_SELCHANGE)) {
    UpdateData(TRUE);
    m_bModified = TRUE;
  } else if (id == IDC_TEXT_IMPORT && code == BN_CLICKED) {
    OnImport();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Graphic page.

CKWE_LineStyleOptionsPage::CKWE_LineStyleOptionsPage()
    : CKWE_NumberCheckedPage(IDD_LINE_STYLE_OPTIONS) {}

void CKWE_LineStyleOptionsPage::SetValues(int lineCap, int lineJoin, float lineWidth,
                                          float miterLimit) {
  m_strLineWidth = Formatted(L"%.2f", lineWidth);
  m_strMiterLimit = Formatted(L"%.2f", miterLimit);
  m_fLineWidth = lineWidth, m_fMiterLimit = miterLimit;
  m_nLineCap = lineCap, m_nLineJoin = lineJoin;
  if (m_hWnd) ShowMembers();
}

BOOL CKWE_LineStyleOptionsPage::OnInitDialog() {
  // The rows go in before CDialog::OnInitDialog, whose exchange selects the current ones; this
  // page needs no second exchange. The order follows the PDF numbers: joins 0 miter, 1 round, 2
  // bevel; caps 0 butt, 1 round, 2 projecting square.
  for (const WCHAR* join : {L"Miter", L"Round", L"Bevel"})
    ::SendDlgItemMessageW(m_hWnd, IDC_LINE_JOIN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(join));
  for (const WCHAR* cap : {L"Butt end ", L"Round end ", L"Projecting square end"})
    ::SendDlgItemMessageW(m_hWnd, IDC_LINE_CAP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cap));
  m_bFilling = TRUE;
  CDialog::OnInitDialog();
  m_bFilling = FALSE;
  return TRUE;
}

void CKWE_LineStyleOptionsPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_LINE_CAP, m_nLineCap);
  DDX_CBIndex(pDX, IDC_LINE_JOIN, m_nLineJoin);
  DDX_Text(pDX, IDC_LINE_WIDTH, m_strLineWidth);
  DDX_Text(pDX, IDC_LINE_MITER, m_strMiterLimit);
}

BOOL CKWE_LineStyleOptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  // No test of m_bFilling is needed here, as CheckField returns at once while the page is being
  // filled.
  if (m_hWnd && code == EN_CHANGE && id == IDC_LINE_WIDTH) {
    CheckField({id, IDS_LINE_WIDTH_ERROR, &m_strLineWidth,
                Formatted(L"%.2f", m_fLineWidth), true});
    return TRUE;
  }
  if (m_hWnd && code == EN_CHANGE && id == IDC_LINE_MITER) {
    CheckField({id, IDS_MITER_LIMIT_ERROR, &m_strMiterLimit,
                Formatted(L"%.2f", m_fMiterLimit), true});
    return TRUE;
  }
  if ((id == IDC_LINE_CAP || id == IDC_LINE_JOIN) &&
      (code == CBN_DROPDOWN || code == CBN_SELCHANGE)) {
    UpdateData(TRUE);
    m_bModified = TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Page page.

CKWE_PageOptionsPage::CKWE_PageOptionsPage() {
  // Replaces the template chosen by the base class, so the new-page dialog's fields and exchange
  // work inside the Options dialog. It must be set before the window is created.
  m_lpszTemplateName = MAKEINTRESOURCEW(IDD_PAGE_OPTIONS);
  m_nPosition = 0;
}

void CKWE_PageOptionsPage::SetValues(float mediaLeft, float mediaRight, float mediaBottom,
                                     float mediaTop, float contentLeft, float contentRight,
                                     float contentBottom, float contentTop, int position) {
  CKWE_NewPageDlg::SetValues(mediaLeft, mediaRight, mediaBottom, mediaTop, contentLeft,
                             contentRight, contentBottom, contentTop, position);
  m_bModified = FALSE;  // filling the edits is no change of the user's
}

// Both pointers must be valid. The media box is written first because the content box is a copy of
// it unless a content size of its own is switched on.
void CKWE_PageOptionsPage::GetBoxes(CQZ_RectF* media, CQZ_RectF* content) {
  if (m_hWnd) UpdateData(TRUE);
  *media = KWE_BoxFromFields(PageFields());
  *content = m_bContentSize ? KWE_BoxFromFields(ContentFields()) : *media;
}
