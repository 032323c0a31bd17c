// What the report library installs behind the engine's report entry points as the engine loads.
#include "ReportBuilders.h"

#include <memory>

#include "AssemblyDoc.h"
#include "AssemblyReportBuilder.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostSummaries.h"
#include "GeneralReport.h"
#include "GeneralBodyInterface.h"
#include "PartDoc.h"
#include "PartReport.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalBodyBaseline.h"
#include "SheetMetalReport.h"
#include "SurfaceAreaPreview.h"
#include "WeldFeatureInterface.h"
#include "WeldOperationInterface.h"

namespace Weldment {

void ReportRowSnapshotSource::SnapshotMultiBodyBodies(ConfigInterface& configuration,
                                                      std::vector<BaselineBodyItem>& first,
                                                      std::vector<BaselineBodyItem>& second,
                                                      std::vector<BaselineBodyItem>& customCost) {
  CollectBodyCostRows(configuration, first, second, customCost);
}

void ReportRowSnapshotSource::CollectExcludedBodyNames(ConfigInterface& configuration, std::vector<CString>& names) {
  CollectNoCostBodyNames(configuration, names);
}

void ReportRowSnapshotSource::SnapshotListedItems(ConfigInterface& configuration, int32_t list,
                                                  std::vector<BaselineValueItem>& rows) {
  // Stays empty for a list number other than 0 or 1, so an unknown list goes through the same call
  // below with no setups in it and raises no error.
  SetupCostList setups;
  if (list == 0) GetConfigurationSetups(configuration, setups);
  else if (list == 1) configuration.CollectCustomOperationSetups(setups);
  AppendSetupCostRows(setups, rows);
}

void ReportRowSnapshotSource::SnapshotStructuralMembers(ConfigInterface& configuration,
                                                        std::vector<BaselineMemberItem>& rows) {
  CollectStructuralMemberRows(configuration, rows);
}

// Sums the per-part mold cost over the bodies whose type is 4 or 5, and gives 0 when there are
// none. A body with 2.50 per part and a count of 4 adds 10.00.
double ReportRowSnapshotSource::GetProcessValueTotal(ConfigInterface& configuration) {
  double total = 0.0;
  for (BodyInterface* body : configuration.GetBodies()) {
    // The cast gives null both for a null entry and for a body of another class, so the check
    // below skips either without a separate test.
    auto* general = dynamic_cast<GeneralBodyInterface*>(body);
    if (!general) continue;
    const int32_t kind = general->GetBodyType();
    if (kind == 4 || kind == 5) total += general->GetMoldCostPerPart() * general->GetBodyCount();
  }
  return total;
}

// Returns one entry per operation in the feature's own order. A null operation becomes an empty
// optional instead of being left out, so index i here still refers to operation i.
std::vector<std::optional<WeldBeadCostItem>> ReportRowSnapshotSource::GetBeadItems(WeldFeatureInterface& feature) {
  std::vector<std::optional<WeldBeadCostItem>> items;
  for (WeldOperationInterface* bead : feature.GetOperations()) {
    if (!bead) {
      items.emplace_back();
      continue;
    }
    items.emplace_back(WeldBeadCostItem{bead->GetName(), bead->GetQuantity(), WeldBeadCost(*bead)});
  }
  return items;
}

bool RegisterReportBuilders() {
  // Static because its address is handed to Install: the object has to outlive this function, and
  // a second call passes the same object again.
  static ReportRowSnapshotSource rows;
  MultiBodySnapshotSource::Install(&rows);
  // The factory makes a new PartReport on each call and gives its ownership to the caller, so no
  // state is shared between two runs through it.
  PartDoc::SetReportBuilderFactory([] { return std::make_unique<PartReport>(); });
  AssemblyDoc::SetCostReportFactory(&MakeAssemblyReportBuilder);
  SheetMetalBodyBaseline::InstallMaker(&SheetMetalBaseline::Make);
  SetSheetMetalPreviewDataCreator(&SurfaceAreaPreview::Make);
  InstallGeneralReportCommands();
  InstallSheetMetalReportCommands();
  return true;
}

}  // namespace Weldment
