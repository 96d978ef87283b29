// The Windows headers and the few shared definitions every class-library
// header needs. The library is a Unicode build: TCHAR is WCHAR.
#pragma once

#include <windows.h>

// After windows.h, which they build on.
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>

#ifndef afx_msg
#define afx_msg  // marks message handlers in class declarations
#endif

// An opaque place in a list or map, handed back to the container that gave it.
struct __POSITION {};
typedef __POSITION* POSITION;

class CObject;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CWinThread;
class CWinApp;
class CDC;
class CMenu;
class CGdiObject;
class CFrameWnd;
class CControlBar;
class CDataExchange;
class CDocument;
class CScrollBar;
class CBitmap;
class CBrush;
class CFont;
class CPalette;
class CPen;
class CRgn;
