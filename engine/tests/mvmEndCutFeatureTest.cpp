// End cuts on a real millimetre template: the feed-factor bands, time and cost worked out by hand, the
// preferred machine without a row, the user overrides, setups only with a cost, stock-side measures from
// the body, and the record with its flag gate.
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "mvmEndCutFeature.h"

namespace endcut_test {

using namespace Weldment::machiningtest;
using Weldment::mvmEndCutFeature;

// A body that answers the stock side's measures.
class EndCutBody : public FakeMachiningBody, public Weldment::mvmEndCutBodyInterface {
 public:
  // Both start at -1, which the feature treats as no measure: it takes over new values only when
  // the two are positive.
  double sideExtent = -1.0;
  double sideArea = -1.0;
  // Collects each side asked for, so a test can check both which side was measured and how often.
  std::vector<int32_t> sidesAsked;
  void GetSideMeasures(int32_t side, double& extent, double& area, Weldment::FacingFaceList&) override {
    sidesAsked.push_back(side);
    extent = sideExtent;
    area = sideArea;
  }
};

struct EndCutDeleter {
  void operator()(mvmEndCutFeature* endCut) const {
    Weldment::mvmEndCutFeatureFactory::Instance().Destroy(static_cast<Weldment::mvmEndCutFeatureInterface*>(endCut));
  }
};
using EndCutPtr = std::unique_ptr<mvmEndCutFeature, EndCutDeleter>;

class mvmEndCutFeature_ : public ::testing::Test {
 protected:
  void SetUp() override {
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    // 40 + 20 per hour is 1 per minute, so on this machine cost and minutes are equal numbers.
    saw = store->AddEndCutMachine(40.0, 20.0, 30.0, 0);
    store->AddEndCutRow(material, saw);  // surface speed 100
    store->Get()->SetEndCutDefaultMachineId(saw);
  }
  // The body's reference to the template is dropped before the store that owns it is destroyed.
  void TearDown() override {
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
  }
  // There is no host feature behind the cut. For a stock-side cut the id doubles as the number of
  // the side the body is asked about.
  EndCutPtr Make(long id) {
    auto* made = Weldment::mvmEndCutFeatureFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::EndCut, &body,
                                                                        nullptr, id);
    return EndCutPtr(dynamic_cast<mvmEndCutFeature*>(made));
  }
  // A stock-side end cut of side 2 measured `length` by `area`.
  EndCutPtr MakeStockSide(double length, double area) {
    EndCutPtr endCut = Make(2);
    // The flag has to be set before RebindHostFeature. A cut without it looks for its host feature
    // instead, finds none here and returns false, and the body is not measured.
    endCut->SetStockSideCut(true);
    // The measures are read during the rebind, so they are put in place first.
    body.sideExtent = length;
    body.sideArea = area;
    EXPECT_TRUE(endCut->RebindHostFeature());
    return endCut;
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  EndCutBody body;
  int material = 0;
  int saw = 0;
};

// A plain TEST with a suite name of its own, because the function under test is static and needs
// no template, and because googletest does not let TEST and TEST_F share a suite name.
TEST(mvmEndCutFeature, FeedFactorBandsIncludeTheirUpperBound) {
  struct Case {
    double thickness;
    double factor;
  };
  // The thickness is area divided by length, in metres. 0.00635 still belongs to the first band
  // with 0.047, while 0.0063501 already falls into the next with 0.039.
  const Case cases[] = {
      {0.001, 0.047},     {0.00635, 0.047},  {0.0063501, 0.039}, {0.0111125, 0.039}, {0.0142875, 0.031},
      {0.02, 0.025},      {0.04445, 0.02},   {0.05, 0.014},      {0.092075, 0.014},  {0.1, 0.01},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(mvmEndCutFeature::FeedFactorOf(c.thickness * 0.2, 0.2), c.factor) << c.thickness;
  // No area, or an area without a length (a stored record), has no factor.
  EXPECT_EQ(mvmEndCutFeature::FeedFactorOf(0.0, 0.2), 0.0);
  EXPECT_EQ(mvmEndCutFeature::FeedFactorOf(0.001, 0.0), 0.0);
}

TEST_F(mvmEndCutFeature_, CostsTheCutTimeAtTheMachinesRatesWithOneSetup) {
  // 0.1 m by 0.0005 m2: 5 mm thick, factor 0.047; 0.1 / (0.047 x 100) min at 40 + 20 per hour.
  EndCutPtr endCut = MakeStockSide(0.1, 0.0005);
  // One entry only: the rebind asks once, and for side 2, the feature's id.
  EXPECT_EQ(body.sidesAsked, std::vector<int32_t>{2});
  endCut->Recalculate();
  // 0.0005 / 0.1 is a thickness of 0.005, within the first band. The time is 0.1 / 4.7, about
  // 0.0213 minutes, and at 1 per minute the cost is the same.
  const double minutes = 0.1 / (0.047 * 100.0);
  EXPECT_NEAR(endCut->GetTime(), minutes, 1e-12);
  EXPECT_NEAR(endCut->GetCost(), 60.0 * minutes / 60.0, 1e-12);
  EXPECT_FALSE(endCut->IsCostMissing());
  EXPECT_EQ(endCut->GetMachineId(), saw);
  EXPECT_EQ(endCut->GetMachineName(), CString(u"End saw"));
  EXPECT_FALSE(endCut->GetFormulaText().IsEmpty());
  std::list<Weldment::mvcSetupCostInterface*> setups;
  endCut->GetSetups(setups);
  ASSERT_EQ(setups.size(), 1u);
  EXPECT_EQ(setups.front()->GetMachineId(), saw);

  // At the shop rate instead.
  body.shopRate = 120.0;
  body.shopRateApplied = true;
  endCut->Recalculate();
  EXPECT_NEAR(endCut->GetCost(), 120.0 * minutes / 60.0, 1e-12);

  // Left out of costing, as the costing tree reads it: no cost.
  const Weldment::mvmEndCutFeatureInterface& asTreeSeesIt = *endCut;
  EXPECT_TRUE(asTreeSeesIt.IsIncludedInCosting());
  // GetCost turns to 0 without another run, so the exclusion is applied when the cost is read.
  endCut->SetIncluded(false);
  EXPECT_FALSE(asTreeSeesIt.IsIncludedInCosting());
  EXPECT_EQ(endCut->GetCost(), 0.0);
}

TEST_F(mvmEndCutFeature_, WithoutMeasuresTheCostStaysMissingAndTheSetupsGo) {
  EndCutPtr endCut = MakeStockSide(0.1, 0.0005);
  endCut->Recalculate();
  std::list<Weldment::mvcSetupCostInterface*> setups;
  endCut->GetSetups(setups);
  ASSERT_EQ(setups.size(), 1u);

  // Measures that are not both positive leave the previous ones.
  body.sideExtent = -1.0;
  body.sideArea = -1.0;
  EXPECT_TRUE(endCut->RebindHostFeature());
  EXPECT_EQ(endCut->GetCutLength(), 0.1);

  // After the reset the body still has no usable measure, so the run ends with a feed factor of 0.
  // That counts as a missing cost, not as a cut that is free, and the setup from the first run is
  // removed.
  endCut->ResetOverrides(0);
  endCut->Recalculate();
  EXPECT_EQ(endCut->GetFeedFactor(), 0.0);
  EXPECT_EQ(endCut->GetCost(), 0.0);
  EXPECT_TRUE(endCut->IsCostMissing());
  endCut->GetSetups(setups);
  EXPECT_TRUE(setups.empty());
}

TEST_F(mvmEndCutFeature_, APreferredMachineWithoutARowIsPassedOverAndStaysChosen) {
  // Costs 100 per hour and has no row for the material yet. The run falls back to the saw at 60
  // per hour but keeps the preference.
  const int other = store->AddEndCutMachine(100.0, 0.0, 10.0, 0);
  EndCutPtr endCut = MakeStockSide(0.1, 0.0005);
  endCut->SetPreferredMachine(other);
  endCut->Recalculate();
  EXPECT_EQ(endCut->GetMachineId(), saw);
  EXPECT_EQ(endCut->GetPreferredMachineId(), other);
  EXPECT_NEAR(endCut->GetCost(), 0.1 / (0.047 * 100.0), 1e-12);

  // With a row in place the same preference takes effect on the next run: 0.0213 minutes at 100
  // per hour is about 0.0355.
  store->AddEndCutRow(material, other);
  endCut->Recalculate();
  EXPECT_EQ(endCut->GetMachineId(), other);
  EXPECT_NEAR(endCut->GetCost(), 100.0 * 0.1 / (0.047 * 100.0) / 60.0, 1e-12);
}

TEST_F(mvmEndCutFeature_, UserCostAndTimeDeriveEachOtherAtTheMachineRates) {
  EndCutPtr endCut = MakeStockSide(0.1, 0.0005);
  endCut->Recalculate();
  struct Case {
    bool setCost;
    double value;
    // The value expected on the side that was not set; -1 says that its override is cleared too.
    double otherOverride;
  };
  // Rate 40 + 20 per hour.
  const Case cases[] = {
      {true, 3.0, 3.0},   {false, 6.0, 6.0}, {true, 0.0, 0.0},
      {false, 0.0, 0.0},  {true, -1.0, -1.0}, {false, -1.0, -1.0},
  };
  for (const Case& c : cases) {
    // A reset forgets the machine: the next run finds it again.
    endCut->ResetOverrides(0);
    body.sideExtent = 0.1;
    body.sideArea = 0.0005;
    endCut->RebindHostFeature();
    endCut->Recalculate();
    if (c.setCost) {
      endCut->SetCost(c.value);
      EXPECT_EQ(endCut->IsTimeOverridden(), c.otherOverride >= 0.0);
      if (c.otherOverride >= 0.0) {
        EXPECT_NEAR(endCut->GetTime(), c.otherOverride, 1e-12) << c.value;
      }
    } else {
      endCut->SetTime(c.value);
      EXPECT_EQ(endCut->IsCostOverridden(), c.otherOverride > -1.0);
      if (c.otherOverride > -1.0) {
        EXPECT_NEAR(endCut->GetCost(), c.otherOverride, 1e-12) << c.value;
      }
    }
  }

  // A user cost of 0 asks for no setup.
  endCut->ResetOverrides(0);
  endCut->SetCost(0.0);
  // The stale 99 has to disappear: the list is emptied even when there is nothing to put in it.
  std::vector<int32_t> machines{99};
  endCut->GetSetupMachineIds(machines);
  EXPECT_TRUE(machines.empty());

  // An excluded end cut takes no user time, but always a user cost; its cost then counts 0.
  endCut->ResetOverrides(0);
  // Exclusion works differently on the two setters: the time is ignored, while the cost is stored
  // as an override and only hidden by GetCost.
  endCut->SetIncluded(false);
  endCut->SetTime(5.0);
  EXPECT_FALSE(endCut->IsTimeOverridden());
  endCut->SetCost(2.0);
  EXPECT_TRUE(endCut->IsCostOverridden());
  EXPECT_EQ(endCut->GetCost(), 0.0);
}

TEST_F(mvmEndCutFeature_, ExcludingAStockSideCutDropsItsSetupsAndItsRecalculation) {
  EndCutPtr endCut = MakeStockSide(0.1, 0.0005);
  endCut->Recalculate();
  endCut->SetIncluded(false);
  // Starts with a null entry so that a GetSetups that returns early without clearing the list
  // would be noticed.
  std::list<Weldment::mvcSetupCostInterface*> setups{nullptr};
  endCut->GetSetups(setups);
  EXPECT_TRUE(setups.empty());
  EXPECT_EQ(endCut->GetSetupTime(), 0.0);
  endCut->SetIncluded(true);
  endCut->ResetOverrides(0);
  endCut->SetIncluded(false);
  endCut->Recalculate();
  EXPECT_FALSE(endCut->IsCostMissing());  // left as it was: not recalculated
}

TEST_F(mvmEndCutFeature_, RecordRoundTripsThroughTheFactoryWithItsFlagGate) {
  struct Case {
    int version;
    bool included;
    bool stockSide;
  };
  // Both records are written from an excluded stock-side cut. Version 14 stores the two flags;
  // version 13 does not, so the reader falls back to included and not stock-side.
  const Case cases[] = {{14, false, true}, {13, true, false}};
  for (const Case& c : cases) {
    EndCutPtr written = MakeStockSide(0.1, 0.0005);
    written->SetName(u"End cut 1");
    written->SetPreferredMachine(saw);
    written->Recalculate();
    written->SetCost(4.0);
    // Comes last, because an excluded stock-side cut is not recalculated and would have no machine
    // to derive the 4 minutes from.
    written->SetIncluded(false);
    MemoryArchive archive(c.version);
    written->Write(archive.Writer());

    // Made with id 0, so the 2 checked below can only come from the record.
    EndCutPtr read = Make(0);
    read->Read(archive.Reader());
    EXPECT_EQ(read->GetFeatureType(), Weldment::mvmFeatureTypeEnum::EndCut);
    EXPECT_EQ(read->GetFeatureId(), 2);
    EXPECT_EQ(read->GetName(), CString(u"End cut 1"));
    EXPECT_EQ(read->GetMachineId(), saw);
    EXPECT_EQ(read->GetPreferredMachineId(), saw);
    EXPECT_EQ(read->IsCostOverridden(), true);
    EXPECT_NEAR(read->GetTime(), 4.0, 1e-12);
    EXPECT_EQ(read->GetCutLength(), 0.1);
    EXPECT_EQ(read->GetCutArea(), 0.0005);
    EXPECT_EQ(read->IsIncluded(), c.included) << c.version;
    EXPECT_EQ(read->IsStockSideCut(), c.stockSide) << c.version;
  }
}

TEST_F(mvmEndCutFeature_, ACutShortRecordEndsInAReadError) {
  EndCutPtr written = MakeStockSide(0.1, 0.0005);
  MemoryArchive archive(13);
  // The stream stops after the first few fields. Read has to throw and not fill the rest with
  // defaults.
  archive.Writer() << 2 << CString(u"x") << 0 << 0 << CString(u"cut");
  EndCutPtr read = Make(0);
  EXPECT_THROW(read->Read(archive.Reader()), mvuStreamReader::mvuReadError);
}

TEST_F(mvmEndCutFeature_, ARecognisedCutWithoutItsHostFeatureKeepsItsMeasures) {
  EndCutPtr endCut = Make(5);
  // Without its host feature a recognised cut cannot be bound: the call returns false and the
  // validity is 0, yet the geometry is kept.
  EXPECT_FALSE(endCut->RebindHostFeature());
  EXPECT_EQ(endCut->GetValidity(), 0);
  EXPECT_TRUE(endCut->HasGeometry());
  // The id passed to Clone is 0, but the copy takes 5 from its source.
  EndCutPtr copy(dynamic_cast<mvmEndCutFeature*>(
      Weldment::mvmEndCutFeatureFactory::Instance().Clone(Weldment::mvmFeatureTypeEnum::EndCut, endCut.get(), &body,
                                                          nullptr, 0)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetFeatureId(), 5);
}

}  // namespace endcut_test
