// Mails with a report attached and the open-report check.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/Process.h"
#include "office/ExcelApplication.h"
#include "office/OpenFileCheck.h"
#include "office/OutlookMail.h"
#include "office/WordApplication.h"

#include "OfficeTestSupport.h"

using namespace mrv::office;
using officetest::TempFolder;

namespace {

// Sets an environment variable for the test's life.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, not its text, so the name must outlive the object; the string
  // literals used here do.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // A variable that was set but empty counts as set, so the destructor gives back the empty
    // value instead of unsetting it.
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

// The wrapper's way of mailing a report.
bool CreateMail(const CString& path) {
  try {
    auto application = MailApplication::Create();
    auto item = application->CreateItem(0);
    const CString name = path.Mid(path.ReverseFind(u'/') + 1);
    item->AddAttachment(CComVariant(path), CComVariant(1), CComVariant(u"1"), CComVariant(name));
    item->Display(MissingArgument());
    return true;
  } catch (const OfficeError&) {
    return false;
  }
}

}  // namespace

// The semicolon in the file name would start a second command if a shell saw it. The name
// therefore has to turn up unchanged inside the message, while the handler gets exactly one
// argument, the path of that message.
TEST(MailItem, MessageCarriesTheAttachmentAndTheHandlerGetsItAsOneArgument) {
  TempFolder folder;
  officetest::WriteFile(folder.SystemPath("Cost report; rm -rf.docx"), std::string("PK\x03\x04report bytes", 16));
  const std::string handler = folder.SystemPath("handler");
  officetest::WriteFile(handler, "#!/bin/sh\n");
  chmod(handler.c_str(), 0700);
  ScopedEnv env("MRV_MAIL_HANDLER", handler);
  std::vector<std::pair<CString, std::vector<CString>>> launched;
  // Records the call instead of starting the handler, and returns true so that CreateMail takes
  // the start as done.
  MailApplication::SetLauncherForTesting([&](const CString& program, const std::vector<CString>& arguments) {
    launched.emplace_back(program, arguments);
    return true;
  });
  EXPECT_TRUE(CreateMail(folder.Path("Cost report; rm -rf.docx")));
  // The launcher holds a reference to the local vector, so it is taken out before the first
  // ASSERT, which could leave the test early.
  MailApplication::SetLauncherForTesting(nullptr);

  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].first, CString::FromUtf8(handler));
  ASSERT_EQ(launched[0].second.size(), 1u);
  const std::string message = officetest::ReadFile(launched[0].second[0].ToUtf8());
  std::remove(launched[0].second[0].ToUtf8().c_str());
  EXPECT_NE(message.find("X-Unsent: 1\r\n"), std::string::npos);
  EXPECT_NE(message.find("Content-Disposition: attachment; filename=\"Cost report; rm -rf.docx\""), std::string::npos)
      << message;
  EXPECT_NE(message.find("UEsDBHJlcG9ydCBieXRlcw==\r\n"), std::string::npos) << message;  // the file's bytes, base64
}

TEST(MailItem, RealStartOfTheHandlerAndFailureWithoutOne) {
  TempFolder folder;
  officetest::WriteFile(folder.SystemPath("report.xlsx"), "xlsx");
  // A handler of our own that records its arguments, started through the platform without a shell.
  const std::string handler = folder.SystemPath("handler");
  // Writes the number of arguments on the first line and the first argument on the second, into a
  // file named after the script itself: handler.args.
  officetest::WriteFile(handler, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n");
  chmod(handler.c_str(), 0700);
  {
    ScopedEnv env("MRV_MAIL_HANDLER", handler);
    EXPECT_TRUE(CreateMail(folder.Path("report.xlsx")));
    std::string args;
    // The handler runs on its own and may finish after CreateMail has returned, so the file is
    // polled 200 times at 10 ms, about two seconds at most. An empty file, as the shell leaves it
    // before printf writes, counts as not there yet.
    for (int i = 0; i < 200 && (args = officetest::ReadFile(handler + ".args")).empty(); ++i) usleep(10000);
    EXPECT_EQ(args.substr(0, 2), "1\n") << args;
    EXPECT_NE(args.find(".eml"), std::string::npos) << args;
  }
  // A handler that is not there (or not runnable) means no mail program: false, nothing written.
  ScopedEnv missing("MRV_MAIL_HANDLER", folder.SystemPath("no-such-handler"));
  EXPECT_FALSE(CreateMail(folder.Path("report.xlsx")));
  EXPECT_THROW(MailApplication::Create(), OfficeError);
}

TEST(IsFileOpenInOffice, KindsAndNames) {
  TempFolder folder;
  // Nothing running: false, and asking starts nothing.
  EXPECT_FALSE(IsFileOpenInOffice(0, folder.Path("a.docx")));
  EXPECT_FALSE(IsFileOpenInOffice(1, folder.Path("a.xlsx")));
  // Both calls expect no application left running by an earlier test; each test that starts one
  // has to quit it.
  EXPECT_EQ(WordApplication::GetRunning(), nullptr);
  EXPECT_EQ(ExcelApplication::GetRunning(), nullptr);

  officetest::MakeDocument("<w:p/>").Write(folder.Path("t.dotx"));
  auto word = WordApplication::Start();
  word->ChangeFileOpenDirectory(folder.Path(""));
  auto document = word->Documents().Add(CComVariant(u"t.dotx"));
  document->SaveAs(CComVariant(folder.Path("Report.docx")), MissingArgument());
  auto excel = ExcelApplication::Start();
  auto workbook = excel->Workbooks().Add();
  workbook->SaveAs(CComVariant(folder.Path("Costs.xlsx")), MissingArgument(), MissingArgument());

  // Kind 0 compares the whole path with the open Word document, kind 1 just the file name with the
  // open workbook, and both respect case. Kind 2 gives false even for an open file.
  const struct {
    long kind;
    CString path;
    bool open;
  } cases[] = {
      {0, folder.Path("Report.docx"), true},
      {0, folder.Path("report.docx"), false},          // case counts
      {0, u"Report.docx", false},                      // the full name, not the file name
      {1, u"/elsewhere/Costs.xlsx", true},             // the file name from any folder
      {1, u"/elsewhere/costs.xlsx", false},
      {2, folder.Path("Report.docx"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFileOpenInOffice(c.kind, c.path), c.open) << c.kind << " " << c.path.ToUtf8();
  word->Quit();
  excel->Quit();
}
