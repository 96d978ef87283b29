/*
 * Builds and runs Little CMS transforms from ICC profiles held in memory. Both CreateTransform
 * functions open the profiles and pass them to BuildTransform, which checks the colour spaces,
 * chooses the pixel formats and packs the handles into one CQZ_IccTransform record. TranslateColor
 * and TranslateScanline read that record without changing it, and DestroyTransform releases it
 * with everything it holds. The entry points that open profiles first install a silent error
 * handler, so a bad profile shows up just as a null or unknown result.
 */
#include "codec/icc/cqz_iccmodule.h"

#include <lcms2.h>

// BuildTransform fills a record once both profiles and the transform exist, so none of the three
// handles is null. The record owns them until DestroyTransform.
struct CQZ_IccTransform {
  cmsHPROFILE source;
  cmsHPROFILE destination;
  cmsHTRANSFORM transform;
  int32_t inputComponents;
  int32_t outputComponents;
  bool sourceIsLab;
};

namespace {

// Little CMS errors never end the program or reach the user.
void SwallowError(cmsContext, cmsUInt32Number, const char*) {}

// Null, empty and oversized data give null before the library sees them, the same result as a
// profile it refuses.
cmsHPROFILE OpenProfile(const uint8_t* data, uint32_t size) {
  if (!data || size == 0 || size > QZ_MAX_ICC_PROFILE_BYTES) return nullptr;
  return cmsOpenProfileFromMem(data, size);
}

int32_t SpaceCode(cmsColorSpaceSignature space) {
  switch (space) {
    case cmsSigXYZData:
      return QZ_ICC_XYZ;
    case cmsSigLabData:
      return QZ_ICC_LAB;
    case cmsSigYCbCrData:
      return QZ_ICC_YCBCR;
    case cmsSigYxyData:
      return QZ_ICC_YXY;
    case cmsSigHsvData:
      return QZ_ICC_HSV;
    case cmsSigHlsData:
      return QZ_ICC_HLS;
    case cmsSigGrayData:
      return QZ_ICC_GRAY;
    case cmsSigRgbData:
      return QZ_ICC_RGB;
    case cmsSigCmykData:
      return QZ_ICC_CMYK;
    case cmsSigCmyData:
      return QZ_ICC_CMY;
    default:
      return QZ_ICC_UNKNOWN;
  }
}

// Output format and channel count by the destination's space; false for a
// space the system does not draw in.
bool OutputFormat(cmsColorSpaceSignature space, cmsUInt32Number* format, int32_t* channels) {
  switch (space) {
    case cmsSigCmykData:
      *format = TYPE_CMYK_8;
      *channels = 4;
      return true;
    case cmsSigGrayData:
      *format = TYPE_GRAY_8;
      *channels = 1;
      return true;
    case cmsSigRgbData:
      *format = TYPE_BGR_8;
      *channels = 3;
      return true;
    default:
      return false;
  }
}

// Intents 0 to 3 pass through; others, such as -1 or 4, become perceptual instead of making the
// transform fail.
cmsUInt32Number ValidIntent(int32_t intent) {
  return intent >= 0 && intent <= INTENT_ABSOLUTE_COLORIMETRIC
             ? static_cast<cmsUInt32Number>(intent)
             : INTENT_PERCEPTUAL;
}

// Takes ownership of both profiles: closes them when the transform fails.
CQZ_IccTransform* BuildTransform(cmsHPROFILE source, cmsHPROFILE destination, int32_t nComps,
                                 int32_t intent) {
  cmsUInt32Number outFormat = 0;
  int32_t outChannels = 0;
  // The XYZ value merely stands in for a null source, whose space must not be queried; valid is
  // false in that case anyway.
  const cmsColorSpaceSignature sourceSpace = source ? cmsGetColorSpace(source) : cmsSigXYZData;
  // The order matters: the null tests come before the destination's space is read. The channel
  // count must equal nComps because the input format, and so the number of bytes read per pixel,
  // is derived from nComps.
  const bool valid = source && destination && nComps > 0 &&
                     static_cast<int32_t>(cmsChannelsOf(sourceSpace)) == nComps &&
                     OutputFormat(cmsGetColorSpace(destination), &outFormat, &outChannels);
  const bool isLab = sourceSpace == cmsSigLabData;
  // A Lab source is read as three doubles per pixel, other spaces as nComps single bytes.
  const cmsUInt32Number inFormat = isLab ? TYPE_Lab_DBL : (CHANNELS_SH(nComps) | BYTES_SH(1));
  // No cache: a transform shared between threads must not keep state.
  cmsHTRANSFORM transform = valid ? cmsCreateTransform(source, inFormat, destination, outFormat,
                                                       ValidIntent(intent), cmsFLAGS_NOCACHE)
                                  : nullptr;
  auto* record =
      transform
          ? static_cast<CQZ_IccTransform*>(QZ_AllocEx(sizeof(CQZ_IccTransform), QZ_ALLOC_MAYFAIL))
          : nullptr;
  // A refused profile, a failed transform and a failed allocation all end here, so whichever
  // handles exist are released in one place.
  if (!record) {
    if (transform) cmsDeleteTransform(transform);
    if (source) cmsCloseProfile(source);
    if (destination) cmsCloseProfile(destination);
    return nullptr;
  }
  *record = {source, destination, transform, nComps, outChannels, isLab};
  return record;
}

}  // namespace

int32_t CQZ_IccModule::GetProfileSpace(const uint8_t* profile, uint32_t size) {
  cmsSetLogErrorHandler(SwallowError);
  cmsHPROFILE handle = OpenProfile(profile, size);
  if (!handle) return QZ_ICC_UNKNOWN;
  const int32_t code = SpaceCode(cmsGetColorSpace(handle));
  cmsCloseProfile(handle);
  return code;
}

CQZ_IccTransform* CQZ_IccModule::CreateTransform_sRGB(const uint8_t* profile, uint32_t size,
                                                      int32_t nComps, int32_t intent) {
  cmsSetLogErrorHandler(SwallowError);
  cmsHPROFILE source = OpenProfile(profile, size);
  if (!source) return nullptr;
  // A null sRGB profile needs no test here: BuildTransform rejects it and closes the source.
  return BuildTransform(source, cmsCreate_sRGBProfile(), nComps, intent);
}

CQZ_IccTransform* CQZ_IccModule::CreateTransform(const uint8_t* srcProfile, uint32_t srcSize,
                                                 int32_t nComps, const uint8_t* dstProfile,
                                                 uint32_t dstSize, int32_t intent) {
  cmsSetLogErrorHandler(SwallowError);
  cmsHPROFILE source = OpenProfile(srcProfile, srcSize);
  if (!source) return nullptr;
  // If the second profile does not open, null is passed on and BuildTransform closes the source.
  return BuildTransform(source, OpenProfile(dstProfile, dstSize), nComps, intent);
}

void CQZ_IccModule::DestroyTransform(CQZ_IccTransform* transform) {
  if (!transform) return;
  cmsCloseProfile(transform->source);
  cmsCloseProfile(transform->destination);
  cmsDeleteTransform(transform->transform);
  QZ_FreeEx(transform, 0);
}

void CQZ_IccModule::TranslateColor(CQZ_IccTransform* transform, const float* srcValues,
                                   float* destValues) {
  uint8_t out[cmsMAXCHANNELS] = {};
  if (transform->sourceIsLab) {
    // The transform was created for Lab doubles, so the floats are widened but neither scaled nor
    // clamped.
    const double lab[3] = {srcValues[0], srcValues[1], srcValues[2]};
    cmsDoTransform(transform->transform, lab, out, 1);
  } else {
    // BuildTransform matched inputComponents with the channel count of the source space, so it
    // fits this buffer.
    uint8_t in[cmsMAXCHANNELS];
    for (int32_t i = 0; i < transform->inputComponents; ++i) {
      const float v = srcValues[i];
      // The product is truncated: 0.5 gives 127.5 and so 127. Values above 1 become 255; negative
      // ones and NaN, which fails both comparisons, become 0.
      in[i] = v > 1.0f ? 255 : v >= 0.0f ? static_cast<uint8_t>(v * 255.0f) : 0;
    }
    cmsDoTransform(transform->transform, in, out, 1);
  }
  // Three components occur for RGB output alone, so the count is enough to detect it: bytes 10,
  // 20, 30 come out as 30/255, 20/255, 10/255.
  const int32_t n = transform->outputComponents;
  for (int32_t i = 0; i < n; ++i) {
    // RGB pixels are stored B, G, R; colours are given R, G, B.
    const uint8_t byte = n == 3 ? out[2 - i] : out[i];
    destValues[i] = byte * (1.0f / 255.0f);
  }
}

void CQZ_IccModule::TranslateScanline(CQZ_IccTransform* transform, uint8_t* dest,
                                      const uint8_t* src, int32_t pixels) {
  // A negative count would turn into a huge unsigned one in the cast below.
  if (pixels <= 0) return;
  cmsDoTransform(transform->transform, src, dest, static_cast<cmsUInt32Number>(pixels));
}

int32_t QZ_IccInputComponents(const CQZ_IccTransform* transform) {
  return transform->inputComponents;
}

int32_t QZ_IccOutputComponents(const CQZ_IccTransform* transform) {
  return transform->outputComponents;
}
