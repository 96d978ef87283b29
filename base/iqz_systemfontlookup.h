// The hook through which the font side asks the system for an installed font
// program. By default there is none; the font mapper installs a real lookup.
#pragma once

#include <cstdint>

#include "base/cqz_string8.h"

struct QZ_SystemFontRequest {
  CQZ_String8 face_name;  // UTF-8
  int32_t weight;         // 100 to 900
  bool italic;
  uint32_t code_page;  // 0, or the code page the text needs (932, 936, ...)
};

class IQZ_SystemFontLookup {
 public:
  virtual ~IQZ_SystemFontLookup() = default;
  // The whole font file (a collection included) and the face's index in it;
  // false when no installed font fits.
  virtual bool FindFont(const QZ_SystemFontRequest& request, CQZ_String8* font_data,
                        int32_t* face_index) = 0;
};

// The installed lookup, or one that finds nothing. Null restores that;
// returns the previous one.
IQZ_SystemFontLookup* QZ_GetSystemFontLookup();
IQZ_SystemFontLookup* QZ_SetSystemFontLookup(IQZ_SystemFontLookup* lookup);
