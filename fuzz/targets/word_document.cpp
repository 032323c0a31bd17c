// A Word document or template as the report writers open it: read, its story checked, the selection
// walked through it, a table copied and pasted, and the document written again. Contracts: a damaged
// package ends in the stand-in's error and nothing else, a document read or pasted stays sound, what is
// written passes the package check, and no allocation outgrows what the package can unpack to (deflate
// packs at most about 1032:1; text doubles in UTF-16; buffers double).
#include <cstdint>

#include "FuzzSupport.h"

#include "office/OfficeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 4 * 1032, 16u << 20);
  return OfficeFuzzDocument(data, size);
}
