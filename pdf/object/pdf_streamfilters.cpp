/*
 * Decodes stream data through the filters its dictionary names, stopping at the first one that
 * must be left to an image decoder. The chain lists the names and parameters, classifies each
 * name, and feeds each filter's output to the next while freeing the intermediate blocks. The
 * ASCII and run-length filters are written out here; flate, LZW and fax work goes to codec modules
 * fetched from the module manager. Decoders hand back a block the caller owns and return the
 * number of input bytes consumed, or a negative value on failure.
 */
#include "pdf/object/pdf_streamfilters.h"

#include <cstring>

#include "base/cqz_stringarray.h"
#include "codec/fax/cqz_faxmodule.h"
#include "codec/flate/cqz_flatemodule.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/parser/pdf_syntax.h"

namespace {

// A size hint larger than this is not trusted for the first output block
// (it comes from the file, e.g. a font's Length1); the decoder grows past it
// when the data really is larger.
constexpr uint32_t kMinTrustedEstimate = 64 << 10;
constexpr uint32_t kMaxEstimateRatio = 32;

CQZ_FlateModule* FlateModule() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  return root ? root->GetFlateModule() : nullptr;
}

CQZ_FaxModule* FaxModule() {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  return root ? root->GetFaxModule() : nullptr;
}

// Caps the hint by the input size, within fixed limits. A hint of 10,000,000 for 1,000 input bytes
// is bounded at 32,000, raised to 65,536, so 65,536 is returned; for 1,000,000 input bytes the
// bound is 32,000,000 and the hint passes, provided the decoded-size limit allows it.
uint32_t BoundedEstimate(uint32_t estimate, uint32_t input_size) {
  // The product is formed in 64 bits because a large 32-bit size times 32 would wrap.
  uint64_t bound = uint64_t{input_size} * kMaxEstimateRatio;
  if (bound < kMinTrustedEstimate) bound = kMinTrustedEstimate;
  if (bound > PDF_MAX_DECODED_STREAM_SIZE) bound = PDF_MAX_DECODED_STREAM_SIZE;
  return estimate < bound ? estimate : static_cast<uint32_t>(bound);
}

// A zeroed block of size bytes (null for 0); *failed on allocation failure.
uint8_t* NewBlock(uint64_t size, bool& failed) {
  failed = false;
  if (size == 0) return nullptr;
  // The size arrives in 64 bits so that a caller's large sum meets the limit before it is
  // narrowed.
  if (size > PDF_MAX_DECODED_STREAM_SIZE) {
    failed = true;
    return nullptr;
  }
  auto* block = static_cast<uint8_t*>(QZ_Alloc(static_cast<size_t>(size)));
  if (!block) {
    failed = true;
    return nullptr;
  }
  std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

bool IsAscii85Space(uint8_t ch) { return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' '; }
// The characters '!' to 'u' are codes 33 to 117 and stand for the digits 0 to 84.
bool IsAscii85Digit(uint8_t ch) { return ch >= '!' && ch <= 'u'; }

// Writes the top count bytes of value, highest first. For 0x4D616E37 and a count of 3 the output
// is 4D 61 6E.
void EmitWord(uint8_t* out, uint32_t& written, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) out[written++] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The chain's filter names with their DecodeParms; -1 when the dictionary
// names no chain or one longer than any real file's.
int ListFilters(const CPDF_Dictionary* dict, CQZ_StringArray& names,
                const CPDF_Dictionary** params) {
  const CPDF_Object* filter = dict ? dict->GetElementValue("Filter") : nullptr;
  if (!filter) return -1;
  const CPDF_Object* parms = dict->GetElementValue("DecodeParms");
  // Filter may be a single name, with DecodeParms as its dictionary, or an array, with DecodeParms
  // as a parallel array matched by index.
  if (filter->GetType() == PDF_OBJECT_NAME) {
    if (!names.Add(filter->GetString())) return -1;
    params[0] = parms ? parms->GetDict() : nullptr;
    return 1;
  }
  const CPDF_Array* filters = filter->AsArray();
  // The length check must come before the loop, since params has room for just
  // PDF_MAX_FILTER_CHAIN entries. An empty array is accepted and returns 0, which leaves the data
  // as it is.
  if (!filters || filters->GetCount() > PDF_MAX_FILTER_CHAIN) return -1;
  const CPDF_Array* parms_array = parms ? parms->AsArray() : nullptr;
  for (int i = 0; i < filters->GetCount(); ++i) {
    if (!names.Add(filters->GetString(i))) return -1;
    params[i] = parms_array ? parms_array->GetDict(i) : nullptr;
  }
  return filters->GetCount();
}

enum class FilterKind { kIdentity, kFlate, kLzw, kAscii85, kAsciiHex, kRunLength, kImage };

FilterKind KindOf(const CQZ_String8& name) {
  CQZ_String8View view = name.AsView();
  if (view == "FlateDecode" || view == "Fl") return FilterKind::kFlate;
  if (view == "LZWDecode" || view == "LZW") return FilterKind::kLzw;
  if (view == "ASCII85Decode" || view == "A85") return FilterKind::kAscii85;
  if (view == "ASCIIHexDecode" || view == "AHx") return FilterKind::kAsciiHex;
  if (view == "RunLengthDecode" || view == "RL") return FilterKind::kRunLength;
  if (view == "Crypt") return FilterKind::kIdentity;  // data was decrypted when read
  // Every name not matched above lands here, unknown ones included, so the chain stops there and
  // passes the name on to the caller.
  return FilterKind::kImage;
}

// Expands two short names so that the decoder name handed out has one spelling for each; other
// names pass through unchanged.
CQZ_String8 FullImageFilterName(const CQZ_String8& name) {
  if (name.AsView() == "DCT") return CQZ_String8("DCTDecode");
  if (name.AsView() == "CCF") return CQZ_String8("CCITTFaxDecode");
  return name;
}

// Only flate and LZW use the parameters and the size estimate. Identity and image kinds are dealt
// with by the caller before this point, so the default branch is just a guard.
int32_t RunFilter(FilterKind kind, const uint8_t* data, uint32_t size,
                  const CPDF_Dictionary* params, uint32_t estimate, uint8_t*& out,
                  uint32_t& out_size) {
  switch (kind) {
    case FilterKind::kFlate:
    case FilterKind::kLzw:
      return PDF_FlateOrLZWDecode(kind == FilterKind::kLzw, data, size, params, estimate, out,
                                  out_size);
    case FilterKind::kAscii85:
      return PDF_ASCII85Decode(data, size, out, out_size);
    case FilterKind::kAsciiHex:
      return PDF_ASCIIHexDecode(data, size, out, out_size);
    case FilterKind::kRunLength:
      return PDF_RunLengthDecode(data, size, out, out_size);
    default:
      return -1;
  }
}

}  // namespace

bool PDF_DecodeFilterChain(const uint8_t* data, uint32_t size, const CPDF_Dictionary* dict,
                           uint8_t*& out_data, uint32_t& out_size, CQZ_String8& image_decoder,
                           const CPDF_Dictionary*& image_params, uint32_t estimated_size,
                           bool image) {
  CQZ_StringArray names;
  const CPDF_Dictionary* params[PDF_MAX_FILTER_CHAIN] = {};
  int count = ListFilters(dict, names, params);
  // Returning here leaves the output arguments untouched, so the caller's own values stay in
  // force.
  if (count < 0) return false;
  image_decoder = CQZ_String8();
  image_params = nullptr;
  const uint8_t* current = data;
  uint32_t current_size = size;
  for (int i = 0; i < count; ++i) {
    FilterKind kind = KindOf(names[i]);
    bool last = i == count - 1;
    if (kind == FilterKind::kIdentity) continue;
    // For ASCII85Decode followed by DCTDecode, the first pass decodes the text and the second
    // stops here with DCTDecode as the image decoder. With image set, a flate filter is left over
    // in the same way, but only in last place, because later filters would need its output.
    if (kind == FilterKind::kImage || (kind == FilterKind::kFlate && image && last)) {
      image_decoder =
          kind == FilterKind::kImage ? FullImageFilterName(names[i]) : CQZ_String8("FlateDecode");
      image_params = params[i];
      break;
    }
    uint8_t* decoded = nullptr;
    uint32_t decoded_size = 0;
    // The hint describes the final output, so earlier filters get 0.
    uint32_t estimate = last ? BoundedEstimate(estimated_size, current_size) : 0;
    int32_t result =
        RunFilter(kind, current, current_size, params[i], estimate, decoded, decoded_size);
    // Frees the previous filter's output once it has been consumed; the first input belongs to the
    // caller and is skipped.
    if (current != data) QZ_Free(const_cast<uint8_t*>(current));
    current = decoded;
    current_size = decoded ? decoded_size : 0;
    // A broken filter ends the chain with its partial output (none when it
    // gave nothing): consumers never see bytes still encoded by it.
    if (result < 0) break;
  }
  names.RemoveAll();
  // The result is either the caller's own input pointer, when no filter ran, or a new block to be
  // freed with QZ_Free. Callers tell them apart by comparing pointers.
  out_data = const_cast<uint8_t*>(current);
  out_size = current_size;
  return true;
}

int32_t PDF_FlateOrLZWDecode(bool lzw, const uint8_t* data, uint32_t size,
                             const CPDF_Dictionary* params, uint32_t estimated_size,
                             uint8_t*& out_data, uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  CQZ_FlateModule* module = FlateModule();
  if (!module) return -1;
  // The fallbacks apply both when there is no parameter dictionary and when a key is absent: no
  // predictor, early change on, one 8-bit component, one column.
  int predictor = params ? params->GetInteger("Predictor", 0) : 0;
  int early_change = params ? params->GetInteger("EarlyChange", 1) : 1;
  int colors = params ? params->GetInteger("Colors", 1) : 1;
  int bits = params ? params->GetInteger("BitsPerComponent", 8) : 8;
  int columns = params ? params->GetInteger("Columns", 1) : 1;
  return module->FlateOrLZWDecode(lzw, data, size, early_change != 0, predictor, colors, bits,
                                  columns, estimated_size, PDF_MAX_DECODED_STREAM_SIZE, out_data,
                                  out_size);
}

// Works in two passes: the first finds an upper bound for the output, the second decodes into a
// block of that size.
int32_t PDF_ASCII85Decode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                          uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  if (!data || size == 0) return 0;
  uint64_t capacity = 0;
  for (uint32_t i = 0; i < size; ++i) {
    uint8_t ch = data[i];
    if (!IsAscii85Space(ch) && !IsAscii85Digit(ch) && ch != 'z') break;
    // One byte per digit is more than needed, since five digits give four bytes, but 'z' alone
    // expands to four and has to be counted in full. This bound lets EmitWord write without
    // checks.
    capacity += ch == 'z' ? 4 : 1;
  }
  bool failed = false;
  uint8_t* out = NewBlock(capacity, failed);
  if (failed) return -1;
  uint32_t written = 0;
  uint32_t value = 0;
  int digits = 0;
  uint32_t i = 0;
  bool ended = false;
  for (; i < size; ++i) {
    uint8_t ch = data[i];
    if (IsAscii85Space(ch)) continue;
    if (IsAscii85Digit(ch)) {
      // Five base-85 digits build one 32-bit word. "9jqo^" has the digits 24, 73, 80, 78 and 61,
      // which make 0x4D616E20, the bytes of "Man ".
      value = value * 85 + (ch - 33);
      if (++digits == 5) {
        EmitWord(out, written, value, 4);
        value = 0;
        digits = 0;
      }
    } else if (ch == 'z') {
      EmitWord(out, written, 0, 4);
      value = 0;
      digits = 0;
    } else {
      ended = true;
      break;
    }
  }
  // A short last group of n digits yields n - 1 bytes, so a single leftover digit yields nothing.
  // Padding with 84, the highest digit, keeps the cut-off part from lowering the bytes kept:
  // "9jqo" pads to 0x4D616E37 and gives "Man".
  if (digits >= 2) {
    for (int pad = digits; pad < 5; ++pad) value = value * 85 + 84;
    EmitWord(out, written, value, digits - 1);
  }
  out_data = out;
  out_size = written;
  if (!ended) return static_cast<int32_t>(size);
  // i stands on the character that ended the data, normally the '~' of "~>". For "9jqo^~>" i is 5,
  // consumed becomes 6, and the '>' makes it 7.
  uint32_t consumed = i + 1;
  if (consumed < size && data[consumed] == '>') ++consumed;
  return static_cast<int32_t>(consumed);
}

int32_t PDF_ASCIIHexDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                           uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  uint32_t end = 0;
  while (end < size && data[end] != '>') ++end;
  bool failed = false;
  // Two digits make a byte and the extra one leaves room for an odd last digit. It also means the
  // size is never 0, so even empty input gets a block.
  uint8_t* out = NewBlock(uint64_t{end} / 2 + 1, failed);
  if (failed) return -1;
  uint32_t written = 0;
  int high = -1;
  for (uint32_t i = 0; i < end; ++i) {
    // Line breaks and other characters that are not hex digits are skipped, even between the two
    // digits of a byte.
    if (!PDF_IsHexDigit(data[i])) continue;
    int digit = PDF_HexDigitValue(data[i]);
    if (high < 0) {
      high = digit;
    } else {
      out[written++] = static_cast<uint8_t>(high << 4 | digit);
      high = -1;
    }
  }
  // A lone last digit counts as if a 0 followed: "4D6>" gives 4D 60 and returns 4, with the '>'
  // counted.
  if (high >= 0) out[written++] = static_cast<uint8_t>(high << 4);
  out_data = out;
  out_size = written;
  return static_cast<int32_t>(end < size ? end + 1 : size);
}

// A run that reaches past the input copies the bytes present; the rest of
// the block stays zero.
int32_t PDF_RunLengthDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                            uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  // This pass only adds up the output size. A length byte below 128 is followed by length + 1
  // literal bytes, one above 128 repeats the next byte 257 - length times, and 128 ends the data.
  // The bytes 2 A B C 254 x 128 give 3 + 3 = 6 bytes, and 7 are consumed.
  uint64_t total = 0;
  uint32_t i = 0;
  while (i < size && data[i] != 128) {
    uint8_t length = data[i];
    total += length < 128 ? length + 1u : 257u - length;
    i += length < 128 ? length + 2u : 2u;
  }
  bool failed = false;
  uint8_t* out = NewBlock(total, failed);
  if (failed) return -1;
  uint32_t written = 0;
  i = 0;
  while (i < size && data[i] != 128) {
    uint8_t length = data[i++];
    if (length < 128) {
      uint32_t count = length + 1u;
      // Limits the copy to the input that is left, while written still advances by the full count
      // so that it stays in step with the total from the first pass.
      uint32_t present = size - i < count ? size - i : count;
      if (present) std::memcpy(out + written, data + i, present);
      written += count;
      i += present;
    } else {
      uint32_t count = 257u - length;
      // A repeat whose byte is missing at the end of the input leaves its part of the block zero.
      if (i < size) std::memset(out + written, data[i++], count);
      written += count;
    }
  }
  out_data = out;
  out_size = static_cast<uint32_t>(total);
  return static_cast<int32_t>(i < size ? i + 1 : size);
}

// The image's size and sample layout are passed apart from the Colors, BitsPerComponent and
// Columns of the parameters, which describe the rows the predictor worked on. Returns null when
// there is no flate module.
CQZ_ScanlineDecoder* PDF_CreateFlateDecoder(const uint8_t* data, uint32_t size, int width,
                                            int height, int components, int bits_per_component,
                                            const CPDF_Dictionary* params) {
  CQZ_FlateModule* module = FlateModule();
  if (!module) return nullptr;
  int predictor = params ? params->GetInteger("Predictor") : 0;
  int colors = params ? params->GetInteger("Colors", 1) : 1;
  int bits = params ? params->GetInteger("BitsPerComponent", 8) : 8;
  int columns = params ? params->GetInteger("Columns", 1) : 1;
  return module->CreateDecoder(data, size, width, height, components, bits_per_component, predictor,
                               colors, bits, columns);
}

CQZ_ScanlineDecoder* PDF_CreateFaxDecoder(const uint8_t* data, uint32_t size, int width, int height,
                                          const CPDF_Dictionary* params) {
  CQZ_FaxModule* module = FaxModule();
  if (!module) return nullptr;
  int k = params ? params->GetInteger("K", 0) : 0;
  bool end_of_line = params && params->GetInteger("EndOfLine", 0) != 0;
  bool byte_align = params && params->GetInteger("EncodedByteAlign", 0) != 0;
  bool black_is_1 = params && params->GetInteger("BlackIs1", 0) != 0;
  // A missing Columns entry means 1728 pixels a row, whatever width the caller passes; both values
  // go to the decoder.
  int columns = params ? params->GetInteger("Columns", 1728) : 1728;
  int rows = params ? params->GetInteger("Rows", 0) : 0;
  return module->CreateDecoder(data, size, width, height, k, end_of_line, byte_align, black_is_1,
                               columns, rows);
}

int32_t PDF_FlateEncode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                        uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  CQZ_FlateModule* module = FlateModule();
  if (!module) return 0;
  // Success returns the input size and failure -1. A missing module returns 0 with a null block,
  // so callers should look at the output as well.
  return module->Encode(data, size, out_data, out_size) ? static_cast<int32_t>(size) : -1;
}

int32_t PDF_FlateDecode(const uint8_t* data, uint32_t size, uint8_t*& out_data,
                        uint32_t& out_size) {
  out_data = nullptr;
  out_size = 0;
  CQZ_FlateModule* module = FlateModule();
  if (!module) return 0;
  // Plain flate without parameters: no predictor and no size hint, but still held to the
  // decoded-size limit. The early-change argument matters only to LZW.
  return module->FlateOrLZWDecode(false, data, size, false, 0, 1, 8, 1, 0,
                                  PDF_MAX_DECODED_STREAM_SIZE, out_data, out_size);
}
