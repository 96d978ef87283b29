// Resource ids of the page layout tool: its toolbar and pictures, the
// rotation cursor and mark, the context menu. The commands are the shell's
// (ID_LAYOUT_*).
#pragma once

#define IDR_KWE_LAYOUT_TOOLBAR 8100
#define IDB_KWE_LAYOUT 322
#define IDB_KWE_LAYOUT_DISABLED 323
#define IDC_KWE_ROTATE_CURSOR 8111
#define IDB_KWE_ROTATE_MARK 8150
#define IDR_KWE_LAYOUT_MENU 311
