// Body-level snapshot rows, built from what the body's lists and the feature interfaces answer; the bends
// and hems are the formed features of the body's other features.
#include "BodySnapshots.h"

#include <utility>

#include "BodyInterface.h"
#include "CostCustomOperation.h"
#include "CostingAppBridgeInterface.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EngineAccessors.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MaterialManagerInterface.h"
#include "ProcessFeatureInterface.h"
#include "WeldmentFactoryKeys.h"
#include "mvmBaseSetupGroupInterface.h"
#include "mvmCustomSetupGroup.h"
#include "mvmFeatureInterface.h"
#include "mvmSetupGroup.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

void AppendSetupGroupRows(const mvmBaseSetupGroupInterface& group, const CString& note,
                          std::vector<BaselineCostItem>& first, std::vector<BaselineCostItem>& second) {
  BaselineCostItem row;
  row.name = group.GetName();
  row.note = note;
  row.cost = group.GetSetupCost();
  row.time = group.GetSetupTime();
  first.push_back(row);
  row.cost = group.GetHandlingCost();
  row.time = group.GetHandlingTime();
  second.push_back(std::move(row));
}

void AppendCustomSetupGroupRows(const CustomSetupGroupList& groups, std::vector<BaselineCostItem>& first,
                                std::vector<BaselineCostItem>& second) {
  for (const mvmCustomSetupGroup* group : groups)
    if (group) AppendSetupGroupRows(*group, group->GetKey(), first, second);
}

NamedCostRecord SnapshotNamedCost(const CString& name, double cost, int32_t kind, int32_t count, double value) {
  NamedCostRecord row;
  row.name = name;
  row.cost = cost;
  row.kind = kind;
  row.count = count;
  row.value = value;
  return row;
}

// The row of one custom operation by its kind; false for the kinds that never give one.
bool CustomOperationRow(CustomOperationInterface& operation, NamedCostRecord& row) {
  row = SnapshotNamedCost(operation.GetName(), operation.GetCost(), operation.GetKind(), -1, -1.0);
  switch (static_cast<CustomOperationSelectionEnum>(row.kind)) {
    case CustomOperationSelectionEnum::Part:
    case CustomOperationSelectionEnum::Volume:
      row.count = 1;
      return true;
    case CustomOperationSelectionEnum::Weight:
    case CustomOperationSelectionEnum::Time:
      row.value = operation.GetMeasuredQuantity();
      return true;
    case CustomOperationSelectionEnum::Face:
    case CustomOperationSelectionEnum::Edge:
    case CustomOperationSelectionEnum::Stroke:
      row.count = operation.GetCountedQuantity();
      return true;
    default:
      return false;
  }
}

void AppendFormedFeatureRow(const mvmFormedFeatureInterface& feature, std::vector<NamedCostRecord>& rows) {
  const double cost = feature.IsCostOverridden() ? feature.GetCostOverride() : feature.GetCost();
  if (cost > 0.0 || feature.IsCostOverridden()) rows.push_back(SnapshotNamedCost(feature.GetName(), cost, -1, 1, -1.0));
}

// The names are gathered by reference (the features outlive the snapshot) and copied once the count is
// known, so the list is allocated once.
template <class List>
void AppendNoCostNames(const List& features, std::vector<const CString*>& names) {
  for (const auto* feature : features)
    if (feature && feature->GetCost() <= 0.0) names.push_back(&feature->GetName());
}

// Only the features that take part in costing count.
template <class List>
void AppendActiveNoCostNames(const List& features, std::vector<const CString*>& names) {
  for (const auto* feature : features) {
    if (feature && feature->IsIncluded() && feature->GetCost() <= 0.0) names.push_back(&feature->GetName());
  }
}

}  // namespace

void SnapshotSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                         std::vector<BaselineCostItem>& second) {
  SetupGroupList groups;
  body.GetSetupGroups(groups);
  for (const mvmSetupGroup* group : groups)
    if (group) AppendSetupGroupRows(*group, CString(), first, second);
  CustomSetupGroupList customGroups;
  body.GetCustomSetupGroups(customGroups);
  AppendCustomSetupGroupRows(customGroups, first, second);
}

void SnapshotExtraSetupGroups(MachiningBodyInterface& body, std::vector<BaselineCostItem>& first,
                              std::vector<BaselineCostItem>& second) {
  CustomSetupGroupList groups;
  body.GetFeatureSetupGroups(groups);
  AppendCustomSetupGroupRows(groups, first, second);
}

void SnapshotCutPathFeatures(MachiningBodyInterface& body, std::vector<BaselineCostItem>& rows) {
  for (const mvmCutPathFeatInterface* cutPath : body.GetCutPathFeatures()) {
    if (!cutPath || cutPath->GetCost() <= 0.0) continue;
    BaselineCostItem row;
    row.name = cutPath->GetName();
    row.cost = cutPath->GetCost();
    const double userLength = cutPath->GetUserLength();
    row.value = userLength > 0.00001 ? userLength : cutPath->GetCutLength();
    row.time = cutPath->GetTime();
    row.note = cutPath->GetCutOperationName();
    rows.push_back(std::move(row));
  }
}

void SnapshotEndCutFeatures(MachiningBodyInterface* body, std::vector<BaselineListItem>& rows) {
  if (!body) return;
  rows.reserve(rows.size() + body->GetEndCutFeatures().size());
  for (const mvmEndCutFeatureInterface* endCut : body->GetEndCutFeatures()) {
    if (!endCut || !endCut->IsIncluded() || endCut->GetCost() <= 0.0) continue;
    BaselineListItem row;
    row.name = row.note = endCut->GetName();
    row.cost = row.secondCost = endCut->GetCost();
    row.time = endCut->GetTime();
    rows.push_back(std::move(row));
  }
}

void SnapshotProcessFeature(std::vector<BaselineProcessItem>& additive, std::vector<BaselineProcessItem>& molded,
                            GeneralBodyInterface& body) {
  ProcessFeatureInterface* feature = body.GetProcessFeature();
  if (!feature) return;
  const auto type = static_cast<BodyTypeEnum>(body.GetBodyType());
  const bool isMolded = type == BodyTypeEnum::PlasticBody || type == BodyTypeEnum::CastingBody;
  BaselineProcessItem row;
  row.name = feature->GetProcessName();
  row.time = feature->GetProcessMinutes();
  row.cost = feature->GetCost();
  row.bodyValue = isMolded ? body.GetMoldCostPerPart() : -1.0;
  if (type == BodyTypeEnum::AdditiveManufacturingBody) {
    additive.push_back(std::move(row));
  } else if (isMolded) {
    molded.push_back(std::move(row));
  }
}

void SnapshotLibraryFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  for (const mvmLibFeatInterface* library : body.GetLibraryFeatures()) {
    if (!library) continue;
    const double cost = library->GetCost();
    if (cost > 0.0 || library->HasCostOverride())
      rows.push_back(SnapshotNamedCost(library->GetName(), cost, -1, library->GetQuantity(), -1.0));
  }
}

void SnapshotBendAndHemFeatures(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  for (const mvmFeatureInterface* feature : body.GetOtherFeatures())
    if (const auto* formed = dynamic_cast<const mvmFormedFeatureInterface*>(feature))
      AppendFormedFeatureRow(*formed, rows);
}

void SnapshotCustomOperations(MachiningBodyInterface& body, std::vector<NamedCostRecord>& rows) {
  // Sized once: a body's thousands of fillet rows grown by doubling left the heap's top to be given back
  // and faulted in again on every baseline.
  rows.reserve(rows.size() + body.GetCustomOperations().size() + body.GetFixedCostOperations().size() +
               body.GetFilletFeatures().size());
  for (CustomOperationInterface* operation : body.GetCustomOperations()) {
    NamedCostRecord row;
    if (operation && CustomOperationRow(*operation, row) && row.cost > 0.0) rows.push_back(std::move(row));
  }
  for (const CostCustomOperation* operation : body.GetFixedCostOperations()) {
    if (!operation) continue;
    const double cost = operation->GetCost();
    if (cost > 0.0) rows.push_back(SnapshotNamedCost(operation->GetDisplayText(), cost, 0, 1, -1.0));
  }
  for (const mvmFilletInterface* fillet : body.GetFilletFeatures()) {
    if (!fillet) continue;
    const double cost = fillet->GetCost();
    if (cost > 0.0) rows.push_back(SnapshotNamedCost(fillet->GetName(), cost, 0, 1, -1.0));
  }
}

void SnapshotNoCostFeatures(MachiningBodyInterface& body, std::vector<CString>& out) {
  std::vector<const CString*> names;
  AppendActiveNoCostNames(body.GetMillFeatures(), names);
  AppendActiveNoCostNames(body.GetHoleFeatures(), names);
  AppendActiveNoCostNames(body.GetFaceFeatures(), names);
  AppendNoCostNames(body.GetChamferFeatures(), names);
  AppendNoCostNames(body.GetFilletFeatures(), names);
  AppendNoCostNames(body.GetVolumeFeatures(), names);
  AppendActiveNoCostNames(body.GetCutPathFeatures(), names);
  AppendNoCostNames(body.GetGrooveFeatures(), names);
  for (const mvmFeatureInterface* feature : body.GetOtherFeatures())
    if (dynamic_cast<const mvmFormedFeatureInterface*>(feature) && feature->GetCost() <= 0.0)
      names.push_back(&feature->GetName());
  AppendActiveNoCostNames(body.GetEndProfileFeatures(), names);
  // An inactive end cut costs 0 and is listed.
  AppendNoCostNames(body.GetEndCutFeatures(), names);
  for (const mvmLibFeatInterface* library : body.GetLibraryFeatures())
    if (library && library->GetCost() <= 0.0 && !library->HasCostOverride()) names.push_back(&library->GetName());
  out.reserve(out.size() + names.size());
  for (const CString* name : names) out.push_back(*name);
}

CString GetLocalizedMaterialName(const CString& materialName) {
  CString name = materialName;
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return name;
  std::shared_ptr<MaterialManagerInterface> materials = bridge->GetMaterialManager();
  if (!materials) return name;
  if (MaterialInterface* material = materials->FindMaterialByName(materialName)) {
    const CString local = material->GetLocalName();
    if (!local.IsEmpty()) name = local;
  }
  return name;
}

CString GetSheetMetalModeText(int32_t mode) {
  UINT id = 0;
  switch (mode) {
    case 1:
      id = 3438;
      break;
    case 2:
      id = 3437;
      break;
    case 3:
      id = 3439;
      break;
    default:
      return CString();
  }
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return CString();
  return mvuLoadString(bridge->GetBridgeResourceModule(), id);
}

}  // namespace Weldment
