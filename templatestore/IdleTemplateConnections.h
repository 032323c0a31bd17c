// Read connections of template files kept after their template closed, for the next open of the same file.
// A session opens one template file for reading again and again (each part document that loads, each close
// and reopen, each component of an assembly), and each fresh open parses the whole schema and checks every
// page. A kept connection is handed back only while the file is provably the content it checked; it holds
// no lock while it waits, so an editor's save never waits for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <sqlite3.h>

#include "base/CString.h"

namespace Weldment {

class IdleTemplateConnections {
 public:
  // A file's identity and its last change as the file system tells them: a rename over the file gives
  // another inode, and any write (SQLite's or not) moves the change time.
  struct FileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    int64_t changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  // False when the path is no regular file.
  static bool StampOf(const CString& path, FileStamp& stamp);
  // Whether a write after now would show in the stamp. The file system takes its times from a clock that
  // moves a tick at a time (whole seconds on some): a write in the same tick as the stamped one would leave
  // every field as it is, so a stamp that recent vouches for nothing.
  static bool IsSettled(const FileStamp& stamp);

  static constexpr size_t kDefaultCapacity = 4;
  explicit IdleTemplateConnections(size_t capacity = kDefaultCapacity);
  // Closes what is kept: its owner goes before SQLite's entry points do.
  ~IdleTemplateConnections();
  IdleTemplateConnections(const IdleTemplateConnections&) = delete;
  IdleTemplateConnections& operator=(const IdleTemplateConnections&) = delete;

  // The kept connection of `path` when the file's stamp is still the one it was checked under, with the
  // data version recorded then (the caller compares it inside its read); null when there is none. A kept
  // connection of the path under another stamp is closed.
  sqlite3* Take(const CString& path, const FileStamp& current, int64_t& dataVersion);
  // Keeps a read connection checked under `stamp` and `dataVersion`, or closes it when it is not idle and
  // read-only (a statement left, a transaction open, writes allowed again). The oldest beyond the capacity
  // and those whose file changed meanwhile (a deleted temporary copy) are closed.
  void Keep(const CString& path, sqlite3* db, const FileStamp& stamp, int64_t dataVersion);
  // Closes the kept connection of a file that is gone.
  void Forget(const CString& path);
  void CloseAll();

  size_t IdleCount() const;
  // How many opens were given a kept connection.
  uint64_t HandedBack() const;

 private:
  struct Idle {
    CString path;
    sqlite3* db = nullptr;
    FileStamp stamp;
    int64_t dataVersion = 0;
  };

  const size_t m_capacity;
  mutable std::mutex m_mutex;
  // Oldest first.
  std::vector<Idle> m_idle;
  uint64_t m_handedBack = 0;
};

}  // namespace Weldment
