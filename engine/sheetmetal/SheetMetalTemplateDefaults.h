// Where a new sheet-metal body's first template and material come from outside the body: the database of
// a material class among the host's materials, and the sheet-metal template the open assembly's multibody
// template names.
#pragma once

#include "base/CString.h"

namespace Weldment {

// The database of the last material class of that name (case ignored); empty when none has it.
CString FindMaterialDatabaseOfClass(const CString& className);
// Empty when the open assembly, its configuration or one of the templates is missing.
CString GetAssemblySheetMetalTemplatePath();

}  // namespace Weldment
