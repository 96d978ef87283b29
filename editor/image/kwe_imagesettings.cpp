#include "editor/image/kwe_imagesettings.h"

// The tips as the Options bar configures them when it is made: full flow
// and opacity, the smallest diameter of the brush-size pop-up, full
// hardness, no spacing; the clone brush 100 pixels round; dodge and burn on
// the highlights at full exposure until their panels first configure them.
KWE_ImageSettings::KWE_ImageSettings() {
  brush.Configure(255, 255, 1, 1, KWE_BLEND_NORMAL, 255, 0.0);
  eraser.Configure(255, 255, 1, 1, KWE_ERASE_BLOCK, 255, 0.0);
  clone_stamp.Configure(255, 255, 1, 1, KWE_BLEND_NORMAL, 255, 0.0);
  clone_brush.Configure(100, 100);
  dodge.Configure(1, 1, 255, 2, 255, 0.0);
  burn.Configure(1, 1, 255, 2, 255, 0.0);
}
