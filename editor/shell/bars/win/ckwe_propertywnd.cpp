/*
 * Keeps property layers as tabs in a small frame window. Each layer sits in a shown or a hidden
 * map under its name, while m_order remembers the identifier that decides its tab position. Adding
 * a layer creates only the object; its window is made when PlaceCurrentLayer first finds it under
 * the current tab. Selecting, hiding and resizing all end in that method, which fits the layer
 * into the page area. The frame creates the tab control, passes size and visibility on to it, and
 * hides instead of closing.
 */
#include "editor/shell/bars/win/ckwe_propertywnd.h"

#include "classlib/afx_globals.h"
#include "editor/shell/bars/bars_resource.h"
#include "editor/shell/bars/kwe_layer_order.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

namespace {

constexpr int kFontHeight = 14;
constexpr int kPageInset = 7;
// The grids of the layers: row height and font height.
constexpr int kRowHeight = 20;
constexpr int kFontHeightOfGrid = 14;

// Layer windows get their identifiers from one counter for the whole run.
CKWE_LayerWindowIds& LayerWindowIds() {
  static CKWE_LayerWindowIds ids;
  return ids;
}

}  // namespace

// The layer tabs. Refusals are told in message boxes under the program's
// title.

IMPLEMENT_DYNAMIC(CKWE_PropertyLayerTab, CTabCtrl)

BEGIN_MESSAGE_MAP(CKWE_PropertyLayerTab, CTabCtrl)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CKWE_PropertyLayerTab::CKWE_PropertyLayerTab() {
  m_font.CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Arial");
}

// The control owns the layers in both maps. Each must be in only one of them, or it would be
// deleted twice; its window goes before the object.
CKWE_PropertyLayerTab::~CKWE_PropertyLayerTab() {
  for (LayerMap* map : {&m_shown, &m_hidden}) {
    for (auto& entry : *map) {
      if (entry.second->m_hWnd) entry.second->DestroyWindow();
      delete entry.second;
    }
    map->clear();
  }
}

int CKWE_PropertyLayerTab::OnCreate(LPCREATESTRUCT) {
  // The default handling must finish creating the control before a font can be set.
  if (Default() == -1) return -1;
  SetFont(&m_font);
  return 0;
}

BOOL CKWE_PropertyLayerTab::GetTabText(int nIndex, WCHAR* pszBuffer, int nSize) const {
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = pszBuffer;
  item.cchTextMax = nSize;
  return GetItem(nIndex, &item);
}

// The comparison ignores case, so names that differ only in case count as the same tab.
int CKWE_PropertyLayerTab::FindTab(const WCHAR* pszName) const {
  WCHAR text[256];
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetTabText(i, text, 256) && ::lstrcmpiW(text, pszName) == 0) return i;
  return -1;
}

int CKWE_PropertyLayerTab::GetInsertPosition(const WCHAR* pszName) const {
  auto own = m_order.find(Key(pszName));
  int nID = own == m_order.end() ? -1 : static_cast<int>(own->second);
  std::vector<int32_t> tabIDs;
  WCHAR text[256];
  for (int i = 0; i < GetItemCount(); ++i) {
    auto found = GetTabText(i, text, 256) ? m_order.find(Key(text)) : m_order.end();
    // A tab whose name is not in the order map counts as 0, so a layer with an identifier is never
    // placed before it. Tabs 101 and 103 with a layer 102 give position 1.
    tabIDs.push_back(found == m_order.end() ? 0 : static_cast<int32_t>(found->second));
  }
  return KWE_LayerInsertPosition(tabIDs, nID, static_cast<int32_t>(m_order.size()));
}

int CKWE_PropertyLayerTab::InsertTab(int nIndex, const WCHAR* pszName) {
  return static_cast<int>(InsertItem(nIndex, pszName));
}

// Refuses by returning nullptr: for a grid without positive widths, a name that cannot be loaded,
// or a name already on a tab. The returned layer stays owned by this control.
CKWE_PropertyGridBase* CKWE_PropertyLayerTab::AddLayer(UINT nNameID, int nKind, int nNameWidth,
                                                      int nValueWidth,
                                                      KWE_PropertyCallback pCallback,
                                                      void* pUserData, BOOL bHeader, BOOL bShown,
                                                      BOOL bSelect) {
  if (nKind == KWE_LAYER_GRID && (nNameWidth <= 0 || nValueWidth <= 0)) return nullptr;
  CString name;
  if (!name.LoadString(nNameID) || name.IsEmpty()) return nullptr;
  if (FindTab(name) >= 0) return nullptr;
  auto known = m_order.find(Key(name));
  // The tab search above cannot see hidden layers; this catches one that was added before with the
  // same identifier.
  if (known != m_order.end() && known->second == nNameID) {
    AfxMessageBox(L"Error: This layer is existent.", MB_ICONINFORMATION);
    return nullptr;
  }
  m_order[Key(name)] = nNameID;
  CKWE_PropertyGridBase* layer =
      nKind == KWE_LAYER_GRID
          ? static_cast<CKWE_PropertyGridBase*>(new CKWE_PropertyGrid(
                nNameWidth, nValueWidth, bHeader, kRowHeight, TRUE, kFontHeightOfGrid, pCallback,
                pUserData))
          : new CKWE_PropertyPageHost;
  layer->m_strLayerName = name;
  layer->m_pRefresher = m_pRefresher;
  // A hidden layer gets neither tab nor window until SelectLayer brings it up.
  if (!bShown) {
    m_hidden[Key(name)] = layer;
    return layer;
  }
  if (GetInsertPosition(name) < 0 || InsertTab(GetItemCount(), name) < 0) {
    // The order entry is taken back, or a second attempt would be refused as existing.
    m_order.erase(Key(name));
    delete layer;
    return nullptr;
  }
  m_shown[Key(name)] = layer;
  if (bSelect) SetCurSel(GetItemCount());
  return layer;
}

// *pbShown is written only when a layer is found, so callers set it beforehand.
CKWE_PropertyGridBase* CKWE_PropertyLayerTab::FindLayer(const WCHAR* pszName, int* pbShown) const {
  auto shown = m_shown.find(Key(pszName));
  if (shown != m_shown.end()) {
    if (pbShown) *pbShown = 1;
    return shown->second;
  }
  auto hidden = m_hidden.find(Key(pszName));
  if (hidden != m_hidden.end()) {
    if (pbShown) *pbShown = 0;
    return hidden->second;
  }
  return nullptr;
}

// A hidden layer is moved to the shown map and gets its tab back at its ordered place. The result
// is TRUE even for an unknown name, in which case the current tab stays.
BOOL CKWE_PropertyLayerTab::SelectLayer(const WCHAR* pszName) {
  auto hidden = m_hidden.find(Key(pszName));
  if (hidden != m_hidden.end()) {
    int nAt = GetInsertPosition(pszName);
    // Copied before the erase, which invalidates the iterator.
    m_shown[hidden->first] = hidden->second;
    m_hidden.erase(hidden);
    SetCurSel(InsertTab(nAt, pszName));
  } else {
    int nTab = FindTab(pszName);
    if (nTab >= 0) SetCurSel(nTab);
  }
  // Layers share one page area, so all are hidden before the current one is shown again.
  for (auto& entry : m_shown)
    if (entry.second->m_hWnd) entry.second->ShowWindow(SW_HIDE);
  PlaceCurrentLayer();
  return TRUE;
}

BOOL CKWE_PropertyLayerTab::HideLayer(const WCHAR* pszName) {
  int bShown = 0;
  CKWE_PropertyGridBase* layer = FindLayer(pszName, &bShown);
  if (!layer) return FALSE;
  if (layer->m_hWnd) layer->ShowWindow(SW_HIDE);
  m_hidden[Key(pszName)] = layer;
  int nTab = FindTab(pszName);
  if (nTab >= 0) {
    m_shown.erase(Key(pszName));
    DeleteItem(nTab);
    // The selection is read after the deletion. If removing tab 2 of 4 leaves none current (-1),
    // tab 1 is selected.
    int nCurrent = KWE_CurrentTabAfterHiding(nTab, GetCurSel(), GetItemCount());
    if (nCurrent != GetCurSel()) SetCurSel(nCurrent);
  }
  if (bShown && IsWindowVisible()) {
    PlaceCurrentLayer();
    Invalidate();
  }
  return TRUE;
}

CString CKWE_PropertyLayerTab::CurrentTabText() const {
  WCHAR text[256] = {};
  int nCurrent = GetCurSel();
  if (nCurrent < 0 || !GetTabText(nCurrent, text, 256)) return CString();
  return CString(text);
}

// Fits the current tab's layer into the page area, creating its window on first use. Does nothing
// while no tab is current or the control has no window.
void CKWE_PropertyLayerTab::PlaceCurrentLayer() {
  int nCurrent = GetCurSel();
  if (nCurrent < 0 || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  CRect item;
  GetItemRect(nCurrent, &item);
  // The page starts below all tab rows: two rows of 20 give a top of 47.
  m_rcPage = CRect(client.left + kPageInset, GetRowCount() * item.Height() + kPageInset,
                   client.right - kPageInset, client.bottom - kPageInset);
  auto found = m_shown.find(Key(CurrentTabText()));
  // A tab without a layer gets a plain page, so that nothing of the previous one stays visible.
  if (found == m_shown.end()) {
    CClientDC dc(this);
    dc.FillSolidRect(&m_rcPage, ::GetSysColor(COLOR_BTNFACE));
    return;
  }
  CKWE_PropertyGridBase* layer = found->second;
  if (layer->m_hWnd) {
    layer->MoveWindow(&m_rcPage);
  } else {
    int32_t nID = 0;
    // There are 100 identifiers, 8900 to 8999, and none is given back; after that the layer stays
    // without a window.
    if (!LayerWindowIds().Take(&nID)) {
      AfxMessageBox(L"Can't create more property layers.", MB_ICONINFORMATION);
      return;
    }
    if (!layer->Create(m_rcPage, this, static_cast<UINT>(nID))) return;
  }
  // A layer shows with the tabs; the tabs themselves may still be inside a
  // hidden container, which shows them all later.
  if (GetStyle() & WS_VISIBLE) layer->ShowWindow(SW_SHOW);
}

void CKWE_PropertyLayerTab::OnSize(UINT, int, int) {
  // The control lays its tabs out anew for the new size first.
  Default();
  PlaceCurrentLayer();
}

// Only the current layer follows, as the others are already hidden; one without a window is left
// for PlaceCurrentLayer.
void CKWE_PropertyLayerTab::OnShowWindow(BOOL bShow, UINT) {
  Default();
  auto found = m_shown.find(Key(CurrentTabText()));
  if (found == m_shown.end() || !found->second->m_hWnd) return;
  BOOL bVisible = found->second->IsWindowVisible();
  if (bShow && !bVisible) found->second->ShowWindow(SW_SHOW);
  if (!bShow && bVisible) found->second->ShowWindow(SW_HIDE);
}

// The control has already switched tabs here; SelectLayer finds that tab again by name and swaps
// the layer windows.
void CKWE_PropertyLayerTab::OnSelChange(NMHDR*, LRESULT* pResult) {
  CString name = CurrentTabText();
  if (!name.IsEmpty()) SelectLayer(name);
  *pResult = 0;
}

// The window.

IMPLEMENT_DYNAMIC(CKWE_PropertyWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CKWE_PropertyWnd, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CLOSE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CKWE_PropertyWnd::CKWE_PropertyWnd() = default;

CKWE_PropertyWnd::~CKWE_PropertyWnd() = default;

// The refresher is stored before any layer can be added, because AddLayer copies the pointer into
// each new layer. The window starts out hidden, as WS_VISIBLE is not given.
BOOL CKWE_PropertyWnd::Create(const WCHAR* pszTitle, const RECT& rect, CWnd* pParentWnd,
                              CKWE_ToolMgr* pController, IKWE_PropertyRefresher* pRefresher) {
  if (!pController) return FALSE;
  m_pController = pController;
  m_layerTab.m_pRefresher = pRefresher;
  return CMiniFrameWnd::CreateEx(WS_EX_CLIENTEDGE, nullptr, pszTitle,
                                 WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, 0);
}

int CKWE_PropertyWnd::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  CRect client;
  GetClientRect(&client);
  // Returning -1 makes Windows abandon the creation of the frame.
  if (!m_layerTab.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE, client, this, IDC_KWE_LAYER_TAB))
    return -1;
  return 0;
}

void CKWE_PropertyWnd::OnSize(UINT, int cx, int cy) {
  Default();
  // A size message can arrive before the tab control exists. Moving the control makes it place its
  // layer anew.
  if (m_layerTab.m_hWnd) m_layerTab.MoveWindow(0, 0, cx, cy);
}

BOOL CKWE_PropertyWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  return static_cast<BOOL>(Default());
}

// Leaves out the default handling, which would destroy the window, so the layers and their
// contents survive.
void CKWE_PropertyWnd::OnClose() {
  ShowWindow(SW_HIDE);
  // Must come after ShowWindow, whose show message runs OnShowWindow and clears the flag.
  m_bClosedByUser = TRUE;
}

// Clears the flag on showing and hiding alike, so it stays set only after OnClose.
void CKWE_PropertyWnd::OnShowWindow(BOOL bShow, UINT) {
  Default();
  if (m_layerTab.m_hWnd) m_layerTab.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  m_bClosedByUser = FALSE;
}
