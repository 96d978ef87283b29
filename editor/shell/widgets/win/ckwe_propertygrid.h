// Property layers: two-column grids of named rows ("Name", "Value") shown
// as tabs of the property window. A text row is edited in place with an
// edit box, a choice row with a drop-down list; a finished edit goes to the
// owner's callback with a change record, and an accepted value makes the
// grid ask for every shown layer to be refilled (through its refresher).
// Row texts are 8-bit UTF-8 strings.
#pragma once

#include <vector>

#include "base/cqz_string8.h"
#include "classlib/cwnd.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/widgets/ckwe_propertyrows.h"
#include "editor/shell/widgets/kwe_gridlayout.h"
#include "editor/shell/widgets/win/ckwe_colorbutton.h"
#include "editor/shell/widgets/win/ckwe_inplaceedit.h"
#include "editor/shell/widgets/win/ckwe_panedlg.h"

// What the grid asks for after every value change that is not refused:
// the holder of the layers refills them all (the editor controller's
// property refresh).
class IKWE_PropertyRefresher {
 public:
  virtual ~IKWE_PropertyRefresher() = default;
  virtual void RefreshProperties() = 0;
};

// Layer kinds.
constexpr int KWE_LAYER_GRID = 1;
constexpr int KWE_LAYER_PAGE_HOST = 2;

class CKWE_PropertyGridBase : public CWnd {
  DECLARE_DYNAMIC(CKWE_PropertyGridBase)
 public:
  CKWE_PropertyGridBase(int nLayerKind, int nFontHeight);
  ~CKWE_PropertyGridBase() override;

  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetLayerKind() const { return m_nLayerKind; }

  CString m_strLayerName;  // the layer tab's text
  KWE_PropertyCallback m_pCallback = nullptr;
  void* m_pUserData = nullptr;
  IKWE_PropertyRefresher* m_pRefresher = nullptr;  // borrowed

 protected:
  int m_nLayerKind;
  CFont m_font;
  CString m_strFaceName;
  int m_nFontHeight;
  CToolTipCtrl m_toolTip;
  CString m_strToolTip;
  UINT m_nWindowId = 0;
};

class CKWE_PropertyGrid : public CKWE_PropertyGridBase {
  DECLARE_DYNAMIC(CKWE_PropertyGrid)
 public:
  CKWE_PropertyGrid();
  CKWE_PropertyGrid(int nNameWidth, int nValueWidth, BOOL bHeader, int nRowHeight,
                    BOOL bGridLines, int nFontHeight, KWE_PropertyCallback pCallback,
                    void* pUserData);
  ~CKWE_PropertyGrid() override;

  // Rows (see CKWE_PropertyRows); the repaint flags repaint the grid or the row.
  bool AddEditItem(int kind, const char* name, const char* value, int state, const char* tip,
                   uint32_t buttons, const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane,
                   BOOL bRepaint);
  bool AddListItem(int kind, const char* name, const char* options, int selected, int state,
                   const char* tip, uint32_t buttons, CKWE_PaneDlg* pane, BOOL bRepaint);
  bool SetEditItem(int kind, const char* name, const char* value, int state, const char* tip,
                   uint32_t buttons, const KWE_PropertyLimits* limits, CKWE_PaneDlg* pane,
                   BOOL bRepaint);
  bool SetListItem(int kind, const char* name, const char* options, int selected, int state,
                   const char* tip, uint32_t buttons, CKWE_PaneDlg* pane, BOOL bRepaint);
  void RemoveAllItems(BOOL bRepaint);
  int IsItemEnabled(const char* name) const { return m_rows.IsItemEnabled(name); }
  bool EnableItem(const char* name, int state) { return m_rows.EnableItem(name, state); }
  uint32_t GetItemButtons(const char* name) const { return m_rows.GetItemButtons(name); }
  CKWE_PaneDlg* GetItemPane(const char* name) const { return m_rows.GetItemPane(name); }
  const char* GetItemTip(const char* name) const { return m_rows.GetItemTip(name); }
  bool SetItemLimits(const char* name, KWE_PropertyLimits limits) {
    return m_rows.SetItemLimits(name, limits);
  }
  bool GetItemLimits(const char* name, KWE_PropertyLimits* limits) const {
    return m_rows.GetItemLimits(name, limits);
  }
  void GetItemNameAt(int index, CQZ_String8* name) const { m_rows.GetItemNameAt(index, name); }
  bool GetItemValue(const char* name, CQZ_String8* value) const {
    return m_rows.GetItemValue(name, value);
  }
  int GetItemKind(const char* name) const { return m_rows.GetItemKind(name); }
  void GetListOptions(const char* name, CQZ_String8* options) const {
    m_rows.GetListOptions(name, options);
  }
  void SetColumnWidths(int nNameWidth, int nValueWidth) {
    m_nNameWidth = m_nAskedNameWidth = nNameWidth;
    m_nValueWidth = nValueWidth;
  }
  int GetItemCount() const { return m_rows.GetCount(); }
  const CKWE_PropertyRows& GetRows() const { return m_rows; }
  // The rows themselves, for the owners that fill them; repaint afterwards.
  CKWE_PropertyRows& Rows() { return m_rows; }

  // Hit test in client coordinates; false when no row is hit.
  bool HitTest(int x, int y, BOOL* pbHeader, int* pnRow, int* pnColumn) const;
  // The shown-control list: the edit (or list), then the buttons the flags ask for.
  void ShowEditControls(uint32_t buttons);
  void ShowComboControls(uint32_t buttons);
  // Hides every shown editor control.
  void HideShownControls();
  BOOL IsShownControl(HWND hWnd) const;
  // An editor control lost the focus: unless it went to another shown
  // control, the controls hide and the data update commits the edit.
  void OnEditorFocusLost(CWnd* pControl, HWND hNewFocus);
  // The edit's and the list's part of the exchange: the data update runs
  // the commit (DoDataExchange).
  void TakeEditText();

  CKWE_InPlaceEdit m_edit;
  CKWE_InPlaceCombo m_combo;
  CKWE_ColorButton m_buttons[3];
  CString m_strEditText;    // the edit's text last taken
  CString m_strComboText;
  BOOL m_bEditTextTaken = FALSE;
  int m_nSelectedItem = -1;  // public: panes read the selected row through it
  int m_nSortDirection = KWE_SORT_NONE;
  CKWE_PaneDlg* m_pShownPane = nullptr;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  KWE_GridMetrics Metrics() const;
  void UpdateScrollBar(BOOL bResetPosition);
  void RowAdded(CKWE_PaneDlg* pane, BOOL bRepaint);
  // Sizes the columns to the client, so that every name and every row's
  // buttons show (KWE_FitGridColumns), until the user drags a border.
  void FitColumns();
  void OpenEditor(int nRow);
  // A press on a row, past the column borders: the row becomes current and
  // its editor opens (a press on the header sorts); nothing while an editor
  // is shown.
  void OpenRowAt(CPoint point);
  void PlaceEditor(int nRow);
  void PlaceCombo(int nRow);
  void FillCombo(const CKWE_PropertyListItem* item);
  void CommitEdit();
  void CommitCombo();
  void RefreshLayers();
  void OnRowButton(int nIndex);
  void ShowPane(CKWE_PaneDlg* pane);
  // Places the pane under the Edit button's bottom edge (SetWindowPos flags
  // added to SWP_NOZORDER).
  void PlacePane(CKWE_PaneDlg* pane, int editButtonBottom, UINT flags);
  void RefitShownPane();
  void HidePane();
  void SortByName();
  void InvertColumnLine(int x);
  void SelectRow(int nRow);
  void PaintRows(CDC* pDC, const CRect& client);
  void PaintGridLines(CDC* pDC, const CRect& client);
  void PaintHeader(CDC* pDC, const CRect& client);
  void RepaintRow(int nRow);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnEditButton();
  afx_msg void OnRemoveButton();
  afx_msg void OnHelpButton();
  afx_msg LRESULT OnReopenEditor(WPARAM wParam, LPARAM lParam);
  afx_msg BOOL OnToolTipNeedText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CKWE_PropertyRows m_rows;
  int m_nNameWidth;
  int m_nValueWidth;
  int m_nAskedNameWidth;
  BOOL m_bColumnsDragged = FALSE;
  int m_nRowHeight;
  BOOL m_bGridLines;
  BOOL m_bHeader;
  int m_nMargin = 3;
  COLORREF m_crBackground;
  COLORREF m_crDisabledText;
  COLORREF m_crSelection;
  std::vector<CWnd*> m_shownControls;
  BOOL m_bColumnDrag = FALSE;
  int m_nDragColumn = -1;
  int m_nDragLineX = -1;  // where the inverted drag line is drawn, -1 for none
  int m_nScrollPos = 0;
};

// A layer that hosts a child dialog: a yellow background, nothing else.
class CKWE_PropertyPageHost : public CKWE_PropertyGridBase {
  DECLARE_DYNAMIC(CKWE_PropertyPageHost)
 public:
  CKWE_PropertyPageHost() : CKWE_PropertyGridBase(KWE_LAYER_PAGE_HOST, 14) {}

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
