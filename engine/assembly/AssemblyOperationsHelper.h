// The custom operations of an assembly configuration: removing, editing, splitting and numbering them,
// their setups, the operation a template row makes, and their rates when the template's units change.
// Stateless: made on the configuration and its document for each call. Host user-interface thread only.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "CustomOperationInfo.h"

#include "base/CString.h"

namespace Weldment {

class AssemblyConfigurationData;
class CustomOperationInterface;
class ModelInterface;
class mvcSetupCostInterface;

class AssemblyOperationsHelper {
 public:
  explicit AssemblyOperationsHelper(AssemblyConfigurationData& owner);

  // False, destroying nothing, for an operation that is not in the list: it may be owned elsewhere.
  bool RemoveOperation(CustomOperationInterface* operation);
  void EditOperations(const CString& oldName, const CString& newName, double cost, double setupCost,
                      int32_t distribution);
  void CollectOperationSetups(std::list<mvcSetupCostInterface*>& setups) const;
  void SplitOperations(std::list<CustomOperationInterface*>& componentOperations,
                       std::list<CustomOperationInterface*>& assemblyOperations) const;
  // Destroys every operation and empties the list.
  void ClearOperations();
  // "name <n>" with the document's next number of the name; the name itself when the document gives 0.
  CString MakeNumberedName(const CString& name) const;
  // How many operations carry the definition name (any case).
  int32_t CountOperationsNamed(const CString& name) const;
  // A new operation of the row's kind, owned by nobody yet: none for a body row (type 6), a component
  // operation for a per-part row (type 0).
  CustomOperationInterface* CreateOperationForRow(const CustomOperationInfo& row) const;
  // The user's own operations priced per a unit of length, area, volume or mass follow a change of the
  // template's units; the time-and-rate assembly operations have no such unit and keep theirs.
  void ConvertOperationRates(int32_t fromUnits, int32_t toUnits);

  // ---- the operations the assembly's multibody template makes ----
  // Every row of the template reaches the operations made from it; an always-included row without one
  // gets one. Template-made operations whose row is gone, or no longer always included while they were
  // made for it, are destroyed. Nothing without a template, or when its rows cannot be read.
  void SyncOperationsWithTemplate();
  // For an always-included row: its operations of another kind are replaced by ones of the row's kind,
  // and an automatic one is added when none of them was automatic.
  void ApplyTemplateRow(const CustomOperationInfo& row);
  // False when a template-made operation of the row's id and kind exists.
  bool HasNoOperationForRow(int32_t rowId, int32_t kind) const;
  void RemoveOperationsOfRow(const CustomOperationInfo& row);
  // Only per-component operations have assembly geometry to take: every component of the assembly.
  void Remeasure(int32_t kind, CustomOperationInterface* operation);
  // After the host recomputed: automatic operations take the assembly's entities of their kind again, and
  // every operation finds its entities afresh by their persistent ids. Nothing without the document.
  void RefreshReferences();

 private:
  bool ReadTemplateRows(std::vector<CustomOperationInfo>& rows) const;
  void CopyRowToOperation(const CustomOperationInfo& row, CustomOperationInterface* operation) const;

  AssemblyConfigurationData& m_owner;
  ModelInterface* m_document;
};

}  // namespace Weldment
