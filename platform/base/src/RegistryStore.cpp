// File handling of the registry store: reading with a change check, atomic replacement, the cross-process
// writers' lock and setting a damaged file aside.
#include "RegistryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <new>

#include "base/LastError.h"
#include "base/RegistryReadBatch.h"

namespace mrv {
namespace {

std::atomic<bool> g_failNextRename{false};

// The read batch of this thread (0: none). Numbers are never reused, so a store's note of the batch it
// last checked in cannot match a later batch of any thread.
std::atomic<uint64_t> g_lastBatch{0};
// The generations of all stores are drawn from one counter: a number stands for one content of one store.
std::atomic<uint64_t> g_lastGeneration{0};
uint64_t NextGeneration() { return ++g_lastGeneration; }
thread_local uint64_t t_batch = 0;
thread_local int t_batchDepth = 0;

struct StoreMap {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<RegistryStore>> stores;
};

StoreMap& Stores() {
  static auto* stores = new StoreMap;  // never destroyed: open keys may outlive static destruction
  return *stores;
}

// Drawn fresh from the kernel each time: a generator's state would be shared by fork()ed children, whose
// equal stamps would make one writer take another's file for its own copy.
uint64_t NewStamp() {
  uint64_t stamp = 0;
  while (stamp == 0) {
    if (getrandom(&stamp, sizeof stamp, 0) != static_cast<ssize_t>(sizeof stamp)) {
      static std::atomic<uint64_t> counter{0};
      stamp = (uint64_t(getpid()) << 40) ^ uint64_t(time(nullptr)) ^ (++counter << 20) ^
              uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }
  }
  return stamp;
}

std::string Folder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string StoreFileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat info;
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (!MakeFolders(Folder(folder))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteWholeImage(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

LONG WriteError(int err) {
  DWORD code = Win32ErrorFromErrno(err);
  return code == ERROR_GEN_FAILURE ? static_cast<LONG>(ERROR_CANTWRITE) : static_cast<LONG>(code);
}

class FileLock {
 public:
  explicit FileLock(int fd) : m_fd(fd) {}
  ~FileLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the flock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int m_fd;
};

}  // namespace

RegistryReadBatch::RegistryReadBatch() {
  if (t_batchDepth++ == 0) t_batch = ++g_lastBatch;
}

RegistryReadBatch::~RegistryReadBatch() {
  if (--t_batchDepth == 0) t_batch = 0;
}

RegistryStore::RegistryStore(std::string path, unsigned fileMode) : m_path(std::move(path)), m_fileMode(fileMode) {}

RegistryStore& RegistryStore::ForPath(const std::string& path, unsigned fileMode) {
  StoreMap& map = Stores();
  std::lock_guard<std::mutex> guard(map.lock);
  auto& store = map.stores[path];
  if (!store) store = std::make_unique<RegistryStore>(path, fileMode);
  return *store;
}

void RegistryStore::DropAllCaches() {
  StoreMap& map = Stores();
  std::lock_guard<std::mutex> guard(map.lock);
  for (auto& entry : map.stores) {
    std::lock_guard<std::mutex> storeGuard(entry.second->m_lock);
    entry.second->m_root = RegistryKeyNode();
    entry.second->m_generation = NextGeneration();
    entry.second->m_stamp = 0;
    entry.second->m_loaded = false;
    entry.second->m_checkedBatch = 0;
    entry.second->m_reportedUnreadable = false;
    entry.second->m_damagedInPlace = false;
  }
}

void RegistryStore::FailNextRename() { g_failNextRename = true; }

LONG RegistryStore::Query(const std::function<LONG(const RegistryKeyNode& root)>& read) {
  std::lock_guard<std::mutex> guard(m_lock);
  try {
    const uint64_t batch = t_batch;
    if (batch == 0 || !m_loaded || m_checkedBatch != batch) {
      LONG result = Refresh(false);
      if (result != ERROR_SUCCESS) return result;
      m_checkedBatch = batch;
    }
    return read(m_root);
  } catch (const std::bad_alloc&) {
    m_loaded = false;
    return ERROR_OUTOFMEMORY;
  }
}

uint64_t RegistryStore::Generation() {
  std::lock_guard<std::mutex> guard(m_lock);
  try {
    const uint64_t batch = t_batch;
    if (batch == 0 || !m_loaded || m_checkedBatch != batch) {
      if (Refresh(false) != ERROR_SUCCESS) return 0;
      m_checkedBatch = batch;
    }
    return m_generation;
  } catch (const std::bad_alloc&) {
    m_loaded = false;
    return 0;
  }
}

LONG RegistryStore::Modify(const std::function<LONG(RegistryKeyNode& root, bool& changed)>& change) {
  std::lock_guard<std::mutex> guard(m_lock);
  int lockFd = LockFile();
  if (lockFd < 0) return WriteError(errno);
  FileLock fileLock(lockFd);
  // Re-read under the lock: a change made by another process since our last look is kept.
  try {
    LONG refreshed = Refresh(true);
    if (refreshed != ERROR_SUCCESS) return refreshed;
    // A damaged file that could not be moved aside is not replaced: what it holds may still be recovered.
    if (m_damagedInPlace) return ERROR_REGISTRY_CORRUPT;
    bool changed = false;
    // A change that fails half way may still have touched the tree: any change counts as new contents.
    m_generation = NextGeneration();
    LONG result = change(m_root, changed);
    if (result != ERROR_SUCCESS || !changed) return result;
    uint64_t stamp = NewStamp();
    result = WriteFile(SerializeRegistry(m_root, stamp));
    if (result == ERROR_SUCCESS) {
      m_stamp = stamp;
    } else {
      m_loaded = false;  // memory is ahead of the file: take the file's word next time
    }
    return result;
  } catch (const std::bad_alloc&) {
    m_loaded = false;
    return ERROR_OUTOFMEMORY;
  }
}

int RegistryStore::LockFile() {
  if (!MakeFolders(Folder(m_path))) return -1;
  const std::string lockPath = m_path + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, m_fileMode);
  if (fd < 0 && errno == EACCES) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);  // flock needs no write access
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
  }
  return fd;
}

LONG RegistryStore::Refresh(bool haveFileLock) {
  int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    m_damagedInPlace = false;
    if (!m_loaded || m_stamp != 0 || m_generation == 0) m_generation = NextGeneration();
    m_root = RegistryKeyNode();
    m_stamp = 0;
    m_loaded = true;
    return ERROR_SUCCESS;
  }
  if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == EINTR)) {
    // Out of resources for now: the file is not at fault, and a write must not replace what it holds.
    return static_cast<LONG>(Win32ErrorFromErrno(errno));
  }
  std::string image;
  bool read = false;
  uint64_t stamp = 0;
  if (fd >= 0) {
    // The header's stamp changes with every committed write: an unchanged stamp means our copy is current.
    char header[kRegistryHeaderSize];
    ssize_t got = pread(fd, header, sizeof header, 0);
    if (m_loaded && got == static_cast<ssize_t>(sizeof header) && ReadRegistryStamp(header, sizeof header, stamp) &&
        stamp == m_stamp) {
      close(fd);
      return ERROR_SUCCESS;
    }
    read = ReadAll(fd, image);
    close(fd);
    RegistryKeyNode parsed;
    if (read && ParseRegistry(image, parsed, stamp)) {
      m_damagedInPlace = false;
      m_root = std::move(parsed);
      m_generation = NextGeneration();
      m_stamp = stamp;
      m_loaded = true;
      return ERROR_SUCCESS;
    }
  }
  if (!haveFileLock) {
    // A writer may be replacing the file right now; decide under its lock whether the file is damaged.
    int lockFd = LockFile();
    if (lockFd >= 0) {
      FileLock fileLock(lockFd);
      return Refresh(true);
    }
  }
  SetAside(read ? "is damaged" : "cannot be read");
  return ERROR_SUCCESS;
}

void RegistryStore::SetAside(const std::string& why) {
  char when[32];
  time_t now = time(nullptr);
  struct tm parts;
  gmtime_r(&now, &parts);
  strftime(when, sizeof when, "%Y%m%dT%H%M%SZ", &parts);
  std::string aside = m_path + ".corrupt-" + when;
  for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) aside = m_path + ".corrupt-" + when + "-" + std::to_string(n);
  // Kept, not deleted: what it held may still be recovered by hand.
  m_damagedInPlace = false;
  if (rename(m_path.c_str(), aside.c_str()) == 0) {
    std::fprintf(stderr, "registry: %s %s; moved aside to %s, starting with an empty store\n", m_path.c_str(),
                 why.c_str(), aside.c_str());
  } else {
    m_damagedInPlace = true;
    if (!m_reportedUnreadable) {
      std::fprintf(stderr, "registry: %s %s and cannot be moved aside (%s); reading it as empty, not writing it\n",
                   m_path.c_str(), why.c_str(), strerror(errno));
      m_reportedUnreadable = true;
    }
  }
  m_root = RegistryKeyNode();
  m_generation = NextGeneration();
  m_stamp = 0;
  m_loaded = true;
}

LONG RegistryStore::WriteFile(const std::string& image) {
  const std::string folder = Folder(m_path);
  const std::string tempPrefix = StoreFileName(m_path) + ".tmp.";
  // Under the writers' lock no other write is under way: a temporary file left now is from a writer that died.
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.compare(0, tempPrefix.size(), tempPrefix) == 0) unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
  }
  static std::atomic<unsigned> counter{0};
  const std::string temp = folder + "/" + tempPrefix + std::to_string(getpid()) + "." + std::to_string(++counter);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_fileMode);
  if (fd < 0) return WriteError(errno);
  if (!WriteWholeImage(fd, image) || fsync(fd) != 0) {
    int err = errno;
    close(fd);
    unlink(temp.c_str());
    return WriteError(err);
  }
  close(fd);
  if (g_failNextRename.exchange(false)) return ERROR_CANTWRITE;
  if (rename(temp.c_str(), m_path.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return WriteError(err);
  }
  // The rename itself must reach the disk before the change counts as made.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return ERROR_SUCCESS;
}

}  // namespace mrv
