// A template file opened for reading as each kind. Contracts: the file is unchanged, nothing is left in
// the extraction folder, and no allocation outgrows the file beyond SQLite's own caches.
#include <cstdint>

#include "FuzzSupport.h"
#include "TemplateFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 64u << 20);
  const std::string folder = fuzz::FreshFolder("templates");
  const std::string file = fuzz::WriteFile(folder + "/Shop.mrvctm", data, size);
  fuzz::OpenAsEveryKind(file, false);
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "a template opened for reading is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "reading leaves nothing beside the template");
  fuzz::Require(fuzz::ListFolder(fuzz::ExtractionFolder()).empty(), "nothing is left in the extraction folder");
  return 0;
}
