// What the image tool's panels hand the image editor: the current and
// previous painting tool, the foreground and background colours, the brush
// tips and tool options, and the floating layer's opacity, fill and blend
// mode. The image tool owns one record; its panels write it and the editor
// reads it on every mouse event.
#pragma once

#include <cstdint>

#include "editor/image/ckwe_brushtip.h"
#include "editor/image/ckwe_imagelayer.h"

// Painting tool numbers, as the tool box reports them.
enum : int {
  KWE_ITOOL_LASSO = 0,
  KWE_ITOOL_MARQUEE = 1,
  KWE_ITOOL_WAND = 4,
  KWE_ITOOL_POLYGON = 5,
  KWE_ITOOL_ERASER = 6,
  KWE_ITOOL_BRUSH = 8,
  KWE_ITOOL_BUCKET = 9,
  KWE_ITOOL_CLONE_BRUSH = 10,
  KWE_ITOOL_CLONE_STAMP = 11,
  KWE_ITOOL_DODGE = 12,
  KWE_ITOOL_BURN = 13,
  KWE_ITOOL_ZOOM = 14,
  KWE_ITOOL_EYEDROPPER = 15,
};

// Opacity, fill and blend mode of a floating selection.
struct KWE_LayerBlend {
  int opacity = 255;
  int fill = 255;
  int mode = KWE_BLEND_NORMAL;
};

struct KWE_BucketOptions {
  int mode = KWE_BLEND_NORMAL;  // blend code
  int opacity = 255;
  int tolerance = 32;
  int contiguous = 1;
};

struct KWE_WandOptions {
  int tolerance = 32;
  int contiguous = 1;
};

class KWE_ImageSettings {
 public:
  KWE_ImageSettings();

  int current_tool = KWE_ITOOL_BRUSH;
  int previous_tool = KWE_ITOOL_BRUSH;
  uint32_t foreground = 0x000000;  // COLORREF
  uint32_t background = 0xFFFFFF;
  // The Color panel's active swatch: 1 foreground, 0 background.
  int active_swatch = 1;

  CKWE_PaintTip brush;
  CKWE_EraserTip eraser;
  int erase_to_history = 0;
  CKWE_CloneBrushTip clone_brush;
  CKWE_CloneStampTip clone_stamp;
  int clone_stamp_aligned = 0;
  int clone_brush_aligned = 0;
  // The aligned flag of the clone brush or the clone stamp.
  int CloneAligned(int tool) const {
    return tool == KWE_ITOOL_CLONE_BRUSH ? clone_brush_aligned : clone_stamp_aligned;
  }
  CKWE_DodgeTip dodge;
  CKWE_BurnTip burn;
  KWE_BucketOptions bucket;
  KWE_WandOptions wand;
  int eyedropper_sample = 0;  // 0 one pixel, 1 3 x 3, 2 5 x 5
  KWE_LayerBlend layer;
};
