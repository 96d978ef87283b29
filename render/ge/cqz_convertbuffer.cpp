/*
 * Converts a rectangle of a bitmap source into caller-supplied rows of another pixel format.
 * QZ_ConvertBuffer picks the route from the pair of formats: a plain copy, a lookup through a
 * 256-entry table, a byte-wise move between 24 and 32 bits, or a reduction to a palette. The first
 * three take one pass over the rows; the reduction reads them twice, once to count colours and
 * once to write indices. The caller must pass a rectangle that lies inside the source and
 * destination rows wide enough for it.
 */
#include "render/ge/cqz_convertbuffer.h"

#include <cstring>

#include "base/cqz_memorymanager.h"
#include "render/ge/cqz_bitmapsource.h"

namespace {

constexpr int kKeyCount = 4096;  // 12-bit colour keys: the top four bits of R, G and B

// Working record of the reduction of true colour to 256 palette entries.
struct CQZ_PaletteBuilder : CQZ_Allocated {
  uint32_t palette[256];
  int keys[kKeyCount];    // sorted by count, ascending
  int counts[kKeyCount];  // counts, then the palette index of each sorted position
  int distinct = 0;
  uint8_t index_of_key[kKeyCount];
};

// Drops the low four bits of each channel: the bytes 0x12, 0xAB, 0xFF (blue, green, red) give key
// 0xFA1.
int KeyOf(const uint8_t* bgr) { return (bgr[2] >> 4) << 8 | (bgr[1] >> 4) << 4 | bgr[0] >> 4; }

// The dropped low bits come back as zero, so key 0xFA1 gives 0xFFF0A010 and pure white comes out
// as 0xFFF0F0F0.
uint32_t ColorOfKey(int key) {
  return QZ_ARGB(0xFF, ((key >> 8) & 0xF) << 4, ((key >> 4) & 0xF) << 4, (key & 0xF) << 4);
}

// Quicksort by count: the first element of a range is the pivot and the holes
// are filled alternately from the right and the left end. The smaller part
// recurses, so the depth stays below log2 of the key count.
void SortByCount(int* counts, int* keys, int low, int high) {
  while (low < high) {
    // Taking the pivot out leaves a hole at low, which is why the scan starts from the right. For
    // the counts 5, 3, 9 the 3 moves into the hole, i and j meet at 1 and the 5 lands there: 3, 5,
    // 9. Keys move along with their counts.
    const int pivot_count = counts[low], pivot_key = keys[low];
    int i = low, j = high;
    while (i < j) {
      while (i < j && counts[j] >= pivot_count) --j;
      counts[i] = counts[j];
      keys[i] = keys[j];
      while (i < j && counts[i] <= pivot_count) ++i;
      counts[j] = counts[i];
      keys[j] = keys[i];
    }
    counts[i] = pivot_count;
    keys[i] = pivot_key;
    if (i - low < high - i) {
      SortByCount(counts, keys, low, i - 1);
      low = i + 1;
    } else {
      SortByCount(counts, keys, i + 1, high);
      high = i - 1;
    }
  }
}

int Distance(uint32_t a, uint32_t b) {
  const int dr = QZ_ARGBRed(a) - QZ_ARGBRed(b);
  const int dg = QZ_ARGBGreen(a) - QZ_ARGBGreen(b);
  const int db = QZ_ARGBBlue(a) - QZ_ARGBBlue(b);
  return dr * dr + dg * dg + db * db;
}

// Keeps the 256 most frequent keys as the palette, the most frequent first, and maps each key that
// occurs to an index. Expects distinct to be 0 on entry. Entries of index_of_key for keys that do
// not occur stay unset.
void BuildPalette(CQZ_PaletteBuilder& pb, const int* histogram) {
  for (int key = 0; key < kKeyCount; ++key) {
    if (!histogram[key]) continue;
    pb.counts[pb.distinct] = histogram[key];
    pb.keys[pb.distinct++] = key;
  }
  const int n = pb.distinct;
  SortByCount(pb.counts, pb.keys, 0, n - 1);
  for (int i = 0; i < 256; ++i) {
    // The sort is ascending, so entry i is taken from the far end; with fewer than 256 keys the
    // remaining entries are opaque black.
    pb.palette[i] = n - 1 - i >= 0 ? ColorOfKey(pb.keys[n - 1 - i]) : 0xFF000000;
  }
  for (int pos = 0; pos < n; ++pos) {
    // With 300 distinct keys, position 299 gets index 0 and position 44 index 255; positions 0 to
    // 43 come out at 256 or more and need a substitute.
    int index = n - 1 - pos;
    if (index >= 256) {  // a rare colour: the nearest kept entry
      const uint32_t color = ColorOfKey(pb.keys[pos]);
      // Above any possible distance: channels of key colours differ by at most 240, and 3 x 240 x
      // 240 is 172800. So index is sure to be replaced by a kept entry; on a tie the lower index
      // wins.
      int best = 1000000;
      for (int i = 0; i < 256; ++i) {
        const int d = Distance(color, pb.palette[i]);
        if (d < best) {
          best = d;
          index = i;
        }
      }
    }
    pb.counts[pos] = index;
    pb.index_of_key[pb.keys[pos]] = uint8_t(index);
  }
}

bool ReduceToPalette(uint8_t* dest, int dest_pitch, int width, int height,
                     const CQZ_BitmapSource* source, int src_left, int src_top,
                     uint32_t** palette_out) {
  CQZ_PaletteBuilder* pb = new CQZ_PaletteBuilder;
  int* histogram = static_cast<int*>(QZ_AllocEx(sizeof(int) * kKeyCount, QZ_ALLOC_MAYFAIL));
  uint32_t* palette = static_cast<uint32_t*>(QZ_AllocEx(sizeof(uint32_t) * 256, QZ_ALLOC_MAYFAIL));
  // The palette goes to the caller on success and is freed here otherwise; the two working blocks
  // are released on both paths.
  const bool ok = pb && histogram && palette;
  if (ok) {
    const size_t step = size_t(source->GetBPP() / 8);
    std::memset(histogram, 0, sizeof(int) * kKeyCount);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = source->GetScanline(src_top + y) + src_left * step;
      for (int x = 0; x < width; ++x) ++histogram[KeyOf(src + x * step)];
    }
    BuildPalette(*pb, histogram);
    // The second pass looks up keys that the first one counted, so the source has to return the
    // same rows again.
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = source->GetScanline(src_top + y) + src_left * step;
      uint8_t* out = dest + size_t(y) * dest_pitch;
      for (int x = 0; x < width; ++x) out[x] = pb->index_of_key[KeyOf(src + x * step)];
    }
    std::memcpy(palette, pb->palette, sizeof(pb->palette));
    *palette_out = palette;
  } else {
    QZ_Free(palette);
  }
  QZ_Free(histogram);
  delete pb;
  return ok;
}

int BitAt(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

void CopySameFormat(uint8_t* dest, int dest_pitch, int width, int height,
                    const CQZ_BitmapSource* source, int src_left, int src_top) {
  const int bpp = source->GetBPP();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source->GetScanline(src_top + y);
    uint8_t* out = dest + size_t(y) * dest_pitch;
    if (bpp != 1) {
      const size_t bytes = size_t(bpp / 8);
      std::memcpy(out, src + src_left * bytes, width * bytes);
      continue;
    }
    // src_left need not be a multiple of 8, so bits move one at a time: with src_left 3 the
    // source's bit 0x10 becomes 0x80. Clearing first lets the loop set just the ones and leaves
    // the spare bits of the last byte at 0.
    std::memset(out, 0, (size_t(width) + 7) / 8);
    for (int x = 0; x < width; ++x)
      if (BitAt(src, src_left + x)) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
}

// Sources of 1 or 8 bits through a table of their palette's colours.
void ConvertIndexed(uint8_t* dest, int dest_pitch, int out_bytes, int width, int height,
                    const CQZ_BitmapSource* source, int src_left, int src_top,
                    const uint32_t* table) {
  const bool bits = source->GetBPP() == 1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source->GetScanline(src_top + y);
    uint8_t* out = dest + size_t(y) * dest_pitch;
    for (int x = 0; x < width; ++x, out += out_bytes) {
      const uint32_t c = table[bits ? BitAt(src, src_left + x) : src[src_left + x]];
      // For one output byte the table holds the finished value in its low byte, not a colour.
      if (out_bytes == 1) {
        *out = uint8_t(c);
        continue;
      }
      out[0] = uint8_t(QZ_ARGBBlue(c));
      out[1] = uint8_t(QZ_ARGBGreen(c));
      out[2] = uint8_t(QZ_ARGBRed(c));
      if (out_bytes == 4) out[3] = uint8_t(QZ_ARGBAlpha(c));
    }
  }
}

// True-colour sources to 24 or 32 bits; alpha_byte < 0 keeps the fourth source
// byte, else writes that value.
void ConvertTrueColor(uint8_t* dest, int dest_pitch, int out_bytes, int width, int height,
                      const CQZ_BitmapSource* source, int src_left, int src_top, int alpha_byte) {
  const int in_bytes = source->GetBPP() / 8;
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = source->GetScanline(src_top + y) + size_t(src_left) * in_bytes;
    uint8_t* out = dest + size_t(y) * dest_pitch;
    for (int x = 0; x < width; ++x, out += out_bytes, src += in_bytes) {
      out[0] = src[0];
      out[1] = src[1];
      out[2] = src[2];
      // A negative alpha_byte needs a 32-bit source, since a 24-bit pixel has no src[3].
      if (out_bytes == 4) out[3] = uint8_t(alpha_byte < 0 ? src[3] : alpha_byte);
    }
  }
}

uint32_t GrayOf(uint32_t c) { return QZ_Gray(QZ_ARGBRed(c), QZ_ARGBGreen(c), QZ_ARGBBlue(c)); }

}  // namespace

bool QZ_ConvertBuffer(int dest_format, uint8_t* dest, int dest_pitch, int width, int height,
                      const CQZ_BitmapSource* source, int src_left, int src_top,
                      uint32_t** palette_out) {
  uint32_t* unused_palette = nullptr;
  if (!palette_out) palette_out = &unused_palette;
  *palette_out = nullptr;
  if (!dest || !source || width <= 0 || height <= 0) return false;
  const int sf = source->GetFormat();
  // Equal formats are copied without looking at colours. palette_out stays null even for 8 bits,
  // so the indices still refer to the source's palette.
  if (dest_format == sf) {
    CopySameFormat(dest, dest_pitch, width, height, source, src_left, src_top);
    return true;
  }
  const bool indexed = sf == QZ_FMT_1BPP || sf == QZ_FMT_8BPP;
  const bool true_color = sf == QZ_FMT_RGB || sf == QZ_FMT_RGB32 || sf == QZ_FMT_ARGB;
  uint32_t table[256];
  if (indexed) {
    for (int i = 0; i < source->PaletteSize(); ++i) table[i] = source->GetPaletteEntry(i);
  }
  switch (dest_format) {
    case QZ_FMT_8BPP:
      if (!true_color) return false;
      return ReduceToPalette(dest, dest_pitch, width, height, source, src_left, src_top,
                             palette_out);
    case QZ_FMT_RGB:
    case QZ_FMT_RGB32:
    case QZ_FMT_ARGB: {
      const int out_bytes = QZ_FormatBpp(dest_format) / 8;
      if (indexed) {
        ConvertIndexed(dest, dest_pitch, out_bytes, width, height, source, src_left, src_top,
                       table);
      } else if (true_color && !(out_bytes == 3 && sf == QZ_FMT_RGB)) {
        // A 32-bit pixel without alpha reads as opaque wherever it goes.
        const int alpha = sf == QZ_FMT_ARGB ? -1 : 0xFF;
        ConvertTrueColor(dest, dest_pitch, out_bytes, width, height, source, src_left, src_top,
                         alpha);
      } else {
        return false;
      }
      return true;
    }
    case QZ_FMT_MASK8:
      if (sf == QZ_FMT_MASK1) {
        table[0] = 0;
        table[1] = 255;
      } else if (indexed && source->GetPalette()) {
        // A palette sets the mask value by the grey level of its colours; without one the branches
        // below take 0 and 255 for bits and the index itself for bytes.
        for (int i = 0; i < source->PaletteSize(); ++i) table[i] = GrayOf(table[i]);
      } else if (sf == QZ_FMT_1BPP) {
        table[0] = 0;
        table[1] = 255;
      } else if (sf == QZ_FMT_8BPP) {
        for (int i = 0; i < 256; ++i) table[i] = uint32_t(i);
      } else {
        return false;
      }
      ConvertIndexed(dest, dest_pitch, 1, width, height, source, src_left, src_top, table);
      return true;
  }
  return false;
}
