/*
 * Builds colour-space objects from PDF objects and converts their values. Load resolves a name to
 * a shared stock space, or an array to a new object chosen by its family name, whose v_Load then
 * reads the parameters. The base class supplies fallbacks that a family may override: CMYK goes by
 * way of RGB, and image rows go pixel by pixel through GetRGB. The device and Pattern families are
 * implemented here too, as is the step from XYZ to sRGB, which uses a table built on first use.
 */
#include "pdf/colour/cpdf_colorspace.h"

#include <cmath>
#include <cstring>

#include "base/qz_swapredblue.h"
#include "codec/basic/qz_cmyktorgb.h"
#include "pdf/colour/cpdf_colorspace_internal.h"
#include "pdf/cpdf_modulemanager.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/page/cpdf_document.h"

namespace {

// The sRGB transfer function of IEC 61966-2-1 as bytes: 192 fine steps of
// 1/1023, then the coarse steps 48 to 255 of 1/255.
constexpr int kFineSteps = 192;
constexpr int kCoarseFirst = 48;
// 192 + 256 - 48 = 400 entries. Fine step 192 of 1023 and coarse step 48 of 255 are nearly the
// same value, so the two parts join without a gap.
constexpr int kTransferSize = kFineSteps + 256 - kCoarseFirst;

// Expects a linear value of 0 to 1: a straight line near black, a power curve above it.
double SRGBTransfer(double v) {
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The curve is steepest near black, which is why the low part is sampled four times as finely as
// the rest.
struct TransferTable {
  uint8_t bytes[kTransferSize];
  TransferTable() {
    for (int i = 0; i < kFineSteps; ++i)
      bytes[i] = static_cast<uint8_t>(std::lround(255 * SRGBTransfer(i / 1023.0)));
    for (int j = kCoarseFirst; j < 256; ++j)
      bytes[kFineSteps + j - kCoarseFirst] =
          static_cast<uint8_t>(std::lround(255 * SRGBTransfer(j / 255.0)));
  }
};

float Transfer(float linear) {
  static const TransferTable table;
  // NaN (from hostile gamma or matrix values) clamps to 0 as well.
  float clamped = linear > 0 ? (linear < 1 ? linear : 1) : 0;
  // An input of 0.1 gives i = 102 and reads fine entry 102. An input of 0.5 gives i = 511 and
  // entry 192 + 127 - 48 = 271. An input of 1 gives i = 1023 and entry 399, the last one, so the
  // clamp above keeps the index inside the table.
  int i = static_cast<int>(clamped * 1023);
  int index = i < kFineSteps ? i : kFineSteps + i / 4 - kCoarseFirst;
  return table.bytes[index] / 255.0f;
}

// First four bytes of a family name, shorter names padded with zeros.
uint32_t FamilyTag(CQZ_String8View name) {
  uint32_t tag = 0;
  for (int i = 0; i < 4; ++i) tag = (tag << 8) | name.GetAt(i);
  return tag;
}

// Packs four characters in the same order as FamilyTag, first character highest; the two must
// agree or no case would match. It is constexpr because case labels need constants.
constexpr uint32_t Tag(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

CPDF_ColorSpace* NewSpaceForFamily(CQZ_String8View name) {
  switch (FamilyTag(name)) {
    case Tag("CalG"):
      return new CPDF_CalGrayCS;
    case Tag("CalR"):
      return new CPDF_CalRGBCS;
    // An array of one element, such as [/DeviceRGB], is resolved by name in Load and does not get
    // here.
    case Tag("Devi"):
      return new CPDF_DeviceNCS;
    case Tag("Inde"):
      return new CPDF_IndexedCS;
    case Tag("ICCB"):
      return new CPDF_ICCBasedCS;
    // The written-out zero makes the literal five characters long, as Tag requires, and matches
    // the padding FamilyTag gives a three-letter name.
    case Tag("Lab\0"):
      return new CPDF_LabCS;
    case Tag("Patt"):
      return new CPDF_PatternCS;
    case Tag("Sepa"):
      return new CPDF_SeparationCS;
    default:
      return name == "I" ? new CPDF_IndexedCS : nullptr;
  }
}

}  // namespace

void PDF_RGBToCMYKSimple(float r, float g, float b, float& c, float& m, float& y, float& k) {
  c = 1 - r;
  m = 1 - g;
  y = 1 - b;
  // K is the smallest of the three: RGB 0.2, 0.5, 0.9 gives C 0.8, M 0.5, Y 0.1 and K 0.1.
  k = c < m ? c : m;
  if (y < k) k = y;
}

void PDF_XYZToSRGB(float x, float y, float z, float& r, float& g, float& b) {
  // Each row yields one linear channel. Colours outside sRGB give values below 0 or above 1, which
  // Transfer clamps.
  r = Transfer(3.241f * x - 1.5374f * y - 0.4986f * z);
  g = Transfer(-0.9692f * x + 1.876f * y + 0.0416f * z);
  b = Transfer(0.0556f * x - 0.204f * y + 1.057f * z);
}

uint8_t PDF_ChannelToByte(float value) {
  // Both limits are tested before the cast, since converting a float outside the byte's range is
  // undefined. Within them 0.5 becomes 127.
  if (!(value > 0)) return 0;  // NaN too
  if (value >= 1) return 255;
  return static_cast<uint8_t>(value * 255);
}

// Tells whether another space can lean on this one: max_components is the room the caller has for
// its components, and a Pattern space is refused because its value is not a list of floats.
bool PDF_IsUsableAlternate(const CPDF_ColorSpace* space, int max_components) {
  return space && space->GetFamily() != PDF_CS_PATTERN &&
         space->CountComponents() <= max_components;
}

// Loading ---------------------------------------------------------------------

CPDF_ColorSpace* CPDF_ColorSpace::GetStockCS(int family) {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  return root ? root->GetPageModule()->GetStockCS(family) : nullptr;
}

CPDF_ColorSpace* CPDF_ColorSpace::GetStockCSByName(CQZ_String8View name) {
  if (name == "DeviceRGB" || name == "RGB") return GetStockCS(PDF_CS_DEVICERGB);
  if (name == "DeviceGray" || name == "G") return GetStockCS(PDF_CS_DEVICEGRAY);
  if (name == "DeviceCMYK" || name == "CMYK") return GetStockCS(PDF_CS_DEVICECMYK);
  if (name == "Pattern") return GetStockCS(PDF_CS_PATTERN);
  return nullptr;
}

CPDF_ColorSpace* CPDF_ColorSpace::Load(CPDF_Document* document, const CPDF_Object* object) {
  return Load(document, object, 0);
}

CPDF_ColorSpace* CPDF_ColorSpace::Load(CPDF_Document* document, const CPDF_Object* object,
                                       int depth) {
  object = PDF_FollowReferences(object);
  // The depth limit ends the recursion for a space that refers back to itself; at the limit the
  // inner space is null.
  if (!object || depth >= PDF_MAX_COLORSPACE_DEPTH) return nullptr;
  if (object->GetType() == PDF_OBJECT_NAME) return GetStockCSByName(object->GetString().AsView());
  if (object->GetType() != PDF_OBJECT_ARRAY) return nullptr;
  auto* array = static_cast<const CPDF_Array*>(object);
  if (array->GetCount() == 0) return nullptr;
  CQZ_String8 family = array->GetString(0);
  // A one-element array means the same as the bare name and can yield only a stock space.
  if (array->GetCount() == 1) return GetStockCSByName(family.AsView());
  CPDF_ColorSpace* space = NewSpaceForFamily(family.AsView());
  if (!space) return nullptr;
  // The space keeps a plain pointer to the array, which must stay alive as long as GetArray is
  // used.
  space->array_ = array;
  if (!space->v_Load(document, array, depth)) {
    // The object is not a stock space, so this deletes it, along with whatever a partial v_Load
    // left in it.
    ReleaseCS(space);
    return nullptr;
  }
  return space;
}

CPDF_ColorSpace* CPDF_ColorSpace::LoadShared(CPDF_Document* document, const CPDF_Object* object) {
  if (document) return document->LoadColorSpace(object);
  object = PDF_FollowReferences(object);
  return object ? GetStockCSByName(object->GetString().AsView()) : nullptr;
}

void CPDF_ColorSpace::ReleaseCS(CPDF_ColorSpace* space) {
  // Compares the object, not just the family: a Pattern space made by Load shares its family with
  // the stock one but is still deleted.
  if (!space || space == GetStockCS(space->GetFamily())) return;
  delete space;
}

// Common operations ------------------------------------------------------------

int CPDF_ColorSpace::GetBufSize() const {
  if (family_ == PDF_CS_PATTERN) return static_cast<int>(sizeof(PDF_PatternValue));
  return components_ * static_cast<int>(sizeof(float));
}

float* CPDF_ColorSpace::CreateBuffer() const {
  size_t size = static_cast<size_t>(GetBufSize());
  // At least one float is requested even for a size of 0, so a null result means only that memory
  // ran out.
  auto* buffer = static_cast<float*>(QZ_AllocEx(size ? size : sizeof(float), QZ_ALLOC_MAYFAIL));
  if (buffer) std::memset(buffer, 0, size);
  return buffer;
}

void CPDF_ColorSpace::GetDefaultColor(float* buffer) const {
  // The component loop would write floats over the pointer in a PDF_PatternValue.
  if (!buffer || family_ == PDF_CS_PATTERN) return;
  for (int i = 0; i < components_; ++i) {
    float min = 0;
    float max = 1;
    GetDefaultValue(i, buffer[i], min, max);
  }
}

bool CPDF_ColorSpace::GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const {
  // The space's own CMYK comes first because a detour through RGB would not give the same four
  // values back.
  if (v_GetCMYK(buffer, c, m, y, k)) return true;
  float r = 0;
  float g = 0;
  float b = 0;
  if (!GetRGB(buffer, r, g, b)) return false;
  PDF_RGBToCMYKSimple(r, g, b, c, m, y, k);
  return true;
}

bool CPDF_ColorSpace::SetCMYK(float* buffer, float c, float m, float y, float k) const {
  if (v_SetCMYK(buffer, c, m, y, k)) return true;
  float r = 0;
  float g = 0;
  float b = 0;
  QZ_CmykToRgbF(c, m, y, k, r, g, b);
  // The result depends on SetRGB, so a space that cannot take RGB returns false here.
  return SetRGB(buffer, r, g, b);
}

void CPDF_ColorSpace::GetDefaultValue(int, float& value, float& min, float& max) const {
  value = 0;
  min = 0;
  max = 1;
}

bool CPDF_ColorSpace::SetRGB(float*, float, float, float) const { return false; }

// A family without parameters needs no override and loads successfully.
bool CPDF_ColorSpace::v_Load(CPDF_Document*, const CPDF_Array*, int) { return true; }

bool CPDF_ColorSpace::v_GetCMYK(const float*, float&, float&, float&, float&) const {
  return false;
}

// False sends SetCMYK on to its RGB route; it does not mean that the whole call failed.
bool CPDF_ColorSpace::v_SetCMYK(float*, float, float, float, float) const { return false; }

// Indexed, Separation, DeviceN and Pattern: components from the bytes (the
// byte itself for Indexed, byte / 255 otherwise); a colour that does not
// convert comes out black.
void CPDF_ColorSpace::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int,
                                         int) const {
  float components[PDF_MAX_COLOR_COMPONENTS] = {};
  // The cap protects the scratch array. src still advances by components_, so components beyond
  // the cap are skipped and the next pixel starts at the right byte.
  const int count = components_ < PDF_MAX_COLOR_COMPONENTS ? components_ : PDF_MAX_COLOR_COMPONENTS;
  const float scale = family_ == PDF_CS_INDEXED ? 1.0f : 1.0f / 255;
  for (int i = 0; i < pixels; ++i, src += components_, dest += 3) {
    for (int k = 0; k < count; ++k) components[k] = src[k] * scale;
    // Reset for each pixel, because a failed GetRGB leaves its outputs alone and the previous
    // pixel's colour would otherwise be repeated.
    float r = 0;
    float g = 0;
    float b = 0;
    GetRGB(components, r, g, b);
    dest[0] = PDF_ChannelToByte(b);
    dest[1] = PDF_ChannelToByte(g);
    dest[2] = PDF_ChannelToByte(r);
  }
}

// Device spaces ------------------------------------------------------------------

CPDF_DeviceCS::CPDF_DeviceCS(int family)
    : CPDF_ColorSpace(family,
                      family == PDF_CS_DEVICECMYK ? 4 : (family == PDF_CS_DEVICERGB ? 3 : 1)) {}

void CPDF_DeviceCS::GetDefaultValue(int index, float& value, float& min, float& max) const {
  CPDF_ColorSpace::GetDefaultValue(index, value, min, max);
  // With 0 for all four inks the default would be white; full black ink makes it black, as in the
  // other device spaces.
  if (family_ == PDF_CS_DEVICECMYK && index == 3) value = 1;
}

bool CPDF_DeviceCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  switch (family_) {
    case PDF_CS_DEVICEGRAY:
      r = g = b = buffer[0];
      return true;
    case PDF_CS_DEVICERGB:
      r = buffer[0];
      g = buffer[1];
      b = buffer[2];
      return true;
    default:
      QZ_CmykToRgbF(buffer[0], buffer[1], buffer[2], buffer[3], r, g, b);
      return true;
  }
}

bool CPDF_DeviceCS::SetRGB(float* buffer, float r, float g, float b) const {
  switch (family_) {
    case PDF_CS_DEVICEGRAY:
      // A single gray component cannot hold a colour with unequal channels, so nothing is stored.
      if (r != g || r != b) return false;
      buffer[0] = r;
      return true;
    case PDF_CS_DEVICERGB:
      buffer[0] = r;
      buffer[1] = g;
      buffer[2] = b;
      return true;
    default:
      PDF_RGBToCMYKSimple(r, g, b, buffer[0], buffer[1], buffer[2], buffer[3]);
      return true;
  }
}

bool CPDF_DeviceCS::v_GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const {
  // Gray and RGB have no CMYK of their own; false makes GetCMYK derive it from GetRGB.
  if (family_ != PDF_CS_DEVICECMYK) return false;
  c = buffer[0];
  m = buffer[1];
  y = buffer[2];
  k = buffer[3];
  return true;
}

bool CPDF_DeviceCS::v_SetCMYK(float* buffer, float c, float m, float y, float k) const {
  if (family_ == PDF_CS_DEVICECMYK) {
    buffer[0] = c;
    buffer[1] = m;
    buffer[2] = y;
    buffer[3] = k;
    return true;
  }
  // Gray returns false, so SetCMYK converts to RGB and tries SetRGB, which accepts only equal
  // channels. RGB is converted straight into the buffer.
  if (family_ != PDF_CS_DEVICERGB) return false;
  QZ_CmykToRgbF(c, m, y, k, buffer[0], buffer[1], buffer[2]);
  return true;
}

void CPDF_DeviceCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int,
                                       int) const {
  switch (family_) {
    case PDF_CS_DEVICEGRAY:
      // Backwards, so that the row may be converted in place.
      for (int i = pixels - 1; i >= 0; --i)
        dest[3 * i] = dest[3 * i + 1] = dest[3 * i + 2] = src[i];
      break;
    case PDF_CS_DEVICERGB:
      QZ_SwapRedBlue(dest, src, pixels);
      break;
    default:
      for (int i = 0; i < pixels; ++i, src += 4, dest += 3)
        QZ_CmykToRgb(src[0], src[1], src[2], src[3], dest[2], dest[1], dest[0]);
      break;
  }
}

// Pattern ------------------------------------------------------------------------

bool CPDF_PatternCS::v_Load(CPDF_Document* document, const CPDF_Array* array, int) {
  underlying_ = LoadShared(document, array->GetElementValue(1));
  // No underlying space is valid: the patterns then bring their own colours, and components_ stays
  // 1.
  if (!underlying_) return true;
  // The pattern value carries the underlying components.
  if (!PDF_IsUsableAlternate(underlying_, PDF_MAX_PATTERN_COMPONENTS)) return false;
  // One component stands for the pattern itself, so an underlying DeviceRGB gives 4.
  // TranslateImageLine relies on this when it takes one off again.
  components_ = underlying_->CountComponents() + 1;
  return true;
}

bool CPDF_PatternCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  if (underlying_) {
    // The caller's buffer must really hold a PDF_PatternValue, as one from CreateBuffer does; a
    // plain float array would be misread.
    const auto* value = reinterpret_cast<const PDF_PatternValue*>(buffer);
    underlying_->GetRGB(value->components, r, g, b);
    return true;
  }
  r = g = b = 0.75f;
  return false;
}

// Images never use a Pattern space; the components after the first go to the
// underlying space as a pattern value.
void CPDF_PatternCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int,
                                        int) const {
  PDF_PatternValue value = {};
  // Fits the components array because v_Load refuses underlying spaces with more than
  // PDF_MAX_PATTERN_COMPONENTS. Without an underlying space it is 0, and each pixel takes the gray
  // 0.75, byte 191.
  value.count = components_ - 1;
  for (int i = 0; i < pixels; ++i, src += components_, dest += 3) {
    // Source byte 0 of each pixel belongs to the pattern and is skipped, hence k + 1.
    for (int k = 0; k < value.count; ++k) value.components[k] = src[k + 1] / 255.0f;
    float r = 0;
    float g = 0;
    float b = 0;
    GetRGB(reinterpret_cast<const float*>(&value), r, g, b);
    dest[0] = PDF_ChannelToByte(b);
    dest[1] = PDF_ChannelToByte(g);
    dest[2] = PDF_ChannelToByte(r);
  }
}
