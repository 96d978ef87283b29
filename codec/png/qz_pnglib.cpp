#include "codec/png/qz_pnglib.h"

#include "base/cqz_memorymanager.h"
#include "codec/qz_pushinput.h"

namespace {

constexpr double kSrgbGamma = 0.45455;
// Largest single block libpng may take while reading. A chunk's length comes
// from the file and libpng allocates it before reading its bytes, so a few
// hundred hostile bytes could ask for 2 GiB; refused, libpng skips the chunk
// or stops with an error. Row buffers, inflate state and real ICC profiles
// or texts stay far below this.
constexpr png_alloc_size_t kMaxReadBlock = png_alloc_size_t{64} << 20;

png_voidp BoundedMalloc(png_structp, png_alloc_size_t size) {
  return size <= kMaxReadBlock ? QZ_AllocEx(size, QZ_ALLOC_MAYFAIL) : nullptr;
}

void BoundedFree(png_structp, png_voidp block) { QZ_Free(block); }

[[noreturn]] void ErrorRoutine(png_structp png, png_const_charp message) {
  QZ_SetCodecError(static_cast<char*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

void WarningRoutine(png_structp png, png_const_charp message) {
  QZ_SetCodecError(static_cast<char*>(png_get_error_ptr(png)), message);
}

void Tolerate(png_structp png) {
  png_set_benign_errors(png, 1);
#ifdef PNG_SET_OPTION_SUPPORTED
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
#endif
}

}  // namespace

png_structp QZ_PngCreateRead(char* errorText) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, errorText, ErrorRoutine,
                                             WarningRoutine, nullptr, BoundedMalloc, BoundedFree);
  if (png) Tolerate(png);
  return png;
}

png_structp QZ_PngCreateWrite(char* errorText) {
  return png_create_write_struct(PNG_LIBPNG_VER_STRING, errorText, ErrorRoutine, WarningRoutine);
}

double QZ_PngFileGamma(png_structp png, png_infop info) {
  double gamma = kSrgbGamma;
  if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_valid(png, info, PNG_INFO_gAMA)) {
    png_get_gAMA(png, info, &gamma);
  }
  return gamma;
}
