// Multibody template: the reduced copy of the rows one costed part uses, kept in its host document.
#include "ReducedCopy.h"
#include "multibody/WeldmentTemplate.h"

namespace Weldment {

// The multibody copy keeps the template's read_only flag and is not compacted. A reduction that stops
// half way would put other rows into the document than the part uses: then no copy is made.
std::vector<uint8_t> WeldmentTemplate::ReduceToUsedData(const WeldmentUsedData& used) {
  ReducedCopy copy(m_frame.Working());
  const bool reduced =
      copy.IsOpen() && copy.MakeIdTable(u"CustomToLeave", used.custom_operation_ids) &&
      copy.Run(u"DELETE FROM CustomOperation WHERE id NOT IN CustomToLeave;") && copy.Run(u"DROP TABLE CustomToLeave;") &&
      copy.MakeIdTable(u"WeldOperationsToLeave", used.weld_bead_ids) &&
      copy.Run(u"DELETE FROM Weldment WHERE id NOT IN WeldOperationsToLeave;") &&
      copy.Run(u"DROP TABLE WeldOperationsToLeave;") &&
      copy.MakeIdTable(u"FilletWeldOperationsToLeave", used.fillet_bead_cost_ids) &&
      copy.Run(u"DELETE FROM FilletBeadCost WHERE id NOT IN FilletWeldOperationsToLeave;") &&
      copy.Run(u"DROP TABLE FilletWeldOperationsToLeave;");
  return reduced ? copy.Bytes() : std::vector<uint8_t>{};
}

}  // namespace Weldment
