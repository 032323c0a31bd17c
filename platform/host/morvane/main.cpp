// The `morvane` program: the simulated host run from the command line. `morvane print <document>` opens
// a host document and prints its model: configurations, properties, components, bodies, features,
// measures and storage streams.
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Print.h"
#include "Run.h"
#include "host/DocumentFile.h"
#include "host/ModelDescription.h"
#include "ui/WindowSystem.h"

namespace {

const char kHelp[] =
    "usage: morvane <command> [arguments]   (or morvane -headless <command> [arguments])\n"
    "The simulated CAD host, run from the command line.\n"
    "\n"
    "commands:\n"
    "  print <document>  print a host document (.mrvprt, .mrvasm, .mrvdrw): its model, geometry and streams\n"
    "  run <document>... [--command <menu item>] [--script <file>] [--window <png>] [--dpi <n>]\n"
    "                    open documents, load the registered add-ins and open the active document's main\n"
    "                    window; pick a menu item or run a script of user actions (menu, command, open,\n"
    "                    activate, save, close, idle, wait, page, answer, preference, rebuild, configuration,\n"
    "                    component, components, feature, select, deselect, reload, window, eval addin\n"
    "                    <ProgID> <member path> (what a host macro reads of an add-in's automation object),\n"
    "                    the input on the\n"
    "                    main window: click, rightclick, drag, wheel, type, key, selected, and on the shown\n"
    "                    task pane's controls: pane <control> <action> [text], and expect file <path>\n"
    "                    [contains|lacks <text>] on a document, workbook or other file the session wrote),\n"
    "                    print what happened;\n"
    "                    --window saves the main window as a PNG at the end; --dpi draws the windows at that\n"
    "                    DPI (96 otherwise, or the display's). Without a command or script\n"
    "                    on the display, the program runs until the main window is closed\n"
    "  --help            show this help\n"
    "  -headless         keep the main window in memory; without it, when DISPLAY is set, the main window\n"
    "                    appears on the X display and runs its message loop until it is closed or the\n"
    "                    script ends; both draw the same picture\n"
    "\n"
    "exit code: 0 done, 1 the document cannot be read, 2 wrong usage, 3 a command or script line failed\n";

int UsageError(const std::string& problem) {
  std::cerr << "morvane: " << problem << "\nusage: morvane print <document>   (morvane --help lists the commands)\n";
  return 2;
}

// The kind a document's extension promises, by the host's three extensions; 0 for any other.
int KindOfExtension(const std::string& extension) {
  std::string lower;
  for (char ch : extension) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == ".mrvprt") return Morvhost::mrvDocPART;
  if (lower == ".mrvasm") return Morvhost::mrvDocASSEMBLY;
  if (lower == ".mrvdrw") return Morvhost::mrvDocDRAWING;
  return 0;
}

std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot);
}

std::string WithArticle(const std::string& kind) {
  return (kind.find_first_of("aeiou") == 0 ? "an " : "a ") + kind;
}

// A document whose extension does not say what it is gets printed, with a warning naming its real kind.
void WarnAboutExtension(const std::string& path, int type) {
  std::string extension = ExtensionOf(path);
  int promised = KindOfExtension(extension);
  std::string kind = WithArticle(morvane::DocumentKindName(type));
  if (promised == 0)
    std::cerr << "morvane: warning: " << path << ": "
              << (extension.empty() ? "no extension" : "unknown extension \"" + extension + "\"")
              << " (host documents end in .mrvprt, .mrvasm or .mrvdrw); the document is a " << kind << "\n";
  else if (promised != type)
    std::cerr << "morvane: warning: " << path << ": the document is " << kind << ", but its extension \"" << extension
              << "\" is that of " << WithArticle(morvane::DocumentKindName(promised)) << "\n";
}

int Print(const std::string& path) {
  Morvhost::ModelDescription description;
  std::string error;
  if (!Morvhost::DocumentFile::Read(CString::FromUtf8(path), description, error)) {
    std::cerr << "morvane: " << error << "\n";
    return 1;
  }
  WarnAboutExtension(path, description.type);
  morvane::PrintDocument(std::cout, description);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool headless = argc > 1 && std::string(argv[1]) == "-headless";
  if (headless) --argc, ++argv;
  if (argc < 2) return UsageError("no command given");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  if (command == "print") {
    if (argc < 3 || argv[2][0] == '\0') return UsageError("no document given");
    if (argc > 3) return UsageError("print takes one document, " + std::to_string(argc - 2) + " were given");
    return Print(argv[2]);
  }
  if (command == "run") {
    morvane::RunOptions options;
    for (int i = 2; i < argc; ++i) {
      std::string arg = argv[i];
      if (arg == "--dpi") {
        char* end = nullptr;
        const long dpi = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
        if (i + 1 >= argc || *end || dpi < 48 || dpi > 480) return UsageError("--dpi needs a number from 48 to 480");
        options.dpi = static_cast<int>(dpi);
        ++i;
      } else if (arg == "--command" || arg == "--script" || arg == "--window") {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return UsageError(arg + " needs a value");
        (arg == "--command" ? options.command : arg == "--script" ? options.script : options.window) = argv[++i];
      } else if (!arg.empty() && arg[0] == '-') {
        return UsageError("unknown option \"" + arg + "\"");
      } else {
        options.documents.push_back(arg);
      }
    }
    if (options.documents.empty()) return UsageError("no document given");
    // The main window appears on the X display unless headless; without a display it stays in memory.
    if (!headless && std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
      std::string error;
      options.live = mrv::ui::WindowSystem::UseLiveDisplay(nullptr, &error);
      if (!options.live) std::cerr << "morvane: the window stays off the screen: " << error << "\n";
    }
    if (options.dpi) mrv::ui::WindowSystem::SetDpi(options.dpi);
    const int status = morvane::Run(options, std::cout, std::cerr);
    if (options.live) mrv::ui::WindowSystem::StopLiveDisplay();
    return status;
  }
  return UsageError("unknown command \"" + command + "\"");
}
