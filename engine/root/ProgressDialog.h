// The progress window of a costing run: a bar with an animated text, the step in progress, a step
// counter, Cancel and, for assemblies, a link. It lives on its progress thread and is driven only by that
// thread's messages; it touches no engine data.
#pragma once

#include <cstdint>
#include <vector>

#include "costingDelegateDefine.h"
#include "mvcProgressControl.h"
#include "mvcStaticTextControl.h"

#include "base/CString.h"
#include "base/Geometry.h"
#include "ui/mfc/CDialog.h"

class mvcMessageBox;

namespace Weldment {

class ProgressDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 3058;
  static constexpr UINT_PTR kAnimationTimer = 54321;
  static constexpr UINT kAnimationInterval = 300;
  static constexpr UINT kLinkMessage = WM_USER + 109;

  ProgressDialog(HMODULE resources, int32_t kind);
  ~ProgressDialog() override;

  // On the progress thread: creates and shows the window for a new run.
  void StartRun(std::vector<CString> steps, bool indeterminate);
  void Step();
  // Ends the run: final text, the timer off, an open confirmation answered 2, the window gone.
  void FinishRun();

  bool IsAlive() const { return m_alive; }
  bool IsCancelling() const { return m_cancelling; }
  int32_t GetStepIndex() const { return m_stepIndex; }
  int GetPhase() const { return m_phase; }
  // What the bar shows now.
  const CString& GetBarText() const { return m_barText; }
  // One frame of the animation, as the timer draws it.
  void NextFrame();

  costingDelegateDefine::delegate<void()> CancelClicked;
  costingDelegateDefine::delegate<void()> LinkClicked;

 protected:
  BOOL OnInitDialog() override;
  // A modeless progress window ends only by finish: Enter and Escape do nothing.
  void OnOK() override {}
  void OnCancel() override {}
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnCancelButton();
  LRESULT OnLink(WPARAM, LPARAM);

 private:
  void PrepareBar();
  void UpdateStepTexts();
  void UpdateIndeterminateText();
  void SetBarText(const CString& text, const CRect& rect);
  void RedrawBar();

  mvcProgressControl m_progress;
  mvcStaticTextControl m_link;
  std::vector<CString> m_steps;
  int32_t m_stepIndex = 0;
  bool m_cancelling = false;
  int m_phase = -1;
  CString m_baseText;
  CString m_cancellingPrefix;
  CString m_alternateText;
  CString m_cancellingSuffix;
  CRect m_normalRect;
  CRect m_cancellingRect;
  int32_t m_kind;
  mvcMessageBox* m_confirmation = nullptr;
  bool m_indeterminate = false;
  bool m_alive = false;
  bool m_linkClicked = false;
  HMODULE m_resources;
  CString m_barText;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
