// Cut paths of a sheet-metal body on a real template file: the length unit of a cost row, pricing by
// length, per pierce and by machine time, the user's cost, host entities of automatic and edited paths
// and the record.
#include <gtest/gtest.h>

#include "CutPathFeature.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "FakeMachiningBody.h"
#include "FakeSheetMetalBody.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "ModelInterface.h"
#include "SheetMetalTestTemplate.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"
#include "UnitSystemInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

using namespace Morvhost;
using Weldment::CutPathFeature;
using Weldment::machiningtest::MachiningTextsScope;
using Weldment::machiningtest::MemoryArchive;
using sheetmetaltest::FakeSheetMetalBody;
using sheetmetaltest::SheetMetalTestTemplate;

namespace {

// Stands in for the document of a cut path: it resolves persistent ids against whatever `model`
// points to at that moment. Tests change the pointer to make picked entities disappear. The
// pointer owns nothing, so the model must be kept open elsewhere.
class CutPathDocument : public Weldment::ModelInterface {
 public:
  IModelDocument* model = nullptr;
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    object = ::GetObjectByPersistentID(id, model);
  }
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override { id = ::GetPersistentID(model, object); }
};

class CutPathFeature_ : public enginetest::HostModelTest {
 protected:
  // Ties the body to the material, thickness and file of the template `t`. A cost row is found for
  // that material and thickness, so a test that changes one of them loses the row.
  void SetUp() override {
    HostModelTest::SetUp();
    body.material.materialId = t.material;
    body.material.thicknessId = t.thickness;
    body.costing = t.file;
    body.model = &document;
  }
  // Changes the engine's unit system, which decides what the unit number of a cost row means.
  // Tests that check a price by length set it before they calculate.
  void SetUnitSystem(int32_t system) { Weldment::GetUnitSystem()->SetUnitSystem(system, u".", u"USD"); }

  MachiningTextsScope texts;
  SheetMetalTestTemplate t{0};
  SheetMetalTestTemplate machines{1};
  FakeSheetMetalBody body;
  CutPathDocument document;
};

using CutPathFeatureMachines_ = CutPathFeature_;

}  // namespace

TEST(CutPathFeature, LengthInTheUnitOfACostRow) {
  // The same unit number is a different length in each system: 1, 2 and 3 are inch, foot and yard
  // in system 0, but millimetre, centimetre and metre in system 1. One metre is thus 1 / 0.0254,
  // about 39.37, or 1000 for unit 1. A number outside the range gives 0.
  struct Case {
    int32_t unit, system;
    double expected;
  } cases[] = {
      {1, 0, 1 / 0.0254}, {2, 0, 1 / 0.3048}, {3, 0, 1 / 0.9144}, {4, 0, 0.0},
      {1, 1, 1000.0},     {2, 1, 100.0},      {3, 1, 1.0},        {0, 1, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CutPathFeature::LengthInCostUnit(1.0, c.unit, c.system), c.expected, 1e-9)
        << "unit " << c.unit << ", system " << c.system;
}

TEST_F(CutPathFeature_, PricedByLengthAndPerPierce) {
  SetUnitSystem(0);
  const int32_t laser = t.Operation(u"Laser", 1);
  const int32_t punch = t.Operation(u"Pierce", 2);
  // The first path below is given no operation of its own, so Update has to pick this default.
  t.file->SetDefaultOperation(1, laser);
  t.Cost(laser, 3.0, 0.75, 2);  // 3 per foot
  t.Cost(punch, 0.5, 0.0, 1);
  CutPathFeature path(&body, {}, false);
  path.SetCutLength(0.5);
  path.Update();
  EXPECT_EQ(path.GetOperationId(), laser);
  // 0.5 m is about 1.6404 feet; times 3 that is 4.9213, and the extra 0.75 makes about 5.6713.
  EXPECT_NEAR(path.GetCost(), 0.5 / 0.3048 * 3.0 + 0.75, 1e-9);
  EXPECT_EQ(path.GetOperationName(), CString(u"Laser"));
  EXPECT_FALSE(path.GetCostText().IsEmpty());

  CutPathFeature pierced(&body, {}, false);
  pierced.SetOperationId(punch);
  int32_t pierces = 4;
  pierced.SetPierceCount(pierces);
  pierced.Update();
  // Priced by count, not length: 4 pierces at 0.5 make 2.
  EXPECT_DOUBLE_EQ(pierced.GetCost(), 2.0);

  // A typed 0 prices the path 0 and keeps its operation.
  pierced.SetUserCost(0.0);
  pierced.Update();
  EXPECT_DOUBLE_EQ(pierced.GetCost(), 0.0);
  EXPECT_EQ(pierced.GetOperationId(), punch);
  // A cost of 0 typed by the user is a price, not a missing one; the flag keeps the two apart.
  EXPECT_FALSE(pierced.IsCostMissing());
  // The argument decides what survives: 2 keeps the user cost, 0 drops it.
  pierced.Reset(2);
  EXPECT_TRUE(pierced.HasUserCost());
  pierced.Reset(0);
  EXPECT_FALSE(pierced.HasUserCost());

  // No cost row for the thickness: nothing priced, flagged missing.
  body.material.thicknessId = t.thickness + 5;
  path.Update();
  EXPECT_TRUE(path.IsCostMissing());
  // Without a row the path also lets go of the operation it had, so callers must not expect the
  // earlier id after a failed pricing.
  EXPECT_EQ(path.GetOperationId(), 0);

  CutPathFeature shorter(&body, {}, false);
  shorter.SetCutLength(0.1);
  // Compares cut lengths, 0.1 against 0.5, so the new path needs no Update first.
  EXPECT_TRUE(shorter.IsNotLongerThan(path));
  EXPECT_FALSE(path.IsNotLongerThan(shorter));
}

TEST_F(CutPathFeatureMachines_, PricedByMachineTime) {
  // The fixture ties the body to the other template, so file, material and thickness all have to
  // move over together before pricing.
  body.costing = machines.file;
  body.material.materialId = machines.material;
  body.material.thicknessId = machines.thickness;
  SetUnitSystem(1);
  const int32_t laser = machines.Machine(u"Laser", 1, 40.0, 20.0, 0.0, 1);
  // Unit 3 is a metre because the test chose system 1; in system 0 it would be a yard and the time
  // would differ.
  machines.Cost(laser, 30.0, 0.0, 3);  // 30 seconds per metre
  CutPathFeature path(&body, {}, false);
  path.SetOperationId(laser);
  path.SetCutLength(10.0);
  path.Update();
  // 10 m at 30 seconds each are 300 seconds, and the cut time is given in minutes: 5. The cost of
  // 5 fits an hourly 40 + 20 = 60.
  EXPECT_DOUBLE_EQ(path.GetCutTime(), 5.0);
  EXPECT_DOUBLE_EQ(path.GetCost(), 5.0);
}

TEST_F(CutPathFeature_, HostEntitiesOfEditedAndAutomaticPaths) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  Open(b.Part());
  document.model = model;
  CComPtr<IBody> plate = Body(u"Plate");
  std::vector<CComPtr<IEdge>> edges;
  GetEdges(plate, edges);
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(plate, faces);
  // Ends the test here if the block yields too few entities, since both lists are indexed below.
  ASSERT_GE(edges.size(), 2u);
  ASSERT_GE(faces.size(), 2u);

  CutPathFeature edited(&body, {edges[0].p, edges[1].p}, true);
  EXPECT_EQ(edited.GetPersistentIds().size(), 2u);
  // The comparison ignores the order of the entities, but part of the set is not enough.
  EXPECT_TRUE(edited.HasSameEntities({edges[1].p, edges[0].p}));
  EXPECT_FALSE(edited.HasSameEntities({edges[0].p}));
  // Finds the entities again from the persistent ids through the document's present model.
  EXPECT_TRUE(edited.RebindHostEntities());
  EXPECT_EQ(edited.GetEntityCount(), 2u);

  CutPathFeature automatic(&body, {faces[0].p, faces[1].p, edges[0].p}, false);
  EXPECT_EQ(automatic.GetHostBodyCount(), 2u);  // the edge is no face
  EXPECT_TRUE(automatic.RebindHostEntities());
  // After rebinding, the pierce count of the automatic path follows its two host faces; the edge
  // adds none.
  EXPECT_EQ(automatic.GetPierceCount(), 2);

  // The model lost the picked edges: the edited path keeps no ids and says so.
  host::TestModelBuilder other;
  other.Block("Other", {0, 0, 0}, {0.01, 0.01, 0.01});
  CComPtr<Morvhost::HostDocument> otherDocument = app->AddDocument(other.Part());
  document.model = static_cast<IModelDocument*>(otherDocument.p);
  EXPECT_FALSE(edited.RebindHostEntities());
  EXPECT_TRUE(edited.GetPersistentIds().empty());
  EXPECT_EQ(edited.GetEntityCount(), 0u);
  // Points the document back before the other model is released, because `document.model` does not
  // keep it alive.
  document.model = model;
  otherDocument = nullptr;
}

TEST_F(CutPathFeature_, RecordKeepsItsGates) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  Open(b.Part());
  document.model = model;
  std::vector<CComPtr<IEdge>> edges;
  GetEdges(Body(u"Plate"), edges);
  CutPathFeature written(&body, {edges[0].p}, true);
  written.SetName(u"Outline");
  written.SetCutLength(0.4);
  const int32_t laser = t.Operation(u"Laser", 1);
  t.Cost(laser, 3.0, 0.25, 3);
  written.SetOperationId(laser);
  int32_t pierces = 1;
  written.SetPierceCount(pierces);
  written.Update();
  // Extra cost is in the record from version 7 and the pierce count is there in version 15. For an
  // older record the reader must show 0.0 and 0, although the written path has 0.25 and 1.
  struct Case {
    int version;
    bool hasExtra, hasPierces;
  } cases[] = {{6, false, false}, {7, true, false}, {15, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    for (bool edited : {true, false}) {
      // Takes name, length, operation and costs from `written` but its own entities and edited
      // flag. The edited source therefore stores one id and the automatic one none.
      CutPathFeature source(written, &body, edited ? std::set<IUnknown*>{edges[0].p} : std::set<IUnknown*>{}, edited);
      MemoryArchive archive(c.version);
      source.Write(archive.Writer());
      archive.Writer() << 77;
      // Built with the same edited flag as the source, so the record is read by the kind of path
      // that wrote it.
      CutPathFeature read(&body, {}, edited);
      mvuStreamReader& reader = archive.Reader();
      read.Read(reader);
      EXPECT_EQ(read.GetName(), CString(u"Outline"));
      EXPECT_DOUBLE_EQ(read.GetCutLength(), 0.4);
      EXPECT_EQ(read.GetOperationName(), CString(u"Laser"));
      EXPECT_DOUBLE_EQ(read.GetExtraCost(), c.hasExtra ? 0.25 : 0.0);
      EXPECT_EQ(read.GetPierceCount(), c.hasPierces ? 1 : 0);
      EXPECT_EQ(read.GetPersistentIds().size(), edited ? 1u : 0u);
      if (c.version >= 14) {
        int next = 0;
        reader >> next;
        EXPECT_EQ(next, 77);
      }
    }
  }
  // A negative id count is damage, not a list.
  MemoryArchive damaged(15);
  // A name and three numbers come ahead of the id count, so the -3 lands exactly where the count
  // is read.
  damaged.Writer() << CString(u"x") << 0 << -1.0 << 0.0 << -3;
  CutPathFeature read(&body, {}, true);
  EXPECT_THROW(read.Read(damaged.Reader()), mvuStreamReader::mvuReadError);
}

TEST_F(CutPathFeature_, AutomaticRecordBringsItsHostBodiesBack) {
  // The host application that restores the bodies comes through the project.
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  auto addin = std::make_unique<parttest::TestPartAddin>();
  addin->host = app;
  // The project keeps using the bridge and the add-in it is given here, so both have to outlive
  // it.
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.002});
  Open(b.Part());
  document.model = model;
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(Body(u"Plate"), faces);
  ASSERT_GE(faces.size(), 2u);
  {
    // The paths live in a scope of their own, so they are gone before the project and the add-in
    // are taken down.
    CutPathFeature written(&body, {faces[0].p, faces[1].p}, false);
    written.SetName(u"Inner");
    // The two versions stand on either side of the gate: both bring back two ids, but 11 brings no
    // host bodies.
    for (int version : {11, 12}) {
      SCOPED_TRACE(version);
      MemoryArchive archive(version);
      written.Write(archive.Writer());
      CutPathFeature read(&body, {}, false);
      mvuStreamReader& reader = archive.Reader();
      read.Read(reader);
      // From version 12 the ids are kept unresolved with the bodies; before, ids resolve to faces.
      EXPECT_EQ(read.GetHostBodyCount(), version > 11 ? 2u : 0u);
      EXPECT_EQ(read.GetPersistentIds().size(), 2u);
      if (version > 11) {
        // Rebinding turns the stored ids into faces again, and the pierce count of 2 comes from
        // them.
        EXPECT_TRUE(read.RebindHostEntities());
        EXPECT_EQ(read.GetPierceCount(), 2);
      }
    }
  }
  // The project goes before the add-in, since it was built on a plain pointer to it.
  project.reset();
  addin.reset();
}
