/*
 * Checks the ICC module on profiles read from disk and on a Lab profile built in memory with
 * lcms2. The profile helpers load once into function statics, so the tests share the same bytes
 * and can run in any order. Each test creates its own module, makes transforms from those bytes
 * and holds them in a smart pointer that returns them to DestroyTransform. Scanline output is
 * compared with a transform made directly by lcms2, and single colours are then compared with that
 * scanline output.
 */
#include "codec/icc/cqz_iccmodule.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <memory>

#include "codec/codec_test_support.h"

namespace {

// A file that can't be opened gives empty Bytes and no error, so a missing profile shows up only
// in the callers' expectations.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const Bytes& CmykProfile() {
  static const Bytes profile = ReadFile(PW_CMYK_PROFILE);
  return profile;
}

const Bytes& SrgbProfile() {
  static const Bytes profile = ReadFile("/usr/share/color/icc/sRGB.icc");
  return profile;
}

// Takes ownership of the profile and closes it. The first save, with a null buffer, only reports
// the size needed for the second.
Bytes SavedProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  Bytes bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

const Bytes& LabProfile() {
  static const Bytes profile = SavedProfile(cmsCreateLab4Profile(nullptr));
  return profile;
}

struct TransformDeleter {
  // Destroys through a temporary module, so a transform needs no pointer back to the module that
  // made it.
  void operator()(CQZ_IccTransform* t) const { CQZ_IccModule().DestroyTransform(t); }
};
using Transform = std::unique_ptr<CQZ_IccTransform, TransformDeleter>;

TEST(Icc, ProfileSpaces) {
  CQZ_IccModule module;
  ASSERT_FALSE(CmykProfile().empty());
  const Bytes gray = ReadFile("/usr/share/color/icc/Gray.icc");
  const Bytes garbage(200, 0x41);
  EXPECT_EQ(module.GetProfileSpace(SrgbProfile().data(), SrgbProfile().size()), QZ_ICC_RGB);
  EXPECT_EQ(module.GetProfileSpace(gray.data(), gray.size()), QZ_ICC_GRAY);
  EXPECT_EQ(module.GetProfileSpace(CmykProfile().data(), CmykProfile().size()), QZ_ICC_CMYK);
  EXPECT_EQ(module.GetProfileSpace(LabProfile().data(), LabProfile().size()), QZ_ICC_LAB);
  EXPECT_EQ(module.GetProfileSpace(garbage.data(), garbage.size()), QZ_ICC_UNKNOWN);
  EXPECT_EQ(module.GetProfileSpace(nullptr, 0), QZ_ICC_UNKNOWN);
}

TEST(Icc, CmykToSrgbScanlineWritesBgrLikeTheLibrary) {
  CQZ_IccModule module;
  Transform transform(
      module.CreateTransform_sRGB(CmykProfile().data(), CmykProfile().size(), 4, 1));
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(QZ_IccOutputComponents(transform.get()), 3);
  // Four pixels: no ink, full cyan, a mixture and full black.
  const uint8_t cmyk[] = {0, 0, 0, 0, 255, 0, 0, 0, 10, 200, 30, 40, 0, 0, 0, 255};
  uint8_t bgr[12];
  module.TranslateScanline(transform.get(), bgr, cmyk, 4);

  cmsHPROFILE source = cmsOpenProfileFromMem(CmykProfile().data(), CmykProfile().size());
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  // Intent 1 is relative colorimetric in lcms2, the same number as the last argument given to
  // CreateTransform_sRGB above.
  cmsHTRANSFORM oracle = cmsCreateTransform(source, TYPE_CMYK_8, srgb, TYPE_RGB_8, 1, 0);
  uint8_t rgb[12];
  cmsDoTransform(oracle, cmyk, rgb, 4);
  cmsDeleteTransform(oracle);
  cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  for (int p = 0; p < 4; ++p) {
    // The module writes blue first and lcms2 red first, so bytes 0 and 2 of a pixel swap places.
    // One step of rounding difference is allowed.
    EXPECT_NEAR(bgr[p * 3], rgb[p * 3 + 2], 1);
    EXPECT_NEAR(bgr[p * 3 + 1], rgb[p * 3 + 1], 1);
    EXPECT_NEAR(bgr[p * 3 + 2], rgb[p * 3], 1);
  }
  EXPECT_GT(bgr[0], 200);  // cyan ink: much blue, little red
  // Byte 5 is the red of the second pixel (1 * 3 + 2), the cyan one.
  EXPECT_LT(bgr[5], 60);

  // The same colour through TranslateColor comes out R, G, B.
  const float cyan[4] = {1, 0, 0, 0};
  float out[3];
  module.TranslateColor(transform.get(), cyan, out);
  EXPECT_NEAR(out[0], bgr[5] / 255.0, 0.01);
  EXPECT_NEAR(out[2], bgr[3] / 255.0, 0.01);
  // Inks outside 0 to 1 are clamped.
  const float over[4] = {1.5f, -0.3f, 0, 0};
  float clamped[3];
  module.TranslateColor(transform.get(), over, clamped);
  // Clamping gives 1, 0, 0, 0, the same input as cyan, so exact equality is expected here.
  EXPECT_EQ(std::vector<float>(clamped, clamped + 3), std::vector<float>(out, out + 3));
}

TEST(Icc, LabSourceTakesDoubles) {
  CQZ_IccModule module;
  Transform transform(module.CreateTransform_sRGB(LabProfile().data(), LabProfile().size(), 3, 0));
  ASSERT_NE(transform, nullptr);
  // Lab values are passed in their own units, L* up to 100, not scaled to 0 to 1. With a* and b*
  // at 0 the colour is neutral, so the three outputs must agree.
  const float mid[3] = {50, 0, 0};
  float rgb[3];
  module.TranslateColor(transform.get(), mid, rgb);
  EXPECT_NEAR(rgb[0], 119 / 255.0, 0.01);  // L* 50 is sRGB 119
  EXPECT_NEAR(rgb[0], rgb[1], 0.01);
  EXPECT_NEAR(rgb[1], rgb[2], 0.01);
}

TEST(Icc, TwoProfileTransformAndRefusals) {
  CQZ_IccModule module;
  Transform toCmyk(module.CreateTransform(SrgbProfile().data(), SrgbProfile().size(), 3,
                                          CmykProfile().data(), CmykProfile().size(), 0));
  ASSERT_NE(toCmyk, nullptr);
  EXPECT_EQ(QZ_IccOutputComponents(toCmyk.get()), 4);
  const float white[3] = {1, 1, 1};
  float ink[4];
  module.TranslateColor(toCmyk.get(), white, ink);
  for (float v : ink) EXPECT_LT(v, 0.05f);

  const Bytes garbage(300, 7);
  // Component count that does not match the profile, a destination space
  // that is not drawn in, unreadable profiles.
  EXPECT_EQ(module.CreateTransform_sRGB(CmykProfile().data(), CmykProfile().size(), 3, 0), nullptr);
  EXPECT_EQ(module.CreateTransform(SrgbProfile().data(), SrgbProfile().size(), 3,
                                   LabProfile().data(), LabProfile().size(), 0),
            nullptr);
  EXPECT_EQ(module.CreateTransform_sRGB(garbage.data(), garbage.size(), 3, 0), nullptr);
  EXPECT_EQ(module.CreateTransform(SrgbProfile().data(), SrgbProfile().size(), 3, garbage.data(),
                                   garbage.size(), 0),
            nullptr);
  module.DestroyTransform(nullptr);
}

}  // namespace
