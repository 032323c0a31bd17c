// The steps that make a hole: drilling, counter-drilling (counterbore or countersink), tapping and the
// additional steps a user or a template rule adds. Each step picks one DrillOperationCost row by tool type
// and diameter on the candidate machines, derives a removal rate from the row and the machine's spindle
// limit, and prices the volume it removes. Lengths are metres, volumes cubic metres, times minutes.
#pragma once

#include <cstdint>
#include <optional>

#include "mvmDrillMachineCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmOperationBase.h"

namespace Weldment {

struct mvmMachineInfo;

// What a step asks of the hole that owns it.
class MRV_EXPORT_CLASS mvmHoleStepOwnerInterface : public mvmHoleInterface {
 public:
  // Drilling depth, counterbore or countersink included.
  virtual double GetDepth() const = 0;
  virtual double GetCounterDepth() const = 0;
  virtual double GetCounterDiameter() const = 0;
  virtual double GetThreadDiameter() const = 0;
  // 1 counterbore, 2 countersink, other values plain.
  virtual int32_t GetHoleType() const = 0;
  virtual bool HasSubHoles() const = 0;
  // The volume of the host's removal body, for holes the host gives no diameter for.
  virtual double GetRemovalVolume() const = 0;
  virtual bool HasAdditionalOperationOfKind(int32_t toolKind) const = 0;
  // The drilling step's row in use and its volume.
  virtual void GetDrillCostRecord(mvmDrillMachineCostInfo& record, double& volume) const = 0;
};

// Tool types of the drilling table the steps use.
enum mvmHoleToolType : int32_t {
  kDrillTool = 1,
  kDrillToolFallback = 2,
  kEnlargingTool = 4,
  kTappingTool = 5,
};

class MRV_EXPORT_CLASS mvmBaseHoleOperation : public mvmOperationBase {
 public:
  explicit mvmBaseHoleOperation(mvmHoleStepOwnerInterface* owner);
  mvmBaseHoleOperation(const mvmBaseHoleOperation&) = default;
  mvmBaseHoleOperation& operator=(const mvmBaseHoleOperation&) = default;
  ~mvmBaseHoleOperation() override = default;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  virtual double GetRemovedVolume() = 0;
  // Row and machine back to none; the machine flags stay.
  virtual void ClearCostRow();
  virtual bool IsToolMatchingHole() const { return toolMatchesHole != 0; }
  virtual int32_t GetCostRowId() const { return costRowId; }
  virtual double GetCost() const { return GetEffectiveCost(); }
  virtual double GetTime() const { return GetEffectiveTime(); }
  virtual double GetVolume() const { return removedVolume; }
  virtual bool HasUserCost() const { return userCost >= 0.0; }
  virtual bool HasUserTime() const { return userTime >= 0.0; }
  virtual void SetUserCostRowId(int32_t rowId) { userCostRowId = rowId; }
  virtual void SetUserCost(double value);
  virtual void SetUserTime(double value);
  virtual const CString& GetFormulaText() const { return formulaText; }
  // flags: 2 keeps the user cost, 4 the user time.
  virtual void Reset(int32_t flags);
  // Chooses the row and prices the step; true when the step could not be priced.
  virtual bool Calculate() = 0;
  virtual int32_t GetMachineId() const { return machineId; }
  // The user's machine: a different id restricts the next row choice to it and keeps the drill rule off.
  virtual void SetMachineId(int32_t id);
  virtual const mvmDrillMachineCostInfo& GetCostRow() const { return costRow; }
  // Only the drilling step reacts: the next smaller drill when the hole is also enlarged.
  virtual void SelectSecondDrillRow(mvmDrillMachineCostInfo& /*row*/, int32_t /*materialId*/) {}

  // Chooses costRowId and machineId for the tool type and the diameter (metres). A user row that the
  // template no longer holds falls back to the search and sets userRowMissing.
  void SelectCostRow(int32_t toolType, double diameter);
  bool IsUserRowMissing() const { return userRowMissing; }
  bool IsComputed() const { return computed; }
  mvmHoleStepOwnerInterface* GetHole() const { return hole; }
  void SetOwner(mvmHoleStepOwnerInterface* owner) {
    hole = owner;
    feature = owner;
  }

  int32_t toolMatchesHole = 0;
  double removedVolume = 0.0;
  // Negation of the last Calculate result.
  bool computed = false;
  mvmDrillMachineCostInfo costRow;
  // Key of an additional step in its hole's list (the rule that added it); 0 for the fixed steps.
  int32_t operationKey = 0;

 protected:
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                 int32_t materialId) override;
  bool SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                 int32_t materialId) override;
  void TakeFoundRow() override {}

  // Prices removedVolume (or the host's removal volume) from row costRowId; true when not priced.
  bool PriceFromRow();
  // The same for an enlarging step: no predrill choice and no exact-tool test.
  bool PriceEnlargingFromRow();
  // A row diameter in metres by the template's unit; as stored without template info.
  double RowDiameterInMetres(double D) const;
  // Starts a calculation: cost and time 0, no text.
  void ClearResults();

  mvmHoleStepOwnerInterface* hole = nullptr;
  bool userRowMissing = false;
  // The row the last choice read, so that pricing does not read it again.
  std::optional<mvmDrillMachineCostInfo> chosenRow;

 private:
  bool Price(bool enlarging);
  int32_t searchToolType = 0;
  double searchDiameter = 0.0;
};

class MRV_EXPORT_CLASS mvmDrillOperation : public mvmBaseHoleOperation {
 public:
  using mvmBaseHoleOperation::mvmBaseHoleOperation;
  double GetRemovedVolume() override;
  bool Calculate() override;
  void SelectSecondDrillRow(mvmDrillMachineCostInfo& row, int32_t materialId) override;
};

class MRV_EXPORT_CLASS mvmCDrillOperation : public mvmBaseHoleOperation {
 public:
  using mvmBaseHoleOperation::mvmBaseHoleOperation;
  double GetRemovedVolume() override;
  bool Calculate() override;
};

class MRV_EXPORT_CLASS mvmTappingOperation : public mvmBaseHoleOperation {
 public:
  using mvmBaseHoleOperation::mvmBaseHoleOperation;
  double GetRemovedVolume() override;
  bool Calculate() override;
};

class MRV_EXPORT_CLASS mvmAdditionalOperation : public mvmBaseHoleOperation {
 public:
  using mvmBaseHoleOperation::mvmBaseHoleOperation;
  ~mvmAdditionalOperation() override = default;
  double GetRemovedVolume() override;
  bool Calculate() override;

  // The tool type of the step's row (4 enlarges the drilled hole); not persisted.
  int32_t toolKind = 0;
};

}  // namespace Weldment
