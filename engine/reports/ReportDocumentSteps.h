// The steps the body reports' documents share: a table typed row by row at its bookmark, a table taken
// out, the file name, the company and quote fields, the baseline section removed, and the save that ends
// a run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "mvuWordDocument.h"

#include "base/CString.h"

namespace Gdiplus {
class Bitmap;
}

namespace Weldment {

class PartInterface;
class ReportOptions;

using ReportRows = std::vector<std::vector<CString>>;

// Rows typed from the table's first row on; an empty list deletes the table and its bookmark. False when
// nothing was typed (no rows or no bookmark).
bool WriteTagTableRows(mvuWordDocument& word, const CString& key, const ReportRows& rows);
void DropTagTable(mvuWordDocument& word, const CString& key);

// Whether the word processor opens the report an update is to write over; says which problem it met
// (message 3037 without a word processor, 3109 with the path for a report it cannot open) through
// `tell`, and leaves the file as it is.
bool ExistingReportOpens(const CString& path, const std::function<void(UINT, const CString&)>& tell);

// The report's file name: the document window's title, else the host document's file, else the active
// document's path, each without folder and extension.
CString ReportDocumentFileName(PartInterface* part, const CString& activeDocPath);

// The ids of the company and quote fields in a report's tag table.
struct ReportCompanyIds {
  int logo, company, address, url, name, title, email, phone, firstQuote;
};
using ReportPictureInserter = std::function<bool(const CString& key, const CString& path)>;
// Each published field gets its text, an unpublished one a blank; the logo goes in as a picture.
void WriteReportCompanyInfo(mvuWordDocument& word, const std::map<int, CString>& keys, const ReportOptions& options,
                            const ReportCompanyIds& ids, const ReportPictureInserter& insertPicture);
// A published quote field gets its text; the row of an unpublished one goes.
void WriteReportQuoteInputs(mvuWordDocument& word, const std::map<int, CString>& keys, const ReportOptions* options,
                            const ReportCompanyIds& ids);
// Everything from the baseline section's bookmark to the end of the document goes.
void RemoveReportBaselineSection(mvuWordDocument& word, const CString& key);
// Saves the filled report under `outputPath`, closes it when asked (and the word processor with the last
// document) and lets it go; true when it was saved.
bool SaveReportDocument(mvuWordDocument& word, const CString& outputPath, bool closeAfterSave);

// The total price of the printed price per part: what the reader of the report can multiply out.
CString ReportTotalPriceText(double pricePerPart, int32_t quantity);

// The picture as a JPEG under a unique name in the private temporary folder, recorded in `made` for the
// clean-up; empty when there is no picture or it could not be written.
CString SaveReportBitmap(Gdiplus::Bitmap* bitmap, std::vector<CString>& made);

}  // namespace Weldment
