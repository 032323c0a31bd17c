// Passes of a removal volume on a millimetre template made by the store: the cost per volume from the
// options, the three row choices, the drilling pass on a user's row, a user's row gone from the template,
// a row that cannot time the pass, and the record's version gate.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "HoleTestSupport.h"
#include "VolumeOperation.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment::machiningtest {

namespace {

// Hands out a pointer to its own options, not a copy. A test can therefore change a rate after an
// operation is built and have RefreshCostPerVolume pick it up.
struct VolumeOpBody : FakeMachiningBody {
  CostingOptions options;
  bool withOptions = true;
  CostingOptionsInterface* GetCostingOptions() override { return withOptions ? &options : nullptr; }
};

// Answers each query from a plain field, so a test steers a pass by setting fields before it
// builds the operation or between two calculations. Volumes are in cubic metres although the
// template and the options count in millimetres: the default pass of 1e-6 is 1,000 cubic
// millimetres.
struct VolumeOpFeature : FakePassFeature<VolumeFeatureInterface> {
  using FakePassFeature::FakePassFeature;
  int32_t code = 0;
  int32_t method = 0;
  bool toolChanged = false;
  int32_t turnType = 1;
  double passVolume = 1e-6;
  double wholeVolume = 2e-6;
  double finishingOffset = 0.0;
  int32_t GetToolCode() const override { return code; }
  int32_t GetMachiningMethod() const override { return method; }
  bool IsToolChanged() const override { return toolChanged; }
  int32_t GetTurningToolType() const override { return turnType; }
  double GetFinishingOffset(int32_t) override { return finishingOffset; }
  double GetVolume() override { return wholeVolume; }
  double GetPassVolume(int32_t, int32_t& status) override {
    // The query itself reports success even for a volume of 0, so the non-zero statuses the tests
    // expect come from the operation.
    status = 0;
    return passVolume;
  }
};

class VolumeOperationFixture : public ::testing::Test {
 protected:
  VolumeOperationFixture() {
    store.SetUnits(1);
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    // Has to agree with the unit system the operation expects: with 5 in place of 1 the rate is
    // not taken over and stays 0, as the by-volume test shows at its end.
    body.options.SetUnitSystem(1);
    mill = store.AddMachine(40.0, 20.0, 0.0, 1e6);
    otherMill = store.AddMachine(100.0, 20.0, 0.0, 1e6);
  }
  // Adds a row that differs from its siblings only in machine, D and Fr, so a selection can turn
  // on nothing else. The id is read after the store call, which fills it in. An Fr of 0 makes a
  // row that can be selected but gives no time.
  int AddMill(int machine, double D, double Fr = 0.1) {
    mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = machine;
    row.tool_type = 1;
    row.surface_finish = 1;
    row.D = D;
    row.Fr = Fr;
    row.S = 100.0;
    row.depth = 2.0;
    store.Get()->SetMillOperationCost(row);
    return row.id;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  VolumeOpBody body;
  // Built with the address of body, so body must stay declared above it: members are constructed
  // in declaration order and destroyed in reverse.
  VolumeOpFeature volume{&body, mvmFeatureTypeEnum::RemovalVolume};
  int material = 0;
  int mill = 0;
  int otherMill = 0;
};

using VolumeOperationTest = VolumeOperationFixture;

}  // namespace

TEST_F(VolumeOperationTest, ByVolumeRatePricesTheVolumeAtTheOptionsRate) {
  body.options.SetCostPerVolume(0.002, 1);  // per cubic millimetre
  // A different rate under index 3 shows that the pass built with surface finish 1 reads its own
  // entry.
  body.options.SetCostPerVolume(0.001, 3);
  VolumeOperation roughing(&volume, 0, 1);
  // A cubic metre is 1e9 cubic millimetres, so 0.002 becomes 2e6 per cubic metre; the pass of 1e-6
  // then costs 2.0.
  EXPECT_NEAR(roughing.costPerVolume, 0.002 * 1e9, 1e-3);
  roughing.userTime = 5.0;
  roughing.CalculateTime(true);
  EXPECT_EQ(roughing.status, 0);
  EXPECT_NEAR(roughing.cost, 2.0, 1e-9);
  EXPECT_EQ(roughing.time, 0.0) << "a rate prices no time, whatever the user's";

  // A user rate of 0 is none; one above 0 wins and outlives a refresh.
  roughing.userCostPerVolume = 0.0;
  body.options.SetCostPerVolume(0.004, 1);
  roughing.RefreshCostPerVolume();
  EXPECT_NEAR(roughing.costPerVolume, 0.004 * 1e9, 1e-3);
  roughing.userCostPerVolume = 1e6;
  // Raised by hand because the operation has already been calculated once. The user's 1e6 times
  // 1e-6 gives 1.0, where the options' new rate would have given 4.0.
  roughing.volumeDirty = true;
  roughing.CalculateTime(true);
  EXPECT_NEAR(roughing.cost, 1.0, 1e-9);

  // A finishing pass without volume: status 3 without a finishing offset, 0 with one.
  VolumeOperation finishing(&volume, 0, 3);
  volume.passVolume = 0.0;
  finishing.CalculateTime(true);
  EXPECT_EQ(finishing.status, 3);
  volume.finishingOffset = 0.5;
  finishing.volumeDirty = true;
  finishing.CalculateTime(true);
  EXPECT_EQ(finishing.status, 0);

  // Options in another unit system leave the rate as it was.
  body.options.SetUnitSystem(5);
  VolumeOperation foreign(&volume, 0, 1);
  EXPECT_EQ(foreign.costPerVolume, 0.0);
}

TEST_F(VolumeOperationTest, RowChoicesByMethod) {
  AddMill(mill, 10.0);
  const int widest = AddMill(mill, 16.0);
  const int otherWidest = AddMill(otherMill, 25.0);
  const int thinDrill = AddDrillRow(store, material, mill, 1, 4.0);
  AddDrillRow(store, material, mill, 1, 8.0);
  const int otherDrill = AddDrillRow(store, material, otherMill, 1, 12.0);
  struct Case {
    const char* what;
    int method;
    std::vector<int32_t> machines;
    int row;
  };
  // Mill rows have D 10 and 16 on the first machine and 25 on the other; drill rows have 4 and 8,
  // and 12. With candidates, machine order goes before size: {mill, otherMill} yields 16 although
  // 25 exists. Without candidates milling takes 25 but drilling takes 4, the opposite end.
  const Case cases[] = {
      {"milling without candidates: the largest D of all", 0, {}, otherWidest},
      {"milling: the largest D of the first machine that has rows", 0, {mill, otherMill}, widest},
      {"drilling without candidates: the smallest D", 1, {}, thinDrill},
      {"drilling: the largest D of the first machine that has rows", 1, {otherMill, mill}, otherDrill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Body and feature outlive each turn of the loop, so every case sets machines, code and method
    // anew before it builds its pass.
    body.machineIds = c.machines;
    volume.code = c.method == 1 ? 3 : 0;
    volume.method = c.method;
    VolumeOperation pass(&volume, volume.code, 1);
    if (c.method == 1) {
      pass.SelectDrillingRow();
    } else {
      pass.SelectMillingRow();
    }
    EXPECT_TRUE(pass.valid);
    EXPECT_EQ(pass.costRowId, c.row);
    pass.CalculateTime(false);
    EXPECT_EQ(pass.status, 0);
    EXPECT_GT(pass.time, 0.0);
    EXPECT_TRUE(std::isfinite(pass.cost));
  }
}

TEST_F(VolumeOperationTest, TurningTakesTheFeaturesToolTypeAndTellsItsCodeBack) {
  mvmTurnMachineCostInfo row;
  row.material_id = material;
  row.stock_type_id = 1;
  row.machine_id = mill;
  // Matches turnType below and differs from the fake's default of 1, so the row is found only if
  // the selection asks the feature for its tool type.
  row.tool_type = 3;
  row.surface_finish = 1;
  row.H = 5.0;
  row.Fr = 0.2;
  row.S = 100.0;
  row.depth = 1.0;
  store.Get()->SetTurnOperationCost(row);
  volume.code = 8;
  volume.method = 2;
  volume.turnType = 3;
  VolumeOperation pass(&volume, 8, 1);
  pass.SelectTurningRow();
  ASSERT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, row.id);
  // The first selection found the row by search; naming it as the user's row sends the second one
  // down the other path, after which rowToolCode holds the feature's code 8.
  pass.userCostRowId = row.id;
  pass.SelectTurningRow();
  EXPECT_EQ(pass.rowToolCode, 8);
  pass.CalculateTime(false);
  EXPECT_EQ(pass.status, 0);
  // Feed and depth are scaled from millimetres to metres, the speed of 100 is used as it stands:
  // 1e-6 / (0.0002 x 100 x 0.001) = 0.05.
  EXPECT_NEAR(pass.time, 1e-6 / (0.2e-3 * 100.0 * 1e-3), 1e-9);
}

TEST_F(VolumeOperationTest, AUserDrillingRowIsNotValidYetStillPriced) {
  const int row = AddDrillRow(store, material, mill, 2, 6.0);
  volume.code = 4;
  volume.method = 1;
  VolumeOperation pass(&volume, 4, 1);
  pass.userCostRowId = row;
  pass.SelectDrillingRow();
  // A false valid does not mean there is no row: costRowId is set and CalculateTime prices it.
  // Code that skips passes on valid alone would lose the user's drilling choice.
  EXPECT_FALSE(pass.valid);
  EXPECT_EQ(pass.costRowId, row);
  EXPECT_EQ(pass.rowToolCode, 4);
  pass.CalculateTime(false);
  EXPECT_EQ(pass.status, 0);
  EXPECT_GT(pass.cost, 0.0);
}

TEST_F(VolumeOperationTest, AUserRowGoneFromTheTemplateFallsBackToTheSearch) {
  const int row = AddMill(mill, 10.0);
  VolumeOperation pass(&volume, 0, 1);
  // No row has this id. The search result is used instead, and staleUserRow records that the
  // user's choice was not met until a later selection finds the user's row.
  pass.userCostRowId = 9999;
  pass.SelectMillingRow();
  EXPECT_TRUE(pass.staleUserRow);
  EXPECT_TRUE(pass.valid);
  EXPECT_EQ(pass.costRowId, row);
  pass.userCostRowId = row;
  pass.SelectMillingRow();
  EXPECT_FALSE(pass.staleUserRow);
  EXPECT_EQ(pass.rowToolCode, 0);
}

TEST_F(VolumeOperationTest, AChangedToolDropsTheUsersRow) {
  const int row = AddMill(mill, 10.0);
  VolumeOperation pass(&volume, 0, 1);
  pass.userCostRowId = row;
  // Marks the user's row as chosen under code 0. The feature then reports a changed tool with code
  // 1, so the selection clears the row, puts rowToolCode to 7 and takes over the new code.
  pass.rowToolCode = 0;
  volume.toolChanged = true;
  volume.code = 1;
  pass.SelectMillingRow();
  EXPECT_EQ(pass.userCostRowId, 0);
  EXPECT_EQ(pass.rowToolCode, 7);
  EXPECT_EQ(pass.toolCode, 1);
}

TEST_F(VolumeOperationTest, ARowThatCannotTimeThePassLeavesItUnpriced) {
  // Selection does not look at Fr, so this row is valid; the failure shows only in CalculateTime,
  // as status 1 with time and cost at 0.
  AddMill(mill, 10.0, 0.0);
  VolumeOperation pass(&volume, 0, 1);
  pass.SelectMillingRow();
  ASSERT_TRUE(pass.valid);
  pass.CalculateTime(false);
  EXPECT_EQ(pass.status, 1);
  EXPECT_EQ(pass.time, 0.0);
  EXPECT_EQ(pass.cost, 0.0);

  // Without volume a milling pass says so.
  volume.passVolume = 0.0;
  pass.volumeDirty = true;
  pass.CalculateTime(false);
  // Missing volume has its own status by kind of pass: 2 here, 3 for the finishing pass priced by
  // rate without an offset.
  EXPECT_EQ(pass.status, 2);
}

TEST_F(VolumeOperationTest, TheRecordGatesTheRateFieldsAtVersion7) {
  // Tool code 5 and surface finish 2 differ from the 0 and 1 the reading operation is built with,
  // so each check tells a value read from the stream from one left by the constructor.
  VolumeOperation source(&volume, 5, 2);
  source.cost = 3.0;
  source.machineId = 4;
  source.costPerVolume = 11.0;
  source.userCostPerVolume = 12.0;
  source.userFinishingOffset = 0.3;
  source.rowToolCode = 6;
  for (int version : {6, 7}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    source.Write(archive.Writer());
    VolumeOperation read(&volume, 0, 1);
    if (version < 7) {
      // An old stream holds only the fields up to the machine.
      MemoryArchive old(version);
      // The stream carries no field names, so the order here must be the order in which Read takes
      // them. The tool code is not among them, which is why the reader keeps its own 0.
      old.Writer() << source.cost << source.userCost << source.time << source.userTime << source.costRowId
                   << source.userCostRowId << source.formulaText << source.surfaceFinish << source.machineId;
      read.Read(old.Reader());
      EXPECT_EQ(read.costPerVolume, 0.0);
      EXPECT_EQ(read.toolCode, 0);
      EXPECT_EQ(read.rowToolCode, 7);
    } else {
      read.Read(archive.Reader());
      EXPECT_EQ(read.costPerVolume, 11.0);
      EXPECT_EQ(read.userCostPerVolume, 12.0);
      EXPECT_EQ(read.userFinishingOffset, 0.3);
      EXPECT_EQ(read.toolCode, 5);
      EXPECT_EQ(read.rowToolCode, 6);
    }
    EXPECT_EQ(read.cost, 3.0);
    EXPECT_EQ(read.surfaceFinish, 2);
    EXPECT_EQ(read.machineId, 4);
  }
}

}  // namespace Weldment::machiningtest
