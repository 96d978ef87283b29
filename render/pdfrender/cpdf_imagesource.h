// A PDF image (XObject, inline image, soft mask or stencil mask) as a
// bitmap source: rows decoded on demand through the image filter's codec
// and converted to a bitmap format (1-bit or 8-bit with a palette built
// from the colour space and Decode array, BGR, or BGRA under a colour-key
// Mask).
#pragma once

#include <cstdint>

#include "render/ge/cqz_bitmapsource.h"

class CPDF_ColorSpace;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;
class CPDF_StreamReader;
class CQZ_Bitmap;
class CQZ_JpxModule;
struct CQZ_JpxDecoder;
class CQZ_ScanlineDecoder;

// Image sides: PDF consumers stop at this size too, and larger images are
// damaged sizes rather than pictures.
constexpr int32_t PDF_MAX_IMAGE_SIDE = 65535;

// Pixels a JBIG2 image (or a Type 3 glyph drawn from one) may have: this
// many whatever its data, and PDF_JBIG2_PIXELS_PER_BYTE more per byte of
// its data and globals. Its bitmap is made before anything is decoded, and
// a few bytes can declare 65535 x 65535 pixels; real pages of that size
// come with data in proportion.
constexpr int64_t PDF_JBIG2_BASE_PIXELS = int64_t(1) << 25;
constexpr int64_t PDF_JBIG2_PIXELS_PER_BYTE = int64_t(1) << 16;

// The matte of a soft mask when there is none.
constexpr int32_t PDF_NO_MATTE = -1;

class CPDF_ImageSource : public CQZ_BitmapSource {
 public:
  CPDF_ImageSource() = default;
  ~CPDF_ImageSource() override;

  // Reads the image. With a mask pointer, a soft mask (SMask) or stencil
  // mask (Mask stream) of the image is loaded too (null when there is none;
  // the caller owns it) and matte receives the soft mask's Matte colour as
  // 0xRRGGBB (PDF_NO_MATTE without one). False for a missing stream, a side
  // outside 1..PDF_MAX_IMAGE_SIDE, bits per component other than 1, 2, 4, 8
  // and 16, an unloadable colour space, or an image filter that cannot
  // decode (the caller deletes the source).
  bool Load(CPDF_Document* document, const CPDF_Stream* stream, CPDF_ImageSource** mask,
            int32_t* matte);

  const uint8_t* GetScanline(int row) const override;
  bool SkipToScanline(int row, IQZ_Pause* pause) const override;
  void DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width, bool flip_x,
                          int clip_left, int clip_width) const override;
  // JPEG images are then decoded at 1/2, 1/4 or 1/8 of their size when the
  // destination is that much smaller (their rows kept, so that drawing at
  // the same size again decodes nothing), and at full size again when it
  // is not; the source's width and height follow.
  void SetDownSampleSize(int width, int height) const override;
  // Whether rows come at the dictionary's size.
  bool IsFullSize() const { return width_ == full_width_ && height_ == full_height_; }
  // From now on the row decoder keeps every row it decodes, at whatever
  // size, so that the image is decoded once per size however often it is
  // read.
  void KeepDecodedRows() const;

  CPDF_ColorSpace* GetColorSpace() const { return color_space_; }
  bool IsStencilMask() const { return image_mask_ != 0; }

 private:
  struct Component {
    float decode_min;
    float decode_step;  // (maximum - minimum) / (2^bpc - 1)
    int32_t key_min;
    int32_t key_max;
  };

  bool LoadColorInfo(const CPDF_Dictionary* dict);
  bool LoadDecode(const CPDF_Dictionary* dict);
  bool CreateDecoder();
  // Rows of that size from now on.
  void SetRowSize(int32_t width, int32_t height);
  bool LoadJbig2Bitmap();
  bool LoadJpxBitmap();
  void DecodeJpxChannels(CQZ_JpxModule* jpx, CQZ_JpxDecoder* decoder, int32_t channels,
                         int32_t kept, const uint8_t* offsets);
  void CreateJpxAlpha(int32_t code_components);
  CPDF_ImageSource* AlphaInDataMask();
  bool LoadPalette();
  uint32_t ColorOfValues(const float* values) const;
  CPDF_ImageSource* LoadMask(int32_t& matte) const;
  // The undecoded-format row, or null when it cannot be produced.
  const uint8_t* GetSourceRow(int row) const;
  int32_t Sample(const uint8_t* row, int x, int component) const;
  // Pixels first .. first + count - 1 of a row of more than 8 bits a pixel
  // as B, G, R.
  void TranslatePixels24(uint8_t* dest, const uint8_t* src, int first, int count) const;
  uint8_t KeyAlpha(const uint8_t* src, int x) const;
  uint8_t BgrKeyAlpha(const uint8_t* bgr) const;
  // B, G, R and the key alpha (0xFF without a key) of the pixel at x.
  void ColorPixel(const uint8_t* src, int x, uint8_t* bgra) const;
  int DownSampledX(int i, int dest_width, bool flip_x, int clip_left) const;
  void DownSampleColors(int row, uint8_t* dest, int dest_bpp, int dest_width, bool flip_x,
                        int clip_left, int clip_width) const;
  // The colour of an index of the 1-bit or 8-bit rows, palette or default
  // (kept when colour-keyed rows turn the source into BGRA).
  uint32_t EntryOf(int index, int bits) const;
  // The pixel at x of a row in this source's format as dest_bpp bits.
  void WritePixel(const uint8_t* row, int x, uint8_t* dest, int dest_bpp) const;

  CPDF_Document* document_ = nullptr;
  const CPDF_Stream* stream_ = nullptr;
  CPDF_StreamReader* reader_ = nullptr;  // owned
  const CPDF_Dictionary* dict_ = nullptr;
  CPDF_ColorSpace* color_space_ = nullptr;
  bool owns_color_space_ = false;
  int32_t family_ = 0;
  int32_t bpc_ = 0;
  int32_t components_ = 0;
  int32_t default_decode_ = 1;
  int32_t image_mask_ = 0;
  int32_t color_key_ = 0;
  int32_t full_width_ = 0;   // the dictionary's size
  int32_t full_height_ = 0;
  bool jpeg_ = false;       // DCT data: rows can come at a reduced size
  mutable bool keeps_rows_ = false;  // KeepDecodedRows was called
  bool jpx_ = false;  // JPEG 2000 data: whole-image decode, colours possibly its own
  Component* component_table_ = nullptr;            // owned, components_ records
  int64_t src_pitch_ = 0;                           // bytes of one undecoded row
  mutable uint8_t* line_ = nullptr;                 // owned: one row in the source's format
  mutable uint8_t* key_line_ = nullptr;             // owned: one BGRA row under a colour key
  CQZ_Bitmap* whole_image_ = nullptr;               // owned: JBIG2 images
  CQZ_Bitmap* jpx_alpha_ = nullptr;                 // owned: a JPEG 2000 image's own soft mask
  mutable CQZ_ScanlineDecoder* decoder_ = nullptr;  // owned
};
