// Password-protected zip archives of single files, for the template store's protected copies. Archives
// are written with AES-256 encryption. The operations are virtual so that callers can be tested against
// a component that fails or is not ready.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"

namespace mrv {

class PLATFORM_API PasswordZip {
 public:
  PasswordZip() = default;
  PasswordZip(const PasswordZip&) = delete;
  PasswordZip& operator=(const PasswordZip&) = delete;
  virtual ~PasswordZip();

  // True when archives can be written and read with AES-256 encryption.
  virtual bool IsReady() const;

  // Writes a new archive holding the one file under `entryName`, encrypted with the password. Fails,
  // leaving any existing file alone, when `archivePath` exists; a failed write leaves no archive behind.
  virtual bool CompressFile(const CString& archivePath, const CString& filePath, const CString& entryName,
                            const CString& password);

  // The entry names in archive order; false when the file is not a readable zip archive.
  virtual bool ListEntries(const CString& archivePath, std::vector<CString>& names);

  // The largest entry ExtractEntry writes out.
  static constexpr uint64_t kMaxExtractSize = 256ull * 1024 * 1024;

  // Writes the content of the one named entry, decrypted with the password, over `outputPath` (created
  // with mode 0600 when missing, never through a symbolic link). False on a wrong password, damaged
  // data, a missing entry, an entry stating more than kMaxExtractSize bytes or holding more than it
  // states; the output file is then left empty. Entries stored without encryption are read as they are
  // (the password only keeps our own editor from opening a copy; it is not a signature).
  virtual bool ExtractEntry(const CString& archivePath, const CString& entryName, const CString& password,
                            const CString& outputPath);
};

}  // namespace mrv
