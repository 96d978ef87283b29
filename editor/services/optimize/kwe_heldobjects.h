// The indirect objects a page object holds on to while it lives outside the
// page content (in an undo record, say): its image or form stream, its font,
// the patterns, shadings and colour spaces of its colours. The optimiser
// keeps these so that undoing brings back an object whose data still exists.
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"

class CPDF_Font;
class CPDF_PageObject;

// Appends the object numbers (never 0) the page object refers to.
void KWE_AddHeldObjects(const CPDF_PageObject* object, CQZ_TypedArray<uint32_t>& numbers);

// Appends the number of the font's dictionary when it is an indirect object.
void KWE_AddHeldFont(const CPDF_Font* font, CQZ_TypedArray<uint32_t>& numbers);
