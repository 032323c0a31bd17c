// Facing features on a real millimetre template: the pass level of a feature never recognised, the pass
// depths (override over options over row), the pass volumes by level (roughing takes the whole side when
// the finishing depths are 0), the level test shared by setters and getters, the addable pass types,
// resets, recognition from the analyses (faces, slab body, a turned body's end-face analysis and its
// lathes), setups and the records at the version gates 3, 7, 13 with a face gone from the model.
#include <list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CylinderFaceManager.h"
#include "FacingTestSupport.h"
#include "MachiningFeatureFactories.h"
#include "mvmFaceFeat.h"
#include "mvmFacingManager.h"

namespace face_feat_test {

using Weldment::FacingFaceList;
using Weldment::mvmFaceFeat;
using Weldment::StockBodySideEnum;

// An analysis whose side keeps `allowance` of stock over `area`: R(d) = area * (allowance - d).
struct FaceFeatFakeAnalysis : Weldment::FacingManagerInterface {
  // In metres, and area in square metres: 0.01 x 0.004 gives the 4e-5 that the volume cases start
  // from.
  double allowance = 0.004;
  double area = 0.01;
  FacingFaceList sideFaces;
  void Attach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Reattach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Clear() override {}
  bool Analyze(Morvhost::IModelDocument*, Morvhost::IBody*, Weldment::StockBodyManagerInterface*) override {
    return true;
  }
  // The volume is filled in even when there are no faces, but the result is then false, and
  // recognition does not use the volume in that case. Faces are appended to what the list already
  // holds.
  bool GetSideFaces(StockBodySideEnum, FacingFaceList& faces, double& volume) override {
    volume = area * allowance;
    faces.insert(faces.end(), sideFaces.begin(), sideFaces.end());
    return !sideFaces.empty();
  }
  bool GetSideFaceList(StockBodySideEnum, FacingFaceList&) override { return true; }
  bool GetNewSideFaces(StockBodySideEnum side, FacingFaceList& faces, double& volume) override {
    return GetSideFaces(side, faces, volume);
  }
  // Held at 0 once the depth passes the allowance: 1 mm leaves 3e-5, 5 mm leaves 0 and not -1e-5.
  double GetRemainingVolume(StockBodySideEnum, double depth) override {
    return allowance - depth < 0.0 ? 0.0 : area * (allowance - depth);
  }
  void ForgetPrevious() override {}
  bool HasUnfaceableSide() override { return false; }
  // Gives no slab body either, so with an empty sideFaces recognition has nothing to fall back on.
  Morvhost::IBody* CreateSideBody(CComPtr<Morvhost::IBody>& out, StockBodySideEnum) override {
    out.Release();
    return nullptr;
  }
  void ForgetStock(Weldment::StockBodyManagerInterface*) override {}
  void ForgetBody(Morvhost::IBody*) override {}
};

struct FaceFeatDeleter {
  void operator()(mvmFaceFeat* face) const {
    Weldment::mvmFaceFactory::Instance().Destroy(static_cast<Weldment::mvmFaceFeatInterface*>(face));
  }
};
using FaceFeatPtr = std::unique_ptr<mvmFaceFeat, FaceFeatDeleter>;

// The features live in a vector and the tests work with raw pointers. Adding more features moves
// the owners but not the objects, so those pointers hold until Release clears the vector.
class mvmFaceFeat_ : public facingtest::FacingTest {
 protected:
  void SetUp() override {
    FacingTest::SetUp();
    // Prepared here but handed to the body only in MakeAtLevel, so a test that calls just Make
    // leaves these options out.
    options.SetUnitSystem(1);
    options.SetDefaultFinishingOperation(1);
    options.SetUseOffsetBasedFinishing(0);
  }
  // The features go first because they refer to the analyses, and the analyses go before the stock
  // and the part body they were made from. A test may also call this halfway to start again with a
  // new model.
  void Release() override {
    features.clear();
    analysis.sideFaces.clear();
    blockAnalysis.reset();
    cylinderAnalysis.reset();
    stock.reset();
    partBody.Release();
  }
  mvmFaceFeat* Make(Weldment::FacingManagerInterface* manager, StockBodySideEnum side = Weldment::StockSidePlusZ,
                    FacingFaceList faces = {}, double volume = 0.0) {
    auto* made = dynamic_cast<mvmFaceFeat*>(
        Weldment::mvmFaceFactory::Instance().Create(Weldment::mvmFeatureTypeEnum::Facing, &body, manager, faces, volume, side));
    EXPECT_TRUE(made);
    features.emplace_back(made);
    return made;
  }
  // A feature on the fake analysis at a pass level (through the options, as recognition sets it).
  mvmFaceFeat* MakeAtLevel(int level) {
    // The level is not given to the feature directly. Recognize takes it from the body's options,
    // so they must be attached and set before that call.
    options.SetDefaultFinishingOperation(level);
    body.options = &options;
    mvmFaceFeat* face = Make(&analysis);
    face->Recognize();
    // The fake analysis has no faces to give, so recognition found no volume: the side's is set here.
    face->SetRemovalVolume(analysis.area * analysis.allowance);
    return face;
  }
  // Facing rows of the mill for finishes 1 to 3: r 0.5, 0.4, 0.3 mm.
  void AddMillRows() {
    // The first number after the mill is the finish. The last two are the cutting depth and the
    // allowance r in mm: finish 2 cuts 1.0 deep and leaves a pass depth of 0.4 mm by default.
    facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
    facingtest::AddFacingMillRow(Store(), material, mill, 2, 50.0, 0.1, 200.0, 1.0, 0.4);
    facingtest::AddFacingMillRow(Store(), material, mill, 3, 50.0, 0.1, 200.0, 0.5, 0.3);
  }
  // The block part (0.1 x 0.06 x 0.02) and block stock with 2 mm on top, analysed.
  void AnalyseBlock(double topFaceOffset = 0.002) {
    // The model has to be open before its body can be looked up by name, and the stock before the
    // analysis that compares the two.
    Open(host::TestModelBuilder().Block("Part", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
    partBody = Body(u"Part");
    body.model = model;
    stock = std::make_unique<facingtest::FakeStockPreview>();
    stock->SetBlock(app, mvuVec3d(0, 0, 0), mvuVec3d(0.1, 0.06, 0.02), mvuVec3d(), mvuVec3d(0, 0, 0.002), mvuVec3d(),
                    mvuVec3d(0, 0, topFaceOffset));
    // A lambda cannot capture a member by value on its own, so the pointer is copied into a local
    // first. The lambda then does not depend on the fixture object.
    Morvhost::IMorvApp* host = app;
    blockAnalysis = std::make_unique<Weldment::mvmFacingManager>([host] { return CComPtr<Morvhost::IMorvApp>(host); });
    // The fatal macro compiles only in a function that returns nothing, so this helper has to stay
    // void.
    ASSERT_TRUE(blockAnalysis->Analyze(model, partBody, stock.get()));
  }

  Weldment::CostingOptions options;
  FaceFeatFakeAnalysis analysis;
  std::unique_ptr<Weldment::mvmFacingManager> blockAnalysis;
  std::unique_ptr<Weldment::CylinderFaceManager> cylinderAnalysis;
  std::unique_ptr<facingtest::FakeStockPreview> stock;
  CComPtr<Morvhost::IBody> partBody;
  std::vector<FaceFeatPtr> features;
};

TEST_F(mvmFaceFeat_, NeverRecognisedWithoutOptionsFacesInOnePass) {
  AddMillRows();
  // The volume is passed in directly and differs from the fake's 4e-5, so the cost below shows
  // which of the two is used.
  mvmFaceFeat* face = Make(&analysis, Weldment::StockSidePlusZ, {}, 1e-5);
  EXPECT_EQ(face->GetPassLevel(), 1);
  face->Recalculate();
  EXPECT_FALSE(face->IsCostMissing());
  EXPECT_TRUE(face->IsPassPriced(1));
  EXPECT_FALSE(face->IsPassPriced(2));
  // Roughing takes the whole 1e-5 m3 at 200 / 3.1415 * 0.0001 * 0.003 m3/min, 1 a minute.
  const double minutes = 1e-5 / (200.0 / 3.1415 * 0.0001 * 0.003);
  EXPECT_NEAR(face->GetCost(), minutes, 1e-9);
  EXPECT_NEAR(face->GetTime(), minutes, 1e-9);
  std::vector<int32_t> machines;
  face->GetSetupMachineIds(machines);
  EXPECT_EQ(machines, std::vector<int32_t>{mill});
  std::list<Weldment::mvcSetupCostInterface*> setups;
  face->GetSetups(setups);
  EXPECT_EQ(setups.size(), 1u);  // the mill's, priced from its orientation time

  // Setups vanish at once for an excluded feature, while the cost of the last run stays readable.
  face->SetIncluded(false);
  face->GetSetups(setups);
  EXPECT_TRUE(setups.empty());
  face->Recalculate();
  EXPECT_NEAR(face->GetCost(), minutes, 1e-9);  // left alone while excluded
}

TEST_F(mvmFaceFeat_, PassDepthIsTheOverrideElseTheOptionsElseTheRow) {
  AddMillRows();
  mvmFaceFeat* face = MakeAtLevel(3);
  face->Recalculate();  // loads the rows
  struct Case {
    const char* what;
    bool offsets;
    double override;  // template units; -1 none
    double depth;     // metres
  };
  // Each case is decided when the depth is read, without a new run. The order is override, then
  // options if offsets are on, then row. An override counts from 0 upwards, so 0 means no depth
  // and -1 means not set.
  const Case cases[] = {
      {"the row's allowance", false, -1.0, 0.0004},
      {"the options' offset", true, -1.0, 0.00025},
      {"the pass's override over both", true, 0.2, 0.0002},
      {"an override of 0 counts", false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    options.SetUseOffsetBasedFinishing(c.offsets ? 1 : 0);
    // The offset is in mm and belongs to finish 2: 0.25 becomes 0.00025 m. It is set in each case
    // but matters only while offsets are switched on.
    options.SetFinishingOffset(0.25, 2);
    face->SetPassDepth(2, c.override);
    EXPECT_EQ(face->IsPassDepthOverridden(2), c.override >= 0.0);
    EXPECT_DOUBLE_EQ(face->GetPassDepth(2), c.depth);
  }
  // There is no pass of type 4, and asking for one gives 0 and not an error.
  EXPECT_EQ(face->GetPassDepth(4), 0.0);
  options.SetUseOffsetBasedFinishing(1);
  face->SetPassDepth(1, -1.0);
  EXPECT_EQ(face->GetPassDepth(1), 0.0);  // the options give roughing no offset
}

TEST_F(mvmFaceFeat_, PassVolumesByLevel) {
  // V = 0.01 * 0.004 = 4e-5; R(d) = 0.01 * (0.004 - d); depths by override: semi 1 mm, finish 0.5 mm.
  struct Case {
    const char* what;
    int level;
    int extraType;  // an added pass of this type; 0 none
    // In mm, as SetPassDepth takes them; the three volumes after them are in cubic metres.
    double semiDepth, finishDepth;
    double rough, semi, finish;
  };
  // Three levels: finishing takes 0.01 x 0.0005 = 5e-6, semi-finishing 0.01 x 0.001 = 1e-5, and
  // roughing what lies above both, R(0.0015) = 2.5e-5. The parts add up to the whole 4e-5. In the
  // last case semi-finishing is not in use, so its 1 mm is ignored and roughing gets R(0.0005) =
  // 3.5e-5.
  const Case cases[] = {
      {"roughing only", 1, 0, 1.0, 0.5, 4e-5, 0.0, 0.0},
      {"two levels", 2, 0, 1.0, 0.5, 3e-5, 1e-5, 0.0},
      {"three levels", 3, 0, 1.0, 0.5, 2.5e-5, 1e-5, 5e-6},
      {"three levels, finishing depths 0: roughing takes it all", 3, 0, 0.0, 0.0, 4e-5, 0.0, 0.0},
      {"two levels, depth 0: roughing takes it all", 2, 0, 0.0, 0.0, 4e-5, 0.0, 0.0},
      {"roughing with an added finishing pass", 1, 3, 1.0, 0.5, 3.5e-5, 0.0, 5e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mvmFaceFeat* face = MakeAtLevel(c.level);
    // Has to come before the depths are set: at level 1 a depth for type 3 has a pass to go to
    // only once one was added.
    if (c.extraType) face->AddPass(c.extraType);
    face->SetPassDepth(2, c.semiDepth);
    face->SetPassDepth(3, c.finishDepth);
    EXPECT_DOUBLE_EQ(face->GetRemovalVolume(), 4e-5);
    // Starts at -1, so the 0 checked at the end must have been written by the calls.
    int32_t status = -1;
    EXPECT_NEAR(face->GetPassVolume(1, status), c.rough, 1e-15);
    EXPECT_NEAR(face->GetPassVolume(2, status), c.semi, 1e-15);
    EXPECT_NEAR(face->GetPassVolume(3, status), c.finish, 1e-15);
    EXPECT_EQ(face->GetPassVolume(4, status), 0.0);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(mvmFaceFeat_, TypesAboveThePassLevelReachTheAddedPassForReadingAndWriting) {
  AddMillRows();
  mvmFaceFeat* face = MakeAtLevel(1);
  // Above the pass level and with no added pass the setter has no target, so the value is dropped
  // and not kept for a pass added later.
  face->SetPassCost(2, 5.0);  // no semi-finishing pass in use or added: nothing
  EXPECT_EQ(face->GetPassCost(2), 0.0);
  EXPECT_FALSE(face->IsPassCostOverridden(2));

  face->AddPass(2);
  face->SetPassCost(2, 5.0);
  EXPECT_EQ(face->GetPassCost(2), 5.0);  // the same pass the setter wrote
  EXPECT_TRUE(face->IsPassCostOverridden(2));
  // Runs before the ids are taken, because added passes are addressed by their row ids and the run
  // is what loads the rows.
  face->Recalculate();
  ASSERT_EQ(face->GetExtraPassCount(), 1u);
  std::vector<int32_t> ids;
  face->GetExtraPassRowIds(ids);
  EXPECT_EQ(face->GetExtraPassType(ids[0]), 2);
  EXPECT_EQ(face->GetExtraPassCost(ids[0]), 5.0);
  // The total is the roughing pass plus the added one; the user cost of 5 survives the run.
  EXPECT_NEAR(face->GetCost(), face->GetPassCost(1) + 5.0, 1e-12);
  face->SetExtraPassTime(ids[0], 6.0);  // 6 minutes at the mill's 1 a minute
  EXPECT_NEAR(face->GetExtraPassCost(ids[0]), 6.0, 1e-9);
  face->RemoveExtraPass(ids[0]);
  EXPECT_EQ(face->GetExtraPassCount(), 0u);
}

TEST_F(mvmFaceFeat_, TreeRowsReachAnAddedPassByItsKey) {
  AddMillRows();
  mvmFaceFeat* face = MakeAtLevel(1);
  // The same feature seen through its interface, whose calls name an added pass by key where the
  // concrete class uses row ids.
  Weldment::mvmFaceFeatInterface& rows = *face;
  rows.AddAdditionalOperation(3);
  face->Recalculate();
  std::list<int> keys;
  rows.GetAdditionalOperationKeys(keys);
  ASSERT_EQ(keys.size(), 1u);
  const int key = keys.front();
  // An added finishing pass does not raise the level: it stays at 1, and the pass is reached as an
  // extra.
  EXPECT_EQ(rows.GetFinishLevel(), 1);
  EXPECT_EQ(rows.GetAdditionalOperationFinish(key), 3);
  EXPECT_FALSE(rows.IsAdditionalOperationOffsetOverridden(key));
  rows.SetAdditionalOperationOffset(key, 0.2);  // template units: 0.2 mm
  EXPECT_TRUE(rows.IsAdditionalOperationOffsetOverridden(key));
  EXPECT_DOUBLE_EQ(rows.GetAdditionalOperationOffset(key), 0.0002);
  EXPECT_DOUBLE_EQ(rows.GetOperationOffset(3), 0.0002) << "the finish reaches the same added pass";
  // A key that belongs to no added pass is answered with 0.
  EXPECT_EQ(rows.GetAdditionalOperationOffset(key + 1000), 0.0);
  rows.SetAdditionalOperationCost(key, 2.0);
  EXPECT_TRUE(rows.IsAdditionalOperationCostOverridden(key));
  EXPECT_EQ(rows.GetAdditionalOperationCost(key), 2.0);
  rows.RemoveAdditionalOperation(key);
  // The list still holds the old key, so an empty result also shows that the call clears it first.
  rows.GetAdditionalOperationKeys(keys);
  EXPECT_TRUE(keys.empty());
}

TEST_F(mvmFaceFeat_, AddablePassTypesFollowTheLevelTheAddedPassesAndTheTemplate) {
  // The mill has rows for finishes 1 and 3 and the lathe only for 2, so what is offered depends on
  // which machine's rows are searched.
  facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
  facingtest::AddFacingMillRow(Store(), material, mill, 3, 50.0, 0.1, 200.0, 0.5, 0.3);
  facingtest::AddFacingTurnRow(Store(), material, lathe, 2, 0.0, 0.2, 100.0, 1.0, 0.2);
  struct Case {
    const char* what;
    int level;
    int stockType;
    int added;
    std::vector<int32_t> offered;
  };
  // A type is offered when it lies above the level, has not been added yet and has a row. On the
  // mill at level 1 that rules out 2 for lack of a row and leaves 3; on the lathe it is the other
  // way round.
  const Case cases[] = {
      {"level 1 on a mill: no semi-finishing row", 1, 1, 0, {3}},
      {"level 1 with finishing added", 1, 1, 3, {}},
      {"level 2", 2, 1, 0, {3}},
      {"level 3 offers nothing", 3, 1, 0, {}},
      {"level 1 on a lathe: lathe rows", 1, 3, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the feature is made and recognised, since the stock type decides between mill and
    // lathe rows.
    body.stockType = c.stockType;
    mvmFaceFeat* face = MakeAtLevel(c.level);
    if (c.added) face->AddPass(c.added);
    std::vector<int32_t> types;
    face->GetAddablePassTypes(types);
    EXPECT_EQ(types, c.offered);
  }
  body.stockMaterial.SetClass(0, u"");
  std::vector<int32_t> types;
  // The feature from the lathe case, which had 2 to offer a moment ago. Only the material class
  // has changed since then.
  features.back()->GetAddablePassTypes(types);
  EXPECT_TRUE(types.empty());  // no material class: nothing
}

TEST_F(mvmFaceFeat_, ResetOverridesKeepsWhatTheFlagsSay) {
  AddMillRows();
  // Two independent bits: 2 keeps user costs and 4 keeps user times, so 6 keeps both and 0
  // neither.
  for (const int flags : {0, 2, 4, 6}) {
    SCOPED_TRACE(flags);
    mvmFaceFeat* face = MakeAtLevel(3);
    face->Recalculate();
    // Cost, time and depth go to three different passes, so a value derived on one of them cannot
    // hide what happened to another.
    face->SetPassCost(1, 3.0);
    face->SetPassTime(2, 4.0);
    face->SetPassDepth(3, 0.1);
    face->AddPass(3);
    face->ResetOverrides(flags);
    EXPECT_EQ(face->IsPassCostOverridden(1), (flags & 2) != 0);
    EXPECT_EQ(face->IsPassTimeOverridden(2), (flags & 4) != 0);
    EXPECT_TRUE(face->IsPassDepthOverridden(3));  // depths stay
    // The reset also forgets the rows found, the added passes and the total. The cost stays at 0
    // until the next run.
    EXPECT_EQ(face->GetPassRowId(1), 0);
    EXPECT_EQ(face->GetExtraPassCount(), 0u);
    EXPECT_EQ(face->GetCost(), 0.0);
  }
}

TEST_F(mvmFaceFeat_, RecognizeTakesTheSideFacesOrTheSideSlab) {
  AnalyseBlock();
  mvmFaceFeat* face = Make(blockAnalysis.get());
  ASSERT_TRUE(face->Recognize());
  ASSERT_EQ(face->GetFaces().size(), 1u);
  EXPECT_EQ(face->GetFaceIds().size(), 1u);
  EXPECT_GT(face->GetFaceIds()[0].GetLength(), 0);
  EXPECT_EQ(face->GetDirection().Z(), 1.0);
  // The top face measures 0.1 x 0.06 and carries 2 mm of stock, which gives 1.2e-5 m3.
  EXPECT_DOUBLE_EQ(face->GetRemovalVolume(), 0.1 * 0.06 * 0.002);
  // Faces and a slab body are alternatives: once faces were found no body is built, and
  // SelectInHost selects the faces.
  EXPECT_FALSE(face->GetFacingBody());
  face->SelectInHost();
  EXPECT_EQ(body.selectedFaces, 1);
  // Start values that are not valid measures, so both must be filled in by the call.
  double extent = -1.0, area = -1.0;
  FacingFaceList sideFaces;
  face->GetSideMeasures(extent, area, sideFaces);
  EXPECT_DOUBLE_EQ(extent, 0.1);
  EXPECT_DOUBLE_EQ(area, 0.1 * 0.06);
  EXPECT_EQ(sideFaces.size(), 1u);

  // The stock's top stands 1 mm beyond the allowance: no faces, the slab of the side instead.
  Release();
  AnalyseBlock(0.003);
  face = Make(blockAnalysis.get());
  EXPECT_TRUE(face->Recognize());
  EXPECT_TRUE(face->GetFaces().empty());
  ASSERT_TRUE(face->GetFacingBody());
  // The volume is still that of the 2 mm allowance and not of the 3 mm at which the stock's top
  // stands.
  EXPECT_NEAR(face->GetRemovalVolume(), 0.1 * 0.06 * 0.002, 1e-15);
  face->SelectInHost();
  EXPECT_EQ(body.selectedBodies, 1);
}

TEST_F(mvmFaceFeat_, TurnedBodyUsesItsEndFaceAnalysisAndOffersLathes) {
  AnalyseBlock();
  facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
  facingtest::AddFacingTurnRow(Store(), material, lathe, 1, 0.0, 0.2, 100.0, 1.0, 0.2);
  // The milled feature is asked for its machines before the body becomes a turned one, since the
  // answer follows the body's stock type.
  mvmFaceFeat* milled = Make(blockAnalysis.get());
  std::vector<std::pair<int32_t, CString>> machines;
  milled->GetMachines(machines);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].first, mill);

  // The stock preview read as bar stock along z: 2 mm at end 0, radius 25 mm.
  stock->plus = mvuVec3d(0.001, 0.002, 0.0);
  // The first value is the radius of 0.025; the second is the part's 0.02 along z plus the 2 mm at
  // the end.
  stock->stockSize = mvuVec3d(0.025, 0.022, 0.0);
  stock->axis = mvuVec3d(0, 0, 1);
  cylinderAnalysis = std::make_unique<Weldment::CylinderFaceManager>();
  ASSERT_TRUE(cylinderAnalysis->Analyze(model, partBody, stock.get()));
  body.stockType = 3;
  body.turningAnalysis = cylinderAnalysis.get();
  // In mm and as a diameter, so it matches the radius of 0.025 m above.
  body.cylinderDiameter = 50.0;
  body.machineIds = {lathe};
  // Made with the block analysis on purpose: Recognize swaps it for the body's turning analysis.
  // Plus X stands for an end of the bar here, although the bar itself lies along z.
  mvmFaceFeat* turned = Make(blockAnalysis.get(), Weldment::StockSidePlusX);
  ASSERT_TRUE(turned->Recognize());
  EXPECT_EQ(turned->GetFacingManager(), cylinderAnalysis.get());
  // A full disc of the bar: pi x 0.025 squared x 0.002, about 3.93e-6 m3.
  EXPECT_DOUBLE_EQ(turned->GetRemovalVolume(), 3.141592653589793 * 0.025 * 0.025 * 0.002);
  turned->GetMachines(machines);
  ASSERT_EQ(machines.size(), 1u);
  EXPECT_EQ(machines[0].first, lathe);  // the machines its passes are priced on
  turned->Recalculate();
  EXPECT_TRUE(turned->IsPassPriced(1));
  // On a turned body the pass takes its row id from the lathe row and not from a mill row.
  EXPECT_EQ(turned->GetPassRowId(1), turned->GetPass(1)->turnRow.id);
}

// The record as versions 3 to 15 write it: one face reference of each list, one added pass.
void WriteFaceRecord(mvuStreamWriter& w, int version, const std::vector<mvuPersistentID>& ids) {
  if (version < 4) {
    w << 1 << 2.5 << -1.0 << CString(u"2.50") << 0 << CString();  // setupMode, the single setup
  } else {
    w << 0 << 0;
  }
  w << 3.0 << 4.0 << CString(u"Face 1") << 4;
  mvuVec3d(0, 0, 1).Write(w);
  w << static_cast<int32_t>(ids.size());
  for (const mvuPersistentID& id : ids) id.Write(w);
  w << 2;  // pass level
  // The machine id 7 exists from version 4 on and the depth override from version 7 on. A reader
  // of older records has to supply 0 and -1 for them.
  auto pass = [&](int type, double depthOverride) {
    w << 0.0 << -1.0 << 0.0 << -1.0 << 0 << 0 << CString() << type;
    if (version > 3) w << 7;
    if (version >= 7) w << depthOverride;
  };
  // The three regular passes are written without a count and regardless of the level of 2. Only
  // the added passes below have a count before them.
  pass(1, 0.75);
  pass(2, -1.0);
  pass(3, -1.0);
  w << 1;
  pass(3, 0.5);
  if (version > 13) w << false;
}

TEST_F(mvmFaceFeat_, RecordsReadAtEveryVersionGateAndDropFacesGoneFromTheModel) {
  AnalyseBlock();
  std::vector<CComPtr<Morvhost::IFace2>> hostFaces;
  GetBodyFaces(partBody, hostFaces);
  ASSERT_GE(hostFaces.size(), 2u);
  const std::vector<mvuPersistentID> ids = {body.GetFaceReference(hostFaces[0]), body.GetFaceReference(hostFaces[1])};
  // The first and not the last reference, so a reader that stops at a face it cannot find would
  // lose the second one as well.
  body.gone = {ids[0]};  // the first face has gone from the model
  struct Case {
    int version;
    size_t setups;
    int32_t machineId;
    double depthOverride;
    bool included;
  };
  // Versions on both sides of the gates: 3 has the single setup and no machine id, 7 is the first
  // with a depth override, 13 the last without the included flag and 14 the first with it.
  for (const Case& c : {Case{3, 1, 0, -1.0, true}, Case{7, 0, 7, 0.75, true}, Case{13, 0, 7, 0.75, true},
                        Case{14, 0, 7, 0.75, false}}) {
    SCOPED_TRACE(c.version);
    Weldment::machiningtest::MemoryArchive archive(c.version);
    WriteFaceRecord(archive.Writer(), c.version, ids);
    archive.Writer() << 4242;
    archive.Writer().Flush();
    mvmFaceFeat* face = Make(&analysis);
    mvuStreamReader& reader = archive.Reader();
    face->Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 4242);  // the rest of the record read after the dropped face
    EXPECT_EQ(face->GetName(), CString(u"Face 1"));
    EXPECT_EQ(face->GetStockSide(), 4);
    EXPECT_EQ(face->GetDirection().Z(), 1.0);
    // Faces and ids shrink together, so an index means the same face in both lists.
    ASSERT_EQ(face->GetFaces().size(), 1u);
    ASSERT_EQ(face->GetFaceIds().size(), 1u);
    EXPECT_EQ(face->GetFaceIds()[0], ids[1]);
    EXPECT_EQ(face->GetPassLevel(), 2);
    std::list<Weldment::mvcSetupCostInterface*> setups;
    face->GetSetups(setups);
    EXPECT_EQ(setups.size(), c.setups);
    EXPECT_EQ(face->GetPass(1)->machineId, c.machineId);
    EXPECT_EQ(face->GetPassDepthOverride(1), c.depthOverride);
    EXPECT_EQ(face->GetExtraPassCount(), 1u);
    EXPECT_EQ(face->GetPass(3)->surfaceFinish, 3);  // the added finishing pass, above level 2
    EXPECT_EQ(face->IsIncluded(), c.included);
  }

  // A count the stream cannot hold ends in the read error.
  Weldment::machiningtest::MemoryArchive damaged(15);
  damaged.Writer() << 0 << 0 << 3.0 << 4.0 << CString(u"Face 1") << 4;
  mvuVec3d().Write(damaged.Writer());
  // The number of face references. A negative count has to be refused before it is used as a size
  // or a loop limit.
  damaged.Writer() << -1;
  damaged.Writer().Flush();
  mvmFaceFeat* face = Make(&analysis);
  EXPECT_THROW(face->Read(damaged.Reader()), mvuStreamReader::mvuReadError);
}

TEST_F(mvmFaceFeat_, CopyForAnotherBodyKeepsPassesAndSetups) {
  AddMillRows();
  mvmFaceFeat* face = MakeAtLevel(2);
  face->AddPass(3);
  face->SetName(u"Face 2");
  // Runs before the copy is made, so that there are setups to carry over.
  face->Recalculate();
  facingtest::FacingBody other;
  // The same template, material and machine as the source body, so that equal input must lead to
  // an equal cost. No options are set here, so the copy's level of 2 has to come from its source.
  other.machiningTemplate = store->Get();
  other.stockMaterial.SetClass(1, u"Steel");
  other.stockMaterial.SetMaterial(material, u"M1");
  other.machineIds = {mill};
  // The volume passed in is 0, yet the copy prices the same amount after its own run, so the
  // removal volume is taken from the source feature.
  auto* copy = dynamic_cast<mvmFaceFeat*>(Weldment::mvmFaceFactory::Instance().Clone(
      Weldment::mvmFeatureTypeEnum::Facing, face, &other, &analysis, analysis.sideFaces, 0.0,
      Weldment::StockSidePlusZ));
  ASSERT_TRUE(copy);
  features.emplace_back(copy);
  EXPECT_EQ(copy->GetBody(), &other);
  EXPECT_EQ(copy->GetName(), CString(u"Face 2"));
  EXPECT_EQ(copy->GetPassLevel(), 2);
  EXPECT_EQ(copy->GetExtraPassCount(), 1u);
  std::list<Weldment::mvcSetupCostInterface*> source, copied;
  face->GetSetups(source);
  copy->GetSetups(copied);
  EXPECT_EQ(copied.size(), source.size());
  copy->Recalculate();
  EXPECT_NEAR(copy->GetCost(), face->GetCost(), 1e-12);
  features.pop_back();  // the copy goes before its body
  other.machiningTemplate = nullptr;
}

}  // namespace face_feat_test
