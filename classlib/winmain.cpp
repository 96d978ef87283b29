// The program's entry point: the class library's WinMain drives the
// program's one CWinApp object. Linked into programs as an object file of
// its own (target classlib_winmain), since nothing refers to it by name.
#include "classlib/cwinapp.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, pszCmdLine, nCmdShow);
}
