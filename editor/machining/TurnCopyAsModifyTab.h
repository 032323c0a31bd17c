// The turning page in the copy-as and modify dialog (title text 4323); with a tool-type-7 row among the
// selected, finish 1 only.
#pragma once

#include "TurnTab.h"
#include "mteMachineCopyAsPage.h"

namespace Weldment::Machining {

class TurnCopyAsModifyTab : public mteMachineCopyAsPage<TurnTab, mvmTurnMachineCostInfo> {
 public:
  using mteMachineCopyAsPage::mteMachineCopyAsPage;

 protected:
  void AdjustCopiedKeys(mvmTurnMachineCostInfo& record) override;
  bool WriteCopiedRecord(mvmTurnMachineCostInfo& record) override;
};

}  // namespace Weldment::Machining
