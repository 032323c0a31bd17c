// Conversions of the machined body's features over a stand-in block: a hole milled and given back, a
// milling feature that costs no hole left alone, a hole released without a list entry appended once, and a
// stock side turned into an end cut and back, with the numbering starting over.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "mvmEndCutFeature.h"
#include "mvmFaceFeat.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"

namespace machining_body_conversions_test {

class ConvertingBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  using Weldment::MachiningBody::convertedMillingFeatures;
  using Weldment::MachiningBody::holes;
  using Weldment::MachiningBody::stockType;
};

class ConversionTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    Open(host::TestModelBuilder()
             .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
             .Hole(0.008, 0.01)
             .Hole(0.01, 0.01)
             .Pocket(0.01, 0.02, 0.03)
             .Part());
    sink = std::make_unique<parttest::TestPartSink>(model);
    part = std::make_unique<Weldment::PartDoc>(sink.get(), nullptr);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
    body = std::make_unique<ConvertingBody>(configuration.get(), part->GetPersistentIdOfHostBody(Body(u"Block")));
    body->stockType = 1;
    body->AnalyseBody(true);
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
  Weldment::mvmHoleFeature* HoleAt(size_t index) {
    auto it = body->holes.begin();
    std::advance(it, index);
    return dynamic_cast<Weldment::mvmHoleFeature*>(*it);
  }
  size_t MillingCount() { return body->GetMillFeatures().size(); }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<parttest::TestPartSink> sink;
  std::unique_ptr<Weldment::PartDoc> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  std::unique_ptr<ConvertingBody> body;
};

using UnmillHole = ConversionTest;
using ConvertFaceToEndCut = ConversionTest;

TEST_F(UnmillHole, MilledHoleComesBackIncludedWithItsMarkAndTheMillingFeatureGoes) {
  ASSERT_EQ(body->holes.size(), 2u);
  const size_t millingBefore = MillingCount();
  Weldment::mvmHoleFeature* hole = HoleAt(0);
  Weldment::mvmMillingFeature* milling = body->MillHole(hole, true);
  ASSERT_NE(milling, nullptr);
  EXPECT_EQ(milling->GetName(), CString(u"Milled Hole 1"));
  EXPECT_TRUE(hole->IsExcludedByUser());
  EXPECT_EQ(milling->GetHoleMode(), 2);
  EXPECT_EQ(MillingCount(), millingBefore + 1);
  EXPECT_EQ(body->convertedMillingFeatures.size(), 1u);

  EXPECT_EQ(body->UnmillHole(milling, true), 2);
  EXPECT_FALSE(hole->IsExcludedByUser());
  EXPECT_TRUE(hole->GetLargeHoleMark());
  EXPECT_EQ(body->holes.size(), 2u);
  EXPECT_EQ(MillingCount(), millingBefore);
  EXPECT_TRUE(body->convertedMillingFeatures.empty());
}

TEST_F(UnmillHole, MillingFeatureThatCostsNoHoleAnswersItsModeAndStays) {
  ASSERT_FALSE(body->GetMillFeatures().empty());
  auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(body->GetMillFeatures().front());
  const size_t before = MillingCount();
  EXPECT_NE(body->UnmillHole(pocket, false), 2);
  EXPECT_EQ(MillingCount(), before);
}

// A released hole that no list entry matches, even ignoring case, is appended once and costed again.
TEST_F(UnmillHole, ReleasedHoleWithoutAListEntryIsAppendedOnce) {
  Weldment::mvmHoleFeature* hole = HoleAt(1);
  Weldment::mvmMillingFeature* milling = body->MillHole(hole, false);
  ASSERT_NE(milling, nullptr);
  body->holes.remove(hole);
  EXPECT_EQ(body->UnmillHole(milling, false), 2);
  EXPECT_EQ(std::count(body->holes.begin(), body->holes.end(), hole), 1);
  EXPECT_FALSE(hole->IsExcludedByUser());
}

TEST_F(ConvertFaceToEndCut, SideEndCutsAreNumberedFromOneAgainOnceNoneIsLeft) {
  ASSERT_EQ(body->GetFaceFeatures().size(), 6u);
  auto* face = dynamic_cast<Weldment::mvmFaceFeat*>(body->GetFaceFeatures().front());
  body->ConvertFaceToEndCut(face);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 1u);
  EXPECT_EQ(body->GetEndCutFeatures().front()->GetName(), CString(u"End Cut 1"));
  body->RevertEndCutToFace(body->GetEndCutFeatures().front());
  EXPECT_TRUE(body->GetEndCutFeatures().empty());
  body->ConvertFaceToEndCut(face);
  ASSERT_EQ(body->GetEndCutFeatures().size(), 1u);
  EXPECT_EQ(body->GetEndCutFeatures().front()->GetName(), CString(u"End Cut 1"));

  double extent = 0.0, area = 0.0;
  Weldment::FacingFaceList faces;
  body->GetSideMeasures(99, extent, area, faces);
  EXPECT_EQ(extent, -1.0);
  EXPECT_EQ(area, -1.0);
}

}  // namespace machining_body_conversions_test
