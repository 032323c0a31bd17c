// CWinApp: the application registry (most recent alive wins), command line and program entry.
#include "ui/mfc/CWinApp.h"

#include <algorithm>
#include <mutex>

#include "base/CodePage.h"
#include "base/Threads.h"
#include "ui/mfc/CWnd.h"

// Keeps a locked list of the live application objects and starts the program on the newest.
// Constructing an object adds it and destroying it removes it, so AfxGetApp answers the last one
// still alive. AfxWinMain gives that object its arguments, then calls InitInstance and, if that
// succeeds, Run.
IMPLEMENT_RUNTIMECLASS_(CWinApp, CWinThread, nullptr)

namespace {
// The lock and the list are never destroyed, so application objects with static storage can still
// unregister while the program exits.
std::mutex& AppLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}
std::vector<CWinApp*>& Apps() {
  static std::vector<CWinApp*>* apps = new std::vector<CWinApp*>();
  return *apps;
}
}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) {
  if (lpszAppName) {
    m_strAppName = lpszAppName;
    m_pszAppName = m_strAppName.GetString();
  }
  // CWinThread::Delete must not free an application object, which its definer owns.
  m_bAutoDelete = FALSE;
  // AfxGetThread compares this id, so the constructing thread counts as the application's thread.
  m_nThreadID = ::GetCurrentThreadId();
  std::lock_guard<std::mutex> guard(AppLock());
  Apps().push_back(this);
}

CWinApp::~CWinApp() {
  std::lock_guard<std::mutex> guard(AppLock());
  auto& apps = Apps();
  apps.erase(std::remove(apps.begin(), apps.end(), this), apps.end());
}

CWinApp* AfxGetApp() {
  std::lock_guard<std::mutex> guard(AppLock());
  return Apps().empty() ? nullptr : Apps().back();
}

CString AfxGetAppName() {
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_pszAppName ? CString(pApp->m_pszAppName) : CString();
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }
int CWinApp::Run() { return CWinThread::Run(); }

void CWinApp::SetArguments(std::vector<CString> arguments) {
  m_arguments = std::move(arguments);
  m_strCmdLine.Empty();
  for (size_t i = 1; i < m_arguments.size(); ++i) {
    if (i > 1) m_strCmdLine += u' ';
    m_strCmdLine += m_arguments[i];
  }
  m_lpCmdLine = m_strCmdLine.GetString();
  if (!m_arguments.empty()) {
    CString exe = m_arguments[0];
    // With no separator the result is -1 and the whole string is the name; "/opt/app/viewer" gives
    // 8 and "viewer".
    int slash = std::max(exe.ReverseFind(u'/'), exe.ReverseFind(u'\\'));
    m_strExeName = exe.Mid(slash + 1);
    m_pszExeName = m_strExeName.GetString();
    if (!m_pszAppName) {
      m_strAppName = m_strExeName;
      m_pszAppName = m_strAppName.GetString();
    }
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (size_t i = 1; i < m_arguments.size(); ++i) {
    const CString& arg = m_arguments[i];
    // A lone "-" is an ordinary parameter, and so is anything starting with "/".
    bool flag = arg.GetLength() > 1 && arg[0] == u'-';
    CString param = flag ? arg.Mid(1) : arg;
    rCmdInfo.ParseParam(param.GetString(), flag, i + 1 == m_arguments.size());
  }
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return -1;
  std::vector<CString> args;
  for (int i = 0; i < argc; ++i) args.push_back(CString(mrv::Utf8ToUtf16(argv[i]).c_str()));
  pApp->SetArguments(std::move(args));
  if (!pApp->InitInstance()) return pApp->ExitInstance();
  return pApp->Run();
}
