// What the machined body could not price, in words for whoever reads its figures: a material of the model
// that the template does not offer (another material would be priced in its place), a stock material the
// template has no priced row for (its material cost then reads 0), and features that take part in costing
// but came out of the run at no cost because no row of the template fits them. Faces are left out: a side
// the stock already meets has nothing to remove and rightly costs nothing.
#include "MachiningBody.h"

#include "ModelMaterialCheck.h"

#include "Chamfer.h"
#include "EndProfileFeature.h"
#include "VolumeFeature.h"
#include "mvmEndCutFeature.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"

namespace Weldment {

namespace {

const char16_t* StockWord(int32_t stockType) {
  switch (stockType) {
    case 1:
      return u"block";
    case 2:
      return u"plate";
    case 3:
      return u"cylinder";
    default:
      return u"stock";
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
      notices.push_back(feature->GetName() + u" not priced: no row of the template fits it");
}

}  // namespace

std::vector<CString> MachiningBody::GetPricingNotices() {
  std::vector<CString> notices;
  // A custom cost is the user's figure: nothing of the template's stands behind it.
  if (GetBodyType() == 2) return notices;
  if (!machiningTemplate) {
    notices.push_back(u"not costed: the body has no machining template");
    return notices;
  }
  CString database, hostClass, modelMaterial;
  ReadHostMaterial(database, hostClass, modelMaterial);
  const CString standIn = StandInMaterialNotice(*machiningTemplate, 1, modelMaterial, stockMaterial.GetMaterialName());
  // Figures of a material standing in for the model's are no figures of the body: nothing more to say.
  if (!standIn.IsEmpty()) {
    notices.push_back(standIn);
    return notices;
  }
  // A stock taken from another solid is not priced from the template's stock rows.
  if (stockType != 5 && stockMaterial.IsCostMissing() && !stockMaterial.IsCostOverridden()) {
    const CString material = stockMaterial.GetMaterialName().IsEmpty() ? CString(u"its material")
                                                                         : stockMaterial.GetMaterialName();
    notices.push_back(CString(u"material not priced: the template has no price for a ") + StockWord(stockType) +
                      u" of " + material);
  }
  NoticeUnpriced<mvmHoleFeature>(holes, notices);
  NoticeUnpriced<mvmMillingFeature>(millingFeatures, notices);
  NoticeUnpriced<Chamfer>(chamfers, notices);
  NoticeUnpriced<EndProfileFeature>(endProfiles, notices);
  NoticeUnpriced<mvmEndCutFeature>(endCuts, notices);
  NoticeUnpriced<VolumeFeature>(volumeFeatures, notices);
  return notices;
}

}  // namespace Weldment
