// A sheet-metal blank's host side: a body's offset along a vector and the flat-pattern feature's
// direction, reversal flag, plane and blank faces.
#include <gtest/gtest.h>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/SheetBlankInterfaces.h"
#include "host/TestModelBuilder.h"

namespace sheetblanktest {

using namespace Morvhost;

// Checks flat-pattern data and body offsets against a thin plate built in memory. One test reads
// the flat-pattern feature directly; the other turns the blank's face into a sheet body and runs
// it and the solid plate through a table of offsets. A LedgerBalance must be the first local of a
// test: locals die in reverse order, so its destructor compares the references after the
// interfaces declared below it are released.
struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

double Area(IBody* body) {
  // Zeroed first, so a call that writes nothing gives area 0, which matches no expected value.
  double values[12] = {};
  body->GetMassProperties(1.0, values);
  return values[4];
}

// A flat sheet-metal plate 0.002 thick across x, 0.2 along y and 0.1 along z, its flat pattern 0.21 by
// 0.09 (the bends' allowance).
host::HostGeometry Plate(bool reversed) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.21, 0.09);
  b.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, true);
  // The property call names no feature, so it has to follow Flat-Pattern1 directly, before Cut1 is
  // added.
  if (reversed) b.FeatureProperty("reversed", "1");
  b.Feature("Cut1", "Cut", {"Plate"});
  return b.Build();
}

// Gives null both for a name that isn't found and for a feature whose specific data lacks the
// flat-pattern interface, which is what the test expects of Cut1.
CComPtr<IFlatPatternFeatureData> FlatPatternOf(host::GeometryModel& model, const char16_t* name) {
  CComPtr<IFeatureManager> features;
  model.FeatureManager(&features);
  CComPtr<IFeature> feature;
  if (!features || features->FeatureByName(name, &feature) != S_OK) return nullptr;
  CComPtr<IDispatch> specific;
  feature->GetSpecificFeature2(&specific);
  return CComQIPtr<IFlatPatternFeatureData>(specific);
}

CComPtr<IMathVector> Vector(IMathUtility* math, double x, double y, double z) {
  const double xyz[3] = {x, y, z};
  CComPtr<IMathVector> vector;
  math->CreateVector(xyz, &vector);
  return vector;
}

TEST(FlatPatternFeatureData, DirectionReversalPlaneAndBlankOfThePlate) {
  LedgerBalance balance;
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    host::HostGeometry g = Plate(reversed);
    host::GeometryModel model(g);
    CComPtr<IFlatPatternFeatureData> flat = FlatPatternOf(model, u"Flat-Pattern1");
    ASSERT_TRUE(flat);
    EXPECT_FALSE(FlatPatternOf(model, u"Cut1"));

    double direction[3] = {};
    ASSERT_EQ(flat->GetFixedDirection(direction), S_OK);
    // The reference face is the first of the two largest: the one facing -x.
    EXPECT_DOUBLE_EQ(direction[0], -1.0);
    EXPECT_DOUBLE_EQ(direction[1] * direction[1] + direction[2] * direction[2], 0.0);
    // Of the values checked here, the flag alone follows reversed; the direction stays -1 in x in
    // both runs.
    VARIANT_BOOL flipped = VARIANT_TRUE;
    ASSERT_EQ(flat->GetReversed(&flipped), S_OK);
    EXPECT_EQ(flipped != VARIANT_FALSE, reversed);

    CComPtr<ISurface> plane;
    ASSERT_EQ(flat->GetPlane(&plane), S_OK);
    double values[6] = {};
    ASSERT_EQ(plane->GetPlaneParams(values), S_OK);
    // The first three values are the normal and the last three a point on the plane: x = 0, the
    // plate's -x side.
    EXPECT_DOUBLE_EQ(values[0], -1.0);
    EXPECT_DOUBLE_EQ(values[3], 0.0);

    CComVariant faces;
    ASSERT_EQ(flat->GetFaces(&faces), S_OK);
    ASSERT_EQ(faces.vt, VT_ARRAY | VT_DISPATCH);
    LONG index = 0;
    CComPtr<IDispatch> item;
    SafeArrayGetElement(faces.parray, &index, &item);
    CComQIPtr<IFace2> face(item);
    ASSERT_TRUE(face);
    double area = 0, box[6] = {};
    face->GetArea(&area);
    face->GetBox(box);
    EXPECT_NEAR(area, 0.21 * 0.09, 1e-15);
    // Minimum corner, then maximum: no thickness in x, and the 0.21 by 0.09 of the flat pattern
    // instead of the plate's 0.2 by 0.1.
    const double expected[6] = {0, 0, 0, 0, 0.21, 0.09};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], expected[k], 1e-15) << k;
  }
}

TEST(BodyObject, OffsetAlongAVectorGrowsTheBlankAcrossIt) {
  LedgerBalance balance;
  host::HostGeometry g = Plate(false);
  host::GeometryModel model(g);
  CComPtr<IMathUtility> math;
  ASSERT_EQ(CreateMathUtility(nullptr, &math), S_OK);
  CComPtr<IModeller> modeller;
  ASSERT_EQ(CreateModeller(nullptr, &modeller), S_OK);
  CComPtr<IFlatPatternFeatureData> flat = FlatPatternOf(model, u"Flat-Pattern1");
  CComPtr<IBody> plate, blank;
  ASSERT_EQ(model.BodyByName("Plate", &plate), S_OK);
  {
    CComVariant faces;
    flat->GetFaces(&faces);
    LONG index = 0;
    CComPtr<IDispatch> item;
    SafeArrayGetElement(faces.parray, &index, &item);
    CComQIPtr<IFace2> face(item);
    IFace2* list[1] = {face};
    ASSERT_EQ(modeller->CreateBodyFromFaces(1, list, 1, &blank), S_OK);
  }
  CComPtr<IMathVector> along = Vector(math, -1, 0, 0), against = Vector(math, 2, 0, 0.5),
                       acrossY = Vector(math, 0, 1, 0), zero = Vector(math, 0, 0, 0);
  // The sign of the direction's largest component times the distance decides growth: -1 with -0.01
  // grows, -1 with 0.01 shrinks. The edges move by the distance, so a side changes by twice that:
  // 0.21 + 0.02 = 0.23 and 0.09 + 0.02 = 0.11. At -0.045 the short side is 0.09 - 0.09 = 0 and no
  // body is left. The vector's length plays no part: (2, 0, 0.5) with 0.01 still moves the edges
  // by 0.01.
  struct Case {
    const char* what;
    IBody* body;
    IMathVector* direction;
    double distance;
    long mode;
    HRESULT hr;
    double area;  // -1: no body
  } cases[] = {
      {"the blank at 0", blank, along, 0.0, 1, S_OK, 0.21 * 0.09},
      {"grows against its main axis with a negative direction", blank, along, -0.01, 1, S_OK, 0.23 * 0.11},
      {"shrinks", blank, along, 0.01, 1, S_OK, 0.19 * 0.07},
      {"grows along a positive direction", blank, against, 0.01, 1, S_OK, 0.23 * 0.11},
      {"vanishes", blank, against, -0.045, 1, S_FALSE, -1},
      {"a solid only in mode 2", plate, against, 0.01, 1, E_FAIL, -1},
      {"the solid's box across x", plate, against, 0.01, 2, S_OK, 0.22 * 0.12},
      {"the solid's box across y", plate, acrossY, 0.0, 2, S_OK, 0.002 * 0.1},
      {"no direction", blank, nullptr, 0.0, 1, E_INVALIDARG, -1},
      {"a zero direction", blank, zero, 0.0, 1, E_INVALIDARG, -1},
      {"an unknown mode", blank, along, 0.0, 3, E_INVALIDARG, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComQIPtr<IBodyOffsetAlong> offsets(c.body);
    ASSERT_TRUE(offsets);
    CComPtr<IBody> result;
    EXPECT_EQ(offsets->OffsetAlong(c.distance, c.direction, c.mode, &result), c.hr);
    // Errors and the vanished blank (S_FALSE) must leave the output null.
    if (c.area < 0) {
      EXPECT_FALSE(result);
      continue;
    }
    ASSERT_TRUE(result);
    EXPECT_NEAR(Area(result), c.area, 1e-12);
    // The result is a sheet of planar faces: offset again exactly, in mode 1, across the same direction.
    CComQIPtr<IBodyOffsetAlong> again(result);
    CComPtr<IBody> twice;
    // This also holds for results made in mode 2, although the solid plate itself is refused in
    // mode 1.
    ASSERT_EQ(again->OffsetAlong(0.0, c.direction, 1, &twice), S_OK);
    EXPECT_NEAR(Area(twice), c.area, 1e-12);
  }
}

}  // namespace sheetblanktest
