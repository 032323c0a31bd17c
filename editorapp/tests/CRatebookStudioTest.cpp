// The editor program: its command line (explicit options only) and the run sequence's order, checks and
// tear-down, over recording stand-ins of the host adapter, bridge and editor; and the real editor's
// answers to closing with unsaved edits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "CRatebookStudio.h"
#include "MvAddin.h"
#include "mteTemplateEditorInterface.h"

#include "base/FileSystem.h"
#include "base/Path.h"
#include "ui/WinUser.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"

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

namespace {

// The first window below `parent` (depth first) of the class whose text is `text`.
HWND FindChild(HWND parent, const char16_t* className, const CString& text) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char16_t kind[32] = {};
    ::GetClassNameW(child, kind, 32);
    char16_t shown[64] = {};
    ::GetWindowTextW(child, shown, 64);
    if (CString(kind).CompareNoCase(className) == 0 && text == shown) return child;
    if (HWND found = FindChild(child, className, text)) return found;
  }
  return nullptr;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Closing the editor with an unsaved edit of a real template asks Save / Don't Save / Cancel: Save writes
// the edit into the file and ends, Don't Save ends and leaves the file as it was, Cancel keeps the window.
TEST(CRatebookStudio, ClosingWithUnsavedEditsSavesDiscardsOrStaysByTheAnswer) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string sample =
      std::string(source ? source : MRV_STUDIO_SOURCE_DIR) + "/resources/samples/templates/bracket.mrvcts";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("studio-close-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  DWORD cookie = 0;
  ASSERT_EQ(Morvhost::RegisterApplicationClass(&cookie), S_OK);
  struct Case {
    const char* what;
    int answer;  // the box's answers: 0 save, 1 don't save, 2 cancel
    bool staysOpen, written;
  } cases[] = {{"save", 0, false, true}, {"don't save", 1, false, false}, {"cancel", 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (folder / "bracket.mrvcts").string();
    std::filesystem::copy_file(sample, path, std::filesystem::copy_options::overwrite_existing);
    const std::string before = Bytes(path);
    bool asked = false, stayed = false;
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& main) {
      // The general page: the currency name is changed, and stored as the focus moves to the code.
      HWND name = FindChild(main.Window(), u"Edit", u"Euro");
      HWND code = FindChild(main.Window(), u"Edit", u"EUR");
      ASSERT_TRUE(name && code);
      ::SetFocus(name);
      ::SetWindowTextW(name, u"Unsaved");
      ::SetFocus(code);
      mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
        asked = true;
        box.End(c.answer);
      });
      ::SendMessageW(main.Window(), WM_CLOSE, 0, 0);
      stayed = main.Dialog() && main.Dialog()->ContinueModal();
      if (stayed) main.End(IDCANCEL);  // the test's own way out, past the question
    });
    StudioCommand command;
    command.filePath = CString::FromUtf8(path);
    CRatebookStudio::RunTemplateEditor(command, StudioServices::Default());
    EXPECT_TRUE(asked);
    EXPECT_EQ(stayed, c.staysOpen);
    const std::string after = Bytes(path);
    // SQLite keeps the text in the database's encoding: UTF-8 or UTF-16.
    const std::string utf16("U\0n\0s\0a\0v\0e\0d\0", 14);
    EXPECT_EQ(after.find("Unsaved") != std::string::npos || after.find(utf16) != std::string::npos, c.written);
    if (!c.written) {
      EXPECT_EQ(after, before) << "the file changed";
    }
  }
  mrv::mfc::ModalRunner::Reset();
  Morvhost::RevokeApplicationClass(cookie);
  std::filesystem::remove_all(folder);
}
