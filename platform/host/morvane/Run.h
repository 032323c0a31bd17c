// `morvane run`: the host without a screen. Opens documents, loads the registered add-ins, runs a menu
// command or a script of user actions and prints what happened.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Morvhost {
class HostApplication;
class HostMainWindow;
}

namespace morvane {

struct RunOptions {
  std::vector<std::string> documents;
  std::string command;  // a menu item ("&Run test" or "menu/&Run test") of the active document's type
  std::string script;   // a file of user actions, one per line
  std::string window;   // a PNG path: the active document's main window is saved there after the actions
  bool live = false;    // the main window is on the X display: without a command or script, the program
                        // runs until it is closed
  int dpi = 0;          // the DPI the windows are drawn at (0: the display's, else 96)
  // For a script from outside (the fuzz harness): a folder every path a line names (a document opened or
  // added, a file dialog's answer, a file checked, a window picture) must lie in, relative ones taken in
  // it; a line naming a path outside fails. Empty: paths as given.
  std::string confine;
  double waitBudget = -1;  // the seconds all "wait" lines may take together; below 0, no cap but each's 60
};

// Exit status: 0 done, 1 a document cannot be read, 3 the command or a script line failed (the message
// names the line). The active document's main window lives in memory, or on the display when `live`.
int Run(const RunOptions& options, std::ostream& out, std::ostream& err);

class HostSession;

// A script's lines run one at a time in a headless host session, as `morvane run` runs them, for a caller
// that connects an add-in of its own to the session's host (a test that follows the engine's events
// between the lines). Loads no add-in; the caller disconnects its own before the session ends.
class ScriptSession {
 public:
  explicit ScriptSession(std::ostream& out);
  ~ScriptSession();
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;
  Morvhost::HostApplication* Application();
  // The active document's main window (headless); null while no document is open.
  Morvhost::HostMainWindow* Window();
  bool Open(const std::string& path);
  // False with the problem when the line cannot be done or a message box it raised went unanswered.
  bool Run(const std::string& line, std::string& problem);

 private:
  std::unique_ptr<HostSession> m_session;
};

}  // namespace morvane
