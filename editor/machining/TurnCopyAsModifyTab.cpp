// The turning page in the copy-as and modify dialog: its rule on a copied row's finish and how the row is
// stored.
#include "TurnCopyAsModifyTab.h"

namespace Weldment::Machining {

namespace {

constexpr UINT kTurnCopyTextFinishWithoutR = 4121;

}  // namespace

// Tool type 7 has finish 1 only, whatever finish the row had.
void TurnCopyAsModifyTab::AdjustCopiedKeys(mvmTurnMachineCostInfo& w) {
  if (w.tool_type != m_machinePage.fixedFinishToolType) return;
  w.surface_finish = kFinishWithoutR;
  w.surface_finish_text = LoadText(kTurnCopyTextFinishWithoutR);
}

bool TurnCopyAsModifyTab::WriteCopiedRecord(mvmTurnMachineCostInfo& w) {
  // The page's own equal-row rule (H for tool types 4-6); a row equal to itself counts, so a modify without
  // a change writes nothing.
  mvmTurnMachineCostInfo key = w;
  key.id = 0;
  if (HasOtherEqualRow(key, w.surface_finish != kFinishWithoutR)) return false;
  m_pTemplate->SetTurnOperationCost(w);
  return true;
}

}  // namespace Weldment::Machining
