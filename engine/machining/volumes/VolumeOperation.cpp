// A pass of a removal-volume feature, priced by volume rate or by machining method (see VolumeOperation.h).
#include "VolumeOperation.h"

#include "CostingOptionsInterface.h"
#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvmCostingRun.h"
#include "mvmDrillMachineCostInfo.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmMillRemovalRate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuUnitConversion.h"

#include <utility>

namespace Weldment {

namespace volume_operation_detail {

// mvuConvert* codes: 0 millimetre, 2 metre, 3 inch.
constexpr int kVolumeMillimetre = 0;
constexpr int kVolumeMetre = 2;
constexpr int kVolumeInch = 3;
// Stands for "the row gives no tool code" in rowToolCode. The turning codes step over this number,
// so it can't collide with a real tool.
constexpr int32_t kNoRowTool = 7;

// Maps a unit system, 0 or 1, to an mvuConvert* code. The -1 for any other value is tested by each
// caller before converting: the rate refresh then leaves costPerVolume alone, and the template
// conversions return 0.
int UnitCodeOfSystem(int unitSystem) {
  if (unitSystem == 0) return kVolumeInch;
  if (unitSystem == 1) return kVolumeMillimetre;
  return -1;
}

}  // namespace volume_operation_detail

using namespace volume_operation_detail;

// The finish is set before RefreshCostPerVolume, which looks up the default rate by surfaceFinish.
// The offset starts at 0, the value that means the user has given none.
VolumeOperation::VolumeOperation(VolumeFeatureInterface* owner, int32_t code, int32_t finish)
    : mvmPassOperationBase(owner), toolCode(code), m_volume(owner) {
  surfaceFinish = finish;
  userFinishingOffset = 0.0;
  RefreshCostPerVolume();
}

// The owner is held twice, here and in the base class as feature. Both change together, otherwise
// the pass would go on asking its former owner for some of its data.
void VolumeOperation::SetOwner(VolumeFeatureInterface* owner) {
  m_volume = owner;
  feature = owner;
}

// Milling codes 0-2 are table types 1-3, so code 2 gives type 3. Any other code gives 0, which is
// not a milling type.
int32_t VolumeOperation::MillToolTypeOf(int32_t code) { return code >= 0 && code <= 2 ? code + 1 : 0; }

// Drilling codes 3 and 4 are table types 1 and 2; 0 means the code is not a drilling one.
int32_t VolumeOperation::DrillToolTypeOf(int32_t code) { return code == 3 || code == 4 ? code - 2 : 0; }

// Types 1 and 2 give codes 5 and 6, but types 3-6 give 8-11, because 7 is taken as the "no tool"
// value. A plain offset would be wrong from type 3 on.
int32_t VolumeOperation::TurnToolTypeToCode(int32_t toolType) {
  switch (toolType) {
    case 1: return 5;
    case 2: return 6;
    case 3: return 8;
    case 4: return 9;
    case 5: return 10;
    case 6: return 11;
    default: return kNoRowTool;
  }
}

// Brings the default rate from the costing options' units to a rate per cubic metre, the unit
// removedVolume is multiplied in. With inches, 1 per cubic inch becomes about 61,024 per cubic
// metre. A user rate above 0 takes precedence in CostByVolumeRate, so the default is then left as
// it is.
void VolumeOperation::RefreshCostPerVolume() {
  if (userCostPerVolume > 0.0) return;
  MachiningBodyInterface* body = GetBody();
  CostingOptionsInterface* options = body ? body->GetCostingOptions() : nullptr;
  if (!options) return;
  const int from = UnitCodeOfSystem(options->GetUnitSystem());
  if (from < 0) return;
  costPerVolume = mvuConvertPerVolume(from, kVolumeMetre, options->GetCostPerVolume(surfaceFinish));
}

// Each row selection calls this first, so that the table type is derived from the feature's
// current tool. A row the user picked belongs to the former tool, so a tool change drops it and
// the search decides again.
void VolumeOperation::FollowFeatureTool() {
  if (!m_volume) return;
  if (m_volume->IsToolChanged()) {
    userCostRowId = 0;
    rowToolCode = kNoRowTool;
  }
  toolCode = m_volume->GetToolCode();
}

// Asks the feature for the pass volume only while volumeDirty is set; later calls reuse the stored
// volume and volumeStatus. Whatever changes the volume has to set the flag again.
void VolumeOperation::RefreshRemovedVolume() {
  if (!volumeDirty || !m_volume) return;
  removedVolume = m_volume->GetPassVolume(surfaceFinish, volumeStatus);
  volumeDirty = false;
}

// Chooses the cost row and loads its cutting values for CalculateMillingTime, which relies on
// valid to know that they are usable. The user's row comes first, then a template search.
void VolumeOperation::SelectMillingRow() {
  FollowFeatureTool();
  cost = time = 0.0;
  costRowId = 0;
  staleUserRow = false;
  const int32_t toolType = MillToolTypeOf(toolCode);
  if (!GetBody()) return;
  const int32_t materialId = GetMaterialId();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  formulaText.Empty();
  if (!machiningTemplate) {
    valid = false;
    return;
  }
  std::unique_ptr<mvmMillMachineCostInfo> row;
  try {
    // A machine change overrides the user's row: the search over the candidate machines then picks
    // the row, though userCostRowId itself is kept.
    if (userCostRowId != 0 && !machineChanged) {
      row = machiningTemplate->GetMillCostByIdAndMaterial(userCostRowId, materialId);
      if (row) {
        costRowId = userCostRowId;
        machineId = row->machine_id;
        rowToolCode = row->tool_type >= 1 && row->tool_type <= 3 ? row->tool_type - 1 : kNoRowTool;
      } else {
        // The user's row left the template: the search prices the pass and the pass says so.
        staleUserRow = true;
      }
    }
    if (!row) {
      const std::vector<int32_t> machines = GetCandidateMachines();
      row = machines.empty()
                ? machiningTemplate->FindMillCostNearestDiameter(materialId, toolType, surfaceFinish, 0.0, false)
                : machiningTemplate->FindMillCostLargestDiameter(materialId, toolType, surfaceFinish, 0.0, machines);
      // A found row with id 0 counts as none, since a costRowId of 0 means that no row was found.
      if (row && row->id == 0) row.reset();
      if (row) machineId = row->machine_id;
    }
  } catch (const TemplateErrorException&) {
    // A broken table counts as no row beyond the one found so far.
  }
  if (!row) {
    valid = false;
    return;
  }
  millRow = *row;
  LoadRowValues(millRow, S, Fr, depth, D, r, toolEngagement);
  costRowId = row->id;
  valid = true;
}

// Keeps only the row's id and machine, not its cutting values; CalculateDrillingTime reads the row
// again by costRowId.
void VolumeOperation::SelectDrillingRow() {
  FollowFeatureTool();
  costRowId = 0;
  staleUserRow = false;
  const int32_t toolType = DrillToolTypeOf(toolCode);
  if (!GetBody()) return;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return;
  const int32_t materialId = GetMaterialId();
  if (userCostRowId != 0 && !machineChanged) {
    if (std::unique_ptr<mvmDrillMachineCostInfo> row =
            machiningTemplate->GetDrillCostByIdAndMaterial(userCostRowId, materialId)) {
      costRowId = userCostRowId;
      machineId = row->machine_id;
      rowToolCode = row->tool_type == 1 ? 3 : row->tool_type == 2 ? 4 : kNoRowTool;
      // The drilling time reads the user's row by its id itself.
      valid = false;
      return;
    }
    staleUserRow = true;
  }
  const std::vector<int32_t> machines = GetCandidateMachines();
  std::unique_ptr<mvmDrillMachineCostInfo> row =
      machines.empty() ? machiningTemplate->FindDrillCostNearestDiameter(materialId, toolType, 0.0)
                       : machiningTemplate->FindDrillCostLargestDiameter(materialId, toolType, 0.0, machines);
  if (!row) {
    valid = false;
    return;
  }
  costRowId = row->id;
  machineId = row->machine_id;
  valid = true;
}

void VolumeOperation::SelectTurningRow() {
  FollowFeatureTool();
  // The feature supplies the table type directly, so toolCode is not mapped here.
  // TurnToolTypeToCode goes the other way, from the user's row to a code.
  const int32_t toolType = m_volume ? m_volume->GetTurningToolType() : 0;
  if (!GetBody()) return;
  cost = time = 0.0;
  costRowId = 0;
  staleUserRow = false;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  const int32_t materialId = GetMaterialId();
  formulaText.Empty();
  if (!machiningTemplate) {
    valid = false;
    return;
  }
  std::unique_ptr<mvmTurnMachineCostInfo> row;
  if (userCostRowId != 0 && !machineChanged) {
    row = machiningTemplate->GetTurnCostByIdAndMaterial(userCostRowId, materialId);
    if (row) {
      machineId = row->machine_id;
      rowToolCode = TurnToolTypeToCode(row->tool_type);
    } else {
      staleUserRow = true;
    }
  }
  if (!row) {
    const std::vector<int32_t> machines = GetCandidateMachines();
    row = machines.empty()
              ? machiningTemplate->FindTurnCostOfMaterial(materialId, toolType, surfaceFinish, 0.0)
              : machiningTemplate->FindTurnCostLargestDepthAbove(materialId, toolType, surfaceFinish, 0.0, machines);
    if (row) machineId = row->machine_id;
  }
  if (!row) {
    valid = false;
    return;
  }
  turnRow = *row;
  LoadRowValues(turnRow, S, Fr, depth, H, r);
  costRowId = row->id;
  valid = true;
}

// Expects the matching row selection to have run, except by volume rate, which needs no row.
// Status 0 means priced; 1 means that the owner, row, machine or a usable time is missing.
void VolumeOperation::CalculateTime(bool byVolumeRate) {
  if (byVolumeRate) {
    status = CostByVolumeRate();
    return;
  }
  switch (m_volume ? m_volume->GetMachiningMethod() : -1) {
    case 0: status = CalculateMillingTime(); break;
    case 1: status = CalculateDrillingTime(); break;
    case 2: status = CalculateTurningTime(); break;
    default: status = 1; break;
  }
}

// Volume times rate, both in metres: 0.0002 cubic metres at 50,000 gives 10. Time stays 0, as no
// machine is involved.
int VolumeOperation::CostByVolumeRate() {
  const double rate = userCostPerVolume > 0.0 ? userCostPerVolume : costPerVolume;
  cost = time = 0.0;
  formulaText.Empty();
  RefreshRemovedVolume();
  cost = removedVolume * rate;
  CString text;
  // An override of 0 is a real cost of nothing; only a negative userCost means there is no
  // override.
  if (userCost >= 0.0) {
    cost = userCost;
    FormatCurrency(text, userCost);
  } else {
    FormatVolumeCostFormula(text, cost, ToTemplateVolume(removedVolume), ToTemplatePerVolume(rate), 1);
  }
  formulaText = std::move(text);
  // Finishes 0 and 1 report 0 whatever their volume. A higher finish reports 3 when it has neither
  // volume nor allowance to remove.
  if (surfaceFinish <= 1) return 0;
  const double offset = m_volume ? m_volume->GetFinishingOffset(surfaceFinish) : 0.0;
  return removedVolume <= 0.0 && offset <= 0.0 ? 3 : 0;
}

int VolumeOperation::CalculateMillingTime() {
  cost = time = 0.0;
  if (!valid) return 1;
  RefreshRemovedVolume();
  // Nothing to mill is reported as 2, apart from the 1 for a missing row or machine.
  if (removedVolume <= 0.0) return 2;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(GetTemplate(), millRow.machine_id);
  if (!machine) return 1;
  if (!SetTimeFromRemovalRate(removedVolume, MillRemovalRate(S, Fr, D, depth, toolEngagement, machine->max_rpm)))
    return 1;
  ApplyCostRule(*machine);
  return 0;
}

int VolumeOperation::CalculateTurningTime() {
  cost = time = 0.0;
  if (!valid) return 1;
  RefreshRemovedVolume();
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(GetTemplate(), turnRow.machine_id);
  if (!machine) return 1;
  if (!SetTimeFromRemovalRate(removedVolume, Fr * S * depth)) return 1;
  ApplyCostRule(*machine);
  return 0;
}

int VolumeOperation::CalculateDrillingTime() {
  cost = time = 0.0;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return 1;
  // valid is not consulted here, because the selection leaves it false for a user's row. A missing
  // row shows up as a failed lookup instead.
  std::unique_ptr<mvmDrillMachineCostInfo> row = machiningTemplate->GetDrillCostByIdAndMaterial(costRowId, GetMaterialId());
  if (!row) return 1;
  double rowS = 0.0, rowFr = 0.0, rowD = 0.0;
  if (!LoadRowValues(*row, rowS, rowFr, rowD)) return 1;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, row->machine_id);
  if (!machine) return 1;
  // When the row's speed S needs more than max_rpm at diameter D, max_rpm * D replaces S. With S
  // 100, D 2 and Fr 0.5 the tool needs 50; a limit of 40 lowers the rate from 25 to 20.
  const bool spindleLimited = rowD > 0.0 && machine->max_rpm < rowS / rowD;
  const double rate = spindleLimited ? machine->max_rpm * rowD * rowFr * rowD * 0.25 : rowS * rowFr * rowD * 0.25;
  // Drilling is timed on the feature's whole volume, not on the pass's removedVolume as milling
  // and turning are.
  const double volume = m_volume ? m_volume->GetVolume() : 0.0;
  if (!SetTimeFromRemovalRate(volume, rate)) return 1;
  ApplyCostRule(*machine);
  return 0;
}

// For the formula text only; the cost is computed in metres. Gives 0 when the template's units are
// not known.
double VolumeOperation::ToTemplateVolume(double cubicMetres) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(GetTemplate());
  const int to = info ? UnitCodeOfSystem(info->units) : -1;
  return to < 0 ? 0.0 : mvuConvertVolume(kVolumeMetre, to, cubicMetres);
}

double VolumeOperation::ToTemplatePerVolume(double perCubicMetre) const {
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(GetTemplate());
  const int to = info ? UnitCodeOfSystem(info->units) : -1;
  return to < 0 ? 0.0 : mvuConvertPerVolume(kVolumeMetre, to, perCubicMetre);
}

// Gives the machine of a row, looked up in the table of the feature's machining method, or nothing
// if the row isn't there. Without an owner the milling table is used.
std::optional<int32_t> VolumeOperation::ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                                int32_t materialId) {
  switch (m_volume ? m_volume->GetMachiningMethod() : 0) {
    case 1:
      if (auto row = machiningTemplate.GetDrillCostByIdAndMaterial(rowId, materialId)) return row->machine_id;
      return std::nullopt;
    case 2:
      if (auto row = machiningTemplate.GetTurnCostByIdAndMaterial(rowId, materialId)) return row->machine_id;
      return std::nullopt;
    default:
      if (auto row = machiningTemplate.GetMillCostByIdAndMaterial(rowId, materialId)) return row->machine_id;
      return std::nullopt;
  }
}

// Read takes the fields in exactly this order, so a new field belongs at the end, behind a version
// test there.
mvuStreamWriter& VolumeOperation::Write(mvuStreamWriter& writer) {
  writer << cost << userCost << time << userTime << costRowId << userCostRowId << formulaText << surfaceFinish
         << machineId << costPerVolume << userCostPerVolume << userFinishingOffset << toolCode << rowToolCode;
  return writer;
}

// Fields an older record lacks keep their present values: version 5 brings machineId but not the
// rates, offset and tool codes. Neither valid nor the loaded cutting values are stored, so a row
// must be selected again before milling or turning is timed.
mvuStreamReader& VolumeOperation::Read(mvuStreamReader& reader) {
  reader >> cost >> userCost >> time >> userTime >> costRowId >> userCostRowId >> formulaText >> surfaceFinish;
  if (reader.GetVersion() > 3) reader >> machineId;
  if (reader.GetVersion() >= 7)
    reader >> costPerVolume >> userCostPerVolume >> userFinishingOffset >> toolCode >> rowToolCode;
  return reader;
}

}  // namespace Weldment
