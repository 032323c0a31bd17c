// The sheet-metal report of one body: its part column (the body now) and base column (its saved baseline)
// read once into a SheetMetalReportColumn, the document writer that fills the template's bookmarks, the
// workbook writer that scans the template's cells, and the three commands (generate, update, mail) the
// body calls through the report writer this library installs.
//
// Both outputs print one column from one SheetMetalReportColumn, so a document and a workbook of the same
// body show the same figures. The price per part everywhere is the total with the user's override
// honoured, and the shares divide by it. A machined body whose report goes through its sheet-metal body
// is printed from the general report's column ("Using Machining Processes").
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "GeneralReport.h"
#include "SheetMetalCostReport.h"
#include "SheetMetalReportWriter.h"
#include "SheetMetalSnapshots.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuExcelWorkbook;

namespace Weldment {

class BodyInterface;
class SheetMetalBaseline;

// The texts of the sheet-metal report, by their ids in the engine's language resources.
enum SheetMetalReportText : UINT {
  kSheetMetalNoPathText = 3044,
  kSheetMetalNoApplicationText = 3037,
  kSheetMetalSaveFailedText = 3056,
  kSheetMetalOldWordText = 3123,
  kSheetMetalNotAnImageText = 3485,
  kSheetMetalPartText = 3300,
  kSheetMetalEstimatedCostText = 3307,
  kSheetMetalTotalQuantityText = 3591,
  kSheetMetalShopRateText = 3110,
  kSheetMetalNotApplicableText = 3272,
  kSheetMetalProcessText = 3354,
  kSheetMetalWeightStockText = 3356,
  kSheetMetalPricePerMassText = 3360,
  kSheetMetalSheetStockText = 3500,
  kSheetMetalPricePerSheetText = 3559,
  kSheetMetalMaterialCostText = 3343,
  kSheetMetalNoReportText = 3045,
  kSheetMetalGaugeText = 3053,
  kSheetMetalMarkupText = 3112,
  kSheetMetalDiscountText = 3111,
};

struct SheetMetalReportCutRow {
  CString name;
  CString secondText;
  int32_t count = 0;
  double length = 0.0;  // template length unit
  double rate = 0.0;
  double time = 0.0;  // minutes
  double cost = 0.0;
};

struct SheetMetalReportSetupRow {
  CString name;
  double cost = 0.0;
  double time = 0.0;  // minutes of the current body's setup of that name
};

// One column of the sheet-metal report, from the body or its baseline.
struct SheetMetalReportColumn {
  bool detailed = true;      // the column's show-details switch
  bool templateShown = true;  // the template's own show-details setting; true without a template
  bool hasTemplate = false;
  bool protectedCopy = false;
  int32_t inputMethod = -1;  // the template's time input method; -1 without a template
  int32_t units = 1;         // template units: 0 inch (gauges), 1 metric
  CString materialName;
  double thickness = 0.0;
  CString gaugeName;
  double gaugeThickness = 0.0;
  int32_t stockType = -1;
  double sheetWidth = 0.0;
  double sheetLength = 0.0;
  double weight = 0.0;
  double materialPricePerMass = 0.0;
  double sheetCost = 0.0;
  double sheetMass = 0.0;  // in the display mass unit; 0 when it cannot be computed
  int32_t partsPerSheet = -1;
  int32_t sheetsPerLot = 0;
  double nestingScrap = 0.0;
  double blankScrap = 0.0;
  bool blankAreaKnown = false;
  double blankArea = 0.0;
  double total = 0.0;  // with the user's override
  int32_t quantity = 0;
  int32_t lotSize = 0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double markup = 0.0;  // 0 when no markup is applied
  CString templatePath;
  int32_t templateDocType = 1;

  std::vector<SheetMetalReportSetupRow> setups;
  std::vector<SheetMetalReportCutRow> cuts;
  bool cutsKnown = false;  // the cut map had entries
  SheetMetalCountedCostMap bends;
  SheetMetalCountedCostMap punches;
  SheetMetalCostEntryMap customOperations;
  std::vector<CString> noCostNames;
};

// The body's column; `detailed` is the switch the command hands in.
SheetMetalReportColumn ReadSheetMetalBodyColumn(SheetMetalBodyInterface& body, bool detailed);
// The baseline's column; setup times are looked up by name in `current`, the body reported now (the
// stored baseline keeps no setup times).
SheetMetalReportColumn ReadSheetMetalBaselineColumn(const SheetMetalBaseline& baseline, SheetMetalBodyInterface* current);
// The sheet's mass in the display mass unit (kilograms for metric templates, pounds for inch templates),
// computed in SI from the template-unit sizes and the density in kg/m³; 0 when a size is not positive.
double SheetMassInDisplayUnit(int32_t units, double width, double length, double thickness, double density);

// The texts both outputs print (numbers and times as the general report prints them).
// Thickness as "value" or, for gauges (units 0), "name gauge (value)"; `kind` is the unit-system kind.
CString SheetMetalThicknessText(const SheetMetalReportColumn& column, int32_t kind, HMODULE module);
// A number in plain notation with the unit system's decimal separator.
CString SheetMetalPlainNumber(double value, int decimals);
// "Markup" for a markup of zero or more, else "Discount".
CString SheetMetalMarkupLabel(double markup, HMODULE module);
CString SheetMetalCustomQuantityText(const SheetMetalCostEntry& entry, bool detailed);

// The sheet-metal report's own name-to-report table and the workbook object.
class SheetMetalWorkbookReport : public SheetMetalCostReport {
 public:
  void AdoptTagMaps(HMODULE module, SheetMetalBodyInterface* reportBody, std::map<CString, int> partIds,
                    std::map<CString, int> baseIds);
  // False when no workbook was opened, the copy under the output path could not be made or the filled
  // report not saved; the template is never written.
  bool Generate(const CString& templatePath, const CString& outputPath, double referenceCost, bool closeAfterSave,
                bool detailed);
  // The sheet passes of each column; without a column (no baseline) the marked rows and every table go.
  bool FillPartTables(const SheetMetalReportColumn* column, mvuExcelWorkbook& workbook);
  bool FillBaselineTables(const SheetMetalReportColumn* column, mvuExcelWorkbook& workbook);
  void CollectHeader(const SheetMetalReportColumn* column, std::map<int, CString>& values);
  void CollectComparison(const SheetMetalReportColumn* column, std::map<int, CString>& values, double referenceCost,
                         const SheetMetalReportColumn* baseline);

  std::map<CString, int> partPlaceholderIds;
  std::map<CString, int> basePlaceholderIds;
  std::map<int, CString> partValues;
  std::map<int, CString> baseValues;
  // Column readings of the body per run (one per pass at most).
  int bodySnapshots = 0;
};

// The commands on a body's report tables.
bool GenerateSheetMetalReport(SheetMetalCostReport& report, const CString& templatePath, const CString& outputPath,
                              double referenceCost, bool closeAfterSave, BodyInterface* callerBody, bool asDocument,
                              bool detailed);
bool UpdateSheetMetalReport(SheetMetalCostReport& report, const CString& templatePath, const CString& reportPath,
                            double referenceCost, BodyInterface* callerBody);
// True when the body's report file exists (mailed or offered as a mail link); else message 3045.
bool SendSheetMetalReportByMail(SheetMetalCostReport& report);

// The writer the sheet-metal body's report commands reach.
class SheetMetalReportCommands : public SheetMetalReportWriter {
 public:
  bool Generate(SheetMetalBodyInterface* body, const CString& folder, const CString& name, double value, bool flag,
                BodyInterface* other, bool word, bool detailed) override;
  bool FillWordTemplate(SheetMetalBodyInterface* body, const CString& wordTemplate, const CString& target,
                        double value, BodyInterface* callerBody) override;
  int32_t Send(SheetMetalBodyInterface* body) override;
};

void InstallSheetMetalReportCommands();

}  // namespace Weldment
