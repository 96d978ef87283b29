// Colour spaces: the eleven PDF families behind one interface that turns a
// space's components into RGB (and CMYK), and rows of 8-bit image samples
// into B, G, R bytes. Device spaces are the page module's stock objects;
// every other space is made by CPDF_ColorSpace::Load and, when it came from a
// colour-space array of a document, shared through the document's cache.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"
#include "base/cqz_string8.h"
#include "base/cqz_string8view.h"
#include "pdf/function/cpdf_function.h"

class CPDF_Array;
class CPDF_Document;
class CPDF_IccProfile;
class CPDF_Object;
class CPDF_Pattern;

enum : int {
  PDF_CS_DEVICEGRAY = 1,
  PDF_CS_DEVICERGB = 2,
  PDF_CS_DEVICECMYK = 3,
  PDF_CS_CALGRAY = 4,
  PDF_CS_CALRGB = 5,
  PDF_CS_LAB = 6,
  PDF_CS_ICCBASED = 7,
  PDF_CS_SEPARATION = 8,
  PDF_CS_DEVICEN = 9,
  PDF_CS_INDEXED = 10,
  PDF_CS_PATTERN = 11,
};

// Components of any space: DeviceN colorants are limited to 32 by every
// conforming producer, the same bound as function inputs and outputs, so one
// scratch array of this size serves every conversion.
constexpr int PDF_MAX_COLOR_COMPONENTS = PDF_MAX_FUNCTION_OUTPUTS;
static_assert(PDF_MAX_COLOR_COMPONENTS >= PDF_MAX_FUNCTION_INPUTS, "DeviceN inputs fit");

// Channels of an ICC colour space: the profile format has no more.
constexpr int PDF_MAX_ICC_COMPONENTS = 15;

// Components up to which a large ICC image is converted through a table of
// 52^N colours (N = 4 takes 22 MB); beyond it every row goes through the
// module directly.
constexpr int PDF_MAX_ICC_TABLE_COMPONENTS = 4;

// Components a pattern colour carries for its underlying space (the pattern
// value holds this many floats).
constexpr int PDF_MAX_PATTERN_COMPONENTS = 16;

// Alternate and base spaces loaded inside one another. Real files nest two
// levels (an Indexed space over an ICCBased one with its alternate); a space
// that names itself as its own alternate stops here.
constexpr int PDF_MAX_COLORSPACE_DEPTH = 8;

// The value of a colour in a Pattern space.
struct PDF_PatternValue {
  CPDF_Pattern* pattern;  // from the document cache, not owned
  int32_t count;          // components for the underlying space
  float components[PDF_MAX_PATTERN_COMPONENTS];
};

// C = 1 - R, M = 1 - G, Y = 1 - B, K = min(C, M, Y); C, M, Y not reduced by K.
void PDF_RGBToCMYKSimple(float r, float g, float b, float& c, float& m, float& y, float& k);
// CIE XYZ to sRGB through a 400-entry table of the transfer function.
void PDF_XYZToSRGB(float x, float y, float z, float& r, float& g, float& b);
// A colour channel of 0 to 1 as a byte: times 255, truncated, saturated.
uint8_t PDF_ChannelToByte(float value);

class CPDF_ColorSpace : public CQZ_Allocated {
 public:
  // The page module's stock space of family 1, 2, 3 or 11; null otherwise or
  // before the page module is installed.
  static CPDF_ColorSpace* GetStockCS(int family);
  // "DeviceRGB"/"RGB", "DeviceGray"/"G", "DeviceCMYK"/"CMYK", "Pattern".
  static CPDF_ColorSpace* GetStockCSByName(CQZ_String8View name);
  // A new space owned by the caller (release with ReleaseCS), a stock space,
  // or null. Spaces it refers to by the document's cache are shared; a null
  // document allows only stock spaces there.
  static CPDF_ColorSpace* Load(CPDF_Document* document, const CPDF_Object* object);
  // Deletes the space unless it is null or a stock space.
  static void ReleaseCS(CPDF_ColorSpace* space);

  virtual ~CPDF_ColorSpace() = default;
  CPDF_ColorSpace(const CPDF_ColorSpace&) = delete;
  CPDF_ColorSpace& operator=(const CPDF_ColorSpace&) = delete;

  int GetFamily() const { return family_; }
  int CountComponents() const { return components_; }
  // The array the space was loaded from; null for stock spaces.
  const CPDF_Array* GetArray() const { return array_; }

  // Bytes of a colour value: 4 per component, a PDF_PatternValue for the
  // Pattern family.
  int GetBufSize() const;
  // A zeroed value buffer (QZ_Free it), null when memory runs out.
  float* CreateBuffer() const;
  // Each component's default; nothing for the Pattern family.
  void GetDefaultColor(float* buffer) const;
  // hival of an Indexed space, 0 for other families.
  virtual int GetMaxIndex() const { return 0; }
  // Through the space's own CMYK, else RGB and the simple conversion.
  bool GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const;
  // Through the space's own CMYK, else the built-in CMYK-to-RGB grid and SetRGB.
  bool SetCMYK(float* buffer, float c, float m, float y, float k) const;

  virtual void GetDefaultValue(int index, float& value, float& min, float& max) const;
  // Components (or a PDF_PatternValue) to R, G, B of 0 to 1. On failure the
  // outputs are left alone.
  virtual bool GetRGB(const float* buffer, float& r, float& g, float& b) const = 0;
  virtual bool SetRGB(float* buffer, float r, float g, float b) const;
  // One source byte per component to B, G, R bytes; dest holds 3 * pixels.
  // width and height are the image's, for the choice of conversion.
  virtual void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                                  int height) const;
  // The Indexed base or the Pattern's underlying space; borrowed.
  virtual CPDF_ColorSpace* GetBaseCS() const { return nullptr; }

 protected:
  CPDF_ColorSpace(int family, int components) : family_(family), components_(components) {}
  static CPDF_ColorSpace* Load(CPDF_Document* document, const CPDF_Object* object, int depth);
  // A space from the document's cache (or a stock one without a document).
  static CPDF_ColorSpace* LoadShared(CPDF_Document* document, const CPDF_Object* object);

  // depth: of this space, for the spaces it loads in turn.
  virtual bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth);
  virtual bool v_GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const;
  virtual bool v_SetCMYK(float* buffer, float c, float m, float y, float k) const;

  int family_;
  int components_;
  const CPDF_Array* array_ = nullptr;
};

// DeviceGray, DeviceRGB and DeviceCMYK; only the page module makes them.
class CPDF_DeviceCS : public CPDF_ColorSpace {
 public:
  explicit CPDF_DeviceCS(int family);

  // Black: 0 for every component but CMYK's black, which is 1.
  void GetDefaultValue(int index, float& value, float& min, float& max) const override;
  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  bool SetRGB(float* buffer, float r, float g, float b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;

 protected:
  bool v_GetCMYK(const float* buffer, float& c, float& m, float& y, float& k) const override;
  bool v_SetCMYK(float* buffer, float c, float m, float y, float k) const override;
};

// The Pattern family: a pattern and, for uncoloured patterns, the colour of
// the underlying space. The stock one has no underlying space.
class CPDF_PatternCS : public CPDF_ColorSpace {
 public:
  CPDF_PatternCS() : CPDF_ColorSpace(PDF_CS_PATTERN, 1) {}

  bool GetRGB(const float* buffer, float& r, float& g, float& b) const override;
  void TranslateImageLine(uint8_t* dest, const uint8_t* src, int pixels, int width,
                          int height) const override;
  CPDF_ColorSpace* GetBaseCS() const override { return underlying_; }

 protected:
  bool v_Load(CPDF_Document* document, const CPDF_Array* array, int depth) override;

 private:
  CPDF_ColorSpace* underlying_ = nullptr;  // shared through the cache
};

// The families only the loader makes are declared in
// cpdf_colorspace_internal.h.
