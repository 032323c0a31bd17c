// What the template targets share: opening a file through the store's manager as each kind, and the
// store's extraction folder.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// Opens the file as each template kind (for editing or for reading) and closes it again; every refusal
// is an exception the store documents.
void OpenAsEveryKind(const std::string& file, bool forEditing);
// The folder protected copies are unpacked into.
std::string ExtractionFolder();

}  // namespace fuzz
