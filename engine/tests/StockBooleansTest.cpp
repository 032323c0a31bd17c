/*
 * Exercises the boolean cuts that take a part out of its stock and return the lumps of material
 * left over, with a simulated host doing the modelling. OpenPart opens a document and wraps the
 * host's modeller in FakeModeller, and Source hands that wrapper to StockBooleans, so the code
 * under test sees a plain modeller interface while the tests read its requests and inject
 * failures. Fault counters and stock settings have to be in place before the cut is asked for.
 * References to host objects are dropped before a document closes, in TearDown and at the end of
 * each table case that opens its own document.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include "HostModelTestFixture.h"
#include "StockBooleans.h"

namespace stockbooleanstest {

using Morvhost::IBody;
using Weldment::CylinderStockGeometry;
using Weldment::HostBodyList;
using Weldment::StockBooleans;
using Weldment::StockBooleanSource;
using Weldment::StockRemoval;

// Reads the volume from index 3 of the mass properties. The array starts at zero, so a call that
// writes nothing gives 0; the body itself must not be null, which is why callers assert the lump
// count first.
double Volume(IBody* body) {
  double values[12] = {};
  body->GetMassProperties(0.0, values);
  return values[3];
}

// An empty list sums to 0, so a check for a total above 0 also proves that at least one lump came
// back.
double TotalVolume(const HostBodyList& bodies) {
  double sum = 0.0;
  for (const auto& body : bodies) sum += Volume(body);
  return sum;
}

// The host's modeller, except that the first `failBoxes` boxes come back null and the first `throwBoxes`
// box requests throw, as a host that cannot build a solid does; records each box asked for.
class FakeModeller final : public Morvhost::IModeller {
 public:
  explicit FakeModeller(Morvhost::IModeller* real) : m_real(real) {}
  // Clears the output before the interface check, so a refused request leaves null and not a stale
  // pointer. A granted one carries a reference that the caller has to release.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != Morvhost::IModeller::kIID) return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IModeller*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The count is copied to a local because the member no longer exists once the object has
    // deleted itself.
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

  // The nine values are the centre of the base (0 to 2), the direction (3 to 5) and width, length
  // and height (6 to 8). When both counters are set, the throws are used up before the null
  // results.
  HRESULT CreateBodyFromBox(const double* values, IBody** body) override {
    // Recorded before any fault is applied, so failed requests count too; the retry tests depend
    // on that to see every attempt.
    boxes.push_back({values[6], values[7], values[8]});
    if (throwBoxes > 0) {
      // Counted down before the throw, since nothing after the throw runs and the counter would
      // otherwise stay where it is.
      --throwBoxes;
      throw std::runtime_error("modeller gave up");
    }
    if (failBoxes > 0) {
      --failBoxes;
      *body = nullptr;
      return E_FAIL;
    }
    return m_real->CreateBodyFromBox(values, body);
  }
  HRESULT CreateBodyFromCyl(const double* values, IBody** body) override {
    // Index 2 is the z of the base point, not part of the direction; it shows whether a retry
    // moved the cylinder's start along a z axis.
    cylinders.push_back({values[6], values[7], values[2]});
    if (failCylinders > 0) {
      --failCylinders;
      *body = nullptr;
      return E_FAIL;
    }
    return m_real->CreateBodyFromCyl(values, body);
  }
  HRESULT CreateBodyFromMeasures(double volume, double area, const double* box, IBody** body) override {
    return m_real->CreateBodyFromMeasures(volume, area, box, body);
  }
  HRESULT CreateBodyFromFaces(long count, Morvhost::IFace2* const* faces, long option, IBody** body) override {
    return m_real->CreateBodyFromFaces(count, faces, option, body);
  }
  HRESULT RestoreBody(IStream* stream, IBody** body) override { return m_real->RestoreBody(stream, body); }
  HRESULT ThickenSheet(IBody* sheet, double thickness, long side, IBody** solid) override {
    return m_real->ThickenSheet(sheet, thickness, side, solid);
  }

  // Each counter drops by one per faulty request and the real modeller takes over at 0. A new
  // wrapper starts with no faults, so tests set these after OpenPart.
  int failBoxes = 0;
  int throwBoxes = 0;
  int failCylinders = 0;
  // width, length, height of each box; radius, length, base z of each cylinder.
  std::vector<std::vector<double>> boxes;
  std::vector<std::vector<double>> cylinders;

 private:
  // Private, so that only Release can destroy the object; an instance on the stack or a delete
  // from outside does not compile.
  ~FakeModeller() = default;
  CComPtr<Morvhost::IModeller> m_real;
  // Starts at 0, so the first CComPtr that takes the object becomes its first owner.
  ULONG m_ref = 0;
};

// Answers StockBooleans straight from public fields, which a test may change between two cuts
// without opening the part again.
class Source final : public StockBooleanSource {
 public:
  int32_t GetCostingKind() override { return kind; }
  CComPtr<Morvhost::IModeller> GetModeller() override { return modeller; }
  bool GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = blockMin;
    maximum = blockMax;
    return true;
  }
  bool GetCylinderStock(CylinderStockGeometry& out) override {
    out = cylinder;
    return true;
  }
  CComPtr<IBody> GetCustomStockBody() override { return customStock; }
  bool IsSimpleCosting() override { return simple; }
  // Tied to the same flag as simple costing: setting `simple` also drops the radial margin, taking
  // a radius of 0.02 with margin 0.005 from 0.025 back to 0.02.
  bool CountsRadialMargin() override { return !simple; }

  // The tests pair 1 with the block corners, 3 with the cylinder and 5 with the custom stock body.
  int32_t kind = 1;
  CComPtr<Morvhost::IModeller> modeller;
  mvuVec3d blockMin{0, 0, 0};
  mvuVec3d blockMax{0.1, 0.1, 0.1};
  CylinderStockGeometry cylinder;
  CComPtr<IBody> customStock;
  bool simple = false;
};

class StockBooleansFixture : public enginetest::HostModelTest {
 protected:
  void TearDown() override {
    // These members live until the fixture object is destroyed, which is after the base TearDown,
    // so they are released by hand first. `source.modeller` and `fake` point to the same wrapper;
    // both must go before it lets go of the host's modeller.
    source.modeller = nullptr;
    source.customStock = nullptr;
    fake = nullptr;
    enginetest::HostModelTest::TearDown();
  }
  // A part of a block body "Part" (and a block body "Stock" when asked for), the source on the host's
  // modeller wrapped by the fake.
  void OpenPart(host::TestModelBuilder builder) {
    Open(builder.Part());
    CComPtr<Morvhost::IModeller> real;
    app->GetModeller(&real);
    // `fake` keeps the concrete type for counters and records, while the source gets the same
    // object as a plain modeller.
    fake = new FakeModeller(real);
    source.modeller = static_cast<Morvhost::IModeller*>(fake.p);
  }
  CComPtr<IBody> Box(const mvuVec3d& min, const mvuVec3d& max) {
    CComPtr<IBody> body;
    // Corners become base centre, direction +z and sizes: {0, 0, 0} to {0.2, 0.2, 0.05} gives
    // {0.1, 0.1, 0, 0, 0, 1, 0.2, 0.2, 0.05}. The request passes through the fake, so it is
    // recorded and can use up a fault; OpenPart must have run before.
    const double values[9] = {(min.X() + max.X()) / 2, (min.Y() + max.Y()) / 2, min.Z(), 0, 0, 1,
                              max.X() - min.X(),       max.Y() - min.Y(),       max.Z() - min.Z()};
    source.modeller->CreateBodyFromBox(values, &body);
    return body;
  }

  Source source;
  CComPtr<FakeModeller> fake;
};

TEST(StockBooleans, ToleranceLadderGrowsFromZeroToAHundredthOfTheStock) {
  const std::vector<double> small = StockBooleans::ToleranceLadder(2e-3);
  ASSERT_GE(small.size(), 3u);
  EXPECT_EQ(small[0], 0.0);
  // The first step above zero is the size over 100000: 2e-3 gives 2e-8.
  EXPECT_DOUBLE_EQ(small[1], 2e-8);
  for (size_t i = 2; i < small.size(); ++i) EXPECT_DOUBLE_EQ(small[i], small[i - 1] * 2);
  // Doubling stops at the first value past a hundredth of the size, here 2e-5: ten doublings of
  // 2e-8 give 2.048e-5, while the entry before it, 1.024e-5, is still within the limit.
  EXPECT_GT(small.back(), 2e-5);
  EXPECT_LE(small[small.size() - 2], 2e-5);
  // No stock size: no tolerance above 1e-8 to double, the ladder ends after its first two steps.
  EXPECT_EQ(StockBooleans::ToleranceLadder(0.0), (std::vector<double>{0.0, 0.0}));
  // 1e-4 over 100000 is 1e-9, which is below 1e-8 and so is not doubled.
  EXPECT_EQ(StockBooleans::ToleranceLadder(1e-4).size(), 2u);
}

using StockBooleansBlock = StockBooleansFixture;

TEST_F(StockBooleansBlock, CutsThePartFromTheStockBoxAtTheFirstStep) {
  OpenPart(std::move(host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.1, 0.05})));
  CComPtr<IBody> part = Body(u"Part");
  HostBodyList lumps;
  ASSERT_TRUE(StockBooleans::ComputeStockRemoval(source, lumps, part));
  ASSERT_EQ(lumps.size(), 1u);
  EXPECT_NEAR(Volume(lumps[0]), 0.1 * 0.1 * 0.05, 1e-12);
  // One box means the cut at tolerance 0 succeeded and no further step was tried.
  EXPECT_EQ(fake->boxes.size(), 1u);
  EXPECT_NEAR(Volume(part), 0.1 * 0.1 * 0.05, 1e-12) << "the part itself is never changed";
}

TEST_F(StockBooleansBlock, AnEnlargedBoxIsTrimmedBackToTheStock) {
  OpenPart(std::move(host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.1, 0.05})));
  CComPtr<IBody> part = Body(u"Part");
  // Fails only the exact box of tolerance 0, which pushes the cut to the first enlarged step.
  fake->failBoxes = 1;
  CComPtr<IBody> partCopy;
  part->Copy(&partCopy);
  StockRemoval removal;
  StockBooleans::CutPartFromBlockStock(source, partCopy, removal);
  ASSERT_EQ(fake->boxes.size(), 3u) << "exact box, enlarged box, exact box for the intersection";
  // The step is 1e-6 for a stock of 0.1. The box grows by it on both sides, to a width of
  // 0.100002, so the lump has to be intersected with the exact box or it would keep the extra
  // skin.
  const double w = 0.1 / 100000;
  EXPECT_NEAR(fake->boxes[1][0], 0.1 + 2 * w, 1e-12);
  EXPECT_NEAR(fake->boxes[2][0], 0.1, 1e-12);
  ASSERT_EQ(removal.lumps.size(), 1u);
  EXPECT_TRUE(removal.removed);
  // The stand-in intersects a lump of measures by fill shares: close to the exact slab, not equal to it.
  EXPECT_NEAR(Volume(removal.lumps[0]), 0.1 * 0.1 * 0.05, 0.1 * 0.1 * 0.05 * 1e-3);
}

// Covers three ways to fail at every step: the cut, a null box and an exception. The exception
// must be caught inside StockBooleans, or the call would never reach the checks.
TEST_F(StockBooleansBlock, EveryRungFailingLeavesNoLumps) {
  struct Case {
    const char* what;
    int fault;
    int failBoxes;
    int throwBoxes;
  };
  const Case cases[] = {
      {"the part carries a fault no repair of the box mends", 3, 0, 0},
      {"the modeller builds no box", 0, 1000, 0},
      {"the modeller throws at every box", 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::TestModelBuilder builder;
    builder.Block("Part", {0, 0, 0}, {0.1, 0.1, 0.05});
    if (c.fault) builder.BooleanFault(c.fault);
    OpenPart(builder);
    // Set after OpenPart, which creates a new wrapper for each case.
    fake->failBoxes = c.failBoxes;
    fake->throwBoxes = c.throwBoxes;
    CComPtr<IBody> part = Body(u"Part");
    CComPtr<IBody> partCopy;
    part->Copy(&partCopy);
    StockRemoval removal;
    StockBooleans::CutPartFromBlockStock(source, partCopy, removal);
    EXPECT_TRUE(removal.lumps.empty());
    EXPECT_FALSE(removal.removed);
    // One box per step, 12 for a stock of 0.1. A failed cut must not ask for the trimming box as
    // well, and 1000 faults outlast the ladder.
    EXPECT_EQ(fake->boxes.size(), StockBooleans::ToleranceLadder(0.1).size());
    // Everything that refers to the document is released before it is closed, so the next case
    // starts on its own part and wrapper.
    partCopy = nullptr;
    part = nullptr;
    source.modeller = nullptr;
    fake = nullptr;
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

using StockBooleansCylinder = StockBooleansFixture;

TEST_F(StockBooleansCylinder, CutsWithTheMarginUnlessSimpleAndTriesTheLongerSolidSecond) {
  OpenPart(std::move(host::TestModelBuilder().Cylinder("Part", {0, 0, 0}, {0, 0, 1}, 0.015, 0.1)));
  CComPtr<IBody> part = Body(u"Part");
  source.kind = 3;
  source.cylinder.origin = mvuVec3d(0, 0, 0);
  source.cylinder.axis = mvuVec3d(0, 0, 1);
  source.cylinder.radius = 0.02;
  source.cylinder.radialMargin = 0.005;
  source.cylinder.length = 0.1;
  const double pi = std::acos(-1.0);

  HostBodyList lumps;
  StockBooleans::ComputeStockRemoval(source, lumps, part);
  ASSERT_EQ(fake->cylinders.size(), 1u);
  EXPECT_NEAR(fake->cylinders[0][0], 0.025, 1e-12);
  // The stand-in cuts cylinders by their measures: some material, less than the stock.
  EXPECT_GT(TotalVolume(lumps), 0.0);
  EXPECT_LT(TotalVolume(lumps), pi * 0.025 * 0.025 * 0.1);

  // Both solids of the first step and the first of the second fail: the second solid of step w starts w
  // below the origin and is 2w longer.
  fake->cylinders.clear();
  // Three failures use up both solids of tolerance 0 and the first of the next step, so the fourth
  // request is the one that gets built.
  fake->failCylinders = 3;
  HostBodyList second;
  StockBooleans::ComputeStockRemoval(source, second, part);
  ASSERT_EQ(fake->cylinders.size(), 4u);
  // The step comes from the diameter: 0.05 over 100000 is 5e-7. The fourth cylinder therefore has
  // radius 0.0249995, length 0.100001 and base z -5e-7.
  const double w = 2 * 0.025 / 100000;
  EXPECT_NEAR(fake->cylinders[1][1], 0.1, 1e-12) << "at tolerance 0 both solids are the stock's";
  EXPECT_NEAR(fake->cylinders[3][0], 0.025 - w, 1e-12);
  EXPECT_NEAR(fake->cylinders[3][1], 0.1 + 2 * w, 1e-12);
  EXPECT_NEAR(fake->cylinders[3][2], -w, 1e-12);
  EXPECT_FALSE(second.empty());

  source.simple = true;
  fake->cylinders.clear();
  HostBodyList simple;
  StockBooleans::ComputeStockRemoval(source, simple, part);
  ASSERT_EQ(fake->cylinders.size(), 1u);
  EXPECT_NEAR(fake->cylinders[0][0], 0.02, 1e-12);
}

using StockBooleansCustom = StockBooleansFixture;

TEST_F(StockBooleansCustom, RepairsTheStockCopyOnTheHostsFaults) {
  struct Case {
    const char* what;
    int stockFault;
    bool faultGivesResult;
    int partFault;
    // Whether a lump is expected; the one case without a cut carries its fault on the part, which
    // repairing the stock cannot mend.
    bool cut;
  };
  const Case cases[] = {
      {"sound bodies", 0, false, 0, true},
      {"error 3 on the stock", 3, false, 0, true},
      {"error 547 on the stock", 547, false, 0, true},
      {"error 1058 on the stock", 1058, false, 0, true},
      {"error 4 without a result", 4, false, 0, true},
      {"error 4 with a result is taken as it is", 4, true, 0, true},
      {"a fault of the part survives the stock's repair", 0, false, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::TestModelBuilder builder;
    builder.Block("Stock", {0, 0, 0}, {0.1, 0.1, 0.1});
    // A fault belongs to the block added just before it, so this call has to stay between the two
    // blocks.
    if (c.stockFault) builder.BooleanFault(c.stockFault, c.faultGivesResult);
    builder.Block("Part", {0, 0, 0}, {0.1, 0.1, 0.04});
    if (c.partFault) builder.BooleanFault(c.partFault);
    OpenPart(builder);
    source.kind = 5;
    source.customStock = Body(u"Stock");
    CComPtr<IBody> part = Body(u"Part");
    HostBodyList lumps;
    StockBooleans::ComputeStockRemoval(source, lumps, part);
    if (c.cut) {
      ASSERT_EQ(lumps.size(), 1u);
      // The stock is 0.1 high and the part fills the lowest 0.04, leaving a slab of 0.06.
      EXPECT_NEAR(Volume(lumps[0]), 0.1 * 0.1 * 0.06, 1e-12);
    } else {
      EXPECT_TRUE(lumps.empty());
    }
    // Lumps are host bodies as well, so they are released with the other references before the
    // document closes.
    lumps.clear();
    part = nullptr;
    source.customStock = nullptr;
    source.modeller = nullptr;
    fake = nullptr;
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(StockBooleansCustom, APartOutsideTheStockRemovesNothing) {
  OpenPart(std::move(host::TestModelBuilder()
                         .Block("Stock", {0, 0, 0}, {0.1, 0.1, 0.1})
                         .Block("Part", {0.2, 0, 0}, {0.3, 0.1, 0.1})));
  source.kind = 5;
  source.customStock = Body(u"Stock");
  CComPtr<IBody> part = Body(u"Part");
  CComPtr<IBody> partCopy;
  part->Copy(&partCopy);
  StockRemoval removal;
  // True says that the cut was carried out, even though the part starts 0.1 beyond the stock and
  // takes nothing; `removed` carries that second answer. Without a stock body the call below
  // returns false.
  EXPECT_TRUE(StockBooleans::CutPartFromCustomStock(source, partCopy, removal));
  EXPECT_TRUE(removal.lumps.empty());
  EXPECT_FALSE(removal.removed);
  source.customStock = nullptr;
  StockRemoval none;
  EXPECT_FALSE(StockBooleans::CutPartFromCustomStock(source, partCopy, none));
}

using StockBooleansCut = StockBooleansFixture;

TEST_F(StockBooleansCut, CutHostBodyRetriesTellsNothingRemovedAndRefusesMissingBodies) {
  OpenPart(std::move(host::TestModelBuilder()
                         .Block("Target", {0, 0, 0}, {0.1, 0.1, 0.1})
                         .BooleanFault(547)
                         .Block("Inside", {0, 0, 0}, {0.1, 0.1, 0.02})
                         .Block("Away", {0.5, 0, 0}, {0.6, 0.1, 0.1})));
  CComPtr<IBody> target = Body(u"Target"), inside = Body(u"Inside"), away = Body(u"Away");
  HostBodyList lumps;
  // Starts as true so that the false checked below must have been written by the call.
  bool nothing = true;
  // The first body is the tool and the second the target: 0.1 of height less 0.02 leaves 0.08. A
  // result of 0 is success, also when nothing was removed; -1 means a body was missing.
  EXPECT_EQ(StockBooleans::CutHostBody(inside, target, lumps, &nothing), 0) << "547 mended on the target's copy";
  EXPECT_FALSE(nothing);
  ASSERT_EQ(lumps.size(), 1u);
  EXPECT_NEAR(Volume(lumps[0]), 0.1 * 0.1 * 0.08, 1e-12);

  HostBodyList untouched;
  EXPECT_EQ(StockBooleans::CutHostBody(away, lumps[0], untouched, &nothing), 0);
  EXPECT_TRUE(nothing);

  HostBodyList none;
  EXPECT_EQ(StockBooleans::CutHostBody(nullptr, target, none), -1);
  EXPECT_EQ(StockBooleans::CutHostBody(inside, nullptr, none), -1);
  EXPECT_TRUE(none.empty());
}

// Both boxes have a volume of 0.002 and six faces, so only a cut tells them apart: taking the flat
// one from the tall one leaves the part above z 0.05, a volume of 0.0015. The cube of the part, at
// 0.001, already differs by volume.
TEST_F(StockBooleansCut, SameSolidNeedsTheCutToLeaveNothing) {
  OpenPart(std::move(host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.1, 0.1})));
  CComPtr<IBody> tall = Box({0, 0, 0}, {0.1, 0.1, 0.2});
  CComPtr<IBody> flat = Box({0, 0, 0}, {0.2, 0.2, 0.05});
  CComPtr<IBody> tallAgain = Box({0, 0, 0}, {0.1, 0.1, 0.2});
  EXPECT_TRUE(StockBooleans::HaveSameVolume(tall, flat));
  EXPECT_FALSE(StockBooleans::IsSameSolid(tall, flat)) << "equal volume and face count, other shape";
  EXPECT_TRUE(StockBooleans::IsSameSolid(tall, tallAgain));
  EXPECT_FALSE(StockBooleans::IsSameSolid(tall, nullptr));
  EXPECT_FALSE(StockBooleans::HaveSameVolume(tall, Body(u"Part")));
}

}  // namespace stockbooleanstest
