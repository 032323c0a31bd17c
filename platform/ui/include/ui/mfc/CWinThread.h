// A thread of the class layer: a worker running a function, or a user-interface thread with its own
// message queue running InitInstance, then the message loop (Run), then ExitInstance. The loop takes each
// message, offers it to PreTranslateMessage (the thread's ON_THREAD_MESSAGE map for thread messages, then
// the target window and its parents), then translates and dispatches it; WM_QUIT ends it.
//
// Every thread made here gets its message queue before CreateThread returns, so messages may be posted to
// it at once, even while it is still suspended (CREATE_SUSPENDED: held with suspend count 1, so one
// ResumeThread, the member or the plain call on m_hThread, starts it).
#pragma once

#include "base/Threads.h"
#include "com/CmdTarget.h"
#include "ui/WinUser.h"
#include "ui/mfc/CRuntimeClass.h"
#include "ui/mfc/MessageMap.h"

class CWnd;
typedef UINT (*AFX_THREADPROC)(LPVOID);

class PLATFORM_API CWinThread : public CCmdTarget, public CObjectRoot {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
  ~CWinThread() override;

  BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, void* lpSecurityAttrs = nullptr);
  DWORD ResumeThread();
  DWORD SuspendThread();
  int GetThreadPriority();
  BOOL SetThreadPriority(int nPriority);
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  operator HANDLE() const { return m_hThread; }

  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd();
  // Deletes the object when m_bAutoDelete is set (after the thread ends).
  virtual void Delete();

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  HANDLE m_hThread = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};
  AFX_THREADPROC m_pfnThreadProc = nullptr;
  LPVOID m_pThreadParams = nullptr;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // A thread message (no window) to the ON_THREAD_MESSAGE entries; TRUE when one took it.
  BOOL DispatchThreadMessageEx(MSG* pMsg);

 private:
  static DWORD WINAPI ThreadEntry(LPVOID param);
  HANDLE m_hStarted = nullptr;
  bool m_bStartSuspended = false;
};

PLATFORM_API CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                        int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                        DWORD dwCreateFlags = 0, void* lpSecurityAttrs = nullptr);
PLATFORM_API CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                        UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                        void* lpSecurityAttrs = nullptr);
// The calling thread's CWinThread: the one running it, else the application on its own thread.
PLATFORM_API CWinThread* AfxGetThread();
// The calling thread's main window, else the application's.
PLATFORM_API CWnd* AfxGetMainWnd();
// PreTranslateMessage for the calling thread: its CWinThread's, or the window chain's when it has none.
PLATFORM_API BOOL AfxPreTranslateMessage(MSG* pMsg);
// One step of a message loop: pre-translate, else translate and dispatch. Also the pump step TestInput uses.
PLATFORM_API void AfxPumpOne(MSG& msg);
// Offers a message to the windows from its target up to (and including) hWndStop; TRUE when one took it.
PLATFORM_API BOOL AfxWalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
