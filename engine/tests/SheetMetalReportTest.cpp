// The sheet-metal report's workbook scan on small sheets (the rows a missing baseline removes with the
// sheet-metal frames, also placeholders in the first rows; the tables of a column with their totals; the cut
// table by the template's time input method; volume custom operations) and the sheet's mass its price per
// mass is taken from.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SheetMetalReport.h"
#include "mvuExcelWorkbook.h"

#include "office/ExcelApplication.h"
#include "office/Package.h"

#include "EngineTestSupport.h"
#include "OfficeTestSupport.h"
#include "WorkbookSheetSupport.h"

namespace sheet_metal_report_test {

using Rows = std::vector<std::vector<std::string>>;

using workbooktest::Cells;
using workbooktest::Sheet;

// The sheet-metal tag tables, registered once.
Weldment::SheetMetalCostReport& Tags() {
  static Weldment::SheetMetalCostReport report;
  static const bool filled = (Weldment::InitSheetMetalReportTags(report, enginetest::EngineResources(), nullptr), true);
  (void)filled;
  return report;
}

// The sheet-metal report's workbook over a sheet of the given rows.
struct SheetMetalScanFixture : workbooktest::ScanWorkbook {
  explicit SheetMetalScanFixture(const Rows& rows) : ScanWorkbook(rows) {
    report.AdoptTagMaps(enginetest::EngineResources(), nullptr, Tags().currentIdsByTag, Tags().baseIdsByTag);
  }
  Weldment::SheetMetalWorkbookReport report;
};

}  // namespace sheet_metal_report_test

using sheet_metal_report_test::Cells;
using sheet_metal_report_test::Rows;
using sheet_metal_report_test::SheetMetalScanFixture;

TEST(SheetMetalWorkbookReport, AMissingBaselineRemovesItsRowsAndEveryTableWithItsFrame) {
  SheetMetalScanFixture fixture({{"<base_numParts/>"},  // row 1: the two rows above it are clamped at row 1
                                 {"keep 1"},
                                 {""},
                                 {"Cost"},
                                 {"<base_costpp/>", "<base_costpp_unit/>"},  // it and the two rows above go
                                 {"keep 2", "<base_stock_type_lable/>"},
                                 {""},
                                 {"Setups"},
                                 {"Setup", "Time", "Cost"},
                                 {"<base_SetupCostTable/>"},  // r-3 .. r+1
                                 {"Total", "<base_timeTotalSetupOp/>", "<base_costTotalSetupOp/>"},
                                 {"Cuts"},
                                 {"Cut", "Count"},
                                 {"<base_CutTbl/>"},  // r-2 .. r+2
                                 {"Total", "<base_numTtlCutOp/>"},
                                 {""},
                                 {"keep 3", "(<base_currency/>)"},
                                 {"a"},
                                 {"b"},
                                 {"c"},
                                 {"d"},
                                 {"<base_DateTime/>"},  // it and the four rows above go
                                 {""},
                                 {"Volume"},
                                 {"Op", "Count"},
                                 {"<base_CustOpVolumeTbl/>"},  // r-3 .. r+1
                                 {"Total"},
                                 {"Volume ops", "<base_qtyTotalCustOpVolume/>"},
                                 {"keep 4"}});
  ASSERT_TRUE(fixture.opened);
  fixture.report.CollectHeader(nullptr, fixture.report.baseValues);
  EXPECT_TRUE(fixture.report.FillBaselineTables(nullptr, *fixture.book));
  // The stock label is never collected without a baseline: its placeholder stays; a removed table's
  // totals elsewhere show blanks.
  EXPECT_EQ(Cells(*fixture.book), (Rows{{"keep 1"},
                                        {"keep 2", "<base_stock_type_lable/>"},
                                        {"keep 3", "(" + fixture.report.baseValues[10].ToUtf8() + ")"},
                                        {"Volume ops", "    "},
                                        {"keep 4"}}));
}

TEST(SheetMetalWorkbookReport, AColumnsTablesShowItsRowsWithTotalsAndItsCutTimesByInputMethod) {
  struct Case {
    int32_t inputMethod;
    bool detailed;
    const char* rowTime;
    const char* totalTime;
    const char* cost;
  };
  for (const Case& c : {Case{1, true, "00:01:30", "00:03:00", "2.5"}, Case{2, true, "N/A", "N/A", "2.5"},
                        Case{0, true, "N/A", "N/A", "2.5"}, Case{1, false, "-", "-", "-"}}) {
    SCOPED_TRACE(c.inputMethod);
    SheetMetalScanFixture fixture({{"<part_CutTbl/>"},
                                   {"Total", "<part_numTtlCutOp/>", "<part_timeTtlCutOp/>", "<part_costTtlCutOp/>"},
                                   {""},
                                   {"Volume"},
                                   {"Op", "Count"},
                                   {"<part_CustOpVolumeTbl/>"},
                                   {"Total", "<part_qtyTotalCustOpVolume/>", "<part_costTotalCustOpVolume/>"},
                                   {"end"}});
    ASSERT_TRUE(fixture.opened);
    Weldment::SheetMetalReportColumn column;
    column.detailed = c.detailed;
    column.inputMethod = c.inputMethod;
    column.cutsKnown = true;
    column.cuts = {{u"Outer", u"Laser", 1, 812.5, 0.25, 1.5, 1.25}, {u"Slot", u"Laser", 2, 40.0, 0.25, 1.5, 1.25}};
    column.customOperations[u"Deburr"] = {3, 4.0, 7, 0.0};
    EXPECT_TRUE(fixture.report.FillPartTables(&column, *fixture.book));
    // The workbook keeps plain numbers as number cells (812.50 reads back as 812.5).
    const std::string total = c.detailed ? "4" : "-";
    EXPECT_EQ(Cells(*fixture.book),
              (Rows{{"Outer", "Laser", "1", "812.5", c.detailed ? "0.25" : "-", c.rowTime, c.detailed ? "1.25" : "-"},
                    {"Slot", "Laser", "2", "40", c.detailed ? "0.25" : "-", c.rowTime, c.detailed ? "1.25" : "-"},
                    {"Total", "3", c.totalTime, c.cost},
                    {},
                    {"Volume"},
                    {"Op", "Count"},
                    {"Deburr", "3", total},
                    {"Total", "3", total},
                    {"end"}}));
  }
}

// 1 mm steel (7850 kg/m³) in a sheet of 1 m x 2 m weighs 15.7 kg (34.61 lb), whichever units the template
// gives its sizes in.
TEST(SheetMassInDisplayUnit, IsTheHandFigureInMetricAndInchTemplates) {
  struct Case {
    int32_t units;
    double width, length, thickness;
    double mass;
  };
  const double inch = 25.4;
  for (const Case& c : {Case{1, 1000.0, 2000.0, 1.0, 15.7}, Case{0, 1000.0 / inch, 2000.0 / inch, 1.0 / inch, 34.6125},
                        Case{1, 0.0, 2000.0, 1.0, 0.0}}) {
    SCOPED_TRACE(c.units);
    EXPECT_NEAR(Weldment::SheetMassInDisplayUnit(c.units, c.width, c.length, c.thickness, 7850.0), c.mass, 1e-3);
  }
}

namespace sheet_metal_report_test {

// The shipped document template opened and marked as a generate run marks it.
struct DocumentFixture {
  DocumentFixture() : report(CString()) {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    mrv::office::Package::FromFolder(
        CString::FromUtf8(std::string(root ? root : ".") + "/resources/reports/CostingReport_SheetMetal.dot"))
        .Write(folder.Path("template.dot"));
    Weldment::SheetMetalCostReport& tags = Tags();
    report.AdoptTagMaps(enginetest::EngineResources(), nullptr, tags.singleKeys, tags.currentKeys, tags.baseKeys,
                        tags.singleIds, tags.currentIds, tags.baseIds);
    opened = report.document.Connect() && report.document.OpenDocument(folder.Path("template.dot"));
    for (const auto* table : {&report.placeholderToKey, &report.partPlaceholderToKey, &report.basePlaceholderToKey})
      Weldment::MarkReportTags(report.document, *table);
  }
  ~DocumentFixture() {
    report.document.CloseWithoutSaving();
    report.document.QuitApplication();
  }
  bool Has(int id) { return report.document.TagExists(report.idToPartKey[id]); }
  // The document's text once saved.
  std::string Text() {
    report.document.SaveAs(folder.Path("report.docx"));
    return mrv::office::Package::Read(folder.Path("report.docx")).Get("word/document.xml");
  }
  officetest::TempFolder folder;
  Weldment::SheetMetalDocumentReport report;
  bool opened = false;
};

}  // namespace sheet_metal_report_test

using sheet_metal_report_test::DocumentFixture;

// Which tables each driver keeps: a sheet-metal column takes out the machining tables and the end cuts and
// fills its own, volume operations included; a machined body's column takes out the sheet-metal setups.
TEST(SheetMetalDocumentReport, EachDriverKeepsItsOwnTablesAndTheCutTableFollowsTheTemplatesSetting) {
  {
    DocumentFixture fixture;
    ASSERT_TRUE(fixture.opened);
    Weldment::SheetMetalReportColumn column;
    column.templateShown = false;  // the template hides its cut costs; the column itself shows costs
    column.inputMethod = 2;
    column.cutsKnown = true;
    column.cuts = {{u"Outer", u"Laser", 1, 812.5, 0.25, 1.5, 1.25}};
    column.customOperations[u"Deburr"] = {3, 4.0, 7, 0.0};
    column.customOperations[u"Paint"] = {1, 2.0, 2, 0.0};
    column.bends[u"Bend"] = {2, 1.5};
    fixture.report.WriteSheetMetalTables(column, fixture.report.idToPartKey, false);
    for (int gone : {35, 36, 37, 38, 40, 42, 43, 44, 50, 53, 56, 62, 64, 65}) EXPECT_FALSE(fixture.Has(gone)) << gone;
    for (int kept : {39, 41, 47, 59}) EXPECT_TRUE(fixture.Has(kept)) << kept;
    const std::string text = fixture.Text();
    for (const char* shown : {"Deburr", "Paint", "Bend", "Outer", "812.50"}) EXPECT_NE(text.find(shown), std::string::npos) << shown;
    EXPECT_EQ(text.find("1.25"), std::string::npos) << "the template hides the cut's cost";
  }
  {
    DocumentFixture fixture;
    ASSERT_TRUE(fixture.opened);
    Weldment::GeneralReportColumn column;
    column.detailed = true;
    column.costingKind = 1;
    column.setups.push_back({});
    column.setups.back().name = u"Mill setup";
    column.setups.back().cost = 3.0;
    fixture.report.WriteMachiningTables(column, fixture.report.idToPartKey, false);
    for (int gone : {35, 37, 38, 39, 40, 41, 42, 62, 64, 65}) EXPECT_FALSE(fixture.Has(gone)) << gone;
    EXPECT_TRUE(fixture.Has(36));
    EXPECT_NE(fixture.Text().find("Mill setup"), std::string::npos);
  }
}
