// RatebookStudio, the stand-alone template editor: starts the host by activation (MvAddin), then the
// bridge and the editor, runs the editor on the template named on the command line and tears everything
// down in reverse order.
//
// Command line (each option explicit; anything else is the template to open):
//   RatebookStudio [-headless] [-picture <file.png>] [<template>]
//   RatebookStudio --relink <folder>
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/CString.h"
#include "ui/mfc/CWinApp.h"

class AddinInterface;
class TemplateManagerInterface;
class CostingAppBridgeInterface;
class MvAddin;
namespace Weldment {
class mteTemplateEditorInterface;
}

struct StudioCommand {
  CString filePath;
  CString relinkFolder;  // canonical; only from "--relink <folder>"
  CString picture;       // "-picture <file>": save the main window's picture, then end
  bool headless = false;
  bool usage = false;
  CString error;  // set when the command line is refused
};

// What the run sequence calls, replaceable by tests.
struct StudioServices {
  std::function<std::unique_ptr<MvAddin>()> createAddin;
  std::function<bool(ULONG_PTR*)> startGraphics;  // false: not started, nothing to shut down
  std::function<void(ULONG_PTR)> stopGraphics;
  std::function<CostingAppBridgeInterface*(AddinInterface*)> createBridge;
  std::function<void(CostingAppBridgeInterface*)> destroyBridge;
  std::function<Weldment::mteTemplateEditorInterface*(CostingAppBridgeInterface*)> createEditor;
  std::function<void(Weldment::mteTemplateEditorInterface*)> destroyEditor;
  // The bridge's template store, to refuse a template that would not open before the editor shows it
  // (empty: no check).
  std::function<std::shared_ptr<TemplateManagerInterface>(CostingAppBridgeInterface*)> templateStore;
  std::function<void(const CString&)> report;  // messages for the user (stderr)

  static StudioServices Default();
};

class CRatebookStudio : public CWinApp {
 public:
  CRatebookStudio() : CWinApp(u"RatebookStudio") {}

  BOOL InitInstance() override;
  int ExitInstance() override;

  static const char* Usage();
  // The arguments after the program name.
  static StudioCommand ParseArguments(const std::vector<CString>& arguments);
  // Why the template named on the command line cannot be opened (missing, not a template, refused by
  // `store` when one is given); empty when it opens.
  static CString TemplateProblem(const CString& path, TemplateManagerInterface* store);
  // The run sequence; answers the program's exit code (0 done, 1 refused or failed, 2 no host).
  static int RunTemplateEditor(const StudioCommand& command, const StudioServices& services);

 private:
  int m_exitCode = 0;
};
