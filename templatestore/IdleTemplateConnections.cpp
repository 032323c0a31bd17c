// The idle read connections of template files and the checks that a file is still what they read.
#include "IdleTemplateConnections.h"

#include <sys/stat.h>

#include <ctime>
#include <utility>

#include "sqlite/SQLiteConnection.h"

#include "base/Path.h"

namespace Weldment {

namespace {

bool IsIdleAndReadOnly(sqlite3* db) {
  if (sqlite3_next_stmt(db, nullptr) || !sqlite3_get_autocommit(db)) return false;
  sqlite3_stmt* statement = nullptr;
  bool queryOnly = false;
  if (sqlite3_prepare_v2(db, "PRAGMA query_only;", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    queryOnly = sqlite3_column_int(statement, 0) == 1;
  }
  // Finalized on the failure paths too, so the check itself leaves no statement on a connection
  // about to be kept.
  sqlite3_finalize(statement);
  return queryOnly;
}

}  // namespace

// Fills the stamp only on success. stat follows symbolic links, so the stamp describes the target
// file.
bool IdleTemplateConnections::StampOf(const CString& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(mrv::path::ToSystem(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedSeconds = info.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
  stamp.changedSeconds = info.st_ctim.tv_sec;
  stamp.changedNanoseconds = info.st_ctim.tv_nsec;
  return true;
}

bool IdleTemplateConnections::IsSettled(const FileStamp& stamp) {
  // Whole-second times (FAT keeps two) want seconds of quiet; a clock tick is at most 10 ms elsewhere.
  const bool wholeSeconds = stamp.modifiedNanoseconds == 0 && stamp.changedNanoseconds == 0;
  const int64_t quietNanoseconds = wholeSeconds ? 3'000'000'000LL : 50'000'000LL;
  timespec now {};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  // Counted from the change time, which a program cannot set back as it can the modification time.
  // With whole-second times, a change at 100 s seen at 102.5 s gives 2.5 s, below the 3 s wanted,
  // so not settled; a change time ahead of the clock gives a negative value and fails too.
  const int64_t since = (static_cast<int64_t>(now.tv_sec) - stamp.changedSeconds) * 1'000'000'000LL +
                        (static_cast<int64_t>(now.tv_nsec) - stamp.changedNanoseconds);
  return since >= quietNanoseconds;
}

IdleTemplateConnections::IdleTemplateConnections(size_t capacity) : m_capacity(capacity) {}

IdleTemplateConnections::~IdleTemplateConnections() { CloseAll(); }

// The entry leaves the list either way, so a returned connection belongs to the caller.
// dataVersion is also written when the entry was stale and null is returned, so it means something
// only with a non-null result.
sqlite3* IdleTemplateConnections::Take(const CString& path, const FileStamp& current, int64_t& dataVersion) {
  sqlite3* found = nullptr;
  sqlite3* stale = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
      if (it->path != path) continue;
      (it->stamp == current ? found : stale) = it->db;
      dataVersion = it->dataVersion;
      m_idle.erase(it);
      // Keep leaves at most one entry for a path, so the first match is the only one.
      break;
    }
    if (found) ++m_handedBack;
  }
  MvcSQLite::CloseDatabase(stale);
  return found;
}

// Takes over the connection on every path: it is either stored or closed here, and the caller must
// not use it afterwards.
void IdleTemplateConnections::Keep(const CString& path, sqlite3* db, const FileStamp& stamp, int64_t dataVersion) {
  if (!db) return;
  if (m_capacity == 0 || !IsIdleAndReadOnly(db)) {
    MvcSQLite::CloseDatabase(db);
    return;
  }
  // Connections are collected under the lock and closed after it, so other threads do not wait for
  // the closing.
  std::vector<sqlite3*> closing;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end();) {
      FileStamp now;
      if (it->path == path || !StampOf(it->path, now) || !(now == it->stamp)) {
        closing.push_back(it->db);
        it = m_idle.erase(it);
      } else {
        ++it;
      }
    }
    // With capacity 4 and four entries left, the front one goes and the push makes four again.
    // Capacity 0 has returned above; here it would reach front() on an empty list.
    while (m_idle.size() >= m_capacity) {
      closing.push_back(m_idle.front().db);
      m_idle.erase(m_idle.begin());
    }
    m_idle.push_back(Idle{path, db, stamp, dataVersion});
  }
  for (sqlite3* old : closing) MvcSQLite::CloseDatabase(old);
}

void IdleTemplateConnections::Forget(const CString& path) {
  sqlite3* gone = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
      if (it->path != path) continue;
      gone = it->db;
      m_idle.erase(it);
      break;
    }
  }
  MvcSQLite::CloseDatabase(gone);
}

void IdleTemplateConnections::CloseAll() {
  std::vector<Idle> closing;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap empties the list under the lock, so a second call, or the destructor after one,
    // closes nothing twice.
    closing.swap(m_idle);
  }
  for (const Idle& idle : closing) MvcSQLite::CloseDatabase(idle.db);
}

size_t IdleTemplateConnections::IdleCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_idle.size();
}

uint64_t IdleTemplateConnections::HandedBack() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_handedBack;
}

}  // namespace Weldment
