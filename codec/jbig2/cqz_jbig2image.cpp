#include "codec/jbig2/cqz_jbig2image.h"

#include <algorithm>

namespace {

int64_t StrideFor(int64_t width) { return 4 * ((width + 31) / 32); }

// Rows are read and written as big-endian 32-bit words: the first pixel of
// a word is its most significant bit. Bytes outside a row's stride read as 0
// and are never written, so a caller's buffer whose pitch is not a multiple
// of 4 is not overrun.

// The word at byte index of a row.
inline uint32_t LoadWord(const uint8_t* row, int64_t stride, int64_t index) {
  if (index >= 0 && index + 4 <= stride) {
    const uint8_t* p = row + index;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
  uint32_t word = 0;
  for (int64_t i = index; i < index + 4; ++i)
    word = word << 8 | (i >= 0 && i < stride ? row[i] : 0u);
  return word;
}

inline void StoreWord(uint8_t* row, int64_t stride, int64_t index, uint32_t word) {
  if (index >= 0 && index + 4 <= stride) {
    uint8_t* p = row + index;
    p[0] = uint8_t(word >> 24);
    p[1] = uint8_t(word >> 16);
    p[2] = uint8_t(word >> 8);
    p[3] = uint8_t(word);
    return;
  }
  for (int64_t i = index; i < index + 4; ++i)
    if (i >= 0 && i < stride) row[i] = uint8_t(word >> (24 - 8 * (i - index)));
}

// The 32 pixels of a row at a pixel offset (which may lie outside the row),
// then the 32 after them, and so on: each is the row's word at the offset
// shifted and completed from the next word, so one word is read per step.
class ShiftedWords {
 public:
  ShiftedWords(const uint8_t* row, int64_t stride, int64_t offset)
      : row_(row), stride_(stride), index_((offset >> 5) * 4), shift_(int(offset & 31)) {
    high_ = Word(index_);
  }
  uint32_t Next() {
    index_ += 4;
    const uint32_t low = Word(index_);
    const uint32_t bits = shift_ ? high_ << shift_ | low >> (32 - shift_) : high_;
    high_ = low;
    return bits;
  }

 private:
  uint32_t Word(int64_t index) const {
    return index + 4 <= 0 || index >= stride_ ? 0 : LoadWord(row_, stride_, index);
  }
  const uint8_t* row_;
  int64_t stride_;
  int64_t index_;
  int shift_;
  uint32_t high_;
};

template <int kOp>
uint32_t Combine(uint32_t d, uint32_t s) {
  switch (kOp) {
    case QZ_JBIG2_COMPOSE_OR:
      return d | s;
    case QZ_JBIG2_COMPOSE_AND:
      return d & s;
    case QZ_JBIG2_COMPOSE_XOR:
      return d ^ s;
    case QZ_JBIG2_COMPOSE_XNOR:
      return ~(d ^ s);
    default:
      return s;
  }
}

// The rectangle of a composition, clipped: source rows and the destination
// pixels first..last (inclusive) of each row they cover.
struct ComposeSpan {
  int64_t first_row, end_row, x, y, left, right;
};

// Composes the span a destination word at a time; the words at the ends of
// a row are combined under a mask that keeps the pixels outside the span.
template <int kOp>
void ComposeWords(const CQZ_Jbig2Image& source, CQZ_Jbig2Image* destination,
                  const ComposeSpan& span) {
  const int64_t first_word = span.left >> 5;
  const int64_t last_word = span.right >> 5;
  const uint32_t left_mask = ~0u >> (span.left & 31);
  const uint32_t right_mask = ~0u << (31 - (span.right & 31));
  for (int64_t row = span.first_row; row < span.end_row; ++row) {
    ShiftedWords in(source.Row(int32_t(row)), source.stride, first_word * 32 - span.x);
    uint8_t* out = destination->Row(int32_t(span.y + row));
    for (int64_t k = first_word; k <= last_word; ++k) {
      const uint32_t s = in.Next();
      const uint32_t d = LoadWord(out, destination->stride, k * 4);
      uint32_t mask = ~0u;
      if (k == first_word) mask &= left_mask;
      if (k == last_word) mask &= right_mask;
      StoreWord(out, destination->stride, k * 4, (d & ~mask) | (Combine<kOp>(d, s) & mask));
    }
  }
}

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
    ShiftedWords in(Row(int32_t(source_y)), stride, x);
    for (int32_t k = 0; k < sub->stride; k += 4) {
      int64_t first = int64_t(k) * 8;  // first pixel of this output word
      uint32_t bits = first < inside ? in.Next() : 0;
      if (first + 32 > inside && first < inside) bits &= ~0u << (32 - (inside - first));
      StoreWord(out, sub->stride, k, bits);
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
  const ComposeSpan span{first_row, end_row, x, y, x + first_column, x + end_column - 1};
  switch (op) {
    case QZ_JBIG2_COMPOSE_OR:
      ComposeWords<QZ_JBIG2_COMPOSE_OR>(*this, destination, span);
      break;
    case QZ_JBIG2_COMPOSE_AND:
      ComposeWords<QZ_JBIG2_COMPOSE_AND>(*this, destination, span);
      break;
    case QZ_JBIG2_COMPOSE_XOR:
      ComposeWords<QZ_JBIG2_COMPOSE_XOR>(*this, destination, span);
      break;
    case QZ_JBIG2_COMPOSE_XNOR:
      ComposeWords<QZ_JBIG2_COMPOSE_XNOR>(*this, destination, span);
      break;
    default:
      ComposeWords<QZ_JBIG2_COMPOSE_REPLACE>(*this, destination, span);
      break;
  }
  return 1;
}
