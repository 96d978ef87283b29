// Cutting one text object into pieces between characters: each piece keeps
// the object's states, its characters and the kerning inside it, and stands
// where its first character stood.
#pragma once

#include <vector>

class CPDF_TextObject;

// New text objects (owned by the caller) for the runs between the cuts,
// given as ascending character counts from the start (1 to the count - 1;
// others are ignored). Empty when no cut applies.
std::vector<CPDF_TextObject*> KWE_SplitTextAt(const CPDF_TextObject* text,
                                              const std::vector<int>& cuts);
