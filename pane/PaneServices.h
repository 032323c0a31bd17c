// The pane library's service handles, one set per loaded library: the bridge and what the boxes take from
// it (units, engine, images, host colours). The pane's creation fills them, its destruction empties them.
#pragma once

#include <memory>

#include "base/CString.h"

class CostingAppBridgeInterface;
class UnitSystemInterface;
class WeldmentPrjInterface;
class ResourceManagerInterface;
class mvcDrawItemInterface;
namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

// Takes the handles from `bridge` (null empties them).
void SetPaneServices(CostingAppBridgeInterface* bridge);
CostingAppBridgeInterface* GetPaneBridge();
std::shared_ptr<UnitSystemInterface> GetUnitSystem();
std::shared_ptr<WeldmentPrjInterface> GetWeldmentPrj();
std::shared_ptr<ResourceManagerInterface> GetResourceManager();
std::shared_ptr<mvcDrawItemInterface> GetDrawItem();

// The named image of the resource manager; null when the name is unknown or not an image.
std::shared_ptr<Gdiplus::Bitmap> GetResourceImage(const CString& name);

// What the pane shows when it needs the bridge and has none.
void ShowRegistrationProblem();

}  // namespace Weldment
