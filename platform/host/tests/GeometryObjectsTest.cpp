// The geometry objects of a stand-alone geometry: a walk over bodies, faces, loops and edges with
// reference counts back to their start, stable versus distinct proxies, entity keys back to objects,
// deleted entities, disconnection and the feature tree with its suppression notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/TestModelBuilder.h"

namespace {

using namespace Morvhost;

// Takes the array's objects into counted pointers and clears the variant, so the caller must not
// read or clear the array afterwards. Any other variant type gives an empty list and is cleared
// too.
std::vector<CComPtr<IDispatch>> GeometryItems(VARIANT& v) {
  std::vector<CComPtr<IDispatch>> out;
  if (v.vt == (VT_ARRAY | VT_DISPATCH)) {
    LONG hi = -1;
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = 0; i <= hi; ++i) {
      // SafeArrayGetElement adds a reference and the list's pointer adds its own, so the Release
      // below leaves one per object. It is called without a null test: the arrays passed here must
      // have no empty slot.
      IDispatch* item = nullptr;
      SafeArrayGetElement(v.parray, &i, &item);
      out.push_back(item);
      item->Release();
    }
  }
  VariantClear(&v);
  return out;
}

// Asks the object for another interface and gives null if it has none, which the tests also use to
// show that an object does not play a role.
template <class T>
CComPtr<T> As(IDispatch* d) {
  CComQIPtr<T> p(com::AsUnknown(d));
  return CComPtr<T>(p);
}

// The shared sample. Block has twelve faces: 1 to 6 are its sides, 7 is the hole and the other
// five belong to the pocket. The tree has two top features, the first with one sub-feature. The
// second body is there to be left out of visible lists.
host::HostGeometry SampleGeometry() {
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Hole(0.008, 0.02)
      .Pocket(0.01, 0.02, 0.03)
      .Feature("Boss-Extrude1", "Extrusion")
      .FeatureFaces({1, 2, 3, 4, 5, 6})
      .SubFeature("Sketch1", "ProfileFeature")
      .Feature("Hole1", "HoleWzd")
      .FeatureFaces({7})
      .Block("Hidden", {0, 0, 0}, {1, 1, 1})
      .Hidden()
      .Build();
}

TEST(GeometryModel, WalkReturnsReferenceCountsToTheirStart) {
  host::HostGeometry g = SampleGeometry();
  // Taken before the model exists. The inner block then ends the life of the model and of each
  // pointer before the ledger is compared.
  auto mark = com::RefLedger::Snapshot();
  {
    host::GeometryModel model(g);
    VARIANT bodies;
    ASSERT_EQ(model.GetBodies2(0, VARIANT_TRUE, &bodies), S_OK);
    auto list = GeometryItems(bodies);
    ASSERT_EQ(list.size(), 1u);  // the hidden body is left out
    auto body = As<IBody>(list[0]);
    VARIANT faces;
    ASSERT_EQ(body->GetFaces(&faces), S_OK);
    size_t faceCount = 0, edgeUses = 0;
    for (auto& f : GeometryItems(faces)) {
      auto face = As<IFace2>(f);
      ++faceCount;
      VARIANT loops;
      face->GetLoops(&loops);
      for (auto& l : GeometryItems(loops)) {
        auto loop = As<ILoop2>(l);
        VARIANT edges;
        loop->GetEdges(&edges);
        for (auto& e : GeometryItems(edges)) {
          auto edge = As<IEdge>(e);
          // The faces, curve and vertex are fetched just to create and release their objects;
          // their values do not matter to this test.
          CComPtr<IFace2> a, b;
          edge->GetTwoAdjacentFaces(&a, &b);
          CComPtr<ICurve> curve;
          edge->GetCurve(&curve);
          CComPtr<IVertex> start;
          edge->GetStartVertex(&start);
          ++edgeUses;
        }
      }
      CComPtr<ISurface> surface;
      face->GetSurface(&surface);
      VARIANT features;
      face->GetFeatures(&features);
      // The result is unused, but the call is needed: it clears the array, whose references would
      // otherwise count as leaks.
      GeometryItems(features);
    }
    EXPECT_EQ(faceCount, 6u + 1u + 5u);
    // Each of the six sides has a loop of four edges, so an edge shared by two sides counts twice:
    // 24 uses. The hole adds two, the pocket none.
    EXPECT_EQ(edgeUses, 6u * 4u + 2u);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(GeometryModel, OneStablePointerPerEntityUnlessDistinct) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  CComPtr<IBody> a, b;
  model.BodyByName("Block", &a);
  model.BodyByName("Block", &b);
  // Compares addresses, not entities: while an object is held, a second lookup hands out the same
  // one.
  EXPECT_EQ(a.p, b.p);
  CComPtr<IFace2> f1, f2;
  a->GetFirstFace(&f1);
  b->GetFirstFace(&f2);
  EXPECT_EQ(f1.p, f2.p);

  // From here each lookup makes a new object, while those already held stay usable. Code that
  // compares pointers would now see two faces where there is one, so IsSame has to decide.
  model.SetDistinctProxies(true);
  CComPtr<IBody> c;
  model.BodyByName("Block", &c);
  EXPECT_NE(c.p, a.p);
  CComPtr<IFace2> f3, f4;
  c->GetFirstFace(&f3);
  c->GetFirstFace(&f4);
  EXPECT_NE(f3.p, f4.p);
  VARIANT_BOOL same = VARIANT_FALSE;
  f3->IsSame(f1, &same);
  EXPECT_EQ(same, VARIANT_TRUE);
}

TEST(GeometryModel, KeysResolveAndDeletedEntitiesGiveNull) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  // The key forms: a body by name, its faces, edges and vertices by id after the #, a loop by its
  // face's id and a number after the dot, and a feature by id alone.
  for (const char* key : {"body:Block", "face:Block#7", "edge:Block#1", "vertex:Block#8", "loop:Block#7.1", "feature:2"}) {
    CComPtr<IUnknown> object;
    EXPECT_EQ(model.Resolve(key, &object), S_OK) << key;
    EXPECT_TRUE(object) << key;
  }
  CComPtr<IFace2> face;
  {
    CComPtr<IUnknown> u;
    model.Resolve("face:Block#7", &u);
    face = As<IFace2>(static_cast<IDispatch*>(static_cast<IFace2*>(u.p)));
  }
  for (const char* key : {"body:Nothing", "face:Block#99", "feature:99"}) {
    CComPtr<IUnknown> object;
    // Not finding an entity is S_FALSE, which is still a success code, so callers must compare
    // with S_OK or test the pointer.
    EXPECT_EQ(model.Resolve(key, &object), S_FALSE) << key;
    EXPECT_FALSE(object) << key;
  }
  // A null result pointer is answered with E_POINTER even though the key is no valid one either.
  EXPECT_EQ(model.Resolve("nonsense", nullptr), E_POINTER);
  // The body goes: the face object held before fails, a new lookup gives null.
  g.bodies.erase(g.bodies.begin());
  // Starts at 1 so that the 0 expected below proves the failing call still wrote its result. The
  // error is E_FAIL and not a disconnection, because the model lives on and just the entity is
  // gone.
  double area = 1;
  EXPECT_EQ(face->GetArea(&area), E_FAIL);
  EXPECT_EQ(area, 0);
  CComPtr<IUnknown> gone;
  EXPECT_EQ(model.Resolve("body:Block", &gone), S_FALSE);
}

// Faces numbered apart from their places (a shaft's two caps last, its steps from 3), each with its id as
// its area, are found by id also after the list is reordered in place and an id changes.
TEST(GeometryModel, FacesNumberedApartFromTheirPlacesAreFoundById) {
  host::HostGeometry g = SampleGeometry();
  host::GeomBody& body = g.bodies.front();
  body.faces.assign(60, host::GeomFace{});
  // Places 0 to 57 get ids 3 to 60, and places 58 and 59 get 1 and 2, so no face sits at the place
  // its id suggests.
  for (size_t i = 0; i < body.faces.size(); ++i) body.faces[i].id = static_cast<int>(i < 58 ? i + 3 : i - 57);
  // With the area equal to the id, the area read back tells which face a lookup really reached.
  for (auto& face : body.faces) face.area = face.id;
  host::GeometryModel model(g);
  auto areaOf = [&](int id) {
    CComPtr<IUnknown> u;
    // No face has a negative area, so -1 stands for not found.
    if (model.Resolve("face:Block#" + std::to_string(id), &u) != S_OK || !u) return -1.0;
    double area = -1;
    As<IFace2>(static_cast<IDispatch*>(static_cast<IFace2*>(u.p)))->GetArea(&area);
    return area;
  };
  // Looks up first, middle and last places before any change, so the model has had the chance to
  // remember positions that the swap then makes wrong.
  for (int id : {3, 60, 1, 2, 31}) EXPECT_EQ(areaOf(id), id) << id;
  // Ids 7 and 43 trade places, and the face at place 10 turns from id 13 into 99. The length is
  // unchanged, so a check of the length alone would miss both.
  std::swap(body.faces[4], body.faces[40]);  // same list, same length: the positions it knew are stale
  body.faces[10].id = 99;
  body.faces[10].area = 99;
  for (int id : {7, 43, 99, 60, 1}) EXPECT_EQ(areaOf(id), id) << id;
  EXPECT_EQ(areaOf(13), -1.0);  // the id that became 99
}

// Bodies are found by name through an index of the geometry's bodies that goes stale as the list changes:
// after a swap, a rename and a removal each name still finds its own body (told apart by where its box
// starts), a name that went finds none, and of two bodies of one name the first answers.
TEST(GeometryModel, BodiesAreFoundByNameAfterTheirListChanges) {
  host::TestModelBuilder builder;
  // Each box starts at x = i, which identifies the body whatever its name or place. The factor 1.0
  // makes the value a double, as an int variable may not be narrowed inside braces.
  for (int i = 0; i < 40; ++i) builder.Block("B" + std::to_string(i), {1.0 * i, 0, 0}, {i + 0.5, 1, 1});
  // A second B7, starting at 100. The answer 7 below shows that the earlier of the two is found.
  builder.Block("B7", {100, 0, 0}, {101, 1, 1});
  host::HostGeometry g = builder.Build();
  host::GeometryModel model(g);
  auto startOf = [&](const std::string& name) {
    CComPtr<IBody> body;
    if (model.BodyByName(name, &body) != S_OK || !body) return -1.0;
    double box[6] = {};
    body->GetBodyBox(box);
    return box[0];
  };
  // These lookups come before the edits so that the name index exists and can go stale.
  for (int i : {0, 39, 7, 20}) EXPECT_EQ(startOf("B" + std::to_string(i)), i) << i;
  // The order matters, since the places are those before the removal: B3 and B30 trade places, B10
  // is renamed, then B5 goes and the bodies behind it move down by one. B3 thus ends at place 29
  // and the renamed body at 9.
  std::swap(g.bodies[3], g.bodies[30]);
  g.bodies[10].name = "Renamed";
  g.bodies.erase(g.bodies.begin() + 5);
  const std::pair<const char*, double> after[] = {
      {"B3", 3}, {"B30", 30}, {"Renamed", 10}, {"B10", -1}, {"B5", -1}, {"B7", 7}, {"B39", 39}, {"B0", 0}};
  for (const auto& [name, start] : after) EXPECT_EQ(startOf(name), start) << name;
}

TEST(GeometryModel, DisconnectedObjectsAnswerRpcDisconnected) {
  host::HostGeometry g = SampleGeometry();
  // Declared outside the block so that both pointers outlive the model.
  CComPtr<IBody> held;
  CComPtr<IFeature> feature;
  {
    host::GeometryModel model(g);
    model.BodyByName("Block", &held);
    model.FirstFeature(&feature);
    model.Disconnect();
    long count = 0;
    EXPECT_EQ(held->GetFaceCount(&count), RPC_E_DISCONNECTED);
    // Fetched again, the object works.
    CComPtr<IBody> fresh;
    ASSERT_EQ(model.BodyByName("Block", &fresh), S_OK);
    // The old object is still held, so its address cannot have been reused and the difference is a
    // real one.
    EXPECT_NE(fresh.p, held.p);
    EXPECT_EQ(fresh->GetFaceCount(&count), S_OK);
    EXPECT_EQ(count, 12);
  }
  // The model is gone: objects still held are disconnected, not dangling.
  BSTR name = nullptr;
  EXPECT_EQ(feature->GetName(&name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr);
}

// Feature objects are kept by id in slots up to an id bound and by key past it: either way one object a
// feature while it lives, a new one after a disconnection, and an old one going leaves the new one kept.
TEST(FeatureObject, OneStableObjectPerFeatureOnBothSidesOfTheSlots) {
  host::HostGeometry g = SampleGeometry();
  // One id beyond the slots and one within them. They are set before the model is built; the
  // sub-feature keeps its own id as a third case.
  g.features[0].id = 70000;
  g.features[1].id = 65535;
  host::GeometryModel model(g);
  for (int id : {70000, 65535, g.features[0].subFeatures[0].id}) {
    const std::string key = "feature:" + std::to_string(id);
    CComPtr<IUnknown> first, second;
    ASSERT_EQ(model.Resolve(key, &first), S_OK) << id;
    ASSERT_EQ(model.Resolve(key, &second), S_OK) << id;
    EXPECT_EQ(first.p, second.p) << id;
    // Both old pointers are still held here, so the fresh object cannot take over the old address
    // and the inequality below is sound.
    model.Disconnect();
    CComPtr<IUnknown> fresh;
    ASSERT_EQ(model.Resolve(key, &fresh), S_OK) << id;
    EXPECT_NE(fresh.p, first.p) << id;
    // Releases the last references to the old object once the fresh one is registered under the
    // same id. If its going removed the entry by id alone, the next lookup would make yet another
    // object and the comparison with fresh would fail.
    first.Release();
    second.Release();
    CComPtr<IUnknown> again;
    ASSERT_EQ(model.Resolve(key, &again), S_OK) << id;
    EXPECT_EQ(again.p, fresh.p) << id;
    CComQIPtr<IFeature> feature(again);
    long answered = 0;
    ASSERT_TRUE(feature) << id;
    EXPECT_EQ(feature->GetID(&answered), S_OK) << id;
    EXPECT_EQ(answered, id);
  }
}

TEST(FeatureObject, TreeWalkAndSuppressionRaisesInsideTheCall) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  std::vector<int> raised;
  // The hook records each number as it is raised, so the list can be checked the moment a call
  // returns.
  model.SetChangeHook([&](int n) { raised.push_back(n); });
  CComPtr<IFeature> first;
  ASSERT_EQ(model.FirstFeature(&first), S_OK);
  BSTR type = nullptr;
  first->GetTypeName2(&type);
  EXPECT_EQ(com::ToCString(type), CString(u"Extrusion"));
  SysFreeString(type);
  CComPtr<IFeature> sub, owner, next, none;
  ASSERT_EQ(first->GetFirstSubFeature(&sub), S_OK);
  // The end of a chain of features is S_FALSE with no object, not an error.
  EXPECT_EQ(sub->GetNextSubFeature(&none), S_FALSE);
  sub->GetOwnerFeature(&owner);
  // The way back from the sub-feature gives the very object the walk started from.
  EXPECT_EQ(owner.p, first.p);
  ASSERT_EQ(first->GetNextFeature(&next), S_OK);
  long faces = 0;
  next->GetFaceCount(&faces);
  EXPECT_EQ(faces, 1);

  VARIANT_BOOL done = VARIANT_FALSE;
  // The states used here are 0, which suppresses, and 2, which brings the feature back; 7 is
  // refused as an invalid argument.
  ASSERT_EQ(next->SetSuppression(0, &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_EQ(raised, (std::vector<int>{30, 34, 58, 65}));
  // The change is written to the geometry the model was built on, not to a copy of it.
  EXPECT_TRUE(g.features[1].suppressed);
  raised.clear();
  next->SetSuppression(0, &done);  // already suppressed: nothing changes, nothing raised
  EXPECT_TRUE(raised.empty());
  next->SetSuppression(2, &done);
  EXPECT_FALSE(g.features[1].suppressed);
  EXPECT_EQ(next->SetSuppression(7, &done), E_INVALIDARG);

  CComPtr<IFeatureManager> manager;
  model.FeatureManager(&manager);
  long all = 0, top = 0;
  manager->GetFeatureCount(VARIANT_FALSE, &all);
  manager->GetFeatureCount(VARIANT_TRUE, &top);
  // The full count includes Sketch1, which hangs below the first feature; the top count leaves it
  // out.
  EXPECT_EQ(all, 3);
  EXPECT_EQ(top, 2);
  CComPtr<IFeature> byName;
  // The search by name goes down into sub-features and gives the same object as the walk did.
  EXPECT_EQ(manager->FeatureByName(u"Sketch1", &byName), S_OK);
  EXPECT_EQ(byName.p, sub.p);
}

TEST(FeatureObject, SpecificObjectsAnswerTheirRole) {
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("Bracket", {0, 0, 0}, {0.2, 0.1, 0.002})
                             .SheetMetal(0.002, 0.003, 0.25, 0.1)
                             .Bend("Bend1", 1.57, 0.003, 0.1)
                             .Feature("Sheet-Metal1", "SheetMetal")
                             .Member("Tube1", "tube.mrvprt", {0, 0, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003)
                             .CutList("Cut-List-Item1", 3, {"Tube1"})
                             .Feature("Louver1", "LibraryFeature")
                             .FeatureProperty("path", "lib/louver.mrvprt")
                             .Build();
  host::GeometryModel model(g);
  CComPtr<IFeatureManager> manager;
  model.FeatureManager(&manager);
  // Finds a feature by name and returns its specific object, or null if there is no such feature
  // or it has no such object. The pointers start empty, so the results need no check.
  auto specific = [&](const char16_t* name) {
    CComPtr<IFeature> f;
    manager->FeatureByName(name, &f);
    CComPtr<IDispatch> d;
    if (f) f->GetSpecificFeature2(&d);
    return d;
  };
  auto sheet = As<ISheetMetalFeatureData>(specific(u"Sheet-Metal1"));
  ASSERT_TRUE(sheet);
  double thickness = 0, length = 0, width = 0;
  sheet->GetThickness(&thickness);
  sheet->GetFlatPatternSize(&length, &width);
  // Exact comparison is right here: the number is handed through from the builder without
  // arithmetic.
  EXPECT_EQ(thickness, 0.002);
  EXPECT_EQ(length, 0.25);
  // The specific object of one role must not answer for another, because callers find out the role
  // by asking for the interface.
  EXPECT_FALSE(As<IBodyFolder>(specific(u"Sheet-Metal1")));

  auto member = As<IStructuralMemberFeatureData>(specific(u"Tube1"));
  ASSERT_TRUE(member);
  member->GetLength(&length);
  EXPECT_EQ(length, 1.0);
  auto folder = As<IBodyFolder>(specific(u"Cut-List-Item1"));
  ASSERT_TRUE(folder);
  long count = 0, type = 0;
  folder->GetBodyCount(&count);
  folder->GetCutListType(&type);
  // The folder counts its listed bodies, here Tube1 alone. The 3 given to CutList comes back as
  // the type below, not as a count.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, 3);
  auto library = As<ILibraryFeatureData>(specific(u"Louver1"));
  ASSERT_TRUE(library);
  library->GetInstanceCount(&count);
  EXPECT_EQ(count, 1);
}

// The triangles of a face: their areas add up to the face's (exactly for planes, closely for cylinders).
TEST(FaceObject, TessellationCoversTheFace) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  CComPtr<IBody> body;
  model.BodyByName("Block", &body);
  // A face id, the exact number of triangles and the allowed error as a share of the area. The
  // flat faces need just room for float rounding; the hole's wall gets 2 percent, since flat
  // triangles merely approximate a cylinder.
  struct Case {
    int face;
    size_t triangles;
    double tolerance;
  };
  for (const Case& c : {Case{1, 2, 1e-6}, Case{6, 2, 1e-6}, Case{7, 48, 0.02}}) {
    CComPtr<IUnknown> u;
    ASSERT_EQ(model.Resolve("face:Block#" + std::to_string(c.face), &u), S_OK);
    auto face = As<IFace2>(static_cast<IDispatch*>(static_cast<IFace2*>(u.p)));
    VARIANT tris;
    ASSERT_EQ(face->GetTessTriangles(&tris), S_OK);
    ASSERT_EQ(tris.vt, VT_ARRAY | VT_R4);
    LONG hi = -1;
    SafeArrayGetUBound(tris.parray, 1, &hi);
    // Nine floats per triangle, x, y and z for three corners, so 2 triangles give 18 values and 48
    // give 432.
    ASSERT_EQ(static_cast<size_t>(hi + 1), 9 * c.triangles) << c.face;
    float* v = nullptr;
    // Locks the array while its data is read directly. It must be unlocked again before
    // VariantClear, as a locked array cannot be destroyed.
    SafeArrayAccessData(tris.parray, reinterpret_cast<void**>(&v));
    double total = 0;
    for (size_t t = 0; t < c.triangles; ++t) {
      const float* p = v + 9 * t;
      // Two sides of the triangle from its first corner. Half the length of their cross product is
      // the area, whichever way round the corners run: sides (2, 0, 0) and (0, 3, 0) give (0, 0,
      // 6) and an area of 3.
      double ax = p[3] - p[0], ay = p[4] - p[1], az = p[5] - p[2], bx = p[6] - p[0], by = p[7] - p[1], bz = p[8] - p[2];
      double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
      total += std::sqrt(cx * cx + cy * cy + cz * cz) / 2;
    }
    SafeArrayUnaccessData(tris.parray);
    VariantClear(&tris);
    double area = 0;
    face->GetArea(&area);
    EXPECT_NEAR(total, area, area * c.tolerance) << c.face;
  }
}

TEST(FaceObject, MinimumDistanceBetweenFaces) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  // Resolves a face of Block by id. Temporaries made from it live to the end of the full
  // expression, so they can be used as both caller and argument.
  auto face = [&](int id) {
    CComPtr<IUnknown> u;
    model.Resolve("face:Block#" + std::to_string(id), &u);
    return As<IFace2>(static_cast<IDispatch*>(static_cast<IFace2*>(u.p)));
  };
  double d = -1, here[3], there[3];
  // Starts at 1 so that the 0 of a successful call must have been written.
  long status = 1;
  // Bottom and top of the block: its height apart; a side touches the bottom.
  ASSERT_EQ(face(5)->GetMinimumDistance(face(6), &d, here, there, &status), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(d, 0.02, 1e-15);
  // Also fixes the order of the points: the first lies on the face that is asked, the second on
  // the face passed in. Swapped, the difference would be -0.02.
  EXPECT_NEAR(there[2] - here[2], 0.02, 1e-15);
  face(1)->GetMinimumDistance(face(5), &d, here, there, &status);
  EXPECT_EQ(d, 0);
  // A missing second face fails the call, and the status is set to -1 as well.
  EXPECT_EQ(face(1)->GetMinimumDistance(nullptr, &d, here, there, &status), E_INVALIDARG);
  EXPECT_EQ(status, -1);
}

TEST(MeasureObject, EdgeLengthsAndFaceAreas) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  CComPtr<IBody> body;
  model.BodyByName("Block", &body);
  CComPtr<IMeasure> measure;
  ASSERT_EQ(CreateMeasure(nullptr, &measure), S_OK);
  VARIANT edges;
  body->GetEdges(&edges);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(measure->Calculate(edges, &ok), S_OK);
  VariantClear(&edges);
  EXPECT_EQ(ok, VARIANT_TRUE);
  double total = 0, single = -1;
  measure->GetTotalLength(&total);
  measure->GetLength(&single);
  // Four edges in each direction give 4 * 0.18 = 0.72, and the hole's rims add about 0.0503. Each
  // edge counts once here, unlike in a walk over loops.
  EXPECT_NEAR(total, 4 * (0.1 + 0.06 + 0.02) + 2 * 3.141592653589793 * 0.008, 1e-12);
  EXPECT_EQ(single, 0);  // several edges: no single reading
  CComPtr<IFace2> face;
  body->GetFirstFace(&face);
  VARIANT one;
  one.vt = VT_DISPATCH;
  // The variant borrows the pointer without adding a reference, so it must not be cleared; face
  // keeps the object alive during the call.
  one.pdispVal = face;
  measure->Calculate(one, &ok);
  double area = 0;
  measure->GetArea(&area);
  // With one face given, the single reading is filled: the first face is 0.06 x 0.02, or 0.0012.
  EXPECT_NEAR(area, 0.06 * 0.02, 1e-15);
}

// One calculate over faces of bodies given in turn counts each face in its own body, and a face of a body
// that is gone for nothing.
TEST(MeasureObject, FacesOfSeveralBodiesEachInTheirOwn) {
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("A", {0, 0, 0}, {0.1, 0.06, 0.02})
                             .Block("B", {1, 0, 0}, {1.3, 0.2, 0.1})
                             .Block("C", {2, 0, 0}, {2.1, 0.1, 0.1})
                             .Geometry();
  host::GeometryModel model(g);
  // Walks the body's face chain to the face at the given place, counted from one: 1 takes no step,
  // 2 takes one. It gives null when the chain ends first.
  auto face = [&](const char* body, int id) {
    CComPtr<IBody> b;
    model.BodyByName(body, &b);
    CComPtr<IFace2> first, f;
    b->GetFirstFace(&first);
    for (f = first; f && --id > 0;) {
      // A new pointer for each step, because the address of a smart pointer that still holds an
      // object must not be taken for output.
      CComPtr<IFace2> next;
      f->GetNextFace(&next);
      f = next;
    }
    return f;
  };
  auto areaOf = [](IFace2* f) {
    double a = 0;
    f->GetArea(&a);
    return a;
  };
  // The bodies alternate, so whatever is remembered from the previous face's body is wrong for the
  // next. The first face of B comes twice and counts twice.
  CComPtr<IFace2> given[] = {face("A", 1), face("B", 1), face("B", 2), face("A", 2), face("C", 1), face("B", 1)};
  // Computed while all three bodies exist. The face of C is left out, since its body is removed
  // before the measuring.
  const double expected = 2 * areaOf(given[1]) + areaOf(given[2]) + areaOf(given[0]) + areaOf(given[3]);
  // The face of B measures 0.02 and that of A 0.0012. Such a gap makes a face looked up in the
  // wrong body visible in the total.
  ASSERT_GT(areaOf(given[1]), 10 * areaOf(given[0]));
  // Must follow the collection of the faces: the list still holds an object for C whose entity is
  // now gone.
  g.bodies.pop_back();  // C
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 6);
  // The array adds its own reference to each object. The variant below takes the array over and
  // frees it with those references.
  for (LONG i = 0; i < 6; ++i) ASSERT_EQ(SafeArrayPutElement(array, &i, given[i].p), S_OK);
  CComVariant list;
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  CComPtr<IMeasure> measure;
  ASSERT_EQ(CreateMeasure(nullptr, &measure), S_OK);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(measure->Calculate(list, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  double total = 0;
  measure->GetTotalArea(&total);
  EXPECT_NEAR(total, expected, 1e-12);
}

// Each entity counts once for what it is, whichever of its dispatch interfaces it is handed as; an object
// that is no face or edge counts for nothing.
TEST(MeasureObject, TakesAnEntityThroughAnyOfItsInterfaces) {
  host::HostGeometry g = SampleGeometry();
  host::GeometryModel model(g);
  CComPtr<IBody> body;
  model.BodyByName("Block", &body);
  CComPtr<IFace2> face;
  body->GetFirstFace(&face);
  // The same face through a second interface, whose pointer may have a different address. The
  // measure has to recognise the object, not the pointer.
  CComQIPtr<IEntity> faceEntity(face);
  CComVariant edges;
  body->GetEdges(&edges);
  CComPtr<IDispatch> first;
  LONG at = 0;
  ASSERT_EQ(SafeArrayGetElement(edges.parray, &at, &first.p), S_OK);
  CComQIPtr<IEdge> edge(first);
  CComQIPtr<IEntity> edgeEntity(first);
  ASSERT_TRUE(faceEntity && edge && edgeEntity);
  CComPtr<IMeasure> measure;
  ASSERT_EQ(CreateMeasure(nullptr, &measure), S_OK);
  double length = 0;
  edge->GetLength(&length);

  // The face twice, the edge once, the measure as an object that is neither, and an empty slot.
  // The last two must add nothing and must not fail the call.
  IDispatch* given[] = {face, faceEntity, edgeEntity, measure, nullptr};
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, 5);
  for (LONG i = 0; i < 5; ++i) ASSERT_EQ(SafeArrayPutElement(array, &i, given[i]), S_OK);
  CComVariant list;
  list.vt = VT_ARRAY | VT_DISPATCH;
  list.parray = array;
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(measure->Calculate(list, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  double area = 0, single = -1, total = 0;
  measure->GetTotalArea(&area);
  measure->GetArea(&single);
  measure->GetTotalLength(&total);
  // Counting goes by slot, not by entity: the same face in two slots gives 2 * 0.0012 = 0.0024.
  EXPECT_NEAR(area, 2 * 0.06 * 0.02, 1e-15);
  EXPECT_EQ(single, 0);  // two faces
  EXPECT_NEAR(total, length, 1e-15);
  // Without this the comparison above would also hold for an edge measured as zero.
  EXPECT_GT(length, 0);
}

// A walk over a list longer than the measure looks ahead, of every length, where faces of two bodies,
// an edge, an empty slot and an object of no kind follow each other, totals what each entity measures alone.
TEST(MeasureObject, LongMixedListsTotalTheirEntitiesOneByOne) {
  host::HostGeometry g = host::TestModelBuilder()
                             .Block("A", {0, 0, 0}, {0.1, 0.06, 0.02})
                             .Block("B", {1, 0, 0}, {1.3, 0.2, 0.1})
                             .Geometry();
  host::GeometryModel model(g);
  CComPtr<IBody> a, b;
  model.BodyByName("A", &a);
  model.BodyByName("B", &b);
  CComVariant facesA, facesB, edgesB;
  a->GetFaces(&facesA);
  b->GetFaces(&facesB);
  b->GetEdges(&edgesB);
  auto element = [](const CComVariant& list, LONG i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(list.parray, &i, &item.p);
    return item;
  };
  CComPtr<IMeasure> measure;
  ASSERT_EQ(CreateMeasure(nullptr, &measure), S_OK);
  // Nine entries where kind or body changes at most steps. The two faces of A at the start are the
  // exception, so a run within one body is covered too.
  const CComPtr<IDispatch> cycle[] = {element(facesA, 0), element(facesA, 1), element(facesB, 0), element(edgesB, 0),
                                      nullptr,            element(facesB, 1), CComPtr<IDispatch>(measure),
                                      element(facesA, 2), element(facesB, 2)};
  // Measures one list and returns its total area and length. The array goes to the variant, which
  // frees it at the end of the call. Whether Calculate reports success is not looked at, as some
  // lists hold nothing measurable.
  auto measured = [&](const std::vector<IDispatch*>& items, double& area, double& length) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(items.size()));
    for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) SafeArrayPutElement(array, &i, items[i]);
    CComVariant list;
    list.vt = VT_ARRAY | VT_DISPATCH;
    list.parray = array;
    VARIANT_BOOL ok = VARIANT_FALSE;
    measure->Calculate(list, &ok);
    // Cleared before the readings, so a getter that writes nothing gives zero and not a value left
    // by the caller.
    area = length = 0;
    measure->GetTotalArea(&area);
    measure->GetTotalLength(&length);
  };
  std::vector<double> areas, lengths;
  // Each entry is first measured alone. These readings are the standard for the long lists, so the
  // test needs no areas or lengths worked out by hand.
  for (const auto& item : cycle) {
    double area = 0, length = 0;
    measured({item.p}, area, length);
    areas.push_back(area);
    lengths.push_back(length);
  }
  // Lengths 1 to 27, three rounds of the nine entries. A list therefore ends at each place of the
  // cycle three times, with varying numbers of entries left at the end for any looking ahead.
  for (size_t n = 1; n <= 3 * std::size(cycle); ++n) {
    std::vector<IDispatch*> items;
    double area = 0, length = 0;
    for (size_t i = 0; i < n; ++i) {
      // The index wraps around, so entry 9 is the first face of A again and follows a face of B.
      items.push_back(cycle[i % std::size(cycle)].p);
      area += areas[i % std::size(cycle)];
      length += lengths[i % std::size(cycle)];
    }
    double gotArea = -1, gotLength = -1;
    measured(items, gotArea, gotLength);
    EXPECT_NEAR(gotArea, area, 1e-12) << n;
    EXPECT_NEAR(gotLength, length, 1e-12) << n;
  }
}

}  // namespace
