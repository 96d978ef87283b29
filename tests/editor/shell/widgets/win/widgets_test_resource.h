// Resource ids of the widget tests' own script (the widgets' range).
#pragma once

#define IDD_TEST_PANE 21900
#define IDC_TEST_PANE_VALUE 21901
