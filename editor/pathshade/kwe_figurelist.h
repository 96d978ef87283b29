// A list of owned figures in drawing and loading order, with the deep
// copies the undo records keep, loading from an engine path (normalised so
// every editing operation can rely on whole figures) and writing back.
#pragma once

#include <vector>

#include "editor/pathshade/ckwe_editablesubpath.h"

class CQZ_VectorPath;

using KWE_FigureList = std::vector<CKWE_EditableSubpath*>;

// Frees every figure and empties the list.
void KWE_FreeFigures(KWE_FigureList* list);
// The destination's figures are freed; then a deep copy of every source
// figure (points, selected flag and tag) is appended. False when memory
// runs out (the destination then holds the figures copied so far).
bool KWE_CopyFigures(const KWE_FigureList& source, KWE_FigureList* destination);
// Removes the figure from the list (not freed); false when it is not there.
bool KWE_RemoveFigure(KWE_FigureList* list, const CKWE_EditableSubpath* figure);
int KWE_CountPoints(const KWE_FigureList& list);

// Appends the figures of the path, each with the tag. The path's point
// sequence is kept as it stands when it is well formed; otherwise it is
// mended: points before the first move start a figure of their own, a
// close flag ends its figure (a later point without a move starts a new
// figure at the closed figure's start, where drawing would continue), and
// bezier runs that do not come in whole triples end with straight points.
void KWE_LoadFigures(const CQZ_VectorPath& path, int tag, KWE_FigureList* list);
// Writes every figure's points in list order into the path (count set to
// the total); false when the path cannot hold them.
bool KWE_WriteFigures(const KWE_FigureList& list, CQZ_VectorPath* path);
// The same for the figures with the tag only.
bool KWE_WriteTaggedFigures(const KWE_FigureList& list, int tag, CQZ_VectorPath* path);
