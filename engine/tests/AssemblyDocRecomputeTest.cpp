// The assembly wrapper's update paths over the stand-in host: the choice Recalculate makes between costing
// now, running the queued assembly events and marking the costs outdated; the events each rebuild variant
// raises; the costing options applied to the component parts' bodies; and the sample gearbox recomputed
// when one of its parts changes and given its components when it opens without costing data.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyConfigurationData.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyDoc.h"
#include "AssemblyProjectTestSupport.h"
#include "AssemblyTestSupport.h"
#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "NeutralBody.h"
#include "PostEvent.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "ui/mfc/ModalRunner.h"

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::FakeComponentPart;
using assemblytest::HostComponent;
using assemblytest::HostDocument;
using assemblytest::NamedHostQueries;
using parttest::TestAssemblySink;
using parttest::TestPartAddin;
using Weldment::AssemblyInterface;
using Weldment::WeldmentPrj;

namespace assembly_doc_recompute_test {

using Strings = std::vector<std::string>;

// One instance serves a whole test, so its counter and message list add up over the cases. The
// tables compare the counter with a reading taken before each call, and the gearbox test expects
// the list to stay empty.
class AdrBridge : public FakeBridge {
 public:
  int commandStatesCleared = 0;
  std::vector<CString> messages;
  void ClearCommandStates() override { ++commandStatesCleared; }
  // Records the box and answers 1 at once, so nothing waits for a user.
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t, int32_t, const CString&) override {
    messages.push_back(text + u": " + message);
    return 1;
  }
};

// What the wrapper raised, in order; whether its notifications were held when a recalculation started.
class AdrEvents {
 public:
  // Subscribes to six of the wrapper's events. Attach it after a case has been arranged: whatever
  // the arranging raises then stays out of the log that is compared.
  explicit AdrEvents(Weldment::AssemblyDoc* doc) : m_doc(doc) {
    doc->RecalculationStarted += std::make_pair(this, &AdrEvents::Started);
    doc->ReadyChanged += std::make_pair(this, &AdrEvents::Ready);
    doc->CostsChanged += std::make_pair(this, &AdrEvents::Costs);
    doc->RebuildRequired += std::make_pair(this, &AdrEvents::Rebuild);
    doc->CostsRecalculated += std::make_pair(this, &AdrEvents::Recalculated);
    doc->CostsOutdated += std::make_pair(this, &AdrEvents::Outdated);
  }
  // Takes out the same object and method pairs the constructor put in. The wrapper is held by a
  // plain pointer, so the recorder has to go first; in the tables it ends with its loop pass,
  // before FreshAssembly removes that wrapper.
  ~AdrEvents() {
    m_doc->RecalculationStarted -= std::make_pair(this, &AdrEvents::Started);
    m_doc->ReadyChanged -= std::make_pair(this, &AdrEvents::Ready);
    m_doc->CostsChanged -= std::make_pair(this, &AdrEvents::Costs);
    m_doc->RebuildRequired -= std::make_pair(this, &AdrEvents::Rebuild);
    m_doc->CostsRecalculated -= std::make_pair(this, &AdrEvents::Recalculated);
    m_doc->CostsOutdated -= std::make_pair(this, &AdrEvents::Outdated);
  }
  AdrEvents(const AdrEvents&) = delete;
  AdrEvents& operator=(const AdrEvents&) = delete;

  Strings log;
  // Starts true and can only turn false, so it also reads true when no recalculation started. It
  // says something only for a case whose log holds "RecalculationStarted".
  bool heldWhileRunning = true;

 private:
  void Started() {
    log.push_back("RecalculationStarted");
    // One registered notification that is not suppressed at this moment is enough to clear the
    // flag. ExpectNothingHeld is the counterpart, checking after the call that each of them was
    // let go again.
    for (int id : Weldment::AssemblyDoc::kRegisteredNotifications)
      if (!m_doc->GetSuppressor().IsSuppressed(id)) heldWhileRunning = false;
  }
  void Ready(bool ready) { log.push_back(ready ? "Ready true" : "Ready false"); }
  void Costs() { log.push_back("CostsChanged"); }
  void Rebuild(AssemblyInterface*) { log.push_back("RebuildRequired"); }
  void Recalculated(AssemblyInterface*) { log.push_back("CostsRecalculated"); }
  void Outdated(AssemblyInterface*) { log.push_back("CostsOutdated"); }

  Weldment::AssemblyDoc* m_doc;
};

// A queued event of a given kind that only notes that it ran.
class AdrQueuedEvent : public Weldment::PostEvent {
 public:
  // The list is written through a plain pointer when the event runs, so it has to outlive the time
  // the event spends in the queue.
  AdrQueuedEvent(int32_t kind, Strings* ran) : PostEvent(u"test"), m_kind(kind), m_ran(ran) {}
  void Run() override { m_ran->push_back("queued " + std::to_string(m_kind)); }
  int32_t GetKind() override { return m_kind; }

 private:
  int32_t m_kind;
  Strings* m_ran;
};

// Has the signature of the configuration factory. It passes the id on, ignores the assembly and
// names each configuration "Default".
std::unique_ptr<Weldment::AssemblyConfigInterface> AdrMakeFake(int32_t id, AssemblyInterface*) {
  return std::make_unique<FakeAssemblyConfiguration>(id, u"Default");
}

// Matches a whole entry, not a part of one: "Recalculate 1" is not found in an entry that merely
// contains it.
bool AdrHas(const Strings& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// A box of two brackets on the stand-in host, the project's current assembly, with the pane shown and
// updates queued: the state in which the queue's drain recalculates an assembly at once.
class AdrWorld : public assemblytest::AssemblyProjectTest<AdrBridge> {
 public:
  // The table rows arrange the world through a reference to it.
  using AssemblyProjectTest::addin;
  using AssemblyProjectTest::bridge;
  using AssemblyProjectTest::documents;
  using AssemblyProjectTest::project;
  using AssemblyProjectTest::queries;
  using AssemblyProjectTest::sink;
  using HostModelTest::app;
  using HostModelTest::document;
  using HostModelTest::model;

  void SetUp() override {
    HostModelTest::SetUp();
    // The project has to exist before the pane can be given to it below.
    StartProject(enginetest::FreshHostMajorVersion());
    // The factory is set on the class and not on one manager, so it outlasts the test; the earlier
    // one is kept for TearDown to put back.
    previousMaker = Weldment::AssemblyConfigurationManager::SetConfigurationFactory(&AdrMakeFake);
    pane = std::make_shared<FakePane>();
    project->SetPane(pane);
  }
  void TearDown() override {
    // The project stops while the fake factory is still in place; only then does the earlier one
    // return.
    StopProject();
    Weldment::AssemblyConfigurationManager::SetConfigurationFactory(previousMaker);
    EndTest();
  }
  // A fresh top-level wrapper with a fake configuration 1, replacing the one before; the host, the queue
  // and the pane back to the state in which a recalculation costs at once.
  Weldment::AssemblyDoc* FreshAssembly() {
    // The wrapper stops being the current document before it is removed, so the project is not
    // left with a current document that is gone.
    project->SetCurrentDocument(nullptr);
    project->RemoveDocument(sink);
    // An event left by the case before is posted for the same sink and would otherwise be found by
    // the next wrapper.
    project->GetEventQueue().Clear();
    // Undoes the hold and deferral some cases set on the host document; the line after it undoes
    // the flag that puts the components out of reach.
    document->Modes() = Morvhost::DocumentModes();
    document->Description().configurations[0].flag = false;
    queries->notAvailable.clear();
    long errors = 0;
    CComPtr<Morvhost::IModelDocument> activated;
    // The box has to be the active document again: one case opens another document, and a
    // recalculation then does nothing at all.
    app->ActivateDoc(CComBSTR(u"/virtual/box.mrvasm"), &errors, &activated);
    addin->queueUpdates = true;
    // One case takes the pane away altogether, so it is handed back here before its busy state is
    // reset.
    project->SetPane(pane);
    pane->busy = false;
    project->Show();
    // The null component makes this a top-level assembly. The test never deletes the wrapper
    // itself; it hands it to the project under its sink.
    assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    project->SetCurrentDocument(assembly);
    auto owned = std::make_unique<FakeAssemblyConfiguration>(1, u"Default");
    // The plain pointer is taken before the move, as the unique_ptr is empty afterwards. It lets
    // the tests read the log of a configuration the manager owns, and is replaced with each fresh
    // assembly.
    configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    assembly->GetConfigurationManager().SetCurrent(1);
    return assembly;
  }
  // Run after each operation, including those that stop early: a notification left suppressed
  // would keep the wrapper deaf to the host from then on. The id in the message tells which one
  // was left.
  void ExpectNothingHeld(const std::string& what) {
    for (int id : Weldment::AssemblyDoc::kRegisteredNotifications)
      EXPECT_FALSE(assembly->GetSuppressor().IsSuppressed(id)) << what << ": " << id;
  }

  // Kept here as well as in the project, so that it survives the case that sets the project's pane
  // to null.
  std::shared_ptr<FakePane> pane;
  Weldment::AssemblyConfigFactory previousMaker = nullptr;
  Weldment::AssemblyDoc* assembly = nullptr;
  // Not owned: it points into the current wrapper's manager and is valid only as long as that
  // wrapper.
  FakeAssemblyConfiguration* configuration = nullptr;
};

// ---- Recalculate: what it decides ----

class AssemblyDocRecalculate : public AdrWorld {};

TEST_F(AssemblyDocRecalculate, DecidesBetweenCostingRunningQueuedEventsAndMarkingOutdated) {
  OpenBox();
  // The full sequence of a recalculation that goes through. It is also the key by which the loop
  // below picks the cases that get the extra checks.
  const Strings costedNow = {"RecalculationStarted", "Ready false", "CostsRecalculated", "CostsChanged",
                             "Ready true"};
  Strings ran;
  struct Case {
    const char* what;
    std::function<void(AdrWorld&)> arrange;
    Strings events;
    bool recalculated;  // the configuration was recalculated
    Strings queuedRan;
  };
  // Builds the arranging step for one kind of event. The kind is captured by value because the
  // returned function is called after this one has returned; the list is captured by reference and
  // outlives the table.
  auto queue = [&ran](int32_t kind) {
    return [&ran, kind](AdrWorld& w) { w.project->GetEventQueue().Post(w.sink, new AdrQueuedEvent(kind, &ran)); };
  };
  const Case cases[] = {
      {"idle pane, updates queued: costed now", [](AdrWorld&) {}, costedNow, true, {}},
      {"no pane at all counts as idle", [](AdrWorld& w) { w.project->SetPane(nullptr); }, costedNow, true, {}},
      {"walk skipped: nothing at all",
       [](AdrWorld& w) {
         // Makes the walk skip the assembly, after which Recalculate raises nothing. The next case
         // instead lets the walk find the components unavailable, and that one raises
         // RebuildRequired.
         w.queries->notAvailable.insert("/virtual/box.mrvasm");
         w.assembly->ScanComponents();
       },
       {}, false, {}},
      {"components unavailable: the tab closes",
       [](AdrWorld& w) {
         w.document->Description().configurations[0].flag = true;
         w.assembly->ScanComponents();
       },
       {"RebuildRequired"}, false, {}},
      {"updates not queued: outdated", [](AdrWorld& w) { w.addin->queueUpdates = false; }, {"CostsOutdated"},
       false, {}},
      {"pane hidden: outdated", [](AdrWorld& w) { w.addin->taskpane.PaneViewHidden(); }, {"CostsOutdated"}, false,
       {}},
      {"pane busy: outdated", [](AdrWorld& w) { w.pane->busy = true; }, {"CostsOutdated"}, false, {}},
      {"deferred by the host", [](AdrWorld& w) { w.document->Modes().deferral = true; }, {"RebuildRequired"}, false,
       {}},
      {"held by the host", [](AdrWorld& w) { w.document->Modes().hold = true; }, {"RebuildRequired"}, false, {}},
      {"another document active",
       [](AdrWorld& w) { w.documents.push_back(w.app->AddDocument(HostDocument(1, u"/virtual/other.mrvprt", {}))); },
       {}, false, {}},
      {"queued active-model change runs instead", queue(1), {}, false, {"queued 1"}},
      {"queued insertion runs instead", queue(3), {}, false, {"queued 3"}},
      {"queued in-context edit runs instead", queue(4), {}, false, {"queued 4"}},
      {"queued deletion runs instead", queue(5), {}, false, {"queued 5"}},
      {"queued configuration change runs instead", queue(6), {}, false, {"queued 6"}},
      {"queued assembly feature runs instead", queue(8), {}, false, {"queued 8"}},
      {"queued rename does not stand in: costed now", queue(7), costedNow, true, {}},
      {"a part still to cost: rebuild instead of recalculating",
       [&](AdrWorld& w) {
         // Kind 7 does not take the place of a recalculation, so the exclusion flag decides here.
         // The queued event must not run, and the count after the loop shows that it was dropped.
         // FreshAssembly clears the queue, so this case has to stay last for that count to mean
         // anything.
         queue(7)(w);
         w.assembly->SetExclusionFlag(true);
       },
       {"RecalculationStarted", "Ready false", "RebuildRequired", "CostsRecalculated", "CostsChanged", "Ready true"},
       false, {}},
  };
  for (const Case& c : cases) {
    // The order matters: a fresh wrapper, an empty list, the arranging, and only then the
    // recorder, so that the log holds the events of Recalculate alone.
    FreshAssembly();
    ran.clear();
    c.arrange(*this);
    AdrEvents events(assembly);
    // The bridge is not renewed between cases, so the check is on the difference: exactly one
    // clearing for each recalculation.
    const int clearedBefore = bridge.commandStatesCleared;
    assembly->Recalculate(true);
    EXPECT_EQ(events.log, c.events) << c.what;
    EXPECT_EQ(AdrHas(configuration->log, "Recalculate 1"), c.recalculated) << c.what;
    EXPECT_EQ(ran, c.queuedRan) << c.what;
    ExpectNothingHeld(c.what);
    // Picks the cases in which a recalculation started: the five-event sequence, or the six events
    // of the rebuild case. In the rebuild case the costs count as current although the
    // configuration itself was not recalculated.
    if (c.events == costedNow || c.events.size() == 6u) {
      EXPECT_TRUE(events.heldWhileRunning) << c.what;
      EXPECT_TRUE(assembly->AreCostsCurrent()) << c.what;
      EXPECT_EQ(bridge.commandStatesCleared, clearedBefore + 1) << c.what;
    }
    // Only this one outcome is checked for outdated costs; the silent and the rebuild-only cases
    // make no statement about them here.
    if (c.events == Strings{"CostsOutdated"}) {
      EXPECT_FALSE(assembly->AreCostsCurrent()) << c.what;
    }
  }
  // The rebuild instead of a recalculation voids the queued assembly work.
  EXPECT_EQ(project->GetEventQueue().AssemblyCount(), 0u);
}

TEST_F(AssemblyDocRecalculate, FullRecomputeRunsItsStepsInOrderAndASavedAssemblyKeepsItsTemplate) {
  OpenBox();
  FreshAssembly();
  assembly->Recalculate(true);
  // The whole log is compared, so a step that is added, dropped or moved fails the test. The lists
  // and references are refreshed before the costs are worked out from them.
  EXPECT_EQ(configuration->log,
            (Strings{"RefreshComponentLists", "SynchronizeWeldFeatures", "RefreshCustomOperationReferences",
                     "RefreshOperationsRecursively 1 1", "Recalculate 1"}));
  // The feature manager's current group has to belong to the configuration that was just costed,
  // here 1.
  EXPECT_EQ(assembly->GetFeatureManager().GetCurrentGroup()->configurationId, 1);

  // Not full: the custom operations keep their references.
  configuration->log.clear();
  // The argument decides about the custom operation references only as far as this checks: their
  // refresh is absent from the log, while "Recalculate 1" is still there.
  assembly->Recompute(false);
  EXPECT_FALSE(AdrHas(configuration->log, "RefreshCustomOperationReferences"));
  EXPECT_TRUE(AdrHas(configuration->log, "Recalculate 1"));
}

// ---- the rebuild variants ----

class AssemblyDocRebuild : public AdrWorld {};

TEST_F(AssemblyDocRebuild, EachVariantRaisesItsEventsInOrder) {
  OpenBox();
  using Operation = void (Weldment::AssemblyDoc::*)();
  // Each row pins two logs: what the wrapper raised, and what it asked of its configuration. The
  // second tells apart variants with equal events: RebuildAndRecost and Recost differ only in
  // "RefreshComponentLists".
  struct Case {
    const char* what;
    Operation operation;
    std::function<void(AdrWorld&)> arrange;
    Strings events;
    Strings configurationLog;
  };
  const auto none = [](AdrWorld&) {};
  // Hold and deferral are set on the host document, not on the wrapper, and FreshAssembly resets
  // both before the next row.
  const auto held = [](AdrWorld& w) { w.document->Modes().hold = true; };
  const auto deferred = [](AdrWorld& w) { w.document->Modes().deferral = true; };
  using A = Weldment::AssemblyDoc;
  const Case cases[] = {
      {"Rebuild", &A::Rebuild, none,
       {"RecalculationStarted", "Ready false", "CostsRecalculated", "CostsChanged", "Ready true"},
       {"RefreshComponentLists", "Recalculate 1"}},
      {"Rebuild with a model update queued: no recalculated event", &A::Rebuild,
       [](AdrWorld& w) {
         // With this event waiting, the configuration is still recalculated and CostsChanged still
         // raised; only CostsRecalculated is left out. The event itself stays queued, as nothing
         // here runs the queue.
         w.project->GetEventQueue().Post(w.sink, new Weldment::PartUpdateModelEvent(w.sink, u"queued"));
       },
       {"RecalculationStarted", "Ready false", "CostsChanged", "Ready true"},
       {"RefreshComponentLists", "Recalculate 1"}},
      {"Rebuild of a held document", &A::Rebuild, held, {"RebuildRequired"}, {}},
      {"Rebuild of a deferred document", &A::Rebuild, deferred, {"RebuildRequired"}, {}},
      {"Rebuild with its components unavailable", &A::Rebuild,
       [](AdrWorld& w) {
         // The flag alone is not enough: the wrapper learns that its components are out of reach
         // when it scans them.
         w.document->Description().configurations[0].flag = true;
         w.assembly->ScanComponents();
       },
       {"RebuildRequired"}, {}},
      {"RebuildAndRecost", &A::RebuildAndRecost, none,
       {"RecalculationStarted", "RebuildRequired", "CostsRecalculated", "CostsChanged"},
       {"RefreshComponentLists", "Recalculate 1"}},
      {"RebuildAndRecost of a held document: silent", &A::RebuildAndRecost, held, {}, {}},
      {"Recost", &A::Recost, none, {"RecalculationStarted", "RebuildRequired", "CostsRecalculated", "CostsChanged"},
       {"Recalculate 1"}},
      {"Recost of a held document: silent", &A::Recost, held, {}, {}},
      {"RefreshAll", &A::RefreshAll, none,
       {"RecalculationStarted", "Ready false", "RebuildRequired", "CostsChanged", "Ready true"},
       {"RefreshComponentLists", "Recalculate 1"}},
      {"RefreshAll does not look at holds", &A::RefreshAll, held,
       {"RecalculationStarted", "Ready false", "RebuildRequired", "CostsChanged", "Ready true"},
       {"RefreshComponentLists", "Recalculate 1"}},
      {"RefreshView", &A::RefreshView, none, {"RecalculationStarted", "CostsRecalculated", "CostsChanged"},
       {"RefreshComponentLists"}},
      {"RefreshView of a held document: silent", &A::RefreshView, held, {}, {}},
  };
  for (const Case& c : cases) {
    FreshAssembly();
    c.arrange(*this);
    // Comes before the recorder is attached, so anything it raises stays out of the compared log.
    assembly->Update();
    AdrEvents events(assembly);
    (assembly->*c.operation)();
    EXPECT_EQ(events.log, c.events) << c.what;
    EXPECT_EQ(configuration->log, c.configurationLog) << c.what;
    // Holds for the silent rows too, because the flag starts true and no start event ever tests
    // it.
    EXPECT_TRUE(events.heldWhileRunning) << c.what;
    ExpectNothingHeld(c.what);
    // Costs are current once a variant recalculated; a stop before that leaves them outdated.
    const bool recomputed = AdrHas(c.configurationLog, "Recalculate 1") ||
                            c.events == Strings{"RecalculationStarted", "CostsRecalculated", "CostsChanged"};
    // RefreshView never logs "Recalculate 1", so it is recognised by its three events and counts
    // as current. A held Rebuild, whose log is only "RebuildRequired", has to leave the costs
    // outdated.
    EXPECT_EQ(assembly->AreCostsCurrent(), recomputed) << c.what;
  }
}

TEST_F(AssemblyDocRebuild, TheCostingTabIsMadeOnceAndOnlyWhileThePaneIsShown) {
  OpenBox();
  FreshAssembly();
  auto tree = std::make_shared<parttest::RecordingTree>();
  assembly->AdoptCostingTree(tree);
  // The log is shared by the views, so earlier entries have to go before the tab's creation can be
  // counted below.
  parttest::ViewLog().clear();
  addin->taskpane.PaneViewHidden();
  // With the pane hidden a rebuild must not open the tab. The two calls after the pane is shown
  // then have to make it once between them.
  assembly->Rebuild();
  EXPECT_FALSE(assembly->IsTreeTabOpen());
  addin->taskpane.PaneViewShown();
  assembly->Rebuild();
  assembly->RebuildAndRecost();
  EXPECT_TRUE(assembly->IsTreeTabOpen());
  EXPECT_TRUE(assembly->IsTreeAttached());
  // Counts the moments a child window was put into the tab: a second one would mean that the later
  // rebuild made the view again.
  EXPECT_EQ(std::count(parttest::ViewLog().begin(), parttest::ViewLog().end(), "tab:SetChild window"), 1);
  // The tab's first event follows the queueing of updates.
  sink->GetFeatureTreeTab()->FirstTabEvent();
  // FreshAssembly left updates queued, so the first event resumed the tree. The second one, raised
  // with queueing off, has to suspend it.
  addin->queueUpdates = false;
  sink->GetFeatureTreeTab()->FirstTabEvent();
  const Strings& log = parttest::ViewLog();
  // The next line indexes from the end; with fewer than two entries the unsigned subtraction would
  // wrap round.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ((Strings{log[log.size() - 2], log.back()}), (Strings{"tree:ResumeUpdates", "tree:SuspendUpdates"}));
  // The wrapper goes before the sink's tab: the tab's lists no longer call it.
  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  // The removed wrapper must not be reached through the fixture's pointer any more.
  assembly = nullptr;
  ASSERT_TRUE(sink->GetFeatureTreeTab());
  // The list is empty only if the wrapper took its handler out on its way; otherwise the tab would
  // later call an object that is gone.
  EXPECT_TRUE(sink->GetFeatureTreeTab()->FirstTabEvent.IsEmpty());
}

// ---- the costing options applied to the component parts ----

// A body that counts its updates.
class AdrBody : public NeutralBody {
 public:
  // Counts only calls that ask for a rebuild; a call with false succeeds without leaving a trace.
  bool Update(bool rebuild) override {
    updates += rebuild ? 1 : 0;
    return true;
  }
  int updates = 0;
};

// A part configuration with a total and one body, which the part owns.
class AdrTotalConfiguration : public Weldment::ConfigurationData {
 public:
  // The base's list gets the address of a member of this object, so the object must not be copied
  // or moved while the list is in use.
  AdrTotalConfiguration() : ConfigurationData(1, nullptr) { GetBodies().push_back(&body); }
  // The body is destroyed before the base class's destructor runs. Emptying the list here keeps a
  // pointer to a destroyed member, which was never allocated by itself, out of the base's reach.
  ~AdrTotalConfiguration() override { GetBodies().clear(); }
  double GetTotalCost(bool, CString*) override { return total; }
  AdrBody body;
  double total = 12.0;
};

// Hands out its own member as the current configuration, so a test can set the total and read the
// body's count directly on the part.
class AdrOptionsPart : public FakeComponentPart {
 public:
  using FakeComponentPart::FakeComponentPart;
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return &figures; }
  AdrTotalConfiguration figures;
};

class AssemblyDocApplyDocumentOptions : public AdrWorld {};

TEST_F(AssemblyDocApplyDocumentOptions, RecalculatesOnlyWhenABodysOptionsChanged) {
  OpenBox();
  Weldment::CostingOptionsManager* manager = project->GetOptionsManager();
  ASSERT_TRUE(manager);
  // In the units of the configuration's template.
  Weldment::CostingOptions document;
  document.SetUnitSystem(1);
  document.SetDefaultMachiningOperationTool(4);
  // A copy that differs in the tool alone, 2 against 4, so that any difference found between the
  // two comes from that one setting.
  Weldment::CostingOptions other = document;
  other.SetDefaultMachiningOperationTool(2);
  struct Case {
    const char* what;
    const Weldment::CostingOptions* own;  // the body's own options, none when null
    double partTotal;
    bool updated;
  };
  const Case cases[] = {
      {"own options differ: the body takes the document's", &other, 12.0, true},
      {"own options equal: nothing to do", &document, 12.0, false},
      {"no own options: the body follows the document already", nullptr, 12.0, false},
      {"a part without a total is not costed again", &other, 0.0, false},
  };
  for (const Case& c : cases) {
    FreshAssembly();
    // Lives on the stack for one pass only, while the configuration and the options manager refer
    // to it or its body by address. Both are cleaned up before the pass ends.
    AdrOptionsPart part(u"bracket [Default]");
    part.figures.total = c.partTotal;
    configuration->distinctParts = {&part};
    if (c.own) manager->SetBodyOptions(&part.figures.body, *c.own);
    // The request is set on a copy, which leaves "document" as the plain reference for the
    // comparisons below.
    Weldment::CostingOptions applied = document;
    applied.SetVolumeRecalcRequest(true);
    assembly->ApplyDocumentOptions(&applied);
    // The table in numbers: only the first row, with differing options and a total of 12, gives
    // one update and a recalculation. The last row has the same options but a total of 0, and
    // gives neither.
    EXPECT_EQ(part.figures.body.updates, c.updated ? 1 : 0) << c.what;
    EXPECT_EQ(AdrHas(configuration->log, "Recalculate 1"), c.updated) << c.what;
    // The document keeps the options in the template's units.
    Weldment::CostingOptions* stored = manager->GetDocumentOptions(assembly, 1);
    ASSERT_TRUE(stored) << c.what;
    EXPECT_EQ(stored->GetUnitSystem(), 1) << c.what;
    EXPECT_TRUE(stored->IsEqual(document)) << c.what;
    // A recalculation settles the options' requests.
    EXPECT_EQ(stored->GetVolumeRecalcRequest(), !c.updated) << c.what;
    if (c.own) {
      // When the body was updated its tool goes from 2 to the document's 4. For the part without a
      // total it stays at 2, so the body's options are left alone and not merely its costs.
      EXPECT_TRUE(manager->GetBodyOptions(&part.figures.body, 1)->IsEqual(c.updated ? document : *c.own)) << c.what;
      // Options are stored by the body's address, and the next pass may place its part at the same
      // one. The row without own options would then find those of an earlier row.
      manager->RemoveBodyOptions(&part.figures.body);
    }
    // The list holds a plain pointer to the part, which is destroyed at the end of this pass.
    configuration->distinctParts.clear();
  }
  // Without options the user's own are applied, with their reset request.
  FreshAssembly();
  assembly->ApplyDocumentOptions(nullptr);
  Weldment::CostingOptions* stored = manager->GetDocumentOptions(assembly, 1);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->GetVolumeResetRequest());
}

// ---- the sample, end to end ----

// A part configuration whose figures its part sets.
class AdrPricedConfiguration : public Weldment::ConfigurationData {
 public:
  AdrPricedConfiguration() : ConfigurationData(1, nullptr) {}
  // The breakdown agrees with the total: a price of 40 gives 40 for material, 0 for the other
  // three and 40 in all, so an assembly sum comes out the same from either side.
  double GetMaterialCost() override { return price; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
  double GetTotalCost(bool, CString*) override { return price; }
  double price = 0.0;
};

// A component part costed by its own costing: the price is the "Price" property of its document, read
// when it loads and when it is recomputed; it is changed when the document's change counter moved.
class AdrPricedPart : public Weldment::PartInterface {
 public:
  // The cast leaves a null sink when the given one is not a part's, and GetModelDoc then yields no
  // document. If the component is null or gives no name, the name stays empty.
  AdrPricedPart(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> host)
      : m_sink(dynamic_cast<PartDocInterface*>(sink)), m_component(std::move(host)) {
    CComBSTR text;
    if (m_component && SUCCEEDED(m_component->GetName(&text.m_str)) && text.m_str) m_name = CString(text.m_str);
  }
  void Update() override {}
  // Does nothing, as Update does, so that after Load the price can change only through Recompute,
  // which is counted.
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return m_loaded; }
  int32_t GetDocType() override { return 1; }
  void Load() override {
    m_loaded = true;
    ReadPrice();
  }
  void Recompute(bool) override {
    // Counted by component key, starting from 0 for a key not seen before. Load reads the price
    // too but is not counted, so the map shows recomputes alone.
    ++Recomputes()[m_key.ToUtf8()];
    ReadPrice();
  }
  // Gives the key set by the assembly, not the component's name; it fills the caller's string and
  // returns that same string.
  CString& GetName(CString& text) override { return text = m_key; }
  void SetComponentKey(const CString& key) override { m_key = key; }
  bool GetAssemblyMark() override { return m_repeated; }
  void SetAssemblyMark(bool value) override { m_repeated = value; }
  int32_t GetCostingMode() override { return m_mode; }
  void SetCostingMode(int32_t mode) override { m_mode = mode; }
  Morvhost::IComponent* GetHostComponent() override {
    // The caller receives a reference of its own to release. It is added through the raw pointer
    // because CComPtr's arrow operator does not allow AddRef. Without a component the result is
    // null and nothing is added.
    if (m_component) m_component.p->AddRef();
    return m_component;
  }
  CString GetComponentName() override { return m_name; }
  PartDocInterface* GetSink() override { return m_sink; }
  void AttachSink(ModelDocInterface* sink) override {
    // A sink of another type is ignored and the earlier one stays.
    if (auto* part = dynamic_cast<PartDocInterface*>(sink)) m_sink = part;
  }
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override {
    // Emptied first, so the caller gets null and not its old document when there is no sink.
    // Attach takes over the reference GetHostDoc returns without adding another.
    model.Release();
    if (m_sink) model.Attach(m_sink->GetHostDoc());
  }
  bool RefreshHostStamp(Morvhost::IModelDocument* document) override {
    // Asking also settles the question: with a remembered stamp of 5 and a document at 6 the first
    // call stores 6 and returns true, the next returns false. A null document or a failed call
    // returns false and leaves the remembered stamp as it was.
    long stamp = -1;
    if (!document || FAILED(document->GetChangeStamp(&stamp))) return false;
    const bool changed = stamp != m_stamp;
    m_stamp = stamp;
    return changed;
  }
  // Null until Load has run, so a part that was never loaded offers no figures.
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return m_loaded ? &m_figures : nullptr; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override {
    // Only index -1, the current configuration, is answered; any other index gives null.
    return index == -1 ? GetCurrentConfiguration() : nullptr;
  }
  double GetCost(int32_t, bool) override { return m_figures.price; }
  bool HasConfigurationCost() override { return m_figures.price > 0; }

  // Shared by all the parts and kept after they are gone, so the fixture clears it before each
  // test.
  static std::map<std::string, int>& Recomputes() {
    static std::map<std::string, int> counts;
    return counts;
  }

 private:
  // Each step runs only if the one before it succeeded and gave an object. If any fails, the price
  // read earlier stays. Text that is not a number is not caught here: std::stod throws.
  void ReadPrice() {
    CComPtr<Morvhost::IModelDocument> document;
    GetModelDoc(document);
    CComPtr<Morvhost::IModelExtension> extension;
    CComPtr<Morvhost::ICustomPropertyManager> properties;
    CComBSTR value, resolved;
    VARIANT_BOOL wasResolved = VARIANT_FALSE;
    // Starts as a failure, so that the value is used only if Get itself reports 0.
    long code = 1;
    if (document && SUCCEEDED(document->Extension(&extension)) && extension &&
        SUCCEEDED(extension->CustomPropertyManager(CComBSTR(u""), &properties)) && properties &&
        SUCCEEDED(properties->Get(CComBSTR(u"Price"), VARIANT_FALSE, &value.m_str, &resolved.m_str, &wasResolved,
                                  &code)) &&
        code == 0 && value.m_str)
      m_figures.price = std::stod(CString(value.m_str).ToUtf8());
  }

  PartDocInterface* m_sink;
  CComPtr<Morvhost::IComponent> m_component;
  CString m_name, m_key;
  bool m_loaded = false, m_repeated = false;
  int32_t m_mode = 0;
  // The start value differs from any stamp of 0 or more, so the first check against such a
  // document reports a change.
  long m_stamp = -1;
  AdrPricedConfiguration m_figures;
};

// Writes the property that ReadPrice reads. The parts do not notice by themselves: the new price
// counts only after their next Load or Recompute.
void AdrSetPrice(Morvhost::HostDocument* document, const char16_t* price) {
  CComPtr<Morvhost::IModelExtension> extension;
  static_cast<Morvhost::IModelDocument*>(document)->Extension(&extension);
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  extension->CustomPropertyManager(CComBSTR(u""), &properties);
  long code = 0;
  properties->Set(CComBSTR(u"Price"), CComBSTR(price), &code);
}

class AssemblyDocGearbox : public AdrWorld {
 protected:
  void SetUp() override {
    // Has to come first: it installs the fake factory, which the next lines replace with the real
    // configuration data.
    AdrWorld::SetUp();
    // As the engine library does when it loads: real configuration data, with priced parts.
    Weldment::AssemblyConfigurationManager::SetConfigurationFactory(nullptr);
    Weldment::RegisterAssemblyConfigurationData();
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(
        [](ModelDocInterface* partSink, const CComPtr<Morvhost::IComponent>& component) -> Weldment::PartInterface* {
          return new AdrPricedPart(partSink, component);
        });
    // The counts are static and would carry over from an earlier test in the same process.
    AdrPricedPart::Recomputes().clear();
  }
  void TearDown() override {
    // The project is let go while the part factory is still installed. The base's TearDown then
    // puts back the configuration factory that was there before the fake.
    project.reset();
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(nullptr);
    AdrWorld::TearDown();
  }
  // Finds a document by its full path among those the host already has, without opening it;
  // "folder" has to be set before the first call.
  CComPtr<Morvhost::HostDocument> PartDocument(const char* file) {
    return app->FindDocument(CString::FromUtf8(folder + "/" + file));
  }
  std::string folder;
};

// Opened without costing data, the gearbox gets its components from the recompute the queue runs; a
// price changed in one part then recomputes that part and the total, and leaves the others alone.
TEST_F(AssemblyDocGearbox, ANewAssemblyGetsItsComponentsAndAChangedPartRecomputesTheTotal) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  // Stops here when the variable is not set, as a path must not be built from a null pointer.
  ASSERT_TRUE(source);
  folder = (std::filesystem::path(source) / "resources/samples").string();
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(folder + "/gearbox-assembly.mrvasm"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  sink = addin->AddAssembly(model);
  // Lets the bridge find the sink by its host document; the parts are entered the same way once
  // they are loaded.
  bridge.documents[model.p] = sink;
  long errors = 0;
  CComPtr<Morvhost::IModelDocument> activated;
  app->ActivateDoc(CComBSTR(CString::FromUtf8(folder + "/gearbox-assembly.mrvasm")), &errors, &activated);

  // As activation does: the wrapper walks (which loads the parts' documents), loads (nothing stored) and
  // asks for an update, which is queued.
  assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
  project->AddDocument(sink, assembly);
  project->SetCurrentDocument(assembly);
  struct Price {
    const char* file;
    const char16_t* price;
  };
  // The prices are set before the wrapper loads, so the parts' first reading already finds them.
  // Four files serve five components, since the bracket appears twice.
  for (const Price& p : {Price{"machined-block.mrvprt", u"40"}, Price{"turned-shaft.mrvprt", u"25.5"},
                         Price{"sheet-metal-bracket.mrvprt", u"14.25"}, Price{"plastic-cover.mrvprt", u"8.75"}}) {
    CComPtr<Morvhost::HostDocument> part = PartDocument(p.file);
    // A missing document here means that the wrapper's walk did not load that part.
    ASSERT_TRUE(part) << p.file;
    AdrSetPrice(part, p.price);
    bridge.documents[static_cast<Morvhost::IModelDocument*>(part.p)] =
        addin->AddPart(static_cast<Morvhost::IModelDocument*>(part.p));
  }
  app->ActivateDoc(CComBSTR(CString::FromUtf8(folder + "/gearbox-assembly.mrvasm")), &errors, &activated);
  assembly->Load();
  // Nothing was stored with the assembly, so loading leaves it without a configuration; the
  // components have to come from the queued update below.
  EXPECT_EQ(assembly->GetCurrentConfiguration(), nullptr);
  EXPECT_EQ(project->GetEventQueue().GetEventKind(sink), 0);

  // Both are needed before the queue runs: with updates not queued or the pane hidden, a
  // recalculation only marks the costs outdated, as the first table shows.
  addin->queueUpdates = true;
  project->Show();
  project->GetEventQueue().RunPending();
  auto* top = dynamic_cast<Weldment::AssemblyConfigurationData*>(assembly->GetCurrentConfiguration());
  // Also fails if the fake factory is still in place, because a fake is not of this type.
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetConfigurationId(), 1);
  // One wrapper for each component but one distinct part for each document and configuration: the
  // two brackets make five of the first and four of the second.
  EXPECT_EQ(top->GetPartWrappers().size(), 5u);
  EXPECT_EQ(top->GetDistinctParts().size(), 4u);
  // The bracket is used twice.
  const double first = 40 + 25.5 + 2 * 14.25 + 8.75;
  // 40 + 25.5 + 28.5 + 8.75 gives 102.75.
  EXPECT_NEAR(top->GetTotalCost(), first, 0.01);
  EXPECT_NEAR(assembly->GetCost(-1, false), first, 0.01);
  EXPECT_TRUE(assembly->AreCostsCurrent());
  EXPECT_TRUE(bridge.messages.empty());

  // Once saved, the assembly recosts only the parts whose documents changed: the shaft's price changes
  // and the next recalculation recosts the shaft only.
  document->Raise(9);
  // The selective recosting tested below applies to a saved assembly, so there is no point in
  // going on without this.
  ASSERT_TRUE(assembly->IsSaved());
  // A copy, not a reference: Recomputes returns the live map, which the next recalculation
  // changes.
  const std::map<std::string, int> before = AdrPricedPart::Recomputes();
  AdrSetPrice(PartDocument("turned-shaft.mrvprt"), u"31.5");
  assembly->Recalculate(true);
  // The shaft goes from 25.5 to 31.5 and is used once, so the total rises by 6 to 108.75.
  EXPECT_NEAR(top->GetTotalCost(), first + 6.0, 0.01);
  std::map<std::string, int> recosted;
  for (const auto& [key, count] : AdrPricedPart::Recomputes()) {
    auto was = before.find(key);
    // A key that was not there before counts as 0, so a part recomputed for the first time is
    // caught as well.
    if (count != (was == before.end() ? 0 : was->second)) recosted[key] = count;
  }
  // Has to stop the test on failure, since the next line reads the first entry.
  ASSERT_EQ(recosted.size(), 1u);
  EXPECT_EQ(recosted.begin()->first, "Shaft [Default]");

  // Nothing changed since: a further recalculation recosts no part.
  const std::map<std::string, int> settled = AdrPricedPart::Recomputes();
  assembly->Recalculate(true);
  // Comparing the whole maps covers each part at once, the shaft included: its stamp was settled
  // by the recalculation before.
  EXPECT_EQ(AdrPricedPart::Recomputes(), settled);
  EXPECT_NEAR(top->GetTotalCost(), first + 6.0, 0.01);

  // A configuration that keeps its components out of reach walks empty: the deletion's refresh keeps the
  // wrappers and their costs instead of removing every one of them.
  document->Description().configurations[0].flag = true;
  // RefreshAll goes ahead where other variants stop, so it has to cope with the empty walk itself:
  // five wrappers and 108.75 have to remain.
  assembly->RefreshAll();
  EXPECT_EQ(top->GetPartWrappers().size(), 5u);
  EXPECT_NEAR(top->GetTotalCost(), first + 6.0, 0.01);

  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  assembly = nullptr;
  // The map refers to sinks and host documents of this test, so it is emptied before the fixture
  // takes them down.
  bridge.documents.clear();
}

}  // namespace assembly_doc_recompute_test
