#include "editor/shell/bars/win/cmenuex.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cwinapp.h"
#include "classlib/cwnd.h"
#include "editor/shell/bars/kwe_menu_layout.h"

namespace {

// A greyed item's text for DrawState's drawing callback.
struct GrayedText {
  const WCHAR* text;
  int length;
  HFONT font;
  UINT format;
};

BOOL CALLBACK DrawGrayedText(HDC dc, LPARAM data, WPARAM, int cx, int cy) {
  const auto* text = reinterpret_cast<const GrayedText*>(data);
  HGDIOBJ previous = ::SelectObject(dc, text->font);
  RECT area = {0, 0, cx, cy};
  ::DrawTextW(dc, text->text, text->length, &area, text->format);
  ::SelectObject(dc, previous);
  return TRUE;
}

constexpr COLORREF kColumnColor = RGB(236, 233, 216);
constexpr COLORREF kFrameColor = RGB(49, 106, 197);
constexpr COLORREF kFillColor = RGB(200, 220, 253);
constexpr COLORREF kSeparatorColor = RGB(197, 194, 184);
constexpr int kFontHeight = 15;
// Text starts this far right of the image column's image.
constexpr int kTextIndent = 10;
// The states an item keeps when it is copied.
constexpr UINT kKeptStates = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK;

CString MenuText(HMENU hMenu, int nPos) {
  int length = ::GetMenuStringW(hMenu, nPos, nullptr, 0, MF_BYPOSITION);
  std::vector<WCHAR> buffer(static_cast<size_t>(length) * 2 + 2);
  ::GetMenuStringW(hMenu, nPos, buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
  return CString(buffer.data());
}

}  // namespace

IMPLEMENT_DYNAMIC(CMenuEx, CMenu)

CMenuEx::CMenuEx()
    : m_nSeparatorHeight(KWE_MENU_SEPARATOR_HEIGHT),
      m_crBack(::GetSysColor(COLOR_MENU)),
      m_crSelectedText(::GetSysColor(COLOR_MENUTEXT)),
      m_crText(::GetSysColor(COLOR_MENUTEXT)),
      m_crColumn(kColumnColor),
      m_crFrame(kFrameColor),
      m_crFill(kFillColor),
      m_cxImage(KWE_MENU_DEFAULT_IMAGE_SIZE),
      m_cyImage(KWE_MENU_DEFAULT_IMAGE_SIZE) {
  m_font.CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Arial");
}

CMenuEx::~CMenuEx() { Destroy(); }

BOOL CMenuEx::LoadMenu(UINT nIDResource) {
  HMENU hLoaded = ::LoadMenuW(AfxResourceHandle(), MAKEINTRESOURCEW(nIDResource));
  if (!hLoaded) return FALSE;
  return LoadFromHandle(hLoaded);
}

BOOL CMenuEx::LoadFromHandle(HMENU hMenu) {
  if (!hMenu || !::IsMenu(hMenu)) return FALSE;
  if (m_hMenu) Destroy();
  BOOL bMade = m_bPopupMode ? CreatePopupMenu() : CreateMenu();
  BOOL bBuilt = bMade && BuildFrom(hMenu);
  ::DestroyMenu(hMenu);
  return bBuilt;
}

int CMenuEx::TextWidth(const CString& text) {
  HWND hWnd = AfxApp() && AfxApp()->m_pMainWnd ? AfxApp()->m_pMainWnd->m_hWnd : nullptr;
  HDC hdc = ::GetDC(hWnd);
  HGDIOBJ old = ::SelectObject(hdc, m_font);
  RECT rc = {0, 0, 0, 0};
  ::DrawTextW(hdc, text, text.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  ::SelectObject(hdc, old);
  ::ReleaseDC(hWnd, hdc);
  return rc.right - rc.left;
}

CMenuExItem* CMenuEx::MakeRecord(HMENU hSource, int nPos, UINT nID, UINT nState,
                                 const CString& text) {
  auto* item = new CMenuExItem;
  item->nID = static_cast<int>(nID);
  item->pNormal = m_pNormal;
  item->pGrayed = m_pGrayed;
  item->pSelected = m_pSelected;
  UINT nOwnerDraw = m_bPopupMode ? MF_OWNERDRAW : MF_STRING;
  const WCHAR* pData = m_bPopupMode ? reinterpret_cast<const WCHAR*>(item) : text.GetString();
  BOOL bInserted = FALSE;
  if (item->nID == KWE_MENU_SEPARATOR_ID) {
    item->nHeight = m_nSeparatorHeight;
    bInserted = ::InsertMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_SEPARATOR |
                                                 (m_bPopupMode ? MF_OWNERDRAW : 0),
                              0, pData);
  } else if (item->nID == KWE_MENU_POPUP_ID) {
    item->strText = text;
    item->bPopup = TRUE;
    item->pSubMenu = new CMenuEx;
    item->pSubMenu->SetPopupMode(TRUE);
    item->pSubMenu->SetLists(m_pNormal, m_pGrayed, m_pSelected);
    if (item->pSubMenu->CreatePopupMenu() &&
        item->pSubMenu->BuildFrom(::GetSubMenu(hSource, nPos))) {
      KWE_MenuItemSize size = KWE_MenuRecordSize(item->nID, TextWidth(text));
      item->nWidth = size.width;
      item->nHeight = size.height;
      bInserted = ::InsertMenuW(m_hMenu, nPos,
                                MF_BYPOSITION | MF_POPUP | nOwnerDraw | (nState & 0xFF & kKeptStates),
                                reinterpret_cast<UINT_PTR>(item->pSubMenu->m_hMenu), pData);
    }
  } else {
    item->strText = text;
    KWE_MenuItemSize size = KWE_MenuRecordSize(item->nID, TextWidth(text));
    item->nWidth = size.width;
    item->nHeight = size.height;
    bInserted = ::InsertMenuW(m_hMenu, nPos, MF_BYPOSITION | nOwnerDraw | (nState & kKeptStates),
                              nID, pData);
  }
  if (!bInserted) {
    if (item->pSubMenu) item->pSubMenu->Destroy();
    delete item->pSubMenu;
    delete item;
    return nullptr;
  }
  return item;
}

BOOL CMenuEx::BuildFrom(HMENU hSource) {
  int nCount = ::GetMenuItemCount(hSource);
  for (int nPos = 0; nPos < nCount; ++nPos) {
    UINT nID = ::GetMenuItemID(hSource, nPos);
    UINT nState = ::GetMenuState(hSource, nPos, MF_BYPOSITION);
    CMenuExItem* item = MakeRecord(hSource, nPos, nID, nState, MenuText(hSource, nPos));
    if (!item) return FALSE;
    m_items.push_back(item);
  }
  return TRUE;
}

CMenuEx* CMenuEx::GetSubMenu(int nPos) const {
  if (nPos < 0 || nPos >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[nPos]->bPopup ? m_items[nPos]->pSubMenu : nullptr;
}

void CMenuEx::TakeImageSize(CImageList* pList) {
  IMAGEINFO info;
  if (pList && pList->GetImageInfo(0, &info)) {
    m_cxImage = info.rcImage.right - info.rcImage.left;
    m_cyImage = info.rcImage.bottom - info.rcImage.top;
  }
}

void CMenuEx::SetLists(CImageList* pNormal, CImageList* pGrayed, CImageList* pSelected) {
  m_pNormal = pNormal;
  m_pGrayed = pGrayed;
  m_pSelected = pSelected;
  TakeImageSize(pNormal ? pNormal : pSelected ? pSelected : pGrayed);
  ApplyLists();
}

void CMenuEx::ApplyLists() {
  for (CMenuExItem* item : m_items) {
    item->pNormal = m_pNormal;
    item->pGrayed = m_pGrayed;
    item->pSelected = m_pSelected;
    if (item->pSubMenu) item->pSubMenu->SetLists(m_pNormal, m_pGrayed, m_pSelected);
  }
}

void CMenuEx::SetImageList(CImageList* pList) {
  if (!pList) return;
  m_bOwnsLists = TRUE;
  m_pNormal = pList;
  TakeImageSize(pList);
  ApplyLists();
}

void CMenuEx::SetGrayedImageList(CImageList* pList) {
  if (!pList) return;
  m_bOwnsLists = TRUE;
  m_pGrayed = pList;
  if (!m_pNormal && !m_pSelected) TakeImageSize(pList);
  ApplyLists();
}

void CMenuEx::SetSelectedImageList(CImageList* pList) {
  if (!pList) return;
  m_bOwnsLists = TRUE;
  m_pSelected = pList;
  if (!m_pNormal && !m_pGrayed) TakeImageSize(pList);
  ApplyLists();
}

void CMenuEx::SetCommandImages(const UINT* pIDs, int nCount) {
  if (!m_pNormal && !m_pGrayed && !m_pSelected) return;
  for (CMenuExItem* item : m_items) {
    if (item->bPopup) {
      if (item->pSubMenu) item->pSubMenu->SetCommandImages(pIDs, nCount);
      continue;
    }
    int nImage = KWE_CommandImageIndex(pIDs, nCount, static_cast<uint32_t>(item->nID));
    if (nImage >= 0) item->nImage = nImage;
  }
}

void CMenuEx::MeasureMenuItem(LPMEASUREITEMSTRUCT lpMIS) {
  if (lpMIS->CtlType != ODT_MENU || !lpMIS->itemData) return;
  const auto* item = reinterpret_cast<const CMenuExItem*>(lpMIS->itemData);
  CImageList* pList = item->pNormal ? item->pNormal : item->pGrayed ? item->pGrayed
                                                                    : item->pSelected;
  IMAGEINFO info = {};
  bool bImage = pList && pList->GetImageInfo(0, &info);
  KWE_MenuItemSize size = KWE_MeasureMenuRecord(
      item->nID, {item->nWidth, item->nHeight}, bImage, info.rcImage.right - info.rcImage.left,
      info.rcImage.bottom - info.rcImage.top);
  lpMIS->itemWidth = static_cast<UINT>(size.width);
  lpMIS->itemHeight = static_cast<UINT>(size.height);
}

void CMenuEx::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->CtlType != ODT_MENU || !lpDIS->itemData) return;
  const auto* item = reinterpret_cast<const CMenuExItem*>(lpDIS->itemData);
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  BOOL bGrayed = (lpDIS->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  BOOL bChecked = (lpDIS->itemState & ODS_CHECKED) != 0;
  BOOL bSeparator = item->nID == KWE_MENU_SEPARATOR_ID;

  pDC->FillSolidRect(&rc, m_crBack);
  pDC->FillSolidRect(rc.left, rc.top, m_cxImage + 2, rc.Height(), m_crColumn);
  if (bSelected && !bSeparator && !bGrayed) {
    CPen pen(PS_SOLID, 1, m_crFrame);
    CBrush brush(m_crFill);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(&rc);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
  }

  CRect rcText(rc.left + m_cxImage + kTextIndent, rc.top, rc.right, rc.bottom);
  if (bSeparator) {
    CPen pen(PS_SOLID, 1, kSeparatorColor);
    CPen* pOld = pDC->SelectObject(&pen);
    int y = rc.top + rc.Height() / 2;
    pDC->MoveTo(rcText.left, y);
    pDC->LineTo(rc.right, y);
    pDC->SelectObject(pOld);
  } else {
    CFont* pOldFont = pDC->SelectObject(&m_font);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    if (bGrayed) {
      // Drawn embossed as the text of an enabled item is laid out, so that
      // the tab before the shortcut is expanded too.
      GrayedText text{item->strText.GetString(), item->strText.GetLength(),
                      static_cast<HFONT>(m_font.GetSafeHandle()), nFormat};
      ::DrawStateW(pDC->GetSafeHdc(), nullptr, &DrawGrayedText, reinterpret_cast<LPARAM>(&text), 0,
                   rcText.left, rcText.top, rcText.Width(), rcText.Height(),
                   DST_COMPLEX | DSS_DISABLED);
    } else {
      COLORREF crOld = pDC->SetTextColor(bSelected ? m_crSelectedText : m_crText);
      ::DrawTextW(pDC->GetSafeHdc(), item->strText, item->strText.GetLength(), &rcText, nFormat);
      pDC->SetTextColor(crOld);
    }
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
  }

  KWE_MenuImageChoice choice = KWE_ChooseMenuImage(
      {bChecked != 0, bGrayed != 0, bSelected != 0, item->nImage}, item->pNormal != nullptr,
      item->pGrayed != nullptr, item->pSelected != nullptr);
  CImageList* pList = choice.list == KWE_MENU_LIST_GRAYED     ? item->pGrayed
                      : choice.list == KWE_MENU_LIST_SELECTED ? item->pSelected
                      : choice.list == KWE_MENU_LIST_NORMAL   ? item->pNormal
                                                              : nullptr;
  if (pList && !bSeparator)
    pList->Draw(pDC, choice.index, CPoint(rc.left + 1, rc.top + 1), ILD_TRANSPARENT);
}

void CMenuEx::DeleteRecords() {
  for (CMenuExItem* item : m_items) {
    if (item->pSubMenu) {
      item->pSubMenu->Destroy();
      delete item->pSubMenu;
    }
    delete item;
  }
  m_items.clear();
}

BOOL CMenuEx::Destroy() {
  if (m_bOwnsLists) {
    for (CImageList* pList : {m_pNormal, m_pGrayed, m_pSelected})
      if (pList) pList->DeleteImageList();
    m_bOwnsLists = FALSE;
  }
  m_pNormal = m_pGrayed = m_pSelected = nullptr;
  // The sub-menus' handles go with this menu's.
  for (CMenuExItem* item : m_items)
    if (item->pSubMenu) item->pSubMenu->Detach();
  DeleteRecords();
  if (!m_hMenu) return TRUE;
  return DestroyMenu();
}

void CMenuEx::RefreshItems() {
  if (!m_bPopupMode || m_items.empty() || !m_hMenu) return;
  int nCount = ::GetMenuItemCount(m_hMenu);
  for (int nPos = 0; nPos < nCount; ++nPos) {
    UINT nID = ::GetMenuItemID(m_hMenu, nPos);
    UINT nState = ::GetMenuState(m_hMenu, nPos, MF_BYPOSITION);
    CString text = MenuText(m_hMenu, nPos);
    CMenuExItem* item = nPos < static_cast<int>(m_items.size()) ? m_items[nPos] : nullptr;
    if (!item || item->nID != static_cast<int>(nID)) {
      // An item added or changed by the owner: made owner-drawn in place.
      auto* fresh = new CMenuExItem;
      fresh->nID = static_cast<int>(nID);
      fresh->strText = text;
      KWE_MenuItemSize size = KWE_MenuRecordSize(fresh->nID, TextWidth(text));
      fresh->nWidth = size.width;
      fresh->nHeight = fresh->nID == KWE_MENU_SEPARATOR_ID ? m_nSeparatorHeight : size.height;
      fresh->pNormal = m_pNormal;
      fresh->pGrayed = m_pGrayed;
      fresh->pSelected = m_pSelected;
      if (nID != static_cast<UINT>(KWE_MENU_POPUP_ID))
        ::ModifyMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | (nState & kKeptStates), nID,
                      reinterpret_cast<const WCHAR*>(fresh));
      m_items.insert(m_items.begin() + nPos, fresh);
      continue;
    }
    if (item->bPopup || item->nID == KWE_MENU_SEPARATOR_ID) continue;
    if (!(nState & MF_OWNERDRAW) || text == item->strText) {
      item->strText = text;
      ::ModifyMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | (nState & kKeptStates), nID,
                    reinterpret_cast<const WCHAR*>(item));
    }
  }
  while (static_cast<int>(m_items.size()) > nCount) {
    CMenuExItem* last = m_items.back();
    m_items.pop_back();
    if (last->pSubMenu) {
      last->pSubMenu->Detach();
      delete last->pSubMenu;
    }
    delete last;
  }
}

void CMenuEx::RefreshMenu(CMenu* pMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pMenu) return;
  if (strcmp(pMenu->GetRuntimeClass()->m_lpszClassName, "CMenuEx") == 0)
    static_cast<CMenuEx*>(pMenu)->RefreshItems();
}
