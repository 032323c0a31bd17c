// The report template the options propose without their dialog: the first of the report folder's files of
// the format whose name holds the kind, the assembly's "ecotrace" files left out, the quote's own name rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ReportPlaces.h"

TEST(ProposeReportTemplate, TakesTheFirstFileOfTheFormatWhoseNameHoldsTheKind) {
  std::string pattern = (std::filesystem::temp_directory_path() / "propose-template-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  const std::string folder = pattern;
  // "EcoTrace_Assembly.dot" comes first in name order.
  for (const char* name : {"EcoTrace_Assembly.dot", "Report_Assembly.dot", "Report_Assembly.xlt",
                           "costingreport_simple_estimate_A.dot", "CostingReport_MultiBody.dot"})
    std::ofstream(folder + "/" + name) << "template";
  struct Case {
    int format;
    const char16_t* kind;
    bool quote;
    const char16_t* proposed;
  } cases[] = {
      {0, u"Assembly", false, u"Report_Assembly.dot"},
      {1, u"Assembly", false, u"Report_Assembly.xlt"},
      {0, u"Trace", false, u"EcoTrace_Assembly.dot"},
      {0, u"multibody", false, u"CostingReport_MultiBody.dot"},
      {1, u"multibody", false, u""},
      {0, u"Assembly", true, u"costingreport_simple_estimate_A.dot"},
      {0, u"sheetmetal", false, u""},
  };
  const CString where = CString::FromUtf8(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.kind).ToUtf8() + " " + std::to_string(c.format) + (c.quote ? " quote" : ""));
    EXPECT_EQ(Weldment::ProposeReportTemplate(where, c.format, c.kind, c.quote), CString(c.proposed));
  }
  EXPECT_EQ(Weldment::ProposeReportTemplate(CString(), 0, u"Assembly", false), CString());
  std::filesystem::remove_all(folder);
}
