// The row reader of a record whose column map belongs to the machining kind although the record type is
// shared with other kinds (setup costs, rules): the reader contract of TemplateReader with the map
// given as a parameter.
#pragma once

#include <memory>

#include "TemplateErrorException.h"
#include "TemplateReaderInterface.h"
#include "sqlite/Query.h"

#include "base/CString.h"

#include <sqlite3.h>

namespace Weldment {

template <class T, class Map>
class MachiningRecordReader : public TemplateReaderInterface<T> {
 public:
  MachiningRecordReader(sqlite3* db, const char16_t* sql) : m_query(std::make_unique<MvcSQLite::Query>()) {
    if (m_query->Prepare(db, sql, false) != SQLITE_OK) {
      throw TemplateErrorException("a machining template query could not be prepared: " + CString(sql).ToUtf8());
    }
  }

  void Reset() override {
    if (m_query->Reset() != SQLITE_OK) throw TemplateErrorException("a machining template query could not be reset");
    m_exhausted = false;
  }

  std::unique_ptr<T> GetNext() override {
    if (!StepToRow()) return nullptr;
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
  // A finished statement is not stepped again (SQLite would start it over) until Reset.
  bool StepToRow() {
    if (m_exhausted) return false;
    m_exhausted = m_query->Step() != SQLITE_ROW;
    return !m_exhausted;
  }

  std::unique_ptr<MvcSQLite::Query> m_query;
  bool m_exhausted = false;
};

}  // namespace Weldment
