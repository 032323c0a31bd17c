// What a report publishes and where it goes: a plain record held by each part and assembly wrapper.
// Company data, quantities and switches live in the registry; format, output place and the quote block
// also travel in the document.
#pragma once

#include "base/CString.h"

class mvuStreamWriter;
class mvuStreamReader;

namespace Weldment {

class ReportOptions {
 public:
  ReportOptions() = default;

  void SaveToRegistry(const CString& registryRoot) const;
  // Always the report switches and quantities; the company and quote blocks when asked for.
  void LoadFromRegistry(bool companyBlock, bool quoteBlock, const CString& registryRoot);
  // The document form: format, folder, file name, then the quote texts and their switches.
  void Write(mvuStreamWriter& writer) const;
  void Read(mvuStreamReader& reader);

  int detailedReport = 1;
  int quoteReport = 0;
  int ReportFormat = 0;  // 0 Word, 1 Excel
  CString OutputFolder;
  CString OutputFileName;
  int showReportOnPublish = 1;
  CString TemplateName;
  CString company;
  CString address1;
  CString address2;
  CString webAddress;
  CString logoFile;
  CString contactName;
  CString contactTitle;
  CString contactPhone;
  CString contactEmail;
  int publishCompany = 0;
  int publishAddress = 0;
  int publishUrl = 0;
  int publishLogo = 0;
  int publishLogoForWord = 0;
  int publishName = 0;
  int publishTitle = 0;
  int publishPhone = 0;
  int publishEmail = 0;
  int publishQuantity[5] = {0, 0, 0, 0, 0};
  CString quantity[5];
  // Quote number, RFQ, customer company, customer contact name, customer contact info, quote by, date.
  CString quoteText[7];
  int publishQuote[7] = {0, 0, 0, 0, 0, 0, 0};
};

// The assembly switch "Process Partshelf" under the root's "Costing Options".
void SaveProcessPartshelf(const CString& registryRoot, int value);
// 0, then the stored value when there is one.
void LoadProcessPartshelf(const CString& registryRoot, int& value);

}  // namespace Weldment
