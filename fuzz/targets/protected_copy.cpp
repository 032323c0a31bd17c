// A protected template copy (a password-protected archive of one template) unpacked and opened through
// the store, and its entry extracted directly. Contracts: nothing larger than the cap is written, the
// archive is unchanged, and the extraction folder is empty once the templates are closed.
#include <sys/stat.h>

#include <cstdint>

#include "FuzzSupport.h"
#include "ProtectedTemplateManager.h"
#include "TemplateFuzzing.h"

#include "zip/PasswordZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 64u << 20);
  const std::string folder = fuzz::FreshFolder("protected");
  const std::string file = fuzz::WriteFile(folder + "/Shop.mrvctm", data, size);
  const CString archive = CString::FromUtf8(file);

  mrv::PasswordZip zip;
  std::vector<CString> entries;
  if (zip.ListEntries(archive, entries) && !entries.empty()) {
    const std::string out = folder + "/entry";
    zip.ExtractEntry(archive, entries.front(), ProtectedTemplateManager::GetArchivePassword(), CString::FromUtf8(out));
    struct stat info {};
    fuzz::Require(stat(out.c_str(), &info) != 0 || uint64_t(info.st_size) <= mrv::PasswordZip::kMaxExtractSize,
                  "an extracted entry stays within the cap");
    unlink(out.c_str());
  }
  fuzz::OpenAsEveryKind(file, false);
  fuzz::Require(fuzz::ReadFile(file) == std::string(reinterpret_cast<const char*>(data), size),
                "the protected copy is unchanged");
  fuzz::Require(fuzz::ListFolder(fuzz::ExtractionFolder()).empty(), "no plaintext copy is left once closed");
  return 0;
}
