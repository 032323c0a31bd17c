// The process of a cast, plastic or 3D-printed body: the time per part on the template's molding or
// printing machine, its cost at the machine's rates or the body's shop rate, a user override with its
// text, and the machine's setup spread over the parts, a setup the body groups with its other setups. The
// owner's kind chooses the formula (4 plastic, 5 casting, 6 printing).
//
// Record: machine id INT, first text STR, calculation text STR, name STR, process time (hours) DBL,
// cost override DBL, setup BOOL present, then setup value DBL, setup text STR, setup machine id INT,
// setup time DBL. The computed cost is not stored; the next computation makes it again.
#pragma once

#include <cstdint>
#include <memory>

#include "GeneralBodyInterface.h"
#include "ProcessFeatureInterface.h"
#include "mvcSetupCostInterface.h"

#include "base/CString.h"

namespace Weldment {

class AdditiveFeature;

// The process's machine setup (kind 17): its value and time per part after distribution. It has no user
// cost and no name of its own; it leaves its body's setup groups when it goes.
class MRV_EXPORT_CLASS AdditiveFeatureSetupCost : public mvcSetupCostInterface, public SetupCostBaseInterface {
 public:
  AdditiveFeatureSetupCost(AdditiveFeature* feature, int32_t machineId);
  ~AdditiveFeatureSetupCost() override;
  AdditiveFeatureSetupCost(const AdditiveFeatureSetupCost&) = delete;
  AdditiveFeatureSetupCost& operator=(const AdditiveFeatureSetupCost&) = delete;

  // Record: value DBL, text STR, machine id INT, time DBL.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;
  mvcSetupCostTypeEnum GetType() const override { return mvcSetupCostTypeEnum::AdditiveSetup; }
  mvuVec3d GetDirection() const override { return {}; }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override;
  void SetUserCost(double /*cost*/) override {}
  bool HasUserCost() const override { return false; }
  // A reset setup holds -1 until it is computed again: it costs nothing meanwhile.
  double GetCost() const override { return value > 0.0 ? value : 0.0; }
  void Select(bool /*append*/, bool /*continuing*/) override {}
  // Computed again for the owner's kind; false for an owner of any other kind.
  bool Update() override;
  void SetName(const CString& /*name*/) override {}
  CString GetCostText() const override;
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return time; }
  CString GetSourceName() override { return GetName(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return groupName; }
  void SetGroupName(const CString& name) override { groupName = name; }
  int32_t GetMachineId() const override { return machineId; }
  void SetMachineId(int32_t id) override { machineId = id; }
  bool IsUserDefined() const override { return false; }

  double GetValue() const { return value; }
  void SetValue(double cost) { value = cost; }
  void SetTime(double minutes) { time = minutes; }

 private:
  double value = 0.0;
  CString text;
  int32_t machineId = 0;
  AdditiveFeature* feature;
  double time = 0.0;
  CString groupName;
};

class MRV_EXPORT_CLASS AdditiveFeature : public ProcessFeatureInterface {
 public:
  explicit AdditiveFeature(GeneralBodyInterface* owner);
  // A copy for another owner: the setup keeps its value and machine, its text and time start empty.
  AdditiveFeature(const AdditiveFeature& source, GeneralBodyInterface* owner);
  ~AdditiveFeature() override;
  AdditiveFeature(const AdditiveFeature&) = delete;
  AdditiveFeature& operator=(const AdditiveFeature&) = delete;

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  void Recalculate() override { Compute(0); }
  double GetCost() override { return HasCostOverride() ? costOverride : cost; }
  double GetSetupCost() override { return setup ? setup->GetCost() : 0.0; }
  double GetSetupCostForQuantity(int32_t quantity) override;
  double GetSetupMinutes() override { return setup ? setup->GetTime() : 0.0; }
  int32_t GetMachineId() override { return machineId; }
  void ResetFeature() override;
  mvcSetupCostInterface* GetSetup() override { return setup.get(); }
  GeneralBodyInterface* GetOwner() const { return owner; }
  // The setup's value and time for the owner's kind at quantity q (0: an ordinary run); false for an owner
  // of another kind.
  bool ComputeSetup(int32_t quantity);

  // The process cost per part were `quantity` parts made; everything the computation touches is put back.
  double GetCostForQuantity(int32_t quantity);
  bool HasCostOverride() const { return costOverride >= 0.0; }
  void SetCostOverride(double value) override { costOverride = value; }
  const CString& GetName() const { return name; }
  void SetName(const CString& text) { name = text; }
  const CString& GetCalculationText() const { return calculationText; }
  double GetTimeMinutes() const { return processTime * 60.0; }
  void SetMachineId(int32_t id) override { machineId = id; }
  bool HasSetup() const { return setup != nullptr; }

  GeneralBodyInterface* GetOwnerBody() const override { return owner; }
  CString GetProcessName() const override { return name; }
  CString GetCostFormulaText() const override { return calculationText; }
  // The oriented body exceeds the machine's build envelope along some axis; printed bodies only.
  bool HasExtentWarning() override;
  bool IsCostOverridden() const override { return HasCostOverride(); }
  double GetProcessMinutes() const override { return GetTimeMinutes(); }
  CString GetNotPricedNotice() const override;
  void UpdateProcessData(int32_t quantity) override { ComputeSetup(quantity); }
  void SelectInHost() override;

 private:
  // The time and cost for the owner's kind at quantity q (0: an ordinary run), then the setup.
  void Compute(int32_t quantity);
  // Hours per part of a casting, or of a plastic part with a given cycle time.
  double CycleTimePerPart(const MoldedData& data, int32_t quantity);
  // Hours per part of a plastic part from its cooling time: the wall thickness and the material's thermal
  // data; 0 without them.
  double CoolingTimePerPart(const MoldedData& data, int32_t quantity);
  // Hours per part of a printed part: the printing and the cooling of its layers.
  double PrintTimePerPart();

  GeneralBodyInterface* owner;
  CString firstText;
  CString calculationText;
  CString name;
  int32_t machineId = 0;
  double cost = 0.0;
  double costOverride = -1.0;
  double processTime = 0.0;
  // The sentence of what the last computation lacked (0 when it priced the process); never stored.
  uint32_t unpricedReason = 0;
  std::unique_ptr<AdditiveFeatureSetupCost> setup;
};

}  // namespace Weldment
