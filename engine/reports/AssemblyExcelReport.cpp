// The assembly's cost report as a workbook.
#include "AssemblyExcelReport.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <iterator>

#include "AssemblyBaseline.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "PricingNoticeText.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

constexpr UINT kAerNoPath = 3044;
constexpr UINT kAerNoProgram = 3037;
constexpr UINT kAerNoTemplate = 3108;
constexpr UINT kAerNotSaved = 3056;
// This text also stands in for the price of an alternate quantity that is not a whole number, so a
// change to it shows in both tables.
constexpr UINT kAerNoMoldCost = 3272;
constexpr UINT kAerDiscount = 3111;
constexpr UINT kAerMarkup = 3112;

// FillSide compares each value with kAerRemove and deletes the placeholder's row on a match.
// kAerBlank has to be non-empty and different: FillSide skips an empty value and leaves the
// placeholder showing, whereas four spaces overwrite it.
const CString kAerRemove = u" ";
const CString kAerBlank = u"    ";

// emplace keeps the first text stored under an id, so adding an id again changes nothing. Values
// must be cleared between runs for new figures to appear.
void AerAdd(ReportValues& values, int id, const CString& text) { values.emplace(id, text); }

CString AerInt(int64_t value) {
  CString text;
  text.Format(u"%lld", static_cast<long long>(value));
  return text;
}

CString AerNumber(double value) { return ReportValueText(12, value); }

// Deletes the rows in the order given; rows above the sheet's first are not there to delete.
void AerDeleteRows(mvuExcelWorkbook& workbook, std::initializer_list<int> rows, int column) {
  // Each row number is applied to the sheet as the previous deletion left it. Callers therefore
  // list rows bottom first: removing row 9 leaves rows 8 and 7 where they were, while naming row 9
  // twice also takes the row that moved up into its place.
  for (int row : rows)
    if (row >= 1) workbook.DeleteRow(row, column);
}

// Removes `count` rows around the placeholder's row: with `endingAt`, the rows up to it; otherwise the
// row below it, it and the rows above. Answers the row the scan resumes at.
int AerRemoveRows(mvuExcelWorkbook& workbook, int row, int column, int count, bool endingAt) {
  // With row 10 and count 3, this deletes rows 10, 9 and 8 and answers 8, where the row that
  // followed the block now stands.
  if (endingAt) {
    for (int i = 0; i < count; ++i) AerDeleteRows(workbook, {row - i}, column);
    return std::max(row - (count - 1), 0);
  }
  // Deleting the same number twice takes the placeholder's row and the one below it. With row 10
  // and count 5, old rows 10 and 11 go first, then 9, 8 and 7, and the answer is 7. The lower
  // bound of 0 matters near the top of the sheet, where FillSide restarts at row 1.
  AerDeleteRows(workbook, {row, row}, column);
  for (int i = 1; i <= count - 2; ++i) AerDeleteRows(workbook, {row - i}, column);
  return std::max(row - (count - 2), 0);
}

// The rows of a table from the placeholder's row down: the blank rows for every row after the first are
// inserted below it in one move of the rows underneath, as one inserted per further row would leave them.
template <class Row, class Write>
int AerWriteRows(mvuExcelWorkbook& workbook, const std::vector<Row>& rows, int row, int column, Write&& write) {
  // The placeholder's own row takes the first item, so three items at row 10 need two inserted
  // rows, fill rows 10 to 12 and answer 13. An empty list inserts and writes nothing and answers
  // the starting row, which callers compare with to detect an empty table.
  if (rows.size() > 1) workbook.InsertRows(row, column, static_cast<int>(rows.size() - 1));
  int at = row;
  for (const Row& item : rows) {
    write(item, at);
    ++at;
  }
  return at;
}

// Kinds 0 to 6 take their text from the resource module, and kind 0 is split further by its
// process text. Every other kind gets the literal at the end, which is the same whatever resources
// are loaded.
CString AerMethodText(const ComponentCostRow& row, HMODULE resources) {
  switch (row.kind) {
    case 0: return mvuLoadString(resources, row.processText == CString(u"Machining") ? 3329 : 3320);
    case 1: return mvuLoadString(resources, 3317);
    case 2: return mvuLoadString(resources, 3322);
    case 3: return mvuLoadString(resources, 3415);
    case 4: return mvuLoadString(resources, 3410);
    case 5: return mvuLoadString(resources, 3411);
    case 6: return mvuLoadString(resources, 3412);
    default: return u"Multibody";
  }
}

// Ties a record kind to the placeholder ids of its table and of its two totals. HandleTable looks
// up by table id and WriteCustomOperationTable by kind; table 42, for example, lists the records
// of kind 3 and fills totals 60 and 68.
struct AerCustomIds {
  int kind;
  int table;
  int amountTotal;
  int costTotal;
};

constexpr AerCustomIds kAerCustomTables[] = {{8, 40, 58, 66}, {2, 41, 59, 67}, {3, 42, 60, 68}, {1, 43, 61, 69},
                                             {4, 44, 62, 70}, {5, 45, 63, 71}, {9, 46, 64, 72}, {7, 47, 65, 73}};

// Answers null for an id without a custom table; HandleTable then leaves the cell as it is.
const AerCustomIds* AerCustomTable(int tableId) {
  for (const AerCustomIds& ids : kAerCustomTables)
    if (ids.table == tableId) return &ids;
  return nullptr;
}

// Must agree with the ids HandleTable deals with: 40 to 47 reach its default branch through
// kAerCustomTables, the others have their own case. A table id left out here would be looked up
// among the plain values instead, and its rows would not be written.
bool AerIsTableId(int id) {
  return id == 30 || (id >= 33 && id <= 36) || (id >= 38 && id <= 48) || id == 107 || (id >= 110 && id <= 112) ||
         id == 132;
}

// A workbook already closed (or never opened) has nothing to discard.
void AerCloseUnsaved(mvuExcelWorkbook& workbook) {
  // Generate also calls this from its exception handler, where an OfficeError escaping from the
  // close would skip the Quit that follows.
  try {
    workbook.CloseWorkbookWithoutSaving();
  } catch (const mrv::office::OfficeError&) {
  }
}

}  // namespace

// ---- table writers ----

int WriteComponentTable(mvuExcelWorkbook& workbook, const std::vector<ComponentCostRow>& rows, int row, int column,
                        ReportValues& values, int listKind, HMODULE resources) {
  // List kind 0 has an extra method column after the name, and m shifts the later columns to make
  // room. From column 2, kind 0 puts name, method, count, unit cost, total cost and template in
  // columns 2 to 7; the other kinds use columns 2 to 6 without the method.
  double unitSum = 0.0, totalSum = 0.0;
  const int m = listKind == 0 ? column + 1 : column;
  const int end = AerWriteRows(workbook, rows, row, column, [&](const ComponentCostRow& item, int at) {
    workbook.SetCellText(at, column, item.name);
    if (listKind == 0) workbook.SetCellText(at, column + 1, AerMethodText(item, resources));
    workbook.SetCellText(at, m + 1, AerInt(item.instanceCount));
    // The sums below use the numbers that come with the printed texts, not the record's own costs,
    // so cells and totals share one source.
    const PrintedComponentCosts printed = PrintComponentCosts(item);
    workbook.SetCellText(at, m + 2, printed.unit);
    workbook.SetCellText(at, m + 3, printed.total);
    workbook.SetCellText(at, m + 4, item.templateName);
    unitSum += printed.unitValue;
    totalSum += printed.totalValue;
    return true;
  });
  // The kinds use the id pairs 96 and 97, 98 and 99, or 100 and 101. FillSide looks a value up
  // when it reaches the placeholder, so the totals' cells must come after the table in the scan,
  // which goes row by row and left to right.
  const int unitId = listKind == 0 ? 96 : listKind == 1 ? 98 : 100;
  AerAdd(values, unitId, AerNumber(unitSum));
  AerAdd(values, unitId + 1, AerNumber(totalSum));
  return end;
}

// List kinds 0 and 1 get costs, template names and a total under id 129 or 131. Any other kind,
// such as the -1 HandleTable passes for table 112, gets names and counts alone and adds no total.
int WriteSubassemblyTable(mvuExcelWorkbook& workbook, const std::vector<ComponentCostRow>& rows, int row, int column,
                          ReportValues& values, int listKind) {
  double totalSum = 0.0;
  const int end = AerWriteRows(workbook, rows, row, column, [&](const ComponentCostRow& item, int at) {
    workbook.SetCellText(at, column, item.name);
    workbook.SetCellText(at, column + 1, AerInt(item.instanceCount));
    const PrintedComponentCosts printed = PrintComponentCosts(item);
    if (listKind == 0 || listKind == 1) {
      workbook.SetCellText(at, column + 2, printed.unit);
      workbook.SetCellText(at, column + 3, printed.total);
      workbook.SetCellText(at, column + 4, item.templateName);
    }
    totalSum += printed.totalValue;
    return true;
  });
  if (listKind == 0) AerAdd(values, 129, AerNumber(totalSum));
  if (listKind == 1) AerAdd(values, 131, AerNumber(totalSum));
  return end;
}

int WriteSetupCostTable(mvuExcelWorkbook& workbook, const std::vector<BaselineValueItem>& rows, int row, int column,
                        ReportValues& values) {
  // Adds the unrounded values and formats the sum once at the end.
  double sum = 0.0;
  const int end = AerWriteRows(workbook, rows, row, column, [&](const BaselineValueItem& item, int at) {
    workbook.SetCellText(at, column, item.name);
    workbook.SetCellText(at, column + 1, AerNumber(item.value));
    sum += item.value;
    return true;
  });
  AerAdd(values, 53, AerNumber(sum));
  return end;
}

namespace {

// Shared by both bead tables, which have the same four columns and differ in the ids that receive
// their amount and cost totals.
int AerWriteBeads(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, int row, int column,
                  ReportValues& values, int amountId, int costId) {
  double amounts = 0.0, costs = 0.0;
  const int end = AerWriteRows(workbook, rows, row, column, [&](const BaselineWeldBeadItem& item, int at) {
    workbook.SetCellText(at, column, item.name);
    workbook.SetCellText(at, column + 1, item.kindText);
    workbook.SetCellText(at, column + 2, AerNumber(item.amount));
    workbook.SetCellText(at, column + 3, AerNumber(item.cost));
    amounts += item.amount;
    costs += item.cost;
    return true;
  });
  AerAdd(values, amountId, AerNumber(amounts));
  AerAdd(values, costId, AerNumber(costs));
  return end;
}

}  // namespace

int WriteWeldBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, int row, int column,
                       ReportValues& values) {
  return AerWriteBeads(workbook, rows, row, column, values, 49, 50);
}

int WriteFilletBeadTable(mvuExcelWorkbook& workbook, const std::vector<BaselineWeldBeadItem>& rows, int row,
                         int column, ReportValues& values) {
  return AerWriteBeads(workbook, rows, row, column, values, 51, 52);
}

int WriteCustomOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows, int row,
                              int column, ReportValues& values, int kind) {
  double amounts = 0.0, costs = 0.0;
  int64_t counts = 0;
  // Kinds 0 and 6 have no amount column, so their cost moves one column left, into the cell right
  // after the name.
  const bool hasAmountColumn = kind != 0 && kind != 6;
  // The incoming list mixes the kinds. Filtering first gives the right number of inserted rows,
  // and a kind without records answers the starting row, on which HandleTable removes the table.
  std::vector<NamedCostRecord> ofKind;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(ofKind),
               [kind](const NamedCostRecord& item) { return item.kind == kind; });
  const int end = AerWriteRows(workbook, ofKind, row, column, [&](const NamedCostRecord& item, int at) {
    workbook.SetCellText(at, column, item.name);
    // The amount column depends on the kind: kinds 1 and 5 show the record's value, each in its
    // own format, and the others that have the column show its count.
    if (kind == 1) workbook.SetCellText(at, column + 1, ReportValueText(1, item.value));
    else if (kind == 5) workbook.SetCellText(at, column + 1, FormatMinutesHMS(item.value));
    else if (hasAmountColumn) workbook.SetCellText(at, column + 1, AerInt(item.count));
    workbook.SetCellText(at, hasAmountColumn ? column + 2 : column + 1, AerNumber(item.cost));
    amounts += item.value;
    counts += item.count;
    costs += item.cost;
    return true;
  });
  int amountId = 58, costId = 66;
  for (const AerCustomIds& ids : kAerCustomTables)
    if (ids.kind == kind) amountId = ids.amountTotal, costId = ids.costTotal;
  // Totals are added only when at least one row was written.
  if (end > row) {
    // The total is formatted like the column above it: kinds 1 and 5 sum the values, the others
    // sum the counts.
    AerAdd(values, amountId,
           kind == 1 ? ReportValueText(1, amounts) : kind == 5 ? FormatMinutesHMS(amounts) : AerInt(counts));
    AerAdd(values, costId, AerNumber(costs));
  }
  return end;
}

// Picks the records of kind 10 from the same mixed list that feeds the custom tables; that kind
// has no entry in kAerCustomTables. Its count and cost totals go to ids 133 and 134.
int WriteAssemblyOperationTable(mvuExcelWorkbook& workbook, const std::vector<NamedCostRecord>& rows, int row,
                                int column, ReportValues& values) {
  double costs = 0.0;
  int64_t counts = 0;
  std::vector<NamedCostRecord> operations;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(operations),
               [](const NamedCostRecord& item) { return item.kind == 10; });
  const int end = AerWriteRows(workbook, operations, row, column, [&](const NamedCostRecord& item, int at) {
    workbook.SetCellText(at, column, item.name);
    workbook.SetCellText(at, column + 1, AerInt(item.count));
    workbook.SetCellText(at, column + 2, AerNumber(item.cost));
    counts += item.count;
    costs += item.cost;
    return true;
  });
  if (end > row) {
    AerAdd(values, 133, AerInt(counts));
    AerAdd(values, 134, AerNumber(costs));
  }
  return end;
}

// Writes one name per row and adds no totals, so unlike the other table writers it needs no values
// map.
int WriteNameList(mvuExcelWorkbook& workbook, const std::vector<CString>& names, int row, int column) {
  return AerWriteRows(workbook, names, row, column, [&](const CString& name, int at) {
    workbook.SetCellText(at, column, name);
    return true;
  });
}

// ---- the report ----

AssemblyExcelReport::~AssemblyExcelReport() = default;

// Must run before Generate, which reads the configuration and baseline through the owner and finds
// placeholders through these tables. Each table maps a placeholder's text to its id; the two sides
// have separate tables because both are filled in the same workbook.
void AssemblyExcelReport::Init(ModelInterface* reportOwner, HMODULE resources, ReportTagIds currentTags,
                               ReportTagIds baseTags) {
  owner = reportOwner;
  resourceModule = resources;
  currentTagIds = std::move(currentTags);
  baseTagIds = std::move(baseTags);
}

int AssemblyExcelReport::WriteTopCostTable(mvuExcelWorkbook& workbook, const std::vector<TopPartRow>& rows, int row,
                                           int column, ReportValues& values) {
  double molds = 0.0, materials = 0.0, manufacturing = 0.0, totals = 0.0;
  // The mould costs are summed ahead of the rows because each row must already know whether the
  // whole column is empty. When the sum is below 0.0001, every mould cell and the total under id
  // 95 show the replacement text instead of a figure.
  for (const TopPartRow& item : rows) molds += item.moldCost;
  const bool noMold = molds < 1e-4;
  const CString noMoldText = mvuLoadString(resourceModule, kAerNoMoldCost);
  const int end = AerWriteRows(workbook, rows, row, column, [&](const TopPartRow& item, int at) {
    workbook.SetCellText(at, column, item.partName);
    workbook.SetCellText(at, column + 1, item.configurationName);
    workbook.SetCellText(at, column + 2, AerNumber(item.materialCost));
    workbook.SetCellText(at, column + 3, AerNumber(item.manufacturingCost));
    workbook.SetCellText(at, column + 4, noMold ? noMoldText : AerNumber(item.moldCost));
    workbook.SetCellText(at, column + 5, ReportFigureText(AerNumber(item.cost), false, item.notCostedBodies));
    // The totals add the figures as printed, so the column adds up.
    materials += ReadPrintedNumber(AerNumber(item.materialCost));
    manufacturing += ReadPrintedNumber(AerNumber(item.manufacturingCost));
    totals += ReadPrintedNumber(AerNumber(item.cost));
    return true;
  });
  AerAdd(values, 92, AerNumber(materials));
  AerAdd(values, 93, AerNumber(manufacturing));
  AerAdd(values, 95, noMold ? noMoldText : AerNumber(molds));
  AerAdd(values, 94, AerNumber(totals));
  return end;
}

int AssemblyExcelReport::WriteAlternateQuantities(mvuExcelWorkbook& workbook, AssemblyConfigInterface* configuration,
                                                  int row, int column, bool& written) {
  written = false;
  ReportOptions* options = configuration ? ReportOptionsOf(ReportOwnerAssembly(*configuration)) : nullptr;
  // The first published quantity goes into the placeholder's row, and each later one gets a row
  // inserted below the last one written. Two quantities starting at row 20 fill rows 20 and 21,
  // and the answer is 22. Quantities that are unpublished or empty take no row.
  int at = row;
  if (options) {
    for (int i = 0; i < 5; ++i) {
      if (!options->publishQuantity[i] || options->quantity[i].IsEmpty()) continue;
      // Each further quantity gets a row of its own: the template's rows below are not written over.
      if (written) workbook.InsertRow(at - 1, column);
      const CString& text = options->quantity[i];
      workbook.SetCellText(at, column, text);
      // Only text that reads as a whole number is converted and costed; anything else is still
      // listed, with the replacement text in the price cell.
      workbook.SetCellText(at, column + 1,
                           IsIntegerText(text)
                               ? FormatReportNumber(AssemblyCostAtQuantity(
                                     configuration, static_cast<int32_t>(std::strtol(text.ToUtf8().c_str(), nullptr, 10))))
                               : mvuLoadString(resourceModule, kAerNoMoldCost));
      written = true;
      ++at;
    }
  }
  // Clears the placeholder's cell only. HandleTable sees that nothing was written and deletes this
  // row and the three above it.
  if (!written) workbook.SetCellText(row, column, kAerBlank);
  return at;
}

// Separates a field that is not published, whose row is deleted, from one published without text,
// whose row stays with a blank cell. The values are assigned directly into the current side's map,
// so the baseline side has none of them.
void AssemblyExcelReport::AddContactValues(const ReportOptions& options) {
  auto set = [this](int id, int publish, const CString& text) {
    currentValues[id] = !publish ? kAerRemove : text.IsEmpty() ? kAerBlank : text;
  };
  set(77, options.publishCompany, options.company);
  CString address;
  if (!options.address1.IsEmpty() || !options.address2.IsEmpty()) address = options.address1 + u", " + options.address2;
  set(78, options.publishAddress, address);
  set(79, options.publishUrl, options.webAddress);
  set(81, options.publishName, options.contactName);
  set(82, options.publishTitle, options.contactTitle);
  set(84, options.publishPhone, options.contactPhone);
  set(83, options.publishEmail, options.contactEmail);
}

// The seven quote fields fill ids 85 to 91 in order, under the same rule as the contact fields:
// unpublished removes the row, empty blanks the cell.
void AssemblyExcelReport::AddQuoteValues(const ReportOptions& options) {
  for (int i = 0; i < 7; ++i)
    currentValues[85 + i] =
        !options.publishQuote[i] ? kAerRemove : options.quoteText[i].IsEmpty() ? kAerBlank : options.quoteText[i];
}

// Null figures mean the side has no data. The ids then get removal marks instead of texts, so the
// later scan takes the block out of the sheet.
void AssemblyExcelReport::AddSideValues(const AssemblySideFigures* figures, ReportValues& values) {
  CString name;
  GetReportName(name);
  if (figures) {
    AerAdd(values, 0, name.IsEmpty() ? kAerBlank : name);
    AerAdd(values, 7, ReportDateTimeText());
    // A weight below 0.0001 prints as a dash instead of a figure.
    AerAdd(values, 8, figures->weight < 1e-4 ? CString(u"-") : AerNumber(figures->weight));
    AerAdd(values, 9, figures->stockWeight < 1e-4 ? CString(u"-") : AerNumber(figures->stockWeight));
    AerAdd(values, 10, AerInt(figures->quantity));
    AerAdd(values, 11, AerInt(figures->lotSize));
    AerAdd(values, 12, FormatReportNumber(figures->totalCost));
    // Without a template the cell shows nothing rather than its placeholder.
    AerAdd(values, 13, figures->templateName.IsEmpty() ? kAerBlank : figures->templateName);
  } else {
    for (int id : {0, 7, 8, 9, 10, 11, 12, 13}) AerAdd(values, id, kAerRemove);
  }
  // The breakdown.
  auto* assembly = AssemblyWrapperOf(owner);
  // Rolling up by level changes the first three labels of the breakdown; the fourth is the same
  // either way. Without an assembly wrapper the ordinary labels apply.
  const bool bySubassembly = assembly && assembly->IsRollUpByLevel();
  if (figures) {
    const double total = figures->totalCost;
    const UINT labels[] = {bySubassembly ? 3598u : 3595u, bySubassembly ? 3599u : 3596u,
                           bySubassembly ? 3600u : 3597u, 3601u};
    for (int i = 0; i < 4; ++i) AerAdd(values, 26 + i, mvuLoadString(resourceModule, labels[i]));
    const double costs[] = {figures->calculatedCost, figures->purchasedCost, figures->partshelfCost,
                            figures->operationsCost};
    // Costs and percentages alternate: the third cost, at index 2, goes to id 19 and its share of
    // the total to id 20.
    for (int i = 0; i < 4; ++i) {
      AerAdd(values, 15 + 2 * i, ReportValueText(3, costs[i]));
      AerAdd(values, 16 + 2 * i, ReportPercentText(costs[i], total));
    }
    const double markup = figures->markup;
    // The sign is carried by the label: a markup of -50 is printed as 50 beside the discount text.
    AerAdd(values, 23, mvuLoadString(resourceModule, markup < 0.0 ? kAerDiscount : kAerMarkup));
    AerAdd(values, 24, ReportValueText(3, markup < 0.0 ? -markup : markup));
    AerAdd(values, 25, ReportPercentText(markup, total));
  } else {
    // Amounts get the removal mark and percentages only a blank. Where both stand in one row, a
    // single deletion is enough, and a second mark could take a neighbouring row as well.
    for (int id : {15, 17, 19, 21, 24}) AerAdd(values, id, kAerRemove);
    for (int id : {16, 18, 20, 22, 25}) AerAdd(values, id, kAerBlank);
  }
  // The unit texts do not depend on the figures, so they are added for a side without data too.
  const CString perUnit = ReportUnitText(7) + u"/" + ReportUnitText(27);
  AerAdd(values, 74, perUnit);
  AerAdd(values, 75, perUnit);
  AerAdd(values, 56, ReportUnitText(0));
  AerAdd(values, 57, ReportUnitText(17));
  AerAdd(values, 127, perUnit);
}

void AssemblyExcelReport::AddCurrentValues(AssemblyConfigInterface* configuration, ReportValues& values) {
  if (!configuration) {
    AddSideValues(nullptr, values);
    return;
  }
  const AssemblySideFigures figures = ReadCurrentFigures(*configuration);
  AddSideValues(&figures, values);
}

void AssemblyExcelReport::AddBaselineValues(AssemblyBaseline* baseline, ReportValues& values) {
  if (!baseline) {
    AddSideValues(nullptr, values);
    return;
  }
  const AssemblySideFigures figures = ReadBaselineFigures(*baseline);
  AddSideValues(&figures, values);
}

// Writes or removes the table whose placeholder is at this cell and answers the row where FillSide
// goes on: the one after the last row written, or the one AerRemoveRows gives. Answering the same
// row means nothing was moved.
int AssemblyExcelReport::HandleTable(int id, bool current, AssemblyConfigInterface* configuration,
                                     const AssemblySideRows& rows, mvuExcelWorkbook& workbook, int row, int column,
                                     ReportValues& values) {
  // The count is the number of template rows the table occupies: the row below the placeholder,
  // its own row, and count - 2 above. It has to match the template, or removing an empty table
  // would take too many or too few rows.
  auto listed = [&](bool empty, auto&& write, int count) {
    return empty ? AerRemoveRows(workbook, row, column, count, false) : write();
  };
  switch (id) {
    case 30:
      return listed(rows.topTen.empty(), [&] { return WriteTopCostTable(workbook, rows.topTen, row, column, values); }, 5);
    case 33: case 34: case 35: {
      // Tables 33, 34 and 35 map to lists 0, 1 and 2, and the same number selects the columns and
      // total ids in WriteComponentTable.
      const int kind = id - 33;
      return listed(rows.parts[kind].empty(),
                    [&] { return WriteComponentTable(workbook, rows.parts[kind], row, column, values, kind, resourceModule); },
                    4);
    }
    case 36:
      return listed(rows.setups.empty(), [&] { return WriteSetupCostTable(workbook, rows.setups, row, column, values); }, 4);
    case 38:
      return listed(rows.weldBeads.empty(), [&] { return WriteWeldBeadTable(workbook, rows.weldBeads, row, column, values); }, 5);
    case 39:
      return listed(rows.filletBeads.empty(),
                    [&] { return WriteFilletBeadTable(workbook, rows.filletBeads, row, column, values); }, 5);
    case 48: {
      // This list has no row of its own below the names, so when empty it is removed upwards: the
      // placeholder's row and the two above.
      const int end = WriteNameList(workbook, rows.excludedNames, row, column);
      return end == row ? AerRemoveRows(workbook, row, column, 3, true) : end;
    }
    case 107: {
      // The alternate quantities are the current side's, for an assembly only.
      if (!current || !configuration || !ReportOwnerAssembly(*configuration)) return row;
      bool written = false;
      const int end = WriteAlternateQuantities(workbook, configuration, row, column, written);
      return written ? end : AerRemoveRows(workbook, row, column, 4, true);
    }
    case 110: case 111: case 112: {
      const int index = id - 110;
      // Table 112 reads the third list but passes -1, which leaves out the cost columns and the
      // total.
      const int kind = id == 112 ? -1 : index;
      return listed(rows.subAssemblies[index].empty(),
                    [&] { return WriteSubassemblyTable(workbook, rows.subAssemblies[index], row, column, values, kind); },
                    3);
    }
    case 132: {
      const int end = WriteAssemblyOperationTable(workbook, rows.assemblyOperations, row, column, values);
      return end == row ? AerRemoveRows(workbook, row, column, 5, false) : end;
    }
    default: {
      const AerCustomIds* ids = AerCustomTable(id);
      if (!ids) return row;
      const int end = WriteCustomOperationTable(workbook, rows.customOperations, row, column, values, ids->kind);
      return end == row ? AerRemoveRows(workbook, row, column, 5, false) : end;
    }
  }
}

// Scans the used range cell by cell, replacing placeholders and moving r whenever rows are
// inserted or deleted. A cell that matches no tag is left alone, which lets the other side's
// placeholders survive for their own pass. hasData decides how many rows a removal mark takes.
bool AssemblyExcelReport::FillSide(bool current, AssemblyConfigInterface* configuration, const AssemblySideRows& rows,
                                   bool hasData, mvuExcelWorkbook& workbook, ReportValues& values,
                                   const ReportTagIds& tags) {
  long rowCount = 1, columnCount = 1;
  workbook.GetUsedRangeSize(rowCount, columnCount);
  for (long r = 1; r <= rowCount; ++r) {
    for (long c = 1; c <= columnCount; ++c) {
      // Deletions near the top can bring r down to 0. Leaving the column loop lets the outer
      // increment continue at row 1.
      if (r < 1) break;
      const CString text = workbook.GetCellText(static_cast<int>(r), static_cast<int>(c));
      if (text.IsEmpty()) continue;
      const auto tag = tags.find(text);
      if (tag == tags.end()) {
        // A placeholder between the first "(" and the next ")" is replaced in place.
        const int open = text.Find(u'(');
        // Only the first pair of parentheses is examined, and the parentheses themselves stay. If
        // X stands for the text kg, "Weight (X) net" becomes "Weight (kg) net".
        if (open < 0) continue;
        const CString rest = text.Mid(open + 1);
        const int close = rest.Find(u')');
        if (close < 0) continue;
        const auto inner = tags.find(rest.Left(close));
        if (inner == tags.end()) continue;
        const auto value = values.find(inner->second);
        if (value == values.end()) continue;
        workbook.SetCellText(static_cast<int>(r), static_cast<int>(c),
                             text.Left(open + 1) + value->second + rest.Mid(close));
        continue;
      }
      const int id = tag->second;
      const long r0 = r;
      if (AerIsTableId(id)) {
        r = HandleTable(id, current, configuration, rows, workbook, static_cast<int>(r), static_cast<int>(c), values);
      } else {
        const auto value = values.find(id);
        // An id without a value, or with an empty one, keeps its placeholder in the cell.
        if (value == values.end() || value->second.IsEmpty()) continue;
        if (value->second == kAerRemove) {
          const int row = static_cast<int>(r);
          // Without data, id 7 closes a block of five rows, and ids 10, 12 and 15 blocks of three.
          // For id 7 in row 12, rows 12 to 8 go and r becomes 7, so the next pass of the outer
          // loop reads the row that moved up into row 8 from its first column.
          if (!hasData && id == 7) {
            AerDeleteRows(workbook, {row, row - 1, row - 2, row - 3, row - 4}, static_cast<int>(c));
            r = std::max(row - 5, 0);
          } else if (!hasData && (id == 10 || id == 12 || id == 15)) {
            AerDeleteRows(workbook, {row, row - 1, row - 2}, static_cast<int>(c));
            r = std::max(row - 3, 0);
          } else {
            AerDeleteRows(workbook, {row}, static_cast<int>(c));
            r = row - 1;
          }
        } else {
          workbook.SetCellText(static_cast<int>(r), static_cast<int>(c), value->second);
        }
      }
      // Rows written by a table push the rest of the sheet down, so the limit grows with them;
      // otherwise the last rows would not be scanned. Deletions do not lower it, which just means
      // some empty cells are read at the end.
      if (r > r0) rowCount += r - r0;
    }
  }
  return true;
}

// Without a configuration the row lists stay empty, so the tables are removed instead of filled.
bool AssemblyExcelReport::FillCurrentSide(AssemblyConfigInterface* configuration, mvuExcelWorkbook& workbook,
                                          ReportValues& values, const ReportTagIds& tags) {
  AssemblySideRows rows;
  if (configuration) GatherCurrentRows(*configuration, rows);
  return FillSide(true, configuration, rows, configuration != nullptr, workbook, values, tags);
}

// Passes no configuration, since the alternate quantities belong to the current side. A missing
// baseline gives empty lists and hasData false, which removes the baseline's blocks.
bool AssemblyExcelReport::FillBaselineSide(AssemblyBaseline* baseline, mvuExcelWorkbook& workbook,
                                           ReportValues& values, const ReportTagIds& tags) {
  AssemblySideRows rows;
  if (baseline) GatherBaselineRows(*baseline, rows);
  return FillSide(false, nullptr, rows, baseline != nullptr, workbook, values, tags);
}

std::unique_ptr<mvuExcelWorkbook> AssemblyExcelReport::MakeWorkbook(const CString& templatePath) {
  return std::make_unique<mvuExcelWorkbook>(templatePath, 1);
}

// Saves the template under the output path, closes it, then opens and fills that copy. The current
// side is filled before the baseline, and each early return after a successful Connect quits the
// program first. The cost argument is not used.
bool AssemblyExcelReport::Generate(const CString& templatePath, const CString& outputPath, double /*cost*/,
                                   bool closeWhenDone) {
  if (templatePath.IsEmpty() || outputPath.IsEmpty()) {
    ShowMessage(kAerNoPath, CString());
    return false;
  }
  const std::unique_ptr<mvuExcelWorkbook> book = MakeWorkbook(templatePath);
  mvuExcelWorkbook& workbook = *book;
  if (!workbook.Connect()) {
    ShowMessage(kAerNoProgram, CString());
    return false;
  }
  if (!workbook.OpenWorkbook(templatePath)) {
    ShowMessage(kAerNoTemplate, workbook.OpenFailure(templatePath));
    workbook.Quit();
    return false;
  }
  try {
    // With alerts on, Excel would stop to ask before replacing an existing file. The setting is
    // restored only if this call changed it.
    const bool alertsChanged = workbook.SetDisplayAlerts(false);
    const bool saved = workbook.RefreshAndSaveAs(outputPath);
    if (alertsChanged) workbook.SetDisplayAlerts(true);
    // Without the copy the open workbook is the template itself: it is never filled nor saved.
    AerCloseUnsaved(workbook);
    if (!saved) {
      workbook.Quit();
      ShowMessage(kAerNotSaved, CString());
      return false;
    }
    if (!workbook.OpenWorkbook(outputPath)) {
      workbook.Quit();
      ShowMessage(kAerNoTemplate, outputPath);
      return false;
    }
    // AerAdd does not overwrite, so values left from an earlier run would be printed again in this
    // one.
    currentValues.clear();
    baseValues.clear();
    auto* assembly = AssemblyWrapperOf(owner);
    AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
    // This ends the run without a message; the same goes for an exception caught below.
    if (!configuration) {
      AerCloseUnsaved(workbook);
      workbook.Quit();
      return false;
    }
    AssemblyBaseline* baseline = assembly->GetBaseline();
    if (ReportOptions* options = ReportOptionsOf(ReportOwnerAssembly(*configuration))) {
      AddContactValues(*options);
      AddQuoteValues(*options);
    }
    AddCurrentValues(configuration, currentValues);
    AddBaselineValues(baseline, baseValues);
    // This pass can shift the baseline's rows up or down. That does no harm, because the second
    // pass measures the used range again and finds its placeholders by text, not by position.
    FillCurrentSide(configuration, workbook, currentValues, currentTagIds);
    bool result = FillBaselineSide(baseline, workbook, baseValues, baseTagIds);
    workbook.GoToFirstCell();
    workbook.SetAlignment(0);
    workbook.SetVisible(!closeWhenDone);
    // A failed save changes the answer but does not end the run: the workbook is still handed to
    // the user or closed below.
    if (!workbook.Save()) {
      ShowMessage(kAerNotSaved, CString());
      result = false;
    }
    // With user control set, Excel stays open for the user after the program lets go of it.
    workbook.SetUserControl(!closeWhenDone);
    if (closeWhenDone) {
      workbook.CloseWorkbook();
      // The Excel instance may hold other workbooks. It is quit only when none is left; otherwise
      // it is shown again, since it was hidden above for closing.
      if (workbook.GetWorkbookCount() == 0) workbook.Quit();
      else workbook.SetVisible(true);
    }
    return result;
  } catch (const std::exception&) {
    // The open workbook is the report's copy, never the template.
    AerCloseUnsaved(workbook);
    workbook.Quit();
    return false;
  }
}

}  // namespace Weldment
