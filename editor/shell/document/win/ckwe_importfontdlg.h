// The Import Windows font dialog: the installed TrueType families (vertical
// variants left out), the scripts of the chosen family in the order the
// system enumerates them, and a sample. The result is the LOGFONTA the
// system reports for the family and script.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/collections.h"
#include "classlib/controls.h"
#include "classlib/cstring.h"
#include "editor/shell/document/kwe_fontfamilies.h"

class CKWE_ImportFontDlg : public CDialog {
 public:
  explicit CKWE_ImportFontDlg(CWnd* pParent = nullptr);

  // The entry of the family of that exact name, or null.
  const KWE_FontFamily* FindFamily(const CString& name) const;
  // The script name of a character set (string table).
  static CString GetScriptName(int charset);
  void DrawSample(CDC* pDC);

  LOGFONTA m_logFont;
  KWE_FontFamilyList m_families;
  CComboBox m_comboScript;
  CListBox m_listFamily;
  CString m_strFamily;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChangeFamily();
  afx_msg void OnSelChangeScript();
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  static int CALLBACK CollectFont(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type,
                                  LPARAM param);
  static int CALLBACK MatchFont(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type,
                                LPARAM param);
  void CollectFamilies();
  void SelectFamily();

  bool m_bMatched = false;
};
