// The private in-memory copy that a template's reduction works on.
#include "ReducedCopy.h"

#include <cstring>

#include "sqlite/SQLiteConnection.h"

#include "base/CString.h"

namespace Weldment {

// An image in memory stands for the temporary file: nothing is left behind in a shared folder when the
// reduction fails, and the source's open transaction does not stand in the way as it would for a backup.
ReducedCopy::ReducedCopy(sqlite3* source) {
  if (!source) return;
  sqlite3_int64 size = 0;
  unsigned char* image = ::sqlite3_serialize(source, "main", &size, 0);
  if (!image) return;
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

}  // namespace Weldment
