/*
 * Draws paths, rectangles, pixels and images into a bitmap in memory, limited by the current clip.
 * A path is loaded into one reusable outline object and swept over the clip's box; the sweep
 * delivers runs of coverage to a span painter, which composites them into the target. A null clip
 * means the whole bitmap; otherwise it is a rectangle or a coverage mask that the clip calls can
 * only narrow, using the same sweep with a mask as the target. Saving puts copies of the clip on a
 * stack and restoring brings them back. Images go straight to the bitmap's compositing, through a
 * stretcher, or into a job that can be paused.
 */
#include "render/ge/cqz_rasterdriver.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/cqz_affinematrix.h"
#include "base/qz_stageclock.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_clipregion.h"
#include "render/ge/cqz_compositingsink.h"
#include "render/ge/cqz_imagerenderer.h"
#include "render/ge/cqz_imagestretcher.h"
#include "render/ge/cqz_rowcompositor.h"
#include "render/ge/cqz_strokestyle.h"
#include "render/ge/cqz_vectorpath.h"
#include "render/ge/qz_pathrasterizer_internal.h"

namespace {

// Paints coverage spans with one colour into a bitmap whose pixel (0, 0) lies
// at device (origin_x, origin_y), through the clip mask when there is one.
class BitmapSpanPainter : public IQZ_SpanSink {
 public:
  // Only a mask clip is applied by the painter. For a rectangular clip the caller must limit the
  // sweep to the clip's box, as no bounds are tested in Span.
  BitmapSpanPainter(CQZ_Bitmap* target, int origin_x, int origin_y, const CQZ_ClipRegion* clip,
                    bool full_cover)
      : target_(target), origin_x_(origin_x), origin_y_(origin_y), bytes_(target->GetBPP() / 8) {
    if (clip && clip->GetKind() == QZ_CLIP_MASK) {
      mask_ = clip->GetMask();
      mask_box_ = clip->GetBox();
    }
    // Full cover takes effect on ARGB targets only; other formats keep their smooth edges.
    full_cover_ = full_cover && target->GetFormat() == QZ_FMT_ARGB;
  }

  // Must succeed before the first span. The last argument tells the compositor whether a row of
  // clip coverage will come with each run.
  bool Init(uint32_t argb) {
    return compositor_.Init(target_->GetFormat(), QZ_FMT_MASK8, nullptr, argb, 0, bool(mask_));
  }

  void Span(int y, int x, int length, const uint8_t* covers) override {
    // Converts device coordinates to a byte position: with origin_x 100 and 3 bytes per pixel, x
    // 130 starts at byte 90 of the row.
    uint8_t* row = target_->GetWritableScanline(y - origin_y_) + size_t(x - origin_x_) * bytes_;
    const uint8_t* clip_row = nullptr;
    if (mask_) {
      // The mask's first pixel lies at the corner of the clip box, so the run has to be inside
      // that box or the pointer leaves the mask.
      clip_row = mask_.Get()->GetScanline(y - mask_box_.top) + (x - mask_box_.left);
    }
    if (full_cover_) {
      // Covered pixels take the whole colour: no anti-aliased seams.
      uint8_t solid[256];
      // The run is cut to the size of the stack buffer, so 600 pixels go as 256, 256 and 88. The
      // three pointers must advance together to stay on the same pixel.
      while (length > 0) {
        const int run = std::min(length, 256);
        for (int i = 0; i < run; ++i) solid[i] = covers[i] ? 255 : 0;
        compositor_.CompositeByteMaskRow(row, solid, run, clip_row);
        row += size_t(run) * bytes_;
        covers += run;
        if (clip_row) clip_row += run;
        length -= run;
      }
      return;
    }
    compositor_.CompositeByteMaskRow(row, covers, length, clip_row);
  }

 private:
  CQZ_Bitmap* target_;
  int origin_x_, origin_y_;
  int bytes_;
  // Holds a reference of its own, so the mask lives at least as long as the painter.
  CQZ_SharedBitmapRef mask_;
  CQZ_RectI mask_box_;
  bool full_cover_ = false;
  CQZ_RowCompositor compositor_;
};

bool IsEmptyRect(const CQZ_RectI& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Anything but the winding rule counts as even-odd, including a mode without rule bits; DrawPath
// excludes that case before it asks.
bool EvenOdd(int fill_mode) { return (fill_mode & QZ_FILL_RULE_MASK) != QZ_FILL_WINDING; }

}  // namespace

CQZ_RasterDriver* QZ_CreateRasterDriver(CQZ_Bitmap* bitmap) {
  return bitmap ? new CQZ_RasterDriver(bitmap) : nullptr;
}

CQZ_RasterDriver::CQZ_RasterDriver(CQZ_Bitmap* bitmap) : bitmap_(bitmap) {}

// The bitmap is not deleted, as the driver only borrows it. Saved entries may be null, which
// delete ignores, and a restored entry has left the list, so no clip is deleted twice.
CQZ_RasterDriver::~CQZ_RasterDriver() {
  delete clip_;
  for (int i = 0; i < saved_clips_.GetSize(); ++i) delete saved_clips_[i];
  delete outline_;
}

// Created on first use and shared by fills, strokes and clips. Each of them loads its own shape,
// so a shape must be swept before the next one is set. Null when memory runs out.
CQZ_PathRasterizer* CQZ_RasterDriver::Outline() {
  if (!outline_) outline_ = new CQZ_PathRasterizer;
  return outline_;
}

int CQZ_RasterDriver::GetDeviceCaps(int id) const {
  switch (id) {
    case QZ_CAPS_DEVICE_CLASS:
      return QZ_DEVICE_DISPLAY;
    case QZ_CAPS_WIDTH:
      return bitmap_->GetWidth();
    case QZ_CAPS_HEIGHT:
      return bitmap_->GetHeight();
    case QZ_CAPS_BPP:
      return bitmap_->GetBPP();
    case QZ_CAPS_RENDER_CAPS:
      // Only an ARGB target reports alpha output, which makes the output device choose ARGB for
      // its compatible bitmaps as well.
      return bitmap_->GetFormat() == QZ_FMT_ARGB ? QZ_RASTER_RENDER_CAPS | QZ_RC_ALPHA_OUTPUT
                                                 : QZ_RASTER_RENDER_CAPS;
  }
  return 0;
}

void CQZ_RasterDriver::SaveState() {
  if (saved_clips_.GetSize() >= QZ_RASTER_MAX_SAVED_CLIPS) return;
  // A deep copy is needed because later clip calls narrow clip_ in place. A null entry is valid
  // and records that there was no clip.
  CQZ_ClipRegion* copy = clip_ ? new CQZ_ClipRegion(*clip_) : nullptr;
  if (clip_ && !copy) return;
  // The list did not take the copy, so it has to be freed here.
  if (!saved_clips_.Add(copy)) delete copy;
}

void CQZ_RasterDriver::RestoreState(bool keep_saved) {
  const int size = saved_clips_.GetSize();
  // A restore without a matching save leaves the current clip alone.
  if (size == 0) return;
  CQZ_ClipRegion* top = saved_clips_[size - 1];
  delete clip_;
  if (keep_saved) {
    clip_ = top ? new CQZ_ClipRegion(*top) : nullptr;
    // Leaving clip_ null would lift the clip altogether, so the failure is turned into a clip of
    // size zero.
    if (top && !clip_) clip_ = new CQZ_ClipRegion(0, 0);  // no memory: clip everything
    return;
  }
  // Here the saved region itself becomes the clip. It must leave the list, or two owners would
  // delete it.
  clip_ = top;
  saved_clips_.RemoveAt(size - 1);
}

// Narrowing needs a region to start from, so a missing clip is first made explicit as the full
// bitmap. False means no memory, and the clip calls then answer 0.
bool CQZ_RasterDriver::EnsureClip() {
  if (!clip_) clip_ = new CQZ_ClipRegion(bitmap_->GetWidth(), bitmap_->GetHeight());
  return clip_ != nullptr;
}

CQZ_RectI CQZ_RasterDriver::GetClipRect() const {
  return clip_ ? clip_->GetBox() : CQZ_RectI{0, 0, bitmap_->GetWidth(), bitmap_->GetHeight()};
}

int CQZ_RasterDriver::GetClipBox(CQZ_RectI* rect) {
  *rect = GetClipRect();
  return 1;
}

// Narrows the clip by the coverage sweep(box, painter) paints into a mask
// over the box, which is first cut to the part the clip still shows.
template <class Sweep>
static bool IntersectClipWithSweep(CQZ_ClipRegion* clip, CQZ_RectI box, Sweep sweep) {
  // A failure from here on ends in an empty clip: showing too little is preferred to drawing
  // outside the requested shape.
  box.Intersect(clip->GetBox());
  if (IsEmptyRect(box)) return clip->IntersectRect(CQZ_RectI());
  CQZ_SharedBitmap* mask = new CQZ_SharedBitmap;
  if (!mask) return clip->IntersectRect(CQZ_RectI());
  mask->ref_count = 1;
  CQZ_SharedBitmapRef ref(mask);
  if (!mask->Create(box.right - box.left, box.bottom - box.top, QZ_FMT_MASK8)) {
    return clip->IntersectRect(CQZ_RectI());
  }
  // Spans touch only the pixels the shape reaches, so the others need to start at zero coverage.
  mask->Clear(0);
  // The mask's pixel (0, 0) stands for the corner of the box. The painter gets no clip, because
  // IntersectMask combines the result with the old one afterwards.
  BitmapSpanPainter painter(mask, box.left, box.top, nullptr, false);
  // The colour has alpha 255 so that the coverage enters the mask at full strength.
  if (!painter.Init(0xFF000000) || !sweep(box, &painter)) {
    return clip->IntersectRect(CQZ_RectI());
  }
  return clip->IntersectMask(box.left, box.top, ref);
}

// Narrows the clip by the outline's coverage over its box.
static bool IntersectClipWithOutline(CQZ_ClipRegion* clip, const CQZ_PathRasterizer& outline,
                                     bool even_odd) {
  CQZ_RectI box = outline.GetOuterBox();
  // One extra column and row are added, except at INT32_MAX where the sum would overflow. The
  // excess costs little, since the box is cut to the clip before a mask is made.
  box.right = box.right < INT32_MAX ? box.right + 1 : box.right;
  box.bottom = box.bottom < INT32_MAX ? box.bottom + 1 : box.bottom;
  return IntersectClipWithSweep(clip, box, [&](const CQZ_RectI& area, IQZ_SpanSink* painter) {
    return outline.Sweep(area, even_odd, painter);
  });
}

// Narrows the clip by the union of the path's parts, each set and swept in
// turn: a path too large for one outline (a clip of very many glyphs). The
// clip ends empty when a part cannot be held either.
static bool IntersectClipWithParts(CQZ_ClipRegion* clip, CQZ_PathRasterizer* outline,
                                   const CQZ_VectorPath& path, const CQZ_AffineMatrix* matrix,
                                   bool even_odd) {
  auto sweep_parts = [&](const CQZ_RectI& area, IQZ_SpanSink* painter) {
    // Each part begins where the previous one ended. Since the parts share one outline object,
    // each is swept before the next replaces it, and their coverage gathers in the same mask.
    for (int first = 0, end; first < path.GetPointCount(); first = end) {
      end = QZ_FillPartEnd(path, first);
      if (!outline->SetFillPart(path, first, end - first, matrix) ||
          !outline->Sweep(area, even_odd, painter)) {
        return false;
      }
    }
    return true;
  };
  // No single outline exists whose box could be measured, so the mask spans the clip's present
  // box.
  return IntersectClipWithSweep(clip, clip->GetBox(), sweep_parts);
}

int CQZ_RasterDriver::SetClipPathFill(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                      int fill_mode) {
  CQZ_StageScope stage(QZ_STAGE_RASTER);
  if (!path || !EnsureClip()) return 0;
  CQZ_RectF rect;
  // A path that is still an upright rectangle under the matrix needs no mask. Its edges are
  // rounded outwards to whole pixels, which keeps the clip a plain rectangle and later drawing
  // fast.
  if (path->IsRectAfterTransform(matrix, &rect)) {
    CQZ_RectI outer = rect.GetOuterRect();
    outer.Intersect({0, 0, bitmap_->GetWidth(), bitmap_->GetHeight()});
    clip_->IntersectRect(outer);
    return 1;
  }
  CQZ_PathRasterizer* outline = Outline();
  if (!outline) {
    // The clip is now empty but it did change, so the answer is 1; with 0 the output device would
    // keep its old clip box.
    clip_->IntersectRect(CQZ_RectI());
    return 1;
  }
  if (outline->SetFill(*path, matrix)) {
    // Splitting helps only if the first part ends before the path does. If one part spans the
    // whole path, it would be the same outline that has just failed.
    IntersectClipWithOutline(clip_, *outline, EvenOdd(fill_mode));
  } else if (QZ_FillPartEnd(*path, 0) < path->GetPointCount()) {
    IntersectClipWithParts(clip_, outline, *path, matrix, EvenOdd(fill_mode));
  } else {
    clip_->IntersectRect(CQZ_RectI());  // an outline beyond every bound shows nothing
  }
  return 1;
}

int CQZ_RasterDriver::SetClipPathStroke(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                                        const CQZ_StrokeStyle* style) {
  CQZ_StageScope stage(QZ_STAGE_RASTER);
  if (!path || !style || !EnsureClip()) return 0;
  CQZ_PathRasterizer* outline = Outline();
  // The clip stroke is built at scale 1 with the full matrix, without the split into scale and
  // remainder that DrawPath makes.
  if (!outline || !outline->SetStroke(*path, 1, matrix ? *matrix : CQZ_AffineMatrix(), *style)) {
    clip_->IntersectRect(CQZ_RectI());
    return 1;
  }
  // Strokes use the winding rule, since under even-odd the places where a stroke crosses itself
  // would become holes.
  IntersectClipWithOutline(clip_, *outline, false);
  return 1;
}

// The uniform scale a stroke is built at and the device matrix that follows
// it: s = max(|a|, |b|), or max(|c|, |d|) for a matrix that flattens x; 0
// when the matrix flattens everything or is damaged.
static float StrokeScale(const CQZ_AffineMatrix* matrix, CQZ_AffineMatrix* device) {
  // Without a matrix, device keeps the value the caller gave it, which is the default matrix in
  // DrawPath.
  if (!matrix) return 1;
  for (float v : {matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f}) {
    if (!std::isfinite(v)) return 0;
  }
  float scale = std::max(std::fabs(matrix->a), std::fabs(matrix->b));
  // The negated comparison sends a zero scale to the second pair of values, so a matrix that only
  // flattens x still gets a usable scale.
  if (!(scale > 0)) scale = std::max(std::fabs(matrix->c), std::fabs(matrix->d));
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  // Example: a 2, d 3 and b, c 0 give scale 2 and a device matrix with a 1 and d 1.5. The offsets
  // e and f stay undivided, because they are added after the scaled points are multiplied.
  device->Set(matrix->a / scale, matrix->b / scale, matrix->c / scale, matrix->d / scale, matrix->e,
              matrix->f);
  return scale;
}

int CQZ_RasterDriver::DrawPath(const CQZ_VectorPath* path, const CQZ_AffineMatrix* matrix,
                               const CQZ_StrokeStyle* style, uint32_t fill_argb,
                               uint32_t stroke_argb, int fill_mode) {
  CQZ_StageScope stage(QZ_STAGE_RASTER);
  if (!path) return 1;
  // The sweeps below are limited to this box, which lies inside the bitmap; the painter's pointer
  // arithmetic relies on it.
  const CQZ_RectI clip = GetClipRect();
  const bool full_cover = fill_mode & QZ_FILL_FULLCOVER;
  int result = 1;
  // Fill comes before stroke so that the stroke lies on top. A failed fill does not stop the
  // stroke, but the result is then 0.
  if ((fill_mode & QZ_FILL_RULE_MASK) && QZ_ARGBAlpha(fill_argb)) {
    CQZ_PathRasterizer* outline = Outline();
    BitmapSpanPainter painter(bitmap_, 0, 0, clip_, full_cover);
    // The order counts: the outline is loaded, the painter initialised, and only then is the sweep
    // allowed to produce spans.
    if (!outline || !outline->SetFill(*path, matrix) || !painter.Init(fill_argb) ||
        !outline->Sweep(clip, EvenOdd(fill_mode), &painter)) {
      result = 0;
    }
  }
  if (style && QZ_ARGBAlpha(stroke_argb)) {
    CQZ_AffineMatrix device;
    const float scale = StrokeScale(matrix, &device);
    CQZ_PathRasterizer* outline = Outline();
    BitmapSpanPainter painter(bitmap_, 0, 0, clip_, full_cover);
    // Scale 0 means that the matrix leaves nothing to stroke, which is no error, so the result is
    // kept.
    if (scale > 0 && (!outline || !outline->SetStroke(*path, scale, device, *style) ||
                      !painter.Init(stroke_argb) || !outline->Sweep(clip, false, &painter))) {
      result = 0;
    }
  }
  return result;
}

int CQZ_RasterDriver::SetPixel(int x, int y, uint32_t argb) {
  if (!clip_) {
    bitmap_->SetPixel(x, y, argb);
    return 1;
  }
  const CQZ_RectI& box = clip_->GetBox();
  // The right and bottom edges lie outside the box. A pixel outside the clip is simply not drawn
  // and still counts as success.
  if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 1;
  if (clip_->GetKind() == QZ_CLIP_MASK) {
    const int k = clip_->GetMask().Get()->GetScanline(y - box.top)[x - box.left];
    // The clip's coverage reduces the alpha: alpha 128 under coverage 128 gives 128 * 128 / 255 =
    // 64. The colour bytes stay unchanged.
    argb = (argb & 0x00FFFFFF) | uint32_t(QZ_ARGBAlpha(argb) * k / 255) << 24;
  }
  if (QZ_ARGBAlpha(argb)) bitmap_->SetPixel(x, y, argb);
  return 1;
}

int CQZ_RasterDriver::FillRect(const CQZ_RectI& rect, uint32_t argb) {
  CQZ_RectI area = rect;
  area.Intersect(GetClipRect());
  if (IsEmptyRect(area) || QZ_ARGBAlpha(argb) == 0) return 1;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (!clip_ || clip_->GetKind() == QZ_CLIP_RECT) {
    return bitmap_->CompositeFill(area.left, area.top, width, height, argb) ? 1 : 0;
  }
  const CQZ_RectI& box = clip_->GetBox();
  // The clip mask itself serves as the shape painted with the colour. With box.left 10 and
  // area.left 25, reading starts at mask column 15. No clip is passed, as the coverage would
  // otherwise count twice.
  return bitmap_->CompositeMaskFrom(area.left, area.top, width, height, clip_->GetMask().Get(),
                                    argb, area.left - box.left, area.top - box.top, 0, nullptr)
             ? 1
             : 0;
}

int CQZ_RasterDriver::GetBitmap(CQZ_Bitmap* bitmap, int left, int top) {
  if (!bitmap) return 0;
  // The size of the receiving bitmap decides how much is copied, and the clip plays no part in
  // reading.
  bitmap->TransferBitmap(0, 0, bitmap->GetWidth(), bitmap->GetHeight(), bitmap_, left, top);
  return 1;
}

int CQZ_RasterDriver::SetBitmap(const CQZ_BitmapSource* source, uint32_t argb,
                                const CQZ_RectI& src_rect, int left, int top, int blend_mode) {
  CQZ_StageScope stage(QZ_STAGE_COMPOSITE);
  if (!source) return 1;
  const int width = src_rect.right - src_rect.left, height = src_rect.bottom - src_rect.top;
  // An alpha mask supplies only coverage and takes its colour from argb; other sources bring their
  // own pixels and ignore argb. Both ways apply the clip.
  const bool done = source->IsAlphaMask()
                        ? bitmap_->CompositeMaskFrom(left, top, width, height, source, argb,
                                                     src_rect.left, src_rect.top, blend_mode, clip_)
                        : bitmap_->CompositeFrom(left, top, width, height, source, src_rect.left,
                                                 src_rect.top, blend_mode, clip_);
  return done ? 1 : 0;
}

int CQZ_RasterDriver::StretchBitmap(const CQZ_BitmapSource* source, uint32_t argb, int left,
                                    int top, int width, int height, const CQZ_RectI& clip,
                                    int flags) {
  CQZ_StageScope stage(QZ_STAGE_COMPOSITE);
  if (!source) return 1;
  // An image at its own size needs no resampling. A mirrored one has a negative width or height
  // and therefore does not match here.
  if (width == source->GetWidth() && height == source->GetHeight()) {
    return SetBitmap(source, argb, {0, 0, width, height}, left, top, 0);
  }
  CQZ_RectI dest{left, top, int(std::clamp<int64_t>(int64_t(left) + width, INT32_MIN, INT32_MAX)),
                 int(std::clamp<int64_t>(int64_t(top) + height, INT32_MIN, INT32_MAX))};
  dest.Normalize();
  CQZ_RectI area = dest;
  area.Intersect(clip);
  if (IsEmptyRect(area)) return 1;
  // Declared before the stretcher, which writes its rows into it, so that it is destroyed after
  // the stretcher.
  CQZ_CompositingSink sink;
  sink.Compose(bitmap_, clip_, 255, argb, area, false, false, false);
  // The stretcher counts from the corner of the destination: with dest.left -20 and area.left 0,
  // the visible part starts at column 20. The signed width and height are passed separately to
  // keep the mirroring.
  const CQZ_RectI relative{area.left - dest.left, area.top - dest.top, area.right - dest.left,
                           area.bottom - dest.top};
  CQZ_ImageStretcher stretcher;
  // Without a pause object the stretch runs to its end in this one call. Start may also be false
  // when there is nothing to do, so HasFailed decides the result.
  if (stretcher.Start(&sink, source, width, height, relative, flags)) stretcher.Continue(nullptr);
  return stretcher.HasFailed() ? 0 : 1;
}

int CQZ_RasterDriver::StartBitmap(const CQZ_BitmapSource* source, int alpha, uint32_t argb,
                                  const CQZ_AffineMatrix& matrix, int flags,
                                  IQZ_DeviceBitmapJob** job) {
  CQZ_StageScope stage(QZ_STAGE_COMPOSITE);
  *job = nullptr;
  // Nothing to draw counts as success, and the job stays null, so 1 alone does not promise that
  // there is a job to continue.
  if (!source) return 1;
  CQZ_ImageRenderer* renderer = new CQZ_ImageRenderer;
  if (!renderer) return 0;
  renderer->Start(bitmap_, clip_, source, alpha, argb, matrix, flags);
  *job = renderer;
  return 1;
}

int CQZ_RasterDriver::ContinueBitmap(IQZ_DeviceBitmapJob* job, IQZ_Pause* pause) {
  CQZ_StageScope stage(QZ_STAGE_COMPOSITE);
  // The cast holds because StartBitmap creates no other kind of job. A null job answers 0, the
  // same as one that has finished.
  return job ? static_cast<CQZ_ImageRenderer*>(job)->Continue(pause) : 0;
}

// ContinueBitmap does not delete the job, so a finished one is released here as well as an
// abandoned one. Null is accepted.
void CQZ_RasterDriver::CancelBitmap(IQZ_DeviceBitmapJob* job) { delete job; }
