// The template's rules over a sheet-metal body on a real template file: strict bounds and decimal commas
// of the conditions, the bases of percentage costs, the markup rules (the last one that holds wins, a
// value the user changed stays the user's) and the cost operations following their rule's name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConfigurationData.h"
#include "CostCustomOperation.h"
#include "FakePartDocument.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalRules.h"
#include "mvuTextHelpers.h"

namespace smrulestest {

// One material at 10 per kg, 1 mm thick with density 1000: a blank of 1e6 mm2 weighs 1 kg, costs 10.
const char* kRuleMaterial =
    "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
    "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
    "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
    "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
    "INSERT INTO Thickness (id, value) VALUES (1, 1.0);"
    "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);";

std::string Rule(int id, const std::string& name, int structure, const std::string& values) {
  const std::string n = std::to_string(id);
  return "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES (" + n + ", '" + name + "', 0, " +
         std::to_string(structure) + ");INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, "
         "ParameterType, ParameterValues, RuleID) VALUES (" + n + ", 4, 'p', 0, '" + values + "', " + n + ");";
}

class SheetMetalRules : public ::testing::Test {
 protected:
  void SetUp() override { environment.bridge.engineResources = enginetest::EngineResources(); }

  // A body of 1 kg at 10 with one bend costing 30, on a template with the rules given.
  std::unique_ptr<Weldment::SheetMetalBody> MakeBody(const std::string& rules, int delimiter = 0) {
    costing = smbodytest::MakeTemplateFile(
        1, std::string(kRuleMaterial) + rules + "UPDATE Template SET delimiter = " + std::to_string(delimiter) + ";");
    auto body = std::make_unique<Weldment::SheetMetalBody>(&configuration, mvuPersistentID());
    smbodytest::CostOnFixtureMaterial(*body, costing);
    auto* bend = static_cast<smbodytest::FakeFeature*>(Weldment::SheetMetalFeatureFactory::Instance().Create(
        Weldment::mvcFeatureTypeEnum::Bend, body.get(), nullptr, nullptr, CComPtr<IDispatch>()));
    bend->cost = 30.0;
    body->GetFeatures().push_back(bend);
    return body;
  }
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(costing->GetTemplatePath().ToUtf8().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::string Text(UINT id) { return mvuLoadString(environment.bridge.engineResources, id).ToUtf8(); }
  static double FixedCosts(Weldment::SheetMetalBody& body) {
    double sum = 0.0;
    for (Weldment::CostCustomOperation* operation : body.GetFixedCostOperations()) sum += operation->GetCost();
    return sum;
  }

  recordtest::ConfigEnvironment environment;
  smbodytest::FakeKinds kinds;
  smbodytest::TestPart part;
  Weldment::ConfigurationData configuration{1, &part};
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> costing;
};

// Bounds are strict; a decimal-comma template reads commas in the two bounds only, so the amount "7,5"
// is 7. The size measure here is the blank's offset twice (no host body): 2.2.
TEST_F(SheetMetalRules, ConditionsAreStrictAndCommasCountInTheBoundsOnly) {
  struct Case {
    const char* shows;
    int structure;
    std::string values;
    int delimiter;
    double cost;
  } cases[] = {
      {"weight at the lower bound", 16, "1;5;7", 0, 0.0},
      {"weight at the upper bound", 16, "0;1;7", 0, 0.0},
      {"weight inside, decimal commas", 16, "0,5;1,5;7,5", 1, 7.0},
      {"the same commas in a point template", 16, "0,5;1,5;7,5", 0, 0.0},
      {"size inside, decimal commas", 20, "2,1;2,3;3", 1, 3.0},
      {"size outside", 20, "2,3;2,5;3", 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    auto body = MakeBody(Rule(1, "Fee", c.structure, c.values), c.delimiter);
    if (c.structure == 20) {
      body->GetSurfaceAreaData()->SetBlankSizeType(0);
      body->GetSurfaceAreaData()->SetBoundingBoxOffset(1.1);
    }
    body->ComputeCosts(true, true);
    EXPECT_NEAR(FixedCosts(*body), c.cost, 1e-9);
    EXPECT_NEAR(body->GetManufacturingCost(), 30.0 + c.cost, 1e-9);
  }
}

// 10 % of the total (40), of the material (10) or, for any other base, of the manufacturing cost (30).
TEST_F(SheetMetalRules, APercentageCostTakesTheBaseItNames) {
  struct Case {
    std::string base;
    double cost;
  } cases[] = {{Text(3524), 4.0}, {Text(3530), 1.0}, {"Something else", 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    ASSERT_FALSE(c.base.empty());
    auto body = MakeBody(Rule(1, "Share", 13, "Steel;Mild steel;10;" + c.base));
    body->ComputeCosts(true, true);
    EXPECT_NEAR(FixedCosts(*body), c.cost, 1e-9);
  }
}

// Of two markup rules that hold the last one wins. A markup the user moved by more than 0.001 is no
// longer the rule's; a smaller move keeps it.
TEST_F(SheetMetalRules, TheLastMarkupRuleWinsAndAUserValueIsKept) {
  const std::string onTotal = Text(3524);
  auto body = MakeBody(Rule(1, "Steel", 2, "Steel;Mild steel;10;" + onTotal) +
                       Rule(2, "Heavy", 15, "0;5;20;" + onTotal));
  body->ComputeCosts(true, true);
  EXPECT_EQ(body->GetMarkUpRuleId(), 2);
  EXPECT_NEAR(body->GetMarkUpPercent(), 0.2, 1e-12);
  EXPECT_NEAR(body->GetTotalCost(true, nullptr), 40.0 * 1.2, 1e-9);

  for (double moved : {0.2005, 0.25}) {
    SCOPED_TRACE(moved);
    body->ComputeCosts(true, true);
    body->SetMarkUpPercent(moved);
    Weldment::CleanUpRuleResults(*body);
    EXPECT_EQ(body->GetMarkUpRuleId(), moved > 0.201 ? 0 : 2);
    EXPECT_NEAR(body->GetMarkUpPercent(), moved, 1e-12);
  }
}

// A renamed rule renames its cost operation unless the user named it; a deleted rule takes it away.
TEST_F(SheetMetalRules, ACostOperationFollowsItsRulesNameAndGoesWithIt) {
  auto body = MakeBody(Rule(1, "Fee", 12, "Steel;Mild steel;5"));
  body->ComputeCosts(true, true);
  ASSERT_EQ(body->GetFixedCostOperations().size(), 1u);
  Weldment::CostCustomOperation* fee = body->GetFixedCostOperations().front();
  EXPECT_EQ(fee->GetDisplayText(), CString(u"Fee"));

  Sql("UPDATE RuleStructureTable SET name = 'Charge' WHERE id = 1;");
  body->ComputeCosts(true, true);
  ASSERT_EQ(body->GetFixedCostOperations().size(), 1u);
  EXPECT_EQ(body->GetFixedCostOperations().front(), fee);
  EXPECT_EQ(fee->GetDisplayText(), CString(u"Charge"));

  fee->SetText(u"Mine");
  Sql("UPDATE RuleStructureTable SET name = 'Levy' WHERE id = 1;");
  body->ComputeCosts(true, true);
  EXPECT_EQ(fee->GetDisplayText(), CString(u"Mine"));
  EXPECT_NEAR(body->GetManufacturingCost(), 35.0, 1e-9);

  Sql("DELETE FROM RuleStructureTable WHERE id = 1; DELETE FROM RuleParameters WHERE RuleID = 1;");
  body->ComputeCosts(true, true);
  EXPECT_TRUE(body->GetFixedCostOperations().empty());
  EXPECT_NEAR(body->GetManufacturingCost(), 30.0, 1e-9);
}

// The bends' weight rules and the other rules in one recalculation of a body with a real bend, on a
// decimal-comma template: the bend takes the first bend rule (by id) that holds and its price, the fee
// rule adds its cost, and out of the bounds the bend gets its operation back.
TEST(SheetMetalBendRulesInARecalculation, BendAndFeeRulesShareTheTemplatesRules) {
  recordtest::ConfigEnvironment environment;
  environment.bridge.engineResources = enginetest::EngineResources();
  smbodytest::TestPart part;
  Weldment::ConfigurationData configuration{1, &part};
  auto costing = smbodytest::MakeTemplateFile(
      1, std::string(kRuleMaterial) +
             "INSERT INTO Operation (id, name, type, setup_cost, setup_distribution) VALUES "
             "(1, 'Press brake', 4, 0, 0), (3, 'Heavy, brake', 4, 0, 0);"
             "INSERT INTO OperationCost (material_id, thickness_id, operation_id, value, extra_cost, Unit) VALUES "
             "(1, 1, 1, 0.8, 0, 1), (1, 1, 3, 1.2, 0, 1);"
             "UPDATE Template SET default_bend = 1, delimiter = 1;" + Rule(4, "Light", 11, "0;2;Press brake") +
             Rule(2, "Heavy", 11, "0,5;1,5;Heavy, brake") + Rule(3, "Fee", 16, "0,5;1,5;7,5"));
  ASSERT_TRUE(costing);
  Weldment::SheetMetalBody body(&configuration, mvuPersistentID());
  smbodytest::CostOnFixtureMaterial(body, costing);
  Weldment::mvcFeatureInterface* bend = Weldment::SheetMetalFeatureFactory::Instance().Create(
      Weldment::mvcFeatureTypeEnum::Bend, &body, body.GetFeatureManager(), body.GetFeatureCounter(),
      CComPtr<IDispatch>());
  ASSERT_TRUE(bend);
  body.GetFeatures().push_back(bend);
  body.ComputeCosts(true, true);
  // The rule gives the operation for the next computation.
  body.ComputeCosts(true, true);
  EXPECT_EQ(bend->GetOperationId(), 3);
  EXPECT_TRUE(bend->IsOperationSetByRule());
  EXPECT_NEAR(bend->GetCost(), 1.2, 1e-9);
  double fees = 0.0;
  for (Weldment::CostCustomOperation* operation : body.GetFixedCostOperations()) fees += operation->GetCost();
  EXPECT_NEAR(fees, 7.0, 1e-9);
  body.GetSurfaceAreaData()->SetCustomBlankArea(3e6);
  body.ComputeCosts(true, true);
  EXPECT_EQ(bend->GetOperationId(), 1);
  EXPECT_FALSE(bend->IsOperationSetByRule());
}

}  // namespace smrulestest
