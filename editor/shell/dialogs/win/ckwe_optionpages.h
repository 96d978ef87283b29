// The pages of the Options dialog, each a child dialog created the first
// time its category is shown: Other (general settings with the registry
// write), Text and Graphic (the default text and line style, numbers
// checked as they are typed), Page (the New Page dialog's twin) and Color
// (fill and stroke colour panels). Each page marks itself modified on a
// change; its store step in the dialog does nothing while it is not.
#pragma once

#include "editor/objedit/panes/ckwe_colorpanel.h"

#include <vector>

#include "classlib/cdialog.h"
#include "classlib/controls.h"
#include "editor/shell/app/win/ckwe_newpagedlg.h"
#include "editor/shell/dialogs/kwe_optionvalues.h"
#include "editor/shell/widgets/win/ckwe_numericedit.h"
#include "pdf/page/cpdf_graphicstates.h"

class CKWE_PDFDocument;
class IKWE_SettingsSink;

// The General ("Other") page.
class CKWE_GeneralOptionsPage : public CDialog {
 public:
  CKWE_GeneralOptionsPage();

  void SetValues(uint32_t undoBytes, int selectionMode, int clipAction, int defColorCS,
                 int originalCS, int fontDefault, int showPageDialog, int noPropertySheet,
                 int noBookmarks, int showComments);
  // The page's values as typed (read from the controls when it has a window).
  KWE_GeneralOptions GetOptions();
  // Writes the ten values; false when any could not be written.
  bool WriteRegistry(IKWE_SettingsSink* sink);

  BOOL m_bModified = FALSE;
  CKWE_NumericEdit m_editUndoMemory;
  int m_bOriginalCS = 0;
  int m_nSelectionMode = -1;
  int m_nClipAction = -1;
  int m_nColorSpace = -1;
  int m_bFontDefault = 0;
  int m_bShowPageDialog = 0;
  int m_bSaveAsDefault = 0;
  int m_bNoPropertySheet = 0;
  int m_bShowComments = 0;
  int m_bNoBookmarks = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  uint32_t m_nUndoKilobytes = 0;
};

// Shared by the Text and Graphic pages: the number check of a typed field.
class CKWE_NumberCheckedPage : public CDialog {
 public:
  using CDialog::CDialog;
  BOOL m_bModified = FALSE;

 protected:
  // Writes the members into the controls without counting it as a change.
  void ShowMembers();
  BOOL m_bFilling = FALSE;
  struct Field {
    int id;
    UINT captionId;
    CString* text;
    // The text the field returns to when what is typed is no number.
    CString restore;
    bool decimals;
  };
  // The change of a typed field: a text that is no number is refused with
  // a message and replaced by the filled value.
  void CheckField(const Field& field);
};

class CKWE_TextOptionsPage : public CKWE_NumberCheckedPage {
 public:
  CKWE_TextOptionsPage();

  void SetValues(int fontIndex, float fontSize, float horzScale, int renderMode, int lineGap,
                 float wordSpacing, float charSpacing, CKWE_PDFDocument* document, int importPage);
  // The selected combo entry's name, empty without one.
  CString GetSelectedFontName() const;

  std::vector<CString> m_fontNames;
  int m_nFontIndex = 0;
  CKWE_PDFDocument* m_pDocument = nullptr;
  CComboBox m_comboFont;
  int m_nRenderMode = -1;
  CString m_strCharSpacing;
  CString m_strFontSize;
  CString m_strHorzScale;
  CString m_strLineGap;
  CString m_strWordSpacing;
  float m_fCharSpacing = 0;
  float m_fFontSize = 0;
  float m_fHorzScale = 0;
  float m_fWordSpacing = 0;
  int m_nImportPage = -1;
  int m_nLineGap = 0;

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void CopyFontNames();
  void FillFontCombo(int selectIndex);
  void OnImport();
  CString m_strSelectedFont;
};

class CKWE_LineStyleOptionsPage : public CKWE_NumberCheckedPage {
 public:
  CKWE_LineStyleOptionsPage();
  void SetValues(int lineCap, int lineJoin, float lineWidth, float miterLimit);

  int m_nLineCap = -1;
  int m_nLineJoin = -1;
  CString m_strLineWidth;
  CString m_strMiterLimit;
  float m_fLineWidth = 0;
  float m_fMiterLimit = 0;

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The Page page: the New Page dialog's controls and handlers as a child
// page; it keeps no boxes of its own.
class CKWE_PageOptionsPage : public CKWE_NewPageDlg {
 public:
  CKWE_PageOptionsPage();
  // Fills the edits at once.
  void SetValues(float mediaLeft, float mediaRight, float mediaBottom, float mediaTop,
                 float contentLeft, float contentRight, float contentBottom, float contentTop,
                 int position);
  // The boxes as the edits give them; the content box follows the media
  // box while the content size is not set apart.
  void GetBoxes(CQZ_RectF* media, CQZ_RectF* content);
};

// The Color page.
class CKWE_FillStrokeColorDlg : public CDialog {
 public:
  CKWE_FillStrokeColorDlg();
  void SetColors(const CPDF_ColorState& state, int fillMode, int strokeMode, float fillAlpha,
                 float strokeAlpha, BOOL originalCS);
  void SetModes(int fillMode, int strokeMode, BOOL originalCS);
  void ShowPanels();
  void CommitColors();
  void StoreColors(CPDF_ColorState* target);

  CPDF_ColorState m_colorState;
  BOOL m_bOriginalCS = FALSE;
  int m_nFillMode = 2;
  int m_nStrokeMode = 2;
  float m_fFillAlpha = 1;
  float m_fStrokeAlpha = 1;
  CKWE_ColorPanel m_panelFill;
  CKWE_ColorPanel m_panelStroke;

  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  DECLARE_MESSAGE_MAP()

 private:
  void PlacePanel(CKWE_ColorPanel* panel, int boxId);
  void HandOver();
  void CommitPanel(CKWE_ColorPanel* panel, bool fill);
};
