// The glyph row of the graphic keyboard and of the Split Text dialog: the
// characters of one text object drawn in its PDF font side by side, spacing
// numbers as a small marker, a caret between them and horizontal
// scrolling. The Split Text row adds a ruler and cut marks set by clicks
// between two glyphs.
#pragma once

#include "classlib/cwnd.h"
#include "editor/shell/dialogs/kwe_glyphrow.h"

class CPDF_Font;

class CKWE_GlyphStringWnd : public CWnd {
 public:
  CKWE_GlyphStringWnd() = default;

  // The row's items are filled by the owner before the window is made.
  KWE_GlyphRow& Row() { return m_row; }
  // The font the glyphs are drawn in (not owned); the caret goes to the end.
  void SetFont(CPDF_Font* font);
  // Inserts a character at the caret, as wide as its glyph box.
  void InsertChar(uint32_t code);
  BOOL CreateRow(const WCHAR* title, DWORD style, const RECT& rect, CWnd* parent, UINT id);

 protected:
  void PlaceCaret();
  void UpdateScrollRange();
  void InvalidateFrom(int index);
  void PaintGlyphs(CDC* dc);
  int ScrollPos() const { return m_hWnd ? GetScrollPos(SB_HORZ) : 0; }

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnBitmapMissing(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  KWE_GlyphRow m_row;
  CPDF_Font* m_pFont = nullptr;
  int m_nScrollMax = -1;
  bool m_bBitmapFailed = false;
};

class CKWE_SplitTextWnd : public CKWE_GlyphStringWnd {
 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};
