/*
 * Frees a glyph's form and bitmap here, where both types are complete, as delete needs.
 */
#include "pdf/font/cpdf_type3char.h"

#include "pdf/page/cpdf_form.h"
#include "render/ge/cqz_bitmapsource.h"

CPDF_Type3Char::~CPDF_Type3Char() {
  delete form;
  delete bitmap;
}
