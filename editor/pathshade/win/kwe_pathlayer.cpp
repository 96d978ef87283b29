/*
 * Bridges the property window's "Path" layer and the selected path objects. Filling reads one
 * path's values into the rows and hands the selection to the dash dialog. Applying goes the other
 * way: a typed dash is parsed here and given to the selected paths, while edits of other rows pass
 * on to KWE_ApplyPathRow. The row names are the keys that tie both directions together, so a
 * renamed row must change in both.
 */
#include "editor/pathshade/win/kwe_pathlayer.h"

#include <cstring>
#include <vector>

#include "classlib/afx_globals.h"
#include "editor/pathshade/kwe_dashpattern.h"
#include "editor/objedit/ckwe_selection.h"
#include "editor/pathshade/kwe_pathrows.h"
#include "editor/pathshade/win/ckwe_dasheditdlg.h"
#include "editor/shell/widgets/ckwe_propertyrows.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

const char kYesNo[] = "No]%%[Yes";
const char kDashRow[] = "Dash";
// The rule the "Dash" row keeps, shown when a typed text breaks it.
const WCHAR kDashRule[] = L"Tip: Integer number greater than or equal 0";
// The applier's answer for a change made that is to be one undo step.
constexpr int kAppliedAsOneStep = 1;

// Keeps the selection's order and skips objects of other kinds, which makes the downcast valid. A
// null selection gives an empty list.
std::vector<CPDF_PathObject*> SelectedPaths(CKWE_Selection* selection) {
  std::vector<CPDF_PathObject*> paths;
  for (int i = 0; selection && i < selection->GetCount(); ++i) {
    CKWE_SelectionItem* item = selection->GetItem(i);
    if (item->GetObjectType() == PDF_PAGEOBJ_PATH)
      paths.push_back(static_cast<CPDF_PathObject*>(item->m_pObject));
  }
  return paths;
}

}  // namespace

void KWE_FillPathLayerRows(CKWE_PropertyRows* rows, CKWE_SelectionItem* item,
                           CKWE_Selection* selection, IKWE_PropertyLayers*) {
  if (!rows || !item || !item->m_pObject || item->m_pObject->GetType() != PDF_PAGEOBJ_PATH) return;
  const auto* path = static_cast<const CPDF_PathObject*>(item->m_pObject);
  const KWE_PathRowValues values = KWE_GetPathRowValues(*path);
  // The cast gives null when the row has no pane or one of another type; the row then keeps the
  // pane it has.
  auto* dash = dynamic_cast<CKWE_DashEditDlg*>(rows->GetItemPane("Dash"));
  if (dash && selection) {
    dash->SetSelection(selection);
    dash->SetDashCount(path->graph_state ? path->graph_state->style.dash_count : 0);
  }
  // Each row's present enabled state is read and passed back, so refilling the values does not
  // enable or disable a row.
  auto state = [rows](const char* row) { return rows->IsItemEnabled(row); };
  const KWE_PropertyLimits real{KWE_LIMIT_DECIMAL, 0.0, 0.0};
  rows->SetEditItem(KWE_PROPERTY_TEXT, "Dash", values.dash.c_str(), state("Dash"),
                    "Dash Count: Integer >=0 ", KWE_PROPERTY_BUTTON_EDIT, nullptr,
                    dash ? static_cast<CKWE_PaneDlg*>(dash) : kKWE_KeepPane);
  rows->SetListItem(KWE_PROPERTY_CHOICE, "Fill Type", "No Fill]%%[Alternate]%%[Winding",
                    values.fillType, state("Fill Type"), "Fill Type", kKWE_KeepButtons,
                    kKWE_KeepPane);
  rows->SetListItem(KWE_PROPERTY_CHOICE, "Stroke", kYesNo, values.stroke, state("Stroke"),
                    "Stroke or nonstroke", kKWE_KeepButtons, kKWE_KeepPane);
  rows->SetEditItem(KWE_PROPERTY_TEXT, "Line Width", values.lineWidth.c_str(), state("Line Width"),
                    "Real number >=0", 0, &real, kKWE_KeepPane);
  rows->SetEditItem(KWE_PROPERTY_TEXT, "Miter Limit", values.miterLimit.c_str(),
                    state("Miter Limit"), "Real number >=0", 0, &real, kKWE_KeepPane);
  rows->SetListItem(KWE_PROPERTY_CHOICE, "Line Cap Style",
                    "Butt end]%%[Round end]%%[Projecting square end", values.lineCap,
                    state("Line Cap Style"), "Line Cap Style", kKWE_KeepButtons, kKWE_KeepPane);
  rows->SetListItem(KWE_PROPERTY_CHOICE, "Line Join Style", "Miter]%%[Round]%%[Bevel",
                    values.lineJoin, state("Line Join Style"), "Line Join Style", kKWE_KeepButtons,
                    kKWE_KeepPane);
}

int KWE_ApplyPathLayerRow(const KWE_PropertyChange& change, int type, CKWE_Selection* selection,
                          IKWE_PropertyLayers* layers) {
  // The null test must come before strcmp, which cannot take a null name.
  if (type != KWE_LAYER_PATH || !change.name || std::strcmp(change.name, kDashRow) != 0)
    return KWE_ApplyPathRow(change, type, selection, layers);
  KWE_TypedDash dash;
  // Parsing comes first, and the short circuit keeps a text that does not parse from reaching the
  // paths. A refusal by either call shows the same rule and answers 0, so no undo step is
  // reported.
  if (!KWE_ParseDashRow(change.value, &dash) ||
      !KWE_ApplyTypedDash(SelectedPaths(selection), dash)) {
    AfxMessageBox(kDashRule, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  return kAppliedAsOneStep;
}
