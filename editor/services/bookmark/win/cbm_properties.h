// Bookmark Properties: a property sheet with one page, the appearance of a
// bookmark (its style and colour), and the colour palette that drops down
// from the page's colour button. Texts and both templates come from the
// module's resource table through the host's string service.
#pragma once

#include <windows.h>

#include "classlib/cpropertysheet.h"
#include "classlib/controls.h"
#include "classlib/cstring.h"
#include "editor/services/bookmark/cbm_palettemodel.h"
#include "editor/services/modres/ckwe_moduleresources.h"

class CPDF_Dictionary;
class IQZ_PanelToolMgr;

// The owner-drawn colour button: a push button face with the swatch bitmap.
class CBMSwatchButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  HBITMAP m_bitmap = nullptr;  // the page's
};

class CBMColorPalette : public CDialog {
 public:
  CBMColorPalette(IQZ_PanelToolMgr* manager, const RECT& anchor, CWnd* parent, bool offerNoColor);
  ~CBMColorPalette() override;

  // Runs on the module's template; IDOK with the chosen colour, IDCANCEL.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

  uint32_t m_color = 0;
  bool m_bNoColor = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void OnMouseMove(POINT point);
  void OnLeftButton(POINT point);
  void Choose(int item);
  void InvalidateItem(int item);
  BM_PaletteLayout Layout() const;

  IQZ_PanelToolMgr* m_pManager;
  RECT m_anchor;
  bool m_bOfferNoColor;
  HFONT m_font = nullptr;
  int m_nBarHeight = BM_PALETTE_MIN_BAR;
  int m_nHotItem = BM_PALETTE_NONE;
  KWE_ResourceBytes m_template;
};

class CPropPage_BM_Appearance : public CPropertyPage {
 public:
  CPropPage_BM_Appearance();
  // Frees the template.
  ~CPropPage_BM_Appearance() override;

  void SetValues(IQZ_PanelToolMgr* manager, int style, uint32_t color);
  BOOL OnInitDialog() override;
  int GetStyle() const { return m_nStyle; }
  uint32_t GetColor() const { return m_color; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnColorButton();
  // Fills the swatch bitmap with the colour and gives it to the button.
  void UpdateSwatch();

  CBMSwatchButton m_colorButton;
  CComboBox m_styleCombo;
  HBITMAP m_swatch = nullptr;
  IQZ_PanelToolMgr* m_pManager = nullptr;
  uint32_t m_color = 0;
  int m_nStyle = 0;
  CString m_strTitle;
  KWE_ResourceBytes m_template;
};

class CPropSheet_BM_Properties : public CPropertySheet {
 public:
  explicit CPropSheet_BM_Properties(CWnd* parent);

  // Hands the page the item's style ("F") and colour ("C"), black and plain
  // when they are absent.
  void SetItem(IQZ_PanelToolMgr* manager, CPDF_Dictionary* item);
  uint32_t GetColor() const { return m_page.GetColor(); }
  int GetStyle() const { return m_page.GetStyle(); }
  CPropPage_BM_Appearance& Page() { return m_page; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyTexts();

  IQZ_PanelToolMgr* m_pManager = nullptr;
  CPDF_Dictionary* m_pItem = nullptr;
  CPropPage_BM_Appearance m_page;
};

// Ids of the module's templates and controls.
enum {
  BM_IDD_APPEARANCE = 19201,
  BM_IDD_PALETTE = 19203,
  BM_IDC_STYLE = 19211,
  BM_IDC_COLOR = 19212,
};
