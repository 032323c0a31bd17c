/*
 * Runs the selection and collection helpers against a part with two visible blocks, one hidden
 * block and a few features, some seeding a pattern. The selection tests start from a known state,
 * `Reset` leaving one feature selected, then call a helper and compare the names that `Selected`
 * reads back, in selection order. What a call adds, replaces or leaves alone therefore shows in
 * one list. The last test selects nothing: it attaches the model to a holder and counts the
 * bodies, faces and edges collected from it.
 */
#include "HostSelection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "HostModelTestFixture.h"

namespace {

class HostSelection : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    host::TestModelBuilder builder;
    builder.Block("A", {0, 0, 0}, {0.1, 0.06, 0.02}).Block("B", {0.2, 0, 0}, {0.1, 0.06, 0.02});
    builder.Block("Hidden", {0.4, 0, 0}, {0.1, 0.06, 0.02}).Hidden();
    // Each id is taken right after its feature is added, because the patterns below name their
    // seed by it. `cut` and `weld` each seed one pattern and `other` seeds none, which gives the
    // cases of the first test.
    cut = builder.Feature("Cut1", "Cut", {"A"}).LastTreeId();
    other = builder.Feature("Other", "Cut", {"A"}).LastTreeId();
    builder.Feature("LPattern1", "LPattern", {"A"}).Pattern(2, 1, 0, {cut});
    weld = builder.Feature("Weld1", "CosmeticWeldSubFolder", {"A"}).LastTreeId();
    builder.Feature("LPattern2", "LPattern", {"A"}).Pattern(2, 1, 0, {weld});
    Open(builder.Part());
  }
  // Only `other` selected.
  void Reset() {
    CComQIPtr<Morvhost::ISelectable> selectable(Feature(other));
    VARIANT_BOOL done = VARIANT_FALSE;
    // A failed assertion returns from this helper alone; the calling test runs on with the old
    // selection.
    ASSERT_TRUE(selectable);
    selectable->Select(VARIANT_FALSE, 0, &done);
  }
  // The dispatch collect is checked against it on every call: the same objects, in the same order.
  std::vector<CString> Selected() {
    std::vector<CString> names;
    const HostEntityList selected = GetSelectedHostEntities(model);
    const std::vector<CComPtr<IDispatch>> dispatches = GetSelectedHostDispatches(model);
    EXPECT_EQ(dispatches.size(), selected.size());
    // The shorter length bounds the loop, so a size mismatch is reported above without reading
    // past the end.
    for (size_t i = 0; i < std::min(dispatches.size(), selected.size()); ++i)
      EXPECT_EQ(static_cast<IUnknown*>(dispatches[i].p), selected[i].p) << i;
    // An object that is neither feature nor body, or has no name, becomes "?", so it still fails
    // the comparison instead of vanishing from the list.
    for (const CComPtr<IUnknown>& object : selected) {
      CComBSTR name;
      if (CComQIPtr<Morvhost::IFeature> feature{object}) feature->GetName(&name.m_str);
      else if (CComQIPtr<Morvhost::IBody> body{object}) body->GetName(&name.m_str);
      names.emplace_back(name.m_str ? CString(name.m_str) : CString(u"?"));
    }
    return names;
  }
  int cut = 0, other = 0, weld = 0;
};

TEST_F(HostSelection, SelectHostFeatureReplacesOrExtendsAndAddsThePatternsSeededByTheFeature) {
  struct Case {
    const char* what;
    bool withModel;
    int feature;  // 0: a body, no feature
    uint8_t append, patterns;
    std::vector<CString> selected;
  };
  // With append 0 and patterns 1, Cut1 replaces Other and LPattern1, seeded by it, follows. The
  // last two rows pass append 0 yet expect Other: a body or a missing model must not even clear
  // the selection.
  const Case cases[] = {
      {"append 0 replaces", true, 1, 0, 0, {u"Cut1"}},
      {"append 1 extends", true, 1, 1, 0, {u"Other", u"Cut1"}},
      {"pattern instances by their seed's name", true, 1, 0, 1, {u"Cut1", u"LPattern1"}},
      {"used by no pattern: only the feature", true, 2, 0, 1, {u"Other"}},
      {"the weld sub-folder by name, never its patterns", true, 3, 1, 1, {u"Other", u"Weld1"}},
      {"the weld sub-folder replacing the selection", true, 3, 0, 0, {u"Weld1"}},
      {"a body is no feature", true, 0, 0, 1, {u"Other"}},
      {"no model", false, 1, 0, 1, {u"Other"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // Holds its own reference, since the pointers returned by `Body` and `Feature` are released at
    // the end of their statement.
    CComPtr<IUnknown> object;
    if (c.feature == 0) object = Body(u"A").p;
    else object = Feature(c.feature == 1 ? cut : c.feature == 2 ? other : weld).p;
    ASSERT_TRUE(object);
    SelectHostFeature(c.withModel ? model.p : nullptr, object, c.append, c.patterns);
    EXPECT_EQ(Selected(), c.selected);
  }
}

TEST_F(HostSelection, EntityListsSelectWhatTheHostCanAndTryStopsAtTheFirstRefusal) {
  CComPtr<Morvhost::IConfiguration> configuration;
  model->GetActiveConfiguration(&configuration);
  ASSERT_TRUE(configuration);
  // The configuration cannot be selected and stands between two bodies, so skipping it and
  // stopping at it give different results.
  const HostEntityList mixed = {CComPtr<IUnknown>(Body(u"A").p), CComPtr<IUnknown>(configuration.p),
                                CComPtr<IUnknown>(Body(u"B").p)};
  Reset();
  // Empty lists must leave Other selected; the two calls after them extend the selection in call
  // order, B before A.
  SelectHostEntities(model, {});
  SelectHostEntitiesByArray(model, {});
  EXPECT_EQ(Selected(), (std::vector<CString>{u"Other"}));
  SelectHostEntitiesByArray(model, {CComPtr<IUnknown>(Body(u"B").p)});
  SelectHostEntities(model, {CComPtr<IUnknown>(Body(u"A").p)});
  EXPECT_EQ(Selected(), (std::vector<CString>{u"Other", u"B", u"A"}));

  Reset();
  SelectEachHostEntity(mixed);
  EXPECT_EQ(Selected(), (std::vector<CString>{u"Other", u"A", u"B"}));
  Reset();
  // A was selected before the refusal and stays so; B is never reached.
  EXPECT_FALSE(TrySelectEachHostEntity(mixed));
  EXPECT_EQ(Selected(), (std::vector<CString>{u"Other", u"A"}));
  EXPECT_TRUE(TrySelectEachHostEntity({}));
  EXPECT_TRUE(GetSelectedHostEntities(nullptr).empty());
  EXPECT_TRUE(GetSelectedHostDispatches(nullptr).empty());
}

TEST_F(HostSelection, CollectsTheVisibleBodiesAndListsEveryEdgeBeforeTheFirstFace) {
  HostModelHolder holder;
  AttachHostModel(holder, model);
  ASSERT_TRUE(holder.measure);
  AttachHostModel(holder, model);
  // The fixture hands out distinct proxies, so identity is asked of the object and not read from
  // the pointers.
  EXPECT_TRUE(holder.model.IsEqualObject(model));

  const HostEntityList bodies = CollectPartBodies(holder);
  const HostEntityList faces = CollectPartFaces(holder), edges = CollectPartEdges(holder);
  // The hidden block is left out: two boxes give 2 x 6 = 12 faces and 2 x 12 = 24 edges.
  EXPECT_EQ(bodies.size(), 2u);
  EXPECT_EQ(faces.size(), 12u);
  EXPECT_EQ(edges.size(), 24u);
  const HostEntityList both = CollectPartEdgesAndFaces(holder);
  ASSERT_EQ(both.size(), edges.size() + faces.size());
  for (size_t i = 0; i < both.size(); ++i) {
    const bool isEdge = CComQIPtr<Morvhost::IEdge>(both[i]) != nullptr;
    // Indexes 0 to 23 must be edges and 24 to 35 must not.
    EXPECT_EQ(isEdge, i < edges.size()) << i;
  }
  AttachHostModel(holder, nullptr);
  EXPECT_TRUE(CollectPartBodies(holder).empty());
}

}  // namespace
