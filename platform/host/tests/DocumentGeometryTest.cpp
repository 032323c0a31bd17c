// The document handing over to the geometry objects: bodies of a part through the document, their
// persistent references, identity and reference counts, and a part written and reopened with its geometry.
#include <gtest/gtest.h>

#include "com/RefLedger.h"
#include "host/DocumentFile.h"
#include "host/GeometryObjects.h"
#include "host/EntityCollectorInterface.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/HostObject.h"
#include "host/TestModelBuilder.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

// Checks that geometry reached through a document keeps its identity and gives back its
// references. Parts come from TestModelBuilder, either saved and reopened or added straight to the
// application. Bodies are fetched as arrays of objects and then compared by persistent reference,
// or by entity key through the collector. Both tests take a RefLedger mark before the application
// exists and do their work in an inner block, because the smart pointers must be gone before leaks
// since that mark are counted.
TEST(HostDocument, BodiesOfAPartKeepTheirReferenceAndIdentity) {
  hosttest::ScratchFolder folder;
  ModelDescription part = host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part("Default", "S235");
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(part, folder.Path("block.mrvprt"), error)) << error;
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<IModelDocument> doc;
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(folder.Path("block.mrvprt")), 1, 1, CComBSTR(u""), &errors, &warnings, &doc);
    ASSERT_TRUE(doc) << app->LastOpenError();
    CComQIPtr<IPartDocument> partDoc(doc.p);
    ASSERT_TRUE(partDoc);
    VARIANT bodies;
    ASSERT_EQ(partDoc->GetBodies(-1, VARIANT_FALSE, &bodies), S_OK);
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    LONG index = 0;
    IDispatch* first = nullptr;
    SafeArrayGetElement(bodies.parray, &index, &first);
    CComPtr<IDispatch> body;
    // SafeArrayGetElement has already added a reference for the caller, so Attach takes it over.
    // Plain assignment would add another, and the ledger would report the body as leaked.
    body.Attach(first);
    // Clearing the array drops its own references; the body lives on through the one just taken.
    VariantClear(&bodies);

    CComPtr<IModelExtension> extension;
    doc->Extension(&extension);
    VARIANT bytes;
    ASSERT_EQ(extension->GetPersistReference(body, &bytes), S_OK);
    CComPtr<IUnknown> again;
    long refError = -1;
    ASSERT_EQ(extension->GetObjectByPersistReference(bytes, &refError, &again), S_OK);
    long same = 0;
    // The two pointers have different interface types, so the application decides whether they
    // stand for the same object.
    app->IsSame(body, again, &same);
    EXPECT_EQ(same, 1);
    VariantClear(&bytes);
    // The feature is fetched just so that it is still held while CloseAll runs. Its release at the
    // end of the block must still balance in the ledger.
    CComPtr<IFeature> feature;
    doc->FirstFeature(&feature);
    app->CloseAll();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

namespace collectortest {

using namespace Morvhost;

// Turns an array of objects into their entity keys and clears the variant, so the caller may fill
// it again at once. Anything but an object array gives an empty list, and an element that is no
// host entity becomes "?" so that the count still shows it.
std::vector<std::string> KeysOf(VARIANT& list) {
  std::vector<std::string> keys;
  if (list.vt == (VT_ARRAY | VT_DISPATCH)) {
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      SafeArrayGetElement(list.parray, &i, &item);
      CComQIPtr<IHostEntity> entity(item);
      keys.push_back(entity ? entity->EntityKey() : std::string("?"));
    }
  }
  VariantClear(&list);
  return keys;
}

TEST(IEntityCollector, FacesEdgesAndBodiesOfThePartsVisibleSolidsAndTheSelectionByMark) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> document = app->AddDocument(host::TestModelBuilder()
                                                          .Block("A", {0, 0, 0}, {0.1, 0.1, 0.1})
                                                          .Block("Hidden", {0.2, 0, 0}, {0.3, 0.1, 0.1})
                                                          .Hidden()
                                                          .Cylinder("C", {0.5, 0, 0}, {0, 0, 1}, 0.01, 0.05)
                                                          .Part());
    CComQIPtr<IEntityCollector> collector(static_cast<IModelDocument*>(document.p));
    ASSERT_TRUE(collector);
    auto collection = [&](long number, long type = -1, long selectionMark = -1) {
      VARIANT list;
      VariantInit(&list);
      EXPECT_EQ(collector->GetCollection(number, type, selectionMark, &list), S_OK) << number;
      return KeysOf(list);
    };
    // The hidden block is left out of this body list, so index 1 is the cylinder C and not the
    // second block that was built.
    CComPtr<IDispatch> a, c;
    {
      VARIANT bodies;
      CComQIPtr<IPartDocument>(static_cast<IModelDocument*>(document.p))->GetBodies(0, VARIANT_TRUE, &bodies);
      LONG index = 0;
      SafeArrayGetElement(bodies.parray, &index, &a);
      index = 1;
      SafeArrayGetElement(bodies.parray, &index, &c);
      VariantClear(&bodies);
    }
    std::vector<std::string> faces, edges;
    for (IDispatch* body : {a.p, c.p}) {
      VARIANT list;
      CComQIPtr<IBody>(body)->GetFaces(&list);
      for (const std::string& key : KeysOf(list)) faces.push_back(key);
      CComQIPtr<IBody>(body)->GetEdges(&list);
      for (const std::string& key : KeysOf(list)) edges.push_back(key);
    }
    // A block has 6 faces and 12 edges; the cylinder adds 3 faces and 2 circular edges. That makes
    // 9 and 14, with nothing from the hidden block.
    ASSERT_EQ(faces.size(), 9u);
    ASSERT_EQ(edges.size(), 14u);
    EXPECT_EQ(collection(1), faces);
    EXPECT_EQ(collection(2), edges);
    EXPECT_EQ(collection(3), (std::vector<std::string>{"body:A", "body:C"}));
    // Collection 4 must list the 9 face keys first and the 14 edge keys after them.
    std::vector<std::string> facesAndEdges = faces;
    facesAndEdges.insert(facesAndEdges.end(), edges.begin(), edges.end());
    EXPECT_EQ(collection(4), facesAndEdges);

    EXPECT_TRUE(collection(5).empty()) << "nothing selected";
    VARIANT_BOOL done = VARIANT_FALSE;
    // C is selected first with mark 2, then A is appended with mark 0. The collection has to
    // follow the order of selection, not that of the model, and filtering by mark 2 leaves C
    // alone.
    CComQIPtr<ISelectable>(c)->Select(VARIANT_FALSE, 2, &done);
    CComQIPtr<ISelectable>(a)->Select(VARIANT_TRUE, 0, &done);
    EXPECT_EQ(collection(5), (std::vector<std::string>{"body:C", "body:A"}));
    EXPECT_EQ(collection(5, -1, 2), std::vector<std::string>{"body:C"});
    EXPECT_TRUE(collection(5, 12345, -1).empty()) << "no selected object of that type";

    VARIANT list;
    VariantInit(&list);
    // The numbers just outside the accepted 1 to 5 are refused as arguments, not answered with an
    // empty list.
    EXPECT_EQ(collector->GetCollection(6, -1, -1, &list), E_INVALIDARG);
    EXPECT_EQ(collector->GetCollection(0, -1, -1, &list), E_INVALIDARG);
    // Here the objects are let go before CloseAll, whereas the first test closes while it still
    // holds them. Neither order may leak.
    a.Release();
    c.Release();
    collector.Release();
    document.Release();
    app->CloseAll();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

}  // namespace collectortest
