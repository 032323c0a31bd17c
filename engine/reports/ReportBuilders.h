// What the report library installs behind the engine's report entry points as the engine loads.
#pragma once

#include <optional>
#include <vector>

#include "MultiBodyBaseline.h"
#include "mrvExport.h"

namespace Weldment {

// The multibody baseline's rows, taken by the same collectors the reports print from.
class MRV_EXPORT_CLASS ReportRowSnapshotSource : public MultiBodySnapshotSource {
 public:
  void SnapshotMultiBodyBodies(ConfigInterface& configuration, std::vector<BaselineBodyItem>& first,
                               std::vector<BaselineBodyItem>& second,
                               std::vector<BaselineBodyItem>& customCost) override;
  void CollectExcludedBodyNames(ConfigInterface& configuration, std::vector<CString>& names) override;
  // List 0: the configuration's setups; list 1: those of its custom operations.
  void SnapshotListedItems(ConfigInterface& configuration, int32_t list, std::vector<BaselineValueItem>& rows) override;
  void SnapshotStructuralMembers(ConfigInterface& configuration, std::vector<BaselineMemberItem>& rows) override;
  // The mold share per part of the plastic and cast bodies, times the members each stands for.
  double GetProcessValueTotal(ConfigInterface& configuration) override;
  // Each bead's name, its length or volume as the host gives it (metres, cubic metres) and its cost.
  std::vector<std::optional<WeldBeadCostItem>> GetBeadItems(WeldFeatureInterface& feature) override;
};

// Installs the report builders that exist; true, so that the engine can run it as a static initialiser.
bool RegisterReportBuilders();

}  // namespace Weldment
