// The process-wide font state of the page module: the standard 14 fonts,
// made on first use and shared by every document, the CMap manager, and the
// built-in CMap lists and CID-to-Unicode tables of the CJK collections.
#pragma once

#include <cstdint>

#include "base/cqz_lock.h"
#include "base/cqz_memorymanager.h"
#include "pdf/cmap/cpdf_cmapmanager.h"
#include "pdf/cmap/cpdf_embeddedcmap.h"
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

  CPDF_CMapManager* GetCMapManager() { return &cmap_manager_; }

  // The built-in list and table of a charset 1 to 4 (constant data), set
  // once at start-up before any document exists; null and a count of 0
  // for others.
  void SetEmbeddedCMaps(int32_t charset, const CPDF_EmbeddedCMapEntry* list, int32_t count);
  void SetEmbeddedCID2Unicode(int32_t charset, const uint16_t* table, int32_t count);
  const CPDF_EmbeddedCMapEntry* GetEmbeddedCMaps(int32_t charset, int32_t* count) const;
  const uint16_t* GetEmbeddedCID2Unicode(int32_t charset, int32_t* count) const;

 private:
  template <typename T>
  struct ConstantData {
    const T* data = nullptr;
    int32_t count = 0;
  };

  CPDF_Font* standard_fonts_[QZ_STANDARD_FONT_COUNT] = {};
  bool standard_tried_[QZ_STANDARD_FONT_COUNT] = {};
  CPDF_CMapManager cmap_manager_{this};
  ConstantData<CPDF_EmbeddedCMapEntry> embedded_cmaps_[PDF_CHARSET_UCS];
  ConstantData<uint16_t> embedded_cid2unicode_[PDF_CHARSET_UCS];
};

// The page module's font globals and their CMap manager; null before the
// page module is installed.
CPDF_FontGlobals* PDF_GetFontGlobals();
CPDF_CMapManager* PDF_GetCMapManager();

// The lock of the fonts without a document (the standard fonts), which the
// display and the print worker share, and of the standard-font slots.
// Created on first use and never destroyed, so that fonts released at exit
// still find it. Taken after a document's lock, before the font engine's.
CQZ_Lock* PDF_GetStandardFontLock();
