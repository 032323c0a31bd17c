// The per-operation rows of a machined body's features for the baselines and the general report. This
// room holds the hole table: each hole's drilling, tapping, counter-drilling and additional operations,
// then the patterned holes, each priced with its drill row.
#pragma once

#include <vector>

#include "BaselineRows.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

// Appends the hole table's rows; never clears `rows`.
void SnapshotHoleOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows);

// The text of a drill tool kind (1 drill, 2 counter drill, 3 enlarging, 4 reaming, 5 tapping); empty for
// any other value.
CString GetDrillToolKindText(int32_t toolKind);

}  // namespace Weldment
