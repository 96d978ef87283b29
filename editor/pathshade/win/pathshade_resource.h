// Resource ids of path editing: the drawing toolbar and its pictures, the
// editor's menus and cursors, the dash dialog, and the path toolbar switch.
// Plain numbers, for the resource compiler as much as for the code.
#pragma once

#define IDR_KWE_PATH_TOOLBAR 310
#define IDB_KWE_PATH_TOOLBAR 330
#define IDB_KWE_PATH_TOOLBAR_DISABLED 331
#define IDC_KWE_PATH_TOOLBAR_TOGGLE 5031

#define IDM_KWE_PATH_SEGMENT 7010
#define IDM_KWE_PATH_CLOSE 7011
#define IDM_KWE_PATH_DRAWING 7012
#define IDM_KWE_PATH_EXIT 7028

#define IDC_KWE_CURSOR_MOVE 208
#define IDC_KWE_CURSOR_DRAW 7013
#define IDC_KWE_CURSOR_CENTRE 7014
#define IDC_KWE_CURSOR_POINT 7015
#define IDC_KWE_CURSOR_SHEAR_H 7016
#define IDC_KWE_CURSOR_SHEAR_V 7017
#define IDC_KWE_CURSOR_ROTATE 7018
#define IDC_KWE_CURSOR_SIZE_WE 7019
#define IDC_KWE_CURSOR_SIZE_NS 7020
#define IDC_KWE_CURSOR_SIZE_NESW 7021
#define IDC_KWE_CURSOR_SIZE_NWSE 7022

#define IDD_KWE_DASH_EDIT 7023
#define IDC_KWE_DASH_COUNT_LABEL 1111
#define IDC_KWE_DASH_COUNT 1108
