/*
 * Converts text between UTF-16 and the ANSI code page through the OS object, and offers both
 * directions as a static table of function pointers.
 */
#include "base/cqz_codepageconverter.h"

#include "base/iqz_os.h"

namespace {

const CQZ_CodePageConverter g_default_converter = {QZ_LocalToWide, QZ_WideToLocal};

}  // namespace

const CQZ_CodePageConverter* QZ_GetDefaultCodePageConverter() { return &g_default_converter; }

CQZ_String16 QZ_LocalToWide(const CQZ_CodePageConverter*, const CQZ_String8& text) {
  CQZ_String16 wide;
  // The code page is asked for on each call; the converter argument is not used.
  if (!text.IsEmpty()) QZ_GetOS()->DecodeCodePage(QZ_GetAnsiCodePage(), text, &wide);
  return wide;
}

CQZ_String8 QZ_WideToLocal(const CQZ_CodePageConverter*, const CQZ_String16& text) {
  CQZ_String8 narrow;
  if (!text.IsEmpty()) QZ_GetOS()->EncodeCodePage(QZ_GetAnsiCodePage(), text, &narrow);
  return narrow;
}
