// The seam through which the font mapper reaches the system's installed
// fonts: it lists their families, creates a font by face name and style the
// way the system matches it, and reads that font's bytes. The Windows side
// implements it over GDI; natively a lookup over the font folders stands in.
// By default there are no system fonts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_string8.h"

// Font names are the system's 8-bit form: the ANSI code page on Windows,
// UTF-8 elsewhere.

// Table tag of a whole font collection, for GetDataSize and ReadData; tag 0
// means the whole font (the face itself inside a collection).
constexpr uint32_t QZ_FONT_TABLE_COLLECTION = 0x74746366;  // 'ttcf'

struct QZ_SystemFontRequest {
  CQZ_String8 face_name;
  int32_t weight;  // 100 to 900
  bool italic;
  uint8_t charset;       // Windows charset: 0 ANSI, 1 default, 2 symbol, 128 Shift-JIS, ...
  uint8_t pitch_family;  // low bits pitch, 0x10 roman, 0x40 script
};

// A created font. Deleting it releases it.
class IQZ_SystemFont {
 public:
  virtual ~IQZ_SystemFont() = default;
  // The face name the system chose for the request.
  virtual CQZ_String8 GetFaceName() = 0;
  // The charset the chosen font reports in its text metrics.
  virtual uint8_t GetCharset() = 0;
  // Size in bytes of a table (big-endian tag), of the whole font (0) or of
  // its collection (QZ_FONT_TABLE_COLLECTION); -1 when there is none.
  virtual int64_t GetDataSize(uint32_t table) = 0;
  // Exactly size bytes of the table from offset; false on any failure.
  virtual bool ReadData(uint32_t table, int64_t offset, void* buffer, size_t size) = 0;
};

class IQZ_SystemFontFamilyVisitor {
 public:
  virtual ~IQZ_SystemFontFamilyVisitor() = default;
  // One family in one charset, in the system's order; a family may come
  // once per charset it supports.
  virtual void OnFamily(CQZ_String8View name, uint8_t charset, bool truetype) = 0;
};

class IQZ_SystemFontLookup {
 public:
  virtual ~IQZ_SystemFontLookup() = default;
  virtual void EnumerateFamilies(IQZ_SystemFontFamilyVisitor* visitor) = 0;
  // The font the system picks for the request (it may be another face than
  // the one named), or null when it has none at all. The caller deletes it.
  virtual IQZ_SystemFont* MatchFont(const QZ_SystemFontRequest& request) = 0;
};

// The installed lookup, or one that finds nothing. Null restores that;
// returns the previous one.
IQZ_SystemFontLookup* QZ_GetSystemFontLookup();
IQZ_SystemFontLookup* QZ_SetSystemFontLookup(IQZ_SystemFontLookup* lookup);
