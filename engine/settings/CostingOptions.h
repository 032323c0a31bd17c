// One set of costing options: the user's overrides of the costing template for machined and sheet-metal
// bodies. The user's saved set lives in the registry; bodies and documents may carry their own sets
// (CostingOptionsManager), which travel in the document's costing record. Plain values, freely copied.
#pragma once

#include "CostingOptionsInterface.h"

#include "base/CString.h"

namespace Weldment {

class CostingOptions : public CostingOptionsInterface {
 public:
  CostingOptions() = default;
  CostingOptions(const CostingOptions&) = default;
  CostingOptions& operator=(const CostingOptions&) = default;
  // The defaults, then every value the registry holds under the root's "Costing Options".
  explicit CostingOptions(CString registryRoot);
  virtual ~CostingOptions() = default;

  // category -1 writes everything, 0 the sheet-metal values, 1 the machining values; every category
  // writes the unit system, and values behind a switch that is off keep what the registry held.
  void SaveToRegistry(int category, const CString& registryRoot) const;

  int GetRemovedMaterialProcessingType() const override { return m_simpleCosting; }
  void SetRemovedMaterialProcessingType(const int& value) override { m_simpleCosting = value; }
  void SetVolumeFeatureCalculationType(const int& value) override { m_costPerVolumeRemoved = value; }
  int GetVolumeFeatureCalculationType() const override { return m_costPerVolumeRemoved; }
  int GetDefaultMachiningOperationTool() const override { return m_defaultMachiningOperation; }
  void SetDefaultMachiningOperationTool(const int& value) override { m_defaultMachiningOperation = value; }
  double GetCostPerVolume(int kind) const override;
  void SetCostPerVolume(const double& value, int kind) override;
  int GetSlotFeatureRecognitionType() const override { return m_slotRecognition; }
  void SetSlotFeatureRecognitionType(const int& value) override { m_slotRecognition = value; }
  void SetDefaultFinishingOperation(const int& value) override { m_defaultFinishingOperation = value; }
  int GetDefaultFinishingOperation() const override { return m_defaultFinishingOperation; }
  void SetUseOffsetBasedFinishing(const int& value) override { m_offsetBasedFinishing = value; }
  int GetUseOffsetBasedFinishing() const override { return m_offsetBasedFinishing; }
  void SetFinishingOffset(const double& value, int kind) override;
  double GetFinishingOffset(int kind) const override;
  void Write(mvuStreamWriter& writer) const override;
  void Read(mvuStreamReader& reader) override;
  void SetUnitSystem(int unitSystem) override { m_unitSystem = unitSystem; }
  int GetUnitSystem() const override { return m_unitSystem; }
  unsigned char GetSimpleCostingChanged() const override { return m_simpleCostingChanged; }
  void SetSimpleCostingChanged(bool changed) override { m_simpleCostingChanged = changed; }
  unsigned char GetSlotRecognitionChanged() const override { return m_slotRecognitionChanged; }
  void SetSlotRecognitionChanged(bool changed) override { m_slotRecognitionChanged = changed; }
  void SetCustomHemCost(const double& value) override { m_customHemCost = value; }
  void SetCustomBendCost(const double& value) override { m_customBendCost = value; }
  void SetCustomLibraryFeatureCost(const double& value) override { m_customLibraryFeatureCost = value; }
  double GetCustomHemCost() const override { return m_customHemCost; }
  double GetCustomBendCost() const override { return m_customBendCost; }
  double GetCustomLibraryFeatureCost() const override { return m_customLibraryFeatureCost; }
  int GetUseCustomBendCost() const override { return m_useCustomBendCost; }
  void SetUseCustomBendCost(const int& value) override { m_useCustomBendCost = value; }
  int GetUseCustomHemCost() const override { return m_useCustomHemCost; }
  void SetUseCustomHemCost(const int& value) override { m_useCustomHemCost = value; }
  int GetUseCustomLibraryFeatureCost() const override { return m_useCustomLibraryFeatureCost; }
  void SetUseCustomLibraryFeatureCost(const int& value) override { m_useCustomLibraryFeatureCost = value; }
  bool IsEqual(const CostingOptionsInterface& other) const override;
  void CopyValuesFrom(const CostingOptionsInterface& other) override;
  int GetShowUndeterminedSlotsInNCAFolder() const override { return m_showUndeterminedSlots; }
  void SetShowUndeterminedSlotsInNCAFolder(const int& value) override { m_showUndeterminedSlots = value; }
  int GetPocketFeatureRecognitionType() const override { return m_pocketRecognition; }
  void SetPocketFeatureRecognitionType(const int& value) override { m_pocketRecognition = value; }
  unsigned char GetPocketRecognitionChanged() const override { return m_pocketRecognitionChanged; }
  int GetHoleMillingOption() const override { return m_pocketRecognition; }
  void SetPocketRecognitionChanged(bool changed) override { m_pocketRecognitionChanged = changed; }

  // Requests between the options dialog and the machined bodies' volume features; not stored.
  bool GetVolumeRecalcRequest() const { return m_volumeRecalcRequest; }
  void SetVolumeRecalcRequest(bool request) { m_volumeRecalcRequest = request; }
  bool GetVolumeRebuildRequest() const { return m_volumeRebuildRequest; }
  void SetVolumeRebuildRequest(bool request) { m_volumeRebuildRequest = request; }
  bool GetVolumeResetRequest() const { return m_volumeResetRequest; }
  void SetVolumeResetRequest(bool request) { m_volumeResetRequest = request; }

 private:
  void ReadFromRegistry(const CString& registryRoot);

  int m_simpleCosting = 0;
  int m_defaultMachiningOperation = 0;
  int m_costPerVolumeRemoved = 0;
  double m_costPerVolume[3] = {0.0, 0.0, 0.0};
  int m_slotRecognition = 1;
  int m_defaultFinishingOperation = 1;
  int m_offsetBasedFinishing = 0;
  double m_finishingOffset[2] = {0.0, 0.0};  // kinds 2 and 3
  unsigned char m_slotRecognitionChanged = 0;
  int m_showUndeterminedSlots = 0;
  int m_pocketRecognition = 1;
  unsigned char m_pocketRecognitionChanged = 0;
  int m_useCustomBendCost = 0;
  int m_useCustomHemCost = 0;
  int m_useCustomLibraryFeatureCost = 0;
  double m_customHemCost = 0.0;
  double m_customBendCost = 0.0;
  double m_customLibraryFeatureCost = 0.0;
  int m_unitSystem = 0;
  unsigned char m_simpleCostingChanged = 0;
  bool m_volumeRecalcRequest = false;
  bool m_volumeRebuildRequest = false;
  bool m_volumeResetRequest = false;
};

// Converts the lengths and the per-volume costs of a set to another unit system (0 inch, 1 millimetre)
// and records it; the same system or -1 changes nothing.
void ConvertOptionsUnits(CostingOptions& options, int unitSystem);

}  // namespace Weldment
