// The scripted modal runner. Every modal loop of the class layer (a dialog's DoModal, a message box, a file
// or folder dialog) runs the next script a test queued with Expect, on the modal's own thread, after the
// modal is fully set up (for dialogs: after OnInitDialog and showing). The script reads the record of what
// is shown, reads and sets controls, injects input (TestInput), and ends the modal (End/Answer/AnswerPath,
// or by clicking OK). Scripts run first-in first-out, so a modal opened from inside a script's click takes
// the next one.
//
// A modal with no script left takes its live form on any thread while the live display is in use
// (WindowSystem::IsLiveDisplayThread): a real window with its own nested message loop that waits for a
// person (the record says `live`). A program that drives itself by script turns that off
// (SetLiveWhenUnscripted(false)), so that a missing answer still fails fast on a display.
// Anywhere else nothing waits for a person: a modal with no script left is reported to the failure handler
// (tests make it a failure; the default writes to stderr) and ends at once with the failure value (DoModal
// -1, message box 0, file dialog IDCANCEL). A dialog the script leaves open is reported the same way once
// its queue has been empty for the left-open limit (default 2000 ms), then ended with -1.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "base/CString.h"
#include "ui/WinUserTypes.h"
#include "ui/mfc/ModalContext.h"

namespace mrv::mfc {

using ModalScript = std::function<void(ModalContext&)>;

class PLATFORM_API ModalRunner {
 public:
  static void Expect(ModalScript script);
  // Scripts not yet used.
  static size_t Pending();
  // Forgets scripts, history, beeps and the unscripted count.
  static void Reset();
  static std::vector<ModalRecord> History();
  static std::vector<UINT> Beeps();
  // How many modals found no script or were left open.
  static int Failures();
  using FailureHandler = std::function<void(const CString& message)>;
  static void SetFailureHandler(FailureHandler handler);
  static void SetLeftOpenLimit(DWORD ms);
  // On by default; Reset does not change it.
  static void SetLiveWhenUnscripted(bool live);
  // Whether a modal of the calling thread that finds no script waits for a person.
  static bool LiveWhenUnscripted();

  // For the layer's modals: runs the next script for `record`; false when no script ran, and then either
  // `record.live` is set (the modal waits for a person) or the failure has been reported. Adds the record to
  // the history when the modal ends (Finish).
  static bool RunScript(ModalRecord& record, ModalContext& context);
  static void Finish(const ModalRecord& record);
  static void ReportFailure(const CString& message);
  static DWORD LeftOpenLimit();
  static void RecordBeep(UINT type);
};

}  // namespace mrv::mfc
