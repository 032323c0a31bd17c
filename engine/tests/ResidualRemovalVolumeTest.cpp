// The residual removal volume on the host stand-in's modeller: the routes per stock kind, the subtraction
// walk (a tool that misses a lump, a tool the host refuses), the custom stock that cannot be cut, fillets on
// a lump and the order of the tool-body map. Every case checks that the host's objects are all released.
#include <string>
#include <vector>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "ResidualRemovalVolume.h"

namespace residualtest {

using Morvhost::IBody;
using Weldment::FeatureToolBodyMap;
using Weldment::FeatureToolKey;
using Weldment::HostBodyList;
using Weldment::HostFaceList;
using Weldment::ResidualRemovalVolume;

double VolumeOf(IBody* body) { return ::GetBodyVolume(body); }

class ResidualBody final : public Weldment::ResidualVolumeBody {
 public:
  int32_t GetCostingKind() override { return kind; }
  CComPtr<Morvhost::IModeller> GetModeller() override { return modeller; }
  bool GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = mvuVec3d(0, 0, 0);
    maximum = mvuVec3d(0.1, 0.1, 0.1);
    return true;
  }
  bool GetCylinderStock(Weldment::CylinderStockGeometry&) override { return false; }
  CComPtr<IBody> GetCustomStockBody() override { return customStock; }
  bool IsSimpleCosting() override { return false; }
  bool CountsRadialMargin() override { return false; }
  bool HasHostApplication() override { return true; }
  CComPtr<IBody> GetPartBody() override { return part; }
  void GetSimplifiedFaces(bool, HostFaceList& out) override { out = simplifiedFaces; }
  void FileSlotToolBodies(FeatureToolBodyMap& map) override {
    ++slotFilings;
    for (auto& [name, tool] : slots) Weldment::FileToolBody(map, name, 5, tool);
  }
  void FileFeatureToolBodies(int32_t, FeatureToolBodyMap& map) override {
    ++featureFilings;
    for (auto& [name, tool] : tools) Weldment::FileToolBody(map, name, 3, tool);
  }
  void MarkFeatureNotMachined(const CString& name, int32_t featureKind) override {
    marked.push_back(name.ToUtf8() + ":" + std::to_string(featureKind));
  }
  void ClearMachinedFeatures() override { ++clears; }
  void GetFillets(std::vector<std::pair<CString, HostFaceList>>& out) override { out = fillets; }
  void Release() {
    modeller = nullptr;
    part = nullptr;
    customStock = nullptr;
    simplifiedFaces.clear();
    slots.clear();
    tools.clear();
    fillets.clear();
  }

  int32_t kind = 1;
  CComPtr<Morvhost::IModeller> modeller;
  CComPtr<IBody> part;
  CComPtr<IBody> customStock;
  HostFaceList simplifiedFaces;
  std::vector<std::pair<CString, CComPtr<IBody>>> slots;
  std::vector<std::pair<CString, CComPtr<IBody>>> tools;
  std::vector<std::pair<CString, HostFaceList>> fillets;
  int slotFilings = 0;
  int featureFilings = 0;
  int clears = 0;
  std::vector<std::string> marked;
};

class ResidualFixture : public enginetest::HostModelTest {
 protected:
  void TearDown() override {
    body.Release();
    enginetest::HostModelTest::TearDown();
  }
  // A part "Part" filling the lower 0.04 of the 0.1 stock cube, a tool "Pin" inside the slab above it, a
  // tool "Away" outside the stock and a tool "Broken" the host refuses to cut with.
  void OpenScene(bool withStock = false) {
    host::TestModelBuilder b;
    b.Block("Part", {0, 0, 0}, {0.1, 0.1, 0.04});
    b.Block("Pin", {0.04, 0.04, 0.05}, {0.05, 0.05, 0.06});
    b.Block("Away", {0.5, 0.5, 0.5}, {0.6, 0.6, 0.6});
    b.Block("Broken", {0.02, 0.02, 0.05}, {0.03, 0.03, 0.06}).BooleanFault(3);
    if (withStock) b.Block("Stock", {0, 0, 0}, {0.1, 0.1, 0.1});
    Open(b.Part());
    app->GetModeller(&body.modeller);
    body.part = Body(u"Part");
  }

  ResidualBody body;
};

using ResidualRemovalVolume_ = ResidualFixture;

TEST_F(ResidualRemovalVolume_, RoutesByStockKind) {
  OpenScene();
  struct Case {
    const char* what;
    int32_t kind;
    bool simplifiedFaces;
    size_t lumps;
    int slotFilings, featureFilings;
  };
  const Case cases[] = {
      {"plate: nothing at all", 2, true, 0, 0, 0},
      {"block without a simplified body: the part-copy route", 1, false, 1, 0, 1},
      {"block with a simplified body: slot tools only", 1, true, 1, 1, 0},
      {"an unset kind: no cut, but the filing runs", 4, false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.kind = c.kind;
    body.slotFilings = body.featureFilings = 0;
    body.simplifiedFaces.clear();
    if (c.simplifiedFaces) ::GetBodyFaces(body.part, body.simplifiedFaces);
    HostBodyList lumps;
    ASSERT_TRUE(ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps));
    EXPECT_EQ(lumps.size(), c.lumps);
    EXPECT_EQ(body.slotFilings, c.slotFilings);
    EXPECT_EQ(body.featureFilings, c.featureFilings);
    EXPECT_TRUE(body.marked.empty());
  }
}

TEST_F(ResidualRemovalVolume_, ToolsAreCutFromTheLumpsAndARefusedCutMarksTheFeature) {
  OpenScene();
  body.tools = {{u"Hole 1", Body(u"Pin")}, {u"Hole 2", Body(u"Away")}, {u"Hole 3", Body(u"Broken")}};
  HostBodyList lumps;
  ASSERT_TRUE(ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps));
  ASSERT_EQ(lumps.size(), 1u) << "the tool that misses leaves the lump alone, not appended again";
  EXPECT_NEAR(VolumeOf(lumps[0]), 0.1 * 0.1 * 0.06 - 1e-6, 1e-12);
  EXPECT_EQ(body.marked, (std::vector<std::string>{"Hole 3:3"})) << "marked, not deleted";
}

TEST_F(ResidualRemovalVolume_, AToolVisitsOnlyTheLumpsItFoundNotItsOwnPieces) {
  OpenScene();
  // A blade through the cube: its two halves go to the end of the list and are not cut by it again.
  CComPtr<IBody> blade;
  const double values[9] = {0.05, 0.05, 0.0, 0, 0, 1, 0.001, 0.2, 0.2};
  body.modeller->CreateBodyFromBox(values, &blade);
  const double stock[9] = {0.05, 0.05, 0.0, 0, 0, 1, 0.1, 0.1, 0.1};
  CComPtr<IBody> cube;
  body.modeller->CreateBodyFromBox(stock, &cube);
  HostBodyList lumps{cube};
  FeatureToolBodyMap map;
  Weldment::FileToolBody(map, u"Slot 1", 5, blade);
  std::vector<FeatureToolKey> failed;
  ResidualRemovalVolume::SubtractFeatureToolBodies(body, lumps, map, failed);
  ASSERT_EQ(lumps.size(), 2u);
  EXPECT_NEAR(VolumeOf(lumps[0]) + VolumeOf(lumps[1]), 0.1 * 0.1 * 0.1 - 0.001 * 0.1 * 0.1, 1e-12);
  EXPECT_TRUE(failed.empty());
}

TEST_F(ResidualRemovalVolume_, ACustomStockThatCannotBeCutClearsTheMachinedFeatures) {
  OpenScene(true);
  body.kind = 5;
  struct Case {
    const char* what;
    const char16_t* stock;
    int clears;
  };
  const Case cases[] = {
      {"the part takes nothing from a stock beside it", u"Away", 1},
      {"a stock the part cuts", u"Stock", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.clears = 0;
    body.customStock = Body(c.stock);
    HostBodyList lumps;
    ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps);
    EXPECT_EQ(body.clears, c.clears);
    EXPECT_EQ(lumps.empty(), c.clears == 1);
  }
}

TEST_F(ResidualRemovalVolume_, FilletsOnALumpOrWithoutFacesAreMarked) {
  OpenScene();
  CComPtr<IBody> lump;
  const double slab[9] = {0.05, 0.05, 0.04, 0, 0, 1, 0.1, 0.1, 0.06};
  body.modeller->CreateBodyFromBox(slab, &lump);
  HostFaceList lumpFaces, pinFaces;
  ::GetBodyFaces(lump, lumpFaces);
  ::GetBodyFaces(Body(u"Pin"), pinFaces);
  ASSERT_FALSE(lumpFaces.empty());
  body.fillets = {{u"Fillet 1", {lumpFaces.front()}}, {u"Fillet 2", {pinFaces.front()}}, {u"Fillet 3", {}}};
  ResidualRemovalVolume::MarkFilletsOnBody(body, lump);
  EXPECT_EQ(body.marked, (std::vector<std::string>{"Fillet 1:13", "Fillet 3:13"}));
}

TEST(FeatureToolKeyLess, NameFirstCaseSensitiveThenKind) {
  FeatureToolBodyMap map;
  Weldment::FileToolBody(map, u"slot", 5, nullptr);
  Weldment::FileToolBody(map, u"Slot", 5, nullptr);
  Weldment::FileToolBody(map, u"Slot", 3, nullptr);
  Weldment::FileToolBody(map, u"Slot", 3, nullptr);
  std::vector<FeatureToolKey> keys;
  for (const auto& [key, bodies] : map) keys.push_back(key);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], (FeatureToolKey{u"Slot", 3}));
  EXPECT_EQ(keys[1], (FeatureToolKey{u"Slot", 5}));
  EXPECT_EQ(keys[2], (FeatureToolKey{u"slot", 5}));
  EXPECT_EQ(map[(FeatureToolKey{u"Slot", 3})].size(), 2u);
}

}  // namespace residualtest
