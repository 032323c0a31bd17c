// What every machining operation shares, on a mill pass whose row choice reads the store's mill rows: the
// hourly rate and cost rule, the user overrides and how one derives the other, the protected template's
// missing calculation text, the removal-rate guard, the two unit-code spaces of row values, the candidate
// machines and the shape of the row choice.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "FormulaText.h"
#include "mvmMachineInfo.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmOperationBase.h"

namespace Weldment::machiningtest {

namespace {

// A milling pass: rows of MillOperationCost; the search takes `searchRowId` and notes its machines.
class MillPass : public mvmPassOperationBase {
 public:
  using mvmPassOperationBase::mvmPassOperationBase;

  // The pass is never stored in these tests; the stream functions are here only because the base
  // needs them.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }

  // The row the search will find; 0 makes it find nothing.
  int32_t searchRowId = 0;
  int searches = 0;
  std::vector<int32_t> searchedMachines;
  mvmMillMachineCostInfo costRow;
  double S = 0.0, Fr = 0.0, depth = 0.0, D = 0.0, r = 0.0, toolEngagement = 100.0;

 protected:
  // Keeps the row it read in m_found and answers with that row's machine. A row missing for this
  // material clears m_found and gives no value, so a failed read never leaves an older row behind.
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& t, int32_t rowId, int32_t materialId) override {
    m_found = t.GetMillCostByIdAndMaterial(rowId, materialId);
    if (!m_found) return std::nullopt;
    return m_found->machine_id;
  }
  // Notes the call before looking, so failed searches are counted too. It then reads through
  // ReadRow, which means a searched row and a stored one reach TakeFoundRow the same way.
  bool SearchRow(MachiningTemplateInterface& t, const std::vector<int32_t>& machines, int32_t materialId) override {
    ++searches;
    searchedMachines = machines;
    return searchRowId != 0 && ReadRow(t, searchRowId, materialId).has_value();
  }
  // Must follow a successful ReadRow, since it follows m_found without a check. The raw row is
  // kept in costRow, while LoadRowValues puts the converted values into the fields and the id is
  // stored last.
  void TakeFoundRow() override {
    costRow = *m_found;
    LoadRowValues(costRow, S, Fr, depth, D, r, toolEngagement);
    costRowId = costRow.id;
  }

 private:
  std::unique_ptr<mvmMillMachineCostInfo> m_found;
};

// Each test starts with a body that has a template and one material. Mill rows are looked up by
// row id and material together, so a test's rows must be added for this material to be found.
class mvmOperationBase : public ::testing::Test {
 protected:
  mvmOperationBase() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
  }
  // A machine that exists only as rates for ApplyCostRule; it is not added to the template.
  mvmMachineInfo Machine(double machineCost, double laborCost) {
    mvmMachineInfo machine;
    machine.machine_cost = machineCost;
    machine.labor_cost = laborCost;
    return machine;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
  // Holds a pointer to the body, so the body has to be declared before it.
  FakeMilling feature{&body, mvmFeatureTypeEnum::Milling};
  int material = 0;
};

}  // namespace

// The hourly rate is the shop rate when that is applied, otherwise machine plus labour, and the
// cost is rate x minutes / 60. For 30 minutes, 40 + 20 gives 30 and a shop rate of 80 gives 40. A
// user time of 10 minutes at 60 gives 10.
TEST_F(mvmOperationBase, HourlyRateAndCostRule) {
  struct Case {
    const char* what;
    bool shopRateApplied;
    double shopRate;
    double machineCost, laborCost;
    // A negative value means "not entered", which is why a user cost of 0 counts as a real cost.
    double userTime, userCost;
    double cost;
    double formulaRate;  // rate of the expected calculation text; -1: the user cost as money
  };
  const Case cases[] = {
      {"machine plus labour", false, 99.0, 40.0, 20.0, -1.0, -1.0, 30.0, 0.0},
      {"shop rate applied", true, 80.0, 40.0, 20.0, -1.0, -1.0, 40.0, 0.0},
      {"no rate costs nothing", false, 99.0, 0.0, 0.0, -1.0, -1.0, 0.0, 0.0},
      {"applied shop rate of 0", true, 0.0, 40.0, 20.0, -1.0, -1.0, 0.0, 0.0},
      {"user time is priced", false, 0.0, 40.0, 20.0, 10.0, -1.0, 10.0, 0.0},
      {"user cost of 0 is a cost", false, 0.0, 40.0, 20.0, -1.0, 0.0, 0.0, -1.0},
      {"user cost wins over user time", false, 0.0, 40.0, 20.0, 10.0, 7.0, 7.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.shopRateApplied = c.shopRateApplied;
    body.shopRate = c.shopRate;
    MillPass pass(&feature);
    pass.time = 30.0;
    pass.userTime = c.userTime;
    pass.userCost = c.userCost;
    const mvmMachineInfo machine = Machine(c.machineCost, c.laborCost);
    pass.ApplyCostRule(machine);
    EXPECT_DOUBLE_EQ(pass.cost, c.cost);
    // The user time replaces the computed one only in the price, so clearing the override can
    // bring the computed time back.
    EXPECT_DOUBLE_EQ(pass.time, 30.0);  // the computed time stays
    CString expected;
    // Only the sign of formulaRate matters: a negative one expects the user cost as money,
    // otherwise the time and rate text is expected with the effective time.
    if (c.formulaRate < 0.0) {
      FormatCurrency(expected, c.userCost);
    } else {
      FormatTimeCostFormula(expected, c.cost, pass.GetEffectiveTime(), c.machineCost, c.laborCost, c.shopRate,
                            c.shopRateApplied);
    }
    EXPECT_EQ(pass.formulaText, expected);
    // Guards the comparison above, which two empty texts would also satisfy.
    EXPECT_FALSE(expected.IsEmpty());
  }
}

TEST_F(mvmOperationBase, ProtectedTemplateShowsNoCalculation) {
  body.machiningTemplate = store.ProtectedCopy();
  ASSERT_TRUE(body.machiningTemplate);
  MillPass pass(&feature);
  pass.time = 30.0;
  pass.ApplyCostRule(Machine(40.0, 20.0));
  // Protection hides the calculation, not the result: 60 per hour for 30 minutes is still 30.
  EXPECT_DOUBLE_EQ(pass.cost, 30.0);
  EXPECT_EQ(pass.formulaText, u"");
  // A user cost still shows as money.
  pass.userCost = 5.0;
  pass.ApplyCostRule(Machine(40.0, 20.0));
  CString money;
  FormatCurrency(money, 5.0);
  EXPECT_EQ(pass.formulaText, money);
}

TEST_F(mvmOperationBase, OverridesDeriveEachOtherAtTheMachineRates) {
  // 40 + 20 makes 60 per hour, so one minute costs 1 and times and costs come out as the same
  // number.
  const int machine = store.AddMachine(40.0, 20.0);
  const int freeMachine = store.AddMachine(0.0, 0.0);
  const int row = store.AddMillRow(material, machine, 10.0, 0.1, 100.0, 2.0);
  // Leads to a machine whose rate is 0; turning a cost into minutes must not divide by it.
  const int freeRow = store.AddMillRow(material, freeMachine, 10.0, 0.1, 100.0, 2.0);
  struct Case {
    const char* what;
    bool fromTime;  // userTime set, else userCost
    double entered;
    int32_t rowId;
    double derived;
  };
  const Case cases[] = {
      {"user time 0 gives user cost 0", true, 0.0, row, 0.0},
      {"a negative user time clears the user cost", true, -5.0, row, -1.0},
      {"user time at machine plus labour", true, 30.0, row, 30.0},
      {"user time without a row leaves the cost", true, 30.0, 999, 7.0},
      {"user cost 0 gives user time 0", false, 0.0, row, 0.0},
      {"a negative user cost clears the user time", false, -2.0, row, -1.0},
      {"user cost gives minutes: 60 x cost / rate", false, 15.0, row, 15.0},
      {"user cost at a rate of 0 gives no time", false, 15.0, freeRow, 0.0},
      {"user cost without a row leaves the time", false, 15.0, 999, 7.0},
  };
  // The shop rate never enters the overrides.
  body.shopRateApplied = true;
  // At 500 per hour, 30 minutes would cost 250. The expected 30 therefore shows that the machine's
  // own rates were used.
  body.shopRate = 500.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MillPass pass(&feature);
    // The rates are found through the row's machine, so the row id must be set first; 999 names no
    // row and leaves the other override untouched.
    pass.costRowId = c.rowId;
    if (c.fromTime) {
      // The other override starts at 7, a value that no conversion here yields, so "left alone"
      // can be told from "set to 0" and "cleared to -1".
      pass.userCost = 7.0;
      pass.userTime = c.entered;
      pass.UpdateUserCostFromTime();
      EXPECT_DOUBLE_EQ(pass.userCost, c.derived);
    } else {
      pass.userTime = 7.0;
      pass.userCost = c.entered;
      pass.UpdateUserTimeFromCost();
      EXPECT_DOUBLE_EQ(pass.userTime, c.derived);
    }
  }
}

TEST_F(mvmOperationBase, ARemovalRateOfNothingTimesNoPass) {
  // Comparisons with NaN are false, so a guard written as "reject if rate is too small" would let
  // it through; the rate has to be accepted only when it is known to be large enough.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double rate;
    bool timed;
    double time;
  };
  const Case cases[] = {{4.0, true, 2.5}, {0.0, false, 0.0}, {1e-8, false, 0.0}, {-3.0, false, 0.0}, {nan, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    MillPass pass(&feature);
    // Starts at 99 so that a refused rate is seen to reset the time to 0. The valid case is 10 / 4
    // = 2.5; a rate of 1e-8 counts as nothing, where dividing would give a billion.
    pass.time = 99.0;
    EXPECT_EQ(pass.SetTimeFromRemovalRate(10.0, c.rate), c.timed);
    EXPECT_DOUBLE_EQ(pass.time, c.time);
    EXPECT_TRUE(std::isfinite(pass.time));
  }
}

TEST_F(mvmOperationBase, RowValuesInMetresByTemplateUnits) {
  const int machine = store.AddMachine(40.0, 20.0);
  // Template units: 0 inch, 1 millimetre. mvuConvertLength's own codes (0 mm, 3 inch) are another space.
  struct Case {
    int units;
    double toTemplate;  // of 0.0254 m
    // For inches, a diameter of 10 becomes 10 x 0.0254 = 0.254 m; for millimetres it becomes 0.01
    // m. S is scaled only for inches and stays 100 for millimetres.
    double S, D, Fr;
  };
  const Case cases[] = {
      {0, 1.0, 100.0 * 0.0254, 10.0 * 0.0254, 0.1 * 0.0254},
      {1, 25.4, 100.0, 0.01, 0.0001},
      // Other units: no template length, lengths taken as they are and S left at its previous value.
      {2, 0.0, -7.0, 10.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    store.SetUnits(c.units);
    MillPass pass(&feature);
    EXPECT_NEAR(pass.ToTemplateUnits(0.0254), c.toTemplate, 1e-5);
    // A marker for the last case, in which S must keep the value it had before the row was loaded.
    pass.S = -7.0;
    pass.searchRowId = store.AddMillRow(material, machine, 10.0, 0.1, 100.0, 2.0);
    pass.SelectCostRow();
    ASSERT_TRUE(pass.valid);
    // The inch factor is 39.3701 per metre: a few millionths off the exact 0.0254.
    EXPECT_NEAR(pass.S, c.S, 1e-5 * std::fabs(c.S));
    EXPECT_NEAR(pass.D, c.D, 1e-5 * c.D);
    EXPECT_NEAR(pass.Fr, c.Fr, 1e-5 * c.Fr);
  }
  // Without a template nothing converts and nothing is chosen.
  body.machiningTemplate = nullptr;
  MillPass pass(&feature);
  EXPECT_DOUBLE_EQ(pass.ToTemplateUnits(1.0), 0.0);
  pass.SelectCostRow();
  EXPECT_FALSE(pass.valid);
  // The search is not even tried, since there is no template to pass to it.
  EXPECT_EQ(pass.searches, 0);
}

// A user row is tried first, then the stored row, then a search over the candidate machines. A row
// id that can no longer be read, such as 999, falls through to the search.
TEST_F(mvmOperationBase, RowChoiceAndCandidateMachines) {
  const int machine = store.AddMachine(40.0, 20.0);
  // The diameters 8 and 12 tell the two rows apart in the final check.
  const int userRow = store.AddMillRow(material, machine, 8.0, 0.1, 100.0, 2.0);
  const int searchedRow = store.AddMillRow(material, machine, 12.0, 0.1, 100.0, 2.0);
  body.machineIds = {3, 5};

  struct Case {
    const char* what;
    int32_t userCostRowId, costRowId;
    bool machineChanged, machineFixed;
    int32_t searchRowId;
    bool valid;
    int32_t chosen;
    int searches;
    std::vector<int32_t> machines;
    bool changedAfter;
  };
  const Case cases[] = {
      {"the body's machines", 0, 0, false, false, searchedRow, true, searchedRow, 1, {3, 5}, false},
      {"the user's row without a search", userRow, 0, false, false, searchedRow, true, userRow, 0, {}, false},
      {"a changed machine drops the user row once", userRow, 0, true, false, searchedRow, true, searchedRow, 1, {9},
       false},
      {"a fixed machine restricts every search", 0, 0, false, true, searchedRow, true, searchedRow, 1, {9}, false},
      {"a stale stored row is searched again", 0, 999, false, false, searchedRow, true, searchedRow, 1, {3, 5}, false},
      {"nothing found", 0, 0, false, false, 0, false, 0, 1, {3, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MillPass pass(&feature);
    pass.userCostRowId = c.userCostRowId;
    pass.costRowId = c.costRowId;
    // Not among the body's machines 3 and 5, so a search limited to {9} must have taken the pass's
    // own machine.
    pass.machineId = 9;
    pass.machineChanged = c.machineChanged;
    pass.machineFixed = c.machineFixed;
    pass.searchRowId = c.searchRowId;
    pass.SelectCostRow();
    EXPECT_EQ(pass.valid, c.valid);
    EXPECT_EQ(pass.costRowId, c.chosen);
    EXPECT_EQ(pass.searches, c.searches);
    // Without a search the noted list has never been filled and says nothing.
    if (c.searches) {
      EXPECT_EQ(pass.searchedMachines, c.machines);
    }
    // The flag is used up by the choice. If it stayed set, the next choice would drop the user's
    // row again.
    EXPECT_EQ(pass.machineChanged, c.changedAfter);
    if (c.valid) {
      // The store works in millimetres here, so the loaded diameter is the row's value divided by
      // 1000.
      EXPECT_DOUBLE_EQ(pass.D, (c.chosen == userRow ? 8.0 : 12.0) / 1000.0);
    }
  }
}

}  // namespace Weldment::machiningtest
