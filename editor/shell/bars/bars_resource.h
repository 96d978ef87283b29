// Resource ids of the status bar, the menus and the property window.
#pragma once

// The status bar and its pane controls.
#define IDW_KWE_STATUS_BAR 59393
#define IDC_KWE_FIRST_PAGE 5018
#define IDC_KWE_PREVIOUS_PAGE 5019
#define IDC_KWE_NEXT_PAGE 5020
#define IDC_KWE_LAST_PAGE 5021
#define IDC_KWE_PAGE_LIST 5023
#define IDC_KWE_SHOW_COMMENTS 5024
#define IDC_KWE_ZOOM_LIST 5076
#define IDS_KWE_SHOW_COMMENTS 5055

// Navigation icons, disabled and enabled.
#define IDI_KWE_PREVIOUS_ON 8351
#define IDI_KWE_FIRST_OFF 8352
#define IDI_KWE_FIRST_ON 8353
#define IDI_KWE_LAST_OFF 8354
#define IDI_KWE_LAST_ON 8355
#define IDI_KWE_NEXT_OFF 8356
#define IDI_KWE_NEXT_ON 8357
#define IDI_KWE_PREVIOUS_OFF 8358

// The property window's tab control and the layer names.
#define IDC_KWE_LAYER_TAB 8001
#define IDS_KWE_LAYER_PAGE 5201
#define IDS_KWE_LAYER_TEXT 5202
#define IDS_KWE_LAYER_PATH 5203
#define IDS_KWE_LAYER_IMAGE 5204
#define IDS_KWE_LAYER_FORM 5205
#define IDS_KWE_LAYER_GENERAL 5206
#define IDS_KWE_LAYER_SHADING 5207
