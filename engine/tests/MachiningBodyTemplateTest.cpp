// The machined body's template: choice and change with unit conversion, the update and rebuild cycle, the
// working copy of the document's template, the currency code and the template's custom operations; the
// per-body costing options, length conversions, operation mask, candidate machines and the removal volume
// export. Template files are written by the template store itself.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigRecordingFactories.h"
#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "ConfigTestNeutrals.h"
#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "EngineAccessors.h"
#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "ProtectedTemplateManagerInterface.h"
#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateOpeners.h"
#include "TemplateSyncOperations.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "WeldmentTemplateInterface.h"
#include "mvmMachineInfo.h"
#include "mvmPatternedHole.h"
#include "mvmTemplateInfo.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"
#include "ui/mfc/ModalRunner.h"

namespace machining_body_template_test {

namespace fs = std::filesystem;
using Weldment::CustomOperationInfo;

// What a template file written for a test holds.
struct TemplateSpec {
  // The tests write 0 for an inch template and 1 for a millimetre one. A value of 2 also occurs in
  // the length tests, where lengths pass through unconverted.
  int units = 1;
  // Five is the highest version SetTemplate accepts. The refusal test writes 6 to go just past
  // that limit.
  int version = 5;
  const char16_t* currency = u"EUR";
  bool protectedFlag = false;
  std::vector<int> machineTypes;  // one machine per entry, in table order
  std::vector<CustomOperationInfo> operations;

  // Each of these setters returns a changed copy and leaves the spec it is called on alone, so
  // they can be chained on a temporary, as in TemplateSpec().Units(0).
  TemplateSpec Units(int value) const { return With([&](TemplateSpec& s) { s.units = value; }); }
  TemplateSpec Version(int value) const { return With([&](TemplateSpec& s) { s.version = value; }); }
  TemplateSpec Currency(const char16_t* value) const { return With([&](TemplateSpec& s) { s.currency = value; }); }
  TemplateSpec Protected() const { return With([](TemplateSpec& s) { s.protectedFlag = true; }); }
  TemplateSpec Machines(std::vector<int> types) const { return With([&](TemplateSpec& s) { s.machineTypes = types; }); }
  TemplateSpec Operations(std::vector<CustomOperationInfo> rows) const {
    return With([&](TemplateSpec& s) { s.operations = rows; });
  }
  template <class Change>
  TemplateSpec With(Change change) const {
    TemplateSpec copy = *this;
    change(copy);
    return copy;
  }
};

// The bridge with the real template store; message boxes are recorded and answered with `answer`.
class StoreBridge : public FakeBridge {
 public:
  // The store is made and destroyed by its own pair of functions, so the destroy function is
  // passed as the deleter in place of a plain delete. Whoever still holds a copy of this pointer
  // keeps the store alive after the bridge is gone.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  std::vector<CString> messages;
  // With 1 CreateTemplateWorkingCopy goes on to the file dialog, and with 2 it stops after the
  // question. A test that wants the refusal must change the value before it calls the body.
  int32_t answer = 1;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  // Only the text is kept, in the order of the calls. Tests therefore count the boxes and search
  // their text, and cannot check caption or flags.
  int32_t ShowMessageBox(const CString& text, const CString&, uint32_t, int32_t, const CString&) override {
    messages.push_back(text);
    return answer;
  }
};

// The body with its protected members within reach of the tests.
class BodyUnderTest : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  // A derived destructor runs before that of its base, so the lists are already empty when the
  // destructor of MachiningBody starts. A test that pushes its own stack objects has to set
  // fakesAdded, and has to declare those objects before the body so that they outlive it.
  ~BodyUnderTest() override {
    // Fakes belong to the test, not to the factories.
    if (fakesAdded) {
      holes.clear();
      faces.clear();
      patternedHoles.clear();
      millingFeatures.clear();
      grooves.clear();
      endProfiles.clear();
      volumeFeatures.clear();
      cutPaths.clear();
    }
  }
  // Puts a template in place without anything SetTemplate does around it: no file is opened, no
  // margin is converted and no operation is synchronised. Tests use it when the sync they call
  // next must be the only one that runs.
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  // Sets the current and the previous type together, so that the body does not look as if its
  // stock had just changed.
  void SetStock(int32_t type) { stockType = previousStockType = type; }
  void SetMargins(const mvuVec3d& blockMinus, const mvuVec3d& blockPlus, const mvuVec3d& plateMinus,
                  const mvuVec3d& platePlus) {
    blockOffsetsMinus = blockMinus;
    blockOffsetsPlus = blockPlus;
    plateOffsetsMinus = plateMinus;
    plateOffsetsPlus = platePlus;
  }
  std::vector<mvuVec3d> Margins() const { return {blockOffsetsMinus, blockOffsetsPlus, plateOffsetsMinus, plateOffsetsPlus}; }
  // Stores only the path. The file is first read when CreateTemplateWorkingCopy or
  // GetTemplateCurrencyCode needs it, so the path may name a file that does not exist.
  void SetEmbeddedCopy(const CString& path) { workingTemplatePath = path; }
  void SetHostName(const CString& name) { bodyName = name; }
  void SetStockMaterialClass(int32_t id) { stockMaterial.SetClassId(id); }
  // One entry is enough for the rebuild tests, which check that this map is emptied or kept
  // together with the cut path list.
  void SetCutPathMaps(Weldment::mvmHoleInterface* hole) { cutPathHoles[u"Cut Path 1"] = hole; }
  size_t CutPathMapSize() const { return cutPathHoles.size(); }
  Weldment::HoleFeatureList& Holes() { return holes; }
  Weldment::FaceFeatureList& Faces() { return faces; }
  Weldment::PatternedHoleList& Patterns() { return patternedHoles; }
  Weldment::MillingFeatureList& Millings() { return millingFeatures; }
  Weldment::GrooveFeatureList& Grooves() { return grooves; }
  Weldment::EndProfileFeatureList& EndProfiles() { return endProfiles; }
  Weldment::VolumeFeatureList& Volumes() { return volumeFeatures; }
  Weldment::CutPathFeatureList& CutPaths() { return cutPaths; }
  // Must be true before the body goes out of scope whenever a feature list holds objects of the
  // test. Bodies without such objects leave it false, and the destructor then does not touch the
  // lists.
  bool fakesAdded = false;
};

// A feature kind no factory makes, so that clearing a list leaves the test's fakes alone.
constexpr auto kUnmadeKind = static_cast<Weldment::mvmFeatureTypeEnum>(999);

struct Hole : Weldment::machiningtest::FakeHole {
  Hole() : FakeHole(nullptr, kUnmadeKind) {}
};
struct Face : Weldment::machiningtest::FakeFace {
  Face() : FakeFace(nullptr, kUnmadeKind) {}
};
struct Milling : Weldment::machiningtest::FakeMilling {
  Milling() : FakeMilling(nullptr, kUnmadeKind) {}
};
struct Groove : Weldment::machiningtest::FakeGroove {
  Groove() : FakeGroove(nullptr, kUnmadeKind) {}
};
// The mask cases use method 0 for milling, 1 for drilling and 2 for turning. A case without a
// volume constructs this with -1 but never adds it to the body.
struct Volume : Weldment::machiningtest::FakeVolume {
  explicit Volume(int32_t method) : FakeVolume(nullptr, kUnmadeKind), method(method) {}
  int32_t GetMachiningMethod() const override { return method; }
  int32_t method;
};
struct Pattern : Weldment::mvmPatternedHoleInterface {
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  Weldment::mvmFeatureTypeEnum GetFeatureType() const override { return kUnmadeKind; }
  double GetCost() const override { return 0.0; }
  double GetTime() const override { return 0.0; }
  Weldment::MachiningBodyInterface* GetBody() const override { return nullptr; }
  const CString& GetName() const override { return name; }
  void SetName(const CString& value) override { name = value; }
  // Clears the caller's vector instead of leaving it alone, so entries from an earlier call are
  // not mistaken for holes of this pattern.
  void GetHoles(std::vector<Weldment::mvmHoleInterface*>& out) const override { out.clear(); }
  void SelectInModel(bool) override {}
  std::vector<int32_t> GetMachineIds() override { return {}; }
  void SetMachine(int32_t) override {}
  CString name;
};
struct CutPath : Weldment::machiningtest::FakeFeature<Weldment::mvmCutPathFeatInterface> {
  CutPath() : FakeFeature(nullptr, kUnmadeKind) {}
  int32_t GetCutOperationCostRowId() const override { return 0; }
};

// A custom operation that keeps what the template gives it.
struct Operation : configtest::NeutralOperation {
  Operation(int32_t kind, const char16_t* operationName, bool user = false) : kind(kind), user(user) {
    name = operationName;
  }
  int32_t GetKind() const override { return kind; }
  bool IsUserDefined() const override { return user; }
  void SetRate(double value) override { rate = value; }
  void SetTemplateOperationId(int32_t id) override { templateId = id; }
  int32_t kind;
  bool user;
  // No row in these tests has a negative cost, so a value other than -1 shows that the sync really
  // passed the row's cost on.
  double rate = -1.0;
  // Zero stands for no template row. The sync test only asks for a value other than zero, because
  // the store chooses the ids.
  int32_t templateId = 0;
};

// Base of all the suites here: every test gets its own store, project and temporary folder. Tests
// that need a document call OpenPart themselves, while the others build bodies on a null
// configuration.
class TemplateTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    // The base has to be set up first because the host application given to the add-in below comes
    // from it.
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    recordtest::RegisterRecordingFactories();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    std::string pattern = (fs::temp_directory_path() / "body-template-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable buffer, and the final name can only be read from the string after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The runner's state is static and would otherwise carry expected dialogs and history from one
    // test into the next. It is reset here and again at the end of TearDown.
    mrv::mfc::ModalRunner::Reset();
  }
  void TearDown() override {
    // Has to happen while the project and the document still exist, since the configuration is
    // reached through the document.
    if (part && part->GetCurrentConfiguration()) part->GetCurrentConfiguration()->SetActiveBody(nullptr);
    // The project was built on a raw pointer to the add-in and goes before it. The document was
    // handed to the project by OpenPart, so the test's own pointer to it is dropped straight
    // afterwards and never deleted here.
    project.reset();
    part = nullptr;
    // The process-wide pointer is withdrawn before the add-in it refers to is destroyed.
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
    fs::remove_all(folder);
    mrv::mfc::ModalRunner::Reset();
  }

  // The order matters: the data is marked as loaded, the document is registered with the project,
  // and only then is it loaded and its configuration activated. Without the loaded mark
  // ShouldCostNow answers false, which the first update test brings about on purpose.
  void OpenPart(host::TestModelBuilder builder) {
    Open(builder.Part());
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    part->Load();
    part->ReactivateConfiguration();
  }
  // Needs OpenPart first, because the document pointer is null until then.
  mvuPersistentID IdOf(const char16_t* name) { return part->GetPersistentIdOfHostBody(Body(name)); }

  // A template file in the test's folder, written by the store.
  CString WriteTemplate(const std::string& name, const TemplateSpec& spec) {
    // Kind 1 is the machining template. The tests further down ask the same store for kind 0, a
    // sheet-metal template, and kind 2, a multibody one.
    std::unique_ptr<TemplateInterface> made = bridge.manager->CreateTemplate(1);
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // path. The failure is recorded instead, and the caller gets an empty path.
    if (!machining) {
      ADD_FAILURE() << "the store made no machining template";
      return CString();
    }
    std::unique_ptr<Weldment::mvmTemplateInfo> info = machining->GetTemplateInfo();
    // Starts from the row the new template already has, if there is one, so that fields the spec
    // does not mention keep the store's values.
    Weldment::mvmTemplateInfo row = info ? *info : Weldment::mvmTemplateInfo();
    row.units = spec.units;
    row.currency_code = spec.currency;
    for (int type : spec.machineTypes) {
      Weldment::mvmMachineInfo machine;
      machine.operation_type = type;
      machine.name = u"Machine";
      machining->SetMachine(machine);
    }
    // The loop variable is a copy, so whatever the store may write into the row, such as an id,
    // does not reach the spec. Tests that need the stored ids read them back from the file.
    for (CustomOperationInfo operation : spec.operations) machining->SetCustomOperation(operation);
    row.version = spec.version;
    machining->SetTemplateInfo(row);
    const CString path = CString::FromUtf8(folder + "/" + name);
    // The editable template SaveAs hands back holds the file: it goes at once.
    machining->SaveAs(path, spec.protectedFlag, true);
    return path;
  }
  // The store numbers the machines itself, so tests read the ids back instead of assuming them.
  // The ids come in the reader's order, and a file that does not open as a machining template
  // gives an empty list.
  std::vector<int32_t> MachineIdsOf(const CString& path) {
    std::vector<int32_t> ids;
    std::unique_ptr<TemplateInterface> opened = bridge.manager->OpenTemplate(1, path);
    auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
    if (!machining) return ids;
    auto reader = machining->GetMachines();
    while (std::unique_ptr<Weldment::mvmMachineInfo> machine = reader->GetNext()) ids.push_back(machine->id);
    return ids;
  }

  StoreBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestPartSink* sink = nullptr;
  Weldment::PartDoc* part = nullptr;
  std::string folder;
};

// ---- SetTemplate ----

class SetTemplate : public TemplateTest {};

TEST_F(SetTemplate, TheSamePathWithATemplateHeldDoesNotReopenTheFile) {
  const CString path = WriteTemplate("a.mrvctm", TemplateSpec());
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(path, true));
  const auto first = body.GetMachiningTemplate();
  fs::remove(path.ToUtf8());
  // The name differs only in case; the file is gone, so a reopen could not succeed.
  CString upper = path;
  upper.MakeUpper();
  EXPECT_TRUE(body.SetTemplate(upper, true));
  // Comparing the pointers shows that the very same template object is still held, which equal
  // paths alone would not prove.
  EXPECT_EQ(body.GetMachiningTemplate(), first);
  EXPECT_FALSE(body.IsTemplateChangeInProgress());
}

TEST_F(SetTemplate, ATemplateNewerThanVersionFiveIsRefusedAndThePreviousOneKept) {
  const CString accepted = WriteTemplate("accepted.mrvctm", TemplateSpec());
  const CString newer = WriteTemplate("newer.mrvctm", TemplateSpec().Version(6));
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(accepted, true));
  const auto held = body.GetMachiningTemplate();

  // A refused template still gives true, so the return value does not tell whether the change took
  // place. Only the held template and the paths show it.
  EXPECT_TRUE(body.SetTemplate(newer, true));
  EXPECT_EQ(body.GetMachiningTemplate(), held);
  EXPECT_EQ(body.GetTemplatePath(), accepted);
  CString previous;
  EXPECT_EQ(body.GetPreviousTemplatePath(previous), accepted);
  EXPECT_FALSE(body.IsTemplateChangeInProgress());
}

TEST_F(SetTemplate, AnotherTemplateIsOpenedAndBecomesThePreviousPath) {
  const CString first = WriteTemplate("first.mrvctm", TemplateSpec());
  const CString second = WriteTemplate("second.mrvctm", TemplateSpec().Currency(u"USD"));
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(first, true));
  ASSERT_TRUE(body.SetTemplate(second, true));
  EXPECT_EQ(body.GetTemplatePath(), second);
  CString previous, original, code;
  // After a successful change the previous path is the new template's path, not that of the one
  // just replaced. A refused change leaves it at the last accepted file, as the test above shows.
  EXPECT_EQ(body.GetPreviousTemplatePath(previous), second);
  EXPECT_EQ(body.GetTemplateOriginalPath(original), second);
  ASSERT_TRUE(body.GetTemplateCurrencyCode(code));
  EXPECT_EQ(code, CString(u"USD"));
  EXPECT_FALSE(body.IsTemplateChangeInProgress());
}

TEST_F(SetTemplate, ChangingTheUnitSystemConvertsTheFourMarginVectors) {
  const CString inch = WriteTemplate("inch.mrvctm", TemplateSpec().Units(0));
  const CString millimetre = WriteTemplate("mm.mrvctm", TemplateSpec().Units(1));
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(inch, true));
  // Every vector gets different numbers, and three of them hold a zero, so that a swapped vector,
  // a swapped axis or an added offset would show up in the comparison.
  body.SetMargins({1, 2, 3}, {0.5, 0, 4}, {0.25, 1, 0}, {2, 0.125, 1});
  ASSERT_TRUE(body.SetTemplate(millimetre, true));
  const std::vector<mvuVec3d> expected = {{25.4, 50.8, 76.2}, {12.7, 0, 101.6}, {6.35, 25.4, 0}, {50.8, 3.175, 25.4}};
  std::vector<mvuVec3d> margins = body.Margins();
  // 25.4 as the shared length conversion rounds it (39.3701 inches per metre).
  for (size_t i = 0; i < expected.size(); ++i) {
    // The tolerance is relative to the expected value. The rounded factor gives 1000 / 39.3701 =
    // 25.399986 for one inch, about half a millionth off and thus within bounds, while for a zero
    // margin the tolerance is zero too and the result must be exactly 0.
    EXPECT_NEAR(margins[i].X(), expected[i].X(), 1e-6 * expected[i].X()) << i;
    EXPECT_NEAR(margins[i].Y(), expected[i].Y(), 1e-6 * expected[i].Y()) << i;
    EXPECT_NEAR(margins[i].Z(), expected[i].Z(), 1e-6 * expected[i].Z()) << i;
  }
  // And back: millimetres to inches.
  ASSERT_TRUE(body.SetTemplate(inch, true));
  margins = body.Margins();
  // The way back uses the same rounded factor, so its error cancels out and a much tighter,
  // absolute tolerance holds for the round trip.
  EXPECT_NEAR(margins[0].X(), 1.0, 1e-9);
  EXPECT_NEAR(margins[3].Y(), 0.125, 1e-9);
}

TEST_F(SetTemplate, AFileOfAnotherKindIsReportedAndThePreviousTemplateKept) {
  const CString accepted = WriteTemplate("accepted.mrvctm", TemplateSpec());
  // The file has the machining extension although it will hold a sheet-metal template, so the kind
  // can only be found out from the content.
  const CString other = CString::FromUtf8(folder + "/other.mrvctm");
  {
    // The enclosing block destroys this template before the body is asked to open the file it was
    // saved to.
    std::unique_ptr<TemplateInterface> sheetMetal = bridge.manager->CreateTemplate(0);
    ASSERT_NE(sheetMetal, nullptr);
    auto* typed = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(sheetMetal.get());
    if (!typed) GTEST_SKIP() << "no sheet-metal template to save";
    typed->SaveAs(other, false, true);
  }
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(accepted, true));
  const auto held = body.GetMachiningTemplate();
  EXPECT_TRUE(body.SetTemplate(other, true));
  // Here the user is told with one message, yet the call above still returned true. As with a
  // version that is too new, the body simply stays on the template it had.
  EXPECT_EQ(bridge.messages.size(), 1u);
  EXPECT_EQ(body.GetMachiningTemplate(), held);
  EXPECT_EQ(body.GetTemplatePath(), accepted);
  EXPECT_FALSE(body.IsTemplateChangeInProgress());
}

// ---- Update and RebuildFeatures ----

class UpdateCycle : public TemplateTest {};

TEST_F(UpdateCycle, ADocumentThatMayNotCostYetOnlyGetsAnUpdateRequest) {
  OpenPart(configtest::Blocks(1));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  // Opening the part may leave events in the queue. Running them first makes sure that an event
  // found at the end was put there by Update.
  project->GetEventQueue().RunPending();
  // Taking the loaded mark away is what makes the document refuse to cost. The assertions that
  // follow confirm this state and the empty queue before Update is tried.
  project->SetDataLoaded(false);
  ASSERT_FALSE(part->ShouldCostNow());
  ASSERT_FALSE(project->GetEventQueue().HasEvent(sink));
  // False means that nothing was updated now. The work is put off by an event queued for the
  // document's sink, and the body stays unmarked.
  EXPECT_FALSE(body.Update(true));
  EXPECT_FALSE(body.IsMarkedUpdated());
  EXPECT_TRUE(project->GetEventQueue().HasEvent(sink));
}

TEST_F(UpdateCycle, ADocumentThatMayCostMarksTheBodyUpdated) {
  OpenPart(configtest::Blocks(1));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  ASSERT_TRUE(part->ShouldCostNow());
  EXPECT_TRUE(body.Update(false));
  EXPECT_TRUE(body.IsMarkedUpdated());
}

TEST_F(UpdateCycle, TheRebuildEmptiesTheCutPathsForBlockStockAndKeepsThemForPlate) {
  // Type 1 is block stock and type 2 is plate. Only the block run should lose the cut path and its
  // map entry.
  for (int32_t stock : {1, 2}) {
    // Both fakes are declared ahead of the body, so they are destroyed after it and its lists
    // never hold dead objects.
    CutPath path;
    Hole hole;
    BodyUnderTest body(nullptr, mvuPersistentID());
    body.fakesAdded = true;
    body.SetStock(stock);
    body.CutPaths().push_back(&path);
    body.SetCutPathMaps(&hole);
    EXPECT_TRUE(body.RebuildFeatures());
    EXPECT_EQ(body.CutPaths().size(), stock == 2 ? 1u : 0u) << stock;
    EXPECT_EQ(body.CutPathMapSize(), stock == 2 ? 1u : 0u) << stock;
  }
}

TEST_F(UpdateCycle, ACancelledCostingEndsTheRebuildBeforeAnyListChanges) {
  OpenPart(configtest::Blocks(1));
  CutPath path;
  Hole hole;
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  body.fakesAdded = true;
  // Block stock is the case in which a rebuild that ran through would empty both containers.
  // Finding one entry left in each therefore proves that the rebuild stopped early.
  body.SetStock(1);
  body.CutPaths().push_back(&path);
  body.SetCutPathMaps(&hole);
  part->SetCancelRequested(true);
  // A cancelled rebuild also returns true, so callers cannot recognise the cancellation by the
  // result.
  EXPECT_TRUE(body.RebuildFeatures());
  EXPECT_EQ(body.CutPaths().size(), 1u);
  EXPECT_EQ(body.CutPathMapSize(), 1u);
  part->SetCancelRequested(false);
}

// ---- Length conversions ----

class ConvertTemplateLength : public TemplateTest {};

TEST_F(ConvertTemplateLength, FollowsTheTemplatesUnitSystem) {
  struct Case {
    int units;
    double value;
    double metres;
  };
  // Units 2 is a unit system without conversion.
  for (const Case& c : {Case{0, 2.0, 0.0508}, Case{1, 1500.0, 1.5}, Case{2, 7.0, 7.0}}) {
    Weldment::machiningtest::TemplateFixture fixture;
    fixture.SetUnits(c.units);
    BodyUnderTest body(nullptr, mvuPersistentID());
    body.UseTemplate(fixture.Get());
    // Inches: 2 x 0.0254 = 0.0508 metres. Millimetres: 1500 / 1000 = 1.5 metres. The tolerance is
    // relative because the shared inch factor is rounded.
    EXPECT_NEAR(body.ConvertTemplateLength(c.value), c.metres, 1e-6 * c.metres) << c.units;
    EXPECT_NEAR(body.TemplateLengthToMetres(c.value), c.metres, 1e-6 * c.metres) << c.units;
    // The inverse is checked with the same pair of numbers, for example 0.0508 metres back to 2
    // inches.
    EXPECT_NEAR(body.MetresToTemplateLength(c.metres), c.value, 1e-6 * c.value) << c.units;
  }
  BodyUnderTest without(nullptr, mvuPersistentID());
  // Without a template there is no unit system to convert from, so the value comes back exactly as
  // it was given.
  EXPECT_DOUBLE_EQ(without.ConvertTemplateLength(3.5), 3.5);
  EXPECT_DOUBLE_EQ(without.TemplateLengthToMetres(3.5), 3.5);
}

// ---- Operation mask and candidate machines ----

class GetOperationMask : public TemplateTest {};

TEST_F(GetOperationMask, TheFeaturesAndStockChooseTheOperations) {
  struct Case {
    const char* what;
    int32_t stock;
    bool hole, face, pattern, milling, groove;
    int volume;  // -1 none, else the machining method
    int32_t mask;
  };
  // The mask adds 1 for drilling, 2 for milling and 4 for turning, so holes, grooves and a milling
  // volume give 1 + 2 + 4 = 7. The value 8 stands for no operation found. With faces alone the
  // stock decides: a block gives 2, a cylinder 4 and custom stock 8.
  const Case cases[] = {
      {"nothing", 1, false, false, false, false, false, -1, 8},
      {"facing only, custom stock", 5, false, true, false, false, false, -1, 8},
      {"facing only, block", 1, false, true, false, false, false, -1, 2},
      {"facing only, cylinder", 3, false, true, false, false, false, -1, 4},
      {"holes, grooves and a milling volume", 1, true, false, false, false, true, 0, 7},
      {"a pattern", 1, false, false, true, false, false, -1, 1},
      {"milling", 2, false, false, false, true, false, -1, 2},
      {"a drilling volume", 2, false, false, false, false, false, 1, 1},
      {"a turning volume", 2, false, false, false, false, false, 2, 4},
  };
  for (const Case& c : cases) {
    // One fake of each kind is made for every case, but only those the case asks for are added to
    // the body. They are declared before the body so that they outlive it.
    Hole hole;
    Face face;
    Pattern pattern;
    Milling milling;
    Groove groove;
    Volume volume(c.volume);
    BodyUnderTest body(nullptr, mvuPersistentID());
    body.fakesAdded = true;
    body.SetStock(c.stock);
    if (c.hole) body.Holes().push_back(&hole);
    if (c.face) body.Faces().push_back(&face);
    if (c.pattern) body.Patterns().push_back(&pattern);
    if (c.milling) body.Millings().push_back(&milling);
    if (c.groove) body.Grooves().push_back(&groove);
    if (c.volume >= 0) body.Volumes().push_back(&volume);
    EXPECT_EQ(body.GetOperationMask(), c.mask) << c.what;
  }
}

class FillCandidateMachineIds : public TemplateTest {};

TEST_F(FillCandidateMachineIds, TheMachineTypesOfTheMaskInTheirOrderOfPreference) {
  // Machines of types 1, 2, 3 and 7 in this table order.
  const CString path = WriteTemplate("machines.mrvctm", TemplateSpec().Machines({1, 2, 3, 7}));
  const std::vector<int32_t> ids = MachineIdsOf(path);
  ASSERT_EQ(ids.size(), 4u);
  // Relies on the reader returning the machines in the order in which the spec wrote them, so the
  // first id belongs to type 1 and the last to type 7.
  const int32_t type1 = ids[0], type2 = ids[1], type3 = ids[2], type7 = ids[3];
  BodyUnderTest body(nullptr, mvuPersistentID());
  ASSERT_TRUE(body.SetTemplate(path, true));
  struct Case {
    int32_t mask;
    std::vector<int32_t> expected;
  };
  // Read by single operations, type 1 serves mask 1, type 2 serves mask 2, type 3 serves both and
  // type 7 serves 1, 2 and 4. A single operation lists its specialised machine first. Mask 3
  // starts with type 3, which covers exactly those two, and mask 7 starts with type 7, the only
  // one that covers all three. Masks 8 and 0 find no machine.
  const Case cases[] = {
      {1, {type1, type3, type7}}, {2, {type2, type3, type7}}, {3, {type3, type7, type2, type1}},
      {4, {type7}},               {7, {type7, type3, type2, type1}}, {8, {}}, {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> filled;
    body.FillCandidateMachineIds(c.mask, filled);
    EXPECT_EQ(filled, c.expected) << c.mask;
  }
  BodyUnderTest without(nullptr, mvuPersistentID());
  std::vector<int32_t> none;
  // Without a template there is no machine table to choose from, and the list stays empty even for
  // a valid mask.
  without.FillCandidateMachineIds(3, none);
  EXPECT_TRUE(none.empty());
}

TEST_F(FillCandidateMachineIds, TheRequiredMachinesAreRefilledOnlyWhenAsked) {
  const CString path = WriteTemplate("machines.mrvctm", TemplateSpec().Machines({1, 2}));
  const std::vector<int32_t> ids = MachineIdsOf(path);
  ASSERT_EQ(ids.size(), 2u);
  Hole hole;
  BodyUnderTest body(nullptr, mvuPersistentID());
  body.fakesAdded = true;
  ASSERT_TRUE(body.SetTemplate(path, true));
  body.Holes().push_back(&hole);
  std::vector<int32_t> out;
  // The hole is already in the body, but without a refresh only the stored list is returned, and
  // that has not been filled yet.
  EXPECT_TRUE(body.GetRequiredMachines(out, false).empty());
  // One hole gives mask 1. Of the two machines in the template only type 1 serves it, so the type
  // 2 machine is left out.
  EXPECT_EQ(body.GetRequiredMachines(out, true), std::vector<int32_t>{ids[0]});
  body.Holes().clear();
  // Without refresh the list of the last refill stays.
  EXPECT_EQ(body.GetRequiredMachines(out, false), std::vector<int32_t>{ids[0]});
  EXPECT_TRUE(body.GetRequiredMachines(out, true).empty());
}

// ---- Costing options ----

class CostingOptionsOfBody : public TemplateTest {};

// The tool number serves as a marker: by reading it back, the tests can tell whose options the
// body ended up with.
Weldment::CostingOptions OptionsWithTool(int tool) {
  Weldment::CostingOptions options;
  options.SetDefaultMachiningOperationTool(tool);
  return options;
}

TEST_F(CostingOptionsOfBody, TheBodysOwnThenTheDocumentsThenTheDefaultDocuments) {
  OpenPart(configtest::Blocks(1));
  const CString path = WriteTemplate("t.mrvctm", TemplateSpec());
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  Weldment::CostingOptionsManager* manager = part->GetCostingOptionsManager();
  ASSERT_NE(manager, nullptr);
  // The document already has a costing options manager at this point, so it is the missing
  // template that makes the answer null.
  EXPECT_EQ(body.GetCostingOptions(), nullptr);  // no template yet
  ASSERT_TRUE(body.SetTemplate(path, true));

  FakeAssembly assembly;
  Weldment::BaseModelInterface* current = project->GetCurrentDocument();
  // The fake assembly becomes the project's current document and thereby the last place where
  // options are looked up.
  project->SetCurrentDocument(&assembly);
  // The part's own options have to go first. They would otherwise be found before those of the
  // assembly, and the fallback would not be reached.
  manager->RemoveDocumentOptions(part);
  manager->SetDocumentOptions(&assembly, OptionsWithTool(2));
  EXPECT_EQ(body.GetDefaultMachiningOperation(), 2);
  manager->SetDocumentOptions(part, OptionsWithTool(3));
  EXPECT_EQ(body.GetDefaultMachiningOperation(), 3);
  manager->SetBodyOptions(&body, OptionsWithTool(7));
  // A value outside 1-6 is no tool.
  EXPECT_EQ(body.GetDefaultMachiningOperation(), 0);
  manager->SetBodyOptions(&body, OptionsWithTool(5));
  EXPECT_EQ(body.GetDefaultMachiningOperation(), 5);
  // The assembly is a local object. The former document is made current again and the assembly's
  // options are removed while it still exists, so neither the project nor the manager keeps its
  // address.
  project->SetCurrentDocument(current);
  manager->RemoveDocumentOptions(&assembly);
}

TEST_F(CostingOptionsOfBody, ApplyingNoOptionsStoresTheDefaultsWithTheThreeRequestsCleared) {
  OpenPart(configtest::Blocks(1));
  const CString path = WriteTemplate("inch.mrvctm", TemplateSpec().Units(0));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  ASSERT_TRUE(body.SetTemplate(path, true));
  Weldment::CostingOptionsManager* manager = part->GetCostingOptionsManager();
  ASSERT_NE(manager, nullptr);
  // A null pointer is a valid argument. It stores default options for the body, with unit system 0
  // as in the inch template set above.
  body.ApplyCostingOptions(nullptr);
  Weldment::CostingOptions* stored = manager->GetBodyOptions(&body, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetUnitSystem(), 0);
  EXPECT_FALSE(stored->GetVolumeResetRequest());
  EXPECT_FALSE(stored->GetVolumeRecalcRequest());
  EXPECT_FALSE(stored->GetVolumeRebuildRequest());

  // The tool is a lasting setting, while the requests stand for work to be done once. Applying the
  // options keeps tool 4 but stores the requests as cleared, even though the caller had set two of
  // them.
  Weldment::CostingOptions given = OptionsWithTool(4);
  given.SetVolumeRecalcRequest(true);
  given.SetVolumeRebuildRequest(true);
  body.ApplyCostingOptions(&given);
  // Fetched again instead of reusing the earlier pointer, because storing new options may have
  // replaced the object it referred to.
  stored = manager->GetBodyOptions(&body, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetDefaultMachiningOperationTool(), 4);
  EXPECT_FALSE(stored->GetVolumeRecalcRequest());
  EXPECT_FALSE(stored->GetVolumeRebuildRequest());
  // The manager was given the address of a body on the stack, so its entry is removed before that
  // body is destroyed.
  manager->RemoveBodyOptions(&body);
}

// ---- Working copy and currency code ----

class CreateTemplateWorkingCopy : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    // getenv returns null for a variable that is not set, and a string must not be built from
    // null. The separate flag tells an unset variable from an empty one, so that TearDown can
    // restore exactly what was there.
    const char* old = std::getenv("XDG_DATA_HOME");
    savedDataHome = old ? old : "";
    hadDataHome = old != nullptr;
    // The user's template folder is found through this variable. Pointing it into the test's
    // folder keeps the copies away from the real user data, and they disappear with that folder.
    setenv("XDG_DATA_HOME", (folder + "/user").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so it has to be put back or later tests would
    // look for user data in a folder that has been removed.
    if (hadDataHome)
      setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    TemplateTest::TearDown();
  }
  std::string UserFolder() const { return folder + "/user/mrv/Costing templates"; }
  // A SQLite database starts with 15 visible characters and a zero byte, of which the visible part
  // is compared. The buffer begins as zeros, so a missing or very short file gives false.
  static bool IsPlainDatabase(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char start[16] = {};
    file.read(start, 16);
    return std::string(start, 15) == "SQLite format 3";
  }
  std::string savedDataHome;
  bool hadDataHome = false;
};

TEST_F(CreateTemplateWorkingCopy, WithoutADocumentCopyNothingIsDone) {
  BodyUnderTest body(nullptr, mvuPersistentID());
  // Having nothing to copy is no error: the call succeeds, asks no question and leaves the body
  // without a template.
  EXPECT_TRUE(body.CreateTemplateWorkingCopy());
  EXPECT_TRUE(bridge.messages.empty());
  EXPECT_EQ(body.GetMachiningTemplate(), nullptr);
}

TEST_F(CreateTemplateWorkingCopy, ByHostCommandTheCopyIsNamedAfterTheBodyInTheUsersFolder) {
  // In this state the working copy is made without a question or a dialog, and the body chooses
  // the file name itself. The state belongs to the application object, so it is switched back at
  // the end of the test.
  app->SetExtendedState(true, true);
  const CString embedded = WriteTemplate("embedded.mrvctm", TemplateSpec().Currency(u"CHF"));
  BodyUnderTest body(nullptr, mvuPersistentID());
  body.SetEmbeddedCopy(embedded);
  // A name that would climb out of the folder is reduced to one plain component.
  body.SetHostName(u"../../Plate/Top");
  EXPECT_TRUE(body.CreateTemplateWorkingCopy());
  EXPECT_TRUE(bridge.messages.empty());  // no question
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 0u);  // no dialog
  // Traced from ../../Plate/Top: the slashes become underscores, giving .._.._Plate_Top, and the
  // two leading dots are dropped, leaving _.._Plate_Top. With the prefix miniTemplate_ this
  // explains the double underscore. The dots that remain are harmless inside a single file name.
  const std::string expected = UserFolder() + "/miniTemplate__.._Plate_Top.mrvctm";
  EXPECT_TRUE(fs::exists(expected));
  EXPECT_EQ(body.GetTemplatePath(), CString::FromUtf8(expected));
  ASSERT_NE(body.GetMachiningTemplate(), nullptr);
  CString code;
  EXPECT_TRUE(body.GetTemplateCurrencyCode(code));
  EXPECT_EQ(code, CString(u"CHF"));
  std::list<CString> templates;
  project->GetTemplateFiles(u"mrvctm", templates);
  // The new copy must also be known to the project, and exactly once, so the list is counted and
  // not merely searched.
  EXPECT_EQ(std::count(templates.begin(), templates.end(), CString::FromUtf8(expected)), 1);

  // A second copy never replaces the first one.
  const auto before = fs::last_write_time(expected);
  // The second body has the same name and the same source, which forces a collision. The body is
  // expected to move on to a name ending in (2) and to leave the first file with its old write
  // time.
  BodyUnderTest second(nullptr, mvuPersistentID());
  second.SetEmbeddedCopy(embedded);
  second.SetHostName(u"../../Plate/Top");
  EXPECT_TRUE(second.CreateTemplateWorkingCopy());
  EXPECT_EQ(fs::last_write_time(expected), before);
  EXPECT_EQ(second.GetTemplatePath(), CString::FromUtf8(UserFolder() + "/miniTemplate__.._Plate_Top (2).mrvctm"));
  // Nothing is left behind under a temporary name.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(UserFolder())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
  app->SetExtendedState(false, true);
}

TEST_F(CreateTemplateWorkingCopy, AProtectedTemplatesCopyAppearsOnlyProtected) {
  app->SetExtendedState(true, true);
  // The document may carry the protected copy itself or its plain database, whose row says protected.
  const CString archive = WriteTemplate("archive.mrvctm", TemplateSpec().Protected());
  std::vector<CString> embeddedCopies;
  if (!IsPlainDatabase(archive.ToUtf8())) {
    CString extracted;
    // A result of 1 means that the archive was unpacked and that the path of the plain database
    // was filled in.
    ASSERT_EQ(bridge.manager->GetProtectedTemplateManager()->ExtractTemplate(archive, extracted), 1);
    // The store removes its extracted copies with the templates opened from them: the test keeps its own.
    const std::string plain = folder + "/plain.mrvctm";
    fs::copy_file(extracted.ToUtf8(), plain);
    ASSERT_TRUE(IsPlainDatabase(plain));
    embeddedCopies = {archive, CString::FromUtf8(plain)};
  } else {
    // This build's store cannot pack protected copies: the plain database says protected.
    embeddedCopies = {archive};
  }
  // Two entries exist only when the store was able to pack an archive, so the count also tells
  // which of the two outcomes to expect below.
  const bool canProtect = embeddedCopies.size() == 2;
  int number = 0;
  for (const CString& embedded : embeddedCopies) {
    // Each copy gets a body name of its own, Block1 and Block2, so the second run does not meet
    // the first file and end up with a numbered name.
    const CString name = CString::FromUtf8("Block" + std::to_string(++number));
    BodyUnderTest body(nullptr, mvuPersistentID());
    body.SetEmbeddedCopy(embedded);
    body.SetHostName(name);
    EXPECT_TRUE(body.CreateTemplateWorkingCopy());
    const std::string copy = UserFolder() + "/miniTemplate_" + name.ToUtf8() + ".mrvctm";
    if (canProtect) {
      ASSERT_TRUE(fs::exists(copy)) << number;
      // The published file must not begin like a plain database, even in the run whose source was
      // one.
      EXPECT_FALSE(IsPlainDatabase(copy)) << number;
      ASSERT_NE(body.GetMachiningTemplate(), nullptr) << number;
      EXPECT_TRUE(body.GetMachiningTemplate()->IsProtectedCopy()) << number;
    } else {
      // Never an open copy of a protected template: nothing is published and the user is told.
      EXPECT_TRUE(fs::is_empty(UserFolder()));
      EXPECT_EQ(body.GetMachiningTemplate(), nullptr);
      EXPECT_EQ(bridge.messages.size(), 1u);
    }
  }
  app->SetExtendedState(false, true);
}

TEST_F(CreateTemplateWorkingCopy, ByDialogTheUserIsAskedAndChoosesTheFile) {
  const CString embedded = WriteTemplate("embedded.mrvctm", TemplateSpec());
  const std::string chosen = folder + "/chosen.mrvctm";
  {
    // The chosen file exists beforehand with other content, so finding a database there afterwards
    // proves that it was replaced.
    std::ofstream existing(chosen);
    existing << "old";
  }
  // The answer has to be registered before the call, because the dialog is opened and closed
  // inside CreateTemplateWorkingCopy.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& modal) { modal.AnswerPath(CString::FromUtf8(chosen)); });
  BodyUnderTest body(nullptr, mvuPersistentID());
  body.SetEmbeddedCopy(embedded);
  EXPECT_TRUE(body.CreateTemplateWorkingCopy());
  EXPECT_EQ(bridge.messages.size(), 1u);  // the question
  ASSERT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
  // The dialog asked before replacing the chosen file.
  EXPECT_TRUE(IsPlainDatabase(chosen));
  EXPECT_EQ(body.GetTemplatePath(), CString::FromUtf8(chosen));
  EXPECT_NE(body.GetMachiningTemplate(), nullptr);
}

TEST_F(CreateTemplateWorkingCopy, NoAnswerOrNoChoiceLeavesTheBodyWithoutTemplate) {
  const CString embedded = WriteTemplate("embedded.mrvctm", TemplateSpec());
  {
    // The refusal ends the process at the question, which the empty dialog history confirms. The
    // second half of the test agrees to the question but cancels the dialog. Both end without a
    // template and still return true.
    bridge.answer = 2;
    BodyUnderTest body(nullptr, mvuPersistentID());
    body.SetEmbeddedCopy(embedded);
    EXPECT_TRUE(body.CreateTemplateWorkingCopy());
    EXPECT_EQ(body.GetMachiningTemplate(), nullptr);
    EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 0u);
  }
  bridge.answer = 1;
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& modal) { modal.Cancel(); });
  BodyUnderTest body(nullptr, mvuPersistentID());
  body.SetEmbeddedCopy(embedded);
  EXPECT_TRUE(body.CreateTemplateWorkingCopy());
  EXPECT_EQ(body.GetMachiningTemplate(), nullptr);
}

TEST_F(CreateTemplateWorkingCopy, ACopyThatCannotBeWrittenLeavesTheBodyOnItsTemplateWithAMessage) {
  const CString embedded = WriteTemplate("embedded.mrvctm", TemplateSpec());
  const CString held = WriteTemplate("held.mrvctm", TemplateSpec());
  // The dialog returns a path in a folder that was never created, which makes writing the copy
  // fail after the user has already agreed.
  mrv::mfc::ModalRunner::Expect(
      [&](mrv::mfc::ModalContext& modal) { modal.AnswerPath(CString::FromUtf8(folder + "/missing/copy.mrvctm")); });
  BodyUnderTest body(nullptr, mvuPersistentID());
  // The body starts with a working template, so the test can tell keeping the old one from ending
  // up with none.
  ASSERT_TRUE(body.SetTemplate(held, true));
  const auto before = body.GetMachiningTemplate();
  body.SetEmbeddedCopy(embedded);
  EXPECT_TRUE(body.CreateTemplateWorkingCopy());
  EXPECT_EQ(body.GetMachiningTemplate(), before);
  EXPECT_EQ(body.GetTemplatePath(), held);
  ASSERT_EQ(bridge.messages.size(), 2u);  // the question, then what failed
  // The second message has to name the file that could not be written, so its text is searched for
  // the end of the path.
  EXPECT_GE(bridge.messages[1].Find(u"missing/copy.mrvctm"), 0);
}

class GetTemplateCurrencyCode : public TemplateTest {};

TEST_F(GetTemplateCurrencyCode, FromTheTemplateElseFromTheDocumentsCopy) {
  // Different currencies in the two files show which of them an answer came from.
  const CString held = WriteTemplate("held.mrvctm", TemplateSpec().Currency(u"GBP"));
  const CString embedded = WriteTemplate("embedded.mrvctm", TemplateSpec().Currency(u"JPY"));
  BodyUnderTest body(nullptr, mvuPersistentID());
  // The starting text shows that a failed call leaves the caller's string as it was.
  CString code = u"unchanged";
  EXPECT_FALSE(body.GetTemplateCurrencyCode(code));
  EXPECT_EQ(code, CString(u"unchanged"));
  body.SetEmbeddedCopy(embedded);
  EXPECT_TRUE(body.GetTemplateCurrencyCode(code));
  EXPECT_EQ(code, CString(u"JPY"));
  // Once a template is held it takes precedence: the code changes from JPY to GBP although the
  // document's copy is still set.
  ASSERT_TRUE(body.SetTemplate(held, true));
  EXPECT_TRUE(body.GetTemplateCurrencyCode(code));
  EXPECT_EQ(code, CString(u"GBP"));
  body.SetEmbeddedCopy(CString::FromUtf8(folder + "/gone.mrvctm"));
  BodyUnderTest without(nullptr, mvuPersistentID());
  without.SetEmbeddedCopy(CString::FromUtf8(folder + "/gone.mrvctm"));
  // A path that is set but cannot be opened counts as no source at all, and the call fails.
  EXPECT_FALSE(without.GetTemplateCurrencyCode(code));
}

// ---- Template custom operations ----

class SyncTemplateCustomOperations : public TemplateTest {};

// Builds an entry without an id, which the store assigns when the row is written. The setup cost
// of 1.5 and distribution of 1 are fixed so that tests can check that they reach the operation
// made from the row.
CustomOperationInfo Row(const char16_t* name, int32_t type, double cost, bool always, const char16_t* classes = u"") {
  CustomOperationInfo row;
  row.name = name;
  row.type = type;
  row.cost = cost;
  row.always_include = always;
  row.material_class = classes;
  row.setup_cost = 1.5;
  row.setup_distribution = 1;
  return row;
}

TEST_F(SyncTemplateCustomOperations, MatchesByTrimmedNameAndKindAddsTheAlwaysIncludedAndDropsByMaterialClass) {
  OpenPart(configtest::Blocks(1));
  // Each row covers one rule: paint has stray blanks and another case, Deburr is always included,
  // Heat and Anodise are limited to material classes 3 and 7, and Assembly has a kind that a part
  // body does not make.
  const CString path = WriteTemplate(
      "operations.mrvctm",
      TemplateSpec().Operations({Row(u"  paint ", 1, 4.0, false), Row(u"Deburr", 0, 2.0, true),
                                 Row(u"Heat", 0, 3.0, false, u"3,7"), Row(u"Anodise", 0, 5.0, false, u"3,7"),
                                 Row(u"Assembly", 9, 1.0, true)}));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  ASSERT_TRUE(body.SetTemplate(path, true));
  body.SetStockMaterialClass(7);

  // These operations are handed to the body by AddCustomOperation and not deleted by the test. The
  // two Heat entries differ in the user flag, which decides whether the template row may claim
  // them.
  auto* paint = new Operation(1, u"PAINT");
  auto* userHeat = new Operation(0, u"Heat", true);
  auto* heat = new Operation(0, u"heat");
  auto* anodise = new Operation(0, u"Anodise");
  for (Operation* operation : {paint, userHeat, heat, anodise}) body.AddCustomOperation(operation);
  // The material class 17 is not 7.
  body.SetStockMaterialClass(17);
  Weldment::CustomOperationList kept;
  body.SyncTemplateCustomOperations(kept);
  // Paint and the new Deburr; Heat and Anodise apply only to classes 3 and 7; kind 9 adds nothing.
  ASSERT_EQ(kept.size(), 2u);
  // PAINT is matched to the row written as paint with blanks around it: the kinds are both 1, and
  // neither blanks nor case count. Its rate then comes from the row's cost of 4.
  EXPECT_EQ(kept.front(), paint);
  EXPECT_DOUBLE_EQ(paint->rate, 4.0);
  EXPECT_NE(paint->templateId, 0);
  Weldment::CustomOperationInterface* deburr = kept.back();
  EXPECT_EQ(deburr->GetKind(), 0);
  EXPECT_EQ(deburr->GetName(), CString(u"Deburr 1"));
  EXPECT_TRUE(body.IsOperationAutoAdded(deburr));
  // Four operations were added by hand and Deburr came from the template. The sync only lists what
  // still applies, so those missing from the kept list remain in the body.
  EXPECT_EQ(body.GetCustomOperations().size(), 5u);

  body.SetStockMaterialClass(7);
  kept.clear();
  body.SyncTemplateCustomOperations(kept);
  // The user's own Heat is never taken for the template's row; the template's one is.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), heat), 1);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), userHeat), 0);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), anodise), 1);
  // The automatically added Deburr is found again, not added twice.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), deburr), 1);
  EXPECT_EQ(body.GetCustomOperations().size(), 5u);
}

TEST_F(SyncTemplateCustomOperations, AnAutomaticOperationWhoseRowIsNoLongerAlwaysIncludedIsNotMatched) {
  OpenPart(configtest::Blocks(1));
  const CString first = WriteTemplate("first.mrvctm", TemplateSpec().Operations({Row(u"Deburr", 0, 2.0, true)}));
  // The two templates differ only in the always-included flag. Name and kind would still match, so
  // it is the flag alone that decides.
  const CString second = WriteTemplate("second.mrvctm", TemplateSpec().Operations({Row(u"Deburr", 0, 2.0, false)}));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  ASSERT_TRUE(body.SetTemplate(first, true));
  Weldment::CustomOperationList kept;
  body.SyncTemplateCustomOperations(kept);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_TRUE(body.SetTemplate(second, true));
  kept.clear();
  body.SyncTemplateCustomOperations(kept);
  // The operation was added automatically and not picked by the user, so it loses its claim to the
  // row as soon as the row stops being always included.
  EXPECT_TRUE(kept.empty());
}

TEST_F(SyncTemplateCustomOperations, MaterialClassListsAreComparedAsWholeNumbers) {
  BodyUnderTest body(nullptr, mvuPersistentID());
  struct Case {
    const char16_t* classes;
    int32_t classId;
    bool applies;
  };
  // An empty list applies to every class. Otherwise the list is split at the commas, blanks are
  // trimmed and empty parts skipped, so "3,,17," still contains 17. Whole numbers are compared: 7
  // does not match 17, and class 0 matches no entry.
  for (const Case& c : {Case{u"", 17, true}, Case{u"3,7", 7, true}, Case{u"3,7", 17, false}, Case{u"3,,17,", 17, true},
                        Case{u"3,7", 0, false}, Case{u"3, 7", 7, true}, Case{u" 3 ,7 ", 3, true},
                        Case{u"3, 17", 7, false}}) {
    body.SetStockMaterialClass(c.classId);
    EXPECT_EQ(body.AppliesToMaterialClass(Row(u"Op", 0, 1.0, false, c.classes)), c.applies)
        << CString(c.classes).ToUtf8() << " " << c.classId;
  }
}

// ---- Export of the removal volumes ----

class ExportRemovalVolumes : public TemplateTest {};

TEST_F(ExportRemovalVolumes, NamesThatLeaveTheFolderAndExistingFilesAreRefused) {
  OpenPart(configtest::Blocks(1));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  const CString chosen = CString::FromUtf8(folder);
  // An empty name, the parent folder and names with a path in them are all refused. The last one
  // uses a backslash, which must count as a separator even where the file system treats it as an
  // ordinary character.
  for (const char16_t* name : {u"", u"..", u"../outside.mrvprt", u"sub/inside.mrvprt", u"..\\up.mrvprt"})
    EXPECT_FALSE(body.ExportRemovalVolumes(chosen, name, true, false)) << CString(name).ToUtf8();
  EXPECT_FALSE(body.ExportRemovalVolumes(CString::FromUtf8(folder + "/missing"), u"v.mrvprt", true, false));
  {
    std::ofstream existing(folder + "/taken.mrvprt");
    existing << "keep";
  }
  // Both ways of exporting must refuse a file that is already there. The text read back below
  // shows that neither of them wrote to it before refusing.
  EXPECT_FALSE(body.ExportRemovalVolumes(chosen, u"taken.mrvprt", false, false));
  EXPECT_FALSE(body.ExportShownVolumeBodies(CString::FromUtf8(folder + "/taken.mrvprt"), false));
  std::ifstream kept(folder + "/taken.mrvprt");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(ExportRemovalVolumes, ASavedFileIsOpenedWhenAskedAndAFailedSaveReportsFailure) {
  OpenPart(configtest::Blocks(1));
  BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
  const CString chosen = CString::FromUtf8(folder);
  // The last argument asks for the saved file to be opened, which is why it is expected to be the
  // application's active document afterwards.
  EXPECT_TRUE(body.ExportRemovalVolumes(chosen, u"volumes.mrvprt", false, true));
  EXPECT_TRUE(fs::exists(folder + "/volumes.mrvprt"));
  CComPtr<Morvhost::IModelDocument> active;
  app->GetActiveDoc(&active);
  ASSERT_NE(active, nullptr);
  CComBSTR activePath;
  active->GetPathName(&activePath);
  // Compared as paths and not as strings, because the host may spell the same location
  // differently.
  EXPECT_TRUE(mrv::path::IsSamePath(CString(activePath.m_str), CString::FromUtf8(folder + "/volumes.mrvprt")));

  // A folder where the file should go: the save fails and is reported.
  fs::create_directory(folder + "/blocked.mrvprt");
  EXPECT_FALSE(body.ExportRemovalVolumes(chosen, u"blocked.mrvprt", true, true));
  EXPECT_TRUE(fs::is_directory(folder + "/blocked.mrvprt"));
}


// ---- Custom operations kept in step with the template's entries ----

class MachiningBody_TemplateOperations : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    stand = std::make_unique<syncfake::StandInOperations>();
    syncfake::LiveOperations() = 0;
    OpenPart(configtest::Blocks(1));
  }
  void TearDown() override {
    stand.reset();
    TemplateTest::TearDown();
  }
  // The template written with the rows, and the rows as the store numbered them.
  std::shared_ptr<Weldment::MachiningTemplateInterface> Template(const std::string& name,
                                                                 std::vector<CustomOperationInfo> rows,
                                                                 std::vector<CustomOperationInfo>* stored = nullptr) {
    const CString path = WriteTemplate(name, TemplateSpec().Operations(rows));
    // Opened from the file and not kept from writing it, so that the rows carry the ids the store
    // gave them. A file that does not open gives a null template.
    std::shared_ptr<Weldment::MachiningTemplateInterface> held = Weldment::OpenMachiningTemplate(bridge.manager.get(), 1, path);
    if (!held) return nullptr;
    if (stored) {
      auto reader = held->GetCustomOperations();
      while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext()) stored->push_back(*row);
    }
    return held;
  }
  // A template-made operation of the entry, as an earlier sync would have left it.
  Weldment::CustomOperationInterface* Add(BodyUnderTest& body, const CustomOperationInfo& entry, int32_t kind,
                                          const char16_t* text, bool automatic, bool user = false) {
    Weldment::CustomOperationInterface* operation = Weldment::CustomOperationFactory::Instance().Create(
        static_cast<Weldment::CustomOperationSelectionEnum>(kind), &body);
    syncfake::Fields(operation).templateId = entry.id;
    // The description holds the entry's plain name, while the name is the numbered text shown to
    // the user, for example Deburr and Deburr 1.
    syncfake::Fields(operation).description = entry.name;
    syncfake::Fields(operation).name = text;
    syncfake::Fields(operation).always = automatic;
    syncfake::Fields(operation).user = user;
    body.AddCustomOperation(operation);
    return operation;
  }
  static std::vector<CString> Texts(BodyUnderTest& body) {
    std::vector<CString> texts;
    for (Weldment::CustomOperationInterface* operation : body.GetCustomOperations()) texts.push_back(operation->GetName());
    return texts;
  }

  std::unique_ptr<syncfake::StandInOperations> stand;
};

TEST_F(MachiningBody_TemplateOperations, AddingAnEntryTwiceNumbersItAndAVolumeOperationTakesTheBody) {
  {
    // The inner block destroys the body, so the count after it shows whether all its operations
    // were destroyed with it.
    BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
    CustomOperationInfo face = Row(u"Deburr", 2, 3.0, false);
    face.id = 4;
    face.unit_type = 25;
    // The second argument is the id of the rule that asks for the operation. It is checked below
    // together with the mark that a rule was applied.
    body.AddTemplateOperation(face, 17);
    body.AddTemplateOperation(face, 17);
    CustomOperationInfo volume = Row(u"Coat", 7, 1.0, false);
    body.AddTemplateOperation(volume, 0);
    body.AddTemplateOperation(Row(u"Fit", 9, 1.0, false), 0);  // a part body makes no assembly operation

    // Numbers are counted separately for each entry name, so Coat starts at 1 again after two
    // Deburr operations. The order is that of the calls.
    EXPECT_EQ(Texts(body), (std::vector<CString>{u"Deburr 1", u"Deburr 2", u"Coat 1"}));
    Weldment::CustomOperationInterface* first = body.GetCustomOperations().front();
    EXPECT_EQ(first->GetDescription(), CString(u"Deburr"));
    EXPECT_EQ(first->GetTemplateOperationId(), 4);
    EXPECT_DOUBLE_EQ(first->GetRate(), 3.0);
    EXPECT_DOUBLE_EQ(first->GetSetupCostValue(), 1.5);
    EXPECT_EQ(first->GetSetupDistribution(), 1);
    EXPECT_TRUE(first->IsRuleApplied());
    EXPECT_EQ(first->GetRuleId(), 17);
    EXPECT_EQ(syncfake::Fields(first).unitType, 25);
    EXPECT_EQ(syncfake::Fields(first).resolved, 1) << "a face operation finds its faces again";
    EXPECT_EQ(syncfake::Fields(body.GetCustomOperations().back()).entities.size(), 1u)
        << "a volume operation takes the body's own host body";
    // Four calls, three operations: the assembly entry must not leave an unused object behind
    // either.
    EXPECT_EQ(syncfake::LiveOperations(), 3);
  }
  EXPECT_EQ(syncfake::LiveOperations(), 0);
}

TEST_F(MachiningBody_TemplateOperations, AFaceEntryTurnedEdgeReplacesItsOperationsKeepingNameOverrideAndFlag) {
  {
    std::vector<CustomOperationInfo> rows;
    auto faces = Template("faces.mrvctm", {Row(u"Deburr", 2, 2.0, true)}, &rows);
    ASSERT_EQ(rows.size(), 1u);
    BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
    body.UseTemplate(faces);
    // The user's own operation has the same kind as the entry but is marked as the user's, so the
    // sync has to leave this very object in place.
    Weldment::CustomOperationInterface* users = Add(body, Row(u"Mine", 2, 1.0, false), 2, u"Mine", false, true);
    // Of the two operations of the entry, one is automatic and has a cost override of 20, and the
    // other has neither. After the replacement the difference must still be there.
    Add(body, rows[0], 2, u"Deburr 1", true)->SetCostOverride(20);
    Add(body, rows[0], 2, u"Deburr 2", false);
    const int live = syncfake::LiveOperations();

    CustomOperationInfo edge = rows[0];
    // With the id cleared the store numbers the row afresh. As the only row of its file it gets
    // the same id as before, which is asserted below because the sync depends on it.
    edge.id = 0;
    edge.type = 3;
    std::vector<CustomOperationInfo> edgeRows;
    body.UseTemplate(Template("edges.mrvctm", {edge}, &edgeRows));
    ASSERT_EQ(edgeRows.at(0).id, rows[0].id) << "the entry keeps its id";
    body.SyncTemplateOperations();

    EXPECT_EQ(Texts(body), (std::vector<CString>{u"Mine", u"Deburr 1", u"Deburr 2"}));
    std::vector<Weldment::CustomOperationInterface*> after(body.GetCustomOperations().begin(),
                                                           body.GetCustomOperations().end());
    EXPECT_EQ(after[0], users);
    // Kind 2 is a face operation and kind 3 an edge operation. The kind of an existing object is
    // not changed, so a new one takes over its place in the list, its name, its override and its
    // automatic mark.
    EXPECT_EQ(after[1]->GetKind(), 3);
    EXPECT_DOUBLE_EQ(after[1]->GetCost(), 20);
    EXPECT_TRUE(body.IsOperationAutoAdded(after[1]));
    EXPECT_EQ(after[2]->GetKind(), 3);
    EXPECT_FALSE(after[2]->IsCostOverridden());
    EXPECT_FALSE(body.IsOperationAutoAdded(after[2]));
    EXPECT_EQ(syncfake::LiveOperations(), live) << "two replaced, two made, no candidate left over";
    // A second sync with the same template must find everything in order: no further replacement,
    // no new number and no additional object.
    body.SyncTemplateOperations();
    EXPECT_EQ(Texts(body), (std::vector<CString>{u"Mine", u"Deburr 1", u"Deburr 2"}));
    EXPECT_EQ(syncfake::LiveOperations(), live);
  }
  EXPECT_EQ(syncfake::LiveOperations(), 0);
}

TEST_F(MachiningBody_TemplateOperations, EntriesChangedInTheTemplate) {
  // An operation the user picked from the template goes only when its entry is dropped altogether.
  // The automatic one also goes when the entry is no longer always included or does not apply to
  // the material class, as with classes 3 and 7 on class 17.
  struct Case {
    const char* what;
    bool always;
    const char16_t* classes;
    int32_t materialClass;
    bool dropEntry;
    std::vector<const char16_t*> texts;
  } cases[] = {
      {"still added automatically: kept, nothing added", true, u"", 7, false, {u"Mine", u"Deburr 1", u"Deburr 2"}},
      {"no longer added automatically: the automatic one goes, the picked one stays", false, u"", 7, false,
       {u"Mine", u"Deburr 2"}},
      {"for classes 3 and 7, on class 7", true, u"3,7", 7, false, {u"Mine", u"Deburr 1", u"Deburr 2"}},
      {"for classes 3 and 7, on class 17", true, u"3,7", 17, false, {u"Mine", u"Deburr 2"}},
      {"dropped from the template: every template-made operation goes", true, u"", 7, true, {u"Mine"}},
  };
  for (const Case& c : cases) {
    {
      std::vector<CustomOperationInfo> rows;
      auto before = Template("before.mrvctm", {Row(u"Deburr", 2, 2.0, true)}, &rows);
      ASSERT_EQ(rows.size(), 1u);
      BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
      body.SetStockMaterialClass(c.materialClass);
      Add(body, Row(u"Mine", 2, 1.0, false), 2, u"Mine", false, true);
      Add(body, rows[0], 2, u"Deburr 1", true);
      Add(body, rows[0], 2, u"Deburr 2", false);
      CustomOperationInfo changed = Row(u"Deburr", 2, 2.0, c.always, c.classes);
      // UseTemplate does not synchronise, so the call on the next line is the only one that can
      // change the list.
      body.UseTemplate(Template("after.mrvctm", c.dropEntry ? std::vector<CustomOperationInfo>{}
                                                            : std::vector<CustomOperationInfo>{changed}));
      body.SyncTemplateOperations();
      EXPECT_EQ(Texts(body), std::vector<CString>(c.texts.begin(), c.texts.end())) << c.what;
      // Operations taken out of the list must also be destroyed. The live count would stay higher
      // than the number of texts if they were merely unlinked.
      EXPECT_EQ(syncfake::LiveOperations(), static_cast<int>(c.texts.size())) << c.what;
    }
    EXPECT_EQ(syncfake::LiveOperations(), 0) << c.what;
  }
}

TEST_F(MachiningBody_TemplateOperations, AnAlwaysAddedEntryIsAddedOnceWhereItApplies) {
  struct Case {
    const char16_t* classes;
    int32_t materialClass;
    size_t added;
  } cases[] = {{u"", 17, 1}, {u"3,7", 7, 1}, {u"3,7", 17, 0}};
  for (const Case& c : cases) {
    {
      BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
      body.SetStockMaterialClass(c.materialClass);
      body.UseTemplate(Template("always.mrvctm", {Row(u"Inspect", 0, 5.0, true, c.classes)}));
      body.SyncTemplateOperations();
      // Repeated on purpose: the second run has to recognise the operation made by the first
      // instead of adding Inspect 2.
      body.SyncTemplateOperations();
      EXPECT_EQ(body.GetCustomOperations().size(), c.added) << CString(c.classes).ToUtf8() << " " << c.materialClass;
      if (c.added) {
        Weldment::CustomOperationInterface* inspect = body.GetCustomOperations().front();
        EXPECT_EQ(inspect->GetName(), CString(u"Inspect 1"));
        EXPECT_TRUE(body.IsOperationAutoAdded(inspect));
        EXPECT_DOUBLE_EQ(inspect->GetRate(), 5.0);
      }
      EXPECT_EQ(syncfake::LiveOperations(), static_cast<int>(c.added));
    }
    EXPECT_EQ(syncfake::LiveOperations(), 0);
  }
}


// Setting a template brings the operations in step with it at once; setting the same one again changes
// nothing, and another template without the entry takes its automatic operation away.
TEST_F(MachiningBody_TemplateOperations, SettingTheTemplateSynchronisesTheOperations) {
  const CString always = WriteTemplate("always.mrvctm", TemplateSpec().Operations({Row(u"Inspect", 0, 5.0, true)}));
  const CString none = WriteTemplate("none.mrvctm", TemplateSpec());
  {
    BodyUnderTest body(part->GetCurrentConfiguration(), IdOf(u"A"));
    ASSERT_TRUE(body.SetTemplate(always, true));
    EXPECT_EQ(Texts(body), (std::vector<CString>{u"Inspect 1"}));
    ASSERT_TRUE(body.SetTemplate(always, true));
    EXPECT_EQ(Texts(body), (std::vector<CString>{u"Inspect 1"}));
    ASSERT_TRUE(body.SetTemplate(none, true));
    EXPECT_TRUE(body.GetCustomOperations().empty());
    // Checked while the body still exists, so the operation was destroyed by the template change
    // and not by the body's destructor.
    EXPECT_EQ(syncfake::LiveOperations(), 0);
  }
  EXPECT_EQ(syncfake::LiveOperations(), 0);
}

class PartDoc_TemplateOperations : public TemplateTest {
 protected:
  // A multibody template of one always-included row of id 5.
  CString Multibody(const std::string& name, const char16_t* row, double cost) {
    std::unique_ptr<TemplateInterface> made = bridge.manager->CreateTemplate(2);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
    if (!multibody) return CString();
    CustomOperationInfo info = Row(row, 0, cost, true);
    // Both templates of the test use the same id under different names, so the existing operation
    // can only be recognised by its id.
    info.id = 5;
    multibody->SetCustomOperation(info);
    const CString path = CString::FromUtf8(folder + "/" + name);
    // An empty path reports a failed save. The test asserts on it before it applies the template.
    return multibody->SaveAs(path, false, true) ? path : CString();
  }
};

// A template applied with the bodies' values kept rebuilds nothing: the document's sync alone brings the
// configuration's operations in step with the renamed, repriced row (the templates name no sub-template,
// so neither application offers one).
TEST_F(PartDoc_TemplateOperations, ATemplateChangeKeepingValuesStillFollowsTheRows) {
  syncfake::StandInOperations stand;
  syncfake::LiveOperations() = 0;
  OpenPart(configtest::Blocks(2));
  const CString deburr = Multibody("deburr.mrvctc", u"Deburr", 2.0);
  const CString polish = Multibody("polish.mrvctc", u"Polish", 7.0);
  ASSERT_FALSE(deburr.IsEmpty());
  ASSERT_FALSE(polish.IsEmpty());
  Weldment::ConfigurationData* configuration = part->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  ASSERT_EQ(configuration->GetActiveBody(), nullptr);
  part->ApplyTemplate(deburr, false, false);
  ASSERT_EQ(configuration->GetCustomOperations().size(), 1u);
  Weldment::CustomOperationInterface* operation = configuration->GetCustomOperations().front();
  EXPECT_EQ(operation->GetDescription(), CString(u"Deburr"));

  // The second argument is true this time and keeps the bodies' values. The first application
  // above passed false.
  part->ApplyTemplate(polish, true, false);
  ASSERT_EQ(configuration->GetCustomOperations().size(), 1u);
  // The same object is expected: the operation is renamed and repriced in place, not replaced.
  EXPECT_EQ(configuration->GetCustomOperations().front(), operation);
  EXPECT_EQ(operation->GetDescription(), CString(u"Polish"));
  // The display text is numbered by the document's definitions, whose numbers start at 1.
  EXPECT_EQ(operation->GetName(), CString(u"Polish <1>"));
  EXPECT_DOUBLE_EQ(operation->GetRate(), 7.0);
  configuration->DestroyCustomOperations();
  EXPECT_EQ(syncfake::LiveOperations(), 0);
}

using PartDoc_GeometryLists = TemplateTest;

TEST_F(PartDoc_GeometryLists, GiveTheVisibleSolidBodiesFacesEdgesAndBodies) {
  OpenPart(configtest::Blocks(2));
  EXPECT_EQ(part->GetAllSolidBodies().size(), 2u);
  // Each block has 6 faces and 12 edges, so two blocks give 12 faces, 24 edges and 36 entries in
  // the combined list.
  EXPECT_EQ(part->GetAllFaces().size(), 12u);
  EXPECT_EQ(part->GetAllEdges().size(), 24u);
  EXPECT_EQ(part->GetAllFacesAndEdges().size(), 36u);
  for (const CComPtr<IUnknown>& face : part->GetAllFaces()) EXPECT_NE(face, nullptr);
}

}  // namespace machining_body_template_test
