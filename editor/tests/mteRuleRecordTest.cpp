// The rule record: construction, assignment, and the stored form of its parameters that the costing
// engine reads too (names and values joined with ";", type digits packed into one number).
#include <gtest/gtest.h>

#include <vector>

#include "rules/mteRuleRecord.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteRuleRecordTestFile {

using Weldment::mteRuleRecord;
using Weldment::mvcRuleParametersInfo;

namespace mteRuleRecordTestFile {

// These tests pin down how a rule's parameters are kept in three parallel arrays and how they are
// packed into a stored row and read back. MakeRule builds a record from name, type and value
// triples; EncodeParameters writes such a record into an mvcRuleParametersInfo row, and
// DecodeParameters fills a record from a row. The count tells how many slots are in use, while the
// arrays may be longer. Construction, copying and assignment are tested apart, because they treat
// the uncounted slots and the row id differently.
mteRuleRecord MakeRule(const std::vector<std::tuple<CString, int32_t, CString>>& slots) {
  mteRuleRecord rule;
  rule.parameterCount = static_cast<int32_t>(slots.size());
  // The arrays of a new record are empty, so they must get their slots here before the loop writes
  // to them by index.
  rule.ResetParameters();
  for (size_t i = 0; i < slots.size(); ++i) {
    rule.parameterNames[i] = std::get<0>(slots[i]);
    rule.parameterTypes[i] = std::get<1>(slots[i]);
    rule.parameterValues[i] = std::get<2>(slots[i]);
  }
  return rule;
}

}  // namespace mteRuleRecordTestFile

using namespace mteRuleRecordTestFile;

// A new record has empty arrays, not six blank slots, so indexing into it before a reset or a
// decode would be out of range.
TEST(mteRuleRecord, ConstructionGivesNoSlotsAndCopyKeepsEverySlot) {
  mteRuleRecord empty;
  EXPECT_TRUE(empty.name.IsEmpty());
  EXPECT_EQ(empty.structure, 0);
  EXPECT_EQ(empty.category, 0);
  EXPECT_EQ(empty.parameterRowId, 0);
  EXPECT_EQ(empty.parameterCount, 0);
  EXPECT_TRUE(empty.parameterNames.empty() && empty.parameterTypes.empty() && empty.parameterValues.empty());

  mteRuleRecord rule = MakeRule({{u"Weight1", 2, u"1"}});
  // The count is 1, so index 4 is a slot that exists but is not in use. Copy construction still
  // carries it over, and the row id with it, unlike assignment.
  rule.parameterValues[4] = u"beyond the count";
  rule.parameterRowId = 9;
  const mteRuleRecord copy(rule);
  EXPECT_EQ(copy.parameterRowId, 9);
  EXPECT_EQ(copy.parameterValues[4], CString(u"beyond the count")) << "the copy constructor copies whole arrays";
}

// Assignment takes the slots below the count and resets the others to empty texts and type 4.
// Neither the source's stale slot 3 nor the target's old third slot may survive.
TEST(mteRuleRecord, AssignmentCopiesOnlyTheCountedSlots) {
  mteRuleRecord source = MakeRule({{u"Weight1", 2, u"1"}, {u"Weight2", 2, u"2"}});
  source.name = u"Heavy";
  source.structure = 16;
  source.category = 2;
  source.categoryText = u"General";
  source.structureText = u"Weight range: add a cost";
  source.parameterRowId = 7;
  source.parameterValues[3] = u"stale";
  source.parameterTypes[3] = 2;

  mteRuleRecord target = MakeRule({{u"a", 2, u"x"}, {u"b", 2, u"y"}, {u"c", 2, u"z"}});
  target.parameterRowId = 5;
  target = source;
  EXPECT_EQ(target.name, CString(u"Heavy"));
  EXPECT_EQ(target.structure, 16);
  EXPECT_EQ(target.structureText, source.structureText);
  EXPECT_EQ(target.parameterCount, 2);
  // The target ends with 0, which is neither its own former 5 nor the source's 7.
  EXPECT_EQ(target.parameterRowId, 0) << "the row id is not assigned";
  ASSERT_EQ(target.parameterValues.size(), 6u);
  EXPECT_EQ(target.parameterValues[1], CString(u"2"));
  for (int i = 2; i < 6; ++i) {
    EXPECT_TRUE(target.parameterValues[i].IsEmpty()) << i;
    EXPECT_TRUE(target.parameterNames[i].IsEmpty()) << i;
    EXPECT_EQ(target.parameterTypes[i], 4) << i;
  }

  // A damaged source (count above its slots, as a stored row may have) gives what it holds.
  mteRuleRecord damaged;
  damaged.parameterCount = 4;
  damaged.parameterNames = {u"only"};
  damaged.parameterTypes = {2};
  damaged.parameterValues = {u"1"};
  target = damaged;
  EXPECT_EQ(target.parameterNames[0], CString(u"only"));
  EXPECT_TRUE(target.parameterNames[1].IsEmpty());
}

// The types become the decimal digits of one number, first slot leftmost: 2, 2, 2, 4 gives 2, 22,
// 222 and finally 2224. Empty values keep their place, so one filled slot and five empty ones end
// in five ";".
TEST(mteRuleRecord, EncodeJoinsTheCountedSlots) {
  const struct {
    const char* what;
    mteRuleRecord rule;
    const char16_t* names;
    int32_t type;
    const char16_t* values;
  } cases[] = {
      {"weight range cost value",
       MakeRule({{u"Weight1", 2, u"1.00"}, {u"Weight2", 2, u"2.00"}, {u"Cost Value", 2, u"12.50"},
                 {u"Total Cost or Material Cost", 4, u"Total Cost"}}),
       u"Weight1;Weight2;Cost Value;Total Cost or Material Cost", 2224, u"1.00;2.00;12.50;Total Cost"},
      {"block allowances",
       MakeRule({{u"X1 Offset", 2, u"1.00; 2.00; 3.00; 4.00; 5.00; 6.00"}, {u"X2 Offset", 4, u""},
                 {u"Y1 Offset", 4, u""}, {u"Y2 Offset", 4, u""}, {u"Z1 Offset", 4, u""}, {u"Z2 Offset", 4, u""}}),
       u"X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset", 244444,
       u"1.00; 2.00; 3.00; 4.00; 5.00; 6.00;;;;;"},
      {"material and custom operation",
       MakeRule({{u"Class Name", 4, u"Steel"}, {u"Material Name", 4, u"S235"}, {u"Custom Operation", 4, u"Deburr"}}),
       u"Class Name;Material Name;Custom Operation", 444, u"Steel;S235;Deburr"},
      {"no parameters", mteRuleRecord(), u"", 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mteRuleRecord rule = c.rule;
    // The row takes its own id from the record, but the rule id from the argument.
    rule.parameterRowId = 3;
    mvcRuleParametersInfo row;
    rule.EncodeParameters(row, 11);
    EXPECT_EQ(row.Id, 3);
    EXPECT_EQ(row.RuleID, 11);
    EXPECT_EQ(row.ParameterNumber, c.rule.parameterCount);
    EXPECT_EQ(row.ParameterNames, CString(c.names));
    EXPECT_EQ(row.ParameterType, c.type);
    EXPECT_EQ(row.ParameterValues, CString(c.values));
  }
}

// Type digits are handed out from the right. With four slots, 22 reaches only the last two, and
// the first two get 4; with two slots, 4422 gives 2 and 2, and the leading 44 is dropped. Empty
// pieces are skipped when values are split, so "1;;3" gives "1", "3" and then an empty slot.
TEST(mteRuleRecord, DecodeReadsStoredRowsIntoCountedSlots) {
  const struct {
    const char* what;
    int32_t number;
    const char16_t* names;
    int32_t type;
    const char16_t* values;
    std::vector<int32_t> types;
    std::vector<CString> valueSlots;
  } cases[] = {
      {"2224 reads back into its four digits", 4, u"Weight1;Weight2;Cost Value;Total Cost or Material Cost", 2224,
       u"1.00;2.00;12.50;Total Cost", {2, 2, 2, 4}, {u"1.00", u"2.00", u"12.50", u"Total Cost"}},
      {"244444", 6, u"X1 Offset;X2 Offset;Y1 Offset;Y2 Offset;Z1 Offset;Z2 Offset", 244444, u"1.00",
       {2, 4, 4, 4, 4, 4}, {u"1.00", u"", u"", u"", u"", u""}},
      {"a short type number fills only the last slots", 4, u"a;b;c;d", 22, u"w;x;y;z", {4, 4, 2, 2},
       {u"w", u"x", u"y", u"z"}},
      {"surplus leading digits are dropped", 2, u"a;b", 4422, u"1;2", {2, 2}, {u"1", u"2"}},
      {"an empty value between two \";\" moves the later ones forward, the end is padded", 3, u"a;b;c", 222,
       u"1;;3", {2, 2, 2}, {u"1", u"3", u""}},
      {"fewer stored pieces than the count are padded", 4, u"a", 4424, u"Steel", {4, 4, 2, 4},
       {u"Steel", u"", u"", u""}},
      {"a count above six is cut to six", 8, u"a;b;c;d;e;f;g;h", 22222222, u"1;2;3;4;5;6;7;8",
       {2, 2, 2, 2, 2, 2}, {u"1", u"2", u"3", u"4", u"5", u"6"}},
      {"a negative count reads as none", -1, u"a", 2, u"1", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mvcRuleParametersInfo row;
    row.Id = 21;
    row.RuleID = 4;
    row.ParameterNumber = c.number;
    row.ParameterNames = c.names;
    row.ParameterType = c.type;
    row.ParameterValues = c.values;
    // A fresh record for each row makes sure that no type is left over from an earlier decode.
    mteRuleRecord rule;
    rule.DecodeParameters(row);
    EXPECT_EQ(rule.parameterRowId, 21);
    // The count must match the slots actually kept: a stored 8 becomes 6, and -1 becomes 0.
    EXPECT_EQ(rule.parameterCount, static_cast<int32_t>(c.types.size()));
    EXPECT_EQ(rule.parameterTypes, c.types);
    EXPECT_EQ(rule.parameterValues, c.valueSlots);
    EXPECT_EQ(rule.parameterNames.size(), c.types.size());
  }
}

// The record already holds three slots of type 2. The number 4 has a single digit and sets only
// the last slot, so the first two keep their 2, where a fresh record would show 4.
TEST(mteRuleRecord, DecodeKeepsLeadingTypesTheNumberDoesNotReach) {
  mteRuleRecord rule = MakeRule({{u"a", 2, u""}, {u"b", 2, u""}, {u"c", 2, u""}});
  mvcRuleParametersInfo row;
  row.ParameterNumber = 3;
  row.ParameterNames = u"a;b;c";
  row.ParameterType = 4;
  rule.DecodeParameters(row);
  EXPECT_EQ(rule.parameterTypes, (std::vector<int32_t>{2, 2, 4}));
}

// Encoding and then decoding into a new record must give back names, types and values, including
// negative numbers and texts with spaces.
TEST(mteRuleRecord, RoundTripAndSeparatorTexts) {
  const mteRuleRecord rule = MakeRule({{u"Lenght1", 2, u"-5.00"}, {u"Lenghth2", 2, u"-1.00"},
                                       {u"Percentage Value", 2, u"12.50"},
                                       {u"Total Cost or Material or Manufacturing Cost", 4, u"Material Cost"}});
  mvcRuleParametersInfo row;
  rule.EncodeParameters(row, 1);
  mteRuleRecord back;
  back.DecodeParameters(row);
  EXPECT_EQ(back.parameterCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.parameterNames[i], rule.parameterNames[i]) << "names are kept byte for byte, misspellings too";
    EXPECT_EQ(back.parameterTypes[i], rule.parameterTypes[i]);
    EXPECT_EQ(back.parameterValues[i], rule.parameterValues[i]);
  }
  // A comma is harmless in a stored text, but ";" is the joining character and would split one
  // value into two when the row is read.
  EXPECT_TRUE(mteRuleRecord::IsStorableText(u"Deburr, grind"));
  EXPECT_FALSE(mteRuleRecord::IsStorableText(u"Deburr; grind"));
}

}  // namespace mteRuleRecordTestFile
