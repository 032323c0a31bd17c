// List helpers of the sheet-metal body: the template rows it uses, the cut-path choices carried across a
// rebuild and the cutting-time total.
#include "SheetMetalBody.h"

#include <set>

#include "CustomOperationInterface.h"
#include "EngineFactories.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"

namespace Weldment {

namespace {

void AppendSortedIds(const std::set<int32_t>& ids, std::vector<int32_t>& out) {
  for (int32_t id : ids)
    if (id != 0) out.push_back(id);
}

}  // namespace

SheetMetalUsedData SheetMetalBody::CollectUsedTemplateRows() {
  SheetMetalUsedData used;
  used.reserved = materialData.GetMaterialClassId();
  used.material_id = materialData.GetMaterialId();
  used.thickness_id = materialData.GetThicknessId();
  std::set<int32_t> operations;
  for (mvcFeatureInterface* feature : features) operations.insert(feature->GetOperationId());
  for (mvcCutPathInterface* cutPath : cutPaths) operations.insert(cutPath->GetOperationId());
  AppendSortedIds(operations, used.operation_ids);
  std::set<int32_t> custom;
  for (CustomOperationInterface* operation : customOperations) custom.insert(operation->GetTemplateOperationId());
  AppendSortedIds(custom, used.custom_operation_ids);
  std::set<int32_t> setups;
  for (mvcSetupCostInterface* setup : templateSetups2) setups.insert(setup->GetSourceId());
  for (mvcSetupCostInterface* setup : templateSetups) setups.insert(setup->GetSourceId());
  AppendSortedIds(setups, used.setup_ids);
  return used;
}

void SheetMetalBody::CopyCutPaths(SheetMetalCutPathList& out) {
  const std::set<IUnknown*> noEntities;
  for (mvcCutPathInterface* source : cutPaths) {
    bool edited = cutPathsEditedLast;
    mvcCutPathInterface* copy = CutPathFactory::Instance().Create(mvcFeatureTypeEnum::CutPath, this, noEntities, edited);
    if (!copy) continue;
    copy->SetName(source->GetName());
    copy->SetCutLength(source->GetCutLength());
    copy->SetOperationId(source->GetOperationId());
    copy->SetUserCost(source->GetUserCost());
    copy->SetPierceCount(source->GetPierceCount());
    out.push_back(copy);
  }
}

// Pairs by position; a list of copies shorter than the cut paths ends the walk.
void SheetMetalBody::RestoreCutPathChoices(const SheetMetalCutPathList& copies) {
  auto copy = copies.begin();
  for (auto path = cutPaths.begin(); path != cutPaths.end() && copy != copies.end(); ++path, ++copy) {
    if (!(*copy)->IsNotLongerThan(**path)) continue;
    (*path)->SetName((*copy)->GetName());
    (*path)->SetOperationId((*copy)->GetOperationId());
    (*path)->SetUserCost((*copy)->GetUserCost());
    (*path)->SetPierceCount((*copy)->GetPierceCount());
  }
}

void SheetMetalBody::UpdateCutTimeTotal() {
  double total = 0.0;
  for (mvcCutPathInterface* cutPath : cutPaths) total += cutPath->GetCutTime();
  for (mvcSetupCostInterface* setup : templateSetups) total += setup->GetTime();
  computedValue = total;
}

}  // namespace Weldment
