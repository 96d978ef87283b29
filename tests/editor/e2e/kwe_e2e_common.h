// What every end-to-end scenario file shares: the checks and their failure
// count, the bounds of the waits, the menu commands used across modules,
// and the helpers that start the editor, work its windows with the mouse
// and keys, read its controls and the screen, and save and close it.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "kwe_driver.h"

namespace e2e {

// Bounds of the waits: starting the program and opening a file, a window
// appearing after a command, the process ending after the last window.
inline constexpr DWORD kStartMs = 60000;
inline constexpr DWORD kWindowMs = 20000;
inline constexpr DWORD kExitMs = 30000;

// Command ids of the menus.
inline constexpr UINT kFileNew = 0xE100;
inline constexpr UINT kFileOpen = 0xE101;
inline constexpr UINT kFileClose = 0xE102;
inline constexpr UINT kFileSave = 0xE103;
inline constexpr UINT kFileSaveAs = 0xE104;
inline constexpr UINT kEditCut = 0xE123;
inline constexpr UINT kEditCopy = 0xE122;
inline constexpr UINT kEditPaste = 0xE125;
inline constexpr UINT kEditUndo = 0xE12B;
inline constexpr UINT kEditRedo = 0xE12C;
// Edit Object: the selected object opens in the editor of its kind.
inline constexpr UINT kEditObject = 5032;
// The find bar's command (Ctrl+F) and its search box.
inline constexpr UINT kFindCommand = 5268;
inline constexpr int kFindBox = 5266;
// The status bar's page and zoom boxes.
inline constexpr int kPageList = 5023;
inline constexpr int kZoomList = 5076;
// The colour of the marching ants around a selected object.
inline constexpr COLORREF kAntsColour = RGB(100, 120, 120);
// The property window's object layers. A layer is a grid of 20-pixel rows
// under a header row of the same height, names in the first 100 pixels; a
// click on a row opens its in-place edit (control 8002) with the row
// buttons (8004 the first).
inline constexpr int kGridEdit = 8002;
inline constexpr int kGridEditButton = 8004;
inline constexpr int kGridRowHeight = 20;
inline constexpr int kGridNameWidth = 100;

// Prints the check as ok or FAILED; a failed one is counted.
bool Check(bool ok, const char* what);
int FailureCount();

WString Quote(const WString& path);
WString FileName(const WString& path);
bool FileExists(const WString& path);
double Number(const WString& text);

// Prints the texts of the dialog the program shows, for a failure's report.
void ReportDialog(Editor& kwe);
bool WaitForMainWindow(Editor& kwe);
bool WaitForChildren(Editor& kwe, size_t count, DWORD timeoutMs);
// The dialog of the program that has a control of the id among its
// descendants; null when none shows in time.
HWND WaitForDialogWith(Editor& kwe, int control);
// The name box of an open or save dialog (either of its forms), or null.
HWND FileNameBox(HWND dialog);
// Types a path into the open or save dialog shown over the owner (any
// dialog when the owner is null) and confirms it.
bool AnswerFileDialog(Editor& kwe, const WString& path, HWND owner = nullptr);

// Starts the program on the file and waits for its document window.
bool OpenDocument(Editor& kwe, const WString& program, const WString& file);
// OpenDocument, then waits until the window has settled in its place (it
// is maximised and the docking bars placed after it opens) and repaints.
bool OpenForEditing(Editor& kwe, const WString& program, const WString& file);
// Closes the main window, answering No to any save question, and waits for
// the process to end.
bool CloseProgram(Editor& kwe);
// File > Close on the only window: true when it closes without a question
// (a question is reported).
bool ClosesWithoutQuestion(Editor& kwe);
// Answers No to every question until no document window is left; true
// when none is.
bool NoUntilAllClosed(Editor& kwe);
// The same until the number of document windows has come down to count.
bool NoUntilWindowsLeft(Editor& kwe, size_t count);

// What a save does with a question the program asks on the way: answered
// with Yes, or left, so that the save does not complete in time.
enum class OnQuestion { kAnswerYes, kLeave };
// File > Save and a wait until the file's time or size changes; true when
// it did.
bool SaveAndWait(Editor& kwe, const WString& file, OnQuestion question = OnQuestion::kAnswerYes);
// File > Save As to target: the file dialog answered, then the file written.
bool SaveAsAndWait(Editor& kwe, const WString& target);
// File > Save As onto a file that exists: the questions whether to replace
// it are answered with Yes until the file is written.
bool SaveAsReplacing(Editor& kwe, const WString& target);

// A command that opens no dialog, run before the next message is sent (a
// posted command would come after messages sent later); to the main frame
// or to a window of the program.
void RunCommand(Editor& kwe, UINT id);
void RunCommand(HWND window, UINT id);
// A visible pop-up menu of the process, or null.
HWND VisibleMenu(Editor& kwe);

// The canvas of a document window: its largest visible window without
// children.
HWND FindCanvas(HWND child);
// Page points (y from the top) to client pixels of the canvas at the
// screen's resolution, the page centred when it is smaller than the canvas
// (100 % zoom, no scrolling).
struct PageGeometry {
  HWND canvas = nullptr;
  double dpi = 96, originX = 0, originY = 0;
  POINT ToClient(double x, double yFromTop) const {
    return POINT{LONG(originX + x * dpi / 72 + 0.5), LONG(originY + yFromTop * dpi / 72 + 0.5)};
  }
};
// The geometry of the active document window's canvas.
PageGeometry Geometry(Editor& kwe, double pageWidth, double pageHeight);
void Repaint(Editor& kwe);
// Repaints the program's windows until the condition holds; false when it
// does not in time.
bool RepaintUntil(Editor& kwe, const std::function<bool()>& shown);
// When a window appears or goes, the system gives the window under the real
// cursor a mouse move of its own. Lets the program take it, so that it does
// not come between the next sent press and its release (a drag, not a click).
void TakeSystemMouseMove(Editor& kwe);

void Mouse(HWND window, UINT message, WPARAM keys, POINT p);
// A press, moves and a release of the real mouse between screen points,
// through the system's input queue (for the program's own tracking loops).
void RealDrag(POINT from, POINT to, int steps = 8);
// A click of the real mouse at a client point of the window.
void RealClick(HWND window, POINT p);
// A double click of the real mouse at a client point of the window.
void RealDoubleClick(HWND window, POINT p);
void Click(HWND window, POINT p);
// A press, the steps of the move in even parts, and a release at the end.
void Drag(HWND window, POINT from, POINT to, int steps = 4);
// The same, posted: the program takes them from its queue as it takes the
// system's input, after what it has posted itself (activating a document
// window posts its canvas a release, which a sent press would overtake)
// and with its repaints coming between them as they fall due.
void PostedDrag(HWND window, POINT from, POINT to, int steps = 4);
void Key(HWND window, UINT key);
// A key pressed and released on the real keyboard, through the system's
// input queue, with the modifier keys given held down around it.
void RealKey(UINT key, std::initializer_list<UINT> modifiers = {});
// A key pressed (down) or released on the real keyboard, left so until the
// next call for it.
void RealKeyHeld(UINT key, bool down);
// Brings the program's main window to the foreground, where real input
// goes (a window of a Windows-side test running beside may have taken it);
// false when it is not there in time.
bool TakeForeground(Editor& kwe);
// The same for a dialog the program shows modally: the main window asked
// for then is made active though the dialog has disabled it, and comes up
// over the dialog, so that clicks on the dialog reach the main window.
bool TakeForeground(HWND dialog);
// The window that has the program's keyboard focus (another thread's).
HWND FocusedWindow(Editor& kwe);
void Char(HWND window, WCHAR c);

// The cursor shown now, whichever process set it.
HCURSOR ShownCursor();
// The cursor the window shows after a mouse move (sent) to the point.
HCURSOR CursorAt(HWND window, POINT p);
// The screen's pixel at a client point of the window.
COLORREF ScreenPixel(HWND window, POINT p);
// A dark pixel of the screen within the client rectangle of the canvas.
// Dark: its red, green and blue sum to less than the level.
bool AnyDarkPixel(HWND canvas, RECT area, int level = 150);
// Whether a pixel of exactly the colour lies in the client rectangle.
bool AnyPixelOf(HWND canvas, COLORREF colour, RECT area);
// The canvas's pixels as the screen shows them, top-down rows of BGRA.
struct CanvasPixels {
  LONG width = 0, height = 0;
  std::vector<unsigned char> bgra;
  COLORREF At(LONG x, LONG y) const {
    const unsigned char* p = &bgra[size_t(y * width + x) * 4];
    return RGB(p[2], p[1], p[0]);
  }
};
CanvasPixels GrabCanvas(HWND canvas);

// The Bookmark tab's tree once it holds an item; null when not in time.
HWND WaitForBookmarkTree(Editor& kwe);
// The first descendant window with the control id, or null.
HWND FindDescendant(HWND parent, int id);
// The first descendant window titled with the text, or null.
HWND FindTitled(HWND parent, const WString& title);
// A visible window of the program (searched from its top-level windows)
// with a child of the id.
HWND FindVisibleParentOf(Editor& kwe, int childId);
// A visible control of the program by its id, in a pop-up window of its
// own or deeper; null when none is shown.
HWND VisibleControl(Editor& kwe, int id);
// Chooses an entry of a combo box as the user does: the box tells its
// parent that the selection changed. False when there is no such entry.
bool ChooseEntry(HWND combo, int index);
// The text of a control of the program: asked of the control itself, as
// GetWindowText does not for another process's controls.
WString ControlText(HWND control);
// Replaces an edit's text by typing, as a user would.
void TypeInto(HWND edit, const char* value);
// Fills a numeric edit of a dialog and tells the dialog of the change.
void FillNumber(HWND dialog, int id, const char* value);

// Clicks the point until the marching ants show within reach pixels of it
// (a click before the page is laid out finds nothing); false when they do
// not in time.
bool ClickUntilSelected(HWND canvas, POINT at, LONG reach);
// Whether a shown toolbar of the main window has the command's button.
bool BarWithCommandShows(Editor& kwe, UINT command);
// Whether the bar of the path, clip and shading editors shows: one of them
// is open.
bool EditorBarShows(Editor& kwe);
// The zoom the status bar shows, in per cent; 0 when unreadable.
double ShownZoom(Editor& kwe);
// The grid of the property layer that shows, or null.
HWND VisibleGrid(Editor& kwe);
// Clicks the point of the canvas until the property window shows a layer;
// the layer's grid, or null when none shows in time.
HWND ClickUntilLayerShows(Editor& kwe, HWND canvas, POINT at);
// The grid of a property layer has a header row above the rows; the dash
// dialog's grid has none (header false).
void ClickRow(HWND grid, int row, bool header = true);
// The text a row shows, read from its in-place edit.
WString RowText(HWND grid, int row);
// Pastes the text over the row's whole value, as one change, and commits
// it with a click on the other row.
void PasteIntoRow(HWND grid, int row, const char* value, int commitRow);
// Types a value into a text row (a backspace empties it) until its edit
// shows it; a click on another row commits it.
void EnterRow(HWND grid, int row, const char* value, int commitRow, bool header = true);

// A 24-bit bottom-up DIB of the size, all red, for the clipboard.
HGLOBAL RedBitmap(int width, int height);
// Puts the block on the clipboard as the format; true when it is there.
bool PutOnClipboard(UINT format, HGLOBAL block);

}  // namespace e2e
