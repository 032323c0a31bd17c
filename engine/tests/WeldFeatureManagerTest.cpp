// The weld pass on the host stand-in: weld bodies grouped by the feature that made them, per configuration.
#include "WeldFeatureManager.h"

#include "HostModelTestFixture.h"

namespace {

using Morvhost::IBody;
using Weldment::WeldFeatureManager;

class WeldFeatureManagerTest : public enginetest::HostModelTest {};

// Every face of the last body is owned by the last tree feature (the first face among them).
void OwnAllFaces(host::TestModelBuilder& builder) { builder.FeatureFaces({0, 1, 2, 3, 4, 5, 6}); }

TEST_F(WeldFeatureManagerTest, GroupsWeldBodiesByFeaturePerConfiguration) {
  host::TestModelBuilder builder;
  builder.Block("Frame", {0, 0, 0}, {1, 0.1, 0.1});
  builder.Block("Weld A1", {0, 0, 0.1}, {0.1, 0.01, 0.11}).Feature("Weld A", "FilletWeldBody");
  const long featureA = builder.LastTreeId();
  OwnAllFaces(builder);
  builder.Block("Weld A2", {0.2, 0, 0.1}, {0.3, 0.01, 0.11});
  OwnAllFaces(builder);
  builder.Block("Weld B1", {0.4, 0, 0.1}, {0.5, 0.01, 0.11}).Feature("Weld B", "GrooveWeldBody");
  const long featureB = builder.LastTreeId();
  OwnAllFaces(builder);
  builder.Block("Loose", {0.8, 0, 0.1}, {0.9, 0.01, 0.11});
  Open(builder.Part());
  ASSERT_LT(featureA, featureB);

  {
    WeldFeatureManager manager;
    CComPtr<Morvhost::IMorvApp> hostApp;  // the pass only keeps it
    manager.Attach(hostApp, model);

    // Without a current entry nothing is kept.
    manager.Collect({Body(u"Weld A1")});
    EXPECT_EQ(manager.GetCurrentEntry(), nullptr);

    Weldment::WeldEntry& first = manager.GetWeldEntry(1);
    manager.SetCurrentEntry(&first);
    // Given out of feature order, with a body that no feature made.
    manager.Collect({Body(u"Weld B1"), Body(u"Weld A2"), Body(u"Loose"), Body(u"Weld A1")});
    ASSERT_EQ(first.records.size(), 2u);
    const Weldment::WeldRecord& a = first.records[0];
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.id, featureA);
    EXPECT_EQ(a.name, CString(u"FilletWeldBody"));
    ASSERT_EQ(a.bodies.size(), 2u);
    CComBSTR name;
    a.bodies[0]->GetName(&name);
    EXPECT_EQ(CString(name.m_str), CString(u"Weld A2"));
    EXPECT_EQ(first.records[1].id, featureB);
    EXPECT_TRUE(first.records[1].beads.empty());

    std::vector<CComPtr<IBody>> bodies;
    manager.GetBodies(static_cast<int32_t>(featureB), bodies);
    EXPECT_EQ(bodies.size(), 1u);
    // The part document's weld-volume total asks for the same bodies.
    EXPECT_EQ(manager.GetBeadObjects(static_cast<int32_t>(featureA)).size(), 2u);
    EXPECT_TRUE(manager.GetBeadObjects(9999).empty());
    std::vector<CComPtr<IBody>> untouched{Body(u"Frame")};
    manager.GetBodies(9999, untouched);
    EXPECT_EQ(untouched.size(), 1u);

    // A second configuration has its own entry; the first keeps its records, and collecting again
    // replaces rather than appends.
    Weldment::WeldEntry& second = manager.GetWeldEntry(2);
    manager.SetCurrentEntry(&second);
    manager.Collect({Body(u"Weld B1")});
    EXPECT_EQ(second.records.size(), 1u);
    EXPECT_EQ(&manager.GetWeldEntry(1), &first);
    EXPECT_EQ(first.records.size(), 2u);
    manager.Collect({Body(u"Weld B1")});
    EXPECT_EQ(second.records.size(), 1u);

    manager.Clear();
    EXPECT_EQ(manager.GetCurrentEntry(), nullptr);
    manager.GetBodies(static_cast<int32_t>(featureB), untouched);
    EXPECT_EQ(untouched.size(), 1u);
  }
}

}  // namespace

namespace {

host::GeomFeature WeldTreeFeature(int id, const char* name, const char* typeName,
                                  std::vector<host::GeomFeature> subFeatures = {}) {
  host::GeomFeature feature;
  feature.id = id;
  feature.name = name;
  feature.typeName = typeName;
  feature.subFeatures = std::move(subFeatures);
  return feature;
}

TEST_F(WeldFeatureManagerTest, CutListItemsOfTheWeldCutListsOnly) {
  host::TestModelBuilder builder;
  builder.Block("Frame", {0, 0, 0}, {1, 0.1, 0.1});
  host::HostGeometry geometry = builder.Build();
  geometry.features.push_back(WeldTreeFeature(
      100, "Weld Cut List", "cosmeticweldcutlist",
      {WeldTreeFeature(101, "Beads 4 mm", "CutListFolder",
                       {WeldTreeFeature(102, "Fillet Bead1", "WeldBead"), WeldTreeFeature(103, "Sketch1", "ProfileFeature"),
                        WeldTreeFeature(104, "Fillet Bead2", "FilletBead")}),
       WeldTreeFeature(105, "No beads", "CutListFolder", {WeldTreeFeature(106, "Sketch2", "ProfileFeature")}),
       WeldTreeFeature(107, "No folder object", "ProfileFeature", {WeldTreeFeature(108, "Fillet Bead3", "WeldBead")}),
       WeldTreeFeature(109, "Empty", "CutListFolder")}));
  // A cut-list folder outside the weld cut lists is not entered.
  geometry.features.push_back(WeldTreeFeature(
      110, "Cut list", "CutListFolder",
      {WeldTreeFeature(111, "Member item", "CutListFolder", {WeldTreeFeature(112, "Fillet Bead4", "WeldBead")})}));
  Morvhost::ModelDescription description = builder.Part();
  description.configurations.front().geometry = geometry;
  Open(std::move(description));

  {
    WeldFeatureManager manager;
    CComPtr<Morvhost::IMorvApp> hostApp;
    manager.Attach(hostApp, model);
    manager.SetCurrentEntry(&manager.GetWeldEntry(1));
    manager.Collect({});
    const auto& records = manager.GetCurrentEntry()->records;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, CString(u"Beads 4 mm"));
    EXPECT_EQ(records[0].kind, 0);
    EXPECT_EQ(records[0].id, 101);
    ASSERT_EQ(records[0].beads.size(), 2u);
    EXPECT_EQ(records[0].beads[0].first, CString(u"Fillet Bead1"));
    EXPECT_EQ(records[0].beads[1].first, CString(u"Fillet Bead2"));
    EXPECT_EQ(records[1].name, CString(u"No beads"));
    EXPECT_TRUE(records[1].beads.empty());

    // Beads are found by the very item object the record holds; another proxy of it finds nothing.
    std::vector<Weldment::WeldBeadRef> beads;
    manager.GetBeads(records[0].feature, beads);
    EXPECT_EQ(beads.size(), 2u);
    std::vector<Weldment::WeldBeadRef> untouched;
    manager.GetBeads(Feature(101), untouched);
    EXPECT_TRUE(untouched.empty());
  }
}

}  // namespace

namespace {

// What a configuration costs: beads under the weld cut lists and beads at the top of the tree, each once,
// then the feature groups of the weld bodies. A feature that answers the bead role without bead data is
// no bead.
TEST_F(WeldFeatureManagerTest, ListsEachWeldBeadOnceWithItsKind) {
  host::TestModelBuilder builder;
  builder.Block("Post", {0, 0, 0}, {0.04, 0.04, 0.8});
  builder.WeldBead("Top bead", 0.05, 0.004, {"Post"});
  const long topBead = builder.LastTreeId();
  builder.Feature("No data", "WeldBead", {"Post"});
  builder.Block("Weld1", {0.04, 0, 0}, {0.05, 0.01, 0.02}).MemberType(5).Feature("Fillet Weld1", "FilletWeldBody");
  const long fillet = builder.LastTreeId();
  OwnAllFaces(builder);
  host::HostGeometry geometry = builder.Build();
  // A bead kept under a weld cut list.
  geometry.weldment->beads.push_back({"Listed bead", 0.03, 0.004, 0, {"Post"}, {}, {}});
  geometry.features.push_back(WeldTreeFeature(
      100, "Weld Cut List", "CosmeticWeldCutList",
      {WeldTreeFeature(101, "Item", "CutListFolder", {WeldTreeFeature(102, "Listed bead", "SMWeldBead")})}));
  Morvhost::ModelDescription description = builder.Part();
  description.configurations.front().geometry = geometry;
  Open(std::move(description));

  {
    WeldFeatureManager manager;
    CComPtr<Morvhost::IMorvApp> hostApp;
    EXPECT_FALSE(manager.ListWeldBeads(1, {}).has_value()) << "not attached: nothing to look at";
    manager.Attach(hostApp, model);
    const auto beads = manager.ListWeldBeads(1, {Body(u"Weld1")});
    ASSERT_TRUE(beads.has_value());
    std::vector<std::pair<int32_t, long>> found;
    for (const auto& bead : *beads) found.emplace_back(bead.kind, bead.hostFeatureId);
    const std::vector<std::pair<int32_t, long>> expected = {{0, 102}, {0, topBead}, {1, fillet}};
    EXPECT_EQ(found, expected);
    // The weld-volume total asks the entry the listing made current.
    EXPECT_EQ(manager.GetBeadObjects(static_cast<int32_t>(fillet)).size(), 1u);
  }
}

}  // namespace
