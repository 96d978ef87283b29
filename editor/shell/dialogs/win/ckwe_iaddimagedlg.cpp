/*
 * Extends the system's file-open dialog with a template that holds the "compress" check box. A
 * click on the box reaches OnCommand, which passes it to OnCompress, and m_bCompress changes only
 * once the user's choice stands.
 */
#include "editor/shell/dialogs/win/ckwe_iaddimagedlg.h"

#include "classlib/afx_globals.h"
#include "editor/shell/dialogs/dialogs_resource.h"

IMPLEMENT_DYNAMIC(CKWE_IAddImageDlg, CFileDialog)

const WCHAR CKWE_IAddImageDlg::kImageFilter[] =
    L"All Supported Images|*.bmp;*.jpg;*.jpeg;*.png;*.tiff;*.tif;*.exif;*.gif;*.ico|"
    L"Bitmap Images (*.bmp)|*.bmp|JPEG Images (*.JPG;*.JPEG)|*.JPG;*.JPEG|"
    L"PNG Images (*.png)|*.png|TIFF Images (*.tiff, *.tif)|*.tiff;*.tif|"
    L"EXIF Images (*.exif)|*.exif|GIF Images (*.gif)|*.gif|Icon Files (*.ico)|*.ico|";

CKWE_IAddImageDlg::CKWE_IAddImageDlg(BOOL bOpenFileDialog, const WCHAR* pszDefExt,
                                     const WCHAR* pszFileName, DWORD dwFlags,
                                     const WCHAR* pszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, pszDefExt, pszFileName, dwFlags, pszFilter, pParentWnd) {
  // The template must be set before the dialog is run, since the system reads m_ofn when it builds
  // the window.
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.hInstance = AfxResourceHandle();
  m_ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_ADD_IMAGE);
}

BOOL CKWE_IAddImageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ADD_IMAGE_COMPRESS && HIWORD(wParam) == BN_CLICKED) {
    OnCompress();
    return TRUE;
  }
  return CFileDialog::OnCommand(wParam, lParam);
}

void CKWE_IAddImageDlg::OnCompress() {
  // The box has already flipped when the click arrives, so this reads the new state.
  BOOL checked = IsDlgButtonChecked(IDC_ADD_IMAGE_COMPRESS) == BST_CHECKED;
  if (checked) {
    CString text, caption;
    text.LoadString(IDS_COMPRESS_WARNING);
    caption.LoadString(IDS_COMPRESS_WARNING_CAPTION);
    if (::MessageBoxW(GetParent() ? GetParent()->m_hWnd : m_hWnd, text, caption, MB_OKCANCEL) ==
        IDCANCEL) {
      // Cancel puts the box back to the last confirmed state; m_bCompress has not been changed
      // yet. Unticking asks nothing.
      CheckDlgButton(IDC_ADD_IMAGE_COMPRESS, m_bCompress ? BST_CHECKED : BST_UNCHECKED);
      return;
    }
  }
  m_bCompress = checked;
}
