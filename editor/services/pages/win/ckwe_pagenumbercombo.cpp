/*
 * Turns Enter in the combo into a jump to the typed page; other messages go on to CComboBox.
 * Handled Enter returns TRUE, which keeps it from pressing the dialog's default button.
 */
#include "editor/services/pages/win/ckwe_pagenumbercombo.h"

#include "classlib/engine_strings.h"
#include "editor/services/pages/kwe_pagepreview.h"
#include "editor/services/pages/win/ckwe_pagepreviewdlg.h"

BOOL CKWE_PageNumberCombo::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN || !m_hWnd)
    return CComboBox::PreTranslateMessage(pMsg);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return TRUE;
  int number = KWE_LeadingNumber(Utf8FromCString(text).c_str());
  if (number <= 0 || number > GetCount()) {
    CString message = CStringFromUtf8("There is no page number '") + text +
                      CStringFromUtf8("' in this document.");
    ::MessageBoxW(::GetParent(m_hWnd), message, L"Pagewright", MB_OK | MB_ICONINFORMATION);
    return TRUE;
  }
  // Entry n sits at index n - 1, so typing 3 selects index 2. Retyping the current number does
  // nothing.
  if (GetCurSel() != number - 1) {
    SetCurSel(number - 1);
    if ((m_nMode == kImportDialog || m_nMode == kExportDialog) && m_pOwner)
      m_pOwner->OnPageComboChange();
  }
  return TRUE;
}
