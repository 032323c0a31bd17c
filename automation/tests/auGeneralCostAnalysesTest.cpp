// The analyses of cast, plastic, printed and structural bodies over a general body of the test's own that
// keeps its three settings records and logs what it is asked: per class one table of puts (value written,
// record stored, follow-up calls, value read back), the early-bound results, the dispatch order, and the
// neutral answers once the body is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "GeneralBodyInterface.h"
#include "auAdditiveManufacturingCostAnalysis.h"
#include "auAnalysisCreators.h"
#include "auCastingCostAnalysis.h"
#include "auPlasticCostAnalysis.h"
#include "auStructuralCostAnalysis.h"
#include "mvuTextHelpers.h"

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "NeutralGeneralBody.h"

namespace generalanalysistest {

using namespace Weldment;
using autotest::Call;
using autotest::FakePart;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A cast, plastic, printed or structural body: the records as plain values, every change logged.
class FakeGeneralBody : public NeutralGeneralBodyOf<rowtest::NeutralMachiningBodyOf<GeneralBodyInterface>> {
 public:
  explicit FakeGeneralBody(int32_t classKind) : kind(classKind) {
    static int next = 0;
    const std::string key = "general-" + std::to_string(++next);
    id = mvuPersistentID(key.data(), static_cast<int>(key.size()));
  }
  const CString& GetName() override { return name; }
  int32_t GetClassKind() override { return kind; }
  int32_t GetBodyType() override { return kind; }
  const mvuPersistentID& GetPersistentId() override { return id; }
  void Recalculate(bool rebuild) override { log.push_back(rebuild ? "Recalculate(true)" : "Recalculate(false)"); }
  bool Update(bool merge) override {
    log.push_back(merge ? "Update(true)" : "Update(false)");
    return true;
  }
  double GetShopRate() override { return shopRate; }
  bool IsShopRateApplied() override { return shopRateApplied; }
  bool ResetShopRate() override {
    log.push_back("ResetShopRate");
    return true;
  }

  MoldedData GetMoldedData() override { return molded; }
  void SetMoldedData(const MoldedData& data) override {
    molded = data;
    log.push_back("SetMoldedData");
  }
  AdditiveData GetAdditiveData() override { return additive; }
  void SetAdditiveData(const AdditiveData& data) override {
    additive = data;
    log.push_back("SetAdditiveData");
  }
  void ApplyOrientation() override { log.push_back("ApplyOrientation"); }
  void GetStructuralData(StockInfo& record, CString& standard, CString& type, CString& size) override {
    record = structural;
    standard = u"Model standard";
    type = u"Model type";
    size = u"Model size";
  }
  bool SetStructuralData(StockInfo& record) override {
    structural = record;
    log.push_back("SetStructuralData");
    return true;
  }
  // A member without a unit system shows its lengths as plain numbers.
  CString FormatStockLength(double length) override { return mvuFormatDouble(length, 2, true, -100000.0, 100000.0); }

  int32_t GetBodyKind() override { return kind; }
  const CString& GetDisplayName() override { return name; }
  std::vector<GeneralRuleRecord>& GetRuleRecords() override { return rules; }

  int32_t kind;
  CString name{u"Body"};
  mvuPersistentID id;
  double shopRate = 45.0;
  bool shopRateApplied = false;
  MoldedData molded;
  AdditiveData additive;
  StockInfo structural;
  std::vector<GeneralRuleRecord> rules;
  std::vector<std::string> log;
};

// A part whose configuration holds one general body of the kind, and the kind's analysis made on it.
class GeneralAnalysisTest : public com::LeakCheckedTest {
 protected:
  IDispatch* Make(int32_t kind) {
    body = std::make_unique<FakeGeneralBody>(kind);
    part.configuration->bodies.push_back(body.get());
    part.configuration->active = body.get();
    const auBodyRef reference(auPartRef(&part), body.get());
    auAnalysisCreators creators;
    auInstallGeneralAnalyses(creators);
    made.Attach(creators.specific[kind](reference)->GetDispatch(0));
    return made;
  }
  void TearDown() override {
    made.Release();
    LeakCheckedTest::TearDown();
  }
  // The body leaves its configuration, as when its costing method replaced it.
  void RemoveBody() {
    part.configuration->bodies.clear();
    part.configuration->active = nullptr;
  }
  void Put(const char16_t* member, const CComVariant& value) {
    com::DispatchInvoke(made, member, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
  }
  template <class I>
  CComQIPtr<I> Early() {
    return CComQIPtr<I>(made);
  }

  FakePart part;
  std::unique_ptr<FakeGeneralBody> body;
  CComPtr<IDispatch> made;
};

// One put of a class's own member: the record before, the value written, the record expected after (no
// change when `change` is empty), the calls that follow a stored change, and the value then read back.
template <class Record>
struct PutRow {
  const char* what;
  const char16_t* member;
  std::function<void(Record&)> before;
  CComVariant value;
  std::function<void(Record&)> change;
  std::vector<std::string> calls;
  double readBack;
};

// ---- casting ----

// A number, boolean or code as a double, for comparing answers of any of those types.
double NumberOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_BOOL: return value.boolVal;
    case VT_I4: return value.lVal;
    case VT_R8: return value.dblVal;
    default: return kNaN;
  }
}


using MoldedRow = PutRow<MoldedData>;

MoldedData CastRecord() {
  MoldedData data;
  data.runnerSystem = 1;
  data.calculationMethod = 1;
  data.wallThickness = 0.003;
  data.cycleTime = 0.02;
  data.moldCost = 500.0;
  data.wasteFraction = 0.05;
  return data;
}

void RunMoldedRows(IDispatch* analysis, FakeGeneralBody& body, const std::vector<MoldedRow>& rows,
                   const std::function<void(const char16_t*, const CComVariant&)>& put) {
  const std::vector<std::string> recalculated = {"SetMoldedData", "Recalculate(false)"};
  for (const MoldedRow& row : rows) {
    body.molded = CastRecord();
    if (row.before) row.before(body.molded);
    body.log.clear();
    MoldedData expected = body.molded;
    if (row.change) row.change(expected);
    put(row.member, row.value);
    EXPECT_TRUE(body.molded == expected) << row.what;
    EXPECT_EQ(body.log, row.change ? recalculated : std::vector<std::string>{}) << row.what;
    EXPECT_DOUBLE_EQ(NumberOf(Call(analysis, row.member)), row.readBack) << row.what;
  }
}

class auCastingCostAnalysisTest : public GeneralAnalysisTest {};

TEST_F(auCastingCostAnalysisTest, PutsStoreTheRecordWholeAndRecalculate) {
  Make(5);
  const std::vector<MoldedRow> rows = {
      {"waste in percent", u"PercentWasteMaterial", {}, CComVariant(12.5), [](MoldedData& d) { d.wasteFraction = 0.125; }, {}, 12.5},
      {"waste of 100 per cent", u"PercentWasteMaterial", {}, CComVariant(100.0), [](MoldedData& d) { d.wasteFraction = 1.0; }, {}, 100.0},
      {"waste above 100", u"PercentWasteMaterial", {}, CComVariant(150.0), {}, {}, 5.0},
      {"waste below 0", u"PercentWasteMaterial", {}, CComVariant(-1.0), {}, {}, 5.0},
      {"waste NaN", u"PercentWasteMaterial", {}, CComVariant(kNaN), {}, {}, 5.0},
      {"cycle time below 0", u"CycleTime", {}, CComVariant(-1.0), {}, {}, 0.02},
      {"cycle time 0", u"CycleTime", {}, CComVariant(0.0), [](MoldedData& d) { d.cycleTime = 0.0; }, {}, 0.0},
      // The cast cycle does not depend on the calculation method.
      {"cycle time, method 0", u"CycleTime", [](MoldedData& d) { d.calculationMethod = 0; }, CComVariant(0.5),
       [](MoldedData& d) { d.cycleTime = 0.5; }, {}, 0.5},
      {"cycle time NaN", u"CycleTime", {}, CComVariant(kNaN), {}, {}, 0.02},
      {"mold cost", u"MoldCost", {}, CComVariant(2500.0), [](MoldedData& d) { d.moldCost = 2500.0; }, {}, 2500.0},
      {"mold cost below 0", u"MoldCost", {}, CComVariant(-0.01), {}, {}, 500.0},
      {"mold cost as text", u"MoldCost", {}, CComVariant(u"750"), [](MoldedData& d) { d.moldCost = 750.0; }, {}, 750.0},
  };
  RunMoldedRows(made, *body, rows, [&](const char16_t* member, const CComVariant& value) { Put(member, value); });
}

TEST_F(auCastingCostAnalysisTest, EarlyBoundMembersAnswerSFalseWithTheValue) {
  Make(5);
  body->molded = CastRecord();
  CComQIPtr<ICostAnalysisCasting> early = Early<ICostAnalysisCasting>();
  ASSERT_TRUE(early);
  double hours = 0.0;
  EXPECT_EQ(early->get_CycleTime(&hours), S_FALSE);
  EXPECT_DOUBLE_EQ(hours, 0.02);  // 72 seconds
  EXPECT_EQ(early->put_CycleTime(0.05), S_FALSE);
  EXPECT_DOUBLE_EQ(body->molded.cycleTime, 0.05);
  EXPECT_EQ(early->put_PercentWasteMaterial(150.0), S_FALSE);  // refused, with no sign
  EXPECT_DOUBLE_EQ(body->molded.wasteFraction, 0.05);
  double percent = 0.0;
  EXPECT_EQ(early->get_PercentWasteMaterial(&percent), S_FALSE);
  EXPECT_DOUBLE_EQ(percent, 5.0);
  EXPECT_EQ(early->get_MoldCost(nullptr), E_POINTER);

  // The shared members: the rate, and the reset only with a custom rate on.
  double rate = 0.0;
  EXPECT_EQ(early->get_ShopRate(&rate), S_OK);
  EXPECT_DOUBLE_EQ(rate, 45.0);
  body->log.clear();
  EXPECT_EQ(early->ResetShopRate(), S_FALSE);
  EXPECT_TRUE(body->log.empty());
  body->shopRateApplied = true;
  EXPECT_EQ(early->ResetShopRate(), S_OK);
  EXPECT_EQ(body->log, std::vector<std::string>{"ResetShopRate"});
  VARIANT_BOOL applied = 0;
  EXPECT_EQ(early->get_ShopRateApplied(&applied), S_OK);
  EXPECT_EQ(applied, VARIANT_TRUE);
}

TEST_F(auCastingCostAnalysisTest, TwoObjectsOnOneBodySeeEachOthersChange) {
  Make(5);
  body->molded = CastRecord();
  const auBodyRef reference(auPartRef(&part), body.get());
  CComPtr<IDispatch> second;
  second.Attach(auCastingCostAnalysis::Create(reference)->GetDispatch(0));
  Put(u"MoldCost", CComVariant(900.0));
  EXPECT_DOUBLE_EQ(Call(second.p, u"MoldCost").dblVal, 900.0);
  CComVariant waste(20.0);
  com::DispatchInvoke(second, u"PercentWasteMaterial", DISPATCH_PROPERTYPUT, &waste, 1, nullptr);
  EXPECT_DOUBLE_EQ(Call(made.p, u"PercentWasteMaterial").dblVal, 20.0);
  EXPECT_DOUBLE_EQ(body->molded.moldCost, 900.0);
}

// ---- plastic ----

class auPlasticCostAnalysisTest : public GeneralAnalysisTest {};

TEST_F(auPlasticCostAnalysisTest, PutsFollowTheCalculationMethodAndTheCodes) {
  Make(4);
  const auto method0 = [](MoldedData& d) { d.calculationMethod = 0; };
  const std::vector<MoldedRow> rows = {
      {"cycle time, given cycle", u"CycleTime", {}, CComVariant(0.1), [](MoldedData& d) { d.cycleTime = 0.1; }, {}, 0.1},
      {"cycle time, from the wall", u"CycleTime", method0, CComVariant(0.1), {}, {}, 0.0},
      {"cycle time below 0", u"CycleTime", {}, CComVariant(-0.1), {}, {}, 0.02},
      {"wall, given cycle", u"MaxWallThickness", {}, CComVariant(0.004), {}, {}, 0.0},
      {"wall, from the wall", u"MaxWallThickness", method0, CComVariant(0.004),
       [](MoldedData& d) { d.wallThickness = 0.004; }, {}, 0.004},
      {"wall NaN", u"MaxWallThickness", method0, CComVariant(kNaN), {}, {}, 0.003},
      // The method switches alone: the cycle time then read is the record's.
      {"method to given cycle", u"CalculationMethod", method0, CComVariant(1),
       [](MoldedData& d) { d.calculationMethod = 1; }, {}, 1.0},
      {"method to wall", u"CalculationMethod", {}, CComVariant(0), [](MoldedData& d) { d.calculationMethod = 0; }, {}, 0.0},
      {"method 2", u"CalculationMethod", {}, CComVariant(2), {}, {}, 1.0},
      {"method -1", u"CalculationMethod", {}, CComVariant(-1), {}, {}, 1.0},
      {"hot runner", u"RunnerSystem", [](MoldedData& d) { d.runnerSystem = 2; }, CComVariant(0),
       [](MoldedData& d) { d.runnerSystem = 1; }, {}, 0.0},
      {"cold runner", u"RunnerSystem", {}, CComVariant(1), [](MoldedData& d) { d.runnerSystem = 2; }, {}, 1.0},
      {"runner -1", u"RunnerSystem", {}, CComVariant(-1), {}, {}, 0.0},
      {"runner 2", u"RunnerSystem", {}, CComVariant(2), {}, {}, 0.0},
      {"mold cost", u"MoldCost", {}, CComVariant(3000.0), [](MoldedData& d) { d.moldCost = 3000.0; }, {}, 3000.0},
      {"waste", u"PercentWasteMaterial", {}, CComVariant(2.0), [](MoldedData& d) { d.wasteFraction = 0.02; }, {}, 2.0},
  };
  RunMoldedRows(made, *body, rows, [&](const char16_t* member, const CComVariant& value) { Put(member, value); });
}

TEST_F(auPlasticCostAnalysisTest, RunnerSystemsOutsideTheCodesReadMinusOne) {
  Make(4);
  const struct {
    int32_t engine;
    long code;
  } cases[] = {{1, 0}, {2, 1}, {0, -1}, {3, -1}};
  for (const auto& each : cases) {
    body->molded.runnerSystem = each.engine;
    EXPECT_EQ(Call(made.p, u"RunnerSystem").lVal, each.code) << each.engine;
  }
  // Under the wall method the cycle reads 0 whatever the record holds; the wall reads under method 1 as 0.
  body->molded = CastRecord();
  CComQIPtr<ICostAnalysisPlastic> early = Early<ICostAnalysisPlastic>();
  double wall = -1.0;
  EXPECT_EQ(early->get_MaxWallThickness(&wall), S_FALSE);
  EXPECT_EQ(wall, 0.0);
  long runner = 5;
  EXPECT_EQ(early->get_RunnerSystem(&runner), S_FALSE);
  EXPECT_EQ(runner, 0);
  EXPECT_EQ(early->put_RunnerSystem(1), S_FALSE);
  EXPECT_EQ(body->molded.runnerSystem, 2);
}

// ---- printed ----

class auAdditiveManufacturingCostAnalysisTest : public GeneralAnalysisTest {};

TEST_F(auAdditiveManufacturingCostAnalysisTest, PutsStoreTheRecordAndMakeTheirFollowUpCalls) {
  Make(6);
  const std::vector<std::string> orientation = {"SetAdditiveData", "ApplyOrientation", "Recalculate(false)"};
  const std::vector<std::string> recalculate = {"SetAdditiveData", "Recalculate(false)"};
  const std::vector<std::string> volume = {"SetAdditiveData", "Update(false)", "Recalculate(false)"};
  const auto direction = [](double x, double y, double z) {
    return [=](AdditiveData& d) { d.buildDirection = mvuVec3d(x, y, z); };
  };
  const std::vector<PutRow<AdditiveData>> rows = {
      {"orientation 1", u"OrientationPlane", {}, CComVariant(1), direction(1, 0, 0), orientation, 1},
      {"orientation 0", u"OrientationPlane", {}, CComVariant(0), direction(0, 0, 1), orientation, 0},
      {"orientation 2 from a reversed axis", u"OrientationPlane", direction(0, -1, 0), CComVariant(2), direction(0, 1, 0),
       orientation, 2},
      {"orientation 3", u"OrientationPlane", {}, CComVariant(3), {}, {}, 2},
      {"orientation -1", u"OrientationPlane", {}, CComVariant(-1), {}, {}, 2},
      {"infill 35", u"PercentInfill", {}, CComVariant(35.0), [](AdditiveData& d) { d.infillFraction = 0.35; }, recalculate, 35},
      {"infill 101", u"PercentInfill", {}, CComVariant(101.0), {}, {}, 20},
      {"infill NaN", u"PercentInfill", {}, CComVariant(kNaN), {}, {}, 20},
      {"wall 2 mm", u"WallThickness", {}, CComVariant(0.002), [](AdditiveData& d) { d.wallThickness = 0.002; }, volume, 0.002},
      {"wall below 0", u"WallThickness", {}, CComVariant(-0.001), {}, {}, 0.0008},
      {"structural cost", u"StructuralMaterialCost", {}, CComVariant(1.5),
       [](AdditiveData& d) { d.structuralMaterialCost = 1.5; }, recalculate, 1.5},
      {"structural cost below 0", u"StructuralMaterialCost", {}, CComVariant(-1.0), {}, {}, 0.5},
  };
  for (const auto& row : rows) {
    body->additive = AdditiveData();
    body->additive.infillFraction = 0.2;
    body->additive.wallThickness = 0.0008;
    body->additive.structuralMaterialCost = 0.5;
    if (row.before) row.before(body->additive);
    body->log.clear();
    AdditiveData expected = body->additive;
    if (row.change) row.change(expected);
    Put(row.member, row.value);
    EXPECT_DOUBLE_EQ(body->additive.infillFraction, expected.infillFraction) << row.what;
    EXPECT_DOUBLE_EQ(body->additive.wallThickness, expected.wallThickness) << row.what;
    EXPECT_DOUBLE_EQ(body->additive.structuralMaterialCost, expected.structuralMaterialCost) << row.what;
    EXPECT_EQ(body->additive.buildDirection.X(), expected.buildDirection.X()) << row.what;
    EXPECT_EQ(body->additive.buildDirection.Y(), expected.buildDirection.Y()) << row.what;
    EXPECT_EQ(body->additive.buildDirection.Z(), expected.buildDirection.Z()) << row.what;
    EXPECT_EQ(body->log, row.calls) << row.what;
    EXPECT_DOUBLE_EQ(NumberOf(Call(made.p, row.member)), row.readBack) << row.what;
  }
}

TEST_F(auAdditiveManufacturingCostAnalysisTest, TheDirectionReadsAsAnAxisOrReversedWithOneTolerance) {
  Make(6);
  const struct {
    double x, y, z;
    long code;
    bool reversed;
  } cases[] = {
      {1, 0, 0, 1, false},
      {0, 1, 0, 2, false},
      {0, 0, 1, 0, false},
      {-1, 0, 0, -1, true},
      {0, 0, -1, -1, true},
      {0.6, 0.8, 0, -1, false},
      {0.999999999, 0, 0, 1, false},
      // Read with the axes' tolerance: the reversed x axis, as the pane would draw it.
      {-0.999999999, 0, 0, -1, true},
      {0.9999, 0, 0, -1, false},
  };
  for (const auto& each : cases) {
    body->additive.buildDirection = mvuVec3d(each.x, each.y, each.z);
    EXPECT_EQ(Call(made.p, u"OrientationPlane").lVal, each.code) << each.x << " " << each.y << " " << each.z;
    const CComVariant flipped = Call(made.p, u"FlipDirection");
    EXPECT_EQ(flipped.vt, VT_BOOL);
    EXPECT_EQ(flipped.boolVal, each.reversed ? VARIANT_TRUE : VARIANT_FALSE) << each.x << " " << each.y;
  }
}

TEST_F(auAdditiveManufacturingCostAnalysisTest, FlipReversesWhateverTheValueAndTwiceRestores) {
  Make(6);
  body->additive.buildDirection = mvuVec3d(1, 0, 0);
  Put(u"FlipDirection", CComVariant(false));
  EXPECT_EQ(body->additive.buildDirection.X(), -1.0);
  EXPECT_EQ(Call(made.p, u"FlipDirection").boolVal, VARIANT_TRUE);
  EXPECT_EQ(Call(made.p, u"OrientationPlane").lVal, -1);
  CComQIPtr<ICostAnalysis3dPrinting> early = Early<ICostAnalysis3dPrinting>();
  EXPECT_EQ(early->put_FlipDirection(VARIANT_TRUE), S_OK);
  EXPECT_EQ(body->additive.buildDirection.X(), 1.0);
  EXPECT_EQ(Call(made.p, u"OrientationPlane").lVal, 1);
  // Off the axes a flip stays off them.
  body->additive.buildDirection = mvuVec3d(0.6, 0.8, 0);
  Put(u"FlipDirection", CComVariant(true));
  EXPECT_EQ(Call(made.p, u"FlipDirection").boolVal, VARIANT_FALSE);
  EXPECT_DOUBLE_EQ(body->additive.buildDirection.Y(), -0.8);

  VARIANT_BOOL reversed = 1;
  EXPECT_EQ(early->get_FlipDirection(&reversed), S_OK);
  EXPECT_EQ(reversed, VARIANT_FALSE);
  double wall = 0.0;
  body->additive.wallThickness = 0.001;
  EXPECT_EQ(early->get_WallThickness(&wall), S_FALSE);
  EXPECT_DOUBLE_EQ(wall, 0.001);
}

// ---- structural ----

class auStructuralCostAnalysisTest : public GeneralAnalysisTest {};

TEST_F(auStructuralCostAnalysisTest, CostMethodAndUnitLengthPutsAreCheckedAndRebuildTheMember) {
  Make(3);
  const std::vector<std::string> rebuilt = {"SetStructuralData", "Recalculate(true)"};
  const struct {
    const char* what;
    bool accepted;
    const char16_t* member;
    CComVariant value;
    int32_t method;
    const char16_t* text;
    double readBack;
  } rows[] = {
      {"method 2", true, u"CurrentCostMethodType", CComVariant(2), 2, u"4.00", 2},
      {"method 1", true, u"CurrentCostMethodType", CComVariant(1), 1, u"4.00", 1},
      {"method 0", false, u"CurrentCostMethodType", CComVariant(0), 2, u"4.00", 2},
      {"method 3", false, u"CurrentCostMethodType", CComVariant(3), 2, u"4.00", 2},
      {"length 6", true, u"CurrentStockUnitLength", CComVariant(6.0), 2, u"6.00", 6.0},
      {"length 250000", true, u"CurrentStockUnitLength", CComVariant(250000.0), 2, u"2.50E+5", 250000.0},
      {"length -5", false, u"CurrentStockUnitLength", CComVariant(-5.0), 2, u"4.00", 4.0},
      {"length 0", false, u"CurrentStockUnitLength", CComVariant(0.0), 2, u"4.00", 4.0},
      // Shown as 0.00: a bar of no length.
      {"length 1e-9", false, u"CurrentStockUnitLength", CComVariant(1e-9), 2, u"4.00", 4.0},
      {"length 0.004", false, u"CurrentStockUnitLength", CComVariant(0.004), 2, u"4.00", 4.0},
      {"length NaN", false, u"CurrentStockUnitLength", CComVariant(kNaN), 2, u"4.00", 4.0},
      {"length 6.126", true, u"CurrentStockUnitLength", CComVariant(6.126), 2, u"6.13", 6.13},
  };
  for (const auto& row : rows) {
    body->structural = StockInfo();
    body->structural.standard = u"ISO";
    body->structural.costMethod = 2;
    body->structural.stockLengthText = u"4.00";
    body->structural.stockLength = 4.0;
    body->log.clear();
    Put(row.member, row.value);
    EXPECT_EQ(body->structural.costMethod, row.method) << row.what;
    EXPECT_EQ(body->structural.stockLengthText, CString(row.text)) << row.what;
    EXPECT_EQ(body->structural.standard, CString(u"ISO")) << row.what;
    EXPECT_EQ(body->log, row.accepted ? rebuilt : std::vector<std::string>{}) << row.what;
    EXPECT_DOUBLE_EQ(NumberOf(Call(made.p, row.member)), row.readBack) << row.what;
  }
  // A method put that is refused still answers S_FALSE through the vtable, as every put does.
  CComQIPtr<ICostAnalysisStructural> early = Early<ICostAnalysisStructural>();
  EXPECT_EQ(early->put_CurrentCostMethodType(3), S_FALSE);
  long method = 0;
  EXPECT_EQ(early->get_CurrentCostMethodType(&method), S_FALSE);
  EXPECT_EQ(method, 2);
}

TEST_F(auStructuralCostAnalysisTest, UnitLengthTextsReadWithTheirDecimalSeparator) {
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {{u"6,5", 6.5}, {u" 6.5 m", 6.5}, {u"2.50E+5", 250000.0}, {u"", 0.0}, {u"ft", 0.0}, {u"+3", 3.0}};
  for (const auto& each : cases)
    EXPECT_DOUBLE_EQ(auStructuralCostAnalysis::ParseUnitLength(each.text), each.value) << CString(each.text).ToUtf8();
  Make(3);
  body->structural.stockLengthText = u"6,5";
  EXPECT_DOUBLE_EQ(Call(made.p, u"CurrentStockUnitLength").dblVal, 6.5);
}

TEST_F(auStructuralCostAnalysisTest, AProfileTheTemplateDoesNotOfferIsRefused) {
  Make(3);
  body->structural.standard = u"ISO";
  body->structural.type = u"Pipe";
  body->structural.size = u"20";
  CComQIPtr<ICostAnalysisStructural> early = Early<ICostAnalysisStructural>();
  VARIANT_BOOL set = 1;
  // An empty text, and a body without a template to offer the profile.
  EXPECT_EQ(early->SetCurrentProfile(CComBSTR(u"ISO"), CComBSTR(u"Pipe"), CComBSTR(u""), &set), S_OK);
  EXPECT_EQ(set, VARIANT_FALSE);
  EXPECT_EQ(Call(made.p, u"SetCurrentProfile", CComVariant(u"ISO"), CComVariant(u"Pipe"), CComVariant(u"30")).boolVal,
            VARIANT_FALSE);
  EXPECT_TRUE(body->log.empty());
  EXPECT_EQ(CString(Call(made.p, u"CurrentProfileSize").bstrVal), CString(u"20"));
  // The profile members are read-only.
  CComVariant text(u"DIN");
  EXPECT_NE(com::DispatchInvoke(made, u"CurrentProfileStandard", DISPATCH_PROPERTYPUT, &text, 1, nullptr), S_OK);
  EXPECT_EQ(body->structural.standard, CString(u"ISO"));
}

// ---- what the four share ----

class auGeneralCostAnalysisTest : public GeneralAnalysisTest {};


TEST_F(auGeneralCostAnalysisTest, DispatchIdentifiersFollowTheMapsInAnyCase) {
  const std::vector<const char16_t*> shared = {u"currentmaterialclass", u"CurrentMaterial", u"SHOPRATE", u"ShopRateApplied",
                                               u"ResetShopRate", u"GetMaterialClassesCount", u"getmaterialclasses",
                                               u"GetMaterialCount", u"GetMaterials"};
  const struct {
    int32_t kind;
    std::vector<const char16_t*> own;
  } classes[] = {
      {5, {u"CycleTime", u"moldcost", u"PercentWasteMaterial"}},
      {4, {u"RunnerSystem", u"CalculationMethod", u"MaxWallThickness", u"cycletime", u"MoldCost", u"PercentWasteMaterial"}},
      {6, {u"OrientationPlane", u"StructuralMaterialCost", u"WallThickness", u"PercentInfill", u"flipdirection"}},
      {3, {u"CurrentProfileStandard", u"CurrentProfileType", u"CurrentProfileSize", u"CurrentCostMethodType",
           u"CurrentStockUnitLength", u"setcurrentprofile"}},
  };
  for (const auto& each : classes) {
    IDispatch* analysis = Make(each.kind);
    std::vector<const char16_t*> names = shared;
    names.insert(names.end(), each.own.begin(), each.own.end());
    for (size_t i = 0; i < names.size(); ++i) {
      LPOLESTR name[] = {const_cast<LPOLESTR>(names[i])};
      DISPID id = DISPID_UNKNOWN;
      EXPECT_EQ(analysis->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK) << CString(names[i]).ToUtf8();
      EXPECT_EQ(id, static_cast<DISPID>(i + 1)) << CString(names[i]).ToUtf8();
    }
    made.Release();
    RemoveBody();
  }
}

TEST_F(auGeneralCostAnalysisTest, WithoutTheBodyGetsAnswerNeutrallyAndPutsChangeNothing) {
  const struct {
    int32_t kind;
    const char16_t* member;
    CComVariant neutral;
    CComVariant put;
  } rows[] = {
      {5, u"CycleTime", CComVariant(0.0), CComVariant(1.0)},
      {5, u"PercentWasteMaterial", CComVariant(0.0), CComVariant(10.0)},
      {5, u"ShopRate", CComVariant(-1.0), CComVariant(10.0)},
      {4, u"RunnerSystem", CComVariant(-1), CComVariant(0)},
      {4, u"CalculationMethod", CComVariant(-1), CComVariant(0)},
      {4, u"MaxWallThickness", CComVariant(0.0), CComVariant(0.001)},
      {6, u"OrientationPlane", CComVariant(-1), CComVariant(1)},
      {6, u"WallThickness", CComVariant(-1.0), CComVariant(0.001)},
      {6, u"PercentInfill", CComVariant(-100.0), CComVariant(50.0)},
      {6, u"StructuralMaterialCost", CComVariant(0.0), CComVariant(1.0)},
      {6, u"FlipDirection", CComVariant(false), CComVariant(true)},
      {3, u"CurrentCostMethodType", CComVariant(-1), CComVariant(2)},
      {3, u"CurrentStockUnitLength", CComVariant(0.0), CComVariant(6.0)},
  };
  for (const auto& row : rows) {
    Make(row.kind);
    body->molded = CastRecord();
    body->additive.buildDirection = mvuVec3d(1, 0, 0);
    body->structural.costMethod = 1;
    RemoveBody();
    Put(row.member, row.put);
    CComVariant read = Call(made.p, row.member);
    EXPECT_EQ(read.vt, row.neutral.vt) << CString(row.member).ToUtf8();
    EXPECT_EQ(NumberOf(read), NumberOf(row.neutral)) << CString(row.member).ToUtf8();
    EXPECT_TRUE(body->log.empty()) << CString(row.member).ToUtf8();
    made.Release();
  }
  Make(3);
  RemoveBody();
  EXPECT_EQ(Call(made.p, u"CurrentProfileStandard").bstrVal, nullptr);
  EXPECT_EQ(Call(made.p, u"SetCurrentProfile", CComVariant(u"a"), CComVariant(u"b"), CComVariant(u"c")).boolVal,
            VARIANT_FALSE);
}

}  // namespace generalanalysistest
