// Loop classification on a stand-in plate: the top face's inner loops run round the rims of holes whose
// walls were made by plain cuts, by cuts inside library features (the wall owned by that cut), by a
// mirror inside a library feature, by a form tool's sketch and by a macro feature.
#include <functional>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "host/GeometryRoleInterfaces.h"

using namespace Morvhost;

namespace {

constexpr int kTopFace = 6;  // the block's +z face

class ClassifyFaceLoops_ : public enginetest::HostModelTest {
 protected:
  // The loops compare features by pointer, as the host hands out one object per entity.
  void SetUp() override {
    HostModelTest::SetUp();
    app->SetDistinctProxies(false);
  }

  // A hole whose rim becomes an inner loop of the top face; `make` adds the feature that made its wall.
  void HoleMadeBy(host::TestModelBuilder& b, const std::function<void(int wall)>& make) {
    b.Hole(0.006, 0.01);
    const host::GeomBody& body = b.Geometry().bodies.back();
    const int rim = body.edges[body.edges.size() - 2].id;
    const int wall = body.faces.back().id;
    b.FaceLoop(kTopFace, false, {rim});
    make(wall);
  }

  CComPtr<IFace2> TopFace() {
    std::vector<CComPtr<IFace2>> faces;
    GetBodyFaces(Body(u"Plate"), faces);
    for (auto& face : faces) {
      long id = 0;
      if (SUCCEEDED(face->GetId(&id)) && id == kTopFace) return face;
    }
    return nullptr;
  }

  CComPtr<IFeature> FeatureNamed(const char16_t* name) {
    CComPtr<IFeatureManager> manager;
    model->FeatureManager(&manager);
    std::vector<CComPtr<IFeature>> all;
    GetModelFeatures(model, all);
    for (auto& top : all) {
      for (CComPtr<IFeature> f = top; f;) {
        CComBSTR text;
        f->GetName(&text);
        if (CString(text.m_str) == name) return f;
        CComPtr<IFeature> next;
        if (f == top) f->GetFirstSubFeature(&next);
        else f->GetNextSubFeature(&next);
        f = next;
      }
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(ClassifyFaceLoops_, SortsOuterInnerAndLibraryLoops) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.2, 0.06, 0.01});
  HoleMadeBy(b, [&](int wall) { b.Feature("Cut1", "Extrusion").FeatureFaces({wall}); });
  HoleMadeBy(b, [&](int wall) {
    b.Feature("Lib1", "LibraryFeature").SubFeature("LibCut", "Extrusion").FeatureFaces({wall});
    b.FaceOwner(wall, b.LastTreeId());
  });
  HoleMadeBy(b, [&](int wall) {
    // A mirror inside the same library feature: its rim is cut all the same.
    b.SubFeature("Mirror1", "MirrorSolid").FeatureFaces({wall});
  });
  HoleMadeBy(b, [&](int wall) {
    b.Feature("Lib2", "LibraryFeature").SubFeature("OtherLibCut", "Extrusion").FeatureFaces({wall});
    b.FaceOwner(wall, b.LastTreeId());
  });
  HoleMadeBy(b, [&](int wall) {
    b.Feature("Form1", "FormToolInstance").SubFeature("FormSketch", "FormSketch").FeatureFaces({wall});
  });
  HoleMadeBy(b, [&](int wall) { b.Feature("Macro1", "MacroFeature").SubFeature("MacroCut", "Cut").FeatureFaces({wall}); });
  b.FaceLoop(kTopFace, false, {});  // a loop without edges
  Open(b.Part());

  CComPtr<IFace2> top = TopFace();
  ASSERT_TRUE(top);
  std::vector<CComPtr<ILoop2>> loops;
  GetFaceLoops(top, loops);
  ASSERT_EQ(loops.size(), 8u);  // the outline, six rims, the empty loop
  enum { Outline, PlainRim, LibraryRim, MirrorRim, OtherLibraryRim, FormRim, MacroRim, Empty };

  CComPtr<IFeature> lib1 = FeatureNamed(u"Lib1"), sketch = FeatureNamed(u"FormSketch");
  ASSERT_TRUE(lib1 && sketch);
  const HostFeatureList libraries{lib1, sketch};
  HostLoopList outerLoops, innerLoops;
  EXPECT_TRUE(ClassifyFaceLoops(top, outerLoops, innerLoops, libraries));
  ASSERT_EQ(outerLoops.size(), 1u);
  EXPECT_EQ(outerLoops[0].p, loops[Outline].p);  // outer: no library test
  std::vector<ILoop2*> inner;
  for (auto& loop : innerLoops) inner.push_back(loop.p);
  // The first library feature's cut is listed, so its rim is cut; the unlisted one's, the form tool's and
  // the macro feature's rims are costed with those features.
  EXPECT_EQ(inner, (std::vector<ILoop2*>{loops[PlainRim], loops[LibraryRim], loops[MirrorRim], loops[Empty]}));

  std::vector<HostLoopList> groups;
  EXPECT_TRUE(GroupLibraryLoops(top, libraries, groups));
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[0].size(), 2u);  // the library feature's own rim and the mirrored one
  EXPECT_EQ(groups[0][0].p, loops[LibraryRim].p);
  EXPECT_EQ(groups[0][1].p, loops[MirrorRim].p);
  ASSERT_EQ(groups[1].size(), 1u);  // a form tool's loop belongs to the feature that made the face
  EXPECT_EQ(groups[1][0].p, loops[FormRim].p);

  EXPECT_FALSE(LoopBelongsToFeature(loops[FormRim], FeatureNamed(u"Form1")));
  EXPECT_TRUE(LoopBelongsToFeature(loops[OtherLibraryRim], FeatureNamed(u"Lib2")));
  EXPECT_FALSE(LoopBelongsToFeature(loops[Empty], lib1));
  EXPECT_FALSE(LoopTouchesLibraryFeature(nullptr, libraries));
  // Without a list the owner test is not made: the library cut's rim touches its library feature.
  EXPECT_TRUE(LoopTouchesLibraryFeature(loops[LibraryRim], {}));
  EXPECT_TRUE(LoopTouchesLibraryFeature(loops[MacroRim], {}));

  HostLoopList none1, none2;
  EXPECT_FALSE(ClassifyFaceLoops(nullptr, none1, none2, libraries));
}
