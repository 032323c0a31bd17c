// The machined body's removal volumes on the stand-in host: an unrecognised step of a block becomes one
// volume of the step's volume, with the document's notifications held back while
// the host model changes; a lump below 1/100,000 of the stock makes none; the whole stock less the part
// keeps its volume's name and the user's setting across recosts; shown milling and facing bodies hidden.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "CostingOptions.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTexts.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "VolumeFeature.h"
#include "VolumeBodyMap.h"
#include "WeldmentPrj.h"
#include "host/HostDocument.h"
#include "mvmFaceFeat.h"
#include "mvmMillingFeature.h"

namespace machining_removal_volumes_test {

class NotingPartDoc : public Weldment::PartDoc {
 public:
  using Weldment::PartDoc::PartDoc;
  std::vector<std::string> notifications;
  void SuppressNotification(int32_t id) override {
    notifications.push_back("-" + std::to_string(id));
    PartDoc::SuppressNotification(id);
  }
  void ResumeNotification(int32_t id) override {
    notifications.push_back("+" + std::to_string(id));
    PartDoc::ResumeNotification(id);
  }
};

class VolumesBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  Weldment::CostingOptions* options = nullptr;
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  using Weldment::MachiningBody::customStockBody;
  using Weldment::MachiningBody::stockType;
  using Weldment::MachiningBody::volumeFeatures;
};

class RemovalVolumesTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
  }
  void TearDown() override {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    Weldment::SetProcessBridge(nullptr);
    HostModelTest::TearDown();
  }
  void Make(Morvhost::ModelDescription description, const char16_t* name, int32_t stock) {
    body.reset();
    configuration.reset();
    part.reset();
    sink.reset();
    Open(std::move(description));
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<NotingPartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<VolumesBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(name)));
    body->stockType = stock;
    body->options = &options;
  }
  Weldment::VolumeFeature* Volume(size_t index) {
    if (index >= body->volumeFeatures.size()) return nullptr;
    auto it = body->volumeFeatures.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return dynamic_cast<Weldment::VolumeFeature*>(*it);
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<NotingPartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  Weldment::CostingOptions options;
  std::unique_ptr<VolumesBody> body;
};

// A 100 x 60 x 20 mm block with a step of `step` cubic metres cut away that no recognised feature covers.
Morvhost::ModelDescription SteppedBlock(double step) {
  host::GeomBody block = host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Build().bodies[0];
  block.volume -= step;
  return host::TestModelBuilder().Body(block).Part();
}

std::string FirstVolumeName() { return (Weldment::LoadEngineText(3124) + u" 1").ToUtf8(); }

using UpdateRemovalVolumes = RemovalVolumesTest;
using RecognizeVolumeFeatures = RemovalVolumesTest;
using MachiningBody_FeatureBodies = RemovalVolumesTest;

TEST_F(UpdateRemovalVolumes, AnUnrecognisedStepBecomesOneVolume) {
  // The stock is the part's box (no allowances): 1.2e-4 m3, so lumps from 1.2e-9 m3 count.
  struct Case {
    const char* what;
    double step;
    size_t volumes;
  };
  const Case cases[] = {
      {"a step of 5 cm3", 5e-6, 1},
      {"a step below the least share", 1e-9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(SteppedBlock(c.step), u"Block", 1);
    body->AnalyseBody(true);  // fits the block stock to the part
    part->notifications.clear();
    body->UpdateRemovalVolumes();
    ASSERT_EQ(body->volumeFeatures.size(), c.volumes);
    if (c.volumes == 1) {
      Weldment::VolumeFeature* volume = Volume(0);
      ASSERT_TRUE(volume);
      EXPECT_EQ(volume->GetName().ToUtf8(), FirstVolumeName());
      // The step alone: the stand-in's solid from the part's faces is a sheet, so the part itself is cut
      // from its box and the whole box never counts as residual.
      EXPECT_NEAR(volume->GetRemovalVolume(), c.step, 1e-11);
      EXPECT_TRUE(body->GetVolumeBody(volume->GetName()));
    }
    // Held back while the host model changes: 58 inside 30, resumed 58 first.
    EXPECT_EQ(part->notifications, (std::vector<std::string>{"-30", "-58", "+58", "+30"}));
  }
}

TEST_F(RecognizeVolumeFeatures, TheStockLessThePartKeepsItsNameAndSettingsAcrossRecosts) {
  // Custom stock 5 mm higher than the part: one slab of 100 x 60 x 5 mm.
  Make(host::TestModelBuilder()
           .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
           .Block("Stock", {0, 0, 0}, {0.1, 0.06, 0.025})
           .Part(),
       u"Block", 5);
  body->customStockBody = Body(u"Stock");
  body->RecognizeVolumeFeatures();
  ASSERT_EQ(body->volumeFeatures.size(), 1u);
  Weldment::VolumeFeature* volume = Volume(0);
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->GetName().ToUtf8(), FirstVolumeName());
  EXPECT_NEAR(volume->GetRemovalVolume(), 3e-5, 1e-15);
  volume->SetToolKind(1);

  body->RecognizeVolumeFeatures();
  ASSERT_EQ(body->volumeFeatures.size(), 1u);
  EXPECT_EQ(Volume(0), volume) << "the same slab is the same volume";
  EXPECT_EQ(volume->GetName().ToUtf8(), FirstVolumeName());
  EXPECT_EQ(volume->GetToolKind(), 1);

  // A stock that grew: another slab, a new volume in place of the old one.
  body->customStockBody = nullptr;
  CComPtr<Morvhost::IModeller> modeller;
  app->GetModeller(&modeller);
  const double taller[9] = {0.05, 0.03, 0.0, 0, 0, 1, 0.1, 0.06, 0.03};
  ASSERT_EQ(modeller->CreateBodyFromBox(taller, &body->customStockBody), S_OK);
  body->RecognizeVolumeFeatures();
  ASSERT_EQ(body->volumeFeatures.size(), 1u);
  EXPECT_NEAR(Volume(0)->GetRemovalVolume(), 6e-5, 1e-15);
  EXPECT_NE(Volume(0)->GetName().ToUtf8(), FirstVolumeName());
}

TEST_F(MachiningBody_FeatureBodies, ShownMillingAndFacingBodiesLeaveTheView) {
  Make(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Pocket(0.005, 0.02, 0.03).Part(), u"Block", 1);
  body->AnalyseBody(true);
  ASSERT_FALSE(body->GetMillFeatures().empty());
  ASSERT_FALSE(body->GetFaceFeatures().empty());
  auto* milling = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
  auto* face = dynamic_cast<Weldment::mvmFaceFeat*>(body->GetFaceFeatures().front());
  ASSERT_TRUE(milling && milling->GetRemovalBody());
  ASSERT_TRUE(face);
  CComPtr<Morvhost::IModeller> modeller;
  app->GetModeller(&modeller);
  CComPtr<Morvhost::IBody> slab;
  const double values[9] = {0.05, 0.03, 0.02, 0, 0, 1, 0.1, 0.06, 0.001};
  ASSERT_EQ(modeller->CreateBodyFromBox(values, &slab), S_OK);
  face->SetFacingBody(slab);
  ASSERT_TRUE(Weldment::VolumeBodyMap::ShowBody(model, milling->GetRemovalBody()));
  ASSERT_TRUE(Weldment::VolumeBodyMap::ShowBody(model, face->GetFacingBody()));
  auto shown = [&] {
    size_t count = 0;
    for (const Morvhost::DisplayedBody& entry : document->DisplayList()) count += entry.shown ? 1 : 0;
    return count;
  };
  ASSERT_EQ(shown(), 2u);
  body->HideMillFeatureBodies();
  EXPECT_EQ(shown(), 1u);
  body->HideFaceFeatureBodies();
  EXPECT_EQ(shown(), 0u);
}

}  // namespace machining_removal_volumes_test
