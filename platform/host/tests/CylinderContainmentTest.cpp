// Intersections with a trial cylinder: a body whose edges and vertices all lie inside the cylinder keeps
// its whole volume, as the turned-stock fit needs; one that sticks out is judged by the fill shares.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"

namespace {

double ContainmentVolume(Morvhost::IBody* body) {
  double props[12] = {};
  body->GetMassProperties(0, props);
  return props[3];
}

// The volume `target` shares with `tool`; -1 when the Boolean gives nothing.
double SharedVolume(Morvhost::IBody* target, Morvhost::IBody* tool) {
  long error = 0;
  CComPtr<Morvhost::IEnumBodies> results;
  if (FAILED(target->Operations2(Morvhost::swBodyIntersect, tool, &error, &results)) || !results) return -1;
  double total = 0;
  for (;;) {
    Morvhost::IBody* piece = nullptr;
    ULONG fetched = 0;
    if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0) break;
    total += ContainmentVolume(piece);
    piece->Release();
  }
  return total;
}

}  // namespace

TEST(CylinderHoldsBody, BodyInsideTheCylinderKeepsItsVolume) {
  CComPtr<Morvhost::IModeller> modeller;
  ASSERT_EQ(Morvhost::CreateModeller(nullptr, &modeller), S_OK);
  // A 0.1 x 0.06 x 0.08 block along X: half its cross-section diagonal is 0.05.
  const double box[9] = {0.05, 0, -0.04, 0, 0, 1, 0.1, 0.06, 0.08};
  CComPtr<Morvhost::IBody> block;
  ASSERT_EQ(modeller->CreateBodyFromBox(box, &block), S_OK);
  // A shaft of radius 0.02 along X.
  const double rod[8] = {0, 0, 0, 1, 0, 0, 0.02, 0.25};
  CComPtr<Morvhost::IBody> shaft;
  ASSERT_EQ(modeller->CreateBodyFromCyl(rod, &shaft), S_OK);
  struct Case {
    const char* what;
    Morvhost::IBody* body;
    double radius;
    bool whole;
  } cases[] = {{"block, radius of its corners", block, 0.05, true},
               {"block, a little smaller", block, 0.0499, false},
               {"shaft, its own radius", shaft, 0.02, true},
               {"shaft, wider", shaft, 0.03, true},
               {"shaft, narrower", shaft, 0.019, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double trial[8] = {-0.001, 0, 0, 1, 0, 0, c.radius, 0.252};
    CComPtr<Morvhost::IBody> cylinder;
    ASSERT_EQ(modeller->CreateBodyFromCyl(trial, &cylinder), S_OK);
    const double shared = SharedVolume(c.body, cylinder);
    const double whole = ContainmentVolume(c.body);
    if (c.whole)
      EXPECT_NEAR(shared, whole, 1e-12);
    else
      EXPECT_LT(shared, whole * 0.99);
  }
}
