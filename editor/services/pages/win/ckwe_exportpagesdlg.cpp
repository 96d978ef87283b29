/*
 * Runs an export dialog over the document that a page editor holds. Set the editor before the
 * dialog opens, because the first preview page and the page count both come from it. The base
 * class drives the preview and calls back here for the count and the drawing. On OK the input
 * becomes a list of page numbers and a destination, MayWrite has its say, and KWE_ExportPages
 * writes the file; a refusal along the way leaves the dialog open for another try.
 */
#include "editor/services/pages/win/ckwe_exportpagesdlg.h"

#include "classlib/common_dialogs.h"
#include "classlib/engine_strings.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/services/pages/kwe_pageexport.h"
#include "editor/services/pages/kwe_pagelist.h"
#include "editor/services/pages/pages_resource.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/ikwe_filesystem.h"
#include "pdf/page/cpdf_document.h"

namespace {

// Filled by position, so the order must follow ControlIds: the preview check box comes first and
// the page combo sits between previous and next.
constexpr CKWE_PagePreviewDlg::ControlIds kExportIds = {
    IDC_EXPORT_PREVIEW, IDC_EXPORT_FIRST, IDC_EXPORT_PREVIOUS, IDC_EXPORT_PAGE,
    IDC_EXPORT_NEXT,    IDC_EXPORT_LAST,  IDC_EXPORT_BROWSE};

constexpr WCHAR kPdfFilter[] = L"Adobe PDF File(*.pdf)|*.pdf|";

}  // namespace

CKWE_ExportPagesDlg::CKWE_ExportPagesDlg(CWnd* parent)
    : CKWE_PagePreviewDlg(IDD_KWE_EXPORT_PAGES, parent, kExportIds) {}

int CKWE_ExportPagesDlg::SetPageEditor(CKWE_PageEditor* editor) {
  if (!editor) return 0;
  m_pPageEditor = editor;
  m_nPreviewPage = editor->GetPageIndex();
  return 1;
}

void CKWE_ExportPagesDlg::DoDataExchange(CDataExchange* pDX) {
  CKWE_PagePreviewDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EXPORT_LIST, m_pageListEdit);
  DDX_Text(pDX, IDC_EXPORT_DEST, m_strDestination);
  DDX_Text(pDX, IDC_EXPORT_TOTAL, m_strTotalPages);
  DDX_Text(pDX, IDC_EXPORT_LIST, m_strPageList);
}

BOOL CKWE_ExportPagesDlg::OnInitDialog() {
  CKWE_PagePreviewDlg::OnInitDialog();
  ::CheckRadioButton(m_hWnd, IDC_EXPORT_CURRENT, IDC_EXPORT_LISTED, IDC_EXPORT_CURRENT);
  // The list edit starts disabled to match the radio button for the current page; OnCommand
  // switches it with the radios.
  m_pageListEdit.EnableWindow(FALSE);
  InitPreviewControls(CKWE_PageNumberCombo::kExportDialog);
  // Set before TogglePreview, since LayoutPreview does nothing while this is false.
  m_bInitialised = true;
  int count = PreviewPageCount();
  m_strTotalPages.Format(L"%d", count);
  SetDlgItemText(IDC_EXPORT_TOTAL, m_strTotalPages);
  FillPageCombo(count);
  m_previewCheck.SetCheck(BST_CHECKED);
  TogglePreview();
  return TRUE;
}

int CKWE_ExportPagesDlg::PreviewPageCount() {
  CKWE_PDFDocument* document = m_pPageEditor ? m_pPageEditor->GetDocument() : nullptr;
  return document ? document->GetPageCount() : 0;
}

// A page is fetched from the document when first drawn and remembered in the cache. A failed fetch
// leaves a null entry, so the next paint tries again.
bool CKWE_ExportPagesDlg::DrawPreviewPage(int index, HDC dc, const CQZ_RectI& pane) {
  CKWE_PDFDocument* document = m_pPageEditor ? m_pPageEditor->GetDocument() : nullptr;
  if (!document) return false;
  CKWE_Page*& page = m_previewCache[index];
  if (!page) page = document->GetPage(index);
  return page && DrawFittedPage(dc, pane, page->GetPDFPage());
}

void CKWE_ExportPagesDlg::OnBrowse() {
  CFileDialog dialog(FALSE, L".pdf", L"*.pdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPdfFilter,
                     this);
  if (dialog.DoModal() != IDOK) return;
  CQZ_String8 path = KWE_WithPdfExtension(Utf8FromCString(dialog.GetPathName()));
  m_strDestination = CStringFromUtf8(path);
  SetDlgItemText(IDC_EXPORT_DEST, m_strDestination);
}

BOOL CKWE_ExportPagesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      // The comma operator runs the call and then returns TRUE, marking the command handled.
      case IDC_EXPORT_BROWSE: return OnBrowse(), TRUE;
      case IDC_EXPORT_CURRENT: return m_pageListEdit.EnableWindow(FALSE), TRUE;
      case IDC_EXPORT_LISTED: return m_pageListEdit.EnableWindow(TRUE), TRUE;
      default: break;
    }
  }
  return CKWE_PagePreviewDlg::OnCommand(wParam, lParam);
}

// Needs a page editor with a document, which OnOK has checked before calling.
bool CKWE_ExportPagesDlg::MayWrite(const CQZ_String8& path) {
  CKWE_PDFDocument* document = m_pPageEditor->GetDocument();
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  const CQZ_String8& working = document->GetWorkingCopy();
  CQZ_String8 full = fs->GetFullPath(path);
  // Both names are resolved to full paths first, so a relative spelling of the working copy is
  // matched too.
  if (!working.IsEmpty() && !full.IsEmpty() && fs->IsSamePath(full, fs->GetFullPath(working))) {
    ShowMessage("Error: The creation is failed.");
    return false;
  }
  if (!document->IsDocumentAt(path)) return true;
  CString question = CStringFromUtf8(path) +
                     CStringFromUtf8("\nis the open document. Do you want to replace it with "
                                     "the exported pages?");
  return ::MessageBoxW(m_hWnd, question, L"Pagewright", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CKWE_ExportPagesDlg::OnOK() {
  CKWE_PDFDocument* document = m_pPageEditor ? m_pPageEditor->GetDocument() : nullptr;
  CPDF_Document* source = document ? document->GetPDFDocument() : nullptr;
  if (!source) {
    ShowMessage("Error: Can't export these pages.");
    return;
  }
  UpdateData(TRUE);
  if (m_strDestination.IsEmpty()) {
    ShowMessage("Please input or select a destination file name.");
    return;
  }
  // A typed name never went through OnBrowse, so the extension is handled again here.
  CQZ_String8 destination = KWE_WithPdfExtension(Utf8FromCString(m_strDestination));
  CQZ_TypedArray<int32_t> pages;
  if (::IsDlgButtonChecked(m_hWnd, IDC_EXPORT_LISTED) == BST_CHECKED) {
    CQZ_String8 list = Utf8FromCString(m_strPageList);
    if (!KWE_ParsePageList(list, source->GetPageCount(), pages)) {
      ShowMessage("Error: Invalid input.");
      return;
    }
  } else {
    // Page lists hold 1-based numbers while the editor's index is 0-based: index 4 is exported as
    // page 5.
    pages.Add(m_pPageEditor->GetPageIndex() + 1);
  }
  // Asked only once the page list is valid, so the user isn't questioned about an export that
  // could not start.
  if (!MayWrite(destination)) return;
  KWE_ExportResult result = KWE_ExportPages(source, pages, destination);
  if (result != KWE_ExportResult::kDone) {
    ShowMessage(result == KWE_ExportResult::kNoDocument ? "Error: Can't export these pages."
                                                        : "Error: The creation is failed.");
    return;
  }
  // The dialog is ended first, so the closing message is owned by the parent window instead of
  // this one.
  EndDialog(IDOK);
  CString done = CStringFromUtf8(destination) + CStringFromUtf8("\nhas been created.");
  ::MessageBoxW(GetParent() ? GetParent()->m_hWnd : nullptr, done, L"Pagewright",
                MB_OK | MB_ICONINFORMATION);
}
