// The numbers of a costed sheet-metal body as its cost analysis reads them: totals, quantities and markup
// as for every body, the currency kept from the body's template, the template's units and path, and the
// root of the body's sheet-metal costing tree. Changes go to the body's task-pane forwarders, which take
// them only for the active body of the current configuration.
#pragma once

#include "auAnalysisInterfaces.h"
#include "auEngineRefs.h"

namespace Weldment {
class SheetMetalBodyInterface;
}

class auCommonSMCostAnalysis : public auBaseAnalysisInterface {
 public:
  explicit auCommonSMCostAnalysis(const auBodyRef& body) : m_body(body) {}

  AU_BASE_ANALYSIS_OVERRIDES()

  // The template's path; without a body an empty text and false.
  bool GetCostingTemplateStr(BSTR& path);

 private:
  Weldment::SheetMetalBodyInterface* Live() const;
  auBodyRef m_body;
};
