// The list operations of the object editors that need no window: the
// z-order moves of the selected objects with the tests that enable them,
// and the alignment of the selected objects to the edges or centres of the
// selection's bounds. The editor records the undo steps around them.
#pragma once

#include <vector>

#include "base/cqz_rect.h"

class CKWE_Selection;
class CPDF_PageObject;
class CPDF_PageObjectHolder;

// The six alignments, in the order of their commands.
enum : int {
  KWE_ALIGN_LEFT = 0,
  KWE_ALIGN_RIGHT = 1,
  KWE_ALIGN_TOP = 2,
  KWE_ALIGN_BOTTOM = 3,
  KWE_ALIGN_CENTER = 4,
  KWE_ALIGN_MIDDLE = 5,
};

// 0 exactly when the selected objects already form the bottom (top) of the
// list in selection order, or nothing is selected.
int KWE_CanSendToBack(const CKWE_Selection& selection);
int KWE_CanBringToFront(const CKWE_Selection& selection, const CPDF_PageObjectHolder& holder);
// Moves the selected objects to the bottom (top) of the list keeping their
// relative order; the items take their new nodes and positions. Returns the
// positions the items had before.
std::vector<int> KWE_SendToBack(CPDF_PageObjectHolder* holder, CKWE_Selection* selection);
std::vector<int> KWE_BringToFront(CPDF_PageObjectHolder* holder, CKWE_Selection* selection);

// The page offset that aligns a box to the bounds.
void KWE_AlignOffset(int alignment, const CQZ_RectF& bounds, const CQZ_RectF& box, float* dx,
                     float* dy);
// Moves one object by a page offset; its clip path moves with it (a
// shading keeps its own).
void KWE_OffsetObject(CPDF_PageObject* object, float dx, float dy);
// Aligns every selected object to the bounds the selection had before the
// first move; nothing with fewer than two items. False when nothing moved.
bool KWE_AlignSelection(CKWE_Selection* selection, int alignment);
