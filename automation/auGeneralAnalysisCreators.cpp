// The library puts the makers of its general-body analyses into its table when it is loaded, so that the
// cost analysis of a cast, plastic, printed or structural body hands out its per-kind object.
#include "auAdditiveManufacturingCostAnalysis.h"
#include "auAnalysisCreators.h"
#include "auCastingCostAnalysis.h"
#include "auPlasticCostAnalysis.h"
#include "auStructuralCostAnalysis.h"

void auInstallGeneralAnalyses(auAnalysisCreators& creators) {
  creators.specific[3] = &auStructuralCostAnalysis::Create;
  creators.specific[4] = &auPlasticCostAnalysis::Create;
  creators.specific[5] = &auCastingCostAnalysis::Create;
  creators.specific[6] = &auAdditiveManufacturingCostAnalysis::Create;
}

namespace {
[[maybe_unused]] const bool installed = (auInstallGeneralAnalyses(auGetAnalysisCreators()), true);
}  // namespace
