// The steps the body reports' documents share.
#include "ReportDocumentSteps.h"

#include <cstdlib>
#include <memory>

#include "EngineAccessors.h"
#include "PartDoc.h"
#include "PartReportValues.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "UnitSystemInterface.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "office/OfficeError.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// An id the map lacks gives an empty key, which the callers here use as the sign that the template
// has no such field.
CString KeyOf(const std::map<int, CString>& keys, int id) {
  const auto found = keys.find(id);
  return found == keys.end() ? CString() : found->second;
}

}  // namespace

// The table is found through its tag, so the tag has to go last. An empty key or a tag that is not
// in the document makes this a no-op.
void DropTagTable(mvuWordDocument& word, const CString& key) {
  if (key.IsEmpty() || !word.TagExists(key)) return;
  word.DeleteTagTable(key);
  word.RemoveTag(key);
}

// Works at the document's selection: it goes to the tag once and then types, so nothing may move
// the selection between the steps. An empty list takes the DropTagTable path, while a missing tag
// changes nothing; both return false.
bool WriteTagTableRows(mvuWordDocument& word, const CString& key, const ReportRows& rows) {
  if (rows.empty()) {
    DropTagTable(word, key);
    return false;
  }
  if (key.IsEmpty() || !word.GoToTag(key)) return false;
  for (const std::vector<CString>& cells : rows) {
    // The flag is 1 for each cell but the last of its row: three cells pass 1, 1, 0.
    for (size_t i = 0; i < cells.size(); ++i) word.TypeText(cells[i], i + 1 < cells.size() ? 1 : 0);
    word.InsertRowBelow();
  }
  // A row is inserted after each typed one, the last included, so one spare row is left selected
  // at the end. Two data rows make two inserts, and this delete brings the table back to two.
  word.DeleteSelectedRow();
  return true;
}

bool ExistingReportOpens(const CString& path, const std::function<void(UINT, const CString&)>& tell) {
  constexpr UINT kNoWordProcessorText = 3037;
  constexpr UINT kReportNotOpenedText = 3109;
  mvuWordDocument existing;
  if (!existing.Connect()) {
    tell(kNoWordProcessorText, CString());
    return false;
  }
  if (!existing.OpenDocument(path)) {
    tell(kReportNotOpenedText, path);
    return false;
  }
  // The document was opened only as a test, so it is closed unsaved and the connection released
  // before the caller starts its own work on the same file.
  existing.CloseWithoutSaving();
  existing.Release();
  return true;
}

// Tries three sources in order and stops at the first that gives a name. The result can still be
// empty when the active document's path yields none either.
CString ReportDocumentFileName(PartInterface* part, const CString& activeDocPath) {
  CString name = PartReportFileName(part);
  if (name.IsEmpty())
    if (PartDoc* document = AsPartDoc(part)) {
      // The host document's own file when the document window has no title.
      CComPtr<Morvhost::IModelDocument> model;
      // The model may stay null, and its path call may fail or give no string; each of these is
      // checked below and simply leads on to the last fallback.
      document->GetModelDoc(model);
      CComBSTR path;
      if (model && SUCCEEDED(model->GetPathName(&path.m_str)) && path.m_str)
        name = mvuRemoveExtension(mrv::path::GetFileName(CString(path.m_str)));
    }
  if (name.IsEmpty()) name = mvuRemoveExtension(mrv::path::GetFileName(activeDocPath));
  return name;
}

void WriteReportCompanyInfo(mvuWordDocument& word, const std::map<int, CString>& keys, const ReportOptions& options,
                            const ReportCompanyIds& ids, const ReportPictureInserter& insertPicture) {
  // Fields whose id has no key are passed over, so one routine serves templates that carry only
  // some of them.
  const auto put = [&](int id, const CString& text) {
    const CString key = KeyOf(keys, id);
    if (!key.IsEmpty()) word.ReplaceAllTagText(key, text, 1);
  };
  // The logo needs both the option and an existing file; failing either, a blank takes the
  // placeholder's place. The picture's key is passed on unchecked, so the inserter has to expect
  // an empty one.
  if (options.publishLogo && mvuFileExists(options.logoFile))
    insertPicture(KeyOf(keys, ids.logo), options.logoFile);
  else
    put(ids.logo, u" ");
  // An unpublished field is written as a single space and not skipped, as skipping would leave the
  // template's placeholder text in the finished report.
  const auto field = [&](int id, int published, const CString& text) { put(id, published ? text : CString(u" ")); };
  field(ids.company, options.publishCompany, options.company);
  field(ids.address, options.publishAddress, options.address1 + u"\n" + options.address2);
  field(ids.url, options.publishUrl, options.webAddress);
  field(ids.name, options.publishName, options.contactName);
  field(ids.title, options.publishTitle, options.contactTitle);
  field(ids.email, options.publishEmail, options.contactEmail);
  field(ids.phone, options.publishPhone, options.contactPhone);
}

// Null options count as nothing published, so each quote row that has a key is deleted.
void WriteReportQuoteInputs(mvuWordDocument& word, const std::map<int, CString>& keys, const ReportOptions* options,
                            const ReportCompanyIds& ids) {
  for (int i = 0; i < 7; ++i) {
    // The seven quote ids must be consecutive in the tag table: with firstQuote 40 the loop looks
    // up 40 to 46.
    const CString key = KeyOf(keys, ids.firstQuote + i);
    if (key.IsEmpty()) continue;
    if (options && options->publishQuote[i]) word.ReplaceAllTagText(key, options->quoteText[i], 1);
    else word.DeleteTagRow(key);
  }
}

void RemoveReportBaselineSection(mvuWordDocument& word, const CString& key) {
  if (key.IsEmpty() || !word.DeleteFromTagToEnd(key)) return;
  word.RemoveTag(key);
  // The section is already gone at this point; the backspace only tidies what precedes it, so an
  // office error here is dropped and does not fail the report.
  try {
    word.TypeBackspace();
  } catch (const mrv::office::OfficeError&) {
  }
}

bool SaveReportDocument(mvuWordDocument& word, const CString& outputPath, bool closeAfterSave) {
  word.GoToDocumentStart();
  // A document about to be closed is hidden for the save; one that stays open is shown to the
  // user.
  word.SetVisible(closeAfterSave ? 0 : 1);
  // The result is kept and not returned at once, because the closing and the release below have to
  // run whether or not the save worked.
  const bool saved = word.SaveAs(outputPath);
  word.ClearUndo();
  if (closeAfterSave) {
    word.CloseDocument();
    // The word processor is quit only when no other document is open. Otherwise it is shown again,
    // since the hiding above would leave the user's remaining documents out of sight.
    if (word.GetDocumentCount() == 0) word.QuitApplication();
    else word.SetVisible(1);
  }
  word.Release();
  return saved;
}

// Rounds by printing and reading back before it multiplies. A price of 3.333 prints as 3.33, so
// three parts give 9.99, where the unrounded product 9.999 would print as 10.00.
CString ReportTotalPriceText(double pricePerPart, int32_t quantity) {
  return FormatReportNumber(ReadPrintedNumber(FormatReportNumber(pricePerPart)) * quantity);
}

CString SaveReportBitmap(Gdiplus::Bitmap* bitmap, std::vector<CString>& made) {
  CLSID jpeg{};
  if (!bitmap || mvuGetEncoderClsid(u"image/jpeg", &jpeg) < 0) return CString();
  const CString path = mvuGetTempFileName(u"jpg");
  if (path.IsEmpty()) return CString();
  // Recorded before the save, so that a file left behind by a failed write is also in the clean-up
  // list.
  made.push_back(path);
  if (bitmap->Save(path.GetString(), &jpeg, nullptr) != Gdiplus::Ok || !mvuFileExists(path)) return CString();
  return path;
}

}  // namespace Weldment
