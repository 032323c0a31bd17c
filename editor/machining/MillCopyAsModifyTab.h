// The mill page in the copy-as and modify dialog (title text 4113); the finish restriction of a face-mill
// selection holds here.
#pragma once

#include "MillTab.h"
#include "mteMachineCopyAsPage.h"

namespace Weldment::Machining {

class MillCopyAsModifyTab : public mteMachineCopyAsPage<MillTab, mvmMillMachineCostInfo> {
 public:
  using mteMachineCopyAsPage::mteMachineCopyAsPage;

 protected:
  bool WriteCopiedRecord(mvmMillMachineCostInfo& record) override;
};

}  // namespace Weldment::Machining
