// The general report of one machined, weldment, cast, plastic or printed body: the figures of its part
// column (the body) and base column (its saved baseline) read once into a GeneralReportColumn, the
// workbook writer that scans the template's cells, the document writer that fills the template's
// bookmarks, and the three commands (generate, update, mail) the bodies call through the report writer
// and the report builder this library installs.
//
// Both outputs print one column from one GeneralReportColumn, so a document and a workbook of the same
// body show the same figures. The price per part everywhere is the total with the user's override
// honoured, and the shares divide by it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "BaselineRows.h"
#include "CostReportBase.h"
#include "GeneralCostReport.h"
#include "GeneralReportTags.h"
#include "MachiningBodyReportWriter.h"
#include "ReportDocumentSteps.h"
#include "ReportPlaces.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuExcelWorkbook;

namespace Weldment {

class MachiningBaselineInterface;
class MachiningBodyInterface;

// One column of the report: what the body or its baseline says, already in the texts both outputs print.
struct GeneralReportColumn {
  bool present = false;
  bool detailed = true;
  bool protectedCopy = false;
  int32_t bodyType = -1;
  int32_t costingKind = -1;
  CString materialName;
  int32_t materialId = 0;
  double materialPrice = 0.0;
  double weight = 0.0;
  bool shopRateApplied = false;
  double shopRate = 0.0;
  int32_t quantity = 0;
  int32_t lotSize = 0;
  double total = 0.0;  // with the user's override
  CString templateName;
  bool costingOption = false;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  bool markupApplied = false;
  double markup = 0.0;
  double moldCost = 0.0;
  int32_t lengthUnit = 0;  // mvuConvertLength code of the column's lengths
  // Stock description: label, kind, size label, size, size unit, the "structural material" unit.
  CString stockLabel, stockKind, stockSizeLabel, stockSize, stockSizeUnit, stockMaterialUnit;
  CString materialPriceUnit;

  std::vector<BaselineCostItem> operationSetups;  // 77
  std::vector<BaselineCostItem> setups;           // 78
  std::vector<BaselineCostItem> customSetups;     // 79
  std::vector<BaselineProcessItem> additive;      // 80
  std::vector<BaselineProcessItem> molded;        // 81
  std::vector<BaselineCostItem> cuts;             // 82
  std::vector<BaselineListItem> endCuts;          // 83
  std::vector<BaselineOperationItem> milling;     // 84
  std::vector<BaselineOperationItem> holes;       // 85
  std::vector<NamedCostRecord> libraryFeatures;   // 86
  std::vector<NamedCostRecord> customOperations;  // 87-93
  std::vector<BaselineOperationItem> turning;     // 94
  std::vector<CString> noCostNames;               // 95
  // 96: the setup groups, then the custom setup groups, each with its members' names.
  std::vector<BaselineSetupGroupItem> setupTree;
  // A printed body's build box: "X x Y x Z unit" in the column's lengths; empty for other bodies.
  CString buildBox;
};

// The body's column; `detailed` is the switch the command hands in.
GeneralReportColumn ReadBodyColumn(MachiningBodyInterface& body, bool detailed);
// The baseline's column, read while the baseline's number format is applied.
GeneralReportColumn ReadBaselineColumn(MachiningBaselineInterface& baseline);


// The template's show-detailed-costing setting of the body; true without a template.
bool IsDetailedCostingShown(MachiningBodyInterface& body);

// The text every general report's number cell is written with.
CString GeneralNumberText(double value);
// The price per part at an alternate quantity text: "N/A" for a text that starts with no whole number.
CString GeneralAlternatePrice(MachiningBodyInterface& body, const CString& quantityText);

// The rows of a machining column's tables as both reports type them, with their sums; `shown` false
// shows "-" for every time and cost.
struct GeneralTableSums {
  int64_t count = 0;
  double time = 0.0;
  double cost = 0.0;
  double volume = 0.0;
};
// name | time | cost
ReportRows GeneralSetupRows(const std::vector<BaselineCostItem>& items, bool shown, GeneralTableSums& sums);
// name | operation | volume | time | cost | comments ("---" for a protected template) | cost per volume
// ("N/A" for holes and rates of 0); volumes and rates in the column's length unit.
ReportRows GeneralOperationRows(const std::vector<BaselineOperationItem>& items, int32_t lengthUnit, bool holes,
                                bool protectedCopy, bool shown, GeneralTableSums& sums);
// name | time | cost of the end cuts.
ReportRows GeneralEndCutRows(const std::vector<BaselineListItem>& items, bool shown, GeneralTableSums& sums);
// name | count | cost
ReportRows GeneralCountedRows(const std::vector<NamedCostRecord>& items, bool shown, GeneralTableSums& sums);

// Value texts of a workbook cell: one blank removes the row, four blanks show blanks.
inline const CString kWorkbookRemoveRow = u" ";
inline const CString kWorkbookBlank = u"    ";

// The workbook report (the report object holds the body and the two placeholder tables). False when no
// workbook was opened, the copy under the output path could not be made or the filled report not saved;
// the template is never written.
bool WriteGeneralReportWorkbook(CostReportWorkbook& report, const CString& templatePath, const CString& outputPath,
                                double referenceCost, bool closeAfterSave, bool detailed);
// The sheet passes: every placeholder of the column's table becomes its value, a table or its removal.
// Without `column` (no baseline) the rows its values mark are removed and every table block.
bool FillWorkbookSide(CostReportWorkbook& report, const GeneralReportColumn* column, mvuExcelWorkbook& workbook,
                      std::map<int, CString>& values, const std::map<CString, int>& placeholderIds, bool partSide);
// The published company and quote fields of a workbook, under the report's ids (the logo has none here);
// an unpublished field removes its row, a published empty one shows blanks.
void CollectWorkbookCompanyFields(const ReportOptions& options, std::map<int, CString>& values,
                                  const ReportCompanyIds& ids);
void CollectComparison(const GeneralReportColumn* column, std::map<int, CString>& values, double referenceCost,
                       double baselineTotal, bool hasBaseline);

// The commands on a body's report tables. The document's path is the host's active document (the file
// name's fall-back).
class GeneralBodyReport;
MRV_EXPORT bool GenerateGeneralReport(GeneralBodyReport& report, const CString& templatePath, const CString& outputPath,
                           double referenceCost, bool closeAfterSave, bool asDocument, bool detailed);
MRV_EXPORT bool UpdateGeneralReport(GeneralBodyReport& report, const CString& templatePath, const CString& reportPath,
                         double referenceCost);
// True when the body's report file exists (mailed or offered as a mail link); else message 3107.
MRV_EXPORT bool EmailGeneralReport(GeneralBodyReport& report);

// The report builder a body keeps: its report tables, its refresh and its mail.
class MRV_EXPORT_CLASS GeneralBodyReport : public CostReportBase, public GeneralCostReport {
 public:
  GeneralBodyReport();
  ~GeneralBodyReport() override;
  void Init(HMODULE resources, BodyInterface* body) override;
  bool WriteReport(const CString& templatePath, const CString& reportPath, double value) override;
  bool MailWithAttachment(const CString& reportPath) override;

  MachiningBodyInterface* body = nullptr;
};

// Writes the report a body's generate command asks for, from fresh report tables of the body.
class GeneralReportWriter : public MachiningBodyReportWriter {
 public:
  bool WriteBodyReport(BodyInterface* body, const CString& folder, const CString& name, double value, bool flag,
                       bool word, bool flag2) override;
};

// Installs the writer and the builder maker behind the machined and general bodies' report commands.
void InstallGeneralReportCommands();

}  // namespace Weldment
