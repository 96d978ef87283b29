// The end-to-end scenarios of object editing: copy and paste, drawing,
// alignment and order, clipboard blocks, property layers, search, page
// layout, form XObjects and text editing.
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "kwe_e2e_common.h"
#include "kwe_e2e_scenarios.h"
#include "kwe_treedriver.h"

namespace e2e {
namespace {

// Object operations. Commands of the menus and the context menu.
constexpr UINT kSendToBack = 5045;
constexpr UINT kAlignLeft = 5229;
constexpr UINT kAddEllipse = 7902;
// The RGB pane of the colour panel: its R, G and B edits and apply button.
constexpr int kPaneRedEdit = 1072;
constexpr int kPaneApply = 1094;

bool IsRed(HWND canvas, POINT p) {
  COLORREF c = ScreenPixel(canvas, p);
  return c != CLR_INVALID && GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

// 10. A click selects a text object and the marching ants run around it;
// its context menu opens (the screen is written) and Escape closes it; Copy,
// then Paste into a second document and Save put the text there.
int CopyPaste(Editor& kwe, const WString& program, const WString& file, const WString& target,
              const WString& screen, double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT centre = g.ToClient((left + right) / 2, (top + bottom) / 2);
  Click(g.canvas, centre);
  const POINT topLeft = g.ToClient(left, top), bottomRight = g.ToClient(right, bottom);
  const RECT antsArea{topLeft.x - 16, topLeft.y - 16, bottomRight.x + 16, bottomRight.y + 16};
  Check(WaitFor([&] { return AnyPixelOf(g.canvas, kAntsColour, antsArea); }, kWindowMs),
        "the marching ants run around the selected object");
  POINT screenPoint = centre;
  ::ClientToScreen(g.canvas, &screenPoint);
  ::PostMessageW(g.canvas, WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
  ::PostMessageW(g.canvas, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(g.canvas),
                 MAKELPARAM(screenPoint.x, screenPoint.y));
  HWND menu = nullptr;
  if (Check(WaitFor([&] { return (menu = VisibleMenu(kwe)) != nullptr; }, kWindowMs),
            "the object context menu opens")) {
    ::Sleep(300);        // its items are drawn
    SaveScreen(screen);  // for a person to look at
    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    Check(WaitFor([&] { return VisibleMenu(kwe) == nullptr; }, kWindowMs),
          "Escape closes the context menu");
  }
  // Each layer's rows are a window of the tab control; the current one shows.
  HWND tabs = FindVisibleChild(kwe.MainWindow(), u"SysTabControl32");
  auto showsALayer = [](HWND tab) {
    for (HWND w = ::GetWindow(tab, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
      if (::IsWindowVisible(w)) return true;
    return false;
  };
  Check(tabs && ::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) >= 1 && showsALayer(tabs),
        "the property window shows a layer tab with its rows (the Page layer)");
  RunCommand(kwe, kEditCopy);
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, target), "the open dialog takes the second file")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  Repaint(kwe);
  PageGeometry second = Geometry(kwe, 612, 792);
  const POINT empty = second.ToClient(500, 700);
  Click(second.canvas, empty);  // the canvas takes the focus
  RunCommand(kwe, kEditPaste);
  Check(RepaintUntil(kwe,
                     [&] {
                       return AnyDarkPixel(
                           second.canvas, RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
                     }),
        "the pasted text shows where it lay in the first document");
  Check(SaveAndWait(kwe, target, OnQuestion::kLeave), "Save writes the second document");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 10a. Paste keeps the objects' place, except where that lies wholly off
// the target page: a red path 80 x 40 points whose top left corner stands at
// (100, 152) from the top of a 612 x 792 page, copied and pasted into a
// document of 612 x 396, shows at that page's top left corner instead.
int PasteSmallPage(Editor& kwe, const WString& program, const WString& file,
                   const WString& target) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Click(g.canvas, g.ToClient(140, 172));
  Check(WaitFor([&] { return AnyPixelOf(g.canvas, kAntsColour, RECT{0, 0, 2000, 2000}); },
                kWindowMs),
        "the path is selected");
  RunCommand(kwe, kEditCopy);
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, target), "the open dialog takes the second file")) return 1;
  if (!Check(WaitForChildren(kwe, 2, kStartMs), "the second document opens")) return 1;
  Repaint(kwe);
  PageGeometry small = Geometry(kwe, 612, 396);
  Click(small.canvas, small.ToClient(500, 300));  // the canvas takes the focus
  RunCommand(kwe, kEditPaste);
  Check(RepaintUntil(kwe, [&] { return IsRed(small.canvas, small.ToClient(25, 20)); }),
        "the pasted path shows at the small page's top left corner");
  SaveScreen(target + u".pasted.bmp");  // for a person to look at
  for (HWND child : kwe.ChildFrames()) ::PostMessageW(child, WM_CLOSE, 0, 0);
  Check(NoUntilAllClosed(kwe), "the windows close without saving");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 11. The ellipse tool draws a stroked ellipse in the dragged box; Save.
int DrawEllipse(Editor& kwe, const WString& program, const WString& file, double left, double top,
                double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  RunCommand(kwe, kAddEllipse);
  Drag(g.canvas, g.ToClient(left, top), g.ToClient(right, bottom));
  Repaint(kwe);
  // The one-point stroke is anti-aliased: across its pixels it is grey.
  constexpr int kStrokeLevel = 450;
  Check(AnyDarkPixel(g.canvas,
                     RECT{g.ToClient(left, top).x - 2, g.ToClient(left, (top + bottom) / 2).y - 2,
                          g.ToClient(left, top).x + 3, g.ToClient(left, (top + bottom) / 2).y + 3},
                     kStrokeLevel),
        "the ellipse's left end shows");
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. Select All, align left, send to back (the grey background then hides
// the red square), Undo twice, Redo once, Save. The red square lies at
// (100, 162) in points from the top-left corner.
int AlignOrder(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Drag(g.canvas, g.ToClient(90, 150), g.ToClient(360, 400), 2);  // a rubber band
  RunCommand(kwe, kAlignLeft);
  RunCommand(kwe, kSendToBack);
  const POINT red = g.ToClient(108, 168);  // off the frame's centre mark
  Check(RepaintUntil(kwe, [&] { return !IsRed(g.canvas, red); }),
        "sent to back, the red square is hidden by the background");
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return IsRed(g.canvas, red); }), "Undo brings it back on top");
  RunCommand(kwe, kEditUndo);
  RunCommand(kwe, kEditRedo);
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13. A block of the private format with a forged object count on the
// clipboard: Paste says it cannot read it, inserts nothing and the editor
// keeps running (the window then closes without a question).
int ForgedClipboard(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const UINT format = ::RegisterClipboardFormatW(L"Zelto KWE Exchange");
  unsigned char block[64] = {};
  const int32_t forged = 1000000;
  std::memcpy(block, &forged, sizeof forged);
  for (size_t i = 12; i < sizeof block; ++i) block[i] = static_cast<unsigned char>(i * 7);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof block);
  std::memcpy(::GlobalLock(memory), block, sizeof block);
  ::GlobalUnlock(memory);
  if (!Check(PutOnClipboard(format, memory), "the forged block is on the clipboard")) return 1;
  kwe.Command(kEditPaste);
  HWND box = nullptr;
  Check(WaitFor([&] { return (box = kwe.AnyDialog()) != nullptr; }, kWindowMs),
        "Paste says the block cannot be read");
  if (box) {
    ReportDialog(kwe);
    PressButton(box, IDOK);
  }
  Check(WaitFor([&] { return kwe.AnyDialog() == nullptr; }, kWindowMs), "the message closes");
  Check(kwe.IsRunning(), "the editor keeps running");
  Check(ClosesWithoutQuestion(kwe), "nothing was inserted: the document is unmodified");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Text editing. The fixture's page holds "Hello" in Helvetica 24 with its
// baseline at (100, 600) and, for the merge, "World" on the same line at
// (200, 600); points below are from the page's top-left corner.
constexpr UINT kAddText = 5140;
constexpr UINT kMergeText = 5054;
constexpr UINT kTextToPath = 5236;
// The Text Tool bar's discard button: it ends the edit as the text was.
constexpr UINT kTextEditDiscard = 398;
constexpr int kAddTextEdit = 1013;
constexpr int kAddTextFont = 1038;
constexpr int kAddTextSize = 1096;
constexpr int kPaneRedSlider = 1069;
// "Hello": 100 to 156 points across, its middle 12 points above the baseline.
constexpr double kHelloX = 128, kHelloY = 792 - 600 - 8;

// 10. A double click opens the in-place editor over "Hello" and hides the
// side panels; End, the typed characters ("X" unless given) and Escape keep
// the edit and the property window comes back; Save writes it.
int EditText(Editor& kwe, const WString& program, const WString& file, const WString& screen,
             const WString& typed, bool undoRedo = false) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  // The page's toolbars of the top rows and where they stand.
  struct BarPlace {
    const char16_t* title;
    HWND bar;
    RECT place;
  } bars[] = {{u"Edit"}, {u"Zoom"}, {u"Page"}, {u"Text"}};
  for (BarPlace& b : bars)
    if ((b.bar = FindTitled(kwe.MainWindow(), b.title))) ::GetWindowRect(b.bar, &b.place);
  // Over the "e", away from the selection frame's centre mark.
  const POINT hello = g.ToClient(kHelloX - 8, kHelloY);
  // The word lies on a white rectangle. A click selects the word; the first
  // click of the double click steps the selection down to the rectangle,
  // but the double click opens the word it began on.
  Click(g.canvas, hello);
  const RECT around{hello.x - 30, hello.y - 30, hello.x + 30, hello.y + 30};
  Check(WaitFor([&] { return AnyPixelOf(g.canvas, kAntsColour, around); }, kWindowMs),
        "a click selects the word");
  Click(g.canvas, hello);
  Mouse(g.canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, hello);
  Mouse(g.canvas, WM_LBUTTONUP, 0, hello);
  // The editor hides the side panels: the canvas grows and the page moves.
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);
  // The edited text stands in a tinted box: white becomes (213, 254, 254).
  // The point lies between "H" and "e", above the "e".
  const POINT inBox = g.ToClient(117.6, 792 - 600 - 15);
  COLORREF tint = 0;
  Check(RepaintUntil(kwe,
                     [&] {
                       const COLORREF c = tint = ScreenPixel(g.canvas, inBox);
                       return GetRValue(c) < 230 && GetGValue(c) > 240 && GetBValue(c) > 240;
                     }),
        "the text shows in the tinted edit box");
  std::printf("  colour in the box: %d %d %d\n", GetRValue(tint), GetGValue(tint), GetBValue(tint));
  SaveScreen(screen);  // for a person to look at
  Check(FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") == nullptr,
        "the property window is hidden while the text is edited");
  Key(g.canvas, VK_END);
  for (char16_t c : typed) Char(g.canvas, WCHAR(c));
  Key(g.canvas, VK_ESCAPE);
  // Back in the object tool the property window shows again.
  Check(WaitFor([&] { return FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") != nullptr; },
                kWindowMs),
        "the property window shows again after the edit");
  // The text tool's bar stood in a row of these bars while it showed and
  // pushed them along; they are back where they were, leaving no gap.
  for (const BarPlace& b : bars) {
    auto back = [&] {
      RECT now{};
      return b.bar && ::GetWindowRect(b.bar, &now) && ::EqualRect(&now, &b.place);
    };
    if (Check(WaitFor(back, kWindowMs), "a toolbar is back in its place after the edit")) continue;
    RECT now{};
    if (b.bar) ::GetWindowRect(b.bar, &now);
    std::printf("  the %s toolbar's left edge was %ld, is %ld\n", Narrow(WString(b.title)).c_str(),
                b.place.left, now.left);
  }
  // The page's Undo and Redo take the typed letter back from the word it
  // was typed into and give it again, though the edit had lifted the word
  // to the top of the list while the step was taken.
  if (undoRedo) {
    RunCommand(kwe, kEditUndo);
    RunCommand(kwe, kEditRedo);
  }
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Whether the in-place text editor's tinted box (white becomes 213, 254,
// 254) shows at the client point.
bool TintShown(HWND canvas, POINT at) {
  const COLORREF c = ScreenPixel(canvas, at);
  return GetRValue(c) < 230 && GetGValue(c) > 240 && GetBValue(c) > 240;
}

// A double click of the real mouse on "Hello", which nothing selected
// before, edits it in place.
int DoubleClickText(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  const PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  TakeSystemMouseMove(kwe);
  RealDoubleClick(g.canvas, g.ToClient(kHelloX - 8, kHelloY));
  Check(RepaintUntil(kwe,
                     [&] {
                       const PageGeometry now = Geometry(kwe, 612, 792);
                       return TintShown(now.canvas, now.ToClient(117.6, 792 - 600 - 15));
                     }),
        "the double click edits the word in place");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// "Hello" selected by a click; its "Text" row emptied and left: the text
// object is deleted (Undo-able as a delete); Save.
int EmptyText(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT hello = g.ToClient(kHelloX, kHelloY);
  HWND grid = ClickUntilLayerShows(kwe, g.canvas, hello);
  Check(grid != nullptr, "a click on the text shows its layer");
  if (!grid) return 1;
  const int textRow = 0, textMode = 1;
  const WString shown = RowText(grid, textRow);
  std::printf("  Text reads \"%s\"\n", Narrow(shown).c_str());
  if (!Check(shown == u"Hello", "the \"Text\" row shows the text")) {
    SaveScreen(file + u".failed.bmp");
    return 1;
  }
  EnterRow(grid, textRow, "\b", textMode);
  const POINT inH = g.ToClient(100 + 4, 792 - 600 - 8);
  Check(RepaintUntil(kwe, [&] { return !AnyDarkPixel(g.canvas, RECT{inH.x - 6, inH.y - 6, inH.x + 6, inH.y + 6}); }),
        "the text leaves the page");
  SaveScreen(file + u".emptied.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 11. Add Text with a typed string, Courier, size 24 and red; Save.
int AddText(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kAddText);
  HWND dialog = WaitForDialogWith(kwe, kAddTextEdit);
  if (!Check(dialog != nullptr, "the Add Text dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  SetItemText(dialog, kAddTextEdit, u"Added words");
  // A size of 0 would give text without extent: refused, the dialog stays.
  SetItemText(dialog, kAddTextSize, u"0");
  PressButton(dialog, IDOK);
  const WString sizeError = Widen("גודל גופן שגוי.");
  HWND refusal = nullptr;
  WaitFor([&] { return (refusal = kwe.FindDialog(sizeError)) != nullptr; }, kWindowMs);
  Check(refusal != nullptr, "a size of 0 is refused with its message");
  if (refusal) {
    PressButton(refusal, IDOK);
    WaitFor([&] { return !::IsWindow(refusal); }, kWindowMs);
  }
  Check(::IsWindow(dialog) && ::IsWindowVisible(dialog), "the Add Text dialog stays open");
  // A size is taken in whole points.
  SetItemText(dialog, kAddTextSize, u"24.75");
  HWND fonts = ::GetDlgItem(dialog, kAddTextFont);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(fonts, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(L"Standard Font: Courier"), SMTO_NORMAL, kWindowMs,
                        &result);
  Check(ControlText(fonts) == u"Standard Font: Courier", "Courier is chosen");
  // Red at 100 % through the pane's slider, as a drag of it tells the pane.
  HWND red = FindDescendant(dialog, kPaneRedSlider);
  Check(red != nullptr, "the colour panel shows its RGB pane");
  if (red) {
    ::SendMessageTimeoutW(red, TBM_SETPOS, TRUE, 100, SMTO_NORMAL, kWindowMs, &result);
    ::SendMessageTimeoutW(::GetParent(red), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100),
                          reinterpret_cast<LPARAM>(red), SMTO_NORMAL, kWindowMs, &result);
  }
  Repaint(kwe);
  SaveScreen(screen);  // for a person to look at
  PressButton(dialog, IDOK);
  Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the dialog closes");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. The text selected and converted to paths, or the two words selected
// with a band and merged; Save.
int TextCommand(Editor& kwe, const WString& program, const WString& file, UINT command, bool both) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  if (both) {
    Drag(g.canvas, g.ToClient(90, 792 - 640), g.ToClient(300, 792 - 580), 2);
  } else {
    Click(g.canvas, g.ToClient(kHelloX, kHelloY));
  }
  RunCommand(kwe, command);
  if (HWND box = kwe.AnyDialog()) {
    ReportDialog(kwe);
    PressButton(box, IDOK);
    Check(false, "the command runs without a message");
  }
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13. Split Text cuts "Hello" after "He"; the graphic keyboard opens over
// the first piece and is cancelled; Save. Screens of both dialogs are
// written for a person to look at.
constexpr UINT kSplitText = 5067;
constexpr UINT kGraphicKeyboard = 5065;
constexpr int kSplitRow = 1001;
constexpr int kKeyboardGrid = 8901;

int SplitText(Editor& kwe, const WString& program, const WString& file, const WString& screen) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Click(g.canvas, g.ToClient(kHelloX, kHelloY));
  kwe.Command(kSplitText);
  HWND dialog = WaitForDialogWith(kwe, kSplitRow);
  if (!Check(dialog != nullptr, "the Split Text dialog appears")) {
    ReportDialog(kwe);
    return 1;
  }
  // "H" and "e" are 15 and 12 pixels wide from x 5: the gap after "e"
  // lies at 32.
  HWND row = FindDescendant(dialog, kSplitRow);
  Click(row, POINT{31, 20});
  Repaint(kwe);
  SaveScreen(screen + u".split.bmp");
  PressButton(dialog, IDOK);
  Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the dialog closes");
  TakeSystemMouseMove(kwe);
  Click(g.canvas, g.ToClient(105, kHelloY));
  kwe.Command(kGraphicKeyboard);
  dialog = WaitForDialogWith(kwe, kKeyboardGrid);
  Check(dialog != nullptr, "the graphic keyboard appears");
  if (dialog) {
    Repaint(kwe);
    SaveScreen(screen + u".keyboard.bmp");
    PressButton(dialog, IDCANCEL);
    Check(WaitFor([&] { return !::IsWindow(dialog); }, kWindowMs), "the keyboard closes");
  }
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 14. The whole document saved as a new file with its text as paths.
constexpr UINT kSaveTextAsPaths = 5235;
constexpr int kProgressCancel = IDCANCEL;

int SaveTextAsPaths(Editor& kwe, const WString& program, const WString& file,
                    const WString& target) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  kwe.Command(kSaveTextAsPaths);
  if (!Check(AnswerFileDialog(kwe, target), "the save dialog takes the new name")) return 1;
  Check(WaitFor(
            [&] {
              if (HWND box = kwe.AnyDialog()) {
                if (!FindDescendant(box, kProgressCancel)) PressButton(box, IDOK);
              }
              return FileExists(target) && !kwe.AnyDialog();
            },
            kStartMs),
        "the converted file is written");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 14. Plain text on the clipboard (two lines and a line break after the
// last) pastes as two text lines near the top-left corner; a picture (a
// 20 x 10 DIB) as an image of 20 x 10 points there. Save.
HGLOBAL TextBlock() {
  const char16_t text[] = u"Hello\r\nWorld\r\n";
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(::GlobalLock(memory), text, sizeof text);
  ::GlobalUnlock(memory);
  return memory;
}

// The values of a layer's first rows, read from their edits (a choice row
// reads empty), as one text.
WString FirstRows(HWND grid) {
  WString rows;
  for (int row = 0; row < 6; ++row) rows += RowText(grid, row) + u" | ";
  return rows;
}

// The "Path" layer of the red path (its middle at (x, y) points from the
// top) sorted by a click on its "Name" header: the first rows are others,
// and a second click reverses the order.
int PropertiesSort(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HWND grid = ClickUntilLayerShows(kwe, g.canvas, g.ToClient(x, y));
  Check(grid != nullptr, "a click on the path shows its layer");
  if (!grid) return 1;
  const WString unsorted = FirstRows(grid);
  const POINT nameHeader{kGridNameWidth / 3, kGridRowHeight / 2};
  WString ascending;
  Check(WaitFor(
            [&] {
              Click(grid, nameHeader);
              return (ascending = FirstRows(grid)) != unsorted;
            },
            kWindowMs),
        "a click on the Name header sorts the rows");
  Repaint(kwe);
  SaveScreen(file + u".sorted.bmp");  // for a person to look at
  Click(grid, nameHeader);
  const WString descending = FirstRows(grid);
  std::printf("  the first rows read \"%s\", sorted \"%s\", reversed \"%s\"\n",
              Narrow(unsorted).c_str(), Narrow(ascending).c_str(), Narrow(descending).c_str());
  Check(descending != ascending, "a second click reverses the order");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

int PasteClipboard(Editor& kwe, const WString& program, const WString& file, UINT format) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  HGLOBAL memory = format == CF_DIB ? RedBitmap(20, 10) : TextBlock();
  if (!Check(PutOnClipboard(format, memory), "the clipboard holds the data")) return 1;
  const POINT empty = g.ToClient(500, 700);
  Click(g.canvas, empty);  // the canvas takes the focus
  RunCommand(kwe, kEditPaste);
  if (format == CF_DIB) {
    // The picture opens in the image editor; closed unchanged, it stays on
    // the page, selected.
    if (!Check(WaitForChildren(kwe, 2, kWindowMs), "the pasted picture opens in the image editor")) {
      ReportDialog(kwe);
      CloseProgram(kwe);
      return 1;
    }
    ::PostMessageW(kwe.ChildFrames()[0], WM_CLOSE, 0, 0);
    Check(WaitFor(
              [&] {
                if (HWND box = kwe.AnyDialog()) PressButton(box, IDNO);
                return kwe.ChildFrames().size() == 1;
              },
              kWindowMs),
          "the image editor window closes");
    // Its lower-left corner lies on the point 10 points in from the top
    // left: the 10 points tall picture stands above it (its centre shows
    // the frame's handle).
    g = Geometry(kwe, 612, 792);
    Check(RepaintUntil(kwe, [&] { return IsRed(g.canvas, g.ToClient(15, 3)); }),
          "the picture stands above the point");
    Check(!IsRed(g.canvas, g.ToClient(20, 15)), "nothing of it hangs below the point");
    // The pasted image is selected: Copy offers it to other programs too.
    RunCommand(kwe, kEditCopy);
    LONG width = 0, height = 0;
    bool offered = false;
    if (::OpenClipboard(nullptr)) {
      offered = ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(L"Zelto KWE Exchange")) &&
                ::IsClipboardFormatAvailable(CF_UNICODETEXT);
      if (HGLOBAL dib = ::GetClipboardData(CF_DIB)) {
        if (auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib))) {
          width = header->biWidth;
          height = header->biHeight;
          ::GlobalUnlock(dib);
        }
      }
      ::CloseClipboard();
    }
    Check(offered && width == 20 && height == 10,
          "Copy puts the objects, their text and a 20 x 10 picture on the clipboard");
  }
  Check(SaveAndWait(kwe, file, OnQuestion::kLeave), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}
// 9. A click selects the red path (75 x 30 points at (100, 402)); its "Path"
// layer shows its fill colour. The colour panel of "Fill Color" takes a
// typed green and applies it; "Position X(points)" takes 200; Save. Then
// two Undo steps and a Save under a second name bring the file's values back.
int Properties(Editor& kwe, const WString& program, const WString& file, const WString& undone) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT red = g.ToClient(137.5, 375);
  HWND grid = ClickUntilLayerShows(kwe, g.canvas, red);
  Check(grid != nullptr, "a click on the path shows its layer");
  if (!grid) return 1;
  // The "Path" layer: the path's own rows, the transform rows, Transform
  // Path, then the shared colour rows.
  const int positionX = 7, fillColor = 14, rotate = 9;
  Repaint(kwe);
  SaveScreen(file + u".layer.bmp");  // for a person to look at
  const WString fill = RowText(grid, fillColor);
  std::printf("  Fill Color reads \"%s\"\n", Narrow(fill).c_str());
  Check(fill == u"R :100%, G :0%, B :0%, a:100%", "\"Fill Color\" shows the path's red");
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(grid, kGridEditButton), BM_CLICK, 0, 0, SMTO_NORMAL, kWindowMs,
                        &result);
  HWND pane = nullptr;
  Check(WaitFor([&] { return (pane = FindVisibleParentOf(kwe, kPaneRedEdit)) != nullptr; },
                kWindowMs),
        "the colour panel shows the RGB pane");
  if (!pane) {
    SaveScreen(file + u".nopanel.bmp");
    return 1;
  }
  Repaint(kwe);
  SaveScreen(file + u".panel.bmp");  // for a person to look at
  const struct {
    int id;
    const char* value;
  } green[] = {{kPaneRedEdit, "0"}, {kPaneRedEdit + 1, "100"}, {kPaneRedEdit + 2, "0"}};
  for (const auto& edit : green) FillNumber(pane, edit.id, edit.value);
  Check(::IsWindowEnabled(::GetDlgItem(pane, kPaneApply)) != FALSE,
        "typing a value enables the pane's apply button");
  ::SendMessageTimeoutW(::GetDlgItem(pane, kPaneApply), BM_CLICK, 0, 0, SMTO_NORMAL, kWindowMs,
                        &result);
  grid = VisibleGrid(kwe);
  if (!Check(grid != nullptr, "the layer still shows after the apply")) return 1;
  EnterRow(grid, positionX, "200", rotate);
  Repaint(kwe);
  SaveScreen(file + u".grid.bmp");  // for a person to look at
  const WString moved = RowText(grid, positionX);
  std::printf("  Position X reads \"%s\"\n", Narrow(moved).c_str());
  Check(moved == u"200.00", "\"Position X(points)\" shows the new position");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  kwe.Command(kEditUndo);
  kwe.Command(kEditUndo);
  kwe.Command(kFileSaveAs);
  Check(AnswerFileDialog(kwe, undone), "Save As takes the second name");
  Check(WaitFor([&] { return FileExists(undone); }, kWindowMs), "Save As writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The program open on the file, the red path's layer shown by a click on
// it and the keyboard the program's; null when any of it fails.
HWND RedPathLayerWithKeyboard(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return nullptr;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return nullptr;
  HWND grid = ClickUntilLayerShows(kwe, g.canvas, g.ToClient(137.5, 375));
  Check(grid != nullptr, "a click on the path shows its layer");
  if (!grid || !Check(TakeForeground(kwe), "the program takes the keyboard")) return nullptr;
  return grid;
}

// 9b. The colour pop-up takes real input. A click on the red path's "Fill
// Color" row opens its edit read-only, as the row is: a typed key leaves it
// as it was. The row's Edit button shows the panel; a double click in its R
// edit keeps the panel open, Ctrl+A there selects the edit's number (not
// every page object, which would refill the layers and close the panel),
// and the number typed over it is applied to the path.
int ColorPopupInput(Editor& kwe, const WString& program, const WString& file) {
  HWND grid = RedPathLayerWithKeyboard(kwe, program, file);
  if (!grid) return 1;
  const int fillColor = 14;
  const WString red100 = u"R :100%, G :0%, B :0%, a:100%";
  RealClick(grid, POINT{kGridNameWidth + 40, (fillColor + 1) * kGridRowHeight + kGridRowHeight / 2});
  HWND edit = ::GetDlgItem(grid, kGridEdit);
  Check(WaitFor([&] { return ::IsWindowVisible(edit) && FocusedWindow(kwe) == edit; }, kWindowMs),
        "a click on the row opens its edit");
  // The grid's paint after the click makes the opened edit read-only.
  Check(WaitFor([&] { return (::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) != 0; }, kWindowMs),
        "the colour row's edit is read-only");
  RealKey('7');
  Check(ControlText(edit) == red100, "a key typed into the colour row leaves its text");
  RealClick(::GetDlgItem(grid, kGridEditButton), POINT{8, 8});
  HWND pane = nullptr;
  Check(WaitFor([&] { return (pane = FindVisibleParentOf(kwe, kPaneRedEdit)) != nullptr; },
                kWindowMs),
        "the Edit button shows the RGB pane");
  if (!pane) return 1;
  HWND red = ::GetDlgItem(pane, kPaneRedEdit);
  RealDoubleClick(red, POINT{6, 6});
  Check(WaitFor([&] { return FocusedWindow(kwe) == red; }, kWindowMs),
        "a double click puts the focus into the R edit");
  Check(::IsWindowVisible(pane) != FALSE, "the panel stays open after the double click");
  RealKey('A', {VK_CONTROL});
  DWORD start = 1, end = 0;
  DWORD_PTR result = 0;
  const bool selected = WaitFor(
      [&] {
        ::SendMessageTimeoutW(red, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end), SMTO_NORMAL, kWindowMs, &result);
        return start == 0 && end >= 3;
      },
      kWindowMs);
  std::printf("  after Ctrl+A the R edit's selection is %u..%u\n", unsigned(start), unsigned(end));
  Check(selected && ::IsWindowVisible(pane), "Ctrl+A selects the R edit's number; the panel stays");
  RealKey('5');
  RealKey('0');
  Check(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(pane, kPaneApply)) != FALSE; }, kWindowMs),
        "the typed number enables the apply button");
  RealClick(::GetDlgItem(pane, kPaneApply), POINT{4, 4});
  const WString applied = u"R :50%, G :0%, B :0%, a:100%";
  WString shown;
  Check(WaitFor([&] { return (shown = RowText(grid, fillColor)) == applied; }, kWindowMs),
        "the apply writes R 50 into the colour row");
  std::printf("  Fill Color reads \"%s\"\n", Narrow(shown).c_str());
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Which pixels are dark (text and the icon's lines): the row's selection
// colour may or may not be painted yet when the button takes its pixels.
std::vector<bool> DarkPixels(const CanvasPixels& pixels) {
  std::vector<bool> dark;
  for (LONG y = 0; y < pixels.height; ++y) {
    for (LONG x = 0; x < pixels.width; ++x) {
      const COLORREF c = pixels.At(x, y);
      dark.push_back(GetRValue(c) + GetGValue(c) + GetBValue(c) < 300);
    }
  }
  return dark;
}

// The row's edit opened by a click on its value, and the pixels its Edit
// button then shows.
CanvasPixels EditButtonOnRow(Editor& kwe, HWND grid, int row) {
  HWND button = ::GetDlgItem(grid, kGridEditButton);
  HWND edit = ::GetDlgItem(grid, kGridEdit);
  auto opened = [&] {
    RECT place{};
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&place), 2);
    return ::IsWindowVisible(edit) && ::IsWindowVisible(button) &&
           place.top / kGridRowHeight == row + 1;
  };
  // A click while another row's edit is open may only end that edit: the
  // row is clicked once more at most.
  const POINT value{kGridNameWidth + 40, (row + 1) * kGridRowHeight + kGridRowHeight / 2};
  constexpr DWORD kOpenMs = 3000;
  RealClick(grid, value);
  bool shown = WaitFor(opened, kOpenMs);
  if (!shown) {
    RealClick(grid, value);
    shown = WaitFor(opened, kWindowMs);
  }
  Check(shown, "the row's edit opens with its Edit button beside it");
  Repaint(kwe);
  return GrabCanvas(button);
}

// 9c. A property row's Edit button shows the grid's pixels of the row it
// stands on. Opened on "Fill Color" (whose text runs under the button)
// and then on "Dash" (whose short "0" does not), it looks as it does
// when "Dash" is the first row it stands on (its pixels dropped with a
// change of the system colours while it is hidden).
int RowButtonsFollow(Editor& kwe, const WString& program, const WString& file) {
  HWND grid = RedPathLayerWithKeyboard(kwe, program, file);
  if (!grid) return 1;
  const int fillColor = 14, dash = 6;
  EditButtonOnRow(kwe, grid, fillColor);
  const CanvasPixels moved = EditButtonOnRow(kwe, grid, dash);
  HWND button = ::GetDlgItem(grid, kGridEditButton);
  RealKey(VK_ESCAPE);
  Check(WaitFor([&] { return !::IsWindowVisible(button); }, kWindowMs),
        "Escape ends the row's edit and hides its buttons");
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(button, WM_SYSCOLORCHANGE, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  const CanvasPixels first = EditButtonOnRow(kwe, grid, dash);
  Check(moved.width > 0 && DarkPixels(moved) == DarkPixels(first),
        "the Edit button moved to \"Dash\" shows that row, not \"Fill Color\"'s text");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 10. A band selects a text and the blue path: "General" shows "Mixed" for
// their fill colours, and "Position X(points)" moves both by the same
// amount (their bounds' left edge, the path's at 300, goes to 350).
int PropertiesMixed(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  Drag(g.canvas, g.ToClient(290, 340), g.ToClient(420, 490), 2);  // a rubber band
  HWND grid = nullptr;
  Check(WaitFor([&] { return (grid = VisibleGrid(kwe)) != nullptr; }, kWindowMs),
        "a property layer shows");
  if (!grid) return 1;
  const int positionX = 0, fillColor = 6, selected = 9, rotate = 2;
  const WString fill = RowText(grid, fillColor);
  std::printf("  Fill Color reads \"%s\"\n", Narrow(fill).c_str());
  Check(fill == u"Mixed", "\"General\" shows Mixed for the two fill colours");
  ClickRow(grid, selected);  // read-only: no editor opens
  EnterRow(grid, positionX, "350", rotate);
  Repaint(kwe);
  SaveScreen(file + u".general.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The find bar's next and previous buttons.
constexpr int kFindNext = 5251;
constexpr int kFindPrevious = 5252;
constexpr UINT kPageDelete = 5027;

// The screen's pixels in a client rectangle of the canvas, row by row.
std::vector<COLORREF> Capture(HWND canvas, RECT area) {
  POINT origin{0, 0};
  ::ClientToScreen(canvas, &origin);
  HDC screen = ::GetDC(nullptr);
  std::vector<COLORREF> pixels;
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x)
      pixels.push_back(::GetPixel(screen, origin.x + x, origin.y + y) & 0xFFFFFF);
  }
  ::ReleaseDC(nullptr, screen);
  return pixels;
}

// Pixels that are the bitwise complement of each other in the two captures.
int InvertedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] == (~b[i] & 0xFFFFFF);
  return count;
}

// Answers the message boxes the search shows with OK until the condition
// holds; the texts of the boxes are collected in order.
bool AnswerUntil(Editor& kwe, std::vector<WString>* texts, const std::function<bool()>& done) {
  HWND last = nullptr;
  return WaitFor(
      [&] {
        HWND box = kwe.AnyDialog();
        if (box && box != last) {
          last = box;
          texts->push_back(DialogTexts(box));
          PressButton(box, IDOK);
        }
        return !box && done();
      },
      kWindowMs);
}

bool Says(const std::vector<WString>& texts, size_t index, const char* utf8) {
  return index < texts.size() && texts[index].find(Widen(utf8)) != WString::npos;
}

// 10. Search: on page 3 of five, the word is typed into the find bar and
// Enter pressed: the search reaches the end of the document (message),
// wraps and shows page 1 with the pixels of the word's place inverted: a
// click into the page erases the highlight and turns back at least a word's
// block of pixels within the area (points from the top left). Next and
// previous find the only match again after the same message; a text found
// nowhere says so.
int Find(Editor& kwe, const WString& program, const WString& file, const WString& word, double left,
         double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND pages = FindDescendant(kwe.MainWindow(), kPageList);
  HWND box = FindDescendant(kwe.MainWindow(), kFindBox);
  if (!Check(g.canvas && pages && box, "the canvas, the page box and the search box are there"))
    return 1;
  Check(::IsWindowVisible(box) != 0, "the find bar shows its search box");
  HWND dialog = ::GetParent(box);
  Check(!::IsWindowEnabled(::GetDlgItem(dialog, kFindNext)),
        "next is disabled while the box is empty");
  ChooseEntry(pages, 2);
  Check(WaitFor([&] { return ControlText(pages) == u"3 of 5"; }, kWindowMs), "page 3 is shown");
  const POINT a = g.ToClient(left, top), b = g.ToClient(right, bottom);
  const RECT area{a.x, a.y, b.x, b.y};
  RunCommand(kwe, kFindCommand);  // sent: done before the text is set
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(word)), SMTO_NORMAL,
                        kWindowMs, &result);
  Check(WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kFindNext)) != 0; }, kWindowMs),
        "typing enables next");
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  std::vector<WString> texts;
  Check(AnswerUntil(kwe, &texts, [&] { return ControlText(pages) == u"1 of 5"; }),
        "Enter shows page 1");
  Check(texts.size() == 1 && Says(texts, 0, "הגיע לסוף המסמך"),
        "the end of the document was reported once on the way");
  Repaint(kwe);
  const std::vector<COLORREF> found = Capture(g.canvas, area);
  SaveScreen(file + u".found.bmp");  // for a person to look at
  for (int button : {kFindNext, kFindPrevious}) {
    texts.clear();
    PressButton(dialog, button);
    // The only match again, after going round the document.
    bool again = AnswerUntil(kwe, &texts, [&] {
      Repaint(kwe);
      return !texts.empty() && Capture(g.canvas, area) == found;
    });
    Check(again && Says(texts, 0, "הגיע לסוף המסמך"),
          button == kFindNext ? "next wraps round to the same match"
                              : "previous wraps round to the same match");
  }
  // A click into the page erases the highlight: the word's block turns back.
  Click(g.canvas, g.ToClient(300, 600));
  int inverted = 0;
  const int wordPixels = 100;  // well below the 7.5 x 13.5 points of the word
  bool erased = RepaintUntil(kwe, [&] {
    inverted = InvertedPixels(found, Capture(g.canvas, area));
    return inverted >= wordPixels;
  });
  if (!Check(erased, "the match was highlighted by inversion, and a click erases it"))
    std::printf("  %d pixels turned back\n", inverted);
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"nowhere"), SMTO_NORMAL,
                        kWindowMs, &result);
  texts.clear();
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  Check(AnswerUntil(kwe, &texts, [&] { return texts.size() >= 2; }),
        "a text found nowhere is answered by messages");
  Check(Says(texts, 0, "הגיע לסוף המסמך") && Says(texts, 1, "לא נמצאו התאמות"),
        "the search reached the end, then found no match");
  Check(ControlText(pages) == u"1 of 5", "the page stays as it was");
  // The match found again, then its page deleted: the page that takes its
  // place shows no highlight of it, so a click there turns nothing back.
  ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(word)), SMTO_NORMAL,
                        kWindowMs, &result);
  texts.clear();
  ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  AnswerUntil(kwe, &texts, [&] {
    Repaint(kwe);
    return Capture(g.canvas, area) == found;
  });
  ::PostMessageW(kwe.MainWindow(), WM_COMMAND, kPageDelete, 0);
  Check(AnswerUntil(kwe, &texts, [&] { return ControlText(pages) == u"1 of 4"; }),
        "the page with the match is deleted");
  Repaint(kwe);
  const std::vector<COLORREF> replaced = Capture(g.canvas, area);
  Click(g.canvas, g.ToClient(300, 600));
  Repaint(kwe);
  inverted = InvertedPixels(replaced, Capture(g.canvas, area));
  if (!Check(inverted < wordPixels, "the next page shows no highlight of the deleted page's match"))
    std::printf("  %d pixels turned back\n", inverted);
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Pixels of the two grabs that are the bitwise complement of each other.
int InvertedPixels(const CanvasPixels& a, const CanvasPixels& b) {
  int count = 0;
  for (LONG y = 0; y < a.height && y < b.height; ++y) {
    for (LONG x = 0; x < a.width && x < b.width; ++x)
      count += (a.At(x, y) & 0xFFFFFF) == (~b.At(x, y) & 0xFFFFFF);
  }
  return count;
}

// 10b. Search in other scripts: a Hebrew phrase typed in its reading order
// is found on a page that draws it left to right, Russian capitals find the
// small letters of a word at the page's foot, and that match, out of view
// at first, is scrolled into it: each time a click into the page turns back
// at least a word's block of the canvas's pixels.
int FindScripts(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  HWND box = FindDescendant(kwe.MainWindow(), kFindBox);
  if (!Check(g.canvas && box, "the canvas and the search box are there")) return 1;
  HWND dialog = ::GetParent(box);
  const struct {
    const char16_t* text;
    const char* what;
  } searches[] = {
      {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD",
       "the Hebrew phrase in reading order is found and highlighted"},
      {u"\u041F\u0420\u041E\u0426\u0415\u0421\u0421",
       "Russian capitals find the small letters, scrolled into view"},
  };
  for (const auto& search : searches) {
    Repaint(kwe);
    const CanvasPixels before = GrabCanvas(g.canvas);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(search.text), SMTO_NORMAL,
                          kWindowMs, &result);
    WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, kFindNext)) != 0; }, kWindowMs);
    ::PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    // Done when the canvas shows the match, or a message says there is none.
    std::vector<WString> texts;
    AnswerUntil(kwe, &texts, [&] {
      return !texts.empty() || (::IsWindowVisible(box) && GrabCanvas(g.canvas).bgra != before.bgra);
    });
    Check(texts.empty(), "the search shows no message");
    Repaint(kwe);
    const CanvasPixels found = GrabCanvas(g.canvas);
    SaveScreen(file + u".scripts.bmp");  // for a person to look at
    Click(g.canvas, g.ToClient(450, 400));
    int inverted = 0;
    const bool shown = RepaintUntil(kwe, [&] {
      inverted = InvertedPixels(found, GrabCanvas(g.canvas));
      return inverted >= 100;  // well below the 24-point word's block
    });
    if (!Check(shown, search.what)) std::printf("  %d pixels turned back\n", inverted);
  }
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Page layout commands.
constexpr UINT kPageLayout = 8130;
constexpr UINT kLayoutClipContent = 8102;
constexpr UINT kLayoutRotate90 = 8106;
constexpr UINT kLayoutSaveExit = 8109;
// The main frame's status bar.
constexpr int kStatusBar = 59393;
constexpr UINT kZoomIn = 5044;

HWND FindVisibleTitled(HWND parent, const WString& title) {
  for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    if (::IsWindowVisible(w) && WindowText(w) == title) return w;
    if (HWND found = FindVisibleTitled(w, title)) return found;
  }
  return nullptr;
}

// While the layout tool is active the Zoom bar stands in the Layout bar's
// row, right after it. The frame lays its bars out after the tool shows
// them, so the places are read until they settle.
void CheckZoomBarBesideLayoutBar(Editor& kwe) {
  RECT l{}, z{};
  auto beside = [&] {
    HWND layout = FindVisibleTitled(kwe.MainWindow(), u"Layout");
    HWND zoom = FindVisibleTitled(kwe.MainWindow(), u"Zoom");
    if (!layout || !zoom) return false;
    ::GetWindowRect(layout, &l);
    ::GetWindowRect(zoom, &z);
    return z.top == l.top && z.left >= l.right && z.left - l.right < 8;
  };
  if (!Check(WaitFor(beside, kWindowMs), "the Zoom bar stands beside the Layout bar"))
    std::printf("  Layout bar %ld %ld %ld %ld, Zoom bar %ld %ld %ld %ld\n", long(l.left),
                long(l.top), long(l.right), long(l.bottom), long(z.left), long(z.top),
                long(z.right), long(z.bottom));
}

// The image (its box from the page's left and top, in points) selected
// and its bottom-right handle, 6 pixels out of the frame's corner, dragged
// 40 pixels right and 30 down; Save. The native check finds its top-left
// corner where it was.
int ScaleImageByCorner(Editor& kwe, const WString& program, const WString& file, double left,
                       double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT middle = g.ToClient((left + right) / 2, (top + bottom) / 2);
  if (!Check(ClickUntilSelected(g.canvas, middle, LONG((right - left) * g.dpi / 72)),
             "a click selects the image"))
    return 1;
  const POINT corner = g.ToClient(right, bottom);
  const POINT handle{corner.x + 6, corner.y + 6};
  Drag(g.canvas, handle, POINT{handle.x + 40, handle.y + 30}, 4);
  Repaint(kwe);
  SaveScreen(file + u".scaled.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A page turned by a negative Rotate: its square (its middle at (x, y)
// points from the top of the page as shown) nudged ten times to the right
// moves to the right as shown; the layout tool then turns the page a
// quarter clockwise from where it stands; Save. The driver prints how far
// the nudges went in points.
int TurnedPage(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 792, 612);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  if (!Check(ClickUntilSelected(g.canvas, g.ToClient(x, y), LONG(40 * g.dpi / 72)),
             "a click selects the square"))
    return 1;
  const double zoom = ShownZoom(kwe);
  if (!Check(zoom > 0, "the status bar shows the zoom")) return 1;
  for (int i = 0; i < 10; ++i) Key(g.canvas, VK_RIGHT);
  std::printf("nudged: %.3f\n", 10 * 100 / zoom);
  std::fflush(stdout);
  Repaint(kwe);
  SaveScreen(file + u".nudged.bmp");  // for a person to look at
  kwe.Command(kPageLayout);
  auto layoutShown = [&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") != nullptr; };
  if (!Check(WaitFor(layoutShown, kWindowMs), "the Layout bar shows")) return 1;
  CheckZoomBarBesideLayoutBar(kwe);
  kwe.Command(kLayoutRotate90);
  kwe.Command(kLayoutSaveExit);
  Check(WaitFor([&] { return !layoutShown(); }, kWindowMs), "save and exit leaves the tool");
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 11. Page layout: the word (points from the top left) is moved 9 points
// right with the arrow keys; the layout tool starts, the content box's
// bottom-right handle is dragged 100 pixels up and left, the page turned a
// quarter, the preview zoomed in and scrolled to its top, and the layout
// saved on leaving; Undo then has nothing to undo (the layout reloaded the
// page) and Save writes the file. The CropBox the drag makes is printed for
// the native check.
int Layout(Editor& kwe, const WString& program, const WString& file, double left, double top,
           double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  // Entered and left at once, the tool gives the page's zoom box back.
  HWND statusZoom = ::GetDlgItem(FindDescendant(kwe.MainWindow(), kStatusBar), kZoomList);
  auto layoutShown = [&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") != nullptr; };
  kwe.Command(kPageLayout);
  Check(WaitFor(layoutShown, kWindowMs), "the Layout bar shows");
  kwe.Command(kLayoutSaveExit);
  Check(WaitFor([&] { return !layoutShown(); }, kWindowMs), "save and exit leaves the tool");
  // The status bar is given back with the tool's last step, after its bar hides.
  auto zoomEnabled = [&] { return statusZoom && ::IsWindowEnabled(statusZoom); };
  Check(WaitFor(zoomEnabled, kWindowMs), "the status bar's zoom box is enabled again");
  const POINT word = g.ToClient((left + right) / 2, (top + bottom) / 2);
  Click(g.canvas, word);
  for (int i = 0; i < 9; ++i) Key(g.canvas, VK_RIGHT);
  kwe.Command(kPageLayout);
  if (!Check(WaitFor([&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") != nullptr; },
                     kWindowMs),
             "the Layout bar shows")) {
    ReportDialog(kwe);
    return 1;
  }
  RunCommand(kwe, kLayoutClipContent);  // sent: in force before the sent drag
  Repaint(kwe);
  // The fitted preview: 25 pixels free round the page, centred.
  RECT client{};
  ::GetClientRect(g.canvas, &client);
  const double wp = 612 * g.dpi / 72, hp = 792 * g.dpi / 72;
  const double sx = (client.right - 50) / wp, sy = (client.bottom - 50) / hp;
  const double scale = sx < sy ? sx : sy;
  const int w = int(wp * scale), h = int(hp * scale);
  const int previewLeft = client.right / 2 - w / 2, previewTop = client.bottom / 2 - h / 2;
  const POINT corner{LONG(previewLeft + w), LONG(previewTop + h)};
  const POINT to{corner.x - 100, corner.y - 100};
  Drag(g.canvas, corner, to, 2);
  const int units = int(std::trunc(std::trunc(100 * 72 / g.dpi) / scale));
  std::printf("crop: 0 %d %d 792\n", units, 612 - units);
  std::fflush(stdout);
  kwe.Command(kLayoutRotate90);
  Repaint(kwe);
  SaveScreen(file + u".layout.bmp");  // for a person to look at
  // Zoomed in, the preview outgrows the window: the vertical bar gets its
  // height as range, the zoom box shows a step of its list, and the thumb
  // dragged to the top brings the preview's top into view.
  for (int i = 0; i < 3; ++i) RunCommand(kwe, kZoomIn);
  Repaint(kwe);
  // A scroll range shows the bar (its state is the program's, unreadable
  // from here).
  Check((::GetWindowLongW(g.canvas, GWL_STYLE) & WS_VSCROLL) != 0,
        "the zoomed preview has a vertical scroll bar");
  HWND zoomBox = FindDescendant(kwe.MainWindow(), kZoomList);
  Check(zoomBox && ::SendMessageW(zoomBox, CB_GETCURSEL, 0, 0) >= 0,
        "the zoom box shows the preview's zoom step");
  const CanvasPixels centred = GrabCanvas(g.canvas);
  ::SendMessageW(g.canvas, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  Check(RepaintUntil(kwe, [&] { return GrabCanvas(g.canvas).bgra != centred.bgra; }),
        "the thumb drag scrolls the preview");
  kwe.Command(kLayoutSaveExit);
  Check(
      WaitFor([&] { return FindVisibleTitled(kwe.MainWindow(), u"Layout") == nullptr; }, kWindowMs),
      "save and exit leaves the layout tool without a question");
  Check(kwe.AnyDialog() == nullptr, "no question was asked");
  Check(WaitFor(zoomEnabled, kWindowMs), "and again after the edited layout");
  kwe.Command(kEditUndo);  // nothing to undo: the move went with the reload
  Check(SaveAndWait(kwe, file), "Save writes the file");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A double click on the form object at the client point; true when the
// form's window comes.
bool OpenFormWindow(Editor& kwe, HWND canvas, POINT at) {
  Click(canvas, at);
  Mouse(canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(canvas, WM_LBUTTONUP, 0, at);
  return WaitForChildren(kwe, 2, kWindowMs);
}

// A click on the page beside the form object (its box 300 x 500 points at
// 72, 200): true when the ants around the form go.
bool DeselectBesideForm(Editor& kwe, const PageGeometry& g) {
  const POINT topLeft = g.ToClient(72 - 4, 92 - 4), bottomRight = g.ToClient(372 + 4, 592 + 4);
  const RECT box{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  Click(g.canvas, g.ToClient(500, 700));
  return RepaintUntil(kwe, [&] { return !AnyPixelOf(g.canvas, kAntsColour, box); });
}

void ActivateFrame(Editor& kwe, HWND frame) {
  ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
  Repaint(kwe);
}

// A click and a double click on a word at the client point edit it in
// place: true when the property window goes, as the text tool hides it.
bool EditInPlace(Editor& kwe, HWND canvas, POINT at) {
  TakeSystemMouseMove(kwe);
  Click(canvas, at);
  Mouse(canvas, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  Mouse(canvas, WM_LBUTTONUP, 0, at);
  return WaitFor([&] { return FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") == nullptr; },
                 kWindowMs);
}

// The document opened and the form at the point (points from the top left
// of the page) opened by a double click in its window beside the page's;
// false when either does not come.
bool OpenFormBesidePage(Editor& kwe, const WString& program, const WString& file, double x,
                        double y, HWND* pageFrame, HWND* formFrame) {
  if (!OpenForEditing(kwe, program, file)) return false;
  *pageFrame = kwe.ChildFrames().front();
  const PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(OpenFormWindow(kwe, g.canvas, g.ToClient(x, y)), "the form opens in its window")) {
    ReportDialog(kwe);
    return false;
  }
  const std::vector<HWND> frames = kwe.ChildFrames();
  *formFrame = frames[0] == *pageFrame ? frames[1] : frames[0];
  return true;
}

// The page's window closed (its frame sent WM_CLOSE) while the form, no
// longer selected on the page, is open in its window with a word typed in
// place there: the form window asks about its text first; Cancel keeps
// both windows, Yes closes both.
int FormClose(Editor& kwe, const WString& program, const WString& file, double x, double y,
              double left, double top, double right, double bottom) {
  HWND pageFrame = nullptr, formFrame = nullptr;
  if (!OpenFormBesidePage(kwe, program, file, x, y, &pageFrame, &formFrame)) return 1;
  ActivateFrame(kwe, pageFrame);
  Check(DeselectBesideForm(kwe, Geometry(kwe, 612, 792)), "a click beside the form deselects it");
  ActivateFrame(kwe, formFrame);
  const PageGeometry f = Geometry(kwe, 612, 792);
  Check(EditInPlace(kwe, f.canvas, f.ToClient((left + right) / 2, (top + bottom) / 2)),
        "a double click on the form's word edits it in place");
  Key(f.canvas, VK_END);
  Char(f.canvas, L'Z');
  // Nothing else moves in the form's window while the word is edited: over
  // three seconds the canvas changes look again and again as the caret
  // blinks (twice a second), not once as the typed letter is painted.
  int changes = 0;
  std::vector<unsigned char> last = GrabCanvas(f.canvas).bgra;
  for (int tick = 0; tick < 30; ++tick) {
    ::Sleep(100);
    std::vector<unsigned char> now = GrabCanvas(f.canvas).bgra;
    if (now != last) ++changes;
    last = std::move(now);
  }
  std::printf("  the form's canvas changed %d times in 3 s\n", changes);
  Check(changes >= 4, "the caret blinks in the form's window");
  // The question's texts; empty when none came.
  auto closePageAndAnswer = [&](int answer) {
    ::PostMessageW(pageFrame, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    if (!WaitFor([&] { return (question = kwe.AnyDialog()) != nullptr; }, kWindowMs))
      return std::string();
    const std::string texts = Narrow(DialogTexts(question));
    PressButton(question, answer);
    WaitFor([&] { return kwe.FindDialog(u"") != question; }, kWindowMs);
    return texts;
  };
  const std::string asked = closePageAndAnswer(IDCANCEL);
  Check(asked.find("text have been changed") != std::string::npos,
        "closing the page's window asks the form's window about its text first");
  Check(kwe.ChildFrames().size() == 2, "Cancel keeps both windows");
  Check(!closePageAndAnswer(IDYES).empty(), "closing it again asks again");
  // The document's own save question, if it comes, is answered No.
  Check(NoUntilAllClosed(kwe), "Yes closes the page's window and the form's");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The word "FX1" of a form edited in place in the form's window, where a
// blue square of the form lies over its "1" (the square's part over the
// "1", points from the top left of the form's space). While edited the
// word is drawn above the square; Escape keeps the typed "Z", returns the
// word beneath the square and the window to the form tool (not the page's
// object tool, whose find bar would show), in which a click selects the
// square; Save.
int FormText(Editor& kwe, const WString& program, const WString& file, double x, double y,
             bool discard) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(OpenFormWindow(kwe, g.canvas, g.ToClient(x, y)), "the form opens in its window")) {
    ReportDialog(kwe);
    return 1;
  }
  PageGeometry f = Geometry(kwe, 612, 792);
  Check(EditInPlace(kwe, f.canvas, f.ToClient(17, 334)),
        "a double click on the form's \"F\" edits the word in place");
  // The side panels went: the form's space moved in the window.
  Repaint(kwe);
  f = Geometry(kwe, 612, 792);
  const POINT a = f.ToClient(43, 327), b = f.ToClient(53, 340);
  RECT covered{a.x, a.y, b.x, b.y};
  // In the tinted box the square is (86, 127, 254), the "1" over it (86,
  // 127, 127): darker than 400 in sum only where the word is on top.
  Check(RepaintUntil(kwe, [&] { return AnyDarkPixel(f.canvas, covered, 400); }),
        "the edited word is drawn above the form's square");
  SaveScreen(file + u".editing.bmp");  // for a person to look at
  Key(f.canvas, VK_END);
  Char(f.canvas, L'Z');
  if (discard) {
    kwe.Command(kTextEditDiscard);
  } else {
    Key(f.canvas, VK_ESCAPE);
  }
  Check(WaitFor([&] { return FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") != nullptr; },
                kWindowMs),
        "the edit ends: the property window shows again");
  // The page's tool would bring its find bar; the form tool has none.
  HWND findNext = FindDescendant(kwe.MainWindow(), kFindNext);
  Check(!findNext || !::IsWindowVisible(findNext), "the form window is back in the form tool");
  Repaint(kwe);
  f = Geometry(kwe, 612, 792);
  const POINT c = f.ToClient(43, 327), d = f.ToClient(53, 340);
  covered = RECT{c.x, c.y, d.x, d.y};
  // Untinted, the square's blue shows pure, and no black of the "1".
  Check(RepaintUntil(kwe,
                     [&] {
                       return AnyPixelOf(f.canvas, RGB(0, 0, 255), covered) &&
                              !AnyDarkPixel(f.canvas, covered, 100);
                     }),
        "the word is back beneath the square");
  SaveScreen(file + u".escaped.bmp");  // for a person to look at
  Check(ClickUntilSelected(f.canvas, f.ToClient(58, 325), LONG(30 * f.dpi / 72)),
        "back in the form tool a click selects the square");
  Check(SaveAndWait(kwe, file), "Save writes the file while the form window is open");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// The window of the square's form, whose "Path" layer shows the square's
// "Fill Color" (row 14) with its colour pane open, is the last to close: it
// goes with the page's window closed behind it. Leaving the form tool then
// hides the property window with the pane, still bound to the closed form's
// selection, and the bookmark panel, and clears the status bar's page
// controls.
int FormLeave(Editor& kwe, const WString& program, const WString& file, double x, double y) {
  HWND pageFrame = nullptr, formFrame = nullptr;
  if (!OpenFormBesidePage(kwe, program, file, x, y, &pageFrame, &formFrame)) return 1;
  // The form's objects are restyled in the property window: the form tool
  // shows the side panels as soon as its window opens, and again when the
  // window comes back from the page's.
  const auto sidePanelsShow = [&] {
    return FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") != nullptr &&
           FindVisibleChild(kwe.MainWindow(), u"SysTreeView32") != nullptr;
  };
  Repaint(kwe);
  Check(WaitFor(sidePanelsShow, kWindowMs),
        "the property window and the bookmark panel show in the form's new window");
  HWND bar = FindDescendant(kwe.MainWindow(), kStatusBar);
  Check(::IsWindowEnabled(::GetDlgItem(bar, kZoomList)), "and the status bar's zoom box is enabled");
  SaveScreen(file + u".opened.bmp");  // for a person to look at
  ActivateFrame(kwe, pageFrame);
  ActivateFrame(kwe, formFrame);
  Check(WaitFor(sidePanelsShow, kWindowMs), "and after the window is made active again");
  const PageGeometry f = Geometry(kwe, 612, 792);
  TakeSystemMouseMove(kwe);
  HWND grid = ClickUntilLayerShows(kwe, f.canvas, f.ToClient(58, 348));
  if (!Check(grid != nullptr, "a click on the form's square shows its layer")) return 1;
  const int fillColor = 14;
  const WString blue = RowText(grid, fillColor);
  std::printf("  Fill Color reads \"%s\"\n", Narrow(blue).c_str());
  Check(blue == u"R :0%, G :0%, B :100%, a:100%", "\"Fill Color\" shows the square's blue");
  ClickRow(grid, fillColor);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(::GetDlgItem(grid, kGridEditButton), BM_CLICK, 0, 0, SMTO_NORMAL, kWindowMs,
                        &result);
  Check(WaitFor([&] { return FindVisibleParentOf(kwe, kPaneRedEdit) != nullptr; }, kWindowMs),
        "the row's Edit button shows the RGB pane");
  ::PostMessageW(pageFrame, WM_CLOSE, 0, 0);
  Check(NoUntilAllClosed(kwe), "closing the page's window closes the form's too");
  Repaint(kwe);
  SaveScreen(file + u".closed.bmp");  // for a person to look at
  Check(FindVisibleParentOf(kwe, kPaneRedEdit) == nullptr, "the colour pane went with the form");
  Check(FindVisibleChild(kwe.MainWindow(), u"SysTabControl32") == nullptr,
        "the property window is hidden");
  Check(FindVisibleChild(kwe.MainWindow(), u"SysTreeView32") == nullptr,
        "the bookmark panel is hidden");
  HWND pages = ::GetDlgItem(bar, kPageList);
  ::SendMessageTimeoutW(pages, CB_GETCOUNT, 0, 0, SMTO_NORMAL, kWindowMs, &result);
  Check(result == 0 && !::IsWindowEnabled(::GetDlgItem(bar, kZoomList)),
        "the status bar's page list is empty and its zoom box disabled");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12a. The form open in its window with a word of it moved there, then
// the form object moved on the page (the arrow key) and that move undone
// on the page: the undo gives the form object a copy of its form, so the
// form window, whose objects were the old form's, closes; the program
// runs on and the form opens again from the page.
int FormPageUndo(Editor& kwe, const WString& program, const WString& file, double x, double y,
                 double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  const HWND pageFrame = kwe.ChildFrames().front();
  PageGeometry g = Geometry(kwe, 612, 792);
  const POINT at = g.ToClient(x, y);
  if (!Check(OpenFormWindow(kwe, g.canvas, at), "the form opens in its window")) {
    ReportDialog(kwe);
    return 1;
  }
  const std::vector<HWND> frames = kwe.ChildFrames();
  const HWND formFrame = frames[0] == pageFrame ? frames[1] : frames[0];
  const PageGeometry f = Geometry(kwe, 612, 792);
  const POINT word = f.ToClient((left + right) / 2, (top + bottom) / 2);
  TakeSystemMouseMove(kwe);
  Check(ClickUntilSelected(f.canvas, word, LONG(40 * f.dpi / 72)),
        "a click selects the form's word in its window");
  Key(f.canvas, VK_DOWN);
  ActivateFrame(kwe, pageFrame);
  Check(WaitFor([&] { return kwe.ChildFrames().front() == pageFrame; }, kWindowMs),
        "the page's window is the active one");
  g = Geometry(kwe, 612, 792);
  Check(ClickUntilSelected(g.canvas, at, 400), "a click selects the form object on the page");
  Key(g.canvas, VK_RIGHT);
  RunCommand(kwe, kEditUndo);
  Check(WaitFor([&] { return !::IsWindow(formFrame); }, kWindowMs),
        "the page's Undo closes the form window");
  if (::IsWindow(formFrame)) {
    // The window is used as it stands: a repaint, a click and its Undo.
    ActivateFrame(kwe, formFrame);
    Click(f.canvas, word);
    RunCommand(kwe, kEditUndo);
    Repaint(kwe);
  }
  Check(kwe.IsRunning(), "the program runs on");
  Repaint(kwe);
  if (!Check(OpenFormWindow(kwe, g.canvas, at), "the form opens again from the page")) {
    ReportDialog(kwe);
    SaveScreen(file + u".failed.bmp");
  }
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 12. Form XObject: a double click on the form object of the page (at the
// point, points from the top left) opens the form in a window of its own;
// there the word (its box in the form's own space, points from the top
// left) is dragged 72 points right and the file saved while the form window
// is still open.
int FormEdit(Editor& kwe, const WString& program, const WString& file, double x, double y,
             double left, double top, double right, double bottom) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT at = g.ToClient(x, y);
  if (!Check(OpenFormWindow(kwe, g.canvas, at), "the form opens in a second window")) {
    ReportDialog(kwe);
    return 1;
  }
  PageGeometry f = Geometry(kwe, 612, 792);
  Check(f.canvas != g.canvas, "the form window has a canvas of its own");
  Repaint(kwe);
  const POINT a = f.ToClient(left, top), b = f.ToClient(right, bottom);
  Check(AnyDarkPixel(f.canvas, RECT{a.x, a.y, b.x, b.y}), "the form's word shows in form space");
  const POINT centre = f.ToClient((left + right) / 2, (top + bottom) / 2);
  TakeSystemMouseMove(kwe);  // the side panels came and went with the window
  Click(f.canvas, centre);
  const LONG distance = LONG(72 * f.dpi / 72 + 0.5);
  // 8 pixels a step, posted: the window's repaints come between the steps.
  PostedDrag(f.canvas, centre, POINT{centre.x + distance, centre.y}, distance / 8);
  const RECT oldPlace{a.x, a.y, b.x, b.y};
  auto wordAtOldPlace = [&] {
    Repaint(kwe);
    return AnyDarkPixel(f.canvas, oldPlace);
  };
  Check(WaitFor([&] { return !wordAtOldPlace(); }, kWindowMs), "the word leaves its place");
  // The form's own undo list takes the move back and forth.
  kwe.Command(kEditUndo);
  Check(WaitFor(wordAtOldPlace, kWindowMs), "Undo in the form window puts the word back");
  kwe.Command(kEditRedo);
  Check(WaitFor([&] { return !wordAtOldPlace(); }, kWindowMs), "Redo moves it again");
  SaveScreen(file + u".form.bmp");  // for a person to look at
  Check(SaveAndWait(kwe, file), "Save writes the file while the form window is open");
  // Closing the form window leaves the page's; the form opens again.
  kwe.Command(kFileClose);
  bool closed =
      WaitFor([&] { return kwe.ChildFrames().size() == 1 && !kwe.AnyDialog(); }, kWindowMs);
  if (!Check(closed, "File > Close closes the form window without a question")) ReportDialog(kwe);
  Repaint(kwe);
  Check(OpenFormWindow(kwe, g.canvas, at), "the form opens again");
  // The form object cannot be deleted from the page while its window is
  // open: a message says so and both windows stay.
  Click(g.canvas, at);
  // Posted: the refusal's message box holds the key's handler.
  ::PostMessageW(g.canvas, WM_KEYDOWN, VK_DELETE, 1);
  HWND refusal = nullptr;
  if (Check(WaitFor([&] { return (refusal = kwe.AnyDialog()) != nullptr; }, kWindowMs),
            "deleting the form while its window is open is refused with a message"))
    PressButton(refusal, IDOK);
  Check(WaitForChildren(kwe, 2, kWindowMs), "the form window stays open");
  // In the page's window the form is deselected and selected again: it is
  // still the one in its window, and the delete is refused again.
  WaitFor([&] { return kwe.AnyDialog() == nullptr; }, kWindowMs);
  ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(kwe.ChildFrames()[1]),
                 0);
  Repaint(kwe);
  g = Geometry(kwe, 612, 792);
  Check(DeselectBesideForm(kwe, g), "a click beside the form deselects it");
  Check(ClickUntilSelected(g.canvas, g.ToClient(x, y), 400), "a click selects the form again");
  ::PostMessageW(g.canvas, WM_KEYDOWN, VK_DELETE, 1);
  refusal = nullptr;
  if (Check(WaitFor([&] { return (refusal = kwe.AnyDialog()) != nullptr; }, kWindowMs),
            "deleting the form selected again is refused with a message"))
    PressButton(refusal, IDOK);
  Check(kwe.ChildFrames().size() == 2, "the form window is still open");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}
// Two pages a library embedded side by side as forms at half size, each
// with a background far beyond its BBox and a square at (100, 92) to
// (300, 292) of its own space, points from the top: red on the left page,
// blue on the right. A click on the red square takes the left form, whose
// ants run along its BBox (18 to 288 points across); a double click opens
// it, and its window shows the red square where the form has it.
int FormEmbeddedPages(Editor& kwe, const WString& program, const WString& file) {
  if (!OpenForEditing(kwe, program, file)) return 1;
  const PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT redSquare = g.ToClient(100, 292);
  Click(g.canvas, redSquare);
  const POINT edgeTop = g.ToClient(288 - 4, 300), edgeBottom = g.ToClient(288 + 4, 500);
  const RECT rightEdge{edgeTop.x, edgeTop.y, edgeBottom.x, edgeBottom.y};
  Check(RepaintUntil(kwe, [&] { return AnyPixelOf(g.canvas, kAntsColour, rightEdge); }),
        "the ants of the clicked form run along its BBox's right edge");
  if (!Check(OpenFormWindow(kwe, g.canvas, redSquare), "the form opens in a second window")) {
    ReportDialog(kwe);
    return 1;
  }
  const PageGeometry f = Geometry(kwe, 612, 792);
  Check(f.canvas != g.canvas, "the form window has a canvas of its own");
  const POINT middle = f.ToClient(200, 192);
  Check(RepaintUntil(kwe, [&] { return IsRed(f.canvas, middle); }),
        "the form window shows the left page's red square");
  SaveScreen(file + u".form.bmp");  // for a person to look at
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// A rubber band from (104, 258) to (144, 298), points from the top, round
// a 20-point square at (102, 272): as drawn it misses the square's left
// edge and selects nothing; with the grid (every 10 points) and its snap
// on it moves 4 points left onto the grid and selects the square, whose
// frame shows.
int RubberBandSnap(Editor& kwe, const WString& program, const WString& file) {
  constexpr UINT kGridLines = 32931, kSnapToGrid = 32932;  // View > Grid, View > Snap
  if (!OpenForEditing(kwe, program, file)) return 1;
  const PageGeometry g = Geometry(kwe, 612, 792);
  if (!Check(g.canvas != nullptr, "the document window has a canvas")) return 1;
  const POINT topLeft = g.ToClient(102 - 4, 272 - 4), bottomRight = g.ToClient(122 + 4, 292 + 4);
  const RECT around{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  auto bandSelects = [&] {
    Drag(g.canvas, g.ToClient(104, 258), g.ToClient(144, 298), 8);
    Repaint(kwe);
    return AnyDarkPixel(g.canvas, around);  // the black handles of the frame
  };
  Check(!bandSelects(), "without the grid the band selects nothing");
  RunCommand(kwe, kGridLines);
  RunCommand(kwe, kSnapToGrid);
  Check(bandSelects(), "with the grid's snap the band moves onto the grid and selects the square");
  SaveScreen(file + u".snap.bmp");  // for a person to look at
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// Two tiled windows of one document: their frames and canvases, the active
// one first, and a client point of the red square (50 to 100 points in from
// the top left), which both windows show, clear of the mark a selected
// object's frame has at its centre.
struct TwoWindows {
  HWND frames[2] = {};
  HWND canvases[2] = {};
  POINT square{};
  LONG reach = 0;  // from the point to just beyond the square's ants
};

// The file and its copy open in two windows, the copy's active.
bool OpenFileAndCopy(Editor& kwe, const WString& program, const WString& file,
                     const WString& copy) {
  if (!OpenForEditing(kwe, program, file)) return false;
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, copy), "the open dialog takes the copy")) return false;
  return Check(WaitForChildren(kwe, 2, kStartMs), "a second window shows the copy");
}

// Save As of the active window's copy onto the file makes both windows show
// the saved document (opening a file shown already only brings its window
// up); then they are tiled.
bool ShowOneDocumentInBoth(Editor& kwe, const WString& file, TwoWindows* views) {
  if (!Check(SaveAsReplacing(kwe, file), "Save As writes the copy over the first file"))
    return false;
  ::SendMessageW(kwe.MdiClient(), WM_MDITILE, MDITILE_VERTICAL, 0);
  Repaint(kwe);
  const std::vector<HWND> frames = kwe.ChildFrames();
  if (!Check(frames.size() == 2, "two windows show the document")) return false;
  for (int i = 0; i < 2; ++i) {
    views->frames[i] = frames[size_t(i)];
    views->canvases[i] = FindCanvas(frames[size_t(i)]);
  }
  // The page is wider than a tiled window: it starts at the canvas's corner.
  const double dpi = Geometry(kwe, 612, 792).dpi;
  views->square = POINT{LONG(62 * dpi / 72), LONG(62 * dpi / 72)};
  views->reach = LONG(45 * dpi / 72);
  const bool shown = RepaintUntil(kwe, [&] {
    return IsRed(views->canvases[0], views->square) && IsRed(views->canvases[1], views->square);
  });
  if (!Check(shown, "both windows show the square")) SaveScreen(file + u".views.bmp");
  return shown;
}

bool OpenTwoWindows(Editor& kwe, const WString& program, const WString& file, const WString& copy,
                    TwoWindows* views) {
  return OpenFileAndCopy(kwe, program, file, copy) && ShowOneDocumentInBoth(kwe, file, views);
}

RECT Around(POINT p, LONG reach) { return RECT{p.x - reach, p.y - reach, p.x + reach, p.y + reach}; }

// 13. Two views of one page: File > Open of a file shown already brings
// its window up; Save As of another file onto it makes both windows show
// the saved document; the square deleted in one goes from the other
// without anything else repainting it.
int TwoViews(Editor& kwe, const WString& program, const WString& file, const WString& copy) {
  if (!OpenFileAndCopy(kwe, program, file, copy)) return 1;
  kwe.Command(kFileOpen);
  if (!Check(AnswerFileDialog(kwe, file), "the open dialog takes the first file again")) return 1;
  const WString name = FileName(file);
  Check(WaitFor(
            [&] {
              const auto frames = kwe.ChildFrames();
              return !frames.empty() && WindowText(frames[0]).find(name) != WString::npos;
            },
            kWindowMs),
        "opening the file again brings its window up");
  Check(!WaitForChildren(kwe, 3, 3000), "and makes no third window within 3 s");
  const std::vector<HWND> opened = kwe.ChildFrames();
  if (opened.size() != 2) return 1;
  ::SendMessageW(kwe.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(opened[1]), 0);
  TwoWindows views;
  if (!ShowOneDocumentInBoth(kwe, file, &views)) return 1;
  const HWND first = views.canvases[0], second = views.canvases[1];
  Check(ClickUntilSelected(first, views.square, views.reach), "a click selects the square");
  Key(first, VK_DELETE);
  Check(WaitFor([&] { return !IsRed(first, views.square); }, kWindowMs),
        "the square goes from the window it was deleted in");
  Check(WaitFor([&] { return !IsRed(second, views.square); }, kWindowMs),
        "and from the other window of the document");
  SaveScreen(file + u".views.bmp");  // for a person to look at
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13a. The square selected in both windows and deleted in one: the other
// window's selection lets go of it, so its ants, drawn on its timer every
// 500 ms, do not come back, and its property layers are filled without it
// when it is activated. Undo there brings the square back in both.
int TwoViewsSelected(Editor& kwe, const WString& program, const WString& file,
                     const WString& copy) {
  TwoWindows views;
  if (!OpenTwoWindows(kwe, program, file, copy, &views)) return 1;
  const HWND active = views.canvases[0], other = views.canvases[1];
  const RECT around = Around(views.square, views.reach);
  ActivateFrame(kwe, views.frames[1]);
  Check(ClickUntilSelected(other, views.square, views.reach), "the square is selected in one window");
  ActivateFrame(kwe, views.frames[0]);
  Check(ClickUntilSelected(active, views.square, views.reach), "and in the other");
  Key(active, VK_DELETE);
  Check(WaitFor([&] { return !IsRed(active, views.square) && !IsRed(other, views.square); },
                kWindowMs),
        "the square goes from both windows");
  // Three ticks of the other window's timer.
  Check(!WaitFor([&] { return AnyPixelOf(other, kAntsColour, around); }, 1500),
        "the other window draws no ants round the deleted square");
  ActivateFrame(kwe, views.frames[1]);
  Check(kwe.IsRunning(), "the other window is activated with the square gone from its selection");
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return IsRed(active, views.square) && IsRed(other, views.square); }),
        "Undo in the other window brings the square back in both");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13b. The square deleted in one window, that window closed, and Undo
// pressed in the other: the page's steps are shared, and the step puts the
// square back selected in the window that undid it.
int TwoViewsUndoAfterClose(Editor& kwe, const WString& program, const WString& file,
                           const WString& copy) {
  TwoWindows views;
  if (!OpenTwoWindows(kwe, program, file, copy, &views)) return 1;
  const HWND kept = views.canvases[1];
  Check(ClickUntilSelected(views.canvases[0], views.square, views.reach),
        "a click selects the square");
  Key(views.canvases[0], VK_DELETE);
  Check(WaitFor([&] { return !IsRed(kept, views.square); }, kWindowMs),
        "the square goes from both windows");
  // The window asks whether to save the changed document: No.
  ::PostMessageW(views.frames[0], WM_CLOSE, 0, 0);
  Check(NoUntilWindowsLeft(kwe, 1), "the window it was deleted in closes");
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return IsRed(kept, views.square); }),
        "Undo in the window left brings the square back");
  Check(WaitFor([&] { return AnyPixelOf(kept, kAntsColour, Around(views.square, views.reach)); },
                kWindowMs),
        "selected there");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

// 13c. The square selected in one window, then opened in the path,
// shading or text editor of the other (the text with a letter typed after
// it), and deleted in the first, which is not activated (activating it
// would end the editor first): the editor lets go of the square unread and
// ends, asking nothing; Undo brings the square back in both windows.
int TwoViewsEditedDeleted(Editor& kwe, const WString& program, const WString& file,
                          const WString& copy, bool text) {
  TwoWindows views;
  if (!OpenTwoWindows(kwe, program, file, copy, &views)) return 1;
  const HWND editing = views.canvases[0], deleting = views.canvases[1];
  ActivateFrame(kwe, views.frames[1]);
  Check(ClickUntilSelected(deleting, views.square, views.reach), "the square is selected in one window");
  ActivateFrame(kwe, views.frames[0]);
  Check(ClickUntilSelected(editing, views.square, views.reach), "and in the other");
  kwe.Command(kEditObject);
  // The bar of the text tool, or of the path, clip and shading editors.
  const auto editorShows = [&] {
    return text ? BarWithCommandShows(kwe, kTextEditDiscard) : EditorBarShows(kwe);
  };
  if (!Check(WaitFor(editorShows, kWindowMs), "Edit Object opens the square in its editor there"))
    return 1;
  if (text) {
    Key(editing, VK_END);
    Char(editing, L'X');
  }
  Repaint(kwe);
  Key(deleting, VK_DELETE);
  Check(RepaintUntil(kwe, [&] { return !IsRed(deleting, views.square); }),
        "the square goes from the window it was deleted in");
  Check(WaitFor([&] { return !editorShows(); }, kWindowMs), "the editor of the other window ends");
  Repaint(kwe);
  Check(kwe.AnyDialog() == nullptr, "and asks nothing");
  SaveScreen(file + u".deleted.bmp");  // for a person to look at
  ActivateFrame(kwe, views.frames[1]);
  RunCommand(kwe, kEditUndo);
  Check(RepaintUntil(kwe, [&] { return IsRed(deleting, views.square); }),
        "Undo brings the square back");
  ActivateFrame(kwe, views.frames[0]);
  Check(RepaintUntil(kwe, [&] { return IsRed(editing, views.square); }),
        "in the window it was edited in too");
  Check(CloseProgram(kwe), "the program ends");
  return 0;
}

}  // namespace

int RunObjEditScenario(Editor& kwe, const WString& scenario, const WString& program,
                       const std::vector<WString>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : WString(); };
  if (scenario == u"paste-small-page") return PasteSmallPage(kwe, program, arg(0), arg(1));
  if (scenario == u"copy-paste")
    return CopyPaste(kwe, program, arg(0), arg(1), arg(2), Number(arg(3)), Number(arg(4)),
                     Number(arg(5)), Number(arg(6)));
  if (scenario == u"ellipse")
    return DrawEllipse(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                       Number(arg(4)));
  if (scenario == u"align-order") return AlignOrder(kwe, program, arg(0));
  if (scenario == u"forged-clipboard") return ForgedClipboard(kwe, program, arg(0));
  if (scenario == u"paste-text") return PasteClipboard(kwe, program, arg(0), CF_UNICODETEXT);
  if (scenario == u"paste-picture") return PasteClipboard(kwe, program, arg(0), CF_DIB);
  if (scenario == u"properties") return Properties(kwe, program, arg(0), arg(1));
  if (scenario == u"color-popup-input") return ColorPopupInput(kwe, program, arg(0));
  if (scenario == u"row-buttons-follow") return RowButtonsFollow(kwe, program, arg(0));
  if (scenario == u"properties-mixed") return PropertiesMixed(kwe, program, arg(0));
  if (scenario == u"properties-sort")
    return PropertiesSort(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"form")
    return FormEdit(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                    Number(arg(4)), Number(arg(5)), Number(arg(6)));
  if (scenario == u"form-embedded-pages") return FormEmbeddedPages(kwe, program, arg(0));
  if (scenario == u"form-close")
    return FormClose(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                     Number(arg(4)), Number(arg(5)), Number(arg(6)));
  if (scenario == u"form-leave")
    return FormLeave(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"form-page-undo")
    return FormPageUndo(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                        Number(arg(4)), Number(arg(5)), Number(arg(6)));
  if (scenario == u"layout")
    return Layout(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                  Number(arg(4)));
  if (scenario == u"find")
    return Find(kwe, program, arg(0), arg(1), Number(arg(2)), Number(arg(3)), Number(arg(4)),
                Number(arg(5)));
  if (scenario == u"find-scripts") return FindScripts(kwe, program, arg(0));
  if (scenario == u"edit-text")
    return EditText(kwe, program, arg(0), arg(1), a.size() > 2 ? arg(2) : u"X");
  if (scenario == u"edit-text-undo-redo") return EditText(kwe, program, arg(0), arg(1), u"X", true);
  if (scenario == u"form-text" || scenario == u"form-text-discard")
    return FormText(kwe, program, arg(0), Number(arg(1)), Number(arg(2)),
                    scenario == u"form-text-discard");
  if (scenario == u"empty-text") return EmptyText(kwe, program, arg(0));
  if (scenario == u"double-click-text") return DoubleClickText(kwe, program, arg(0));
  if (scenario == u"add-text") return AddText(kwe, program, arg(0), arg(1));
  if (scenario == u"text-to-path") return TextCommand(kwe, program, arg(0), kTextToPath, false);
  if (scenario == u"merge-text") return TextCommand(kwe, program, arg(0), kMergeText, true);
  if (scenario == u"split-text") return SplitText(kwe, program, arg(0), arg(1));
  if (scenario == u"save-as-paths") return SaveTextAsPaths(kwe, program, arg(0), arg(1));
  if (scenario == u"two-views") return TwoViews(kwe, program, arg(0), arg(1));
  if (scenario == u"two-views-selected") return TwoViewsSelected(kwe, program, arg(0), arg(1));
  if (scenario == u"two-views-edit-path" || scenario == u"two-views-edit-shading" ||
      scenario == u"two-views-edit-text")
    return TwoViewsEditedDeleted(kwe, program, arg(0), arg(1), scenario == u"two-views-edit-text");
  if (scenario == u"two-views-undo") return TwoViewsUndoAfterClose(kwe, program, arg(0), arg(1));
  if (scenario == u"image-corner")
    return ScaleImageByCorner(kwe, program, arg(0), Number(arg(1)), Number(arg(2)), Number(arg(3)),
                              Number(arg(4)));
  if (scenario == u"turned-page") return TurnedPage(kwe, program, arg(0), Number(arg(1)), Number(arg(2)));
  if (scenario == u"rubber-band-snap") return RubberBandSnap(kwe, program, arg(0));
  return -1;
}

}  // namespace e2e
