// The report holder the assembly wrapper owns.
#include "AssemblyReportBuilder.h"

#include "AssemblyCostReport.h"
#include "AssemblyExcelReport.h"
#include "AssemblyInterface.h"
#include "AssemblyReportTags.h"
#include "CostSummaries.h"

namespace Weldment {

// Fronts the assembly's cost report, turning one publish call into either a Word or an Excel run
// and passing row requests on to shared collector functions. Initialize hands this object to the
// tag setup together with the resources and the assembly. BuildAssemblyReport then lends the
// inherited tables, owner and tag ids to a report object that lives for that call only, and
// returns that report's success. The row methods keep no state here and fill the caller's lists.
void AssemblyReportBuilder::Initialize(HMODULE engineResources, AssemblyInterface* assembly) {
  InitAssemblyReportTags(*this, engineResources, assembly);
}

bool AssemblyReportBuilder::BuildAssemblyReport(const CString& templatePath, const CString& outputPath,
                                                double quantity, bool hidden, bool word) {
  if (word) {
    // The tables have to be taken over before CreateFromTemplate runs, since this local report
    // starts without those held by the builder.
    AssemblyCostReport report;
    report.TakeTables(*this);
    return report.CreateFromTemplate(templatePath, outputPath, quantity, hidden ? 1 : 0);
  }
  AssemblyExcelReport report;
  // Generate fails silently without an owner, so Init comes first. The double passed on next lands
  // in Generate's cost parameter and is no piece count.
  report.Init(owner, resourceModule, currentIdsByTag, baseIdsByTag);
  return report.Generate(templatePath, outputPath, quantity, hidden);
}

void AssemblyReportBuilder::CollectPartRows(AssemblyConfigInterface& configuration,
                                            std::vector<ComponentCostRow>& costed,
                                            std::vector<ComponentCostRow>& purchased,
                                            std::vector<ComponentCostRow>& partshelf) {
  CollectPartComponentRowsOfConfiguration(configuration, costed, purchased, partshelf);
}

void AssemblyReportBuilder::CollectSubAssemblyRows(AssemblyConfigInterface& configuration,
                                                   std::vector<ComponentCostRow>& costed,
                                                   std::vector<ComponentCostRow>& purchased,
                                                   std::vector<ComponentCostRow>& excluded) {
  CollectSubassemblyRows(configuration, costed, purchased, excluded);
}

void AssemblyReportBuilder::CollectTopPartRows(AssemblyConfigInterface& configuration, std::vector<TopPartRow>& rows) {
  CollectTopTenParts(configuration, rows);
}

void AssemblyReportBuilder::CollectExcludedPartNames(AssemblyConfigInterface& configuration,
                                                     std::vector<CString>& names) {
  // The namespace qualifier is needed: unqualified, the name would find this method itself, which
  // takes the same arguments, and the call would recurse without end.
  Weldment::CollectExcludedPartNames(configuration, names);
}

std::shared_ptr<CostReport> MakeAssemblyReportBuilder() { return std::make_shared<AssemblyReportBuilder>(); }

}  // namespace Weldment
