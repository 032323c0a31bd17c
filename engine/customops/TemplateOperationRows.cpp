// A body's template custom operations against its template's rows.
#include "TemplateOperationRows.h"

#include <memory>

#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperations.h"
#include "TemplateErrorException.h"

namespace Weldment {

// Reconciles a body's custom operations with the rows of its costing template: rows are read out,
// copied into operations and tied to geometry, and operations the template no longer backs are
// erased from the list and handed to the caller's destroy callback. A TemplateErrorException
// counts as "cannot tell now" both when reading rows and when looking one up, so it does not cause
// a drop. Rows read before such an exception remain in the output vector, so its content is
// complete only when the result is true.
bool ReadTemplateOperationRows(TemplateInterface& costingTemplate, std::vector<CustomOperationInfo>& rows) {
  try {
    if (auto reader = costingTemplate.GetCustomOperations())
      while (std::unique_ptr<CustomOperationInfo> row = reader->GetNext()) rows.push_back(*row);
  } catch (const TemplateErrorException&) {
    return false;
  }
  return true;
}

void DropUnbackedTemplateOperations(TemplateInterface& costingTemplate, CustomOperationList& operations,
                                    const std::function<bool(CustomOperationInterface*)>& autoAdded,
                                    const std::function<void(CustomOperationInterface*)>& destroy) {
  for (auto it = operations.begin(); it != operations.end();) {
    CustomOperationInterface* operation = *it;
    if (operation->IsUserDefined()) {
      ++it;
      continue;
    }
    std::unique_ptr<CustomOperationInfo> row;
    try {
      row = costingTemplate.GetCustomOperation(operation->GetTemplateOperationId());
    } catch (const TemplateErrorException&) {
      ++it;
      continue;
    }
    // A null row is one the template no longer has. A row with always_include off drops just the
    // operations `autoAdded` accepts.
    if (row && !(autoAdded(operation) && !row->always_include)) {
      ++it;
      continue;
    }
    // The list entry goes before the operation is destroyed, and erase returns the next position,
    // so this branch must not advance `it` itself.
    it = operations.erase(it);
    destroy(operation);
  }
}

void FillTemplateOperationFromRow(CustomOperationInterface* operation, const CustomOperationInfo& row) {
  operation->SetDescription(row.name);
  operation->SetSetupCostValue(row.setup_cost);
  operation->SetSetupDistribution(row.setup_distribution);
  operation->SetTemplateOperationId(row.id);
  operation->SetRate(row.cost);
  if (IsGeometryOperationKind(row.type)) SetGeometryUnitType(operation, row.unit_type);
}

void AttachTemplateOperationGeometry(int32_t kind, CustomOperationInterface* operation,
                                     const std::function<CComPtr<Morvhost::IBody>()>& hostBody) {
  if (!operation) return;
  switch (static_cast<CustomOperationSelectionEnum>(kind)) {
    case CustomOperationSelectionEnum::Face:
    case CustomOperationSelectionEnum::Edge:
    case CustomOperationSelectionEnum::Stroke:
    case CustomOperationSelectionEnum::Body:
      operation->ResolveSelection();
      break;
    case CustomOperationSelectionEnum::Volume:
      if (auto* volume = dynamic_cast<VolumeCustomOperationInterface*>(operation)) {
        HostEntityList own;
        // Without a host body the list stays empty, and CopyEntities still runs with it.
        if (CComPtr<Morvhost::IBody> body = hostBody()) own.emplace_back(static_cast<IUnknown*>(body.p));
        volume->CopyEntities(own);
      }
      break;
    default:
      break;
  }
}

}  // namespace Weldment
