/*
 * Shows the option pages one at a time beside a category list and carries values between them and
 * the tool manager, which holds the live settings. Showing a page for the first time creates its
 * window and fills it from the manager; coming back later finds it as the user left it. Pages hold
 * typed values until OnOK runs the store steps, so leaving by Cancel drops them. Restoring
 * defaults and switching to the colour page are different: both can write to the manager at once.
 * The page fills dereference the manager, so SetToolMgr has to come before DoModal.
 */
#include "editor/shell/dialogs/win/ckwe_optionsdlg.h"

#include <cmath>

#include "classlib/afx_globals.h"
#include "classlib/cdc.h"
#include "classlib/engine_strings.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/app/win/kwe_registry.h"
#include "editor/shell/dialogs/dialogs_resource.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/shell/dialogs/kwe_defaultcolors.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"

namespace {

// The values are also the list positions in full mode and the order of kFullPictures. In text
// object mode PageOfItem adds one, so item 0 there is kPageText.
enum Page { kPagePage = 0, kPageText = 1, kPageColor = 2, kPageGraphic = 3, kPageOther = 4 };

// Category pictures: 120 x 32, white is transparent.
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 32;
constexpr COLORREF kWhite = RGB(255, 255, 255);
const UINT kFullPictures[] = {IDB_OPTIONS_PAGE, IDB_OPTIONS_TEXT, IDB_OPTIONS_COLOR,
                              IDB_OPTIONS_GRAPHIC, IDB_OPTIONS_OTHER};
const UINT kTextObjectPictures[] = {IDB_OPTIONS_TEXT, IDB_OPTIONS_COLOR};

// The registry under the editor's settings key; a value that cannot be
// written (no rights) is reported by WriteText.
class CRegistrySink : public IKWE_SettingsSink {
 public:
  bool WriteText(const char* name, const std::string& text) override {
    return KWE_RegWriteValue(HKEY_LOCAL_MACHINE, KWE_SETTINGS_KEY, CStringFromUtf8(name),
                             CStringFromUtf8(text.c_str()), REG_SZ) != FALSE;
  }
};

// The cast relies on wchar_t being 16 bits wide, as it is on Windows.
std::u16string Text16(const CString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.GetString()),
                        static_cast<size_t>(text.GetLength()));
}

// A typed number of a field within its range; keep when it is no number.
void TakeNumber(KWE_OptionField field, const CString& text, float* target) {
  // The target is written only after a successful parse, so whatever the caller loaded into it
  // beforehand serves as the fallback.
  float value = 0;
  if (KWE_OptionNumber(field, Text16(text), &value)) *target = value;
}

// Brings an alpha of 0 to 255 to the 0 to 1 scale of the colour page; 51 becomes 0.2.
float Alpha255(const CPDF_GeneralState& state, bool stroke) {
  return static_cast<float>(state.GetAlpha255(stroke)) / 255.0f;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_OptionsDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CKWE_OptionsDlg::CKWE_OptionsDlg(CWnd* pParent) : CDialog(IDD_OPTIONS, pParent) {}

void CKWE_OptionsDlg::SetToolMgr(CKWE_ToolMgr* toolMgr, BOOL textObjectMode) {
  m_pToolMgr = toolMgr;
  m_bTextObjectMode = textObjectMode;
}

BOOL CKWE_OptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_OPTIONS_LIST, this);
  // With a mask of 0 in wParam the list view takes the given styles as its complete extended style
  // instead of changing single bits.
  m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_UNDERLINEHOT | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_list.SendMessage(LVM_SETBKCOLOR, 0, kWhite);
  // The list view draws from this image list's handle and makes no copy, so the list is a member
  // that lives as long as the dialog.
  m_images.Create(kPictureWidth, kPictureHeight, ILC_COLORDDB | ILC_MASK, 6, 6);
  const UINT* pictures = m_bTextObjectMode ? kTextObjectPictures : kFullPictures;
  int pictureCount = m_bTextObjectMode ? 2 : 5;
  for (int i = 0; i < pictureCount; ++i) {
    CBitmap bitmap;
    if (bitmap.LoadBitmap(pictures[i])) m_images.Add(&bitmap, kWhite);
  }
  m_list.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images.m_hImageList));
  int items = m_bTextObjectMode ? 3 : 5;
  for (int i = 0; i < items; ++i) m_list.InsertItem(i, L" ", i);
  m_pCurPage = nullptr;
  // The first page is opened directly, without a click: Page in full mode, Text in text object
  // mode, where ShowPage ignores the Page category.
  ShowPage(m_bTextObjectMode ? kPageText : kPagePage, FALSE);
  return TRUE;
}

// The result tells the caller whether the page still needs its values. It is false for a page that
// already has a window, so typed values are not overwritten, and also when creation fails, which
// ShowPage catches later by testing m_hWnd.
bool CKWE_OptionsDlg::EnsurePage(CDialog* page, UINT templateId) {
  if (page->m_hWnd) return false;
  CWnd* box = GetDlgItem(IDC_OPTIONS_PAGE_BOX);
  page->Create(templateId, box ? static_cast<CWnd*>(this) : this);
  return page->m_hWnd != nullptr;
}

void CKWE_OptionsDlg::FillPagePage() {
  const KWE_Settings& s = *m_pToolMgr;
  m_pagePage.SetValues(s.m_rcNewMediaBox.left, s.m_rcNewMediaBox.right, s.m_rcNewMediaBox.bottom,
                       s.m_rcNewMediaBox.top, s.m_rcNewCropBox.left, s.m_rcNewCropBox.right,
                       s.m_rcNewCropBox.bottom, s.m_rcNewCropBox.top, s.m_bInsertBefore);
}

void CKWE_OptionsDlg::FillTextPage() {
  CKWE_PDFDocument* doc = m_pToolMgr->GetActiveDocument();
  // Called before the state's data is fetched, so that the pointer read below belongs to the state
  // as this call leaves it.
  m_pToolMgr->ResolveDefaultTextFont();
  const CPDF_TextState& text = m_pToolMgr->m_textState;
  const CPDF_TextStateData* data = text.GetObject();
  int fontIndex = doc && data && data->font ? doc->FindFontIndex(data->font) : 0;
  float across = data ? text.GetFontSizeV() : 0;
  float along = data ? text.GetFontSizeH() : 0;
  // The horizontal scale is not stored as such but derived from the two sizes: 10 vertical and 8
  // horizontal show as 80 percent. A vertical size of 0 would divide by zero and shows as 100.
  float percent = across > 0 ? along / across * 100.0f : 100.0f;
  // A font the document does not list gives a negative index and falls back to the first entry.
  m_pageText.SetValues(fontIndex < 0 ? 0 : fontIndex, across, percent,
                       data ? data->render_mode : 0, m_pToolMgr->m_nLineGap,
                       data ? data->word_space : 0, data ? data->char_space : 0, doc, 0);
}

void CKWE_OptionsDlg::FillLineStylePage() {
  const CPDF_GraphStateData* data = m_pToolMgr->m_graphState.GetObject();
  // Stands in when the manager has no graphics state data yet, so the page opens with the line
  // style's built-in defaults.
  CQZ_StrokeStyle defaults;
  const CQZ_StrokeStyle& style = data ? data->style : defaults;
  m_pageLineStyle.SetValues(style.line_cap, style.line_join, style.line_width, style.miter_limit);
}

void CKWE_OptionsDlg::FillGeneralPage() {
  const KWE_Settings& s = *m_pToolMgr;
  // The property sheet and bookmark flags are turned round, because the page asks for "no property
  // sheet" and "no bookmarks" while the settings say "show".
  m_pageGeneral.SetValues(static_cast<uint32_t>(s.m_nUndoLimit), s.m_nSelectionMode,
                          s.m_nClipAction, s.m_nDefColorCS, s.m_nOriginalCS, s.m_bFontDefault,
                          s.m_bShowPageDialog, !s.m_bShowPropertySheet, !s.m_bShowBookmark,
                          s.m_bShowComments);
}

// Takes the current page's typed values into its members, hides it, then readies, places and shows
// the chosen one. With refill the values are loaded again even if the window exists. A page number
// that is unknown, or not offered in text object mode, leaves m_pCurPage alone, so the page just
// hidden comes back.
void CKWE_OptionsDlg::ShowPage(int page, BOOL refill) {
  if (m_pCurPage) {
    m_pCurPage->UpdateData(TRUE);
    m_pCurPage->ShowWindow(SW_HIDE);
  }
  bool textMode = m_bTextObjectMode != FALSE;
  switch (page) {
    case kPagePage:
      if (textMode) break;
      if (EnsurePage(&m_pagePage, IDD_PAGE_OPTIONS) || refill) FillPagePage();
      m_pCurPage = &m_pagePage;
      break;
    case kPageText:
      if (EnsurePage(&m_pageText, IDD_TEXT_OPTIONS) || refill) FillTextPage();
      m_pCurPage = &m_pageText;
      break;
    case kPageColor:
      ShowColorPage();
      break;
    case kPageGraphic:
      if (textMode) break;
      if (EnsurePage(&m_pageLineStyle, IDD_LINE_STYLE_OPTIONS) || refill) FillLineStylePage();
      m_pCurPage = &m_pageLineStyle;
      break;
    case kPageOther:
      if (textMode) break;
      if (EnsurePage(&m_pageGeneral, IDD_GENERAL_OPTIONS) || refill) FillGeneralPage();
      m_pCurPage = &m_pageGeneral;
      break;
    default:
      break;
  }
  CWnd* box = GetDlgItem(IDC_OPTIONS_PAGE_BOX);
  if (!m_pCurPage || !m_pCurPage->m_hWnd || !box) return;
  CRect boxRect, pageRect;
  // The box is measured on the screen, but a child window is placed in its parent's client
  // coordinates, hence the mapping of both corners.
  box->GetWindowRect(&boxRect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&boxRect), 2);
  m_pCurPage->GetWindowRect(&pageRect);
  // The page is set in by 5 pixels plus a quarter of the spare width. With a box 400 wide and a
  // page 300 wide that is 5 + (200 - 150) / 2 = 30 pixels from the box's left edge.
  int x = boxRect.left + 5 + (boxRect.Width() / 2 - pageRect.Width() / 2) / 2;
  int y = boxRect.top + 10;
  ::SetWindowPos(m_pCurPage->m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  m_pCurPage->ShowWindow(SW_SHOW);
  Invalidate(TRUE);
}

void CKWE_OptionsDlg::DefaultAlphas(float* fill, float* stroke) const {
  *fill = Alpha255(m_pToolMgr->m_generalState, false);
  *stroke = Alpha255(m_pToolMgr->m_generalState, true);
}

void CKWE_OptionsDlg::ShowColorPage() {
  // Starts from the manager's default colour space; whatever is not CMYK is treated as RGB.
  int mode = m_pToolMgr->m_nDefColorCS == KWE_CS_DEVICE_CMYK ? KWE_CS_DEVICE_CMYK
                                                             : KWE_CS_DEVICE_RGB;
  // -1 means the general page has not been given values yet. Otherwise its choice counts even
  // before OK, with 1 for CMYK, and the manager's colours are converted at once so that the panels
  // match it.
  if (m_pageGeneral.m_nColorSpace != -1) {
    if (m_pageGeneral.m_hWnd) m_pageGeneral.UpdateData(TRUE);
    mode = m_pageGeneral.m_nColorSpace == 1 ? KWE_CS_DEVICE_CMYK : KWE_CS_DEVICE_RGB;
    KWE_ConvertColorState(&m_pToolMgr->m_colorState, mode, KWE_StockColorLoader());
  }
  float fillAlpha = 1, strokeAlpha = 1;
  DefaultAlphas(&fillAlpha, &strokeAlpha);
  BOOL originalCS = m_pToolMgr->m_nOriginalCS != 0;
  if (!m_pageColor.m_hWnd) {
    EnsurePage(&m_pageColor, IDD_FILL_STROKE_COLOR);
    m_pageColor.SetColors(m_pToolMgr->m_colorState, mode, mode, fillAlpha, strokeAlpha,
                          originalCS);
  } else {
    // An existing page only gets the new modes. Passing the manager's colours again would replace
    // what the user has picked but not yet stored.
    m_pageColor.SetModes(mode, mode, originalCS);
  }
  m_pageColor.ShowPanels();
  m_pCurPage = &m_pageColor;
}

void CKWE_OptionsDlg::OnPaint() {
  // The default handling runs first, so the page is brought up over a dialog that is already
  // painted.
  Default();
  if (m_pCurPage && m_pCurPage->m_hWnd) m_pCurPage->ShowWindow(SW_SHOW);
}

BOOL CKWE_OptionsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == IDC_OPTIONS_LIST && header->code == NM_CLICK) {
    OnClickCategory(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
    *pResult = 0;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

void CKWE_OptionsDlg::OnClickCategory(int item) {
  // A click beside the items reports item -1. It is passed on as page -1 and not through
  // PageOfItem, which in text object mode would turn it into page 0.
  ShowPage(item < 0 ? -1 : PageOfItem(item), FALSE);
}

BOOL CKWE_OptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_OPTIONS_RESTORE && HIWORD(wParam) == BN_CLICKED) {
    OnRestoreDefaults();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Resets the manager itself, so Cancel does not bring the old settings back. Each state is built
// new and then assigned, which replaces the earlier one as a whole.
void CKWE_OptionsDlg::OnRestoreDefaults() {
  if (!m_pToolMgr) return;
  KWE_RestoreDefaultSettings(m_pToolMgr, &m_pToolMgr->m_nLineGap);
  CPDF_TextState text;
  text.GetWritable();
  m_pToolMgr->m_textState = text;
  if (CPDF_TextStateData* data = m_pToolMgr->m_textState.GetWritable()) {
    CKWE_PDFDocument* doc = m_pToolMgr->GetActiveDocument();
    // Without an active document there is nothing to look the font up in, and the font stays null.
    CPDF_Font* font = doc ? doc->GetFontByDisplayName("Standard Font: Helvetica", doc->GetPage(0))
                          : nullptr;
    data->font = font;
    data->font_size = 10.0f;
  }
  CPDF_ColorState colors;
  if (CPDF_ColorStateData* data = colors.GetWritable())
    data->SetDefault(CPDF_ColorSpace::GetStockCS(PDF_CS_DEVICEGRAY));
  CPDF_GraphState graph;
  graph.GetWritable();
  CPDF_GeneralState general;
  general.GetWritable();
  m_pToolMgr->m_colorState = colors;
  m_pToolMgr->m_graphState = graph;
  m_pToolMgr->m_generalState = general;
  float fillAlpha = 1, strokeAlpha = 1;
  DefaultAlphas(&fillAlpha, &strokeAlpha);
  // ShowPage's refill flag has no effect on the colour page, so the default colours and alphas are
  // handed to it here.
  m_pageColor.SetColors(m_pToolMgr->m_colorState, KWE_CS_DEVICE_RGB, KWE_CS_DEVICE_RGB, fillAlpha,
                        strokeAlpha, FALSE);
  // The mark is -1 while no item has been clicked; the first category is used then.
  int selected = static_cast<int>(m_list.SendMessage(LVM_GETSELECTIONMARK));
  ShowPage(PageOfItem(selected < 0 ? 0 : selected), TRUE);
}

void CKWE_OptionsDlg::StoreTextPage() {
  CKWE_TextOptionsPage& page = m_pageText;
  if (!page.m_bModified) return;
  if (page.m_hWnd) page.UpdateData(TRUE);
  CPDF_TextStateData* text = m_pToolMgr->m_textState.GetWritable();
  if (!text) return;
  TakeNumber(KWE_OptionField::kCharSpacing, page.m_strCharSpacing, &text->char_space);
  if (page.m_nRenderMode >= 0) text->render_mode = page.m_nRenderMode;
  TakeNumber(KWE_OptionField::kWordSpacing, page.m_strWordSpacing, &text->word_space);
  // The present size and scale are worked out before the typed ones are taken, so a field that is
  // no number keeps its old value. With 12 vertical and 6 horizontal the scale is 50; typing only
  // a new size of 24 keeps that 50 percent.
  float size = m_pToolMgr->m_textState.GetFontSizeV();
  float percent = 100;
  float along = m_pToolMgr->m_textState.GetFontSizeH();
  if (size > 0) percent = along / size * 100.0f;
  TakeNumber(KWE_OptionField::kFontSize, page.m_strFontSize, &size);
  TakeNumber(KWE_OptionField::kHorizontalScale, page.m_strHorzScale, &percent);
  if (size > 0) KWE_ApplyTextSize(text, size, percent);
  float gap = static_cast<float>(m_pToolMgr->m_nLineGap);
  TakeNumber(KWE_OptionField::kLineGap, page.m_strLineGap, &gap);
  // The gap is a whole number in the manager; the cast drops a fraction towards zero.
  m_pToolMgr->m_nLineGap = static_cast<int32_t>(gap);
  CKWE_PDFDocument* doc = m_pToolMgr->GetActiveDocument();
  CString name = page.GetSelectedFontName();
  // A name the document cannot resolve leaves the present font in place.
  if (doc && !name.IsEmpty()) {
    CQZ_String8 utf8 = Utf8FromCString(name);
    if (CPDF_Font* font = doc->GetFontByDisplayName(utf8.c_str(), doc->GetPage(0)))
      text->font = font;
  }
}

void CKWE_OptionsDlg::StoreLineStylePage() {
  CKWE_LineStyleOptionsPage& page = m_pageLineStyle;
  if (!page.m_bModified) return;
  if (page.m_hWnd) page.UpdateData(TRUE);
  CPDF_GraphStateData* graph = m_pToolMgr->m_graphState.GetWritable();
  if (!graph) return;
  // -1 stands for no choice made. Only 0 to 2 are valid caps and joins in PDF, so other values
  // leave the style as it is.
  if (page.m_nLineCap >= 0 && page.m_nLineCap <= 2) graph->style.line_cap = page.m_nLineCap;
  if (page.m_nLineJoin >= 0 && page.m_nLineJoin <= 2) graph->style.line_join = page.m_nLineJoin;
  TakeNumber(KWE_OptionField::kLineWidth, page.m_strLineWidth, &graph->style.line_width);
  TakeNumber(KWE_OptionField::kMiterLimit, page.m_strMiterLimit, &graph->style.miter_limit);
}

void CKWE_OptionsDlg::StoreGeneralPage() {
  CKWE_GeneralOptionsPage& page = m_pageGeneral;
  // Fetched before m_bSaveAsDefault is tested, because this call is what reads the controls into
  // the page's members.
  KWE_GeneralOptions options = page.GetOptions();
  // Saving as default does not depend on the modified flag: unchanged values are written too when
  // the box is ticked.
  if (page.m_bSaveAsDefault) {
    CRegistrySink registry;
    // A refused write leaves the settings for this run only, without a word.
    page.WriteRegistry(m_pSink ? m_pSink : &registry);
  }
  if (!page.m_bModified) return;
  KWE_StoreGeneral(options, m_pToolMgr);
  // Runs after the store so that the colours are converted to the colour space just chosen, not
  // the previous one.
  KWE_ConvertColorState(&m_pToolMgr->m_colorState, m_pToolMgr->m_nDefColorCS,
                        KWE_StockColorLoader());
}

// Has no modified test, unlike the other store steps. The alphas are taken only from a page with a
// window, since one never shown may still hold its initial 1 and would make transparent defaults
// opaque.
void CKWE_OptionsDlg::StoreColorPage() {
  if (m_pageColor.m_hWnd) m_pageColor.UpdateData(TRUE);
  m_pageColor.StoreColors(&m_pToolMgr->m_colorState);
  CPDF_GeneralStateData* general = m_pToolMgr->m_generalState.GetWritable();
  // New objects are drawn with the alphas typed beside the colours.
  if (general && m_pageColor.m_hWnd) {
    general->fill_alpha = m_pageColor.m_fFillAlpha;
    general->stroke_alpha = m_pageColor.m_fStrokeAlpha;
  }
}

void CKWE_OptionsDlg::StorePagePage() {
  if (!m_pagePage.m_bModified) return;
  CQZ_RectF media, content;
  m_pagePage.GetBoxes(&media, &content);
  m_pToolMgr->m_rcNewMediaBox = media;
  m_pToolMgr->m_rcNewCropBox = content;
}

void CKWE_OptionsDlg::OnOK() {
  if (m_pToolMgr) {
    // The general page comes before the colour page: it converts the manager's colours, and the
    // colours picked in the panels are then written over the result. All steps run before
    // CDialog::OnOK, while the page windows can still be read.
    StoreTextPage();
    StoreLineStylePage();
    StoreGeneralPage();
    StoreColorPage();
    StorePagePage();
  }
  CDialog::OnOK();
  if (m_pToolMgr) m_pToolMgr->RefreshProperties();
}

// The result of DoModal is not needed, as OnOK has already stored everything by the time it
// returns.
void KWE_RunOptionsDialog(CKWE_ToolMgr* toolMgr, CWnd* parent) {
  if (!toolMgr) return;
  CKWE_OptionsDlg dialog(parent);
  dialog.SetToolMgr(toolMgr, FALSE);
  dialog.DoModal();
}
