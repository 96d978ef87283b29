#include "base/qz_swapredblue.h"

#include <cstring>

namespace {

void SwapPixels(uint8_t* dest, const uint8_t* src, int pixels) {
  for (int i = 0; i < pixels; ++i, src += 3, dest += 3) {
    const uint8_t first = src[0];
    dest[1] = src[1];
    dest[0] = src[2];
    dest[2] = first;
  }
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

void StoreWord(uint8_t* bytes, uint64_t word) { std::memcpy(bytes, &word, 8); }

// Eight pixels as three little-endian words: a holds pixels 0 and 1 whole
// and the first two bytes of 2, b the last byte of 2, pixels 3 and 4 and the
// first byte of 5, c the rest of 5 and pixels 6 and 7. Within a word a pixel
// exchanges the bytes 2 apart; the split pixels exchange across words. All
// three words are read before any is written, so that a row may be turned
// in place.
void SwapEightPixels(uint8_t* dest, const uint8_t* src) {
  const uint64_t a = LoadWord(src), b = LoadWord(src + 8), c = LoadWord(src + 16);
  constexpr uint64_t kFirstA = 0x00000000FF0000FFull;  // bytes 0 and 3
  constexpr uint64_t kFirstB = 0x000000FF0000FF00ull;  // bytes 1 and 4
  constexpr uint64_t kFirstC = 0x0000FF0000FF0000ull;  // bytes 2 and 5
  StoreWord(dest, (a & 0xFF0000FF0000FF00ull) | (a & kFirstA) << 16 | (a >> 16 & kFirstA) |
                      (b & 0xFF) << 48);
  StoreWord(dest + 8, (b & 0x0000FF0000FF0000ull) | (b & kFirstB) << 16 | (b >> 16 & kFirstB) |
                          (a >> 48 & 0xFF) | (c >> 8 & 0xFF) << 56);
  StoreWord(dest + 16, (c & 0x00FF0000FF0000FFull) | (c & kFirstC) << 16 |
                           (c >> 16 & kFirstC) | (b >> 56) << 8);
}

}  // namespace

void QZ_SwapRedBlue(uint8_t* dest, const uint8_t* src, int pixels) {
  int done = 0;
  if (kLittleEndian) {
    for (; done + 8 <= pixels; done += 8) SwapEightPixels(dest + done * 3, src + done * 3);
  }
  SwapPixels(dest + done * 3, src + done * 3, pixels - done);
}
