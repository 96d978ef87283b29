// Document templates tie a document class to the frame and view classes
// that show it, with the resources of one id: the menu and accelerators the
// frames share and the string of document names ("\nDocName\nFileNewName\n
// Filter name\n.ext"). A multiple-document template opens any number of
// documents, each in a new MDI child frame. The document manager keeps the
// application's templates and runs New, Open and the closing of everything.
#pragma once

#include "classlib/ccmdtarget.h"
#include "classlib/collections.h"
#include "classlib/cstring.h"

class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  ~CDocTemplate() override;  // deletes the documents still open

  // Loads the shared menu and accelerators (done when the template is added).
  virtual void LoadTemplate();
  virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  POSITION GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
  }

  virtual CDocument* CreateNewDocument();
  // A frame of the template's frame class with a view of its view class on pDoc.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  // Opens the file in a new document and frame, or (null path) a new
  // document; null when it cannot be made or opened.
  virtual CDocument* OpenDocumentFile(const WCHAR* pszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDoc);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelTable = nullptr;

 protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
               CRuntimeClass* pViewClass);
  CPtrList m_docList;
  CString m_strDocStrings;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;
  CDocument* OpenDocumentFile(const WCHAR* pszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDoc) override;

 private:
  // Makes the document's frame and opens the file (or starts a new document)
  // in it; a frame whose document fails is destroyed again, and null returned.
  CFrameWnd* OpenInNewFrame(CDocument* doc, const WCHAR* pszPathName);
  UINT m_nUntitledCount = 0;
};

class CDocManager {
 public:
  CDocManager() = default;
  virtual ~CDocManager();  // deletes the templates
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
  }
  int GetOpenDocumentCount() const;

  // A file that is open already is shown (its first view's frame is
  // activated) instead of being opened again; paths compare without regard to case.
  virtual CDocument* OpenDocumentFile(const WCHAR* pszFileName);
  virtual void OnFileNew();
  virtual void OnFileOpen();
  // Asks for a file name with the templates' filters; FALSE when cancelled.
  virtual BOOL DoPromptFileName(CString& fileName, const WCHAR* pszTitle, DWORD lFlags,
                                BOOL bOpenFileDialog, CDocTemplate* pTemplate);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);

 protected:
  CPtrList m_templateList;
};
