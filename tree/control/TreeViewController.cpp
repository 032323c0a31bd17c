// The tree dialogs' controller: images by name from the bridge's resource manager, and the tree's locked
// clicks passed on as the dialog's own.
#include "TreeViewController.h"

#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "ResourceManagerInterface.h"

#include "ui/draw/Gdiplus.h"

TreeViewController::TreeViewController(HMODULE treeResources) : m_treeResources(treeResources) {
  std::shared_ptr<ResourceManagerInterface> resources;
  if (CostingAppBridgeInterface* bridge = mrv::tree::GetBridgeOrWarn()) resources = bridge->GetResourceManager();
  // Without a bridge the tree draws its rows without icons.
  m_tree.SetImageProvider([resources](const CString& name) -> std::shared_ptr<Gdiplus::Bitmap> {
    if (!resources) return nullptr;
    std::shared_ptr<ResourceInterface> resource = resources->GetResource(name);
    auto* image = dynamic_cast<ResourceImageInterface*>(resource.get());
    return image ? image->GetImage() : nullptr;
  });
  m_tree.LockedClick += std::make_pair(this, &TreeViewController::OnTreeLockedClick);
}

TreeViewController::~TreeViewController() {
  m_tree.SetImageProvider(nullptr);
  m_tree.LockedClick -= std::make_pair(this, &TreeViewController::OnTreeLockedClick);
  if (m_tree.m_hWnd && ::IsWindow(m_tree.m_hWnd)) m_tree.DestroyWindow();
  LockedClick.Clear();
}

void TreeViewController::OnTreeLockedClick() { LockedClick(); }
