// What the facing tests share: a stock preview answering from a stand-in body and numbers the test sets,
// a machined body with the facing services (persistent face references through the host document, a
// settable list of references that no longer resolve), planar faces added to stand-in bodies, facing
// rows of both cost tables and a fixture with a millimetre template, a mill and a lathe.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CostingOptions.h"
#include "FakeMachiningBody.h"
#include "FacingManagerInterface.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningHostCalls.h"
#include "MachiningTemplateInterface.h"
#include "StockBodyManagerInterface.h"
#include "mvmFacingBodyInterface.h"
#include "mvmMillMachineCostInfo.h"
#include "mvmTurnMachineCostInfo.h"

#include "host/TestModelBuilder.h"

namespace facingtest {

// The preview's answers are the fields; its faces are those of `body`, the stand-in stock body.
class FakeStockPreview : public Weldment::StockBodyManagerInterface {
 public:
  CComPtr<Morvhost::IBody> body;
  mvuVec3d minus, plus, stockSize, axis, axisPoint, bodySize, boxMin, boxMax;
  // A face position the preview answers null for (a stock face that went missing); -1 none.
  int nullFaceAt = -1;

  int32_t GetFaceCount() override {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    if (body) GetBodyFaces(body, faces);
    return static_cast<int32_t>(faces.size());
  }
  void GetFaces(int32_t count, Morvhost::IFace2** out) override {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    if (body) GetBodyFaces(body, faces);
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(faces.size()); ++i)
      out[i] = i == nullFaceAt ? nullptr : faces[i].Detach();
  }
  void GetMinusOffsets(mvuVec3d& value) override { value = minus; }
  void GetPlusOffsets(mvuVec3d& value) override { value = plus; }
  void GetStockSize(mvuVec3d& value) override { value = stockSize; }
  void GetAxisDirection(mvuVec3d& value) override { value = axis; }
  void GetAxisPoint(mvuVec3d& value) override { value = axisPoint; }
  void GetBodySize(mvuVec3d& value) override { value = bodySize; }
  void GetBoundingBox(mvuVec3d& minimum, mvuVec3d& maximum) override {
    minimum = boxMin;
    maximum = boxMax;
  }

  // Block stock over the part box [a, b] with allowances m and p; the stock body's faces stand `faceMinus`
  // and `facePlus` off the part box (the allowances unless given).
  void SetBlock(Morvhost::IMorvApp* app, const mvuVec3d& a, const mvuVec3d& b, const mvuVec3d& m, const mvuVec3d& p) {
    SetBlock(app, a, b, m, p, m, p);
  }
  void SetBlock(Morvhost::IMorvApp* app, const mvuVec3d& a, const mvuVec3d& b, const mvuVec3d& m, const mvuVec3d& p,
                const mvuVec3d& faceMinus, const mvuVec3d& facePlus) {
    boxMin = a;
    boxMax = b;
    bodySize = mvuVec3d(b.X() - a.X(), b.Y() - a.Y(), b.Z() - a.Z());
    minus = m;
    plus = p;
    stockSize = mvuVec3d(bodySize.X() + m.X() + p.X(), bodySize.Y() + m.Y() + p.Y(), bodySize.Z() + m.Z() + p.Z());
    const mvuVec3d low(a.X() - faceMinus.X(), a.Y() - faceMinus.Y(), a.Z() - faceMinus.Z());
    const mvuVec3d high(b.X() + facePlus.X(), b.Y() + facePlus.Y(), b.Z() + facePlus.Z());
    body = Weldment::CreateTemporaryBoxBody(app, mvuVec3d((low.X() + high.X()) / 2, (low.Y() + high.Y()) / 2, low.Z()),
                                            mvuVec3d(0, 0, 1), high.X() - low.X(), high.Y() - low.Y(),
                                            high.Z() - low.Z());
  }
};

// A planar face of `body` whose box runs from lo to hi (one edge along the diagonal); returns its id.
inline int AddPlanarFace(host::GeomBody& body, const host::Vec3& normal, const host::Vec3& lo, const host::Vec3& hi,
                         host::SurfaceKind surface = host::SurfaceKind::Plane) {
  host::GeomEdge edge;
  edge.id = static_cast<int>(body.edges.size()) + 100;
  edge.start = lo;
  edge.end = hi;
  body.edges.push_back(edge);
  host::GeomFace face;
  face.id = static_cast<int>(body.faces.size()) + 100;
  face.surface = surface;
  face.normal = normal;
  face.origin = lo;
  face.area = 1e-4;
  face.loops.push_back(host::GeomLoop{true, {edge.id}});
  body.faces.push_back(face);
  return face.id;
}

// A machined body with the facing services.
struct FacingBody : Weldment::machiningtest::FakeMachiningBody, Weldment::mvmFacingBodyInterface {
  Weldment::CostingOptionsInterface* options = nullptr;
  Weldment::FacingManagerInterface* turningAnalysis = nullptr;
  Morvhost::IModelDocument* model = nullptr;
  std::vector<mvuPersistentID> gone;
  int selectedFaces = 0;
  int selectedBodies = 0;
  std::vector<CString> groupsJoined;
  double cylinderDiameter = 0.0;  // template units

  Weldment::CostingOptionsInterface* GetCostingOptions() override { return options; }
  Weldment::FacingManagerInterface* GetTurningFaceAnalysis() override { return turningAnalysis; }
  mvuPersistentID GetFaceReference(IDispatch* face) override {
    return model ? GetPersistentID(model, face) : mvuPersistentID();
  }
  CComPtr<IDispatch> ResolveFaceReference(const mvuPersistentID& reference) override {
    if (!model || std::find(gone.begin(), gone.end(), reference) != gone.end()) return nullptr;
    CComQIPtr<IDispatch> face(GetObjectByPersistentID(reference, model));
    return CComPtr<IDispatch>(face.p);
  }
  void SelectFaces(const std::vector<IDispatch*>& faces, bool) override {
    selectedFaces += static_cast<int>(faces.size());
  }
  void SelectFacingBody(Morvhost::IBody* body) override { selectedBodies += body ? 1 : 0; }
  void AddSetupToGroupByName(Weldment::mvcSetupCostInterface*, const CString& name, bool) override {
    groupsJoined.push_back(name);
  }
  double GetCylinderDiameter() override { return cylinderDiameter; }
};

// A facing row (tool type 3) of the milling table; D in template units.
inline int AddFacingMillRow(Weldment::MachiningTemplateInterface& store, int material, int machine, int finish,
                            double D, double Fr, double S, double depth, double r) {
  Weldment::mvmMillMachineCostInfo row;
  row.material_id = material;
  row.stock_type_id = 1;
  row.machine_id = machine;
  row.tool_type = 3;
  row.surface_finish = finish;
  row.D = D;
  row.Fr = Fr;
  row.S = S;
  row.depth = depth;
  row.r = r;
  store.SetMillOperationCost(row);
  return row.id;
}

// A facing row (tool type 3) of the turning table.
inline int AddFacingTurnRow(Weldment::MachiningTemplateInterface& store, int material, int machine, int finish,
                            double H, double Fr, double S, double depth, double r) {
  Weldment::mvmTurnMachineCostInfo row;
  row.material_id = material;
  row.stock_type_id = 3;
  row.machine_id = machine;
  row.tool_type = 3;
  row.surface_finish = finish;
  row.H = H;
  row.Fr = Fr;
  row.S = S;
  row.depth = depth;
  row.r = r;
  store.SetTurnOperationCost(row);
  return row.id;
}

// Stand-in host, millimetre template with one material, a mill (45 + 15 an hour: one currency unit a
// minute; 5 minutes to set up) and a lathe (60 + 30: 1.5 a minute), options off.
class FacingTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    texts = std::make_unique<Weldment::machiningtest::MachiningTextsScope>();
    store = std::make_unique<Weldment::machiningtest::TemplateFixture>();
    store->SetUnits(1);
    body.machiningTemplate = store->Get();
    material = store->AddMaterial(u"M1");
    body.stockMaterial.SetClass(1, u"Steel");
    body.stockMaterial.SetMaterial(material, u"M1");
    mill = store->AddMachine(45.0, 15.0, 5.0, 1e6);
    lathe = store->AddMachine(60.0, 30.0, 0.0, 1e6);
    body.machineIds = {mill};
  }
  void TearDown() override {
    Release();
    body.machiningTemplate = nullptr;  // a template goes before its store
    store.reset();
    texts.reset();
    HostModelTest::TearDown();
  }
  // Frees what holds host objects, before the leak check.
  virtual void Release() {}

  Weldment::MachiningTemplateInterface& Store() { return *store->Get(); }

  std::unique_ptr<Weldment::machiningtest::MachiningTextsScope> texts;
  std::unique_ptr<Weldment::machiningtest::TemplateFixture> store;
  FacingBody body;
  int material = 0;
  int mill = 0;
  int lathe = 0;
};

}  // namespace facingtest
