// The entries of the menu for several removal volumes or several of their operations: setup group,
// machine, tool type or cost per volume, the tool families, saving the removal volumes, giving volumes
// made from slots back to milling, one tool row for all operations. One recalculation per picked entry;
// the cost-per-volume dialog stores through this manager into every volume of the remembered selection.
#pragma once

#include <cstdint>

#include "MultiSelectionMenu.h"
#include "mvmCostPerVolumeDialog.h"

namespace Weldment {
class VolumeFeatureInterface;
}

namespace Weldment::Machining {

class MultiVolumeMenuManager : public MultiSelectionMenuBase, public CostPerVolumeTarget {
 public:
  MultiVolumeMenuManager(HMODULE hostResourceModule, HMODULE resourceModule)
      : MultiSelectionMenuBase(hostResourceModule, resourceModule) {}

  void AppendSetupMenu(mvcEventMenu& menu, Selection selection);
  void AppendMachineMenu(mvcEventMenu& menu, Selection selection);
  void AppendCostMethodMenu(mvcEventMenu& menu, Selection selection);
  void AppendMillToolTypeMenu(mvcEventMenu& menu, Selection selection);
  void AppendDrillToolTypeMenu(mvcEventMenu& menu, Selection selection);
  void AppendTurnToolTypeMenu(mvcEventMenu& menu, Selection selection);
  void AppendSaveVolumesCommand(mvcEventMenu& menu);
  void AppendUnlinkCommand(mvcEventMenu& menu, Selection selection);
  void AppendOperationEntries(mvcEventMenu& menu, Selection selection);

  void OnSetSetupGroup(CString name, Selection selection);
  void OnSetMachine(int32_t machineId, Selection selection);
  void OnSetToolType(int32_t toolType, Selection selection);
  void OnUnlinkVolumes(Selection selection);
  void OnSetOperationTool(int32_t rowId, Selection selection);
  void OnSaveVolumesAsPart();
  void OnEditCostPerVolume();

  // CostPerVolumeTarget: the volumes of the remembered rows, feature rows and operation rows alike.
  MachiningBodyInterface* GetCostPerVolumeBody() override { return GetBody(); }
  void ApplyCostPerVolume(int32_t kind, double value) override;

  const Selection& GetRememberedSelection() const { return m_remembered; }

  // 0 milling, 1 hole-making, 2 turning shared by every selected volume row (operation rows: their
  // volume's); 3 when they differ or none has a volume.
  static int32_t CommonFeatureCalculationType(const Selection& selection);
  static int32_t CommonOperationCalculationType(const Selection& selection);
  // 1 all costed per volume, 0 all on a tool type, -1 mixed or not chosen.
  static int32_t CommonFeatureCostPerVolumeState(const Selection& selection);
  static int32_t CommonOperationCostPerVolumeState(const Selection& selection);

 private:
  void AppendFamilyMenu(mvcEventMenu& menu, const Selection& selection, unsigned caption, int32_t calculationType);

  Selection m_remembered;
};

}  // namespace Weldment::Machining
