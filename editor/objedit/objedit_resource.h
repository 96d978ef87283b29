// Resource ids of object editing: the find dialog of the find bar with its
// icons, options menu and texts.
#pragma once

#define IDD_KWE_FIND 5237
#define IDI_KWE_FIND_PREV_DISABLED 5238
#define IDI_KWE_FIND_PREV 5239
#define IDI_KWE_FIND_NEXT_DISABLED 5240
#define IDI_KWE_FIND_NEXT 5241
#define IDI_KWE_FIND_OPTIONS 5242
#define IDI_KWE_FIND_STOP 5243
#define IDS_KWE_FIND_IDLE 5244
#define IDS_KWE_FIND_SEARCHING 5245
#define IDS_KWE_FIND_NO_MATCH 5246
#define IDS_KWE_FIND_END 5247
#define IDC_KWE_FIND_LABEL 5248
#define IDC_KWE_FIND_STOP 5249
#define IDC_KWE_FIND_OPTIONS 5250
#define IDC_KWE_FIND_NEXT 5251
#define IDC_KWE_FIND_PREV 5252
#define IDR_KWE_FIND_OPTIONS 5253
#define ID_KWE_FIND_WHOLE_WORDS 5254
#define ID_KWE_FIND_MATCH_CASE 5255
#define IDC_KWE_FIND_TEXT 5266

// The page layout tool: its toolbar and pictures, the rotation cursor and
// mark. The commands are the shell's (ID_LAYOUT_*).
#define IDR_KWE_LAYOUT_TOOLBAR 8100
#define IDB_KWE_LAYOUT 322
#define IDB_KWE_LAYOUT_DISABLED 323
#define IDC_KWE_ROTATE_CURSOR 8111
#define IDB_KWE_ROTATE_MARK 8150
#define IDR_KWE_LAYOUT_MENU 311
