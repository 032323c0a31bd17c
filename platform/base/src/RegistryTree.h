// The in-memory form of one registry file: keys with case-insensitive names holding typed values, and the
// versioned, checksummed byte image the file holds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

namespace mrv {

struct RegistryValue {
  CString name;  // spelling as first written; matched ignoring case
  DWORD type = 0;
  std::vector<BYTE> data;  // raw bytes as stored
};

struct RegistryNameLess {
  bool operator()(const CString& a, const CString& b) const { return a.CompareNoCase(b) < 0; }
};

struct RegistryKeyNode {
  CString name;
  std::vector<RegistryValue> values;  // in creation order, as Windows enumerates them
  std::map<CString, std::unique_ptr<RegistryKeyNode>, RegistryNameLess> subkeys;  // sorted, as enumerated

  RegistryValue* FindValue(const CString& valueName);
  RegistryKeyNode* FindSubkey(const CString& subkeyName) const;
};

// Deepest key the store accepts (the Win32 limit); deeper images are treated as damaged.
constexpr int kRegistryMaxDepth = 512;

// The file image of a tree. `stamp` identifies this write so readers can tell a changed file from their copy.
std::string SerializeRegistry(const RegistryKeyNode& root, uint64_t stamp);
// Reads a file image. False for anything that is not a whole, intact image of a known version.
bool ParseRegistry(const std::string& image, RegistryKeyNode& root, uint64_t& stamp);
// The stamp from an image's header without parsing the rest; false when the header is not ours.
bool ReadRegistryStamp(const char* header, size_t size, uint64_t& stamp);
// Bytes of header ReadRegistryStamp needs.
constexpr size_t kRegistryHeaderSize = 32;

}  // namespace mrv
