// One set of costing options: where the user overrides the costing template for machined and sheet-metal
// bodies, in a unit system of its own. Getters and setters only read and store. A set handed across
// libraries (PartInterface::CreateCostingOptions) is freed through the interface: its virtual destructor
// runs the making library's own.
#pragma once

#include "mrvExport.h"

class mvuStreamWriter;
class mvuStreamReader;

namespace Weldment {

class MRV_EXPORT_CLASS CostingOptionsInterface {
 public:
  virtual int GetRemovedMaterialProcessingType() const = 0;
  virtual void SetRemovedMaterialProcessingType(const int& value) = 0;
  virtual void SetVolumeFeatureCalculationType(const int& value) = 0;
  virtual int GetVolumeFeatureCalculationType() const = 0;
  virtual int GetDefaultMachiningOperationTool() const = 0;
  virtual void SetDefaultMachiningOperationTool(const int& value) = 0;
  // Kinds 1 roughing, 2 semi-finishing, 3 finishing; another kind reads 0.0 and stores nothing.
  virtual double GetCostPerVolume(int kind) const = 0;
  virtual void SetCostPerVolume(const double& value, int kind) = 0;
  virtual int GetSlotFeatureRecognitionType() const = 0;
  virtual void SetSlotFeatureRecognitionType(const int& value) = 0;
  virtual void SetDefaultFinishingOperation(const int& value) = 0;
  virtual int GetDefaultFinishingOperation() const = 0;
  virtual void SetUseOffsetBasedFinishing(const int& value) = 0;
  virtual int GetUseOffsetBasedFinishing() const = 0;
  // Kinds 2 and 3 only.
  virtual void SetFinishingOffset(const double& value, int kind) = 0;
  virtual double GetFinishingOffset(int kind) const = 0;
  virtual void Write(mvuStreamWriter& writer) const = 0;
  // Throws mvuStreamReader::mvuReadError when the record is cut short.
  virtual void Read(mvuStreamReader& reader) = 0;
  virtual void SetUnitSystem(int unitSystem) = 0;
  virtual int GetUnitSystem() const = 0;
  virtual unsigned char GetSimpleCostingChanged() const = 0;
  virtual void SetSimpleCostingChanged(bool changed) = 0;
  virtual unsigned char GetSlotRecognitionChanged() const = 0;
  virtual void SetSlotRecognitionChanged(bool changed) = 0;
  virtual void SetCustomHemCost(const double& value) = 0;
  virtual void SetCustomBendCost(const double& value) = 0;
  virtual void SetCustomLibraryFeatureCost(const double& value) = 0;
  virtual double GetCustomHemCost() const = 0;
  virtual double GetCustomBendCost() const = 0;
  virtual double GetCustomLibraryFeatureCost() const = 0;
  virtual int GetUseCustomBendCost() const = 0;
  virtual void SetUseCustomBendCost(const int& value) = 0;
  virtual int GetUseCustomHemCost() const = 0;
  virtual void SetUseCustomHemCost(const int& value) = 0;
  virtual int GetUseCustomLibraryFeatureCost() const = 0;
  virtual void SetUseCustomLibraryFeatureCost(const int& value) = 0;
  // The change flags are not compared; doubles compare exactly, so a NaN is never equal.
  virtual bool IsEqual(const CostingOptionsInterface& other) const = 0;
  // Takes every value `other` holds, the change flags excepted; the set lists its own values, so one
  // added later is copied too.
  virtual void CopyValuesFrom(const CostingOptionsInterface& other) = 0;
  virtual int GetShowUndeterminedSlotsInNCAFolder() const = 0;
  virtual void SetShowUndeterminedSlotsInNCAFolder(const int& value) = 0;
  virtual int GetPocketFeatureRecognitionType() const = 0;
  virtual void SetPocketFeatureRecognitionType(const int& value) = 0;
  virtual unsigned char GetPocketRecognitionChanged() const = 0;
  virtual void SetPocketRecognitionChanged(bool changed) = 0;
  // Whether holes may be costed as milling features (0: not). The "Pocket Recognition" setting: milled
  // holes are costed as pockets.
  virtual int GetHoleMillingOption() const = 0;

  virtual ~CostingOptionsInterface() = default;
};

}  // namespace Weldment
