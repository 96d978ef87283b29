// Bitmaps of the PostScript generator: imagemask for 1-bit masks,
// colorimage for everything else, the data inline after ASCII85.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/cqz_affinematrix.h"
#include "base/cqz_string8view.h"
#include "base/cqz_textbuilder.h"
#include "codec/basic/cqz_basicmodule.h"
#include "codec/cqz_codecregistry.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "render/font/cqz_graphicsmodule.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_bitmapaccessor.h"
#include "render/ps/cqz_psgenerator.h"
#include "render/ps/qz_psencode.h"

namespace {

// Null until the graphics module exists, so callers test the result before using a codec.
const CQZ_CodecRegistry* Codecs() {
  CQZ_GraphicsModule* module = CQZ_GraphicsModule::Get();
  return module ? module->GetCodecRegistry() : nullptr;
}

// A buffer of the engine allocator freed on scope exit (null is fine).
class ScopedBuffer {
 public:
  explicit ScopedBuffer(const uint8_t* data = nullptr) : data_(data) {}
  ~ScopedBuffer() { QZ_FreeEx(const_cast<uint8_t*>(data_), 0); }
  ScopedBuffer(const ScopedBuffer&) = delete;
  ScopedBuffer& operator=(const ScopedBuffer&) = delete;
  // Frees the held buffer before taking the new one, so it must not be given the pointer it
  // already holds.
  void Reset(const uint8_t* data) {
    QZ_FreeEx(const_cast<uint8_t*>(data_), 0);
    data_ = data;
  }

 private:
  const uint8_t* data_;
};

// Checks the size by division, so the product cannot overflow before it is compared. At 10000 rows
// the limit of 268435456 bytes allows 26843 bytes a row. Empty sizes also answer null.
uint8_t* AllocImageBytes(int64_t row_bytes, int64_t height) {
  if (row_bytes <= 0 || height <= 0 || row_bytes > QZ_PS_MAX_IMAGE_BYTES / height) return nullptr;
  return static_cast<uint8_t*>(QZ_AllocEx(size_t(row_bytes * height), QZ_ALLOC_MAYFAIL));
}

// Pixels the device needs along each image axis: the lengths of the
// transformed unit vectors, at least one.
int NeededPixels(float dx, float dy) {
  // (3, 4) needs 5 pixels and (0.2, 0) needs 1. The bound comes before the cast because a double
  // beyond the int range must not be converted.
  double length = std::ceil(std::hypot(double(dx), double(dy)));
  return length < 1 ? 1 : length > INT32_MAX ? INT32_MAX : static_cast<int>(length);
}

// Finishes the array whose opening bracket the caller wrote. It maps the unit square to image
// pixels with the first row at y = 1: for 100 by 50, (0, 1) goes to (0, 0) and (0, 0) goes to (0,
// 50).
void AppendImageMatrix(CQZ_TextBuilder& text, int width, int height) {
  text << width << " 0 0 -" << height << " 0 " << height << "]";
}

}  // namespace

int CQZ_PSGenerator::SetBitmap(const CQZ_BitmapSource* bitmap, uint32_t argb, int left, int top) {
  return StretchBitmap(bitmap, argb, left, top, bitmap->GetWidth(), bitmap->GetHeight(), 0);
}

int CQZ_PSGenerator::StretchBitmap(const CQZ_BitmapSource* bitmap, uint32_t argb, int left, int top,
                                   int width, int height, int flags) {
  CQZ_AffineMatrix matrix;
  // The negative height puts the first row at the top. Left 10, top 20 and size 100 by 50 give
  // [100 0 0 -50 10 70], which maps (0, 1) to (10, 20) and (0, 0) to (10, 70).
  matrix.Set(float(width), 0, 0, float(-height), float(left), float(top) + float(height));
  return DrawImage(bitmap, argb, matrix, flags);
}

int CQZ_PSGenerator::DrawImage(const CQZ_BitmapSource* source, uint32_t argb,
                               const CQZ_AffineMatrix& matrix, int flags) {
  if (!EnsureStarted()) return 0;
  const CQZ_CodecRegistry* codecs = Codecs();
  if (!codecs || !codecs->basicModule) return 0;  // no ASCII85 encoder
  // A singular matrix maps the image onto a line or a point: nothing shows.
  if (!(std::fabs(double(matrix.a) * matrix.d - double(matrix.b) * matrix.c) > 0)) return 1;
  if (source->HasAlpha()) return 0;
  if (source->IsAlphaMask() && ((argb >> 24) < 255 || source->GetBPP() != 1)) return 0;
  CQZ_BitmapAccessor view(source);
  const CQZ_Bitmap* bitmap = view.GetBitmap();
  if (!bitmap) return 0;

  CQZ_TextBuilder text;
  text << "[" << matrix.a << " " << matrix.b << " " << matrix.c << " " << matrix.d << " "
       << matrix.e << " " << matrix.f << "]cm ";
  // Without a palette the bits can go out as they are. A 1-bit image with a palette takes the
  // colour path, since the mono path would lose its two colours.
  if (bitmap->GetBPP() == 1 && (bitmap->IsAlphaMask() || !bitmap->GetPalette())) {
    return DrawMonoImage(bitmap, argb, &text);
  }
  // Colour images go at the resolution the device needs, never more than
  // the source has.
  CQZ_Bitmap* converted = nullptr;
  const int format = bitmap->GetFormat();
  // DrawColorImage handles one byte per pixel as gray and otherwise steps three bytes per pixel,
  // so palettes are resolved and 32-bit pixels are narrowed first.
  if (format == QZ_FMT_1BPP || format == QZ_FMT_RGB32 ||
      (format == QZ_FMT_8BPP && bitmap->GetPalette())) {
    converted = bitmap->CloneConvert(QZ_FMT_RGB);
    if (!converted) return 0;
    bitmap = converted;
  }
  const int need_width = NeededPixels(matrix.a, matrix.b);
  const int need_height = NeededPixels(matrix.c, matrix.d);
  if (bitmap->GetWidth() > need_width || bitmap->GetHeight() > need_height) {
    // Each axis is limited on its own, so neither is enlarged: a source of 1000 by 10 shown on 500
    // by 40 pixels becomes 500 by 10.
    CQZ_Bitmap* reduced = bitmap->StretchTo(std::min(bitmap->GetWidth(), need_width),
                                            std::min(bitmap->GetHeight(), need_height), 0, nullptr);
    // The converted copy may be the source of the reduction, so it is deleted only after
    // StretchTo. It is null when no conversion took place.
    delete converted;
    if (!reduced) return 0;
    converted = reduced;
    bitmap = reduced;
    flags &= ~QZ_PS_IMAGE_LOSSY;  // resampled pixels are no longer the stored JPEG's
  }
  int result = DrawColorImage(bitmap, flags, &text);
  delete converted;
  return result;
}

int CQZ_PSGenerator::DrawMonoImage(const CQZ_Bitmap* bitmap, uint32_t argb, CQZ_TextBuilder* text) {
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  const int64_t row_bytes = (int64_t(width) + 7) / 8;
  uint8_t* rows = AllocImageBytes(row_bytes, height);
  if (!rows) return 0;
  ScopedBuffer rows_owner(rows);
  // The image operators expect rows packed to whole bytes, so padding at the end of a scanline is
  // left out. A width of 10 takes 2 bytes a row.
  for (int y = 0; y < height; ++y) {
    std::memcpy(rows + row_bytes * y, bitmap->GetScanline(y), size_t(row_bytes));
  }
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  bool g4 = false;
  QZ_PSCompress1bpp(Codecs(), rows, width, height, &data, &length, &g4);
  // Without group 4 the data is the rows buffer itself, which rows_owner already frees; owning it
  // here too would free it twice.
  ScopedBuffer coded_owner(g4 ? data : nullptr);

  const bool mask = bitmap->IsAlphaMask();
  *text << " " << width << " " << height << (mask ? " true[" : " 1[");
  AppendImageMatrix(*text, width, height);
  *text << "currentfile/ASCII85Decode filter ";
  // K -1 selects group 4. With EndOfBlock false the decoder stops after the given number of rows
  // instead of looking for an end marker.
  if (g4) {
    *text << "<</K -1/EndOfBlock false/Columns " << width << "/Rows " << height
          << ">>/CCITTFaxDecode filter ";
  }
  *text << (mask ? "iM\n" : "false 1 colorimage\n");
  // The q must come before the matrix in the text, so that the Q after the data undoes it. The
  // colour also has to precede the text, which ends in the image operator.
  Write("q\n");
  if (mask) {
    SetColor(argb);
    color_valid_ = false;  // the Q after the image drops the colour again
  }
  Write(*text);
  WriteASCII85(data, length);
  Write("\nQ\n");
  return failed_ ? 0 : 1;
}

int CQZ_PSGenerator::DrawColorImage(const CQZ_Bitmap* bitmap, int flags, CQZ_TextBuilder* text) {
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  const int components = bitmap->GetBPP() / 8;
  const CQZ_CodecRegistry* codecs = Codecs();
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  const char* filter = "";
  ScopedBuffer data_owner;
  if ((flags & QZ_PS_IMAGE_LOSSY) && codecs && codecs->jpegModule) {
    CQZ_CodecBitmap view;
    view.buffer = bitmap->GetBuffer();
    view.width = width;
    view.height = height;
    view.pitch = bitmap->GetPitch();
    view.bitsPerPixel = bitmap->GetBPP();
    uint8_t* jpeg = nullptr;
    // When the JPEG encoder fails, data stays null and the pixels take the lossless path below.
    if (codecs->jpegModule->Encode(view, jpeg, length)) {
      data = jpeg;
      data_owner.Reset(jpeg);
      filter = "/DCTDecode filter ";
    }
  }
  if (!data) {
    const int64_t row_bytes = int64_t(width) * components;
    uint8_t* rows = AllocImageBytes(row_bytes, height);
    if (!rows) return 0;
    data_owner.Reset(rows);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = bitmap->GetScanline(y);
      uint8_t* dest = rows + row_bytes * y;
      if (components == 1) {
        std::memcpy(dest, src, size_t(width));
        continue;
      }
      // Bitmap pixels are stored blue, green, red while colorimage reads red first: bytes 10 20 30
      // are sent as 30 20 10.
      for (int x = 0; x < width; ++x, src += 3, dest += 3) {
        dest[0] = src[2];
        dest[1] = src[1];
        dest[2] = src[0];
      }
    }
    // The length fits 32 bits because AllocImageBytes has refused anything above its limit.
    filter = QZ_PSCompressImage(codecs, level_, rows, static_cast<uint32_t>(row_bytes * height),
                                &data, &length);
    // A new buffer replaces the rows, which are freed here. If data is still the rows, a reset
    // would free what is about to be written.
    if (data != rows) data_owner.Reset(data);
  }
  *text << " " << width << " " << height << " 8[";
  AppendImageMatrix(*text, width, height);
  *text << "currentfile/ASCII85Decode filter " << filter << "false " << components
        << " colorimage\n";
  Write("q\n");
  Write(*text);
  WriteASCII85(data, length);
  Write("\nQ\n");
  return failed_ ? 0 : 1;
}

// Runs after the image operator has been written, so it must either deliver the data or mark the
// output as failed. The text length is bounded because Write takes an int, in which a negative
// value has another meaning.
void CQZ_PSGenerator::WriteASCII85(const uint8_t* data, uint32_t length) {
  const CQZ_CodecRegistry* codecs = Codecs();
  uint8_t* text = nullptr;
  uint32_t text_length = 0;
  if (!codecs || !codecs->basicModule ||
      !codecs->basicModule->A85Encode(data, length, text, text_length) ||
      text_length > uint32_t(INT32_MAX)) {
    failed_ = true;  // the image operator would read the rest of the page as data
    QZ_FreeEx(text, 0);
    return;
  }
  Write(reinterpret_cast<const char*>(text), static_cast<int>(text_length));
  QZ_FreeEx(text, 0);
}
