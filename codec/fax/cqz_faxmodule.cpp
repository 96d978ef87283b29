/*
 * Decodes CCITT fax data, row by row through a scanline decoder or as a whole Group 4 image. Both
 * ways begin with an all-white reference row and copy finished rows into it, since two-dimensional
 * coding describes a row by its differences from the one above. Create only checks sizes and
 * allocates; the reference row is first filled by v_Rewind, which the base class runs before the
 * first row.
 */
#include "codec/fax/cqz_faxmodule.h"

#include <cstring>

#include "codec/fax/qz_faxrow.h"

namespace {

// 1728 columns give 1759 / 32 = 54 words, or 216 bytes; one column more takes 220.
int32_t FaxPitch(int32_t columns) { return (columns + 31) / 32 * 4; }

class CQZ_FaxScanlineDecoder : public CQZ_ScanlineDecoder {
 public:
  ~CQZ_FaxScanlineDecoder() override {
    QZ_FreeEx(scanline_, 0);
    QZ_FreeEx(reference_, 0);
  }

  bool Create(const uint8_t* src, uint32_t srcSize, int32_t columns, int32_t rows, int32_t K,
              bool endOfLine, bool encodedByteAlign, bool blackIs1) {
    if (columns <= 0 || columns > QZ_MAX_FAX_COLUMNS || rows <= 0) return false;
    bits_ = QZ_FaxBitReader(src, srcSize);
    k_ = K;
    endOfLine_ = endOfLine;
    encodedByteAlign_ = encodedByteAlign;
    blackIs1_ = blackIs1;
    origWidth = outputWidth = columns;
    origHeight = outputHeight = rows;
    comps = 1;
    bpc = 1;
    pitch = FaxPitch(columns);
    scanline_ = static_cast<uint8_t*>(QZ_AllocEx(pitch, QZ_ALLOC_MAYFAIL));
    reference_ = static_cast<uint8_t*>(QZ_AllocEx(pitch, QZ_ALLOC_MAYFAIL));
    // If only one buffer was allocated, it is left to the destructor, which runs when
    // CreateDecoder deletes the decoder.
    return scanline_ && reference_;
  }

  // A partly read byte counts as consumed: 9 bits give 2 bytes.
  int32_t GetSrcOffset() override { return static_cast<int32_t>((bits_.position() + 7) / 8); }

 protected:
  bool v_Rewind() override {
    memset(reference_, 0xFF, pitch);
    bits_.set_position(0);
    return true;
  }

  const uint8_t* v_GetNextLine() override {
    QZ_FaxSkipEndOfLine(bits_);
    if (bits_.AtEnd()) return nullptr;
    memset(scanline_, 0xFF, pitch);
    bool twoDimensional = k_ < 0;
    // In mixed coding the tag bit before the row decides: 0 for two-dimensional, 1 for
    // one-dimensional.
    if (k_ > 0) twoDimensional = bits_.ReadBit() == 0;
    if (twoDimensional) {
      QZ_FaxDecode2DRow(bits_, scanline_, reference_, origWidth);
    } else {
      QZ_FaxDecode1DRow(bits_, scanline_, origWidth);
    }
    // Must come before the inversion below, because the next row is decoded against the form where
    // 1 is white. With K = 0 the reference is never read, so the copy is saved.
    if (k_ != 0) memcpy(reference_, scanline_, pitch);
    if (endOfLine_) QZ_FaxSkipEndOfLine(bits_);
    if (encodedByteAlign_) bits_.AlignToByte();
    if (blackIs1_) {
      for (int32_t i = 0; i < pitch; ++i) scanline_[i] = static_cast<uint8_t>(~scanline_[i]);
    }
    return scanline_;
  }

  // Rows keep their full size, but the base DownScale still sets up its line cache around this
  // call.
  void v_DownScale(int32_t, int32_t) override {}

 private:
  QZ_FaxBitReader bits_{nullptr, 0};
  int32_t k_ = 0;
  bool endOfLine_ = false;
  bool encodedByteAlign_ = false;
  bool blackIs1_ = false;
  uint8_t* scanline_ = nullptr;
  uint8_t* reference_ = nullptr;
};

}  // namespace

CQZ_ScanlineDecoder* CQZ_FaxModule::CreateDecoder(const uint8_t* src, uint32_t srcSize,
                                                  int32_t width, int32_t height, int32_t K,
                                                  bool endOfLine, bool encodedByteAlign,
                                                  bool blackIs1, int32_t columns, int32_t rows) {
  auto* decoder = new CQZ_FaxScanlineDecoder;
  if (decoder && !decoder->Create(src, srcSize, columns ? columns : width, rows ? rows : height, K,
                                  endOfLine, encodedByteAlign, blackIs1)) {
    delete decoder;
    return nullptr;
  }
  return decoder;
}

bool QZ_FaxG4Decode(const uint8_t* src, uint32_t srcSize, int32_t* bitPosition, uint8_t* dest,
                    int32_t width, int32_t height, int32_t destPitch) {
  // The bit position is a 32-bit value: the data must be addressable by it.
  if (width <= 0 || width > QZ_MAX_FAX_COLUMNS || height < 0 || *bitPosition < 0 ||
      srcSize > INT32_MAX / 8) {
    return false;
  }
  if (destPitch == 0) destPitch = (width + 7) / 8;
  if (destPitch < (width + 7) / 8) return false;
  // As long as a destination row, padding included, because whole rows of destPitch bytes are
  // copied into it.
  auto* reference = static_cast<uint8_t*>(QZ_AllocEx(destPitch, QZ_ALLOC_MAYFAIL));
  // The failures up to here leave dest and *bitPosition untouched.
  if (!reference) return false;
  memset(reference, 0xFF, destPitch);
  QZ_FaxBitReader bits(src, srcSize, *bitPosition);
  for (int32_t row = 0; row < height; ++row) {
    uint8_t* line = dest + static_cast<size_t>(row) * destPitch;
    memset(line, 0xFF, destPitch);
    QZ_FaxDecode2DRow(bits, line, reference, width);
    memcpy(reference, line, destPitch);
  }
  QZ_FreeEx(reference, 0);
  *bitPosition = static_cast<int32_t>(bits.position());
  return true;
}
