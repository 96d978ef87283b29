// The main frame's status bar with live controls in its panes: a show-
// comments check box, four page buttons, an editable page list ("%d of %d")
// and an editable zoom list. The page editor keeps them in step with the
// page shown and its zoom; the user navigates and zooms through them.
#pragma once

#include <vector>

#include "classlib/controls.h"
#include "classlib/cstatusbar.h"
#include "classlib/gdi_objects.h"

class CKWE_IconButton;
class CKWE_StatusBar;
class IKWE_StatusBarClient;

// The page and zoom lists: Enter and selection changes go to the bar.
class CKWE_StatusCombo : public CComboBox {
  DECLARE_DYNAMIC(CKWE_StatusCombo)
 public:
  explicit CKWE_StatusCombo(CKWE_StatusBar* pBar) : m_pBar(pBar) {}
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The list deletes itself once its window is gone.
  void PostNcDestroy() override { delete this; }

 protected:
  afx_msg BOOL OnSelChange();
  afx_msg BOOL OnDropDown();
  DECLARE_MESSAGE_MAP()

 private:
  CKWE_StatusBar* m_pBar;
};

class CKWE_StatusBar : public CStatusBar {
  DECLARE_DYNAMIC(CKWE_StatusBar)
 public:
  CKWE_StatusBar();
  ~CKWE_StatusBar() override;

  // The program's side of the controls; borrowed.
  void SetClient(IKWE_StatusBarClient* pClient) { m_pClient = pClient; }

  struct PaneRecord {
    UINT nID = 0;
    int cxWidth = 0;
    UINT nStyle = 0;
    CString strText;
  };

  // Pane management; the adds show an error and return FALSE when the index
  // is out of range or the identifier exists.
  BOOL AddIconButtonPane(int nIndex, UINT nID, CKWE_IconButton** ppButton, DWORD dwStyle,
                         UINT nIcon, UINT nIcon2, int cxWidth);
  BOOL AddButtonPane(int nIndex, UINT nID, CButton** ppButton, DWORD dwStyle,
                     const WCHAR* pszText, int cxWidth);
  BOOL AddComboPane(int nIndex, UINT nID, CKWE_StatusCombo** ppCombo, int cxWidth);
  BOOL InsertPane(UINT nID, int nIndex);
  BOOL GetPaneRecord(int nIndex, PaneRecord* pRecord) const;
  BOOL SetPaneRecord(int nIndex, const PaneRecord& record);
  void SetStatusText(const WCHAR* pszText) { SetPaneText(0, pszText); }
  void SetPaneWidth(int nIndex, int cxWidth);
  void EnablePaneControl(int nIndex, BOOL bEnable);

  // Page and zoom state.
  void CreatePaneControls();
  BOOL ResetPageControls();
  void SetPageInfo(int nPageIndex, int nPageCount, int nZoomIndex, double dZoomPercent);
  void SetZoom(int nZoomIndex, double dZoomPercent);
  void EnableNavigation(BOOL bEnable);
  void EnableZoomCombo(BOOL bEnable);
  void EnableShowComments(BOOL bEnable);
  BOOL IsNavigationEnabled() const;
  BOOL IsPageComboEnabled() const;
  BOOL IsShowCommentsChecked() const;
  void SetShowComments(BOOL bShow);

  // From the lists.
  void OnComboEnter(UINT nID);
  void OnComboSelChange(UINT nID);
  // A list about to drop down: the page box gets all its entries.
  void OnComboDropDown(UINT nID);

  CKWE_StatusCombo* GetPageList() const { return m_pPageList; }
  CKWE_StatusCombo* GetZoomList() const { return m_pZoomList; }
  CButton* GetShowCommentsBox() const { return m_pShowComments; }
  CKWE_IconButton* GetNavButton(int n) const { return m_pNav[n]; }
  int GetCurrentPage() const { return m_nCurrentPage; }
  int GetZoomIndex() const { return m_nZoomIndex; }

  // Lays the controls over their panes.
  void PlaceControls();

 protected:
  struct PaneControl {
    HWND hWnd;
    UINT nID;
    BOOL bDestroy;
  };
  BOOL CanAddPane(int nIndex, UINT nID);
  BOOL AddControlPane(int nIndex, UINT nID, CWnd* pControl, int cxWidth);
  CWnd* ControlOf(UINT nID) const;
  void SelectZoom(int nZoomIndex, double dZoomPercent);
  // The page box's entries "1 of N" as far as a closed box shows them (the
  // current page and those the arrow keys and the wheel step to); the rest
  // when the list drops down: a long document's list costs only what is
  // seen of it.
  void FillPageList(int nPageIndex, int nPageCount);
  int ClosedPageEntries(int nPageIndex) const;
  // Appends the entries up to "last of N"; Add leaves the repainting to
  // its caller.
  void AppendPageEntries(int last);
  void AddPageEntries(int last);
  void OnPageEnter();
  void OnZoomEnter();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnNavButton(UINT nID);
  afx_msg void OnUpdateNavButton(CCmdUI* pCmdUI);
  afx_msg void OnShowComments();
  afx_msg void OnUpdateShowComments(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

  std::vector<PaneControl> m_controls;
  CKWE_StatusCombo* m_pPageList = nullptr;  // deletes itself
  CKWE_StatusCombo* m_pZoomList = nullptr;
  CKWE_IconButton* m_pNav[4] = {};  // first, previous, next, last
  int m_nNavShown[4] = {-1, -1, -1, -1};  // the icon shown: 0 disabled, 1 enabled
  CButton* m_pShowComments = nullptr;
  int m_nCurrentPage = 0;
  int m_nPageCount = 0;
  int m_nZoomIndex = -1;
  CFont m_font;
  IKWE_StatusBarClient* m_pClient = nullptr;
};

// The main frame's status bar, or null.
CKWE_StatusBar* KWE_GetStatusBar();
