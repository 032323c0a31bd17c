// The general body's custom operations kept in step with the template's rows, its setups grouped before a
// cost run, the process setup's group, and the template rules (operations, markup, fixed and percentage
// costs) on a real template of the store.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveFeature.h"
#include "CastingBody.h"
#include "PlasticBody.h"
#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CostingOptions.h"
#include "CostingOptionsManager.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "GeneralBody.h"
#include "GeneralBodyTestSupport.h"
#include "HoleTestSupport.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvcSetupCostInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvmTemplateInfo.h"
#include "MoldMachineInfo.h"
#include "MachiningUsedData.h"
#include "AdditiveMachineInfo.h"
#include "MaterialManagerInterface.h"
#include "NeutralMaterialManager.h"
#include "mvmPlasticMaterialInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/Stream.h"

namespace general_body_operations_test {

using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;

// A general body concrete enough to build in a test. The using declarations and SetBodyKindForTest
// give the tests direct access to steps of the base class that they drive by hand, and the fixed
// per-part extra cost of 0 keeps that figure out of the expected sums. The process time tests
// further down use this class too.
class OperationsBody : public Weldment::GeneralBody {
 public:
  using GeneralBody::GeneralBody;
  double GetPerPartExtraCost() override { return 0.0; }
  using GeneralBody::SetFigures;
  void SetBodyKindForTest(int32_t kind) { SetBodyKind(kind); }
  using GeneralBody::FillUsedTemplateRows;
  // Returns a copy of the public field, so a test sets wall thickness and calculation method by
  // assigning molded before the process feature recalculates.
  Weldment::MoldedData GetMoldedData() override { return molded; }
  Weldment::MoldedData molded;
};

// The stock material record with class and material names, a density and a user unit cost.
void GiveNamedMaterial(Weldment::GeneralBody& body, const char16_t* className, const char16_t* material,
                       double density) {
  // The record is filled through its own Read, so a stream has to be built first. What is written
  // here must match field for field, in order and in type, what Read takes out; a value added,
  // dropped or written as another type shifts all that follow it.
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // This leading number is the one ReadVersion takes off below, before the record itself is
    // read.
    writer << 15;
    writer << int32_t{3} << int32_t{8} << int32_t{0} << CString() << int32_t{0} << CString(className) << CString()
           << CString(material) << 1.0 << 0.0 << density << false << false << false;
    // Flushed inside the block, so that the stream holds the complete record before its bytes are
    // copied out.
    writer.Flush();
  }
  // The bytes go into a second stream because the first one's position stands at its end after
  // writing; the new one is read from the start.
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  body.GetStockMaterial()->Read(reader);
}

// Sets up a part with the single body Housing, together with a costing template store the tests
// fill row by row. The objects build on one another through raw pointers: project on bridge and
// add-in, part on sink, configuration on part. SetUp therefore creates them in that order and
// TearDown releases them in reverse.
class GeneralBodyOperationsTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    // The base class goes first: app, which is handed to the add-in below, comes from it.
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    // The add-in is registered for the whole process, outside this fixture's lifetime, which is
    // why TearDown has to take it back before the object is destroyed.
    Weldment::SetProcessAddin(addin.get());
    // A 0.1 m cube: 0.001 cubic metres.
    Open(host::TestModelBuilder().Block("Housing", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    fixture.SetUnits(1);
  }
  void TearDown() override {
    // Dependents go first: the configuration holds a pointer to the part, and the part one to the
    // sink. The process-wide add-in pointer is cleared before the add-in itself is freed.
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    // The bridge is a member of the fixture, so the process-wide pointer must not outlast the
    // test.
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  // Makes a body of the wanted class for the host body Housing and ties it to the fixture's
  // template. Repeated calls give separate objects for the same host body, each with its own
  // lists, but all sharing the one template store; rows and rules stay there from one body to the
  // next.
  template <class Kind = OperationsBody>
  std::unique_ptr<Kind> MakeBody() {
    auto body = std::make_unique<Kind>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Housing")));
    body->UseTemplate(fixture.Get(), u"");
    return body;
  }
  // Stores a new row and returns it as it stands after the call, when its id is set. The tests
  // keep that copy: storing it again under the same id changes the row instead of adding another,
  // and the id also serves for deleting it.
  Weldment::CustomOperationInfo AddRow(const char16_t* name, CustomOperationSelectionEnum kind, double cost,
                                       bool alwaysInclude) {
    Weldment::CustomOperationInfo row;
    row.name = name;
    row.type = static_cast<int32_t>(kind);
    row.cost = cost;
    row.always_include = alwaysInclude;
    fixture.Get()->SetCustomOperation(row);
    return row;
  }
  void SetDelimiter(int32_t delimiter) {
    // The template info is read, changed in one field and written back, so the other settings of
    // the template stay as they were.
    std::unique_ptr<Weldment::mvmTemplateInfo> info = fixture.Get()->GetTemplateInfo();
    ASSERT_NE(info, nullptr);
    info->delimiter = delimiter;
    fixture.Get()->SetTemplateInfo(*info);
  }
  // Compares the description, which holds the plain definition name, and not the display name,
  // which carries a number, as in "Deburr 2". The body keeps ownership of what is returned, and a
  // merge or a rule check may delete operations, so the tests ask again after such a step.
  static std::vector<CustomOperationInterface*> Named(Weldment::GeneralBody& body, const char16_t* definition) {
    std::vector<CustomOperationInterface*> found;
    for (CustomOperationInterface* operation : body.GetCustomOperations())
      if (operation->GetDescription() == CString(definition)) found.push_back(operation);
    return found;
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  generalbodytest::RealCustomOperationKinds kinds;
  FakeBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
};

// ---- the template-operation merge ----

using GeneralBodyTemplateOperations = GeneralBodyOperationsTest;

TEST_F(GeneralBodyTemplateOperations, AnAlwaysIncludedRowAddsOneNumberedOperationAndNoCandidateOutlivesTheMerge) {
  auto body = MakeBody();
  // The baseline is taken after the body exists and before the first merge. From then on the rise
  // in live operations has to equal the length of the body's list; a temporary candidate that was
  // not deleted would make the rise larger.
  const int32_t live = Weldment::CountLiveCustomOperations();
  AddRow(u"Deburr", CustomOperationSelectionEnum::Part, 4.0, true);
  body->MergeTemplateCustomOperations();
  const auto made = Named(*body, u"Deburr");
  ASSERT_EQ(made.size(), 1u);
  // The candidate's own fill took number 1.
  EXPECT_EQ(made.front()->GetName(), CString(u"Deburr 2"));
  EXPECT_TRUE(made.front()->IsAlwaysIncluded());
  EXPECT_DOUBLE_EQ(made.front()->GetRate(), 4.0);
  EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, static_cast<int32_t>(body->GetCustomOperations().size()));

  // Merging again keeps the one operation: no second automatic one, nothing leaked.
  body->MergeTemplateCustomOperations();
  EXPECT_EQ(Named(*body, u"Deburr").size(), 1u);
  EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, static_cast<int32_t>(body->GetCustomOperations().size()));
}

// Each case starts from the same state, an always included Weight row merged once, then changes
// one thing about the row and merges again. Beside the automatic operation stands a user's
// operation with the same description and the same row id, so only its user-defined mark tells the
// two apart.
TEST_F(GeneralBodyTemplateOperations, ChangedRowsReachTheBodysOperations) {
  struct Case {
    const char* shows;
    bool dropAlwaysInclude;
    bool toFace;
    bool deleteRow;
    size_t templateOperations;  // the row's operations the body still holds, user ones aside
  };
  const Case cases[] = {
      {"no longer always included: the automatic operation goes", true, false, false, 0},
      {"Weight to Face: a Face operation under the same display name", false, true, false, 1},
      {"the row deleted: its operation goes", false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeBody();
    const int32_t live = Weldment::CountLiveCustomOperations();
    Weldment::CustomOperationInfo row = AddRow(u"Paint", CustomOperationSelectionEnum::Weight, 2.0, true);
    body->MergeTemplateCustomOperations();
    ASSERT_EQ(Named(*body, u"Paint").size(), 1u);
    // Kept as a copy, because the second merge may delete the operation it was read from. The Face
    // case needs it to show that the replacement carries on the old display name.
    const CString shownName = Named(*body, u"Paint").front()->GetName();
    // The user's own operation of the same definition is never the template's to change.
    CustomOperationInterface* own = Weldment::CustomOperationFactory::Instance().Create(
        CustomOperationSelectionEnum::Weight, body.get());
    own->SetDescription(u"Paint");
    own->SetTemplateOperationId(row.id);
    own->SetName(u"My paint");
    own->SetUserDefined();
    // The body takes the operation over; the test does not delete it, and it counts in the live
    // total compared below.
    body->AddCustomOperation(own);

    if (c.dropAlwaysInclude) row.always_include = false;
    if (c.toFace) row.type = static_cast<int32_t>(CustomOperationSelectionEnum::Face);
    if (c.deleteRow) {
      fixture.Get()->DeleteCustomOperation(row.id);
    } else {
      // The row still has its id, so this overwrites the stored row and the merge sees a changed
      // definition, not a second one.
      fixture.Get()->SetCustomOperation(row);
    }
    body->MergeTemplateCustomOperations();

    std::vector<CustomOperationInterface*> fromTemplate;
    for (CustomOperationInterface* operation : Named(*body, u"Paint"))
      if (!operation->IsUserDefined()) fromTemplate.push_back(operation);
    // Also guards the front() calls below, which need at least one element.
    ASSERT_EQ(fromTemplate.size(), c.templateOperations);
    if (c.toFace) {
      EXPECT_EQ(fromTemplate.front()->GetKind(), static_cast<int32_t>(CustomOperationSelectionEnum::Face));
      EXPECT_EQ(fromTemplate.front()->GetName(), shownName);
      EXPECT_TRUE(fromTemplate.front()->IsAlwaysIncluded());
    }
    // The user's operation was added after the automatic one, yet it has to be first once the
    // merge is done; in the Face case the replacement stands behind it.
    ASSERT_EQ(body->GetCustomOperations().front(), own);
    EXPECT_EQ(own->GetKind(), static_cast<int32_t>(CustomOperationSelectionEnum::Weight));
    EXPECT_EQ(Weldment::CountLiveCustomOperations() - live, static_cast<int32_t>(body->GetCustomOperations().size()));
    // The template is shared by the cases while the bodies are not, so the row must go before the
    // next case adds its own Paint row.
    fixture.Get()->DeleteCustomOperation(row.id);
  }
}

// Puts both kinds of state on the body, the user's operation on one side and setup group, markup
// and material on the other, to show which of them a reset clears.
TEST_F(GeneralBodyTemplateOperations, TheResetKeepsTheUsersOperationsAndAppliesTheRowsOfTheMaterialsClass) {
  auto body = MakeBody();
  GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
  Weldment::CustomOperationInfo otherClasses = AddRow(u"Anneal", CustomOperationSelectionEnum::Part, 1.0, true);
  otherClasses.material_class = u"4, 17";
  // The row is stored a second time to add its class list. Its id is known from AddRow, so the
  // same row is updated. The reset leaves the body with class id 0, which is not in "4, 17", and
  // the row is passed over.
  fixture.Get()->SetCustomOperation(otherClasses);
  AddRow(u"Inspect", CustomOperationSelectionEnum::Part, 2.0, true);
  CustomOperationInterface* own =
      Weldment::CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Time, body.get());
  own->SetUserDefined();
  body->AddCustomOperation(own);
  // The list takes a raw pointer and the test does not delete the group; the reset has to empty
  // the list.
  body->GetSetupGroupList().push_back(new Weldment::mvmSetupGroup(u"Setup 1", mvuVec3d(), -1, body.get(), true));
  body->SetMarkUpApplied(true);
  body->SetMarkUpPercent(0.2);

  body->ResetToTemplateDefaults(6);
  EXPECT_TRUE(body->GetSetupGroupList().empty());
  EXPECT_FALSE(body->IsMarkUpApplied());
  EXPECT_EQ(body->GetStockMaterial()->GetClassId(), 0);
  // With the material cleared, only the row for every class applies.
  EXPECT_TRUE(Named(*body, u"Anneal").empty());
  ASSERT_EQ(Named(*body, u"Inspect").size(), 1u);
  EXPECT_TRUE(Named(*body, u"Inspect").front()->IsAlwaysIncluded());
  // The very same object has to survive, not a copy of it, and it stands ahead of the Inspect
  // operation the reset added.
  EXPECT_EQ(body->GetCustomOperations().front(), own);
}

// The return value tells whether the body is ready, not whether the merge ran: the result is false
// both times, yet the operation is there after the first call and is not doubled by the second.
TEST_F(GeneralBodyTemplateOperations, TakingTheHostBodyAgainMergesTheTemplatesOperations) {
  auto body = MakeBody();
  AddRow(u"Deburr", CustomOperationSelectionEnum::Part, 4.0, true);
  // A single-body part whose costing data are not loaded yet is not ready: merged and refreshed, false.
  EXPECT_FALSE(body->UpdateFromHost(false));
  EXPECT_EQ(Named(*body, u"Deburr").size(), 1u);
  EXPECT_FALSE(body->UpdateFromHost(true));
  EXPECT_EQ(Named(*body, u"Deburr").size(), 1u);
}

TEST_F(GeneralBodyTemplateOperations, TheStoredTemplateCopyKeepsEachUsedOperationRowOnce) {
  auto body = MakeBody();
  const Weldment::CustomOperationInfo first = AddRow(u"Deburr", CustomOperationSelectionEnum::Part, 4.0, false);
  const Weldment::CustomOperationInfo second = AddRow(u"Paint", CustomOperationSelectionEnum::Part, 2.0, false);
  // Four operations, deliberately out of order: the second row twice, the first row once and one
  // with id 0, which belongs to no row. The collected ids must be just the two rows, the first
  // row's ahead although it was used later, with the duplicate and the 0 left out.
  for (int32_t id : {second.id, first.id, second.id, 0}) {
    CustomOperationInterface* operation =
        Weldment::CustomOperationFactory::Instance().Create(CustomOperationSelectionEnum::Part, body.get());
    operation->SetTemplateOperationId(id);
    body->AddCustomOperation(operation);
  }
  Weldment::MachiningUsedData usage;
  body->FillUsedTemplateRows(usage);
  EXPECT_EQ(usage.custom_operation_ids, (std::vector<int32_t>{first.id, second.id}));
}

TEST_F(GeneralBodyTemplateOperations, WithoutADefaultInTheTemplateTheFirstMaterialOfTheKindIsTaken) {
  Weldment::mvmPlasticMaterialInfo plastic;
  plastic.cost = 2.0;
  plastic.material.name = u"ABS";
  plastic.material.general_name = u"Plastics";
  plastic.material.specific_name = u"ABS";
  plastic.material.density = 1000.0;
  fixture.Get()->AddPlasticMaterial(plastic);
  auto body = MakeBody();
  // The kind is set before the default is looked for, since it decides which materials of the
  // template come into question; with kind 4 the plastic row added above is found.
  body->SetBodyKindForTest(4);
  body->ApplyDefaultMaterial();
  EXPECT_TRUE(body->IsMaterialValid());
  EXPECT_TRUE(body->HasMaterial());
  EXPECT_EQ(body->GetStockMaterial()->GetMaterialName(), CString(u"ABS"));
}

TEST_F(GeneralBodyTemplateOperations, SelectingInTheHostAddsTheBodyToTheSelection) {
  auto body = MakeBody();
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  ASSERT_TRUE(selection);
  // Emptied first, so the count of 1 below can come only from SelectInHost.
  model->ClearSelection(VARIANT_TRUE);
  body->SelectInHost();
  long count = 0;
  selection->GetSelectedObjectCount(-1, &count);
  EXPECT_EQ(count, 1);
}

TEST_F(GeneralBodyTemplateOperations, ACustomPropertyIsWrittenOnTheActiveConfigurationOfASingleBody) {
  auto body = MakeBody();
  body->WriteCustomProperty(u"Cost", u"12.50");
  // The value is looked up on the active configuration's own property manager, not on the
  // document's, because that is where a single-body part's property has to land.
  CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model);
  ASSERT_TRUE(active);
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  active->CustomPropertyManager(&properties);
  ASSERT_TRUE(properties);
  CComBSTR value, resolved;
  VARIANT_BOOL wasResolved = VARIANT_FALSE;
  // Starts at a value other than the expected 0, so a call that leaves it untouched does not pass
  // for a success.
  long code = -1;
  properties->Get(CComBSTR(u"Cost"), VARIANT_FALSE, &value, &resolved, &wasResolved, &code);
  EXPECT_EQ(code, 0);
  // A BSTR without text may be a null pointer, so it is mapped to an empty string before the
  // comparison.
  EXPECT_EQ(CString(value.m_str ? value.m_str : u""), CString(u"12.50"));
}

// Type 1 marks the part's options and type 2 the source body's own, so the number read back tells
// which level answered. The taker first falls back to the part's 1 and gives 2 once it has copied
// the source's settings.
TEST_F(GeneralBodyTemplateOperations, CostingOptionsAreTheBodysOwnElseThePartsAndABodyOfTheSameKindTakesACopy) {
  Weldment::CostingOptionsManager* manager = part->GetCostingOptionsManager();
  ASSERT_NE(manager, nullptr);
  Weldment::CostingOptions ofPart;
  ofPart.SetSlotFeatureRecognitionType(1);
  manager->SetDocumentOptions(part.get(), ofPart);
  auto source = MakeBody();
  auto taker = MakeBody();
  ASSERT_NE(taker->GetCostingOptions(), nullptr);
  EXPECT_EQ(taker->GetCostingOptions()->GetSlotFeatureRecognitionType(), 1);
  Weldment::CostingOptions own;
  own.SetSlotFeatureRecognitionType(2);
  manager->SetBodyOptions(source.get(), own);
  taker->CopySettingsFrom(source.get(), true);
  ASSERT_NE(taker->GetCostingOptions(), nullptr);
  EXPECT_EQ(taker->GetCostingOptions()->GetSlotFeatureRecognitionType(), 2);
  // A body that goes takes its options along.
  source.reset();
  taker.reset();
  // The new body stands for the same host body as the two just freed. Options left behind by
  // either of them could turn up here as type 2; the expected 1 is the part's again.
  auto fresh = MakeBody();
  EXPECT_EQ(fresh->GetCostingOptions()->GetSlotFeatureRecognitionType(), 1);
  manager->RemoveDocumentOptions(part.get());
}

// ---- setups and groups ----

using GeneralBodySetupGroups = GeneralBodyOperationsTest;

// The grouping happens inside CalculateCosts. Setups are put together by their source name: Jig
// twice ends in Setup Group 1 alone, while Jig and Fixture end in groups 1 and 2.
TEST_F(GeneralBodySetupGroups, SetupsWithoutGroupLandInAutomaticCustomGroupsOfTheirSource) {
  struct Case {
    const char* shows;
    const char16_t* first;
    const char16_t* second;
    std::vector<CString> groups;
  };
  const Case cases[] = {
      {"the same source shares one group", u"Jig", u"Jig", {u"Setup Group 1"}},
      {"two sources, two groups numbered by the body", u"Jig", u"Fixture", {u"Setup Group 1", u"Setup Group 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeBody();
    for (const char16_t* name : {c.first, c.second}) {
      // The setup is put straight into the body's list, so it belongs to no group until the cost
      // run assigns one.
      body->GetLocalSetupList().push_back(
          Weldment::mvmLocalSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::LocalSetup, CString(name)));
    }
    body->CalculateCosts(false);
    std::vector<CString> names;
    for (Weldment::mvmCustomSetupGroup* group : body->GetCustomSetupGroupList()) names.push_back(group->GetName());
    EXPECT_EQ(names, c.groups);
    for (Weldment::mvcSetupCostInterface* setup : body->GetLocalSetupList())
      EXPECT_NE(body->FindCustomSetupGroupOf(setup), nullptr);
    // A second refresh finds the groups again rather than making new ones.
    body->CalculateCosts(false);
    EXPECT_EQ(body->GetCustomSetupGroupList().size(), c.groups.size());
  }
}

// The steps build on each other. Jig and Fixture first receive Setup Group 1 and 2, the first
// group is then renamed, and Jig's removal leaves the renamed group empty for the next refresh to
// drop.
TEST_F(GeneralBodySetupGroups, RenamingRefusesANameInUseAndRemovingALocalSetupTakesItOutOfItsGroup) {
  auto body = MakeBody();
  Weldment::mvcSetupCostInterface* jig =
      Weldment::mvmLocalSetupFactory::Instance().Create(Weldment::mvcSetupCostTypeEnum::LocalSetup, CString(u"Jig"));
  body->GetLocalSetupList().push_back(jig);
  Weldment::mvcSetupCostInterface* fixtureSetup = Weldment::mvmLocalSetupFactory::Instance().Create(
      Weldment::mvcSetupCostTypeEnum::LocalSetup, CString(u"Fixture"));
  body->GetLocalSetupList().push_back(fixtureSetup);
  body->CalculateCosts(false);
  // Refused because Setup Group 2 already exists, as Fixture's group. The next call is refused for
  // the other reason: there is no group with the old name.
  EXPECT_FALSE(body->RenameCustomSetupGroup(u"Setup Group 1", u"Setup Group 2"));
  EXPECT_FALSE(body->RenameCustomSetupGroup(u"Nothing", u"Clamping"));
  EXPECT_TRUE(body->RenameCustomSetupGroup(u"Setup Group 1", u"Clamping"));
  EXPECT_EQ(body->FindCustomSetupGroupOf(jig)->GetName(), CString(u"Clamping"));

  // From here on jig serves only as an address to look for; the object behind it is not used
  // again.
  body->RemoveSetup(jig);
  EXPECT_EQ(body->GetLocalSetupList().size(), 1u);
  for (Weldment::mvmCustomSetupGroup* group : body->GetCustomSetupGroupList()) EXPECT_FALSE(group->Contains(jig));
  // A group left without members goes on the next refresh.
  body->CalculateCosts(false);
  // Two groups before, one now: Clamping lost its only member, while Fixture keeps its group.
  EXPECT_EQ(body->GetCustomSetupGroupList().size(), 1u);
  // Local setups made by the body are numbered.
  Weldment::mvcSetupCostInterface* added = body->AddLocalSetup();
  ASSERT_NE(added, nullptr);
  // Numbering starts at 1 although Fixture is still in the list, so the count does not run over
  // setups with other names.
  EXPECT_EQ(added->GetName(), CString(u"Setup Cost 1"));
}

TEST_F(GeneralBodySetupGroups, TheProcessSetupJoinsAnAutomaticGroupOfItsMachineChargedOnce) {
  Weldment::MoldMachineInfo machine;
  machine.name = u"Die caster";
  machine.machine_cost = 30.0;
  machine.labor_cost = 30.0;
  machine.operation_setup_time = 60.0;
  machine.setup_distribution = 0;
  // Storing the machine sets its id, which the next call and the check on the group need. The flag
  // is false for the casting body here and true for the plastic body in the next test; machine and
  // default id have to be stored with the same one.
  fixture.Get()->SetMoldMachine(machine, false);
  fixture.Get()->SetMoldDefaultMachineId(machine.id, false);
  auto body = MakeBody<Weldment::CastingBody>();
  Weldment::MoldedData data;
  data.cycleTime = 1.0;
  body->SetMoldedData(data);
  // Total quantity and lot size are equal, so there is one lot and the setup is spread over 100
  // parts.
  body->SetTotalQuantity(100);
  body->SetLotSize(100);
  Weldment::ProcessFeatureInterface* process = body->GetProcessFeature();
  // The recalculation has to come first: it gives the process its setup, and that is what gets
  // placed below.
  process->Recalculate();
  ASSERT_NE(process->GetSetup(), nullptr);
  // Placed as the cost run places it; a second placement finds the group that holds it.
  body->PlaceProcessSetup(process->GetSetup(), process->GetMachineId(), 17);
  body->PlaceProcessSetup(process->GetSetup(), process->GetMachineId(), 17);
  ASSERT_EQ(body->GetSetupGroupList().size(), 1u);
  Weldment::mvmSetupGroup* group = body->GetSetupGroupList().front();
  EXPECT_EQ(group->GetName(), CString(u"Setup 1"));
  EXPECT_TRUE(group->Contains(process->GetSetup()));
  EXPECT_EQ(group->GetMachineId(), machine.id);
  // 60 minutes at 60 an hour over 100 parts.
  group->Update(0);
  EXPECT_NEAR(group->GetSetupCost(), 0.6, 1e-9);
  EXPECT_NEAR(process->GetSetupCost(), 0.6, 1e-9);
}

// Runs the complete cost calculation on a plastic body, where the test above placed the setup by
// hand. The manufacturing cost is the telling figure: 1.2 for the process and 0.6 for the setup
// give 1.8, while charging the setup both in the process and in the group would give 2.4.
TEST_F(GeneralBodySetupGroups, TheCostRunChargesTheProcessSetupThroughItsGroupOnceAlsoAtAnotherQuantity) {
  Weldment::MoldMachineInfo machine;
  machine.name = u"Press";
  machine.machine_cost = 30.0;
  machine.labor_cost = 30.0;
  machine.operation_setup_time = 60.0;
  machine.setup_distribution = 0;
  fixture.Get()->SetMoldMachine(machine, true);
  fixture.Get()->SetMoldDefaultMachineId(machine.id, true);
  Weldment::mvmPlasticMaterialInfo plastic;
  plastic.cost = 2.0;
  plastic.material.name = u"ABS";
  plastic.material.general_name = u"Plastics";
  plastic.material.specific_name = u"ABS";
  plastic.material.density = 1000.0;
  fixture.Get()->AddPlasticMaterial(plastic);
  auto body = MakeBody<Weldment::PlasticBody>();
  ASSERT_TRUE(body->SetMaterial(u"Plastics", u"ABS", false));
  Weldment::MoldedData data;
  // With method 1 the cycle time below is taken as it stands, as 2 hours. The cooling time test at
  // the end uses method 0, where the time is worked out from the wall thickness.
  data.calculationMethod = 1;
  data.cycleTime = 2.0;
  body->SetMoldedData(data);
  body->SetTotalQuantity(100);
  body->SetLotSize(100);
  body->ComputeCosts();
  ASSERT_EQ(body->GetSetupGroupList().size(), 1u);
  EXPECT_TRUE(body->GetSetupGroupList().front()->Contains(body->GetProcessFeature()->GetSetup()));
  // Material 2 x 1 kg; process 2 hours over 100 at 60 an hour, 1.2; setup 60 minutes over 100, 0.6.
  EXPECT_NEAR(body->GetMaterialCost(), 2.0, 1e-9);
  EXPECT_NEAR(body->GetManufacturingCost(), 1.8, 1e-9);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 3.8, 1e-9);
  // 50 parts: the group spreads the setup over 50 (1.2 in place of 0.6), and nothing else changes it.
  EXPECT_NEAR(body->GetTotalCostForQuantity(50), 4.4, 1e-9);
  // A second run keeps the one group.
  body->ComputeCosts();
  EXPECT_EQ(body->GetSetupGroupList().size(), 1u);
}

// ---- rules ----

using GeneralBodyRules = GeneralBodyOperationsTest;

TEST_F(GeneralBodyRules, AMaterialMarkupRuleSetsTheMaterialMarkupUntilTheMaterialChanges) {
  auto body = MakeBody();
  GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
  // The fields are class, material, percentage and base. The rule is written in lower case while
  // the material reads Aluminium and A356, so matching must ignore case. The 15 becomes a fraction
  // of 0.15, and the base Material Cost gives markup type 1.
  const int rule = Weldment::machiningtest::AddRule(fixture, 2, u"Cast aluminium", u"aluminium;a356;15;Material Cost");
  body->ApplyRules();
  EXPECT_TRUE(body->IsMarkUpApplied());
  EXPECT_EQ(body->GetMarkUpType(), 1);
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.15);
  EXPECT_EQ(body->GetMarkUpRuleId(), rule);
  // Applying again changes nothing.
  body->RevalidateRules();
  body->ApplyRules();
  EXPECT_EQ(body->GetMarkUpRuleId(), rule);
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.15);

  GiveNamedMaterial(*body, u"Zinc", u"Zamak", 6600.0);
  // The stock material no longer matches the rule, so the check withdraws the markup and sets the
  // rule id back to 0. ApplyRules afterwards must not bring it back.
  body->RevalidateRules();
  body->ApplyRules();
  EXPECT_FALSE(body->IsMarkUpApplied());
  EXPECT_EQ(body->GetMarkUpRuleId(), 0);
}

TEST_F(GeneralBodyRules, AUsersMarkupIsNotReplacedByARule) {
  auto body = MakeBody();
  GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
  // The rule does match the body's material, so without the user's mark set below it would put
  // 0.15 in place of 0.3.
  Weldment::machiningtest::AddRule(fixture, 2, u"Cast aluminium", u"Aluminium;A356;15;Total Cost");
  body->SetMarkUpType(0);
  body->SetMarkUpApplied(true);
  body->SetMarkUpPercent(0.3);
  body->SetMarkUpSetByUser(true);
  body->ApplyRules();
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.3);
  EXPECT_EQ(body->GetMarkUpRuleId(), 0);
}

// The weight follows from the density: 2000 x 0.001 cubic metres = 2 kg. With delimiter 1 the
// comma is the decimal sign, so "1,5;2,5" reads as 1.5 to 2.5, and the semicolon still separates
// the fields.
TEST_F(GeneralBodyRules, AWeightRuleAddsItsOperationInsideItsBoundsAndTakesItAwayOutside) {
  struct Case {
    const char* shows;
    const char16_t* bounds;
    int32_t delimiter;
    bool added;
  };
  // The body weighs 2 kg.
  const Case cases[] = {
      {"strictly between", u"1.5;2.5;Deburr", 0, true},
      {"outside the bounds", u"2.5;3;Deburr", 0, false},
      {"decimal commas in the bounds", u"1,5;2,5;Deburr", 1, true},
  };
  // Not always included, so a Deburr operation on the body can come only from the rule.
  AddRow(u"Deburr", CustomOperationSelectionEnum::Part, 3.0, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    SetDelimiter(c.delimiter);
    auto body = MakeBody();
    GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
    const int rule = Weldment::machiningtest::AddRule(fixture, 14, u"Heavy", c.bounds);
    // Applied twice on purpose: the second pass has to recognise the operation already added and
    // not make another.
    body->ApplyRules();
    body->ApplyRules();
    const auto made = Named(*body, u"Deburr");
    ASSERT_EQ(made.size(), c.added ? 1u : 0u);
    if (c.added) {
      EXPECT_TRUE(made.front()->IsRuleApplied());
      EXPECT_EQ(made.front()->GetRuleId(), rule);
      ASSERT_EQ(body->GetRuleRecords().size(), 1u);
      EXPECT_EQ(body->GetRuleRecords().front().operationNames.count(made.front()->GetName()), 1u);
      // Lighter than the bounds now: the rule takes its operation away.
      GiveNamedMaterial(*body, u"Aluminium", u"A356", 1000.0);
      body->ApplyRules();
      EXPECT_TRUE(Named(*body, u"Deburr").empty());
    }
    // Rule and parameters are removed by separate calls. Both have to go, because the store lives
    // on into the next case, where a leftover rule would act on the new body.
    fixture.Get()->DeleteRule(rule);
    fixture.Get()->DeleteRuleParameters(rule);
  }
  SetDelimiter(0);
}

TEST_F(GeneralBodyRules, CostRulesAddFixedAndPercentageItemsThatGoWithTheirRule) {
  auto body = MakeBody();
  GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
  // The figures are given by hand instead of by a cost run, so the percentage rules have known
  // bases: 40 for manufacturing and 60 for material.
  body->SetFigures(100.0, 40.0);
  body->ComputeTotalCost(40.0, 60.0, 0.0);
  const int fixed = Weldment::machiningtest::AddRule(fixture, 12, u"Packing", u"Aluminium;A356;12.5");
  const int material = Weldment::machiningtest::AddRule(fixture, 13, u"Alloy surcharge", u"Aluminium;A356;10;Material Cost");
  // The body's 2 kg lie between 1 and 3, and 5 is the percentage. As the last word names no known
  // base, the manufacturing cost is used: 5 % of 40 = 2.0.
  const int other = Weldment::machiningtest::AddRule(fixture, 17, u"Handling", u"1;3;5;Something else");
  body->ApplyRules();
  // The second pass must leave three items, not six.
  body->ApplyRules();
  std::vector<std::pair<int32_t, double>> items;
  for (Weldment::CostCustomOperation* item : body->GetFixedCostOperations()) items.emplace_back(item->GetId(), item->GetCost());
  // 10 % of the material cost 60; 5 % of the manufacturing cost 40 for a base word nobody knows.
  const std::vector<std::pair<int32_t, double>> expected{{fixed, 12.5}, {material, 6.0}, {other, 2.0}};
  EXPECT_EQ(items, expected);
  EXPECT_EQ(body->GetFixedCostOperations().front()->GetDisplayText(), CString(u"Packing"));

  fixture.Get()->DeleteRule(fixed);
  // The check alone removes the item, without another ApplyRules. The two others stay in their
  // order, so the material surcharge moves to the front.
  body->RevalidateRules();
  ASSERT_EQ(body->GetFixedCostOperations().size(), 2u);
  EXPECT_EQ(body->GetFixedCostOperations().front()->GetId(), material);
}

TEST_F(GeneralBodyRules, ADeletedOperationRuleTakesItsOperationAwayOnTheNextCheck) {
  AddRow(u"Deburr", CustomOperationSelectionEnum::Part, 3.0, false);
  auto body = MakeBody();
  GiveNamedMaterial(*body, u"Aluminium", u"A356", 2000.0);
  const int rule = Weldment::machiningtest::AddRule(fixture, 1, u"Aluminium deburr", u"Aluminium;A356;Deburr");
  body->ApplyRules();
  ASSERT_EQ(Named(*body, u"Deburr").size(), 1u);
  fixture.Get()->DeleteRule(rule);
  // The template row for Deburr still exists; what is gone is the rule that asked for it, and that
  // is enough for the check to take the operation off the body.
  body->RevalidateRules();
  EXPECT_TRUE(Named(*body, u"Deburr").empty());
}

}  // namespace general_body_operations_test

namespace general_body_process_test {

using Weldment::MaterialInterface;

// A material of the host's files with the thermal data the cooling time reads.
class ThermalMaterial : public MaterialInterface {
 public:
  // Zero stands for not known: the getters then return false and leave the caller's variable
  // untouched, which lets a case take away one of the two values.
  double conductivity = 0.0;
  double specificHeat = 0.0;
  CString GetName() const override { return u"ABS"; }
  void SetName(const CString&) override {}
  void SetId(const CString&) override {}
  CString GetId() const override { return CString(); }
  void SetEnvData(int32_t) override {}
  int32_t GetEnvData() const override { return 0; }
  void SetProperty(const CString&, const Weldment::MaterialProperty&) override {}
  bool GetProperty(const CString&, Weldment::MaterialProperty&) const override { return false; }
  // Reports no density, so the one used in the cooling time has to come from the template's
  // material row.
  bool GetDensity(double&) const override { return false; }
  bool GetThermalConductivity(double& value) const override {
    if (conductivity <= 0.0) return false;
    value = conductivity;
    return true;
  }
  bool GetSpecificHeat(double& value) const override {
    if (specificHeat <= 0.0) return false;
    value = specificHeat;
    return true;
  }
  void SetKind(int32_t) override {}
  int32_t GetKind() const override { return 0; }
  void GetDatabaseTitle(CString&) const override {}
  CString GetDatabasePath() const override { return CString(); }
  CString GetClassName() const override { return u"Plastics"; }
  Weldment::MaterialDBInterface* GetDatabase() const override { return nullptr; }
  Weldment::MaterialClassInterface* GetClass() const override { return nullptr; }
  void SetLocalName(const CString&) override {}
  CString GetLocalName() const override { return GetName(); }
  void SetLocalClassName(const CString&) override {}
  CString GetLocalClassName() const override { return GetClassName(); }
};

// Finds the one material whatever it is asked for.
class OneMaterialManager : public NeutralMaterialManager {
 public:
  // Held by value and handed out by address, so the pointer stays valid as long as the manager
  // does and a change to the fields shows at once to whoever asks again.
  ThermalMaterial material;
  MaterialInterface* FindMaterialByReference(const CString&, const CString&, const CString&) override {
    return &material;
  }
  MaterialInterface* FindMaterial(const CString&, const CString&) override { return &material; }
  MaterialInterface* FindMaterialByName(const CString&) override { return &material; }
  CString* GetMaterialDisplayName(CString& text) override { return &text; }
  CString* GetClassDisplayName(CString& text) override { return &text; }
};

class MaterialBridge : public FakeBridge {
 public:
  // Kept under its concrete type so that a test can reach the material and change its thermal data
  // between cases.
  std::shared_ptr<OneMaterialManager> materials = std::make_shared<OneMaterialManager>();
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return materials; }
};

// A printed body as the process sees it: its settings, printed volume and box.
class PrintedBody : public Weldment::GeneralBody {
 public:
  // Built without a configuration or a host body; what the process needs to know comes from the
  // overrides below, which return the public fields.
  PrintedBody() : GeneralBody(nullptr, mvuPersistentID()) { SetBodyKind(6); }
  double GetPerPartExtraCost() override { return 0.0; }
  Weldment::AdditiveData GetAdditiveData() override { return data; }
  double GetPrintedVolume() override { return printedVolume; }
  mvuVec3d GetBoundingBoxSize() override { return box; }
  Weldment::AdditiveData data;
  double printedVolume = 0.0;
  mvuVec3d box;
};

// Needs no host model, so it registers the bridge itself instead of building a project. The
// pointer is process-wide and the bridge is a member, hence the reset in TearDown.
class ProcessTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge.engineResources = enginetest::EngineResources();
    Weldment::SetProcessBridge(&bridge);
    fixture.SetUnits(1);
  }
  void TearDown() override { Weldment::SetProcessBridge(nullptr); }
  MaterialBridge bridge;
  Weldment::machiningtest::TemplateFixture fixture;
};
using AdditiveFeatureTime = ProcessTimeTest;

// Time is volume / (layer height squared x feed). The cost is that time at the machine's 30 plus
// 20 for labor, 50 an hour: 4000 / 3600 x 50 = 55.56.
TEST_F(AdditiveFeatureTime, APrintedPartTakesItsPrintingTimeFromVolumeLayerAndFeed) {
  struct Case {
    const char* shows;
    bool machine;
    double layerHeight;
    double hours, cost;
  };
  // 0.001 m3 is 1e6 mm3; layers of 0.5 mm at 1000 mm/s: 1e6 / (0.25 x 1000) = 4000 s.
  const Case cases[] = {
      {"volume over layer area and feed", true, 0.5, 4000.0 / 3600.0, 50.0 * 4000.0 / 3600.0},
      {"a layer height of 0 prints nothing", true, 0.0, 0.0, 0.0},
      {"no machine: no time and the machine stays unchosen", false, 0.5, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Weldment::AdditiveMachineInfo machine;
    machine.name = u"Printer";
    machine.machine_cost = 30.0;
    machine.labor_cost = 20.0;
    machine.feed_rate = 1000.0;
    machine.layer_height = c.layerHeight;
    if (c.machine) {
      fixture.Get()->SetAdditiveMfgMachine(machine);
      fixture.Get()->SetAdditiveDefaultMachineId(machine.id);
    } else {
      // Machines stored by the earlier cases are still in the template, so it is the default id of
      // 0 that leaves the feature without one.
      fixture.Get()->SetAdditiveDefaultMachineId(0);
    }
    PrintedBody body;
    body.UseTemplate(fixture.Get(), u"");
    body.printedVolume = 0.001;
    body.box = mvuVec3d(0.1, 0.2, 0.3);
    // The feature works on the body through a pointer, so volume and box are set beforehand and
    // the body is declared first, which makes it outlive the feature.
    Weldment::AdditiveFeature feature(&body);
    feature.Recalculate();
    EXPECT_NEAR(feature.GetTimeMinutes(), c.hours * 60.0, 1e-6);
    EXPECT_NEAR(feature.GetCost(), c.cost, 1e-6);
    EXPECT_EQ(feature.GetMachineId() != 0, c.machine);
  }
}

// The expected time is 4.993364e-4 x 60 = 0.02996 minutes, hence the narrow tolerance of 1e-7. The
// other two cases each take away one thermal value and must end at 0.
TEST_F(AdditiveFeatureTime, APlasticPartsCoolingTimeComesFromItsWallAndTheMaterialsThermalData) {
  struct Case {
    const char* shows;
    double conductivity, specificHeat;
    double minutes;
  };
  // w 2 mm: g = 0.0473056 x 4e-6 = 1.892222e-7; a = 0.2 / (1000 x 1900) = 1.0526316e-7 m2/s;
  // g / (a x 3600) = 4.993364e-4 hours for a lot of 1.
  const Case cases[] = {
      {"conductivity and specific heat known", 0.2, 1900.0, 4.993364e-4 * 60.0},
      {"no conductivity: no time", 0.0, 1900.0, 0.0},
      {"no specific heat: no time rather than a division by zero", 0.2, 0.0, 0.0},
  };
  Weldment::mvmPlasticMaterialInfo plastic;
  plastic.cost = 2.0;
  plastic.material.name = u"ABS";
  plastic.material.general_name = u"Plastics";
  plastic.material.specific_name = u"ABS";
  plastic.material.density = 1000.0;
  fixture.Get()->AddPlasticMaterial(plastic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // Set before the body is built and given its material, so that each case works with its own
    // values from the start.
    bridge.materials->material.conductivity = c.conductivity;
    bridge.materials->material.specificHeat = c.specificHeat;
    general_body_operations_test::OperationsBody body(nullptr, mvuPersistentID());
    // Kind 4 sends the same AdditiveFeature down the plastic path; the printed body above has kind
    // 6 and is timed by volume and layer.
    body.SetBodyKindForTest(4);
    body.UseTemplate(fixture.Get(), u"");
    ASSERT_TRUE(body.SetMaterial(u"Plastics", u"ABS", false));
    // The density goes into the diffusivity a in the calculation above, so it is checked here; a
    // wrong one would otherwise show up only as a wrong time.
    ASSERT_NEAR(body.GetStockMaterial()->GetDensity(), 1000.0, 1e-9);
    Weldment::MoldedData data;
    // In metres: 0.002 squared gives the 4e-6 of the calculation above.
    data.wallThickness = 0.002;
    data.calculationMethod = 0;
    body.molded = data;
    Weldment::AdditiveFeature feature(&body);
    feature.Recalculate();
    EXPECT_NEAR(feature.GetTimeMinutes(), c.minutes, 1e-7);
  }
}

}  // namespace general_body_process_test
