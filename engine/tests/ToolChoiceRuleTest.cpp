// The template's tool-choice rules on real templates: one rule per structure or none, the drill rule's
// diameter window, its four options and its tool-type resolution, the diameter's unit system, and the
// feed rules per surface finish.
#include <vector>

#include <gtest/gtest.h>

#include "EngineAccessors.h"
#include "HoleTestSupport.h"
#include "UnitSystemInterface.h"
#include "mvmToolChoiceRules.h"

namespace Weldment::machiningtest {

namespace {

class RuleTest : public ::testing::Test {
 protected:
  // Ties the body to the template and gives it a stock material. The machine is only added to the
  // template, and a test that needs it on the body sets machineIds itself.
  RuleTest() {
    body.machiningTemplate = store.Get();
    material = store.AddMaterial(u"M1");
    body.stockMaterial.SetMaterial(material, u"M1");
    machine = store.AddMachine(50.0, 10.0, 0.0, 1e6);
  }
  double TakenDiameter(Weldment::mvmDrillOperation& drill) {
    // A drill without a valid cost row gives -1, which cannot match a real diameter in the
    // comparisons.
    auto row = store.Get()->GetDrillCostById(drill.costRowId);
    return row ? row->D : -1.0;
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
  // Declared after body, because its initializer takes the body's address.
  FakeStepHole hole{&body};
  int material = 0;
  int machine = 0;
};

// These fixtures give each group of tests its own suite name. They are named like the functions
// under test and hide them, so the tests call those with the Weldment:: prefix.
class FindChoiceRule : public RuleTest {};
class ApplyHoleRule : public RuleTest {};
class FeedRuleFactor : public RuleTest {};

}  // namespace

// Walks through no rule, no template, one rule and two rules for structure 4. A second rule makes
// the choice ambiguous, so the result is empty again, just as for structure 6, which has none.
TEST_F(FindChoiceRule, OnlyASingleRuleOfTheStructureCounts) {
  EXPECT_FALSE(Weldment::FindChoiceRule(store.Get(), 4));
  EXPECT_FALSE(Weldment::FindChoiceRule(nullptr, 4));
  AddRule(store, 4, u"first", u"0.5;Next above");
  const auto one = Weldment::FindChoiceRule(store.Get(), 4);
  ASSERT_TRUE(one);
  // The rule text is split at the semicolon: "0.5" is piece 0 and "Next above" is piece 1.
  ASSERT_EQ(one->size(), 2u);
  EXPECT_EQ((*one)[1], CString(u"Next above"));
  AddRule(store, 4, u"second", u"1;Next below");
  EXPECT_FALSE(Weldment::FindChoiceRule(store.Get(), 4));
  EXPECT_FALSE(Weldment::FindChoiceRule(store.Get(), 6));
}

TEST_F(FindChoiceRule, OptionWordsIgnoreCase) {
  EXPECT_EQ(RuleOptionOf(u"NEXT ABOVE"), kRuleNextAbove);
  EXPECT_EQ(RuleOptionOf(u"largest above"), kRuleLargestAbove);
  EXPECT_EQ(RuleOptionOf(u"Smallest below"), kRuleSmallestBelow);
  EXPECT_EQ(RuleOptionOf(u"Next below"), kRuleNextBelow);
  // 0 stands for "no option" and covers unknown words as well as empty text.
  EXPECT_EQ(RuleOptionOf(u"Nearest"), 0u);
  EXPECT_EQ(RuleOptionOf(u""), 0u);
}

TEST_F(ApplyHoleRule, AnExactDrillInTheWindowWinsOverTheSearch) {
  // Both drills lie in the window of 9.5 to 10.5 around the 10 mm hole, so the result shows which
  // of the two ways chose the row.
  AddDrillRow(store, material, machine, 1, 9.8);
  const int exact = AddDrillRow(store, material, machine, 2, 10.0);
  AddRule(store, 3, u"holes", u"0.5;Next above");
  body.machineIds = {machine};
  Weldment::mvmDrillOperation drill(&hole);
  ASSERT_FALSE(drill.Calculate());  // the search alone would take 9.8 of type 1
  EXPECT_EQ(drill.costRowId, exact);
  EXPECT_EQ(drill.machineId, machine);

  // A user row or a fixed machine keeps the rule off.
  Weldment::mvmDrillOperation fixed(&hole);
  // The same hole and rule now end at 9.8, the drill of the plain search.
  fixed.SetMachineId(machine);
  ASSERT_FALSE(fixed.Calculate());
  EXPECT_DOUBLE_EQ(TakenDiameter(fixed), 9.8);
}

TEST_F(ApplyHoleRule, OptionsOutsideTheWindow) {
  // Type 2 drills only, none within 10 +- 0.5.
  for (double D : {8.0, 9.0, 11.0, 12.0}) AddDrillRow(store, material, machine, 2, D);
  struct Case {
    const char16_t* option;
    double wantD;  // -1: the rule does not apply
  };
  const Case cases[] = {{u"Next below", 9.0},     {u"next above", 11.0},  {u"Largest above", 12.0},
                        {u"Smallest below", 8.0}, {u"Nearest", -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.option).ToUtf8());
    // The rows stay; the rule of the case is the only one of its structure.
    for (auto reader = store.Get()->GetRulesOfStructure(3); reader;) {
      auto rule = reader->GetNext();
      // The loop ends here when the rules run out; the loop condition only covers a missing
      // reader.
      if (!rule) break;
      store.Get()->DeleteRule(rule->id);
      // Parameters are stored apart from the rule and have to be deleted in a separate call.
      store.Get()->DeleteRuleParameters(rule->id);
    }
    // With the window at 9.5 to 10.5, 9 and 8 lie below it and 11 and 12 above. "Next" takes the
    // drill closest to the window and "largest" or "smallest" the one farthest away.
    AddRule(store, 3, u"holes", CString(u"0.5;") + c.option);
    Weldment::mvmDrillOperation drill(&hole);
    // Called directly and not through Calculate, so the plain search cannot supply a drill when
    // the rule does not apply.
    const bool applied = Weldment::ApplyHoleRule(drill);
    // A wantD of -1 turns into the expectation that the rule reports false.
    EXPECT_EQ(applied, c.wantD > 0);
    if (applied) {
      EXPECT_DOUBLE_EQ(TakenDiameter(drill), c.wantD);
    }
  }
}

// A matching type 1 drill is not enough for the rule to apply. Once a type 2 drill of the same
// 12.0 exists the rule applies, yet the row it takes is the type 1 row.
TEST_F(ApplyHoleRule, ATypeOneDrillAloneDecidesNothing) {
  AddDrillRow(store, material, machine, 1, 12.0);
  AddRule(store, 3, u"holes", u"0.5;Next above");
  Weldment::mvmDrillOperation drill(&hole);
  EXPECT_FALSE(Weldment::ApplyHoleRule(drill));
  AddDrillRow(store, material, machine, 2, 12.0);  // equal drills of both types take type 1
  EXPECT_TRUE(Weldment::ApplyHoleRule(drill));
  auto row = store.Get()->GetDrillCostById(drill.costRowId);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->tool_type, 1);
}

TEST_F(ApplyHoleRule, RulesWithoutTwoPiecesDoNotApply) {
  AddDrillRow(store, material, machine, 2, 10.0);
  // The window is given but no option follows it, so even an exact 10.0 drill is not taken.
  AddRule(store, 3, u"holes", u"0.5");
  Weldment::mvmDrillOperation drill(&hole);
  EXPECT_FALSE(Weldment::ApplyHoleRule(drill));
}

TEST_F(ApplyHoleRule, AnUnknownUnitSystemWorksWithDiameterZero) {
  for (double D : {8.0, 11.0}) AddDrillRow(store, material, machine, 2, D);
  AddRule(store, 3, u"holes", u"0.5;Next above");
  Weldment::mvmDrillOperation drill(&hole);
  ASSERT_TRUE(Weldment::ApplyHoleRule(drill));
  EXPECT_DOUBLE_EQ(TakenDiameter(drill), 11.0);  // first above 10.5 mm

  // Unit system 2 leaves the diameter at 0, so the window ends at 0 + 0.5.
  GetUnitSystem()->SetUnitSystem(2, u".", u"EUR");
  ASSERT_TRUE(Weldment::ApplyHoleRule(drill));
  EXPECT_DOUBLE_EQ(TakenDiameter(drill), 8.0);  // first above 0.5

  // The upper limit becomes 0.39 + 0.5 = 0.89. The drill diameters are compared as stored, so 8.0
  // is the first one above it.
  GetUnitSystem()->SetUnitSystem(0, u".", u"EUR");  // inches: 10 mm is 0.39 in
  ASSERT_TRUE(Weldment::ApplyHoleRule(drill));
  EXPECT_DOUBLE_EQ(TakenDiameter(drill), 8.0);
}

// Percentages of rules for the same finish multiply: 80 % twice gives 0.8 * 0.8 = 0.64. The words
// match without regard to case, and a rule without a percentage changes nothing.
TEST_F(FeedRuleFactor, MatchingRulesCompound) {
  // Without a matching rule the factor is exactly 1.0, so this compares for equality; the
  // multiplied values below need a tolerance.
  EXPECT_EQ(Weldment::FeedRuleFactor(store.Get(), 2), 1.0);
  AddRule(store, 22, u"semi 1", u"Semi-finishing;80");
  AddRule(store, 22, u"semi 2", u"semi-FINISHING;80");
  AddRule(store, 22, u"rough", u"Roughing;50");
  AddRule(store, 22, u"broken", u"Finishing");
  EXPECT_NEAR(Weldment::FeedRuleFactor(store.Get(), 2), 0.64, 1e-12);
  EXPECT_NEAR(Weldment::FeedRuleFactor(store.Get(), 1), 0.5, 1e-12);
  EXPECT_EQ(Weldment::FeedRuleFactor(store.Get(), 3), 1.0);
  // A finish number that no rule word belongs to also leaves the feed unchanged.
  EXPECT_EQ(Weldment::FeedRuleFactor(store.Get(), 7), 1.0);
  double Fr = 0.25;
  // Scales the feed in place: 0.25 * 0.64 = 0.16.
  Weldment::ApplyFeedRules(store.Get(), 2, Fr);
  EXPECT_NEAR(Fr, 0.16, 1e-12);
}

}  // namespace Weldment::machiningtest
