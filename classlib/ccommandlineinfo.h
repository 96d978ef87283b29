// The parsed command line: which shell command to run and on which file.
#pragma once

#include "classlib/cobject.h"
#include "classlib/cstring.h"

class CCommandLineInfo : public CObject {
 public:
  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  };

  CCommandLineInfo() = default;
  // One argument: bFlag when it began with '-' or '/' (removed from
  // pszParam), bLast for the last argument.
  virtual void ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 private:
  void ParseFlag(const WCHAR* pszParam);
  void ParseNotFlag(const WCHAR* pszParam);
  void ParseLast(BOOL bLast);
};
