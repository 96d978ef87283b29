// The end-to-end scenarios of the image editor: an image of the page opened
// by a double click, painted, filtered, cut, pasted into and zoomed, and the
// edit ended by closing its window, a deselect on the page or leaving the
// program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"
#include "kwe_treedriver.h"

namespace e2e {
namespace {

// Image editing. The image under a page point opens in the image editor
// by a double click; the editor window shows it at 1:1 centred in its
// canvas. Modes: "yes" paints a stroke and keeps it, "no" paints and
// discards it, "cut" cuts a rectangle and undoes the cut, "paste" pastes a
// bitmap the driver put on the clipboard.
constexpr int kMarqueeButton = 6014;
constexpr UINT kFilterOpposite = 6512;
constexpr int kZoomButton = 6017;
constexpr int kLassoButton = 6016;
constexpr int kPolygonButton = 6186;
constexpr int kEyedropperButton = 6010;
constexpr int kWandButton = 6013;
constexpr int kStatusBar = 59393;
// The Color panel's numbers of the colour it edits.
constexpr int kColorNumbers[3] = {6086, 6087, 6088};

constexpr int kReplaceButton = 6024;
constexpr UINT kImageFromFile = 5192;

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK SearchOtherProcessTopLevel(HWND w, LPARAM l) {
  auto* s = reinterpret_cast<ControlSearch*>(l);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid == ::GetCurrentProcessId()) return TRUE;
  s->found = FindDescendant(w, s->id);
  return s->found ? FALSE : TRUE;
}

// A control of the editor's windows (not the driver's) by its id.
HWND FindProcessControl(int id) {
  ControlSearch search{id, nullptr};
  ::EnumWindows(SearchOtherProcessTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool IsRed(COLORREF c) {
  return c != CLR_INVALID && GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

// Answers every question or message the program shows until none shows
// for a moment: Yes where there is one, else OK. The count answered.
int AnswerMessages(Editor& kwe) {
  int answered = 0;
  WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (!box) return false;
        std::printf("  answered: %s\n", Narrow(DialogTexts(box)).c_str());
        PressButton(box, ::GetDlgItem(box, IDYES) ? IDYES : IDOK);
        ++answered;
        return false;
      },
      3000);
  return answered;
}

// The tool box's Replace button, then the file answered in its dialog.
bool ReplaceWith(Editor& kwe, const WString& picture) {
  HWND replace = FindProcessControl(kReplaceButton);
  if (!Check(replace != nullptr, "the tool box has the Replace button")) return false;
  ::PostMessageW(replace, BM_CLICK, 0, 0);
  return Check(AnswerFileDialog(kwe, picture), "the Replace dialog takes the file");
}

// Once an image has been edited, the page's "Image" layer of an image
// selected again has every row: Position X/Y, Rotate, Shear, Scale X/Y,
// Alpha and Clipping, and Position X takes a new value.
int LayerAfterEdit(Editor& kwe, const WString& file, double pageWidth, double pageHeight, HWND frame,
                   double x, double yFromTop) {
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  AnswerMessages(kwe);
  if (!Check(WaitFor([&] { return kwe.ChildFrames().size() == 1; }, kWindowMs),
             "the image editor window closes"))
    return 1;
  // The page window is laid out anew once the editor's window has gone.
  Repaint(kwe);
  const PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  HWND grid = nullptr;
  Check(WaitFor(
            [&] {
              Click(g.canvas, g.ToClient(x, yFromTop));
              ::Sleep(300);
              return (grid = VisibleGrid(kwe)) != nullptr;
            },
            kWindowMs),
        "a click on the image shows its layer");
  if (!grid) return 1;
  Repaint(kwe);
  SaveScreen(file + u".layer.bmp");  // for a person to look at
  const WString left = RowText(grid, 0), alpha = RowText(grid, 6);
  std::printf("  Position X reads \"%s\", Alpha \"%s\"\n", Narrow(left).c_str(),
              Narrow(alpha).c_str());
  Check(left == u"85.04", "the first row is the image's Position X");
  Check(!alpha.empty(), "the seventh row is its Alpha");
  EnterRow(grid, 0, "200", 2);
  Check(RowText(grid, 0) == u"200.00", "Position X takes a new value");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Replace: a file beyond the editor's size limit changes nothing (the
// stroke painted before is still undone by Undo); a small red file
// replaces the image, and the page's document is modified by it.
int Replace(Editor& kwe, HWND canvas, HWND frame, const std::function<POINT(int, int)>& win,
            const WString& target, const WString& small, const WString& huge) {
  const COLORREF before = ScreenPixel(canvas, win(50, 50));
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, win(40, 50));
  for (int ix = 44; ix <= 60; ix += 4) Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(ix, 50));
  Mouse(canvas, WM_LBUTTONUP, 0, win(60, 50));
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, win(50, 50)) != before; }),
        "a brush stroke paints the image");
  if (!ReplaceWith(kwe, huge)) return 1;
  Check(AnswerMessages(kwe) >= 1, "a file beyond the limit is refused with a message");
  RunCommand(canvas, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, win(50, 50)) == before; }),
        "after the refused file Undo still takes the stroke back");
  if (!ReplaceWith(kwe, small)) return 1;
  Check(AnswerMessages(kwe) == 1, "the replace question is asked once");
  RECT client{};
  ::GetClientRect(canvas, &client);
  Check(RepaintUntil(kwe,
                     [&] { return IsRed(ScreenPixel(canvas, POINT{client.right / 2, client.bottom / 2})); }),
        "the editor shows the new red image");
  ::PostMessageW(frame, WM_CLOSE, 0, 0);
  AnswerMessages(kwe);
  Check(WaitFor([&] { return kwe.ChildFrames().size() == 1; }, kWindowMs),
        "the image editor window closes");
  kwe.Command(kFileClose);
  HWND question = nullptr;
  Check(WaitFor([&] { return (question = kwe.AnyDialog()) != nullptr; }, kWindowMs),
        "closing the document asks to save the replaced image");
  if (question) PressButton(question, IDCANCEL);
  Check(WaitFor([&] { return kwe.AnyDialog() == nullptr; }, kWindowMs), "the question goes");
  Check(SaveAsAndWait(kwe, target), "Save As writes the document");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The image position a pixel of the large picture shows: red is x / 8,
// green y / 8 (blue is 128 throughout).
POINT PatternPosition(COLORREF c) { return POINT{LONG(GetRValue(c)) * 8, LONG(GetGValue(c)) * 8}; }

bool Near(POINT a, POINT b, int by) { return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by; }

std::string Describe(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// A picture larger than the window: Replace shows it from its top left
// corner, also after the view was scrolled; zooming out of a region shows
// the view from that region's corner; the lasso's rubber line takes the
// pen of the pixel under its end, its complement with red and blue
// exchanged.
int LargeImageView(Editor& kwe, HWND canvas, const WString& large) {
  auto corner = [&] { return PatternPosition(ScreenPixel(canvas, POINT{1, 1})); };
  if (!ReplaceWith(kwe, large)) return 1;
  AnswerMessages(kwe);
  Check(RepaintUntil(kwe, [&] { return Near(corner(), POINT{0, 0}, 8); }),
        "the large picture is shown from its top left corner");
  for (int i = 0; i < 4; ++i) {
    ::SendMessageW(canvas, WM_HSCROLL, SB_PAGEDOWN, 0);
    ::SendMessageW(canvas, WM_VSCROLL, SB_PAGEDOWN, 0);
  }
  Check(RepaintUntil(kwe, [&] { return Near(corner(), POINT{120, 120}, 8); }),
        "four page steps scroll the view by 120 pixels each way");
  std::printf("  the view's corner shows %s\n", Describe(corner()).c_str());
  if (!ReplaceWith(kwe, large)) return 1;
  AnswerMessages(kwe);
  Check(RepaintUntil(kwe, [&] { return Near(corner(), POINT{0, 0}, 8); }),
        "replaced again, the picture is shown from its top left corner");
  std::printf("  the view's corner shows %s\n", Describe(corner()).c_str());

  HWND zoom = FindProcessControl(kZoomButton);
  if (!Check(zoom != nullptr, "the tool box has the zoom button")) return 1;
  RECT client{};
  ::GetClientRect(canvas, &client);
  const POINT centre{client.right / 2, client.bottom / 2};
  const COLORREF before = ScreenPixel(canvas, POINT{1, 1});
  ::SendMessageW(zoom, BM_CLICK, 0, 0);
  Click(canvas, centre);
  Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, POINT{1, 1}) != before; }),
        "the zoom tool enlarges the view");
  const POINT zoomed = corner();
  std::printf("  the enlarged view's corner shows %s\n", Describe(zoomed).c_str());
  ::SendMessageW(zoom, BM_CLICK, 0, 0);
  Click(canvas, centre);
  Check(RepaintUntil(kwe, [&] { return Near(corner(), zoomed, 8); }),
        "back at 1:1 the view starts at the corner of the region enlarged");
  std::printf("  the view's corner shows %s\n", Describe(corner()).c_str());

  HWND lasso = FindProcessControl(kLassoButton);
  if (!Check(lasso != nullptr, "the tool box has the lasso button")) return 1;
  ::SendMessageW(lasso, BM_CLICK, 0, 0);
  // Along the window's middle, clear of the floating panels.
  const POINT start{centre.x - 40, centre.y}, end{centre.x + 40, centre.y}, on{centre.x, centre.y};
  const COLORREF under = ScreenPixel(canvas, end);
  Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, start);
  Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, end);
  const COLORREF pen = RGB(255 - GetBValue(under), 255 - GetGValue(under), 255 - GetRValue(under));
  COLORREF line = CLR_INVALID;
  Check(WaitFor([&] { return (line = ScreenPixel(canvas, on)) == pen; }, kWindowMs),
        "the rubber line takes the pen of the pixel under its end");
  std::printf("  under the end %06x, on the line %06x, pen %06x\n", unsigned(under), unsigned(line),
              unsigned(pen));
  Mouse(canvas, WM_LBUTTONUP, 0, end);
  Check(CloseProgram(kwe), "the program ends, changes left");
  return 0;
}

// Insert Image from File with a file beyond the editor's size limit: a
// message, no editor window, and the document stays unmodified.
int InsertHuge(Editor& kwe, const WString& program, const WString& file, const WString& huge) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kImageFromFile);
  if (!Check(AnswerFileDialog(kwe, huge), "the image file dialog takes the file")) return 1;
  Check(AnswerMessages(kwe) >= 1, "the file is refused with a message");
  Check(kwe.ChildFrames().size() == 1, "no image editor window opens");
  Check(ClosesWithoutQuestion(kwe), "the document closes without a save question");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

int EditImage(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& mode, double pageWidth, double pageHeight, double x, double yFromTop,
              int imageWidth, int imageHeight, const WString& small, const WString& huge,
              const WString& large) {
  if (mode == u"insert-big") return InsertHuge(kwe, program, file, huge);
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, pageWidth, pageHeight);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  POINT at = g.ToClient(x, yFromTop);
  Click(g.canvas, at);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(g.canvas, WM_LBUTTONUP, 0, at);
  if (!Check(WaitForChildren(kwe, 2, kWindowMs), "a double click opens the image editor window")) {
    ReportDialog(kwe);
    CloseProgram(kwe);
    return 1;
  }
  Repaint(kwe);
  HWND frame = kwe.ChildFrames()[0];
  HWND canvas = FindCanvas(frame);
  RECT client{};
  ::GetClientRect(canvas, &client);
  // The image is centred: window = image - scroll, scroll = (w - cw) / 2.
  const int ox = -((imageWidth - client.right) / 2), oy = -((imageHeight - client.bottom) / 2);
  auto win = [&](int ix, int iy) { return POINT{ox + ix, oy + iy}; };
  int answer = IDNO;
  if (mode == u"layer") return LayerAfterEdit(kwe, file, pageWidth, pageHeight, frame, x, yFromTop);
  if (mode == u"replace") return Replace(kwe, canvas, frame, win, target, small, huge);
  if (mode == u"zoom-large") return LargeImageView(kwe, canvas, large);
  const bool paints = mode == u"yes" || mode == u"no" || mode == u"deselect" || mode == u"exit";
  if (paints) {
    // A stroke of the brush along row 50 from column 20 to 80, zigzagging a
    // pixel up and down as a hand does (the brush weighs straight runs by
    // its last slanted one).
    std::vector<COLORREF> row;
    for (int ix = 20; ix <= 80; ++ix) row.push_back(ScreenPixel(canvas, win(ix, 50)));
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, win(20, 50));
    for (int ix = 24; ix <= 80; ix += 4)
      Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(ix, ix % 8 ? 49 : 51));
    Mouse(canvas, WM_LBUTTONUP, 0, win(80, 50));
    Repaint(kwe);
    int darker = 0;
    for (int ix = 20; ix <= 80; ++ix) {
      COLORREF now = ScreenPixel(canvas, win(ix, 50)), was = row[size_t(ix - 20)];
      darker += GetRValue(now) + GetGValue(now) + GetBValue(now) <
                GetRValue(was) + GetGValue(was) + GetBValue(was);
    }
    Check(darker > 30, "the brush stroke darkens the row in the editor");
    if (mode != u"no") answer = IDYES;
    if (mode == u"no") {
      // The Filter menu's Opposite inverts the image; Undo takes it back.
      const COLORREF was = ScreenPixel(canvas, win(10, 10));
      kwe.Command(kFilterOpposite);
      Check(RepaintUntil(kwe,
                         [&] {
                           COLORREF now = ScreenPixel(canvas, win(10, 10));
                           return std::abs(int(GetRValue(now)) - (255 - int(GetRValue(was)))) <=
                                      1 &&
                                  std::abs(int(GetGValue(now)) - (255 - int(GetGValue(was)))) <= 1;
                         }),
            "the Opposite filter inverts the image");
      RunCommand(canvas, kEditUndo);
      Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, win(10, 10)) == was; }),
            "Undo takes the filter back");
    }
  } else if (mode == u"cut") {
    HWND marquee = FindProcessControl(kMarqueeButton);
    if (!Check(marquee != nullptr, "the tool box has the marquee button")) return 1;
    ::SendMessageW(marquee, BM_CLICK, 0, 0);
    const COLORREF before = ScreenPixel(canvas, win(40, 40));
    Mouse(canvas, WM_LBUTTONDOWN, MK_LBUTTON, win(20, 20));
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(40, 40));
    Mouse(canvas, WM_MOUSEMOVE, MK_LBUTTON, win(60, 60));
    const COLORREF edge = ScreenPixel(canvas, win(20, 30));
    Mouse(canvas, WM_LBUTTONUP, 0, win(60, 60));
    // The marching ants run along the rectangle's edge on the timer.
    Check(WaitFor(
              [&] {
                COLORREF now = ScreenPixel(canvas, win(20, 30));
                return now != edge && (now == RGB(0, 0, 0) || now == RGB(255, 255, 255));
              },
              kWindowMs),
          "the selection's outline is drawn");
    SaveScreen(file + u".selection.bmp");  // for a person to look at
    RunCommand(canvas, kEditCut);
    Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, win(40, 40)) == RGB(255, 255, 255); }),
          "Cut paints the selected rectangle with the background colour");
    RunCommand(canvas, kEditUndo);
    Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, win(40, 40)) == before; }),
          "Undo brings the cut pixels back");
  } else if (mode == u"zoom") {
    // The tool's hint in the status bar gives way to a tool bar button's
    // prompt under the pointer and to the idle text after it; the canvas's
    // next WM_SIZE shows it again.
    HWND status = FindDescendant(kwe.MainWindow(), kStatusBar);
    HWND bar = FindVisibleChild(kwe.MainWindow(), u"ToolbarWindow32");
    if (!Check(status && bar, "the main window has a status bar and a tool bar")) return 1;
    const WString hint = ControlText(status);
    Check(!hint.empty(), "the status bar shows the tool's hint");
    RECT barRect{};
    ::GetWindowRect(bar, &barRect);
    ::SetCursorPos(barRect.left + 12, (barRect.top + barRect.bottom) / 2);
    Check(WaitFor([&] { return ControlText(status) != hint; }, kWindowMs),
          "a tool bar button's prompt replaces the tool's hint");
    POINT inCanvas{client.right / 2, client.bottom / 2};
    ::ClientToScreen(canvas, &inCanvas);
    ::SetCursorPos(inCanvas.x, inCanvas.y);
    TakeSystemMouseMove(kwe);
    DWORD_PTR sized = 0;
    ::SendMessageTimeoutW(canvas, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom),
                          SMTO_NORMAL, kWindowMs, &sized);
    if (!Check(WaitFor([&] { return ControlText(status) == hint; }, kWindowMs),
               "the canvas's new size shows the tool's hint again"))
      std::printf("  the status bar shows \"%s\", the hint is \"%s\"\n",
                  Narrow(ControlText(status)).c_str(), Narrow(hint).c_str());
    HWND zoom = FindProcessControl(kZoomButton);
    if (!Check(zoom != nullptr, "the tool box has the zoom button")) return 1;
    ::SendMessageW(zoom, BM_CLICK, 0, 0);
    // 120 pixels right of the image's centre lies beyond the image at 1:1
    // and inside it four times enlarged.
    const POINT centre = win(imageWidth / 2, imageHeight / 2);
    const POINT beyond{centre.x + 120, centre.y};
    Check(ScreenPixel(canvas, beyond) == RGB(192, 192, 192), "the surround is grey at 1:1");
    ::SendMessageW(canvas, WM_SETCURSOR, reinterpret_cast<WPARAM>(canvas),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    const HCURSOR zoomCursor = ShownCursor();
    Click(canvas, centre);
    Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, beyond) != RGB(192, 192, 192); }),
          "the zoom tool enlarges the view");
    // Its button-up hands back to the tool before it, whose cursor shows
    // without a move of the pointer.
    Check(WaitFor([&] { return ShownCursor() != zoomCursor; }, kWindowMs),
          "the zoom tool's button-up shows the cursor of the tool handed back to");
    // The zoom tool hands back to the tool before it; it is chosen again.
    ::SendMessageW(zoom, BM_CLICK, 0, 0);
    Click(canvas, centre);
    Check(RepaintUntil(kwe, [&] { return ScreenPixel(canvas, beyond) == RGB(192, 192, 192); }),
          "a second click returns to 1:1");
    // An Alt press of the eyedropper picks into the swatch that is not
    // active, whose numbers the Color panel then shows; the release ends
    // the pick and the panel shows the active swatch, black, again.
    HWND eyedropper = FindProcessControl(kEyedropperButton);
    HWND numbers[3] = {};
    for (int i = 0; i < 3; ++i) numbers[i] = FindProcessControl(kColorNumbers[i]);
    if (!Check(eyedropper && numbers[0] && numbers[1] && numbers[2],
               "the tool box has the eyedropper, the Color panel its numbers"))
      return 1;
    ::SendMessageW(eyedropper, BM_CLICK, 0, 0);
    auto shown = [&] {
      WString all;
      for (HWND number : numbers) {
        const WString text = ControlText(number);
        all += (all.empty() ? u"" : u" ") + text.substr(0, text.find_first_of(u"\r\n"));
      }
      return all;
    };
    const WString black = u"0 0 0";
    Check(shown() == black, "the Color panel shows the black foreground");
    POINT sample = centre;
    for (int iy = 4; iy < imageHeight && ScreenPixel(canvas, sample) == RGB(0, 0, 0); iy += 8)
      sample = win(imageWidth / 2, iy);
    // Posted in order: the program reads Alt from its message loop.
    ::PostMessageW(canvas, WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    ::PostMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sample.x, sample.y));
    Check(WaitFor([&] { return shown() != black; }, kWindowMs),
          "an Alt press picks the pixel's colour into the background swatch");
    ::PostMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(sample.x, sample.y));
    ::PostMessageW(canvas, WM_SYSKEYUP, VK_MENU, 1 << 29 | 3u << 30);
    if (!Check(WaitFor([&] { return shown() == black; }, kWindowMs),
               "the release ends the pick: the panel shows the foreground again"))
      std::printf("  the panel shows %s\n", Narrow(shown()).c_str());
    // The polygon lasso's first point may lie in the grey beside the image,
    // within the window: its rubber line follows the pointer from there, in
    // the pen of the grey under its end.
    HWND polygon = FindProcessControl(kPolygonButton);
    if (!Check(polygon != nullptr, "the tool box has the polygon lasso button")) return 1;
    ::SendMessageW(polygon, BM_CLICK, 0, 0);
    Click(canvas, beyond);
    Mouse(canvas, WM_MOUSEMOVE, 0, POINT{beyond.x, beyond.y + 40});
    Check(WaitFor([&] { return ScreenPixel(canvas, POINT{beyond.x, beyond.y + 20}) == RGB(63, 63, 63); },
                  kWindowMs),
          "a polygon started beside the image draws its rubber line");
  } else if (mode == u"wand") {
    // The wand selects the red square (image pixels 40 to 60); held Ctrl,
    // two drags move it 30 pixels right and then 30 down. Undo takes back
    // the second move only: the press in the selection that floats already
    // records its own step.
    HWND wand = FindProcessControl(kWandButton);
    if (!Check(wand != nullptr, "the tool box has the magic wand button")) return 1;
    ::SendMessageW(wand, BM_CLICK, 0, 0);
    Click(canvas, win(50, 50));
    Check(TakeForeground(kwe), "the program has the foreground");
    auto screen = [&](int ix, int iy) {
      POINT p = win(ix, iy);
      ::ClientToScreen(canvas, &p);
      return p;
    };
    RealKeyHeld(VK_CONTROL, true);
    RealDrag(screen(50, 50), screen(80, 50));
    Check(RepaintUntil(kwe, [&] { return IsRed(ScreenPixel(canvas, win(80, 50))); }),
          "the first drag moves the square right");
    RealDrag(screen(80, 50), screen(80, 80));
    Check(RepaintUntil(kwe, [&] { return IsRed(ScreenPixel(canvas, win(80, 80))); }),
          "the second drag moves it down");
    RealKeyHeld(VK_CONTROL, false);
    RunCommand(canvas, kEditUndo);
    Check(RepaintUntil(kwe,
                       [&] {
                         return IsRed(ScreenPixel(canvas, win(80, 50))) &&
                                !IsRed(ScreenPixel(canvas, win(80, 80)));
                       }),
          "Undo puts the square back where the first drag left it");
  } else if (mode == u"paste") {
    if (!Check(PutOnClipboard(CF_DIB, RedBitmap(30, 20)), "a bitmap is put on the clipboard"))
      return 1;
    RunCommand(canvas, kEditPaste);
    Repaint(kwe);
    // Centred in the window: columns (cw - 30) / 2 .. + 30, rows (ch - 20) / 2 .. + 20.
    const LONG left = (client.right - 30) / 2, top = (client.bottom - 20) / 2;
    Check(IsRed(ScreenPixel(canvas, POINT{left + 15, top + 10})),
          "the pasted bitmap floats centred in the window");
    Check(!IsRed(ScreenPixel(canvas, POINT{left + 15, top + 26})),
          "the floating layer ends at the bitmap's height");
  }
  SaveScreen(file + u".editor.bmp");  // for a person to look at
  if (mode == u"exit") {
    // Leaving the program with the edit open: Yes keeps the pixels, then
    // No leaves the document unsaved; the program ends cleanly.
    ::PostMessageW(kwe.MainWindow(), WM_CLOSE, 0, 0);
    int answers = 0;
    bool ended = WaitFor(
        [&] {
          if (HWND box = kwe.AnyDialog()) PressButton(box, answers++ == 0 ? IDYES : IDNO);
          return !kwe.IsRunning();
        },
        kExitMs);
    Check(ended && answers >= 1, "the program ends after the image question");
    return 0;
  }
  if (mode == u"deselect") {
    // Back in the page window a click beside the image deselects it: the
    // edit ends with its question before the item goes.
    HWND pageFrame = kwe.ChildFrames()[1];
    ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pageFrame), 0);
    const POINT beside = g.ToClient(x + 200, yFromTop + 300);
    ::PostMessageW(g.canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(beside.x, beside.y));
    ::PostMessageW(g.canvas, WM_LBUTTONUP, 0, MAKELPARAM(beside.x, beside.y));
  } else {
    ::PostMessageW(frame, WM_CLOSE, 0, 0);
  }
  std::vector<HWND> questions;
  bool closed = WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (box && std::find(questions.begin(), questions.end(), box) == questions.end()) {
          questions.push_back(box);
          PressButton(box, answer);
        }
        return kwe.ChildFrames().size() == 1;
      },
      kWindowMs);
  Check(closed, "the image editor window closes");
  if (paints) Check(!questions.empty(), "ending the edit asks whether to keep the changes");
  // The document's own question belongs to its page window, still open.
  if (paints && mode != u"deselect")
    Check(questions.size() == 1, "closing the image editor's window asks only about the image");
  if (paints) {
    Check(SaveAsAndWait(kwe, target), "Save As writes the edited document");
  }
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunImageScenario(Editor& kwe, const WString& scenario, const WString& program,
                     const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario != u"image") return -1;
  return EditImage(kwe, program, arg(0), arg(1), arg(2), Number(arg(3)), Number(arg(4)),
                   Number(arg(5)), Number(arg(6)), int(Number(arg(7))), int(Number(arg(8))),
                   arg(9), arg(10), arg(11));
}

}  // namespace e2e
