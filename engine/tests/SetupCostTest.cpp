// The setups of machined features: the factories by the setup's own kind, the orientation, cut-machine,
// value-only and library families priced from a real machining template, and their records with the
// version gates.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "EngineAccessors.h"
#include "FakeMachiningBody.h"
#include "FormulaText.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "RecordingUnitSystem.h"
#include "UnitSystemInterface.h"
#include "mvmMachineInfo.h"
#include "mvmCutMachineSetups.h"
#include "mvmLibraryFeatureSetupCost.h"
#include "mvmOrientationSetups.h"
#include "mvmSetupCostFactories.h"
#include "mvmValueOnlySetups.h"

namespace Weldment::machiningtest {

namespace {

// A body on a fresh template with one material, the setups' texts in place.
class SetupFixture : public ::testing::Test {
 protected:
  // Points the body at the store's template and gives it the one material. Tests that add cut rows
  // pass the same material id, so the rows belong to the body's stock.
  SetupFixture() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
  }

  MachiningTextsScope texts;
  // Declared before the body, so it is destroyed after it: the template the body points to lives
  // as long as the body does.
  TemplateFixture store;
  FakeMachiningBody body;
  int material = 0;
};

// The suites of the setup families, each on the same body.
class mvmOrientationSetup : public SetupFixture {};
class mvmCutMachineSetup : public SetupFixture {};
class mvmValueOnlySetup : public SetupFixture {};
// This suite has the same name as the engine's class and hides it within this namespace. The tests
// therefore write Weldment::mvmLibraryFeatureSetupCost when they mean the setup itself.
class mvmLibraryFeatureSetupCost : public SetupFixture {};

// Takes over a setup from a factory as the concrete type, to be deleted directly instead of
// through the factory's Destroy. A setup of another type gives an empty pointer.
template <class Setup>
std::unique_ptr<Setup> Own(mvcSetupCostInterface* setup) {
  return std::unique_ptr<Setup>(dynamic_cast<Setup*>(setup));
}

}  // namespace

TEST(mvcSetupFactory, CreatesClonesAndDestroysByTheSetupsOwnKind) {
  FakeMachiningBody body;
  FakeHole hole(&body);
  FakeGroove groove(&body);
  FakeEndProfile profile(&body);
  FakeChamfer chamfer(&body);
  FakeMilling milling(&body);
  FakeVolume volume(&body);
  FakeFace face(&body);
  FakeEndCut endCut(&body);
  FakeCutPath cutPath(&body, mvmFeatureTypeEnum::CutPath);
  FakeFillet fillet(&body);
  // One plain feature serves both the bend and the hem factory, since neither needs a feature type
  // of its own.
  FakeFeature<mvmFeatureInterface> bend(&body);
  FakeLibraryFeature library(&body);

  // Creation and destruction are separate functions, so a row can create with one factory and
  // destroy with another.
  struct Case {
    mvcSetupCostTypeEnum kind;
    std::function<mvcSetupCostInterface*()> create;
    std::function<bool(mvcSetupCostInterface*)> destroy;
  };
  const auto key = [](mvcSetupCostTypeEnum k) { return k; };
  const Case cases[] = {
      {key(mvcSetupCostTypeEnum::HoleSetup),
       [&] { return mvmHoleSetupFactory::Instance().Create(mvcSetupCostTypeEnum::HoleSetup, hole); },
       [](mvcSetupCostInterface* s) { return mvmHoleSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::TurnSetup),
       [&] { return GrooveFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TurnSetup, groove); },
       // Either factory of kind 4 frees it: the entry is found by the setup's kind.
       [](mvcSetupCostInterface* s) { return EndProfileFeatSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::TurnSetup),
       [&] { return EndProfileFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TurnSetup, profile); },
       [](mvcSetupCostInterface* s) { return EndProfileFeatSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::ChamferSetup),
       [&] { return mvmChamferSetupFactory::Instance().Create(mvcSetupCostTypeEnum::ChamferSetup, chamfer); },
       [](mvcSetupCostInterface* s) { return mvmChamferSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::MillSetup),
       [&] { return mvmMillFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::MillSetup, milling); },
       [](mvcSetupCostInterface* s) { return mvmMillFeatSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::VolumeSetup),
       [&] { return VolumeSetupFactory::Instance().Create(mvcSetupCostTypeEnum::VolumeSetup, volume); },
       [](mvcSetupCostInterface* s) { return VolumeSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::FaceSetup),
       [&] { return mvmFaceFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::FaceSetup, face); },
       [](mvcSetupCostInterface* s) { return mvmFaceFeatSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::EndCutSetup),
       [&] { return mvmEndCutFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::EndCutSetup, endCut); },
       [](mvcSetupCostInterface* s) { return mvmEndCutFeatSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::CutPathSetup),
       [&] { return mvmCutPathSetupFactory::Instance().Create(mvcSetupCostTypeEnum::CutPathSetup, cutPath); },
       [](mvcSetupCostInterface* s) { return mvmCutPathSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::FilletSetup),
       [&] { return mvmFilletSetupFactory::Instance().Create(mvcSetupCostTypeEnum::FilletSetup, fillet); },
       [](mvcSetupCostInterface* s) { return mvmFilletSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::BendSetup),
       [&] { return mvmBendFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::BendSetup, bend); },
       [](mvcSetupCostInterface* s) { return mvmBendFeatureSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::HemSetup),
       [&] { return mvmHemFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::HemSetup, bend); },
       [](mvcSetupCostInterface* s) { return mvmHemFeatureSetupFactory::Instance().Destroy(s); }},
      {key(mvcSetupCostTypeEnum::LibraryFeatureSetup),
       [&] {
         return mvmLibraryFeatureSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LibraryFeatureSetup, library);
       },
       [](mvcSetupCostInterface* s) { return mvmLibraryFeatureSetupFactory::Instance().Destroy(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // The test owns this raw pointer until the row's destroy call succeeds and frees it.
    mvcSetupCostInterface* setup = c.create();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetType(), c.kind);
    // A factory that never registered the kind leaves the setup alone.
    EXPECT_FALSE(mvmLocalSetupFactory::Instance().Destroy(setup));
    // Emptied so that the list holds just what this setup's destruction adds. The setup is gone by
    // the time of the comparison, which uses its address without reading through it.
    body.removedFromGroups.clear();
    EXPECT_TRUE(c.destroy(setup));
    // The setup left the body's groups on its way out.
    EXPECT_EQ(body.removedFromGroups, (std::vector<const mvcSetupCostInterface*>{setup}));
    // Destroying null is refused with false, not a crash.
    EXPECT_FALSE(c.destroy(nullptr));
  }
  // A key without registration makes nothing.
  EXPECT_EQ(mvmHoleSetupFactory::Instance().Create(mvcSetupCostTypeEnum::ChamferSetup, hole), nullptr);
  // The kind is registered, but without a source there is nothing to copy, so Clone returns null
  // as well.
  EXPECT_EQ(mvmHoleSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::HoleSetup, nullptr, hole), nullptr);
}

TEST(mvcSetupFactory, CloneCopiesTheValuesOntoTheNewFeature) {
  FakeMachiningBody body;
  FakeGroove first(&body), second(&body);
  second.name = u"Groove 2";
  auto setup = Own<GrooveFeatSetup>(GrooveFeatSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TurnSetup, first));
  setup->SetMachineId(7);
  setup->SetGroupName(u"Group 1");
  // A user cost is answered by GetCost at once, so the clone can be checked without a machine or
  // an Update.
  setup->SetUserCost(12.5);
  auto copy =
      Own<GrooveFeatSetup>(GrooveFeatSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::TurnSetup, setup.get(), second));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), setup.get());
  EXPECT_EQ(copy->GetMachineId(), 7);
  EXPECT_EQ(copy->GetGroupName(), u"Group 1");
  EXPECT_DOUBLE_EQ(copy->GetCost(), 12.5);
  // Machine, group and user cost come from the source, but the name comes from the feature the
  // clone is made for.
  EXPECT_EQ(copy->GetName(), u"Groove 2");

  // The volume setup's clone starts outside every user group.
  FakeVolume volume(&body);
  auto volumeSetup = Own<Machining::mvmVolumeSetupCost>(
      VolumeSetupFactory::Instance().Create(mvcSetupCostTypeEnum::VolumeSetup, volume));
  volumeSetup->SetGroupName(u"Group 1");
  volumeSetup->SetMachineId(3);
  auto volumeCopy = Own<Machining::mvmVolumeSetupCost>(
      VolumeSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::VolumeSetup, volumeSetup.get(), volume));
  EXPECT_EQ(volumeCopy->GetGroupName(), u"");
  // The group name is dropped, but the other values still come across.
  EXPECT_EQ(volumeCopy->GetMachineId(), 3);
}

TEST_F(mvmOrientationSetup, OrientationSetupsArePricedFromTheOrientationTime) {
  // 30 minutes at 40 + 20 per hour.
  const int machine = store.AddMachine(40.0, 20.0, 30.0);
  CString formula;
  // The expected texts are made with the engine's own formatters, so they follow the current units
  // and separators. The values are 30 minutes, the two hourly rates and the cost: 30 / 60 * (40 +
  // 20) = 30.
  FormatSumTimesValueFormula(formula, 30.0, 40.0, 20.0, 30.0);
  const CString money = FormatMoney(30.0, 2);
  // Were the formatters to give empty texts, the comparisons below would pass on nothing, so the
  // test stops here.
  ASSERT_FALSE(formula.IsEmpty());
  ASSERT_FALSE(money.IsEmpty());

  FakeGroove groove(&body);
  FakeHole hole(&body);
  FakeMilling milling(&body);
  FakeChamfer chamfer(&body);
  struct Case {
    const char* what;
    std::unique_ptr<mvcSetupCostInterface> setup;
    bool takesUserCost;
    CString text;
  };
  // The setups refer to the features declared above. Those must come first, so that they outlive
  // the setups, which leave their groups when destroyed.
  Case cases[] = {
      {"groove shows the calculation", std::make_unique<GrooveFeatSetup>(groove), true, formula},
      {"chamfer shows the calculation", std::make_unique<mvmChamferSetupCost>(chamfer), true, formula},
      {"hole shows the cost alone", std::make_unique<mvmHoleSetupCost>(hole), false, money},
      {"milling shows the cost alone", std::make_unique<Machining::mvmMillSetupCost>(milling), false, money},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvcSetupCostInterface& setup = *c.setup;
    // No machine yet: nothing is priced.
    EXPECT_FALSE(setup.Update());
    setup.SetMachineId(machine);
    EXPECT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetTime(), 30.0);
    EXPECT_DOUBLE_EQ(setup.GetCost(), 30.0);
    EXPECT_EQ(setup.GetCostText(), c.text);
    // A user cost of 0 is a user cost; the hole, milling and volume setups take none.
    setup.SetUserCost(0.0);
    // 0 counts as a typed cost where user costs are taken, so groove and chamfer now cost 0 while
    // hole and milling ignore the call and stay at 30.
    EXPECT_EQ(setup.HasUserCost(), c.takesUserCost);
    setup.Update();
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.takesUserCost ? 0.0 : 30.0);
    // A typed cost replaces the calculation with plain money, also for the setups that otherwise
    // show the formula.
    EXPECT_EQ(setup.GetCostText(), c.takesUserCost ? FormatMoney(0.0, 2) : money);
    // A negative value withdraws the user cost, and the next Update brings the computed 30 back.
    setup.SetUserCost(-3.0);
    EXPECT_FALSE(setup.HasUserCost());
    setup.Update();
    EXPECT_DOUBLE_EQ(setup.GetCost(), 30.0);
  }
}

TEST_F(mvmOrientationSetup, OrientationSetupWithoutMachineKeepsItsValuesButAnswersTheUserCost) {
  const int machine = store.AddMachine(40.0, 20.0, 30.0);
  FakeGroove groove(&body);
  GrooveFeatSetup setup(groove);
  setup.SetMachineId(machine);
  setup.Update();
  // The text of the calculation, which must survive an Update that has no machine to price from.
  const CString text = setup.GetCostText();
  setup.SetMachineId(0);
  setup.SetUserCost(5.0);
  EXPECT_TRUE(setup.Update());  // from the old cost
  EXPECT_EQ(setup.GetCostText(), text);
  // The two answers part here: the text is still that of the old calculation, while GetCost
  // already gives the user cost.
  EXPECT_DOUBLE_EQ(setup.GetCost(), 5.0);
  // With the machine the user cost replaces the computed cost and shows as money.
  setup.SetMachineId(machine);
  setup.Update();
  EXPECT_EQ(setup.GetCostText(), FormatMoney(5.0, 2));
  // A machine the template lacks changes nothing.
  setup.SetMachineId(machine + 100);
  setup.SetUserCost(-1.0);
  setup.Update();
  // The user cost is withdrawn, but with an unknown machine nothing is priced anew, so the text of
  // 5 stays.
  EXPECT_EQ(setup.GetCostText(), FormatMoney(5.0, 2));
}

// The milling setup keeps its money text between updates: whatever changes what the text reads (the
// machine's rates, the currency, the decimal separator, the unit system) writes it again.
TEST_F(mvmOrientationSetup, TheKeptCostTextFollowsTheMachineAndTheUnitSystem) {
  const int machine = store.AddMachine(40.0, 20.0, 30.0);
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  ASSERT_NE(units, nullptr);
  // Reads the machine, changes one rate and stores it back. At a rate of 100 the cost is 30 / 60 *
  // (100 + 20) = 60.
  auto setRates = [&](double machineCost) {
    std::unique_ptr<mvmMachineInfo> info = store.Get()->GetMachine(machine);
    info->machine_cost = machineCost;
    store.Get()->SetMachine(*info);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    double cost;
    bool readsOtherwise;
  };
  // The rows build on each other, since each change stays in force for the next. The last row
  // returns to a cost of 30, but with the currency and unit system set before it, so its text is
  // not the first one again. Keep the order when adding rows.
  const Case cases[] = {
      {"first", [] {}, 30.0, true},
      {"nothing changed", [] {}, 30.0, false},
      {"the machine's rate edited", [&] { setRates(100.0); }, 60.0, true},
      {"another currency", [&] { units->SetCurrencySymbol(u"USD"); }, 60.0, true},
      {"a decimal comma", [&] { units->SetDecimalSeparator(u","); }, 60.0, true},
      {"the inch unit system", [&] { units->SetUnitSystem(0, u".", u"GBP"); }, 60.0, true},
      {"the rate back", [&] { setRates(40.0); }, 30.0, true},
  };
  FakeMilling milling(&body);
  // One setup goes through all the rows; a new one for each row would have no kept text that could
  // be stale.
  Machining::mvmMillSetupCost setup(milling);
  setup.SetMachineId(machine);
  CString last;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ASSERT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.cost);
    const CString fresh = FormatMoney(c.cost, 2);
    EXPECT_EQ(setup.GetCostText(), fresh);
    // Each change shows in the text: the case would not tell a stale one otherwise.
    EXPECT_EQ(fresh != last, c.readsOtherwise);
    last = fresh;
  }
  // The changes were made on the shared unit system, so it is set to fixed values before other
  // tests use it.
  units->SetUnitSystem(1, u".", u"EUR");
}

namespace {

// Money as "<currency> <value>" with no frozen format: every text must be written at once.
class UnfrozenMoneyUnits : public enginetest::RecordingUnitSystem {
 public:
  CString Format(int32_t, double value, int32_t decimals) const override {
    CString text;
    // Two decimals are honoured, and any other count falls back to six. The currency is read on
    // each call, so a change of symbol shows at once.
    text.Format(decimals == 2 ? u"%s %.2f" : u"%s %f", currency.GetString(), value);
    return text;
  }
};

}  // namespace

TEST(MoneyText, IsWrittenAgainForAnotherValueOrDecimalsOrWithoutAFrozenFormat) {
  MachiningTextsScope texts;
  // The same object is used throughout, so each request meets the text kept from the one before.
  MoneyText money;
  struct Case {
    double value;
    int32_t decimals;
  };
  // 0 then -0: equal values that may read otherwise.
  for (const Case& c : {Case{30.0, 2}, Case{30.0, 2}, Case{30.25, 2}, Case{30.25, 4}, Case{0.0, 2}, Case{-0.0, 2}}) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
    EXPECT_EQ(money.Format(c.value, c.decimals), FormatMoney(c.value, c.decimals));
  }
  const auto unfrozen = std::make_shared<UnfrozenMoneyUnits>();
  unfrozen->currency = u"EUR";
  SetProcessUnitSystem(unfrozen);
  EXPECT_EQ(money.Format(5.0, 2), u"EUR 5.00");
  // Value and decimals stay the same and only the currency differs, so a reused text would still
  // read EUR.
  unfrozen->currency = u"USD";
  EXPECT_EQ(money.Format(5.0, 2), u"USD 5.00");
}

TEST_F(mvmOrientationSetup, ChamferSetupNotesTheMillRowOfAUserCost) {
  const int machine = store.AddMachine(40.0, 20.0, 30.0);
  FakeChamfer chamfer(&body);
  chamfer.millRowId = 44;
  mvmChamferSetupCost setup(chamfer);
  setup.SetMachineId(machine);
  setup.Update();
  // A computed cost has no source row. The chamfer's mill row is noted once a user cost is set and
  // Update has run.
  EXPECT_EQ(setup.GetSourceId(), 0);
  setup.SetUserCost(8.0);
  setup.Update();
  EXPECT_EQ(setup.GetSourceId(), 44);
}

TEST_F(mvmOrientationSetup, ProtectedTemplateLeavesTheCalculationOut) {
  const int machine = store.AddMachine(40.0, 20.0, 30.0);
  // The machine is added before the copy is made, so its id is found in the copy as well.
  body.machiningTemplate = store.ProtectedCopy();
  ASSERT_TRUE(body.machiningTemplate);
  ASSERT_TRUE(body.machiningTemplate->GetTemplateInfo()->protected_copy);
  FakeGroove groove(&body);
  FakeHole hole(&body);
  GrooveFeatSetup grooveSetup(groove);
  mvmHoleSetupCost holeSetup(hole);
  grooveSetup.SetMachineId(machine);
  holeSetup.SetMachineId(machine);
  EXPECT_TRUE(grooveSetup.Update());
  EXPECT_TRUE(holeSetup.Update());
  // The calculation would reveal the template's rates, so the text is left empty although Update
  // succeeds. The hole shows just the resulting cost, which is unaffected, and a user cost shows
  // below because it does not come from the template.
  EXPECT_EQ(grooveSetup.GetCostText(), u"");
  EXPECT_EQ(holeSetup.GetCostText(), FormatMoney(30.0, 2));
  grooveSetup.SetUserCost(4.0);
  grooveSetup.Update();
  EXPECT_EQ(grooveSetup.GetCostText(), FormatMoney(4.0, 2));
}

TEST(mvmHoleSetupCost, AnswersItsFeatureAndHasNoTimeBeforeTheFirstUpdate) {
  FakeMachiningBody body;
  FakeHole hole(&body);
  mvmHoleSetupCost setup(hole);
  // -1 marks a time that has not been worked out yet, as distinct from a time of 0.
  EXPECT_DOUBLE_EQ(setup.GetTime(), -1.0);
  EXPECT_EQ(setup.GetDirection(), mvuVec3d(0.0, 0.0, 1.0));
  EXPECT_FALSE(setup.IsTwoSided());
  // Changed after the setup was made: the answer is read from the feature on each call and not
  // stored at construction.
  hole.bothEnds = true;
  EXPECT_TRUE(setup.IsTwoSided());
  EXPECT_FALSE(setup.IsTurning());
  setup.Select(false, false);
  // Select is passed on to the feature, which counts the calls.
  EXPECT_EQ(hole.selects, 1);

  FakeGroove groove(&body);
  EXPECT_TRUE(GrooveFeatSetup(groove).IsTurning());
  // The volume setup has no direction and is selected by the body through its feature's name.
  FakeVolume volume(&body);
  volume.name = u"Volume 3";
  Machining::mvmVolumeSetupCost volumeSetup(volume);
  EXPECT_EQ(volumeSetup.GetDirection(), mvuVec3d(0.0, 0.0, 0.0));
  volumeSetup.Select(true, true);
  EXPECT_EQ(body.selectedByName, (std::vector<CString>{u"Volume 3"}));
}

TEST_F(mvmCutMachineSetup, CutMachineTimeIsSpreadByTheDistribution) {
  struct Case {
    const char* what;
    bool endCut;
    int distribution;
    int32_t quantity;
    int32_t lot;
    double time;  // the machine's 60 minutes after spreading
  };
  // Distribution 0 divides by the total quantity, 1 by the lot size and 2 not at all. So 60
  // minutes over a quantity of 4 give 15, and over a lot of 5 give 12. A divisor of 0 leaves the
  // 60 minutes whole.
  const Case cases[] = {
      {"end cut over the total quantity", true, 0, 4, 2, 15.0},
      {"end cut over the lot", true, 1, 4, 5, 12.0},
      {"end cut with a lot of 0 stays undivided", true, 1, 4, 0, 60.0},
      {"end cut per part", true, 2, 4, 5, 60.0},
      {"cut path over the total quantity", false, 0, 6, 2, 10.0},
      {"cut path with a quantity of 0 stays undivided", false, 0, 0, 2, 60.0},
      {"cut path over the lot", false, 1, 6, 3, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.totalQuantity = c.quantity;
    body.lotSize = c.lot;
    // The features outlive the setup, which leaves its feature's groups when it goes.
    FakeEndCut endCut(&body);
    FakeCutPath cutPath(&body, mvmFeatureTypeEnum::CutPath);
    std::unique_ptr<mvcSetupCostInterface> setup;
    if (c.endCut) {
      const int machine = store.AddEndCutMachine(40.0, 20.0, 60.0, c.distribution);
      // The end cut needs both the machine and a row that ties it to the body's material.
      store.AddEndCutRow(material, machine);
      endCut.endCutMachineId = machine;
      setup = std::make_unique<mvmEndCutFeatureSetup>(endCut);
      // The source of an end cut is its machine, while a cut path below names its cut row, which
      // in turn leads to the operation.
      EXPECT_EQ(setup->GetSourceId(), machine);
    } else {
      const int operation = store.AddCutOperation(40.0, 20.0, 60.0, c.distribution);
      cutPath.cutRowId = store.AddCutRow(material, operation);
      setup = std::make_unique<mvmCutPathSetupCost>(cutPath);
      EXPECT_EQ(setup->GetSourceId(), cutPath.cutRowId);
    }
    // The machine id only lets the pricing run.
    EXPECT_FALSE(setup->Update());
    setup->SetMachineId(1);
    EXPECT_TRUE(setup->Update());
    EXPECT_DOUBLE_EQ(setup->GetTime(), c.time);
    // At 40 + 20 per hour a minute costs 1, so the cost in money equals the time in minutes.
    EXPECT_DOUBLE_EQ(setup->GetCost(), c.time);  // 60 per hour
    CString formula;
    FormatSumTimesValueFormula(formula, c.time, 40.0, 20.0, c.time);
    EXPECT_EQ(setup->GetCostText(), formula);
    EXPECT_EQ(setup->GetDirection(), mvuVec3d(0.0, 0.0, 0.0));
  }
}

TEST_F(mvmCutMachineSetup, CutMachineSetupWithoutRowKeepsItsCost) {
  FakeCutPath cutPath(&body, mvmFeatureTypeEnum::CutPath);
  // No such row exists in the template, so Update fails even with a machine id set.
  cutPath.cutRowId = 999;
  mvmCutPathSetupCost setup(cutPath);
  setup.SetMachineId(1);
  EXPECT_FALSE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetTime(), 0.0);
  setup.SetUserCost(3.0);
  // The user cost does not depend on the pricing, so it is answered although no row was found.
  EXPECT_DOUBLE_EQ(setup.GetCost(), 3.0);
}

TEST_F(mvmValueOnlySetup, AnswersTheFeatureCost) {
  FakeFeature<mvmFeatureInterface> bend(&body);
  FakeFillet fillet(&body);
  bend.name = u"Bend 2";
  struct Case {
    const char* what;
    std::unique_ptr<mvcSetupCostInterface> setup;
    FakeFeature<mvmFeatureInterface>* feature;
    uint32_t sourceText;
  };
  Case cases[] = {
      {"bend", std::make_unique<mvmBendSetupCost>(bend), &bend, 3275},
      {"hem", std::make_unique<mvmHemSetupCost>(bend), &bend, 3276},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvcSetupCostInterface& setup = *c.setup;
    EXPECT_EQ(setup.GetName(), u"");
    // Set back for each case, because bend and hem share one feature and the first case leaves it
    // at 12.
    c.feature->cost = 0.0;
    EXPECT_FALSE(setup.Update());
    // Update takes the name from the feature even when it returns false for a feature that costs
    // nothing.
    EXPECT_EQ(setup.GetName(), u"Bend 2");
    c.feature->cost = 12.0;
    EXPECT_TRUE(setup.Update());
    // The feature carries the cost: the setup costs only what the user types.
    EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);
    EXPECT_DOUBLE_EQ(setup.GetTime(), 0.0);
    setup.SetUserCost(2.5);
    EXPECT_DOUBLE_EQ(setup.GetCost(), 2.5);
    // A plain number with six decimals, without currency, unlike the money texts of the priced
    // setups.
    EXPECT_EQ(setup.GetCostText(), u"2.500000");
    EXPECT_EQ(setup.GetSourceId(), 0);
    setup.SetMachineId(5);
    // These setups have no machine: the id is ignored and 0 is answered.
    EXPECT_EQ(setup.GetMachineId(), 0);
    EXPECT_EQ(setup.GetSourceName(), LoadEngineText(c.sourceText));
    // Two texts that are both missing would compare equal above, so the text must also be present.
    EXPECT_FALSE(setup.GetSourceName().IsEmpty());
  }
  mvmFilletSetupCost filletSetup(fillet);
  fillet.cost = 1.0;
  EXPECT_TRUE(filletSetup.Update());
  EXPECT_EQ(filletSetup.GetSourceName(), LoadEngineText(3128));
}

TEST_F(mvmLibraryFeatureSetupCost, IsSpreadPerPart) {
  struct Case {
    const char* what;
    int distribution;
    int32_t quantity;
    int32_t lot;
    double perPart;
  };
  // The same three distributions, here applied to a price of 100: a lot of 4 gives 25 and a
  // quantity of 10 gives 10. A divisor of 0 leaves the price whole.
  const Case cases[] = {
      {"over the lot", 1, 10, 4, 25.0},
      {"over the total quantity", 0, 10, 4, 10.0},
      {"per part", 2, 10, 4, 100.0},
      {"a lot of 0 leaves it undivided", 1, 10, 0, 100.0},
      {"a quantity of 0 leaves it undivided", 0, 0, 4, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.totalQuantity = c.quantity;
    body.lotSize = c.lot;
    FakeLibraryFeature feature(&body);
    feature.name = u"Slot 1";
    feature.rowId = store.AddLibraryFeature(u"Keyway", 100.0, c.distribution);
    Weldment::mvmLibraryFeatureSetupCost setup(feature);
    EXPECT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.perPart);
    EXPECT_EQ(setup.GetName(), u"Slot 1");
    EXPECT_EQ(setup.GetSourceId(), feature.rowId);
    EXPECT_EQ(setup.GetSourceName(), u"Keyway");
    // The text shows the row's full price, while GetCost gives the share of one part. The two
    // differ whenever the price is divided.
    EXPECT_EQ(setup.GetCostText(), FormatMoney(100.0, 2));
    EXPECT_DOUBLE_EQ(setup.GetTime(), 0.0);
  }
}

TEST_F(mvmLibraryFeatureSetupCost, OfAFeaturePricedFromTheDefaults) {
  FakeLibraryFeature feature(&body);
  feature.fromDefaults = true;
  Weldment::mvmLibraryFeatureSetupCost setup(feature);
  EXPECT_TRUE(setup.Update());
  // With the defaults there is no row to take names from, so one engine text serves as both the
  // setup's name and its source name.
  EXPECT_EQ(setup.GetName(), LoadEngineText(3270));
  EXPECT_FALSE(setup.GetName().IsEmpty());
  EXPECT_EQ(setup.GetSourceName(), LoadEngineText(3270));
  // Values of a cent or less show with three decimals.
  EXPECT_EQ(setup.GetCostText(), FormatMoney(0.0, 3));
  EXPECT_DOUBLE_EQ(setup.GetCost(), 0.0);

  // A row that is gone answers from the old values.
  FakeLibraryFeature missing(&body);
  missing.rowId = 999;
  Weldment::mvmLibraryFeatureSetupCost stale(missing);
  // An unknown row makes Update fail. A new setup has no old values, so its source name is still
  // empty.
  EXPECT_FALSE(stale.Update());
  EXPECT_EQ(stale.GetSourceName(), u"");
}

TEST(mvmBendSetupCost, RecordsAndTheirVersionGates) {
  FakeMachiningBody body;
  FakeFeature<mvmFeatureInterface> bend(&body);
  bend.name = u"Bend 1";
  bend.cost = 1.0;
  mvmBendSetupCost written(bend);
  // Takes the name over from the feature. Without this call the record would hold an empty name.
  written.Update();
  written.SetUserCost(4.0);
  written.SetGroupName(u"G");
  for (int version : {6, 7, 15}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    // For version 6 the archive stays empty, so Read must take nothing from it and leave the new
    // setup as constructed.
    if (version >= 7) written.Write(archive.Writer());
    // This setup is not updated, so a name found in it can come from the record alone.
    mvmBendSetupCost read(bend);
    read.Read(archive.Reader());
    // Before version 7 nothing is stored and nothing is read.
    EXPECT_EQ(read.GetName(), version >= 7 ? u"Bend 1" : u"");
    EXPECT_DOUBLE_EQ(read.GetCost(), version >= 7 ? 4.0 : 0.0);
    EXPECT_EQ(read.HasUserCost(), version >= 7);
    EXPECT_EQ(read.GetGroupName(), version >= 7 ? u"G" : u"");
  }
}

TEST(mvcSetupCostInterface, RecordsRoundTripAndDropTheHolder) {
  FakeMachiningBody body;
  FakeGroove groove(&body);
  FakeChamfer chamfer(&body);
  FakeHole hole(&body);
  FakeEndCut endCut(&body);
  FakeLibraryFeature library(&body);
  struct Case {
    const char* what;
    std::function<mvcSetupCostInterface*()> make;
  };
  const Case cases[] = {
      {"groove", [&] { return new GrooveFeatSetup(groove); }},
      {"chamfer", [&] { return new mvmChamferSetupCost(chamfer); }},
      {"hole", [&] { return new mvmHoleSetupCost(hole); }},
      {"end cut", [&] { return new mvmEndCutFeatureSetup(endCut); }},
      {"library feature", [&] { return new Weldment::mvmLibraryFeatureSetupCost(library); }},
  };
  for (const Case& c : cases) {
    // Version 4 lies before the gate at 7, 7 is the first version that reads the group name, and
    // 15 is a later one.
    for (int version : {4, 7, 15}) {
      SCOPED_TRACE(std::string(c.what) + " v" + std::to_string(version));
      std::unique_ptr<mvcSetupCostInterface> written(c.make());
      written->SetMachineId(9);
      written->SetGroupName(u"Mine");
      written->SetUserCost(6.0);
      // The body names another group as the holder of this setup. The record must still bring back
      // the setup's own "Mine" and not this name.
      body.holders[written.get()] = u"Holding group";
      MemoryArchive archive(version);
      written->Write(archive.Writer());
      // One more field after the record shows that the reader stopped where the record ended.
      archive.Writer() << 4711;
      std::unique_ptr<mvcSetupCostInterface> read(c.make());
      mvuStreamReader& reader = archive.Reader();
      read->Read(reader);
      if (version < 7) {
        // The group name written after the machine id is left for the next reader.
        CString trailing;
        reader >> trailing;
        // The name is written in old versions too but not read by the setup, so it has to be taken
        // out here before the marker can be reached.
        EXPECT_EQ(trailing, u"Mine");
      }
      int marker = 0;
      reader >> marker;
      EXPECT_EQ(marker, 4711);
      EXPECT_EQ(read->GetMachineId(), 9);
      EXPECT_EQ(read->GetGroupName(), version >= 7 ? u"Mine" : u"");
      // Compared with the written setup and not with fixed values, because the hole setup takes no
      // user cost and the others do.
      EXPECT_EQ(read->HasUserCost(), written->HasUserCost());
      EXPECT_DOUBLE_EQ(read->GetCost(), written->GetCost());
    }
  }
}

}  // namespace Weldment::machiningtest
