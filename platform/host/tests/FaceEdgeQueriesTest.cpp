// The face's boolean query (the reference face of a sheet-metal body) and an edge's related object.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "host/GeometryObjects.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/TestModelBuilder.h"

namespace faceedgetest {

using namespace Morvhost;

struct LedgerBalance {
  com::RefLedger::Mark start = com::RefLedger::Snapshot();
  ~LedgerBalance() { EXPECT_EQ(com::RefLedger::LeaksSince(start), ""); }
};

template <class T>
std::vector<CComPtr<T>> Items(const VARIANT& array) {
  std::vector<CComPtr<T>> out;
  if (array.vt != (VT_ARRAY | VT_DISPATCH)) return out;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array.parray, 1, &lower);
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(array.parray, &i, &item);
    CComQIPtr<T> typed(item);
    out.push_back(CComPtr<T>(typed.p));
  }
  return out;
}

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
      VARIANT_BOOL yes = VARIANT_TRUE;
      ASSERT_EQ(second->IsReferenceFace(&yes), S_OK);
      long id = 0;
      face->GetId(&id);
      if (yes == VARIANT_TRUE) found.insert(id);
    }
    EXPECT_EQ(found, c.reference) << c.body;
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
  auto all = Items<IEdge2>(edges);
  ASSERT_FALSE(all.empty());
  model.Disconnect();
  CComPtr<IDispatch> related;
  EXPECT_EQ(all[0]->GetRelatedObject(&related), RPC_E_DISCONNECTED);
  EXPECT_FALSE(related);
}

}  // namespace faceedgetest
