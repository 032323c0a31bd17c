// Ray objects: the geometry service's ray from a record, the modeller's ray from a direction and a point,
// the ray derived for a second try, and the edges a ray meets within its hit radius.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/TestModelBuilder.h"

namespace raytest {

using namespace Morvhost;

// Declared first in a test, it is destroyed last, after the smart pointers that follow it. Being a
// destructor, the check also runs when an ASSERT leaves the test early.
struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

// Six numbers: the point, then the direction. GetRecord is given no length, so the buffer must
// have room for all six.
std::vector<double> Record(IRay* ray) {
  std::vector<double> v(6, 0.0);
  ray->GetRecord(v.data());
  return v;
}

TEST(RayObject, RecordsDerivedRaysAndRefusals) {
  LedgerBalance balance;
  CComPtr<IMathUtility> utility;
  ASSERT_EQ(CreateMathUtility(nullptr, &utility), S_OK);
  CComQIPtr<IRayService> service(utility);
  ASSERT_TRUE(service);
  CComPtr<IModeller> modeller;
  ASSERT_EQ(CreateModeller(nullptr, &modeller), S_OK);
  CComQIPtr<IModeller3> m3(modeller);

  const double record[6] = {1, 2, 3, 0, 0, -4};
  CComPtr<IRay> fromRecord, fromModeller, derived;
  ASSERT_EQ(service->CreateRay(record, &fromRecord), S_OK);
  // The direction (0,0,-4) is divided by its length 4; the point is kept as given.
  EXPECT_EQ(Record(fromRecord), (std::vector<double>{1, 2, 3, 0, 0, -1})) << "the direction is made unit";
  // The modeller takes the same ray as two separate arrays, in the opposite order to the record.
  const double direction[3] = {0, 0, -4}, point[3] = {1, 2, 3};
  ASSERT_EQ(m3->CreateRayFrom(direction, point, &fromModeller), S_OK);
  EXPECT_EQ(Record(fromModeller), Record(fromRecord)) << "direction first, then point";
  // Derive keeps the point and reverses the direction, so -1 becomes 1.
  ASSERT_EQ(fromModeller->Derive(&derived), S_OK);
  EXPECT_EQ(Record(derived), (std::vector<double>{1, 2, 3, 0, 0, 1})) << "the next try looks the other way";

  const double nan = std::nan("");
  // In turn: a direction of length zero, a NaN in the direction, a NaN in the point, and a
  // direction whose squared length overflows. 1e300 is a finite number, but its square is beyond
  // the range of a double, so checking the components alone would let it through.
  const double bad[][6] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, nan, 0, 1}, {nan, 0, 0, 0, 0, 1}, {0, 0, 0, 1e300, 1e300, 0}};
  for (const auto& r : bad) {
    CComPtr<IRay> ray;
    EXPECT_EQ(service->CreateRay(r, &ray), E_INVALIDARG) << r[0] << " " << r[3];
    EXPECT_FALSE(ray);
  }
}

TEST(ModellerObject, RayObjectsMeetEdgesWithinTheHitRadius) {
  LedgerBalance balance;
  host::TestModelBuilder b;
  // The block spans 0 to 0.1 on each axis. The cylinder stands at x = 1 with radius 0.02 and rims
  // at z = 0 and z = 0.05.
  b.Block("Box", {0, 0, 0}, {0.1, 0.1, 0.1});
  b.Cylinder("Shaft", {1, 0, 0}, {0, 0, 1}, 0.02, 0.05);
  host::HostGeometry g = b.Build();
  // Declared after the geometry it is built from, so it is destroyed before it.
  host::GeometryModel model(g);
  CComPtr<IBody> box, shaft;
  ASSERT_EQ(model.BodyByName("Box", &box), S_OK);
  ASSERT_EQ(model.BodyByName("Shaft", &shaft), S_OK);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller3> m3(modeller);

  // What each hit edge is: its end points for lines, "circle z" for circles.
  auto describe = [](const CComVariant& entities) {
    std::vector<std::string> out;
    // Anything but an array of objects gives an empty list, which is what the cases without hits
    // compare with.
    if (entities.vt != (VT_ARRAY | VT_DISPATCH)) return out;
    // These starting values make the loop run zero times if the bounds cannot be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(entities.parray, 1, &lower);
    SafeArrayGetUBound(entities.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      // Declared inside the loop so that it is empty each time its address is passed as an out
      // parameter.
      CComPtr<IDispatch> item;
      SafeArrayGetElement(entities.parray, &i, &item);
      CComQIPtr<IEdge> edge(item);
      CComQIPtr<IEntity> entity(item);
      // A hit must answer to both interfaces; otherwise this text makes the comparison fail and
      // names the cause.
      if (!edge || !entity) {
        out.push_back("not an edge entity");
        continue;
      }
      CComPtr<ICurve> curve;
      edge->GetCurve(&curve);
      VARIANT_BOOL circle = VARIANT_FALSE;
      curve->IsCircle(&circle);
      // One buffer serves both calls. For a circle v[2] is the z of the centre, which tells the
      // two rims apart.
      double v[7] = {};
      char text[96];
      if (circle == VARIANT_TRUE) {
        curve->GetCircleParams(v);
        std::snprintf(text, sizeof text, "circle %g", v[2]);
      } else {
        curve->GetEndPoints(v);
        std::snprintf(text, sizeof text, "%g,%g,%g-%g,%g,%g", v[0], v[1], v[2], v[3], v[4], v[5]);
      }
      out.push_back(text);
    }
    return out;
  };
  // The ray is written point first, and hits are listed by distance along it. From x = -1 the
  // edges at x = 0 come before those at 0.1; the derived ray from x = 1 reaches 0.1 first, so the
  // order turns round. An offset of 2e-5 in both y and z lies about 2.8e-5 away, outside the
  // radius of 1e-5, while 0.5e-5 is inside. A rim crossed twice, at x = 0.98 and 1.02, is reported
  // once.
  struct Case {
    const char* what;
    IBody* body;
    double ray[6];
    bool derive;
    std::vector<std::string> edges;
  } cases[] = {
      {"along an edge and through a corner, nearest first", box, {-1, 0, 0, 1, 0, 0}, false,
       {"0,0,0-0.1,0,0", "0,0,0-0,0.1,0", "0,0,0-0,0,0.1", "0.1,0,0-0.1,0.1,0", "0.1,0,0-0.1,0,0.1"}},
      {"just outside the hit radius", box, {-1, 2e-5, 2e-5, 1, 0, 0}, false, {}},
      {"within the hit radius", box, {-1, 0, 0.5e-5, 1, 0, 0}, false,
       {"0,0,0-0.1,0,0", "0,0,0-0,0.1,0", "0,0,0-0,0,0.1", "0.1,0,0-0.1,0.1,0", "0.1,0,0-0.1,0,0.1"}},
      {"through the faces' middles", box, {-1, 0.05, 0.05, 1, 0, 0}, false, {}},
      {"behind the ray", box, {1, 0, 0, 1, 0, 0}, false, {}},
      {"the derived ray looks back", box, {1, 0, 0, 1, 0, 0}, true,
       {"0,0,0-0.1,0,0", "0.1,0,0-0.1,0.1,0", "0.1,0,0-0.1,0,0.1", "0,0,0-0,0.1,0", "0,0,0-0,0,0.1"}},
      {"down a cylinder's rim", shaft, {1.02, 0, 1, 0, 0, -1}, false, {"circle 0.05", "circle 0"}},
      {"across a cylinder's top in its plane", shaft, {0, 0, 0.05, 1, 0, 0}, false, {"circle 0.05"}},
      {"down the cylinder's axis", shaft, {1, 0, 1, 0, 0, -1}, false, {}},
  };
  for (const auto& c : cases) {
    CComPtr<IRay> ray;
    // The direction starts at the fourth number, so the two halves are passed in swapped order.
    ASSERT_EQ(m3->CreateRayFrom(c.ray + 3, c.ray, &ray), S_OK);
    if (c.derive) {
      CComPtr<IRay> next;
      ASSERT_EQ(ray->Derive(&next), S_OK);
      ray = next;
    }
    CComVariant bodies(static_cast<IDispatch*>(c.body));
    // Starts at -1, so a case without hits proves that 0 was written.
    long hits = -1;
    CComVariant entities;
    ASSERT_EQ(m3->IntersectRayObject(bodies, ray, 1e-5, &hits, &entities), S_OK) << c.what;
    EXPECT_EQ(hits, static_cast<long>(c.edges.size())) << c.what;
    EXPECT_EQ(describe(entities), c.edges) << c.what;
  }

  CComPtr<IRay> ray;
  const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  ASSERT_EQ(m3->CreateRayFrom(up, origin, &ray), S_OK);
  CComVariant bodies(static_cast<IDispatch*>(box.p)), entities;
  long hits = 0;
  // A negative radius and a missing ray are refused as bad arguments, not reported as zero hits.
  EXPECT_EQ(m3->IntersectRayObject(bodies, ray, -1, &hits, &entities), E_INVALIDARG);
  EXPECT_EQ(m3->IntersectRayObject(bodies, nullptr, 1e-5, &hits, &entities), E_INVALIDARG);
}

// The probe's round: the edges a ray meets, their curves trimmed by the rays, one result from the chains.
TEST(ModellerObject, CurvesTrimmedByRaysBuildTheResult) {
  LedgerBalance balance;
  host::TestModelBuilder b;
  b.Block("Box", {0, 0, 0}, {0.1, 0.1, 0.1});
  b.Cylinder("Shaft", {1, 0, 0}, {0, 0, 1}, 0.02, 0.05);
  host::HostGeometry g = b.Build();
  host::GeometryModel model(g);
  CComPtr<IBody> box, shaft;
  model.BodyByName("Box", &box);
  model.BodyByName("Shaft", &shaft);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller3> m3(modeller);

  // Makes a ray on the x axis; only its start and the sign of its direction vary.
  auto rayAt = [&](double x, double dx) {
    CComPtr<IRay> ray;
    const double direction[3] = {dx, 0, 0}, point[3] = {x, 0, 0};
    m3->CreateRayFrom(direction, point, &ray);
    return ray;
  };
  // Takes an edge's curve by its position in the array from GetEdges. The returned pointer holds
  // the curve after the edge and the array are gone.
  auto curveOf = [](IBody* body, size_t index) {
    CComVariant edges;
    body->GetEdges(&edges);
    LONG i = static_cast<LONG>(index);
    CComPtr<IDispatch> item;
    SafeArrayGetElement(edges.parray, &i, &item);
    CComQIPtr<IEdge> edge(item);
    CComPtr<ICurve> curve;
    edge->GetCurve(&curve);
    return curve;
  };
  CComPtr<ICurve> line = curveOf(box, 0);  // (0,0,0)-(0.1,0,0)
  CComPtr<ICurve> circle = curveOf(shaft, 0);  // round (1,0,0)
  // The line runs from 0 to 0.1 and the circle's centre is at x = 1. So 0.04 cuts the line, 0.2
  // lies past it, and 2 lies past the circle as well.
  CComPtr<IRay> ahead = rayAt(0.04, 1), behind, past = rayAt(0.2, 1), beyond = rayAt(2, 1);
  // Starts at 0.04 too, but looks towards negative x.
  ahead->Derive(&behind);
  // With the same ray passed twice the line keeps 0.04 to 0.1; with the derived ray second it
  // keeps 0 to 0.04. S_FALSE means that nothing is left, and then no curve is returned. The ends
  // are given only for lines.
  struct Case {
    const char* what;
    ICurve* curve;
    IRay* first;
    IRay* second;
    HRESULT expected;
    double ends[6];
  } cases[] = {
      {"the part ahead", line, ahead, ahead, S_OK, {0.04, 0, 0, 0.1, 0, 0}},
      {"the part behind, for the derived ray", line, ahead, behind, S_OK, {0, 0, 0, 0.04, 0, 0}},
      {"nothing ahead", line, past, past, S_FALSE, {}},
      {"a circle whose centre is ahead stays whole", circle, ahead, ahead, S_OK, {}},
      {"a circle behind goes", circle, beyond, beyond, S_FALSE, {}},
      {"no ray", line, nullptr, ahead, E_INVALIDARG, {}},
  };
  for (const auto& c : cases) {
    CComPtr<ICurve> trimmed;
    ASSERT_EQ(m3->TrimCurveByRays(c.curve, c.first, c.second, &trimmed), c.expected) << c.what;
    EXPECT_EQ(trimmed != nullptr, c.expected == S_OK) << c.what;
    // Circles have no ends to compare here; their length is checked after the loop.
    if (!trimmed || c.curve == circle) continue;
    double ends[6] = {};
    trimmed->GetEndPoints(ends);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], c.ends[k], 1e-12) << c.what;
  }
  CComPtr<ICurve> whole;
  ASSERT_EQ(m3->TrimCurveByRays(circle, ahead, ahead, &whole), S_OK);
  double length = 0, wholeLength = 0;
  circle->GetLength(&length);
  whole->GetLength(&wholeLength);
  EXPECT_DOUBLE_EQ(wholeLength, length);

  // One round of the probe: a ray along the box's edge from outside.
  CComPtr<IRay> ray = rayAt(-1, 1);
  CComVariant bodies(static_cast<IDispatch*>(box.p)), entities;
  long hits = 0;
  ASSERT_EQ(m3->IntersectRayObject(bodies, ray, 1e-5, &hits, &entities), S_OK);
  // Stops the test on any other count, because the chains below index five curves.
  ASSERT_EQ(hits, 5);
  std::vector<CComPtr<ICurve>> pool;
  for (LONG i = 0; i < hits; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(entities.parray, &i, &item);
    CComQIPtr<IEdge> edge(item);
    CComPtr<ICurve> curve, trimmed;
    edge->GetCurve(&curve);
    // The ray starts at x = -1, before the whole box, so every edge lies ahead and none is trimmed
    // away.
    ASSERT_EQ(m3->TrimCurveByRays(curve, ray, ray, &trimmed), S_OK);
    pool.push_back(trimmed);
  }
  // Two chains, each ended by a null entry.
  std::vector<ICurve*> chains = {pool[0], pool[1], pool[2], nullptr, pool[3], pool[4], nullptr};
  CComPtr<IDispatch> result;
  // The count includes the null entries, so it is 7 here and not 5.
  ASSERT_EQ(ray->BuildResult(static_cast<long>(chains.size()), chains.data(), &result), S_OK);
  CComQIPtr<IBody> resultBody(result);
  ASSERT_TRUE(resultBody);
  CComVariant resultEdges;
  resultBody->GetEdges(&resultEdges);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(resultEdges.parray, 1, &lower);
  SafeArrayGetUBound(resultEdges.parray, 1, &upper);
  // The result has one edge for each curve of both chains, 3 + 2, and none for the null entries.
  EXPECT_EQ(upper - lower + 1, 5);
  // Two chains that end at once, without a curve: S_FALSE and no body, not an error.
  ICurve* none[2] = {nullptr, nullptr};
  CComPtr<IDispatch> empty;
  EXPECT_EQ(ray->BuildResult(2, none, &empty), S_FALSE);
  EXPECT_FALSE(empty);
}

}  // namespace raytest
