// Where Insert Page puts the new page and which page Delete Page shows
// afterwards, as the page editor decides them. Portable.
#pragma once

// The choice of the New Page dialog.
enum : int {
  KWE_PLACE_NONE = -1,  // the document has no page: no choice was offered
  KWE_PLACE_BEFORE = 0,
  KWE_PLACE_AFTER = 1,
};

struct KWE_PagePlacement {
  int insertIndex;  // the page index the new page takes, and the one shown
  bool reload;      // whether the editor shows it (the document had pages)
};

// currentIndex is the 0-based page shown; pageCount the pages before.
KWE_PagePlacement KWE_PlaceNewPage(int currentIndex, int position, int pageCount);
// The page shown after the current page was deleted.
int KWE_IndexAfterDelete(int currentIndex);
