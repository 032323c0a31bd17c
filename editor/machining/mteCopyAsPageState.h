// What a machining copy-as page keeps for the copy-as and modify dialog: the records it was given, the
// common record, and what it wrote (new ids, updated records) or could not write (the grid rows refused).
#pragma once

#include <vector>

#include "pages/mteModifyCopyAsDlg.h"

namespace Weldment::Machining {

template <class Record>
class mteCopyAsPageState : public mteCopyAsRecordsPage<Record> {
 public:
  void SetCopyAsData(std::vector<Record> records, Record common) override {
    m_records = std::move(records);
    m_common = std::move(common);
  }
  void GetCopyAsResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const override {
    newIds = m_newIds;
    updated = m_updated;
  }
  std::vector<int> GetFailedRows() const override { return m_failedRows; }
  const Record& GetCommon() const { return m_common; }

 protected:
  std::vector<Record> m_records;
  Record m_common;
  std::vector<int32_t> m_newIds;
  std::vector<Record> m_updated;
  std::vector<int> m_failedRows;
};

}  // namespace Weldment::Machining
