// Resource ids of the shared widgets (fragment widgets.rc).
#pragma once

// Controls of the property grid's in-place editors and row buttons.
#define IDC_KWE_GRID_EDIT 8002
#define IDC_KWE_GRID_LIST 8003
#define IDC_KWE_GRID_BUTTON_EDIT 8004
#define IDC_KWE_GRID_BUTTON_REMOVE 8005
#define IDC_KWE_GRID_BUTTON_HELP 8006
// Icons of the row buttons.
#define IDI_KWE_GRID_EDIT 8010
#define IDI_KWE_GRID_REMOVE 8011
#define IDI_KWE_GRID_HELP 8012
