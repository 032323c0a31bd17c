// The sheet-metal report as a workbook: the template is saved under the report's name and reopened, the
// texts of both columns are collected by tag id, and the sheet is scanned once per column.
//
// Row deletions never go above row 1, and a failure of the spreadsheet program while filling ends the run
// as a failure. A report whose copy could not be made is never filled, so no later save can write over
// the template. The totals of a table that is removed show blanks, never their placeholders.
#include <algorithm>
#include <cmath>
#include <memory>

#include "BodyInterface.h"
#include "BodySnapshots.h"
#include "MachiningBaselineInterface.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportWorkbookScan.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalReport.h"
#include "UnitSystemInterface.h"
#include "EngineAccessors.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

// The ids are matched to the struct's members by position, so 101 standing ahead of 98 is
// deliberate and sorting the list would put company texts under the wrong tags.
constexpr ReportCompanyIds kSmBookCompanyIds{101, 98, 99, 100, 102, 103, 104, 105, 106};

using SmBookValues = std::map<int, CString>;

// A table's rows with its totals; `above`/`below` are the frame rows removed with an empty table.
struct SmBookTable {
  ReportRows rows;
  // Used when the table has rows: each id is paired with its finished text.
  std::vector<std::pair<int, CString>> totals;
  // Used when the table has no rows: these ids get blanks. The fill methods set it before any
  // early return, since an id left out here would keep its placeholder after the table is gone.
  std::vector<int> totalIds;
  int above = 3;
  int below = 1;
};

// A value the body has none of shows blanks: an empty text would leave the placeholder in the report.
void SmBookPut(SmBookValues& values, int id, const CString& text) {
  // emplace keeps an entry that is already there, so the first text stored for an id wins and a
  // later call for the same id changes nothing.
  values.emplace(id, text.IsEmpty() ? kWorkbookBlank : text);
}

// One scan of the sheet for one column. The base class finds the tags and calls Placeholder, which
// either swaps a single value into the cell or builds a whole table in place. Table totals are
// added to the shared value map during the scan, so a pass changes the map it was given. A null
// column means there is nothing to report on that side, and its tables then come out empty and are
// removed.
class SmBookPass : public ReportWorkbookScan {
 public:
  SmBookPass(SheetMetalWorkbookReport& report, const SheetMetalReportColumn* column, mvuExcelWorkbook& book,
             SmBookValues& values, const std::map<CString, int>& ids, bool partSide)
      : ReportWorkbookScan(book, values, ids), m_report(report), m_column(column), m_partSide(partSide) {}

 protected:
  // Returns false to let the scan continue in the current row, or true with `next` set when rows
  // were removed or written and row numbers below have shifted.
  bool Placeholder(int id, int r, int c, int& next) override {
    if (!IsTable(id)) return Value(id, r, c, next);
    next = Table(id, r, c);
    return true;
  }

 private:
  // This list must agree with Fill. An id named here without a case there yields an empty table,
  // and its rows are deleted from the report.
  bool IsTable(int id) const {
    switch (id) {
      case 35: case 39: case 41: case 42: case 43: case 44: case 47: case 50: case 53: case 56: case 59: case 65:
        return true;
      // The alternate quantities are read from the part document, not from the column, so the
      // baseline pass treats 121 as an ordinary value.
      case 121: return m_partSide;
      default: return false;
    }
  }

  bool Shown() const { return m_column && m_column->detailed; }
  // Costs and times go through here, so a report without details prints "-" in their place while
  // names and counts stay readable.
  CString Hidden(const CString& text) const { return Shown() ? text : CString(u"-"); }

  // False when the cell stays as it is and the scan goes on in the same row.
  bool Value(int id, int r, int c, int& next) {
    const auto value = m_values.find(id);
    // A value never collected keeps its placeholder.
    if (value == m_values.end() || value->second.IsEmpty()) return false;
    if (value->second != kWorkbookRemoveRow) {
      m_book.SetCellText(r, c, value->second);
      return false;
    }
    // With no column, a whole block goes rather than a single row: tag 12 takes the four rows
    // above it as well, and tags 20, 24 and 27 take two each. With a column, a removal marker
    // deletes just the row of its tag.
    int above = 0;
    if (!m_column && id == 12) above = 4;
    if (!m_column && (id == 20 || id == 24 || id == 27)) above = 2;
    next = RemoveRows(r, above, 0) - 1;
    return true;
  }

  int Table(int id, int r, int c) {
    SmBookTable table;
    Fill(id, table);
    if (table.rows.empty()) {
      // The totals must be blanked before the scan moves on, because Value leaves a tag without a
      // collected text untouched.
      for (int total : table.totalIds) SmBookPut(m_values, total, kWorkbookBlank);
      return RemoveRows(r, table.above, table.below);
    }
    // Totals enter the map when the scan reaches the table's own tag. A total placed where the
    // scan gets to it earlier would find no text and keep its placeholder.
    for (const auto& [total, text] : table.totals) SmBookPut(m_values, total, text);
    return WriteRows(r, c, table.rows);
  }

  void Fill(int id, SmBookTable& table) {
    // Each entry gives the table tag, the operation kind it lists, and the tags of its quantity
    // and cost totals. Tag 59, for example, lists kind 7 and totals into 60 and 61; kinds do not
    // simply follow the order of the tags.
    static const CustomKind kCustom[] = {{43, 0, 94, 93}, {44, 1, 45, 46}, {47, 2, 48, 49}, {50, 3, 51, 52},
                                         {53, 4, 54, 55}, {56, 5, 57, 58}, {59, 7, 60, 61}};
    switch (id) {
      case 35: Setups(table); return;
      case 39: Cuts(table); return;
      case 41: Counted(m_column ? &m_column->bends : nullptr, 90, 89, table); return;
      case 42: Counted(m_column ? &m_column->punches : nullptr, 92, 91, table); return;
      case 65:
        table.above = table.below = 2;
        if (m_column)
          for (const CString& name : m_column->noCostNames) table.rows.push_back({name});
        return;
      case 121: AlternateQuantities(table); return;
      default:
        for (const CustomKind& custom : kCustom)
          if (custom.table == id) Custom(custom, table);
        return;
    }
  }

  struct CustomKind {
    int table;
    int32_t kind;
    int quantity, cost;
  };

  void Setups(SmBookTable& table) {
    table.totalIds = {68, 69};
    if (!m_column) return;
    // Times mean something only for input method 1. For other methods the rows and the total show
    // the not-applicable text, or "-" when details are off.
    const bool timed = m_column->inputMethod == 1;
    const CString na = mvuLoadString(m_report.resourceModule, kSheetMetalNotApplicableText);
    double time = 0.0, cost = 0.0;
    for (const SheetMetalReportSetupRow& row : m_column->setups) {
      table.rows.push_back({row.name, Hidden(timed ? FormatMinutesHMS(row.time) : na), Hidden(GeneralNumberText(row.cost))});
      time += row.time;
      cost += row.cost;
    }
    table.totals = {{68, Hidden(GeneralNumberText(cost))}, {69, Hidden(timed ? FormatMinutesHMS(time) : na)}};
  }

  void Cuts(SmBookTable& table) {
    table.above = table.below = 2;
    table.totalIds = {81, 84, 86};
    // Unknown cuts are handled like no cuts: the table is removed and its three totals, already
    // listed above, turn blank.
    if (!m_column || !m_column->cutsKnown) return;
    const bool open = !m_column->protectedCopy;
    const bool timed = m_column->inputMethod == 1;
    int64_t count = 0;
    double time = 0.0, cost = 0.0;
    for (const SheetMetalReportCutRow& row : m_column->cuts) {
      // A protected template's second text and rate cells are left as they are.
      table.rows.push_back({row.name, open ? row.secondText : CString(), ReportIntText(row.count),
                            GeneralNumberText(row.length), open ? Hidden(ReportUnitValue(12, row.rate, 4)) : CString(),
                            Hidden(timed ? FormatMinutesHMS(row.time) : CString(u"N/A")),
                            Hidden(GeneralNumberText(row.cost))});
      count += row.count;
      if (timed) time += row.time;
      cost += row.cost;
    }
    table.totals = {{81, ReportIntText(count)},
                    {84, Hidden(timed ? FormatMinutesHMS(time) : CString(u"N/A"))},
                    {86, Hidden(GeneralNumberText(cost))}};
  }

  // Shared by bends and punches, which differ only in their map and total tags. A null map stands
  // for a missing column and leaves the table empty.
  void Counted(const SheetMetalCountedCostMap* items, int countId, int costId, SmBookTable& table) {
    table.above = table.below = 2;
    table.totalIds = {countId, costId};
    if (!items) return;
    int64_t count = 0;
    double cost = 0.0;
    for (const auto& [name, item] : *items) {
      table.rows.push_back({name, ReportIntText(item.count), Hidden(GeneralNumberText(item.total))});
      count += item.count;
      cost += item.total;
    }
    table.totals = {{countId, ReportIntText(count)}, {costId, Hidden(GeneralNumberText(cost))}};
  }

  void Custom(const CustomKind& custom, SmBookTable& table) {
    table.totalIds = {custom.quantity, custom.cost};
    if (!m_column) return;
    int64_t count = 0;
    double amount = 0.0, cost = 0.0;
    for (const auto& [name, entry] : m_column->customOperations) {
      if (entry.kind != custom.kind) continue;
      table.rows.push_back({name, SheetMetalCustomQuantityText(entry, Shown()), Hidden(GeneralNumberText(entry.total))});
      count += entry.count;
      amount += entry.amount;
      cost += entry.total;
    }
    // The sums are packed into an entry of the same kind so that the total is worded by the same
    // function as the rows. The initializer is positional: count, cost, kind, amount.
    const SheetMetalCostEntry sum{static_cast<int32_t>(count), cost, custom.kind, amount};
    table.totals = {{custom.quantity, SheetMetalCustomQuantityText(sum, Shown())},
                    {custom.cost, Hidden(GeneralNumberText(cost))}};
  }

  void AlternateQuantities(SmBookTable& table) {
    // This table has no totals and no frame row beneath it, so an empty one removes the three rows
    // above and nothing below.
    table.below = 0;
    SheetMetalBodyInterface* body = m_report.body;
    PartInterface* part = body ? body->GetPartDocument() : nullptr;
    ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
    if (!options || !body) return;
    for (int n = 0; n < 5; ++n) {
      const CString& text = options->quantity[n];
      // A quantity is listed only when it is both marked for publishing and filled in; if none of
      // the five qualifies, the table is removed.
      if (!options->publishQuantity[n] || text.IsEmpty()) continue;
      // A negative result marks a text that gives no usable quantity. The row is still printed
      // with the text as entered and "N/A" for its cost.
      const int32_t quantity = AlternateQuantity(text);
      table.rows.push_back({text, quantity < 0 ? CString(u"N/A") : FormatReportNumber(body->GetCostForQuantity(quantity))});
    }
  }

  SheetMetalWorkbookReport& m_report;
  const SheetMetalReportColumn* m_column;
  bool m_partSide;
};

CString SmBookTemplateName(const CString& path) {
  // The later of the two separators wins, so mixed paths work: in "a\b/c.x" they stand at 1 and 3,
  // and the text from 4 on is "c.x". With neither present both searches give -1 and the path is
  // returned whole.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

// Call this before Generate, which looks tags up in these maps and loads its texts from this
// module. The body is kept as a plain pointer and must stay valid until the report is done.
void SheetMetalWorkbookReport::AdoptTagMaps(HMODULE module, SheetMetalBodyInterface* reportBody,
                                            std::map<CString, int> partIds, std::map<CString, int> baseIds) {
  partPlaceholderIds = std::move(partIds);
  basePlaceholderIds = std::move(baseIds);
  resourceModule = module;
  body = reportBody;
}

// Values are turned into text here, with the unit settings active at the time of the call. For a
// baseline column the caller must therefore hold the baseline's units in force around it.
void SheetMetalWorkbookReport::CollectHeader(const SheetMetalReportColumn* column, SmBookValues& values) {
  const CString none = kWorkbookRemoveRow, blank = kWorkbookBlank;
  SmBookPut(values, 10, ReportUnitSymbol(7) + u" / " + ReportUnitSymbol(2));
  SmBookPut(values, 83, ReportUnitSymbol(0));
  if (!column) {
    for (int id : {12, 13, 34, 14, 16, 17, 97, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32})
      SmBookPut(values, id, none);
    for (int id : {113, 114, 115, 116, 117}) SmBookPut(values, id, blank);
    return;
  }
  const SheetMetalReportColumn& c = *column;
  const CString dash = u"-";
  const CString na = mvuLoadString(resourceModule, kSheetMetalNotApplicableText);
  SmBookPut(values, 12, ReportNowText());
  SmBookPut(values, 13, c.materialName);
  SmBookPut(values, 34, mvuLoadString(resourceModule, kSheetMetalProcessText));
  SmBookPut(values, 14, SheetMetalThicknessText(c, 12, resourceModule));
  SmBookPut(values, 113, ReportUnitSymbol(0));
  // Stock types -1 and 1 are described by weight and type 2 by sheet size; for other types the
  // stock row is removed.
  if (c.stockType == -1 || c.stockType == 1) {
    SmBookPut(values, 16, ReportUnitValue(12, c.weight, 2));
    SmBookPut(values, 114, ReportUnitSymbol(1));
    SmBookPut(values, 15, mvuLoadString(resourceModule, kSheetMetalWeightStockText));
  } else if (c.stockType == 2) {
    SmBookPut(values, 16, c.sheetWidth > 0.0 && c.sheetLength > 0.0
                            ? SheetMetalPlainNumber(c.sheetWidth, 2) + u" x " + SheetMetalPlainNumber(c.sheetLength, 2)
                            : CString(u"N/A"));
    SmBookPut(values, 114, ReportUnitSymbol(c.units == 0 ? 21 : 24));
    SmBookPut(values, 15, mvuLoadString(resourceModule, kSheetMetalSheetStockText) + u":");
  } else {
    SmBookPut(values, 15, none);
  }
  SmBookPut(values, 17, c.blankAreaKnown ? SheetMetalPlainNumber(c.blankArea, 4) : CString(kWorkbookBlank));
  SmBookPut(values, 115, ReportUnitSymbol(4));
  SmBookPut(values, 18, mvuLoadString(resourceModule, kSheetMetalMaterialCostText));
  // These defaults cover what a branch below does not set: weight-priced stock has no parts per
  // sheet or sheets per lot, so both stay not applicable.
  CString price = blank, priceUnit = blank, scrap = blank, perSheet = na, sheets = na;
  if (c.stockType == -1 || c.stockType == 1) {
    price = c.detailed ? ReportUnitValue(12, c.materialPricePerMass, 2) : dash;
    priceUnit = ReportUnitSymbol(7) + u"/" + ReportUnitSymbol(1);
    scrap = ReportUnitValue(12, c.blankScrap, 2);
  } else if (c.stockType == 2) {
    // A negative count means there is no nesting; zero still takes the nested branch and is
    // printed as 0.
    if (c.partsPerSheet >= 0) {
      priceUnit = GetUnitSystem() ? GetUnitSystem()->GetRateUnitSymbol(7, 26) : CString();
      scrap = ReportUnitValue(12, c.nestingScrap, 2);
      perSheet = ReportIntText(c.partsPerSheet);
      sheets = ReportIntText(c.sheetsPerLot);
      price = c.detailed ? FormatReportNumber(c.sheetCost) : dash;
    } else {
      // Without a nesting the sheet is priced per mass: its cost over its mass.
      priceUnit = ReportUnitSymbol(7) + u"/" + ReportUnitSymbol(1);
      scrap = na;
      // A sheet costing 60 with a mass of 20 is shown at 3 per unit of mass. A mass of zero gives
      // the not-applicable text instead of a division by zero.
      price = !c.detailed ? dash : c.sheetMass > 0.0 ? FormatReportNumber(c.sheetCost / c.sheetMass) : na;
    }
  }
  SmBookPut(values, 19, price);
  SmBookPut(values, 116, priceUnit);
  SmBookPut(values, 97, scrap);
  SmBookPut(values, 20, ReportIntText(c.quantity));
  SmBookPut(values, 21, ReportIntText(c.lotSize));
  SmBookPut(values, 22, perSheet);
  SmBookPut(values, 23, sheets);
  // The total is printed even when details are off; it is the breakdown below that turns into
  // dashes.
  SmBookPut(values, 24, FormatReportNumber(c.total));
  SmBookPut(values, 117, ReportUnitSymbol(7));
  SmBookPut(values, 25, SmBookTemplateName(c.templatePath));
  SmBookPut(values, 26, GetSheetMetalModeText(c.templateDocType));
  const auto money = [&](double value) { return c.detailed ? FormatReportNumber(value) + u" " + ReportUnitSymbol(7) : dash; };
  const auto share = [&](double value) { return c.detailed ? ReportShare(value, c.total) : dash; };
  SmBookPut(values, 27, money(c.materialCost));
  SmBookPut(values, 28, share(c.materialCost));
  SmBookPut(values, 29, money(c.manufacturingCost));
  SmBookPut(values, 30, share(c.manufacturingCost));
  SmBookPut(values, 33, SheetMetalMarkupLabel(c.markup, resourceModule));
  // The amount is printed without its sign, while the label above receives the signed markup. A
  // markup of -5 prints as 5, and its share is still worked out from -5.
  SmBookPut(values, 31, c.detailed ? ReportUnitValue(3, std::abs(c.markup), 2) : dash);
  SmBookPut(values, 32, share(c.markup));
}

void SheetMetalWorkbookReport::CollectComparison(const SheetMetalReportColumn* column, SmBookValues& values,
                                                 double referenceCost, const SheetMetalReportColumn* baseline) {
  if (!column) {
    SmBookPut(values, 118, kWorkbookRemoveRow);
    SmBookPut(values, 119, kWorkbookRemoveRow);
    SmBookPut(values, 120, kWorkbookBlank);
    return;
  }
  // The baseline's total takes precedence over the cost handed in. The baseline column is passed
  // as its own baseline, so it shows a difference of 0 and its own total as the reference.
  const double reference = baseline ? baseline->total : referenceCost;
  // A total of 110 against a reference of 100 gives 10 percent. References below 1e-8, negative
  // ones included, give 0 so that nothing is divided by zero.
  SmBookPut(values, 118, ReportPercent(reference < 1e-8 ? 0.0 : (column->total - reference) / reference * 100.0));
  SmBookPut(values, 119, ReportUnitValue(12, reference, 2));
  SmBookPut(values, 120, ReportUnitSymbol(7));
}

// The result is true whenever the scan returns; a failure of the spreadsheet program leaves as an
// exception and is handled in Generate.
bool SheetMetalWorkbookReport::FillPartTables(const SheetMetalReportColumn* column, mvuExcelWorkbook& workbook) {
  SmBookPass(*this, column, workbook, partValues, partPlaceholderIds, true).Run();
  return true;
}

// Uses its own values and tag map, so the same id can carry a different text in each column.
bool SheetMetalWorkbookReport::FillBaselineTables(const SheetMetalReportColumn* column, mvuExcelWorkbook& workbook) {
  SmBookPass(*this, column, workbook, baseValues, basePlaceholderIds, false).Run();
  return true;
}

bool SheetMetalWorkbookReport::Generate(const CString& templatePath, const CString& outputPath, double referenceCost,
                                        bool closeAfterSave, bool detailed) {
  mvuExcelWorkbook workbook(templatePath, 1);
  const auto say = [this](UINT id, const CString& detail) {
    if (id == kSheetMetalSaveFailedText) ShowMessage(id);
    else ShowReportMessageFrom(resourceModule, id, detail);
  };
  if (!OpenWorkbookCopy(workbook, templatePath, outputPath, say)) return false;

  // Both maps must be emptied first: stored texts are never overwritten, so those of an earlier
  // run would otherwise win over the new ones.
  partValues.clear();
  baseValues.clear();
  // A baseline of another type fails the cast and is handled as if there were none.
  auto* baseline = body ? dynamic_cast<SheetMetalBaseline*>(body->GetSheetMetalBaseline()) : nullptr;
  bool result = true;
  try {
    PartInterface* part = body ? body->GetPartDocument() : nullptr;
    const CString name = part ? PartReportFileName(part) : CString();
    // Without a part document the name's row is removed; a part whose name is empty keeps the row
    // with a blank.
    SmBookPut(partValues, 0, !part ? kWorkbookRemoveRow : name.IsEmpty() ? kWorkbookBlank : name);
    if (ReportOptions* options = part ? ReportOptionsOf(part) : nullptr)
      CollectWorkbookCompanyFields(*options, partValues, kSmBookCompanyIds);
    std::unique_ptr<SheetMetalReportColumn> base;
    if (baseline) {
      // The base column is read and printed in the baseline's own units; the scope puts the body's back.
      const BaselineNumberFormat units([baseline] { baseline->ApplyUnitSettings(); });
      base = std::make_unique<SheetMetalReportColumn>(ReadSheetMetalBaselineColumn(*baseline, body));
      CollectHeader(base.get(), baseValues);
      CollectComparison(base.get(), baseValues, referenceCost, base.get());
    } else {
      CollectHeader(nullptr, baseValues);
      CollectComparison(nullptr, baseValues, referenceCost, nullptr);
    }
    if (body) {
      ++bodySnapshots;
      // Read after the baseline's unit scope has closed, so this column and its tables are
      // formatted in the body's units.
      const SheetMetalReportColumn current = ReadSheetMetalBodyColumn(*body, detailed);
      CollectHeader(&current, partValues);
      CollectComparison(&current, partValues, referenceCost, base.get());
      FillPartTables(&current, workbook);
    }
    if (base) {
      // The units are needed a second time because table rows are formatted during the scan, not
      // when the header was collected.
      const BaselineNumberFormat units([baseline] { baseline->ApplyUnitSettings(); });
      FillBaselineTables(base.get(), workbook);
    } else {
      // The pass also runs without a baseline, since it is what removes the baseline's rows and
      // tables from the sheet.
      FillBaselineTables(nullptr, workbook);
    }
  } catch (const mrv::office::OfficeError&) {
    ShowMessage(kSheetMetalSaveFailedText);
    result = false;
  }
  // Reached after a failed fill too, so the open workbook is still handed over for finishing, with
  // the result telling whether the fill succeeded.
  return FinishWorkbookReport(workbook, result, closeAfterSave, [this] { ShowMessage(kSheetMetalSaveFailedText); });
}

}  // namespace Weldment
