// The engine's English resource module for the tests, loaded from the source tree.
#include "EngineTestSupport.h"

#include "ui/res/Resources.h"

namespace {

// The registry and the private temporary folder of this test program live in folders of its own, set
// before anything reads them.
[[maybe_unused]] const bool kIsolated = [] {
  enginetest::UsePrivateRegistry();
  const std::string runtime = enginetest::MakeFolderRemovedAtExit("engine-runtime");
  if (!runtime.empty()) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  return true;
}();

}  // namespace

namespace enginetest {

HINSTANCE EngineResources() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE loaded = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/lang/english/EstimatorCoreResU.mrvres"), &error);
    if (!loaded) ADD_FAILURE() << "engine resources: " << error.ToUtf8();
    return loaded;
  }();
  return module;
}

}  // namespace enginetest

std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}
