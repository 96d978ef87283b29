/*
 * Edits one colour and its alpha with sliders and number fields, and applies it to the selected
 * page objects. SetColor loads the state; user input arrives in OnHScroll or OnEditChanged, which
 * bring the paired control into line, pass colour values to the pane's ComponentChanged and enable
 * Apply. OnApply hands the result to the pane's ApplyToSelection, records undo and rewrites the
 * property row. m_bLoading mutes both input handlers while code fills the controls. The derived
 * panes supply Controls, the conversions to and from m_color, and the row text.
 */
#include "editor/objedit/panes/ckwe_colorpane.h"

#include <commctrl.h>

#include <algorithm>

#include "classlib/afx_globals.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_colorpanes.h"
#include "editor/objedit/kwe_colortext.h"
#include "editor/objedit/kwe_propertylayers.h"
#include "editor/objedit/panes/ckwe_palettegrid.h"
#include "editor/objedit/panes/panes_resource.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/colour/cpdf_colorspace.h"

namespace {

// What a numeric edit sends the pane when its text changes.
constexpr UINT kEditChanged = WM_APP + 0x31;
constexpr int kPercentMax = 100;
constexpr float kPercent = 0.01f;
// The Indexed pane's alpha edit takes three digits, so that a value above
// 100 can be typed and answered with a message.
constexpr int kIndexedAlphaLimit = 999;
// The row state a colour row gets back after an apply.
constexpr int kColorRowState = 0;

CPDF_StateColor StockColor(int family, const float* values, int count) {
  CPDF_StateColor color;
  color.space = CPDF_ColorSpace::GetStockCS(family);
  color.count = count;
  for (int i = 0; i < count; ++i) color.values[i] = values[i];
  return color;
}

// Gives 0 without a colour space, so the tests for 3 or 4 components fail and the RGB and CMYK
// panes fall back to a converted colour.
int Components(const CPDF_StateColor& color) {
  return color.space ? color.space->CountComponents() : 0;
}

int Family(const CPDF_StateColor& color) { return color.space ? color.space->GetFamily() : 0; }

}  // namespace

const int CKWE_ColorPane::kAlphaEdit = IDC_PANE_ALPHA_EDIT;

BEGIN_MESSAGE_MAP(CKWE_ColorSwatch, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CKWE_ColorSwatch::OnPaint() {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without a pane: they validate the window's update region, and
  // without them Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (m_pPane) m_pPane->PaintSwatch(dc, client);
  ::EndPaint(m_hWnd, &paint);
}

BEGIN_MESSAGE_MAP(CKWE_ColorPane, CKWE_PaneDlg)
ON_WM_HSCROLL()
ON_MESSAGE(kEditChanged, OnEditChanged)
ON_BN_CLICKED(IDC_PANE_APPLY, OnApply)
END_MESSAGE_MAP()

CKWE_ColorPane::CKWE_ColorPane(UINT nIDTemplate, CWnd* pParentWnd)
    : CKWE_PaneDlg(nIDTemplate, pParentWnd), m_nSwatchId(IDC_PANE_SWATCH) {}

BOOL CKWE_ColorPane::OnInitDialog() {
  CKWE_PaneDlg::OnInitDialog();
  const std::vector<Control> controls = Controls();
  // CMYK fills all five places, four components and the alpha; the limit keeps a longer list from
  // indexing past the fifth edit.
  for (size_t i = 0; i < controls.size() && i < 5; ++i) {
    // Subclassing comes first, because SetEditRange finds an edit by its attached window and its
    // ID.
    m_edits[i].SubclassDlgItem(controls[i].edit, this);
    const int high = controls[i].component < 0 && ChecksAlphaRange() ? kIndexedAlphaLimit
                                                                      : kPercentMax;
    SetEditRange(controls[i].edit, 0, high, 0);
    SetSliderRange(controls[i].slider, 0, kPercentMax, 0);
  }
  m_swatch.m_pPane = this;
  m_swatch.SubclassDlgItem(m_nSwatchId, this);
  m_apply.SubclassDlgItem(IDC_PANE_APPLY, this);
  m_apply.SetIconRes(IDI_KWE_PANE_APPLY);
  m_apply.SetShowText(FALSE);
  m_apply.Disable();
  return TRUE;
}

// Finds the edit by control ID and does nothing when no attached edit has it. The value is brought
// into the range first, so 120 in 0 to 100 becomes 100.
void CKWE_ColorPane::SetEditRange(int edit, int low, int high, int value) {
  for (CKWE_NumericEdit& control : m_edits) {
    if (control.m_hWnd && control.GetDlgCtrlID() == edit) {
      // The flag is put back rather than cleared, since a caller such as CKWE_RGBPane::SetColor
      // may hold it set around several calls.
      const bool loading = m_bLoading;
      m_bLoading = true;
      control.SetRange(low, high, value < low ? low : value > high ? high : value, kEditChanged);
      m_bLoading = loading;
    }
  }
}

// The range messages ask for no redraw, the position message for one. TBM_SETPOS does not notify
// the parent, so setting a slider here does not lead back into OnHScroll.
void CKWE_ColorPane::SetSliderRange(int slider, int low, int high, int value) {
  ::SendDlgItemMessageW(m_hWnd, slider, TBM_SETRANGEMIN, FALSE, low);
  ::SendDlgItemMessageW(m_hWnd, slider, TBM_SETRANGEMAX, FALSE, high);
  ::SendDlgItemMessageW(m_hWnd, slider, TBM_SETPOS, TRUE, value);
}

int CKWE_ColorPane::EditValue(int edit) {
  for (CKWE_NumericEdit& control : m_edits) {
    if (control.m_hWnd && control.GetDlgCtrlID() == edit) return control.GetValue();
  }
  return 0;
}

// The overrides store the colour in m_color before they call this, so only the flags and the alpha
// are handled here. Without a window just the flags are kept.
void CKWE_ColorPane::SetColor(const CPDF_StateColor&, float alpha, BOOL bFill, BOOL bBound,
                              BOOL bOwnSpace) {
  m_bFill = bFill;
  m_bBound = bBound;
  m_bOwnSpace = bOwnSpace;
  if (!m_hWnd) return;
  const int percent = KWE_PaneAlphaPercent(alpha);
  SetEditRange(kAlphaEdit, 0, ChecksAlphaRange() ? kIndexedAlphaLimit : kPercentMax, percent);
  SetSliderRange(IDC_PANE_ALPHA_SLIDER, 0, kPercentMax, percent);
  ShowApply();
  Invalidate(FALSE);
}

void CKWE_ColorPane::ShowApply() {
  if (CWnd* apply = GetDlgItem(IDC_PANE_APPLY)) apply->ShowWindow(m_bBound ? SW_SHOW : SW_HIDE);
}

void CKWE_ColorPane::MarkModified() {
  m_bModified = TRUE;
  m_apply.Enable();
  if (m_swatch.m_hWnd) m_swatch.Invalidate(FALSE);
}

void CKWE_ColorPane::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (!pScrollBar || m_bLoading) return;
  const int slider = pScrollBar->GetDlgCtrlID();
  for (const Control& control : Controls()) {
    if (control.slider != slider) continue;
    // The position is read from the slider itself, as the scroll message carries it only for thumb
    // drags.
    const int value = static_cast<int>(::SendMessageW(pScrollBar->m_hWnd, TBM_GETPOS, 0, 0));
    // Setting the edit can announce a change of its own; under the flag OnEditChanged ignores it,
    // so ComponentChanged runs once, with the slider marked as the source.
    m_bLoading = true;
    for (CKWE_NumericEdit& edit : m_edits) {
      if (edit.m_hWnd && edit.GetDlgCtrlID() == control.edit) edit.SetValue(value);
    }
    m_bLoading = false;
    if (control.component >= 0) ComponentChanged(control.component, value, true);
    MarkModified();
  }
}

// The low word of wParam is the edit's control ID. The typed value moves the paired slider, and
// ComponentChanged is told that it did not come from a slider, which matters to the CMYK pane.
LRESULT CKWE_ColorPane::OnEditChanged(WPARAM wParam, LPARAM) {
  if (m_bLoading) return 0;
  const int edit = LOWORD(wParam);
  for (const Control& control : Controls()) {
    if (control.edit != edit) continue;
    int value = EditValue(edit);
    // Only a pane that checks the range lets its alpha edit exceed 100; there 150 brings the
    // message and sets edit and slider to 0.
    if (control.component < 0 && ChecksAlphaRange() && value > kPercentMax) {
      AfxMessageBox(IDS_KWE_PANE_ALPHA_RANGE, MB_OK);
      value = 0;
      SetEditRange(edit, 0, kIndexedAlphaLimit, 0);
    }
    ::SendDlgItemMessageW(m_hWnd, control.slider, TBM_SETPOS, TRUE, value);
    if (control.component >= 0) ComponentChanged(control.component, value, false);
    MarkModified();
  }
  return 0;
}

COLORREF CKWE_ColorPane::SwatchColor() const {
  int r = 0, g = 0, b = 0;
  KWE_GetColorRGB(m_color, &r, &g, &b);
  return RGB(r, g, b);
}

// The opacity is shown by mixing the colour with the button face, channel by channel. A positive
// inset leaves a frame of the plain face around it.
void CKWE_ColorPane::PaintSwatch(HDC dc, const RECT& client) {
  const COLORREF color = SwatchColor();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const int alpha = AlphaPercent();
  const bool round = RoundsSwatch();
  const COLORREF blended =
      RGB(KWE_BlendSwatchChannel(GetRValue(color), GetRValue(face), alpha, round),
          KWE_BlendSwatchChannel(GetGValue(color), GetGValue(face), alpha, round),
          KWE_BlendSwatchChannel(GetBValue(color), GetBValue(face), alpha, round));
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT inside = client;
  ::InflateRect(&inside, -SwatchInset(), -SwatchInset());
  HBRUSH brush = ::CreateSolidBrush(blended);
  ::FillRect(dc, &inside, brush);
  ::DeleteObject(brush);
  ::SetBkColor(dc, SwatchBackground(blended));
}

void CKWE_ColorPane::OnApply() {
  CKWE_Selection* selection = GetSelection();
  if (!selection || !m_bBound) return;
  IKWE_SelectionOwner* owner = selection->GetOwner();
  IKWE_PropertyLayers* layers = owner ? owner->GetPropertyLayers() : nullptr;
  // Gathered before ApplyToSelection touches the objects, since RecordModifyUndo needs what they
  // were before the change.
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  if (owner) owner->CollectSelection(&positions, &copies);
  const int type = KWE_PaneApplyType(layers ? layers->GetSelectedLayer().c_str() : "");
  const float alpha = AlphaPercent() * kPercent;
  ApplyToSelection(selection, type, alpha);
  m_bModified = FALSE;
  m_apply.Disable();
  // Without an owner the colour is still applied, but there is no undo record, row or layer to
  // update.
  if (!owner) return;
  owner->RecordModifyUndo(std::move(positions), std::move(copies));
  // The row the panel was dropped from shows the new colour.
  CWnd* panel = GetParent();
  // The pane sits in a panel whose parent may be the grid; under any other parent the cast gives
  // null and the row is left alone.
  auto* grid = panel ? dynamic_cast<CKWE_PropertyGrid*>(panel->GetParent()) : nullptr;
  if (grid && grid->m_nSelectedItem >= 0) {
    CQZ_String8 name;
    grid->GetItemNameAt(grid->m_nSelectedItem, &name);
    grid->SetEditItem(KWE_PROPERTY_TEXT, name.c_str(), RowText(alpha).c_str(), kColorRowState,
                      nullptr, KWE_PROPERTY_BUTTON_EDIT, nullptr, kKWE_KeepPane, TRUE);
  }
  RefreshLayers();
}

// Refills the rows of each named layer that FindLayer finds, not just the selected one. Without a
// selection, an owner or layers nothing happens.
void CKWE_ColorPane::RefreshLayers() {
  CKWE_Selection* selection = GetSelection();
  IKWE_SelectionOwner* owner = selection ? selection->GetOwner() : nullptr;
  IKWE_PropertyLayers* layers = owner ? owner->GetPropertyLayers() : nullptr;
  if (!layers) return;
  for (const char* name : {"Text", "Path", "Image", "Shading", kKWE_LayerGeneral}) {
    if (layers->FindLayer(name)) selection->FillSelectionRows(name, layers);
  }
}

// RGB and Lab.

CKWE_RGBPane::CKWE_RGBPane(CWnd* pParentWnd) : CKWE_ColorPane(IDD_KWE_RGB_PANE, pParentWnd) {
  m_nSwatchId = IDC_PANE_RGB_SWATCH;
}

// The order matters: SetColor takes the first three entries as components 0 to 2. The alpha's -1
// keeps it away from ComponentChanged.
std::vector<CKWE_ColorPane::Control> CKWE_RGBPane::Controls() const {
  return {{IDC_PANE_R_SLIDER, IDC_PANE_R_EDIT, 0},
          {IDC_PANE_G_SLIDER, IDC_PANE_G_EDIT, 1},
          {IDC_PANE_B_SLIDER, IDC_PANE_B_EDIT, 2},
          {IDC_PANE_ALPHA_SLIDER, IDC_PANE_ALPHA_EDIT, -1}};
}

bool CKWE_RGBPane::IsLab() const { return Family(m_color) == PDF_CS_LAB; }

void CKWE_RGBPane::SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                            BOOL bOwnSpace) {
  // The colour is kept as it is only with bOwnSpace and three components, as in Lab. Otherwise it
  // goes through 8-bit RGB into DeviceRGB: 51 becomes 0.2.
  if (bOwnSpace && Components(color) == 3) {
    m_color = color;
  } else {
    int r = 0, g = 0, b = 0;
    KWE_GetColorRGB(color, &r, &g, &b);
    const float rgb[3] = {r / 255.0f, g / 255.0f, b / 255.0f};
    m_color = StockColor(PDF_CS_DEVICERGB, rgb, 3);
  }
  CKWE_ColorPane::SetColor(color, alpha, bFill, bBound, bOwnSpace);
  if (!m_hWnd) return;
  const bool lab = IsLab();
  SetDlgItemText(IDC_PANE_RGB_GROUP, lab ? L"Lab" : L"RGB");
  const WCHAR* labels[3] = {L"  L : ", L"  a : ", L"  b : "};
  const WCHAR* rgbLabels[3] = {L"R:", L"G:", L"B:"};
  const int labelIds[3] = {IDC_PANE_R_LABEL, IDC_PANE_G_LABEL, IDC_PANE_B_LABEL};
  const int percentIds[3] = {IDC_PANE_R_PERCENT, IDC_PANE_G_PERCENT, IDC_PANE_B_PERCENT};
  const std::vector<Control> controls = Controls();
  for (int i = 0; i < 3; ++i) {
    SetDlgItemText(labelIds[i], lab ? labels[i] : rgbLabels[i]);
    if (CWnd* percent = GetDlgItem(percentIds[i])) percent->ShowWindow(lab ? SW_HIDE : SW_SHOW);
    float low = 0, high = 100, value = 0;
    if (lab) {
      float unused = 0;
      // The space supplies the limits of a and b, which may be negative; for L they are replaced
      // by 0 to 100. The default value itself is not used.
      m_color.space->GetDefaultValue(i, unused, low, high);
      if (i == 0) low = 0, high = 100;
    }
    m_ranges[i][0] = low, m_ranges[i][1] = high;
    value = lab ? m_color.values[i] : static_cast<float>(KWE_PaneComponentPercent(m_color.values[i]));
    m_bLoading = true;
    SetEditRange(controls[i].edit, static_cast<int>(low), static_cast<int>(high),
                 static_cast<int>(value));
    SetSliderRange(controls[i].slider, static_cast<int>(low), static_cast<int>(high),
                   static_cast<int>(value));
    m_bLoading = false;
  }
  Invalidate(FALSE);
}

// The reverse of the display: 50 stays 50 for Lab and becomes 0.5 for the other spaces.
void CKWE_RGBPane::ComponentChanged(int component, int value, bool) {
  m_color.values[component] = IsLab() ? static_cast<float>(value) : value * kPercent;
}

void CKWE_RGBPane::GetColor(std::vector<float>* components, float* alpha) {
  components->assign(m_color.values, m_color.values + 3);
  *alpha = AlphaPercent() * kPercent;
}

void CKWE_RGBPane::ApplyToSelection(CKWE_Selection* selection, int type, float alpha) {
  // With m_bOwnSpace the values go out unconverted, on the scale of their space. The path below
  // converts to RGB, starting from the raw values in case no space is set.
  if (m_bOwnSpace) {
    selection->SetColorInSpace(m_bFill != 0, m_color.values, 3, alpha, type);
    return;
  }
  float rgb[3] = {m_color.values[0], m_color.values[1], m_color.values[2]};
  if (m_color.space) m_color.space->GetRGB(m_color.values, rgb[0], rgb[1], rgb[2]);
  selection->SetRGBColor(m_bFill != 0, rgb, alpha, type);
}

CQZ_String8 CKWE_RGBPane::RowText(float alpha) {
  CQZ_String8 text;
  KWE_FormatColor(&text, Family(m_color), &m_color, alpha, m_bOwnSpace, PDF_CS_DEVICERGB);
  return text;
}

// Gray and one-component colours.

CKWE_GrayPane::CKWE_GrayPane(CWnd* pParentWnd) : CKWE_ColorPane(IDD_KWE_GRAY_PANE, pParentWnd) {}

std::vector<CKWE_ColorPane::Control> CKWE_GrayPane::Controls() const {
  return {{IDC_PANE_G_SLIDER, IDC_PANE_G_EDIT, 0},
          {IDC_PANE_ALPHA_SLIDER, IDC_PANE_ALPHA_EDIT, -1}};
}

void CKWE_GrayPane::SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                             BOOL bOwnSpace) {
  m_color = color;
  int r = 0, g = 0, b = 0;
  // The colour makes a round trip through 8-bit RGB, so m_color can differ slightly from the
  // colour passed in. This comes before the value is read for the controls below.
  if (m_color.space && KWE_GetColorRGB(m_color, &r, &g, &b))
    m_color.space->SetRGB(m_color.values, r / 255.0f, g / 255.0f, b / 255.0f);
  CKWE_ColorPane::SetColor(color, alpha, bFill, bBound, bOwnSpace);
  if (!m_hWnd) return;
  const bool separation = Family(m_color) == PDF_CS_SEPARATION;
  CString group(L"Gray");
  if (separation) group.LoadString(IDS_KWE_PANE_SEPARATION);
  SetDlgItemText(IDC_PANE_GRAY_GROUP, group);
  SetDlgItemText(IDC_PANE_GRAY_LABEL, separation ? L"S" : L"G");
  const int value = KWE_PaneComponentPercent(m_color.values[0]);
  SetEditRange(IDC_PANE_G_EDIT, 0, kPercentMax, value);
  SetSliderRange(IDC_PANE_G_SLIDER, 0, kPercentMax, value);
  Invalidate(FALSE);
}

void CKWE_GrayPane::ComponentChanged(int, int value, bool) {
  m_color.values[0] = value * kPercent;
}

void CKWE_GrayPane::GetColor(std::vector<float>* components, float* alpha) {
  components->assign(1, EditValue(IDC_PANE_G_EDIT) * kPercent);
  *alpha = AlphaPercent() * kPercent;
}

// The value comes from the edit and not from m_color, so it is applied in whole percent: 37 gives
// 0.37.
void CKWE_GrayPane::ApplyToSelection(CKWE_Selection* selection, int type, float alpha) {
  const float gray = EditValue(IDC_PANE_G_EDIT) * kPercent;
  selection->SetColorInSpace(m_bFill != 0, &gray, 1, alpha, type);
}

CQZ_String8 CKWE_GrayPane::RowText(float alpha) {
  CQZ_String8 text;
  KWE_FormatColor(&text, Family(m_color), &m_color, alpha, 1, PDF_CS_DEVICERGB);
  return text;
}

// Indexed colours.

CKWE_IndexedPane::CKWE_IndexedPane(CWnd* pParentWnd)
    : CKWE_ColorPane(IDD_KWE_INDEXED_PANE, pParentWnd) {}

CKWE_IndexedPane::~CKWE_IndexedPane() { delete m_pGrid; }

std::vector<CKWE_ColorPane::Control> CKWE_IndexedPane::Controls() const {
  return {{IDC_PANE_ALPHA_SLIDER, IDC_PANE_ALPHA_EDIT, -1}};
}

BOOL CKWE_IndexedPane::OnInitDialog() {
  CKWE_ColorPane::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_PANE_GRAY_GROUP);
  if (!place) return TRUE;
  CRect rect;
  // The hidden group box only marks the place of the grid. Its rectangle comes in screen
  // coordinates and has to be turned into the dialog's client coordinates for the child window.
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  place->ShowWindow(SW_HIDE);
  m_pGrid = new CKWE_PaletteGrid;
  CString title;
  title.LoadString(IDS_KWE_PANE_INDEX);
  m_pGrid->CreateGrid(title, rect, this, IDC_PANE_PALETTE);
  return TRUE;
}

// The index is the first component, cut to an int. Its RGB is kept beside it on the 0 to 255
// scale, because SwatchColor paints from m_rgb. The grid gets a null space for a colour that is
// not Indexed.
void CKWE_IndexedPane::SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill,
                                BOOL bBound, BOOL bOwnSpace) {
  m_color = color;
  m_nIndex = static_cast<int>(color.values[0]);
  int r = 0, g = 0, b = 0;
  KWE_GetColorRGB(color, &r, &g, &b);
  m_rgb[0] = static_cast<float>(r), m_rgb[1] = static_cast<float>(g), m_rgb[2] = static_cast<float>(b);
  if (m_pGrid) m_pGrid->SetColorSpace(Family(color) == PDF_CS_INDEXED ? color.space : nullptr);
  CKWE_ColorPane::SetColor(color, alpha, bFill, bBound, bOwnSpace);
}

// m_color is left as it was; the swatch, GetColor, RowText and ApplyToSelection read m_nIndex or
// m_rgb instead. The channels are expected on the 0 to 255 scale.
void CKWE_IndexedPane::SetIndex(int index, float r, float g, float b) {
  m_nIndex = index;
  m_rgb[0] = r, m_rgb[1] = g, m_rgb[2] = b;
  MarkModified();
}

COLORREF CKWE_IndexedPane::SwatchColor() const {
  return RGB(static_cast<int>(m_rgb[0]), static_cast<int>(m_rgb[1]), static_cast<int>(m_rgb[2]));
}

void CKWE_IndexedPane::GetColor(std::vector<float>* components, float* alpha) {
  components->assign(1, static_cast<float>(m_nIndex));
  *alpha = AlphaPercent() * kPercent;
  MarkModified();
}

void CKWE_IndexedPane::ApplyToSelection(CKWE_Selection* selection, int type, float alpha) {
  const float index = static_cast<float>(m_nIndex);
  selection->SetColorInSpace(m_bFill != 0, &index, 1, alpha, type);
}

// Index 5 at 80 percent reads "Index : 5 , a: 80%". The alpha is taken from AlphaPercent, so the
// parameter has no name.
CQZ_String8 CKWE_IndexedPane::RowText(float) {
  CQZ_String8 text;
  text.Format("Index : %d , a: %d%%", m_nIndex, AlphaPercent());
  return text;
}

// CMYK.

CKWE_CMYKPane::CKWE_CMYKPane(CWnd* pParentWnd) : CKWE_ColorPane(IDD_KWE_CMYK_PANE, pParentWnd) {}

std::vector<CKWE_ColorPane::Control> CKWE_CMYKPane::Controls() const {
  return {{IDC_PANE_CMYK_C_SLIDER, IDC_PANE_CMYK_C_EDIT, 0},
          {IDC_PANE_CMYK_M_SLIDER, IDC_PANE_CMYK_M_EDIT, 1},
          {IDC_PANE_CMYK_Y_SLIDER, IDC_PANE_CMYK_Y_EDIT, 2},
          {IDC_PANE_CMYK_K_SLIDER, IDC_PANE_CMYK_K_EDIT, 3},
          {IDC_PANE_ALPHA_SLIDER, IDC_PANE_ALPHA_EDIT, -1}};
}

void CKWE_CMYKPane::SetColor(const CPDF_StateColor& color, float alpha, BOOL bFill, BOOL bBound,
                             BOOL bOwnSpace) {
  if (Components(color) == 4) {
    m_color = color;
  } else {
    float cmyk[4] = {0, 0, 0, 0};
    // A pattern colour is not converted and, like a colour without a space, leaves 0 for the four
    // inks.
    if (color.space && Family(color) != PDF_CS_PATTERN)
      color.space->GetCMYK(color.values, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    m_color = StockColor(PDF_CS_DEVICECMYK, cmyk, 4);
  }
  CKWE_ColorPane::SetColor(color, alpha, bFill, bBound, bOwnSpace);
  if (!m_hWnd || !m_color.space) return;
  float cmyk[4] = {0, 0, 0, 0};
  // The controls show what the space reports as CMYK, which need not equal the raw components in
  // m_color.
  m_color.space->GetCMYK(m_color.values, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  const std::vector<Control> controls = Controls();
  for (int i = 0; i < 4; ++i) {
    const int value = KWE_PaneComponentPercent(cmyk[i]);
    SetEditRange(controls[i].edit, 0, kPercentMax, value);
    SetSliderRange(controls[i].slider, 0, kPercentMax, value);
  }
  Invalidate(FALSE);
}

// A slider move writes its one component directly. A typed value takes the four edits together, so
// that the space can convert them: 25 in the cyan edit goes in as 0.25.
void CKWE_CMYKPane::ComponentChanged(int component, int value, bool fromSlider) {
  if (!m_color.space) return;
  if (fromSlider) {
    m_color.values[component] = value * kPercent;
    return;
  }
  const float cmyk[4] = {EditValue(IDC_PANE_CMYK_C_EDIT) * kPercent,
                         EditValue(IDC_PANE_CMYK_M_EDIT) * kPercent,
                         EditValue(IDC_PANE_CMYK_Y_EDIT) * kPercent,
                         EditValue(IDC_PANE_CMYK_K_EDIT) * kPercent};
  // A space without a CMYK setter (a four-component ICC profile) would
  // drop the typed value: its components are the four values as typed.
  if (!m_color.space->SetCMYK(m_color.values, cmyk[0], cmyk[1], cmyk[2], cmyk[3]))
    std::copy(cmyk, cmyk + 4, m_color.values);
}

// Gives CMYK whatever space m_color has, or four zeros when it has none.
void CKWE_CMYKPane::GetColor(std::vector<float>* components, float* alpha) {
  float cmyk[4] = {0, 0, 0, 0};
  if (m_color.space) m_color.space->GetCMYK(m_color.values, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  components->assign(cmyk, cmyk + 4);
  *alpha = AlphaPercent() * kPercent;
}

void CKWE_CMYKPane::ApplyToSelection(CKWE_Selection* selection, int type, float alpha) {
  std::vector<float> cmyk;
  float unused = 0;
  GetColor(&cmyk, &unused);
  selection->SetCMYKColor(m_bFill != 0, cmyk.data(), alpha, type);
}

CQZ_String8 CKWE_CMYKPane::RowText(float alpha) {
  CQZ_String8 text;
  KWE_FormatColor(&text, Family(m_color), &m_color, alpha, 1, PDF_CS_DEVICERGB);
  return text;
}
