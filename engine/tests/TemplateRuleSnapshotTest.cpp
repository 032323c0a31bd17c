// A rule pass's snapshot against the template's own by-kind and by-id reads, on a store template whose
// rules of several kinds are interleaved, with a gap in the ids, a rule with two parameter rows, one with
// none and an id the template lacks; and the pass that owns the snapshot.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FakeMachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "TemplateRuleSnapshot.h"
#include "mvcRuleParametersInfo.h"
#include "mvcRuleStructureInfo.h"
#include "mvmTemplateInfo.h"

namespace template_rule_snapshot_test {

using Weldment::MachiningTemplateInterface;
using Weldment::TemplateRulePass;
using Weldment::TemplateRulePassSlot;
using Weldment::TemplateRuleSnapshot;

// The id is taken from the rule after SetRule has stored it, since nothing here sets one
// beforehand.
int AddRule(MachiningTemplateInterface& store, const char16_t* name, int32_t kind) {
  Weldment::mvcRuleStructureInfo rule;
  rule.name = name;
  rule.category = 0;
  rule.structure = kind;
  store.SetRule(rule);
  return rule.id;
}

// Every row gets parameter number 0, so calling this twice for one rule leaves two rows that
// differ in their values but not in their number.
void AddValues(MachiningTemplateInterface& store, int32_t ruleId, const char16_t* values) {
  Weldment::mvcRuleParametersInfo row;
  row.RuleID = ruleId;
  row.ParameterNumber = 0;
  row.ParameterValues = values;
  store.SetRuleParameter(row);
}

// Reads the ids straight from the template, as the reference for the snapshot. A null reader
// counts as no rules, and a null id from GetNext ends the list.
std::vector<int32_t> IdsOfKind(MachiningTemplateInterface& store, int32_t kind) {
  std::vector<int32_t> ids;
  if (auto reader = store.GetRuleIdsOfStructure(kind))
    while (std::unique_ptr<int32_t> id = reader->GetNext()) ids.push_back(*id);
  return ids;
}

// Builds the template first and takes the snapshot afterwards, then asks both the same questions.
// The store's direct reads are the expected values, with a few fixed expectations added so that
// both sides being wrong in the same way would still be noticed.
TEST(TemplateRuleSnapshot, AnswersAsTheTemplatesOwnReads) {
  Weldment::machiningtest::TemplateFixture fixture;
  MachiningTemplateInterface& store = *fixture.Get();
  const int handling = AddRule(store, u"Handling", 12);
  const int markup = AddRule(store, u"Markup", 2);
  const int gone = AddRule(store, u"Gone", 12);
  const int heavy = AddRule(store, u"Heavy", 16);
  const int bare = AddRule(store, u"No values", 12);
  const int second = AddRule(store, u"Second markup", 2);
  // Deleted after later rules were added, which leaves the gap between the remaining ids.
  store.DeleteRule(gone);
  // The rows are written in a different order from the rules, so pairing rows with rules by
  // position instead of by RuleID would fail.
  AddValues(store, second, u"Steel;C45;8;Total Cost");
  AddValues(store, handling, u"Steel;C45;4");
  AddValues(store, markup, u"Steel;C45;5;Material Cost");
  // Two rows of one rule: the first written is the one a rule is read by.
  AddValues(store, heavy, u"1,5;9;7");
  AddValues(store, heavy, u"0;1;2");
  std::unique_ptr<Weldment::mvmTemplateInfo> info = store.GetTemplateInfo();
  ASSERT_TRUE(info);
  // Set before the snapshot is built, so that Delimiter() has a value to pick up from the template
  // info.
  info->delimiter = 1;
  store.SetTemplateInfo(*info);

  TemplateRuleSnapshot snapshot(fixture.Get());
  // Kinds 1 and 99 were not added above, which covers the answer for a kind without rules.
  for (int32_t kind : {1, 2, 12, 16, 99}) EXPECT_EQ(snapshot.IdsOfKind(kind), IdsOfKind(store, kind)) << kind;
  EXPECT_EQ(snapshot.IdsOfKind(12), (std::vector<int32_t>{handling, bare}));
  EXPECT_TRUE(snapshot.IdsOfKind(0).empty());

  std::vector<int32_t> kinds;
  if (auto reader = store.GetRules())
    while (std::unique_ptr<Weldment::mvcRuleStructureInfo> rule = reader->GetNext()) kinds.push_back(rule->structure);
  EXPECT_EQ(snapshot.KindsInTableOrder(), kinds);

  // The range takes in a negative id, the deleted rule's id and two ids past the last rule, so
  // unknown ids must give the same answers as the store too.
  for (int32_t id = -1; id <= second + 2; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(snapshot.KindOf(id), store.GetRuleStructure(id));
    EXPECT_EQ(snapshot.NameOf(id), store.GetRuleName(id));
    std::unique_ptr<Weldment::mvcRuleParametersInfo> direct = store.GetRuleParameters(id);
    const Weldment::mvcRuleParametersInfo* kept = snapshot.Parameters(id);
    // Both sides must agree on whether a row exists before either is dereferenced; the rule
    // without values has none.
    ASSERT_EQ(kept != nullptr, direct != nullptr);
    if (kept) {
      // Comparing the row's own Id as well shows that the same row was picked where a rule has
      // two.
      EXPECT_EQ(kept->Id, direct->Id);
      EXPECT_EQ(kept->ParameterValues, direct->ParameterValues);
    }
  }
  EXPECT_EQ(snapshot.Parameters(heavy)->ParameterValues, CString(u"1,5;9;7"));
  EXPECT_EQ(snapshot.Parameters(bare), nullptr);
  EXPECT_EQ(snapshot.Delimiter(), 1);
}

// The slot hands out a snapshot while a pass is open on that template, and null otherwise. Passes
// may nest: the outermost one decides how long the snapshot lives.
TEST(TemplateRuleSnapshot, APassSharesOneSnapshotAndTheNextSeesTheTemplateAgain) {
  Weldment::machiningtest::TemplateFixture fixture, other;
  MachiningTemplateInterface& store = *fixture.Get();
  const int rule = AddRule(store, u"Handling", 12);
  AddValues(store, rule, u"Steel;C45;4");
  TemplateRulePassSlot slot;
  EXPECT_EQ(slot.For(fixture.Get().get()), nullptr);
  {
    const TemplateRulePass outer(slot, fixture.Get());
    TemplateRuleSnapshot* snapshot = slot.For(fixture.Get().get());
    ASSERT_NE(snapshot, nullptr);
    // An open pass answers for its own template; asking for another one gives null instead of the
    // wrong rules.
    EXPECT_EQ(slot.For(other.Get().get()), nullptr);
    EXPECT_EQ(snapshot->Parameters(rule)->ParameterValues, CString(u"Steel;C45;4"));
    // The template changes while the pass is open. The same snapshot object has to stay in place
    // until the outer pass ends, and the new value 6 is expected from the next pass.
    store.DeleteRuleParameters(rule);
    AddValues(store, rule, u"Steel;C45;6");
    {
      // A nested pass on the same template reuses the snapshot, and its end must not take it away
      // from the outer pass, which the check after this block confirms.
      const TemplateRulePass inner(slot, fixture.Get());
      EXPECT_EQ(slot.For(fixture.Get().get()), snapshot);
    }
    EXPECT_EQ(slot.For(fixture.Get().get()), snapshot);
    // Copying a slot during a pass does not copy the snapshot, so the copy starts out empty.
    const TemplateRulePassSlot copied(slot);
    EXPECT_EQ(copied.For(fixture.Get().get()), nullptr);
  }
  EXPECT_EQ(slot.For(fixture.Get().get()), nullptr);
  // A new pass builds its snapshot from the template as it now stands, so it reads 6 where the
  // first pass read 4.
  const TemplateRulePass next(slot, fixture.Get());
  EXPECT_EQ(slot.For(fixture.Get().get())->Parameters(rule)->ParameterValues, CString(u"Steel;C45;6"));
}

}  // namespace template_rule_snapshot_test
