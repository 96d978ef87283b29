// Draws one image object on an output device, step by step when the device
// draws images itself: optional content, opacity, the colour modes, stencil
// masks in the fill colour, soft masks with a matte, and the choice between
// the device's image drawing, a stretch and an affine transform.
#pragma once

#include <cstdint>

#include "base/cqz_affinematrix.h"
#include "base/cqz_memorymanager.h"

class CPDF_DIBTransferFunc;
class CPDF_ImageObject;
class CPDF_ImageSource;
class CPDF_PageRenderCache;
class CPDF_RenderStatus;
class CPDF_Stream;
class CQZ_Bitmap;
class CQZ_BitmapSource;
class CQZ_ImageTransformer;
class IQZ_DeviceBitmapJob;
class IQZ_Pause;

// Image drawing flags for the device, the stretcher and the transformer.
enum : int32_t {
  PDF_IMAGE_DOWNSAMPLE = 0x04,   // the fast road, no interpolation
  PDF_IMAGE_INTERPOLATE = 0x20,  // the image asks for smoothing
  PDF_IMAGE_NO_AUTO_DOWNSAMPLE = 0x40,
  PDF_IMAGE_JPEG_DATA = 0x1000,  // DCT or JPX data, for drivers that pass it on
};

// Colour images above this many decoded bytes are drawn through the fast
// down-sampling road: interpolating them costs far more than it shows.
constexpr int64_t PDF_IMAGE_DOWNSAMPLE_BYTES = 40000000;

class CPDF_ImageRenderer : public CQZ_Allocated {
 public:
  CPDF_ImageRenderer() = default;
  ~CPDF_ImageRenderer();
  CPDF_ImageRenderer(const CPDF_ImageRenderer&) = delete;
  CPDF_ImageRenderer& operator=(const CPDF_ImageRenderer&) = delete;

  // 1 when Continue must be called, 0 when finished (drawn, nothing to
  // draw, or failed: see GetResult).
  int32_t Start(CPDF_RenderStatus* status, const CPDF_ImageObject* object,
                const CQZ_AffineMatrix& matrix);
  // Draws a given source (not owned) mapped from the unit square by the
  // matrix; a mask is painted with the colour.
  int32_t StartWithSource(CPDF_RenderStatus* status, const CQZ_BitmapSource* source, uint32_t argb,
                          int32_t alpha, const CQZ_AffineMatrix& matrix, int32_t flags);
  // 1 while work remains.
  int32_t Continue(IQZ_Pause* pause);
  // 0 when the device could not draw the image (the pass draws it another
  // way); 1 otherwise.
  int32_t GetResult() const { return result_; }

 private:
  // The image's source and mask, from the page cache when there is one;
  // false when the image does not load.
  bool LoadImage(const CPDF_ImageObject* object);
  int32_t StartDeviceImage();
  int32_t StartSoftMasked();
  int32_t DrawAsWhite();
  // Draws the source with the renderer's colour and alpha into a bitmap of
  // the format over the rectangle; null when it cannot be made.
  CQZ_Bitmap* DrawOffscreen(const CQZ_BitmapSource* source, int32_t left, int32_t top,
                            int32_t width, int32_t height, int format, uint32_t argb,
                            uint32_t background);

  enum Mode { kNone = 0, kTransforming = 2, kDevice = 3 };

  int32_t result_ = 1;
  CPDF_RenderStatus* status_ = nullptr;
  int32_t mode_ = kNone;
  CQZ_AffineMatrix image_matrix_;
  // The page cache the image came from (released when the drawing ends),
  // and its stream.
  CPDF_PageRenderCache* cache_ = nullptr;
  const CPDF_Stream* cached_stream_ = nullptr;
  // Images drawn without a page cache are loaded for the one drawing.
  CPDF_ImageSource* owned_image_ = nullptr;
  CPDF_ImageSource* owned_mask_ = nullptr;
  const CQZ_BitmapSource* mask_ = nullptr;
  int32_t matte_ = -1;
  const CQZ_BitmapSource* source_ = nullptr;
  CQZ_Bitmap* owned_bitmap_ = nullptr;
  CPDF_DIBTransferFunc* transferred_ = nullptr;  // owned, over the loaded source
  int32_t alpha_ = 255;
  uint32_t argb_ = 0;
  int32_t flags_ = 0;
  CQZ_ImageTransformer* transformer_ = nullptr;  // owned
  IQZ_DeviceBitmapJob* job_ = nullptr;
};
