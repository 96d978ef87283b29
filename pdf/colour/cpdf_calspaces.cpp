// CalGray, CalRGB and Lab: the CIE-based spaces defined by a dictionary.
#include <cmath>

#include "base/qz_swapredblue.h"
#include "pdf/colour/cpdf_colorspace_internal.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"

namespace {

// Up to count numbers of the array under key; entries it lacks stay as they
// are. False when the key holds no array.
bool ReadNumbers(const CPDF_Dictionary* dict, CQZ_String8View key, float* numbers, int count) {
  const CPDF_Array* array = dict->GetArray(key);
  if (!array) return false;
  // The loop stops at the shorter of count and the array: a WhitePoint of two entries changes two
  // numbers, and entries beyond count are ignored.
  for (int i = 0; i < count && i < array->GetCount(); ++i) numbers[i] = array->GetNumber(i);
  return true;
}

void WriteGrayRow(uint8_t* dest, const uint8_t* src, int pixels) {
  // Goes from the last pixel down so that dest and src may be the same buffer: pixel i fills bytes
  // 3i to 3i + 2, which never lie below the source bytes still to be read.
  for (int i = pixels - 1; i >= 0; --i) dest[3 * i] = dest[3 * i + 1] = dest[3 * i + 2] = src[i];
}

// The results are ignored on purpose of the callers' rule that only a missing dictionary fails the
// load; a missing point leaves its array unchanged.
void ReadPoints(const CPDF_Dictionary* dict, float* white, float* black) {
  ReadNumbers(dict, "WhitePoint", white, 3);
  ReadNumbers(dict, "BlackPoint", black, 3);
}

}  // namespace

// CalGray ----------------------------------------------------------------------

bool CPDF_CalGrayCS::v_Load(CPDF_Document*, const CPDF_Array* array, int) {
  // Element 0 of the array is the family name, element 1 the dictionary of parameters.
  const CPDF_Dictionary* dict = array->GetDict(1);
  if (!dict) return false;
  ReadPoints(dict, white_point_, black_point_);
  gamma_ = dict->GetNumber("Gamma");
  // An exponent of 0 would map every value to 1, so it is replaced by 1, the identity.
  if (gamma_ == 0) gamma_ = 1;
  return true;
}

// Gamma and WhitePoint are not applied: the value is taken as gray.
bool CPDF_CalGrayCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  r = g = b = buffer[0];
  return true;
}

bool CPDF_CalGrayCS::SetRGB(float* buffer, float r, float g, float b) const {
  // One component can hold only a neutral colour; for unequal channels the buffer stays untouched.
  if (r != g || r != b) return false;
  buffer[0] = r;
  return true;
}

void CPDF_CalGrayCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int,
                                        int) const {
  WriteGrayRow(dest, src, pixels);
}

// CalRGB -------------------------------------------------------------------------

bool CPDF_CalRGBCS::v_Load(CPDF_Document*, const CPDF_Array* array, int) {
  const CPDF_Dictionary* dict = array->GetDict(1);
  if (!dict) return false;
  ReadPoints(dict, white_point_, black_point_);
  // The two flags record that the key held an array, not that it was complete. GetRGB skips the
  // step whose flag is false.
  has_gamma_ = ReadNumbers(dict, "Gamma", gamma_, 3);
  has_matrix_ = ReadNumbers(dict, "Matrix", matrix_, 9);
  return true;
}

bool CPDF_CalRGBCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  float a = buffer[0];
  float bb = buffer[1];
  float c = buffer[2];
  if (has_gamma_) {
    a = std::pow(a, gamma_[0]);
    bb = std::pow(bb, gamma_[1]);
    c = std::pow(c, gamma_[2]);
  }
  float x = a;
  float y = bb;
  float z = c;
  if (has_matrix_) {
    const float* m = matrix_;
    // The matrix is stored one component after another: m[0] to m[2] are the X, Y and Z of the
    // first component. With a = 1 and the others 0, the result is exactly those three numbers.
    x = a * m[0] + bb * m[3] + c * m[6];
    y = a * m[1] + bb * m[4] + c * m[7];
    z = a * m[2] + bb * m[5] + c * m[8];
  }
  PDF_XYZToSRGB(x, y, z, r, g, b);
  return true;
}

bool CPDF_CalRGBCS::SetRGB(float* buffer, float r, float g, float b) const {
  buffer[0] = r;
  buffer[1] = g;
  buffer[2] = b;
  return true;
}

// Rows are taken as device RGB, without colour correction.
void CPDF_CalRGBCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int,
                                       int) const {
  QZ_SwapRedBlue(dest, src, pixels);
}

// Lab ------------------------------------------------------------------------------

bool CPDF_LabCS::v_Load(CPDF_Document*, const CPDF_Array* array, int) {
  const CPDF_Dictionary* dict = array->GetDict(1);
  if (!dict) return false;
  ReadPoints(dict, white_point_, black_point_);
  ReadNumbers(dict, "Range", range_, 4);
  return true;
}

void CPDF_LabCS::GetDefaultValue(int index, float& value, float& min, float& max) const {
  if (index == 0) {
    min = 0;
    max = 100;
  } else {
    // Range holds the two limits of a* and then those of b*: index 1 reads entries 0 and 1, index
    // 2 reads entries 2 and 3.
    min = range_[2 * (index - 1)];
    max = range_[2 * (index - 1) + 1];
  }
  // The default is 0 moved into the range: -100 to 100 gives 0, 10 to 100 gives 10, and -100 to -5
  // gives -5.
  value = 0 < min ? min : (0 > max ? max : 0);
}

// CIE L*a*b* to XYZ under a D65-like white, then sRGB; the space's own
// WhitePoint is not used.
bool CPDF_LabCS::GetRGB(const float* buffer, float& r, float& g, float& b) const {
  const float threshold = 0.2069f;
  const float offset = 0.1379f;
  // The factor is 1/116, so L* = 100 gives f = 1 and Y = 1. The factors for a* and b* are 1/500
  // and 1/200.
  float f = (buffer[0] + 16) * 0.00862069f;
  float fx = f + buffer[1] * 0.002f;
  float fz = f - buffer[2] * 0.005f;
  // Cubes apply from the threshold 6/29 up and a straight line below it. Both give about 0.00886
  // at the threshold, so there is no visible step; the factors of the line already include the
  // white point's X and Z.
  float x = fx >= threshold ? 0.957f * fx * fx * fx : (fx - offset) * 0.12289794f;
  float y = f >= threshold ? f * f * f : (f - offset) * 0.12842f;
  float z = fz >= threshold ? 1.0889f * fz * fz * fz : (fz - offset) * 0.13983653f;
  PDF_XYZToSRGB(x, y, z, r, g, b);
  return true;
}

void CPDF_LabCS::TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int, int) const {
  for (int i = 0; i < pixels; ++i, src += 3, dest += 3) {
    // The first byte spreads over 0 to 100, and the other two are shifted so that byte 128 means
    // 0, giving -128 to 127.
    float lab[3] = {src[0] * 100 / 255.0f, src[1] - 128.0f, src[2] - 128.0f};
    float r = 0;
    float g = 0;
    float b = 0;
    GetRGB(lab, r, g, b);
    dest[0] = PDF_ChannelToByte(b);
    dest[1] = PDF_ChannelToByte(g);
    dest[2] = PDF_ChannelToByte(r);
  }
}
