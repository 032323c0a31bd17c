// The document handing over to the geometry objects: bodies of a part through the document, their
// persistent references, identity and reference counts, and a part written and reopened with its geometry.
#include <gtest/gtest.h>

#include "com/RefLedger.h"
#include "host/DocumentFile.h"
#include "host/GeometryObjects.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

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
    body.Attach(first);
    VariantClear(&bodies);

    CComPtr<IModelExtension> extension;
    doc->Extension(&extension);
    VARIANT bytes;
    ASSERT_EQ(extension->GetPersistReference(body, &bytes), S_OK);
    CComPtr<IUnknown> again;
    long refError = -1;
    ASSERT_EQ(extension->GetObjectByPersistReference(bytes, &refError, &again), S_OK);
    long same = 0;
    app->IsSame(body, again, &same);
    EXPECT_EQ(same, 1);
    VariantClear(&bytes);
    CComPtr<IFeature> feature;
    doc->FirstFeature(&feature);
    app->CloseAll();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}
