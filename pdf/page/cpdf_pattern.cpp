/*
 * Makes patterns ready for painting: a tiling pattern parses its cell into a form, and a shading
 * pattern loads its functions and colour space and, for axial and radial shadings, a table of
 * colours along the axis. The constructors only note the objects and the matrix; the work waits
 * for Load, which returns at once when it has already succeeded. For shadings a non-zero
 * shading_type_ is the mark of that, so Clear, which resets it, lets Reload read the dictionary
 * again.
 */
#include "pdf/page/cpdf_pattern.h"

#include <cmath>

#include "base/qz_round.h"

#include "pdf/colour/cpdf_colorspace.h"
#include "pdf/function/cpdf_function.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"
#include "pdf/page/cpdf_documentresourceloader.h"
#include "pdf/page/cpdf_form.h"

// Joins the outputs in order, so three functions of one output and one function of three fill
// values alike. A null or failing function adds nothing and later outputs move up. Slots past the
// returned count keep what the caller put there, and values needs room for
// PDF_MAX_COLOR_COMPONENTS numbers.
int PDF_CallShadingFunctions(CPDF_Function* const* functions, int function_count,
                             const float* inputs, int input_count, float* values) {
  int filled = 0;
  for (int i = 0; i < function_count; ++i) {
    if (!functions[i]) continue;
    float outputs[PDF_MAX_FUNCTION_OUTPUTS];
    int count = 0;
    if (!functions[i]->Call(inputs, input_count, outputs, count)) continue;
    for (int j = 0; j < count && filled < PDF_MAX_COLOR_COMPONENTS; ++j)
      values[filled++] = outputs[j];
  }
  return filled;
}

CPDF_Pattern::CPDF_Pattern(CPDF_Document* document, const CPDF_Object* pattern_object, int kind)
    : pattern_object_(pattern_object), kind_(kind), document_(document) {
  const CPDF_Dictionary* dict = pattern_object ? pattern_object->GetDict() : nullptr;
  if (dict) matrix_ = dict->GetMatrix("Matrix");
}

// Tiling ------------------------------------------------------------------------

CPDF_TilingPattern::CPDF_TilingPattern(CPDF_Document* document, const CPDF_Object* pattern)
    : CPDF_Pattern(document, pattern, PDF_PATTERN_TILING) {}

CPDF_TilingPattern::~CPDF_TilingPattern() { delete form_; }

bool CPDF_TilingPattern::Load() {
  // The display and the print worker may load one pattern at once.
  CQZ_LockGuard guard(&lock_);
  if (loaded_) return true;
  const CPDF_Dictionary* dict = pattern_object_ ? pattern_object_->GetDict() : nullptr;
  if (!dict) return false;
  LoadCell();
  colored_ = dict->GetInteger("PaintType") == 1;
  // A negative step describes the same grid as a positive one, so only its size is kept.
  x_step_ = std::fabs(dict->GetNumber("XStep"));
  y_step_ = std::fabs(dict->GetNumber("YStep"));
  bbox_ = dict->GetRect("BBox");
  // Set even when the cell is not a stream, so form_ can be null after a successful Load.
  loaded_ = true;
  return true;
}

void CPDF_TilingPattern::LoadCell() {
  const CPDF_Object* object = pattern_object_;
  // A chain of references that is too long, or loops, ends in null here and leaves the pattern
  // without a cell.
  for (int hops = 0; object && object->GetType() == PDF_OBJECT_REFERENCE; ++hops)
    object = hops < PDF_MAX_REFERENCE_HOPS ? object->GetDirect() : nullptr;
  if (!object || object->GetType() != PDF_OBJECT_STREAM) return;
  auto* stream = const_cast<CPDF_Stream*>(static_cast<const CPDF_Stream*>(object));
  // The cell's resources are its own; the document's loader outlives the
  // pattern, which the document's cache owns.
  form_ =
      new CPDF_Form(document_, nullptr, stream, document_ ? document_->GetGlyphLoader() : nullptr);
  if (form_) form_->ParseContent(nullptr, nullptr, nullptr, nullptr);
}

// Shading ------------------------------------------------------------------------

CPDF_ShadingPattern::CPDF_ShadingPattern(CPDF_Document* document, const CPDF_Object* object,
                                         bool is_shading)
    : CPDF_Pattern(document, is_shading ? nullptr : object, PDF_PATTERN_SHADING),
      shading_object_(nullptr),
      is_shading_(is_shading) {
  // A bare shading is itself the shading object; the base class got null for it and keeps its
  // default matrix.
  if (is_shading) {
    shading_object_ = object;
  } else if (const CPDF_Dictionary* dict = object ? object->GetDict() : nullptr) {
    shading_object_ = dict->GetElementValue("Shading");
  }
}

CPDF_ShadingPattern::~CPDF_ShadingPattern() { Clear(); }

void CPDF_ShadingPattern::Clear() {
  // Goes over every slot, not just function_count_ of them. The functions are owned and deleted,
  // while the colour space is only let go.
  for (CPDF_Function*& function : functions_) {
    delete function;
    function = nullptr;
  }
  function_count_ = 0;
  color_space_ = nullptr;
  shading_type_ = 0;
  QZ_Free(axis_colors_);
  axis_colors_ = nullptr;
}

bool CPDF_ShadingPattern::Load() {
  if (shading_type_ != 0) return true;
  const CPDF_Dictionary* dict = shading_object_ ? shading_object_->GetDict() : nullptr;
  if (!dict) return false;
  // An earlier try that stopped at a missing ColorSpace has left its functions loaded; they must
  // be freed before the slots are filled again.
  Clear();
  const CPDF_Object* function = dict->GetElementValue("Function");
  if (const CPDF_Array* functions = function ? function->AsArray() : nullptr) {
    int count = functions->GetCount();
    function_count_ = count < PDF_MAX_SHADING_FUNCTIONS ? count : PDF_MAX_SHADING_FUNCTIONS;
    for (int i = 0; i < function_count_; ++i)
      functions_[i] = CPDF_Function::Load(functions->GetElementValue(i));
  } else if (function) {
    functions_[0] = CPDF_Function::Load(function);
    function_count_ = 1;
  }
  const CPDF_Object* space = dict->GetElementValue("ColorSpace");
  if (!space) return false;
  // A space that does not load is no failure: Load still returns true, no axis table is made and
  // EvaluateColor gives black.
  color_space_ = document_ ? document_->LoadColorSpace(space) : nullptr;
  shading_type_ = dict->GetInteger("ShadingType");
  if ((shading_type_ == 2 || shading_type_ == 3) && color_space_) SampleAxis(dict);
  return true;
}

void CPDF_ShadingPattern::EvaluateColor(const float* inputs, int input_count, float& r, float& g,
                                        float& b) const {
  // Zeroed because the functions may fill fewer components than the colour space reads.
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  PDF_CallShadingFunctions(functions_, function_count_, inputs, input_count, values);
  r = g = b = 0;
  if (color_space_) color_space_->GetRGB(values, r, g, b);
}

namespace {

uint32_t RoundedByte(float value) {
  // The order of the tests sends NaN to 0 as well. Keeping to 0 to 1 stops a colour from spilling
  // into its neighbour's byte in SampleAxis.
  const float unit = value > 0 ? (value < 1 ? value : 1) : 0;
  return uint32_t(QZ_Round(unit * 255));
}

}  // namespace

void CPDF_ShadingPattern::SampleAxis(const CPDF_Dictionary* dict) {
  axis_colors_ = static_cast<uint32_t*>(
      QZ_AllocEx(sizeof(uint32_t) * PDF_SHADING_AXIS_SAMPLES, QZ_ALLOC_MAYFAIL));
  // Load succeeds even without the table, so its users have to expect null.
  if (!axis_colors_) return;
  float t0 = 0, t1 = 1;
  if (const CPDF_Array* domain = dict->GetArray("Domain")) {
    t0 = domain->GetNumber(0);
    t1 = domain->GetNumber(1);
  }
  for (int i = 0; i < PDF_SHADING_AXIS_SAMPLES; ++i) {
    // Divides by the number of samples, so the first lies at t0 and the last one step short of t1.
    float t = t0 + (t1 - t0) * i / PDF_SHADING_AXIS_SAMPLES;
    float r, g, b;
    EvaluateColor(&t, 1, r, g, b);
    // Red is the highest of the three bytes: 1, 0.2, 0 gives 0xFF3300.
    axis_colors_[i] = RoundedByte(r) << 16 | RoundedByte(g) << 8 | RoundedByte(b);
  }
}

// Frees the functions and the axis table, so pointers to them must not be kept across this call.
bool CPDF_ShadingPattern::Reload() {
  Clear();
  return Load();
}
