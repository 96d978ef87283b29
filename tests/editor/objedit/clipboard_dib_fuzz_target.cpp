// libFuzzer entry of the CF_DIB readers (a picture any program may put on
// the clipboard): the block is read by the BMP codec's DIB reader under the
// rules of both editors, the object editor's 24-bit bitmap and the image
// editor's 32-bit one. Each gives a picture or refuses the block, and where
// both take a 24- or 32-bit picture their colours agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "codec/bmp/qz_dib.h"
#include "editor/image/kwe_dib.h"
#include "editor/objedit/kwe_clipboard.h"
#include "render/ge/cqz_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CQZ_Bitmap pasted;
  const bool objectTook = KWE_BitmapFromDib(data, size, &pasted) == KWE_DIB_OK;
  std::unique_ptr<CQZ_Bitmap> image(KWE_BitmapFromDIB(data, size));
  if (!objectTook || !image) return 0;
  QZ_Dib dib;
  const QZ_DibLimits any = {INT32_MAX, INT32_MAX, INT64_MAX};
  if (QZ_ReadDib(data, size, any, &dib) != QZ_DIB_OK) abort();
  if (dib.bitsPerPixel == 8) return 0;  // an index past the table differs on purpose
  if (pasted.GetWidth() != image->GetWidth() || pasted.GetHeight() != image->GetHeight()) abort();
  for (int y = 0; y < pasted.GetHeight(); ++y) {
    for (int x = 0; x < pasted.GetWidth(); ++x) {
      if ((pasted.GetPixel(x, y) ^ image->GetPixel(x, y)) & 0xFFFFFF) abort();
    }
  }
  return 0;
}
