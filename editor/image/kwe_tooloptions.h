// What the image tool's Options bar, its brush-size pop-up, its option
// panels and the Layer panel decide: the codes behind the positions of
// their sorted lists, percentages as bytes, the tip spacing of a diameter,
// the panel and tip of each tool, and what each setting writes into the
// brush tips and tool options of KWE_ImageSettings.
#pragma once

#include <cstdint>

#include "editor/image/kwe_imagesettings.h"

// One entry of a sorted list: its text and the code it stands for.
struct KWE_Choice {
  const char* name;
  int code;
};

// A sorted list's entries in the order the list shows them, and the
// position selected at start.
struct KWE_ChoiceList {
  const KWE_Choice* entries;
  int count;
  int initial;
};

extern const KWE_ChoiceList KWE_BLEND_CHOICES;        // 16 blend modes
extern const KWE_ChoiceList KWE_ERASER_MODE_CHOICES;  // Block, Brush, Pencil
extern const KWE_ChoiceList KWE_SAMPLE_CHOICES;       // eyedropper sample sizes
extern const KWE_ChoiceList KWE_RANGE_CHOICES;        // dodge and burn ranges
extern const KWE_ChoiceList KWE_CLONE_MODE_CHOICES;   // the clone brush's one mode

// The code at a list position; fallback outside the list (no selection).
int KWE_ChoiceCode(const KWE_ChoiceList& list, int position, int fallback);

// A percentage 0..100 as the stored byte floor(255 p / 100); outside
// values are first limited to 0..100.
int KWE_PercentToByte(int percent);
// The percentage a byte shows: floor(100 b / 255).
int KWE_ByteToPercent(int byte);
// The brush-size pop-up's spacing basis for a diameter: d from 20 on,
// else d rounded down to a multiple of 4. A tip's spacing is basis / 4.
double KWE_SpacingBasis(int diameter);

// The option panel template of a tool, -1 for one without; the marquee's
// template has no panel either.
int KWE_OptionsTemplateForTool(int tool);
// The brush-size pop-up's target for a tool (8 brush, 6 eraser, 0 clone
// stamp, 2 dodge, 1 burn; 3, 4, 7 and 9 configure no tip), -1 where the
// tool leaves the target as it is.
int KWE_BrushTargetForTool(int tool);
// Which of the eraser panel's controls a mode enables.
struct KWE_EraserEnables {
  bool flow;
  bool opacity;
  bool brush_button;
};
KWE_EraserEnables KWE_EraserControlsForMode(int mode);

// Brush-size pop-up targets.
enum : int {
  KWE_TARGET_CLONE_STAMP = 0,
  KWE_TARGET_BURN = 1,
  KWE_TARGET_DODGE = 2,
  KWE_TARGET_WAND = 3,
  KWE_TARGET_BUCKET = 4,
  KWE_TARGET_ERASER = 6,
  KWE_TARGET_EYEDROPPER = 7,
  KWE_TARGET_BRUSH = 8,
  KWE_TARGET_CLONE_BRUSH = 9,
};

// The settings of the pop-up and of the panels whose values go into a tip,
// over the image tool's settings (not owned), which the editor reads.
class KWE_ToolOptions {
 public:
  struct PaintPanel {
    int flow = 255;
    int opacity = 255;
    int blend = KWE_BLEND_NORMAL;
  };
  struct EraserPanel {
    int flow = 255;
    int opacity = 255;
    int mode = KWE_ERASE_BLOCK;
  };
  struct CloneBrushPanel {
    int size = 100;
    int minor = 100;
    int roundness = 100;  // percent
  };
  struct ExposurePanel {
    int range = 2;
    int exposure = 128;
  };

  // Every panel at its initial value; the settings' tips and options are
  // theirs as the settings were made.
  explicit KWE_ToolOptions(KWE_ImageSettings* settings);

  // Brush-size pop-up. A new diameter or hardness reconfigures the target's
  // tip.
  void SetDiameter(int diameter);
  void SetHardnessPercent(int percent);
  // Takes a tip's size value and hardness as a chosen tool's: the hardness
  // passes through the percentage the pop-up shows (200 becomes 198).
  void SyncFromTip(int diameter, int hardness);
  // Points the pop-up at the tool's target and takes that tip's settings.
  void ChooseTool(int tool);
  // The pop-up's values as its edits show them.
  int HardnessPercent() const { return hardness_percent_; }
  int Diameter() const { return diameter_; }
  int Hardness() const { return hardness_; }
  int Target() const { return target_; }
  double SpacingBasis() const { return basis_; }

  // Brush and clone stamp panels (percentages; blend by list position).
  void SetPaintFlow(int tool, int percent);
  void SetPaintOpacity(int tool, int percent);
  void SetPaintBlend(int tool, int position);
  // Eraser panel.
  void SetEraserFlow(int percent);
  void SetEraserOpacity(int percent);
  void SetEraserMode(int position);
  void SetEraseToHistory(bool checked);
  // Clone brush panel: the size edit's value v makes the size v + 1; the
  // minor size follows the roundness, never below 2.
  void SetCloneBrushSize(int value);
  void SetCloneBrushRoundness(int percent);
  void SetAligned(int tool, bool checked);
  // Dodge and burn panels.
  void SetRange(int tool, int position);
  void SetExposure(int tool, int exposure);
  // Paint bucket, magic wand and eyedropper panels: options the editor
  // reads when the tool is used.
  void SetBucketTolerance(int tolerance);
  void SetBucketOpacity(int percent);
  void SetBucketBlend(int position);
  void SetBucketContiguous(bool checked);
  void SetWandTolerance(int tolerance);
  void SetWandContiguous(bool checked);
  void SetEyedropperSample(int position);
  // Layer panel: how the floating layer is composed.
  void SetLayerOpacity(int percent);
  void SetLayerFill(int percent);
  void SetLayerBlend(int position);

  const PaintPanel& Paint(int tool) const;
  const EraserPanel& Eraser() const { return eraser_; }
  const CloneBrushPanel& CloneBrush() const { return clone_brush_; }
  const ExposurePanel& Exposure(int tool) const;

 private:
  PaintPanel& PaintOf(int tool);
  ExposurePanel& ExposureOf(int tool);
  CKWE_DodgeTip& ExposureTip(int tool);
  // Reconfigures the tip of a target with the pop-up's diameter, hardness
  // and spacing; targets without a tip change nothing.
  void ConfigureTarget(int target);

  KWE_ImageSettings* s_;
  int diameter_ = 1;
  int hardness_ = 255;
  int hardness_percent_ = 100;
  double basis_ = 1.0;
  int target_ = KWE_TARGET_BRUSH;
  PaintPanel brush_;
  PaintPanel clone_stamp_;
  EraserPanel eraser_;
  CloneBrushPanel clone_brush_;
  ExposurePanel dodge_;
  ExposurePanel burn_;
};
