/*
 * Decodes a PNG row by row or whole, from a private copy of a memory block or from an open file,
 * both read by position through one libpng callback. Create checks the signature and Open parses
 * the header; the setters then merely record requests, which Prepare hands to libpng before the
 * first row is read. libpng reads forwards, so read_position_ counts the rows taken, and a request
 * for an earlier row goes through Restart, which opens the data anew and prepares it again.
 */
#include "codec/png/cqz_pngdecoder.h"

#include <cstring>

#include "base/iqz_os.h"
#include "codec/qz_pushinput.h"

// Takes over file at once: the failing paths delete it, and once the decoder exists its destructor
// does. errorText is kept by pointer, so the buffer must outlive the decoder.
CQZ_PngDecoder* CQZ_PngDecoder::Create(char* errorText, const uint8_t* data, uint32_t size,
                                       IQZ_OSFile* file) {
  uint8_t* copy = nullptr;
  if (!file) {
    if (size < QZ_PNG_SIGNATURE_SIZE) {
      QZ_SetCodecError(errorText, "Input Stream Error");
      return nullptr;
    }
    if (png_sig_cmp(data, 0, QZ_PNG_SIGNATURE_SIZE) != 0) {
      QZ_SetCodecError(errorText, "Not A PNG File");
      return nullptr;
    }
    copy = static_cast<uint8_t*>(QZ_AllocEx(size, QZ_ALLOC_MAYFAIL));
    if (!copy) {
      QZ_SetCodecError(errorText, "Not Enough Memory");
      return nullptr;
    }
    std::memcpy(copy, data, size);
  } else {
    uint8_t signature[QZ_PNG_SIGNATURE_SIZE];
    const int64_t fileSize = file->GetSize();
    if (fileSize < QZ_PNG_SIGNATURE_SIZE || !file->ReadBlock(signature, 0, sizeof(signature))) {
      QZ_SetCodecError(errorText, "Read Error");
      delete file;
      return nullptr;
    }
    if (png_sig_cmp(signature, 0, QZ_PNG_SIGNATURE_SIZE) != 0) {
      QZ_SetCodecError(errorText, "Not A PNG File");
      delete file;
      return nullptr;
    }
    // size_ and position_ are 32-bit, so a file of 4 GiB or more is read up to byte UINT32_MAX and
    // a request beyond that is a read error.
    size = fileSize > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(fileSize);
  }
  CQZ_PngDecoder* decoder = new CQZ_PngDecoder(errorText, copy, size, file);
  if (!decoder) {
    QZ_Free(copy);
    delete file;
    QZ_SetCodecError(errorText, "Not Enough Memory");
    return nullptr;
  }
  if (!decoder->Open()) {
    delete decoder;
    return nullptr;
  }
  return decoder;
}

CQZ_PngDecoder::CQZ_PngDecoder(char* errorText, uint8_t* data, uint32_t size, IQZ_OSFile* file)
    : error_text_(errorText), file_(file), data_(data), size_(size) {}

CQZ_PngDecoder::~CQZ_PngDecoder() {
  QZ_Free(image_);
  delete file_;
  QZ_Free(data_);
  DestroyRecords();
}

void CQZ_PngDecoder::DestroyRecords() {
  if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  png_ = nullptr;
  info_ = nullptr;
}

void CQZ_PngDecoder::ReadData(png_structp png, png_bytep data, size_t size) {
  auto* self = static_cast<CQZ_PngDecoder*>(png_get_io_ptr(png));
  // position_ is 8 when reading begins and does not pass size_, so the unsigned subtraction cannot
  // wrap. With size_ 20 and position_ 8, 12 bytes may be read and 13 raise the error.
  if (size > self->size_ - self->position_) {
    png_error(png, self->file_ ? "Read Error" : "Read Error, Not Enough Buffer");
  }
  if (self->file_) {
    if (!self->file_->ReadBlock(data, self->position_, size)) png_error(png, "Read Error");
  } else {
    std::memcpy(data, self->data_ + self->position_, size);
  }
  self->position_ += static_cast<uint32_t>(size);
}

bool CQZ_PngDecoder::Open() {
  DestroyRecords();
  png_ = QZ_PngCreateRead(error_text_);
  info_ = png_ ? png_create_info_struct(png_) : nullptr;
  if (!info_) {
    QZ_SetCodecError(error_text_, "Not Enough Memory");
    DestroyRecords();
    return false;
  }
  if (setjmp(png_jmpbuf(png_))) {
    DestroyRecords();
    return false;
  }
  // Create has already checked the first 8 bytes, so reading begins after them, also on a restart;
  // png_set_sig_bytes tells libpng not to expect them.
  position_ = QZ_PNG_SIGNATURE_SIZE;
  png_set_read_fn(png_, this, ReadData);
  png_set_sig_bytes(png_, QZ_PNG_SIGNATURE_SIZE);
  png_read_info(png_, info_);
  // Gives 7 for Adam7 and 1 otherwise, and makes libpng expect height_ row reads in each pass,
  // which the row arithmetic in ReadScanline depends on.
  pass_count_ = png_set_interlace_handling(png_);
  TakeInfo();
  reading_started_ = false;
  read_position_ = -1;
  return true;
}

void CQZ_PngDecoder::TakeInfo() {
  width_ = static_cast<int32_t>(png_get_image_width(png_, info_));
  height_ = static_cast<int32_t>(png_get_image_height(png_, info_));
  bit_depth_ = png_get_bit_depth(png_, info_);
  color_type_ = png_get_color_type(png_, info_);
  row_bytes_ = static_cast<int32_t>(png_get_rowbytes(png_, info_));
  channels_ = png_get_channels(png_, info_);
}

void CQZ_PngDecoder::SetFiller(int32_t flags, uint32_t value) {
  requests_ |= kFiller;
  filler_flags_ = flags;
  filler_value_ = value;
}

void CQZ_PngDecoder::SetBackground(uint32_t color) {
  has_background_ = true;
  // 0x40302010 gives gray 0x10, red 0x20, green 0x30 and blue 0x40.
  background_.index = 0;
  background_.gray = color & 0xFF;
  background_.red = (color >> 8) & 0xFF;
  background_.green = (color >> 16) & 0xFF;
  background_.blue = (color >> 24) & 0xFF;
}

bool CQZ_PngDecoder::Prepare() {
  if (!png_) return false;
  if (setjmp(png_jmpbuf(png_))) return false;
  // Has to see the file's own type and depth, which the TakeInfo below replaces with those of the
  // output: a 16-bit RGB image 100 pixels wide goes from 600 row bytes to 300 under kStrip16.
  ApplyRequests();
  png_read_update_info(png_, info_);
  TakeInfo();
  return true;
}

void CQZ_PngDecoder::ApplyRequests() {
  const int32_t type = color_type_;
  const bool gray = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (requests_ & kStrip16) png_set_strip_16(png_);
  if (requests_ & kStripAlpha) png_set_strip_alpha(png_);
  if ((requests_ & kExpandGray) && gray && bit_depth_ < 8) png_set_expand_gray_1_2_4_to_8(png_);
  if (requests_ & kToRgb) {
    if (bit_depth_ < 8) png_set_expand(png_);
    if (gray) png_set_gray_to_rgb(png_);
  }
  if ((requests_ & kPaletteToRgb) && type == PNG_COLOR_TYPE_PALETTE) png_set_expand(png_);
  if (requests_ & kBgr) png_set_bgr(png_);
  if (requests_ & kSwapAlpha) png_set_swap_alpha(png_);
  if ((requests_ & kSwapBytes) && bit_depth_ == 16) png_set_swap(png_);
  if ((requests_ & kTrnsToAlpha) && png_get_valid(png_, info_, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png_);
  }
  if (requests_ & kFiller) png_set_filler(png_, filler_value_, filler_flags_);
  png_set_gamma(png_, screen_gamma_, QZ_PngFileGamma(png_, info_));
  png_color_16p fileBackground = nullptr;
  // A background from SetBackground wins over the file's bKGD chunk. The chunk's colour is in the
  // file's own format, for example a palette index, so libpng is told to expand it; the caller's
  // is used as given.
  if (has_background_) {
    png_set_background(png_, &background_, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
  } else if (png_get_bKGD(png_, info_, &fileBackground)) {
    png_set_background(png_, fileBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  }
}

bool CQZ_PngDecoder::Restart() {
  // The first read uses the records the caller has prepared. Later ones need new records, since
  // libpng cannot rewind, and Prepare must follow Open because the requests went into the
  // destroyed ones.
  if (reading_started_ && (!Open() || !Prepare())) return false;
  reading_started_ = true;
  return true;
}

int32_t CQZ_PngDecoder::GetPassCount() {
  if (pass_count_ < 0) QZ_SetCodecError(error_text_, "Get Pass Number Fail");
  return pass_count_;
}

bool CQZ_PngDecoder::ReadScanline(int32_t pass, int32_t row, uint8_t* buffer) {
  const char* refusal = nullptr;
  if (!buffer) {
    refusal = "Input Buffer Should Not Null";
  } else if (pass < 0 || pass >= pass_count_) {
    refusal = "Error Input Pass Number";
  } else if (row < 0 || row >= height_) {
    refusal = "Error Input Line Number";
  } else if (read_position_ > 0 && read_position_ - 1 == int64_t{pass} * height_ + row) {
    // read_position_ is one past the last row read. With height_ 10, pass 1 row 3 is target 13 and
    // leaves it at 14, so the same request again matches here. The refusal sets it to -1, so a
    // third request goes through Restart.
    refusal = "The Same Scanline You Read Last Time";
  }
  if (refusal || !png_) {
    if (refusal) QZ_SetCodecError(error_text_, refusal);
    read_position_ = -1;
    return false;
  }
  const int64_t target = int64_t{pass} * height_ + row;
  if (read_position_ < 0 || read_position_ > target) {
    if (!Restart()) {
      read_position_ = -1;
      return false;
    }
    read_position_ = 0;
  }
  return ReadRows(target, row, buffer);
}

bool CQZ_PngDecoder::ReadRows(int64_t target, int32_t row, uint8_t* buffer) {
  if (setjmp(png_jmpbuf(png_))) {
    read_position_ = -1;
    return false;
  }
  while (read_position_ < target) {
    // Earlier passes of the requested row accumulate in the caller's buffer.
    const bool same_row = read_position_ % height_ == row;
    // For target 13 and height_ 10, starting from 0, position 3 goes into the buffer as pass 0 of
    // row 3; the other positions up to 12 are decoded and dropped, as libpng must go through them
    // in order.
    png_read_row(png_, same_row ? buffer : nullptr, nullptr);
    ++read_position_;
  }
  png_read_row(png_, buffer, nullptr);
  ++read_position_;
  return true;
}

uint8_t* CQZ_PngDecoder::GetImage() {
  if (image_) return image_;
  if (!png_ || !Restart()) return nullptr;
  const int64_t bytes = int64_t{height_} * row_bytes_;
  if (bytes <= 0 || bytes > QZ_PNG_MAX_IMAGE_BYTES) {
    QZ_SetCodecError(error_text_, "Image Too Large");
    return nullptr;
  }
  uint8_t* image = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(bytes), QZ_ALLOC_MAYFAIL));
  png_bytepp rows =
      static_cast<png_bytepp>(QZ_AllocEx(sizeof(png_bytep) * height_, QZ_ALLOC_MAYFAIL));
  if (!image || !rows) {
    QZ_Free(image);
    QZ_Free(rows);
    QZ_SetCodecError(error_text_, "Not Enough Memory");
    return nullptr;
  }
  std::memset(image, 0, static_cast<size_t>(bytes));
  for (int32_t y = 0; y < height_; ++y) rows[y] = image + int64_t{y} * row_bytes_;
  // Armed after Restart, which may replace png_ and sets jump points of its own. image and rows
  // are not changed after setjmp, so their values still hold after a jump and both can be freed.
  if (setjmp(png_jmpbuf(png_))) {
    QZ_Free(image);
    QZ_Free(rows);
    read_position_ = -1;
    return nullptr;
  }
  png_read_image(png_, rows);
  png_read_end(png_, nullptr);
  QZ_Free(rows);
  read_position_ = -1;  // the whole image is read: a row request restarts
  image_ = image;
  return image_;
}
