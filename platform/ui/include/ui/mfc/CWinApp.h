// The application object: the thread object of the thread that made it, plus the program's name, instance
// and command line. AfxGetApp answers the application most recently constructed and still alive (a
// program's own application is constructed after those of the libraries it links, so it wins).
#pragma once

#include <vector>

#include "base/CString.h"
#include "ui/mfc/CCommandLineInfo.h"
#include "ui/mfc/CWinThread.h"

class PLATFORM_API CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCWSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);

  // The arguments of the program (argv[0] first), set by AfxWinMain or a test.
  void SetArguments(std::vector<CString> arguments);

  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_lpCmdLine = u"";
  int m_nCmdShow = SW_SHOWNORMAL;

 private:
  CString m_strAppName;
  CString m_strExeName;
  CString m_strCmdLine;
  std::vector<CString> m_arguments;
};

PLATFORM_API CWinApp* AfxGetApp();
// The application's name, "" without an application.
PLATFORM_API CString AfxGetAppName();
// Runs the application as a program's main does: arguments, InitInstance, then Run (or ExitInstance when
// InitInstance refuses). Returns the exit code.
PLATFORM_API int AfxWinMain(int argc, char** argv);
