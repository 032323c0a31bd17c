// The pane library's service handles.
#include "PaneServices.h"

#include "CostingAppBridgeInterface.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcDrawItem.h"
#include "ui/WinUser.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {
namespace {

struct PaneServices {
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<UnitSystemInterface> units;
  // Weak: the project owns the pane, so a strong handle here kept the project alive after its bridge went.
  std::weak_ptr<WeldmentPrjInterface> engine;
  std::shared_ptr<ResourceManagerInterface> resources;
};

PaneServices& Services() {
  static PaneServices services;
  return services;
}

}  // namespace

void SetPaneServices(CostingAppBridgeInterface* bridge) {
  PaneServices& s = Services();
  s = PaneServices();
  // The shared controls read the owner-draw service from the library's own store.
  ::SetDrawItem(bridge ? bridge->GetDrawItem() : nullptr);
  if (!bridge) return;
  s.bridge = bridge;
  s.units = bridge->GetUnitSystem();
  s.engine = bridge->GetEngine();
  s.resources = bridge->GetResourceManager();
}

CostingAppBridgeInterface* GetPaneBridge() { return Services().bridge; }
std::shared_ptr<UnitSystemInterface> GetUnitSystem() { return Services().units; }
std::shared_ptr<WeldmentPrjInterface> GetWeldmentPrj() { return Services().engine.lock(); }
std::shared_ptr<ResourceManagerInterface> GetResourceManager() { return Services().resources; }
std::shared_ptr<mvcDrawItemInterface> GetDrawItem() { return ::GetDrawItem(); }

std::shared_ptr<Gdiplus::Bitmap> GetResourceImage(const CString& name) {
  const std::shared_ptr<ResourceManagerInterface> manager = GetResourceManager();
  if (!manager) return nullptr;
  const std::shared_ptr<ResourceInterface> resource = manager->GetResource(name);
  auto* image = dynamic_cast<ResourceImageInterface*>(resource.get());
  return image ? image->GetImage() : nullptr;
}

void ShowRegistrationProblem() {
  ::MessageBoxW(nullptr, u"Usually this message indicates problem with Costing registration.", u"", MB_OK);
}

}  // namespace Weldment
