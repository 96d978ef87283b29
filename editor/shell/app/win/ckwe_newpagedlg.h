// The New Page dialog: the page's media box as left and bottom margins,
// width and height in whole points, and a content box that follows the page
// size until the user sets it apart; with a position choice (before or after
// the current page) for Insert Page, hidden for File > New.
#pragma once

#include "base/cqz_rect.h"
#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "editor/shell/app/kwe_pagesize.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

class CKWE_NewPageDlg : public CDialog {
 public:
  explicit CKWE_NewPageDlg(CWnd* pParent = nullptr);

  // Stores the boxes and the position (-1 hides the choice); shows them
  // when the dialog has a window.
  void SetValues(float mediaLeft, float mediaRight, float mediaBottom, float mediaTop,
                 float contentLeft, float contentRight, float contentBottom, float contentTop,
                 int position);
  // From the edits once anything changed, else the stored boxes.
  void GetMediaBox(CQZ_RectF* box);
  void GetContentBox(CQZ_RectF* box);

  BOOL m_bContentSize = FALSE;
  BOOL m_bModified = FALSE;
  CQZ_RectF m_rcMedia;
  CQZ_RectF m_rcContent;
  CButton m_btnContentSize;
  CKWE_NumericEdit m_editBottom;
  CKWE_NumericEdit m_editLeft;
  CKWE_NumericEdit m_editWidth;
  CKWE_NumericEdit m_editHeight;
  CKWE_NumericEdit m_editContentLeft;
  CKWE_NumericEdit m_editContentBottom;
  CKWE_NumericEdit m_editContentWidth;
  CKWE_NumericEdit m_editContentHeight;
  int m_nPosition = -1;

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void FillEdits();
  void ShowPageFields(const KWE_PageSizeFields& page, const KWE_PageSizeFields& content);
  KWE_PageSizeFields PageFields() const;
  KWE_PageSizeFields ContentFields() const;
  void EnableContentControls();
  // The switch's caption and the content controls' state follow m_bContentSize.
  void ShowContentSizeState();
  void OnContentSize();
  void OnPageSizeChanged();
};
