// The end-to-end driver's view of the editor: it starts the real KWE.exe
// and works it from outside the process as a user would, through window
// messages to its windows and answers to its dialogs. Every wait is a
// bounded loop.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// UTF-16 text; std::wstring's traits assume a 4-byte wchar_t.
using WString = std::u16string;
inline const WCHAR* W(const WString& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
inline WString FromW(const WCHAR* s) { return WString(reinterpret_cast<const char16_t*>(s)); }

WString Widen(const char* utf8);
std::string Narrow(const WString& text);

// Polls until done() holds or the time is up; the answer is done()'s.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);

class Editor {
 public:
  ~Editor();
  // Starts the program with the command tail (the last run's process, if
  // any, stopped first); false when it cannot start.
  bool Start(const WString& program, const WString& tail);
  bool IsRunning() const;
  // Waits for the process to end; true when it ended in time.
  bool WaitForExit(DWORD timeoutMs);
  void Kill();

  // The main frame (top-level window of the process with the MDI client).
  HWND MainWindow() const;
  HWND MdiClient() const;
  // The document windows, the active one first.
  std::vector<HWND> ChildFrames() const;
  // A visible dialog of the process (class #32770) whose title holds the
  // text (any title when empty); null when none is shown.
  HWND FindDialog(const WString& title) const;
  // Any top-level dialog or message box of the process.
  HWND AnyDialog() const;

  // Sends a menu command to the main frame (posted: dialogs may follow).
  void Command(UINT id) const;

 private:
  PROCESS_INFORMATION process_ = {};
};

WString WindowText(HWND window);
// Presses a dialog button by id (posted, so a modal loop it ends can return).
void PressButton(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const WString& text);
// The texts of a dialog's static and button children, one per line.
WString DialogTexts(HWND dialog);

// Writes the screen (the virtual desktop) as a 24-bit BMP file.
bool SaveScreen(const WString& path);

}  // namespace e2e
