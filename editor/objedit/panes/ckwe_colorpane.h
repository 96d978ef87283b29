// The colour panes: child dialogs with a slider and a numeric edit per
// component and for the alpha, a swatch showing the colour over the dialog
// background, and an apply button. A bound pane (the property rows' panel)
// applies its colour to the selection as one undo step; an unbound one
// (inside a dialog) only keeps it for its panel to read back.
#pragma once

#include <vector>

#include "editor/shell/widgets/win/ckwe_flatbutton.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"
#include "editor/shell/widgets/win/ckwe_panedlg.h"
#include "pdf/page/cpdf_graphicstates.h"

class CKWE_ColorPane;
class CKWE_PaletteGrid;
class CKWE_Selection;

// The swatch static of a pane, painted by its pane.
class CKWE_ColorSwatch : public CWnd {
 public:
  CKWE_ColorPane* m_pPane = nullptr;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CKWE_ColorPane : public CKWE_PaneDlg {
 public:
  CKWE_ColorPane(UINT nIDTemplate, CWnd* pParentWnd);

  // The colour to edit with its alpha (-1: no general state, shown as 100).
  // Unbound hides the apply button.
  virtual void SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                        BOOL bOwnSpace);
  // The components of the edited colour and the alpha edit x 0.01.
  virtual void GetColor(std::vector<float>* components, float* alpha) = 0;
  BOOL IsModified() const { return m_bModified; }
  void ClearModified() { m_bModified = FALSE; }
  BOOL IsFillMode() const { return m_bFill; }
  CKWE_Selection* GetSelection() const { return static_cast<CKWE_Selection*>(GetOwner()); }
  // Refills the selection's object layers.
  void RefreshLayers();
  // The swatch: the colour blended over the button face by the alpha edit,
  // inside the swatch's inset.
  void PaintSwatch(HDC dc, const RECT& client);

 protected:
  // A slider and its edit; component -1 for the alpha.
  struct Control {
    int slider;
    int edit;
    int component;
  };

  BOOL OnInitDialog() override;
  // The pane's controls; edits and sliders follow each other.
  virtual std::vector<Control> Controls() const = 0;
  // The colour shown in the swatch, channels 0 to 255.
  virtual COLORREF SwatchColor() const;
  // Whether the swatch's blend rounds and how far its colour stands in
  // from its edge, in pixels (the RGB pane truncates and fills it whole).
  virtual bool RoundsSwatch() const { return true; }
  virtual int SwatchInset() const { return 1; }
  // The swatch DC's background colour for the blended colour.
  virtual COLORREF SwatchBackground(COLORREF blended) const { return blended; }
  // A component's slider (or its edit) moved to the value.
  virtual void ComponentChanged(int component, int value, bool fromSlider) = 0;
  // The change on the selected objects of the type, and the row's new text.
  virtual void ApplyToSelection(CKWE_Selection* selection, int type, float alpha) = 0;
  virtual CQZ_String8 RowText(float alpha) = 0;
  // Alpha edits above 100 are refused with a message (the Indexed pane).
  virtual bool ChecksAlphaRange() const { return false; }

  void SetEditRange(int edit, int low, int high, int value);
  void SetSliderRange(int slider, int low, int high, int value);
  int EditValue(int edit);
  int AlphaPercent() { return EditValue(kAlphaEdit); }
  void MarkModified();
  void ShowApply();

  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg LRESULT OnEditChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnApply();
  DECLARE_MESSAGE_MAP()

  static const int kAlphaEdit;
  BOOL m_bFill = TRUE;
  BOOL m_bModified = FALSE;
  BOOL m_bBound = TRUE;
  BOOL m_bOwnSpace = FALSE;
  bool m_bLoading = false;
  CPDF_StateColor m_color;  // the pane colour
  CKWE_NumericEdit m_edits[5];
  CKWE_FlatButton m_apply;
  CKWE_ColorSwatch m_swatch;
  int m_nSwatchId;
};

// RGB components in percent, or L, a and b of a Lab colour in its ranges.
class CKWE_RGBPane : public CKWE_ColorPane {
 public:
  explicit CKWE_RGBPane(CWnd* pParentWnd);
  void SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                BOOL bOwnSpace) override;
  void GetColor(std::vector<float>* components, float* alpha) override;

 protected:
  std::vector<Control> Controls() const override;
  bool RoundsSwatch() const override { return false; }
  int SwatchInset() const override { return 0; }
  void ComponentChanged(int component, int value, bool fromSlider) override;
  void ApplyToSelection(CKWE_Selection* selection, int type, float alpha) override;
  CQZ_String8 RowText(float alpha) override;
  bool IsLab() const;

  float m_ranges[3][2] = {{0, 100}, {0, 100}, {0, 100}};
};

// One component: gray, or the tint of a Separation colour.
class CKWE_GrayPane : public CKWE_ColorPane {
 public:
  explicit CKWE_GrayPane(CWnd* pParentWnd);
  void SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                BOOL bOwnSpace) override;
  void GetColor(std::vector<float>* components, float* alpha) override;

 protected:
  std::vector<Control> Controls() const override;
  void ComponentChanged(int component, int value, bool fromSlider) override;
  void ApplyToSelection(CKWE_Selection* selection, int type, float alpha) override;
  CQZ_String8 RowText(float alpha) override;
};

// An entry of an Indexed colour space, picked in the palette grid.
class CKWE_IndexedPane : public CKWE_ColorPane {
 public:
  explicit CKWE_IndexedPane(CWnd* pParentWnd);
  ~CKWE_IndexedPane() override;
  void SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                BOOL bOwnSpace) override;
  // Marks the pane modified: the index is what the pane hands out.
  void GetColor(std::vector<float>* components, float* alpha) override;
  // The palette grid picked an entry (RGB of 0 to 255).
  void SetIndex(int index, float r, float g, float b);

 protected:
  BOOL OnInitDialog() override;
  std::vector<Control> Controls() const override;
  COLORREF SwatchColor() const override;
  // The entry's own colour, unblended.
  COLORREF SwatchBackground(COLORREF) const override { return SwatchColor(); }
  void ComponentChanged(int, int, bool) override {}
  void ApplyToSelection(CKWE_Selection* selection, int type, float alpha) override;
  CQZ_String8 RowText(float alpha) override;
  bool ChecksAlphaRange() const override { return true; }

  CKWE_PaletteGrid* m_pGrid = nullptr;
  int m_nIndex = 0;
  float m_rgb[3] = {0, 0, 0};
};

// C, M, Y and K in percent.
class CKWE_CMYKPane : public CKWE_ColorPane {
 public:
  explicit CKWE_CMYKPane(CWnd* pParentWnd);
  void SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                BOOL bOwnSpace) override;
  void GetColor(std::vector<float>* components, float* alpha) override;

 protected:
  std::vector<Control> Controls() const override;
  // A slider writes its component; the edits set all four through the
  // colour space's CMYK setter.
  void ComponentChanged(int component, int value, bool fromSlider) override;
  void ApplyToSelection(CKWE_Selection* selection, int type, float alpha) override;
  CQZ_String8 RowText(float alpha) override;
};
