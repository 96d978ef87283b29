// The colour-space families that only CPDF_ColorSpace::Load makes.
#pragma once

#include <atomic>

#include "base/cqz_string8.h"
#include "pdf/colour/cpdf_colorspace.h"

// The component count is fixed at 1 in the constructor. ICCBased and DeviceN below pass 0 instead
// and learn their count in v_Load.
class CPDF_CalGrayCS : public CPDF_ColorSpace {
 public:
  CPDF_CalGrayCS() : CPDF_ColorSpace(PDF_CS_CALGRAY, 1) {}
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  bool SetRGB(float* buffer, float r, float g, float b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  float white_point_[3] = {};
  float black_point_[3] = {};
  // As an exponent, 1 returns each value unchanged, so the space is neutral until v_Load stores
  // something else.
  float gamma_ = 1;
};

class CPDF_CalRGBCS : public CPDF_ColorSpace {
 public:
  CPDF_CalRGBCS() : CPDF_ColorSpace(PDF_CS_CALRGB, 3) {}
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  bool SetRGB(float* buffer, float r, float g, float b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  float white_point_[3] = {};
  float black_point_[3] = {};
  // Entries a short array lacks stay neutral.
  float gamma_[3] = {1, 1, 1};
  // The identity matrix: multiplying a triple by it gives the same triple back.
  float matrix_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool has_gamma_ = false;
  bool has_matrix_ = false;
};

// Unlike the two calibrated spaces it does not override SetRGB, so the base class answers that
// call. It does override GetDefaultValue, because its components do not run from 0 to 1.
class CPDF_LabCS : public CPDF_ColorSpace {
 public:
  CPDF_LabCS() : CPDF_ColorSpace(PDF_CS_LAB, 3) {}
  void GetDefaultValue(int index, float& value, float& min, float& max) const override;
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  float white_point_[3] = {};
  float black_point_[3] = {};
  // Minimum and maximum of a*, then minimum and maximum of b*. Lightness has no entry here.
  float range_[4] = {-100, 100, -100, 100};
};

// A colour takes one of three ways: copied when the profile is sRGB, through the module's
// transform, or through the alternate space. The component count is 0 until v_Load has read N.
class CPDF_ICCBasedCS : public CPDF_ColorSpace {
 public:
  CPDF_ICCBasedCS() : CPDF_ColorSpace(PDF_CS_ICCBASED, 0) {}
  ~CPDF_ICCBasedCS() override;
  void GetDefaultValue(int index, float& value, float& min, float& max) const override;
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;
  bool v_GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const override;

 private:
  bool IsSRGB() const;
  // False for a recognised sRGB profile too, since CPDF_IccProfile makes no transform for it.
  // Callers therefore ask IsSRGB first.
  bool HasTransform() const;
  // The table of every 52-level colour, built on first use; null when it
  // cannot be made.
  const uint8_t* GetRowTable() const;

  // Component i has its minimum at 2 * i and its maximum at 2 * i + 1, so N = 4 fills the first
  // eight entries.
  float ranges_[2 * PDF_MAX_ICC_COMPONENTS] = {};
  CPDF_IccProfile* profile_ = nullptr;    // the document cache's
  CPDF_ColorSpace* alternate_ = nullptr;  // owned
  // Published once by whichever thread builds it first.
  mutable std::atomic<uint8_t*> row_table_{nullptr};
};

// The single component is an index into lookup_, whose bytes are scaled to the base space's ranges
// and converted there. No destructor releases base_, because the space does not own it.
class CPDF_IndexedCS : public CPDF_ColorSpace {
 public:
  CPDF_IndexedCS() : CPDF_ColorSpace(PDF_CS_INDEXED, 1) {}
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  CPDF_ColorSpace* GetBaseCS() const override { return base_; }
  // The bound is inclusive: a value of 255 allows 256 entries.
  int GetMaxIndex() const override { return max_index_; }

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  CPDF_ColorSpace* base_ = nullptr;  // shared through the cache
  // Also the length in bytes of one lookup_ entry.
  int base_components_ = 0;
  int max_index_ = 0;
  // Entries lie packed one after another: with a base of three components, entry 2 takes bytes 6
  // to 8. The table may be shorter than max_index_ asks for, so GetRGB checks the length for each
  // colour.
  CQZ_String8 lookup_;
  float base_min_[PDF_MAX_COLOR_COMPONENTS] = {};
  float base_extent_[PDF_MAX_COLOR_COMPONENTS] = {};  // maximum - minimum
};

// GetRGB sends the one tint through function_ and the result through alternate_. Without a
// function the tint itself goes to each component of the alternate.
class CPDF_SeparationCS : public CPDF_ColorSpace {
 public:
  CPDF_SeparationCS() : CPDF_ColorSpace(PDF_CS_SEPARATION, 1) {}
  ~CPDF_SeparationCS() override;
  void GetDefaultValue(int index, float& value, float& min, float& max) const override;
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  CPDF_ColorSpace* alternate_ = nullptr;  // owned
  CPDF_Function* function_ = nullptr;     // owned
  // Set for the colorant None. The alternate and function then stay null, and GetRGB gives no
  // colour.
  bool is_none_ = false;
};

// The component count is the number of colorant names found by v_Load. GetRGB needs both the
// function and the alternate; there is no tint copying as in Separation.
class CPDF_DeviceNCS : public CPDF_ColorSpace {
 public:
  CPDF_DeviceNCS() : CPDF_ColorSpace(PDF_CS_DEVICEN, 0) {}
  ~CPDF_DeviceNCS() override;
  void GetDefaultValue(int index, float& value, float& min, float& max) const override;
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  CPDF_ColorSpace* alternate_ = nullptr;  // owned
  CPDF_Function* function_ = nullptr;     // owned
};

// An alternate (or base) that a space may convert through: not null, not a
// Pattern space (whose values are no component arrays), and no wider than
// the components the caller provides.
bool PDF_IsUsableAlternate(const CPDF_ColorSpace* space, int max_components);
