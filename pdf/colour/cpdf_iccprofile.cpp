/*
 * Turns profile bytes into an sRGB flag or a transform; transform and module are set together or
 * not at all, which the destructor relies on.
 */
#include "pdf/colour/cpdf_iccprofile.h"

#include <cstring>

#include "codec/icc/cqz_iccmodule.h"
#include "pdf/cpdf_modulemanager.h"

namespace {

constexpr char kSRGBDescription[] = "sRGB IEC61966-2.1";

bool IsBuiltInSRGB(const uint8_t* data, uint32_t size) {
  // The size test comes first and keeps the comparison inside the data: 400 + 17 bytes is well
  // below 3144.
  return data && size == PDF_SRGB_PROFILE_SIZE &&
         std::memcmp(data + PDF_SRGB_DESCRIPTION_OFFSET, kSRGBDescription,
                     sizeof(kSRGBDescription) - 1) == 0;
}

}  // namespace

CPDF_IccProfile::CPDF_IccProfile(const uint8_t* data, uint32_t size, int components) {
  if (IsBuiltInSRGB(data, size)) {
    srgb_ = true;
    return;
  }
  CPDF_ModuleManager* root = CPDF_ModuleManager::Get();
  CQZ_IccModule* module = root ? root->GetIccModule() : nullptr;
  if (!module || !data) return;
  transform_ = module->CreateTransform_sRGB(data, size, components, 0);
  if (transform_) module_ = module;
}

CPDF_IccProfile::~CPDF_IccProfile() {
  if (transform_) module_->DestroyTransform(transform_);
}
