// Header settings, custom operations, setup costs and rules of sheet-metal templates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "SheetMetalTestSupport.h"
#include "StoreTestSupport.h"
#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using sheetmetaltest::Exec;
using sheetmetaltest::QueryInt;
using sheetmetaltest::QueryText;
using sheetmetaltest::ReadAll;

namespace {

}  // namespace

// Each test builds its own SheetMetalTemplate, writes through its setters and reads back through
// its getters. Where the stored form matters, it queries the connection from t.Frame().Working()
// directly or, after a save, the file itself. SetCustomOperation, SetSetupCost and SetRule write
// the id of a new row back into the record passed in, and later reads, replacements and deletes
// use that id. PushUndoPoint closes a group of writes into one undo step, so it has to come before
// the Undo that is checked.
TEST(SheetMetalTemplate, HeaderOfANewTemplate) {
  SheetMetalTemplate t(nullptr);
  mvcTemplateInfo info;
  t.GetTemplateInfo(info);
  EXPECT_EQ(info.version, 6);
  EXPECT_EQ(info.units, 0);
  EXPECT_EQ(info.input_method, 0);
  EXPECT_TRUE(info.currency_name.IsEmpty());
  EXPECT_TRUE(info.currency_code.IsEmpty());
  EXPECT_EQ(info.delimiter, 0);
  EXPECT_EQ(info.default_cut + info.default_bend + info.default_hem, 0);
  EXPECT_FALSE(info.read_only);
  EXPECT_FALSE(info.protected_copy);
  EXPECT_TRUE(info.show_detailed_costing_data);
  EXPECT_EQ(t.GetMarkupDiscount(), 0.0);
  EXPECT_EQ(t.GetDelimiter(), 0);
  EXPECT_EQ(t.GetInputMethod(), 0);
  EXPECT_EQ(t.GetUnits(), UnitSystemInch);
  EXPECT_FALSE(t.IsProtectedCopy());
  EXPECT_TRUE(t.GetShowDetailedCostingData());
  EXPECT_TRUE(t.GetEmptyText().IsEmpty());
}

// Every write here comes before the single PushUndoPoint, so together they form one step: one Undo
// returns the protected flag, the default operation and the markup to their starting values, and
// one Redo brings them back.
TEST(SheetMetalTemplate, HeaderWritesAreRecordedAndUndone) {
  SheetMetalTemplate t(nullptr);
  mvcTemplateInfo info;
  t.GetTemplateInfo(info);
  info.units = 1;
  info.input_method = 1;
  info.currency_name = u"Euro";
  info.currency_code = u"EUR";
  info.delimiter = 1;
  t.SetTemplateInfo(info);
  t.SetMarkupDiscount(12.3456789);
  t.SetMarkupDiscountType(1);
  t.SetMarkupDiscountShow(1);
  t.SetDefaultOperation(1, 7);
  t.SetProtectedCopy(true);
  t.PushUndoPoint();

  // The markup is rounded to six decimals when it is stored, not when it is read: 12.3456789 is
  // already 12.345679 in the column. That is why the exact comparison after Redo can hold.
  EXPECT_EQ(QueryText(t.Frame().Working(), "SELECT markup_discount FROM Template;"), "12.345679");
  EXPECT_EQ(t.GetMarkupDiscountType(), 1);
  EXPECT_EQ(t.GetMarkupDiscountShow(), 1);
  EXPECT_EQ(t.GetDefaultOperation(1), 7);
  // Only kind 1 was written. Kinds 4 and 3 answer 0 instead of throwing, unlike kind 16 in the
  // next test.
  EXPECT_EQ(t.GetDefaultOperation(4), 0);
  EXPECT_EQ(t.GetDefaultOperation(3), 0);
  EXPECT_TRUE(t.IsProtectedCopy());
  EXPECT_EQ(t.GetUnits(), UnitSystemMillimetre);
  EXPECT_EQ(t.GetDelimiter(), 1);
  mvcTemplateInfo back;
  t.GetTemplateInfo(back);
  EXPECT_EQ(back.currency_code, u"EUR");

  t.Undo();
  EXPECT_FALSE(t.IsProtectedCopy());
  EXPECT_EQ(t.GetDefaultOperation(1), 0);
  EXPECT_EQ(t.GetMarkupDiscount(), 0.0);
  t.Redo();
  EXPECT_TRUE(t.IsProtectedCopy());
  EXPECT_EQ(t.GetMarkupDiscount(), 12.345679);
}

// A kind that is not supported is refused with an exception on writing as well as on reading, and
// the refused writes leave the undo count at 0.
TEST(SheetMetalTemplate, DefaultOperationKindsWithoutAColumn) {
  SheetMetalTemplate t(nullptr);
  EXPECT_THROW(t.SetDefaultOperation(16, 3), TemplateErrorException);
  EXPECT_THROW(t.GetDefaultOperation(16), TemplateErrorException);
  EXPECT_THROW(t.SetDefaultOperation(2, 3), TemplateErrorException);
  EXPECT_EQ(t.GetUndoCount(), 0);
}

// With the table present but empty, most getters fall back to a default. GetDelimiter answers -1,
// which differs from the 0 of a new template, and GetUnits has no fallback and throws.
TEST(SheetMetalTemplate, HeaderReadsWithoutAHeaderRow) {
  SheetMetalTemplate t(nullptr);
  ASSERT_EQ(Exec(t.Frame().Working(), "DELETE FROM Template;"), SQLITE_OK);
  EXPECT_EQ(t.GetDelimiter(), -1);
  EXPECT_EQ(t.GetMarkupDiscount(), 0.0);
  EXPECT_EQ(t.GetInputMethod(), 0);
  EXPECT_FALSE(t.IsProtectedCopy());
  EXPECT_TRUE(t.GetShowDetailedCostingData());
  EXPECT_THROW(t.GetUnits(), TemplateErrorException);
  // Dropping the table makes the statements themselves fail, which the defaults must not hide:
  // GetMarkupDiscount answered 0.0 for the missing row but throws now. The exception type depends
  // on the call, as SetTemplateInfo reports TemplateBusyException where SetMarkupDiscountType
  // reports TemplateErrorException.
  ASSERT_EQ(Exec(t.Frame().Working(), "DROP TABLE Template;"), SQLITE_OK);
  EXPECT_THROW(t.GetMarkupDiscount(), TemplateErrorException);
  EXPECT_THROW(t.SetMarkupDiscountType(1), TemplateErrorException);
  EXPECT_THROW(t.SetTemplateInfo(mvcTemplateInfo()), TemplateBusyException);
}

// Saving and opening both get the raw name a<b?c.mrvcts and must drop the same characters, or the
// second template would not find the file of the first. The path reported afterwards is the
// reduced one, abc.mrvcts.
TEST(SheetMetalTemplate, TemplatePathLosesCharactersNoFileNameHolds) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"a<b?c.mrvcts");
  {
    SheetMetalTemplate created(nullptr);
    ASSERT_TRUE(created.SaveAs(path, false, true));
  }
  SheetMetalTemplate t(nullptr, path, OpenRead);
  EXPECT_EQ(t.GetTemplatePath(), folder.File(u"abc.mrvcts"));
}

TEST(SheetMetalTemplate, CustomOperationsAreReplacedWhole) {
  SheetMetalTemplate t(nullptr);
  CustomOperationInfo op;
  op.name = u"Deburr";
  op.type = 2;
  op.cost = 3.5;
  op.unit_type = 4;
  op.setup_cost = 1.0;
  op.setup_distribution = 1;
  op.always_include = true;
  op.material_class = u"Steel";
  t.SetCustomOperation(op);
  ASSERT_NE(op.id, 0);
  auto back = t.GetCustomOperation(op.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, u"Deburr");
  EXPECT_EQ(back->unit_type, 4);
  EXPECT_EQ(back->setup_distribution, 1);
  EXPECT_TRUE(back->always_include);
  EXPECT_EQ(back->material_class, u"Steel");

  // Only id, name, type and cost are set here, so the other fields keep the defaults of the
  // record. Reading back unit_type -1 instead of 4, and no material class instead of Steel, shows
  // that nothing of the old row is merged in.
  CustomOperationInfo replacement;
  replacement.id = op.id;
  replacement.name = u"Grind";
  replacement.type = 3;
  replacement.cost = 1.0;
  t.SetCustomOperation(replacement);
  back = t.GetCustomOperation(op.id);
  EXPECT_EQ(back->name, u"Grind");
  EXPECT_EQ(back->unit_type, -1);
  EXPECT_TRUE(back->material_class.IsEmpty());
  // The row keeps its id under the new name, and the lookup by the old name answers 0, its value
  // for not found.
  EXPECT_EQ(t.GetCustomOperationId(u"Grind"), op.id);
  EXPECT_EQ(t.GetCustomOperationId(u"Deburr"), 0);

  t.DeleteCustomOperation(op.id);
  EXPECT_FALSE(t.GetCustomOperation(op.id));
}

TEST(SheetMetalTemplate, MaterialClassGoesToEveryOperationOfExactlyThatName) {
  SheetMetalTemplate t(nullptr);
  // Operation names need not be unique, so two rows named Paint are accepted. The lower-case third
  // row shows that the match counts case: 2 of the 3 rows get the class.
  for (const char16_t* name : {u"Paint", u"Paint", u"paint"}) {
    CustomOperationInfo op;
    op.name = name;
    op.type = 1;
    op.cost = 1.0;
    t.SetCustomOperation(op);
  }
  t.SetCustomOperationMaterialClass(u"Steel", u"Paint");
  EXPECT_EQ(QueryInt(t.Frame().Working(), "SELECT COUNT(*) FROM CustomOperation WHERE material_class = 'Steel';"), 2);
  CString materialClass = u"unchanged";
  t.GetCustomOperationMaterialClass(u"Paint", materialClass);
  EXPECT_EQ(materialClass, u"Steel");
  // The marker text shows that the output argument is left untouched when no operation has the
  // name, so a caller has to give it a starting value.
  materialClass = u"unchanged";
  t.GetCustomOperationMaterialClass(u"Nothing", materialClass);
  EXPECT_EQ(materialClass, u"unchanged");
}

TEST(SheetMetalTemplate, SetupCostsAreSetupOnlyCustomOperations) {
  SheetMetalTemplate t(nullptr);
  SetupCostInfo setup;
  // The blanks around the name are dropped on writing: the row is found below as "Machine setup".
  setup.name = u" Machine setup ";
  setup.setup_cost = 25.0;
  setup.setup_distribution = 1;
  setup.always_include = true;
  t.SetSetupCost(setup);
  ASSERT_NE(setup.id, 0);
  CustomOperationInfo costed;
  costed.name = u"Laser marking";
  costed.type = 2;
  costed.cost = 2.0;
  costed.setup_cost = 5.0;
  t.SetCustomOperation(costed);

  // A setup cost lives among the custom operations as a row with type 0 and cost 0.0, so its id
  // also works with GetCustomOperation.
  auto row = t.GetCustomOperation(setup.id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->type, 0);
  EXPECT_EQ(row->cost, 0.0);
  EXPECT_EQ(row->setup_cost, 25.0);
  // Only one row was written through SetSetupCost, yet two are listed: Laser marking, with its
  // setup cost of 5.0, counts here too. SetupCostNameExists below is narrower and does not find
  // it.
  EXPECT_EQ(ReadAll(t.GetSetupCosts()).size(), 2u);
  EXPECT_EQ(ReadAll(t.GetAllCustomOperations()).size(), 2u);
  EXPECT_EQ(ReadAll<CustomOperationInfo>(t.GetCustomOperations()).size(), 2u);
  auto read = t.GetSetupCost(setup.id);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->setup_distribution, 1);
  EXPECT_TRUE(read->always_include);

  EXPECT_TRUE(t.SetupCostNameExists(u"Machine setup"));
  EXPECT_FALSE(t.SetupCostNameExists(u"Laser marking"));
  EXPECT_TRUE(t.CustomOperationNameExists(u"Laser marking"));
  // The name check compares the text as given, so a leading blank in the argument is enough to
  // miss.
  EXPECT_FALSE(t.CustomOperationNameExists(u" Laser marking"));

  setup.setup_cost = 30.0;
  t.SetSetupCost(setup);
  EXPECT_EQ(t.GetSetupCost(setup.id)->setup_cost, 30.0);
  t.DeleteSetupCost(setup.id);
  EXPECT_FALSE(t.GetSetupCost(setup.id));
}

TEST(SheetMetalTemplate, RuleNamesOfAStemAreTheNumberedOnes) {
  SheetMetalTemplate t(nullptr);
  // The names sit close to the accepted form: no space after the stem, another character in its
  // place, another case, or a shorter stem. "Bends 2b" shows that the text after the space need
  // not be a pure number, and it sorts after "Bends 10" because names are ordered as text.
  for (const char16_t* name : {u"Bends 1", u"Bends 10", u"Bends", u"Bends!", u"Bends-1", u"bends 2", u"BendsX 1",
                               u"Bend 1", u"Bends 2b"}) {
    mvcRuleStructureInfo rule{0, name, 2, 20};
    t.SetRule(rule);
  }
  // Only names that begin with the stem and a space, case counted; read in the order of the names.
  EXPECT_EQ(t.GetRuleNamesOfStem(u"Bends"), (std::vector<CString>{u"Bends 1", u"Bends 10", u"Bends 2b"}));
  EXPECT_TRUE(t.GetRuleNamesOfStem(u"Surcharge").empty());
  // A stem with quotes and percent signs is a value, not a pattern.
  mvcRuleStructureInfo odd{0, u"50% 'off' 1", 2, 20};
  t.SetRule(odd);
  EXPECT_EQ(t.GetRuleNamesOfStem(u"50% 'off'"), std::vector<CString>{u"50% 'off' 1"});
}

TEST(SheetMetalTemplate, RulesAndTheirParameterSets) {
  SheetMetalTemplate t(nullptr);
  mvcRuleStructureInfo a{0, u"Thin sheets", 1, 10};
  mvcRuleStructureInfo b{0, u"Thick sheets", 1, 10};
  mvcRuleStructureInfo c{0, u"Bends", 2, 20};
  for (auto* rule : {&a, &b, &c}) t.SetRule(*rule);
  ASSERT_TRUE(a.id && b.id && c.id);
  EXPECT_EQ(t.GetRuleName(b.id), u"Thick sheets");
  EXPECT_TRUE(t.GetRuleName(999).IsEmpty());
  EXPECT_EQ(t.GetRuleId({0, u"Bends", 2, 20}), c.id);
  // The lookup compares more than the name: the same rule with structure 21 instead of 20 is not
  // found and gives 0.
  EXPECT_EQ(t.GetRuleId({0, u"Bends", 2, 21}), 0);
  EXPECT_EQ(t.GetRuleStructure(c.id), 20);
  EXPECT_EQ(t.GetRuleStructure(0), 0);
  EXPECT_TRUE(t.RuleNameExists(u"Bends"));
  EXPECT_FALSE(t.RuleNameExists(u"bends"));
  EXPECT_EQ(ReadAll(t.GetRules()).size(), 3u);
  EXPECT_EQ(ReadAll(t.GetRulesOfStructure(10)).size(), 2u);
  // Structure 0 means different things to the two readers: GetRulesOfStructure yields no rows for
  // it, while GetRuleIdsOfStructure yields the ids of all three rules.
  EXPECT_EQ(ReadAll(t.GetRulesOfStructure(0)).size(), 0u);
  EXPECT_EQ(ReadAll(t.GetRuleIdsOfStructure(20)), std::vector<int32_t>{c.id});
  EXPECT_EQ(ReadAll(t.GetRuleIdsOfStructure(0)).size(), 3u);

  // A second rule of a name that exists is refused and not recorded.
  t.PushUndoPoint();
  // Type and structure differ from the existing rule, so the equal name alone causes the refusal.
  mvcRuleStructureInfo duplicate{0, u"Bends", 3, 30};
  EXPECT_THROW(t.SetRule(duplicate), TemplateBusyException);
  // This point closes a step with nothing in it. Undo takes back that empty step, and the three
  // rules added before the first point stay.
  t.PushUndoPoint();
  t.Undo();
  EXPECT_EQ(ReadAll(t.GetRules()).size(), 3u);

  c.name = u"Bends and hems";
  t.SetRule(c);
  EXPECT_EQ(t.GetRuleName(c.id), u"Bends and hems");

  mvcRuleParametersInfo shared;
  shared.RuleID = a.id;
  shared.ParameterNumber = 1;
  shared.ParameterNames = u"thickness";
  shared.ParameterType = 2;
  shared.ParameterValues = u"<3";
  t.SetRuleParameter(shared);
  // SetRuleParameter does not write the new id back. The record keeps Id 0, so it can be stored
  // again for the second rule after changing only RuleID.
  EXPECT_EQ(shared.Id, 0);
  shared.RuleID = b.id;
  t.SetRuleParameter(shared);
  auto first = t.GetRuleParameters(a.id);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->RuleID, a.id);
  EXPECT_EQ(first->ParameterValues, u"<3");
  EXPECT_FALSE(t.GetRuleParameters(0));

  // The record read back carries its own Id, so storing it changes that row in place.
  first->ParameterValues = u"<4";
  t.SetRuleParameter(*first);
  EXPECT_EQ(t.GetRuleParameters(a.id)->ParameterValues, u"<4");

  int32_t found = -1;
  // The first rule now holds "<4", so "<3" under structure 10 leads to the second rule alone. A
  // failed search resets the output to 0, overwriting the id found before.
  EXPECT_TRUE(t.FindRuleByParameters(shared, 10, found));
  EXPECT_EQ(found, b.id);
  EXPECT_FALSE(t.FindRuleByParameters(shared, 99, found));
  EXPECT_EQ(found, 0);

  // Deleting a rule leaves its parameter sets until they are deleted themselves.
  t.DeleteRule(b.id);
  EXPECT_TRUE(t.GetRuleParameters(b.id));
  t.DeleteRuleParameters(b.id);
  EXPECT_FALSE(t.GetRuleParameters(b.id));
}

// The rule pass reads every parameter row at once and takes each rule's first: the one the by-rule read gives.
TEST(SheetMetalTemplate, AllRuleParametersMeetEachRulesFirstRowFirst) {
  SheetMetalTemplate t(nullptr);
  // The rows go in out of id order, so a reader that followed insertion order would fail. Rule 1
  // has ids 9 and 3 and must meet 3 first; rule 2 has 7 and 8 and must meet 7 first. The row of
  // rule 0 is read as well, which makes five.
  ASSERT_EQ(Exec(t.Frame().Working(),
                 "INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, "
                 "RuleID) VALUES (9, 1, 'p', 0, 'a second', 1), (7, 1, 'p', 0, 'b first', 2), "
                 "(3, 1, 'p', 0, 'a first', 1), (5, 1, 'p', 0, 'none', 0), (8, 1, 'p', 0, 'b second', 2);"),
            SQLITE_OK);
  const std::vector<mvcRuleParametersInfo> all = ReadAll(t.GetAllRuleParameters());
  ASSERT_EQ(all.size(), 5u);
  for (int32_t rule : {1, 2}) {
    auto first = std::find_if(all.begin(), all.end(), [&](const auto& row) { return row.RuleID == rule; });
    ASSERT_NE(first, all.end());
    EXPECT_EQ(first->ParameterValues, t.GetRuleParameters(rule)->ParameterValues) << rule;
  }
  EXPECT_EQ(all.front().Id, 3);
  EXPECT_EQ(all.back().Id, 9);
}

TEST(SheetMetalTemplate, ValuesFromOutsideNeverBecomeSql) {
  SheetMetalTemplate t(nullptr);
  // Pasted into a statement, this text would close the value list and start a DROP TABLE. The
  // lookups must find it unchanged, and the Operation table must still be in sqlite_master at the
  // end.
  const CString hostile = u"x'); DROP TABLE Operation; --";
  CustomOperationInfo op;
  op.name = hostile;
  op.type = 1;
  op.cost = 1.0;
  op.material_class = hostile;
  t.SetCustomOperation(op);
  mvcRuleStructureInfo rule{0, hostile, 1, 1};
  t.SetRule(rule);
  EXPECT_TRUE(t.CustomOperationNameExists(hostile));
  EXPECT_TRUE(t.RuleNameExists(hostile));
  EXPECT_EQ(t.GetOperationIdByName(hostile), 0);
  EXPECT_EQ(QueryInt(t.Frame().Working(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Operation';"), 1);
}

TEST(SheetMetalTemplate, SaveWritesTheFileOrSaysWhyNot) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"saved.mrvcts");
  {
    SheetMetalTemplate created(nullptr);
    ASSERT_TRUE(created.SaveAs(path, false, true));
  }
  {
    SheetMetalTemplate editor(nullptr, path, OpenEdit);
    // Confirms that the file was opened for editing before the test relies on Save.
    ASSERT_EQ(editor.GetAccessState(), 2);
    editor.SetMarkupDiscountType(1);
    editor.PushUndoPoint();
    editor.Save();
    EXPECT_FALSE(editor.IsModified());
  }
  // Reads through a separate connection after the editor is destroyed, so the value comes from the
  // file and not from the working copy.
  EXPECT_EQ(storetest::QueryInt(path, "SELECT markup_discount_type FROM Template;"), 1);

  // A template opened for reading cannot be saved in place; the caller hears of it and keeps its history.
  SheetMetalTemplate reader(nullptr, path, OpenRead);
  // A point without changes still counts as one step, which gives the refused save a history to
  // preserve.
  reader.PushUndoPoint();
  EXPECT_THROW(reader.Save(), TemplateErrorException);
  EXPECT_EQ(reader.GetUndoCount(), 1);
}
