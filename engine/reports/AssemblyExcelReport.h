// The assembly's cost report as a workbook: a refreshed copy of the template saved under the report's
// path, then the first sheet scanned cell by cell twice, once for the current costing and once for the
// baseline. A cell holding a placeholder gets its value, grows into a table of rows, or goes with its row
// and the header rows above it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "AssemblyReportData.h"
#include "CostReportBase.h"

class mvuExcelWorkbook;

namespace Weldment {

class AssemblyBaseline;
class AssemblyConfigInterface;
class ReportOptions;

using ReportTagIds = std::map<CString, int>;
using ReportValues = std::map<int, CString>;

class AssemblyExcelReport : public CostReportBase {
 public:
  ~AssemblyExcelReport() override;

  void Init(ModelInterface* reportOwner, HMODULE resources, ReportTagIds currentTags, ReportTagIds baseTags);
  // False on every failure, after its message: no template path (3044), no spreadsheet program (3037),
  // an unreadable template (3108 with the path), no copy saved under the output path or a report not
  // saved (3056); and, without a message, without owner or current configuration. The template is never
  // written, and a program the run started is not left running hidden.
  bool Generate(const CString& templatePath, const CString& outputPath, double cost, bool closeWhenDone);

  bool FillCurrentSide(AssemblyConfigInterface* configuration, mvuExcelWorkbook& workbook, ReportValues& values,
                       const ReportTagIds& tags);
  bool FillBaselineSide(AssemblyBaseline* baseline, mvuExcelWorkbook& workbook, ReportValues& values,
                        const ReportTagIds& tags);

  void AddContactValues(const ReportOptions& options);
  void AddQuoteValues(const ReportOptions& options);
  void AddCurrentValues(AssemblyConfigInterface* configuration, ReportValues& values);
  void AddBaselineValues(AssemblyBaseline* baseline, ReportValues& values);

  int WriteTopCostTable(mvuExcelWorkbook& workbook, const std::vector<TopPartRow>& rows, int row, int column,
                        ReportValues& values);
  // The published alternate quantities from the placeholder's row down, each with its cost per assembly
  // ("N/A" for a text that is not a number); a row is inserted before each further quantity, so the
  // template's rows below stay as they were. `written` is false when none was published.
  int WriteAlternateQuantities(mvuExcelWorkbook& workbook, AssemblyConfigInterface* configuration, int row,
                               int column, bool& written);

  ReportTagIds currentTagIds;
  ReportTagIds baseTagIds;
  ReportValues currentValues;
  ReportValues baseValues;

 protected:
  // The workbook helper a run drives, on the template path (the spreadsheet program's).
  virtual std::unique_ptr<mvuExcelWorkbook> MakeWorkbook(const CString& templatePath);

 private:
  void AddSideValues(const AssemblySideFigures* figures, ReportValues& values);
  bool FillSide(bool current, AssemblyConfigInterface* configuration, const AssemblySideRows& rows, bool hasData,
                mvuExcelWorkbook& workbook, ReportValues& values, const ReportTagIds& tags);
  int HandleTable(int id, bool current, AssemblyConfigInterface* configuration, const AssemblySideRows& rows,
                  mvuExcelWorkbook& workbook, int row, int column, ReportValues& values);
};

// The table writers: each writes from the placeholder's cell down, inserting a row below each row that
// another follows, stores the table's totals under their ids (a value already there stays) and returns
// the row after its last row (the start row when it wrote nothing).
int WriteComponentTable(mvuExcelWorkbook& workbook, const std::vector<ComponentCostRow>& rows, int row, int column,
                        ReportValues& values, int listKind, HMODULE resources);
int WriteSubassemblyTable(mvuExcelWorkbook& workbook, const std::vector<ComponentCostRow>& rows, int row, int column,
                          ReportValues& values, int listKind);
int WriteSetupCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineValueItem>& rows, int row, int column,
                        ReportValues& values);
int WriteWeldBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, int row, int column,
                       ReportValues& values);
// In the placeholder's column, as the weld beads.
int WriteFilletBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, int row,
                         int column, ReportValues& values);
int WriteCustomOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows, int row,
                              int column, ReportValues& values, int kind);
int WriteAssemblyOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows, int row,
                                int column, ReportValues& values);
int WriteNameList(mvuExcelWorkbook& workbook, const std::vector<CString>& names, int row, int column);

}  // namespace Weldment
