// The progress thread: its messages, the dialog's events passed on, and ending.
#include "ProgressThread.h"

#include <utility>

#include "base/Threads.h"

namespace Weldment {

ProgressThread::ProgressThread(HMODULE resources, int32_t kind)
    : m_dialog(std::make_shared<ProgressDialog>(resources, kind)), m_moduleState(resources) {
  m_dialog->CancelClicked += std::make_pair(this, &ProgressThread::iOnCancelClicked);
  m_dialog->LinkClicked += std::make_pair(this, &ProgressThread::iOnLinkClicked);
}

ProgressThread::~ProgressThread() {
  m_dialog->CancelClicked -= std::make_pair(this, &ProgressThread::iOnCancelClicked);
  m_dialog->LinkClicked -= std::make_pair(this, &ProgressThread::iOnLinkClicked);
}

void ProgressThread::SetStepTexts(std::vector<CString> steps) {
  std::lock_guard<std::mutex> guard(m_stepTextsLock);
  m_stepTexts = std::move(steps);
}

bool ProgressThread::Post(UINT message) {
  // A thread that has ended takes nothing more.
  if (!m_hThread || ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0) return false;
  return PostThreadMessage(message, 0, 0);
}

void ProgressThread::Quit() {
  if (!m_hThread) return;
  PostThreadMessage(WM_QUIT, 0, 0);
  ::WaitForSingleObject(m_hThread, INFINITE);
}

BOOL ProgressThread::InitInstance() {
  // Active for the whole life of this thread, which makes only the engine's windows.
  AfxSetModuleState(&m_moduleState);
  return TRUE;
}

int ProgressThread::ExitInstance() {
  // The window belongs to this thread and goes with it.
  if (m_dialog->m_hWnd) m_dialog->DestroyWindow();
  m_pMainWnd = nullptr;
  return CWinThread::ExitInstance();
}

void ProgressThread::iShow(bool indeterminate) {
  std::vector<CString> steps;
  {
    std::lock_guard<std::mutex> guard(m_stepTextsLock);
    steps = std::move(m_stepTexts);
    m_stepTexts.clear();
  }
  m_cancelRequested = false;
  m_finished = false;
  m_dialog->StartRun(std::move(steps), indeterminate);
  m_pMainWnd = m_dialog.get();
}

BOOL ProgressThread::PreTranslateMessage(MSG* message) {
  if (!message->hwnd) {
    switch (message->message) {
      case kShow:
        iShow(false);
        return TRUE;
      case kShowIndeterminate:
        iShow(true);
        return TRUE;
      case kFinish: {
        m_finished = true;
        Finished();
        // Not the thread's main window any more: its end must not end the thread.
        m_pMainWnd = nullptr;
        m_dialog->FinishRun();
        break;
      }
      case kStep:
        m_dialog->Step();
        break;
      default:
        break;
    }
  }
  return CWinThread::PreTranslateMessage(message);
}

void ProgressThread::iOnCancelClicked() {
  m_cancelRequested = true;
  CancelRequested();
}

void ProgressThread::iOnLinkClicked() { LinkClicked(); }

}  // namespace Weldment
