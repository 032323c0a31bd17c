// The editor program: its command line (explicit options only) and the run sequence's order, checks and
// tear-down, over recording stand-ins of the host adapter, bridge and editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CRatebookStudio.h"
#include "MvAddin.h"
#include "mteTemplateEditorInterface.h"

#include "base/FileSystem.h"
#include "base/Path.h"

namespace {

std::vector<std::string> g_calls;

class RecordingEditor : public Weldment::mteTemplateEditorInterface {
 public:
  void SetHostFolder(const CString& folder) override { g_calls.push_back("folder '" + folder.ToUtf8() + "'"); }
  void SetHostRevision(int32_t revision) override { g_calls.push_back("revision " + std::to_string(revision)); }
  intptr_t Run(const CString& file, const CString& argument) override {
    g_calls.push_back("run '" + file.ToUtf8() + "' '" + argument.ToUtf8() + "'");
    return result;
  }
  ~RecordingEditor() override { g_calls.push_back("editor destroyed"); }
  intptr_t result = 1;
};

// An adapter whose destruction is recorded; the host is the one the test offered (or none).
class RecordingAddin : public MvAddin {
 public:
  ~RecordingAddin() override { g_calls.push_back("adapter destroyed"); }
};

StudioServices Recording(bool bridgeMade = true, bool editorMade = true) {
  StudioServices services;
  services.createAddin = [] {
    g_calls.push_back("adapter");
    return std::make_unique<RecordingAddin>();
  };
  services.startGraphics = [](ULONG_PTR* token) {
    g_calls.push_back("graphics");
    *token = 7;
    return true;
  };
  services.stopGraphics = [](ULONG_PTR) { g_calls.push_back("graphics stopped"); };
  services.createBridge = [bridgeMade](AddinInterface*) {
    g_calls.push_back("bridge");
    return bridgeMade ? reinterpret_cast<CostingAppBridgeInterface*>(0x1) : nullptr;
  };
  services.destroyBridge = [](CostingAppBridgeInterface*) { g_calls.push_back("bridge destroyed"); };
  services.createEditor = [editorMade](CostingAppBridgeInterface*) -> Weldment::mteTemplateEditorInterface* {
    g_calls.push_back("editor");
    return editorMade ? new RecordingEditor : nullptr;
  };
  services.destroyEditor = [](Weldment::mteTemplateEditorInterface* editor) { delete editor; };
  services.report = [](const CString& text) { g_calls.push_back("report: " + text.ToUtf8()); };
  return services;
}


}  // namespace

namespace Morvhost {
HRESULT RegisterApplicationClass(DWORD* cookie);
HRESULT RevokeApplicationClass(DWORD cookie);
}  // namespace Morvhost

TEST(CRatebookStudio, CommandLine) {
  const CString folder = mrv::path::FromSystem(::testing::TempDir());
  const CString tail = u"x" + mrv::path::RemoveTrailingSeparator(folder);  // its tail names a folder
  const struct {
    std::vector<CString> arguments;
    const char16_t* file;
    bool relink;
    bool headless;
    const char16_t* picture;
    bool refused;
  } cases[] = {
      {{}, u"", false, false, u"", false},
      {{u"/t/plate.mrvcts"}, u"/t/plate.mrvcts", false, false, u"", false},
      {{tail}, tail.GetString(), false, false, u"", false},  // a path is a file to open, whatever its tail
      {{folder}, folder.GetString(), false, false, u"", false},  // even a folder: the editor reports it
      {{u"--relink", folder}, u"", true, false, u"", false},
      {{u"-" + folder}, u"", false, false, u"", true},  // the old one-character switch relinks nothing
      {{u"--relink", u"/no/such/folder"}, u"", false, false, u"", true},
      {{u"--relink"}, u"", false, false, u"", true},
      {{u"--relink", folder, u"/t/plate.mrvcts"}, u"/t/plate.mrvcts", true, false, u"", true},
      {{u"-headless", u"-picture", u"/tmp/p.png", u"/t/a.mrvctm"}, u"/t/a.mrvctm", false, true, u"/tmp/p.png", false},
      {{u"/t/a.mrvctm", u"/t/b.mrvctm"}, u"/t/a.mrvctm", false, false, u"", true},
  };
  for (const auto& c : cases) {
    const StudioCommand command = CRatebookStudio::ParseArguments(c.arguments);
    const std::string label = c.arguments.empty() ? std::string("(none)") : c.arguments[0].ToUtf8();
    EXPECT_EQ(!command.error.IsEmpty(), c.refused) << label << ": " << command.error.ToUtf8();
    if (c.refused) continue;
    EXPECT_EQ(command.filePath, c.file) << label;
    EXPECT_EQ(command.relinkFolder, c.relink ? mrv::path::Normalize(folder) : CString()) << label;
    EXPECT_EQ(command.headless, c.headless) << label;
    EXPECT_EQ(command.picture, c.picture) << label;
  }
  EXPECT_NE(std::string(CRatebookStudio::Usage()).find("-headless"), std::string::npos);
}

TEST(CRatebookStudio, RunSequenceAndTearDownInReverseOrder) {
  DWORD cookie = 0;
  ASSERT_EQ(Morvhost::RegisterApplicationClass(&cookie), S_OK);
  StudioCommand command;
  command.filePath = u"/t/plate.mrvcts";
  g_calls.clear();
  EXPECT_EQ(CRatebookStudio::RunTemplateEditor(command, Recording()), 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adapter", "graphics", "bridge", "editor", "folder ''", "revision 26",
                                               "run '/t/plate.mrvcts' ''", "editor destroyed", "bridge destroyed",
                                               "graphics stopped", "adapter destroyed"}));

  // Failed creates are reported, what was made is torn down, and the exit code says so.
  g_calls.clear();
  EXPECT_EQ(CRatebookStudio::RunTemplateEditor(command, Recording(false)), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adapter", "graphics", "bridge",
                                               "report: The costing bridge could not be created.", "graphics stopped",
                                               "adapter destroyed"}));
  g_calls.clear();
  EXPECT_EQ(CRatebookStudio::RunTemplateEditor(command, Recording(true, false)), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"adapter", "graphics", "bridge", "editor",
                                               "report: The template editor could not be created.",
                                               "bridge destroyed", "graphics stopped", "adapter destroyed"}));
  Morvhost::RevokeApplicationClass(cookie);
}

TEST(CRatebookStudio, WithoutARegisteredHostTheProgramEndsFirst) {
  StudioCommand command;
  command.filePath = u"/t/plate.mrvcts";
  g_calls.clear();
  EXPECT_EQ(CRatebookStudio::RunTemplateEditor(command, Recording()), 2);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0], "adapter");
  EXPECT_NE(g_calls[1].find("report: The host application (Morvane.Application) cannot be started"),
            std::string::npos)
      << g_calls[1];
  EXPECT_EQ(g_calls[2], "adapter destroyed");
}
