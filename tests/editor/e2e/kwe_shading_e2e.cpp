// The end-to-end scenarios of shadings: the Shading rows of the property
// window edit a selected shading.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"

namespace e2e {
namespace {

// The rows of the "Shading" layer, in order.
constexpr int kRowExtend = 1;
constexpr int kRowStartX = 2;
constexpr int kRowStartY = 3;
// The options of "Extend"; "true false" is the last.
constexpr int kExtendTrueFalse = 3;
// The property grid's in-place choice box.
constexpr int kGridCombo = 8003;
// Insert > Shading starts the shading tool with its bars.
constexpr UINT kAddShading = 7504;

// 1. A click on the radial shading (its centre at (x, y) points from the
// top) shows the Shading layer; "Extend" becomes "true false" there; Save.
int ShadingExtend(Editor& kwe, const WString& program, const WString& file, double x, double y,
                  const WString& startX) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT centre = g.ToClient(x, y);
  HWND grid = nullptr;
  Check(WaitFor(
            [&] {
              Click(g.canvas, centre);
              ::Sleep(200);
              grid = VisibleGrid(kwe);
              return grid && RowText(grid, kRowStartX) == startX;
            },
            kWindowMs),
        "a click on the radial shading shows its centre in the Shading layer");
  if (!grid) return 1;
  std::printf("  Start Y reads \"%s\"\n", Narrow(RowText(grid, kRowStartY)).c_str());
  Repaint(kwe);
  SaveScreen(file + u".layer.bmp");  // for a person to look at
  ClickRow(grid, kRowExtend);
  HWND combo = nullptr;
  WaitFor(
      [&] {
        combo = ::GetDlgItem(grid, kGridCombo);
        return combo && ::IsWindowVisible(combo);
      },
      kWindowMs);
  if (!Check(combo != nullptr, "the Extend row offers its choices")) return 1;
  Check(ChooseEntry(combo, kExtendTrueFalse), "\"true false\" is one of them");
  // Enter commits the choice.
  ::PostMessageW(combo, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessageW(combo, WM_KEYUP, VK_RETURN, 0);
  Check(WaitFor([&] { return !::IsWindowVisible(combo); }, kWindowMs),
        "Enter closes the choice box");
  Repaint(kwe);
  SaveScreen(file + u".extend.bmp");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  // The shading tool's bars, for a person to look at.
  RunCommand(kwe, kAddShading);
  HWND styleBar = nullptr;
  Check(WaitFor(
            [&] {
              styleBar = ::FindWindowW(nullptr, W(WString(u"Select Shading Style")));
              return styleBar && ::IsWindowVisible(styleBar);
            },
            kWindowMs),
        "Insert Shading shows the Select Shading Style bar");
  RECT r{};
  ::GetWindowRect(styleBar, &r);
  std::printf("  the style bar at %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
  // With no window manager the X server may keep the floating frame under
  // the main window; raise it for the picture.
  ::SetWindowPos(styleBar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Repaint(kwe);
  ::RedrawWindow(styleBar, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  DWORD_PTR done = 0;
  ::SendMessageTimeoutW(styleBar, WM_NULL, 0, 0, SMTO_NORMAL, kWindowMs, &done);
  ::Sleep(500);
  SaveScreen(file + u".tool.bmp");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunShadingScenario(Editor& kwe, const WString& scenario, const WString& program,
                       const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"shading-extend")
    return ShadingExtend(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), arg(3));
  return -1;
}

}  // namespace e2e
