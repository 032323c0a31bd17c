// What the machine page asks of each of its machine table boxes: the template, the general settings, the
// number format, and filling or emptying the grid when the page is shown or hidden.
#pragma once

#include "MachiningTemplateInterface.h"
#include "mvcGroupBox.h"
#include "mvmTemplateInfo.h"

namespace Weldment::Machining {

class MachineGridDialogBase : public mvcGroupBox {
 public:
  ~MachineGridDialogBase() override = default;

  virtual void SetTemplate(MachiningTemplateInterface* pTemplate) = 0;
  virtual void SetTemplateInfo(const mvmTemplateInfo& info) = 0;
  virtual void SetGridNumberFormat(const CString& separator, const CString& currency, int metric) = 0;
  virtual void FillGrid() = 0;
  virtual void ClearGrid() = 0;
  // The group box's header picture at the left and no 160-pixel minimum width.
  virtual void SetHeaderLeft(int headerLeft) = 0;
};

}  // namespace Weldment::Machining
