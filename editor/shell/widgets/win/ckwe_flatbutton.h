// Owner-drawn small buttons: an icon and/or a caption, a flat look that
// raises a frame only while the mouse is over the button, a pressed look,
// an optional tooltip, colours from the system. CKWE_FlatButton paints the
// parent's pixels behind itself (transparent background); CKWE_IconButton
// fills its face colour instead.
#pragma once

#include "classlib/controls.h"

class CKWE_FlatButton : public CButton {
  DECLARE_DYNAMIC(CKWE_FlatButton)
 public:
  enum IconAlign { kIconLeft = 0, kIconAbove = 1, kIconRight = 2 };

  CKWE_FlatButton();
  ~CKWE_FlatButton() override;  // destroys the icons and the cursor

  // Icons from the program's resources at their default size (0: none).
  BOOL SetIconRes(UINT nIcon, UINT nIcon2 = 0);
  // Takes both icons (the second is the first when null); the size is twice
  // the first icon's hot spot.
  BOOL SetIcons(HICON hIcon, HICON hIcon2 = nullptr);
  void SetTooltip(const WCHAR* pszText, BOOL bActivate = TRUE);
  void SetTooltipRes(UINT nText, BOOL bActivate = TRUE);
  void Enable();
  void Disable();

  void ResetFaceColor(BOOL bRepaint = TRUE);
  void ResetTextColor(BOOL bRepaint = TRUE);
  void ResetHoverFaceColor(BOOL bRepaint = TRUE);
  void ResetHoverTextColor(BOOL bRepaint = TRUE);
  void SetFaceColor(COLORREF color, BOOL bRepaint = TRUE);
  void SetTextColor(COLORREF color, BOOL bRepaint = TRUE);
  void SetHoverFaceColor(COLORREF color, BOOL bRepaint = TRUE);
  void SetHoverTextColor(COLORREF color, BOOL bRepaint = TRUE);
  COLORREF GetFaceColor() const { return m_crFace; }
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF GetHoverFaceColor() const { return m_crHoverFace; }
  COLORREF GetHoverTextColor() const { return m_crHoverText; }
  BOOL GetDefault() const { return m_bIsDefault; }

  void SetAlign(int nAlign) { m_nAlign = nAlign; }
  void SetShowText(BOOL bShow) { m_bShowText = bShow; }
  void SetFlat(BOOL bFlat) { m_bIsFlat = bFlat; }
  void SetFlatFocus(BOOL bDraw) { m_bDrawFlatFocus = bDraw; }
  void SetFlatFrame(BOOL bDraw) { m_bDrawFlatFrame = bDraw; }
  void SetTransparent(BOOL bTransparent) { m_bDrawTransparent = bTransparent; }
  // The button destroys the cursor with itself.
  void SetBtnCursor(HCURSOR hCursor);
  BOOL IsHovering() const { return m_bMouseOnButton; }
  HICON GetIcon(int nIndex) const { return nIndex == 0 ? m_hIcon : m_hIcon2; }
  CSize GetIconSize() const { return CSize(m_cxIcon, m_cyIcon); }

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // Draws the icon and narrows rpTitle to the caption's area.
  virtual void DrawIcon(CDC* pDC, const CString& title, const CRect& rcItem, CRect* rpTitle,
                        BOOL bPressed, BOOL bDisabled);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Fills the background: the parent's pixels or the face colour.
  virtual void PaintBackground(CDC* pDC, const CRect& rect, BOOL bPressed);
  void CancelHover();
  void Repaint(BOOL bRepaint) {
    if (bRepaint && m_hWnd) Invalidate();
  }

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSysColorChange();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  BOOL m_bDrawTransparent = TRUE;
  BOOL m_bMouseOnButton = FALSE;
  int m_nAlign = kIconLeft;
  BOOL m_bShowText = TRUE;
  BOOL m_bIsFlat = TRUE;
  BOOL m_bDrawFlatFocus = FALSE;
  BOOL m_bDrawFlatFrame = FALSE;
  HCURSOR m_hCursor = nullptr;
  CToolTipCtrl m_ToolTip;
  // The tip's text and activation until the tooltip is made.
  CString m_strTip;
  BOOL m_bTipActive = FALSE;
  HICON m_hIcon = nullptr;
  HICON m_hIcon2 = nullptr;
  BYTE m_cxIcon = 0;
  BYTE m_cyIcon = 0;
  HDC m_dcBk = nullptr;  // the parent's pixels behind the button
  HBITMAP m_bmpBk = nullptr;
  HGDIOBJ m_pbmpOldBk = nullptr;
  CRect m_rcBk;  // where in the parent those pixels were taken
  BOOL m_bIsDefault = FALSE;
  COLORREF m_crFace;
  COLORREF m_crText;
  COLORREF m_crHoverFace;
  COLORREF m_crHoverText;

 private:
  void InitToolTip();
  void ApplyTip();
  void FreeBackground();
  void DestroyIcons();
  void FrameRect3D(HDC hdc, const CRect& rect, int topLeft, int bottomRight);
};

class CKWE_IconButton : public CKWE_FlatButton {
  DECLARE_DYNAMIC(CKWE_IconButton)
 public:
  CKWE_IconButton() { m_bDrawTransparent = FALSE; }

 protected:
  void PaintBackground(CDC* pDC, const CRect& rect, BOOL bPressed) override;
};
