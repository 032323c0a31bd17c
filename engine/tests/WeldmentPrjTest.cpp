// The engine project: its add-in subscriptions, the settings it writes and reads at construction, template
// paths, pane forwarders, the process-wide accessors, teardown of its documents and of the online
// template folder, the exports, and the real bridge making and freeing it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "CostingAppBridge.h"
#include "CostingDefaults.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "OnlineServiceHost.h"
#include "SettingsRegistry.h"
#include "StubProject.h"
#include "TemplateFilesHandler.h"
#include "WeldmentPrj.h"
#include "mvuRegistry.h"

#include "base/TempFiles.h"
#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/ModalRunner.h"

namespace weldment_prj_test {

using namespace enginetest;
using Weldment::CostingDefaults;
using Weldment::CostingDefaultsInterface;
using Weldment::GetAddinInterface;
using Weldment::GetCostingAppBridge;
using Weldment::GetOnlineServiceHost;
using Weldment::GetUnitSystem;
using Weldment::GetWeldmentPrj;
using Weldment::kDefaultOnlineServiceHost;
using Weldment::PartUpdateModelEvent;
using Weldment::PeekWeldmentPrj;
using Weldment::SetProcessAddin;
using Weldment::SetProcessBridge;
using Weldment::SetSettingsWarningSink;
using Weldment::TemplateFilesHandler;
using Weldment::WeldmentPrj;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

// The parts are joined without a separator, so the root has to bring its own at the end.
CString CostingOptionsKey(int16_t major) {
  return mvuGetHostRegistryRoot(static_cast<uint16_t>(major)) + u"Costing Options";
}

// A file in a scratch folder, removed with it.
class ScratchFile {
 public:
  // mkdtemp replaces the X characters in place, which is why the pattern is a local string with
  // writable data. Each object thus gets a folder of its own, and equal file names do not collide.
  explicit ScratchFile(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-file-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_folder = pattern;
    std::ofstream(m_folder + "/" + name) << "x";
    m_path = CString::FromUtf8(m_folder + "/" + name);
  }
  // Removes the whole folder, including files a test has added beside the first one. The
  // error_code form keeps the destructor from throwing.
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  const CString& Path() const { return m_path; }

 private:
  std::string m_folder;
  CString m_path;
};

// Answers whether all seven lists are in the given state. One list that differs gives false, so
// AllSubscribed(addin, false) proves that every list is empty, which a negated
// AllSubscribed(addin, true) would not.
bool AllSubscribed(AddinInterface& addin, bool subscribed) {
  const bool lists[] = {addin.TaskpaneCreated.IsEmpty(),  addin.TaskpaneClosed.IsEmpty(),
                        addin.PendingEventsDue.IsEmpty(), addin.CommandEnded.IsEmpty(),
                        addin.CommandStarted.IsEmpty(),   addin.DocumentClosing.IsEmpty(),
                        addin.Disconnecting.IsEmpty()};
  for (bool empty : lists)
    if (empty == subscribed) return false;
  return true;
}

}  // namespace

TEST(WeldmentPrj, SubscribesItsSevenHandlersAndTakesThemBack) {
  FakeEngineAddin addin;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  FakeBridge bridge;
  {
    WeldmentPrj project(&bridge, &addin);
    EXPECT_TRUE(AllSubscribed(addin, true));
    EXPECT_TRUE(addin.TaskpaneShown.IsEmpty());  // the bridge's event, not the project's
    // The process-wide pointer is set by the constructor and cleared by the destructor, as the
    // check after the block shows.
    EXPECT_EQ(PeekWeldmentPrj(), &project);
    EXPECT_EQ(project.GetRegistryRoot(), mvuGetHostRegistryRoot(static_cast<uint16_t>(addin.majorVersion)));
  }
  EXPECT_TRUE(AllSubscribed(addin, false));
  EXPECT_EQ(PeekWeldmentPrj(), nullptr);
}

TEST(WeldmentPrj, ServiceHostValueWrittenOnlyWhenMissingOrEmpty) {
  struct Case {
    const char* what;
    const char16_t* stored;  // null: absent
    const char16_t* after;
  } cases[] = {
      {"absent", nullptr, u"https://templates.morvane.com"},
      {"empty", u"", u"https://templates.morvane.com"},
      {"set", u"https://other.example", u"https://other.example"},
  };
  for (const Case& c : cases) {
    FakeEngineAddin addin;
    // A fresh version for each case gives it an untouched key, so a value written by the case
    // before cannot pass for the result of this one.
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    // Written before the project is made, because the constructor is what reads and fills in this
    // value. A null entry skips the write, which keeps "absent" apart from "empty".
    if (c.stored) WriteRawText(CostingOptionsKey(addin.majorVersion), u"MyMorvaneHost", c.stored);
    FakeBridge bridge;
    WeldmentPrj project(&bridge, &addin);
    EXPECT_EQ(ReadRaw(CostingOptionsKey(addin.majorVersion), u"MyMorvaneHost").Text(), CString(c.after)) << c.what;
  }
}

// The stored address counts only if it uses https and its host is on the list; otherwise the
// default host is returned with a warning. For example, the mirror is accepted with https once it
// is listed, but refused with http, and refused when written without a scheme and with a path.
TEST(GetOnlineServiceHost, TakenOnlyFromTheAllowList) {
  const CString root = FreshRoot();
  const CString key = root + u"Costing Options";
  std::vector<CString> warnings;
  // The sink refers to the local vector, so it must be taken out again before the test returns.
  SetSettingsWarningSink([&](const CString& text) { warnings.push_back(text); });
  struct Case {
    const char16_t* stored;
    const char16_t* allowList;  // null: the default list
    const char16_t* host;
  } cases[] = {
      {u"https://templates.morvane.com", nullptr, u"templates.morvane.com"},
      {u"https://evil.example", nullptr, u"templates.morvane.com"},
      {u"https://mirror.example", u"templates.morvane.com; mirror.example", u"mirror.example"},
      {u"http://mirror.example", u"mirror.example", u"templates.morvane.com"},
      {u"mirror.example/path", u"mirror.example", u"templates.morvane.com"},
  };
  for (const Case& c : cases) {
    WriteRawText(key, u"MyMorvaneHost", c.stored);
    // The cases share one key, so the list is written each time; otherwise a case without its own
    // list would inherit the one before.
    WriteRawText(key, u"Allowed Service Hosts",
                 c.allowList ? CString(c.allowList) : CString(kDefaultOnlineServiceHost));
    EXPECT_EQ(GetOnlineServiceHost(root), CString(c.host)) << CString(c.stored).ToUtf8();
  }
  SetSettingsWarningSink(nullptr);
  // One warning for each of the three refused values and none for the two accepted ones.
  EXPECT_EQ(warnings.size(), 3u);
}

TEST(WeldmentPrj, WithoutAddinNothingIsReadOrWritten) {
  FakeBridge bridge;
  // A null add-in is allowed: there is no registry root, the queries answer false, and the
  // defaults object still exists with its built-in values.
  WeldmentPrj project(&bridge, nullptr);
  EXPECT_TRUE(project.GetRegistryRoot().IsEmpty());
  EXPECT_FALSE(project.IsActiveDocPart());
  EXPECT_FALSE(project.ShouldQueueUpdates());
  EXPECT_EQ(project.GetCostingDefaults()->GetGeneralMethod(), 1);
}

TEST(WeldmentPrj, DefaultsLoadAtStartAndSavesKeepOneObject) {
  FakeEngineAddin addin;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  const CString root = mvuGetHostRegistryRoot(static_cast<uint16_t>(addin.majorVersion));
  // Stored before construction, since the project loads its defaults there. The 5 differs from the
  // 1 that a project without stored settings reports.
  WriteRawDword(root + u"Costing Options\\Costing Defaults", u"General method", 5);
  FakeBridge bridge;
  WeldmentPrj project(&bridge, &addin);
  // Callers may hold this pointer over a save, so the project has to copy values into the object
  // and not replace it. The comparison after the save checks this.
  CostingDefaultsInterface* own = project.GetCostingDefaults();
  EXPECT_EQ(own->GetGeneralMethod(), 5);
  // Another object's values are taken over; the project keeps its own object.
  CostingDefaults edited(nullptr, nullptr);
  edited.SetLotSizeForAssembly(7);
  // The edited object belongs to the test and is only read from. The lot size of 7 shows up both
  // in the project's own object and, as text, in the registry.
  project.SaveCostingDefaults(&edited, u"QUANTITY");
  EXPECT_EQ(project.GetCostingDefaults(), own);
  EXPECT_EQ(own->GetLotSizeForAssembly(), 7);
  EXPECT_EQ(ReadRaw(root + u"Costing Options\\Costing Defaults", u"Lot size for assembly").Text(), CString(u"7"));
  project.SaveCostingDefaults(nullptr, u"Method");  // nothing to save

  // Starts at a value the call does not return, so reading 0 proves that the call wrote to it.
  int32_t partshelf = -1;
  project.GetProcessPartshelf(partshelf);
  EXPECT_EQ(partshelf, 0);
  project.SetProcessPartshelf(1);
  project.GetProcessPartshelf(partshelf);
  EXPECT_EQ(partshelf, 1);
}

// The bridge's files come first in the answer, followed by the paths added to the project. Added
// paths are kept only if the file exists.
TEST(WeldmentPrj, TemplatePathsJoinTheBridgesList) {
  FakeBridge bridge;
  bridge.templateFiles = {u"/shipped/a.mrvctm"};
  WeldmentPrj project(&bridge, nullptr);
  ScratchFile working("copy.mrvctm");
  project.AddTemplatePath(working.Path());
  project.AddTemplatePath(working.Path() + u".missing");  // no such file: not kept
  std::list<CString> files;
  project.GetTemplateFiles(u"mrvctm", files);
  EXPECT_EQ(files, (std::list<CString>{u"/shipped/a.mrvctm", working.Path()}));
  // A path that begins with the pattern is not one of its kind.
  files.clear();
  // The first four characters of the path occur in it, but not as its ending, so nothing may
  // match.
  project.GetTemplateFiles(working.Path().Left(4), files);
  EXPECT_TRUE(files.empty());

  FakeSink sink;
  // The project takes ownership of the wrapper and deletes it when the document is removed or the
  // project ends. The sink stays with the test.
  project.AddDocument(&sink, new FakePart);
  project.ClearTemplatePaths();  // ignored while a document is open
  files.clear();
  project.GetTemplateFiles(u"mrvctm", files);
  EXPECT_EQ(files.size(), 2u);
  project.RemoveDocument(&sink);
  project.ClearTemplatePaths();
  files.clear();
  project.GetTemplateFiles(u"mrvctm", files);
  // Only the added path is dropped; the file listed by the bridge stays.
  EXPECT_EQ(files.size(), 1u);
}

TEST(WeldmentPrj, PaneForwardersAnswerFalseWithoutAPane) {
  FakeBridge bridge;
  WeldmentPrj project(&bridge, nullptr);
  const double values[2] = {1, 2};
  // The calls sit in a braced list, which C++ evaluates from left to right, so the log below has
  // the same order as this list.
  auto callAll = [&] {
    return std::vector<bool>{project.ApplyCostingTemplate(u"t", 2),
                             project.ApplyTotalQuantity(1, 2),
                             project.ApplyLotSize(1, 2),
                             project.ApplyBlankSizeType(1, 0),
                             project.ApplyCustomBlankWidth(1, 0),
                             project.ApplyCustomBlankLength(1, 0),
                             project.ApplyBlankOffset(1, 0),
                             project.ApplyMaterialClass(u"c", 0),
                             project.ApplyMaterial(u"m", 0),
                             project.ApplySheetThickness(1, 0),
                             project.ApplyMaterialCost(1, 0),
                             project.ApplyStockType(1),
                             project.ApplyPlateThickness(1),
                             project.ApplyMargins(values, 2),
                             project.ApplyShopRate(1),
                             project.ResetShopRate(),
                             project.ApplyShopRateApplied(true),
                             project.ApplyBlankSize(values, 2),
                             project.ApplyPreviewShown(true, 0),
                             project.ApplyGroupOption(true),
                             project.SetPageValue(u"n", 1)};
  };
  for (bool answer : callAll()) EXPECT_FALSE(answer);
  // Has no answer to check; without a pane it simply has to return.
  project.UpdateCostBreakdown();
  project.SetPane(std::make_shared<FakePane>());
  CallLog().clear();
  for (bool answer : callAll()) EXPECT_TRUE(answer);
  // The project's page kinds reach the pane; the stock operations name the machining page; the page
  // value is the Partshelf flag.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{
                           "pane:ApplyCostingTemplate 2", "pane:ApplyTotalQuantity 2", "pane:ApplyLotSize 2",
                           "pane:ApplyBlankSizeType", "pane:ApplyCustomBlankWidth", "pane:ApplyCustomBlankLength",
                           "pane:ApplyBlankOffset 0", "pane:ApplyMaterialClass 0", "pane:ApplyMaterial 0",
                           "pane:ApplySheetThickness 0", "pane:ApplyMaterialCost", "pane:ApplyStockType",
                           "pane:ApplyPlateThickness 1", "pane:ApplyMargins 1", "pane:ApplyShopRate",
                           "pane:ResetShopRate", "pane:ApplyShopRateApplied", "pane:ApplyBlankSize 1",
                           "pane:ApplyPreviewShown 0", "pane:ApplyGroupOption", "pane:SetPageValue partshelf"}));
  CallLog().clear();
  EXPECT_TRUE(project.SetPageValue(u"n", 0));
  EXPECT_EQ(CallLog(), std::vector<std::string>{"pane:SetPageValue type"});
}

TEST(WeldmentPrj, DocumentQueriesGoToTheWrapperOfTheSink) {
  FakeEngineAddin addin;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  FakeBridge bridge;
  WeldmentPrj project(&bridge, &addin);
  CComPtr<Morvhost::HostDocument> active = addin.host->AddDocument(Morvhost::ModelDescription());
  addin.activeDoc = static_cast<Morvhost::IModelDocument*>(active);
  // The numbers give the kind of document behind each sink. The drawing gets no wrapper, so
  // queries about it can rest only on the sink.
  FakeSink partSink(1), assemblySink(2), drawingSink(3);
  auto* assembly = new FakeAssembly;
  project.AddDocument(&partSink, new FakePart(true));
  project.AddDocument(&assemblySink, assembly);
  addin.activeSink = &drawingSink;
  EXPECT_TRUE(project.IsActiveDocDrawing());
  EXPECT_FALSE(project.IsActiveDocPart());
  addin.activeSink = &assemblySink;
  // With true the assembly is found through the active document. Nothing has been made current
  // yet, so GetCurrentPart still answers null.
  EXPECT_EQ(project.GetAssembly(true), assembly);
  EXPECT_EQ(project.GetCurrentPart(), nullptr);
  EXPECT_TRUE(project.GetDocCostingState(&partSink, true));
  // There is no wrapper for this sink, and the answer is false instead of a failure.
  EXPECT_FALSE(project.GetDocCostingState(&drawingSink, true));
  project.SetCurrentDocument(project.FindDocument(&partSink));
  EXPECT_NE(project.GetCurrentPart(), nullptr);
  EXPECT_EQ(project.GetAssembly(false), nullptr);  // the current wrapper is not an assembly
  // Closing a document deletes its wrapper and its queued event.
  project.GetEventQueue().Post(&partSink, new PartUpdateModelEvent(&partSink, u""));
  CallLog().clear();
  addin.DocumentClosing(&partSink);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"part:deleted"}));
  EXPECT_FALSE(project.GetEventQueue().HasEvent(&partSink));
  // The closed part was the current document, so the project must also let go of that pointer.
  EXPECT_EQ(project.GetCurrentPart(), nullptr);
  CallLog().clear();
}

TEST(WeldmentPrj, AccessorsReportAMissingObject) {
  // The accessors read process-wide pointers, so the test makes sense only if no earlier test has
  // left a project behind.
  ASSERT_EQ(PeekWeldmentPrj(), nullptr);
  ModalRunner::Reset();
  int boxes = 0;
  CString text;
  // Each expectation answers one message box, and each of the three accessors below shows one when
  // its object is missing.
  for (int i = 0; i < 3; ++i)
    ModalRunner::Expect([&](ModalContext& modal) {
      ++boxes;
      text = modal.Record().text;
      modal.Answer(IDOK);
    });
  EXPECT_EQ(GetWeldmentPrj(), nullptr);
  EXPECT_EQ(GetCostingAppBridge(), nullptr);
  EXPECT_EQ(GetAddinInterface(), nullptr);
  EXPECT_EQ(boxes, 3);
  EXPECT_NE(text.Find(u"Usually this message indicates problem with Costing registration."), -1);
  EXPECT_EQ(GetUnitSystem(), nullptr);
}

TEST(WeldmentPrj, TeardownDeletesItsDocumentsAndTheOnlineFolderButNotWhatLinksPointTo) {
  // The tree is built before the project exists, because it is the project's teardown that deletes
  // it.
  const std::filesystem::path privateFolder = mrv::GetPrivateTempFolder().ToUtf8();
  ASSERT_FALSE(privateFolder.empty());
  const std::filesystem::path onctmp = privateFolder / "Onctmp";
  const std::filesystem::path outside = privateFolder / "outside-keep.txt";
  std::filesystem::create_directories(onctmp / "sub");
  std::ofstream(onctmp / "sub" / "t.mrvctm") << "template";
  std::ofstream(outside) << "keep me";
  std::filesystem::create_symlink(outside, onctmp / "link-to-outside");
  // This link leads back to the folder that holds the tree. A deletion that followed it would
  // reach the outside file and go round in circles, so links must be removed as links.
  std::filesystem::create_directory_symlink(privateFolder, onctmp / "sub" / "link-to-parent");
  {
    FakeBridge bridge;
    WeldmentPrj project(&bridge, nullptr);
    FakeSink sink(2);
    project.AddDocument(&sink, new FakeAssembly);
    CallLog().clear();
  }
  // The log was cleared inside the block, so this entry comes from the project's destructor, which
  // deletes the wrapper still open.
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"assembly:deleted"}));
  EXPECT_FALSE(std::filesystem::exists(onctmp));
  EXPECT_TRUE(std::filesystem::exists(outside));
  std::filesystem::remove(outside);
}

TEST(WeldmentPrj, ExportsMakeAndFreeOnlyTheirOwnProject) {
  FakeEngineAddin addin;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  FakeBridge bridge;
  // The export hands out a raw pointer that the caller gives back through mrvDestroyWeldmentAddin,
  // not through delete.
  WeldmentPrjInterface* project = mrvCreateWeldmentAddin(&bridge, &addin);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(PeekWeldmentPrj(), project);
  mrvDestroyWeldmentAddin(project);
  EXPECT_EQ(PeekWeldmentPrj(), nullptr);
  EXPECT_TRUE(AllSubscribed(addin, false));
  // Another implementation of the interface is not deleted, but the process-wide pointers are cleared.
  struct Foreign : StubProject {
    bool* deleted;
    explicit Foreign(bool* flag) : deleted(flag) {}
    ~Foreign() override { *deleted = true; }
  };
  bool deleted = false;
  Foreign foreign(&deleted);
  // No project has set these pointers this time, so the test sets them itself to see them cleared.
  SetProcessBridge(&bridge);
  SetProcessAddin(&addin);
  mrvDestroyWeldmentAddin(&foreign);
  EXPECT_FALSE(deleted);
  ModalRunner::Reset();
  // The accessor shows its box only when the bridge is missing, so the box has to be answered
  // before the null result can be checked.
  ModalRunner::Expect([](ModalContext& modal) { modal.Answer(IDOK); });
  EXPECT_EQ(GetCostingAppBridge(), nullptr);
  ModalRunner::Reset();
  SetProcessAddin(nullptr);
  mrvDestroyWeldmentAddin(nullptr);
}

TEST(TemplateFilesHandler, RecostsTheCostedPartElseTheAssembly) {
  FakeBridge bridge;
  WeldmentPrj project(&bridge, nullptr);
  // The handler is given no project; it finds one through the bridge.
  bridge.engine = &project;
  FakeSink partSink(1), assemblySink(2);
  // Kept as a raw pointer so that a later case can turn the same part into a costed one. The
  // project owns it.
  auto* uncosted = new FakePart(false);
  project.AddDocument(&partSink, uncosted);
  project.AddDocument(&assemblySink, new FakeAssembly);
  TemplateFilesHandler handler;
  // The cases share one project and run in order. Each arrange step runs just before its check,
  // not when the table is built, and the part stays costed after the third case.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> calls;
  } cases[] = {
      {"nothing current", [&] { project.SetCurrentDocument(nullptr); }, {}},
      {"uncosted part", [&] { project.SetCurrentDocument(uncosted); }, {}},
      {"costed part",
       [&] {
         uncosted->costed = true;
         project.SetCurrentDocument(uncosted);
       },
       {"part:Update"}},
      {"assembly", [&] { project.SetCurrentDocument(project.FindDocument(&assemblySink)); }, {"assembly:Update"}},
  };
  for (const Case& c : cases) {
    c.arrange();
    CallLog().clear();
    handler.OnFileModified(u"/t/a.mrvctm");
    EXPECT_EQ(CallLog(), c.calls) << c.what;
  }
  CallLog().clear();
}

TEST(CostingAppBridge, MakesTheRealEngineOnceForTwoShowsAndFreesIt) {
  FakeEngineAddin addin;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  {
    ::CostingAppBridge bridge(&addin);
    addin.TaskpaneShown();
    // Declared after the bridge, so this reference is released first. The engine then ends with
    // the bridge, and the checks after the block can find no project.
    std::shared_ptr<WeldmentPrjInterface> first = bridge.GetEngine();
    ASSERT_NE(first, nullptr);
    // A second showing must return the same engine; a new one would subscribe a second set of
    // handlers.
    addin.TaskpaneShown();
    EXPECT_EQ(bridge.GetEngine(), first);
    EXPECT_EQ(PeekWeldmentPrj(), first.get());
    EXPECT_TRUE(AllSubscribed(addin, true));
  }
  EXPECT_EQ(PeekWeldmentPrj(), nullptr);
  EXPECT_TRUE(AllSubscribed(addin, false));
}

TEST(CMVFileDownloadInternetSession, ResetEmptiesAndStaysUsable) {
  CMVFileDownloadInternetSession session;
  EXPECT_TRUE(session.IsEmpty());
  // Resetting an empty session is allowed and leaves it usable, as the calls that follow show.
  session.Reset();
  session.SetManufacturer(u"a");
  session.AddRequestHeader(u"x: y");
  EXPECT_TRUE(session.ParseManufacturers(u"[{\"k\":1,\"id\":\"7\",\"name\":\"n\"}]"));
  EXPECT_FALSE(session.IsEmpty());
  // Must clear the parsed ids as well as the values set directly, which is why both are checked.
  session.Reset();
  EXPECT_TRUE(session.IsEmpty());
  EXPECT_TRUE(session.GetManufacturerIds().empty());
  session.SetTemplatePath(u"/t");
  EXPECT_FALSE(session.IsEmpty());
}

namespace {

// Serves this thread's messages until `done` or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg{};
    // Empties the queue before the condition is tested, so messages that are already waiting count
    // even if the time has just run out.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    // A short pause keeps the loop from using the processor without rest while it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Logged(const std::string& entry) {
  return std::find(CallLog().begin(), CallLog().end(), entry) != CallLog().end();
}

}  // namespace

TEST(WeldmentPrj, WatchedTemplateWriteRecostsOnThisThread) {
  FakeEngineAddin addin;
  FakeBridge bridge;
  WeldmentPrj project(&bridge, &addin);
  bridge.engine = &project;
  FakeSink sink(1);
  auto* part = new FakePart(true);
  project.AddDocument(&sink, part);
  project.SetCurrentDocument(part);
  ScratchFile first("a.mrvctm");
  // The +1 keeps the final slash, so a file name can be appended directly.
  const CString folder = first.Path().Left(first.Path().ReverseFind(u'/') + 1);
  const std::string second = (folder + u"b.mrvctm").ToUtf8();
  // Made before any watch starts, so its creation cannot be taken for a change.
  std::ofstream(second) << "b";
  // Appends, so the existing file is changed in place and not emptied first.
  auto write = [](const std::string& path) { std::ofstream(path, std::ios::app) << "changed"; };

  // While the host's command flag is set nothing is watched.
  addin.host->SetExtendedState(true, false);
  project.WatchTemplateFile(first.Path());
  // The flag is cleared before the write, so the missing update shows that the watch was never
  // started, not that its news was held back.
  addin.host->SetExtendedState(false, false);
  CallLog().clear();
  write(first.Path().ToUtf8());
  EXPECT_FALSE(PumpUntil([] { return Logged("part:Update"); }, 300));

  // A second template of the same folder replaces the first one's watch.
  project.WatchTemplateFile(first.Path());
  project.WatchTemplateFile(folder + u"b.mrvctm");
  write(first.Path().ToUtf8());
  // The first file is written while only the second is watched. This also shows that a change to a
  // neighbour in the same folder does not recost.
  EXPECT_FALSE(PumpUntil([] { return Logged("part:Update"); }, 300));
  write(second);
  // The long limit is only for slow machines, as the wait ends with the first update. The 300 ms
  // waits are always spent in full when nothing happens.
  EXPECT_TRUE(PumpUntil([] { return Logged("part:Update"); }, 20000));

  project.StopWatchingTemplates(CString());
  // The log still holds the update from the wait before, which would make the next check fail.
  CallLog().clear();
  write(second);
  EXPECT_FALSE(PumpUntil([] { return Logged("part:Update"); }, 300));
}

}  // namespace weldment_prj_test
