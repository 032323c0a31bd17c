// The numbers of a part costed as a whole: those of its current configuration, the currency and path of
// its multibody template and the root of its multibody costing tree. The puts go to the task pane's part
// page, which takes them only while it shows this part.
#pragma once

#include "auAnalysisInterfaces.h"
#include "auEngineRefs.h"

class auPartCostAnalysis : public auBaseAnalysisInterface {
 public:
  explicit auPartCostAnalysis(const auConfigRef& configuration) : m_configuration(configuration) {}

  // A part's units are not reported: get_UnitSystem, get_LengthUnit and get_MassUnit answer false.
  AU_BASE_ANALYSIS_OVERRIDES()

 private:
  auConfigRef m_configuration;
};
