// What the machined body could not price, in words for whoever reads its figures: a material of the model
// that the template does not offer (another material would be priced in its place, unless the user picked
// it), a stock material the template has no priced row for (its material cost then reads 0), and features
// that take part in costing but came out of the run at no cost because no row of the template fits them.
// Faces are left out: a side the stock already meets has nothing to remove and rightly costs nothing.
#include "MachiningBody.h"
#include "UnpricedFeatureNotices.h"

#include "ModelMaterialCheck.h"
#include "PricingNoticeText.h"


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
template <class List>
void NoticeUnpriced(const List& list, std::vector<CString>& notices) {
  for (auto* feature : list)
    if (feature && feature->GetValidity() != 0 && feature->IsIncluded() && !(feature->GetCost() > 0.0))
      notices.push_back(PricingNoticeText(kFeatureNotPricedNotice, feature->GetName()));
}

}  // namespace

void NoticeUnpricedFeatures(MachiningBodyInterface& body, std::vector<CString>& notices) {
  NoticeUnpriced(body.GetHoleFeatures(), notices);
  NoticeUnpriced(body.GetMillFeatures(), notices);
  NoticeUnpriced(body.GetChamferFeatures(), notices);
  NoticeUnpriced(body.GetEndProfileFeatures(), notices);
  NoticeUnpriced(body.GetEndCutFeatures(), notices);
  NoticeUnpriced(body.GetVolumeFeatures(), notices);
}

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
  NoticeUnpricedFeatures(*this, notices);
  return state;
}

}  // namespace Weldment
