// How content is interpreted: the editor turns off form objects and inline
// image decoding so that every painted element is separately editable and
// inline images are written back as they were.
#pragma once

#include <cstdint>

struct CPDF_ParseOptions {
  // Skip paths, clips, colours, dashes, shadings and images.
  int32_t text_only = 0;
  // Record BMC/BDC ... EMC as content marks.
  int32_t marked_content = 1;
  // Do of a form makes one form object; else its content joins the holder.
  int32_t form_objects = 1;
  // Decode inline image data at parse time and drop its first filter.
  int32_t decode_inline_images = 1;
};
