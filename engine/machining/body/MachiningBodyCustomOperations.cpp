// The machined body's custom operations kept in step with its template's entries: adding one entry's
// operation, the per-entry update when the template's definitions change, and the host geometry of the
// operations that select entities. Operations taken out of the list and candidates that were not taken
// into it go back to their factory at once: nothing else holds them.
#include "MachiningBody.h"

#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "EngineFactories.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "TemplateErrorException.h"
#include "TemplateOperationRows.h"
#include "mvuTextHelpers.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace Weldment {

CustomOperationInterface* MachiningBody::CreateTemplateOperation(int32_t kind) {
  if (kind == static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) return nullptr;
  CustomOperationInterface* made = document ? document->CreateCustomOperation(kind, this) : nullptr;
  // The document makes none yet: the factory stands in.
  if (!made) made = CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), this);
  return made;
}

// The entry's definition without a display name: names are drawn from the generator only for the
// operations that keep them, so repeated template operations are numbered without gaps.
void MachiningBody::FillFromTemplateEntry(CustomOperationInterface* operation, const CustomOperationInfo& entry) {
  FillTemplateOperationFromRow(operation, entry);
}

void MachiningBody::AddTemplateOperation(const CustomOperationInfo& entry, int32_t origin) {
  CustomOperationInterface* operation = CreateTemplateOperation(entry.type);
  if (!operation) return;
  FillFromTemplateEntry(operation, entry);
  operation->SetRuleApplied(true);
  operation->SetRuleId(origin);
  operation->SetName(featureNames.NextName(entry.name));
  RefreshOperationGeometry(operation->GetKind(), operation);
  AddCustomOperation(operation);
}

void MachiningBody::SyncTemplateOperations() {
  if (!machiningTemplate) return;
  std::vector<CustomOperationInfo> entries;
  if (!ReadTemplateOperationRows(*machiningTemplate, entries)) return;
  for (const CustomOperationInfo& entry : entries) UpdateFromTemplateEntry(entry);
  DropUnbackedTemplateOperations(
      *machiningTemplate, customOperations,
      [this](CustomOperationInterface* operation) { return IsOperationAutoAdded(operation); },
      [](CustomOperationInterface* operation) { CustomOperationFactory::Instance().DestroyOperation(operation); });
}

void MachiningBody::UpdateFromTemplateEntry(const CustomOperationInfo& entry) {
  CustomOperationInterface* candidate = CreateTemplateOperation(entry.type);
  if (!candidate) return;
  FillFromTemplateEntry(candidate, entry);
  bool candidateTaken = false;
  bool applies = false;
  bool hasAutomatic = false;
  // A replacement added by this walk carries the entry's values already and is not walked again.
  std::set<CustomOperationInterface*> replacements;
  for (auto it = customOperations.begin(); it != customOperations.end();) {
    CustomOperationInterface* operation = *it;
    if (machiningTemplate) applies = AppliesToMaterialClass(entry);
    if (operation->IsUserDefined() || replacements.count(operation) ||
        operation->GetTemplateOperationId() != candidate->GetTemplateOperationId()) {
      ++it;
      continue;
    }
    if (IsOperationAutoAdded(operation)) {
      if (!(entry.always_include && applies)) {
        it = customOperations.erase(it);
        CustomOperationFactory::Instance().DestroyOperation(operation);
        continue;
      }
      hasAutomatic = true;
    }
    if (candidateTaken) {
      candidate = CreateTemplateOperation(entry.type);
      if (!candidate) return;
      FillFromTemplateEntry(candidate, entry);
      candidateTaken = false;
    }
    operation->SetSetupCostValue(candidate->GetSetupCostValue());
    operation->SetSetupDistribution(candidate->GetSetupDistribution());
    SetOperationTemplateName(operation, GetOperationTemplateName(candidate));
    operation->SetRate(candidate->GetRate());
    if (IsGeometryOperationKind(candidate->GetKind())) SetGeometryUnitType(operation, GeometryUnitType(candidate));
    if (operation->GetKind() == candidate->GetKind()) {
      ++it;
      continue;
    }
    candidate->SetName(operation->GetName());
    if (operation->IsCostOverridden()) candidate->SetCostOverride(operation->GetCost());
    candidate->SetAlwaysIncluded(IsOperationAutoAdded(operation));
    RefreshOperationGeometry(candidate->GetKind(), candidate);
    AddCustomOperation(candidate);
    replacements.insert(candidate);
    candidateTaken = true;
    it = customOperations.erase(it);
    CustomOperationFactory::Instance().DestroyOperation(operation);
  }
  if (machiningTemplate) applies = AppliesToMaterialClass(entry);
  if (!entry.always_include || hasAutomatic || !applies) {
    if (!candidateTaken) CustomOperationFactory::Instance().DestroyOperation(candidate);
    return;
  }
  if (candidateTaken) {
    // The latest candidate is in the list already; the automatic operation is another one.
    candidate = CreateTemplateOperation(entry.type);
    if (!candidate) return;
    FillFromTemplateEntry(candidate, entry);
  }
  candidate->SetName(featureNames.NextName(GetOperationTemplateName(candidate)));
  candidate->SetAlwaysIncluded(true);
  RefreshOperationGeometry(candidate->GetKind(), candidate);
  AddCustomOperation(candidate);
}

void MachiningBody::RefreshOperationGeometry(int32_t kind, CustomOperationInterface* operation) {
  AttachTemplateOperationGeometry(kind, operation, [this] { return GetHostBody(); });
}

int32_t MachiningBody::CountCustomOperationsNamed(CString name) {
  return static_cast<int32_t>(std::count_if(customOperations.begin(), customOperations.end(),
                                            [&](CustomOperationInterface* operation) {
                                              return operation->GetDescription().CompareNoCase(name) == 0;
                                            }));
}

// Only the user's own operations follow an edited definition; those made from template rows follow their row.
void MachiningBody::EditCustomOperation(CString oldName, CString newName, double cost, double setupCost,
                                        int32_t setupDistribution) {
  for (CustomOperationInterface* operation : customOperations) {
    if (!operation->IsUserDefined() || operation->GetDescription().CompareNoCase(oldName) != 0) continue;
    operation->SetDescription(newName);
    operation->SetRate(cost);
    operation->SetSetupCostValue(setupCost);
    operation->SetSetupDistribution(setupDistribution);
    operation->SetName(mvuReplaceNamePrefix(operation->GetName(), oldName, newName));
  }
}

// Raw pointers: the operations keep their entities, and with them these, for as long as the caller looks.
void MachiningBody::CollectCustomOperationItems(std::list<void*>& out) {
  for (CustomOperationInterface* operation : customOperations) {
    if (!operation) continue;
    for (const CComPtr<IUnknown>& entity : operation->GetEntities())
      if (entity) out.push_back(entity.p);
  }
}

}  // namespace Weldment
