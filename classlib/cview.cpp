/*
 * Ties a view window to its document and frame, and prepares the state of a print job. A view
 * joins its document in OnCreate, from the context passed along with the window creation, and
 * leaves it in the destructor, which runs when PostNcDestroy deletes the object. Commands are
 * tried on the window first and then on the document. DoPreparePrinting gives the print dialog
 * held by CPrintInfo a printer, a DC and a page range before the job starts.
 */
#include "classlib/cview.h"

#include "classlib/cdocument.h"
#include "classlib/cframewnd.h"
#include "classlib/common_dialogs.h"
#include "classlib/cwinapp.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE,
                             PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION | PD_RETURNDC)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
void CPrintInfo::SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }

UINT CPrintInfo::GetFromPage() const {
  // nFromPage counts only when a page range was chosen; without PD_PAGENUMS the job starts at the
  // minimum page, which is 1 unless SetMinPage changed it.
  return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const {
  return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : GetMaxPage();
}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  cs.style |= WS_CLIPSIBLINGS;
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  // The base handling goes first, so a failed creation does not add the view to a document. The
  // cast is unchecked: lpCreateParams must be null or point to a CCreateContext.
  if (Default() == -1) return -1;
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd* frame = GetParentFrame();
  // The frame has to drop its active view now, because the view deletes itself once its window is
  // gone.
  if (frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  Default();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd*, UINT, UINT) {
  int result = static_cast<int>(Default());
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->GetActiveView() != this) frame->SetActiveView(this);
  return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (!bActivate || pActivateView != this) return;
  // The focus follows only inside the active top-level window.
  CWnd* top = GetTopLevelParent();
  if (top && ::GetActiveWindow() == top->m_hWnd) SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* app = AfxApp();
  CPrintDialog* dialog = pInfo->m_pPD;
  // Direct printing falls through to the dialog when no default printer can be found.
  if (pInfo->m_bDirect && app->GetPrinterDeviceDefaults(&dialog->m_pd)) {
    if (!dialog->CreatePrinterDC()) return FALSE;
  } else {
    dialog->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    dialog->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (app->DoPrintDialog(dialog) != IDOK) return FALSE;
  }
  // With PD_RETURNDC the dialog normally leaves a DC in hDC already; one is made here only if it
  // is missing.
  if (!dialog->m_pd.hDC && !dialog->CreatePrinterDC()) return FALSE;
  pInfo->m_nCurPage = pInfo->GetFromPage();
  return TRUE;
}
