// Resources of the bars' window tests.
#pragma once

#define IDR_TEST_CONTEXT_MENU 22900
#define ID_TEST_CUT 22901
#define ID_TEST_COPY 22902
#define ID_TEST_PASTE 22903
#define ID_TEST_DELETE 22904
#define ID_TEST_INNER 22905
#define IDB_TEST_TILE 22907
