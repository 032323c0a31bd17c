// The formula builders and the operation-kind names.
#include <gtest/gtest.h>

#include "FormulaTexts.h"
#include "TreeTestSupport.h"

namespace {

// Counts 0 and -2 are both taken as 1, so 7.5 over -2 prints 7.5000 and not -3.7500.
TEST(FormatPerUnitFormula, CountWithTwoBlanksBeforeTheStarAndCountZeroTakenAsOne) {
  // Declared before the scope that takes it, so it is destroyed after that scope.
  treetest::TestBridge bridge;
  treetest::ServicesScope services(bridge);
  struct Case {
    double total;
    int count;
    const char16_t* perUnit9;
    const char16_t* perUnit17;
  } cases[] = {
      {12.0, 3, u"$12.0000 = 3  * 4.0000 k9", u"$12.0000 = 3  * 4.0000 k17"},
      {12.0, 0, u"$12.0000 = 1  * 12.0000 k9", u"$12.0000 = 1  * 12.0000 k17"},
      {7.5, -2, u"$7.5000 = 1  * 7.5000 k9", u"$7.5000 = 1  * 7.5000 k17"},
  };
  for (const auto& c : cases) {
    CString text;
    FormatPerUnitFormula(c.total, c.count, text);
    EXPECT_EQ(text, c.perUnit9);
    // The text still holds the k9 result here, so the builder has to replace it, not append.
    FormatPerUnitFormula17(c.total, c.count, text);
    EXPECT_EQ(text, c.perUnit17);
    EXPECT_EQ(text.Find(u"inf"), -1);
    EXPECT_EQ(text.Find(u"nan"), -1);
  }
}

TEST(FormatSumPerUnitFormula, EndsWithTheTwoUnitsJoinedBySlash) {
  treetest::TestBridge bridge;
  treetest::ServicesScope services(bridge);
  CString text;
  // The total is printed as passed: 5 * (1.5 + 2.5) is 20, yet the text keeps 30.0000.
  FormatSumPerUnitFormula(30.0, 1.5, 2.5, 5, text);
  EXPECT_EQ(text, u"$30.0000 = 5  * ( 1.5000 + 2.5000 ) u7/u27");
  FormatSumPerUnitFormula(30.0, 1.5, 2.5, 0, text);
  EXPECT_EQ(text, u"$30.0000 = 1  * ( 1.5000 + 2.5000 ) u7/u27");
}

TEST(GetOperationKindText, KindsOneToThreeNameTheirOperationOthersLeaveTheText) {
  const HMODULE module = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  // A failed load ends the test here, before the lookups and the release.
  ASSERT_NE(module, nullptr);
  const struct {
    int kind;
    const char16_t* text;
  } cases[] = {{1, u"Drilling"}, {2, u"Milling"}, {3, u"Turning"}, {4, u"kept"}, {0, u"kept"}};
  for (const auto& c : cases) {
    // Refilled for each case, so kinds 4 and 0 show an untouched text and not a leftover
    // "Turning".
    CString text = u"kept";
    GetOperationKindText(module, c.kind, text);
    EXPECT_EQ(text, c.text) << c.kind;
  }
  mrv::res::FreeResourceModule(module);
}

}  // namespace
