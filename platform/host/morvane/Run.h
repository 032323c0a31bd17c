// `morvane run`: the host without a screen. Opens documents, loads the registered add-ins, runs a menu
// command or a script of user actions and prints what happened.
#pragma once

#include <ostream>
#include <string>
#include <vector>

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

}  // namespace morvane
