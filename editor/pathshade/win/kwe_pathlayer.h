// The path's own rows of the "Path" layer: its painting and stroke values,
// and the dash dialog of the "Dash" row prepared for the selection. The
// path tool hooks this in as the path kind's rows filler.
#pragma once

#include "editor/objedit/kwe_propertylayers.h"

class CKWE_PropertyRows;
class CKWE_Selection;
class CKWE_SelectionItem;
class IKWE_PropertyLayers;

// Fills the rows from the first selected path (item); the dash dialog gets
// the selection and this path's dash count.
void KWE_FillPathLayerRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                           CKWE_Selection* selection, IKWE_PropertyLayers* layers);

// The path kind's row edits: the "Dash" row takes a typed count or pattern
// as one step; a text it cannot take is refused with the row's rule. The
// other rows are the built-in path rows'.
int KWE_ApplyPathLayerRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                          IKWE_PropertyLayers* layers);
