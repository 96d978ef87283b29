// The POSIX seam counting the font files (TrueType, OpenType and collection
// files) opened through it, for tests of what a font lookup reads.
#pragma once

#include <strings.h>

#include <cstring>

#include "base/cqz_posixos.h"

namespace test_support {

class FontFileOpenings : public CQZ_PosixOS {
 public:
  IQZ_OSFile* OpenFile(const CQZ_String8& path, QZ_FileMode mode) override {
    const char* dot = std::strrchr(path.c_str(), '.');
    if (dot && (strcasecmp(dot, ".ttf") == 0 || strcasecmp(dot, ".otf") == 0 ||
                strcasecmp(dot, ".ttc") == 0)) {
      ++count;
    }
    return CQZ_PosixOS::OpenFile(path, mode);
  }
  int count = 0;
};

}  // namespace test_support
