// The per-operation rows of a machined body's features for the baselines and the general report: the
// milling table (each milling feature's passes by stage and tool, then the passes the user added; the face
// features unless the body is turned; the chamfers; volume features by their tool family in each table),
// the turning table (grooves and end profiles, each
// pass with its turning row, the added passes without) and the hole table (each hole's drilling, tapping,
// counter-drilling and additional operations, then the patterned holes, each priced with its drill row).
#pragma once

#include <vector>

#include "BaselineRows.h"

#include "base/CString.h"

namespace Weldment {

class MachiningBodyInterface;

// The body's costing kind (3 turned, 2 priced without its holes' drilling) the features' rows are taken
// for; -1 for a body that keeps no baseline values.
int32_t BaselineCostingKind(MachiningBodyInterface& body);
// Appends the milling table's rows; never clears `rows`.
void SnapshotMillingOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows);
// Appends the turning table's rows (grooves, then active end profiles); never clears `rows`.
void SnapshotTurningOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows);
// Appends the hole table's rows; never clears `rows`.
void SnapshotHoleOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows);

// The text of a pass kind (1 roughing, 2 semi-finishing, 3 finishing); empty for any other value.
CString GetPassKindText(int32_t passKind);
// The text of a mill tool kind (1 to 4); empty for any other value.
CString GetMillToolKindText(int32_t toolKind);
// The text of a volume feature's tool kind (0 to 6); empty for any other value.
CString GetVolumeToolKindText(int32_t toolKind);
// The text of a turning tool kind (1 to 9); empty for any other value.
CString GetTurnToolKindText(int32_t toolKind);
// The text of a drill tool kind (1 drill, 2 counter drill, 3 enlarging, 4 reaming, 5 tapping); empty for
// any other value.
CString GetDrillToolKindText(int32_t toolKind);

}  // namespace Weldment
