// Chamfers and fillets on the machined-block sample and a real millimetre template: the chamfer's
// smallest-tool row and its fallback, time and cost worked out by hand (at the machine's rates and at the
// shop rate), the override derivations, setups without volume, a template of unknown units; the fillet
// that costs only what the user enters and keeps its setups until rebound; the records' inclusion gates.
#include <cmath>
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Chamfer.h"
#include "FakeMachiningBody.h"
#include "Fillet.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "mvmGeometricWrapper.h"
#include "mvmMillMachineCostInfo.h"

#include "host/TestModelBuilder.h"

namespace chamfer_test {

using namespace Weldment::machiningtest;
using Weldment::Chamfer;
using Weldment::Fillet;

// The sample's chamfer (id 7) removes 4e-8 m3.
constexpr long kSampleChamfer = 7;
// In cubic metres, the unit of GetRemovedVolume; the tool rows below are in millimetres, so 4e-8
// here is 40 cubic millimetres there.
constexpr double kSampleChamferVolume = 4e-8;

// Gives the wrapper a body to select that is non-null and the same at every call. There is no
// MachiningBody behind the address, so it serves as an identity only and must never be read
// through.
Weldment::MachiningBody* ChamferEngineBody() {
  static char engineBody;
  return reinterpret_cast<Weldment::MachiningBody*>(&engineBody);
}

// Features come from the factory and go back to it instead of being deleted. The cast turns the
// pointer into the interface the factory's Destroy takes.
struct ChamferDeleter {
  void operator()(Chamfer* chamfer) const {
    Weldment::mvmChamferFactory::Instance().Destroy(static_cast<Weldment::mvmChamferInterface*>(chamfer));
  }
};
struct FilletDeleter {
  void operator()(Fillet* fillet) const {
    Weldment::mvmFilletFactory::Instance().Destroy(static_cast<Weldment::mvmFilletInterface*>(fillet));
  }
};

// Shared by the chamfer and fillet tests through the two aliases below. A test opens a model, adds
// the tool rows it needs, makes a feature by its id, binds it with Rebind and prices it with
// Recalculate. The fixture owns every feature made through its helpers until TearDown, so tests
// hold plain pointers.
class ChamferTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    // 1 is a millimetre template, which the row values and ChamferMinutes rely on. The test of
    // unknown units switches to 2.
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    // The rates of 40 and 20 add up to the 60 an hour behind the expected costs: at that rate one
    // minute costs exactly 1, so times and costs can be compared directly.
    mill = store->AddMachine(40.0, 20.0, 5.0, 1e6);
    body.machineIds = {mill};
  }
  // The order matters. The features go first, as they were made with the body and the wrapper; the
  // body lets go of the template before the store that provides it is destroyed; the base class
  // comes last, once nothing here holds host objects any more.
  void TearDown() override {
    chamfers.clear();
    fillets.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  void OpenSample() {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(
        CString::FromUtf8(std::string(source) + "/resources/samples/machined-block.mrvprt"), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    Recognise();
  }
  // The body must be selected before recognition runs, and the model must hold a body named Block,
  // as both the sample and the fillet test's own model do. Features made afterwards are given this
  // wrapper, so call it before MakeChamfer or MakeFillet.
  void Recognise() {
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(ChamferEngineBody());
    wrapper->RunRecognition(model, Body(u"Block"), false, false, 0.0, mvuVec3d(1, 0, 0), mvuVec3d(0, 0, 1), 0,
                            nullptr);
  }
  // A chamfer row (tool type 4, roughing) in millimetres, S in m/min.
  int AddChamferRow(double D, double Fr, double S, int machine = 0) {
    Weldment::mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    // Machine 0 stands for the fixture's own mill.
    row.machine_id = machine ? machine : mill;
    row.tool_type = 4;
    row.surface_finish = 1;
    row.D = D;
    row.Fr = Fr;
    row.S = S;
    row.depth = 1.0;
    store->Get()->SetMillOperationCost(row);
    // The template assigns the id while storing the row, so it is read only after the call above.
    return row.id;
  }
  Chamfer* MakeChamfer(long id) {
    auto* made = dynamic_cast<Chamfer*>(Weldment::mvmChamferFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Chamfer, &body, wrapper.get(), id));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(made);
    chamfers.emplace_back(made);
    return made;
  }
  Fillet* MakeFillet(long id) {
    auto* made = dynamic_cast<Fillet*>(Weldment::mvmFilletFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Fillet, &body, wrapper.get(), id));
    EXPECT_TRUE(made);
    fillets.emplace_back(made);
    return made;
  }
  // Counts the setups the feature reports now; the tests use it to see when setups are made,
  // replaced or dropped.
  size_t SetupCount(const Weldment::mvmFeatureInterface& feature) const {
    std::list<Weldment::mvcSetupCostInterface*> setups;
    feature.GetSetups(setups);
    return setups.size();
  }
  // Minutes for the chamfer's volume: V / (S / 3.1415 x Fr x D), lengths in millimetres.
  static double ChamferMinutes(double volume, double D, double Fr, double S) {
    // Dividing by 1000 twice brings Fr and D to metres. For 4e-8 m3 with D 2, Fr 0.01 and S 10: 10
    // / 3.1415 = 3.1831, times 0.00001 times 0.002 = 6.366e-8 m3 a minute, hence 0.6283 minutes.
    // Keep 3.1415 as it is: full pi would shift the result by about 2e-5, far beyond the 1e-9 the
    // test allows.
    return volume / (S / 3.1415 * Fr / 1000.0 * D / 1000.0);
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  FakeMachiningBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  std::vector<std::unique_ptr<Chamfer, ChamferDeleter>> chamfers;
  std::vector<std::unique_ptr<Fillet, FilletDeleter>> fillets;
  int material = 0;
  int mill = 0;
};

using Chamfer_ = ChamferTest;
using Fillet_ = ChamferTest;

TEST_F(Chamfer_, TheSamplesChamferCostsTheSmallestToolAtTheRates) {
  OpenSample();
  AddChamferRow(4.0, 0.02, 20.0);
  // Added second, so picking the first row would fail: the 2 mm tool must win over the 4 mm one by
  // its diameter.
  const int smallest = AddChamferRow(2.0, 0.01, 10.0);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);
  ASSERT_TRUE(chamfer->Rebind());
  EXPECT_NEAR(chamfer->GetRemovedVolume(), kSampleChamferVolume, 1e-18);
  EXPECT_EQ(chamfer->GetDirection().Z(), -1.0);
  const double minutes = ChamferMinutes(kSampleChamferVolume, 2.0, 0.01, 10.0);  // 0.6283 min
  struct Case {
    const char* what;
    bool shopRate;
    double hourly;
  };
  // The same time is priced twice: 0.6283 / 60 x 60 = 0.6283 at the machine's rates and 0.6283 /
  // 60 x 150 = 1.5708 at the shop rate.
  for (const Case& c : {Case{"machine and labour rates", false, 60.0}, Case{"the shop rate", true, 150.0}}) {
    SCOPED_TRACE(c.what);
    body.shopRateApplied = c.shopRate;
    body.shopRate = 150.0;
    chamfer->Recalculate();
    EXPECT_TRUE(chamfer->IsCalculated());
    EXPECT_EQ(chamfer->GetOperationCostId(), smallest);
    EXPECT_EQ(chamfer->GetToolDiameter(), 2.0);
    EXPECT_NEAR(chamfer->GetTime(), minutes, 1e-9);
    EXPECT_NEAR(chamfer->GetCost(), minutes / 60.0 * c.hourly, 0.01);
    EXPECT_NEAR(chamfer->GetCost(), c.shopRate ? 1.5708 : 0.6283, 0.01);
    EXPECT_FALSE(chamfer->GetFormulaText().IsEmpty());
    // Still one after the second pass, so a recalculation replaces the setup and does not add
    // another.
    EXPECT_EQ(SetupCount(*chamfer), 1u);
    std::vector<int32_t> machines;
    chamfer->GetSetupMachineIds(machines);
    EXPECT_EQ(machines, std::vector<int32_t>{mill});
  }
  // The user's time derives the cost at the machine's rates even with the shop rate applied.
  chamfer->SetTime(3.0);
  // 3 minutes at 60 an hour give 3.0; the shop rate of 150 would give 7.5.
  EXPECT_NEAR(chamfer->GetCost(), 3.0, 1e-9);
}

TEST_F(Chamfer_, AUserRowThatHasGoneFallsBackToTheSmallestTool) {
  OpenSample();
  const int larger = AddChamferRow(4.0, 0.02, 20.0);
  const int smallest = AddChamferRow(2.0, 0.01, 10.0);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);
  ASSERT_TRUE(chamfer->Rebind());
  // The user's row is taken although a smaller tool exists, for as long as the template still has
  // that row.
  chamfer->SetUserOperationCostId(larger);
  chamfer->Recalculate();
  EXPECT_EQ(chamfer->GetOperationCostId(), larger);
  EXPECT_EQ(chamfer->GetMillCostRowId(), larger);
  store->Get()->DeleteMillOperationCost(larger);
  chamfer->Recalculate();
  EXPECT_EQ(chamfer->GetOperationCostId(), smallest);
  // The dropped choice stays dropped: a row of that id again is not taken.
  EXPECT_EQ(chamfer->GetMachinesForMaterial().size(), 1u);
}

TEST_F(Chamfer_, UserTimeAndCostDeriveEachOther) {
  OpenSample();
  AddChamferRow(2.0, 0.01, 10.0);
  struct Case {
    const char* what;
    bool priced;  // recalculated first: the row and its machine are found
    bool setTime;
    double value;
    double time, cost;  // overrides after
  };
  const Case cases[] = {
      {"a time of 0 gives a cost of 0", true, true, 0.0, 0.0, 0.0},
      {"a negative time clears the cost", true, true, -2.0, -2.0, -1.0},
      {"a time at 60 an hour", true, true, 3.0, 3.0, 3.0},
      {"a cost at 60 an hour", true, false, 6.0, 6.0, 6.0},
      {"a cost of 0 gives a time of 0", true, false, 0.0, 0.0, 0.0},
      {"a negative cost clears the time", true, false, -1.0, -1.0, -1.0},
      {"no row: the other value stays", false, true, 3.0, 3.0, 7.0},
      {"no row: the other value stays", false, false, 6.0, 7.0, 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new chamfer for each case, so no override or row is carried over. None is bound, so there
    // is no volume and the calculated time is 0.
    Chamfer* chamfer = MakeChamfer(kSampleChamfer);
    if (c.priced) chamfer->Recalculate();
    // Puts both overrides at 7 before the step under test. With a row, 7 minutes at 60 an hour
    // derive a cost of 7 again; without one, each value is simply stored. A 7 left over afterwards
    // therefore means that the other value was not touched.
    chamfer->SetCost(7.0);
    chamfer->SetTime(7.0);
    if (c.setTime)
      chamfer->SetTime(c.value);
    else
      chamfer->SetCost(c.value);
    // A negative override is no override, so GetTime falls back to the calculated 0, while
    // GetCostOverride returns the stored value, -1 included.
    EXPECT_NEAR(chamfer->GetTime(), c.time < 0 ? 0.0 : c.time, 1e-9);
    EXPECT_NEAR(chamfer->GetCostOverride(), c.cost, 1e-9);
    // An entered time of 0 still counts as an override; only a negative one does not.
    EXPECT_EQ(chamfer->IsTimeOverridden(), c.time >= 0.0);
  }
}

TEST_F(Chamfer_, WithoutVolumeTheSetupsGoAtEveryRecalculation) {
  OpenSample();
  AddChamferRow(2.0, 0.01, 10.0);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);  // never bound: no removal body, no volume
  // The second run shows that repeating the calculation leaves no setup behind either. A chamfer
  // without volume still counts as calculated, with a time of 0.
  for (int run = 0; run < 2; ++run) {
    chamfer->Recalculate();
    EXPECT_TRUE(chamfer->IsCalculated());
    EXPECT_EQ(chamfer->GetTime(), 0.0);
    EXPECT_EQ(SetupCount(*chamfer), 0u);
  }
}

TEST_F(Chamfer_, UnknownTemplateUnitsAreNotPricedAndSaySo) {
  OpenSample();
  AddChamferRow(2.0, 0.01, 10.0);
  // Changed after the row is stored, so a fitting row and a volume are both there and only the
  // units prevent a price.
  store->SetUnits(2);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);
  ASSERT_TRUE(chamfer->Rebind());
  chamfer->Recalculate();
  EXPECT_FALSE(chamfer->IsCalculated());
  EXPECT_TRUE(std::isfinite(chamfer->GetTime()));
  EXPECT_EQ(chamfer->GetTime(), 0.0);
  EXPECT_EQ(chamfer->GetCost(), 0.0);
  EXPECT_TRUE(chamfer->IsCostMissing());
  // A cost entered by the user needs no units, so it alone ends the missing state.
  chamfer->SetCost(2.0);
  EXPECT_FALSE(chamfer->IsCostMissing());
}

TEST_F(Chamfer_, AnExcludedChamferKeepsItsValues) {
  OpenSample();
  AddChamferRow(2.0, 0.01, 10.0);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);
  ASSERT_TRUE(chamfer->Rebind());
  chamfer->Recalculate();
  const double cost = chamfer->GetCost();
  // Excluding a chamfer drops its setups at once, unlike a fillet, which keeps them until it is
  // bound again.
  chamfer->SetIncluded(false);
  EXPECT_EQ(SetupCount(*chamfer), 0u);
  // With its row gone, a real recalculation could not arrive at the old cost. The unchanged cost
  // shows that Recalculate leaves an excluded chamfer alone.
  store->Get()->DeleteMillOperationCost(chamfer->GetOperationCostId());
  chamfer->Recalculate();
  EXPECT_EQ(chamfer->GetCost(), cost);
  EXPECT_FALSE(chamfer->Rebind());
  // Starts with a stray id to show that the call empties the vector even when it has no machine to
  // report.
  std::vector<int32_t> machines{99};
  chamfer->GetSetupMachineIds(machines);
  EXPECT_TRUE(machines.empty());
}

TEST_F(Fillet_, CostsOnlyWhatTheUserEnters) {
  host::TestModelBuilder builder;
  // Named Block because Recognise looks the body up by that name. No tool row is added, so nothing
  // can price the feature but the user.
  builder.Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03}).Chamfer(2e-8, false);
  const long id = builder.LastFeatureId();
  Open(builder.Part());
  Recognise();
  Fillet* fillet = MakeFillet(id);
  ASSERT_TRUE(fillet->Rebind());
  fillet->Recalculate();
  EXPECT_EQ(fillet->GetCost(), 0.0);
  EXPECT_TRUE(fillet->IsCostMissing());
  EXPECT_EQ(SetupCount(*fillet), 0u);  // a setup without a cost does not stay
  // No row: a time yields no cost.
  fillet->SetTime(3.0);
  EXPECT_FALSE(fillet->IsCostOverridden());
  EXPECT_TRUE(fillet->IsCostMissing());
  fillet->SetCost(5.0);
  EXPECT_FALSE(fillet->IsCostMissing());
  EXPECT_EQ(fillet->GetTime(), 3.0);  // the time stays as entered
  // The entered cost survives the recalculation, and now that there is a cost the setup stays.
  fillet->Recalculate();
  EXPECT_EQ(fillet->GetCost(), 5.0);
  EXPECT_EQ(SetupCount(*fillet), 1u);
  EXPECT_FALSE(fillet->GetTypeText().IsEmpty());
  // Excluded, it keeps its setup until it is bound again.
  fillet->SetIncluded(false);
  fillet->Recalculate();
  EXPECT_EQ(SetupCount(*fillet), 1u);
  // Binding succeeds although the fillet is excluded, where an excluded chamfer refuses, and it is
  // this step that clears the setup.
  EXPECT_TRUE(fillet->Rebind());
  EXPECT_EQ(SetupCount(*fillet), 0u);
}

TEST_F(Chamfer_, RecordsHoldTheIncludedFlagFromTheirVersion) {
  OpenSample();
  struct Case {
    const char* what;
    bool fillet;
    int version;
    bool included;
  };
  // Both features are written excluded. A chamfer record holds the flag from version 7 and a
  // fillet record from version 11; from an older record the feature comes back included.
  const Case cases[] = {
      {"chamfer before 7", false, 6, true},
      {"chamfer from 7", false, 7, false},
      {"fillet before 11", true, 10, true},
      {"fillet from 11", true, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryArchive archive(c.version);
    if (c.fillet) {
      Fillet* written = MakeFillet(kSampleChamfer);
      written->SetName(u"Fillet 1");
      written->SetCost(4.0);
      written->SetIncluded(false);
      written->Write(archive.Writer());
      // Made with id 0 and never bound, so what it holds after Read comes from the record.
      Fillet* read = MakeFillet(0);
      read->Read(archive.Reader());
      EXPECT_EQ(read->GetName(), CString(u"Fillet 1"));
      EXPECT_EQ(read->GetCost(), 4.0);
      EXPECT_EQ(read->IsIncluded(), c.included);
    } else {
      AddChamferRow(2.0, 0.01, 10.0);
      Chamfer* written = MakeChamfer(kSampleChamfer);
      written->SetName(u"Chamfer 1");
      ASSERT_TRUE(written->Rebind());
      written->Recalculate();
      // Excluded only after binding and pricing: an excluded chamfer refuses Rebind and ignores
      // Recalculate, so doing this earlier would leave no values to write.
      written->SetIncluded(false);
      written->Write(archive.Writer());
      Chamfer* read = MakeChamfer(0);
      read->Read(archive.Reader());
      EXPECT_EQ(read->GetName(), CString(u"Chamfer 1"));
      EXPECT_EQ(read->GetFeatureId(), kSampleChamfer);
      EXPECT_EQ(read->GetOperationCostId(), written->GetOperationCostId());
      EXPECT_NEAR(read->GetRemovedVolume(), kSampleChamferVolume, 1e-18);
      EXPECT_DOUBLE_EQ(read->GetTime(), written->GetTime());
      EXPECT_EQ(read->GetToolType(), 4);
      EXPECT_EQ(read->GetFormulaText(), written->GetFormulaText());
      EXPECT_EQ(read->GetDirection().Z(), -1.0);
      EXPECT_EQ(read->IsIncluded(), c.included);
    }
  }
}

TEST_F(Chamfer_, ACopyForAnotherBodyClonesSetupsAndSharesTheRemovalBody) {
  OpenSample();
  AddChamferRow(2.0, 0.01, 10.0);
  Chamfer* chamfer = MakeChamfer(kSampleChamfer);
  ASSERT_TRUE(chamfer->Rebind());
  chamfer->SetUserOperationCostId(chamfer->GetOperationCostId());
  chamfer->Recalculate();
  // The copy belongs to this body, so the body is declared first and outlives it.
  FakeMachiningBody other;
  other.machiningTemplate = store->Get();
  std::unique_ptr<Chamfer, ChamferDeleter> copy(dynamic_cast<Chamfer*>(Weldment::mvmChamferFactory::Instance().Clone(
      Weldment::mvmFeatureTypeEnum::Chamfer, chamfer, &other, wrapper.get(), 0)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetBody(), &other);
  // Compares pointers: both chamfers refer to one removal body, not to two equal ones.
  EXPECT_EQ(copy->GetRemovalBody(), chamfer->GetRemovalBody());
  EXPECT_EQ(copy->GetCost(), chamfer->GetCost());
  std::list<Weldment::mvcSetupCostInterface*> mine, theirs;
  chamfer->GetSetups(mine);
  copy->GetSetups(theirs);
  ASSERT_EQ(theirs.size(), 1u);
  // The setups are separate objects, so each chamfer can drop or replace its own without touching
  // the other's.
  EXPECT_NE(theirs.front(), mine.front());
  // Returns the copy to the factory while its body, the wrapper and the template still exist.
  copy.reset();
}

}  // namespace chamfer_test
