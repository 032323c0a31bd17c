// A user-interface thread of its own for the progress window of one document wrapper, so that the
// window stays alive while costing blocks the host's thread. The owner drives it only with thread
// messages; it answers through event lists raised on this thread and through flags the owner polls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ProgressDialog.h"
#include "costingDelegateDefine.h"

#include "base/CString.h"
#include "ui/mfc/CWinThread.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

class ProgressThread : public CWinThread {
 public:
  static constexpr UINT kShow = 1690;
  static constexpr UINT kFinish = 1691;
  static constexpr UINT kStep = 1692;
  static constexpr UINT kShowIndeterminate = 1693;

  // kind 1 serves a part, 2 an assembly.
  ProgressThread(HMODULE resources, int32_t kind);
  ~ProgressThread() override;

  // Owner side: the steps of the next run, taken by the next show message.
  void SetStepTexts(std::vector<CString> steps);
  // Posts one of the thread messages; false when the thread has ended (the message is dropped).
  bool Post(UINT message);
  // Owner teardown: WM_QUIT, then waits for the thread to end. Owners take their handlers off the event
  // lists after it: the lists are raised on the progress thread, so changing them while it runs would race.
  void Quit();

  // Set on this thread when the user confirmed cancel, and when a run finished; cleared by a show.
  bool IsCancelRequested() const { return m_cancelRequested.load(); }
  bool IsFinished() const { return m_finished.load(); }

  // Raised on the progress thread.
  costingDelegateDefine::delegate<void()> CancelRequested;
  costingDelegateDefine::delegate<void()> Finished;
  costingDelegateDefine::delegate<void()> LinkClicked;

  BOOL InitInstance() override;
  int ExitInstance() override;
  BOOL PreTranslateMessage(MSG* message) override;
  // The dialog, for the progress thread only.
  ProgressDialog* GetDialog() const { return m_dialog.get(); }

 private:
  void iOnCancelClicked();
  void iOnLinkClicked();
  void iShow(bool indeterminate);

  std::vector<CString> m_stepTexts;
  std::mutex m_stepTextsLock;
  std::shared_ptr<ProgressDialog> m_dialog;
  // The current resource module of this thread, for its windows and boxes: the engine's language module.
  AFX_MODULE_STATE m_moduleState;
  std::atomic<bool> m_cancelRequested{false};
  std::atomic<bool> m_finished{false};
};

}  // namespace Weldment
