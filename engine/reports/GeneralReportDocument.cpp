// The general report as a document: the template's placeholders become bookmarks, the part column and
// (with a baseline) the base column are written at their keys, and the report is saved as a .docx.
//
// Every value goes into its whole table cell, so a report written again over itself shows exactly the
// new values. The base column is written while the baseline's number format is applied; its scope puts
// the body's format back on every way out. A report that could not be saved is a failure: the message
// says so and the command answers false.
#include <cmath>
#include <memory>

#include "BodyInterface.h"
#include "EngineAccessors.h"
#include "GeneralReport.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBodyInterface.h"
#include "PartDoc.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "ReportDocumentSteps.h"
#include "ReportPictures.h"
#include "UnitSystemInterface.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"
#include "mvuUnitConversion.h"

#include "base/Path.h"
#include "office/OfficeError.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Text ids, used in two ways: the message ids go to ShowMessage, the label ids go through
// mvuLoadString with resourceModule and end up in the report itself.
constexpr UINT kDocNoPathText = 3044;
constexpr UINT kDocNoApplicationText = 3037;
constexpr UINT kDocSaveFailedText = 3056;
constexpr UINT kDocTemplateNotOpenedText = 3108;
constexpr UINT kDocReportNotOpenedText = 3109;
constexpr UINT kDocOldWordText = 3123;
constexpr UINT kDocMachiningText = 3409;
constexpr UINT kDocWeldmentText = 3415;
constexpr UINT kDocPlasticText = 3410;
constexpr UINT kDocCastingText = 3411;
constexpr UINT kDocPrintedText = 3412;
constexpr UINT kDocDiscountText = 3111;
constexpr UINT kDocMarkupText = 3112;
constexpr UINT kDocLotSizeText = 3305;
constexpr UINT kDocShotsText = 3508;
constexpr UINT kDocSimpleCostingText = 3072;
constexpr UINT kDocDetailedCostingText = 3073;
constexpr UINT kDocMaterialPriceText = 3488;
constexpr UINT kDocMemberPriceText = 3489;
constexpr UINT kDocShopRateText = 3110;
constexpr UINT kDocPartText = 3300;
constexpr UINT kDocEstimatedCostText = 3307;
constexpr UINT kDocTotalQuantityText = 3591;
constexpr UINT kDocNotAnImageText = 3485;
constexpr UINT kDocBuildBoxText = 3487;

// This id and kDocSetupTreeId are looked up in the key maps like the bare numbers in WriteColumn
// and WriteTables. The same id may stand in idToKey, idToPartKey and idToBaseKey with a different
// key in each.
constexpr int kDocBaselineSectionId = 4;
// The ids are matched to the members of ReportCompanyIds by position, so their order matters: 102
// comes first although it is not the smallest.
constexpr ReportCompanyIds kDocCompanyIds{102, 99, 100, 101, 103, 104, 105, 106, 107};
constexpr int kDocSetupTreeId = 96;

// Type 2 and unknown types give an empty text. Put still passes that text on, so the place is
// written with nothing rather than skipped.
CString DocProcessText(HMODULE module, int32_t type) {
  switch (type) {
    case 1: return mvuLoadString(module, kDocMachiningText);
    case 3: return mvuLoadString(module, kDocWeldmentText);
    case 4: return mvuLoadString(module, kDocPlasticText);
    case 5: return mvuLoadString(module, kDocCastingText);
    case 6: return mvuLoadString(module, kDocPrintedText);
    default: return CString();
  }
}

// "value unit", or the value alone when the unit is blank.
CString DocWithUnit(const CString& value, const CString& unit) {
  // The trimmed copy only decides whether the unit is blank; the unit itself is joined as it came.
  // "12.5" with "kg" gives "12.5 kg", and "12.5" with a unit of spaces stays "12.5".
  CString trimmed = unit;
  trimmed.Trim();
  return trimmed.IsEmpty() ? value : value + u" " + unit;
}


}  // namespace

// Answers an empty key for an id the map does not hold, instead of failing. Put, InsertPicture and
// WriteSetupTreeList take an empty key as "no such place in this report" and do nothing.
CString GeneralReportDocument::Key(const std::map<int, CString>& keys, int id) const {
  const auto found = keys.find(id);
  return found == keys.end() ? CString() : found->second;
}

// Only a missing key stops the write. An empty text is still written, so a value that is blank
// this time does not leave the placeholder's old content standing.
void GeneralReportDocument::Put(const std::map<int, CString>& keys, int id, const CString& text) {
  const CString key = Key(keys, id);
  if (!key.IsEmpty()) word.ReplaceAllTagText(key, text, 1);
}

// Checks what can be refused cheaply first: the paths before the word processor is contacted, its
// version before the template is opened. Each of these refusals shows its own message and answers
// false. FillAndSave then does the work on the opened template and saves it under outputPath.
bool GeneralReportDocument::GenerateFromTemplate(const CString& templatePath, const CString& outputPath,
                                                 double referenceCost, bool closeAfterSave, bool detailed) {
  if (outputPath.IsEmpty() || templatePath.IsEmpty()) {
    ShowMessage(kDocNoPathText, CString());
    return false;
  }
  if (!word.Connect()) {
    ShowMessage(kDocNoApplicationText, CString());
    return false;
  }
  // The version can be asked only once connected, so this refusal has to release the connection
  // made just above.
  if (!word.IsVersionAbove10()) {
    ShowMessage(kDocOldWordText, CString());
    word.Release();
    return false;
  }
  if (!word.OpenDocument(templatePath)) {
    ShowMessage(kDocTemplateNotOpenedText, word.OpenFailure(templatePath));
    return false;
  }
  bool written = false;
  // Calls to the word processor may throw in the middle of filling. An OfficeError becomes the
  // save-failed message with the error's own text and leaves written false; other exceptions pass
  // through to the caller.
  try {
    written = FillAndSave(outputPath, referenceCost, true, closeAfterSave, detailed);
  } catch (const mrv::office::OfficeError& error) {
    ShowMessage(kDocSaveFailedText, CString::FromUtf8(error.what()));
  }
  // Reached with written false both when FillAndSave refused and when it threw. The half-filled
  // document is closed without saving, so it is neither left open nor stored; the test skips this
  // when no document is held.
  if (!written && word.Document() != nullptr) {
    word.CloseWithoutSaving();
    word.Release();
  }
  return written;
}

// Does not edit the report in place: it checks that the file exists and can be read, then
// generates a new report from the template with reportPath as the output. Text typed by hand into
// the old report is therefore not carried over.
bool GeneralReportDocument::UpdateExistingReport(const CString& templatePath, const CString& reportPath,
                                                 double referenceCost) {
  if (reportPath.IsEmpty() || templatePath.IsEmpty()) {
    ShowMessage(kDocNoPathText, CString());
    return false;
  }
  if (!mvuFileExists(reportPath)) {
    ShowMessage(kDocReportNotOpenedText, reportPath);
    return false;
  }
  // The report must be one the word processor reads; a damaged file is reported and left as it is.
  if (!ExistingReportOpens(reportPath, [this](UINT text, const CString& detail) { ShowMessage(text, detail); }))
    return false;
  // Written again from the template, as generate writes it: every table, the baseline section and the
  // setup list come back in their template places, and all costs show as the template asks.
  MachiningBodyInterface* body = this->body;
  // The document is not asked to close after saving. Without a body the detailed flag falls back
  // to true, which has no effect on a report, since FillAndSave refuses a missing body.
  return GenerateFromTemplate(templatePath, reportPath, referenceCost, false,
                              body ? IsDetailedCostingShown(*body) : true);
}

// Turns one table of placeholders into tags that the keys can find. On a fresh template it also
// empties the place of the setup list, so that WriteSetupTreeList does not start its list beside
// the template's own content there.
void GeneralReportDocument::MarkPlaceholders(const ReportKeyTable& placeholders, const std::map<int, CString>& keys,
                                             bool freshTemplate) {
  // Marking has to come first: SelectTag below looks for a tag that exists only once the
  // placeholders are marked.
  MarkReportTags(word, placeholders);
  if (!freshTemplate) return;
  const CString list = Key(keys, kDocSetupTreeId);
  if (!list.IsEmpty() && word.SelectTag(list)) word.TypeBackspace();
}

// Fills the open document in a fixed order: tags, file name, company and quote data, part column,
// base column or removal of its section, pictures, save. The tags must come first because the
// later steps find their places by key. A false answer leaves closing the document to
// GenerateFromTemplate.
bool GeneralReportDocument::FillAndSave(const CString& outputPath, double referenceCost, bool freshTemplate,
                                        bool closeAfterSave, bool detailed) {
  MachiningBodyInterface* body = this->body;
  if (!body) return false;
  MachiningBaselineInterface* baseline = body->GetBaseline();
  // InsertPicture keeps the first failing path here and the check after WritePictures refuses the
  // report on it. A path left from an earlier run would refuse this one too.
  m_badPicture.Empty();
  if (freshTemplate) {
    MarkPlaceholders(placeholderToKey, idToKey, true);
    MarkPlaceholders(partPlaceholderToKey, idToPartKey, true);
    MarkPlaceholders(basePlaceholderToKey, idToBaseKey, true);
  }
  const GeneralReportColumn part = ReadBodyColumn(*body, detailed);
  // An empty file name ends the run before anything else is written, and no message is shown for
  // it here.
  if (!WriteFileName()) {
    for (const CString& picture : m_pictures) mvuDeleteFile(picture);
    m_pictures.clear();
    return false;
  }
  WriteCompanyInfo();
  WriteQuoteInputs();
  WriteColumn(part, idToPartKey, partTimes, true);
  // WriteTables adds to these sums and never clears them, so they are set back to zero once the
  // column is written. Otherwise a second run on the same object would report the times of both.
  for (double& time : partTimes) time = 0.0;
  CString baseBuildBox;
  if (baseline) {
    // Must be declared before the column is read and stay alive until it is written. The closing
    // brace ends it, so the pictures below are made with the body's number format again.
    const BaselineNumberFormat units(*baseline);
    const GeneralReportColumn base = ReadBaselineColumn(*baseline);
    WriteColumn(base, idToBaseKey, baseTimes, false);
    // Copied out because base ends with this block, while WritePictures needs the text afterwards.
    baseBuildBox = base.buildBox;
    for (double& time : baseTimes) time = 0.0;
  } else {
    // The base placeholders were marked but get no values without a baseline, so the whole section
    // is taken out.
    RemoveBaselineSection();
  }
  WritePictures(referenceCost, part.buildBox, baseBuildBox);
  if (!m_badPicture.IsEmpty()) {
    // A report with a picture missing is no report: nothing is saved and the message names the file.
    ShowMessage(kDocNotAnImageText, m_badPicture);
    for (const CString& picture : m_pictures) mvuDeleteFile(picture);
    m_pictures.clear();
    return false;
  }

  const bool saved = SaveReportDocument(word, outputPath, closeAfterSave);
  // The picture files are temporary and are deleted only after the save, whether or not it
  // succeeded. Clearing the list keeps a later run from deleting the same names again.
  for (const CString& picture : m_pictures) mvuDeleteFile(picture);
  m_pictures.clear();
  if (!saved) {
    ShowMessage(kDocSaveFailedText, outputPath);
    return false;
  }
  return true;
}

// An empty path or key counts as success, since there is nothing to place. On a failure only the
// first path is kept, for the message. PlacePictures and WritePictures ignore the answer and rely
// on m_badPicture, which makes FillAndSave refuse the report.
bool GeneralReportDocument::InsertPicture(const CString& key, const CString& path) {
  if (path.IsEmpty() || key.IsEmpty()) return true;
  if (word.InsertTagPicture(key, path)) return true;
  if (m_badPicture.IsEmpty()) m_badPicture = path;
  return false;
}

// Serves both columns; the key map chooses the side. Types other than 6 put first at 35 and second
// at 36. Where no preview was taken, second is empty and InsertPicture leaves place 36 as it is.
void GeneralReportDocument::PlacePictures(const std::map<int, CString>& keys, int32_t type, const CString& first,
                                          const CString& second, const CString& buildBox) {
  if (type == 6) {
    // A printed body shows its picture with the stock preview and, beside it, its build box as text.
    InsertPicture(Key(keys, 35), second);
    const CString key = Key(keys, 36);
    if (!key.IsEmpty()) word.ReplaceAllTagText(key, mvuLoadString(resourceModule, kDocBuildBoxText) + u" " + buildBox, 0);
    return;
  }
  InsertPicture(Key(keys, 35), first);
  InsertPicture(Key(keys, 36), second);
}

void GeneralReportDocument::WritePictures(double referenceCost, const CString& partBuildBox,
                                          const CString& baseBuildBox) {
  MachiningBodyInterface* body = this->body;
  if (!body) return;
  MachiningBaselineInterface* baseline = body->GetBaseline();
  CString without, with;
  body->TakeScreenshotWithoutPreview(&without);
  const int32_t type = body->GetBodyType();
  // Only these types get a picture with the preview; for the others the path stays empty. The
  // baseline below follows the same rule, but by its own type, which may differ from the body's.
  if (type == 1 || type == 3 || type == 6) body->TakeScreenshotWithPreview(&with);
  // Listed before they are placed, so that FillAndSave deletes the files even when an insertion
  // fails.
  for (const CString* picture : {&without, &with})
    if (!picture->IsEmpty()) m_pictures.push_back(*picture);
  PlacePictures(idToPartKey, type, without, with, partBuildBox);

  if (baseline) {
    // The baseline's pictures under names of their own, only once written: no file left by an earlier
    // report stands in for them.
    const int32_t baseType = baseline->GetBodyType();
    const bool withPreview = baseType == 1 || baseType == 3 || baseType == 6;
    const CString files[2] = {SaveReportBitmap(baseline->GetScreenshot(), m_pictures),
                              withPreview ? SaveReportBitmap(baseline->GetPreviewScreenshot(), m_pictures) : CString()};
    PlacePictures(idToBaseKey, baseType, files[0], files[1], baseBuildBox);
  }

  const double current = body->GetTotalCost(false, nullptr);
  // The baseline's own total takes precedence; the caller's referenceCost counts only when there
  // is no baseline. With a baseline at 80 and a referenceCost of 95, the arrow and the bars
  // compare with 80.
  const double reference = baseline ? baseline->GetTotalCost() : referenceCost;
  CString arrow, bars;
  // When no arrow is built, its place is left alone and the report is not refused; the same holds
  // for the bars. Only a picture that was built but could not be inserted counts as bad.
  if (BuildArrowPicture(arrow, current, reference)) {
    m_pictures.push_back(arrow);
    InsertPicture(Key(idToKey, 2), arrow);
  }
  if (BuildBarsPicture(bars, current, reference, baseline != nullptr, resourceModule)) {
    m_pictures.push_back(bars);
    InsertPicture(Key(idToKey, 3), bars);
  }
}

// Writes the name and answers whether there is one; FillAndSave stops on false.
bool GeneralReportDocument::WriteFileName() {
  MachiningBodyInterface* body = this->body;
  const CString name = ReportDocumentFileName(body ? body->GetPartDocument() : nullptr, activeDocPath);
  Put(idToKey, 0, name);
  return !name.IsEmpty();
}

void GeneralReportDocument::WriteCompanyInfo() {
  MachiningBodyInterface* body = this->body;
  PartInterface* part = body ? body->GetPartDocument() : nullptr;
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  if (!options) return;
  // The callback runs through InsertPicture, so a company picture that cannot be inserted is noted
  // in m_badPicture and refuses the whole report, just like a picture of the part.
  WriteReportCompanyInfo(word, idToKey, *options, kDocCompanyIds,
                         [this](const CString& key, const CString& path) { return InsertPicture(key, path); });
}

void GeneralReportDocument::WriteQuoteInputs() {
  MachiningBodyInterface* body = this->body;
  PartInterface* part = body ? body->GetPartDocument() : nullptr;
  WriteReportQuoteInputs(word, idToKey, part ? ReportOptionsOf(part) : nullptr, kDocCompanyIds);
}

void GeneralReportDocument::RemoveBaselineSection() { RemoveReportBaselineSection(word, Key(idToKey, kDocBaselineSectionId)); }

// Writes one side of the report: c holds the figures, keys decides whether they land in the part
// or the base places, and times collects the minutes. When c.detailed is false, prices, rates,
// shares and times become a dash, while the total, quantities and weight stay visible. partSide
// matters only to WriteTables, for the alternate quantities.
void GeneralReportDocument::WriteColumn(const GeneralReportColumn& c, const std::map<int, CString>& keys,
                                        double* times, bool partSide) {
  const CString dash = u"-";
  const CString currency = ReportUnitSymbol(7);
  Put(keys, 7, ReportNowText());
  Put(keys, 8, DocProcessText(resourceModule, c.bodyType));
  Put(keys, 9, c.materialName);
  Put(keys, 1, mvuLoadString(resourceModule, kDocPartText));
  Put(keys, 5, mvuLoadString(resourceModule, kDocEstimatedCostText));
  Put(keys, 6, mvuLoadString(resourceModule, kDocTotalQuantityText));
  Put(keys, 10, ReportUnitValue(1, c.weight, 2));
  Put(keys, 11, c.stockLabel);
  Put(keys, 12, c.stockKind);
  Put(keys, 13, c.stockSizeLabel);
  Put(keys, 14, DocWithUnit(c.stockSize, c.stockSizeUnit));
  if (c.bodyType == 3) {
    Put(keys, 15, mvuLoadString(resourceModule, kDocMemberPriceText));
    Put(keys, 16, c.detailed ? DocWithUnit(GeneralNumberText(c.materialPrice), c.materialPriceUnit) : dash);
  } else {
    Put(keys, 15, mvuLoadString(resourceModule, kDocMaterialPriceText));
    Put(keys, 16, c.detailed ? DocWithUnit(GeneralNumberText(c.materialPrice), c.materialPriceUnit) : dash);
  }
  Put(keys, 17, mvuLoadString(resourceModule, kDocShopRateText));
  // Three cases, tested in this order: a dash when details are hidden, N/A when no shop rate was
  // applied, otherwise the rate. Hidden details thus do not reveal that the rate is unused.
  Put(keys, 18, !c.detailed ? dash : !c.shopRateApplied ? CString(u"N/A") : ReportUnitValue(3, c.shopRate, 2));
  Put(keys, 19, ReportIntText(c.quantity));
  Put(keys, 20, ReportIntText(c.lotSize));
  // Types 4 and 5 label the lot as shots, types 1, 2, 3 and 6 as a lot size; a type outside 1 to 6
  // gets no label.
  Put(keys, 115, c.bodyType == 4 || c.bodyType == 5 ? mvuLoadString(resourceModule, kDocShotsText)
                 : c.bodyType >= 1 && c.bodyType <= 6 ? mvuLoadString(resourceModule, kDocLotSizeText)
                                                      : CString());
  Put(keys, 21, FormatReportNumber(c.total) + u" " + currency);
  Put(keys, 22, c.templateName);
  Put(keys, 114, mvuLoadString(resourceModule, c.costingOption ? kDocSimpleCostingText : kDocDetailedCostingText));
  const auto share = [&](double value) { return c.detailed ? ReportShare(value, c.total) : dash; };
  const auto money = [&](double value) { return c.detailed ? FormatReportNumber(value) + u" " + currency : dash; };
  Put(keys, 23, money(c.materialCost));
  Put(keys, 24, share(c.materialCost));
  Put(keys, 25, money(c.manufacturingCost));
  Put(keys, 26, share(c.manufacturingCost));
  // The sign is told by the label, so the amount below is written without it: a markup of -12.5
  // shows as a discount of 12.5, and zero counts as a markup. The share is still worked out from
  // the signed value.
  Put(keys, 27, mvuLoadString(resourceModule, c.markup < 0.0 ? kDocDiscountText : kDocMarkupText));
  Put(keys, 28, c.detailed ? ReportUnitValue(3, std::abs(c.markup), 2) : dash);
  Put(keys, 29, share(c.markup));
  Put(keys, 30, c.detailed ? ReportUnitValue(3, c.moldCost, 2) : dash);
  Put(keys, 31, share(c.moldCost));
  Put(keys, 97, currency + u" / " + ReportUnitSymbol(2));
  Put(keys, 98, currency);
  Put(keys, 39, ReportUnitSymbol(0));
  Put(keys, 47, ReportUnitSymbol(17));
  Put(keys, 48, currency + u"/" + ReportUnitSymbol(17));
  Put(keys, 133, ReportTotalPriceText(c.total, c.quantity) + u" " + currency);
  WriteSetupTreeList(c, keys);
  // Must run before the three time places below are written, because it is what fills times. With
  // 12 minutes of setup and 3 of cutting, times holds 15, 12 and 3: total, setup and the rest.
  WriteTables(c, keys, times, partSide);
  Put(keys, 32, c.detailed ? FormatMinutesHMS(times[0]) : dash);
  Put(keys, 33, c.detailed ? FormatMinutesHMS(times[1]) : dash);
  Put(keys, 34, c.detailed ? FormatMinutesHMS(times[2]) : dash);
}

// Writes the setup groups as a two-level list: group names on the outer level, their setups one
// level in. Nothing happens when the report has no place for the list or it cannot be started
// there.
void GeneralReportDocument::WriteSetupTreeList(const GeneralReportColumn& c, const std::map<int, CString>& keys) {
  const CString key = Key(keys, kDocSetupTreeId);
  if (key.IsEmpty() || !word.StartListAtTag(key)) return;
  for (const BaselineSetupGroupItem& group : c.setupTree) {
    word.AddListParagraph(group.name, 0);
    // A setup without a name would be an empty item; a group of only such setups is listed alone.
    std::vector<CString> members;
    for (const CString& name : group.setupNames)
      if (!name.IsEmpty()) members.push_back(name);
    // Leaving before IndentList keeps each indent paired with an outdent. A group with the setups
    // "" and "Face" lists only "Face" below it; one with only "" stays on the outer level, and so
    // does the group after it.
    if (members.empty()) continue;
    word.IndentList();
    for (const CString& name : members) word.AddListParagraph(name, 0);
    word.OutdentList();
  }
  // The paragraph the last item opened is no list item.
  word.RemoveListNumbers();
}

void GeneralReportDocument::DropTable(const CString& key) { DropTagTable(word, key); }

// The answer tells whether the table was written. Callers with total places fill them only on
// true, so totals are not put to a table that is not there.
bool GeneralReportDocument::WriteRows(const CString& key, const std::vector<std::vector<CString>>& rows) {
  return WriteTagTableRows(word, key, rows);
}

// Builds the rows of each table, writes them by key and then fills the table's totals. Times are
// added whether or not the template has the table, so the column's total time does not depend on
// the template's layout. Hidden details are replaced cell by cell; names and counts stay.
void GeneralReportDocument::WriteTables(const GeneralReportColumn& c, const std::map<int, CString>& keys,
                                        double* times, bool partSide) {
  const bool shown = c.detailed;
  const auto hidden = [shown](const CString& text) { return shown ? text : CString(u"-"); };
  // Each amount goes into the total and into exactly one of the two parts, so times[0] stays the
  // sum of times[1] and times[2].
  const auto addTime = [times](double minutes, bool setup) {
    times[0] += minutes;
    times[setup ? 1 : 2] += minutes;
  };
  using Rows = std::vector<std::vector<CString>>;

  // The three kinds of setup share this code and differ only in the ids of their table, time and
  // cost places. Their minutes are the ones counted as setup time.
  const auto setups = [&](const std::vector<BaselineCostItem>& items, int id, int timeId, int costId) {
    GeneralTableSums sums;
    const Rows rows = GeneralSetupRows(items, shown, sums);
    addTime(sums.time, true);
    if (WriteRows(Key(keys, id), rows)) {
      Put(keys, timeId, hidden(FormatMinutesHMS(sums.time)));
      Put(keys, costId, hidden(GeneralNumberText(sums.cost)));
    }
  };
  setups(c.operationSetups, 77, 40, 53);
  setups(c.setups, 78, 41, 54);
  setups(c.customSetups, 79, 42, 55);

  const auto process = [&](const std::vector<BaselineProcessItem>& items, int id) {
    Rows rows;
    for (const BaselineProcessItem& item : items) {
      // A body value that is not positive shows as N/A, even when details are hidden. These tables
      // have no total places here, so the answer of WriteRows is not used.
      rows.push_back({item.name, hidden(FormatMinutesHMS(item.time)), hidden(GeneralNumberText(item.cost)),
                      item.bodyValue > 0.0 ? hidden(GeneralNumberText(item.bodyValue)) : CString(u"N/A")});
      addTime(item.time, false);
    }
    WriteRows(Key(keys, id), rows);
  };
  process(c.additive, 80);
  process(c.molded, 81);

  {
    Rows rows;
    double length = 0.0, time = 0.0, cost = 0.0;
    // For other costing kinds the cuts are skipped and add no time; the table is then handed over
    // with no rows.
    if (c.costingKind == 2)
      for (const BaselineCostItem& item : c.cuts) {
        // Converted before it is shown and summed, so the total length is in the same unit as the
        // rows above it.
        const double converted = mvuConvertLength(2, c.lengthUnit, item.value);
        rows.push_back({item.name, item.note, hidden(GeneralNumberText(converted)), hidden(FormatMinutesHMS(item.time)),
                        hidden(GeneralNumberText(item.cost))});
        length += converted;
        time += item.time;
        cost += item.cost;
        addTime(item.time, false);
      }
    if (WriteRows(Key(keys, 82), rows)) {
      Put(keys, 37, ReportIntText(static_cast<int64_t>(rows.size())));
      Put(keys, 38, hidden(GeneralNumberText(length)));
      Put(keys, 44, hidden(FormatMinutesHMS(time)));
      Put(keys, 57, hidden(GeneralNumberText(cost)));
    }
  }
  {
    GeneralTableSums sums;
    const Rows rows = GeneralEndCutRows(c.endCuts, shown, sums);
    addTime(sums.time, false);
    if (WriteRows(Key(keys, 83), rows)) {
      Put(keys, 43, hidden(FormatMinutesHMS(sums.time)));
      Put(keys, 56, hidden(GeneralNumberText(sums.cost)));
    }
  }

  // Shared by milling, holes and turning. The holes flag and protectedCopy are passed on to the
  // row builder, and the minutes count as non-setup time.
  const auto operations = [&](const std::vector<BaselineOperationItem>& items, int id, bool holes, int volumeId,
                              int timeId, int costId) {
    GeneralTableSums sums;
    const Rows rows = GeneralOperationRows(items, c.lengthUnit, holes, c.protectedCopy, shown, sums);
    addTime(sums.time, false);
    if (WriteRows(Key(keys, id), rows)) {
      Put(keys, volumeId, hidden(GeneralNumberText(sums.volume)));
      Put(keys, timeId, hidden(FormatMinutesHMS(sums.time)));
      Put(keys, costId, hidden(GeneralNumberText(sums.cost)));
    }
  };
  operations(c.milling, 84, false, 46, 45, 58);
  operations(c.holes, 85, true, 50, 49, 59);
  operations(c.turning, 94, false, 52, 51, 76);

  {
    GeneralTableSums sums;
    if (WriteRows(Key(keys, 86), GeneralCountedRows(c.libraryFeatures, shown, sums))) {
      // The count is written even when details are hidden; only the cost becomes a dash.
      Put(keys, 61, ReportIntText(sums.count));
      Put(keys, 60, hidden(GeneralNumberText(sums.cost)));
    }
  }

  // Custom operations by kind; a table whose costs add up to next to nothing is left out.
  static constexpr int kKinds[] = {0, 2, 3, 1, 4, 5, 7};
  // The position in kKinds, not the kind, picks the places: kind 1 stands at index 3, so its table
  // is 90 and its totals are 65 and 72. Reordering the list would move tables to other places. An
  // item of a kind not listed, such as 6, appears in no table.
  for (int table = 0; table < 7; ++table) {
    const int kind = kKinds[table];
    Rows rows;
    int64_t count = 0;
    double amount = 0.0, cost = 0.0;
    for (const NamedCostRecord& item : c.customOperations) {
      if (item.kind != kind) continue;
      // The middle column depends on the kind: a value with its unit for 1, a time for 5,
      // otherwise the item's count. The total below follows the same choice, so it adds up what
      // the rows show.
      const CString middle = kind == 1   ? ReportUnitValue(1, item.value, 2)
                             : kind == 5 ? FormatMinutesHMS(item.value)
                                         : ReportIntText(item.count);
      rows.push_back({item.name, middle, hidden(GeneralNumberText(item.cost))});
      count += item.count;
      amount += item.value;
      cost += item.cost;
    }
    // The sum decides, not the single item: a row that costs nothing stays as long as the table as
    // a whole costs more than 0.0001.
    if (cost <= 0.0001) rows.clear();
    if (WriteRows(Key(keys, 87 + table), rows)) {
      Put(keys, 62 + table, kind == 1   ? ReportUnitValue(1, amount, 2)
                            : kind == 5 ? FormatMinutesHMS(amount)
                                        : ReportIntText(count));
      Put(keys, 69 + table, hidden(GeneralNumberText(cost)));
    }
  }

  {
    Rows rows;
    for (const CString& name : c.noCostNames) rows.push_back({name});
    WriteRows(Key(keys, 95), rows);
  }

  // The alternate quantities come from the body's current options and are priced on the body, so
  // they are written once, with the part column.
  if (!partSide) return;
  MachiningBodyInterface* body = this->body;
  PartInterface* part = body ? body->GetPartDocument() : nullptr;
  ReportOptions* options = part ? ReportOptionsOf(part) : nullptr;
  Rows rows;
  if (options && body)
    for (int n = 0; n < 5; ++n) {
      // Both conditions are needed: a quantity must be marked for publishing and have a text. Up
      // to five rows result, in the order of the options.
      if (!options->publishQuantity[n] || options->quantity[n].IsEmpty()) continue;
      const CString price = GeneralAlternatePrice(*body, options->quantity[n]);
      std::vector<CString> cells{options->quantity[n], price};
      if (options->quoteReport) cells.push_back(AlternateQuantityTotal(price, options->quantity[n]));
      rows.push_back(std::move(cells));
    }
  // With no quantity to show, 131 and 132 are both dropped; otherwise 131 gets the rows and 132 is
  // left as the template has it.
  if (rows.empty()) {
    DropTable(Key(keys, 131));
    DropTable(Key(keys, 132));
  } else {
    WriteRows(Key(keys, 131), rows);
  }
}

}  // namespace Weldment
