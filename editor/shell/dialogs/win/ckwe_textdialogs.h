// The text dialogs of the object editor: Split Text (a glyph row where
// clicks between glyphs set cut marks), the graphic keyboard (the row above
// a grid of every character of the font, a click on a cell inserting it)
// and the static help on typing text strings.
#pragma once

#include <vector>

#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/dialogs/win/ckwe_glyphstringwnd.h"

class CPDF_Font;

class CKWE_SplitTextDlg : public CDialog {
 public:
  explicit CKWE_SplitTextDlg(CWnd* parent = nullptr);
  // The row's items are filled first; the font draws them (not owned).
  void SetFont(CPDF_Font* font);
  KWE_GlyphRow& Row() { return m_wndText.Row(); }

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  CKWE_SplitTextWnd m_wndText;
  CStatic m_stcLabel;
  CPDF_Font* m_pFont = nullptr;
  CFont m_font;
};

class CKWE_CharGridWnd : public CWnd {
 public:
  void SetFont(CPDF_Font* font);
  // The code of a cell, -1 past the last.
  int GetCode(int cell) const;
  BOOL CreateGrid(const RECT& rect, CWnd* parent, UINT id);

 protected:
  int Columns() const;
  int ScrollPos() const { return m_hWnd ? GetScrollPos(SB_VERT) : 0; }
  void DrawCell(int x, int y, uint32_t code, CDC* dc);
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  CPDF_Font* m_pFont = nullptr;
  std::vector<uint32_t> m_codes;
  RECT m_rcHover = {0, 0, 0, 0};
};

class CKWE_GraphicKeyboardDlg : public CDialog {
 public:
  explicit CKWE_GraphicKeyboardDlg(CWnd* parent = nullptr);
  void SetFont(CPDF_Font* font);
  KWE_GlyphRow& Row() { return m_wndText.Row(); }
  CKWE_GlyphStringWnd& TextRow() { return m_wndText; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CPDF_Font* m_pFont = nullptr;
  CKWE_GlyphStringWnd m_wndText;
  CKWE_CharGridWnd m_wndChars;
  CButton m_btnOK, m_btnCancel;
  CStatic m_stcChars, m_stcText;
  CFont m_font;
};

class CKWE_TextHelpDlg : public CDialog {
 public:
  explicit CKWE_TextHelpDlg(CWnd* parent = nullptr);
};
