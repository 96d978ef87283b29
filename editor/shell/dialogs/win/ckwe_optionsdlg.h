// The Options dialog: a category list on the left and, in a group box on
// the right, the page of the chosen category, each page created the first
// time it is shown and kept until the dialog ends. OK lets every page store
// its values into the controller in a fixed order and refreshes the
// property window; Restore defaults changes the controller at once.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/cimagelist.h"
#include "classlib/controls.h"
#include "editor/shell/dialogs/win/ckwe_optionpages.h"

class CKWE_ToolMgr;
class IKWE_SettingsSink;

class CKWE_OptionsDlg : public CDialog {
 public:
  explicit CKWE_OptionsDlg(CWnd* pParent = nullptr);

  void SetToolMgr(CKWE_ToolMgr* toolMgr, BOOL textObjectMode);
  // Where "save as default" writes; the registry unless a test gives another.
  void SetSettingsSink(IKWE_SettingsSink* sink) { m_pSink = sink; }

  void ShowPage(int page, BOOL refill);
  void ShowColorPage();

  CDialog* m_pCurPage = nullptr;
  CKWE_ToolMgr* m_pToolMgr = nullptr;
  BOOL m_bTextObjectMode = FALSE;
  CListCtrl m_list;
  CImageList m_images;
  CKWE_TextOptionsPage m_pageText;
  CKWE_LineStyleOptionsPage m_pageLineStyle;
  CKWE_GeneralOptionsPage m_pageGeneral;
  CKWE_PageOptionsPage m_pagePage;
  CKWE_FillStrokeColorDlg m_pageColor;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

  void OnClickCategory(int item);
  void OnRestoreDefaults();
  void StoreTextPage();
  void StoreLineStylePage();
  void StoreGeneralPage();
  void StoreColorPage();
  void StorePagePage();

 private:
  // Creates the page in the group box; true when it is new.
  bool EnsurePage(CDialog* page, UINT templateId);
  void FillTextPage();
  void FillGeneralPage();
  void FillPagePage();
  void FillLineStylePage();
  void DefaultAlphas(float* fill, float* stroke) const;
  int PageOfItem(int item) const { return m_bTextObjectMode ? item + 1 : item; }
  IKWE_SettingsSink* m_pSink = nullptr;
};

// The Options command: the dialog in full mode over the controller.
void KWE_RunOptionsDialog(CKWE_ToolMgr* toolMgr, CWnd* parent);
