// The system's common dialogs: choosing a file to open or save, a colour,
// and a printer (its set-up, or a print job). Each runs modally, owned by
// the parent's top-level window (or the main window), and answers IDOK or
// IDCANCEL.
#pragma once

#include <vector>

#include "classlib/cdialog.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
 public:
  explicit CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }
};

// The file dialog. Filters are given as "Name|*.ext;*.ext2|Other|*.*|". The
// object is bound to the dialog's child window (the hook dialog, or the
// child template of m_ofn with OFN_ENABLETEMPLATE), whose controls' commands
// reach the object's message map; GetParent() is the dialog itself.
class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // The longest path (with the terminator) the dialog hands back.
  static const int kMaxPathLength = 4096;

  explicit CFileDialog(BOOL bOpenFileDialog, const WCHAR* pszDefExt = nullptr,
                       const WCHAR* pszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       const WCHAR* pszFilter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;

  CString GetPathName() const { return m_ofn.lpstrFile; }
  CString GetFileName() const;   // the name with its extension
  CString GetFileExt() const;    // without the dot
  CString GetFileTitle() const;  // the name without its extension

  OPENFILENAMEW m_ofn;

 protected:
  // Notifications of the dialog: OnFileNameOK returning TRUE refuses the name.
  virtual BOOL OnFileNameOK() { return FALSE; }
  virtual void OnInitDone() {}
  virtual void OnFileNameChange() {}
  virtual void OnFolderChange() {}
  virtual void OnTypeChange() {}
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The hook dialog needs no data exchange of its own at start.
  BOOL OnInitDialog() override { return TRUE; }

 private:
  static UINT_PTR CALLBACK HookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFilter;
  std::vector<WCHAR> m_fileName;
};

// The colour dialog; CC_FULLOPEN in dwFlags shows the custom-colour part at once.
class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  // The sixteen custom colours, kept for the process.
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLORW m_cc;
};

// The print dialog, or with bPrintSetupOnly the printer set-up dialog. The
// device-mode and device-name handles belong to whoever gave them (the
// application keeps the selected printer's); a DC made here is deleted with
// the object.
class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;
  INT_PTR DoModal() override;
  // The default printer without showing anything; FALSE when there is none.
  BOOL GetDefaults();
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  DEVMODEW* GetDevMode() const;  // locked for the caller; unlock with GlobalUnlock(m_pd.hDevMode)
  int GetCopies() const;
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
  int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

  PRINTDLGW m_pd;

 private:
  CString DevName(WORD DEVNAMES::*offset) const;
  HDC m_hOwnDC = nullptr;
};
