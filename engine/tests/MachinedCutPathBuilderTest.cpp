// The plate outline of a machined body on the host stand-in's modeller: loops of a real trimmed sheet,
// the tolerance clamp, the second attempt at the finest tolerance and the cleared result.
#include <cmath>
#include <memory>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachinedCutPathBuilder.h"
#include "NeutralBody.h"

using Weldment::MachinedCutPathBuilder;

namespace {

constexpr double kCutPathPi = 3.141592653589793;

class OutlinedBody : public NeutralBody {
 public:
  CComPtr<Morvhost::IBody> GetHostBody() override { return hostBody; }
  CComPtr<Morvhost::IBody> hostBody;
};

double LoopLength(const MachinedCutPathBuilder::Loop& loop) {
  double total = 0.0;
  for (const auto& edge : loop) {
    double length = 0.0;
    edge->GetLength(&length);
    total += length;
  }
  return total;
}

class MachinedCutPathBuilderTest : public enginetest::HostModelTest {
 protected:
  // The builder and the owner hold host objects: they go before the fixture's leak check.
  void TearDown() override {
    owner.hostBody.Release();
    held.reset();
    HostModelTest::TearDown();
  }
  void Attach() {
    CComPtr<Morvhost::IMorvApp> hostApp(app.p);
    builder.Attach(hostApp, model);
  }
  // The body's planar face looking up +z that lies highest.
  CComPtr<Morvhost::IFace2> TopFace(const char16_t* name) {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(Body(name), faces);
    CComPtr<Morvhost::IFace2> top;
    double topZ = -1e9;
    for (auto& face : faces) {
      double normal[3] = {}, box[6] = {};
      face->Normal(normal);
      face->GetBox(box);
      if (normal[2] > 0.999 && box[5] > topZ) {
        top = face;
        topZ = box[5];
      }
    }
    return top;
  }

  std::unique_ptr<MachinedCutPathBuilder> held = std::make_unique<MachinedCutPathBuilder>();
  MachinedCutPathBuilder& builder = *held;
  OutlinedBody owner;
};

TEST(MachinedCutPathBuilder, OutlineToleranceIsAThousandthOfTheFaceMeasureClamped) {
  const struct {
    double measure, tolerance;
  } cases[] = {{5.0, 0.001}, {0.002, 0.00001}, {0.5, 0.0005}, {1.0, 0.001}, {0.01, 0.00001}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(MachinedCutPathBuilder::OutlineTolerance(c.measure), c.tolerance) << c.measure;
}

TEST_F(MachinedCutPathBuilderTest, ThroughHoleGivesOuterLoopFirstThenItsRim) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01}).Hole(0.008, 0.01).Part());
  Attach();
  owner.hostBody = Body(u"Plate");
  builder.ownerBody = &owner;
  builder.BuildCutPaths(TopFace(u"Plate"));

  ASSERT_TRUE(builder.hasNewLoops);
  ASSERT_EQ(builder.cutLoops.size(), 2u);
  EXPECT_EQ(builder.cutLoops.front().size(), 4u);
  EXPECT_NEAR(LoopLength(builder.cutLoops.front()), 0.32, 1e-9);
  EXPECT_NEAR(LoopLength(builder.cutLoops.back()), kCutPathPi * 0.008, 1e-9);

  // The plane stays after the build (the sheet spent only the surface's copy), so other edges still project.
  std::vector<CComPtr<IDispatch>> edges;
  for (auto& edge : builder.cutLoops.front()) edges.emplace_back(edge.p);
  std::vector<CComPtr<Morvhost::ICurve>> curves;
  builder.ProjectEdges(edges, curves);
  EXPECT_EQ(curves.size(), 4u);

  builder.Clear();
  EXPECT_FALSE(builder.hasNewLoops);
  EXPECT_TRUE(builder.cutLoops.empty());
}

// A plate face of 1.5 m² asks for edges of at least 1 mm; the small part's edges are all shorter, so only
// the second attempt at 0.00001 finds its outline, on the same plane.
TEST_F(MachinedCutPathBuilderTest, EmptyFirstOutlineIsTriedAgainAtTheFinestTolerance) {
  Open(host::TestModelBuilder()
           .Block("Small", {0, 0, 0}, {0.0008, 0.0006, 0.0002})
           .Block("Table", {-1, -0.5, -0.1}, {0.5, 0.5, 0.0})
           .Part());
  Attach();
  owner.hostBody = Body(u"Small");
  builder.ownerBody = &owner;
  builder.BuildCutPaths(TopFace(u"Table"));
  ASSERT_EQ(builder.cutLoops.size(), 1u);
  EXPECT_NEAR(LoopLength(builder.cutLoops.front()), 0.0028, 1e-12);
}

TEST_F(MachinedCutPathBuilderTest, MissingFaceOrBodyLeavesANewEmptyResult) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01}).Part());
  Attach();
  owner.hostBody = Body(u"Plate");
  builder.ownerBody = &owner;
  builder.BuildCutPaths(TopFace(u"Plate"));
  ASSERT_EQ(builder.cutLoops.size(), 1u);

  builder.hasNewLoops = false;
  builder.BuildCutPaths(nullptr);
  EXPECT_TRUE(builder.hasNewLoops);
  EXPECT_TRUE(builder.cutLoops.empty());

  builder.BuildCutPaths(TopFace(u"Plate"));
  owner.hostBody.Release();
  builder.BuildCutPaths(TopFace(u"Plate"));
  EXPECT_TRUE(builder.hasNewLoops);
  EXPECT_TRUE(builder.cutLoops.empty());
}

}  // namespace
