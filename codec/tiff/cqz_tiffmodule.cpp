/*
 * Reads and writes multi-page TIFF files through a libtiff loaded at run time, with file access
 * passing through callbacks on the caller's stream. CreateDecoder makes a context that is also
 * libtiff's client handle. LoadFrameInfo selects a directory and prepares its ICC transform, and
 * Decode renders whichever directory is current, so the two go in that order for each frame.
 * Decode installs its own put routines for some pixel layouts and then reorders the bytes in
 * place. Encode builds a context of its own and writes tags, rows and directory for each bitmap.
 */
#include "codec/tiff/cqz_tiffmodule.h"

#include <dlfcn.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/iqz_os.h"
#include "codec/basic/qz_cmyktorgb.h"
#include "codec/icc/cqz_iccmodule.h"

// State of one open file, reached from libtiff's callbacks and put routines through the client
// handle, so it must stay alive until the TIFF is closed.
struct CQZ_TiffContext : public CQZ_Allocated {
  IQZ_OSFile* stream = nullptr;
  // The file pointer libtiff expects: the stream's block calls take an explicit offset, so the
  // position is kept here.
  int64_t position = 0;
  TIFF* tiff = nullptr;
  // Belongs to the frame last selected and is replaced when LoadFrameInfo selects another; null
  // means the built-in grid.
  CQZ_IccTransform* iccTransform = nullptr;
  // Stays 0 in a decoder; Encode sets it to the length of its list.
  int32_t framesToWrite = 0;
  int32_t framesWritten = 0;
  // Creates, runs and destroys iccTransform, so the transform has to be destroyed before the
  // context goes.
  CQZ_IccModule icc;
};

namespace {

// libtiff is opened on the first TIFF file, not with every program that
// links the codecs: with the libraries it needs, it would cost each start
// (a page render among them) several shared objects to map and bind.
#define QZ_TIFF_ENTRY_POINTS(X)       \
  X(ClientOpenExt)                    \
  X(Clientdata)                       \
  X(Close)                            \
  X(DefaultStripSize)                 \
  X(GetField)                         \
  X(NumberOfDirectories)              \
  X(OpenOptionsAlloc)                 \
  X(OpenOptionsFree)                  \
  X(OpenOptionsSetErrorHandlerExtR)   \
  X(OpenOptionsSetMaxSingleMemAlloc)  \
  X(OpenOptionsSetWarningHandlerExtR) \
  X(RGBAImageBegin)                   \
  X(RGBAImageEnd)                     \
  X(RGBAImageGet)                     \
  X(RGBAImageOK)                      \
  X(ScanlineSize64)                   \
  X(SetDirectory)                     \
  X(SetField)                         \
  X(WriteDirectory)                   \
  X(WriteScanline)

struct TiffApi {
// The pointer types come from the declarations in tiffio.h, so each call through the table is
// checked like a direct one.
#define QZ_TIFF_MEMBER(name) decltype(&::TIFF##name) name = nullptr;
  QZ_TIFF_ENTRY_POINTS(QZ_TIFF_MEMBER)
#undef QZ_TIFF_MEMBER
};

// The entry points, or null when the library or one of them is missing.
const TiffApi* LoadedTiff() {
  // Initialised once, even with several threads arriving together. A failure is kept as well:
  // later calls get null without trying again.
  static const TiffApi* const loaded = []() -> const TiffApi* {
    // RTLD_NOW makes unresolved symbols fail here instead of at some later call. The handle is not
    // closed on success, so the pointers stay valid.
    void* library = dlopen(QZ_TIFF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // Static because its address outlives the lambda.
    static TiffApi api;
// The return leaves the lambda, so one missing symbol makes the whole table unavailable.
#define QZ_TIFF_BIND(name)                                                       \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, "TIFF" #name)); \
  if (!api.name) return nullptr;
    QZ_TIFF_ENTRY_POINTS(QZ_TIFF_BIND)
#undef QZ_TIFF_BIND
    return &api;
  }();
  return loaded;
}

// Only reached once a decoder or encoder has found the library loaded.
const TiffApi& Tiff() { return *LoadedTiff(); }

constexpr char kClientName[] = "Zelto Tiff Image";

CQZ_TiffContext* ContextOf(thandle_t handle) { return static_cast<CQZ_TiffContext*>(handle); }

// Also in write mode: libtiff reads back the directories it wrote to link
// the next one to them.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  CQZ_TiffContext* context = ContextOf(handle);
  // All or nothing: a failed block read reports 0 bytes and leaves the position where it was.
  if (size < 0 ||
      !context->stream->ReadBlock(buffer, context->position, static_cast<size_t>(size))) {
    return 0;
  }
  context->position += size;
  return size;
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
  CQZ_TiffContext* context = ContextOf(handle);
  if (size < 0 ||
      !context->stream->WriteBlock(buffer, context->position, static_cast<size_t>(size))) {
    return 0;
  }
  context->position += size;
  return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  CQZ_TiffContext* context = ContextOf(handle);
  const int64_t size = context->stream->GetSize();
  // libtiff's offset is unsigned and the position signed; a larger value would turn negative in
  // the cast.
  if (offset > static_cast<toff_t>(INT64_MAX)) return static_cast<toff_t>(-1);
  const int64_t delta = static_cast<int64_t>(offset);
  switch (whence) {
    case SEEK_SET:
      context->position = delta;
      break;
    case SEEK_CUR:
      context->position += delta;
      break;
    case SEEK_END:
      if (size < 0 || delta > size) return static_cast<toff_t>(-1);
      context->position = size - delta;
      break;
    default:
      return static_cast<toff_t>(-1);
  }
  return static_cast<toff_t>(context->position);
}

// Closing the TIFF leaves the stream alone, since it belongs to the caller.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) {
  const int64_t size = ContextOf(handle)->stream->GetSize();
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

// Returning 0 says the file cannot be mapped, so libtiff reads through ReadProc instead.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// The result 1 tells libtiff the message is handled, which also keeps its global handlers from
// printing it.
int SilentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* OpenTiff(CQZ_TiffContext* context, const char* mode) {
  // The options apply to this one handle, so the limit and the silent handlers do not touch other
  // users of libtiff in the process.
  TIFFOpenOptions* options = Tiff().OpenOptionsAlloc();
  if (!options) return nullptr;
  Tiff().OpenOptionsSetMaxSingleMemAlloc(options, QZ_TIFF_MAX_SINGLE_ALLOC);
  Tiff().OpenOptionsSetErrorHandlerExtR(options, SilentHandler, nullptr);
  Tiff().OpenOptionsSetWarningHandlerExtR(options, SilentHandler, nullptr);
  TIFF* tiff = Tiff().ClientOpenExt(kClientName, mode, context, ReadProc, WriteProc, SeekProc,
                                    CloseProc, SizeProc, MapProc, UnmapProc, options);
  // libtiff copies what it needs while opening, so the options can go whether or not the open
  // succeeded.
  Tiff().OpenOptionsFree(options);
  return tiff;
}

// Red in the lowest byte is the layout of libtiff's own raster; ToBitmapOrder relies on it for
// each put routine.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return r | g << 8 | b << 16 | static_cast<uint32_t>(a) << 24;
}

// Put routine of the RGBA reader for 8-bit contiguous CMYK: the inks go
// through the context's conversion.
void PutCmykContig(TIFFRGBAImage* image, uint32_t* out, uint32_t, uint32_t, uint32_t w, uint32_t h,
                   int32_t fromskew, int32_t toskew, unsigned char* in) {
  CQZ_TiffContext* context = ContextOf(Tiff().Clientdata(image->tif));
  const int32_t samples = image->samplesperpixel;
  // Both skews count pixels, not bytes: the input skew is scaled by the samples per pixel, while
  // out already steps in whole pixels.
  for (; h > 0; --h, out += toskew, in += fromskew * samples) {
    // Stepping by samples passes over any extra samples after the four inks; the output is opaque.
    for (uint32_t x = 0; x < w; ++x, in += samples) {
      uint8_t r, g, b;
      QZ_TiffCmykToRgb(context, in[0], in[1], in[2], in[3], &r, &g, &b);
      *out++ = Pack(r, g, b, 255);
    }
  }
}

// The same for CMYK in four planes: the reader hands them over in the red,
// green, blue and alpha slots.
void PutCmykSeparate(TIFFRGBAImage* image, uint32_t* out, uint32_t, uint32_t, uint32_t w,
                     uint32_t h, int32_t fromskew, int32_t toskew, unsigned char* c,
                     unsigned char* m, unsigned char* y, unsigned char* k) {
  CQZ_TiffContext* context = ContextOf(Tiff().Clientdata(image->tif));
  // Each plane holds one byte per pixel, so here the input skew needs no scaling.
  for (; h > 0; --h, out += toskew, c += fromskew, m += fromskew, y += fromskew, k += fromskew) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t r, g, b;
      QZ_TiffCmykToRgb(context, *c++, *m++, *y++, *k++, &r, &g, &b);
      *out++ = Pack(r, g, b, 255);
    }
  }
}

// Put routine for 8-bit contiguous RGB with unassociated alpha: the
// samples as stored, where the reader would premultiply them.
void PutStraightRgba(TIFFRGBAImage* image, uint32_t* out, uint32_t, uint32_t, uint32_t w,
                     uint32_t h, int32_t fromskew, int32_t toskew, unsigned char* in) {
  const int32_t samples = image->samplesperpixel;
  for (; h > 0; --h, out += toskew, in += fromskew * samples) {
    for (uint32_t x = 0; x < w; ++x, in += samples) *out++ = Pack(in[0], in[1], in[2], in[3]);
  }
}

// Returns true when the reader's output is premultiplied.
bool ChoosePutRoutine(TIFFRGBAImage* image) {
  const bool eightBit = image->bitspersample == 8;
  const bool eightBitContig = image->isContig && eightBit;
  // Both CMYK routines write alpha 255, so there is no premultiplication to undo.
  if (eightBit && image->photometric == PHOTOMETRIC_SEPARATED) {
    if (image->isContig && image->samplesperpixel >= 4) {
      image->put.contig = PutCmykContig;
      return false;
    }
    // Exactly four planes, because the reader passes on no more than four; other layouts keep
    // libtiff's routine.
    if (!image->isContig && image->samplesperpixel == 4) {
      image->put.separate = PutCmykSeparate;
      return false;
    }
  }
  // Associated alpha is left out: those samples are premultiplied in the file already and go
  // through the reader's routine and ToBitmapOrder.
  if (eightBitContig && image->photometric == PHOTOMETRIC_RGB && image->samplesperpixel >= 4 &&
      image->alpha == EXTRASAMPLE_UNASSALPHA) {
    image->put.contig = PutStraightRgba;
    return false;
  }
  // With libtiff's own routine, a frame that has alpha comes out premultiplied.
  return image->alpha != 0;
}

// R, G, B, A from the reader into B, G, R, A, undoing premultiplication.
void ToBitmapOrder(uint8_t* pixels, int64_t count, bool premultiplied) {
  for (int64_t i = 0; i < count; ++i, pixels += 4) {
    const uint8_t red = pixels[0];
    pixels[0] = pixels[2];
    pixels[2] = red;
    const uint8_t alpha = pixels[3];
    // Alpha 0 has no colour to recover and would divide by zero; at 255 the division would change
    // nothing.
    if (!premultiplied || alpha == 0 || alpha == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // Rounded division: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128. The minimum
      // catches samples larger than their alpha, which would otherwise wrap around in a byte.
      pixels[c] = static_cast<uint8_t>(std::min(255, (pixels[c] * 255 + alpha / 2) / alpha));
    }
  }
}

// The order of the tags matters, because libtiff interprets some of them by the ones set before.
// WriteFrame needs them all in place before it asks for the scanline size.
bool WriteFrameTags(CQZ_TiffContext* context, const CQZ_CodecBitmap& bitmap) {
  TIFF* tiff = context->tiff;
  const int32_t bits = bitmap.bitsPerPixel;
  const uint16_t bitsPerSample = bits == 1 ? 1 : 8;
  const bool rgb = bits > 8;
  // 32-bit RGB drops its unused byte; ARGB keeps alpha as an extra sample.
  const uint16_t samples = !rgb ? 1 : bits == 32 && bitmap.hasAlpha ? 4 : 3;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  if (rgb) {
    photometric = PHOTOMETRIC_RGB;
  } else if (bitmap.hasPalette && bitmap.palette) {
    photometric = PHOTOMETRIC_PALETTE;
  }
  Tiff().SetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width));
  Tiff().SetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bitmap.height));
  Tiff().SetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  Tiff().SetField(tiff, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
  Tiff().SetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  // Needs the sample count set first: libtiff refuses more extra samples than there are samples.
  if (samples == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    Tiff().SetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  Tiff().SetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  Tiff().SetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // The default strip height is worked out from the scanline size, hence after width, depth,
  // samples and planar layout.
  Tiff().SetField(tiff, TIFFTAG_ROWSPERSTRIP, Tiff().DefaultStripSize(tiff, 0));
  Tiff().SetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  Tiff().SetField(tiff, TIFFTAG_XRESOLUTION, 72.0f);
  Tiff().SetField(tiff, TIFFTAG_YRESOLUTION, 72.0f);
  if (photometric == PHOTOMETRIC_PALETTE) {
    uint16_t map[3][256];
    // 2 entries at one bit, 256 at eight. The palette must hold that many, and libtiff reads the
    // same number from each map, so the rest of the arrays may stay unset.
    const int32_t entries = 1 << bitsPerSample;
    for (int32_t i = 0; i < entries; ++i) {
      const uint32_t color = bitmap.palette[i];
      // Colour map entries are 16-bit, with the palette byte in the upper half: 0x804020 becomes
      // 0x8000, 0x4000 and 0x2000.
      map[0][i] = static_cast<uint16_t>(((color >> 16) & 0xFF) * 256);
      map[1][i] = static_cast<uint16_t>(((color >> 8) & 0xFF) * 256);
      map[2][i] = static_cast<uint16_t>((color & 0xFF) * 256);
    }
    Tiff().SetField(tiff, TIFFTAG_COLORMAP, map[0], map[1], map[2]);
  }
  if (context->framesToWrite == 1) {
    Tiff().SetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  } else if (++context->framesWritten <= context->framesToWrite) {
    Tiff().SetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    Tiff().SetField(tiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(context->framesWritten),
                    static_cast<uint16_t>(context->framesToWrite));
  }
  if (bits == 1) {
    Tiff().SetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
  } else {
    Tiff().SetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the codec, so libtiff knows it only once LZW has been chosen.
    // It works on whole samples of 8 bits or more, which one-bit frames do not have.
    Tiff().SetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  }
  return true;
}

// Appends one bitmap as a page. A failure makes Encode stop, but pages written earlier stay in the
// stream.
bool WriteFrame(CQZ_TiffContext* context, const CQZ_CodecBitmap& bitmap) {
  const int32_t bits = bitmap.bitsPerPixel;
  if (bitmap.isMask || !bitmap.buffer || bitmap.width <= 0 || bitmap.height <= 0 ||
      (bits != 1 && bits != 8 && bits != 24 && bits != 32)) {
    return false;
  }
  WriteFrameTags(context, bitmap);
  const int64_t rowBytes = Tiff().ScanlineSize64(context->tiff);
  // For depths up to 8 this keeps the row copy below inside the source row: 10 pixels at one bit
  // need 2 bytes.
  if (rowBytes <= 0 || rowBytes > bitmap.pitch) return false;
  uint8_t* row = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(rowBytes), QZ_ALLOC_MAYFAIL));
  if (!row) return false;
  const int32_t inBytes = bits / 8;
  // 32-bit pixels without alpha shrink from 4 bytes to 3, matching the three samples declared in
  // the tags.
  const int32_t outBytes = bits == 32 && !bitmap.hasAlpha ? 3 : inBytes;
  bool done = true;
  for (int32_t y = 0; done && y < bitmap.height; ++y) {
    // Multiplied in 64 bits, so that large bitmaps do not overflow the offset.
    const uint8_t* in = bitmap.buffer + int64_t{y} * bitmap.pitch;
    if (bits <= 8) {
      // Copied even though the layout already fits: libtiff's horizontal predictor differences the
      // row in place and would alter the caller's bitmap.
      std::memcpy(row, in, static_cast<size_t>(rowBytes));
    } else {
      for (int32_t x = 0; x < bitmap.width; ++x) {
        const uint8_t* p = in + x * inBytes;
        uint8_t* q = row + x * outBytes;
        // The bitmap holds B, G, R and TIFF wants R, G, B.
        q[0] = p[2], q[1] = p[1], q[2] = p[0];
        if (outBytes == 4) q[3] = p[3];
      }
    }
    done = Tiff().WriteScanline(context->tiff, row, static_cast<uint32_t>(y), 0) == 1;
  }
  QZ_Free(row);
  // Writing the directory ends this page; the next SetField calls then describe a new one.
  return done && Tiff().WriteDirectory(context->tiff) == 1;
}

}  // namespace

// Converts a single pixel. Without a context it returns false and leaves r, g and b untouched.
bool QZ_TiffCmykToRgb(CQZ_TiffContext* context, uint8_t c, uint8_t m, uint8_t y, uint8_t k,
                      uint8_t* r, uint8_t* g, uint8_t* b) {
  if (!context) return false;
  if (context->iccTransform) {
    const uint8_t inks[4] = {c, m, y, k};
    uint8_t bgr[3];
    // The sRGB transform delivers blue first, hence the reversed assignment after it.
    context->icc.TranslateScanline(context->iccTransform, bgr, inks, 1);
    *b = bgr[0], *g = bgr[1], *r = bgr[2];
  } else {
    QZ_CmykToRgb(c, m, y, k, *r, *g, *b);
  }
  return true;
}

CQZ_TiffContext* CQZ_TiffModule::CreateDecoder(IQZ_OSFile* stream) {
  // This check is what allows the other decoder methods to call Tiff() without testing for null.
  if (!stream || !LoadedTiff()) return nullptr;
  CQZ_TiffContext* context = new CQZ_TiffContext;
  if (!context) return nullptr;
  context->stream = stream;
  context->tiff = OpenTiff(context, "r");
  if (!context->tiff) {
    delete context;
    return nullptr;
  }
  return context;
}

void CQZ_TiffModule::GetFrameCount(CQZ_TiffContext* context, int32_t* count) {
  *count = Tiff().NumberOfDirectories(context->tiff) & 0xFFFF;
}

bool CQZ_TiffModule::LoadFrameInfo(CQZ_TiffContext* context, int32_t frame, int32_t* width,
                                   int32_t* height, int32_t* samplesPerPixel) {
  TIFF* tiff = context->tiff;
  // A refused frame leaves the transform of the previous selection in place.
  if (frame < 0 || frame > 0xFFFF || !Tiff().SetDirectory(tiff, static_cast<tdir_t>(frame))) {
    return false;
  }
  // Zeros stand for tags the file lacks, since GetField leaves its arguments alone when it finds
  // nothing.
  uint32_t w = 0, h = 0;
  uint16_t samples = 0;
  Tiff().GetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  Tiff().GetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  Tiff().GetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  *width = w > INT32_MAX ? 0 : static_cast<int32_t>(w);
  *height = h > INT32_MAX ? 0 : static_cast<int32_t>(h);
  *samplesPerPixel = samples;
  // A strip is never taller than the image.
  uint32_t rowsPerStrip = 0;
  // Files may declare a huge value, such as 4294967295, to mean a single strip. The change applies
  // to the directory in memory, not to the file.
  if (h > 0 && Tiff().GetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) && rowsPerStrip > h)
    Tiff().SetField(tiff, TIFFTAG_ROWSPERSTRIP, h);
  // Dropped before the new profile is looked at, so that a frame without one does not inherit the
  // colours of the last.
  context->icc.DestroyTransform(context->iccTransform);
  context->iccTransform = nullptr;
  uint32_t profileSize = 0;
  void* profile = nullptr;
  // Only frames of four samples get a transform. An RGBA frame may get one too, but only the CMYK
  // put routines use it. The profile bytes belong to libtiff.
  if (samples == 4 && Tiff().GetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) &&
      profile) {
    context->iccTransform =
        context->icc.CreateTransform_sRGB(static_cast<const uint8_t*>(profile), profileSize, 4, 0);
  }
  return true;
}

bool CQZ_TiffModule::Decode(CQZ_TiffContext* context, uint8_t* buffer, int32_t width,
                            int32_t height, int32_t pitch, int32_t bitsPerPixel) {
  TIFF* tiff = context->tiff;
  uint32_t w = 0, h = 0;
  Tiff().GetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  Tiff().GetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  // The raster is written straight into buffer, so its size must match the current directory
  // exactly and its rows must have no padding.
  if (!buffer || bitsPerPixel != 32 || width <= 0 || height <= 0 ||
      static_cast<uint32_t>(width) != w || static_cast<uint32_t>(height) != h ||
      int64_t{pitch} != int64_t{width} * 4) {
    return false;
  }
  // libtiff's RGBA interface requires an error buffer of 1024 bytes.
  char message[1024];
  TIFFRGBAImage image;
  // The argument 1 makes the reader stop at the first read error, so a damaged strip fails the
  // decode instead of leaving a gap.
  if (!Tiff().RGBAImageOK(tiff, message) || !Tiff().RGBAImageBegin(&image, tiff, 1, message)) {
    return false;
  }
  // Without this the reader would deliver the bottom row first, its default.
  image.req_orientation = ORIENTATION_TOPLEFT;
  const bool premultiplied = ChoosePutRoutine(&image);
  // On failure the buffer may already be partly overwritten, still in the reader's byte order.
  const bool done = Tiff().RGBAImageGet(&image, reinterpret_cast<uint32_t*>(buffer), w, h) == 1;
  Tiff().RGBAImageEnd(&image);
  if (done) ToBitmapOrder(buffer, int64_t{width} * height, premultiplied);
  return done;
}

void CQZ_TiffModule::DestroyDecoder(CQZ_TiffContext* context) {
  if (!context) return;
  context->icc.DestroyTransform(context->iccTransform);
  // Closed before the context is deleted, because the TIFF still holds it as client handle.
  Tiff().Close(context->tiff);
  delete context;
}

bool CQZ_TiffModule::Encode(IQZ_OSFile* stream, const CQZ_CodecBitmap* bitmaps, int32_t count) {
  if (!stream || !bitmaps || count <= 0 || !LoadedTiff()) return false;
  CQZ_TiffContext* context = new CQZ_TiffContext;
  if (!context) return false;
  context->stream = stream;
  context->framesToWrite = count;
  // Append mode opens for reading and writing. On an empty stream the attempt to read a header
  // fails and libtiff starts a new file.
  context->tiff = OpenTiff(context, "a");
  bool done = context->tiff != nullptr;
  for (int32_t i = 0; done && i < count; ++i) done = WriteFrame(context, bitmaps[i]);
  // Closing flushes what is pending through WriteProc, so the context must still exist; this also
  // runs after a failed frame.
  if (context->tiff) Tiff().Close(context->tiff);
  delete context;
  return done;
}
