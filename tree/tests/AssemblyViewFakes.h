// Stand-ins for the assembly trees: a component part with its gap in costing, a weld bead, an assembly with
// its levels, switches and lists as the engine's wrapper answers them, and its configuration's setup costs
// and operations.
#pragma once

#include <list>
#include <set>

#include "RowTestSupport.h"
#include "SheetMetalRowFakes.h"

namespace assemblyviewtest {

using namespace Weldment;
using rowtest::Log;
using rowtest::U8;

// Answers a tree's questions about an assembly from plain public members that a test fills in
// beforehand. Assembly hands out its own rows member as the current configuration, and that object
// turns its setup and operation lists into the pointer lists the interface asks for. Those
// pointers lead into objects held by the fakes or by the test, so both must outlive the rows built
// over them.
class Part : public rowtest::FakePart {
 public:
  Part(CString name, int32_t mode, double cost) : FakePart(name) {
    this->mode = mode;
    this->cost = cost;
  }
  bool HasBodyWithoutCost() override { return gap; }
  bool gap = false;
};

class Weld : public rowtest::NeutralWeldBase {
 public:
  CString GetName() override { return u"Fillet"; }
};

class AssemblyRowsConfig : public rowtest::FakeAssemblyConfig {
 public:
  // Appends addresses of the stored setups without clearing the caller's list. A std::list keeps
  // its elements in place as it grows, so pointers already handed out stay valid when a test adds
  // another setup.
  void GetCustomOperationSetups(std::list<mvcSetupCostInterface*>& list) override {
    for (auto& setup : operationSetups) list.push_back(&setup);
  }
  void GetWeldSetupCosts(std::list<mvcSetupCostInterface*>& list) override {
    for (auto& setup : weldSetups) list.push_back(&setup);
  }
  void SplitCustomOperations(std::list<CustomOperationInterface*>& own,
                             std::list<CustomOperationInterface*>& ofAssembly) override {
    // Kind 10 goes to ofAssembly and the rest to own, each in stored order: kinds 10, 3, 10 give
    // two assembly entries and one own entry.
    for (CustomOperationInterface* operation : operations)
      (operation->GetKind() == 10 ? ofAssembly : own).push_back(operation);
  }
  std::list<rowtest::FakeSetup> operationSetups;
  std::list<rowtest::FakeSetup> weldSetups;
  std::list<CustomOperationInterface*> operations;
};

class Assembly : public rowtest::FakeAssembly {
 public:
  using FakeAssembly::FakeAssembly;
  AssemblyConfigInterface* GetCurrentConfiguration() override {
    if (!withConfiguration) return nullptr;
    return &rows;
  }
  ComponentDocumentList GetTopLevelParts() override { return configuration.parts; }
  SubAssemblyList GetTopLevelSubAssemblies() override { return configuration.subs; }
  // Every level's parts, each once, in the host's order.
  void GetAllComponents(ComponentDocumentList& out) override {
    ComponentDocumentList all;
    CollectComponentDocuments(all, nullptr);
    std::set<ModelInterface*> seen;
    // The set only answers whether a part was met before. The order comes from walking the list,
    // so A, B, A yields A, B and not pointer order.
    for (ModelInterface* part : all)
      if (seen.insert(part).second) out.push_back(part);
  }
  // As the engine's wrapper sorts: by the lower-cased document name.
  void SortComponentsByName(ComponentDocumentList& list) override {
    auto key = [](ModelInterface* model) {
      CString name;
      model->GetName(name);
      name.MakeLower();
      return name;
    };
    // The sort is stable, so names that differ only in case keep their previous order.
    list.sort([&](ModelInterface* a, ModelInterface* b) { return key(a).Compare(key(b)) < 0; });
  }
  uint32_t GetProjectValue() override { return partshelfSwitch ? 1 : 0; }
  std::list<WeldFeatureInterface*>& GetWeldFeatures() override { return welds; }
  bool ExpandsAllLevels() override { return allLevels; }
  bool ShowsPartshelfInSubassemblies() override { return shelfInSubs; }
  bool IsShownAsComponent() override { return shownAsComponent; }
  bool IsRollUpByLevel() override { return nested; }
  void ClearHostSelection() override { Log(U8(name) + ".ClearHostSelection"); }

  AssemblyRowsConfig rows;
  std::list<WeldFeatureInterface*> welds;
  bool withConfiguration = true;
  bool partshelfSwitch = false;
  bool allLevels = false;
  bool shelfInSubs = false;
  bool shownAsComponent = true;
  bool nested = false;
};

}  // namespace assemblyviewtest
