// The box of the cutting machines (template table CutOperation) on the machine page.
#pragma once

#include "CutMachineGridDialogBase.h"

namespace Weldment::Machining {

class CuttingGridDialog : public CutMachineGridDialogBase {
  DECLARE_DYNAMIC(CuttingGridDialog)

 public:
  CuttingGridDialog(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
      : CutMachineGridDialogBase(hResourceModule, hOwnModule, pParent, CutMachineTable::Cutting) {}
};

}  // namespace Weldment::Machining
