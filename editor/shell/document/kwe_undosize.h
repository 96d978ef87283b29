// The bytes an undo record holds for its copies of page objects, the
// measure of the undo memory account: an object record's GetSize adds the
// size of every copy it owns, so that the account (and with it the memory
// limit) follows what the records really keep.
#pragma once

#include <cstdint>

class CPDF_PageObject;

// Form objects nested deeper are counted as their own record only: real
// forms nest a few levels; the bound keeps a hostile nesting off the stack.
constexpr int KWE_MAX_MEASURED_FORM_DEPTH = 32;

// The bytes of the object with its own data: text items, path and clip
// points, the objects of a form. Data shared with the document (images,
// shadings, fonts) is not counted. Null gives 0; the sum saturates.
uint32_t KWE_PageObjectBytes(const CPDF_PageObject* object);
