// The progress window: run start, steps, the animation, cancel with its confirmation for assemblies,
// the link, and the end of a run.
#include "ProgressDialog.h"

#include "mvcMessageBox.h"
#include "mvuTextFitting.h"
#include "mvuTextHelpers.h"
#include "mvuWindowTextMeasure.h"

#include "ui/WinUser.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/draw/Paint.h"

namespace Weldment {

namespace {

constexpr int kStepTextId = 3015;
constexpr int kHiddenTextId = 3016;
constexpr int kCounterTextId = 3017;
constexpr int kBarId = 3013;
constexpr int kCancelId = 3014;
constexpr int kLinkId = 3019;
constexpr UINT kCloseCommand = 0xF060;  // SC_CLOSE
constexpr UINT kAltF4Key = 115;         // VK_F4


}  // namespace

BEGIN_MESSAGE_MAP(ProgressDialog, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_SYSKEYDOWN()
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(kCancelId, &ProgressDialog::OnCancelButton)
ON_MESSAGE(ProgressDialog::kLinkMessage, &ProgressDialog::OnLink)
END_MESSAGE_MAP()

ProgressDialog::ProgressDialog(HMODULE resources, int32_t kind)
    : CDialog(kTemplateId), m_kind(kind), m_resources(resources) {}

// The window goes while this object is still a ProgressDialog. WM_DESTROY is sent during
// DestroyWindow, and its handler still needs the message map and the members of this class.
ProgressDialog::~ProgressDialog() {
  if (m_hWnd) DestroyWindow();
}

void ProgressDialog::StartRun(std::vector<CString> steps, bool indeterminate) {
  m_indeterminate = indeterminate;
  // Create runs OnInitDialog before it returns, so the texts and rectangles are ready for the
  // calls below. If it fails, the dialog stays not alive and later steps are ignored.
  if (!m_hWnd && !Create(kTemplateId, nullptr)) return;
  m_steps = std::move(steps);
  m_stepIndex = 0;
  PrepareBar();
  UpdateStepTexts();
  m_cancelling = false;
  m_confirmation = nullptr;
  // NextFrame advances the phase before drawing, so -1 makes the first tick draw frame 0.
  m_phase = -1;
  m_alive = true;
  ShowWindow(SW_SHOW);
  SetTimer(kAnimationTimer, kAnimationInterval);
}

BOOL ProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_progress.SubclassDlgItem(kBarId, this);
  m_link.SubclassDlgItem(kLinkId, this);
  m_baseText = mvuLoadString(m_resources, 3512);
  m_cancellingPrefix = mvuLoadString(m_resources, 3513);
  m_alternateText = mvuLoadString(m_resources, 3582);
  m_cancellingSuffix = mvuLoadString(m_resources, 3514);

  CRect client;
  m_progress.GetClientRect(&client);
  const mvuWindowTextMeasure measure(m_progress.m_hWnd);
  // Both widths are measured on the longest frame, so the left edges found here hold for every
  // frame and the text does not jump as the dots grow.
  const int normalWidth = mvuGetTextWidth(&measure, m_baseText + u"...");
  const int cancellingWidth = mvuGetTextWidth(&measure, m_cancellingPrefix + u" ... " + m_cancellingSuffix);
  // With a bar 300 wide starting at 0 and a text 100 wide, the left edge is (300 - 100) / 2 - 7 =
  // 93.
  m_normalRect =
      CRect(client.left + (client.Width() - normalWidth) / 2 - 7, client.top + 4, client.right, client.bottom);
  m_cancellingRect =
      CRect(client.left + (client.Width() - cancellingWidth) / 2 - 14, client.top + 4, client.right, client.bottom);
  SetBarText(m_baseText + u"...", m_normalRect);
  if (m_kind == 2) {
    m_link.ShowWindow(SW_SHOW);
    m_link.SetLinkId(kLinkId);
  } else {
    m_link.ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void ProgressDialog::PrepareBar() {
  if (m_indeterminate) {
    ::ShowWindow(::GetDlgItem(m_hWnd, kHiddenTextId), SW_HIDE);
    UpdateIndeterminateText();
    m_progress.ModifyStyle(0, PBS_MARQUEE);
    m_progress.SetMarquee(TRUE, 50);
  } else {
    const int count = static_cast<int>(m_steps.size());
    // The range ends at the last step's index: four steps give 0 to 3, so the bar is full when the
    // last step starts. An empty list gives 0 to 0 instead of an end of -1.
    m_progress.SetRange32(0, count > 0 ? count - 1 : 0);
    m_progress.SetPos(0);
  }
}

void ProgressDialog::UpdateStepTexts() {
  if (m_indeterminate) return;
  const int count = static_cast<int>(m_steps.size());
  // An index past the last step blanks the step text but leaves the counter at its last value, so
  // it does not show "5 / 4".
  const bool inside = m_stepIndex >= 0 && m_stepIndex < count;
  SetDlgItemText(kStepTextId, inside ? m_steps[m_stepIndex].GetString() : u"");
  if (inside) {
    CString counter;
    counter.Format(u"%i / %i", m_stepIndex + 1, count);
    SetDlgItemText(kCounterTextId, counter);
  }
}

// Here the step index picks one of two stage texts; from index 2 on the counter field is empty.
void ProgressDialog::UpdateIndeterminateText() {
  CString text;
  if (m_stepIndex == 0) text = mvuLoadString(m_resources, 3580);
  if (m_stepIndex == 1) text = mvuLoadString(m_resources, 3581);
  SetDlgItemText(kCounterTextId, text);
}

void ProgressDialog::Step() {
  // A step message can still arrive when the window is gone or was not created; it must not count
  // or touch the controls.
  if (!m_alive) return;
  ++m_stepIndex;
  if (m_indeterminate) {
    UpdateIndeterminateText();
    return;
  }
  m_progress.SetPos(m_stepIndex);
  // The text shown after a link click lasts until the next step, then the bar returns to its
  // normal text.
  m_linkClicked = false;
  UpdateStepTexts();
}

void ProgressDialog::FinishRun() {
  SetBarText(mvuLoadString(m_resources, 3583), m_normalRect);
  RedrawBar();
  KillTimer(kAnimationTimer);
  // A confirmation still open is answered "no": the run is over anyway.
  if (m_confirmation) m_confirmation->EndDialog(2);
  // OnDestroy clears the alive flag on the way, and the next StartRun creates a new window.
  if (m_hWnd) DestroyWindow();
}

void ProgressDialog::SetBarText(const CString& text, const CRect& rect) {
  m_barText = text;
  if (m_progress.m_hWnd) m_progress.SetText(text, rect);
}

void ProgressDialog::RedrawBar() {
  if (m_progress.m_hWnd) m_progress.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ProgressDialog::NextFrame() {
  // The phase runs from -1 to 0, 1, 2, 3 and then back to 0.
  m_phase = m_phase + 1 >= 4 ? 0 : m_phase + 1;
  if (!m_cancelling) {
    static const char16_t* const kDots[4] = {u"", u" .", u" ..", u" ..."};
    SetBarText((m_linkClicked ? m_alternateText : m_baseText) + kDots[m_phase], m_normalRect);
  } else {
    // Every spacer is five characters wide, so the suffix stays where it is.
    static const char16_t* const kSpacers[4] = {u"     ", u" .   ", u" ..  ", u" ... "};
    SetBarText(m_cancellingPrefix + kSpacers[m_phase] + m_cancellingSuffix, m_cancellingRect);
  }
}

void ProgressDialog::OnTimer(UINT_PTR id) {
  // The timer is stopped while the frame is drawn and set again after it, so the interval counts
  // from the end of one frame.
  KillTimer(id);
  if (id == kAnimationTimer) {
    NextFrame();
    RedrawBar();
  }
  SetTimer(id, kAnimationInterval);
}

void ProgressDialog::OnDestroy() {
  m_alive = false;
  CDialog::OnDestroy();
}

void ProgressDialog::OnSysKeyDown(UINT key, UINT, UINT) {
  // Without this the default handling would turn Alt+F4 into a close command.
  if (key == kAltF4Key) return;
  Default();
}

void ProgressDialog::OnSysCommand(UINT id, LPARAM) {
  // Close is not offered: the only ways out are Cancel, which asks the owner, and finish.
  if ((id & 0xFFF0) == kCloseCommand) return;
  Default();
}

void ProgressDialog::OnCancelButton() {
  if (m_kind != 2) {
    CancelClicked();
    // From the next frame on, the bar shows the cancelling text. The window stays until FinishRun,
    // since cancelling is just a request.
    m_cancelling = true;
    return;
  }
  mvcMessageBox box;
  box.SetContent(u"MORVANE", mvuLoadString(m_resources, 3516), mvuLoadString(m_resources, 3515), 2, 0);
  box.AddStandardButton(1, 1);
  box.AddStandardButton(2, 2);
  // DoModal runs its own message loop, so the run can finish while the question is open. FinishRun
  // then ends the box through this pointer, which must be cleared before the box leaves scope.
  m_confirmation = &box;
  const INT_PTR answer = box.DoModal();
  m_confirmation = nullptr;
  // The window may have been destroyed while the question was open, so the handle is checked again
  // before the button is used.
  if (answer == 1 && m_hWnd) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kCancelId), FALSE);
    CancelClicked();
    m_cancelling = true;
  }
}

LRESULT ProgressDialog::OnLink(WPARAM, LPARAM) {
  // Once cancelling has begun a click on the link is dropped.
  if (m_kind != 2 || m_cancelling) return 0;
  m_linkClicked = true;
  LinkClicked();
  return 0;
}

}  // namespace Weldment
