#include "editor/image/kwe_imagesettings.h"

// The tips as the option panels configure them when they start: full flow
// and opacity, the smallest diameter of the brush-size pop-up, full
// hardness, spacing basis 1; the clone brush 100 pixels round; dodge and
// burn on the highlights at exposure 128.
KWE_ImageSettings::KWE_ImageSettings() {
  brush.Configure(255, 255, 1, 1, KWE_BLEND_NORMAL, 255, 1.0);
  eraser.Configure(255, 255, 1, 1, KWE_ERASE_BLOCK, 255, 1.0);
  clone_stamp.Configure(255, 255, 1, 1, KWE_BLEND_NORMAL, 255, 1.0);
  clone_brush.Configure(100, 100);
  dodge.Configure(1, 1, 128, 2, 255, 1.0);
  burn.Configure(1, 1, 128, 2, 255, 1.0);
}
