/*
 * Index arithmetic for page changes: any position but KWE_PLACE_AFTER inserts before, and deletion
 * steps back one page, stopping at 0.
 */
#include "editor/objedit/kwe_pageplacement.h"

KWE_PagePlacement KWE_PlaceNewPage(int currentIndex, int position, int pageCount) {
  if (pageCount <= 0) return {0, false};
  return {position == KWE_PLACE_AFTER ? currentIndex + 1 : currentIndex, true};
}

int KWE_IndexAfterDelete(int currentIndex) { return currentIndex > 0 ? currentIndex - 1 : 0; }
