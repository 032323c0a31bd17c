// The text files the add-in ships and the bridge reads at start: the first byte picks the file (0 the
// profile-name pairs "weldmentprofiles.txt" of the host's language folder, read by the bridge at
// construction; 1 the resource list "resources.txt", read by the resource manager), the rest is its text.
// Contracts: the file is unchanged and nothing is written beside it; every profile pair read has a key
// without a comma, not a comment, of at most one line's limit, and translates in both directions; a
// resource named in the list is found by its name and no picture is read before it is asked for.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CostingAppBridge.h"
#include "FakeAddin.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"

#include "base/CString.h"
#include "host/HostApplication.h"

namespace {

void ProfileNames(const uint8_t* data, size_t size) {
  const std::string install = fuzz::FreshFolder("install");
  const std::string folder = install + "/lang/german";
  fuzz::FreshFolder("install/lang/german");
  const std::string file = fuzz::WriteFile(folder + "/weldmentprofiles.txt", data, size);
  ::setenv("MRV_COMMON_APPDATA", fuzz::FreshFolder("common").c_str(), 1);
  FakeAddin addin;
  addin.installFolder = CString::FromUtf8(install);
  addin.language = u"German";
  {
    ::CostingAppBridge bridge(&addin);
    for (const auto& [key, value] : bridge.GetProfileNameMap()) {
      fuzz::Require(!key.IsEmpty() && key.Find(u',') < 0 && key[0] != u'*', "a profile key is one name, no comment");
      fuzz::Require(key.GetLength() <= 127 && value.GetLength() <= 127, "a profile pair fits one line's limit");
      CString name = key;
      bridge.TranslateName(name, false);
      if (name.IsEmpty()) continue;
      bridge.TranslateName(name, true);
      fuzz::Require(bridge.GetProfileNameMap().count(name) == 1, "a translated profile name translates back to a key");
    }
  }
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "the profile names file is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "nothing is written beside the profile names");
}

void ResourceList(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::FreshFolder("resources");
  const std::string file = fuzz::WriteFile(folder + "/resources.txt", data, size);
  {
    const ResourceManager manager(1, CString::FromUtf8(folder));
    for (const char16_t* name : {u"WarningImage", u"Error", u"a"}) {
      if (auto resource = manager.GetResource(name)) fuzz::Require(resource->GetName() == name, "a resource has its name");
    }
  }
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "the resource list is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "nothing is written beside the resource list");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  if (data[0] % 2 == 0)
    ProfileNames(data + 1, size - 1);
  else
    ResourceList(data + 1, size - 1);
  return 0;
}
