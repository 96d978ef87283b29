#include "editor/objedit/kwe_clipboard.h"

#include <cstring>

#include "pdf/font/cpdf_font.h"
#include "pdf/page/cpdf_pageobject.h"
#include "pdf/page/cpdf_pageobjectholder.h"
#include "pdf/page/cpdf_textobject.h"
#include "pdfwrite/cpdf_objectarchive.h"
#include "render/ge/cqz_bitmap.h"

namespace {

// The BITMAPINFOHEADER of a DIB and the values the reader takes.
constexpr size_t kDibHeaderBytes = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr size_t kBitfieldMaskBytes = 12;
// The 24-bit format of CQZ_Bitmap (bytes blue, green, red).
constexpr int kRgb24Format = 24;

uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(value >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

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

// The top 8 bits of a colour field of a BI_BITFIELDS pixel.
uint8_t Field(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  int width = 0;
  while (shift + width < 32 && (mask >> (shift + width) & 1)) ++width;
  const uint32_t value = (pixel & mask) >> shift;
  return uint8_t(width >= 8 ? value >> (width - 8) : value << (8 - width));
}

struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool topDown = false;
  int bpp = 0;
  uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
  const uint8_t* palette = nullptr;
  uint32_t colours = 0;
  const uint8_t* bits = nullptr;
  int64_t rowBytes = 0;
};

KWE_DibResult ParseDib(const uint8_t* data, size_t size, DibLayout* layout) {
  if (!data || size < kDibHeaderBytes) return KWE_DIB_DAMAGED;
  const uint32_t headerBytes = Read32(data);
  if (headerBytes < kDibHeaderBytes || headerBytes > size) return KWE_DIB_DAMAGED;
  const int32_t width = int32_t(Read32(data + 4));
  const int32_t height = int32_t(Read32(data + 8));
  const uint16_t planes = Read16(data + 12);
  const int bpp = Read16(data + 14);
  const uint32_t compression = Read32(data + 16);
  const uint32_t used = Read32(data + 32);
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1) return KWE_DIB_DAMAGED;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return KWE_DIB_DAMAGED;
  const bool bitfields = compression == kBiBitfields;
  if (compression != kBiRgb && !(bitfields && bpp == 32)) return KWE_DIB_DAMAGED;
  layout->width = width;
  layout->height = height < 0 ? -height : height;
  layout->topDown = height < 0;
  layout->bpp = bpp;
  if (int64_t(layout->width) * layout->height > KWE_MAX_PASTE_PIXELS) return KWE_DIB_TOO_LARGE;
  size_t offset = headerBytes;
  if (bitfields) {
    // Headers with room for them hold the three masks; a shorter header is
    // followed by them.
    const uint8_t* masks = data + kDibHeaderBytes;
    if (headerBytes < kDibHeaderBytes + kBitfieldMaskBytes) {
      if (size - offset < kBitfieldMaskBytes) return KWE_DIB_DAMAGED;
      masks = data + offset;
      offset += kBitfieldMaskBytes;
    }
    for (int i = 0; i < 3; ++i) layout->masks[i] = Read32(masks + 4 * i);
  }
  if (bpp <= 8) {
    const uint32_t most = 1u << bpp;
    layout->colours = used ? used : most;
    if (layout->colours > most || size - offset < size_t(layout->colours) * 4)
      return KWE_DIB_DAMAGED;
    layout->palette = data + offset;
    offset += size_t(layout->colours) * 4;
  }
  layout->rowBytes = (int64_t(width) * bpp + 31) / 32 * 4;
  if (int64_t(size - offset) / layout->rowBytes < layout->height) return KWE_DIB_DAMAGED;
  layout->bits = data + offset;
  return KWE_DIB_OK;
}

// The blue, green and red bytes of pixel x of a row.
void PixelAt(const DibLayout& layout, const uint8_t* row, int x, uint8_t* bgr) {
  if (layout.bpp == 24) {
    std::memcpy(bgr, row + 3 * x, 3);
    return;
  }
  if (layout.bpp == 32) {
    const uint32_t pixel = Read32(row + 4 * x);
    bgr[0] = Field(pixel, layout.masks[2]);
    bgr[1] = Field(pixel, layout.masks[1]);
    bgr[2] = Field(pixel, layout.masks[0]);
    return;
  }
  const int perByte = 8 / layout.bpp;
  const int shift = (perByte - 1 - x % perByte) * layout.bpp;
  const uint32_t index = (row[x / perByte] >> shift) & ((1u << layout.bpp) - 1);
  if (index >= layout.colours) {
    bgr[0] = bgr[1] = bgr[2] = 0;
    return;
  }
  std::memcpy(bgr, layout.palette + 4 * index, 3);
}

}  // namespace

std::vector<uint8_t> KWE_WriteExchangeBlock(const std::vector<const CPDF_PageObject*>& objects,
                                            float left, float top) {
  CPDF_ObjectArchiveWriter writer;
  CQZ_ArchiveWriter& archive = writer.GetArchive();
  archive << int32_t(objects.size()) << FloatBits(left) << FloatBits(top);
  for (const CPDF_PageObject* object : objects) writer.WritePageObject(object);
  if (archive.HasFailed()) return {};
  return std::vector<uint8_t>(archive.GetBuffer(), archive.GetBuffer() + archive.GetSize());
}

bool KWE_ReadExchangeHeader(const uint8_t* data, size_t size, KWE_ExchangeHeader* header) {
  if (!data || size < KWE_EXCHANGE_HEADER_BYTES) return false;
  const int32_t count = int32_t(Read32(data));
  if (count < 0 || count > KWE_MAX_PASTE_OBJECTS) return false;
  if (size_t(count) > (size - KWE_EXCHANGE_HEADER_BYTES) / KWE_EXCHANGE_MIN_RECORD_BYTES)
    return false;
  header->count = count;
  header->left = BitsFloat(Read32(data + 4));
  header->top = BitsFloat(Read32(data + 8));
  return true;
}

bool KWE_ReadExchangeObjects(CPDF_PageObjectHolder* target, const uint8_t* data, size_t size,
                             KWE_ExchangeHeader* header, std::vector<CPDF_PageObject*>* objects) {
  objects->clear();
  if (!target || size > size_t(INT32_MAX) || !KWE_ReadExchangeHeader(data, size, header))
    return false;
  CPDF_ObjectArchiveReader reader(target, data, int32_t(size));
  int32_t skipped = 0;
  for (int i = 0; i < 3; ++i) reader.ReadInt(skipped);  // the header, read above
  for (int32_t i = 0; i < header->count; ++i) {
    CPDF_PageObject* object = nullptr;
    if (!reader.ReadPageObject(object) || !object) {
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
    if (!text.IsEmpty()) text += u"\r\n";
    for (int32_t i = 0; font && i < textObject->CountItems(); ++i) {
      uint32_t code = 0;
      float x = 0, y = 0;
      textObject->GetItemInfo(i, code, x, y);
      if (code == PDF_KERNING_CODE) continue;
      text += font->UnicodeFromCharCode(code);
    }
  }
  return text;
}

CQZ_String16 KWE_ReadClipboardUnicode(const uint8_t* data, size_t size) {
  CQZ_String16 text;
  if (!data) return text;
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

KWE_TextLines KWE_SplitTextLines(const CQZ_String16& text, CPDF_Font* font, int maxLines) {
  KWE_TextLines result;
  if (!font) return result;
  CQZ_String8 line;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'\n') {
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
  if (width <= 0 || height <= 0 || int64_t(width) * height > KWE_MAX_PASTE_PIXELS) return {};
  const size_t rowBytes = (size_t(width) * 24 + 31) / 32 * 4;
  std::vector<uint8_t> out;
  out.reserve(kDibHeaderBytes + rowBytes * size_t(height));
  Put32(&out, kDibHeaderBytes);
  Put32(&out, uint32_t(width));
  Put32(&out, uint32_t(height));
  Put16(&out, 1);
  Put16(&out, 24);
  Put32(&out, kBiRgb);
  Put32(&out, uint32_t(rowBytes * size_t(height)));
  for (int i = 0; i < 4; ++i) Put32(&out, 0);  // resolutions and palette counts
  for (int y = height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = bitmap.GetPixel(x, y);
      out.push_back(uint8_t(argb));
      out.push_back(uint8_t(argb >> 8));
      out.push_back(uint8_t(argb >> 16));
    }
    out.resize(start + rowBytes, 0);
  }
  return out;
}

KWE_DibResult KWE_BitmapFromDib(const uint8_t* data, size_t size, CQZ_Bitmap* bitmap) {
  DibLayout layout;
  const KWE_DibResult parsed = ParseDib(data, size, &layout);
  if (parsed != KWE_DIB_OK) return parsed;
  if (!bitmap->Create(layout.width, layout.height, kRgb24Format)) return KWE_DIB_TOO_LARGE;
  for (int y = 0; y < layout.height; ++y) {
    const int source = layout.topDown ? y : layout.height - 1 - y;
    const uint8_t* row = layout.bits + layout.rowBytes * source;
    uint8_t* dest = bitmap->GetWritableScanline(y);
    for (int x = 0; x < layout.width; ++x) PixelAt(layout, row, x, dest + 3 * x);
  }
  return KWE_DIB_OK;
}
