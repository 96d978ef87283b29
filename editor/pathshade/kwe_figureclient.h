// Figures of the path editor in client pixels: their points and bounds,
// kept in the device range whatever the file's coordinates and the zoom,
// and the cheap test that tells a click far from a figure's outline before
// the outline is drawn to test it.
#pragma once

#include "base/cqz_affinematrix.h"
#include "base/cqz_rect.h"
#include "editor/pathshade/ckwe_editablesubpath.h"

// The client pixel of a point of the figure's space.
void KWE_FigurePointToClient(const KWE_EditPoint& point, const CQZ_AffineMatrix& toDevice,
                             int scrollX, int scrollY, int* x, int* y);

// The box of the figure's points (control points among them) in client
// pixels, or in device pixels with a scroll of 0; empty at the origin for a
// figure without points.
CQZ_RectI KWE_FigureClientBounds(const CKWE_EditableSubpath& figure,
                                 const CQZ_AffineMatrix& toDevice, int scrollX, int scrollY);

// Whether an outline inside the bounds, drawn with a pen of the width, may
// cover the pixel: a curve stays within its points' box.
bool KWE_OutlineMayCover(const CQZ_RectI& bounds, int penWidth, int x, int y);
