// Facing passes: row choice on lathe or mill rows, the removal rates, time, cost and record.
#include "mvmFaceOperation.h"

#include <algorithm>

#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmFacingBodyInterface.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmMillRemovalRate.h"
#include "mvmTemplateInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Facing tools are tool type 3 in both cost tables.
constexpr int32_t kFacingToolType = 3;
// The shop's formulas use 3.1415, not the full value of pi.
constexpr double kFacingShopPi = 3.1415;

}  // namespace

// Both branches use half the surface speed, so they give the same rate where the spindle just
// reaches maxRpm. With S = 100 and diameter = 0.1 the spindle would need 100 / 0.31415 = 318 rpm;
// a maxRpm of 200 gives 31.4 * Fr * depth in place of 50 * Fr * depth. A zero diameter with a
// positive S makes the speed infinite, so the held branch runs and returns 0.
double LatheFaceRemovalRate(double S, double Fr, double depth, double diameter, double maxRpm) {
  const double spindleSpeed = S / (kFacingShopPi * diameter);
  if (spindleSpeed > maxRpm) return maxRpm * kFacingShopPi * diameter * 0.5 * Fr * depth;
  return S * 0.5 * Fr * depth;
}

mvmFaceOperation::mvmFaceOperation(mvmFaceFeatInterface* owner, int32_t finish)
    : mvmPassOperationBase(owner), m_face(owner) {
  // The finish is the key SearchRow looks rows up by, until TakeFoundRow replaces it with the
  // chosen row's own finish.
  surfaceFinish = finish;
}

// The found rows sit in unique_ptrs, so each copy gets its own duplicate. The feature pointer is
// copied as it is, so the new pass asks the source's feature for its volume until SetOwner rebinds
// it.
mvmFaceOperation::mvmFaceOperation(const mvmFaceOperation& source)
    : mvmPassOperationBase(source),
      computed(source.computed),
      turnRow(source.turnRow),
      millRow(source.millRow),
      S(source.S),
      H(source.H),
      D(source.D),
      depth(source.depth),
      Fr(source.Fr),
      r(source.r),
      toolEngagement(source.toolEngagement),
      m_face(source.m_face),
      foundTurnRow(source.foundTurnRow ? std::make_unique<mvmTurnMachineCostInfo>(*source.foundTurnRow) : nullptr),
      foundMillRow(source.foundMillRow ? std::make_unique<mvmMillMachineCostInfo>(*source.foundMillRow) : nullptr) {}

// Assigns the same members as the copy constructor; a new member has to be added in both. Here too
// the pass ends up bound to the source's feature, so a copy made for another feature needs
// SetOwner afterwards.
mvmFaceOperation& mvmFaceOperation::operator=(const mvmFaceOperation& source) {
  if (this == &source) return *this;
  mvmPassOperationBase::operator=(source);
  computed = source.computed;
  turnRow = source.turnRow;
  millRow = source.millRow;
  S = source.S;
  H = source.H;
  D = source.D;
  depth = source.depth;
  Fr = source.Fr;
  r = source.r;
  toolEngagement = source.toolEngagement;
  m_face = source.m_face;
  foundTurnRow = source.foundTurnRow ? std::make_unique<mvmTurnMachineCostInfo>(*source.foundTurnRow) : nullptr;
  foundMillRow = source.foundMillRow ? std::make_unique<mvmMillMachineCostInfo>(*source.foundMillRow) : nullptr;
  return *this;
}

mvmFaceOperation::~mvmFaceOperation() = default;

// The feature is held twice, in the base class and in m_face, which PassVolume reads. Both must
// change together, or the pass would take its volume from another feature than the base works
// with.
void mvmFaceOperation::SetOwner(mvmFaceFeatInterface* owner) {
  feature = owner;
  m_face = owner;
}

// Stock type 3 selects the lathe tables and rates. A pass without a body counts as milled.
bool mvmFaceOperation::IsTurned() const {
  MachiningBodyInterface* body = GetBody();
  return body && body->GetStockType() == 3;
}

// Both found rows are cleared first, because TakeFoundRow prefers a lathe row and would otherwise
// take one left from an earlier choice. Returns the row's machine, or nullopt when the row does
// not exist for this material.
std::optional<int32_t> mvmFaceOperation::ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                                 int32_t materialId) {
  foundTurnRow.reset();
  foundMillRow.reset();
  if (IsTurned()) {
    foundTurnRow = machiningTemplate.GetTurnCostByIdAndMaterial(rowId, materialId);
    if (foundTurnRow) return foundTurnRow->machine_id;
  } else {
    foundMillRow = machiningTemplate.GetMillCostByIdAndMaterial(rowId, materialId);
    if (foundMillRow) return foundMillRow->machine_id;
  }
  return std::nullopt;
}

// An empty machine list means no restriction by machine: the search then goes by material, tool
// type and finish alone. The result stays in the found row until TakeFoundRow copies it.
bool mvmFaceOperation::SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                                 int32_t materialId) {
  foundTurnRow.reset();
  foundMillRow.reset();
  if (IsTurned()) {
    foundTurnRow = machines.empty()
                       ? machiningTemplate.FindTurnCostOfMaterial(materialId, kFacingToolType, surfaceFinish, 0.0)
                       : machiningTemplate.FindTurnCost(materialId, kFacingToolType, surfaceFinish, 0.0, machines);
    return foundTurnRow != nullptr;
  }
  // For facing tools both searches give the largest tool of the material and finish.
  foundMillRow =
      machines.empty()
          ? machiningTemplate.FindMillCostNearestDiameter(materialId, kFacingToolType, surfaceFinish, 0.0, true)
          : machiningTemplate.FindMillCostInDiameterRange(materialId, kFacingToolType, surfaceFinish, 0.0, machines,
                                                          false);
  return foundMillRow != nullptr;
}

// Copies the found row into the pass and loads its cutting values. When neither search left a row,
// the pass keeps its earlier values.
void mvmFaceOperation::TakeFoundRow() {
  if (foundTurnRow) {
    turnRow = *foundTurnRow;
    LoadRowValues(turnRow, S, Fr, depth, H, r);
    machineId = turnRow.machine_id;
    surfaceFinish = turnRow.surface_finish;
    costRowId = turnRow.id;
  } else if (foundMillRow) {
    millRow = *foundMillRow;
    LoadRowValues(millRow, S, Fr, depth, D, r, toolEngagement);
    machineId = millRow.machine_id;
    // The row's finish becomes the pass's finish, and PassVolume later asks the feature for the
    // volume of that finish.
    surfaceFinish = millRow.surface_finish;
    costRowId = millRow.id;
  }
}

// The old price is cleared and valid is false before the choice starts, so an error thrown by the
// template leaves an unpriced pass and not one with an outdated cost.
void mvmFaceOperation::SelectCostRow() {
  cost = 0.0;
  time = 0.0;
  costRowId = 0;
  valid = false;
  formulaText.Empty();
  valid = SelectCostRowShape();
}

// SelectCostRow does not clear r, so after a failed choice it may still hold an earlier row's
// allowance; valid decides whether it counts.
double mvmFaceOperation::GetFinishingOffset() const { return valid ? r : 0.0; }

// Asks the feature again on each call and keeps the result in removedVolume. A negative answer,
// such as -2e-6, becomes 0, and so does a pass without a feature.
double mvmFaceOperation::PassVolume() {
  int32_t status = 0;
  removedVolume = m_face ? std::max(0.0, m_face->GetPassVolume(surfaceFinish, status)) : 0.0;
  volumeDirty = false;
  return removedVolume;
}

int mvmFaceOperation::CalculateTime() {
  const int result = IsTurned() ? CalculateTurned() : CalculateMilled();
  computed = result == 0;
  return result;
}

// Cost and time are zeroed before the checks, so each early return leaves the pass at zero and not
// at its last price.
int mvmFaceOperation::CalculateTurned() {
  cost = 0.0;
  time = 0.0;
  MachiningBodyInterface* body = GetBody();
  if (!valid || !body) return 1;
  costRowId = turnRow.id;
  PassVolume();
  auto* facingBody = dynamic_cast<mvmFacingBodyInterface*>(body);
  // A body without the facing interface gives diameter 0, for which LatheFaceRemovalRate returns
  // 0.
  const double diameter = facingBody ? body->TemplateLengthToMetres(facingBody->GetCylinderDiameter()) : 0.0;
  // The cutting values are public members, so they are loaded from the row again before the rate
  // is computed.
  LoadRowValues(turnRow, S, Fr, depth, H, r);
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, turnRow.machine_id);
  if (!machine) return 1;
  if (!SetTimeFromRemovalRate(removedVolume, LatheFaceRemovalRate(S, Fr, depth, diameter, machine->max_rpm))) return 1;
  ApplyCostRule(*machine);
  return 0;
}

int mvmFaceOperation::CalculateMilled() {
  cost = 0.0;
  time = 0.0;
  formulaText.Empty();
  costRowId = 0;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  // A row that could not be chosen again is not priced from its last copy.
  if (!machiningTemplate || !valid) return 1;
  // The volume must be refreshed before the time is derived, since the removal rate is applied to
  // removedVolume.
  PassVolume();
  costRowId = millRow.id;
  LoadRowValues(millRow, S, Fr, depth, D, r, toolEngagement);
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, millRow.machine_id);
  if (!machine) return 1;
  if (!SetTimeFromRemovalRate(removedVolume, MillRemovalRate(S, Fr, D, depth, toolEngagement, machine->max_rpm)))
    return 1;
  ApplyCostRule(*machine);
  // A negative userCost means no override. A cost the user typed in gets no formula text here, as
  // it was not calculated from time and rates.
  if (userCost < 0.0) {
    // A milled face shows its calculation also on a protected copy of the template.
    MachiningBodyInterface* body = GetBody();
    // Runs after ApplyCostRule because the text shows the cost that rule has set.
    FormatTimeCostFormula(formulaText, cost, GetEffectiveTime(), machine->machine_cost, machine->labor_cost,
                          body ? body->GetShopRate() : 0.0, body && body->IsShopRateApplied());
  }
  return 0;
}

// The order of the fields is the record format: Read takes them back in the same sequence, so a
// new field belongs at the end with a version test in Read. The chosen row's values are not
// stored, only its id.
mvuStreamWriter& mvmFaceOperation::Write(mvuStreamWriter& writer) {
  writer << cost << userCost << time << userTime << costRowId << userCostRowId << formulaText << surfaceFinish
         << machineId << userFinishingOffset;
  return writer;
}

mvuStreamReader& mvmFaceOperation::Read(mvuStreamReader& reader) {
  reader >> cost >> userCost >> time >> userTime >> costRowId >> userCostRowId >> formulaText >> surfaceFinish;
  // Records of version 3 and below end before the machine. A version 5 record has the machine but
  // no depth override, so userFinishingOffset keeps the value it had before reading.
  if (reader.GetVersion() > 3) reader >> machineId;
  if (reader.GetVersion() >= 7) reader >> userFinishingOffset;
  return reader;
}

}  // namespace Weldment
