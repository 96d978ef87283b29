#include "test_app.h"

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(kCmdApp, OnAppCommand)
ON_UPDATE_COMMAND_UI(kCmdApp, OnUpdateApp)
END_MESSAGE_MAP()

namespace {
TestApp g_app;
}

TestApp& TheTestApp() { return g_app; }
