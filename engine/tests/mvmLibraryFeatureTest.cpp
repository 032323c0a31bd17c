// Library features of a machined body on the host stand-in and a template made by the store: the quantity
// from the library count and the pattern instances, the match by library file title, the custom cost
// states, the per-item formula, a body without a template, and the record's version gates.
#include <memory>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "FakePartDocument.h"
#include "FeatureCounter.h"
#include "FormulaText.h"
#include "HostModelTestFixture.h"
#include "MorvaneFeatureManager.h"
#include "mvmLibraryFeature.h"
#include "mvmLibraryFeatureCostInfo.h"

namespace librarytest {

using Weldment::mvmLibraryFeature;
using recordtest::FakePartDocument;
using Weldment::machiningtest::FakeMachiningBody;
using Weldment::machiningtest::MachiningTextsScope;
using Weldment::machiningtest::MemoryArchive;
using Weldment::machiningtest::TemplateFixture;

struct LibraryBody : FakeMachiningBody {
  Weldment::CostingOptions options;
  Weldment::ModelInterface* model = nullptr;
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return &options; }
  Weldment::ModelInterface* GetModel() override { return model; }
};

class LibraryFixture : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    enginetest::HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
  }
  void TearDown() override {
    library.reset();
    counter.reset();
    part.reset();
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
    enginetest::HostModelTest::TearDown();
  }
  // A library feature placed from "Slot10" holding `count` cuts, repeated by a linear pattern of `copies`.
  void OpenScene(int count, int copies) {
    host::TestModelBuilder b;
    b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.02})
        .Feature("Slot10-1", "LibraryFeature")
        .FeatureProperty("path", "C:/library/Slot10.mrvlfp")
        .FeatureProperty("count", std::to_string(count))
        .SubFeature("Slot10-1-Body", "BodyRef");
    featureId = b.LastTreeId() - 1;
    const int seed = b.LastTreeId();
    if (copies > 1) b.Feature("LPattern1", "LPattern").Pattern(copies, 1, 0, {seed});
    Open(b.Part());
    part = std::make_unique<FakePartDocument>(model);
    body.model = part.get();
  }
  // The feature made for the host feature and bound again as the body's recognition does.
  void MakeBound() {
    CComPtr<Morvhost::IFeature> hostFeature = Feature(featureId);
    ASSERT_TRUE(hostFeature);
    library = std::make_unique<mvmLibraryFeature>(&body, &manager, counter.get(), hostFeature.p);
    entry.FeatureIds.push_back(library->GetFeatureRef());
    manager.SetCurrentEntry(&entry);
    CComPtr<Morvhost::IMorvApp> host(static_cast<Morvhost::IMorvApp*>(app.p));
    counter->Attach(host, model);
    ASSERT_TRUE(library->RebindHostFeature());
  }
  int AddPrice(const char16_t* name, double cost) {
    const int id = store->AddLibraryFeature(name, 10.0, 0);
    Weldment::mvmLibraryFeatureCostInfo price{{material, id}, 0, CString(), CString(u"M1"), CString(name), cost};
    store->Get()->SetLibraryFeatureCost(price, {});
    return id;
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  LibraryBody body;
  std::unique_ptr<FakePartDocument> part;
  Weldment::MorvaneFeatureManager manager{false};
  std::unique_ptr<Weldment::FeatureCounter> counter = std::make_unique<Weldment::FeatureCounter>();
  Weldment::FeatureEntry entry;
  std::unique_ptr<mvmLibraryFeature> library;
  int material = 0;
  int featureId = 0;
};

using mvmLibraryFeature_ = LibraryFixture;

TEST_F(mvmLibraryFeature_, QuantityIsInstancesTimesTheLibraryCountPricedByFileTitle) {
  AddPrice(u"Hole6", 1.0);
  const int row = AddPrice(u"Slot10", 4.5);
  OpenScene(2, 3);
  MakeBound();
  EXPECT_EQ(library->GetLibraryFileTitle(), CString(u"Slot10"));
  EXPECT_EQ(library->GetQuantity(), 6);
  EXPECT_TRUE(library->IsPatterned());
  library->Recalculate();
  EXPECT_EQ(library->GetLibraryFeatureId(), row);
  EXPECT_EQ(library->GetTemplateFeatureName(), CString(u"Slot10"));
  EXPECT_DOUBLE_EQ(library->GetCost(), 6 * 4.5);
  EXPECT_FALSE(library->IsCostMissing());
  EXPECT_FALSE(library->GetFormulaText().IsEmpty());
  std::list<Weldment::mvcSetupCostInterface*> setups;
  library->GetSetups(setups);
  EXPECT_EQ(setups.size(), 1u);

  // A cost of 0 from the user is a cost: the text is the currency of 0.
  library->SetCost(0.0);
  library->Recalculate();
  EXPECT_EQ(library->GetCost(), 0.0);
  CString zero;
  Weldment::FormatCurrency(zero, 0.0);
  EXPECT_EQ(library->GetFormulaText(), zero);
}

TEST_F(mvmLibraryFeature_, CustomCostStatesFollowOrOverrideTheOptions) {
  AddPrice(u"Slot10", 4.5);
  OpenScene(1, 1);
  MakeBound();
  struct Case {
    const char* what;
    int optionsOn;
    int32_t state;
    double unitCost;
    bool custom;
    int32_t stateAfter;
  };
  const Case cases[] = {
      {"options on, follow them", 1, -1, 7.0, true, -1},
      {"options on, asked for", 1, 1, 7.0, true, 1},
      {"options on, never", 1, 0, 4.5, false, 0},
      {"options off, asked for: back to following", 0, 1, 4.5, false, -1},
      {"options off, follow them", 0, -1, 4.5, false, -1},
  };
  body.options.SetCustomLibraryFeatureCost(7.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.options.SetUseCustomLibraryFeatureCost(c.optionsOn);
    library->SetCustomCostState(c.state);
    library->Recalculate();
    EXPECT_DOUBLE_EQ(library->GetCost(), c.unitCost);
    EXPECT_EQ(library->IsCustomCostUsed(), c.custom);
    EXPECT_EQ(library->GetCustomCostState(), c.stateAfter);
  }
}

TEST_F(mvmLibraryFeature_, WithoutATemplateOrAPriceTheCostIsMissing) {
  AddPrice(u"Hole6", 1.0);
  OpenScene(1, 1);
  MakeBound();
  library->Recalculate();
  EXPECT_TRUE(library->IsCostMissing()) << "no LibraryFeature row of that title";
  EXPECT_EQ(library->GetCost(), 0.0);

  body.machiningTemplate = nullptr;
  library->Recalculate();
  EXPECT_TRUE(library->IsCostMissing());
  library->SetCost(2.0);
  EXPECT_FALSE(library->IsCostMissing());
}

TEST_F(mvmLibraryFeature_, TheRecordGatesTheCustomStateAndThePatternFlag) {
  AddPrice(u"Slot10", 4.5);
  OpenScene(1, 2);
  MakeBound();
  library->SetCustomCostState(0);
  // Not priced, so no setup record: a setup's own record has gates of its own.
  for (int version : {5, 10, 11}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    library->Write(archive.Writer());
    mvmLibraryFeature read(&body, nullptr, nullptr, nullptr);
    read.Read(archive.Reader());
    EXPECT_EQ(read.GetQuantity(), 2);
    EXPECT_EQ(read.GetName(), library->GetName());
    EXPECT_EQ(read.GetFeatureRef(), library->GetFeatureRef());
    EXPECT_EQ(read.GetCustomCostState(), version >= 6 ? 0 : -1);
    EXPECT_EQ(read.IsPatterned(), version >= 11);
  }
}

}  // namespace librarytest
