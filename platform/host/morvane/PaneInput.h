// `morvane run`'s "pane" lines: the user's input on the controls of the task pane shown in the main window,
// found by their id or their label and driven by simulated mouse and keys.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/Geometry.h"

// The window layer's handle, declared as it declares it: the host library this header sits beside does not
// reach the window layer's headers, only the script program does.
struct HWND__;
typedef HWND__* HWND;

namespace morvane {

struct PaneNotice {
  POINT screen{};        // where the notice points
  std::string message;
};

class PaneInput {
 public:
  // `panel`: the shown task pane's window.
  PaneInput(HWND panel, std::ostream& out) : m_panel(panel), m_out(out) {}

  // "<control> <action> [text]": click, type <text> (replacing what is there, then Enter), pick <entry>,
  // check, uncheck, read, expect <text>, noticed <text> (a notice of the previous pane line at the control),
  // tip <text> (a line of the tip the control shows under the pointer), absent (no such control is shown);
  // an entry or expected text ending in "*" is matched by what comes before it. A control is its id, its label, or its text
  // (quoted when it has blanks), after the boxes holding it: "Quantity/Total quantity". False with
  // `problem` when the control is not there or the action cannot be done or does not read as expected.
  // `lastNotices`: the notices the previous pane line showed ("noticed" looks for one at the control).
  bool Do(const std::string& argument, const std::vector<PaneNotice>& lastNotices, std::string& problem);

  // The value a user reads in the control: an edit's or a label's text, a combo box's or list box's
  // chosen entry, "checked"/"unchecked" for a check box or option.
  static std::string ValueOf(HWND control);
  // The text of the tip the control shows while the pointer rests on it; empty when it has none.
  static std::string TipOf(HWND control);

 private:
  HWND Find(const std::string& reference, std::string& problem) const;
  bool BringIntoSight(HWND control, std::string& problem) const;
  // A list entry clicked; `adding` holds Ctrl down so that a list box adds it to its selection.
  bool Pick(HWND control, const std::string& entry, bool adding, std::string& problem) const;

  HWND m_panel = nullptr;
  std::ostream& m_out;
};

// Splits a pane line into its control, action and text; the control may be in double quotes.
bool SplitPaneLine(const std::string& line, std::string& control, std::string& action, std::string& text);

}  // namespace morvane
