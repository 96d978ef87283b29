// The uninstaller's one application object.
#include "uninstall/win/uninstall_app.h"

CKWE_UninstallApp theApp;
