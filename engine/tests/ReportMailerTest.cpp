// The report commands' mail and open-file helpers: a mail with the report attached through the desktop's
// mail handler (or false without one), the encoded mail link, and the check whether a report is open.

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "ReportMailer.h"

#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/OutlookMail.h"
#include "office/WordApplication.h"
#include "office/WordDocument.h"

#include "OfficeTestSupport.h"

using mrv::office::MailApplication;
using officetest::TempFolder;

// Compiled on its own (see engine/CMakeLists.txt): the helpers below keep their short names.
using namespace Weldment;

namespace {

// Points the mail handler variable at another value for one scope and then puts the old state
// back, so the tests that follow see the environment as it was.
class ScopedHandler {
 public:
  explicit ScopedHandler(const std::string& value) {
    // The old value is copied before setenv runs, since the pointer from getenv may not outlast
    // the change. The optional stays empty if the variable was not set, and the destructor then
    // removes it and does not leave an empty one.
    if (const char* old = std::getenv("MRV_MAIL_HANDLER")) m_old = old;
    setenv("MRV_MAIL_HANDLER", value.c_str(), 1);
  }
  ~ScopedHandler() {
    if (m_old) {
      setenv("MRV_MAIL_HANDLER", m_old->c_str(), 1);
    } else {
      unsetenv("MRV_MAIL_HANDLER");
    }
  }

 private:
  std::optional<std::string> m_old;
};

}  // namespace

TEST(mvuOutlookMail, ShowsAMailWithTheReportAttachedOrAnswersFalseWithoutAHandler) {
  TempFolder folder;
  officetest::WriteFile(folder.SystemPath("frame report.docx"), "PK report");
  const std::string handler = folder.SystemPath("handler");
  officetest::WriteFile(handler, "#!/bin/sh\n");
  // The handler is a real file with its execute bit set, but the launcher hook below takes the
  // call and only records the arguments.
  chmod(handler.c_str(), 0700);
  std::vector<std::vector<CString>> launched;
  MailApplication::SetLauncherForTesting([&](const CString&, const std::vector<CString>& arguments) {
    launched.push_back(arguments);
    return true;
  });
  {
    const ScopedHandler with(handler);
    EXPECT_TRUE(Weldment::ReportMailer::MailWithOutlook(folder.Path("frame report.docx")));
  }
  {
    const ScopedHandler without(folder.SystemPath("no-such-handler"));
    mvuOutlookMail mail;
    EXPECT_FALSE(mail.CreateMail(folder.Path("frame report.docx")));
  }
  // The hook refers to the local vector, so it is taken out before the test ends. One recorded
  // launch in all means that the mail without a handler started nothing.
  MailApplication::SetLauncherForTesting(nullptr);
  ASSERT_EQ(launched.size(), 1u);
  ASSERT_EQ(launched[0].size(), 1u);
  // The only argument is the path of the message file. It is read first and then deleted here, as
  // the test leaves no message behind.
  const std::string message = officetest::ReadFile(launched[0][0].ToUtf8());
  std::remove(launched[0][0].ToUtf8().c_str());
  EXPECT_NE(message.find("filename=\"frame report.docx\""), std::string::npos) << message;
}

TEST(ReportMailer, PercentEncodeMailTextLeavesOnlyUnreservedCharacters) {
  // Encoding works on the UTF-8 bytes, so "ß" turns into the two bytes C3 9F. The line break
  // becomes %0D%0A and the colon %3A, so a report name stays one piece of text inside the link and
  // cannot begin a field of its own.
  EXPECT_EQ(Weldment::ReportMailer::PercentEncodeMailText(u"Report R&D #1?.docx\r\nBcc: x@y"),
            "Report%20R%26D%20%231%3F.docx%0D%0ABcc%3A%20x%40y");
  EXPECT_EQ(Weldment::ReportMailer::PercentEncodeMailText(u"Maß"), "Ma%C3%9F");
}

TEST(mvuIsFileOpenInOffice, KindsZeroOneAndOther) {
  TempFolder folder;
  officetest::MakeDocument("<w:p/>").Write(folder.Path("t.dotx"));
  // An instance left running by an earlier test would spoil the checks that asking starts nothing,
  // so both programs are closed first.
  if (auto running = mrv::office::WordApplication::GetRunning()) running->Quit();
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();
  // Nothing running: false, and asking starts nothing.
  EXPECT_FALSE(mvuIsFileOpenInOffice(0, folder.Path("report.docx")));
  EXPECT_FALSE(mvuIsFileOpenInOffice(1, folder.Path("report.xlsx")));
  EXPECT_EQ(mrv::office::WordApplication::GetRunning(), nullptr);
  EXPECT_EQ(mrv::office::ExcelApplication::GetRunning(), nullptr);

  auto word = mrv::office::WordApplication::Start();
  // The template is named without a folder below, so the program must look for it in this one.
  word->ChangeFileOpenDirectory(folder.Path(""));
  auto document = word->Documents().Add(CComVariant(u"t.dotx"));
  document->SaveAs(CComVariant(folder.Path("report.docx")), CComVariant(16));
  auto excel = mrv::office::ExcelApplication::Start();
  auto workbook = excel->Workbooks().Add();
  workbook->SaveAs(CComVariant(folder.Path("report.xlsx")), mrv::office::MissingArgument(), mrv::office::MissingArgument());

  EXPECT_TRUE(mvuIsFileOpenInOffice(0, folder.Path("report.docx")));
  EXPECT_FALSE(mvuIsFileOpenInOffice(0, folder.Path("Report.docx")));  // case counts
  EXPECT_TRUE(mvuIsFileOpenInOffice(1, folder.Path("report.xlsx")));
  EXPECT_TRUE(mvuIsFileOpenInOffice(1, u"/elsewhere/report.xlsx"));  // one workbook per file name
  // The document is open at this point, so the answer is false because of the kind: values other
  // than 0 and 1 are not looked up.
  EXPECT_FALSE(mvuIsFileOpenInOffice(2, folder.Path("report.docx")));
  word->Quit();
  excel->Quit();
}
