/*
 * Prepares inline images for use: it expands abbreviated keys and names, computes the size of the
 * raw samples and decodes data through one filter. Decoding hands the caller a new buffer and
 * returns the number of source bytes consumed, or -1 when no decoder can be used. Fax and JPEG
 * data come from row decoders and are gathered by DecodeRows, while the other filters decode the
 * whole buffer in one call.
 */
#include "pdf/page/pdf_inlineimage.h"

#include <cstring>

#include "codec/cqz_scanlinedecoder.h"
#include "codec/jpeg/cqz_jpegmodule.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/pdf_streamfilters.h"

namespace {

struct Abbreviation {
  const char* shortName;
  const char* fullName;
};

constexpr Abbreviation kKeys[] = {
    {"BPC", "BitsPerComponent"}, {"CS", "ColorSpace"}, {"D", "Decode"},
    {"DP", "DecodeParms"},       {"F", "Filter"},      {"H", "Height"},
    {"IM", "ImageMask"},         {"I", "Interpolate"}, {"W", "Width"},
};

constexpr Abbreviation kNames[] = {
    {"G", "DeviceGray"},       {"RGB", "DeviceRGB"},      {"CMYK", "DeviceCMYK"},
    {"I", "Indexed"},          {"AHx", "ASCIIHexDecode"}, {"A85", "ASCII85Decode"},
    {"LZW", "LZWDecode"},      {"Fl", "FlateDecode"},     {"RL", "RunLengthDecode"},
    {"CCF", "CCITTFaxDecode"}, {"DCT", "DCTDecode"},
};

template <size_t N>
const char* FullName(const Abbreviation (&table)[N], CQZ_String8View name) {
  for (const Abbreviation& entry : table) {
    if (name == entry.shortName) return entry.fullName;
  }
  return nullptr;
}

// A name value expanded, or null when the object is not an abbreviated name.
CPDF_Object* ExpandedName(CPDF_Object* value) {
  // The returned name is a new object, which Expand hands to the container in place of the short
  // one.
  if (value->GetType() != PDF_OBJECT_NAME) return nullptr;
  const char* full = FullName(kNames, static_cast<CPDF_Name*>(value)->GetName());
  return full ? new CPDF_Name(CQZ_String8(full)) : nullptr;
}

// Works on the members of arrays and dictionaries, so a bare name passed in stays unchanged. For
// example, CS /G with F [/AHx /Fl] becomes ColorSpace /DeviceGray with Filter [/ASCIIHexDecode
// /FlateDecode].
void Expand(CPDF_Object* object, int32_t depth) {
  // A nonzero object number marks an indirect object, which other parts of the document may refer
  // to, so it is not modified. The depth limit bounds the recursion.
  if (!object || depth >= PDF_MAX_OBJECT_DEPTH || object->GetObjNum() != 0) return;
  if (CPDF_Array* array = object->AsArray()) {
    for (int32_t i = 0; i < array->GetCount(); ++i) {
      CPDF_Object* element = array->GetElement(i);
      if (CPDF_Object* full = ExpandedName(element)) {
        array->SetAt(i, full);
      } else {
        Expand(element, depth + 1);
      }
    }
    return;
  }
  if (object->GetType() != PDF_OBJECT_DICTIONARY) return;
  CPDF_Dictionary* dict = static_cast<CPDF_Dictionary*>(object);
  // Keys are renamed before the walk below starts, so the set of keys does not change while it is
  // being iterated.
  for (const Abbreviation& entry : kKeys) {
    if (dict->KeyExist(entry.shortName)) dict->ReplaceKey(entry.shortName, entry.fullName);
  }
  int32_t position = dict->GetStartPosition();
  while (position) {
    CQZ_String8 key;
    CPDF_Object* value = dict->GetNextElement(position, key);
    if (!value) continue;
    if (CPDF_Object* full = ExpandedName(value)) {
      dict->SetAt(key, full);
    } else {
      Expand(value, depth + 1);
    }
  }
}

// Rows of a row decoder copied out until it has none; the bytes consumed
// are the decoder's source offset.
int32_t DecodeRows(CQZ_ScanlineDecoder* decoder, uint32_t size, uint8_t*& out_data,
                   uint32_t& out_size) {
  // Takes ownership of the decoder and deletes it on every path out, which is why callers can pass
  // a newly created one, or null, directly.
  if (!decoder) return -1;
  int32_t pitch = QZ_ComputePitch(decoder->GetWidth(), decoder->CountComps(), decoder->GetBPC());
  int32_t height = decoder->GetHeight();
  // The product is taken in 64 bits, so the 32-bit total computed below cannot wrap.
  if (pitch <= 0 || height <= 0 ||
      static_cast<uint64_t>(pitch) * height > PDF_MAX_DECODED_STREAM_SIZE) {
    delete decoder;
    return -1;
  }
  uint32_t total = static_cast<uint32_t>(pitch) * height;
  out_data = static_cast<uint8_t*>(QZ_AllocEx(total, QZ_ALLOC_MAYFAIL));
  if (!out_data) {
    delete decoder;
    return -1;
  }
  int32_t row = 0;
  for (; row < height; ++row) {
    const uint8_t* line = decoder->GetScanline(row);
    if (!line) break;
    std::memcpy(out_data + static_cast<uint32_t>(row) * pitch, line, pitch);
  }
  // Counts only the rows actually delivered: with a pitch of 10 and a decoder that stops at row 5
  // of 8, the size is 50 although 80 bytes were allocated.
  out_size = static_cast<uint32_t>(row) * pitch;
  // The offset must be read before the decoder is deleted, and after the rows, since decoding them
  // is what moves it.
  int32_t consumed = decoder->GetSrcOffset();
  delete decoder;
  // An offset that is negative or past the end counts as the whole input, so the caller can
  // advance by the result without leaving the data.
  if (consumed < 0 || static_cast<uint32_t>(consumed) > size) consumed = static_cast<int32_t>(size);
  return consumed;
}

}  // namespace

void PDF_ExpandInlineImageNames(CPDF_Object* object) { Expand(object, 0); }

// Each row is padded to whole bytes: 10 pixels of one 1-bit component take 2 bytes, so 3 rows take
// 6. Nonpositive input gives 0, and a size over the limit gives the limit itself.
uint32_t PDF_InlineImageSize(int64_t width, int64_t height, int64_t components, int64_t bits) {
  if (width <= 0 || height <= 0 || components <= 0 || bits <= 0) return 0;
  const int64_t limit = PDF_MAX_DECODED_STREAM_SIZE;
  // Bounding the factors first keeps the 64-bit row product below from overflowing.
  if (width > limit || height > limit || components > 64 || bits > 32) return limit;
  int64_t row = (components * bits * width + 7) / 8;
  // Dividing the limit tests the size without forming the full product.
  if (row > limit / height) return limit;
  return static_cast<uint32_t>(row * height);
}

int32_t PDF_DecodeInlineStream(const uint8_t* data, uint32_t size, int32_t width, int32_t height,
                               int32_t components, int32_t bits, CQZ_String8View filter,
                               const CPDF_Dictionary* params, uint8_t*& out_data,
                               uint32_t& out_size) {
  // Cleared up front so that the returns of -1 below leave no stale buffer or size behind.
  out_data = nullptr;
  out_size = 0;
  // Both spellings are accepted for each filter, so names need not have been expanded beforehand.
  if (filter == "CCITTFaxDecode" || filter == "CCF")
    return DecodeRows(PDF_CreateFaxDecoder(data, size, width, height, params), size, out_data,
                      out_size);
  if (filter == "ASCII85Decode" || filter == "A85")
    return PDF_ASCII85Decode(data, size, out_data, out_size);
  if (filter == "ASCIIHexDecode" || filter == "AHx")
    return PDF_ASCIIHexDecode(data, size, out_data, out_size);
  if (filter == "FlateDecode" || filter == "Fl" || filter == "LZWDecode" || filter == "LZW") {
    bool lzw = filter == "LZWDecode" || filter == "LZW";
    // The expected size is only a first allocation; a bound one is no hint.
    uint32_t hint = PDF_InlineImageSize(width, height, components, bits);
    if (hint >= PDF_MAX_DECODED_STREAM_SIZE) hint = 0;
    return PDF_FlateOrLZWDecode(lzw, data, size, params, hint, out_data, out_size);
  }
  if (filter == "DCTDecode" || filter == "DCT") {
    CPDF_ModuleManager* manager = CPDF_ModuleManager::Get();
    CQZ_JpegModule* jpeg = manager ? manager->GetJpegModule() : nullptr;
    if (!jpeg) return -1;
    // A missing parameter dictionary or ColorTransform entry leaves the transform on; an explicit
    // 0 turns it off.
    bool transform = !params || params->GetInteger("ColorTransform", 1) != 0;
    return DecodeRows(jpeg->CreateDecoder(data, size, width, height, components, transform), size,
                      out_data, out_size);
  }
  if (filter == "RunLengthDecode" || filter == "RL")
    return PDF_RunLengthDecode(data, size, out_data, out_size);
  return -1;
}
