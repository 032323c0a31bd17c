// Weld features on the stand-in host and a real weldment template: cosmetic beads priced by length from
// the weld-bead rows, fillet beads by volume from the fillet rows, the weld setup from the method row,
// the feature records written and read back, and a part configuration that costs, saves and reopens its
// beads. Figures are worked out by hand beside each case.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "EngineFactories.h"
#include "EmbeddedTemplate.h"
#include "EngineTestSupport.h"
#include "FakePartDocument.h"
#include "MachiningTexts.h"
#include "WeldFeatureBase.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureSetup.h"
#include "WeldOperationInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "host/TestModelBuilder.h"

namespace weldtest {

using Weldment::ConfigurationData;
using Weldment::WeldFeatureInterface;
using Weldment::WeldFeatureTypeEnum;
using Weldment::WeldOperationInterface;
using Weldment::WeldmentBeadInfo;
using Weldment::WeldmentSetUpCostInfo;
using Weldment::WeldmentTemplateInfo;
using Weldment::WeldmentTemplateInterface;

namespace {

// A part document whose fillet beads have the volumes a test gives, by host feature id.
class WeldPartDocument : public recordtest::FakePartDocument {
 public:
  using recordtest::FakePartDocument::FakePartDocument;
  std::map<int32_t, double> filletVolumes;
  double GetWeldTotal(int32_t beadId) override {
    auto it = filletVolumes.find(beadId);
    return it == filletVolumes.end() ? 0.0 : it->second;
  }
};

// The rows of the test template (millimetres): weld method "MIG" (40 + 20 an hour, 30 minutes of setup over
// the lot) with "Fillet" beads of 4 mm at 2.50 and 5 mm at 3.00 a millimetre and a "Groove" bead of
// 4.005 mm at 1.00; fillet row "Fillet weld" at 0.01 a cubic millimetre with the same setup.
struct WeldRows {
  int32_t method = 0;
  int32_t fillet4 = 0, fillet5 = 0, groove = 0;
  int32_t filletRow = 0;
};

}  // namespace

class WeldTest : public recordtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    env->bridge.engineResources = enginetest::EngineResources();
    for (WeldFeatureTypeEnum kind : {WeldFeatureTypeEnum::CosmeticWeld, WeldFeatureTypeEnum::FilletBead})
      m_previous.emplace_back(kind, Weldment::WeldFeatureFactory::Instance().Exchange(kind, Weldment::WeldFeatureFactoryEntry(kind)));
  }
  void TearDown() override {
    configuration.reset();
    for (auto& [kind, entry] : m_previous) Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry);
    weldPart = nullptr;
    RecordTest::TearDown();
  }

  // A part of two members, "Post" and "Rail", and what `more` adds; the configuration over it has the
  // template of `units` applied and one test body per member.
  void OpenWeldPart(const std::function<void(host::TestModelBuilder&)>& more, int32_t units = 1) {
    host::TestModelBuilder builder;
    builder.Block("Post", {0, 0, 0}, {0.04, 0.04, 0.8}).Block("Rail", {0.04, 0, 0.76}, {0.6, 0.04, 0.8});
    more(builder);
    Open(builder.Part());
    auto made = std::make_unique<WeldPartDocument>(model);
    made->hasCostingData = true;
    weldPart = made.get();
    part = std::move(made);
    MakeTemplate(units);
    configuration = std::make_unique<ConfigurationData>(1, part.get());
    configuration->ApplyTemplate(templatePath, false, false);
    ASSERT_TRUE(configuration->GetWeldmentTemplate());
    configuration->SynchroniseBodies({Body(u"Post"), Body(u"Rail")});
    configuration->SetTotalQuantity(100);
    configuration->SetLotSize(10);
  }

  void MakeTemplate(int32_t units) {
    std::unique_ptr<TemplateInterface> created = env->bridge.manager->CreateTemplate(2);
    auto* weldment = dynamic_cast<WeldmentTemplateInterface*>(created.get());
    ASSERT_TRUE(weldment);
    std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    ASSERT_TRUE(info);
    info->units = units;
    weldment->SetTemplateInfo(*info);
    WeldmentSetUpCostInfo method;
    method.weld_method = u"MIG";
    method.machine_cost = 40;
    method.labor_cost = 20;
    method.operation_setup_time = 30;
    method.setup_distribution = 1;
    weldment->SetWeldmentSetUpCost(method);
    rows.method = method.id;
    auto bead = [&](const char16_t* type, double size, double rate) {
      WeldmentBeadInfo row;
      row.weld_bead_category = u"ISO Weld Symbols";
      row.weld_bead_type = type;
      row.id_weld_method = method.id;
      row.weld_bead_size = size;
      row.cost_per_length = rate;
      weldment->SetWeldBead(row);
      return row.id;
    };
    rows.fillet4 = bead(u"Fillet", 4, 2.5);
    rows.fillet5 = bead(u"Fillet", 5, 3.0);
    rows.groove = bead(u"Groove", 4.005, 1.0);
    weldment->SetDefaultMethodId(method.id);
    Weldment::FilletBeadOperationInfo fillet;
    fillet.weld_type = u"Fillet weld";
    fillet.cost_per_volume = 0.01;
    fillet.machine_cost = 40;
    fillet.labor_cost = 20;
    fillet.operation_setup_time = 30;
    fillet.setup_distribution = 1;
    weldment->SetFilletBeadCost(fillet);
    rows.filletRow = fillet.id;
    weldment->SetDefaultFilletBeadId(fillet.id);
    templatePath = env->File(units == 1 ? "weld-mm.mrvctc" : "weld-in.mrvctc");
    // A configuration read back opens its template again only from a template folder.
    env->bridge.templateFolders = {env->File("")};
    ASSERT_TRUE(weldment->SaveAs(templatePath, false, true));
  }

  // The one weld feature of that host feature the configuration made, or null.
  WeldFeatureInterface* Weld(long hostId) {
    for (WeldFeatureInterface* feature : configuration->GetWeldFeatures())
      if (feature->GetHostFeatureId() == hostId) return feature;
    return nullptr;
  }

  std::vector<uint8_t> Record(WeldFeatureInterface& feature) {
    return Bytes([&](mvuStreamWriter& writer) {
      writer << Weldment::kWeldSetupStoredVersion;
      feature.Write(writer);
    });
  }

  std::unique_ptr<ConfigurationData> configuration;
  WeldPartDocument* weldPart = nullptr;
  CString templatePath;
  WeldRows rows;

 private:
  std::vector<std::pair<WeldFeatureTypeEnum, Weldment::WeldFeatureFactory::Entry>> m_previous;
};

// ---- the cosmetic bead's operation ----

using WeldOperation = WeldTest;

// Bead 65 mm long; rows Fillet 4 mm at 2.50, 5 mm at 3.00, Groove 4.005 mm at 1.00, all of method "MIG".
TEST_F(WeldOperation, PricesTheBeadLengthFromTheRowOfItsSymbol) {
  struct Case {
    const char* what;
    const char* symbol;  // text item 2; "" for none
    double size;         // metres
    double cost;
    const char16_t* name;
    bool mismatch;
    int32_t WeldRows::*row;  // null: no row
  } cases[] = {
      {"4 mm finds its own row: 65 x 2.50", "Fillet", 0.004, 162.5, u"MIG (4.00 mm)", false, &WeldRows::fillet4},
      {"4.2 mm takes the next larger, 5 mm: 65 x 3.00, and flags it", " Fillet ", 0.0042, 195.0, u"MIG (5.00 mm)",
       true, &WeldRows::fillet5},
      {"4 mm against a 4.005 mm row is no mismatch: 65 x 1.00", "Groove", 0.004, 65.0, u"MIG (4.00 mm)", false,
       &WeldRows::groove},
      {"6 mm is above every Fillet row", "Fillet", 0.006, 0.0, u"Not Defined", false, nullptr},
      {"a bead without a symbol matches no row", "", 0.004, 0.0, u"Not Defined", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long beadId = 0;
    OpenWeldPart([&](host::TestModelBuilder& b) {
      b.WeldBead("Bead", 0.065, c.size, {"Post", "Rail"});
      if (*c.symbol) b.WeldSymbol(2, c.symbol);
      beadId = b.LastTreeId();
    });
    if (HasFatalFailure()) return;
    configuration->SynchroniseWeldFeatures({{0, beadId}});
    WeldFeatureInterface* feature = Weld(beadId);
    ASSERT_TRUE(feature);
    feature->Calculate();
    ASSERT_EQ(feature->GetOperations().size(), 1u);
    const WeldOperationInterface& operation = *feature->GetOperations().front();
    EXPECT_NEAR(operation.GetCost(), c.cost, 1e-9);
    EXPECT_NEAR(feature->GetCost(), c.cost, 1e-9);
    EXPECT_EQ(operation.GetName(), CString(c.name));
    EXPECT_EQ(operation.IsSizeMismatch(), c.mismatch);
    EXPECT_EQ(feature->GetBeadId(), c.row ? rows.*c.row : 0);
    EXPECT_EQ(feature->GetDefaultRowId(), c.row ? rows.method : 0);
    if (!c.row) {
      EXPECT_EQ(operation.GetCostText(), Weldment::LoadEngineText(3491));
      EXPECT_FALSE(operation.GetCostText().IsEmpty());
      EXPECT_EQ(feature->GetSetupCost(), nullptr) << "nothing priced, so no setup";
    }
    configuration.reset();
  }
}

// An inch template prices the length in inches: 65 mm = 2.559 in at 3.00 (the 5 mm row is "5" in the
// template's units, so a 4.2 mm bead reads 0.165 in and takes the 4 row, the smallest above it).
TEST_F(WeldOperation, AnInchTemplatePricesInches) {
  long beadId = 0;
  OpenWeldPart(
      [&](host::TestModelBuilder& b) {
        b.WeldBead("Bead", 0.065, 0.0042, {"Post"}).WeldSymbol(2, "Fillet");
        beadId = b.LastTreeId();
      },
      0);
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* feature = Weld(beadId);
  ASSERT_TRUE(feature);
  feature->Calculate();
  EXPECT_NEAR(feature->GetCost(), 0.065 / 0.0254 * 2.5, 1e-4);
  EXPECT_EQ(feature->GetOperations().front()->GetName(), CString(u"MIG (4.00 in)"));
  EXPECT_TRUE(feature->GetOperations().front()->IsSizeMismatch());
}

// ---- the cosmetic feature ----

using CosmeticWeldFeature = WeldTest;

// Segments of 10, 20 and 30 mm make one operation of 60 mm; pricing takes the bead's own length, 65 mm.
TEST_F(CosmeticWeldFeature, SegmentsMakeOneOperationThenTheBeadLengthIsPriced) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post", "Rail"})
        .WeldSymbol(6, "Fillet")
        .WeldSegment("Edge 1", 0.01)
        .WeldSegment("Edge 2", 0.02)
        .WeldSegment("Edge 3", 0.03);
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* feature = Weld(beadId);
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->GetName(), CString(u"Bead"));
  ASSERT_EQ(feature->GetOperations().size(), 1u);
  EXPECT_NEAR(feature->GetOperations().front()->GetQuantity(), 0.06, 1e-12);
  EXPECT_EQ(feature->GetOperations().front()->GetHostIndex(), 0);
  feature->Calculate();
  EXPECT_NEAR(feature->GetOperations().front()->GetQuantity(), 0.065, 1e-12);
  EXPECT_NEAR(feature->GetCost(), 65 * 2.5, 1e-9) << "text item 6 stands in for an empty item 2";
  EXPECT_NEAR(feature->GetOperationCost(0), 65 * 2.5, 1e-9);
  EXPECT_EQ(feature->GetOperationCost(1), 0.0);
}

// User cost 0 is a cost: the feature costs 0, prices its operation at 0 and names no template row.
TEST_F(CosmeticWeldFeature, UserCostAndTheRowsItUses) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post"}).WeldSymbol(2, "Fillet");
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* feature = Weld(beadId);
  ASSERT_TRUE(feature);
  feature->Calculate();
  // The bead row is what the configuration keeps in the document's template copy, also once the user
  // chose the weld method.
  EXPECT_EQ(feature->GetTemplateRowIds(), std::vector<int32_t>{rows.fillet4});
  feature->SetUserRowId(rows.method);
  feature->Calculate();
  EXPECT_EQ(feature->GetTemplateRowIds(), std::vector<int32_t>{rows.fillet4});
  feature->SetUserCost(0.0);
  feature->Calculate();
  EXPECT_TRUE(feature->HasUserCost());
  EXPECT_EQ(feature->GetCost(), 0.0);
  EXPECT_EQ(feature->GetOperations().front()->GetCost(), 0.0);
  EXPECT_TRUE(feature->GetTemplateRowIds().empty());
  feature->SetUserCost(-1.0);
  EXPECT_FALSE(feature->HasUserCost());
  // Reset flag 2 keeps a user cost; without it everything the costing chose goes.
  feature->SetUserCost(12.0);
  feature->ClearCostingData(2);
  EXPECT_EQ(feature->GetCost(), 12.0);
  EXPECT_EQ(feature->GetBeadId(), 0);
  feature->ClearCostingData(0);
  EXPECT_FALSE(feature->HasUserCost());
}

// A copy has the source's costs, rows and setup, and one operation named after the source's first.
TEST_F(CosmeticWeldFeature, ACopyHasOneOperationAndItsOwnSetup) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post"}).WeldSymbol(2, "Fillet");
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* source = Weld(beadId);
  ASSERT_TRUE(source);
  source->Calculate();
  ConfigurationData other(2, part.get());
  std::unique_ptr<WeldFeatureInterface> copy(
      Weldment::WeldFeatureFactory::Instance().Clone(WeldFeatureTypeEnum::CosmeticWeld, source, &other, beadId));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetOwner(), &other);
  EXPECT_EQ(copy->GetCost(), source->GetCost());
  EXPECT_EQ(copy->GetBeadId(), rows.fillet4);
  ASSERT_EQ(copy->GetOperations().size(), 1u);
  EXPECT_EQ(copy->GetOperations().front()->GetName(), CString(u"MIG (4.00 mm)"));
  ASSERT_TRUE(copy->GetSetupCost());
  EXPECT_NE(copy->GetSetupCost(), source->GetSetupCost());
  EXPECT_EQ(copy->GetSetupCost()->GetCost(), source->GetSetupCost()->GetCost());

  // A source of two operations (as a record may hold them) still gives one, after the first.
  const std::vector<uint8_t> twoOperations = Bytes([&](mvuStreamWriter& writer) {
    writer << 15 << CString(u"Bead") << static_cast<int>(beadId) << 10.0 << -1.0 << 2;
    for (const char16_t* name : {u"first", u"second"})
      writer << 0 << CString(name) << CString(name) << 5.0 << -1.0 << 0.065 << 0.004;
    writer << rows.method << 0 << rows.fillet4;
  });
  mvuStreamReader reader = Reader(twoOperations);
  source->Read(reader);
  ASSERT_EQ(source->GetOperations().size(), 2u);
  std::unique_ptr<WeldFeatureInterface> single(
      Weldment::WeldFeatureFactory::Instance().Clone(WeldFeatureTypeEnum::CosmeticWeld, source, &other, beadId));
  ASSERT_EQ(single->GetOperations().size(), 1u);
  EXPECT_EQ(single->GetOperations().front()->GetName(), CString(u"first"));
}

// Written and read back onto a feature the host already built: the stored operation takes the place of
// the built one, so the reopened weld costs what it did, not twice; a record cut short throws and leaves
// the feature as the host built it.
TEST_F(CosmeticWeldFeature, ARecordReadBackReplacesTheBuiltOperation) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post"}).WeldSymbol(2, "Fillet").WeldSegment("Edge 1", 0.065);
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* written = Weld(beadId);
  ASSERT_TRUE(written);
  written->SetUserRowId(rows.method);
  written->Calculate();
  const std::vector<uint8_t> bytes = Record(*written);

  std::unique_ptr<WeldFeatureInterface> read(
      Weldment::WeldFeatureFactory::Instance().Create(WeldFeatureTypeEnum::CosmeticWeld, configuration.get(), beadId));
  ASSERT_EQ(read->GetOperations().size(), 1u);
  mvuStreamReader reader = Reader(bytes);
  read->Read(reader);
  ASSERT_EQ(read->GetOperations().size(), 1u);
  EXPECT_EQ(read->GetOperations().front()->GetName(), CString(u"MIG (4.00 mm)"));
  EXPECT_EQ(read->GetUserRowId(), rows.method);
  EXPECT_EQ(read->GetBeadId(), rows.fillet4);
  EXPECT_NEAR(read->GetCost(), 65 * 2.5, 1e-9);
  read->Calculate();
  EXPECT_NEAR(read->GetCost(), 65 * 2.5, 1e-9);
  EXPECT_EQ(Record(*read), bytes);

  std::unique_ptr<WeldFeatureInterface> cut(
      Weldment::WeldFeatureFactory::Instance().Create(WeldFeatureTypeEnum::CosmeticWeld, configuration.get(), beadId));
  for (size_t keep : {size_t(4 + 8), bytes.size() - 4, bytes.size() - 30}) {
    SCOPED_TRACE(keep);
    const std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    mvuStreamReader shortReader = Reader(shortened);
    EXPECT_THROW(cut->Read(shortReader), mvuStreamReader::mvuReadError);
    EXPECT_EQ(cut->GetUserRowId(), 0);
    EXPECT_EQ(cut->GetOperations().front()->GetName(), CString(u"Edge 1"));
  }
  // An operation count beyond the stream is refused before anything is made.
  std::vector<uint8_t> absurd = bytes;
  const int32_t huge = 1 << 30;
  const size_t countAt = 4 + (4 + 2 * 4) + 4 + 8 + 8;  // version, name "Bead", index, two costs
  std::memcpy(absurd.data() + countAt, &huge, 4);
  mvuStreamReader absurdReader = Reader(absurd);
  EXPECT_THROW(cut->Read(absurdReader), mvuStreamReader::mvuReadError);
}

// ---- the fillet bead ----

using FilletWeldOperation = WeldTest;

// 2,000 mm³ of weld bodies at 0.01 a cubic millimetre: 20.00; without a fillet row nothing is priced.
TEST_F(FilletWeldOperation, PricesTheWeldVolumeAtTheRowsCostPerVolume) {
  long filletId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.Feature("Fillet Weld1", "FilletWeldBody", {"Post"});
    filletId = b.LastTreeId();
  });
  weldPart->filletVolumes[static_cast<int32_t>(filletId)] = 2e-6;
  configuration->SynchroniseWeldFeatures({{1, filletId}});
  WeldFeatureInterface* feature = Weld(filletId);
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->GetName(), CString(u"Fillet Weld1"));
  EXPECT_NEAR(feature->GetQuantity(), 2e-6, 1e-18);
  feature->Calculate();
  ASSERT_EQ(feature->GetOperations().size(), 1u);
  EXPECT_NEAR(feature->GetCost(), 20.0, 1e-9);
  EXPECT_NEAR(feature->GetOperationCost(12345), 20.0, 1e-9) << "any index asks for the feature's own bead";
  EXPECT_EQ(feature->GetOperations().front()->GetName(), CString(u"Fillet weld"));
  EXPECT_EQ(feature->GetDefaultRowId(), rows.filletRow);
  EXPECT_EQ(feature->GetTemplateRowIds(), std::vector<int32_t>{rows.filletRow});

  feature->SetUserRowId(rows.filletRow + 100);
  feature->Calculate();
  EXPECT_EQ(feature->GetCost(), 0.0);
  EXPECT_EQ(feature->GetOperations().front()->GetCostText(), Weldment::LoadEngineText(3495));
  EXPECT_EQ(feature->GetSetupCost(), nullptr);
}

using FilletWeldFeature = WeldTest;

// A fillet record holding two operations keeps the last one only.
TEST_F(FilletWeldFeature, AReadKeepsTheLastOperation) {
  long filletId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.Feature("Fillet Weld1", "FilletWeldBody", {"Post"});
    filletId = b.LastTreeId();
  });
  const std::vector<uint8_t> bytes = Bytes([&](mvuStreamWriter& writer) {
    writer << 15 << CString(u"Fillet Weld1") << static_cast<int>(filletId) << 20.0 << -1.0 << 2;
    writer << static_cast<int>(filletId) << CString(u"first") << CString(u"first") << 5.0 << -1.0 << 1e-6;
    writer << static_cast<int>(filletId) << CString(u"last") << CString(u"last") << 20.0 << -1.0 << 2e-6;
    writer << rows.filletRow << 0;
  });
  std::unique_ptr<WeldFeatureInterface> feature(
      Weldment::WeldFeatureFactory::Instance().Create(WeldFeatureTypeEnum::FilletBead, configuration.get(), filletId));
  mvuStreamReader reader = Reader(bytes);
  feature->Read(reader);
  ASSERT_EQ(feature->GetOperations().size(), 1u);
  EXPECT_EQ(feature->GetOperations().front()->GetName(), CString(u"last"));
  EXPECT_EQ(feature->GetDefaultRowId(), rows.filletRow);
  EXPECT_EQ(feature->GetOperationCost(0), 20.0);
}

// ---- the weld setup ----

using WeldFeatureSetup = WeldTest;

// Method "MIG": 30 minutes at 40 + 20 an hour. Over a lot of 10: 0.5 h / 10 x 60 = 3.00. Another quantity
// asked meanwhile leaves the setup as it was; a lot equal to the order follows the quantity asked.
TEST_F(WeldFeatureSetup, PricedFromTheWeldMethodRow) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post"}).WeldSymbol(2, "Fillet");
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* feature = Weld(beadId);
  ASSERT_TRUE(feature);
  feature->Calculate();
  auto* setup = dynamic_cast<Weldment::WeldFeatureSetup*>(feature->GetSetupCost());
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->GetType(), Weldment::mvcSetupCostTypeEnum::WeldSetup);
  EXPECT_NEAR(setup->GetCost(), 3.0, 1e-12);
  EXPECT_EQ(setup->GetName(), CString(u"MIG (4.00 mm)"));
  EXPECT_EQ(setup->GetSourceId(), rows.fillet4);
  const CString text = setup->GetCostText();

  // Lot 10 of an order of 100: the lot's setup does not follow the quantity.
  EXPECT_NEAR(setup->CostForQuantity(5), 3.0, 1e-12);
  configuration->SetLotSize(100);
  EXPECT_NEAR(setup->CostForQuantity(5), 60 * 0.5 / 5, 1e-12);
  EXPECT_NEAR(setup->GetCost(), 3.0, 1e-12);
  EXPECT_EQ(setup->GetCostText(), text);
  EXPECT_EQ(setup->GetName(), CString(u"MIG (4.00 mm)"));
  EXPECT_EQ(setup->GetSourceId(), rows.fillet4);
  setup->SetUserCost(7.5);
  EXPECT_EQ(setup->CostForQuantity(5), 7.5);
  EXPECT_EQ(setup->GetCost(), 7.5);
}

// The record: cost, user cost, source id, names and, from version 11, the cost text.
TEST_F(WeldFeatureSetup, RecordRoundTripAndTheVersion10RecordWithoutText) {
  long beadId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post"}).WeldSymbol(2, "Fillet");
    beadId = b.LastTreeId();
  });
  configuration->SynchroniseWeldFeatures({{0, beadId}});
  WeldFeatureInterface* feature = Weld(beadId);
  ASSERT_TRUE(feature);
  feature->Calculate();
  auto* setup = dynamic_cast<Weldment::WeldFeatureSetup*>(feature->GetSetupCost());
  ASSERT_TRUE(setup);
  setup->SetGroupName(u"Welding");
  for (int version : {15, 10}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = Bytes([&](mvuStreamWriter& writer) {
      writer << version;
      setup->Write(writer);
      writer << 77;
    });
    Weldment::WeldFeatureSetup read(*feature);
    mvuStreamReader reader = Reader(bytes);
    read.Read(reader);
    EXPECT_NEAR(read.GetCost(), 3.0, 1e-12);
    EXPECT_EQ(read.GetSourceId(), rows.fillet4);
    EXPECT_EQ(read.GetName(), CString(u"MIG (4.00 mm)"));
    EXPECT_EQ(read.GetGroupName(), CString(u"Welding"));
    EXPECT_EQ(read.GetCostText(), version >= 11 ? setup->GetCostText() : CString());
    int after = 0;
    if (version >= 11) reader >> after;
    EXPECT_EQ(after, version >= 11 ? 77 : 0);
  }
}

// ---- the configuration that owns them ----

using ConfigurationData_WeldFeatures = WeldTest;

// A part of one cosmetic bead (65 mm at 2.50 = 162.50, setup 3.00) and one fillet bead (2,000 mm³ at 0.01 =
// 20.00, setup 3.00) costs 188.50 on top of its bodies; written and read back into a configuration over
// the same host, the beads cost the same and are not counted twice.
TEST_F(ConfigurationData_WeldFeatures, AConfigurationCostsSavesAndReopensItsBeads) {
  long beadId = 0, filletId = 0;
  OpenWeldPart([&](host::TestModelBuilder& b) {
    b.WeldBead("Bead", 0.065, 0.004, {"Post", "Rail"}).WeldSymbol(2, "Fillet").WeldSegment("Edge 1", 0.065);
    beadId = b.LastTreeId();
    b.Feature("Fillet Weld1", "FilletWeldBody", {"Post"});
    filletId = b.LastTreeId();
  });
  weldPart->filletVolumes[static_cast<int32_t>(filletId)] = 2e-6;
  configuration->SynchroniseWeldFeatures({{0, beadId}, {1, filletId}});
  ASSERT_EQ(configuration->GetWeldFeatures().size(), 2u);
  configuration->Recalculate(true);
  const double welds = 162.5 + 3.0 + 20.0 + 3.0;
  EXPECT_NEAR(configuration->GetManufacturingCost(), welds, 1e-9);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), welds, 1e-9);
  // 1,000 parts: the lot setups stay 3.00 each (lot 10 of 100 does not follow the quantity).
  EXPECT_NEAR(configuration->GetTotalCostForQuantity(1000), welds, 1e-9);
  // The user's own setup cost of the bead goes with the record: 7 in place of the row's 3.
  WeldFeatureInterface* bead = configuration->GetWeldFeatures().front();
  ASSERT_EQ(bead->GetKind(), 0);
  ASSERT_NE(bead->GetSetupCost(), nullptr);
  bead->GetSetupCost()->SetUserCost(7.0);
  configuration->Recalculate(true);
  const double saved = welds - 3.0 + 7.0;
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), saved, 1e-9);

  // The part's record: each configuration's body summary, then its data.
  const std::vector<uint8_t> bytes = Bytes([&](mvuStreamWriter& writer) {
    writer << Weldment::kWeldSetupStoredVersion;
    configuration->WriteBodySummary(writer);
    configuration->Write(writer);
  });
  ConfigurationData reopened(1, part.get());
  mvuStreamReader reader = Reader(bytes);
  reopened.ReadBodySummary(reader);
  ASSERT_NO_THROW(reopened.Read(reader)) << Weldment::CostingReadProblem::Take();
  EXPECT_NEAR(reopened.GetTotalCost(false, nullptr), saved, 1e-9);
  ASSERT_TRUE(reopened.GetWeldmentTemplate());
  ASSERT_EQ(reopened.GetWeldFeatures().size(), 2u);
  for (WeldFeatureInterface* feature : reopened.GetWeldFeatures()) EXPECT_EQ(feature->GetOperations().size(), 1u);
  reopened.SynchroniseBodies({Body(u"Post"), Body(u"Rail")});
  reopened.SynchroniseWeldFeatures({{0, beadId}, {1, filletId}});
  ASSERT_EQ(reopened.GetWeldFeatures().size(), 2u);
  reopened.Recalculate(true);
  EXPECT_NEAR(reopened.GetTotalCost(false, nullptr), saved, 1e-9);
  ASSERT_NE(reopened.GetWeldFeatures().front()->GetSetupCost(), nullptr);
  EXPECT_DOUBLE_EQ(reopened.GetWeldFeatures().front()->GetSetupCost()->GetCost(), 7.0);

  // A bead the host no longer lists goes with its cost.
  reopened.SynchroniseWeldFeatures({{1, filletId}});
  reopened.Recalculate(true);
  EXPECT_NEAR(reopened.GetTotalCost(false, nullptr), 20.0 + 3.0, 1e-9);
}

}  // namespace weldtest
