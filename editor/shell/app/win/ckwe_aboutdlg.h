// The About box: the program's picture with the version and copyright lines
// over it and the acknowledgements in the credits area. Any click or key
// closes it; with auto-close it closes itself after four seconds.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/gdi_objects.h"
#include "editor/shell/bars/win/ckwe_creditsctrl.h"
#include "editor/shell/frame/win/ckwe_transparentstatic.h"

class CKWE_AboutDlg : public CDialog {
 public:
  explicit CKWE_AboutDlg(BOOL bAutoClose, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CFont m_fontBold;
  UINT_PTR m_timer = 0;
  BOOL m_bAutoClose;
  int m_nCreditsBitmap;
  CKWE_CreditsCtrl m_credits;
  CKWE_TransparentStatic m_stcCopyright;
  CKWE_TransparentStatic m_stcVersion;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Centres the picture and moves the credits area with it when the box's
  // resolution is not the 96 dots per inch the picture is drawn for.
  void FitToResolution();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
