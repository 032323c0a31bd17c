// The general report as a workbook: the template is saved under the report's name and reopened, the texts
// of both columns are collected by tag id, and the sheet is scanned once per column.
//
// Row deletions never go above row 1 (a placeholder near the top of a template would otherwise ask for
// row 0), and a failure of the spreadsheet program while filling ends the run as a failure instead of
// leaving the command. A report whose copy could not be made is never filled, so no later save can write
// over the template.
#include <algorithm>
#include <memory>
#include <vector>

#include "BodyInterface.h"
#include "GeneralReport.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportWorkbookScan.h"
#include "mvmCutMachineCostInfo.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

// These are string resource ids. SheetText loads them, except for the save failure text, which is
// passed to ShowMessage as an id.
constexpr UINT kSheetSaveFailedText = 3056;
constexpr UINT kSheetMachiningText = 3409;
constexpr UINT kSheetWeldmentText = 3415;
constexpr UINT kSheetPlasticText = 3410;
constexpr UINT kSheetCastingText = 3411;
constexpr UINT kSheetPrintedText = 3412;
constexpr UINT kSheetDiscountText = 3111;
constexpr UINT kSheetMarkupText = 3112;
constexpr UINT kSheetLotSizeText = 3305;
constexpr UINT kSheetShotsText = 3508;
constexpr UINT kSheetSimpleCostingText = 3072;
constexpr UINT kSheetDetailedCostingText = 3073;
constexpr UINT kSheetMaterialPriceText = 3488;
constexpr UINT kSheetMemberPriceText = 3489;

using SheetValues = std::map<int, CString>;

CString SheetText(UINT id) { return mvuLoadString(ReportResourceModule(), id); }

// A value the body has none of shows blanks: an empty text would leave the placeholder in the report.
void SheetPut(SheetValues& values, int id, const CString& text) {
  // emplace keeps the text that was put first under an id and drops a later one for the same id.
  // The order of the collecting calls therefore decides which text is shown.
  values.emplace(id, text.IsEmpty() ? kWorkbookBlank : text);
}

// A field that is not published gets the marker that makes SheetPass::Value remove its row. A
// published field without text gets blanks, so its row stays.
CString SheetPublished(int published, const CString& text) {
  if (!published) return kWorkbookRemoveRow;
  return text.IsEmpty() ? kWorkbookBlank : text;
}

// A type without a case, such as 2, gives an empty text, which SheetPut turns into blanks when the
// header is collected.
CString SheetProcessText(int32_t type) {
  switch (type) {
    case 1: return SheetText(kSheetMachiningText);
    case 3: return SheetText(kSheetWeldmentText);
    case 4: return SheetText(kSheetPlasticText);
    case 5: return SheetText(kSheetCastingText);
    case 6: return SheetText(kSheetPrintedText);
    default: return CString();
  }
}

// Types 4 and 5 are tested first because they also lie in the range 1 to 6 of the next test.
CString SheetLotSizeLabel(int32_t type) {
  if (type == 4 || type == 5) return SheetText(kSheetShotsText);
  if (type >= 1 && type <= 6) return SheetText(kSheetLotSizeText);
  return CString();
}


// The joined texts hold at least their separator, so a missing symbol cannot make them empty. Only
// ids 47 and 124, which are a bare symbol, depend on the blanks from SheetPut.
void SheetCollectUnits(SheetValues& values) {
  SheetPut(values, 97, ReportUnitSymbol(7) + u" / " + ReportUnitSymbol(2));
  SheetPut(values, 47, ReportUnitSymbol(17));
  SheetPut(values, 124, ReportUnitSymbol(0));
  SheetPut(values, 125, ReportUnitSymbol(0) + u"/rev");
  SheetPut(values, 126, ReportUnitSymbol(0) + u"/min");
  SheetPut(values, 48, ReportUnitSymbol(7) + u"/" + ReportUnitSymbol(17));
  SheetPut(values, 130, ReportUnitSymbol(12) + u"/" + ReportUnitSymbol(0));
}

// Without details the amounts and shares become dashes, but the label under id 27 is still chosen.
// The sign of the markup moves into that label: -5 gives the discount text and the amount 5, while
// the share is worked out from -5. Zero counts as a markup.
void SheetCollectCostBreakdown(const GeneralReportColumn& column, SheetValues& values) {
  const bool shown = column.detailed;
  const double total = column.total;
  const CString dash = u"-";
  SheetPut(values, 23, shown ? FormatReportNumber(column.materialCost) + u" " + ReportUnitSymbol(7) : dash);
  SheetPut(values, 24, shown ? ReportShare(column.materialCost, total) : dash);
  SheetPut(values, 25, shown ? FormatReportNumber(column.manufacturingCost) + u" " + ReportUnitSymbol(7) : dash);
  SheetPut(values, 26, shown ? ReportShare(column.manufacturingCost, total) : dash);
  SheetPut(values, 27, SheetText(column.markup < 0.0 ? kSheetDiscountText : kSheetMarkupText));
  SheetPut(values, 28, shown ? ReportUnitValue(3, std::abs(column.markup), 2) : dash);
  SheetPut(values, 29, shown ? ReportShare(column.markup, total) : dash);
  SheetPut(values, 30, shown ? ReportUnitValue(3, column.moldCost, 2) : dash);
  SheetPut(values, 31, shown ? ReportShare(column.moldCost, total) : dash);
}

// The header texts of one column; without a column the rows they stand in are marked for removal.
void SheetCollectHeader(const GeneralReportColumn* column, SheetValues& values) {
  if (!column) {
    for (int id : {0, 7, 9, 8, 10, 12, 14, 16, 18, 19, 20, 15, 115, 21, 22, 114, 33, 34, 32})
      SheetPut(values, id, kWorkbookRemoveRow);
    for (int id = 23; id <= 31; ++id) SheetPut(values, id, kWorkbookRemoveRow);
    // These ids get blanks and not the removal marker, so meeting one of them clears its cell
    // without taking out a further row.
    for (int id : {116, 118, 119, 120, 47, 48, 125, 126, 130}) SheetPut(values, id, kWorkbookBlank);
    // The unit rows of a missing column go with it.
    for (int id : {97, 124}) SheetPut(values, id, kWorkbookRemoveRow);
    return;
  }
  const GeneralReportColumn& c = *column;
  SheetPut(values, 7, ReportNowText());
  SheetPut(values, 9, c.materialName);
  SheetPut(values, 8, SheetProcessText(c.bodyType));
  SheetPut(values, 10, GeneralNumberText(c.weight));
  SheetPut(values, 116, ReportUnitSymbol(1));
  SheetPut(values, 11, c.stockLabel);
  SheetPut(values, 12, c.stockKind);
  SheetPut(values, 127, c.stockSizeLabel);
  SheetPut(values, 14, c.stockSize);
  SheetPut(values, 117, c.stockSizeUnit);
  SheetPut(values, 128, c.stockMaterialUnit);
  SheetPut(values, 15, SheetText(c.bodyType == 3 ? kSheetMemberPriceText : kSheetMaterialPriceText));
  SheetPut(values, 16, c.detailed ? GeneralNumberText(c.materialPrice) : CString(u"-"));
  SheetPut(values, 118, c.materialPriceUnit);
  // When no shop rate applies, the unit becomes N/A together with the value, so that no unit
  // stands beside a missing rate.
  if (c.shopRateApplied) {
    SheetPut(values, 18, GeneralNumberText(c.shopRate));
    SheetPut(values, 119, ReportUnitSymbol(7) + u"/" + ReportUnitSymbol(10));
  } else {
    SheetPut(values, 18, u"N/A");
    SheetPut(values, 119, u"N/A");
  }
  SheetPut(values, 19, ReportIntText(c.quantity));
  SheetPut(values, 115, SheetLotSizeLabel(c.bodyType));
  SheetPut(values, 20, ReportIntText(c.lotSize));
  SheetPut(values, 21, FormatReportNumber(c.total));
  SheetPut(values, 120, ReportUnitSymbol(7));
  SheetPut(values, 22, c.templateName);
  SheetPut(values, 114, SheetText(c.costingOption ? kSheetSimpleCostingText : kSheetDetailedCostingText));
  SheetCollectCostBreakdown(c, values);
  // SheetPass::Placeholder catches ids 32 to 34 before it looks into this map, so the times that
  // reach the sheet come from TimeTotals.
  for (int id : {33, 34, 32}) SheetPut(values, id, FormatMinutesHMS(0.0));
  SheetCollectUnits(values);
}

// One pass over the sheet for one column.
class SheetPass : public ReportWorkbookScan {
 public:
  // The pass reads from a map that it also extends. The header texts are in it beforehand, and the
  // row builders add a table's totals while that table is handled, so a total is found only if its
  // placeholder is met after the table's. The column is null for a side without data. Report,
  // column and body are held by reference or pointer and must outlive the pass.
  SheetPass(CostReportWorkbook& report, const GeneralReportColumn* column, mvuExcelWorkbook& workbook, SheetValues& values,
            const std::map<CString, int>& ids, bool partSide)
      : ReportWorkbookScan(workbook, values, ids), m_report(report), m_column(column), m_partSide(partSide),
        m_body(report.body) {}

 protected:
  // Placeholders fall into three groups: time totals, whose cell is only remembered because the
  // times are not yet summed, tables, and single values. True means that rows were written or
  // removed and `next` was set; false leaves the row structure and `next` as they were.
  bool Placeholder(int id, int m, int i, int& next) override {
    if (id >= 32 && id <= 34) {
      // The index follows the id in the order TimeTotals reads: 32 is the time per part, 33 the
      // setup time and 34 the operation time. The stored position is not adjusted for rows
      // inserted or removed later.
      m_timeCells[id - 32] = {m, i};
      return false;
    }
    if ((id >= 77 && id <= 95) || id == 131) {
      next = Table(id, m, i);
      return true;
    }
    return Value(id, m, i, next);
  }
  // The times are summed by AddTime while the tables are filled, so this has to run after the last
  // table.
  void Finish() override { TimeTotals(); }

 private:
  struct Cell {
    int row = 0;
    int column = 0;
  };

  bool Shown() const { return m_column && m_column->detailed; }
  // A column without details keeps its table rows and names, and shows a dash where a cost or time
  // would stand.
  CString Hidden(const CString& text) const { return Shown() ? text : CString(u"-"); }

  // False when the cell stays as it is and the scan goes on in the same row.
  bool Value(int id, int m, int i, int& next) {
    const auto value = m_values.find(id);
    // An id can lack a value, for example the total of a table that had no rows. With a column its
    // cell is cleared so that no placeholder text is left; without one the cell stays as it is.
    if (value == m_values.end()) {
      if (m_column) m_book.SetCellText(m, i, CString());
      return false;
    }
    if (value->second.IsEmpty()) return false;
    if (value->second == kWorkbookRemoveRow) {
      // With a column only the placeholder's own row goes. Without one, some ids take the rows
      // above with them: id 19 in row 12 asks for rows 10 to 12, and id 7 for its own row and the
      // four above.
      int above = 0;
      if (!m_column && (id == 19 || id == 21 || id == 23)) above = 2;
      if (!m_column && id == 7) above = 4;
      next = RemoveRows(m, above, 0) - 1;
      if (next < 1) next = 0;
      return true;
    }
    m_book.SetCellText(m, i, value->second);
    return false;
  }

  // An empty table goes together with the rows around it, and their number differs from table to
  // table. A template with other rows around a table needs other counts here.
  int Removed(int id, int m) {
    switch (id) {
      case 80:
      case 81:
      case 131: return RemoveRows(m, 3, 0);
      case 83: return RemoveRows(m, 2, 1);
      case 95: return RemoveRows(m, 2, 0);
      default: return RemoveRows(m, 3, 1);
    }
  }

  // Without a column no rows are built, so the tables of that side are taken out as empty. Id 131
  // gets rows only on the part's side; on the other it is removed like an empty table.
  int Table(int id, int m, int c) {
    std::vector<std::vector<CString>> rows;
    if (m_column) Rows(id, rows);
    if (id == 131 && m_partSide) AlternateQuantities(rows);
    if (rows.empty()) return Removed(id, m);
    const int next = WriteRows(m, c, rows);
    return next;
  }

  // The time per part is the sum of the other two: a setup of 5 minutes and an operation of 12
  // leave 5, 12 and 17.
  void AddTime(double minutes, bool setup) {
    (setup ? m_setupTime : m_operationTime) += minutes;
    m_partTime += minutes;
  }

  // The three setup tables share this code and differ in the ids of their totals. Setups of 3 and
  // 4.5 minutes costing 10 and 15 put 7.5 minutes and 25 under those ids, and add 7.5 to the setup
  // time common to the three tables.
  void SetupRows(const std::vector<BaselineCostItem>& items, int timeId, int costId,
                 std::vector<std::vector<CString>>& rows) {
    double time = 0.0, cost = 0.0;
    for (const BaselineCostItem& item : items) {
      rows.push_back({item.name, Hidden(FormatMinutesHMS(item.time)), Hidden(GeneralNumberText(item.cost))});
      time += item.time;
      cost += item.cost;
      AddTime(item.time, true);
    }
    // An empty list puts no totals, so Value clears their cells instead of a zero being shown.
    if (items.empty()) return;
    SheetPut(m_values, timeId, Hidden(FormatMinutesHMS(time)));
    SheetPut(m_values, costId, Hidden(GeneralNumberText(cost)));
  }

  void ProcessRows(const std::vector<BaselineProcessItem>& items, std::vector<std::vector<CString>>& rows) {
    for (const BaselineProcessItem& item : items) {
      rows.push_back({item.name, Hidden(FormatMinutesHMS(item.time)), Hidden(GeneralNumberText(item.cost)),
                      Hidden(item.bodyValue > 0.0 ? GeneralNumberText(item.bodyValue) : CString(u"NA"))});
      AddTime(item.time, false);
    }
  }

  // The rate is looked up once per pass. The flag is set before the first query, so a missing
  // template, operation or cost record is remembered as rate 0 and not asked for again with the
  // next cut. The lookup reads m_column, so it needs a column.
  double TimePerCutLength() {
    if (m_cutRateRead) return m_cutRate;
    m_cutRateRead = true;
    std::shared_ptr<MachiningTemplateInterface> templ = m_body ? m_body->GetMachiningTemplate() : nullptr;
    if (!templ) return m_cutRate;
    ++m_report.templateQueries;
    const int32_t operation = templ->GetDefaultCutId();
    if (operation == 0) return m_cutRate;
    ++m_report.templateQueries;
    if (std::unique_ptr<mvmCutMachineCostInfo> record =
            templ->GetCutOperationCost(m_column->materialId, operation, m_body->GetPlateThicknessId()))
      m_cutRate = record->time_per_cut_length;
    return m_cutRate;
  }

  void CutRows(std::vector<std::vector<CString>>& rows) {
    // Without a machining template the table cannot be priced per length: it goes like an empty one.
    if (m_column->costingKind != 2 || !m_body || !m_body->GetMachiningTemplate()) return;
    double length = 0.0, perLength = 0.0, time = 0.0, cost = 0.0;
    for (const BaselineCostItem& item : m_column->cuts) {
      const double converted = mvuConvertLength(2, m_column->lengthUnit, item.value);
      const double rate = TimePerCutLength();
      // A protected copy leaves out the note and the rate, so its rows have five cells instead of
      // seven.
      if (m_column->protectedCopy)
        rows.push_back({item.name, u"1", Hidden(GeneralNumberText(converted)), Hidden(FormatMinutesHMS(item.time)),
                        Hidden(GeneralNumberText(item.cost))});
      else
        rows.push_back({item.name, item.note, u"1", Hidden(GeneralNumberText(converted)), GeneralNumberText(rate),
                        Hidden(FormatMinutesHMS(item.time)), Hidden(GeneralNumberText(item.cost))});
      length += converted;
      perLength += rate;
      time += item.time;
      cost += item.cost;
      AddTime(item.time, false);
    }
    if (rows.empty()) return;
    // The quantity in each row is the fixed text "1", so the number of rows is also the sum of
    // that column.
    SheetPut(m_values, 37, ReportIntText(static_cast<int64_t>(rows.size())));
    SheetPut(m_values, 38, Hidden(GeneralNumberText(length)));
    SheetPut(m_values, 129, Hidden(GeneralNumberText(perLength)));
    SheetPut(m_values, 44, Hidden(FormatMinutesHMS(time)));
    SheetPut(m_values, 57, Hidden(GeneralNumberText(cost)));
  }

  // The row width depends on `tools` and on the protected copy. Milling passes 5 and gets 3 + 2 +
  // 5 + 1 + 3 = 14 cells, holes pass 3 and get 12, and a protected copy has 6. `tools` must not
  // exceed the number of entries in item.parameters.
  void OperationRows(const std::vector<BaselineOperationItem>& items, int tools, bool turning, int timeId, int costId,
                     int volumeId, std::vector<std::vector<CString>>& rows) {
    double time = 0.0, cost = 0.0, volume = 0.0;
    const int32_t unit = m_column->lengthUnit;
    for (const BaselineOperationItem& item : items) {
      const double removed = mvuConvertVolume(2, unit, item.volume);
      const double perVolume = mvuConvertPerVolume(2, unit, item.rate);
      const CString perVolumeText = perVolume > 0.0 ? GeneralNumberText(perVolume) : CString(u"N/A");
      std::vector<CString> cells = {item.name, item.operation, Hidden(GeneralNumberText(removed))};
      if (!m_column->protectedCopy) {
        cells.push_back(item.machine);
        cells.push_back(item.toolKind);
        // Turning shows firstParameter in the first of these cells and goes on with parameters[1];
        // the other tables start with parameters[0].
        for (int t = 0; t < tools; ++t)
          cells.push_back(GeneralNumberText(turning && t == 0 ? item.firstParameter : item.parameters[t]));
        cells.push_back(item.comments);
      }
      cells.push_back(Hidden(FormatMinutesHMS(item.time)));
      cells.push_back(Hidden(GeneralNumberText(item.cost)));
      cells.push_back(perVolumeText);
      rows.push_back(std::move(cells));
      time += item.time;
      cost += item.cost;
      volume += removed;
      AddTime(item.time, false);
    }
    if (items.empty()) return;
    SheetPut(m_values, timeId, Hidden(FormatMinutesHMS(time)));
    SheetPut(m_values, costId, Hidden(GeneralNumberText(cost)));
    // Zero stands for a table without a volume total. Only turning passes an id here.
    if (volumeId > 0) SheetPut(m_values, volumeId, Hidden(GeneralNumberText(volume)));
  }

  void CustomRows(int id, std::vector<std::vector<CString>>& rows) {
    // The offset of the id from 87 picks the kind and also the ids of both totals. Id 90 has
    // offset 3, so it lists kind 1 and puts its totals under 65 and 72. Only ids 87 to 93 fit this
    // list.
    static constexpr int kKinds[] = {0, 2, 3, 1, 4, 5, 7};
    const int kind = kKinds[id - 87];
    int64_t count = 0;
    double amount = 0.0, cost = 0.0;
    for (const NamedCostRecord& item : m_column->customOperations) {
      if (item.kind != kind) continue;
      CString middle = kind == 1 ? ReportUnitValue(1, item.value, 2)
                       : kind == 5 ? FormatMinutesHMS(item.value)
                                   : ReportIntText(item.count);
      rows.push_back({item.name, middle, Hidden(GeneralNumberText(item.cost))});
      count += item.count;
      amount += item.value;
      cost += item.cost;
    }
    if (rows.empty()) return;
    SheetPut(m_values, 62 + (id - 87), kind == 1   ? ReportUnitValue(1, amount, 2)
                                  : kind == 5 ? FormatMinutesHMS(amount)
                                              : ReportIntText(count));
    SheetPut(m_values, 69 + (id - 87), Hidden(GeneralNumberText(cost)));
  }

  // Besides building the rows, this puts the table's totals into m_values. It dereferences
  // m_column, so Table calls it only when there is one. A new table id needs its own case, because
  // the default treats the id as one of 87 to 93.
  void Rows(int id, std::vector<std::vector<CString>>& rows) {
    const GeneralReportColumn& c = *m_column;
    switch (id) {
      case 77: SetupRows(c.operationSetups, 40, 53, rows); break;
      case 78: SetupRows(c.setups, 41, 54, rows); break;
      case 79: SetupRows(c.customSetups, 42, 55, rows); break;
      case 80: ProcessRows(c.additive, rows); break;
      case 81: ProcessRows(c.molded, rows); break;
      case 82: CutRows(rows); break;
      case 83: {
        double time = 0.0, cost = 0.0;
        for (const BaselineListItem& item : c.endCuts) {
          rows.push_back({item.name, Hidden(FormatMinutesHMS(item.time)), Hidden(GeneralNumberText(item.secondCost))});
          time += item.time;
          cost += item.secondCost;
          AddTime(item.time, false);
        }
        if (!rows.empty()) {
          SheetPut(m_values, 43, Hidden(FormatMinutesHMS(time)));
          SheetPut(m_values, 56, Hidden(GeneralNumberText(cost)));
        }
        break;
      }
      case 84: OperationRows(c.milling, 5, false, 45, 58, 0, rows); break;
      case 85: OperationRows(c.holes, 3, false, 49, 59, 0, rows); break;
      case 94: OperationRows(c.turning, 5, true, 51, 76, 52, rows); break;
      case 86: {
        int64_t count = 0;
        double cost = 0.0;
        for (const NamedCostRecord& item : c.libraryFeatures) {
          rows.push_back({item.name, ReportIntText(item.count), Hidden(GeneralNumberText(item.cost))});
          count += item.count;
          cost += item.cost;
        }
        if (!rows.empty()) {
          SheetPut(m_values, 61, ReportIntText(count));
          SheetPut(m_values, 60, Hidden(GeneralNumberText(cost)));
        }
        break;
      }
      case 95:
        for (const CString& name : c.noCostNames) rows.push_back({name});
        break;
      // This empty case keeps id 131 away from CustomRows, where it would index past the list of
      // kinds. Table adds the rows for it afterwards.
      case 131: break;
      default: CustomRows(id, rows); break;
    }
  }

  // Slots that are unpublished or empty are passed over, so they leave no gap between the rows. If
  // none remains, or the part has no options, Table removes the placeholder as an empty table.
  void AlternateQuantities(std::vector<std::vector<CString>>& rows) {
    PartInterface* part = m_body ? m_body->GetPartDocument() : nullptr;
    ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
    if (!options || !m_body) return;
    for (int n = 0; n < 5; ++n) {
      if (!options->publishQuantity[n] || options->quantity[n].IsEmpty()) continue;
      rows.push_back({options->quantity[n], GeneralAlternatePrice(*m_body, options->quantity[n])});
    }
  }

  void TimeTotals() {
    const Cell& perPart = m_timeCells[0];
    const Cell& setup = m_timeCells[1];
    const Cell& operation = m_timeCells[2];
    // Row or column 0 means that the placeholder was not met. Without both the setup and the
    // operation cell nothing is written or deleted; the cell for the time per part is optional.
    if (setup.row == 0 || operation.column == 0) return;
    if (m_column) {
      m_book.SetCellText(setup.row, setup.column, Hidden(FormatMinutesHMS(m_setupTime)));
      m_book.SetCellText(operation.row, operation.column, Hidden(FormatMinutesHMS(m_operationTime)));
      if (perPart.row > 0) m_book.SetCellText(perPart.row, perPart.column, Hidden(FormatMinutesHMS(m_partTime)));
      return;
    }
    // The order suits a sheet where the setup time stands highest. With setup, operation and part
    // time in rows 20, 21 and 22, row 22 goes first, then 21, then 18 to 20, so no deletion shifts
    // a row that is still to go.
    if (perPart.row > 0) m_book.DeleteRow(perPart.row, 1);
    m_book.DeleteRow(operation.row, 1);
    RemoveRows(setup.row, 2, 0);
  }

  CostReportWorkbook& m_report;
  const GeneralReportColumn* m_column;
  bool m_partSide;
  MachiningBodyInterface* m_body;
  Cell m_timeCells[3];
  double m_setupTime = 0.0;
  double m_operationTime = 0.0;
  double m_partTime = 0.0;
  // A separate flag is needed because 0 is also the rate kept when nothing was found.
  bool m_cutRateRead = false;
  double m_cutRate = 0.0;
};

}  // namespace

void CollectWorkbookCompanyFields(const ReportOptions& options, SheetValues& values, const ReportCompanyIds& ids) {
  SheetPut(values, ids.company, SheetPublished(options.publishCompany, options.company));
  CString address;
  // The address stays empty when both lines are, so a published field shows blanks and not a lone
  // comma.
  if (!options.address1.IsEmpty() || !options.address2.IsEmpty()) address = options.address1 + u", " + options.address2;
  SheetPut(values, ids.address, SheetPublished(options.publishAddress, address));
  SheetPut(values, ids.url, SheetPublished(options.publishUrl, options.webAddress));
  SheetPut(values, ids.name, SheetPublished(options.publishName, options.contactName));
  SheetPut(values, ids.title, SheetPublished(options.publishTitle, options.contactTitle));
  SheetPut(values, ids.phone, SheetPublished(options.publishPhone, options.contactPhone));
  SheetPut(values, ids.email, SheetPublished(options.publishEmail, options.contactEmail));
  // The quote texts take seven consecutive ids from firstQuote on, so that range must not hold
  // other placeholders.
  for (int i = 0; i < 7; ++i)
    SheetPut(values, ids.firstQuote + i, SheetPublished(options.publishQuote[i], options.quoteText[i]));
}

void CollectComparison(const GeneralReportColumn* column, SheetValues& values, double referenceCost, double baselineTotal,
                       bool hasBaseline) {
  if (!column) {
    SheetPut(values, 121, kWorkbookRemoveRow);
    SheetPut(values, 122, kWorkbookRemoveRow);
    SheetPut(values, 123, kWorkbookBlank);
    return;
  }
  // The baseline's total takes precedence over the cost passed in. A total of 120 against a
  // reference of 100 gives 20 percent, and a reference below 1e-8 gives 0 instead of a division by
  // zero.
  const double reference = hasBaseline ? baselineTotal : referenceCost;
  SheetPut(values, 122, GeneralNumberText(reference));
  SheetPut(values, 121, ReportPercent(reference < 1e-8 ? 0.0 : (column->total - reference) / reference * 100.0));
  SheetPut(values, 123, ReportUnitSymbol(7));
}

// True only says that the pass ran to its end; a spreadsheet failure leaves here as an OfficeError
// for the caller to catch.
bool FillWorkbookSide(CostReportWorkbook& report, const GeneralReportColumn* column, mvuExcelWorkbook& workbook,
                      SheetValues& values, const std::map<CString, int>& placeholderIds, bool partSide) {
  SheetPass(report, column, workbook, values, placeholderIds, partSide).Run();
  return true;
}

// For each side the texts are collected before the pass over the sheet that uses them. The part's
// side runs first, then the baseline's, and FinishWorkbookReport receives the result of both, even
// after a failed filling.
bool WriteGeneralReportWorkbook(CostReportWorkbook& report, const CString& templatePath, const CString& outputPath,
                                double referenceCost, bool closeAfterSave, bool detailed) {
  MachiningBodyInterface* body = report.body;
  mvuExcelWorkbook workbook(templatePath, 1);
  if (!OpenWorkbookCopy(workbook, templatePath, outputPath,
                        [&report](UINT id, const CString& detail) { report.ShowMessage(id, detail); }))
    return false;

  // SheetPut does not replace existing entries, so texts left from an earlier run would win over
  // the new ones.
  report.partValues.clear();
  report.baseValues.clear();
  MachiningBaselineInterface* baseline = body ? body->GetBaseline() : nullptr;
  const double baselineTotal = baseline ? baseline->GetTotalCost() : 0.0;
  bool result = true;
  try {
    if (body) {
      if (PartInterface* part = body->GetPartDocument()) {
        if (ReportOptions* options = ReportOptionsOf(part)) {
          CollectWorkbookCompanyFields(*options, report.partValues, {0, 99, 100, 101, 103, 104, 105, 106, 107});
        }
        const CString name = PartReportFileName(part);
        SheetPut(report.partValues, 0, name.IsEmpty() ? kWorkbookBlank : name);
      }
      const GeneralReportColumn part = ReadBodyColumn(*body, detailed);
      SheetCollectHeader(&part, report.partValues);
      CollectComparison(&part, report.partValues, referenceCost, baselineTotal, baseline != nullptr);
      // The second pass scans the sheet as this one leaves it, with rows inserted or removed, so
      // no row number may be carried over.
      FillWorkbookSide(report, &part, workbook, report.partValues, report.partPlaceholderIds, true);
    }
    if (baseline) {
      // This object is not used by name but lives to the end of the block, so the baseline's
      // column is both read and written during its lifetime.
      const BaselineNumberFormat units(*baseline);
      const GeneralReportColumn base = ReadBaselineColumn(*baseline);
      SheetCollectHeader(&base, report.baseValues);
      CollectComparison(&base, report.baseValues, referenceCost, baselineTotal, true);
      FillWorkbookSide(report, &base, workbook, report.baseValues, report.basePlaceholderIds, false);
    } else {
      // The second pass is needed without a baseline too: the removal markers collected here make
      // it take out the baseline's rows.
      SheetCollectHeader(nullptr, report.baseValues);
      CollectComparison(nullptr, report.baseValues, referenceCost, 0.0, false);
      FillWorkbookSide(report, nullptr, workbook, report.baseValues, report.basePlaceholderIds, false);
    }
  } catch (const mrv::office::OfficeError& error) {
    report.ShowMessage(kSheetSaveFailedText, CString::FromUtf8(error.what()));
    result = false;
  }
  return FinishWorkbookReport(workbook, result, closeAfterSave,
                              [&] { report.ShowMessage(kSheetSaveFailedText, outputPath); });
}

}  // namespace Weldment
