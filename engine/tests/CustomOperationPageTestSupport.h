// What the custom-operation page tests share: a body owner that keeps its operations in a list, a part
// document that keeps real definitions and makes real operations (or refuses a kind), and the engine's
// English texts and a millimetre unit system with "." as separator for one test.
#pragma once

#include <algorithm>
#include <list>
#include <memory>
#include <set>

#include "BodyInterface.h"
#include "CustomOperationTestSupport.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakePropertyPage.h"
#include "PartInterface.h"
#include "UnitSystem.h"
#include "mvuTextHelpers.h"

#include "ui/res/Resources.h"

namespace pagetest {

// Supplies the surroundings a custom-operation page needs, as objects a test can set and inspect.
// PageEnvironment installs its bridge and unit system process-wide, so it must outlive whatever
// reads them. PageTestPart makes operations through the engine's own creation function and keeps
// definitions in a real manager, while PageTestBody takes ownership of the operations handed to
// it. A test links the two through the body's model and the part's activeBody, plain pointers that
// own nothing. Costs are fixed at zero, and counters record the calls that would otherwise leave
// no trace.
class PageTestBridge : public FakeBridge {
 public:
  HMODULE GetBridgeResourceModule() override {
    // The lambda runs once, on the first call, and every bridge shares its result. A failed load
    // is kept as null too, so only the test that asked first reports the failure.
    static HMODULE module = [] {
      const char* root = std::getenv("MRV_SOURCE_DIR");
      CString error;
      HINSTANCE loaded = mrv::res::LoadResourceModule(
          CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres"),
          &error);
      if (!loaded) ADD_FAILURE() << "bridge resources: " << error.ToUtf8();
      return loaded;
    }();
    return module;
  }
  void ShowHelp(uint32_t topic) override { helpTopics.push_back(topic); }
  std::vector<uint32_t> helpTopics;
};

// The process unit system and bridge for one test.
class PageEnvironment {
 public:
  explicit PageEnvironment(const char16_t* separator = u".") {
    units = std::make_shared<UnitSystem>(&bridge);
    // Configured before it is installed, so a reader of the process unit system finds the
    // separator and currency already in place.
    units->SetUnitSystem(1, separator, u"$");
    Weldment::SetProcessUnitSystem(units);
    Weldment::SetProcessBridge(&bridge);
  }
  ~PageEnvironment() {
    // Both globals are cleared before the members go, so neither is left pointing at a destroyed
    // bridge. They become null rather than their earlier values, so environments must not be
    // nested.
    Weldment::SetProcessUnitSystem(nullptr);
    Weldment::SetProcessBridge(nullptr);
  }
  // Declared before units, which holds this bridge's address: members are destroyed in reverse
  // order, so the unit system reference is dropped first.
  PageTestBridge bridge;
  std::shared_ptr<UnitSystem> units;
};

inline HINSTANCE Texts() { return enginetest::EngineResources(); }
inline CString Text(UINT id) { return mvuLoadString(Texts(), id); }

class PageTestPart : public Weldment::PartInterface {
 public:
  int32_t GetDocType() override { return 1; }
  bool HasCost(bool, bool) override { return false; }
  void Recalculate(bool) override {}
  void Update() override {}
  Weldment::CustomOperationInterface* CreateCustomOperation(int32_t kind, Weldment::CostEntityInterface* owner) override {
    // With refusedKinds holding 2, kind 2 gives null before anything is created, while kind 3
    // still goes through; this drives the caller's failure path.
    if (refusedKinds.count(kind)) return nullptr;
    // The part keeps no pointer to the new operation, so whoever takes it must destroy it.
    return Weldment::CreateDocumentCustomOperation(kind, owner, false);
  }
  int32_t NextCustomOperationNumber(const CString& prefix) override { return definitions.NextNumber(prefix); }
  bool AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double second,
                                    int32_t distribution, int32_t unitType) override {
    return definitions.AddOperation(name, value, kind, second, distribution, unitType);
  }
  bool UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value, int32_t kind,
                                       double second, int32_t distribution, int32_t unitType) override {
    return definitions.EditOperation(oldName, newName, value, kind, second, distribution, unitType);
  }
  std::vector<Weldment::CustomOperationInfo> GetCustomOperations() override { return definitions.GetDefinitions(); }
  // Only counted: selection keeps its contents, so CollectHostEntities still returns them after a
  // clear.
  void ClearHostSelection() override { ++clears; }
  std::vector<CComPtr<IUnknown>> CollectHostEntities() override { return selection; }
  Weldment::BodyInterface* GetActiveBody() override { return activeBody; }

  // The definition overrides share this manager, so a definition added by one call is what a later
  // edit or listing works on.
  Weldment::CustomOperationsManager definitions;
  std::set<int32_t> refusedKinds;
  std::vector<CComPtr<IUnknown>> selection;
  Weldment::BodyInterface* activeBody = nullptr;
  int clears = 0;
};

// A body that keeps its operations and destroys the ones taken out of it.
class PageTestBody : public Weldment::BodyInterface {
 public:
  // Frees only what is still listed; RemoveCustomOperation has already unlinked the ones it
  // destroyed.
  ~PageTestBody() override {
    for (auto* operation : operations) Weldment::DestroyCustomOperation(operation);
  }
  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0.0; }
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetMarkUpPercent() override { return 0.0; }
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override { ++recalculations; }
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  // The same pointer answers GetPartDocument, and both give null until a test sets model.
  Weldment::ModelInterface* GetModel() override { return model; }
  Weldment::PartInterface* GetPartDocument() override { return model; }
  double GetStockWeight(bool, double*) override { return weight; }
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costingTemplate; }
  // The conversions return their input, so 0.25 metres stays 0.25 although GetTemplateUnits
  // answers 1; expected values must be worked out in metres.
  double ToTemplateLength(double metres) override { return metres; }
  double ToTemplateArea(double squareMetres) override { return squareMetres; }
  double FromTemplateLength(double value) override { return value; }
  double ToTemplateVolume(double cubicMetres) override { return cubicMetres; }
  int32_t GetTemplateUnits() override { return 1; }
  double GetMoldCost() override { return 0.0; }
  int32_t GetBodyType() override { return bodyType; }
  int32_t GetBodyCategory() override { return category; }
  // Ownership passes to the body here. Add a pointer only once, or the destructor would destroy it
  // twice.
  void AddCustomOperation(Weldment::CustomOperationInterface* operation) override { operations.push_back(operation); }
  bool RemoveCustomOperation(Weldment::CustomOperationInterface* operation) override {
    // Unlinked before it is destroyed, so the list never holds a dead pointer. The caller's
    // pointer is invalid afterwards.
    operations.remove(operation);
    Weldment::DestroyCustomOperation(operation);
    return true;
  }
  Weldment::CustomOperationList& GetCustomOperations() override { return operations; }
  int32_t CountCustomOperationsNamed(CString name) override {
    return static_cast<int32_t>(std::count_if(operations.begin(), operations.end(),
                                              [&](auto* operation) { return operation->GetName() == name; }));
  }
  // Counted apart from Recalculate, so a test can tell a refresh of the operations from a full
  // recalculation.
  void RecalculateCustomOperations() override { ++refreshes; }

  PageTestPart* model = nullptr;
  std::shared_ptr<TemplateInterface> costingTemplate;
  Weldment::CustomOperationList operations;
  int32_t totalQuantity = 1;
  int32_t lotSize = 1;
  double weight = 0.0;
  int32_t bodyType = 1;
  int32_t category = 1;
  int recalculations = 0;
  int refreshes = 0;
};

}  // namespace pagetest
