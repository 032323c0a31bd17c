// The geometry's further roles: face kinds, a face's owning feature and attribute marks, edge
// parameters, the modeller's offsets and what the recogniser tells of hole patterns and sub-holes.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "HostModelTestSupport.h"
#include "host/DocumentFile.h"
#include "host/GeometryObjects.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/BodyExtremeInterface.h"
#include "host/EntityCollectorInterface.h"
#include "host/ModelGeometryXml.h"
#include "host/TestModelBuilder.h"

namespace rolestest {

using namespace Morvhost;
constexpr double kPi = std::numbers::pi;

// A plate with a library feature whose cut made a through hole: the hole's rim is an inner loop of the
// top face, and the hole wall is owned by the cut inside the library feature.
struct Plate {
  host::HostGeometry g;
  int cutId = 0;
  int wallId = 0;
  int rimEdge = 0;

  // The order of calls matters. The ids of the wall and the rim are read by position from the end
  // of the body's lists, so they must be taken right after Hole, before anything else is added.
  // The hole is as deep as the plate is thick, 0.01, and so goes right through.
  Plate() {
    host::TestModelBuilder b;
    b.Block("Plate", {0, 0, 0}, {0.1, 0.06, 0.01}).Hole(0.008, 0.01);
    const host::GeomBody& body = b.Geometry().bodies.back();
    wallId = body.faces.back().id;
    // The rim wanted is the last edge but one, not the last. EdgeObject's test below finds the
    // same edge in the same way, so both depend on the order in which Hole appends its edges.
    rimEdge = body.edges[body.edges.size() - 2].id;
    b.Feature("Lib1", "LibraryFeature").SubFeature("Cut1", "Extrusion");
    // Read after SubFeature, so that it is the id of Cut1 and not of Lib1. The owner test relies
    // on this when it expects the wall's feature to be named Cut1.
    cutId = b.LastTreeId();
    b.FaceOwner(wallId, cutId);
    // Build comes last, so that the geometry kept here already holds the tree and the wall's
    // owner.
    g = b.Build();
  }
};

// Searches the body's face array for the id and returns null if no face has it, so callers assert
// on the result before using it. The pointer returned holds its own reference, as the local ones
// let go of theirs on the way out.
CComPtr<IFace2> FaceById(IBody* body, long id) {
  CComVariant faces;
  body->GetFaces(&faces);
  // With these starting values the loop runs zero times if the bounds are never filled in.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(faces.parray, 1, &lower);
  SafeArrayGetUBound(faces.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(faces.parray, &i, &item);
    CComQIPtr<IFace2> face(item);
    long faceId = 0;
    if (face && SUCCEEDED(face->GetId(&faceId)) && faceId == id) return CComPtr<IFace2>(face.p);
  }
  return nullptr;
}

// The same search as FaceById, over the edges. Ids of faces and edges are looked up separately, so
// an id only has meaning together with the kind of object it was taken from.
CComPtr<IEdge> EdgeById(IBody* body, long id) {
  CComVariant edges;
  body->GetEdges(&edges);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(edges.parray, 1, &lower);
  SafeArrayGetUBound(edges.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(edges.parray, &i, &item);
    CComQIPtr<IEdge> edge(item);
    long edgeId = 0;
    if (edge && SUCCEEDED(edge->GetId(&edgeId)) && edgeId == id) return CComPtr<IEdge>(edge.p);
  }
  return nullptr;
}

// Declared first in a test, so that it is checked last: every object the test made is gone.
struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  // Locals are destroyed in reverse order, so this runs after the smart pointers and models
  // declared below it have let go. Declared any later, it would report objects that are merely
  // still in use. An EXPECT is needed here because the ASSERT macros return from the function,
  // which a destructor does not allow.
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

// The volume is the fourth of the twelve values. The array starts zeroed, so a call that fills in
// nothing gives 0 and fails the comparison with any real volume.
double Volume(IBody* body) {
  double values[12] = {};
  body->GetMassProperties(0, values);
  return values[3];
}

TEST(BodyObject, ExtremePointsComeFromVerticesEdgesAndWholeCirclesElseTheBox) {
  LedgerBalance balance;
  // Has a volume and a box but no faces, edges or vertices, so its extreme point can only come
  // from the box. For direction (-1, 1, 0) that is the least x, -0.01, and the greatest y, 0.02,
  // which lies (0.01 + 0.02) / sqrt(2) along; z is left open.
  host::GeomBody measuresOnly;
  measuresOnly.name = "Lump";
  measuresOnly.volume = 1e-4;
  measuresOnly.boxMin = {-0.01, 0, 0};
  measuresOnly.boxMax = {0.03, 0.02, 0.05};
  host::TestModelBuilder b;
  b.Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.25)
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Body(measuresOnly);
  host::HostGeometry g = b.Build();
  host::GeometryModel model(g);
  struct Case {
    const char* body;
    double d[3];
    HRESULT hr;
    double along;  // the point's distance along the unit direction
    // The expected point, where -1 means that the coordinate is not checked because several points
    // are equally far. No case may therefore expect a real coordinate of -1. For the shaft's
    // sideways directions both end circles tie, and the cases pin the answer to the one at x = 0.
    double x, y, z;
  } cases[] = {
      {"Shaft", {1, 0, 0}, S_OK, 0.25, 0.25, 0, 0},
      {"Shaft", {-2, 0, 0}, S_OK, 0.0, 0, 0, 0},
      {"Shaft", {0, 0, 1}, S_OK, 0.02, 0, 0, 0.02},
      {"Shaft", {0, 1, 1}, S_OK, 0.02, 0, 0.02 / std::sqrt(2.0), 0.02 / std::sqrt(2.0)},
      {"Block", {1, 1, 1}, S_OK, 0.18 / std::sqrt(3.0), 0.1, 0.06, 0.02},
      {"Block", {0, -1, 0}, S_OK, 0.0, -1, 0, -1},  // x and z: any corner of the bottom face
      {"Lump", {-1, 1, 0}, S_OK, 0.03 / std::sqrt(2.0), -0.01, 0.02, -1},
      {"Block", {0, 0, 0}, E_INVALIDARG, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " " + std::to_string(c.d[0]) + "," + std::to_string(c.d[1]) + "," +
                 std::to_string(c.d[2]));
    CComPtr<IBody> body;
    ASSERT_EQ(model.BodyByName(c.body, &body), S_OK);
    CComQIPtr<IBodyExtremePoint> extremes(body);
    ASSERT_TRUE(extremes);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(extremes->GetExtremePoint(c.d[0], c.d[1], c.d[2], &x, &y, &z), c.hr);
    // The zero direction has no extreme point, and its length of 0 would be the divisor below.
    if (FAILED(c.hr)) continue;
    // The directions are deliberately not all unit vectors, so the dot product is divided by their
    // length. For the block and (1, 1, 1) the corner (0.1, 0.06, 0.02) gives 0.18 / sqrt(3), about
    // 0.104.
    const double n = std::sqrt(c.d[0] * c.d[0] + c.d[1] * c.d[1] + c.d[2] * c.d[2]);
    EXPECT_NEAR((x * c.d[0] + y * c.d[1] + z * c.d[2]) / n, c.along, 1e-12);
    if (c.x != -1) {
      EXPECT_NEAR(x, c.x, 1e-12);
    }
    if (c.y != -1) {
      EXPECT_NEAR(y, c.y, 1e-12);
    }
    if (c.z != -1) {
      EXPECT_NEAR(z, c.z, 1e-12);
    }
  }
}

TEST(FaceObject, KindTwoIsPlanar) {
  LedgerBalance balance;
  Plate p;
  host::GeometryModel model(p.g);
  CComPtr<IBody> body;
  ASSERT_EQ(model.BodyByName("Plate", &body), S_OK);
  for (const auto& f : p.g.bodies[0].faces) {
    CComPtr<IFace2> face = FaceById(body, f.id);
    ASSERT_TRUE(face);
    // Starts at a value that is neither of the two expected kinds, so an answer never written is
    // noticed.
    long kind = 0;
    EXPECT_EQ(face->GetFaceKind(&kind), S_OK);
    // The hole runs through the plate: its wall is still no planar face.
    EXPECT_EQ(kind, f.surface == host::SurfaceKind::Plane ? 2 : 1) << "face " << f.id;
  }
}

TEST(FaceObject, OwningFeatureAndAttributeMarks) {
  LedgerBalance balance;
  Plate p;
  host::GeometryModel model(p.g);
  CComPtr<IBody> body;
  ASSERT_EQ(model.BodyByName("Plate", &body), S_OK);
  // Id 6 is the block's top face; the outline and sheet tests below count on the same number.
  CComQIPtr<IFace3> wall(FaceById(body, p.wallId)), top(FaceById(body, 6));
  ASSERT_TRUE(wall && top);

  CComPtr<IFeature> owner;
  ASSERT_EQ(wall->GetOwningFeature(&owner), S_OK);
  CComBSTR name;
  owner->GetName(&name);
  EXPECT_EQ(CString(name.m_str), u"Cut1");
  CComPtr<IFeature> library;
  owner->GetOwnerFeature(&library);
  ASSERT_TRUE(library);
  CComPtr<IFeature> none;
  // A face without an owner is no error: the call gives S_FALSE and a null pointer. S_FALSE passes
  // SUCCEEDED, so a caller has to look at the pointer as well.
  EXPECT_EQ(top->GetOwningFeature(&none), S_FALSE);
  EXPECT_FALSE(none);

  long count = -1;
  EXPECT_EQ(top->GetAttributeCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  CComBSTR mark(u"THICKEN_FACE_ATTRIB"), other(u"FACE_MARK_ATTR"), empty(u"");
  EXPECT_EQ(top->AddAttribute(mark), S_OK);
  EXPECT_EQ(top->AddAttribute(mark), S_OK);  // a name is held once
  EXPECT_EQ(top->AddAttribute(other), S_OK);
  EXPECT_EQ(top->AddAttribute(empty), E_INVALIDARG);
  // Another object of the same face sees the marks; the wall has none.
  CComQIPtr<IFace3> topAgain(FaceById(body, 6));
  topAgain->GetAttributeCount(&count);
  // Four calls leave two marks: the repeated name succeeded without adding anything, and the empty
  // one was refused.
  EXPECT_EQ(count, 2);
  wall->GetAttributeCount(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(top->RemoveAttribute(mark), S_OK);
  // Removing a name that is no longer there is answered with S_FALSE, not with a failure code.
  EXPECT_EQ(top->RemoveAttribute(mark), S_FALSE);
  top->GetAttributeCount(&count);
  EXPECT_EQ(count, 1);

  // The owner is saved with the description; marks are not.
  pugi::xml_document doc;
  host::WriteHostGeometry(doc.append_child("geometry"), p.g);
  host::HostGeometry back;
  std::string error;
  ASSERT_TRUE(host::ReadHostGeometry(doc.child("geometry"), back, error)) << error;
  // Also shows that the order of the faces survives the round trip, since the wall is again found
  // as the last one. The owner is stored as a feature id, so the tree has to be read back with it.
  EXPECT_EQ(back.bodies[0].faces.back().owner, p.cutId);
  for (const auto& f : back.bodies[0].faces) EXPECT_TRUE(f.attributes.empty());
}

TEST(FaceObject, DamagedOwnerAndSkippedMembersAreRefused) {
  LedgerBalance balance;
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*damage)(host::HostGeometry&);
    const char* message;
  } cases[] = {
      {"owner names no feature", [](host::HostGeometry& g) { g.bodies[0].faces[0].owner = 99; },
       "owner 99 is no feature of the tree"},
      {"skipped is no member",
       [](host::HostGeometry& g) { g.bodies[0].recognised.holePatterns.push_back({50, {1}, {2}}); },
       "skipped 2 is not a member of the pattern"},
  };
  for (const Case& c : cases) {
    // A new plate for each case, so that the damage of one does not carry over and hide the
    // message of the next.
    Plate p;
    c.damage(p.g);
    pugi::xml_document doc;
    // Writing accepts the damaged geometry as it is; the refusal tested here comes from reading it
    // back. In the second case the pattern's members are {1} while 2 is said to be skipped.
    host::WriteHostGeometry(doc.append_child("geometry"), p.g);
    host::HostGeometry back;
    std::string error;
    EXPECT_FALSE(host::ReadHostGeometry(doc.child("geometry"), back, error)) << c.what;
    // Only part of the text is compared, so the reader may put more around the message.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(EdgeObject, ParametersRunAlongTheEdge) {
  LedgerBalance balance;
  Plate p;
  host::GeometryModel model(p.g);
  CComPtr<IBody> body;
  ASSERT_EQ(model.BodyByName("Plate", &body), S_OK);
  const host::GeomBody& data = p.g.bodies[0];
  // Half the diameter of 0.008 with which Plate makes its hole, so the rim's length is 2 * pi *
  // 0.004, about 0.0251.
  const double r = 0.004;
  const host::GeomEdge& rim = data.edges[data.edges.size() - 2];
  struct Case {
    const char* what;
    long id;
    double length;
    bool closed;
  } cases[] = {
      {"line", data.edges[0].id, data.edges[0].length, false},
      {"circle", rim.id, 2 * kPi * r, true},
  };
  for (const Case& c : cases) {
    CComQIPtr<IEdge2> edge(EdgeById(body, c.id));
    ASSERT_TRUE(edge) << c.what;
    double start = -1, end = -1, between = -1;
    // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a flag that was never set fails the
    // check below.
    VARIANT_BOOL closed = 5;
    EXPECT_EQ(edge->GetEndParameters(&start, &end, &closed), S_OK);
    // Parameters are lengths measured along the edge: they start at 0 and end at the edge's
    // length, for a circle as for a line. This is why half of end is used below as the middle of
    // the edge.
    EXPECT_EQ(start, 0.0) << c.what;
    EXPECT_NEAR(end, c.length, 1e-12) << c.what;
    EXPECT_EQ(closed, c.closed ? VARIANT_TRUE : VARIANT_FALSE) << c.what;
    // The larger parameter is given first on purpose: the length between them must come out
    // positive in either order.
    EXPECT_EQ(edge->GetLengthBetween(0.75 * end, 0.25 * end, &between), S_OK);
    EXPECT_NEAR(between, 0.5 * end, 1e-12) << c.what;
    edge->GetLengthBetween(-1, 2 * end, &between);  // clamped to the edge
    EXPECT_NEAR(between, end, 1e-12) << c.what;
    double first[3], half[3], last[3];
    EXPECT_EQ(edge->Evaluate(0, first), S_OK);
    edge->Evaluate(0.5 * end, half);
    edge->Evaluate(end, last);
    // The straight distance from the start to the middle tells the two shapes apart. On the line
    // it is half the length; on the rim it is the diameter, 0.008, although half the circumference
    // is about 0.0126.
    const double across = std::hypot(half[0] - first[0], half[1] - first[1], half[2] - first[2]);
    if (c.closed) {
      EXPECT_NEAR(across, 2 * r, 1e-12) << "half way round is across the circle";
      EXPECT_NEAR(std::hypot(last[0] - first[0], last[1] - first[1], last[2] - first[2]), 0, 1e-12);
      EXPECT_NEAR(std::hypot(half[0] - rim.centre.x, half[1] - rim.centre.y, half[2] - rim.centre.z), r, 1e-12);
    } else {
      EXPECT_NEAR(across, 0.5 * c.length, 1e-12);
      EXPECT_NEAR(last[0], data.edges[0].end.x, 1e-12);
      EXPECT_NEAR(last[1], data.edges[0].end.y, 1e-12);
      EXPECT_NEAR(last[2], data.edges[0].end.z, 1e-12);
    }
  }
}

TEST(ModellerObject, OffsetsAgreeWithTheVolumesOfTheirBodies) {
  LedgerBalance balance;
  CComPtr<IModeller> modeller;
  ASSERT_EQ(CreateModeller(nullptr, &modeller), S_OK);
  CComQIPtr<IModeller2> offsets(modeller);
  ASSERT_TRUE(offsets);
  // Centre of the bottom face, direction of the height, then width, depth and height: the box
  // fills x 0..1, y 0..2 and z 0..3. The cylinder's values follow the same idea, with a start
  // point, an axis, the radius and the length.
  const double boxValues[9] = {0.5, 1, 0, 0, 0, 1, 1, 2, 3};
  const double cylValues[8] = {0, 0, 0, 1, 0, 0, 0.02, 0.2};
  const double measuresBox[6] = {0, 0, 0, 1, 1, 1};
  CComPtr<IBody> box, cyl, measured;
  modeller->CreateBodyFromBox(boxValues, &box);
  modeller->CreateBodyFromCyl(cylValues, &cyl);
  // This body has only a volume of 0.5, an area of 4.0 and a box, and no shape to offset. Mode 1
  // therefore fails on it, while mode 2 estimates the volume as volume plus area times distance:
  // 0.5 - 4.0 * 0.05 = 0.3. At -0.2 the estimate is -0.3, so the body vanishes.
  modeller->CreateBodyFromMeasures(0.5, 4.0, measuresBox, &measured);
  ASSERT_TRUE(box && cyl && measured);
  struct Case {
    const char* what;
    IBody* body;
    // Each side moves by this much, so a size changes by twice as much. Growing the box by 0.1
    // gives 1.2 * 2.2 * 3.2, and shrinking it by 0.5 takes its width of 1 to 0, which counts as
    // vanished.
    double distance;
    long mode;
    HRESULT hr;
    double volume;  // -1: no body
  } cases[] = {
      {"box grows", box, 0.1, 1, S_OK, 1.2 * 2.2 * 3.2},
      {"box shrinks", box, -0.25, 1, S_OK, 0.5 * 1.5 * 2.5},
      {"box vanishes", box, -0.5, 1, S_FALSE, -1},
      {"cylinder grows", cyl, 0.01, 1, S_OK, kPi * 0.03 * 0.03 * 0.22},
      {"cylinder shrinks in mode 2 alike", cyl, -0.01, 2, S_OK, kPi * 0.01 * 0.01 * 0.18},
      {"measured body: not exactly", measured, -0.05, 1, E_FAIL, -1},
      {"measured body: by its area", measured, -0.05, 2, S_OK, 0.5 - 4.0 * 0.05},
      {"measured body vanishes", measured, -0.2, 2, S_FALSE, -1},
      {"unknown mode", box, 0.1, 3, E_INVALIDARG, -1},
  };
  for (const Case& c : cases) {
    CComPtr<IBody> result;
    EXPECT_EQ(offsets->OffsetBody(c.body, c.distance, c.mode, &result), c.hr) << c.what;
    // S_FALSE and the failure codes alike must leave the result null.
    if (c.volume < 0) {
      EXPECT_FALSE(result) << c.what;
      continue;
    }
    ASSERT_TRUE(result) << c.what;
    EXPECT_NEAR(Volume(result), c.volume, 1e-12) << c.what;
    double before[6], after[6];
    c.body->GetBodyBox(before);
    result->GetBodyBox(after);
    // The box holds the three least coordinates and then the three greatest, and they move in
    // opposite directions. This holds for the measured body too, whose box of 0..1 becomes
    // 0.05..0.95.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(after[k], before[k] - c.distance, 1e-12) << c.what;
      EXPECT_NEAR(after[3 + k], before[3 + k] + c.distance, 1e-12) << c.what;
    }
  }
  CComPtr<IBody> none;
  EXPECT_EQ(offsets->OffsetBody(nullptr, 0.1, 1, &none), E_INVALIDARG);
}

TEST(ModellerObject, OutlineOfAPlateWithTwoHolesTrimsASheet) {
  LedgerBalance balance;
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("Plate", {0, 0, 0}, {0.2, 0.1, 0.01})
                             .Hole(0.01, 0.01)
                             .Hole(0.01, 0.01)
                             .Hole(0.004, 0.005)  // blind: not in the outline
                             .Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2)
                             .Build();
  host::GeometryModel model(g);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller2> cut(modeller);
  CComPtr<IBody> plate, shaft;
  ASSERT_EQ(model.BodyByName("Plate", &plate), S_OK);
  ASSERT_EQ(model.BodyByName("Shaft", &shaft), S_OK);
  const double up[3] = {0, 0, 1};

  struct Outline {
    long status = -1, count = -1;
    std::vector<CComPtr<IEdge>> edges;
    std::vector<long> loops, outer;
  };
  auto outline = [&](IBody* body, double tolerance) {
    Outline o;
    CComVariant bodies(static_cast<IDispatch*>(body)), edges, loops, outer;
    EXPECT_EQ(cut->GetOutline(bodies, up, tolerance, &o.status, &edges, &loops, &outer, &o.count), S_OK);
    // The array is touched only if the variant really holds one; an outline with no edges may
    // bring none, and count may still be -1.
    for (LONG i = 0; edges.vt == (VT_ARRAY | VT_DISPATCH) && i < o.count; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(edges.parray, &i, &item);
      o.edges.push_back(CComQIPtr<IEdge>(item).p);
      // SafeArrayGetElement copies as many bytes as an element has, so the variables must have the
      // element's exact size. A long is eight bytes on some platforms and would be filled only in
      // part.
      int32_t loop = -1, isOuter = -1;
      SafeArrayGetElement(loops.parray, &i, &loop);
      SafeArrayGetElement(outer.parray, &i, &isOuter);
      o.loops.push_back(loop);
      o.outer.push_back(isOuter);
    }
    return o;
  };
  Outline none = outline(shaft, 1e-5);
  EXPECT_EQ(none.status, 1) << "no face of the shaft faces up";
  // The longest edge is 0.2, far below a tolerance of 1.0. This still counts as success with
  // status 0, unlike the shaft, so a caller has to check count as well as status.
  Outline coarse = outline(plate, 1.0);
  EXPECT_EQ(coarse.status, 0);
  EXPECT_EQ(coarse.count, 0) << "every edge is shorter than the tolerance";
  Outline o = outline(plate, 1e-5);
  ASSERT_EQ(o.status, 0);
  // Four sides and one rim for each of the two through holes. The loop numbers and the outer flags
  // run parallel to the edges, one entry per edge.
  ASSERT_EQ(o.count, 6);
  EXPECT_EQ(o.loops, (std::vector<long>{0, 0, 0, 0, 1, 2}));
  EXPECT_EQ(o.outer, (std::vector<long>{1, 1, 1, 1, 0, 0}));

  // Lay the outline onto the top face's plane and trim a sheet by it.
  CComPtr<IFace2> top = FaceById(plate, 6);
  CComPtr<ISurface> topSurface;
  top->GetSurface(&topSurface);
  double params[6];
  ASSERT_EQ(topSurface->GetPlaneParams(params), S_OK);
  // GetPlaneParams gives the normal first and the point second, while CreatePlaneSurface wants the
  // point first, so the two halves are swapped.
  const double placed[6] = {params[3], params[4], params[5], params[0], params[1], params[2]};
  CComPtr<ISurface> plane;
  ASSERT_EQ(cut->CreatePlaneSurface(placed, &plane), S_OK);
  // These hold the references to the projected curves, while raw only borrows the pointers in the
  // form the call takes. curves must outlive every use of raw.
  std::vector<CComPtr<ICurve>> curves;
  std::vector<ICurve*> raw;
  for (auto& edge : o.edges) {
    CComPtr<ICurve> curve, projected;
    edge->GetCurve(&curve);
    ASSERT_EQ(cut->ProjectCurve(curve, plane, up, &projected), S_OK);
    curves.push_back(projected);
    raw.push_back(projected);
  }
  CComQIPtr<IPlaneSurface> trim(plane);
  ASSERT_TRUE(trim);
  // The copy has to be taken before the sheet is made, because making the sheet uses up the
  // surface. Without it the case with three sides would fail for the wrong reason.
  CComPtr<ISurface> copy;
  ASSERT_EQ(trim->Copy(&copy), S_OK);
  CComPtr<IBody> sheet;
  ASSERT_EQ(trim->CreateTrimmedSheet(static_cast<long>(raw.size()), raw.data(), 0, &sheet), S_OK);
  CComPtr<IBody> again;
  EXPECT_EQ(trim->CreateTrimmedSheet(static_cast<long>(raw.size()), raw.data(), 0, &again), E_UNEXPECTED)
      << "the sheet spent the surface";
  CComQIPtr<IPlaneSurface> fresh(copy);
  EXPECT_EQ(fresh->CreateTrimmedSheet(3, raw.data(), 0, &again), E_INVALIDARG) << "three sides do not close";

  CComPtr<IFace2> sheetFace;
  ASSERT_EQ(sheet->GetFirstFace(&sheetFace), S_OK);
  double area = 0;
  sheetFace->GetArea(&area);
  const double r = 0.005;
  // The rectangle less the two holes: 0.02 - 2 * pi * 0.000025, about 0.019843.
  EXPECT_NEAR(area, 0.2 * 0.1 - 2 * kPi * r * r, 1e-12);
  std::vector<std::pair<VARIANT_BOOL, double>> loops;
  CComPtr<ILoop2> loop;
  sheetFace->GetFirstLoop(&loop);
  while (loop) {
    VARIANT_BOOL isOuter = VARIANT_FALSE;
    loop->IsOuter(&isOuter);
    CComVariant edges;
    loop->GetEdges(&edges);
    // The sum of the loop's edges identifies it: 0.6 for the rectangle and about 0.0314 for each
    // hole. The sheet has to give its outer loop first, as the checks below go by position.
    double length = 0;
    LONG upper = -1;
    SafeArrayGetUBound(edges.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(edges.parray, &i, &item);
      double l = 0;
      CComQIPtr<IEdge>(item)->GetLength(&l);
      length += l;
    }
    loops.push_back({isOuter, length});
    CComPtr<ILoop2> next;
    loop->GetNext(&next);
    loop = next;
  }
  ASSERT_EQ(loops.size(), 3u);
  EXPECT_EQ(loops[0].first, VARIANT_TRUE);
  EXPECT_NEAR(loops[0].second, 2 * (0.2 + 0.1), 1e-12);
  EXPECT_EQ(loops[1].first, VARIANT_FALSE);
  EXPECT_NEAR(loops[1].second, 2 * kPi * r, 1e-12);
  EXPECT_NEAR(loops[2].second, 2 * kPi * r, 1e-12);
}

TEST(ModellerObject, SheetOffsetsAndAreaObjectsKeepTheFacesArea) {
  LedgerBalance balance;
  host::HostGeometry g = host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.2, 0.1, 0.01}).Build();
  host::GeometryModel model(g);
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller2> calls(modeller);
  CComPtr<IBody> plate;
  ASSERT_EQ(model.BodyByName("Plate", &plate), S_OK);
  CComPtr<IFace2> top = FaceById(plate, 6), side = FaceById(plate, 1);
  IFace2* faces[2] = {top, side};
  CComPtr<IBody> sheet;
  ASSERT_EQ(modeller->CreateBodyFromFaces(2, faces, 1, &sheet), S_OK);
  // The top face, 0.02, and the side face, 0.001, together 0.021.
  const double expected = 0.2 * 0.1 + 0.1 * 0.01;

  auto sheetArea = [](IBody* body) {
    double total = 0;
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    while (face) {
      double a = 0;
      face->GetArea(&a);
      total += a;
      CComPtr<IFace2> next;
      face->GetNextFace(&next);
      face = next;
    }
    return total;
  };
  // On a sheet the two modes act alike: the faces are moved and keep their area, where a solid
  // would change its size. The top face shows the shift, with its z going from 0.01 to 0.012.
  for (long mode : {1L, 2L}) {
    CComPtr<IBody> moved;
    ASSERT_EQ(calls->OffsetBody(sheet, 0.002, mode, &moved), S_OK) << mode;
    EXPECT_NEAR(sheetArea(moved), expected, 1e-15) << mode;
    double box[6];
    moved->GetBodyBox(box);
    EXPECT_NEAR(box[5], 0.01 + 0.002, 1e-15) << mode;
  }

  // The area object of the faces, made on the top face's plane (point first, then normal).
  const double placed[6] = {0, 0, 0.01, 0, 0, 1};
  CComPtr<ISurface> plane;
  ASSERT_EQ(calls->CreatePlaneSurface(placed, &plane), S_OK);
  CComQIPtr<IPlaneSurface> onPlane(plane);
  IDispatch* items[2] = {top.p, side.p};
  CComPtr<IAreaObject> area;
  ASSERT_EQ(onPlane->CreateAreaObject(2, items, &area), S_OK);
  double values[12];
  ASSERT_EQ(area->GetProperties(1.0, values), S_OK);
  // Here the fourth value is the area. The side face counts in full although it stands at right
  // angles to the plane, so the faces are not projected onto it.
  EXPECT_NEAR(values[3], expected, 1e-15);
  CComPtr<IAreaObject> none;
  // The plate is a body and not a face, so an object of the wrong kind makes the whole call fail.
  IDispatch* notFaces[1] = {plate.p};
  EXPECT_EQ(onPlane->CreateAreaObject(1, notFaces, &none), E_INVALIDARG);
  const double flat[6] = {0, 0, 0, 0, 0, 0};
  CComPtr<ISurface> noPlane;
  EXPECT_EQ(calls->CreatePlaneSurface(flat, &noPlane), E_INVALIDARG) << "a zero normal";
}

TEST(ModellerObject, RaysMeetTheFacesOfABoxAtItsExtent) {
  LedgerBalance balance;
  CComPtr<IModeller> modeller;
  CreateModeller(nullptr, &modeller);
  CComQIPtr<IModeller2> calls(modeller);
  const double boxValues[9] = {0.5, 1, 0, 0, 0, 1, 1, 2, 3};  // x 0..1, y 0..2, z 0..3
  CComPtr<IBody> box;
  modeller->CreateBodyFromBox(boxValues, &box);
  ASSERT_TRUE(box);
  CComVariant bodies(static_cast<IDispatch*>(box.p));
  struct Case {
    const char* what;
    // The start point, then the direction, which need not have length 1: the ray along z has
    // length 2, and its span is still the true distance of 3.
    double ray[6];
    long hits;
    double span;  // distance between the first and the last hit
  } cases[] = {
      {"through along x", {-1, 1, 1.5, 1, 0, 0}, 2, 1.0},
      {"through along z", {0.5, 1, -5, 0, 0, 2}, 2, 3.0},
      {"from inside: the exit only", {0.5, 1, 1.5, 0, 1, 0}, 1, 0.0},
      {"pointing away", {-1, 1, 1.5, -1, 0, 0}, 0, 0.0},
      {"passing beside it", {-1, 2.5, 1.5, 1, 0, 0}, 0, 0.0},
      {"grazing within the radius", {-1, 2 + 5e-6, 1.5, 1, 0, 0}, 2, 1.0},
      {"grazing beyond the radius", {-1, 2 + 2e-5, 1.5, 1, 0, 0}, 0, 0.0},
  };
  for (const Case& c : cases) {
    long hits = -1;
    CComVariant faces, points;
    // The radius is 1e-5. A ray passing 5e-6 beside the box still meets it, and one passing 2e-5
    // beside it does not.
    ASSERT_EQ(calls->IntersectRay(bodies, c.ray, 1e-5, &hits, &faces, &points), S_OK) << c.what;
    EXPECT_EQ(hits, c.hits) << c.what;
    if (hits < 2) continue;
    double first[3], last[3];
    for (LONG k = 0; k < 3; ++k) {
      // The points lie in one flat array, three numbers to a hit, so with two hits the last one
      // takes up indexes 3 to 5.
      LONG a = k, b = 3 * (hits - 1) + k;
      SafeArrayGetElement(points.parray, &a, &first[k]);
      SafeArrayGetElement(points.parray, &b, &last[k]);
    }
    EXPECT_NEAR(std::hypot(last[0] - first[0], last[1] - first[1], last[2] - first[2]), c.span, 1e-12) << c.what;
  }
  // The spans along the three axes multiply to the box's volume.
  EXPECT_NEAR(Volume(box), 1.0 * 2.0 * 3.0, 1e-12);
  const double still[6] = {0, 0, 0, 0, 0, 0};
  long hits = 0;
  CComVariant faces, points;
  EXPECT_EQ(calls->IntersectRay(bodies, still, 1e-5, &hits, &faces, &points), E_INVALIDARG);
}

TEST(ModellerObject, ComponentsMassWeighsTheirBodies) {
  LedgerBalance balance;
  hosttest::ScratchFolder folder;
  std::string error;
  ModelDescription part =
      host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Material("Steel", 7800).Part();
  ASSERT_TRUE(DocumentFile::Write(part, folder.Path("p.mrvprt"), error)) << error;
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  assembly.configurations.resize(1);
  assembly.configurations[0].name = u"Default";
  assembly.configurations[0].id = 1;
  // Two components share one part file, so each must be weighed by itself. The third names a file
  // that is never written, yet it can still be found by name; only weighing it fails.
  assembly.configurations[0].components = {hosttest::Component(u"p-1", folder.Path("p.mrvprt")),
                                           hosttest::Component(u"p-2", folder.Path("p.mrvprt")),
                                           hosttest::Component(u"gone-1", folder.Path("missing.mrvprt"))};
  CComPtr<HostApplication> app = HostApplication::Create();
  {
    CComPtr<HostDocument> document = app->AddDocument(std::move(assembly));
    CComQIPtr<IAssemblyDocument> asmDoc(static_cast<IModelDocument*>(document.p));
    auto component = [&](const char16_t* name) {
      CComPtr<IComponent> c;
      asmDoc->GetComponentByName(CComBSTR(name), &c);
      return c;
    };
    CComPtr<IModeller> modeller;
    CreateModeller(app, &modeller);
    CComQIPtr<IModeller2> calculation(modeller);
    IDispatch* model = static_cast<IModelDocument*>(document.p);
    double mass = -1;
    CComVariant one(static_cast<IDispatch*>(component(u"p-1").p));
    EXPECT_EQ(calculation->GetComponentsMass(model, one, &mass), S_OK);
    // A cube with sides of 0.1 has a volume of 0.001, which at a density of 7800 gives 7.8. Both
    // components together give 15.6.
    EXPECT_NEAR(mass, 7.8, 1e-9);
    CComVariant two;
    // The variant is filled by hand and from then on owns the array: its destructor frees the
    // array and with it the references to the components.
    two.vt = VT_ARRAY | VT_DISPATCH;
    two.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 2);
    LONG at = 0;
    for (const char16_t* name : {u"p-1", u"p-2"}) {
      CComPtr<IComponent> c = component(name);
      SafeArrayPutElement(two.parray, &at, static_cast<IDispatch*>(c.p));
      ++at;
    }
    EXPECT_EQ(calculation->GetComponentsMass(model, two, &mass), S_OK);
    EXPECT_NEAR(mass, 15.6, 1e-9);
    EXPECT_EQ(calculation->GetComponentsMass(nullptr, one, &mass), E_INVALIDARG) << "no document to run on";
    EXPECT_EQ(calculation->GetComponentsMass(model, CComVariant(), &mass), E_INVALIDARG) << "no component";
    CComVariant gone(static_cast<IDispatch*>(component(u"gone-1").p));
    EXPECT_EQ(calculation->GetComponentsMass(model, gone, &mass), E_FAIL) << "its document cannot be read";
  }
  // Called after the inner block, when the pointers to the document, its components and the
  // modeller have been released, and before the ledger is checked.
  app->CloseAll();
}

TEST(MachiningRecognizer, PatternObjectsSkippedInstancesAndSubHoleIds) {
  LedgerBalance balance;
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
                             .Hole(0.008, 0.02)   // 1
                             .Hole(0.008, 0.02)   // 2
                             .Hole(0.004, 0.01)   // 3
                             .HolePattern({1, 2})  // 4
                             .SkippedInstances({2})
                             .Build();
  // Set on the finished geometry, before the model is made from it: hole 1 gets hole 3 as its
  // sub-hole.
  g.bodies[0].recognised.holes[0].subHoles = {3};
  host::GeometryModel model(g);
  CComPtr<MVInternalLib::IMachiningFeatureRecognizer> recognizer;
  ASSERT_EQ(model.Recognizer(&recognizer), S_OK);
  CComPtr<IBody> body;
  model.BodyByName("Block", &body);
  const double a[3] = {0, 0, 1}, b[3] = {1, 0, 0};
  ASSERT_EQ(recognizer->Recognize(body, a, b, 1e-6, 0, nullptr), S_OK);

  CComPtr<IDispatch> object;
  long status = -1;
  // Holes and patterns share one numbering in the order they were added, so the pattern after
  // three holes has id 4.
  ASSERT_EQ(recognizer->GetFeatureById(4, &object, &status), S_OK);
  EXPECT_EQ(status, 0);
  CComQIPtr<MVInternalLib::IRecognizedItem> pattern(object);
  ASSERT_TRUE(pattern);
  long count = 0;
  pattern->GetMemberCount(&count);
  ASSERT_EQ(count, 2);
  MVInternalLib::IRecognizedItem* members[2] = {};
  pattern->GetMembers(2, members);
  std::vector<std::pair<long, VARIANT_BOOL>> seen;
  for (auto* member : members) {
    long id = -1;
    member->GetId(&id);
    CComQIPtr<MVInternalLib::IRecognizedInstance> instance(member);
    VARIANT_BOOL skipped = 5;
    if (instance) instance->IsSkipped(&skipped);
    seen.push_back({id, skipped});
    // GetMembers hands over a reference with each raw pointer, which the caller must release. The
    // queried instance holds one of its own until the end of the loop body.
    member->Release();
  }
  EXPECT_EQ(seen, (std::vector<std::pair<long, VARIANT_BOOL>>{{1, VARIANT_FALSE}, {2, VARIANT_TRUE}}));

  // Empties the pointer before its address is passed to the next lookup, so the pattern's
  // reference is not lost.
  object.Release();
  ASSERT_EQ(recognizer->GetFeatureById(1, &object, &status), S_OK);
  CComQIPtr<MVInternalLib::IMachiningFeatureHole> hole(object);
  ASSERT_TRUE(hole);
  MVInternalLib::IMachiningFeatureHole* sub = nullptr;
  ASSERT_EQ(hole->GetSubFeatures(1, &sub), S_OK);
  ASSERT_TRUE(sub);
  CComQIPtr<MVInternalLib::IRecognizedItem> subItem(sub);
  // The raw reference from GetSubFeatures is given back as soon as subItem has been queried;
  // subItem's own reference keeps the hole alive for the id check.
  sub->Release();
  ASSERT_TRUE(subItem);
  long subId = 0;
  EXPECT_EQ(subItem->GetId(&subId), S_OK);
  EXPECT_EQ(subId, 3);
  // Chamfer answers stay with chamfers.
  CComQIPtr<MVInternalLib::IMachiningFeatureChamfer> notChamfer(object);
  EXPECT_FALSE(notChamfer);
}

}  // namespace rolestest
