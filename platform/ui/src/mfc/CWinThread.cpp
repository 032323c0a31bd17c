// CWinThread: thread start with a ready message queue, the message loop in the class library's order,
// thread-message maps and AfxBeginThread.
#include "ui/mfc/CWinThread.h"

#include "ui/TestInput.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/CWnd.h"

IMPLEMENT_RUNTIMECLASS_(CWinThread, CObjectRoot, nullptr)

namespace {

thread_local CWinThread* t_currentThread = nullptr;

// Injected test input goes through the same pre-translation as a message loop.
const bool kPumpStepInstalled = [] {
  mrv::ui::TestInput::SetPumpStep([](MSG& msg) { AfxPumpOne(msg); });
  return true;
}();

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) ::CloseHandle(m_hThread);
  if (m_hStarted) ::CloseHandle(m_hStarted);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, void*) {
  if (m_hThread) return FALSE;
  m_hStarted = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_bStartSuspended = (dwCreateFlags & CREATE_SUSPENDED) != 0;
  DWORD id = 0;
  // Started suspended so that the handle and id are stored before the thread can look at them.
  m_hThread = ::CreateThread(nullptr, nStackSize, &ThreadEntry, this, CREATE_SUSPENDED, &id);
  if (!m_hThread) return FALSE;
  m_nThreadID = id;
  HANDLE hThread = m_hThread;
  bool suspended = m_bStartSuspended;
  ::ResumeThread(hThread);
  // The queue exists once the thread signals; from then on PostThreadMessage reaches it.
  ::WaitForSingleObject(m_hStarted, INFINITE);
  if (suspended) {
    // The thread suspends itself right after the signal; a suspend/resume pair changes nothing but tells
    // (by the previous count) when it has, so that ResumeThread, ours or the plain one, starts it.
    for (;;) {
      DWORD previous = ::SuspendThread(hThread);
      ::ResumeThread(hThread);
      if (previous >= 1) break;
      ::SwitchToThread();
    }
  }
  return TRUE;
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID param) {
  auto* pThread = static_cast<CWinThread*>(param);
  t_currentThread = pThread;
  MSG msg;
  ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
  HANDLE self = pThread->m_hThread;
  bool suspend = pThread->m_bStartSuspended;
  ::SetEvent(pThread->m_hStarted);
  if (suspend) ::SuspendThread(self);

  int exitCode;
  if (pThread->m_pfnThreadProc) {
    exitCode = static_cast<int>(pThread->m_pfnThreadProc(pThread->m_pThreadParams));
  } else if (!pThread->InitInstance()) {
    exitCode = pThread->ExitInstance();
  } else {
    exitCode = pThread->Run();
  }
  CWnd::DeleteTempMap();
  t_currentThread = nullptr;
  pThread->Delete();
  return static_cast<DWORD>(exitCode);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
  // A quit code from the loop is the thread's exit code.
  return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) return TRUE;
  CWnd::DeleteTempMap();
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Moves and timers that fire continually would keep the thread from ever idling.
  return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_PAINT && pMsg->message != WM_TIMER &&
         pMsg->message != WM_KICKIDLE;
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) return FALSE;
  AfxPumpOne(m_msgCur);
  return TRUE;
}

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

const AFX_MSGMAP* CWinThread::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWinThread::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
  const AFX_MSGMAP_ENTRY* entry = mrv::mfc::FindMessageEntry(GetMessageMap(), pMsg->message);
  if (!entry) return FALSE;
  AFX_MSG_CALL call{pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, nullptr, 0};
  return entry->pfn(this, call);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg)) return TRUE;
  CWnd* pMainWnd = GetMainWnd();
  if (AfxWalkPreTranslateTree(CWnd::SafeHandleOf(pMainWnd), pMsg)) return TRUE;
  // A modeless window outside the main window still gets the main window's accelerators.
  if (pMainWnd && pMsg->hwnd && ::IsWindow(pMainWnd->m_hWnd)) {
    CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
    if (pWnd->GetTopLevelParent() != pMainWnd && CWnd::FromHandle(pMainWnd->m_hWnd) == pMainWnd)
      return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL AfxWalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd); pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (CWinThread* pThread = AfxGetThread()) return pThread->PreTranslateMessage(pMsg);
  return AfxWalkPreTranslateTree(nullptr, pMsg);
}

void AfxPumpOne(MSG& msg) {
  if (msg.message == WM_KICKIDLE) return;
  if (!AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

CWinThread* AfxGetThread() {
  if (t_currentThread) return t_currentThread;
  CWinApp* pApp = AfxGetApp();
  return pApp && pApp->m_nThreadID == ::GetCurrentThreadId() ? pApp : nullptr;
}

CWnd* AfxGetMainWnd() {
  if (CWinThread* pThread = AfxGetThread()) return pThread->GetMainWnd();
  CWinApp* pApp = AfxGetApp();
  return pApp ? pApp->GetMainWnd() : nullptr;
}

namespace {

// Starts the thread suspended so that its priority is set before it runs; deletes it when it cannot start.
CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        void* lpSecurityAttrs) {
  if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    delete pThread;
    return nullptr;
  }
  pThread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
  return pThread;
}

}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, void* lpSecurityAttrs) {
  if (!pfnThreadProc) return nullptr;
  auto* pThread = new CWinThread(pfnThreadProc, pParam);
  return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           void* lpSecurityAttrs) {
  if (!pThreadClass) return nullptr;
  CObjectRoot* object = pThreadClass->CreateObject();
  auto* pThread = dynamic_cast<CWinThread*>(object);
  if (!pThread) {
    delete object;
    return nullptr;
  }
  return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}
