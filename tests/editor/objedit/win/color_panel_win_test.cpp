// The colour panel and its panes under wine, mostly unbound as the dialogs
// embed them: the pane the colour's family picks, the values the pane shows, a
// typed value read back, the swatches, the CMYK pane's sliders and edits, and
// the Indexed pane's palette and alpha check.
#include <memory>

#include "classlib/cframewnd.h"
// After windows.h, which the class library brings.
#include <commctrl.h>

#include "editor/objedit/panes/ckwe_colorpane.h"
#include "editor/objedit/panes/ckwe_colorpanel.h"
#include "editor/objedit/panes/panes_resource.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "support/engine_root.h"
#include "support/win_gtest.h"
// After the Windows form of the test framework.
#include "tests/pdf/page/resource_test_support.h"
#include "tests/classlib/test_app.h"
#include "tests/pdf/pdf_test_support.h"
#include "widget_test_support.h"

namespace {

class ColorPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start(true);
    frame_ = MakeActiveFrame(CRect(0, 0, 400, 300));
    ASSERT_TRUE(panel_.Create(IDD_KWE_COLOR_PANEL, frame_));
    panel_.ShowWindow(SW_SHOW);
    TheTestApp().messageBoxTexts.clear();
  }
  void TearDown() override {
    panel_.DestroyWindow();
    if (frame_) frame_->DestroyWindow();
    engine_.Stop();
  }

  // A colour state whose fill is the colour.
  CPDF_ColorState State(CPDF_ColorSpace* space, std::vector<float> values) {
    CPDF_ColorState state;
    CPDF_ColorStateData* data = state.GetWritable();
    data->fill.space = data->stroke.space = space;
    data->fill.count = data->stroke.count = static_cast<int>(values.size());
    for (size_t i = 0; i < values.size(); ++i) data->fill.values[i] = values[i];
    return state;
  }
  int EditValue(int id) {
    CKWE_ColorPane* pane = panel_.GetCurrentPane();
    return pane ? static_cast<int>(::GetDlgItemInt(pane->m_hWnd, id, nullptr, TRUE)) : -1;
  }
  int SliderValue(int id) {
    CKWE_ColorPane* pane = panel_.GetCurrentPane();
    return static_cast<int>(::SendDlgItemMessageW(pane->m_hWnd, id, TBM_GETPOS, 0, 0));
  }
  CString Text(int id) {
    CString text;
    if (CKWE_ColorPane* pane = panel_.GetCurrentPane()) pane->GetDlgItemText(id, text);
    return text;
  }
  // A number typed into a pane's edit; the edit's change is told as typing does.
  void Type(int id, const WCHAR* text) {
    CKWE_ColorPane* pane = panel_.GetCurrentPane();
    HWND edit = ::GetDlgItem(pane->m_hWnd, id);
    ::SetWindowTextW(edit, text);
    ::SendMessageW(pane->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                   reinterpret_cast<LPARAM>(edit));
  }

  // A number typed key by key over the first line, as a user does.
  void TypeKeys(int id, const WCHAR* text) {
    HWND edit = ::GetDlgItem(panel_.GetCurrentPane()->m_hWnd, id);
    const LRESULT first = ::SendMessageW(edit, EM_LINELENGTH, 0, 0);
    ::SendMessageW(edit, EM_SETSEL, 0, first);
    for (const WCHAR* c = text; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
  }

  test_support::EngineRoot engine_;
  CFrameWnd* frame_ = nullptr;
  CKWE_ColorPanel panel_;
};

TEST_F(ColorPanel, RgbFillShowsPercentsAndAlpha) {
  panel_.SetColor(State(CPDF_ColorSpace::GetStockCS(2), {1, 0.5f, 0}), TRUE, 0.5f, 1, 2, FALSE,
                  FALSE);
  ASSERT_NE(dynamic_cast<CKWE_RGBPane*>(panel_.GetCurrentPane()), nullptr);
  EXPECT_EQ(EditValue(IDC_PANE_R_EDIT), 100);
  EXPECT_EQ(EditValue(IDC_PANE_G_EDIT), 50);
  EXPECT_EQ(EditValue(IDC_PANE_B_EDIT), 0);
  EXPECT_EQ(EditValue(IDC_PANE_ALPHA_EDIT), 50);
  EXPECT_EQ(Text(IDC_PANE_RGB_GROUP), CString(L"RGB"));
  // Unbound: no apply button.
  EXPECT_FALSE(::IsWindowVisible(panel_.GetCurrentPane()->GetDlgItem(IDC_PANE_APPLY)->m_hWnd));
}

TEST_F(ColorPanel, KeysTypedIntoAnRgbEditChangeTheColour) {
  panel_.SetColor(State(CPDF_ColorSpace::GetStockCS(2), {1, 0, 0}), TRUE, 1, 1, 2, FALSE, FALSE);
  ASSERT_NE(dynamic_cast<CKWE_RGBPane*>(panel_.GetCurrentPane()), nullptr);
  TypeKeys(IDC_PANE_R_EDIT, L"7");
  TypeKeys(IDC_PANE_G_EDIT, L"60");
  EXPECT_EQ(SliderValue(IDC_PANE_R_SLIDER), 7);
  EXPECT_EQ(SliderValue(IDC_PANE_G_SLIDER), 60);
  CPDF_ColorState state;
  float fill = 0, stroke = 0;
  panel_.GetColor(&state, &fill, &stroke);
  ASSERT_TRUE(state.GetObject());
  EXPECT_NEAR(state->fill.values[0], 0.07f, 0.01f);
  EXPECT_NEAR(state->fill.values[1], 0.6f, 0.01f);
}

TEST_F(ColorPanel, FamilyPicksThePaneAndTypedValuesAreCommitted) {
  // DeviceGray in RGB display mode: the gray pane only with own space;
  // without it the display family's pane.
  panel_.SetColor(State(CPDF_ColorSpace::GetStockCS(1), {0.5f}), TRUE, -1, -1, 3, TRUE, FALSE);
  ASSERT_NE(dynamic_cast<CKWE_CMYKPane*>(panel_.GetCurrentPane()), nullptr);
  // No general state shows 100 in the edit and the slider.
  EXPECT_EQ(EditValue(IDC_PANE_ALPHA_EDIT), 100);
  EXPECT_EQ(SliderValue(IDC_PANE_ALPHA_SLIDER), 100);
  EXPECT_EQ(EditValue(IDC_PANE_CMYK_K_EDIT), 50);
  Type(IDC_PANE_CMYK_C_EDIT, L"40");
  EXPECT_EQ(SliderValue(IDC_PANE_CMYK_C_SLIDER), 40);
  EXPECT_TRUE(panel_.IsPaneModified());
  CPDF_ColorState state;
  float fill = 0, stroke = 0;
  panel_.GetColor(&state, &fill, &stroke);
  ASSERT_TRUE(state.GetObject());
  EXPECT_EQ(state->fill.space->GetFamily(), PDF_CS_DEVICECMYK);
  EXPECT_NEAR(state->fill.values[0], 0.4f, 0.01f);
  EXPECT_FALSE(panel_.IsPaneModified());
}

TEST_F(ColorPanel, IndexedPaneShowsThePaletteAndRefusesAlphaAbove100) {
  pdf_test::ObjectPtr array = pdf_test::Parse("[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]");
  CPDF_ColorSpace* indexed = CPDF_ColorSpace::Load(nullptr, array.get());
  ASSERT_NE(indexed, nullptr);
  // The colour's own family is shown by a bound panel only.
  panel_.SetColor(State(indexed, {1}), TRUE, 1, 1, 2, TRUE, TRUE);
  auto* pane = dynamic_cast<CKWE_IndexedPane*>(panel_.GetCurrentPane());
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(pane->GetDlgItem(IDC_PANE_PALETTE), nullptr);
  std::vector<float> components;
  float alpha = 0;
  ASSERT_TRUE(panel_.GetPaneColor(&components, &alpha));
  EXPECT_EQ(components, std::vector<float>{1.0f});
  Type(IDC_PANE_ALPHA_EDIT, L"150");
  ASSERT_EQ(TheTestApp().messageBoxTexts.size(), 1u);
  EXPECT_EQ(EditValue(IDC_PANE_ALPHA_EDIT), 0);
  panel_.DestroyWindow();
  CPDF_ColorSpace::ReleaseCS(indexed);
}

// The swatch of each pane on the screen: the colour fills the RGB pane's
// swatch whole and stands 1 pixel in from the edge of the others, whose
// edge shows the button face.
TEST_F(ColorPanel, SwatchesShowTheColourWithinTheirInset) {
  pdf_test::ObjectPtr array = pdf_test::Parse("[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]");
  CPDF_ColorSpace* indexed = CPDF_ColorSpace::Load(nullptr, array.get());
  ASSERT_NE(indexed, nullptr);
  const struct {
    CPDF_ColorSpace* space;
    std::vector<float> values;
    int family;
    BOOL ownAndBound;
    int swatch;
    int inset;
  } cases[] = {
      {CPDF_ColorSpace::GetStockCS(2), {1, 0, 0}, 2, FALSE, IDC_PANE_RGB_SWATCH, 0},
      {CPDF_ColorSpace::GetStockCS(1), {0}, 1, FALSE, IDC_PANE_SWATCH, 1},
      {CPDF_ColorSpace::GetStockCS(3), {0, 0, 0, 1}, 3, FALSE, IDC_PANE_SWATCH, 1},
      {indexed, {1}, 2, TRUE, IDC_PANE_SWATCH, 1},
  };
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (const auto& c : cases) {
    panel_.SetColor(State(c.space, c.values), TRUE, 1, 1, c.family, c.ownAndBound, c.ownAndBound);
    CKWE_ColorPane* pane = panel_.GetCurrentPane();
    ASSERT_NE(pane, nullptr) << c.family;
    HWND swatch = ::GetDlgItem(pane->m_hWnd, c.swatch);
    ASSERT_NE(swatch, nullptr) << c.family;
    ::RedrawWindow(swatch, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    ::GetClientRect(swatch, &client);
    HDC dc = ::GetDC(swatch);
    const COLORREF corner = ::GetPixel(dc, 0, 0) & 0xFFFFFF;
    const COLORREF inside = ::GetPixel(dc, c.inset, c.inset) & 0xFFFFFF;
    const COLORREF centre = ::GetPixel(dc, client.right / 2, client.bottom / 2) & 0xFFFFFF;
    ::ReleaseDC(swatch, dc);
    EXPECT_NE(centre, face) << "family " << c.family;
    EXPECT_EQ(inside, centre) << "family " << c.family;
    EXPECT_EQ(corner, c.inset ? face : centre) << "family " << c.family;
  }
  panel_.DestroyWindow();
  CPDF_ColorSpace::ReleaseCS(indexed);
}

// A colour of a four-component ICC profile in the CMYK pane: a slider
// writes its component, and a typed value, which the space's CMYK setter
// cannot take, is written as typed; neither is lost.
TEST_F(ColorPanel, CmykSlidersAndEditsChangeAnIccColour) {
  resource_test::Document doc(resource_test::StreamObject(2, "/N 4 /Alternate /DeviceCMYK", "junk") +
                              resource_test::Object(1, "[/ICCBased 2 0 R]"));
  CPDF_ColorSpace* icc = doc->LoadColorSpace(doc.Get(1));
  ASSERT_NE(icc, nullptr);
  ASSERT_EQ(icc->CountComponents(), 4);
  for (bool slider : {true, false}) {
    panel_.SetColor(State(icc, {0, 0, 0, 0.5f}), TRUE, 1, 1, 3, TRUE, FALSE);
    CKWE_ColorPane* pane = panel_.GetCurrentPane();
    ASSERT_NE(dynamic_cast<CKWE_CMYKPane*>(pane), nullptr);
    if (slider) {
      HWND c = ::GetDlgItem(pane->m_hWnd, IDC_PANE_CMYK_C_SLIDER);
      ::SendMessageW(c, TBM_SETPOS, TRUE, 40);
      ::SendMessageW(pane->m_hWnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40),
                     reinterpret_cast<LPARAM>(c));
    } else {
      Type(IDC_PANE_CMYK_C_EDIT, L"40");
    }
    CPDF_ColorState state;
    float fill = 0, stroke = 0;
    panel_.GetColor(&state, &fill, &stroke);
    ASSERT_TRUE(state.GetObject());
    EXPECT_NEAR(state->fill.values[0], 0.4f, 0.01f) << (slider ? "slider" : "edit");
    EXPECT_NEAR(state->fill.values[3], 0.5f, 0.01f) << (slider ? "slider" : "edit");
  }
  panel_.DestroyWindow();
}

}  // namespace
