// Milling passes on a millimetre template made by the store: the roughing window and the smaller tool,
// the user's row that keeps the pass's tool type and finish, the stored row that has gone, the rules that
// wait for a first calculation, the spindle limit (its equality case too) and the record with its version
// gates, a template file whose queries fail, and the remembered search that a template change drops.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "EngineAccessors.h"
#include "FakeMachiningBody.h"
#include "FormulaText.h"
#include "HoleTestSupport.h"
#include "UnitSystemInterface.h"
#include "MachiningTexts.h"
#include "TemplateErrorException.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmMillOperation.h"

namespace Weldment::machiningtest {

namespace {

// Radii 10 mm (wall tool, wanted diameter 20) and 2 mm (floor tool); every stage removes 1e-5 m3.
struct MillOpPocket : FakeMilling {
  using FakeMilling::FakeMilling;
  double wallRadius = 0.010;
  double floorRadius = 0.002;
  double volume = 1e-5;
  std::vector<int32_t> machinesSet;
  int volumeCalls = 0;
  double GetRadiusForToolType1() override { return wallRadius; }
  double GetRadiusForToolType2() override { return floorRadius; }
  void SetMachine(int32_t id) override { machinesSet.push_back(id); }
  double Stage(int32_t& status) {
    ++volumeCalls;
    status = 0;
    return volume;
  }
  double GetRoughingVolume(int32_t, int32_t& status) override { return Stage(status); }
  double GetSemiFinishingVolume(int32_t, int32_t& status) override { return Stage(status); }
  double GetFinishingVolume(int32_t, int32_t& status) override { return Stage(status); }
};

struct MillOpRow {
  int machine;
  int tool;
  int finish;
  double D, Fr, S, depth;
};

class MillOperationFixture : public ::testing::Test {
 protected:
  MillOperationFixture() {
    store.SetUnits(1);
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    mill = store.AddMachine(40.0, 20.0, 0.0, 1e6);
    otherMill = store.AddMachine(100.0, 20.0, 0.0, 1e6);
  }
  int AddRow(const MillOpRow& values) {
    mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = values.machine;
    row.tool_type = values.tool;
    row.surface_finish = values.finish;
    row.D = values.D;
    row.Fr = values.Fr;
    row.S = values.S;
    row.depth = values.depth;
    row.r = 0.5;
    store.Get()->SetMillOperationCost(row);
    return row.id;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
  MillOpPocket pocket{&body, mvmFeatureTypeEnum::Milling};
  int material = 0;
  int mill = 0;
  int otherMill = 0;
};

// A saved template file with one column renamed, as a damaged or foreign file has it: the store opens it
// (it checks tables, not columns) and every query naming the column fails.
void RenameColumn(const std::string& path, const char* table, const char* column) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const std::string sql = std::string("ALTER TABLE ") + table + " RENAME COLUMN " + column + " TO gone;";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

using mvmMillOperation = MillOperationFixture;
using ApplyMillRule = MillOperationFixture;

}  // namespace

TEST_F(mvmMillOperation, TheRoughingWindowPrefersAToolAboveNineTenths) {
  struct Case {
    const char* what;
    int finish;
    std::vector<double> diameters;
    double chosen;
    bool smaller;
  };
  const Case cases[] = {
      {"roughing takes 19 of 16, 17, 19 for 20", 1, {16.0, 17.0, 19.0}, 19.0, false},
      {"roughing falls back to 17 below the window", 1, {16.0, 17.0}, 17.0, true},
      {"semi-finishing takes the largest up to 20 at once", 2, {16.0, 17.0, 19.0}, 19.0, false},
      {"finishing takes 17 of 16 and 17 at once, no smaller tool", 3, {16.0, 17.0}, 17.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> ids;
    for (double D : c.diameters) ids.push_back(AddRow({mill, 1, c.finish, D, 0.1, 100.0, 2.0}));
    body.machineIds = {mill};
    Weldment::mvmMillOperation pass(&pocket, 1, c.finish);
    pass.SelectCostRow();
    ASSERT_TRUE(pass.valid);
    EXPECT_DOUBLE_EQ(pass.costRow.D, c.chosen);
    EXPECT_DOUBLE_EQ(pass.D, c.chosen / 1000.0);
    EXPECT_EQ(pass.machineId, mill);
    EXPECT_EQ(pass.smallerToolUsed, c.smaller);
    for (int id : ids) store.Get()->DeleteMillOperationCost(id);
  }
}

TEST_F(mvmMillOperation, AUserRowNeverChangesToolTypeOrFinish) {
  AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  const int floorFinishing = AddRow({otherMill, 2, 3, 4.0, 0.05, 80.0, 0.5});
  body.machineIds = {mill};
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  pass.userCostRowId = floorFinishing;
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, floorFinishing);
  EXPECT_EQ(pass.machineId, otherMill);
  EXPECT_EQ(pass.toolType, 1);
  EXPECT_EQ(pass.surfaceFinish, 1);
  // A machine the user just chose wins over the user's row.
  pass.machineId = mill;
  pass.machineChanged = true;
  pass.SelectCostRow();
  EXPECT_NE(pass.costRowId, floorFinishing);
  EXPECT_EQ(pass.machineId, mill);
  EXPECT_FALSE(pass.machineChanged);
}

TEST_F(mvmMillOperation, AStoredRowThatHasGoneTakesTheNearestToolWithoutRules) {
  const int gone = AddRow({otherMill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  const int nearest = AddRow({otherMill, 1, 1, 21.0, 0.1, 100.0, 2.0});
  AddRow({mill, 1, 1, 12.0, 0.1, 100.0, 2.0});
  // A rule that would choose the 12 mm tool is not asked.
  AddRule(store, 4, u"Rough", CString(u"0.5;") + LoadEngineText(3544));
  body.machineIds = {mill};
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  pass.computed = true;
  pass.userCostRowId = gone;
  store.Get()->DeleteMillOperationCost(gone);
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, nearest);
  EXPECT_EQ(pass.userCostRowId, 0);
  EXPECT_EQ(pass.machineId, otherMill);  // of any machine, not only the candidates
  EXPECT_TRUE(pocket.machinesSet.empty());
}

TEST_F(ApplyMillRule, ARuleChoosesOnlyAfterAFirstCalculation) {
  AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  const int small = AddRow({mill, 1, 1, 6.0, 0.1, 100.0, 2.0});
  // No row within 0.5 of 20: option 3542 takes the smallest tool of the first candidate machine.
  AddRule(store, 4, u"Rough", CString(u"0.5;") + LoadEngineText(3542));
  body.machineIds = {mill};
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  pass.SelectCostRow();
  EXPECT_DOUBLE_EQ(pass.costRow.D, 19.0);
  EXPECT_TRUE(pocket.machinesSet.empty());
  pass.computed = true;
  pass.SelectCostRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, small);
  EXPECT_DOUBLE_EQ(pass.D, 0.006);
  EXPECT_EQ(pocket.machinesSet, std::vector<int32_t>{mill});  // the feature hears of the rule's machine
  // Semi-finishing asks structure 6, of which there is none.
  const int semi = AddRow({mill, 1, 2, 19.0, 0.1, 100.0, 2.0});
  Weldment::mvmMillOperation second(&pocket, 1, 2);
  second.computed = true;
  second.SelectCostRow();
  EXPECT_EQ(second.costRowId, semi);
}

TEST_F(ApplyMillRule, ARowAtTheWantedDiameterWithinTheOffsetWins) {
  AddRow({mill, 1, 1, 19.8, 0.1, 100.0, 2.0});
  const int exact = AddRow({mill, 1, 1, 20.0, 0.1, 100.0, 2.0});
  AddRule(store, 4, u"Rough", CString(u"0.5;") + LoadEngineText(3541));
  body.machineIds = {mill};
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  pass.computed = true;
  pass.SelectCostRow();
  EXPECT_EQ(pass.costRowId, exact);
  // Two rules of the structure: neither applies, the search takes 20 as well, and no machine is set.
  pocket.machinesSet.clear();
  AddRule(store, 4, u"Rough 2", CString(u"0.5;") + LoadEngineText(3541));
  pass.SelectCostRow();
  EXPECT_EQ(pass.costRowId, exact);
  EXPECT_TRUE(pocket.machinesSet.empty());
}

TEST_F(mvmMillOperation, TheSpindleLimitAppliesAboveTheMachinesSpeedOnly) {
  // D 20 mm, S 100 m/min: n = 100 / (3.1415 x 0.02) = 1591.596 rpm.
  const double n = 100.0 / (3.1415 * 0.02);
  struct Case {
    const char* what;
    double maxRpm;
    double rate;  // m3/min
  };
  const double unlimited = 100.0 / 3.1415 * 0.0001 * 0.002 * 50.0 / 100.0;
  const Case cases[] = {
      {"below the limit", n * 2.0, unlimited},
      {"at the limit exactly", n, unlimited},
      {"above the limit", 1000.0, 1000.0 * 0.0001 * 0.02 * 0.002 * 50.0 / 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int machine = store.AddMachine(40.0, 20.0, 0.0, c.maxRpm);
    mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = machine;
    row.tool_type = 1;
    row.surface_finish = 1;
    row.D = 20.0;
    row.Fr = 0.1;
    row.S = 100.0;
    row.depth = 2.0;
    row.tool_engagement_ratio = 50.0;
    store.Get()->SetMillOperationCost(row);
    Weldment::mvmMillOperation pass(&pocket, 1, 1);
    pass.userCostRowId = row.id;
    pass.SelectCostRow();
    ASSERT_EQ(pass.CalculateTime(), 0);
    EXPECT_NEAR(pass.time, 1e-5 / c.rate, 1e-9);
    EXPECT_NEAR(pass.cost, pass.time / 60.0 * 60.0, 1e-9);
  }
}

TEST_F(mvmMillOperation, NoVolumeIsStatusFiveAndNoRowOrMachineIsNotPriced) {
  AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  body.machineIds = {mill};
  pocket.volume = 0.0;
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  pass.SelectCostRow();
  EXPECT_EQ(pass.CalculateTime(), 0);
  EXPECT_EQ(pass.volumeStatus, 5);
  EXPECT_EQ(pass.time, 0.0);
  // The volume is asked once until the feature marks it stale.
  pass.CalculateTime();
  EXPECT_EQ(pocket.volumeCalls, 1);

  Weldment::mvmMillOperation floorPass(&pocket, 2, 3);  // no row of tool type 2
  floorPass.SelectCostRow();
  EXPECT_FALSE(floorPass.valid);
  EXPECT_EQ(floorPass.CalculateTime(), 1);

  // A row whose speed is 0 cannot time the pass: not priced, never an infinite time.
  const int still = AddRow({mill, 1, 2, 19.0, 0.1, 0.0, 2.0});
  Weldment::mvmMillOperation stillPass(&pocket, 1, 2);
  stillPass.userCostRowId = still;
  stillPass.SelectCostRow();
  pocket.volume = 1e-5;
  EXPECT_EQ(stillPass.CalculateTime(), 1);
  EXPECT_EQ(stillPass.time, 0.0);

  body.machiningTemplate = nullptr;
  Weldment::mvmMillOperation orphan(&pocket, 1, 1);
  orphan.SelectCostRow();
  EXPECT_FALSE(orphan.valid);
  EXPECT_EQ(orphan.CalculateTime(), 1);
}

TEST_F(mvmMillOperation, FailingTemplateQueriesLeaveThePassUnpricedWithoutThrowing) {
  const int large = AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  const int small = AddRow({mill, 1, 1, 6.0, 0.1, 100.0, 2.0});
  // No row within 0.5 of 20: a priced pass takes the smallest tool by this rule.
  AddRule(store, 4, u"Rough", CString(u"0.5;") + LoadEngineText(3542));
  body.machineIds = {mill};
  struct Case {
    const char* what;
    const char* table;  // and column renamed in the file; none for the intact file
    const char* column;
    int searched;  // the row each pass takes; 0 for none
    int chosen;
    int ruled;
  };
  const Case cases[] = {
      {"intact file", nullptr, nullptr, large, small, small},
      {"mill rows without their diameter", "MillOperationCost", "D", 0, 0, 0},
      // The rule query throws before the search: nothing found so far, no row.
      {"rules without their structure", "RuleStructureTable", "structure", large, small, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<MachiningTemplateInterface> saved = store.SavedCopy([&c](const std::string& path) {
      if (c.table) RenameColumn(path, c.table, c.column);
    });
    ASSERT_NE(saved, nullptr) << "the store refused the file";
    // The damage is real: the store's own reads of the renamed column fail.
    if (c.searched == 0) {
      EXPECT_THROW(saved->GetMillCostById(large), TemplateErrorException);
    } else if (c.ruled == 0) {
      EXPECT_THROW(saved->GetRulesOfStructure(4), TemplateErrorException);
    }
    body.machiningTemplate = saved;

    Weldment::mvmMillOperation searched(&pocket, 1, 1);
    Weldment::mvmMillOperation chosen(&pocket, 1, 1);
    chosen.userCostRowId = small;
    Weldment::mvmMillOperation ruled(&pocket, 1, 1);
    ruled.computed = true;
    const std::pair<Weldment::mvmMillOperation*, int> passes[] = {
        {&searched, c.searched}, {&chosen, c.chosen}, {&ruled, c.ruled}};
    for (const auto& [pass, row] : passes) {
      SCOPED_TRACE(pass == &searched ? "searched" : pass == &chosen ? "user's row" : "by the rule");
      int status = -1;
      EXPECT_NO_THROW(pass->SelectCostRow());
      EXPECT_NO_THROW(status = pass->CalculateTime());
      EXPECT_EQ(pass->valid, row != 0);
      EXPECT_EQ(pass->costRowId, row);
      EXPECT_EQ(status, row != 0 ? 0 : 1);
      if (row != 0) {
        EXPECT_GT(pass->time, 0.0);
        EXPECT_GT(pass->cost, 0.0);
      } else {
        EXPECT_EQ(pass->time, 0.0);
        EXPECT_EQ(pass->cost, 0.0);
      }
    }
  }
}

// A pass keeps what its last search found while the template's content is unchanged; every change of the
// rows that could give another answer (a write, undo, another program's commit to a file read in place, a
// template of its own) has the pass search again, and a pass that remembers prices as a fresh one does.
TEST_F(mvmMillOperation, ARememberedSearchIsAskedAgainOnceTheTemplateChanges) {
  const int first = AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  AddRow({mill, 1, 1, 12.0, 0.1, 100.0, 2.0});
  body.machineIds = {mill};
  std::string copyPath;
  auto editCopy = [&copyPath](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copyPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    double D;
    double Fr;
    bool smaller;
  };
  const Case cases[] = {
      {"unchanged", [] {}, 19.0, 0.1, false},
      {"the found row's feed written",
       [&] {
         std::unique_ptr<mvmMillMachineCostInfo> row = store.Get()->GetMillCostById(first);
         row->Fr = 0.2;
         store.Get()->SetMillOperationCost(*row);
       },
       19.0, 0.2, false},
      {"a nearer tool added as an action of its own",
       [&] {
         store.Get()->PushUndoPoint();
         AddRow({mill, 1, 1, 19.5, 0.1, 100.0, 2.0});
         store.Get()->PushUndoPoint();
       },
       19.5, 0.1, false},
      {"the addition undone", [&] { store.Get()->Undo(); }, 19.0, 0.2, false},
      {"the found row deleted: the smaller tool", [&] { store.Get()->DeleteMillOperationCost(first); }, 12.0, 0.1,
       true},
      {"another template with the same rows, its feed changed in the file",
       [&] {
         body.machiningTemplate = store.SavedCopy([&copyPath](const std::string& path) { copyPath = path; });
         editCopy("UPDATE MillOperationCost SET Fr = 0.3;");
       },
       12.0, 0.3, true},
      {"another program's commit to the file read in place", [&] { editCopy("UPDATE MillOperationCost SET D = 18.5;"); },
       18.5, 0.3, false},
  };
  Weldment::mvmMillOperation pass(&pocket, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ASSERT_NE(body.machiningTemplate, nullptr);
    // Twice: the second choice is the remembered one.
    for (int round = 0; round < 2; ++round) {
      pass.smallerToolUsed = !c.smaller;
      pass.SelectCostRow();
      ASSERT_TRUE(pass.valid);
      EXPECT_DOUBLE_EQ(pass.costRow.D, c.D);
      EXPECT_DOUBLE_EQ(pass.costRow.Fr, c.Fr);
      EXPECT_EQ(pass.smallerToolUsed, c.smaller);
      EXPECT_EQ(pass.machineId, mill);
      ASSERT_EQ(pass.CalculateTime(), 0);
      Weldment::mvmMillOperation fresh(&pocket, 1, 1);
      fresh.SelectCostRow();
      ASSERT_EQ(fresh.CalculateTime(), 0);
      EXPECT_EQ(pass.costRowId, fresh.costRowId);
      EXPECT_EQ(pass.cost, fresh.cost);
      EXPECT_EQ(pass.time, fresh.time);
      EXPECT_EQ(pass.formulaText, fresh.formulaText);
    }
  }
}

// The pass's formula is written when read: shown, copied or saved after a change of the units, it reads
// as it was written at the calculation; calculated again, it follows the new units.
TEST_F(mvmMillOperation, TheFormulaReadsAsAtTheCalculationAfterAUnitChange) {
  AddRow({mill, 1, 1, 19.0, 0.1, 100.0, 2.0});
  body.machineIds = {mill};
  const std::shared_ptr<UnitSystemInterface> units = Weldment::GetUnitSystem();
  ASSERT_NE(units, nullptr);
  for (const bool shopRate : {false, true}) {
    SCOPED_TRACE(shopRate ? "at the shop rate" : "at the machine's rates");
    units->SetUnitSystem(1, u".", u"EUR");
    body.shopRateApplied = shopRate;
    body.shopRate = 75.0;
    Weldment::mvmMillOperation pass(&pocket, 1, 1);
    pass.SelectCostRow();
    ASSERT_EQ(pass.CalculateTime(), 0);
    auto eager = [&] {
      CString text;
      Weldment::FormatTimeCostFormula(text, pass.cost, pass.GetEffectiveTime(), 40.0, 20.0, 75.0, shopRate);
      return text;
    };
    const CString before = eager();
    Weldment::mvmMillOperation copy(pass);
    units->SetUnitSystem(0, u",", u"USD");
    EXPECT_EQ(pass.formulaText, before);
    EXPECT_EQ(copy.formulaText, before);
    MemoryArchive archive(15);
    copy.Write(archive.Writer());
    Weldment::mvmMillOperation read(&pocket, 0, 0);
    read.Read(archive.Reader());
    EXPECT_EQ(read.formulaText, before);
    ASSERT_EQ(pass.CalculateTime(), 0);
    EXPECT_EQ(pass.formulaText, eager());
    EXPECT_NE(eager(), before);
  }
  units->SetUnitSystem(1, u".", u"EUR");
}

TEST_F(mvmMillOperation, RecordKeepsItsFieldsByVersion) {
  struct Case {
    int version;
    bool machine;
    bool allowance;
  };
  for (const Case& c : {Case{3, false, false}, Case{4, true, false}, Case{7, true, true}, Case{15, true, true}}) {
    SCOPED_TRACE(c.version);
    Weldment::mvmMillOperation written(&pocket, 2, 3);
    written.cost = 1.5;
    written.userCost = 2.5;
    written.time = 3.5;
    written.userTime = 4.5;
    written.costRowId = 7;
    written.userCostRowId = 8;
    written.formulaText = u"text";
    written.machineId = 9;
    written.userFinishingOffset = 0.25;
    MemoryArchive archive(c.version);
    written.Write(archive.Writer());
    Weldment::mvmMillOperation read(&pocket, 0, 0);
    read.Read(archive.Reader());
    EXPECT_EQ(read.cost, 1.5);
    EXPECT_EQ(read.userCost, 2.5);
    EXPECT_EQ(read.time, 3.5);
    EXPECT_EQ(read.userTime, 4.5);
    EXPECT_EQ(read.costRowId, 7);
    EXPECT_EQ(read.userCostRowId, 8);
    EXPECT_EQ(read.formulaText, CString(u"text"));
    EXPECT_EQ(read.toolType, 2);
    EXPECT_EQ(read.surfaceFinish, 3);
    EXPECT_EQ(read.machineId, c.machine ? 9 : 0);
    EXPECT_EQ(read.userFinishingOffset, c.allowance ? 0.25 : -1.0);
  }
}

}  // namespace Weldment::machiningtest
