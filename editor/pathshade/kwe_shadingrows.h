// The "Shading" layer of the property window: its own rows (type, Extend,
// the start and end points in page space) filled from the first selected
// shading, and their edits applied to every selected shading object. An
// edit first gives the object a copy of its shading dictionary of its own,
// so a dictionary other objects share is never written and the undo copy
// keeps the old one; Coords and Extend of the wrong length or kind are
// rebuilt. The shading tool hooks both in for the shading kind.
#pragma once

#include "editor/shell/widgets/kwe_propertytypes.h"

class CKWE_PropertyRows;
class CKWE_Selection;
class CKWE_SelectionItem;
class CPDF_Dictionary;
class CPDF_ShadingObject;
class IKWE_PropertyLayers;

extern const char kKWE_RowShadingType[];
extern const char kKWE_RowExtend[];
extern const char kKWE_RowStartX[];
extern const char kKWE_RowStartY[];
extern const char kKWE_RowEndX[];
extern const char kKWE_RowEndY[];
extern const char kKWE_ExtendOptions[];

// "Linear" for 2, "Radial" for 3, "Unknown" otherwise.
const char* KWE_ShadingTypeName(int type);

// Adds the layer's rows in their order: the shading's own, then the shared
// rows without colours.
void KWE_AddShadingRows(CKWE_PropertyRows* rows);

// The shading dictionary of the object, null without one.
CPDF_Dictionary* KWE_GetShadingDict(const CPDF_ShadingObject* object);
// The object takes a deep copy of its shading dictionary as a new object
// of its document, loaded as a pattern of its own; the old dictionary and
// pattern are left as they were. False (nothing changes) without a
// document or when the copy cannot be made.
bool KWE_GiveOwnShading(CPDF_ShadingObject* object);

// Extend becomes [start end]; Coords[index] takes the page coordinate
// value (index as the Coords array counts, the other component of that
// point kept). Both copy the dictionary first and reload the pattern.
void KWE_SetShadingExtend(CPDF_ShadingObject* object, bool start, bool end);
void KWE_SetShadingCoord(CPDF_ShadingObject* object, float value, int index);

// The rows filler and applier of the shading kind.
void KWE_FillShadingLayerRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                              CKWE_Selection* selection, IKWE_PropertyLayers* layers);
int KWE_ApplyShadingLayerRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                             IKWE_PropertyLayers* layers);
