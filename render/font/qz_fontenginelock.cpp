/*
 * Hands every caller the same lock, initialised thread-safely as a function-local static.
 */
#include "render/font/qz_fontenginelock.h"

CQZ_Lock* QZ_GetFontEngineLock() {
  static CQZ_Lock* const lock = new CQZ_Lock;
  return lock;
}
