// The controller's bars and panels: the toolbars the tools dock beside the
// main toolbar, the property window and bookmark panel containers with the
// wishes that decide whether they show, and the bookmark module's panel
// records.
#include "editor/shell/app/win/ckwe_toolmgr.h"

#include <algorithm>
#include <vector>

#include "classlib/afx_globals.h"
#include "editor/services/bookmark/win/ckwe_panelhost.h"
#include "editor/shell/docking/win/cqz_dockcontainer.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "editor/shell/frame/win/cmainframe.h"

namespace {

constexpr UINT kToolbarId = 59392;
constexpr DWORD kToolbarExtraStyle =
    CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_BORDER_3D | CBRS_GRIPPER;

}  // namespace

void CKWE_ToolMgr::CreatePanels(CMainFrame* frame) {
  m_pMainFrame = frame;
  m_pPropertyWnd = frame->CreatePropertyWindow(this);
  if (m_pPropertyContainer) {
    if (m_pPropertyWnd)
      m_pPropertyContainer->AddBar(m_pPropertyWnd, L"Properties", L"Properties", 0, 2);
    frame->ShowControlBar(m_pPropertyContainer, FALSE, FALSE);
  }
  if (m_pBookmarkContainer) {
    m_pBookmarkView = new CKWE_BookmarkView;
    if (m_pBookmarkView->Create(this, L"Bookmark", CRect(0, 0, 0, 0), frame, 10001,
                                WS_CHILD | WS_VISIBLE | 0x2800))
      m_pBookmarkContainer->AddBar(m_pBookmarkView, L"Bookmark", L"Bookmark", 0, 2);
    frame->ShowControlBar(m_pBookmarkContainer, FALSE, FALSE);
  }
  CreateTools();
  ShowPropertyWnd(FALSE);
}

BOOL CKWE_ToolMgr::CreateDockedToolBar(CKWE_ToolBar* bar, UINT resourceId, DWORD ctrlStyle,
                                       DWORD style) {
  if (!m_pMainFrame) return FALSE;
  if (!bar->CreateEx(m_pMainFrame, ctrlStyle, style, CRect(0, 0, 0, 0), kToolbarId)) return FALSE;
  if (!bar->LoadToolBar(resourceId)) return FALSE;
  bar->SetBarStyle(bar->GetBarStyle() | kToolbarExtraStyle);
  bar->EnableWindow(FALSE);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  m_pMainFrame->EnableDocking(CBRS_ALIGN_ANY);
  m_pMainFrame->DockControlBar(bar);
  DockBarBeside(bar, GetMainToolBar());
  m_pMainFrame->ShowControlBar(bar, FALSE, FALSE);
  return TRUE;
}

namespace {

// The dock bar of the side the bar's style aligns it to; 0 for none.
UINT DockSideOf(CControlBar* bar) {
  const DWORD style = bar->GetBarStyle();
  if (style & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  if (style & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (style & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (style & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  return 0;
}

}  // namespace

void CKWE_ToolMgr::DockBarBeside(CControlBar* bar, CControlBar* other) {
  if (!m_pMainFrame || !bar || !other) return;
  m_pMainFrame->RecalcLayout(TRUE);
  CRect rect;
  other->GetWindowRect(&rect);
  rect.OffsetRect(1, 0);
  m_pMainFrame->DockControlBar(bar, DockSideOf(other), &rect);
}

void CKWE_ToolMgr::KeepBarPlaces(const std::vector<CControlBar*>& bars) {
  if (!m_pMainFrame || !m_keptBarPlaces.empty()) return;
  m_pMainFrame->RecalcLayout(TRUE);
  for (CControlBar* bar : bars) {
    CRect rect;
    if (!bar || !bar->m_hWnd || bar->IsFloating() || !DockSideOf(bar)) continue;
    bar->GetWindowRect(&rect);
    m_keptBarPlaces.emplace_back(bar, rect);
  }
}

// Left to right, each bar goes back into its row where it stood.
void CKWE_ToolMgr::GiveBackBarPlaces() {
  if (!m_pMainFrame || m_keptBarPlaces.empty()) return;
  std::vector<std::pair<CControlBar*, CRect>> places = std::move(m_keptBarPlaces);
  m_keptBarPlaces.clear();
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
    return a.second.top != b.second.top ? a.second.top < b.second.top
                                         : a.second.left < b.second.left;
  });
  for (const auto& [bar, rect] : places) {
    m_pMainFrame->RecalcLayout(TRUE);
    if (bar->m_hWnd && !bar->IsFloating())
      m_pMainFrame->DockControlBar(bar, DockSideOf(bar), &rect);
  }
  m_pMainFrame->RecalcLayout(TRUE);
}

CControlBar* CKWE_ToolMgr::GetMainToolBar() {
  return m_pMainFrame ? m_pMainFrame->GetMainToolBar() : nullptr;
}

std::vector<CControlBar*> CKWE_ToolMgr::GetPageBars() {
  return {&m_barEdit,   &m_barText, &m_barPage, &m_barInsertObject,
          &m_barObject, &m_barZoom, m_pFindBar};
}

void CKWE_ToolMgr::ShowControlBar(CControlBar* bar, BOOL show) {
  if (m_pMainFrame) m_pMainFrame->ShowControlBar(bar, show, show);
}

int CKWE_ToolMgr::ShowBar(CControlBar* bar, BOOL show) {
  if (!m_pMainFrame || !bar) return 0;
  CFrameWnd* active = m_pMainFrame->GetActiveFrame();
  if (active) active->ShowControlBar(bar, show, FALSE);
  return bar->EnableWindow(show);
}

// Each layout of the frame moves every bar and resizes the document
// windows; a tool's bars change together, the last one laying the frame
// out (or, while the layout is held, having it laid out if a bar is left
// to show or hide).
void CKWE_ToolMgr::ShowBars(const std::vector<CControlBar*>& bars, BOOL show) {
  CFrameWnd* active = m_pMainFrame ? m_pMainFrame->GetActiveFrame() : nullptr;
  if (!active) return;
  std::vector<CControlBar*> made;
  for (CControlBar* bar : bars)
    if (bar && bar->m_hWnd) made.push_back(bar);
  if (made.empty()) return m_pMainFrame->RecalcLayout();
  for (size_t i = 0; i < made.size(); ++i) {
    made[i]->EnableWindow(show);
    active->ShowControlBar(made[i], show, i + 1 < made.size());
  }
}

namespace {

void ShowContainerTab(CQZ_DockContainer* container, BOOL show, const WCHAR* tab) {
  if (!container || !container->m_hWnd) return;
  // A container without a panel in it stays hidden.
  if (show && container->GetTabCount() == 0) return;
  container->ShowContainer(show, FALSE);
  container->SelectTab(tab);
}

}  // namespace

void CKWE_ToolMgr::ShowPropertyWnd(BOOL show) {
  if (show && !IsPropertyWndWanted()) return;
  ShowContainerTab(m_pPropertyContainer, show, L"Properties");
}

void CKWE_ToolMgr::TogglePropertyWnd(BOOL show) {
  m_wishes.m_bPropertyWndWanted = show;
  ShowContainerTab(m_pPropertyContainer, show, L"Properties");
}

BOOL CKWE_ToolMgr::IsPropertyWndWanted() {
  bool visible = IsPropertyWndShown() != FALSE;
  int closed = m_pMainFrame ? m_pMainFrame->IsPropertyWindowClosedByUser() : 0;
  return m_wishes.IsPropertyWndWanted(m_bShowPropertySheet, visible, closed);
}

BOOL CKWE_ToolMgr::IsPropertyWndShown() {
  return m_pPropertyContainer && m_pPropertyContainer->m_hWnd && m_pPropertyContainer->IsVisible() &&
         m_pPropertyWnd && m_pPropertyWnd->m_hWnd && (m_pPropertyWnd->GetStyle() & WS_VISIBLE);
}

BOOL CKWE_ToolMgr::IsBookmarkPanelShown() {
  return m_pBookmarkContainer && m_pBookmarkContainer->m_hWnd && m_pBookmarkContainer->IsVisible();
}

void CKWE_ToolMgr::ShowBookmarkPanel(BOOL show) {
  ShowContainerTab(m_pBookmarkContainer, show, L"Bookmark");
}

void CKWE_ToolMgr::ToggleBookmarkPanel(BOOL show) {
  m_wishes.m_bBookmarkHidden = show ? 0 : 1;
  ShowBookmarkPanel(show);
}

// A document without bookmarks still opens: the panel view is made when it
// can be, after the document's page is painted, and attaching always
// succeeds.
BOOL CKWE_ToolMgr::AttachBookmarkPanel() {
  if (m_pBookmarkView && m_pBookmarkView->m_hWnd) m_pBookmarkView->ShowDocumentPanelLater();
  return TRUE;
}

BOOL CKWE_ToolMgr::InitBookmarkPanel() {
  m_pPanelHost = new CKWE_PanelToolMgr(this);
  QZ_InitBookmarkPanel(AfxInstanceHandle(), m_pPanelHost);
  return TRUE;
}

// The panel calls its host while it goes (its views leave through it), so
// the host goes after it, and nothing keeps the panel's record.
BOOL CKWE_ToolMgr::ReleaseBookmarkPanel() {
  QZ_ReleaseBookmarkPanel();
  m_panels.clear();
  delete m_pPanelHost;
  m_pPanelHost = nullptr;
  return TRUE;
}

void CKWE_ToolMgr::SwitchBookmarkPanel() {
  if (m_pBookmarkView && m_pBookmarkView->m_hWnd) m_pBookmarkView->SwitchDocumentPanel();
}

void CKWE_ToolMgr::DropBookmarkPanel(CKWE_PDFDocument* doc) {
  if (m_pBookmarkView && m_pBookmarkView->m_hWnd && doc)
    m_pBookmarkView->DestroyDocumentPanel(doc->GetPDFDocument());
}

BOOL CKWE_ToolMgr::RegisterPanel(void* panel) {
  m_panels.push_back(panel);
  return TRUE;
}

int CKWE_ToolMgr::RegisterPanelCommand(const char* panelName, const char* commandText) {
  return m_commands.Register(panelName ? panelName : "", commandText ? commandText : "");
}
