/*
 * Writes a bitmap as PNG, to an open file or into a growing memory block that becomes the
 * caller's. QZ_PngEncode checks the bitmap, picks the colour type and creates an EncodeState;
 * Encode then runs the libpng calls under setjmp, with WriteData receiving the bytes. The palette,
 * the row table and the libpng records hang off the state, so one delete releases them after
 * success, refusal or a jump.
 */
#include "codec/png/qz_pngencoder.h"

#include <cstring>

#include "base/cqz_bytebuffer.h"
#include "base/iqz_os.h"
#include "codec/png/qz_pnglib.h"
#include "codec/qz_pushinput.h"

namespace {

// The state of one encoding, kept off the stack of the armed function.
struct EncodeState : public CQZ_Allocated {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_color* palette = nullptr;
  png_bytep* rows = nullptr;
  // Borrowed: the destructor leaves it to the caller.
  IQZ_OSFile* file = nullptr;
  int64_t written = 0;
  CQZ_ByteBuffer sink;

  ~EncodeState() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    QZ_Free(palette);
    QZ_Free(rows);
  }
};

void WriteData(png_structp png, png_bytep data, size_t size) {
  auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
  if (state->file) {
    if (!state->file->WriteBlock(data, state->written, size)) png_error(png, "Write Error");
    state->written += static_cast<int64_t>(size);
  } else if (size > INT32_MAX || !state->sink.AppendBlock(data, static_cast<int32_t>(size))) {
    png_error(png, "Write Error, Not Enough Buffer");
  }
}

void FlushData(png_structp) {}

// The bitmap's PNG colour type, or -1 with the error text set.
int32_t ColorTypeOf(char* errorText, const CQZ_CodecBitmap& bitmap) {
  const int32_t bits = bitmap.bitsPerPixel;
  // A mask is written as gray even when it has a palette, and so is an 8-bit bitmap without one.
  if ((bits == 1 || bits == 8) && bitmap.hasPalette && !bitmap.isMask) {
    if (!bitmap.palette) {
      QZ_SetCodecError(errorText, "Source DIB Palette Error");
      return -1;
    }
    return PNG_COLOR_TYPE_PALETTE;
  }
  if (bits == 1 || bits == 8) return PNG_COLOR_TYPE_GRAY;
  if (bits == 24 || (bits == 32 && !bitmap.hasAlpha)) return PNG_COLOR_TYPE_RGB;
  if (bits == 32) return PNG_COLOR_TYPE_RGB_ALPHA;
  QZ_SetCodecError(errorText, "Source DIB Format Error");
  return -1;
}

bool SetPalette(char* errorText, EncodeState* state, const CQZ_CodecBitmap& bitmap) {
  const int32_t entries = bitmap.bitsPerPixel == 1 ? 2 : 256;
  state->palette =
      static_cast<png_color*>(QZ_AllocEx(sizeof(png_color) * entries, QZ_ALLOC_MAYFAIL));
  if (!state->palette) {
    QZ_SetCodecError(errorText, "Not Enough Memory");
    return false;
  }
  for (int32_t i = 0; i < entries; ++i) {
    // The top byte is dropped: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99. bitmap.palette
    // must hold 2 or 256 entries, depending on the depth, as that many are read.
    const uint32_t color = bitmap.palette[i];
    state->palette[i] = {static_cast<png_byte>(color >> 16), static_cast<png_byte>(color >> 8),
                         static_cast<png_byte>(color)};
  }
  png_set_PLTE(state->png, state->info, state->palette, entries);
  return true;
}

bool Encode(char* errorText, EncodeState* state, const CQZ_CodecBitmap& bitmap, bool interlace,
            int32_t colorType) {
  // An error in a libpng call below, or one raised by WriteData, resumes here. palette and rows
  // are stored in the heap state, so their values survive the jump and the caller's delete frees
  // them.
  if (setjmp(png_jmpbuf(state->png))) return false;
  png_set_write_fn(state->png, state, WriteData, FlushData);
  // The bit depth is bits per pixel over channels: 32 / 4 and 24 / 3 give 8, a 1-bit bitmap gives
  // 1.
  const int32_t channels = bitmap.bitsPerPixel == 32 ? 4 : bitmap.bitsPerPixel <= 8 ? 1 : 3;
  png_set_IHDR(state->png, state->info, bitmap.width, bitmap.height, bitmap.bitsPerPixel / channels,
               colorType, interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_16 background = {0, 255, 255, 255, 255};
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    if (!SetPalette(errorText, state, bitmap)) return false;
    // For a palette image the index is what counts, and zeroing selects entry 0.
    background = {};
  }
  png_set_bKGD(state->png, state->info, &background);
  png_write_info(state->png, state->info);
  if (colorType == PNG_COLOR_TYPE_RGB && bitmap.bitsPerPixel == 32) {
    // Pixels take four bytes in memory but RGB has three channels; the filler makes libpng skip
    // the fourth byte. Write transformations have to be set after png_write_info.
    png_set_filler(state->png, 0, PNG_FILLER_AFTER);
  }
  png_set_bgr(state->png);
  state->rows =
      static_cast<png_bytep*>(QZ_AllocEx(sizeof(png_bytep) * bitmap.height, QZ_ALLOC_MAYFAIL));
  if (!state->rows) {
    QZ_SetCodecError(errorText, "Not Enough Memory");
    return false;
  }
  for (int32_t y = 0; y < bitmap.height; ++y) {
    // The product is 64-bit for the sake of large bitmaps: row 60000 at pitch 40000 starts at byte
    // 2400000000, beyond int32_t.
    state->rows[y] = const_cast<png_bytep>(bitmap.buffer + int64_t{y} * bitmap.pitch);
  }
  png_write_image(state->png, state->rows);
  png_write_end(state->png, state->info);
  return true;
}

}  // namespace

bool QZ_PngEncode(char* errorText, const CQZ_CodecBitmap& bitmap, bool interlace, IQZ_OSFile* file,
                  uint8_t** dest, uint32_t* destSize) {
  if (dest) *dest = nullptr;
  if (bitmap.height > QZ_PNG_MAX_ROWS) {
    QZ_SetCodecError(errorText, "Image Too Large");
    return false;
  }
  if (!bitmap.buffer || bitmap.width <= 0 || bitmap.height <= 0) {
    QZ_SetCodecError(errorText, "Source DIB Format Error");
    return false;
  }
  const int32_t colorType = ColorTypeOf(errorText, bitmap);
  if (colorType < 0) return false;
  EncodeState* state = new EncodeState;
  if (!state) {
    QZ_SetCodecError(errorText, "Not Enough Memory");
    return false;
  }
  state->file = file;
  state->png = QZ_PngCreateWrite(errorText);
  state->info = state->png ? png_create_info_struct(state->png) : nullptr;
  bool done = state->info != nullptr;
  if (!done) QZ_SetCodecError(errorText, "Not Enough Memory");
  if (done && !file) {
    // Room for incompressible data: stored deflate blocks, filter bytes and
    // chunk headers add a little to the pixels.
    const int64_t estimate = int64_t{bitmap.pitch} * bitmap.height + bitmap.height + 4096;
    // A bitmap of 100 rows with pitch 300 gives 30000 + 100 + 4096 = 34196 bytes.
    state->sink.EstimateSize(estimate < INT32_MAX ? static_cast<int32_t>(estimate) : INT32_MAX);
  }
  done = done && Encode(errorText, state, bitmap, interlace, colorType);
  if (done && !file) {
    *destSize = static_cast<uint32_t>(state->sink.GetSize());
    *dest = state->sink.GetBuffer();
    // Has to come before the delete below, or the block just given to the caller would go with the
    // state.
    state->sink.DetachBuffer();
  }
  delete state;
  return done;
}
