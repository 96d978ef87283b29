// The end-to-end scenarios of the image tool's Options bar, Layer panel and
// New Image dialog: a new image sized in inches at a resolution, the
// brush-size pop-up opened from the brush panel, and a pasted layer made
// half transparent in the Layer panel.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

// Edit > New Image, the dialog's controls and the panels' controls.
constexpr UINT kNewImage = 5191;
constexpr int kWidthEdit = 6801;
constexpr int kHeightEdit = 6802;
constexpr int kOkButton = 6803;
constexpr int kWidthUnit = 6807;
constexpr int kHeightUnit = 6808;
constexpr int kResolution = 6812;
constexpr int kInchesPosition = 1;  // in the sorted unit list
constexpr int kBrushButton = 6105;
constexpr int kDiameterEdit = 6093;
constexpr int kLayerOpacityEdit = 6198;

// Fills the New Image dialog: the resolution, inches, width and height.
bool FillNewImage(Editor& kwe, const char* resolution, const char* width, const char* height,
                  const WString& screen) {
  HWND dialog = WaitForDialogWith(kwe, kResolution);
  if (!Check(dialog != nullptr, "New Image shows its dialog")) return false;
  Check(ControlText(::GetDlgItem(dialog, kWidthEdit)) == u"300", "the width starts at 300 pixels");
  TypeInto(::GetDlgItem(dialog, kResolution), resolution);
  ChooseEntry(::GetDlgItem(dialog, kWidthUnit), kInchesPosition);
  Check(ControlText(::GetDlgItem(dialog, kWidthEdit)) == u"2.00" &&
            ControlText(::GetDlgItem(dialog, kHeightEdit)) == u"2.00",
        "switching to inches shows 300 pixels at 150 per inch as 2.00");
  DWORD_PTR unit = 0;
  ::SendMessageTimeoutW(::GetDlgItem(dialog, kHeightUnit), CB_GETCURSEL, 0, 0, SMTO_NORMAL,
                        kWindowMs, &unit);
  Check(unit == kInchesPosition, "the height's unit follows the width's");
  TypeInto(::GetDlgItem(dialog, kWidthEdit), width);
  TypeInto(::GetDlgItem(dialog, kHeightEdit), height);
  SaveScreen(screen);  // for a person to look at
  PressButton(dialog, kOkButton);
  return true;
}

// The brush panel's button opens the brush-size pop-up.
void OpenBrushSize(Editor& kwe) {
  HWND button = VisibleControl(kwe, kBrushButton);
  if (!Check(button != nullptr, "the Options bar shows the brush panel")) return;
  ::SendMessageW(button, BM_CLICK, 0, 0);
  Check(WaitFor([&] { return VisibleControl(kwe, kDiameterEdit) != nullptr; }, kWindowMs),
        "the brush button opens the brush-size pop-up");
  Check(ControlText(VisibleControl(kwe, kDiameterEdit)).rfind(u"1", 0) == 0,
        "the pop-up shows the brush's diameter 1");
}

// A red bitmap pasted into the editor floats in the middle of the window;
// 50 % opacity in the Layer panel composes it half way to the white image.
void HalfTransparentLayer(Editor& kwe, HWND canvas) {
  if (!Check(PutOnClipboard(CF_DIB, RedBitmap(30, 20)), "a bitmap is put on the clipboard")) return;
  RunCommand(canvas, kEditPaste);
  RECT client{};
  ::GetClientRect(canvas, &client);
  const POINT middle{client.right / 2, client.bottom / 2};
  Check(RepaintUntil(kwe,
                     [&] {
                       const COLORREF c = ScreenPixel(canvas, middle);
                       return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
                     }),
        "the pasted bitmap floats in the middle");
  HWND opacity = VisibleControl(kwe, kLayerOpacityEdit);
  if (!Check(opacity != nullptr, "the Layer panel shows its opacity")) return;
  TypeInto(opacity, "50");
  COLORREF c = 0;
  const bool half = RepaintUntil(kwe, [&] {
    c = ScreenPixel(canvas, middle);
    return GetRValue(c) > 240 && GetGValue(c) >= 120 && GetGValue(c) <= 136 &&
           GetBValue(c) >= 120 && GetBValue(c) <= 136;
  });
  if (!half) std::printf("the layer shows %06lx\n", static_cast<unsigned long>(c));
  Check(half, "50 % opacity shows the layer half way to white");
}

// New Image at 150 pixels per inch, 2 x 1 inches; on the way the pop-up
// and the Layer panel are used, and the edit ends with No (the pasted layer
// goes, the new white image stays); the saved file holds the image.
int NewImage(Editor& kwe, const WString& program, const WString& file, const WString& target,
             const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kNewImage);
  if (!FillNewImage(kwe, "150", "2", "1", screen + u".dialog.bmp")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kWindowMs), "OK opens the new image in its editor")) {
    ReportDialog(kwe);
    CloseProgram(kwe);
    return 1;
  }
  Repaint(kwe);
  HWND frame = kwe.ChildFrames()[0];
  HWND canvas = FindCanvas(frame);
  OpenBrushSize(kwe);
  Repaint(kwe);
  SaveScreen(screen);  // for a person to look at
  HalfTransparentLayer(kwe, canvas);
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  Check(WaitFor(
            [&] {
              if (HWND box = kwe.AnyDialog()) PressButton(box, IDNO);
              return kwe.ChildFrames().size() == 1;
            },
            kWindowMs),
        "the image editor window closes");
  Check(SaveAsAndWait(kwe, target), "Save As writes the document");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunImageOptionsScenario(Editor& kwe, const WString& scenario, const WString& program,
                            const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario != u"new-image") return -1;
  return NewImage(kwe, program, arg(0), arg(1), arg(2));
}

}  // namespace e2e
