// The dash-pattern dialog: a child dialog that drops down under the "Dash"
// row of the Path layer. A count edit resizes the dash array of every
// selected path; a grid of the phase ("Offset") and the entries
// (DashArray[i]) sets their values. Each change is one undo step of the
// page; hiding the dialog writes the pattern's summary into the "Dash" row.
#pragma once

#include "editor/shell/widgets/win/ckwe_panedlg.h"
#include "editor/shell/widgets/win/ckwe_propertygrid.h"

class CKWE_ObjectEditor;
class CKWE_ToolMgr;
class CKWE_Selection;
class CPDF_PathObject;

class CKWE_DashEditDlg;

// The grid of the dialog: no row buttons, edits committed as they leave
// the focus. It takes only presses, keys, painting, creation and scrolling
// from the property grid: no column dragging, fitting, timer or tooltips.
class CKWE_DashArrayGrid : public CKWE_PropertyGrid {
 public:
  explicit CKWE_DashArrayGrid(CKWE_DashEditDlg* owner);
  BOOL PreTranslateMessage(MSG*) override { return FALSE; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class CKWE_DashEditDlg : public CKWE_PaneDlg {
 public:
  CKWE_DashEditDlg(int flag, CWnd* parent);
  ~CKWE_DashEditDlg() override;

  // The selection whose paths the dialog edits; the undo steps go to the
  // editor of the controller's active canvas.
  void SetSelection(CKWE_Selection* selection) { m_pSelection = selection; }
  void SetController(CKWE_ToolMgr* mgr) { m_pMgr = mgr; }
  // Shows n in the count edit. A count given by filling the layer rebuilds
  // the rows only: it never rewrites another selected path's dashes.
  void SetDashCount(int n);
  // Rebuilds the rows for count; with apply, every selected path gets that
  // many dashes first (one undo step when the count changes).
  void RebuildRows(int count, bool apply);
  // The edited row's value for every selected path; false when refused.
  bool CommitRow(const char* name, const char* text);
  void UpdateDashRow();

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDashCountChange();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CPDF_PathObject*> SelectedPaths() const;
  CKWE_ObjectEditor* Editor() const;

  CKWE_Selection* m_pSelection = nullptr;
  CKWE_Selection* m_pRowsSelection = nullptr;
  CKWE_ToolMgr* m_pMgr = nullptr;
  int m_nDashCount = 0;
  CKWE_DashArrayGrid m_grid;
  int m_nFlag;
  bool m_bFilling = false;  // the count edit is being set by the program
};
