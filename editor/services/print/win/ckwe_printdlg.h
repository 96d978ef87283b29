// The Print dialog: printer, pages, copies and the way pages are laid on
// the sheet, with a live preview of the sheet. It is itself the print
// layout its preview and its printing use; every change of a control goes
// into the job's settings at once and the preview is recomputed from them.
// OK starts printing under the progress window.
#pragma once

#include <windows.h>

#include "classlib/controls.h"
#include "classlib/cstring.h"
#include "editor/services/print/ckwe_printlayout.h"
#include "editor/services/print/ckwe_printrange.h"
#include "editor/services/print/win/ckwe_hoverbutton.h"
#include "editor/services/print/win/ckwe_printmoduledialog.h"
#include "editor/services/print/win/ckwe_printpreviewctrl.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"

struct KWE_PrinterRecord;

class CKWE_PrintDlg : public CKWE_PrintModuleDialog, public CKWE_PrintLayout {
 public:
  CKWE_PrintDlg();
  ~CKWE_PrintDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void SetRunning(int running) { m_running = running; }
  int IsRunning() const { return m_running; }
  // The copies when OK was pressed.
  int GetChosenCopies() const { return m_copiesChosen; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnNumericChange(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPrinterChange();
  afx_msg void OnPrinterProperties();
  // The printer driver's answer of its properties dialog, kept for the
  // printer when it can be copied, and shown by the dialog.
  void TakeDriverSettings(KWE_PrinterRecord* record, const DEVMODEW* answer, size_t size);
  afx_msg void OnCopiesUpdate();
  afx_msg void OnCollate();
  afx_msg void OnScaling();
  afx_msg void OnPageHandling();
  afx_msg void OnPagesPerSheet();
  afx_msg void OnPageOrder();
  afx_msg void OnRotate();
  afx_msg void OnPrintWhat();
  afx_msg void OnAutoRotate();
  afx_msg void OnAutoCentre();
  afx_msg void OnPageBorder();
  afx_msg void OnSpacing();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  // The print range and the navigation.
  afx_msg void OnRangeAll();
  afx_msg void OnRangeFromTo();
  afx_msg void OnRangeList();
  afx_msg void OnFromChosen();
  afx_msg void OnToChosen();
  afx_msg void OnFromTyped();
  afx_msg void OnToTyped();
  afx_msg void OnListChanged();
  afx_msg void OnSubset();
  afx_msg void OnReverse();
  afx_msg void OnFirst();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnLast();
  DECLARE_MESSAGE_MAP()

 private:
  // The preview, the buttons and every text that follows the settings.
  void Refresh();
  void LayoutPreviewArea();
  void ShowMultiplePageControls();
  void ReadPrinterCapabilities();
  void CopiesFromPrinter();
  void CollationFromPrinter();
  void ShowPaperSize();
  void ApplyPrinterChange();
  void DisableAllControls();
  double CurrentScale();
  void FillBoxes();
  CString SelectedPrinter() const;
  void DrawDimensionLines(HDC hdc);
  // Moves the range fields between the controls and the range model, and
  // shows the messages the model asks for.
  void RangeFieldsIn();
  void RangeFieldsOut();
  void ShowRangeMessages();
  void EnableRangeBoxes(BOOL from_to, BOOL list);
  void OnEnterInPageBox();
  void OnEnterInZoomBox();
  // Copies and collation of the printer's DEVMODE, read before the printer
  // device context is made (which sets its copies to one).
  void ReadPrinterDefaults();
  // Hands the chosen printer to the application object.
  void SelectPrinterForApplication();
  void PrintNow();

  struct PrinterDefaults {
    DWORD fields = 0;
    int copies = 1;
    int collate = 0;
  };

  CEdit m_zoomBox;
  CEdit m_pageBox;
  CKWE_HoverButton m_zoomOut, m_zoomIn;
  CKWE_HoverButton m_previous, m_next, m_last, m_first;
  CEdit m_spacingBox;
  CKWE_NumericEdit m_columnsBox;
  CComboBox m_pagesPerSheetBox;
  CComboBox m_pageOrderBox;
  CKWE_NumericEdit m_rowsBox;
  CKWE_NumericEdit m_copiesBox;
  CComboBox m_arrangeBox;
  CComboBox m_scalingBox;
  CComboBox m_rotateBox;
  CComboBox m_fromBox, m_toBox;
  CComboBox m_printerBox;
  CKWE_PrintPreviewCtrl m_preview;
  CComboBox m_printWhatBox;
  CComboBox m_subsetBox;

  int m_printToFile = 0;
  int m_reverse = 0;
  CString m_printerType;
  CString m_printerStatus;
  CString m_unitText;
  int m_autoCentre = 0;
  int m_autoRotate = 0;
  int m_collate = 0;
  int m_paperSource = 0;
  int m_pageBorder = 0;
  int m_collateAllowed = 1;
  CString m_listText;
  int m_printersPresent = 0;
  int m_columnsArmed = 0;
  int m_rowsArmed = 0;
  int m_running = 0;
  int m_copiesChosen = 1;
  CKWE_PrintRange m_range;
  CDC* m_printerDC = nullptr;  // the printer list's
  PrinterDefaults m_printerDefaults;
  BOOL m_initialising = FALSE;  // programmatic changes of the list text
};
