// A registry file image read into its key tree, as every process reads the file another one wrote.
// Contracts: anything but an intact image is refused whole, and no allocation outgrows the image.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "RegistryTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  mrv::RegistryKeyNode root;
  uint64_t stamp = 0;
  const std::string image(reinterpret_cast<const char*>(data), size);
  mrv::ParseRegistry(image, root, stamp);
  uint64_t headerStamp = 0;
  if (size >= mrv::kRegistryHeaderSize) mrv::ReadRegistryStamp(image.data(), size, headerStamp);
  return 0;
}
