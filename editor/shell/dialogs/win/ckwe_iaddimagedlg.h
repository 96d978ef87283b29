// The image file-open dialog: the system's file-open dialog with a child
// template holding one check box, "compress image". Ticking it asks for a
// confirmation first, since the compression is lossy; the confirmed state is
// read with the path after IDOK.
#pragma once

#include "classlib/common_dialogs.h"

class CKWE_IAddImageDlg : public CFileDialog {
  DECLARE_DYNAMIC(CKWE_IAddImageDlg)
 public:
  CKWE_IAddImageDlg(BOOL bOpenFileDialog, const WCHAR* pszDefExt = nullptr,
                    const WCHAR* pszFileName = nullptr, DWORD dwFlags = 0,
                    const WCHAR* pszFilter = nullptr, CWnd* pParentWnd = nullptr);

  // The image editor's form: open, flags 0x606 and the supported images.
  static const WCHAR kImageFilter[];
  static const DWORD kImageFlags = 0x606;

  BOOL m_bCompress = FALSE;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCompress();
};
