// The option of the assembly-operation box: the selection box takes components and sub-assemblies, and the
// live summary prices a temporary assembly operation (a time at an hourly rate, once or per component) on
// the host selection. It has no radio buttons of its own: the box keeps the once-or-per-component choice.
#pragma once

#include <cstdint>

#include "AssemblyConfigInterface.h"
#include "NewOpOption.h"

namespace Weldment {

class AssemblyOperationNewOp : public ComponentNewOp<AssemblyConfigInterface> {
 public:
  AssemblyOperationNewOp(HINSTANCE resources, AssemblyConfigInterface* owner, PropertyPageLabelInterface* summaryLabel,
                         PropertyPageSelectionBoxInterface* selectionBox);

  void Activate(bool selectAll) override;
  void Deactivate() override;
  void OnModeChanged() override {}
  int32_t GetKind() override { return 10; }
  // Nothing to toggle: the mode belongs to the box's radio buttons.
  void ToggleMode() override {}
  // The time in seconds, the hourly rate, the setup distribution and the unit type (29 per component,
  // 30 once); a zero line without time, rate or selected component.
  void UpdateSummary(double seconds, double hourlyRate, int32_t setupDistribution, int32_t unitType) override;
  bool Validate() override { return true; }
};

}  // namespace Weldment
