/*
 * Builds function objects from PDF dictionaries or streams and evaluates them. Load picks the
 * subclass by FunctionType; Init then reads Domain and Range before v_Init reads what the type
 * needs, so v_Init can rely on inputs_, domain_ and range_. Call wraps v_Call: it clamps the
 * inputs first, then replaces NaN results and clamps them. A stitching function loads its
 * sub-functions through the same Load with a shared LoadContext, which bounds the whole tree, and
 * evaluates them through Call. Evaluation writes to locals and the caller's arrays, not to the
 * object.
 */
#include "pdf/function/cpdf_function.h"

#include <cmath>

#include "base/qz_round.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_streamreader.h"

CPDF_Function* CPDF_Function::Load(const CPDF_Object* object) {
  LoadContext context;
  return Load(object, context);
}

CPDF_Function* CPDF_Function::Load(const CPDF_Object* object, LoadContext& context) {
  object = PDF_FollowReferences(object);
  // depth grows by one per stitching level, so levels 0 to 15 load and a function that contains
  // itself fails at 16. nodes is not lowered again and so limits the tree as a whole.
  if (!object || context.depth >= PDF_MAX_FUNCTION_DEPTH || context.nodes >= PDF_MAX_FUNCTION_NODES)
    return nullptr;
  const CPDF_Dictionary* dict = object->GetDict();
  if (!dict) return nullptr;
  ++context.nodes;
  CPDF_Function* function = nullptr;
  switch (dict->GetInteger("FunctionType")) {
    case PDF_FUNCTION_SAMPLED:
      function = new CPDF_SampledFunc;
      break;
    case PDF_FUNCTION_EXPONENTIAL:
      function = new CPDF_ExpIntFunc;
      break;
    case PDF_FUNCTION_STITCHING:
      function = new CPDF_StitchFunc;
      break;
    case PDF_FUNCTION_POSTSCRIPT:
      function = new CPDF_PSFunc;
      break;
    default:
      return nullptr;
  }
  // Init may fail halfway; the virtual destructor then frees whatever the subclass already holds,
  // including loaded sub-functions.
  if (function && !function->Init(object, context)) {
    delete function;
    return nullptr;
  }
  return function;
}

bool CPDF_Function::Init(const CPDF_Object* object, LoadContext& context) {
  const CPDF_Dictionary* dict = object->GetDict();
  const CPDF_Array* domain = dict->GetArray("Domain");
  if (!domain || domain->GetCount() < 2) return false;
  // Two numbers make one input, and an odd last number is ignored: five numbers give two inputs.
  // The limit check must precede the copy, since domain_ has a fixed size.
  inputs_ = domain->GetCount() / 2;
  if (inputs_ > PDF_MAX_FUNCTION_INPUTS) return false;
  for (int i = 0; i < 2 * inputs_; ++i) domain_[i] = domain->GetNumber(i);
  if (const CPDF_Array* range = dict->GetArray("Range")) {
    range_count_ = range->GetCount() / 2;
    if (range_count_ > PDF_MAX_FUNCTION_OUTPUTS) return false;
    for (int i = 0; i < 2 * range_count_; ++i) range_[i] = range->GetNumber(i);
  }
  // A first value that v_Init may replace. Sampled and calculator functions keep the number of
  // Range pairs, so without a Range they have no outputs; exponential and stitching functions set
  // their own count.
  outputs_ = range_count_;
  return v_Init(object, context);
}

bool CPDF_Function::Call(const float* inputs, int count, float* outputs, int& output_count) const {
  if (count != inputs_) return false;
  // Set before the evaluation, so the caller sees the count even when v_Call fails, but not after
  // a wrong input count.
  output_count = outputs_;
  float clamped[PDF_MAX_FUNCTION_INPUTS];
  for (int i = 0; i < inputs_; ++i) {
    float value = inputs[i];
    // NaN compares false with both limits and would pass through unclamped, so it is tested by
    // name and becomes the Domain minimum.
    if (std::isnan(value) || value < domain_[2 * i]) value = domain_[2 * i];
    if (value > domain_[2 * i + 1]) value = domain_[2 * i + 1];
    clamped[i] = value;
  }
  // Outputs a function leaves unset read as 0; the rest are never read.
  float results[PDF_MAX_FUNCTION_OUTPUTS];
  for (int j = 0; j < outputs_; ++j) results[j] = 0;
  if (!v_Call(clamped, results)) return false;
  for (int j = 0; j < outputs_; ++j) {
    // NaN becomes 0 before the clamp, so the result still obeys the Range: with a Range of 0.2 to
    // 1 it ends as 0.2.
    float value = std::isnan(results[j]) ? 0 : results[j];
    if (j < range_count_) {
      if (value < range_[2 * j]) value = range_[2 * j];
      if (value > range_[2 * j + 1]) value = range_[2 * j + 1];
    }
    outputs[j] = value;
  }
  return true;
}

// Sampled ------------------------------------------------------------------

CPDF_SampledFunc::~CPDF_SampledFunc() { QZ_Free(samples_); }

bool CPDF_SampledFunc::v_Init(const CPDF_Object* object, LoadContext&) {
  if (object->GetType() != PDF_OBJECT_STREAM) return false;
  const CPDF_Dictionary* dict = object->GetDict();
  int bits = dict->GetInteger("BitsPerSample");
  if (bits < 1 || bits > 32) return false;
  bits_per_sample_ = static_cast<uint32_t>(bits);
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. 8 bits give 255.
  sample_max_ = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  const CPDF_Array* size = dict->GetArray("Size");
  const CPDF_Array* encode = dict->GetArray("Encode");
  const CPDF_Array* decode = dict->GetArray("Decode");
  if (!size || size->GetCount() < inputs_) return false;
  // Starts from the outputs because each grid point stores one sample per output. Without outputs
  // it starts from 1, so that the product still measures the grid.
  uint64_t samples = static_cast<uint64_t>(outputs_ > 0 ? outputs_ : 1);
  for (int i = 0; i < inputs_; ++i) {
    InputInfo& info = input_info_[i];
    info.size = size->GetInteger(i);
    // Dividing the limit, rather than multiplying first, keeps the product from overflowing. The
    // test for a size below 1 comes first, so the division never sees zero or a negative number.
    if (info.size < 1 || samples > PDF_MAX_SAMPLE_COUNT / static_cast<uint64_t>(info.size))
      return false;
    samples *= static_cast<uint64_t>(info.size);
    // Pair i needs 2i + 2 numbers. Without them the input spans its whole grid, 0 to size - 1.
    bool has_encode = encode && encode->GetCount() >= 2 * i + 2;
    info.encode_min = has_encode ? encode->GetNumber(2 * i) : 0;
    info.encode_max = has_encode ? encode->GetNumber(2 * i + 1) : static_cast<float>(info.size - 1);
  }
  for (int j = 0; j < outputs_; ++j) {
    // Falling back to the Range works because outputs_ equals range_count_ for this type, so each
    // output has a pair.
    bool has_decode = decode && decode->GetCount() >= 2 * j + 2;
    output_info_[j].decode_min = has_decode ? decode->GetNumber(2 * j) : range_[2 * j];
    output_info_[j].decode_max = has_decode ? decode->GetNumber(2 * j + 1) : range_[2 * j + 1];
  }
  // A copy of its own, so that the table outlives an edited or freed stream.
  CPDF_StreamReader reader;
  reader.LoadStream(object, false, 0, false);
  sample_bytes_ = reader.GetSize();
  samples_ = reader.DetachData();
  // Without data the function still loads: with a size of 0, GetSample reads each sample as 0,
  // which decodes to decode_min.
  if (!samples_) sample_bytes_ = 0;
  return true;
}

uint32_t CPDF_SampledFunc::GetSample(uint64_t bit_offset) const {
  const uint8_t* data = samples_;
  uint64_t size = sample_bytes_;
  uint64_t first = bit_offset >> 3;
  // Whole bytes (samples of 8 and 16 bits always start on one) are read
  // directly; other widths and samples reaching past the data take the window.
  if (bits_per_sample_ == 8 && first < size) return data[first];
  if (bits_per_sample_ == 16 && first + 1 < size)
    return uint32_t(data[first]) << 8 | data[first + 1];
  uint64_t window = 0;  // 40 bits starting at the byte of the first bit
  for (uint64_t i = first; i < first + 5; ++i) window = (window << 8) | (i < size ? data[i] : 0);
  // The sample starts at most 7 bits into the window and has at most 32 bits, so 40 are enough. A
  // 12-bit sample at bit 12 starts in byte 1 at bit 4: the shift is 40 - 4 - 12 = 24, and the mask
  // drops the 4 bits before it.
  uint32_t shift = 40 - static_cast<uint32_t>(bit_offset & 7) - bits_per_sample_;
  return static_cast<uint32_t>((window >> shift) & sample_max_);
}

namespace {

// The sample cell an input falls in: the bit offset of its first corner's
// first output, and per input that has a next sample the bits to it and the
// fraction past the corner (inputs at their last sample have no term).
struct SampleCell {
  uint64_t first_bits = 0;
  uint64_t next_bits[PDF_MAX_FUNCTION_INPUTS];
  float fraction[PDF_MAX_FUNCTION_INPUTS];
  int terms = 0;
  uint64_t farthest_bits = 0;  // the largest of next_bits
};

// Each output's sample plus every term's difference to the next sample
// along its input, decoded into the output's range.
template <typename OutputInfo, typename SampleAt>
void InterpolateCell(const SampleCell& cell, int outputs, uint32_t bits_per_sample,
                     uint32_t sample_max, const SampleAt& sample_at, const OutputInfo* decode,
                     float* results) {
  // Reads one neighbour per term, not all corners of the cell, so the cost grows with the number
  // of inputs instead of doubling for each. A sample of 100 with neighbours 200 at fraction 0.5
  // and 140 at 0.25 gives 100 + 50 + 10 = 160. Doubles hold 32-bit samples exactly and let the
  // differences be negative.
  for (int j = 0; j < outputs; ++j) {
    const uint64_t bits = cell.first_bits + static_cast<uint64_t>(j) * bits_per_sample;
    const double sample = sample_at(bits);
    double value = sample;
    for (int k = 0; k < cell.terms; ++k) {
      const double next = sample_at(bits + cell.next_bits[k]);
      value += (next - sample) * cell.fraction[k];
    }
    results[j] = PDF_Interpolate(static_cast<float>(value), 0, static_cast<float>(sample_max),
                                 decode[j].decode_min, decode[j].decode_max);
  }
}

}  // namespace

bool CPDF_SampledFunc::v_Call(const float* inputs, float* outputs) const {
  SampleCell cell;
  // The first input varies fastest: step is the number of grid points between neighbours along the
  // current input. With sizes 4 and 3, three outputs and 8 bits, indexes 2 and 1 give position 2 +
  // 1 * 4 = 6, first_bits 3 * 6 * 8 = 144 and next_bits 24 and 96.
  uint64_t position = 0;
  uint64_t step = 1;
  const uint64_t width = static_cast<uint64_t>(outputs_);
  for (int i = 0; i < inputs_; ++i) {
    const InputInfo& info = input_info_[i];
    const float encoded = PDF_Interpolate(inputs[i], domain_[2 * i], domain_[2 * i + 1],
                                          info.encode_min, info.encode_max);
    int32_t k = QZ_Truncate(encoded);
    const int32_t index = k < 0 ? 0 : (k >= info.size ? info.size - 1 : k);
    // The last sample has no neighbour, so a term here would read outside this input's row.
    if (index + 1 != info.size) {
      const uint64_t next = step * width * bits_per_sample_;
      cell.next_bits[cell.terms] = next;
      cell.fraction[cell.terms++] = encoded - index;
      if (next > cell.farthest_bits) cell.farthest_bits = next;
    }
    position += static_cast<uint64_t>(index) * step;
    step *= static_cast<uint64_t>(info.size);
  }
  // Must come before last_byte, where width - 1 would wrap around for a width of 0.
  if (outputs_ <= 0) return true;
  cell.first_bits = width * position * bits_per_sample_;
  // Bytes are read in place when every sample the cell reads lies in the
  // data; other widths and cells reaching past it take the bit reader.
  const uint64_t last_byte =
      (cell.first_bits + (width - 1) * bits_per_sample_ + cell.farthest_bits) >> 3;
  if (bits_per_sample_ == 8 && last_byte < sample_bytes_) {
    const uint8_t* data = samples_;
    InterpolateCell(cell, outputs_, bits_per_sample_, sample_max_,
                    [data](uint64_t bits) { return uint32_t(data[bits >> 3]); }, output_info_,
                    outputs);
  } else {
    InterpolateCell(cell, outputs_, bits_per_sample_, sample_max_,
                    [this](uint64_t bits) { return GetSample(bits); }, output_info_, outputs);
  }
  return true;
}

// Exponential ----------------------------------------------------------------

bool CPDF_ExpIntFunc::v_Init(const CPDF_Object* object, LoadContext&) {
  // One input: the exponent applies to x alone, and every output belongs to it.
  if (inputs_ != 1) return false;
  const CPDF_Dictionary* dict = object->GetDict();
  const CPDF_Array* c0 = dict->GetArray("C0");
  const CPDF_Array* c1 = dict->GetArray("C1");
  // The length of C0 replaces the count taken from the Range. With neither C0 nor C1 there is one
  // output running from 0 to 1, which is x^N itself.
  outputs_ = c0 ? c0->GetCount() : 1;
  if (outputs_ > PDF_MAX_FUNCTION_OUTPUTS) return false;
  for (int j = 0; j < outputs_; ++j) {
    c0_[j] = c0 ? c0->GetNumber(j) : 0;
    c1_[j] = c1 ? c1->GetNumber(j) : 1;
  }
  exponent_ = dict->GetNumber("N");
  return true;
}

bool CPDF_ExpIntFunc::v_Call(const float* inputs, float* outputs) const {
  // A linear function (the common N 1) needs no power: x to the first is x.
  const float power = exponent_ == 1 ? inputs[0] : std::pow(inputs[0], exponent_);
  // With C0 0.2, C1 0.8, N 2 and x 0.5 the power is 0.25 and the output 0.2 + 0.25 * 0.6 = 0.35.
  for (int j = 0; j < outputs_; ++j) outputs[j] = c0_[j] + power * (c1_[j] - c0_[j]);
  return true;
}

// Stitching ------------------------------------------------------------------

CPDF_StitchFunc::~CPDF_StitchFunc() {
  for (int32_t i = 0; i < functions_.GetSize(); ++i) delete functions_[i];
}

bool CPDF_StitchFunc::LoadFunctions(const CPDF_Array* functions, LoadContext& context) {
  for (int i = 0; i < functions->GetCount(); ++i) {
    CPDF_Function* function = Load(functions->GetElementValue(i), context);
    if (!function) return false;
    // Ownership passes to functions_ when Add succeeds. Before that the function must be deleted
    // here; afterwards the destructor does it, also when a later element fails.
    if (!functions_.Add(function)) {
      delete function;
      return false;
    }
    if (function->CountInputs() != 1) return false;
  }
  return true;
}

bool CPDF_StitchFunc::v_Init(const CPDF_Object* object, LoadContext& context) {
  const CPDF_Dictionary* dict = object->GetDict();
  const CPDF_Array* functions = dict->GetArray("Functions");
  if (!functions || functions->GetCount() == 0) return false;
  const int count = functions->GetCount();
  // Raised just for the sub-functions and restored even on failure, so that siblings load at the
  // same depth.
  ++context.depth;
  bool loaded = LoadFunctions(functions, context);
  --context.depth;
  if (!loaded) return false;
  outputs_ = functions_[0]->CountOutputs();
  const CPDF_Array* bounds = dict->GetArray("Bounds");
  const CPDF_Array* encode = dict->GetArray("Encode");
  if (!bounds_.SetSize(count + 1) || !encode_.SetSize(2 * count)) return false;
  // Three functions over Domain 0 to 1 with Bounds 0.3 and 0.7 give 0, 0.3, 0.7, 1, so part i runs
  // from bounds_[i] to bounds_[i + 1].
  bounds_[0] = domain_[0];
  for (int i = 1; i < count; ++i) bounds_[i] = bounds ? bounds->GetNumber(i - 1) : 0;
  bounds_[count] = domain_[1];
  for (int i = 0; i < 2 * count; ++i) encode_[i] = encode ? encode->GetNumber(i) : 0;
  return true;
}

bool CPDF_StitchFunc::v_Call(const float* inputs, float* outputs) const {
  const int count = functions_.GetSize();
  float x = inputs[0];
  // An x equal to a bound belongs to the part above it. The search stops at the last part, so the
  // Domain maximum stays inside it.
  int i = 0;
  while (i < count - 1 && x >= bounds_[i + 1]) ++i;
  // On a part from 0.3 to 0.7 encoded as 1 to 0, x = 0.4 becomes 1 - 0.1 / 0.4 = 0.75.
  float encoded =
      PDF_Interpolate(x, bounds_[i], bounds_[i + 1], encode_[2 * i], encode_[2 * i + 1]);
  // A sub-function may have more or fewer outputs than the first one, whose
  // count this function reports: evaluate into scratch and copy that many.
  float results[PDF_MAX_FUNCTION_OUTPUTS] = {};
  int result_count = 0;
  // Call, not v_Call, so that the encoded value is clamped to the sub-function's own Domain.
  if (!functions_[i]->Call(&encoded, 1, results, result_count)) return false;
  // Outputs the sub-function lacks are copied as the zeros the scratch array started with.
  for (int j = 0; j < outputs_; ++j) outputs[j] = results[j];
  return true;
}
