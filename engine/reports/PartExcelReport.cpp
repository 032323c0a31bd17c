// The part's report as a spreadsheet workbook.
#include "PartExcelReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "ConfigurationData.h"
#include "MultiBodyBaseline.h"
#include "PartDoc.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

// The first four ids are messages that Generate hands to ShowMessage; the others are captions that
// the table writers load from resourceModule.
constexpr UINT kBookNoApplicationText = 3037;
constexpr UINT kBookNoOutputText = 3044;
constexpr UINT kBookSaveFailedText = 3056;
constexpr UINT kBookTemplateNotOpenedText = 3108;
constexpr UINT kBookMachiningCaptionText = 3317;
constexpr UINT kBookMachinedSheetMetalText = 3329;
constexpr UINT kBookPlasticText = 3410;
constexpr UINT kBookCastingText = 3411;
constexpr UINT kBookPrintedText = 3412;
constexpr UINT kBookStructuralMemberText = 3415;
constexpr UINT kBookPerLengthText = 3449;
constexpr UINT kBookPerStockLengthText = 3450;

// These two texts look alike on the sheet but steer Fill differently. The single space is a
// marker, and Fill deletes the row of a placeholder that has it; the four spaces are written into
// the cell and the row stays. They must remain different, and neither may be empty, because Fill
// skips empty values.
const CString kBookNotApplicable = u" ";
const CString kBookBlank = u"    ";

// A unit the unit system has no symbol for, or a part without template, still fills its cell: an empty
// value would leave the placeholder in the report.
CString BookSymbol(const CString& symbol) { return symbol.IsEmpty() ? kBookBlank : symbol; }

// A field that is not published loses its row, while a published one without text keeps the row
// and shows a blank cell.
CString BookThreeWay(int published, const CString& text) {
  if (!published) return kBookNotApplicable;
  return text.IsEmpty() ? kBookBlank : text;
}

// The rows to delete for an empty table, before and after the placeholder's row.
struct BookRemoval {
  int above;
  int below;
};

// The counts depend on how many heading and closing rows the template has around a table. An empty
// table 33 in row 20 takes rows 18 to 21 with it, and an empty table 30 in the same row takes 17
// to 21.
BookRemoval BookTableRemoval(int id) {
  switch (id) {
    case 27:
    case 28:
    case 32:
      return {2, 0};
    case 33:
    case 43:
      return {2, 1};
    case 97:
      return {3, 0};
    default:
      return {3, 1};
  }
}

// This set has to agree with the switch in Fill, which sends an id without a case of its own to
// the custom operations. Id 34 is not in the set and is treated as a single value.
bool IsBookTableId(int id) {
  return id == 27 || id == 28 || id == 32 || id == 29 || id == 30 || id == 31 || id == 33 || (id >= 35 && id <= 43) ||
         id == 97;
}

// The custom-operation kind of each table id.
int BookOperationKind(int id) {
  switch (id) {
    case 35: return 0;
    case 36: return 2;
    case 37: return 3;
    case 38: return 1;
    case 39: return 4;
    case 40: return 5;
    case 41: return 6;
    case 42: return 7;
    default: return -1;
  }
}

// The blank rows a table of `count` rows needs below the placeholder's row, inserted in one move of the
// rows underneath (as one inserted before each further row would leave them).
void BookInsertTableRows(mvuExcelWorkbook& workbook, int a, int b, size_t count) {
  // Four table rows need three new ones, since the placeholder's row takes the first. The test
  // also keeps a count of 0 away from the subtraction, which would wrap around in an unsigned
  // type.
  if (count > 1) workbook.InsertRows(a, b - 1, static_cast<int>(count - 1));
}

}  // namespace

void PartExcelReport::Put(Values& values, int id, const CString& text) {
  // Ids 75 to 89, the contact and quote texts, are overwritten by a later call. Other ids keep
  // their first text, so the first writer of a figure wins until Generate clears the maps.
  if (id >= 75 && id <= 89) values[id] = text;
  else values.emplace(id, text);
}

// The answer depends on showDetails at the moment of the call. Generate switches that member
// between the two sides, so a total formatted at the wrong time would follow the other side's
// setting.
CString PartExcelReport::CostText(double value) const { return showDetails ? ReportUnitValue(12, value, 2) : CString(u"-"); }

// This has to run before Generate, which reads the part and both placeholder maps. The part is
// kept as a plain pointer and must stay alive until the report is done.
void PartExcelReport::SetData(HMODULE resources, PartInterface* owningPart, const Placeholders& first,
                              const Placeholders& second) {
  resourceModule = resources;
  part = owningPart;
  owner = owningPart;
  // The caller may pass this object's own maps back in; they are then left as they are.
  if (&first != &firstPlaceholders) firstPlaceholders = first;
  if (&second != &secondPlaceholders) secondPlaceholders = second;
}

std::unique_ptr<mvuExcelWorkbook> PartExcelReport::MakeWorkbook(const CString& templatePath) {
  return std::make_unique<mvuExcelWorkbook>(templatePath, 1);
}

// The template is saved under the output path, closed, and the copy is reopened, so filling works
// on the output file. Texts for both sides are collected next, then the sheet is filled for the
// current configuration and afterwards for the baseline. Saving and closing come last. The early
// returns cover a missing template path, no spreadsheet program and a copy that could not be made
// or opened.
bool PartExcelReport::Generate(const CString& templatePath, const CString& outputPath, double value,
                               bool closeWhenDone, int detailFlag) {
  showDetails = detailFlag;
  if (templatePath.IsEmpty()) {
    ShowMessage(kBookNoOutputText, CString());
    return false;
  }
  const std::unique_ptr<mvuExcelWorkbook> book = MakeWorkbook(templatePath);
  mvuExcelWorkbook& workbook = *book;
  if (!workbook.Connect()) {
    ShowMessage(kBookNoApplicationText, CString());
    return false;
  }
  if (!workbook.OpenWorkbook(templatePath)) {
    workbook.Quit();
    ShowMessage(kBookTemplateNotOpenedText, workbook.OpenFailure(templatePath));
    return false;
  }
  // With alerts on, the program could stop the save with a question, such as whether to overwrite
  // an existing file. They are turned back on only if this call changed them.
  const bool alertsChanged = workbook.SetDisplayAlerts(false);
  const bool saved = workbook.RefreshAndSaveAs(outputPath);
  if (alertsChanged) workbook.SetDisplayAlerts(true);
  // Filling on after a refused save would fill the template itself, which a later save writes over.
  try {
    // An error while closing is ignored, because `saved` alone decides whether the run goes on.
    // The close comes before that test so that it happens on both paths.
    workbook.CloseWorkbookWithoutSaving();
  } catch (const mrv::office::OfficeError&) {
  }
  if (!saved) {
    ShowMessage(kBookSaveFailedText, CString());
    workbook.Quit();
    return false;
  }
  if (!workbook.OpenWorkbook(outputPath)) {
    ShowMessage(kBookTemplateNotOpenedText, outputPath);
    workbook.Quit();
    return false;
  }

  // Put keeps existing entries for most ids, so figures from an earlier report would otherwise
  // survive into this one.
  currentValues.clear();
  baseValues.clear();
  MultiBodyBaseline* baseline = BaselineOf(part);
  ConfigurationData* configuration = CurrentConfigurationOf(part);
  // Contact and quote texts go only into the current side's map, and only when there is a
  // configuration.
  if (configuration)
    if (ReportOptions* options = ReportOptionsOf(part)) {
      AddContactValues(*options);
      AddQuoteValues(*options);
    }
  AddCurrentValues(configuration);
  AddCurrentChangeValues(configuration, value);
  // The baseline brings its own setting for showing costs, so the two sides of one sheet can
  // differ. Without a baseline the flag is 1.
  const int baselineDetails = baseline ? (baseline->IsDetailedCostingShown() ? 1 : 0) : 1;
  // AddGeneralValues reads showDetails, so the switch has to come after the current side's values
  // and before the baseline's.
  showDetails = baselineDetails;
  AddBaselineValues(baseline);
  AddBaselineChangeValues(baseline, value);

  bool result = false;
  try {
    // The flag is set again for each side because the table writers format their costs during
    // filling, not during collecting.
    showDetails = detailFlag;
    FillCurrentSide(configuration, workbook);
    showDetails = baselineDetails;
    // Fill returns true on its normal paths, so the result here is false only when an OfficeError
    // ended the filling.
    result = FillBaselineSide(baseline, workbook);
  } catch (const mrv::office::OfficeError&) {
    result = false;
  }
  // These steps also run after a failed filling, so the workbook is saved as far as it got while
  // the result stays false.
  workbook.GoToFirstCell();
  workbook.SetAlignment(0);
  workbook.SetVisible(!closeWhenDone);
  if (!workbook.Save()) {
    ShowMessage(kBookSaveFailedText, CString());
    result = false;
  }
  // A workbook that stays open is handed over to the user, so the program does not depend on this
  // object's connection any longer.
  workbook.SetUserControl(!closeWhenDone);
  if (closeWhenDone) {
    workbook.CloseWorkbook();
    // The program may hold workbooks that do not belong to this report. It quits only when none is
    // left, and otherwise is made visible again, because it was hidden above.
    if (workbook.GetWorkbookCount() == 0) workbook.Quit();
    else workbook.SetVisible(true);
  }
  return result;
}

void PartExcelReport::AddContactValues(const ReportOptions& options) {
  Values& values = currentValues;
  Put(values, 75, BookThreeWay(options.publishCompany, options.company));
  CString address;
  // Both lines must be empty for the address to count as empty; this avoids a cell with nothing
  // but the comma.
  if (!options.address1.IsEmpty() || !options.address2.IsEmpty()) address = options.address1 + u", " + options.address2;
  Put(values, 76, BookThreeWay(options.publishAddress, address));
  Put(values, 77, BookThreeWay(options.publishUrl, options.webAddress));
  Put(values, 79, BookThreeWay(options.publishName, options.contactName));
  Put(values, 80, BookThreeWay(options.publishTitle, options.contactTitle));
  Put(values, 82, BookThreeWay(options.publishPhone, options.contactPhone));
  Put(values, 81, BookThreeWay(options.publishEmail, options.contactEmail));
}

void PartExcelReport::AddQuoteValues(const ReportOptions& options) {
  // The seven quotes fill ids 83 to 89, the upper end of the range that Put overwrites.
  for (int i = 0; i < 7; ++i) Put(currentValues, 83 + i, BookThreeWay(options.publishQuote[i], options.quoteText[i]));
}

// The current and the baseline side use the same ids here, each in its own map, and Fill reaches
// them through separate placeholder maps.
void PartExcelReport::AddGeneralValues(Values& values, const PartReportFigures& figures) {
  if (!figures.present) {
    for (int id : {0, 7, 8, 9}) Put(values, id, kBookNotApplicable);
    Put(values, 90, kBookBlank);
    for (int id : {10, 11, 12, 91, 13}) Put(values, id, kBookNotApplicable);
    for (int id : {19, 15, 17, 22, 25}) Put(values, id, kBookNotApplicable);
    // The share ids get blanks and not the row marker, so that meeting one of them does not delete
    // a further row.
    for (int id : {20, 16, 18, 23, 26}) Put(values, id, kBookBlank);
  } else {
    Put(values, 0, PartReportFileName(part));
    Put(values, 7, ReportNowText());
    Put(values, 8, ReportUnitValue(12, figures.weight, 2));
    Put(values, 9, ReportUnitValue(12, figures.stockWeight, 2));
    Put(values, 90, BookSymbol(ReportUnitSymbol(1)));
    Put(values, 10, ReportIntText(figures.quantity));
    Put(values, 11, ReportIntText(figures.lotSize));
    Put(values, 12, ReportPriceText(figures, FormatReportNumber(figures.total)));
    // Without the first symbol the whole text becomes blank, since a slash with only the second
    // unit would make no sense.
    Put(values, 91, BookSymbol(ReportUnitSymbol(7)) == kBookBlank ? kBookBlank : ReportUnitSymbol(7) + u" / " + ReportUnitSymbol(2));
    Put(values, 13, BookSymbol(figures.templateName));
    const double t = figures.total;
    // A part that is not costed has no breakdown either: its 0.00 would read as prices.
    if (showDetails && !figures.notCosted) {
      Put(values, 19, ReportUnitValue(3, figures.custom, 2));
      Put(values, 20, ReportShare(figures.custom, t));
      Put(values, 15, FormatReportNumber(figures.material) + u" " + ReportUnitSymbol(7));
      Put(values, 16, ReportShare(figures.material, t));
      Put(values, 17, FormatReportNumber(figures.manufacturing) + u" " + ReportUnitSymbol(7));
      Put(values, 18, ReportShare(figures.manufacturing, t));
      Put(values, 22, ReportUnitValue(3, figures.mold, 2));
      Put(values, 23, ReportShare(figures.mold, t));
      // The amount is shown without its sign, and the share beside it is worked out from the
      // signed markup.
      Put(values, 25, ReportUnitValue(3, std::abs(figures.markup), 2));
      Put(values, 26, ReportShare(figures.markup, t));
    } else {
      for (int id : {19, 20, 15, 16, 17, 18, 22, 23, 25, 26}) Put(values, id, u"-");
    }
  }
  // The unit texts are put whether or not figures are present. Missing figures pass -1 in place of
  // a unit system, and BookSymbol covers a symbol that comes back empty.
  Put(values, 72, BookSymbol(ReportStockLengthSymbol(figures.present ? figures.units : -1)));
  Put(values, 73, BookSymbol(ReportUnitSymbol(0)));
  Put(values, 74, BookSymbol(ReportUnitSymbol(17)));
}

void PartExcelReport::AddChangeValues(Values& values, bool present, double cost, double value) {
  if (!present) {
    Put(values, 92, kBookNotApplicable);
    Put(values, 93, kBookNotApplicable);
    Put(values, 96, kBookBlank);
    return;
  }
  // The value passed in counts only when the part has no baseline. A cost of 90 compared with 120
  // gives (90 - 120) / 120 * 100 = -25 percent, and a compared cost below 1e-8 gives 0 instead of
  // a division by zero.
  double compared = value;
  if (MultiBodyBaseline* baseline = BaselineOf(part)) compared = baseline->GetTotalCost();
  Put(values, 92, ReportPercent(compared < 1e-8 ? 0.0 : (cost - compared) / compared * 100.0));
  Put(values, 93, ReportUnitValue(12, compared, 2));
  Put(values, 96, BookSymbol(ReportUnitSymbol(7)));
}

void PartExcelReport::AddCurrentValues(ConfigurationData* configuration) {
  AddGeneralValues(currentValues, CurrentFigures(configuration));
}

void PartExcelReport::AddCurrentChangeValues(ConfigurationData* configuration, double value) {
  // Without a configuration the cost passed here is not used, because AddChangeValues returns
  // before it reads it.
  AddChangeValues(currentValues, configuration != nullptr, CurrentFigures(configuration).total, value);
}

void PartExcelReport::AddBaselineValues(MultiBodyBaseline* baseline) {
  AddGeneralValues(baseValues, BaselineFigures(baseline));
}

// The baseline compared with itself: "0%" whenever there is a baseline.
void PartExcelReport::AddBaselineChangeValues(MultiBodyBaseline* baseline, double value) {
  AddChangeValues(baseValues, baseline != nullptr, baseline ? baseline->GetTotalCost() : 0.0, value);
}

bool PartExcelReport::FillCurrentSide(ConfigurationData* configuration, mvuExcelWorkbook& workbook) {
  // The rows start out unset and are gathered by the function when Fill meets its first table, so
  // a sheet without tables does not build them.
  Side side{&firstPlaceholders, &currentValues, configuration != nullptr, true, std::nullopt,
            [configuration] { return CurrentRows(configuration); }};
  return Fill(side, workbook);
}

bool PartExcelReport::FillBaselineSide(MultiBodyBaseline* baseline, mvuExcelWorkbook& workbook) {
  Side side{&secondPlaceholders, &baseValues, baseline != nullptr, false, std::nullopt,
            [baseline] { return BaselineRows(baseline); }};
  return Fill(side, workbook);
}

// One scan goes through the sheet row by row and replaces placeholders as it meets them. Tables
// insert or delete rows under way, so position and end row are kept up to date by hand. The table
// writers put their totals into side.values, the same map that single values are read from, so a
// total's placeholder has to come after its table.
bool PartExcelReport::Fill(Side& side, mvuExcelWorkbook& workbook) {
  long usedRows = 1, usedColumns = 1;
  workbook.GetUsedRangeSize(usedRows, usedColumns);
  if (usedRows <= 0) return true;
  // The stand-in refuses sheets past column ZZ; a range reported wider is cut there.
  const int columns = static_cast<int>(std::min<long>(usedColumns, 702));
  int rowCount = static_cast<int>(usedRows);
  const auto rows = [&]() -> const PartReportRows& {
    if (!side.rows) side.rows = side.gather();
    return *side.rows;
  };
  // Deletes rows [m - above, m + below], never above row 1; scanning resumes at the row that moved up
  // into the first deleted place, from its first column.
  const auto remove = [&](int m, int above, int below) {
    // A placeholder in row 2 with three rows to take above starts at row 1, not at -1. The loop
    // deletes from the bottom up, so the numbers of the rows still to be deleted do not shift.
    const int first = std::max(1, m - above);
    for (int row = m + below; row >= first; --row) workbook.DeleteRow(row, 1);
    return first;
  };

  int m = 1;
  int i = 1;
  while (m <= rowCount) {
    if (i > columns) {
      ++m;
      i = 1;
      continue;
    }
    // A cell the sheet does not store reads as empty and is passed over: the scan steps to the next stored
    // one instead of reading every cell of the used range (the bounds are checked again from there).
    int r = m, c = i;
    // Deleted rows are not subtracted from rowCount, so the loop may run past the last filled row;
    // it ends here when no stored cell is left.
    if (!workbook.NextCell(r, c)) break;
    if (r != m || c != i) {
      m = r;
      i = c;
      continue;
    }
    const CString text = workbook.GetCellText(m, i);
    if (text.IsEmpty()) {
      ++i;
      continue;
    }
    const int m0 = m;
    const auto found = side.placeholders->find(text);
    if (found == side.placeholders->end()) {
      // A placeholder may also stand in brackets inside a longer text. For "Cost (X)" the brackets
      // are at 5 and 7, so X is looked up and only the part between them is replaced. The row
      // marker has no effect in this form: it is written as a space.
      const int open = text.Find(u'(');
      const int close = open >= 0 ? text.Find(u')', open + 1) : -1;
      if (close > open) {
        const auto inner = side.placeholders->find(text.Mid(open + 1, close - open - 1));
        if (inner != side.placeholders->end()) {
          const auto value = side.values->find(inner->second);
          if (value != side.values->end() && !value->second.IsEmpty())
            workbook.SetCellText(m, i, text.Left(open + 1) + value->second + text.Mid(close));
        }
      }
      ++i;
      continue;
    }
    const int id = found->second;
    if (IsBookTableId(id)) {
      // Alternate quantities belong to the current side and need a configuration. In other cases
      // the cell is left untouched and no rows are removed.
      if (id == 97 && !side.current) {
        ++i;
        continue;
      }
      if (id == 97 && CurrentConfigurationOf(part) == nullptr) {
        ++i;
        continue;
      }
      int next = m;
      bool empty = false;
      const PartReportRows& lists = rows();
      switch (id) {
        case 27: empty = lists.machined.empty(); if (!empty) next = WriteBodyCostTable(workbook, lists.machined, 1, m, i); break;
        case 28: empty = lists.sheetMetal.empty(); if (!empty) next = WriteBodyCostTable(workbook, lists.sheetMetal, 0, m, i); break;
        case 32: empty = lists.custom.empty(); if (!empty) next = WriteBodyCostTable(workbook, lists.custom, 2, m, i); break;
        case 29: empty = lists.members.empty(); if (!empty) next = WriteStructuralMemberTable(workbook, lists.members, *side.values, m, i); break;
        case 30: empty = lists.weldBeads.empty(); if (!empty) next = WriteBeadTable(workbook, lists.weldBeads, *side.values, 47, 48, m, i); break;
        case 31: empty = lists.filletBeads.empty(); if (!empty) next = WriteBeadTable(workbook, lists.filletBeads, *side.values, 49, 50, m, i); break;
        case 33: empty = lists.setups.empty(); if (!empty) next = WriteSetupCostTable(workbook, lists.setups, *side.values, m, i); break;
        case 43: empty = lists.noCostNames.empty(); if (!empty) next = WriteNameList(workbook, lists.noCostNames, m, i); break;
        case 97: next = WriteAlternateQuantities(workbook, empty, m, i); break;
        default:
          next = WriteCustomOperationTable(workbook, lists.customOperations, BookOperationKind(id), *side.values, m, i);
          // The writer returns the row it was given when no item has this kind, and a later row
          // otherwise.
          empty = next == m;
          break;
      }
      if (empty) {
        const BookRemoval removal = BookTableRemoval(id);
        m = remove(m, removal.above, removal.below);
        i = 1;
        continue;
      }
      m = next;
      // A table of three rows in row 10 fills rows 10 to 12 and returns 13. Raising the end by 3
      // covers the two inserted rows, so what stood below the table is still scanned.
      if (m > m0) rowCount += m - m0;
      ++i;
      continue;
    }
    const auto value = side.values->find(id);
    // An id without a value keeps its placeholder text on the sheet.
    if (value == side.values->end() || value->second.IsEmpty()) {
      ++i;
      continue;
    }
    if (value->second == kBookNotApplicable) {
      // With a source, such as for an unpublished contact field, only the placeholder's own row
      // goes. Without one, heading rows go too: id 7 in row 6 deletes rows 2 to 6, and the scan
      // resumes in row 2.
      int above = 0;
      if (!side.hasSource && id == 7) above = 4;
      else if (!side.hasSource && (id == 10 || id == 12 || id == 19)) above = 2;
      m = remove(m, above, 0);
      i = 1;
      continue;
    }
    workbook.SetCellText(m, i, value->second);
    ++i;
  }
  return true;
}

// The layout decides the columns: layout 2 has one more after the name, for the cost method. Like
// the other table writers, it makes room first, so that writing does not run over the template
// rows below, and returns the row after its last one.
int PartExcelReport::WriteBodyCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineBodyItem>& rows,
                                        int layout, int a, int b) {
  int row = a;
  BookInsertTableRows(workbook, a, b, rows.size());
  for (size_t n = 0; n < rows.size(); ++n) {
    const BaselineBodyItem& item = rows[n];
    if (n > 0) ++row;
    int column = b;
    workbook.SetCellText(row, column++, item.name);
    if (layout == 2) workbook.SetCellText(row, column++, item.costMethodText);
    switch (item.kind) {
      case 0:
        if (item.processText == u"Machining")
          workbook.SetCellText(row, column, mvuLoadString(resourceModule, kBookMachinedSheetMetalText));
        // The column moves on even when no caption was written, so that the cost stays in its own
        // column.
        ++column;
        break;
      case 1: workbook.SetCellText(row, column++, mvuLoadString(resourceModule, kBookMachiningCaptionText)); break;
      case 4: workbook.SetCellText(row, column++, mvuLoadString(resourceModule, kBookPlasticText)); break;
      case 5: workbook.SetCellText(row, column++, mvuLoadString(resourceModule, kBookCastingText)); break;
      case 6: workbook.SetCellText(row, column++, mvuLoadString(resourceModule, kBookPrintedText)); break;
      default: break;
    }
    workbook.SetCellText(row, column++, ReportRowCost(item.totalCost, showDetails != 0));
    workbook.SetCellText(row, column++, item.templatePath);
    if (item.kind == 0) workbook.SetCellText(row, column, item.processText);
  }
  return row + 1;
}

int PartExcelReport::WriteStructuralMemberTable(mvuExcelWorkbook& workbook, const std::vector<BaselineMemberItem>& rows,
                                                Values& values, int a, int b) {
  int row = a;
  BookInsertTableRows(workbook, a, b, rows.size());
  int64_t count = 0;
  double length = 0.0, cost = 0.0;
  for (size_t n = 0; n < rows.size(); ++n) {
    const BaselineMemberItem& item = rows[n];
    if (n > 0) ++row;
    CString method = item.texts[2];
    // The two known method texts are compared in English and exchanged for captions from the
    // resources; another text is shown as it comes.
    if (method == u"Per length") method = mvuLoadString(resourceModule, kBookPerLengthText);
    else if (method == u"Per Stock Length") method = mvuLoadString(resourceModule, kBookPerStockLengthText);
    const CString cells[] = {item.texts[0],
                             ReportIntText(item.count),
                             item.texts[3] == u"Structural Member" ? mvuLoadString(resourceModule, kBookStructuralMemberText)
                                                                   : CString(),
                             method,
                             item.texts[1],
                             item.secondValue > 1e-8 ? ReportUnitValue(12, item.secondValue, 2) : CString(u"-"),
                             ReportRowCost(item.firstValue, showDetails != 0),
                             item.lastText};
    for (int c = 0; c < 8; ++c) workbook.SetCellText(row, b + c, cells[c]);
    count += item.count;
    length += item.secondValue;
    // This figure marks a member that is not costed. It is no amount, and adding it would falsify
    // the total.
    if (item.firstValue != kNotCostedRowFigure) cost += item.firstValue;
  }
  Put(values, 44, ReportIntText(count));
  Put(values, 45, length > 0.0 ? ReportUnitValue(12, length, 2) : CString(u"-"));
  Put(values, 46, CostText(cost));
  return row + 1;
}

// Weld beads and fillet beads share this writer and differ only in the ids of their totals. The
// sums are made from the raw numbers, not from the formatted texts in the rows.
int PartExcelReport::WriteBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows,
                                    Values& values, int sizeId, int costId, int a, int b) {
  int row = a;
  BookInsertTableRows(workbook, a, b, rows.size());
  double size = 0.0, cost = 0.0;
  for (size_t n = 0; n < rows.size(); ++n) {
    if (n > 0) ++row;
    workbook.SetCellText(row, b, rows[n].name);
    workbook.SetCellText(row, b + 1, rows[n].kindText);
    workbook.SetCellText(row, b + 2, ReportUnitValue(12, rows[n].amount, 2));
    workbook.SetCellText(row, b + 3, CostText(rows[n].cost));
    size += rows[n].amount;
    cost += rows[n].cost;
  }
  Put(values, sizeId, ReportUnitValue(12, size, 2));
  Put(values, costId, CostText(cost));
  return row + 1;
}

int PartExcelReport::WriteSetupCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineValueItem>& rows,
                                         Values& values, int a, int b) {
  int row = a;
  BookInsertTableRows(workbook, a, b, rows.size());
  double cost = 0.0;
  for (size_t n = 0; n < rows.size(); ++n) {
    if (n > 0) ++row;
    workbook.SetCellText(row, b, rows[n].name);
    workbook.SetCellText(row, b + 1, CostText(rows[n].value));
    cost += rows[n].value;
  }
  Put(values, 51, CostText(cost));
  return row + 1;
}

int PartExcelReport::WriteCustomOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows,
                                               int kind, Values& values, int a, int b) {
  // Both lists are indexed by kind, while the table ids follow another order. Table 38 shows kind
  // 1, so its totals go to 57 and 65. In each pair the cost id is the quantity id plus 8.
  static constexpr int kQuantityIds[] = {54, 57, 55, 56, 58, 59, 60, 61};
  static constexpr int kCostIds[] = {62, 65, 63, 64, 66, 67, 68, 69};
  int row = a;
  // The list holds operations of mixed kinds, so only the matching ones may count for the inserted
  // rows; the full size would leave empty rows in the table.
  BookInsertTableRows(workbook, a, b,
                      static_cast<size_t>(std::count_if(rows.begin(), rows.end(),
                                                        [kind](const NamedCostRecord& item) { return item.kind == kind; })));
  bool any = false;
  int64_t count = 0;
  double amount = 0.0, cost = 0.0;
  for (const NamedCostRecord& item : rows) {
    if (item.kind != kind) continue;
    if (any) ++row;
    any = true;
    CString quantity;
    if (kind == 1) quantity = ReportUnitValue(1, item.value, 2);
    else if (kind == 5) quantity = FormatMinutesHMS(item.value);
    else quantity = ReportIntText(item.count);
    workbook.SetCellText(row, b, item.name);
    workbook.SetCellText(row, b + 1, quantity);
    workbook.SetCellText(row, b + 2, CostText(item.cost));
    count += item.count;
    amount += item.value;
    cost += item.cost;
  }
  // Returning the starting row tells Fill that the table is empty and can be removed. The range
  // test keeps the kind within the eight entries of both lists.
  if (!any || kind < 0 || kind > 7) return a;
  Put(values, kQuantityIds[kind], kind == 1   ? ReportUnitValue(1, amount, 2)
                                  : kind == 5 ? FormatMinutesHMS(amount)
                                              : ReportIntText(count));
  Put(values, kCostIds[kind], CostText(cost));
  return row + 1;
}

int PartExcelReport::WriteNameList(mvuExcelWorkbook& workbook, const std::vector<CString>& names, int a, int b) {
  int row = a;
  BookInsertTableRows(workbook, a, b, names.size());
  for (size_t n = 0; n < names.size(); ++n) {
    if (n > 0) ++row;
    workbook.SetCellText(row, b, names[n]);
  }
  return row + 1;
}

// One row per published quantity, each further one in a row of its own inserted below the one before, so
// that no row of the template is written over and no empty row is left.
int PartExcelReport::WriteAlternateQuantities(mvuExcelWorkbook& workbook, bool& nothingWritten, int a, int b) {
  // This stays true until a quantity is written, and Fill then removes the placeholder's rows.
  nothingWritten = true;
  ReportOptions* options = ReportOptionsOf(part);
  ConfigurationData* configuration = CurrentConfigurationOf(part);
  int row = a;
  if (!options) return a;
  for (int n = 0; n < 5; ++n) {
    if (!options->publishQuantity[n] || options->quantity[n].IsEmpty()) continue;
    if (!nothingWritten) {
      // The number of published quantities is not counted beforehand, so rows are inserted one at
      // a time, and none for the first, which takes the placeholder's row.
      workbook.InsertRow(row, b - 1);
      ++row;
    }
    nothingWritten = false;
    workbook.SetCellText(row, b, options->quantity[n]);
    workbook.SetCellText(row, b + 1, AlternateQuantityPrice(configuration, options->quantity[n]));
  }
  return nothingWritten ? a : row + 1;
}

}  // namespace Weldment
