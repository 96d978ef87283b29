/*
 * Keeps a list of panes (id, style, width, text) and mirrors it to the system's status control.
 * The setters change the list first and then push it out, through UpdateAllPanes for the parts'
 * edges and ShowPaneText for a pane's text. During idle updates OnUpdateCmdUI walks the panes with
 * a PaneCmdUI, whose calls end in the same setters. WindowProc answers the window-text messages
 * from pane 0, so the list, not the control, holds the text.
 */
#include "classlib/cstatusbar.h"

#include <algorithm>

#include "classlib/cframewnd.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Room a pane adds around its text: its edges and a little air.
const int kPaneTextMargin = 6;
// Added once to the text height and borders in CalcFixedLayout.
const int kTextVerticalMargin = 4;

// Updates one pane from its command-UI handler.
class PaneCmdUI : public CCmdUI {
 public:
  explicit PaneCmdUI(CStatusBar* bar) : m_bar(bar) {}
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    int i = static_cast<int>(m_nIndex);
    // Clearing the bit first lets one expression serve both outcomes and leaves the pane's other
    // style bits alone.
    UINT style = m_bar->GetPaneStyle(i) & ~SBPS_DISABLED;
    m_bar->SetPaneStyle(i, bOn ? style : style | SBPS_DISABLED);
  }
  void SetCheck(int nCheck) override {
    int i = static_cast<int>(m_nIndex);
    UINT style = m_bar->GetPaneStyle(i) & ~SBPS_POPOUT;
    m_bar->SetPaneStyle(i, nCheck ? style | SBPS_POPOUT : style);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
  void SetText(const WCHAR* pszText) override {
    m_bar->SetPaneText(static_cast<int>(m_nIndex), pszText ? pszText : L"");
  }

 private:
  CStatusBar* m_bar;
};

}  // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  PrepareCreate(pParentWnd, dwStyle);
  // The CBRS_ bits mean nothing to the control and are stripped after PrepareCreate has had them.
  // The CCS_ styles stop the control from placing and sizing itself, which would work against the
  // layout of the bars.
  DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN |
                CCS_NOMOVEY | CCS_NORESIZE | CCS_NODIVIDER;
  return CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() const {
  // The control's wrapper adds no state to CWnd: it only sends messages to the same window.
  return *reinterpret_cast<CStatusBarCtrl*>(const_cast<CStatusBar*>(this));
}

// Measures in the control's own font. WM_GETFONT gives null while the control uses the system
// font, hence the stock font as a substitute.
int CStatusBar::TextWidth(const CString& text) const {
  HDC hdc = ::GetDC(m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  HGDIOBJ old = ::SelectObject(hdc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &size);
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_hWnd, hdc);
  return size.cx;
}

// Replaces all panes. A pane with an id takes its text and width from the string resource; a pane
// with id 0 after the first starts with width 0 and needs SetPaneInfo to get room. A null array
// makes every id 0.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  m_panes.clear();
  for (int i = 0; i < nIDCount; ++i) {
    Pane pane = {lpIDArray ? lpIDArray[i] : 0, SBPS_NORMAL, 0, CString()};
    if (pane.nID != 0) {
      pane.strText.LoadString(pane.nID);
      pane.cxText = TextWidth(pane.strText);
    } else if (i == 0) {
      pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
    }
    m_panes.push_back(pane);
  }
  m_nCount = nIDCount;
  UpdateAllPanes(TRUE, TRUE);
  return TRUE;
}

// Gives the first match, so looking for 0 finds the first pane without an id.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].nID == nIDFind) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return InRange(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nID : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SetRectEmpty(lpRect);
  if (InRange(nIndex))
    SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  if (!InRange(nIndex)) {
    nID = nStyle = 0;
    cxWidth = 0;
    return;
  }
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  nID = pane.nID;
  nStyle = pane.nStyle;
  // This is the width without kPaneTextMargin, the same measure SetPaneInfo takes, so a value read
  // here can be written back unchanged.
  cxWidth = pane.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (!InRange(nIndex)) return;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  pane.nID = nID;
  pane.nStyle = nStyle;
  pane.cxText = cxWidth;
  UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return InRange(nIndex) ? m_panes[static_cast<size_t>(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // The idle update sets styles over and over; returning early when nothing changes spares the
  // control needless redrawing.
  if (!InRange(nIndex) || m_panes[static_cast<size_t>(nIndex)].nStyle == nStyle) return;
  // The exclusive or leaves the bits that differ, and only a change of SBPS_STRETCH moves the
  // parts' edges.
  bool widthChange = ((m_panes[static_cast<size_t>(nIndex)].nStyle ^ nStyle) & SBPS_STRETCH) != 0;
  m_panes[static_cast<size_t>(nIndex)].nStyle = nStyle;
  if (widthChange) UpdateAllPanes(TRUE, FALSE);
  // The control takes the drawing type together with the text, so a new style has to be sent by
  // setting the text again.
  ShowPaneText(nIndex);
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return InRange(nIndex) ? m_panes[static_cast<size_t>(nIndex)].strText : CString();
}

// The pane keeps its width even if the new text is longer. With bUpdate FALSE the text is only
// stored, and it appears when ShowPaneText next runs for the pane.
BOOL CStatusBar::SetPaneText(int nIndex, const WCHAR* pszNewText, BOOL bUpdate) {
  if (!InRange(nIndex)) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  CString text(pszNewText ? pszNewText : L"");
  if (pane.strText == text) return TRUE;
  pane.strText = text;
  if (bUpdate) ShowPaneText(nIndex);
  return TRUE;
}

// Does not check the index; the callers in this class have done so.
void CStatusBar::ShowPaneText(int nIndex) {
  if (!m_hWnd) return;
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  // Only the bits the control knows are passed on. SBPS_DISABLED and SBPS_STRETCH belong to this
  // class and would spoil the message's parameter.
  UINT type = pane.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
  // The stored text is kept while a pane is disabled, so enabling it brings the text back.
  const WCHAR* text = (pane.nStyle & SBPS_DISABLED) ? L"" : pane.strText.GetString();
  SendMessage(SB_SETTEXTW, static_cast<WPARAM>(nIndex) | type, reinterpret_cast<LPARAM>(text));
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
  if (!m_hWnd || m_panes.empty()) return;
  if (bUpdateRects) {
    CRect client;
    GetClientRect(&client);
    int fixed = 0;
    int stretching = 0;
    for (const Pane& pane : m_panes) {
      if (pane.nStyle & SBPS_STRETCH) {
        ++stretching;
      } else {
        fixed += pane.cxText + kPaneTextMargin;
      }
    }
    // Stretching panes share what the fixed ones leave, never less than 0. In a client width of
    // 400 with a stretching pane and text widths 50 and 30, fixed is 56 + 36 = 92 and extra is
    // 308, so the right edges are 308, 364 and 400.
    int extra = stretching ? std::max(0, client.Width() - fixed) / stretching : 0;
    std::vector<int> rights;
    int x = 0;
    for (const Pane& pane : m_panes) {
      x += (pane.nStyle & SBPS_STRETCH) ? extra : pane.cxText + kPaneTextMargin;
      rights.push_back(x);
    }
    SendMessage(SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
  }
  if (bUpdateText) {
    for (size_t i = 0; i < m_panes.size(); ++i) ShowPaneText(static_cast<int>(i));
  }
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  HDC hdc = ::GetDC(m_hWnd);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  HGDIOBJ old = ::SelectObject(hdc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics = {};
  ::GetTextMetricsW(hdc, &metrics);
  ::SelectObject(hdc, old);
  ::ReleaseDC(m_hWnd, hdc);
  int borders[3] = {};
  SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
  // borders[1] is the height of the horizontal border, counted above and below. A text height of
  // 16 with a border of 2 needs 16 + 4 + 4 = 24, and a minimum height of 30 would win over it.
  size.cy += std::max<int>(m_nMinHeight, metrics.tmHeight + 2 * borders[1] + kTextVerticalMargin);
  return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  PaneCmdUI ui(this);
  ui.m_nIndexMax = static_cast<UINT>(m_panes.size());
  for (size_t i = 0; i < m_panes.size(); ++i) {
    ui.m_nID = m_panes[i].nID;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_pOther = this;
    ui.DoUpdate(pTarget, FALSE);  // panes without handlers keep their state
  }
}

void CStatusBar::OnSize(UINT, int, int) {
  // The control handles its new size first; the edges are then worked out from the resulting
  // client area.
  Default();
  UpdateAllPanes(TRUE, FALSE);
}

// While there are no panes, the text messages fall through to the control.
LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      if (m_panes.empty()) break;
      SetPaneText(0, reinterpret_cast<const WCHAR*>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      if (m_panes.empty() || wParam == 0) break;
      // wParam counts the terminator, so longer text is cut to wParam - 1 characters, and the
      // returned length leaves the terminator out.
      lstrcpynW(reinterpret_cast<WCHAR*>(lParam), m_panes[0].strText, static_cast<int>(wParam));
      return lstrlenW(reinterpret_cast<WCHAR*>(lParam));
    }
    case WM_GETTEXTLENGTH:
      if (m_panes.empty()) break;
      return m_panes[0].strText.GetLength();
    case SB_SETMINHEIGHT:
      // The value is noted for CalcFixedLayout and the message still goes on to the control.
      m_nMinHeight = static_cast<int>(wParam);
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}
