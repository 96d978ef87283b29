/*
 * Converts between the editors' own data and the flat byte blocks a clipboard carries. Copied
 * objects go through the object archive behind a 12-byte header, and the reader checks that header
 * before it creates objects from the records. Unicode text is cut at its NUL and can then be split
 * into lines of char codes for one font. Pictures travel as DIB blocks, with the same pixel limit
 * in both directions. No function keeps state between calls.
 */
#include "editor/objedit/kwe_clipboard.h"

#include <cmath>
#include <cstring>

#include "codec/bmp/qz_dib.h"
#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "render/ge/cqz_bitmap.h"

namespace {

// The 24-bit format of CQZ_Bitmap (bytes blue, green, red).
constexpr int kRgb24Format = 24;
// Any width or height, so long as the picture's pixels stay within the
// paste limit.
constexpr QZ_DibLimits kPasteLimits = {INT32_MAX, INT32_MAX, KWE_MAX_PASTE_PIXELS};

// Reads little-endian at any alignment. Each byte is widened first, because shifting an int of 128
// or more left by 24 would overflow.
uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies the bit pattern, so BitsFloat gives back exactly the same edge; a cast would cut 10.5 to
// 10.
int32_t FloatBits(float value) {
  int32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float BitsFloat(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The blue, green and red bytes of pixel x of a row; an index past the
// colour table is black.
void PixelAt(const QZ_Dib& dib, const uint8_t* row, int x, uint8_t* bgr) {
  if (dib.bitsPerPixel > 8) {
    QZ_DibDirectColor(dib, row, x, bgr);
    return;
  }
  if (!QZ_DibTableColor(dib, QZ_DibIndex(dib, row, x), bgr)) bgr[0] = bgr[1] = bgr[2] = 0;
}

}  // namespace

std::vector<uint8_t> KWE_WriteExchangeBlock(const std::vector<const CPDF_PageObject*>& objects,
                                            float left, float top) {
  CPDF_ObjectArchiveWriter writer;
  CQZ_ArchiveWriter& archive = writer.GetArchive();
  // This order fixes the offsets KWE_ReadExchangeHeader uses: count at 0, left at 4, top at 8,
  // records from 12.
  archive << int32_t(objects.size()) << FloatBits(left) << FloatBits(top);
  for (const CPDF_PageObject* object : objects) writer.WritePageObject(object);
  if (archive.HasFailed()) return {};
  return std::vector<uint8_t>(archive.GetBuffer(), archive.GetBuffer() + archive.GetSize());
}

bool KWE_ReadExchangeHeader(const uint8_t* data, size_t size, KWE_ExchangeHeader* header) {
  if (!data || size < KWE_EXCHANGE_HEADER_BYTES) return false;
  const int32_t count = int32_t(Read32(data));
  if (count < 0 || count > KWE_MAX_PASTE_OBJECTS) return false;
  // The size test above keeps this subtraction from wrapping. A block of 76 bytes leaves 64 after
  // the header, so a count of 2 passes and 3 is refused.
  if (size_t(count) > (size - KWE_EXCHANGE_HEADER_BYTES) / KWE_EXCHANGE_MIN_RECORD_BYTES)
    return false;
  const float left = BitsFloat(Read32(data + 4)), top = BitsFloat(Read32(data + 8));
  if (!std::isfinite(left) || !std::isfinite(top)) return false;  // nowhere to place them
  header->count = count;
  header->left = left;
  header->top = top;
  return true;
}

bool KWE_ReadExchangeObjects(CPDF_PageObjectHolder* target, const uint8_t* data, size_t size,
                             KWE_ExchangeHeader* header, std::vector<CPDF_PageObject*>* objects) {
  objects->clear();
  // The archive reader takes a 32-bit length, so a longer block is refused before the cast below
  // could make it negative.
  if (!target || size > size_t(INT32_MAX) || !KWE_ReadExchangeHeader(data, size, header))
    return false;
  CPDF_ObjectArchiveReader reader(target, data, int32_t(size));
  int32_t skipped = 0;
  // The reader starts at the block's first byte, so the three 4-byte values must be consumed
  // before the first record.
  for (int i = 0; i < 3; ++i) reader.ReadInt(skipped);  // the header, read above
  for (int32_t i = 0; i < header->count; ++i) {
    CPDF_PageObject* object = nullptr;
    if (!reader.ReadPageObject(object) || !object) {
      // The objects read so far still belong to this function, so they are destroyed before the
      // list is emptied. The header keeps the values already read.
      for (CPDF_PageObject* read : *objects) CPDF_PageObject::Destroy(read);
      objects->clear();
      return false;
    }
    objects->push_back(object);
  }
  return true;
}

CQZ_String16 KWE_TextOfObjects(const std::vector<const CPDF_PageObject*>& objects) {
  CQZ_String16 text;
  for (const CPDF_PageObject* object : objects) {
    if (!object || object->GetType() != PDF_PAGEOBJ_TEXT) continue;
    const auto* textObject = static_cast<const CPDF_TextObject*>(object);
    CPDF_Font* font = textObject->text_state ? textObject->text_state->font : nullptr;
    // An object without a font still gets its line break: "A", an object without a font and "B"
    // give "A\r\n\r\nB".
    if (!text.IsEmpty()) text += u"\r\n";
    for (int32_t i = 0; font && i < textObject->CountItems(); ++i) {
      uint32_t code = 0;
      float x = 0, y = 0;
      textObject->GetItemInfo(i, code, x, y);
      // A kerning item is a spacing adjustment between chars, not a char code to look up.
      if (code == PDF_KERNING_CODE) continue;
      text += font->UnicodeFromCharCode(code);
    }
  }
  return text;
}

CQZ_String16 KWE_ReadClipboardUnicode(const uint8_t* data, size_t size) {
  CQZ_String16 text;
  if (!data) return text;
  // Testing i + 1 leaves out an odd last byte: 5 bytes give two units at most.
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
    if (!unit) break;
    text += unit;
  }
  return text;
}

CQZ_String8 KWE_ReadClipboardAnsi(const uint8_t* data, size_t size) {
  if (!data) return CQZ_String8();
  const void* end = std::memchr(data, 0, size);
  const size_t length = end ? size_t(static_cast<const uint8_t*>(end) - data) : size;
  if (length > size_t(INT32_MAX)) return CQZ_String8();
  return CQZ_String8(data, int32_t(length));
}

// "a\r\n\nb" gives the lines "a", "" and "b". Lookup goes unit by unit, so a surrogate pair is
// looked up as two separate units.
KWE_TextLines KWE_SplitTextLines(const CQZ_String16& text, CPDF_Font* font, int maxLines) {
  KWE_TextLines result;
  if (!font) return result;
  CQZ_String8 line;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'\n') {
      // Tested only when another line is to be added, so exactly maxLines lines do not count as
      // truncated.
      if (int(result.lines.size()) >= maxLines) {
        result.truncated = true;
        return result;
      }
      result.lines.push_back(line);
      line = CQZ_String8();
      continue;
    }
    if (unit == u'\r') continue;
    const int32_t code = font->CharCodeFromUnicode(unit);
    // Code 0 is treated as not encodable, just like a negative result.
    if (code <= 0) {
      result.dropped = true;
      continue;
    }
    font->AppendChar(&line, uint32_t(code));
  }
  if (!line.IsEmpty()) {
    if (int(result.lines.size()) >= maxLines)
      result.truncated = true;
    else
      result.lines.push_back(line);
  }
  return result;
}

std::vector<uint8_t> KWE_DibFromBitmap(const CQZ_Bitmap& bitmap) {
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
  // The product is taken in 64 bits, since two large int sides could overflow before the
  // comparison.
  if (width <= 0 || height <= 0 || int64_t(width) * height > KWE_MAX_PASTE_PIXELS) return {};
  // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16. The
  // zero fill below also sets the padding.
  const size_t rowBytes = size_t(QZ_DibRowBytes(width, 24));
  std::vector<uint8_t> out(QZ_DIB_INFO_HEADER_BYTES + rowBytes * size_t(height), 0);
  QZ_WriteDibHeader24(out.data(), width, height, uint32_t(rowBytes * size_t(height)));
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up, so with a height of 3 the bitmap's row 0 goes to stored row 2.
    uint8_t* row = out.data() + QZ_DIB_INFO_HEADER_BYTES + rowBytes * size_t(height - 1 - y);
    for (int x = 0; x < width; ++x, row += 3) {
      const uint32_t argb = bitmap.GetPixel(x, y);
      row[0] = uint8_t(argb);
      row[1] = uint8_t(argb >> 8);
      row[2] = uint8_t(argb >> 16);
    }
  }
  return out;
}

KWE_DibResult KWE_BitmapFromDib(const uint8_t* data, size_t size, CQZ_Bitmap* bitmap) {
  QZ_Dib dib;
  const QZ_DibResult read = QZ_ReadDib(data, size, kPasteLimits, &dib);
  if (read == QZ_DIB_TOO_LARGE) return KWE_DIB_TOO_LARGE;
  // 16-bit pictures are turned away here although the DIB reader may accept them.
  if (read != QZ_DIB_OK || dib.bitsPerPixel == 16) return KWE_DIB_DAMAGED;
  // The size has already passed the limit, so a bitmap that cannot be created is also reported as
  // too large.
  if (!bitmap->Create(dib.width, dib.height, kRgb24Format)) return KWE_DIB_TOO_LARGE;
  for (int y = 0; y < dib.height; ++y) {
    const uint8_t* row = QZ_DibRow(dib, y);
    uint8_t* dest = bitmap->GetWritableScanline(y);
    for (int x = 0; x < dib.width; ++x) PixelAt(dib, row, x, dest + 3 * x);
  }
  return KWE_DIB_OK;
}
