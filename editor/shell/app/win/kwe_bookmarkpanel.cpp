// The least the start-up needs of the bookmark panel module: it registers
// no panel and keeps no host; the bookmark panel replaces both bodies.
#include "editor/shell/app/win/kwe_bookmarkpanel.h"

extern "C" int QZ_InitBookmarkPanel(HINSTANCE, IQZ_PanelToolMgr*) { return 1; }

extern "C" void QZ_ReleaseBookmarkPanel() {}
