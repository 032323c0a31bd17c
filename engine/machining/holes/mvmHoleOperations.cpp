// Row choice, pricing and record of the steps of a hole.
#include "mvmHoleOperations.h"

#include <cmath>
#include <numbers>

#include "FormulaText.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "mvmCostingRun.h"
#include "mvmMachineInfo.h"
#include "mvmTemplateInfo.h"
#include "mvmToolChoiceRules.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Within this the tool is the hole's own diameter.
constexpr double kExactToolTolerance = 1e-4;

// A depth of 0.02 and a diameter of 0.01 give about 1.571e-6.
double CylinderVolume(double depth, double diameter) {
  return depth * std::numbers::pi * diameter * diameter / 4.0;
}

}  // namespace

mvmBaseHoleOperation::mvmBaseHoleOperation(mvmHoleStepOwnerInterface* owner) : mvmOperationBase(owner), hole(owner) {}

// The field order is the stored format, so Read must take the fields in the same order.
mvuStreamWriter& mvmBaseHoleOperation::Write(mvuStreamWriter& writer) {
  writer << costRowId << userCostRowId << time << userTime << cost << userCost << removedVolume << formulaText
         << machineId << operationKey;
  return writer;
}

mvuStreamReader& mvmBaseHoleOperation::Read(mvuStreamReader& reader) {
  reader >> costRowId >> userCostRowId >> time >> userTime >> cost >> userCost >> removedVolume >> formulaText;
  const int version = reader.GetVersion();
  // Records up to version 3 hold no machine and those before 14 no key. Reading either there would
  // consume the next object's data, so the members keep the values they had.
  if (version > 3) reader >> machineId;
  if (version >= 14) reader >> operationKey;
  return reader;
}

void mvmBaseHoleOperation::ClearCostRow() {
  costRowId = 0;
  userCostRowId = 0;
  machineId = 0;
}

void mvmBaseHoleOperation::SetUserCost(double value) {
  userCost = value;
  UpdateUserTimeFromCost();
}

void mvmBaseHoleOperation::SetUserTime(double value) {
  userTime = value;
  UpdateUserCostFromTime();
}

// -1 stands for "no user value" because 0 is a valid entry. Flags 6 keeps both user values while
// the row and machine choices are still dropped.
void mvmBaseHoleOperation::Reset(int32_t flags) {
  costRowId = 0;
  userCostRowId = 0;
  time = 0.0;
  if (!(flags & 4)) userTime = -1.0;
  machineId = 0;
  if (!(flags & 2)) userCost = -1.0;
  cost = 0.0;
  formulaText.Empty();
  machineChanged = false;
  machineFixed = false;
  userRowMissing = false;
}

void mvmBaseHoleOperation::SetMachineId(int32_t id) {
  if (id == machineId) return;
  machineId = id;
  // The two flags act in different places: machineChanged makes SelectCostRow pass over the user's
  // row, and machineFixed stops the drilling step from applying its hole rule.
  machineChanged = true;
  machineFixed = true;
}

// An empty result means the template has no such row for the material; chosenRow is then left as
// it was.
std::optional<int32_t> mvmBaseHoleOperation::ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                                     int32_t materialId) {
  std::unique_ptr<mvmDrillMachineCostInfo> row = machiningTemplate.GetDrillCostByIdAndMaterial(rowId, materialId);
  if (!row) return std::nullopt;
  chosenRow = *row;
  return row->machine_id;
}

// Tool type and diameter come from the members SelectCostRow sets just before. With no candidate
// machines the nearest diameter is taken without regard to machine.
bool mvmBaseHoleOperation::SearchRow(MachiningTemplateInterface& machiningTemplate,
                                     const std::vector<int32_t>& machines, int32_t materialId) {
  const double d = ToTemplateUnits(searchDiameter);
  auto search = [&](int32_t toolType) {
    return machines.empty() ? machiningTemplate.FindDrillCostNearestDiameter(materialId, toolType, d)
                            : machiningTemplate.FindDrillCostInDiameterRange(materialId, toolType, d, machines);
  };
  std::unique_ptr<mvmDrillMachineCostInfo> row = search(searchToolType);
  // Only drilling has a second tool type to try: a search for type 1 that finds nothing is
  // repeated with type 2, while enlarging and tapping fail at once.
  if (!row && searchToolType == kDrillTool) row = search(kDrillToolFallback);
  if (!row) return false;
  costRowId = row->id;
  machineId = row->machine_id;
  chosenRow = *row;
  return true;
}

// The old choice is cleared first, so without a template or a matching row costRowId stays 0. The
// user's row wins over the search unless the machine was changed after it.
void mvmBaseHoleOperation::SelectCostRow(int32_t toolType, double diameter) {
  costRowId = 0;
  userRowMissing = false;
  chosenRow.reset();
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return;
  const int32_t materialId = GetMaterialId();
  if (userCostRowId != 0 && !machineChanged) {
    if (const std::optional<int32_t> rowMachine = ReadRow(*machiningTemplate, userCostRowId, materialId)) {
      costRowId = userCostRowId;
      machineId = *rowMachine;
      return;
    }
    // The user's row is gone from the template: search as if none was chosen, and say so.
    userRowMissing = true;
  }
  searchToolType = toolType;
  searchDiameter = diameter;
  SearchRow(*machiningTemplate, GetCandidateMachines(), materialId);
}

// Wraps the diameter in a scratch row so that LoadRowValues does the unit conversion; the speed
// and feed it also delivers are discarded.
double mvmBaseHoleOperation::RowDiameterInMetres(double D) const {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  const std::shared_ptr<const mvmTemplateInfo> info = mvmCostingRun::TemplateInfo(machiningTemplate);
  if (!info) return D;
  mvmDrillMachineCostInfo row;
  row.D = D;
  double S = 0.0, Fr = 0.0, metres = D;
  LoadRowValues(row, S, Fr, metres);
  return metres;
}

void mvmBaseHoleOperation::ClearResults() {
  cost = 0.0;
  time = 0.0;
  formulaText.Empty();
}

bool mvmBaseHoleOperation::PriceFromRow() { return Price(false); }

bool mvmBaseHoleOperation::PriceEnlargingFromRow() { return Price(true); }

// Returns true on each path that leaves the step unpriced. The caller must have set removedVolume
// and costRowId beforehand.
bool mvmBaseHoleOperation::Price(bool enlarging) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate || !hole) return true;
  const int32_t materialId = GetMaterialId();
  // The row just chosen is priced as read; a row a rule or the user set is read now.
  std::unique_ptr<mvmDrillMachineCostInfo> row =
      chosenRow && costRowId != 0 && chosenRow->id == costRowId && chosenRow->material_id == materialId
          ? std::make_unique<mvmDrillMachineCostInfo>(*chosenRow)
          : machiningTemplate->GetDrillCostByIdAndMaterial(costRowId, materialId);
  // This must come before costRow and the volume are taken, since the drilling step may replace
  // the row, costRowId and removedVolume here.
  if (!enlarging && row && hole->HasAdditionalOperationOfKind(kEnlargingTool)) SelectSecondDrillRow(*row, materialId);
  if (!row) return true;
  costRow = *row;
  double S = 0.0, Fr = 0.0, D = 0.0;
  if (!LoadRowValues(costRow, S, Fr, D)) return true;
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, costRow.machine_id);
  if (!machine) return true;

  // The cutting speed turns the spindle at S / D; above the machine's limit the limit sets the pace.
  double rate = S * Fr * D / 4.0;
  // The limit replaces S by max_rpm * D. With S = 100, D = 0.01 and a limit of 6000, S / D is
  // 10000, so 60 stands in for 100 and the rate falls to 60 percent.
  if (D > 0.0 && S / D > machine->max_rpm) rate = machine->max_rpm * D * Fr * D / 4.0;
  if (!enlarging) toolMatchesHole = std::fabs(hole->GetDiameter() - D) <= kExactToolTolerance ? 1 : 0;

  double volume = removedVolume;
  // A compound hole or one without a diameter has no usable cylinder, so the host's volume is
  // priced; removedVolume itself is not changed.
  if (hole->GetDiameter() < 1e-8 || hole->HasSubHoles()) volume = hole->GetRemovalVolume();
  // A zero or negative S, Fr or D, or a spindle limit of 0, gives no rate: the step stays unpriced
  // instead of taking an infinite time.
  if (!(D > 0.0) || !SetTimeFromRemovalRate(volume, rate)) return true;
  ApplyCostRule(*machine);
  return false;
}

// --- drilling ---

double mvmDrillOperation::GetRemovedVolume() {
  return hole ? CylinderVolume(hole->GetDepth(), hole->GetDiameter()) : 0.0;
}

// The rule runs between search and pricing so that it can still change the row to be priced. A row
// or machine set by the user keeps it off, even when that row is gone from the template.
bool mvmDrillOperation::Calculate() {
  ClearResults();
  removedVolume = GetRemovedVolume();
  SelectCostRow(kDrillTool, hole ? hole->GetDiameter() : 0.0);
  if (userCostRowId == 0 && !machineFixed) ApplyHoleRule(*this);
  const bool failed = PriceFromRow();
  computed = !failed;
  return failed;
}

// Leaves the rest of the hole to the enlarging step. If the 10 mm drill gives way to an 8 mm one
// at a depth of 0.02, the drilled volume falls from about 1.571e-6 to 1.005e-6. A row the user
// chose is kept, but the volume still follows its diameter. Without a smaller drill nothing
// changes.
void mvmDrillOperation::SelectSecondDrillRow(mvmDrillMachineCostInfo& row, int32_t materialId) {
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate || !hole) return;
  const std::vector<int32_t> machines = GetCandidateMachines();
  std::unique_ptr<mvmDrillMachineCostInfo> smaller =
      machiningTemplate->FindDrillCostSecondInDiameterRange(materialId, row.tool_type, row.D, machines);
  if (!smaller) return;
  if (userCostRowId == 0) {
    row = *smaller;
    costRowId = smaller->id;
  }
  removedVolume = CylinderVolume(hole->GetDepth(), RowDiameterInMetres(row.D));
}

// --- counter-drilling ---

double mvmCDrillOperation::GetRemovedVolume() {
  if (!hole) return 0.0;
  const double depth = hole->GetCounterDepth();
  const double d = hole->GetDiameter();
  const double c = hole->GetCounterDiameter();
  switch (hole->GetHoleType()) {
    case 1:  // counterbore
      return CylinderVolume(depth, c);
    case 2:  // countersink: a cone frustum from the hole's diameter up to the counter diameter
      // For d = 0.006, c = 0.012 and a depth of 0.003 the sum is 0.000252 and the volume about
      // 1.98e-7. With c equal to d the formula becomes the plain cylinder.
      return depth * std::numbers::pi * (d * d + d * c + c * c) / 12.0;
    default:
      return 0.0;
  }
}

// The tool is searched by the counter diameter, among drills; unlike drilling, no hole rule is
// applied.
bool mvmCDrillOperation::Calculate() {
  ClearResults();
  costRowId = 0;
  removedVolume = GetRemovedVolume();
  SelectCostRow(kDrillTool, hole ? hole->GetCounterDiameter() : 0.0);
  const bool failed = PriceFromRow();
  computed = !failed;
  return failed;
}

// --- tapping ---

double mvmTappingOperation::GetRemovedVolume() {
  return hole ? CylinderVolume(hole->GetDepth(), hole->GetThreadDiameter()) : 0.0;
}

bool mvmTappingOperation::Calculate() {
  ClearResults();
  costRowId = 0;
  removedVolume = GetRemovedVolume();
  // Searches by the thread's diameter, not the hole's, and only among tapping tools.
  SelectCostRow(kTappingTool, hole ? hole->GetThreadDiameter() : 0.0);
  const bool failed = PriceFromRow();
  computed = !failed;
  return failed;
}

// --- additional steps ---

double mvmAdditionalOperation::GetRemovedVolume() {
  if (!hole) return 0.0;
  if (toolKind != kEnlargingTool) return CylinderVolume(hole->GetDepth(), hole->GetDiameter());
  mvmDrillMachineCostInfo drillRow;
  double drillVolume = 0.0;
  hole->GetDrillCostRecord(drillRow, drillVolume);
  const double Da = RowDiameterInMetres(costRow.D);
  const double Dd = RowDiameterInMetres(drillRow.D);
  // An enlarging tool no wider than the drill removes nothing; without this test the ring would
  // turn negative.
  if (Da - Dd <= 1e-8) return 0.0;
  return hole->GetDepth() * std::numbers::pi * (Da * Da - Dd * Dd) / 4.0;
}

bool mvmAdditionalOperation::Calculate() {
  ClearResults();
  costRowId = 0;
  removedVolume = GetRemovedVolume();
  const double diameter = hole ? hole->GetDiameter() : 0.0;
  // Any other kind is priced like a drill of the hole's diameter, whatever its toolKind.
  if (toolKind != kEnlargingTool) {
    SelectCostRow(kDrillTool, diameter);
    return PriceFromRow();
  }
  SelectCostRow(kEnlargingTool, diameter);
  if (std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate()) {
    // The ring is measured from costRow's diameter, so the chosen row has to be in costRow before
    // the volume can be worked out below.
    if (std::unique_ptr<mvmDrillMachineCostInfo> row =
            machiningTemplate->GetDrillCostByIdAndMaterial(costRowId, GetMaterialId()))
      costRow = *row;
  }
  if (removedVolume < 1e-8) removedVolume = GetRemovedVolume();
  // The enlarging variant keeps Price from looking for a smaller predrill for this step.
  return PriceEnlargingFromRow();
}

}  // namespace Weldment
