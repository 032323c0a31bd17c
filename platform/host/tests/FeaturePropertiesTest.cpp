// A feature's custom properties through its property manager: a cut-list item keeps the cost text a costed
// body writes there, the write is a model edit (notifications, undo, saved with the document), and the
// manager reads what `IFeature::GetCustomProperty` reads.
#include <gtest/gtest.h>

#include "HostModelTestSupport.h"
#include "com/ConnectionPoint.h"
#include "com/LeakCheck.h"
#include "host/GeometryInterfaces.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

using namespace Morvhost;

namespace {

const char kFeaturePropertiesProfile[] = "profiles/square tube 40x40x3.mrvprt";

// Gives each test a new application with one part document, and helpers that reach a property by
// two routes: through the feature's manager (Read) and straight from the feature (FeatureText).
// Tests write by the first route and compare by the second.
class FeaturePropertyManager : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
    host::TestModelBuilder b;
    // Two cut lists, so that a write to one can be checked against the other. Plates starts with a
    // single property, Material; Beams is given none here.
    b.Member("Beam", kFeaturePropertiesProfile, {0, 0, 0}, {1, 0, 0}, 0.9, 0.04, 0.04, 0.003);
    b.Block("Plate", {0, 0, 1}, {0.2, 0.2, 1.01}).Feature("Boss", "Extrusion", {"Plate"});
    b.CutList("Beams", 3, {"Beam"});
    b.CutList("Plates", 1, {"Plate"}).FeatureProperty("Material", "Steel");
    document = app->AddDocument(b.Part());
  }
  void TearDown() override {
    // The document pointer goes before the application closes its documents, and the application
    // pointer before the base class's TearDown, so the fixture holds nothing by then.
    document.Release();
    if (app) app->CloseAll();
    app.Release();
    com::LeakCheckedTest::TearDown();
  }
  // Gives a null pointer when no feature has the name, as the result of the lookup is not
  // reported.
  CComPtr<IFeature> Feature(const char16_t* name) {
    CComPtr<IFeature> feature;
    document->FeatureByName(CComBSTR(name), &feature);
    return feature;
  }
  CComPtr<ICustomPropertyManager> Manager(const char16_t* feature) {
    // Querying a null feature gives null too, so an unknown name and a feature without this
    // interface both end in a null manager. Tests that keep the manager assert it first.
    CComQIPtr<IFeatureProperties> properties(Feature(feature));
    CComPtr<ICustomPropertyManager> manager;
    if (properties) {
      EXPECT_EQ(properties->CustomPropertyManager(&manager), S_OK);
    }
    return manager;
  }
  // Returns the first text Get hands out, not the resolved one, with a null string turned into
  // empty text. The HRESULT is dropped: callers tell a missing property from an empty one by the
  // code, 0 when found and 1 when absent.
  static CString Read(ICustomPropertyManager* manager, const char16_t* name, long* code = nullptr) {
    CComBSTR value, resolved;
    VARIANT_BOOL wasResolved = VARIANT_FALSE;
    // Stays -1 if Get writes no code, which matches neither expected answer.
    long result = -1;
    manager->Get(CComBSTR(name), VARIANT_TRUE, &value, &resolved, &wasResolved, &result);
    if (code) *code = result;
    return CString(value.m_str ? value.m_str : u"");
  }
  // Uses the feature without a null test, so the name must exist in the document.
  CString FeatureText(const char16_t* feature, const char16_t* name) {
    CComBSTR text;
    Feature(feature)->GetCustomProperty(name, &text);
    return CString(text.m_str ? text.m_str : u"");
  }

  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;
};

}  // namespace

TEST_F(FeaturePropertyManager, ACutListItemKeepsTheCostTextWrittenThroughItsManager) {
  CComPtr<ICustomPropertyManager> plates = Manager(u"Plates");
  ASSERT_TRUE(plates);
  long code = -1;
  EXPECT_EQ(Read(plates, u"material", &code), CString(u"Steel")) << "names compare without case";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(plates, u"Cost", &code), CString());
  EXPECT_EQ(code, 1);

  EXPECT_EQ(plates->Set(CComBSTR(u"Cost"), CComBSTR(u"12.50 EUR"), &code), S_OK);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(plates->Set(CComBSTR(u"COST"), CComBSTR(u"13.00 EUR"), &code), S_OK);  // replaces, adds no second
  EXPECT_EQ(FeatureText(u"Plates", u"Cost"), CString(u"13.00 EUR"));
  long count = 0;
  plates->GetCount(&count);
  // Material and Cost: three writes in different spellings would show here as extra entries.
  EXPECT_EQ(count, 2);
  // Another item keeps its own properties.
  EXPECT_EQ(Read(Manager(u"Beams"), u"Cost"), CString());

  EXPECT_EQ(plates->Delete(CComBSTR(u"cost"), &code), S_OK);
  EXPECT_EQ(code, 0);
  // Deleting a name that is already gone still succeeds as a call; the code of 1 alone tells that
  // nothing was removed.
  EXPECT_EQ(plates->Delete(CComBSTR(u"cost"), &code), S_OK);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(plates->Set(CComBSTR(u""), CComBSTR(u"x"), &code), E_INVALIDARG);
}

TEST_F(FeaturePropertyManager, TheListLengthIsReadAsTheFolderReadsIt) {
  CComPtr<ICustomPropertyManager> beams = Manager(u"Beams");
  ASSERT_TRUE(beams);
  long code = -1;
  const CString length = Read(beams, u"LENGTH", &code);
  EXPECT_EQ(length, FeatureText(u"Beams", u"LENGTH"));
  // Needed beside the comparison above, since two empty texts would agree as well. SetUp sets no
  // property of this name.
  EXPECT_FALSE(length.IsEmpty());
  EXPECT_EQ(code, 0);
}

TEST_F(FeaturePropertyManager, AWriteIsAModelEditNotifiedUndoneAndSaved) {
  // Declared before the sink that writes into it, so it outlives the sink.
  std::vector<std::string> log;
  hosttest::RecordingSink* sink = new hosttest::RecordingSink(&log);
  DWORD cookie = 0;
  ASSERT_EQ(AtlAdvise(static_cast<IModelDocument*>(document), sink, DPartDocEvents::kIID, &cookie), S_OK);
  // Drops the reference that came with new. From here the connection made by AtlAdvise keeps the
  // sink alive, and the raw pointer is not used again.
  sink->Release();

  long status = -1;
  // The record must be open before the write and finished before UndoLast, so that the write is
  // what gets undone.
  document->StartUndoRecord(&status);
  long code = -1;
  ASSERT_EQ(Manager(u"Plates")->Set(CComBSTR(u"Cost"), CComBSTR(u"9.99"), &code), S_OK);
  // Checked right after Set returns: both notifications have arrived by then, in this order.
  EXPECT_EQ(log, (std::vector<std::string>{"34()", "65()"}));
  VARIANT_BOOL done = VARIANT_FALSE;
  document->FinishUndoRecord(CComBSTR(u"cost"), 0, &done);
  document->UndoLast(&status);
  EXPECT_EQ(FeatureText(u"Plates", u"Cost"), CString());

  // The undo took the first text away, so another is written for saving. Its different value shows
  // which write the file holds.
  ASSERT_EQ(Manager(u"Plates")->Set(CComBSTR(u"Cost"), CComBSTR(u"7.25"), &code), S_OK);
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(document->SaveTo(folder.Path("saved.mrvprt"), error)) << error;
  // Ends the connection while the document is still open, which lets go of the sink.
  AtlUnadvise(static_cast<IModelDocument*>(document), DPartDocEvents::kIID, cookie);
  // Closing comes before opening the same path, so the text read below comes from the saved file
  // and not from the document in memory.
  app->CloseAll();
  document = app->OpenDocument(folder.Path("saved.mrvprt"), error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(FeatureText(u"Plates", u"Cost"), CString(u"7.25"));
}

TEST_F(FeaturePropertyManager, AManagerOfADisconnectedDocumentAnswersDisconnected) {
  // The manager is held across the disconnection; one fetched afterwards would be connected again,
  // as the last check shows.
  CComPtr<ICustomPropertyManager> plates = Manager(u"Plates");
  document->DisconnectEntities();
  long code = -1;
  EXPECT_EQ(plates->Set(CComBSTR(u"Cost"), CComBSTR(u"1"), &code), RPC_E_DISCONNECTED);
  EXPECT_EQ(code, 1);
  long count = -1;
  EXPECT_EQ(plates->GetCount(&count), RPC_E_DISCONNECTED);
  // Fetched again, the folder's manager works.
  EXPECT_EQ(Read(Manager(u"Plates"), u"Material"), CString(u"Steel"));
}
