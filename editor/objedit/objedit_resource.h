// Resource ids of object editing: the object context menu, the commands
// that only it carries and the messages of the list operations and the
// clipboard. Plain numbers, for the resource compiler as much as the code.
#pragma once

#define IDM_KWE_OBJECT_CONTEXT 241

// Commands of the context menu; the others are the frames' own ids.
#define ID_KWE_CTX_CUT 57635
#define ID_KWE_CTX_COPY 57634
#define ID_KWE_CTX_PASTE_HERE 5053
#define ID_KWE_CTX_DELETE 5033
#define ID_KWE_CTX_EDIT_OBJECT 5032
#define ID_KWE_CTX_SEND_TO_BACK 5045
#define ID_KWE_CTX_BRING_TO_FRONT 5046
#define ID_KWE_CTX_ADD_TEXT 5186
#define ID_KWE_CTX_ADD_PATH 5187
#define ID_KWE_CTX_ADD_SHADING 7509
#define ID_KWE_CTX_NEW_IMAGE 5193
#define ID_KWE_CTX_NEW_IMAGE_OLD 5185
#define ID_KWE_CTX_IMAGE_FROM_FILE 5194
#define ID_KWE_CTX_ADD_LINE 7900
#define ID_KWE_CTX_ADD_RECT 7901
#define ID_KWE_CTX_ADD_FILLED_RECT 7906
#define ID_KWE_CTX_ADD_ELLIPSE 7902
#define ID_KWE_CTX_ADD_FILLED_ELLIPSE 7907
#define ID_KWE_CTX_GOTO_PAGE 5038
#define ID_KWE_CTX_PROPERTIES 8000
#define ID_KWE_CTX_BOOKMARK 10001
#define ID_KWE_CTX_RULERS 32933
#define ID_KWE_CTX_GRID 32934
#define ID_KWE_CTX_SNAP 32935

// Messages.
#define IDS_KWE_DELETE_WHILE_EDITED 23200
#define IDS_KWE_PASTE_FAILED 23201
#define IDS_KWE_PASTE_CHARS_DROPPED 23202
#define IDS_KWE_PASTE_LINES_CUT 23203
#define IDS_KWE_PASTE_BITMAP_TOO_LARGE 23204
#define IDS_KWE_CUT_REFUSED 23205
