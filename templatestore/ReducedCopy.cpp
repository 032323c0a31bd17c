// The private in-memory copy that a template's reduction works on.
#include "ReducedCopy.h"

#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <utility>

#include "sqlite/SQLiteConnection.h"

#include "base/CString.h"

namespace Weldment {

// An image in memory stands for the temporary file: nothing is left behind in a shared folder when the
// reduction fails, and the source's open transaction does not stand in the way as it would for a backup.
ReducedCopy::ReducedCopy(sqlite3* source) {
  if (!source) return;
  sqlite3_int64 size = 0;
  unsigned char* image = ::sqlite3_serialize(source, "main", &size, 0);
  if (image) Adopt(image, size);
}

ReducedCopy::ReducedCopy(unsigned char* image, sqlite3_int64 size) {
  if (image) Adopt(image, size);
}

void ReducedCopy::Adopt(unsigned char* image, sqlite3_int64 size) {
  sqlite3* db = nullptr;
  if (MvcSQLite::OpenDatabase(db, CString()) != SQLITE_OK) {
    ::sqlite3_free(image);
    return;
  }
  // The copy owns the image from here on, also when it refuses it.
  if (::sqlite3_deserialize(db, "main", image, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
    MvcSQLite::CloseDatabase(db);
    return;
  }
  // Rows cut from the copy must not live on in its free pages: the bytes go into a document that leaves
  // the company, and a kind that is not compacted would otherwise carry the whole template.
  if (::sqlite3_exec(db, "PRAGMA secure_delete=ON;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    MvcSQLite::CloseDatabase(db);
    return;
  }
  m_db = db;
}

ReducedCopy::~ReducedCopy() { MvcSQLite::CloseDatabase(m_db); }

bool ReducedCopy::Run(const char16_t* sql, const Binder& bind) {
  if (!m_db) return false;
  MvcSQLite::Statement statement;
  if (statement.Prepare(m_db, sql) != SQLITE_OK) return false;
  if (bind) bind(statement);
  return statement.Step() == SQLITE_DONE;
}

bool ReducedCopy::RunScript(const char16_t* sql) { return m_db && MvcSQLite::RunScript(m_db, sql) == SQLITE_OK; }

bool ReducedCopy::MakeIdTable(const char16_t* name, const std::vector<int32_t>& ids) {
  if (!Run(MvcSQLite::FormatStatement(u"CREATE TEMP TABLE %s ( id INTEGER PRIMARY KEY );", name))) return false;
  MvcSQLite::Statement insert;
  if (insert.Prepare(m_db, MvcSQLite::FormatStatement(u"INSERT INTO %s VALUES ( @element );", name)) != SQLITE_OK) {
    return false;
  }
  for (int32_t id : ids) {
    insert.Reset();
    insert.BindInt("@element", id);
    insert.Step();
  }
  return true;
}

std::vector<uint8_t> ReducedCopy::Bytes() const {
  if (!m_db) return {};
  sqlite3_int64 size = 0;
  unsigned char* image = ::sqlite3_serialize(m_db, "main", &size, 0);
  if (!image) return {};
  std::vector<uint8_t> bytes(image, image + size);
  ::sqlite3_free(image);
  constexpr size_t kCookieAt = 40;  // big-endian, in the file header
  if (bytes.size() >= kCookieAt + 4) {
    static constexpr uint8_t kCookie[4] = {0, 0, 0, 1};
    std::memcpy(bytes.data() + kCookieAt, kCookie, 4);
  }
  return bytes;
}

namespace {

// The copies made lately; what it holds is bounded by kKeptBytes, the least lately used going first.
class KeptCopies {
 public:
  static KeptCopies& Instance() {
    static KeptCopies kept;
    return kept;
  }

  bool Find(size_t hash, const unsigned char* image, size_t size, const std::vector<int64_t>& usage,
            std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (it->hash != hash || it->usage != usage || it->image.size() != size) continue;
      if (size != 0 && std::memcmp(it->image.data(), image, size) != 0) continue;
      bytes = it->bytes;
      m_entries.splice(m_entries.begin(), m_entries, it);
      return true;
    }
    return false;
  }

  void Add(size_t hash, std::vector<uint8_t> image, const std::vector<int64_t>& usage,
           const std::vector<uint8_t>& bytes) {
    const size_t held = image.size() + bytes.size();
    if (held > kKeptBytes) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_front({hash, std::move(image), usage, bytes});
    m_bytes += held;
    while (m_bytes > kKeptBytes && !m_entries.empty()) {
      m_bytes -= m_entries.back().image.size() + m_entries.back().bytes.size();
      m_entries.pop_back();
    }
  }

 private:
  static constexpr size_t kKeptBytes = 32u * 1024 * 1024;
  struct Entry {
    size_t hash = 0;
    std::vector<uint8_t> image;
    std::vector<int64_t> usage;
    std::vector<uint8_t> bytes;
  };
  std::mutex m_mutex;
  std::list<Entry> m_entries;
  size_t m_bytes = 0;
};

}  // namespace

std::vector<uint8_t> ExportReducedCopy(sqlite3* source, const std::vector<int64_t>& usage,
                                       const std::function<bool(ReducedCopy&)>& reduce) {
  if (!source) return {};
  sqlite3_int64 size = 0;
  unsigned char* image = ::sqlite3_serialize(source, "main", &size, 0);
  if (!image) return {};
  const size_t length = static_cast<size_t>(size);
  const size_t hash = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(image), length));
  std::vector<uint8_t> bytes;
  if (KeptCopies::Instance().Find(hash, image, length, usage, bytes)) {
    ::sqlite3_free(image);
    return bytes;
  }
  std::vector<uint8_t> kept(image, image + length);
  ReducedCopy copy(image, size);
  if (!copy.IsOpen() || !reduce(copy)) return {};
  bytes = copy.Bytes();
  if (!bytes.empty()) KeptCopies::Instance().Add(hash, std::move(kept), usage, bytes);
  return bytes;
}

}  // namespace Weldment
