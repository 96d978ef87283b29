// Resamples a bitmap source to a destination size, possibly mirrored, and
// delivers the rows of a destination clip rectangle one by one to a row sink.
// Downscaling averages by area; upscaling interpolates bilinearly or takes the
// nearest pixel. Big sources are worked off step by step under a pause object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmap.h"

class IQZ_Pause;
class IQZ_RowSink;
class CQZ_StretchEngine;

constexpr int QZ_STRETCH_QUICK = 0x04;        // the source's own down-sampled rows
constexpr int QZ_STRETCH_INTERPOLATE = 0x20;  // interpolate whatever the enlargement

// Sources of at least this many pixels are stretched in Continue, with pause
// checks, so that a page with big images stays responsive.
constexpr int64_t QZ_STRETCH_PROGRESSIVE_PIXELS = 1000000;
// Source rows worked between two questions to the pause object.
constexpr int QZ_STRETCH_ROWS_PER_PAUSE_CHECK = 10;
// The most bytes one table or buffer of a stretch may take: like a bitmap,
// whose limit keeps damaged sizes and extreme zooms from exhausting memory.
constexpr size_t QZ_STRETCH_MAX_BUFFER_BYTES = QZ_BITMAP_MAX_BYTES;

// The format of stretched rows: 1-bit colour gives 8-bit (through a ramp
// palette), 8-bit with a palette gives RGB, a 1-bit mask an 8-bit mask; every
// other format stays.
int QZ_GetStretchFormat(const CQZ_BitmapSource* source);

class CQZ_ImageStretcher {
 public:
  CQZ_ImageStretcher() = default;
  ~CQZ_ImageStretcher();
  CQZ_ImageStretcher(const CQZ_ImageStretcher&) = delete;
  CQZ_ImageStretcher& operator=(const CQZ_ImageStretcher&) = delete;

  // Stretches the source to dest_width x dest_height (negative sizes mirror)
  // and delivers the rows of the clip (destination pixels; cut to the
  // destination) to the sink, which neither this nor the stretcher owns. 1
  // when work remains for Continue, 0 when all rows were delivered or nothing
  // could be done (HasFailed tells the latter).
  int Start(IQZ_RowSink* sink, const CQZ_BitmapSource* source, int dest_width, int dest_height,
            const CQZ_RectI& clip, int flags);
  // 1 when it stopped at the pause object's request, 0 when finished.
  int Continue(IQZ_Pause* pause);
  // True when the stretch could not be made (no memory, the sink refused).
  bool HasFailed() const { return failed_; }

 private:
  int Fail();
  bool ContinueQuick(IQZ_Pause* pause);

  IQZ_RowSink* sink_ = nullptr;
  const CQZ_BitmapSource* source_ = nullptr;
  CQZ_StretchEngine* engine_ = nullptr;
  int flags_ = 0;
  int dest_width_ = 0;
  int dest_height_ = 0;
  CQZ_RectI clip_;
  int dest_format_ = 0;
  bool failed_ = false;
  // Quick stretch state.
  bool mirror_x_ = false;
  bool mirror_y_ = false;
  int next_line_ = 0;
  uint8_t* line_ = nullptr;
};
