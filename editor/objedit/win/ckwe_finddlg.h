// The find dialog of the "Search" bar: a label, the search box, the options
// drop-down (whole words, case), the next, previous and stop buttons. Each
// search runs on a worker thread over a search context of the active
// document; the worker posts WM_USER + 1 when it has found a match, and the
// dialog then shows the match's page in the active page editor and inverts
// the pixels under the match.
#pragma once

#include <atomic>

#include "base/cqz_string16.h"
#include "classlib/cdialog.h"
#include "classlib/cmenu.h"
#include "classlib/controls.h"
#include "classlib/gdi_objects.h"
#include "editor/objedit/ckwe_searchcontext.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

class CKWE_PageCanvas;
class CKWE_PageEditor;
class CKWE_PDFDocument;
class CKWE_ToolMgr;
class CWinThread;

// Messages of the dialog. The worker posts KWE_WM_SEARCH_DONE with both
// parameters -1 when it has found a match, then KWE_WM_SEARCH_ENDED; it
// sends KWE_WM_SEARCH_PAGE and KWE_WM_SEARCH_MESSAGE so that the document
// and the message boxes are used on the interface thread only.
constexpr UINT KWE_WM_SEARCH_DONE = WM_USER + 1;
constexpr UINT KWE_WM_SEARCH_ENDED = WM_USER + 2;
constexpr UINT KWE_WM_SEARCH_PAGE = WM_USER + 3;
constexpr UINT KWE_WM_SEARCH_MESSAGE = WM_USER + 4;
constexpr UINT KWE_WM_SEARCH_PROGRESS = WM_USER + 5;

class CKWE_FindDlg : public CDialog, private IKWE_SearchOwner {
 public:
  explicit CKWE_FindDlg(CKWE_ToolMgr* mgr);
  ~CKWE_FindDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int FindNext() { return StartSearch(true); }
  int FindPrevious() { return StartSearch(false); }
  // The label shows the page being searched.
  void ShowProgress(int pageNumber);
  CQZ_String16 GetSearchText();
  // Inverts the current hits on the canvas's DC when the search was made
  // for that canvas (a second inversion erases them).
  void HighlightRects(CKWE_PageCanvas* canvas, HDC dc);
  // Erases the highlight and forgets the hits.
  void ClearHighlight();
  // Selects the search text and gives the search box the focus.
  void FocusSearchBox();
  // Before the document goes or its pages are inserted or deleted: a search
  // over it is stopped, and its context (the text read from its pages) and
  // hits are forgotten.
  void ForgetDocument(CKWE_PDFDocument* document);
  void SetMode(int mode);
  int GetMode() const { return m_nMode; }

 protected:
  afx_msg void OnSearchTextChange();
  afx_msg void OnOptionsButton();
  afx_msg void OnToggleWholeWords();
  afx_msg void OnToggleMatchCase();
  afx_msg void OnNextButton() { FindNext(); }
  afx_msg void OnPreviousButton() { FindPrevious(); }
  afx_msg void OnStopButton() { OnCancel(); }
  afx_msg LRESULT OnSearchDone(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchEnded(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchPage(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchMessage(WPARAM, LPARAM);
  afx_msg LRESULT OnSearchProgress(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  friend UINT KWE_FindNextThreadProc(void* param);
  friend UINT KWE_FindPreviousThreadProc(void* param);

  // IKWE_SearchOwner, called on the worker.
  bool IsSearchCancelled() override { return m_bCancel.load(); }
  void ShowSearchProgress(int32_t pageNumber) override;
  void ShowSearchMessage(int32_t message) override;
  int32_t CountSearchPages() override { return m_nSearchPages; }
  CPDF_Page* LoadSearchPage(int32_t index) override;

  int StartSearch(bool forward);
  // The worker's body: one search, then the posts.
  UINT RunSearch(bool forward);
  void RestartContext();
  void UpdateButtons();
  int32_t Flags() const;
  CKWE_PageEditor* ActivePageEditor();
  void InvertHits(CKWE_PageCanvas* canvas, HDC dc);
  // The page rectangle around every current hit.
  CQZ_RectF HitBounds() const;
  // Waits for the worker to end, answering what it sends meanwhile.
  void WaitForWorker();

  CKWE_ToolMgr* m_pMgr;
  int m_bMatchCase = 0;
  int m_bWholeWord = 0;
  int m_nMode = -1;
  CMenu m_menuOptions;
  CString m_strLabel;
  CEdit m_edtSearch;
  CFont m_fontSearch;
  CString m_strSearch;
  CKWE_FlatButton m_btnStop, m_btnOptions, m_btnNext, m_btnPrevious;
  std::atomic<bool> m_bCancel{false};
  KWE_RectArray m_hits;     // shown, page space; the interface thread's
  KWE_RectArray m_newHits;  // written by the worker before its post
  CKWE_PDFDocument* m_pSearchDocument = nullptr;
  CKWE_PageCanvas* m_pSearchCanvas = nullptr;
  CKWE_SearchContext* m_pContext = nullptr;
  CWinThread* m_pWorker = nullptr;
  // What the worker reads: taken on the interface thread when it starts.
  CQZ_String16 m_workerText;
  int32_t m_nWorkerFlags = 0;
  int32_t m_nSearchPages = 0;
};

UINT KWE_FindNextThreadProc(void* param);
UINT KWE_FindPreviousThreadProc(void* param);
// Inverts the find dialog's current hits on the canvas (the page editor
// calls it after painting the page).
void KWE_HighlightRects(CKWE_ToolMgr* mgr, CKWE_PageCanvas* canvas, HDC dc);
// The find dialog of the controller's find bar, null when there is none.
CKWE_FindDlg* KWE_GetFindDlg(CKWE_ToolMgr* mgr);
