/*
 * Draws one image on the device of a render status, in steps that can pause. Start finds the
 * decoded source, lays colour changes over it by moving source_ to each new layer, and then takes
 * the white, the soft-masked or the plain device route. A nonzero result means Continue has to be
 * called until it returns 0. The device route tries the device's own drawing first and falls back
 * to stretching, compositing or a stepwise transform. Soft-masked images render picture and mask
 * through nested renderers of this same class.
 */
#include "render/pdfrender/cpdf_imagerenderer.h"

#include <cmath>

#include "base/qz_round.h"
#include "pdf/object/cpdf_array.h"
#include "pdf/object/cpdf_dictionary.h"
#include "pdf/object/cpdf_stream.h"
#include "pdf/page/cpdf_image.h"
#include "pdf/page/cpdf_pageobject.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_imagetransformer.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/pdfrender/cpdf_dibtransferfunc.h"
#include "render/pdfrender/cpdf_docrenderdata.h"
#include "render/pdfrender/cpdf_imagesource.h"
#include "render/pdfrender/cpdf_pagerendercache.h"
#include "render/pdfrender/cpdf_rendercontext.h"
#include "render/pdfrender/cpdf_renderstatus.h"

namespace {

// Sizes of the image on the device: the lengths its unit square's sides
// take under the matrix, at least 1 (also for a matrix that does not compare).
int DeviceExtent(float x, float y) {
  const double length = std::ceil(std::hypot(double(x), double(y)));
  // Written as a negation because NaN fails every comparison and so also ends up as 1.
  if (!(length >= 1)) return 1;
  // Casting a double beyond the int range is undefined, hence the clamp. Sides of (3, 4) give 5,
  // (0.3, 0) gives 1.
  return length >= INT32_MAX ? INT32_MAX : int(length);
}

bool IsJpegFilter(const CQZ_String8& name) {
  return name.Equal("DCTDecode") || name.Equal("JPXDecode");
}

// A DCT or JPX filter anywhere in the stream's chain.
bool HasJpegData(const CPDF_Stream* stream) {
  const CPDF_Object* filter = stream->GetStreamDict()->GetElementValue("Filter");
  if (!filter) return false;
  if (const CPDF_Array* filters = filter->AsArray()) {
    for (int i = 0; i < filters->GetCount(); ++i)
      if (IsJpegFilter(filters->GetString(i))) return true;
    return false;
  }
  return IsJpegFilter(filter->GetString());
}

// Allows a skew of less than half a device pixel across the whole image. A quarter turn has a and
// d at 0 and is not upright, so it goes to the transform route.
bool IsUpright(const CQZ_AffineMatrix& m) {
  return std::fabs(m.b) < 0.5f && m.a != 0 && std::fabs(m.c) < 0.5f && m.d != 0;
}

// The device rectangle of the unit square under an upright matrix, with
// signed sizes that mirror as the matrix does.
void UprightRect(const CQZ_AffineMatrix& m, int32_t& left, int32_t& top, int32_t& width,
                 int32_t& height, CQZ_RectI& box) {
  box = m.GetUnitRect().GetOuterRect();
  width = box.right - box.left;
  height = box.bottom - box.top;
  // Image rows start at the top of the unit square while device y grows downward, so a negative d
  // is the unmirrored case. For a = -100 and a box from 50 to 150, width becomes -100 and left
  // becomes 150, the edge the drawing starts from.
  if (m.a < 0) width = -width;
  if (m.d > 0) height = -height;
  left = width > 0 ? box.left : box.right;
  top = height > 0 ? box.top : box.bottom;
}

uint32_t ScaleAlpha(uint32_t argb, int32_t alpha) {
  if (alpha >= 255) return argb;
  // Replaces only the alpha byte: 128 scaled by 128 is 16384 / 255 = 64.
  return (argb & 0xFFFFFF) | uint32_t(QZ_ARGBAlpha(argb) * alpha / 255) << 24;
}

}  // namespace

// Work started on source_ ends first, then the layers built over it go, and the cached stream is
// released last. The status is still used here for its device, so it has to outlive the renderer.
CPDF_ImageRenderer::~CPDF_ImageRenderer() {
  delete transformer_;
  if (job_) status_->GetDevice()->CancelBitmap(job_);
  delete owned_bitmap_;
  delete transferred_;
  delete owned_image_;
  delete owned_mask_;
  if (cache_) cache_->ReleaseCachedBitmap(cached_stream_);
}

bool CPDF_ImageRenderer::LoadImage(const CPDF_ImageObject* object) {
  const CPDF_Image* image = object->image;
  CPDF_RenderContext* context = status_->GetContext();
  if (CPDF_PageRenderCache* cache = context ? context->GetPageCache() : nullptr) {
    cache->GetCachedBitmap(image->GetStream(), source_, mask_, matte_);
    // The cache keeps ownership of what it hands out. cache_ is recorded even when no source came
    // back, so the destructor pairs this call with a release either way.
    cache_ = cache;
    cached_stream_ = image->GetStream();
    return source_ != nullptr;
  }
  // Without a page cache the renderer decodes the image itself and owns both picture and mask.
  owned_image_ = new CPDF_ImageSource;
  if (!owned_image_ ||
      !owned_image_->Load(image->GetDocument(), image->GetStream(), &owned_mask_, &matte_))
    return false;
  source_ = owned_image_;
  mask_ = owned_mask_;
  return true;
}

int32_t CPDF_ImageRenderer::Start(CPDF_RenderStatus* status, const CPDF_ImageObject* object,
                                  const CQZ_AffineMatrix& matrix) {
  status_ = status;
  const CPDF_RenderOptions& options = status->GetOptions();
  const CPDF_Image* image = object->image;
  if (!image || !image->GetStream()) return 0;
  if (image->GetOC() && options.oc_checker && !options.oc_checker->CheckOCG(image->GetOC()))
    return 0;
  image_matrix_ = object->matrix;
  // The object's own placement applies first, then the caller's matrix to device space.
  image_matrix_.Concat(matrix);
  if (!LoadImage(object)) return 0;
  if (const CPDF_GeneralStateData* general = object->general_state.GetObject())
    alpha_ = QZ_Round(general->fill_alpha * 255);
  // Leaves before the transfer function and the gray conversion, as this mode uses the source's
  // shape and opacity but not its colours.
  if (options.color_mode == PDF_RENDER_COLOR_WHITE) return DrawAsWhite();
  const CPDF_GeneralStateData* general = object->general_state.GetObject();
  const CPDF_TransferFunc* transfer =
      general && general->transfer ? status->GetTransferFunc(general->transfer) : nullptr;
  // A transfer function that maps each byte to itself is skipped, which saves a pass over the
  // pixels.
  if (transfer && !transfer->identity) {
    transferred_ = new CPDF_DIBTransferFunc(transfer);
    if (!transferred_ || !transferred_->Load(source_, false)) return 0;
    // The new layer was loaded from the previous source, which therefore has to live as long as it
    // does.
    source_ = transferred_;
  }
  // A mask has no colours of its own and takes the object's fill colour, so the gray conversion is
  // only for other sources.
  if (source_->IsAlphaMask()) {
    argb_ = status->GetFillArgb(object);
  } else if (options.color_mode == PDF_RENDER_COLOR_GRAY) {
    // The conversion works in place, so it needs a private copy: the source may belong to the page
    // cache and be drawn again in other colours.
    owned_bitmap_ = source_->Clone();
    if (!owned_bitmap_) return 0;
    owned_bitmap_->ConvertColorScale(options.fore_color, options.back_color);
    source_ = owned_bitmap_;
  }
  if (options.flags & PDF_RENDER_IMAGE_QUALITY)
    flags_ |= PDF_IMAGE_DOWNSAMPLE;
  else if (options.flags & PDF_RENDER_CELL_QUALITY)
    flags_ |= PDF_IMAGE_NO_AUTO_DOWNSAMPLE;
  if (status->GetDevice()->GetDeviceClass() != QZ_DEVICE_DISPLAY && HasJpegData(image->GetStream()))
    flags_ |= PDF_IMAGE_JPEG_DATA;
  if (image->IsInterpolate()) flags_ |= PDF_IMAGE_INTERPOLATE;
  return mask_ ? StartSoftMasked() : StartDeviceImage();
}

// Entry for a source that is already prepared: no loading, visibility check or colour mode. The
// caller keeps ownership, and the source has to stay alive until drawing is done.
int32_t CPDF_ImageRenderer::StartWithSource(CPDF_RenderStatus* status,
                                            const CQZ_BitmapSource* source, uint32_t argb,
                                            int32_t alpha, const CQZ_AffineMatrix& matrix,
                                            int32_t flags) {
  status_ = status;
  source_ = source;
  argb_ = argb;
  alpha_ = alpha;
  image_matrix_ = matrix;
  flags_ = flags;
  return StartDeviceImage();
}

int32_t CPDF_ImageRenderer::StartDeviceImage() {
  CQZ_OutputDevice* device = status_->GetDevice();
  // Every device is given rows for the size it draws at, whatever size an
  // earlier drawing of a shared source asked for.
  source_->SetDownSampleSize(DeviceExtent(image_matrix_.a, image_matrix_.b),
                             DeviceExtent(image_matrix_.c, image_matrix_.d));
  // Size of the full picture, computed in 64 bits: 4000 x 3000 at 24 bits is 36000000 bytes.
  // One-bit sources come out as 0 and are excluded below as well.
  int64_t bytes = int64_t(source_->GetHeight()) * source_->GetWidth() * (source_->GetBPP() / 8);
  if (source_->GetBPP() > 1 && bytes > PDF_IMAGE_DOWNSAMPLE_BYTES &&
      !(flags_ & PDF_IMAGE_NO_AUTO_DOWNSAMPLE))
    flags_ |= PDF_IMAGE_DOWNSAMPLE;
  // The device accepted the image. Without a job it is already finished; with one, Continue drives
  // it to the end.
  if (device->StartBitmap(source_, alpha_, argb_, image_matrix_, flags_, &job_)) {
    if (!job_) return 0;
    mode_ = kDevice;
    return 1;
  }
  bool can_composite = device->GetDeviceClass() == QZ_DEVICE_DISPLAY;
  if (IsUpright(image_matrix_)) {
    int32_t left, top, width, height;
    CQZ_RectI box;
    UprightRect(image_matrix_, left, top, width, height, box);
    // StretchBitmap takes no opacity, so only fully opaque pictures can go this way. A mask can be
    // translucent, as its opacity is folded into the colour's alpha.
    if (!source_->IsAlphaMask() && alpha_ == 255 &&
        device->StretchBitmap(source_, left, top, width, height, flags_))
      return 0;
    if (source_->IsAlphaMask() && device->StretchBitMask(source_, left, top, width, height,
                                                         ScaleAlpha(argb_, alpha_), flags_))
      return 0;
    if (!can_composite) {
      result_ = 0;
      return 1;
    }
    CQZ_RectI visible = box;
    visible.Intersect(device->GetClipBox());
    if (visible.right <= visible.left || visible.bottom <= visible.top) return 0;
    // The clip is relative to the image's box: a box starting at 100 and visible from 120 gives a
    // clip starting at 20. Only that part is stretched, and it is then placed at the visible
    // corner.
    CQZ_RectI clip{visible.left - box.left, visible.top - box.top, visible.right - box.left,
                   visible.bottom - box.top};
    CQZ_Bitmap* stretched = source_->StretchTo(width, height, flags_, &clip);
    status_->CompositeDIBitmap(stretched, visible.left, visible.top, argb_, alpha_, 0, false);
    delete stretched;
    return 0;
  }
  if (!can_composite) {
    result_ = 0;
    return 0;
  }
  // Rotated or skewed images are turned into an upright bitmap in steps, limited to the clip box;
  // Continue draws it once it is complete.
  transformer_ = new CQZ_ImageTransformer;
  if (!transformer_) return 0;
  CQZ_RectI clip = device->GetClipBox();
  if (!transformer_->Start(source_, image_matrix_, flags_, &clip)) return 0;
  mode_ = kTransforming;
  return 1;
}

int32_t CPDF_ImageRenderer::Continue(IQZ_Pause* pause) {
  CQZ_OutputDevice* device = status_ ? status_->GetDevice() : nullptr;
  if (mode_ == kDevice) return device->ContinueBitmap(job_, pause);
  if (mode_ != kTransforming) return 0;
  if (transformer_->Continue(pause)) return 1;
  // Cleared before the result is drawn, so a further call finds nothing to do and returns 0.
  mode_ = kNone;
  // Detaching passes the bitmap to this method, which deletes it after drawing.
  CQZ_Bitmap* bitmap = transformer_->DetachBitmap();
  if (!bitmap) return 0;
  int left = transformer_->GetLeft(), top = transformer_->GetTop();
  if (bitmap->IsAlphaMask()) {
    result_ = device->SetBitMask(bitmap, left, top, ScaleAlpha(argb_, alpha_));
  } else {
    // SetBitmap takes no opacity, so it is multiplied into the pixels first; the mask branch
    // carries it in the colour instead.
    if (alpha_ < 255) bitmap->MultiplyAlpha(alpha_);
    result_ = device->SetBitmap(bitmap, left, top, 0);
  }
  delete bitmap;
  return 0;
}

// Renders a source into a new bitmap covering the given device rectangle, through a pass and
// renderer of its own. The caller owns the result; null means the bitmap or the pass could not be
// set up.
CQZ_Bitmap* CPDF_ImageRenderer::DrawOffscreen(const CQZ_BitmapSource* source, int32_t left,
                                              int32_t top, int32_t width, int32_t height,
                                              int format, uint32_t argb, uint32_t background) {
  CQZ_Bitmap* bitmap = new CQZ_Bitmap;
  if (!bitmap || !bitmap->Create(width, height, format)) {
    delete bitmap;
    return nullptr;
  }
  bitmap->Clear(background);
  CQZ_BitmapDevice device;
  CPDF_RenderStatus pass;
  if (!device.Attach(bitmap) || !pass.Initialize(status_->GetContext(), &device, nullptr, nullptr,
                                                 nullptr, nullptr, &status_->GetOptions(), 0)) {
    delete bitmap;
    return nullptr;
  }
  CQZ_AffineMatrix matrix = image_matrix_;
  // Moves the rectangle's corner to the bitmap's origin, so device position (left, top) lands on
  // pixel (0, 0).
  matrix.Translate(-left, -top);
  // Declared after the pass so that it is destroyed before it, as its destructor may still use the
  // status.
  CPDF_ImageRenderer renderer;
  // Opacity is 255 here because StartSoftMasked applies alpha_ once to the combined result. With
  // no pause object the loop runs until the drawing is finished.
  if (renderer.StartWithSource(&pass, source, argb, 255, matrix, flags_))
    while (renderer.Continue(nullptr)) {
    }
  return bitmap;
}

int32_t CPDF_ImageRenderer::StartSoftMasked() {
  CQZ_OutputDevice* device = status_->GetDevice();
  if (device->GetDeviceClass() != QZ_DEVICE_DISPLAY) {
    result_ = 0;
    return 0;
  }
  CQZ_RectI rect = image_matrix_.GetUnitRect().GetOuterRect();
  // Only the visible part is rendered; picture and mask share this rectangle, so their pixels
  // correspond one to one.
  rect.Intersect(device->GetClipBox());
  int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 0;
  CQZ_Bitmap* image =
      DrawOffscreen(source_, rect.left, rect.top, width, height, QZ_FMT_RGB32, 0, 0x00FFFFFF);
  // The background of 0 leaves pixels the mask does not reach uncovered. A mask source is painted
  // in opaque white, which reads as full coverage.
  CQZ_Bitmap* mask =
      DrawOffscreen(mask_, rect.left, rect.top, width, height, QZ_FMT_8BPP, 0xFFFFFFFF, 0);
  // The mask's gray levels are its coverage.
  CQZ_Bitmap* coverage = mask && mask->ConvertFormat(QZ_FMT_MASK8) ? mask : nullptr;
  if (image && coverage) {
    if (matte_ != PDF_NO_MATTE) {
      const int matte[3] = {matte_ & 0xFF, (matte_ >> 8) & 0xFF, (matte_ >> 16) & 0xFF};
      for (int y = 0; y < height; ++y) {
        uint8_t* pixel = image->GetWritableScanline(y);
        const uint8_t* row = coverage->GetScanline(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
          int m = row[x];
          // Uncovered pixels stay as they are: they will be fully transparent, and m is the
          // divisor below.
          if (!m) continue;
          for (int c = 0; c < 3; ++c) {
            // Undoes the blending with the matte colour: matte 0, value 64 and coverage 128 give
            // 64 * 255 / 128 = 127. Low coverage can push the result outside a byte, hence the
            // clamp.
            int v = matte[c] + (pixel[c] - matte[c]) * 255 / m;
            pixel[c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
          }
        }
      }
    }
    // The matte has to be removed before this point, as the loop works on plain colours. Coverage
    // becomes the alpha channel and the object's opacity is multiplied on top.
    if (image->ConvertFormat(QZ_FMT_ARGB) && image->MultiplyAlphaMask(coverage)) {
      if (alpha_ < 255) image->MultiplyAlpha(alpha_);
      device->SetBitmap(image, rect.left, rect.top, 0);
    }
  }
  delete image;
  delete mask;
  return 0;
}

int32_t CPDF_ImageRenderer::DrawAsWhite() {
  CQZ_OutputDevice* device = status_->GetDevice();
  // Opaque: white for an opaque image, the grey of its opacity for a
  // translucent one.
  const uint32_t white = 0xFF000000u | uint32_t(alpha_) * 0x010101u;
  // With neither mask nor alpha the shape is the whole unit square, so a filled path under the
  // image matrix covers it at any angle.
  if (!source_->IsAlphaMask() && !source_->HasAlpha()) {
    CQZ_VectorPath square;
    if (square.AppendRect(0, 0, 1, 1))
      device->DrawPath(&square, &image_matrix_, nullptr, white, 0, QZ_FILL_WINDING);
    return 0;
  }
  CQZ_Bitmap* alpha_copy = source_->HasAlpha() ? source_->CloneAlphaMask() : nullptr;
  // Either the extracted alpha or the mask itself. Only alpha_copy belongs to this method, so it
  // alone is deleted at the end.
  const CQZ_BitmapSource* coverage = source_->HasAlpha() ? alpha_copy : source_;
  if (coverage && IsUpright(image_matrix_)) {
    int32_t left, top, width, height;
    CQZ_RectI box;
    UprightRect(image_matrix_, left, top, width, height, box);
    device->StretchBitMask(coverage, left, top, width, height, white, 0);
  } else if (coverage) {
    int left = 0, top = 0;
    // TransformTo sets left and top to where the turned mask belongs on the device.
    CQZ_Bitmap* turned = coverage->TransformTo(image_matrix_, left, top, 0, nullptr);
    if (turned) device->SetBitMask(turned, left, top, white);
    delete turned;
  }
  delete alpha_copy;
  return 0;
}
