// The row sink at the end of a stretch: composites each row it receives into
// a target bitmap at a position, with a constant alpha, a clip region and, for
// images turned by 90 degrees, rows written as columns.
#pragma once

#include "base/cqz_rect.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_rowcompositor.h"
#include "render/ge/cqz_rowsink.h"

class CQZ_ClipRegion;

class CQZ_CompositingSink : public IQZ_RowSink {
 public:
  CQZ_CompositingSink() = default;
  ~CQZ_CompositingSink();
  CQZ_CompositingSink(const CQZ_CompositingSink&) = delete;
  CQZ_CompositingSink& operator=(const CQZ_CompositingSink&) = delete;

  // Target and clip region stay the caller's. The destination rectangle is in
  // target pixels; with vertical set, row n becomes column n of it (from the
  // right with flip_x) and a row's pixels run down the column (up with flip_y).
  // Pixels outside the target or the clip box are never touched.
  void Compose(CQZ_Bitmap* target, const CQZ_ClipRegion* clip, int alpha, uint32_t mask_color,
               const CQZ_RectI& dest_rect, bool vertical, bool flip_x, bool flip_y);

  bool SetInfo(int width, int height, int format, const uint32_t* palette) override;
  void ReceiveRow(int line, const uint8_t* row) override;

 private:
  void CompositeRun(uint8_t* target, const uint8_t* row, int count, const uint8_t* clip);
  void FreeBuffers();

  CQZ_Bitmap* target_ = nullptr;
  const CQZ_ClipRegion* clip_ = nullptr;
  CQZ_SharedBitmapRef clip_mask_;
  CQZ_RectI clip_box_;
  CQZ_RectI reach_;  // target pixels the sink may write: target, clip box and rectangle
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int alpha_ = 255;
  uint32_t mask_color_ = 0;
  bool vertical_ = false;
  bool flip_x_ = false;
  bool flip_y_ = false;
  int row_format_ = 0;
  int row_width_ = 0;
  CQZ_RowCompositor compositor_;
  uint8_t* column_ = nullptr;
  uint8_t* clip_column_ = nullptr;
  uint8_t* alpha_clip_ = nullptr;
};
