// The row reader over a statement a machining template keeps between calls (FinderStatements::Lend):
// the statement goes back reset when the reader goes. Reads as a reader over a statement of its own does:
// a finished reader stays at its end until Reset. The column map is the record's RowMapping unless a
// kind reads its record by its own map (Map::Fill).
#pragma once

#include <memory>
#include <utility>

#include "TemplateErrorException.h"
#include "TemplateReaderInterface.h"
#include "machining/FinderStatements.h"
#include "sqlite/RowMapping.h"

#include <sqlite3.h>

namespace Weldment {

template <class T, class Map = RowMapping<T>>
class KeptStatementReader : public TemplateReaderInterface<T> {
 public:
  explicit KeptStatementReader(std::shared_ptr<KeptStatement> kept) : m_kept(std::move(kept)) {}
  ~KeptStatementReader() override {
    m_kept->query.Reset();
    m_kept->lent = false;
  }

  void Reset() override {
    if (m_kept->query.Reset() != SQLITE_OK) throw TemplateErrorException("a template query could not be reset");
    m_exhausted = false;
  }
  std::unique_ptr<T> GetNext() override {
    if (!StepToRow()) return nullptr;
    auto record = std::make_unique<T>();
    Map::Fill(m_kept->query, *record);
    return record;
  }
  bool ReadNext(T& record) override {
    if (!StepToRow()) return false;
    Map::Fill(m_kept->query, record);
    return true;
  }
  void Step() override {
    if (!StepToRow()) throw TemplateErrorException("no further row");
  }

 private:
  bool StepToRow() {
    if (m_exhausted) return false;
    m_exhausted = m_kept->query.Step() != SQLITE_ROW;
    return !m_exhausted;
  }

  std::shared_ptr<KeptStatement> m_kept;
  bool m_exhausted = false;
};

}  // namespace Weldment
