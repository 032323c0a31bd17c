#include "TemplateOperationRows.h"

#include <memory>

#include "CustomOperationInterface.h"
#include "TemplateErrorException.h"

namespace Weldment {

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
    if (row && !(autoAdded(operation) && !row->always_include)) {
      ++it;
      continue;
    }
    it = operations.erase(it);
    destroy(operation);
  }
}

}  // namespace Weldment
