// A body's template custom operations against its template's rows: reading the rows, filling and
// attaching the operations made from them, and dropping the operations the template no longer backs.
// Shared by the bodies that copy operations from a template.
#pragma once

#include <cstdint>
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

// A template row copied into an operation, all but its display name.
void FillTemplateOperationFromRow(CustomOperationInterface* operation, const CustomOperationInfo& row);

// Face, edge, stroke and body operations take their stored entities again through the document; a volume
// operation measures the body's own host body, which `hostBody` gives only then.
void AttachTemplateOperationGeometry(int32_t kind, CustomOperationInterface* operation,
                                     const std::function<CComPtr<Morvhost::IBody>()>& hostBody);

}  // namespace Weldment
