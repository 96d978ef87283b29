// libFuzzer entry of the CF_DIB reader (a picture any program may put on
// the clipboard): the block becomes a 24-bit bitmap or is refused.
#include <cstddef>
#include <cstdint>

#include "editor/objedit/kwe_clipboard.h"
#include "render/ge/cqz_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQZ_Bitmap bitmap;
  if (KWE_BitmapFromDib(data, size, &bitmap) == KWE_DIB_OK)
    (void)bitmap.GetPixel(bitmap.GetWidth() - 1, bitmap.GetHeight() - 1);
  return 0;
}
