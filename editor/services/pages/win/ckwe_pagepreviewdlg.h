// The part Export Pages and Import Pages share: a dialog that widens to show
// a preview pane of the pages beside its controls, with first, previous,
// next and last buttons and a page combo below the pane.
#pragma once

#include "base/cqz_rect.h"
#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "editor/services/pages/kwe_pagepreview.h"
#include "editor/services/pages/win/ckwe_pagenumbercombo.h"
#include "editor/shell/widgets/win/ckwe_flatbutton.h"

class CPDF_Page;

class CKWE_PagePreviewDlg : public CDialog {
 public:
  struct ControlIds {
    int check, first, previous, combo, next, last, browse;
  };
  CKWE_PagePreviewDlg(UINT templateId, CWnd* parent, const ControlIds& ids);
  ~CKWE_PagePreviewDlg() override;

  // The combo's entry was chosen: the preview shows that page.
  void OnPageComboChange();
  int GetPreviewPage() const { return m_nPreviewPage; }
  const CQZ_RectI& GetPreviewRect() const { return m_previewRect; }

 protected:
  // The pages the preview steps through; 0 when there is nothing to show.
  virtual int PreviewPageCount() = 0;
  // Draws the page (0-based) fitted into the pane; false when it cannot be
  // had.
  virtual bool DrawPreviewPage(int index, HDC dc, const CQZ_RectI& pane) = 0;
  virtual bool CanNavigate() { return true; }

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Icons of the buttons; the navigation controls hidden.
  void InitPreviewControls(int comboMode);
  // Fills the combo with "n/count" entries and selects the preview page's.
  void FillPageCombo(int count);
  // Shows or hides the pane as the check box says, widening or narrowing
  // the dialog.
  void TogglePreview();
  void InvalidatePreview();
  void ShowPreviewPage(int index);
  // Renders the page fitted and centred into the pane, unrotated, and
  // outlines it with the device context's current pen; false when it has
  // no size.
  static bool DrawFittedPage(HDC dc, const CQZ_RectI& pane, CPDF_Page* page);
  void ShowMessage(const char* text, UINT icon = MB_ICONINFORMATION);

  CKWE_PageNumberCombo m_pageCombo;
  CButton m_previewCheck;
  CKWE_FlatButton m_first, m_previous, m_next, m_last, m_browse;
  HFONT m_captionFont = nullptr;
  int m_nPreviewPage = 0;
  CQZ_RectI m_previewRect;
  bool m_bInitialised = false;

 private:
  void LayoutPreview();
  void PaintPreview(HDC dc);
  void Navigate(KWE_PreviewControl button);
  void MoveControl(int id, int left, int top);
  bool IsPreviewChecked() const;

  ControlIds m_ids;
};
