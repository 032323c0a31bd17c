// Bends, hems and punches of a sheet-metal body on a real template file: the user's cost, the costing
// options' fixed cost and its rule, the template's default operations and the hem's fall-back, a punch's
// operation by its tool's title and its hits in a pattern, the texts and the records.
#include <gtest/gtest.h>

#include <memory>

#include "BendFeature.h"
#include "CostingOptions.h"
#include "EngineFactories.h"
#include "FakeMachiningBody.h"
#include "FakeSheetMetalBody.h"
#include "FeatureCounter.h"
#include "HemFeature.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "ModelInterface.h"
#include "MorvaneFeatureManager.h"
#include "PunchFeature.h"
#include "SheetMetalBendRuleStep.h"
#include "mvcRuleStructureInfo.h"
#include "SheetMetalTestTemplate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

using namespace Morvhost;
using Weldment::BendFeature;
using Weldment::HemFeature;
using Weldment::PunchFeature;
using Weldment::machiningtest::MachiningTextsScope;
using Weldment::machiningtest::MemoryArchive;
using sheetmetaltest::FakeSheetMetalBody;
using sheetmetaltest::SheetMetalTestTemplate;

namespace {

// Ids and selection go to the stand-in document.
class FeatureDocument : public Weldment::ModelInterface {
 public:
  IModelDocument* model = nullptr;
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    object = ::GetObjectByPersistentID(id, model);
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override { id = ::GetPersistentID(model, object); }
  void SelectFeature(IUnknown*, int32_t append, int32_t option) override { selections.push_back({append, option}); }
  std::vector<std::pair<int32_t, int32_t>> selections;
};

class SheetMetalFeatureTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    app->SetDistinctProxies(false);
    body.costing = t.file;
    body.material.materialId = t.material;
    body.material.thicknessId = t.thickness;
    body.model = &document;
  }
  void TearDown() override {
    features.clear();
    counter.reset();
    HostModelTest::TearDown();
  }
  void OpenPart(const host::TestModelBuilder& b) {
    Open(b.Part());
    document.model = model;
  }
  template <class Feature>
  Feature& Make(IDispatch* host = nullptr) {
    features.push_back(std::make_unique<Feature>(&body, &manager, counter.get(), CComPtr<IDispatch>(host)));
    return static_cast<Feature&>(*features.back());
  }

  MachiningTextsScope texts;
  SheetMetalTestTemplate t{0};
  FakeSheetMetalBody body;
  FeatureDocument document;
  Weldment::MorvaneFeatureManager manager{false};
  // The counter keeps the model of its last pass until it goes.
  std::unique_ptr<Weldment::FeatureCounter> counter = std::make_unique<Weldment::FeatureCounter>();
  Weldment::CostingOptions options;
  std::vector<std::unique_ptr<Weldment::mvcFeatureInterface>> features;
};

using BendFeature_ = SheetMetalFeatureTest;
using HemFeature_ = SheetMetalFeatureTest;
using PunchFeature_ = SheetMetalFeatureTest;

}  // namespace

TEST_F(BendFeature_, PricedFromTheDefaultBendOrTheUsersCost) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  t.file->SetDefaultOperation(4, brake);
  t.Cost(brake, 2.5);
  BendFeature& bend = Make<BendFeature>();
  bend.Update();
  EXPECT_EQ(bend.GetOperationId(), brake);
  EXPECT_DOUBLE_EQ(bend.GetCost(), 2.5);
  EXPECT_EQ(bend.GetOperationName(), CString(u"Press brake"));
  EXPECT_FALSE(bend.IsCostMissing());

  // A typed 0 is a cost: it prices the bend 0 and nothing is missing; flag 2 of Reset keeps it.
  bend.SetUserCost(0.0);
  bend.Update();
  EXPECT_DOUBLE_EQ(bend.GetCost(), 0.0);
  EXPECT_FALSE(bend.IsCostMissing());
  bend.Reset(2);
  EXPECT_TRUE(bend.HasUserCost());
  EXPECT_EQ(bend.GetOperationId(), 0);
  EXPECT_TRUE(bend.GetOperationName().IsEmpty());
  bend.Reset(0);
  EXPECT_FALSE(bend.HasUserCost());

  // No cost row: priced 0 and flagged.
  body.material.thicknessId = t.thickness + 99;
  bend.Update();
  EXPECT_TRUE(bend.IsCostMissing());
  EXPECT_EQ(bend.GetOperationId(), 0);
  EXPECT_DOUBLE_EQ(bend.GetCost(), 0.0);
}

TEST_F(BendFeature_, OptionsCostFollowsTheRule) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  t.file->SetDefaultOperation(4, brake);
  t.Cost(brake, 2.5);
  body.options = &options;
  options.SetUseCustomBendCost(1);
  options.SetCustomBendCost(7.0);
  struct Case {
    int32_t rule;
    int useSwitch;
    bool usesOptions;
  } cases[] = {{-1, 1, true}, {0, 1, false}, {1, 0, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << ", switch " << c.useSwitch);
    options.SetUseCustomBendCost(c.useSwitch);
    BendFeature& bend = Make<BendFeature>();
    bend.SetCustomCostRule(c.rule);
    bend.Update();
    EXPECT_EQ(bend.UsesCustomCost(), c.usesOptions);
    EXPECT_DOUBLE_EQ(bend.GetCost(), c.usesOptions ? 7.0 : 2.5);
    EXPECT_EQ(bend.GetOperationId(), c.usesOptions ? 0 : brake);
    EXPECT_EQ(bend.GetOperationName(),
              CString(c.usesOptions ? u"Fixed bend cost from the costing options" : u"Press brake"));
  }
  BendFeature& bend = Make<BendFeature>();
  bend.RequestRecalculate();
  Make<HemFeature>().RequestRecalculate();
  EXPECT_EQ(body.recalculations, (std::vector<bool>{false, true}));
}

TEST_F(HemFeature_, FallsBackToTheDefaultBend) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  const int32_t hemming = t.Operation(u"Hemming", 8);
  t.file->SetDefaultOperation(4, brake);
  t.file->SetDefaultOperation(8, hemming);
  t.Cost(brake, 3.0);
  HemFeature& hem = Make<HemFeature>();
  hem.Update();
  EXPECT_EQ(hem.GetOperationId(), brake);
  EXPECT_DOUBLE_EQ(hem.GetCost(), 3.0);
  EXPECT_FALSE(hem.IsCostMissing());
  EXPECT_NE(hem.GetCostText().Find(u"*"), -1);  // per-instance calculation

  t.Cost(hemming, 4.0);
  HemFeature& priced = Make<HemFeature>();
  priced.Update();
  EXPECT_EQ(priced.GetOperationId(), hemming);
  EXPECT_DOUBLE_EQ(priced.GetCost(), 4.0);

  // A typed cost shows as money only, and so does a protected copy's calculation.
  priced.SetUserCost(1.5);
  priced.Update();
  EXPECT_EQ(priced.GetCostText().Find(u"*"), -1);
  priced.SetUserCost(-1.0);
  body.info.protected_copy = true;
  priced.Update();
  EXPECT_EQ(priced.GetCostText().Find(u"*"), -1);
  EXPECT_FALSE(priced.GetCostText().IsEmpty());
}

TEST_F(PunchFeature_, OperationIsFoundByTheExactToolTitle) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  b.Feature("Form1", "FormToolInstance").FeatureProperty("path", "/tools/50%_tool.mrvprt");
  const int formId = b.LastTreeId();
  OpenPart(b);
  const int32_t other = t.Operation(u"500-tool", 1);
  const int32_t own = t.Operation(u"50%_TOOL", 1);
  t.Cost(other, 9.0);
  t.Cost(own, 1.25);
  CComPtr<IFeature> form = Feature(formId);
  PunchFeature& punch = Make<PunchFeature>(form);
  punch.Update();
  EXPECT_EQ(punch.GetOperationId(), own);
  EXPECT_DOUBLE_EQ(punch.GetCost(), 1.25);
  EXPECT_FALSE(punch.IsLibraryFeaturePunch());
  EXPECT_NE(punch.GetCostText().Find(u"*"), -1);
  body.info.protected_copy = true;
  punch.Update();
  EXPECT_EQ(punch.GetCostText().Find(u"*"), -1);
}

TEST_F(PunchFeature_, PatternMultipliesTheToolsHits) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  b.Feature("Form1", "FormToolInstance").FeatureProperty("path", "/tools/louver.mrvprt").FeatureProperty("count", "3");
  const int formId = b.LastTreeId();
  b.SubFeature("Form1-Body", "BodyRef");  // what the pattern repeats
  const int seedId = b.LastTreeId();
  b.Feature("Single", "LibraryFeature").FeatureProperty("path", "/tools/slot.mrvprt").FeatureProperty("count", "2");
  const int singleId = b.LastTreeId();
  b.Feature("LPattern1", "LPattern").Pattern(4, 1, 0, {seedId});
  OpenPart(b);
  CComPtr<IMorvApp> hostApp(static_cast<IMorvApp*>(app.p));
  counter->Attach(hostApp, model);
  Weldment::FeatureEntry entry;
  CComPtr<IFeature> form = Feature(formId), single = Feature(singleId);
  entry.FeatureIds = {GetPersistentID(model, form), GetPersistentID(model, single)};
  manager.SetCurrentEntry(&entry);

  PunchFeature& patterned = Make<PunchFeature>(form);
  EXPECT_EQ(patterned.GetCount(), 1);
  EXPECT_TRUE(patterned.RebindHostFeature());
  EXPECT_EQ(patterned.GetCount(), 12);
  EXPECT_EQ(patterned.GetHostFeatureName(), CString(u"Form1"));
  patterned.Select(true);
  PunchFeature& alone = Make<PunchFeature>(single);
  EXPECT_TRUE(alone.RebindHostFeature());
  EXPECT_EQ(alone.GetCount(), 2);
  EXPECT_TRUE(alone.IsLibraryFeaturePunch());
  alone.Select(false);
  EXPECT_EQ(document.selections, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {0, 1}}));

  // Once recorded in the body, a punch is left alone by the rebind.
  alone.RecordInBody();
  EXPECT_TRUE(alone.IsRecordedInBody());
  EXPECT_EQ(body.tracked.size(), 1u);
  EXPECT_FALSE(alone.RebindHostFeature());
  manager.SetCurrentEntry(nullptr);
}

TEST_F(PunchFeature_, RecordsKeepTheirGates) {
  // The punch stores its options flag before its rule, the hem the other way round.
  for (int version : {2, 3, 6, 7, 14}) {
    SCOPED_TRACE(version);
    BendFeature& bend = Make<BendFeature>();
    HemFeature& hem = Make<HemFeature>();
    PunchFeature& punch = Make<PunchFeature>();
    for (Weldment::SheetMetalFeatureBase* f : {static_cast<Weldment::SheetMetalFeatureBase*>(&bend),
                                               static_cast<Weldment::SheetMetalFeatureBase*>(&hem),
                                               static_cast<Weldment::SheetMetalFeatureBase*>(&punch)}) {
      f->SetName(u"F");
      f->SetOperationId(5);
      f->SetUserCost(2.0);
      f->SetCustomCostRule(1);
    }
    bend.SetUserSelectedOperation(true);
    BendFeature& readBend = Make<BendFeature>();
    HemFeature& readHem = Make<HemFeature>();
    PunchFeature& readPunch = Make<PunchFeature>();
    const std::pair<Weldment::SheetMetalFeatureBase*, Weldment::SheetMetalFeatureBase*> pairs[] = {
        {&bend, &readBend}, {&hem, &readHem}, {&punch, &readPunch}};
    for (const auto& [written, read] : pairs) {
      MemoryArchive archive(version);
      written->Write(archive.Writer());
      archive.Writer() << 77;
      mvuStreamReader& reader = archive.Reader();
      read->Read(reader);
      if (version > 13) {  // the whole record was read: the next value follows it
        int next = 0;
        reader >> next;
        EXPECT_EQ(next, 77);
      }
    }
    for (Weldment::SheetMetalFeatureBase* f : {static_cast<Weldment::SheetMetalFeatureBase*>(&readBend),
                                               static_cast<Weldment::SheetMetalFeatureBase*>(&readHem),
                                               static_cast<Weldment::SheetMetalFeatureBase*>(&readPunch)}) {
      EXPECT_EQ(f->GetName(), CString(u"F"));
      EXPECT_EQ(f->GetOperationId(), 5);
      EXPECT_DOUBLE_EQ(f->GetUserCost(), 2.0);
    }
    // Only the versions that stored them bring the rule back; the reading stays aligned either way.
    EXPECT_EQ(readBend.GetCustomCostRule(), version > 6 ? 1 : -1);
    EXPECT_EQ(readHem.GetCustomCostRule(), version > 5 ? 1 : -1);
    EXPECT_EQ(readPunch.GetCustomCostRule(), version > 5 ? 1 : -1);
    EXPECT_EQ(readBend.HasUserSelectedOperation(), version > 13);
    EXPECT_EQ(readPunch.GetCount(), 1);
  }
}

namespace {

using SheetMetalBendRuleStep_ = SheetMetalFeatureTest;

// A rule of the template of the given structure (11: the bends' weight rules). Its id.
int32_t AddRule(SheetMetalTestTemplate& t, const char16_t* name, int32_t structure) {
  Weldment::mvcRuleStructureInfo rule;
  rule.name = name;
  rule.category = 0;
  rule.structure = structure;
  t.file->SetRule(rule);
  return rule.id;
}

// A parameter row of a rule: bounds and operation name as the template editor stores them.
void AddRuleRow(SheetMetalTestTemplate& t, int32_t ruleId, const char16_t* values) {
  Weldment::mvcRuleParametersInfo parameters;
  parameters.RuleID = ruleId;
  parameters.ParameterNumber = 3;
  parameters.ParameterNames = u"lower;upper;operation";
  parameters.ParameterType = 0;
  parameters.ParameterValues = values;
  t.file->SetRuleParameter(parameters);
}

// A bend rule of the template with its one parameter row. Its id.
int32_t AddBendRule(SheetMetalTestTemplate& t, const char16_t* name, const char16_t* values) {
  const int32_t id = AddRule(t, name, 11);
  AddRuleRow(t, id, values);
  return id;
}

}  // namespace

// Weight strictly inside the bounds: the bends the user left alone take the rule's operation and get
// their own back on the next restore; of two rules that hold the first decides; a bend the user chose
// keeps its operation unless it was deleted from the template since; a bound itself is outside; rule texts
// without bounds and an operation never hold.
TEST_F(SheetMetalBendRuleStep_, WeightRuleSetsAndRestoresTheBendsOperation) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  const int32_t heavy = t.Operation(u"Heavy, brake", 4);
  const int32_t tandem = t.Operation(u"Tandem brake", 4);
  const int32_t retired = t.Operation(u"Retired brake", 4);
  t.file->SetDefaultOperation(4, brake);
  for (int32_t id : {brake, heavy, tandem, retired}) t.Cost(id, 1.0 + id);
  AddBendRule(t, u"Broken", u"abc;def");
  AddBendRule(t, u"Empty", u";;");
  AddBendRule(t, u"Bounds only", u"0;100");
  AddBendRule(t, u"Heavy parts", u"10;20;Heavy, brake");
  AddBendRule(t, u"Very heavy parts", u"12;30;Tandem brake");
  BendFeature& free = Make<BendFeature>();
  BendFeature& chosen = Make<BendFeature>();
  free.Update();
  chosen.SetOperationId(brake);
  chosen.SetUserSelectedOperation(true);
  chosen.Update();
  BendFeature& orphan = Make<BendFeature>();
  orphan.SetOperationId(retired);
  orphan.SetUserSelectedOperation(true);
  orphan.Update();
  t.file->DeleteOperation(retired);
  body.features = {&free, &chosen, &orphan};

  Weldment::SheetMetalBendRuleStep step(&body);
  // The operation the user chose is gone: the bend takes the rule's, and on restore the template's default
  // bend operation, as the name it had is no longer in the template.
  body.weight = 15.0;
  step.Apply();
  EXPECT_EQ(orphan.GetOperationId(), heavy);
  EXPECT_TRUE(orphan.IsOperationSetByRule());
  step.Restore();
  EXPECT_EQ(orphan.GetOperationId(), brake);
  EXPECT_FALSE(orphan.IsOperationSetByRule());
  body.features = {&free, &chosen};
  struct Case {
    double weight;
    int32_t expected;
  } cases[] = {{15.0, heavy}, {11.0, heavy}, {25.0, tandem}, {10.0, brake}, {20.0, tandem}, {40.0, brake},
               {5.0, brake}};
  // The recalculation's single pass ends where a restore and an apply end.
  for (bool single : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weight << (single ? " in one pass" : ""));
    body.weight = c.weight;
    if (single) {
      step.Run();
    } else {
      step.Restore();
      step.Apply();
    }
    EXPECT_EQ(free.GetOperationId(), c.expected);
    EXPECT_EQ(free.IsOperationSetByRule(), c.expected != brake);
    EXPECT_EQ(chosen.GetOperationId(), brake);
  }
  // A weight change without a restore between: the bends follow, and go back once no rule holds.
  body.weight = 15.0;
  step.Apply();
  body.weight = 25.0;
  step.Apply();
  EXPECT_EQ(free.GetOperationId(), tandem);
  body.weight = 50.0;
  step.Apply();
  EXPECT_EQ(free.GetOperationId(), brake);
  EXPECT_FALSE(free.IsOperationSetByRule());
  body.weight = 15.0;
  step.Apply();
  step.Restore();
  EXPECT_EQ(free.GetOperationId(), brake);
  EXPECT_FALSE(free.IsOperationSetByRule());
}

// A rule's values are its first parameter row; the rows of a second row of that rule, and of a rule of
// another kind, decide nothing for the bends.
TEST_F(SheetMetalBendRuleStep_, FirstParameterRowOfABendRuleDecides) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  const int32_t heavy = t.Operation(u"Heavy brake", 4);
  const int32_t tandem = t.Operation(u"Tandem brake", 4);
  t.file->SetDefaultOperation(4, brake);
  for (int32_t id : {brake, heavy, tandem}) t.Cost(id, 1.0 + id);
  AddRuleRow(t, AddRule(t, u"Heavy parts cost more", 14), u"0;100;Tandem brake");
  AddRuleRow(t, AddBendRule(t, u"Heavy parts", u"10;20;Heavy brake"), u"0;100;Tandem brake");
  BendFeature& bend = Make<BendFeature>();
  bend.Update();
  body.features = {&bend};
  Weldment::SheetMetalBendRuleStep step(&body);
  for (const auto& [weight, expected] : {std::pair{15.0, heavy}, std::pair{50.0, brake}}) {
    SCOPED_TRACE(weight);
    body.weight = weight;
    step.Run();
    EXPECT_EQ(bend.GetOperationId(), expected);
  }
}

// Decimal commas in the bounds of a template that writes them; the operation's own comma stays.
TEST_F(SheetMetalBendRuleStep_, DecimalCommaBoundsOfATemplateWithCommas) {
  const int32_t brake = t.Operation(u"Press brake", 4);
  const int32_t heavy = t.Operation(u"Heavy, brake", 4);
  t.file->SetDefaultOperation(4, brake);
  t.Cost(brake, 1.0);
  t.Cost(heavy, 2.0);
  Weldment::mvcTemplateInfo info;
  t.file->GetTemplateInfo(info);
  info.delimiter = 1;
  t.file->SetTemplateInfo(info);
  AddBendRule(t, u"Heavy parts", u"1,5;3,5;Heavy, brake");
  BendFeature& bend = Make<BendFeature>();
  bend.Update();
  body.features = {&bend};
  body.weight = 2.0;
  Weldment::SheetMetalBendRuleStep step(&body);
  step.Apply();
  EXPECT_EQ(bend.GetOperationId(), heavy);
  body.weight = 3.6;
  step.Apply();
  EXPECT_EQ(bend.GetOperationId(), brake);
}
