// Milling passes: row choice with the roughing window, time at the spindle-limited removal rate, record.
#include "mvmMillOperation.h"

#include "MachiningTemplateInterface.h"
#include "MillRowRule.h"
#include "TemplateErrorException.h"
#include "mvmCostingRun.h"
#include "mvmFeatureInterface.h"
#include "mvmMachineInfo.h"
#include "mvmMillRemovalRate.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

mvmMillOperation::mvmMillOperation(mvmMillingFeatInterface* owner, int32_t tool, int32_t finish)
    : mvmPassOperationBase(owner), toolType(tool), m_milling(owner) {
  // The finish is a base class member, so it is assigned here and cannot stand in the initializer
  // list.
  surfaceFinish = finish;
}

// The found row is shared with the source, while the remembered search is cloned so that each pass
// can replace its own. The copy still points at the source's milling feature until SetOwner is
// called.
mvmMillOperation::mvmMillOperation(const mvmMillOperation& source)
    : mvmPassOperationBase(source),
      toolType(source.toolType),
      computed(source.computed),
      volumeStatus(source.volumeStatus),
      S(source.S),
      Fr(source.Fr),
      depth(source.depth),
      D(source.D),
      r(source.r),
      toolEngagement(source.toolEngagement),
      costRow(source.costRow),
      smallerToolUsed(source.smallerToolUsed),
      foundRow(source.foundRow),
      m_costRowSource(source.m_costRowSource),
      m_milling(source.m_milling),
      m_remembered(source.m_remembered ? std::make_unique<RememberedSearch>(*source.m_remembered) : nullptr) {}

// Mirrors the copy constructor member by member; a field added to one list has to be added to the
// other.
mvmMillOperation& mvmMillOperation::operator=(const mvmMillOperation& source) {
  if (this == &source) return *this;
  mvmPassOperationBase::operator=(source);
  toolType = source.toolType;
  computed = source.computed;
  volumeStatus = source.volumeStatus;
  S = source.S;
  Fr = source.Fr;
  depth = source.depth;
  D = source.D;
  r = source.r;
  toolEngagement = source.toolEngagement;
  costRow = source.costRow;
  smallerToolUsed = source.smallerToolUsed;
  foundRow = source.foundRow;
  m_costRowSource = source.m_costRowSource;
  m_milling = source.m_milling;
  m_remembered = source.m_remembered ? std::make_unique<RememberedSearch>(*source.m_remembered) : nullptr;
  return *this;
}

// The owner is held twice, once in the base class and once as the milling interface that gives
// radii and volumes. Both must change together, or the pass would mix two features.
void mvmMillOperation::SetOwner(mvmMillingFeatInterface* owner) {
  feature = owner;
  m_milling = owner;
}

double mvmMillOperation::GetWantedDiameter(int32_t tool) { return GetWantedDiameter(GetTemplate(), tool); }

double mvmMillOperation::GetWantedDiameter(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                           int32_t tool) {
  // Without a milling feature the wanted diameter is 0.
  if (!m_milling) return 0.0;
  // Tool type 2 has its own radius; every other type uses the radius of type 1. The radius is
  // converted before doubling, so one that converts to 6 gives a wanted diameter of 12.
  const double radius = tool == 2 ? m_milling->GetRadiusForToolType2() : m_milling->GetRadiusForToolType1();
  return 2.0 * ToTemplateUnits(machiningTemplate, radius);
}

std::optional<int32_t> mvmMillOperation::ReadRow(MachiningTemplateInterface& machiningTemplate, int32_t rowId,
                                                 int32_t materialId) {
  // The result replaces the found row even when the lookup fails, so an earlier row does not
  // survive a miss.
  foundRow = machiningTemplate.GetMillCostByIdAndMaterial(rowId, materialId);
  if (!foundRow) return std::nullopt;
  return foundRow->machine_id;
}

bool mvmMillOperation::SearchRow(MachiningTemplateInterface& machiningTemplate, const std::vector<int32_t>& machines,
                                 int32_t materialId) {
  const double wanted = GetWantedDiameter(toolType);
  // With no candidate machines the search is not limited to any, and the nearest diameter is
  // taken.
  if (machines.empty()) {
    foundRow = machiningTemplate.FindMillCostNearestDiameter(materialId, toolType, surfaceFinish, wanted, true);
  } else if (toolType == 1) {
    // Roughing wants a tool above nine tenths of the diameter; a smaller one is taken only when no machine
    // has such a tool, and the pass says so.
    smallerToolUsed = false;
    foundRow = machiningTemplate.FindMillCostInDiameterRange(materialId, toolType, surfaceFinish, wanted, machines, false);
    if (!foundRow) {
      foundRow = machiningTemplate.FindMillCostInDiameterRange(materialId, toolType, surfaceFinish, wanted, machines, true);
      if (foundRow) smallerToolUsed = true;
    }
  } else {
    // Other tool types get a single try, with no second search for a smaller tool.
    foundRow = machiningTemplate.FindMillCostInDiameterRange(materialId, toolType, surfaceFinish, wanted, machines, false);
  }
  // On a miss the machine id keeps its previous value; it changes only together with a found row.
  if (!foundRow) return false;
  machineId = foundRow->machine_id;
  return true;
}

void mvmMillOperation::SearchRowRemembered(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate,
                                           const std::vector<int32_t>& machines, int32_t materialId) {
  // Without a content stamp there is no way to tell whether the template has changed, so the
  // search runs each time and nothing is remembered.
  const std::optional<TemplateContentStamp> stamp = mvmCostingRun::ContentStamp(machiningTemplate);
  const double wanted = GetWantedDiameter(machiningTemplate, toolType);
  // The owner test compares the control blocks, so a template made later at the same address is not taken
  // for the remembered one.
  const bool same = stamp && m_remembered && !m_remembered->source.owner_before(machiningTemplate) &&
                    !machiningTemplate.owner_before(m_remembered->source) && m_remembered->stamp == *stamp &&
                    m_remembered->materialId == materialId && m_remembered->toolType == toolType &&
                    m_remembered->surfaceFinish == surfaceFinish && m_remembered->wanted == wanted &&
                    m_remembered->machines == machines;
  if (same) {
    // As SearchRow leaves the pass: the smaller-tool flag only where the roughing window was searched.
    if (!machines.empty() && toolType == 1) smallerToolUsed = m_remembered->smallerToolUsed;
    // A search that found nothing is remembered as well. The found row is then left as it is,
    // which is empty because SelectCostRow cleared it first.
    if (!m_remembered->row) return;
    foundRow = m_remembered->row;
    machineId = foundRow->machine_id;
    return;
  }
  // The old entry is dropped before searching, so a query that throws leaves nothing stale to
  // match next time.
  m_remembered.reset();
  SearchRow(*machiningTemplate, machines, materialId);
  if (!stamp) return;
  m_remembered = std::make_unique<RememberedSearch>(RememberedSearch{
      machiningTemplate, *stamp, materialId, toolType, surfaceFinish, wanted, machines, foundRow, smallerToolUsed});
}

void mvmMillOperation::TakeRow(const mvmMillMachineCostInfo& row) {
  foundRow = std::make_shared<const mvmMillMachineCostInfo>(row);
  TakeFoundRow();
  // SelectCostRow sets this at its end, but a row handed in from outside does not pass there, so
  // the pass is marked valid here.
  valid = true;
}

void mvmMillOperation::TakeFoundRow() { TakeFoundRow(GetTemplate()); }

void mvmMillOperation::TakeFoundRow(const std::shared_ptr<MachiningTemplateInterface>& machiningTemplate) {
  // The row's tool type and finish stay the row's: the pass keeps its own.
  if (m_costRowSource != foundRow) {
    costRow = *foundRow;
    m_costRowSource = foundRow;
  }
  LoadRowValues(machiningTemplate, costRow, S, Fr, depth, D, r, toolEngagement);
  costRowId = costRow.id;
}

void mvmMillOperation::SelectCostRow() {
  // Everything an earlier choice left is cleared first, so each early return leaves an invalid
  // pass with no cost, time or row. The user's row id is kept, as it steers the choice below.
  cost = 0.0;
  time = 0.0;
  costRowId = 0;
  formulaText.Empty();
  foundRow.reset();
  valid = false;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  if (!machiningTemplate) return;
  const int32_t materialId = GetMaterialId();
  try {
    // After a machine change the user's row is passed over and the row id stays 0, which leads to
    // the search among candidate machines.
    if (userCostRowId != 0 && !machineChanged) {
      costRowId = userCostRowId;
      if (ReadRow(*machiningTemplate, costRowId, materialId)) machineId = foundRow->machine_id;
    }
    if (costRowId != 0) {
      if (ReadRow(*machiningTemplate, costRowId, materialId)) {
        smallerToolUsed = false;
      } else {
        // The stored row has gone: the user's choice goes with it, and the nearest tool of any machine
        // takes its place.
        costRowId = 0;
        // With the user's id cleared, the next call goes to the search instead of looking for the
        // missing row again.
        userCostRowId = 0;
        foundRow = machiningTemplate->FindMillCostNearestDiameter(materialId, toolType, surfaceFinish,
                                                                  GetWantedDiameter(machiningTemplate, toolType), true);
        if (foundRow) machineId = foundRow->machine_id;
      }
    } else {
      const std::vector<int32_t> machines = GetCandidateMachines();
      // A rule may choose only for a pass that has been priced before.
      if (computed && ApplyMillRule(*this, machiningTemplate, machines)) return;
      SearchRowRemembered(machiningTemplate, machines, materialId);
    }
  } catch (const TemplateErrorException&) {
    // A failed query counts as no row; a row found before it still serves.
  }
  if (!foundRow) return;
  TakeFoundRow(machiningTemplate);
  valid = true;
}

double mvmMillOperation::StageVolume() {
  if (!m_milling) return 0.0;
  // The finish picks the stage: 1 roughing, 2 semi-finishing, 3 finishing. Any other value removes
  // nothing, and CalculateTime then sets volume status 5.
  switch (surfaceFinish) {
    case 1:
      return m_milling->GetRoughingVolume(toolType, volumeStatus);
    case 2:
      return m_milling->GetSemiFinishingVolume(toolType, volumeStatus);
    case 3:
      return m_milling->GetFinishingVolume(toolType, volumeStatus);
    default:
      return 0.0;
  }
}

// Returns 0 once the pass is priced and 1 when it cannot be. SelectCostRow or TakeRow has to come
// first, since they supply the valid flag and the row values used here.
int mvmMillOperation::CalculateTime() {
  cost = 0.0;
  time = 0.0;
  if (!valid) return 1;
  // The volume is asked of the feature only when marked dirty; otherwise repeated pricing reuses
  // the stored one.
  if (volumeDirty) {
    removedVolume = StageVolume();
    volumeDirty = false;
  }
  if (removedVolume <= 0.0) volumeStatus = 5;
  std::shared_ptr<MachiningTemplateInterface> machiningTemplate = GetTemplate();
  // The machine is looked up by the id in the cost row, not by the pass's own machine id, so its
  // speed limit belongs to the row being priced.
  const std::shared_ptr<const mvmMachineInfo> machine = mvmCostingRun::Machine(machiningTemplate, costRow.machine_id);
  if (!machine) return 1;
  if (!SetTimeFromRemovalRate(removedVolume, MillRemovalRate(S, Fr, D, depth, toolEngagement, machine->max_rpm)))
    return 1;
  // The cost rule runs last because it follows from the time just set; a pass that failed above
  // keeps the zero cost.
  ApplyCostRule(machiningTemplate, *machine);
  return 0;
}

mvuStreamWriter& mvmMillOperation::Write(mvuStreamWriter& writer) {
  // Neither the row's values nor the remembered search is stored, so a pass that was read back
  // needs SelectCostRow before it can be priced. That call clears the stored row id and starts
  // from the user's.
  writer << cost << userCost << time << userTime << costRowId << userCostRowId << formulaText << toolType
         << surfaceFinish << machineId << userFinishingOffset;
  return writer;
}

mvuStreamReader& mvmMillOperation::Read(mvuStreamReader& reader) {
  reader >> cost >> userCost >> time >> userTime >> costRowId >> userCostRowId >> formulaText >> toolType >>
      surfaceFinish;
  // Later fields are read only from streams that have them: version 3 has neither, version 4 adds
  // the machine id and version 7 the finishing offset. A field that is absent keeps the value the
  // object already had.
  if (reader.GetVersion() > 3) reader >> machineId;
  if (reader.GetVersion() >= 7) reader >> userFinishingOffset;
  return reader;
}

}  // namespace Weldment
