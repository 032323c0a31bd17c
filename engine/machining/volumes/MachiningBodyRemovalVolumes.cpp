// The machined body's removal volumes: the lumps of stock its recognised features do not remove (or the
// whole stock less the part, or the stock outside the part's envelope in simple costing) matched to the
// volume features there were, with the host's library features switched off while the host computes them.
#include <optional>

#include "EngineAccessors.h"
#include "FeatureCounter.h"
#include "HostModelCalls.h"
#include "MachiningBody.h"
#include "MachiningBodyVolumeSource.h"
#include "MachiningHostCalls.h"
#include "MorvaneFeatureManager.h"
#include "PartDoc.h"
#include "RemovalVolumeMatcher.h"
#include "ResidualRemovalVolume.h"
#include "WeldmentPrj.h"
#include "mvmLibraryFeature.h"

namespace Weldment {

namespace machining_removal_volumes_detail {

// Finds the lumps of stock to be priced as volumes and hands them to RemovalVolumeMatcher, which
// updates or creates the volume features. UpdateRemovalVolumes and RecognizeVolumeFeatures both
// run through RebuildRemovalVolumes and differ only in the callback that collects the lumps. That
// path changes the host model for a while, so suppression, held notifications and the final
// refresh must keep their order. RecognizeVolumes cuts a box or cylinder from the stock instead
// and leaves the library features alone.
constexpr int32_t kRebuildNotificationId = 30;
constexpr int32_t kTreeNotificationId = 58;
constexpr int32_t kLibraryFeatureKey = 3;
// The host's share of the stock below which a lump is not worth a volume.
constexpr double kLeastStockShare = 100000.0;

// One document notification held back for the life of the hold.
class HeldNotification {
 public:
  // Tying the two calls to the object's life keeps them paired on every way out of the scope. A
  // null document makes both do nothing.
  HeldNotification(PartDoc* document, int32_t id) : m_document(document), m_id(id) {
    if (m_document) m_document->SuppressNotification(m_id);
  }
  ~HeldNotification() {
    if (m_document) m_document->ResumeNotification(m_id);
  }
  // A copy would resume the same notification a second time.
  HeldNotification(const HeldNotification&) = delete;
  HeldNotification& operator=(const HeldNotification&) = delete;

 private:
  PartDoc* m_document;
  int32_t m_id;
};

CComPtr<Morvhost::IMorvApp> ProjectHostApplication() {
  CComPtr<Morvhost::IMorvApp> app;
  // Attach adds no reference of its own, so app releases the one that the project returned.
  // Without a project the result is null.
  if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
  return app;
}

// The body's library features: its own objects, else the host's through the feature tree.
class BodyLibraryFeatures final : public LibraryFeatureSwitch {
 public:
  BodyLibraryFeatures(MachiningBody& body, LibraryFeatureList& features) : m_body(body), m_features(features) {}
  int SuppressAll() override {
    // UnsuppressAll makes the same test on the same list, so the list must not become empty or
    // filled between the two calls; otherwise the wrong set would be switched back on.
    if (m_features.empty()) return m_body.SuppressLibraryFeatures(false);
    int switched = 0;
    for (mvmLibFeatInterface* entry : m_features)
      if (auto* feature = dynamic_cast<mvmLibraryFeature*>(entry)) {
        feature->SuppressInHost();
        ++switched;
      }
    return switched;
  }
  void UnsuppressAll() override {
    if (m_features.empty()) {
      m_body.UnsuppressLibraryFeatures(false);
      return;
    }
    for (mvmLibFeatInterface* entry : m_features)
      if (auto* feature = dynamic_cast<mvmLibraryFeature*>(entry)) feature->UnsuppressInHost();
  }
  void RefreshHostBody() override { m_body.ResolveHostBody(); }

 private:
  MachiningBody& m_body;
  LibraryFeatureList& m_features;
};

}  // namespace machining_removal_volumes_detail

using namespace machining_removal_volumes_detail;

// Gives each caller a copy of its own, so that work on it does not touch the stock body the
// machined body holds. The result is null without a stock body or when the copy fails.
CComPtr<Morvhost::IBody> MachiningBody::BuildStockBody() {
  CComPtr<Morvhost::IBody> stock = GetStockHostBody();
  CComPtr<Morvhost::IBody> copy;
  if (stock && FAILED(stock->Copy(&copy))) copy.Release();
  return copy;
}

// Returns how many features were switched. With onlyCounted, a feature with one instance is
// skipped and one with two is switched; without a counter none qualifies.
int MachiningBody::SuppressLibraryFeatures(bool onlyCounted) {
  FeatureEntry* entry = featureManager ? featureManager->CurrentEntry() : nullptr;
  if (!entry) return 0;
  int switched = 0;
  for (const FeatureMember& member : entry->Members) {
    if (member.key != kLibraryFeatureKey || !member.feature) continue;
    if (onlyCounted && !(featureCounter && featureCounter->GetInstanceCount(member.feature) > 1)) continue;
    SetHostFeatureSuppressed(member.feature, true);
    ++switched;
  }
  return switched;
}

// Its filter must stay the same as in SuppressLibraryFeatures, and callers must pass the same
// flag, or some features would stay suppressed.
void MachiningBody::UnsuppressLibraryFeatures(bool onlyCounted) {
  FeatureEntry* entry = featureManager ? featureManager->CurrentEntry() : nullptr;
  if (!entry) return;
  for (const FeatureMember& member : entry->Members) {
    if (member.key != kLibraryFeatureKey || !member.feature) continue;
    if (onlyCounted && !(featureCounter && featureCounter->GetInstanceCount(member.feature) > 1)) continue;
    SetHostFeatureSuppressed(member.feature, false);
  }
}

namespace machining_removal_volumes_detail {

// The removal bodies computed with the library features off, then matched to the body's volumes (or made
// afresh when it has none, or is costed in an assembly's context), notifications 30 and 58 held back
// while the host model changes.
template <class Collect>
void RebuildRemovalVolumes(MachiningBody& body, PartDoc* document, LibraryFeatureList& libraryFeatures,
                           VolumeFeatureList& volumes, Collect collect) {
  CComPtr<Morvhost::IMorvApp> app = ProjectHostApplication();
  // Checked before anything is held back or suppressed, so giving up here leaves nothing to undo.
  if (!document || !app || !body.ResolveHostBody()) return;
  HeldNotification rebuild(document, kRebuildNotificationId);
  // Declared outside the callback so that the hold taken inside it lasts beyond the callback's
  // end.
  std::optional<HeldNotification> tree;
  CComPtr<Morvhost::IModelDocument> model;
  document->GetModelDoc(model);
  BodyLibraryFeatures library(body, libraryFeatures);
  RunWithLibraryFeaturesSuppressed(model, library, [&] {
    {
      MachiningBodyVolumeSource source(body);
      HostBodyList removal;
      collect(source, removal);
      // A stock of 0.001 cubic metres gives a minimum of 0.00000001, which is 10 cubic
      // millimetres.
      const double minimum = GetBodyVolume(body.BuildStockBody()) / kLeastStockShare;
      RemovalVolumeMatcher matcher(source);
      if (!volumes.empty() && body.IsNotInAssemblyContext())
        matcher.MatchRemovalVolumes(removal, false, minimum);
      else
        matcher.CreateVolumeFeatures(removal, false, minimum);
    }
    tree.emplace(document, kTreeNotificationId);
  });
  // Ends the tree hold before the body state is refreshed, while the rebuild notification stays
  // held until the function returns.
  tree.reset();
  body.RefreshHostBodyState();
}

}  // namespace machining_removal_volumes_detail

// Collects what the recognised features leave over, so it depends on those features being up to
// date.
void MachiningBody::UpdateRemovalVolumes() {
  RebuildRemovalVolumes(*this, document, libraryFeatures, volumeFeatures,
                        [](MachiningBodyVolumeSource& source, HostBodyList& removal) {
                          ResidualRemovalVolume::CollectResidualRemovalVolumes(source, removal);
                        });
}

// Takes the whole difference between stock and part, whatever features have been recognised.
void MachiningBody::RecognizeVolumeFeatures() {
  RebuildRemovalVolumes(*this, document, libraryFeatures, volumeFeatures,
                        [this](MachiningBodyVolumeSource&, HostBodyList& removal) {
                          CComPtr<Morvhost::IBody> stock = BuildStockBody();
                          CComPtr<Morvhost::IBody> part = ResolveHostBody();
                          bool nothingRemoved = false;
                          HostBodyList pieces;
                          // The pieces go into a list of their own, so a failed cut passes none of
                          // them on. The matcher then still runs, with an empty list.
                          if (StockBooleans::CutHostBody(part, stock, pieces, &nothingRemoved) == 0 && !nothingRemoved)
                            removal = std::move(pieces);
                        });
}

void MachiningBody::RecognizeVolumes(FacingManagerInterface* faceManager) {
  HideVolumeBodies();
  // Outside simple costing a face manager is required. The bodies are hidden already, even when
  // the method stops here.
  if (!simpleCostingFlag && !faceManager) return;
  CComPtr<Morvhost::IMorvApp> app = ProjectHostApplication();
  CComPtr<Morvhost::IBody> stock = BuildStockBody();
  if (!app || !stock) return;
  CComPtr<Morvhost::IBody> envelope;
  // Stock types other than 1 and 3 get no envelope, so the method ends without touching the volume
  // features.
  if (stockType == 1) {
    mvuVec3d minimum, maximum;
    blockPreview.GetBoundingBox(minimum, maximum);
    CreateHostBoxBody(app, minimum.X(), maximum.X(), minimum.Y(), maximum.Y(), minimum.Z(), maximum.Z(), envelope);
  } else if (stockType == 3) {
    PreviewBodyCylinderManager& cylinder = cylinderPreview.GetManager();
    mvuVec3d axis;
    cylinder.GetAxisDirection(axis);
    std::vector<double> values =
        BuildCylinderBodyParameters(cylinder.GetAxisPoint(), axis, cylinder.GetBodyRadius(), cylinder.GetBodyLength());
    CComPtr<Morvhost::IModeller> modeller;
    app->GetModeller(&modeller);
    // The host gets a bare pointer without a length, so the count is checked first: three values
    // for the point, three for the axis, the radius and the length make 8.
    if (modeller && values.size() >= 8 && FAILED(modeller->CreateBodyFromCyl(values.data(), &envelope)))
      envelope.Release();
  }
  if (!envelope) return;
  HostBodyList removal;
  // A failed or empty cut keeps the existing volume features as they are, unlike the rebuild,
  // which hands an empty list to the matcher.
  if (StockBooleans::CutHostBody(envelope, stock, removal) != 0 || removal.empty()) return;
  MachiningBodyVolumeSource source(*this);
  RemovalVolumeMatcher matcher(source);
  // No stock share is used here: the minimum passed is 0.0.
  if (volumeFeatures.empty())
    matcher.CreateVolumeFeatures(removal, true, 0.0);
  else
    matcher.MatchRemovalVolumes(removal, true, 0.0);
}

}  // namespace Weldment
