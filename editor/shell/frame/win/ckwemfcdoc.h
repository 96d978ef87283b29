// The document shell of one window: it hands opening to the controller,
// points to the editor document it shows (shared with other windows of the
// same file) and asks whether to save changes when its window closes.
#pragma once

#include "classlib/cdocument.h"

class CKWE_PDFDocument;

class CKWEMFCDoc : public CDocument {
  DECLARE_DYNCREATE(CKWEMFCDoc)
 public:
  CKWEMFCDoc();

  BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
  BOOL OnOpenDocument(const WCHAR* pszPathName) override;
  BOOL SaveModified() override;
  // The class library's close; a document no other window and no editor
  // holds any more is closed with it (its working copy goes).
  void OnCloseDocument() override;

  CKWE_PDFDocument* m_pPDFDocument = nullptr;  // not owned

 protected:
  afx_msg void OnFileSaveAs();
  afx_msg void OnFileSave();
  DECLARE_MESSAGE_MAP()
};
