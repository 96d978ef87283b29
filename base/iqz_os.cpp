/*
 * Holds the process-wide operating-system seam and the ANSI code page, and converts text between
 * UTF-16LE bytes and 16-bit units. The seam pointer is null until one is installed; the POSIX seam
 * is then made on first use. The converters use none of this state and clear their output first.
 */
#include "base/iqz_os.h"

#include <atomic>

#include "base/cqz_posixos.h"

namespace {

std::atomic<IQZ_OS*> g_installed_os{nullptr};
std::atomic<uint32_t> g_ansi_code_page{QZ_DEFAULT_ANSI_CODEPAGE};

// Never destroyed, so that code running at exit still reaches a seam.
IQZ_OS* DefaultOS() {
  static IQZ_OS* const os = new CQZ_PosixOS;
  return os;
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

// Relaxed order is enough because the number stands alone and publishes no other data.
uint32_t QZ_GetAnsiCodePage() { return g_ansi_code_page.load(std::memory_order_relaxed); }

void QZ_SetAnsiCodePage(uint32_t code_page) {
  g_ansi_code_page.store(code_page, std::memory_order_relaxed);
}

bool QZ_DecodeUtf16LE(CQZ_String8View bytes, CQZ_String16* text) {
  text->Empty();
  if (bytes.IsEmpty()) return true;
  // Rounding up gives a lone last byte its own unit: 5 bytes make 3 units, and the third has no
  // high byte.
  int32_t units = (bytes.GetLength() + 1) / 2;  // an odd last byte is replaced
  char16_t* out = text->GetBuffer(units);
  if (!out) return false;
  const uint8_t* in = bytes.GetRawPtr();
  for (int32_t i = 0; i < units; ++i) {
    bool whole = 2 * i + 1 < bytes.GetLength();
    out[i] = whole ? static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8) : QZ_REPLACEMENT_UNIT;
  }
  text->ReleaseBuffer(units);
  return true;
}

bool QZ_EncodeUtf16LE(const CQZ_String16& text, CQZ_String8* bytes) {
  bytes->Empty();
  if (text.IsEmpty()) return true;
  // Tested before doubling, so that the byte count stays within the string limit.
  if (text.GetLength() > QZ_STRING_MAX_LENGTH / 2) return false;
  int32_t size = 2 * text.GetLength();
  char* out = bytes->GetBuffer(size);
  if (!out) return false;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    out[2 * i] = static_cast<char>(text[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  bytes->ReleaseBuffer(size);
  return true;
}
