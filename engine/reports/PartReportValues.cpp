// What the part's Word and Excel reports read of one side of the comparison: current configuration or baseline.
#include "PartReportValues.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "MultiBodyBaseline.h"
#include "ModelDocInterface.h"
#include "PartDoc.h"
#include "PricingNoticeText.h"
#include "ReportFormat.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"

namespace Weldment {

// Collects what a report prints about one side of the comparison, the current configuration or the
// baseline, in the same structures, so that the writers can treat both sides alike. CurrentFigures
// reads the live costing while BaselineFigures reads the kept one; both row lists go through
// RowsOf, the current side by way of a temporary snapshot. The helpers after them turn figures
// into printed text. A null configuration or baseline gives default figures with `present` false,
// and the part lookups pass null on, so callers test the result and not each step.
PartReportFigures CurrentFigures(ConfigurationData* configuration) {
  PartReportFigures figures;
  if (!configuration) return figures;
  figures.present = true;
  figures.total = configuration->HasTotalCostOverride() ? configuration->GetTotalCostOverride()
                                                        : configuration->GetTotalCost(false, nullptr);
  figures.material = configuration->GetMaterialCost();
  figures.manufacturing = configuration->GetManufacturingCost();
  figures.custom = configuration->GetCustomBodiesCost();
  // The same mold figure the baseline keeps, so that an unchanged part compares equal.
  figures.mold = MultiBodySnapshotSource::Installed().GetProcessValueTotal(*configuration);
  // The markup the total holds: the configuration's own when it applies one, else its bodies' markups,
  // which the total holds as well; printing 0 there left the breakdown short of the price.
  figures.markup =
      configuration->IsMarkUpApplied() ? configuration->GetMarkUpCost() : configuration->GetMarkUpInTotal();
  // A part costed as one body is priced for that body's quantity and lot size.
  BodyInterface* sole = SoleCostedBody(*configuration);
  figures.quantity = sole ? sole->GetTotalQuantity() : configuration->GetTotalQuantity();
  figures.lotSize = sole ? sole->GetLotSize() : configuration->GetLotSize();
  figures.stockWeight = configuration->GetStockWeight(false, &figures.weight);
  figures.templateName = mrv::path::GetFileName(configuration->GetTemplatePath());
  figures.units = configuration->GetTemplateUnits();
  figures.notCosted = ShowsAsNotCosted(configuration, figures.total);
  if (!figures.notCosted) figures.notCostedBodies = NotCostedBodyNames(configuration);
  return figures;
}

// CurrentFigures fills the body names only for a part that has a figure, so the two conditions do
// not occur together.
CString ReportPriceText(const PartReportFigures& figures, const CString& text) {
  return ReportFigureText(text, figures.notCosted, figures.notCostedBodies);
}

// The mark for an uncosted row is compared exactly and tested first, so such a row reads "not
// costed" even when costs are hidden.
CString ReportRowCost(double value, bool showDetails) {
  if (value == kNotCostedRowFigure) return ReportFigureText(CString(), true, CString());
  return showDetails ? ReportUnitValue(12, value, 2) : CString(u"-");
}

PartReportFigures BaselineFigures(MultiBodyBaseline* baseline) {
  PartReportFigures figures;
  if (!baseline) return figures;
  figures.present = true;
  figures.total = baseline->GetTotalCost();
  figures.material = baseline->GetMaterialCost();
  figures.manufacturing = baseline->GetManufacturingCost();
  figures.custom = baseline->GetCustomBodyCostTotal();
  figures.mold = baseline->GetProcessValueTotal();
  figures.markup = baseline->GetMarkUpCost();
  figures.quantity = baseline->GetTotalQuantity();
  figures.lotSize = baseline->GetLotSize();
  figures.stockWeight = baseline->GetWeight(figures.weight);
  figures.templateName = baseline->GetTemplateName();
  figures.units = baseline->GetUnits();
  return figures;
}

namespace {

// Both sides must be read by this one function: a list added for one side only would make the two
// sections differ without any change in the part.
PartReportRows RowsOf(const MultiBodyBaseline& baseline) {
  PartReportRows rows;
  rows.machined = baseline.GetFirstBodyRows();
  rows.sheetMetal = baseline.GetSecondBodyRows();
  rows.custom = baseline.GetCustomBodyRows();
  rows.members = baseline.GetMemberRows();
  rows.weldBeads = baseline.GetWeldBeadRows();
  rows.filletBeads = baseline.GetFilletBeadRows();
  rows.setups = baseline.GetListedItemRows();
  rows.customOperations = baseline.GetCustomOperationRows();
  rows.noCostNames = baseline.GetExcludedBodyNames();
  return rows;
}

}  // namespace

// The snapshot lives only for this call; the lists are put into the vectors of the result before
// it goes.
PartReportRows CurrentRows(ConfigurationData* configuration) {
  if (!configuration) return {};
  const MultiBodyBaseline snapshot(*configuration);
  return RowsOf(snapshot);
}

PartReportRows BaselineRows(MultiBodyBaseline* baseline) { return baseline ? RowsOf(*baseline) : PartReportRows{}; }

PartDoc* AsPartDoc(PartInterface* part) { return dynamic_cast<PartDoc*>(part); }

ConfigurationData* CurrentConfigurationOf(PartInterface* part) { return part ? part->GetCurrentConfiguration() : nullptr; }

// Null both for a part without a baseline and for a part that is no PartDoc, since the cast in
// AsPartDoc then fails.
MultiBodyBaseline* BaselineOf(PartInterface* part) {
  PartDoc* doc = AsPartDoc(part);
  return doc ? doc->GetBaseline() : nullptr;
}

ReportOptions* ReportOptionsOf(PartInterface* part) { return part ? part->GetReportOptions() : nullptr; }

// Empty when neither the part's document nor the project gives a name; the Word report is not
// written in that case.
CString PartReportFileName(PartInterface* part) {
  CString title;
  if (part)
    if (PartDocInterface* sink = part->GetSink()) title = sink->GetDocTitle();
  // Either separator ends the folder; a "." in a folder name is no extension.
  if (!title.IsEmpty()) return mvuRemoveExtension(mrv::path::GetFileName(title));
  // The document's title only, never the folder it is kept in.
  WeldmentPrj* project = PeekWeldmentPrj();
  return project ? mvuRemoveExtension(mrv::path::GetFileName(project->GetActiveDocPath())) : CString();
}

// The shared pointer keeps the unit system alive while it formats the value.
CString ReportUnitValue(int32_t kind, double value, int32_t decimals) {
  if (const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem()) return units->Format(kind, value, decimals);
  return mvuFormatDouble(value, decimals, true, -1e15, 1e15);
}

CString ReportUnitSymbol(int32_t kind) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units ? units->GetUnitSymbol(kind) : CString();
}

CString ReportNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[128] = {};
  std::strftime(buffer, sizeof buffer, "%c", &local);
  return CString::FromUtf8(buffer);
}

// The cast makes the argument match %lld on platforms where int64_t is a plain long.
CString ReportIntText(int64_t value) {
  CString text;
  text.Format(u"%lld", static_cast<long long>(value));
  return text;
}

// Takes a percentage and not a fraction: a quarter must come in as 25.0, as ReportShare passes it.
CString ReportPercent(double value) { return mvuFormatDouble(value, 0, true, -100000.0, 100000.0) + u"%"; }

// The limit avoids a division by zero and also catches negative totals. With a total of 120, a
// value of 30 gives 25 % and a discount of -6 gives -5 %.
CString ReportShare(double value, double total) { return ReportPercent(total < 1e-8 ? 0.0 : value / total * 100.0); }

CString ReportStockLengthSymbol(int32_t units) { return ReportUnitSymbol(units == 0 ? 20 : units == 1 ? 23 : -1); }

// Base 10 is given explicitly, so that a leading zero does not make the number octal.
int32_t AlternateQuantity(const CString& text) {
  if (!IsIntegerText(text)) return -1;
  return static_cast<int32_t>(std::strtol(text.ToUtf8().c_str(), nullptr, 10));
}

// An overridden total is taken as the price per part at each quantity; only a calculated cost
// changes with the quantity.
CString AlternateQuantityPrice(ConfigurationData* configuration, const CString& text) {
  const int32_t quantity = AlternateQuantity(text);
  // A text that names no quantity has no price: asking the cost of quantity -1 would print a wrong one.
  if (quantity < 0) return u"N/A";
  if (!configuration) return FormatReportNumber(0.0);
  const double price = configuration->HasTotalCostOverride() ? configuration->GetTotalCostOverride()
                                                             : configuration->GetTotalCostForQuantity(quantity);
  return FormatReportNumber(price);
}

// Reads the price back from its printed text. If 3.334 was printed as 3.33, 100 parts come to
// 333.00 and not 333.40, which a reader can check on paper.
CString AlternateQuantityTotal(const CString& priceText, const CString& text) {
  const int32_t quantity = AlternateQuantity(text);
  if (quantity < 0 || priceText == u"N/A") return u"N/A";
  return FormatReportNumber(ReadPrintedNumber(priceText) * quantity);
}

}  // namespace Weldment
