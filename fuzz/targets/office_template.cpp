// A report template as the report writers use it: the first byte picks Word (even) or Excel (odd), the
// rest is the template. Word: opened, the placeholders marked as bookmarks, a value written at each and
// the report saved as a new file. Excel: the template copied to the report (OpenWorkbookCopy), the report
// workbook scan run over it with a value, a table and a row removal as its placeholders, the report saved.
// Contracts: the template is unchanged; a refusal is said with a message; any report written reads back
// and passes the package check; nothing else is written; no allocation outgrows what the package can
// unpack to (deflate packs at most about 1032:1; text doubles in UTF-16; buffers double).
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "ReportWorkbookScan.h"
#include "mvuExcelWorkbook.h"
#include "mvuWordDocument.h"

#include "base/CString.h"
#include "office/ExcelApplication.h"
#include "office/OfficeError.h"
#include "office/Package.h"

namespace {

// Placeholder 1 takes a value, 2 a table of two rows, 3 removes its row and the one above.
class FuzzScan : public Weldment::ReportWorkbookScan {
 public:
  using ReportWorkbookScan::ReportWorkbookScan;

 protected:
  bool Placeholder(int id, int r, int c, int& next) override {
    if (id == 1) {
      m_book.SetCellText(r, c, u"12.50");
      return false;
    }
    if (id == 2) {
      next = WriteRows(r, c, {{u"Cut", u"1.00"}, {u"Bend", u"2.00"}});
      return true;
    }
    next = RemoveRows(r, 1, 0);
    return true;
  }
};

void RequireSound(const std::string& folder, const std::string& output) {
  if (fuzz::ListFolder(folder).empty()) return;
  std::string problem;
  try {
    problem = mrv::office::Package::Read(CString::FromUtf8(output)).CheckStructure();
  } catch (const mrv::office::OfficeError& error) {
    problem = error.what();
  }
  fuzz::Require(problem.empty(), "a written report reads back and passes the package check");
}

void Word(const std::string& templatePath, const std::string& output) {
  mvuWordDocument word;
  if (!word.Connect()) return;
  if (!word.OpenDocument(CString::FromUtf8(templatePath))) {
    // As the report writers leave it: the refusal said, the program as it was.
    fuzz::Require(!word.OpenFailure(CString::FromUtf8(templatePath)).IsEmpty(), "a refused template is said");
    return;
  }
  for (const char16_t* key : {u"company_name", u"part_cost", u"company_logo"}) {
    const CString tag(key);
    word.MarkTags(u"<" + tag + u"/>", tag);
    word.ReplaceAllTagText(tag, u"Value of " + tag, 0);
  }
  word.GoToDocumentStart();
  word.SaveAs(CString::FromUtf8(output));
  word.CloseDocument();
  word.QuitApplication();
}

void Excel(const std::string& templatePath, const std::string& output) {
  mvuExcelWorkbook workbook(CString::FromUtf8(templatePath), 1);
  CString said;
  const bool opened = Weldment::OpenWorkbookCopy(workbook, CString::FromUtf8(templatePath), CString::FromUtf8(output),
                                                 [&](UINT id, const CString& detail) {
                                                   said = detail.IsEmpty() ? CString(u"text ") : detail;
                                                   (void)id;
                                                 });
  if (opened) {
    std::map<int, CString> values = {{1, u"12.50"}};
    const std::map<CString, int> ids = {{u"<company_name/>", 1}, {u"company_name", 1}, {u"<part_rows/>", 2},
                                        {u"<remove/>", 3}};
    FuzzScan(workbook, values, ids).Run();
    Weldment::FinishWorkbookReport(workbook, true, true, [] {});
  } else {
    fuzz::Require(!said.IsEmpty(), "a refused template is said");
  }
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const fuzz::AllocationWatch watch(size, 4 * 1032, 16u << 20);
  const bool word = data[0] % 2 == 0;
  const std::string folder = fuzz::FreshFolder("template");
  const std::string reports = fuzz::FreshFolder("report");
  const std::string templatePath = fuzz::WriteFile(folder + (word ? "/Report.dotx" : "/Report.xltx"), data + 1, size - 1);
  const std::string output = reports + (word ? "/Report.docx" : "/Report.xlsx");
  if (word)
    Word(templatePath, output);
  else
    Excel(templatePath, output);
  fuzz::Require(fuzz::ReadFile(templatePath) == std::string(reinterpret_cast<const char*>(data + 1), size - 1),
                "the template is unchanged");
  fuzz::Require(fuzz::ListFolder(folder).size() == 1, "nothing is written beside the template");
  fuzz::Require(fuzz::ListFolder(reports).size() <= 1, "nothing but the report is written");
  RequireSound(reports, output);
  return 0;
}
