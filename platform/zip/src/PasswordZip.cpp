// Password-protected zip archives over libzip.
#include "zip/PasswordZip.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "base/Path.h"

namespace mrv {

namespace {

// Closes an archive opened for reading, discarding nothing because nothing was changed.
struct ReadArchive {
  zip_t* archive = nullptr;
  explicit ReadArchive(const std::string& path) {
    int error = 0;
    archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  }
  ~ReadArchive() {
    if (archive != nullptr) zip_discard(archive);
  }
  ReadArchive(const ReadArchive&) = delete;
  ReadArchive& operator=(const ReadArchive&) = delete;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Reads the open entry to its end into the file. AES entries are authenticated only once the last
// byte has been read, so a wrong password or altered data shows up here or when the entry is closed.
// The stated size was checked before, but it can lie: writing stops at `limit` whatever the entry holds.
bool CopyEntry(zip_file_t* entry, int fd, uint64_t limit) {
  char buffer[64 * 1024];
  uint64_t written = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    written += static_cast<uint64_t>(got);
    if (written > limit) return false;
    if (!WriteAll(fd, buffer, static_cast<size_t>(got))) return false;
  }
}

}  // namespace

PasswordZip::~PasswordZip() = default;

bool PasswordZip::IsReady() const { return zip_encryption_method_supported(ZIP_EM_AES_256, 1) != 0; }

bool PasswordZip::CompressFile(const CString& archivePath, const CString& filePath, const CString& entryName,
                               const CString& password) {
  const std::string archive = path::ToSystem(archivePath);
  struct stat st {};
  if (lstat(archive.c_str(), &st) == 0) return false;

  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (zip == nullptr) return false;

  zip_source_t* source = zip_source_file_create(path::ToSystem(filePath).c_str(), 0, -1, nullptr);
  if (source == nullptr) {
    zip_discard(zip);
    return false;
  }
  const zip_int64_t index = zip_file_add(zip, entryName.ToUtf8().c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    zip_discard(zip);
    return false;
  }
  if (zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                              password.ToUtf8().c_str()) != 0) {
    zip_discard(zip);
    return false;
  }
  // libzip writes a temporary file beside the archive and renames it into place only when complete.
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    return false;
  }
  return true;
}

bool PasswordZip::ListEntries(const CString& archivePath, std::vector<CString>& names) {
  ReadArchive in(path::ToSystem(archivePath));
  if (in.archive == nullptr) return false;
  const zip_int64_t count = zip_get_num_entries(in.archive, 0);
  if (count < 0) return false;
  std::vector<CString> found;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(in.archive, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) return false;
    found.push_back(CString::FromUtf8(name));
  }
  names = std::move(found);
  return true;
}

bool PasswordZip::ExtractEntry(const CString& archivePath, const CString& entryName, const CString& password,
                               const CString& outputPath) {
  ReadArchive in(path::ToSystem(archivePath));
  if (in.archive == nullptr) return false;
  const zip_int64_t index = zip_name_locate(in.archive, entryName.ToUtf8().c_str(), 0);
  if (index < 0) return false;
  // Nothing is written for an entry that says it is larger than any template: a few kilobytes of
  // archive can state (and hold) gigabytes.
  zip_stat_t st;
  const bool sizeFits = zip_stat_index(in.archive, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
                        (st.valid & ZIP_STAT_SIZE) && st.size <= kMaxExtractSize;

  const int fd = open(path::ToSystem(outputPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
  if (fd < 0) return false;

  bool ok = false;
  zip_file_t* entry =
      sizeFits ? zip_fopen_index_encrypted(in.archive, static_cast<zip_uint64_t>(index), 0, password.ToUtf8().c_str())
               : nullptr;
  if (entry != nullptr) {
    ok = CopyEntry(entry, fd, st.size);
    if (zip_fclose(entry) != 0) ok = false;
  }
  // A failed extraction must not leave a part of the content behind for someone to open.
  if (!ok && ftruncate(fd, 0) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  return ok;
}

}  // namespace mrv
