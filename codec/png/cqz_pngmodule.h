// PNG files through libpng: a pull decoder over a file or a memory block
// that hands out single rows of any interlace pass or the whole image, a
// progressive decoder driven by client callbacks, and an encoder from a
// bitmap to a file or a memory block. Every failure leaves a text in the
// module's last-error buffer; nothing libpng raises leaves the module.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "codec/cqz_codecbitmap.h"
#include "codec/qz_pushinput.h"

class CQZ_PngDecoder;
struct QZ_PngProgressive;

class CQZ_PngModule : public CQZ_Allocated {
 public:
  // Progressive decoding. Header: colorType comes in as the file's and may
  // be changed to the wanted output type (grey, grey with alpha, RGB or RGB
  // with alpha, as B, G, R (, A); palette only for palette files); gamma
  // (1.0 on entry) is the display gamma to correct to, 2.2 keeps sRGB data
  // unchanged. False stops the decode.
  using HeaderCallback = bool (*)(void* clientContext, int32_t width, int32_t height,
                                  int32_t bitDepth, int32_t passCount, int32_t* colorType,
                                  double* gamma);
  // The buffer row is combined into (null: the row is not wanted); false
  // stops the decode.
  using RowBufferCallback = bool (*)(void* clientContext, int32_t row, uint8_t** buffer);
  using RowDoneCallback = void (*)(void* clientContext, int32_t pass, int32_t row);

  virtual ~CQZ_PngModule() = default;

  // Null, with the error text set, when the data is no PNG or its header
  // cannot be read. The decoder keeps its own copy of the data and belongs
  // to the caller.
  virtual CQZ_PngDecoder* CreateDecoderFromMemory(const uint8_t* data, uint32_t size);
  virtual CQZ_PngDecoder* CreateDecoderFromFile(const CQZ_String8& path);
  // A PNG of a 1- or 8-bit bitmap (palette, grey or mask), 24-bit RGB or
  // 32-bit RGB or ARGB, Adam7-interlaced when asked; dest is freed by the
  // caller with QZ_FreeEx.
  virtual bool EncodeToMemory(const CQZ_CodecBitmap& bitmap, uint8_t*& dest, uint32_t& destSize,
                              bool interlace);
  virtual bool EncodeToFile(const CQZ_CodecBitmap& bitmap, const CQZ_String8& path, bool interlace);
  virtual const char* GetLastError();
  // A progressive decode bound to the callbacks set now; null when libpng
  // cannot start. Given back through Finish.
  virtual QZ_PngProgressive* Start(void* clientContext);
  virtual void Finish(QZ_PngProgressive* context);  // null is allowed
  // False when libpng failed (the text is in the last-error buffer).
  virtual bool Input(QZ_PngProgressive* context, const uint8_t* data, uint32_t size);

  HeaderCallback headerCallback = nullptr;
  RowBufferCallback rowBufferCallback = nullptr;
  RowDoneCallback rowDoneCallback = nullptr;
  char lastError[QZ_CODEC_ERROR_TEXT_SIZE] = {};
};
