// An embedded ICC profile as the document cache keeps it: either the
// built-in sRGB profile, recognised by its size and description, or a
// transform to sRGB made by the ICC module (none when the module refuses the
// profile or there is no module).
#pragma once

#include <cstdint>

#include "base/cqz_memorymanager.h"

class CQZ_IccModule;
struct CQZ_IccTransform;

// Size and description (at its offset) of the sRGB profile that producers
// embed, which needs no colour management.
constexpr uint32_t PDF_SRGB_PROFILE_SIZE = 3144;
constexpr uint32_t PDF_SRGB_DESCRIPTION_OFFSET = 400;

class CPDF_IccProfile : public CQZ_Allocated {
 public:
  // The data stays the caller's; components is the space's N.
  CPDF_IccProfile(const uint8_t* data, uint32_t size, int components);
  ~CPDF_IccProfile();
  CPDF_IccProfile(const CPDF_IccProfile&) = delete;
  CPDF_IccProfile& operator=(const CPDF_IccProfile&) = delete;

  bool IsSRGB() const { return srgb_; }
  // Null when no transform was made.
  CQZ_IccTransform* GetTransform() const { return transform_; }
  // The module that made the transform; null with it.
  CQZ_IccModule* GetModule() const { return module_; }

 private:
  bool srgb_ = false;
  CQZ_IccTransform* transform_ = nullptr;
  CQZ_IccModule* module_ = nullptr;
};
