// A chamfer the host recognises on a machined part, priced as one milling pass over the material it
// removes: the smallest-tool row of the template's chamfer tool type for the body's material (or the
// user's row while it exists), a time from the removed volume and the row's cutting values, and a cost at
// the machine's rates or the body's shop rate. One setup for the row's machine.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "mvmChamferBase.h"
#include "mvmSetupCostFactories.h"

namespace Weldment {

using ChamferBase = mvmChamferBase<mvmChamferInterface, mvmChamferSetupFactory, mvcSetupCostTypeEnum::ChamferSetup, false>;

class MRV_EXPORT_CLASS Chamfer : public ChamferBase {
 public:
  Chamfer(MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper, int32_t id);
  // The copy for another body (the factory's Clone); the removal body is shared.
  Chamfer(const Chamfer& source, MachiningBodyInterface* owner, mvmGeometricWrapper* wrapper);
  ~Chamfer() override = default;

  // Registers the chamfer with mvmChamferFactory under key 11; done once at load time.
  static bool Register();

  mvmFeatureTypeEnum GetFeatureType() const override { return mvmFeatureTypeEnum::Chamfer; }
  // Its rows in the baseline's tables of operations (the baselines' snapshots of operations).
  void AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                std::vector<BaselineOperationItem>& rows) override;
  int32_t GetMillCostRowId() const override { return operationCostId; }
  void GetSetupMachineIds(std::vector<int32_t>& ids) const override;
  void RefreshFromTemplate() override { Recalculate(); }

  void Recalculate();
  // Binds the host item and reads its direction and removed volume; false when excluded or not found.
  bool Rebind();
  bool RebindHost() override { return Rebind(); }
  bool ReclaimHostFeature() override;
  void SetIncluded(bool value) override;
  // The machines with mill rows for the body's material; empty without one.
  std::vector<std::pair<int32_t, CString>> GetMachinesForMaterial() const;
  // The body read at recognition, else (a chamfer read from a record) the host's for its id.
  CComPtr<Morvhost::IBody> GetRemovalBody() const override;

 protected:
  int IncludedSinceVersion() const override { return 7; }

 private:
  // Prices the row; false (cost 0) without row or machine, and also when the row cannot time the chamfer
  // (a template of unknown units, a zero speed, feed or diameter): the time is then 0, never infinite.
  bool CalculateCost(int32_t rowId);

  CComPtr<Morvhost::IBody> removalBody;
};

}  // namespace Weldment
