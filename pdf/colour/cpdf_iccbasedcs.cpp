// ICCBased: components converted by the ICC module through the document's
// cached profile, or by the alternate space when there is no transform.
#include <cstring>

#include "base/qz_swapredblue.h"
#include "codec/icc/cqz_iccmodule.h"
#include "pdf/colour/cpdf_colorspace_internal.h"
#include "pdf/colour/cpdf_iccprofile.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_document.h"

namespace {

// Levels per component in the table of a large image: sample div 5.
constexpr int kTableLevels = 52;
// Must fit kTableLevels: 255 / 5 = 51, so the levels 0 to 51 cover each byte value.
constexpr int kTableStep = 5;
// A large image pays for the table once; below this many pixels per table
// entry each row goes to the module directly.
constexpr double kTableThreshold = 1.5;

// Counted in 64 bits because the power grows fast: 3 components give 140,608 entries and 4 give
// 7,311,616.
int64_t TableEntries(int components) {
  int64_t entries = 1;
  for (int k = 0; k < components; ++k) entries *= kTableLevels;
  return entries;
}

// Counts other than 3 and 4 get DeviceGray, which reads just the first component.
CPDF_ColorSpace* StockForComponents(int components) {
  return CPDF_ColorSpace::GetStockCS(components == 3   ? PDF_CS_DEVICERGB
                                     : components == 4 ? PDF_CS_DEVICECMYK
                                                       : PDF_CS_DEVICEGRAY);
}

}  // namespace

CPDF_ICCBasedCS::~CPDF_ICCBasedCS() {
  QZ_Free(row_table_.load());
  ReleaseCS(alternate_);
}

// N is settled first, since it sizes the ranges and goes into the profile lookup. The alternate is
// loaded only when there is no transform. That includes a recognised sRGB profile, whose alternate
// serves when N is not 3.
bool CPDF_ICCBasedCS::v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) {
  const CPDF_Stream* stream = array->GetStream(1);
  if (!stream) return false;
  const CPDF_Dictionary* dict = stream->GetStreamDict();
  components_ = dict ? dict->GetInteger("N") : 0;
  // Keeps the loop below inside ranges_, which has room for exactly this many pairs.
  if (components_ < 1 || components_ > PDF_MAX_ICC_COMPONENTS) return false;
  const CPDF_Array* ranges = dict->GetArray("Range");
  for (int i = 0; i < 2 * components_; ++i) {
    bool given = ranges && i < ranges->GetCount();
    // A missing entry gets the usual range of 0 to 1: even places are minimums (i % 2 = 0), odd
    // ones maximums (1).
    ranges_[i] = given ? ranges->GetNumber(i) : static_cast<float>(i % 2);
  }
  if (document) profile_ = document->LoadIccProfile(stream, components_);
  if (HasTransform()) return true;
  // The alternate reads as many components as it has, never more than N.
  alternate_ = Load(document, dict->GetElementValue("Alternate"), depth + 1);
  // The counts must be equal because TranslateImageLine hands src over unchanged. With N = 3 and a
  // gray alternate, the second pixel would be read from byte 1 instead of byte 3.
  if (alternate_ && (alternate_->CountComponents() != components_ ||
                     !PDF_IsUsableAlternate(alternate_, components_))) {
    ReleaseCS(alternate_);
    alternate_ = nullptr;
  }
  if (!alternate_) alternate_ = StockForComponents(components_);
  return true;
}

// The sRGB shortcut copies three components, so it serves N = 3 only.
bool CPDF_ICCBasedCS::IsSRGB() const { return profile_ && profile_->IsSRGB() && components_ == 3; }

bool CPDF_ICCBasedCS::HasTransform() const { return profile_ && profile_->GetTransform(); }

void CPDF_ICCBasedCS::GetDefaultValue(int index, float& value, float& min, float& max) const {
  min = ranges_[2 * index];
  max = ranges_[2 * index + 1];
  // Zero, moved into the range when it lies outside: 0.2 to 1 gives 0.2, and -1 to -0.5 gives
  // -0.5.
  value = 0 < min ? min : (0 > max ? max : 0);
}

bool CPDF_ICCBasedCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  // Has to precede the transform test, or an sRGB profile would fall through to the alternate.
  if (IsSRGB()) {
    r = buffer[0];
    g = buffer[1];
    b = buffer[2];
    return true;
  }
  if (HasTransform()) {
    float rgb[3] = {};
    profile_->GetModule()->TranslateColor(profile_->GetTransform(), buffer, rgb);
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
    return true;
  }
  if (alternate_) alternate_->GetRGB(buffer, r, g, b);
  return true;
}

bool CPDF_ICCBasedCS::v_GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const {
  // Four components are taken as CMYK as they stand, without the profile. For other counts the
  // outputs stay untouched.
  if (components_ != 4) return false;
  c = buffer[0];
  m = buffer[1];
  y = buffer[2];
  k = buffer[3];
  return true;
}

// Call only when HasTransform holds, as the profile is used unchecked. The whole table is
// converted as one scanline with a pixel per entry; for N = 3 it takes 421,824 bytes.
const uint8_t* CPDF_ICCBasedCS::GetRowTable() const {
  // Acquire pairs with the release in the exchange below, so a thread that sees the pointer also
  // sees the finished bytes.
  uint8_t* table = row_table_.load(std::memory_order_acquire);
  if (table) return table;
  const int64_t entries = TableEntries(components_);
  auto* samples = static_cast<uint8_t*>(
      QZ_AllocEx(static_cast<size_t>(entries * components_), QZ_ALLOC_MAYFAIL));
  table = static_cast<uint8_t*>(QZ_AllocEx(static_cast<size_t>(entries * 3), QZ_ALLOC_MAYFAIL));
  if (!samples || !table) {
    QZ_Free(samples);
    QZ_Free(table);
    return nullptr;
  }
  // Every combination of levels, the first component most significant.
  for (int64_t i = 0; i < entries; ++i) {
    // Reads i as a number in base 52, last digit first. For N = 3, i = 2757 has the digits 1, 1, 1
    // and gives the sample 5, 5, 5.
    int64_t rest = i;
    for (int k = components_ - 1; k >= 0; --k) {
      samples[i * components_ + k] = static_cast<uint8_t>(rest % kTableLevels * kTableStep);
      rest /= kTableLevels;
    }
  }
  profile_->GetModule()->TranslateScanline(profile_->GetTransform(), table, samples,
                                           static_cast<int32_t>(entries));
  QZ_Free(samples);
  uint8_t* expected = nullptr;
  // On failure the exchange puts the winner's pointer into expected. A published table is not
  // replaced, so callers may keep the pointer as long as the space lives.
  if (!row_table_.compare_exchange_strong(expected, table, std::memory_order_acq_rel)) {
    QZ_Free(table);  // another thread was first
    return expected;
  }
  return table;
}

void CPDF_ICCBasedCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                                         int height) const {
  if (IsSRGB()) return QZ_SwapRedBlue(dest, src, pixels);
  if (!HasTransform()) {
    if (alternate_) alternate_->TranslateImageLine(dest, src, pixels, width, height);
    return;
  }
  // Converted before multiplying, since the product of two large ints could overflow.
  const double image_pixels = static_cast<double>(width) * height;
  const uint8_t* table = nullptr;
  // For N = 3 the limit is 210,912 pixels: a 400 by 400 image (160,000) stays below it and a 500
  // by 500 one (250,000) passes.
  if (components_ <= PDF_MAX_ICC_TABLE_COMPONENTS &&
      image_pixels >= kTableThreshold * static_cast<double>(TableEntries(components_)))
    table = GetRowTable();
  // Null for a small image and also when memory ran out, which thus costs only speed.
  if (!table) {
    profile_->GetModule()->TranslateScanline(profile_->GetTransform(), dest, src, pixels);
    return;
  }
  // The index must be built in the digit order of GetRowTable. Bytes 10, 20, 30 give levels 2, 4,
  // 6 and index (2 * 52 + 4) * 52 + 6 = 5622. A byte of 12 also falls to level 2, so up to 4 steps
  // per component are lost.
  for (int i = 0; i < pixels; ++i, src += components_, dest += 3) {
    int64_t index = 0;
    for (int k = 0; k < components_; ++k) index = index * kTableLevels + src[k] / kTableStep;
    std::memcpy(dest, table + 3 * index, 3);
  }
}
