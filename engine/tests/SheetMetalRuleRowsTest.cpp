// The rule rows a recalculation keeps for the next: taken again while the template stays as it was, read
// again after the template's own write, an undo or another connection's commit, and never taken for
// another template, even one whose content stamp is the same or one made where a released one was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalRuleRows.h"
#include "SheetMetalTemplateInterface.h"

namespace smrulerowstest {

using Weldment::SheetMetalRuleRows;
using Weldment::SheetMetalTemplateInterface;

std::shared_ptr<SheetMetalTemplateInterface> NewTemplate() {
  std::shared_ptr<TemplateInterface> made(smbodytest::FixtureStore()->CreateTemplate(0));
  return std::dynamic_pointer_cast<SheetMetalTemplateInterface>(made);
}

// A weight rule for the bends with the values given; its id.
int32_t AddRule(SheetMetalTemplateInterface& costing, const CString& values) {
  Weldment::mvcRuleStructureInfo rule{0, u"Heavy", 0, 11};
  costing.SetRule(rule);
  Weldment::mvcRuleParametersInfo parameters;
  parameters.RuleID = rule.id;
  parameters.ParameterNumber = 3;
  parameters.ParameterNames = u"lower;upper;operation";
  parameters.ParameterType = 0;
  parameters.ParameterValues = values;
  costing.SetRuleParameter(parameters);
  return rule.id;
}

void SetValues(SheetMetalTemplateInterface& costing, int32_t ruleId, const CString& values) {
  std::unique_ptr<Weldment::mvcRuleParametersInfo> parameters = costing.GetRuleParameters(ruleId);
  ASSERT_TRUE(parameters);
  parameters->ParameterValues = values;
  costing.SetRuleParameter(*parameters);
}

TEST(SheetMetalRuleRows, KeptWhileTheTemplateStaysAndReadAgainAfterItsWritesAndUndo) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = NewTemplate();
  ASSERT_TRUE(costing);
  const int32_t id = AddRule(*costing, u"0,5;2;Press brake");
  costing->PushUndoPoint();

  std::shared_ptr<const SheetMetalRuleRows> first = SheetMetalRuleRows::Of(costing);
  ASSERT_EQ(first->Rules().size(), 1u);
  EXPECT_DOUBLE_EQ(first->ValuesOf(id).upper, 2.0);
  EXPECT_EQ(SheetMetalRuleRows::Of(costing), first);

  SetValues(*costing, id, u"0,5;3;Press brake");
  std::shared_ptr<const SheetMetalRuleRows> written = SheetMetalRuleRows::Of(costing);
  EXPECT_NE(written, first);
  EXPECT_DOUBLE_EQ(written->ValuesOf(id).upper, 3.0);

  // Undo rolls back without counting changes of rows.
  costing->PushUndoPoint();
  costing->Undo();
  std::shared_ptr<const SheetMetalRuleRows> undone = SheetMetalRuleRows::Of(costing);
  EXPECT_NE(undone, written);
  EXPECT_DOUBLE_EQ(undone->ValuesOf(id).upper, 2.0);

  // A decimal-comma template reads the bounds with points: the delimiter is part of what is kept.
  Weldment::mvcTemplateInfo info;
  costing->GetTemplateInfo(info);
  info.delimiter = 1;
  costing->SetTemplateInfo(info);
  EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(costing)->ValuesOf(id).lower, 0.5);
}

// A template file read in place, as a body reads it, written by the editor's connection.
TEST(SheetMetalRuleRows, ReadAgainAfterAnotherConnectionsCommit) {
  std::shared_ptr<SheetMetalTemplateInterface> costing = smbodytest::MakeTemplateFile(
      1, "INSERT INTO RuleStructureTable (id, name, category, structure) VALUES (4, 'Heavy', 0, 11);"
         "INSERT INTO RuleParameters (Id, ParameterNumber, ParameterNames, ParameterType, ParameterValues, RuleID) "
         "VALUES (1, 3, 'p', 0, '0;2;Press brake', 4);");
  ASSERT_TRUE(costing);
  std::shared_ptr<const SheetMetalRuleRows> first = SheetMetalRuleRows::Of(costing);
  EXPECT_EQ(SheetMetalRuleRows::Of(costing), first);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(costing->GetTemplatePath().ToUtf8().c_str(), &db), SQLITE_OK);
  EXPECT_EQ(
      sqlite3_exec(db, "UPDATE RuleParameters SET ParameterValues = '0;5;Press brake';", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(costing)->ValuesOf(4).upper, 5.0);
}

TEST(SheetMetalRuleRows, AnotherTemplateIsNeverTakenForTheOneRead) {
  // Made alike, the two stamps are the same: only the template tells them apart.
  std::shared_ptr<SheetMetalTemplateInterface> one = NewTemplate();
  std::shared_ptr<SheetMetalTemplateInterface> other = NewTemplate();
  ASSERT_TRUE(one && other);
  const int32_t id = AddRule(*one, u"0;2;Press brake");
  ASSERT_EQ(AddRule(*other, u"0;4;Press brake"), id);
  ASSERT_EQ(one->GetContentStamp(), other->GetContentStamp());
  EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(one)->ValuesOf(id).upper, 2.0);
  EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(other)->ValuesOf(id).upper, 4.0);
  EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(one)->ValuesOf(id).upper, 2.0);

  // A template made after one was released may take its address.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::shared_ptr<SheetMetalTemplateInterface> made = NewTemplate();
    ASSERT_TRUE(made);
    const CString upper = CString::FromUtf8(std::to_string(10 + round));
    AddRule(*made, u"0;" + upper + u";Press brake");
    EXPECT_DOUBLE_EQ(SheetMetalRuleRows::Of(made)->ValuesOf(id).upper, 10.0 + round);
  }
}

}  // namespace smrulerowstest
