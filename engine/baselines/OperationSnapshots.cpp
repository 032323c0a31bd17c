// The rows of a machined body's operations in its baseline: each kind of feature and the hole patterns
// add their own (AppendBaselineOperations), list by list in the table's order. Every row copies what it
// shows out of the operation and its cost row, so the row owns its texts; a drill row's class and material
// names are not kept.
#include "OperationSnapshots.h"

#include "BaselineBodyValuesInterface.h"
#include "BodySnapshots.h"
#include "MachiningBodyInterface.h"
#include "MachiningTexts.h"
#include "mvmDrillMachineCostInfo.h"
#include "Chamfer.h"
#include "EndProfileFeature.h"
#include "GrooveFeature.h"
#include "VolumeFeature.h"
#include "VolumeOperation.h"
#include "mvmFaceFeat.h"
#include "mvmFaceOperation.h"
#include "mvmHoleFeature.h"
#include "mvmHoleOperations.h"
#include "mvmMillOperation.h"
#include "mvmMillingFeature.h"
#include "mvmPatternedHole.h"

#include <initializer_list>
#include <list>
#include <utility>

namespace Weldment {

namespace {

// The text of a numbered kind whose texts stand in a table starting at kind `first`; any other kind reads
// as empty.
CString BaselineKindText(int32_t kind, int32_t first, std::initializer_list<uint32_t> texts) {
  if (kind < first || kind - first >= static_cast<int32_t>(texts.size())) return CString();
  return LoadEngineText(texts.begin()[kind - first]);
}

constexpr uint32_t kDrillingLabel = 3120;
constexpr uint32_t kTappingLabel = 3471;
constexpr uint32_t kCounterDrillingLabel1 = 3472;
constexpr uint32_t kCounterDrillingLabel2 = 3473;

// The drill row's part of a hole row: labels, machine, comments, D, Fr, S and the two unused values.
BaselineOperationItem HoleRow(const CString& name, double cost, double time, const CString& label,
                              const mvmDrillMachineCostInfo* record, double volume, const CString& toolKind) {
  BaselineOperationItem row;
  row.name = name;
  row.cost = cost;
  row.time = time;
  row.note = row.operation = label;
  if (record) {
    row.machine = record->machine_name;
    row.comments = record->GetComments();
    row.parameters[0] = record->D;
    row.parameters[1] = record->Fr;
    row.parameters[2] = record->S;
  }
  row.parameters[3] = -1.0;
  row.parameters[4] = -1.0;
  row.volume = volume;
  row.firstParameter = -1.0;
  row.rate = -1.0;
  row.toolKind = toolKind;
  return row;
}

CString AdditionalOperationLabel(int32_t toolKind) { return BaselineKindText(toolKind, 3, {3586, 3584, 3585}); }

// A mill or turning row's part of a row: machine, comments, the five values (the first being the row's
// diameter or height) and the volume.
template <class Record>
void FillCutRecord(BaselineOperationItem& row, const Record& record, double volume, double first) {
  row.machine = record.machine_name;
  row.comments = record.GetComments();
  row.parameters[0] = first;
  row.parameters[1] = record.Fr;
  row.parameters[2] = record.S;
  row.parameters[3] = record.depth;
  row.parameters[4] = record.r;
  row.volume = volume;
  row.firstParameter = first;
}

// One pass of a milling feature with its mill row; a missing pass gives a row of zeros with empty texts.
BaselineOperationItem MillPassRow(const CString& name, const mvmMillOperation* pass, int32_t passKind,
                                  int32_t toolKind) {
  BaselineOperationItem row;
  row.name = name;
  if (!pass) return row;
  row.cost = pass->GetEffectiveCost();
  row.time = pass->GetEffectiveTime();
  row.note = row.operation = GetPassKindText(passKind);
  FillCutRecord(row, pass->costRow, pass->removedVolume, pass->costRow.D);
  row.toolKind = GetMillToolKindText(toolKind);
  return row;
}

// The mill row's part of a row: machine, comments, the five values, the volume and the row's tool kind.
void FillMillRecord(BaselineOperationItem& row, const mvmMillMachineCostInfo& record, double volume) {
  FillCutRecord(row, record, volume, record.D);
  row.toolKind = GetMillToolKindText(record.tool_type);
}

// A face feature's rows in the milling table: its first pass (unless the floor tool machines it), then the
// passes the user added. A pass kind without its operation gives the figures with empty texts, never a
// read through a missing operation.
void AppendFaceRows(mvmFaceFeat& face, std::vector<BaselineOperationItem>& rows) {
  BaselineOperationItem main;
  main.name = face.GetName();
  main.note = main.operation = GetPassKindText(1);
  mvmFaceOperation* first = face.GetPassLevel() >= 1 ? face.GetPass(1) : nullptr;
  if (!first) {
    main.cost = face.GetCost();
    main.time = face.GetTime();
    main.operation = main.note = CString();
    rows.push_back(std::move(main));
  } else if (first->millRow.tool_type != 2) {
    main.cost = first->GetEffectiveCost();
    main.time = first->GetEffectiveTime();
    FillMillRecord(main, first->millRow, first->removedVolume);
    rows.push_back(std::move(main));
  }
  std::vector<int32_t> keys;
  face.GetExtraPassRowIds(keys);
  for (int32_t key : keys) {
    BaselineOperationItem row;
    row.name = face.GetName();
    row.cost = face.GetExtraPassCost(key);
    row.time = face.GetExtraPassTime(key);
    const int32_t passKind = face.GetExtraPassType(key);
    row.note = row.operation = GetPassKindText(passKind);
    // A pass kind above the feature's pass level is the added pass itself.
    if (mvmFaceOperation* pass = face.GetPass(passKind)) FillMillRecord(row, pass->millRow, pass->removedVolume);
    rows.push_back(std::move(row));
  }
}

// A turned feature's rows: its passes up to its finishing level with its tool kind, then the passes the
// user added, which keep no turning row ("N/A" in its texts, -1 in its numbers).
template <class Feature>
void AppendTurnedRows(Feature& feature, std::vector<BaselineOperationItem>& rows) {
  const int32_t passes = feature.GetFinishingLevel();
  for (int32_t level = 1; passes <= 3 && level <= passes; ++level) {
    auto* operation = feature.GetOperation(level);
    if (!operation) continue;
    BaselineOperationItem row;
    row.name = feature.GetName();
    feature.GetOperationCost(level, row.cost);
    feature.GetOperationTime(level, row.time);
    row.note = row.operation = GetPassKindText(level);
    FillCutRecord(row, operation->costRow, operation->removedVolume, operation->costRow.H);
    row.toolKind = GetTurnToolKindText(feature.GetToolType());
    rows.push_back(std::move(row));
  }
  std::vector<int32_t> keys;
  feature.GetAdditionalOperations(keys);
  for (int32_t key : keys) {
    BaselineOperationItem row;
    row.name = feature.GetName();
    feature.GetAdditionalOperationCost(key, row.cost);
    feature.GetAdditionalOperationTime(key, row.time);
    int32_t level = 0;
    feature.GetAdditionalOperationLevel(key, level);
    row.note = row.operation = GetPassKindText(level);
    row.machine = row.comments = row.toolKind = CString(u"N/A");
    for (double& parameter : row.parameters) parameter = -1.0;
    row.volume = row.firstParameter = row.rate = -1.0;
    rows.push_back(std::move(row));
  }
}

// One facing pass of a turned body with its lathe row; a pass kind without its operation gives no row.
void AppendFaceTurningPass(mvmFaceFeat& face, int32_t passKind, std::vector<BaselineOperationItem>& rows) {
  mvmFaceOperation* pass = face.GetPass(passKind);
  if (!pass) return;
  BaselineOperationItem row;
  row.name = face.GetName();
  row.cost = pass->GetEffectiveCost();
  row.time = pass->GetEffectiveTime();
  row.note = row.operation = GetPassKindText(passKind);
  FillCutRecord(row, pass->turnRow, pass->removedVolume, pass->turnRow.H);
  row.toolKind = GetTurnToolKindText(pass->turnRow.tool_type);
  rows.push_back(std::move(row));
}

// A face feature of a turned body: its passes, then the passes the user added (each the operation of its
// pass kind, which lies above the feature's pass level).
void AppendFaceTurningRows(mvmFaceFeat& face, std::vector<BaselineOperationItem>& rows) {
  const int32_t passes = face.GetPassLevel();
  for (int32_t passKind = 1; passes <= 3 && passKind <= passes; ++passKind)
    AppendFaceTurningPass(face, passKind, rows);
  std::vector<int32_t> keys;
  face.GetExtraPassRowIds(keys);
  for (int32_t key : keys) AppendFaceTurningPass(face, face.GetExtraPassType(key), rows);
}

double VolumeRateOf(const VolumeOperation& pass) {
  return pass.userCostPerVolume > 0.0 ? pass.userCostPerVolume : pass.costPerVolume;
}

// The pass rows of a volume feature of the table's category. A pass without its operation gives the
// feature's own cost and time with empty texts.
void AppendVolumePassRows(VolumeFeature& volume, int32_t category, std::vector<BaselineOperationItem>& rows) {
  const int32_t passes = volume.GetPassLevel();
  if (volume.GetToolFamily() != category || passes < 1 || passes > 3) return;
  for (int32_t passKind = 1; passKind <= passes; ++passKind) {
    BaselineOperationItem row;
    row.name = volume.GetName();
    VolumeOperation* pass = volume.GetPass(passKind);
    if (!pass) {
      row.cost = volume.GetCost();
      row.time = volume.GetTime();
      rows.push_back(std::move(row));
      continue;
    }
    row.cost = pass->GetEffectiveCost();
    row.time = pass->GetEffectiveTime();
    row.note = row.operation = GetPassKindText(passKind);
    if (category == 2) {
      FillCutRecord(row, pass->turnRow, pass->removedVolume, pass->turnRow.H);
      row.rate = VolumeRateOf(*pass);
      row.toolKind = GetVolumeToolKindText(volume.GetToolKind());
    } else {
      FillMillRecord(row, pass->millRow, pass->removedVolume);
      const bool byRate = category == 1 || volume.GetCostPerVolumeMode() != 0;
      row.rate = byRate ? VolumeRateOf(*pass) : 0.0;
      row.toolKind = GetVolumeToolKindText(pass->toolCode == 7 ? pass->rowToolCode : pass->toolCode);
    }
    rows.push_back(std::move(row));
  }
}

// The passes the user added to a volume feature, with their mill rows; a key without its operation gives
// a row of zeros with the feature's name.
void AppendVolumeKeyRows(VolumeFeature& volume, std::vector<BaselineOperationItem>& rows) {
  std::list<int32_t> keys;
  volume.GetExtraPassRowIds(keys);
  for (int32_t key : keys) {
    BaselineOperationItem row;
    row.name = volume.GetName();
    if (VolumeOperation* pass = volume.GetExtraPass(key)) {
      row.cost = pass->GetEffectiveCost();
      row.time = pass->GetEffectiveTime();
      row.note = row.operation = GetPassKindText(pass->surfaceFinish);
      FillMillRecord(row, pass->millRow, pass->removedVolume);
    }
    rows.push_back(std::move(row));
  }
}

}  // namespace

int32_t BaselineCostingKind(MachiningBodyInterface& body) {
  auto* values = dynamic_cast<BaselineBodyValuesInterface*>(&body);
  return values ? values->GetCostingKind() : -1;
}

CString GetVolumeToolKindText(int32_t toolKind) {
  return BaselineKindText(toolKind, 0, {3225, 3226, 3227, 3228, 3229, 3013, 3014});
}

CString GetTurnToolKindText(int32_t toolKind) {
  return BaselineKindText(toolKind, 1, {3230, 3231, 3381, 3382, 3383, 3122, 3384, 3385, 3379});
}

void SnapshotTurningOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows) {
  FeatureListRows out;
  out.turning = &rows;
  SnapshotFeatureLists(body, out);
}

CString GetPassKindText(int32_t passKind) {
  if (passKind < 1 || passKind > 3) return CString();
  return LoadEngineText(3116 + static_cast<uint32_t>(passKind));
}

CString GetMillToolKindText(int32_t toolKind) { return BaselineKindText(toolKind, 1, {3225, 3226, 3227, 3377}); }

void SnapshotMillingOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows) {
  FeatureListRows out;
  out.milling = &rows;
  SnapshotFeatureLists(body, out);
}

CString GetDrillToolKindText(int32_t toolKind) {
  return BaselineKindText(toolKind, 1, {3228, 3229, 3378, 3379, 3380});
}

void SnapshotHoleOperations(MachiningBodyInterface& body, std::vector<BaselineOperationItem>& rows) {
  FeatureListRows out;
  out.holes = &rows;
  SnapshotFeatureLists(body, out);
}

void GrooveFeature::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                             std::vector<BaselineOperationItem>& rows) {
  if (table == BaselineOperationTable::Turning && GetCost() > 0.0) AppendTurnedRows(*this, rows);
}

void EndProfileFeature::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                                 std::vector<BaselineOperationItem>& rows) {
  if (table == BaselineOperationTable::Turning && IsIncluded() && GetCost() > 0.0) AppendTurnedRows(*this, rows);
}

// A priced volume feature lists its passes in the table of its tool family; the milling table also lists
// the passes the user added.
void VolumeFeature::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                             std::vector<BaselineOperationItem>& rows) {
  if (GetCost() <= 0.0) return;
  switch (table) {
    case BaselineOperationTable::Milling:
      AppendVolumePassRows(*this, 0, rows);
      AppendVolumeKeyRows(*this, rows);
      break;
    case BaselineOperationTable::Holes:
      AppendVolumePassRows(*this, 1, rows);
      break;
    case BaselineOperationTable::Turning:
      AppendVolumePassRows(*this, 2, rows);
      break;
  }
}

// A turned body (costing kind 3) lists its face features with the turning operations, with their lathe
// rows; any other body with the milling operations.
void mvmFaceFeat::AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                           std::vector<BaselineOperationItem>& rows) {
  if (!IsIncluded()) return;
  if (table == BaselineOperationTable::Milling && costingKind != 3 && GetCost() > 0.0)
    AppendFaceRows(*this, rows);
  else if (table == BaselineOperationTable::Turning && costingKind == 3)
    AppendFaceTurningRows(*this, rows);
}

void mvmMillingFeature::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                                 std::vector<BaselineOperationItem>& rows) {
  if (table != BaselineOperationTable::Milling) return;
  const int32_t passes = GetPassLevel();
  if (GetCost() > 0.0 && passes >= 1 && passes <= 3) {
    // The floor tool machines only a floor with a radius.
    const int32_t tools = GetFloorRadius() > 0.0 ? 2 : 1;
    for (int32_t tool = 1; tool <= tools; ++tool)
      for (int32_t pass = 1; pass <= passes; ++pass)
        rows.push_back(MillPassRow(GetName(), GetPass(pass, tool), pass, tool));
  }
  std::list<int> keys;
  GetExtraPassRowIds(keys);
  for (int key : keys) {
    const mvmMillOperation* extra = GetExtraPass(key);
    const int32_t tool = extra ? extra->costRow.tool_type : 0;
    if (tool == 2 && GetFloorRadius() <= 0.0) continue;
    int32_t passKind = 0;
    GetExtraPassType(key, passKind);
    rows.push_back(MillPassRow(GetName(), extra, passKind, tool));
  }
}

void Chamfer::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                       std::vector<BaselineOperationItem>& rows) {
  if (table != BaselineOperationTable::Milling || GetCost() <= 0.0) return;
  BaselineOperationItem row;
  row.name = GetName();
  row.cost = GetCost();
  row.time = GetTime();
  row.note = row.operation = GetPassKindText(1);
  FillMillRecord(row, GetCostRecord(), GetRemovedVolume());
  rows.push_back(std::move(row));
}

// A hole's drilling, then its tapping, counter drilling and the operations the user added.
void mvmHoleFeature::AppendBaselineOperations(BaselineOperationTable table, int32_t costingKind,
                                              std::vector<BaselineOperationItem>& rows) {
  if (table != BaselineOperationTable::Holes || GetCost() <= 0.0) return;
  mvmDrillMachineCostInfo drillRecord;
  double holeVolume = 0.0;
  GetDrillCostRecord(drillRecord, holeVolume);
  mvmDrillOperation& drilling = GetDrillOperation();
  BaselineOperationItem drillingRow =
      HoleRow(GetName(), drilling.GetCost(), drilling.GetTime(), LoadEngineText(kDrillingLabel), &drillRecord,
              holeVolume, GetDrillToolKindText(drillRecord.tool_type));
  // A body priced without its holes' drilling keeps the drill data but none of its figures.
  if (costingKind == 2 && IsDrillingSkipped()) drillingRow.cost = drillingRow.time = drillingRow.volume = 0.0;
  rows.push_back(std::move(drillingRow));

  if (IsTapped()) {
    mvmTappingOperation& tapping = GetTappingOperation();
    rows.push_back(HoleRow(CString(), tapping.GetCost(), tapping.GetTime(), LoadEngineText(kTappingLabel), nullptr,
                           tapping.GetVolume(), GetDrillToolKindText(5)));
  }
  const int32_t kind = GetHoleType();
  if (kind == 1 || kind == 2) {
    mvmCDrillOperation& counter = GetCounterOperation();
    rows.push_back(HoleRow(CString(), counter.GetCost(), counter.GetTime(),
                           LoadEngineText(kind == 1 ? kCounterDrillingLabel1 : kCounterDrillingLabel2), nullptr,
                           counter.GetVolume(), GetDrillToolKindText(1)));
  }
  std::vector<int32_t> keys;
  GetAdditionalRowIds(keys);
  for (int32_t key : keys) {
    double cost = 0.0;
    double time = 0.0;
    GetAdditionalCost(key, cost);
    GetAdditionalTime(key, time);
    const int32_t toolKind = GetRowToolType(key);
    rows.push_back(HoleRow(CString(), cost, time, AdditionalOperationLabel(toolKind), nullptr, 0.0,
                           GetDrillToolKindText(toolKind)));
  }
}

void mvmPatternedHole::AppendBaselineOperations(BaselineOperationTable table, int32_t,
                                                std::vector<BaselineOperationItem>& rows) {
  if (table != BaselineOperationTable::Holes || GetCost() <= 0.0) return;
  mvmDrillMachineCostInfo record;
  double volume = 0.0;
  GetDrillVolume(record, volume);
  rows.push_back(HoleRow(GetName(), GetCost(), GetTime(), LoadEngineText(kDrillingLabel), &record, volume,
                         GetDrillToolKindText(record.tool_type)));
}

}  // namespace Weldment
