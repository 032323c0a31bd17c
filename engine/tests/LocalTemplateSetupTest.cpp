// The setups a body owns itself: the user's local setups by name and value, and the template setups
// priced from a setup-cost row spread over the lot or the quantity; their factories, texts and records.
#include <memory>

#include <gtest/gtest.h>

#include "EngineAccessors.h"
#include "FakeMachiningBody.h"
#include "MachiningTexts.h"
#include "SetupCostInfo.h"
#include "UnitSystemInterface.h"
#include "mvmLocalSetupCost.h"
#include "mvmSetupCostFactories.h"
#include "mvmTemplateSetupCost.h"

namespace Weldment::bodysetuptest {

using machiningtest::FakeMachiningBody;
using machiningtest::MachiningTextsScope;
using machiningtest::MemoryArchive;
using machiningtest::TemplateFixture;

// Setups made and freed through their factories, as the body does.
struct FactoryFree {
  // A setup goes back to the factory of its own type, so the type is read while the object still
  // exists. `unique_ptr` skips the deleter for null, so `setup` is valid here.
  void operator()(mvcSetupCostInterface* setup) const {
    const bool freed = setup->GetType() == mvcSetupCostTypeEnum::LocalSetup
                           ? mvmLocalSetupFactory::Instance().Destroy(setup)
                           : mvmTemplateSetupFactory::Instance().Destroy(setup);
    EXPECT_TRUE(freed);
  }
};
using SetupPtr = std::unique_ptr<mvcSetupCostInterface, FactoryFree>;

// Gives the tests `Update(bool)` and `GetBody` of the concrete class. The cast is to a reference,
// so a setup of another type throws `std::bad_cast` instead of yielding null.
mvmTemplateSetupCost& AsTemplate(const SetupPtr& setup) { return dynamic_cast<mvmTemplateSetupCost&>(*setup); }

// Joins a body to a template store that the tests fill row by row. Members are destroyed in
// reverse order, so the body goes before the store whose template it points to, and setups local
// to a test go before both.
class BodySetupFixture : public ::testing::Test {
 protected:
  BodySetupFixture() { body.machiningTemplate = store.Get(); }

  // Adds a row to the template and returns its id, read after the call that stores the row.
  // Distribution 0 spreads the cost over the quantity, 1 over the lot, and 2 charges it whole to
  // each part.
  int Row(const char16_t* name, double cost, int distribution, bool alwaysInclude = false) {
    SetupCostInfo row;
    row.name = name;
    row.setup_cost = cost;
    row.setup_distribution = distribution;
    row.always_include = alwaysInclude;
    store.Get()->SetSetupCost(row);
    return row.id;
  }
  // The setup keeps the pointer to `owner`, so a test declares the body before the setup. Row 0
  // serves for setups whose id is then read from a record.
  SetupPtr Make(int row, MachiningBodyInterface* owner) {
    return SetupPtr(mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, row, owner));
  }

  MachiningTextsScope texts;
  TemplateFixture store;
  FakeMachiningBody body;
};

using mvmTemplateSetupCost_ = BodySetupFixture;

TEST(mvmLocalSetupCost, TheValueIsNeverNegativeAndItsTextFollowsTheAmount) {
  MachiningTextsScope texts;
  SetupPtr setup(mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString(u"Fixture")));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->GetType(), mvcSetupCostTypeEnum::LocalSetup);
  EXPECT_EQ(setup->GetName(), CString(u"Fixture"));
  EXPECT_EQ(setup->GetSourceName(), CString(u"Fixture"));
  EXPECT_DOUBLE_EQ(setup->GetCost(), 0.0);
  // A negative amount leaves the cost at 0 and does not count as a user cost.
  setup->SetUserCost(-5.0);
  EXPECT_DOUBLE_EQ(setup->GetCost(), 0.0);
  EXPECT_FALSE(setup->HasUserCost());
  EXPECT_TRUE(setup->Update());

  struct Case {
    double value;
    int decimals;
  };
  // Amounts up to 0.01 are written with three decimals, those from 0.02 with two; 0.005 would lose
  // its value at two.
  for (const Case& c : {Case{0.005, 3}, Case{0.01, 3}, Case{0.02, 2}, Case{12.5, 2}}) {
    SCOPED_TRACE(c.value);
    setup->SetUserCost(c.value);
    EXPECT_DOUBLE_EQ(setup->GetCost(), c.value);
    EXPECT_EQ(setup->GetCostText(), FormatMoney(c.value, c.decimals));
  }
  // The last case leaves 12.5 in the setup, and the copy below is checked against that amount.
  EXPECT_EQ(setup->GetCostText(), CString(u"12.50 EUR"));

  setup->SetName(u"Jig");
  setup->SetGroupName(u"Setup 2");
  // The name passed to `Clone` must lose to the source's own, so the copy is called Jig.
  SetupPtr copy(mvmLocalSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::LocalSetup, setup.get(),
                                                        CString(u"ignored")));
  EXPECT_EQ(copy->GetName(), CString(u"Jig"));
  EXPECT_DOUBLE_EQ(copy->GetCost(), 12.5);
  EXPECT_EQ(copy->GetGroupName(), CString(u"Setup 2"));
}

TEST(mvmLocalSetupCost, RecordReadsTheGroupNameFromVersionSeven) {
  SetupPtr setup(mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString(u"Jig")));
  setup->SetUserCost(7.0);
  setup->SetGroupName(u"Setup 1");
  MemoryArchive current(15);
  setup->Write(current.Writer());
  // Made with an empty name, so that the name, value and group checked below can come from the
  // record alone.
  SetupPtr read(mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString()));
  read->Read(current.Reader());
  EXPECT_EQ(read->GetName(), CString(u"Jig"));
  EXPECT_DOUBLE_EQ(read->GetCost(), 7.0);
  EXPECT_EQ(read->GetGroupName(), CString(u"Setup 1"));

  // A version 6 record ends after the name and the value. Reading a group name from it would run
  // past the data, so the group has to stay empty.
  MemoryArchive old(6);
  old.Writer() << CString(u"Old") << -3.0;
  SetupPtr older(mvmLocalSetupFactory::Instance().Create(mvcSetupCostTypeEnum::LocalSetup, CString()));
  older->Read(old.Reader());
  EXPECT_EQ(older->GetName(), CString(u"Old"));
  EXPECT_DOUBLE_EQ(older->GetCost(), 0.0);  // stored damage never makes a negative value
  EXPECT_EQ(older->GetGroupName(), CString());
}

TEST_F(mvmTemplateSetupCost_, SpreadsTheRowOverTheLotOrTheQuantity) {
  struct Case {
    const char* what;
    int distribution;
    int32_t lotSize, totalQuantity;
    double cost;
    const char16_t* text;
  };
  // The row costs 100 throughout: 100 / 50 = 2 over the lot, 100 / 200 = 0.5 over the quantity. A
  // divisor of 0 leaves the 100 undivided, while the text still shows the 0.
  const Case cases[] = {
      {"over the lot", 1, 50, 200, 2.0, u"2.00 EUR = (100.00 EUR/lot) / (50 lot)"},
      {"over the quantity", 0, 50, 200, 0.5, u"0.50 EUR = (100.00 EUR/item) / (200 item)"},
      {"per part", 2, 50, 200, 100.0, u"100.00 EUR = (100.00 EUR EUR/part) / (1 part)"},
      {"a lot of 0 never divides", 1, 0, 200, 100.0, u"100.00 EUR = (100.00 EUR/lot) / (0 lot)"},
      {"a quantity of 0 never divides", 0, 50, 0, 100.0, u"100.00 EUR = (100.00 EUR/item) / (0 item)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    body.lotSize = c.lotSize;
    body.totalQuantity = c.totalQuantity;
    // Each case adds a row of its own and makes a fresh setup, so no cost or text carries over
    // from the case before.
    SetupPtr setup = Make(Row(u"Fixture", 100.0, c.distribution), &body);
    EXPECT_TRUE(setup->Update());
    EXPECT_DOUBLE_EQ(setup->GetCost(), c.cost);
    EXPECT_EQ(setup->GetCostText(), CString(c.text));
    EXPECT_EQ(setup->GetName(), CString(u"Fixture"));
  }
}

TEST_F(mvmTemplateSetupCost_, AUserCostWinsUntilTheRowIsDropped) {
  body.lotSize = 50;
  const int row = Row(u"Fixture", 100.0, 1, false);
  SetupPtr setup = Make(row, &body);
  setup->SetUserCost(5.0);
  // The row alone would give 100 / 50 = 2; updating must not put that back over the user's 5.
  EXPECT_TRUE(setup->Update());
  EXPECT_TRUE(setup->HasUserCost());
  EXPECT_DOUBLE_EQ(setup->GetCost(), 5.0);
  EXPECT_EQ(setup->GetCostText(), FormatMoney(5.0, 2));
  // A negative amount withdraws the user cost, and the calculated 2 returns without another
  // `Update`.
  setup->SetUserCost(-1.0);
  EXPECT_DOUBLE_EQ(setup->GetCost(), 2.0);

  // A row that is not always included counts as missing for the body's strict list: the user cost goes.
  setup->SetUserCost(5.0);
  EXPECT_FALSE(AsTemplate(setup).Update(true));
  EXPECT_FALSE(setup->HasUserCost());
  // A cost of -1 marks a setup whose row was not found. Name and row id stay, so the setup can
  // still be identified.
  EXPECT_DOUBLE_EQ(setup->GetCost(), -1.0);
  EXPECT_EQ(setup->GetName(), CString(u"Fixture"));
  EXPECT_EQ(setup->GetSourceId(), row);

  const int always = Row(u"Inspection", 30.0, 2, true);
  SetupPtr kept = Make(always, &body);
  // The same strict update succeeds here because the row is always included; distribution 2 leaves
  // its 30 undivided.
  EXPECT_TRUE(AsTemplate(kept).Update(true));
  EXPECT_DOUBLE_EQ(kept->GetCost(), 30.0);

  // The row deleted from the template.
  store.Get()->DeleteSetupCost(always);
  // With the row gone even the plain update fails. The source name is looked up in the template
  // and turns empty, whereas the setup's own name is the one it kept.
  EXPECT_FALSE(kept->Update());
  EXPECT_DOUBLE_EQ(kept->GetCost(), -1.0);
  EXPECT_EQ(kept->GetSourceName(), CString());
  EXPECT_EQ(kept->GetName(), CString(u"Inspection"));
}

TEST_F(mvmTemplateSetupCost_, ACopyOnAnotherBodyKeepsItsValuesAndReadsTheNewTemplateNext) {
  body.lotSize = 50;
  const int row = Row(u"Fixture", 100.0, 1);
  SetupPtr setup = Make(row, &body);
  setup->Update();
  setup->SetGroupName(u"Setup 4");
  EXPECT_EQ(setup->GetSourceName(), CString(u"Fixture"));

  TemplateFixture otherStore;
  FakeMachiningBody other;
  other.machiningTemplate = otherStore.Get();
  other.lotSize = 10;
  // The id 999 must be ignored in favour of the source's row. The copy belongs to `other` at once
  // but keeps the old figures: 2 from 100 / 50, although the new lot is 10.
  SetupPtr copy(mvmTemplateSetupFactory::Instance().Clone(mvcSetupCostTypeEnum::TemplateSetup, setup.get(), 999, &other));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(AsTemplate(copy).GetBody(), &other);
  EXPECT_EQ(copy->GetSourceId(), row);
  EXPECT_DOUBLE_EQ(copy->GetCost(), 2.0);
  EXPECT_EQ(copy->GetCostText(), setup->GetCostText());
  EXPECT_EQ(copy->GetGroupName(), CString(u"Setup 4"));
  // The other template has no such row yet.
  EXPECT_EQ(copy->GetSourceName(), CString());
  SetupCostInfo same;
  same.name = u"Fixture there";
  same.setup_cost = 40.0;
  same.setup_distribution = 1;
  otherStore.Get()->SetSetupCost(same);
  // The copy finds its row by id alone, so the update below means something only if the second
  // store gave its first row the same number.
  ASSERT_EQ(same.id, row);
  EXPECT_TRUE(copy->Update());
  // Now priced from the new body and template: 40 / 10 = 4.
  EXPECT_DOUBLE_EQ(copy->GetCost(), 4.0);
  EXPECT_EQ(copy->GetName(), CString(u"Fixture there"));

  // Without a template the source name is empty and the update finds no row.
  FakeMachiningBody bare;
  SetupPtr orphan = Make(row, &bare);
  EXPECT_EQ(orphan->GetSourceName(), CString());
  EXPECT_FALSE(orphan->Update());
}

TEST_F(mvmTemplateSetupCost_, RecordReadsTheGroupNameFromVersionSeven) {
  body.lotSize = 50;
  SetupPtr setup = Make(Row(u"Fixture", 100.0, 1), &body);
  setup->Update();
  setup->SetUserCost(3.0);
  setup->SetGroupName(u"Setup 1");
  MemoryArchive current(15);
  setup->Write(current.Writer());
  // Starts from row 0, so the id, like the costs and texts, has to come from the record.
  SetupPtr read = Make(0, &body);
  read->Read(current.Reader());
  EXPECT_EQ(read->GetSourceId(), setup->GetSourceId());
  EXPECT_DOUBLE_EQ(read->GetCost(), 3.0);
  EXPECT_EQ(read->GetName(), CString(u"Fixture"));
  EXPECT_EQ(read->GetCostText(), setup->GetCostText());
  EXPECT_EQ(read->GetGroupName(), CString(u"Setup 1"));
  // Withdrawing the user's 3 uncovers the calculated 2 without an `Update`, which shows that the
  // record carries both amounts.
  read->SetUserCost(-1.0);
  EXPECT_DOUBLE_EQ(read->GetCost(), 2.0);

  MemoryArchive old(6);
  // Written by hand in the order the reader expects: row id, two amounts, name, cost text, and no
  // group name. The literal types count too, 4 as an int and the amounts as doubles, or the fields
  // after them would be misread.
  old.Writer() << 4 << 1.5 << -1.0 << CString(u"Old") << CString(u"text");
  SetupPtr older = Make(0, &body);
  older->Read(old.Reader());
  EXPECT_EQ(older->GetSourceId(), 4);
  EXPECT_DOUBLE_EQ(older->GetCost(), 1.5);
  EXPECT_EQ(older->GetGroupName(), CString());
}

}  // namespace Weldment::bodysetuptest
