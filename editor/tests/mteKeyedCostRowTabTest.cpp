// The keyed cost-row page skeleton run against every page built on it (drill, end cut, cut plate): a
// template that fails in the middle of a store, a deletion, a paste or an undo leaves the template as it
// was, the grid showing it, and one message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CutPlateStockTab.h"
#include "DrillTab.h"
#include "EndCutTab.h"
#include "KeyedCostPageTemplates.h"
#include "MachiningPageHost.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteKeyedCostRowTabTestFile {

using Weldment::machiningoperationpagefixture::EndCuts;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::Plates;
using Weldment::machiningpagehost::PageEnvironment;
using Weldment::machiningpagehost::PageHost;

// Three drill rows: Steel 1 and Steel 2 on Drill A, Alu 1 on Drill B.
struct DrillRows : OperationPageTemplate {
  DrillRows() {
    AddDrill(steel1, drillA, 1, 5.0, 0.1, 100.0);
    AddDrill(steel2, drillA, 1, 6.0, 0.2, 100.0);
    AddDrill(alu1, drillB, 1, 8.0, 0.3, 100.0);
    Settle();
  }
  int Rows() {
    int count = 0;
    auto reader = real->GetDrillOperationCostTable(0, 0, 0, 0);
    while (reader && reader->GetNext()) ++count;
    return count;
  }
};

// What the suite needs of each page: its template, its store calls and its first number column.
struct DrillPage {
  using Page = Weldment::Machining::DrillTab;
  using Template = DrillRows;
  static constexpr const char* kStore = "SetDrillOperationCost";
  static constexpr const char* kDelete = "DeleteDrillOperationCost";
  static constexpr ROWCOL kNumberColumn = 5;
};

struct EndCutPage {
  using Page = Weldment::Machining::EndCutTab;
  using Template = EndCuts;
  static constexpr const char* kStore = "SetEndCutOperationCost";
  static constexpr const char* kDelete = "DeleteEndCutOperationCost";
  static constexpr ROWCOL kNumberColumn = 4;
};

struct CutPlatePage {
  using Page = Weldment::Machining::CutPlateStockTab;
  using Template = Plates;
  static constexpr const char* kStore = "SetCutOperationCost";
  static constexpr const char* kDelete = "DeleteCutOperationCost";
  static constexpr ROWCOL kNumberColumn = 5;
};

template <class Kind>
class mteKeyedCostRowTab : public ::testing::Test {};
using Pages = ::testing::Types<DrillPage, EndCutPage, CutPlatePage>;
TYPED_TEST_SUITE(mteKeyedCostRowTab, Pages);

TYPED_TEST(mteKeyedCostRowTab, AFailingTemplateChangesNothingAndSaysSoOnce) {
  using Host = PageHost<typename TypeParam::Page>;
  const ROWCOL number = TypeParam::kNumberColumn;
  struct Case {
    const char* scenario;
    std::string failOn;
    int failAt;
    std::function<void(Host&)> act;
  } cases[] = {
      {"storing a changed number", TypeParam::kStore, 1, [](Host& h) { h.Type(1, TypeParam::kNumberColumn, u"9"); }},
      {"pasting into three rows, the second write failing", TypeParam::kStore, 2,
       [](Host& h) { h.PasteInto(1, 3, TypeParam::kNumberColumn, "0.75"); }},
      {"deleting three rows, the second failing", TypeParam::kDelete, 2, [](Host& h) { h.DeleteRows(1, 3); }},
      {"undoing", "Undo", 1, [](Host& h) { h.Undo(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    typename TypeParam::Template t;
    // One step to undo, so that undo reaches the template.
    t.real->PushUndoPoint();
    const int undoCount = t.real->GetUndoCount();
    const int rows = t.Rows();
    Host host(t.counting.get());
    host.Show();
    const std::string numbers = host.Column(number);
    const std::string materials = host.Column(2);
    t.counting->failOn = c.failOn;
    t.counting->failAt = c.failAt;
    CString body;
    gridtestkit::AnswerMessage(body);
    c.act(host);
    EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
    EXPECT_EQ(t.counting->Count(c.failOn), c.failAt) << "no call after the failure";
    EXPECT_EQ(t.Rows(), rows) << "the template is as before";
    EXPECT_EQ(t.real->GetUndoCount(), undoCount);
    EXPECT_EQ(host.Column(number), numbers) << "the grid shows the template";
    EXPECT_EQ(host.Column(2), materials);
  }
}

}  // namespace mteKeyedCostRowTabTestFile
