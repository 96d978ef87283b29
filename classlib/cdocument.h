// Documents: the data behind one or more views. A document knows its path
// (put into the recent-file list when set), its title, whether it has
// changes, and its views; it asks about unsaved changes before its windows
// close. Commands the views leave go to the document and then to its
// template. A document deletes itself when its last view goes (m_bAutoDelete).
#pragma once

#include "classlib/ccmdtarget.h"
#include "classlib/collections.h"
#include "classlib/cstring.h"

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument() = default;
  ~CDocument() override;  // leaves its template

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and shows it in the frames of the views.
  virtual void SetTitle(const WCHAR* pszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Makes the path absolute, takes its file name as the title and, with
  // bAddToMRU, puts it at the top of the recent-file list.
  virtual void SetPathName(const WCHAR* pszPathName, BOOL bAddToMRU = TRUE);
  // The title a document of the path gets: the path's file name.
  static CString TitleOfPath(const CString& path);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  // Views.
  virtual void AddView(CView* pView);
  virtual void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
  CView* GetNextView(POSITION& rPosition) const {
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
  }
  // Calls OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
  // Called when the list of views changed: without views the document closes.
  virtual void OnChangedViewList();

  // Life cycle. The defaults: a new document is empty and unmodified; an
  // opened one is the file if it can be read (documents read their data in
  // overrides); saving clears the modified flag.
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const WCHAR* pszPathName);
  virtual BOOL OnSaveDocument(const WCHAR* pszPathName);
  // Destroys the frames of every view, then (with m_bAutoDelete) the document.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  // With changes, asks whether to save them: Yes saves (FALSE when that
  // fails), No drops them, Cancel answers FALSE.
  virtual BOOL SaveModified();
  // TRUE when the frame may close: another frame still shows the document,
  // or SaveModified agrees.
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual void PreCloseFrame(CFrameWnd*) {}
  // Saves under pszPathName, or asks for a name when it is null.
  virtual BOOL DoSave(const WCHAR* pszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Numbers the frames of the views (":1", ":2" when there are several) and updates their titles.
  void UpdateFrameCounts();

  BOOL m_bAutoDelete = TRUE;

 protected:
  afx_msg void OnFileClose();
  DECLARE_MESSAGE_MAP()

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;

 private:
  friend class CDocTemplate;
};
