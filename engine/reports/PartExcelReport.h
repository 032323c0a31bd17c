// The part's report as a spreadsheet workbook: the template is saved as the report, every single field of
// the part's current costing and of its multibody baseline is worked out as a text by its field id, and
// the first worksheet is scanned twice (the part's placeholders, then the baseline's): a placeholder cell
// gets its text, a field that does not apply (" ") deletes its rows, a table placeholder becomes one row per
// entry with the totals kept for the placeholders below it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PartReport.h"

class mvuExcelWorkbook;

namespace Weldment {

class PartExcelReport : public PartReport {
 public:
  using Values = std::map<int, CString>;
  using Placeholders = std::map<CString, int>;

  void SetData(HMODULE resources, PartInterface* owningPart, const Placeholders& first, const Placeholders& second);
  bool Generate(const CString& templatePath, const CString& outputPath, double value, bool closeWhenDone,
                int detailFlag);

  // The value producers; each only adds (ids 75-89 are replaced, every other id keeps its first value).
  void AddContactValues(const ReportOptions& options);
  void AddQuoteValues(const ReportOptions& options);
  void AddCurrentValues(ConfigurationData* configuration);
  void AddCurrentChangeValues(ConfigurationData* configuration, double value);
  void AddBaselineValues(MultiBodyBaseline* baseline);
  void AddBaselineChangeValues(MultiBodyBaseline* baseline, double value);

  // Scans the first worksheet with one side's placeholders and values; always true.
  bool FillCurrentSide(ConfigurationData* configuration, mvuExcelWorkbook& workbook);
  bool FillBaselineSide(MultiBodyBaseline* baseline, mvuExcelWorkbook& workbook);

  Placeholders firstPlaceholders;
  Placeholders secondPlaceholders;
  Values currentValues;
  Values baseValues;

 protected:
  // The workbook helper a run drives, on the template path (the spreadsheet program's).
  virtual std::unique_ptr<mvuExcelWorkbook> MakeWorkbook(const CString& templatePath);

 private:
  struct Side {
    const Placeholders* placeholders;
    Values* values;
    bool hasSource;
    bool current;
    std::optional<PartReportRows> rows;
    std::function<PartReportRows()> gather;
  };
  bool Fill(Side& side, mvuExcelWorkbook& workbook);
  void AddGeneralValues(Values& values, const PartReportFigures& figures);
  void AddChangeValues(Values& values, bool present, double cost, double value);
  CString CostText(double value) const;
  static void Put(Values& values, int id, const CString& text);

  int WriteBodyCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineBodyItem>& rows, int layout, int a,
                         int b);
  int WriteStructuralMemberTable(mvuExcelWorkbook& workbook, const std::vector<BaselineMemberItem>& rows,
                                 Values& values, int a, int b);
  int WriteBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, Values& values,
                     int sizeId, int costId, int a, int b);
  int WriteSetupCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineValueItem>& rows, Values& values,
                          int a, int b);
  int WriteCustomOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows, int kind,
                                Values& values, int a, int b);
  int WriteNameList(mvuExcelWorkbook& workbook, const std::vector<CString>& names, int a, int b);
  int WriteAlternateQuantities(mvuExcelWorkbook& workbook, bool& nothingWritten, int a, int b);
};

}  // namespace Weldment
