// A language resource module read from its script, in a folder that holds an id header and a picture so
// that #include and file resources find something. Contracts: a bad script is ResourceScriptError naming
// a file and line, and no allocation outgrows the script (each file it names is small here).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

#include "base/CString.h"
#include "ui/res/ResourceModule.h"
#include "ui/res/ResourceScriptError.h"

namespace {

std::string ModuleFolder() {
  static const std::string folder = [] {
    const std::string made = fuzz::FreshFolder("module");
    const std::string ids = "#define IDS_ONE 1\n#define IDD_MAIN 100\n#define IDM_MAIN 200\n";
    fuzz::WriteFile(made + "/ids.h", reinterpret_cast<const uint8_t*>(ids.data()), ids.size());
    const uint8_t picture[] = {'B', 'M', 0, 0, 0, 0};
    fuzz::WriteFile(made + "/pic.bmp", picture, sizeof picture);
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 1024, 16u << 20);
  const CString path = CString::FromUtf8(ModuleFolder() + "/module.mrvres");
  try {
    mrv::res::ResourceModule::Parse(std::string(reinterpret_cast<const char*>(data), size), path);
  } catch (const mrv::res::ResourceScriptError& e) {
    fuzz::Require(e.Line() >= 0 && !e.File().IsEmpty(), "a script error names its file and line");
  }
  return 0;
}
