// A milling feature of the machined body priced as a removal volume instead (the user's choice), and given
// back to the milling costing.
#include "MachiningBody.h"

#include "MachiningFeatureFactories.h"
#include "MachiningTexts.h"
#include "VolumeFeature.h"

namespace Weldment {

namespace machining_milling_volumes_detail {

// Moves the pricing of a milling feature to a linked volume feature and back. Converting excludes
// the milling feature and passes its removed volume and body on; reverting follows the link to
// include it again. The volume's name is the key of its body, so it must be set before the body is
// stored.
constexpr uint32_t kMillingVolumeBaseText = 3235;

}  // namespace machining_milling_volumes_detail

void MachiningBody::ConvertMillToVolumeFeature(mvmMillingFeatInterface* milling) {
  if (!milling || !document) return;
  VolumeFeatureInterface* made =
      VolumeFeatureFactory::Instance().Create(mvmFeatureTypeEnum::RemovalVolume, this, GetDocumentWrapper());
  auto* volume = dynamic_cast<VolumeFeature*>(made);
  if (!volume) {
    // The factory made the object, so one of another type goes back to it.
    VolumeFeatureFactory::Instance().Destroy(made);
    return;
  }
  volume->SetName(featureNames.NextName(LoadEngineText(machining_milling_volumes_detail::kMillingVolumeBaseText)));
  milling->SetExcludedByUser(true);
  volume->LinkMillingFeature(milling);
  volume->SetRemovalVolume(milling->GetRemovalVolume());
  volume->Recalculate();
  volumeFeatures.push_back(volume);
  volumeBodies[volume->GetName()] = milling->GetRemovalBody();
}

void MachiningBody::RevertVolumeFeature(VolumeFeatureInterface* feature) {
  auto* volume = dynamic_cast<VolumeFeature*>(feature);
  // Only volumes in link mode 2 can be given back.
  if (!volume || volume->GetLinkMode() != 2) return;
  if (mvmMillingFeatInterface* milling = volume->GetLinkedMillingFeature()) milling->SetExcludedByUser(false);
  volume->UnlinkMillingFeature();
  // The name is read from the feature, so the map entries go before Destroy.
  volumeBodies.erase(volume->GetName());
  volumeBodyShown.erase(volume->GetName());
  volumeFeatures.remove(feature);
  VolumeFeatureFactory::Instance().Destroy(feature);
}

}  // namespace Weldment
