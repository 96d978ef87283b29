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
// Whether the two can be written under one font: the same font (object or
// dictionary), the same size and the same text matrix.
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
