// The program's command line as the application reads it: the first plain argument is the file to open.
// Flags start with "-" only: on this system a path starts with "/", so "/" cannot also mark a flag.
#pragma once

#include "base/CString.h"

class PLATFORM_API CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;
  // One argument: bFlag when it started with "-" (the text given without it).
  virtual void ParseParam(const char16_t* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
};
