// The process-wide font state of the page module: the standard 14 fonts,
// made on first use and shared by every document.
#pragma once

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "render/font/qz_fontnames.h"

class CPDF_Font;

class CPDF_FontGlobals : public CQZ_Allocated {
 public:
  CPDF_FontGlobals() = default;
  // Deletes the standard fonts with their dictionaries.
  ~CPDF_FontGlobals();
  CPDF_FontGlobals(const CPDF_FontGlobals&) = delete;
  CPDF_FontGlobals& operator=(const CPDF_FontGlobals&) = delete;

  // The standard font of an index 0 to 13, made on first request under the
  // standard-font lock; the globals own it. A font that cannot be loaded is
  // remembered as null and not tried again.
  CPDF_Font* GetStandardFont(int32_t index);

 private:
  CPDF_Font* standard_fonts_[QZ_STANDARD_FONT_COUNT] = {};
  bool standard_tried_[QZ_STANDARD_FONT_COUNT] = {};
};

// The lock of the fonts without a document (the standard fonts), which the
// display and the print worker share, and of the standard-font slots.
// Created on first use and never destroyed, so that fonts released at exit
// still find it. Taken after a document's lock, before the font engine's.
CQZ_Lock* PDF_GetStandardFontLock();
