// The engine's English resource module for the tests, loaded from the source tree.
#include "EngineTestSupport.h"

#include "ui/res/Resources.h"

namespace enginetest {

HINSTANCE EngineResources() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE loaded = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"),
        &error);
    if (!loaded) ADD_FAILURE() << "engine resources: " << error.ToUtf8();
    return loaded;
  }();
  return module;
}

}  // namespace enginetest
