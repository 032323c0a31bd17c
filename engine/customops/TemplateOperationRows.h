// A body's template custom operations against its template's rows: reading the rows, and dropping the
// operations the template no longer backs. Shared by the bodies that copy operations from a template.
#pragma once

#include <functional>
#include <vector>

#include "BodyInterface.h"
#include "CustomOperationInfo.h"
#include "TemplateInterface.h"

namespace Weldment {

// The template's custom-operation rows in order; false when the template cannot be read now, which
// leaves the body's operations as they are.
bool ReadTemplateOperationRows(TemplateInterface& costingTemplate, std::vector<CustomOperationInfo>& rows);

// Drops each template operation whose row is gone, or that was added automatically (`autoAdded`) while
// its row is no longer always included; `destroy` ends each one dropped. User-defined operations, and
// those whose row cannot be read now, stay.
void DropUnbackedTemplateOperations(TemplateInterface& costingTemplate, CustomOperationList& operations,
                                    const std::function<bool(CustomOperationInterface*)>& autoAdded,
                                    const std::function<void(CustomOperationInterface*)>& destroy);

}  // namespace Weldment
