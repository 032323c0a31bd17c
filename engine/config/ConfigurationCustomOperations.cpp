// The template sync of a configuration's own custom operations. Every operation taken out of the list
// here, and every candidate made for a row but not taken into it, is destroyed at once: nothing else
// holds them, and each may hold host references and setup costs.
#include "ConfigurationData.h"
#include "ConfigurationOperationsHelper.h"

#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "EngineFactories.h"
#include "PartInterface.h"
#include "TemplateErrorException.h"
#include "TemplateOperationRefresh.h"
#include "WeldmentTemplateInterface.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Weldment {

namespace {

CString ConfigOpsTrimmed(CString text) {
  text.Trim();
  return text;
}

bool ConfigOpsIsTemplateMade(const CustomOperationInterface* operation) { return !operation->IsUserDefined(); }

}  // namespace

void ConfigurationData::DestroyCustomOperation(CustomOperationInterface* operation) {
  Weldment::DestroyCustomOperation(operation);
}

bool ConfigurationOperationsHelper::ReadTemplateRows(std::vector<CustomOperationInfo>& rows) {
  std::shared_ptr<WeldmentTemplateInterface> weldmentTemplate = m_configuration->GetWeldmentTemplate();
  if (!weldmentTemplate) return false;
  try {
    auto reader = weldmentTemplate->GetCustomOperations();
    if (!reader) return true;
    while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext()) rows.push_back(*row);
  } catch (const TemplateErrorException&) {
    // A template that cannot be read now changes nothing.
    return false;
  }
  return true;
}

CustomOperationInterface* ConfigurationOperationsHelper::CreateOperation(int32_t kind) {
  return m_model ? m_model->CreateCustomOperation(kind, m_configuration) : nullptr;
}

void ConfigurationOperationsHelper::SyncCustomOperationsWithTemplate() {
  std::vector<CustomOperationInfo> rows;
  if (!ReadTemplateRows(rows)) return;
  for (const CustomOperationInfo& row : rows) {
    if (m_configuration->IsTemplateRowUnused(row.id, row.type) && row.always_include) {
      ApplyTemplateCustomOperationRow(row);
    } else {
      for (CustomOperationInterface* operation : m_configuration->GetCustomOperations()) {
        if (operation->GetTemplateOperationId() != row.id) continue;
        if (operation->GetDescription().Compare(row.name) != 0) {
          operation->SetName(m_configuration->MakeUniqueName(row.name));
          operation->SetDescription(row.name);
        }
        if (operation->GetSetupCostValue() != row.setup_cost) operation->SetSetupCostValue(row.setup_cost);
        if (operation->GetRate() != row.cost) operation->SetRate(row.cost);
        if (operation->GetSetupDistribution() != row.setup_distribution)
          operation->SetSetupDistribution(row.setup_distribution);
      }
    }
    DropOperationsWithoutRow();
  }
}

void ConfigurationOperationsHelper::DropOperationsWithoutRow() {
  std::shared_ptr<WeldmentTemplateInterface> weldmentTemplate = m_configuration->GetWeldmentTemplate();
  if (!weldmentTemplate) return;
  Operations& operations = m_configuration->GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (!ConfigOpsIsTemplateMade(operation)) {
      ++it;
      continue;
    }
    std::unique_ptr<CustomOperationInfo> row;
    try {
      row = weldmentTemplate->GetCustomOperation(operation->GetTemplateOperationId());
    } catch (const TemplateErrorException&) {
      // Unknown is not gone: the operation stays.
      ++it;
      continue;
    }
    if (row && !(operation->IsAlwaysIncluded() && !row->always_include)) {
      ++it;
      continue;
    }
    it = operations.erase(it);
    ConfigurationData::DestroyCustomOperation(operation);
  }
}

void ConfigurationOperationsHelper::CopyRowToOperation(const CustomOperationInfo& row,
                                                       CustomOperationInterface* operation) {
  operation->SetDescription(row.name);
  operation->SetSetupCostValue(row.setup_cost);
  operation->SetSetupDistribution(row.setup_distribution);
  operation->SetTemplateOperationId(row.id);
  operation->SetRate(row.cost);
  // A candidate's text is replaced before it enters the list (by the text of the operation it replaces,
  // or a unique one); drawing a number here would only leave gaps in the document's numbering.
  operation->SetName(row.name);
}

void ConfigurationOperationsHelper::ApplyTemplateCustomOperationRow(const CustomOperationInfo& row) {
  CustomOperationInterface* candidate = CreateOperation(row.type);
  if (!candidate) {
    RemoveOperationsOfRow(row);
    return;
  }
  CopyRowToOperation(row, candidate);
  bool candidateTaken = false;
  bool metAutomatic = false;
  // The replacements made by this walk carry the row's values already; walking them again would only
  // number their display texts a second time.
  std::set<CustomOperationInterface*> replacements;
  Operations& operations = m_configuration->GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined() || replacements.count(operation) ||
        operation->GetTemplateOperationId() != candidate->GetTemplateOperationId()) {
      ++it;
      continue;
    }
    if (candidateTaken) {
      // An untaken candidate is as fresh as a new one; only a taken one needs replacing.
      candidate = CreateOperation(row.type);
      if (!candidate) return;
      CopyRowToOperation(row, candidate);
      candidateTaken = false;
    }
    if (operation->IsAlwaysIncluded()) {
      operation->SetName(m_configuration->GetOperationNames().NextName(candidate->GetDescription()));
      metAutomatic = true;
    }
    TakeTemplateRowValues(*operation, *candidate);
    if (operation->GetKind() == candidate->GetKind()) {
      ++it;
      continue;
    }
    CarryOverUserValues(*candidate, *operation);
    RemeasureCustomOperation(candidate);
    m_configuration->AddCustomOperation(candidate);
    replacements.insert(candidate);
    candidateTaken = true;
    it = operations.erase(it);
    ConfigurationData::DestroyCustomOperation(operation);
  }
  if (metAutomatic) {
    if (!candidateTaken) ConfigurationData::DestroyCustomOperation(candidate);
    return;
  }
  if (candidateTaken) {
    // The last candidate is in the list already: the automatic operation is a new one.
    candidate = CreateOperation(row.type);
    if (!candidate) return;
    CopyRowToOperation(row, candidate);
  }
  candidate->SetName(m_configuration->MakeUniqueName(candidate->GetDescription()));
  candidate->SetAlwaysIncluded(true);
  RemeasureCustomOperation(candidate);
  m_configuration->AddCustomOperation(candidate);
}

CustomOperationInterface* ConfigurationOperationsHelper::FindOperationForRow(const CustomOperationInfo& row,
                                                                             const Operations* taken) {
  const CString rowName = ConfigOpsTrimmed(row.name);
  for (CustomOperationInterface* operation : m_configuration->GetCustomOperations()) {
    if (!ConfigOpsIsTemplateMade(operation)) continue;
    if (ConfigOpsTrimmed(operation->GetDescription()).CompareNoCase(rowName) != 0) continue;
    if (operation->GetKind() != row.type) continue;
    if (operation->IsAlwaysIncluded() && !row.always_include) continue;
    if (taken && std::find(taken->begin(), taken->end(), operation) != taken->end()) continue;
    return operation;
  }
  return nullptr;
}

void ConfigurationOperationsHelper::AddTemplateCustomOperations(Operations& found) {
  std::vector<CustomOperationInfo> rows;
  if (!ReadTemplateRows(rows)) return;
  for (const CustomOperationInfo& row : rows) {
    // An operation already taken for an earlier row of the same name is never taken twice.
    CustomOperationInterface* operation = FindOperationForRow(row, &found);
    const bool made = !operation;
    if (made) {
      if (!row.always_include) continue;
      operation = CreateOperation(row.type);
      if (!operation) continue;
    }
    found.push_back(operation);
    operation->SetDescription(row.name);
    operation->SetSetupCostValue(row.setup_cost);
    operation->SetSetupDistribution(row.setup_distribution);
    operation->SetTemplateOperationId(row.id);
    operation->SetRate(row.cost);
    if (auto* geometric = dynamic_cast<GeometryBasedCustomOperationInterface*>(operation))
      geometric->SetUnitType(row.unit_type);
    if (made) {
      operation->SetAlwaysIncluded(true);
      operation->SetName(m_configuration->MakeUniqueName(row.name));
      m_configuration->AddCustomOperation(operation);
    }
    // Only automatic operations cover the whole part; a selection the user made stays as made.
    if (operation->IsAlwaysIncluded()) RemeasureCustomOperation(operation);
  }
}

void ConfigurationOperationsHelper::RemeasureCustomOperation(CustomOperationInterface* operation) {
  if (operation && m_model) operation->CoverWholePart(*m_model);
}

void ConfigurationOperationsHelper::RemeasureAll(const Operations& operations) {
  for (CustomOperationInterface* operation : operations) {
    if (operation->IsAlwaysIncluded()) RemeasureCustomOperation(operation);
    operation->ResolveSelection();
  }
}

void ConfigurationOperationsHelper::RemoveOperationsOfRow(const CustomOperationInfo& row) {
  Operations& operations = m_configuration->GetCustomOperations();
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (ConfigOpsIsTemplateMade(operation) && operation->GetTemplateOperationId() == row.id) {
      it = operations.erase(it);
      ConfigurationData::DestroyCustomOperation(operation);
    } else {
      ++it;
    }
  }
}

}  // namespace Weldment
