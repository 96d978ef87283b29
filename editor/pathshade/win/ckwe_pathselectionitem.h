// The selection item of a path object: it keeps the "Transform Path"
// choice of the object and shows the path's painting and stroke values in
// the "Path" layer of the property window, and prepares the dash dialog of
// the layer's "Dash" row.
#pragma once

#include "editor/objedit/ckwe_selection.h"

class CKWE_DashEditDlg;
class CKWE_ObjectEditor;
class CKWE_PropertyGrid;
class CKWE_PropertyWnd;

class CKWE_PathSelectionItem : public CKWE_SelectionItem {
 public:
  // Selects the "Path" layer and fills its rows; 0 when the layer is
  // missing.
  int FillPropertyLayer(CKWE_PropertyWnd* window, CKWE_Selection* selection,
                        CKWE_ObjectEditor* editor);
  // Writes the rows the item shows; the dash dialog (the "Dash" row's pane)
  // gets the selection and this path's dash count.
  void FillPathRows(CKWE_PropertyGrid* grid, CKWE_Selection* selection, CKWE_ObjectEditor* editor);

  int m_nTransformPath = 0;  // 0 "No", 1 "Yes"
};
