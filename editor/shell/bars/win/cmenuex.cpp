/*
 * Copies a Win32 menu into owner-drawn items backed by heap records whose addresses are the item
 * data. LoadFromHandle makes the new menu, then BuildFrom walks the source and MakeRecord inserts
 * one item per position, recursing into sub-menus. MeasureMenuItem and DrawItem get the record
 * back from the item data. RefreshItems matches the records to the menu again after its items have
 * changed. The pop-up mode must be set before loading, as it picks the kind of menu and the font.
 * Image lists are shared by pointer down the tree, and the menu with m_bOwnsLists set deletes
 * their images.
 */
#include "editor/shell/bars/win/cmenuex.h"

#include <algorithm>

#include "classlib/afx_globals.h"
#include "classlib/cmdiframewnd.h"
#include "classlib/cwinapp.h"
#include "classlib/cwnd.h"
#include "editor/shell/bars/kwe_menu_layout.h"

namespace {

// A greyed item's text for DrawState's drawing callback.
struct GrayedText {
  // Borrowed from the item's record. DrawStateW calls back before it returns, so no copy is
  // needed.
  const WCHAR* text;
  HFONT font;
  UINT format;
};

// The text as shown (each single "&" taken out, "&&" shown as "&") and the
// position in it of the first single "&"'s letter, the mnemonic; -1 when
// there is none.
int MnemonicPosition(const CString& text, CString* shown) {
  int mnemonic = -1;
  shown->Empty();
  for (int i = 0; i < text.GetLength(); ++i) {
    // "Save && E&xit" becomes "Save & Exit" with mnemonic 8, the index of the "x". An "&" at the
    // very end has no letter after it and is kept as text.
    if (text[i] == L'&' && i + 1 < text.GetLength()) {
      ++i;
      if (text[i] != L'&' && mnemonic < 0) mnemonic = shown->GetLength();
    }
    *shown += text[i];
  }
  return mnemonic;
}

// Where the letter at a position of a line is drawn, as offsets from the
// line's left end: the letters are placed in their reading order, so the
// letters left of it are those that come before it in that order, which in
// right-to-left words are the ones after it in the text.
struct Span {
  int left;
  int right;
};
// The position must lie inside the line, which DrawMenuText checks first. The span is the
// difference between two prefix widths: the letters drawn before this one, and the same letters
// with it.
Span LetterSpan(HDC dc, const CString& line, int position) {
  const int count = line.GetLength();
  std::vector<UINT> order(static_cast<size_t>(count));
  GCP_RESULTSW placement = {};
  placement.lStructSize = sizeof placement;
  placement.lpOrder = order.data();
  placement.nGlyphs = static_cast<UINT>(count);
  std::vector<WCHAR> visual(line.GetString(), line.GetString() + count);
  if (::GetCharacterPlacementW(dc, line, count, 0, &placement, GCP_REORDER)) {
    std::vector<WCHAR> reordered(static_cast<size_t>(count), 0);
    // order[i] is the place on screen of letter i. For a three-letter right-to-left word the order
    // is 2, 1, 0, so a mnemonic at 0 moves to 2 and is measured after the other two letters.
    for (int i = 0; i < count; ++i)
      if (order[i] < static_cast<UINT>(count)) reordered[order[i]] = line[i];
    // A slot still 0 means that the letters did not each get a place of their own. The line is
    // then measured in text order, with the position unchanged.
    if (std::find(reordered.begin(), reordered.end(), 0) == reordered.end()) {
      visual = reordered;
      position = static_cast<int>(order[position]);
    }
  }
  SIZE before = {}, through = {};
  ::GetTextExtentPoint32W(dc, visual.data(), position, &before);
  ::GetTextExtentPoint32W(dc, visual.data(), position + 1, &through);
  return {before.cx, through.cx};
}

// Draws a menu text as DrawText does, with the mnemonic underlined where its
// letter is drawn: DrawText places the underline by the letters before the
// mnemonic in the text, under another letter of a right-to-left word.
void DrawMenuText(HDC dc, const CString& text, RECT area, UINT format) {
  CString shown;
  // The "&" signs are gone from the shown text, so each DrawTextW call needs DT_NOPREFIX;
  // otherwise an "&" that came from "&&" would be taken for a prefix again.
  int mnemonic = MnemonicPosition(text, &shown);
  ::DrawTextW(dc, shown, shown.GetLength(), &area, format | DT_NOPREFIX);
  int tab = shown.Find(L'\t');
  // Only the part before the first tab is measured for the underline. A mnemonic in the shortcut
  // part after the tab gets none.
  CString line = tab < 0 ? shown : shown.Left(tab);
  if (mnemonic < 0 || mnemonic >= line.GetLength()) return;
  // The width for centring is that of the whole text, as DrawTextW centres it, not just of the
  // part before the tab.
  RECT whole = area;
  ::DrawTextW(dc, shown, shown.GetLength(), &whole, format | DT_NOPREFIX | DT_CALCRECT);
  int x = area.left;
  // An area from 10 to 110 and a text 40 wide give (10 + 110 - 40) / 2 = 40.
  if (format & DT_CENTER) x = (area.left + area.right - (whole.right - whole.left)) / 2;
  TEXTMETRICW metrics = {};
  ::GetTextMetricsW(dc, &metrics);
  int y = area.top;
  // Follows DrawTextW's centring of a single line. An area from 0 to 20, a height of 16 and an
  // ascent of 13 give 10 - 8 = 2, and the underline is drawn at 2 + 13 + 1 = 16, just below the
  // baseline.
  if (format & DT_VCENTER) y = area.top + (area.bottom - area.top) / 2 - metrics.tmHeight / 2;
  y += metrics.tmAscent + 1;
  Span span = LetterSpan(dc, line, mnemonic);
  // Taking the text colour from the DC lets the underline follow whatever colour the caller has
  // set, for selected and greyed texts too.
  HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetTextColor(dc));
  HGDIOBJ previous = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x + span.left, y, nullptr);
  ::LineTo(dc, x + span.right, y);
  ::SelectObject(dc, previous);
  ::DeleteObject(pen);
}

BOOL CALLBACK DrawGrayedText(HDC dc, LPARAM data, WPARAM, int cx, int cy) {
  const auto* text = reinterpret_cast<const GrayedText*>(data);
  // DrawStateW may pass a DC other than the one DrawItem prepared, so the font is selected here
  // again.
  HGDIOBJ previous = ::SelectObject(dc, text->font);
  DrawMenuText(dc, text->text, {0, 0, cx, cy}, text->format);
  ::SelectObject(dc, previous);
  return TRUE;
}

// An owner-drawn item keeps its text too, so that the system finds it by
// its mnemonic key.
void KeepText(HMENU menu, int position, const CString& text) {
  // With MIIM_STRING alone the item's type and data stay as they are, so it remains owner-drawn.
  // Call this after InsertMenuW or ModifyMenuW, whose last argument is the item data for an
  // owner-drawn item and not its text. RefreshItems reads this text back to notice changes.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<WCHAR*>(text.GetString());
  ::SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
}

constexpr COLORREF kColumnColor = RGB(236, 233, 216);
constexpr COLORREF kFrameColor = RGB(49, 106, 197);
constexpr COLORREF kFillColor = RGB(200, 220, 253);
constexpr COLORREF kSeparatorColor = RGB(197, 194, 184);
// A positive height asks CreateFont for the height of the whole character cell, not of the letters
// alone.
constexpr int kFontHeight = 15;
// Text starts this far right of the image column's image.
constexpr int kTextIndent = 10;
// The states an item keeps when it is copied.
constexpr UINT kKeptStates = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK;

CString MenuText(HMENU hMenu, int nPos) {
  // The first call gives the length without the ending zero. An item without a text gives 0, and
  // the zero-filled buffer then yields an empty string.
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
  // The loaded menu is only a source: LoadFromHandle copies its items and then destroys it.
  HMENU hLoaded = ::LoadMenuW(AfxResourceHandle(), MAKEINTRESOURCEW(nIDResource));
  if (!hLoaded) return FALSE;
  return LoadFromHandle(hLoaded);
}

// When it gets as far as building, the source is destroyed whether or not the copy succeeds, so
// the caller must not use the handle afterwards. After a failed build the items made so far stay
// until Destroy.
BOOL CMenuEx::LoadFromHandle(HMENU hMenu) {
  if (!hMenu || !::IsMenu(hMenu)) return FALSE;
  // Destroy also clears the image lists, so loading into a menu already in use means setting the
  // lists and command images again.
  if (m_hMenu) Destroy();
  // The bar font must exist before BuildFrom, because TextWidth measures the titles with it. It is
  // made once and kept for later loads.
  if (!m_bPopupMode && !m_barFont.GetSafeHandle()) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_barFont.CreateFontIndirect(&metrics.lfMenuFont);
  }
  BOOL bMade = m_bPopupMode ? CreatePopupMenu() : CreateMenu();
  // Sub-menus are copied item by item and not moved over, so destroying the source with all its
  // sub-menus takes nothing from the copy.
  BOOL bBuilt = bMade && BuildFrom(hMenu);
  ::DestroyMenu(hMenu);
  return bBuilt;
}

int CMenuEx::TextWidth(const CString& text) {
  HWND hWnd = AfxApp() && AfxApp()->m_pMainWnd ? AfxApp()->m_pMainWnd->m_hWnd : nullptr;
  HDC hdc = ::GetDC(hWnd);
  // The same fonts draw the text later, so the measured width fits. The mode is that of the menu
  // holding the item: a bar's pop-up title is measured in the bar font.
  HGDIOBJ old = ::SelectObject(hdc, m_bPopupMode ? m_font : m_barFont);
  RECT rc = {0, 0, 0, 0};
  ::DrawTextW(hdc, text, text.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  ::SelectObject(hdc, old);
  ::ReleaseDC(hWnd, hdc);
  return rc.right - rc.left;
}

// Makes the record for one position and inserts its item into m_hMenu, with a whole sub-menu for a
// pop-up. On failure it frees everything it made and returns null; on success the caller has to
// store the record, since the menu item already points to it.
CMenuExItem* CMenuEx::MakeRecord(HMENU hSource, int nPos, UINT nID, UINT nState,
                                 const CString& text) {
  auto* item = new CMenuExItem;
  item->nID = static_cast<int>(nID);
  // The record carries the lists itself because MeasureMenuItem is static and sees nothing but the
  // item data.
  item->pNormal = m_pNormal;
  item->pGrayed = m_pGrayed;
  item->pSelected = m_pSelected;
  // The titles of a menu bar are drawn too, for their mnemonics' underlines.
  const WCHAR* pData = reinterpret_cast<const WCHAR*>(item);
  item->bBar = !m_bPopupMode;
  BOOL bInserted = FALSE;
  if (item->nID == KWE_MENU_SEPARATOR_ID) {
    item->nHeight = m_nSeparatorHeight;
    // In a pop-up the separator is owner-drawn too, so that DrawItem can carry the image column
    // past it. In a bar it is left to the system.
    bInserted = ::InsertMenuW(
        m_hMenu, nPos, MF_BYPOSITION | MF_SEPARATOR | (m_bPopupMode ? MF_OWNERDRAW : 0), 0, pData);
  } else if (item->nID == KWE_MENU_POPUP_ID) {
    item->strText = text;
    item->bPopup = TRUE;
    item->pSubMenu = new CMenuEx;
    // Mode and lists come before BuildFrom: the sub-menu's records take their font, bBar and lists
    // from them as they are made.
    item->pSubMenu->SetPopupMode(TRUE);
    item->pSubMenu->SetLists(m_pNormal, m_pGrayed, m_pSelected);
    if (item->pSubMenu->CreatePopupMenu() &&
        item->pSubMenu->BuildFrom(::GetSubMenu(hSource, nPos))) {
      KWE_MenuItemSize size = KWE_MenuRecordSize(item->nID, TextWidth(text));
      // A bar title keeps the bare text width, which MeasureMenuItem passes on unchanged.
      item->nWidth = item->bBar ? TextWidth(text) : size.width;
      item->nHeight = size.height;
      // For a pop-up GetMenuState puts the number of items in the high byte. A greyed one with 5
      // items gives 0x0511; the low byte is 0x11, and the kept states leave 0x01, MF_GRAYED.
      bInserted = ::InsertMenuW(
          m_hMenu, nPos, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW | (nState & 0xFF & kKeptStates),
          reinterpret_cast<UINT_PTR>(item->pSubMenu->m_hMenu), pData);
    }
  } else {
    item->strText = text;
    KWE_MenuItemSize size = KWE_MenuRecordSize(item->nID, TextWidth(text));
    item->nWidth = size.width;
    item->nHeight = size.height;
    bInserted = ::InsertMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | (nState & kKeptStates),
                              nID, pData);
  }
  if (!bInserted) {
    // The sub-menu was not attached to this menu, so its handle has to be destroyed here.
    if (item->pSubMenu) item->pSubMenu->Destroy();
    delete item->pSubMenu;
    delete item;
    return nullptr;
  }
  if (item->nID != KWE_MENU_SEPARATOR_ID) KeepText(m_hMenu, nPos, text);
  return item;
}

// Appends one record per position, so that m_items[n] describes the item at position n; GetSubMenu
// and RefreshItems rely on this. A source whose count fails gives -1, and the loop then adds
// nothing.
BOOL CMenuEx::BuildFrom(HMENU hSource) {
  int nCount = ::GetMenuItemCount(hSource);
  for (int nPos = 0; nPos < nCount; ++nPos) {
    // GetMenuItemID gives 0 for a separator and -1 for a pop-up, the two special ids that
    // MakeRecord tests for.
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
  // Without a list, or with one that has no image 0, the former size stays.
  if (pList && pList->GetImageInfo(0, &info)) {
    m_cxImage = info.rcImage.right - info.rcImage.left;
    m_cyImage = info.rcImage.bottom - info.rcImage.top;
  }
}

// Passes a parent's lists to a sub-menu without setting m_bOwnsLists, so that the images are
// deleted once, by the menu the owner gave them to.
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
    // SetLists calls ApplyLists on the sub-menu in turn, so the lists reach every level below.
    if (item->pSubMenu) item->pSubMenu->SetLists(m_pNormal, m_pGrayed, m_pSelected);
  }
}

void CMenuEx::SetImageList(CImageList* pList) {
  // Null is ignored and does not take away a list set before.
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
  // The normal list decides the image size when there is one. Between the greyed and the selected
  // list, the one set first decides.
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
  // Call this after the items are loaded and a list is set: without a list it does nothing, and it
  // writes only to records that exist.
  if (!m_pNormal && !m_pGrayed && !m_pSelected) return;
  for (CMenuExItem* item : m_items) {
    if (item->bPopup) {
      if (item->pSubMenu) item->pSubMenu->SetCommandImages(pIDs, nCount);
      continue;
    }
    int nImage = KWE_CommandImageIndex(pIDs, nCount, static_cast<uint32_t>(item->nID));
    // An id that is not in the table keeps the image it had.
    if (nImage >= 0) item->nImage = nImage;
  }
}

void CMenuEx::MeasureMenuItem(LPMEASUREITEMSTRUCT lpMIS) {
  if (lpMIS->CtlType != ODT_MENU || !lpMIS->itemData) return;
  const auto* item = reinterpret_cast<const CMenuExItem*>(lpMIS->itemData);
  if (item->bBar) {
    // The system adds the title's margins and gives the bar's height.
    lpMIS->itemWidth = static_cast<UINT>(item->nWidth);
    lpMIS->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU));
    return;
  }
  // One image stands for the item's image size, from the first list present. Without a list or an
  // image, info stays zero and bImage tells the measuring function so.
  CImageList* pList = item->pNormal   ? item->pNormal
                      : item->pGrayed ? item->pGrayed
                                      : item->pSelected;
  IMAGEINFO info = {};
  bool bImage = pList && pList->GetImageInfo(0, &info);
  KWE_MenuItemSize size = KWE_MeasureMenuRecord(item->nID, {item->nWidth, item->nHeight}, bImage,
                                                info.rcImage.right - info.rcImage.left,
                                                info.rcImage.bottom - info.rcImage.top);
  lpMIS->itemWidth = static_cast<UINT>(size.width);
  lpMIS->itemHeight = static_cast<UINT>(size.height);
}

void CMenuEx::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS->CtlType != ODT_MENU || !lpDIS->itemData) return;
  const auto* item = reinterpret_cast<const CMenuExItem*>(lpDIS->itemData);
  if (item->bBar) {
    DrawBarTitle(lpDIS, item->strText);
    return;
  }
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rc(lpDIS->rcItem);
  BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
  BOOL bGrayed = (lpDIS->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  BOOL bChecked = (lpDIS->itemState & ODS_CHECKED) != 0;
  BOOL bSeparator = item->nID == KWE_MENU_SEPARATOR_ID;

  // The order matters, as each step paints over the one before: background, image column,
  // highlight across both, then text and image.
  pDC->FillSolidRect(&rc, m_crBack);
  // The image is drawn 1 pixel in, so the column has a pixel to spare on either side. A 16-pixel
  // image gives a column of 18 and text starting at 26.
  pDC->FillSolidRect(rc.left, rc.top, m_cxImage + 2, rc.Height(), m_crColumn);
  // A disabled item gets no highlight, though the system can still select it with the keys.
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
      GrayedText text{item->strText.GetString(), static_cast<HFONT>(m_font.GetSafeHandle()),
                      nFormat};
      ::DrawStateW(pDC->GetSafeHdc(), nullptr, &DrawGrayedText, reinterpret_cast<LPARAM>(&text), 0,
                   rcText.left, rcText.top, rcText.Width(), rcText.Height(),
                   DST_COMPLEX | DSS_DISABLED);
    } else {
      COLORREF crOld = pDC->SetTextColor(bSelected ? m_crSelectedText : m_crText);
      DrawMenuText(pDC->GetSafeHdc(), item->strText, rcText, nFormat);
      pDC->SetTextColor(crOld);
    }
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
  }

  // The choice depends on the item's state and on which lists exist. It may name no list, and then
  // no image is drawn.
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

void CMenuEx::DrawBarTitle(LPDRAWITEMSTRUCT lpDIS, const CString& text) {
  HDC dc = lpDIS->hDC;
  // ODS_HOTLIGHT is set while the mouse is over a title that is not open, so hovering and opening
  // look alike. The text colour of a greyed title wins over that of a selected one.
  BOOL bSelected = (lpDIS->itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
  BOOL bGrayed = (lpDIS->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  HBRUSH back = ::GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU);
  ::FillRect(dc, &lpDIS->rcItem, back);
  COLORREF color = ::GetSysColor(bGrayed     ? COLOR_GRAYTEXT
                                 : bSelected ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_MENUTEXT);
  COLORREF oldColor = ::SetTextColor(dc, color);
  int oldMode = ::SetBkMode(dc, TRANSPARENT);
  // LoadFromHandle makes this font only with the pop-up mode off, so titles must be drawn through
  // the bar's own object.
  HGDIOBJ oldFont = ::SelectObject(dc, m_barFont.GetSafeHandle());
  DrawMenuText(dc, text, lpDIS->rcItem, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SelectObject(dc, oldFont);
  ::SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
}

void CMenuEx::DeleteRecords() {
  for (CMenuExItem* item : m_items) {
    if (item->pSubMenu) {
      // Frees the sub-menu's records at every level. When called from Destroy the sub-menu is
      // already detached, so no handle is destroyed here.
      item->pSubMenu->Destroy();
      delete item->pSubMenu;
    }
    delete item;
  }
  m_items.clear();
}

// Lets go of the lists, records and menu handle in that order. The sub-menus are detached first
// because DestroyMenu destroys their handles along with this one; otherwise each would be
// destroyed twice.
BOOL CMenuEx::Destroy() {
  if (m_bOwnsLists) {
    // Only the images are deleted. The CImageList objects stay the owner's and must live until
    // this call.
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

namespace {

// The Window menu's entries of the document windows, which the documents'
// client keeps itself: it takes them out and puts them back by their texts
// and check marks on every change, so they stay system-drawn items (made
// owner-drawn, their old entries stayed in the menu beside the new ones,
// without their names).
bool IsWindowListItem(UINT nID) { return nID >= AFX_IDM_FIRST_MDICHILD && nID < 0xFFFF; }

}  // namespace

// Walks the menu by position and compares ids with the records. With records A, B and a menu A, X,
// B, a new record for X goes in at 1, and B, now at 2, matches again. For a removed item, the
// records left over at the end are dropped after the loop.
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
      // Pop-ups and document window entries get a record to keep the positions aligned, but their
      // menu items are left as they are.
      if (nID != static_cast<UINT>(KWE_MENU_POPUP_ID) && !IsWindowListItem(nID)) {
        // A separator stays one: owner-drawn as a line, never chosen.
        const UINT kind = fresh->nID == KWE_MENU_SEPARATOR_ID ? MF_SEPARATOR : 0;
        ::ModifyMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | kind | (nState & kKeptStates),
                      nID, reinterpret_cast<const WCHAR*>(fresh));
        if (fresh->nID != KWE_MENU_SEPARATOR_ID) KeepText(m_hMenu, nPos, text);
      }
      m_items.insert(m_items.begin() + nPos, fresh);
      continue;
    }
    if (item->bPopup || item->nID == KWE_MENU_SEPARATOR_ID || IsWindowListItem(nID)) continue;
    // The owner may have given the item a new text, or put a new item of
    // the same id in its place (the recent-file list does).
    if (text != item->strText) {
      // KeepText stored the record's text in the menu, so a difference here means that the owner
      // set a new one. The width must follow, or the item would be measured for the old text.
      item->strText = text;
      item->nWidth = KWE_MenuRecordSize(item->nID, TextWidth(text)).width;
    }
    // An item still owner-drawn needs no more than the updated record. One put in anew as a plain
    // string is tied to the record again below.
    if (nState & MF_OWNERDRAW) continue;
    ::ModifyMenuW(m_hMenu, nPos, MF_BYPOSITION | MF_OWNERDRAW | (nState & kKeptStates), nID,
                  reinterpret_cast<const WCHAR*>(item));
    KeepText(m_hMenu, nPos, text);
  }
  while (static_cast<int>(m_items.size()) > nCount) {
    CMenuExItem* last = m_items.back();
    m_items.pop_back();
    if (last->pSubMenu) {
      // Detached, so that the delete frees the records and leaves the handle alone.
      last->pSubMenu->Detach();
      delete last->pSubMenu;
    }
    delete last;
  }
}

void CMenuEx::RefreshMenu(CMenu* pMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pMenu) return;
  // The cast needs a real CMenuEx. The name is compared exactly, so a derived class with a runtime
  // name of its own is passed over.
  if (strcmp(pMenu->GetRuntimeClass()->m_lpszClassName, "CMenuEx") == 0)
    static_cast<CMenuEx*>(pMenu)->RefreshItems();
}
