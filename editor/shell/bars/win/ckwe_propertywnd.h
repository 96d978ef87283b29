// The property window: a tab control of named layers ("General", "Page",
// "Text", "Path", "Image", "Shading"), each a property grid (or a page
// host) on its own tab. Tools add their layers hidden; whenever the
// selection changes they hide the layers that do not apply and select the
// ones that do. Tabs stay sorted by the string identifier of their name;
// a layer's window is made when the layer is first shown.
#pragma once

#include <map>
#include <string>

#include "classlib/cframewnd.h"
#include "classlib/controls.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/widgets/kwe_propertytypes.h"

class CKWE_PropertyGridBase;
class CKWE_ToolMgr;
class IKWE_PropertyRefresher;

class CKWE_PropertyLayerTab : public CTabCtrl {
  DECLARE_DYNAMIC(CKWE_PropertyLayerTab)
 public:
  CKWE_PropertyLayerTab();
  ~CKWE_PropertyLayerTab() override;  // deletes every layer

  // The layer's name is string nNameID; kinds KWE_LAYER_GRID and
  // KWE_LAYER_PAGE_HOST. Null when refused (see the window's messages).
  CKWE_PropertyGridBase* AddLayer(UINT nNameID, int nKind, int nNameWidth, int nValueWidth,
                                  KWE_PropertyCallback pCallback, void* pUserData, BOOL bHeader,
                                  BOOL bShown, BOOL bSelect);
  // Shown layers first (*pbShown 1), then hidden ones (0).
  CKWE_PropertyGridBase* FindLayer(const WCHAR* pszName, int* pbShown = nullptr) const;
  BOOL SelectLayer(const WCHAR* pszName);
  BOOL HideLayer(const WCHAR* pszName);
  BOOL GetTabText(int nIndex, WCHAR* pszBuffer, int nSize) const;
  int FindTab(const WCHAR* pszName) const;
  int GetInsertPosition(const WCHAR* pszName) const;

  // Placed grids ask this to refill every shown layer; borrowed.
  IKWE_PropertyRefresher* m_pRefresher = nullptr;

 protected:
  typedef std::map<std::u16string, CKWE_PropertyGridBase*> LayerMap;
  static std::u16string Key(const WCHAR* psz) { return reinterpret_cast<const char16_t*>(psz); }
  CString CurrentTabText() const;
  void PlaceCurrentLayer();
  int InsertTab(int nIndex, const WCHAR* pszName);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  LayerMap m_shown;
  LayerMap m_hidden;
  std::map<std::u16string, UINT> m_order;  // name -> string identifier
  CRect m_rcPage;
  CFont m_font;
};

class CKWE_PropertyWnd : public CMiniFrameWnd {
  DECLARE_DYNAMIC(CKWE_PropertyWnd)
 public:
  CKWE_PropertyWnd();
  ~CKWE_PropertyWnd() override;

  // Nothing without a controller; otherwise a child window with a client
  // edge, to be docked as a tab of a panel container.
  BOOL Create(const WCHAR* pszTitle, const RECT& rect, CWnd* pParentWnd,
              CKWE_ToolMgr* pController, IKWE_PropertyRefresher* pRefresher = nullptr);

  CKWE_PropertyLayerTab m_layerTab;
  CKWE_ToolMgr* GetController() const { return m_pController; }
  BOOL IsClosedByUser() const { return m_bClosedByUser; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnClose();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()

  CKWE_ToolMgr* m_pController = nullptr;
  BOOL m_bClosedByUser = FALSE;
};
