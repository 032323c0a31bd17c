// Refreshing custom operations made from template rows, shared by parts and assemblies.
#pragma once

#include "CustomOperationInterface.h"

namespace Weldment {

// The row's current template values, from an operation freshly made for the row.
void TakeTemplateRowValues(CustomOperationInterface& operation, const CustomOperationInterface& fresh);

// A replacement of another kind keeps what the user gave the operation it replaces.
void CarryOverUserValues(CustomOperationInterface& replacement, CustomOperationInterface& replaced);

}  // namespace Weldment
