// The rows of an assembly configuration that both the assembly reports print and the assembly baseline keeps.
#include "AssemblyRowCollectors.h"

#include <list>

#include "AssemblyConfigInterface.h"
#include "AssemblyConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuUnitConversion.h"

namespace Weldment {

namespace {

// Assembly operations have a kind of their own beside the custom operation kinds 0 to 9.
constexpr int32_t kArcAssemblyOperationKind = 10;

// A bead's size in the template's units (0 inch, 1 millimetre); nothing for any other unit system.
double ArcBeadSize(int32_t units, int32_t kind, double hostValue) {
  const int to = units == 0 ? 3 : units == 1 ? 0 : -1;
  if (to < 0) return 0.0;
  return kind == 0 ? mvuConvertLength(2, to, hostValue) : mvuConvertVolume(2, to, hostValue);
}

// The row of a custom operation of kinds 0 to 9; false for any other kind.
bool ArcCustomOperationRow(CustomOperationInterface& operation, NamedCostRecord& row) {
  row.count = 1;
  row.value = -1.0;
  switch (row.kind) {
    case 0: case 6: case 7: case 8: case 9: return true;
    case 1: case 5:
      row.count = -1;
      row.value = operation.GetMeasuredQuantity();
      return true;
    case 2: case 3: case 4:
      row.count = operation.GetCountedQuantity();
      return true;
    default: return false;
  }
}

template <class Take>
void ArcForEachCostedOperation(AssemblyConfigInterface& configuration, Take&& take) {
  std::list<CustomOperationInterface*>* operations = configuration.GetCustomOperationList();
  if (!operations) return;
  for (CustomOperationInterface* operation : *operations) {
    if (!operation) continue;
    const double cost = operation->GetCost();
    if (!(cost > 0.0)) continue;
    NamedCostRecord row;
    row.name = operation->GetName();
    row.cost = cost;
    row.kind = operation->GetKind();
    take(*operation, row);
  }
}

}  // namespace

void CollectAssemblyCustomOperationRows(AssemblyConfigInterface& configuration, std::vector<NamedCostRecord>& rows) {
  ArcForEachCostedOperation(configuration, [&rows](CustomOperationInterface& operation, NamedCostRecord& row) {
    if (ArcCustomOperationRow(operation, row)) rows.push_back(row);
  });
}

void CollectAssemblyOperationRows(AssemblyConfigInterface& configuration, std::vector<NamedCostRecord>& rows) {
  ArcForEachCostedOperation(configuration, [&rows](CustomOperationInterface&, NamedCostRecord& row) {
    if (row.kind != kArcAssemblyOperationKind) return;
    row.count = 1;
    row.value = -1.0;
    rows.push_back(row);
  });
}

void CollectAssemblySetupCostRows(AssemblyConfigInterface& configuration, std::vector<BaselineValueItem>& rows) {
  std::list<mvcSetupCostInterface*> setups;
  configuration.GetCustomOperationSetups(setups);
  // Then the weld setups, each once however many beads share it, as the total counts them.
  configuration.GetWeldSetupCosts(setups);
  for (mvcSetupCostInterface* setup : setups)
    if (setup) rows.push_back(BaselineValueItem{setup->GetName(), setup->GetCost(), 0.0});
}

void CollectAssemblyWeldBeadRows(AssemblyConfigInterface& configuration, std::vector<BaselineWeldBeadItem>& weldBeads,
                                 std::vector<BaselineWeldBeadItem>& filletBeads) {
  CString currency;
  int32_t units = -1;
  bool showDetails = true;
  if (!configuration.GetTemplateCurrencyInfo(currency, units, showDetails)) units = -1;
  for (WeldFeatureInterface* feature : configuration.GetWeldFeatures()) {
    if (!feature) break;
    const int32_t kind = feature->GetKind();
    if (kind != 0 && kind != 1) continue;
    std::vector<BaselineWeldBeadItem>& rows = kind == 0 ? weldBeads : filletBeads;
    for (WeldOperationInterface* bead : feature->GetOperations()) {
      if (!bead) continue;
      BaselineWeldBeadItem row;
      row.name = bead->GetName();
      row.kindText = kind == 0 ? u"Weld Bead" : u"Fillet Bead";
      row.amount = ArcBeadSize(units, kind, bead->GetQuantity());
      // A negative user cost means none was entered; 0 is an entered cost.
      row.cost = bead->GetUserCost() >= 0.0 ? bead->GetUserCost() : bead->GetCost();
      rows.push_back(row);
    }
  }
}

}  // namespace Weldment
