/*
 * Guards the two page dialogs: the editor's permission is asked first, then the dialog runs
 * modally on the stack. The dialog does its own work on the document; only an import needs
 * follow-up here.
 */
#include "editor/services/pages/win/kwe_pagecommands.h"

#include "classlib/afx_globals.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/services/pages/win/ckwe_exportpagesdlg.h"
#include "editor/services/pages/win/ckwe_importpagesdlg.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/document/document_resource.h"

void KWE_RunExportPages(CKWE_PageEditor* editor, CWnd* parent) {
  if (!editor) return;
  if (!editor->CanExportPages()) {
    AfxMessageBox(IDS_KWE_PROTECTED, MB_OK | MB_ICONERROR);
    return;
  }
  CKWE_ExportPagesDlg dialog(parent);
  // Set before DoModal, as OnInitDialog takes the page count and first preview page from the
  // editor.
  dialog.SetPageEditor(editor);
  dialog.DoModal();
}

void KWE_RunImportPages(CKWE_PageEditor* editor, CWnd* parent) {
  if (!editor) return;
  if (!editor->CanImportPages()) {
    AfxMessageBox(IDS_KWE_PROTECTED, MB_OK | MB_ICONERROR);
    return;
  }
  CKWE_ImportPagesDlg dialog(parent);
  dialog.SetPageEditor(editor);
  // A cancelled import leaves the editor's view and the modified flag alone.
  if (dialog.DoModal() != IDOK) return;
  // The import cannot be undone: the editor reloads its page index, which
  // may now show an inserted page.
  editor->LoadPage(true);
  editor->InvalidateCanvas();
  if (CKWE_PDFDocument* document = editor->GetDocument()) document->SetModified(true);
}
