/*
 * Runs an import dialog that works with two separate parsers of the same source file. Browsing
 * checks a file and opens the first parser, which feeds the preview through the base class. OK
 * opens a second, local one, copies the pages into the editor's document, wraps each inserted page
 * for that document and tells the editor. The source path and total shown in the controls link the
 * two stages, as OnOK reads both back from there.
 */
#include "editor/services/pages/win/ckwe_importpagesdlg.h"

#include "classlib/common_dialogs.h"
#include "classlib/engine_strings.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/services/pages/kwe_pageexport.h"
#include "editor/services/pages/kwe_pageimport.h"
#include "editor/services/pages/kwe_pagelist.h"
#include "editor/services/pages/pages_resource.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"
#include "pdf/parser/cpdf_parser.h"

namespace {

// Filled by position in the order of ControlIds, with the page combo between previous and next.
constexpr CKWE_PagePreviewDlg::ControlIds kImportIds = {
    IDC_IMPORT_PREVIEW, IDC_IMPORT_FIRST, IDC_IMPORT_PREVIOUS, IDC_IMPORT_PAGE,
    IDC_IMPORT_NEXT,    IDC_IMPORT_LAST,  IDC_IMPORT_BROWSE};

constexpr WCHAR kPdfFilter[] = L"Adobe PDF File(*.pdf)|*.pdf|";

// Null means the source is accepted; AcceptSource takes any text as the reason to stop.
const char* SourceRefusal(KWE_ImportSourceCheck check) {
  switch (check) {
    case KWE_ImportSourceCheck::kUnreadable: return "Error: Invalid file name and path.";
    case KWE_ImportSourceCheck::kBroken: return "Error: This PDF file is broken.";
    case KWE_ImportSourceCheck::kNotPermitted: return "Error: This PDF file can't be imported.";
    default: return nullptr;
  }
}

}  // namespace

CKWE_ImportPagesDlg::CKWE_ImportPagesDlg(CWnd* parent)
    : CKWE_PagePreviewDlg(IDD_KWE_IMPORT_PAGES, parent, kImportIds) {}

CKWE_ImportPagesDlg::~CKWE_ImportPagesDlg() { ReleaseSource(); }

// The cached pages were loaded from the parser's document, so they go before the parser. Clearing
// both members makes a second call harmless.
void CKWE_ImportPagesDlg::ReleaseSource() {
  for (auto& entry : m_previewCache) delete entry.second;
  m_previewCache.clear();
  delete m_pSourceParser;
  m_pSourceParser = nullptr;
}

void CKWE_ImportPagesDlg::DoDataExchange(CDataExchange* pDX) {
  CKWE_PagePreviewDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IMPORT_LIST, m_pageListEdit);
  DDX_Text(pDX, IDC_IMPORT_TOTAL, m_strTotalPages);
  DDX_Text(pDX, IDC_IMPORT_LIST, m_strPageList);
  DDX_Text(pDX, IDC_IMPORT_SOURCE, m_strSourcePath);
}

BOOL CKWE_ImportPagesDlg::OnInitDialog() {
  CKWE_PagePreviewDlg::OnInitDialog();
  ::CheckRadioButton(m_hWnd, IDC_IMPORT_BEFORE, IDC_IMPORT_AFTER, IDC_IMPORT_BEFORE);
  ::CheckRadioButton(m_hWnd, IDC_IMPORT_ALL, IDC_IMPORT_LISTED, IDC_IMPORT_ALL);
  m_pageListEdit.EnableWindow(FALSE);
  // There are no entries to choose until AcceptSource fills the combo.
  m_pageCombo.EnableWindow(FALSE);
  InitPreviewControls(CKWE_PageNumberCombo::kImportDialog);
  // Must precede TogglePreview, whose layout step is skipped until this is set.
  m_bInitialised = true;
  m_previewCheck.SetCheck(BST_CHECKED);
  TogglePreview();
  return TRUE;
}

int CKWE_ImportPagesDlg::PreviewPageCount() {
  CPDF_Document* source = m_pSourceParser ? m_pSourceParser->GetDocument() : nullptr;
  return source ? source->GetPageCount() : 0;
}

bool CKWE_ImportPagesDlg::DrawPreviewPage(int index, HDC dc, const CQZ_RectI& pane) {
  CPDF_Document* source = m_pSourceParser ? m_pSourceParser->GetDocument() : nullptr;
  if (!source) return false;
  // The reference points into the map, so the page loaded below is stored for later paints;
  // ReleaseSource deletes it. After a failed load the entry stays null and is tried again.
  CPDF_Page*& page = m_previewCache[index];
  if (!page) {
    CPDF_Dictionary* dict = source->GetPage(index);
    if (!dict) return false;
    page = CKWE_Page::LoadPDFPage(source, dict, true);
    if (!page) return false;
  }
  return DrawFittedPage(dc, pane, page);
}

bool CKWE_ImportPagesDlg::AcceptSource(const CQZ_String8& path) {
  int32_t count = 0;
  // The check comes before anything is changed, so a refused file leaves the previous source, its
  // total and its preview as they were.
  if (const char* refusal = SourceRefusal(KWE_CheckImportSource(path, count))) {
    ShowMessage(refusal);
    return false;
  }
  m_strTotalPages.Format(L"%d", count);
  m_strSourcePath = CStringFromUtf8(path);
  SetDlgItemText(IDC_IMPORT_TOTAL, m_strTotalPages);
  SetDlgItemText(IDC_IMPORT_SOURCE, m_strSourcePath);
  // The page index is reset before FillPageCombo, which selects the entry of m_nPreviewPage.
  // Without a parser the index is already 0, because neither the buttons nor the combo can move it
  // then.
  if (m_pSourceParser) {
    ReleaseSource();
    m_nPreviewPage = 0;
  }
  FillPageCombo(count);
  m_pageCombo.EnableWindow(TRUE);
  m_previewCheck.EnableWindow(TRUE);
  m_pSourceParser = new CPDF_Parser;
  // A failure here costs only the preview: the path and total stay, the file still counts as
  // accepted, and OnOK parses it afresh.
  if (m_pSourceParser->StartParse(path) != PDF_PARSE_SUCCESS) {
    delete m_pSourceParser;
    m_pSourceParser = nullptr;
    ShowMessage("Error: This PDF file can't be displayed.", MB_ICONWARNING);
  }
  InvalidatePreview();
  return true;
}

void CKWE_ImportPagesDlg::OnBrowse() {
  // A refused file brings the file dialog up again; the loop ends with an accepted file or a
  // cancel.
  for (;;) {
    CFileDialog dialog(TRUE, L".pdf", L"*.pdf",
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_OVERWRITEPROMPT, kPdfFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;
    if (AcceptSource(KWE_WithPdfExtension(Utf8FromCString(dialog.GetPathName())))) return;
  }
}

BOOL CKWE_ImportPagesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_IMPORT_BROWSE: return OnBrowse(), TRUE;
      case IDC_IMPORT_ALL: return m_pageListEdit.EnableWindow(FALSE), TRUE;
      case IDC_IMPORT_LISTED: return m_pageListEdit.EnableWindow(TRUE), TRUE;
      default: break;
    }
  }
  return CKWE_PagePreviewDlg::OnCommand(wParam, lParam);
}

// Wraps the pages now at position to position + count - 1 of the target, so position 3 with count
// 2 gives indices 3 and 4. Going upwards puts each wrapper in at its final index.
void CKWE_ImportPagesDlg::AdoptInsertedPages(int position, int count) {
  CKWE_PDFDocument* document = m_pPageEditor->GetDocument();
  CPDF_Document* target = document->GetPDFDocument();
  for (int i = 0; i < count; ++i) {
    int index = position + i;
    CPDF_Dictionary* dict = target->GetPage(index);
    CPDF_Page* page = dict ? CKWE_Page::LoadPDFPage(target, dict, false) : nullptr;
    if (!page) continue;
    auto* wrapper = new CKWE_Page(index, page, dict, document);
    document->InsertLoadedPage(index, wrapper);
  }
}

void CKWE_ImportPagesDlg::OnOK() {
  CKWE_PDFDocument* document = m_pPageEditor ? m_pPageEditor->GetDocument() : nullptr;
  CPDF_Document* target = document ? document->GetPDFDocument() : nullptr;
  if (!target) {
    ShowMessage("Error: Can't import page(s) into this document.");
    return;
  }
  UpdateData(TRUE);
  // The total comes from the text AcceptSource put in the control; it bounds a typed list and
  // defines what all pages means.
  int total = KWE_LeadingNumber(Utf8FromCString(m_strTotalPages).c_str());
  CQZ_TypedArray<int32_t> pages;
  if (::IsDlgButtonChecked(m_hWnd, IDC_IMPORT_LISTED) == BST_CHECKED) {
    if (!KWE_ParsePageList(Utf8FromCString(m_strPageList), total, pages)) {
      ShowMessage("Error: Invalid input.");
      return;
    }
  } else {
    if (total == 0) {
      ShowMessage("Error: There is no PDF pages to be imported.");
      return;
    }
    for (int32_t page = 1; page <= total; ++page) pages.Add(page);
  }
  // Declared at function level so that the source document outlives the copying and the adoption
  // of its pages.
  CPDF_Parser parser;
  // With the editor at index 4, before inserts at 4 and after inserts at 5.
  int position = m_pPageEditor->GetPageIndex() +
                 (::IsDlgButtonChecked(m_hWnd, IDC_IMPORT_AFTER) == BST_CHECKED ? 1 : 0);
  CQZ_String8 path = Utf8FromCString(m_strSourcePath);
  if (parser.StartParse(path) != PDF_PARSE_SUCCESS ||
      !KWE_ImportPages(parser.GetDocument(), pages, target, position)) {
    ShowMessage("Error: Can't import this page.");
    return;
  }
  // The document gets its wrappers before the editor is told that the pages changed.
  AdoptInsertedPages(position, pages.GetSize());
  m_pPageEditor->PagesChanged();
  EndDialog(IDOK);
}
