// The edit-operation box on a page without host: choosing a definition, the question before a loaded
// operation is replaced, and what accepting the page adds, replaces or leaves alone.
#include <gtest/gtest.h>

#include "EditOperationGroupBox.h"
#include "PageTexts.h"

#include "ConfigTestTemplates.h"
#include "CustomOperationPageTestSupport.h"
#include "base/Registry.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using pagetest::FakeControl;
using pagetest::Text;
using Weldment::BodyInterface;
using Weldment::CustomOperationInfo;
using Weldment::CustomOperationInterface;
using Weldment::EditOperationGroupBox;
namespace pagetext = Weldment::pagetext;
using Kind = FakeControl::Kind;

// A template that offers its operations only as a list: looking one up by id answers null even for
// an id among the rows, so what the box shows has to come through GetCustomOperations.
class RowsTemplate : public TemplateInterface {
 public:
  explicit RowsTemplate(std::vector<CustomOperationInfo> rows) : m_rows(std::move(rows)) {}
  int32_t GetTemplateType() override { return 1; }
  std::unique_ptr<Weldment::TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override {
    return std::make_unique<configtest::OperationRows>(m_rows);
  }
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t) override { return nullptr; }
  bool IsValidDocType() override { return true; }
  bool IsProtectedCopy() override { return false; }
  bool GetShowDetailedCostingData() override { return true; }

 private:
  std::vector<CustomOperationInfo> m_rows;
};

// `kind` is stored as the row's type and `rate` as its cost. By default there is no setup cost and
// the distribution is 0.
CustomOperationInfo Row(int32_t id, const char16_t* name, int32_t kind, double rate, double setupCost = 0.0,
                        int32_t distribution = 0) {
  CustomOperationInfo row;
  row.id = id;
  row.name = name;
  row.type = kind;
  row.cost = rate;
  row.setup_cost = setupCost;
  row.setup_distribution = distribution;
  return row;
}

// Entries: 0 "Deburr" (part, 3 with setup 12.5 per lot), 1 "Hours" (time, 40), 2 "new", 3 "> Paint".
struct EditBoxFixture {
  EditBoxFixture() {
    // Cleared here and again in the destructor, so nothing stored under this key by an earlier
    // test or run can decide whether the confirmation question appears.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"mvcMvAddinConfirmDialog");
    body.model = &part;
    body.lotSize = 5;
    // The order of the rows fixes entries 0 and 1 of the list. Their ids, 7 and 8, differ from the
    // positions, so a test can tell an id from an index.
    body.costingTemplate = std::make_shared<RowsTemplate>(
        std::vector<CustomOperationInfo>{Row(7, u"Deburr", 0, 3.0, 12.5, 1), Row(8, u"Hours", 5, 40.0)});
    part.definitions.AddOperation(u"Paint", 2.0, 0, 0.0, 2, -1);
    page.Create(u"Custom Operation", 8227);
    box = std::make_unique<EditOperationGroupBox<BodyInterface>>(&body, pagetest::Texts(), true,
                                                                 [this] { ++switches; });
    box->CreateControls(&page);
    // The page has a box only once CreateControls has run; `at` throws if it made none.
    groupBox = page.boxes.at(0);
    box->Show(true);
  }
  ~EditBoxFixture() {
    // The box ends while the page and body it was built on still exist, and before the key is
    // deleted, so the key is removed last.
    box.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, u"mvcMvAddinConfirmDialog");
  }

  // Controls are found by kind and position, counted from 0, and the summary as the last one made.
  // Adding or moving a control in the box can shift these lookups.
  FakeControl* List() { return groupBox->Nth(Kind::Combo, 0); }
  FakeControl* TimeBox() { return groupBox->Nth(Kind::Text, 1); }
  FakeControl* Summary() { return groupBox->controls.back().get(); }
  // The selection is set before the event is raised, so a handler sees the same index in the
  // control and in the event's argument.
  void Choose(int16_t index) {
    List()->selected = index;
    groupBox->events->ComboSelectionChanged.Raise(List()->id, index);
  }
  // An operation of the template's first row, already in the body.
  CustomOperationInterface* AddLoadable() {
    // Kind 0 and the description "Deburr" match entry 0, which the tests expect loading to select.
    // The 4 in the name tells a name that was carried over from a newly numbered "Deburr <1>".
    CustomOperationInterface* operation = Weldment::CreateDocumentCustomOperation(0, &body, false);
    operation->SetDescription(u"Deburr");
    operation->SetName(u"Deburr <4>");
    operation->SetRate(3.0);
    body.AddCustomOperation(operation);
    return operation;
  }

  // Members are destroyed in reverse order, so the environment and the operation kinds outlast the
  // part, body, page and box declared after them.
  pagetest::PageEnvironment environment;
  customoptest::CustomOperationScope kinds;
  pagetest::PageTestPart part;
  pagetest::PageTestBody body;
  pagetest::FakePage page;
  std::unique_ptr<EditOperationGroupBox<BodyInterface>> box;
  pagetest::FakeGroupBox* groupBox = nullptr;
  int switches = 0;
};

// Entry 0 passes on its row id 7, while the document's own definition has template id 0 and is
// marked user defined. In both cases the first operation is numbered <1> and the body is
// recalculated once.
TEST(EditOperationGroupBox, AcceptingGivesTheChosenDefinitionsValuesAndMarksOnlyDocumentOnesUserDefined) {
  struct Case {
    const char* what;
    int16_t entry;
    const char16_t* name;
    double rate;
    int32_t templateId;
    bool userDefined;
  } cases[] = {
      {"template row", 0, u"Deburr <1>", 3.0, 7, false},
      {"document definition", 3, u"Paint <1>", 2.0, 0, true},
  };
  for (const Case& c : cases) {
    EditBoxFixture f;
    f.Choose(c.entry);
    EXPECT_EQ(f.page.Close(1), 0) << c.what;
    ASSERT_EQ(f.body.operations.size(), 1u) << c.what;
    CustomOperationInterface* added = f.body.operations.front();
    EXPECT_EQ(added->GetName(), CString(c.name)) << c.what;
    EXPECT_DOUBLE_EQ(added->GetRate(), c.rate) << c.what;
    EXPECT_EQ(added->GetTemplateOperationId(), c.templateId) << c.what;
    EXPECT_EQ(added->IsUserDefined(), c.userDefined) << c.what;
    EXPECT_EQ(f.body.recalculations, 1) << c.what;
  }
}

// Choosing "new" only calls the switch callback given to the box. Accepting afterwards must
// neither add an operation nor recalculate the body.
TEST(EditOperationGroupBox, TheNewEntrySwitchesBoxesAndAddsNothing) {
  EditBoxFixture f;
  ASSERT_EQ(f.List()->items.at(2), Text(pagetext::kNewOperationEntry));
  f.Choose(2);
  EXPECT_EQ(f.switches, 1);
  // Still expanded here (the page collapses it): accepting must not add an operation without values.
  f.groupBox->expanded = true;
  f.page.Close(1);
  EXPECT_TRUE(f.body.operations.empty());
  EXPECT_EQ(f.body.recalculations, 0);
}

TEST(EditOperationGroupBox, TheSummaryShowsTheDefinitionsSetupShareAndCost) {
  EditBoxFixture f;
  f.Choose(0);
  // Setup 12.5 over a lot of 5, cost 3.
  auto money = [&](double value) { return f.environment.units->Format(3, value, 2); };
  // The setup is distributed per lot, so one piece carries 12.5 / 5 = 2.5; with the cost of 3.0
  // the last line shows 5.5.
  EXPECT_EQ(f.Summary()->caption, Text(3009) + money(2.5) + u"\r\n\r\n" + Text(3022) + money(3.0) + u"\r\n\r\n" +
                                      Text(3035) + money(5.5));
}

TEST(EditOperationGroupBox, ALoadedOperationAsksOnceAndCancelRestoresTheLastEntry) {
  EditBoxFixture f;
  CustomOperationInterface* loaded = f.AddLoadable();
  f.box->LoadOperation(loaded);
  EXPECT_EQ(f.List()->selected, 0);

  ModalRunner::Reset();
  // Cancelling must undo the choice already made in the list: the selection goes from 1 back to 0,
  // and the current option is again the one of kind 0.
  ModalRunner::Expect([](ModalContext& modal) { modal.Cancel(); });
  f.Choose(1);
  EXPECT_EQ(f.List()->selected, 0);
  EXPECT_EQ(f.box->GetCurrentOption()->GetKind(), 0);

  // Button 3005 confirms the replacement, so the choice stands and the option is now "Hours", of
  // kind 5.
  ModalRunner::Expect([](ModalContext& modal) { modal.Click(3005); });
  f.Choose(1);
  EXPECT_EQ(f.box->GetCurrentOption()->GetKind(), 5);
  // Confirmed once: no further question (an unexpected dialog would count as a failure).
  f.Choose(0);
  f.Choose(1);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

TEST(EditOperationGroupBox, ReplacingMakesTheNewOperationBeforeTheLoadedOneGoes) {
  {
    EditBoxFixture f;
    CustomOperationInterface* loaded = f.AddLoadable();
    f.box->LoadOperation(loaded);
    // The part refuses kind 0, so the replacement cannot be made. Close then answers 1 instead of
    // 0, and the loaded operation is still in the body and still loaded. Removing it before
    // creating the new one would lose it here.
    f.part.refusedKinds.insert(0);
    EXPECT_EQ(f.page.Close(1), 1);
    ASSERT_EQ(f.body.operations.size(), 1u);
    EXPECT_EQ(f.body.operations.front(), loaded);
    EXPECT_EQ(f.box->GetLoadedOperation(), loaded);
  }
  EditBoxFixture f;
  CustomOperationInterface* loaded = f.AddLoadable();
  f.box->LoadOperation(loaded);
  EXPECT_EQ(f.page.Close(1), 0);
  ASSERT_EQ(f.body.operations.size(), 1u);
  // `loaded` serves only as an address here, since the operation has left the body. The new one
  // was made while the old one existed, so the two addresses must differ.
  EXPECT_NE(f.body.operations.front(), loaded);
  // The replacement takes over the loaded operation's name, number included, instead of getting a
  // new number.
  EXPECT_EQ(f.body.operations.front()->GetName(), CString(u"Deburr <4>"));
  EXPECT_EQ(f.box->GetLoadedOperation(), nullptr);
}

TEST(EditOperationGroupBox, LoadingATimeOperationShowsItsHours) {
  EditBoxFixture f;
  CustomOperationInterface* timed = Weldment::CreateDocumentCustomOperation(5, &f.body, false);
  timed->SetDescription(u"Hours");
  // Hours exist only on the time interface, which an operation of kind 5 has to provide: the cast
  // result is used unchecked.
  dynamic_cast<Weldment::TimeCustomOperationInterface*>(timed)->SetTimeHours(1.5);
  f.body.AddCustomOperation(timed);
  f.box->LoadOperation(timed);
  EXPECT_EQ(f.List()->selected, 1);
  // The 1.5 hours set above appear with two decimals, and the description "Hours" has selected
  // entry 1.
  EXPECT_EQ(f.TimeBox()->text, CString(u"1.50"));
}

}  // namespace
