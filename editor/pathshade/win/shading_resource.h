// Resource ids of the shading tool: its toolbar and pictures, the floating
// shading property bar, the gradient style dialog with its controls, and
// the commands that show and hide the bars.
#pragma once

#define IDR_KWE_SHADING_TOOLBAR 361
#define IDB_KWE_SHADING_TOOLBAR 378
#define IDB_KWE_SHADING_TOOLBAR_DISABLED 377
#define IDC_KWE_SHADING_TOOLBAR_TOGGLE 7512
#define IDC_KWE_SHADING_BAR_TOGGLE 7516

#define IDD_KWE_SHADING_BAR 395
#define IDW_KWE_SHADING_BAR 32777

#define IDD_KWE_GRADIENT_STYLE 360
#define IDC_KWE_GRADIENT_STRIP 7517
#define IDC_KWE_GRADIENT_AUTO_APPLY 7518
#define IDC_KWE_GRADIENT_POSITION 7519
#define IDC_KWE_GRADIENT_APPLY 7520
#define IDC_KWE_GRADIENT_SCROLL 7521
#define IDC_KWE_GRADIENT_SWATCH 7522
#define IDC_KWE_GRADIENT_NEW 7523
#define IDC_KWE_GRADIENT_LIST 7524
#define IDC_KWE_GRADIENT_EDIT_GROUP 7525
#define IDC_KWE_GRADIENT_DELETE 7526
