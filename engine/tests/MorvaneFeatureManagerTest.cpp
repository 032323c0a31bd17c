/*
 * Checks how the feature manager walks a body, which features it reports as new, and what it
 * forgets when the model changes, then checks the index that links an id to its visited pairs.
 * Most tests open the same built bracket part, attach a manager, fill its visit set and walk one
 * body. A walk works on the current entry, which is looked up by body and configuration and has to
 * be set before features are collected. The entry keeps the ids between walks, so a repeated walk
 * over an unchanged body normally reports no members.
 */
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MorvaneFeatureManager.h"

using namespace Morvhost;
using Weldment::FeatureEntry;
using Weldment::MorvaneFeatureManager;

namespace {

// EdgeFlange is not in this set, yet its sub-feature Bend4 is still expected from a walk, because
// sub-features are matched by their own type.
const char16_t* const kSheetMetalVisitSet[] = {
    u"LibraryFeature", u"FormToolInstance", u"Hem",       u"OneBend",     u"RuledBend",
    u"SketchBend",     u"MacroFeature",     u"SMWeldBead", u"CrossBreak",  u"SheetMetal",
    u"SweptBend",      u"ToroidalBend",     u"Chamfer",   u"Fillet",      u"Cavity"};

// A sheet-metal body with a hem of two counted bends (and one swept bend), features that a walk must
// skip, and a second body.
host::TestModelBuilder BracketModel() {
  // Builder calls depend on their order: sub-features, properties and faces belong to what was
  // added just before them.
  host::TestModelBuilder b;
  // The 0.002 given as the first sheet-metal figure is what the walk must report as
  // SheetMetalValue.
  b.Block("Sheet", {0, 0, 0}, {0.2, 0.1, 0.002}).SheetMetal(0.002, 0.001, 0.2, 0.1);
  b.Feature("Sheet-Metal1", "SheetMetal");
  b.Feature("Hem1", "Hem").SubFeature("Bend1", "OneBend").FeatureFaces({1});
  // The hem's count ignores case, so the lower-case "sketchbend" counts along with Bend1 and gives
  // 2, while the swept bend adds nothing.
  b.SubFeature("Bend2", "sketchbend").SubFeature("Bend3", "SweptBend");
  b.Feature("Chamfer1", "Chamfer").FeatureFaces({2});
  b.Feature("Lower", "hem").FeatureFaces({3});  // the visit set is exact
  b.Feature("Edge-Flange1", "EdgeFlange").SubFeature("Bend4", "OneBend").FeatureFaces({4});
  // Bend5 has a walked type and a face of the sheet, so only its frozen state keeps it out of the
  // members.
  b.SubFeature("Bend5", "RuledBend").FeatureProperty("frozen", "1").FeatureFaces({4});
  b.Feature("Fillet1", "Fillet").FeatureFaces({5});
  b.Block("Other", {0.3, 0, 0}, {0.4, 0.1, 0.1});
  b.Feature("Stray", "Chamfer", {"Sheet", "Other"}).FeatureFaces({1});  // lists Sheet, cuts Other
  return b;
}

class MorvaneFeatureManagerTest : public enginetest::HostModelTest {
 protected:
  // The entry is made current first because CollectFeatures receives only the body and puts its
  // results in the current entry. The configuration is part of the lookup, so one body can have
  // several entries.
  void Walk(MorvaneFeatureManager& manager, IBody* body, int configuration = 1) {
    manager.SetCurrentEntry(&manager.GetFeatureEntry(body, configuration));
    manager.CollectFeatures(body);
  }
  // A manager starts with an empty visit set, and a walk with an empty set finds nothing, so each
  // test that expects members has to come through here.
  void Start(MorvaneFeatureManager& manager) {
    CComPtr<IMorvApp> hostApp(app.p);
    manager.Attach(hostApp, model);
    for (const char16_t* name : kSheetMetalVisitSet) manager.VisitSet().insert(name);
  }
  // Flattens each member to "name:key:bendCount", so "Hem1:2:2" is a hem with factory key 2 and
  // two counted bends. One comparison then covers content and order, and a failure prints readable
  // text.
  static std::vector<std::string> Members(const FeatureEntry& entry) {
    std::vector<std::string> out;
    for (const auto& m : entry.Members)
      out.push_back(m.name.ToUtf8() + ":" + std::to_string(m.key) + ":" + std::to_string(m.bendCount));
    return out;
  }
};

}  // namespace

using MorvaneFeatureManager_ = MorvaneFeatureManagerTest;

TEST_F(MorvaneFeatureManager_, FirstWalkFindsEachCostedFeatureOnce) {
  Open(BracketModel().Part());
  MorvaneFeatureManager manager(true);
  Start(manager);
  CComPtr<IBody> sheet = Body(u"Sheet");
  Walk(manager, sheet);
  const FeatureEntry& entry = *manager.CurrentEntry();
  // Bend1 to Bend3 are missing as members because the hem stands for them. Lower fails on case,
  // Bend5 is frozen and Stray cuts the other body, which leaves four.
  EXPECT_EQ(Members(entry), (std::vector<std::string>{"Hem1:2:2", "Chamfer1:8:0", "Bend4:1:0", "Fillet1:9:0"}));
  EXPECT_EQ(entry.FeatureIds.size(), 4u);
  EXPECT_EQ(entry.Visited.size(), 4u);
  EXPECT_DOUBLE_EQ(entry.SheetMetalValue, 0.002);

  // Unchanged body: nothing new, the visited pairs come back from the ids with the hem recounted.
  Walk(manager, sheet);
  EXPECT_TRUE(manager.CurrentEntry()->Members.empty());
  EXPECT_EQ(manager.CurrentEntry()->FeatureIds.size(), 4u);
  ASSERT_EQ(manager.CurrentEntry()->Visited.size(), 4u);
  EXPECT_EQ(manager.CurrentEntry()->Visited.front().second, 2);
  // A second lookup with the same body and configuration must return the very same entry, since
  // the manager keeps its address as the current one.
  EXPECT_EQ(&manager.GetFeatureEntry(sheet, 1), manager.CurrentEntry());
}

TEST_F(MorvaneFeatureManager_, TypeMapHoldsFourteenNames) {
  MorvaneFeatureManager manager(false);
  EXPECT_EQ(manager.TypeMap().size(), 14u);
  // Several type names can share a factory key, so the tests check keys and not positions; the
  // lookup is case-sensitive, as the last line shows with "hem".
  EXPECT_EQ(manager.TypeMap().at(u"ToroidalBend"), 1);
  EXPECT_EQ(manager.TypeMap().at(u"LibraryFeature"), 3);
  EXPECT_EQ(manager.TypeMap().at(u"Cavity"), 10);
  EXPECT_EQ(manager.TypeMap().count(u"hem"), 0u);
}

TEST_F(MorvaneFeatureManager_, DeletedFeaturesAndBodiesAreForgotten) {
  Open(BracketModel().Part());
  MorvaneFeatureManager manager(true);
  Start(manager);
  CComPtr<IBody> sheet = Body(u"Sheet");
  Walk(manager, sheet);
  // The feature is removed directly from the test document's geometry. It has to exist there,
  // because erasing the end iterator is undefined.
  auto& features = document->ActiveGeometry().features;
  features.erase(std::find_if(features.begin(), features.end(), [](auto& f) { return f.name == "Chamfer1"; }));
  document->NoteEdit();
  Walk(manager, sheet);
  EXPECT_TRUE(manager.CurrentEntry()->Members.empty());
  // Four ids were known after the first walk; the one of Chamfer1 no longer leads to a feature and
  // is dropped, which leaves three.
  EXPECT_EQ(manager.CurrentEntry()->FeatureIds.size(), 3u);

  // Two configurations, two entries; a body gone drops its entry at the next lookup.
  manager.GetFeatureEntry(sheet, 2);
  manager.GetFeatureEntry(Body(u"Other"), 1);
  // The entries are Sheet in configuration 1, Sheet in configuration 2 and Other in configuration
  // 1.
  EXPECT_EQ(manager.Entries().size(), 3u);
  auto& bodies = document->ActiveGeometry().bodies;
  bodies.erase(std::find_if(bodies.begin(), bodies.end(), [](auto& b) { return b.name == "Sheet"; }));
  document->NoteEdit();
  manager.GetFeatureEntry(Body(u"Other"), 5);  // passes over every entry
  // Both Sheet entries go and the new one for Other in configuration 5 is added: 3 - 2 + 1 = 2.
  EXPECT_EQ(manager.Entries().size(), 2u);
  // The current entry was Sheet in configuration 1. Its pointer has to be reset with the removal,
  // or it would refer to a destroyed entry.
  EXPECT_EQ(manager.CurrentEntry(), nullptr);
}

TEST_F(MorvaneFeatureManager_, ClaimDetachAndUnknownIds) {
  Open(BracketModel().Part());
  MorvaneFeatureManager manager(true);
  Start(manager);
  CComPtr<IBody> sheet = Body(u"Sheet");
  Walk(manager, sheet);
  FeatureEntry& entry = *manager.CurrentEntry();
  // The ids are copied because the entry they come from is gone after the Clear further down.
  const std::vector<mvuPersistentID> known(entry.FeatureIds.begin(), entry.FeatureIds.end());

  // Both features are held in smart pointers before any claim, since claiming removes the member
  // that supplied them and shifts the front of the list.
  CComPtr<IFeature> hem = entry.Members.front().feature;
  CComPtr<IFeature> chamfer = std::next(entry.Members.begin())->feature;
  EXPECT_TRUE(manager.ClaimFeature(hem));
  EXPECT_TRUE(manager.ClaimFeature(hem));  // visited, nothing left to take
  EXPECT_EQ(entry.Members.size(), 3u);

  // Lower was skipped by the walk, so the manager neither claims nor detaches it, although it is a
  // real feature of the part.
  CComPtr<IFeature> lower;
  CComQIPtr<IPartDocument>(model)->FeatureByName(CComBSTR(u"Lower"), &lower);
  EXPECT_FALSE(manager.ClaimFeature(lower));
  EXPECT_FALSE(manager.DetachFeature(lower, GetPersistentID(model, lower)));
  EXPECT_TRUE(manager.DetachFeature(chamfer, GetPersistentID(model, chamfer)));
  // The claim took the hem and the detach took the chamfer, so two of the four members remain.
  EXPECT_EQ(entry.Members.size(), 2u);

  // Claimed and detached features still count as known, which is why the full list gives false.
  // The last case repeats a known id: five ids against four known ones give true, although no
  // single id is new.
  struct Case {
    std::vector<mvuPersistentID> ids;
    bool unknown;
  } cases[] = {{{}, false},
               {known, false},
               {{known[1]}, false},
               {{known[0], GetPersistentID(model, lower)}, true},
               {{known[0], known[1], known[2], known[3], known[0]}, true}};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(manager.HasUnknownIds(cases[i].ids), cases[i].unknown) << i;

  manager.Clear();
  EXPECT_EQ(manager.CurrentEntry(), nullptr);
  // Without a current entry there is nothing to compare with, so the answer is false even for ids
  // that were known a moment ago.
  EXPECT_FALSE(manager.HasUnknownIds(known));
  EXPECT_FALSE(manager.ClaimFeature(hem));
}

// Attaches by hand instead of through Start, so the visit set stays empty. Reattaching then has to
// drop the entry that this walk created.
TEST_F(MorvaneFeatureManager_, WalkOfAnEmptyVisitSetFindsNothing) {
  Open(BracketModel().Part());
  MorvaneFeatureManager manager(true);
  CComPtr<IMorvApp> hostApp(app.p);
  manager.Attach(hostApp, model);
  CComPtr<IBody> sheet = Body(u"Sheet");
  Walk(manager, sheet);
  EXPECT_TRUE(manager.CurrentEntry()->Members.empty());
  manager.Reattach(hostApp, model);
  EXPECT_TRUE(manager.Entries().empty());
}

TEST_F(MorvaneFeatureManager_, WalkSurvivesDisconnectedObjects) {
  Open(BracketModel().Part());
  MorvaneFeatureManager manager(true);
  Start(manager);
  CComPtr<IBody> sheet = Body(u"Sheet");
  // The two steps of Walk are done separately here so that the objects can be disconnected between
  // the lookup of the entry and the collection.
  manager.SetCurrentEntry(&manager.GetFeatureEntry(sheet, 1));
  document->DisconnectEntities();
  manager.CollectFeatures(sheet);  // the body is fetched again by its id
  EXPECT_EQ(manager.CurrentEntry()->Members.size(), 4u);
}

TEST_F(MorvaneFeatureManager_, UnusableTopLevelFeatureIsAddedEveryWalk) {
  host::TestModelBuilder b = BracketModel();
  // The plate is a third body with one feature of its own, so walking it brings in none of the
  // bracket's members.
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  b.Feature("Broken", "Chamfer").FeatureProperty("errorCode", "2").FeatureFaces({1});
  Open(b.Part());
  MorvaneFeatureManager manager(false);
  Start(manager);
  CComPtr<IBody> plate = Body(u"Plate");
  Walk(manager, plate);
  EXPECT_EQ(Members(*manager.CurrentEntry()), std::vector<std::string>{"Broken:8:0"});
  // Its id is dropped again when the visited features are rebuilt, so it comes back as new.
  Walk(manager, plate);
  EXPECT_EQ(Members(*manager.CurrentEntry()), std::vector<std::string>{"Broken:8:0"});
  // The id is dropped and added again on the second walk, so it is held once and not twice.
  EXPECT_EQ(manager.CurrentEntry()->FeatureIds.size(), 1u);
}

TEST_F(MorvaneFeatureManager_, WalksTheSampleParts) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  // Stops the test before the null pointer could reach the std::string constructor below, which
  // requires a real string.
  ASSERT_NE(source, nullptr);
  struct Case {
    const char* file;
    const char16_t* body;
    double sheetMetalValue;
    std::vector<std::pair<CString, int>> members;  // name and factory key, in the walk's order
  } cases[] = {
      // The bracket's bend and forming tool own faces of it; the other samples' features own none of
      // the kinds walked.
      {"sheet-metal-bracket.mrvprt", u"Bracket", 0.002, {{u"EdgeBend1", 1}, {u"Louver1", 3}}},
      {"machined-block.mrvprt", u"Block", 0.0, {}},
      {"welded-frame.mrvprt", u"Post1", 0.0, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/" + c.file), error);
    ASSERT_TRUE(document) << error;
    model = static_cast<IModelDocument*>(document.p);
    // Each sample gets a fresh manager, so no ids carry over from the part before it.
    MorvaneFeatureManager manager(true);
    Start(manager);
    CComPtr<IBody> body = Body(c.body);
    ASSERT_TRUE(body) << c.file;
    Walk(manager, body);
    std::vector<std::pair<CString, int>> members;
    for (const auto& m : manager.CurrentEntry()->Members) members.push_back({m.name, m.key});
    EXPECT_EQ(members, c.members) << c.file;
    EXPECT_DOUBLE_EQ(manager.CurrentEntry()->SheetMetalValue, c.sheetMetalValue) << c.file;
    // For the bracket this shows that its two members are reported once; for the other samples the
    // list was empty already.
    Walk(manager, body);
    EXPECT_TRUE(manager.CurrentEntry()->Members.empty()) << c.file;
  }
}

TEST_F(MorvaneFeatureManager_, BodyFoldersAreUpdatedOnlyWhenTheHostAllowsIt) {
  struct Case {
    const char* what;
    // The order of these flags is the order of the columns below. In "flag clear: set, then
    // update" the third flag, the folder's own, is false, so two calls are expected: the flag is
    // set and then the folder is updated.
    bool preferences, configurationFlag, folderFlag, partFlag, refuses, managerUpdates;
    std::vector<std::string> calls;
  } cases[] = {
      {"flag set: update", true, true, true, false, false, true, {"UpdateFolder Solid Bodies"}},
      {"flag clear: set, then update", true, true, false, false, false, true,
       {"SetUpdateFlag Solid Bodies -1", "UpdateFolder Solid Bodies"}},
      {"flag clear, set refused", true, true, false, false, true, true, {"SetUpdateFlag Solid Bodies -1"}},
      {"flag clear, part flag set", true, true, false, true, false, true, {}},
      {"preferences off", false, true, true, false, false, true, {}},
      {"configuration flag off", true, false, true, false, false, true, {}},
      {"manager without folder updates", true, true, true, false, false, false, {}},
  };
  for (const Case& c : cases) {
    host::TestModelBuilder b = BracketModel();
    b.Feature("Solid Bodies", "SolidBodyFolder", {"Sheet", "Other"});
    if (c.folderFlag) b.FeatureProperty("updateFlag", "1");
    if (c.refuses) b.FeatureProperty("refuseUpdateFlag", "1");
    b.Feature("Old folder", "SolidBodyFolder").FeatureProperty("frozen", "1");  // not usable: left alone
    // Preferences, the configuration flag and the folder properties belong to the description and
    // must be set before Open. The part flag belongs to the opened document and can only be set
    // afterwards.
    ModelDescription part = b.Part();
    part.configurations[0].flag = c.configurationFlag;
    part.settings[572] = c.preferences ? 1 : 0;
    part.settings[573] = 1;
    Open(std::move(part));
    document->Modes().partFlag = c.partFlag;
    {
      // The manager lives in its own block, so the recorded calls are compared after its
      // destructor has run.
      MorvaneFeatureManager manager(c.managerUpdates);
      Start(manager);
      Walk(manager, Body(u"Sheet"));
    }
    EXPECT_EQ(document->Modes().calls, c.calls) << c.what;
    // The fixture's references are let go before the application closes its documents, and the
    // next case opens a part of its own.
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The visited pairs of an id come back in the order they were visited, whatever else was added between;
// an emptied index finds nothing of its last fill and numbers its next one afresh.
TEST(VisitedFeatureIndex, PairsOfAnIdInVisitOrderAndNoneAfterClearing) {
  using Weldment::VisitedFeatureIndex;
  // Follows the chain of one id: First gives its earliest pair, Next leads from pair to pair, and
  // npos ends the loop. An unknown id gives npos at once and so an empty list.
  auto pairsOf = [](const VisitedFeatureIndex& index, std::string_view id) {
    std::vector<size_t> pairs;
    for (size_t at = index.First(id); at != VisitedFeatureIndex::npos; at = index.Next(at)) pairs.push_back(at);
    return pairs;
  };
  VisitedFeatureIndex index;
  // Pair 2 has no id (only the host can tell it), so it is never added.
  const std::pair<const char*, size_t> added[] = {
      {"MRVREF1:feature:7", 0}, {"MRVREF1:feature:8", 1}, {"MRVREF1:feature:7", 3}, {"MRVREF1:feature:7", 4}};
  for (const auto& [id, pair] : added) index.Add(id, pair);
  EXPECT_EQ(pairsOf(index, "MRVREF1:feature:7"), (std::vector<size_t>{0, 3, 4}));
  EXPECT_EQ(pairsOf(index, "MRVREF1:feature:8"), (std::vector<size_t>{1}));
  EXPECT_TRUE(pairsOf(index, "MRVREF1:feature:9").empty());
  // Pair 2 lies in the gap between the added numbers 1 and 3, so asking for its successor has to
  // be valid and end the chain.
  EXPECT_EQ(index.Next(2), VisitedFeatureIndex::npos);

  index.Clear();
  EXPECT_TRUE(pairsOf(index, "MRVREF1:feature:7").empty());
  // Pair 0 belonged to feature 7 before and led to pair 3. Now it belongs to feature 8 and must
  // lead to pair 1, so a link left over from the first fill would show here.
  index.Add("MRVREF1:feature:8", 0);
  index.Add("MRVREF1:feature:8", 1);
  EXPECT_EQ(pairsOf(index, "MRVREF1:feature:8"), (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(pairsOf(index, "MRVREF1:feature:7").empty());
}
