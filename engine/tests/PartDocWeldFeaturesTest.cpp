// A part with weld beads in the stand-in host, costed through its document wrapper with the weld pass and
// the weld features the library registers: the beads are found, priced from a real weldment template,
// saved with the part and costed once again, not twice, after the part is reopened; a damaged weld record
// leaves the stored data alone until the user recosts.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestBodies.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakePartDocument.h"
#include "HostModelTestFixture.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldFeatureInterface.h"
#include "WeldFeatureManager.h"
#include "WeldOperationInterface.h"
#include "WeldmentPrj.h"
#include "WeldTemplateTestSupport.h"
#include "WeldmentTemplateInterface.h"

#include "host/TestModelBuilder.h"

namespace partweldtest {

using Weldment::ConfigurationData;
using Weldment::WeldFeatureInterface;
using Weldment::WeldFeatureTypeEnum;

class PartDoc_WeldFeatures : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    for (WeldFeatureTypeEnum kind : {WeldFeatureTypeEnum::CosmeticWeld, WeldFeatureTypeEnum::FilletBead})
      m_previous.emplace_back(
          kind, Weldment::WeldFeatureFactory::Instance().Exchange(kind, Weldment::WeldFeatureFactoryEntry(kind)));
    Weldment::PartDoc::SetWeldFeaturesFactory([] { return std::make_unique<Weldment::WeldFeatureManager>(); });
    env = std::make_unique<recordtest::ConfigEnvironment>();
    env->bridge.engineResources = enginetest::EngineResources();
    env->bridge.templateFolders = {env->File("")};
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&env->bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    if (sink) project->RemoveDocument(sink);
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    env.reset();
    Weldment::PartDoc::SetWeldFeaturesFactory(nullptr);
    for (auto& [kind, entry] : m_previous) Weldment::WeldFeatureFactory::Instance().Exchange(kind, entry);
    HostModelTest::TearDown();
  }

  // Weld method "MIG" (40 + 20 an hour, 30 minutes over the lot) with a 4 mm "Fillet" bead at 2.50 a
  // millimetre; fillet row "Fillet weld" at 0.01 a cubic millimetre with the same setup.
  CString MakeTemplate() {
    std::unique_ptr<TemplateInterface> created = env->bridge.manager->CreateTemplate(2);
    auto* weldment = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    if (!weldment) return CString();
    weldtest::AddMigFilletRows(*weldment);
    Weldment::FilletBeadOperationInfo fillet;
    fillet.weld_type = u"Fillet weld";
    fillet.cost_per_volume = 0.01;
    fillet.machine_cost = 40;
    fillet.labor_cost = 20;
    fillet.operation_setup_time = 30;
    fillet.setup_distribution = 1;
    weldment->SetFilletBeadCost(fillet);
    weldment->SetDefaultFilletBeadId(fillet.id);
    const CString path = env->File("welds.mrvctc");
    return weldment->SaveAs(path, false, true) ? path : CString();
  }

  Weldment::PartDoc* MakePart() {
    sink = addin->AddPart(model);
    auto* part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    return part;
  }

  // Two members, a cosmetic bead of 65 mm with a 4 mm fillet symbol and a weld body of 10 x 10 x 20 mm made
  // by one feature, opened in the host with the template made.
  void OpenWeldedPart() {
    host::TestModelBuilder builder;
    builder.Block("Post", {0, 0, 0}, {0.04, 0.04, 0.8}).Block("Rail", {0.04, 0, 0.76}, {0.6, 0.04, 0.8});
    builder.WeldBead("Bead", 0.065, 0.004, {"Post", "Rail"}).WeldSymbol(2, "Fillet");
    beadId = builder.LastTreeId();
    builder.Block("Weld1", {0.04, 0, 0}, {0.05, 0.01, 0.02}).MemberType(5).Feature("Fillet Weld1", "FilletWeldBody");
    filletId = builder.LastTreeId();
    builder.FeatureFaces({1, 2, 3, 4, 5, 6});
    Open(builder.Part());
    templatePath = MakeTemplate();
    project->SetDataLoaded(true);
  }

  // The part costed on the template: its configuration, with the weld features the pass made.
  ConfigurationData* CostWeldedPart(Weldment::PartDoc* part) {
    part->Load();
    part->ReactivateConfiguration();
    ConfigurationData* configuration = part->GetCurrentConfiguration();
    if (!configuration) return nullptr;
    configuration->ApplyTemplate(templatePath, false, false);
    part->RecalculateAllBodies(model);
    return configuration;
  }

  std::vector<uint8_t> Stream() {
    auto& streams = document->Description().streams;
    auto it = streams.find("WELDMENT_STORAGE");
    return it == streams.end() ? std::vector<uint8_t>() : it->second;
  }

  long beadId = 0, filletId = 0;
  CString templatePath;
  std::unique_ptr<recordtest::ConfigEnvironment> env;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestPartSink* sink = nullptr;

 private:
  std::vector<std::pair<WeldFeatureTypeEnum, Weldment::WeldFeatureFactory::Entry>> m_previous;
};

// The members are test bodies that cost nothing; the bead costs 65 x 2.50 = 162.50 and the weld body
// 2,000 mm³ x 0.01 = 20.00; each weld's setup is 30 minutes at 60 an hour over the lot of 100: 0.30.
TEST_F(PartDoc_WeldFeatures, AWeldedPartCostsItsBeadsAndReopensThemOnce) {
  OpenWeldedPart();
  ASSERT_FALSE(templatePath.IsEmpty());
  const double welds = 162.5 + 0.3 + 20.0 + 0.3;
  {
    ConfigurationData* configuration = CostWeldedPart(MakePart());
    ASSERT_TRUE(configuration);
    ASSERT_TRUE(configuration->GetWeldmentTemplate());
    std::vector<std::pair<int32_t, long>> welded;
    for (WeldFeatureInterface* feature : configuration->GetWeldFeatures())
      welded.emplace_back(feature->GetKind(), feature->GetHostFeatureId());
    const std::vector<std::pair<int32_t, long>> expected = {{0, beadId}, {1, filletId}};
    EXPECT_EQ(welded, expected);
    EXPECT_EQ(configuration->GetBodies().size(), 2u) << "the weld body is no costed body";
    EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), welds, 1e-9);
    document->Raise(9);
    ASSERT_FALSE(Stream().empty());
  }

  std::string folder = (std::filesystem::temp_directory_path() / "weld-part-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(folder.data()));
  const CString path = CString::FromUtf8(folder + "/welded.mrvprt");
  std::string error;
  ASSERT_TRUE(document->SaveTo(path, error)) << error;
  project->RemoveDocument(sink);
  sink = nullptr;
  app->CloseDocument(document);
  model.Release();
  document.Release();
  document = app->OpenDocument(path, error);
  ASSERT_TRUE(document) << error;
  model = static_cast<Morvhost::IModelDocument*>(document.p);

  Weldment::PartDoc* reopened = MakePart();
  reopened->Load();
  ConfigurationData* configuration = reopened->GetCurrentConfiguration();
  ASSERT_TRUE(configuration);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), welds, 1e-9);
  ASSERT_EQ(configuration->GetWeldFeatures().size(), 2u);
  reopened->RecalculateAllBodies(model);
  ASSERT_EQ(configuration->GetWeldFeatures().size(), 2u);
  for (WeldFeatureInterface* feature : configuration->GetWeldFeatures())
    EXPECT_EQ(feature->GetOperations().size(), 1u);
  EXPECT_NEAR(configuration->GetTotalCost(false, nullptr), welds, 1e-9);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// A stored weld feature of a kind without a class, or its record cut short: the part opens without the
// costing data, keeps the stored stream through the host's saves and replaces it once the user recosts.
TEST_F(PartDoc_WeldFeatures, ADamagedWeldRecordKeepsTheStoredStreamUntilTheUserRecosts) {
  OpenWeldedPart();
  std::vector<uint8_t> good;
  {
    ASSERT_TRUE(CostWeldedPart(MakePart()));
    document->Raise(9);
    good = Stream();
  }
  project->RemoveDocument(sink);
  sink = nullptr;
  // The cosmetic feature's frame: kind 0, the host id, then its record, which begins with the name "Bead".
  std::vector<uint8_t> frame(12);
  const int32_t kind = 0, id = static_cast<int32_t>(beadId), length = 4;
  std::memcpy(frame.data(), &kind, 4);
  std::memcpy(frame.data() + 4, &id, 4);
  std::memcpy(frame.data() + 8, &length, 4);
  for (char16_t c : std::u16string(u"Bead")) {
    frame.push_back(static_cast<uint8_t>(c & 0xff));
    frame.push_back(static_cast<uint8_t>(c >> 8));
  }
  const auto at = std::search(good.begin(), good.end(), frame.begin(), frame.end());
  ASSERT_NE(at, good.end());
  const size_t offset = static_cast<size_t>(at - good.begin());
  std::vector<uint8_t> unknownKind = good;
  unknownKind[offset] = 7;
  const std::vector<uint8_t> cutShort(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(offset + 20));

  for (const std::vector<uint8_t>& stored : {unknownKind, cutShort}) {
    document->Description().streams["WELDMENT_STORAGE"] = stored;
    Weldment::PartDoc* part = MakePart();
    part->Load();
    EXPECT_TRUE(part->IsStoredDataKept());
    ConfigurationData* configuration = part->GetCurrentConfiguration();
    EXPECT_TRUE(!configuration || configuration->GetWeldFeatures().empty()) << "nothing half-read is used";
    document->Raise(9);
    EXPECT_EQ(Stream(), stored);
    part->RecalculateAllBodies(model);
    document->Raise(9);
    EXPECT_NE(Stream(), stored);
    project->RemoveDocument(sink);
    sink = nullptr;
  }
}

}  // namespace partweldtest
