// The sheet-metal body and its host model: the feature types it walks, the sheet thickness the walk
// measured, the cut paths the flat pattern gives and the features found on the host body.
#include "SheetMetalBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "FeatureCounter.h"
#include "HostModelCalls.h"
#include "MorvaneFeatureManager.h"
#include "PartInterface.h"
#include "SheetMetalCutPathBuilder.h"
#include "SheetMetalListHelpers.h"
#include "UnitSystemInterface.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Text the names of cut paths the system adds are numbered from.
constexpr UINT kSheetMetalCutPathNameText = 3054;
// Host notifications that the flat-pattern walk itself raises.
constexpr int32_t kSheetMetalHeldNotifications[] = {58, 30, 65};
constexpr int kUnsupportedFeatureKind = 9;

// Keeps the document deaf to the host notifications the walk raises, on every way out.
class SheetMetalNotificationHold {
 public:
  explicit SheetMetalNotificationHold(PartInterface* document) : m_document(document) {
    if (m_document)
      for (int32_t id : kSheetMetalHeldNotifications) m_document->SuppressNotification(id);
  }
  ~SheetMetalNotificationHold() {
    if (m_document)
      for (int32_t id : kSheetMetalHeldNotifications) m_document->ResumeNotification(id);
  }
  SheetMetalNotificationHold(const SheetMetalNotificationHold&) = delete;
  SheetMetalNotificationHold& operator=(const SheetMetalNotificationHold&) = delete;

 private:
  PartInterface* m_document;
};

bool IsSheetMetalFeatureKind(int key) { return key >= 1 && key <= 3; }

}  // namespace

void SheetMetalBody::RegisterFeatureTypeNames() {
  if (!featureManager) return;
  for (const char16_t* name : {u"LibraryFeature", u"FormToolInstance", u"Hem", u"OneBend", u"RuledBend", u"SketchBend",
                               u"MacroFeature", u"SMWeldBead", u"CrossBreak", u"SheetMetal", u"SweptBend",
                               u"ToroidalBend", u"Chamfer", u"Fillet", u"Cavity"})
    featureManager->VisitSet().insert(name);
}

void SheetMetalBody::RegisterCountedFeatureTypeNames() {
  if (!featureCounter) return;
  for (const char16_t* name : {u"FormToolInstance", u"LibraryFeature"}) featureCounter->VisitSet().insert(name);
}

FeatureEntry* SheetMetalBody::SelectFeatureEntry() {
  if (!featureManager || !hostBody) return nullptr;
  FeatureEntry& entry = featureManager->GetFeatureEntry(hostBody, configuration ? configuration->GetId() : 0);
  featureManager->SetCurrentEntry(&entry);
  return &entry;
}

void SheetMetalBody::RecordUnsupportedFeaturePlanes() {
  FeatureEntry* entry = featureManager ? featureManager->CurrentEntry() : nullptr;
  if (!entry) return;
  for (const FeatureMember& member : entry->Members) {
    if (member.key != kUnsupportedFeatureKind || !member.feature) continue;
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetFeatureFaces(member.feature, faces);
    if (faces.empty() || !faces.front()) continue;
    CComPtr<Morvhost::ISurface> surface;
    VARIANT_BOOL plane = VARIANT_FALSE;
    if (FAILED(faces.front()->GetSurface(&surface)) || !surface || FAILED(surface->IsPlane(&plane)) || !plane) continue;
    double values[6] = {};
    if (FAILED(surface->GetPlaneParams(values))) continue;
    unsupportedFeaturePlanes.emplace(member.name, mvuVec3d(values[3], values[4], values[5]));
  }
}

// In the template's length unit; 0 when the walk found no sheet-metal feature.
double SheetMetalBody::GetModelThickness() {
  if (!hostBody) LookUpHostBody();
  FeatureEntry* entry = SelectFeatureEntry();
  if (!entry) return 0.0;
  if (entry->SheetMetalValue <= 0.0) featureManager->ReadSheetMetalData(hostBody);
  return entry->SheetMetalValue > 0.0 ? ToTemplateLength(entry->SheetMetalValue) : 0.0;
}

// The host body's largest extent in millimetres, or in inches under the English unit system, plus twice
// the blank's offset of its blank size type.
double SheetMetalBody::GetRuleSizeMeasure(int32_t) {
  double x = 0.0, y = 0.0, z = 0.0;
  double box[6] = {};
  if (hostBody && SUCCEEDED(hostBody->GetBodyBox(box))) {
    x = std::fabs(box[3] - box[0]);
    y = std::fabs(box[4] - box[1]);
    z = std::fabs(box[5] - box[2]);
  }
  const double larger = std::max(x, y);
  double measure = larger <= z ? z : larger;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // Metres to inches; multiplying by 12 would compare feet-sized numbers with inch bounds.
  measure *= units && units->GetUnitSystem() == 0 ? 39.3701 : 1000.0;
  switch (surfaceAreaData.GetBlankSizeType()) {
    case 0: measure += 2.0 * surfaceAreaData.GetBoundingBoxOffset(); break;
    case 1: measure += 2.0 * surfaceAreaData.GetFlatPatternOffset(); break;
    default: break;
  }
  return measure;
}

void SheetMetalBody::RefreshModelData(bool force) {
  if (!hostBody) LookUpHostBody();
  SelectFeatureEntry();
  if (cutPathBuilder && hostBody) cutPathBuilder->GetCutPathRecord(hostBody);
  if (!force || !hostBody) return;
  {
    const SheetMetalNotificationHold hold(document);
    featureManager->CollectFeatures(hostBody);
    if (cutPathBuilder) {
      std::list<mvuPersistentID> tracked(trackedEntityIds.begin(), trackedEntityIds.end());
      cutPathBuilder->BuildCutPaths(persistentId, flatPatternLength, flatPatternWidth, flatPatternCount,
                                    flatPatternFlag, std::move(tracked), cutPathsEdited != cutPathsEditedLast, false);
    }
  }
  LookUpHostBody();
}

bool SheetMetalBody::UpdateFromModel(bool reload) {
  // A part edited in its assembly may not have been given its defaults yet.
  if (document && document->ShouldCostNow() && document->IsComponentPart() && !IsReadyForCosting(nullptr))
    ApplyCostingDefaults();
  if (!hostBody) LookUpHostBody();
  const bool flattened = hostBody && QueryFlatPatternState(hostBody);
  if (document && !document->ShouldCostNow()) {
    if (flattened) return false;
    if (costingKind == 0) {
      RefreshBlankPreviews();
      if (templatePath.IsEmpty()) {
        const std::list<CString> files = GetTemplateFiles();
        if (!files.empty()) SetTemplate(files.front(), false);
      }
    }
    if (model) model->CostsChanged();
    return true;
  }
  if (!hostBody || flattened) return false;
  // The template's operations first: a row the body prices as an operation then gives no second charge
  // as an always-included setup of the same name.
  SyncTemplateCustomOperations();
  if (reload) {
    ApplyReloadNumberFormat();
    AddAlwaysIncludedSetups();
  }
  RefreshTemplate(reload);
  Recalculate(true);
  return true;
}

void SheetMetalBody::RefreshTemplate(bool force) {
  if (!hostBody) LookUpHostBody();
  long stamp = hostBodyStamp;
  if (hostBody && SUCCEEDED(hostBody->GetUpdateStamp(&stamp)) && stamp != hostBodyStamp) force = true;
  if (trackedEntityCount < static_cast<int32_t>(trackedEntityIds.size())) force = true;
  // The template is opened again by its path (a file edited meanwhile is read afresh), else the first
  // template the project lists.
  if (!templatePath.IsEmpty() && SetTemplate(templatePath, false)) {
    if (!materialResolved) MatchMaterialFrom(nullptr);
  } else {
    const std::list<CString> files = GetTemplateFiles();
    if (!files.empty()) SetTemplate(files.front(), false);
  }
  RefreshModelData(force);
  if (hostBody && SUCCEEDED(hostBody->GetUpdateStamp(&stamp))) hostBodyStamp = static_cast<int32_t>(stamp);
}

bool SheetMetalBody::RebuildFromModel() {
  if (!hostBody) LookUpHostBody();
  SelectFeatureEntry();
  CutPathRecord* record = cutPathBuilder && hostBody ? cutPathBuilder->GetCutPathRecord(hostBody) : nullptr;
  if (record) {
    flatPatternLength = record->listValue1;
    flatPatternWidth = record->listValue2;
    flatPatternCount = record->listValue3;
    flatPatternFlag = record->wasSuppressed;
  } else {
    flatPatternLength = flatPatternWidth = std::numeric_limits<double>::max();
    flatPatternCount = std::numeric_limits<int32_t>::max();
    flatPatternFlag = false;
  }
  const bool present = document && document->GetHostBodyByPersistentId(persistentId);
  if (present) {
    RebuildCutPathsFromFlatPattern();
    RemoveVanishedCutPaths(cutPaths);
    RemoveVanishedFeatures(features);
    RecalculateCustomOperations();
    TakeNewHostFeatures();
  }
  cutPathsEditedLast = cutPathsEdited;
  return present;
}

// Features the walk found for the first time become features of the body; kinds the body does not
// price are left to the walk.
void SheetMetalBody::TakeNewHostFeatures() {
  FeatureEntry* entry = featureManager ? featureManager->CurrentEntry() : nullptr;
  if (!entry) return;
  SheetMetalFeatureList made;
  const std::list<FeatureMember> members = entry->Members;
  for (const FeatureMember& member : members) {
    if (!IsSheetMetalFeatureKind(member.key) || !member.feature) continue;
    CComPtr<IDispatch> host(static_cast<IDispatch*>(member.feature.p));
    mvcFeatureInterface* feature = SheetMetalFeatureFactory::Instance().Create(
        static_cast<mvcFeatureTypeEnum>(member.key), this, featureManager.get(), featureCounter.get(), host);
    if (!feature) continue;
    feature->SetName(member.name);
    // Binding now takes the host's counts (a forming tool's hits, a hem's bends), which a new feature
    // would otherwise only get at the next rebuild.
    feature->RebindHostFeature();
    features.push_back(feature);
    made.push_back(feature);
  }
  for (mvcFeatureInterface* feature : made) feature->Update();
}

// False when the flat pattern has no new result to take.
bool SheetMetalBody::RebuildCutPathsFromFlatPattern() {
  CutPathRecord* record = cutPathBuilder ? cutPathBuilder->GetRecord() : nullptr;
  if (!record || !record->isNew) return false;
  record->isNew = false;
  std::list<std::set<IUnknown*>> paths;
  for (const CutPathEdgeSet& edges : record->cutPaths) {
    std::set<IUnknown*> entities;
    for (const CComPtr<Morvhost::IEdge>& edge : edges) entities.insert(edge.p);
    paths.push_back(std::move(entities));
  }
  std::list<double> lengths(cutPathBuilder->GetCutLengths().begin(), cutPathBuilder->GetCutLengths().end());
  lengths.resize(paths.size(), 0.0);

  SheetMetalCutPathList saved;
  if (cutPathsEdited != cutPathsEditedLast && cutPaths.size() == paths.size()) CopyCutPaths(saved);

  // A kept cut path stands for the same host entities, so its own list already names them.
  for (auto it = cutPaths.begin(); it != cutPaths.end();) {
    auto path = paths.begin();
    auto length = lengths.begin();
    while (path != paths.end() && !(*it)->HasSameEntities(*path)) {
      ++path;
      ++length;
    }
    if (path == paths.end()) {
      DestroyCutPath(*it);
      it = cutPaths.erase(it);
      continue;
    }
    if ((*it)->GetCutLength() != *length) (*it)->SetCutLength(*length);
    paths.erase(path);
    lengths.erase(length);
    ++it;
  }

  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  const CString prefix =
      bridge ? mvuLoadString(bridge->GetEngineResourceModule(), kSheetMetalCutPathNameText) : CString();
  auto length = lengths.begin();
  for (const std::set<IUnknown*>& entities : paths) {
    bool edited = cutPathsEdited;
    mvcCutPathInterface* cutPath = CutPathFactory::Instance().Create(mvcFeatureTypeEnum::CutPath, this, entities, edited);
    const double value = *length++;
    if (!cutPath) continue;
    cutPath->SetName(cutPathNameGenerator.NextName(prefix));
    cutPath->SetCutLength(value);
    cutPath->SetOperationId(0);
    cutPaths.push_back(cutPath);
  }

  if (!saved.empty()) {
    if (saved.size() == cutPaths.size()) RestoreCutPathChoices(saved);
    for (mvcCutPathInterface* copy : saved) DestroyCutPath(copy);
  }
  return true;
}

}  // namespace Weldment
