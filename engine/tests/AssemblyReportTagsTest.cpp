// The assembly report's field table: ids, keys and placeholders as the Word and Excel reports find them,
// the first registration of a placeholder kept, the company placeholders made of the language module's
// strings, and every placeholder of the shipped assembly templates known to it.
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "AssemblyReportTags.h"
#include "EngineTestSupport.h"
#include "AssemblyTestSupport.h"
#include "ModelInterface.h"

#include "office/Package.h"

namespace assemblyreporttagstest {

using Weldment::CostReportBase;
using Weldment::InitAssemblyReportTags;

// Stands in as the owner, without which the table stays empty. The fixture declares it before the
// report, so it is destroyed after the report that holds its address.
struct ArtOwner : assemblytest::FakeComponentPart {
  ArtOwner() : FakeComponentPart(u"Gearbox") {}
};

// Looks an id up without adding it to the map. A missing id gives the text (none), which stays
// distinct from an id registered with an empty key, such as the base side of 107.
CString Key(const std::map<int, CString>& ids, int id) {
  const auto found = ids.find(id);
  return found == ids.end() ? CString(u"(none)") : found->second;
}

class InitAssemblyReportTagsTest : public ::testing::Test {
 protected:
  // Fills the table anew for each test of the fixture, so what one test reads cannot depend on
  // another.
  void SetUp() override { InitAssemblyReportTags(report, enginetest::EngineResources(), &owner); }
  ArtOwner owner;
  CostReportBase report;
};

TEST(InitAssemblyReportTags, WithoutOwnerRegistersNothing) {
  CostReportBase report;
  // A null owner has to end the call before it touches the report: neither map gets an entry and
  // the owner stays null.
  InitAssemblyReportTags(report, enginetest::EngineResources(), nullptr);
  EXPECT_TRUE(report.singleIds.empty());
  EXPECT_TRUE(report.currentIdsByTag.empty());
  EXPECT_EQ(report.owner, nullptr);
}

TEST_F(InitAssemblyReportTagsTest, KeysAndPlaceholdersByIdOnBothSides) {
  // The report keeps the address it was given, so the owner has to outlive it.
  EXPECT_EQ(report.owner, &owner);
  // Single fields 0, 2-4 and 77-91; every other id of 0-134 but 102-106 a pair.
  EXPECT_EQ(report.singleIds.size(), 19u);
  // Ids 0 to 134 make 135; less the 19 single fields and the five ids 102 to 106, 111 pairs
  // remain.
  EXPECT_EQ(report.currentIds.size(), 111u);
  EXPECT_EQ(report.baseIds.size(), 111u);
  // A null baseKey marks a single field. A null basePlaceholder beside a base key, as for 107,
  // means that there is a key to compare but no base placeholder to look up.
  const struct {
    int id;
    const char16_t* key;
    const char16_t* placeholder;
    const char16_t* baseKey;
    const char16_t* basePlaceholder;
  } cases[] = {
      {0, u"file_name", u"<file_name/>", nullptr, nullptr},
      {4, u"baseline_section_start", u"<baseline_section_start/>", nullptr, nullptr},
      {9, u"assembly_StockWeight", u"<assembly_StockWeight/>", u"base_stockWeight", u"<base_StockWeight/>"},
      {55, u"assembly_costTtlWelds", u"<assembly_costTtlWelds/>", u"base_tTlCutlistCost", u"<base_tTlCutlistCost/>"},
      {92, u"tt_MatCost_total", u"<tt_MatCost_total>", u"base_tt_MatCost_total", u"<base_tt_MatCost_total>"},
      {131, u"assembly_PurAssemblyTotalCost_total", u"<assembly_PurAssemblyTotalCost_total>",
       u"base_PurAssemblyTotalCost_total", u"<base_PurAssemblyTotalCost_total>"},
      {77, u"company_name", u"<company_name/>", nullptr, nullptr},
      {80, u"company_logo", u"<company_logo/>", nullptr, nullptr},
      {83, u"person_email", u"<person_email/>", nullptr, nullptr},
      {84, u"person_phone", u"(###) ###-####", nullptr, nullptr},
      {85, u"quote_number", u"<input_01/>", nullptr, nullptr},
      {91, u"quote_date", u"<input_07/>", nullptr, nullptr},
      {107, u"alternate_QuantitiesTbl", u"<alternate_QuantitiesTbl/>", u"", nullptr},
      {132, u"assembly_OperationsTbl", u"<assembly_OperationsTbl/>", u"base_assembly_OperationsTbl",
       u"<base_assembly_OperationsTbl/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const bool single = c.baseKey == nullptr;
    EXPECT_EQ(Key(single ? report.singleIds : report.currentIds, c.id), c.key);
    // Single fields share this lookup with the current side of the pairs, while their keys are
    // kept in maps of their own, hence the choice on the next line.
    EXPECT_EQ(report.currentIdsByTag.at(c.placeholder), c.id);
    EXPECT_EQ((single ? report.singleKeys : report.currentKeys).at(c.placeholder), c.key);
    if (single) continue;
    EXPECT_EQ(Key(report.baseIds, c.id), c.baseKey);
    if (c.basePlaceholder) {
      EXPECT_EQ(report.baseIdsByTag.at(c.basePlaceholder), c.id);
      EXPECT_EQ(report.baseKeys.at(c.basePlaceholder), c.baseKey);
    }
  }
}

// Two ids share one base placeholder here. The lookup by placeholder must give the first, for
// example 14 and not 113 for the isometric image, while the lookup by id must still find the same
// key under both.
TEST_F(InitAssemblyReportTagsTest, APlaceholderRegisteredTwiceKeepsItsFirstIdAndBothIdsHoldTheBaseKey) {
  const struct {
    const char16_t* placeholder;
    int first;
    int second;
  } cases[] = {{u"<base_imgIsometric/>", 14, 113}, {u"<base_DateTime/>", 7, 115}, {u"<base_numParts/>", 10, 116},
               {u"<base_lotSize/>", 11, 118},      {u"<base_costpp/>", 12, 119},   {u"<base_currency/>", 75, 121}};
  for (const auto& c : cases) {
    EXPECT_EQ(report.baseIdsByTag.at(c.placeholder), c.first) << CString(c.placeholder);
    EXPECT_EQ(report.baseIds.at(c.first), report.baseIds.at(c.second)) << CString(c.placeholder);
  }
}

// Ids 102 to 106 can be reached from a placeholder but lead to no key, so a caller has to expect a
// found id without one. Id 106 is reached from both sides, through a differently named placeholder
// on each.
TEST_F(InitAssemblyReportTagsTest, PlaceholderOnlyIdsAreFoundButHaveNoKey) {
  EXPECT_EQ(report.currentIdsByTag.at(u"<assembly_Weight_unit/>"), 102);
  EXPECT_EQ(report.baseIdsByTag.at(u"<base_baseline_cost_unit/>"), 106);
  EXPECT_EQ(report.currentIdsByTag.at(u"<base_cost_unit/>"), 106);
  for (int id = 102; id <= 106; ++id) {
    EXPECT_EQ(report.currentIds.count(id), 0u) << id;
    EXPECT_EQ(report.singleIds.count(id), 0u) << id;
  }
}

TEST_F(InitAssemblyReportTagsTest, EveryPlaceholderOfTheShippedTemplatesIsAField) {
  // Without the variable the templates are looked for below the working directory.
  const char* source = std::getenv("MRV_SOURCE_DIR");
  const std::string folder = std::string(source ? source : ".") + "/resources/reports/";
  // The brackets stand escaped in the XML, so the pattern matches their entities. The slash is
  // optional because placeholders such as tt_MatCost_total are written without it.
  const std::regex placeholder("&lt;[A-Za-z_0-9]+/?&gt;");
  const struct {
    const char* name;
    const char* part;
  } templates[] = {{"CostingReport_Assembly.dot", "word/document.xml"},
                   {"CostingReport_Simple_Estimate_Assembly.dot", "word/document.xml"},
                   {"CostingReport_Assembly.xlt", "xl/sharedStrings.xml"}};
  for (const auto& t : templates) {
    const std::string xml =
        mrv::office::Package::FromFolder(CString::FromUtf8(folder + t.name)).Get(t.part);
    std::set<std::string> seen;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), placeholder); it != std::sregex_iterator(); ++it) {
      std::string text = it->str();
      // Each entity is four characters long, so eight come off the match. For base_lotSize with
      // its slash, 21 characters leave 13, and plain brackets are then put back to give the form
      // used in the table.
      text = "<" + text.substr(4, text.size() - 8) + ">";
      seen.insert(text);
      const CString tag = CString::FromUtf8(text);
      // Either side will do, and the single fields need no third lookup because they are
      // registered on the current side.
      EXPECT_TRUE(report.currentIdsByTag.count(tag) || report.baseIdsByTag.count(tag)) << t.name << ": " << text;
    }
    // Guards against a pass with nothing checked: an empty or unread part would yield no matches
    // and so no failure in the loop.
    EXPECT_GT(seen.size(), 100u) << t.name;
  }
}

}  // namespace assemblyreporttagstest
