// The mill page in the copy-as and modify dialog: how a copied row is stored.
#include "MillCopyAsModifyTab.h"

namespace Weldment::Machining {

bool MillCopyAsModifyTab::WriteCopiedRecord(mvmMillMachineCostInfo& w) {
  // r is not compared; the engagement ratio within 0.01.
  if (m_pTemplate->MillOperationCostRowExists(w.general_id, w.material_id, w.machine_id, w.tool_type,
                                              w.surface_finish, w.D, w.Fr, w.S, w.depth, w.tool_engagement_ratio))
    return false;
  m_pTemplate->SetMillOperationCost(w);
  return true;
}

}  // namespace Weldment::Machining
