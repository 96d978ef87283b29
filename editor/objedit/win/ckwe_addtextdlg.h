// The Add Text dialog: one or more lines of new text with their font, size,
// horizontal scale, line gap and colour, starting from the controller's
// defaults. A font can be imported from the system while it is open.
#pragma once

#include <string>

#include "classlib/cdialog.h"
#include "classlib/collections.h"
#include "classlib/controls.h"
#include "editor/objedit/panes/ckwe_colorpanel.h"
#include "pdf/page/cpdf_graphicstates.h"

class CKWE_PDFDocument;
class CKWE_ToolMgr;
struct KWE_NewTextNumbers;
enum class KWE_OptionField;
class CPDF_Font;

// What the dialog gives the new text objects.
struct KWE_NewTextStyle {
  std::string fontName;  // the display name of the document's font list
  CPDF_Font* font = nullptr;  // found by the caller from the name
  float size = 10;
  int scale = 100;  // horizontal scale in percent
  int lineGap = 2;
  float fillAlpha = 1;
  float strokeAlpha = 1;
  CPDF_ColorState colorState;
};

// The default states of new text with the style applied: the text state
// takes the font, the size and the scale, the colour state is the style's,
// the general state its alphas.
void KWE_ApplyNewTextStyle(const KWE_NewTextStyle& style, CPDF_TextState* text,
                           CPDF_ColorState* color, CPDF_GeneralState* general);

class CKWE_AddTextDlg : public CDialog {
 public:
  explicit CKWE_AddTextDlg(CWnd* parent = nullptr);

  void SetDefaults(CKWE_PDFDocument* document, CKWE_ToolMgr* mgr, int pageIndex);
  // The style chosen on OK; false when a number does not read.
  bool GetResult(KWE_NewTextStyle* style) const;
  // The size, scale and line gap typed; false with the field refused.
  bool ReadNumbers(KWE_NewTextNumbers* numbers, KWE_OptionField* refused) const;
  CQZ_String16 GetText() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnOtherProperties();
  afx_msg void OnImportFont();
  afx_msg void OnNumberChanged(UINT id);
  DECLARE_MESSAGE_MAP()

  void FillFontList(int selectIndex);
  void ReadControls();
  void WriteControls();
  CString DefaultFieldText(UINT id) const;

  CKWE_PDFDocument* m_pDocument = nullptr;
  CStringArray m_fontNames;
  CKWE_ToolMgr* m_pToolMgr = nullptr;
  CKWE_ColorPanel m_panelColor;
  CPDF_ColorState m_colorState;
  int m_nPage = 0;
  CString m_strFontName;
  float m_fFillAlpha = 0;
  float m_fStrokeAlpha = 0;
  CComboBox m_comboFont;
  CString m_strText;
  CString m_strFontSize;
  CString m_strHorzScale;
  CString m_strLineGap;
  bool m_bRestoring = false;
};
