// Saving the editor PDF document: Save, Save As, the regeneration of edited
// pages, Cancel Save, the save with text converted to paths and the
// Optimize command's messages.
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"
#include "editor/shell/document/ikwe_documenteditor.h"
#include "editor/shell/document/ikwe_documentui.h"
#include "editor/shell/document/ikwe_filesystem.h"
#include "editor/shell/document/kwe_progress.h"
#include "editor/shell/document/kwe_texttopath.h"
#include "editor/shell/document/kwe_workingcopy.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"
#include "pdfwrite/cpdf_filewriter.h"

namespace {

// Holds the wait cursor for a scope.
class WaitCursor {
 public:
  explicit WaitCursor(IKWE_DocumentUI* ui) : ui_(ui) {
    if (ui_) ui_->BeginWaitCursor();
  }
  ~WaitCursor() {
    if (ui_) ui_->EndWaitCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  IKWE_DocumentUI* ui_;
};

}  // namespace

bool CKWE_PDFDocument::RefuseProtected() const {
  if (GetPermissions() & KWE_PERMIT_MODIFY) return false;
  ShowMessage(IDS_KWE_PROTECTED, 0, KWE_MB_OK);
  return true;
}

void CKWE_PDFDocument::ReportSaveFailure() const {
  ShowMessage(IDS_KWE_SAVE_FAILED, IDS_KWE_ERROR_CAPTION, KWE_MB_OK);
}

bool CKWE_PDFDocument::WriteTo(const CQZ_String8& path) {
  if (!m_pPDFDoc) return false;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 full = fs->GetFullPath(path);
  if (full.IsEmpty()) return false;
  // The parser reads unchanged objects from the working copy while the
  // writer runs: it is never the destination.
  if (!m_strWorkingCopy.IsEmpty() && fs->IsSamePath(full, m_strWorkingCopy)) return false;
  if (CPDF_Dictionary* info = m_pPDFDoc->GetInfo()) StampInfo(info);
  CPDF_FileWriter writer(m_pPDFDoc);
  writer.SetCompress(true);
  return writer.WriteToFile(full, 0) == 1;
}

bool CKWE_PDFDocument::RegenerateEditedPages() {
  IKWE_DocumentEditor* editor = m_pToolMgr ? m_pToolMgr->GetActiveEditor() : nullptr;
  if (editor && editor->GetEditorKind() != 0) editor = nullptr;
  if (editor) editor->SuspendEditing();
  bool shellModified = editor && editor->GetDocument() == this && editor->IsViewModified();
  bool regenerated = true;
  {
    WaitCursor wait(GetUI());
    for (int i = 0; i < m_pages.GetSize(); ++i) {
      CKWE_Page* page = m_pages[i];
      if (page->m_undo.m_nPos > 0 || page->m_undo.m_bTrimmed || shellModified) {
        PageChanged(page->GetPDFPage());
        if (!page->GenerateContent()) regenerated = false;
      }
    }
  }
  if (editor) editor->ResumeEditing();
  return regenerated;
}

bool CKWE_PDFDocument::Save() {
  if (RefuseProtected()) return false;
  if (m_strPathName.IsEmpty()) return SaveAs();
  // A page whose edits cannot be written into its content would be saved
  // without them: that is a failed save.
  bool written = RegenerateEditedPages();
  if (written) {
    WaitCursor wait(GetUI());
    written = WriteTo(m_strPathName);
  }
  if (!written) {
    ReportSaveFailure();
    return false;
  }
  m_bSaved = true;
  SetModified(false);
  UpdateTitles(CQZ_String8());
  return true;
}

bool CKWE_PDFDocument::MayReplaceOtherDocument(const CQZ_String8& path) const {
  if (!m_pToolMgr) return true;
  CKWE_PDFDocument* other = m_pToolMgr->FindOtherDocument(path, this);
  if (!other || !other->IsModified()) return true;
  IKWE_DocumentUI* ui = GetUI();
  return ui && ui->ShowMessage(IDS_KWE_REPLACE_OPEN_DOCUMENT, 0,
                               KWE_MB_YESNO | KWE_MB_ICONWARNING, false) == KWE_IDYES;
}

void CKWE_PDFDocument::AfterSaveAs() {
  if (m_pToolMgr) m_pToolMgr->RebindDocumentPath(m_strPathName, this);
  for (int i = 0; i < m_editors.GetSize(); ++i) m_editors[i]->InvalidateCanvas();
}

bool CKWE_PDFDocument::SaveAs() {
  if (RefuseProtected()) return false;
  IKWE_DocumentUI* ui = GetUI();
  CQZ_String8 chosen;
  if (!ui || !ui->AskSavePath("Save as", &chosen)) return false;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 newPath = fs->GetFullPath(chosen);
  if (newPath.IsEmpty()) {
    ReportSaveFailure();
    return false;
  }
  if (!m_strPathName.IsEmpty() && fs->IsSamePath(newPath, m_strPathName)) return Save();
  if (!MayReplaceOtherDocument(newPath)) return false;
  bool written = RegenerateEditedPages();
  if (written) {
    WaitCursor wait(ui);
    written = WriteTo(newPath);
  }
  if (!written) {
    // The document keeps its own file: a later Save does not go to the
    // place that just failed.
    ReportSaveFailure();
    return false;
  }
  SetPathName(newPath, true);
  UpdateTitles(KWE_FileNameOf(newPath));
  SetModified(false);
  AfterSaveAs();
  return true;
}

bool CKWE_PDFDocument::CancelSave() {
  // Without a working copy of its own there is no file as it was opened.
  if (!m_bSaved || m_strWorkingCopy.IsEmpty() || m_strPathName.IsEmpty()) return false;
  if (!KWE_GetFileSystem()->ReplaceWithCopy(m_strWorkingCopy, m_strPathName)) return false;
  m_bSaved = false;
  return true;
}

// The converted copy goes to another file and the document is not changed,
// so a document that forbids changes but allows copying is converted.
bool CKWE_PDFDocument::SaveAsWithTextToPaths() {
  if (!(GetPermissions() & KWE_PERMIT_EXTRACT)) {
    ShowMessage(IDS_KWE_PROTECTED, 0, KWE_MB_OK);
    return false;
  }
  IKWE_DocumentUI* ui = GetUI();
  CQZ_String8 chosen;
  if (!ui || !ui->AskSavePath("Convert Doc", &chosen)) return false;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 target = fs->GetFullPath(chosen);
  if (target.IsEmpty() || (!m_strWorkingCopy.IsEmpty() && fs->IsSamePath(target, m_strWorkingCopy))) {
    ReportSaveFailure();
    return false;
  }
  // The pages the display shows are regenerated here, on the interface
  // thread; the worker then only writes the document and converts a copy of
  // its own, so it never touches a page the display holds.
  if (!RegenerateEditedPages()) {
    ReportSaveFailure();
    return false;
  }
  m_strConvertTarget = target;
  m_nConvertResult = KWE_WORKER_FAILED;
  ui->RunProgress(GetPageCount(), &CKWE_PDFDocument::ConvertTextWorker, this, &m_pProgressDlg);
  m_pProgressDlg = nullptr;
  if (m_nConvertResult == KWE_WORKER_FAILED) ReportSaveFailure();
  return m_nConvertResult == KWE_WORKER_DONE;
}

uint32_t CKWE_PDFDocument::ConvertTextWorker(void* param) {
  auto* doc = static_cast<CKWE_PDFDocument*>(param);
  if (!doc) return KWE_WORKER_FAILED;
  IKWE_ProgressSink* progress = doc->m_pProgressDlg;
  if (progress) progress->SetStatusText(IDS_KWE_BACKUP_STATUS);
  uint32_t result = KWE_WORKER_FAILED;
  IKWE_FileSystem* fs = KWE_GetFileSystem();
  CQZ_String8 temp;
  KWE_TextToPathConverter convert = KWE_GetTextToPathConverter();
  if (convert && KWE_CreateTemporaryBeside(fs, doc->m_strConvertTarget, &temp)) {
    if (doc->WriteTo(temp)) result = convert(temp, doc->m_strConvertTarget, progress);
    fs->DeleteFile(temp);
  }
  doc->m_nConvertResult = result;
  return result;
}

bool CKWE_PDFDocument::Optimize() {
  // The optimiser reads the content streams: edited pages are written first,
  // and a page whose content could not be written fails the command (its
  // objects' resources would look unused).
  IKWE_DocumentUI* ui = GetUI();
  int result = KWE_OPTIMIZE_RESULT_FAILED;
  if (!(GetPermissions() & KWE_PERMIT_MODIFY))
    result = KWE_OPTIMIZE_RESULT_NOT_PERMITTED;
  else if (RegenerateEditedPages() && m_pToolMgr)
    result = m_pToolMgr->OptimizeDocument(this);
  if (result == KWE_OPTIMIZE_RESULT_NOT_PERMITTED) {
    if (ui) ui->ShowMessage(IDS_KWE_PROTECTED, 0, KWE_MB_ICONERROR, true);
    return false;
  }
  if (result < 0) {
    // Every failure is one; a document the optimiser cannot walk says so
    // first.
    if (ui && result == KWE_OPTIMIZE_RESULT_CANNOT_WALK) {
      ui->ShowMessageText("Error: Can't optimize this file.", "Pagewright", KWE_MB_ICONINFORMATION,
                          true);
    }
    if (ui) ui->ShowMessageText("Optimize failed.", "Pagewright", KWE_MB_ICONINFORMATION, true);
    return false;
  }
  if (ui) {
    ui->ShowMessageText("This document has been optimized.", "Pagewright",
                        KWE_MB_ICONINFORMATION, true);
  }
  SetModified(true);
  return true;
}

bool CKWE_PDFDocument::PreparePrint() {
  if (!m_pPDFDoc) return false;
  if (!CanPrint()) {
    ShowMessage(IDS_KWE_PROTECTED_PRINT, 0, KWE_MB_OK);
    return false;
  }
  // A page whose content could not be written prints as it was saved.
  if (IsModified() && (GetPermissions() & KWE_PERMIT_MODIFY)) RegenerateEditedPages();
  return true;
}
