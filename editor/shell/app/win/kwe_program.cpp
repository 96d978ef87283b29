// The program's one application object, made by static initialisation
// before the class library's WinMain runs. Compiled into the program itself
// (not its libraries) so that the linker always keeps it.
#include "editor/shell/app/win/ckwe_app.h"

CKWE_App g_theApp;
