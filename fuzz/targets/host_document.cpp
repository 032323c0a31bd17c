// A host document opened as `morvane` opens one: the package read, and what it holds printed and written
// back. Contracts: damage is an error naming the file, the file is never changed, and no allocation
// outgrows what the package can unpack to (deflate packs at most about 1032:1; buffers double).
#include <cstdint>
#include <sstream>

#include "FuzzSupport.h"

#include "base/CString.h"
#include "host/DocumentFile.h"
#include "host/ModelDescription.h"
#include "host/ModelGeometryXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 4 * 1032, 16u << 20);
  const std::string folder = fuzz::FreshFolder("doc");
  const std::string file = fuzz::WriteFile(folder + "/part.mrvprt", data, size);
  const CString path = CString::FromUtf8(file);
  Morvhost::ModelDescription description;
  std::string error;
  if (Morvhost::DocumentFile::Read(path, description, error)) {
    std::ostringstream out;
    for (const auto& configuration : description.configurations) host::PrintHostGeometry(out, configuration.geometry);
    std::string written;
    Morvhost::DocumentFile::Write(description, CString::FromUtf8(folder + "/copy.mrvprt"), written);
  } else {
    fuzz::Require(error.rfind(file + ": ", 0) == 0, "a refused document is named in its error");
  }
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "the document file is unchanged");
  return 0;
}
