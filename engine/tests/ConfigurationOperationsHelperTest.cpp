// The template sync of a configuration's own custom operations, over stand-in operations that keep what
// they are given and a multibody template whose custom-operation rows a test changes while it is in use.
#include <algorithm>
#include <set>

#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "ConfigurationOperationsHelper.h"
#include "TemplateSyncOperations.h"

namespace configtest {

using syncfake::Fields;
using syncfake::LiveOperations;

namespace {

// A part that makes operations through the factory (none of kind 9), numbers names as the document does
// (the first use of a name gives 0) and has 3 faces, 5 edges and 1 solid body.
class SyncPart : public ConfigTestPart {
 public:
  using ConfigTestPart::ConfigTestPart;
  CustomOperationInterface* CreateCustomOperation(int32_t kind, CostEntityInterface* owner) override {
    if (kind == static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) return nullptr;
    return CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), owner);
  }
  // This is the part's own numbering, separate from the configuration's generator. A test can use
  // up numbers here beforehand to steer the text of the next operation.
  int32_t NextCustomOperationNumber(const CString& prefix) override { return names.NextNumber(prefix); }
  // The entries are null pointers, as only their number is looked at. Faces, edges, both together
  // and solid bodies give 3, 5, 8 and 1, so the size of a selection tells which geometry was asked
  // for.
  std::vector<CComPtr<IUnknown>> GetAllFaces() override { return std::vector<CComPtr<IUnknown>>(3); }
  std::vector<CComPtr<IUnknown>> GetAllEdges() override { return std::vector<CComPtr<IUnknown>>(5); }
  std::vector<CComPtr<IUnknown>> GetAllFacesAndEdges() override { return std::vector<CComPtr<IUnknown>>(8); }
  std::vector<CComPtr<IUnknown>> GetAllSolidBodies() override { return std::vector<CComPtr<IUnknown>>(1); }
  mvuIDGenerator names{false};
};

// The cost of 2.5 and the setup cost of 30 are the same for each row, and the tests compute with
// them: an operation measured over five edges costs 2.5 * 5 = 12.5.
CustomOperationInfo OperationRow(int32_t id, const char16_t* name, int32_t type, bool always) {
  CustomOperationInfo row;
  row.id = id;
  row.name = name;
  row.type = type;
  row.cost = 2.5;
  row.unit_type = 4;
  row.setup_cost = 30;
  row.setup_distribution = 1;
  row.always_include = always;
  return row;
}

// A set keeps each pointer once, so a smaller set would mean an operation listed twice, which
// would then be destroyed twice.
bool HoldsEachOnce(const CustomOperations& operations) {
  return std::set<CustomOperationInterface*>(operations.begin(), operations.end()).size() == operations.size();
}

}  // namespace

// Gives each test a configuration on a template whose rows it can change in place. The usual
// course is to put in a row, add operations as an earlier sync would have left them, change the
// row and sync again.
class ConfigurationOperationsHelper : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    stand = std::make_unique<syncfake::StandInOperations>();
    LiveOperations() = 0;
    Open(Blocks(1).Part());
    auto made = std::make_unique<SyncPart>(model);
    // The base class owns the part through its general type; this plain pointer is kept to reach
    // the name generator and must not outlive it.
    syncPart = made.get();
    part = std::move(made);
    part->hasCostingData = true;
    TemplateSpec spec;
    spec.path = TouchFile("operations.mrvctc");
    spec.info.version = 4;
    spec.info.units = 1;
    // Both pointers share one vector, and the copy of the spec put into the manager shares it too.
    // Editing the rows through this member therefore reaches the template already in use; giving
    // the member a new vector would not.
    rows = spec.operationRows;
    bridge.manager->templates[spec.path] = spec;
    configuration = std::make_unique<ConfigurationData>(1, part.get());
    // Applied while there are still no rows, so no operation comes from this step and each test
    // starts with an empty list.
    configuration->ApplyTemplate(spec.path, false, false);
    ASSERT_NE(configuration->GetWeldmentTemplate(), nullptr);
  }
  void TearDown() override {
    configuration.reset();
    EXPECT_EQ(LiveOperations(), 0) << "every operation made went back through the factory";
    stand.reset();
    ConfigTest::TearDown();
  }

  // A template-made operation of the row, as a sync would have left it.
  CustomOperationInterface* Add(const CustomOperationInfo& row, int32_t kind, const char16_t* text, bool automatic,
                                bool user = false) {
    // The configuration takes over the operation, so the returned pointer holds only until a sync
    // or a clear removes it. The automatic flag is given separately from the row, which lets a
    // test add a picked operation for a row that is always included.
    CustomOperationInterface* operation = part->CreateCustomOperation(kind, configuration.get());
    Fields(operation).templateId = row.id;
    Fields(operation).description = row.name;
    Fields(operation).name = text;
    Fields(operation).always = automatic;
    Fields(operation).user = user;
    configuration->AddCustomOperation(operation);
    return operation;
  }
  std::vector<CustomOperationInterface*> Operations() {
    // A copy of the list, so that its order and pointers can be compared after another sync.
    return {configuration->GetCustomOperations().begin(), configuration->GetCustomOperations().end()};
  }

  std::unique_ptr<syncfake::StandInOperations> stand;
  SyncPart* syncPart = nullptr;
  std::shared_ptr<std::vector<CustomOperationInfo>> rows;
  std::unique_ptr<ConfigurationData> configuration;
};

// An operation can't change its kind, so the sync makes a new one for each template operation of
// the row, measures it over the new geometry and destroys the old one. The user's operation isn't
// touched, although it has the same template id.
TEST_F(ConfigurationOperationsHelper, AFaceRowTurnedEdgeReplacesItsOperationsKeepingTextUserCostAndAutomaticFlag) {
  CustomOperationInfo row = OperationRow(7, u"Deburr", 2, true);
  rows->push_back(row);
  CustomOperationInterface* automatic = Add(row, 2, u"Deburr", true);
  // The cost entered by the user must survive the replacement, so the automatic operation is
  // expected at 20 and not at 12.5.
  automatic->SetCostOverride(20);
  Add(row, 2, u"Deburr <1>", false);
  CustomOperationInterface* users = Add(row, 2, u"Mine", false, true);
  const int live = LiveOperations();

  // Changed inside the shared vector: the next sync sees edges where the operations were made for
  // faces.
  rows->front().type = 3;
  configuration->SyncCustomOperationsWithTemplate();

  const std::vector<CustomOperationInterface*> after = Operations();
  ASSERT_EQ(after.size(), 3u);
  // Replacements go to the end of the list. The user's operation, added third, is therefore now
  // first, followed by the automatic one and the picked one in their old order.
  EXPECT_EQ(after[0], users) << "the user's own operation is passed over";
  EXPECT_EQ(users->GetKind(), 2);
  struct Expected {
    const char* what;
    const char16_t* text;
    double cost;
    bool automatic;
  } expected[] = {
      // An automatic operation whose row changed its kind is numbered by the configuration's generator.
      {"automatic", u"Deburr 1", 20, true},
      {"picked from the template", u"Deburr <1>", 2.5 * 5, false},
  };
  for (size_t i = 0; i < 2; ++i) {
    CustomOperationInterface* replaced = after[i + 1];
    const Expected& e = expected[i];
    EXPECT_EQ(replaced->GetKind(), 3) << e.what;
    EXPECT_EQ(replaced->GetName(), CString(e.text)) << e.what;
    EXPECT_DOUBLE_EQ(replaced->GetCost(), e.cost) << e.what;
    EXPECT_EQ(replaced->IsAlwaysIncluded(), e.automatic) << e.what;
    EXPECT_EQ(Fields(replaced).entities.size(), 5u) << e.what << ": measured over every edge";
    EXPECT_EQ(replaced->GetTemplateOperationId(), 7) << e.what;
  }
  // Two replaced, two made: nothing more alive than before, and a second sync changes nothing.
  EXPECT_EQ(LiveOperations(), live);
  // After the first sync kinds and rows agree again, so the second must leave the very same
  // objects in the same order.
  configuration->SyncCustomOperationsWithTemplate();
  EXPECT_EQ(Operations(), after);
  EXPECT_EQ(LiveOperations(), live);
}

// Picked operations don't satisfy a row that is always included. The sync replaces both for the
// new kind and then adds an automatic one of its own.
TEST_F(ConfigurationOperationsHelper, WithoutAnAutomaticOperationOfTheRowOneIsAdded) {
  CustomOperationInfo row = OperationRow(7, u"Deburr", 2, true);
  rows->push_back(row);
  Add(row, 2, u"Deburr", false);
  Add(row, 2, u"Deburr <1>", false);
  syncPart->names.NextNumber(u"Deburr");  // the document has given out "Deburr" and "Deburr <1>"
  syncPart->names.NextNumber(u"Deburr");
  rows->front().type = 3;
  configuration->SyncCustomOperationsWithTemplate();

  const std::vector<CustomOperationInterface*> after = Operations();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(HoldsEachOnce(configuration->GetCustomOperations()));
  for (CustomOperationInterface* operation : after) EXPECT_EQ(operation->GetKind(), 3);
  // The two replacements come first and keep their flag; the added operation follows at the end.
  EXPECT_FALSE(after[0]->IsAlwaysIncluded());
  EXPECT_FALSE(after[1]->IsAlwaysIncluded());
  EXPECT_TRUE(after[2]->IsAlwaysIncluded());
  // The part has given out 0 and 1 for this name, so the next number is 2. An added operation
  // takes its number from the part, unlike the replaced automatic one in the test before.
  EXPECT_EQ(after[2]->GetName(), CString(u"Deburr <2>"));
  EXPECT_EQ(Fields(after[2]).entities.size(), 5u);
  // Two replacements and one addition; the two operations they started from are no longer alive.
  EXPECT_EQ(LiveOperations(), 3);
}

TEST_F(ConfigurationOperationsHelper, RowsChangedInTheTemplate) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(std::vector<CustomOperationInfo>& rows);
    std::vector<const char16_t*> texts;  // of the operations left, in order
  } cases[] = {
      {"no longer always included: the automatic operation goes, the picked one stays",
       [](std::vector<CustomOperationInfo>& r) { r.front().always_include = false; }, {u"Mine", u"Deburr <1>"}},
      {"renamed: every operation of the row gets a new unique text",
       [](std::vector<CustomOperationInfo>& r) { r.front().name = u"Polish"; }, {u"Mine", u"Polish", u"Polish <1>"}},
      {"dropped from the template: every template-made operation of it goes",
       [](std::vector<CustomOperationInfo>& r) {
         // With the new id no row 7 is left, so both operations made from it go. Switching off
         // always_include keeps row 8 from adding one of its own, which would hide the result.
         r.front().id = 8;
         r.front().always_include = false;
       },
       {u"Mine"}},
      {"a template without rows changes nothing", [](std::vector<CustomOperationInfo>& r) { r.clear(); },
       {u"Mine", u"Deburr", u"Deburr <1>"}},
  };
  for (const Case& c : cases) {
    // The configuration is shared by all the cases, so its operations are cleared before the next
    // row set is built.
    configuration->DestroyCustomOperations();
    rows->assign({OperationRow(7, u"Deburr", 2, true)});
    // A copy from before the change, since the operations have to be added as the old row
    // describes them.
    const CustomOperationInfo row = rows->front();
    Add(OperationRow(0, u"Mine", 2, false), 2, u"Mine", false, true);
    Add(row, 2, u"Deburr", true);
    Add(row, 2, u"Deburr <1>", false);
    c.change(*rows);
    configuration->SyncCustomOperationsWithTemplate();
    std::vector<CString> texts;
    for (CustomOperationInterface* operation : configuration->GetCustomOperations()) texts.push_back(operation->GetName());
    EXPECT_EQ(texts, std::vector<CString>(c.texts.begin(), c.texts.end())) << c.what;
    // Counting the living as well as the listed shows that a removed operation was really
    // destroyed and not just taken off the list.
    EXPECT_EQ(LiveOperations(), static_cast<int>(c.texts.size())) << c.what;
    for (CustomOperationInterface* operation : configuration->GetCustomOperations())
      if (!operation->IsUserDefined() && !rows->empty()) {
        // Add sets no setup cost, so the 30 has to come from the row. For the renamed row the
        // description is also the new one, which shows that the sync writes the row's values into
        // the operations it keeps.
        EXPECT_EQ(operation->GetDescription(), rows->front().name) << c.what;
        EXPECT_DOUBLE_EQ(operation->GetSetupCostValue(), 30) << c.what;
      }
  }
}

// When no operation of the new kind can be made, the old one is still removed and no null entry
// takes its place. The user's operation stays, even with the same template id.
TEST_F(ConfigurationOperationsHelper, AKindThePartCannotMakeDropsTheRowsTemplateOperations) {
  CustomOperationInfo row = OperationRow(7, u"Fit", 8, true);
  rows->push_back(row);
  CustomOperationInterface* users = Add(row, 8, u"Mine", false, true);
  Add(row, 8, u"Fit", true);
  rows->front().type = 9;
  configuration->SyncCustomOperationsWithTemplate();
  EXPECT_EQ(Operations(), std::vector<CustomOperationInterface*>{users});
}

TEST_F(ConfigurationOperationsHelper, ClearingCostingDataKeepsFoundOperationsAndAddsTheAlwaysIncluded) {
  // Only row 3 is always included, so only that row may add an operation. Rows 2 and 4 find no
  // operation of theirs and leave nothing behind.
  rows->assign({OperationRow(1, u"Paint", 2, false), OperationRow(2, u"Paint", 2, false),
                OperationRow(3, u"Inspect", 0, true), OperationRow(4, u"Weigh", 1, false)});
  // One picked Paint for two rows of that name and kind: taken for the first only.
  CustomOperationInterface* paint = Add(OperationRow(0, u" paint ", 2, false), 2, u"Paint", false);
  // This operation and the user's next one carry the same description, which no row has. The
  // template-made one is destroyed, so its pointer must not be used after the clearing; the user's
  // one stays.
  CustomOperationInterface* stale = Add(OperationRow(0, u"Gone", 0, false), 0, u"Gone", false);
  CustomOperationInterface* users = Add(OperationRow(0, u"Gone", 0, false), 0, u"Mine", false, true);
  (void)stale;
  configuration->ClearCostingData(0);

  const std::vector<CustomOperationInterface*> after = Operations();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], paint);
  EXPECT_EQ(after[1], users);
  // The description " paint " was matched to "Paint", so blanks at the ends and case don't count.
  // The operation has taken over the first row's id and its unit type.
  EXPECT_EQ(paint->GetTemplateOperationId(), 1);
  EXPECT_EQ(Fields(paint).unitType, 4);
  EXPECT_EQ(Fields(paint).measured, 0) << "a picked selection is not replaced by the whole part";
  CustomOperationInterface* inspect = after[2];
  EXPECT_EQ(inspect->GetKind(), 0);
  EXPECT_TRUE(inspect->IsAlwaysIncluded());
  // First use of this name gives number 0, and the text then has no suffix.
  EXPECT_EQ(inspect->GetName(), CString(u"Inspect"));
  EXPECT_EQ(inspect->GetDescription(), CString(u"Inspect"));
  EXPECT_DOUBLE_EQ(inspect->GetRate(), 2.5);
  EXPECT_EQ(LiveOperations(), 3);
}

// An automatic operation is measured over the whole part again, with the geometry that belongs to
// its kind. A picked one keeps the user's selection and is only resolved again.
TEST_F(ConfigurationOperationsHelper, RemeasureHandsEachAutomaticKindItsGeometry) {
  struct Case {
    int32_t kind;
    size_t entities;
  } cases[] = {{2, 3}, {3, 5}, {4, 8}, {6, 1}, {7, 1}, {8, 0}};
  for (const Case& c : cases) {
    CustomOperationInterface* automatic = Add(OperationRow(1, u"Op", c.kind, true), c.kind, u"Op", true);
    // Two entities match none of the expected counts, so a selection that was left alone can't
    // pass. For kind 8 the two must even be cleared to none.
    Fields(automatic).entities.resize(2);
    CustomOperationInterface* picked = Add(OperationRow(1, u"Op", c.kind, false), c.kind, u"Op", false);
    configuration->RemeasureCustomOperations();
    EXPECT_EQ(Fields(automatic).entities.size(), c.entities) << "kind " << c.kind;
    EXPECT_EQ(Fields(automatic).measured, 1) << "kind " << c.kind;
    EXPECT_EQ(Fields(picked).measured, 0) << "kind " << c.kind;
    EXPECT_EQ(Fields(picked).resolved, 1) << "kind " << c.kind;
    // Leaves the list empty, so the next kind is not measured together with operations of this
    // one.
    configuration->DestroyCustomOperations();
  }
}

// The definition is found by its description, whatever the case, so "PAINT" fits both operations
// and only the user flag tells them apart. The text keeps its ending: "Paint - 2" becomes "Lacquer
// - 2".
TEST_F(ConfigurationOperationsHelper, EditingADefinitionTouchesOnlyTheUsersOperations) {
  CustomOperationInterface* users = Add(OperationRow(0, u"Paint", 2, false), 2, u"Paint - 2", false, true);
  CustomOperationInterface* made = Add(OperationRow(3, u"paint", 2, false), 2, u"Paint - 1", false);
  configuration->EditCustomOperation(u"PAINT", u"Lacquer", 4.0, 12.0, 0);
  EXPECT_EQ(users->GetName(), CString(u"Lacquer - 2"));
  EXPECT_EQ(users->GetDescription(), CString(u"Lacquer"));
  EXPECT_DOUBLE_EQ(users->GetRate(), 4.0);
  EXPECT_DOUBLE_EQ(users->GetSetupCostValue(), 12.0);
  EXPECT_EQ(users->GetSetupDistribution(), 0);
  EXPECT_EQ(made->GetName(), CString(u"Paint - 1"));
  EXPECT_EQ(made->GetDescription(), CString(u"paint"));
}

}  // namespace configtest
