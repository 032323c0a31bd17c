// Turning a downloaded manufacturer template into a protected copy without exposing the original.
#include "pages/ProtectedTemplateCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "ProtectedTemplateManagerInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"

namespace Weldment {
namespace {

// Prepares the protected version of a template out of sight and swaps it in only when it is
// complete. MakeProtectedCopy runs the steps in a fixed order: private folder, byte copy, flag,
// protection, rename. The steps before the rename work on the copy, and a failure in one of them
// ends the run with false. The PrivateFolder object lives on the stack throughout, so its
// destructor clears up after success and failure alike.
constexpr int32_t kSheetMetalKind = 0;

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked, so the loop carries on from where it stopped. Zero
    // counts as failure, since retrying it might never end.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Removes the private folder and what is in it.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::filesystem::path& beside) {
    std::string pattern = (beside / ".mrv-protect-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp fills in the X's in place, so it needs a writable, terminated buffer. On failure
    // m_path stays empty, which the caller tests.
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) m_path = buffer.data();
  }
  ~PrivateFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

bool FlagAsProtectedCopy(const CString& copy, TemplateManagerInterface& manager) {
  try {
    // The opened template is released on return, before ProtectTemplate gets the same path.
    std::unique_ptr<TemplateInterface> opened = manager.OpenTemplateIfExists(kSheetMetalKind, copy);
    auto* sheet = dynamic_cast<SheetMetalTemplateInterface*>(opened.get());
    if (!sheet) return false;
    sheet->SetProtectedCopy(true);
    sheet->Save();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool CopyToNewFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  // Checking the open descriptor, not the path, ensures that the file tested is the one read.
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  // The replacement keeps the original's permissions, writable by its owner.
  if (ok) ok = ::fchmod(out, (info.st_mode & 07777) | S_IWUSR) == 0;
  if (::close(out) != 0) ok = false;
  ::close(in);
  // O_EXCL means `to` was created here, so a failed copy removes its own partial file.
  if (!ok) ::unlink(to.c_str());
  return ok;
}

bool MakeProtectedCopy(const CString& path, TemplateManagerInterface& manager) {
  const std::filesystem::path original(path.ToUtf8());
  std::error_code error;
  // symlink_status does not follow links, so a link is refused; the rename would replace the link,
  // not its target.
  if (path.IsEmpty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(original, error)))
    return false;
  const std::shared_ptr<ProtectedTemplateManagerInterface> protector = manager.GetProtectedTemplateManager();
  if (!protector) return false;
  // A folder beside the original keeps both paths on one file system, as rename requires. A bare
  // file name has an empty parent, hence ".".
  PrivateFolder folder(original.parent_path().empty() ? std::filesystem::path(".") : original.parent_path());
  if (folder.Path().empty()) return false;
  const std::filesystem::path copy = folder.Path() / original.filename();
  if (!CopyToNewFile(original, copy)) return false;
  const CString copyText = CString::FromUtf8(copy.string());
  if (!FlagAsProtectedCopy(copyText, manager)) return false;
  if (protector->ProtectTemplate(copyText) != 1) return false;
  return ::rename(copy.c_str(), original.c_str()) == 0;
}

}  // namespace Weldment
