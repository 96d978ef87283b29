// Writing edited figures back into the object they came from: the path of
// a path object, or the clip paths of any page object.
#pragma once

#include "editor/pathshade/kwe_figurelist.h"

class CPDF_PageObject;
class CPDF_PathObject;

// The object's path becomes the figures' points in list order and its box
// is recomputed; the total point count is returned. Nothing is written (0)
// when the figures hold no points.
int KWE_WritePathFigures(CPDF_PathObject* object, const KWE_FigureList& figures);

// Every clip path of the copy is appended back to the object's clip (each
// with its own fill rule, no merging).
void KWE_RestoreClipPaths(CPDF_PageObject* object, const CPDF_PageObject& copy);

// Writes the figures into the object's clip and frees the figures written.
// With single, the figures replace the clip path at index (a clip left with
// no points is removed, as an empty clip would hide the whole object);
// otherwise each clip path takes the figures tagged with its index, a clip
// path without figures is removed, and every remaining figure becomes a new
// clip path with the winding rule. A clip left with nothing in it is
// released.
void KWE_WriteClipFigures(CPDF_PageObject* object, KWE_FigureList* figures, bool single,
                          int index);
