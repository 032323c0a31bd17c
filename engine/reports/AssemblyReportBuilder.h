// The report holder the assembly wrapper owns: the assembly's report fields, the rows its baseline keeps,
// and the Word or Excel report made for one publish.
#pragma once

#include <memory>

#include "CostReport.h"
#include "CostReportBase.h"
#include "mrvExport.h"

namespace Weldment {

class AssemblyReportBuilder : public CostReport, public CostReportBase {
 public:
  void Initialize(HMODULE engineResources, AssemblyInterface* assembly) override;
  // `quantity` is the cost compared with when there is no baseline; `hidden` closes the report when done.
  bool BuildAssemblyReport(const CString& templatePath, const CString& outputPath, double quantity, bool hidden,
                           bool word) override;
  void CollectPartRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                       std::vector<ComponentCostRow>& purchased, std::vector<ComponentCostRow>& partshelf) override;
  void CollectSubAssemblyRows(AssemblyConfigInterface& configuration, std::vector<ComponentCostRow>& costed,
                              std::vector<ComponentCostRow>& purchased,
                              std::vector<ComponentCostRow>& excluded) override;
  void CollectTopPartRows(AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows) override;
  void CollectExcludedPartNames(AssemblyConfigInterface& configuration, std::vector<CString>& names) override;
};

// The builder the engine installs behind every assembly wrapper.
MRV_EXPORT std::shared_ptr<CostReport> MakeAssemblyReportBuilder();

}  // namespace Weldment
