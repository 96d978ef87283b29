/*
 * Turns JPEG data into rows and bitmaps into JPEG data through libjpeg, in three paths that share
 * one error scheme. The row decoder reads the header on creation, starts decompression on rewind
 * and then pulls rows from a memory block. The push decoder works on the same kind of record, but
 * takes a lack of data as a reason to wait for the next Input. The encoder writes into a buffer
 * that grows when libjpeg fills it. A jump buffer is valid only while the function that armed it
 * is running, so each helper arms it again before library calls that can raise errors.
 */
#include "codec/jpeg/cqz_jpegmodule.h"

#include <algorithm>
#include <cstring>

#include "codec/jpeg/qz_jpeglib.h"

// Every function that arms a long jump (setjmp) works on plain records
// reached through a pointer and holds no object with a destructor.

namespace {

// A decompression record with its managers; plain data.
struct JpegDecodeState {
  // info.err and info.src point back into this record, so it must stay at one address while
  // created is set.
  QZ_JpegError error;
  jpeg_decompress_struct info;
  jpeg_source_mgr source;
  bool created;
  bool failed;  // a library error ended the scan: no more rows until a rewind
};

// Clearing created turns a second call into a no-op, so error paths and the destructor can call
// this without knowing how far creation got.
void DestroyRecord(JpegDecodeState* state) {
  if (state->created) jpeg_destroy_decompress(&state->info);
  state->created = false;
}

// Creates the record, installs the source over data and reads the header.
// keepColorSpace stops the YCbCr-to-RGB conversion of 3-component images.
bool ReadJpegHeader(JpegDecodeState* state, const uint8_t* data, uint32_t size,
                    bool keepColorSpace) {
  // A rewind comes here with a used record, whose library memory must be released before the
  // memset wipes the pointers to it.
  DestroyRecord(state);
  memset(&state->info, 0, sizeof(state->info));
  QZ_JpegInitError(&state->error);
  state->info.err = &state->error.manager;
  state->failed = false;
  if (setjmp(state->error.jump)) {
    DestroyRecord(state);
    return false;
  }
  // Set before creation so that an error inside jpeg_create_decompress also leads to
  // jpeg_destroy_decompress, which accepts a record without a memory manager.
  state->created = true;
  jpeg_create_decompress(&state->info);
  state->info.mem->max_memory_to_use = QZ_JPEG_MAX_MEMORY;
  QZ_JpegInitMemorySource(&state->source, data, size);
  state->info.src = &state->source;
  // The source cannot be refilled, so data that ends inside the header gives JPEG_SUSPENDED, which
  // counts as a failure here.
  if (jpeg_read_header(&state->info, TRUE) != JPEG_HEADER_OK) {
    DestroyRecord(state);
    return false;
  }
  // Must follow the header, which sets both colour spaces, and precede the start of decompression,
  // which uses them.
  if (state->info.num_components == 3 && keepColorSpace) {
    state->info.out_color_space = state->info.jpeg_color_space;
  }
  return true;
}

// Starts output at 1/scale of the image size. The whole block was given at once, so a suspended
// start means the data ended early; like an error it destroys the record, and the next v_Rewind
// reads the header afresh.
bool StartDecompress(JpegDecodeState* state, int32_t scale) {
  if (setjmp(state->error.jump)) {
    DestroyRecord(state);
    return false;
  }
  state->info.scale_num = 1;
  state->info.scale_denom = static_cast<unsigned>(scale);
  if (!jpeg_start_decompress(&state->info)) {
    DestroyRecord(state);
    return false;
  }
  return true;
}

// Both decoders pull rows through here. When the data runs out libjpeg returns 0 rows, which gives
// false but leaves failed clear, so a push caller can ask for the same row again after more input.
// A library error sets failed and blocks further calls.
bool ReadRow(JpegDecodeState* state, uint8_t* row) {
  if (!state->created || state->failed) return false;
  if (setjmp(state->error.jump)) {
    state->failed = true;
    return false;
  }
  JSAMPROW rows[1] = {row};
  return jpeg_read_scanlines(&state->info, rows, 1) == 1;
}

// Rounds up, as libjpeg does for reduced sizes: 101 at scale 8 gives (101 + 7) / 8 = 13.
int32_t CeilDiv(int32_t value, int32_t divisor) { return (value + divisor - 1) / divisor; }

// Row bytes rounded up to a multiple of 4: 101 pixels of 3 components take 303 bytes, so the pitch
// is 304.
int32_t RowPitch(int32_t width, int32_t comps) {
  return static_cast<int32_t>((int64_t{width} * comps + 3) / 4 * 4);
}

class CQZ_JpegScanlineDecoder : public CQZ_ScanlineDecoder {
 public:
  ~CQZ_JpegScanlineDecoder() override {
    DestroyRecord(&state_);
    QZ_FreeEx(scanline_, 0);
  }

  bool Create(const uint8_t* src, uint32_t srcSize, int32_t nComps, bool colorTransform) {
    QZ_JpegFindStartOfImage(&src, &srcSize);
    src_ = src;
    srcSize_ = srcSize;
    keepColorSpace_ = !colorTransform;
    if (!ReadJpegHeader(&state_, src_, srcSize_, keepColorSpace_)) return false;
    comps = state_.info.num_components;
    if (comps < nComps) return false;
    origWidth = outputWidth = static_cast<int32_t>(state_.info.image_width);
    origHeight = outputHeight = static_cast<int32_t>(state_.info.image_height);
    bpc = 8;
    pitch = RowPitch(outputWidth, comps);
    // Sized for the unreduced row, so it also holds the rows of each smaller scale and v_DownScale
    // needs no new buffer.
    scanline_ = static_cast<uint8_t*>(QZ_AllocEx(pitch, QZ_ALLOC_MAYFAIL));
    return scanline_ != nullptr;
  }

  int32_t GetSrcOffset() override {
    if (!state_.created) return -1;
    return static_cast<int32_t>(srcSize_ - state_.source.bytes_in_buffer);
  }

 protected:
  bool v_Rewind() override {
    // The first rewind uses the header that Create has read. A started record cannot go back to
    // its first row, and a failure may have destroyed it, so in both cases a new one is made from
    // src_.
    if ((started_ || !state_.created) &&
        !ReadJpegHeader(&state_, src_, srcSize_, keepColorSpace_)) {
      return false;
    }
    outputWidth = CeilDiv(origWidth, downScale);
    outputHeight = CeilDiv(origHeight, downScale);
    if (!StartDecompress(&state_, downScale)) return false;
    started_ = true;
    // Rows are written into a buffer sized from comps and the image width, so the library must
    // agree on both before a row is read.
    if (state_.info.output_components != comps ||
        static_cast<int32_t>(state_.info.output_width) != outputWidth) {
      DestroyRecord(&state_);
      return false;
    }
    return true;
  }

  const uint8_t* v_GetNextLine() override {
    return ReadRow(&state_, scanline_) ? scanline_ : nullptr;
  }

  void v_DownScale(int32_t destWidth, int32_t destHeight) override {
    // A zero destination asks for the smallest output.
    const int32_t ratio =
        std::min(origWidth / std::max(destWidth, 1), origHeight / std::max(destHeight, 1));
    const int32_t previous = downScale;
    // Picks the largest supported reduction that does not exceed the ratio: 1000 x 800 for a 300 x
    // 100 destination gives min(3, 8) = 3, hence scale 2 and an output of 500 x 400. A destination
    // larger than the image gives 0, hence scale 1.
    downScale = ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
    outputWidth = CeilDiv(origWidth, downScale);
    outputHeight = CeilDiv(origHeight, downScale);
    pitch = RowPitch(outputWidth, comps);
    // The scale reaches libjpeg only when v_Rewind starts decompression, so a scan begun at the
    // old scale cannot go on and its position is dropped.
    if (downScale != previous) nextLine = -1;
  }

 private:
  JpegDecodeState state_{};
  const uint8_t* src_ = nullptr;
  uint32_t srcSize_ = 0;
  uint8_t* scanline_ = nullptr;
  bool started_ = false;
  bool keepColorSpace_ = false;
};

// ---- Encoding ----

struct JpegEncodeState {
  QZ_JpegError error;
  jpeg_compress_struct info;
  jpeg_destination_mgr destination;
  uint8_t* buffer;
  size_t capacity;
  bool created;
};

void InitDestination(j_compress_ptr) {}
void TermDestination(j_compress_ptr) {}

// libjpeg calls this when the buffer is full, so all capacity bytes are output and the new space
// begins right after them: 16024 bytes grow to 32048, with 16024 free.
boolean EmptyOutputBuffer(j_compress_ptr info) {
  auto* state = static_cast<JpegEncodeState*>(info->client_data);
  const size_t grown = state->capacity * 2;
  void* larger =
      grown <= QZ_JPEG_MAX_ENCODED ? QZ_ReallocEx(state->buffer, grown, QZ_ALLOC_MAYFAIL) : nullptr;
  // error_exit jumps back into Compress and does not return. state->buffer still names the old
  // block, which Encode then frees.
  if (!larger) info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  state->buffer = static_cast<uint8_t*>(larger);
  state->destination.next_output_byte = state->buffer + state->capacity;
  state->destination.free_in_buffer = grown - state->capacity;
  state->capacity = grown;
  return TRUE;
}

// Writes the rows; a row conversion buffer rgb is given for 24/32-bit pixels.
bool Compress(JpegEncodeState* state, const CQZ_CodecBitmap* bitmap, uint8_t* rgb) {
  memset(&state->info, 0, sizeof(state->info));
  QZ_JpegInitError(&state->error);
  state->info.err = &state->error.manager;
  if (setjmp(state->error.jump)) {
    if (state->created) jpeg_destroy_compress(&state->info);
    state->created = false;
    return false;
  }
  state->created = true;
  jpeg_create_compress(&state->info);
  state->info.client_data = state;
  state->destination.next_output_byte = state->buffer;
  state->destination.free_in_buffer = state->capacity;
  state->destination.init_destination = InitDestination;
  state->destination.empty_output_buffer = EmptyOutputBuffer;
  state->destination.term_destination = TermDestination;
  state->info.dest = &state->destination;
  state->info.image_width = static_cast<JDIMENSION>(bitmap->width);
  state->info.image_height = static_cast<JDIMENSION>(bitmap->height);
  state->info.input_components = rgb ? 3 : 1;
  state->info.in_color_space = rgb ? JCS_RGB : JCS_GRAYSCALE;
  // Derives the file's colour space and components from the input fields above, so those must be
  // set first.
  jpeg_set_defaults(&state->info);
  jpeg_start_compress(&state->info, TRUE);
  const int32_t bytesPerPixel = bitmap->bitsPerPixel / 8;
  for (int32_t y = 0; y < bitmap->height; ++y) {
    const uint8_t* source = bitmap->buffer + static_cast<size_t>(y) * bitmap->pitch;
    JSAMPROW row = const_cast<JSAMPROW>(source);
    if (rgb) {
      for (int32_t x = 0; x < bitmap->width; ++x, source += bytesPerPixel) {
        // Pixels are stored blue, green, red, while JCS_RGB wants red first. The fourth byte of
        // 32-bit pixels is stepped over.
        rgb[x * 3] = source[2];
        rgb[x * 3 + 1] = source[1];
        rgb[x * 3 + 2] = source[0];
      }
      row = rgb;
    }
    // One call per row is enough: EmptyOutputBuffer returns TRUE or jumps, so writing does not
    // suspend.
    jpeg_write_scanlines(&state->info, &row, 1);
  }
  jpeg_finish_compress(&state->info);
  jpeg_destroy_compress(&state->info);
  state->created = false;
  return true;
}

// ---- Push decoding ----

void PushSkip(j_decompress_ptr info, long count);

}  // namespace

// info.client_data points to this context, which is how PushSkip reaches skipPending.
struct QZ_JpegPushContext {
  JpegDecodeState state;
  size_t skipPending;
};

namespace {

// A skip past the available bytes is carried over to Input: with 100 bytes left and 250 to skip,
// the buffer is emptied and 150 stay pending.
void PushSkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* context = static_cast<QZ_JpegPushContext*>(info->client_data);
  jpeg_source_mgr* source = info->src;
  const size_t wanted = static_cast<size_t>(count);
  if (wanted > source->bytes_in_buffer) {
    context->skipPending += wanted - source->bytes_in_buffer;
    source->next_input_byte += source->bytes_in_buffer;
    source->bytes_in_buffer = 0;
    return;
  }
  source->next_input_byte += wanted;
  source->bytes_in_buffer -= wanted;
}

// Relies on Start having zeroed the context, so that failed is clear and no skip is pending. The
// source starts empty, so reading the header before the first Input answers that more data is
// needed.
bool CreatePushRecord(QZ_JpegPushContext* context) {
  JpegDecodeState* state = &context->state;
  QZ_JpegInitError(&state->error);
  state->info.err = &state->error.manager;
  if (setjmp(state->error.jump)) {
    DestroyRecord(state);
    return false;
  }
  state->created = true;
  jpeg_create_decompress(&state->info);
  state->info.mem->max_memory_to_use = QZ_JPEG_MAX_MEMORY;
  state->info.client_data = context;
  QZ_JpegInitMemorySource(&state->source, nullptr, 0);
  state->source.skip_input_data = PushSkip;
  state->info.src = &state->source;
  return true;
}

// An error keeps the record for Finish to destroy, and failed makes later calls answer 1 without
// entering the library. After a suspension libjpeg keeps its place, so the same call is simply
// repeated.
int32_t PushReadHeader(JpegDecodeState* state) {
  if (!state->created || state->failed) return 1;
  if (setjmp(state->error.jump)) {
    state->failed = true;
    return 1;
  }
  const int result = jpeg_read_header(&state->info, TRUE);
  if (result == JPEG_SUSPENDED) return 2;
  return result == JPEG_HEADER_OK ? 0 : 1;
}

// False stands for an error as well as for a need of more input; after an error, failed makes each
// retry false at once.
bool PushStart(JpegDecodeState* state, int32_t scale) {
  if (!state->created || state->failed) return false;
  if (setjmp(state->error.jump)) {
    state->failed = true;
    return false;
  }
  state->info.scale_num = 1;
  state->info.scale_denom = static_cast<unsigned>(scale);
  return jpeg_start_decompress(&state->info) == TRUE;
}

}  // namespace

CQZ_ScanlineDecoder* CQZ_JpegModule::CreateDecoder(const uint8_t* src, uint32_t srcSize, int32_t,
                                                   int32_t, int32_t nComps, bool colorTransform) {
  auto* decoder = new CQZ_JpegScanlineDecoder;
  if (decoder && !decoder->Create(src, srcSize, nComps, colorTransform)) {
    delete decoder;
    return nullptr;
  }
  return decoder;
}

bool CQZ_JpegModule::LoadInfo(const uint8_t* src, uint32_t srcSize, int32_t* width, int32_t* height,
                              int32_t* nComps, int32_t* bitsPerComponent, bool* colorTransform) {
  QZ_JpegFindStartOfImage(&src, &srcSize);
  JpegDecodeState state{};
  if (!ReadJpegHeader(&state, src, srcSize, false)) return false;
  *width = static_cast<int32_t>(state.info.image_width);
  *height = static_cast<int32_t>(state.info.image_height);
  *nComps = state.info.num_components;
  *bitsPerComponent = state.info.data_precision;
  *colorTransform =
      state.info.jpeg_color_space == JCS_YCbCr || state.info.jpeg_color_space == JCS_YCCK;
  DestroyRecord(&state);
  return true;
}

bool CQZ_JpegModule::Encode(const CQZ_CodecBitmap& bitmap, uint8_t*& dest, uint32_t& destSize) {
  dest = nullptr;
  destSize = 0;
  const int32_t bpp = bitmap.bitsPerPixel;
  // The width is checked against JPEG_MAX_DIMENSION before it is multiplied, which keeps the row
  // size within 32 bits.
  if ((bpp != 8 && bpp != 24 && bpp != 32) || bitmap.hasPalette || bitmap.width <= 0 ||
      bitmap.height <= 0 || bitmap.width > JPEG_MAX_DIMENSION ||
      bitmap.height > JPEG_MAX_DIMENSION || bitmap.pitch < bitmap.width * (bpp / 8)) {
    return false;
  }
  const int32_t components = bpp == 8 ? 1 : 3;
  // A first guess well above typical compressed sizes; the buffer grows when
  // the data does not fit.
  const uint64_t raw = uint64_t(bitmap.width) * uint64_t(bitmap.height) * components;
  JpegEncodeState state{};
  // For 200 x 100 pixels at 24 bits, 60000 raw bytes give 60000 / 4 + 1024 = 16024.
  state.capacity = static_cast<size_t>(std::min<uint64_t>(raw / 4 + 1024, QZ_JPEG_MAX_ENCODED));
  state.buffer = static_cast<uint8_t*>(QZ_AllocEx(state.capacity, QZ_ALLOC_MAYFAIL));
  uint8_t* rgb = nullptr;
  if (components == 3) rgb = static_cast<uint8_t*>(QZ_AllocEx(bitmap.width * 3, QZ_ALLOC_MAYFAIL));
  const bool ok = state.buffer && (components == 1 || rgb) && Compress(&state, &bitmap, rgb);
  QZ_FreeEx(rgb, 0);
  if (!ok) {
    // Compress may have moved the buffer while growing it, so the pointer is taken from state.
    QZ_FreeEx(state.buffer, 0);
    return false;
  }
  dest = state.buffer;
  // What is not free in the current buffer is output: a capacity of 16024 with 6024 free gives
  // 10000 bytes.
  destSize = static_cast<uint32_t>(state.capacity - state.destination.free_in_buffer);
  return true;
}

QZ_JpegPushContext* CQZ_JpegModule::Start() {
  auto* context =
      static_cast<QZ_JpegPushContext*>(QZ_AllocEx(sizeof(QZ_JpegPushContext), QZ_ALLOC_MAYFAIL));
  if (!context) return nullptr;
  memset(context, 0, sizeof(*context));
  if (!CreatePushRecord(context)) {
    QZ_FreeEx(context, 0);
    return nullptr;
  }
  return context;
}

void CQZ_JpegModule::Finish(QZ_JpegPushContext* context) {
  if (!context) return;
  DestroyRecord(&context->state);
  QZ_FreeEx(context, 0);
}

// Replaces the previous block, so bytes still counted by GetAvailInput must be repeated at the
// front of the new data. A pending skip is taken off first: with 150 pending, a block of 60 is
// dropped whole and leaves 90, and a following block of 400 offers its last 310 bytes.
void CQZ_JpegModule::Input(QZ_JpegPushContext* context, const uint8_t* data, uint32_t size) {
  jpeg_source_mgr& source = context->state.source;
  if (context->skipPending >= size) {
    context->skipPending -= size;
    source.next_input_byte = data + size;
    source.bytes_in_buffer = 0;
    return;
  }
  data += context->skipPending;
  size -= static_cast<uint32_t>(context->skipPending);
  context->skipPending = 0;
  source.next_input_byte = data;
  source.bytes_in_buffer = size;
}

int32_t CQZ_JpegModule::ReadHeader(QZ_JpegPushContext* context, int32_t* width, int32_t* height,
                                   int32_t* nComps) {
  const int32_t result = PushReadHeader(&context->state);
  if (result == 0) {
    *width = static_cast<int32_t>(context->state.info.image_width);
    *height = static_cast<int32_t>(context->state.info.image_height);
    *nComps = context->state.info.num_components;
  }
  return result;
}

bool CQZ_JpegModule::StartScanline(QZ_JpegPushContext* context, int32_t downScale) {
  if (downScale != 1 && downScale != 2 && downScale != 4 && downScale != 8) return false;
  return PushStart(&context->state, downScale);
}

bool CQZ_JpegModule::ReadScanline(QZ_JpegPushContext* context, uint8_t* rowBuffer) {
  return ReadRow(&context->state, rowBuffer);
}

uint32_t CQZ_JpegModule::GetAvailInput(QZ_JpegPushContext* context) {
  return static_cast<uint32_t>(context->state.source.bytes_in_buffer);
}
