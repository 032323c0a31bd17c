// The bridge of a tree picture over the real engine.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "CostingAppBridgeInterface.h"
#include "TreeTestSupport.h"

#include "ui/draw/Gdiplus.h"

namespace rowpictures {

// The real bridge's engine, units, language module and host colours with the named images of the product's
// resource list: the bridge of a test program finds no resource folder (it looks beside the add-in's module).
class PictureBridge : public treetest::TestBridge {
 public:
  explicit PictureBridge(CostingAppBridgeInterface* real) : m_real(real) {
    treeResources = real->GetTreeViewResourceModule();
    units = real->GetUnitSystem();
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const std::string folder = std::string(root ? root : ".") + "/resources/data/resources/images/";
    for (auto [name, file] : {std::pair<const char16_t*, const char*>{u"legendbg", "TreeLegend.png"},
                              {u"timenormal", "TimeButton.png"},
                              {u"costnormal", "CostButton.png"},
                              {u"adopnormal", "AddOperation.png"}}) {
      const CString path = CString::FromUtf8(folder + file);
      resources->images[name] =
          std::make_shared<treetest::TestImage>(name, std::shared_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromFile(path)));
    }
  }
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return m_real->GetEngine(); }
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override { return m_real->GetDrawItem(); }

 private:
  CostingAppBridgeInterface* m_real;
};

}  // namespace rowpictures
