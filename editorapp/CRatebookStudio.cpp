// RatebookStudio, the stand-alone template editor.
#include "CRatebookStudio.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "CostingAppBridgeInterface.h"
#include "MvAddin.h"
#include "TemplateErrorException.h"
#include "TemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "mteTemplateEditorInterface.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/ProcessInfo.h"
#include "ui/WindowSystem.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/draw/GdiplusTypes.h"
#include "ui/draw/Paint.h"

namespace {

// -picture: set when the main window's picture was written.
bool g_pictureSaved = false;

// The text goes in as an argument and not as the format, so a percent sign in a path is printed as
// it stands.
void ReportToStderr(const CString& text) { std::fprintf(stderr, "RatebookStudio: %s\n", text.ToUtf8().c_str()); }

// The template kind of a file name: 0 sheet metal, 1 machining, 2 multibody; -1 for no template.
int TemplateKindOf(const CString& path) {
  // Only the text from the last dot on counts, in any letter case: "PLATE.MRVCTS" gives 0 and
  // "plate.mrvcts.bak" gives -1. If the only dot is in a folder name, as in "/t.x/plate", the rest
  // ".x/plate" matches nothing and gives -1 too.
  const std::string name = path.ToUtf8();
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  // The bytes of a non-ASCII UTF-8 character can be negative as char, and tolower is undefined for
  // such values, hence the cast.
  for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (extension == ".mrvcts") return 0;
  if (extension == ".mrvctm") return 1;
  if (extension == ".mrvctc") return 2;
  return -1;
}

}  // namespace

// Runs twice for a named template: InitInstance calls it without a store before anything is
// started, and RunTemplateEditor calls it again with the bridge's store. An empty answer means no
// problem, so each refusal needs a text.
CString CRatebookStudio::TemplateProblem(const CString& path, TemplateManagerInterface* store) {
  if (GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return u"the file does not exist";
  // A folder has attributes as well, so it passes the existence check, and one named "x.mrvcts"
  // would pass the check of the extension.
  if (PathIsDirectoryW(path.GetString())) return u"a folder, not a template";
  const int kind = TemplateKindOf(path);
  if (kind < 0) return u"not a template (.mrvcts, .mrvctm or .mrvctc)";
  if (!store) return CString();
  // The store's own check (a damaged or foreign file): the editor would otherwise show it in a message box
  // nobody answers here.
  try {
    if (!store->OpenTemplate(kind, path)) return u"the file does not exist";
  } catch (const std::exception& error) {
    // The store's message ends with the file's path, which the caller puts first.
    std::string text = error.what();
    // For "damaged: /t/a.mrvcts" this leaves "damaged", and the caller prints "/t/a.mrvcts:
    // damaged" with the path only once.
    const std::string suffix = ": " + path.ToUtf8();
    // The strict comparison keeps the subtraction from wrapping below zero. It also leaves at
    // least one character, since an empty text would read as a template that opens.
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
      text.resize(text.size() - suffix.size());
    return CString::FromUtf8(text);
  }
  return CString();
}

// ParseArguments holds the option names separately, so a change to an option has to be made in
// both places.
const char* CRatebookStudio::Usage() {
  return "usage: RatebookStudio [-headless] [-picture <file.png>] [<template>]\n"
         "       RatebookStudio --relink <folder>\n"
         "  <template>          the template to open (none: the editor opens empty)\n"
         "  -headless           keep the window in memory (needs -picture): without it, the main window appears\n"
         "                      on the X display\n"
         "  -picture <file>     save a picture of the main window (PNG) once it shows, then end\n"
         "  --relink <folder>   relink the default multibody templates of every language under <folder>\n"
         "                      (no window); the templates changed are listed\n";
}

// Reads the arguments once from left to right and returns at the first error, with the fields read
// so far still filled. Rules about combinations wait until after the loop, because the options may
// come in any order.
StudioCommand CRatebookStudio::ParseArguments(const std::vector<CString>& arguments) {
  StudioCommand command;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const CString& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == u"-headless") {
      command.headless = true;
    } else if (argument == u"-picture" || argument == u"--relink") {
      if (!hasValue) {
        command.error = argument + u" needs a value";
        return command;
      }
      // Moving i on consumes the value, which would otherwise be read as the template in the next
      // round.
      const CString value = arguments[++i];
      if (argument == u"-picture") {
        command.picture = value;
      } else if (!PathIsDirectoryW(value.GetString())) {
        command.error = u"--relink: not a folder: " + value;
        return command;
      } else {
        command.relinkFolder = mrv::path::Normalize(value);
      }
    } else if (argument == u"-h" || argument == u"--help" || argument == u"-?") {
      // The loop goes on after a help option, so a later bad argument still sets the error, and
      // InitInstance puts the error before the help text.
      command.usage = true;
    } else if (!argument.IsEmpty() && argument[0] == u'-') {
      // The test for an empty argument comes first because argument[0] is read right after it.
      command.error = u"unknown option: " + argument;
      return command;
    } else if (!command.filePath.IsEmpty()) {
      command.error = u"more than one template: " + command.filePath + u", " + argument;
      return command;
    } else {
      command.filePath = argument;
    }
  }
  // "-headless --relink <folder>" passes both checks: relinking shows no window, so it needs no
  // picture to end.
  if (!command.relinkFolder.IsEmpty() && (!command.filePath.IsEmpty() || !command.picture.IsEmpty())) {
    command.error = u"--relink takes no template and no picture";
  } else if (command.headless && command.picture.IsEmpty() && command.relinkFolder.IsEmpty() && !command.usage) {
    // Off the screen nobody could close the window: the program would never end.
    command.error = u"-headless needs -picture <file.png> (a window off the screen cannot be closed)";
  }
  return command;
}

StudioServices StudioServices::Default() {
  StudioServices services;
  services.createAddin = [] { return std::make_unique<MvAddin>(); };
  services.startGraphics = [](ULONG_PTR* token) {
    Gdiplus::GdiplusStartupInput input;
    // Ok is 0 in GDI+, so the status is compared with it to give true for success.
    return Gdiplus::GdiplusStartup(token, &input, nullptr) == Gdiplus::Ok;
  };
  services.stopGraphics = [](ULONG_PTR token) { Gdiplus::GdiplusShutdown(token); };
  services.createBridge = [](AddinInterface* addin) { return mrvCreateCostingAppBridge(addin); };
  services.destroyBridge = [](CostingAppBridgeInterface* bridge) { mrvDestroyCostingAppBridge(bridge); };
  services.createEditor = [](CostingAppBridgeInterface* bridge) { return mrvTemplateEditor_Create(bridge); };
  services.destroyEditor = [](Weldment::mteTemplateEditorInterface* editor) { mrvTemplateEditor_Destroy(editor); };
  services.templateStore = [](CostingAppBridgeInterface* bridge) { return bridge->GetTemplateManager(); };
  services.report = ReportToStderr;
  return services;
}

// Builds adapter, graphics, bridge and editor in that order and takes them down in reverse on each
// path. What can fail is reported through services.report, and the caller sees only the exit code.
int CRatebookStudio::RunTemplateEditor(const StudioCommand& command, const StudioServices& services) {
  // The adapter lives longest: made first, destroyed last.
  const std::unique_ptr<MvAddin> addin = services.createAddin();
  if (!addin->HasHost()) {
    // Without the host there is no revision to keep settings under: end before anything is written.
    services.report(addin->GetStartProblem());
    // Only the adapter exists at this point, and its unique_ptr destroys it, so this early return
    // has nothing else to take down.
    return 2;
  }
  ULONG_PTR graphicsToken = 0;
  // A failed start does not end the run. The token stays 0, and that makes the end of the method
  // skip stopGraphics.
  if (!services.startGraphics(&graphicsToken)) graphicsToken = 0;

  // Failure is assumed from the start, so the branches that only report need not set it. It
  // becomes 0 only after the editor has run.
  int exitCode = 1;
  CostingAppBridgeInterface* bridge = services.createBridge(addin.get());
  CString problem;
  // Calling an empty std::function throws, so templateStore is tested first. Without a named
  // template there is nothing to check. The store's pointer is let go at the end of this
  // statement, before the editor is created or the bridge destroyed.
  if (bridge != nullptr && !command.filePath.IsEmpty() && services.templateStore)
    if (std::shared_ptr<TemplateManagerInterface> store = services.templateStore(bridge))
      problem = TemplateProblem(command.filePath, store.get());
  if (bridge == nullptr) {
    services.report(u"The costing bridge could not be created.");
  } else if (!problem.IsEmpty()) {
    services.report(command.filePath + u": " + problem);
    services.destroyBridge(bridge);
  } else {
    // A shared_ptr given its own deleter runs it for a null pointer too, so after a failed create
    // destroyEditor is called with null.
    std::shared_ptr<Weldment::mteTemplateEditorInterface> editor(services.createEditor(bridge), services.destroyEditor);
    if (editor == nullptr) {
      services.report(u"The template editor could not be created.");
    } else {
      editor->SetHostFolder(addin->GetReportFolder());
      editor->SetHostRevision(addin->GetHostMajorVersion());
      const intptr_t result = editor->Run(command.filePath, command.relinkFolder);
      // Only a negative result counts as failure: -1 gives exit code 1, while 0 and 1 both give 0.
      exitCode = result < 0 ? 1 : 0;
      // The flag is set by the callback that InitInstance left with the modal runner. If the main
      // window never came up or the save failed, it is still false, and the run fails even when
      // the editor's own result was good.
      if (!command.picture.IsEmpty() && !g_pictureSaved) {
        services.report(u"No picture of the main window was saved: " + command.picture);
        exitCode = 1;
      }
    }
    // The editor was created on the bridge and has to go first. Without this reset it would live
    // to the end of the block, after the bridge was destroyed.
    editor.reset();
    services.destroyBridge(bridge);
  }
  if (graphicsToken != 0) services.stopGraphics(graphicsToken);
  return exitCode;
}

namespace Morvhost {
// The host application's class offered in this process (platform/host).
HRESULT RegisterApplicationClass(DWORD* cookie);
HRESULT RevokeApplicationClass(DWORD cookie);
}  // namespace Morvhost

// The whole program runs inside this method. Each path returns FALSE, so no message loop of the
// application follows, and the result travels through m_exitCode to ExitInstance.
BOOL CRatebookStudio::InitInstance() {
  CWinApp::InitInstance();
  std::vector<CString> arguments;
  int count = 0;
  if (LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count)) {
    // Entry 0 is the program's own name, so the arguments start at 1.
    for (int i = 1; i < count; ++i) arguments.push_back(CString(split[i]));
    // CommandLineToArgvW returns one block for the array and its strings, which the caller frees
    // with LocalFree.
    LocalFree(split);
  }
  const StudioCommand command = ParseArguments(arguments);
  if (!command.error.IsEmpty() || command.usage) {
    if (command.error.IsEmpty()) std::fputs(Usage(), stdout);
    else ReportToStderr(command.error + u" (RatebookStudio --help lists the options)");
    // Asking for help is a success and gives 0, while a refused command line gives 2.
    m_exitCode = command.error.IsEmpty() ? 0 : 2;
    return FALSE;
  }
  if (!command.filePath.IsEmpty()) {
    // There is no bridge yet and so no store. This catches a missing file, a folder or a wrong
    // extension before the display and the host are touched.
    const CString problem = TemplateProblem(command.filePath, nullptr);
    if (!problem.IsEmpty()) {
      ReportToStderr(command.filePath + u": " + problem);
      m_exitCode = 1;
      return FALSE;
    }
  }
  // Relinking shows no window and -headless keeps it in memory, so neither needs an X display.
  if (command.relinkFolder.IsEmpty() && !command.headless) {
    std::string problem;
    if (!mrv::ui::WindowSystem::UseLiveDisplay(nullptr, &problem)) {
      ReportToStderr(CString::FromUtf8(problem + "; use -headless with -picture"));
      m_exitCode = 1;
      return FALSE;
    }
  }
  // The class layer runs every modal window through its modal runner: the main window either has its
  // picture taken and ends, or stays until the user closes it.
  if (!command.picture.IsEmpty()) {
    const CString picture = command.picture;
    mrv::mfc::ModalRunner::Expect([picture](mrv::mfc::ModalContext& modal) {
      // The window is ended whether or not the picture was saved, so a failed save cannot leave
      // the program waiting. RunTemplateEditor reads the flag afterwards.
      g_pictureSaved = SaveWindowImage(modal.Window(), picture.GetString()) != FALSE;
      modal.End(IDOK);
    });
  } else if (command.relinkFolder.IsEmpty()) {
    mrv::mfc::ModalRunner::SetLeftOpenLimit(0xFFFFFFFFu);
    // The callback does nothing, and in particular does not call End, so the window stays open for
    // the user.
    mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext&) {});
  }
  DWORD hostClass = 0;
  // This has to come before the run: the adapter looks for the host as it is created, and without
  // a registered class the run ends with exit code 2.
  Morvhost::RegisterApplicationClass(&hostClass);
  m_exitCode = RunTemplateEditor(command, StudioServices::Default());
  // By now the run has destroyed its adapter, so the class is withdrawn after its last use there.
  Morvhost::RevokeApplicationClass(hostClass);
  // No main window: the program ends here.
  return FALSE;
}

int CRatebookStudio::ExitInstance() {
  CWinApp::ExitInstance();
  // Answers the code InitInstance stored in place of the base class's result.
  return m_exitCode;
}
