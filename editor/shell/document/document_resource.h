// Resource ids of the document model: its dialog templates, their controls
// and its strings. Plain numbers, so that portable code names its messages
// by the same ids as the resource script.
#pragma once

// Password dialog.
#define IDD_KWE_PASSWORD 130
#define IDI_KWE_PASSWORD 562
#define IDC_KWE_PASSWORD_EDIT 1000
#define IDC_KWE_PASSWORD_PROMPT 1121
#define IDC_KWE_PASSWORD_LABEL 1350

// Go-to-page dialog.
#define IDD_KWE_GOTOPAGE 176
#define IDC_KWE_GOTOPAGE_EDIT 1010
#define IDC_KWE_GOTOPAGE_COUNT 1073

// Import Windows font dialog.
#define IDD_KWE_IMPORTFONT 243
#define IDC_KWE_IMPORTFONT_FAMILIES 1231
#define IDC_KWE_IMPORTFONT_SCRIPTS 1233
#define IDC_KWE_IMPORTFONT_SAMPLE 1235
#define IDC_KWE_IMPORTFONT_FAMILY 1347

// Progress dialog.
#define IDD_KWE_PROGRESS 398
#define IDC_KWE_PROGRESS_BAR 1156
#define IDC_KWE_PROGRESS_STATUS 1157
#define IDC_KWE_PROGRESS_PAGES 1158

// Messages of opening and saving.
#define IDS_KWE_FILE_ERROR 5001
#define IDS_KWE_FORMAT_ERROR 5002
#define IDS_KWE_WRONG_PASSWORD 5003
#define IDS_KWE_UNSUPPORTED_SECURITY 5004
#define IDS_KWE_PROTECTED 5005
#define IDS_KWE_PROTECTED_PRINT 5015
#define IDS_KWE_SAVE_FAILED 5007
#define IDS_KWE_ERROR_CAPTION 5008
#define IDS_KWE_UNTITLED 5009
#define IDS_KWE_NO_SUCH_PAGE 5164
#define IDS_KWE_BACKUP_STATUS 61446

// Script names of the import-font dialog, and its sample text.
#define IDS_KWE_SCRIPT_ANSI 5108
#define IDS_KWE_SCRIPT_BALTIC 5109
#define IDS_KWE_SCRIPT_CHINESEBIG5 5110
#define IDS_KWE_SCRIPT_DEFAULT 5111
#define IDS_KWE_SCRIPT_EASTEUROPE 5112
#define IDS_KWE_SCRIPT_GB2312 5113
#define IDS_KWE_SCRIPT_GREEK 5114
#define IDS_KWE_SCRIPT_HANGUL 5115
#define IDS_KWE_SCRIPT_MAC 5116
#define IDS_KWE_SCRIPT_OEM 5117
#define IDS_KWE_SCRIPT_RUSSIAN 5118
#define IDS_KWE_SCRIPT_SHIFTJIS 5119
#define IDS_KWE_SCRIPT_SYMBOL 5120
#define IDS_KWE_SCRIPT_TURKISH 5121
#define IDS_KWE_SCRIPT_JOHAB 5122
#define IDS_KWE_SCRIPT_HEBREW 5123
#define IDS_KWE_SCRIPT_ARABIC 5124
#define IDS_KWE_SCRIPT_THAI 5125
#define IDS_KWE_SCRIPT_OTHER 5126
#define IDS_KWE_FONT_SAMPLE 5224

// Strings of the document model without an id of their own elsewhere
// (range 20000-20999).
#define IDS_KWE_CJK_DATA_MISSING 20000
// Save As onto a file another window shows with unsaved changes.
#define IDS_KWE_REPLACE_OPEN_DOCUMENT 20001
// The sentence of the CJK data message naming the download address (%s).
#define IDS_KWE_CJK_DATA_ADDRESS 20002

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
