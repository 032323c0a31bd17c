// The template rules of a machined body over stand-in parts and a real machining template whose rules are
// written through the store: conditions (decimal comma, strict ranges, material names), operations, markup
// and costs made and withdrawn, the stock allowances applied and undone, the hole-milling threshold, the
// plate-stock switch and the hole operations chosen by annotated tolerances.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperationTestSupport.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningBodyRules.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmHoleFeature.h"
#include "mvmMaterialFullInfo.h"
#include "mvmMillingFeature.h"
#include "mvmPlateFullInfo.h"
#include "mvmTemplateInfo.h"

#include "host/TestModelBuilder.h"

namespace machining_body_rules_test {

using Weldment::MachiningBodyRules;

// Checks how rules stored in a machining template change a machined body, and how their results
// are withdrawn again. A test builds a part and its body, writes a rule as one semicolon-separated
// text through the store, and runs the body's rules object. Results are read from the body's
// members, which this subclass makes public. Changing or dropping a rule in the store does not
// touch the body by itself; the next apply, refresh or check call does. The material has to be in
// the store before a body is made, because the body looks it up by id.
class RuleBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  using Weldment::MachiningBody::convertedMillingFeatures;
  using Weldment::MachiningBody::customOperations;
  using Weldment::MachiningBody::holeRuleCache;
  using Weldment::MachiningBody::holes;
  using Weldment::MachiningBody::machiningTemplate;
  using Weldment::MachiningBody::markupRuleId;
  using Weldment::MachiningBody::materialCost;
  using Weldment::MachiningBody::platePreviousStockType;
  using Weldment::MachiningBody::ruleBlockAllowances;
  using Weldment::MachiningBody::ruleCostOperations;
  using Weldment::MachiningBody::ruleCylinderAllowances;
  using Weldment::MachiningBody::rulePlateAllowance;
  using Weldment::MachiningBody::stockMaterial;
  using Weldment::MachiningBody::stockType;
};

class RulesTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    // The rule conditions below name this material as "Steel;C45": general name first, then
    // specific name.
    Weldment::mvmMaterialFullInfo material;
    material.name = material.specific_name = u"C45";
    material.general_name = u"Steel";
    material.density = 7850.0;
    Store().SetMaterial(material, 0, 1);
    // SetMaterial fills in the id of the record it is given. MakeBody, the plates and the reaming
    // rows all refer to the material by it.
    materialId = material.id;
    // The one operation that the operation rules below can find by name; "Polish" and "Deburr"
    // stand for names without a match.
    Weldment::CustomOperationInfo paint;
    paint.name = u"Paint";
    paint.type = 0;
    paint.cost = 3.0;
    Store().SetCustomOperation(paint);
  }
  void TearDown() override {
    // Goes from the body down to the add-in, the reverse of construction, since each object was
    // built on a pointer to the next. The process-wide add-in and bridge pointers are cleared so
    // that they do not outlast the objects behind them.
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }

  Weldment::MachiningTemplateInterface& Store() { return *fixture.Get(); }

  // Builds part, configuration and body for the named host body. The tests pass stock 1 for a
  // block, 2 for a plate and 3 for a cylinder. It returns void because the ASSERT macros need
  // that; a failed one leaves this helper before the analysis.
  void MakeBody(const host::TestModelBuilder& builder, const char16_t* name, int32_t stock) {
    Open(builder.Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<RuleBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
    body->stockType = stock;
    body->machiningTemplate = fixture.Get();
    body->stockMaterial.SetMaterial(materialId, u"C45");
    body->stockMaterial.Refresh();
    // The class and the density must have come from the store: conditions compare the class, and a
    // zero density would make the stock mass zero.
    ASSERT_EQ(body->stockMaterial.GetClassName(), CString(u"Steel"));
    ASSERT_GT(body->stockMaterial.GetDensity(), 0.0);
    // Comes last because the stock type, the template and the material must be in place before the
    // body is analysed.
    body->AnalyseBody(true);
  }
  void MakeBlock() {
    MakeBody(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}), u"Block", 1);
  }

  // Stores a rule of the given kind with its values and answers the id that tests use to find the
  // rule's results.
  int AddRule(int32_t kind, const char16_t* values, const char16_t* name = u"Rule") {
    Weldment::mvcRuleStructureInfo rule;
    // Rule names are unique in a template.
    rule.name.Format(u"%s %d", name, ++ruleCount);
    rule.category = 0;
    rule.structure = kind;
    // SetRule gives the rule its id, so it has to run before the values are stored under that id.
    Store().SetRule(rule);
    SetValues(rule.id, values);
    return rule.id;
  }
  // Removes the old rows first, so calling it again replaces the values and leaves a single row
  // numbered 0.
  void SetValues(int ruleId, const CString& values) {
    Store().DeleteRuleParameters(ruleId);
    Weldment::mvcRuleParametersInfo row;
    row.RuleID = ruleId;
    row.ParameterNumber = 0;
    row.ParameterValues = values;
    Store().SetRuleParameter(row);
  }
  // Deletes the parameters before the rule they belong to. What the rule already did to the body
  // stays until the rules are run again.
  void DropRule(int ruleId) {
    Store().DeleteRuleParameters(ruleId);
    Store().DeleteRule(ruleId);
  }
  void SetDelimiter(int delimiter) {
    std::unique_ptr<Weldment::mvmTemplateInfo> info = Store().GetTemplateInfo();
    // Starts from a copy of the stored info, so that changing the delimiter keeps the template's
    // other settings.
    Weldment::mvmTemplateInfo changed = info ? *info : Weldment::mvmTemplateInfo();
    changed.delimiter = delimiter;
    Store().SetTemplateInfo(changed);
  }
  // The rule-made custom operation of a rule; null when there is none.
  Weldment::CustomOperationInterface* RuleOperation(int ruleId) {
    // Both checks are needed: the flag leaves out operations that no rule made, the id leaves out
    // those of other rules.
    for (auto* operation : body->customOperations)
      if (operation->IsRuleApplied() && operation->GetRuleId() == ruleId) return operation;
    return nullptr;
  }
  Weldment::CostCustomOperation* CostOperation(int ruleId) {
    // A cost operation carries the id of its rule as its own id, so no separate rule id is
    // compared here.
    for (auto* operation : body->ruleCostOperations)
      if (operation->GetId() == ruleId) return operation;
    return nullptr;
  }
  MachiningBodyRules& Rules() { return body->GetRules(); }

  FakeBridge bridge;
  // The engine's own custom operation kinds, which the operation rules make.
  customoptest::CustomOperationScope operationKinds;
  // Outlives the body, which holds its template.
  Weldment::machiningtest::TemplateFixture fixture;
  int materialId = 0;
  // Counts across all AddRule calls of a test, which keeps names unique even when two rules are
  // given the same text.
  int ruleCount = 0;
  // Declared in order of construction, so if TearDown did not reset them, implicit destruction
  // would still start with the body.
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  std::unique_ptr<RuleBody> body;
};

using MachiningBodyRulesTest = RulesTest;

// ---- Conditions, with operation rules as the witness ----

TEST_F(MachiningBodyRulesTest, ConditionsOfTheRuleKinds) {
  MakeBlock();
  // The bounds are built from the body's own mass, so the equal-to-bound case uses exactly the
  // number the rule compares.
  const double mass = body->GetStockWeight(false, nullptr);
  ASSERT_GT(mass, 0.0);
  auto text = [](double value) {
    char buffer[64];
    // Seventeen significant digits bring a double back to the same value when read again. With
    // fewer, a bound meant to equal the size could land just beside it.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return CString::FromUtf8(buffer);
  };
  struct Case {
    const char* what;
    int32_t kind;
    CString values;
    int delimiter;
    bool added;
  };
  // The stock's sizes in the template's millimetres (the block is 100 x 60 x 20 mm, the stock a little more).
  mvuVec3d size;
  body->GetStockBoxSize(&size, false);
  const double largest = std::max({size.X(), size.Y(), size.Z()});
  ASSERT_GT(largest, 99.0);
  // "<n - 1>,5;<n>,999" with n the whole millimetres of the largest size: with the setting 1 the range holds
  // it, with the setting 0 the upper bound reads n, not above the size.
  const int whole = static_cast<int>(largest);
  // For a largest size of 100 the text is "99,5;100,999;Paint". The setting 1 reads 99.5 to
  // 100.999, which holds 100; the setting 0 reads 99 to 100, and 100 is not strictly below 100.
  CString commaRange;
  commaRange.Format(u"%d,5;%d,999;Paint", whole - 1, whole);
  // Kind 18 takes lower and upper size, kind 1 class and material, kind 14 lower and upper stock
  // mass. In all three the third value names the operation to add.
  const Case cases[] = {
      {"largest size inside the range", 18, text(largest - 1) + u";" + text(largest + 1) + u";Paint", 0, true},
      {"a size equal to a bound is outside", 18, text(largest) + u";" + text(largest + 100) + u";Paint", 0, false},
      {"a range below the largest size", 18, u"10;30;Paint", 0, false},
      {"decimal commas read as points with the setting 1", 18, commaRange, 1, true},
      {"with the setting 0 the comma ends the number", 18, commaRange, 0, false},
      {"class and material ignoring case", 1, u"steel;c45;Paint", 0, true},
      {"another material", 1, u"Steel;S235;Paint", 0, false},
      {"stock mass inside", 14, CString(u"0;") + text(2 * mass) + u";Paint", 0, true},
      {"stock mass equal to the lower bound", 14, text(mass) + u";" + text(2 * mass) + u";Paint", 0, false},
      {"an operation the template does not know", 18, u"99;101;Polish", 0, false},
      {"fewer than three values", 18, u"99;101", 0, false},
  };
  for (const Case& c : cases) {
    // The delimiter is stored in the template and would carry over, so every case sets it, even to
    // 0.
    SetDelimiter(c.delimiter);
    const int id = AddRule(c.kind, c.values.GetString());
    Rules().ApplyRules();
    Weldment::CustomOperationInterface* made = RuleOperation(id);
    EXPECT_EQ(made != nullptr, c.added) << c.what;
    if (made) {
      EXPECT_EQ(made->GetDescription(), CString(u"Paint")) << c.what;
    }
    // Dropping the rule and refreshing also leaves the shared body without a rule operation for
    // the next case.
    DropRule(id);
    Rules().RefreshRuleResults();
    EXPECT_EQ(RuleOperation(id), nullptr) << c.what << ": pruned once the rule is gone";
  }
}

TEST_F(MachiningBodyRulesTest, OperationRulesFollowTheirConditionAndTheirOperationName) {
  MakeBlock();
  // The block is about 100 mm long, so 99 to 101 holds it and 150 to 200 further down does not.
  const int id = AddRule(18, u"99;101;Paint");
  Rules().ApplyRules();
  ASSERT_NE(RuleOperation(id), nullptr);
  Rules().ApplyRules();
  // Counts all rule-made operations, since RuleOperation stops at the first match and would not
  // notice a second copy.
  EXPECT_EQ(std::count_if(body->customOperations.begin(), body->customOperations.end(),
                          [](auto* operation) { return operation->IsRuleApplied(); }),
            1)
      << "made once";

  SetValues(id, u"150;200;Paint");
  Rules().ApplyRules();
  EXPECT_EQ(RuleOperation(id), nullptr) << "the condition no longer holds";

  SetValues(id, u"99;101;Paint");
  // Makes the operation again, so that the refresh below has something to take away.
  Rules().ApplyRules();
  ASSERT_NE(RuleOperation(id), nullptr);
  SetValues(id, u"99;101;Deburr");
  // The size condition still holds here; the changed operation name alone makes the refresh drop
  // the operation.
  Rules().RefreshRuleResults();
  EXPECT_EQ(RuleOperation(id), nullptr) << "the rule names another operation now";
}

// ---- Markup ----

TEST_F(MachiningBodyRulesTest, TheLastMarkupRuleThatHoldsWinsAndAUserChangeDetachesIt) {
  MakeBlock();
  // Both rules hold for this body, so the result shows which one wins. "Total Cost" gives markup
  // type 0 and "Material Cost" type 1, and a percentage of 8 is kept as the fraction 0.08.
  AddRule(2, u"Steel;C45;5;Total Cost");
  const int second = AddRule(2, u"Steel;C45;8;Material Cost");
  Rules().ApplyRules();
  EXPECT_TRUE(body->IsMarkUpApplied());
  EXPECT_EQ(body->GetMarkUpType(), 1);
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.08);
  EXPECT_EQ(body->markupRuleId, second);

  // A refresh only withdraws the markup of the rule that set it and does not fall back to another
  // one. The remaining 5 percent rule takes over at the next ApplyRules.
  DropRule(second);
  Rules().RefreshRuleResults();
  EXPECT_FALSE(body->IsMarkUpApplied()) << "the first rule of the kind is not the one that set it";
  Rules().ApplyRules();
  EXPECT_EQ(body->GetMarkUpType(), 0);
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.05);

  struct Case {
    const char* what;
    double userValue;
    bool detached;
  };
  // The rule's markup is 0.05: 0.0505 is 0.0005 away and stays attached, 0.07 is 0.02 away and
  // does not.
  const Case cases[] = {{"a change within 0.001 keeps the rule", 0.0505, false},
                        {"a change above 0.001 detaches it", 0.07, true}};
  for (const Case& c : cases) {
    Rules().ApplyRules();
    body->SetMarkUpPercent(c.userValue);
    // Detaching forgets only the rule's id. The markup stays on with the user's value, as the
    // checks below show.
    Rules().RefreshRuleResults();
    EXPECT_EQ(body->markupRuleId == 0, c.detached) << c.what;
    EXPECT_TRUE(body->IsMarkUpApplied()) << c.what;
    EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), c.userValue) << c.what;
  }
  // The pane marks the user's change: the rule does not set the markup again.
  body->SetMarkUpEdited(true);
  // The 5 percent rule is still in the template and its condition holds, so the markup staying at
  // 0.07 is due to the edited mark.
  Rules().ApplyRules();
  EXPECT_DOUBLE_EQ(body->GetMarkUpPercent(), 0.07);
}

// ---- Fixed and percentage costs ----

TEST_F(MachiningBodyRulesTest, CostRulesMakeRefreshAndRemoveTheirOperations) {
  MakeBlock();
  // Set by hand to give the percentage rule a round base: 10 percent of 200 is 20, and 15 percent
  // after the change is 30.
  body->materialCost = 200.0;
  // Kind 12 reads class, material and a fixed amount; kind 13 reads class, material, a percentage
  // and the cost it is taken from.
  const int fixed = AddRule(12, u"Steel;C45;12.5", u"Handling");
  const int percentage = AddRule(13, u"Steel;C45;10;Material Cost", u"Certificate");
  // The range holds the body, but the fourth value naming the base cost is absent. The operation
  // is still made, with a cost of zero.
  const int short_ = AddRule(17, u"0;1e9;10", u"Three values");
  Rules().ApplyRules();
  ASSERT_NE(CostOperation(fixed), nullptr);
  EXPECT_DOUBLE_EQ(CostOperation(fixed)->GetCost(), 12.5);
  // The name is read back from the store because AddRule adds a number to it.
  EXPECT_EQ(CostOperation(fixed)->GetDisplayText(), Store().GetRuleName(fixed));
  EXPECT_EQ(CostOperation(fixed)->GetOwner(), body.get());
  ASSERT_NE(CostOperation(percentage), nullptr);
  EXPECT_DOUBLE_EQ(CostOperation(percentage)->GetCost(), 20.0);
  ASSERT_NE(CostOperation(short_), nullptr);
  EXPECT_DOUBLE_EQ(CostOperation(short_)->GetCost(), 0.0) << "a percentage rule needs four values";

  SetValues(percentage, u"Steel;C45;15;Material Cost");
  SetValues(fixed, u"Steel;C45;14");
  // The rule's amount has just become 14, so a cost of 5 after the refresh shows that the override
  // wins over the new value.
  CostOperation(fixed)->SetCostOverride(5.0);
  Rules().RefreshRuleResults();
  EXPECT_DOUBLE_EQ(CostOperation(percentage)->GetCost(), 30.0);
  EXPECT_DOUBLE_EQ(CostOperation(fixed)->GetCost(), 5.0) << "the user's cost stays";

  // The body is of C45, so naming S235 ends the condition. The operation goes even though the user
  // had set its cost.
  SetValues(fixed, u"Steel;S235;14");
  Rules().ApplyRules();
  EXPECT_EQ(CostOperation(fixed), nullptr) << "the condition no longer holds";
  DropRule(percentage);
  Rules().RefreshRuleResults();
  EXPECT_EQ(CostOperation(percentage), nullptr) << "the rule is gone";
  EXPECT_NE(CostOperation(short_), nullptr);
}

// The good rule is added after the two bad ones, so its cost shows that a value which fails to
// parse does not stop the pass.
TEST_F(MachiningBodyRulesTest, ARuleWhoseNumbersDoNotParseIsSkippedAndTheOthersApply) {
  MakeBlock();
  const int bad = AddRule(12, u"Steel;C45;abc", u"Broken");
  // Has both an empty value in the middle and a last value that is not a number.
  const int gap = AddRule(16, u"12;;x", u"Gap");
  const int good = AddRule(12, u"Steel;C45;4", u"Good");
  Rules().ApplyRules();
  EXPECT_EQ(CostOperation(bad), nullptr);
  EXPECT_EQ(CostOperation(gap), nullptr);
  ASSERT_NE(CostOperation(good), nullptr);
  EXPECT_DOUBLE_EQ(CostOperation(good)->GetCost(), 4.0);
}

// ---- Stock allowances ----

TEST_F(MachiningBodyRulesTest, BlockAllowancesAreAppliedInOrderAndUndoneWhereTheyStillHold) {
  MakeBlock();
  // The values come in pairs of minus and plus for X, Y and Z. So 1;2;3;4;5;6 gives minus (1, 3,
  // 5) and plus (2, 4, 6).
  const int id = AddRule(8, u"1;2;3;4;5;6");
  ASSERT_TRUE(Rules().ApplyStockAllowanceRule(8));
  mvuVec3d minus, plus;
  body->GetStockOffsetsMinus(&minus);
  body->GetStockOffsetsPlus(&plus);
  EXPECT_EQ(minus, mvuVec3d(1, 3, 5));
  EXPECT_EQ(plus, mvuVec3d(2, 4, 6));
  // The body remembers what the rule set. The later undo compares the current sides with this
  // list.
  EXPECT_EQ(body->ruleBlockAllowances, (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // The user moved one side since: that side is the user's.
  mvuVec3d changed(7, 3, 5);
  body->SetStockOffsetsMinus(&changed);
  DropRule(id);
  // With the rule gone, each side still equal to the remembered value returns to 0. Minus X is now
  // 7 and not 1, so it is kept.
  Rules().CheckBlockAllowances();
  body->GetStockOffsetsMinus(&minus);
  body->GetStockOffsetsPlus(&plus);
  EXPECT_EQ(minus, mvuVec3d(7, 0, 0));
  EXPECT_EQ(plus, mvuVec3d(0, 0, 0));
  EXPECT_TRUE(body->ruleBlockAllowances.empty());

  // The six-value rule was dropped above, so this short one is the only rule of its kind and the
  // refusal is its own.
  AddRule(8, u"1;2;3;4;5");
  EXPECT_FALSE(Rules().ApplyStockAllowanceRule(8)) << "five values";
}

TEST_F(MachiningBodyRulesTest, CylinderAllowancesGiveHalfTheDiameterAllowanceRadially) {
  MakeBody(host::TestModelBuilder().Cylinder("Shaft", {0, 0, 0}, {0, 0, 1}, 0.02, 0.1), u"Shaft", 3);
  // The values are the allowance on the diameter, then the plus length, then the minus length.
  const int id = AddRule(9, u"2;5;3");
  ASSERT_TRUE(Rules().ApplyStockAllowanceRule(9));
  // The getter answers twice the radial offset, so an allowance of 2 on the diameter, 1 on each
  // side, reads as 2 again.
  EXPECT_NEAR(body->GetCylinderRadialOffsetTwice(), 2.0, 1e-9);
  EXPECT_NEAR(body->GetCylinderPlusLength(), 5.0, 1e-9);
  EXPECT_NEAR(body->GetCylinderMinusLength(), 3.0, 1e-9);
  EXPECT_EQ(body->ruleCylinderAllowances, (std::vector<double>{2, 5, 3}));
  DropRule(id);
  // No value was changed since the rule set it, so all three go back to zero and the remembered
  // list is emptied.
  Rules().CheckCylinderAllowances();
  EXPECT_NEAR(body->GetCylinderRadialOffsetTwice(), 0.0, 1e-9);
  EXPECT_NEAR(body->GetCylinderPlusLength(), 0.0, 1e-9);
  EXPECT_NEAR(body->GetCylinderMinusLength(), 0.0, 1e-9);
  EXPECT_TRUE(body->ruleCylinderAllowances.empty());
}

TEST_F(MachiningBodyRulesTest, APlateAllowanceTakesTheNearestThickerPlateAndIsUndone) {
  // Adds a C45 plate of the given thickness and answers the thickness id, which AddPlate fills in
  // and the body uses to name its plate.
  auto addPlate = [this](double thickness) {
    Weldment::mvmPlateFullInfo plate;
    plate.id = materialId;
    plate.name = plate.specific_name = u"C45";
    plate.general_name = u"Steel";
    plate.specific_id = Store().GetSpecificId(plate);
    plate.stock_material_id = materialId;
    plate.stock_type = 2;
    plate.stock_type_id = Store().GetStockTypeId(2);
    plate.thickness = thickness;
    plate.cost = 1.0;
    Store().AddPlate(plate);
    return plate.thickness_id;
  };
  const int ten = addPlate(10.0);
  const int twelve = addPlate(12.0);
  MakeBody(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01}), u"Plate", 2);
  // Starts from the 10 mm plate, the thickness of the part itself.
  body->SetPlateThicknessId(ten);
  const int id = AddRule(10, u"2");
  // The allowance of 2 asks for 10 + 2 = 12 mm, so the 12 mm plate is chosen. The remembered
  // allowance lets the next check go back to the 10 mm plate once the rule is gone.
  Rules().CheckPlateAllowance();
  EXPECT_EQ(body->GetPlateThicknessId(), twelve);
  EXPECT_DOUBLE_EQ(body->rulePlateAllowance, 2.0);
  DropRule(id);
  Rules().CheckPlateAllowance();
  EXPECT_EQ(body->GetPlateThicknessId(), ten);
  EXPECT_DOUBLE_EQ(body->rulePlateAllowance, 0.0);
}

// ---- Hole milling ----

TEST_F(MachiningBodyRulesTest, HoleMillingThresholdIsConvertedFromInchesAndRoundedAsShown) {
  // Switches the template to inches, so the rule value "10" means 10 in while hole sizes come from
  // a model in metres.
  fixture.SetUnits(0);
  // 10 in is 254 mm: a hole of 254.00 mm is not above it, one of 254.01 mm is.
  MakeBody(host::TestModelBuilder()
               .Block("Block", {0, 0, 0}, {1.0, 0.6, 0.05})
               .Hole(0.254, 0.05)
               .Hole(0.25401, 0.05),
           u"Block", 1);
  // The holes are expected in the order they were built: the front one measures 254.00 mm and the
  // back one 254.01 mm.
  ASSERT_EQ(body->holes.size(), 2u);
  auto* exact = dynamic_cast<Weldment::mvmHoleFeature*>(body->holes.front());
  auto* above = dynamic_cast<Weldment::mvmHoleFeature*>(body->holes.back());
  EXPECT_FALSE(Rules().IsHoleAboveMillThreshold(u"10", exact));
  EXPECT_TRUE(Rules().IsHoleAboveMillThreshold(u"10", above));

  const int id = AddRule(7, u"10");
  // Only the larger hole is converted: it gets a milling feature and is marked as excluded, but
  // stays in the list of holes.
  Rules().ApplyHoleMillingRuleIfChanged();
  ASSERT_EQ(body->convertedMillingFeatures.size(), 1u);
  EXPECT_TRUE(above->IsExcludedByUser());
  EXPECT_FALSE(exact->IsExcludedByUser());

  // Removing the rule turns every rule-milled hole back at the next refresh.
  DropRule(id);
  Rules().ApplyHoleMillingRuleIfChanged();
  EXPECT_TRUE(body->convertedMillingFeatures.empty());
  EXPECT_FALSE(above->IsExcludedByUser());
  // Both holes are still there, because conversion marks a hole instead of removing it.
  EXPECT_EQ(body->holes.size(), 2u);
}

// ---- Plate stock ----

TEST_F(MachiningBodyRulesTest, PlateStockRuleComparesWithTheSmallestSizeInTheTemplatesUnit) {
  struct Case {
    const char* value;
    int32_t stockAfter;
  };
  // The smallest block size is 20 mm; the rule's value is in millimetres, the sizes are kept in metres.
  const Case cases[] = {{"30", 2}, {"20", 1}, {"19", 1}, {"20.5", 2}};
  MakeBlock();
  for (const Case& c : cases) {
    const int id = AddRule(23, CString::FromUtf8(c.value).GetString());
    Rules().ApplyPlateStockRuleIfChanged();
    EXPECT_EQ(body->GetStockType(), c.stockAfter) << c.value;
    // All cases share one body, so the stock has to be back at 1 before the next value. The -1
    // checked below means that no earlier stock type is remembered.
    Rules().ResetRuleState();
    EXPECT_EQ(body->GetStockType(), 1) << c.value << ": the reset returns to the stock before";
    EXPECT_EQ(body->platePreviousStockType, -1) << c.value;
    DropRule(id);
  }
}

// ---- Hole operations by annotated tolerance ----

class HoleOperationRules : public RulesTest {
 protected:
  // Five holes of 8 mm, each with one annotation on its wall (or none), and reaming rows below 8 mm.
  void MakeAnnotatedBlock(const std::vector<std::function<void(host::TestModelBuilder&, int face)>>& annotations) {
    host::TestModelBuilder builder;
    builder.Block("Block", {0, 0, 0}, {0.2, 0.06, 0.02});
    for (const auto& annotate : annotations) {
      builder.Hole(0.008, 0.02);
      // The wall of the hole just added is the last face of the last body, so its id has to be
      // read before the next hole is built.
      const int wall = builder.Geometry().bodies.back().faces.back().id;
      if (annotate) annotate(builder, wall);
    }
    Weldment::mvmMachineInfo drill;
    drill.operation_type = 1;
    drill.name = u"Drill";
    Store().SetMachine(drill);
    // The holes are 8 mm wide, so 7.5 is the largest row below them; 5 is smaller than needed and
    // 9.5 too large. The id of the 7.5 row is kept as the expected answer.
    for (double D : {5.0, 7.5, 9.5}) {
      Weldment::mvmDrillMachineCostInfo row;
      row.material_id = materialId;
      row.stock_type_id = 1;
      row.machine_id = drill.id;
      // The tool type that the rule text "Reaming" asks for in the tests below.
      row.tool_type = 3;
      row.D = D;
      row.Fr = 0.1;
      row.S = 50.0;
      Store().SetDrillOperationCost(row);
      if (D == 7.5) reamingRow = row.id;
    }
    MakeBody(builder, u"Block", 1);
  }
  // The index must be below the number of holes, since it is not checked here. The result is null
  // if the entry is of another feature class.
  Weldment::mvmHoleFeature* Hole(size_t index) {
    auto it = body->holes.begin();
    std::advance(it, index);
    return dynamic_cast<Weldment::mvmHoleFeature*>(*it);
  }
  // Gives only the rows that the given rule added to the hole, so an empty result means the rule
  // left this hole alone.
  std::vector<int32_t> RuleRows(size_t hole, int ruleId) {
    std::vector<int32_t> rows;
    Hole(hole)->GetAdditionalRowIdsOfRule(ruleId, rows);
    return rows;
  }
  int reamingRow = 0;
};

TEST_F(HoleOperationRules, OnlySizeDimensionsWithAPlainToleranceCount) {
  using Annotate = std::function<void(host::TestModelBuilder&, int)>;
  struct Case {
    const char* what;
    Annotate annotate;
    double first, second;
  };
  // The arguments are the dimension type, the faces, the tolerance kind, the two deviations and,
  // where given, the limit flag. Each refused case has nonzero deviations, so a result of 0 and 0
  // shows that they were ignored.
  const Case cases[] = {
      {"a size dimension (type 7)", [](auto& b, int f) { b.DimensionAnnotation(7, {{"Block", f}}, 1, 0.0, 0.02); },
       0.0, 0.02},
      {"a diameter dimension (type 15)",
       [](auto& b, int f) { b.DimensionAnnotation(15, {{"Block", f}}, 1, 0.01, 0.03); }, 0.01, 0.03},
      {"another dimension type", [](auto& b, int f) { b.DimensionAnnotation(3, {{"Block", f}}, 1, 0.1, 0.2); }, 0.0,
       0.0},
      {"a limit tolerance", [](auto& b, int f) { b.DimensionAnnotation(7, {{"Block", f}}, 1, 0.1, 0.2, true); }, 0.0,
       0.0},
      {"tolerance kind 8", [](auto& b, int f) { b.DimensionAnnotation(7, {{"Block", f}}, 8, 0.1, 0.2); }, 0.0, 0.0},
  };
  std::vector<Annotate> annotations;
  for (const Case& c : cases) annotations.push_back(c.annotate);
  MakeAnnotatedBlock(annotations);
  // Each case has its own hole, so the counts must agree before hole i can be compared with case
  // i.
  ASSERT_EQ(body->holes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<IDispatch*> faces;
    Hole(i)->GetFaces(faces);
    double first = 0.0, second = 0.0;
    Rules().GetHoleTolerance(faces, first, second);
    // GetFaces hands out references that the caller has to release, after the tolerance has been
    // read from the faces.
    for (IDispatch* face : faces) face->Release();
    EXPECT_DOUBLE_EQ(first, cases[i].first) << cases[i].what;
    EXPECT_DOUBLE_EQ(second, cases[i].second) << cases[i].what;
  }
}

TEST_F(HoleOperationRules, StepsAreAddedWhereTheBandMeetsTheRangeAndRemovedWithTheRule) {
  MakeAnnotatedBlock({[](auto& b, int f) { b.DimensionAnnotation(7, {{"Block", f}}, 1, 0.0, 0.02); },
                      [](auto& b, int f) { b.DimensionAnnotation(15, {{"Block", f}}, 1, 0.01, 0.03); },
                      nullptr});
  // The range 0.01 to 0.05 overlaps the first hole's band from 0.01 to 0.02 and the second's from
  // 0.01 to 0.03. The third hole has no band at all.
  const int id = AddRule(24, u"0.01;0.05;Reaming");
  Rules().ApplyHoleOperationRules();
  EXPECT_EQ(RuleRows(0, id), std::vector<int32_t>{reamingRow}) << "the largest reaming row below 8 mm";
  EXPECT_EQ(RuleRows(1, id), std::vector<int32_t>{reamingRow});
  EXPECT_TRUE(RuleRows(2, id).empty()) << "no tolerance";
  EXPECT_EQ(body->holeRuleCache.count(id), 1u);
  // One entry per hole that got the step.
  EXPECT_EQ(Rules().GetHoleToleranceCache().size(), 2u);

  // A range from 0.03: the band (0.00, 0.02) misses it, (0.01, 0.03) meets it at its bound.
  SetValues(id, u"0.03;0.05;Reaming");
  // The same call takes the step away from the first hole and keeps it on the second. Touching at
  // 0.03 is enough here, unlike the strict ranges of the size and mass rules.
  Rules().ApplyHoleOperationRules();
  EXPECT_TRUE(RuleRows(0, id).empty());
  EXPECT_EQ(RuleRows(1, id), std::vector<int32_t>{reamingRow});

  DropRule(id);
  // Pruning alone removes the steps and the cache entry of a rule that is gone; the rules need not
  // be applied again.
  Rules().PruneHoleOperationRules();
  EXPECT_TRUE(RuleRows(1, id).empty());
  EXPECT_TRUE(body->holeRuleCache.empty());
}

TEST_F(HoleOperationRules, AnOperationTextOfNoToolAsksForToolTypeZero) {
  // The band meets the rule's range, so the tolerance condition holds and the missing step comes
  // from the operation text alone.
  MakeAnnotatedBlock({[](auto& b, int f) { b.DimensionAnnotation(7, {{"Block", f}}, 1, 0.0, 0.02); }});
  const int id = AddRule(24, u"0.01;0.05;Polish");
  Rules().ApplyHoleOperationRules();
  EXPECT_TRUE(RuleRows(0, id).empty()) << "the template has no rows of tool type 0";
  // A rule that added no step leaves no entry in the cache.
  EXPECT_TRUE(body->holeRuleCache.empty());
}

}  // namespace machining_body_rules_test
