/*
 * Wraps the system's file, colour and printer dialogs. Each constructor fills the system's own
 * structure, which stays a public member that callers may adjust before DoModal passes it to the
 * system; the getters then read the answer from that same structure. The file dialog also installs
 * a hook, which binds the object to the dialog's child window so that notifications reach OnNotify
 * and its overridable handlers. The printer class additionally owns the device context it creates.
 */
#include "classlib/common_dialogs.h"

#include <algorithm>

#include "classlib/afx_globals.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const WCHAR* pszDefExt, const WCHAR* pszFileName,
                         DWORD dwFlags, const WCHAR* pszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd),
      m_ofn(),
      m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(pszDefExt),
      m_strFilter(pszFilter),
      m_fileName(kMaxPathLength, 0) {
  if (pszFileName) {
    // At most 4095 characters are copied into the zero-filled buffer, so its last element stays
    // the terminator.
    int length = std::min(AfxWcsLen(pszFileName), kMaxPathLength - 1);
    std::copy(pszFileName, pszFileName + length, m_fileName.begin());
  }
  // "a|b|" becomes the system's list of strings ending in an empty one.
  if (!m_strFilter.IsEmpty() && m_strFilter[m_strFilter.GetLength() - 1] != L'|') {
    m_strFilter += L'|';
  }
  // "Text|*.txt" has become "Text|*.txt|" above and now turns into two terminated strings; the
  // CString's own terminator supplies the empty one that ends the list.
  m_strFilter.Replace(L'|', L'\0');
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.lpstrFile = m_fileName.data();
  m_ofn.nMaxFile = kMaxPathLength;
  m_ofn.lpstrFilter = m_strFilter.IsEmpty() ? nullptr : m_strFilter.GetString();
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
  // The hook flags are added to whatever the caller asked for. Code that later assigns m_ofn.Flags
  // outright must keep them, or HookProc is not called and no notification arrives.
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = &CFileDialog::HookProc;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  m_ofn.hInstance = AfxResourceHandle();
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = ModalOwner();
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  // A handle left over here would make HookProc refuse to bind the window the next time the dialog
  // runs.
  if (m_hWnd) Detach();  // the hook dialog is gone
  // The system returns zero for an error as well as for a cancel, so IDCANCEL covers both.
  return chosen ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return 0;
  auto* ofn = reinterpret_cast<OPENFILENAMEW*>(lParam);
  // lParam carries the OPENFILENAMEW only in WM_INITDIALOG; lCustData in it leads back to the
  // object that DoModal stored.
  auto* dialog = reinterpret_cast<CFileDialog*>(ofn->lCustData);
  if (!dialog || dialog->m_hWnd) return 0;
  dialog->SubclassWindow(hWnd);
  try {
    return static_cast<UINT_PTR>(dialog->OnInitDialog());
  } catch (CException* e) {  // must not cross the dialog's frames
    e->ReportError();
    e->Delete();
    return 0;
  }
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  switch (header->code) {
    case CDN_INITDONE:
      OnInitDone();
      break;
    case CDN_SELCHANGE:
      OnFileNameChange();
      break;
    case CDN_FOLDERCHANGE:
      OnFolderChange();
      break;
    case CDN_TYPECHANGE:
      OnTypeChange();
      break;
    case CDN_FILEOK: {
      // The dialog reads the answer from the hook dialog's message result.
      LRESULT refuse = OnFileNameOK() ? 1 : 0;
      ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, refuse);
      *pResult = refuse;
      // Returns without the base handler, as the answer is settled; the other notifications go on
      // to it after their handler has run.
      return TRUE;
    }
    default:
      break;
  }
  return CCommonDialog::OnNotify(wParam, lParam, pResult);
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  // Without a slash both searches give -1, and Mid(0) returns the whole path. In "C:\docs\a.txt"
  // the last slash is at 7, so the name starts at 8.
  int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
  return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  // Searching the name alone keeps a dot in a folder from counting. "a.tar.gz" gives "gz" here and
  // "a.tar" in GetFileTitle.
  int dot = name.ReverseFind(L'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One array shared by all colour dialogs: ChooseColorW writes the user's custom colours back
  // into it, so the next dialog shows them.
  static COLORREF colors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cc() {
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = clrInit;
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = dwFlags | CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = ModalOwner();
  return ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd() {
  m_pd.lStructSize = sizeof(m_pd);
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() {
  if (m_hOwnDC) ::DeleteDC(m_hOwnDC);
  // CreatePrinterDC stores its DC in m_pd.hDC too, so the comparison prevents a second delete.
  // Otherwise the DC is deleted only if PD_RETURNDC asked the system to make it.
  if (m_pd.hDC && m_pd.hDC != m_hOwnDC && (m_pd.Flags & PD_RETURNDC)) ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
  m_pd.hwndOwner = ModalOwner();
  return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  // PD_RETURNDEFAULT requires both handles to be null on entry. The caller's flags are put back
  // afterwards, so a later DoModal still shows the dialog.
  m_pd.Flags = (flags | PD_RETURNDEFAULT) & ~PD_RETURNDC;
  m_pd.hDevMode = nullptr;  // the system allocates them for the caller
  m_pd.hDevNames = nullptr;
  BOOL found = ::PrintDlgW(&m_pd);
  m_pd.Flags = flags;
  return found;
}

CString CPrintDialog::DevName(WORD DEVNAMES::*offset) const {
  if (!m_pd.hDevNames) return CString();
  auto* names = static_cast<DEVNAMES*>(::GlobalLock(m_pd.hDevNames));
  if (!names) return CString();
  // The offsets in DEVNAMES count characters from the start of the structure, not bytes, hence the
  // cast before adding. The name is copied before the memory is unlocked.
  CString name(reinterpret_cast<const WCHAR*>(names) + names->*offset);
  ::GlobalUnlock(m_pd.hDevNames);
  return name;
}

CString CPrintDialog::GetDeviceName() const { return DevName(&DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetDriverName() const { return DevName(&DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetPortName() const { return DevName(&DEVNAMES::wOutputOffset); }

DEVMODEW* CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode ? static_cast<DEVMODEW*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

int CPrintDialog::GetCopies() const {
  DEVMODEW* mode = GetDevMode();
  // The device mode's count wins when there is one; nCopies, which starts at 1, is the fallback.
  int copies = mode ? mode->dmCopies : m_pd.nCopies;
  if (mode) ::GlobalUnlock(m_pd.hDevMode);
  return copies;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (!m_pd.hDevNames) return nullptr;
  CString driver = GetDriverName();
  CString device = GetDeviceName();
  DEVMODEW* mode = GetDevMode();
  HDC dc = ::CreateDCW(driver, device, nullptr, mode);
  if (mode) ::GlobalUnlock(m_pd.hDevMode);
  // A second call ends the DC returned by the first, even if the new one could not be created. The
  // object keeps ownership, so callers must not delete the result.
  if (m_hOwnDC) ::DeleteDC(m_hOwnDC);
  m_hOwnDC = dc;
  m_pd.hDC = dc;
  return dc;
}
