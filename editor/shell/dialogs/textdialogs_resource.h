// Resource ids of the text dialogs: Split Text, the graphic keyboard with
// its character grid, and the help on typing text strings.
#pragma once

#define IDD_SPLIT_TEXT 262
#define IDD_GRAPHIC_KEYBOARD 264
#define IDD_TEXT_HELP 233
#define IDB_GLYPH_SPACING 265
#define IDB_TEXT_HELP_EXAMPLE 341
#define IDI_TEXT_HELP 235
#define IDS_KWE_SPLIT_LABEL 5165
#define IDS_KWE_SPLIT_ROW 5166

// Child windows made at run time.
#define IDC_SPLIT_LABEL 1000
#define IDC_SPLIT_ROW 1001
#define IDC_KEYBOARD_ROW 8900
#define IDC_KEYBOARD_GRID 8901
#define IDC_KEYBOARD_ROW_LABEL 8902
#define IDC_KEYBOARD_GRID_LABEL 8903
