// The machined body's analysis and its recognition pass: the stock fitted around the host body, the face
// features of block stock, the custom stock checks, and the pass that turns the ids the host recognised into
// named features of every kind while dropping the features whose host feature has gone.
//
// The pass changes the body's lists only when it runs to its end: a pass the document cancels before its
// volume step puts every list, the recogniser's claims and the name counters back as they were, so that a
// cancelled costing leaves the body as the last complete pass left it.
#include "MachiningBody.h"
#include "MachiningBodyRules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <list>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Chamfer.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptions.h"
#include "CylinderFaceManager.h"
#include "EndProfileFeature.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "Fillet.h"
#include "GrooveFeature.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHostCalls.h"
#include "MachiningTexts.h"
#include "FeatureCounter.h"
#include "MorvaneFeatureManager.h"
#include "mvmPatternedHoleInterface.h"
#include "PartDoc.h"
#include "SheetMetalCutPathBuilder.h"
#include "TemplateErrorException.h"
#include "mvmFaceFeat.h"
#include "mvmGeometricWrapper.h"
#include "mvmLibraryFeature.h"
#include "mvmMillingFeature.h"

#include "host/MachiningInterfaces.h"

namespace Weldment {

namespace machining_body_recognition {

// Host notifications the analysis holds back while it changes the host model.
constexpr int32_t kRebuildNotification = 30;
constexpr int32_t kFeatureTreeNotification = 58;
constexpr int32_t kBodyNotification = 65;

// The host's Boolean that cuts the tool from the target.
constexpr long kHostCut = 15902;

constexpr uint32_t kCustomStockCutFailedText = 3440;

// Switches the document's notifications off, in the order given, for the life of the hold, and on again in
// that same order on every way out of the scope.
class NotificationHold {
 public:
  NotificationHold(PartDoc* document, std::initializer_list<int32_t> ids) : m_document(document), m_ids(ids) {
    if (!m_document) return;
    for (int32_t id : m_ids) m_document->SuppressNotification(id);
  }
  ~NotificationHold() {
    if (!m_document) return;
    for (int32_t id : m_ids) m_document->ResumeNotification(id);
  }
  NotificationHold(const NotificationHold&) = delete;
  NotificationHold& operator=(const NotificationHold&) = delete;

 private:
  PartDoc* m_document;
  std::vector<int32_t> m_ids;
};

// One list of the body as the pass found it. Rollback frees what the pass added (through the kind's
// factory) and puts the list back as it was; features the pass dropped meanwhile are still alive (their
// destruction waits for the commit), so they simply come back.
template <class List>
class ListCheckpoint {
 public:
  using Element = typename List::value_type;
  using Destroy = std::function<void(Element)>;

  ListCheckpoint(List& list, Destroy destroy) : m_list(list), m_saved(list), m_destroy(std::move(destroy)) {}

  void Rollback() {
    const std::unordered_set<Element> before(m_saved.begin(), m_saved.end());
    for (Element feature : m_list)
      if (!before.count(feature)) m_destroy(feature);
    m_list = m_saved;
  }

 private:
  List& m_list;
  List m_saved;
  Destroy m_destroy;
};

// Whether the copy of `target` cut by a copy of `tool` succeeded; the host's error code comes back too.
bool HostCutSucceeds(Morvhost::IBody* target, Morvhost::IBody* tool, long& error,
                     std::vector<CComPtr<Morvhost::IBody>>* pieces = nullptr) {
  error = 0;
  CComPtr<Morvhost::IBody> a = CopyHostBody(target), b = CopyHostBody(tool);
  if (!a || !b) return false;
  CComPtr<Morvhost::IEnumBodies> results;
  const HRESULT hr = a->Operations2(kHostCut, b, &error, &results);
  if (FAILED(hr) || error != 0) return false;
  if (pieces && results) {
    for (;;) {
      Morvhost::IBody* piece = nullptr;
      ULONG fetched = 0;
      if (FAILED(results->Next(1, &piece, &fetched)) || fetched == 0 || !piece) break;
      CComPtr<Morvhost::IBody> held;
      held.Attach(piece);
      pieces->push_back(std::move(held));
    }
  }
  return true;
}

// The host's measure of two solids: the same volume in the same box (the part removed nothing).
bool AreIdenticalSolids(Morvhost::IBody* first, Morvhost::IBody* second) {
  if (!first || !second) return false;
  double a[12] = {}, b[12] = {};
  double boxA[6] = {}, boxB[6] = {};
  if (FAILED(first->GetMassProperties(0, a)) || FAILED(second->GetMassProperties(0, b))) return false;
  if (FAILED(first->GetBodyBox(boxA)) || FAILED(second->GetBodyBox(boxB))) return false;
  constexpr double kTolerance = 1e-9;
  if (std::abs(a[3] - b[3]) > kTolerance * std::max(std::abs(a[3]), std::abs(b[3]))) return false;
  for (int i = 0; i < 6; ++i)
    if (std::abs(boxA[i] - boxB[i]) > kTolerance) return false;
  return true;
}

// The name of a groove by its host turning type; empty for a type without one.
const CString& GrooveBaseName(int32_t type, const CString& base3017, const CString& base3018,
                              const CString& base3122) {
  static const CString kNone;
  switch (type) {
    case 1: case 5: case 6: return base3017;
    case 2: case 7: case 8: return base3018;
    case 3: case 4: return base3122;
    default: return kNone;
  }
}

const CString& EndProfileBaseName(int32_t type, const CString& base3013, const CString& base3014) {
  static const CString kNone;
  switch (type) {
    case 1: case 5: case 6: return base3013;
    case 2: case 7: case 8: return base3014;
    default: return kNone;
  }
}

// The engine text that names the facing feature of a stock side; none for another side.
CString FaceName(int32_t side) {
  if (side >= 0 && side <= 5) return LoadEngineText(3094 + static_cast<uint32_t>(side));
  if (side == 6) return LoadEngineText(3105);
  return CString();
}

// The body of that name in the model document; null when the model has none.
CComPtr<Morvhost::IBody> FindModelBody(Morvhost::IModelDocument* model, const CString& name) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part || name.IsEmpty()) return nullptr;
  CComVariant bodies;
  if (FAILED(part->GetBodies(-1, VARIANT_FALSE, &bodies)) || bodies.vt != (VT_ARRAY | VT_DISPATCH)) return nullptr;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(bodies.parray, 1, &lower);
  SafeArrayGetUBound(bodies.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(bodies.parray, &i, &item);
    CComQIPtr<Morvhost::IBody> body(item);
    CComBSTR text;
    if (body && SUCCEEDED(body->GetName(&text)) && text.m_str && CString(text.m_str) == name)
      return CComPtr<Morvhost::IBody>(body.p);
  }
  return nullptr;
}

}  // namespace machining_body_recognition

using namespace machining_body_recognition;

// What a running pass keeps: the features it dropped, freed only when the pass completes.
// The plate's face normal too: every hole and cut path of the pass asks for it, and finding the plate face
// walks all faces of the stock body, which nothing in the pass changes.
struct MachiningBody::RecognitionPassState {
  std::vector<std::function<void()>> drops;
  std::optional<mvuVec3d> stockDirection;
};

mvuVec3d MachiningBody::GetStockDirection() {
  if (stockType != 2) return mvuVec3d(0, 0, 0);
  if (passState && passState->stockDirection) return *passState->stockDirection;
  mvuVec3d normal(0, 0, 0);
  platePreview.GetPlateFaceNormal(normal);
  if (passState) passState->stockDirection = normal;
  return normal;
}

void MachiningBody::ForgetPassStockDirection() {
  if (passState) passState->stockDirection.reset();
}

// ---- body analysis ----

void MachiningBody::AnalyseBody(bool full) {
  CComPtr<Morvhost::IBody> body = ResolveHostBody();
  if (!body) return;
  if (!full) {
    if (featureManager && featureManager->Entries().empty()) CollectHostFeatures(body, {kRebuildNotification});
    return;
  }
  FacingManagerInterface* faceManager =
      stockType == 3 ? static_cast<FacingManagerInterface*>(GetCylinderFaceManager()) : GetDocumentFacingManager();
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  if (!wrapper) return;

  bool optionsChanged = false;
  if (CostingOptionsInterface* options = GetCostingOptions()) {
    costPerVolumeValue = options->GetVolumeFeatureCalculationType();
    optionsChanged = options->GetSimpleCostingChanged() != 0;
    if (optionsChanged && options->GetRemovedMaterialProcessingType() == 0) {
      DestroyFeatureList(volumeFeatures);
      wrapper->ForgetBody(this);
    }
    sheetMetalAsPlate = bodyCategory == 0 ? 1 : 0;
    if (sheetMetalAsPlate) SetStockType(2);
    simpleCostingFlag = (options->GetRemovedMaterialProcessingType() != 0 && stockType != 2) ? 1 : 0;
  }
  if (simpleCostingFlag) {
    AnalyseVolumeBody(optionsChanged, faceManager);
    return;
  }
  if (featureManager) CollectHostFeatures(body, {kRebuildNotification, kBodyNotification});

  if (stockType == 5) {
    const int32_t previous = previousStockType;
    bool ok = false;
    CheckCustomStockBody(ok);
    if (!ok) {
      ClearFeatures();
      return;
    }
    if (previous != 5 || customStockChanged) ClearFeatures();
    customStockChanged = false;
    wrapper->ForgetBody(this);
  } else if (previousStockType == 5) {
    wrapper->ForgetBody(this);
    ClearFeatures();
  }

  // A new stock type drops the faces and end cuts of the old one before the new stock is fitted, so that a
  // block gets its six faces in the same analysis that switched to it.
  if (previousStockType == -1) previousStockType = stockType;
  bool facesReset = false;
  if (previousStockType != stockType) {
    previousStockType = stockType;
    DestroyFeatureList(faces);
    if (faceManager) faceManager->ForgetPrevious();
    facesReset = true;
    DestroyFeatureList(endCuts);
  }
  if (optionsChanged && !facesReset && faceManager) faceManager->ForgetPrevious();

  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  switch (stockType) {
    case 1:
      FitStock(faceManager, model, body, blockPreview);
      for (int32_t side = 0; side <= 5; ++side) AddFaceFeature(side);
      break;
    case 2:
      platePreview.Reset();
      FitStock(faceManager, model, body, platePreview);
      // A body switched to plate after its material was resolved has no plate yet: the cut rows are
      // looked up by the plate's thickness.
      if (plateThicknessId == 0 && stockMaterial.GetMaterialId() != 0) {
        try {
          FitPlateThicknessToMaterial();
        } catch (const TemplateErrorException&) {
          SetPlateThicknessId(0);
        }
      }
      break;
    case 3:
      FitStock(faceManager, model, body, cylinderPreview);
      break;
    default:
      FitStock(faceManager, model, body, blockPreview);
      break;
  }
  // The pass makes the features the walk above found; a second walk first would find the bends, hems and
  // library features already seen and offer none.
  hostFeaturesCollected = featureManager != nullptr;
  RecognizeFeatures();
  GetRules().ApplyPendingRules();
}

void MachiningBody::BuildFlatPatternLoops() {
  if (!cutPathBuilder || !document) return;
  CComPtr<Morvhost::IBody> body = ResolveHostBody();
  if (!body) return;
  if (featureManager) {
    FeatureEntry& entry = featureManager->GetFeatureEntry(body, configuration ? configuration->GetId() : 0);
    featureManager->SetCurrentEntry(&entry);
  }
  cutPathBuilder->GetCutPathRecord(body);
  std::list<mvuPersistentID> libraryIds;
  for (mvmLibFeatInterface* item : libraryFeatures)
    if (auto* library = dynamic_cast<mvmLibraryFeature*>(item)) libraryIds.push_back(library->GetFeatureRef());
  // A library feature the walk does not know yet forces the loops to be walked again.
  double threshold = analysisLimitB;
  if (!libraryIds.empty() && featureManager &&
      featureManager->HasUnknownIds(std::vector<mvuPersistentID>(libraryIds.begin(), libraryIds.end())))
    threshold = -1.0;
  {
    const NotificationHold hold(document, {kFeatureTreeNotification, kRebuildNotification});
    cutPathBuilder->BuildCutPaths(persistentId, analysisLimitA, threshold, analysisCountLimit, analysisFlag,
                                  std::move(libraryIds), analysisOption != lastAnalysisOption, false);
  }
  ResolveHostBody();
  // Unfolding and refolding the flat pattern moved the model's stamp; that is no change of the user's.
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  long stamp = 0;
  if (model && SUCCEEDED(model->GetChangeStamp(&stamp))) hostChangeStamp = static_cast<int32_t>(stamp);
}

void MachiningBody::CollectHostFeatures(Morvhost::IBody* body, std::initializer_list<int32_t> held) {
  if (!featureManager || !body) return;
  FeatureEntry& entry = featureManager->GetFeatureEntry(body, configuration ? configuration->GetId() : 0);
  featureManager->SetCurrentEntry(&entry);
  const NotificationHold hold(document, held);
  featureManager->CollectFeatures(body);
}

template <class Preview>
void MachiningBody::FitStock(FacingManagerInterface* faceManager, Morvhost::IModelDocument* model,
                             Morvhost::IBody* body, Preview& preview) {
  if (!model || !body) return;
  // Displayed as the body's previews are (nothing for a component of a costed assembly), so that the
  // fitted stock can be shown afterwards.
  preview.Attach(this, document ? document->GetSink() : nullptr, model, body,
                 document ? document->IsComponentPart() : true);
  if (faceManager) faceManager->Analyze(model, body, &preview);
}

void MachiningBody::AnalyseVolumeBody(bool optionsChanged, FacingManagerInterface* faceManager) {
  (void)optionsChanged;
  if (!document || !faceManager) return;
  if (mvmGeometricWrapper* wrapper = GetDocumentWrapper()) {
    CComPtr<Morvhost::IModelDocument> model;
    document->GetModelDoc(model);
    CComPtr<Morvhost::IMorvApp> app;
    wrapper->Attach(app, model);
  }
  if (stockType == -1) {
    previousStockType = -1;
  } else if (stockType != previousStockType) {
    previousStockType = stockType;
    DestroyFeatureList(volumeFeatures);
  }
  RecognizeVolumes(faceManager);
}

void MachiningBody::CheckCustomStockBody(bool& ok) {
  ok = true;
  CComPtr<Morvhost::IModelDocument> model;
  if (document) document->GetModelDoc(model);
  // Only a reference to a body of this part is looked up by name; a part file's body is the file's.
  if (customStockBody && customStockSettings.sourceKind == 0 &&
      !FindModelBody(model, customStockSettings.bodyName)) {
    customStockBody.Release();
    customStockSettings.label1 = LoadEngineText(3124) + u": ";
    customStockSettings.label2 = LoadEngineText(3429) + u": ";
  }
  if (customStockBody) {
    long error = 0;
    std::vector<CComPtr<Morvhost::IBody>> pieces;
    CComPtr<Morvhost::IBody> part = ResolveHostBody();
    if (!HostCutSucceeds(customStockBody, part, error, &pieces)) {
      if (error != 0) {
        if (CostingAppBridgeInterface* bridge = GetCostingAppBridge())
          bridge->ShowMessageBox(LoadEngineText(kCustomStockCutFailedText), CString(), 1, 1, CString());
      }
      ok = false;
    } else if (pieces.empty()) {
      ok = false;
    } else if (pieces.size() == 1 && AreIdenticalSolids(pieces.front(), customStockBody)) {
      ok = false;
    }
  } else {
    ok = false;
  }
  if (!ok) previousStockType = stockType;
}

void MachiningBody::AddFaceFeature(int32_t faceIndex) {
  FacingManagerInterface* manager =
      stockType == 3 ? static_cast<FacingManagerInterface*>(GetCylinderFaceManager()) : GetDocumentFacingManager();
  if (!manager) return;
  for (mvmFaceFeatInterface* face : faces)
    if (face->GetStockSide() == faceIndex) return;
  FacingFaceList sideFaces;
  double volume = 0.0;
  const auto side = static_cast<StockBodySideEnum>(faceIndex);
  if (!manager->GetSideFaces(side, sideFaces, volume)) {
    // Not a facing side: the stock face stands for it, with no stock to remove.
    sideFaces.clear();
    if (!manager->GetSideFaceList(side, sideFaces) || sideFaces.empty()) return;
    volume = 0.0;
  }
  auto* created = dynamic_cast<mvmFaceFeat*>(
      mvmFaceFactory::Instance().Create(mvmFeatureTypeEnum::Facing, this, manager, sideFaces, volume, side));
  if (!created) return;
  created->SetName(FaceName(faceIndex));
  faces.push_back(created);
}

// ---- the recognition pass ----

void MachiningBody::RecognizeFeatures() {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  CComPtr<Morvhost::IBody> body = ResolveHostBody();
  if (!document || !wrapper || !body) return;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);

  const NotificationHold hold(document, {kRebuildNotification, kFeatureTreeNotification});
  const bool collected = hostFeaturesCollected;
  hostFeaturesCollected = false;
  if (featureManager) {
    FeatureEntry& entry = featureManager->GetFeatureEntry(body, configuration ? configuration->GetId() : 0);
    featureManager->SetCurrentEntry(&entry);
    if (!collected) featureManager->CollectFeatures(body);
  }
  if (IsCostingCancelled()) return;

  // The members of split patterns are their patterns' to keep or drop: they leave the hole list for the
  // pass and come back from the patterns that are left, whichever way the pass ends.
  holes.remove_if([](mvmHoleInterface* hole) { return hole->GetPattern() != nullptr; });
  // What the pass may have to put back.
  wrapper->SelectBody(this);
  const mvmGeometricWrapper::IdSet claimsBefore =
      wrapper->GetCurrentClaims() ? *wrapper->GetCurrentClaims() : mvmGeometricWrapper::IdSet();
  const mvuIDGenerator namesBefore = featureNames;
  const auto cutPathHolesBefore = cutPathHoles;
  const auto cutPathMillingsBefore = cutPathMillings;
  ListCheckpoint<LibraryFeatureList> libraryCheck(
      libraryFeatures, [](mvmLibFeatInterface* f) { mvmLibraryFeatureFactory::Instance().Destroy(f); });
  ListCheckpoint<HoleFeatureList> holeCheck(holes, [](mvmHoleInterface* f) { mvmHoleFactory::Instance().Destroy(f); });
  ListCheckpoint<FaceFeatureList> faceCheck(faces, [](mvmFaceFeatInterface* f) { mvmFaceFactory::Instance().Destroy(f); });
  ListCheckpoint<PatternedHoleList> patternCheck(
      patternedHoles, [](mvmPatternedHoleInterface* f) { mvmPatternedHoleFactory::Instance().Destroy(f); });
  ListCheckpoint<ChamferFeatureList> chamferCheck(
      chamfers, [](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); });
  ListCheckpoint<FilletFeatureList> filletCheck(
      fillets, [](mvmFilletInterface* f) { mvmFilletFactory::Instance().Destroy(f); });
  ListCheckpoint<CutPathFeatureList> cutPathCheck(
      cutPaths, [](mvmCutPathFeatInterface* f) { mvmCutPathFactory::Instance().Destroy(f); });
  ListCheckpoint<MillingFeatureList> millingCheck(
      millingFeatures, [](mvmMillingFeatInterface* f) { mvmMillFeatFactory::Instance().Destroy(f); });
  ListCheckpoint<GrooveFeatureList> grooveCheck(
      grooves, [](GrooveFeatureInterface* f) { GrooveFeatFactory::Instance().Destroy(f); });
  ListCheckpoint<EndProfileFeatureList> profileCheck(
      endProfiles, [](EndProfileFeatureInterface* f) { EndProfileFeatFactory::Instance().Destroy(f); });
  ListCheckpoint<EndCutFeatureList> endCutCheck(
      endCuts, [](mvmEndCutFeatureInterface* f) { mvmEndCutFeatureFactory::Instance().Destroy(f); });
  ListCheckpoint<OtherFeatureList> formedCheck(formedFeatures, [](mvmFeatureInterface* f) {
    FeatureFactory::Instance().Destroy(f->GetFeatureType(), f);
  });
  RecognitionPassState state;
  passState = &state;
  struct PassScope {
    RecognitionPassState*& slot;
    ~PassScope() { slot = nullptr; }
  } scope{passState};

  auto rollback = [&] {
    // New features first, then the lists: a new end profile may still hand its nested hole back.
    profileCheck.Rollback();
    grooveCheck.Rollback();
    millingCheck.Rollback();
    patternCheck.Rollback();
    holeCheck.Rollback();
    chamferCheck.Rollback();
    filletCheck.Rollback();
    cutPathCheck.Rollback();
    faceCheck.Rollback();
    libraryCheck.Rollback();
    endCutCheck.Rollback();
    formedCheck.Rollback();
    cutPathHoles = cutPathHolesBefore;
    cutPathMillings = cutPathMillingsBefore;
    featureNames = namesBefore;
    if (mvmGeometricWrapper::IdSet* claims = wrapper->GetCurrentClaims()) *claims = claimsBefore;
    ListSplitPatternMembers();
  };

  mvuVec3d first, second;
  double radius = 0.0;
  if (stockType == 3) {
    PreviewBodyCylinderManager& cylinder = cylinderPreview.GetManager();
    radius = cylinder.GetRadialOffset() + cylinder.GetBodyRadius();
    mvuVec3d direction;
    cylinder.GetAxisDirection(direction);
    first = cylinder.GetAxisPoint();
    const double length = cylinder.GetBodyLength();
    second = mvuVec3d(first.X() + direction.X() * length, first.Y() + direction.Y() * length,
                      first.Z() + direction.Z() * length);
  } else if (stockType == 2) {
    platePreview.GetPlateFaceNormal(first);
  }
  wrapper->RunRecognition(model, body, stockType == 3, false, radius, first, second, 0, nullptr);
  if (IsCostingCancelled()) {
    rollback();
    return;
  }
  if (stockType == 2) {
    if (sheetMetalAsPlate && bodyCategory == 0) {
      BuildFlatPatternLoops();
    } else {
      BuildPlateOutline();
    }
  }

  if (!simpleCostingFlag) RefreshFeatureLists();
  ListSplitPatternMembers();
  CString base3081, base3082, base3083, base3084, base3085, base3086, base3128, base3014, base3013, base3018,
      base3017, base3122, base3124, base3428;
  LoadFeatureBaseNames(base3081, base3082, base3083, base3084, base3085, base3086, base3128, base3014, base3013,
                       base3018, base3017, base3122, base3124, base3428);
  if (stockType != 2) {
    for (mvmCutPathFeatInterface* path : cutPaths)
      state.drops.push_back([path] { mvmCutPathFactory::Instance().Destroy(path); });
    cutPaths.clear();
    cutPathHoles.clear();
    cutPathMillings.clear();
  }
  if (bodyCategory == 0) CreateSheetMetalFeatures();
  CreatePatternedHoles(base3084);
  if (!IsCostingCancelled()) CreateHoles(base3083);
  if (!IsCostingCancelled()) RecognizeMillingFeatures(base3086, base3082);
  if (!IsCostingCancelled()) RecognizeTurningFeatures(base3017, base3018, base3122, base3013, base3014);
  if (!IsCostingCancelled()) CreateChamfersAndFillets(base3085, base3128);
  if (IsCostingCancelled()) {
    rollback();
    return;
  }

  if (stockType == 2) {
    CutLoopList loops;
    CutLoopLengths lengths;
    CutPathFeatureList snapshot;
    // The loops come from where they were built: the flat pattern of a sheet-metal body costed as plate,
    // else the document's outline.
    if (sheetMetalAsPlate && bodyCategory == 0) {
      CollectPlateCutLoops(loops, lengths, snapshot);
    } else {
      TakePendingCutLoops(loops);
      // The user's settings are kept aside for the rebuilt paths when the cut path option changed since
      // the last pass and the new loops are as many as the cut paths.
      if (cutLoopsChanged && analysisOption != lastAnalysisOption && loops.size() == cutPaths.size())
        SaveCutPathSettings(snapshot);
    }
    UpdateCutPaths(loops, lengths, base3081, snapshot);
    for (mvmCutPathFeatInterface* copy : snapshot) mvmCutPathFactory::Instance().Destroy(copy);
    lastAnalysisOption = analysisOption;
  }
  // The pass is complete: what it dropped goes for good.
  for (const std::function<void()>& drop : state.drops) drop();
  state.drops.clear();
  UpdateVolumeFeatures();
}

namespace machining_body_recognition {

// Walks the list in order and moves every feature that `valid` rejects out of it (linear: kept ones slide
// down once); stops, leaving the rest as it is, once `cancelled` answers true. `drop` takes each one.
template <class List, class Valid, class Drop>
void SiftList(List& list, Valid valid, Drop drop, const std::function<bool()>& cancelled) {
  auto keep = list.begin();
  auto it = list.begin();
  for (; it != list.end(); ++it) {
    if (cancelled()) break;
    if (valid(*it)) {
      *keep++ = *it;
    } else {
      drop(*it);
    }
  }
  // The untouched rest follows the kept ones.
  for (; it != list.end(); ++it) *keep++ = *it;
  list.erase(keep, list.end());
}

}  // namespace machining_body_recognition

void MachiningBody::RefreshFeatureLists() {
  if (stockType != 5) {
    for (mvmFaceFeatInterface* face : faces) face->Recognize();
  }
  const std::function<bool()> cancelled = [this] { return IsCostingCancelled(); };
  // Outside a pass a dropped feature goes at once.
  auto dropWith = [this](auto destroy) {
    return [this, destroy](auto* feature) {
      if (passState) {
        passState->drops.push_back([destroy, feature] { destroy(feature); });
      } else {
        destroy(feature);
      }
    };
  };
  auto byValidity = [](auto* feature) { return feature->GetValidity() != 0; };
  auto reclaims = [](auto* feature) { return feature->ReclaimHostFeature(); };

  SiftList(libraryFeatures, reclaims,
           dropWith([](mvmLibFeatInterface* f) { mvmLibraryFeatureFactory::Instance().Destroy(f); }), cancelled);
  SiftList(grooves, reclaims,
           dropWith([](GrooveFeatureInterface* f) { GrooveFeatFactory::Instance().Destroy(f); }), cancelled);
  SiftList(endProfiles, reclaims,
           dropWith([this](EndProfileFeatureInterface* f) { DestroyEndProfile(f); }), cancelled);
  SiftList(volumeFeatures, byValidity,
           dropWith([](VolumeFeatureInterface* f) { VolumeFeatureFactory::Instance().Destroy(f); }), cancelled);
  SiftList(millingFeatures, reclaims,
           dropWith([](mvmMillingFeatInterface* f) { mvmMillFeatFactory::Instance().Destroy(f); }), cancelled);
  SiftList(faces, byValidity, dropWith([this](mvmFaceFeatInterface* f) { DestroyFacingFeature(f); }), cancelled);
  SiftList(patternedHoles,
           [](mvmPatternedHoleInterface* f) { return f->RebindHost(); },
           dropWith([this](mvmPatternedHoleInterface* f) {
             std::vector<mvmHoleInterface*> members;
             f->GetHoles(members);
             UntieHoles(members);
             mvmPatternedHoleFactory::Instance().Destroy(f);
           }),
           cancelled);
  // A hole that a compound hole or an end profile owns only leaves the list: its owner destroys it.
  SiftList(holes, reclaims,
           dropWith([](mvmHoleInterface* f) {
             if (f->GetCompoundHole() || f->BelongsToEndProfile() || f->GetPattern()) return;
             mvmHoleFactory::Instance().Destroy(f);
           }),
           cancelled);
  SiftList(chamfers, reclaims,
           dropWith([](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); }), cancelled);
  SiftList(fillets, reclaims,
           dropWith([](mvmFilletInterface* f) { mvmFilletFactory::Instance().Destroy(f); }), cancelled);
  // Bends and hems take their host features back from the walk (a body read from a document has only the
  // references): one the host no longer has goes, and none is offered to be made a second time.
  SiftList(formedFeatures, reclaims,
           dropWith([](mvmFeatureInterface* f) { FeatureFactory::Instance().Destroy(f->GetFeatureType(), f); }),
           cancelled);
  CreateLibraryFeatures();
  SiftList(endCuts, byValidity,
           dropWith([](mvmEndCutFeatureInterface* f) { mvmEndCutFeatureFactory::Instance().Destroy(f); }), cancelled);
}

void MachiningBody::LoadFeatureBaseNames(CString& base3081, CString& base3082, CString& base3083, CString& base3084,
                                         CString& base3085, CString& base3086, CString& base3128, CString& base3014,
                                         CString& base3013, CString& base3018, CString& base3017, CString& base3122,
                                         CString& base3124, CString& base3428) {
  base3081 = LoadEngineText(3081);
  base3082 = LoadEngineText(3082);
  base3083 = LoadEngineText(3083);
  base3084 = LoadEngineText(3084);
  base3085 = LoadEngineText(3085);
  base3086 = LoadEngineText(3086);
  base3128 = LoadEngineText(3128);
  base3014 = LoadEngineText(3014);
  base3013 = LoadEngineText(3013);
  base3018 = LoadEngineText(3018);
  base3017 = LoadEngineText(3017);
  base3122 = LoadEngineText(3122);
  base3124 = LoadEngineText(3124);
  base3428 = LoadEngineText(3428);
  // An emptied list numbers its features from one again; the slot name (3086) keeps counting.
  if (millingFeatures.empty()) featureNames.Remove(base3082);
  if (holes.empty()) featureNames.Remove(base3083);
  if (patternedHoles.empty()) featureNames.Remove(base3084);
  if (chamfers.empty()) featureNames.Remove(base3085);
  if (fillets.empty()) featureNames.Remove(base3128);
  if (cutPaths.empty()) featureNames.Remove(base3081);
  if (grooves.empty()) {
    featureNames.Remove(base3017);
    featureNames.Remove(base3018);
    featureNames.Remove(base3122);
  }
  if (endProfiles.empty()) {
    featureNames.Remove(base3013);
    featureNames.Remove(base3014);
  }
  if (volumeFeatures.empty()) featureNames.Remove(base3124);
  if (endCuts.empty()) featureNames.Remove(base3428);
}

void MachiningBody::CreateSheetMetalFeatures() {
  if (!featureManager || !featureManager->CurrentEntry()) return;
  std::vector<mvmFeatureInterface*> created;
  for (const FeatureMember& member : featureManager->CurrentEntry()->Members) {
    mvmFeatureTypeEnum key;
    if (member.key == 1) {
      key = mvmFeatureTypeEnum::MachinedBend;
    } else if (member.key == 2) {
      key = mvmFeatureTypeEnum::MachinedHem;
    } else {
      continue;
    }
    CComPtr<IDispatch> hostFeature;
    if (member.feature) member.feature.QueryInterface(&hostFeature);
    mvmFeatureInterface* feature =
        FeatureFactory::Instance().Create(key, this, featureManager.get(), featureCounter.get(), hostFeature);
    if (!feature) continue;
    if (auto* formed = dynamic_cast<mvmFormedFeatureInterface*>(feature)) formed->SetFeatureName(member.name);
    formedFeatures.push_back(feature);
    created.push_back(feature);
  }
  // Each takes its host feature from the walk's pending members (a hem its number of bends with it), so
  // that a later pass does not offer it again.
  for (mvmFeatureInterface* feature : created) feature->ReclaimHostFeature();
}

namespace machining_body_recognition {

// The slot's removal body cut by the stock: the host's answer whether it succeeds.
bool SlotCheckSucceeds(mvmMillingFeature& slot, Morvhost::IBody* stock) {
  CComPtr<Morvhost::IBody> removal = slot.GetRemovalBody();
  if (!removal || !stock) return false;
  long error = 0;
  return HostCutSucceeds(removal, stock, error);
}

}  // namespace machining_body_recognition

void MachiningBody::RecognizeMillingFeatures(const CString& slotBaseName, const CString& millingBaseName) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  if (!wrapper) return;
  const size_t countBefore = millingFeatures.size();
  auto destroy = [](mvmMillingFeatInterface* feature) { mvmMillFeatFactory::Instance().Destroy(feature); };
  // The pocket and slot switches apply to the features already listed too, not only to new ones: a
  // pocket the user stops costing leaves the body's cost, and comes back when switched on again.
  if (const CostingOptionsInterface* options = GetCostingOptions();
      options && (options->GetPocketRecognitionChanged() || options->GetSlotRecognitionChanged())) {
    for (mvmMillingFeatInterface* feature : millingFeatures) feature->ApplyRecognitionSwitches();
  }

  std::vector<mvmMillingFeature*> candidates;
  const mvmGeometricWrapper::IdSet pending = wrapper->GetPendingMilling();
  for (long id : pending) {
    mvmMillingFeatInterface* made =
        mvmMillFeatFactory::Instance().Create(mvmFeatureTypeEnum::Milling, this, wrapper, static_cast<long>(id));
    auto* feature = dynamic_cast<mvmMillingFeature*>(made);
    if (feature) {
      candidates.push_back(feature);
    } else if (made) {
      destroy(made);
    }
  }
  size_t kept = 0;
  size_t i = 0;
  for (; i < candidates.size(); ++i) {
    if (IsCostingCancelled()) break;
    if (candidates[i]->Refresh() == 0) {
      destroy(candidates[i]);
    } else {
      candidates[kept++] = candidates[i];
    }
  }
  if (i < candidates.size()) {
    // Cancelled: the candidates not refreshed yet go too; the pass puts the lists back.
    for (size_t j = i; j < candidates.size(); ++j) destroy(candidates[j]);
    for (size_t j = 0; j < kept; ++j) destroy(candidates[j]);
    return;
  }
  candidates.resize(kept);

  CComPtr<Morvhost::IBody> stock = GetStockHostBody();
  for (mvmMillingFeatInterface* existing : millingFeatures) {
    auto* feature = dynamic_cast<mvmMillingFeature*>(existing);
    if (feature && feature->IsSlot() && SlotCheckSucceeds(*feature, stock)) feature->SetBodyExcluded(true);
  }
  std::vector<mvmMillingFeature*> setAside;
  for (mvmMillingFeature* candidate : candidates) {
    if (candidate->IsSlot()) {
      if (SlotCheckSucceeds(*candidate, stock)) {
        setAside.push_back(candidate);
        continue;
      }
      candidate->SetName(featureNames.NextName(slotBaseName));
    } else {
      candidate->SetName(featureNames.NextName(millingBaseName));
    }
    millingFeatures.push_back(candidate);
  }
  for (mvmMillingFeature* candidate : setAside) {
    candidate->SetName(featureNames.NextName(slotBaseName));
    candidate->SetBodyExcluded(true);
    millingFeatures.push_back(candidate);
  }

  if (CostingOptionsInterface* options = GetCostingOptions()) {
    const bool slotTypeRule =
        options->GetPocketFeatureRecognitionType() != 0 && options->GetSlotFeatureRecognitionType() != 0;
    if (millingFeatures.size() != countBefore && !slotTypeRule) {
      if (auto* concrete = dynamic_cast<CostingOptions*>(options)) concrete->SetVolumeRebuildRequest(true);
    }
  }
}

void MachiningBody::RecognizeTurningFeatures(const CString& base3017, const CString& base3018,
                                             const CString& base3122, const CString& base3013,
                                             const CString& base3014) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  if (!wrapper) return;
  std::vector<GrooveFeature*> newGrooves;
  std::vector<EndProfileFeature*> newProfiles;
  const mvmGeometricWrapper::IdSet pending = wrapper->GetPendingTurning();
  for (long id : pending) {
    CComQIPtr<MVInternalLib::IMachiningTurningFeature> host(wrapper->GetClaimedFeature(id));
    if (!host) continue;
    long kind = 0;
    if (FAILED(host->GetTurningKind(&kind))) continue;
    if (kind == 1) {
      GrooveFeatureInterface* made = GrooveFeatFactory::Instance().Create(mvmFeatureTypeEnum::Groove, this, wrapper, id);
      if (!made) continue;
      grooves.push_back(made);
      if (auto* groove = dynamic_cast<GrooveFeature*>(made)) newGrooves.push_back(groove);
    } else if (kind == 4 || kind == 5) {
      EndProfileFeatureInterface* made =
          EndProfileFeatFactory::Instance().Create(mvmFeatureTypeEnum::EndProfile, this, wrapper, id);
      if (!made) continue;
      endProfiles.push_back(made);
      if (auto* profile = dynamic_cast<EndProfileFeature*>(made)) newProfiles.push_back(profile);
    }
  }
  for (GrooveFeature* groove : newGrooves) {
    if (IsCostingCancelled()) return;
    groove->Rebind();
    groove->Recalculate();
    const CString& base = GrooveBaseName(groove->GetHostTurningType(), base3017, base3018, base3122);
    groove->SetName(base.IsEmpty() ? CString() : featureNames.NextName(base));
  }
  for (EndProfileFeature* profile : newProfiles) {
    if (IsCostingCancelled()) return;
    profile->Rebind();
    profile->Recalculate();
    const CString& base = EndProfileBaseName(profile->GetHostTurningType(), base3013, base3014);
    profile->SetName(base.IsEmpty() ? CString() : featureNames.NextName(base));
  }
}

void MachiningBody::UpdateVolumeFeatures() {
  if (stockType == 2) {
    if (volumeFeatures.empty()) return;
    // Appended: features parked by an earlier pass stay parked (and owned) with them.
    for (VolumeFeatureInterface* volume : volumeFeatures) {
      volume->SetIncluded(false);
      volume->RefreshFromTemplate();
      if (mvmMillingFeatInterface* slot = volume->GetLinkedMillingFeature()) slot->SetExcludedByUser(false);
      parkedVolumeFeatures.push_back(volume);
    }
    volumeFeatures.clear();
    HideVolumeBodies();
    return;
  }
  if (stockType != 1 && stockType != 3 && stockType != 5) return;
  CostingOptionsInterface* options = GetCostingOptions();
  if (!options) return;
  auto* requests = dynamic_cast<CostingOptions*>(options);
  auto destroyVolume = [](VolumeFeatureInterface* volume) { VolumeFeatureFactory::Instance().Destroy(volume); };

  bool rebuild = false;
  if (!simpleCostingFlag) {
    const bool requested = requests && (requests->GetVolumeRecalcRequest() || requests->GetVolumeRebuildRequest());
    const bool resetRequested = requests && requests->GetVolumeResetRequest();
    if (stockType == lastVolumeStockKind && !resetRequested && !volumeReset) {
      long stamp = 0;
      bool changed = false;
      CComPtr<Morvhost::IBody> body = ResolveHostBody();
      if (body && SUCCEEDED(body->GetUpdateStamp(&stamp))) {
        changed = static_cast<int32_t>(stamp) != hostChangeStamp;
        hostChangeStamp = static_cast<int32_t>(stamp);
      }
      rebuild = changed || requested;
    } else {
      lastVolumeStockKind = stockType;
      volumeReset = false;
      HideVolumeBodies();
      for (VolumeFeatureInterface* volume : volumeFeatures) destroyVolume(volume);
      volumeFeatures.clear();
      volumeBodies.clear();
      volumeBodyShown.clear();
      rebuild = true;
    }
    if (rebuild) UpdateRemovalVolumes();
  }

  if (!volumeFeatures.empty()) {
    if (rebuild) {
      for (VolumeFeatureInterface* volume : parkedVolumeFeatures) destroyVolume(volume);
      parkedVolumeFeatures.clear();
    }
  } else if (!rebuild) {
    for (VolumeFeatureInterface* volume : parkedVolumeFeatures) {
      volume->SetIncluded(true);
      if (mvmMillingFeatInterface* slot = volume->GetLinkedMillingFeature()) {
        slot->SetExcludedByUser(true);
        slot->SetIncluded(false);
      }
      volumeFeatures.push_back(volume);
    }
    parkedVolumeFeatures.clear();
  } else {
    for (VolumeFeatureInterface* volume : parkedVolumeFeatures) destroyVolume(volume);
    parkedVolumeFeatures.clear();
  }
}

void MachiningBody::ClearFeatures() { ClearAllFeatures(); }

CComPtr<Morvhost::IBody> MachiningBody::GetStockHostBody() {
  switch (stockType) {
    case 2: return CComPtr<Morvhost::IBody>(platePreview.GetManager().GetTemporaryBody());
    case 3: return CComPtr<Morvhost::IBody>(cylinderPreview.GetManager().GetTemporaryBody());
    case 5: return customStockBody;
    default: return CComPtr<Morvhost::IBody>(blockPreview.GetManager().GetTemporaryBody());
  }
}

}  // namespace Weldment
