// Protected template copies: packing a template into a password-protected archive under its own name,
// and unpacking such a file into a private folder for the store to open.
#include "ProtectedTemplateManager.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mvuPathHelpers.h"
#include "mvuRegistry.h"

#include "base/CFile.h"
#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Path.h"
#include "base/Time.h"

namespace {

const char16_t kPasswordKey[] = u"Software\\Morvane\\Ratebook Store";
const char16_t kPasswordValue[] = u"Protected Copy Password";
// The password protected copies get when no setting overrides it. It is shipped with the program, so a
// protected copy is only kept from being edited with this program's editor, not kept secret.
const char16_t kDefaultPassword[] = u"Mrv-Ratebook-Limited-Access-7f3c";

// Bounds the search for a free name; far more than one second of extractions in one folder.
const int kMaxNameVariants = 10000;

// The closest this system has to encrypting a file for its owner: no one else may read it.
void RestrictToOwner(const CString& path) { chmod(mrv::path::ToSystem(path).c_str(), S_IRUSR | S_IWUSR); }

// Creates `base`, or "<base>_<n>" when that exists (another extraction in the same second, perhaps by
// another process), exclusively, so that no other file is ever written over. "" on failure.
CString ReserveUniqueFile(const CString& base) {
  for (int n = 0; n < kMaxNameVariants; ++n) {
    CString candidate = base;
    if (n > 0) candidate.AppendFormat(u"_%d", n);
    const int fd = open(mrv::path::ToSystem(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      close(fd);
      return candidate;
    }
    if (errno != EEXIST) return CString();
  }
  return CString();
}

// An archive name that does not exist yet: "<title>.zip", else "<title>_<n>.zip", so that a user's own
// archive of that name is never added to or replaced.
CString FreeArchivePath(const CString& folder, const CString& title) {
  for (int n = 0; n < kMaxNameVariants; ++n) {
    CString name = title;
    if (n > 0) name.AppendFormat(u"_%d", n);
    name += u".zip";
    const CString candidate = mrv::path::Combine(folder, name);
    if (GetFileAttributesW(candidate.GetString()) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
  return CString();
}

// An entry name that can only mean a file directly in the folder it is unpacked to.
bool IsPlainEntryName(const CString& name) {
  return mrv::path::IsSafeBaseName(name) && name.Find(u"..") < 0;
}

// A copy younger than this may be between its creation and its owner's lock; the sweep leaves it.
const time_t kSweepGraceSeconds = 60;

// Extracted copies are plaintext templates. Each process holds a shared lock on the copies it made for
// as long as it lives, so a copy nobody locks belongs to a process that ended without removing it.
void RemoveLeftoverCopies(const CString& folder) {
  const std::string dir = mrv::path::ToSystem(folder);
  DIR* list = opendir(dir.c_str());
  if (list == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* item = readdir(list)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string file = dir + "/" + name;
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime > kSweepGraceSeconds &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(file.c_str());
    close(fd);
  }
  closedir(list);
}

// A file that begins with SQLite's header is a plain database: an archive made by ProtectTemplate begins
// with its entry's header. Its first 16 bytes tell so, where the archive reader would search the last
// 64 KB of the file for an archive's directory first.
bool BeginsAsDatabase(const CString& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero, as stored
  const int fd = open(mrv::path::ToSystem(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char start[sizeof kHeader] = {};
  const bool database = pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start) &&
                        memcmp(start, kHeader, sizeof kHeader) == 0;
  close(fd);
  return database;
}

}  // namespace

ProtectedTemplateManager::ProtectedTemplateManager() : ProtectedTemplateManager(std::make_unique<mrv::PasswordZip>()) {}

ProtectedTemplateManager::ProtectedTemplateManager(std::unique_ptr<mrv::PasswordZip> zip) : m_zip(std::move(zip)) {
  m_ready = (m_zip && m_zip->IsReady()) ? 1 : 0;
  if (m_ready == 1) {
    const CString temp = mvuGetTempFolder();
    if (!temp.IsEmpty()) RemoveLeftoverCopies(mrv::path::Combine(temp, u"ctmp"));
  }
}

ProtectedTemplateManager::~ProtectedTemplateManager() {
  for (const auto& [copy, lock] : m_copies) close(lock);
}

CString ProtectedTemplateManager::GetTemplateExtension(const CString& path) {
  if (path.Find(u"mrvctc") >= 0) return CString(u".mrvctc");
  if (path.Find(u"mrvcts") >= 0) return CString(u".mrvcts");
  if (path.Find(u"mrvctm") >= 0) return CString(u".mrvctm");
  return CString();
}

CString ProtectedTemplateManager::GetTimeStamp() {
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  struct tm local {};
  if (CTime::GetCurrentTime().GetLocalTm(&local) != nullptr) {
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
  }
  CString stamp;
  stamp.Format(u"%d%d%d%d%d%d", year, month, day, hour, minute, second);
  return stamp;
}

CString ProtectedTemplateManager::GetArchivePassword() {
  CString password;
  if (mvuReadRegistryString(kPasswordValue, kPasswordKey, password) && !password.IsEmpty()) return password;
  return CString(kDefaultPassword);
}

CString ProtectedTemplateManager::GetExtractionFolder() {
  const CString temp = mvuGetTempFolder();
  if (temp.IsEmpty()) return CString();
  const CString folder = mrv::path::Combine(temp, u"ctmp");
  CreateDirectoryW(folder.GetString(), nullptr);  // usually there already
  return folder;
}

int32_t ProtectedTemplateManager::ProtectTemplate(const CString& path) {
  if (m_ready != 1) return 0;

  const CString folder = mrv::path::GetFolder(path);
  const CString title = mvuGetFileTitle(path, true, false, false);
  // The archive is written under a free name first; the template is replaced only once it is complete,
  // so a failed compression leaves the template as it was.
  const CString archive = FreeArchivePath(folder, title);
  if (archive.IsEmpty()) return 0;
  if (!m_zip->CompressFile(archive, path, mrv::path::GetFileName(path), GetArchivePassword())) return 0;
  RestrictToOwner(archive);

  const CString target = mrv::path::Combine(folder, title + GetTemplateExtension(path));
  if (mrv::path::Normalize(target) == mrv::path::Normalize(path)) {
    // One step: the template's name never stands empty.
    if (!MoveFileExW(archive.GetString(), target.GetString(), MOVEFILE_REPLACE_EXISTING)) {
      const DWORD error = GetLastError();
      DeleteFileW(archive.GetString());
      CFileException::ThrowOsError(static_cast<LONG>(error), path.GetString());
    }
  } else {
    // A file without a template extension ends up under its title alone; an existing file there stays.
    try {
      CFile::Rename(archive.GetString(), target.GetString());
    } catch (CException*) {
      DeleteFileW(archive.GetString());
      throw;
    }
    CFile::Remove(path.GetString());
  }
  return 1;
}

int32_t ProtectedTemplateManager::ExtractTemplate(const CString& sourcePath, CString& extractedPath) {
  if (!sourcePath.IsEmpty() && IsKnownCopy(sourcePath)) {
    extractedPath = sourcePath;
    return 1;
  }
  if (m_ready != 1 || IsCheckedPlainFile(sourcePath) || BeginsAsDatabase(sourcePath)) return 0;

  // Anything but an archive of exactly one plainly named entry is not a protected copy: a plain
  // database, a damaged file, or an archive that would write elsewhere than where we unpack.
  std::vector<CString> entries;
  if (!m_zip->ListEntries(sourcePath, entries) || entries.size() != 1) return 0;
  const CString& entry = entries.front();
  if (!IsPlainEntryName(entry)) return 0;
  // Only an entry named like a template of the source's kind is the expected database.
  if (entry != mvuRemoveExtension(entry) + GetTemplateExtension(sourcePath)) return 0;

  const CString folder = GetExtractionFolder();
  if (folder.IsEmpty()) return 0;
  const CString copy = ReserveUniqueFile(mrv::path::Combine(folder, GetTimeStamp()));
  if (copy.IsEmpty()) return 0;
  const int lock = open(mrv::path::ToSystem(copy).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (lock < 0 || flock(lock, LOCK_SH) != 0 || !m_zip->ExtractEntry(sourcePath, entry, GetArchivePassword(), copy)) {
    if (lock >= 0) close(lock);
    DeleteFileW(copy.GetString());
    return 0;
  }
  m_copies.emplace_back(copy, lock);

  m_extractedCopies.emplace(sourcePath, copy);
  extractedPath = copy;
  return 1;
}

CString ProtectedTemplateManager::GetExtractedPath(const CString& sourcePath) {
  for (const auto& [source, copy] : m_extractedCopies) {
    if (mrv::path::IsSamePath(source, sourcePath)) return copy;
  }
  return CString();
}

namespace {
thread_local ProtectedTemplateManager::PlainFileScope* t_plainFiles = nullptr;
}  // namespace

ProtectedTemplateManager::PlainFileScope::PlainFileScope(const ProtectedTemplateManager& manager, const CString& path)
    : m_manager(&manager), m_path(&path), m_previous(t_plainFiles) {
  t_plainFiles = this;
}

ProtectedTemplateManager::PlainFileScope::~PlainFileScope() { t_plainFiles = m_previous; }

bool ProtectedTemplateManager::IsCheckedPlainFile(const CString& path) const {
  for (const PlainFileScope* scope = t_plainFiles; scope; scope = scope->m_previous) {
    if (scope->m_manager == this && *scope->m_path == path) return true;
  }
  return false;
}

bool ProtectedTemplateManager::IsKnownCopy(const CString& path) const {
  // Not only the recorded first copy of each source: a later extraction of the same source is opened on
  // its own copy, which must be known too, or it would never be removed.
  for (const auto& [copy, lock] : m_copies) {
    if (mrv::path::IsSamePath(copy, path)) return true;
  }
  return false;
}
