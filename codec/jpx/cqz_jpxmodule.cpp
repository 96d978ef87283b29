/*
 * Decodes JPEG 2000 files and bare code-streams through OpenJPEG into interleaved 8-bit pixels.
 * CreateDecoder opens the data once to read its size and components and, for a JP2 file, walks the
 * boxes itself to find the number of colour channels. Decode opens the same data again, decodes
 * it, selects the channels to write and passes them to WritePixels. No OpenJPEG object is kept
 * between the two calls, only the pointer to the caller's data, which must therefore outlive the
 * decoder.
 */
#include "codec/jpx/cqz_jpxmodule.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

namespace {

// Data that starts with the JP2 signature box is a JP2-family file.
constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                       0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// The three callbacks below keep position within 0 and size, so the subtraction in ReadSource
// cannot wrap.
struct MemorySource {
  const uint8_t* data;
  uint64_t size;
  uint64_t position;
};

// Gives fewer bytes than asked for near the end; OpenJPEG takes -1, not 0, as the end of the
// stream.
OPJ_SIZE_T ReadSource(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  const uint64_t left = source->size - source->position;
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  const uint64_t n = std::min<uint64_t>(count, left);
  memcpy(buffer, source->data + source->position, n);
  source->position += n;
  return static_cast<OPJ_SIZE_T>(n);
}

// Returns the distance really moved, negative when going back: at position 90 of 100, a skip of 30
// moves to 100 and returns 10.
OPJ_OFF_T SkipSource(OPJ_OFF_T count, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  const int64_t target =
      std::clamp<int64_t>(int64_t(source->position) + count, 0, int64_t(source->size));
  const OPJ_OFF_T skipped = target - int64_t(source->position);
  source->position = static_cast<uint64_t>(target);
  return skipped;
}

// An offset equal to the size is allowed and leaves nothing to read. A refused seek does not move
// the position.
OPJ_BOOL SeekSource(OPJ_OFF_T offset, void* user) {
  auto* source = static_cast<MemorySource*>(user);
  if (offset < 0 || uint64_t(offset) > source->size) return OPJ_FALSE;
  source->position = static_cast<uint64_t>(offset);
  return OPJ_TRUE;
}

void Silent(const char*, void*) {}

// One opened code-stream: stream, codec and the image its header describes.
struct OpenedImage {
  // The stream holds a pointer to this member, so an OpenedImage must not be copied or moved once
  // it is open.
  MemorySource source{};
  opj_stream_t* stream = nullptr;
  opj_codec_t* codec = nullptr;
  opj_image_t* image = nullptr;

  // Open can stop at any step, so each object is released only if it was made.
  ~OpenedImage() {
    if (image) opj_image_destroy(image);
    if (codec) opj_destroy_codec(codec);
    if (stream) opj_stream_destroy(stream);
  }

  // Reads the header; the palette and channel definitions are ignored
  // unless translateColour.
  bool Open(const uint8_t* data, uint32_t size, bool isJp2, bool translateColour) {
    source = {data, size, 0};
    stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    codec = opj_create_decompress(isJp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!stream || !codec) return false;
    // The null argument is the free function: the source belongs to this struct and OpenJPEG must
    // not release it.
    opj_stream_set_user_data(stream, &source, nullptr);
    opj_stream_set_user_data_length(stream, size);
    opj_stream_set_read_function(stream, ReadSource);
    opj_stream_set_skip_function(stream, SkipSource);
    opj_stream_set_seek_function(stream, SeekSource);
    opj_set_error_handler(codec, Silent, nullptr);
    opj_set_warning_handler(codec, Silent, nullptr);
    opj_set_info_handler(codec, Silent, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!translateColour) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
    // The last checks guarantee at least one component and a non-empty grid, so x1 - x0 and y1 -
    // y0 cannot wrap in the callers.
    return opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) &&
           image && image->numcomps > 0 && image->x1 > image->x0 && image->y1 > image->y0;
  }

  bool Decode() { return opj_decode(codec, stream, image) && opj_end_decompress(codec, stream); }
};

// Each byte is widened before it is shifted, because shifting a promoted int by 24 could run into
// its sign bit.
uint32_t ReadBig32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A box of a JP2 file: its type and its contents.
struct Box {
  uint32_t type;
  const uint8_t* body;
  uint64_t size;
};

// The box at data[*offset] within size bytes; false at the end or when the
// box does not fit.
bool NextBox(const uint8_t* data, uint64_t size, uint64_t* offset, Box* box) {
  // Expects *offset to be no greater than size; this holds because a box is accepted only when it
  // fits in the remaining bytes.
  if (size - *offset < 8) return false;
  const uint8_t* p = data + *offset;
  uint64_t length = ReadBig32(p);
  uint64_t header = 8;
  // A length of 1 means that a 64-bit length follows the type, and 0 means that the box runs to
  // the end of the data.
  if (length == 1) {
    if (size - *offset < 16) return false;
    length = (uint64_t{ReadBig32(p + 8)} << 32) | ReadBig32(p + 12);
    header = 16;
  } else if (length == 0) {
    length = size - *offset;
  }
  // The length includes the header: 22 with an 8-byte header leaves a body of 14. Refusing shorter
  // lengths also makes each step advance by at least 8 bytes, so the loop in FindBox ends.
  if (length < header || length > size - *offset) return false;
  *box = {ReadBig32(p + 4), p + header, length - header};
  *offset += length;
  return true;
}

// Looks at one level of boxes only; a nested box is found by searching the body of its parent. The
// first match wins, and on false found may hold some other box.
bool FindBox(const uint8_t* data, uint64_t size, uint32_t type, Box* found) {
  uint64_t offset = 0;
  while (NextBox(data, size, &offset, found)) {
    if (found->type == type) return true;
  }
  return false;
}

// Colour channels of an enumerated colour space, or of an ICC profile's
// colour space signature.
int32_t ChannelsOfSpace(uint32_t space) {
  switch (space) {
    case 17:
    case 0x47524159:
      return 1;  // grey, 'GRAY'
    case 16:
    case 18:
    case 24:
    case 0x52474220:
      return 3;  // sRGB, sYCC, eYCC, 'RGB '
    case 12:
    case 0x434D594B:
      return 4;  // CMYK, 'CMYK'
    default:
      return 0;
  }
}

// The colour channels declared by a JP2 file's 'colr' (colour) box; 0
// when there is none that tells.
int32_t Jp2ColourCount(const uint8_t* data, uint32_t size) {
  Box header, colour;
  if (!FindBox(data, size, 0x6A703268, &header) ||                // 'jp2h'
      !FindBox(header.body, header.size, 0x636F6C72, &colour) ||  // 'colr'
      colour.size < 3) {
    return 0;
  }
  const uint8_t method = colour.body[0];
  // The body starts with the method and two more bytes, so the 4-byte colour space number needs 3
  // + 4 = 7 bytes.
  if (method == 1 && colour.size >= 7) return ChannelsOfSpace(ReadBig32(colour.body + 3));
  // An ICC profile follows; its colour space signature is at byte 16.
  if ((method == 2 || method == 3) && colour.size >= 3 + 20) {
    return ChannelsOfSpace(ReadBig32(colour.body + 3 + 16));
  }
  return 0;
}

// One component as 8-bit samples over the image grid: unsigned, scaled from
// its precision, and repeated over its subsampling.
struct ComponentReader {
  const opj_image_comp_t* comp;
  int32_t offset = 0;  // added to make signed samples unsigned
  int32_t maximum = 0;

  explicit ComponentReader(const opj_image_comp_t* component) : comp(component) {
    // The range keeps the shifts valid and maximum at 1 or more, so Sample does not divide by
    // zero.
    const int32_t precision = std::clamp<int32_t>(static_cast<int32_t>(comp->prec), 1, 31);
    maximum = static_cast<int32_t>((int64_t{1} << precision) - 1);
    // For signed 12-bit samples the offset is 2048 and maximum is 4095: -2048 becomes 0, 0 becomes
    // 2048 * 255 / 4095 = 127, and 2047 becomes 255.
    offset = comp->sgnd ? static_cast<int32_t>(int64_t{1} << (precision - 1)) : 0;
  }

  // Needs a component with data and a width and height above 0, which Decode checks; otherwise w -
  // 1 would wrap.
  uint8_t Sample(uint32_t gridX, uint32_t gridY) const {
    const uint32_t dx = std::max<uint32_t>(comp->dx, 1);
    const uint32_t dy = std::max<uint32_t>(comp->dy, 1);
    // Maps a grid column to a stored one and holds it inside the component. With dx 2 and x0 3,
    // grid column 5 gives 5 / 2 = 2, which lies before x0 and so becomes column 0; column 9 gives
    // 4 - 3 = 1.
    const uint32_t cx =
        std::min<uint32_t>(gridX / dx - std::min(comp->x0, gridX / dx), comp->w - 1);
    const uint32_t cy =
        std::min<uint32_t>(gridY / dy - std::min(comp->y0, gridY / dy), comp->h - 1);
    const int64_t raw = int64_t{comp->data[size_t{cy} * comp->w + cx]} + offset;
    const int64_t value = std::clamp<int64_t>(raw, 0, maximum);
    return static_cast<uint8_t>(value * 255 / maximum);
  }
};

// Adding 0.5 makes the cast round to nearest, and the clamp keeps the result in range for a byte.
uint8_t ClampByte(double value) {
  return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// sYCC (full range, centred chroma) to RGB.
void YccToRgb(uint8_t* y, uint8_t* cb, uint8_t* cr) {
  // All three values are read before the first write, since the results replace them in place. For
  // 100, 128, 228 the red difference is 100, which gives 240, 29, 100.
  const double luma = *y, blue = *cb - 128.0, red = *cr - 128.0;
  *y = ClampByte(luma + 1.402 * red);
  *cb = ClampByte(luma - 0.344136 * blue - 0.714136 * red);
  *cr = ClampByte(luma + 1.772 * blue);
}

// Fills one channel at a time; pixels lie channels bytes apart and channelOffsets places each
// channel within them, so offsets 2, 1, 0 store RGB as BGR.
void WritePixels(const opj_image_t* image, const opj_image_comp_t* const* selected,
                 int32_t channels, bool fromYcc, int32_t width, int32_t height, uint8_t* dest,
                 int32_t pitch, const uint8_t* channelOffsets) {
  for (int32_t c = 0; c < channels; ++c) {
    const ComponentReader reader(selected[c]);
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* out = dest + static_cast<size_t>(y) * pitch + channelOffsets[c];
      for (int32_t x = 0; x < width; ++x, out += channels) {
        *out = reader.Sample(image->x0 + x, image->y0 + y);
      }
    }
  }
  // The conversion needs all three channels of a pixel, so it runs as a second pass over the
  // finished rows.
  if (!fromYcc) return;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* pixel = dest + static_cast<size_t>(y) * pitch;
    for (int32_t x = 0; x < width; ++x, pixel += channels) {
      YccToRgb(pixel + channelOffsets[0], pixel + channelOffsets[1], pixel + channelOffsets[2]);
    }
  }
}

}  // namespace

// A plain record that owns nothing: data is borrowed, and colours is 0 when the file does not
// tell.
struct CQZ_JpxDecoder {
  const uint8_t* data;
  uint32_t size;
  bool isJp2;
  int32_t width;
  int32_t height;
  int32_t components;
  int32_t colours;
};

CQZ_JpxDecoder* CQZ_JpxModule::CreateDecoder(const uint8_t* src, uint32_t srcSize) {
  // The signature comparison below reads 12 bytes, so shorter data is refused first.
  if (!src || srcSize < sizeof(kJp2Signature)) return nullptr;
  const bool isJp2 = memcmp(src, kJp2Signature, sizeof(kJp2Signature)) == 0;
  OpenedImage opened;
  if (!opened.Open(src, srcSize, isJp2, true)) return nullptr;
  const opj_image_t* image = opened.image;
  const uint64_t width = image->x1 - image->x0;
  const uint64_t height = image->y1 - image->y0;
  const uint64_t samples = width * height * image->numcomps;
  // The second limit grows with the input, a base amount plus a fixed number of samples per byte.
  // The channel limit also bounds the selected array in Decode, which takes one entry per
  // component when colours are not translated.
  if (samples > QZ_JPX_MAX_SAMPLES ||
      samples > QZ_JPX_BASE_SAMPLES + uint64_t{srcSize} * QZ_JPX_SAMPLES_PER_BYTE ||
      image->numcomps > static_cast<uint32_t>(QZ_JPX_MAX_CHANNELS)) {
    return nullptr;
  }
  auto* decoder =
      static_cast<CQZ_JpxDecoder*>(QZ_AllocEx(sizeof(CQZ_JpxDecoder), QZ_ALLOC_MAYFAIL));
  if (!decoder) return nullptr;
  *decoder = {src,
              srcSize,
              isJp2,
              static_cast<int32_t>(width),
              static_cast<int32_t>(height),
              static_cast<int32_t>(image->numcomps),
              isJp2 ? Jp2ColourCount(src, srcSize) : 0};
  return decoder;
}

void CQZ_JpxModule::GetImageInfo(CQZ_JpxDecoder* decoder, int32_t* width, int32_t* height,
                                 int32_t* nComps, int32_t* nColours) {
  *width = decoder->width;
  *height = decoder->height;
  *nComps = decoder->components;
  *nColours = decoder->colours;
}

// Callers size their pixels with this. A file with 4 components that declares sRGB gives 3
// channels when translated and 4 when not; without a declared count both give 4.
int32_t QZ_JpxChannelCount(const CQZ_JpxDecoder* decoder, bool translateColour) {
  return translateColour && decoder->colours ? decoder->colours : decoder->components;
}

bool CQZ_JpxModule::Decode(CQZ_JpxDecoder* decoder, uint8_t* destBuffer, int32_t pitch,
                           bool translateColour, const uint8_t* channelOffsets) {
  const int32_t channels = QZ_JpxChannelCount(decoder, translateColour);
  // Together with the offset check, this keeps each written byte inside its own row.
  if (pitch < int64_t{decoder->width} * channels) return false;
  for (int32_t c = 0; c < channels; ++c) {
    if (channelOffsets[c] >= channels) return false;
  }
  OpenedImage opened;
  // The flag must match the channel count chosen above: with translation OpenJPEG applies the
  // palette while decoding, so one stored component can become several.
  if (!opened.Open(decoder->data, decoder->size, decoder->isJp2, translateColour) ||
      !opened.Decode()) {
    return false;
  }
  const opj_image_t* image = opened.image;
  // The channels to write: with colour translation the colour channels in
  // their defined order, alpha left out; otherwise every component.
  const opj_image_comp_t* selected[QZ_JPX_MAX_CHANNELS];
  int32_t found = 0;
  for (uint32_t i = 0; i < image->numcomps && found < channels; ++i) {
    const opj_image_comp_t* comp = &image->comps[i];
    if (!comp->data || comp->w == 0 || comp->h == 0) return false;
    // Alpha is skipped only when colours are translated; otherwise it is written like the other
    // components.
    if (translateColour && comp->alpha) continue;
    selected[found++] = comp;
  }
  // The caller sized its buffer from the dimensions found by CreateDecoder, so the image decoded
  // now must have the same ones and supply every channel.
  if (found < channels || image->x1 - image->x0 != uint32_t(decoder->width) ||
      image->y1 - image->y0 != uint32_t(decoder->height)) {
    return false;
  }
  // Without translation the samples are delivered as stored, even for an sYCC image.
  const bool fromYcc = translateColour && channels == 3 && image->color_space == OPJ_CLRSPC_SYCC;
  WritePixels(image, selected, channels, fromYcc, decoder->width, decoder->height, destBuffer,
              pitch, channelOffsets);
  return true;
}

void CQZ_JpxModule::DestroyDecoder(CQZ_JpxDecoder* decoder) { QZ_FreeEx(decoder, 0); }
