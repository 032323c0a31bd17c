// The flat-pattern cut path builder on a stand-in plate whose flat face (the plate's first face) has an
// outline and inner loops round hole rims: the undo step of a suppressed flat pattern, the order and
// lengths of the paths, the form-tool group and the cut-list change threshold.
#include <optional>

#include "EngineTestSupport.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "ModelInterface.h"
#include "NeutralBody.h"
#include "SheetMetalCutPathBuilder.h"

using namespace Morvhost;

namespace {

// Persistent face number handed to FaceLoop. The tests reach the same face as faces[0] when they
// read the geometry back.
constexpr int kFlatFace = 1;  // the plate's -x face, first in host order

// A host component that only counts its references.
struct CountedComponent : IComponent {
  // Refuses each interface and nulls the out pointer, so a query never adds a reference and the
  // count moves through AddRef and Release alone.
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  // Reaching 0 deletes nothing, because the component lives on the stack of the test that declares
  // it.
  ULONG Release() override { return --references; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetPathName(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetReferencedConfiguration(BSTR*) override { return E_NOTIMPL; }
  HRESULT GetSuppression(short*) override { return E_NOTIMPL; }
  HRESULT SetSuppression(short, long*) override { return E_NOTIMPL; }
  HRESULT GetChildrenCount(long*) override { return E_NOTIMPL; }
  HRESULT GetChildren(VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetParent(IComponent**) override { return E_NOTIMPL; }
  HRESULT GetModelDoc(IModelDocument**) override { return E_NOTIMPL; }
  HRESULT GetTransform(VARIANT*) override { return E_NOTIMPL; }
  HRESULT Select(VARIANT_BOOL, ISelectionData*, long, VARIANT_BOOL*) override { return E_NOTIMPL; }
  // Starts at 1 for the test's own reference, so a count of 1 after a build means that every
  // AddRef was paired with a Release.
  ULONG references = 1;
};

class FlatPatternWrapper : public Weldment::ModelInterface {
 public:
  // A part opened as an assembly component hands out its host component with a reference, as PartDoc does.
  IComponent* GetHostComponent() override {
    // The caller owns the added reference and has to release it. A null component stands for a
    // part that was opened on its own.
    if (component) component->AddRef();
    return component;
  }
  IComponent* component = nullptr;
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
};

// Owner that steers the builder and records what it hands back. Null faces and features are not
// counted, so a count of 1 proves that one real object arrived.
class FlatPatternOwner : public NeutralBody {
 public:
  Weldment::ModelInterface* GetModel() override { return &wrapper; }
  bool GetAnalysisOption() override { return edgeIds; }
  void TakeFlatFace(IFace2* face) override { flatFaces += face ? 1 : 0; }
  void TakeFlatPatternFeature(IFeature* feature) override { flatFeatures += feature ? 1 : 0; }
  FlatPatternWrapper wrapper;
  bool edgeIds = true;
  int flatFaces = 0;
  int flatFeatures = 0;
};

// Tests run Start, which opens the part, attaches a new builder and makes the record of the body
// "Plate", then Build, which fills that record by the body's persistent id. Results are read from
// the builder, while the owner and the capture counter show which callbacks ran. The owner is
// declared before the builder and so outlives it, as the builder keeps its address.
class SheetMetalCutPathBuilder_ : public enginetest::HostModelTest {
 protected:
  void TearDown() override {
    // The builder was attached to the host application and model, so it goes before the base
    // fixture takes those down.
    builder.reset();
    HostModelTest::TearDown();
  }

  // A plate, 0.2 x 0.1 on its flat face, with `holes` rims as inner loops of that face; the flat pattern
  // feature and a cut-list folder carrying the three values follow.
  host::TestModelBuilder Plate(int holes, bool suppressed, const char* thickness = "0.002") {
    // The block is 0.002 thick along x, which leaves the 0.2 x 0.1 face as the flat one. The
    // property texts 0.002, 0.001 and 2 are the values the threshold test compares with.
    host::TestModelBuilder b;
    b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1});
    for (int i = 0; i < holes; ++i) AddRim(b);
    b.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, suppressed);
    b.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
    b.FeatureProperty("Sheet Metal Thickness", thickness).FeatureProperty("Bend Radius", "0.001");
    b.FeatureProperty("Bends", "2");
    return b;
  }
  static int AddRim(host::TestModelBuilder& b) {
    // The size grows with the number of faces the body already has: with six faces it is 0.006 +
    // 0.002 x 6 = 0.018, and the next hole gets a larger one. The rims therefore differ in length,
    // and a test can tell by length which loop a path came from.
    b.Hole(0.006 + 0.002 * static_cast<double>(b.Geometry().bodies.back().faces.size()), 0.01);
    const host::GeomBody& body = b.Geometry().bodies.back();
    // Takes the last edge but one as the rim, so this has to run directly after Hole, before
    // anything else adds edges to the body.
    const int rim = body.edges[body.edges.size() - 2].id;
    b.FaceLoop(kFlatFace, false, {rim});
    return body.faces.back().id;  // the hole's wall
  }
  // An unknown id gives -1, which no real edge can have, so a wrong id spoils the expected length
  // instead of passing as 0.
  static double EdgeLength(const host::TestModelBuilder& b, int id) {
    for (const auto& e : b.Geometry().bodies.back().edges)
      if (e.id == id) return e.length;
    return -1;
  }

  // A failed ASSERT here leaves this helper but not the calling test. The order matters: Open
  // supplies the model for Attach, and the body's id can be taken only once that model is open.
  void Start(const host::TestModelBuilder& b) {
    Open(b.Part());
    builder.emplace(&owner, enginetest::EngineResources(), [this] { ++captures; });
    CComPtr<IMorvApp> hostApp(static_cast<IMorvApp*>(app.p));
    builder->Attach(hostApp, model);
    CComPtr<IBody> body = Body(u"Plate");
    ASSERT_TRUE(body);
    bodyId = GetPersistentID(model, body);
    ASSERT_TRUE(builder->GetCutPathRecord(body));
  }
  // By default the build is forced and the three cut-list values are unset, so a test that is not
  // about the change threshold needs to give none of them.
  void Build(std::list<mvuPersistentID> library = {}, bool force = true, double value1 = CutPathRecord::kUnsetValue) {
    builder->BuildCutPaths(bodyId, value1, CutPathRecord::kUnsetValue, CutPathRecord::kUnsetCount, false,
                           std::move(library), force, false);
  }
  bool FlatPatternSuppressed() {
    CComPtr<IFeature> flat = FindFlatPatternFeature(Body(u"Plate"));
    VARIANT_BOOL suppressed = VARIANT_FALSE;
    // True needs a feature that was found, a call that succeeded and a set flag. VARIANT_TRUE is
    // -1, hence the comparison with VARIANT_FALSE.
    return flat && SUCCEEDED(flat->IsSuppressed(&suppressed)) && suppressed != VARIANT_FALSE;
  }

  FlatPatternOwner owner;
  std::optional<SheetMetalCutPathBuilder> builder;
  mvuPersistentID bodyId;
  int captures = 0;
};

}  // namespace

TEST_F(SheetMetalCutPathBuilder_, OpenFlatPatternLeavesNoUndoStep) {
  Start(Plate(0, false));
  Build();
  EXPECT_TRUE(document->UndoRecordNames().empty());
  EXPECT_FALSE(document->IsUndoRecordOpen());
  EXPECT_FALSE(FlatPatternSuppressed());
  // The capture callback belongs to the refold; a flat pattern that is already open needs none.
  EXPECT_EQ(captures, 0);
  EXPECT_EQ(owner.flatFaces, 1);
  EXPECT_EQ(owner.flatFeatures, 1);
  ASSERT_EQ(builder->GetRecord()->cutPaths.size(), 1u);
  EXPECT_EQ(builder->GetRecord()->cutPaths.front().size(), 4u);  // the outline's edges, resolved by id
  EXPECT_TRUE(builder->WasRebuilt());
}

TEST_F(SheetMetalCutPathBuilder_, SuppressedFlatPatternIsRefoldedInsideOneUndoStep) {
  Start(Plate(1, true));
  Build();
  EXPECT_EQ(document->UndoRecordNames(), (std::vector<CString>{CString(u"UndoUnSuppressFlatPattern")}));
  EXPECT_FALSE(document->IsUndoRecordOpen());
  EXPECT_TRUE(FlatPatternSuppressed());
  EXPECT_EQ(captures, 1);  // the sheet-metal owner reads its flat data before the refold
  EXPECT_EQ(builder->GetRecord()->cutPaths.size(), 2u);
}

TEST_F(SheetMetalCutPathBuilder_, OutlineAndTwoHolesGiveThreePathsInOrder) {
  // Both answers of the owner's analysis option must give the same lengths, counts and order.
  for (bool edgeIds : {true, false}) {
    SCOPED_TRACE(edgeIds ? "edge ids" : "direct");
    host::TestModelBuilder b = Plate(2, false);
    owner.edgeIds = edgeIds;
    Start(b);
    Build();
    const host::GeomBody& plate = b.Geometry().bodies.back();
    const auto& loops = plate.faces[0].loops;
    ASSERT_EQ(loops.size(), 3u);
    std::vector<double> expected;
    for (const auto& loop : loops) {
      double length = 0;
      for (int id : loop.edges) length += EdgeLength(b, id);
      expected.push_back(length);
    }
    ASSERT_EQ(builder->GetCutLengths().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(builder->GetCutLengths()[i], expected[i], 1e-12) << i;
    EXPECT_NEAR(expected[0], 0.6, 1e-12);  // the outline comes first
    EXPECT_EQ(builder->GetEdgeCounts(), (std::vector<int32_t>{4, 1, 1}));
    EXPECT_EQ(builder->GetRecord()->cutPaths.size(), 3u);
    // The fixture is set up once for both passes, so the builder, model and document are let go
    // before the application closes its documents and the next pass opens a new part.
    builder.reset();
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(SheetMetalCutPathBuilder_, FormToolLoopsFormTheirOwnGroupAfterTheInnerLoops) {
  host::TestModelBuilder b = Plate(1, false);
  const int wall = AddRim(b);
  // The form tool claims the second hole's wall, which ties that rim to the tool; the first rim
  // stays a plain inner loop.
  b.Feature("Form1", "FormToolInstance").SubFeature("FormSketch", "FormSketch").FeatureFaces({wall});
  const int sketchId = b.LastTreeId();
  app->SetDistinctProxies(false);  // the loop grouping compares features by pointer
  Start(b);
  CComPtr<IFeature> sketch = Feature(sketchId);
  ASSERT_TRUE(sketch);
  // The library list names the tool's sketch, not the tool feature itself. The build is not forced
  // here.
  Build({GetPersistentID(model, sketch)}, false);
  const host::GeomBody& plate = b.Geometry().bodies.back();
  // Loop 0 is the outline, 1 the plain rim and 2 the form tool's, in the order they were added.
  const double formRim = EdgeLength(b, plate.faces[0].loops[2].edges[0]);
  const double plainRim = EdgeLength(b, plate.faces[0].loops[1].edges[0]);
  ASSERT_EQ(builder->GetCutLengths().size(), 3u);
  EXPECT_NEAR(builder->GetCutLengths()[1], plainRim, 1e-12);
  EXPECT_NEAR(builder->GetCutLengths()[2], formRim, 1e-12);
  // With equal rims the two length checks above could not tell the groups apart.
  EXPECT_NE(plainRim, formRim);
  EXPECT_EQ(builder->GetEdgeCounts(), (std::vector<int32_t>{4, 1, 1}));
  EXPECT_EQ(builder->GetRecord()->cutPaths.size(), 3u);
}

TEST_F(SheetMetalCutPathBuilder_, CutListChangeCountsAboveTheTolerance) {
  // The stored thickness is compared with the folder's 0.002: a difference of 5e-9 is taken as
  // unchanged and 2e-8 as a change, so the tolerance lies between them.
  struct Case {
    const char* name;
    double stored;
    bool rebuilt;
  } cases[] = {
      {"same value", 0.002, false},
      {"5e-9 apart", 0.002 + 5e-9, false},
      {"2e-8 apart", 0.002 + 2e-8, true},
      {"the -1 that forces a rebuild", -1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(Plate(0, false));
    // Radius 0.001 and count 2 match the folder and force is false, which leaves the thickness as
    // the one value that can cause a rebuild.
    builder->BuildCutPaths(bodyId, c.stored, 0.001, 2, false, {}, false, false);
    EXPECT_EQ(builder->WasRebuilt(), c.rebuilt);
    // Start made an empty record, so without a rebuild it still has no paths.
    EXPECT_EQ(builder->GetRecord()->cutPaths.size(), c.rebuilt ? 1u : 0u);
    EXPECT_TRUE(builder->GetRecord()->isNew);
    builder.reset();
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(SheetMetalCutPathBuilder_, RecordOfAnotherBodyIsDropped) {
  host::TestModelBuilder b = Plate(0, false);
  // Added after the plate is complete, because AddRim and EdgeLength work on the last body of the
  // geometry.
  b.Block("Other", {1, 1, 1}, {1.1, 1.1, 1.1});
  Start(b);
  Build();
  ASSERT_EQ(builder->GetRecord()->cutPaths.size(), 1u);
  EXPECT_EQ(builder->GetCutPathRecord(Body(u"Plate"))->cutPaths.size(), 1u);  // the same body keeps it
  // Asking for a different body replaces the plate's record with an empty one whose bend count is
  // unset.
  CutPathRecord* other = builder->GetCutPathRecord(Body(u"Other"));
  EXPECT_TRUE(other->cutPaths.empty());
  EXPECT_EQ(other->listValue3, CutPathRecord::kUnsetCount);
  builder->Clear();
  EXPECT_TRUE(builder->GetCutLengths().empty());
}

// A part in an assembly walks its loops directly; the host component it asked for is released again.
TEST_F(SheetMetalCutPathBuilder_, APartInAnAssemblyReleasesItsHostComponent) {
  CountedComponent component;
  owner.wrapper.component = &component;
  Start(Plate(1, false));
  Build();
  EXPECT_EQ(builder->GetRecord()->cutPaths.size(), 2u);
  // Checked while the builder still exists, so the reference must have been returned by the end of
  // the build and not by the builder's destructor.
  EXPECT_EQ(component.references, 1u);
  // The builder goes and the wrapper's pointer is cleared before the component leaves the stack,
  // so nothing reaches it during TearDown.
  builder.reset();
  owner.wrapper.component = nullptr;
}
