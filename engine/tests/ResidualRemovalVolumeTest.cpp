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

// Runs the residual volume code on bodies built with the test modeller and checks the lumps that
// remain by volume, position and count. OpenScene creates the named bodies and gives the fake body
// its modeller and part; a case then sets the stock kind, tools, faces or fillets and calls one
// ResidualRemovalVolume function. That function reads its input through the fake body and reports
// back through it, so the counters and the marked list show which route ran. The fake holds
// references to host objects and must drop them before the base fixture tears down.
double VolumeOf(IBody* body) { return ::GetBodyVolume(body); }

// Stands for the costed body: the getters return what a test has put in the fields, and the
// callbacks count or record. The kind field picks the route; the cases below use 1 for block, 2
// for plate, 5 for custom stock and 4 for a kind without a cut.
class ResidualBody final : public Weldment::ResidualVolumeBody {
 public:
  int32_t GetCostingKind() override { return kind; }
  CComPtr<Morvhost::IModeller> GetModeller() override { return modeller; }
  // The block stock is a cube of side 0.1 from the origin, a volume of 0.001. The expected volumes
  // in the tests start from this figure.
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
    // Slot tools are filed under kind 5 and the other feature tools under kind 3. The kind is part
    // of the map key and comes back when a feature is marked.
    for (auto& [name, tool] : slots) Weldment::FileToolBody(map, name, 5, tool);
  }
  void FileFeatureToolBodies(int32_t, FeatureToolBodyMap& map) override {
    ++featureFilings;
    for (auto& [name, tool] : tools) Weldment::FileToolBody(map, name, 3, tool);
  }
  void MarkFeatureNotMachined(const CString& name, int32_t featureKind) override {
    // Recorded as name and kind, for example "Hole 3:3", so one comparison checks both along with
    // the order of the calls.
    marked.push_back(name.ToUtf8() + ":" + std::to_string(featureKind));
  }
  void ClearMachinedFeatures() override { ++clears; }
  void GetFillets(std::vector<std::pair<CString, HostFaceList>>& out) override { out = fillets; }
  // Drops every host reference the fake holds. A new field that holds host objects has to be
  // cleared here too, or it outlives the host model's teardown.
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

// The stand-in's modeller, except that faces make the given solid: the stand-in only ever makes a sheet
// of them, which encloses nothing.
class SolidFromFacesModeller final : public Morvhost::IModeller {
 public:
  SolidFromFacesModeller(Morvhost::IModeller* real, IBody* solid) : m_real(real), m_solid(solid) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The out pointer is already null at this point, so a caller that asks for another interface
    // gets null with the error. The reference is added on success alone.
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != Morvhost::IModeller::kIID) return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IModeller*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  // The last Release deletes the object, and the private destructor keeps it from being created on
  // the stack.
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT CreateBodyFromBox(const double* values, IBody** body) override { return m_real->CreateBodyFromBox(values, body); }
  HRESULT CreateBodyFromCyl(const double* values, IBody** body) override { return m_real->CreateBodyFromCyl(values, body); }
  HRESULT CreateBodyFromMeasures(double volume, double area, const double* box, IBody** body) override {
    return m_real->CreateBodyFromMeasures(volume, area, box, body);
  }
  // Ignores the faces and returns a fresh copy on each call, so cutting the result leaves the
  // solid held here unchanged for the next case.
  HRESULT CreateBodyFromFaces(long, Morvhost::IFace2* const*, long, IBody** body) override { return m_solid->Copy(body); }
  HRESULT RestoreBody(IStream* stream, IBody** body) override { return m_real->RestoreBody(stream, body); }
  HRESULT ThickenSheet(IBody* sheet, double thickness, long side, IBody** solid) override {
    return m_real->ThickenSheet(sheet, thickness, side, solid);
  }

 private:
  ~SolidFromFacesModeller() = default;
  CComPtr<Morvhost::IModeller> m_real;
  CComPtr<IBody> m_solid;
  // Starts at 0, so the first CComPtr that takes the new object brings the count to 1 and becomes
  // its owner.
  ULONG m_ref = 0;
};

class ResidualFixture : public enginetest::HostModelTest {
 protected:
  // The fake body's references go first; in the other order the base teardown would run while they
  // are still held.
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
    // Added on request, as the custom stock case alone needs a solid the size of the whole cube.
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
    bool solidFromFaces;  // else the stand-in's sheet
    size_t lumps;
    int slotFilings, featureFilings;
  };
  // Each row gives the expected lump count and how often slot and feature tools are asked for.
  // With a simplified body only the slots are filed, without one only the features, and a plate
  // returns true with no lump and no filing at all.
  const Case cases[] = {
      {"plate: nothing at all", 2, true, true, 0, 0, 0},
      {"block without a simplified body: the part-copy route", 1, false, false, 1, 0, 1},
      {"block with a simplified body: slot tools only", 1, true, true, 1, 1, 0},
      {"block whose faces make only a sheet: no simplified body", 1, true, false, 1, 0, 1},
      {"an unset kind: no cut, but the filing runs", 4, false, false, 0, 0, 1},
  };
  CComPtr<Morvhost::IModeller> standIn = body.modeller;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.kind = c.kind;
    body.slotFilings = body.featureFilings = 0;
    body.simplifiedFaces.clear();
    // The faces are the part's own, and the wrapper makes a copy of the part from them, so both
    // block routes must arrive at the same lump.
    if (c.simplifiedFaces) ::GetBodyFaces(body.part, body.simplifiedFaces);
    body.modeller = c.solidFromFaces ? CComPtr<Morvhost::IModeller>(new SolidFromFacesModeller(standIn, body.part))
                                     : standIn;
    HostBodyList lumps;
    ASSERT_TRUE(ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps));
    ASSERT_EQ(lumps.size(), c.lumps);
    // Either way the lump is the stock above the part, never the whole stock.
    if (c.lumps == 1) {
      // The cube holds 0.001 and the part 0.1 * 0.1 * 0.04 = 0.0004, which leaves a slab of
      // 0.0006.
      EXPECT_NEAR(VolumeOf(lumps[0]), 0.1 * 0.1 * 0.06, 1e-12);
    }
    EXPECT_EQ(body.slotFilings, c.slotFilings);
    EXPECT_EQ(body.featureFilings, c.featureFilings);
    EXPECT_TRUE(body.marked.empty());
  }
}

TEST_F(ResidualRemovalVolume_, ToolsAreCutFromTheLumpsAndARefusedCutMarksTheFeature) {
  OpenScene();
  // One tool for each outcome: "Pin" cuts, "Away" touches nothing and "Broken" makes the Boolean
  // fail.
  body.tools = {{u"Hole 1", Body(u"Pin")}, {u"Hole 2", Body(u"Away")}, {u"Hole 3", Body(u"Broken")}};
  HostBodyList lumps;
  ASSERT_TRUE(ResidualRemovalVolume::CollectResidualRemovalVolumes(body, lumps));
  ASSERT_EQ(lumps.size(), 1u) << "the tool that misses leaves the lump alone, not appended again";
  // The pin is a cube of side 0.01, so 0.000001 goes from the slab's 0.0006. It lies wholly inside
  // the slab, which therefore stays one lump with a cavity.
  EXPECT_NEAR(VolumeOf(lumps[0]), 0.1 * 0.1 * 0.06 - 1e-6, 1e-12);
  EXPECT_EQ(body.marked, (std::vector<std::string>{"Hole 3:3"})) << "marked, not deleted";
}

TEST_F(ResidualRemovalVolume_, AToolVisitsOnlyTheLumpsItFoundNotItsOwnPieces) {
  OpenScene();
  // A blade through the cube: its two halves go to the end of the list and are not cut by it again.
  CComPtr<IBody> blade;
  // Base centre, axis direction, then the three sizes. The blade is 0.001 thick around x = 0.05
  // and reaches beyond the cube in y and z, so it parts the cube cleanly in two.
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
  // The blade takes a slice of 0.001 * 0.1 * 0.1 = 0.00001, so the two halves together hold
  // 0.00099.
  EXPECT_NEAR(VolumeOf(lumps[0]) + VolumeOf(lumps[1]), 0.1 * 0.1 * 0.1 - 0.001 * 0.1 * 0.1, 1e-12);
  EXPECT_TRUE(failed.empty());
}

struct Corner {
  double x, y, z;
};

// A box from its low and high corners.
CComPtr<IBody> Between(Morvhost::IModeller* modeller, const Corner& low, const Corner& high) {
  CComPtr<IBody> box;
  // The modeller wants the centre of the base face: x and y are midpoints, but z is the low end
  // and not the middle. The axis points along z, and the sizes follow.
  const double values[9] = {(low.x + high.x) / 2, (low.y + high.y) / 2, low.z, 0, 0, 1,
                            high.x - low.x,       high.y - low.y,       high.z - low.z};
  modeller->CreateBodyFromBox(values, &box);
  return box;
}

// The low x of a lump's bounding box is enough to tell the pieces of the bar apart.
double LowX(IBody* body) {
  double box[6] = {};
  body->GetBodyBox(box);
  return box[0];
}

TEST_F(ResidualRemovalVolume_, EachToolFindsTheLumpsItMeetsWhereverTheyAreInTheList) {
  OpenScene();
  Morvhost::IModeller* m = body.modeller;
  // Blades at 0.5 and then 0.25 across a bar, then a notch over both cuts: it meets the right half first
  // in the list, then the two quarters the second blade left at the end.
  CComPtr<IBody> bar = Between(m, {0, 0, 0}, {1, 0.1, 0.1});
  FeatureToolBodyMap map;
  // The map is walked in name order, so the names decide the order of the cuts: A, then B, then C.
  Weldment::FileToolBody(map, u"Cut A", 5, Between(m, {0.495, -1, -1}, {0.505, 1, 1}));
  Weldment::FileToolBody(map, u"Cut B", 5, Between(m, {0.245, -1, -1}, {0.255, 1, 1}));
  Weldment::FileToolBody(map, u"Cut C", 5, Between(m, {0.2, -1, 0.09}, {0.6, 1, 1}));
  HostBodyList lumps{bar};
  std::vector<FeatureToolKey> failed;
  ResidualRemovalVolume::SubtractFeatureToolBodies(body, lumps, map, failed);
  ASSERT_EQ(lumps.size(), 3u);
  std::vector<double> lows;
  double volume = 0.0;
  for (const auto& lump : lumps) {
    lows.push_back(LowX(lump));
    volume += VolumeOf(lump);
  }
  // Cut A leaves pieces that start at 0 and 0.505. Cut B parts the first one, and its pieces, from
  // 0 and 0.255, go to the end of the list behind 0.505. The notch parts nothing, so three lumps
  // remain.
  EXPECT_EQ(lows, (std::vector<double>{0.505, 0.0, 0.255}));
  // The bar's cross-section is 0.01 and two cuts of 0.01 leave a length of 0.98, so 0.0098. The
  // notch is 0.1 wide, 0.01 deep and 0.4 long, less the 0.02 already cut away, so it takes 0.00038
  // and leaves 0.00942.
  EXPECT_NEAR(volume, 0.01 * (1 - 0.02) - 0.1 * 0.01 * (0.4 - 0.02), 1e-12);

  // A tool beside the bar's end, just within the tolerance or just outside it.
  struct Case {
    const char* what;
    double gap;
    bool cut;  // a Boolean asked
  };
  // The bar ends at x = 1 and the tool starts beyond it, so neither case removes material. The
  // gaps lie on either side of the tolerance, and the difference is whether a Boolean is asked at
  // all.
  const Case cases[] = {{"just within the tolerance", 0.5e-6, true}, {"just outside it", 2e-6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureToolBodyMap beside;
    Weldment::FileToolBody(beside, u"Beside", 5, Between(m, {1 + c.gap, 0, 0}, {1.1, 0.1, 0.1}));
    // Copies the list, not the bodies, so the comparison below also notices a lump that was
    // replaced by an equal one.
    HostBodyList kept = lumps;
    // The counter runs on across calls, so the test looks at its change and not at its value.
    const long before = Weldment::StockBooleans::BooleanCallCount();
    ResidualRemovalVolume::SubtractFeatureToolBodies(body, kept, beside, failed);
    EXPECT_EQ(Weldment::StockBooleans::BooleanCallCount() > before, c.cut);
    EXPECT_EQ(kept, lumps) << "a tool that takes nothing leaves the lumps where they were";
  }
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
  // "Away" shares no space with the part, so the cut takes nothing: the machined features are
  // cleared once and no lump is returned. "Stock" contains the part, so lumps come back and
  // nothing is cleared.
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
  // The same slab that remains above the part in the other cases: base at z = 0.04, height 0.06.
  const double slab[9] = {0.05, 0.05, 0.04, 0, 0, 1, 0.1, 0.1, 0.06};
  body.modeller->CreateBodyFromBox(slab, &lump);
  HostFaceList lumpFaces, pinFaces;
  ::GetBodyFaces(lump, lumpFaces);
  ::GetBodyFaces(Body(u"Pin"), pinFaces);
  ASSERT_FALSE(lumpFaces.empty());
  // The first fillet has a face of the lump and is marked. The second has a face of the pin, which
  // lies inside the slab but not on its surface, so it is not. The third has no face at all and is
  // marked too.
  body.fillets = {{u"Fillet 1", {lumpFaces.front()}}, {u"Fillet 2", {pinFaces.front()}}, {u"Fillet 3", {}}};
  ResidualRemovalVolume::MarkFilletsOnBody(body, lump);
  EXPECT_EQ(body.marked, (std::vector<std::string>{"Fillet 1:13", "Fillet 3:13"}));
}

TEST(FeatureToolKeyLess, NameFirstCaseSensitiveThenKind) {
  // Four filings give three keys, because the two equal ones share an entry that then holds two
  // bodies; a null tool counts as well. Upper case sorts before lower case, so "Slot" comes before
  // "slot" although "slot" was filed first, and within "Slot" kind 3 comes before 5.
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
