// Brush tips: the precomputed kernel of each painting tool (a 0/1 mask and a
// weight byte per cell, row-major, width x height), rebuilt whenever one of
// the tool's options changes, with the stroke state the painters keep on the
// tip between mouse moves.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_memorymanager.h"
#include "editor/image/ckwe_strokepoint.h"

// Eraser modes.
constexpr int KWE_ERASE_BLOCK = 0;
constexpr int KWE_ERASE_PENCIL = 1;
constexpr int KWE_ERASE_BRUSH = 2;
// The modes of the dodge and burn tips.
constexpr int KWE_MODE_DODGE = 12;
constexpr int KWE_MODE_BURN = 13;
// The side of the eraser's fixed "Block" kernel.
constexpr int KWE_BLOCK_KERNEL_SIDE = 20;

// Size value of the pop-up to kernel diameter: 1 -> 2, 2 -> 3, 3 -> 5,
// 4 -> 7, any other v -> v + 3.
int KWE_TipDiameter(int size_value);
// The hardness threshold for a kernel of diameter d.
uint8_t KWE_HardnessThreshold(int diameter, uint8_t hardness);
// The raised-cosine falloff of the soft tips at distance r from the centre.
double KWE_SoftFalloff(int diameter, double r);

class CKWE_BrushTip : public CQZ_Allocated {
 public:
  CKWE_BrushTip() = default;
  CKWE_BrushTip(const CKWE_BrushTip&) = delete;
  CKWE_BrushTip& operator=(const CKWE_BrushTip&) = delete;
  virtual ~CKWE_BrushTip();

  virtual void SetSizeValue(int value);
  virtual int GetSizeValue() const { return size_value_; }
  virtual void SetHardness(uint8_t hardness) { hardness_ = hardness; }
  virtual uint8_t GetHardness() const { return hardness_; }
  virtual void SetSpacing(double spacing) { spacing_ = spacing; }
  virtual double GetSpacing() const { return spacing_; }
  virtual double GetCarry() const { return carry_; }
  virtual int GetStrength() const { return 0; }
  virtual int GetSegmentFlag() const { return segment_flag_; }
  virtual double GetSegmentFactor() const { return segment_factor_; }
  virtual void SetSegmentFlag(int flag) { segment_flag_ = flag; }
  virtual void SetSegmentFactor(double factor) { segment_factor_ = factor; }
  virtual int GetMode() const { return mode_; }
  // The mode alone, without rebuilding the kernel.
  void SetMode(int mode) { mode_ = mode; }
  virtual int GetRange() const { return 0; }
  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }
  virtual int GetExposure() const { return 0; }
  virtual const uint8_t* GetMask() const { return mask_.empty() ? nullptr : mask_.data(); }
  virtual const uint8_t* GetWeights() const { return weights_.empty() ? nullptr : weights_.data(); }
  virtual void SetCarry(double carry) { carry_ = carry; }
  virtual void Refresh() {}
  virtual double Falloff(int diameter, double distance) const;

  // Coverage of a one-pixel stamp: the flow of the paint tips.
  uint8_t GetFlow() const { return flow_; }
  uint8_t GetOpacity() const { return opacity_; }
  void SetStrength(int strength) { strength_ = strength < 0 ? 0 : strength > 255 ? 255 : strength; }

  // Frees both arrays and makes width x height zero bytes of each.
  void Resize(int width, int height);

  // The pending stroke points; the painters clear and append to it.
  std::vector<KWE_ExactPoint>& Points() { return points_; }

 protected:
  // Builds the soft kernel of the size value with scale s (flow or strength).
  void BuildSoftKernel(int scale);

  std::vector<KWE_ExactPoint> points_;
  int size_value_ = 0;
  uint8_t hardness_ = 255;
  double spacing_ = 0;
  double carry_ = 0;
  int mode_ = -1;
  double segment_factor_ = 0;
  int segment_flag_ = 0;
  uint8_t flow_ = 0;
  uint8_t opacity_ = 255;
  int strength_ = 17;
  int exposure_ = 128;
  int range_ = -1;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> mask_;
  std::vector<uint8_t> weights_;
};

// The brush (and, as its own class so that it keeps its own settings, the
// clone stamp): a soft kernel scaled by the flow.
class CKWE_PaintTip : public CKWE_BrushTip {
 public:
  double Falloff(int diameter, double distance) const override;
  virtual void Configure(uint8_t flow, uint8_t opacity, int width_value, int height_value, int mode,
                         uint8_t hardness, double spacing);
};

class CKWE_CloneStampTip : public CKWE_PaintTip {};

// The eraser: a fixed block, a pencil disc at the opacity, or the soft kernel.
class CKWE_EraserTip : public CKWE_PaintTip {
 public:
  void Configure(uint8_t flow, uint8_t opacity, int width_value, int height_value, int mode,
                 uint8_t hardness, double spacing) override;

 private:
  void BuildPencilKernel(int size);
};

// The clone brush: an elliptic kernel of width x height pixels.
class CKWE_CloneBrushTip : public CKWE_BrushTip {
 public:
  void Configure(int width, int height);
};

// Dodge (and burn, its own class with mode 13): the soft kernel scaled by the
// strength, which the option panel sets before configuring.
class CKWE_DodgeTip : public CKWE_BrushTip {
 public:
  CKWE_DodgeTip() { mode_ = KWE_MODE_DODGE; }
  double Falloff(int diameter, double distance) const override;
  int GetStrength() const override { return strength_; }
  int GetRange() const override { return range_; }
  int GetExposure() const override { return exposure_; }
  void Configure(int width_value, int height_value, uint8_t exposure, int range, uint8_t hardness,
                 double spacing);
};

class CKWE_BurnTip : public CKWE_DodgeTip {
 public:
  CKWE_BurnTip() { mode_ = KWE_MODE_BURN; }
};
