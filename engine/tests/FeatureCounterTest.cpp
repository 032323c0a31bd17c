/*
 * Checks how many instances FeatureCounter reports for a feature once patterns repeat the body it
 * owns. Each case adds its patterns to the same small part, opens it through the fixture and asks
 * a newly attached counter about feature 1. Ids follow the order in which features are added, so
 * the seed lists in the cases depend on that order. The document is closed again before the next
 * case opens its own.
 */
#include <functional>

#include "FeatureCounter.h"
#include "HostModelTestFixture.h"
#include "host/PatternInterfaces.h"

using namespace Morvhost;
using Weldment::FeatureCounter;

namespace {

// The counted feature "Cut1" (id 1) owning the seed "Cut1-Body" (id 2); patterns come after them.
host::TestModelBuilder CounterScene() {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.01}).Feature("Cut1", "Extrusion").SubFeature("Cut1-Body", "BodyRef");
  return b;
}

class FeatureCounter_ : public enginetest::HostModelTest {
 protected:
  // A new counter is made for each call, so nothing carries over from an earlier model. It has to
  // be attached before the count, as it walks the attached model.
  int Count(IUnknown* object) {
    FeatureCounter counter;
    CComPtr<IMorvApp> host(static_cast<IMorvApp*>(app.p));
    counter.Attach(host, model);
    return counter.GetInstanceCount(object);
  }
};

}  // namespace

TEST_F(FeatureCounter_, CountsInstancesOfEachPatternKind) {
  using Build = std::function<void(host::TestModelBuilder&)>;
  struct Case {
    const char* what;
    Build build;
    // Includes the original: a 3 x 2 grid has 6 places, and one skipped leaves 5, while a sketch
    // of 4 points adds 4 to the original and also gives 5.
    int expected;
  } cases[] = {
      {"no pattern", [](host::TestModelBuilder&) {}, 1},
      {"linear 3 x 2, one skipped", [](host::TestModelBuilder& b) { b.Feature("LPattern1", "LPattern").Pattern(3, 2, 1, {2}); }, 5},
      {"linear along the seed's row and column",
       [](host::TestModelBuilder& b) { b.Feature("LPattern1", "LPattern").Pattern(3, 2, 0, {2}, true); }, 5},
      {"mirror", [](host::TestModelBuilder& b) { b.Feature("Mirror1", "MirrorPattern").Pattern(1, 1, 0, {2}); }, 2},
      {"mirror of two owned seeds", [](host::TestModelBuilder& b) {
         b.SubFeature("Cut1-Face", "FaceRef");  // id 3, under Cut1
         b.Feature("Mirror1", "MirrorPattern").Pattern(1, 1, 0, {2, 3});
       }, 2},
      {"pattern type not visited (exact names)", [](host::TestModelBuilder& b) { b.Feature("M", "mirrorpattern"); }, 1},
      {"circular 6, one skipped", [](host::TestModelBuilder& b) { b.Feature("CirPattern1", "CirPattern").Pattern(6, 1, 1, {2}); }, 5},
      {"table of 7 values", [](host::TestModelBuilder& b) { b.Feature("TPattern1", "TablePattern").Pattern(7, 1, 0, {2}); }, 3},
      {"sketch of 4", [](host::TestModelBuilder& b) { b.Feature("SPattern1", "SketchPattern").Pattern(4, 1, 0, {2}); }, 5},
      {"curve 2 x 3, one skipped", [](host::TestModelBuilder& b) { b.Feature("CPattern1", "CurvePattern").Pattern(2, 3, 1, {2}); }, 5},
      {"a seed that is the counted feature itself",
       [](host::TestModelBuilder& b) { b.Feature("M", "MirrorPattern").Pattern(1, 1, 0, {1}); }, 1},
      {"frozen pattern", [](host::TestModelBuilder& b) {
         // Without the frozen property the same mirror counts 2, as in the plain mirror case.
         b.Feature("M", "MirrorPattern").Pattern(1, 1, 0, {2}).FeatureProperty("frozen", "1");
       }, 1},
      {"names differing in case", [](host::TestModelBuilder& b) {
         // Both mirrors must count, 1 + 1 + 1 = 3; a lookup that ignored case would merge them and
         // give 2.
         b.Feature("Mirror", "MirrorPattern").Pattern(1, 1, 0, {2});
         b.Feature("mirror", "MirrorPattern").Pattern(1, 1, 0, {2});
       }, 3},
      {"nested: linear 2 x 1 of a circular 5", [](host::TestModelBuilder& b) {
         // The linear pattern is seeded by the circular feature, not by the body under Cut1, so
         // the result is the circular's 5 and not 2 x 5 = 10.
         b.Feature("CirPattern1", "CirPattern").Pattern(5, 1, 0, {2});   // id 3
         b.Feature("LPattern1", "LPattern").Pattern(2, 1, 0, {3});
       }, 5},
      {"nested, outer pattern first", [](host::TestModelBuilder& b) {
         // Names seed 4 before that feature has been added; swapping the order must not change the
         // 5.
         b.Feature("LPattern1", "LPattern").Pattern(2, 1, 0, {4});       // id 3, seeds the circular below
         b.Feature("CirPattern1", "CirPattern").Pattern(5, 1, 0, {2});   // id 4
       }, 5},
  };
  for (const Case& c : cases) {
    host::TestModelBuilder b = CounterScene();
    c.build(b);
    Open(b.Part());
    EXPECT_EQ(Count(Feature(1)), c.expected) << c.what;
    // The sketch pattern's selections are accessed for the count and released again.
    if (std::string(c.what) == "sketch of 4") {
      // The whole call log is compared, so a second access or a missing release fails as well.
      EXPECT_EQ(document->Modes().calls, std::vector<std::string>({"AccessSelections 3", "ReleaseSelectionAccess 3"}));
    }
    // The test's own references are dropped before the application closes its documents and the
    // next case opens another.
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(FeatureCounter_, ObjectsThatAreNoFeatureCountZero) {
  host::TestModelBuilder b = CounterScene();
  b.Feature("LPattern1", "LPattern").Pattern(3, 1, 0, {2});
  Open(b.Part());
  CComPtr<IDispatch> definition;
  Feature(3)->GetDefinition(&definition);
  // Makes sure the definition is a real pattern object; a null one would only repeat the null
  // check below.
  ASSERT_TRUE(CComQIPtr<ILinearPatternFeatureData>(definition));
  EXPECT_EQ(Count(nullptr), 0);
  EXPECT_EQ(Count(definition), 0);
  FeatureCounter unattached;
  EXPECT_EQ(unattached.GetInstanceCount(Feature(1)), 1);  // no model attached: nothing to walk
}
