// The user's edits a test driver makes on a document raise, inside the call and in the host's order,
// the document notifications with their arguments; a refused edit raises nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "HostModelTestSupport.h"
#include "com/ConnectionPoint.h"
#include "com/LeakCheck.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"

using namespace Morvhost;

namespace {

using Log = std::vector<std::string>;

// A test opens a document through Open, which subscribes a recording sink to it, then runs tables
// of edits through Check. The sinks made by Open write to the one log, so steps whose
// notifications are to be told apart must empty it in between.
class HostDocumentDriverEdits : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
  }
  void TearDown() override {
    // The documents are closed while the application can still be called, and the fixture gives up
    // its reference before the base's TearDown runs.
    app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  // events names the notification interface to subscribe to; a part's and an assembly's differ.
  // The connection takes its own reference to the sink, so Release gives up the test's. The cookie
  // is dropped, so a test cannot unsubscribe this sink later.
  CComPtr<HostDocument> Open(ModelDescription description, REFIID events) {
    CComPtr<HostDocument> doc = app->AddDocument(std::move(description));
    auto* sink = new hosttest::RecordingSink(&log);
    DWORD cookie = 0;
    AtlAdvise(static_cast<IModelDocument*>(doc.p), sink, events, &cookie);
    sink->Release();
    return doc;
  }
  // Swapping hands over what was recorded since the last call and leaves log empty, so the next
  // comparison sees only what came after.
  Log Take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  // One row of a table. raised holds the exact expected order, one string for each notification:
  // its number, then its arguments in brackets, so 18(3,Round1) is number 18 with the arguments 3
  // and Round1. An empty list demands silence.
  struct Edit {
    const char* what;
    std::function<HRESULT()> act;
    HRESULT answer;
    Log raised;
  };
  // The rows run in order on the same document, each starting from what the earlier ones left, so
  // moving or removing a row can change what later rows must expect.
  void Check(const std::vector<Edit>& edits) {
    for (const auto& edit : edits) {
      // The edit runs before the log is taken, so a notification raised only after the call
      // returned would be missing from its own row. EXPECT lets the later rows run after a
      // mismatch.
      EXPECT_EQ(edit.act(), edit.answer) << edit.what;
      EXPECT_EQ(Take(), edit.raised) << edit.what;
    }
  }

  // The sinks keep a pointer to this member. It is declared before app, so it is destroyed after
  // it.
  Log log;
  CComPtr<HostApplication> app;
};

// The run of notifications that closes a feature's insertion, edit and deletion; a rename raises
// 58 alone.
const Log kModelChanged = {"30(object)", "34()", "58()", "65()"};
Log Then(Log first, const Log& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// A block with four cuts, the last with a sketch under it.
ModelDescription FourCuts() {
  host::TestModelBuilder b;
  b.Block("Base", {0, 0, 0}, {0.1, 0.1, 0.02});
  for (const char* name : {"Cut1", "Cut2", "Cut3", "Cut4"}) b.Feature(name, "Cut");
  b.SubFeature("Sketch4", "ProfileFeature");
  return b.Part();
}

// The name a feature object answers, or "failed".
std::string NameOf(IFeature* f) {
  BSTR name = nullptr;
  const HRESULT hr = f->GetName(&name);
  std::string text = SUCCEEDED(hr) ? CString(name).ToUtf8() : "failed";
  SysFreeString(name);
  return text;
}

}  // namespace

TEST_F(HostDocumentDriverEdits, PartEditsRaiseTheirNotificationsInHostOrder) {
  hosttest::ScratchFolder folder;
  host::TestModelBuilder b;
  b.Block("Base", {0, 0, 0}, {0.1, 0.1, 0.02});
  b.Feature("Boss-Extrude1", "Extrusion");
  ModelDescription description = b.Part();
  ModelConfiguration second = description.configurations[0];
  second.name = u"Long";
  second.id = 2;
  description.configurations.push_back(second);
  CComPtr<HostDocument> doc = Open(description, DPartDocEvents::kIID);
  const CString saved = folder.Path("edited.mrvprt");
  // Fillet1 from the first row is the name taken in the second; it becomes Round1 in the rename
  // and is deleted under that name, so deleting it again is refused. The plain save must follow
  // the save under a new name, whose path it reports.
  Check({
      {"insert a feature", [&] { return doc->InsertFeature(u"Fillet1", u"Fillet"); }, S_OK,
       Then({"16(3,Fillet1)", "25(object,null)"}, kModelChanged)},
      {"insert under a name taken", [&] { return doc->InsertFeature(u"Fillet1", u"Fillet"); }, E_INVALIDARG, {}},
      {"edit it", [&] { return doc->EditFeature(u"Fillet1"); }, S_OK, Then({"24(object)"}, kModelChanged)},
      {"rename it", [&] { return doc->RenameFeature(u"Fillet1", u"Round1"); }, S_OK, {"58()"}},
      {"delete it", [&] { return doc->DeleteFeature(u"Round1"); }, S_OK, Then({"18(3,Round1)"}, kModelChanged)},
      {"delete what is gone", [&] { return doc->DeleteFeature(u"Round1"); }, E_INVALIDARG, {}},
      {"rename a configuration", [&] { return doc->RenameConfiguration(u"Long", u"Longer"); }, S_OK,
       {"19(1,Long,Longer)"}},
      {"select a body and a feature", [&] { return doc->UserSelect({u"Base", u"Boss-Extrude1"}); }, S_OK,
       {"5()", "70()"}},
      {"select what is not there", [&] { return doc->UserSelect({u"Nothing"}); }, E_INVALIDARG, {}},
      {"clear the selection", [&] { return doc->UserClearSelection(); }, S_OK, {"17()"}},
      {"save under a new name", [&] { return doc->UserSaveAs(saved); }, S_OK,
       {"6(" + saved.ToUtf8() + ")", "9()"}},
      {"save", [&] { return doc->UserSave(); }, S_OK, {"26(" + saved.ToUtf8() + ")", "9()"}},
      {"reload", [&] { return doc->Reload(); }, S_OK, {"20()"}},
      {"force a rebuild", [&] { return doc->ForceRebuild(); }, S_OK, {"42()", "58()", "65()"}},
      {"components are an assembly's", [&] { return doc->AddComponent(u"x-1", u"x.mrvprt"); }, E_INVALIDARG, {}},
      {"resolving too", [&] { return doc->ResolveLightweightComponents(); }, E_INVALIDARG, {}},
      {"reloading them too", [&] { return doc->ReloadComponents(); }, E_INVALIDARG, {}},
  });
  EXPECT_TRUE(doc->Selection().empty());
  EXPECT_EQ(doc->Description().configurations[1].name, CString(u"Longer"));
  // What was saved reads back with the edits.
  ModelDescription read;
  std::string error;
  ASSERT_TRUE(DocumentFile::Read(saved, read, error)) << error;
  // The fillet was inserted and deleted before the save, and the block is a body, so one feature
  // is left. ASSERT guards the index on the next line.
  ASSERT_EQ(read.configurations[0].geometry.features.size(), 1u);
  EXPECT_EQ(read.configurations[0].geometry.features[0].name, "Boss-Extrude1");
}

TEST_F(HostDocumentDriverEdits, AssemblyEditsRaiseTheirNotificationsInHostOrder) {
  hosttest::ScratchFolder folder;
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.01});
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(b.Part(), folder.Path("plate.mrvprt"), error)) << error;
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  // An assembly without components, put together by hand. activeConfiguration refers to a
  // configuration by name, so it must match the one added below.
  assembly.activeConfiguration = u"Default";
  ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  assembly.configurations.push_back(configuration);
  CComPtr<HostDocument> doc = Open(assembly, DAssemblyDocEvents::kIID);
  std::vector<std::string> appLog;
  auto* appSink = new hosttest::RecordingSink(&appLog);
  // The name is put before the number in this sink's entries, as in app31(868,0). A separate log
  // keeps them out of the document's rows.
  appSink->name = "app";
  DWORD appCookie = 0;
  AtlAdvise(static_cast<IMorvApp*>(app.p), appSink, DMorvhostEvents::kIID, &appCookie);
  appSink->Release();
  // An assembly numbers its notifications differently from a part: a reload raises 24 here and 20
  // there. plate-1 is base-1 from the second row on, so the third is refused. The last two
  // arguments of 25 are the state before and after: 2,0 when the resolved base-1 is suppressed.
  Check({
      {"add a component", [&] { return doc->AddComponent(u"plate-1", folder.Path("plate.mrvprt")); }, S_OK,
       {"18(2,plate-1)", "65()"}},
      {"rename it", [&] { return doc->RenameComponent(u"plate-1", u"base-1"); }, S_OK, {"19(2,plate-1,base-1)"}},
      {"rename onto nothing", [&] { return doc->RenameComponent(u"plate-1", u"x-1"); }, E_INVALIDARG, {}},
      {"select it", [&] { return doc->UserSelect({u"base-1"}); }, S_OK, {"86()"}},
      {"edit it in context", [&] { return doc->EditComponentInContext(u"base-1"); }, S_OK, {"14()", "15(object,1)"}},
      {"suppress it", [&] {
         // The state changes through the component's own object, yet the document's sink must hear
         // of it. The pointer is released when the lambda returns, before the next row deletes the
         // component.
         CComPtr<IComponent> component;
         doc->GetComponentByName(CComBSTR(u"base-1"), &component);
         long status = 0;
         return component->SetSuppression(mrvComponentSuppressed, &status);
       },
       S_OK, {"25(2,base-1,2,0)", "81(object)", "65()"}},
      {"delete it", [&] { return doc->DeleteComponent(u"base-1"); }, S_OK, {"20(2,base-1)", "65()"}},
      {"reload", [&] { return doc->Reload(); }, S_OK, {"24()"}},
      {"features are a part's", [&] { return doc->InsertFeature(u"Cut1", u"Cut"); }, E_INVALIDARG, {}},
  });
  // Regeneration and the components' documents: only lightweight components change state, each raising
  // 25 before 36.
  Check({{"add two components", [&] {
            // Only the second answer is returned, but the log covers both calls, so a refused
            // first addition would show as missing entries.
            doc->AddComponent(u"pipe-1", folder.Path("plate.mrvprt"));
            return doc->AddComponent(u"pipe-2", folder.Path("plate.mrvprt"));
          },
          S_OK, {"18(2,pipe-1)", "65()", "18(2,pipe-2)", "65()"}}});
  // With base-1 deleted, pipe-1 is at position 0. Writing the state straight into the description
  // raises nothing, so the next table still starts with an empty log.
  doc->Description().configurations[0].components[0].suppression = mrvComponentFullyLightweight;
  // pipe-1 goes from 4 to 2 and raises 25; pipe-2 was not lightweight and raises none. The second
  // resolve finds nothing to change and still raises 36, 42 and 65.
  Check({
      {"resolve the lightweight one", [&] { return doc->ResolveLightweightComponents(); }, S_OK,
       {"25(2,pipe-1,4,2)", "36()", "42()", "65()"}},
      {"resolve with none left", [&] { return doc->ResolveLightweightComponents(); }, S_OK, {"36()", "42()", "65()"}},
      {"reload the components", [&] { return doc->ReloadComponents(); }, S_OK, {"35()", "42()", "65()"}},
      {"force a rebuild", [&] { return doc->ForceRebuild(); }, S_OK, {"63()", "42()", "74()", "65()", "29()"}},
  });
  EXPECT_EQ(doc->Description().configurations[0].components[0].suppression, mrvComponentFullyResolved);
  // The edit in context runs as command 868, started and ended around 14 and 15.
  EXPECT_EQ(appLog, (Log{"app31(868,0)", "app29(868,0)"}));
  // appLog is local to the test while the application lives until TearDown, so the sink has to be
  // unsubscribed here; otherwise a notification raised while closing could be written to a
  // destroyed log.
  AtlUnadvise(static_cast<IMorvApp*>(app.p), DMorvhostEvents::kIID, appCookie);
}

// An assembly of more components than are scanned one by one is searched through an index by name, which
// follows the edits: added, renamed, deleted, and a name changed in place without a note of the edit.
TEST_F(HostDocumentDriverEdits, ComponentsOfALargeAssemblyAreFoundByNameThroughItsEdits) {
  hosttest::ScratchFolder folder;
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.01});
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(b.Part(), folder.Path("plate.mrvprt"), error)) << error;
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  assembly.configurations.push_back(configuration);
  CComPtr<HostDocument> doc = Open(assembly, DAssemblyDocEvents::kIID);
  // The count must stay above the number that is still scanned one by one, or the index would not
  // be exercised. plate-1 goes to position 0 and plate-100 to position 99.
  for (int i = 1; i <= 100; ++i)
    ASSERT_EQ(doc->AddComponent(CString::FromUtf8("plate-" + std::to_string(i)), folder.Path("plate.mrvprt")), S_OK);
  auto found = [&](const char16_t* name) {
    CComPtr<IComponent> component;
    return doc->GetComponentByName(CComBSTR(name), &component) == S_OK && component;
  };
  EXPECT_TRUE(found(u"plate-1"));
  EXPECT_TRUE(found(u"plate-100"));
  EXPECT_FALSE(found(u"plate-101"));
  // Both names are asked for: the old one would betray an entry left behind, the new one an entry
  // not added.
  ASSERT_EQ(doc->RenameComponent(u"plate-50", u"base-50"), S_OK);
  EXPECT_FALSE(found(u"plate-50"));
  EXPECT_TRUE(found(u"base-50"));
  // The components after plate-7 move down by one, plate-8 from position 7 to 6, so a position
  // remembered from before the deletion would now lead to plate-9.
  ASSERT_EQ(doc->DeleteComponent(u"plate-7"), S_OK);
  EXPECT_FALSE(found(u"plate-7"));
  EXPECT_TRUE(found(u"plate-8"));
  // This write tells the document nothing. The old name must miss although it was found before, so
  // a hit has to be compared with the component's present name; the new name must be found
  // although no edit announced it.
  doc->Description().configurations[0].components[0].name = u"moved-1";
  EXPECT_FALSE(found(u"plate-1"));
  EXPECT_TRUE(found(u"moved-1"));
  EXPECT_TRUE(found(u"plate-2"));
}

// A feature object finds its feature by id at every call; the tree may have moved under it since.
TEST_F(HostDocumentDriverEdits, FeatureObjectsFollowTheirFeaturesThroughEdits) {
  CComPtr<HostDocument> doc = Open(FourCuts(), DPartDocEvents::kIID);
  auto feature = [&](const char16_t* name) {
    CComPtr<IFeature> f;
    doc->FeatureByName(CComBSTR(name), &f);
    return f;
  };
  CComPtr<IFeature> cut1 = feature(u"Cut1"), cut3 = feature(u"Cut3"), sketch = feature(u"Sketch4");
  ASSERT_TRUE(cut1 && cut3 && sketch);
  EXPECT_EQ(NameOf(cut3), "Cut3");
  EXPECT_EQ(NameOf(sketch), "Sketch4");
  // Cut3 moves from position 2 to 1, and Cut4 with its sketch from 3 to 2, while the objects are
  // held.
  ASSERT_EQ(doc->DeleteFeature(u"Cut2"), S_OK);
  EXPECT_EQ(NameOf(cut3), "Cut3");
  EXPECT_EQ(NameOf(sketch), "Sketch4");
  ASSERT_EQ(doc->InsertFeature(u"Cut5", u"Cut"), S_OK);
  auto& features = doc->ActiveGeometry().features;
  // Reversing leaves the count as it was, so the size of the list cannot tell that a remembered
  // position is stale; the id found there has to be compared.
  std::reverse(features.begin(), features.end());  // an edit that bypasses the document
  EXPECT_EQ(NameOf(cut1), "Cut1");
  EXPECT_EQ(NameOf(cut3), "Cut3");
  EXPECT_EQ(NameOf(sketch), "Sketch4");
  // The object of a deleted feature must fail, not answer for whichever feature has taken its
  // position.
  ASSERT_EQ(doc->DeleteFeature(u"Cut3"), S_OK);
  EXPECT_EQ(NameOf(cut3), "failed");
  EXPECT_EQ(NameOf(sketch), "Sketch4");
  Take();
}

// Ids outside the range the index keeps in a plain array (a document's own numbering) are found the same
// way, beside ids inside it, before and after the tree moves under them.
TEST_F(HostDocumentDriverEdits, FeatureObjectsOfFarIdsFollowTheirFeatures) {
  CComPtr<HostDocument> doc = Open(FourCuts(), DPartDocEvents::kIID);
  auto& features = doc->ActiveGeometry().features;
  // Cut1 to Cut4 get these in turn, all different. A plain array reaching up to the last,
  // 1073741824, would need over a billion entries.
  const int ids[] = {-7, 70000, 3, 1 << 30};
  ASSERT_GE(features.size(), std::size(ids));
  // The ids are set before any feature object is made, because an object looks its feature up by
  // id.
  for (size_t k = 0; k < std::size(ids); ++k) features[k].id = ids[k];
  ASSERT_FALSE(features.back().subFeatures.empty());
  features.back().subFeatures.front().id = 65536;
  const char16_t* const names[] = {u"Cut1", u"Cut2", u"Cut3", u"Sketch4"};
  std::vector<CComPtr<IFeature>> objects;
  for (const char16_t* name : names) {
    CComPtr<IFeature> f;
    doc->FeatureByName(CComBSTR(name), &f);
    ASSERT_TRUE(f) << CString(name).ToUtf8();
    objects.push_back(f);
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < objects.size(); ++k) EXPECT_EQ(NameOf(objects[k]), CString(names[k]).ToUtf8()) << pass;
    std::reverse(features.begin(), features.end());  // an edit that bypasses the document
  }
  Take();
}

// The same for body objects, whose bodies move when others go or the list is rebuilt.
TEST_F(HostDocumentDriverEdits, BodyObjectsFollowTheirBodiesThroughEdits) {
  host::TestModelBuilder b;
  b.Block("A", {0, 0, 0}, {0.01, 0.01, 0.01});
  b.Block("B", {0, 0, 0}, {0.02, 0.02, 0.02});
  b.Block("C", {0, 0, 0}, {0.03, 0.03, 0.03});
  CComPtr<HostDocument> doc = Open(b.Part(), DPartDocEvents::kIID);
  CComQIPtr<IPartDocument> part(static_cast<IModelDocument*>(doc.p));
  CComPtr<IEnumBodies> list;
  ASSERT_EQ(part->EnumBodies(-1, &list), S_OK);
  std::vector<CComPtr<IBody>> bodies(3);
  for (auto& body : bodies) {
    ULONG fetched = 0;
    ASSERT_EQ(list->Next(1, &body, &fetched), S_OK);
  }
  auto size = [](IBody* body) {
    double box[6] = {};
    return body->GetBodyBox(box) == S_OK ? box[3] - box[0] : -1.0;
  };
  EXPECT_DOUBLE_EQ(size(bodies[2]), 0.03);
  // Their persistent references resolve through the same edits.
  std::vector<CComVariant> references(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(doc->GetPersistReference(bodies[i], &references[i]), S_OK);
  // -1 means that the reference did not resolve or its body did not answer, -2 that it resolved to
  // something other than a body; a positive value is the width along x, which differs for A, B and
  // C.
  auto resolved = [&](size_t i) {
    CComPtr<IUnknown> object;
    long error = -1;
    if (doc->GetObjectByPersistReference(references[i], &error, &object) != S_OK) return -1.0;
    CComQIPtr<IBody> body(object);
    return body ? size(body) : -2.0;
  };
  EXPECT_DOUBLE_EQ(resolved(1), 0.02);
  auto& geometry = doc->ActiveGeometry().bodies;
  std::reverse(geometry.begin(), geometry.end());
  EXPECT_DOUBLE_EQ(size(bodies[0]), 0.01);
  EXPECT_DOUBLE_EQ(size(bodies[2]), 0.03);
  EXPECT_DOUBLE_EQ(resolved(0), 0.01);
  EXPECT_DOUBLE_EQ(resolved(2), 0.03);
  // The reversed list C, B, A becomes C, A, so A now stands at position 1, where B was. The object
  // and the reference of B must fail instead of answering with A's 0.01.
  geometry.erase(geometry.begin() + 1);  // B
  EXPECT_DOUBLE_EQ(size(bodies[1]), -1.0);
  EXPECT_DOUBLE_EQ(size(bodies[0]), 0.01);
  EXPECT_DOUBLE_EQ(size(bodies[2]), 0.03);
  EXPECT_DOUBLE_EQ(resolved(1), -1.0);
  EXPECT_DOUBLE_EQ(resolved(0), 0.01);
  EXPECT_DOUBLE_EQ(resolved(2), 0.03);
  Take();
}

// Selecting a feature with its patterns takes every pattern seeded by it; deleting the selection deletes
// those features (each raising what deleting raises) and keeps what cannot be deleted selected.
TEST_F(HostDocumentDriverEdits, SelectionWithPatternsIsDeletedAsTheUserWould) {
  host::TestModelBuilder b;
  b.Block("Base", {0, 0, 0}, {0.1, 0.1, 0.02});
  b.Feature("Hole1", "HoleWzd");
  // LastTreeId gives the id of the feature just added, so it is read before the next one is; the
  // patterns below name their seeds by these ids.
  const int hole = b.LastTreeId();
  b.Feature("Slot1", "Cut");
  const int slot = b.LastTreeId();
  b.Feature("LPattern1", "LPattern").Pattern(3, 1, 0, {hole});
  b.Feature("Mirror1", "MirrorPattern").Pattern(2, 1, 0, {hole});
  b.Feature("LPattern2", "LPattern").Pattern(2, 1, 0, {slot});
  CComPtr<HostDocument> doc = Open(b.Part(), DPartDocEvents::kIID);
  CComQIPtr<IModelDocSelectionEdit> edit(static_cast<IModelDocument*>(doc.p));
  ASSERT_TRUE(edit);
  CComPtr<IFeature> feature;
  ASSERT_EQ(doc->FeatureByName(CComBSTR(u"Hole1"), &feature), S_OK);
  ASSERT_EQ(doc->UserSelect({u"Base"}), S_OK);
  Take();
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(edit->SelectFeatureWithPatterns(feature, VARIANT_TRUE, 0, &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  Log selected;
  for (auto& item : doc->Selection()) {
    CComQIPtr<IFeature> f(item.object);
    BSTR name = nullptr;
    if (f) f->GetName(&name);
    selected.push_back(f ? CString(name).ToUtf8() : "body");
    SysFreeString(name);
  }
  EXPECT_EQ(selected, (Log{"body", "Hole1", "LPattern1", "Mirror1"}));
  feature = nullptr;

  ASSERT_EQ(edit->DeleteSelection(1, &done), S_OK);
  EXPECT_EQ(done, VARIANT_FALSE);  // the body cannot be deleted this way and stays selected
  EXPECT_EQ(doc->Selection().size(), 1u);
  // Each of the three features raises its whole run of five before the next one starts, fifteen
  // entries in all.
  EXPECT_EQ(Take(), Then(Then(Then({"18(3,Hole1)"}, kModelChanged), Then({"18(3,LPattern1)"}, kModelChanged)),
                         Then({"18(3,Mirror1)"}, kModelChanged)));
  std::vector<std::string> left;
  for (const auto& f : doc->Description().configurations[0].geometry.features) left.push_back(f.name);
  EXPECT_EQ(left, (std::vector<std::string>{"Slot1", "LPattern2"}));
  EXPECT_EQ(edit->SelectFeatureWithPatterns(nullptr, VARIANT_FALSE, 0, &done), E_INVALIDARG);

  // Deleting a seed alone takes the pattern it leaves without seeds, so the model still saves.
  hosttest::ScratchFolder folder;
  // Slot1 is the only seed of LPattern2. The deletion of the seed is announced in full before that
  // of the pattern, ten entries in all.
  EXPECT_EQ(doc->DeleteFeature(u"Slot1"), S_OK);
  EXPECT_EQ(Take(), Then(Then({"18(3,Slot1)"}, kModelChanged), Then({"18(3,LPattern2)"}, kModelChanged)));
  EXPECT_EQ(doc->UserSaveAs(folder.Path("left.mrvprt")), S_OK);
}
