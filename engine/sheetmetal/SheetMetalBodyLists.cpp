// List helpers of the sheet-metal body: the template rows it uses, the cut-path choices carried across a
// rebuild and the cutting-time total.
#include "SheetMetalBody.h"

#include <set>

#include "CustomOperationInterface.h"
#include "EngineFactories.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "SheetMetalListHelpers.h"
#include "mvcSetupCostInterface.h"
#include "mvmSetupCostFactories.h"

namespace Weldment {

namespace {

// A set iterates in ascending order without duplicates, so the ids are appended sorted and unique.
// Id 0 is dropped: {0, 4, 7} appends 4 and 7. Whatever the vector already holds stays in front.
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
  // Features and cut paths share one set, so an operation used by both is listed once: 7 and 3
  // from features with 7 and 0 from cut paths give 3, 7.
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

// The copies come from the factory and belong to the caller, who must pass each one to
// DestroyCutPath. They are made with no host entities, so they carry only values and cannot be
// matched to the flat pattern.
void SheetMetalBody::CopyCutPaths(SheetMetalCutPathList& out) {
  const std::set<IUnknown*> noEntities;
  for (mvcCutPathInterface* source : cutPaths) {
    bool edited = cutPathsEditedLast;
    mvcCutPathInterface* copy = CutPathFactory::Instance().Create(mvcFeatureTypeEnum::CutPath, this, noEntities, edited);
    // A skipped copy makes the list shorter and shifts later positions, which is why
    // RebuildCutPathsFromFlatPattern compares the sizes before it restores by position.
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
    // Skipping a pair still advances both iterators, so later pairs stay aligned. The cut length
    // is not written back: the path keeps the one taken from the flat pattern.
    if (!(*copy)->IsNotLongerThan(**path)) continue;
    (*path)->SetName((*copy)->GetName());
    (*path)->SetOperationId((*copy)->GetOperationId());
    (*path)->SetUserCost((*copy)->GetUserCost());
    (*path)->SetPierceCount((*copy)->GetPierceCount());
  }
}

// Summed from zero and then assigned, so repeated calls do not accumulate: cut times 2 and 3 with
// a setup time of 10 give 15.
void SheetMetalBody::UpdateCutTimeTotal() {
  double total = 0.0;
  for (mvcCutPathInterface* cutPath : cutPaths) total += cutPath->GetCutTime();
  for (mvcSetupCostInterface* setup : templateSetups) total += setup->GetTime();
  computedValue = total;
}

}  // namespace Weldment

namespace Weldment {

// The pointer is dead after a successful call, so the caller must also drop it from any list that
// holds it.
bool DestroyCutPath(mvcCutPathInterface* cutPath) {
  if (!cutPath) return false;
  return CutPathFactory::Instance().Destroy(static_cast<mvcFeatureTypeEnum>(cutPath->GetFeatureType()), cutPath);
}

void RemoveVanishedCutPaths(SheetMetalCutPathList& cutPaths) {
  for (auto it = cutPaths.begin(); it != cutPaths.end();) {
    // The rebind is attempted on every path, so survivors leave the loop bound to their current
    // host entities.
    if ((*it)->RebindHostEntities()) {
      ++it;
      continue;
    }
    DestroyCutPath(*it);
    // The list holds plain pointers, so erasing frees nothing and the path has to be destroyed
    // first. The iterator erase returns is already the next element.
    it = cutPaths.erase(it);
  }
}

void RemoveVanishedFeatures(SheetMetalFeatureList& features) {
  for (auto it = features.begin(); it != features.end();) {
    if ((*it)->RebindHostFeature()) {
      ++it;
      continue;
    }
    // The type is read from the feature itself, so this must happen while it is still alive.
    SheetMetalFeatureFactory::Instance().Destroy(static_cast<mvcFeatureTypeEnum>((*it)->GetFeatureType()), *it);
    it = features.erase(it);
  }
}

void DestroyFeatures(SheetMetalFeatureList& features) {
  for (mvcFeatureInterface* feature : features)
    SheetMetalFeatureFactory::Instance().Destroy(static_cast<mvcFeatureTypeEnum>(feature->GetFeatureType()), feature);
  // Without this the list would keep dangling pointers; with it, a second call does nothing.
  features.clear();
}

// This and DestroyLocalSetups take the same list type but release through different factories, so
// the compiler will not notice a list handed to the wrong one.
void DestroyTemplateSetups(SheetMetalSetupList& setups) {
  for (mvcSetupCostInterface* setup : setups) SheetMetal::TemplateSetupFactory::Instance().Destroy(setup);
  setups.clear();
}

void DestroyLocalSetups(SheetMetalSetupList& setups) {
  for (mvcSetupCostInterface* setup : setups) SheetMetal::LocalSetupFactory::Instance().Destroy(setup);
  setups.clear();
}

void RefreshCustomOperationCosts(CustomOperationList& operations) {
  for (CustomOperationInterface* operation : operations) operation->UpdateSetupCosts();
}

// Lengths are held in metres from the moment they are set (an older record's are converted once as it is
// read): converting them again on every computation would shrink them each time.
void RefreshCutPaths(SheetMetalCutPathList& cutPaths) {
  for (mvcCutPathInterface* cutPath : cutPaths) cutPath->Update();
}

double SumCutPathCosts(const SheetMetalCutPathList& cutPaths) {
  double sum = 0.0;
  for (mvcCutPathInterface* cutPath : cutPaths) sum += cutPath->GetCost();
  return sum;
}

}  // namespace Weldment
