// Writing a copy of a template file beside its final name.
#include "TemplateFileCopies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "mvuPathHelpers.h"

#include "base/Path.h"

namespace Weldment {

CString ReserveTemplateTemporary(const CString& folder, const char* prefix, const char* extension, int& descriptor) {
  std::random_device seed;
  std::mt19937 generator(seed());
  // Up to 16 random names are tried. On success the caller owns the open descriptor and has to
  // close it.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const CString name =
        CString::FromUtf8(std::string(prefix) + std::to_string(generator() % 1000000000u) + extension);
    const CString path = mrv::path::Combine(folder, name);
    descriptor = open(mrv::path::ToSystem(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0) return path;
    // Only a name already taken is worth another number; an error such as a missing folder would
    // come back for each name.
    if (errno != EEXIST) break;
  }
  descriptor = -1;
  return CString();
}

// Copies from the target's current position and leaves the target open on success and failure
// alike; only the source is closed here.
bool CopyTemplateFileInto(const CString& source, int target) {
  const int input = open(mrv::path::ToSystem(source).c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(input, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // write may take fewer bytes than asked. If 65536 were read and 4096 went out, the next turn
    // sends the remaining 61440 from offset 4096.
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = write(target, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) ok = false;
      else done += put;
    }
    if (!ok) break;
  }
  close(input);
  // The sync comes before the caller publishes the file, so the final name is not given to data
  // still waiting to reach the disk.
  return ok && fsync(target) == 0;
}

bool IsPlainTemplateDatabase(const CString& path) {
  const int input = open(mrv::path::ToSystem(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) return false;
  char start[16] = {};
  const bool full = read(input, start, sizeof start) == static_cast<ssize_t>(sizeof start);
  close(input);
  // The literal has 15 characters, and its closing zero is the 16th byte compared, as in the
  // SQLite file header. A file shorter than 16 bytes is answered with false.
  return full && std::memcmp(start, "SQLite format 3", 16) == 0;
}

bool PublishTemplateFile(const CString& temporary, const CString& target, bool replace) {
  const std::string from = mrv::path::ToSystem(temporary);
  const std::string to = mrv::path::ToSystem(target);
  // rename swaps the name in one step but works only within one file system, hence a temporary in
  // the target's own folder.
  if (replace) return std::rename(from.c_str(), to.c_str()) == 0;
  // A hard link fails where the name is taken, so nothing there is ever replaced.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool PublishTemplateCopy(const CString& temporary, CString& target, bool replace, const char16_t* extension) {
  if (replace || !mvuFileExists(target)) return PublishTemplateFile(temporary, target, replace);
  const CString stem = mrv::path::RemoveExtension(target);
  // With "Steel.db" taken, "Steel (2).db" is tried, then "Steel (3).db", up to 999. The extension
  // must bring its own dot. A name taken between the check and the publishing makes the link fail,
  // and the next number follows. If none succeeds, `target` keeps its value.
  for (int number = 2; number < 1000; ++number) {
    CString numbered;
    numbered.Format(u"%s (%d)%s", stem.GetString(), number, extension);
    if (mvuFileExists(numbered)) continue;
    if (PublishTemplateFile(temporary, numbered, false)) {
      target = numbered;
      return true;
    }
  }
  return false;
}

}  // namespace Weldment
