// What the machined body could not price, in words for whoever reads its figures: a stock material the
// template has no row for (its material cost then reads 0), and features that take part in costing but
// came out of the run at no cost because no row of the template fits them. Faces are left out: a side
// the stock already meets has nothing to remove and rightly costs nothing.
#include "MachiningBody.h"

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
  if (!machiningTemplate) {
    notices.push_back(u"not priced: the body has no machining template");
    return notices;
  }
  // A custom cost or a stock taken from another solid is not priced from the template's stock rows.
  if (GetBodyType() != 2 && stockType != 5 && stockMaterial.IsCostMissing() && !stockMaterial.IsCostOverridden()) {
    const CString material = stockMaterial.GetMaterialName().IsEmpty() ? CString(u"its material")
                                                                         : stockMaterial.GetMaterialName();
    notices.push_back(CString(u"material not priced: no ") + StockWord(stockType) + u" of " + material +
                      u" in the template");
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
