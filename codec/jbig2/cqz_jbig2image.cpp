#include "codec/jbig2/cqz_jbig2image.h"

#include <algorithm>

namespace {

int64_t StrideFor(int64_t width) { return 4 * ((width + 31) / 32); }

// Eight pixels of a row starting at a bit offset that may lie outside the
// row; bytes outside the row's stride read as 0.
uint8_t BitsAt(const uint8_t* row, int64_t stride, int64_t bit_offset) {
  int64_t index = bit_offset >> 3;  // floor for negative offsets
  int shift = int(bit_offset & 7);
  unsigned high = index >= 0 && index < stride ? row[index] : 0;
  if (shift == 0) return uint8_t(high);
  unsigned low = index + 1 >= 0 && index + 1 < stride ? row[index + 1] : 0;
  return uint8_t((high << shift | low >> (8 - shift)) & 0xFF);
}

uint8_t Combine(uint8_t d, uint8_t s, int op) {
  switch (op) {
    case QZ_JBIG2_COMPOSE_OR:
      return d | s;
    case QZ_JBIG2_COMPOSE_AND:
      return d & s;
    case QZ_JBIG2_COMPOSE_XOR:
      return d ^ s;
    case QZ_JBIG2_COMPOSE_XNOR:
      return uint8_t(~(d ^ s));
    default:
      return s;
  }
}

// Mask of pixels first..last (inclusive, 0 to 7) of a byte.
uint8_t SpanMask(int first, int last) { return uint8_t((0xFF >> first) & (0xFF << (7 - last))); }

}  // namespace

bool CQZ_Jbig2Image::SizeAllowed(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return false;
  return width == 0 || height == 0 || height <= kJbig2MaxImagePixels / width;
}

CQZ_Jbig2Image* CQZ_Jbig2Image::New(IQZ_Jbig2Allocator* allocator, int32_t width, int32_t height) {
  if (!SizeAllowed(width, height)) return nullptr;
  CQZ_Jbig2Image* image = QZ_Jbig2New<CQZ_Jbig2Image>(allocator);
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->stride = int32_t(StrideFor(width));
  int64_t bytes = int64_t(image->stride) * height;
  if (bytes > 0) {
    image->data = static_cast<uint8_t*>(allocator->Alloc(size_t(bytes)));
    if (!image->data) {
      QZ_Jbig2Delete(image);
      return nullptr;
    }
    image->owns_data = true;
  }
  return image;
}

CQZ_Jbig2Image* CQZ_Jbig2Image::NewWrap(IQZ_Jbig2Allocator* allocator, int32_t width,
                                        int32_t height, int32_t stride, uint8_t* data) {
  CQZ_Jbig2Image* image = QZ_Jbig2New<CQZ_Jbig2Image>(allocator);
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->stride = stride;
  image->data = data;
  return image;
}

CQZ_Jbig2Image* CQZ_Jbig2Image::Copy() const {
  CQZ_Jbig2Image* copy = QZ_Jbig2New<CQZ_Jbig2Image>(allocator);
  if (!copy) return nullptr;
  copy->width = width;
  copy->height = height;
  copy->stride = stride;
  if (data) {
    size_t bytes = size_t(int64_t(stride) * height);
    copy->data = static_cast<uint8_t*>(allocator->Alloc(bytes));
    if (!copy->data) {
      QZ_Jbig2Delete(copy);
      return nullptr;
    }
    memcpy(copy->data, data, bytes);
    copy->owns_data = true;
  }
  return copy;
}

CQZ_Jbig2Image* CQZ_Jbig2Image::SubImage(int32_t x, int32_t y, int32_t w, int32_t h) const {
  CQZ_Jbig2Image* sub = New(allocator, w, h);
  if (!sub || !sub->data) return sub;
  // Output pixels before this count lie inside this image's width (bits left
  // of column 0 already read as 0).
  int64_t inside = data ? std::min<int64_t>(w, int64_t(width) - x) : 0;
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* out = sub->Row(row);
    int64_t source_y = int64_t(y) + row;
    if (inside <= 0 || source_y < 0 || source_y >= height) {
      memset(out, 0, sub->stride);
      continue;
    }
    const uint8_t* in = Row(int32_t(source_y));
    for (int32_t k = 0; k < sub->stride; ++k) {
      int64_t first = int64_t(k) * 8;  // first pixel of this output byte
      uint8_t bits = first < inside ? BitsAt(in, stride, int64_t(x) + first) : 0;
      if (first + 8 > inside && first < inside) bits &= uint8_t(0xFF << (8 - (inside - first)));
      out[k] = bits;
    }
  }
  return sub;
}

void CQZ_Jbig2Image::FreeData() {
  if (owns_data) allocator->Free(data);
  data = nullptr;
  owns_data = false;
}

int CQZ_Jbig2Image::SetPixel(int32_t x, int32_t y, int value) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  uint8_t& byte = data[int64_t(y) * stride + (x >> 3)];
  uint8_t bit = uint8_t(0x80 >> (x & 7));
  byte = value ? byte | bit : byte & ~bit;
  return 1;
}

void CQZ_Jbig2Image::CopyRow(int32_t target_row, int32_t source_row) {
  if (!data || target_row < 0 || target_row >= height) return;
  if (source_row < 0 || source_row >= height)
    memset(Row(target_row), 0, stride);
  else if (source_row != target_row)
    memcpy(Row(target_row), Row(source_row), stride);
}

void CQZ_Jbig2Image::Fill(int value) {
  if (data) memset(data, value ? 0xFF : 0x00, size_t(int64_t(stride) * height));
}

bool CQZ_Jbig2Image::Expand(int32_t new_height, int value) {
  if (new_height <= height || !owns_data || !SizeAllowed(width, new_height)) return false;
  size_t old_bytes = size_t(int64_t(stride) * height);
  size_t bytes = size_t(int64_t(stride) * new_height);
  uint8_t* grown = static_cast<uint8_t*>(allocator->Realloc(data, bytes));
  if (!grown) return false;
  memset(grown + old_bytes, value ? 0xFF : 0x00, bytes - old_bytes);
  data = grown;
  height = new_height;
  return true;
}

int CQZ_Jbig2Image::ComposeTo(CQZ_Jbig2Image* destination, int64_t x, int64_t y, int op) const {
  if (op > QZ_JBIG2_COMPOSE_REPLACE || !data || !destination->data) return 0;
  int64_t first_row = std::max<int64_t>(0, -y);
  int64_t end_row = std::min<int64_t>(height, destination->height - y);
  int64_t first_column = std::max<int64_t>(0, -x);
  int64_t end_column = std::min<int64_t>(width, destination->width - x);
  if (first_row >= end_row || first_column >= end_column) return 0;
  // Covered destination pixels, inclusive.
  int64_t left = x + first_column;
  int64_t right = x + end_column - 1;
  int64_t first_byte = left >> 3;
  int64_t last_byte = right >> 3;
  for (int64_t row = first_row; row < end_row; ++row) {
    const uint8_t* in = Row(int32_t(row));
    uint8_t* out = destination->Row(int32_t(y + row));
    for (int64_t k = first_byte; k <= last_byte; ++k) {
      uint8_t s = BitsAt(in, stride, k * 8 - x);
      uint8_t mask = 0xFF;
      if (k == first_byte || k == last_byte)
        mask = SpanMask(k == first_byte ? int(left & 7) : 0, k == last_byte ? int(right & 7) : 7);
      out[k] = uint8_t((out[k] & ~mask) | (Combine(out[k], s, op) & mask));
    }
  }
  return 1;
}
