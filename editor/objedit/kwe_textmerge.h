// Joining text objects that stand on one line in the same font into one
// text object per line. The pieces keep their places: the gap between two
// consecutive pieces becomes a kerning value of the joined object.
#pragma once

#include <vector>

class CPDF_PageObject;
class CPDF_TextObject;

// Whether b's origin lies on a's baseline: measured across a's baseline in
// a's text space, less than a quarter of a's font size away.
bool KWE_IsSameTextLine(const CPDF_TextObject* a, const CPDF_TextObject* b);
// Whether b can be written under a's font (the joined object takes a's text
// state, its size included): the same text matrix, and the same font
// (object or dictionary), a font of a's that is neither embedded nor Type 3,
// or fonts of the same display name (case aside).
bool KWE_IsSameTextFont(const CPDF_TextObject* a, const CPDF_TextObject* b);
// The kerning (thousandths of text space, TJ sign) that puts next's origin
// where it stands after previous's last character. False for a missing
// object or a previous without font size.
bool KWE_GetTextGap(const CPDF_TextObject* previous, const CPDF_TextObject* next, double* gap);

// The line groups of the objects (indexes into objects; entries that are
// not text are ignored), each of two or more members sorted left to right
// by origin, the leftmost first. Groups are in the order their first
// member appears.
std::vector<std::vector<int>> KWE_GroupTextLines(const std::vector<CPDF_PageObject*>& objects);

// One new text object (owned by the caller) holding the members in order,
// with the representative's (the first's) states and origin; null when a
// member's text cannot be read back in its font or nothing is left.
CPDF_TextObject* KWE_BuildMergedText(const std::vector<CPDF_TextObject*>& members);
