// The recognition bookkeeping on stand-in part documents: pending sets per kind, claims per engine body,
// cancelled runs, fetching with and without host failures, the recogniser taken once by Attach and afresh by
// every run, and the removal bodies; every scenario ends with all host references given back.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HostModelTestFixture.h"
#include "mvmGeometricWrapper.h"

namespace geometric_wrapper_test {

using Weldment::MachiningBody;
using Wrapper = Weldment::mvmGeometricWrapper;
using IdSet = Wrapper::IdSet;

// Engine bodies are only keys to the wrapper.
MachiningBody* EngineBody(int n) {
  // n runs from 0 to 3. The array is static, so the same n gives the same address on each call,
  // and selecting a body again finds its earlier claims.
  static char bodies[4];
  return reinterpret_cast<MachiningBody*>(&bodies[n]);
}

// Block: holes 1-3, a pattern 4 of holes 2 and 3 and of an id 20 that is no hole, pocket 5, chamfers 6 and 8,
// fillet 7. Shaft: a groove 1 and an end profile 2. Tube: end cuts 1 and 2.
Morvhost::ModelDescription Part() {
  // Ids count up from 1 within each body, in the order of the calls. Shaft and Tube therefore
  // reuse ids 1 and 2 of the Block, which the scenarios that mix bodies rely on.
  return host::TestModelBuilder()
      .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
      .Hole(0.008, 0.02)
      .Hole(0.010, 0.01, 1)
      .TappedHole(0.005, 0.01, 0.006)
      .HolePattern({2, 3, 20})
      .Pocket(0.01, 0.02, 0.03, 0.002)
      .Chamfer(2e-7)
      .Chamfer(1e-7, false)
      .Chamfer(3e-7)
      .Cylinder("Shaft", {0, 0, 0}, {1, 0, 0}, 0.02, 0.2)
      .Turning(1, 2, 0.02, 3e-6, 0.004)
      .Turning(4, 5, 0.02, 5e-6)
      .Member("Tube", "tube.mrvprt", {0, 0, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003)
      .Part();
}

// Each test starts with the part open and a fresh, unattached wrapper with no body selected. The
// members are public because the scenario lambdas work on the fixture from outside.
class GeometricWrapperTest : public enginetest::HostModelTest {
 public:
  void SetUp() override {
    HostModelTest::SetUp();
    Open(Part());
    Renew();
  }
  void TearDown() override {
    // The wrapper goes before the base class tears down the document, since it still holds the
    // recogniser of that document. Its cancel query also points back to this fixture.
    wrapper.reset();
    HostModelTest::TearDown();
  }
  CComPtr<Morvhost::IModelDocument>& Model() { return model; }
  CComPtr<Morvhost::IBody> HostBody(const char16_t* name) { return Body(name); }
  // Gives a scenario a wrapper with no claims or pending sets. The flag is cleared as well,
  // otherwise the scenario after the cancelled one would be cancelled too.
  void Renew() {
    wrapper = std::make_unique<Wrapper>();
    wrapper->SetCancelQuery([this] { return cancel.load(); });
    cancel = false;
  }

  // The host body recognised here and the engine body chosen by SelectBody are independent: the
  // ids found are claimed for whichever engine body is selected at the time.
  void Run(const char16_t* body, bool turned = false, bool structural = false) {
    wrapper->RunRecognition(model, Body(body), turned, structural, 0.0, mvuVec3d(0, 0, 1), mvuVec3d(1, 0, 0), 0,
                           nullptr);
  }
  // The caller's value is passed in as it stands, so a test can preset true and see whether
  // FetchFeature wrote to it. The feature reference is given back on return.
  bool Fetch(long id, bool* fetchedOut = nullptr) {
    bool fetched = fetchedOut ? *fetchedOut : false;
    CComPtr<IDispatch> feature = wrapper->FetchFeature(id, fetched);
    if (fetchedOut) *fetchedOut = fetched;
    if (feature) {
      EXPECT_TRUE(fetched) << id;
    }
    return feature != nullptr;
  }

  std::unique_ptr<Wrapper> wrapper;
  std::atomic<bool> cancel{false};
};

// The member order is the order of the braces in the scenario table. All seven sets are compared,
// so an id that lands in a wrong set fails as well.
struct Expected {
  IdSet milling, holes, patterns, chamfers, fillets, turning, endCuts;
  const IdSet* claims;  // null: no body selected
};

// Id 20 is here although no hole has it: being a member of pattern 4 is enough to be claimed, but
// it enters no pending set.
const IdSet kBlockIds{1, 2, 3, 4, 5, 6, 7, 8, 20};

using mvmGeometricWrapper_ = GeometricWrapperTest;

TEST_F(mvmGeometricWrapper_, RecognitionScenarios) {
  struct Scenario {
    const char* what;
    std::function<void(GeometricWrapperTest&)> act;
    Expected expected;
  };
  // A selected body without claims, as opposed to the null pointer that stands for no selected
  // body.
  static const IdSet kNone;
  static const IdSet kShaft{1, 2};
  static const IdSet kTube{1, 2};
  const Scenario scenarios[] = {
      {"one run: every kind in ascending order, pattern members claimed only, chamfers and fillets apart",
       [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"a second run of the same body collects nothing new",
       [](auto& t) {
         // The second run empties the pending sets and then skips each id the body has already
         // claimed, so the sets end empty while all nine claims stay.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.Run(u"Block");
       },
       {{}, {}, {}, {}, {}, {}, {}, &kBlockIds}},
      {"claims are per body: a second body collects the same ids again",
       [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->SelectBody(EngineBody(1));
         t.Run(u"Block");
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"a turned body", [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Shaft", true);
       },
       {{}, {}, {}, {}, {}, {1, 2}, {}, &kShaft}},
      {"a structural member", [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Tube", false, true);
       },
       {{}, {}, {}, {}, {}, {}, {1, 2}, &kTube}},
      {"a forgotten current body collects nothing",
       [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.wrapper->ForgetBody(EngineBody(0));
         t.Run(u"Block");
       },
       {{}, {}, {}, {}, {}, {}, {}, nullptr}},
      {"no body selected collects nothing", [](auto& t) { t.Run(u"Block"); }, {{}, {}, {}, {}, {}, {}, {}, nullptr}},
      {"a cancelled run leaves the sets of the run before",
       [](auto& t) {
         // Body 1 is selected before the cancelled run, so its empty claims show that nothing of
         // the shaft was taken, while the pending sets are still those of the Block run. The join
         // makes sure the flag is set before the run asks for it.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->SelectBody(EngineBody(1));
         std::thread([&t] { t.cancel = true; }).join();  // the progress thread's switch
         t.Run(u"Shaft", true);
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kNone}},
      {"a fetched id leaves its pending set and stays claimed",
       [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         bool fetched = false;
         EXPECT_TRUE(t.Fetch(1, &fetched));
         EXPECT_TRUE(fetched);
       },
       {{5}, {2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"an id claimed by another body is not fetched",
       [](auto& t) {
         // Body 0 is selected again at the end because the table compares the claims of the
         // current body; those of body 1 are empty.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->SelectBody(EngineBody(1));
         bool fetched = true;
         EXPECT_FALSE(t.Fetch(1, &fetched));
         EXPECT_TRUE(fetched);  // not written
         t.wrapper->SelectBody(EngineBody(0));
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"a host failure in a fetch unclaims the id",
       [](auto& t) {
         // Body 0 still claims 5, so the fetch passes the claim check and fails at the host. That
         // drops the claim but leaves the shaft's pending turning alone, and the last Block run
         // then collects 5 and nothing else.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->SelectBody(EngineBody(1));
         t.Run(u"Shaft", true);  // the recogniser now answers for the shaft, which has no id 5
         t.wrapper->SelectBody(EngineBody(0));
         bool fetched = true;
         EXPECT_FALSE(t.Fetch(5, &fetched));
         EXPECT_FALSE(fetched);
         EXPECT_FALSE(t.wrapper->GetCurrentClaims()->count(5));
         EXPECT_EQ(t.wrapper->GetPendingTurning(), (IdSet{1, 2}));
         t.Run(u"Block");  // collects the unclaimed id again
       },
       {{5}, {}, {}, {}, {}, {}, {}, &kBlockIds}},
      {"released claims are collected again",
       [](auto& t) {
         // 99 was not claimed, and releasing it has no effect. Of the Block's ids just 1 is free
         // again, so the next run collects that one.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->ReleaseClaims({1, 99});
         t.Run(u"Block");
       },
       {{}, {1}, {}, {}, {}, {}, {}, &kBlockIds}},
      {"a reset drops every claim",
       [](auto& t) {
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->Reset();
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"a reattach empties the current claims",
       [](auto& t) {
         // The body stays selected across the reattach, with its claims emptied. Without the
         // reattach the second run would collect nothing.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         CComPtr<Morvhost::IMorvApp> app;
         t.wrapper->Reattach(app, t.Model());
         t.Run(u"Block");
       },
       {{5}, {1, 2, 3}, {4}, {6, 8}, {7}, {}, {}, &kBlockIds}},
      {"a model without a recogniser empties the sets",
       [](auto& t) {
         // Unlike a host failure, a fetch without a recogniser keeps the claim: 2 is still among
         // the expected claims afterwards.
         t.wrapper->SelectBody(EngineBody(0));
         t.Run(u"Block");
         t.wrapper->RunRecognition(nullptr, t.HostBody(u"Block"), false, false, 0, mvuVec3d(), mvuVec3d(), 0, nullptr);
         EXPECT_EQ(t.wrapper->GetRecognizer(), nullptr);
         EXPECT_FALSE(t.Fetch(2));
       },
       {{}, {}, {}, {}, {}, {}, {}, &kBlockIds}},
  };

  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    Renew();
    s.act(*this);
    const Expected& e = s.expected;
    EXPECT_EQ(wrapper->GetPendingMilling(), e.milling);
    EXPECT_EQ(wrapper->GetPendingHoles(), e.holes);
    EXPECT_EQ(wrapper->GetPendingHolePatterns(), e.patterns);
    EXPECT_EQ(wrapper->GetPendingChamfers(), e.chamfers);
    EXPECT_EQ(wrapper->GetPendingFillets(), e.fillets);
    EXPECT_EQ(wrapper->GetPendingTurning(), e.turning);
    EXPECT_EQ(wrapper->GetPendingEndCuts(), e.endCuts);
    if (e.claims) {
      // A failed ASSERT leaves the whole test, so the scenarios after this one would not run; it
      // guards the dereference below.
      ASSERT_NE(wrapper->GetCurrentClaims(), nullptr);
      EXPECT_EQ(*wrapper->GetCurrentClaims(), *e.claims);
    } else {
      EXPECT_EQ(wrapper->GetCurrentClaims(), nullptr);
    }
  }
}

// Attach does nothing to a recogniser already held, even for another model, whereas RunRecognition
// replaces it with one from the model it is given.
TEST_F(mvmGeometricWrapper_, AttachKeepsTheFirstRecognizerAndEveryRunQueriesAgain) {
  CComPtr<Morvhost::HostDocument> second = app->AddDocument(Part());
  CComPtr<Morvhost::IModelDocument> secondModel = static_cast<Morvhost::IModelDocument*>(second.p);
  CComPtr<Morvhost::IMorvApp> noApp;
  wrapper->Attach(noApp, model);
  MVInternalLib::IMachiningFeatureRecognizer* first = wrapper->GetRecognizer();
  ASSERT_NE(first, nullptr);
  wrapper->Attach(noApp, secondModel);
  EXPECT_EQ(wrapper->GetRecognizer(), first);

  wrapper->SelectBody(EngineBody(0));
  wrapper->RunRecognition(secondModel, Body(u"Block"), false, false, 0, mvuVec3d(), mvuVec3d(), 0, nullptr);
  EXPECT_NE(wrapper->GetRecognizer(), first);
  // The wrapper now holds the second document's recogniser, so it is released before the
  // references to that document.
  wrapper.reset();
  secondModel = nullptr;
  second = nullptr;
}

TEST_F(mvmGeometricWrapper_, FeatureObjectsAndRemovalBodies) {
  EXPECT_EQ(wrapper->GetFeatureObject(1), nullptr);  // not attached
  EXPECT_EQ(wrapper->GetHoleVolumeBody(1), nullptr);
  wrapper->SelectBody(EngineBody(0));
  Run(u"Block");

  CComQIPtr<MVInternalLib::IMachiningFeatureHole> hole(wrapper->GetFeatureObject(1));
  ASSERT_NE(hole, nullptr);
  long volumeId = -1;
  ASSERT_EQ(hole->GetVolumeId(&volumeId), S_OK);
  // The hole's removal body is asked for by the volume id read from the feature, while the milling
  // and chamfer calls below pass the feature ids 5 and 6.
  EXPECT_NE(wrapper->GetHoleVolumeBody(volumeId), nullptr);
  EXPECT_NE(wrapper->GetMillingVolumeBody(5), nullptr);
  EXPECT_NE(wrapper->GetChamferVolumeBody(6), nullptr);
  EXPECT_EQ(wrapper->GetTurningVolumeBody(1), nullptr);  // the block has no turning
  EXPECT_EQ(wrapper->GetFeatureObject(77), nullptr);

  // Only the current body's claims are handed out.
  EXPECT_NE(wrapper->GetClaimedFeature(5), nullptr);
  // With body 1 selected, GetClaimedFeature refuses id 5 because body 0 claims it, but
  // GetFeatureObject ignores claims and still finds it.
  wrapper->SelectBody(EngineBody(1));
  EXPECT_EQ(wrapper->GetClaimedFeature(5), nullptr);
  EXPECT_NE(wrapper->GetFeatureObject(5), nullptr);
}

}  // namespace geometric_wrapper_test
