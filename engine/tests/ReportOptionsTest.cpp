// Report options in the registry and in the document, and the assembly switch "Process Partshelf".
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "ReportOptions.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

using namespace enginetest;
using Weldment::ReportOptions;

namespace {

// Nearly every value here is chosen to differ from what a fresh ReportOptions shows in these
// tests, so a field that was not carried over stands out. detailedReport is 0, for instance, where
// an unread one shows 1.
ReportOptions Filled() {
  ReportOptions o;
  o.detailedReport = 0;
  o.quoteReport = 1;
  o.ReportFormat = 1;
  o.OutputFolder = u"/reports";
  o.OutputFileName = u"bracket_Report";
  o.showReportOnPublish = 0;
  o.company = u"Works";
  o.address1 = u"1 Road";
  o.address2 = u"Town";
  o.contactEmail = u"a@b.c";
  o.publishLogoForWord = 1;
  o.publishQuantity[4] = 1;
  o.quantity[0] = u"10";
  // The index goes into both arrays, so a slot mix-up shows: quoteText[6] must be "quote 6", and
  // publishQuote is 1 at 1, 3 and 5 and 0 at the even slots.
  for (int i = 0; i < 7; ++i) {
    o.quoteText[i].Format(u"quote %d", i);
    o.publishQuote[i] = i % 2;
  }
  return o;
}

// The root must already end in a separator, since the key path is appended to it directly.
CString ReportKey(const CString& root) { return root + u"Costing Options\\Report Options"; }

}  // namespace

TEST(ReportOptions, RegistryBlocksAreReadOnlyWhenAsked) {
  const CString root = FreshRoot();
  Filled().SaveToRegistry(root);
  ReportOptions always;
  // With both flags false the general settings and quantities still load, while the company block
  // and quote texts keep their empty defaults.
  always.LoadFromRegistry(false, false, root);
  EXPECT_EQ(always.detailedReport, 0);
  EXPECT_EQ(always.quantity[0], CString(u"10"));
  EXPECT_EQ(always.publishQuantity[4], 1);
  EXPECT_TRUE(always.company.IsEmpty());
  EXPECT_TRUE(always.quoteText[0].IsEmpty());
  // Format and output place never live in the registry.
  EXPECT_EQ(always.ReportFormat, 0);

  ReportOptions all;
  all.LoadFromRegistry(true, true, root);
  EXPECT_EQ(all.company, CString(u"Works"));
  EXPECT_EQ(all.address2, CString(u"Town"));
  EXPECT_EQ(all.contactEmail, CString(u"a@b.c"));
  EXPECT_EQ(all.publishLogoForWord, 1);
  EXPECT_EQ(all.quoteText[6], CString(u"quote 6"));
  EXPECT_EQ(all.publishQuote[5], 1);
}

TEST(ReportOptions, AddressLinesChangeOnlyTogether) {
  const CString root = FreshRoot();
  // Only Address1 exists at first, so the load must leave both old lines in place rather than pair
  // a new first line with an old second one.
  WriteRawText(ReportKey(root), u"Address1", u"new first line");
  ReportOptions options;
  options.address1 = u"old 1";
  options.address2 = u"old 2";
  options.LoadFromRegistry(true, false, root);
  EXPECT_EQ(options.address1, CString(u"old 1"));
  EXPECT_EQ(options.address2, CString(u"old 2"));
  WriteRawText(ReportKey(root), u"Address2", u"new second line");
  options.LoadFromRegistry(true, false, root);
  EXPECT_EQ(options.address1, CString(u"new first line"));
  EXPECT_EQ(options.address2, CString(u"new second line"));
}

TEST(ReportOptions, DocumentRoundTripKeepsTheCompanyBlock) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  mvuStreamWriter writer(stream);
  Filled().Write(writer);
  LARGE_INTEGER zero{};
  // Writing leaves the position after the data, so without this rewind the reader would start at
  // the end.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  mvuStreamReader reader(stream);
  ReportOptions read;
  // Set before Read to prove that the document neither overwrites nor clears the company, although
  // Filled wrote with "Works".
  read.company = u"from the registry";
  read.Read(reader);
  EXPECT_EQ(read.ReportFormat, 1);
  EXPECT_EQ(read.OutputFolder, CString(u"/reports"));
  EXPECT_EQ(read.OutputFileName, CString(u"bracket_Report"));
  EXPECT_EQ(read.quoteText[3], CString(u"quote 3"));
  EXPECT_EQ(read.publishQuote[1], 1);
  EXPECT_EQ(read.company, CString(u"from the registry"));
  // Filled had 0 here and "10" in quantity[0]; neither comes back from the document.
  EXPECT_EQ(read.detailedReport, 1);
  EXPECT_TRUE(read.quantity[0].IsEmpty());
}

TEST(SaveProcessPartshelf, StoredUnderCostingOptionsAndReadBackOrZero) {
  const CString root = FreshRoot();
  // Starts at 7 so that the 0 expected below must come from the load, which resets the value when
  // nothing is stored.
  int value = 7;
  Weldment::LoadProcessPartshelf(root, value);
  EXPECT_EQ(value, 0);
  Weldment::SaveProcessPartshelf(root, 1);
  EXPECT_EQ(ReadRaw(root + u"Costing Options", u"Process Partshelf").Dword(), 1);
  Weldment::LoadProcessPartshelf(root, value);
  EXPECT_EQ(value, 1);
}
