// A flat image button of the Print dialog's preview strip: no frame until
// the mouse is over it, a raised frame while it is, a sunken frame and an
// image shifted by one pixel while pressed, and an image of its own when
// disabled. It subclasses a button of a dialog template, becomes
// owner-drawn, tracks the mouse itself and draws its images with a
// transparent colour.
#pragma once

#include <windows.h>

#include "classlib/controls.h"

class CKWE_HoverButton : public CButton {
  DECLARE_DYNAMIC(CKWE_HoverButton)
 public:
  enum : DWORD {
    kOk = 0,
    kNoSize = 1,  // the bitmap's size could not be read
    kNoMask = 2,  // no mask could be made
  };
  enum ImageAlign { kImageLeft = 0, kImageAbove = 1, kImageRight = 2 };

  CKWE_HoverButton();
  ~CKWE_HoverButton() override;

  // Takes the bitmaps (null: none) with the colour that shows the button
  // face; frees the previous ones. On failure every image is freed.
  DWORD SetBitmaps(HBITMAP normal, COLORREF normal_transparent, HBITMAP alternative,
                   COLORREF alternative_transparent, HBITMAP disabled,
                   COLORREF disabled_transparent);
  BOOL IsHovered() const { return m_bHovered; }

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void DrawBackground(CDC* pDC, const RECT& rect, COLORREF colour);
  virtual void DrawFrame(CDC* pDC, const RECT& rect, BOOL pressed);

  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnCancelMode();
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSysColorChange();
  afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnClicked();
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  struct Image {
    HBITMAP bitmap = nullptr;
    HBITMAP mask = nullptr;
    int width = 0;
    int height = 0;
    COLORREF transparent = 0;
  };
  enum { kNormal = 0, kAlternative = 1, kDisabled = 2, kImageCount = 3 };
  // Colour pairs {background, text}.
  struct Colours {
    COLORREF background;
    COLORREF text;
  };

  DWORD StoreImage(Image* image, HBITMAP bitmap, COLORREF transparent);
  void FreeImages();
  void EndHover();
  void DrawImage(CDC* pDC, const RECT& item, BOOL hasCaption, BOOL pressed, BOOL disabled);
  void DrawCaption(CDC* pDC, const RECT& item, BOOL pressed, BOOL disabled);

  BOOL m_bFlat = TRUE;
  BOOL m_bHovered = FALSE;
  BOOL m_bPressed = FALSE;
  BOOL m_bFocused = FALSE;
  BOOL m_bDisabled = FALSE;
  BOOL m_bDefault = FALSE;
  BOOL m_bCheckBox = FALSE;
  BOOL m_bChecked = FALSE;
  BOOL m_bFrameWhenFlat = TRUE;
  BOOL m_bFocusWhenFlat = FALSE;
  int m_nAlign = kImageLeft;
  Colours m_hoverColours;
  Colours m_normalColours;
  Colours m_focusColours;
  Image m_images[kImageCount];
  BOOL m_bHasDisabled = FALSE;
  HWND m_hTooltip = nullptr;
  UINT m_nButtonType = 31;
};
