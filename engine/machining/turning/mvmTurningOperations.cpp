// Turning passes of end profiles and grooves: row choice, time, cost and record.
#include "mvmTurningOperations.h"

#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "TurningRowRule.h"
#include "mvmCostingRun.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Prices one turning pass in two stages: SelectCostRow finds a row and TakeFoundRow copies its
// values into the pass, then CalculateTime turns the removed volume and the row's removal rate
// into time and cost. foundRow is the handover between finding and taking, and `valid` tells
// CalculateTime whether costRow may be used. The end profile and the groove supply the query size,
// the rules call and the row choice. The record keeps the row's id but not the row, so a pass that
// was read back needs a row choice before it can be priced.
mvmTurningOperationBase::mvmTurningOperationBase(mvmFeatureInterface* owner, mvmPassVolumeInterface* volumes,
                                                 int32_t tool, int32_t finish)
    : mvmPassOperationBase(owner), toolType(tool), m_volumes(volumes) {
  surfaceFinish = finish;
}

// foundRow is owned by the pass, so the copy gets its own row. m_volumes and the derived class's
// feature pointer still point to the source's feature until SetOwner is called.
mvmTurningOperationBase::mvmTurningOperationBase(const mvmTurningOperationBase& source)
    : mvmPassOperationBase(source),
      toolType(source.toolType),
      passCount(source.passCount),
      calculated(source.calculated),
      S(source.S),
      Fr(source.Fr),
      depth(source.depth),
      H(source.H),
      r(source.r),
      costRow(source.costRow),
      machineCostRate(source.machineCostRate),
      laborCostRate(source.laborCostRate),
      foundRow(source.foundRow ? std::make_unique<mvmTurnMachineCostInfo>(*source.foundRow) : nullptr),
      m_volumes(source.m_volumes) {}

// Must list the same fields as the copy constructor: the unique_ptr rules out a generated copy, so
// a new field left out of either one is silently not copied.
mvmTurningOperationBase& mvmTurningOperationBase::operator=(const mvmTurningOperationBase& source) {
  if (this == &source) return *this;
  mvmPassOperationBase::operator=(source);
  toolType = source.toolType;
  passCount = source.passCount;
  calculated = source.calculated;
  S = source.S;
  Fr = source.Fr;
  depth = source.depth;
  H = source.H;
  r = source.r;
  costRow = source.costRow;
  machineCostRate = source.machineCostRate;
  laborCostRate = source.laborCostRate;
  foundRow = source.foundRow ? std::make_unique<mvmTurnMachineCostInfo>(*source.foundRow) : nullptr;
  m_volumes = source.m_volumes;
  return *this;
}

// costRowId becomes 0 here, so a groove reaches its stored-row branch only through userCostRowId.
// costRow and the values loaded from it stay until TakeFoundRow replaces them.
void mvmTurningOperationBase::ClearForRowChoice() {
  cost = 0.0;
  time = 0.0;
  costRowId = 0;
  formulaText.Empty();
  foundRow.reset();
}

std::optional<int32_t> mvmTurningOperationBase::ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                                        int32_t materialId) {
  // Replaces foundRow even on a miss, so a row found earlier is lost. machineId is left alone; the
  // row's machine goes back to the caller instead.
  foundRow = machiningTemplate.GetTurnCostByIdAndMaterial(rowId, materialId);
  if (!foundRow) return std::nullopt;
  return foundRow->machine_id;
}

bool mvmTurningOperationBase::SearchRow(MachiningTemplateInterface& machiningTemplate,
                                        const std::vector<int32_t>& machines, int32_t materialId) {
  const double diameter = GetQueryDiameter();
  // An empty machine list means no restriction to certain machines, not that no machine fits.
  foundRow = machines.empty()
                 ? machiningTemplate.FindTurnCostOfMaterial(materialId, toolType, surfaceFinish, diameter)
                 : machiningTemplate.FindTurnCost(materialId, toolType, surfaceFinish, diameter, machines);
  if (!foundRow) return false;
  machineId = foundRow->machine_id;
  return true;
}

// Needs a non-null foundRow. The row's own tool type and finish overwrite those of the pass, so
// later searches ask for these.
void mvmTurningOperationBase::TakeFoundRow() {
  costRow = *foundRow;
  LoadRowValues(costRow, S, Fr, depth, H, r);
  toolType = costRow.tool_type;
  surfaceFinish = costRow.surface_finish;
  costRowId = costRow.id;
}

int mvmTurningOperationBase::CalculateTime() {
  cost = 0.0;
  time = 0.0;
  if (!valid) return 1;
  // The volume is asked for once and kept until volumeDirty is set again. A finish outside 1 to 3,
  // or no volume source, gives 0.
  if (volumeDirty) {
    removedVolume = 0.0;
    if (surfaceFinish >= 1 && surfaceFinish <= 3 && m_volumes)
      removedVolume = m_volumes->GetPassVolume(surfaceFinish, passCount);
    volumeDirty = false;
  }
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  // The rates come from the machine of the chosen row, not from machineId. They are kept in fields
  // because Write stores them.
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, costRow.machine_id);
  if (!machine) return 1;
  machineCostRate = machine->machine_cost;
  laborCostRate = machine->labor_cost;
  // For an end profile with Fr 0.0002, S 100 and depth 0.002 the rate is 0.00004, so a removed
  // volume of 0.00002 takes 0.5 minutes.
  if (!SetTimeFromRemovalRate(removedVolume, GetRemovalRate())) return 1;
  ApplyCostRule(*machine);
  return 0;
}

mvuStreamWriter& mvmTurningOperationBase::Write(mvuStreamWriter& writer) {
  // Read must take the fields in exactly this order. A new field belongs at the end, behind a new
  // version test in Read.
  writer << cost << userCost << time << userTime << costRowId << userCostRowId << formulaText << toolType
         << surfaceFinish << machineCostRate << laborCostRate << machineId << userFinishingOffset;
  return writer;
}

mvuStreamReader& mvmTurningOperationBase::Read(mvuStreamReader& reader) {
  reader >> cost >> userCost >> time >> userTime >> costRowId >> userCostRowId >> formulaText >> toolType >>
      surfaceFinish;
  // A version 3 stream ends after the finish, versions 4 to 6 add the two rates and the machine,
  // and 7 adds the offset. Fields that are not read keep their present values.
  if (reader.GetVersion() > 3) reader >> machineCostRate >> laborCostRate >> machineId;
  if (reader.GetVersion() >= 7) reader >> userFinishingOffset;
  return reader;
}

EndProfileOperation::EndProfileOperation(EndProfileFeatureInterface* owner, int32_t tool, int32_t finish)
    : mvmTurningOperationBase(owner, owner, tool, finish), m_profile(owner) {}

// Both the base's pointers and m_profile must move together, or the volume and the query size
// would come from different features.
void EndProfileOperation::SetOwner(EndProfileFeatureInterface* owner) {
  SetVolumes(owner, owner);
  m_profile = owner;
}

void EndProfileOperation::SelectCostRow() {
  ClearForRowChoice();
  valid = SelectCostRowShape();
}

double EndProfileOperation::GetQueryDiameter() {
  // The radius is converted first and then doubled: a converted radius of 25 is looked up as 50.
  return 2.0 * ToTemplateUnits(m_profile ? m_profile->GetTurningRadius() : 0.0);
}

bool EndProfileOperation::ApplyTemplateRules(const std::vector<int32_t>& machines) {
  return ApplyTurningRowRule(*this, GetQueryDiameter(), machines, foundRow);
}

GrooveOperation::GrooveOperation(GrooveFeatureInterface* owner, int32_t tool, int32_t finish)
    : mvmTurningOperationBase(owner, owner, tool, finish), m_groove(owner) {}

void GrooveOperation::SetOwner(GrooveFeatureInterface* owner) {
  SetVolumes(owner, owner);
  m_groove = owner;
}

double GrooveOperation::GetQueryDiameter() {
  // Returned as the feature gives it; ApplyTemplateRules does its own conversion, so converting
  // here as well would do it twice for the rules.
  return m_groove ? m_groove->GetDiameter() : 0.0;
}

bool GrooveOperation::ApplyTemplateRules(const std::vector<int32_t>& machines) {
  // The rules compare the size in template units, unlike the plain search.
  return ApplyTurningRowRule(*this, ToTemplateUnits(GetQueryDiameter()), machines, foundRow);
}

void GrooveOperation::SelectCostRow() {
  ClearForRowChoice();
  // Set before the early returns, so that a missing template or row leaves the pass not valid.
  valid = false;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return;
  const int32_t materialId = GetMaterialId();
  try {
    // The user's row counts only while the machine has not been changed; otherwise the rules and
    // the search choose.
    if (userCostRowId != 0 && !machineChanged) costRowId = userCostRowId;
    if (costRowId != 0) {
      if (!ReadRow(*machiningTemplate, costRowId, materialId)) {
        // The stored row has gone: the user's choice goes with it.
        costRowId = 0;
        userCostRowId = 0;
        // This fallback looks at the material's rows on every machine and skips both the candidate
        // list and the rules.
        foundRow = machiningTemplate->FindTurnCostOfMaterial(materialId, toolType, surfaceFinish, GetQueryDiameter());
        if (foundRow) machineId = foundRow->machine_id;
      }
    } else {
      const std::vector<int32_t> machines = GetCandidateMachines();
      // The rules go first; the plain search runs only when they report no row.
      if (!ApplyTemplateRules(machines)) SearchRow(*machiningTemplate, machines, materialId);
    }
  } catch (const TemplateErrorException&) {
    // A failed query counts as no row; a row found before it still serves.
  }
  if (!foundRow) return;
  TakeFoundRow();
  valid = true;
}

}  // namespace Weldment
