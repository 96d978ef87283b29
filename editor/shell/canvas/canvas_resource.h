// Resource ids of the page canvas and its rulers.
#pragma once

// Cursors over a guide line.
#define IDC_KWE_GUIDE_VERTICAL 405
#define IDC_KWE_GUIDE_HORIZONTAL 406

// Commands of the canvas's context menus and of the rulers' menu.
#define ID_KWE_RULER_POINTS 32921
#define ID_KWE_RULER_PICAS 32922
#define ID_KWE_RULER_MILLIMETRES 32923
#define ID_KWE_RULER_CENTIMETRES 32924
#define ID_KWE_RULER_INCHES 32925
#define ID_KWE_SHOW_GUIDES 32926
#define ID_KWE_CLEAR_GUIDES 32927
#define ID_KWE_CLEAR_ALL_GUIDES 32928
#define ID_KWE_VIEW_RULERS 32930
#define ID_KWE_VIEW_GRID 32931
#define ID_KWE_VIEW_SNAP 32932
#define ID_KWE_CANVAS_RULERS 32933
#define ID_KWE_CANVAS_GRID 32934
#define ID_KWE_CANVAS_SNAP 32935

// Window ids of the rulers.
#define IDW_KWE_HRULER 55025
#define IDW_KWE_VRULER 55026
