// Property sheets: a modal dialog of tabbed pages, each page a dialog from
// a resource or an in-memory template. The sheet and its pages are bound to
// their windows, so their message maps see the windows' messages; a page
// hears of its activation, of OK (OnApply, then OnOK) and of Cancel.
#pragma once

#include <vector>

#include "classlib/cdialog.h"

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  // With the default constructor the template is given in m_psp (for an
  // in-memory one: PSP_DLGINDIRECT in dwFlags and pResource).
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

  virtual BOOL OnSetActive();   // shows the members again after the first time
  virtual BOOL OnKillActive();  // saves the members; FALSE keeps the page
  virtual BOOL OnApply();       // OnOK; FALSE keeps the sheet open
  virtual void OnReset() { OnCancel(); }
  virtual BOOL OnQueryCancel() { return TRUE; }
  // Pages do not end the sheet themselves.
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL bChanged = TRUE);

  PROPSHEETPAGEW m_psp;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  friend class CPropertySheet;
  static INT_PTR CALLBACK PageProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  CString m_strCaption;
  BOOL m_bFirstSetActive = TRUE;
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  explicit CPropertySheet(const WCHAR* pszCaption = nullptr, CWnd* pParentWnd = nullptr,
                          UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  // The pages stay the caller's.
  void AddPage(CPropertyPage* pPage) { m_pages.push_back(pPage); }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  void SetTitle(const WCHAR* pszText, UINT nStyle = 0);
  // IDOK when the sheet closed with OK, IDCANCEL otherwise.
  virtual INT_PTR DoModal();

  PROPSHEETHEADERW m_psh;

 private:
  std::vector<CPropertyPage*> m_pages;
  std::vector<PROPSHEETPAGEW> m_records;
  CString m_strCaption;
  CWnd* m_pParentWnd;
};
