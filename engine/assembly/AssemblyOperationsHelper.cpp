// The custom operations of an assembly configuration.
#include "AssemblyOperationsHelper.h"

#include <algorithm>
#include <string>

#include "AssemblyConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "ModelInterface.h"
#include "OperationRateConversion.h"
#include "WeldmentFactoryKeys.h"
#include "mvcSetupCostInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

constexpr int32_t kHelperAssemblyOperationKind = static_cast<int32_t>(CustomOperationSelectionEnum::AssemblyOperation);

bool CarriesDefinition(const CustomOperationInterface* operation, const CString& name) {
  return operation && operation->GetDescription().CompareNoCase(name.GetString()) == 0;
}

}  // namespace

AssemblyOperationsHelper::AssemblyOperationsHelper(AssemblyConfigurationData& owner)
    : m_owner(owner), m_document(owner.GetModel()) {}

bool AssemblyOperationsHelper::RemoveOperation(CustomOperationInterface* operation) {
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  auto found = std::find(operations.begin(), operations.end(), operation);
  if (!operation || found == operations.end()) return false;
  operations.erase(found);
  const CString definition = operation->GetDescription();
  // A definition another operation still carries stays, so a replaced operation keeps its name.
  if (m_document && CountOperationsNamed(definition) == 0) m_document->ReleaseCustomOperationDefinition(definition);
  DestroyCustomOperation(operation);
  return true;
}

void AssemblyOperationsHelper::EditOperations(const CString& oldName, const CString& newName, double cost,
                                              double setupCost, int32_t distribution) {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    // Template-made operations follow their row, not the document's definitions.
    if (!operation->IsUserDefined() || !CarriesDefinition(operation, oldName)) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(distribution);
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

void AssemblyOperationsHelper::CollectOperationSetups(std::list<mvcSetupCostInterface*>& setups) const {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    if (!operation) continue;
    for (mvcSetupCostInterface* setup : operation->GetSetupCosts())
      if (setup) setups.push_back(setup);
  }
}

void AssemblyOperationsHelper::SplitOperations(std::list<CustomOperationInterface*>& componentOperations,
                                               std::list<CustomOperationInterface*>& assemblyOperations) const {
  for (CustomOperationInterface* operation : m_owner.GetCustomOperations()) {
    if (!operation) continue;
    (operation->GetKind() == kHelperAssemblyOperationKind ? assemblyOperations : componentOperations).push_back(operation);
  }
}

void AssemblyOperationsHelper::ClearOperations() {
  std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  while (!operations.empty()) {
    CustomOperationInterface* operation = operations.front();
    operations.pop_front();
    DestroyCustomOperation(operation);
  }
}

CString AssemblyOperationsHelper::MakeNumberedName(const CString& name) const {
  const int32_t number = m_document ? m_document->NextCustomOperationNumber(name) : 0;
  if (number == 0) return name;
  return name + u" <" + CString::FromUtf8(std::to_string(number)) + u">";
}

int32_t AssemblyOperationsHelper::CountOperationsNamed(const CString& name) const {
  const std::list<CustomOperationInterface*>& operations = m_owner.GetCustomOperations();
  return static_cast<int32_t>(std::count_if(operations.begin(), operations.end(),
                                            [&](const CustomOperationInterface* operation) {
                                              return CarriesDefinition(operation, name);
                                            }));
}

CustomOperationInterface* AssemblyOperationsHelper::CreateOperationForRow(const CustomOperationInfo& row) const {
  return CreateDocumentCustomOperation(row.type, &m_owner, true);
}

void AssemblyOperationsHelper::ConvertOperationRates(int32_t fromUnits, int32_t toUnits) {
  if (fromUnits == toUnits) return;
  ConvertCustomOperationUnits(fromUnits, toUnits, m_owner.GetCustomOperations());
}

}  // namespace Weldment
