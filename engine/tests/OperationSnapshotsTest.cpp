// The operation tables of a baseline built from real features on stand-in documents and a real template:
// the order of a milling feature's pass rows by tool and pass, the rows of a tapped countersunk hole, whose
// drilling a plate body leaves to the profile cut, and the table a face feature goes to by costing kind.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "BaselineBodyValuesInterface.h"
#include "CostingOptions.h"
#include "FacingTestSupport.h"
#include "FakeMachiningBody.h"
#include "HoleTestSupport.h"
#include "HostModelTestFixture.h"
#include "MachiningFeatureFactories.h"
#include "OperationSnapshots.h"
#include "mvmFaceFeat.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmMillingFeature.h"

#include "host/TestModelBuilder.h"

namespace operation_snapshots_test {

using namespace Weldment::machiningtest;
using Weldment::BaselineOperationItem;

// A machined body with the services its milling features and holes ask for, and the costing kind the
// snapshots read.
struct SnapshotBody : FakeMachiningBody,
                      Weldment::mvmMillingBodyInterface,
                      Weldment::mvmHoleBodyInterface,
                      Weldment::BaselineBodyValuesInterface {
  // Not owned. The fixture points it at its own options; the bare body in the face test leaves it
  // null.
  Weldment::CostingOptionsInterface* options = nullptr;
  mvuVec3d stockDirection{0, 0, 1};

  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  mvuVec3d GetStockDirection() override { return stockDirection; }
  // These services are required by the interfaces but have no effect in the tests: nothing is
  // selected, shown or expanded, and no hole is found by id.
  void RemoveCutPath(const CString&) override {}
  bool IsCutPathResetSet() override { return false; }
  Weldment::mvmHoleFeature* FindHoleById(int32_t) override { return nullptr; }
  void SelectFaces(const std::vector<IDispatch*>&, bool) override {}
  void ShowRemovalBody(Morvhost::IBody*) override {}
  void ExpandCompoundHole(Weldment::mvmHoleStepOwnerInterface&) override {}

  // Returns the body's stock type, so one field steers both how the features cost themselves and
  // which table the snapshots use.
  int32_t GetCostingKind() const override { return stockType; }
  int32_t GetCostingOption() override { return 0; }
  // Leaves the caller's four values unwritten.
  void GetStockBox(double&, double&, double&, double&) override {}
  CString GetReferenceName() override { return CString(); }
};

// Gives a stable, non-null address to stand for an engine body. There is no such object behind it,
// so it may be passed along and compared but not followed.
Weldment::MachiningBody* SnapshotEngineBody() {
  static char engineBody;
  return reinterpret_cast<Weldment::MachiningBody*>(&engineBody);
}

// A feature goes back to the factory that created it. The cast is needed because Destroy takes the
// interface pointer, while the tests hold the concrete class.
struct SnapshotMillingDeleter {
  void operator()(Weldment::mvmMillingFeature* feature) const {
    Weldment::mvmMillFeatFactory::Instance().Destroy(static_cast<Weldment::mvmMillingFeatInterface*>(feature));
  }
};
struct SnapshotHoleDeleter {
  void operator()(Weldment::mvmHoleFeature* hole) const {
    Weldment::mvmHoleFactory::Instance().Destroy(static_cast<Weldment::mvmHoleInterface*>(hole));
  }
};

// Joins a host model, a real template and the fake body. A test adds its rows, opens a model,
// calls Recognise, and only then creates features, which take the wrapper built there.
class OperationSnapshotsTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<MachiningTextsScope>();
    store = std::make_unique<TemplateFixture>();
    // Unit 1 is millimetres, so the diameters in the template rows and the expected parameters are
    // in millimetres, while the model builder takes metres.
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    machine = store->AddMachine(40.0, 20.0, 5.0, 1e6);
    body.machineIds = {machine};
    options.SetUnitSystem(1);
    options.SetUseOffsetBasedFinishing(0);
    options.SetSlotFeatureRecognitionType(1);
    options.SetPocketFeatureRecognitionType(1);
    body.options = &options;
  }
  // Takes things down against the order of use: first the body's plain pointers, then the features
  // they point to, then the geometry and the template those features use, and the host model last.
  void TearDown() override {
    body.millFeatures.clear();
    body.holeFeatures.clear();
    millings.clear();
    holes.clear();
    wrapper.reset();
    body.machiningTemplate = nullptr;
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  // Call Open first, because Body(u"Block") is taken from the open model. Each call replaces the
  // wrapper, so features made from the previous one must be gone by then.
  void Recognise() {
    wrapper = std::make_unique<Weldment::mvmGeometricWrapper>();
    wrapper->SelectBody(SnapshotEngineBody());
    wrapper->RunRecognition(model, Body(u"Block"), false, false, 0.0, mvuVec3d(1, 0, 0), mvuVec3d(0, 0, 1), 0,
                            nullptr);
  }
  // Adds a row for the given tool and pass. Feed, speed and depth are the same throughout, so the
  // diameter alone identifies a row; only finish 1 gets a value for r.
  void AddMillRow(int tool, int finish, double D) {
    Weldment::mvmMillMachineCostInfo row;
    row.material_id = material;
    row.stock_type_id = 1;
    row.machine_id = machine;
    row.tool_type = tool;
    row.surface_finish = finish;
    row.D = D;
    row.Fr = 0.05;
    row.S = 120.0;
    row.depth = 2.0;
    row.r = finish == 1 ? 0.5 : 0.0;
    store->Get()->SetMillOperationCost(row);
  }

  std::unique_ptr<MachiningTextsScope> texts;
  std::unique_ptr<TemplateFixture> store;
  Weldment::CostingOptions options;
  SnapshotBody body;
  std::unique_ptr<Weldment::mvmGeometricWrapper> wrapper;
  // These own the features; the body's lists hold plain pointers to the same objects and have to
  // be emptied first.
  std::vector<std::unique_ptr<Weldment::mvmMillingFeature, SnapshotMillingDeleter>> millings;
  std::vector<std::unique_ptr<Weldment::mvmHoleFeature, SnapshotHoleDeleter>> holes;
  int material = 0;
  int machine = 0;
};

using SnapshotMillingOperations = OperationSnapshotsTest;
using SnapshotHoleOperations = OperationSnapshotsTest;

// Each pass row carries its row's diameter: tool 1 roughing 8, semi-finishing 7; tool 2 roughing 6,
// semi-finishing 5.
TEST_F(SnapshotMillingOperations, PassRowsRunByToolThenPassAndTheFloorToolNeedsAFloorRadius) {
  struct Case {
    const char* what;
    // Zero means the pocket has no rounded floor, so the tool 2 rows must not be listed although
    // the template has them.
    double floorRadius;
    std::vector<double> diameters;
  };
  const Case cases[] = {
      {"a floor radius: both tools, passes in order under each", 0.003, {8.0, 7.0, 6.0, 5.0}},
      {"no floor radius: the wall tool only", 0.0, {8.0, 7.0}},
  };
  AddMillRow(1, 1, 8.0);
  AddMillRow(1, 2, 7.0);
  AddMillRow(2, 1, 6.0);
  AddMillRow(2, 2, 5.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::TestModelBuilder builder;
    builder.Block("Block", {0, 0, 0}, {0.12, 0.08, 0.03}).Milling(1, 0.012, 0.04, 0.05, 0.004);
    const long id = builder.LastFeatureId();
    host::HostGeometry geometry = builder.Build();
    // The radius is changed in the built geometry, and a second builder then makes the part from
    // that changed body.
    geometry.bodies[0].recognised.milling[0].floorRadius = c.floorRadius;
    // Clears the previous round before Recognise replaces the wrapper its features were built on.
    body.millFeatures.clear();
    millings.clear();
    Open(host::TestModelBuilder().Body(geometry.bodies[0]).Part());
    Recognise();

    auto* pocket = dynamic_cast<Weldment::mvmMillingFeature*>(Weldment::mvmMillFeatFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Milling, &body, wrapper.get(), id));
    ASSERT_TRUE(pocket);
    // Ownership is taken right after the check, so a later failed assertion still leaves the
    // feature to be destroyed in TearDown.
    millings.emplace_back(pocket);
    ASSERT_EQ(pocket->Refresh(), 1);
    // Level 2 asks for roughing and semi-finishing, the two passes that have template rows.
    pocket->SetPassLevel(2);
    pocket->Recalculate();
    ASSERT_GT(pocket->GetCost(), 0.0);
    body.millFeatures.push_back(pocket);

    std::vector<BaselineOperationItem> rows;
    // The namespace must be written out: inside this one the plain name is the fixture alias, not
    // the function.
    Weldment::SnapshotMillingOperations(body, rows);
    std::vector<double> diameters;
    for (const BaselineOperationItem& row : rows) diameters.push_back(row.parameters[0]);
    EXPECT_EQ(diameters, c.diameters);
    // Checked as an assertion, so the loop below cannot work out tools or passes for surplus rows.
    ASSERT_EQ(rows.size(), c.diameters.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      // Rows come in pairs per tool: i = 2 gives pass 1 of tool 2, and i = 3 gives pass 2 of tool
      // 2.
      const int pass = static_cast<int>(i % 2) + 1;
      const int tool = static_cast<int>(i / 2) + 1;
      EXPECT_EQ(rows[i].name, pocket->GetName());
      EXPECT_EQ(rows[i].operation, Weldment::GetPassKindText(pass)) << i;
      EXPECT_EQ(rows[i].toolKind, Weldment::GetMillToolKindText(tool)) << i;
      EXPECT_EQ(rows[i].cost, pocket->GetPass(pass, tool)->GetEffectiveCost()) << i;
    }
    body.millFeatures.clear();
    millings.clear();
  }
}

// A tapped countersunk hole: drilling under its name, then tapping, counter-drilling and the user's added
// step without one. On a plate whose profile cut makes the hole the drilling row keeps its drill data but
// costs nothing.
TEST_F(SnapshotHoleOperations, ATappedCountersunkHoleGivesItsRowsInOrderAndAPlateDrillsNothing) {
  struct Case {
    const char* what;
    int32_t costingKind;
    bool drillingPriced;
  };
  const Case cases[] = {
      {"block stock: the drilling is priced", 1, true},
      {"plate stock cut along the hole: the drilling row costs nothing", 2, false},
  };
  // The rows match the hole made below, in millimetres: drills of 10 for the bore and 16 for the
  // countersink, tool 5 with 12 for the thread. The tool 3 row serves the added step.
  AddDrillRow(*store, material, machine, 1, 10.0);
  AddDrillRow(*store, material, machine, 1, 16.0);
  AddDrillRow(*store, material, machine, 5, 12.0, 1.5, 10.0);
  const int reamer = AddDrillRow(*store, material, machine, 3, 10.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Morvhost::ModelDescription description =
        host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.01}).Hole(0.010, 0.01, 2).Part();
    // A reference into the description, so these changes must be made before it is moved into
    // Open.
    host::RecognisedHole& recognised = description.configurations[0].geometry.bodies[0].recognised.holes[0];
    recognised.tapped = true;
    recognised.threadDiameter = 0.012;
    recognised.counterDiameter = 0.016;
    recognised.counterDepth = 0.003;
    Open(std::move(description));
    Recognise();
    // Set before the hole is created, because the costing kind decides whether its drilling is
    // skipped.
    body.stockType = c.costingKind;

    auto* hole = dynamic_cast<Weldment::mvmHoleFeature*>(Weldment::mvmHoleFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Hole, &body, wrapper.get(), 1, nullptr));
    ASSERT_TRUE(hole);
    holes.emplace_back(hole);
    ASSERT_TRUE(hole->RebindHostFeature());
    ASSERT_EQ(hole->GetHoleType(), 2);
    ASSERT_TRUE(hole->IsTapped());
    ASSERT_EQ(hole->IsDrillingSkipped(), !c.drillingPriced);
    // A result of 0 means the step was added; the row id is also the key for reading its cost back
    // later.
    ASSERT_EQ(hole->AddAdditionalOperation(reamer, 0), 0);
    hole->Recalculate();
    ASSERT_GT(hole->GetCost(), 0.0);
    body.holeFeatures.push_back(hole);

    std::vector<BaselineOperationItem> rows;
    Weldment::SnapshotHoleOperations(body, rows);
    // Four rows on both kinds of stock: a skipped drilling is listed at no cost, not left out, so
    // the later rows keep their places.
    ASSERT_EQ(rows.size(), 4u);
    const BaselineOperationItem& drilling = rows[0];
    EXPECT_EQ(drilling.name, hole->GetName());
    EXPECT_EQ(drilling.parameters[0], 10.0);
    // The machine and the diameter stay filled in even when the row costs nothing.
    EXPECT_FALSE(drilling.machine.IsEmpty());
    if (c.drillingPriced) {
      EXPECT_GT(drilling.cost, 0.0);
      EXPECT_EQ(drilling.cost, hole->GetDrillOperation().GetCost());
      EXPECT_GT(drilling.volume, 0.0);
    } else {
      EXPECT_EQ(drilling.cost, 0.0);
      EXPECT_EQ(drilling.time, 0.0);
      EXPECT_EQ(drilling.volume, 0.0);
    }
    EXPECT_EQ(rows[1].cost, hole->GetTappingOperation().GetCost());
    EXPECT_EQ(rows[1].toolKind, Weldment::GetDrillToolKindText(5));
    EXPECT_EQ(rows[2].cost, hole->GetCounterOperation().GetCost());
    EXPECT_GT(rows[2].cost, 0.0);
    // Starts at a value that is not a cost, so a call that left it unwritten would show up in the
    // comparison.
    double added = -1.0;
    ASSERT_EQ(hole->GetAdditionalCost(reamer, added), 0);
    EXPECT_EQ(rows[3].cost, added);
    EXPECT_EQ(rows[3].toolKind, Weldment::GetDrillToolKindText(3));
    for (size_t i = 1; i < rows.size(); ++i) {
      EXPECT_TRUE(rows[i].name.IsEmpty()) << i;
      // The hole's name stands on its first row only, and a rate of -1 marks the rows that carry
      // none.
      EXPECT_EQ(rows[i].rate, -1.0) << i;
    }
    // The three labels differ: tapping, counter-drilling of a countersink, the added step's tool.
    EXPECT_NE(rows[1].operation, rows[2].operation);
    EXPECT_NE(rows[2].operation, rows[3].operation);
    body.holeFeatures.clear();
    holes.clear();
  }
}

// A side that keeps 4 mm of stock over 0.01 m2.
struct SnapshotFacingAnalysis : Weldment::FacingManagerInterface {
  void Attach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Reattach(CComPtr<Morvhost::IMorvApp>&, CComPtr<Morvhost::IModelDocument>&) override {}
  void Clear() override {}
  bool Analyze(Morvhost::IModelDocument*, Morvhost::IBody*, Weldment::StockBodyManagerInterface*) override {
    return true;
  }
  // The volume agrees with the remaining-volume rule below: 0.01 m2 x 0.004 m = 4e-5 m3.
  bool GetSideFaces(Weldment::StockBodySideEnum, Weldment::FacingFaceList&, double& volume) override {
    volume = 4e-5;
    return false;
  }
  bool GetSideFaceList(Weldment::StockBodySideEnum, Weldment::FacingFaceList&) override { return true; }
  bool GetNewSideFaces(Weldment::StockBodySideEnum side, Weldment::FacingFaceList& faces, double& volume) override {
    return GetSideFaces(side, faces, volume);
  }
  // What is left after cutting to a depth: at 0.001 m it is 0.01 x 0.003 = 3e-5 m3. From 0.004 m
  // on it is 0, so an overcut never gives a negative volume.
  double GetRemainingVolume(Weldment::StockBodySideEnum, double depth) override {
    return depth >= 0.004 ? 0.0 : 0.01 * (0.004 - depth);
  }
  void ForgetPrevious() override {}
  bool HasUnfaceableSide() override { return false; }
  // Clears the output as well as returning null, so a caller's old body does not pass for a new
  // one.
  Morvhost::IBody* CreateSideBody(CComPtr<Morvhost::IBody>& out, Weldment::StockBodySideEnum) override {
    out.Release();
    return nullptr;
  }
  void ForgetStock(Weldment::StockBodyManagerInterface*) override {}
  void ForgetBody(Morvhost::IBody*) override {}
};

// Works like the deleters above, with the face factory.
struct SnapshotFaceDeleter {
  void operator()(Weldment::mvmFaceFeat* face) const {
    Weldment::mvmFaceFactory::Instance().Destroy(static_cast<Weldment::mvmFaceFeatInterface*>(face));
  }
};

class SnapshotFacesTest : public facingtest::FacingTest {
 protected:
  // Gives the faces back to their factory through the hook of the base fixture.
  void Release() override { faces.clear(); }
  // Declared before the faces, which are created with a pointer to it, so it outlives them.
  SnapshotFacingAnalysis analysis;
  std::vector<std::unique_ptr<Weldment::mvmFaceFeat, SnapshotFaceDeleter>> faces;
};

using SnapshotTurningOperations = SnapshotFacesTest;

// A face feature, with a semi-finishing pass the user added at a cost of 5, is listed with the milling
// operations of a milled body and with the turning operations (on its lathe rows) of a turned one.
TEST_F(SnapshotTurningOperations, AFaceGoesToTheTurningTableOnlyOnATurnedBody) {
  // Milling rows have diameter 50 and lathe rows 7, so the first parameter of a listed row shows
  // which set it was priced from.
  facingtest::AddFacingMillRow(Store(), material, mill, 1, 50.0, 0.1, 200.0, 3.0, 0.5);
  facingtest::AddFacingMillRow(Store(), material, mill, 2, 50.0, 0.1, 200.0, 1.0, 0.4);
  facingtest::AddFacingTurnRow(Store(), material, lathe, 1, 7.0, 0.2, 100.0, 1.0, 0.2);
  facingtest::AddFacingTurnRow(Store(), material, lathe, 2, 7.0, 0.1, 120.0, 0.5, 0.1);
  struct Case {
    const char* what;
    int32_t costingKind;
    bool turned;
  };
  const Case cases[] = {
      {"a milled body", 1, false},
      {"a turned body", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same kind goes to the body that prices the face and to the view that lists it; if they
    // differed, a milled face could land in the turning table.
    body.stockType = c.costingKind;
    body.machineIds = {c.turned ? lathe : mill};
    body.cylinderDiameter = 50.0;
    Weldment::FacingFaceList sideFaces;
    auto* face = dynamic_cast<Weldment::mvmFaceFeat*>(Weldment::mvmFaceFactory::Instance().Create(
        Weldment::mvmFeatureTypeEnum::Facing, &body, &analysis, sideFaces, 4e-5, Weldment::StockSidePlusZ));
    ASSERT_TRUE(face);
    faces.emplace_back(face);
    face->AddPass(2);
    // A user cost on the second pass gives it a known price, whatever its row would yield.
    face->SetPassCost(2, 5.0);
    face->Recalculate();
    ASSERT_TRUE(face->IsPassPriced(1));
    // More than 5 means that the first pass adds a cost of its own from the template row.
    ASSERT_GT(face->GetCost(), 5.0);

    // A second body used only for listing: it gets the costing kind and the face, while the face
    // keeps calculating on the fixture's body.
    SnapshotBody view;
    view.stockType = c.costingKind;
    view.faceFeatures.push_back(face);
    std::vector<BaselineOperationItem> milled;
    std::vector<BaselineOperationItem> turnedRows;
    Weldment::SnapshotMillingOperations(view, milled);
    Weldment::SnapshotTurningOperations(view, turnedRows);
    // Both tables are filled from the same view, so the face is checked to appear in one and to be
    // missing from the other.
    EXPECT_EQ(milled.empty(), c.turned);
    EXPECT_EQ(turnedRows.empty(), !c.turned);
    const std::vector<BaselineOperationItem>& rows = c.turned ? turnedRows : milled;
    ASSERT_EQ(rows.size(), 2u);
    for (int pass = 1; pass <= 2; ++pass) {
      // Passes count from 1 and rows from 0.
      const BaselineOperationItem& row = rows[static_cast<size_t>(pass - 1)];
      EXPECT_EQ(row.name, face->GetName());
      EXPECT_EQ(row.operation, Weldment::GetPassKindText(pass));
      EXPECT_EQ(row.cost, face->GetPassCost(pass));
      EXPECT_EQ(row.parameters[0], c.turned ? 7.0 : 50.0);
      // Tool kind 3 is used on both sides, but its text comes from the turning or the milling list
      // according to the table.
      EXPECT_EQ(row.toolKind, c.turned ? Weldment::GetTurnToolKindText(3) : Weldment::GetMillToolKindText(3));
    }
    EXPECT_EQ(rows[1].cost, 5.0);
    // The face is destroyed before the next round changes the stock type and machines of the body
    // it belongs to.
    faces.clear();
  }
}

}  // namespace operation_snapshots_test
