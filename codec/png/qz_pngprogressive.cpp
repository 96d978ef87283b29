/*
 * Decodes a PNG as its bytes arrive in pieces and passes the rows to the client through callbacks.
 * The start function copies the module's callbacks into a context, so later changes to the module
 * do not reach a running decode. Each input call feeds libpng, which calls OnInfo once the header
 * is known and then OnRow for the rows of each pass; a png_error raised in them ends in the setjmp
 * of that input call.
 */
#include "codec/png/qz_pngprogressive.h"

namespace {

QZ_PngProgressive* ContextOf(png_structp png) {
  return static_cast<QZ_PngProgressive*>(png_get_progressive_ptr(png));
}

// Sets the output the client asked for from the file's colour type.
void SetOutputType(png_structp png, png_infop info, int32_t fileType, int32_t wanted) {
  const bool fileGray = !(fileType & PNG_COLOR_MASK_COLOR);
  bool fileAlpha = (fileType & PNG_COLOR_MASK_ALPHA) != 0;
  if (!(wanted & PNG_COLOR_MASK_COLOR)) {
    // Blue gets the remaining weight, 1 - 0.299 - 0.587 = 0.114.
    if (!fileGray) png_set_rgb_to_gray(png, PNG_ERROR_ACTION_NONE, 0.299, 0.587);
  } else {
    if (wanted == PNG_COLOR_TYPE_PALETTE && fileType != PNG_COLOR_TYPE_PALETTE) {
      png_error(png, "Not Support Output Palette Now");
    }
    if (fileGray) png_set_gray_to_rgb(png);
    png_set_bgr(png);
  }
  // Palettes and small depths are expanded, tRNS with them.
  if ((fileType == PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) < 8) &&
      png_get_valid(png, info, PNG_INFO_tRNS)) {
    // The depth and palette test matches the png_set_expand in OnInfo, which turns tRNS into an
    // alpha channel, so no filler is needed below. An 8-bit gray file is not expanded there, so
    // its tRNS does not count.
    fileAlpha = true;
  }
  if (!(wanted & PNG_COLOR_MASK_ALPHA)) {
    png_set_strip_alpha(png);
  } else if (!fileAlpha) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
}

void OnInfo(png_structp png, png_infop info) {
  QZ_PngProgressive* context = ContextOf(png);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (bitDepth > 8) png_set_strip_16(png);
  if (bitDepth < 8 || colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  const int32_t passes = png_set_interlace_handling(png);
  int32_t wanted = colorType;
  double gamma = 1.0;
  if (!context->header || !context->header(context->clientContext, static_cast<int32_t>(width),
                                           static_cast<int32_t>(height),
                                           bitDepth < 8 ? 8 : bitDepth, passes, &wanted, &gamma)) {
    png_error(png, "Read Header Callback Error");
  }
  png_set_gamma(png, gamma, QZ_PngFileGamma(png, info));
  SetOutputType(png, info, colorType, wanted);
  // Comes last, since libpng settles the output row format here from the transformations set
  // before it.
  png_read_update_info(png, info);
}

void OnRow(png_structp png, png_bytep newRow, png_uint_32 row, int pass) {
  QZ_PngProgressive* context = ContextOf(png);
  // Stays null when the client does not want the row; rowDone is still called for it.
  uint8_t* buffer = nullptr;
  if (!context->rowBuffer ||
      !context->rowBuffer(context->clientContext, static_cast<int32_t>(row), &buffer)) {
    png_error(png, "Ask Scanline buffer Callback Error");
  }
  // Combining adds the new pixels to what the buffer holds, so for an interlaced image the client
  // must give back the row's earlier contents in each pass.
  if (buffer) png_progressive_combine_row(png, buffer, newRow);
  if (context->rowDone) context->rowDone(context->clientContext, pass, static_cast<int32_t>(row));
}

void OnEnd(png_structp, png_infop) {}

}  // namespace

QZ_PngProgressive* QZ_PngStartProgressive(CQZ_PngModule* module, void* clientContext) {
  QZ_PngProgressive* context = new QZ_PngProgressive;
  if (!context) return nullptr;
  context->module = module;
  context->clientContext = clientContext;
  context->header = module->headerCallback;
  context->rowBuffer = module->rowBufferCallback;
  context->rowDone = module->rowDoneCallback;
  context->png = QZ_PngCreateRead(module->lastError);
  context->info = context->png ? png_create_info_struct(context->png) : nullptr;
  if (!context->info) {
    delete context;
    return nullptr;
  }
  if (setjmp(png_jmpbuf(context->png))) {
    delete context;
    return nullptr;
  }
  png_set_progressive_read_fn(context->png, context, OnInfo, OnRow, OnEnd);
  return context;
}

bool QZ_PngInputProgressive(QZ_PngProgressive* context, const uint8_t* data, uint32_t size) {
  // Armed anew on each call, because the function that set the previous jump point has returned.
  if (setjmp(png_jmpbuf(context->png))) return false;
  png_process_data(context->png, context->info, const_cast<png_bytep>(data), size);
  return true;
}
