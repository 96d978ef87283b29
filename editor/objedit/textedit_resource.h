// Resource ids of the text editing code: its strings, the Text Tool bar and
// the text dialogs.
#pragma once

// Phases of converting a whole document's text to paths.
#define IDS_KWE_GET_GLYPH_PATHS 61447
#define IDS_KWE_REMOVE_FONTS 61448
#define IDS_KWE_SAVE_GLYPH_PATHS 61449
#define IDS_KWE_SAVING 61450
