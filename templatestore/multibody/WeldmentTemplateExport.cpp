// Multibody template: the reduced copy of the rows one costed part uses, kept in its host document.
#include "ReducedCopy.h"
#include "multibody/WeldmentTemplate.h"

namespace Weldment {

namespace {

// The multibody copy keeps the template's read_only flag and is not compacted.
bool Reduce(ReducedCopy& copy, const WeldmentUsedData& used) {
  return copy.IsOpen() && copy.MakeIdTable(u"CustomToLeave", used.custom_operation_ids) &&
         copy.Run(u"DELETE FROM CustomOperation WHERE id NOT IN CustomToLeave;") &&
         copy.Run(u"DROP TABLE CustomToLeave;") && copy.MakeIdTable(u"WeldOperationsToLeave", used.weld_bead_ids) &&
         copy.Run(u"DELETE FROM Weldment WHERE id NOT IN WeldOperationsToLeave;") &&
         copy.Run(u"DROP TABLE WeldOperationsToLeave;") &&
         copy.MakeIdTable(u"FilletWeldOperationsToLeave", used.fillet_bead_cost_ids) &&
         copy.Run(u"DELETE FROM FilletBeadCost WHERE id NOT IN FilletWeldOperationsToLeave;") &&
         copy.Run(u"DROP TABLE FilletWeldOperationsToLeave;");
}

// Everything the reduction reads of the usage, in one list; other_ids is not read.
std::vector<int64_t> UsageKey(const WeldmentUsedData& used) {
  std::vector<int64_t> key;
  for (const std::vector<int32_t>* ids : {&used.custom_operation_ids, &used.weld_bead_ids, &used.fillet_bead_cost_ids}) {
    key.push_back(static_cast<int64_t>(ids->size()));
    key.insert(key.end(), ids->begin(), ids->end());
  }
  return key;
}

}  // namespace

// A reduction that stops half way would put other rows into the document than the part uses: then no
// copy is made.
std::vector<uint8_t> WeldmentTemplate::ReduceToUsedData(const WeldmentUsedData& used) {
  ReducedCopy copy(m_frame.Working());
  return Reduce(copy, used) ? copy.Bytes() : std::vector<uint8_t>{};
}

// A configuration saved again exports what it exported before: the kept copy of the same content and
// usage is given (see ExportReducedCopy).
std::vector<uint8_t> WeldmentTemplate::ExportUsedDataToBuffer(const WeldmentUsedData& used) {
  return ExportReducedCopy(m_frame.Working(), UsageKey(used), [&used](ReducedCopy& copy) { return Reduce(copy, used); });
}

}  // namespace Weldment
