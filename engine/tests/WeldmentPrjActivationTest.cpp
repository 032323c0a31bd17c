// The engine project's reactions to the add-in and the pane view: the pane made by Show, activation of
// the host's active part, and the host commands that hold back and resume the part's notifications, over
// the stand-in host with the part wrapper's test add-in.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "base/TempFiles.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

namespace {

using parttest::TestPartAddin;
using parttest::TestPartSink;
using parttest::ViewLog;

// A pane that writes its calls to the shared ViewLog with the prefix "pane:", so that a test can
// check their order. The project gets it through the static Create and Destroy pair, not by
// construction in the test.
class RecordingPane : public FakePane {
 public:
  // The count goes up with each pane made and does not go down when one is destroyed, so it tells
  // how many were ever made since the last reset, not how many are alive.
  RecordingPane() { ++Made(); }
  static int& Made() {
    static int count = 0;
    return count;
  }
  static Weldment::WeldmentTaskpaneInterface* Create(HWND, CostingAppBridgeInterface*) { return new RecordingPane; }
  static void Destroy(Weldment::WeldmentTaskpaneInterface* pane) { delete pane; }
  void ShowPane(int command) override { ViewLog().push_back("pane:ShowPane " + std::to_string(command)); }
  void AttachPart(Weldment::PartInterface*) override { ViewLog().push_back("pane:AttachPart"); }
  void DetachPart(Weldment::PartInterface*) override { ViewLog().push_back("pane:DetachPart"); }
  // The object's own address serves as a handle that is not null and differs between live panes.
  // No window stands behind it.
  HWND GetWindow() override { return reinterpret_cast<HWND>(this); }
};

// A stand-in host with one active part of two blocks, the test add-in and the project.
struct ActivationWorld {
  // The order matters: the pane functions, the host, the part and its sink are all in place before
  // the project is made, because the project subscribes to the add-in in its constructor.
  ActivationWorld() {
    configtest::RegisterConfigTestBodies();
    ViewLog().clear();
    // The count and the log are static and outlive a test, so each world starts them afresh.
    RecordingPane::Made() = 0;
    Weldment::WeldmentPrj::SetTaskpaneFunctions(&RecordingPane::Create, &RecordingPane::Destroy);
    bridge.engineResources = enginetest::EngineResources();
    app = Morvhost::HostApplication::Create();
    document = app->AddDocument(configtest::Blocks(2).Part());
    addin.host = app;
    // The project derives its registry root from this number, so a fresh one keeps the settings of
    // one world away from those of another.
    addin.majorVersion = enginetest::FreshHostMajorVersion();
    sink = addin.AddPart(static_cast<Morvhost::IModelDocument*>(document.p));
    // Ties the host's commands to the add-in's events, which is how RunCommand in the command test
    // reaches the project.
    addin.FollowHostCommands();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
    Weldment::SetProcessAddin(&addin);
  }
  // The project goes first, while the add-in, the process-wide pointer and the pane functions it
  // works with are still there. The sinks and the document follow, and the host closes last.
  ~ActivationWorld() {
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    Weldment::WeldmentPrj::SetTaskpaneFunctions(nullptr, nullptr);
    addin.sinks.clear();
    document.Release();
    app->CloseAll();
  }
  // Looks the wrapper up by its sink. The result is null until an activation has made the wrapper,
  // so callers assert it before use.
  Weldment::PartDoc* Part() { return dynamic_cast<Weldment::PartDoc*>(project->FindDocument(sink)); }

  // The project keeps pointers to the bridge and the add-in. Members are destroyed in reverse
  // order, so these two must stay declared above it.
  FakeBridge bridge;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> document;
  TestPartAddin addin;
  TestPartSink* sink = nullptr;
  std::unique_ptr<Weldment::WeldmentPrj> project;
};

TEST(WeldmentPrj, ShowTwiceMakesOnePaneAndWithoutAPaneViewNone) {
  {
    ActivationWorld world;
    world.project->Show();
    world.project->Show();
    EXPECT_EQ(RecordingPane::Made(), 1);
    EXPECT_TRUE(world.project->IsPaneShown());
    // A filled list shows that Show subscribed to the pane view's events, on which the hiding and
    // showing below depend.
    EXPECT_FALSE(world.addin.taskpane.PaneViewShown.IsEmpty());
    // The view hides and shows the pane through its own lists.
    world.addin.taskpane.PaneViewHidden();
    EXPECT_FALSE(world.project->IsPaneShown());
    world.addin.taskpane.PaneViewShown();
    EXPECT_TRUE(world.project->IsPaneShown());
  }
  // The first world has ended with its block. Two worlds at once would share the pane functions,
  // the log and the count, all of which are process-wide.
  ActivationWorld world;
  world.addin.withTaskpane = false;
  world.project->Show();
  EXPECT_EQ(RecordingPane::Made(), 0);
  EXPECT_FALSE(world.project->IsPaneShown());
}

TEST(WeldmentPrj, PendingEventsDueWhileThePaneIsHiddenDoesNothing) {
  ActivationWorld world;
  world.addin.PendingEventsDue();
  EXPECT_EQ(world.project->DocumentCount(), 0u);
  // The event leaves the activation pending instead of using it up, so the same event after Show
  // can still make the wrapper.
  EXPECT_TRUE(world.project->IsActivationPending());
  world.project->Show();
  world.addin.PendingEventsDue();
  EXPECT_EQ(world.project->DocumentCount(), 1u);
  EXPECT_FALSE(world.project->IsActivationPending());
}

TEST(WeldmentPrj, FirstActivationOfAPartAttachesActivatesItsConfigurationDetachesAndAttaches) {
  ActivationWorld world;
  world.project->Show();
  // Show may log calls of its own. Clearing here leaves only those made by the activation.
  ViewLog().clear();
  world.addin.PendingEventsDue();
  Weldment::PartDoc* part = world.Part();
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->IsLoaded());
  EXPECT_TRUE(part->GetCurrentConfiguration());
  EXPECT_EQ(part->GetCurrentConfiguration()->GetBodies().size(), 2u);
  // The part is attached, then detached and attached again around the activation of its
  // configuration, so one activation gives two AttachPart entries.
  const std::vector<std::string> expected = {"pane:ShowPane 0", "pane:ShowPane 5", "pane:AttachPart",
                                             "pane:DetachPart", "pane:AttachPart"};
  std::vector<std::string> paneCalls;
  // Other objects write to the same log, so only entries that start with "pane:" are compared.
  for (const std::string& call : ViewLog())
    if (call.rfind("pane:", 0) == 0) paneCalls.push_back(call);
  EXPECT_EQ(paneCalls, expected);
  EXPECT_EQ(world.project->GetCurrentPart(), part);
  // Removing the current wrapper leaves the pane unattached.
  ViewLog().clear();
  world.project->RemoveDocument(world.sink);
  EXPECT_EQ(ViewLog(), (std::vector<std::string>{"pane:DetachPart"}));
  EXPECT_EQ(world.project->GetCurrentPart(), nullptr);
}

// Each case activates a part, runs one command and checks three results: a refresh left pending,
// the skip flag cleared, and listeners told of changed bodies. For 3128 the pane decides: shown,
// the listeners are told at once; hidden, the refresh is left pending instead.
TEST(WeldmentPrj, HostCommandsHoldBackAndResumeThePartsNotifications) {
  struct Case {
    const char* name;
    long command;
    int32_t value;  // commands with a value other than 0 are raised by the add-in itself
    bool paneShown;
    bool refreshPending, skipCleared, updated;
  } cases[] = {
      {"45 with the pane shown", 45, 0, true, false, true, false},
      {"45 with the pane hidden", 45, 0, false, true, true, false},
      {"623 with the pane shown", 623, 0, true, false, true, false},
      {"813", 813, 0, true, false, true, false},
      {"3128 with the pane shown", 3128, 0, true, false, false, true},
      {"3128 with the pane hidden", 3128, 0, false, true, false, false},
      {"2991 with -2", 2991, -2, true, false, false, true},
      {"2991 with another value", 2991, 0, true, false, false, false},
      {"20", 20, 0, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivationWorld world;
    world.project->Show();
    world.addin.PendingEventsDue();
    Weldment::PartDoc* part = world.Part();
    ASSERT_TRUE(part);
    // Hiding comes after the activation, because pending events do nothing while the pane is
    // hidden and there would be no part to test.
    if (!c.paneShown) world.addin.taskpane.PaneViewHidden();
    // Set beforehand so that a command which clears the flag can be told from one which leaves it
    // alone.
    part->SetSkipNextRecalculation(true);
    int updates = 0;
    struct Counter {
      int* count;
      void On(Weldment::PartInterface*) { ++*count; }
    } counter{&updates};
    // The listener is an object paired with a member function. The same pair is needed to take it
    // off again.
    part->BodiesChanged += std::make_pair(&counter, &Counter::On);
    bool heldDuringCommand = false;
    // The action runs in the middle of the command, the only moment at which the test can see the
    // hold on a command run by the host.
    world.app->SetCommandAction(c.command, [&] { heldDuringCommand = part->GetSuppressor().IsSuppressed(34); });
    if (c.value == 0) {
      VARIANT_BOOL done = VARIANT_FALSE;
      world.app->RunCommand(c.command, nullptr, &done);
      EXPECT_TRUE(heldDuringCommand);
    } else {
      // Start and end are raised by hand here, so the hold can be checked directly between them.
      world.addin.CommandStarted(static_cast<int32_t>(c.command), c.value);
      EXPECT_TRUE(part->GetSuppressor().IsSuppressed(34));
      world.addin.CommandEnded(static_cast<int32_t>(c.command), c.value);
    }
    EXPECT_FALSE(part->GetSuppressor().IsSuppressed(34));
    EXPECT_EQ(world.project->IsRefreshPending(), c.refreshPending);
    // The table says whether the flag was cleared, hence the negation: for 45 skipCleared is true
    // and the flag must read false.
    EXPECT_EQ(part->IsSkipNextRecalculation(), !c.skipCleared);
    EXPECT_EQ(updates > 0, c.updated);
    // The counter dies before the world does, so it must be taken off here, or the part would keep
    // a pointer to a dead object during teardown.
    part->BodiesChanged -= std::make_pair(&counter, &Counter::On);
    if (c.refreshPending) {
      // The next showing brings the tab back and clears the pending refresh.
      world.addin.taskpane.PaneViewShown();
      EXPECT_FALSE(world.project->IsRefreshPending());
    }
  }
}

TEST(WeldmentPrj, DisconnectDeletesRegisteredTemporaryFilesFromThePrivateFolderOnly) {
  ActivationWorld world;
  const std::filesystem::path folder = mrv::GetPrivateTempFolder().ToUtf8();
  ASSERT_FALSE(folder.empty());
  // The process id keeps test runs that share the temporary folder from touching each other's
  // files.
  const std::string unique = std::to_string(::getpid());
  const std::filesystem::path inside = folder / ("partdoc-inside-" + unique + ".tmp");
  const std::filesystem::path outside = folder.parent_path() / ("partdoc-outside-" + unique + ".tmp");
  std::ofstream(inside) << "x";
  std::ofstream(outside) << "x";
  world.project->AddTemporaryFile(CString::FromUtf8(inside.filename().string()));
  // The name climbs out of the private folder to a file that does exist, so its survival shows
  // that the name was refused, not that nothing was found.
  world.project->AddTemporaryFile(CString::FromUtf8("../" + outside.filename().string()));
  world.addin.Disconnecting();
  EXPECT_FALSE(std::filesystem::exists(inside));
  EXPECT_TRUE(std::filesystem::exists(outside));
  std::error_code ignored;
  std::filesystem::remove(outside, ignored);
}

TEST(WeldmentPrj, TemporaryFilesRegisteredSinceAMarkAreDeletedAndForgotten) {
  ActivationWorld world;
  const std::filesystem::path folder = mrv::GetPrivateTempFolder().ToUtf8();
  ASSERT_FALSE(folder.empty());
  const std::string unique = std::to_string(::getpid());
  const std::filesystem::path kept = folder / ("partdoc-kept-" + unique + ".tmp");
  const std::filesystem::path taken = folder / ("partdoc-taken-" + unique + ".tmp");
  std::ofstream(kept) << "x";
  std::ofstream(taken) << "x";
  world.project->AddTemporaryFile(CString::FromUtf8(kept.filename().string()));
  // Taken between the two registrations, so the first file lies before the mark and the second
  // after it.
  const size_t mark = world.project->TemporaryFileMark();
  world.project->AddTemporaryFile(CString::FromUtf8(taken.filename().string()));
  world.project->DeleteTemporaryFilesSince(mark);
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(taken));
  // The list is back to the length it had at the mark, so the deleted file is forgotten as well.
  EXPECT_EQ(world.project->GetTemporaryFiles().size(), mark);
  // The earlier file is still registered, so disconnecting deletes it.
  world.addin.Disconnecting();
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
