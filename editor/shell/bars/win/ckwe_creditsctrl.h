// The About box's credits: a static control that scrolls text lines and
// pictures upwards one pixel per timer tick over a tiled background picture,
// through an off-screen buffer so that nothing flickers. A line's last
// character may mark it a heading of three levels or a picture (see
// kwe_credits_script.h).
#pragma once

#include "classlib/controls.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/bars/kwe_credits_script.h"

// The timer that scrolls the credits.
constexpr UINT_PTR KWE_CREDITS_TIMER = 150;
// The pause after the first screen, so that it can be read before it moves.
constexpr DWORD KWE_CREDITS_FIRST_PAUSE_MS = 1000;

class CKWE_CreditsCtrl : public CStatic {
  DECLARE_DYNAMIC(CKWE_CreditsCtrl)
 public:
  CKWE_CreditsCtrl();
  ~CKWE_CreditsCtrl() override;

  void SetText(const WCHAR* pszText, WCHAR chSeparator);
  // A delay of 0 keeps the entry's delay.
  void SetSpeed(int nIndex, int nDelay);
  void SetColor(int nIndex, COLORREF crColor);
  void SetFontHeight(int nIndex, int nHeight);
  void SetTransparent(BOOL bTransparent) { m_bTransparent = bTransparent; }
  // FALSE when the picture cannot be loaded.
  BOOL LoadBackground(const WCHAR* pszResource);
  BOOL LoadBackground(UINT nIDResource) { return LoadBackground(MAKEINTRESOURCEW(nIDResource)); }
  // FALSE without lines; otherwise the timer runs from the first line.
  BOOL Start();

  BOOL IsScrolling() const { return m_nTimer != 0; }
  int GetColumnWidth() const { return m_nColumnWidth; }
  int GetLineHeight() const { return m_nLineHeight; }
  const CKWE_CreditsScript& Script() const { return m_script; }

 protected:
  COLORREF FillColor() const;
  CRect Column(const CRect& client) const;
  void MakeFont(CFont* pFont, int nHeight, int nWeight) const;
  void EnsureBuffer(CDC* pDC, const CRect& client, BOOL bRecreate);
  void DrawFirstScreen(CDC* pDC);
  void ScrollStep(CDC* pDC, CRect column);
  void DrawPicture(CDC* pDest, int x, int y, int cx, int cy, CDC* pPicture, int srcY);
  void Compose(CDC* pWindowDC);
  void DrawStaticPage(CDC* pDC, const CRect& client);

  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  COLORREF m_crColors[5];
  int m_nHeights[4];
  int m_nDelays[3];
  int m_nSpeed = 1;
  CKWE_CreditsScript m_script;
  int m_nOffset = 0;
  int m_nScrollStep = -1;
  int m_nLineHeight = 12;
  CBitmap m_bmpLine;
  CBitmap m_bmpBuffer;
  int m_nPicWidth = 0, m_nPicHeight = 0;
  int m_nPicX = 0, m_nPicY = 0;
  BOOL m_bPicture = FALSE;
  CPalette m_palette;
  CBitmap m_bmpBack;
  int m_nBackWidth = 0, m_nBackHeight = 0;
  BOOL m_bTransparent = FALSE;
  int m_nColumnWidth = 0;
  UINT_PTR m_nTimer = 0;
  BOOL m_bFirstTick = TRUE;
};
