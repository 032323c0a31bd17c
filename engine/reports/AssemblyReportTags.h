// The assembly report's fields: 135 ids with their current and baseline keys and the placeholders the
// Word and Excel templates carry. The Word report writes by key, the Excel report finds the placeholders
// in its cells and looks their ids up.
#pragma once

#include "CostReportBase.h"

namespace Weldment {

// Registers the fields in their fixed order (a placeholder registered twice keeps its first id), then the
// placeholder-only ids 102 to 106. The placeholders of ids 77 to 83 are made of the module's strings
// 3399, 3392 to 3398 and 3400. Nothing without an owner.
void InitAssemblyReportTags(CostReportBase& report, HMODULE resources, ModelInterface* owner);

}  // namespace Weldment
