// Recosting on a template change.
#include "TemplateFilesHandler.h"

#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "WeldmentPrjInterface.h"

namespace Weldment {

void TemplateFilesHandler::OnFileModified(const CString&) {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return;
  std::shared_ptr<WeldmentPrjInterface> project = bridge->GetEngine();
  if (!project) return;
  if (PartInterface* part = project->GetCurrentPart()) {
    // Only a part that carries costs is worth costing again.
    if (part->HasCost(false, false)) part->Update();
    return;
  }
  if (AssemblyInterface* assembly = project->GetAssembly(false)) assembly->Update();
}

}  // namespace Weldment
