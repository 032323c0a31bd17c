// Removal volumes matched across recosts on the host stand-in's modeller: names kept by shape, by part faces
// after a geometry change and by a unique overlap; the minimum volume; linked volumes; a cancel; numbering;
// the library-feature undo record on the stand-in's real undo records; the removal rate's units; and the
// kept bodies shown and hidden.
#include <memory>
#include <string>
#include <vector>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningHostCalls.h"
#include "RemovalVolumeMatcher.h"
#include "mvmGeometricWrapper.h"

namespace matchertest {

using Morvhost::IBody;
using Weldment::HostBodyList;
using Weldment::HostFaceList;
using Weldment::RemovalVolumeMatcher;
using Weldment::VolumeFeature;
using Weldment::machiningtest::FakeMachiningBody;
using Weldment::machiningtest::FakeMilling;

// The getter hands out the address of the body's own options member, so a test changes a setting
// through body.options and the volume features and matcher working on this body read the same
// object.
struct OptionsBody : FakeMachiningBody {
  Weldment::CostingOptions options;
  Weldment::CostingOptionsInterface* GetCostingOptions() override { return &options; }
};

// Plays the matcher's owner in memory. The list and the body map go out by reference, so the
// matcher's edits land straight in the public fields that the tests read back. The other fields
// are either switches set before a call, such as geometryChanged and cancelAfter, or records of
// what the matcher did, such as made and destroyed.
class Owner final : public Weldment::RemovalVolumeOwner {
 public:
  explicit Owner(FakeMachiningBody* body) : m_body(body) {}
  // The list owns its features. One that went through DestroyVolumeFeature must be out of the list
  // by now, or it would be deleted a second time here.
  ~Owner() override {
    for (auto* feature : volumes) delete feature;
  }
  Weldment::VolumeFeatureList& GetVolumeFeatures() override { return volumes; }
  Weldment::VolumeBodyMap& GetVolumeBodyMap() override { return bodies; }
  // A negative cancelAfter switches cancelling off and leaves the check counter alone. Otherwise
  // that many checks answer no and the later ones yes: with 1, the first check compares 0 >= 1 and
  // goes on, the second compares 1 >= 1 and cancels.
  bool IsCancelRequested() override { return cancelAfter >= 0 && cancelChecks++ >= cancelAfter; }
  bool HasBodyGeometryChanged() override { return geometryChanged; }
  // Numbers are handed out once and not given back, so a removed volume leaves a gap in the
  // numbering. Only a restart begins again, with "Volume 1".
  CString NextVolumeName(bool restart) override {
    if (restart) counter = 0;
    return CString(u"Volume ") + CString::FromUtf8(std::to_string(++counter));
  }
  // The made and destroyed counters let a test work out how many of the features created here are
  // still alive. Features a test creates with new itself are not counted.
  VolumeFeature* MakeVolumeFeature() override {
    ++made;
    return new VolumeFeature(m_body, nullptr);
  }
  void DestroyVolumeFeature(Weldment::VolumeFeatureInterface* feature) override {
    ++destroyed;
    delete feature;
  }
  void GetPartFaces(HostFaceList& out) override { out = partFaces; }
  bool IsSameFace(Morvhost::IFace2* a, Morvhost::IFace2* b) override { return a == b; }
  // The answer depends on the part face alone. A test lists in coinciding the part faces that
  // should count as touching, whatever face of the lump is asked about.
  bool FacesCoincide(Morvhost::IFace2* part, Morvhost::IFace2*) override {
    return std::find(coinciding.begin(), coinciding.end(), part) != coinciding.end();
  }
  CComPtr<IBody> GetHostBody() override { return hostBody; }
  bool HasTemplate() override { return withTemplate; }
  void SetWholeVolumeRate(double rate) override { wholeVolumeRate = rate; }
  void SetStoredRemovedVolume(double volume) override { storedRemovedVolume = volume; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto* feature : volumes) names.push_back(feature->GetName().ToUtf8());
    return names;
  }
  // The list holds interface pointers, hence the cast to reach members such as SetToolKind. An
  // unknown name gives null, which the tests dereferencing the result rely on not happening.
  VolumeFeature* Named(const char16_t* name) {
    for (auto* feature : volumes)
      if (feature->GetName() == name) return dynamic_cast<VolumeFeature*>(feature);
    return nullptr;
  }

  Weldment::VolumeFeatureList volumes;
  Weldment::VolumeBodyMap bodies;
  HostFaceList partFaces;
  std::vector<Morvhost::IFace2*> coinciding;
  bool geometryChanged = false;
  CComPtr<IBody> hostBody;
  bool withTemplate = true;
  // The start value -1 tells "the setter was not called" from a stored zero, which is a result the
  // whole-volume test expects.
  double wholeVolumeRate = -1.0;
  double storedRemovedVolume = -1.0;
  int cancelAfter = -1;
  int cancelChecks = 0;
  int counter = 0;
  int made = 0;
  int destroyed = 0;

 private:
  FakeMachiningBody* m_body;
};

class MatcherFixture : public enginetest::HostModelTest {
 protected:
  // The base fixture comes first because Open and app belong to it. The part is a cube of 0.1 m,
  // and lengths in these tests are in metres.
  void SetUp() override {
    enginetest::HostModelTest::SetUp();
    Open(host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
    app->GetModeller(&modeller);
    owner = std::make_unique<Owner>(&body);
  }
  // The references to host objects are dropped before the base fixture takes down its own state.
  // The owner goes before the modeller, because its map still keeps bodies that the modeller made.
  void TearDown() override {
    owner->hostBody = nullptr;
    owner.reset();
    modeller = nullptr;
    enginetest::HostModelTest::TearDown();
  }
  // Makes a box whose low side in x is the given x, while the host call takes the middle, hence
  // the added half width. Box(0.1, 0.02) therefore runs from 0.1 to 0.12 and holds 0.02 * 0.01 *
  // 0.01 = 2e-6 cubic metres.
  CComPtr<IBody> Box(double x, double width, double length = 0.01, double height = 0.01) {
    CComPtr<IBody> box;
    const double values[9] = {x + width / 2, length / 2, 0.0, 0, 0, 1, width, length, height};
    modeller->CreateBodyFromBox(values, &box);
    return box;
  }

  OptionsBody body;
  CComPtr<Morvhost::IModeller> modeller;
  std::unique_ptr<Owner> owner;
};

using RemovalVolumeMatcher_ = MatcherFixture;

TEST_F(RemovalVolumeMatcher_, NamesAndUserSettingsSurviveARecost) {
  RemovalVolumeMatcher matcher(*owner);
  matcher.CreateVolumeFeatures({Box(0.0, 0.01), Box(0.1, 0.02)}, false, 0.0);
  ASSERT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1", "Volume 2"}));
  // The tool kind stands for what a user has set. The name alone would not show whether the
  // feature survived or was made again under the same name; the value 3 does.
  owner->Named(u"Volume 2")->SetToolKind(3);

  // The same lumps in the other order and a new one: the shapes find their features, the new lump a name.
  ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(0.1, 0.02), Box(0.0, 0.01), Box(0.3, 0.03)}, false, 0.0));
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1", "Volume 2", "Volume 3"}));
  EXPECT_EQ(owner->Named(u"Volume 2")->GetToolKind(), 3);
  EXPECT_NEAR(owner->Named(u"Volume 2")->GetRemovalVolume(), 2e-6, 1e-15);

  // A lump gone: its feature goes with it (and its kept body).
  ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(0.0, 0.01), Box(0.3, 0.03)}, false, 0.0));
  // "Volume 3" keeps its number after "Volume 2" is gone, since matching does not renumber the
  // features that stay.
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1", "Volume 3"}));
  EXPECT_FALSE(owner->bodies.Contains(u"Volume 2"));
}

TEST_F(RemovalVolumeMatcher_, EveryKeptBodyWithinTheBoxToleranceIsCompared) {
  struct Case {
    const char* what;
    std::vector<double> kept;        // the low x of each kept 0.01 cube
    double removal;                  // the low x of the removal cube
    bool compared;                   // a Boolean asked whether it is the same solid
    std::vector<std::string> names;  // the volumes after the rematch
  };
  // The kept cubes are numbered from 1, so the names tell a match from a new feature. With three
  // cubes at -0.05, 0 and 0.05, "Volume 2" is the middle one found again. With a single kept cube
  // it is a new feature on both sides of the tolerance, so there only the Boolean count separates
  // an offset of 0.9e-6 from one of 1.1e-6.
  const Case cases[] = {
      {"equal boxes: both are candidates, both overlap, so neither is the match", {0.0, 0.0}, 0.0, true,
       {"Volume 3"}},
      {"a corner just within the tolerance", {0.0}, 0.9e-6, true, {"Volume 2"}},
      {"a corner just outside it", {0.0}, 1.1e-6, false, {"Volume 2"}},
      {"just within, far from the origin", {1000.0}, 1000.0 + 0.9e-6, true, {"Volume 2"}},
      {"among bodies on either side", {-0.05, 0.0, 0.05}, 0.0, true, {"Volume 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own matcher, so the count of Boolean calls read below belongs to that case
    // alone.
    RemovalVolumeMatcher matcher(*owner);
    HostBodyList kept;
    for (double x : c.kept) kept.push_back(Box(x, 0.01));
    // The owner is shared by the cases, so the last argument matters: it asks for a rebuild, which
    // drops the volumes of the case before and starts the names at "Volume 1" again. The expected
    // names depend on that.
    matcher.CreateVolumeFeatures(kept, false, 0.0, true);
    ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(c.removal, 0.01)}, false, 0.0));
    EXPECT_EQ(matcher.GetBooleanCalls() > 0, c.compared);
    EXPECT_EQ(owner->Names(), c.names);
  }
}

TEST_F(RemovalVolumeMatcher_, TheMinimumVolumeIsInclusiveAndNumberingRestartsAtOne) {
  RemovalVolumeMatcher matcher(*owner);
  // Starting the counter at 5 makes the restart visible: had the first build simply counted on,
  // the name would be "Volume 6".
  owner->counter = 5;
  const double minimum = 1e-6;  // the 0.01 cube
  // The second box holds 0.0099 * 0.01 * 0.01 = 9.9e-7, just under the limit, and gets no feature.
  // The first holds the limit itself and is kept.
  matcher.CreateVolumeFeatures({Box(0.0, 0.01), Box(0.1, 0.0099)}, false, minimum);
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1"}));
  // The rematch applies the same limit to lumps that have no feature yet. Otherwise the small box,
  // left out by the first build, would come in here as "Volume 2".
  ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(0.0, 0.01), Box(0.1, 0.0099)}, false, minimum));
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1"}));
  EXPECT_EQ(owner->Named(u"Volume 1")->GetFaceCount(), 6u) << "a first build hands the body's faces over";

  // A rebuild drops the volumes there were and numbers from 1 again, without faces.
  matcher.CreateVolumeFeatures({Box(0.2, 0.02), Box(0.4, 0.02)}, false, minimum, true);
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1", "Volume 2"}));
  EXPECT_NEAR(owner->Named(u"Volume 1")->GetRemovalVolume(), 2e-6, 1e-15);
  EXPECT_EQ(owner->Named(u"Volume 1")->GetFaceCount(), 0u);
}

TEST_F(RemovalVolumeMatcher_, FacesMatchAfterAGeometryChangeAndOverlapsSeparateCandidates) {
  RemovalVolumeMatcher matcher(*owner);
  CComPtr<IBody> part = Body(u"Part");
  ::GetBodyFaces(part, owner->partFaces);
  // The two volumes are tied to different part faces below, so at least two are needed. The
  // assertion stops the test before partFaces[1] is read.
  ASSERT_GE(owner->partFaces.size(), 2u);
  matcher.CreateVolumeFeatures({Box(0.0, 0.01), Box(0.1, 0.01, 0.02)}, false, 0.0);
  HostFaceList first{owner->partFaces[0]}, second{owner->partFaces[1]};
  // Each volume is tied to one part face of its own, so the rematch by faces can tell the two
  // apart.
  owner->Named(u"Volume 1")->SetOffsetFaces(first);
  owner->Named(u"Volume 2")->SetOffsetFaces(second);
  owner->Named(u"Volume 2")->SetToolKind(4);

  // A lump of a new shape on the second feature's face is that feature.
  owner->geometryChanged = true;
  // Only the second part face now counts as touching the lump, so only "Volume 2" can be found by
  // faces. The lump is 0.015 wide where the old one was 0.01, so the shape itself gives no match.
  owner->coinciding = {owner->partFaces[1].p};
  ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(0.1, 0.015, 0.02)}, false, 0.0));
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 2"}));
  EXPECT_EQ(owner->Named(u"Volume 2")->GetToolKind(), 4);

  // With the body flag every flagged feature is a candidate; only an overlap decides, and two decide nothing.
  RemovalVolumeMatcher flagged(*owner);
  // Without this the face from the step before would go on counting as touched.
  owner->coinciding.clear();
  // "Volume 2" is still in the list and no rebuild is asked for, so the numbering goes on and the
  // boxes become "Volume 3" and "Volume 4". They run from 0 to 0.02 and from 0.015 to 0.035, which
  // leaves a shared strip from 0.015 to 0.02.
  flagged.CreateVolumeFeatures({Box(0.0, 0.02), Box(0.015, 0.02)}, true, 0.0);
  std::vector<VolumeFeature*> both{owner->Named(u"Volume 3"), owner->Named(u"Volume 4")};
  ASSERT_TRUE(both[0] && both[1]);
  // The result is an index into the candidates, or -1 when there is no single answer. The box from
  // 0 to 0.005 meets only the first candidate, the one from 0.016 to 0.018 lies in the shared
  // strip and meets both, and the one at 0.5 meets neither.
  EXPECT_EQ(flagged.FindUniqueOverlap(Box(0.0, 0.005), both), 0);
  EXPECT_EQ(flagged.FindUniqueOverlap(Box(0.016, 0.002), both), -1);
  EXPECT_EQ(flagged.FindUniqueOverlap(Box(0.5, 0.01), both), -1);
}

TEST_F(RemovalVolumeMatcher_, ALinkedVolumeSurvivesAndACancelLeavesTheListAsItWas) {
  RemovalVolumeMatcher matcher(*owner);
  matcher.CreateVolumeFeatures({Box(0.0, 0.01)}, false, 0.0);
  FakeMilling slot(&body, Weldment::mvmFeatureTypeEnum::Milling);
  auto* linked = new VolumeFeature(&body, nullptr);
  linked->SetName(u"Slot volume");
  linked->LinkMillingFeature(&slot);
  // The list takes over the linked volume, and the owner deletes it. It did not come from
  // MakeVolumeFeature, so it is missing from the made counter.
  owner->volumes.push_back(linked);

  // The first cancel check passes and the second stops the run, so a feature has been made by then
  // but the new list is not finished.
  owner->cancelAfter = 1;
  EXPECT_FALSE(matcher.MatchRemovalVolumes({Box(0.3, 0.03), Box(0.5, 0.03)}, false, 0.0));
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Volume 1", "Slot volume"}));
  // Two features were made through the owner, "Volume 1" and the one from the cancelled run. One
  // of them was destroyed, so the counters differ by one.
  EXPECT_EQ(owner->made, owner->destroyed + 1) << "the feature made before the cancel is gone again";

  owner->cancelAfter = -1;
  ASSERT_TRUE(matcher.MatchRemovalVolumes({Box(0.3, 0.03)}, false, 0.0));
  // "Volume 1" has no lump left and goes, while the linked volume stays without one. The cancelled
  // run used up number 2, so the new lump is "Volume 3".
  EXPECT_EQ(owner->Names(), (std::vector<std::string>{"Slot volume", "Volume 3"}));
}

TEST_F(RemovalVolumeMatcher_, WholeVolumeCostingLeavesNoFeatureBehind) {
  RemovalVolumeMatcher matcher(*owner);
  matcher.CreateVolumeFeatures({Box(0.0, 0.01)}, false, 0.0);
  // The body is a cube of 0.1 m, which is 1e-3 cubic metres or 1e6 cubic millimetres. At 0.001 per
  // cubic millimetre the expected cost is 1000.
  owner->hostBody = Box(0.0, 0.1, 0.1, 0.1);
  body.options.SetUnitSystem(1);
  body.options.SetDefaultFinishingOperation(1);
  body.options.SetVolumeFeatureCalculationType(1);
  body.options.SetCostPerVolume(0.001, 1);  // per cubic millimetre
  const std::pair<double, double> cost = matcher.CostWholeVolume();
  EXPECT_NEAR(cost.first, 1000.0, 1e-6);
  // The volume created at the start of the test is gone as well, not just whatever the costing
  // added for itself.
  EXPECT_TRUE(owner->volumes.empty());
  EXPECT_EQ(owner->bodies.Size(), 0u);
  EXPECT_EQ(owner->storedRemovedVolume, 0.0);

  // Without a template there is nothing to cost with, and the pair with -1 in front says so. A
  // plain zero could be taken for a real cost.
  owner->withTemplate = false;
  EXPECT_EQ(matcher.CostWholeVolume(), (std::pair<double, double>{-1.0, 0.0}));
}

// A milling feature that has a removal body and remembers whether it was excluded. Its 5e-6
// differs on purpose from the 1e-6 of the cube used as its body, so the test can see that the
// volume takes the feature's figure and does not measure the body.
struct RemovableSlot : FakeMilling {
  using FakeMilling::FakeMilling;
  CComPtr<IBody> removal;
  bool excluded = false;
  double GetRemovalVolume() const override { return 5e-6; }
  CComPtr<IBody> GetRemovalBody() const override { return removal; }
  void SetExcludedByUser(bool value) override { excluded = value; }
};

TEST_F(RemovalVolumeMatcher_, AVolumeMadeFromAMillingFeatureGoesBackToIt) {
  RemovalVolumeMatcher matcher(*owner);
  RemovableSlot slot(&body, Weldment::mvmFeatureTypeEnum::Milling);
  slot.removal = Box(0.0, 0.01);
  // One call does three things that the checks below cover: the new volume joins the owner's list,
  // the slot's removal body is kept under the volume's name, and the slot is excluded, so the same
  // material is not there twice.
  VolumeFeature* volume = matcher.MakeVolumeFromMilling(&slot);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(slot.excluded);
  EXPECT_EQ(volume->GetLinkMode(), 2);
  EXPECT_EQ(volume->GetRemovalVolume(), 5e-6);
  EXPECT_EQ(owner->bodies.Get(volume->GetName()), slot.removal);
  // A rematch that meets no lump of it keeps it.
  ASSERT_TRUE(matcher.MatchRemovalVolumes({}, false, 0.0));
  ASSERT_EQ(owner->volumes.size(), 1u);
  // The way back undoes all three steps: the slot counts again, and both the list and the map end
  // up empty.
  matcher.RemoveVolumeFromMilling(volume);
  EXPECT_FALSE(slot.excluded);
  EXPECT_TRUE(owner->volumes.empty());
  EXPECT_EQ(owner->bodies.Size(), 0u);
  slot.removal = nullptr;
}

// Answers the question for a volume's kept body with a fixed list of faces, so the test needs no
// owner or body map.
struct FacesBody : OptionsBody {
  HostFaceList faces;
  void GetVolumeBodyFaces(Weldment::VolumeFeatureInterface*, std::vector<CComPtr<Morvhost::IFace2>>& out) override {
    out = faces;
  }
};

TEST_F(RemovalVolumeMatcher_, OffsetVolumesComeFromTheOffsetFacesElseTheBodysFaces) {
  FacesBody facesBody;
  CComPtr<IBody> cube = Box(0.0, 0.01);
  ::GetBodyFaces(cube, facesBody.faces);
  ASSERT_EQ(facesBody.faces.size(), 6u);
  HostFaceList partFaces;
  ::GetBodyFaces(Body(u"Part"), partFaces);
  ASSERT_FALSE(partFaces.empty());
  {
    // The volumes measure their faces through this wrapper, so it has to be attached to the open
    // model first. The inner scope ends the volumes and the wrapper before the face references are
    // cleared.
    Weldment::mvmGeometricWrapper wrapper;
    CComPtr<Morvhost::IMorvApp> host(static_cast<Morvhost::IMorvApp*>(app.p));
    wrapper.Attach(host, model);
    VolumeFeature volume(&facesBody, &wrapper);
    // The six faces of the cube have 1e-4 square metres each, so an offset of 0.002 gives 1.2e-6
    // cubic metres.
    EXPECT_NEAR(volume.GetOffsetVolume(0.002), 6 * 1e-4 * 0.002, 1e-15) << "the kept body's faces";
    HostFaceList offset{partFaces.front()};
    volume.SetOffsetFaces(offset);
    // Offset faces take precedence over the body's faces once they are set. One face of the part
    // has 0.1 * 0.1 = 0.01 square metres, which gives 2e-5.
    EXPECT_NEAR(volume.GetOffsetVolume(0.002), 0.01 * 0.002, 1e-15) << "the offset faces";
    VolumeFeature bare(&facesBody, nullptr);
    EXPECT_EQ(bare.GetOffsetVolume(0.002), 0.0) << "no geometry service";
    wrapper.Clear();
  }
  facesBody.faces.clear();
}

// Library features switched off around the work, on the stand-in's undo records.
class HostLibraries final : public Weldment::LibraryFeatureSwitch {
 public:
  std::vector<CComPtr<Morvhost::IFeature>> features;
  int unsuppressed = 0;
  int refreshed = 0;
  int SuppressAll() override {
    for (auto& feature : features) Weldment::SetHostFeatureSuppressed(feature, true);
    return static_cast<int>(features.size());
  }
  // Counting the calls shows which path was taken: when the undo record restores the features,
  // this must not be called at all.
  void UnsuppressAll() override {
    ++unsuppressed;
    for (auto& feature : features) Weldment::SetHostFeatureSuppressed(feature, false);
  }
  void RefreshHostBody() override { ++refreshed; }
};

bool IsSuppressed(Morvhost::IFeature* feature) {
  VARIANT_BOOL yes = VARIANT_FALSE;
  feature->IsSuppressed(&yes);
  return yes != VARIANT_FALSE;
}

TEST_F(RemovalVolumeMatcher_, LibraryFeaturesComeBackOnEveryUndoPath) {
  struct Case {
    const char* what;
    bool recordAlreadyOpen;
    bool alreadySuppressed;
    int unsuppressed;
  };
  // The second column opens a record beforehand, so the helper cannot start its own. The third
  // starts with the feature already suppressed, so the work changes nothing that an undo could
  // bring back. Both end in switching the features on directly, and the middle case is the only
  // one where the undo is enough.
  const Case cases[] = {
      {"the host starts no record: switched on one by one", true, false, 1},
      {"the undo restores them", false, false, 0},
      {"the undo restores nothing: switched on one by one", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::TestModelBuilder b;
    b.Block("Part", {0, 0, 0}, {0.1, 0.1, 0.1}).Feature("Slot10-1", "LibraryFeature", {}, c.alreadySuppressed);
    const int id = b.LastTreeId();
    // Each case builds a model of its own, so the fixture's references to the last one are let go
    // before the next is opened.
    model = nullptr;
    document = nullptr;
    Open(b.Part());
    HostLibraries libraries;
    libraries.features.push_back(Feature(id));
    CComPtr<Morvhost::IModelExtension> extension;
    model->Extension(&extension);
    long status = 0;
    if (c.recordAlreadyOpen) extension->StartUndoRecord(&status);
    bool suppressedDuringWork = false;
    // The state is sampled inside the work, because by the time the helper returns the feature is
    // switched on again.
    Weldment::RunWithLibraryFeaturesSuppressed(model, libraries,
                                               [&] { suppressedDuringWork = IsSuppressed(libraries.features[0]); });
    EXPECT_TRUE(suppressedDuringWork);
    EXPECT_EQ(libraries.unsuppressed, c.unsuppressed);
    // The refresh goes with the direct switching: it happens once on that path and not after a
    // successful undo.
    EXPECT_EQ(libraries.refreshed, c.unsuppressed);
    // This holds for the feature that was suppressed beforehand too: it ends up switched on and is
    // not put back to its earlier state.
    EXPECT_FALSE(IsSuppressed(libraries.features[0]));
  }
}

TEST(RemovalRate, UnitsOfTheTemplate) {
  struct Case {
    int32_t units;
    double value;
    bool stored;
    double perCubicMetre;
  };
  // A rate is stored per cubic metre. For unit 1 the factor is 1e9, the cubic millimetres in a
  // cubic metre, so 2.0 becomes 2.0e9. For unit 0 one cubic inch is 0.0254 cubed, so 1.0 becomes
  // about 61024. Unit 3 has no conversion.
  const Case cases[] = {{1, 2.0, true, 2.0e9}, {0, 1.0, true, 1.0 / (0.0254 * 0.0254 * 0.0254)}, {3, 1.0, false, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    const std::optional<double> stored = Weldment::RemovalRateToStored(c.value, c.units);
    ASSERT_EQ(stored.has_value(), c.stored);
    if (!stored) {
      // With a unit that cannot be converted the two directions differ: storing gives no value,
      // while reading gives a plain zero.
      EXPECT_EQ(Weldment::RemovalRateFromStored(5.0, c.units), 0.0);
      continue;
    }
    EXPECT_NEAR(*stored, c.perCubicMetre, c.perCubicMetre * 1e-5);  // the shared unit table's inch
    EXPECT_NEAR(Weldment::RemovalRateFromStored(*stored, c.units), c.value, 1e-9);
  }
}

using VolumeBodyMap_ = MatcherFixture;

TEST_F(VolumeBodyMap_, KeptBodiesAreShownByNameHiddenAndRenamed) {
  Weldment::VolumeBodyMap map;
  map.Keep(u"Volume 1", Box(0.0, 0.01));
  map.Keep(u"Volume 2", Box(0.1, 0.01));
  EXPECT_FALSE(map.Show(model, u"Volume 9"));
  EXPECT_TRUE(map.Show(model, u"Volume 1"));
  EXPECT_TRUE(map.IsShown(u"Volume 1"));
  VARIANT_BOOL shown = VARIANT_FALSE;
  map.Get(u"Volume 1")->IsDisplayed(&shown);
  EXPECT_NE(shown, VARIANT_FALSE);
  double values[16] = {};
  long count = 0;
  map.Get(u"Volume 1")->GetMaterialPropertyValues(values, &count);
  // Nine values are filled in; the array has room for sixteen, so the call stays inside it.
  EXPECT_EQ(count, 9);
  EXPECT_EQ(values[0], 0.9);

  map.HideAll(model);
  EXPECT_FALSE(map.IsShown(u"Volume 1"));
  map.Get(u"Volume 1")->IsDisplayed(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE);

  // Renaming onto a kept name replaces that entry's body.
  CComPtr<IBody> first = map.Get(u"Volume 1");
  // The new name comes first and the old one second: the body kept as "Volume 1" moves to "Volume
  // 2", the body that was there is dropped, and one entry remains.
  map.Rename(u"Volume 2", u"Volume 1");
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.Get(u"Volume 2"), first);
  map.Clear();
}

}  // namespace matchertest
