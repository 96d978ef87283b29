/*
 * Builds the mask and weight arrays that the painting tools stamp with. Each Configure stores its
 * options and fills the arrays after Resize has zeroed them, so a skipped cell stays outside the
 * mask with weight 0. The paint, brush-eraser and dodge tips share BuildSoftKernel, which reads
 * the stored size and hardness and asks the virtual Falloff for the profile; the block and pencil
 * erasers and the clone brush fill the arrays themselves. A setter alone leaves the old kernel in
 * place until the next Configure.
 */
#include "editor/image/ckwe_brushtip.h"

#include <cmath>

#include "base/cqz_affinematrix.h"
#include "editor/image/kwe_imagelimits.h"
#include "render/ge/cqz_bitmap.h"
#include "render/ge/cqz_outputdevice.h"
#include "render/ge/cqz_vectorpath.h"

namespace {

constexpr double kTwoPi = 6.2831853073;
constexpr double kOneOver255 = 0.00392156862745098;

// The fixed kernels of size values 1, 2 and 3 (diameters 2, 3 and 5); every
// cell is in the mask and hardness does not apply.
constexpr uint8_t kKernel2[] = {128, 51, 51, 26};
constexpr uint8_t kKernel3[] = {12, 53, 12, 53, 255, 53, 12, 53, 12};
constexpr uint8_t kKernel5[] = {1,  2, 5, 2,  1,  2,  35, 95, 35, 2, 5, 95, 255,
                                95, 5, 2, 35, 95, 35, 2,  1,  2,  5, 2, 1};

const uint8_t* FixedKernel(int size_value) {
  switch (size_value) {
    case 1:
      return kKernel2;
    case 2:
      return kKernel3;
    case 3:
      return kKernel5;
  }
  return nullptr;
}

// The eight 45-degree arcs of an ellipse filling a w x h box: 25 points.
void BuildEllipsePath(CQZ_VectorPath& path, int w, int h) {
  constexpr double kArc = 0.7853981634125;
  // Handle length as a share of the radius; the usual value for a 45-degree arc, 4/3 * tan(pi/16),
  // is about 0.265.
  constexpr double kHandle = 0.27;
  const double r = w * 0.5;
  path.SetPointCount(25);
  double px[25], py[25];
  px[0] = r;
  py[0] = 0;
  for (int i = 0; i < 8; ++i) {
    const double a0 = i * kArc, a1 = (i + 1) * kArc;
    const double k = kHandle * r;
    const double x0 = r * std::cos(a0), y0 = r * std::sin(a0);
    const double x1 = r * std::cos(a1), y1 = r * std::sin(a1);
    // Both handles lie on the tangents at the arc's ends, so neighbouring arcs join smoothly.
    // Point 0 is the start and each arc adds three more: 1 + 8 * 3 = 25.
    px[3 * i + 1] = x0 - k * std::sin(a0);
    py[3 * i + 1] = y0 + k * std::cos(a0);
    px[3 * i + 2] = x1 + k * std::sin(a1);
    py[3 * i + 2] = y1 - k * std::cos(a1);
    px[3 * i + 3] = x1;
    py[3 * i + 3] = y1;
  }
  for (int i = 0; i < 25; ++i) {
    // The centre uses integer division: for w = 5 it is 2 while the radius stays 2.5, so x runs
    // from -0.5 to 4.5. Scaling y by h / w turns the circle into the ellipse.
    const float x = float(w / 2 + px[i]);
    const float y = float(h / 2 + py[i] * h / w);
    path.SetPoint(i, x, y, i == 0 ? QZ_PT_MOVETO : QZ_PT_BEZIERTO);
  }
}

}  // namespace

int KWE_TipDiameter(int size_value) {
  switch (size_value) {
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 5;
    case 4:
      return 7;
  }
  return size_value + 3;
}

// At hardness 255, d = 7 gives 2.5 / 7 * 255 = 91 and d = 23 gives 21.5 / 23 * 255 = 238. The part
// stays below 1, so the result never reaches 255; BuildSoftKernel relies on that for its division.
uint8_t KWE_HardnessThreshold(int d, uint8_t hardness) {
  double part;
  if (d >= 21) {
    part = (d - 1.5) / d;
  } else if (d >= 11) {
    part = (d - 2.5) / d;
  } else if (d >= 6) {
    part = (d - 4.5) / d;
  } else {
    return 0;
  }
  return uint8_t(part * hardness);
}

// Each profile falls to 0 at r = d / 2. The two smaller ranges join two cosines of different
// period at the radius where both equal 0.5, so there is no step; above 16 the peak is 0.9 instead
// of 1.
double KWE_SoftFalloff(int d, double r) {
  if (d > 16) return (std::cos(kTwoPi * r / d) + 1) * 0.45;
  if (d >= 9) {
    if (r <= d * 0.20588235294117646)
      return (std::cos(kTwoPi * r / (d * 0.8235294117647058)) + 1) * 0.5;
    return (std::cos(kTwoPi * (r + d * 0.08823529411764705) / (d * 1.1764705882352942)) + 1) * 0.5;
  }
  if (r <= d * 0.1875) return (std::cos(kTwoPi * r / (d * 0.75)) + 1) * 0.5;
  return (std::cos(kTwoPi * (r + d * 0.125) / (d * 1.25)) + 1) * 0.5;
}

CKWE_BrushTip::~CKWE_BrushTip() = default;

void CKWE_BrushTip::SetSizeValue(int value) {
  size_value_ = KWE_Clamp(value, 0, KWE_TIP_MAX_SIZE_VALUE);
}

// Tips that use BuildSoftKernel override this; a falloff of 0 would give every computed cell
// weight 0.
double CKWE_BrushTip::Falloff(int, double) const { return 0.0; }

// Pointers taken earlier from GetMask or GetWeights are invalid after this call.
void CKWE_BrushTip::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  const size_t cells = size_t(width) * size_t(height);
  mask_.assign(cells, 0);
  weights_.assign(cells, 0);
}

void CKWE_BrushTip::BuildSoftKernel(int scale) {
  const int d = KWE_TipDiameter(size_value_);
  const uint8_t h = KWE_HardnessThreshold(d, hardness_);
  Resize(d, d);
  if (const uint8_t* fixed = FixedKernel(size_value_)) {
    for (int i = 0; i < d * d; ++i) {
      mask_[i] = 1;
      // A cell of 53 at scale 128 becomes 53 * 128 / 255 = 26.
      weights_[i] = uint8_t(fixed[i] * scale / 255);
    }
    return;
  }
  // Falloff above u gets full weight and the rest is stretched by 1 / u. Hardness 0 gives u = 1,
  // the plain falloff; h = 238 gives u = 0.067, a nearly solid disc. As h is at most 254, u stays
  // above zero.
  const double u = 1 - h * kOneOver255;
  for (int j = 0; j < d; ++j) {
    for (int i = 0; i < d; ++i) {
      const double dx = i - d * 0.5, dy = j - d * 0.5;
      const double r = std::sqrt(dx * dx + dy * dy);
      // The limit is the integer d / 2: for d = 7 the centre is 3.5 and r must be below 3, so row
      // 0 and column 0 stay empty.
      if (!(r < d / 2)) continue;
      const double t = Falloff(d, r);
      const double c = t > u ? 1 : t / u;
      mask_[j * d + i] = 1;
      weights_[j * d + i] = uint8_t(c * scale);
    }
  }
}

double CKWE_PaintTip::Falloff(int d, double r) const { return KWE_SoftFalloff(d, r); }

void CKWE_PaintTip::Configure(uint8_t flow, uint8_t opacity, int width_value, int, int mode,
                              uint8_t hardness, double spacing) {
  flow_ = flow;
  opacity_ = opacity;
  mode_ = mode;
  SetHardness(hardness);
  SetSpacing(spacing);
  SetSizeValue(width_value);
  // Built last because it reads the size and hardness stored above. Opacity is kept apart and does
  // not enter the weights.
  BuildSoftKernel(flow_);
}

void CKWE_EraserTip::Configure(uint8_t flow, uint8_t opacity, int width_value, int, int mode,
                               uint8_t hardness, double spacing) {
  SetSizeValue(width_value);
  SetHardness(hardness);
  switch (mode) {
    case KWE_ERASE_BLOCK:
      Resize(KWE_BLOCK_KERNEL_SIDE, KWE_BLOCK_KERNEL_SIDE);
      mask_.assign(mask_.size(), 1);
      weights_.assign(weights_.size(), 255);
      break;
    case KWE_ERASE_PENCIL:
      opacity_ = opacity;
      SetSpacing(spacing);
      // The size value itself is the side here, not KWE_TipDiameter of it. opacity_ must be set
      // before, as it becomes the weight of each covered cell.
      BuildPencilKernel(size_value_);
      break;
    case KWE_ERASE_BRUSH:
      flow_ = flow;
      opacity_ = opacity;
      SetSpacing(spacing);
      BuildSoftKernel(flow_);
      break;
  }
  mode_ = mode;
}

void CKWE_EraserTip::BuildPencilKernel(int n) {
  Resize(n, n);
  auto set = [&](int m, int l) {
    mask_[l * n + m] = 1;
    weights_[l * n + m] = opacity_;
  };
  for (int l = 0; l < n; ++l) {
    for (int m = 0; m < n; ++m) {
      bool on;
      if (n <= 3) {
        on = true;
      } else if (n <= 5) {
        const bool corner = (m == 0 || m == n - 1) && (l == 0 || l == n - 1);
        on = !corner;
      } else if (n % 2 == 1) {
        const double dx = m - n / 2, dy = l - n / 2;
        on = std::sqrt(dx * dx + dy * dy) <= n * 0.5;
      } else {
        const int half = n / 2;
        if (m == half || l == half) {
          on = true;
        } else {
          // An even side has two middle columns and rows, both at distance 0. For n = 6, columns 0
          // to 5 give dx -2, -1, 0, 0, 1, 2; the limit 2.5 drops just the corners, at 2.83.
          const double dx = m < half ? m - half + 1 : m - half;
          const double dy = l < half ? l - half + 1 : l - half;
          on = std::sqrt(dx * dx + dy * dy) <= (n - 1) * 0.5;
        }
      }
      if (on) set(m, l);
    }
  }
}

void CKWE_CloneBrushTip::Configure(int width, int height) {
  const int w = KWE_Clamp(width, 1, KWE_CLONE_TIP_MAX_SIDE);
  const int h = KWE_Clamp(height, 1, KWE_CLONE_TIP_MAX_SIDE);
  Resize(w, h);
  CQZ_VectorPath path;
  BuildEllipsePath(path, w, h);
  CQZ_Bitmap shape;
  // A failure here or at Attach leaves the right size but an all-zero kernel, since Resize has
  // already run.
  if (!shape.Create(w, h, QZ_FMT_MASK8)) return;
  shape.Clear(0);
  CQZ_BitmapDevice device;
  if (!device.Attach(&shape)) return;
  const CQZ_AffineMatrix identity;
  device.DrawPath(&path, &identity, nullptr, 0xFFFF0000, 0, QZ_FILL_ALTERNATE);
  for (int j = 0; j < h; ++j) {
    const uint8_t* row = shape.GetScanline(j);
    const double wy = (std::cos((j - h * 0.5) * kTwoPi / h) + 1) * 0.5;
    for (int i = 0; i < w; ++i) {
      if (!row[i]) continue;
      // Raised cosine per axis, 1 at the middle and 0 at index 0, so a cell can be in the mask
      // with weight 0.
      const double wx = (std::cos((i - w * 0.5) * kTwoPi / w) + 1) * 0.5;
      mask_[j * w + i] = 1;
      weights_[j * w + i] = uint8_t(wx * wy * 255);
    }
  }
}

double CKWE_DodgeTip::Falloff(int d, double r) const { return KWE_SoftFalloff(d, r); }

void CKWE_DodgeTip::Configure(int width_value, int, uint8_t exposure, int range, uint8_t hardness,
                              double spacing) {
  SetSizeValue(width_value);
  exposure_ = exposure;
  range_ = range;
  SetHardness(hardness);
  SetSpacing(spacing);
  // Exposure and range are only stored; the weights scale with strength_, so a later SetStrength
  // needs another Configure to take effect.
  BuildSoftKernel(strength_);
}
