// The sheet-metal report as a document: the template's placeholders become bookmarks, the part column (the
// sheet-metal body, or the machined body whose report goes through it) and, with a baseline, the base
// column are written at their keys, and the report is saved as a .docx.
//
// The body's folded and flattened pictures and both baselines' pictures are written under names of their
// own in the private temporary folder and deleted after the run, so no picture of another body or of an
// earlier report stands in for them. A picture that is no image stops the run before anything is saved.
// A report that could not be saved is a failure: the message says so and the command answers false.
#include <cmath>
#include <memory>

#include "BodyInterface.h"
#include "BodySnapshots.h"
#include "EngineAccessors.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBodyInterface.h"
#include "PartReportValues.h"
#include "ReportDocumentSteps.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportPictures.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalReport.h"
#include "UnitSystemInterface.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "office/OfficeError.h"

namespace Weldment {

namespace {

// A template is opened, filled and saved under the report's path. GenerateFromTemplate opens it
// and FillAndSave does the rest in a fixed order: mark the tags, write the part column, write the
// base column or remove its section, place the pictures, save. Updating a report checks the old
// file and then takes the same route. Text is addressed by id through one of three maps from id to
// key, so the same column writers serve the part side and the base side. Picture files to delete
// and the first picture that failed are kept in members until the end of the run.
constexpr const char16_t* kSmDocMachiningProcess = u"Using Machining Processes";

// An id in the single-key map, not in the part or base map: the section it marks is removed as a
// whole when there is no baseline.
constexpr int kSmDocBaselineSectionId = 4;
constexpr ReportCompanyIds kSmDocCompanyIds{101, 98, 99, 100, 102, 103, 104, 105, 106};

// The custom operation tables: kind, table, quantity total, cost total.
struct SmCustomTable {
  // The kind stored in the cost entries, by which WriteCustomOperationTable finds its line.
  int32_t kind;
  int table, quantity, cost;
};
// The tables are written in this order. For kind 5 the rows go to table 56, the quantity total to
// 57 and the cost total to 58. Kind 0 doesn't follow that run of ids, so the ids can't be worked
// out from the table's. A kind without a line here is not written.
constexpr SmCustomTable kSmDocCustomTables[] = {{0, 43, 94, 93}, {2, 47, 48, 49}, {3, 50, 51, 52}, {1, 44, 45, 46},
                                            {4, 53, 54, 55}, {5, 56, 57, 58}, {7, 59, 60, 61}};

// Both separators are accepted and the later one counts, so "C:\a/b.dot" gives "b.dot". A path
// with neither gives -1 twice and is returned whole.
CString SmTemplateFileName(const CString& path) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The entries become the record type the general report's column uses, so one table writer serves
// sheet-metal and machining columns.
std::vector<NamedCostRecord> SmCustomRecords(const SheetMetalCostEntryMap& entries) {
  std::vector<NamedCostRecord> rows;
  for (const auto& [name, entry] : entries) rows.push_back({name, entry.total, entry.kind, entry.count, entry.amount});
  return rows;
}

// Details are shown unless a template exists and turns them off, the same default the column
// reader uses.
bool SmBodyTemplateShown(SheetMetalBodyInterface* body) {
  if (!body || !body->GetSheetMetalTemplate()) return true;
  return body->GetTemplateInfo().show_detailed_costing_data != 0;
}

}  // namespace

// An unknown id gives an empty key, which Put and InsertPicture take as having no place in the
// template.
CString SheetMetalDocumentReport::Key(const std::map<int, CString>& keys, int id) const {
  const auto found = keys.find(id);
  return found == keys.end() ? CString() : found->second;
}

// An id without a key is skipped silently. An empty text is still written, so it clears the
// placeholder instead of leaving it in the report.
void SheetMetalDocumentReport::Put(const std::map<int, CString>& keys, int id, const CString& text, int mode) {
  const CString key = Key(keys, id);
  if (!key.IsEmpty()) document.ReplaceAllTagText(key, text, mode);
}

// An empty path or key means there is nothing to place and counts as success. For a real failure
// only the first path is kept, since the message names one file. Most callers here ignore the
// answer, because FillAndSave looks at `m_badPicture` once the pictures are done.
bool SheetMetalDocumentReport::InsertPicture(const CString& key, const CString& path) {
  if (path.IsEmpty() || key.IsEmpty()) return true;
  if (mvuFileExists(path) && document.InsertTagPicture(key, path)) return true;
  if (m_badPicture.IsEmpty()) m_badPicture = path;
  return false;
}

// The checks run from cheap to costly, and each failure has its own message. An empty path is
// refused before the word processor is started.
bool SheetMetalDocumentReport::GenerateFromTemplate(const CString& templatePath, const CString& outputPath,
                                                    double referenceCost, bool closeAfterSave, BodyInterface* callerBody,
                                                    bool detailed) {
  if (outputPath.IsEmpty() || templatePath.IsEmpty()) {
    ShowMessage(kSheetMetalNoPathText);
    return false;
  }
  if (!document.Connect()) {
    ShowMessage(kSheetMetalNoApplicationText);
    return false;
  }
  // The connection already exists at this point, so it is released before leaving.
  if (!document.IsVersionAbove10()) {
    ShowMessage(kSheetMetalOldWordText);
    document.Release();
    return false;
  }
  if (!document.OpenDocument(templatePath)) {
    ShowOpenFailedMessage(templatePath);
    return false;
  }
  bool written = false;
  // An office error from any step of the filling ends up here with the save message, and `written`
  // stays false.
  try {
    written = FillAndSave(outputPath, referenceCost, true, closeAfterSave, callerBody, detailed);
  } catch (const mrv::office::OfficeError&) {
    ShowMessage(kSheetMetalSaveFailedText);
  }
  // A run that stopped halfway can leave the half-filled template open. It is closed without
  // saving, so the template file keeps its placeholders.
  if (!written && document.Document() != nullptr) {
    document.CloseWithoutSaving();
    document.Release();
  }
  return written;
}

bool SheetMetalDocumentReport::UpdateExistingReport(const CString& templatePath, const CString& reportPath,
                                                    double referenceCost, BodyInterface* callerBody) {
  if (reportPath.IsEmpty() || templatePath.IsEmpty()) {
    ShowMessage(kSheetMetalNoPathText);
    return false;
  }
  {
    // The report must be one the word processor reads; a damaged or missing file is reported and left.
    mvuWordDocument existing;
    // This check has its own word-processor object, apart from the `document` member that writes
    // the new report.
    if (!existing.Connect()) {
      ShowMessage(kSheetMetalNoApplicationText);
      return false;
    }
    if (!mvuFileExists(reportPath) || !existing.OpenDocument(reportPath)) {
      ShowOpenFailedMessage(reportPath);
      return false;
    }
    // The old report must be let go before the new one is saved, because both use the same path.
    existing.CloseWithoutSaving();
    existing.Release();
  }
  // Written again from the template, as generate writes it: every table and the baseline section come back
  // in their template places, and the costs show as the template says, as in the report generated.
  auto* machined = dynamic_cast<MachiningBodyInterface*>(callerBody);
  // No switch is handed in for an update, so the setting comes from the machined caller if there
  // is one, else from the sheet-metal body's template.
  const bool detailed = machined ? IsDetailedCostingShown(*machined) : SmBodyTemplateShown(body);
  // The fourth argument is false, so an updated report is not asked to close after saving.
  return GenerateFromTemplate(templatePath, reportPath, referenceCost, false, callerBody, detailed);
}

bool SheetMetalDocumentReport::FillAndSave(const CString& outputPath, double referenceCost, bool freshTemplate,
                                           bool closeAfterSave, BodyInterface* callerBody, bool detailed) {
  // A caller that is null or no machined body gives null here, and the sheet-metal column is
  // printed.
  auto* machined = dynamic_cast<MachiningBodyInterface*>(callerBody);
  if (!body) return false;
  // A machined caller's own baseline comes first; else the sheet-metal body's.
  MachiningBaselineInterface* machiningBaseline = machined ? machined->GetBaseline() : nullptr;
  // At most one of the two baseline pointers is set, which the branches below rely on. A baseline
  // of another type counts as none.
  SheetMetalBaseline* sheetMetalBaseline =
      machiningBaseline ? nullptr : dynamic_cast<SheetMetalBaseline*>(body->GetSheetMetalBaseline());
  m_badPicture.Empty();
  // Put can find a place only after the placeholders have been turned into the keys it uses, so
  // this comes before the first text. A document that already carries the keys passes false.
  if (freshTemplate) {
    MarkReportTags(document, placeholderToKey);
    MarkReportTags(document, partPlaceholderToKey);
    MarkReportTags(document, basePlaceholderToKey);
  }
  // Every exit after the pictures have been written must call this. The two earlier returns come
  // before any file is added to the list.
  const auto cleanUp = [this] {
    for (const CString& picture : m_pictures) mvuDeleteFile(picture);
    m_pictures.clear();
  };
  // The name is worked out before the columns are read. An empty one ends the run unsaved, and
  // GenerateFromTemplate then closes the document.
  const CString name = ReportDocumentFileName(body->GetPartDocument(), activeDocPath);
  Put(idToKey, 0, name);
  if (name.IsEmpty()) return false;
  // Company pictures go through InsertPicture as well, so one that can't be placed stops the
  // report like a picture of the part.
  if (ReportOptions* options = body->GetPartDocument() ? ReportOptionsOf(body->GetPartDocument()) : nullptr)
    WriteReportCompanyInfo(document, idToKey, *options, kSmDocCompanyIds,
                           [this](const CString& key, const CString& path) { return InsertPicture(key, path); });
  // This runs with null options too, unlike the company block above.
  WriteReportQuoteInputs(document, idToKey,
                         body->GetPartDocument() ? ReportOptionsOf(body->GetPartDocument()) : nullptr, kSmDocCompanyIds);

  // The part's total is kept for the arrow and bar pictures, which compare it with the baseline or
  // the reference cost.
  double current = 0.0;
  if (machined) {
    // This must be set before the column is written, because the alternate quantities table prices
    // through the machined body when it is set.
    machiningBody = machined;
    const GeneralReportColumn part = ReadBodyColumn(*machined, detailed);
    double length = 0.0, width = 0.0, bodyThickness = 0.0, stockThickness = 0.0;
    // Only the length and width are used, for the plate area; a plate of 300 by 200 gives 60000.
    // The thickness printed comes from GetPlateThicknessValue.
    machined->GetPlateDimensions(&length, &width, &bodyThickness, &stockThickness);
    WriteMachiningColumn(part, idToPartKey, machined->GetPlateThicknessValue(), length * width, true);
    current = part.total;
  } else {
    const SheetMetalReportColumn part = ReadSheetMetalBodyColumn(*body, detailed);
    WriteSheetMetalColumn(part, idToPartKey, true);
    current = part.total;
  }
  double baselineTotal = 0.0;
  if (machiningBaseline) {
    // The object is created before the baseline is read and lives to the end of the branch, so the
    // column is both read and written under the baseline's number settings.
    const BaselineNumberFormat units(*machiningBaseline);
    const GeneralReportColumn base = ReadBaselineColumn(*machiningBaseline);
    double length = 0.0, width = 0.0, thickness = 0.0, plate = 0.0;
    machiningBaseline->GetPlateStock(length, width, thickness, plate);
    WriteMachiningColumn(base, idToBaseKey, thickness, length * width, false);
    baselineTotal = base.total;
  } else if (sheetMetalBaseline) {
    // It does the same for a sheet-metal baseline, which applies its own unit settings through the
    // function passed in.
    const BaselineNumberFormat units([sheetMetalBaseline] { sheetMetalBaseline->ApplyUnitSettings(); });
    const SheetMetalReportColumn base = ReadSheetMetalBaselineColumn(*sheetMetalBaseline, body);
    WriteSheetMetalColumn(base, idToBaseKey, false);
    baselineTotal = base.total;
  } else {
    // Without a baseline the section goes as a whole, so no unfilled placeholders of the base
    // column are left.
    RemoveReportBaselineSection(document, Key(idToKey, kSmDocBaselineSectionId));
  }
  const bool hasBaseline = machiningBaseline || sheetMetalBaseline;
  // With a baseline the pictures compare against its total, and the command's reference cost is
  // ignored.
  WritePictures(current, hasBaseline ? baselineTotal : referenceCost, hasBaseline, sheetMetalBaseline,
                machiningBaseline);
  if (!m_badPicture.IsEmpty()) {
    // A report with a picture missing is no report: nothing is saved and the message names the file.
    ShowReportMessageFrom(resourceModule, kSheetMetalNotAnImageText, m_badPicture);
    cleanUp();
    return false;
  }
  // The picture files are deleted whether or not the save worked, and before the message box is
  // shown.
  const bool saved = SaveReportDocument(document, outputPath, closeAfterSave);
  cleanUp();
  if (!saved) {
    ShowMessage(kSheetMetalSaveFailedText);
    return false;
  }
  return true;
}

// Placing goes on after a failed picture, so the files made later are still listed for deletion
// when FillAndSave gives the run up.
void SheetMetalDocumentReport::WritePictures(double current, double reference, bool hasBaseline,
                                             SheetMetalBaseline* sheetMetalBaseline,
                                             MachiningBaselineInterface* machiningBaseline) {
  PartInterface* part = body->GetPartDocument();
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  // A part without options gets the normal layout.
  const bool quote = options && options->quoteReport;
  CString folded, flattened;
  // A path is listed for deletion only when the body reports the picture as saved. Otherwise it is
  // emptied, so InsertPicture finds nothing to place and the report goes on without it.
  if (body->SaveFoldedBitmap(folded)) m_pictures.push_back(folded);
  else folded.Empty();
  if (quote) {
    // The quote layout shows the folded part alone, where the isometric view goes.
    InsertPicture(Key(idToPartKey, 123), folded);
  } else {
    if (body->SaveFlatPatternBitmap(flattened)) m_pictures.push_back(flattened);
    else flattened.Empty();
    InsertPicture(Key(idToPartKey, 7), folded);
    InsertPicture(Key(idToPartKey, 8), flattened);
    double width = 0.0, length = 0.0;
    // Stock type 2 is the sheet stock, and the nesting picture belongs to that case. Its file
    // comes from the nesting result and is not listed for deletion here.
    if (body->GetSheetStock(width, length) == 2) InsertPicture(Key(idToPartKey, 9), body->GetNestingResult().picturePath);
  }

  if (sheetMetalBaseline) {
    CString baseFolded, baseFlattened, baseNesting;
    SaveBaselinePictures(*sheetMetalBaseline, baseFolded, baseFlattened, baseNesting);
    // Empty paths are left out, so the deletion list holds only names of files.
    for (const CString* path : {&baseFolded, &baseFlattened, &baseNesting})
      if (!path->IsEmpty()) m_pictures.push_back(*path);
    InsertPicture(Key(idToBaseKey, 7), baseFolded);
    InsertPicture(Key(idToBaseKey, 8), baseFlattened);
    double width = 0.0, length = 0.0;
    if (body->GetSheetStock(width, length) == 2) InsertPicture(Key(idToBaseKey, 9), baseNesting);
  } else if (machiningBaseline) {
    // A machined baseline has two screenshots, placed where the folded and flattened pictures
    // would go; nothing is placed at 9.
    InsertPicture(Key(idToBaseKey, 7), SaveReportBitmap(machiningBaseline->GetScreenshot(), m_pictures));
    InsertPicture(Key(idToBaseKey, 8), SaveReportBitmap(machiningBaseline->GetPreviewScreenshot(), m_pictures));
  }

  CString arrow, bars;
  // The arrow and the bars compare the two columns, so their places are in the single-key map.
  // When one can't be built it is skipped and the report is still saved.
  if (BuildArrowPicture(arrow, current, reference)) {
    m_pictures.push_back(arrow);
    InsertPicture(Key(idToKey, 2), arrow);
  }
  if (BuildBarsPicture(bars, current, reference, hasBaseline, resourceModule)) {
    m_pictures.push_back(bars);
    InsertPicture(Key(idToKey, 3), bars);
  }
}

// Both kinds of column start here. The date and the units go to the keys of the given side, while
// the last three labels go to the single-key map and are written again, with the same text, for
// the base column.
void SheetMetalDocumentReport::WriteColumnHead(const std::map<int, CString>& keys) {
  const CString currency = ReportUnitSymbol(7);
  Put(keys, 12, ReportNowText());
  // The unit of the price per mass is put together from two symbols, the currency and the mass
  // unit.
  Put(keys, 10, currency + u" / " + ReportUnitSymbol(2), 0);
  Put(keys, 11, currency, 0);
  Put(keys, 83, ReportUnitSymbol(0), 0);
  Put(idToKey, 1, mvuLoadString(resourceModule, kSheetMetalPartText));
  Put(idToKey, 5, mvuLoadString(resourceModule, kSheetMetalEstimatedCostText));
  Put(idToKey, 6, mvuLoadString(resourceModule, kSheetMetalTotalQuantityText));
}

// With details off, material, manufacturing and markup show a dash for both amount and share.
// Quantity, lot size, price per part and total price are printed either way.
void SheetMetalDocumentReport::WriteCostLines(const std::map<int, CString>& keys, bool detailed, double total,
                                              double material, double manufacturing, double markup, int32_t quantity,
                                              int32_t lotSize) {
  const CString dash = u"-";
  const CString currency = ReportUnitSymbol(7);
  const auto money = [&](double value) { return detailed ? FormatReportNumber(value) + u" " + currency : dash; };
  // Shares divide by the column's own total, so material of 10 in a total of 40 is a quarter.
  const auto share = [&](double value) { return detailed ? ReportShare(value, total) : dash; };
  Put(keys, 27, money(material));
  Put(keys, 28, share(material));
  Put(keys, 29, money(manufacturing));
  Put(keys, 30, share(manufacturing));
  // The sign is dropped because the label at 33 tells which way it goes: -5 is printed as 5 beside
  // the discount label.
  Put(keys, 31, detailed ? ReportUnitValue(3, std::abs(markup), 2) : dash);
  Put(keys, 32, share(markup));
  Put(keys, 33, SheetMetalMarkupLabel(markup, resourceModule));
  Put(keys, 20, ReportIntText(quantity));
  Put(keys, 21, ReportIntText(lotSize));
  Put(keys, 24, FormatReportNumber(total) + u" " + currency);
  Put(keys, 96, mvuLoadString(resourceModule, kSheetMetalShopRateText));
  // The total price is the printed price per part times the quantity, as the reader multiplies it out.
  Put(keys, 133, ReportTotalPriceText(total, quantity) + u" " + currency, 0);
}

// The stock fields depend on two things, the stock type and whether a nesting was computed. The
// rest of the column is the same in every case.
void SheetMetalDocumentReport::WriteSheetMetalColumn(const SheetMetalReportColumn& c, const std::map<int, CString>& keys,
                                                     bool partSide) {
  const CString dash = u"-";
  const CString na = mvuLoadString(resourceModule, kSheetMetalNotApplicableText);
  const CString currency = ReportUnitSymbol(7);
  WriteColumnHead(keys);
  Put(keys, 13, c.materialName);
  Put(keys, 14, SheetMetalThicknessText(c, 0, resourceModule));
  // These starting values are what a stock type other than -1, 1 and 2 prints: empty labels, zero
  // stock and price, and no scrap figure.
  CString stockLabel, stockInfo = u"0.0", priceLabel, price = u"0", scrap = u"N/A", perSheet, sheets;
  // A body with no stock type (-1) is priced by weight, just like type 1. Scrap is then the
  // blank's allowance, and the sheet counts don't apply.
  if (c.stockType == -1 || c.stockType == 1) {
    stockLabel = mvuLoadString(resourceModule, kSheetMetalWeightStockText);
    priceLabel = mvuLoadString(resourceModule, kSheetMetalPricePerMassText);
    scrap = ReportUnitValue(12, c.blankScrap, 2);
    stockInfo = ReportUnitValue(1, c.weight, 2);
    price = ReportUnitValue(7, c.materialPricePerMass, 2);
    perSheet = sheets = na;
  } else if (c.stockType == 2) {
    stockLabel = mvuLoadString(resourceModule, kSheetMetalSheetStockText) + u":";
    const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
    const int32_t system = units ? units->GetUnitSystem() : -1;
    // The length symbol follows the unit system, 20 for system 0 and 23 for system 1; anything
    // else, also a missing unit system, asks for -1.
    const CString unit = ReportUnitSymbol(system == 0 ? 20 : system == 1 ? 23 : -1);
    stockInfo = SheetMetalPlainNumber(c.sheetWidth, 2) + unit + u" x " + SheetMetalPlainNumber(c.sheetLength, 2) + unit;
    // Without a nesting the sheet's price is turned into a price per mass: a sheet costing 47.10
    // with a mass of 15.7 gives 3.00. The test for a positive mass prevents a division by zero
    // when the mass could not be computed.
    if (c.partsPerSheet < 0) {
      priceLabel = mvuLoadString(resourceModule, kSheetMetalPricePerMassText);
      price = c.sheetMass > 0.0 ? FormatReportNumber(c.sheetCost / c.sheetMass) : na;
      scrap = perSheet = sheets = na;
    } else {
      // With a nesting the price is that of the whole sheet, and scrap, parts per sheet and sheets
      // per lot come from the nesting result.
      priceLabel = mvuLoadString(resourceModule, kSheetMetalPricePerSheetText);
      price = FormatReportNumber(c.sheetCost);
      scrap = ReportUnitValue(12, c.nestingScrap, 2);
      perSheet = ReportIntText(c.partsPerSheet);
      sheets = ReportIntText(c.sheetsPerLot);
    }
  }
  Put(keys, 15, stockLabel);
  Put(keys, 16, stockInfo);
  Put(keys, 18, priceLabel);
  // Only the price is hidden when details are off; the stock size or weight and the scrap stay
  // readable.
  Put(keys, 19, c.detailed ? price : dash);
  Put(keys, 97, scrap);
  Put(keys, 22, perSheet);
  Put(keys, 23, sheets);
  Put(keys, 34, mvuLoadString(resourceModule, kSheetMetalProcessText));
  // An unknown area writes an empty text, so the placeholder disappears without a figure that
  // could be mistaken for a real area of 0.
  Put(keys, 17, c.blankAreaKnown ? SheetMetalPlainNumber(c.blankArea, 4) + u" " + ReportUnitSymbol(4) : CString());
  // The machining column prints its shop rate at this id; the sheet-metal column carries no such
  // rate.
  Put(keys, 95, u"N/A");
  WriteCostLines(keys, c.detailed, c.total, c.materialCost, c.manufacturingCost, c.markup, c.quantity, c.lotSize);
  Put(keys, 25, SmTemplateFileName(c.templatePath));
  Put(keys, 26, GetSheetMetalModeText(c.templateDocType));
  WriteSheetMetalTables(c, keys, partSide);
}

// The same ids are filled as for a sheet-metal column, so either kind fits either side of the
// template. Thickness and plate area are handed in because the callers read them from the plate
// data. Fields that belong to sheets, such as parts per sheet, are marked as not applicable.
void SheetMetalDocumentReport::WriteMachiningColumn(const GeneralReportColumn& c, const std::map<int, CString>& keys,
                                                    double thickness, double plateArea, bool partSide) {
  const CString dash = u"-";
  const CString na = mvuLoadString(resourceModule, kSheetMetalNotApplicableText);
  const CString currency = ReportUnitSymbol(7);
  WriteColumnHead(keys);
  Put(keys, 13, c.materialName);
  Put(keys, 14, ReportUnitValue(0, thickness, 4));
  Put(keys, 15, mvuLoadString(resourceModule, kSheetMetalWeightStockText));
  Put(keys, 16, ReportUnitValue(1, c.weight, 2));
  Put(keys, 18, mvuLoadString(resourceModule, kSheetMetalPricePerMassText));
  Put(keys, 19, c.detailed ? ReportUnitValue(7, c.materialPrice, 2) : dash);
  Put(keys, 97, u"N/A");
  Put(keys, 22, na);
  Put(keys, 23, na);
  Put(keys, 34, kSmDocMachiningProcess);
  Put(keys, 17, SheetMetalPlainNumber(plateArea, 4) + u" " + ReportUnitSymbol(4));
  Put(keys, 95, c.detailed ? ReportUnitValue(3, c.shopRate, 2) : dash);
  WriteCostLines(keys, c.detailed, c.total, c.materialCost, c.manufacturingCost, c.markup, c.quantity, c.lotSize);
  Put(keys, 25, SmTemplateFileName(c.templateName));
  // The mode text is that of document type 2 for every machining column, with no look at the
  // template's own type.
  Put(keys, 26, GetSheetMetalModeText(2));
  Put(keys, 66, ReportUnitSymbol(17), 0);
  Put(keys, 67, currency + u"/" + ReportUnitSymbol(17), 0);
  WriteMachiningTables(c, keys, partSide);
}

// Rows the column has are written, and tables that belong to machining are taken out, since one
// template serves both kinds of column.
void SheetMetalDocumentReport::WriteSheetMetalTables(const SheetMetalReportColumn& c, const std::map<int, CString>& keys,
                                                     bool partSide) {
  // These are the machining tables: three for setups (36, 37, 38), one for holes (62) and one for
  // milling (64). WriteMachiningTables fills them.
  for (int id : {36, 37, 38, 62, 64}) DropTagTable(document, Key(keys, id));
  WriteSheetMetalSetupCostTable(c, keys);
  // The alternate quantities are prices of the current body, so they are not written for the base
  // column.
  if (partSide) WriteAlternateQuantitiesTable(keys);
  WriteSheetMetalCutTable(c, keys);
  RemoveEndCutTable(keys);
  // Bends and punches share this writer. The totals are added up in the same pass as the rows, the
  // count in 64 bits so that many large counts can't overflow. If the table writer answers false,
  // the totals are left alone.
  const auto counted = [&](const SheetMetalCountedCostMap& items, int id, int countId, int costId) {
    ReportRows rows;
    int64_t count = 0;
    double cost = 0.0;
    for (const auto& [name, item] : items) {
      rows.push_back({name, ReportIntText(item.count), c.detailed ? GeneralNumberText(item.total) : CString(u"-")});
      count += item.count;
      cost += item.total;
    }
    if (!WriteTagTableRows(document, Key(keys, id), rows)) return;
    Put(keys, countId, ReportIntText(count));
    Put(keys, costId, c.detailed ? GeneralNumberText(cost) : CString(u"-"));
  };
  counted(c.bends, 41, 90, 89);
  counted(c.punches, 42, 92, 91);
  const std::vector<NamedCostRecord> custom = SmCustomRecords(c.customOperations);
  // The last argument is false, so the count totals stay visible when details are off; the
  // machining tables pass true.
  for (const SmCustomTable& table : kSmDocCustomTables) WriteCustomOperationTable(custom, keys, table.kind, c.detailed, false);
  ReportRows names;
  for (const CString& name : c.noCostNames) names.push_back({name});
  WriteTagTableRows(document, Key(keys, 65), names);
}

// This table is typed cell by cell at the selection, not through WriteTagTableRows, so the order
// of the calls decides where a text lands.
void SheetMetalDocumentReport::WriteSheetMetalSetupCostTable(const SheetMetalReportColumn& c,
                                                             const std::map<int, CString>& keys) {
  const CString key = Key(keys, 35);
  if (c.setups.empty()) {
    DropTagTable(document, key);
    return;
  }
  if (key.IsEmpty() || !document.GoToTag(key)) return;
  // Setup times are shown for input method 1; under the others the time cells read as not
  // applicable.
  const bool timed = c.inputMethod == 1;
  const CString na = mvuLoadString(resourceModule, kSheetMetalNotApplicableText);
  double time = 0.0, cost = 0.0;
  // Without a template no setup is priced: the table keeps no row.
  if (c.hasTemplate)
    for (const SheetMetalReportSetupRow& row : c.setups) {
      document.TypeText(row.name, 1);
      document.TypeText(!c.detailed ? CString(u"-") : timed ? FormatMinutesHMS(row.time) : na, 1);
      document.TypeText(c.detailed ? GeneralNumberText(row.cost) : CString(u"-"), 0);
      document.InsertRowBelow();
      // With details off the totals are printed as dashes, so nothing needs adding up.
      if (c.detailed) {
        time += row.time;
        cost += row.cost;
      }
    }
  // Every row written opens a new one below it, so one spare row is left at the end and is deleted
  // here. Without a template the loop doesn't run, and this deletes the row the template came
  // with.
  document.DeleteSelectedRow();
  Put(keys, 68, c.detailed ? GeneralNumberText(cost) : CString(u"-"));
  Put(keys, 69, !c.detailed ? CString(u"-") : timed ? FormatMinutesHMS(time) : na);
}

void SheetMetalDocumentReport::WriteSheetMetalCutTable(const SheetMetalReportColumn& c,
                                                       const std::map<int, CString>& keys) {
  // The template's own show-details setting decides here, not the column's switch.
  const bool shown = c.templateShown;
  // Times and costs pass through this, while names, counts and lengths are printed whatever the
  // setting.
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  const CString na = u"N/A";
  ReportRows rows;
  int64_t count = 0;
  double time = 0.0, cost = 0.0;
  for (const SheetMetalReportCutRow& row : c.cuts) {
    const bool timed = c.inputMethod >= 1;
    rows.push_back({row.name, row.secondText, ReportIntText(row.count), GeneralNumberText(row.length),
                    hidden(timed ? FormatMinutesHMS(row.time) : na), hidden(GeneralNumberText(row.cost))});
    count += row.count;
    if (timed) time += row.time;
    cost += row.cost;
  }
  // With an empty cut map the rows are discarded, so the table writer is given an empty list.
  if (!c.cutsKnown) rows.clear();
  if (!WriteTagTableRows(document, Key(keys, 39), rows)) return;
  Put(keys, 81, ReportIntText(count));
  Put(keys, 84, hidden(c.inputMethod == 1 ? FormatMinutesHMS(time) : na));
  Put(keys, 86, hidden(GeneralNumberText(cost)));
}

// End cuts exist in the machining column alone, so the sheet-metal column removes their table.
void SheetMetalDocumentReport::RemoveEndCutTable(const std::map<int, CString>& keys) {
  DropTagTable(document, Key(keys, 40));
}

// The caller hands in the records of all kinds and calls this once per kind; each call picks out
// its own rows. Names and plain counts stay readable with details off, while amounts and costs
// become dashes.
void SheetMetalDocumentReport::WriteCustomOperationTable(const std::vector<NamedCostRecord>& rows,
                                                         const std::map<int, CString>& keys, int32_t kind,
                                                         bool detailed, bool hiddenCounts) {
  const SmCustomTable* table = nullptr;
  for (const SmCustomTable& candidate : kSmDocCustomTables)
    if (candidate.kind == kind) table = &candidate;
  if (!table) return;
  const auto hidden = [detailed](const CString& text) { return detailed ? text : CString(u"-"); };
  ReportRows cells;
  int64_t count = 0;
  double amount = 0.0, cost = 0.0;
  for (const NamedCostRecord& row : rows) {
    if (row.kind != kind) continue;
    // Kind 1 prints its value as a weight and kind 5 as a time, so a kind 5 value of 90 is an hour
    // and a half. The other kinds print how often the operation occurs.
    const CString quantity = kind == 1   ? hidden(ReportUnitValue(1, row.value, 2))
                             : kind == 5 ? hidden(FormatMinutesHMS(row.value))
                                         : ReportIntText(row.count);
    cells.push_back({row.name, quantity, hidden(GeneralNumberText(row.cost))});
    count += row.count;
    amount += row.value;
    cost += row.cost;
  }
  // A table whose costs add up to next to nothing is left out.
  if (cost <= 0.0001) cells.clear();
  // The totals are written only after the table itself was.
  if (!WriteTagTableRows(document, Key(keys, table->table), cells)) return;
  // The total follows the unit of the rows. `hiddenCounts` affects just this total for counted
  // kinds; the counts in the rows are shown in either case.
  Put(keys, table->quantity, kind == 1   ? hidden(ReportUnitValue(1, amount, 2))
                             : kind == 5 ? hidden(FormatMinutesHMS(amount))
                             : hiddenCounts ? hidden(ReportIntText(count))
                                            : ReportIntText(count));
  Put(keys, table->cost, hidden(GeneralNumberText(cost)));
}

// The part's options hold up to five quantities with a switch for each. A quantity gets a row when
// its switch is on and its text is not empty.
void SheetMetalDocumentReport::WriteAlternateQuantitiesTable(const std::map<int, CString>& keys) {
  PartInterface* part = body ? body->GetPartDocument() : nullptr;
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  ReportRows rows;
  if (options)
    for (int n = 0; n < 5; ++n) {
      if (!options->publishQuantity[n] || options->quantity[n].IsEmpty()) continue;
      const CString& text = options->quantity[n];
      // This stays in the cell when the text gives no usable quantity, which AlternateQuantity
      // reports as a negative number.
      CString price = u"N/A";
      // A machined caller's price must come from the machined body, since the sheet-metal body
      // would price it by its own processes.
      if (machiningBody) price = GeneralAlternatePrice(*machiningBody, text);
      else if (AlternateQuantity(text) >= 0) price = FormatReportNumber(body->GetCostForQuantity(AlternateQuantity(text)));
      std::vector<CString> cells{text, price};
      // The quote layout has a third cell with the total for that quantity, worked out from the
      // price text just made.
      if (options->quoteReport) cells.push_back(AlternateQuantityTotal(price, text));
      rows.push_back(std::move(cells));
    }
  // With nothing to publish, both tables of this block are removed so that no empty headings are
  // left.
  if (rows.empty()) {
    DropTagTable(document, Key(keys, 121));
    DropTagTable(document, Key(keys, 122));
    return;
  }
  WriteTagTableRows(document, Key(keys, 121), rows);
}

// This is the counterpart of WriteSheetMetalTables: the tables for machining setups, holes,
// milling and end cuts are filled, and the ones for bends and sheet-metal setups are removed.
void SheetMetalDocumentReport::WriteMachiningTables(const GeneralReportColumn& c, const std::map<int, CString>& keys,
                                                    bool partSide) {
  const bool shown = c.detailed;
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  // The flag is taken from the column being written and must be set before the hole and milling
  // rows are built, which read it. The base column overwrites the value of the part column.
  templateProtected = c.protectedCopy;
  if (partSide) WriteAlternateQuantitiesTable(keys);
  // Each table's time and cost totals (and its count or volume) under the ids the table gives.
  const auto table = [&](int id, const ReportRows& rows, const GeneralTableSums& sums, int timeId, int costId,
                         int otherId, const CString& other) {
    // An id of 0 for the time or the extra figure means the table has no such total. As elsewhere,
    // no totals are written when the rows were not.
    if (!WriteTagTableRows(document, Key(keys, id), rows)) return;
    if (timeId > 0) Put(keys, timeId, hidden(FormatMinutesHMS(sums.time)));
    Put(keys, costId, hidden(GeneralNumberText(sums.cost)));
    if (otherId > 0) Put(keys, otherId, other);
  };
  // The three setup tables differ in their items and ids alone; none of them has an extra figure,
  // hence the 0.
  const auto setups = [&](const std::vector<BaselineCostItem>& items, int id, int timeId, int costId) {
    GeneralTableSums sums;
    const ReportRows rows = GeneralSetupRows(items, shown, sums);
    table(id, rows, sums, timeId, costId, 0, CString());
  };
  setups(c.setups, 36, 71, 73);
  setups(c.operationSetups, 38, 76, 80);
  setups(c.customSetups, 37, 74, 75);
  // Table 41 holds the bends of a sheet-metal column, which a machining column doesn't have.
  DropTagTable(document, Key(keys, 41));
  {
    GeneralTableSums sums;
    const ReportRows rows = GeneralCountedRows(c.libraryFeatures, shown, sums);
    // Table 42 holds punches in a sheet-metal column and library features here, with the same ids
    // for cost and count. It has no time total.
    table(42, rows, sums, 0, 91, 92, ReportIntText(sums.count));
  }
  // The first pass writes the holes and the second the milling, each with sums of its own, so no
  // volume or cost is carried over from one table to the other.
  for (const bool holes : {true, false}) {
    GeneralTableSums sums;
    const ReportRows rows =
        GeneralOperationRows(holes ? c.holes : c.milling, c.lengthUnit, holes, templateProtected, shown, sums);
    table(holes ? 62 : 64, rows, sums, holes ? 70 : 78, holes ? 72 : 79, holes ? 63 : 77,
          hidden(GeneralNumberText(sums.volume)));
  }
  {
    ReportRows rows;
    double length = 0.0, time = 0.0, cost = 0.0;
    // Cut rows are gathered for costing kind 2; for other kinds the list stays empty.
    if (c.costingKind == 2)
      for (const BaselineCostItem& item : c.cuts) {
        // The stored length is in metres and is converted to the column's unit before it is
        // printed and added up, so the total agrees with the rows. For a column in millimetres
        // 0.25 becomes 250.
        const double converted = mvuConvertLength(2, c.lengthUnit, item.value);
        rows.push_back({item.name, item.note, u"1", GeneralNumberText(converted), hidden(FormatMinutesHMS(item.time)),
                        hidden(GeneralNumberText(item.cost))});
        length += converted;
        time += item.time;
        cost += item.cost;
      }
    if (WriteTagTableRows(document, Key(keys, 39), rows)) {
      // Each item is printed as one cut, so the number of rows is also the total count.
      Put(keys, 81, ReportIntText(static_cast<int64_t>(rows.size())));
      Put(keys, 82, GeneralNumberText(length));
      Put(keys, 84, hidden(FormatMinutesHMS(time)));
      Put(keys, 86, hidden(GeneralNumberText(cost)));
    }
  }
  {
    GeneralTableSums sums;
    const ReportRows rows = GeneralEndCutRows(c.endCuts, shown, sums);
    table(40, rows, sums, 85, 88, 0, CString());
  }
  ReportRows names;
  for (const CString& name : c.noCostNames) names.push_back({name});
  WriteTagTableRows(document, Key(keys, 65), names);
  // With details off the count totals of these tables are hidden too, unlike in the sheet-metal
  // column.
  for (const SmCustomTable& table : kSmDocCustomTables) WriteCustomOperationTable(c.customOperations, keys, table.kind, shown, true);
  // Table 35 is the sheet-metal setup table; the machining setups were written to 36, 37 and 38.
  DropTagTable(document, Key(keys, 35));
}

}  // namespace Weldment
