/*
 * Shows a path object's fill, stroke and dash values in the "Path" layer of the property window.
 * FillPropertyLayer brings that layer to the front, passes its grid to FillPathRows and then
 * repaints it. FillPathRows reads the values from the object in one go, prepares the dash pane and
 * then addresses each row by its name.
 */
#include "editor/pathshade/win/ckwe_pathselectionitem.h"

#include "editor/pathshade/kwe_pathrows.h"
#include "editor/pathshade/win/ckwe_dasheditdlg.h"
#include "editor/shell/bars/win/ckwe_propertywnd.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// "]%%[" separates the choices, and a row's value is the position of its choice. m_nTransformPath
// is passed unchanged, so 0 must stay "No" and 1 "Yes".
const char kYesNo[] = "No]%%[Yes";

}  // namespace

int CKWE_PathSelectionItem::FillPropertyLayer(CKWE_PropertyWnd* window, CKWE_Selection* selection,
                                              CKWE_ObjectEditor* editor) {
  if (!window) return 0;
  window->m_layerTab.SelectLayer(L"Path");
  // The cast gives null for a missing layer and also for a layer that is not a property grid.
  auto* grid = dynamic_cast<CKWE_PropertyGrid*>(window->m_layerTab.FindLayer(L"Path"));
  if (!grid) return 0;
  FillPathRows(grid, selection, editor);
  grid->Invalidate(TRUE);
  return 1;
}

void CKWE_PathSelectionItem::FillPathRows(CKWE_PropertyGrid* grid, CKWE_Selection* selection,
                                          CKWE_ObjectEditor* editor) {
  // This type check is what makes the static_cast below valid; for an object of another kind the
  // rows stay untouched.
  if (!m_pObject || m_pObject->GetType() != PDF_PAGEOBJ_PATH) return;
  const KWE_PathRowValues values = KWE_GetPathRowValues(*static_cast<CPDF_PathObject*>(m_pObject));
  auto* dash = dynamic_cast<CKWE_DashEditDlg*>(grid->GetItemPane("Dash"));
  if (dash && selection) {
    dash->SetSelection(selection, editor);
    // A path without graph state has no stroke style, so the dialog gets a dash count of 0.
    const CQZ_StrokeStyle* style = m_pObject->graph_state ? &m_pObject->graph_state->style : nullptr;
    dash->SetDashCount(style ? style->dash_count : 0);
  }
  // Passes each row's present enabled state back in, so that refilling the values does not
  // re-enable a disabled row.
  auto state = [grid](const char* row) { return grid->IsItemEnabled(row); };
  const KWE_PropertyLimits real{KWE_LIMIT_DECIMAL, 0.0, 0.0};
  grid->SetEditItem(1, "Dash", values.dash.c_str(), state("Dash"), "Dash Count: Integer >=0 ",
                    KWE_PROPERTY_BUTTON_EDIT, nullptr, dash ? dash : kKWE_KeepPane, FALSE);
  grid->SetListItem(2, "Fill Type", "No Fill]%%[Alternate]%%[Winding", values.fillType,
                    state("Fill Type"), "Fill Type", kKWE_KeepButtons, kKWE_KeepPane, FALSE);
  grid->SetListItem(2, "Stroke", kYesNo, values.stroke, state("Stroke"), "Stroke or nonstroke",
                    kKWE_KeepButtons, kKWE_KeepPane, FALSE);
  grid->SetEditItem(1, "Line Width", values.lineWidth.c_str(), state("Line Width"),
                    "Real number >=0", 0, &real, kKWE_KeepPane, FALSE);
  grid->SetEditItem(1, "Miter Limit", values.miterLimit.c_str(), state("Miter Limit"),
                    "Real number >=0", 0, &real, kKWE_KeepPane, FALSE);
  grid->SetListItem(2, "Line Cap Style", "Butt end]%%[Round end]%%[Projecting square end",
                    values.lineCap, state("Line Cap Style"), "Line Cap Style", kKWE_KeepButtons,
                    kKWE_KeepPane, FALSE);
  grid->SetListItem(2, "Line Join Style", "Miter]%%[Round]%%[Bevel", values.lineJoin,
                    state("Line Join Style"), "Line Join Style", kKWE_KeepButtons, kKWE_KeepPane,
                    FALSE);
  grid->SetListItem(2, "Transform Path", kYesNo, m_nTransformPath, state("Transform Path"),
                    "Transform path or not", kKWE_KeepButtons, kKWE_KeepPane, FALSE);
}
