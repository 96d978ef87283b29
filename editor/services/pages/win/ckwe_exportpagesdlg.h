// The Export Pages dialog: the chosen pages of the open document (the
// current page or a typed list) written into a new PDF file, with a
// preview of the document's pages.
#pragma once

#include <map>

#include "classlib/cstring.h"
#include "editor/services/pages/win/ckwe_pagepreviewdlg.h"

class CKWE_Page;
class CKWE_PageEditor;

class CKWE_ExportPagesDlg : public CKWE_PagePreviewDlg {
 public:
  explicit CKWE_ExportPagesDlg(CWnd* parent = nullptr);
  // Clears the preview cache; the pages stay with the document.
  ~CKWE_ExportPagesDlg() override = default;

  // The editor whose document is exported; the preview starts at its
  // current page. 0 for a null editor.
  int SetPageEditor(CKWE_PageEditor* editor);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strDestination;
  CString m_strTotalPages;
  CString m_strPageList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int PreviewPageCount() override;
  bool DrawPreviewPage(int index, HDC dc, const CQZ_RectI& pane) override;

 private:
  void OnBrowse();
  // Whether the destination may be written: never the document's working
  // copy; its own file only when the user agrees.
  bool MayWrite(const CQZ_String8& path);

  CKWE_PageEditor* m_pPageEditor = nullptr;
  CEdit m_pageListEdit;
  std::map<int, CKWE_Page*> m_previewCache;  // the document's pages
};
