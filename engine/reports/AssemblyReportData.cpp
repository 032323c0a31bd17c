// What the assembly's Word and Excel reports read, gathered once per side.
#include "AssemblyReportData.h"

#include <cstdlib>
#include <ctime>

#include "AssemblyBaseline.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyConfigurationData.h"
#include "AssemblyInterface.h"
#include "AssemblyRowCollectors.h"
#include "CostEntityInterface.h"
#include "CostSummaries.h"
#include "EngineAccessors.h"
#include "PricingNoticeText.h"
#include "ReportFormat.h"
#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Gathers the figures and row lists of either the live configuration or the stored baseline into
// the same two structures, so report code can treat both sides alike. The figure readers return a
// fresh structure, while the row gatherers fill one the caller owns. The remaining functions turn
// numbers into text through the engine's unit system, with plain fallbacks when there is none.
// Component costs are rounded by printing first and multiplied afterwards, so that printed tables
// add up.
CString ArdFileName(const CString& path) {
  const std::u16string_view text = path.view();
  // Either slash ends the folder part, so "a/b\c.x" gives "c.x"; a path that ends in a slash gives
  // an empty name.
  const size_t cut = text.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? path : CString(std::u16string(text.substr(cut + 1)));
}

}  // namespace

AssemblySideFigures ReadCurrentFigures(AssemblyConfigInterface& configuration) {
  AssemblySideFigures figures;
  figures.totalCost = configuration.GetTotalCost();
  figures.templateName = ArdFileName(configuration.GetCostingTemplatePath());
  figures.operationsCost = configuration.GetOperationsCost();
  // Without a cost entity the weights, quantity, lot size and markup keep their zero defaults,
  // while the costs are still filled in.
  if (CostEntityInterface* entity = configuration.AsCostEntity()) {
    // One call yields both masses: the stock weight is returned and the other weight is written
    // through the pointer.
    figures.stockWeight = entity->GetStockWeight(true, &figures.weight);
    figures.quantity = entity->GetTotalQuantity();
    figures.lotSize = entity->GetLotSize();
    figures.markup = entity->IsMarkUpApplied() ? entity->GetMarkUpCost() : 0.0;
  }
  figures.calculatedCost = configuration.GetCalculatedShare();
  figures.purchasedCost = configuration.GetPurchasedShare();
  figures.partshelfCost = configuration.GetPartshelfShare();
  return figures;
}

AssemblySideFigures ReadBaselineFigures(const AssemblyBaseline& baseline) {
  AssemblySideFigures figures;
  // As on the current side, the second weight arrives through the pointer.
  figures.stockWeight = baseline.GetWeights(&figures.weight);
  figures.quantity = baseline.GetTotalQuantity();
  figures.lotSize = baseline.GetLotSize();
  figures.totalCost = baseline.GetTotalCost();
  figures.templateName = baseline.GetTemplateName();
  figures.calculatedCost = baseline.GetManufacturedComponentsCost();
  figures.purchasedCost = baseline.GetPurchasedComponentsCost();
  figures.partshelfCost = baseline.GetPartshelfPartsCost();
  figures.operationsCost = baseline.GetOperationsCost();
  figures.markup = baseline.IsMarkUpApplied() ? baseline.GetMarkUpCost() : 0.0;
  return figures;
}

void GatherCurrentRows(AssemblyConfigInterface& configuration, AssemblySideRows& rows) {
  // Kept as a named local so that it lives until every collector below has run; an unnamed
  // temporary would be destroyed at the end of its own line.
  const PartCostMemo memo;
  CollectSubassemblyRows(configuration, rows.subAssemblies[0], rows.subAssemblies[1], rows.subAssemblies[2]);
  CollectPartComponentRowsOfConfiguration(configuration, rows.parts[0], rows.parts[1], rows.parts[2]);
  CollectAssemblyCustomOperationRows(configuration, rows.customOperations);
  CollectAssemblyOperationRows(configuration, rows.assemblyOperations);
  CollectAssemblySetupCostRows(configuration, rows.setups);
  CollectExcludedPartNames(configuration, rows.excludedNames);
  CollectTopTenParts(configuration, rows.topTen);
  CollectAssemblyWeldBeadRows(configuration, rows.weldBeads, rows.filletBeads);
}

void GatherBaselineRows(const AssemblyBaseline& baseline, AssemblySideRows& rows) {
  // The slots follow the same order as in GatherCurrentRows. Swapping two of them would put
  // baseline rows under the wrong heading without any error.
  rows.parts[0] = baseline.GetCostedPartRows();
  rows.parts[1] = baseline.GetPurchasedPartRows();
  rows.parts[2] = baseline.GetPartshelfPartRows();
  rows.subAssemblies[0] = baseline.GetCostedSubAssemblyRows();
  rows.subAssemblies[1] = baseline.GetPurchasedSubAssemblyRows();
  rows.subAssemblies[2] = baseline.GetExcludedSubAssemblyRows();
  rows.customOperations = baseline.GetOperationRows();
  rows.assemblyOperations = baseline.GetAssemblyOperationRows();
  rows.setups = baseline.GetSetupRows();
  rows.excludedNames = baseline.GetExcludedPartNames();
  rows.topTen = baseline.GetTopPartRows();
  // Stored rows may exceed ten; the cut keeps the first ten in their stored order and does not
  // sort.
  if (rows.topTen.size() > 10) rows.topTen.resize(10);
  rows.weldBeads = baseline.GetWeldBeadRows();
  rows.filletBeads = baseline.GetFilletBeadRows();
}

AssemblyInterface* ReportOwnerAssembly(AssemblyConfigInterface& configuration) {
  if (AssemblyInterface* owner = configuration.GetOwnerAssembly()) return owner;
  CostEntityInterface* entity = configuration.AsCostEntity();
  // When the configuration names no owner assembly, the wrapper is looked up through the entity's
  // model; null is returned if there is no entity either.
  return entity ? AssemblyWrapperOf(entity->GetModel()) : nullptr;
}

ReportOptions* ReportOptionsOf(AssemblyInterface* assembly) { return assembly ? assembly->GetReportOptions() : nullptr; }

double AssemblyCostAtQuantity(AssemblyConfigInterface* configuration, int32_t quantity) {
  return configuration ? configuration->GetTotalCostForQuantity(quantity) : 0.0;
}

CString ReportValueText(int32_t kind, double value, int32_t decimals) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units) return units->Format(kind, value, decimals);
  CString text;
  // The precision is an argument of its own, so 2 decimals and 3.14159 give "3.14", with no unit
  // symbol.
  text.Format(u"%.*f", decimals, value);
  return text;
}

CString ReportUnitText(int32_t kind) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSymbol(kind) : CString();
}

PrintedComponentCosts PrintComponentCosts(const ComponentCostRow& row) {
  PrintedComponentCosts printed;
  // Its figure leaves a body out: printed, it would read as the part's price. Nothing of it adds to the sums.
  if (row.notCosted) {
    // Both value fields stay 0 on this early return, so a caller adding them up needs no special
    // case.
    printed.unit = printed.total = ReportFigureText(CString(), true, CString());
    return printed;
  }
  printed.unit = ReportValueText(12, row.unitCost);
  // The text is read back so that the multiplication uses the rounded figure. At two decimals,
  // 2.346 for 10 instances prints 2.35 and totals 23.50, not 23.46.
  printed.unitValue = ReadPrintedNumber(printed.unit);
  printed.total = ReportValueText(12, printed.unitValue * row.instanceCount);
  printed.totalValue = ReadPrintedNumber(printed.total);
  // A figure short of bodies that could not be costed is the part's only in part: both texts say so. It
  // adds to the sums as the assembly's total holds it.
  printed.unit = ReportFigureText(printed.unit, false, row.notCostedBodies);
  // The notes are added only after both numbers have been read back, so the extra text cannot
  // disturb the parsing.
  printed.total = ReportFigureText(printed.total, false, row.notCostedBodies);
  return printed;
}

CString ReportPercentText(double part, double total) {
  // The threshold avoids a division by zero and also turns a negative total into 0%. A part of 30
  // in a total of 120 gives 0.25, hence 25%.
  const double share = total < 1e-8 ? 0.0 : part / total;
  return mvuFormatDouble(share * 100.0, 0, true, -100000.0, 100000.0) + u"%";
}

CString ReportDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char buffer[128] = {};
  // The size passed bounds the write, and the text is then converted as UTF-8.
  std::strftime(buffer, sizeof buffer, "%c", &local);
  return CString::FromUtf8(buffer);
}

CString ReportWeightText(int32_t kind, double weight) {
  // The limit is tested on the raw weight before any formatting, so zero and negative weights also
  // show the dash.
  return weight < 1e-4 ? CString(u"-") : ReportValueText(kind, weight, 2);
}

}  // namespace Weldment
