/*
 * Runs text searches on a worker thread and marks the match by inverting pixels on the page
 * canvas. StartSearch copies the text, flags and page count for the worker, which runs RunSearch
 * over m_pContext. Pages, progress and message boxes go through window messages, so their handlers
 * run on the interface thread. OnSearchDone moves a match from m_newHits to m_hits, then
 * OnSearchEnded frees the thread object; no new search starts while m_pWorker is set. The context
 * may be restarted or deleted only when no worker is running.
 */
#include "editor/objedit/win/ckwe_finddlg.h"

#include <cstdio>

#include "classlib/afx_globals.h"
#include "classlib/cwinthread.h"
#include "editor/objedit/findbar_resource.h"
#include "editor/objedit/win/ckwe_findbar.h"
#include "editor/objedit/win/ckwe_pageeditor.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/canvas/win/ckwe_pagecanvas.h"
#include "editor/shell/widgets/win/ckwe_inplaceedit.h"
#include "editor/shell/document/ckwe_page.h"
#include "editor/shell/document/ckwe_pdfdocument.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_page.h"

namespace {

// The search box, made at run time: place and size in pixels, font.
constexpr int kBoxX = 55, kBoxY = 5, kBoxWidth = 100, kBoxHeight = 21;
constexpr int kBoxFontHeight = 15;
// The label: where it stands, and its sizes idle and while searching.
constexpr int kLabelX = 5, kLabelY = 8, kLabelHeight = 50;
// The wide label ends at x 175 and covers the search box's place, 55 to 155, so SetMode hides the
// box while searching.
constexpr int kLabelIdleWidth = 30, kLabelSearchingWidth = 170;
constexpr int kModeIdle = 0, kModeSearching = 1;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CKWE_FindDlg, CDialog)
ON_EN_CHANGE(IDC_KWE_FIND_TEXT, OnSearchTextChange)
ON_BN_CLICKED(IDC_KWE_FIND_OPTIONS, OnOptionsButton)
ON_BN_CLICKED(IDC_KWE_FIND_NEXT, OnNextButton)
ON_BN_CLICKED(IDC_KWE_FIND_PREV, OnPreviousButton)
ON_BN_CLICKED(IDC_KWE_FIND_STOP, OnStopButton)
ON_COMMAND(ID_KWE_FIND_WHOLE_WORDS, OnToggleWholeWords)
ON_COMMAND(ID_KWE_FIND_MATCH_CASE, OnToggleMatchCase)
ON_MESSAGE(KWE_WM_SEARCH_DONE, OnSearchDone)
ON_MESSAGE(KWE_WM_SEARCH_ENDED, OnSearchEnded)
ON_MESSAGE(KWE_WM_SEARCH_PAGE, OnSearchPage)
ON_MESSAGE(KWE_WM_SEARCH_MESSAGE, OnSearchMessage)
ON_MESSAGE(KWE_WM_SEARCH_PROGRESS, OnSearchProgress)
END_MESSAGE_MAP()

CKWE_FindDlg* KWE_GetFindDlg(CKWE_ToolMgr* mgr) {
  // The result is null for a null controller, for a bar of another class and when the bar could
  // not create its dialog.
  auto* bar = mgr ? dynamic_cast<CKWE_FindBar*>(mgr->m_pFindBar) : nullptr;
  return bar ? bar->GetFindDlg() : nullptr;
}

void KWE_HighlightRects(CKWE_ToolMgr* mgr, CKWE_PageCanvas* canvas, HDC dc) {
  if (CKWE_FindDlg* dialog = KWE_GetFindDlg(mgr)) dialog->HighlightRects(canvas, dc);
}

UINT KWE_FindNextThreadProc(void* param) {
  return static_cast<CKWE_FindDlg*>(param)->RunSearch(true);
}

UINT KWE_FindPreviousThreadProc(void* param) {
  return static_cast<CKWE_FindDlg*>(param)->RunSearch(false);
}

CKWE_FindDlg::CKWE_FindDlg(CKWE_ToolMgr* mgr) : CDialog(IDD_KWE_FIND), m_pMgr(mgr) {}

CKWE_FindDlg::~CKWE_FindDlg() {
  // The worker holds a bare pointer to this dialog and works on m_pContext, so it has to end
  // before either goes.
  WaitForWorker();
  delete m_pContext;
}

BOOL CKWE_FindDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_edtSearch.CreateEx(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY, L"EDIT", L"",
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                       CRect(kBoxX, kBoxY, kBoxX + kBoxWidth, kBoxY + kBoxHeight), this,
                       IDC_KWE_FIND_TEXT);
  m_fontSearch.CreateFont(kBoxFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                          L"Tahoma");
  // WM_SETFONT passes a handle, not a copy of the font, so m_fontSearch is a member and has to
  // last while the box is in use.
  m_edtSearch.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontSearch.GetSafeHandle()), TRUE);
  m_btnStop.SubclassDlgItem(IDC_KWE_FIND_STOP, this);
  m_btnOptions.SubclassDlgItem(IDC_KWE_FIND_OPTIONS, this);
  m_btnNext.SubclassDlgItem(IDC_KWE_FIND_NEXT, this);
  m_btnPrevious.SubclassDlgItem(IDC_KWE_FIND_PREV, this);
  // The box starts empty, so both search buttons start disabled until UpdateButtons sees some
  // text.
  m_btnPrevious.SetIconRes(IDI_KWE_FIND_PREV_DISABLED);
  m_btnNext.SetIconRes(IDI_KWE_FIND_NEXT_DISABLED);
  m_btnPrevious.Disable();
  m_btnNext.Disable();
  m_btnStop.SetIconRes(IDI_KWE_FIND_STOP);
  m_btnOptions.SetIconRes(IDI_KWE_FIND_OPTIONS);
  m_menuOptions.LoadMenu(IDR_KWE_FIND_OPTIONS);
  SetMode(kModeIdle);
  return TRUE;
}

void CKWE_FindDlg::SetMode(int mode) {
  // m_nMode starts at -1, so the first idle call, from OnInitDialog, gets through and lays out the
  // controls. A call for the mode already set does nothing, as when OnSearchEnded follows
  // OnCancel.
  if (mode == m_nMode || !m_hWnd) return;
  m_nMode = mode;
  const int idle = mode == kModeIdle ? SW_SHOW : SW_HIDE;
  m_btnStop.ShowWindow(mode == kModeSearching ? SW_SHOW : SW_HIDE);
  m_btnOptions.ShowWindow(idle);
  m_btnNext.ShowWindow(idle);
  m_btnPrevious.ShowWindow(idle);
  m_edtSearch.ShowWindow(idle);
  HWND label = ::GetDlgItem(m_hWnd, IDC_KWE_FIND_LABEL);
  const int width = mode == kModeIdle ? kLabelIdleWidth : kLabelSearchingWidth;
  ::MoveWindow(label, kLabelX, kLabelY, width, kLabelHeight, TRUE);
  m_strLabel = LoadText(mode == kModeIdle ? IDS_KWE_FIND_IDLE : IDS_KWE_FIND_SEARCHING);
  ::SetWindowTextW(label, m_strLabel.GetString());
}

int32_t CKWE_FindDlg::Flags() const {
  return (m_bMatchCase ? KWE_FIND_MATCHCASE : 0) | (m_bWholeWord ? KWE_FIND_WHOLEWORD : 0);
}

CQZ_String16 CKWE_FindDlg::GetSearchText() {
  // The text comes from m_strSearch, which OnSearchTextChange refreshes, not from the control. The
  // cast relies on WCHAR and char16_t both being 16 bits wide on Windows.
  const WCHAR* text = m_strSearch.GetString();
  return CQZ_String16(reinterpret_cast<const char16_t*>(text), m_strSearch.GetLength());
}

CKWE_PageEditor* CKWE_FindDlg::ActivePageEditor() {
  CKWE_PageCanvas* canvas = m_pMgr ? m_pMgr->GetActiveView() : nullptr;
  return dynamic_cast<CKWE_PageEditor*>(CKWE_ToolMgr::EditorOf(canvas));
}

void CKWE_FindDlg::OnSearchTextChange() {
  m_edtSearch.GetWindowText(m_strSearch);
  // RestartContext passes on GetSearchText, so m_strSearch has to be read from the box before this
  // call.
  RestartContext();
  UpdateButtons();
}

void CKWE_FindDlg::UpdateButtons() {
  const bool any = !m_strSearch.IsEmpty();
  m_btnNext.SetIconRes(any ? IDI_KWE_FIND_NEXT : IDI_KWE_FIND_NEXT_DISABLED);
  m_btnPrevious.SetIconRes(any ? IDI_KWE_FIND_PREV : IDI_KWE_FIND_PREV_DISABLED);
  if (any) {
    m_btnNext.Enable();
    m_btnPrevious.Enable();
  } else {
    m_btnNext.Disable();
    m_btnPrevious.Disable();
  }
}

// New text or options: the search starts again from the page shown.
void CKWE_FindDlg::RestartContext() {
  if (!m_pContext) return;
  // The worker may be inside m_pContext, so it is stopped before Restart changes it. With no page
  // editor active, the page passed is -1.
  WaitForWorker();
  CKWE_PageEditor* editor = ActivePageEditor();
  m_pContext->Restart(GetSearchText(), Flags(), editor ? editor->GetPageIndex() : -1);
}

void CKWE_FindDlg::OnOptionsButton() {
  CMenu* popup = m_menuOptions.GetSubMenu(0);
  if (!popup) return;
  popup->CheckMenuItem(ID_KWE_FIND_WHOLE_WORDS, MF_BYCOMMAND | (m_bWholeWord ? MF_CHECKED : MF_UNCHECKED));
  popup->CheckMenuItem(ID_KWE_FIND_MATCH_CASE, MF_BYCOMMAND | (m_bMatchCase ? MF_CHECKED : MF_UNCHECKED));
  CRect button;
  m_btnOptions.GetWindowRect(&button);
  // This dialog owns the menu, so the chosen item comes back as a command to OnToggleWholeWords or
  // OnToggleMatchCase.
  popup->TrackPopupMenu(TPM_LEFTBUTTON, button.left, button.bottom, this);
}

void CKWE_FindDlg::OnToggleWholeWords() {
  m_bWholeWord = !m_bWholeWord;
  RestartContext();
}

void CKWE_FindDlg::OnToggleMatchCase() {
  m_bMatchCase = !m_bMatchCase;
  RestartContext();
}

void CKWE_FindDlg::FocusSearchBox() {
  if (!m_edtSearch.m_hWnd) return;
  m_edtSearch.SendMessage(EM_SETSEL, 0, -1);
  m_edtSearch.SetFocus();
}

// Returns 1 when a worker was started and 0 otherwise; whether there is a match is reported later
// by message.
int CKWE_FindDlg::StartSearch(bool forward) {
  // One search at a time runs against the context.
  if (m_pWorker) return 0;
  CKWE_PDFDocument* document = m_pMgr ? m_pMgr->GetActiveDocument() : nullptr;
  if (!document) return 0;
  CKWE_PageEditor* editor = ActivePageEditor();
  // The context is kept while the same document is searched. Another document gets a new one that
  // starts at the page shown, or at page 0 without a page editor.
  if (!m_pContext || m_pSearchDocument != document) {
    delete m_pContext;
    m_hits.SetSize(0);
    m_pSearchDocument = document;
    m_pContext = new CKWE_SearchContext(document, this);
    m_pContext->SetStartPage(editor ? editor->GetPageIndex() : 0);
  }
  m_pSearchCanvas = m_pMgr->GetActiveView();
  m_workerText = GetSearchText();
  m_nWorkerFlags = Flags();
  m_nSearchPages = document->GetPageCount();
  // OnCancel and WaitForWorker leave the flag set; without this reset the new search would count
  // as cancelled from the start.
  m_bCancel = false;
  SetMode(kModeSearching);
  m_pWorker = AfxBeginThread(forward ? KWE_FindNextThreadProc : KWE_FindPreviousThreadProc, this,
                             THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!m_pWorker) {
    SetMode(kModeIdle);
    return 0;
  }
  // The thread is created suspended so that this is set before it can end. With auto-delete on,
  // the object and its handle could be gone when OnSearchEnded or WaitForWorker uses them.
  m_pWorker->m_bAutoDelete = FALSE;
  m_pWorker->ResumeThread();
  return 1;
}

// On the worker.
UINT CKWE_FindDlg::RunSearch(bool forward) {
  const int found = forward ? m_pContext->SearchForward(m_workerText, m_nWorkerFlags, &m_newHits)
                            : m_pContext->SearchBackward(m_workerText, m_nWorkerFlags, &m_newHits);
  // The match is posted before the end, and posts from one thread to one window keep their order.
  // OnSearchDone therefore gets to copy m_newHits before OnSearchEnded clears m_pWorker and lets
  // another search write to it.
  if (found) ::PostMessageW(m_hWnd, KWE_WM_SEARCH_DONE, WPARAM(-1), LPARAM(-1));
  ::PostMessageW(m_hWnd, KWE_WM_SEARCH_ENDED, 0, 0);
  return 1;
}

void CKWE_FindDlg::ShowSearchProgress(int32_t pageNumber) {
  ::PostMessageW(m_hWnd, KWE_WM_SEARCH_PROGRESS, WPARAM(pageNumber), 0);
}

// The send holds the worker until OnSearchMessage returns, so until the user closes the box;
// progress is posted instead and costs no wait.
void CKWE_FindDlg::ShowSearchMessage(int32_t message) {
  ::SendMessageW(m_hWnd, KWE_WM_SEARCH_MESSAGE, WPARAM(message), 0);
}

CPDF_Page* CKWE_FindDlg::LoadSearchPage(int32_t index) {
  return reinterpret_cast<CPDF_Page*>(::SendMessageW(m_hWnd, KWE_WM_SEARCH_PAGE, WPARAM(index), 0));
}

// The worker's copy of a page is made here, on the interface thread, from
// the page dictionary: the page the user edits is never shared with it.
LRESULT CKWE_FindDlg::OnSearchPage(WPARAM index, LPARAM) {
  // The worker gets null after a cancel, for an index past the last page and for a page without a
  // dictionary.
  if (m_bCancel || !m_pSearchDocument) return 0;
  CPDF_Document* document = m_pSearchDocument->GetPDFDocument();
  if (!document || int(index) >= document->GetPageCount()) return 0;
  CPDF_Dictionary* dict = document->GetPage(int(index));
  if (!dict) return 0;
  return reinterpret_cast<LRESULT>(CKWE_Page::LoadPDFPage(document, dict, false));
}

LRESULT CKWE_FindDlg::OnSearchMessage(WPARAM message, LPARAM) {
  // WaitForWorker sets the flag and then answers sent messages; without this test a message box
  // could open in the middle of that wait.
  if (m_bCancel) return 0;
  const UINT text = message == KWE_SEARCH_NO_MATCH ? IDS_KWE_FIND_NO_MATCH : IDS_KWE_FIND_END;
  HWND owner = m_pMgr ? m_pMgr->GetMainWindowHandle() : m_hWnd;
  ::MessageBoxW(owner, LoadText(text).GetString(), L"Pagewright", MB_OK | MB_ICONINFORMATION);
  return 0;
}

void CKWE_FindDlg::ShowProgress(int pageNumber) {
  // Progress posts may still be queued after a cancel and must not overwrite the idle label.
  if (m_bCancel) return;
  char counter[64];
  // Page 3 of 12 adds "...   3 / 12 " to the searching text.
  std::snprintf(counter, sizeof counter, "...   %d / %d ", pageNumber, int(m_nSearchPages));
  m_strLabel = LoadText(IDS_KWE_FIND_SEARCHING) + CString(counter);
  ::SetDlgItemTextW(m_hWnd, IDC_KWE_FIND_LABEL, m_strLabel.GetString());
}

LRESULT CKWE_FindDlg::OnSearchProgress(WPARAM page, LPARAM) {
  ShowProgress(int(page));
  return 0;
}

LRESULT CKWE_FindDlg::OnSearchEnded(WPARAM, LPARAM) {
  // The pointer is already null when WaitForWorker freed the thread before this message was
  // handled.
  if (m_pWorker) {
    ::WaitForSingleObject(m_pWorker->m_hThread, INFINITE);  // it has posted its last
    delete m_pWorker;
    m_pWorker = nullptr;
  }
  SetMode(kModeIdle);
  return 0;
}

void CKWE_FindDlg::WaitForWorker() {
  if (!m_pWorker) return;
  // Set before the wait so that the worker's requests are answered with 0 at once and
  // IsSearchCancelled tells it to stop.
  m_bCancel = true;
  HANDLE thread = m_pWorker->m_hThread;
  // The worker may be waiting for an answer of this thread.
  while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) ==
         WAIT_OBJECT_0 + 1) {
    // The wait gives WAIT_OBJECT_0 + 1 for a pending sent message and WAIT_OBJECT_0 once the
    // thread has ended. Peeking runs the handler of the sent message as a side effect, while the
    // filter leaves posted messages queued. A plain wait would deadlock with a worker blocked in
    // SendMessageW.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  delete m_pWorker;
  m_pWorker = nullptr;
  SetMode(kModeIdle);
}

void CKWE_FindDlg::OnCancel() {
  // This only asks the worker to stop. m_pWorker stays set until the thread is collected, and
  // until then StartSearch returns 0.
  m_bCancel = true;
  SetMode(kModeIdle);
}

void CKWE_FindDlg::ForgetDocument(CKWE_PDFDocument* document) {
  if (!document || document != m_pSearchDocument) return;
  WaitForWorker();
  delete m_pContext;
  // A KWE_WM_SEARCH_DONE still queued meets this null in OnSearchDone and is dropped.
  m_pContext = nullptr;
  m_pSearchDocument = nullptr;
  m_pSearchCanvas = nullptr;
  m_hits.SetSize(0);
  m_newHits.SetSize(0);
}

// A match posted for a document that has closed, is no longer the active
// one or has lost the page is dropped.
LRESULT CKWE_FindDlg::OnSearchDone(WPARAM, LPARAM) {
  if (!m_pContext || !m_pMgr || m_pMgr->GetActiveDocument() != m_pSearchDocument) return 0;
  const int page = m_pContext->GetCurrentPage();
  if (page >= m_pSearchDocument->GetPageCount()) return 0;
  CKWE_PageCanvas* canvas = m_pMgr->GetActiveView();
  CKWE_PageEditor* editor = ActivePageEditor();
  if (!canvas || !editor || !canvas->m_hWnd) return 0;
  if (page != editor->GetPageIndex()) {
    // GoToPage counts from 1 and GetPageIndex from 0, so a match at index 4 calls GoToPage(5).
    editor->GoToPage(page + 1);
    if (page != editor->GetPageIndex()) return 0;  // an edit open on the page was kept
    ::UpdateWindow(canvas->m_hWnd);
    FocusSearchBox();
  }
  // Set before the repaint below, because HighlightRects draws nothing on any other canvas.
  m_pSearchCanvas = canvas;
  HDC dc = ::GetDC(canvas->m_hWnd);
  // Inverting the old hits again takes their marks off. It has to come before the copy, which
  // overwrites the rectangles needed for it.
  if (m_hits.GetSize()) InvertHits(canvas, dc);
  m_hits.Copy(m_newHits);
  // A match out of view is scrolled into it; the canvas then paints anew,
  // highlight included.
  if (m_hits.GetSize() && editor->ScrollIntoView(HitBounds())) {
    ::InvalidateRect(canvas->m_hWnd, nullptr, FALSE);
    ::UpdateWindow(canvas->m_hWnd);
  } else {
    // Without a scroll no repaint follows, so the new hits are inverted directly. After a scroll
    // the repaint does it, and a further inversion here would cancel the highlight.
    InvertHits(canvas, dc);
  }
  ::ReleaseDC(canvas->m_hWnd, dc);
  return 0;
}

CQZ_RectF CKWE_FindDlg::HitBounds() const {
  // The union starts from the first hit, not from a default rectangle, so that only real hits
  // shape the bounds.
  CQZ_RectF bounds = m_hits.GetSize() ? m_hits[0] : CQZ_RectF();
  for (int32_t i = 1; i < m_hits.GetSize(); ++i) bounds.Union(m_hits[i]);
  return bounds;
}

void CKWE_FindDlg::HighlightRects(CKWE_PageCanvas* canvas, HDC dc) {
  if (!canvas || canvas != m_pSearchCanvas || !m_pMgr || canvas != m_pMgr->GetActiveView()) return;
  InvertHits(canvas, dc);
}

// The hits belong to the page of the match: another page shown in the
// canvas gets no inversion.
void CKWE_FindDlg::InvertHits(CKWE_PageCanvas* canvas, HDC dc) {
  auto* editor = dynamic_cast<CKWE_PageEditor*>(CKWE_ToolMgr::EditorOf(canvas));
  if (!editor || !m_pContext || editor->GetPageIndex() != m_pContext->GetCurrentPage()) return;
  for (int32_t i = 0; i < m_hits.GetSize(); ++i) {
    RECT r{};
    if (!editor->PageRectToClient(m_hits[i], &r)) continue;
    // The mapped corners may come in either order: left 40 and right 10 become left 10 and width
    // 30.
    const int left = r.left < r.right ? r.left : r.right;
    const int top = r.top < r.bottom ? r.top : r.bottom;
    const int width = r.right > r.left ? r.right - r.left : r.left - r.right;
    const int height = r.bottom > r.top ? r.bottom - r.top : r.top - r.bottom;
    if (width <= 0 || height <= 0) continue;
    // Each colour byte becomes its complement; a second pass restores it.
    ::PatBlt(dc, left, top, width, height, DSTINVERT);
  }
}

void CKWE_FindDlg::ClearHighlight() {
  if (!m_hits.GetSize()) return;
  CKWE_PageCanvas* canvas = m_pMgr ? m_pMgr->GetActiveView() : nullptr;
  // Pixels are restored only if the searched canvas is still the active one; the hits are
  // forgotten either way, so later paints leave them out.
  if (canvas && canvas->m_hWnd && canvas == m_pSearchCanvas) {
    HDC dc = ::GetDC(canvas->m_hWnd);
    InvertHits(canvas, dc);
    ::ReleaseDC(canvas->m_hWnd, dc);
  }
  m_hits.SetSize(0);
}

BOOL CKWE_FindDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const bool inBox = pMsg->hwnd == m_edtSearch.m_hWnd || ::GetFocus() == m_edtSearch.m_hWnd;
    if (inBox && KWE_SelectAllOnCtrlA(pMsg, &m_edtSearch)) return TRUE;
    if (pMsg->wParam == VK_RETURN) {
      if (inBox && !m_strSearch.IsEmpty()) {
        FindNext();
        m_edtSearch.SetFocus();
      }
      // Return is used up here even with an empty box or the focus elsewhere, so the base class
      // does not see it.
      return TRUE;
    }
    if (pMsg->wParam == VK_F3 && !m_strSearch.IsEmpty()) {
      // GetKeyState is negative while a key is down. Shift+F3 searches backward; F3 alone, Ctrl+F3
      // and Ctrl+Shift+F3 search forward.
      const bool shiftOnly = ::GetKeyState(VK_SHIFT) < 0 && ::GetKeyState(VK_CONTROL) >= 0 &&
                             ::GetKeyState(VK_MENU) >= 0;
      if (shiftOnly) {
        FindPrevious();
      } else {
        FindNext();
      }
      m_edtSearch.SetFocus();
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}
