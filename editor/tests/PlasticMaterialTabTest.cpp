// The plastic material page on a new template: its dialog, grid and stock panel, the default runner each
// stock row stands for, the subscriptions made at set-up and removed when it is destroyed, and its material
// rows kept in the template's plastic table by the material pages' shared handlers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "MachiningDocumentPages.h"
#include "MachiningOperationPageFixture.h"
#include "MachiningTemplateInterface.h"
#include "MaterialDatabasesFake.h"
#include "controls/mteGridCmb.h"
#include "PlasticMaterialTab.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "materials/mteStockDataDlg.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "mvuExcelWorkbook.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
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
  explicit PlasticHost(int width = 800, int height = 600)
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
    host.MoveWindow(10, 10, width + 40, height + 40);
    mvuResourceScope scope(PlasticTexts());
    page->Create(PlasticMaterialTab::kDialogId, &host);
    page->MoveWindow(0, 0, width, height);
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

// The databases know the shop library's "Steel" (S235, GS240) and more.
struct MaterialEnvironment {
  MaterialEnvironment()
      : databases(std::make_shared<materialdbfake::StockDatabases>()),
        services({nullptr, databases, std::make_shared<mtetest::FakeUnitSystem>(), PlasticTexts()}) {
    databases->AddCastingLibraries();
    mrv::ui::TestInput::Reset();
  }
  gridtestkit::UiScope ui;
  std::shared_ptr<materialdbfake::StockDatabases> databases;
  mtetest::ServicesScope services;
};

double PlasticCost(MachiningTemplateInterface* t, const char16_t* userName) {
  if (auto reader = t->GetPlasticMaterials(0, 0))
    while (auto m = reader->GetNext())
      if (m->material.name == userName) return m->cost;
  return -99;
}

TEST(PlasticMaterialTab, KeepsItsMaterialsInThePlasticTableThroughTheSharedHandlers) {
  MaterialEnvironment environment;
  PlasticHost h;
  mvmPlasticMaterialInfo pa;
  pa.material.material_db_name = u"Shop library";
  pa.material.general_name = u"Steel";
  pa.material.specific_name = u"S235";
  pa.material.name = u"Filled";
  pa.cost = 2.0;
  h.t->AddPlasticMaterial(pa);
  h.t->ClearUndoHistory();
  h.page->SetActive(1);
  h.page->ShowWindow(SW_SHOW);
  auto& grid = h.page->GetGrid();
  ASSERT_EQ(grid.GetRowCount(), 2u) << "the material and the entry row";
  EXPECT_EQ(grid.GetValueRowCol(1, 1).ToUtf8(), "Shop library: Steel");
  EXPECT_EQ(h.page->IsModified(), 1) << "a row carries a stored plastic material";

  // A typed cost is stored in the plastic table as one undo step.
  grid.SetCurrentCell(1, 4);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(u"2.5");
  mrv::ui::TestInput::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"Filled"), 2.5);
  EXPECT_EQ(h.t->GetUndoCount(), 1);

  // A new material through the entry row's combos.
  auto choose = [&](ROWCOL row, ROWCOL col, const char16_t* text) {
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    Weldment::machiningoperationpagefixture::ClickOperationCell(grid, row, col);
    mteGridCmb* combo = col == 1 ? static_cast<mteGridCmb*>(grid.GetGeneralCombo()) : grid.GetSpecificCombo();
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    mrv::ui::TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) mrv::ui::TestInput::Key(VK_DOWN);
    mrv::ui::TestInput::Key(VK_RETURN);
  };
  const ROWCOL entry = grid.GetRowCount();
  choose(entry, 1, u"Shop library: Steel");
  mrv::ui::TestInput::Key(VK_ESCAPE);
  choose(entry, 2, u"GS240");
  grid.SetCurrentCell(entry, 4);
  grid.SetFocus();
  mrv::ui::TestInput::TypeText(u"4");
  mrv::ui::TestInput::Key(VK_RETURN);
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"GS240"), 4);
  EXPECT_EQ(h.t->GetUndoCount(), 2);
  EXPECT_EQ(grid.GetRowCount(), 3u);
  auto castings = h.t->GetCastingMaterials(0, 0);
  EXPECT_FALSE(castings && castings->GetNext()) << "nothing goes to the casting table";
}

TEST(PlasticMaterialTab, IsTheMachiningDocumentsPlasticPage) {
  Environment environment;
  PlasticHost h;
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != PlasticMaterialTab::kDialogId) continue;
    std::unique_ptr<mteTabBase> page(entry.create(nullptr, u"Plastic", h.t, PlasticTexts(), PlasticTexts(), entry.dialogId));
    auto* plastic = dynamic_cast<PlasticMaterialTab*>(page.get());
    ASSERT_NE(plastic, nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    EXPECT_EQ(entry.stateEvent(page.get()), &plastic->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4055";
}

TEST(PlasticMaterialTab, PicturesAfterAnImportMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  const std::filesystem::path book =
      std::filesystem::temp_directory_path() / ("mteplastic-" + std::to_string(::getpid()) + ".xlsx");
  {
    mvuExcelWorkbook sheet(CString::FromUtf8(book.string()), 1);
    ASSERT_TRUE(sheet.ConnectAndOpen());
    const char16_t* rows[][4] = {{u"Steel", u"S235", u"Filled", u"2.5"}, {u"Steel", u"Steel 2", u"Glass filled", u"3.25"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) sheet.SetCellText(r + 2, c + 2, rows[r][c]);
    ASSERT_TRUE(sheet.Save());
    sheet.CloseWorkbook();
    sheet.Quit();
  }
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      MaterialEnvironment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      PlasticHost h(MulDiv(640, dpi, 96), MulDiv(320, dpi, 96));
      mvmPlasticMaterialInfo pa;
      pa.material.material_db_name = u"Shop library";
      pa.material.general_name = u"Steel";
      pa.material.specific_name = u"S235";
      pa.material.name = u"Filled";
      pa.cost = 2.0;
      h.t->AddPlasticMaterial(pa);
      h.page->SetActive(1);
      h.page->ShowWindow(SW_SHOW);
      EXPECT_EQ(h.page->ImportMaterials(CString::FromUtf8(book.string()), [](const auto&) { return 1; }).ToUtf8(),
                "1 updated\n1 added");
      h.page->UpdateWindow();
      gridtestkit::ExpectPictureMatches(h.page->m_hWnd, "PlasticMaterialTab" + std::to_string(dpi), "plastic");
    }
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  std::filesystem::remove(book);
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace PlasticMaterialTabTestFile
