// How a destination shows a page, and a page with such a view: what the
// bookmark panel and its host pass each other.
#pragma once

#include <vector>

// Fit types of a view destination.
enum {
  QZ_FIT_XYZ = 1,
  QZ_FIT_FIT = 2,
  QZ_FIT_FITH = 3,
  QZ_FIT_FITV = 4,
  QZ_FIT_FITR = 5,
};

struct CQZ_ViewDestination {
  int fitType = QZ_FIT_XYZ;
  // The destination's numbers in PDF order (XYZ: left, top, zoom; FitH and
  // FitV: one coordinate; FitR: left, bottom, right, top).
  std::vector<float> params;
};

struct CQZ_ViewPosition {
  int pageIndex = 0;  // 0-based
  CQZ_ViewDestination dest;
};
