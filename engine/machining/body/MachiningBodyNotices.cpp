// What the machined body could not price, in words for whoever reads its figures: a material of the model
// that the template does not offer (another material would be priced in its place, unless the user picked
// it), a stock material the template has no priced row for (its material cost then reads 0), and features
// that take part in costing but came out of the run at no cost because no row of the template fits them.
// Faces are left out: a side the stock already meets has nothing to remove and rightly costs nothing.
#include "MachiningBody.h"

#include "ModelMaterialCheck.h"
#include "PricingNoticeText.h"

#include "Chamfer.h"
#include "EndProfileFeature.h"
#include "VolumeFeature.h"
#include "mvmEndCutFeature.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"

namespace Weldment {

namespace {

UINT NoStockPriceText(int32_t stockType) {
  switch (stockType) {
    case 1:
      return kNoBlockPriceNotice;
    case 2:
      return kNoPlatePriceNotice;
    case 3:
      return kNoCylinderPriceNotice;
    default:
      return kNoStockPriceNotice;
  }
}

// A feature the user left out of costing answers 0 by right.
template <class Concrete>
bool TakesPart(const mvmFeatureInterface* feature) {
  auto* concrete = dynamic_cast<const Concrete*>(feature);
  return !concrete || concrete->IsIncluded();
}

template <class Concrete, class List>
void NoticeUnpriced(const List& list, std::vector<CString>& notices) {
  for (auto* feature : list)
    if (feature && feature->GetValidity() != 0 && TakesPart<Concrete>(feature) && !(feature->GetCost() > 0.0))
      notices.push_back(PricingNoticeText(kFeatureNotPricedNotice, feature->GetName()));
}

}  // namespace

PricingState MachiningBody::GetPricingState() {
  PricingState state;
  std::vector<CString>& notices = state.notices;
  // A custom cost is the user's figure: nothing of the template's stands behind it.
  if (GetBodyType() == 2) return state;
  if (!machiningTemplate) {
    state.notCosted = true;
    notices.push_back(PricingNoticeText(kNoMachiningTemplateNotice));
    return state;
  }
  CString database, hostClass, modelMaterial;
  // A material the user picked is the one to price, whatever the model names.
  if (!materialPickedByUser) ReadHostMaterial(database, hostClass, modelMaterial);
  const CString standIn = StandInMaterialNotice(*machiningTemplate, 1, modelMaterial, stockMaterial.GetMaterialName());
  // Figures of a material standing in for the model's are no figures of the body: nothing more to say.
  if (!standIn.IsEmpty()) {
    state.notCosted = true;
    notices.push_back(standIn);
    return state;
  }
  // A stock taken from another solid is not priced from the template's stock rows.
  if (stockType != 5 && stockMaterial.IsCostMissing() && !stockMaterial.IsCostOverridden()) {
    state.materialNotPriced = true;
    notices.push_back(PricingNoticeText(NoStockPriceText(stockType), NoticeMaterial(stockMaterial.GetMaterialName())));
  }
  NoticeUnpriced<mvmHoleFeature>(holes, notices);
  NoticeUnpriced<mvmMillingFeature>(millingFeatures, notices);
  NoticeUnpriced<Chamfer>(chamfers, notices);
  NoticeUnpriced<EndProfileFeature>(endProfiles, notices);
  NoticeUnpriced<mvmEndCutFeature>(endCuts, notices);
  NoticeUnpriced<VolumeFeature>(volumeFeatures, notices);
  return state;
}

}  // namespace Weldment
