// The report template the options propose without their dialog: the first of the report folder's files of
// the format whose name holds the kind, the assembly's "ecotrace" files left out, the quote templates for a
// quote of their own kind only (a body's quote is its own template).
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
                           "CostingReport_Simple_Estimate_Assembly.dot", "CostingReport_MultiBody.dot",
                           "CostingReport_Simple_Estimate.dot", "CostingReport_SheetMetal.dot"})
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
      {0, u"Assembly", true, u"CostingReport_Simple_Estimate_Assembly.dot"},
      {0, u"multibody", true, u"CostingReport_Simple_Estimate.dot"},
      {0, u"sheetmetal", false, u"CostingReport_SheetMetal.dot"},
      {0, u"sheetmetal", true, u"CostingReport_SheetMetal.dot"},
      {0, u"machining", true, u""},
  };
  const CString where = CString::FromUtf8(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.kind).ToUtf8() + " " + std::to_string(c.format) + (c.quote ? " quote" : ""));
    EXPECT_EQ(Weldment::ProposeReportTemplate(where, c.format, c.kind, c.quote), CString(c.proposed));
  }
  EXPECT_EQ(Weldment::ProposeReportTemplate(CString(), 0, u"Assembly", false), CString());
  std::filesystem::remove_all(folder);
}
