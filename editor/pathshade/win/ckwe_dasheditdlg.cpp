/*
 * Edits the dash count, phase and entries of the selected paths through a count edit and a grid of
 * rows. A typed count goes through OnDashCountChange to RebuildRows, which sets it on the paths
 * and lays out the rows again; a changed row comes back through the OnGridChange callback to
 * CommitRow. m_pSelection is the selection given from outside, m_pRowsSelection the one the
 * present rows were built from, so a commit reaches the paths whose rows were shown. Copies for
 * undo are collected before a write, then handed to the editor or deleted.
 */
#include "editor/pathshade/win/ckwe_dasheditdlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/objedit/ckwe_selection.h"
#include "editor/objedit/kwe_editorutils.h"
#include "editor/objedit/win/ckwe_objecteditor.h"
#include "editor/pathshade/kwe_dashpattern.h"
#include "editor/pathshade/win/pathshade_resource.h"
#include "editor/shell/app/win/ckwe_toolmgr.h"
#include "editor/shell/widgets/kwe_gridlayout.h"
#include "pdf/page/cpdf_pageobject.h"

namespace {

// Column widths of the grid and its place below the count edit.
constexpr int kNameColumn = 100;
constexpr int kValueColumn = 200;
constexpr int kGridMargin = 5;
constexpr int kGridTop = 30;
// Rows of the grid: height and font height in pixels.
constexpr int kRowHeight = 20;
constexpr int kFontHeight = 14;
// The count edit's text is read up to this many characters.
constexpr int kCountTextMax = 256;

// userData is the owner the grid passed to its base constructor. The store flag is set and 1
// returned only when CommitRow took the value.
int32_t OnGridChange(KWE_PropertyChange* change, void* userData, int32_t* store) {
  auto* dialog = static_cast<CKWE_DashEditDlg*>(userData);
  if (!dialog || change->kind != KWE_PROPERTY_TEXT) return 0;
  if (!dialog->CommitRow(change->name, change->value)) return 0;
  *store = 1;
  return 1;
}

std::string Format4(float value) {
  // The largest float has 39 digits before the point; with sign, point, four decimals and
  // terminator that makes 46 characters, so 64 hold any value.
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", double(value));
  return text;
}

}  // namespace

CKWE_DashArrayGrid::CKWE_DashArrayGrid(CKWE_DashEditDlg* owner)
    : CKWE_PropertyGrid(kNameColumn, kValueColumn, FALSE, kRowHeight, TRUE, kFontHeight, OnGridChange,
                        owner) {}

// Chained to the plain window's map: sizes go unhandled, so the columns
// keep the dialog's widths.
BEGIN_MESSAGE_MAP(CKWE_DashArrayGrid, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_CREATE()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// A press on a column border only shows the sizing cursor.
void CKWE_DashArrayGrid::OnLButtonDown(UINT, CPoint point) {
  // Taking the focus first makes an edit open in another row lose it, and so commit, before a new
  // row opens.
  SetFocus();
  if (KWE_GridBorderAt(Metrics(), point.x) >= 0) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
    return;
  }
  OpenRowAt(point);
  Default();
}

BEGIN_MESSAGE_MAP(CKWE_DashEditDlg, CKWE_PaneDlg)
ON_WM_SIZE()
ON_EN_CHANGE(IDC_KWE_DASH_COUNT, OnDashCountChange)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CKWE_DashEditDlg::CKWE_DashEditDlg(int flag, CWnd* parent)
    : CKWE_PaneDlg(IDD_KWE_DASH_EDIT, parent), m_grid(this), m_nFlag(flag) {}

CKWE_DashEditDlg::~CKWE_DashEditDlg() = default;

// Looked up at each use, because the active view can change while the dialog is open. The result
// is null without a controller or when the view's editor is of another class, and callers check
// for that.
CKWE_ObjectEditor* CKWE_DashEditDlg::Editor() const {
  return m_pMgr ? dynamic_cast<CKWE_ObjectEditor*>(CKWE_ToolMgr::EditorOf(m_pMgr->GetActiveView()))
                : nullptr;
}

void CKWE_DashEditDlg::SetDashCount(int n) {
  m_nDashCount = n;
  // Before the window exists only the number is kept; OnInitDialog shows it later.
  if (!m_hWnd) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", n);
  WCHAR text[16] = {};
  for (int i = 0; digits[i] && i < 15; ++i) text[i] = WCHAR(digits[i]);
  // Setting the text sends EN_CHANGE before the call returns, so OnDashCountChange runs inside it
  // and sees the flag. Without the flag, showing a count would apply it to the selected paths.
  m_bFilling = true;
  ::SetDlgItemTextW(m_hWnd, IDC_KWE_DASH_COUNT, text);
  m_bFilling = false;
}

BOOL CKWE_DashEditDlg::OnInitDialog() {
  CKWE_PaneDlg::OnInitDialog();
  m_grid.SetColumnWidths(kNameColumn, kValueColumn);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_grid.Create(client, this, 1);
  ::SetWindowLongW(m_grid.m_hWnd, GWL_STYLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  // OnSize ignores a WM_SIZE that arrives before the grid has a window, so the grid is placed here
  // by hand.
  OnSize(0, client.right, client.bottom);
  SetDashCount(m_nDashCount);
  RebuildRows(m_nDashCount, false);
  return TRUE;
}

void CKWE_DashEditDlg::OnSize(UINT, int cx, int cy) {
  // A client area of 320 by 200 puts the grid at (5, 30) with a size of 310 by 165.
  if (!m_grid.m_hWnd) return;
  ::MoveWindow(m_grid.m_hWnd, kGridMargin, kGridTop, cx - 2 * kGridMargin,
               cy - kGridTop - kGridMargin, TRUE);
}

void CKWE_DashEditDlg::OnDashCountChange() {
  WCHAR text[kCountTextMax + 1] = {};
  ::GetDlgItemTextW(m_hWnd, IDC_KWE_DASH_COUNT, text, kCountTextMax);
  char narrow[kCountTextMax + 1] = {};
  // Characters beyond ASCII become '?', which ends the number for atoi. Plain narrowing could make
  // a digit of them: U+0133 would be cut to 0x33, a '3'.
  for (int i = 0; i < kCountTextMax && text[i]; ++i) narrow[i] = char(text[i] < 128 ? text[i] : '?');
  // Empty text and text without a leading number give 0, so clearing the edit asks for no dashes.
  const int count = std::atoi(narrow);
  if (count < 0 || count > KWE_MAX_DASH_COUNT) return;  // ignored, as typed
  RebuildRows(count, !m_bFilling);
  if (m_grid.m_hWnd) m_grid.Invalidate(TRUE);
  if (m_pSelection) {
    // Invalidated once with the old bounds and once with the new, so that both areas are
    // repainted.
    m_pSelection->Invalidate(true, 1);
    m_pSelection->RecalcBounds();
    m_pSelection->Invalidate(true, 1);
  }
}

std::vector<CPDF_PathObject*> CKWE_DashEditDlg::SelectedPaths() const {
  std::vector<CPDF_PathObject*> paths;
  if (!m_pRowsSelection) return paths;
  for (int i = 0; i < m_pRowsSelection->GetCount(); ++i) {
    CKWE_SelectionItem* item = m_pRowsSelection->GetItem(i);
    if (item->GetObjectType() == PDF_PAGEOBJ_PATH)
      paths.push_back(static_cast<CPDF_PathObject*>(item->m_pObject));
  }
  return paths;
}

void CKWE_DashEditDlg::RebuildRows(int count, bool apply) {
  // Has to be set before SelectedPaths, which reads it. The old rows are removed even without a
  // selection, so no row is left that belongs to nothing.
  m_pRowsSelection = m_pSelection;
  if (m_grid.m_hWnd) m_grid.RemoveAllItems(FALSE);
  if (!m_pRowsSelection) return;
  std::vector<CPDF_PathObject*> paths = SelectedPaths();
  CKWE_ObjectEditor* editor = Editor();
  // An unchanged count writes nothing and makes no undo step.
  if (apply && count != KWE_GetDashCount(paths) && !paths.empty()) {
    std::vector<int> positions;
    std::vector<CPDF_PageObject*> copies;
    // The copies must show the paths as they were, so they are taken before KWE_SetDashCount. They
    // go to the undo step if it succeeds and are deleted otherwise.
    if (editor) editor->CollectSelection(&positions, &copies);
    if (KWE_SetDashCount(paths, count) && editor)
      editor->RecordModifyUndo(std::move(positions), std::move(copies));
    else
      KWE_DeleteObjects(&copies);
  }
  m_nDashCount = count;
  // A count of 0 leaves the grid empty, without even the Offset row.
  if (!m_grid.m_hWnd || count <= 0) return;
  // The rows show the first path's values, though a commit writes to all selected paths. Entries
  // beyond its dash count show 1.0000; a path without a graph state shows an offset of 0.
  const CQZ_StrokeStyle* style =
      !paths.empty() && paths[0]->graph_state ? &paths[0]->graph_state->style : nullptr;
  const KWE_PropertyLimits positive{KWE_LIMIT_UNSIGNED_DECIMAL, 0.0, 0.0};
  m_grid.AddEditItem(1, "Offset", Format4(style ? style->dash_phase : 0).c_str(), 1, nullptr, 0,
                     &positive, nullptr, FALSE);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DashArray[%d]", i);
    const float value = style && i < style->dash_count ? style->dash_array[i] : 1.0f;
    m_grid.AddEditItem(1, name, Format4(value).c_str(), 1, nullptr, 0, &positive, nullptr, FALSE);
  }
  m_grid.Invalidate(TRUE);
}

bool CKWE_DashEditDlg::CommitRow(const char* name, const char* text) {
  // Row 0 is the phase and row n the entry n - 1: "DashArray[2]" is read as 2 and raised to 3. A
  // name of neither form leaves -1 and is refused.
  int row = -1;
  if (std::string(name) == "Offset")
    row = 0;
  else if (std::sscanf(name, "DashArray[%d]", &row) == 1)
    ++row;
  CKWE_ObjectEditor* editor = Editor();
  if (row < 0 || !m_pRowsSelection || !editor) return false;
  std::vector<CPDF_PathObject*> paths = SelectedPaths();
  std::vector<int> positions;
  std::vector<CPDF_PageObject*> copies;
  editor->CollectSelection(&positions, &copies);
  // Text that is no number reaches this call as 0, the result of atof. On refusal the copies made
  // for undo are deleted, since no step takes them over.
  if (!KWE_SetDashValue(paths, row, float(std::atof(text)))) {
    KWE_DeleteObjects(&copies);
    return false;
  }
  editor->RecordModifyUndo(std::move(positions), std::move(copies));
  m_pRowsSelection->RecalcBounds();
  m_pRowsSelection->Invalidate(true, 1);
  return true;
}

void CKWE_DashEditDlg::OnShowWindow(BOOL show, UINT) {
  if (!show) UpdateDashRow();
}

void CKWE_DashEditDlg::UpdateDashRow() {
  if (!m_pGrid || !m_pSelection || m_pSelection->GetCount() == 0) return;
  CKWE_SelectionItem* first = m_pSelection->GetItem(0);
  // The summary describes the first selected object alone; if that is no path, the Dash row stays
  // as it is.
  if (first->GetObjectType() != PDF_PAGEOBJ_PATH) return;
  const auto* path = static_cast<const CPDF_PathObject*>(first->m_pObject);
  const std::string summary =
      KWE_FormatDashSummary(path->graph_state ? &path->graph_state->style : nullptr);
  m_pGrid->SetEditItem(1, "Dash", summary.c_str(), m_pGrid->IsItemEnabled("Dash"), "Dash Count",
                       KWE_PROPERTY_BUTTON_EDIT, nullptr, this, FALSE);
  m_pGrid->Invalidate(TRUE);
}
