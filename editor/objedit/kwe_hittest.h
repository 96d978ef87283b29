// Which objects of a list a click or a rubber band takes, and what a click
// does to the selection. Object boxes are tested grown by one point; a path
// is then refined by drawing it into a 5 x 5 pixel mask around the clicked
// pixel, except for a horizontal or vertical line whose device box is at most
// one pixel thin, which is hit anywhere along its box.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cqz_rect.h"
#include "editor/objedit/kwe_viewmapping.h"
#include "pdf/page/cpdf_pageobjectholder.h"

class CPDF_PageObject;
class CPDF_PathObject;

// The selection modes (the controller's SelectionMode setting).
enum : int {
  KWE_SELECT_ALL = 0,
  KWE_SELECT_TEXT = 1,
  KWE_SELECT_PATH = 2,
  KWE_SELECT_IMAGE_FORM = 3,
  KWE_SELECT_SHADING = 4,
  KWE_SELECT_FORM = 5,
};
// Whether objects of the kind pass the mode; an unknown mode lets none pass.
bool KWE_PassesSelectionMode(int kind, int mode);
// A mode outside 0..5 (a damaged registry value) falls back to all kinds.
int KWE_ValidSelectionMode(int mode);

// A press that moved less than this many pixels (Euclidean) is a click.
constexpr int KWE_DRAG_THRESHOLD = 5;
bool KWE_IsBeyondDragThreshold(int dx, int dy);

// Whether the path covers a pixel within 2 pixels of the device point.
bool KWE_HitTestPathPixels(const CPDF_PathObject& path, const CQZ_AffineMatrix& pageToDevice,
                           int deviceX, int deviceY);
// The full test of one object under a device point, box tests included.
bool KWE_HitTestObject(const CPDF_PageObject& object, const KWE_ViewMapping& view, int clientX,
                       int clientY);

// Positions of the objects under the client point that pass the mode,
// topmost first. Here and in a rectangle, objects that the document's
// optional content hides are never taken.
std::vector<int> KWE_CollectObjectsAtPoint(const CPDF_PageObjectHolder& holder,
                                           const KWE_ViewMapping& view, int clientX, int clientY,
                                           int mode);
// Positions of the objects whose client box grown by one pixel lies wholly
// inside the client rectangle, topmost first.
std::vector<int> KWE_CollectObjectsInRect(const CPDF_PageObjectHolder& holder,
                                          const KWE_ViewMapping& view, const CQZ_RectI& rect,
                                          int mode);

// What a click does to the selection, given the hits (topmost first), which
// of them are selected, the number of selected items and whether Ctrl was
// held. Repeated clicks at one spot step down through stacked objects and
// wrap to the top; a Ctrl-click on a selected object deselects it and takes
// the next unselected object below.
struct KWE_ClickAction {
  int handled = 1;     // the click's answer
  bool clear = false;  // the selection is cleared first
  int remove = -1;     // position to remove from the selection
  int add = -1;        // position to add
};
KWE_ClickAction KWE_DecideClick(const std::vector<int>& hits, const std::vector<bool>& selected,
                                int selectedCount, bool add);

// The object a press is on: the topmost selected hit, else the topmost hit;
// -1 over empty space. A double click opens the object its first press was
// on, whatever that press's click did to the selection.
int KWE_PressTarget(const std::vector<int>& hits, const std::vector<bool>& selected);
