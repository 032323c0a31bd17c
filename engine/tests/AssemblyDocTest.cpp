// The assembly document wrapper over the stand-in host: its subscriptions and update rules, the walk of
// fixture trees built in the test into part and sub-assembly records, the component key, the handlers of
// the host's component notifications (state changes, insertions, renames, configuration renames, command
// states, reloads, the document closing under a raise), the queries over component wrappers, and its
// costing data in the document: saved, reopened, of an older version, damaged, and the baseline.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ui/draw/Gdiplus.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyDoc.h"
#include "AssemblyProjectTestSupport.h"
#include "AssemblyTestSupport.h"
#include "CostingOptions.h"
#include "CostingOptionsSheetInterface.h"
#include "PartDoc.h"
#include "DocSynchronizer.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"

#include "base/TempFiles.h"
#include "host/DocumentFile.h"
#include "ui/mfc/ModalRunner.h"

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::FakeComponentPart;
using assemblytest::HostComponent;
using assemblytest::HostDocument;
using parttest::TestAssemblySink;
using parttest::TestPartAddin;
using Weldment::AssemblyComponentRecord;
using Weldment::AssemblySubAssemblyRecord;
using Weldment::ComponentDocumentList;
using Weldment::WeldmentPrj;

namespace {

// Stands in for the host's bridge. A message box is kept as "text: message" and answered with 1,
// so a test can count the messages and search them. A command counts as running while its number
// is in activeCommands; with the set left empty, no command is running.
class AssemblyBridge : public FakeBridge {
 public:
  std::vector<CString> messages;
  std::set<int32_t> activeCommands;
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t, int32_t, const CString&) override {
    messages.push_back(text + u": " + message);
    return 1;
  }
  bool GetCommandState(int32_t command) override { return activeCommands.count(command) > 0; }
};

// Has no behaviour of its own. The tests hand its address to AttachTreeView and DetachTreeView,
// because the update rules depend on whether a view is attached and not on what it does.
struct NullObserver : Weldment::ObserverInterface {};

// Helpers of the costing data tests.
using AdtBytes = std::vector<uint8_t>;

// While set, each configuration read writes a file into the private temporary folder and hands it to the
// project, as a configuration does with its embedded template.
bool& AdtReadsMakeFiles() {
  // The switch lives in a function and is handed out by reference, so that the plain function
  // AdtMakeConfiguration can read it without a captured state. It belongs to the process, not to
  // one test: a test that sets it has to put it back.
  static bool make = false;
  return make;
}

// Behaves like the fake configuration, except that reading one leaves a file behind. The test of
// damaged data uses it to see whether a load that fails halfway also takes back what the
// configurations read until then had made.
struct AdtFileMakingConfiguration : FakeAssemblyConfiguration {
  using FakeAssemblyConfiguration::FakeAssemblyConfiguration;
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    // The counter runs on for the whole process and the name carries the process id, so neither a
    // second read nor a second test process writes over a file. The prefix "assemblydoc-test-" is
    // the one the damaged data test looks for in the folder; change both together.
    static int made = 0;
    CString name;
    name.Format(u"assemblydoc-test-%d-%d.mrvctc", static_cast<int>(getpid()), ++made);
    std::ofstream((std::filesystem::path(mrv::GetPrivateTempFolder().ToUtf8()) / name.ToUtf8()).string()) << "copy";
    // The file exists and is registered before the fake's own read starts, so it is there however
    // that read ends. The project gets the bare name without the folder. Without a project the
    // file is written but handed to nobody.
    if (WeldmentPrj* project = Weldment::PeekWeldmentPrj()) project->AddTemporaryFile(name);
    return FakeAssemblyConfiguration::Read(reader);
  }
};

// The switch is looked at whenever a configuration is made, so a test can turn it on after the
// maker was installed. The name is "Default" whatever the id, and the assembly passed in is not
// used.
std::unique_ptr<Weldment::AssemblyConfigInterface> AdtMakeConfiguration(int32_t id, Weldment::AssemblyInterface*) {
  if (AdtReadsMakeFiles()) return std::make_unique<AdtFileMakingConfiguration>(id, u"Default");
  return std::make_unique<FakeAssemblyConfiguration>(id, u"Default");
}

// The engine's maker of configuration data while a test lives.
struct AdtConfigurationMaker {
  // Setting a factory returns the one it replaces. That one is kept and put back by the
  // destructor, which also runs when a failed ASSERT leaves the test early, so the next test finds
  // the factory as it was. Create this object before the first Load or SelectActiveConfiguration
  // of a test.
  AdtConfigurationMaker()
      : previous(Weldment::AssemblyConfigurationManager::SetConfigurationFactory(&AdtMakeConfiguration)) {}
  ~AdtConfigurationMaker() { Weldment::AssemblyConfigurationManager::SetConfigurationFactory(previous); }
  Weldment::AssemblyConfigFactory previous;
};

// Gives null both when the assembly has no current configuration and when the current one is not
// the fake. Callers therefore check the result before they read totalCost or the log.
FakeAssemblyConfiguration* AdtCurrent(Weldment::AssemblyDoc* assembly) {
  return dynamic_cast<FakeAssemblyConfiguration*>(assembly->GetCurrentConfiguration());
}

// Returns a copy, so the bytes can still be compared after a later save has replaced the stream or
// the document is closed. A document without the stream gives an empty vector, the same answer as
// a stream with nothing in it.
AdtBytes AdtStreamOf(Morvhost::HostDocument* document) {
  auto& streams = document->Description().streams;
  auto it = streams.find("WELDMENT_STORAGE");
  return it == streams.end() ? AdtBytes() : it->second;
}

// Writes the bytes as the stored costing data, past the wrapper's own saving, which is how the
// tests plant old or damaged records. Call it before the Load that is to read them. With an empty
// vector the stream is opened but nothing is written.
void AdtPutStream(Morvhost::IModelDocument* model, const AdtBytes& bytes) {
  CComPtr<IUnknown> object;
  model->OpenStorageStream(CComBSTR(u"WELDMENT_STORAGE"), VARIANT_TRUE, &object);
  CComQIPtr<IStream> stream(object);
  ULONG written = 0;
  if (stream && !bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  // Both references to the stream are dropped before the model is told to release it, so this
  // function holds none when the storage is given back. The smart pointers would otherwise let go
  // only at the closing brace, after that call.
  object.Release();
  stream.Release();
  model->ReleaseStorageStream(CComBSTR(u"WELDMENT_STORAGE"));
}

// Counts the log lines that begin with the prefix. A search backwards from position 0 can match at
// the very start only, so text further along in a line does not count, while a line that goes on
// after the prefix does.
int AdtCount(const std::vector<std::string>& log, const std::string& prefix) {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0;
  }));
}

// The fixture bears the name of the class it tests, as the test macro takes it for the suite name.
// Inside these tests a bare AssemblyDoc therefore means the fixture, and the wrapper has to be
// written Weldment::AssemblyDoc. The base supplies the application, add-in, project, document and
// model; the helpers below tie them together.
class AssemblyDoc : public assemblytest::AssemblyProjectTest<AssemblyBridge> {
 protected:
  // The host model is set up first because the project is started on top of it. TearDown goes the
  // other way: the project, with the wrappers it owns, stops before the rest of the test's host is
  // ended.
  void SetUp() override {
    HostModelTest::SetUp();
    StartProject(enginetest::FreshHostMajorVersion());
  }
  void TearDown() override {
    StopProject();
    EndTest();
  }
  // The fixture tree: parts bracket and gear, a bolt kit inside a gear set, and the top assembly with two
  // brackets, a suppressed shaft, a lightweight cover, the gear set and a component whose file is gone.
  void OpenTree(bool simplified = false) {
    // The order in which documents are added is part of the fixture, since tests fetch them by
    // index: 0 bracket, 1 gear, 2 shaft, 3 cover, 4 bolt, then 5 the bolt kit and 6 the gear set.
    // Add new documents at the end. The indexes also suppose that the list was empty before.
    for (const char16_t* path : {u"/virtual/bracket.mrvprt", u"/virtual/gear.mrvprt", u"/virtual/shaft.mrvprt",
                                 u"/virtual/cover.mrvprt", u"/virtual/bolt.mrvprt"})
      documents.push_back(app->AddDocument(HostDocument(1, path, {})));
    documents.push_back(app->AddDocument(
        HostDocument(2, u"/virtual/bolt-kit.mrvasm", {HostComponent(u"bolt-1", u"/virtual/bolt.mrvprt")})));
    documents.push_back(app->AddDocument(HostDocument(2, u"/virtual/gear-set.mrvasm",
                                                      {HostComponent(u"gear-1", u"/virtual/gear.mrvprt"),
                                                       HostComponent(u"gear-2", u"/virtual/gear.mrvprt"),
                                                       HostComponent(u"bolt-kit-1", u"/virtual/bolt-kit.mrvasm")})));
    // The number after a component's path is its state in the host: 0 makes the shaft suppressed
    // and 1 the cover lightweight. No document is added for missing.mrvprt, which is what makes
    // missing-1 a component without a file.
    Open(HostDocument(2, u"/virtual/top.mrvasm",
                      {HostComponent(u"bracket-1", u"/virtual/bracket.mrvprt"),
                       HostComponent(u"bracket-2", u"/virtual/bracket.mrvprt"),
                       HostComponent(u"shaft-1", u"/virtual/shaft.mrvprt", 0),
                       HostComponent(u"cover-1", u"/virtual/cover.mrvprt", 1),
                       HostComponent(u"gear-set-1", u"/virtual/gear-set.mrvasm"),
                       HostComponent(u"missing-1", u"/virtual/missing.mrvprt")},
                      simplified));
    // The sink is made for the model that Open has just set, so it comes last. It is the key under
    // which the project finds the wrapper and the queue finds its events.
    sink = addin->AddAssembly(model);
  }
  // A top-level wrapper owned by the project, as activation makes it.
  Weldment::AssemblyDoc* MakeAssembly() {
    // An empty component pointer makes this a top-level wrapper. The constructor already walks the
    // components, so marks that should influence the records must be on the host document before
    // this call. After AddDocument the project owns the object; a test ends it with
    // RemoveDocument(sink) and does not delete it.
    auto* assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    return assembly;
  }
  // Gives the assembly a fake configuration and returns a pointer to it for the test to arrange
  // and inspect. The manager owns the object, so the pointer is good for as long as the manager
  // keeps that configuration.
  FakeAssemblyConfiguration* AdoptConfiguration(Weldment::AssemblyDoc* assembly, int32_t id = 1,
                                                const char16_t* name = u"Default") {
    auto owned = std::make_unique<FakeAssemblyConfiguration>(id, name);
    // Taken before the move, as the unique pointer is empty afterwards.
    FakeAssemblyConfiguration* configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    // The first configuration adopted becomes the current one and later ones do not replace it.
    // Adopting 9 and then 1 leaves 9 current until something selects another.
    if (!assembly->GetCurrentConfiguration()) assembly->GetConfigurationManager().SetCurrent(id);
    return configuration;
  }
  // Asks the host anew at each call, so two calls for one name can give two different objects for
  // the same component. Compare them through the host's query and not by pointer. The current
  // model has to be an assembly.
  CComPtr<Morvhost::IComponent> TopComponent(const char16_t* name) {
    CComQIPtr<Morvhost::IAssemblyDocument> assembly(model);
    CComPtr<Morvhost::IComponent> component;
    assembly->GetComponentByName(CComBSTR(name), &component);
    return component;
  }
  Weldment::PostEventQueue& Queue() { return project->GetEventQueue(); }
  // The box costed at 321.5 with its switches and one operation definition, saved by the host.
  Weldment::AssemblyDoc* SaveCostedBox() {
    // Leaves a document whose stream holds a complete record, for the tests that reopen or damage
    // it. The caller must have an AdtConfigurationMaker in place, so that the configuration made
    // by SelectActiveConfiguration is the fake; if it is not, the function returns before anything
    // is costed or saved.
    OpenBox();
    Weldment::AssemblyDoc* assembly = MakeAssembly();
    assembly->Load();
    EXPECT_EQ(assembly->SelectActiveConfiguration(), 1);
    FakeAssemblyConfiguration* configuration = AdtCurrent(assembly);
    if (!configuration) return assembly;
    configuration->totalCost = 321.5;
    assembly->SetRollUpByLevel(true);
    assembly->SetHideFlag(true);
    assembly->SetRecordSwitch2(true);
    assembly->GetOperationDefinitions().AddOperation(u"Deburr", 2.5, 1, 10.0, 0, 0);
    // Notification 9 is the host's save. The wrapper answers it by writing its record, so cost,
    // switches and the definition have to be set before this line to be in the stream.
    document->Raise(9);
    return assembly;
  }

};

// Turns the records into plain UTF-8 names in walk order, so that one comparison checks both which
// components were recorded and their sequence, and a mismatch prints readably.
std::vector<std::string> NamesOf(const std::vector<AssemblyComponentRecord>& records) {
  std::vector<std::string> names;
  for (const auto& record : records) names.push_back(record.name.ToUtf8());
  return names;
}

// ---- subscriptions, suppressor, update rules ----

TEST_F(AssemblyDoc, TopLevelWrapperSubscribesSixteenListsANestedOneFourAndBothLeaveNone) {
  OpenTree();
  {
    // The wrapper stands in a block of its own so that its destructor runs at the brace. The two
    // checks after the block then show that it left the sink's lists and gave back its reference.
    Weldment::AssemblyDoc top(sink, CComPtr<Morvhost::IComponent>());
    EXPECT_EQ(sink->SubscribedListCount(), 16);
    EXPECT_EQ(sink->references, 1);
  }
  EXPECT_EQ(sink->SubscribedListCount(), 0);
  EXPECT_EQ(sink->references, 0);
  {
    // Passing a component is what makes the wrapper a nested one; the sink is the same as before.
    Weldment::AssemblyDoc nested(sink, TopComponent(u"gear-set-1"));
    EXPECT_TRUE(nested.IsComponentAssembly());
    EXPECT_EQ(nested.GetComponentName(), CString(u"gear-set-1"));
    // Save, component deleted, component configuration, component renamed.
    const std::vector<bool> expected = {false, false, false, false, false, false, false, true,
                                        false, false, true,  false, false, true,  false, true};
    // Compared list by list and not just by number, so that four wrong lists would not pass.
    // Counted from zero, the places 7, 10, 13 and 15 stand for the four kinds named above, in that
    // order.
    EXPECT_EQ(sink->SubscribedLists(), expected);
  }
  EXPECT_EQ(sink->SubscribedListCount(), 0);
}

// The nested tree's display switches start off for a top-level wrapper and keep what their setters store.
TEST_F(AssemblyDoc, NestedTreeSwitchesKeepWhatTheirSettersStore) {
  OpenTree();
  Weldment::AssemblyDoc top(sink, CComPtr<Morvhost::IComponent>());
  Weldment::AssemblyInterface& assembly = top;
  EXPECT_FALSE(assembly.ExpandsAllLevels());
  EXPECT_FALSE(assembly.ShowsPartshelfInSubassemblies());
  // One switch is changed while the other is read, in both directions, so a setter that stored
  // into the wrong switch would show.
  assembly.SetExpandsAllLevels(true);
  EXPECT_TRUE(assembly.ExpandsAllLevels());
  EXPECT_FALSE(assembly.ShowsPartshelfInSubassemblies());
  assembly.SetShowsPartshelfInSubassemblies(true);
  assembly.SetExpandsAllLevels(false);
  EXPECT_TRUE(assembly.ShowsPartshelfInSubassemblies());
  EXPECT_FALSE(assembly.ExpandsAllLevels());
  // Only a sub-assembly component is listed as one from the start.
  EXPECT_FALSE(assembly.IsShownAsComponent());
  assembly.SetShownAsComponent(true);
  EXPECT_TRUE(assembly.IsShownAsComponent());
}

// Without a sink there is nothing to subscribe to and no document to walk, yet the object can be
// used. Asking to suppress 9 or 65 has no effect because they are not among the registered
// numbers: saves and the host's 65 cannot be held back this way.
TEST_F(AssemblyDoc, NullSinkBuildsWithoutRecordsAndSuppressesOnlyItsRegisteredIds) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  EXPECT_TRUE(assembly.GetPartRecords().empty());
  for (int id : {81, 5, 42, 50, 14, 15, 9, 65}) assembly.SuppressNotification(id);
  for (int id : {81, 5, 42, 50, 14, 15}) EXPECT_TRUE(assembly.GetSuppressor().IsSuppressed(id)) << id;
  for (int id : {9, 65}) EXPECT_FALSE(assembly.GetSuppressor().IsSuppressed(id)) << id;
}

// Runs the three entry points for changes through the two conditions that decide between updating
// now and queueing: whether updates are being queued, and whether a view is attached. One assembly
// serves all rows, so each row sets both conditions itself.
TEST_F(AssemblyDoc, UpdateRulesQueueOrUpdateByQueueingAndAttachedView) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  NullObserver view;
  // The action gets the assembly and the sink, because the component events are built with the
  // sink they belong to. "updated" stands for CostsOutdated being raised during the action, and
  // "kind" for what the queue holds for the sink afterwards.
  struct Case {
    const char* what;
    bool queued, attached;
    std::function<void(Weldment::AssemblyDoc&, ModelDocInterface*)> act;
    bool updated;
    int32_t kind;  // of the event queued for the sink, -1 none
  };
  // A plain request updates at once if idle with a view, and otherwise leaves event 0. A component
  // event is queued either way and updates as well when idle. Assembly events differ by number: 1
  // idle just updates, 4 updates even while queueing, 7 and 8 idle do both, and 9 while queueing
  // turns into the plain event 0.
  const Case cases[] = {
      {"update request, idle with a view", false, true,
       [](auto& a, auto*) { a.RequestUpdate(u"r"); }, true, -1},
      {"update request, queued", true, true, [](auto& a, auto*) { a.RequestUpdate(u"r"); }, false, 0},
      {"update request, no view", false, false, [](auto& a, auto*) { a.RequestUpdate(u"r"); }, false, 0},
      {"component event, idle with a view", false, true,
       [](auto& a, auto* s) { a.PostComponentEvent(new Weldment::DeleteComponentEvent(s, u"d")); }, true, 5},
      {"component event, queued", true, true,
       [](auto& a, auto* s) { a.PostComponentEvent(new Weldment::DeleteComponentEvent(s, u"d")); }, false, 5},
      {"assembly event 3, queued", true, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 3); }, false, 3},
      {"assembly event 1, queued", true, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 1); }, false, 1},
      {"assembly event 4, queued: updates too", true, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 4); },
       true, 4},
      {"assembly event 9, queued: an update event", true, true,
       [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 9); }, false, 0},
      {"assembly event 7, idle", false, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 7); }, true, 7},
      {"assembly event 8, idle", false, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 8); }, true, 8},
      {"assembly event 1, idle: update only", false, true, [](auto& a, auto*) { a.PostAssemblyEvent(u"i", 1); },
       true, -1},
  };
  for (const Case& c : cases) {
    // The queue is read by sink, so an event left by the row before would be taken for this row's
    // result.
    Queue().Clear();
    addin->queueUpdates = c.queued;
    if (c.attached)
      assembly->AttachTreeView(&view);
    else
      assembly->DetachTreeView(&view);
    int outdated = 0;
    auto count = [&outdated](Weldment::AssemblyInterface*) { ++outdated; };
    // The events take an object and a member function, which is why the counting lambda is wrapped
    // in a type with an On method.
    struct Counter {
      std::function<void(Weldment::AssemblyInterface*)> f;
      void On(Weldment::AssemblyInterface* a) { f(a); }
    } counter{count};
    assembly->CostsOutdated += std::make_pair(&counter, &Counter::On);
    c.act(*assembly, sink);
    // The counter lives for one turn of the loop while the assembly lives on. It must be taken off
    // the event with the same object and method before it goes, or the next raise would call into
    // a dead object.
    assembly->CostsOutdated -= std::make_pair(&counter, &Counter::On);
    EXPECT_EQ(outdated > 0, c.updated) << c.what;
    EXPECT_EQ(Queue().GetEventKind(sink), c.kind) << c.what;
  }
}

// Rebuild, Recompute and RebuildAndRecost hold back the registered notifications while they work.
// If one left them held after an exception, the assembly would stop hearing the host, so each
// operation is run once throwing and once normally and the suppressor is checked after both.
TEST_F(AssemblyDoc, WholeSuppressionIsResumedOnEveryWayOut) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  // Fails from inside the operation: the three operations all reach RefreshComponentLists, so the
  // throw comes while the notifications are held back. The flag can be turned off to let the same
  // object finish normally.
  struct Throwing : FakeAssemblyConfiguration {
    using FakeAssemblyConfiguration::FakeAssemblyConfiguration;
    bool fail = true;
    void RefreshComponentLists(Weldment::AssemblyInterface*) override {
      if (fail) throw std::runtime_error("refresh");
    }
  };
  auto owned = std::make_unique<Throwing>(1);
  Throwing* configuration = owned.get();
  assembly->GetConfigurationManager().Adopt(std::move(owned));
  assembly->GetConfigurationManager().SetCurrent(1);
  const std::function<void()> operations[] = {[&] { assembly->Rebuild(); }, [&] { assembly->Recompute(true); },
                                              [&] { assembly->RebuildAndRecost(); }};
  // The throwing round comes first, so the normal round also shows that the same assembly still
  // works after three failed operations.
  for (bool fail : {true, false}) {
    configuration->fail = fail;
    for (const auto& operation : operations) {
      if (fail)
        EXPECT_THROW(operation(), std::runtime_error);
      else
        operation();
      for (int id : Weldment::AssemblyDoc::kRegisteredNotifications)
        EXPECT_FALSE(assembly->GetSuppressor().IsSuppressed(id)) << id << (fail ? " after a throw" : "");
    }
  }
}

// ---- the walk ----

TEST_F(AssemblyDoc, WalkRecordsPartsAndSubAssembliesOfAFixtureTree) {
  // Follows the records down two levels. The suppressed shaft-1 gets no record, while missing-1
  // keeps one that is marked unavailable and has no document. Names below the top carry the way
  // down, as in "gear-set-1/bolt-kit-1/bolt-1".
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  EXPECT_EQ(NamesOf(assembly->GetPartRecords()),
            (std::vector<std::string>{"bracket-1", "bracket-2", "cover-1", "missing-1"}));
  const auto& parts = assembly->GetPartRecords();
  // Indexes follow the list just checked: 0 and 1 are the brackets, 2 the lightweight cover and 3
  // the component without a file.
  EXPECT_TRUE(parts[2].lightweight);
  EXPECT_FALSE(parts[0].lightweight);
  EXPECT_TRUE(parts[3].unavailable);
  EXPECT_FALSE(parts[3].modelDocument);
  EXPECT_EQ(parts[1].selectionName, CString(u"bracket-2@"));
  EXPECT_EQ(parts[0].referencedConfiguration, CString());

  ASSERT_EQ(assembly->GetSubAssemblyRecords().size(), 1u);
  const AssemblySubAssemblyRecord& gearSet = assembly->GetSubAssemblyRecords()[0];
  EXPECT_EQ(gearSet.name, CString(u"gear-set-1"));
  EXPECT_EQ(NamesOf(gearSet.parts), (std::vector<std::string>{"gear-set-1/gear-1", "gear-set-1/gear-2"}));
  // The selection name is built step by step: each component is followed by "@" and the document
  // it sits in, with slashes between the steps. The step at the top has nothing after its "@". So
  // gear-2 in gear-set.mrvasm, reached through gear-set-1, gives "gear-set-1@/gear-2@gear-set".
  EXPECT_EQ(gearSet.parts[1].selectionName, CString(u"gear-set-1@/gear-2@gear-set"));
  EXPECT_EQ(gearSet.parts[1].path, CString(u"\\gear-set-1"));
  ASSERT_EQ(gearSet.subAssemblies.size(), 1u);
  EXPECT_EQ(NamesOf(gearSet.subAssemblies[0].parts), (std::vector<std::string>{"gear-set-1/bolt-kit-1/bolt-1"}));
  EXPECT_EQ(gearSet.subAssemblies[0].parts[0].selectionName,
            CString(u"gear-set-1@/bolt-kit-1@gear-set/bolt-1@bolt-kit"));

  // The missing file is one message for the walk, and the walk went on.
  ASSERT_EQ(bridge.messages.size(), 1u);
  EXPECT_NE(bridge.messages[0].Find(u"missing-1"), -1);
}

// The marks as the user sets them in the host, answered by the host's own queries (the product's answers).
TEST_F(AssemblyDoc, WalkLeavesOutWhatTheHostKeepsAway) {
  using Marks = std::function<void(Morvhost::HostDocument&)>;
  // Builds an action that sets one flag, given as a pointer to member, on the components of that
  // name in the active configuration. It changes the open document's description, so it has to run
  // after OpenTree and before the wrapper is made.
  auto mark = [](const char16_t* name, bool Morvhost::ModelComponent::*flag) -> Marks {
    return [name, flag](Morvhost::HostDocument& top) {
      for (auto& component : top.Description().ActiveConfiguration()->components)
        if (component.name == CString(name)) component.*flag = true;
    };
  };
  struct Case {
    const char* what;
    Marks arrange;
    bool simplified;
    std::vector<std::string> parts;
    size_t subAssemblies;
    bool unavailable, skipped;
  };
  const std::vector<std::string> all = {"bracket-1", "bracket-2", "cover-1", "missing-1"};
  // Excluding the gear set removes its record and what lies below it, but the four direct parts
  // stay. A simplified configuration and unavailable components both give empty lists, and are
  // told apart by which of the two flags is set. The suppressed shaft is missing from all rows,
  // including the unmarked one.
  const Case cases[] = {
      {"nothing marked", [](auto&) {}, false, all, 1, false, false},
      {"a simplified configuration", [](auto&) {}, true, {}, 0, true, false},
      {"an excluded sub-assembly with its subtree", mark(u"gear-set-1", &Morvhost::ModelComponent::excluded), false,
       all, 0, false, false},
      {"an excluded part", mark(u"bracket-2", &Morvhost::ModelComponent::excluded), false,
       {"bracket-1", "cover-1", "missing-1"}, 1, false, false},
      {"a library part", mark(u"bracket-1", &Morvhost::ModelComponent::library), false,
       {"bracket-2", "cover-1", "missing-1"}, 1, false, false},
      {"a Partshelf part is walked", mark(u"bracket-1", &Morvhost::ModelComponent::partshelf), false, all, 1, false,
       false},
      {"components not available", [](auto& top) { top.Modes().componentsNotAvailable = true; }, false, {}, 0, false,
       true},
  };
  Weldment::AssemblyDoc::SetHostQueries(nullptr);
  for (const Case& c : cases) {
    OpenTree(c.simplified);
    c.arrange(*document);
    {
      // Kept in a block so that the wrapper has unsubscribed before the sinks are cleared below;
      // it holds a reference to its sink until it is destroyed.
      Weldment::AssemblyDoc assembly(sink, CComPtr<Morvhost::IComponent>());
      EXPECT_EQ(NamesOf(assembly.GetPartRecords()), c.parts) << c.what;
      EXPECT_EQ(assembly.GetSubAssemblyRecords().size(), c.subAssemblies) << c.what;
      EXPECT_EQ(assembly.HasConfigurationFlag(), c.unavailable) << c.what;
      EXPECT_EQ(assembly.IsComponentWalkSkipped(), c.skipped) << c.what;
    }
    // The rows open the same paths again, so the host has to be emptied between them: first the
    // add-in's documents and sinks, then the test's own references, then the host's documents, and
    // last the two shortcuts to the top document. The fixture's document list must also start
    // empty, since its indexes count.
    addin->assemblyDocs.clear();
    addin->assemblySinks.clear();
    documents.clear();
    app->CloseAll();
    model = nullptr;
    document = nullptr;
  }
}

// The two files refer to each other. The walk goes from outer to loop and records outer once more
// below it, then stops there, so the third level is empty. Without such a stop the recursion would
// have no end.
TEST_F(AssemblyDoc, WalkOfAnAssemblyThatContainsItselfEnds) {
  documents.push_back(app->AddDocument(
      HostDocument(2, u"/virtual/loop.mrvasm", {HostComponent(u"again-1", u"/virtual/outer.mrvasm")})));
  Open(HostDocument(2, u"/virtual/outer.mrvasm", {HostComponent(u"loop-1", u"/virtual/loop.mrvasm")}));
  sink = addin->AddAssembly(model);
  Weldment::AssemblyDoc assembly(sink, CComPtr<Morvhost::IComponent>());
  ASSERT_EQ(assembly.GetSubAssemblyRecords().size(), 1u);
  ASSERT_EQ(assembly.GetSubAssemblyRecords()[0].subAssemblies.size(), 1u);
  EXPECT_TRUE(assembly.GetSubAssemblyRecords()[0].subAssemblies[0].subAssemblies.empty());
}

// The key is the part of the name after the last slash, without its instance number if asked,
// followed by the configuration in brackets. "Sub-1/Bolt-12" becomes "Bolt-12" and then "Bolt",
// giving "Bolt [Long]". Just the last dash cuts, so "Cap-Screw-3" keeps "Cap-Screw".
TEST(MakeComponentKey, CutsTheInstanceAndKeepsTheShortName) {
  struct Case {
    const char16_t* name;
    const char16_t* configuration;
    bool cut;
    const char16_t* key;
  } cases[] = {
      {u"Bracket-2", u"Default", true, u"Bracket [Default]"},
      {u"Sub-1/Bolt-12", u"Long", true, u"Bolt [Long]"},
      {u"Sub-1/Bolt-12", u"Long", false, u"Bolt-12 [Long]"},
      {u"Plate", u"A", true, u"Plate [A]"},
      // Without an instance suffix of its own the parent's suffix is not the part's.
      {u"Sub-1/Bolt", u"X", true, u"Bolt [X]"},
      {u"Cap-Screw-3", u"M6", true, u"Cap-Screw [M6]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Weldment::AssemblyDoc::MakeComponentKey(c.name, c.configuration, c.cut), CString(c.key)) << CString(c.key);
}

// Checks names against the records through the host's own count of selected objects. Names match
// without regard to case, and records inside sub-assemblies are found by their full name.
TEST_F(AssemblyDoc, SelectionByNameAppendsEveryMatchingRecord) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  auto selected = [&selection] {
    long count = 0;
    selection->GetSelectedObjectCount(-1, &count);
    return count;
  };
  // The totals are running sums, because each step adds to the selection: 1, then 2, then 4 with
  // both brackets, then 5 with the sub-assembly. The step that matches no record leaves 5 as it
  // was, so the steps cannot be reordered without new totals.
  struct Step {
    std::function<void()> act;
    long total;
  } steps[] = {
      {[&] { assembly->SelectComponentByName(u"BRACKET-1"); }, 1},
      {[&] { assembly->SelectComponentByName(u"gear-set-1/GEAR-2"); }, 2},
      {[&] { assembly->SelectComponentByDisplayName(u"bracket []"); }, 4},  // both brackets, appended
      {[&] { assembly->SelectSubAssemblyByName(u"gear-set-1/bolt-kit-1"); }, 5},
      {[&] { assembly->SelectComponentByName(u"gear-set-1"); }, 5},  // a sub-assembly is no part record
      {[&] { assembly->ClearSelection(); }, 0},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(selected(), step.total);
  }
  EXPECT_EQ(assembly->CollectComponentsByDisplayName(u"BRACKET []").size(), 2u);
  EXPECT_EQ(assembly->CollectComponentsByDisplayName(u"gear []").size(), 2u);
}

// Supplies entity lists from a map that the test fills, and counts its owners: Bind adds one and
// ReleaseOwner takes one away. An unknown number gives an empty list. It holds pointers to the
// test's map and counter, which must outlive the wrapper using it.
class CollectionLists : public EntityListsInterface {
 public:
  explicit CollectionLists(std::map<int, std::vector<CComPtr<IDispatch>>>* collections, int* owners)
      : m_collections(collections), m_owners(owners) {}
  void Bind(Weldment::ModelInterface*, Morvhost::IModelDocument*) override { ++*m_owners; }
  void ReleaseOwner() override { --*m_owners; }
  std::vector<CComPtr<IDispatch>> GetCollection(int number) override { return (*m_collections)[number]; }

 private:
  std::map<int, std::vector<CComPtr<IDispatch>>>* m_collections;
  int* m_owners;
};

TEST_F(AssemblyDoc, EntityCollectionsReplaceTheHostSelectionQuietly) {
  OpenTree();
  std::map<int, std::vector<CComPtr<IDispatch>>> collections;
  int owners = 0;
  // The factory is static and its lambda refers to two locals of this test, so it is taken out
  // again at the end. Wrappers ask for their lists on construction; it has to be installed before
  // the wrapper is made.
  Weldment::AssemblyDoc::SetEntityListsFactory(
      [&] { return std::make_unique<CollectionLists>(&collections, &owners); });
  {
    Weldment::AssemblyDoc assembly(sink, CComPtr<Morvhost::IComponent>());
    EXPECT_EQ(owners, 1);
    // The components come from temporaries that are gone after the statement. Wrapping the raw
    // pointer in a new smart pointer takes a reference of its own, which keeps the object alive in
    // the map.
    collections[2] = {CComPtr<IDispatch>(TopComponent(u"bracket-1").p), CComPtr<IDispatch>(TopComponent(u"cover-1").p)};
    collections[5] = {CComPtr<IDispatch>(TopComponent(u"bracket-2").p)};
    CComPtr<Morvhost::ISelectionManager> selection;
    model->SelectionManager(&selection);
    long count = 0;
    // Something else is selected first on purpose. If the collection were added and not put in its
    // place, the count below would be 3 instead of 2.
    assembly.SelectComponentByName(u"gear-set-1/gear-1");
    assembly.SelectEntityCollection2();
    selection->GetSelectedObjectCount(-1, &count);
    EXPECT_EQ(count, 2);
    // Replacing the selection must not leave 5 held back, or later host notifications of that
    // number would be lost.
    EXPECT_FALSE(assembly.GetSuppressor().IsSuppressed(5));
    EXPECT_EQ(assembly.GetEntityCollection2().size(), 2u);
    EXPECT_EQ(assembly.GetSelectedOrAllComponents(0, 0).size(), 1u);  // the fifth collection first
    collections.erase(5);
    // The seven are the four direct parts, the two gears in the gear set and the bolt in the kit.
    // The two sub-assemblies themselves are not counted.
    EXPECT_EQ(assembly.GetSelectedOrAllComponents(0, 0).size(), 7u);  // else every part record
    collections.clear();
  }
  // Checked after the block, when the wrapper's destructor has run: the owner bound at
  // construction was released again.
  EXPECT_EQ(owners, 0);
  Weldment::AssemblyDoc::SetEntityListsFactory(nullptr);
}

// Without a maker of its own the assembly reads the host's collector: its fifth collection is what the
// user selected.
TEST_F(AssemblyDoc, HostCollectorIsTheDefaultEntityLists) {
  OpenTree();
  Weldment::AssemblyDoc assembly(sink, CComPtr<Morvhost::IComponent>());
  EXPECT_EQ(assembly.GetSelectedOrAllComponents(0, 0).size(), 7u);
  assembly.SelectComponentByName(u"bracket-1");
  EXPECT_EQ(assembly.GetSelectedOrAllComponents(0, 0).size(), 1u);
}

// A part is shown again if it has both the instance mark and the component flag. Cover and gear
// have one of the two and stay out. The one part that qualifies stands for two instances in the
// tree, hence two selected objects.
TEST_F(AssemblyDoc, RestoredDisplayShowsTheMarkedAndFlaggedComponentParts) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  FakeComponentPart bracket(u"bracket []"), cover(u"cover []"), gear(u"gear []");
  bracket.instanceMark = bracket.componentFlag = true;
  cover.instanceMark = true;    // not flagged
  gear.componentFlag = true;    // not marked
  configuration->distinctParts = {&bracket, &cover, &gear};
  assembly->RestoreBodyDisplay();
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  long count = 0;
  selection->GetSelectedObjectCount(-1, &count);
  EXPECT_EQ(count, 2);  // both bracket instances
}

// ---- forwarders and costs ----

TEST_F(AssemblyDoc, ForwardersAnswerNeutrallyWithoutConfiguration) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  EXPECT_FALSE(assembly.HasCost(true, false));
  EXPECT_FALSE(assembly.HasCost(false, false));
  EXPECT_EQ(assembly.GetCost(1, false), 0.0);
  EXPECT_EQ(assembly.GetComponentCost(-1), 0.0);
  EXPECT_FALSE(assembly.HasEnteredCost());
  EXPECT_EQ(assembly.GetOperationsCost(0), 0.0);
  EXPECT_TRUE(assembly.GetWeldFeatures().empty());
  EXPECT_TRUE(assembly.GetAssemblyFeatures().empty());
  EXPECT_TRUE(assembly.GetTopLevelParts().empty());
  EXPECT_EQ(assembly.GetRolledUpValue(), -1.0);
  EXPECT_EQ(assembly.GetSavedTotal(-1), 0.0);
  EXPECT_EQ(assembly.GetSavedTotal(7), 0.0);
  EXPECT_FALSE(assembly.HasConfigurationCost());
  EXPECT_EQ(assembly.GetComponentQuantity(nullptr), 0);
  CString path;
  EXPECT_TRUE(assembly.GetConfigurationTemplatePath(path).IsEmpty());
  assembly.RecostCurrentConfiguration();
}

// In mode 1 an entered cost counts from 0 upward, so 0.0 is a cost of its own and not a missing
// one. A negative value means none was entered: the price falls back to the total of 900, while
// HasCost answers false. In mode 0 the entered 250 is ignored and the total is used.
TEST_F(AssemblyDoc, CostInModeOneTakesTheEnteredCostElseTheTotal) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(&assembly);
  configuration->totalCost = 900.0;
  FakeComponentPart costed(u"bolt");
  costed.costed = true;
  configuration->distinctParts = {&costed};
  struct Case {
    int32_t mode;
    double entered;
    double cost;
    bool hasCost;
  } cases[] = {{1, 250.0, 250.0, true}, {1, 0.0, 0.0, true}, {1, -1.0, 900.0, false}, {0, 250.0, 900.0, true}};
  for (const Case& c : cases) {
    assembly.SetCostingMode(c.mode);
    configuration->enteredCost = c.entered;
    EXPECT_EQ(assembly.GetCost(1, false), c.cost) << c.mode << " " << c.entered;
    EXPECT_EQ(assembly.HasCost(true, false), c.hasCost) << c.mode << " " << c.entered;
  }
  EXPECT_EQ(assembly.GetOperationsCost(0), 15.0);
}

// The log and the event list are compared whole, so an additional, repeated or reordered call
// fails the test. The configuration has id 4 and not the helper's usual 1, which shows that the
// feature group follows the current configuration.
TEST_F(AssemblyDoc, RecostRunsTheConfigurationInOrderAndRaisesCostsThenReady) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly, 4);
  std::vector<std::string> events;
  struct Listener {
    std::vector<std::string>* events;
    void Costs() { events->push_back("CostsChanged"); }
    void Ready(bool ready) { events->push_back(ready ? "Ready true" : "Ready false"); }
  } listener{&events};
  assembly->CostsChanged += std::make_pair(&listener, &Listener::Costs);
  assembly->ReadyChanged += std::make_pair(&listener, &Listener::Ready);
  assembly->Update();
  assembly->RecostCurrentConfiguration();
  EXPECT_EQ(configuration->log, (std::vector<std::string>{"SynchronizeWeldFeatures", "RefreshOperationsRecursively 1 1",
                                                           "Recalculate 1"}));
  EXPECT_EQ(events, (std::vector<std::string>{"CostsChanged", "Ready true"}));
  EXPECT_TRUE(assembly->AreCostsCurrent());
  EXPECT_EQ(assembly->GetFeatureManager().GetCurrentGroup()->configurationId, 4);
  assembly->CostsChanged -= std::make_pair(&listener, &Listener::Costs);
  assembly->ReadyChanged -= std::make_pair(&listener, &Listener::Ready);

  // The three outputs start with values that differ from the expected answer, so one the call did
  // not write would fail the check.
  CString currency = u"none";
  int32_t units = -1;
  bool details = true;
  assembly->GetTemplateCurrencyInfo(currency, units, &details);
  EXPECT_EQ(currency, CString(u"EUR"));
  EXPECT_EQ(units, 1);
  EXPECT_FALSE(details);
}

// ---- notifications ----

TEST_F(AssemblyDoc, ComponentStateChangesPostByTheStateTable) {
  // States 0, 1 and 4 stand on one side and 2 and 3 on the other. Going from 2 or 3 to the first
  // side sets the component aside with event 5; coming back restores it with event 3. Moves within
  // one side, such as 1 to 4 or 2 to 3, do nothing. With roll-up by level on, the configuration is
  // not called and a plain update is queued.
  struct Case {
    short from, to;
    bool rollUp;
    int32_t kind;
    const char* configurationCall;
  } cases[] = {
      {2, 0, false, 5, "SetAside bracket-1"},
      {3, 1, false, 5, "SetAside bracket-1"},
      {0, 3, false, 3, "Restore bracket-1"},
      {4, 2, false, 3, "Restore bracket-1"},
      {1, 4, false, -1, nullptr},
      {2, 3, false, -1, nullptr},
      {2, 0, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    Open(HostDocument(2, u"/virtual/states.mrvasm", {HostComponent(u"bracket-1", u"/virtual/bracket.mrvprt", c.from)}));
    documents.push_back(app->AddDocument(HostDocument(1, u"/virtual/bracket.mrvprt", {})));
    sink = addin->AddAssembly(model);
    Weldment::AssemblyDoc* assembly = MakeAssembly();
    FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
    project->SetCurrentDocument(assembly);
    assembly->SetRollUpByLevel(c.rollUp);
    long status = 1;
    ASSERT_EQ(TopComponent(u"bracket-1")->SetSuppression(c.to, &status), S_OK);
    EXPECT_EQ(Queue().GetEventKind(sink), c.kind) << c.from << "->" << c.to;
    EXPECT_EQ(configuration->log.empty() ? std::string() : configuration->log.front(),
              c.configurationCall ? c.configurationCall : "")
        << c.from << "->" << c.to;
    // A restored component also waits by name in the configuration until the queued event is
    // handled. One that was set aside leaves no name.
    EXPECT_EQ(configuration->pendingNames.size(), c.kind == 3 ? 1u : 0u);
    // Removing the document deletes the wrapper while its sink still exists. The sinks are cleared
    // after that, and the host is emptied for the next row, which opens the same paths.
    project->RemoveDocument(sink);
    addin->assemblyDocs.clear();
    addin->assemblySinks.clear();
    documents.clear();
    app->CloseAll();
    model = nullptr;
    document = nullptr;
  }
}

// Two additions while updates are queued leave both names waiting but a single event for the
// assembly, so the later handling can take them together. The costs still count as current,
// because nothing has been updated yet.
TEST_F(AssemblyDoc, ComponentsAddedWhileQueuedGivePendingNamesAndOneEvent) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  NullObserver view;
  assembly->AttachTreeView(&view);
  addin->queueUpdates = true;
  ASSERT_EQ(document->AddComponent(u"bracket-3", u"/virtual/bracket.mrvprt"), S_OK);
  ASSERT_EQ(document->AddComponent(u"bracket-4", u"/virtual/bracket.mrvprt"), S_OK);
  EXPECT_EQ(configuration->pendingNames, (std::vector<CString>{u"bracket-3", u"bracket-4"}));
  EXPECT_TRUE(assembly->AreCostsCurrent());
  EXPECT_EQ(Queue().GetEventKind(sink), 3);
  EXPECT_EQ(Queue().UpdateCount() + Queue().AssemblyCount(), 1u);
  // The view is a local of the test and the assembly belongs to the project, which lives longer,
  // so it is detached before it goes out of scope.
  assembly->DetachTreeView(&view);
}

// Two configurations bear the same name. The one with id 2 is adopted first and is also the
// current one, so neither the order of adoption nor being current explains why id 1 is renamed:
// the lowest id is taken.
TEST_F(AssemblyDoc, ConfigurationRenameRenamesTheFirstByIdOnly) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* second = AdoptConfiguration(assembly, 2, u"Default");
  FakeAssemblyConfiguration* first = AdoptConfiguration(assembly, 1, u"Default");
  ASSERT_EQ(document->RenameConfiguration(u"Default", u"Heavy"), S_OK);
  EXPECT_EQ(first->name, CString(u"Heavy"));
  EXPECT_EQ(second->name, CString(u"Default"));
  EXPECT_EQ(Queue().GetEventKind(sink), 0);
}

// While command 1045 is running, a component change discards the assembly events already waiting
// and leaves one plain update in their place, so the earlier insertion is not handled by itself.
TEST_F(AssemblyDoc, ComponentChangeWithACommandRunningClearsTheAssemblyEvents) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  AdoptConfiguration(assembly);
  Queue().Post(sink, new Weldment::InsertComponentEvent(sink, u"queued"));
  bridge.activeCommands = {1045};
  long status = 1;
  ASSERT_EQ(TopComponent(u"bracket-1")->SetSuppression(0, &status), S_OK);
  EXPECT_EQ(Queue().AssemblyCount(), 0u);
  EXPECT_EQ(Queue().GetEventKind(sink), 0);

  // Without the command, the suppression the state handler set keeps 81 quiet.
  Queue().Clear();
  bridge.activeCommands.clear();
  assembly->SuppressNotification(81);
  sink->ComponentChangedNotify(nullptr);
  EXPECT_EQ(Queue().GetEventKind(sink), -1);
}

// A rename goes to the configuration first and then into the queue as event 7. While updates are
// queued that is all; when idle with a view the costs become outdated as well.
TEST_F(AssemblyDoc, RenamesPostTheirEventAndUnknownNamesAreIgnored) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  NullObserver view;
  assembly->AttachTreeView(&view);
  addin->queueUpdates = true;
  ASSERT_EQ(document->RenameComponent(u"bracket-1", u"bracket-9"), S_OK);
  EXPECT_EQ(configuration->log, (std::vector<std::string>{"Rename bracket-1 bracket-9"}));
  EXPECT_EQ(Queue().GetEventKind(sink), 7);
  EXPECT_TRUE(assembly->AreCostsCurrent());

  Queue().Clear();
  addin->queueUpdates = false;
  // Raised at the sink directly, without renaming anything in the host: the wrapper works from the
  // two names it is given.
  sink->ComponentRenamedNotify(u"bracket-2", u"bracket-8");
  EXPECT_EQ(Queue().GetEventKind(sink), 7);
  EXPECT_FALSE(assembly->AreCostsCurrent());

  Queue().Clear();
  configuration->log.clear();
  // No record has this name, so neither the configuration nor the queue hears of it. The log was
  // cleared just before, or the earlier renames would be found in it.
  sink->ComponentRenamedNotify(u"nothing-1", u"nothing-2");
  EXPECT_TRUE(configuration->log.empty());
  EXPECT_EQ(Queue().GetEventKind(sink), -1);
  assembly->DetachTreeView(&view);
}

// Shows which reloads concern an assembly: those of a document that one of its part or
// sub-assembly wrappers shows. The documents are taken by their index in the fixture tree: 0 is
// the bracket, 1 the gear and 6 the gear set.
TEST_F(AssemblyDoc, ReloadedDocumentsReachTheWrappersThatShowThem) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  CComPtr<Morvhost::IModelDocument> bracket(static_cast<Morvhost::IModelDocument*>(documents[0].p));
  CComPtr<Morvhost::IModelDocument> gear(static_cast<Morvhost::IModelDocument*>(documents[1].p));
  FakeComponentPart shown(u"bracket");
  shown.document = bracket;
  shown.mode = 1;
  shown.configurationCost = false;
  configuration->distinctParts = {&shown};

  // The gear is part of the tree, but no wrapper in the configuration shows it, so its reload
  // changes nothing.
  assembly->OnDocumentReloaded(gear);
  EXPECT_TRUE(shown.log.empty());
  EXPECT_EQ(Queue().GetEventKind(sink), -1);

  // An event is put in beforehand to show that a reload that does concern the assembly drops the
  // waiting assembly events and asks for one plain update. The part's costing mode is set again
  // after its reload, in that order.
  Queue().Post(sink, new Weldment::InsertComponentEvent(sink, u"queued"));
  assembly->OnDocumentReloaded(bracket);
  EXPECT_EQ(shown.log, (std::vector<std::string>{"OnDocumentReloaded", "SetCostingMode 1"}));
  EXPECT_EQ(Queue().AssemblyCount(), 0u);
  EXPECT_EQ(Queue().GetEventKind(sink), 0);

  // An assembly document reloads the nested wrapper of that document.
  Queue().Clear();
  CComPtr<Morvhost::IModelDocument> gearSet(static_cast<Morvhost::IModelDocument*>(documents[6].p));
  TestAssemblySink gearSetSink(gearSet);
  Weldment::AssemblyDoc nested(&gearSetSink, TopComponent(u"gear-set-1"));
  configuration->subAssemblies = {&nested};
  assembly->OnDocumentReloaded(gearSet);
  EXPECT_EQ(Queue().GetEventKind(sink), 0);  // the nested wrapper has no cost yet
  // The configuration holds a bare pointer to a wrapper that is a local of this test. It is taken
  // out before the wrapper is destroyed, as the configuration lives on with the project.
  configuration->subAssemblies.clear();

  Queue().Clear();
  // A document of type 3 is neither a part nor an assembly, so it is passed over. Open also
  // replaces the fixture's model, which is why this step comes last.
  Open(HostDocument(3, u"/virtual/sheet.mrvdrw", {}));
  assembly->OnDocumentReloaded(model);
  EXPECT_EQ(Queue().GetEventKind(sink), -1);
}

// The host raises the closing while it goes through its subscribers, and the handler deletes the
// very wrapper that is being called, along with the nested one. Both have to leave the lists
// without upsetting the raise.
TEST_F(AssemblyDoc, ClosingTheDocumentDeletesTheWrapperInsideTheRaise) {
  OpenTree();
  addin->active = model;
  Weldment::BaseModelInterface* wrapper = project->CreateDocumentWrapper(sink);
  auto* assembly = dynamic_cast<Weldment::AssemblyDoc*>(wrapper);
  ASSERT_TRUE(assembly);
  // A nested wrapper owned by the configuration goes with it, also unsubscribing during the raise.
  CComPtr<Morvhost::IModelDocument> gearSet(static_cast<Morvhost::IModelDocument*>(documents[6].p));
  // The test owns this sink, so its lists can still be inspected when the nested wrapper is gone.
  auto nestedSink = std::make_unique<TestAssemblySink>(gearSet);
  // Owns the nested wrapper, as opposed to the bare pointers in subAssemblies. Deleting the
  // configuration therefore also deletes the wrapper, which brings about the second unsubscription
  // during the raise.
  struct OwningConfiguration : FakeAssemblyConfiguration {
    using FakeAssemblyConfiguration::FakeAssemblyConfiguration;
    std::unique_ptr<Weldment::AssemblyDoc> nested;
  };
  auto owning = std::make_unique<OwningConfiguration>(1);
  owning->nested = std::make_unique<Weldment::AssemblyDoc>(nestedSink.get(), TopComponent(u"gear-set-1"));
  owning->subAssemblies = {owning->nested.get()};
  assembly->GetConfigurationManager().Adopt(std::move(owning));
  assembly->GetConfigurationManager().SetCurrent(1);
  EXPECT_EQ(nestedSink->SubscribedListCount(), 4);

  // After this call the wrapper is deleted, so the pointer "assembly" must not be used again. The
  // checks below go through the project and the two sinks.
  ASSERT_TRUE(app->CloseDocument(document));
  EXPECT_EQ(project->DocumentCount(), 0u);
  EXPECT_EQ(sink->SubscribedListCount(), 0);
  EXPECT_EQ(sink->references, 0);
  EXPECT_EQ(nestedSink->SubscribedListCount(), 0);
}

// An edit of a part queues event 4 and updates at once if the configuration says that the part
// needs recosting; if it knows no such part, nothing happens. The value 2 leads to a plain update
// event, without outdating the costs yet. With 14 suppressed, the host's edit goes unnoticed.
TEST_F(AssemblyDoc, InContextEditsQueueTheEditedPartOrAnUpdate) {
  struct Case {
    const char* what;
    bool recost, suppress14;
    int32_t value;  // 0: the host's own edit (a part, 1)
    int32_t kind;
    bool updated;
  } cases[] = {
      {"a component part queued for recosting", true, false, 0, 4, true},
      {"no part of that document", false, false, 0, -1, false},
      {"value 2 asks for an update", true, false, 2, 0, false},
      {"14 held back", true, true, 0, -1, false},
  };
  for (const Case& c : cases) {
    OpenTree();
    Weldment::AssemblyDoc* assembly = MakeAssembly();
    FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
    configuration->recostAnswer = c.recost;
    if (c.suppress14) assembly->SuppressNotification(14);
    if (c.value == 0)
      ASSERT_EQ(document->EditComponentInContext(u"bracket-1"), S_OK) << c.what;
    else
      sink->Notify15(nullptr, c.value);
    EXPECT_EQ(Queue().GetEventKind(sink), c.kind) << c.what;
    EXPECT_EQ(!assembly->AreCostsCurrent(), c.updated) << c.what;
    project->RemoveDocument(sink);
    addin->assemblyDocs.clear();
    addin->assemblySinks.clear();
    documents.clear();
    app->CloseAll();
    model = nullptr;
    document = nullptr;
  }
}

TEST_F(AssemblyDoc, ComponentConfigurationChangesPostUnlessTheDocumentIsInAMode) {
  Morvhost::ModelDescription bracket = HostDocument(1, u"/virtual/bracket.mrvprt", {});
  // The bracket gets a second configuration, copied from the first and then given its own name and
  // id, so that there is something to change to.
  bracket.configurations.push_back(bracket.configurations.front());
  bracket.configurations.back().name = u"Long";
  bracket.configurations.back().id = 2;
  documents.push_back(app->AddDocument(bracket));
  Open(HostDocument(2, u"/virtual/configs.mrvasm", {HostComponent(u"bracket-1", u"/virtual/bracket.mrvprt")}));
  sink = addin->AddAssembly(model);
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);

  // While the document reports mode 6, the change is not passed to the configuration. In mode 0
  // the same kind of change is logged there and queued as event 6.
  document->Modes().mode = 6;
  ASSERT_EQ(document->SetComponentConfiguration(u"bracket-1", u"Long"), S_OK);
  EXPECT_TRUE(configuration->log.empty());
  // 81 stayed open, so the host's 65 after the change asks for a plain update.
  EXPECT_EQ(Queue().GetEventKind(sink), 0);

  Queue().Clear();
  document->Modes().mode = 0;
  ASSERT_EQ(document->SetComponentConfiguration(u"bracket-1", u"Default"), S_OK);
  EXPECT_EQ(configuration->log, (std::vector<std::string>{"ChangeConfiguration bracket-1 Default"}));
  EXPECT_EQ(Queue().GetEventKind(sink), 6);
}

// A nested wrapper hears of the deletion through its own sink but posts it for the current
// assembly's sink. The subassembly's sink must have no event, as the update has to run where the
// costs are added up.
TEST_F(AssemblyDoc, ADeletionInASubAssemblyIsQueuedForTheTopAssembly) {
  OpenTree();
  Weldment::AssemblyDoc* top = MakeAssembly();
  project->SetCurrentDocument(top);
  CComPtr<Morvhost::IModelDocument> gearSet(static_cast<Morvhost::IModelDocument*>(documents[6].p));
  TestAssemblySink subSink(gearSet);
  {
    Weldment::AssemblyDoc nested(&subSink, TopComponent(u"gear-set-1"));
    subSink.ComponentDeletedNotify(u"gear-1");
    EXPECT_EQ(Queue().GetEventKind(sink), 5);
    EXPECT_EQ(Queue().GetEventKind(&subSink), -1);
  }
  // The project must not go on regarding this assembly as current once the test is over.
  project->SetCurrentDocument(nullptr);
}

// A tree that draws nothing and remembers the last names and the last component it was asked to
// show. The remaining methods are empty or answer null, just to satisfy the interface.
class NameRecordingTree : public Weldment::WeldmentTreeViewInterface {
 public:
  HWND GetWindow() override { return nullptr; }
  void SuspendUpdates() override {}
  void ResumeUpdates() override {}
  void* GetSelectedItem() override { return nullptr; }
  void RebuildTree() override {}
  void UpdateForEntity(const std::vector<CString>& entities) override { names = entities; }
  void SetTreeOption(bool) override {}
  void ShowComponent(Weldment::AssemblyInterface* assembly) override { shown = assembly; }
  std::vector<CString> names;
  Weldment::AssemblyInterface* shown = nullptr;
};

// The user's answer in the costing options sheet: a slot recognition kind typed in, accepted or not.
class TypedOptionsSheet : public Weldment::CostingOptionsSheetInterface {
 public:
  TypedOptionsSheet(int typed, bool accepted) : m_typed(typed), m_accepted(accepted) {}
  // The value is written into the options before the answer is given, even for a refusal. The
  // caller therefore has to throw away what the sheet changed if Run returns false.
  bool Run(Weldment::CostingOptionsInterface& options) override {
    options.SetSlotFeatureRecognitionType(m_typed);
    return m_accepted;
  }

 private:
  int m_typed;
  bool m_accepted;
};

TEST_F(AssemblyDoc, ShowInTreeAndTheCostingOptionsSheetActOnThisAssembly) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  AdoptConfiguration(assembly);
  auto tree = std::make_shared<NameRecordingTree>();
  assembly->ShowInTree();  // no tree: nothing to show in
  assembly->AdoptCostingTree(tree);
  assembly->ShowInTree();
  EXPECT_EQ(tree->shown, assembly);
  assembly->AdoptCostingTree(nullptr);

  // The refused row has to come first: at that point the document has no options of its own, and
  // -1 stands for that. The accepted rows then store 2 and replace it with 3.
  struct Case {
    int typed;
    bool accepted;
    int kept;
  } cases[] = {{2, false, -1}, {2, true, 2}, {3, true, 3}};
  for (const Case& c : cases) {
    // The factory is static and its lambda refers to the current row, so it is replaced in each
    // turn and taken out after the loop. The null body shows that the sheet is opened for the
    // whole assembly.
    Weldment::PartDoc::SetCostingOptionsSheetFactory([&](const CString& caption, Weldment::BodyInterface* body, HMODULE) {
      EXPECT_EQ(caption, CString(u"Costing Options"));
      EXPECT_EQ(body, nullptr);
      return std::make_unique<TypedOptionsSheet>(c.typed, c.accepted);
    });
    assembly->ShowCostingOptions();
    Weldment::CostingOptions* own = assembly->GetDocumentOptions();
    EXPECT_EQ(own ? own->GetSlotFeatureRecognitionType() : -1, c.kept) << c.typed << c.accepted;
  }
  Weldment::PartDoc::SetCostingOptionsSheetFactory(nullptr);
}

// A selection made in the host is turned into wrapper names for the tree, in the order the user
// selected: cover first, then the second bracket, although the wrappers are listed the other way
// round.
TEST_F(AssemblyDoc, NewSelectionReachesTheTreeThroughTheSameObjectQuery) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  auto tree = std::make_shared<NameRecordingTree>();
  assembly->AdoptCostingTree(tree);
  // Each wrapper holds its own proxy of the component: a pointer compare would find none.
  FakeComponentPart first(u"bracket [1]"), second(u"bracket [2]"), cover(u"cover");
  first.component = TopComponent(u"bracket-1");
  second.component = TopComponent(u"bracket-2");
  cover.component = TopComponent(u"cover-1");
  configuration->partWrappers = {&first, &second, &cover};
  // A selection reported while 42 is suppressed still reaches the tree, and the suppression is
  // over afterwards.
  assembly->SuppressNotification(42);
  ASSERT_EQ(document->UserSelect({u"cover-1", u"bracket-2"}), S_OK);
  EXPECT_EQ(tree->names, (std::vector<CString>{u"cover", u"bracket [2]"}));
  EXPECT_FALSE(assembly->GetSuppressor().IsSuppressed(42));

  // The pane is asked first: a pane that takes the components keeps the tree as it was; one that
  // refuses them (no multiple-selection page shown) leaves the selection to the tree.
  auto pane = std::make_shared<FakePane>();
  project->SetPane(pane);
  for (bool takes : {true, false}) {
    pane->takesComponents = takes;
    // Names and call log are emptied in each turn, so that the empty list in the first turn means
    // that the tree was left alone, and the second turn does not read the first turn's call.
    tree->names.clear();
    CallLog().clear();
    ASSERT_EQ(document->UserSelect({u"bracket-1"}), S_OK);
    EXPECT_EQ(CallLog(), std::vector<std::string>{"pane:ApplyComponentSelection 1"}) << takes;
    EXPECT_EQ(tree->names, takes ? std::vector<CString>{} : std::vector<CString>{u"bracket [1]"});
  }
  project->SetPane(nullptr);
  assembly->AdoptCostingTree(nullptr);
}

// ---- queries over component wrappers ----

TEST_F(AssemblyDoc, SortComponentsByNameIsStableAndIgnoresCase) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  FakeComponentPart beta(u"beta"), alpha1(u"Alpha"), alpha2(u"alpha"), gamma(u"Gamma"), alpha3(u"ALPHA");
  ComponentDocumentList list = {&beta, &alpha1, &alpha2, &gamma, &alpha3};
  assembly.SortComponentsByName(list);
  EXPECT_EQ(list, (ComponentDocumentList{&alpha1, &alpha2, &alpha3, &beta, &gamma}));
  // A sub-assembly among the parts compares equal to all of them: the list's merge decides its place.
  Weldment::AssemblyDoc sub(nullptr, CComPtr<Morvhost::IComponent>());
  ComponentDocumentList mixed = {&beta, &sub, &alpha1};
  assembly.SortComponentsByName(mixed);
  EXPECT_EQ(mixed, (ComponentDocumentList{&alpha1, &beta, &sub}));
}

// The sort compares four units at a time and sorts each run of equal units again: names that end inside,
// at and past the four units, a name before its continuations, units above 0x7FFF and zeros among them
// come in the order of the lower-cased names' own comparison, equal names in the list's order. Enough
// names that every run goes through the bucket passes as well as the small runs, and long runs of names
// alike in their first 8 and 20 units, told apart (or equal, in another case) only further on.
TEST_F(AssemblyDoc, SortComponentsByNameMatchesTheOrderOfTheLowerCasedNames) {
  std::vector<CString> names = {u"",          u"a",          u"A",          u"ab",        u"abc",       u"abcd",
                                u"ABCD",      u"abcde",      u"abcdefgh",   u"abcdefghi", u"abcdefgh",  u"abce",
                                u"b\u00e9",  u"\uff41bc",  u"\uffff",     u"zzzz",      u"zzzzzzzz",  u"Zzzz"};
  // The length is given explicitly because a plain literal would end at the first zero. The names
  // then truly have 3 and 6 units, with zeros that the comparison must count.
  names.push_back(CString(std::u16string_view(u"ab\0", 3)));
  names.push_back(CString(std::u16string_view(u"ab\0\0\0c", 6)));
  // Stepping by 37 modulo 101 scatters the numbers and runs through them almost three times, so
  // there are repeated names in no particular order. Every third one starts with a small letter,
  // so the repeats also differ in case.
  for (int i = 0; i < 300; ++i) names.push_back(CString::FromUtf8((i % 3 ? "Bracket-" : "bracket-") + std::to_string((i * 37) % 101)));
  // The common beginning is 20 units long, so these names are told apart only after it. Stepping
  // by 13 modulo 29 makes repeats, and every fifth name has a dash at the end, which puts a name
  // next to its own continuation.
  for (int i = 0; i < 120; ++i)
    names.push_back(CString::FromUtf8(std::string("Housing-Cover-Plate-") + (i % 2 ? "A" : "a") + std::to_string((i * 13) % 29) + (i % 5 ? "" : "-")));
  // The list keeps pointers to the parts while more are being added. A deque leaves its elements
  // in place when it grows at the end; a vector could move them and leave the pointers dangling.
  std::deque<FakeComponentPart> parts;
  ComponentDocumentList list;
  std::vector<std::pair<CString, Weldment::ModelInterface*>> expected;
  for (const CString& name : names) {
    parts.emplace_back(name);
    list.push_back(&parts.back());
    expected.emplace_back(CString(name).MakeLower(), &parts.back());
  }
  // Compares the names alone. Comparing whole pairs would order equal names by the address of
  // their part, and the list's order, which the sort has to keep, would be lost.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  assembly.SortComponentsByName(list);
  ASSERT_EQ(list.size(), expected.size());
  auto at = list.begin();
  for (size_t i = 0; i < expected.size(); ++i, ++at)
    EXPECT_EQ(*at, expected[i].second) << i << ": " << expected[i].first.ToUtf8();
  // The next sort of the same assembly, in the buffers the long one left, sees its own three names only.
  ComponentDocumentList few = {&parts[3], &parts[2], &parts[0]};
  // The three parts go in backwards and come out in order. Anything left over from the 400 or so
  // names sorted before would show as a wrong entry or a wrong length.
  assembly.SortComponentsByName(few);
  EXPECT_EQ(few, (ComponentDocumentList{&parts[0], &parts[2], &parts[3]}));
}

// A part stays in the list if it is found without the option mark somewhere in the levels, or not
// found at all. Bolt is marked at the top but not below and stays; screw is marked in its one
// place and is dropped; nut is unmarked; washer is in no assembly.
TEST_F(AssemblyDoc, FilterCostablePartsByTheirMarksThroughTheLevels) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* top = AdoptConfiguration(&assembly);
  Weldment::AssemblyDoc sub(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* below = AdoptConfiguration(&sub);
  FakeComponentPart boltTop(u"bolt"), screwTop(u"screw"), nutTop(u"nut"), boltBelow(u"bolt");
  boltTop.option = true;
  screwTop.option = true;
  top->topLevelParts = {&boltTop, &screwTop, &nutTop};
  top->topLevelSubAssemblies = {&sub};
  below->topLevelParts = {&boltBelow};

  FakeComponentPart bolt(u"bolt"), screw(u"screw"), nut(u"nut"), washer(u"washer");
  // Set beforehand to show that the filter also clears the check mark. It ends up set for a part
  // that is marked in one place and unmarked in another, as with bolt.
  nut.checkMark = true;
  ComponentDocumentList parts = {&bolt, &screw, &nut, &washer};
  assembly.FilterCostableParts(parts);
  EXPECT_EQ(parts, (ComponentDocumentList{&bolt, &nut, &washer}));
  EXPECT_TRUE(bolt.checkMark);   // marked at the top, unmarked below
  EXPECT_FALSE(nut.checkMark);   // cleared, unmarked only
  ComponentDocumentList none;
  assembly.FilterCostableParts(none);
  EXPECT_TRUE(none.empty());
}

// Nut has no override and is left out. The other two are listed as washer before bolt, so the
// expected result also depends on the sorting.
TEST_F(AssemblyDoc, OverriddenPartsOfTheDirectComponentsComeSortedByName) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(&assembly);
  FakeComponentPart washer(u"washer"), bolt(u"Bolt"), nut(u"nut");
  washer.partOverride = bolt.partOverride = true;
  configuration->partWrappers = {&washer, &nut, &bolt};
  ComponentDocumentList parts;
  assembly.CollectOverriddenParts(parts);
  EXPECT_EQ(parts, (ComponentDocumentList{&bolt, &washer}));
}

// A wrapper is exchanged for the one with the same name, in any case, in the current assembly,
// provided that one has a configuration. In all other cases the caller gets back what it passed
// in, including null.
TEST_F(AssemblyDoc, ResolvePartWrapperPrefersTheCurrentAssemblysCostedWrapper) {
  Weldment::AssemblyDoc assembly(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(&assembly);
  FakeComponentPart held(u"bolt"), unconfigured(u"nut"), asked(u"BOLT"), askedNut(u"nut"), stranger(u"rivet");
  unconfigured.hasConfiguration = false;
  configuration->distinctParts = {&held, &unconfigured};
  EXPECT_EQ(assembly.ResolvePartWrapper(&asked), &asked);  // no current assembly yet
  project->SetCurrentDocument(&assembly);
  EXPECT_EQ(assembly.ResolvePartWrapper(&asked), &held);
  EXPECT_EQ(assembly.ResolvePartWrapper(&askedNut), &askedNut);
  EXPECT_EQ(assembly.ResolvePartWrapper(&stranger), &stranger);
  EXPECT_EQ(assembly.ResolvePartWrapper(nullptr), nullptr);
  project->SetCurrentDocument(nullptr);
}

// Marks are compared as host objects and not as pointers, and they last until the next save, which
// clears them.
TEST_F(AssemblyDoc, HostObjectMarksFollowTheSameObjectQuery) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  // Distinct proxies: each lookup gives a new object for the same component.
  assembly->MarkHostObject(TopComponent(u"bracket-1"));
  EXPECT_TRUE(assembly->IsHostObjectMarked(TopComponent(u"bracket-1")));
  EXPECT_FALSE(assembly->IsHostObjectMarked(TopComponent(u"bracket-2")));
  sink->SaveNotify();
  EXPECT_FALSE(assembly->IsHostObjectMarked(TopComponent(u"bracket-1")));
}

// ---- the sample ----

TEST_F(AssemblyDoc, GearboxSampleWalksIntoItsFiveComponents) {
  // The sample is found through this environment variable. It is checked first, because building a
  // path from a null pointer is not allowed.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  const CString path = CString::FromUtf8(
      (std::filesystem::path(source) / "resources/samples/gearbox-assembly.mrvasm").string());
  std::string error;
  CComPtr<Morvhost::HostDocument> opened = app->OpenDocument(path, error);
  ASSERT_TRUE(opened) << error;
  // The file is opened through the application and not through the fixture's Open, so the
  // fixture's document and model are set by hand. TopComponent and AddAssembly work on them.
  document = opened;
  model = static_cast<Morvhost::IModelDocument*>(opened.p);
  sink = addin->AddAssembly(model);
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  EXPECT_EQ(NamesOf(assembly->GetPartRecords()),
            (std::vector<std::string>{"Block-1", "Shaft-1", "Bracket-1", "Bracket-2", "Cover-1"}));
  for (const auto& record : assembly->GetPartRecords()) EXPECT_TRUE(record.modelDocument) << record.name;
  EXPECT_EQ(assembly->CollectComponentsByDisplayName(u"bracket [Default]").size(), 2u);
  EXPECT_TRUE(bridge.messages.empty());

  long status = 1;
  ASSERT_EQ(TopComponent(u"Bracket-2")->SetSuppression(0, &status), S_OK);
  // The log is not cleared in this test: the first entry belongs to this first change, and the
  // rename further down is looked for at the end.
  EXPECT_EQ(configuration->log.front(), "SetAside Bracket-2");
  EXPECT_EQ(Queue().GetEventKind(sink), 5);

  Queue().Clear();
  ASSERT_EQ(opened->RenameComponent(u"Cover-1", u"Lid-1"), S_OK);
  EXPECT_EQ(configuration->log.back(), "Rename Cover-1 Lid-1");
  EXPECT_EQ(Queue().GetEventKind(sink), 7);

  Queue().Clear();
  ASSERT_EQ(opened->AddComponent(u"Block-2", u"machined-block.mrvprt"), S_OK);
  EXPECT_EQ(configuration->pendingNames, std::vector<CString>{u"Block-2"});
  EXPECT_EQ(Queue().GetEventKind(sink), 3);
  // A rename, an insert and a suppression are no saves.
  EXPECT_FALSE(assembly->IsSaved());
}

// ---- the costing data in the document ----


TEST_F(AssemblyDoc, ACostedAssemblyKeepsItsRecordAcrossSaveCloseAndReopen) {
  AdtConfigurationMaker maker;
  Weldment::AssemblyDoc* first = SaveCostedBox();
  ASSERT_TRUE(AdtCurrent(first));
  EXPECT_TRUE(first->IsSaved());
  const AdtBytes saved = AdtStreamOf(document);
  ASSERT_GE(saved.size(), 4u);
  // The record starts with its format version, and the first byte holds 17. The tests of older and
  // newer data rely on that position.
  EXPECT_EQ(saved[0], 17);

  std::string folder = (std::filesystem::temp_directory_path() / "assemblydoc-roundtrip-XXXXXX").string();
  // Replaces the six X in the string itself and creates the folder under that name, so "folder"
  // must be a writable string and is the true path from here on.
  ASSERT_TRUE(mkdtemp(folder.data()));
  const CString path = CString::FromUtf8(folder + "/box.mrvasm");
  std::string error;
  ASSERT_TRUE(document->SaveTo(path, error)) << error;
  // Read after SaveTo and not before, so that the comparison with the reopened document uses the
  // stream as it stood once the file was written.
  const AdtBytes written = AdtStreamOf(document);
  // The wrapper goes first, then the host document and the last references to it. What the
  // reopened wrapper shows can then come from the file alone.
  project->RemoveDocument(sink);
  app->CloseDocument(document);
  model.Release();
  document.Release();

  document = app->OpenDocument(path, error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  sink = addin->AddAssembly(model);
  EXPECT_EQ(AdtStreamOf(document), written);
  Weldment::AssemblyDoc* reopened = MakeAssembly();
  reopened->Load();
  reopened->Load();  // a second load reads nothing
  EXPECT_TRUE(bridge.messages.empty());
  FakeAssemblyConfiguration* configuration = AdtCurrent(reopened);
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->GetConfigurationId(), 1);
  EXPECT_EQ(configuration->totalCost, 321.5);
  EXPECT_TRUE(reopened->HasCostingData());
  EXPECT_TRUE(reopened->IsRollUpByLevel());
  // True here is the value that SaveCostedBox stored with SetHideFlag(true). A record without this
  // field gives false.
  EXPECT_TRUE(reopened->IsHideFlagClear());
  EXPECT_TRUE(reopened->GetRecordSwitch2());
  EXPECT_FALSE(reopened->GetRecordSwitch1());
  EXPECT_EQ(reopened->GetOperationDefinitions().Definitions().size(), 1u);
  // The component wrappers are made from the walk once, and the saved template is asked for again.
  EXPECT_EQ(AdtCount(configuration->log, "CreateComponents 2 0"), 1);
  EXPECT_EQ(AdtCount(configuration->log, "SetCostingTemplate requested.mrvctc quiet"), 1);
  EXPECT_NE(reopened->GetDocumentOptions(), nullptr);
  std::error_code ignored;
  // The form with an error code is used so that a failed clean-up neither throws nor fails the
  // test.
  std::filesystem::remove_all(folder, ignored);
}

// The stream is written by hand in the order of the older format: the version, the configurations,
// the operation definitions and the document options. If the reader's order changes for version
// 13, this test has to notice it.
TEST_F(AssemblyDoc, AVersion13RecordLeavesTheLaterFieldsAtTheirFirstValues) {
  AdtConfigurationMaker maker;
  OpenBox();
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << 13;
    Weldment::AssemblyConfigurationManager stored(nullptr);
    auto owned = std::make_unique<FakeAssemblyConfiguration>(1, u"Default");
    owned->totalCost = 40.0;
    stored.Adopt(std::move(owned));
    stored.ActivateConfiguration(1);
    stored.Write(writer);
    writer << 0 << false;               // no definitions, no document options
    writer << 1 << 0 << true << true;   // what a version-13 reader does not take
    // Written out inside the block, before the bytes are taken from the memory stream; what the
    // writer still held back would be missing from the record.
    writer.Flush();
  }
  AdtBytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  AdtPutStream(model, bytes);
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  assembly->Load();
  EXPECT_TRUE(bridge.messages.empty());
  ASSERT_TRUE(AdtCurrent(assembly));
  EXPECT_EQ(AdtCurrent(assembly)->totalCost, 40.0);
  EXPECT_FALSE(assembly->IsRollUpByLevel());
  EXPECT_FALSE(assembly->IsHideFlagClear());
  EXPECT_FALSE(assembly->GetRecordSwitch1());
  EXPECT_FALSE(assembly->GetRecordSwitch2());
}

// A record cut short, damaged or newer opens with one message and nothing of it; the host's saves keep the
// stored stream as it was until the assembly is costed again.
TEST_F(AssemblyDoc, DamagedOrNewerDataOpensWithOneMessageAndIsKeptUntilRecosted) {
  AdtConfigurationMaker maker;
  // Just the stored stream is of interest here. The wrapper and the documents are closed again
  // below, and each case starts from a new box.
  SaveCostedBox();
  const AdtBytes good = AdtStreamOf(document);
  ASSERT_GT(good.size(), 40u);
  project->RemoveDocument(sink);
  app->CloseAll();
  documents.clear();

  AdtBytes newer = good;
  // One more than the version that is written today, so the reader has to refuse it although the
  // rest of the record is sound.
  newer[0] = 18;
  AdtBytes marker = good;
  // The first configuration's record starts with its marker, after the count, the date and one summary.
  const uint8_t tag[] = {0x47, 0x46, 0x43, 0x41};
  const auto at = std::search(marker.begin(), marker.end(), std::begin(tag), std::end(tag));
  ASSERT_NE(at, marker.end());
  *at = 0;
  const std::pair<const char*, AdtBytes> cases[] = {
      {"cut in half", AdtBytes(good.begin(), good.begin() + good.size() / 2)},
      {"last byte missing", AdtBytes(good.begin(), good.end() - 1)},
      {"damaged configuration", marker},
      {"newer format", newer},
  };
  // From here on the configurations leave files when read. With the last byte missing, for
  // instance, configurations may already have been read before the damage is met, and their files
  // have to go with them.
  AdtReadsMakeFiles() = true;
  for (const auto& [name, stored] : cases) {
    SCOPED_TRACE(name);
    bridge.messages.clear();
    OpenBox();
    AdtPutStream(model, stored);
    Weldment::AssemblyDoc* assembly = MakeAssembly();
    const size_t filesBefore = project->GetTemporaryFiles().size();
    assembly->Load();
    // What the configurations read before the damage made is gone with them.
    EXPECT_EQ(project->GetTemporaryFiles().size(), filesBefore);
    for (const auto& entry : std::filesystem::directory_iterator(mrv::GetPrivateTempFolder().ToUtf8()))
      EXPECT_EQ(entry.path().filename().string().rfind("assemblydoc-test-", 0), std::string::npos) << entry.path();
    ASSERT_EQ(bridge.messages.size(), 1u);
    EXPECT_NE(bridge.messages[0].Find(u"box.mrvasm"), -1) << bridge.messages[0].ToUtf8();
    EXPECT_TRUE(assembly->IsStoredDataKept());
    EXPECT_TRUE(assembly->GetConfigurationManager().IsEmpty());
    EXPECT_FALSE(assembly->IsRollUpByLevel());
    EXPECT_EQ(assembly->GetOperationDefinitions().Definitions().size(), 0u);

    // Makes a new configuration, as the failed load left none. Its cost is then changed without a
    // recost, so the save that follows has something it could write and still must leave the
    // stored bytes exactly as they were.
    assembly->SelectActiveConfiguration();
    ASSERT_TRUE(AdtCurrent(assembly));
    AdtCurrent(assembly)->totalCost = 5.0;
    document->Raise(9);
    EXPECT_EQ(AdtStreamOf(document), stored);
    // The recost ends the keeping of the old data. The next save then replaces the stream with a
    // record of the present version.
    assembly->RecostCurrentConfiguration();
    document->Raise(9);
    const AdtBytes rewritten = AdtStreamOf(document);
    EXPECT_NE(rewritten, stored);
    ASSERT_FALSE(rewritten.empty());
    EXPECT_EQ(rewritten[0], 17);
    project->RemoveDocument(sink);
    app->CloseAll();
    documents.clear();
  }
  AdtReadsMakeFiles() = false;
}

// Who saves: the current assembly always; another one (a sub-assembly) only in costing mode 0, without its
// own values and with a cost. A sub-assembly that saves takes over the top's roll-up and first switch.
TEST_F(AssemblyDoc, ASubAssemblySavesOnlyWhenCostedByItsPartsAndTakesOverTheTopSettings) {
  AdtConfigurationMaker maker;
  // The first row is the one that meets all conditions, and each of the others breaks a single
  // one, so a failure points to the condition that is not observed.
  struct Case {
    const char* name;
    int32_t mode;
    bool ownValues;
    double total;
    bool written;
  } cases[] = {
      {"costed by its parts", 0, false, 50.0, true},
      {"its own values in mode 1", 1, false, 50.0, false},
      {"own values flag", 0, true, 50.0, false},
      {"no cost", 0, false, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CComPtr<Morvhost::HostDocument> sub =
        app->AddDocument(HostDocument(2, u"/virtual/kit.mrvasm", {HostComponent(u"bolt-1", u"/virtual/bolt.mrvprt")}));
    Open(HostDocument(2, u"/virtual/top.mrvasm", {HostComponent(u"kit-1", u"/virtual/kit.mrvasm")}));
    TestAssemblySink* subSink = addin->AddAssembly(static_cast<Morvhost::IModelDocument*>(sub.p));
    sink = addin->AddAssembly(model);
    Weldment::AssemblyDoc* top = MakeAssembly();
    top->SetRollUpByLevel(true);
    top->SetRecordSwitch1(true);
    // Makes sure that the top is the project's current assembly. If the nested one were, it would
    // be saved in all rows and the table would prove nothing.
    ASSERT_EQ(project->GetAssembly(false), top);
    auto nested = std::make_unique<Weldment::AssemblyDoc>(subSink, TopComponent(u"kit-1"));
    AdoptConfiguration(nested.get())->totalCost = c.total;
    nested->SetCostingMode(c.mode);
    nested->SetOwnValuesFlag(c.ownValues);
    nested->SaveCostingData();
    EXPECT_EQ(!AdtStreamOf(sub).empty(), c.written);
    EXPECT_EQ(nested->IsSaved(), c.written);
    // The top has both settings on and the nested assembly starts with them off, so they are on
    // here only if the save took them over.
    EXPECT_EQ(nested->IsRollUpByLevel(), c.written);
    EXPECT_EQ(nested->GetRecordSwitch1(), c.written);
    // Taken over for good: the top going back does not reach the sub-assembly.
    top->SetRollUpByLevel(false);
    EXPECT_EQ(nested->IsRollUpByLevel(), c.written);
    // The nested wrapper belongs to the test and not to the project. It goes before the top and
    // the documents do, while its sink and its document still exist.
    nested.reset();
    project->RemoveDocument(sink);
    app->CloseAll();
  }
}

TEST_F(AssemblyDoc, SetBaselineHandsTheManagerABaselineOfTheCurrentConfigurationBetweenItsEvents) {
  // Writes and reads nothing; it is there so that the manager has a baseline to keep. It takes
  // ownership of the picture it is given, since the caller does not delete it.
  struct NoBaseline : Weldment::AssemblyBaselineInterface {
    mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
    mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
    // The baseline owns the picture it is given.
    void SetPicture(Gdiplus::Bitmap* given) override { picture.reset(given); }
    std::unique_ptr<Gdiplus::Bitmap> picture;
  };
  std::vector<Weldment::AssemblyConfigInterface*> madeOf;
  // Records which configuration a baseline is made of. The lambda refers to a local vector and the
  // factory is static, so it is taken out at the end of the test.
  Weldment::AssemblyConfigurationManager::SetBaselineFactory([&](Weldment::AssemblyConfigInterface* from) {
    madeOf.push_back(from);
    return std::make_unique<NoBaseline>();
  });
  OpenBox();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  std::vector<std::string> events;
  struct Listener {
    std::vector<std::string>& events;
    void Setting(Weldment::AssemblyInterface*) { events.push_back("setting"); }
    void Set(Weldment::AssemblyInterface*) { events.push_back("set"); }
  } listener{events};
  assembly->BaselineSetting += std::make_pair(&listener, &Listener::Setting);
  assembly->BaselineSet += std::make_pair(&listener, &Listener::Set);
  // Without a configuration both events are raised although no baseline is made. That is why four
  // events are expected below, but one entry in madeOf.
  assembly->SetBaseline();
  EXPECT_EQ(assembly->GetConfigurationManager().GetBaseline(), nullptr);
  FakeAssemblyConfiguration* configuration = AdoptConfiguration(assembly);
  assembly->SetBaseline();
  EXPECT_NE(assembly->GetConfigurationManager().GetBaseline(), nullptr);
  EXPECT_EQ(madeOf, std::vector<Weldment::AssemblyConfigInterface*>{configuration});
  EXPECT_EQ(events, (std::vector<std::string>{"setting", "set", "setting", "set"}));
  assembly->DeleteBaseline();
  EXPECT_EQ(assembly->GetConfigurationManager().GetBaseline(), nullptr);
  assembly->BaselineSetting -= std::make_pair(&listener, &Listener::Setting);
  assembly->BaselineSet -= std::make_pair(&listener, &Listener::Set);
  Weldment::AssemblyConfigurationManager::SetBaselineFactory(nullptr);
}

TEST_F(AssemblyDoc, ReloadAndSelectionMakeTheHostsActiveConfigurationCurrent) {
  AdtConfigurationMaker maker;
  OpenBox();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  // Id 9 is adopted first and so becomes current, but the host's document does not have it.
  // Selecting the active configuration has to switch to 1 and drop the other.
  AdoptConfiguration(assembly, 9, u"Gone");
  AdoptConfiguration(assembly, 1, u"Default");
  EXPECT_EQ(assembly->SelectActiveConfiguration(), 1);
  EXPECT_EQ(assembly->GetConfigurationManager().Find(9), nullptr);
  ASSERT_TRUE(AdtCurrent(assembly));
  EXPECT_EQ(AdtCurrent(assembly)->GetConfigurationId(), 1);

  // A reload drops what was there and reads the document again; without saved data the active
  // configuration is made new.
  AdtCurrent(assembly)->totalCost = 70.0;
  assembly->ReloadFromHostDocument(model);
  ASSERT_TRUE(AdtCurrent(assembly));
  EXPECT_EQ(AdtCurrent(assembly)->GetConfigurationId(), 1);
  EXPECT_EQ(AdtCurrent(assembly)->totalCost, 0.0);
}

}  // namespace

TEST_F(AssemblyDoc, InstancesByNameGroupingSwitchesUpdateMarkCoveringAndChangeEvent) {
  Weldment::AssemblyDoc top(nullptr, CComPtr<Morvhost::IComponent>());
  Weldment::AssemblyDoc sub(nullptr, CComPtr<Morvhost::IComponent>());
  FakeAssemblyConfiguration* topConfiguration = AdoptConfiguration(&top);
  FakeAssemblyConfiguration* subConfiguration = AdoptConfiguration(&sub);
  FakeComponentPart bolt(u"Bolt"), upper(u"BOLT"), nut(u"Nut"), inner(u"bolt");
  topConfiguration->topLevelParts = {&bolt, &upper, &nut};
  topConfiguration->topLevelSubAssemblies = {&sub};
  subConfiguration->topLevelParts = {&inner};
  // One instance each (the fake's count): two at the top, one inside the sub-assembly.
  EXPECT_EQ(top.CountInstancesByName(&bolt), 3);
  EXPECT_EQ(top.CountInstancesByName(&nut), 1);
  EXPECT_EQ(sub.CountInstancesByName(&bolt), 1);
  EXPECT_EQ(top.CountInstancesByName(nullptr), 0);

  // The grouping flags are the record's two switches.
  EXPECT_FALSE(top.IsGroupingSameParts());
  top.SetRecordSwitch2(true);
  EXPECT_TRUE(top.IsGroupingSameParts());
  EXPECT_FALSE(top.IsGroupingNestedParts());
  top.SetRecordSwitch1(true);
  EXPECT_TRUE(top.IsGroupingNestedParts());

  EXPECT_EQ(top.GetUpdatePending(), 0);
  top.SetUpdatePending(1);
  EXPECT_EQ(top.GetUpdatePending(), 1);
  EXPECT_FALSE(sub.IsCoveredByAssembly());
  sub.SetCoveredByAssembly(true);
  EXPECT_TRUE(sub.IsCoveredByAssembly());
  int raised = 0;
  struct Listener {
    int* raised;
    void On(Weldment::AssemblyInterface*) { ++*raised; }
  } listener{&raised};
  top.AssemblyChanged += std::make_pair(&listener, &Listener::On);
  // Raises the event by hand, as the code using the assembly would, to check that a subscribed
  // listener is called exactly once.
  top.AssemblyChanged(&top);
  EXPECT_EQ(raised, 1);
}

namespace {

// Adds a count of the requests to stop redrawing to the recording tree; all else is inherited.
class SuspendCountingTree : public NameRecordingTree {
 public:
  void SuspendUpdates() override { ++suspended; }
  int suspended = 0;
};

}  // namespace

// Names are looked up as display names in any case and through the levels, the host's selection is
// replaced by what was found, and then the command for the flag is run: 1471 for false and 1472
// for true.
TEST_F(AssemblyDoc, MarkInHostSelectsTheNamedComponentsAndRunsTheCommandOfTheFlag) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  std::vector<std::string> commands;
  app->SetCommandAction(1471, [&] { commands.push_back("excluded"); });
  app->SetCommandAction(1472, [&] { commands.push_back("included"); });
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  auto selected = [&selection] {
    long count = 0;
    selection->GetSelectedObjectCount(-1, &count);
    return count;
  };
  // A component outside the names is selected first. If it were kept, the count after the first
  // call would be 3.
  assembly->SelectComponentByName(u"shaft-1");
  assembly->MarkInHost({u"bracket []"}, false);
  EXPECT_EQ(selected(), 2) << "both brackets, the earlier selection cleared";
  assembly->MarkInHost({u"BRACKET []", u"gear []"}, true);
  // Two brackets at the top and two gears inside the gear set. The brackets from the call before
  // are not counted twice, since the selection starts anew.
  EXPECT_EQ(selected(), 4);
  assembly->MarkInHost({}, true);
  EXPECT_EQ(commands, (std::vector<std::string>{"excluded", "included"})) << "no names, no command";
}

// A part the host excludes has no record after the walk; naming it still selects it, so that the host
// can be told to cost it again.
TEST_F(AssemblyDoc, MarkInHostFindsThePartsTheHostExcludes) {
  // The mark is set on the document before the wrapper is made, as the constructor already walks
  // the components and would otherwise record the cover as a normal part.
  OpenTree();
  for (auto& component : document->Description().ActiveConfiguration()->components)
    if (component.name == CString(u"cover-1")) component.excluded = true;
  Weldment::AssemblyDoc::SetHostQueries(nullptr);  // the host's own marks
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  assembly->ScanComponents();
  const std::vector<CString> excluded = assembly->GetExcludedPartNames();
  ASSERT_EQ(excluded.size(), 1u);
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  // The name is passed in capitals, so the excluded names too must be matched without regard to
  // case.
  assembly->MarkInHost({CString(excluded[0]).MakeUpper()}, true);
  long count = 0;
  selection->GetSelectedObjectCount(-1, &count);
  ASSERT_EQ(count, 1);
  CComPtr<Morvhost::IComponent> selected;
  // The host counts selected objects from 1, so this is the first and, by the check above, the
  // only one.
  selection->GetSelectedObjectComponent(1, -1, &selected);
  ASSERT_TRUE(selected);
  CComBSTR name;
  selected->GetName(&name.m_str);
  EXPECT_EQ(CString(name.m_str), CString(u"cover-1"));
}

// With a tree in place the call stops its redrawing once, so that it does not draw during a
// template change; without one it has to return quietly.
TEST_F(AssemblyDoc, PrepareTemplateChangeStopsTheTreesRedrawing) {
  OpenTree();
  Weldment::AssemblyDoc* assembly = MakeAssembly();
  assembly->PrepareTemplateChange();  // no tree: nothing to stop
  auto tree = std::make_shared<SuspendCountingTree>();
  assembly->AdoptCostingTree(tree);
  assembly->PrepareTemplateChange();
  EXPECT_EQ(tree->suspended, 1);
  assembly->AdoptCostingTree(nullptr);
}
