// The setup cost of a custom operation: the share per part by distribution, from the operation's own data
// or its template row, the user cost, the cost at another quantity, a lot or quantity of 0, the record and
// the factory's copy.
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestNeutrals.h"
#include "CostEntityInterface.h"
#include "CustomOperationInfo.h"
#include "CustomSetupCost.h"
#include "FakeMachiningBody.h"
#include "TemplateInterface.h"
#include "mvmSetupCostFactories.h"

namespace customsetupcosttest {

using Weldment::CostEntityInterface;
using Weldment::CustomOperationInfo;
using Weldment::CustomSetupCost;
using Weldment::CustomSetupFactory;
using Weldment::mvcSetupCostInterface;
using Weldment::mvcSetupCostTypeEnum;
using Weldment::machiningtest::FakeMachiningBody;
using Weldment::machiningtest::MachiningTextsScope;
using Weldment::machiningtest::MemoryArchive;

// The custom operation rows of a template, by id.
class RowTemplate : public ::TemplateInterface {
 public:
  // Tests change or clear this map between calculations to show whether a setup reads the row
  // again.
  std::map<int32_t, CustomOperationInfo> rows;
  int32_t GetTemplateType() override { return 2; }
  std::unique_ptr<Weldment::TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override { return {}; }
  // Hands out a copy, so a row the caller holds is not affected when the map changes. An unknown
  // id gives null, which is how the tests take a row away.
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t id) override {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : std::make_unique<CustomOperationInfo>(it->second);
  }
  bool IsValidDocType() override { return true; }
  bool IsProtectedCopy() override { return false; }
  bool GetShowDetailedCostingData() override { return true; }
};

// A body owns operations priced per part.
class RowBody : public FakeMachiningBody {
 public:
  // Shared with the fixture, so a row changed there is seen here. Null stands for a body without a
  // template.
  std::shared_ptr<RowTemplate> rows;
  std::shared_ptr<::TemplateInterface> GetTemplate() override { return rows; }
};

// An owner that is neither a body nor a configuration: an assembly.
class AssemblyOwner : public CostEntityInterface {
 public:
  // The lot size, total quantity and template are the answers a test can set here. They are set
  // through the fields, because the setters below do nothing.
  int32_t lotSize = 1;
  int32_t totalQuantity = 1;
  std::shared_ptr<RowTemplate> rows;
  int32_t GetTotalQuantity() override { return totalQuantity; }
  int32_t GetLotSize() override { return lotSize; }
  std::shared_ptr<::TemplateInterface> GetTemplate() override { return rows; }
  bool IsReadyForCosting(IUnknown*) override { return true; }
  double GetTotalCost(bool, CString*) override { return 0.0; }
  double GetMaterialCost() override { return 0.0; }
  double GetManufacturingCost() override { return 0.0; }
  double GetMarkUpCost() override { return 0.0; }
  double GetMarkUpPercent() override { return 0.0; }
  int32_t GetMarkUpType() override { return 0; }
  bool IsMarkUpApplied() override { return false; }
  void SetTotalQuantity(int32_t) override {}
  void SetLotSize(int32_t) override {}
  void SetMarkUpPercent(double) override {}
  void SetMarkUpApplied(bool) override {}
  void SetMarkUpType(int32_t) override {}
  void Recalculate(bool) override {}
  void ComputeCosts(bool, bool) override {}
  void ClearCostingData(unsigned) override {}
  CString* GetCostText(CString* out) override { return out; }
  Weldment::ModelInterface* GetModel() override { return nullptr; }
  Weldment::PartInterface* GetPartDocument() override { return nullptr; }
  double GetStockWeight(bool, double*) override { return 0.0; }
  double ToTemplateLength(double metres) override { return metres; }
  double ToTemplateArea(double squareMetres) override { return squareMetres; }
  double FromTemplateLength(double value) override { return value; }
  double ToTemplateVolume(double cubicMetres) override { return cubicMetres; }
  int32_t GetTemplateUnits() override { return -1; }
  double GetMoldCost() override { return 0.0; }
};

// The operation data a setup reads; its selection calls are recorded.
struct SetupOperation : configtest::NeutralOperation {
  // The defaults describe an operation with its own setup data: value 100, distribution 1, which
  // is per lot. With the fixture's lot of 20 that gives a share of 5.
  CostEntityInterface* owner = nullptr;
  bool userDefined = true;
  double setupValue = 100.0;
  int32_t distribution = 1;
  int32_t templateId = 0;
  CString description = u"Deburr";
  std::vector<bool> shown;
  // The name carries a number and the description does not, so a test can tell which of the two a
  // setup shows.
  SetupOperation() { name = u"Deburr <1>"; }
  int32_t GetKind() const override { return 2; }
  CostEntityInterface* GetOwner() const override { return owner; }
  bool IsUserDefined() const override { return userDefined; }
  double GetSetupCostValue() const override { return setupValue; }
  int32_t GetSetupDistribution() const override { return distribution; }
  int32_t GetTemplateOperationId() const override { return templateId; }
  const CString& GetDescription() const override { return description; }
  // Keeps the append flag of each call in order, so the length of the list also tells how often
  // the selection was shown.
  void ShowSelection(bool append) override { shown.push_back(append); }
};

// Lot 20 and order 100 give three different shares of the value 100: 5 per lot, 1 per total
// quantity and 100 undistributed. A wrong divisor therefore always shows in the cost.
class CustomSetupCostTest : public ::testing::Test {
 protected:
  CustomSetupCostTest() {
    body.rows = rows;
    body.lotSize = 20;
    body.totalQuantity = 100;
    // The operation holds a plain pointer to the body. The body is declared first, so it outlives
    // the operation.
    operation.owner = &body;
  }
  MachiningTextsScope texts;
  std::shared_ptr<RowTemplate> rows = std::make_shared<RowTemplate>();
  RowBody body;
  SetupOperation operation;
};

using CustomSetupCost_Update = CustomSetupCostTest;

// Value 100 on a lot of 20 and an order of 100, from the operation's own data or from its template row.
TEST_F(CustomSetupCost_Update, SpreadsTheValueByTheDistribution) {
  // Distribution 1 divides by the lot, 100 / 20 = 5; distribution 0 divides by the order, 100 /
  // 100 = 1; distribution 2 divides by 1. The text must name the same divisor and unit as the cost
  // used.
  struct Case {
    const char* what;
    bool userDefined;
    int32_t distribution;
    double cost;
    const char16_t* text;
  } cases[] = {
      {"per lot", true, 1, 5.0, u"5.0000 EUR = (100.0000 EUR/lot) / (20 lot)"},
      {"per total quantity", true, 0, 1.0, u"1.0000 EUR = (100.0000 EUR/item) / (100 item)"},
      {"undistributed", true, 2, 100.0, u"100.0000 EUR = (100.0000 EUR/part) / (1 part)"},
      {"per lot from the template row", false, 1, 5.0, u"5.0000 EUR = (100.0000 EUR/lot) / (20 lot)"},
      {"per total quantity from the template row", false, 0, 1.0, u"1.0000 EUR = (100.0000 EUR/item) / (100 item)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This flag selects the source: true reads the operation's own value and distribution, false
    // the template row with the operation's template id.
    operation.userDefined = c.userDefined;
    // The template's row and the operation's own data never agree, so the source shows.
    operation.setupValue = c.userDefined ? 100.0 : 7.0;
    operation.distribution = c.userDefined ? c.distribution : 5;
    operation.templateId = 12;
    // The source not in use holds a decoy: 3.0 in the row or 7.0 in the operation, with
    // distribution 5, which belongs to no case. A setup that mixed the two sources would miss both
    // cost and text.
    rows->rows[12].setup_cost = c.userDefined ? 3.0 : 100.0;
    rows->rows[12].setup_distribution = c.userDefined ? 5 : c.distribution;
    CustomSetupCost setup(operation);
    // Cost, text and name are filled in by Update, so it has to run before they are checked.
    ASSERT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetCost(), c.cost);
    EXPECT_EQ(setup.GetCostText(), CString(c.text));
    EXPECT_EQ(setup.GetName(), CString(u"Deburr <1>"));
  }
}

// The amount stays 100 as for a body; what changes with the owner is the unit in the text,
// assembly instead of part. The owner has no template here, which an operation with its own data
// does not need.
TEST_F(CustomSetupCost_Update, AnAssemblyOwnerShowsAnUndistributedSetupPerAssembly) {
  AssemblyOwner assembly;
  operation.owner = &assembly;
  operation.distribution = 2;
  CustomSetupCost setup(operation);
  ASSERT_TRUE(setup.Update());
  EXPECT_EQ(setup.GetCostText(), CString(u"100.0000 EUR = (100.0000 EUR/assembly) / (1 assembly)"));
}

TEST_F(CustomSetupCost_Update, TheUserCostWinsWhateverTheDistribution) {
  // The computed shares would be 1, 5 and 100, none of them 3, so the result can come from the
  // user cost alone. Its text is the bare amount, with no division to explain.
  for (int32_t distribution : {0, 1, 2}) {
    operation.distribution = distribution;
    CustomSetupCost setup(operation);
    setup.SetUserCost(3.0);
    ASSERT_TRUE(setup.Update());
    EXPECT_TRUE(setup.HasUserCost());
    EXPECT_DOUBLE_EQ(setup.GetCost(), 3.0);
    EXPECT_EQ(setup.GetCostText(), CString(u"3.0000 EUR"));
    // A negative amount takes the user cost away, and HasUserCost shows that at once, without
    // another Update.
    setup.SetUserCost(-1.0);
    EXPECT_FALSE(setup.HasUserCost());
  }
}

// Without its setup data the setup answers false and keeps what it showed; the operation drops it then.
TEST_F(CustomSetupCost_Update, FailsWithoutTemplateOrRowAndKeepsItsValues) {
  operation.userDefined = false;
  operation.templateId = 12;
  rows->rows[12].setup_cost = 100.0;
  rows->rows[12].setup_distribution = 1;
  CustomSetupCost setup(operation);
  // One good calculation first, 100 / 20 = 5, so there are values to keep when the later ones
  // fail.
  ASSERT_TRUE(setup.Update());
  // The two failures are different: here the template is still there but has no row 12, and below
  // the body has no template at all.
  rows->rows.clear();
  EXPECT_FALSE(setup.Update());
  body.rows = nullptr;
  EXPECT_FALSE(setup.Update());
  EXPECT_DOUBLE_EQ(setup.GetCost(), 5.0);
  EXPECT_EQ(setup.GetCostText(), CString(u"5.0000 EUR = (100.0000 EUR/lot) / (20 lot)"));
}

// A lot or an order of 0 must not give an infinite share: the value counts whole, and the text agrees.
TEST_F(CustomSetupCost_Update, ALotOrQuantityOfZeroNeverDivides) {
  for (int32_t distribution : {0, 1}) {
    SCOPED_TRACE(distribution);
    // Both are 0, so whichever divisor the distribution picks is 0. The text then falls back to
    // one part instead of naming a lot or an item.
    body.lotSize = 0;
    body.totalQuantity = 0;
    operation.distribution = distribution;
    CustomSetupCost setup(operation);
    ASSERT_TRUE(setup.Update());
    EXPECT_DOUBLE_EQ(setup.GetCost(), 100.0);
    EXPECT_EQ(setup.GetCostText(), CString(u"100.0000 EUR = (100.0000 EUR/part) / (1 part)"));
    // A quantity of 0 passed in by the caller has to meet the same rule as one read from the body.
    EXPECT_DOUBLE_EQ(setup.GetCostForQuantity(0), 100.0);
  }
}

using CustomSetupCost_GetCostForQuantity = CustomSetupCostTest;

TEST_F(CustomSetupCost_GetCostForQuantity, SpreadsOverTheQuantityAndRestoresCostNameAndText) {
  // For 50 parts, a share per total quantity is 100 / 50 = 2. A lot equal to the whole order
  // shrinks with it, also 100 / 50 = 2. A lot of 20 stays a lot of 20, so 100 / 20 = 5, and an
  // undistributed value stays 100.
  struct Case {
    const char* what;
    int32_t distribution, lotSize, totalQuantity;
    double atFifty;
  } cases[] = {
      {"per total quantity", 0, 20, 100, 2.0},
      {"per lot, the lot being the whole order", 1, 100, 100, 2.0},
      {"per lot of 20 in an order of 100: still per lot", 1, 20, 100, 5.0},
      {"undistributed", 2, 20, 100, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    operation.distribution = c.distribution;
    body.lotSize = c.lotSize;
    body.totalQuantity = c.totalQuantity;
    CustomSetupCost setup(operation);
    ASSERT_TRUE(setup.Update());
    const double cost = setup.GetCost();
    const CString text = setup.GetCostText();
    // Renamed after Update so that the name check below has something to catch: a quantity
    // calculation that took the operation's present name and left it in the setup would show
    // Renamed.
    operation.name = u"Renamed";
    EXPECT_DOUBLE_EQ(setup.GetCostForQuantity(50), c.atFifty);
    EXPECT_DOUBLE_EQ(setup.GetCost(), cost);
    EXPECT_EQ(setup.GetCostText(), text);
    EXPECT_EQ(setup.GetName(), CString(u"Deburr <1>"));
    // The operation belongs to the fixture and is used by the next case, which expects the first
    // name again.
    operation.name = u"Deburr <1>";
  }
}

TEST_F(CustomSetupCost_GetCostForQuantity, AnswersTheCurrentCostWithoutItsSetupData) {
  operation.userDefined = false;
  operation.templateId = 12;
  rows->rows[12].setup_cost = 100.0;
  rows->rows[12].setup_distribution = 0;
  CustomSetupCost setup(operation);
  ASSERT_TRUE(setup.Update());
  rows->rows.clear();
  // The share for 50 would be 100 / 50 = 2, but the row is gone, so the answer is the cost of the
  // last Update, 100 / 100 = 1.
  EXPECT_DOUBLE_EQ(setup.GetCostForQuantity(50), 1.0);
  // The user cost counts here straight away, with no Update in between and no row to read.
  setup.SetUserCost(4.0);
  EXPECT_DOUBLE_EQ(setup.GetCostForQuantity(50), 4.0);
}

using CustomSetupCost_Record = CustomSetupCostTest;

TEST_F(CustomSetupCost_Record, RoundTripsAndReadsVersion6WithoutComment) {
  CustomSetupCost written(operation);
  written.SetUserCost(2.5);
  ASSERT_TRUE(written.Update());
  // The group name is the value that tells the two versions apart below; it is set after Update
  // and written with the record.
  written.SetGroupName(u"note");
  for (int version : {15, 6}) {
    SCOPED_TRACE(version);
    MemoryArchive archive(version);
    written.Write(archive.Writer());
    archive.Writer() << 77;  // what follows the record stays in place
    CustomSetupCost read(operation);
    // Set beforehand so that the version 6 read has to clear it. Without this, an untouched group
    // name would look the same as a cleared one.
    read.SetGroupName(u"before");
    mvuStreamReader& reader = archive.Reader();
    read.Read(reader);
    EXPECT_EQ(read.GetName(), written.GetName());
    EXPECT_EQ(read.GetCostText(), written.GetCostText());
    EXPECT_TRUE(read.HasUserCost());
    EXPECT_DOUBLE_EQ(read.GetCost(), 2.5);
    // From version 7 the group name comes back and the reader must stand exactly at the 77. For
    // version 6 the check is that the group name ends up empty.
    if (version >= 7) {
      EXPECT_EQ(read.GetGroupName(), CString(u"note"));
      int next = 0;
      reader >> next;
      EXPECT_EQ(next, 77);
    } else {
      EXPECT_EQ(read.GetGroupName(), CString());
    }
  }
}

using CustomSetupCost_Factory = CustomSetupCostTest;

// A copy belongs to the copied operation: after the source operation is gone it calculates from the
// copy's owner and data.
TEST_F(CustomSetupCost_Factory, CopiesEveryValueAndBindsToTheNewOperation) {
  auto& factory = CustomSetupFactory<mvcSetupCostInterface>::Instance();
  // Lot 10 instead of 20, so a recalculation shows which owner is used: 100 / 10 = 10 here against
  // 100 / 20 = 5 for the source.
  RowBody otherBody;
  otherBody.lotSize = 10;
  otherBody.totalQuantity = 10;
  SetupOperation copiedOperation;
  copiedOperation.owner = &otherBody;
  // Held by pointer so that it can be destroyed in the middle of the test, while the copy lives
  // on.
  std::unique_ptr<SetupOperation> source = std::make_unique<SetupOperation>();
  source->owner = &body;
  mvcSetupCostInterface* original = factory.Create(mvcSetupCostTypeEnum::CustomSetup, *source);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(original->GetType(), mvcSetupCostTypeEnum::CustomSetup);
  ASSERT_TRUE(original->Update());
  original->SetGroupName(u"note");
  original->SetMachineId(4);
  mvcSetupCostInterface* copy = factory.Clone(mvcSetupCostTypeEnum::CustomSetup, original, copiedOperation);
  ASSERT_NE(copy, nullptr);
  // Clone takes over the calculated values as they are: still 5, although the new owner would give
  // 10. The new owner counts from the next Update.
  EXPECT_DOUBLE_EQ(copy->GetCost(), 5.0);
  EXPECT_EQ(copy->GetCostText(), original->GetCostText());
  EXPECT_EQ(copy->GetGroupName(), CString(u"note"));
  EXPECT_EQ(copy->GetMachineId(), 4);
  // The original is bound to the source operation, so it goes first and the operation after it.
  EXPECT_TRUE(factory.Destroy(original));
  source.reset();
  ASSERT_TRUE(copy->Update());
  EXPECT_DOUBLE_EQ(copy->GetCost(), 10.0);
  // The selection has to arrive at the operation the copy was bound to, once and with append set.
  copy->Select(true, true);
  EXPECT_EQ(copiedOperation.shown, std::vector<bool>{true});
  // This is the operation's description, without the number that its name carries.
  EXPECT_EQ(copy->GetSourceName(), CString(u"Deburr"));
  EXPECT_TRUE(factory.Destroy(copy));
}

}  // namespace customsetupcosttest
