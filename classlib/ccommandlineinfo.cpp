/*
 * Collects arguments, handed one at a time to ParseParam in command-line order, into a shell
 * command, names and mode flags. Flags set the command, plain arguments fill the names in turn,
 * and the last argument settles the default command.
 */
#include "classlib/ccommandlineinfo.h"

void CCommandLineInfo::ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag) {
    ParseFlag(pszParam);
  } else {
    ParseNotFlag(pszParam);
  }
  ParseLast(bLast);
}

void CCommandLineInfo::ParseFlag(const WCHAR* pszParam) {
  // Flags are compared whole and without regard to case. Unknown ones are ignored, and of several
  // command flags the last wins.
  CString flag(pszParam);
  if (flag.CompareNoCase(L"pt") == 0) {
    m_nShellCommand = FilePrintTo;
  } else if (flag.CompareNoCase(L"p") == 0) {
    m_nShellCommand = FilePrint;
  } else if (flag.CompareNoCase(L"dde") == 0) {
    m_nShellCommand = FileDDE;
  } else if (flag.CompareNoCase(L"register") == 0 || flag.CompareNoCase(L"regserver") == 0) {
    m_nShellCommand = AppRegister;
  } else if (flag.CompareNoCase(L"unregister") == 0 || flag.CompareNoCase(L"unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (flag.CompareNoCase(L"embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (flag.CompareNoCase(L"automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  } else if (flag.CompareNoCase(L"nologo") == 0) {
    m_bShowSplash = FALSE;
  }
}

void CCommandLineInfo::ParseNotFlag(const WCHAR* pszParam) {
  // The first plain argument is the file; print-to takes printer, driver and port after it.
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
    m_strPrinterName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty()) {
    m_strDriverName = pszParam;
  } else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty()) {
    m_strPortName = pszParam;
  }
}

// The choice waits for the last argument since a flag may follow the file: "a.pdf /p" must stay
// FilePrint.
void CCommandLineInfo::ParseLast(BOOL bLast) {
  // A file named without a command opens it, unless the caller preset another command.
  if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
