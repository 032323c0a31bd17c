// The machined body seen by the removal-volume matching and the residual volume (see
// MachiningBodyVolumeSource.h).
#include "MachiningBodyVolumeSource.h"

#include <algorithm>
#include <cmath>

#include "CostingOptionsInterface.h"
#include "EngineAccessors.h"
#include "HostModelCalls.h"
#include "MachiningBody.h"
#include "MachiningFeatureFactories.h"
#include "MachiningHostCalls.h"
#include "MachiningTexts.h"
#include "mvmPatternedHoleInterface.h"
#include "VolumeFeature.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace machining_volume_source_detail {

// Presents one machining body to the removal-volume matching and the residual-volume calculation.
// The kept volume bodies are copied into a working map on construction and written back on
// destruction, while volume features, names and recognised features are changed on the body at
// once. For the residual volume it offers the part's faces with recognised features taken off, and
// files the solids that cut those features under their names and kinds. Holes and patterns that
// yield no usable solid are removed from the body by name, so filing tool bodies also changes the
// feature lists.
constexpr uint32_t kVolumeBaseText = 3124;
constexpr uint32_t kMillingVolumeBaseText = 3235;
// Tool solids below this volume count as no tool; exactly 1e-8 still passes, as the tests use
// less-than.
constexpr double kLeastToolVolume = 1e-8;
constexpr int32_t kHoleKind = 3;
constexpr int32_t kPatternKind = 4;
constexpr int32_t kMillingKind = 5;
constexpr int32_t kGrooveKind = 7;
constexpr int32_t kEndProfileKind = 8;
constexpr int32_t kChamferKind = 11;

void AppendFeatureFaces(const mvmFeatureInterface& feature, HostFaceList& out) {
  std::vector<IDispatch*> raw;
  feature.GetHostFaces(raw);
  for (IDispatch* object : raw) {
    CComQIPtr<Morvhost::IFace2> face(object);
    if (face) out.push_back(face);
    // Gives up the reference GetHostFaces handed over. The smart pointer and the list entry hold
    // their own, so the face in `out` outlives this call.
    object->Release();
  }
}

// Takes each of the feature's faces once off the candidate list, by the host's identity of faces.
void EraseFeatureFaces(const mvmFeatureInterface& feature, HostFaceList& candidates) {
  HostFaceList own;
  AppendFeatureFaces(feature, own);
  for (const auto& face : own) {
    auto it = std::find_if(candidates.begin(), candidates.end(),
                           [&](const CComPtr<Morvhost::IFace2>& candidate) { return AreSameFaces(face, candidate); });
    // A face that an earlier feature already took off is simply not found, so features sharing a
    // face can be processed in any order.
    if (it != candidates.end()) candidates.erase(it);
  }
}

}  // namespace machining_volume_source_detail

using namespace machining_volume_source_detail;

// From here on the matcher works on this copy; the body's own map stays as it was until the
// destructor runs.
MachiningBodyVolumeSource::MachiningBodyVolumeSource(MachiningBody& body) : m_body(body) {
  for (const auto& [name, kept] : body.volumeBodies) m_bodies.Keep(name, kept);
}

MachiningBodyVolumeSource::~MachiningBodyVolumeSource() {
  // Replaces the whole map, so anything written to the body's volumeBodies directly during this
  // object's lifetime is lost.
  m_body.volumeBodies = m_bodies.Bodies();
  // Shown flags whose volume no longer has a kept body are dropped. erase already returns the next
  // entry, so the iterator is advanced only for names that stay.
  for (auto it = m_body.volumeBodyShown.begin(); it != m_body.volumeBodyShown.end();)
    it = m_bodies.Contains(it->first) ? std::next(it) : m_body.volumeBodyShown.erase(it);
}

// ---- RemovalVolumeOwner ----

VolumeFeatureList& MachiningBodyVolumeSource::GetVolumeFeatures() { return m_body.volumeFeatures; }
bool MachiningBodyVolumeSource::IsCancelRequested() { return m_body.IsCostingCancelled(); }
bool MachiningBodyVolumeSource::HasBodyGeometryChanged() { return m_body.HasBodyGeometryChanged(); }

// The matcher asks for a restart when no volume feature is listed or newly made, so the base text
// is forgotten before the next name is drawn. Milling volumes use another base text and keep their
// count.
CString MachiningBodyVolumeSource::NextVolumeName(bool restart) {
  const CString base = LoadEngineText(kVolumeBaseText);
  if (restart) m_body.featureNames.Remove(base);
  return m_body.featureNames.NextName(base);
}

CString MachiningBodyVolumeSource::NextMillingVolumeName() {
  return m_body.featureNames.NextName(LoadEngineText(kMillingVolumeBaseText));
}

VolumeFeature* MachiningBodyVolumeSource::MakeVolumeFeature() {
  VolumeFeatureInterface* made = VolumeFeatureFactory::Instance().Create(mvmFeatureTypeEnum::RemovalVolume, &m_body,
                                                                         m_body.GetDocumentWrapper());
  auto* volume = dynamic_cast<VolumeFeature*>(made);
  // An object of another type goes back to the factory, so the null result leaves nothing behind.
  // Callers must handle null.
  if (!volume && made) VolumeFeatureFactory::Instance().Destroy(made);
  return volume;
}

void MachiningBodyVolumeSource::DestroyVolumeFeature(VolumeFeatureInterface* feature) {
  VolumeFeatureFactory::Instance().Destroy(feature);
}

void MachiningBodyVolumeSource::GetPartFaces(HostFaceList& out) { GetBodyFaces(m_body.ResolveHostBody(), out); }

bool MachiningBodyVolumeSource::IsSameFace(Morvhost::IFace2* a, Morvhost::IFace2* b) { return AreSameFaces(a, b); }

// A removal body's face lies on a part face when both span the same box.
bool MachiningBodyVolumeSource::FacesCoincide(Morvhost::IFace2* part, Morvhost::IFace2* removal) {
  double a[6] = {}, b[6] = {};
  // A face whose box the host can't give matches nothing, so two unknown boxes are not taken as
  // equal zeros.
  if (!GetHostFaceBox(part, a) || !GetHostFaceBox(removal, b)) return false;
  // Each of the six box values may differ by at most 1e-8: 0.1 against 0.100000005 passes, 0.1
  // against 0.10000002 does not. The surfaces themselves are not compared.
  for (int i = 0; i < 6; ++i)
    if (std::fabs(a[i] - b[i]) > 1e-8) return false;
  return true;
}

CComPtr<Morvhost::IBody> MachiningBodyVolumeSource::GetHostBody() { return m_body.ResolveHostBody(); }
bool MachiningBodyVolumeSource::HasTemplate() { return m_body.machiningTemplate != nullptr; }
int32_t MachiningBodyVolumeSource::GetVolumeToolKind() { return m_body.volumeToolKind; }
void MachiningBodyVolumeSource::SetWholeVolumeRate(double rate) { m_body.wholeVolumeRate = rate; }

// ---- ResidualVolumeBody ----

bool MachiningBodyVolumeSource::HasHostApplication() {
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!project) return false;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes over the reference without adding one, so it is released when `app` goes out of
  // scope.
  app.Attach(project->GetHostApplication());
  return app != nullptr;
}

CComPtr<Morvhost::IBody> MachiningBodyVolumeSource::GetPartBody() { return m_body.ResolveHostBody(); }

bool MachiningBodyVolumeSource::PocketRecognitionOn() {
  CostingOptionsInterface* options = m_body.GetCostingOptions();
  // Recognition counts as on when there are no options; only type 0 turns it off.
  return !options || options->GetPocketFeatureRecognitionType() != 0;
}

// Starts from the part's faces and takes off those of recognised features. Chamfers count only if
// they have a removal body, and fillets stay when keepFillets is set.
void MachiningBodyVolumeSource::GetSimplifiedFaces(bool keepFillets, HostFaceList& out) {
  GetPartFaces(out);
  const bool pockets = PocketRecognitionOn();
  if (pockets) {
    for (mvmMillingFeatInterface* milling : m_body.millingFeatures)
      if (milling->IsPocket()) EraseFeatureFaces(*milling, out);
  }
  for (mvmChamferInterface* chamfer : m_body.chamfers)
    if (chamfer->GetRemovalBody()) EraseFeatureFaces(*chamfer, out);
  if (!keepFillets) {
    for (mvmFilletInterface* fillet : m_body.fillets) EraseFeatureFaces(*fillet, out);
  }
  auto holeFaces = [&](mvmHoleInterface* hole) {
    // With pocket recognition on, holes that are not included lose their faces too; with it off,
    // only included holes do.
    if (hole && (hole->IsIncluded() || pockets)) EraseFeatureFaces(*hole, out);
  };
  for (mvmHoleInterface* hole : m_body.holes) holeFaces(hole);
  for (mvmPatternedHoleInterface* pattern : m_body.patternedHoles) {
    std::vector<mvmHoleInterface*> members;
    pattern->GetHoles(members);
    for (mvmHoleInterface* hole : members) holeFaces(hole);
  }
}

void MachiningBodyVolumeSource::FileSlotToolBodies(FeatureToolBodyMap& map) {
  for (mvmMillingFeatInterface* milling : m_body.millingFeatures) {
    // A milling feature turned into a volume by MakeVolumeFromMilling is marked as excluded by the
    // user, so that mark must not keep its tool out.
    if (!milling->IsSlot() || !(milling->IsIncluded() || milling->IsExcludedByUser())) continue;
    if (CComPtr<Morvhost::IBody> tool = milling->GetRemovalBody()) FileToolBody(map, milling->GetName(), kMillingKind, tool);
  }
}

void MachiningBodyVolumeSource::FileHoleToolBodies(const std::vector<mvmHoleInterface*>& holes, bool customStock,
                                                   FeatureToolBodyMap& map, std::vector<CString>& unresolved) {
  for (mvmHoleInterface* hole : holes) {
    // Holes that are not included are passed over without being reported as unresolved, so the
    // caller does not remove them.
    if (!hole || !hole->IsIncluded()) continue;
    if (CComPtr<Morvhost::IBody> tool = hole->GetRemovalBody()) {
      // With custom stock a tool that is too small makes the hole unresolved at once, without
      // trying a compound parent.
      if (customStock && GetBodyVolume(tool) < kLeastToolVolume) {
        unresolved.push_back(hole->GetName());
        continue;
      }
      FileToolBody(map, hole->GetName(), kHoleKind, tool);
      continue;
    }
    // A hole split from a compound hole is cut by its parent's tool.
    mvmHoleInterface* parent = hole->GetPattern() ? hole->GetCompoundHole() : nullptr;
    CComPtr<Morvhost::IBody> parentTool = parent ? parent->GetRemovalBody() : nullptr;
    // The tool is filed under the parent's name, not the split hole's, so a lookup by the split
    // hole's own name will not find it.
    if (parentTool)
      FileToolBody(map, parent->GetName(), kHoleKind, parentTool);
    else
      unresolved.push_back(hole->GetName());
  }
}

// Stock kind 5 is custom stock, which tightens the check on holes and is passed on to each
// removal. Only kind 3 also files end profiles and grooves.
void MachiningBodyVolumeSource::FileFeatureToolBodies(int32_t stockKind, FeatureToolBodyMap& map) {
  const bool customStock = stockKind == 5;
  std::vector<CString> unresolved;
  const std::vector<mvmHoleInterface*> holes(m_body.holes.begin(), m_body.holes.end());
  FileHoleToolBodies(holes, customStock, map, unresolved);
  // Removal waits until the walk is over, because it may destroy holes the copied pointers still
  // refer to.
  for (const CString& name : unresolved) m_body.RemoveFeatureByName(name, kHoleKind, customStock);

  std::vector<CString> emptyPatterns;
  for (mvmPatternedHoleInterface* pattern : m_body.patternedHoles) {
    std::vector<mvmHoleInterface*> members;
    pattern->GetHoles(members);
    std::vector<CString> lost;
    // Passing false skips the least-volume check, so a pattern member with a tiny tool is still
    // filed, even for custom stock.
    FileHoleToolBodies(members, false, map, lost);
    // Only included members can be lost, so a pattern goes when it is empty or every member is
    // lost: 4 of 4 lost removes it, 3 lost and 1 not included keeps it.
    if (members.empty() || lost.size() == members.size()) emptyPatterns.push_back(pattern->GetName());
  }
  for (const CString& name : emptyPatterns) m_body.RemoveFeatureByName(name, kPatternKind, customStock);

  for (mvmMillingFeatInterface* milling : m_body.millingFeatures) {
    if (!(milling->IsIncluded() || milling->IsExcludedByUser())) continue;
    // Uses the feature's own volume figure, so features that are too small are skipped before
    // their body is asked for. They stay in the list, unlike unresolved holes.
    if (milling->GetRemovalVolume() < kLeastToolVolume) continue;
    if (CComPtr<Morvhost::IBody> tool = milling->GetRemovalBody()) FileToolBody(map, milling->GetName(), kMillingKind, tool);
  }
  for (mvmChamferInterface* chamfer : m_body.chamfers) {
    if (CComPtr<Morvhost::IBody> tool = chamfer->GetRemovalBody()) FileToolBody(map, chamfer->GetName(), kChamferKind, tool);
  }
  if (stockKind != 3) return;
  for (EndProfileFeatureInterface* profile : m_body.endProfiles) {
    CComPtr<Morvhost::IBody> tool = profile->GetRemovalBody();
    // Any positive volume is enough here; the 1e-8 limit does not apply.
    if (tool && GetBodyVolume(tool) > 0.0) FileToolBody(map, profile->GetName(), kEndProfileKind, tool);
  }
  for (GrooveFeatureInterface* groove : m_body.grooves) {
    CComPtr<Morvhost::IBody> tool = groove->GetRemovalBody();
    if (tool && GetBodyVolume(tool) > 0.0) FileToolBody(map, groove->GetName(), kGrooveKind, tool);
  }
}

void MachiningBodyVolumeSource::MarkFeatureNotMachined(const CString& name, int32_t kind) {
  m_body.ResetFeatureByName(name, kind);
}

// Empties the recognised feature lists only; volume features and kept bodies are untouched.
void MachiningBodyVolumeSource::ClearMachinedFeatures() {
  m_body.DestroyFeatureList(m_body.holes);
  m_body.DestroyFeatureList(m_body.patternedHoles);
  m_body.DestroyFeatureList(m_body.millingFeatures);
  m_body.DestroyFeatureList(m_body.chamfers);
  m_body.DestroyFeatureList(m_body.fillets);
  m_body.DestroyFeatureList(m_body.grooves);
  m_body.DestroyFeatureList(m_body.endProfiles);
}

void MachiningBodyVolumeSource::GetFillets(std::vector<std::pair<CString, HostFaceList>>& out) {
  for (mvmFilletInterface* fillet : m_body.fillets) {
    HostFaceList faces;
    AppendFeatureFaces(*fillet, faces);
    // A fillet without faces still gets an entry, with an empty list.
    out.emplace_back(fillet->GetName(), std::move(faces));
  }
}

// ---- StockBooleanSource ----

int32_t MachiningBodyVolumeSource::GetCostingKind() { return m_body.stockType; }

// Returns null when there is no project, no application or no modeller, so callers must test the
// result.
CComPtr<Morvhost::IModeller> MachiningBodyVolumeSource::GetModeller() {
  CComPtr<Morvhost::IModeller> modeller;
  WeldmentPrj* project = PeekWeldmentPrj();
  if (!project) return modeller;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(project->GetHostApplication());
  if (app) app->GetModeller(&modeller);
  return modeller;
}

bool MachiningBodyVolumeSource::GetBlockStockCorners(mvuVec3d& minimum, mvuVec3d& maximum) {
  m_body.blockPreview.GetBoundingBox(minimum, maximum);
  // The corners are written even when the result is false. A box with minimum 1 and maximum -1 on
  // any axis is refused, while a flat one with equal values passes.
  return minimum.X() <= maximum.X() && minimum.Y() <= maximum.Y() && minimum.Z() <= maximum.Z();
}

bool MachiningBodyVolumeSource::GetCylinderStock(CylinderStockGeometry& out) {
  PreviewBodyCylinderManager& cylinder = m_body.cylinderPreview.GetManager();
  // Without a positive radius there is no cylinder stock, and `out` is left as it came.
  if (cylinder.GetBodyRadius() <= 0.0) return false;
  out.origin = cylinder.GetAxisPoint();
  cylinder.GetAxisDirection(out.axis);
  out.axisIndex = cylinder.GetAxis();
  out.radius = cylinder.GetBodyRadius();
  out.radialMargin = cylinder.GetRadialOffset();
  out.length = cylinder.GetBodyLength();
  return true;
}

CComPtr<Morvhost::IBody> MachiningBodyVolumeSource::GetCustomStockBody() { return m_body.customStockBody; }
bool MachiningBodyVolumeSource::IsSimpleCosting() { return m_body.simpleCostingFlag != 0; }

bool MachiningBodyVolumeSource::CountsRadialMargin() {
  CostingOptionsInterface* options = m_body.GetCostingOptions();
  // Missing options mean no here, the reverse of PocketRecognitionOn.
  return options && options->GetRemovedMaterialProcessingType() == 0;
}

}  // namespace Weldment
