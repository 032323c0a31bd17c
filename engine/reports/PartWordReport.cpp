// The part's report as a Word document: the field table's keys marked and filled from the current costing and its
// baseline.
#include <cmath>
#include <ctime>
#include <set>

#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "ModelViewState.h"
#include "MultiBodyBaseline.h"
#include "PartDoc.h"
#include "PartReport.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportDocumentSteps.h"
#include "ReportPictures.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "office/OfficeError.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Fills a Word template with the costing of a part and saves it as the report. CreateFromTemplate
// opens the template and Write does the rest in a fixed order: mark the placeholders, insert
// pictures, fill the general fields, write the current section, write or remove the baseline
// section, save and release Word. UpdateFromTemplate takes the same path over an existing report.
// Both sections share WriteDetailed and WriteTables, which find their placeholders through the id
// map they are given. TakeTags has to run first, as it supplies those maps and the part.
// `showDetails` is shared state that changes between the two sections.
constexpr UINT kWordNoApplicationText = 3037;
constexpr UINT kWordNoOutputText = 3044;
constexpr UINT kWordSaveFailedText = 3056;
constexpr UINT kWordTemplateNotOpenedText = 3108;
constexpr UINT kWordDiscountText = 3111;
constexpr UINT kWordMarkupText = 3112;
constexpr UINT kWordPartCaptionText = 3300;
constexpr UINT kWordEstimatedCostText = 3307;
constexpr UINT kWordTotalQuantityText = 3591;
constexpr UINT kWordMoldLabelText = 3494;
constexpr UINT kWordMachinedSheetMetalText = 3329;
constexpr UINT kWordPlasticText = 3410;
constexpr UINT kWordCastingText = 3411;
constexpr UINT kWordPrintedText = 3412;

// Looked up in singleIds; its tag marks where the baseline section begins.
constexpr int kWordBaselineSectionId = 4;

}  // namespace

// Has to run before CreateFromTemplate or UpdateFromTemplate: without a part Write gives up, and
// without the id maps Key finds no placeholder. The part is held by plain pointer, so it must
// outlive the report run. `showDetails` is not taken over, because CreateFromTemplate sets it from
// its own argument.
void PartWordReport::TakeTags(const PartReport& report) {
  singleKeys = report.singleKeys;
  currentKeys = report.currentKeys;
  baseKeys = report.baseKeys;
  singleIds = report.singleIds;
  currentIds = report.currentIds;
  baseIds = report.baseIds;
  owner = report.owner;
  part = report.part;
  resourceModule = report.resourceModule;
}

// An unknown id gives an empty key and is not reported, so a wrong id in a writer shows up only as
// a placeholder left unfilled.
CString PartWordReport::Key(const std::map<int, CString>& ids, int id) {
  const auto found = ids.find(id);
  return found == ids.end() ? CString() : found->second;
}

// For sums and for rows that always have a cost. It does not know the mark for an uncosted body; a
// figure that may hold that mark has to go through ReportRowCost.
CString PartWordReport::CostText(double value) const {
  return showDetails ? ReportUnitValue(12, value, 2) : CString(u"-");
}

// Each step that can fail before the writing shows its own message and returns false, in a quiet
// run too. The output path is checked first, so that a missing one is reported before Word is
// contacted.
bool PartWordReport::CreateFromTemplate(const CString& templatePath, const CString& outputPath, double value,
                                        bool quiet, bool showDetailed) {
  showDetails = showDetailed ? 1 : 0;
  if (outputPath.IsEmpty()) {
    ShowMessage(kWordNoOutputText, CString());
    return false;
  }
  if (!word.Connect()) {
    ShowMessage(kWordNoApplicationText, CString());
    return false;
  }
  if (!word.OpenDocument(templatePath)) {
    ShowMessage(kWordTemplateNotOpenedText, word.OpenFailure(templatePath));
    return false;
  }
  const bool written = Write(outputPath, value, true, quiet);
  // Write returns early with the document still open when there is nothing to report or no file
  // name. This closes it then; after a failed save Write has already released Word itself.
  if (!written && word.Document() != nullptr) {
    word.CloseDocument();
    word.Release();
  }
  return written;
}

bool PartWordReport::Write(const CString& outputPath, double value, bool mark, bool quiet) {
  if (!part) return false;
  MultiBodyBaseline* baseline = BaselineOf(part);
  ConfigurationData* configuration = CurrentConfigurationOf(part);
  // One side is enough: a part may have a baseline without a current configuration, or the other
  // way round.
  if (!baseline && !configuration) return false;
  // The writers address places in the document by tag, so the placeholders of all three tables
  // have to be marked before anything is filled in.
  if (mark) {
    MarkReportTags(word, singleKeys);
    MarkReportTags(word, currentKeys);
    MarkReportTags(word, baseKeys);
  }
  WritePictures(configuration, baseline, value);
  // A report without a file name is given up. The pictures were already made by the step before,
  // so their files are deleted on this way out as well.
  if (!WriteFileName()) {
    for (const CString& picture : m_pictures) mvuDeleteFile(picture);
    return false;
  }
  if (configuration) {
    WriteCompanyFields();
    WriteQuoteFields();
    WritePartSection(configuration);
  }
  if (baseline) {
    // The baseline has its own setting for showing costs. It may replace the current one only now
    // that the current section is written; set earlier, it would hide or show the costs of the
    // wrong section.
    showDetails = baseline->IsDetailedCostingShown() ? 1 : 0;
    WriteBaselineSection(baseline);
  } else {
    RemoveBaselineSection();
  }

  word.GoToDocumentStart();
  word.SetVisible(quiet ? 0 : 1);
  // The result is kept and tested at the end, so that a failed save still goes through closing,
  // releasing Word and deleting the pictures before the message appears.
  const bool saved = word.SaveAs(outputPath);
  word.AfterSave();
  if (word.GetDocumentCount() > 1) word.QueryDocuments();
  // A quiet run closes its own document but quits Word only when no other document is open.
  // Otherwise Word is made visible again, since it was hidden above and the user would lose sight
  // of the other documents. A run that is not quiet leaves the report open on screen.
  if (quiet) {
    word.CloseDocument();
    if (word.GetDocumentCount() != 0) word.SetVisible(1);
    else word.QuitApplication();
  }
  word.Release();
  // The pictures are in the document now (or the report is lost anyway).
  for (const CString& picture : m_pictures) mvuDeleteFile(picture);
  m_pictures.clear();
  if (!saved) {
    ShowMessage(kWordSaveFailedText, CString());
    return false;
  }
  return true;
}

// Each temporary file is noted in m_pictures before it is inserted, so that Write can delete it
// whatever the insertion does. Without a configuration there is no cost to compare, and no picture
// is inserted, the baseline's included.
void PartWordReport::WritePictures(ConfigurationData* configuration, MultiBodyBaseline* baseline, double value) {
  if (!configuration) return;
  ReportOptions* options = ReportOptionsOf(part);
  const bool quote = options && options->quoteReport != 0;

  PartDoc* doc = AsPartDoc(part);
  CString screenshot;
  if (doc) {
    CComPtr<Morvhost::IMorvApp> app;
    // Attach takes over the reference it is given without adding one, and the smart pointer
    // releases it at the end of the block. A plain assignment would add a second reference.
    if (WeldmentPrj* project = PeekWeldmentPrj()) app.Attach(project->GetHostApplication());
    CComPtr<Morvhost::IModelDocument> model;
    doc->GetModelDoc(model);
    TakeScreenshotFile(screenshot, model, app);
  }
  if (!screenshot.IsEmpty()) {
    m_pictures.push_back(screenshot);
    // A quote has its own place for the picture, id 99, and the text at id 100 is cleared once the
    // picture is in. The detailed report uses id 14, the same number the baseline picture has in
    // its own id map.
    if (quote) {
      word.InsertTagPicture(Key(currentIds, 99), screenshot);
      word.ReplaceAllTagText(Key(currentIds, 100), CString(), 0);
    } else {
      word.InsertTagPicture(Key(currentIds, 14), screenshot);
    }
  }

  // The baseline's picture under a name of its own, and only once it is written: a picture left by an
  // earlier report never stands in for it.
  if (baseline && baseline->GetScreenshot()) {
    CLSID jpeg{};
    const CString path = mvuGetTempFileName(u"jpg");
    if (!path.IsEmpty()) {
      // Noted before saving, so that a file left by a failed save is removed too.
      m_pictures.push_back(path);
      if (mvuGetEncoderClsid(u"image/jpeg", &jpeg) >= 0 &&
          baseline->GetScreenshot()->Save(path.GetString(), &jpeg, nullptr) == Gdiplus::Ok && mvuFileExists(path))
        word.InsertTagPicture(Key(baseIds, 14), path);
    }
  }

  const double cost = CurrentFigures(configuration).total;
  // Without a baseline the current cost is compared with the value the caller passed in.
  // BuildBarsPicture is also told whether a baseline exists, as the number alone does not show
  // where it came from.
  const double comparison = baseline ? baseline->GetTotalCost() : value;
  CString arrow, bars;
  // Deleted with the others once the document holds them: each publish would leave two more files behind.
  if (BuildArrowPicture(arrow, cost, comparison)) {
    m_pictures.push_back(arrow);
    word.InsertTagPicture(Key(singleIds, 2), arrow);
  }
  if (BuildBarsPicture(bars, cost, comparison, baseline != nullptr, resourceModule)) {
    m_pictures.push_back(bars);
    word.InsertTagPicture(Key(singleIds, 3), bars);
  }
}

// The placeholder is replaced even by an empty name; the result then tells Write to give up the
// report.
bool PartWordReport::WriteFileName() {
  const CString name = PartReportFileName(part);
  word.ReplaceAllTagText(Key(singleIds, 0), name, 1);
  return !name.IsEmpty();
}

// A field that is not published is overwritten with a blank, so that its placeholder does not
// appear in print while the layout around it stays. The logo also needs its file to exist; a
// published logo whose file is gone is treated as unpublished.
void PartWordReport::WriteCompanyFields() {
  ReportOptions* options = ReportOptionsOf(part);
  if (!options) return;
  if (options->publishLogo && mvuFileExists(options->logoFile))
    word.InsertTagPicture(Key(singleIds, 78), options->logoFile);
  else
    word.ReplaceAllTagText(Key(singleIds, 78), u" ", 0);
  const auto field = [&](int id, int published, const CString& text) {
    word.ReplaceAllTagText(Key(singleIds, id), published ? text : CString(u" "), 1);
  };
  field(75, options->publishCompany, options->company);
  field(76, options->publishAddress, options->address1 + u"\n" + options->address2);
  field(77, options->publishUrl, options->webAddress);
  field(79, options->publishName, options->contactName);
  field(80, options->publishTitle, options->contactTitle);
  field(81, options->publishEmail, options->contactEmail);
  field(82, options->publishPhone, options->contactPhone);
}

// Unlike the company fields, an unpublished quote line loses its whole table row. The seven lines
// have consecutive ids from 83, so the third one, i = 2, is id 85.
void PartWordReport::WriteQuoteFields() {
  ReportOptions* options = ReportOptionsOf(part);
  if (!options) return;
  for (int i = 0; i < 7; ++i) {
    if (options->publishQuote[i]) word.ReplaceAllTagText(Key(singleIds, 83 + i), options->quoteText[i], 1);
    else word.DeleteTagRow(Key(singleIds, 83 + i));
  }
}

void PartWordReport::WritePartSection(ConfigurationData* configuration) {
  const PartReportFigures figures = CurrentFigures(configuration);
  ReportOptions* options = ReportOptionsOf(part);
  const bool quote = options && options->quoteReport != 0;
  const CString currency = ReportUnitSymbol(7);
  const CString priceText = ReportPriceText(figures, FormatReportNumber(figures.total) + u" " + currency);
  word.ReplaceAllTagText(Key(currentIds, 71), currency, 0);
  // The detailed report gets the breakdown and all tables. A quote stops short of both and shows
  // only quantity, lot size, price, template and alternate quantities, so no cost breakdown is
  // written into it.
  if (!quote) {
    WriteDetailed(figures, currentIds);
    WriteTables(CurrentRows(configuration), configuration, currentIds);
    return;
  }
  word.ReplaceAllTagText(Key(currentIds, 101), ReportNowText(), 1);
  word.ReplaceAllTagText(Key(currentIds, 102), ReportIntText(figures.quantity), 1);
  word.ReplaceAllTagText(Key(currentIds, 104), ReportIntText(figures.lotSize), 1);
  word.ReplaceAllTagText(Key(currentIds, 105), priceText, 1);
  word.ReplaceAllTagText(Key(currentIds, 106), figures.templateName, 1);
  word.ReplaceAllTagText(Key(currentIds, 107), currency + u" / " + ReportUnitSymbol(2), 0);
  // The total is the price as printed times the quantity, so that the two figures agree on paper.
  CString quantityText = ReportIntText(figures.quantity);
  // The total passes through ReportPriceText like the price itself, so a part that is not costed,
  // or only partly, is marked as such in both places.
  word.ReplaceAllTagText(
      Key(currentIds, 108),
      ReportPriceText(figures, AlternateQuantityTotal(FormatReportNumber(figures.total), quantityText) + u" " + currency),
      0);
  WriteAlternateQuantities(configuration, currentIds);
  // Rows that a quote does not use are taken out, and the captions below are set from the
  // resources for this layout.
  for (int id : {109, 110, 111, 112}) word.DeleteTagRow(Key(currentIds, id));
  word.ReplaceAllTagText(Key(currentIds, 1), mvuLoadString(resourceModule, kWordPartCaptionText), 1);
  word.ReplaceAllTagText(Key(currentIds, 5), mvuLoadString(resourceModule, kWordEstimatedCostText), 1);
  word.ReplaceAllTagText(Key(currentIds, 6), mvuLoadString(resourceModule, kWordTotalQuantityText), 1);
}

// No configuration is passed on, because alternate quantities are priced from the live costing and
// a baseline has none to offer.
void PartWordReport::WriteBaselineSection(MultiBodyBaseline* baseline) {
  const PartReportFigures figures = BaselineFigures(baseline);
  WriteDetailed(figures, baseIds);
  WriteTables(BaselineRows(baseline), nullptr, baseIds);
}

// Shares are taken of the printed total. When the user has overridden that total, the parts still
// come from the calculated costs, so the percentages need not add up to 100.
void PartWordReport::WriteDetailed(const PartReportFigures& figures, const std::map<int, CString>& ids) {
  const CString currency = ReportUnitSymbol(7);
  const auto whole = [&](int id, const CString& text) { word.ReplaceAllTagText(Key(ids, id), text, 1); };
  // A part that is not costed has no breakdown either: its 0.00 would read as prices.
  const bool figuresShown = showDetails && !figures.notCosted;
  // The cost comes in as finished text and the share as a raw number, since the percentage is
  // worked out from the unrounded value. Both cells turn into "-" together.
  const auto breakdown = [&](int costId, const CString& cost, int shareId, double share) {
    whole(costId, figuresShown ? cost : CString(u"-"));
    whole(shareId, figuresShown ? ReportShare(share, figures.total) : CString(u"-"));
  };
  whole(7, ReportNowText());
  whole(8, ReportUnitValue(1, figures.weight, 2));
  whole(9, ReportUnitValue(1, figures.stockWeight, 2));
  whole(10, ReportIntText(figures.quantity));
  whole(11, ReportIntText(figures.lotSize));
  whole(12, ReportPriceText(figures, FormatReportNumber(figures.total) + u" " + currency));
  whole(13, figures.templateName);
  breakdown(19, ReportUnitValue(3, figures.custom, 2), 20, figures.custom);
  breakdown(15, FormatReportNumber(figures.material) + u" " + currency, 16, figures.material);
  breakdown(17, FormatReportNumber(figures.manufacturing) + u" " + currency, 18, figures.manufacturing);
  whole(21, mvuLoadString(resourceModule, kWordMoldLabelText));
  breakdown(22, ReportUnitValue(3, figures.mold, 2), 23, figures.mold);
  // The label carries the sign, so the amount is printed without it, while the share keeps it. A
  // markup of -6 on a total of 120 prints as a discount of 6.00 with a share of -5 %.
  whole(24, mvuLoadString(resourceModule, figures.markup < 0.0 ? kWordDiscountText : kWordMarkupText));
  breakdown(25, ReportUnitValue(3, std::abs(figures.markup), 2), 26, figures.markup);
  word.ReplaceAllTagText(Key(ids, 70), currency + u" / " + ReportUnitSymbol(2), 0);
  word.ReplaceAllTagText(Key(ids, 72), ReportStockLengthSymbol(figures.units), 0);
  word.ReplaceAllTagText(Key(ids, 73), ReportUnitSymbol(0), 0);
  word.ReplaceAllTagText(Key(ids, 74), ReportUnitSymbol(17), 0);
}

// A deleted table takes its bookmark along: left behind, the bookmark would no longer stand before a
// table, and deleting "its" table again (the refresh does) would reach the next table down the document
// and take everything in between.
void PartWordReport::DropTable(const CString& tag) {
  if (!word.TagExists(tag)) return;
  // The table is found through its tag, so the tag has to go last.
  word.DeleteTagTable(tag);
  word.RemoveTag(tag);
}

// Callers write a table's totals only when this returns true, as there is no table to hold them
// otherwise. A table that broke off halfway still counts as written, and its totals cover all
// entries.
bool PartWordReport::WriteRows(const CString& tag, const std::vector<std::vector<CString>>& rows) {
  if (rows.empty()) {
    DropTable(tag);
    return false;
  }
  if (!word.GoToTag(tag)) return false;
  try {
    for (const std::vector<CString>& cells : rows) {
      for (size_t i = 0; i < cells.size(); ++i) word.TypeText(cells[i], i + 1 < cells.size() ? 1 : 0);
      // A new row is added after each entry, the last one included, so one row too many is left at
      // the end. Three entries add three rows, and the last of these is deleted after the loop.
      word.InsertRowBelow();
    }
    word.DeleteSelectedRow();
  } catch (const mrv::office::OfficeError&) {
    // The table stays as far as it was written; the report goes on.
  }
  return true;
}

// Each block collects its cells first, then writes the table, and fills in the totals only if the
// table stands. The cells are typed from left to right, so their number and order must match the
// columns of the template's table.
void PartWordReport::WriteTables(const PartReportRows& rows, ConfigurationData* configuration,
                                 const std::map<int, CString>& ids) {
  // The baseline side's weld total shares its placeholder with the cut list's total; the cell keeps the
  // value written first, as the placeholder belongs to the first entry that names it.
  std::set<CString> written;
  const auto total = [&](int id, const CString& text) {
    const CString& key = Key(ids, id);
    // The insertion succeeds only the first time a key is seen. The set lasts for one call, so the
    // current section does not block the totals of the baseline section.
    if (written.insert(key).second) word.ReplaceAllTagText(key, text, 1);
  };
  // `tableKind` picks the process name: 0 for sheet metal, 1 for machining, 2 for custom. The
  // number of cells depends on the row's kind: kind 2 and unlisted kinds give four, the others
  // five because they add a process cell.
  const auto bodies = [&](const std::vector<BaselineBodyItem>& list, int tableKind, int id) {
    static const char16_t* const kKindNames[] = {u"SheetMetal", u"Machining", u"Custom"};
    std::vector<std::vector<CString>> table;
    for (const BaselineBodyItem& row : list) {
      std::vector<CString> cells{row.name};
      switch (row.kind) {
        // Kinds 4 to 6 show a dash in the second column, and their process name comes from the
        // resources, whichever table they are listed in.
        case 4:
        case 5:
        case 6:
          cells.push_back(u"-");
          cells.push_back(mvuLoadString(resourceModule, row.kind == 4 ? kWordPlasticText
                                                        : row.kind == 5 ? kWordCastingText
                                                                        : kWordPrintedText));
          break;
        case 2:
          cells.push_back(row.costMethodText);
          break;
        case 1:
          cells.push_back(row.secondText);
          cells.push_back(kKindNames[tableKind]);
          break;
        case 0:
          cells.push_back(row.secondText);
          // A kind 0 row that was machined gets a text of its own, so that it can be told from the
          // other rows of its table.
          cells.push_back(row.processText == u"Machining" ? mvuLoadString(resourceModule, kWordMachinedSheetMetalText)
                                                          : CString(kKindNames[tableKind]));
          break;
        default:
          cells.push_back(row.secondText);
          break;
      }
      cells.push_back(ReportRowCost(row.totalCost, showDetails != 0));
      cells.push_back(row.templatePath);
      table.push_back(std::move(cells));
    }
    WriteRows(Key(ids, id), table);
  };
  bodies(rows.machined, 1, 27);
  bodies(rows.sheetMetal, 0, 28);

  {
    std::vector<std::vector<CString>> table;
    int64_t count = 0;
    double length = 0.0, cost = 0.0;
    for (const BaselineMemberItem& row : rows.members) {
      table.push_back({row.texts[0], ReportIntText(row.count), row.texts[3], row.texts[2], row.texts[1],
                       row.secondValue > 1e-8 ? ReportUnitValue(12, row.secondValue, 2) : CString(u"-"),
                       ReportRowCost(row.firstValue, showDetails != 0), row.lastText});
      count += row.count;
      length += row.secondValue;
      // The mark for an uncosted member is no amount and must stay out of the sum. Costs of 10,
      // the mark and 5 add up to 15, while the count and length of the uncosted member are still
      // included.
      if (row.firstValue != kNotCostedRowFigure) cost += row.firstValue;
    }
    if (WriteRows(Key(ids, 29), table)) {
      total(44, ReportIntText(count));
      total(45, length > 0.0 ? ReportUnitValue(12, length, 2) : CString(u"-"));
      total(46, CostText(cost));
    }
  }
  // Serves both bead tables, which differ in one point: with costs hidden, a fillet row leaves its
  // cost cell empty where a weld row shows a dash. The cost total is a dash in both.
  const auto beads = [&](const std::vector<BaselineWeldBeadItem>& list, int id, int sizeId, int costId, bool fillet) {
    std::vector<std::vector<CString>> table;
    double size = 0.0, cost = 0.0;
    for (const BaselineWeldBeadItem& row : list) {
      table.push_back({row.name, row.kindText, ReportUnitValue(12, row.amount, 2),
                       fillet && !showDetails ? CString() : CostText(row.cost)});
      size += row.amount;
      cost += row.cost;
    }
    if (WriteRows(Key(ids, id), table)) {
      total(sizeId, ReportUnitValue(12, size, 2));
      total(costId, CostText(cost));
    }
  };
  beads(rows.weldBeads, 30, 47, 48, false);
  beads(rows.filletBeads, 31, 49, 50, true);
  bodies(rows.custom, 2, 32);

  // The welding table: one row per weld bead, with the number of weld beads and their cost in total.
  {
    std::vector<std::vector<CString>> table;
    double cost = 0.0;
    for (const BaselineWeldBeadItem& row : rows.weldBeads) {
      table.push_back({row.name, CostText(row.cost)});
      cost += row.cost;
    }
    if (WriteRows(Key(ids, 34), table)) {
      total(52, ReportIntText(static_cast<int64_t>(rows.weldBeads.size())));
      total(53, CostText(cost));
    }
  }
  {
    std::vector<std::vector<CString>> table;
    double cost = 0.0;
    for (const BaselineValueItem& row : rows.setups) {
      table.push_back({row.name, CostText(row.value)});
      cost += row.value;
    }
    if (WriteRows(Key(ids, 33), table)) total(51, CostText(cost));
  }
  // The side is recognised by the address of the map, so callers have to pass the member
  // `currentIds` itself; a copy with the same content would be taken for the baseline.
  if (&ids == &currentIds) WriteAlternateQuantities(configuration, ids);

  struct OperationTable {
    int kind, table, countTotal, costTotal;
  };
  // Each entry joins an operation kind to its table and the two totals below it: kind 2 goes to
  // table 36, with its quantity total at 55 and its cost total at 63. The order of the entries is
  // the order of writing.
  static constexpr OperationTable kOperationTables[] = {{0, 35, 54, 62}, {2, 36, 55, 63}, {3, 37, 56, 64},
                                                        {1, 38, 57, 65}, {4, 39, 58, 66}, {5, 40, 59, 67},
                                                        {6, 41, 60, 68}, {7, 42, 61, 69}};
  for (const OperationTable& kind : kOperationTables) {
    std::vector<std::vector<CString>> table;
    double cost = 0.0, amount = 0.0;
    int64_t count = 0;
    for (const NamedCostRecord& row : rows.customOperations) {
      if (row.kind != kind.kind) continue;
      CString quantity;
      // What counts as quantity depends on the kind: 1 prints its value with a unit, 5 prints it
      // as a time, and the rest print a count. The total further down has to make the same choice.
      if (kind.kind == 1) quantity = ReportUnitValue(1, row.value, 2);
      else if (kind.kind == 5) quantity = FormatMinutesHMS(row.value);
      else quantity = ReportIntText(row.count);
      table.push_back({row.name, quantity, CostText(row.cost)});
      cost += row.cost;
      amount += row.value;
      count += row.count;
    }
    const CString tag = Key(ids, kind.table);
    if (!WriteRows(tag, table)) continue;
    // Operations that cost nothing in total are not reported, so the table just written is removed
    // again. Two rows of 0.0004 sum to 0.0008 and fall under the limit.
    if (cost <= 0.001) {
      DropTable(tag);
      continue;
    }
    total(kind.countTotal, kind.kind == 1   ? ReportUnitValue(1, amount, 2)
                           : kind.kind == 5 ? FormatMinutesHMS(amount)
                                            : ReportIntText(count));
    total(kind.costTotal, CostText(cost));
  }

  // The no-cost table keeps its template rows when no body lacks a cost.
  if (!rows.noCostNames.empty()) {
    std::vector<std::vector<CString>> table;
    for (const CString& name : rows.noCostNames) table.push_back({name});
    WriteRows(Key(ids, 43), table);
  }
}

// Used by both layouts; the quote has a third column with the price of all parts. Nothing is
// changed without a configuration or options, or when the template has no such table.
void PartWordReport::WriteAlternateQuantities(ConfigurationData* configuration, const std::map<int, CString>& ids) {
  if (!configuration) return;
  ReportOptions* options = ReportOptionsOf(part);
  if (!options) return;
  const bool quote = options->quoteReport != 0;
  std::vector<std::vector<CString>> table;
  for (int i = 0; i < 5; ++i) {
    // A quantity is listed only if it is published and not empty, so the table has between none
    // and five rows. A text that is no number is still listed, with "N/A" as its price.
    if (!options->publishQuantity[i] || options->quantity[i].IsEmpty()) continue;
    const CString price = AlternateQuantityPrice(configuration, options->quantity[i]);
    std::vector<CString> cells{options->quantity[i], price};
    if (quote) cells.push_back(AlternateQuantityTotal(price, options->quantity[i]));
    table.push_back(std::move(cells));
  }
  if (!word.TagExists(Key(ids, 97))) return;
  if (table.empty()) {
    DropTable(Key(ids, 97));
    // Id 98 belongs to the same block and goes with the table. WriteRows alone would drop only id
    // 97 for an empty list, which is why this case is handled before it.
    DropTable(Key(ids, 98));
    return;
  }
  WriteRows(Key(ids, 97), table);
}

// Deletes from the tag to the end of the document, so the baseline section has to come last in a
// template; anything after it would be lost too. The backspace only tidies up what is left before
// the cut, and its failure is ignored because the section is already gone.
void PartWordReport::RemoveBaselineSection() {
  const CString tag = Key(singleIds, kWordBaselineSectionId);
  if (!word.DeleteFromTagToEnd(tag)) return;
  word.RemoveTag(tag);
  try {
    word.TypeBackspace();
  } catch (const mrv::office::OfficeError&) {
  }
}

bool PartWordReport::UpdateFromTemplate(const CString& templatePath, const CString& reportPath, double value) {
  // The report must be one the word processor reads; a damaged or missing file is reported and left as it is.
  if (!ExistingReportOpens(reportPath, [this](UINT text, const CString& detail) { ShowMessage(text, detail); }))
    return false;
  // Written again from the template over the report, as the body reports' updates are: refreshed in place,
  // every unit text written beside its placeholder would take the word after it and double
  // ("USD / part/ part"), and rows the first run removed would stay removed. The report shows the costs
  // as the template asks, as a new one does.
  CString currency;
  int32_t units = -1;
  bool shown = true;
  // Only `shown` is used; the call hands out currency and units along with it. Without a part it
  // stays true, and Write then refuses the report.
  if (part) part->GetTemplateCurrencyInfo(currency, units, &shown);
  return CreateFromTemplate(templatePath, reportPath, value, false, shown);
}

}  // namespace Weldment
