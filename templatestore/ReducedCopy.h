// The reduced copy of a template that a costed part keeps in its host document: a private copy of the
// template's working database, cut down by the kind to the rows one document uses, and handed back as
// the bytes of an SQLite database file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <sqlite3.h>

#include "sqlite/Statement.h"

namespace Weldment {

class ReducedCopy {
 public:
  using Binder = std::function<void(MvcSQLite::Statement&)>;

  // Copies the source's "main" database, unsaved edits included, into a database that lives only in
  // memory; the source and its file are only read. IsOpen answers false when no copy could be made.
  explicit ReducedCopy(sqlite3* source);
  // The same over an image sqlite3_serialize made, which the copy owns from here on.
  ReducedCopy(unsigned char* image, sqlite3_int64 size);
  ~ReducedCopy();
  ReducedCopy(const ReducedCopy&) = delete;
  ReducedCopy& operator=(const ReducedCopy&) = delete;

  bool IsOpen() const { return m_db != nullptr; }
  sqlite3* Connection() const { return m_db; }

  // One statement of the code, its values bound by `bind`; true when it prepared and ran to its end.
  bool Run(const char16_t* sql, const Binder& bind = nullptr);
  // Several statements of the code in one text; true when all of them ran.
  bool RunScript(const char16_t* sql);
  // A temporary table `name` (a name of the code) holding the ids; a repeated id is there already.
  bool MakeIdTable(const char16_t* name, const std::vector<int32_t>& ids);

  // The copy as the bytes of a database file; empty when they cannot be read. Its schema cookie is always
  // 1: the cookie only tells a connection that the schema changed, and it counts how the source was
  // opened and vacuumed, so the same rows read back and exported again would differ in it alone.
  std::vector<uint8_t> Bytes() const;

 private:
  void Adopt(unsigned char* image, sqlite3_int64 size);

  sqlite3* m_db = nullptr;
};

// The reduced copy of the source's "main" database: `reduce` cuts a fresh copy down to the rows `usage`
// stands for (the kind's used rows, flattened), and the copy's bytes are answered; empty when no copy could
// be made or the reduction stopped half way.
//
// Each export copies, cuts down and vacuums the whole template, although the bodies of a part mostly use
// the same rows of the same template and a part saved again exports what it exported before. The copies
// made lately are kept (up to a budget of bytes, the least lately used going first): a source whose
// content is byte for byte that of a kept copy's source, with the same usage, is given that copy's bytes,
// which are what the reduction would make again.
std::vector<uint8_t> ExportReducedCopy(sqlite3* source, const std::vector<int64_t>& usage,
                                       const std::function<bool(ReducedCopy&)>& reduce);

}  // namespace Weldment
