/*
 * Drives a stretch from a source to a row sink, either through the stretch engine or, with
 * QZ_STRETCH_QUICK, by asking the source for its own down-sampled rows. Start fixes the clip and
 * row format, announces them to the sink and prepares one of the two ways; Continue then delivers
 * rows until done or paused. Small sources are finished inside Start. A non-null line_ marks the
 * quick way, so Start clears it along with the engine before each new run.
 */
#include "render/ge/cqz_imagestretcher.h"

#include <algorithm>
#include <cstdlib>

#include "render/ge/cqz_bitmapstorer.h"
#include "render/ge/cqz_rowsink.h"
#include "render/ge/cqz_stretchengine.h"

int QZ_GetStretchFormat(const CQZ_BitmapSource* source) {
  switch (source->GetFormat()) {
    case QZ_FMT_1BPP:
      return QZ_FMT_8BPP;
    case QZ_FMT_8BPP:
      return source->GetPalette() ? QZ_FMT_RGB : QZ_FMT_8BPP;
    case QZ_FMT_MASK1:
      return QZ_FMT_MASK8;
  }
  return source->GetFormat();
}

namespace {

// The 256-entry ramp from palette entry 0 to entry 1 of a 1-bit source.
void BuildRamp(const CQZ_BitmapSource* source, uint32_t ramp[256]) {
  const uint32_t c0 = source->GetPaletteEntry(0), c1 = source->GetPaletteEntry(1);
  int from[4], to[4];
  QZ_SplitARGB(c0, from[0], from[1], from[2], from[3]);
  QZ_SplitARGB(c1, to[0], to[1], to[2], to[3]);
  int step[4] = {0, 0, 0, 0};  // k x (c1 - c0), accumulated
  for (int k = 0; k < 256; ++k) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
      // step[i] is used before it grows, so entry k holds from + k x (to - from) / 255 and both
      // ends are exact: from 10 to 20, entry 0 is 10, entry 128 is 15 and entry 255 is 20.
      v[i] = from[i] + step[i] / 255;
      step[i] += to[i] - from[i];
    }
    ramp[k] = QZ_ARGB(v[0], v[1], v[2], v[3]);
  }
}

}  // namespace

CQZ_ImageStretcher::~CQZ_ImageStretcher() {
  delete engine_;
  QZ_Free(line_);
}

int CQZ_ImageStretcher::Fail() {
  failed_ = true;
  delete engine_;
  engine_ = nullptr;
  return 0;
}

int CQZ_ImageStretcher::Start(IQZ_RowSink* sink, const CQZ_BitmapSource* source, int dest_width,
                              int dest_height, const CQZ_RectI& clip, int flags) {
  failed_ = false;
  delete engine_;
  engine_ = nullptr;
  QZ_Free(line_);
  line_ = nullptr;
  // INT32_MIN is turned away because std::abs has no int result for it.
  if (!sink || !source || dest_width == 0 || dest_height == 0 || dest_width == INT32_MIN ||
      dest_height == INT32_MIN) {
    return Fail();
  }
  // A decoder may then deliver fewer rows and columns; sizes are read after.
  source->SetDownSampleSize(std::abs(dest_width), std::abs(dest_height));
  if (source->GetWidth() <= 0 || source->GetHeight() <= 0) return Fail();
  sink_ = sink;
  source_ = source;
  flags_ = flags;
  dest_width_ = dest_width;
  dest_height_ = dest_height;
  clip_ = clip;
  clip_.Normalize();
  clip_.Intersect({0, 0, std::abs(dest_width), std::abs(dest_height)});
  if (clip_.right <= clip_.left || clip_.bottom <= clip_.top) return Fail();
  dest_format_ = QZ_GetStretchFormat(source);
  uint32_t ramp[256];
  // The ramp lives on the stack of Start, so a sink that needs it later must copy it during
  // SetInfo.
  const bool has_ramp = source->GetFormat() == QZ_FMT_1BPP && source->GetPalette();
  if (has_ramp) BuildRamp(source, ramp);
  if (!sink->SetInfo(clip_.right - clip_.left, clip_.bottom - clip_.top, dest_format_,
                     has_ramp ? ramp : nullptr)) {
    return Fail();
  }
  // Measured after the source took its down-sample size: 1000 x 1000 waits for Continue, 999 x
  // 1000 runs to its end here without a pause object.
  const bool progressive =
      int64_t(source->GetWidth()) * source->GetHeight() >= QZ_STRETCH_PROGRESSIVE_PIXELS;
  if (flags & QZ_STRETCH_QUICK) {
    // The quick way keeps the signs as mirror flags and works with positive sizes; the engine gets
    // the signed sizes.
    mirror_x_ = dest_width < 0;
    mirror_y_ = dest_height < 0;
    dest_width_ = std::abs(dest_width);
    dest_height_ = std::abs(dest_height);
    next_line_ = 0;
    const int64_t bytes = int64_t(clip_.right - clip_.left) * (QZ_FormatBpp(dest_format_) / 8);
    line_ = static_cast<uint8_t*>(QZ_AllocEx(size_t(bytes), QZ_ALLOC_MAYFAIL));
    if (!line_) return Fail();
  } else {
    engine_ =
        new CQZ_StretchEngine(sink, source, dest_format_, dest_width, dest_height, clip_, flags);
    if (!engine_ || !engine_->Init()) return Fail();
  }
  if (progressive) return 1;
  return Continue(nullptr);
}

int CQZ_ImageStretcher::Continue(IQZ_Pause* pause) {
  if (failed_) return 0;
  if (line_) return ContinueQuick(pause) ? 1 : 0;
  return engine_ && engine_->Continue(pause) ? 1 : 0;
}

bool CQZ_ImageStretcher::ContinueQuick(IQZ_Pause* pause) {
  const int lines = clip_.bottom - clip_.top;
  const int clip_width = clip_.right - clip_.left;
  const int64_t sh = source_->GetHeight();
  for (; next_line_ < lines; ++next_line_) {
    // Mirrored rows go out from the bottom of the clip upward.
    const int line = mirror_y_ ? lines - 1 - next_line_ : next_line_;
    // Mirrored or not, source rows are asked for in rising order. With height 100 and a clip from
    // 10 to 30, the first mirrored line is 19 and takes row 100 - 10 - 19 - 1 = 70, the next is 18
    // and takes 71.
    const int64_t dest_row =
        mirror_y_ ? int64_t(dest_height_) - clip_.top - line - 1 : int64_t(line) + clip_.top;
    // Scales to the source: row 70 of 100 with 50 source rows gives 35. The product is 64-bit, as
    // two int sizes can overflow 32 bits.
    const int row = int(std::min<int64_t>(dest_row * sh / dest_height_, sh - 1));
    // On a pause next_line_ has not moved, so the next call asks for the same row again.
    if (source_->SkipToScanline(row, pause)) return true;
    source_->DownSampleScanline(row, line_, QZ_FormatBpp(dest_format_), dest_width_, mirror_x_,
                                clip_.left, clip_width);
    sink_->ReceiveRow(line, line_);
  }
  return false;
}

CQZ_Bitmap* CQZ_BitmapSource::StretchTo(int width, int height, int flags,
                                        const CQZ_RectI* clip) const {
  if (width == 0 || height == 0 || width == INT32_MIN || height == INT32_MIN) return nullptr;
  CQZ_RectI area = {0, 0, std::abs(width), std::abs(height)};
  if (clip) {
    CQZ_RectI c = *clip;
    c.Normalize();
    area.Intersect(c);
  }
  if (area.right <= area.left || area.bottom <= area.top) return nullptr;
  // An unmirrored stretch to the present size skips the resampling and its format change; negative
  // sizes do not match and go on to the stretcher.
  if (width == width_ && height == height_) return Clone(&area);
  CQZ_BitmapStorer storer;
  CQZ_ImageStretcher stretcher;
  if (stretcher.Start(&storer, this, width, height, area, flags)) {
    while (stretcher.Continue(nullptr)) {
    }
  }
  return stretcher.HasFailed() ? nullptr : storer.Detach();
}
