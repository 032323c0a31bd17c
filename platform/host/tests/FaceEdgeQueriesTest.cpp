// The face's boolean query (the reference face of a sheet-metal body) and an edge's related object.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/TestModelBuilder.h"

namespace faceedgetest {

using namespace Morvhost;

// Marks the reference ledger when built and expects no leak since that mark when destroyed. Locals
// go in reverse order, so a test declares it first: the model, the variants and the smart pointers
// are then released before the check runs. Declared later, it would report objects that are still
// rightly held.
struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

template <class T>
std::vector<CComPtr<T>> Items(const VARIANT& array) {
  // A variant that holds no array of dispatch pointers gives an empty list, so a loop over the
  // result runs zero times.
  std::vector<CComPtr<T>> out;
  if (array.vt != (VT_ARRAY | VT_DISPATCH)) return out;
  // These bounds describe an empty range, so the loop does nothing if the bound calls leave them
  // untouched.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // Declared inside the loop because SafeArrayGetElement hands out a counted reference: each
    // pass needs an empty pointer to receive it and releases it at the end of the pass.
    CComPtr<IDispatch> item;
    SafeArrayGetElement(array.parray, &i, &item);
    // An element that lacks the interface stays in the list as a null pointer. The list therefore
    // keeps the array's length, and callers test the pointers themselves.
    CComQIPtr<T> typed(item);
    out.push_back(CComPtr<T>(typed.p));
  }
  return out;
}

// Sheet and Block have the same size, so just the SheetMetal call tells them apart. Cube has six
// equal sides, which makes its largest plane a tie.
host::HostGeometry Bodies() {
  host::TestModelBuilder b;
  b.Block("Sheet", {0, 0, 0}, {0.2, 0.1, 0.002}).SheetMetal(0.002, 0.001, 0.2, 0.1);
  b.Block("Cube", {0, 0, 0}, {0.1, 0.1, 0.1}).SheetMetal(0.1, 0, 0.1, 0.1);
  b.Block("Block", {0, 0, 0}, {0.2, 0.1, 0.002});
  b.Cylinder("Shaft", {0, 0, 0}, {0, 0, 1}, 0.02, 0.05);
  return b.Build();
}

TEST(FaceObject, ReferenceFaceIsTheSheetsLargestPlane) {
  LedgerBalance balance;
  host::HostGeometry g = Bodies();
  host::GeometryModel model(g);
  // Worked for Sheet, 0.2 x 0.1 x 0.002: two sides measure 0.02, the others 0.0004 and 0.0002, so
  // two ids are expected. Cube's six sides measure 0.01 each, so none is larger than another.
  const struct {
    const char* body;
    std::set<long> reference;
  } cases[] = {
      {"Sheet", {5, 6}},              // the flat sides, not the thin edges
      {"Cube", {1, 2, 3, 4, 5, 6}},   // equal faces all answer
      {"Block", {}},                  // no sheet-metal body
      {"Shaft", {}},
  };
  for (const auto& c : cases) {
    CComPtr<IBody> body;
    ASSERT_EQ(model.BodyByName(c.body, &body), S_OK);
    CComVariant faces;
    body->GetFaces(&faces);
    std::set<long> found;
    for (auto& face : Items<IFace2>(faces)) {
      CComQIPtr<IFace3> second(face);
      ASSERT_TRUE(second);
      // Starts as true so that a query which returns S_OK without writing its answer adds a wrong
      // id to the set.
      VARIANT_BOOL yes = VARIANT_TRUE;
      ASSERT_EQ(second->IsReferenceFace(&yes), S_OK);
      long id = 0;
      face->GetId(&id);
      if (yes == VARIANT_TRUE) found.insert(id);
    }
    // Comparing whole sets catches a missing face as well as one too many.
    EXPECT_EQ(found, c.reference) << c.body;
  }
}

// A face's box holds its edges; a circle reaches nothing along its own axis. The sheet's large face with
// two 8 mm hole rims (axis across the sheet) is as thin as the sheet face itself, and the hole's wall spans
// the sheet's thickness and the hole's diameter.
TEST(FaceObject, BoxOfAFaceWithHoleRimsLiesInItsPlane) {
  LedgerBalance balance;
  host::HostGeometry g = host::TestModelBuilder().Block("Sheet", {0, 0, 0}, {0.002, 0.2112, 0.08}).Build();
  host::GeomBody& sheet = g.bodies[0];
  // Counts on from the block's own edges. Each new edge takes the next number just before it is
  // appended, so its id equals its place in the list counted from one.
  int edgeId = static_cast<int>(sheet.edges.size());
  host::GeomEdge rim;
  rim.id = ++edgeId;
  rim.curve = host::CurveKind::Circle;
  rim.centre = {0, 0.03, 0.02};
  rim.axis = {-2, 0, 0};  // not a unit vector, as a description may hold it
  rim.radius = 0.004;
  sheet.edges.push_back(rim);
  host::GeomEdge tilted = rim;  // a rim whose axis leans 45 degrees in x-y
  tilted.id = ++edgeId;
  tilted.centre = {0, 0.1, 0.04};
  tilted.axis = {1, 1, 0};
  sheet.edges.push_back(tilted);
  host::GeomEdge bare = rim;  // written without an axis: the radius every way
  bare.id = ++edgeId;
  bare.axis = {};
  sheet.edges.push_back(bare);
  host::GeomFace wall;
  wall.id = static_cast<int>(sheet.faces.size()) + 1;
  wall.surface = host::SurfaceKind::Cylinder;
  // A copy of the first rim moved by the sheet's thickness. The two circles bound the wall: x runs
  // from 0 to 0.002, y is 0.03 plus or minus 0.004 and z is 0.02 plus or minus 0.004.
  host::GeomEdge farRim = rim;
  farRim.id = ++edgeId;
  farRim.centre.x = 0.002;
  sheet.edges.push_back(farRim);
  wall.loops = {{true, {rim.id}}, {false, {farRim.id}}};
  sheet.faces.push_back(wall);
  const int large = 1;  // the -x face of the block
  // The expected boxes rest on this face lying in the plane x = 0, so the test stops here if the
  // builder orders the sides differently.
  ASSERT_EQ(sheet.faces[large - 1].normal.x, -1);
  sheet.faces[large - 1].loops.push_back({false, {rim.id}});
  // A circle reaches radius * sqrt(1 - n * n) along a direction, n being the unit axis's part in
  // it. For the axis (1, 1, 0), n squared is 0.5 in x, which gives about 0.00283. In y and z the
  // rim stays inside the face, so just x grows.
  const double s = 0.004 * std::sqrt(0.5);
  const struct {
    const char* what;
    int face;
    std::vector<int> extraEdges;
    double box[6];
  } cases[] = {
      {"the sheet face with a rim", large, {}, {0, 0, 0, 0, 0.2112, 0.08}},
      {"the hole's wall", wall.id, {}, {0, 0.026, 0.016, 0.002, 0.034, 0.024}},
      {"a leaning rim reaches out along x", large, {tilted.id}, {-s, 0, 0, s, 0.2112, 0.08}},
      {"a rim without an axis", large, {bare.id}, {-0.004, 0, 0, 0.004, 0.2112, 0.08}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps the loop added for one out of the next. It is declared
    // before the model, which reads it, and so outlives it.
    host::HostGeometry copy = g;
    for (int e : c.extraEdges) copy.bodies[0].faces[c.face - 1].loops.push_back({false, {e}});
    host::GeometryModel model(copy);
    CComPtr<IUnknown> u;
    model.Resolve("face:Sheet#" + std::to_string(c.face), &u);
    CComQIPtr<IFace2> face(u);
    // Also catches a key that did not resolve, since the result of Resolve is not looked at.
    ASSERT_TRUE(face);
    double box[6] = {};
    ASSERT_EQ(face->GetBox(box), S_OK);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], c.box[k], 1e-12) << "at " << k;
  }
}

TEST(EdgeObject, RelatedObjectIsABodyOfTheEdgeAlone) {
  LedgerBalance balance;
  host::HostGeometry g = Bodies();
  host::GeometryModel model(g);
  for (const char* name : {"Block", "Shaft"}) {
    SCOPED_TRACE(name);
    CComPtr<IBody> body;
    ASSERT_EQ(model.BodyByName(name, &body), S_OK);
    CComVariant edges;
    body->GetEdges(&edges);
    for (auto& edge : Items<IEdge>(edges)) {
      CComQIPtr<IEdge2> second(edge);
      CComPtr<IDispatch> related;
      ASSERT_EQ(second->GetRelatedObject(&related), S_OK);
      CComQIPtr<IBody> wire(related);
      ASSERT_TRUE(wire) << "the second query gives a body";
      // This flag and the face count below start at values the test does not expect, so a call
      // that writes nothing fails.
      VARIANT_BOOL temporary = VARIANT_FALSE;
      wire->IsTemporaryBody(&temporary);
      EXPECT_EQ(temporary, VARIANT_TRUE);
      long faceCount = -1;
      wire->GetFaceCount(&faceCount);
      EXPECT_EQ(faceCount, 0);
      CComVariant wireEdges;
      ASSERT_EQ(wire->GetEdges(&wireEdges), S_OK);
      auto copies = Items<IEdge>(wireEdges);
      ASSERT_EQ(copies.size(), 1u);
      double length = 0, copyLength = 0;
      edge->GetLength(&length);
      copies[0]->GetLength(&copyLength);
      EXPECT_DOUBLE_EQ(copyLength, length);
      CComPtr<ICurve> curve, copyCurve;
      ASSERT_EQ(edge->GetCurve(&curve), S_OK);
      ASSERT_EQ(copies[0]->GetCurve(&copyCurve), S_OK);
      // The two flags start out different, so the comparison below cannot pass unless the calls
      // write them.
      VARIANT_BOOL circle = VARIANT_FALSE, copyCircle = VARIANT_TRUE;
      curve->IsCircle(&circle);
      copyCurve->IsCircle(&copyCircle);
      EXPECT_EQ(copyCircle, circle);
      double ends[6] = {}, copyEnds[6] = {};
      curve->GetEndPoints(ends);
      copyCurve->GetEndPoints(copyEnds);
      for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(copyEnds[k], ends[k]);
    }
  }
  // A disconnected edge has nothing to relate.
  CComPtr<IBody> body;
  model.BodyByName("Block", &body);
  CComVariant edges;
  body->GetEdges(&edges);
  // The edges are fetched before the disconnection because the test needs objects that are held
  // across it.
  auto all = Items<IEdge2>(edges);
  ASSERT_FALSE(all.empty());
  model.Disconnect();
  CComPtr<IDispatch> related;
  EXPECT_EQ(all[0]->GetRelatedObject(&related), RPC_E_DISCONNECTED);
  EXPECT_FALSE(related);
}

}  // namespace faceedgetest
