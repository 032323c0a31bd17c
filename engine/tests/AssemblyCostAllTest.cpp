// Costing all components of an assembly over the stand-in host with the real progress thread and dialog:
// one step per part, a cancel or the skip link clicked on the dialog while a part is costed, the finish,
// the thread each handler's work ran on, the costing tab and its tree, and the gearbox sample costed
// end to end and cancelled at its second part.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "AssemblyConfigurationData.h"
#include "AssemblyConfigurationManager.h"
#include "AssemblyCostAll.h"
#include "AssemblyDoc.h"
#include "AssemblyProjectTestSupport.h"
#include "AssemblyTestSupport.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "PartInterface.h"
#include "ProgressDialog.h"
#include "ProgressThread.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"

namespace assembly_cost_all_test {

using assemblytest::FakeAssemblyConfiguration;
using assemblytest::HostDocument;
using assemblytest::NamedHostQueries;
using parttest::TestPartAddin;
using Weldment::ModelInterface;
using Weldment::ProgressThread;
using namespace std::chrono_literals;

// Filled in by the fixture's SetUp before the project starts, so it is set by the time a progress
// thread compares itself with it.
std::thread::id& UiThread() {
  static std::thread::id id;
  return id;
}

// What a part's own costing leaves in its configuration.
class CostedFigures : public Weldment::ConfigurationData {
 public:
  // The starting figures of 1.0 and 1.0 make a total of 2.0. A test that still finds 2.0 knows
  // that the part was not costed.
  CostedFigures() : ConfigurationData(7, nullptr) {}
  double GetMaterialCost() override { return material; }
  double GetManufacturingCost() override { return manufacturing; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
  double GetTotalCost(bool, CString*) override { return material + manufacturing; }
  double material = 1.0, manufacturing = 1.0;
};

// A component part: its costing takes its price unless told to stop while it runs. The dialog's handlers
// set its flags from the progress thread, so those are atomic; the log is the user-interface thread's.
class CostAllPart : public Weldment::PartInterface {
 public:
  // The log belongs to the fixture, or to GearboxPart, and must outlive the part.
  CostAllPart(CString name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}

  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return true; }
  int32_t GetDocType() override { return 1; }
  CString& GetName(CString& text) override { return text = name; }
  void SetComponentKey(const CString& key) override { name = key; }
  bool IsComponentPart() override { return true; }
  bool GetInstanceMark() override { return instanceMark; }
  // Besides the mark it keeps the calling thread and whether the mark was to be propagated. The
  // log line places the marking between the cost lines of the parts.
  void SetInstanceMark(bool value, bool propagate) override {
    instanceMark = value;
    markPropagated = propagate;
    markThread = std::this_thread::get_id();
    log->push_back("mark " + name.ToUtf8());
  }
  void SetCancelRequested(bool value) override {
    cancelRequested = value;
    NoteFlagThread();
  }
  bool IsCancelRequested() override { return cancelRequested; }
  void SetGeometryCancel(bool value) override {
    geometryCancel = value;
    NoteFlagThread();
  }
  // Stands for the costing of one part. The line is logged first, so a part stopped midway still
  // counts as reached. Then the hook runs, in which a test clicks on the dialog, and only
  // afterwards are the flags looked at. If either is set the figures stay as they were; otherwise
  // the price is taken, by default 10.0 + 5.0 = 15.0.
  void ReactivateConfiguration() override {
    log->push_back("cost " + name.ToUtf8());
    if (whileCosted) whileCosted();
    if (geometryCancel || cancelRequested) {
      stoppedWhileCosted = true;
      return;
    }
    figures.material = price.first;
    figures.manufacturing = price.second;
  }
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = document; }
  // The count shows which parts were brought up to date: a costed part is expected to have one
  // read, a stopped or unreached part none.
  bool RefreshHostStamp(Morvhost::IModelDocument*) override {
    ++stampReads;
    return false;
  }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  bool IsPartOverride() override { return partshelf; }
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return &figures; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? &figures : nullptr; }
  // Compared with the present cost this tells whether a part in mode 2 has to be reloaded. Both
  // are 2.0 by default, so such a part is left alone unless a test changes one of them. An unknown
  // id gives -1.0.
  double GetSavedTotal(int32_t id) override { return id == figures.GetId() ? savedTotal : -1.0; }
  double GetCost(int32_t id, bool) override {
    return id == figures.GetId() ? figures.material + figures.manufacturing : -1.0;
  }
  bool HasConfigurationCost() override { return true; }
  bool IsReloadPending() override { return reloadPending; }
  void SetReloadPending(bool value) override { reloadPending = value; }
  void OnDocumentReloaded(Morvhost::IModelDocument*) override { log->push_back("reload " + name.ToUtf8()); }
  void SetSwitch1(bool value) override { switch1 = value; }
  void SetCustomCost(double value, int32_t source) override {
    customCost = value;
    customSource = source;
  }
  double GetCustomCost(int32_t* source) override {
    if (source) *source = customSource;
    return customCost;
  }
  double Cost() const { return figures.material + figures.manufacturing; }
  // The flag is written on the progress thread and read on the test's thread, so both sides take
  // the lock.
  bool FlagSetOffTheUiThread() {
    std::lock_guard<std::mutex> guard(flagLock);
    return flagOffUi;
  }

  CString name;
  std::vector<std::string>* log;
  CComPtr<Morvhost::IModelDocument> document;
  std::function<void()> whileCosted;
  std::pair<double, double> price{10.0, 5.0};
  CostedFigures figures;
  std::atomic<bool> cancelRequested{false}, geometryCancel{false};
  bool instanceMark = false, markPropagated = false, stoppedWhileCosted = false;
  std::thread::id markThread;
  bool partshelf = false, reloadPending = false, switch1 = false;
  // The 7 is a source the tests never expect to be set, so finding it again means SetCustomCost
  // was not called.
  int32_t mode = 0, customSource = 7;
  int stampReads = 0;
  double savedTotal = 2.0, customCost = 0.0;

 private:
  // Once set, the flag stays set: later calls from the user-interface thread, such as the clearing
  // at the finish, do not hide that one call came from elsewhere.
  void NoteFlagThread() {
    std::lock_guard<std::mutex> guard(flagLock);
    if (std::this_thread::get_id() != UiThread()) flagOffUi = true;
  }
  std::mutex flagLock;
  bool flagOffUi = false;
};

// The configuration data of the fixture: the distinct parts the test gives, every read of them with its
// thread, and the roll-up in the shared log.
class RecordingConfiguration : public FakeAssemblyConfiguration {
 public:
  // The id 1 is the one MakeAssembly makes current.
  RecordingConfiguration(std::vector<std::string>* shared) : FakeAssemblyConfiguration(1), shared(shared) {}
  // The number of these reads is also the sign by which PumpFinish notices the finish.
  // GetPartWrappers gives the same list without being counted.
  Weldment::ComponentDocumentList& GetDistinctParts() override {
    readThreads.push_back(std::this_thread::get_id());
    return distinctParts;
  }
  Weldment::ComponentDocumentList& GetPartWrappers() override { return distinctParts; }
  void Recalculate(int32_t flag) override { shared->push_back("Recalculate " + std::to_string(flag)); }

  std::vector<std::string>* shared;
  std::vector<std::thread::id> readThreads;
};

// The wrapper with every message to its progress thread recorded on the way there.
class CostAllAssembly : public Weldment::AssemblyDoc {
 public:
  using AssemblyDoc::AssemblyDoc;
  // Recorded before the message is passed on, so the list has the order of posting and does not
  // depend on when the progress thread handles a message.
  bool PostProgressMessage(UINT message) override {
    posted.push_back(message);
    return AssemblyDoc::PostProgressMessage(message);
  }
  std::vector<UINT> posted;
};

// The dialog of the run, once the progress thread has shown it.
HWND ProgressDialogOf(Weldment::AssemblyDoc& assembly) {
  // The thread id identifies the dialog, as #32770 is the class of every standard dialog and
  // others may be open. The progress thread must already exist when this is called.
  const DWORD thread = assembly.GetProgressThread()->m_nThreadID;
  // The dialog is shown by another thread, so it may not be there yet. The search is repeated
  // every millisecond for up to 20 seconds and then gives null, which the callers assert on.
  for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
    for (HWND w = ::FindWindowExW(nullptr, nullptr, u"#32770", nullptr); w;
         w = ::FindWindowExW(nullptr, w, u"#32770", nullptr))
      if (::GetWindowThreadProcessId(w, nullptr) == thread && ::IsWindowVisible(w)) return w;
    std::this_thread::sleep_for(1ms);
  }
  return nullptr;
}

CString ItemText(HWND dialog, int id) {
  // Zeroed, so an item without text gives an empty string; a text longer than 255 characters would
  // be cut.
  char16_t buffer[256] = {};
  ::GetWindowTextW(::GetDlgItem(dialog, id), buffer, 256);
  return CString(buffer);
}

// Cancel, confirmed, as the user clicks it; returns when the progress thread has handled it.
void ClickCancel(Weldment::AssemblyDoc& assembly) {
  HWND dialog = ProgressDialogOf(assembly);
  // A failed assertion leaves only this helper. The run goes on uncancelled, and the test then
  // fails at its own checks.
  ASSERT_TRUE(dialog);
  // The answer has to be arranged before the click. SendMessage does not return until the dialog's
  // handler has, and that handler waits for the confirmation box.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& box) { box.Answer(1); });
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3014, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 3014)));
}

// Sends the link's own message instead of clicking on its text. The call returns after the
// progress thread has handled it, so the part's flags are set before ReactivateConfiguration looks
// at them.
void ClickLink(Weldment::AssemblyDoc& assembly) {
  HWND dialog = ProgressDialogOf(assembly);
  ASSERT_TRUE(dialog);
  ::SendMessageW(dialog, Weldment::ProgressDialog::kLinkMessage, 0, 0);
}

// Serves this thread's messages, as the host's loop does, until `done`.
bool PumpUntil(const std::function<bool()>& done) {
  // Each round empties the message queue, then asks the condition, and only then looks at the
  // clock. A condition met by the last message thus still counts as success, and the queue is
  // emptied at least once even if the condition is true from the start. The wait ends after 10 ms
  // without a message, because a condition may also change without one.
  const auto until = std::chrono::steady_clock::now() + 20s;
  for (;;) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
  }
}

class CostAllComponents : public assemblytest::AssemblyProjectTest<FakeBridge> {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    // Must come before StartProject, so that no thread started for the project can see an unset
    // id.
    UiThread() = std::this_thread::get_id();
    StartProject(enginetest::FreshHostMajorVersion());
  }
  void TearDown() override {
    // The project stops before the parts are freed, because the configuration's list holds plain
    // pointers to them. The add-in goes after both.
    StopProject();
    parts.clear();
    addin.reset();
    EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
    EndTest();
  }

  // An empty assembly document whose configuration data holds the parts named, each a part to cost.
  CostAllAssembly* MakeAssembly(const std::vector<const char*>& names) {
    // Every document gets a path of its own, since a test may make several assemblies, as the
    // cancel test does with three.
    static int made = 0;
    Open(HostDocument(2, CString::FromUtf8("/virtual/cost-all-" + std::to_string(++made) + ".mrvasm"), {}));
    sink = addin->AddAssembly(model);
    auto* assembly = new CostAllAssembly(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    auto owned = std::make_unique<RecordingConfiguration>(&log);
    // Borrowed from the manager, which owns the configuration from the adoption on. Each call
    // points it at the newest assembly, so it must not be used after that assembly's document is
    // removed.
    configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    // Selects by id, so the configuration has to be adopted first.
    assembly->GetConfigurationManager().SetCurrent(1);
    for (const char* name : names) AddPart(name);
    return assembly;
  }
  // The vector holds pointers to the parts, so the returned reference and the pointer in
  // distinctParts stay good when a later part makes the vector grow.
  CostAllPart& AddPart(const char* name) {
    parts.push_back(std::make_unique<CostAllPart>(CString::FromUtf8(name), &log));
    parts.back()->document = model;
    // Goes to the list directly and not through GetDistinctParts, so that adding a part is not
    // recorded as a read.
    configuration->distinctParts.push_back(parts.back().get());
    return *parts.back();
  }
  CostAllPart& Named(const char* name) {
    for (auto& part : parts)
      if (part->name.ToUtf8() == name) return *part;
    // A misspelt name ends the test with that name as the message, with no null for the caller to
    // follow.
    throw std::runtime_error(name);
  }
  // The finish comes back from the progress thread; it reads the component lists once.
  bool PumpFinish() {
    // The count is taken on entry, so this must be called before anything else serves the messages
    // of the run. A finish handled earlier would not be seen, and the wait would end in false
    // after 20 seconds.
    const size_t before = configuration->readThreads.size();
    return PumpUntil([&] { return configuration->readThreads.size() > before; });
  }
  std::vector<std::string> Costed() const {
    std::vector<std::string> costed;
    // Finding the prefix at position 0 selects the costing lines, and the five characters of "cost
    // " are cut off: "cost axle" becomes "axle".
    for (const std::string& line : log)
      if (line.rfind("cost ", 0) == 0) costed.push_back(line.substr(5));
    return costed;
  }

  RecordingConfiguration* configuration = nullptr;
  std::vector<std::unique_ptr<CostAllPart>> parts;
  std::vector<std::string> log;
};

// The sequence for three parts to cost. A cancelled or skipped part takes its step too, so the
// same list holds for those runs.
const std::vector<UINT> kThreeSteps = {ProgressThread::kShow, ProgressThread::kStep, ProgressThread::kStep,
                                       ProgressThread::kStep, ProgressThread::kFinish};

TEST_F(CostAllComponents, OneStepPerPartInNameOrderThenTheOtherKindsAndTheFinish) {
  // Neither sorted nor of one case: the expected order axle, Bracket, gear ignores case, while a
  // plain comparison of characters would put Bracket first.
  CostAllAssembly* assembly = MakeAssembly({"gear", "Bracket", "axle"});
  CostAllPart& bolt = AddPart("bolt");
  // A part in mode 1 is not costed and takes no step; it only gets its switch set, as checked
  // below.
  bolt.mode = 1;
  CostAllPart& casing = AddPart("casing");  // its cost moved away from its saved total: reloaded
  casing.mode = 2;
  casing.savedTotal = 5.0;
  CostAllPart& cover = AddPart("cover");  // saved total and cost agree: left alone
  cover.mode = 2;
  for (const char* name : {"washer", "nut"}) AddPart(name).partshelf = true;
  // The washer keeps a custom cost of 0.0 and is given the source -1, while the nut with its 2.0
  // is left as it is.
  Named("nut").customCost = 2.0;
  CString firstStep, firstCounter;
  // The axle comes first in the costing order, so the dialog must show its name and the counter at
  // 1 of 3. The texts can only be read now, while the part is being costed and the dialog is open.
  Named("axle").whileCosted = [&] {
    HWND dialog = ProgressDialogOf(*assembly);
    ASSERT_TRUE(dialog);
    firstStep = ItemText(dialog, 3015);
    firstCounter = ItemText(dialog, 3017);
  };
  std::vector<bool> ready;
  struct Listener {
    std::vector<bool>* ready;
    void Ready(bool value) { ready->push_back(value); }
  } listener{&ready};
  // The event holds a pointer to a local object, so it has to be taken off again at the end of the
  // test.
  assembly->ReadyChanged += std::make_pair(&listener, &Listener::Ready);

  assembly->CostAllComponents();

  EXPECT_EQ(assembly->posted, kThreeSteps);
  EXPECT_EQ(firstStep, CString(u"axle"));
  EXPECT_EQ(firstCounter, CString(u"1 / 3"));
  // The reload comes before the first costing and the roll-up after the last. The bolt, the cover
  // and the two Partshelf parts leave no line at all.
  const std::vector<std::string> expected = {"reload casing", "cost axle", "cost Bracket", "cost gear",
                                             "Recalculate 1"};
  EXPECT_EQ(log, expected);
  // Not ready while the run lasts and ready again at its end, each reported once.
  EXPECT_EQ(ready, (std::vector<bool>{false, true}));
  for (const char* name : {"axle", "Bracket", "gear"}) {
    EXPECT_EQ(Named(name).Cost(), 15.0) << name;
    EXPECT_EQ(Named(name).stampReads, 1) << name;
  }
  EXPECT_TRUE(bolt.switch1);
  EXPECT_FALSE(casing.reloadPending);
  EXPECT_EQ(Named("washer").customSource, -1);
  EXPECT_EQ(Named("nut").customSource, 7) << "a Partshelf part with a cost keeps it";
  EXPECT_TRUE(Named("washer").switch1 && Named("nut").switch1);
  EXPECT_TRUE(assembly->AreCostsCurrent());

  ASSERT_TRUE(PumpFinish());
  EXPECT_FALSE(assembly->IsCancelRequested());
  // The progress thread only asks for the finish; the component lists themselves are read on the
  // user-interface thread.
  for (std::thread::id thread : configuration->readThreads) EXPECT_EQ(thread, UiThread());
  assembly->ReadyChanged -= std::make_pair(&listener, &Listener::Ready);
}

TEST_F(CostAllComponents, ACancelAtPartKStopsItAndTheLaterPartsKeepTheirCostsAndThePartshelfStepIsSkipped) {
  // Each round has a fresh assembly and cancels while part k is being costed: at the first part,
  // in the middle and at the last one.
  for (size_t k = 1; k <= 3; ++k) {
    log.clear();
    CostAllAssembly* assembly = MakeAssembly({"a", "b", "c"});
    CostAllPart& shelf = AddPart("shelf");
    shelf.partshelf = true;
    // The names are already in costing order, so index k - 1 is the k-th part reached.
    CostAllPart& cancelled = *parts[k - 1];
    cancelled.whileCosted = [&] { ClickCancel(*assembly); };

    assembly->CostAllComponents();

    EXPECT_EQ(assembly->posted, kThreeSteps) << "a step for every part, costed or not; k " << k;
    // Part k is among the reached ones, since its line is logged before the click. For k = 2 the
    // list is a, b.
    std::vector<std::string> reached;
    for (size_t i = 0; i < k; ++i) reached.push_back(parts[i]->name.ToUtf8());
    EXPECT_EQ(Costed(), reached) << k;
    EXPECT_TRUE(cancelled.stoppedWhileCosted) << k;
    EXPECT_TRUE(cancelled.FlagSetOffTheUiThread()) << "the cancel came from the progress thread; k " << k;
    for (size_t i = 0; i < 3; ++i) {
      CostAllPart& part = *parts[i];
      // Only parts before the cancelled one were finished. For k = 2, part a costs 10.0 + 5.0 =
      // 15.0, while b and c keep 1.0 + 1.0 = 2.0.
      EXPECT_EQ(part.Cost(), i + 1 < k ? 15.0 : 2.0) << "reached parts keep their costs, the rest theirs; k " << k;
      EXPECT_EQ(part.stampReads, i + 1 < k ? 1 : 0) << "a part not costed stays out of date; k " << k;
      // The parts behind the cancelled one carry the request as well, although their costing never
      // started.
      if (i >= k) {
        EXPECT_TRUE(part.cancelRequested) << k;
      }
    }
    EXPECT_FALSE(shelf.switch1) << k;
    EXPECT_EQ(shelf.customSource, 7) << k;
    // The roll-up still runs after a cancel, so the total takes in the parts that were finished.
    EXPECT_EQ(log.back(), "Recalculate 1") << k;

    ASSERT_TRUE(PumpFinish()) << k;
    // The finish withdraws the cancel from the assembly and from every part; a flag left behind
    // would stop the next run.
    EXPECT_FALSE(assembly->IsCancelRequested()) << k;
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(parts[i]->cancelRequested) << k;
    EXPECT_FALSE(parts[0]->geometryCancel) << k;
    for (std::thread::id thread : configuration->readThreads) EXPECT_EQ(thread, UiThread()) << k;
    // The document goes before its parts are freed, as its configuration still lists them. The
    // next round then replaces sink and configuration.
    project->RemoveDocument(sink);
    parts.clear();
  }
}

TEST_F(CostAllComponents, TheSkipLinkMarksThePartBeingCostedOnTheUserInterfaceThreadAndTheNextRunSkipsIt) {
  CostAllAssembly* assembly = MakeAssembly({"a", "b", "c"});
  CostAllPart& skipped = Named("b");
  // The click is made while b is being costed, so b is the part the link refers to.
  skipped.whileCosted = [&] { ClickLink(*assembly); };

  assembly->CostAllComponents();

  // The mark stands between the costing of b and of c, so the work handed over by the dialog's
  // handler was served between two parts and not saved up for the end.
  const std::vector<std::string> expected = {"cost a", "cost b", "mark b", "cost c", "Recalculate 1"};
  EXPECT_EQ(log, expected) << "marked before the next part starts";
  EXPECT_TRUE(skipped.stoppedWhileCosted);
  EXPECT_TRUE(skipped.FlagSetOffTheUiThread());
  EXPECT_EQ(skipped.markThread, UiThread());
  EXPECT_TRUE(skipped.instanceMark && skipped.markPropagated);
  EXPECT_EQ(Named("c").Cost(), 15.0) << "the link is no cancel";
  ASSERT_TRUE(PumpFinish());
  EXPECT_FALSE(skipped.cancelRequested);

  // The mark on b outlasts the first run, and the second one passes over b. The run still posts
  // three steps, so the progress reaches its end.
  log.clear();
  skipped.whileCosted = nullptr;
  assembly->posted.clear();
  assembly->CostAllComponents();
  EXPECT_EQ(Costed(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(assembly->posted, kThreeSteps);
  ASSERT_TRUE(PumpFinish());
}

TEST_F(CostAllComponents, NoDocumentADeferredDocumentAndNoParts) {
  {
    // Without a sink there is no document to cost, so not even the dialog is asked for.
    CostAllAssembly lone(nullptr, CComPtr<Morvhost::IComponent>());
    lone.CostAllComponents();
    EXPECT_TRUE(lone.posted.empty());
  }
  CostAllAssembly* assembly = MakeAssembly({"a"});
  int rebuilds = 0;
  struct Counter {
    int* rebuilds;
    void Rebuild(Weldment::AssemblyInterface*) { ++*rebuilds; }
  } counter{&rebuilds};
  assembly->RebuildRequired += std::make_pair(&counter, &Counter::Rebuild);
  // While the host document defers, the call raises the rebuild event once in place of costing,
  // and it posts and logs nothing.
  document->Modes().deferral = true;
  assembly->CostAllComponents();
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(assembly->posted.empty());
  EXPECT_TRUE(log.empty());

  // Without parts the dialog still shows and closes, and the configuration is recalculated.
  document->Modes().deferral = false;
  // Empties the list only; the part itself stays alive in the fixture.
  configuration->distinctParts.clear();
  assembly->CostAllComponents();
  EXPECT_EQ(assembly->posted, (std::vector<UINT>{ProgressThread::kShow, ProgressThread::kFinish}));
  EXPECT_EQ(log, (std::vector<std::string>{"Recalculate 1"}));
  ASSERT_TRUE(PumpFinish());
  assembly->RebuildRequired -= std::make_pair(&counter, &Counter::Rebuild);
}

// ---- the gearbox sample ----

// A component part of the sample: what its own costing would give, by the component's name.
class GearboxPart : public CostAllPart {
 public:
  // The base gets an empty name and the shared log. The sink is kept only if it is a part's; any
  // other kind leaves a null pointer.
  GearboxPart(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> host)
      : CostAllPart(CString(), &Log()), sink(dynamic_cast<PartDocInterface*>(sink)), component(std::move(host)) {
    CComBSTR text;
    // If the host gives no name, componentName stays empty, no price is found and the default of
    // 10.0 and 5.0 applies.
    if (component && SUCCEEDED(component->GetName(&text.m_str)) && text.m_str) componentName = CString(text.m_str);
    static const std::map<std::string, std::pair<double, double>> prices = {
        {"Block", {31.2, 46.85}}, {"Shaft", {12.4, 27.6}}, {"Bracket", {5.0, 9.35}}, {"Cover", {3.0, 5.75}}};
    // Everything from the first hyphen on is dropped, so all instances of one part share a price:
    // a name such as Bracket-2 looks up Bracket. A name without a hyphen is used whole.
    const std::string shortName = componentName.ToUtf8().substr(0, componentName.ToUtf8().find('-'));
    if (auto it = prices.find(shortName); it != prices.end()) price = it->second;
    customCost = -1.0;
    document = nullptr;
  }
  // One log for all parts of this kind, because the maker that creates them is a plain function
  // and cannot reach the fixture. It outlives each test, so it has to be cleared before use.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  bool GetAssemblyMark() override { return repeated; }
  void SetAssemblyMark(bool value) override { repeated = value; }
  // Returns the pointer with a reference added for the caller, who has to release it. Without a
  // component it returns null and adds none.
  Morvhost::IComponent* GetHostComponent() override {
    if (component) component.p->AddRef();
    return component;
  }
  CString GetComponentName() override { return componentName; }
  PartDocInterface* GetSink() override { return sink; }
  // A sink of another kind is ignored and the present one kept.
  void AttachSink(ModelDocInterface* value) override {
    if (auto* part = dynamic_cast<PartDocInterface*>(value)) sink = part;
  }
  // The id -1 asks for the custom cost, which starts at -1.0 here. Any other id gives the present
  // cost, without the base class's check of the id.
  double GetCost(int32_t id, bool) override { return id == -1 ? customCost : figures.material + figures.manufacturing; }

  PartDocInterface* sink;
  CComPtr<Morvhost::IComponent> component;
  CString componentName;
  bool repeated = false;
};

// The engine's real configuration data with the sample's part wrappers while a test lives.
struct GearboxWrappers {
  // Setting null here is a way to get hold of the maker in use, which the destructor puts back.
  // The real one is registered right after.
  GearboxWrappers() : previous(Weldment::AssemblyConfigurationManager::SetConfigurationFactory(nullptr)) {
    Weldment::RegisterAssemblyConfigurationData();
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(
        [](ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component) -> Weldment::PartInterface* {
          return new GearboxPart(sink, component);
        });
    GearboxPart::Log().clear();
  }
  ~GearboxWrappers() {
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(nullptr);
    Weldment::AssemblyConfigurationManager::SetConfigurationFactory(previous);
  }
  Weldment::AssemblyConfigFactory previous;
};

TEST_F(CostAllComponents, TheGearboxSampleIsCostedAndACancelAtItsSecondPartStopsThere) {
  // The samples are found through this environment variable; without it the test fails here.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  std::string folder = (std::filesystem::temp_directory_path() / "cost-all-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so folder holds the real name from here on.
  ASSERT_TRUE(mkdtemp(folder.data()));
  for (const char* file : {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                           "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"})
    std::filesystem::copy_file(std::filesystem::path(source) / "resources/samples" / file,
                               std::filesystem::path(folder) / file);
  GearboxWrappers wrappers;
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(folder + "/gearbox-assembly.mrvasm"), error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  sink = addin->AddAssembly(model);
  // The bridge finds a sink by its host document. The entries for the assembly and for each part
  // opened along with it must be there before Load.
  bridge.documents[model.p] = sink;
  auto* assembly = new CostAllAssembly(sink, CComPtr<Morvhost::IComponent>());
  for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents())
    if (opened.p != document.p) {
      auto* part = static_cast<Morvhost::IModelDocument*>(opened.p);
      bridge.documents[part] = addin->AddPart(part);
    }
  addin->active = model;
  project->AddDocument(sink, assembly);
  project->SetCurrentDocument(assembly);
  assembly->Load();
  ASSERT_EQ(assembly->SelectActiveConfiguration(), 1);
  auto* top = dynamic_cast<Weldment::AssemblyConfigurationData*>(assembly->GetCurrentConfiguration());
  ASSERT_TRUE(top);
  // The wrappers are made from the records that Load has read, and the lists are refreshed from
  // the wrappers, so these calls keep their order.
  top->CreateComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
  top->RefreshComponentLists(assembly);
  // Five instances of four different parts, as the bracket is used twice.
  ASSERT_EQ(top->GetPartWrappers().size(), 5u);
  top->Recalculate(1);
  EXPECT_NEAR(top->GetTotalCost(), 5 * 2.0, 0.01) << "every instance at what it cost before";

  // Searches the distinct parts by the start of the component name, so it finds one bracket for
  // both of its instances. The result is null if no part matches.
  auto partNamed = [&](const char* prefix) -> GearboxPart* {
    for (ModelInterface* component : top->GetDistinctParts()) {
      auto* part = dynamic_cast<GearboxPart*>(component);
      if (part && part->componentName.ToUtf8().rfind(prefix, 0) == 0) return part;
    }
    return nullptr;
  };
  GearboxPart* bracket = partNamed("Bracket");
  ASSERT_TRUE(bracket);
  bracket->whileCosted = [&] { ClickCancel(*assembly); };
  assembly->CostAllComponents();
  // Distinct parts by name: the block is costed, the bracket stopped, the cover and the shaft untouched.
  EXPECT_EQ(GearboxPart::Log(), (std::vector<std::string>{"cost Block [Default]", "cost Bracket [Default]"}));
  // Only the block has its new cost: 31.2 + 46.85 = 78.05. The other four instances still stand at
  // 2.0 each, which makes 86.05.
  EXPECT_NEAR(top->GetTotalCost(), 31.2 + 46.85 + 4 * 2.0, 0.01);
  // The finish clears the bracket's flag. Starting the second run only after that keeps the two
  // runs apart.
  ASSERT_TRUE(PumpUntil([&] { return !bracket->cancelRequested; }));

  GearboxPart::Log().clear();
  bracket->whileCosted = nullptr;
  assembly->posted.clear();
  assembly->CostAllComponents();
  EXPECT_EQ(GearboxPart::Log().size(), 4u) << "the bracket used twice is costed once";
  EXPECT_EQ(std::count(assembly->posted.begin(), assembly->posted.end(), ProgressThread::kStep), 4);
  // The bracket counts twice although it was costed once: 78.05 for the block, 40.00 for the
  // shaft, 28.70 for two brackets and 8.75 for the cover make 155.50.
  EXPECT_NEAR(top->GetTotalCost(), 31.2 + 46.85 + 12.4 + 27.6 + 2 * (5.0 + 9.35) + 3.0 + 5.75, 0.01);
  // Waits until no work for this thread is queued any more before the document is taken away.
  ASSERT_TRUE(PumpUntil([&] { return assembly->GetCostAll().PendingCount() == 0; }));

  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  bridge.documents.clear();
  // A folder that cannot be removed must not fail the test, so the error is taken and dropped.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// ---- the hand-over to the user-interface thread ----

TEST(AssemblyCostAll, WorkFromAnotherThreadRunsOnTheBoundThreadInOrderAndAFinishIsOwedOnce) {
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<std::pair<int, std::thread::id>> ran;
  {
    Weldment::AssemblyCostAll costAll;
    // Post reports false and drops the work: the 0 does not appear among the results later.
    EXPECT_FALSE(costAll.Post([&] { ran.emplace_back(0, std::this_thread::get_id()); })) << "no thread bound yet";
    costAll.BindToCurrentThread();
    // The thread is joined before anything is served, so all three items are queued at the check
    // below. The list needs no lock, since the items run on the bound thread and only the posting
    // happens here.
    std::thread([&] {
      for (int i = 1; i <= 3; ++i) costAll.Post([&ran, i] { ran.emplace_back(i, std::this_thread::get_id()); });
    }).join();
    EXPECT_TRUE(ran.empty()) << "nothing runs until the thread serves its messages";
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == 3; }));
    for (size_t i = 0; i < ran.size(); ++i) {
      EXPECT_EQ(ran[i].first, static_cast<int>(i + 1));
      EXPECT_EQ(ran[i].second, ui);
    }
    // A finish done early (at the next run's start) is not done again when its late copy arrives.
    EXPECT_FALSE(costAll.TakeOwedFinish());
    // Notes that one finish is owed. The first taker gets true and the next false, so whichever
    // copy comes second has nothing to do.
    costAll.FinishPosted();
    EXPECT_TRUE(costAll.TakeOwedFinish());
    EXPECT_FALSE(costAll.TakeOwedFinish());
    // Work still queued when the owner goes is dropped with it.
    costAll.Post([&] { ran.emplace_back(9, std::this_thread::get_id()); });
  }
  // The condition is true at once, so this serves one round of messages. The item 9 would have run
  // in it had it survived its owner.
  PumpUntil([] { return true; });
  EXPECT_EQ(ran.size(), 3u);
}

// ---- the costing tab ----

class RecordingAssemblyTree : public Weldment::WeldmentTreeViewInterface {
 public:
  // The counters are static because the tree is made and destroyed through plain function
  // pointers, and because the test reads them after the tree is gone.
  RecordingAssemblyTree() { ++made; }
  ~RecordingAssemblyTree() override { ++destroyed; }
  static Weldment::WeldmentTreeViewInterface* Create(HWND, CostingAppBridgeInterface* bridge) {
    madeWithBridge = bridge != nullptr;
    return new RecordingAssemblyTree;
  }
  static void Destroy(Weldment::WeldmentTreeViewInterface* tree) { delete tree; }
  void AttachAssembly(Weldment::AssemblyInterface*) override { calls.push_back("AttachAssembly"); }
  void DetachAssembly(Weldment::AssemblyInterface*) override { calls.push_back("DetachAssembly"); }
  // The object's own address serves as a handle that is not null; there is no real window behind
  // it.
  HWND GetWindow() override { return reinterpret_cast<HWND>(this); }
  void SuspendUpdates() override { calls.push_back("SuspendUpdates"); }
  void ResumeUpdates() override { calls.push_back("ResumeUpdates"); }
  void* GetSelectedItem() override { return nullptr; }
  void RebuildTree() override {}
  void UpdateForEntity(const std::vector<CString>&) override {}
  void SetTreeOption(bool) override {}

  static int made, destroyed;
  static bool madeWithBridge;
  static std::vector<std::string> calls;
};
int RecordingAssemblyTree::made = 0;
int RecordingAssemblyTree::destroyed = 0;
bool RecordingAssemblyTree::madeWithBridge = false;
std::vector<std::string> RecordingAssemblyTree::calls;

// The assembly sink with the tabs it made counted.
class CountingAssemblySink : public parttest::TestAssemblySink {
 public:
  using TestAssemblySink::TestAssemblySink;
  FeatureTreeView* CreateFeatureTreeTab(const CString& caption) override {
    // Counts only when no tab exists before the call, so asking again for an open tab does not
    // raise the number.
    if (!GetFeatureTreeTab()) ++tabsMade;
    return TestAssemblySink::CreateFeatureTreeTab(caption);
  }
  int tabsMade = 0;
};

// Adds nothing to the fixture; it gives the tab tests a suite name of their own.
class CreateCostingTree : public CostAllComponents {};

TEST_F(CreateCostingTree, NothingWhileThePaneIsHiddenThenOneTabAndOneTreeAndTheTabEventFollowsTheQueue) {
  // The static figures are set back at the start, so an earlier tree in the same process cannot
  // affect the counts.
  RecordingAssemblyTree::made = RecordingAssemblyTree::destroyed = 0;
  RecordingAssemblyTree::calls.clear();
  Weldment::AssemblyDoc::SetAssemblyTreeViewFunctions(&RecordingAssemblyTree::Create, &RecordingAssemblyTree::Destroy);
  Open(HostDocument(2, u"/virtual/tab.mrvasm", {}));
  // Declared outside the inner scope, so the sink and its tab outlive the assembly and their
  // events can still be raised after it is gone.
  CountingAssemblySink tabSink(model);
  {
    Weldment::AssemblyDoc assembly(&tabSink, CComPtr<Morvhost::IComponent>());
    assembly.CreateCostingTree();
    EXPECT_EQ(tabSink.tabsMade, 0);
    project->Show();
    document->Modes().deferral = true;
    assembly.CreateCostingTree();
    EXPECT_EQ(tabSink.tabsMade, 0) << "costing deferred";
    document->Modes().deferral = false;
    assembly.CreateCostingTree();
    // The second call finds the tab and the tree in place and makes neither again.
    assembly.CreateCostingTree();
    EXPECT_EQ(tabSink.tabsMade, 1);
    EXPECT_EQ(RecordingAssemblyTree::made, 1);
    EXPECT_TRUE(RecordingAssemblyTree::madeWithBridge);
    EXPECT_TRUE(assembly.IsTreeTabOpen() && assembly.IsTreeAttached());

    // With updates queued the first event resumes the tree, and without them it suspends it. The
    // second event adds no call, so the list ends at SuspendUpdates.
    for (bool queued : {true, false}) {
      addin->queueUpdates = queued;
      tabSink.GetFeatureTreeTab()->FirstTabEvent();
    }
    tabSink.GetFeatureTreeTab()->SecondTabEvent();
    const std::vector<std::string> calls = {"AttachAssembly", "ResumeUpdates", "SuspendUpdates"};
    EXPECT_EQ(RecordingAssemblyTree::calls, calls);

    // Closed and made again: a new tab around the same tree, with one handler.
    assembly.CloseTreeTab();
    EXPECT_FALSE(tabSink.GetFeatureTreeTab());
    assembly.CreateCostingTree();
    EXPECT_EQ(tabSink.tabsMade, 2);
    EXPECT_EQ(RecordingAssemblyTree::made, 1);
    RecordingAssemblyTree::calls.clear();
    tabSink.GetFeatureTreeTab()->FirstTabEvent();
    // A handler left over from the closed tab would make this two entries. The queue is still off
    // from the loop above, hence SuspendUpdates.
    EXPECT_EQ(RecordingAssemblyTree::calls, (std::vector<std::string>{"SuspendUpdates"}));
  }
  // Closing the tab did not destroy the tree; the end of the assembly does, once.
  EXPECT_EQ(RecordingAssemblyTree::destroyed, 1);
  // The wrapper left the tab's lists: raising them calls nothing that is gone.
  RecordingAssemblyTree::calls.clear();
  tabSink.GetFeatureTreeTab()->FirstTabEvent();
  EXPECT_TRUE(RecordingAssemblyTree::calls.empty());
  // The functions are static to the class and would otherwise stay in force for later tests.
  Weldment::AssemblyDoc::SetAssemblyTreeViewFunctions(nullptr, nullptr);
}

}  // namespace assembly_cost_all_test
