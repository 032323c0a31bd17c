// The four setup kinds of a sheet-metal body on a real template file: an operation's setup from a
// template of costs or of machines, the setup of a fixed cost of the costing options, a template setup
// row and the user's own setup; their names, lot-size handling, texts and records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AutoFeatureSetup.h"
#include "CostingOptions.h"
#include "CustomFeatureSetup.h"
#include "FakeMachiningBody.h"
#include "FakeSheetMetalBody.h"
#include "SheetMetalLocalSetupCost.h"
#include "SheetMetalTemplateSetupCost.h"
#include "SheetMetalTestTemplate.h"
#include "mvcFeatureInterface.h"
#include "mvmSetupCostFactories.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

using Weldment::AutoFeatureSetup;
using Weldment::CustomFeatureSetup;
using Weldment::mvcCustomSetupTypeEnum;
using Weldment::mvcSetupCostInterface;
using Weldment::mvcSetupCostTypeEnum;
using Weldment::machiningtest::MachiningTextsScope;
using Weldment::machiningtest::MemoryArchive;
using sheetmetaltest::FakeSheetMetalBody;
using sheetmetaltest::SheetMetalTestTemplate;

namespace {

// Checks how the four kinds of sheet-metal setup turn their source into a name, a cost per part, a
// text and a record, and what they answer when that source is gone. One fixture serves all tests;
// the aliases below only give each kind its own suite name. A typical test adds a template, sets
// the lot size on the fake body, builds a setup on that body and calls Update before comparing
// results. Members are destroyed in reverse order, so the body goes before the templates it uses.
class SheetMetalSetupTest : public ::testing::Test {
 protected:
  // A template outlives the body that uses it, and its store outlives it.
  SheetMetalTestTemplate& Template(int32_t inputMethod) {
    // Each template sits on the heap behind a unique_ptr, so a returned reference stays valid when
    // a later call makes the vector grow.
    templates.push_back(std::make_unique<SheetMetalTestTemplate>(inputMethod));
    return *templates.back();
  }

  MachiningTextsScope texts;
  std::vector<std::unique_ptr<SheetMetalTestTemplate>> templates;
  FakeSheetMetalBody body;
};

// Only the name is asked of a feature bound to a setup.
class NamedFeature : public Weldment::mvcFeatureInterface {
 public:
  explicit NamedFeature(const char16_t* text) : name(text) {}
  mvuStreamWriter& Write(mvuStreamWriter& w) override { return w; }
  mvuStreamReader& Read(mvuStreamReader& r) override { return r; }
  int32_t GetFeatureType() const override { return 1; }
  Weldment::SheetMetalBodyInterface* GetBody() override { return nullptr; }
  void SetUserCost(double) override {}
  double GetUserCost() const override { return -1; }
  bool HasUserCost() const override { return false; }
  void SetOperationId(int32_t) override {}
  int32_t GetOperationId() const override { return 0; }
  void SetName(const CString&) override {}
  // The host feature name, cost text and operation name return this same string, so the setup's
  // name comes out the same whichever of them it asks for.
  const CString& GetName() const override { return name; }
  const CString& GetHostFeatureName() const override { return name; }
  int32_t GetCount() const override { return 1; }
  const CString& GetCostText() const override { return name; }
  double GetCost() const override { return 0; }
  const CString& GetOperationName() const override { return name; }
  bool IsCosted() const override { return true; }
  void Select(bool) override {}
  void Reset(uint32_t) override {}
  bool RebindHostFeature() override { return false; }
  void Update() override {}
  void RequestRecalculate() override {}
  void RecordInBody() override {}
  bool IsRecordedInBody() const override { return false; }
  mvuPersistentID GetPersistentId() const override { return {}; }
  bool IsCostMissing() const override { return false; }
  bool IsLibraryFeaturePunch() override { return false; }
  void SetCustomCostRule(int32_t) override {}
  bool UsesCustomCost() const override { return false; }
  void SetUserSelectedOperation(bool) override {}
  bool HasUserSelectedOperation() const override { return false; }
  bool IsOperationSetByRule() const override { return false; }
  CString name;
};

using AutoFeatureSetup_ = SheetMetalSetupTest;
using CustomFeatureSetup_ = SheetMetalSetupTest;
using SheetMetalTemplateSetupCost_ = SheetMetalSetupTest;
using SheetMetalLocalSetupCost_ = SheetMetalSetupTest;

}  // namespace

// The setup cost of 40 is one amount for the whole lot. GetSetupCost reports it undivided, while
// GetCost is the share of one part: 40 / 10 = 4 for a lot of 10. A lot of 0 gives 0, and Update
// still succeeds.
TEST_F(AutoFeatureSetup_, PricedFromATemplateOfCosts) {
  SheetMetalTestTemplate& t = Template(0);
  body.costing = t.file;
  const int32_t laser = t.Operation(u"Laser", 1, 40.0);
  struct Case {
    const char* what;
    int32_t lot;
    double cost;
  } cases[] = {{"lot of 10", 10, 4.0}, {"lot of 1", 1, 40.0}, {"lot of 0 never divides", 0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.lotSize = c.lot;
    AutoFeatureSetup setup(laser, &body);
    EXPECT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetSetupCost(), 40.0);
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.cost);
    EXPECT_EQ(setup.GetName(), CString(u"Laser Setup"));
  }
  body.lotSize = 10;
  // Operation id 0 finds no operation, so Update returns false and the cost is 0 although the
  // template and lot size are good.
  AutoFeatureSetup none(0, &body);
  EXPECT_FALSE(none.Update());
  EXPECT_DOUBLE_EQ(none.GetCost(), 0.0);
  AutoFeatureSetup withoutTemplate(laser, nullptr);
  EXPECT_FALSE(withoutTemplate.Update());
  EXPECT_TRUE(withoutTemplate.GetCostText().IsEmpty());
}

// With machines, the setup is priced from time and rates: 30 minutes over a lot of 10 is 3 minutes
// a part, and at 50 + 10 = 60 an hour that costs 3. The lot is already inside the time, so GetCost
// returns the same 3 as GetSetupCost; dividing again would give 0.3.
TEST_F(AutoFeatureSetup_, CuttingMachineSetupIsAlreadyPerPart) {
  SheetMetalTestTemplate& t = Template(1);
  body.costing = t.file;
  body.lotSize = 10;
  body.totalQuantity = 100;
  const int32_t laser = t.Machine(u"Laser", 1, 50.0, 10.0, 30.0, 1);
  AutoFeatureSetup setup(laser, &body);
  EXPECT_TRUE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetTime(), 3.0);
  EXPECT_DOUBLE_EQ(setup.GetSetupCost(), 3.0);
  EXPECT_DOUBLE_EQ(setup.GetCost(), 3.0);
  EXPECT_FALSE(setup.GetCostText().IsEmpty());
  // Another order quantity is priced without touching the stored results.
  body.lotSize = 100;
  // The quantity passed in replaces the lot size: 30 minutes / 30 parts at 60 an hour is 1. The
  // body's lot of 100 would give 0.3.
  EXPECT_DOUBLE_EQ(setup.GetCostForQuantity(30), 30.0 / 30 * 60.0 / 60.0);
  EXPECT_DOUBLE_EQ(setup.GetSetupCost(), 3.0);
  EXPECT_DOUBLE_EQ(setup.GetTime(), 3.0);

  // A press brake's setup is the operation's setup cost spread over the lot.
  const int32_t brake = t.Machine(u"Press brake", 4, 50.0, 10.0, 30.0, 1);
  // 25 / 5 = 5 comes from this cost alone. Priced by time like the laser, the brake would cost 30
  // / 5 = 6, so the check tells the two rules apart.
  t.file->SetOperationSetupCost(0, brake, 25.0);
  body.lotSize = 5;
  AutoFeatureSetup bending(brake, &body);
  EXPECT_TRUE(bending.Update());
  EXPECT_DOUBLE_EQ(bending.GetCost(), 5.0);

  body.info.protected_copy = true;
  EXPECT_TRUE(setup.GetCostText().IsEmpty());
  // Zero is a real user cost and not a sign for none: it replaces the computed 3, and the text
  // returns although the body is still a protected copy.
  setup.SetUserCost(0.0);
  EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);
  EXPECT_FALSE(setup.GetCostText().IsEmpty());
}

TEST_F(AutoFeatureSetup_, NamedAfterItsBoundFeature) {
  SheetMetalTestTemplate& t = Template(0);
  body.costing = t.file;
  NamedFeature bend(u"Bend3");
  body.setupFeature = &bend;
  AutoFeatureSetup setup(t.Operation(u"Brake", 4, 10.0), &body);
  setup.Update();
  EXPECT_EQ(setup.GetName(), CString(u"Bend3 Setup"));
  setup.SetName(u"ignored");
  EXPECT_EQ(setup.GetName(), CString(u"Bend3 Setup"));
}

// Writes one setup at four record versions and reads each back. The operation id is missing at 2
// and present at 3, the group name is missing at 3 and present at 7, the time is missing at 7 and
// present at 14. Both costs survive at all four.
TEST_F(AutoFeatureSetup_, RecordGates) {
  SheetMetalTestTemplate& t = Template(1);
  body.costing = t.file;
  body.lotSize = 10;
  AutoFeatureSetup written(t.Machine(u"Laser", 1, 50.0, 10.0, 30.0, 1), &body);
  written.Update();
  written.SetUserCost(7.0);
  written.SetGroupName(u"G");
  struct Case {
    int version;
    bool hasOperation, hasGroup, hasTime;
  } cases[] = {{2, false, false, false}, {3, true, false, false}, {7, true, true, false}, {14, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    MemoryArchive archive(c.version);
    written.Write(archive.Writer());
    // The reader starts with operation id 0, so a different id found afterwards came from the
    // record. A field the version lacks reads as 0 or empty.
    AutoFeatureSetup read(0, &body);
    read.Read(archive.Reader());
    EXPECT_DOUBLE_EQ(read.GetSetupCost(), 3.0);
    EXPECT_DOUBLE_EQ(read.GetCost(), 7.0);
    EXPECT_EQ(read.GetSourceId(), c.hasOperation ? written.GetSourceId() : 0);
    EXPECT_EQ(read.GetGroupName(), CString(c.hasGroup ? u"G" : u""));
    EXPECT_DOUBLE_EQ(read.GetTime(), c.hasTime ? 3.0 : 0.0);
  }
}

TEST_F(CustomFeatureSetup_, ValidOnlyWhileItsOptionIsOn) {
  Weldment::CostingOptions options;
  body.options = &options;
  CustomFeatureSetup bend(mvcCustomSetupTypeEnum::Bend, &body);
  CustomFeatureSetup hem(mvcCustomSetupTypeEnum::Hem, &body);
  CustomFeatureSetup library(mvcCustomSetupTypeEnum::LibraryFeature, &body);
  options.SetUseCustomBendCost(0);
  options.SetUseCustomHemCost(1);
  options.SetUseCustomLibraryFeatureCost(0);
  EXPECT_FALSE(bend.Update());
  EXPECT_TRUE(bend.GetName().IsEmpty());
  EXPECT_TRUE(hem.Update());
  EXPECT_EQ(hem.GetName(), CString(u"Custom hem cost from the costing options Setup"));
  EXPECT_FALSE(library.Update());
  options.SetUseCustomBendCost(1);
  EXPECT_TRUE(bend.Update());
  EXPECT_EQ(bend.GetName(), CString(u"Fixed bend cost from the costing options Setup"));

  body.options = nullptr;  // without options nothing changes and the setup stays
  // The setup reaches the options through the body, so switching this one off now goes unseen:
  // Update still returns true and the name stays.
  options.SetUseCustomBendCost(0);
  EXPECT_TRUE(bend.Update());
  EXPECT_EQ(bend.GetName(), CString(u"Fixed bend cost from the costing options Setup"));

  body.lotSize = 0;
  EXPECT_DOUBLE_EQ(bend.GetCost(), 0.0);
  bend.SetUserCost(2.5);
  EXPECT_DOUBLE_EQ(bend.GetCost(), 2.5);
  // Clone copies the user's cost but takes the kind from its argument, so a bend setup yields a
  // hem setup. The name is not carried over.
  mvcSetupCostInterface* copy =
      Weldment::CustomFeatureSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::SheetMetalFeatureSetup, &bend,
                                                             mvcCustomSetupTypeEnum::Hem, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_DOUBLE_EQ(copy->GetCost(), 2.5);
  EXPECT_TRUE(copy->GetName().IsEmpty());
  EXPECT_EQ(dynamic_cast<CustomFeatureSetup*>(copy)->GetCustomSetupType(), mvcCustomSetupTypeEnum::Hem);
  Weldment::CustomFeatureSetupFactory::Instance().Destroy(copy);
}

TEST_F(SheetMetalTemplateSetupCost_, RefreshFollowsTheRow) {
  SheetMetalTestTemplate& t = Template(0);
  body.costing = t.file;
  body.lotSize = 10;
  body.totalQuantity = 50;
  Weldment::SetupCostInfo row;
  row.name = u"Deburr";
  row.setup_cost = 100.0;
  // Distribution 0 spreads the cost over the total quantity, 100 / 50 = 2; the lot of 10 would
  // give 10.
  row.setup_distribution = 0;
  row.always_include = false;
  t.file->SetSetupCost(row);
  Weldment::SheetMetal::TemplateSetupCost setup(row.id, &body);
  EXPECT_TRUE(setup.Update());
  EXPECT_EQ(setup.GetName(), CString(u"Deburr"));
  EXPECT_DOUBLE_EQ(setup.GetCost(), 2.0);  // over the order of 50
  EXPECT_FALSE(setup.GetCostText().IsEmpty());

  body.totalQuantity = 0;
  EXPECT_TRUE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);

  // The strict refresh drops a row no longer always included, and the user's value with it.
  setup.SetUserCost(9.0);
  // Update accepted this same row above; the strict form also looks at always_include. A dropped
  // setup costs -1, which keeps it apart from the valid 0 of an empty order.
  EXPECT_FALSE(setup.Refresh(true));
  EXPECT_DOUBLE_EQ(setup.GetCost(), -1.0);
  EXPECT_FALSE(setup.HasUserCost());
  row.always_include = true;
  t.file->SetSetupCost(row);
  EXPECT_TRUE(setup.Refresh(true));

  // A deleted row fails the plain Update too, and the user's 9 does not keep the setup alive.
  t.file->DeleteSetupCost(row.id);
  setup.SetUserCost(9.0);
  EXPECT_FALSE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetCost(), -1.0);
}

// This setup is built without a template or body; its cost is what the user enters. A negative
// entry leaves no user cost behind, and the cost reads 0.
TEST_F(SheetMetalLocalSetupCost_, KeepsNoNegativeCost) {
  Weldment::SheetMetal::LocalSetupCost setup(u"Paint - setup");
  setup.SetUserCost(-5.0);
  EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);
  EXPECT_FALSE(setup.HasUserCost());
  setup.SetUserCost(12.0);
  setup.SetName(u"Powder coat - setup");
  setup.SetGroupName(u"Finish");
  for (int version : {6, 7}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    setup.Write(archive.Writer());
    Weldment::SheetMetal::LocalSetupCost read(u"");
    read.Read(archive.Reader());
    EXPECT_EQ(read.GetName(), CString(u"Powder coat - setup"));
    EXPECT_DOUBLE_EQ(read.GetCost(), 12.0);
    EXPECT_EQ(read.GetGroupName(), CString(version >= 7 ? u"Finish" : u""));
  }
  mvcSetupCostInterface* made = Weldment::SheetMetal::LocalSetupFactory::Instance().Create(
      mvcSetupCostTypeEnum::LocalSetup, CString(u"x"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), mvcSetupCostTypeEnum::LocalSetup);
  Weldment::SheetMetal::LocalSetupFactory::Instance().Destroy(made);
}
