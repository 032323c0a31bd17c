// Keeps a configuration's custom operations in step with the custom-operation rows of its multibody
// template, row by row, and with the part's geometry: operations of rows that are always included are made
// and measured over the whole part, and operations whose row went away or stopped being always included
// leave the list. The configuration's custom-operation operations do nothing once it is gone (Reset).
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "CustomOperationInfo.h"

namespace Weldment {

class ConfigurationData;
class CustomOperationInterface;
class PartInterface;

class ConfigurationOperationsHelper {
 public:
  using Operations = std::list<CustomOperationInterface*>;

  ConfigurationOperationsHelper(ConfigurationData* configuration, PartInterface* model)
      : m_configuration(configuration), m_model(model) {}
  ConfigurationData* GetConfiguration() const { return m_configuration; }
  PartInterface* GetModel() const { return m_model; }

  // Brings every row of the multibody template to the configuration's operations; nothing without one.
  void SyncCustomOperationsWithTemplate();
  // For an always-included row that has no operation of its own kind: its operations of another kind are
  // replaced by ones of the row's kind, and an automatic one is added when none of them was automatic.
  void ApplyTemplateCustomOperationRow(const CustomOperationInfo& row);
  // Appends to `found` the operation of every row (made when the row is always included) with the row's
  // values; the caller drops the template-made operations that are not in it.
  void AddTemplateCustomOperations(Operations& found);
  // The part's geometry of the kind becomes the operation's entity list.
  void RemeasureCustomOperation(CustomOperationInterface* operation);
  void RemeasureAll(const Operations& operations);
  void CopyRowToOperation(const CustomOperationInfo& row, CustomOperationInterface* operation);
  void RemoveOperationsOfRow(const CustomOperationInfo& row);
  // The first template-made operation of the row's name (trimmed, any case) and kind that is not in
  // `taken`; an automatic one only for an always-included row.
  CustomOperationInterface* FindOperationForRow(const CustomOperationInfo& row, const Operations* taken = nullptr);

 private:
  // The template's rows in its order; empty without a template or when it cannot be read.
  bool ReadTemplateRows(std::vector<CustomOperationInfo>& rows);
  CustomOperationInterface* CreateOperation(int32_t kind);
  // Takes out of the list and destroys the template-made operations whose row is gone, and the automatic
  // ones whose row is no longer always included.
  void DropOperationsWithoutRow();

  ConfigurationData* m_configuration;  // not owned
  PartInterface* m_model;              // not owned
};

}  // namespace Weldment
