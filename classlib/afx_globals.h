// Process-wide services of the class library: the application and its
// threads, the module and resource handles, message boxes, window classes
// and the wait cursor.
#pragma once

#include "classlib/classlib_base.h"
#include "classlib/cstring.h"

CWinApp* AfxApp();
CWinThread* AfxThread();  // the calling thread's object; the application on the main thread
// The calling thread's main window, else the application's.
CWnd* AfxMainWnd();
HINSTANCE AfxInstanceHandle();
HINSTANCE AfxResourceHandle();  // where strings, menus, bitmaps and dialogs load from
void AfxSetResourceHandle(HINSTANCE hInstResource);

// A message text as a message box shows it, with its style bits. A text that
// begins with a Hebrew or Arabic letter reads right to left: the box gets
// MB_RTLREADING and each line ends with a right-to-left mark, so that its end
// punctuation stands on the reader's side even where the system lays the
// text out left to right (Wine's boxes do). Every text holding such letters
// is right-aligned; one that begins otherwise ("? ...", "pdf ...") was
// written for left-to-right layout and keeps it.
struct AfxMessageLayout {
  CString text;
  UINT style;
};
AfxMessageLayout AfxReadingOrder(const WCHAR* pszText);
// ::MessageBoxW with the text in its reading order.
int AfxShowMessage(HWND hOwner, const WCHAR* pszText, const WCHAR* pszCaption, UINT nType);
// A message box owned by the main window with the application's name as caption.
int AfxMessageBox(const WCHAR* pszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Registers (once) a window class with the given style, cursor, background
// and icon and returns its name, valid for the life of the process.
const WCHAR* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                 HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// Control containment needs no set-up on the systems we run on.
inline void AfxEnableControlContainer() {}

// Shows the wait cursor for the object's lifetime.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();  // shows it again after something changed the cursor
};
