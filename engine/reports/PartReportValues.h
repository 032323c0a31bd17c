// What the part's Word and Excel reports read of one side of the comparison, the part's current
// configuration or its multibody baseline: the figures, the rows of every table, and the texts both
// reports format alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BaselineRows.h"
#include "base/CString.h"

namespace Weldment {

class ConfigurationData;
class MultiBodyBaseline;
class PartDoc;
class PartInterface;
class ReportOptions;

struct PartReportFigures {
  bool present = false;
  double total = 0.0;
  double material = 0.0;
  double manufacturing = 0.0;
  double custom = 0.0;
  double mold = 0.0;
  // The signed markup the total holds: the configuration's own, else its bodies'.
  double markup = 0.0;
  int32_t quantity = 0;
  int32_t lotSize = 0;
  double weight = 0.0;       // finished
  double stockWeight = 0.0;
  CString templateName;      // without its folder
  int32_t units = -1;
  // The part has no figure, a body of it could not be costed; else the bodies its figure leaves out for
  // that ("Cover, Lid"), empty when none. The baseline side keeps neither.
  bool notCosted = false;
  CString notCostedBodies;
};

// A total the user overrode is the total the report shows and divides by.
PartReportFigures CurrentFigures(ConfigurationData* configuration);
PartReportFigures BaselineFigures(MultiBodyBaseline* baseline);

struct PartReportRows {
  std::vector<BaselineBodyItem> machined;
  std::vector<BaselineBodyItem> sheetMetal;
  std::vector<BaselineBodyItem> custom;
  std::vector<BaselineMemberItem> members;
  std::vector<BaselineWeldBeadItem> weldBeads;
  std::vector<BaselineWeldBeadItem> filletBeads;
  std::vector<BaselineValueItem> setups;
  std::vector<NamedCostRecord> customOperations;
  std::vector<CString> noCostNames;
};

// The current side's rows are a fresh snapshot taken the way the baseline took its own, so that both
// sides list alike; all empty without a configuration or baseline.
PartReportRows CurrentRows(ConfigurationData* configuration);
PartReportRows BaselineRows(MultiBodyBaseline* baseline);

PartDoc* AsPartDoc(PartInterface* part);
ConfigurationData* CurrentConfigurationOf(PartInterface* part);
MultiBodyBaseline* BaselineOf(PartInterface* part);
ReportOptions* ReportOptionsOf(PartInterface* part);

// The part's file name without folder and extension; without a document name, the project's active
// document's, likewise without its folder.
CString PartReportFileName(PartInterface* part);

// The price as the report prints it: "not costed", or `text` marked partial when it leaves bodies out.
CString ReportPriceText(const PartReportFigures& figures, const CString& text);
// A body or member row's figure: "not costed" for a body that could not be costed, else its cost as the
// report shows costs ("-" when the template keeps them hidden).
CString ReportRowCost(double value, bool showDetails);

// The unit system's text of `value` in quantity kind `kind`; two decimals without a unit system.
CString ReportUnitValue(int32_t kind, double value, int32_t decimals);
CString ReportUnitSymbol(int32_t kind);
// The local date and time as the locale writes it.
CString ReportNowText();
CString ReportIntText(int64_t value);
// Whole percent followed by "%".
CString ReportPercent(double value);
// value / total in percent; 0 % for a total below 1e-8.
CString ReportShare(double value, double total);
// The stock-length unit of template units 0 (inch-based) or 1 (metric).
CString ReportStockLengthSymbol(int32_t units);

// The quantity an alternate-quantity text starts with, or -1.
int32_t AlternateQuantity(const CString& text);
// The price per part at an alternate quantity, as printed; "N/A" for a text that names no quantity.
CString AlternateQuantityPrice(ConfigurationData* configuration, const CString& text);
// The price of all parts: the printed price per part times the quantity; "N/A" with it.
CString AlternateQuantityTotal(const CString& priceText, const CString& text);

}  // namespace Weldment
