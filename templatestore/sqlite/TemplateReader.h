// The row reader of a record type over one query of a template's working connection. The column map is
// the record's RowMapping unless a kind reads a shared record type by its own map (Map::Fill).
#pragma once

#include <memory>

#include "TemplateErrorException.h"
#include "TemplateReaderInterface.h"
#include "sqlite/Query.h"
#include "sqlite/RowMapping.h"

#include <sqlite3.h>

namespace Weldment {

template <class T, class Map = RowMapping<T>>
class TemplateReader : public TemplateReaderInterface<T> {
 public:
  // Prepares the query (without recording); TemplateErrorException when it does not prepare.
  // Parameters are bound afterwards through GetQuery().
  TemplateReader(sqlite3* db, const char16_t* sql) : m_query(std::make_unique<MvcSQLite::Query>()) {
    if (m_query->Prepare(db, sql, false) != SQLITE_OK) {
      throw TemplateErrorException("a template query could not be prepared: " + CString(sql).ToUtf8());
    }
  }

  void Reset() override {
    if (m_query->Reset() != SQLITE_OK) throw TemplateErrorException("a template query could not be reset");
    m_exhausted = false;
  }

  std::unique_ptr<T> GetNext() override {
    try {
      Step();
    } catch (const TemplateErrorException&) {
      return nullptr;
    }
    auto record = std::make_unique<T>();
    Map::Fill(*m_query, *record);
    return record;
  }

  bool ReadNext(T& record) override {
    if (!StepToRow()) return false;
    Map::Fill(*m_query, record);
    return true;
  }

  void Step() override {
    if (!StepToRow()) throw TemplateErrorException("no further row");
  }

  MvcSQLite::Query& GetQuery() { return *m_query; }

 private:
  // SQLite starts a finished statement over when it is stepped again; a reader at its end stays there
  // until Reset.
  bool StepToRow() {
    if (m_exhausted) return false;
    m_exhausted = m_query->Step() != SQLITE_ROW;
    return !m_exhausted;
  }

  std::unique_ptr<MvcSQLite::Query> m_query;
  bool m_exhausted = false;
};

}  // namespace Weldment
