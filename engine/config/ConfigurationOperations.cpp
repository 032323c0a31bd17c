// The list of the configuration's own custom operations. Keeping them in step with the template rows and
// the model is the operations helper's work; after Reset the helper is gone and the sums answer 0.
#include <algorithm>

#include "ConfigurationData.h"

#include "ConfigurationOperationsHelper.h"
#include "CustomOperationInterface.h"
#include "EngineFactories.h"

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
  CustomOperationFactory::Instance().DestroyOperation(operation);
}

int32_t ConfigurationData::CountCustomOperationsNamed(CString name) {
  if (!m_operationsHelper) return 0;
  return static_cast<int32_t>(std::count_if(m_customOperations.begin(), m_customOperations.end(),
                                            [&](CustomOperationInterface* op) {
                                              return op->GetName().CompareNoCase(name) == 0;
                                            }));
}

// Editing the stored definition of an operation waits for the operation classes' setters.
void ConfigurationData::EditCustomOperation(CString, CString, double, double, int32_t) {}

void ConfigurationData::CollectCustomOperationSetups(SetupCostList& out) {
  for (CustomOperationInterface* operation : m_customOperations)
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) out.push_back(setup);
}

void ConfigurationData::RemeasureCustomOperations() {
  if (!m_operationsHelper) return;
  for (CustomOperationInterface* operation : m_customOperations) operation->ResolveSelection();
}

void ConfigurationData::DestroyCustomOperations() {
  for (CustomOperationInterface* operation : m_customOperations)
    CustomOperationFactory::Instance().DestroyOperation(operation);
  m_customOperations.clear();
}

}  // namespace Weldment
