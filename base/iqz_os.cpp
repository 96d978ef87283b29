#include "base/iqz_os.h"

#include <atomic>

#include "base/cqz_posixos.h"

namespace {

std::atomic<IQZ_OS*> g_installed_os{nullptr};
std::atomic<uint32_t> g_ansi_code_page{QZ_DEFAULT_ANSI_CODEPAGE};

IQZ_OS* DefaultOS() {
  static CQZ_PosixOS os;
  return &os;
}

}  // namespace

IQZ_OS* QZ_GetOS() {
  IQZ_OS* os = g_installed_os.load(std::memory_order_acquire);
  return os ? os : DefaultOS();
}

IQZ_OS* QZ_SetOS(IQZ_OS* os) {
  IQZ_OS* previous = g_installed_os.exchange(os, std::memory_order_acq_rel);
  return previous ? previous : DefaultOS();
}

uint32_t QZ_GetAnsiCodePage() { return g_ansi_code_page.load(std::memory_order_relaxed); }

void QZ_SetAnsiCodePage(uint32_t code_page) {
  g_ansi_code_page.store(code_page, std::memory_order_relaxed);
}
