// The two entry points through which the program starts and stops its
// bookmark panel module, exported from the program by name.
#pragma once

#include "classlib/classlib_base.h"

class IQZ_PanelToolMgr;

extern "C" {
// Starts the module with the host interface; 1 when it started.
int QZ_InitBookmarkPanel(HINSTANCE instance, IQZ_PanelToolMgr* host);
void QZ_ReleaseBookmarkPanel();
}
