// One pass of a removal-volume feature. It is priced either by volume rate (the pass's removed volume
// times a cost per volume from the costing options or the user) or by machining method, like a milling,
// drilling or turning pass, from a cost row of the body's machining template. The feature decides the
// method by its tool code (0-2 milling, 3-4 drilling, 5, 6, 8-11 turning) and supplies the volumes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mvmMillMachineCostInfo.h"
#include "mvmOperationBase.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment {

class VolumeFeatureInterface;

class MRV_EXPORT_CLASS VolumeOperation : public mvmPassOperationBase {
 public:
  VolumeOperation(VolumeFeatureInterface* owner, int32_t toolCode, int32_t surfaceFinish);
  VolumeOperation(const VolumeOperation& source) = default;
  VolumeOperation& operator=(const VolumeOperation& source) = default;
  ~VolumeOperation() override = default;

  // Milling codes 0-2 search tool types 1-3, drilling codes 3-4 tool types 1-2; 0 (finds nothing) else.
  static int32_t MillToolTypeOf(int32_t toolCode);
  static int32_t DrillToolTypeOf(int32_t toolCode);
  // The inverse of the turning tool types 1-6: codes 5, 6, 8, 9, 10, 11; 7 for anything else.
  static int32_t TurnToolTypeToCode(int32_t toolType);

  // The options' cost per volume of the pass's finish, per cubic metre, unless the user set one above 0.
  void RefreshCostPerVolume();

  void SelectMillingRow();
  void SelectDrillingRow();
  void SelectTurningRow();
  // Stores the result in status: by volume rate when the flag is set, else by the feature's method.
  void CalculateTime(bool byVolumeRate);
  // 0 priced, 3 a finishing pass with neither volume nor finishing offset.
  int CostByVolumeRate();
  // 0 priced; 1 no valid row, machine or usable rate; 2 (milling) no removed volume.
  int CalculateMillingTime();
  int CalculateDrillingTime();
  int CalculateTurningTime();

  // For the calculation text: cubic inches (units 0) or cubic millimetres (units 1); 0 otherwise.
  double ToTemplateVolume(double cubicMetres) const;
  double ToTemplatePerVolume(double perCubicMetre) const;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  VolumeFeatureInterface* GetVolumeFeature() const { return m_volume; }
  void SetOwner(VolumeFeatureInterface* owner);

  // 0 computed, 1 not computed, 2 no removed volume (milling), 3 finishing pass without volume or offset.
  int32_t status = 1;
  int32_t toolCode = 0;
  // The feature's tool code of the row the user picked; 7 none.
  int32_t rowToolCode = 7;
  int32_t volumeStatus = -1;
  mvmTurnMachineCostInfo turnRow;
  mvmMillMachineCostInfo millRow;
  double S = 0.0;
  double Fr = 0.0;
  double r = 0.0;
  double depth = 0.0;
  double H = 0.0;
  double D = 0.0;
  double costPerVolume = 0.0;
  double userCostPerVolume = 0.0;
  double toolEngagement = 100.0;
  // The user's row is no longer in the template: the search chose instead.
  bool staleUserRow = false;

 protected:
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                 int32_t materialId) override;
  bool SearchRow(MachiningTemplateInterface&, const std::vector<int32_t>&, int32_t) override { return false; }
  void TakeFoundRow() override {}

 private:
  // The feature's tool selection changed: the user's row goes; the tool code follows the feature.
  void FollowFeatureTool();
  void RefreshRemovedVolume();

  VolumeFeatureInterface* m_volume;
};

}  // namespace Weldment
