// The part document wrapper over the stand-in host: its subscriptions, the costing data in the document
// (stream order, version gates, saving and its refusals, damaged and newer data), the notification
// handlers, the recalculation guards and the progress pass, configuration following, the costing tab and
// tree, queries, a part costed, saved, closed and reopened, and its cost sources and part-level values.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "AssemblyDoc.h"
#include "AssemblyTestSupport.h"
#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "CostPropertyExports.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningDocumentServices.h"
#include "PartDoc.h"
#include "ReportOptions.h"
#include "TemplateSyncOperations.h"
#include "TestPartAddin.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "EmbeddedTemplate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"
#include "mvuTextHelpers.h"

#include "com/Stream.h"
#include "host/TestModelBuilder.h"
#include "ui/WinUser.h"
#include "ui/mfc/ModalRunner.h"
#include "zip/PasswordZip.h"
#include "TreeViewCreators.h"

using Weldment::BodyInterface;
using Weldment::ConfigurationData;
using Weldment::PartInterface;
using Weldment::ProgressThread;
using Weldment::ReportOptions;
using Weldment::WeldmentPrj;
using parttest::RecordingTree;
using parttest::TestAssemblySink;
using parttest::TestPartAddin;
using parttest::TestPartSink;
using parttest::ViewLog;

namespace {

using Bytes = std::vector<uint8_t>;

// Records the messages it is asked to show.
class PartBridge : public FakeBridge {
 public:
  // The answers given through ShowMessageBox, in order. Tests that open several documents clear it
  // between cases, so a size of 1 means one message for the document at hand and not a running
  // total.
  std::vector<CString> messages;
  std::shared_ptr<UnitSystemInterface> units;
  CString dataFolder;
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return units; }
  CString GetDataFolder() override { return dataFolder; }
  // Keeps `message` when the caller filled it and `text` otherwise, so a test looks in one place
  // for the wording. The fixed return value answers the box at once; no window is made and the
  // calling code runs on.
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t, int32_t, const CString&) override {
    messages.push_back(message.IsEmpty() ? text : message);
    return 1;
  }
};

// The component mass is the one thing tested that depends on the unit system, so the system number
// is the real answer here. Parsing and formatting return neutral values: a test that needs
// formatted numbers cannot take its text from this class.
class FixedUnits : public UnitSystemInterface {
 public:
  explicit FixedUnits(int32_t system) : m_system(system) {}
  void SetUnitSystem(int32_t, const CString&, const CString&) override {}
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString&) override {}
  double ParseNumber(const CString&) const override { return 0; }
  CString Format(int32_t, double, int32_t) const override { return CString(); }
  CString GetUnitSymbol(int32_t) const override { return CString(); }
  CString GetRateUnitSymbol(int32_t, int32_t) const override { return CString(); }
  bool UsesDecimalComma() const override { return false; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return m_system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }

 private:
  int32_t m_system;
};

// The wrapper with its progress messages recorded; a test may act when a step is posted.
class RecordingPartDoc : public Weldment::PartDoc {
 public:
  using Weldment::PartDoc::PartDoc;
  // Filled in posting order and not cleared by the wrapper, so a test can compare the complete
  // sequence, from the message that shows the dialog to the one that ends it.
  std::vector<UINT> posted;
  std::function<void(size_t step)> onStep;

 protected:
  // Takes the place of sending to the progress thread, so a pass over the bodies runs here without
  // a thread or a dialog. Returning true tells the caller that the message was taken.
  bool PostProgressMessage(UINT message) override {
    posted.push_back(message);
    // The message is already in `posted` when it is counted, so the first step arrives as 1 and
    // not as 0. A test that cancels at step 2 therefore acts on the second body.
    if (message == ProgressThread::kStep && onStep)
      onStep(static_cast<size_t>(std::count(posted.begin(), posted.end(), ProgressThread::kStep)));
    return true;
  }
};

// Entity lists whose collections a test fills; what the wrapper did with them stays in `log`.
struct EntityListsLog {
  // Keyed by collection number, 1 to 4. Lookup goes through operator[], so a number the test did
  // not fill is added with an empty list; that is how a test gets an empty collection without
  // naming it.
  std::map<int, std::vector<CComPtr<IDispatch>>> collections;
  std::vector<std::pair<Weldment::ModelInterface*, Morvhost::IModelDocument*>> binds;
  int ownerReleases = 0;
};

// The wrapper owns the object that the factory makes, and a test cannot reach it once the wrapper
// is gone. What happened is therefore kept in the log outside. The reference means the log must be
// declared before, and outlive, the wrapper that uses it.
class FakeEntityLists : public EntityListsInterface {
 public:
  explicit FakeEntityLists(EntityListsLog& log) : m_log(log) {}
  void Bind(Weldment::ModelInterface* owner, Morvhost::IModelDocument* document) override {
    m_log.binds.emplace_back(owner, document);
  }
  void ReleaseOwner() override { ++m_log.ownerReleases; }
  std::vector<CComPtr<IDispatch>> GetCollection(int number) override { return m_log.collections[number]; }

 private:
  EntityListsLog& m_log;
};

// Weld beads by the numeric id of their host feature.
class FakeWeldFeatures : public WeldFeatureManagerInterface {
 public:
  // The bead table is handed over at construction because the wrapper makes the object through a
  // factory. An id that is not in the table yields an empty list through operator[], which the
  // weld total must count as 0.
  explicit FakeWeldFeatures(std::map<int32_t, std::vector<CComPtr<IDispatch>>> beads) : m_beads(std::move(beads)) {}
  void Attach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>& model) override { attached = model; }
  std::vector<CComPtr<IDispatch>> GetBeadObjects(int32_t beadId) override { return m_beads[beadId]; }
  // Static because the instance belongs to the wrapper and the test has no pointer to it. It holds
  // a reference on the document, so the fixture releases it in TearDown before the host goes away;
  // otherwise the document would stay alive into the next test.
  inline static CComPtr<Morvhost::IModelDocument> attached;

 private:
  std::map<int32_t, std::vector<CComPtr<IDispatch>>> m_beads;
};

// A machined body whose custom stock names where it comes from.
class StockSourceBody : public Weldment::machiningtest::FakeMachiningBody {
 public:
  // Sets the two places that the stock query reads: the stock type of the body itself, and the
  // source kind and file inside its custom stock settings. A test can so vary one of the three and
  // leave the others valid.
  StockSourceBody(int32_t stock, int32_t sourceKind, const char16_t* file) {
    stockType = stock;
    m_stock.sourceKind = sourceKind;
    m_stock.filePath = file;
  }
  Weldment::CustomStockSettings& GetCustomStockSettings(Weldment::CustomStockSettings& out) override {
    return out = m_stock;
  }

 private:
  Weldment::CustomStockSettings m_stock;
};

// Lets the tests compare selections and collections by body name instead of by pointer. The
// objects are asked for IDispatch first because the name lookup takes a list of that type; the
// order of the result is the order of the input, so the comparisons check order too.
std::vector<CString> NamesOf(const std::vector<CComPtr<IUnknown>>& objects) {
  HostObjectList entities;
  for (const CComPtr<IUnknown>& object : objects) entities.emplace_back(CComQIPtr<IDispatch>(object).p);
  std::vector<CString> names;
  GetBodyNamesOfEntities(entities, names);
  return names;
}

// The records of a stream of any version, built field by field: an empty configurations record, one
// custom operation definition, no document options, report options with a folder, the stamp and the switch.
Bytes StreamOfVersion(int version) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // The version is the first four bytes, low byte first. Tests rely on this place: one raises
    // byte 0 to get data newer than the engine knows, and others read it back after a save.
    writer << version;
    // This record takes 4 + 4 + 4 + 1 bytes. With the 4 bytes of the version before it, the
    // definition count that follows starts at offset 17, which the test of an absurd count
    // overwrites. A field added here moves that offset.
    writer << CString(u"") << 0 << -1 << false;  // configurations: date, none, no current, no baseline
    writer << 1 << CString(u"Deburr") << 0 << 1 << 2.5 << 10.0 << 3;
    // The version gates do not rise from line to line because the stream goes by record. The
    // fields of versions 11 and 15 end the definition begun above, and the flag of version 12
    // already belongs to the document options. Sorting these lines by version would break the
    // layout.
    if (version >= 11) writer << 7;
    if (version >= 15) writer << 42.0;
    if (version >= 12) writer << false;  // no document options
    ReportOptions report;
    report.OutputFolder = u"reports";
    report.Write(writer);
    // Distinct values are used for the stamp and the switch so that a reader out of step by a
    // field shows. A version 11 stream stops before both, and a version 12 one before the switch;
    // the reader must then keep its defaults, -1 and false.
    if (version >= 12) writer << 77;
    if (version >= 14) writer << true;
    // What the writer still holds has to reach the stream before the bytes are taken from it
    // below. The braces also end the writer's life before the stream is read.
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// Builds the argument of a raised notification. The type tag must match the member that is set,
// since a receiver picks the member by the tag.
VARIANT LongArgument(long value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The text is borrowed, not copied: the VARIANT points at the caller's BSTR and nothing here frees
// it. The caller's string has to live until the raise has returned.
VARIANT TextArgument(BSTR text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

// The cases of a table reach into the fixture, so it is open to them.
class PartDoc : public enginetest::HostModelTest {
 public:
  using enginetest::HostModelTest::app;
  using enginetest::HostModelTest::document;
  using enginetest::HostModelTest::model;

 protected:
  // The host comes first because the add-in needs `app`, and the add-in comes before the project
  // that is given a pointer to it. The body kinds must be registered before a configuration makes
  // its first body, or the dynamic casts to ConfigTestBody in the tests yield null.
  void SetUp() override {
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    // The view log, the tree counters and the modal runner are shared by the whole process.
    // Without the reset a count such as "one tree made" would include trees of the tests that ran
    // before.
    ViewLog().clear();
    RecordingTree::Made() = 0;
    RecordingTree::Destroyed() = 0;
    mrv::mfc::ModalRunner::Reset();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<TestPartAddin>();
    addin->host = app;
    addin->majorVersion = enginetest::FreshHostMajorVersion();
    project = std::make_unique<WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    // Set after the project is constructed, because the project installs the tree library's own
    // functions when it is made. In the other order these two would be overwritten and the trees
    // would not be counted. One test makes a new project on purpose to get the library's functions
    // back.
    Weldment::PartDoc::SetTreeViewFunctions(&RecordingTree::Create, &RecordingTree::Destroy);
  }
  void TearDown() override {
    // The project goes first: it deletes the wrappers, and these still unsubscribe from sinks that
    // the add-in owns and hand their tree to the destroy function. Clearing the add-in or the
    // functions before this would take away what those destructors use.
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    Weldment::PartDoc::SetTreeViewFunctions(nullptr, nullptr);
    Weldment::PartDoc::SetEntityListsFactory(nullptr);
    Weldment::PartDoc::SetWeldFeaturesFactory(nullptr);
    // Static storage outlives the fixture, so the reference on the document is given up here by
    // hand, before the base class takes the host down.
    FakeWeldFeatures::attached.Release();
    addin.reset();
    mrv::mfc::ModalRunner::Reset();
    HostModelTest::TearDown();
  }

  // A part of `bodies` blocks, active, with its sink; configurations beyond the first copy the first.
  void OpenPart(int bodies, int configurations = 1) {
    // Copies start at index 1 and take the first configuration's id plus `i` and the name "Config
    // i+1". OpenPart(1, 2) thus gives the first configuration and one named "Config 2" with the
    // next id. Ids have to differ because the costing data is found by them.
    Morvhost::ModelDescription description = configtest::Blocks(bodies).Part();
    for (int i = 1; i < configurations; ++i) {
      Morvhost::ModelConfiguration copy = description.configurations.front();
      copy.id = description.configurations.front().id + i;
      copy.name.Format(u"Config %d", i + 1);
      description.configurations.push_back(copy);
    }
    Open(description);
    sink = addin->AddPart(model);
  }
  // The wrapper, owned by the project as activation would own it.
  RecordingPartDoc* MakePart() {
    // The project takes ownership, so the returned pointer is borrowed. It is dead after
    // RemoveDocument(sink), after notification 50 or once the project is reset, and a test must
    // not delete it.
    auto* part = new RecordingPartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    return part;
  }

  // Goes through the host's own storage calls, as a save does, and must run before Load. Empty
  // `bytes` still open and release the stream, with nothing written. The ASSERT leaves this helper
  // alone; the calling test runs on after a failure.
  void PutStream(const char16_t* name, const Bytes& bytes) {
    CComPtr<IUnknown> object;
    ASSERT_EQ(model->OpenStorageStream(CComBSTR(name), VARIANT_TRUE, &object), S_OK);
    CComQIPtr<IStream> stream(object);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    model->ReleaseStorageStream(CComBSTR(name));
  }
  // Empty when the document has no such stream.
  Bytes GetStream(const char16_t* name) {
    // Looks straight into the document's description and not through the storage calls, so
    // checking a stream cannot itself alter it. The result is a copy: a later save does not change
    // bytes that a test took earlier for comparison.
    auto& streams = document->Description().streams;
    auto it = streams.find(CString(name).ToUtf8());
    return it == streams.end() ? Bytes() : it->second;
  }
  bool HasStream(const char16_t* name) { return document->Description().streams.count(CString(name).ToUtf8()) > 0; }

  // A costed part with its stream saved: the golden stream of the bad-input tests.
  Bytes SaveCostedPart(int bodies) {
    // Loads, makes the configuration, gives the bodies their costs, recalculates and then raises
    // notification 9, on which the wrapper saves. The order matters: bodies exist only after the
    // reactivation, and the save writes what the recalculation left. The wrapper stays in the
    // project, so callers can go on with it or remove it.
    OpenPart(bodies);
    project->SetDataLoaded(true);
    RecordingPartDoc* part = MakePart();
    part->Load();
    part->ReactivateConfiguration();
    int i = 0;
    for (BodyInterface* body : part->GetCurrentConfiguration()->GetBodies()) {
      auto* test = dynamic_cast<configtest::ConfigTestBody*>(body);
      // The material rises with the body, 10, 20, 30 and so on, while the manufacturing cost stays
      // 1.5. Records that were swapped or read twice would then show as a different cost.
      test->material = 10.0 * ++i;
      test->manufacturing = 1.5;
    }
    part->GetCurrentConfiguration()->Recalculate(true);
    document->Raise(9);
    return GetStream(u"WELDMENT_STORAGE");
  }

  // Two component instances of a part with configurations "Default" and "Config 2", inside the active
  // assembly's wrapper; each is costed in the configuration its component references.
  struct TwoInstances {
    CComPtr<Morvhost::HostDocument> assemblyDocument;
    TestAssemblySink* assemblySink = nullptr;
    Weldment::AssemblyDoc* assembly = nullptr;
    assemblytest::FakeAssemblyConfiguration* configuration = nullptr;
    // Owned here and not by the project, unlike the wrapper of MakePart. The assembly's
    // configuration keeps raw pointers to them, so DropTwoInstances has to clear that list before
    // the wrappers are destroyed.
    std::vector<std::unique_ptr<RecordingPartDoc>> parts;
    std::vector<int32_t> ids;
    // Filled in step with `parts` and `ids`: index 0 is the instance in "Default" and index 1 the
    // one in "Config 2". The tests compare a saved or reread total with the entry of the same
    // index.
    std::vector<double> totals;
  };
  // Builds the assembly around the part that is already open. The ASSERTs in here return from this
  // function alone, so a caller has to check HasFatalFailure and still call DropTwoInstances for
  // whatever was made up to that point.
  void MakeTwoInstances(TwoInstances& made) {
    OpenPart(1, 2);
    // The two component descriptions below carry this same path, which ties both to the one open
    // part document. Were the paths different, the instances would not be instances of this part.
    document->Description().path = u"/virtual/bracket.mrvprt";
    project->SetDataLoaded(true);
    Morvhost::ModelDescription top;
    top.type = Morvhost::mrvDocASSEMBLY;
    top.path = u"/virtual/top.mrvasm";
    top.activeConfiguration = u"Default";
    Morvhost::ModelConfiguration topConfiguration;
    topConfiguration.name = u"Default";
    topConfiguration.id = 1;
    const std::pair<const char16_t*, const char16_t*> references[] = {{u"bracket-1", u"Default"},
                                                                       {u"bracket-2", u"Config 2"}};
    for (const auto& [name, configuration] : references) {
      Morvhost::ModelComponent component;
      component.name = name;
      component.path = u"/virtual/bracket.mrvprt";
      component.configuration = configuration;
      topConfiguration.components.push_back(component);
    }
    top.configurations.push_back(topConfiguration);
    made.assemblyDocument = app->AddDocument(top);
    made.assemblySink = addin->AddAssembly(static_cast<Morvhost::IModelDocument*>(made.assemblyDocument.p));
    made.assembly = new Weldment::AssemblyDoc(made.assemblySink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(made.assemblySink, made.assembly);
    // The wrappers made further down look for their assembly through the project. Checking it here
    // makes a failure show at its cause and not as a strange cost later.
    ASSERT_EQ(project->GetAssembly(false), made.assembly);
    auto owned = std::make_unique<assemblytest::FakeAssemblyConfiguration>(1);
    // The plain pointer is taken before the unique_ptr is moved into the configuration manager.
    // From then on the manager owns the object, and this pointer is valid as long as the
    // assembly's wrapper.
    made.configuration = owned.get();
    made.assembly->GetConfigurationManager().Adopt(std::move(owned));
    made.assembly->GetConfigurationManager().SetCurrent(1);
    for (const auto& reference : references) {
      CComPtr<Morvhost::IComponent> component;
      ASSERT_EQ(made.assemblyDocument->GetComponentObject(1, reference.first, &component), S_OK);
      // Both wrappers share one sink and one document and differ in the component passed. The
      // component decides which configuration the wrapper costs, which is why the ids collected
      // below must differ.
      made.parts.push_back(std::make_unique<RecordingPartDoc>(sink, component));
      RecordingPartDoc& part = *made.parts.back();
      made.configuration->partWrappers.push_back(&part);
      part.ReactivateConfiguration();
      ConfigurationData* own = part.GetCurrentConfiguration();
      ASSERT_TRUE(own);
      // The new wrapper is already in the list, so the factor is 1 for the first instance and 2
      // for the second: material 20 and 40. Different totals make it visible when one instance
      // shows or saves the costs of the other.
      dynamic_cast<configtest::ConfigTestBody*>(own->GetBodies().front())->material = 20.0 * made.parts.size();
      own->Recalculate(true);
      made.ids.push_back(own->GetId());
      made.totals.push_back(own->GetTotalCost(false, nullptr));
      ASSERT_GT(made.totals.back(), 0.0);
    }
    ASSERT_NE(made.ids[0], made.ids[1]);
  }
  // The wrappers go before the assembly that lists them.
  void DropTwoInstances(TwoInstances& made) {
    // The raw pointers leave the configuration first, then the project deletes the assembly, and
    // the wrappers are destroyed last. The two null checks let this run after a setup that stopped
    // halfway, with no configuration or no assembly made yet.
    if (made.configuration) made.configuration->partWrappers.clear();
    if (made.assemblySink) project->RemoveDocument(made.assemblySink);
    made.parts.clear();
  }

 public:
  // Declared before the project, which holds its address. Members are destroyed in reverse order,
  // so the bridge is still there should the project be destroyed with the fixture and not in
  // TearDown.
  PartBridge bridge;
  std::unique_ptr<TestPartAddin> addin;
  std::unique_ptr<WeldmentPrj> project;
  // Borrowed from the add-in, which keeps the sinks. It serves as the project's key for the
  // wrapper as well: AddDocument, FindDocument, RemoveDocument and the event queue are all asked
  // with it.
  TestPartSink* sink = nullptr;
};

// ---- construction and teardown ----

TEST_F(PartDoc, ConstructionSubscribesSixteenHandlersAndTheSaveHandlerAndTeardownTakesThemBack) {
  // Compares the complete list of subscriptions and not just a count, so a handler moved to the
  // wrong list fails. After the removal the same lists must be empty: a handler left behind would
  // be called on a deleted wrapper.
  OpenPart(1);
  // Lists 4 (notification 16) and 16 (raised by nothing) have no handler of the part.
  const std::vector<bool> own = {true, true, true, false, true, true, true, true, true, true,
                                 true, true, true, true,  true, false, true, true, true};
  RecordingPartDoc* part = MakePart();
  EXPECT_EQ(sink->SubscribedLists(), own);
  EXPECT_EQ(sink->references, 1);
  // There are 19 lists, and the two without a handler, at indexes 3 and 15, leave 17: the sixteen
  // handlers and the save handler at index 5. This checks the table above against the name of the
  // test.
  EXPECT_EQ(std::count(own.begin(), own.end(), true), 17);
  project->RemoveDocument(sink);
  (void)part;
  EXPECT_EQ(sink->SubscribedLists(), std::vector<bool>(19, false));
  EXPECT_EQ(sink->references, 0);
}

TEST_F(PartDoc, OwnsTheAnalysesItsMachinedBodiesShareAndEitherCancelStopsTheRecogniser) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Hole(0.008, 0.02).Part());
  sink = addin->AddPart(model);
  // A unique address used as the key of a body's claims. No machining body lies behind it, so the
  // calls made with it must compare the pointer and not read through it.
  static char bodyKey;
  auto* machined = reinterpret_cast<Weldment::MachiningBody*>(&bodyKey);
  struct Case {
    const char* what;
    std::function<void(Weldment::PartDoc&)> cancel;
    // The ids of the holes that wait after the recognition. The block has one drilled hole, so a
    // full run leaves {1}; a cancel requested beforehand must leave the set empty.
    std::set<long> pendingHoles;
  };
  const Case cases[] = {
      {"no cancel", [](Weldment::PartDoc&) {}, {1}},
      {"the progress dialog's cancel", [](Weldment::PartDoc& part) { part.SetCancelRequested(true); }, {}},
      {"the recogniser's own switch", [](Weldment::PartDoc& part) { part.SetGeometryCancel(true); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingPartDoc part(sink, nullptr);
    // The services are found by the wrapper's address and handed back at the end of the pass. The
    // comparisons by address show that they give out the wrapper's own objects and not copies, so
    // a cancel set on the part reaches the recogniser a machined body uses.
    Weldment::MachiningDocumentServices* services = Weldment::MachiningDocumentServices::Acquire(&part);
    EXPECT_EQ(services->GetWrapper(), &part.GetGeometricWrapper());
    EXPECT_EQ(services->GetFacingManager(), &part.GetFacingManager());
    EXPECT_EQ(services->GetCylinderFaceManager(), &part.GetCylinderFaceManager());
    // Compared as a vector, so the order is part of the check: facing, cylinder faces, bodies,
    // then cut paths.
    const std::vector<MorvaneDataManager*> passes = {&part.GetFacingManager(), &part.GetCylinderFaceManager(),
                                                     &part.GetBodyManager(), &part.GetCutPathBuilder()};
    EXPECT_EQ(part.GetDataManagers(), passes);
    // The cancel is raised before the recognition starts, so the run has to look at the switch
    // itself. Both ways, the part's and the recogniser's own, must lead to the same empty result.
    c.cancel(part);
    Weldment::mvmGeometricWrapper& wrapper = part.GetGeometricWrapper();
    wrapper.SelectBody(machined);
    wrapper.RunRecognition(model, Body(u"Block"), false, false, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0,
                           nullptr);
    EXPECT_EQ(wrapper.GetPendingHoles(), c.pendingHoles);
    // A reloaded document drops the claims of the bodies it had.
    part.OnDocumentReloaded(model);
    EXPECT_EQ(wrapper.GetCurrentClaims(), nullptr);
    Weldment::MachiningDocumentServices::Release(&part);
  }
}

TEST_F(PartDoc, AComponentPartSubscribesOnlyTheSaveHandlerWeighsItselfByItsMassAndOpensInItsConfiguration) {
  OpenPart(1, 2);
  {
    CComPtr<Morvhost::IModelExtension> extension;
    model->Extension(&extension);
    CComPtr<Morvhost::ICustomPropertyManager> properties;
    extension->CustomPropertyManager(CComBSTR(u""), &properties);
    long code = 0;
    properties->Set(CComBSTR(u"Mass"), CComBSTR(u"2.5"), &code);
  }
  const std::string folder = std::filesystem::temp_directory_path() / "partdoc-component-XXXXXX";
  std::string pattern = folder;
  // mkdtemp replaces the trailing X characters inside the string it is given and creates the
  // folder, so `pattern` holds the real path afterwards and `folder` does not.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const CString partPath = CString::FromUtf8(pattern + "/part.mrvprt");
  std::string error;
  // The part is saved to disk because the component below refers to it by path. The path has to be
  // set in the component after this point, when the folder's final name is known.
  ASSERT_TRUE(document->SaveTo(partPath, error)) << error;
  Morvhost::ModelDescription assembly;
  assembly.type = Morvhost::mrvDocASSEMBLY;
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  Morvhost::ModelComponent component;
  component.name = u"part-1";
  component.path = partPath;
  component.configuration = u"Config 2";
  configuration.components.push_back(component);
  assembly.configurations.push_back(configuration);
  assembly.activeConfiguration = u"Default";
  CComPtr<Morvhost::HostDocument> assemblyDocument = app->AddDocument(assembly);
  CComPtr<Morvhost::IComponent> hostComponent;
  ASSERT_EQ(assemblyDocument->GetComponentObject(1, u"part-1", &hostComponent), S_OK);

  {
    Weldment::PartDoc part(sink, hostComponent);
    std::vector<bool> saveOnly(19, false);
    // Index 5 is the save handler, the one subscription a wrapper made for a component keeps. The
    // other notifications of the part document are left to the wrapper of the part itself.
    saveOnly[5] = true;
    EXPECT_EQ(sink->SubscribedLists(), saveOnly);
    EXPECT_TRUE(part.IsComponentPart());
    CComPtr<Morvhost::IComponent> given;
    // Attach takes over the reference that GetHostComponent hands out. A plain assignment would
    // add a second one, and the component would not be freed at the end of the test.
    given.Attach(part.GetHostComponent());
    EXPECT_TRUE(given);

    // The host gives no mass of the component's bodies: the part's mass property is taken, in pounds
    // for unit system 0 and as it is for the metric one.
    double mass = 0;
    // The unit system is a process-wide setting, so it is put back to null below once both systems
    // are checked. With system 1 the mass property 2.5 comes back unchanged; with system 0 it goes
    // through the unit conversion first.
    Weldment::SetProcessUnitSystem(std::make_shared<FixedUnits>(1));
    EXPECT_DOUBLE_EQ(part.GetComponentMass(&mass), 2.5);
    EXPECT_DOUBLE_EQ(mass, 2.5);
    Weldment::SetProcessUnitSystem(std::make_shared<FixedUnits>(0));
    // The out parameter may be null; the mass is then taken from the return value alone.
    EXPECT_DOUBLE_EQ(part.GetComponentMass(nullptr), mvuConvertMass(2, 3, 2.5));
    Weldment::SetProcessUnitSystem(nullptr);

    // Costed in the configuration its component references; the document shows its own one again after.
    part.RecomputeWith(false, false);
    ASSERT_TRUE(part.GetCurrentConfiguration());
    // Index 1 is "Config 2", the configuration that the component names. The document itself was
    // opened in "Default", so this shows that the component decides and not what the document
    // currently displays.
    EXPECT_EQ(part.GetCurrentConfiguration()->GetId(), document->Description().configurations[1].id);
    CComPtr<Morvhost::IConfiguration> active;
    model->GetActiveConfiguration(&active);
    CComBSTR activeName;
    active->GetName(&activeName.m_str);
    EXPECT_EQ(CString(activeName.m_str), CString(u"Default"));

    // Opened on request only, and then in the configuration its component references.
    EXPECT_EQ(part.GetComponentName(), CString(u"part-1"));
    EXPECT_FALSE(part.OpenPartDocument(false, model));
    EXPECT_TRUE(part.OpenPartDocument(true, model));
    // The smart pointer is emptied before its address is passed again, because operator& of
    // CComPtr expects a null pointer. The name is emptied for a similar reason: writing over the
    // raw BSTR would lose the old string without freeing it.
    active.Release();
    model->GetActiveConfiguration(&active);
    activeName.Empty();
    active->GetName(&activeName.m_str);
    EXPECT_EQ(CString(activeName.m_str), CString(u"Config 2"));
  }
  EXPECT_EQ(sink->SubscribedLists(), std::vector<bool>(19, false));
  // The component is given up before its assembly is closed, and the wrapper that held it has
  // already ended with the block above.
  hostComponent.Release();
  app->CloseDocument(assemblyDocument);
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
}

TEST_F(PartDoc, Notification50DeletesTheWrapperInsideItsOwnRaise) {
  OpenPart(2);
  MakePart();
  ASSERT_EQ(project->DocumentCount(), 1u);
  // The handler runs inside this call and removes the wrapper from the project, which deletes it.
  // After that the raise must go on without touching the wrapper, and the two raises that follow
  // check that no list still points to it.
  document->Raise(50, {LongArgument(0)});
  EXPECT_EQ(project->DocumentCount(), 0u);
  EXPECT_EQ(sink->SubscribedLists(), std::vector<bool>(19, false));
  EXPECT_EQ(sink->references, 0);
  // Later notifications of the sink reach no handler of the deleted wrapper.
  document->Raise(9);
  document->Raise(65);
}

// What an automation object keeps of the part tells it the wrapper is gone, without touching it.
TEST_F(PartDoc, TheLifetimeTokenExpiresWithTheWrapper) {
  OpenPart(2);
  // A weak pointer does not keep the wrapper alive; it only tells whether the wrapper's own shared
  // token still exists. Holding the plain pointer and testing it would not work, since it does not
  // change when the object is deleted.
  const std::weak_ptr<const void> lifetime = MakePart()->GetLifetimeToken();
  EXPECT_FALSE(lifetime.expired());
  document->Raise(50, {LongArgument(0)});
  EXPECT_TRUE(lifetime.expired());
}

// ---- costing data in the document ----

TEST_F(PartDoc, LoadReadsTheNewestStreamPresentAndOnlyOnce) {
  // A version of 1 followed by 0x7fffffff, low byte first, with nothing behind it. Reading it
  // gives one message. The number of messages therefore tells whether one of the older streams was
  // read: 0 when the current stream won, 1 when the fallback was used.
  const Bytes garbage = {1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  struct Case {
    const char* name;
    bool current, machining, costing;
    size_t messages;
    bool definitionRead;
  } cases[] = {
      {"current stream wins over a damaged older one", true, true, true, 0, true},
      {"older machining stream read when the current one is missing", false, true, false, 1, false},
      {"oldest stream read when both others are missing", false, false, true, 1, false},
      {"no stream: empty state, no message", false, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bridge.messages.clear();
    OpenPart(1);
    if (c.current) PutStream(u"WELDMENT_STORAGE", StreamOfVersion(15));
    if (c.machining) PutStream(u"MACHINING_STORAGE", garbage);
    if (c.costing) PutStream(u"COSTING_STORAGE", garbage);
    RecordingPartDoc* part = MakePart();
    part->Load();
    EXPECT_EQ(bridge.messages.size(), c.messages);
    EXPECT_EQ(part->GetOperationDefinitions().Definitions().size(), c.definitionRead ? 1u : 0u);
    // A repeated load must not read the stream again. For a damaged stream that would show as a
    // second message, and for a good one the definitions must still be the same single one.
    part->Load();  // a second load does nothing
    EXPECT_EQ(bridge.messages.size(), c.messages);
    EXPECT_EQ(part->GetOperationDefinitions().Definitions().size(), c.definitionRead ? 1u : 0u);
    // Every notification is live again after the load.
    for (int id : {2, 5, 6, 9, 11, 16, 17, 18, 20, 24, 26, 30, 34, 42, 49, 58, 65})
      EXPECT_FALSE(part->GetSuppressor().IsSuppressed(id)) << id;
    project->RemoveDocument(sink);
    app->CloseDocument(document);
  }
}

TEST_F(PartDoc, ReadTakesTheRecordsItsVersionHolds) {
  struct Case {
    int version;
    int unitType;
    int stamp;
    bool partSwitch;
  } cases[] = {{11, 7, -1, false}, {12, 7, 77, false}, {14, 7, 77, true}, {15, 7, 77, true}, {10, -1, -1, false}};
  // The expected values are the ones StreamOfVersion writes, or the default where the version ends
  // before the field. Version 12, for example, holds unit type 7 and stamp 77, but the switch
  // starts with 14 and stays false. Version 10 lacks all three and gives -1, -1 and false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    bridge.messages.clear();
    OpenPart(1);
    PutStream(u"WELDMENT_STORAGE", StreamOfVersion(c.version));
    RecordingPartDoc* part = MakePart();
    part->Load();
    EXPECT_TRUE(bridge.messages.empty());
    ASSERT_EQ(part->GetOperationDefinitions().Definitions().size(), 1u);
    const auto& definition = part->GetOperationDefinitions().Definitions().begin()->second;
    EXPECT_EQ(definition.unit_type, c.unitType);
    // The time joined the definition with version 15, so the older streams leave it at 0. The
    // report folder checked next is written after it; a reader that took the time from an older
    // stream would be eight bytes off there.
    EXPECT_EQ(definition.time, c.version >= 15 ? 42.0 : 0.0);
    EXPECT_EQ(part->GetReportOptions()->OutputFolder, CString(u"reports"));
    EXPECT_EQ(part->GetModelChangeStamp(), c.stamp);
    EXPECT_EQ(part->GetStoredMark(), c.partSwitch);
    project->RemoveDocument(sink);
    app->CloseDocument(document);
  }
}

TEST_F(PartDoc, NoDataStreamsReadNothingAndRaiseNoMessage) {
  // Two forms of "nothing stored": a stream without bytes, and one whose four bytes read as
  // version -1. Neither counts as damage, so there is no message and the data is not marked as
  // kept; a later save is free to write.
  for (const Bytes& bytes : {Bytes{}, Bytes{0xff, 0xff, 0xff, 0xff}}) {
    OpenPart(1);
    PutStream(u"WELDMENT_STORAGE", bytes);
    RecordingPartDoc* part = MakePart();
    part->Load();
    EXPECT_TRUE(bridge.messages.empty());
    EXPECT_FALSE(part->IsStoredDataKept());
    project->RemoveDocument(sink);
    app->CloseDocument(document);
  }
}

TEST_F(PartDoc, SaveWritesTheCurrentVersionAndRefusesWhereItMust) {
  struct Case {
    const char* name;
    // Changes one condition after the load and before the save notification is raised. The first
    // case changes nothing and shows that the others fail for their own reason.
    std::function<void(PartDoc&, Weldment::PartDoc&)> arrange;
    bool written;
  } cases[] = {
      {"an active part is written", [](PartDoc&, Weldment::PartDoc&) {}, true},
      {"flag 491 set", [](PartDoc& t, Weldment::PartDoc&) { t.document->Modes().flag491 = true; }, false},
      {"save notification held back", [](PartDoc&, Weldment::PartDoc& p) { p.SuppressNotification(9); }, false},
      {"another document is the active one",
       [](PartDoc& t, Weldment::PartDoc&) {
         static Morvhost::ModelDescription other = configtest::Blocks(1).Part();
         CComPtr<Morvhost::HostDocument> second = t.app->AddDocument(other);
         t.addin->active = static_cast<Morvhost::IModelDocument*>(second.p);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPart(2);
    RecordingPartDoc* part = MakePart();
    part->Load();
    c.arrange(*this, *part);
    document->Raise(9);
    // Checked through the document and through the wrapper's own flag: a refused save must leave
    // no stream and must not claim that the data is saved.
    EXPECT_EQ(HasStream(u"WELDMENT_STORAGE"), c.written);
    EXPECT_EQ(part->IsDataSaved(), c.written);
    if (c.written) {
      const Bytes bytes = GetStream(u"WELDMENT_STORAGE");
      ASSERT_GE(bytes.size(), 4u);
      // Reads the version back as a four-byte integer with its low byte first. This holds for
      // version numbers below 256, where the other three bytes are zero.
      EXPECT_EQ(bytes[0], Weldment::PartDoc::kStorageVersion);
      EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    }
    project->RemoveDocument(sink);
    // Closes everything and not just `document`, since one case opens a second part that would
    // otherwise stay open for the next one.
    app->CloseAll();
  }
}

TEST_F(PartDoc, ACostedPartKeepsItsRecordsAcrossSaveCloseAndReopen) {
  // The bytes of the first save are kept to compare their length with the file's. The contents may
  // differ, since the host's save writes a new date, but the same records have to take the same
  // room.
  const Bytes saved = SaveCostedPart(3);
  ASSERT_FALSE(saved.empty());
  Weldment::PartDoc* first = dynamic_cast<Weldment::PartDoc*>(project->FindDocument(sink));
  ASSERT_TRUE(first);
  const double total = first->GetCurrentConfiguration()->GetTotalCost(false, nullptr);
  std::vector<CString> names;
  for (BodyInterface* body : first->GetCurrentConfiguration()->GetBodies()) names.push_back(body->GetName());
  ASSERT_GT(total, 0.0);

  std::string folder = (std::filesystem::temp_directory_path() / "partdoc-roundtrip-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(folder.data()));
  const CString path = CString::FromUtf8(folder + "/costed.mrvprt");
  std::string error;
  ASSERT_TRUE(document->SaveTo(path, error)) << error;
  // The host's save wrote the stream again (its save date moved on): the file holds that one.
  const Bytes written = GetStream(u"WELDMENT_STORAGE");
  ASSERT_EQ(written.size(), saved.size());
  // The wrapper, the document and both references are given up before the file is opened. What is
  // read afterwards can then come from the file alone and not from objects still in memory.
  project->RemoveDocument(sink);
  app->CloseDocument(document);
  model.Release();
  document.Release();

  document = app->OpenDocument(path, error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);
  sink = addin->AddPart(model);
  // Checked before the wrapper exists: opening the file has to bring back the stream byte for
  // byte, before the load has a chance to interpret it.
  EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), written);
  RecordingPartDoc* reopened = MakePart();
  reopened->Load();
  EXPECT_TRUE(bridge.messages.empty());
  ASSERT_TRUE(reopened->GetCurrentConfiguration());
  // No recalculation runs after this load, so the total comes from the stored records. The test
  // bodies get no costs set here either, which means a record that was skipped would show as a
  // lower total.
  EXPECT_DOUBLE_EQ(reopened->GetCurrentConfiguration()->GetTotalCost(false, nullptr), total);
  std::vector<CString> reopenedNames;
  for (BodyInterface* body : reopened->GetCurrentConfiguration()->GetBodies()) reopenedNames.push_back(body->GetName());
  EXPECT_EQ(reopenedNames, names);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(PartDoc, DamagedOrNewerDataOpensWithOneMessageAndIsKeptUntilTheUserRecosts) {
  Bytes newer = StreamOfVersion(15);
  // Byte 0 is the low byte of the version, so this makes a complete stream that claims to be one
  // version newer than the engine writes. The records behind it are sound; the version alone has
  // to stop the read.
  newer[0] = Weldment::PartDoc::kStorageVersion + 1;
  // The second stream has a valid version and then three bytes, too few for the four-byte value
  // that comes next. It stands for damage, the first one for newer data, and both must be treated
  // alike.
  for (const Bytes& stored : {newer, Bytes{15, 0, 0, 0, 1, 2, 3}}) {
    bridge.messages.clear();
    OpenPart(2);
    PutStream(u"WELDMENT_STORAGE", stored);
    RecordingPartDoc* part = MakePart();
    part->Load();
    ASSERT_EQ(bridge.messages.size(), 1u);
    EXPECT_NE(bridge.messages[0].Find(u"part"), -1) << bridge.messages[0].ToUtf8();
    EXPECT_TRUE(part->IsStoredDataKept());
    // The save notification must leave the unreadable data as it is. Without this rule, opening a
    // newer file and saving it would replace its costing with an empty one.
    document->Raise(9);
    EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), stored);
    // Costing the part again replaces what could not be read.
    part->RecalculateAllBodies(model);
    document->Raise(9);
    EXPECT_NE(GetStream(u"WELDMENT_STORAGE"), stored);
    EXPECT_EQ(GetStream(u"WELDMENT_STORAGE")[0], Weldment::PartDoc::kStorageVersion);
    project->RemoveDocument(sink);
    app->CloseDocument(document);
  }
}

// A problem noted by an earlier read that nobody reported is not shown for the next document's damage.
TEST_F(PartDoc, ADamagedStreamIsReportedWithItsOwnProblemNotAnEarlierOne) {
  // Notes a problem and drops the exception, so the problem is left behind with nobody having
  // reported it. The read of the damaged stream below must begin without it; its own message is
  // then the one that is shown.
  try {
    Weldment::CostingReadProblem::Throw(u"an earlier document's problem");
  } catch (const mvuStreamReader::mvuReadError&) {
  }
  OpenPart(1);
  PutStream(u"WELDMENT_STORAGE", Bytes{15, 0, 0, 0, 1, 2, 3});
  RecordingPartDoc* part = MakePart();
  part->Load();
  ASSERT_EQ(bridge.messages.size(), 1u);
  EXPECT_EQ(bridge.messages[0].Find(u"earlier document"), -1) << bridge.messages[0].ToUtf8();
  EXPECT_NE(bridge.messages[0].Find(u"damaged"), -1) << bridge.messages[0].ToUtf8();
  project->RemoveDocument(sink);
  app->CloseDocument(document);
}

// Two instances of one part file in an assembly, each costed in its own configuration. The part file holds
// what either costed; each wrapper keeps only its own, and the instance saved second writes nothing.
TEST_F(PartDoc, ComponentInstancesSavedWithinAnAssemblyWriteEveryConfigurationOnce) {
  TwoInstances made;
  MakeTwoInstances(made);
  if (HasFatalFailure()) return DropTwoInstances(made);
  Weldment::AssemblyDoc* assembly = made.assembly;
  Morvhost::HostDocument* assemblyDocument = made.assemblyDocument;
  const std::vector<int32_t>& ids = made.ids;
  const std::vector<double>& totals = made.totals;
  RecordingPartDoc& first = *made.parts[0];
  RecordingPartDoc& second = *made.parts[1];
  // Lists what one wrapper holds in its own manager. Saving brings the configurations of both
  // instances together in the part file, and this shows that the foreign one does not stay behind
  // in the wrapper.
  auto ownIds = [](RecordingPartDoc& part) {
    std::vector<int32_t> held;
    for (ConfigurationData* configuration : part.GetConfigurationManager().GetConfigurations())
      held.push_back(configuration->GetId());
    return held;
  };

  // Held back while the assembly's document has its flag 491 set, and for an instance costed in override mode.
  assemblyDocument->Modes().flag491 = true;
  // Three refusals come first, two by the flag of the assembly's document and one by mode 1 of the
  // instance. After them nothing may be written, marked or switched: a mark set too early would
  // make the second instance believe that the file already holds its costs.
  first.SaveCostingData();
  second.SaveCostingData();
  assemblyDocument->Modes().flag491 = false;
  first.SetCostingMode(1);
  first.SaveCostingData();
  first.SetCostingMode(0);
  EXPECT_FALSE(HasStream(u"WELDMENT_STORAGE"));
  EXPECT_FALSE(first.IsDataSaved());
  EXPECT_FALSE(second.IsDataSaved());
  EXPECT_EQ(second.GetCostingMode(), 0);
  EXPECT_FALSE(assembly->IsHostObjectMarked(model));

  first.SaveCostingData();
  const Bytes written = GetStream(u"WELDMENT_STORAGE");
  ASSERT_FALSE(written.empty());
  EXPECT_TRUE(first.IsDataSaved());
  // The mark on the part's document is what the second instance finds. It must be set together
  // with the write, as this is how one part file is written once for however many instances use
  // it.
  EXPECT_TRUE(assembly->IsHostObjectMarked(model));
  EXPECT_EQ(ownIds(first), std::vector<int32_t>{ids[0]});
  EXPECT_EQ(first.GetCurrentConfiguration()->GetId(), ids[0]);
  EXPECT_EQ(ownIds(second), std::vector<int32_t>{ids[1]});

  second.SaveCostingData();
  // The second save leaves the bytes as they were, because the first already wrote both
  // configurations. The instance instead goes to mode 2 and takes its saved total, here the total
  // of its own configuration.
  EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), written);
  EXPECT_EQ(second.GetCostingMode(), 2);
  EXPECT_TRUE(second.IsDataSaved());
  EXPECT_DOUBLE_EQ(second.GetSavedTotal(ids[1]), totals[1]);
  EXPECT_EQ(ownIds(second), std::vector<int32_t>{ids[1]});
  EXPECT_EQ(second.GetCurrentConfiguration()->GetId(), ids[1]);

  // The part file holds both configurations with their costs, the first instance's as current.
  {
    CComPtr<IStream> stored;
    ASSERT_EQ(CreateMemoryStream(written.data(), written.size(), &stored), S_OK);
    mvuStreamReader reader(stored);
    reader.ReadVersion();
    EXPECT_EQ(reader.GetVersion(), Weldment::PartDoc::kStorageVersion);
    // A separate manager reads the bytes, so the configurations of `first` are not replaced by the
    // check. The version has to be read before it, since it comes first in the stream.
    Weldment::ConfigurationManager read(&first);
    read.Read(reader);
    ASSERT_EQ(read.GetConfigurations().size(), 2u);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_DOUBLE_EQ(read.GetConfigurationTotalCost(ids[i]), totals[i]) << i;
    ASSERT_TRUE(read.GetCurrentConfiguration());
    EXPECT_EQ(read.GetCurrentConfiguration()->GetId(), ids[0]);
  }

  DropTwoInstances(made);
}

// The record that does not reach the document leaves the part unsaved and unmarked: the next instance writes
// in its place rather than taking its total as saved.
TEST_F(PartDoc, AComponentInstanceWhoseDocumentRefusesTheRecordLeavesTheWriteToTheNext) {
  TwoInstances made;
  MakeTwoInstances(made);
  if (HasFatalFailure()) return DropTwoInstances(made);
  RecordingPartDoc& first = *made.parts[0];
  RecordingPartDoc& second = *made.parts[1];
  // A closed document hands out no storage stream.
  app->CloseDocument(document);
  // The attempt fails without a stream to write to, and the wrapper must then stay unsaved and the
  // part unmarked. If it set the mark anyway, the second instance would go to mode 2 and its costs
  // would be lost.
  first.SaveCostingData();
  EXPECT_FALSE(first.IsDataSaved());
  EXPECT_FALSE(made.assembly->IsHostObjectMarked(model));
  second.SaveCostingData();
  EXPECT_FALSE(second.IsDataSaved());
  // Mode 0 shows that the second instance tried to write for itself. Mode 2 would mean that it had
  // relied on a save that did not happen.
  EXPECT_EQ(second.GetCostingMode(), 0);
  EXPECT_FALSE(HasStream(u"WELDMENT_STORAGE"));
  DropTwoInstances(made);
}

// A definition list whose count no document can hold ends the read before anything is reserved: the part
// opens with one message and without definitions, and its stored data stays as it was.
TEST_F(PartDoc, AnAbsurdDefinitionCountOpensWithOneMessageAndKeepsTheStream) {
  Bytes stored = StreamOfVersion(15);
  // Version, then the empty configurations record (text, int, int, bool): the count follows at 17.
  const size_t countAt = 4 + 4 + 4 + 4 + 1;
  // Guards the offset: if a field is added to the records before, this byte is no longer the count
  // of 1, and the test stops here instead of damaging some other field.
  ASSERT_EQ(stored[countAt], 1);
  // Writes ff ff ff 7f, which is 2147483647 with the low byte first, the largest positive 32-bit
  // count. Reserving room for so many definitions before reading them would exhaust the memory.
  for (size_t i = 0; i < 4; ++i) stored[countAt + i] = i == 3 ? 0x7f : 0xff;
  OpenPart(1);
  PutStream(u"WELDMENT_STORAGE", stored);
  RecordingPartDoc* part = MakePart();
  part->Load();
  EXPECT_EQ(bridge.messages.size(), 1u);
  EXPECT_TRUE(part->GetCustomOperations().empty());
  document->Raise(9);
  EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), stored);
  project->RemoveDocument(sink);
  app->CloseDocument(document);
}

// The document's definitions through the model interface: an edit onto a taken name is refused and loses
// nothing; a part makes no assembly operation.
TEST_F(PartDoc, CustomOperationDefinitionsGoThroughTheModelInterface) {
  OpenPart(1);
  // Held as the interface, so the calls go the way other code reaches a document. A signature that
  // exists on the part class alone would not compile here.
  Weldment::ModelInterface* part = MakePart();
  EXPECT_TRUE(part->AddCustomOperationDefinition(u"Paint", 2.5, 2, 40.0, 1, 4));
  // The name is taken, so nothing is added, and the first entry keeps its cost. The check further
  // down reads 2.5 for "Paint" and not the 1.0 given here.
  EXPECT_FALSE(part->AddCustomOperationDefinition(u"Paint", 1.0, 2, 0.0, 1, 4));
  EXPECT_TRUE(part->AddCustomOperationDefinition(u"Deburr", 1.0, 3, 0.0, 0, 0));
  // Renaming onto a taken name must leave both definitions in place. The rename to a free name
  // that follows works, which shows that "Deburr" was still there.
  EXPECT_FALSE(part->UpdateCustomOperationDefinition(u"Deburr", u"Paint", 9.0, 3, 0.0, 0, 0));
  EXPECT_TRUE(part->UpdateCustomOperationDefinition(u"Deburr", u"Chamfer", 9.0, 3, 0.0, 0, 0));
  std::vector<CString> names;
  for (const Weldment::CustomOperationInfo& info : part->GetCustomOperations()) names.push_back(info.name);
  // The list comes back sorted by name, although "Paint" was added first. This is why back() below
  // is "Paint".
  EXPECT_EQ(names, (std::vector<CString>{u"Chamfer", u"Paint"}));
  EXPECT_EQ(part->GetCustomOperations().back().cost, 2.5);
  EXPECT_EQ(part->CreateCustomOperation(9, nullptr), nullptr);
  EXPECT_EQ(part->NextCustomOperationNumber(u"Paint"), 1);
  project->RemoveDocument(sink);
  app->CloseDocument(document);
}

// A user's operation taken out of a configuration makes the document forget its definition only once no
// configuration of the part still carries the name; taking out a template-made one leaves the definitions.
TEST_F(PartDoc, RemovingTheLastOperationOfADefinitionForgetsTheDefinition) {
  syncfake::StandInOperations stand;
  syncfake::LiveOperations() = 0;
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  ASSERT_TRUE(part->AddCustomOperationDefinition(u"Paint", 2.5, 2, 0.0, 1, 4));
  ASSERT_TRUE(part->AddCustomOperationDefinition(u"Deburr", 1.0, 0, 0.0, 1, -1));
  Weldment::ConfigurationManager& configurations = part->GetConfigurationManager();
  // The two configurations are made by id directly, without the host and without a load, since
  // this test needs no bodies or costs.
  configurations.EnsureConfiguration(1);
  configurations.EnsureConfiguration(2);
  ConfigurationData* first = configurations.FindConfiguration(1);
  ConfigurationData* second = configurations.FindConfiguration(2);
  ASSERT_TRUE(first && second);
  // The owner takes the operation that is added, and the returned pointer is for the later
  // removal. The `user` flag is the difference that matters: an operation made by a template row
  // carries the same name but does not count for the definition.
  auto add = [](ConfigurationData* owner, const char16_t* name, bool user) {
    Weldment::CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Face, owner);
    syncfake::Fields(operation).name = name;
    syncfake::Fields(operation).user = user;
    owner->AddCustomOperation(operation);
    return operation;
  };
  Weldment::CustomOperationInterface* paintHere = add(first, u"Paint", true);
  Weldment::CustomOperationInterface* paintThere = add(second, u"Paint", true);
  Weldment::CustomOperationInterface* deburrOfTemplate = add(first, u"Deburr", false);
  auto names = [&] {
    std::vector<CString> kept;
    for (const Weldment::CustomOperationInfo& info : part->GetCustomOperations()) kept.push_back(info.name);
    return kept;
  };
  first->RemoveCustomOperation(paintHere);
  EXPECT_EQ(names(), (std::vector<CString>{u"Deburr", u"Paint"})) << "the other configuration still paints";
  first->RemoveCustomOperation(deburrOfTemplate);
  EXPECT_EQ(names(), (std::vector<CString>{u"Deburr", u"Paint"})) << "a template row's operation is no definition's";
  second->RemoveCustomOperation(paintThere);
  EXPECT_EQ(names(), (std::vector<CString>{u"Deburr"}));
  // Each of the three operations was deleted when it was removed, so the pointers taken above are
  // dead by now. A count above 0 would mean that a removed operation was left without an owner.
  EXPECT_EQ(syncfake::LiveOperations(), 0);
  project->RemoveDocument(sink);
  app->CloseDocument(document);
}

TEST_F(PartDoc, AStoredStreamCutOrMutatedAnywhereNeverStopsTheDocumentFromOpening) {
  const Bytes golden = SaveCostedPart(2);
  // Makes sure that the stream is long enough for the cuts and changes below to mean something; an
  // almost empty one would let the test pass without reading a record.
  ASSERT_GT(golden.size(), 40u);
  project->RemoveDocument(sink);
  app->CloseDocument(document);

  // Opens a fresh part with the given bytes and removes it again. At most one message may come. If
  // one came, a save must keep the stored bytes; if none came, the changed data was readable, and
  // a save may write it anew, so nothing is compared.
  auto check = [&](const Bytes& stored) {
    bridge.messages.clear();
    Open(configtest::Blocks(2).Part());
    sink = addin->AddPart(model);
    PutStream(u"WELDMENT_STORAGE", stored);
    RecordingPartDoc* part = MakePart();
    part->Load();
    EXPECT_LE(bridge.messages.size(), 1u);
    if (!bridge.messages.empty()) {
      document->Raise(9);
      EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), stored);
    }
    project->RemoveDocument(sink);
    app->CloseDocument(document);
    // The add-in collects a sink for each part opened, and this runs a few thousand times. The
    // lists are emptied once the wrapper and its document are gone.
    addin->sinks.clear();
    addin->partDocs.clear();
    // A read that ends in the middle of a configuration has already made some bodies. They must be
    // freed on the way out, and the list of live test bodies shows any that were not.
    EXPECT_TRUE(configtest::LiveTestBodies().empty()) << "bodies of a damaged record left alive";
  };
  // Starts at 5 bytes, the complete version and one byte of the records, and goes up to one byte
  // short of the complete stream. Each cut thus ends inside the records.
  for (size_t cut = 5; cut < golden.size(); ++cut) check(Bytes(golden.begin(), golden.begin() + cut));
  // A fixed seed gives the same sequence on each run, so a failure found here can be repeated.
  std::mt19937 random(26);
  for (int i = 0; i < 2000; ++i) {
    Bytes mutated = golden;
    const int changes = 1 + static_cast<int>(random() % 4);
    // The offset of 4 spares the version, since a changed one would mostly end the read before the
    // records. With 100 bytes the positions run from 4 to 99. The same place may be hit twice or
    // get its old value back, so a stream can come out unchanged.
    for (int k = 0; k < changes; ++k) mutated[4 + random() % (mutated.size() - 4)] = static_cast<uint8_t>(random());
    check(mutated);
  }
}

// ---- notifications ----

TEST_F(PartDoc, HandlersUpdateQueueOrDoNothingByGateSuppressionAndPane) {
  struct Case {
    const char* name;
    DISPID notification;
    bool ready, suppressed, paneShown, queued;
    const char* outcome;  // "update", "queued" or "nothing"
  } cases[] = {
      {"item deleted, view attached", 18, true, false, true, false, "update"},
      {"item deleted while updates queue", 18, true, false, true, true, "queued"},
      {"item deleted, gate closed", 18, false, false, true, false, "nothing"},
      {"item deleted, held back", 18, true, true, true, false, "nothing"},
      {"item deleted, pane hidden", 18, true, false, false, false, "nothing"},
      {"configuration changed", 11, true, false, true, false, "update"},
      {"configuration changed, pane hidden", 11, true, false, false, false, "nothing"},
      {"configuration changed while updates queue", 11, true, false, true, true, "queued"},
      {"model work (no pane needed)", 30, true, false, false, false, "update"},
      {"model work, held back", 30, true, true, true, false, "nothing"},
      {"updated", 65, true, false, false, false, "update"},
      {"updated, held back", 65, true, true, false, false, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPart(1);
    RecordingPartDoc* part = MakePart();
    int updates = 0;
    // Subscribed by object and method, and taken off with the same pair. The object lives on this
    // pass's stack, so it has to be unsubscribed before the pass ends.
    struct Counter {
      int* count;
      void On(PartInterface*) { ++*count; }
    } counter{&updates};
    part->BodiesChanged += std::make_pair(&counter, &Counter::On);
    parttest::RecordingTree observer;
    part->AttachTreeView(&observer);
    if (c.paneShown) project->Show();
    document->Modes().ready = c.ready;
    addin->queueUpdates = c.queued;
    if (c.suppressed) part->SuppressNotification(c.notification);
    CComBSTR item(u"Boss");
    // Notification 18 carries two arguments, a number and the item's name, while the others raised
    // here carry none. `item` owns the text and outlives the raise.
    if (c.notification == 18)
      document->Raise(18, {LongArgument(1), TextArgument(item)});
    else
      document->Raise(c.notification);
    // An update that ran counts first, then an event waiting in the project's queue for this sink;
    // with neither, the handler did nothing. An event both run and queued would read as "update".
    const std::string outcome =
        updates ? "update" : (project->GetEventQueue().HasEvent(sink) ? "queued" : "nothing");
    EXPECT_EQ(outcome, c.outcome);
    part->BodiesChanged -= std::make_pair(&counter, &Counter::On);
    project->RemoveDocument(sink);
    app->CloseDocument(document);
    // A new project starts with a hidden pane and an empty event queue. Kept from the last case, a
    // shown pane would let the "pane hidden" cases update.
    project = std::make_unique<WeldmentPrj>(&bridge, addin.get());
  }
}

TEST_F(PartDoc, NotificationsHeldBackByOtherHandlersStayHeldUntilAPassResumesAll) {
  OpenPart(1);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  // The handler of 25 holds back 24 and asks for the next recalculation to be skipped. Nothing
  // resumes 24 by itself: this waits for the next pass.
  document->Raise(25);
  EXPECT_TRUE(part->GetSuppressor().IsSuppressed(24));
  EXPECT_TRUE(part->IsSkipNextRecalculation());
  // The handler of 24 holds back 30 when it runs, so the state of 30 tells whether it ran. It is
  // live here because 24 was held back, and is held back at the end of the test once 24 gets
  // through again.
  document->Raise(24);  // held back: 30 stays live
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(30));
  part->Recalculate(true);  // consumes the skip flag and resumes every notification
  EXPECT_FALSE(part->IsSkipNextRecalculation());
  EXPECT_FALSE(part->GetSuppressor().IsSuppressed(24));
  document->Raise(24);
  EXPECT_TRUE(part->GetSuppressor().IsSuppressed(30));
}

// ---- recalculation ----

TEST_F(PartDoc, RecalculateGuardChain) {
  struct Case {
    const char* name;
    std::function<void(PartDoc&, Weldment::PartDoc&)> arrange;
    // The expected number of each event in the order of the three counters: document changed,
    // bodies changed, costs recalculated. A guard that stops without a word gives 0, 0, 0, while
    // one caused by the host's state reports a change.
    int documentChanged, updates, recalculated;
  } cases[] = {
      {"deferred by the host", [](PartDoc& t, Weldment::PartDoc&) { t.document->Modes().deferral = true; }, 1, 0, 0},
      {"held by the host", [](PartDoc& t, Weldment::PartDoc&) { t.document->Modes().hold = true; }, 1, 0, 0},
      {"another document is active",
       [](PartDoc& t, Weldment::PartDoc&) {
         static Morvhost::ModelDescription other = configtest::Blocks(1).Part();
         CComPtr<Morvhost::HostDocument> second = t.app->AddDocument(other);
         t.addin->active = static_cast<Morvhost::IModelDocument*>(second.p);
       },
       0, 0, 0},
      {"skip flag set", [](PartDoc&, Weldment::PartDoc& p) { p.SetSkipNextRecalculation(true); }, 0, 0, 0},
      {"updates not queued: the model scan only", [](PartDoc& t, Weldment::PartDoc&) { t.addin->queueUpdates = false; }, 0,
       1, 0},
      {"updates queued with the pane shown: recalculated", [](PartDoc&, Weldment::PartDoc&) {}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPart(2);
    // Data loaded, pane shown and updates queued are the conditions under which a recalculation
    // goes all the way, as the last case shows. Each other case takes away one of them or adds one
    // obstacle, so the event counts can be put down to that.
    project->SetDataLoaded(true);
    project->Show();
    addin->queueUpdates = true;
    RecordingPartDoc* part = MakePart();
    struct Counts {
      int changed = 0, updates = 0, recalculated = 0;
      void Changed(PartInterface*) { ++changed; }
      void Updated(PartInterface*) { ++updates; }
      void Recalculated(PartInterface*) { ++recalculated; }
    } counts;
    part->DocumentChanged += std::make_pair(&counts, &Counts::Changed);
    part->BodiesChanged += std::make_pair(&counts, &Counts::Updated);
    part->CostsRecalculated += std::make_pair(&counts, &Counts::Recalculated);
    c.arrange(*this, *part);
    part->Recalculate(true);
    EXPECT_EQ(counts.changed, c.documentChanged);
    EXPECT_EQ(counts.updates, c.updates);
    EXPECT_EQ(counts.recalculated, c.recalculated);
    // Whichever guard ended the pass, the notifications must be live again. One that stayed held
    // back would silently cut the part off from later changes in its document.
    for (int id : {9, 18, 30, 34, 65}) EXPECT_FALSE(part->GetSuppressor().IsSuppressed(id)) << id;
    if (std::string(c.name) == "skip flag set") {
      // The flag made exactly one recalculation a no-op.
      part->Recalculate(true);
      EXPECT_EQ(counts.recalculated, 1);
    }
    part->DocumentChanged -= std::make_pair(&counts, &Counts::Changed);
    part->BodiesChanged -= std::make_pair(&counts, &Counts::Updated);
    part->CostsRecalculated -= std::make_pair(&counts, &Counts::Recalculated);
    project->RemoveDocument(sink);
    app->CloseAll();
  }
}

TEST_F(PartDoc, TheBodyPassPostsOneStepPerBodyEvenAfterACancel) {
  OpenPart(4);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  part->ReactivateConfiguration();
  std::vector<configtest::ConfigTestBody*> bodies;
  for (BodyInterface* body : part->GetCurrentConfiguration()->GetBodies()) {
    bodies.push_back(dynamic_cast<configtest::ConfigTestBody*>(body));
    // The reactivation may already have called the bodies. The record is emptied so that an
    // "Update" found later belongs to the pass under test.
    bodies.back()->calls.clear();
  }
  ASSERT_EQ(bodies.size(), 4u);
  // The user cancels while the second body is costed.
  part->onStep = [&](size_t step) {
    // The cancel comes with the second step. The second body is still updated, and the third and
    // fourth are not, so the pass looks at the request before it starts a body and not in the
    // middle of one.
    if (step == 2) part->SetCancelRequested(true);
  };
  part->RecalculateAllBodies(model);
  // Four steps for four bodies, although two of them were skipped. The dialog counts steps against
  // the number of bodies, and leaving some out would end it short of its full length.
  const std::vector<UINT> expected = {ProgressThread::kShow, ProgressThread::kStep, ProgressThread::kStep,
                                      ProgressThread::kStep, ProgressThread::kStep, ProgressThread::kFinish};
  EXPECT_EQ(part->posted, expected);
  auto updated = [](configtest::ConfigTestBody* body) {
    return std::count(body->calls.begin(), body->calls.end(), "Update") > 0;
  };
  EXPECT_TRUE(updated(bodies[0]));
  EXPECT_TRUE(updated(bodies[1]));
  EXPECT_FALSE(updated(bodies[2]));
  EXPECT_FALSE(updated(bodies[3]));
  // The costs count as current after the cancelled pass too.
  EXPECT_TRUE(part->AreCostsCurrent());
}

TEST_F(PartDoc, PostProgressMapsKindsToThreadMessages) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  // Five kinds go in and four messages come out: 0 shows, 1 shows without a length, 3 steps and 5
  // finishes. Kind 2 posts nothing; it takes back a cancel request, as the end of this test shows.
  for (int kind : {0, 1, 3, 5, 2}) part->PostProgress(kind);
  const std::vector<UINT> expected = {ProgressThread::kShow, ProgressThread::kShowIndeterminate, ProgressThread::kStep,
                                      ProgressThread::kFinish};
  EXPECT_EQ(part->posted, expected);
  part->SetCancelRequested(true);
  part->PostProgress(2);
  EXPECT_FALSE(part->IsCancelRequested());
}

// The wrapper with its progress messages sent to its own progress thread.
class ThreadedPartDoc : public Weldment::PartDoc {
 public:
  using Weldment::PartDoc::PartDoc;
  // Opens the protected method to the test. The base version is kept here on purpose, unlike in
  // RecordingPartDoc, because the thread behind it is what is being tested.
  bool Post(UINT message) { return PostProgressMessage(message); }
};

// Linux lists one directory entry per thread of the process there, so the number of entries is the
// number of threads, including those the test library or the host may have started. The tests
// therefore compare differences and not absolute numbers.
size_t RunningThreads() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator()));
}

// The count once no thread is on its way out: a platform thread whose handle reports it ended (an earlier
// wrapper's, quit and waited for) leaves the process a moment later.
size_t SteadyThreads() {
  // Returns once two readings 10 ms apart agree, or after 200 rounds, about two seconds. A test
  // that took its first count too early would see a thread of an earlier test vanish and blame the
  // wrapper.
  size_t count = RunningThreads();
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t now = RunningThreads();
    if (now == count) break;
    count = now;
  }
  return count;
}

TEST_F(PartDoc, ProgressThreadStartsWithTheFirstMessage) {
  OpenPart(1);
  const size_t before = SteadyThreads();
  auto shown = std::make_unique<ThreadedPartDoc>(sink, nullptr);
  shown->Load();
  shown->ReactivateConfiguration();
  EXPECT_EQ(RunningThreads(), before) << "a wrapper that shows no progress starts no thread";
  // Even the message that ends the progress starts the thread when it is the first one. From here
  // on the count must stay one above the start, however many messages follow.
  EXPECT_TRUE(shown->Post(ProgressThread::kFinish));
  EXPECT_EQ(RunningThreads(), before + 1);
  EXPECT_TRUE(shown->Post(ProgressThread::kShow));
  // The quit message itself is taken, and later ones are refused with false. The caller can tell
  // from this that nothing will be shown.
  EXPECT_TRUE(shown->Post(WM_QUIT));
  EXPECT_FALSE(shown->Post(ProgressThread::kShow)) << "the ended thread takes nothing more";
  shown.reset();

  // Quit before any message: nothing is started for the messages after it.
  const size_t idleBefore = SteadyThreads();
  EXPECT_EQ(idleBefore, before) << "the quit thread is gone";
  auto quit = std::make_unique<ThreadedPartDoc>(sink, nullptr);
  // Here the quit comes first. It is accepted without a thread, and the message after it must not
  // start one either, or a wrapper on its way out would leave a new thread behind.
  EXPECT_TRUE(quit->Post(WM_QUIT));
  EXPECT_FALSE(quit->Post(ProgressThread::kShow));
  EXPECT_EQ(RunningThreads(), idleBefore);
}

// ---- configurations ----

TEST_F(PartDoc, ConfigurationsFollowTheHost) {
  OpenPart(1, 2);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  part->ReactivateConfiguration();
  ConfigurationData* first = part->GetCurrentConfiguration();
  ASSERT_TRUE(first);
  const int32_t firstId = first->GetId();
  // With 25 as the material and nothing else set, the total is 25.0. That is the number to find
  // again after the switch to the other configuration and back.
  dynamic_cast<configtest::ConfigTestBody*>(first->GetBodies().front())->material = 25.0;
  first->Recalculate(true);

  VARIANT_BOOL done = VARIANT_FALSE;
  // This changes the host's side only. The wrapper follows when SwitchToActiveConfiguration is
  // called, so the two steps go together throughout this test.
  model->ShowConfiguration(CComBSTR(u"Config 2"), &done);
  part->SwitchToActiveConfiguration(false);
  ASSERT_NE(part->GetCurrentConfiguration()->GetId(), firstId);
  // Switching back keeps the costs of the first configuration.
  model->ShowConfiguration(CComBSTR(u"Default"), &done);
  part->SwitchToActiveConfiguration(false);
  // The same object and not an equal one: the configuration was kept while the other was current,
  // and its cost is still there without a new calculation.
  EXPECT_EQ(part->GetCurrentConfiguration(), first);
  EXPECT_DOUBLE_EQ(first->GetTotalCost(false, nullptr), 25.0);
  EXPECT_EQ(part->GetConfigurationManager().GetConfigurations().size(), 2u);

  // A configuration deleted in the host disappears at the next switch.
  model->ShowConfiguration(CComBSTR(u"Config 2"), &done);
  auto& configurations = document->Description().configurations;
  // The erased entry is "Default", the one the wrapper costed first. "Config 2" was made active
  // before, so the document does not lose its active configuration. After the next switch `first`
  // is dead, and the check goes by the id kept earlier.
  configurations.erase(configurations.begin());
  part->SwitchToActiveConfiguration(false);
  EXPECT_EQ(part->GetConfigurationManager().GetConfigurations().size(), 1u);
  EXPECT_FALSE(part->GetConfigurationManager().FindConfiguration(firstId));
}

// ---- costing tab and tree ----

TEST_F(PartDoc, CreateCostingTreeTwiceMakesOneTabAndOneTreeAndReusesTheTree) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  part->CreateCostingTree();
  EXPECT_EQ(sink->tabsCreated, 0) << "no tab while the pane is hidden";
  project->Show();
  part->CreateCostingTree();
  part->CreateCostingTree();
  EXPECT_EQ(sink->tabsCreated, 1);
  EXPECT_EQ(RecordingTree::Made(), 1);
  EXPECT_TRUE(part->IsTreeTabOpen());
  EXPECT_TRUE(part->IsObserverAttached());
  // Closing removes the tab from the feature tree, but the tree view stays with the wrapper. The
  // next call makes a second tab and puts the same view in it, so the count of trees remains 1
  // until the wrapper is deleted.
  part->CloseCostingTab();
  EXPECT_FALSE(sink->GetFeatureTreeTab());
  part->CreateCostingTree();
  EXPECT_EQ(sink->tabsCreated, 2);
  EXPECT_EQ(RecordingTree::Made(), 1);
  project->RemoveDocument(sink);
  EXPECT_EQ(RecordingTree::Destroyed(), 1);
}

// ---- queries ----

TEST_F(PartDoc, FindBodyByNameTakesTheFirstExactMatchAmongTheSolidBodies) {
  Open(host::TestModelBuilder()
           .Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1})
           .Block("block", {0.2, 0, 0}, {0.3, 0.1, 0.1})
           .Block("Block", {0.4, 0, 0}, {0.6, 0.1, 0.1})
           .Part());
  sink = addin->AddPart(model);
  RecordingPartDoc* part = MakePart();
  // The volume tells the two bodies named "Block" apart. The first measures 0.1 x 0.1 x 0.1 =
  // 0.001 and the last 0.2 x 0.1 x 0.1 = 0.002, so 0.001 proves that the first one was taken. A
  // volume of 0 means that no body is expected.
  struct Case {
    const char16_t* name;
    double expectedVolume;  // 0: none found
  };
  const Case cases[] = {{u"Block", 0.001}, {u"block", 0.001}, {u"BLOCK", 0.0}, {u"Bloc", 0.0}, {u"", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // Starts out filled with a real body. A search without a match has to set it to null; left
    // alone, the caller would go on with the body of an earlier search.
    CComPtr<Morvhost::IBody> found(Body(u"Block"));  // replaced, never kept
    part->FindBodyByName(found, c.name);
    if (c.expectedVolume == 0.0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    CComBSTR name;
    found->GetName(&name.m_str);
    EXPECT_EQ(CString(name.m_str), CString(c.name));
    // The first of the two "Block" bodies is the smaller one.
    EXPECT_NEAR(GetBodyVolume(found), c.expectedVolume, 1e-9);
  }
}

TEST_F(PartDoc, GetHostMaterialReadsTheActiveConfigurationsMaterial) {
  OpenPart(1, 2);
  RecordingPartDoc* part = MakePart();
  // Filled beforehand to show that a part without a material leaves the caller's strings alone and
  // does not empty them. A caller has to set its own defaults first.
  CString material = u"untouched", database = u"untouched";
  part->GetHostMaterial(0, material, database);
  EXPECT_EQ(material, CString(u"untouched"));
  EXPECT_EQ(database, CString(u"untouched"));

  CComQIPtr<Morvhost::IPartDocument> host(model);
  host->SetMaterial(CComBSTR(u"Default"), CComBSTR(u"host materials"), CComBSTR(u"Steel"));
  host->SetMaterial(CComBSTR(u"Config 2"), CComBSTR(u"custom.mrvmat"), CComBSTR(u"Brass"));
  part->GetHostMaterial(0, material, database);
  EXPECT_EQ(material, CString(u"Steel"));
  EXPECT_EQ(database, CString(u"host materials"));
  VARIANT_BOOL done = VARIANT_FALSE;
  model->ShowConfiguration(CComBSTR(u"Config 2"), &done);
  part->GetHostMaterial(2, material, database);
  EXPECT_EQ(material, CString(u"Brass"));
  EXPECT_EQ(database, CString(u"custom.mrvmat"));
}

// Without another maker the host's entity collector answers: faces, edges, the solid bodies, both.
TEST_F(PartDoc, EntityCollectionsComeFromTheHostsCollectorByDefault) {
  OpenPart(2);
  RecordingPartDoc* part = MakePart();
  EXPECT_EQ(NamesOf(part->GetEntityCollection3()), (std::vector<CString>{u"A", u"B"}));
  const std::vector<CComPtr<IUnknown>> faces = part->GetEntityCollection1();
  const std::vector<CComPtr<IUnknown>> edges = part->GetEntityCollection2();
  EXPECT_EQ(faces.size(), part->GetAllFaces().size());
  EXPECT_EQ(edges.size(), part->GetAllEdges().size());
  // The fourth collection is faces and edges together and holds no bodies, so its size is the sum
  // of the first two.
  EXPECT_EQ(part->GetEntityCollection4().size(), faces.size() + edges.size());
  ASSERT_FALSE(faces.empty());
  part->SelectEntityCollection3();
  EXPECT_EQ(NamesOf(part->CollectHostEntities()), (std::vector<CString>{u"A", u"B"}));
  project->RemoveDocument(sink);
}

// The gearbox's block as its assembly costs it: each face, edge and body the part lists comes in the
// assembly's context, reached through the block's component; the part's own selection keeps its own.
TEST_F(PartDoc, AComponentPartsEntityCollectionsAreInItsAssemblysContext) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  std::string error;
  CComPtr<Morvhost::HostDocument> gearbox = app->OpenDocument(
      CString::FromUtf8((std::filesystem::path(source) / "resources/samples/gearbox-assembly.mrvasm").string()), error);
  ASSERT_TRUE(gearbox) << error;
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(static_cast<Morvhost::IModelDocument*>(gearbox.p));
  CComPtr<Morvhost::IComponent> block;
  ASSERT_EQ(assembly->GetComponentByName(CComBSTR(u"Block-1"), &block), S_OK);
  CComPtr<Morvhost::IModelDocument> blockModel;
  ASSERT_EQ(block->GetModelDoc(&blockModel), S_OK);
  TestPartSink* blockSink = addin->AddPart(blockModel);
  // True when the object is an entity that the host reaches through the block's component.
  // IsEqualObject compares the identity of the COM objects; comparing the interface pointers could
  // fail for the same component.
  const auto throughBlock = [&](IUnknown* object) {
    CComQIPtr<Morvhost::IEntity> entity(object);
    CComPtr<Morvhost::IComponent> component;
    return entity && entity->GetComponent(&component) == S_OK && component.IsEqualObject(block);
  };
  {
    // Two wrappers over one sink: `alone` without a component, in the part's own context, and
    // `part` as the assembly sees it. The same lists from both must agree in number and names and
    // differ in the context alone.
    Weldment::PartDoc alone(blockSink, nullptr);
    Weldment::PartDoc part(blockSink, block);
    const std::vector<CComPtr<IUnknown>> ownFaces = alone.GetEntityCollection1();
    ASSERT_FALSE(ownFaces.empty());
    EXPECT_FALSE(throughBlock(ownFaces.front()));
    const std::vector<CComPtr<IUnknown>> faces = part.GetEntityCollection1();
    const std::vector<CComPtr<IUnknown>> edges = part.GetEntityCollection2();
    const std::vector<CComPtr<IUnknown>> bodies = part.GetEntityCollection3();
    const std::vector<CComPtr<IUnknown>> both = part.GetEntityCollection4();
    EXPECT_EQ(faces.size(), ownFaces.size());
    EXPECT_EQ(edges.size(), alone.GetEntityCollection2().size());
    EXPECT_EQ(NamesOf(bodies), NamesOf(alone.GetEntityCollection3()));
    EXPECT_EQ(both.size(), faces.size() + edges.size());
    for (const auto* list : {&faces, &edges, &bodies, &both})
      for (const CComPtr<IUnknown>& object : *list) EXPECT_TRUE(throughBlock(object));
    // The two areas start with different values, 0 and -1, so a failed GetArea on either side
    // cannot pass as equal.
    double ownArea = 0, area = -1;
    CComQIPtr<Morvhost::IFace2>(ownFaces.front())->GetArea(&ownArea);
    CComQIPtr<Morvhost::IFace2>(faces.front())->GetArea(&area);
    EXPECT_DOUBLE_EQ(area, ownArea);

    // Selecting works in the part's own document. The same bodies that the collection lists in the
    // assembly's context therefore come back here without the component.
    part.SelectEntityCollection3();
    const std::vector<CComPtr<IUnknown>> selected = part.CollectHostEntities();
    ASSERT_EQ(selected.size(), bodies.size());
    EXPECT_FALSE(throughBlock(selected.front()));
  }
  addin->sinks.clear();
  app->CloseDocument(gearbox);
}

TEST_F(PartDoc, ARecalculatedPartRefreshesItsCostingSensorsAComponentsPartLeavesThemToItsAssembly) {
  Open(configtest::Blocks(1).Feature("Mass", "Sensor").SensorType(7).Part());
  sink = addin->AddPart(model);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  part->Load();
  part->ReactivateConfiguration();
  ASSERT_TRUE(part->UpdatesSensors());
  // The load and the reactivation may have made host calls of their own. The record is emptied so
  // that the sensor update found below comes from the recalculation.
  document->Modes().calls.clear();
  part->GetCurrentConfiguration()->Recalculate(true);
  const std::vector<std::string>& calls = document->Modes().calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UpdateSensor Mass"), calls.end());
  project->RemoveDocument(sink);
  app->CloseAll();

  TwoInstances made;
  MakeTwoInstances(made);
  if (HasFatalFailure()) return DropTwoInstances(made);
  // An instance inside an assembly must not refresh the sensors, even though its wrapper is
  // recalculated the same way.
  EXPECT_FALSE(made.parts.front()->UpdatesSensors());
  DropTwoInstances(made);
}

TEST_F(PartDoc, EntityCollectionsComeFromTheDocumentsEntityListsAndReplaceTheHostSelection) {
  Open(host::TestModelBuilder()
           .Block("A", {0, 0, 0}, {0.1, 0.1, 0.1})
           .Block("B", {0.2, 0, 0}, {0.3, 0.1, 0.1})
           .Part());
  sink = addin->AddPart(model);
  // Declared before the factory that captures it and before the wrapper, since the entity lists
  // write to it when the wrapper is made and again when it is deleted.
  EntityListsLog log;
  Weldment::PartDoc::SetEntityListsFactory([&log] { return std::make_unique<FakeEntityLists>(log); });
  RecordingPartDoc* part = MakePart();
  // The lists are bound once, during construction, to the wrapper and its document. A later change
  // of the factory does not affect a wrapper that already exists.
  ASSERT_EQ(log.binds.size(), 1u);
  EXPECT_EQ(log.binds[0].first, part);
  EXPECT_EQ(log.binds[0].second, model.p);

  const CComPtr<IDispatch> a(Body(u"A").p), b(Body(u"B").p);
  log.collections[1] = {a, b};
  log.collections[3] = {b};
  log.collections[4] = {b, a};
  struct Case {
    const char* what;
    void (Weldment::PartDoc::*select)();
    std::vector<CString> selected;
  };
  const Case cases[] = {
      {"collection 1", &Weldment::PartDoc::SelectEntityCollection1, {u"A", u"B"}},
      {"an empty collection only clears", &Weldment::PartDoc::SelectEntityCollection2, {}},
      {"collection 3", &Weldment::PartDoc::SelectEntityCollection3, {u"B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Body A is selected first, so replacing can be told from adding: collection 3 must leave B
    // alone, and the empty collection 2 must leave nothing at all.
    part->SelectHostEntities({CComPtr<IUnknown>(a.p)});
    (part->*c.select)();
    EXPECT_EQ(NamesOf(part->CollectHostEntities()), c.selected);
    // Notification 5 is live again after each selection, including the one that found an empty
    // collection and had nothing to select.
    EXPECT_FALSE(part->GetSuppressor().IsSuppressed(5));
  }
  EXPECT_EQ(NamesOf(part->GetEntityCollection4()), (std::vector<CString>{u"B", u"A"}));
  EXPECT_TRUE(part->GetEntityCollection2().empty());

  project->RemoveDocument(sink);
  EXPECT_EQ(log.ownerReleases, 1);

  // No maker given: the host's collector again, whose first collection is every face of the part.
  Weldment::PartDoc::SetEntityListsFactory(nullptr);
  sink = addin->AddPart(model);
  part = MakePart();
  part->SelectHostEntities({CComPtr<IUnknown>(a.p)});
  part->SelectEntityCollection1();
  EXPECT_EQ(part->CollectHostEntities().size(), part->GetAllFaces().size());
  EXPECT_EQ(part->GetEntityCollection1().size(), part->GetAllFaces().size());
}

TEST_F(PartDoc, MeasuresWithTheHostDocumentsMeasuringObjectUntilItsHostObjectsAreReleased) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
  sink = addin->AddPart(model);
  RecordingPartDoc* part = MakePart();
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  GetEdges(Body(u"Block"), edges);
  std::vector<CComPtr<Morvhost::IFace2>> faces;
  GetBodyFaces(Body(u"Block"), faces);
  // The same entities in the list type that the measuring calls take. They are held by the test
  // itself, so they remain valid after the wrapper has released its own host objects.
  const HostObjectList edgeList(edges.begin(), edges.end()), faceList(faces.begin(), faces.end());
  // A block has four edges in each direction, 4 x 0.18 = 0.72 in length, and three pairs of faces,
  // 2 x 0.0092 = 0.0184 in area.
  const double total = 4 * (0.1 + 0.06 + 0.02), area = 2 * (0.1 * 0.06 + 0.1 * 0.02 + 0.06 * 0.02);
  EXPECT_NEAR(part->MeasureEntitiesPrimary(edgeList), total, 1e-9);
  EXPECT_NEAR(part->MeasureEntities(std::list<CComPtr<IDispatch>>(edgeList.begin(), edgeList.end())), total, 1e-9);
  EXPECT_NEAR(part->MeasureEntitiesSecondary(faceList), area, 1e-9);
  // Gives up the measuring object. A later measurement answers 0 and does not fetch a new one.
  part->ReleaseHostObjects();
  EXPECT_EQ(part->MeasureEntitiesPrimary(edgeList), 0.0);
}

TEST_F(PartDoc, GetWeldTotalSumsTheVolumesOfTheBeadsHostObjects) {
  Open(host::TestModelBuilder()
           .Block("A", {0, 0, 0}, {0.1, 0.1, 0.1})
           .Block("B", {0.2, 0, 0}, {0.4, 0.1, 0.1})
           .Part());
  sink = addin->AddPart(model);
  const CComPtr<IDispatch> a(Body(u"A").p), b(Body(u"B").p);
  // The factory is called when the wrapper is made, so it must be set before MakePart. Body A has
  // a volume of 0.001 and B of 0.002: bead 7 gives 0.003 from both, and its null entry adds
  // nothing.
  Weldment::PartDoc::SetWeldFeaturesFactory([&] {
    return std::make_unique<FakeWeldFeatures>(std::map<int32_t, std::vector<CComPtr<IDispatch>>>{
        {7, {a, b, nullptr}}, {8, {b}}, {9, {CComPtr<IDispatch>(model.p)}}});
  });
  RecordingPartDoc* part = MakePart();
  EXPECT_EQ(FakeWeldFeatures::attached, model);
  struct Case {
    int32_t bead;
    double total;
  };
  // A null object and one the host cannot weigh count 0; an unknown bead gives 0.
  for (const Case& c : {Case{7, 0.003}, Case{8, 0.002}, Case{9, 0.0}, Case{10, 0.0}})
    EXPECT_NEAR(part->GetWeldTotal(c.bead), c.total, 1e-12) << c.bead;

  project->RemoveDocument(sink);
  // Without a factory the new wrapper has no weld features, and the same bead number gives 0.
  Weldment::PartDoc::SetWeldFeaturesFactory(nullptr);
  sink = addin->AddPart(model);
  EXPECT_EQ(MakePart()->GetWeldTotal(7), 0.0);
}

// The names a machined body can take as its custom stock: the part's other solid bodies, in the host's order.
TEST_F(PartDoc, GetSavedCostingDataNamesListsThePartsSolidBodies) {
  Open(host::TestModelBuilder()
           .Block("A", {0, 0, 0}, {0.1, 0.1, 0.1})
           .Block("B", {0.2, 0, 0}, {0.4, 0.1, 0.1})
           .Part());
  sink = addin->AddPart(model);
  RecordingPartDoc* part = MakePart();
  EXPECT_EQ(part->GetSavedCostingDataNames(), (std::vector<CString>{u"A", u"B"}));
}

TEST_F(PartDoc, ExportTemplatesNeedsACurrentConfiguration) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  // Without a configuration there are no bodies to take templates from, and the call refuses. The
  // folder name does not matter to this check; the second call succeeds with the same one.
  EXPECT_FALSE(part->ExportTemplates(u"/nowhere"));
  part->Load();
  part->ReactivateConfiguration();
  ASSERT_TRUE(part->GetCurrentConfiguration());
  EXPECT_TRUE(part->ExportTemplates(u"/nowhere"));
}

TEST_F(PartDoc, GetStockModelFilesListsThePartFilesOfSavedVolumeStockOnceAndSorted) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  std::list<CString> files;
  EXPECT_TRUE(part->GetStockModelFiles(files).empty());
  part->Load();
  part->ReactivateConfiguration();
  ASSERT_TRUE(part->GetCurrentConfiguration());
  // An entry counts when the stock type is 5, the source kind is 1 and the file is not empty. The
  // first three do, and two of them name the same file, so two files remain; each of the last
  // three breaks one condition.
  StockSourceBody bodies[] = {
      {5, 1, u"/parts/b.mrvprt"}, {5, 1, u"/parts/a.mrvprt"}, {5, 1, u"/parts/b.mrvprt"},
      {5, 0, u"/parts/own.mrvprt"},  // a body of this part
      {5, 1, u""},                   // no file
      {1, 1, u"/parts/block.mrvprt"}, // block stock
  };
  auto& list = part->GetCurrentConfiguration()->GetBodies();
  // The added bodies live on this test's stack. The list is put back to the configuration's own
  // bodies before anything else happens, so that the configuration does not hold pointers to them
  // when it is destroyed.
  const auto kept = list;
  for (StockSourceBody& body : bodies) list.push_back(&body);
  part->GetStockModelFiles(files);
  list = kept;
  EXPECT_EQ(files, (std::list<CString>{u"/parts/a.mrvprt", u"/parts/b.mrvprt"}));
}

TEST_F(PartDoc, SelectFeatureReplacesTheHostSelectionUnlessAskedToAppend) {
  OpenPart(2);
  RecordingPartDoc* part = MakePart();
  CComPtr<Morvhost::IBody> a = Body(u"A"), b = Body(u"B");
  // The second argument decides: 0 replaces the selection and 1 adds to it. A null object must
  // change nothing, not even clear, so the last call leaves B selected.
  part->SelectFeature(a, 0, 0);
  part->SelectFeature(b, 1, 0);
  EXPECT_EQ(part->CollectHostEntities().size(), 2u);
  part->SelectFeature(b, 0, 0);
  auto selected = part->CollectHostEntities();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_TRUE(selected[0].IsEqualObject(b));
  part->SelectFeature(nullptr, 0, 0);
  EXPECT_EQ(part->CollectHostEntities().size(), 1u);
}

TEST_F(PartDoc, SelectHostEntityListAddsWhatTheHostCanSelectAndLeavesOutTheRest) {
  OpenPart(3);
  RecordingPartDoc* part = MakePart();
  CComPtr<Morvhost::IBody> a = Body(u"A"), b = Body(u"B"), c = Body(u"C");
  CComPtr<Morvhost::IConfiguration> configuration;
  model->GetActiveConfiguration(&configuration);
  ASSERT_TRUE(configuration);
  part->SelectFeature(a, 0, 0);
  // The configuration is a host object that cannot be selected, and the third entry is null. Both
  // are passed over, the entry after them is still selected, and A stays from before, since this
  // call adds.
  part->SelectHostEntityList({CComPtr<IUnknown>(b), CComPtr<IUnknown>(configuration), CComPtr<IUnknown>(),
                              CComPtr<IUnknown>(c)});
  const std::vector<CComPtr<IUnknown>> selected = part->CollectHostEntities();
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_TRUE(selected[0].IsEqualObject(a));
  EXPECT_TRUE(selected[1].IsEqualObject(b));
  EXPECT_TRUE(selected[2].IsEqualObject(c));
}

TEST_F(PartDoc, AMovedTemplateIsFoundByItsNameInTheDataFoldersTemplates) {
  std::string folder = (std::filesystem::temp_directory_path() / "partdoc-data-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(folder.data()));
  bridge.dataFolder = CString::FromUtf8(folder);
  OpenPart(1);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  EXPECT_FALSE(part->IsTemplateMissing()) << "no configuration: nothing is missing";
  part->ReactivateConfiguration();
  auto* body = dynamic_cast<configtest::ConfigTestBody*>(part->GetCurrentConfiguration()->GetBodies().front());
  // A path with backslashes to a folder that does not exist here. The lookup has to take the file
  // name behind the last backslash, "moved.mrvtpl", and try it in "Costing templates" under the
  // data folder.
  body->templatePath = u"C:\\Old place\\moved.mrvtpl";
  EXPECT_TRUE(part->IsTemplateMissing());
  std::filesystem::create_directories(folder + "/Costing templates");
  std::ofstream(folder + "/Costing templates/moved.mrvtpl") << "x";
  // The path stored in the body was not changed; the file that appeared under the data folder is
  // enough. The second check must therefore look at the disk again and not reuse the first answer.
  EXPECT_FALSE(part->IsTemplateMissing());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(PartDoc, TheSaveBlockedMessageStopsOnceItsBoxIsTicked) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  int shown = 0;
  // The user ticks "do not show again" (the box's only check box) and closes the message.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& context) {
    ++shown;
    HWND box = nullptr;
    // Passing the last window found walks on through the children of the dialog, and null at the
    // end stops the loop. The low four bits of a button's style hold its kind, which tells a check
    // box from the push buttons.
    while ((box = ::FindWindowExW(context.Window(), box, nullptr, nullptr)))
      if ((::GetWindowLongW(box, GWL_STYLE) & 0xF) == BS_AUTOCHECKBOX) break;
    ASSERT_TRUE(box);
    ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    context.End(IDOK);
  });
  EXPECT_EQ(part->ShowSaveBlockedMessage(), 1);
  // The second call gives the same answer without a box. One script was registered above, so a
  // second box would show up in `shown` or in the failures.
  EXPECT_EQ(part->ShowSaveBlockedMessage(), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

// ---- cost sources and part-level cost values ----

// The source rule, on the wrapper's own values (override on) and on the current configuration's (off).
TEST_F(PartDoc, CustomCostsFollowTheSourceRuleOnTheWrapperOrItsConfiguration) {
  struct Set {
    double value;
    int32_t source;
  };
  // The sources follow from the case names: 2 is a property, 3 a purchased cost, -1 a value
  // entered directly and 4 a copied one. The steps run in order, and the custom cost must end as
  // the last one set whatever happens to the other two.
  struct Case {
    const char* name;
    std::vector<Set> steps;
    bool purchased;
    double property;
  } cases[] = {
      {"a property cost clears the purchased cost", {{7.0, 3}, {4.0, 2}}, false, 4.0},
      {"a purchased cost keeps the property cost", {{4.0, 2}, {7.0, 3}}, true, 4.0},
      {"a tiny direct value clears both", {{4.0, 2}, {7.0, 3}, {0.00005, -1}}, false, -1.0},
      {"a real direct value keeps both", {{4.0, 2}, {7.0, 3}, {5.0, -1}}, true, 4.0},
      {"a copied value changes nothing more", {{4.0, 2}, {7.0, 3}, {3.0, 4}}, true, 4.0},
  };
  // The same rule is run on both places that can hold the values. With the override on, the
  // wrapper keeps them itself, otherwise they go to the current configuration; the results must
  // not differ.
  for (bool own : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (own ? " (own values)" : " (configuration)"));
      OpenPart(1);
      RecordingPartDoc* part = MakePart();
      part->Load();
      part->ReactivateConfiguration();
      ASSERT_TRUE(part->GetCurrentConfiguration());
      if (own) part->SetPartOverride(true);
      for (const Set& step : c.steps) part->SetCustomCost(step.value, step.source);
      int32_t source = 99;
      EXPECT_DOUBLE_EQ(part->GetCustomCost(&source), c.steps.back().value);
      EXPECT_EQ(source, c.steps.back().source);
      EXPECT_EQ(part->HasPurchasedCost(), c.purchased);
      EXPECT_DOUBLE_EQ(part->GetPropertyCost(), c.property);
      project->RemoveDocument(sink);
      app->CloseAll();
    }
  }
}

TEST_F(PartDoc, PartLevelValuesAnswerNeutrallyWithoutConfigurationAndZeroCountsOnlyAsOwnValue) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  ASSERT_FALSE(part->GetCurrentConfiguration());
  // Without a configuration there is no place for these values, so the setters drop them. The
  // getters must then answer as if nothing was set, and the source passed in stays at 99.
  part->SetCustomCost(5.0, 2);
  part->SetEnteredCost(8.0);
  part->SetConfigurationCostValue(9.0);
  int32_t source = 99;
  EXPECT_EQ(part->GetCustomCost(&source), 0.0);
  EXPECT_EQ(source, 99);
  EXPECT_FALSE(part->HasCustomCost());
  EXPECT_FALSE(part->HasPurchasedCost());
  EXPECT_EQ(part->GetPropertyCost(), 0.0);
  EXPECT_EQ(part->GetEnteredCost(), 0.0);
  EXPECT_FALSE(part->HasEnteredCost());
  EXPECT_EQ(part->GetConfigurationCostValue(), -1.0);
  EXPECT_FALSE(part->HasConfigurationCostValue());

  part->Load();
  part->ReactivateConfiguration();
  ASSERT_TRUE(part->GetCurrentConfiguration());
  // A configuration's custom cost counts above 0; the wrapper's own above -1.
  part->SetCustomCost(0.0, -1);
  EXPECT_FALSE(part->HasCustomCost());
  part->SetCostingMode(0);
  // The argument concerns the override and not the mode: even with false, the mode goes from 0 to
  // 1.
  part->SetPartOverride(false);
  EXPECT_EQ(part->GetCostingMode(), 1);
  part->SetPartOverride(true);
  // The same 0 that did not count in the configuration counts as the wrapper's own value. There -1
  // is the mark for "none", so a part can be given a cost of zero on purpose.
  part->SetCustomCost(0.0, -1);
  EXPECT_TRUE(part->HasCustomCost());
  part->SetEnteredCost(-1.0);
  EXPECT_FALSE(part->HasEnteredCost());

  // The configuration's own cost value replaces its total.
  part->SetConfigurationCostValue(30.0);
  EXPECT_TRUE(part->HasConfigurationCostValue());
  EXPECT_EQ(part->GetCost(-1, false), 30.0);
}

// The cost source an assembly sets on a component part, with and without its switch that all instances of
// a part share one cost; the two instances' names differ only in case.
TEST_F(PartDoc, ComponentCostSourceSetsTheModeAndReachesTheOtherInstancesOnlyWithTheSharedCostSwitch) {
  // Each row says what one choice does to the edited instance and to its twin. With kind 4 shared,
  // for example, both go to mode 1 and the twin gets the custom cost of 12.5, while without
  // sharing the twin stays in mode 0 with 0.
  struct Case {
    int32_t kind;
    bool shared;
    int32_t mode;           // of the part the user edited
    int32_t otherMode;      // of the other instance (it starts in mode 0)
    int sourceCalls;        // the assembly's cost lookups
    double otherCustomCost; // the other instance's custom cost afterwards (it starts at 0)
  } cases[] = {
      // Kind 0 reloads the part, which finds no saved costing in its file and goes back to mode 0; the
      // instances that share one cost are set to 2 after it.
      {0, false, 0, 0, 0, 0.0}, {0, true, 2, 2, 0, 0.0},  {1, true, 0, 0, 0, 0.0},
      {2, false, 1, 0, 1, 0.0}, {2, true, 1, 1, 3, 0.0},  {3, true, 1, 1, 3, 0.0},
      {4, false, 1, 0, 0, 0.0}, {4, true, 1, 1, 0, 12.5}, {7, true, 1, 1, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.shared ? " shared" : ""));
    TwoInstances made;
    MakeTwoInstances(made);
    if (HasFatalFailure()) return DropTwoInstances(made);
    RecordingPartDoc& edited = *made.parts[0];
    RecordingPartDoc& other = *made.parts[1];
    // The keys differ only in case, and the shared rows expect the other instance to be reached,
    // so the comparison must ignore case.
    edited.SetKeyText(u"Bracket [Default]");
    other.SetKeyText(u"bracket [DEFAULT]");
    made.assembly->SetRecordSwitch2(c.shared);
    edited.SetEnteredCost(40.0);
    edited.SetCustomCost(12.5, -1);
    edited.SetCostingMode(0);
    other.SetCostingMode(0);
    // Building the instances may already have written to the assembly's log. It is emptied so that
    // the lookups counted below belong to the change of source.
    made.configuration->log.clear();

    edited.SetComponentCostSource(c.kind);

    EXPECT_EQ(edited.GetCostingMode(), c.mode);
    EXPECT_EQ(other.GetCostingMode(), c.otherMode);
    EXPECT_FALSE(edited.HasEnteredCost());
    const auto& log = made.configuration->log;
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("CostFromSource", 0) == 0; }),
              c.sourceCalls);
    ASSERT_FALSE(log.empty());
    // The assembly's configuration 1 is recalculated last, after the modes and values of the
    // instances are set. Earlier, its total would still include the old costs.
    EXPECT_EQ(log.back(), "Recalculate 1");
    EXPECT_DOUBLE_EQ(other.GetCustomCost(nullptr), c.otherCustomCost);
    DropTwoInstances(made);
    app->CloseAll();
  }
}

// A component part whose own values are used costs its entered cost when there is one, else its custom cost.
TEST_F(PartDoc, AComponentPartInModeOneCostsItsEnteredElseItsCustomCost) {
  struct Case {
    const char* name;
    double entered;  // -1: none
    double custom;
    double cost;
    bool has;
  } cases[] = {
      {"custom cost only", -1.0, 12.5, 12.5, true},
      {"the entered cost first", 40.0, 12.5, 40.0, true},
      {"a custom cost of 0 counts", -1.0, 0.0, 0.0, true},
      {"neither", -1.0, -1.0, -1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoInstances made;
    MakeTwoInstances(made);
    if (HasFatalFailure()) return DropTwoInstances(made);
    RecordingPartDoc& part = *made.parts[0];
    // The values are set before the mode is switched to 1. An entered cost of -1 means that there
    // is none, while a custom cost of 0 is a real cost: the third case must report a cost of 0 and
    // not a missing one.
    part.SetCustomCost(c.custom, -1);
    part.SetEnteredCost(c.entered);
    part.SetCostingMode(1);
    EXPECT_DOUBLE_EQ(part.GetCost(-1, false), c.cost);
    EXPECT_EQ(part.HasCost(true, false), c.has);
    DropTwoInstances(made);
    app->CloseAll();
  }
}

TEST_F(PartDoc, ComponentCostSourceAndInstanceMarksNeedAnAssembly) {
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  part->SetCostingMode(0);
  // A single part has no assembly to look up costs or recalculate, so the call must leave the mode
  // as it was.
  part->SetComponentCostSource(4);
  EXPECT_EQ(part->GetCostingMode(), 0);
  part->SetInstanceMark(true, true);
  EXPECT_TRUE(part->GetInstanceMark());

  // Within an assembly the mark reaches the instances it keeps for the part.
  TwoInstances made;
  MakeTwoInstances(made);
  if (HasFatalFailure()) return DropTwoInstances(made);
  // The assembly's own list of instances decides whom the mark reaches. The first argument is the
  // mark and the second says whether to pass it on: with (false, false) the other instance keeps
  // its true.
  made.configuration->repeated = {made.parts[0].get(), made.parts[1].get()};
  made.parts[0]->SetInstanceMark(true, true);
  EXPECT_TRUE(made.parts[1]->GetInstanceMark());
  made.parts[0]->SetInstanceMark(false, false);
  EXPECT_TRUE(made.parts[1]->GetInstanceMark());
  DropTwoInstances(made);
}

TEST_F(PartDoc, PackAndGoPacksOnlySavedCostingDataIntoTheArchiveChosen) {
  using mrv::mfc::ModalContext;
  using mrv::mfc::ModalRunner;
  OpenPart(2);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  CString warning;
  // Nothing is saved yet, so the first call must stop at this warning. A second dialog would find
  // no script and count as a failure.
  ModalRunner::Expect([&](ModalContext& box) {
    warning = box.Record().text;
    box.Answer(IDOK);
  });
  part->PackAndGo();
  EXPECT_EQ(warning, mvuLoadString(enginetest::EngineResources(), 3615));

  const std::string folder = enginetest::MakeFolderRemovedAtExit("part-pack");
  const std::string file = folder + "/bracket.mrvprt";
  std::ofstream(file) << "part";
  document->Description().path = CString::FromUtf8(file);
  // The flag is set by hand, since a saved state is all that this step needs. The file on disk
  // holds just a few letters; packing copies it without reading it as a part.
  part->SetDataSaved(true);
  CString proposed;
  ModalRunner::Expect([&](ModalContext& dialog) {
    proposed = dialog.ItemText(234);
    // The name typed has another extension, and the archive appears as "supplier.tar.zip": the
    // extension is added and not exchanged.
    dialog.SetItemText(234, u"supplier.tar");
    dialog.Click(3015);
  });
  part->PackAndGo();
  EXPECT_EQ(proposed, CString(u"bracket.zip"));
  std::vector<CString> entries;
  EXPECT_TRUE(mrv::PasswordZip().ListEntries(CString::FromUtf8(folder + "/supplier.tar.zip"), entries));
  EXPECT_EQ(entries, std::vector<CString>{u"bracket.mrvprt"});
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// A document never opened in the engine, holding `bytes` as its costing stream (none when empty).
CComPtr<Morvhost::HostDocument> AddStoredDocument(Morvhost::HostApplication* app, const Bytes& bytes,
                                                  bool withStream = true) {
  host::TestModelBuilder builder;
  builder.Block("\xce\xa3\xcf\x8e\xce\xbc\xce\xb1", {0, 0, 0}, {0.1, 0.06, 0.02});
  Morvhost::ModelDescription description = builder.Part();
  // The stream is placed in the description before the document is opened, so no wrapper has ever
  // been made for it. The exports have to read the stored bytes by themselves.
  if (withStream) description.streams["WELDMENT_STORAGE"] = bytes;
  return app->AddDocument(description);
}

std::string DocumentText(Morvhost::IModelDocument* model, int32_t id, int32_t kind) {
  // Zeroed beforehand, so a call that writes nothing gives an empty text and not leftovers. A
  // buffer of 100 characters is ample for the short values compared in these tests.
  char16_t text[100] = {};
  GetCostCustomPropValue(model, id, kind, text, 100, nullptr);
  return CString(text).ToUtf8();
}

std::string BodyText(Morvhost::IModelDocument* model, int32_t id, int32_t kind) {
  char text[100] = {};
  // The body name is the wide form of the UTF-8 name that AddStoredDocument gives its block. The
  // lookup has to match the two encodings, which plain letters would not test.
  GetCostCustomPropValueOfBody(model, id, u"\u03a3\u03ce\u03bc\u03b1", kind, text, 100);
  return text;
}

TEST_F(PartDoc, CostPropertyExportsReadAStoredDocumentAsTheEngineShowsItAndDefaultsWithoutOne) {
  host::TestModelBuilder builder;
  builder.Block("\xce\xa3\xcf\x8e\xce\xbc\xce\xb1", {0, 0, 0}, {0.1, 0.06, 0.02});
  builder.Block("B", {0.2, 0, 0}, {0.3, 0.06, 0.02});
  Open(builder.Part());
  sink = addin->AddPart(model);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  part->Load();
  part->ReactivateConfiguration();
  // The bodies answer their host bodies' names, in the host's order, as the engine's bodies do.
  const char16_t* const names[] = {u"\u03a3\u03ce\u03bc\u03b1", u"B"};
  // Walks the names and the bodies together. The bound protects the two-element array should the
  // configuration hold more bodies.
  size_t index = 0;
  for (BodyInterface* body : part->GetCurrentConfiguration()->GetBodies()) {
    auto* testBody = dynamic_cast<configtest::ConfigTestBody*>(body);
    // Another kind here means a test before this one left its own registration in the body factory.
    ASSERT_NE(testBody, nullptr) << "the body factory made another kind of body";
    testBody->material = 12.5;
    if (index < 2) testBody->name = names[index++];
  }
  part->GetCurrentConfiguration()->Recalculate(true);
  document->Raise(9);
  const int32_t id = part->GetCurrentConfiguration()->GetId();
  const Bytes stored = GetStream(u"WELDMENT_STORAGE");
  ASSERT_FALSE(stored.empty());
  // With an engine set, the exports ask the open document's wrapper. The stored document has no
  // wrapper, so the same calls on it must fall back to its stream.
  bridge.engine = project.get();  // the engine runs: the open document is asked live

  // The Greek body name reaches the lookup intact. Read from the stored data the document never opened in
  // the engine says what the engine shows.
  EXPECT_EQ(DocumentText(model, id, 0), "25.00");
  EXPECT_EQ(BodyText(model, id, 0), "12.50");
  CComPtr<Morvhost::HostDocument> never = AddStoredDocument(app, stored);
  auto* neverModel = static_cast<Morvhost::IModelDocument*>(never.p);
  // (The date differs by nature: the stored one is the save's, the live one the last costing's.)
  for (int32_t kind : {0, 1, 2, 5}) {
    EXPECT_EQ(DocumentText(neverModel, id, kind), DocumentText(model, id, kind)) << kind;
    EXPECT_EQ(BodyText(neverModel, id, kind), BodyText(model, id, kind)) << kind;
  }
  // The open document answers its live figures, not its stored ones: recosted and not saved.
  for (BodyInterface* body : part->GetCurrentConfiguration()->GetBodies())
    dynamic_cast<configtest::ConfigTestBody*>(body)->material = 20.0;
  part->GetCurrentConfiguration()->Recalculate(true);
  // Two bodies at 20 make 40.00. The stream was not written again, so the stored document still
  // says 25.00; this shows that the two answers come from different places.
  EXPECT_EQ(DocumentText(model, id, 0), "40.00");
  EXPECT_EQ(BodyText(model, id, 0), "20.00");
  EXPECT_EQ(DocumentText(neverModel, id, 0), "25.00");
  EXPECT_EQ(GetStream(u"WELDMENT_STORAGE"), stored);
  // Current until the model changes under the costs.
  EXPECT_TRUE(GetDataUpdatedStatusFromCosting(model));
  part->MarkCostsOutdated();
  EXPECT_FALSE(GetDataUpdatedStatusFromCosting(model));

  // Twelve bytes hold the version and a part of the first record, so the read must fail. The
  // result has to be the same defaults as for a document without a stream.
  Bytes cut(stored.begin(), stored.begin() + 12);
  CComPtr<Morvhost::HostDocument> damaged = AddStoredDocument(app, cut);
  CComPtr<Morvhost::HostDocument> empty = AddStoredDocument(app, {}, false);
  struct Case {
    int32_t kind;
    const char* document;
    const char* body;
  } defaults[] = {{-1, "0.00", "0.00"}, {0, "0.00", "0.00"}, {2, "0.00", "0.00"}, {3, "N/A", "NA"}, {7, "N/A", "NA"}};
  for (Morvhost::HostDocument* without : {damaged.p, empty.p}) {
    auto* withoutModel = static_cast<Morvhost::IModelDocument*>(without);
    for (const Case& c : defaults) {
      EXPECT_EQ(DocumentText(withoutModel, id, c.kind), c.document) << c.kind;
      EXPECT_EQ(BodyText(withoutModel, id, c.kind), c.body) << c.kind;
    }
  }
  // Reading must not repair or clear the damaged data, and the calls above must not have shown a
  // dialog, since they are made by the host's property code and not by a user of the pane.
  EXPECT_EQ(damaged->Description().streams["WELDMENT_STORAGE"], cut);
  EXPECT_EQ(DocumentText(nullptr, id, 1), "0.00");
  EXPECT_TRUE(mrv::mfc::ModalRunner::History().empty());
  never = nullptr;
  damaged = nullptr;
  empty = nullptr;
}

TEST_F(PartDoc, CostPropertyExportsTruncateToTheCallersBufferAndAnswerTheLengthNeeded) {
  SaveCostedPart(1);
  const int32_t id = document->Description().configurations.front().id;
  const std::string whole = DocumentText(model, id, 0);
  ASSERT_GT(whole.size(), 3u);
  // Room for two characters and the terminator. The return value is the length of the complete
  // text, so a caller can see that it was cut and call again with a larger buffer.
  char16_t text[3] = {u'x', u'x', u'x'};
  EXPECT_EQ(GetCostCustomPropValue(model, id, 0, text, 3, nullptr), static_cast<int32_t>(whole.size()));
  EXPECT_EQ(CString(text).ToUtf8(), whole.substr(0, 2));
  char small[4] = {'x', 'x', 'x', 'x'};
  // A null buffer of size 0 asks for the length alone and must give the same number as a call that
  // truncates.
  EXPECT_EQ(GetCostCustomPropValueOfBody(model, id, u"A", 7, small, 4),
            GetCostCustomPropValueOfBody(model, id, u"A", 7, nullptr, 0));
  EXPECT_EQ(small[3], 0);
  // With a size of 0 nothing may be written, not even the terminator, although the pointer is
  // valid. The length is still returned.
  char none[1] = {'x'};
  EXPECT_GT(GetCostCustomPropValueOfBody(model, id, u"A", 7, none, 0), 3);
  EXPECT_EQ(none[0], 'x');
}

TEST_F(PartDoc, CostUpdateExportsNeedTheAddinAndAnswerTrueWithAPane) {
  SaveCostedPart(1);
  CComPtr<Morvhost::HostDocument> never = AddStoredDocument(app, {}, false);
  auto* neverModel = static_cast<Morvhost::IModelDocument*>(never.p);
  // The add-in is there but has no pane, and the update is refused. With the pane the answer is
  // true, also for a document that the engine has not opened; true thus means that the request was
  // accepted and not that costs were computed.
  addin->withTaskpane = false;
  EXPECT_FALSE(RunClickToUpdateInCosting(model));
  addin->withTaskpane = true;
  EXPECT_TRUE(RunClickToUpdateInCosting(model));
  EXPECT_TRUE(RunClickToUpdateInCosting(neverModel));  // nothing runs for it
  EXPECT_FALSE(RunClickToUpdateInCosting(nullptr));
  EXPECT_FALSE(GetDataUpdatedStatusFromCosting(neverModel));
  // Without an add-in both exports answer false. TearDown clears the same pointer again, which
  // does no harm.
  Weldment::SetProcessAddin(nullptr);
  EXPECT_FALSE(RunClickToUpdateInCosting(model));
  EXPECT_FALSE(GetDataUpdatedStatusFromCosting(model));
  EXPECT_TRUE(mrv::mfc::ModalRunner::History().empty());
  never = nullptr;
}

// The project gives the documents the tree library's functions: the tree comes through its exports.
TEST_F(PartDoc, CreateCostingTreeMakesTheViewThroughTheTreeLibrarysExports) {
  // The fixture replaced the tree functions after it made the project. A new project installs the
  // library's functions again, so this test goes through the real exports. The old one is
  // destroyed first.
  project.reset();
  project = std::make_unique<WeldmentPrj>(&bridge, addin.get());
  // The registered creator belongs to the whole process. It is kept here and put back at the end,
  // or later tests would get the recording tree in place of the real one.
  const Weldment::TreeViewCreator product = Weldment::GetTreeViewCreator(Weldment::TreeViewKind::Part);
  Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Part,
                                    [](CWnd*) -> Weldment::WeldmentTreeViewInterface* { return new RecordingTree; });
  OpenPart(1);
  RecordingPartDoc* part = MakePart();
  project->Show();
  part->CreateCostingTree();
  EXPECT_EQ(RecordingTree::Made(), 1);
  EXPECT_TRUE(part->IsObserverAttached());
  project->RemoveDocument(sink);
  EXPECT_EQ(RecordingTree::Destroyed(), 1);
  Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Part, product);
}

}  // namespace

TEST_F(PartDoc, CostLockedBodyIsAnyBodyOfTheCurrentConfigurationAndCoveringIsTheTreesMark) {
  OpenPart(2);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  EXPECT_FALSE(part->HasCostLockedBody());  // no configuration yet
  part->Load();
  part->ReactivateConfiguration();
  ASSERT_EQ(part->GetCurrentConfiguration()->GetBodies().size(), 2u);
  EXPECT_FALSE(part->HasCostLockedBody());
  // The last of the two bodies is locked and the first is not, so a check that looks at the first
  // body alone would fail.
  dynamic_cast<configtest::ConfigTestBody*>(part->GetCurrentConfiguration()->GetBodies().back())->customOperationLocked = true;
  EXPECT_TRUE(part->HasCostLockedBody());
  EXPECT_FALSE(part->IsCoveredByAssembly());
  // Set from outside and simply kept by the wrapper. The locked body above did not switch it on,
  // which shows that the two states are independent.
  part->SetCoveredByAssembly(true);
  EXPECT_TRUE(part->IsCoveredByAssembly());
}

// A body with a computed cost, excluded or given a user cost leaves no gap; one without any cost does.
TEST_F(PartDoc, BodyWithoutCostIsABodyNeitherExcludedNorUserCostedNorCosted) {
  OpenPart(2);
  project->SetDataLoaded(true);
  RecordingPartDoc* part = MakePart();
  EXPECT_FALSE(part->HasBodyWithoutCost());  // no configuration yet
  part->Load();
  part->ReactivateConfiguration();
  ASSERT_EQ(part->GetCurrentConfiguration()->GetBodies().size(), 2u);
  auto* first = dynamic_cast<configtest::ConfigTestBody*>(part->GetCurrentConfiguration()->GetBodies().front());
  auto* second = dynamic_cast<configtest::ConfigTestBody*>(part->GetCurrentConfiguration()->GetBodies().back());
  ASSERT_TRUE(first && second);
  // Both bodies start with a user cost, so there is no gap. After that the second alone is
  // changed, step by step: no cost at all opens the gap, a computed cost closes it, and without
  // that cost the exclusion closes it again.
  first->customCost = 4.0;
  second->customCost = 4.0;
  EXPECT_FALSE(part->HasBodyWithoutCost());
  second->customCost = -1.0;  // and nothing computed
  EXPECT_TRUE(part->HasBodyWithoutCost());
  second->material = 2.5;
  EXPECT_FALSE(part->HasBodyWithoutCost());
  second->material = 0.0;
  second->excluded = true;
  EXPECT_FALSE(part->HasBodyWithoutCost());
}
