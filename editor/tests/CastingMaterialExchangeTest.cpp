// The casting material exchange's rules: the export's file name and filter, how cost cells read, the
// summary's row list, and which sheet rows update, add or are refused.
#include <gtest/gtest.h>

#include "CastingMaterialExchange.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace CastingMaterialExchangeTestFile {

using namespace Weldment;
using namespace Weldment::Machining;

TEST(CastingExportFileName, IsTheTemplatesTitleWithTheMaterialSuffix) {
  EXPECT_EQ(CastingExportFileName(u"C:\\work\\costs.mrvctm").ToUtf8(), "costs_material_01.xlsx");
  EXPECT_EQ(CastingExportFileName(u"/home/a/my.shop.mrvctm").ToUtf8(), "my.shop_material_01.xlsx");
  EXPECT_EQ(CastingExportFileName(u"plain").ToUtf8(), "plain_material_01.xlsx");
}

TEST(CastingExportFileFilter, JoinsItsPartsWithNulWhateverTheTextsHold) {
  const CString filter = CastingExportFileFilter(u"Workbook 97", u"All 9 files");
  const std::u16string expected = std::u16string(u"Workbook 97(*.xlsx)") + u'\0' + u"*.xlsx" + u'\0' + u"All 9 files" +
                                  u'\0' + u"*.*" + u'\0' + u'\0';
  EXPECT_EQ(std::u16string(filter.GetString(), filter.GetLength()), expected);
}

TEST(ReadSheetNumber, ReadsThePointAlwaysAndACommaOnlyWithoutAPoint) {
  struct Case {
    const char16_t* text;
    std::optional<double> value;
  } cases[] = {
      {u"12.500000000", 12.5}, {u"12,5", 12.5}, {u" 3 ", 3.0},   {u"1,234.5", std::nullopt},
      {u"abc", std::nullopt},  {u"", std::nullopt}, {u"12.5 EUR", std::nullopt}, {u"-2", -2.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadSheetNumber(c.text), c.value) << CString(c.text).ToUtf8();
}

TEST(FormatRowRuns, WritesRunsOfThreeOrMoreAsARange) {
  struct Case {
    std::vector<int> rows;
    const char* text;
  } cases[] = {
      {{2, 3, 4, 7, 8, 10}, "2 - 4, 7, 8, 10 "},
      {{5}, "5 "},
      {{}, ""},
      {{2, 3, 4, 5}, "2 - 5 "},
      {{9, 3, 4}, "9, 3, 4 "},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRowRuns(c.rows).ToUtf8(), c.text);
}

mteMaterialStockUIData Record(const char16_t* cls, const char16_t* material, const char16_t* user, double cost) {
  mteMaterialStockUIData r;
  r.className = cls;
  r.materialName = material;
  r.userName = user;
  r.cost = cost;
  return r;
}

// The databases show "Alu" as "Aluminium" and "A356" as "A356-T6" (a non-English interface); they know
// the material "S235" of "Steel".
TEST(ClassifySheetRecords, UpdatesAddsAndRefusesSheetRowsByTheNamesTheExportWrote) {
  mteShownNames names{[](const CString& c) { return c == u"Alu" ? CString(u"Aluminium") : c; },
                      [](const CString& m) { return m == u"A356" ? CString(u"A356-T6") : m; }};
  const std::vector<mteMaterialStockUIData> page = {Record(u"Alu", u"A356", u"Die cast", 4.25),
                                                    Record(u"Steel", u"S235", u"Sand cast", 1.5)};
  auto known = [](const mteMaterialStockUIData& r) { return r.className == u"Steel" && r.materialName == u"S235"; };
  const std::vector<mteMaterialStockUIData> sheet = {
      Record(u"Aluminium", u"A356-T6", u"die cast", 5.0),   // 2: update, matched by shown names
      Record(u"Steel", u"S235", u"Sand cast", 1.5),          // 3: same cost, nothing
      Record(u"Steel", u"S235", u"Sand cast", 0.0),          // 4: cost 0
      Record(u"Steel", u"S235", u"Sand cast", -1.0),         // 5: negative
      Record(u"Steel", u"S235", u"", 2.0),                   // 6: no user name
      Record(u"Bronze", u"CuSn", u"Bell", 9.0),              // 7: unknown to the databases
      Record(u"Steel", u"S235", u"Shell cast", 2.0),         // 8: new
      Record(u"Steel", u"S235", u"shell cast", 2.5),         // 9: the same new one, later cost wins
      Record(u"Aluminium", u"A356-T6", u"Die cast", 5.5),    // 10: the update again, later cost wins
  };
  const mteImportOutcome outcome = ClassifySheetRecords(page, sheet, names, known);
  ASSERT_EQ(outcome.updated, std::vector<size_t>{0});
  EXPECT_DOUBLE_EQ(outcome.changed[0].cost, 5.5);
  EXPECT_EQ(outcome.changed[0].className, u"Alu") << "the page record keeps its stored names";
  ASSERT_EQ(outcome.added.size(), 1u);
  EXPECT_EQ(outcome.added[0].userName, u"Shell cast");
  EXPECT_DOUBLE_EQ(outcome.added[0].cost, 2.5);
  EXPECT_EQ(outcome.rejected, (std::vector<int>{4, 5, 6, 7}));
}

TEST(ClassifySheetRecords, NothingReadGivesNothingToDo) {
  mteShownNames names{[](const CString& c) { return c; }, [](const CString& m) { return m; }};
  const mteImportOutcome outcome =
      ClassifySheetRecords({Record(u"Steel", u"S235", u"Sand cast", 1.5)}, {}, names, [](const auto&) { return true; });
  EXPECT_TRUE(outcome.updated.empty());
  EXPECT_TRUE(outcome.added.empty());
  EXPECT_TRUE(outcome.rejected.empty());
}

}  // namespace CastingMaterialExchangeTestFile
