// The host document file (".mrvprt", ".mrvasm", ".mrvdrw"): a zip package holding "model.xml", the
// readable model description, and one "streams/<name>" entry per named storage stream. Writing goes to a
// temporary file in the same folder that replaces the document only once complete, so a failed save
// leaves the old file as it was. Reading checks every field and size and names the document and the
// problem when something is wrong.
#pragma once

#include <string>

#include "base/CString.h"
#include "host/ModelDescription.h"

namespace Morvhost {

class PLATFORM_API DocumentFile {
 public:
  // The largest storage stream or model description the reader accepts.
  static constexpr uint64_t kMaxEntrySize = 512ull * 1024 * 1024;

  // Fills `description` (its path set to `path`); on failure leaves it untouched and explains in `error`.
  static bool Read(const CString& path, ModelDescription& description, std::string& error);
  static bool Write(const ModelDescription& description, const CString& path, std::string& error);

  // A storage stream name the package can hold: 1-255 characters, no path separators, no "..", no
  // control characters.
  static bool IsValidStreamName(const std::string& name);
};

}  // namespace Morvhost
