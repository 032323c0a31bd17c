// Ray probes on the host stand-in: the hit edges trimmed by the ray and chained into one result body, the
// second try the other way, a miss, closed curves, the body found again after the host dropped its
// objects, and the rays and probes that give nothing. Every reference is back at the end of each test.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BodyRayProbe.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"

using Weldment::BodyRayProbe;

namespace {

// The result body's edges in order: "x,y,z>x,y,z" for lines, "circle z" for circles.
std::vector<std::string> ProbeResultEdges(IDispatch* result) {
  std::vector<std::string> out;
  CComQIPtr<Morvhost::IBody> body(result);
  if (!body) return out;
  std::vector<CComPtr<Morvhost::IEdge>> edges;
  GetEdges(body, edges);
  for (auto& edge : edges) {
    CComPtr<Morvhost::ICurve> curve;
    edge->GetCurve(&curve);
    VARIANT_BOOL circle = VARIANT_FALSE;
    curve->IsCircle(&circle);
    double v[7] = {};
    char text[128];
    if (circle == VARIANT_TRUE) {
      curve->GetCircleParams(v);
      std::snprintf(text, sizeof text, "circle %g", v[2]);
    } else {
      curve->GetEndPoints(v);
      std::snprintf(text, sizeof text, "%g,%g,%g>%g,%g,%g", v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    out.push_back(text);
  }
  return out;
}

class BodyRayProbeTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    Open(host::TestModelBuilder()
             .Block("Box", {0, 0, 0}, {0.1, 0.1, 0.1})
             .Cylinder("Shaft", {1, 0, 0}, {0, 0, 1}, 0.02, 0.05)
             .Part());
  }
  // The probe holds host objects: it goes before the fixture's leak check.
  void TearDown() override {
    probe.reset();
    HostModelTest::TearDown();
  }
  void Initialize(const char16_t* body) { probe->InitializeProbe(app, model, Body(body)); }
  std::vector<std::string> Probe(std::vector<double> ray) {
    CComPtr<IDispatch> result = probe->ProbeRay(ray.data());
    return ProbeResultEdges(result);
  }

  std::unique_ptr<BodyRayProbe> probe = std::make_unique<BodyRayProbe>();
};

TEST_F(BodyRayProbeTest, HitEdgesBecomeChainsOfOneResult) {
  const struct {
    const char* what;
    const char16_t* body;
    std::vector<double> ray;
    std::vector<std::string> edges;
  } cases[] = {
      // Hits x, y and z at the origin, then y and z at x = 0.1: the x edge continues into the y edge at
      // its end; every other edge is a chain of its own.
      {"along an edge from outside", u"Box", {-1, 0, 0, 1, 0, 0},
       {"0,0,0>0.1,0,0", "0.1,0,0>0.1,0.1,0", "0,0,0>0,0.1,0", "0,0,0>0,0,0.1", "0.1,0,0>0.1,0,0.1"}},
      {"from inside an edge: only the part ahead of the ray's point", u"Box", {0.04, 0, 0, 1, 0, 0},
       {"0.04,0,0>0.1,0,0", "0.1,0,0>0.1,0.1,0", "0.1,0,0>0.1,0,0.1"}},
      {"past the body: the second try looks back", u"Box", {1, 0, 0, 1, 0, 0},
       {"0,0,0>0.1,0,0", "0.1,0,0>0.1,0.1,0", "0.1,0,0>0.1,0,0.1", "0,0,0>0,0.1,0", "0,0,0>0,0,0.1"}},
      {"each closed circle is a chain by itself", u"Shaft", {1.02, 0, 1, 0, 0, -1}, {"circle 0.05", "circle 0"}},
      {"a miss both ways gives nothing", u"Box", {-1, 0.05, 0.05, 1, 0, 0}, {}},
      {"2e-5 beside the edge is a miss", u"Box", {-1, 2e-5, 2e-5, 1, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    Initialize(c.body);
    EXPECT_EQ(Probe(c.ray), c.edges) << c.what;
  }
}

TEST_F(BodyRayProbeTest, FindsTheBodyAgainByItsPersistentId) {
  Initialize(u"Box");
  const std::vector<double> ray = {-1, 0, 0, 1, 0, 0};
  ASSERT_EQ(Probe(ray).size(), 5u);
  document->DisconnectEntities();
  EXPECT_EQ(Probe(ray).size(), 5u) << "the body the host dropped is fetched again";

  // A temporary body has no persistent id: the probe cannot find it and must not answer its last result.
  CComPtr<Morvhost::IBody> temporary;
  CreateHostBoxBody(app, 0, 0.1, 0, 0.1, 0, 0.1, temporary);
  ASSERT_TRUE(temporary);
  probe->InitializeProbe(app, model, temporary);
  EXPECT_FALSE(probe->ProbeRay(ray.data()));
}

TEST_F(BodyRayProbeTest, RaysAndProbesThatCannotRunGiveNothing) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    std::vector<double> ray;
  } rays[] = {
      {"zero direction", {-1, 0, 0, 0, 0, 0}},
      {"direction not a number", {-1, 0, 0, nan, 0, 0}},
      {"point not a number", {nan, 0, 0, 1, 0, 0}},
  };
  Initialize(u"Box");
  for (const auto& r : rays) EXPECT_FALSE(probe->ProbeRay(r.ray.data())) << r.what;
  EXPECT_FALSE(probe->ProbeRay(nullptr)) << "no ray";

  const double ray[6] = {-1, 0, 0, 1, 0, 0};
  BodyRayProbe fresh;
  EXPECT_FALSE(fresh.ProbeRay(ray)) << "never initialised";
  fresh.InitializeProbe(nullptr, model, Body(u"Box"));
  EXPECT_FALSE(fresh.ProbeRay(ray)) << "no application, so no modeller";
  fresh.InitializeProbe(app, model, Body(u"Box"));
  EXPECT_TRUE(fresh.ProbeRay(ray));
  fresh.ReleaseProbe();
  EXPECT_FALSE(fresh.ProbeRay(ray)) << "released";
}

TEST_F(BodyRayProbeTest, ChainCurvesRefusesACurveWithoutEndPoints) {
  std::vector<BodyRayProbe::Chain> chains(1);
  EXPECT_FALSE(BodyRayProbe::ChainCurves({CComPtr<Morvhost::ICurve>()}, chains));
  EXPECT_TRUE(chains.empty());
  EXPECT_TRUE(BodyRayProbe::ChainCurves({}, chains));
  EXPECT_TRUE(chains.empty());
}

}  // namespace
