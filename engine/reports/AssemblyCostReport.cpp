// The assembly's cost report as a Word document.
#include "AssemblyCostReport.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "AssemblyBaseline.h"
#include "AssemblyConfigInterface.h"
#include "AssemblyInterface.h"
#include "ModelViewState.h"
#include "PricingNoticeText.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportPictures.h"
#include "WeldmentPrj.h"
#include "EngineAccessors.h"
#include "mvuPathHelpers.h"
#include "mvuPictureCodecInterface.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "office/OfficeError.h"

namespace Weldment {

namespace {

// Fills a Word template with an assembly's costs and those of its baseline, then saves it under
// the output path. CreateFromTemplate connects to Word, opens the template and calls Write, which
// places pictures, single fields, the current section and the baseline section in that order. Ids
// lead to tags through three key maps, one for single fields and one for each side; TakeTables
// copies them from another report. Everything goes through the one word object and its selection,
// so typing has to follow a successful GoToTag. Picture files last as long as the report object.
constexpr UINT kAcrNoPath = 3044;
constexpr UINT kAcrNoProgram = 3037;
constexpr UINT kAcrNoTemplate = 3108;
constexpr UINT kAcrNotSaved = 3056;

CString AcrInt(int64_t value) {
  CString text;
  text.Format(u"%lld", static_cast<long long>(value));
  return text;
}

CString AcrNumber(double value) { return ReportValueText(12, value); }

// Kind 0 is split by its process text: exactly "Machining" gets its own label, any other text the
// general one. Kinds outside 0 to 6 get a fixed word that does not come from the resources.
CString AcrMethodText(const ComponentCostRow& row, HMODULE resources) {
  switch (row.kind) {
    case 1: return mvuLoadString(resources, 3409);
    case 4: return mvuLoadString(resources, 3410);
    case 5: return mvuLoadString(resources, 3411);
    case 6: return mvuLoadString(resources, 3412);
    case 0: return mvuLoadString(resources, row.processText == CString(u"Machining") ? 3329 : 3413);
    case 3: return mvuLoadString(resources, 3415);
    case 2: return mvuLoadString(resources, 3322);
    default: return u"Multibody";
  }
}

// The baseline's picture as a new JPEG file of its own in the private temporary folder; empty when it
// could not be written.
CString AcrSaveJpeg(Gdiplus::Bitmap* picture) {
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  std::vector<BYTE> jpeg;
  if (!picture || !codec || !codec->EncodeJpeg(*picture, jpeg) || jpeg.empty()) return CString();
  const CString file = mvuGetTempFileName(u"jpg");
  if (file.IsEmpty()) return CString();
  const std::string path = mrv::path::ToSystem(file);
  // Opens the name whether or not the file exists already and empties it. O_NOFOLLOW makes the
  // call fail on a symbolic link, and 0600 gives a newly created file to the current user alone.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return CString();
  const bool written = ::write(fd, jpeg.data(), jpeg.size()) == static_cast<ssize_t>(jpeg.size());
  ::close(fd);
  // A short write counts as a failure too; the partial file is deleted so that no broken picture
  // reaches the document.
  if (!written) {
    ::unlink(path.c_str());
    return CString();
  }
  return file;
}

// Ties one kind of custom operation to the tag ids of its table and of the two totals below it.
struct AcrCustomIds {
  int kind;
  int table;
  int amountTotal;
  int costTotal;
};

// The order here is the order in which WriteTables handles the tables. Kind 8, for example, fills
// table 40 and puts its totals in tags 58 and 66.
constexpr AcrCustomIds kAcrCustomTables[] = {{8, 40, 58, 66}, {2, 41, 59, 67}, {3, 42, 60, 68}, {1, 43, 61, 69},
                                             {4, 44, 62, 70}, {5, 45, 63, 71}, {9, 46, 64, 72}, {7, 47, 65, 73}};

}  // namespace

AssemblyCostReport::AssemblyCostReport() = default;

AssemblyCostReport::~AssemblyCostReport() {
  // The temporary pictures are deleted only here, so the report object has to outlive the work on
  // the document.
  for (const CString& file : pictureFiles) ::unlink(mrv::path::ToSystem(file).c_str());
}

void AssemblyCostReport::TakeTables(const CostReportBase& from) {
  owner = from.owner;
  resourceModule = from.resourceModule;
  singleKeys = from.singleKeys;
  currentKeys = from.currentKeys;
  baseKeys = from.baseKeys;
  singleIds = from.singleIds;
  currentIds = from.currentIds;
  baseIds = from.baseIds;
}

// An unknown id gives an empty key, which Text and Picture take as nothing to do. A template
// variant can therefore leave ids out of its map.
CString AssemblyCostReport::Key(const ReportIdKeys& ids, int id) const {
  const auto found = ids.find(id);
  return found == ids.end() ? CString() : found->second;
}

void AssemblyCostReport::Text(const ReportIdKeys& ids, int id, const CString& text, int inCell) {
  const CString key = Key(ids, id);
  if (!key.IsEmpty()) word.ReplaceAllTagText(key, text, inCell);
}

void AssemblyCostReport::Picture(const ReportIdKeys& ids, int id, const CString& path) {
  const CString key = Key(ids, id);
  if (key.IsEmpty()) return;
  // A blank path only takes the placeholder away.
  if (CString(path).Trim().IsEmpty()) word.ReplaceAllTagText(key, CString(), 0);
  else word.InsertTagPicture(key, path);
}

bool AssemblyCostReport::IsQuoteLayout(AssemblyConfigInterface* configuration) {
  ReportOptions* options = configuration ? ReportOptionsOf(ReportOwnerAssembly(*configuration)) : nullptr;
  return options && options->quoteReport != 0;
}

bool AssemblyCostReport::CreateFromTemplate(const CString& templatePath, const CString& outputPath, double cost,
                                            int closeWhenDone) {
  // Checked before Connect, so a missing output path never starts or touches Word.
  if (outputPath.IsEmpty()) {
    ShowMessage(kAcrNoPath, CString());
    return false;
  }
  if (!word.Connect()) {
    ShowMessage(kAcrNoProgram, CString());
    return false;
  }
  if (!word.OpenDocument(templatePath)) {
    ShowMessage(kAcrNoTemplate, word.OpenFailure(templatePath));
    return false;
  }
  bool result = false;
  try {
    result = Write(outputPath, cost, closeWhenDone);
  } catch (const mrv::office::OfficeError&) {
    result = false;
  }
  // Early returns and an OfficeError leave Write before its own Release. The half-filled document
  // is then dropped unsaved, and Word quits only when no other document is open in it.
  if (!result && word.Document()) {
    word.CloseWithoutSaving();
    if (word.GetDocumentCount() == 0) word.QuitApplication();
    word.Release();
  }
  return result;
}

bool AssemblyCostReport::Write(const CString& outputPath, double cost, int closeWhenDone) {
  auto* assembly = AssemblyWrapperOf(owner);
  if (!assembly) return false;
  AssemblyBaseline* baseline = assembly->GetBaseline();
  AssemblyConfigInterface* configuration = assembly->GetCurrentConfiguration();
  // The pictures and the file name need the current costing.
  if (!configuration) return false;
  MarkReportTags(word, singleKeys);
  MarkReportTags(word, currentKeys);
  MarkReportTags(word, baseKeys);
  WritePictures(configuration, baseline, cost);
  // An empty report name ends the whole report here, before any section is written, and the caller
  // closes the document unsaved.
  if (!WriteFileName()) return false;
  WriteCompanyFields(*configuration);
  WriteQuoteFields(*configuration);
  WriteAssemblySection(*configuration);
  if (baseline) WriteBaselineSection(*baseline);
  else RemoveBaselineSection();
  word.GoToDocumentStart();
  // With 0 the finished document stays open for the user; with 1 Word stays hidden until the
  // document is closed below.
  word.SetVisible(closeWhenDone == 0 ? 1 : 0);
  const bool saved = word.SaveAs(outputPath);
  word.AfterSave();
  if (closeWhenDone == 1) {
    word.CloseDocument();
    // Other documents still open in this Word must not vanish with the report, so Word is shown
    // again instead of being quit.
    if (word.GetDocumentCount() != 0) word.SetVisible(1);
    else word.QuitApplication();
  }
  word.Release();
  // Tested only after closing and releasing, so a failed save does not keep hold of Word.
  if (!saved) {
    ShowMessage(kAcrNotSaved, CString());
    return false;
  }
  return true;
}

void AssemblyCostReport::RemoveBaselineSection() {
  const CString key = Key(singleIds, 4);
  // Cuts everything from the tag to the end of the document, so the template has to keep the
  // baseline section last. The backspace then removes one more character before the cut.
  word.DeleteFromTagToEnd(key);
  word.RemoveTag(key);
  word.TypeBackspace();
}

bool AssemblyCostReport::WriteFileName() {
  CString name;
  GetReportName(name);
  Text(singleIds, 0, name);
  return !name.IsEmpty();
}

// Places the model picture, the baseline picture and the two comparison pictures. Each one is
// optional: a picture that cannot be made leaves its tag untouched and the report goes on.
void AssemblyCostReport::WritePictures(AssemblyConfigInterface* configuration, AssemblyBaseline* baseline, double cost) {
  const bool quote = IsQuoteLayout(configuration);
  AssemblyInterface* assembly = configuration ? ReportOwnerAssembly(*configuration) : nullptr;
  if (assembly) {
    CComPtr<Morvhost::IModelDocument> model;
    assembly->GetModelDoc(model);
    // The project hands out a counted reference to the host application: ours to release.
    CComPtr<Morvhost::IMorvApp> application;
    if (WeldmentPrj* project = PeekWeldmentPrj()) application.Attach(project->GetHostApplication());
    CString path;
    if (model && TakeModelPicture(path, model, application) && !path.IsEmpty()) {
      // Noted before the insertion, so the destructor deletes the file even if Word throws while
      // taking it.
      pictureFiles.push_back(path);
      if (quote) {
        Picture(currentIds, 113, path);
        // The empty path removes the second picture placeholder of the quote layout.
        Picture(currentIds, 114, CString());
      } else {
        Picture(currentIds, 14, path);
      }
    }
  }
  if (baseline && baseline->GetPicture()) {
    const CString path = AcrSaveJpeg(baseline->GetPicture());
    if (!path.IsEmpty()) {
      pictureFiles.push_back(path);
      Picture(baseIds, 14, path);
    }
  }
  const double current = configuration ? configuration->GetTotalCost() : 0.0;
  // The baseline's total wins over the cost passed in, which serves only when there is no
  // baseline.
  const double comparison = baseline ? baseline->GetTotalCost() : cost;
  CString arrow, bars;
  if (BuildArrowPicture(arrow, current, comparison)) {
    pictureFiles.push_back(arrow);
    Picture(singleIds, 2, arrow);
  }
  if (BuildBarsPicture(bars, current, comparison, baseline != nullptr, resourceModule)) {
    pictureFiles.push_back(bars);
    Picture(singleIds, 3, bars);
  }
}

void AssemblyCostReport::WriteCompanyFields(AssemblyConfigInterface& configuration) {
  ReportOptions* options = ReportOptionsOf(ReportOwnerAssembly(configuration));
  if (!options) return;
  // A space rather than an empty string: Text replaces the tag with it, while Picture trims it to
  // nothing and just removes the placeholder. The line around an unpublished field stays, unlike
  // the rows of the quote fields.
  const CString blank = u" ";
  Picture(singleIds, 80, options->publishLogo ? options->logoFile : blank);
  Text(singleIds, 77, options->publishCompany ? options->company : blank);
  Text(singleIds, 78, options->publishAddress ? options->address1 + u"\n" + options->address2 : blank);
  Text(singleIds, 79, options->publishUrl ? options->webAddress : blank);
  Text(singleIds, 81, options->publishName ? options->contactName : blank);
  Text(singleIds, 82, options->publishTitle ? options->contactTitle : blank);
  Text(singleIds, 83, options->publishEmail ? options->contactEmail : blank);
  Text(singleIds, 84, options->publishPhone ? options->contactPhone : blank);
}

void AssemblyCostReport::WriteQuoteFields(AssemblyConfigInterface& configuration) {
  ReportOptions* options = ReportOptionsOf(ReportOwnerAssembly(configuration));
  if (!options) return;
  // The seven quote fields sit at consecutive ids 85 to 91, so field 3 is tag 88. An unpublished
  // one loses its whole table row.
  for (int i = 0; i < 7; ++i) {
    if (options->publishQuote[i]) Text(singleIds, 85 + i, options->quoteText[i]);
    else word.DeleteTagRow(Key(singleIds, 85 + i));
  }
}

// Fills the summary of one side. The two layouts use different ids for the same figures, and the
// parts after the branch are common to both.
void AssemblyCostReport::WriteSide(const ReportIdKeys& ids, const AssemblySideFigures& figures, bool quote) {
  Text(ids, quote ? 115 : 7, ReportDateTimeText());
  Text(ids, 8, ReportWeightText(1, figures.weight));
  Text(ids, 9, ReportWeightText(1, figures.stockWeight));
  const CString quantity = AcrInt(figures.quantity);
  const CString lotSize = AcrInt(figures.lotSize);
  const CString currency = ReportUnitText(7);
  const CString perAssembly = FormatReportNumber(figures.totalCost) + u" " + currency;
  const CString perUnit = currency + u" / " + ReportUnitText(27);
  if (quote) {
    Text(ids, 116, quantity);
    Text(ids, 118, lotSize);
    Text(ids, 119, perAssembly);
    Text(ids, 120, figures.templateName);
    Text(ids, 121, perUnit, 0);
    // Multiplies the cost as printed, so the reader can check the sum: if 12.346 prints as 12.35,
    // ten pieces give 123.50 and not 123.46.
    const double price = ReadPrintedNumber(FormatReportNumber(figures.totalCost)) * figures.quantity;
    Text(ids, 122, FormatReportNumber(price) + u" " + currency, 0);
    Text(ids, 76, currency, 0);
    for (int id : {123, 124, 125, 126}) word.DeleteTagRow(Key(ids, id));
    Text(ids, 1, mvuLoadString(resourceModule, 3553));
    Text(ids, 5, mvuLoadString(resourceModule, 3531));
    Text(ids, 6, mvuLoadString(resourceModule, 3592));
  } else {
    Text(ids, 10, quantity);
    Text(ids, 11, lotSize);
    Text(ids, 12, perAssembly);
    Text(ids, 13, figures.templateName);
    Text(ids, 75, perUnit, 0);
    Text(ids, 127, currency, 0);
  }
  auto* assembly = AssemblyWrapperOf(owner);
  // Rolling up by level only changes three of the labels; the figures below them come from the
  // same fields either way.
  const bool bySubassembly = assembly && assembly->IsRollUpByLevel();
  Text(ids, 26, mvuLoadString(resourceModule, bySubassembly ? 3598 : 3595));
  Text(ids, 27, mvuLoadString(resourceModule, bySubassembly ? 3599 : 3596));
  Text(ids, 28, mvuLoadString(resourceModule, bySubassembly ? 3600 : 3597));
  Text(ids, 29, mvuLoadString(resourceModule, 3601));
  const double total = figures.totalCost;
  const double costs[] = {figures.calculatedCost, figures.purchasedCost, figures.partshelfCost, figures.operationsCost};
  for (int i = 0; i < 4; ++i) {
    // Amount and percentage take alternate ids from 15 on, so the third cost (i = 2) goes to tags
    // 19 and 20. The order of costs must match the template.
    Text(ids, 15 + 2 * i, ReportValueText(3, costs[i]));
    Text(ids, 16 + 2 * i, ReportPercentText(costs[i], total));
  }
  // The sign is told by the label, and the amount is printed without it: -5 takes label 3111 and
  // shows 5.
  Text(ids, 23, mvuLoadString(resourceModule, figures.markup < 0.0 ? 3111 : 3112));
  Text(ids, 24, ReportValueText(3, figures.markup < 0.0 ? -figures.markup : figures.markup));
  Text(ids, 25, ReportPercentText(figures.markup, total));
  Text(ids, 56, ReportUnitText(0), 0);
  Text(ids, 57, ReportUnitText(17), 0);
  Text(ids, 74, currency + u"/" + ReportUnitText(27), 0);
}

void AssemblyCostReport::WriteAssemblySection(AssemblyConfigInterface& configuration) {
  WriteSide(currentIds, ReadCurrentFigures(configuration), IsQuoteLayout(&configuration));
  AssemblySideRows rows;
  GatherCurrentRows(configuration, rows);
  WriteTables(currentIds, rows, &configuration);
}

void AssemblyCostReport::WriteBaselineSection(AssemblyBaseline& baseline) {
  // The baseline keeps the standard layout even when the current side is a quote, and the null
  // configuration below keeps the alternate quantities out of it.
  WriteSide(baseIds, ReadBaselineFigures(baseline), false);
  AssemblySideRows rows;
  GatherBaselineRows(baseline, rows);
  WriteTables(baseIds, rows, nullptr);
}

// Fills a table from its tagged cell on. False means that nothing was typed, either because an
// empty list removed the table or because the tag was not found; callers use it to skip the
// totals.
bool AssemblyCostReport::WriteRows(const ReportIdKeys& ids, int tableId, const std::vector<std::vector<CString>>& rows) {
  const CString key = Key(ids, tableId);
  if (rows.empty()) {
    word.DeleteTagTable(key);
    return false;
  }
  if (key.IsEmpty() || !word.GoToTag(key)) return false;
  for (const std::vector<CString>& cells : rows) {
    // The flag is 1 after each cell but the last, where InsertRowBelow takes over.
    for (size_t i = 0; i < cells.size(); ++i) word.TypeText(cells[i], i + 1 < cells.size() ? 1 : 0);
    word.InsertRowBelow();
  }
  // Every row typed adds one below it, so one blank row is left at the end. The second deletion
  // takes a further row, which the template table has to supply.
  word.DeleteSelectedRow();
  word.DeleteSelectedRow();
  return true;
}

// Fills rows the template already holds instead of inserting them, at most ten.
void AssemblyCostReport::WriteTopTen(const ReportIdKeys& ids, const std::vector<TopPartRow>& rows) {
  const CString key = Key(ids, 30);
  if (key.IsEmpty() || !word.GoToTag(key)) return;
  double materials = 0.0, manufacturing = 0.0, totals = 0.0, molds = 0.0;
  const size_t count = std::min<size_t>(rows.size(), 10);
  for (size_t i = 0; i < count; ++i) {
    const TopPartRow& row = rows[i];
    for (const CString& cell : {row.partName, row.configurationName, AcrNumber(row.materialCost),
                                AcrNumber(row.manufacturingCost), AcrNumber(row.moldCost),
                                ReportFigureText(AcrNumber(row.cost), false, row.notCostedBodies)})
      word.TypeText(cell, 1);
    // The totals add the figures as printed, so the column adds up.
    materials += ReadPrintedNumber(AcrNumber(row.materialCost));
    manufacturing += ReadPrintedNumber(AcrNumber(row.manufacturingCost));
    totals += ReadPrintedNumber(AcrNumber(row.cost));
    molds += row.moldCost;
  }
  word.DeleteSelectedRow();
  // Together with the deletion above, three parts lead to eight deleted rows and ten parts to one,
  // so the template needs a spare row after its ten.
  for (size_t i = count; i < 10; ++i) word.DeleteSelectedRow();
  Text(ids, 92, AcrNumber(materials));
  Text(ids, 93, AcrNumber(manufacturing));
  Text(ids, 94, AcrNumber(totals));
  // Without mold costs the column goes.
  if (molds <= 1e-4) word.DeleteTagColumn(Key(ids, 95));
  else Text(ids, 95, AcrNumber(molds));
}

// Prices up to five other quantities, skipping those that are unpublished or empty. The quote
// layout has a third column for the price of the whole quantity.
void AssemblyCostReport::WriteAlternateQuantities(AssemblyConfigInterface& configuration) {
  ReportOptions* options = ReportOptionsOf(ReportOwnerAssembly(configuration));
  const bool quote = options && options->quoteReport != 0;
  const CString key = Key(currentIds, 107);
  if (key.IsEmpty() || !word.GoToTag(key)) return;
  bool written = false;
  for (int i = 0; options && i < 5; ++i) {
    const CString& text = options->quantity[i];
    if (!options->publishQuantity[i] || text.IsEmpty()) continue;
    word.TypeText(text, 1);
    if (IsIntegerText(text)) {
      const int32_t quantity = static_cast<int32_t>(std::strtol(text.ToUtf8().c_str(), nullptr, 10));
      // The cost is worked out anew for this quantity, not scaled from the current one.
      const CString each = FormatReportNumber(AssemblyCostAtQuantity(&configuration, quantity));
      word.TypeText(each, 1);
      // Uses the printed unit cost again: 10 at a printed 4.50 gives 45.00.
      if (quote) word.TypeText(FormatReportNumber(quantity * ReadPrintedNumber(each)), 1);
    } else {
      // A quantity that is not a number has no price.
      const CString none = mvuLoadString(resourceModule, 3272);
      word.TypeText(none, 1);
      if (quote) word.TypeText(none, 1);
    }
    written = true;
  }
  // With no quantity to show, both tables belonging to this block go.
  if (!written) {
    word.DeleteTagTable(key);
    word.DeleteTagTable(Key(currentIds, 108));
  }
}

void AssemblyCostReport::WriteTables(const ReportIdKeys& ids, const AssemblySideRows& rows,
                                     AssemblyConfigInterface* configuration) {
  // Part breakdown: the Partshelf list alone does not keep it.
  if (rows.parts[0].empty() && rows.parts[1].empty() && rows.subAssemblies[2].empty() && rows.weldBeads.empty() &&
      rows.filletBeads.empty()) {
    word.DeleteTagTable(Key(ids, 32));
    for (int id : {33, 34, 35}) word.DeleteTagTable(Key(ids, id));
    word.TypeBackspace();
  } else {
    // Tags of the unit and total sums, one pair for each of the three part lists.
    const int totals[3][2] = {{96, 97}, {98, 99}, {100, 101}};
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<std::vector<CString>> cells;
      double unitSum = 0.0, totalSum = 0.0;
      for (const ComponentCostRow& row : rows.parts[kind]) {
        std::vector<CString> line{row.name};
        // Only the first list has a method column, so its rows are one cell longer.
        if (kind == 0) line.push_back(AcrMethodText(row, resourceModule));
        const PrintedComponentCosts printed = PrintComponentCosts(row);
        line.insert(line.end(), {AcrInt(row.instanceCount), printed.unit, printed.total, row.templateName});
        cells.push_back(std::move(line));
        // Sums the values as printed, so that the columns add up on paper.
        unitSum += printed.unitValue;
        totalSum += printed.totalValue;
      }
      if (WriteRows(ids, 33 + kind, cells)) {
        Text(ids, totals[kind][0], AcrNumber(unitSum));
        Text(ids, totals[kind][1], AcrNumber(totalSum));
      }
    }
  }
  // Sub-assemblies: listed only when the assembly costs them as units.
  if (rows.subAssemblies[0].empty() && rows.subAssemblies[1].empty() && rows.subAssemblies[2].empty()) {
    word.DeleteTagTable(Key(ids, 109));
    for (int id : {110, 111, 112}) word.DeleteTagTable(Key(ids, id));
    word.TypeBackspace();
  } else {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<std::vector<CString>> cells;
      double totalSum = 0.0;
      for (const ComponentCostRow& row : rows.subAssemblies[kind]) {
        std::vector<CString> line{row.name, AcrInt(row.instanceCount)};
        const PrintedComponentCosts printed = PrintComponentCosts(row);
        // Rows of the third list show only name and count, which is why no total is written for it
        // below.
        if (kind < 2) line.insert(line.end(), {printed.unit, printed.total, row.templateName});
        cells.push_back(std::move(line));
        totalSum += printed.totalValue;
      }
      // WriteRows has to stand first in the condition: the third list needs its rows too, though
      // it has no total.
      if (WriteRows(ids, 110 + kind, cells) && kind < 2) Text(ids, kind == 0 ? 129 : 131, AcrNumber(totalSum));
    }
  }
  // Beads.
  const struct {
    const std::vector<BaselineWeldBeadItem>* rows;
    int table, amountTotal, costTotal;
  } beads[] = {{&rows.weldBeads, 38, 49, 50}, {&rows.filletBeads, 39, 51, 52}};
  for (const auto& bead : beads) {
    std::vector<std::vector<CString>> cells;
    double amounts = 0.0, costs = 0.0;
    for (const BaselineWeldBeadItem& row : *bead.rows) {
      cells.push_back({row.name, row.kindText, AcrNumber(row.amount), AcrNumber(row.cost)});
      amounts += row.amount;
      costs += row.cost;
    }
    if (WriteRows(ids, bead.table, cells)) {
      Text(ids, bead.amountTotal, AcrNumber(amounts));
      Text(ids, bead.costTotal, AcrNumber(costs));
    }
  }
  // Custom operations by kind; parts (0) and bodies (6) have no table.
  for (const AcrCustomIds& table : kAcrCustomTables) {
    std::vector<std::vector<CString>> cells;
    double amounts = 0.0, costs = 0.0;
    int64_t counts = 0;
    for (const NamedCostRecord& row : rows.customOperations) {
      if (row.kind != table.kind) continue;
      // Kind 1 shows its value as a measured amount, kind 5 as a time, the others their count. The
      // total below makes the same choice.
      const CString amount = table.kind == 1   ? ReportValueText(1, row.value)
                             : table.kind == 5 ? FormatMinutesHMS(row.value)
                                               : AcrInt(row.count);
      cells.push_back({row.name, amount, AcrNumber(row.cost)});
      amounts += row.value;
      counts += row.count;
      costs += row.cost;
    }
    // Operations costing 0.001 or less in all are left out with their table, even when rows exist.
    if (cells.empty() || costs <= 0.001) {
      word.DeleteTagTable(Key(ids, table.table));
      continue;
    }
    WriteRows(ids, table.table, cells);
    Text(ids, table.amountTotal,
         table.kind == 1 ? ReportValueText(1, amounts) : table.kind == 5 ? FormatMinutesHMS(amounts) : AcrInt(counts));
    Text(ids, table.costTotal, AcrNumber(costs));
  }
  // No collector lists welding rows: that table always goes.
  word.DeleteTagTable(Key(ids, 37));
  {
    std::vector<std::vector<CString>> cells;
    double sum = 0.0;
    for (const BaselineValueItem& row : rows.setups) {
      cells.push_back({row.name, AcrNumber(row.value)});
      sum += row.value;
    }
    if (WriteRows(ids, 36, cells)) Text(ids, 53, AcrNumber(sum));
  }
  // Only the current side passes a configuration, so this block runs once per report.
  if (configuration) WriteAlternateQuantities(*configuration);
  {
    std::vector<std::vector<CString>> cells;
    double costs = 0.0;
    int64_t counts = 0;
    for (const NamedCostRecord& row : rows.assemblyOperations) {
      cells.push_back({row.name, AcrInt(row.count), AcrNumber(row.cost)});
      counts += row.count;
      costs += row.cost;
    }
    // The same threshold as for the custom operations: rows without a noticeable cost do not keep
    // the table.
    if (cells.empty() || costs <= 0.001) {
      word.DeleteTagTable(Key(ids, 132));
    } else {
      WriteRows(ids, 132, cells);
      Text(ids, 133, AcrInt(counts));
      Text(ids, 134, AcrNumber(costs));
    }
  }
  {
    const CString key = Key(ids, 48);
    if (!rows.excludedNames.empty() && !key.IsEmpty() && word.GoToTag(key)) {
      for (const CString& name : rows.excludedNames) {
        word.TypeText(name, 0);
        word.InsertRowBelow();
      }
      // Takes away the blank row left after the last name. Only one row goes here, not two as in
      // WriteRows.
      word.DeleteSelectedRow();
    }
  }
  if (rows.topTen.empty()) {
    // Tag 31 serves to remove the table, while WriteTopTen starts typing at tag 30.
    word.DeleteTagTable(Key(ids, 31));
    word.TypeBackspace();
  } else {
    WriteTopTen(ids, rows.topTen);
  }
}

}  // namespace Weldment
