/*
 * Checks each drawing request, cuts some of them to the cached clip box, and hands the rest to the
 * driver or to a fallback that reads the target back, composes in memory and writes the result.
 * SetDriver fills the cached size, capabilities and clip box, and the methods that change the
 * driver's clip reread that box afterwards, so the early exits and fallbacks can rely on it. The
 * capability bits decide between the direct call and the detour. The return value 1 also covers
 * requests that paint nothing, and 0 means refused. The bitmap device at the end adds a target in
 * memory and the rules for who deletes it.
 */
#include "render/ge/cqz_outputdevice.h"

#include <algorithm>
#include <cmath>

#include "base/cqz_affinematrix.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_rasterdriver.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

// Zero stands for a paint that is switched off and does not count as translucent. DrawPath first
// reduces colours of alpha 0 to plain zero, so this test never sees an invisible colour with other
// bytes set.
bool IsTranslucent(uint32_t argb) { return argb && QZ_ARGBAlpha(argb) < 255; }

// The rectangle (left, top, left + width, top + height) normalised, with the
// far edges kept inside the 32-bit range.
CQZ_RectI SpanRect(int left, int top, int width, int height) {
  // The sum is made in 64 bits because start + extent can overflow an int: 2147483000 + 1000 gives
  // 2147484000, which is clamped to 2147483647.
  auto far_edge = [](int start, int extent) {
    return int(std::clamp<int64_t>(int64_t(start) + extent, INT32_MIN, INT32_MAX));
  };
  CQZ_RectI rect{left, top, far_edge(left, width), far_edge(top, height)};
  // A negative extent means a mirrored image, so the edges are put in order: left 10 with width -4
  // becomes 6..10.
  rect.Normalize();
  return rect;
}

bool IsEmpty(const CQZ_RectI& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Drops the outer pixel row or column on the side that lies further outside
// the float edges when the outer run is one longer than the covered length.
void FitRun(int32_t& low, int32_t& high, float f_low, float f_high) {
  // Example: float edges 0.8..2.6 inside the outer run 0..3 cover 1.8, so two pixels are wanted.
  // The far side overshoots by 0.4 and the near side by 0.8, so low moves up and the run becomes
  // 1..3.
  float extent = std::ceil(f_high - f_low);
  int64_t length = extent < 1 ? 1 : int64_t(std::min(extent, 2147483647.0f));
  // A rectangle without thickness that lies exactly on a pixel edge still gets one pixel, so 5..5
  // becomes 5..6 and stays visible.
  if (extent < 1 && low == high) high = low + 1;
  // The difference is taken in 64 bits because low and high may lie at opposite ends of the int
  // range.
  if (int64_t(high) - low >= length + 1) {
    if (high - f_high < f_low - low) {
      ++low;
    } else {
      --high;
    }
  }
}

}  // namespace

CQZ_OutputDevice::~CQZ_OutputDevice() { delete driver_; }

// Takes ownership. The old driver is gone before the new one is queried, and a null driver is
// allowed: it leaves a device of size zero whose operations answer 0 or do nothing.
void CQZ_OutputDevice::SetDriver(IQZ_DeviceDriver* driver) {
  delete driver_;
  driver_ = driver;
  InitDeviceInfo();
}

// Must run after each change of driver_, since the other methods use these cached values instead
// of asking again. The clip box comes last because its fallback needs the new width and height.
void CQZ_OutputDevice::InitDeviceInfo() {
  if (!driver_) {
    width_ = height_ = bpp_ = render_caps_ = device_class_ = 0;
    clip_box_ = CQZ_RectI();
    return;
  }
  width_ = driver_->GetDeviceCaps(QZ_CAPS_WIDTH);
  height_ = driver_->GetDeviceCaps(QZ_CAPS_HEIGHT);
  bpp_ = driver_->GetDeviceCaps(QZ_CAPS_BPP);
  render_caps_ = driver_->GetDeviceCaps(QZ_CAPS_RENDER_CAPS);
  device_class_ = driver_->GetDeviceCaps(QZ_CAPS_DEVICE_CLASS);
  UpdateClipBox();
}

void CQZ_OutputDevice::UpdateClipBox() {
  // A driver that reports no clip box is treated as unclipped, which means the whole device area.
  if (!driver_ || !driver_->GetClipBox(&clip_box_)) clip_box_ = {0, 0, width_, height_};
}

int CQZ_OutputDevice::GetDeviceCaps(int id) const {
  return driver_ ? driver_->GetDeviceCaps(id) : 0;
}

int CQZ_OutputDevice::StartRendering() { return driver_ ? driver_->StartRendering() : 0; }

void CQZ_OutputDevice::EndRendering() {
  if (driver_) driver_->EndRendering();
}

void CQZ_OutputDevice::SaveState() {
  if (driver_) driver_->SaveState();
}

void CQZ_OutputDevice::RestoreState(bool keep_saved) {
  if (!driver_) return;
  driver_->RestoreState(keep_saved);
  // Restoring may widen the clip again, so the cached box has to be read anew. SaveState leaves
  // the clip alone and needs no such step.
  UpdateClipBox();
}

int CQZ_OutputDevice::SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                      int fill_mode) {
  // On refusal the cached box stays as it was. On success it is reread, because the new clip is
  // the old one narrowed by the path and not simply the path's own box.
  if (!driver_ || !path || !driver_->SetClipPathFill(path, matrix, fill_mode)) return 0;
  UpdateClipBox();
  return 1;
}

int CQZ_OutputDevice::SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                        const CQZ_StrokeStyle* style) {
  if (!driver_ || !path || !style || !driver_->SetClipPathStroke(path, matrix, style)) return 0;
  UpdateClipBox();
  return 1;
}

// Goes through the path clip, so the driver needs no separate entry for rectangles. The
// coordinates are already device pixels, hence no matrix.
int CQZ_OutputDevice::SetClipRect(const CQZ_RectI& rect) {
  CQZ_VectorPath path;
  if (!path.AppendRect(float(rect.left), float(rect.bottom), float(rect.right), float(rect.top))) {
    return 0;
  }
  return SetClipPathFill(&path, nullptr, QZ_FILL_WINDING);
}

int CQZ_OutputDevice::DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                               const CQZ_StrokeStyle* style, uint32_t fill_argb,
                               uint32_t stroke_argb, int fill_mode) {
  if (!driver_) return 0;
  // A colour of alpha 0 paints nothing, whatever its other bytes.
  if ((fill_mode & QZ_FILL_RULE_MASK) == 0 || QZ_ARGBAlpha(fill_argb) == 0) fill_argb = 0;
  // Without a style there is no stroke, so from here on a nonzero stroke_argb guarantees that
  // style is not null. DrawPathThroughBitmap depends on this when it reads the line width.
  if (!style || QZ_ARGBAlpha(stroke_argb) == 0) stroke_argb = 0;
  if (!path || (fill_argb == 0 && stroke_argb == 0)) return 1;
  const int count = path->GetPointCount();
  // A fill over two points encloses no area and would leave no mark, so it is drawn as a thin
  // line. The points are transformed here because DrawCosmeticLine expects device coordinates.
  if (stroke_argb == 0 && count == 2) {
    const QZ_PathPoint* points = path->GetPoints();
    float x1 = points[0].x, y1 = points[0].y, x2 = points[1].x, y2 = points[1].y;
    if (matrix) {
      matrix->TransformPoint(x1, y1);
      matrix->TransformPoint(x2, y2);
    }
    DrawCosmeticLine(x1, y1, x2, y2, fill_argb);
    return 1;
  }
  // Four points, or five with the closing one, are only a cheap first test; IsRectAfterTransform
  // decides. When the shortcut answers 0, the path goes on through the general route below.
  if (stroke_argb == 0 && (count == 4 || count == 5) && !(fill_mode & QZ_FILL_NO_RECT_SHORTCUT) &&
      FillRectShortcut(path, matrix, fill_argb)) {
    return 1;
  }
  if ((IsTranslucent(fill_argb) || IsTranslucent(stroke_argb)) &&
      !(render_caps_ & QZ_RC_ALPHA_PATH)) {
    // Without read-back there is no way to mix the colour with what is already on the device, so
    // the request is refused.
    if (!(render_caps_ & QZ_RC_GET_BITS)) return 0;
    return DrawPathThroughBitmap(path, matrix, style, fill_argb, stroke_argb, fill_mode);
  }
  return driver_->DrawPath(path, matrix, style, fill_argb, stroke_argb, fill_mode);
}

int CQZ_OutputDevice::FillRectShortcut(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                       uint32_t fill_argb) {
  CQZ_RectF r;
  if (!path->IsRectAfterTransform(matrix, &r)) return 0;
  CQZ_RectI rect = r.GetOuterRect();
  FitRun(rect.left, rect.right, r.left, r.right);
  // The float rectangle keeps its smaller y in bottom, the integer one in top, so the two pairs
  // are passed in opposite order.
  FitRun(rect.top, rect.bottom, r.bottom, r.top);
  return FillRect(rect, fill_argb);
}

int CQZ_OutputDevice::DrawPathThroughBitmap(const CQZ_VectorPath* path,
                                            const CQZ_AffineMatrix* matrix,
                                            const CQZ_StrokeStyle* style, uint32_t fill_argb,
                                            uint32_t stroke_argb, int fill_mode) {
  // The stroke reaches beyond the path's points by its width and its mitred corners, so it needs
  // the larger box. The box is measured in user space and transformed afterwards.
  CQZ_RectF box = stroke_argb ? path->GetBoundingBoxEx(style->line_width, style->miter_limit)
                              : path->GetBoundingBox();
  if (matrix) box.Transform(*matrix);
  CQZ_RectI area = box.GetOuterRect();
  // One pixel more on every side: strokes are never thinner than one pixel,
  // whatever their width in user space.
  area = {area.left > INT32_MIN ? area.left - 1 : area.left,
          area.top > INT32_MIN ? area.top - 1 : area.top,
          area.right < INT32_MAX ? area.right + 1 : area.right,
          area.bottom < INT32_MAX ? area.bottom + 1 : area.bottom};
  // Cutting to the clip box keeps the copy no larger than what can be seen, and an empty result
  // means success with nothing to draw.
  area.Intersect(clip_box_);
  if (IsEmpty(area)) return 1;
  CQZ_Bitmap backdrop;
  if (!CreateCompatibleBitmap(&backdrop, area.right - area.left, area.bottom - area.top)) return 0;
  if (!driver_->GetBitmap(&backdrop, area.left, area.top)) return 0;
  // Declared after the backdrop so that it is destroyed first: its driver draws into that bitmap,
  // which it does not own.
  CQZ_BitmapDevice scratch;
  if (!scratch.Attach(&backdrop)) return 0;
  CQZ_AffineMatrix moved;
  if (matrix) moved = *matrix;
  // Shifts device space so that the area's corner falls on pixel (0, 0) of the copy: with
  // area.left 100, a point at device x 130 lands in column 30.
  moved.Translate(-area.left, -area.top);
  scratch.DrawPath(path, &moved, style, fill_argb, stroke_argb, fill_mode);
  const CQZ_RectI whole{0, 0, backdrop.GetWidth(), backdrop.GetHeight()};
  // The copy already holds the old pixels with the path mixed in, so it replaces the area with the
  // normal blend mode.
  driver_->SetBitmap(&backdrop, 0, whole, area.left, area.top, 0);
  return 1;
}

int CQZ_OutputDevice::SetPixel(int x, int y, uint32_t argb) {
  if (!driver_) return 0;
  if (QZ_ARGBAlpha(argb) == 0) return 1;
  return driver_->SetPixel(x, y, argb);
}

int CQZ_OutputDevice::FillRect(const CQZ_RectI& rect, uint32_t argb) {
  if (!driver_) return 0;
  if (QZ_ARGBAlpha(argb) == 0) return 1;
  // The driver is tried first whatever the alpha. Only after it refuses is the visible part read
  // back, filled in memory and written again.
  if (driver_->FillRect(rect, argb)) return 1;
  if (!(render_caps_ & QZ_RC_GET_BITS)) return 0;
  CQZ_RectI area = rect;
  area.Intersect(clip_box_);
  if (IsEmpty(area)) return 1;
  CQZ_Bitmap backdrop;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (!CreateCompatibleBitmap(&backdrop, width, height)) return 0;
  if (!driver_->GetBitmap(&backdrop, area.left, area.top)) return 0;
  backdrop.CompositeFill(0, 0, width, height, argb);
  driver_->SetBitmap(&backdrop, 0, {0, 0, width, height}, area.left, area.top, 0);
  return 1;
}

int CQZ_OutputDevice::DrawCosmeticLine(float x1, float y1, float x2, float y2, uint32_t argb) {
  if (!driver_) return 0;
  if (QZ_ARGBAlpha(argb) == 0) return 1;
  // A translucent line is offered to the driver only if it can draw translucent paths. Otherwise,
  // or when it declines, the line becomes a stroked path of two points with the default style.
  if ((QZ_ARGBAlpha(argb) == 255 || (render_caps_ & QZ_RC_ALPHA_PATH)) &&
      driver_->DrawCosmeticLine(x1, y1, x2, y2, argb)) {
    return 1;
  }
  CQZ_VectorPath path;
  if (!path.SetPointCount(2)) return 0;
  path.SetPoint(0, x1, y1, QZ_PT_MOVETO);
  path.SetPoint(1, x2, y2, QZ_PT_LINETO);
  CQZ_StrokeStyle style;
  // The fill mode 0 carries no fill rule, so only the stroke is painted.
  return driver_->DrawPath(&path, nullptr, &style, 0, argb, 0);
}

int CQZ_OutputDevice::GetBitmap(CQZ_Bitmap* bitmap, int left, int top) {
  if (!driver_ || !bitmap || !(render_caps_ & QZ_RC_GET_BITS)) return 0;
  return driver_->GetBitmap(bitmap, left, top);
}

int CQZ_OutputDevice::SetBitmap(const CQZ_BitmapSource* source, int left, int top, int blend_mode) {
  if (!driver_) return 0;
  if (!source) return 1;
  CQZ_RectI dest = SpanRect(left, top, source->GetWidth(), source->GetHeight());
  dest.Intersect(clip_box_);
  if (IsEmpty(dest)) return 1;
  // The part of the source that is still visible: with left -5, a source 20 wide and a clip
  // starting at 0, dest is 0..15 and the source columns are 5..20.
  const CQZ_RectI src_rect{dest.left - left, dest.top - top, dest.right - left, dest.bottom - top};
  // Both abilities are needed for the direct call: a blend mode other than 0 and per-pixel alpha
  // each depend on a capability bit of their own.
  const bool blend_ok = blend_mode == 0 || (render_caps_ & QZ_RC_BLEND_MODE);
  const bool alpha_ok = source->GetFormat() != QZ_FMT_ARGB || (render_caps_ & QZ_RC_ALPHA_IMAGE);
  if (blend_ok && alpha_ok) {
    return driver_->SetBitmap(source, 0, src_rect, dest.left, dest.top, blend_mode);
  }
  if (!(render_caps_ & QZ_RC_GET_BITS)) return 0;
  return CompositeThroughBitmap(source, src_rect, dest, blend_mode);
}

// Expects a dest that is not empty and lies inside the clip box, and a device that can read back;
// SetBitmap has checked both.
int CQZ_OutputDevice::CompositeThroughBitmap(const CQZ_BitmapSource* source,
                                             const CQZ_RectI& src_rect, const CQZ_RectI& dest,
                                             int blend_mode) {
  const int width = dest.right - dest.left, height = dest.bottom - dest.top;
  CQZ_Bitmap backdrop;
  if (!backdrop.Create(width, height, QZ_FMT_RGB32)) return 0;
  if (!driver_->GetBitmap(&backdrop, dest.left, dest.top)) return 0;
  // The blend mode is applied here against the pixels read back. The result is then written with
  // mode 0, or it would be blended twice.
  backdrop.CompositeFrom(0, 0, width, height, source, src_rect.left, src_rect.top, blend_mode,
                         nullptr);
  return driver_->SetBitmap(&backdrop, 0, {0, 0, width, height}, dest.left, dest.top, 0);
}

int CQZ_OutputDevice::SetBitMask(const CQZ_BitmapSource* mask, int left, int top, uint32_t argb) {
  if (!driver_) return 0;
  if (!mask || QZ_ARGBAlpha(argb) == 0) return 1;
  return driver_->SetBitmap(mask, argb, {0, 0, mask->GetWidth(), mask->GetHeight()}, left, top, 0);
}

int CQZ_OutputDevice::StretchBitmap(const CQZ_BitmapSource* source, int left, int top, int width,
                                    int height, int flags) {
  // Colour 0 suits a source with pixels of its own. An alpha mask passed this way counts as fully
  // transparent and draws nothing.
  return StretchBitMask(source, left, top, width, height, 0, flags);
}

int CQZ_OutputDevice::StretchBitMask(const CQZ_BitmapSource* mask, int left, int top, int width,
                                     int height, uint32_t argb, int flags) {
  if (!driver_) return 0;
  // The colour matters only to an alpha mask, so other bitmaps are drawn even when argb is 0.
  if (!mask || (mask->IsAlphaMask() && QZ_ARGBAlpha(argb) == 0)) return 1;
  CQZ_RectI clip = SpanRect(left, top, width, height);
  clip.Intersect(clip_box_);
  if (IsEmpty(clip)) return 1;
  // The clip is in ascending order, but width and height go on with their signs, since a negative
  // one tells the driver to mirror.
  return driver_->StretchBitmap(mask, argb, left, top, width, height, clip, flags);
}

int CQZ_OutputDevice::StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                                  const CQZ_AffineMatrix& matrix, int flags,
                                  IQZ_DeviceBitmapJob** job) {
  // Cleared before any check, so after a failure the caller holds null, which ContinueBitmap and
  // CancelBitmap both accept.
  if (job) *job = nullptr;
  if (!driver_ || !job) return 0;
  return driver_->StartBitmap(source, alpha, argb, matrix, flags, job);
}

int CQZ_OutputDevice::ContinueBitmap(IQZ_DeviceBitmapJob* job, IQZ_Pause* pause) {
  return driver_ && job ? driver_->ContinueBitmap(job, pause) : 0;
}

void CQZ_OutputDevice::CancelBitmap(IQZ_DeviceBitmapJob* job) {
  if (driver_ && job) driver_->CancelBitmap(job);
}

bool CQZ_OutputDevice::CreateCompatibleBitmap(CQZ_Bitmap* bitmap, int width, int height) const {
  return bitmap->Create(width, height,
                        (render_caps_ & QZ_RC_ALPHA_OUTPUT) ? QZ_FMT_ARGB : QZ_FMT_RGB);
}

CQZ_BitmapDevice::~CQZ_BitmapDevice() {
  SetDriver(nullptr);  // the driver goes before the bitmap it draws into
  // SetDriver has left driver_ null, so the base destructor finds nothing more to delete.
  if (owns_bitmap_) delete bitmap_;
}

// The old driver is deleted before the bitmap it may still refer to. The new bitmap counts as the
// caller's until Create says otherwise, and attaching null just detaches and answers false.
bool CQZ_BitmapDevice::Attach(CQZ_Bitmap* bitmap) {
  SetDriver(nullptr);
  if (owns_bitmap_) delete bitmap_;
  owns_bitmap_ = false;
  bitmap_ = bitmap;
  SetDriver(bitmap ? QZ_CreateRasterDriver(bitmap) : nullptr);
  return driver_ != nullptr;
}

bool CQZ_BitmapDevice::Create(int width, int height, int format) {
  CQZ_Bitmap* bitmap = new CQZ_Bitmap;
  // A failure here leaves the device as it was, with its earlier bitmap still attached.
  if (!bitmap || !bitmap->Create(width, height, format)) {
    delete bitmap;
    return false;
  }
  if (!Attach(bitmap)) {
    delete bitmap;
    // Attach has stored the pointer without owning it, so the bitmap is deleted here and the
    // pointer cleared to keep it from dangling.
    bitmap_ = nullptr;
    return false;
  }
  // Set only after Attach, which resets the flag.
  owns_bitmap_ = true;
  return true;
}
