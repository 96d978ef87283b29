/*
 * Answers lookups by falling back step by step: from the calling thread's window to the
 * application's, and from a set resource handle to the application's module. The resource handle
 * is one value shared by all threads. Message boxes go through the application object when there
 * is one; AfxShowMessage then adds the layout bits that AfxReadingOrder picks from the letters in
 * the text. Window classes are registered on first request under a name built from their
 * attributes, so equal attributes share one class.
 */
#include "classlib/afx_globals.h"

#include <deque>
#include <mutex>

#include "classlib/cwinapp.h"
#include "classlib/cwnd.h"
#include "classlib/thread_state.h"

namespace {

HINSTANCE g_resourceHandle = nullptr;

}  // namespace

CWinThread* AfxThread() {
  CWinThread* thread = classlib_detail::CurrentThreadState().thread;
  return thread;
}

CWnd* AfxMainWnd() {
  CWinThread* thread = AfxThread();
  if (thread && thread->GetMainWnd()) return thread->GetMainWnd();
  CWinApp* app = AfxApp();
  return app ? app->GetMainWnd() : nullptr;
}

HINSTANCE AfxInstanceHandle() {
  CWinApp* app = AfxApp();
  // The executable's own module stands in while there is no application object or its instance
  // handle is still null.
  return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxResourceHandle() { return g_resourceHandle ? g_resourceHandle : AfxInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle = hInstResource; }

namespace {

const WCHAR kRightToLeftMark = 0x200F;

bool IsRightToLeft(WCHAR c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool HoldsRightToLeft(const WCHAR* text) {
  for (const WCHAR* c = text; c && *c; ++c) {
    if (IsRightToLeft(*c)) return true;
  }
  return false;
}

// Skips leading blanks and judges the first other character alone, so a text opening with a digit
// or a quote does not count.
bool BeginsRightToLeft(const WCHAR* text) {
  while (text && (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n')) ++text;
  return text && IsRightToLeft(*text);
}

// Each line of the text closed by a right-to-left mark, so that the signs at
// its end belong to the Hebrew before them.
CString MarkedRightToLeft(const WCHAR* text) {
  CString out;
  // Starting as if just after a line break keeps an empty first line from getting a mark.
  WCHAR previous = L'\n';
  for (const WCHAR* c = text;; ++c) {
    const bool lineEnd = !*c || *c == L'\r' || *c == L'\n';
    // Looking at the previous character gives CR LF a single mark, before the CR, and blank lines
    // none: "ab\r\ncd" gets one after b and one after d. The end of the text is tested after this
    // step so that the last line is marked too.
    if (lineEnd && previous != L'\r' && previous != L'\n') out += kRightToLeftMark;
    if (!*c) return out;
    out += *c;
    previous = *c;
  }
}

}  // namespace

AfxMessageLayout AfxReadingOrder(const WCHAR* pszText) {
  // A null text holds no letters and leaves here as an empty string, so the returns below have a
  // real pointer.
  if (!HoldsRightToLeft(pszText)) return {CString(pszText ? pszText : L""), 0};
  if (!BeginsRightToLeft(pszText)) return {CString(pszText), MB_RIGHT};
  return {MarkedRightToLeft(pszText), MB_RTLREADING | MB_RIGHT};
}

int AfxShowMessage(HWND hOwner, const WCHAR* pszText, const WCHAR* pszCaption, UINT nType) {
  AfxMessageLayout layout = AfxReadingOrder(pszText);
  return ::MessageBoxW(hOwner, layout.text, pszCaption, nType | layout.style);
}

int AfxMessageBox(const WCHAR* pszText, UINT nType, UINT nIDHelp) {
  CWinApp* app = AfxApp();
  if (app) return app->DoMessageBox(pszText, nType, nIDHelp);
  return AfxShowMessage(nullptr, pszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  // The default help id of -1 means the prompt's own string id serves as the help id.
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

const WCHAR* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                                 HICON hIcon) {
  // Names are kept for the life of the process; a deque never moves them.
  static std::mutex lock;
  static std::deque<CString> names;
  CString name;
  name.Format(L"PwWnd:%x:%p:%p:%p", nClassStyle, hCursor, hbrBackground, hIcon);
  // Held over both the search and the registration, so two threads asking for the same new class
  // cannot both try to register it.
  std::lock_guard<std::mutex> guard(lock);
  for (const CString& known : names) {
    if (known == name) return known;
  }
  WNDCLASSW wc = {};
  HINSTANCE instance = AfxInstanceHandle();
  if (!::GetClassInfoW(instance, name, &wc)) {
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;  // windows are bound to their objects when created
    wc.hInstance = instance;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    // A failed name is not stored, so a later call with the same attributes tries again.
    if (!::RegisterClassW(&wc)) return nullptr;
  }
  names.push_back(name);
  return names.back();
}

CWaitCursor::CWaitCursor() {
  if (CWinApp* app = AfxApp()) app->DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor() {
  if (CWinApp* app = AfxApp()) app->DoWaitCursor(-1);
}

void CWaitCursor::Restore() {
  if (CWinApp* app = AfxApp()) app->DoWaitCursor(0);
}
