// The end-to-end scenarios of the image tool's tool box, Color panel and
// Histogram panel, on a new white image: the brush chosen in the tool box
// and set to size 30 and hardness 50 in the Options bar paints one stroke
// (the saved pixels are compared with the raster core's stroke by
// imagepanels_expect); a red percentage applied with OK.
#include <windows.h>

#include <algorithm>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

constexpr UINT kNewImage = 5191;
constexpr int kNewImageResolution = 6812;
constexpr int kNewImageOk = 6803;
// The new image's size in pixels, as the dialog offers it.
constexpr int kImageSize = 300;
// Tool box, Color panel, Histogram panel, Options bar and Layer panel controls.
constexpr int kBrushButton = 6008;
constexpr int kEraserButton = 6011;
constexpr int kSwapButton = 6220;
constexpr int kFrontSwatch = 6218;
constexpr int kRedSlider = 6080;
constexpr int kRedNumber = 6086;
constexpr int kRedPercent = 6200;
constexpr int kPercentOk = 6206;
constexpr int kBrushFlowEdit = 6102;
constexpr int kEraserFlowEdit = 6126;
constexpr int kBrushSizeButton = 6105;
constexpr int kDiameterEdit = 6093;
constexpr int kHardnessEdit = 6094;
constexpr int kLayerOpacityEdit = 6198;
// The stroke in image pixels: pressed at the first point, moved through the
// others, released at the last (imagepanels_expect replays the same).
constexpr POINT kStroke[] = {{60, 150},  {90, 150},  {120, 152}, {150, 150},
                             {180, 148}, {210, 150}, {240, 150}};

// A press and release on a button, as the mouse gives them.
void PressOn(HWND button) {
  ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// Whether the window under the middle of a control belongs to the control's
// own top-level window (no other window lies over it).
bool OnTop(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND at = ::WindowFromPoint(middle);
  return at && ::GetAncestor(at, GA_ROOT) == ::GetAncestor(control, GA_ROOT);
}

// A new white image from Edit > New Image with the dialog's sizes, open in
// its editor; the canvas, or null.
HWND NewImageEditor(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return nullptr;
  kwe.Command(kNewImage);
  HWND dialog = WaitForDialogWith(kwe, kNewImageResolution);
  if (!Check(dialog != nullptr, "New Image shows its dialog")) return nullptr;
  PressButton(dialog, kNewImageOk);
  if (!Check(WaitForChildren(kwe, 2, kWindowMs), "OK opens the new image in its editor")) {
    ReportDialog(kwe);
    return nullptr;
  }
  Repaint(kwe);
  return FindCanvas(kwe.ChildFrames()[0]);
}

// The window point of an image pixel: the image lies centred at 1:1.
POINT ImagePoint(HWND canvas, POINT p) {
  RECT client{};
  ::GetClientRect(canvas, &client);
  return POINT{p.x - (kImageSize - client.right) / 2, p.y - (kImageSize - client.bottom) / 2};
}

// Closes the editor keeping its pixels, saves the document and ends.
void KeepSaveAndEnd(Editor& kwe, const WString& target) {
  ::PostMessageW(kwe.ChildFrames()[0], WM_CLOSE, 0, 0);
  Check(WaitFor(
            [&] {
              if (HWND box = kwe.AnyDialog()) PressButton(box, IDYES);
              return kwe.ChildFrames().size() == 1;
            },
            kWindowMs),
        "the image editor closes keeping the pixels");
  Check(SaveAsAndWait(kwe, target), "Save As writes the document");
  Check(CloseProgram(kwe), "the program ends");
}

// The tool box's front swatch shows the colour.
bool FrontSwatchIs(Editor& kwe, COLORREF colour) {
  HWND front = FindVisibleParentOf(kwe, kFrontSwatch);
  HWND frame = front ? ::GetDlgItem(front, kFrontSwatch) : nullptr;
  if (!frame) return false;
  RECT r{};
  ::GetWindowRect(frame, &r);
  ::MapWindowPoints(nullptr, front, reinterpret_cast<POINT*>(&r), 2);
  return RepaintUntil(kwe, [&] {
    return ScreenPixel(front, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == colour;
  });
}

// The panels come up after the editor's window: two of their controls,
// looked for until both are shown, within the bound.
void WaitForPanelControls(Editor& kwe, int firstId, HWND* first, int secondId, HWND* second) {
  WaitFor(
      [&] {
        *first = VisibleControl(kwe, firstId);
        *second = VisibleControl(kwe, secondId);
        return *first && *second;
      },
      kWindowMs);
}

void ChooseToolsAndColours(Editor& kwe) {
  HWND eraser = nullptr, brush = nullptr;
  WaitForPanelControls(kwe, kEraserButton, &eraser, kBrushButton, &brush);
  if (!Check(eraser && brush, "the tool box shows the eraser and the brush")) return;
  PressOn(eraser);
  Check(WaitFor([&] { return VisibleControl(kwe, kEraserFlowEdit) != nullptr; }, kWindowMs) &&
            !VisibleControl(kwe, kBrushFlowEdit),
        "the eraser button shows the eraser's options alone");
  PressOn(brush);
  Check(WaitFor([&] { return VisibleControl(kwe, kBrushFlowEdit) != nullptr; }, kWindowMs) &&
            !VisibleControl(kwe, kEraserFlowEdit),
        "the brush button shows the brush's options alone");
  // After the clicks in a panel every panel still lies over the main window.
  const int panels[] = {kBrushButton, kRedSlider, kPercentOk, kBrushFlowEdit, kLayerOpacityEdit};
  auto shownOnTop = [&](int id) {
    HWND control = VisibleControl(kwe, id);
    return control && OnTop(control);
  };
  const bool all = WaitFor([&] { return std::all_of(std::begin(panels), std::end(panels), shownOnTop); },
                           kWindowMs);
  for (int id : panels) {
    if (!shownOnTop(id)) std::printf("control %d is %s\n", id, VisibleControl(kwe, id) ? "covered" : "not shown");
  }
  Check(all, "all five panels are shown above the main window");
  HWND red = VisibleControl(kwe, kRedNumber);
  Check(red && ControlText(red).rfind(u"0", 0) == 0, "the Color panel shows the black foreground");
  HWND swap = VisibleControl(kwe, kSwapButton);
  if (!Check(swap != nullptr, "the tool box shows the swap button")) return;
  PressOn(swap);
  Check(FrontSwatchIs(kwe, RGB(255, 255, 255)) && ControlText(red).rfind(u"255", 0) == 0,
        "a swap makes the foreground white, in the swatch and the Color panel");
  PressOn(swap);
  Check(FrontSwatchIs(kwe, RGB(0, 0, 0)) && ControlText(red).rfind(u"0", 0) == 0,
        "a second swap brings the black foreground back");
}

void SetBrushSize(Editor& kwe) {
  HWND button = VisibleControl(kwe, kBrushSizeButton);
  if (!Check(button != nullptr, "the brush panel shows its brush button")) return;
  ::SendMessageW(button, BM_CLICK, 0, 0);
  HWND diameter = nullptr, hardness = nullptr;
  Check(WaitFor(
            [&] {
              diameter = VisibleControl(kwe, kDiameterEdit);
              hardness = VisibleControl(kwe, kHardnessEdit);
              return diameter && hardness;
            },
            kWindowMs),
        "the brush button opens the brush-size pop-up");
  if (!diameter || !hardness) return;
  TypeInto(diameter, "30");
  TypeInto(hardness, "50");
  Check(ControlText(diameter).rfind(u"30", 0) == 0 && ControlText(hardness).rfind(u"50", 0) == 0,
        "the pop-up shows size 30 and hardness 50");
}

int BrushStroke(Editor& kwe, const WString& program, const WString& file, const WString& target,
                const WString& screen) {
  HWND canvas = NewImageEditor(kwe, program, file);
  if (!canvas) return 1;
  ChooseToolsAndColours(kwe);
  SetBrushSize(kwe);
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, ImagePoint(canvas, kStroke[0]));
  for (const POINT& p : kStroke) Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, ImagePoint(canvas, p));
  Mouse(canvas, WM_LBUTTONUP, 0, ImagePoint(canvas, kStroke[std::size(kStroke) - 1]));
  Check(RepaintUntil(kwe,
                     [&] {
                       const COLORREF c = ScreenPixel(canvas, ImagePoint(canvas, {150, 150}));
                       return GetRValue(c) < 128;
                     }),
        "the stroke shows dark in the editor");
  SaveScreen(screen);  // the editor with its five panels, for a person to look at
  KeepSaveAndEnd(kwe, target);
  return 0;
}

int RedPercent(Editor& kwe, const WString& program, const WString& file, const WString& target) {
  HWND canvas = NewImageEditor(kwe, program, file);
  if (!canvas) return 1;
  HWND percent = nullptr, ok = nullptr;
  WaitForPanelControls(kwe, kRedPercent, &percent, kPercentOk, &ok);
  if (!Check(percent && ok, "the Histogram panel shows its percentages")) return 1;
  Check(ControlText(percent).rfind(u"100", 0) == 0 && !::IsWindowEnabled(ok),
        "the red box reads 100 and OK waits");
  TypeInto(percent, "50");
  Check(::IsWindowEnabled(ok), "a typed percentage enables OK");
  ::SendMessageW(ok, BM_CLICK, 0, 0);
  Check(ControlText(percent).rfind(u"100", 0) == 0 && !::IsWindowEnabled(ok),
        "OK resets the box to 100 and waits again");
  Check(RepaintUntil(kwe,
                     [&] {
                       const COLORREF c = ScreenPixel(canvas, ImagePoint(canvas, {150, 150}));
                       return GetRValue(c) < 160 && GetGValue(c) == 255 && GetBValue(c) == 255;
                     }),
        "OK halves the red of the white image");
  KeepSaveAndEnd(kwe, target);
  return 0;
}

}  // namespace

int RunImagePanelsScenario(Editor& kwe, const WString& scenario, const WString& program,
                           const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"imagepanels-brush") return BrushStroke(kwe, program, arg(0), arg(1), arg(2));
  if (scenario == u"imagepanels-percent") return RedPercent(kwe, program, arg(0), arg(1));
  return -1;
}

}  // namespace e2e
