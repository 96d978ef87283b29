// ICC colour management over Little CMS: profiles held in memory, transforms
// to the built-in sRGB profile or to a second profile, single colours and
// runs of pixels. Transforms may be shared between threads.
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

// Largest profile accepted; real profiles are well below a megabyte, device
// link tables at most a few.
constexpr uint32_t QZ_MAX_ICC_PROFILE_BYTES = 64u << 20;

// Colour-space codes of GetProfileSpace; 0 for any other space and for data
// that is not a profile.
enum QZ_IccSpace : int32_t {
  QZ_ICC_UNKNOWN = 0,
  QZ_ICC_XYZ = 1,
  QZ_ICC_LAB = 2,
  QZ_ICC_YCBCR = 4,
  QZ_ICC_YXY = 5,
  QZ_ICC_HSV = 6,
  QZ_ICC_HLS = 7,
  QZ_ICC_GRAY = 8,
  QZ_ICC_RGB = 9,
  QZ_ICC_CMYK = 10,
  QZ_ICC_CMY = 11,
};

struct CQZ_IccTransform;

class CQZ_IccModule : public CQZ_Allocated {
 public:
  virtual ~CQZ_IccModule() = default;

  virtual int32_t GetProfileSpace(const uint8_t* profile, uint32_t size);
  // A transform to sRGB whose pixels come out as B, G, R bytes; null when the
  // profile cannot be opened, does not have nComps channels or the library
  // refuses. Owned by the caller, released with DestroyTransform.
  virtual CQZ_IccTransform* CreateTransform_sRGB(const uint8_t* profile, uint32_t size,
                                                 int32_t nComps, int32_t intent);
  // A transform to a second profile of gray (1 byte), RGB (B, G, R bytes) or
  // CMYK (4 bytes) space; null otherwise.
  virtual CQZ_IccTransform* CreateTransform(const uint8_t* srcProfile, uint32_t srcSize,
                                            int32_t nComps, const uint8_t* dstProfile,
                                            uint32_t dstSize, int32_t intent);
  virtual void DestroyTransform(CQZ_IccTransform* transform);  // null is allowed
  // One colour: nComps floats in (0 to 1; Lab values as they are), the
  // destination's components out as 0 to 1 (R, G, B for RGB).
  virtual void TranslateColor(CQZ_IccTransform* transform, const float* srcValues,
                              float* destValues);
  // A run of pixels: nComps bytes each in (doubles for a Lab source), the
  // destination's bytes out.
  virtual void TranslateScanline(CQZ_IccTransform* transform, uint8_t* dest, const uint8_t* src,
                                 int32_t pixels);
};

// Components per pixel the transform reads and writes.
int32_t QZ_IccInputComponents(const CQZ_IccTransform* transform);
int32_t QZ_IccOutputComponents(const CQZ_IccTransform* transform);
