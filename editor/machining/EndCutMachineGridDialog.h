// The box of the end-cut machines (template table EndCutMachine) on the machine page.
#pragma once

#include "CutMachineGridDialogBase.h"

namespace Weldment::Machining {

class EndCutMachineGridDialog : public CutMachineGridDialogBase {
  DECLARE_DYNAMIC(EndCutMachineGridDialog)

 public:
  EndCutMachineGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
      : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent, CutMachineTable::EndCut) {}
};

}  // namespace Weldment::Machining
