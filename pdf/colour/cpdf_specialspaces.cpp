// Indexed, Separation and DeviceN: spaces that convert through a base or
// alternate space.
#include "base/qz_round.h"
#include "pdf/colour/cpdf_colorspace_internal.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_streamreader.h"

// Indexed --------------------------------------------------------------------

bool CPDF_IndexedCS::v_Load(CPDF_Document* document, const CPDF_Array* array, int) {
  base_ = LoadShared(document, array->GetElementValue(1));
  // Comes before any use of base_, which may be null, and bounds the component count for the two
  // arrays filled below.
  if (!PDF_IsUsableAlternate(base_, PDF_MAX_COLOR_COMPONENTS)) return false;
  base_components_ = base_->CountComponents();
  for (int k = 0; k < base_components_; ++k) {
    float value = 0;
    float min = 0;
    float max = 1;
    // The default value itself is not needed. Minimum and extent are worked out once here so that
    // GetRGB need not ask the base for each colour.
    base_->GetDefaultValue(k, value, min, max);
    base_min_[k] = min;
    base_extent_[k] = max - min;
  }
  max_index_ = array->GetInteger(2);
  const CPDF_Object* lookup = array->GetElementValue(3);
  if (!lookup) return false;
  // Any other type leaves lookup_ empty without failing the load; the length check in GetRGB has
  // to catch that.
  if (lookup->GetType() == PDF_OBJECT_STRING) {
    lookup_ = lookup->GetString();
  } else if (lookup->GetType() == PDF_OBJECT_STREAM) {
    CPDF_StreamReader reader;
    reader.LoadStream(lookup, false, 0, false);
    // The string length is a signed 32-bit number, so a larger stream is not taken at all.
    if (reader.GetSize() <= INT32_MAX)
      lookup_ = CQZ_String8(reader.GetData(), static_cast<int32_t>(reader.GetSize()));
  }
  return true;
}

bool CPDF_IndexedCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  int32_t index = QZ_Truncate(buffer[0]);
  if (index < 0 || index > max_index_) return false;
  // Computed in 64 bits, as index + 1 or the product could overflow 32. For three components,
  // entry 2 ends at byte 9 and starts at 9 - 3 = 6.
  const int64_t end = static_cast<int64_t>(base_components_) * (static_cast<int64_t>(index) + 1);
  if (end > lookup_.GetLength()) {
    // An allowed index without table data gives black, whereas an index out of range leaves the
    // outputs alone. Both return false.
    r = g = b = 0;
    return false;
  }
  const uint8_t* entry = lookup_.raw_str() + end - base_components_;
  float components[PDF_MAX_COLOR_COMPONENTS] = {};
  // Byte 0 gives the minimum and 255 the maximum. With minimum -100 and extent 200, byte 51 gives
  // 51 * 200 / 255 - 100 = -60.
  for (int k = 0; k < base_components_; ++k)
    components[k] = entry[k] * base_extent_[k] / 255 + base_min_[k];
  base_->GetRGB(components, r, g, b);
  return true;
}

// Separation -------------------------------------------------------------------

CPDF_SeparationCS::~CPDF_SeparationCS() {
  delete function_;
  ReleaseCS(alternate_);
}

bool CPDF_SeparationCS::v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) {
  // None returns before the alternate and function are read, so the rest of the array does not
  // matter.
  if (array->GetString(1) == "None") {
    is_none_ = true;
    return true;
  }
  alternate_ = Load(document, array->GetElementValue(2), depth + 1);
  // An unusable alternate does not fail the load. It is released and cleared, and GetRGB then
  // returns false.
  if (alternate_ && !PDF_IsUsableAlternate(alternate_, PDF_MAX_COLOR_COMPONENTS)) {
    ReleaseCS(alternate_);
    alternate_ = nullptr;
  }
  const CPDF_Object* function = array->GetElementValue(3);
  // A name in this place, such as Identity, counts as no function; GetRGB then copies the tint.
  if (function && function->GetType() != PDF_OBJECT_NAME) function_ = CPDF_Function::Load(function);
  return true;
}

void CPDF_SeparationCS::GetDefaultValue(int, float& value, float& min, float& max) const {
  // Full tint is the initial colour PDF gives these spaces.
  value = 1;
  min = 0;
  max = 1;
}

bool CPDF_SeparationCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  if (is_none_) return false;
  // Zeroed and as wide as any alternate, whatever the function gives.
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  if (function_) {
    int count = 0;
    // A call that succeeds with no outputs also fails, since values would hold only its zeros.
    if (!function_->Call(buffer, 1, values, count) || count == 0) return false;
  } else {
    if (!alternate_) return false;
    // A tint of 0.4 with a four-component alternate becomes 0.4 in all four. The check in v_Load
    // keeps the count within values.
    for (int k = 0; k < alternate_->CountComponents(); ++k) values[k] = buffer[0];
  }
  if (!alternate_) {
    r = g = b = 0;
    return false;
  }
  alternate_->GetRGB(values, r, g, b);
  return true;
}

// DeviceN ------------------------------------------------------------------------

CPDF_DeviceNCS::~CPDF_DeviceNCS() {
  delete function_;
  ReleaseCS(alternate_);
}

bool CPDF_DeviceNCS::v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) {
  const CPDF_Array* names = array->GetArray(1);
  if (!names || names->GetCount() == 0 || names->GetCount() > PDF_MAX_COLOR_COMPONENTS)
    return false;
  // Only the number of names is used, not the names. The limit above keeps a colour within
  // PDF_MAX_COLOR_COMPONENTS values.
  components_ = names->GetCount();
  alternate_ = Load(document, array->GetElementValue(2), depth + 1);
  if (alternate_ && !PDF_IsUsableAlternate(alternate_, PDF_MAX_COLOR_COMPONENTS)) {
    ReleaseCS(alternate_);
    alternate_ = nullptr;
  }
  function_ = CPDF_Function::Load(array->GetElementValue(3));
  // Succeeds even without a function or alternate; the component count is then known, but GetRGB
  // returns false for each colour.
  return true;
}

void CPDF_DeviceNCS::GetDefaultValue(int, float& value, float& min, float& max) const {
  value = 1;
  min = 0;
  max = 1;
}

bool CPDF_DeviceNCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  if (!function_ || !alternate_) return false;
  float values[PDF_MAX_COLOR_COMPONENTS] = {};
  int count = 0;
  if (!function_->Call(buffer, components_, values, count) || count == 0) return false;
  return alternate_->GetRGB(values, r, g, b);
}
