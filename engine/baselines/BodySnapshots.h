// The builders that copy a body's cost items into flat baseline rows: setup groups, machined cut paths,
// end cuts, library features, bends and hems, custom operations and the names of features priced at zero.
// The baselines and the general report call them into their own vectors. Each only appends (it never
// clears a vector), keeps no reference to the body and never fails: an empty list gives no row.
#pragma once

#include <vector>

#include "BaselineRows.h"

#include "base/CString.h"

namespace Weldment {

class GeneralBodyInterface;
class MachiningBodyInterface;

// Per group of GetSetupGroups, then of GetCustomSetupGroups: the first cost and time into `first`, the
// second into `second`. A group of zero cost still gives both rows.
void SnapshotSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                         std::vector<BaselineCostItem>& second);
// The same over the body's third list of setup groups.
void SnapshotExtraSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                              std::vector<BaselineCostItem>& second);
// One row per machined cut path with a positive cost.
void SnapshotCutPathFeatures(MachiningBodyInterface& body, std::vector<BaselineCostItem>& rows);
// One row per active end cut with a positive cost; a null body gives nothing.
void SnapshotEndCutFeatures(MachiningBodyInterface* body, std::vector<BaselineListItem>& rows);
// The process row of a general body: into `additive` for a 3D-printed body, into `molded` for a cast or
// plastic one; nothing for other bodies or without a process feature.
void SnapshotProcessFeature(std::vector<BaselineProcessItem>& additive, std::vector<BaselineProcessItem>& molded,
                            GeneralBodyInterface& body);
// One row per library feature that costs something or has a fixed cost set (a fixed cost of 0 too).
void SnapshotLibraryFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows);
// One row per bend or hem of a machined body that costs something or has a user cost.
void SnapshotBendAndHemFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows);
// Priced custom operations (no Body, Component or Assembly operation), then fixed-cost operations, then
// fillets.
void SnapshotCustomOperations(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows);
// The names of recognised features priced at zero, list by list in a fixed order.
void SnapshotNoCostFeatures(MachiningBodyInterface& body, std::vector<CString>& names);

// The targets of SnapshotFeatureLists; a null target is not gathered.
struct FeatureListRows {
  std::vector<BaselineOperationItem>* milling = nullptr;
  std::vector<BaselineOperationItem>* holes = nullptr;
  std::vector<BaselineOperationItem>* turning = nullptr;
  std::vector<NamedCostRecord>* customOperations = nullptr;
  std::vector<BaselineListItem>* endCuts = nullptr;
  std::vector<CString>* noCostNames = nullptr;
};
// Appends to each target of `out` what its own builder above appends (SnapshotMillingOperations,
// SnapshotHoleOperations, SnapshotTurningOperations, SnapshotCustomOperations, SnapshotEndCutFeatures,
// SnapshotNoCostFeatures), walking each feature list once for all of them: on a body of thousands of
// features the lists no longer stay in the cache from one walk to the next. The lists' nodes are chased
// side by side, so that their cache misses overlap.
void SnapshotFeatureLists(MachiningBodyInterface& body, const FeatureListRows& out);
// Empties rows that SnapshotFeatureLists gave, handing their storage back to the thread's later walks.
// Freed as a vector frees them, the texts first, a block of a kilobyte or more freed after them makes the
// allocator merge the small blocks they went to, and each text the next walk copies takes its slow path.
void RecycleFeatureListRows(std::vector<NamedCostRecord>& customOperations, std::vector<BaselineListItem>& endCuts,
                            std::vector<CString>& noCostNames);

// The material's name in the user's language when the bridge's material manager knows it; otherwise the
// name as given (also without a bridge).
CString GetLocalizedMaterialName(const CString& materialName);
// The bridge's text of a sheet-metal costing mode (1, 2 or 3); empty for any other value or without a
// bridge.
CString GetSheetMetalModeText(int32_t mode);

}  // namespace Weldment
