// Menus whose items the program draws: a light column with an image per
// command, texts in Arial, a framed highlight, greyed texts and images for
// disabled items and a check image for checked ones. A menu loaded from the
// resources (or an existing menu) is copied into a CMenuEx; its items are
// owner-drawn and keep their texts for their mnemonic keys; the titles of a
// menu bar are drawn as the system draws them, in its menu font.
#pragma once

#include <vector>

#include "classlib/cimagelist.h"
#include "classlib/cmenu.h"
#include "classlib/gdi_objects.h"

class CMenuEx;

// One menu position; its address is the owner-draw item data.
struct CMenuExItem {
  CString strText;
  int nID = 0;  // 0 separator, -1 pop-up
  int nWidth = 0;
  int nHeight = 0;
  CImageList* pNormal = nullptr;
  CImageList* pGrayed = nullptr;
  CImageList* pSelected = nullptr;
  int nImage = -1;
  BOOL bPopup = FALSE;
  BOOL bBar = FALSE;            // a title of a menu bar
  CMenuEx* pSubMenu = nullptr;  // owned
};

class CMenuEx : public CMenu {
  DECLARE_DYNAMIC(CMenuEx)
 public:
  CMenuEx();
  ~CMenuEx() override;

  void SetPopupMode(BOOL bPopup) { m_bPopupMode = bPopup; }
  BOOL LoadMenu(UINT nIDResource);
  // Copies an existing menu, which is destroyed afterwards.
  BOOL LoadFromHandle(HMENU hMenu);
  // The sub-menu of the pop-up at a position; null otherwise.
  CMenuEx* GetSubMenu(int nPos) const;

  // The menu takes the lists: it destroys their images when it is destroyed.
  void SetImageList(CImageList* pList);
  void SetGrayedImageList(CImageList* pList);
  void SetSelectedImageList(CImageList* pList);
  // Item with identifier ids[j] shows image j (the last equal entry wins).
  void SetCommandImages(const UINT* pIDs, int nCount);

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override { MeasureMenuItem(lpMIS); }
  BOOL Destroy();
  // Brings the records in line with the menu's current items.
  void RefreshItems();

  // For the owner window's pop-up initialisation and measure messages.
  static void RefreshMenu(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
  static void MeasureMenuItem(LPMEASUREITEMSTRUCT lpMIS);

  const std::vector<CMenuExItem*>& Items() const { return m_items; }
  CSize GetImageSize() const { return CSize(m_cxImage, m_cyImage); }

 protected:
  BOOL BuildFrom(HMENU hSource);
  CMenuExItem* MakeRecord(HMENU hSource, int nPos, UINT nID, UINT nState, const CString& text);
  int TextWidth(const CString& text);
  void DrawBarTitle(LPDRAWITEMSTRUCT lpDIS, const CString& text);
  void SetLists(CImageList* pNormal, CImageList* pGrayed, CImageList* pSelected);
  void ApplyLists();
  void TakeImageSize(CImageList* pList);
  void DeleteRecords();

  BOOL m_bPopupMode = FALSE;
  int m_nSeparatorHeight;
  COLORREF m_crBack, m_crSelectedText, m_crText, m_crColumn, m_crFrame, m_crFill;
  int m_cxImage, m_cyImage;
  CImageList* m_pNormal = nullptr;
  CImageList* m_pGrayed = nullptr;
  CImageList* m_pSelected = nullptr;
  BOOL m_bOwnsLists = FALSE;  // set on the menu the owner gave the lists to
  CFont m_font;
  CFont m_barFont;  // the system's menu font, for the titles of a menu bar
  std::vector<CMenuExItem*> m_items;
};
