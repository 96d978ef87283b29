/*
 * Keeps one process-wide converter pointer in an atomic, so threads can read and replace it
 * without a lock.
 */
#include "editor/shell/document/kwe_texttopath.h"

#include <atomic>

namespace {
std::atomic<KWE_TextToPathConverter> g_converter{nullptr};
}  // namespace

KWE_TextToPathConverter KWE_GetTextToPathConverter() { return g_converter.load(); }

KWE_TextToPathConverter KWE_SetTextToPathConverter(KWE_TextToPathConverter converter) {
  return g_converter.exchange(converter);
}
