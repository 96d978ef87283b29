/*
 * Decodes a bitmap file as its bytes arrive, moving through the states headers, palette or masks,
 * seek and pixels. A step that runs short of input returns QZ_PUSH_NEED_INPUT and is tried again
 * on the next call, so progress is committed once a whole unit has been read: a header, a palette,
 * a row or a run. Pixels are gathered in the single buffer row_, which is handed to the client and
 * then reused. The header steps set the row sizes and channel masks that the pixel readers rely
 * on.
 */
#include "codec/bmp/qz_bmpdecoder.h"

#include <cstring>

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMaskBytes = 12;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

constexpr char kCorrupt[] = "The Bmp File Is Corrupt";

// Takes 64 bits so that three bytes per pixel cannot overflow before the rounding; 5 becomes 8.
int32_t RoundUpTo4(int64_t bytes) { return static_cast<int32_t>((bytes + 3) / 4 * 4); }

}  // namespace

CQZ_BmpDecoder::CQZ_BmpDecoder(char* errorText, void* clientContext,
                               CQZ_BmpModule::InputPositionCallback inputPosition,
                               CQZ_BmpModule::RowCallback row)
    : error_text_(errorText),
      client_context_(clientContext),
      input_position_(inputPosition),
      row_callback_(row) {}

CQZ_BmpDecoder::~CQZ_BmpDecoder() {
  QZ_Free(row_);
  QZ_Free(palette_);
}

int32_t CQZ_BmpDecoder::Fail(const char* message) {
  QZ_SetCodecError(error_text_, message);
  return QZ_PUSH_ERROR;
}

// Both header stages can finish in one call. Once they have, further calls report done again until
// LoadImage moves the state on.
int32_t CQZ_BmpDecoder::ReadHeader() {
  if (state_ == kHeaders) {
    const int32_t result = ReadHeaders();
    if (result != QZ_PUSH_DONE) return result;
  }
  if (state_ == kPaletteOrMasks) return ReadPaletteOrMasks();
  return state_ == kSeekPixels ? QZ_PUSH_DONE : Fail("Any Uncontrol Error");
}

int32_t CQZ_BmpDecoder::ReadHeaders() {
  const uint8_t* file = input_.Take(kFileHeaderSize);
  if (!file) return QZ_PUSH_NEED_INPUT;
  if (file[0] != 'B' || file[1] != 'M') return Fail("Not A Bmp Image");
  // Peeked, not taken: the size field is part of the info header, and the offsets in
  // ReadInfoHeader count from it.
  const uint8_t* size = input_.Peek(4);
  if (!size) {
    input_.Restore(0);
    return QZ_PUSH_NEED_INPUT;
  }
  pixel_offset_ = QZ_ReadLE32(file + 10);
  info_size_ = QZ_ReadLE32(size);
  if (info_size_ != kCoreHeaderSize && info_size_ < kInfoHeaderSize) {
    return Fail("Unsupported Bmp File");
  }
  if (info_size_ > QZ_BMP_MAX_INFO_HEADER) return Fail("Unsupported Bmp File");
  const uint8_t* info = input_.Take(info_size_);
  if (!info) {
    input_.Restore(0);
    return QZ_PUSH_NEED_INPUT;
  }
  const int32_t result = ReadInfoHeader(info);
  if (result != QZ_PUSH_DONE) return result;
  return SetUpRows();
}

int32_t CQZ_BmpDecoder::ReadInfoHeader(const uint8_t* info) {
  // This short header has unsigned 16-bit dimensions and no compression or colour count, so those
  // fields keep their zero defaults and the image is bottom-up.
  if (info_size_ == kCoreHeaderSize) {
    core_header_ = true;
    width_ = QZ_ReadLE16(info + 4);
    height_ = QZ_ReadLE16(info + 6);
    bits_per_pixel_ = QZ_ReadLE16(info + 10);
    return QZ_PUSH_DONE;
  }
  width_ = static_cast<int32_t>(QZ_ReadLE32(info + 4));
  const int32_t height = static_cast<int32_t>(QZ_ReadLE32(info + 8));
  bits_per_pixel_ = QZ_ReadLE16(info + 14);
  compression_ = QZ_ReadLE32(info + 16);
  colors_used_ = QZ_ReadLE32(info + 32);
  // A header longer than 40 bytes is accepted just for plain uncompressed images with one plane
  // and no explicit colour count.
  if (info_size_ > kInfoHeaderSize &&
      (compression_ != kCompressionNone || QZ_ReadLE16(info + 12) != 1 || colors_used_ != 0)) {
    return Fail("Unsupported Bmp File");
  }
  if (height == INT32_MIN) return Fail(kCorrupt);  // no positive counterpart
  // The sign carries the row order: -5 means five rows, top row first.
  top_down_ = height < 0;
  height_ = top_down_ ? -height : height;
  return QZ_PUSH_DONE;
}

int32_t CQZ_BmpDecoder::SetUpRows() {
  const int32_t bits = bits_per_pixel_;
  const bool validBits =
      bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // The colour count may not exceed what a pixel can index, such as 16 at 4 bits. This also bounds
  // the palette that ReadPalette allocates to 256 entries.
  if (!validBits || width_ <= 0 || width_ > QZ_BMP_MAX_WIDTH ||
      compression_ > kCompressionBitFields || (bits < 32 && (uint64_t{1} << bits) < colors_used_) ||
      (compression_ == kCompressionRle8 && bits != 8) ||
      (compression_ == kCompressionRle4 && bits != 4)) {
    return Fail(kCorrupt);
  }
  // File rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 gives 4
  // words, so 16 bytes.
  source_row_bytes_ = static_cast<int32_t>((int64_t{bits} * width_ + 31) / 32 * 4);
  if (bits <= 8) {
    components_ = 1;
    output_row_bytes_ = RoundUpTo4(width_);
  } else if (bits <= 24) {
    components_ = 3;
    output_row_bytes_ = RoundUpTo4(int64_t{3} * width_);
  } else {
    components_ = 4;
    output_row_bytes_ = source_row_bytes_;
  }
  row_ = static_cast<uint8_t*>(QZ_AllocEx(output_row_bytes_, QZ_ALLOC_MAYFAIL));
  if (!row_) return Fail("Out Of Memory");
  // Pixels that an RLE file skips in the first row must come out as index 0.
  std::memset(row_, 0, output_row_bytes_);
  Commit(kPaletteOrMasks);
  return QZ_PUSH_DONE;
}

int32_t CQZ_BmpDecoder::ReadPaletteOrMasks() {
  // Pixels cannot start before the headers, masks and palette end. A smaller offset in the file is
  // raised to this value, for example 14 + 40 + 256 * 4 = 1078 for a full 8-bit palette.
  uint32_t leastOffset = kFileHeaderSize + info_size_;
  if (compression_ == kCompressionBitFields) {
    if (bits_per_pixel_ != 16 && bits_per_pixel_ != 32) return Fail(kCorrupt);
    const uint8_t* masks = input_.Take(kMaskBytes);
    if (!masks) return QZ_PUSH_NEED_INPUT;
    if (!SetMasks(QZ_ReadLE32(masks), QZ_ReadLE32(masks + 4), QZ_ReadLE32(masks + 8))) {
      input_.Restore(0);
      return Fail("The Bitfield Bmp File Is Corrupt");
    }
    leastOffset += kMaskBytes;
  } else if (bits_per_pixel_ == 16) {
    // Without masks in the file, 16-bit pixels hold five bits per channel, red highest. Setting
    // masks here sends them through the same conversion as bit-field images.
    SetMasks(0x7C00, 0x03E0, 0x001F);
  } else if (bits_per_pixel_ < 16) {
    const int32_t result = ReadPalette();
    if (result != QZ_PUSH_DONE) return result;
    leastOffset += palette_entries_ * (core_header_ ? 3 : 4);
  }
  if (pixel_offset_ < leastOffset) pixel_offset_ = leastOffset;
  Commit(kSeekPixels);
  return QZ_PUSH_DONE;
}

bool CQZ_BmpDecoder::SetMasks(uint32_t red, uint32_t green, uint32_t blue) {
  // Channels that share a bit are refused.
  if ((red & green) || (red & blue) || (green & blue)) return false;
  bit_fields_ = true;
  return QZ_DescribeDibChannel(red, &red_) && QZ_DescribeDibChannel(green, &green_) &&
         QZ_DescribeDibChannel(blue, &blue_);
}

int32_t CQZ_BmpDecoder::ReadPalette() {
  // A colour count of zero means a full palette, 256 entries at 8 bits.
  const int32_t entries = colors_used_ ? static_cast<int32_t>(colors_used_) : 1 << bits_per_pixel_;
  const int32_t entrySize = core_header_ ? 3 : 4;
  const uint8_t* bytes = input_.Take(entries * entrySize);
  if (!bytes) return QZ_PUSH_NEED_INPUT;
  palette_ = static_cast<uint32_t*>(QZ_AllocEx(entries * sizeof(uint32_t), QZ_ALLOC_MAYFAIL));
  if (!palette_) {
    input_.Restore(0);
    return Fail("Out Of Memory");
  }
  for (int32_t i = 0; i < entries; ++i, bytes += entrySize) {
    // The file stores blue, green, red: the bytes 10 20 30 (hex) become 0x302010.
    palette_[i] = core_header_ ? bytes[0] | bytes[1] << 8 | bytes[2] << 16 : QZ_ReadLE32(bytes);
  }
  palette_entries_ = entries;
  return QZ_PUSH_DONE;
}

int32_t CQZ_BmpDecoder::LoadImage() {
  if (state_ == kSeekPixels) {
    const int32_t result = SeekPixels();
    if (result != QZ_PUSH_DONE) return result;
  }
  if (state_ != kPixels) return Fail("Any Uncontrol Error");
  switch (compression_) {
    case kCompressionNone:
    case kCompressionBitFields:
      return ReadUncompressed();
    case kCompressionRle8:
      return ReadRle8();
    case kCompressionRle4:
      return ReadRle4();
  }
  return Fail("Any Uncontrol Error");
}

int32_t CQZ_BmpDecoder::SeekPixels() {
  // What is buffered was read from before the jump, so it must go before the client supplies bytes
  // from pixel_offset_.
  input_.Drop();
  if (!input_position_ || !input_position_(client_context_, pixel_offset_)) {
    // A failed seek is final: the next LoadImage call fails instead of asking the client again.
    state_ = kDone;
    return Fail("The Bmp File Is Corrupt, Unexpected Stream Offset");
  }
  rows_done_ = 0;
  column_ = 0;
  Commit(kPixels);
  return QZ_PUSH_DONE;
}

void CQZ_BmpDecoder::DeliverRow() {
  // In a bottom-up file of 10 rows the first row read has index 9, the last index 0.
  const int32_t index = top_down_ ? rows_done_ : height_ - 1 - rows_done_;
  if (row_callback_) row_callback_(client_context_, index, row_);
  ++rows_done_;
}

int32_t CQZ_BmpDecoder::ReadUncompressed() {
  // rows_done_ outlives the call, so after a shortage of input the loop goes on with the row it
  // lacked.
  while (!AllRowsDone()) {
    const uint8_t* source = input_.Take(source_row_bytes_);
    if (!source) return QZ_PUSH_NEED_INPUT;
    input_.Commit();
    ConvertRow(source);
    DeliverRow();
  }
  state_ = kDone;
  return QZ_PUSH_DONE;
}

void CQZ_BmpDecoder::ConvertRow(const uint8_t* source) {
  if (bits_per_pixel_ == 1) {
    // The leftmost pixel is the highest bit, so x = 0 shifts by 7.
    for (int32_t x = 0; x < width_; ++x) row_[x] = (source[x >> 3] >> (7 - (x & 7))) & 1;
  } else if (bits_per_pixel_ == 4) {
    for (int32_t x = 0; x < width_; ++x) row_[x] = (source[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF;
  } else if (!bit_fields_) {
    // Reached with 8, 24 or 32 bits, where SetUpRows gives source and output rows the same size,
    // so the copy fits row_.
    std::memcpy(row_, source, source_row_bytes_);
  } else {
    const int32_t bytes = bits_per_pixel_ / 8;
    for (int32_t x = 0; x < width_; ++x) {
      const uint8_t* in = source + x * bytes;
      const uint32_t pixel = bytes == 2 ? QZ_ReadLE16(in) : QZ_ReadLE32(in);
      uint8_t* out = row_ + x * components_;
      out[0] = QZ_DibChannelValue(pixel, blue_);
      out[1] = QZ_DibChannelValue(pixel, green_);
      out[2] = QZ_DibChannelValue(pixel, red_);
      // The fourth byte belongs to no channel and is passed on as it stands.
      if (components_ == 4) out[3] = in[3];
    }
  }
}

// Decides whether a 4-bit run fits the row. One that is too long is refused if its packed size
// exceeds the file's row size, else shortened. With width 10 (8 source bytes, 12 output bytes),
// column 8 and count 6, it needs 3 + 4 = 7 bytes, so it is cut to 4 - 1 = 3 pixels.
bool CQZ_BmpDecoder::FitRun(int32_t* count) const {
  const int32_t room = output_row_bytes_ - column_;
  if (*count <= room) return true;
  if (source_row_bytes_ < (*count + 1) / 2 + column_ / 2) return false;
  *count = room > 0 ? room - 1 : 0;  // cut to end one pixel before the row's end
  return true;
}

int32_t CQZ_BmpDecoder::ReadEscape(uint8_t escape, int32_t* result) {
  if (escape == 0) {  // end of line
    if (AllRowsDone()) {
      state_ = kDone;
      *result = Fail(kCorrupt);
      return kDone;
    }
    DeliverRow();
    // The next row starts blank, so pixels its runs don't cover are index 0 rather than remains of
    // this row.
    std::memset(row_, 0, output_row_bytes_);
    column_ = 0;
    input_.Commit();
    return kPixels;
  }
  if (escape == 1) {  // end of bitmap
    // The open row is delivered even if unfinished; rows the file leaves out after it get no
    // callback.
    if (!AllRowsDone()) DeliverRow();
    Commit(kDone);
    *result = QZ_PUSH_DONE;
    return kDone;
  }
  // delta
  const uint8_t* delta = input_.Take(2);
  if (!delta) {
    *result = QZ_PUSH_NEED_INPUT;
    // Here kDone just tells the reader to stop and return the result; state_ stays kPixels, so the
    // next call can resume.
    return kDone;
  }
  column_ += delta[0];
  if (column_ >= output_row_bytes_ || int64_t{rows_done_} + delta[1] >= height_) {
    *result = Fail("The Bmp File Is Corrupt Or Not Supported");
    return kDone;
  }
  // A delta of 3 right and 2 down delivers the open row and one blank row, then goes on in the row
  // after them, 3 columns further right.
  for (int32_t i = 0; i < delta[1]; ++i) {
    DeliverRow();
    std::memset(row_, 0, output_row_bytes_);
  }
  input_.Commit();
  return kPixels;
}

// Commits after each run or escape, so a call that ran out of input resumes at the next pair.
// Success comes solely from the end-of-bitmap escape, not from having seen the last row.
int32_t CQZ_BmpDecoder::ReadRle8() {
  while (true) {
    const uint8_t* pair = input_.Take(2);
    if (!pair) return QZ_PUSH_NEED_INPUT;
    int32_t count = pair[0];
    const uint8_t value = pair[1];
    if (count > 0) {
      if (count > output_row_bytes_ - column_) return Fail(kCorrupt);
      std::memset(row_ + column_, value, count);
      column_ += count;
      input_.Commit();
      continue;
    }
    if (value <= 2) {
      int32_t result = QZ_PUSH_ERROR;
      if (ReadEscape(value, &result) != kPixels) {
        // The escape pair was taken before its delta bytes proved missing; going back lets the
        // next call read the pair again.
        if (result == QZ_PUSH_NEED_INPUT) input_.Restore(0);
        return result;
      }
      continue;
    }
    count = value;
    if (count > output_row_bytes_ - column_) return Fail(kCorrupt);
    // Literal bytes are padded to an even count: 3 pixels take up 4 bytes.
    const uint8_t* bytes = input_.Take(count + (count & 1));
    if (!bytes) {
      input_.Restore(0);
      return QZ_PUSH_NEED_INPUT;
    }
    std::memcpy(row_ + column_, bytes, count);
    column_ += count;
    input_.Commit();
  }
}

int32_t CQZ_BmpDecoder::ReadRle4() {
  while (true) {
    const uint8_t* pair = input_.Take(2);
    if (!pair) return QZ_PUSH_NEED_INPUT;
    int32_t count = pair[0];
    const uint8_t value = pair[1];
    if (count > 0) {
      if (!FitRun(&count)) return Fail(kCorrupt);
      // The two halves of the byte alternate, high half first: count 5 with value 0x12 gives 1 2 1
      // 2 1.
      for (int32_t i = 0; i < count; ++i) row_[column_ + i] = i & 1 ? value & 0xF : value >> 4;
      column_ += count;
      input_.Commit();
      continue;
    }
    if (value <= 2) {
      int32_t result = QZ_PUSH_ERROR;
      if (ReadEscape(value, &result) != kPixels) {
        if (result == QZ_PUSH_NEED_INPUT) input_.Restore(0);
        return result;
      }
      continue;
    }
    count = value;
    // Worked out before FitRun may shorten count, because the whole literal must be consumed for
    // the next pair to line up. Five pixels need 3 bytes, and 4 are taken with the padding.
    const int32_t dataBytes = (count + 1) / 2;
    if (!FitRun(&count)) return Fail(kCorrupt);
    const uint8_t* bytes = input_.Take(dataBytes + (dataBytes & 1));
    if (!bytes) {
      input_.Restore(0);
      return QZ_PUSH_NEED_INPUT;
    }
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t byte = bytes[i / 2];
      row_[column_ + i] = i & 1 ? byte & 0xF : byte >> 4;
    }
    column_ += count;
    input_.Commit();
  }
}
