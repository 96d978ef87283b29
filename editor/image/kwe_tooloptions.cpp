/*
 * Translates raw control values, such as list positions, percentages and check states, into the
 * codes, bytes and flags held in KWE_ImageSettings. Options such as the bucket's or the layer's
 * are written straight through, while most tip settings are first kept in a panel struct and then
 * pushed by ConfigureTarget, which hands over a tip's values together. Diameter, hardness and
 * spacing basis are one set shared by the tips it configures, so a change in a panel also stamps
 * the pop-up's current values on that panel's tip. ChooseTool reloads the shared set from the
 * chosen tool's tip and so belongs before that tool's setters.
 */
#include "editor/image/kwe_tooloptions.h"

#include "editor/image/kwe_imagelimits.h"
#include "editor/image/options_resource.h"

namespace {

// The index of a row is its list position, so the rows must stay in the order the list shows. A
// row added before Normal would also shift the initial position 11 given to ListOf below.
constexpr KWE_Choice kBlend[] = {
    {"Color burn", KWE_BLEND_COLOR_BURN},   {"Color dodge", KWE_BLEND_COLOR_DODGE},
    {"Darken", KWE_BLEND_DARKEN},           {"Difference", KWE_BLEND_DIFFERENCE},
    {"Exclusion", KWE_BLEND_EXCLUSION},     {"Hard light", KWE_BLEND_HARD_LIGHT},
    {"Hard mix", KWE_BLEND_HARD_MIX},       {"Lighten", KWE_BLEND_LIGHTEN},
    {"Linear dark", KWE_BLEND_LINEAR_DARK}, {"Linear light", KWE_BLEND_LINEAR_LIGHT},
    {"Multiply", KWE_BLEND_MULTIPLY},       {"Normal", KWE_BLEND_NORMAL},
    {"Overlay", KWE_BLEND_OVERLAY},         {"Pin light", KWE_BLEND_PIN_LIGHT},
    {"Screen", KWE_BLEND_SCREEN},           {"Soft light", KWE_BLEND_SOFT_LIGHT},
};
constexpr KWE_Choice kEraserModes[] = {
    {"Block", KWE_ERASE_BLOCK}, {"Brush", KWE_ERASE_BRUSH}, {"Pencil", KWE_ERASE_PENCIL}};
// Codes do not follow positions here: position 2, the single pixel, has code 0.
constexpr KWE_Choice kSamples[] = {{"      3  By  3 (average)", 1},
                                   {"      5  By  5 (average)", 2},
                                   {"      Select pixel Color", 0}};
// There is no code 1. SetRange compares the code with 2 to pick the highlight strength, so the two
// must change together.
constexpr KWE_Choice kRanges[] = {{"Highlights", 2}, {"Shadows", 0}};
constexpr KWE_Choice kCloneModes[] = {{"Replace", 0}};

// The strength of the dodge and burn tips on each range.
constexpr int kHighlightStrength = 17;
constexpr int kShadowStrength = 51;
// The clone brush's smallest minor size.
constexpr int kCloneMinorMin = 2;

// For templ, -1 means that the tool has no option panel.
struct ToolPanel {
  int tool;
  int templ;
  int target;  // -1: unchanged
};

// Looked up by tool, so the order of rows is free. A row with -1 twice gives the same answers as a
// tool that is not listed at all.
constexpr ToolPanel kToolPanels[] = {
    {KWE_ITOOL_LASSO, -1, -1},
    {KWE_ITOOL_MARQUEE, IDD_MARQUEE_OPTIONS, -1},
    {KWE_ITOOL_WAND, IDD_WAND_OPTIONS, KWE_TARGET_WAND},
    {KWE_ITOOL_POLYGON, -1, -1},
    {KWE_ITOOL_ERASER, IDD_ERASER_OPTIONS, KWE_TARGET_ERASER},
    {KWE_ITOOL_BRUSH, IDD_BRUSH_OPTIONS, KWE_TARGET_BRUSH},
    {KWE_ITOOL_BUCKET, IDD_BUCKET_OPTIONS, KWE_TARGET_BUCKET},
    {KWE_ITOOL_CLONE_BRUSH, IDD_CLONE_BRUSH_OPTIONS, KWE_TARGET_CLONE_BRUSH},
    {KWE_ITOOL_CLONE_STAMP, IDD_CLONE_STAMP_OPTIONS, KWE_TARGET_CLONE_STAMP},
    {KWE_ITOOL_DODGE, IDD_DODGE_OPTIONS, KWE_TARGET_DODGE},
    {KWE_ITOOL_BURN, IDD_BURN_OPTIONS, KWE_TARGET_BURN},
    {KWE_ITOOL_ZOOM, -1, -1},
    {KWE_ITOOL_EYEDROPPER, IDD_EYEDROPPER_OPTIONS, KWE_TARGET_EYEDROPPER},
};

// Null for a tool without a row; both callers turn that into -1.
const ToolPanel* FindToolPanel(int tool) {
  for (const ToolPanel& entry : kToolPanels) {
    if (entry.tool == tool) return &entry;
  }
  return nullptr;
}

// Taking the array by reference lets the count follow the table when rows are added. Only a
// pointer to the entries is kept, so the table must live as long as the list, and initial is not
// checked against the count.
template <size_t N>
constexpr KWE_ChoiceList ListOf(const KWE_Choice (&entries)[N], int initial) {
  return {entries, int(N), initial};
}

}  // namespace

// Position 11 is Normal, which matches the initial blend of PaintPanel.
const KWE_ChoiceList KWE_BLEND_CHOICES = ListOf(kBlend, 11);
const KWE_ChoiceList KWE_ERASER_MODE_CHOICES = ListOf(kEraserModes, 0);
const KWE_ChoiceList KWE_SAMPLE_CHOICES = ListOf(kSamples, 2);
// Position 0 is Highlights with code 2, the initial range of ExposurePanel.
const KWE_ChoiceList KWE_RANGE_CHOICES = ListOf(kRanges, 0);
const KWE_ChoiceList KWE_CLONE_MODE_CHOICES = ListOf(kCloneModes, 0);

// The fallback decides what a missing selection does: the blend setters pass KWE_BLEND_NONE, the
// eraser and eyedropper setters pass the current value to keep it, and SetRange passes -1 to
// detect it.
int KWE_ChoiceCode(const KWE_ChoiceList& list, int position, int fallback) {
  return position >= 0 && position < list.count ? list.entries[position].code : fallback;
}

// Multiplying before dividing keeps the precision: 50 gives 12750 / 100 = 127.
int KWE_PercentToByte(int percent) { return 255 * KWE_Clamp(percent, 0, 100) / 100; }

// Both conversions round down, so a round trip can lose one percent: 50 becomes 127, and 127 shows
// as 12700 / 255 = 49.
int KWE_ByteToPercent(int byte) { return KWE_Clamp(byte, 0, 255) * 100 / 255; }

// For example 23 stays 23 and 19 becomes 16; diameters 1 to 3 give 0.
double KWE_SpacingBasis(int diameter) {
  return diameter >= 20 ? diameter : diameter - diameter % 4;
}

int KWE_OptionsTemplateForTool(int tool) {
  const ToolPanel* entry = FindToolPanel(tool);
  return entry ? entry->templ : -1;
}

int KWE_BrushTargetForTool(int tool) {
  const ToolPanel* entry = FindToolPanel(tool);
  return entry ? entry->target : -1;
}

KWE_EraserEnables KWE_EraserControlsForMode(int mode) {
  switch (mode) {
    case KWE_ERASE_BRUSH:
      return {true, true, true};
    case KWE_ERASE_PENCIL:
      return {false, true, true};
    // Block mode lands here together with unknown codes, with every control disabled.
    default:
      return {false, false, false};
  }
}

// Only the pointer is stored, so the settings must outlive this object. No tip is configured yet;
// the panels' initial values reach a tip with the first call that configures it.
KWE_ToolOptions::KWE_ToolOptions(KWE_ImageSettings* settings) : s_(settings) {}

void KWE_ToolOptions::SetDiameter(int diameter) {
  diameter_ = diameter;
  // The basis has to be renewed before ConfigureTarget, which derives the spacing from it.
  basis_ = KWE_SpacingBasis(diameter);
  ConfigureTarget(target_);
}

void KWE_ToolOptions::SetHardnessPercent(int percent) {
  hardness_percent_ = percent;
  hardness_ = KWE_PercentToByte(percent);
  ConfigureTarget(target_);
}

// The hardness is stored first because SetDiameter ends by configuring the tip, which then gets
// both values in one call. A hardness of 200 shows as 78 percent, and 78 percent is stored as 198.
void KWE_ToolOptions::SyncFromTip(int diameter, int hardness) {
  hardness_percent_ = KWE_ByteToPercent(hardness);
  hardness_ = KWE_PercentToByte(hardness_percent_);
  SetDiameter(diameter);
}

void KWE_ToolOptions::ChooseTool(int tool) {
  const int target = KWE_BrushTargetForTool(tool);
  if (target < 0) return;
  // Set before SyncFromTip, which configures the tip of target_; otherwise the new tool's size and
  // hardness would be written into the previous tool's tip.
  target_ = target;
  const CKWE_BrushTip* tip = nullptr;
  switch (target) {
    case KWE_TARGET_BRUSH:
      tip = &s_->brush;
      break;
    case KWE_TARGET_ERASER:
      tip = &s_->eraser;
      break;
    case KWE_TARGET_CLONE_STAMP:
      tip = &s_->clone_stamp;
      break;
    case KWE_TARGET_DODGE:
      tip = &s_->dodge;
      break;
    case KWE_TARGET_BURN:
      tip = &s_->burn;
      break;
    // Wand, bucket, eyedropper and clone brush become the target but have no tip to read, so the
    // pop-up keeps its values. Returning here also ensures that tip is not null below.
    default:
      return;
  }
  SyncFromTip(tip->GetSizeValue(), tip->GetHardness());
}

void KWE_ToolOptions::ConfigureTarget(int target) {
  // The basis is a double, so the quotient keeps its fraction: a diameter of 21 gives 5.25.
  const double spacing = basis_ / 4;
  // The casts to uint8_t here and below lose nothing, because the stored values come from
  // KWE_PercentToByte or a clamp to 0..255, or are initial values within that range.
  const uint8_t h = uint8_t(hardness_);
  const int d = diameter_;
  switch (target) {
    case KWE_TARGET_BRUSH:
      s_->brush.Configure(uint8_t(brush_.flow), uint8_t(brush_.opacity), d, d, brush_.blend, h,
                          spacing);
      break;
    case KWE_TARGET_CLONE_STAMP:
      s_->clone_stamp.Configure(uint8_t(clone_stamp_.flow), uint8_t(clone_stamp_.opacity), d, d,
                                clone_stamp_.blend, h, spacing);
      break;
    case KWE_TARGET_ERASER:
      s_->eraser.Configure(uint8_t(eraser_.flow), uint8_t(eraser_.opacity), d, d, eraser_.mode, h,
                           spacing);
      break;
    case KWE_TARGET_DODGE:
      s_->dodge.Configure(d, d, uint8_t(dodge_.exposure), dodge_.range, h, spacing);
      break;
    case KWE_TARGET_BURN:
      s_->burn.Configure(d, d, uint8_t(burn_.exposure), burn_.range, h, spacing);
      break;
    default:
      break;
  }
}

// Any tool but the clone stamp means the brush. PaintTarget makes the same choice and must stay in
// step, or a setter would change one panel and configure the other's tip.
KWE_ToolOptions::PaintPanel& KWE_ToolOptions::PaintOf(int tool) {
  return tool == KWE_ITOOL_CLONE_STAMP ? clone_stamp_ : brush_;
}

const KWE_ToolOptions::PaintPanel& KWE_ToolOptions::Paint(int tool) const {
  return tool == KWE_ITOOL_CLONE_STAMP ? clone_stamp_ : brush_;
}

// Any tool but burn means dodge, as in ExposureTip and ExposureTarget; the three must agree.
KWE_ToolOptions::ExposurePanel& KWE_ToolOptions::ExposureOf(int tool) {
  return tool == KWE_ITOOL_BURN ? burn_ : dodge_;
}

const KWE_ToolOptions::ExposurePanel& KWE_ToolOptions::Exposure(int tool) const {
  return tool == KWE_ITOOL_BURN ? burn_ : dodge_;
}

CKWE_DodgeTip& KWE_ToolOptions::ExposureTip(int tool) {
  return tool == KWE_ITOOL_BURN ? s_->burn : s_->dodge;
}

namespace {

int PaintTarget(int tool) {
  return tool == KWE_ITOOL_CLONE_STAMP ? KWE_TARGET_CLONE_STAMP : KWE_TARGET_BRUSH;
}

int ExposureTarget(int tool) { return tool == KWE_ITOOL_BURN ? KWE_TARGET_BURN : KWE_TARGET_DODGE; }

}  // namespace

void KWE_ToolOptions::SetPaintFlow(int tool, int percent) {
  // The panel is written first because ConfigureTarget reads the flow from it.
  PaintOf(tool).flow = KWE_PercentToByte(percent);
  ConfigureTarget(PaintTarget(tool));
}

void KWE_ToolOptions::SetPaintOpacity(int tool, int percent) {
  PaintOf(tool).opacity = KWE_PercentToByte(percent);
  ConfigureTarget(PaintTarget(tool));
}

void KWE_ToolOptions::SetPaintBlend(int tool, int position) {
  // The mode goes into the tip as it is: the kernel does not depend on it.
  PaintPanel& panel = PaintOf(tool);
  // A position outside the list stores KWE_BLEND_NONE instead of keeping the old mode. The panel
  // keeps the code too, so that later calls of ConfigureTarget pass the same mode.
  panel.blend = KWE_ChoiceCode(KWE_BLEND_CHOICES, position, KWE_BLEND_NONE);
  CKWE_PaintTip& tip = tool == KWE_ITOOL_CLONE_STAMP ? s_->clone_stamp : s_->brush;
  tip.SetMode(panel.blend);
}

void KWE_ToolOptions::SetEraserFlow(int percent) {
  eraser_.flow = KWE_PercentToByte(percent);
  ConfigureTarget(KWE_TARGET_ERASER);
}

void KWE_ToolOptions::SetEraserOpacity(int percent) {
  eraser_.opacity = KWE_PercentToByte(percent);
  ConfigureTarget(KWE_TARGET_ERASER);
}

void KWE_ToolOptions::SetEraserMode(int position) {
  // A position outside the list keeps the current mode.
  eraser_.mode = KWE_ChoiceCode(KWE_ERASER_MODE_CHOICES, position, eraser_.mode);
  ConfigureTarget(KWE_TARGET_ERASER);
  s_->eraser.SetMode(eraser_.mode);
}

void KWE_ToolOptions::SetEraseToHistory(bool checked) { s_->erase_to_history = checked ? 1 : 0; }

void KWE_ToolOptions::SetCloneBrushSize(int value) {
  clone_brush_.size = value + 1;
  // The minor size depends on the size, so it is worked out again from the unchanged roundness.
  SetCloneBrushRoundness(clone_brush_.roundness);
}

void KWE_ToolOptions::SetCloneBrushRoundness(int percent) {
  clone_brush_.roundness = percent;
  // A size of 30 at 50 percent gives 15; a size of 10 at 15 percent gives 1, which is raised to 2.
  const int minor = clone_brush_.size * percent / 100;
  clone_brush_.minor = minor < kCloneMinorMin ? kCloneMinorMin : minor;
  s_->clone_brush.Configure(clone_brush_.size, clone_brush_.minor);
}

// Any tool but the clone brush sets the clone stamp's flag.
void KWE_ToolOptions::SetAligned(int tool, bool checked) {
  (tool == KWE_ITOOL_CLONE_BRUSH ? s_->clone_brush_aligned : s_->clone_stamp_aligned) =
      checked ? 1 : 0;
}

void KWE_ToolOptions::SetRange(int tool, int position) {
  const int range = KWE_ChoiceCode(KWE_RANGE_CHOICES, position, -1);
  // No list code is negative, so -1 can only mean a position outside the list, and nothing
  // changes.
  if (range < 0) return;
  ExposureOf(tool).range = range;
  // The strength needs its own call because ConfigureTarget does not pass it. Position 0 has code
  // 2 and gives 17; position 1 has code 0 and gives 51.
  ExposureTip(tool).SetStrength(range == 2 ? kHighlightStrength : kShadowStrength);
  ConfigureTarget(ExposureTarget(tool));
}

void KWE_ToolOptions::SetExposure(int tool, int exposure) {
  // The exposure is a byte value, not a percentage, and is limited so that it fits the tip's
  // uint8_t argument.
  ExposureOf(tool).exposure = KWE_Clamp(exposure, 0, 255);
  ConfigureTarget(ExposureTarget(tool));
}

void KWE_ToolOptions::SetBucketTolerance(int tolerance) {
  s_->bucket.tolerance = KWE_Clamp(tolerance, 0, 255);
}

void KWE_ToolOptions::SetBucketOpacity(int percent) {
  s_->bucket.opacity = KWE_PercentToByte(percent);
}

void KWE_ToolOptions::SetBucketBlend(int position) {
  // As with the paint tips, no selection stores KWE_BLEND_NONE.
  s_->bucket.mode = KWE_ChoiceCode(KWE_BLEND_CHOICES, position, KWE_BLEND_NONE);
}

void KWE_ToolOptions::SetBucketContiguous(bool checked) { s_->bucket.contiguous = checked ? 1 : 0; }

void KWE_ToolOptions::SetWandTolerance(int tolerance) {
  s_->wand.tolerance = KWE_Clamp(tolerance, 0, 255);
}

void KWE_ToolOptions::SetWandContiguous(bool checked) { s_->wand.contiguous = checked ? 1 : 0; }

void KWE_ToolOptions::SetEyedropperSample(int position) {
  // A position outside the list keeps the current sample size.
  s_->eyedropper_sample = KWE_ChoiceCode(KWE_SAMPLE_CHOICES, position, s_->eyedropper_sample);
}

void KWE_ToolOptions::SetLayerOpacity(int percent) {
  s_->layer.opacity = KWE_PercentToByte(percent);
}

void KWE_ToolOptions::SetLayerFill(int percent) { s_->layer.fill = KWE_PercentToByte(percent); }

void KWE_ToolOptions::SetLayerBlend(int position) {
  s_->layer.mode = KWE_ChoiceCode(KWE_BLEND_CHOICES, position, KWE_BLEND_NONE);
}
