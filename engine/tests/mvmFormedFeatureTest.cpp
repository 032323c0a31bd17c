// Bends and hems of a machined body: the costs taken from the costing options or the user, their status
// texts and setups, the hem count from the feature-tree pass, and their records with the version gates.
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "EngineFactories.h"
#include "FakeMachiningBody.h"
#include "mvmBendFeature.h"
#include "mvmHemFeature.h"

namespace formed_test {

using namespace Weldment::machiningtest;
using Weldment::mvmBendFeature;
using Weldment::mvmHemFeature;

class OptionsBody : public FakeMachiningBody {
 public:
  std::unique_ptr<Weldment::CostingOptions> options;
  int recalculations = 0;
  // Lends the pointer and keeps ownership. It is null until SetUp fills options.
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options.get(); }
  void Recalculate(bool) override { ++recalculations; }
};

// Features come from the factory, so they go back to it under the type they report themselves, not
// through a plain delete.
struct FeatureDeleter {
  void operator()(Weldment::mvmFeatureInterface* feature) const {
    if (feature) Weldment::FeatureFactory::Instance().Destroy(feature->GetFeatureType(), feature);
  }
};
template <class T>
using FeaturePtr = std::unique_ptr<T, FeatureDeleter>;

class FormedFeatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts = std::make_unique<MachiningTextsScope>();
    body.options = std::make_unique<Weldment::CostingOptions>();
  }
  // T alone picks the factory key: mvmBendFeature asks for a bend, any other T for a hem. The cast
  // gives null if the factory built something else, which is why tests assert the pointer before
  // using it.
  template <class T>
  FeaturePtr<T> Make() {
    const auto key = std::is_same_v<T, mvmBendFeature> ? Weldment::mvmFeatureTypeEnum::MachinedBend
                                                       : Weldment::mvmFeatureTypeEnum::MachinedHem;
    return FeaturePtr<T>(dynamic_cast<T*>(
        Weldment::FeatureFactory::Instance().Create(key, &body, nullptr, nullptr, CComPtr<IDispatch>())));
  }
  // Lists the machine id of each setup in the feature's own order. The setup pointers are only
  // read here, not freed.
  std::vector<int32_t> SetupMachines(const Weldment::mvmFeatureInterface& feature) {
    std::list<Weldment::mvcSetupCostInterface*> setups;
    feature.GetSetups(setups);
    std::vector<int32_t> ids;
    for (auto* setup : setups) ids.push_back(setup->GetMachineId());
    return ids;
  }

  std::unique_ptr<MachiningTextsScope> texts;
  // Each feature is given this body's address. Features are locals of a test, so they are gone
  // before the fixture destroys the body.
  OptionsBody body;
};

using mvmBendFeature_ = FormedFeatureTest;
using mvmHemFeature_ = FormedFeatureTest;
using mvmFormedFeature_ = FormedFeatureTest;

TEST_F(mvmBendFeature_, BendCostsTheFixedBendCostOfTheOptionsOrTheUsers) {
  struct Case {
    int useFixed;
    double userCost;
    double cost;
    const char16_t* status;
    std::vector<int32_t> machines;
  };
  // A user cost of -1 means none is set, so the options decide: 12.5 with the flag on, 0 with it
  // off. A user cost of 0 is a real choice and beats the 12.5 of the options. Whenever the cost
  // ends at 0, the status reports no cost and no setup is made, so the machine list is empty.
  const Case cases[] = {
      {1, -1.0, 12.5, u"Fixed bend cost from the costing options", {1000}},
      {0, -1.0, 0.0, u"No bend cost in the costing options", {}},
      {1, 0.0, 0.0, u"No bend cost in the costing options", {}},
  };
  for (const Case& c : cases) {
    body.options->SetUseCustomBendCost(c.useFixed);
    body.options->SetCustomBendCost(12.5);
    FeaturePtr<mvmBendFeature> bend = Make<mvmBendFeature>();
    ASSERT_TRUE(bend);
    bend->SetCost(c.userCost);
    bend->Recalculate();
    EXPECT_EQ(bend->GetCost(), c.cost) << c.useFixed << " " << c.userCost;
    EXPECT_EQ(bend->GetStatusText(), CString(c.status)) << c.useFixed << " " << c.userCost;
    // The costing tree's row shows it after the bend's name.
    EXPECT_EQ(bend->GetDetailText(), CString(c.status));
    std::vector<int32_t> ids;
    bend->GetSetupMachineIds(ids);
    EXPECT_EQ(ids, c.machines);
  }
  EXPECT_EQ(Make<mvmBendFeature>()->GetTypeName(), CString(u"Bend"));
}

TEST_F(mvmBendFeature_, BendResetKeepsTheUserCostOnlyWithItsFlag) {
  body.options->SetUseCustomBendCost(1);
  body.options->SetCustomBendCost(12.5);
  FeaturePtr<mvmBendFeature> bend = Make<mvmBendFeature>();
  bend->Recalculate();
  bend->SetCost(3.0);
  bend->SetUserChoice(4);
  // With 2 the user cost of 3.0 survives, while the user choice falls from 4 to 0 and the
  // fixed-cost flag set by the earlier Recalculate is cleared.
  bend->ResetOverrides(2);
  EXPECT_TRUE(bend->IsCostOverridden());
  EXPECT_FALSE(bend->UsesFixedBendCost());
  EXPECT_EQ(bend->GetUserChoice(), 0);
  // With 0 the user cost goes too. The cost reads 0 and not 12.5, because nothing has recalculated
  // the bend since the reset.
  bend->ResetOverrides(0);
  EXPECT_FALSE(bend->IsCostOverridden());
  EXPECT_EQ(bend->GetCost(), 0.0);
  bend->RecalculateBody();
  // Exactly one call: recalculating, pricing and resetting the bend itself did not reach the body.
  EXPECT_EQ(body.recalculations, 1);
}

TEST_F(mvmHemFeature_, HemCostsItsCountTimesTheUnitCost) {
  body.options->SetUseCustomHemCost(1);
  body.options->SetCustomHemCost(2.5);
  FeaturePtr<mvmHemFeature> hem = Make<mvmHemFeature>();
  ASSERT_TRUE(hem);
  // Three hems in the host feature, as a stored record brings them.
  MemoryArchive archive(14);
  // Fields are read by position and type, so order and literal types matter. After the name come
  // user choice, user cost (-1, none), host reference and the count of 3. The next line adds
  // status text, unit cost and the options flag.
  archive.Writer() << 0 << 0 << CString(u"Hem 1") << 0 << -1.0 << 0 << 3;
  archive.Writer() << CString() << 0.0 << false;
  hem->Read(archive.Reader());
  ASSERT_EQ(hem->GetCount(), 3);

  hem->Recalculate();
  // 3 hems at 2.5 each.
  EXPECT_DOUBLE_EQ(hem->GetCost(), 7.5);
  EXPECT_EQ(hem->GetStatusText(), CString(u"Custom hem cost from the costing options"));
  EXPECT_EQ(hem->GetDetailText(), hem->GetStatusText()) << "the costing tree's row shows it after the name";
  std::vector<int32_t> ids;
  hem->GetSetupMachineIds(ids);
  EXPECT_EQ(ids, std::vector<int32_t>{1001});
  // One setup serves the whole feature, however many hems it counts.
  EXPECT_EQ(SetupMachines(*hem).size(), 1u);

  // A user cost is per hem; the options are not asked.
  body.options->SetUseCustomHemCost(0);
  hem->SetCost(4.0);
  hem->Recalculate();
  // 3 hems at the user's 4.0 each, although the options flag is now off.
  EXPECT_DOUBLE_EQ(hem->GetCost(), 12.0);
  EXPECT_TRUE(hem->UsesCustomHemCost());

  // Dropping the user cost sends the next Recalculate back to the options, whose flag was switched
  // off above, so the cost falls to 0.
  hem->ResetOverrides(0);
  hem->Recalculate();
  EXPECT_EQ(hem->GetCost(), 0.0);
  EXPECT_EQ(hem->GetStatusText(), CString(u"No hem cost in the costing options"));

  // Without a host feature the count stays, and a count of 0 becomes 1.
  EXPECT_FALSE(hem->RebindHostFeature());
  EXPECT_EQ(hem->GetCount(), 3);
  EXPECT_EQ(hem->GetTypeName(), CString(u"Hem"));
}

TEST_F(mvmFormedFeature_, RecordsRoundTripThroughTheFactoryWithTheirVersionGates) {
  body.options->SetUseCustomBendCost(1);
  body.options->SetCustomBendCost(12.5);
  body.options->SetUseCustomHemCost(1);
  body.options->SetCustomHemCost(2.5);
  struct Case {
    int version;
    bool flag;  // options flag read
  };
  // Version 5 records carry the cost but not the options flag, so the flag keeps its initial
  // false; version 14 restores both.
  const Case cases[] = {{5, false}, {14, true}};
  for (const Case& c : cases) {
    // Written without setups: records of these versions held fewer setup fields.
    FeaturePtr<mvmBendFeature> bend = Make<mvmBendFeature>();
    bend->SetName(u"Bend 1");
    bend->SetUserChoice(7);
    bend->Recalculate();
    // Has to follow Recalculate, which creates the setup. The cost already worked out stays and is
    // written.
    bend->ClearSetups();
    MemoryArchive bendArchive(c.version);
    bend->Write(bendArchive.Writer());
    FeaturePtr<mvmBendFeature> readBend = Make<mvmBendFeature>();
    {
      readBend->Read(bendArchive.Reader());
      EXPECT_EQ(readBend->GetName(), CString(u"Bend 1"));
      EXPECT_EQ(readBend->GetUserChoice(), 7);
      // The read feature is never recalculated, so 12.5 can only come from the record.
      EXPECT_EQ(readBend->GetCost(), 12.5) << c.version;
      EXPECT_EQ(readBend->UsesFixedBendCost(), c.flag) << c.version;
    }

    FeaturePtr<mvmHemFeature> hem = Make<mvmHemFeature>();
    hem->SetName(u"Hem 1");
    hem->Recalculate();
    hem->ClearSetups();
    MemoryArchive hemArchive(c.version);
    hem->Write(hemArchive.Writer());
    FeaturePtr<mvmHemFeature> readHem = Make<mvmHemFeature>();
    {
      readHem->Read(hemArchive.Reader());
      EXPECT_EQ(readHem->GetName(), CString(u"Hem 1"));
      // The stored cost is the price of one hem, not the total.
      EXPECT_EQ(readHem->GetUnitCost(), 2.5) << c.version;
      EXPECT_EQ(readHem->UsesCustomHemCost(), c.flag) << c.version;
    }
  }
}

}  // namespace formed_test

namespace formed_test {

TEST_F(mvmFormedFeature_, AVersionTwoRecordLeavesTheTextsAndCostsAsMade) {
  // Version 2: one setup without fields, then name, user choice, user cost and reference (and the count).
  MemoryArchive bendArchive(2);
  // The trailing 77 is not part of the record. Reading it back intact proves that Read consumed
  // exactly the version 2 fields, neither stopping early nor running into later data.
  bendArchive.Writer() << 1 << CString(u"Bend 1") << 7 << -1.0 << 0 << 77;
  FeaturePtr<mvmBendFeature> bend = Make<mvmBendFeature>();
  mvuStreamReader& bendReader = bendArchive.Reader();
  bend->Read(bendReader);
  int after = 0;
  bendReader >> after;
  EXPECT_EQ(after, 77);
  EXPECT_EQ(bend->GetName(), CString(u"Bend 1"));
  EXPECT_EQ(bend->GetCost(), 0.0);
  EXPECT_TRUE(bend->GetStatusText().IsEmpty());

  MemoryArchive hemArchive(2);
  // Same layout as the bend with one more integer, the hem count of 3, ahead of the 77 marker.
  hemArchive.Writer() << 1 << CString(u"Hem 1") << 0 << -1.0 << 0 << 3 << 77;
  FeaturePtr<mvmHemFeature> hem = Make<mvmHemFeature>();
  mvuStreamReader& hemReader = hemArchive.Reader();
  hem->Read(hemReader);
  hemReader >> after;
  EXPECT_EQ(after, 77);
  EXPECT_EQ(hem->GetCount(), 3);
  EXPECT_EQ(hem->GetUnitCost(), 0.0);
  EXPECT_TRUE(hem->GetStatusText().IsEmpty());
}

}  // namespace formed_test
