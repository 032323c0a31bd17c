// The modeller's profile-region extrusion: regions taken as sheets of a model's faces, swept into solids
// whose box, faces, volume and area agree with the region.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/TestModelBuilder.h"

namespace extrusiontest {

using namespace Morvhost;
constexpr double kPi = std::numbers::pi;

// Declared first in a test, so it is destroyed last: by then the test's pointers have given up
// their references, and what the ledger still counts beyond the snapshot is a leak.
struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

// An empty list stands for a failed call and for an answer that is not an array of dispatch
// pointers. The bounds start as 0 and -1, so the loop does not run if they cannot be read.
std::vector<CComPtr<IFace2>> Faces(IBody* body) {
  std::vector<CComPtr<IFace2>> out;
  CComVariant faces;
  if (FAILED(body->GetFaces(&faces)) || faces.vt != (VT_ARRAY | VT_DISPATCH)) return out;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(faces.parray, 1, &lower);
  SafeArrayGetUBound(faces.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // SafeArrayGetElement adds a reference to the pointer it hands out, so the face outlives the
    // array, which the variant frees on return.
    CComPtr<IDispatch> item;
    SafeArrayGetElement(faces.parray, &i, &item);
    CComQIPtr<IFace2> face(item);
    out.push_back(CComPtr<IFace2>(face.p));
  }
  return out;
}

// A block and a shaft, whose faces give regions, and a holed region of its own.
struct Models {
  host::HostGeometry g;
  Models() {
    host::TestModelBuilder b;
    b.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.01});
    b.Cylinder("Shaft", {0, 0, 0}, {0, 0, 1}, 0.02, 0.05);
    b.Body(HoledRegion());
    g = b.Build();
  }

  // A sheet at z = 0.01: a 0.1 x 0.06 rectangle with a hole of radius 0.004 in its middle.
  static host::GeomBody HoledRegion() {
    host::GeomBody sheet;
    sheet.name = "Holed";
    sheet.sheet = true;
    // The corners run anticlockwise seen from above, in keeping with the normal along +z. Each
    // edge goes from its corner to the next, the last back to corner 0; even edges are 0.1 long
    // along x, odd ones 0.06 along y.
    const host::Vec3 corners[4] = {{0, 0, 0.01}, {0.1, 0, 0.01}, {0.1, 0.06, 0.01}, {0, 0.06, 0.01}};
    for (int i = 0; i < 4; ++i) {
      host::GeomEdge e;
      e.id = i + 1;
      e.start = corners[i];
      e.end = corners[(i + 1) % 4];
      e.length = i % 2 ? 0.06 : 0.1;
      sheet.edges.push_back(e);
    }
    host::GeomEdge rim;
    rim.id = 5;
    rim.curve = host::CurveKind::Circle;
    rim.centre = {0.05, 0.03, 0.01};
    rim.axis = {0, 0, 1};
    rim.radius = 0.004;
    rim.length = 2 * kPi * rim.radius;
    sheet.edges.push_back(rim);
    host::GeomFace face;
    face.id = 1;
    face.normal = {0, 0, 1};
    face.origin = corners[0];
    face.area = 0.1 * 0.06 - kPi * rim.radius * rim.radius;
    // The flag marks the outer boundary and the numbers are edge ids, so the rectangle is edges 1
    // to 4 and the hole is the rim, edge 5.
    face.loops = {{true, {1, 2, 3, 4}}, {false, {5}}};
    sheet.faces.push_back(face);
    sheet.area = face.area;
    sheet.boxMin = corners[0];
    sheet.boxMax = corners[2];
    return sheet;
  }
};

// The sheet of one face of a body; face 0: the body itself.
CComPtr<IBody> Region(host::GeometryModel& model, IModeller* modeller, const char* body, long faceId) {
  CComPtr<IBody> source;
  if (model.BodyByName(body, &source) != S_OK) return nullptr;
  if (faceId == 0) return source;
  for (auto& face : Faces(source)) {
    long id = 0;
    face->GetId(&id);
    if (id != faceId) continue;
    // The call takes an array of plain pointers; raw serves as an array of one and holds no
    // reference of its own, as face keeps the object alive.
    IFace2* raw = face;
    CComPtr<IBody> sheet;
    if (modeller->CreateBodyFromFaces(1, &raw, 1, &sheet) == S_OK) return sheet;
  }
  return nullptr;
}

// area is what the body reports for itself and faceArea the sum over its faces, so a test can hold
// the two against each other.
struct Measures {
  double volume = 0, area = 0, faceArea = 0;
  double box[6] = {};
  size_t faces = 0;
};

Measures Measure(IBody* body) {
  Measures m;
  double values[12] = {};
  body->GetMassProperties(1000, values);
  m.volume = values[3];
  m.area = values[4];
  body->GetBodyBox(m.box);
  for (auto& face : Faces(body)) {
    double a = 0;
    face->GetArea(&a);
    m.faceArea += a;
    ++m.faces;
  }
  return m;
}

TEST(ExtrudeRegion, RegionsSweptIntoSolids) {
  LedgerBalance balance;
  Models models;
  host::GeometryModel model(models.g);
  CComPtr<IModeller> modeller;
  ASSERT_EQ(CreateModeller(nullptr, &modeller), S_OK);
  CComQIPtr<IModeller3> extrude(modeller);
  ASSERT_TRUE(extrude);
  // s is the sine of 45 degrees. A sweep of 0.2 along (0,1,1) climbs 0.2 * s, about 0.1414, so the
  // volume is 0.006 * 0.1414, about 0.000849. The two walls along x keep the full 0.1 * 0.2, while
  // the two along y shear into parallelograms of area 0.06 * 0.1414.
  const double r = 0.004, plate = 0.1 * 0.06, s = std::sqrt(0.5);
  // direction gives only the way, not the length: (0,0,2) with extent 0.5 rises from 0.01 to 0.51,
  // not to 1.01. box holds the least x, y and z, then the greatest. The holed region ends with 7
  // faces: two caps, four walls and the wall of the hole.
  struct Case {
    const char* what;
    const char* body;
    long face;
    double direction[3];
    double extent;
    double volume, area;
    size_t faces;
    double box[6];
  } cases[] = {
      {"rectangle along its normal is a box", "Block", 6, {0, 0, 2}, 0.5, plate * 0.5,
       2 * plate + 2 * (0.1 + 0.06) * 0.5, 6, {0, 0, 0.01, 0.1, 0.06, 0.51}},
      {"against the normal it grows the other way", "Block", 6, {0, 0, -1}, 0.2, plate * 0.2,
       2 * plate + 2 * (0.1 + 0.06) * 0.2, 6, {0, 0, -0.19, 0.1, 0.06, 0.01}},
      {"circle along its normal is a cylinder", "Shaft", 2, {0, 0, 1}, 0.3, kPi * 0.02 * 0.02 * 0.3,
       2 * kPi * 0.02 * 0.02 + 2 * kPi * 0.02 * 0.3, 3, {-0.02, -0.02, 0.05, 0.02, 0.02, 0.35}},
      {"rectangle with a hole keeps its area times the extent", "Holed", 0, {0, 0, 1}, 0.5,
       (plate - kPi * r * r) * 0.5, 2 * (plate - kPi * r * r) + 2 * (0.1 + 0.06) * 0.5 + 2 * kPi * r * 0.5, 7,
       {0, 0, 0.01, 0.1, 0.06, 0.51}},
      {"a slanted sweep spans the height it climbs", "Block", 6, {0, 1, 1}, 0.2, plate * 0.2 * s,
       2 * plate + 2 * 0.1 * 0.2 + 2 * 0.06 * 0.2 * s, 6, {0, 0, 0.01, 0.1, 0.06 + 0.2 * s, 0.01 + 0.2 * s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<IBody> region = Region(model, modeller, c.body, c.face);
    ASSERT_TRUE(region);
    CComPtr<IBody> solid;
    ASSERT_EQ(extrude->ExtrudeRegion(region, c.direction, c.extent, &solid), S_OK);
    ASSERT_TRUE(solid);
    const Measures m = Measure(solid);
    EXPECT_NEAR(m.volume, c.volume, 1e-12);
    EXPECT_NEAR(m.area, c.area, 1e-12);
    EXPECT_NEAR(m.faceArea, m.area, 1e-12) << "the faces make up the body's area";
    EXPECT_EQ(m.faces, c.faces);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(m.box[k], c.box[k], 1e-12) << "box value " << k;
    VARIANT_BOOL temporary = VARIANT_FALSE;
    solid->IsTemporaryBody(&temporary);
    EXPECT_EQ(temporary, VARIANT_TRUE);
  }
}

TEST(ExtrudeRegion, SweptBoxCombinesExactlyWithItsSource) {
  LedgerBalance balance;
  Models models;
  host::GeometryModel model(models.g);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller3> extrude(modeller);
  // The block's bottom face swept up through the block and beyond: their overlap is the block.
  CComPtr<IBody> region = Region(model, modeller, "Block", 5);
  ASSERT_TRUE(region);
  const double up[3] = {0, 0, 1};
  CComPtr<IBody> solid, block, copy;
  ASSERT_EQ(extrude->ExtrudeRegion(region, up, 0.05, &solid), S_OK);
  ASSERT_EQ(model.BodyByName("Block", &block), S_OK);
  // The operation is run on a copy, so the model's own Block is not the body operated on.
  ASSERT_EQ(block->Copy(&copy), S_OK);
  CComPtr<IEnumBodies> results;
  long error = -1;
  ASSERT_EQ(copy->Operations2(15901, solid, &error, &results), S_OK);
  EXPECT_EQ(error, 0);
  ASSERT_TRUE(results);
  CComPtr<IBody> overlap;
  ULONG fetched = 0;
  ASSERT_EQ(results->Next(1, &overlap, &fetched), S_OK);
  EXPECT_NEAR(Measure(overlap).volume, 0.1 * 0.06 * 0.01, 1e-15);
}

TEST(ExtrudeRegion, RefusesWhatIsNoPlanarRegion) {
  LedgerBalance balance;
  Models models;
  host::GeometryModel model(models.g);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller3> extrude(modeller);
  CComPtr<IBody> region = Region(model, modeller, "Block", 6);
  // Face 3 is the shaft's curved side, so its sheet is no planar region, unlike the block's flat
  // top, face 6.
  CComPtr<IBody> wall = Region(model, modeller, "Shaft", 3);
  CComPtr<IBody> solidBody;
  model.BodyByName("Block", &solidBody);
  ASSERT_TRUE(region && wall && solidBody);
  const double up[3] = {0, 0, 1}, sideways[3] = {1, 0, 0}, none[3] = {0, 0, 0};
  // Each row breaks one condition and keeps the rest valid, so the answer can be put down to that
  // condition: a missing pointer gives E_POINTER, an unusable value E_INVALIDARG. body is
  // borrowed; region, wall and solidBody hold the references while the table is used.
  struct Case {
    const char* what;
    IBody* body;
    const double* direction;
    double extent;
    HRESULT expected;
  } cases[] = {
      {"a direction in the region's plane", region, sideways, 0.1, E_INVALIDARG},
      {"no direction", region, none, 0.1, E_INVALIDARG},
      {"no extent", region, up, 0, E_INVALIDARG},
      {"a negative extent", region, up, -0.1, E_INVALIDARG},
      {"a solid body", solidBody, up, 0.1, E_INVALIDARG},
      {"a curved sheet", wall, up, 0.1, E_INVALIDARG},
      {"no body", nullptr, up, 0.1, E_POINTER},
      {"no direction array", region, nullptr, 0.1, E_POINTER},
  };
  for (const auto& c : cases) {
    // A fresh, empty pointer for each row shows that a refusal hands out no body.
    CComPtr<IBody> solid;
    EXPECT_EQ(extrude->ExtrudeRegion(c.body, c.direction, c.extent, &solid), c.expected) << c.what;
    EXPECT_FALSE(solid) << c.what;
  }
}

}  // namespace extrusiontest
