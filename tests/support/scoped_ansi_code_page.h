// Sets the ANSI code page of the OS seam for one scope.
#pragma once

#include <cstdint>

#include "base/iqz_os.h"

namespace test_support {

class ScopedAnsiCodePage {
 public:
  explicit ScopedAnsiCodePage(uint32_t code_page) : previous_(QZ_GetAnsiCodePage()) {
    QZ_SetAnsiCodePage(code_page);
  }
  ~ScopedAnsiCodePage() { QZ_SetAnsiCodePage(previous_); }
  ScopedAnsiCodePage(const ScopedAnsiCodePage&) = delete;
  ScopedAnsiCodePage& operator=(const ScopedAnsiCodePage&) = delete;

 private:
  uint32_t previous_;
};

}  // namespace test_support
