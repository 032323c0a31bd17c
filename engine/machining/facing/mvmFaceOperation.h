// One facing pass of a stock side: a pass of a facing tool (tool type 3) at one surface finish, priced on
// a lathe from a TurnOperationCost row when the body is turned, and on a mill from a MillOperationCost row
// otherwise. The pass's volume comes from its facing feature, split by the finishing depths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mvmMillMachineCostInfo.h"
#include "mvmOperationBase.h"
#include "mvmTurnMachineCostInfo.h"

namespace Weldment {

class mvmFaceFeatInterface;

// The removal rate of a facing pass on a lathe (cubic metres per minute) from the row's surface speed S,
// feed Fr and depth of cut and the stock diameter d. A spindle that would turn faster than maxRpm is held
// there, and the cut then runs at the surface speed the held spindle gives at that diameter, so the rate
// falls off smoothly past the limit instead of jumping to another formula.
double LatheFaceRemovalRate(double S, double Fr, double depth, double diameter, double maxRpm);

class MRV_EXPORT_CLASS mvmFaceOperation : public mvmPassOperationBase {
 public:
  mvmFaceOperation(mvmFaceFeatInterface* owner, int32_t finish);
  mvmFaceOperation(const mvmFaceOperation& source);
  mvmFaceOperation& operator=(const mvmFaceOperation& source);
  ~mvmFaceOperation() override;

  // Chooses the row (the user's, the stored one, else a search over the candidate machines); valid tells
  // whether one was found. Template errors reach the caller.
  void SelectCostRow();
  void Prepare() { SelectCostRow(); }
  // 0 when priced; 1 without template, row or the row's machine, or when the row cannot time the pass.
  // Sets computed.
  int CalculateTime();
  // Prices the pass; true when it could not.
  bool Calculate() { return CalculateTime() != 0; }
  // The allowance r of the row in use, in metres; 0 without one.
  double GetFinishingOffset() const;
  // The feature the pass belongs to; a copied pass is bound to its new feature.
  void SetOwner(mvmFaceFeatInterface* owner);

  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  // The last calculation priced the pass; not stored.
  bool computed = false;
  mvmTurnMachineCostInfo turnRow;
  mvmMillMachineCostInfo millRow;
  // Turned body: S, H, depth, Fr, r; milled body: Fr, D, S, depth, r. Metres.
  double S = 0.0;
  double H = 0.0;
  double D = 0.0;
  double depth = 0.0;
  double Fr = 0.0;
  double r = 0.0;
  double toolEngagement = 100.0;

 protected:
  std::optional<int32_t> ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                 int32_t materialId) override;
  bool SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                 int32_t materialId) override;
  void TakeFoundRow() override;

 private:
  // The body is turned: lathe rows and rates.
  bool IsTurned() const;
  int CalculateTurned();
  int CalculateMilled();
  // The volume the feature removes with this pass's finish, never below 0.
  double PassVolume();

  mvmFaceFeatInterface* m_face;
  std::unique_ptr<mvmTurnMachineCostInfo> foundTurnRow;
  std::unique_ptr<mvmMillMachineCostInfo> foundMillRow;
};

}  // namespace Weldment
