// Resource ids of the class-library tests.
#pragma once

#define IDS_HEBREW_GREETING 5001
#define IDS_FORMAT_ONE 5002
#define IDS_FORMAT_NUMBER 5003

// The modal data-exchange dialog and its controls.
#define IDD_EXCHANGE 200
#define IDC_NAME 201
#define IDC_COUNT 202
#define IDC_SCALE 203
#define IDC_ENABLED 204
#define IDC_RADIO_FIRST 205
#define IDC_RADIO_SECOND 206
#define IDC_RADIO_THIRD 207
#define IDC_CHOICE 208

// The child template of the file dialog and its check box.
#define IDD_FILE_EXTRA 220
#define IDC_FILE_OPTION 221

// The MDI frame (menu, accelerators and title) and the document template.
#define IDR_MAINFRAME 128
#define IDR_DOCTYPE 129
// A plain frame with menu, accelerators and title.
#define IDR_PLAINFRAME 130

// The toolbar of the control-bar tests (buttons and their bitmap), its
// command ids with prompts and tips, the status-bar indicators and the
// dialog bar's template.
#define IDR_TESTTOOLBAR 140
#define ID_TB_FIRST 41001
#define ID_TB_SECOND 41002
#define ID_TB_THIRD 41003
#define ID_TB_CHECKED 41004
#define ID_TB_ORPHAN 41005
#define ID_TB_SIXTH 41006
#define ID_PANE_CAPS 41010
#define ID_PANE_PAGE 41011
#define IDD_TESTDIALOGBAR 150
#define IDC_BAR_BUTTON 151
