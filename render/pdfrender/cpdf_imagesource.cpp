/*
 * Turns a PDF image stream into rows the renderer can draw: 1-bit masks, 8-bit indexes or grays,
 * 24-bit BGR, or 32-bit BGRA when a colour key applies. Load reads the dictionary, sets up the
 * decoder, builds the palette and finds the mask; rows are then converted on demand. Row data
 * comes from a scanline decoder, a fully decoded bitmap or the raw stream bytes, and GetSourceRow
 * hides which. Row functions share the buffers line_ and key_line_, so a returned row holds only
 * until the next one is asked for. JPEG sources can also be decoded at a reduced size, which
 * changes the source's width, height and pitch.
 */
#include "render/pdfrender/cpdf_imagesource.h"

#include <cstring>
#include <utility>

#include "base/qz_round.h"
#include "base/qz_stageclock.h"
#include "base/qz_swapredblue.h"
#include "codec/cqz_scanlinedecoder.h"
#include "codec/jbig2/cqz_jbig2module.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "codec/jpx/cqz_jpxmodule.h"
#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/object/cpdf_streamreader.h"
#include "pdf/object/pdf_streamfilters.h"
#include "pdf/page/cpdf_document.h"
#include "render/ge/cqz_bitmap.h"

namespace {

bool IsValidBpc(int32_t bpc) { return bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16; }

// Serves the pixels converted one at a time in TranslatePixels24; palette entries and the matte go
// through RoundedByte instead.
uint8_t ToByte(float value) { return uint8_t(PDF_ChannelToByte(value)); }

// Clamps after scaling, so a colour space that overshoots cannot wrap around: 1.2 becomes 306 and
// is stored as 255, and a negative value is stored as 0.
uint8_t RoundedByte(float value) {
  int32_t v = QZ_Round(value * 255);
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The last filter names JPXDecode (a name or the last of an array).
bool IsJpxFiltered(const CPDF_Dictionary* dict) {
  const CPDF_Object* filter = dict->GetElementValue("Filter");
  if (!filter) return false;
  if (const CPDF_Array* filters = filter->AsArray())
    return filters->GetCount() > 0 &&
           filters->GetString(filters->GetCount() - 1).Equal("JPXDecode");
  return filter->GetString().Equal("JPXDecode");
}

}  // namespace

// One sample of 1, 2, 4, 8 or 16 bits at a bit offset, most significant bit
// first; 16-bit samples big-endian; other widths give 0.
int32_t PDF_GetBits8(const uint8_t* data, uint64_t bit_offset, int32_t bits) {
  // The shifts rely on a sample never crossing a byte, so the offset must be a multiple of the
  // sample width. With 4 bits at offset 12 the byte is data[1], the shift is 4 - 4 = 0, and the
  // low half is returned.
  const uint8_t* byte = data + bit_offset / 8;
  switch (bits) {
    case 1:
      return (*byte >> (7 - bit_offset % 8)) & 1;
    case 2:
      return (*byte >> (6 - bit_offset % 8)) & 3;
    case 4:
      return (*byte >> (4 - bit_offset % 8)) & 15;
    case 8:
      return *byte;
    case 16:
      return byte[0] << 8 | byte[1];
  }
  return 0;
}

// A colour space is released only when this source loaded it itself, without a document. Opacity
// handed to a mask source has left jpx_alpha_ null, so it is not freed twice.
CPDF_ImageSource::~CPDF_ImageSource() {
  delete reader_;
  QZ_Free(line_);
  QZ_Free(key_line_);
  delete whole_image_;
  delete jpx_alpha_;
  delete decoder_;
  QZ_Free(component_table_);
  if (owns_color_space_) CPDF_ColorSpace::ReleaseCS(color_space_);
}

// The order of steps matters: the colour data sizes the stream estimate, the decoder may change
// depth and component count, and only then can the formats, palette and buffers be chosen. On
// false the source is unusable but can be deleted, as the destructor frees whatever was made.
// Width, height and pitch are those of the full image until SetDownSampleSize changes them.
bool CPDF_ImageSource::Load(CPDF_Document* document, const CPDF_Stream* stream,
                            CPDF_ImageSource** mask, int32_t* matte) {
  CQZ_StageScope stage(QZ_STAGE_IMAGES);
  if (mask) *mask = nullptr;
  if (matte) *matte = PDF_NO_MATTE;
  if (!stream || !stream->GetStreamDict()) return false;
  document_ = document;
  stream_ = stream;
  dict_ = stream->GetStreamDict();
  int32_t width = dict_->GetInteger("Width"), height = dict_->GetInteger("Height");
  if (width < 1 || width > PDF_MAX_IMAGE_SIDE || height < 1 || height > PDF_MAX_IMAGE_SIDE)
    return false;
  width_ = full_width_ = width;
  height_ = full_height_ = height;
  jpx_ = IsJpxFiltered(dict_);
  if (!LoadColorInfo(dict_)) return false;
  src_pitch_ = (int64_t(bpc_) * width * components_ + 7) / 8;
  reader_ = new CPDF_StreamReader;
  if (!reader_) return false;
  int64_t estimate = src_pitch_ * height;
  // The expected size is worked out in 64 bits and capped, since the reader takes 32 bits.
  reader_->LoadStream(stream, false, estimate > UINT32_MAX ? UINT32_MAX : uint32_t(estimate), true);
  if (!CreateDecoder()) return false;
  // Computed again because JPEG 2000 data may have replaced the depth and the component count.
  // Without a colour space, a 100 pixel row starts as one component, 100 bytes, and becomes 300
  // once three colours are found.
  src_pitch_ = (int64_t(bpc_) * width * components_ + 7) / 8;
  int bits = bpc_ * components_;
  if (image_mask_) {
    bpp_ = 1;
    kind_ = QZ_KIND_MASK;
  } else {
    bpp_ = bits == 1 ? 1 : bits <= 8 ? 8 : 24;
    kind_ = QZ_KIND_COLOR;
  }
  if (!LoadPalette()) return false;
  // This must come before the colour key sets bpp_ to 32: line_ still receives the unkeyed row,
  // and key_line_ gets the four-byte pixels made from it.
  int64_t row_bytes = QZ_BitmapPitch(width, bits <= 8 ? bpp_ : 24);
  int64_t key_bytes = int64_t(width) * 4;
  if (color_key_) {
    bpp_ = 32;
    kind_ = QZ_KIND_ALPHA;
    key_line_ = static_cast<uint8_t*>(QZ_Alloc(size_t(key_bytes)));
    if (!key_line_) return false;
  }
  pitch_ = int(color_key_ ? key_bytes : row_bytes);
  // Converted rows fill up to row_bytes, while inverting a stencil mask in GetScanline writes
  // src_pitch_ bytes, so the buffer takes the larger of the two.
  line_ = static_cast<uint8_t*>(QZ_Alloc(size_t(row_bytes > src_pitch_ ? row_bytes : src_pitch_)));
  if (!line_) return false;
  // A mask that does not load leaves *mask null without failing the image, which is then drawn
  // unmasked.
  if (mask) {
    int32_t found = PDF_NO_MATTE;
    *mask = jpx_alpha_ ? AlphaInDataMask() : LoadMask(found);
    if (matte) *matte = found;
  }
  return true;
}

// The soft mask the JPEG 2000 data carried: a gray source of its own over
// the decoded opacity, which it takes over.
CPDF_ImageSource* CPDF_ImageSource::AlphaInDataMask() {
  // Built without Load, so it has no dictionary, reader or colour space. That works because
  // GetSourceRow looks at whole_image_ before anything else. If the row buffer cannot be had,
  // deleting the source frees the opacity too, since it has already changed owner.
  CPDF_ImageSource* source = new CPDF_ImageSource;
  if (!source) return nullptr;
  source->width_ = width_;
  source->height_ = height_;
  source->bpc_ = 8;
  source->components_ = 1;
  source->src_pitch_ = width_;
  source->bpp_ = 8;
  source->kind_ = QZ_KIND_COLOR;
  source->pitch_ = jpx_alpha_->GetPitch();
  source->whole_image_ = jpx_alpha_;
  jpx_alpha_ = nullptr;
  source->line_ = static_cast<uint8_t*>(QZ_AllocEx(size_t(source->pitch_), QZ_ALLOC_MAYFAIL));
  if (!source->line_) {
    delete source;
    return nullptr;
  }
  return source;
}

// Sets depth, component count and colour space, or marks the image as a stencil mask. An image
// with neither ImageMask nor ColorSpace counts as a mask too, unless it is JPEG 2000. Masks have
// one bit per sample whatever BitsPerComponent says.
bool CPDF_ImageSource::LoadColorInfo(const CPDF_Dictionary* dict) {
  if (dict->GetBoolean("ImageMask", false)) {
    image_mask_ = 1;
  } else if (const CPDF_Object* space = dict->GetElementValue("ColorSpace")) {
    color_space_ = document_ ? document_->LoadColorSpace(space) : nullptr;
    // Only a space loaded without a document belongs to this source; one that the document fails
    // to load is not tried again here.
    if (!color_space_ && !document_) {
      color_space_ = CPDF_ColorSpace::Load(nullptr, space);
      owns_color_space_ = true;
    }
    if (!color_space_) return false;
    bpc_ = dict->GetInteger("BitsPerComponent");
    family_ = color_space_->GetFamily();
    components_ = color_space_->CountComponents();
    // JPEG 2000 data carries its own depth; decoded samples are bytes.
    if (jpx_ && (bpc_ < 1 || bpc_ > 8)) bpc_ = 8;
    if (!IsValidBpc(bpc_) || components_ < 1 || components_ > PDF_MAX_COLOR_COMPONENTS)
      return false;
    return LoadDecode(dict);
  } else if (jpx_) {
    // The codestream supplies the colours.
    bpc_ = 8;
    components_ = 1;
    return true;
  } else {
    image_mask_ = 1;
  }
  bpc_ = 1;
  components_ = 1;
  const CPDF_Array* decode = dict->GetArray("Decode");
  // For a mask only the first Decode number counts: [1 0] clears default_decode_, and GetScanline
  // then hands out the bits without inverting them.
  if (decode && decode->GetInteger(0) != 0) default_decode_ = 0;
  return true;
}

// Prepares a linear map from raw sample to colour value for each component, plus the colour key
// ranges. For 8-bit samples with Decode [1 0] the minimum is 1 and the step -1/255, so sample 255
// gives 0. The table is indexed by component and needs the final colour space and the dictionary's
// depth.
bool CPDF_ImageSource::LoadDecode(const CPDF_Dictionary* dict) {
  component_table_ =
      static_cast<Component*>(QZ_AllocArray(size_t(components_) * sizeof(Component)));
  if (!component_table_) return false;
  float max_sample = float((1 << bpc_) - 1);
  const CPDF_Array* decode = dict->GetArray("Decode");
  for (int32_t i = 0; i < components_; ++i) {
    float value, min, max;
    color_space_->GetDefaultValue(i, value, min, max);
    // Indexed samples are table positions, not fractions: with 4 bits the range is 0 to 15, the
    // step is 1, and sample 7 stays 7.
    if (family_ == PDF_CS_INDEXED) {
      min = 0;
      max = max_sample;
    }
    float decode_min = min, decode_max = max;
    // A short Decode array applies to the components it covers in full; the others keep their
    // default range.
    if (decode && decode->GetCount() >= 2 * (i + 1)) {
      decode_min = decode->GetNumber(2 * i);
      decode_max = decode->GetNumber(2 * i + 1);
      if (decode_min != min || decode_max != max) default_decode_ = 0;
    }
    component_table_[i] = {decode_min, (decode_max - decode_min) / max_sample, 0, 0};
  }
  // A soft mask wins over a colour key, so the key ranges are not even read.
  if (dict->KeyExist("SMask")) return true;
  const CPDF_Array* key = dict->GetArray("Mask");
  if (!key || key->GetCount() < 2 * components_) return true;
  for (int32_t i = 0; i < components_; ++i) {
    // The ranges are compared with raw samples, before Decode is applied, and both ends belong to
    // the range.
    component_table_[i].key_min = key->GetInteger(2 * i);
    component_table_[i].key_max = key->GetInteger(2 * i + 1);
  }
  color_key_ = 1;
  return true;
}

// Also runs again from SetDownSampleSize, so it depends on reader_ staying loaded and on width_
// and height_ being the full size. No image filter means success with a null decoder_: the rows
// are read straight from the stream data. An unknown filter or a decoder that cannot be made gives
// false.
bool CPDF_ImageSource::CreateDecoder() {
  const CQZ_String8& filter = reader_->GetImageDecoder();
  const uint8_t* data = reader_->GetData();
  uint32_t size = reader_->GetSize();
  const CPDF_Dictionary* params = reader_->GetImageParams();
  if (filter.IsEmpty()) return true;
  if (filter.Equal("CCITTFaxDecode")) {
    decoder_ = PDF_CreateFaxDecoder(data, size, width_, height_, params);
  } else if (filter.Equal("DCTDecode")) {
    CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
    CQZ_JpegModule* jpeg = root ? root->GetJpegModule() : nullptr;
    bool transform = params ? params->GetInteger("ColorTransform", 1) != 0 : true;
    if (jpeg) decoder_ = jpeg->CreateDecoder(data, size, width_, height_, components_, transform);
    jpeg_ = true;
  } else if (filter.Equal("FlateDecode")) {
    decoder_ = PDF_CreateFlateDecoder(data, size, width_, height_, components_, bpc_, params);
  } else if (filter.Equal("JBIG2Decode")) {
    // JBIG2 and JPEG 2000 are decoded whole into whole_image_ and leave decoder_ null, so the
    // width check below does not concern them.
    return LoadJbig2Bitmap();
  } else if (filter.Equal("JPXDecode")) {
    return LoadJpxBitmap();
  }
  // A decoder of another width than the dictionary's would hand out rows of
  // the wrong length. Another height (a JPEG header's, a fax /Rows) is
  // drawn as far as both reach: rows past the decoder's come out white.
  if (decoder_ && decoder_->GetWidth() != width_) {
    delete decoder_;
    decoder_ = nullptr;
  }
  return decoder_ != nullptr;
}

bool CPDF_ImageSource::LoadJbig2Bitmap() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  CQZ_Jbig2Module* jbig2 = root ? root->GetJbig2Module() : nullptr;
  if (!jbig2 || bpc_ * components_ != 1) return false;
  CPDF_StreamReader globals;
  const CPDF_Dictionary* params = reader_->GetImageParams();
  if (const CPDF_Stream* stream = params ? params->GetStream("JBIG2Globals") : nullptr)
    globals.LoadStream(stream, false, 0, false);
  const int64_t data_bytes = int64_t(reader_->GetSize()) + globals.GetSize();
  // Bounds the bitmap by the amount of data, globals included, before any of it is allocated. A
  // few bytes therefore cannot demand a huge image; the product is taken in 64 bits.
  if (int64_t(width_) * height_ > PDF_JBIG2_BASE_PIXELS + data_bytes * PDF_JBIG2_PIXELS_PER_BYTE)
    return false;
  whole_image_ = new CQZ_Bitmap;
  if (!whole_image_ || !whole_image_->Create(width_, height_, QZ_FMT_1BPP)) return false;
  return jbig2->Decode(width_, height_, reader_->GetData(), reader_->GetSize(), globals.GetData(),
                       globals.GetSize(), whole_image_->GetBuffer(), whole_image_->GetPitch());
}

// Decodes the whole image at once, then rewrites the colour fields to match what was decoded.
// Afterwards bpc_ is 8, and color_space_ is null when the pixels already hold B, G, R.
bool CPDF_ImageSource::LoadJpxBitmap() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  CQZ_JpxModule* jpx = root ? root->GetJpxModule() : nullptr;
  CQZ_JpxDecoder* decoder =
      jpx ? jpx->CreateDecoder(reader_->GetData(), reader_->GetSize()) : nullptr;
  if (!decoder) return false;
  int32_t width = 0, height = 0, code_components = 0, colours = 0;
  jpx->GetImageInfo(decoder, &width, &height, &code_components, &colours);
  bool translate = !color_space_;
  int32_t count = code_components;
  bool reversed = false;
  if (color_space_) {
    // DeviceRGB data is stored directly as B, G, R by swapping the channel offsets; other spaces
    // keep their channel order for the later conversion.
    reversed = family_ == PDF_CS_DEVICERGB;
  } else {
    count = colours ? colours : code_components;
    reversed = count >= 3;
  }
  // One code-stream component beyond the colour space's is the image's
  // opacity: the colours are drawn, the dictionary's SMask masks them.
  const int32_t decoded = count;
  // With DeviceRGB and four components, count drops to 3 while decoded stays 4. That difference
  // later selects DecodeJpxChannels, which can leave the extra channel out of the bitmap.
  if (color_space_ && count == components_ + 1) count = components_;
  // Rows must be as long as the dictionary says, and the colour space must
  // take every channel; four channels without a space have no BGR meaning.
  bool fits = width == width_ && height == height_ && count >= 1 && count <= 4 &&
              (color_space_ ? count == components_ : count != 4) &&
              decoded == QZ_JpxChannelCount(decoder, translate);
  int format = count == 1 ? QZ_FMT_8BPP : count <= 3 ? QZ_FMT_RGB : QZ_FMT_ARGB;
  whole_image_ = fits ? new CQZ_Bitmap : nullptr;
  if (!whole_image_ || !whole_image_->Create(width, height, format)) {
    jpx->DestroyDecoder(decoder);
    return false;
  }
  // Channels the data leaves out read as white.
  std::memset(whole_image_->GetBuffer(), 0xFF, size_t(whole_image_->GetPitch()) * size_t(height));
  uint8_t offsets[4] = {0, 1, 2, 3};
  if (reversed) std::swap(offsets[0], offsets[2]);
  if (code_components > count) CreateJpxAlpha(code_components);
  // A failed decode leaves white rows.
  if (decoded == count)
    jpx->Decode(decoder, whole_image_->GetBuffer(), whole_image_->GetPitch(), translate, offsets);
  else
    DecodeJpxChannels(jpx, decoder, decoded, count, offsets);
  // Translated colours leave the opacity out: it is read from the components.
  if (jpx_alpha_ && translate) DecodeJpxChannels(jpx, decoder, code_components, 0, offsets);
  jpx->DestroyDecoder(decoder);
  int32_t dict_bpc = bpc_;
  if (color_space_ && reversed) {
    // The samples are RGB already.
    if (owns_color_space_) CPDF_ColorSpace::ReleaseCS(color_space_);
    // A null space tells GetScanline and ColorPixel to take the rows as finished colours, so
    // nothing swaps red and blue a second time.
    color_space_ = nullptr;
    owns_color_space_ = false;
  }
  if (!color_space_) {
    components_ = count;
  } else if (dict_bpc < 8) {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = whole_image_->GetWritableScanline(y);
      // The decode table and key ranges were made for the dictionary's depth, so the bytes are
      // brought back to it: at 4 bits, 0xFF becomes 15, the top of that range. This must happen
      // before bpc_ is set to 8.
      for (int i = 0; i < width * count; ++i) row[i] = uint8_t(row[i] >> (8 - dict_bpc));
    }
  }
  bpc_ = 8;
  return true;
}

// With SMaskInData and no mask of the dictionary, the code-stream's last
// component beyond the colours is the soft mask: a bitmap is made for it.
void CPDF_ImageSource::CreateJpxAlpha(int32_t code_components) {
  if (dict_->GetInteger("SMaskInData") == 0 || dict_->KeyExist("SMask") ||
      dict_->KeyExist("Mask") || code_components > QZ_JPX_MAX_CHANNELS)
    return;
  jpx_alpha_ = new CQZ_Bitmap;
  // Failing to get the bitmap is not an error; the image just loses its opacity.
  if (jpx_alpha_ && !jpx_alpha_->Create(width_, height_, QZ_FMT_8BPP)) {
    delete jpx_alpha_;
    jpx_alpha_ = nullptr;
  }
}

// Decodes every code-stream component as a channel and keeps the first kept
// ones, each at its offset in the pixel, and the last as the soft mask when
// there is one to fill.
void CPDF_ImageSource::DecodeJpxChannels(CQZ_JpxModule* jpx, CQZ_JpxDecoder* decoder,
                                         int32_t channels, int32_t kept, const uint8_t* offsets) {
  // Works through a temporary buffer holding all channels, because the bitmap has room for the
  // kept ones only. With kept at 0 the colours stay untouched and only the opacity is filled. If
  // the buffer cannot be had, the colours stay as they were.
  const int32_t pitch = width_ * channels;
  uint8_t* all = static_cast<uint8_t*>(
      QZ_AllocEx(size_t(pitch) * size_t(height_), QZ_ALLOC_MAYFAIL));
  if (!all) return;
  uint8_t order[QZ_JPX_MAX_CHANNELS];
  for (int32_t c = 0; c < channels; ++c) order[c] = uint8_t(c);
  if (jpx->Decode(decoder, all, pitch, false, order)) {
    const int32_t bytes = whole_image_->GetBPP() / 8;
    for (int32_t y = 0; y < height_; ++y) {
      const uint8_t* src = all + size_t(y) * size_t(pitch);
      uint8_t* dest = whole_image_->GetWritableScanline(y);
      uint8_t* alpha = jpx_alpha_ ? jpx_alpha_->GetWritableScanline(y) : nullptr;
      for (int32_t x = 0; x < width_; ++x, src += channels, dest += bytes) {
        for (int32_t c = 0; c < kept; ++c) dest[offsets[c]] = src[c];
        if (alpha) alpha[x] = src[channels - 1];
      }
    }
  }
  QZ_Free(all);
}

// Needs a colour space; the callers check for one first. The result is opaque.
uint32_t CPDF_ImageSource::ColorOfValues(const float* values) const {
  float r = 0, g = 0, b = 0;
  color_space_->GetRGB(values, r, g, b);
  return QZ_ARGB(255, RoundedByte(r), RoundedByte(g), RoundedByte(b));
}

// Makes a palette only where EntryOf's defaults would be wrong: black and white for one bit, plain
// grays for eight. Pixels of more than 8 bits are converted directly and need none.
bool CPDF_ImageSource::LoadPalette() {
  int bits = bpc_ * components_;
  if (!color_space_ || bits > 8) return true;
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  if (bits == 1) {
    if (default_decode_ && (family_ == PDF_CS_DEVICEGRAY || family_ == PDF_CS_DEVICERGB))
      return true;
    values[0] = component_table_[0].decode_min;
    uint32_t first = ColorOfValues(values);
    values[0] += component_table_[0].decode_step;
    uint32_t second = ColorOfValues(values);
    if (first == 0xFF000000 && second == 0xFFFFFFFF) return true;
    return SetPaletteEntry(0, first) && SetPaletteEntry(1, second);
  }
  if (family_ == PDF_CS_DEVICEGRAY && bpc_ == 8 && default_decode_) return true;
  int mask = (1 << bpc_) - 1;
  for (int index = 0; index < (1 << bits); ++index) {
    for (int c = 0; c < components_; ++c) {
      // Component 0 sits in the lowest bits, and GetScanline must pack its indexes the same way.
      // With three 2-bit components there are 64 entries, and index 39 (binary 100111) stands for
      // the samples 3, 1 and 2.
      int sample = (index >> (c * bpc_)) & mask;
      values[c] = component_table_[c].decode_min + sample * component_table_[c].decode_step;
    }
    if (!SetPaletteEntry(index, ColorOfValues(values))) return false;
  }
  return true;
}

// SMask comes before Mask, and only an SMask can carry a matte. The matte is given in the image's
// own colour space, so it is converted here, where that space is known.
CPDF_ImageSource* CPDF_ImageSource::LoadMask(int32_t& matte) const {
  const CPDF_Stream* mask = dict_->GetStream("SMask");
  if (mask) {
    const CPDF_Array* values = mask->GetStreamDict()->GetArray("Matte");
    if (values && color_space_ && values->GetCount() >= components_) {
      float components[PDF_MAX_COLOR_COMPONENTS] = {};
      for (int i = 0; i < components_; ++i) components[i] = values->GetNumber(i);
      // Dropping the alpha byte leaves a non-negative 0xRRGGBB value.
      matte = int32_t(ColorOfValues(components) & 0xFFFFFF);
    }
  } else {
    mask = dict_->GetStream("Mask");
  }
  if (!mask) return nullptr;
  CPDF_ImageSource* source = new CPDF_ImageSource;
  // Passing no mask pointer stops a mask from loading a mask of its own.
  if (source && !source->Load(document_, mask, nullptr, nullptr)) {
    delete source;
    return nullptr;
  }
  return source;
}

// Null means the row has no data, and callers paint it white. The rows are still in the source's
// format, before palette, Decode or colour key.
const uint8_t* CPDF_ImageSource::GetSourceRow(int row) const {
  if (whole_image_) {
    int last = whole_image_->GetHeight() - 1;
    return whole_image_->GetScanline(row < last ? row : last);
  }
  if (decoder_) return decoder_->GetScanline(row);
  if (!reader_->GetImageDecoder().IsEmpty()) return nullptr;  // its decoder could not be made
  // A raw row must be there in full: with a pitch of 100 and 250 bytes of data, row 1 ends at 200
  // and is used, while row 2 would need 300 and gives null.
  if (uint64_t(row + 1) * uint64_t(src_pitch_) > reader_->GetSize()) return nullptr;
  return reader_->GetData() + int64_t(row) * src_pitch_;
}

int32_t CPDF_ImageSource::Sample(const uint8_t* row, int x, int component) const {
  // Samples are packed without gaps between pixels. Pixel 2, component 1 of a 3-component, 4-bit
  // row starts at bit (2 * 3 + 1) * 4 = 28, the low half of byte 3.
  uint64_t bit = (uint64_t(x) * uint64_t(components_) + uint64_t(component)) * uint64_t(bpc_);
  return PDF_GetBits8(row, bit, bpc_);
}

uint32_t CPDF_ImageSource::EntryOf(int index, int bits) const {
  if (palette_) return palette_[index];
  // Without a palette the index is repeated in all three colours, so 0x80 gives 0xFF808080.
  return bits == 1 ? (index ? 0xFFFFFFFF : 0xFF000000) : 0xFF000000 | uint32_t(index) * 0x010101;
}

// A pixel turns transparent only when every component lies in its range; one outside is enough to
// keep it opaque.
uint8_t CPDF_ImageSource::KeyAlpha(const uint8_t* src, int x) const {
  for (int c = 0; c < components_; ++c) {
    int32_t sample = Sample(src, x, c);
    if (sample < component_table_[c].key_min || sample > component_table_[c].key_max) return 0xFF;
  }
  return 0;
}

// src is the start of the row, while dest receives the pixel numbered first at its own start.
// Three bytes are written for each pixel, in B, G, R order.
void CPDF_ImageSource::TranslatePixels24(uint8_t* dest, const uint8_t* src, int first,
                                         int count) const {
  const int end = first + count;
  if (default_decode_ && (family_ == PDF_CS_DEVICERGB || family_ == PDF_CS_CALRGB) &&
      components_ == 3) {
    if (bpc_ == 8) {
      // The common case, byte for byte: R, G, B to B, G, R.
      QZ_SwapRedBlue(dest, src + size_t(first) * 3, count);
      return;
    }
    int max = (1 << bpc_) - 1;
    for (int x = first; x < end; ++x, dest += 3)
      for (int c = 0; c < 3; ++c) {
        int32_t sample = Sample(src, x, c);
        // 16-bit samples keep their high byte; smaller ones are stretched to the full range, so a
        // 4-bit 10 becomes 10 * 255 / 15 = 170.
        dest[2 - c] = bpc_ == 16 ? uint8_t(sample >> 8) : uint8_t(sample * 255 / max);
      }
    return;
  }
  // With default decoding, byte samples can go to the colour space a line at a time; anything else
  // passes through the decode table pixel by pixel below.
  if (default_decode_ && bpc_ == 8) {
    color_space_->TranslateImageLine(dest, src + size_t(first) * components_, count, width_,
                                     height_);
    return;
  }
  float values[PDF_MAX_COLOR_COMPONENTS];
  for (int x = first; x < end; ++x, dest += 3) {
    for (int c = 0; c < components_; ++c)
      values[c] =
          component_table_[c].decode_min + Sample(src, x, c) * component_table_[c].decode_step;
    float r = 0, g = 0, b = 0;
    color_space_->GetRGB(values, r, g, b);
    dest[0] = ToByte(b);
    dest[1] = ToByte(g);
    dest[2] = ToByte(r);
  }
}

// Key ranges are in R, G, B order and the pixel is B, G, R, hence the index 2 - c.
uint8_t CPDF_ImageSource::BgrKeyAlpha(const uint8_t* bgr) const {
  for (int c = 0; c < components_ && c < 3; ++c) {
    if (bgr[2 - c] < component_table_[c].key_min || bgr[2 - c] > component_table_[c].key_max)
      return 0xFF;
  }
  return 0;
}

// Writes four bytes whatever the target depth, so bgra must have room for the alpha. Used only for
// images of more than 8 bits per pixel.
void CPDF_ImageSource::ColorPixel(const uint8_t* src, int x, uint8_t* bgra) const {
  if (color_space_) {
    TranslatePixels24(bgra, src, x, 1);
    bgra[3] = color_key_ ? KeyAlpha(src, x) : 0xFF;
    return;
  }
  // JPEG 2000 rows without a colour space hold their colours already, as
  // B, G, R (a key range still applies to R, G, B).
  std::memcpy(bgra, src + size_t(x) * 3, 3);
  bgra[3] = color_key_ ? BgrKeyAlpha(bgra) : 0xFF;
}

// The result may be the source's own row, line_ or key_line_, so callers must neither change it
// nor keep it over another call.
const uint8_t* CPDF_ImageSource::GetScanline(int row) const {
  CQZ_StageScope stage(QZ_STAGE_IMAGES);
  const uint8_t* src = GetSourceRow(row);
  uint8_t* out = color_key_ ? key_line_ : line_;
  if (!src) {
    // In keyed rows this fills the alpha bytes too, which makes the missing row opaque white.
    std::memset(out, 0xFF, size_t(pitch_));
    return out;
  }
  int bits = bpc_ * components_;
  if (bits == 1) {
    if (image_mask_ && default_decode_) {
      // By default a 0 sample marks the painted spots of a stencil, whereas the rows handed out
      // use 1 for paint, hence the inversion.
      for (int64_t i = 0; i < src_pitch_; ++i) line_[i] = uint8_t(~src[i]);
      return line_;
    }
    if (!color_key_) return src;
    for (int x = 0; x < width_; ++x) {
      int bit = Sample(src, x, 0);
      // A single bit needs one comparison each way: with the range 1 to 1, bit 1 passes key_max >=
      // 1 and turns transparent, while bit 0 fails key_min <= 0 and stays.
      bool keyed = bit ? component_table_[0].key_max >= 1 : component_table_[0].key_min <= 0;
      uint32_t argb = keyed ? 0 : EntryOf(bit, 1);
      std::memcpy(key_line_ + x * 4, &argb, 4);
    }
    return key_line_;
  }
  if (bits > 8) {
    if (color_space_) TranslatePixels24(line_, src, 0, width_);
    const uint8_t* bgr = color_space_ ? line_ : src;
    if (!color_key_) return bgr;
    for (int x = 0; x < width_; ++x) {
      std::memcpy(key_line_ + x * 4, bgr + x * 3, 3);
      // The key is tested on the raw samples when there is a colour space, because conversion has
      // changed the values in bgr.
      key_line_[x * 4 + 3] = color_space_ ? KeyAlpha(src, x) : BgrKeyAlpha(bgr + x * 3);
    }
    return key_line_;
  }
  int mask = (1 << bpc_) - 1;
  for (int x = 0; x < width_; ++x) {
    int index = 0;
    // Same packing as in LoadPalette; with a single 8-bit component the index is simply the
    // sample.
    for (int c = 0; c < components_; ++c) index |= (Sample(src, x, c) & mask) << (c * bpc_);
    line_[x] = uint8_t(index);
  }
  if (!color_key_) return line_;
  for (int x = 0; x < width_; ++x) {
    uint32_t argb = EntryOf(line_[x], 8);
    key_line_[x * 4] = uint8_t(QZ_ARGBBlue(argb));
    key_line_[x * 4 + 1] = uint8_t(QZ_ARGBGreen(argb));
    key_line_[x * 4 + 2] = uint8_t(QZ_ARGBRed(argb));
    key_line_[x * 4 + 3] = KeyAlpha(src, x);
  }
  return key_line_;
}

bool CPDF_ImageSource::SkipToScanline(int row, IQZ_Pause* pause) const {
  CQZ_StageScope stage(QZ_STAGE_IMAGES);
  // Only a scanline decoder has rows to work through; whole bitmaps and raw data can be read at
  // any row, so the answer is false.
  return decoder_ ? decoder_->SkipToScanline(row, pause) : false;
}

void CPDF_ImageSource::SetDownSampleSize(int width, int height) const {
  // A reduced decoder of other rows than the dictionary's would change the
  // image's proportions.
  if (!decoder_ || !jpeg_ || (IsFullSize() && decoder_->GetHeight() != full_height_)) return;
  // The size of a source is part of its decoding state, which drawing a
  // const source may change (sources are never const objects).
  auto* self = const_cast<CPDF_ImageSource*>(this);
  // Only the magnitude of the size counts. The lowest int32_t has no positive counterpart, so it
  // is replaced by the highest.
  const int64_t dest_width = width == INT32_MIN ? INT32_MAX : width < 0 ? -width : width;
  const int64_t dest_height = height == INT32_MIN ? INT32_MAX : height < 0 ? -height : height;
  // Both sides must shrink at least by half, measured from the full size so that repeated calls do
  // not add up. A 1000 by 800 image is reduced for 500 by 400, but not for 501 by 400.
  if (full_width_ >= 2 * dest_width && full_height_ >= 2 * dest_height) {
    decoder_->DownScale(int32_t(dest_width), int32_t(dest_height));
  } else if (!IsFullSize()) {
    // A fresh decoder: back at full size, keeping its rows only if asked to.
    delete decoder_;
    decoder_ = nullptr;
    // The full size must be restored first: CreateDecoder passes it on and rejects a decoder of
    // another width.
    self->SetRowSize(full_width_, full_height_);
    // Without a decoder (memory ran out) the rows come out white.
    if (!self->CreateDecoder()) return;
    if (keeps_rows_) KeepDecodedRows();
  } else {
    return;
  }
  // The decoder decides which reduced size it really delivers, so the row layout follows it and
  // not the size asked for.
  self->SetRowSize(decoder_->GetWidth(), decoder_->GetHeight());
}

void CPDF_ImageSource::KeepDecodedRows() const {
  // The wish is remembered even when it cannot be applied now, so that SetDownSampleSize can
  // repeat it on a fresh full-size decoder.
  keeps_rows_ = true;
  if (decoder_ && IsFullSize()) decoder_->DownScale(width_, height_);
}

// Only the numbers change: line_ and key_line_ keep the size Load gave them, so the new width must
// not exceed the full one.
void CPDF_ImageSource::SetRowSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  src_pitch_ = (int64_t(bpc_) * width_ * components_ + 7) / 8;
  const int bits = bpc_ * components_;
  pitch_ = int(color_key_ ? int64_t(width_) * 4 : QZ_BitmapPitch(width_, bits <= 8 ? bpp_ : 24));
}

// Takes a row from GetScanline, in the format bpp_ names. A 24 or 32-bit source needs a target of
// at least 24 bits, because three bytes are copied regardless.
void CPDF_ImageSource::WritePixel(const uint8_t* row, int x, uint8_t* dest, int dest_bpp) const {
  uint32_t argb;
  if (bpp_ == 1) {
    int bit = (row[x / 8] >> (7 - x % 8)) & 1;
    if (dest_bpp == 8 || image_mask_) {
      *dest = bit ? 0xFF : 0;
      return;
    }
    argb = GetPaletteEntry(bit);
  } else if (bpp_ == 8) {
    // An 8-bit target receives the index itself, without a palette lookup.
    if (dest_bpp == 8) {
      *dest = row[x];
      return;
    }
    argb = GetPaletteEntry(row[x]);
  } else {
    const uint8_t* p = row + size_t(x) * (bpp_ / 8);
    std::memcpy(dest, p, 3);
    if (dest_bpp == 32) dest[3] = bpp_ == 32 ? p[3] : 0xFF;
    return;
  }
  dest[0] = uint8_t(QZ_ARGBBlue(argb));
  dest[1] = uint8_t(QZ_ARGBGreen(argb));
  dest[2] = uint8_t(QZ_ARGBRed(argb));
  if (dest_bpp == 32) dest[3] = uint8_t(QZ_ARGBAlpha(argb));
}

// Maps a target column to a source column by nearest lower position. With 1000 source pixels drawn
// 250 wide, clip_left 10 and i 5 give 15 * 1000 / 250 = 60, or 939 when flipped. The product is
// taken in 64 bits, and dest_width must not be 0.
int CPDF_ImageSource::DownSampledX(int i, int dest_width, bool flip_x, int clip_left) const {
  int x = int(int64_t(clip_left + i) * width_ / dest_width);
  if (flip_x) x = width_ - 1 - x;
  return x < 0 ? 0 : x >= width_ ? width_ - 1 : x;
}

void CPDF_ImageSource::DownSampleScanline(int row, uint8_t* dest, int dest_bpp, int dest_width,
                                          bool flip_x, int clip_left, int clip_width) const {
  const int bytes = dest_bpp / 8;
  // Colour conversion is the costly part, so deep pixels are converted only where they are drawn;
  // shallower rows are fetched whole and looked up.
  if (bpc_ * components_ > 8) {
    DownSampleColors(row, dest, dest_bpp, dest_width, flip_x, clip_left, clip_width);
    return;
  }
  const uint8_t* line = GetScanline(row);
  for (int i = 0; i < clip_width; ++i)
    WritePixel(line, DownSampledX(i, dest_width, flip_x, clip_left), dest + size_t(i) * bytes,
               dest_bpp);
}

// Colours are converted once for each source pixel drawn, and once only for
// a pixel drawn again next to itself.
void CPDF_ImageSource::DownSampleColors(int row, uint8_t* dest, int dest_bpp, int dest_width,
                                        bool flip_x, int clip_left, int clip_width) const {
  CQZ_StageScope stage(QZ_STAGE_IMAGES);
  const int bytes = dest_bpp / 8;
  const uint8_t* src = GetSourceRow(row);
  if (!src) {
    // The alpha bytes of a 32-bit target are set as well, so a missing row is opaque white.
    std::memset(dest, 0xFF, size_t(clip_width) * bytes);
    return;
  }
  uint8_t bgra[4] = {};
  // Columns are clamped to 0 or more, so -1 forces the first conversion. When 100 pixels are drawn
  // 300 wide, columns 0, 1 and 2 all map to pixel 0, which is converted once and copied three
  // times.
  int converted = -1;
  for (int i = 0; i < clip_width; ++i, dest += bytes) {
    const int x = DownSampledX(i, dest_width, flip_x, clip_left);
    if (x != converted) ColorPixel(src, x, bgra);
    converted = x;
    std::memcpy(dest, bgra, 3);
    if (dest_bpp == 32) dest[3] = bgra[3];
  }
}
