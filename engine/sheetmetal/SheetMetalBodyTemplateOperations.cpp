// The sheet-metal body's custom operations kept in step with its template's rows: the always-included
// rows of the body's material class are added, operations from a row follow its changes (a changed kind
// replaces the operation), and operations whose row is gone or no longer always included leave the body.
// Every operation taken out and every candidate made for a row and not taken goes back to the factory.
#include "SheetMetalBody.h"

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "CustomOperationInfo.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "EngineFactories.h"
#include "ModelInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TemplateOperationRows.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

void SheetMetalDestroyOperation(CustomOperationInterface* operation) {
  if (operation) CustomOperationFactory::Instance().DestroyOperation(operation);
}

CString SheetMetalTrimmedName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  return trimmed;
}

// Copies a template row into an operation and numbers its display name from the body's generator.
void FillCustomOperationFromRow(mvuIDGenerator& names, const CustomOperationInfo* row,
                                CustomOperationInterface* operation) {
  if (!row || !operation) return;
  FillTemplateOperationFromRow(operation, *row);
  operation->SetName(names.NextName(row->name));
}

}  // namespace

bool SheetMetalBody::RowAllowsMaterialClass(const CustomOperationInfo& row) {
  if (row.material_class.IsEmpty()) return true;
  CString own;
  own.Format(u"%d", materialData.GetMaterialClassId());
  return mvuCommaListHas(row.material_class, own);
}

void SheetMetalBody::AttachCustomOperationGeometry(int32_t kind, CustomOperationInterface* operation) {
  AttachTemplateOperationGeometry(kind, operation, [this] { return hostBody; });
}

CustomOperationInterface* SheetMetalBody::FindTemplateCustomOperation(const CustomOperationInfo& row) {
  const CString rowName = SheetMetalTrimmedName(row.name);
  for (CustomOperationInterface* operation : customOperations) {
    if (operation->IsUserDefined()) continue;
    if (SheetMetalTrimmedName(operation->GetDescription()).CompareNoCase(rowName) != 0) continue;
    if (operation->GetKind() != row.type) continue;
    if (!operation->IsAlwaysIncluded() || row.always_include) return operation;
  }
  return nullptr;
}

void SheetMetalBody::SyncTemplateCustomOperation(const CustomOperationInfo& row) {
  std::vector<CustomOperationInterface*> made;
  std::set<CustomOperationInterface*> taken;
  auto candidateFor = [&]() -> CustomOperationInterface* {
    if (row.type == static_cast<int32_t>(CustomOperationSelectionEnum::Assembly)) return nullptr;
    CustomOperationInterface* candidate = model ? model->CreateCustomOperation(row.type, this) : nullptr;
    if (!candidate)
      candidate = CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(row.type), this);
    if (!candidate) return nullptr;
    FillCustomOperationFromRow(setupNameGenerator, &row, candidate);
    made.push_back(candidate);
    return candidate;
  };

  CustomOperationInterface* candidate = candidateFor();
  if (!candidate) {
    if (row.type != static_cast<int32_t>(CustomOperationSelectionEnum::Assembly))
      std::fprintf(stderr, "EstimatorCore: template custom operation \"%s\" (id %d) has the unknown kind %d; skipped\n",
                   row.name.ToUtf8().c_str(), row.id, row.type);
    return;
  }
  const bool classAllowed = RowAllowsMaterialClass(row);
  bool found = false;
  bool first = true;
  // A replacement is appended and visited in its turn, as the row's operation it now is.
  for (auto it = customOperations.begin(); it != customOperations.end();) {
    if (!first) {
      candidate = candidateFor();
      if (!candidate) break;
    }
    first = false;
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined() || operation->GetTemplateOperationId() != row.id) {
      ++it;
      continue;
    }
    if (operation->IsAlwaysIncluded()) {
      if (row.always_include && classAllowed) {
        found = true;
      } else {
        it = customOperations.erase(it);
        SheetMetalDestroyOperation(operation);
        continue;
      }
    }
    operation->SetSetupCostValue(candidate->GetSetupCostValue());
    operation->SetSetupDistribution(candidate->GetSetupDistribution());
    operation->SetDescription(candidate->GetDescription());
    operation->SetRate(candidate->GetRate());
    if (IsGeometryOperationKind(row.type)) SetGeometryUnitType(operation, row.unit_type);
    if (operation->GetKind() == candidate->GetKind()) {
      ++it;
      continue;
    }
    candidate->SetName(operation->GetName());
    if (operation->IsCostOverridden()) candidate->SetCostOverride(operation->GetCost());
    candidate->SetAlwaysIncluded(operation->IsAlwaysIncluded());
    // A rule's operation stays the rule's, or the rule would add a second one.
    candidate->SetRuleApplied(operation->IsRuleApplied());
    candidate->SetRuleId(operation->GetRuleId());
    AttachCustomOperationGeometry(candidate->GetKind(), candidate);
    AddCustomOperation(candidate);
    taken.insert(candidate);
    it = customOperations.erase(it);
    SheetMetalDestroyOperation(operation);
  }
  if (row.always_include && !found && classAllowed) {
    // Never the candidate the body already took in place of an operation.
    if (!candidate || taken.count(candidate)) candidate = candidateFor();
    if (candidate) {
      candidate->SetName(setupNameGenerator.NextName(row.name));
      candidate->SetAlwaysIncluded(true);
      AttachCustomOperationGeometry(candidate->GetKind(), candidate);
      AddCustomOperation(candidate);
      taken.insert(candidate);
    }
  }
  for (CustomOperationInterface* spare : made)
    if (!taken.count(spare)) SheetMetalDestroyOperation(spare);
}

void SheetMetalBody::SyncTemplateCustomOperations() {
  if (!costingTemplate) return;
  std::vector<CustomOperationInfo> rows;
  if (!ReadTemplateOperationRows(*costingTemplate, rows)) return;
  for (const CustomOperationInfo& row : rows) SyncTemplateCustomOperation(row);
  DropUnbackedTemplateOperations(
      *costingTemplate, customOperations, [](CustomOperationInterface* operation) { return operation->IsAlwaysIncluded(); },
      SheetMetalDestroyOperation);
}

}  // namespace Weldment
