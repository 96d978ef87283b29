/*
 * Finds an image's pixel size by reading only a few header bytes at offsets each format fixes.
 * QZ_ReadImageFileSize reads the first 8 bytes, picks one format by its signature and hands over
 * to that format's reader; once a signature matches, no other format is tried. The readers fetch
 * through Reader and end in Found, which writes the result only when both sides are positive. A
 * short read makes a reader fail, except that an icon entry without a readable PNG header falls
 * back to its directory size.
 */
#include "codec/qz_imagefilesize.h"

#include <algorithm>
#include <cstring>

namespace {

// Marker segments a JPEG header walk looks at before it gives up.
constexpr int kMaxJpegSegments = 4096;
// Entries of an icon directory looked at.
constexpr int kMaxIconEntries = 256;

// Holds a reference, so it must not outlive the callable it was made from.
struct Reader {
  const QZ_FileReadAt& read;
  bool Bytes(uint64_t offset, uint8_t* out, size_t size) const {
    // All or nothing: a partial read counts as failure, so callers never look at half-filled
    // buffers.
    return read(offset, out, size) == size;
  }
};

uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

bool Found(int64_t w, int64_t h, int64_t* width, int64_t* height) {
  if (w <= 0 || h <= 0) return false;
  *width = w;
  *height = h;
  return true;
}

bool BmpSize(const Reader& r, uint64_t at, int64_t* width, int64_t* height) {
  uint8_t h[16];
  if (!r.Bytes(at, h, sizeof h)) return false;
  // A header size of 12 marks the old core header, whose sides are unsigned 16-bit; the later
  // headers hold signed 32-bit sides at wider offsets.
  if (Le32(h) == 12) return Found(Le16(h + 4), Le16(h + 6), width, height);
  const int64_t w = int32_t(Le32(h + 4));
  const int64_t ht = int32_t(Le32(h + 8));
  // A negative height means rows stored top first. Negating in 64 bits keeps even -2147483648
  // valid, as 2147483648.
  return Found(w, ht < 0 ? -ht : ht, width, height);
}

bool PngSize(const Reader& r, uint64_t at, int64_t* width, int64_t* height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width and height of 4 bytes each.
  uint8_t h[24];
  if (!r.Bytes(at, h, sizeof h) || std::memcmp(h, kSignature, 8) != 0 ||
      std::memcmp(h + 12, "IHDR", 4) != 0)
    return false;
  return Found(Be32(h + 16), Be32(h + 20), width, height);
}

bool IsJpegFrameMarker(uint8_t m) {
  // C4, C8 and CC lie inside the frame range but are no frame headers (C4 holds Huffman tables, CC
  // arithmetic coding conditions).
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool JpegSize(const Reader& r, int64_t* width, int64_t* height) {
  uint64_t at = 2;
  // Fill bytes and bare markers use up a turn as well, so the bound limits the reads however the
  // file is built.
  for (int i = 0; i < kMaxJpegSegments; ++i) {
    uint8_t m[2];
    if (!r.Bytes(at, m, 2) || m[0] != 0xFF) return false;
    if (m[1] == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    // These markers stand alone, with no length field after them to skip by.
    if (m[1] == 0xD8 || (m[1] >= 0xD0 && m[1] <= 0xD7) || m[1] == 0x01) {
      at += 2;
      continue;
    }
    if (m[1] == 0xD9 || m[1] == 0xDA) return false;  // no frame header before the data
    // Length (2), precision (1), height (2), width (2): height comes before width. Other segments
    // need only the length.
    uint8_t s[7];
    if (!r.Bytes(at + 2, s, IsJpegFrameMarker(m[1]) ? 7 : 2)) return false;
    if (IsJpegFrameMarker(m[1])) return Found(Be16(s + 5), Be16(s + 3), width, height);
    const uint32_t length = Be16(s);
    if (length < 2) return false;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 puts
    // the next marker at 20.
    at += 2 + length;
  }
  return false;
}

bool TiffSize(const Reader& r, bool little, int64_t* width, int64_t* height) {
  auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
  auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
  uint8_t h[8];
  if (!r.Bytes(0, h, sizeof h)) return false;
  const uint64_t ifd = u32(h + 4);
  uint8_t n[2];
  if (!r.Bytes(ifd, n, 2)) return false;
  const uint32_t count = u16(n);
  int64_t w = 0, ht = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t e[12];
    if (!r.Bytes(ifd + 2 + 12 * uint64_t(i), e, sizeof e)) return false;
    const uint32_t tag = u16(e), type = u16(e + 2);
    if (tag != 256 && tag != 257) continue;
    // A 16-bit value sits in the first two bytes of the 4-byte field. In a big-endian file 640 is
    // 02 80 00 00, which read as 32 bits would give 41943040. Other types give 0, which Found
    // refuses.
    const int64_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
    (tag == 256 ? w : ht) = value;
    if (w && ht) break;
  }
  return Found(w, ht, width, height);
}

// The largest image of the icon: an embedded PNG by its own header, an
// embedded bitmap by the directory (0 meaning 256).
bool IconSize(const Reader& r, int64_t* width, int64_t* height) {
  uint8_t h[6];
  if (!r.Bytes(0, h, sizeof h)) return false;
  const int count = std::min<int>(int(Le16(h + 4)), kMaxIconEntries);
  int64_t best_w = 0, best_h = 0;
  for (int i = 0; i < count; ++i) {
    uint8_t e[16];
    if (!r.Bytes(6 + 16 * uint64_t(i), e, sizeof e)) return false;
    int64_t w = e[0] ? e[0] : 256, ht = e[1] ? e[1] : 256;
    int64_t pw = 0, ph = 0;
    // The directory has one byte per side and cannot state more than 256, so a PNG's own header
    // takes precedence.
    if (PngSize(r, Le32(e + 12), &pw, &ph)) {
      w = pw;
      ht = ph;
    }
    if (w * ht > best_w * best_h) {
      best_w = w;
      best_h = ht;
    }
  }
  return Found(best_w, best_h, width, height);
}

}  // namespace

bool QZ_ReadImageFileSize(const QZ_FileReadAt& read, int64_t* width, int64_t* height) {
  const Reader r{read};
  uint8_t head[8];
  if (!r.Bytes(0, head, sizeof head)) return false;
  if (head[0] == 'B' && head[1] == 'M') return BmpSize(r, 14, width, height);
  if (head[0] == 0x89 && head[1] == 'P') return PngSize(r, 0, width, height);
  if (head[0] == 0xFF && head[1] == 0xD8) return JpegSize(r, width, height);
  if (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0) {
    uint8_t s[4];
    return r.Bytes(6, s, 4) && Found(Le16(s), Le16(s + 2), width, height);
  }
  if (std::memcmp(head, "II*\0", 4) == 0) return TiffSize(r, true, width, height);
  if (std::memcmp(head, "MM\0*", 4) == 0) return TiffSize(r, false, width, height);
  // Four bytes of small numbers are the weakest signature, so it is tested last.
  if (Le16(head) == 0 && Le16(head + 2) == 1) return IconSize(r, width, height);
  return false;
}
