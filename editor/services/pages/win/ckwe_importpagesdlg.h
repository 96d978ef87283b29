// The Import Pages dialog: pages of another PDF file (all of them or a
// typed list) copied into the open document before or after the current
// page, with a preview of the source's pages.
#pragma once

#include <map>

#include "classlib/cstring.h"
#include "editor/services/pages/win/ckwe_pagepreviewdlg.h"

class CKWE_PageEditor;
class CPDF_Page;
class CPDF_Parser;

class CKWE_ImportPagesDlg : public CKWE_PagePreviewDlg {
 public:
  explicit CKWE_ImportPagesDlg(CWnd* parent = nullptr);
  // Destroys the cached pages and the source parser.
  ~CKWE_ImportPagesDlg() override;

  void SetPageEditor(CKWE_PageEditor* editor) { m_pPageEditor = editor; }

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strTotalPages;
  CString m_strPageList;
  CString m_strSourcePath;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int PreviewPageCount() override;
  bool DrawPreviewPage(int index, HDC dc, const CQZ_RectI& pane) override;
  bool CanNavigate() override { return m_pSourceParser != nullptr; }

 private:
  void OnBrowse();
  // Takes the file as the source: its page count, the combo and the
  // preview parser. False (with the reason shown) when it is refused.
  bool AcceptSource(const CQZ_String8& path);
  void ReleaseSource();
  // The editor's document learns of the pages inserted at the position.
  void AdoptInsertedPages(int position, int count);

  CKWE_PageEditor* m_pPageEditor = nullptr;
  CEdit m_pageListEdit;
  CPDF_Parser* m_pSourceParser = nullptr;     // owned, for the preview
  std::map<int, CPDF_Page*> m_previewCache;  // owned pages of that parser
};
