// A colour as page objects hold it: a colour space (stock or from the
// document cache, never owned) and an owned buffer of its components, or of
// a pattern value for the Pattern family.
#pragma once

#include "base/cqz_memorymanager.h"
#include "pdf/colour/cpdf_colorspace.h"

class CPDF_Color : public CQZ_Allocated {
 public:
  CPDF_Color() = default;
  ~CPDF_Color() { FreeBuffer(); }
  CPDF_Color(const CPDF_Color&) = delete;
  CPDF_Color& operator=(const CPDF_Color&) = delete;

  CPDF_ColorSpace* GetColorSpace() const { return space_; }
  // The components (or the pattern value); null without a space.
  const float* GetBuffer() const { return buffer_; }
  bool IsNull() const { return buffer_ == nullptr; }

  // A different space gets a buffer of its defaults; the same space keeps
  // its buffer (a zeroed one when there was none).
  void SetColorSpace(CPDF_ColorSpace* space);
  // Copies the space's component count of values; nothing without a buffer
  // or in a Pattern space, whose value is set by SetPatternValue.
  void SetValue(const float* components);
  // Switches to the stock Pattern space unless the colour is in a Pattern
  // space already; stores at most PDF_MAX_PATTERN_COMPONENTS components.
  void SetPatternValue(CPDF_Pattern* pattern, const float* components, int count);
  void Copy(const CPDF_Color& other);

  // Channels of 0 to 255; false without a space or when it cannot convert.
  bool GetRGB(int& r, int& g, int& b) const;
  // Pattern colours only; null otherwise.
  CPDF_Pattern* GetPattern() const;
  CPDF_ColorSpace* GetPatternCS() const;
  // The underlying components; null when none were given.
  const float* GetPatternColor() const;
  // Same space object and byte-identical values.
  bool IsEqual(const CPDF_Color& other) const;

 private:
  void FreeBuffer();
  const PDF_PatternValue* GetPatternValue() const;

  CPDF_ColorSpace* space_ = nullptr;
  float* buffer_ = nullptr;
};
