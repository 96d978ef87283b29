// The selection outline: the window pixels on which the marching ants run,
// hashed into eight buckets by (x + y) so that one tick colours whole
// buckets, four black and four white, shifted by the animation phase.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_memorymanager.h"
#include "editor/image/kwe_rect.h"

class CKWE_RectRegion;
class CKWE_PixelRegion;
class CKWE_PathRegion;

constexpr int KWE_OUTLINE_BUCKETS = 8;
constexpr uint32_t KWE_ANT_BLACK = 0x000000;
constexpr uint32_t KWE_ANT_WHITE = 0xFFFFFF;

struct KWE_OutlinePoint {
  int32_t x;
  int32_t y;
};

// One pixel of a marching-ants tick: window position and COLORREF.
struct KWE_AntPixel {
  int32_t x;
  int32_t y;
  uint32_t color;
};

// The view the ants are drawn in: the image's size in view pixels, the
// client area, the scroll offset and the magnified flag.
struct KWE_AntsView {
  int32_t image_width = 0;
  int32_t image_height = 0;
  int32_t client_width = 0;
  int32_t client_height = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  bool magnified = false;
};

// The bucket of a point: |(x + y) rem 8|.
int KWE_OutlineBucket(int32_t x, int32_t y);

class CKWE_SelectionOutline : public CQZ_Allocated {
 public:
  void AddPoint(int32_t x, int32_t y);
  void Clear();
  void Offset(int32_t dx, int32_t dy);
  // Inclusive bounds over every bucket; all zero when empty.
  KWE_Rect GetBounds() const;
  void FlipVertical(const KWE_Rect& bounds);
  void FlipHorizontal(const KWE_Rect& bounds);

  void SetFromRect(const CKWE_RectRegion& region);
  void SetFromPixelRegion(const CKWE_PixelRegion& region, int32_t sx, int32_t sy);
  void SetFromPathRegion(const CKWE_PathRegion& region);
  void AddSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  // The colour of a bucket at the current phase: black for four buckets,
  // white for the other four.
  uint32_t BucketColor(int bucket) const;
  static bool IsVisible(const KWE_AntsView& view, int32_t x, int32_t y);
  // One tick: the visible pixels with their colours at the current phase,
  // bucket by bucket; then the phase moves on (1 ... 8, repeating).
  std::vector<KWE_AntPixel> MarchingAnts(const KWE_AntsView& view);

  int Count() const { return count_; }
  int Phase() const { return phase_; }
  const std::vector<KWE_OutlinePoint>& Bucket(int i) const { return buckets_[i]; }

 private:
  template <typename Change>
  void Rebuild(Change change);

  std::vector<KWE_OutlinePoint> buckets_[KWE_OUTLINE_BUCKETS];
  int count_ = 0;
  int phase_ = 0;
};
