// The plastic material page's set-up on a new template: its dialog, grid and stock panel, the default
// runner each stock row stands for, and the subscriptions made at set-up and removed when it is destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "GridTestKit.h"
#include "MachiningTemplateInterface.h"
#include "PlasticMaterialTab.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "materials/mteStockDataDlg.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "ui/TestInput.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace PlasticMaterialTabTestFile {

using Weldment::Machining::PlasticMaterialTab;
using namespace Weldment;

HINSTANCE PlasticTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StockMaterialTabResU.mrvres");
  return module;
}

struct Environment {
  Environment() : services({nullptr, nullptr, std::make_shared<mtetest::FakeUnitSystem>(), PlasticTexts()}) {}
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// A new template (its two mold styles, hot and cold runner) and the page shown in a host window.
struct PlasticHost {
  PlasticHost()
      : manager(RatebookStore_Create(), RatebookStore_Destroy),
        made(manager->CreateTemplate(1)),
        t(dynamic_cast<MachiningTemplateInterface*>(made.get())),
        page(std::make_unique<PlasticMaterialTab>(nullptr, u"Plastic", nullptr, PlasticTexts(), PlasticTexts())) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, 840, 640);
    mvuResourceScope scope(PlasticTexts());
    page->Create(PlasticMaterialTab::kDialogId, &host);
    page->MoveWindow(0, 0, 800, 600);
    page->SetTemplate(t);
    t->ClearUndoHistory();
  }
  ~PlasticHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t;
  CDialog host;
  std::unique_ptr<PlasticMaterialTab> page;
};

TEST(PlasticMaterialTab, SetsUpItsGridAndThePlasticStockPanel) {
  Environment environment;
  PlasticHost h;
  EXPECT_EQ(h.page->GetDialogId(), 4055u);
  ASSERT_NE(h.page->GetGrid().m_hWnd, nullptr);
  EXPECT_EQ(h.page->GetGrid().GetDlgCtrlID(), 4160);
  ASSERT_NE(h.page->GetStockPanel(), nullptr);
  EXPECT_EQ(h.page->GetStockPanel()->GetKind(), mteStockDataDlg::Plastic);
  EXPECT_EQ(h.page->GetStockGrid(), &h.page->GetStockPanel()->GetPlasticGrid());
  EXPECT_EQ(h.page->GetStockPanel()->GetCastingGrid().m_hWnd, nullptr);
  ASSERT_NE(h.page->GetPanel(), nullptr);
  EXPECT_NE(h.page->GetFilterBar().m_hWnd, nullptr);
}

TEST(PlasticMaterialTab, AChosenStockRowStoresItsRunnerAsOneUndoStep) {
  struct Case {
    ROWCOL row;
    int32_t runner;
  } cases[] = {{1, 1}, {2, 2}, {3, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Environment environment;
    PlasticHost h;
    h.t->SetPlasticDefaultRunnerId(7);
    h.t->ClearUndoHistory();
    h.page->GetStockGrid()->DefaultChosen(c.row);
    EXPECT_EQ(h.t->GetPlasticDefaultRunnerId(), c.runner);
    EXPECT_EQ(h.t->GetUndoCount(), 1);
  }
}

TEST(PlasticMaterialTab, DestroyingThePageRemovesTheSubscriptionsItMade) {
  Environment environment;
  PlasticHost h;
  auto& grid = h.page->GetGrid();
  auto* stock = h.page->GetStockGrid();
  ASSERT_NE(stock, nullptr);
  const auto subscribed = [&] {
    return std::vector<bool>{!grid.UndoRequested.IsEmpty(),          !grid.EntryRowAdded.IsEmpty(),
                             !grid.ValidateCell.IsEmpty(),           !grid.RowsDeleted.IsEmpty(),
                             !grid.RowRemoving.IsEmpty(),            !grid.EndEditing.IsEmpty(),
                             !h.page->GetFilterBar().FilterChanged.IsEmpty(), !stock->ValidateCell.IsEmpty(),
                             !stock->RowChanged.IsEmpty(),           !stock->DefaultChosen.IsEmpty(),
                             !stock->UndoRequested.IsEmpty()};
  };
  EXPECT_EQ(subscribed(), std::vector<bool>(11, true));
  EXPECT_FALSE(grid.MaterialFilterApplied.IsEmpty());
  h.page->DestroyWindow();
  EXPECT_EQ(subscribed(), std::vector<bool>(11, false));
  EXPECT_FALSE(grid.MaterialFilterApplied.IsEmpty()) << "the material filter's stays with the grid until the page goes";
}

}  // namespace PlasticMaterialTabTestFile
