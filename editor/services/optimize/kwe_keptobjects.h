// The objects an open document must keep through an optimisation although
// its pages no longer name them: what the page objects of its undo records
// refer to, and the fonts of its font list (imported ones not yet used).
#pragma once

#include <cstdint>

#include "base/cqz_growarray.h"

class CKWE_PDFDocument;

// Appends the object numbers to keep.
void KWE_CollectKeptObjects(const CKWE_PDFDocument* document, CQZ_TypedArray<uint32_t>& numbers);
