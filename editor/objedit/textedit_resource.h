// Resource ids of the text editing code: the Text Tool bar, the Add Text
// dialog and their strings.
#pragma once

// The Text Tool bar: its buttons end an in-place edit discarding or
// keeping the text.
#define IDR_TOOLBAR_TEXT_TOOL 350
#define IDB_TEXT_TOOL 353
#define IDB_TEXT_TOOL_DISABLED 354
#define ID_TEXT_EDIT_DISCARD 398
#define ID_TEXT_EDIT_KEEP 399

// Add Text dialog.
#define IDD_ADD_TEXT 158
#define IDC_ADD_TEXT_FONT 1038
#define IDC_ADD_TEXT_IMPORT 1159
#define IDC_ADD_TEXT_SIZE 1096
#define IDC_ADD_TEXT_SCALE 1097
#define IDC_ADD_TEXT_LINE_GAP 1006
#define IDC_ADD_TEXT_COLOR_BOX 1088
#define IDC_ADD_TEXT_TEXT 1013
#define IDC_ADD_TEXT_OPTIONS 1147

// Messages.
#define IDS_KWE_MERGE_FAILED 5158
#define IDS_KWE_FONT_FAMILY_MISMATCH 5180
#define IDS_KWE_TEXT_UNENCODABLE 5211
#define IDS_KWE_TEXT_EMPTY 5212

// Phases of converting a whole document's text to paths.
#define IDS_KWE_GET_GLYPH_PATHS 61447
#define IDS_KWE_REMOVE_FONTS 61448
#define IDS_KWE_SAVE_GLYPH_PATHS 61449
#define IDS_KWE_SAVING 61450
