// The modal runner's script queue, history and failure reporting.
#include "ui/mfc/ModalRunner.h"

#include <deque>
#include <iostream>
#include <mutex>

#include "base/CodePage.h"
#include "ui/WindowSystem.h"

namespace mrv::mfc {

namespace {

// Keeps the process-wide state that lets queued scripts answer modals. Expect adds a script at the
// back and RunScript takes the front one for the modal at hand, so scripts must be queued in the
// order the modals come up. With the queue empty, the modal is either marked live or reported as a
// failure. Finish appends the record to the history. One mutex guards all of this state, and
// scripts and failure handlers run after it is released.
struct RunnerState {
  std::mutex lock;
  std::deque<ModalScript> scripts;
  std::vector<ModalRecord> history;
  std::vector<UINT> beeps;
  int failures = 0;
  ModalRunner::FailureHandler handler;
  DWORD leftOpenMs = 2000;
  bool liveWhenUnscripted = true;
};

// Allocated on first use and not deleted, so calls made during static destruction still find the
// mutex and queues alive.
RunnerState& State() {
  static RunnerState* state = new RunnerState();
  return *state;
}

}  // namespace

void ModalRunner::Expect(ModalScript script) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.scripts.push_back(std::move(script));
}

size_t ModalRunner::Pending() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.scripts.size();
}

// Clears the scripts and the records but keeps the failure handler, the left-open limit and the
// live setting, which stay in force across a reset.
void ModalRunner::Reset() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.scripts.clear();
  s.history.clear();
  s.beeps.clear();
  s.failures = 0;
}

std::vector<ModalRecord> ModalRunner::History() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.history;
}

std::vector<UINT> ModalRunner::Beeps() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.beeps;
}

int ModalRunner::Failures() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.failures;
}

void ModalRunner::SetFailureHandler(FailureHandler handler) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.handler = std::move(handler);
}

void ModalRunner::SetLeftOpenLimit(DWORD ms) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.leftOpenMs = ms;
}

void ModalRunner::SetLiveWhenUnscripted(bool live) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.liveWhenUnscripted = live;
}

// With the setting off the answer is false at once; otherwise the window system is asked, after
// the lock has ended.
bool ModalRunner::LiveWhenUnscripted() {
  {
    RunnerState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.liveWhenUnscripted) return false;
  }
  return mrv::ui::WindowSystem::IsLiveDisplayThread();
}

DWORD ModalRunner::LeftOpenLimit() {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.leftOpenMs;
}

void ModalRunner::RecordBeep(UINT type) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.beeps.push_back(type);
}

void ModalRunner::ReportFailure(const CString& message) {
  // The handler is copied under the lock and called after it, because the mutex is not recursive:
  // a handler that calls Failures() or Expect() would otherwise deadlock.
  FailureHandler handler;
  {
    RunnerState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.failures;
    handler = s.handler;
  }
  if (handler) handler(message);
  else std::cerr << "modal runner: " << mrv::Utf16ToUtf8(message.str()) << std::endl;
}

namespace {
// A dialog is named by its non-zero template id, else its template name, else its caption; id 102
// gives "dialog 102".
CString Describe(const ModalRecord& r) {
  CString what;
  switch (r.kind) {
    case ModalKind::Dialog:
      if (r.templateId) what.Format(u"dialog %u", r.templateId);
      else what.Format(u"dialog \"%s\"", r.templateName.IsEmpty() ? r.caption.GetString() : r.templateName.GetString());
      break;
    case ModalKind::MessageBox:
      what.Format(u"message box \"%s\": \"%s\"", r.caption.GetString(), r.text.GetString());
      break;
    case ModalKind::FileDialog:
      what.Format(u"%s file dialog", r.openDialog ? u"open" : u"save");
      break;
    case ModalKind::FolderPicker:
      what = u"folder picker";
      break;
  }
  return what;
}
}  // namespace

bool ModalRunner::RunScript(ModalRecord& record, ModalContext& context) {
  ModalScript script;
  {
    RunnerState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.scripts.empty()) {
      script = std::move(s.scripts.front());
      s.scripts.pop_front();
    }
  }
  // An empty script that was queued has been popped by now and is handled as if the queue had been
  // empty.
  if (!script) {
    if (LiveWhenUnscripted()) record.live = true;
    else ReportFailure(u"no script for the modal " + Describe(record));
    return false;
  }
  record.scripted = true;
  // Runs unlocked, so the script may queue further scripts or open a nested modal, which takes the
  // next one from the queue.
  script(context);
  return true;
}

void ModalRunner::Finish(const ModalRecord& record) {
  RunnerState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.history.push_back(record);
}

}  // namespace mrv::mfc
