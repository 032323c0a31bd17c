// The simple modeller: temporary boxes and cylinders with their measures, Booleans with consistent
// volumes, the disjoint and degenerate cases, host error codes and the repair-and-retry path.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/TestModelBuilder.h"

namespace {

using Morvhost::IBody;
using Morvhost::IEnumBodies;

// The helpers use EXPECT because an ASSERT returns without a value and so cannot stand in a
// function that returns one.
CComPtr<Morvhost::IModeller> Modeller() {
  CComPtr<Morvhost::IModeller> m;
  EXPECT_EQ(Morvhost::CreateModeller(nullptr, &m), S_OK);
  return m;
}

// An axis-aligned box between two corners, as the callers build it (base centre, +z axis).
CComPtr<IBody> Box(Morvhost::IModeller* m, double x0, double y0, double z0, double x1, double y1, double z1) {
  // The z value is the lower corner and not the middle, because a box grows from its base along
  // the axis. Corners (0.5, 0.5, 0.5) and (2, 2, 2) give base centre (1.25, 1.25, 0.5) and three
  // extents of 1.5.
  const double v[9] = {(x0 + x1) / 2, (y0 + y1) / 2, z0, 0, 0, 1, x1 - x0, y1 - y0, z1 - z0};
  CComPtr<IBody> body;
  EXPECT_EQ(m->CreateBodyFromBox(v, &body), S_OK);
  return body;
}

// Slot 3 of the twelve values is the volume and slot 4 the surface area. The expected volumes hold
// with 0 as the first argument, so the volume does not depend on it.
double Volume(IBody* body) {
  double props[12];
  EXPECT_EQ(body->GetMassProperties(0, props), S_OK);
  return props[3];
}

// Bodies are fetched one at a time until Next gives no more. A null enumerator counts as an empty
// list, since a Boolean without a result hands back none. Each body is held by its own reference,
// so the list stays valid after the enumerator is released.
std::vector<CComPtr<IBody>> Drain(IEnumBodies* results) {
  std::vector<CComPtr<IBody>> out;
  if (!results) return out;
  for (;;) {
    CComPtr<IBody> b;
    ULONG got = 0;
    if (results->Next(1, &b, &got) != S_OK || got != 1) break;
    out.push_back(b);
  }
  return out;
}

TEST(ModellerObject, BoxesAndCylindersHaveTheirMeasures) {
  auto m = Modeller();
  struct Case {
    const char* what;
    std::vector<double> values;
    bool cylinder;
    double volume, area;
    // An aligned box has 6 faces and a cylinder 3, its side and two ends. The tilted box reports 0
    // faces while its volume and area still come out right.
    int faces;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"box along z", {0, 0, 0, 0, 0, 1, 0.1, 0.2, 0.3}, false, 0.006, 2 * (0.02 + 0.06 + 0.03), 6},
      {"box along x", {1, 2, 3, 1, 0, 0, 0.1, 0.2, 0.3}, false, 0.006, 2 * (0.02 + 0.06 + 0.03), 6},
      {"tilted box keeps its volume", {0, 0, 0, 1, 1, 0, 0.1, 0.2, 0.3}, false, 0.006, 2 * (0.02 + 0.06 + 0.03), 0},
      {"cylinder", {0, 0, 0, 0, 0, 1, 0.05, 0.2}, true, pi * 0.0025 * 0.2, 2 * pi * 0.0025 + 2 * pi * 0.05 * 0.2, 3},
  };
  for (const Case& c : cases) {
    CComPtr<IBody> body;
    // A box reads nine values: base centre, axis, width, length and height. A cylinder reads
    // eight: base centre, axis, radius and height. The bare pointer carries no length, so the
    // cylinder flag has to agree with the number of values in the case.
    HRESULT hr = c.cylinder ? m->CreateBodyFromCyl(c.values.data(), &body) : m->CreateBodyFromBox(c.values.data(), &body);
    ASSERT_EQ(hr, S_OK) << c.what;
    double props[12];
    ASSERT_EQ(body->GetMassProperties(0, props), S_OK);
    EXPECT_NEAR(props[3], c.volume, 1e-12) << c.what;
    EXPECT_NEAR(props[4], c.area, 1e-12) << c.what;
    long faces = -1;
    body->GetFaceCount(&faces);
    EXPECT_EQ(faces, c.faces) << c.what;
    VARIANT_BOOL temporary = VARIANT_FALSE;
    body->IsTemporaryBody(&temporary);
    EXPECT_EQ(temporary, VARIANT_TRUE);
  }
  // The box from a base centre and axis: a +x axis puts the height along x.
  CComPtr<IBody> alongX;
  const double v[9] = {1, 2, 3, 1, 0, 0, 0.1, 0.2, 0.3};
  m->CreateBodyFromBox(v, &alongX);
  double box[6];
  alongX->GetBodyBox(box);
  // The base centre lies at x = 1 and the height is 0.3, so the box runs from 1 to 1.3 in x. The
  // first three slots hold the lower corner and the last three the upper one.
  EXPECT_NEAR(box[0], 1, 1e-12);
  EXPECT_NEAR(box[3], 1.3, 1e-12);
}

// A height of 1e-7 or a radius of 5e-7 is too small for a body. The answer is S_FALSE, a success
// code, so callers must test the pointer and not only the result for failure.
TEST(ModellerObject, DegenerateExtentsGiveNoBody) {
  auto m = Modeller();
  const double flat[9] = {0, 0, 0, 0, 0, 1, 0.1, 0.2, 1e-7};
  const double thin[8] = {0, 0, 0, 0, 0, 1, 5e-7, 1};
  CComPtr<IBody> a, b;
  EXPECT_EQ(m->CreateBodyFromBox(flat, &a), S_FALSE);
  EXPECT_FALSE(a);
  EXPECT_EQ(m->CreateBodyFromCyl(thin, &b), S_FALSE);
  EXPECT_FALSE(b);
}

TEST(ModellerObject, BooleansOfBoxes) {
  auto m = Modeller();
  struct Case {
    const char* what;
    double tool[6];
    // As the cases show, 15901 intersects, 15902 cuts the tool from the target and 15903 adds the
    // two.
    long operation;
    // The order counts, because results are compared one by one. Cutting y 0.25 to 0.5 out of the
    // unit box leaves the piece below, 0.25, and then the piece above, 0.5. Adding the overlapping
    // boxes gives 1 + 1 - 0.125 = 1.875.
    std::vector<double> volumes;  // of the result bodies; empty = no result
  };
  // Target: the box (0,0,0)-(1,1,1).
  const Case cases[] = {
      {"intersect overlapping", {0.5, 0.5, 0.5, 2, 2, 2}, 15901, {0.125}},
      {"intersect contained", {0.25, 0.25, 0.25, 0.75, 0.75, 0.75}, 15901, {0.125}},
      {"intersect disjoint", {2, 2, 2, 3, 3, 3}, 15901, {}},
      {"intersect touching", {1, 0, 0, 2, 1, 1}, 15901, {}},
      {"cut a corner", {0.5, 0.5, 0.5, 2, 2, 2}, 15902, {0.875}},
      {"cut a slab off", {-1, -1, 0.75, 2, 2, 2}, 15902, {0.75}},
      {"cut through the middle", {-1, 0.25, -1, 2, 0.5, 2}, 15902, {0.25, 0.5}},
      {"cut disjoint", {2, 2, 2, 3, 3, 3}, 15902, {1}},
      {"cut everything", {-1, -1, -1, 2, 2, 2}, 15902, {}},
      {"add overlapping", {0.5, 0.5, 0.5, 1.5, 1.5, 1.5}, 15903, {1.875}},
  };
  for (const Case& c : cases) {
    auto target = Box(m, 0, 0, 0, 1, 1, 1);
    auto tool = Box(m, c.tool[0], c.tool[1], c.tool[2], c.tool[3], c.tool[4], c.tool[5]);
    long error = -1;
    CComPtr<IEnumBodies> results;
    ASSERT_EQ(target->Operations2(c.operation, tool, &error, &results), S_OK) << c.what;
    EXPECT_EQ(error, 0) << c.what;
    auto bodies = Drain(results);
    ASSERT_EQ(bodies.size(), c.volumes.size()) << c.what;
    // No result means a null enumerator and not an empty one, and the error stays 0. Touching
    // boxes share only a face without volume, so they count as disjoint here.
    EXPECT_EQ(results == nullptr, c.volumes.empty()) << c.what;
    for (size_t i = 0; i < bodies.size(); ++i) EXPECT_NEAR(Volume(bodies[i]), c.volumes[i], 1e-12) << c.what;
    // Neither operand changes.
    EXPECT_NEAR(Volume(target), 1, 1e-12) << c.what;
  }
}

TEST(ModellerObject, CylinderAgainstStockBox) {
  auto m = Modeller();
  const double pi = std::numbers::pi;
  // The radius is 0.25 and the height 1, the same z range as the stock, so the cut makes a through
  // hole and the rest remains one body.
  const double cyl[8] = {0.5, 0.5, 0, 0, 0, 1, 0.25, 1};
  CComPtr<IBody> shaft;
  ASSERT_EQ(m->CreateBodyFromCyl(cyl, &shaft), S_OK);
  auto stock = Box(m, 0, 0, 0, 1, 1, 1);
  long error = -1;
  CComPtr<IEnumBodies> results;
  // The stock minus the shaft leaves the stock's volume less the shaft's.
  ASSERT_EQ(stock->Operations2(15902, shaft, &error, &results), S_OK);
  auto left = Drain(results);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(Volume(left[0]), 1 - pi * 0.0625, 1e-12);
  // The shaft inside the stock intersects to itself.
  results.Release();
  // The operands are swapped here, so the shaft is the target. The smart pointer had to be emptied
  // first, because an out argument overwrites it without releasing what it held.
  ASSERT_EQ(shaft->Operations2(15901, stock, &error, &results), S_OK);
  auto common = Drain(results);
  ASSERT_EQ(common.size(), 1u);
  EXPECT_NEAR(Volume(common[0]), pi * 0.0625, 1e-12);
}

// Each body carries a planted fault that makes its first Boolean report an error. The test then
// repairs the body and repeats the same cut, which must succeed.
TEST(ModellerObject, FaultsAreReportedUntilRepaired) {
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("Faulty", {0, 0, 0}, {1, 1, 1})
                             .BooleanFault(547)
                             .Block("NonManifold", {0, 0, 0}, {1, 1, 1})
                             .BooleanFault(4, true)
                             .Build();
  host::GeometryModel model(g);
  auto m = Modeller();
  auto tool = Box(m, 0.5, 0.5, 0.5, 2, 2, 2);
  for (const char* name : {"Faulty", "NonManifold"}) {
    CComPtr<IBody> body, copy;
    ASSERT_EQ(model.BodyByName(name, &body), S_OK);
    // The work is done on a copy because the repair changes the body it is called on. The copy
    // carries the fault along, or the first cut would not fail.
    ASSERT_EQ(body->Copy(&copy), S_OK);
    long error = 0;
    CComPtr<IEnumBodies> results;
    // The call returns S_OK even when the Boolean fails, so the error value has to be read as
    // well.
    ASSERT_EQ(copy->Operations2(15902, tool, &error, &results), S_OK);
    bool isError4 = std::string(name) == "NonManifold";
    EXPECT_EQ(error, isError4 ? 4 : 547) << name;
    // Error 4 may come with a result; the others never do.
    EXPECT_EQ(results != nullptr, isError4) << name;
    long repaired = -1;
    EXPECT_EQ(copy->CheckAndRepair(&repaired), S_OK);
    EXPECT_EQ(repaired, 0);
    // The non-manifold case may still hold an enumerator from the first cut, which must be
    // released before the pointer receives the second one.
    results.Release();
    ASSERT_EQ(copy->Operations2(15902, tool, &error, &results), S_OK);
    EXPECT_EQ(error, 0) << name;
    auto left = Drain(results);
    ASSERT_EQ(left.size(), 1u);
    // The tool overlaps one corner of the unit block by 0.5 in each direction, so 1 - 0.125 =
    // 0.875 remains.
    EXPECT_NEAR(Volume(left[0]), 0.875, 1e-12);
  }
  // Repairing the copies left the document's bodies as they were.
  EXPECT_EQ(g.bodies[0].booleanFault, 547);
}

TEST(ModellerObject, ThickenedFaceSheetsOverlapByTheirShare) {
  host::HostGeometry g = host::TestModelBuilder().Block("Block", {0, 0, 0}, {1, 1, 1}).Build();
  host::GeometryModel model(g);
  auto m = Modeller();
  CComPtr<IBody> block;
  model.BodyByName("Block", &block);
  // The face is found by its key, made into a sheet of one face and thickened by 0.1; side 1 goes
  // outward and side 2 inward. The face pointer is a bare one borrowed from u, which must stay
  // alive until the sheet is made.
  auto thickened = [&](int faceId, long side) {
    CComPtr<IUnknown> u;
    model.Resolve("face:Block#" + std::to_string(faceId), &u);
    Morvhost::IFace2* face = static_cast<Morvhost::IFace2*>(u.p);
    CComPtr<IBody> sheet, solid;
    EXPECT_EQ(m->CreateBodyFromFaces(1, &face, 1, &sheet), S_OK);
    EXPECT_EQ(m->ThickenSheet(sheet, 0.1, side, &solid), S_OK);
    return solid;
  };
  // The top face (id 6, normal +z) thickened outward sits on the block; inward it lies inside it.
  auto out = thickened(6, 1), in = thickened(6, 2);
  EXPECT_NEAR(Volume(out), 0.1, 1e-12);
  double box[6];
  out->GetBodyBox(box);
  EXPECT_NEAR(box[2], 1, 1e-12);
  EXPECT_NEAR(box[5], 1.1, 1e-12);
  long error = 0;
  CComPtr<IEnumBodies> results;
  // The inward slab lies wholly inside the block, so the intersection is the slab itself, 1 by 1
  // by 0.1. The outward slab has the same volume but lies between z 1 and 1.1.
  ASSERT_EQ(in->Operations2(15901, block, &error, &results), S_OK);
  auto common = Drain(results);
  ASSERT_EQ(common.size(), 1u);
  EXPECT_NEAR(Volume(common[0]), 0.1, 1e-12);
  // Two neighbouring faces thickened inward share a 0.1 x 0.1 x 1 strip.
  auto side = thickened(4, 2);
  results.Release();
  ASSERT_EQ(in->Operations2(15901, side, &error, &results), S_OK);
  auto strip = Drain(results);
  ASSERT_EQ(strip.size(), 1u);
  EXPECT_NEAR(Volume(strip[0]), 0.01, 1e-12);
  // A solid cannot be thickened.
  CComPtr<IBody> none;
  EXPECT_EQ(m->ThickenSheet(block, 0.1, 1, &none), E_INVALIDARG);
}

// A sheet of two faces of the unit block measures as their area with nothing inside: the volume slot
// stays 0 and the surface-area slot holds the faces' area, so a flat blank is measured by its area.
TEST(ModellerObject, SheetMassPropertiesGiveTheFacesAreaAndNoVolume) {
  host::HostGeometry g = host::TestModelBuilder().Block("Block", {0, 0, 0}, {1, 0.5, 0.25}).Build();
  host::GeometryModel model(g);
  auto m = Modeller();
  // The array passed to the modeller holds bare pointers, so these references keep the faces alive
  // until the sheet has been made.
  std::vector<CComPtr<IUnknown>> held;
  std::vector<Morvhost::IFace2*> faces;
  for (int id : {5, 6}) {
    CComPtr<IUnknown> u;
    model.Resolve("face:Block#" + std::to_string(id), &u);
    ASSERT_TRUE(u);
    faces.push_back(static_cast<Morvhost::IFace2*>(u.p));
    held.push_back(u);
  }
  CComPtr<IBody> sheet;
  ASSERT_EQ(m->CreateBodyFromFaces(2, faces.data(), 1, &sheet), S_OK);
  double values[12];
  ASSERT_EQ(sheet->GetMassProperties(1.0, values), S_OK);
  EXPECT_EQ(values[3], 0.0);
  // Faces 5 and 6 each measure 1 by 0.5, so their areas add up to 1.
  EXPECT_NEAR(values[4], 2 * 0.5, 1e-12);
  EXPECT_EQ(values[5], 0.0);
  // Slot 2 is the z of the centroid: equal faces at z 0 and z 0.25 average to 0.125.
  EXPECT_NEAR(values[2], 0.125, 1e-12);
}

// Two kinds of failure are told apart. A null tool fails the call itself, while an unknown
// operation code returns S_OK with error 3 and no result, so a caller has to check both.
TEST(ModellerObject, BadCallsAnswerErrors) {
  auto m = Modeller();
  auto a = Box(m, 0, 0, 0, 1, 1, 1);
  long error = 0;
  CComPtr<IEnumBodies> results;
  EXPECT_EQ(a->Operations2(15901, nullptr, &error, &results), E_POINTER);
  auto b = Box(m, 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(a->Operations2(12345, b, &error, &results), S_OK);
  EXPECT_EQ(error, 3);
  EXPECT_FALSE(results);
}

TEST(ModellerObject, SavedBodyRestoresWithItsMeasures) {
  auto m = Modeller();
  const double cyl[8] = {0, 0, 0, 0, 0, 1, 0.05, 0.2};
  CComPtr<IBody> body;
  ASSERT_EQ(m->CreateBodyFromCyl(cyl, &body), S_OK);
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ASSERT_EQ(body->Save(stream), S_OK);
  LARGE_INTEGER zero{};
  // Saving leaves the position at the end of the data, so the stream must be rewound before the
  // body can be read back.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  CComPtr<IBody> restored;
  ASSERT_EQ(m->RestoreBody(stream, &restored), S_OK);
  // The tolerance is much tighter than the 1e-12 used elsewhere, so the dimensions must survive
  // the round trip at full double precision.
  EXPECT_NEAR(Volume(restored), Volume(body), 1e-15);
  long faces = 0;
  restored->GetFaceCount(&faces);
  EXPECT_EQ(faces, 3);
  // A stream that ends early is refused.
  CComPtr<IStream> shortStream;
  CreateStreamOnHGlobal(nullptr, TRUE, &shortStream);
  const char header[8] = {'M', 'R', 'V', 'B', 0, 0, 1, 0};
  ULONG written = 0;
  shortStream->Write(header, 8, &written);
  shortStream->Seek(zero, STREAM_SEEK_SET, nullptr);
  CComPtr<IBody> none;
  // Only eight bytes are there to read, so the body data is missing. The call fails outright and
  // the pointer stays null, with no half-read body handed out.
  EXPECT_EQ(m->RestoreBody(shortStream, &none), E_FAIL);
  EXPECT_FALSE(none);
}

}  // namespace
