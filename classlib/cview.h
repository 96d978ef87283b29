// Views: the windows that show a document inside a frame. A view is made by
// its frame from the frame's creation context, joins the context's
// document, and deletes itself when its window is gone. Commands it does not
// handle go on to its document.
#pragma once

#include "classlib/cwnd.h"

class CPrintDialog;

// The state of one print job as the view's printing hooks see it.
struct CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage);
  void SetMaxPage(UINT nMaxPage);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD;     // the print dialog, owned
  BOOL m_bDirect = FALSE;  // print without asking
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CRect m_rectDraw;  // the printable area of the current page
  void* m_lpUserData = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  ~CView() override;  // leaves its document

  CDocument* GetDocument() const { return m_pDocument; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override { delete this; }

  // Drawing: OnPaint prepares the DC and calls OnDraw.
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC*, CPrintInfo* = nullptr) {}
  // The first update, when the frame is first shown: the default OnUpdate.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  // The document changed (through UpdateAllViews): the default repaints.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // The view became active (bActivate) or stopped being so.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT, CFrameWnd*) {}

  // Printing: OnPreparePrinting usually calls DoPreparePrinting, which asks
  // with the print dialog (or takes the default printer for direct
  // printing) and makes the printer DC; FALSE when cancelled.
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
  virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
  virtual void OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
  virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
  BOOL DoPreparePrinting(CPrintInfo* pInfo);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  CDocument* m_pDocument = nullptr;

 private:
  friend class CDocument;
};
