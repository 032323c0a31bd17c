// The list of the configuration's own custom operations. Keeping them in step with the template rows and
// the model is the operations helper's work; after Reset the helper is gone and the sums answer 0.
#include <algorithm>

#include "ConfigurationData.h"

#include "ConfigurationOperationsHelper.h"
#include "CustomOperationInterface.h"
#include "EngineFactories.h"
#include "PartInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

double ConfigurationData::GetCustomOperationsCost() {
  if (!m_operationsHelper) return 0.0;
  double sum = 0.0;
  for (CustomOperationInterface* operation : m_customOperations) sum += operation->GetCost();
  return sum;
}

void ConfigurationData::AddCustomOperation(CustomOperationInterface* operation) {
  if (operation) m_customOperations.push_back(operation);
}

void ConfigurationData::RemoveCustomOperation(CustomOperationInterface* operation) {
  auto it = std::find(m_customOperations.begin(), m_customOperations.end(), operation);
  if (it == m_customOperations.end()) return;
  m_customOperations.erase(it);
  const bool userDefined = operation->IsUserDefined();
  const CString name = operation->GetName();
  DestroyCustomOperation(operation);
  // Only the user's operations come from the document's definitions; a template row's name is none of them.
  if (userDefined && m_model) m_model->ReleaseCustomOperationDefinition(name);
}

int32_t ConfigurationData::CountCustomOperationsNamed(CString name) {
  if (!m_operationsHelper) return 0;
  return static_cast<int32_t>(std::count_if(m_customOperations.begin(), m_customOperations.end(),
                                            [&](CustomOperationInterface* op) {
                                              return op->GetName().CompareNoCase(name) == 0;
                                            }));
}

// Only the user's own operations follow an edited definition; template-made ones follow their row.
void ConfigurationData::EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                                            int32_t setupDistribution) {
  if (!m_operationsHelper) return;
  for (CustomOperationInterface* operation : m_customOperations) {
    if (!operation->IsUserDefined() || operation->GetDescription().CompareNoCase(oldName) != 0) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(setupDistribution);
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

void ConfigurationData::CollectCustomOperationSetups(SetupCostList& out) {
  for (CustomOperationInterface* operation : m_customOperations)
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) out.push_back(setup);
}

void ConfigurationData::RemeasureCustomOperations() {
  if (m_operationsHelper) m_operationsHelper->RemeasureAll(m_customOperations);
}

void ConfigurationData::DestroyCustomOperations() {
  for (CustomOperationInterface* operation : m_customOperations) DestroyCustomOperation(operation);
  m_customOperations.clear();
}

bool ConfigurationData::IsTemplateRowUnused(int32_t rowId, int32_t kind) {
  if (!m_operationsHelper) return true;
  return std::none_of(m_customOperations.begin(), m_customOperations.end(), [&](CustomOperationInterface* op) {
    return op->GetTemplateOperationId() == rowId && op->GetKind() == kind;
  });
}

void ConfigurationData::SyncCustomOperationsWithTemplate() {
  if (m_operationsHelper) m_operationsHelper->SyncCustomOperationsWithTemplate();
}

}  // namespace Weldment
