// The plastic material page on a new template: its dialog, grid and stock panel, the default runner each
// stock row stands for, the subscriptions made at set-up and removed when it is destroyed, and its material
// rows kept in the template's plastic table by the material pages' shared handlers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "office/ExcelApplication.h"
#include "office/ExcelWorkbook.h"
#include "office/ExcelWorksheet.h"
#include "process/ExcelSheetNamesDialog.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"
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
  // The two empty services are the images and the databases, which the tests using this
  // environment do without. ui is declared first, so it is set up before services and taken down
  // after it.
  Environment() : services({nullptr, nullptr, std::make_shared<mtetest::FakeUnitSystem>(), PlasticTexts()}) {}
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// A new template (its two mold styles, hot and cold runner) and the page shown in a host window.
struct PlasticHost {
  // Members are built in the order of their declaration: manager, made, t, host, page. Later ones
  // use earlier ones: made comes from manager and t is a view of made. The undo history is cleared
  // at the end, so a test counts undo steps from 0.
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
  // The host's window takes the page's child windows with it while the page object still exists.
  // After that the members go in reverse order, page before made, so the page does not outlive the
  // template it was given.
  ~PlasticHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t;
  CDialog host;
  std::unique_ptr<PlasticMaterialTab> page;
};

// The page has a plastic stock panel, so only the plastic grid gets a window and the casting grid
// has none. The u7 and u0 in the headers are the units that the fake unit system supplies.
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
  // The panel inside the page shows its caption and headers as it does on its own.
  const char* headers[] = {"Default", "Mold style", "Mold cost (u7)", "Scrap rate", "Wall thickness (u0)"};
  for (ROWCOL col = 1; col <= 5; ++col)
    EXPECT_EQ(h.page->GetStockGrid()->GetValueRowCol(0, col).ToUtf8(), headers[col - 1]) << col;
  CWnd* caption = h.page->GetStockPanel()->GetDlgItem(mteStockDataDlg::kCaptionId);
  ASSERT_NE(caption, nullptr);
  CString text;
  caption->GetWindowText(text);
  EXPECT_EQ(text.ToUtf8(), "Stock data");
  ASSERT_NE(h.page->GetPanel(), nullptr);
  EXPECT_NE(h.page->GetFilterBar().m_hWnd, nullptr);
}

// Rows 1 and 2 stand for runners 1 and 2, the other rows tried for 0. The event is raised
// directly, without a click, so that rows such as 0 and 3 can be tried too.
TEST(PlasticMaterialTab, AChosenStockRowStoresItsRunnerAsOneUndoStep) {
  struct Case {
    ROWCOL row;
    int32_t runner;
  } cases[] = {{1, 1}, {2, 2}, {3, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Environment environment;
    PlasticHost h;
    // The stored default starts at 7, a value that no case expects, so that storing 0 shows as a
    // change.
    h.t->SetPlasticDefaultRunnerId(7);
    h.t->ClearUndoHistory();
    h.page->GetStockGrid()->DefaultChosen(c.row);
    EXPECT_EQ(h.t->GetPlasticDefaultRunnerId(), c.runner);
    EXPECT_EQ(h.t->GetUndoCount(), 1);
  }
}

// A space in column 1 marks the default row, an empty text an unmarked one. When the stored id
// matches no row, as with 0 and 7, the first row is marked.
TEST(PlasticMaterialTab, ShowsTheMoldStylesWithTheStoredDefaultRunnerMarked) {
  struct Case {
    int32_t stored;
    const char* row1;
    const char* row2;
  } cases[] = {{1, " ", ""}, {2, "", " "}, {0, " ", ""}, {7, " ", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Environment environment;
    PlasticHost h;
    h.t->SetPlasticDefaultRunnerId(c.stored);
    // The template changed after the page was given it, so the page is hidden, made active and
    // shown again to fill its rows from the stored default.
    h.page->ShowWindow(SW_HIDE);
    h.page->SetActive(1);
    h.page->ShowWindow(SW_SHOW);
    PlasticGrid* stock = h.page->GetStockGrid();
    ASSERT_EQ(stock->GetRowCount(), 2u);
    EXPECT_EQ(stock->GetValueRowCol(1, 2).ToUtf8(), "Hot Runner");
    EXPECT_EQ(stock->GetValueRowCol(2, 2).ToUtf8(), "Cold Runner");
    EXPECT_EQ(stock->GetValueRowCol(1, 1).ToUtf8(), c.row1);
    EXPECT_EQ(stock->GetValueRowCol(2, 1).ToUtf8(), c.row2);
  }
}

TEST(PlasticMaterialTab, DestroyingThePageRemovesTheSubscriptionsItMade) {
  Environment environment;
  PlasticHost h;
  // The grids stay valid after DestroyWindow, which takes the windows but not the page object that
  // holds them, so their events can be asked again afterwards.
  auto& grid = h.page->GetGrid();
  auto* stock = h.page->GetStockGrid();
  ASSERT_NE(stock, nullptr);
  const auto subscribed = [&] {
    // One flag for each event, true while something is subscribed. The 11 flags here must match
    // the length of the vectors compared below; a new subscription of the page belongs in both.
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

// Round radio marks of 13 pixels: filled for the checked image, a ring for the other.
std::shared_ptr<mtetest::FakeResourceManager> PlasticRadioImages() {
  auto manager = std::make_shared<mtetest::FakeResourceManager>();
  for (bool filled : {true, false}) {
    const CString name = filled ? u"RadioBtnChecked" : u"RadioBtnUnChecked";
    manager->Add(name, 13, 13);
    auto* image = dynamic_cast<ResourceImageInterface*>(manager->GetResource(name).get());
    std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) {
        // Distance from the centre pixel (6, 6): (6, 0) is 6 away and belongs to the ring, (6, 3)
        // is 3 away and belongs to the dot, and the corner (0, 0) at about 8.5 is left as it was.
        const double d = std::hypot(x - 6.0, y - 6.0);
        if (d > 4.5 && d <= 6.5)
          bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
        else if (filled && d <= 3)
          bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
      }
  }
  return manager;
}

// The databases know the shop library's "Steel" (S235, GS240) and more; `images` draws the radio marks.
struct MaterialEnvironment {
  // databases is declared before services, so it exists when services takes it. The libraries are
  // added afterwards through the same shared object. Resetting the input keeps an earlier test's
  // keys and clicks out of this one.
  explicit MaterialEnvironment(std::shared_ptr<mtetest::FakeResourceManager> images = nullptr)
      : databases(std::make_shared<materialdbfake::StockDatabases>()),
        services({images, databases, std::make_shared<mtetest::FakeUnitSystem>(), PlasticTexts()}) {
    databases->AddCastingLibraries();
    mrv::ui::TestInput::Reset();
  }
  gridtestkit::UiScope ui;
  std::shared_ptr<materialdbfake::StockDatabases> databases;
  mtetest::ServicesScope services;
};

// Finds the first plastic material with this name. -99 stands for no such row; no test stores that
// cost, so a lost material cannot pass for a match.
double PlasticCost(MachiningTemplateInterface* t, const char16_t* userName) {
  if (auto reader = t->GetPlasticMaterials(0, 0))
    while (auto m = reader->GetNext())
      if (m->material.name == userName) return m->cost;
  return -99;
}

// The page starts with a material put straight into the template; then its cost is edited and a
// second material is added through the grid. Each of the two must add one undo step, and the
// casting table must stay empty.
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
  // No name was typed, so the material is stored under its specific name, GS240. The choices in
  // the combos add no undo steps of their own: the count goes from 1 to 2 with the whole row.
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"GS240"), 4);
  EXPECT_EQ(h.t->GetUndoCount(), 2);
  EXPECT_EQ(grid.GetRowCount(), 3u);
  auto castings = h.t->GetCastingMaterials(0, 0);
  EXPECT_FALSE(castings && castings->GetNext()) << "nothing goes to the casting table";
}

// Types into a cell of the stock grid; the refusal's message, when one is expected, is answered and kept.
std::string TypeStockCell(PlasticHost& h, ROWCOL row, ROWCOL col, const char16_t* text, bool refusal) {
  CString body;
  if (refusal) gridtestkit::AnswerMessage(body);
  PlasticGrid* stock = h.page->GetStockGrid();
  stock->SetCurrentCell(row, col);
  stock->SetFocus();
  mrv::ui::TestInput::TypeText(text);
  mrv::ui::TestInput::Key(VK_RETURN);
  return body.ToUtf8();
}

// The whole stock table is read before and after, so a change to a neighbouring cell is found too.
// A refused text leaves the old values and an undo count of 0; an accepted one changes a single
// value in one undo step.
TEST(PlasticMaterialTab, StockCellsTakeNumbersAndRefuseOtherTextKeepingTheStoredValue) {
  struct Case {
    ROWCOL row, col;
    const char16_t* typed;
    bool refused;
    double stored;  // the value of the typed cell afterwards; refused cases keep the old one
  } cases[] = {
      {1, 3, u"12.5", false, 12.5},
      {2, 4, u"7.5", false, 7.5},
      {2, 5, u"1.23456", false, 1.2346},  // stored as the cell shows it
      {1, 3, u"cheap", true, 0},
      {2, 5, u"1.2.3", true, 0},
  };
  auto read = [](MachiningTemplateInterface* t) {
    std::vector<mvmPlasticStockData> rows;
    if (auto reader = t->GetPlasticStockData())
      while (auto data = reader->GetNext()) rows.push_back(*data);
    return rows;
  };
  auto value = [](const mvmPlasticStockData& data, ROWCOL col) {
    return col == 3 ? data.mold_cost : col == 4 ? data.scrap_rate : data.wall_thickness;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8() + " in column " + std::to_string(c.col));
    Environment environment;
    PlasticHost h;
    h.page->SetActive(1);
    h.page->ShowWindow(SW_SHOW);
    const std::vector<mvmPlasticStockData> before = read(h.t);
    ASSERT_GE(before.size(), 2u);
    const std::string message = TypeStockCell(h, c.row, c.col, c.typed, c.refused);
    EXPECT_EQ(!message.empty(), c.refused) << message;
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u) << "a refusal shows its message";
    const std::vector<mvmPlasticStockData> after = read(h.t);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      for (ROWCOL col : {ROWCOL{3}, ROWCOL{4}, ROWCOL{5}}) {
        // Table index i is grid row i + 1. For 1.23456 typed in row 2, column 5, only i = 1 with
        // column 5 expects 1.2346; the other cells expect the value from before.
        const bool typed = i + 1 == c.row && col == c.col && !c.refused;
        EXPECT_DOUBLE_EQ(value(after[i], col), typed ? c.stored : value(before[i], col)) << i << "," << col;
      }
    EXPECT_EQ(h.t->GetUndoCount(), c.refused ? 0 : 1);
  }
}

// A private folder of workbooks.
struct BookFolder {
  BookFolder() {
    folder = std::filesystem::temp_directory_path() / ("mteplasticbooks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~BookFolder() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  std::string Bytes(const char* name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // `sheets` sheets; sheet `dataSheet` holds one row naming the stored material with the cost.
  void Write(const char* name, int sheets, int dataSheet = 1, const char16_t* cost = u"9.5") const {
    auto book = mrv::office::ExcelWorkbook::CreateNew(u"in", sheets);
    auto sheet = book->Sheet(dataSheet);
    const char16_t* row[] = {u"Steel", u"S235", u"Filled", cost};
    // The row goes to sheet row 2, columns 2 to 5: general name, specific name, user name, cost.
    // The export test finds the name and the cost in the same places, at columns 4 and 5.
    for (int c = 0; c < 4; ++c) sheet->Cells(2, c + 2).PutValue(CComVariant(CString(row[c])));
    for (int other = 1; other <= sheets; ++other)
      if (other != dataSheet) book->Sheet(other)->Cells(1, 1).PutValue(CComVariant(CString(u"x")));
    book->SaveAs(CComVariant(Path(name)), CComVariant(), CComVariant());
  }
  std::filesystem::path folder;
};

// Each dialog takes the next queued answer, so the answers are queued in the order in which the
// dialogs come: file, then sheet if there are several, then the summary or warning. A Pending
// count of 0 shows that the expected dialogs came.
TEST(PlasticMaterialTab, ThePanelExportsAndUpdatesThroughTheFileDialogsAskingForASheetOnlyWhenThereAreSeveral) {
  using mrv::mfc::ModalContext;
  using mrv::mfc::ModalRunner;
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
  BookFolder books;
  auto answerFile = [](const CString& path) { ModalRunner::Expect([path](ModalContext& ctx) { ctx.AnswerPath(path); }); };

  // Export: the save dialog, then a workbook with the page's row.
  answerFile(books.Path("out.xlsx"));
  h.page->GetPanel()->FirstButtonClicked();
  {
    mvuExcelWorkbook out(books.Path("out.xlsx"), 0);
    ASSERT_TRUE(out.ConnectAndOpen());
    EXPECT_EQ(out.GetCellText(2, 4).ToUtf8(), "Filled");
    EXPECT_EQ(out.GetCellText(2, 5).ToUtf8(), "2");
    out.CloseWorkbook();
    out.Quit();
  }
  // The export stays open for the user in the spreadsheet program; the user closes it.
  if (auto running = mrv::office::ExcelApplication::GetRunning()) running->Quit();

  // Two sheets, the row on the second: the panel's update asks which one through the sheet picker. A
  // cancelled choice changes nothing; a chosen sheet is the one read.
  books.Write("two.xlsx", 2, 2, u"7.5");
  const std::string twoBefore = books.Bytes("two.xlsx");
  int offered = 0;
  auto pickSheet = [&offered](int index) {
    // index is copied, since the answer runs after pickSheet has returned; offered is a reference
    // to the test's own variable, which lives to the test's end.
    ModalRunner::Expect([&offered, index](ModalContext& ctx) {
      EXPECT_EQ(ctx.Record().templateId, ExcelSheetNamesDialog::kDialogId);
      HWND list = ctx.Item(ExcelSheetNamesDialog::kSheetList);
      offered = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
      if (index < 0) {
        ctx.Click(IDCANCEL);
        return;
      }
      // The choice is made with a click in the middle of the entry's height and 5 pixels from its
      // left edge, then OK. Index 1 is the second sheet, as list entries count from 0.
      RECT item{};
      ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
      mrv::ui::TestInput::Click(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
      ctx.Click(IDOK);
    });
  };
  answerFile(books.Path("two.xlsx"));
  pickSheet(-1);
  h.page->GetPanel()->SecondButtonClicked();
  EXPECT_EQ(offered, 2) << "both sheets offered";
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u) << "the picker was shown; no summary after a cancel";
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"Filled"), 2.0);
  EXPECT_EQ(h.t->GetUndoCount(), 0);

  answerFile(books.Path("two.xlsx"));
  pickSheet(1);
  CString chosenSummary;
  gridtestkit::AnswerMessage(chosenSummary);
  h.page->GetPanel()->SecondButtonClicked();
  EXPECT_EQ(chosenSummary.ToUtf8(), "1 updated 0 added");
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"Filled"), 7.5) << "the second sheet's row";
  EXPECT_EQ(h.t->GetUndoCount(), 1);
  EXPECT_EQ(books.Bytes("two.xlsx"), twoBefore);

  // A file that is no workbook: the page says so and keeps everything.
  {
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the page opens it.
    std::ofstream(books.folder / "bad.xlsx") << "these are not the bytes of a workbook";
  }
  answerFile(books.Path("bad.xlsx"));
  CString warning;
  gridtestkit::AnswerMessage(warning);
  h.page->GetPanel()->SecondButtonClicked();
  EXPECT_FALSE(warning.IsEmpty()) << "the user hears that the file could not be read";
  EXPECT_EQ(h.t->GetUndoCount(), 1);

  // One sheet: read without asking; the summary follows.
  books.Write("one.xlsx", 1);
  // Only the file and the summary are queued. A sheet picker would take the summary's answer, and
  // the texts compared below would not fit.
  answerFile(books.Path("one.xlsx"));
  CString summary;
  gridtestkit::AnswerMessage(summary);
  h.page->GetPanel()->SecondButtonClicked();
  EXPECT_EQ(summary.ToUtf8(), "1 updated 0 added");
  EXPECT_DOUBLE_EQ(PlasticCost(h.t, u"Filled"), 9.5);
  EXPECT_EQ(h.t->GetUndoCount(), 2);
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
}

// The table's entry must create this kind of page, and its stateEvent must give the address of the
// event in the very page it is handed. The test ends at the first entry with the dialog id; FAIL
// is reached only when none has it.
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
  // GDI+ has to run before the first bitmap is made and until the last is gone. The bitmaps live
  // in the environment of the loop's inner block, so they are gone before the shutdown at the end.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  const std::filesystem::path book =
      std::filesystem::temp_directory_path() / ("mteplastic-" + std::to_string(::getpid()) + ".xlsx");
  {
    mvuExcelWorkbook sheet(CString::FromUtf8(book.string()), 1);
    ASSERT_TRUE(sheet.ConnectAndOpen());
    const char16_t* rows[][4] = {{u"Steel", u"S235", u"Filled", u"2.5"}, {u"Steel", u"Steel 2", u"Glass filled", u"3.25"}};
    // Same place as in BookFolder::Write, here rows 2 and 3, columns 2 to 5. The first row names
    // the stored material and updates its cost from 2.0 to 2.5, the second is new: hence 1 updated
    // and 1 added.
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) sheet.SetCellText(r + 2, c + 2, rows[r][c]);
    ASSERT_TRUE(sheet.Save());
    sheet.CloseWorkbook();
    sheet.Quit();
  }
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // The DPI has to be set, and the old helper dropped, before the page is built, or its sizes
    // would come from the DPI read earlier.
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      MaterialEnvironment environment(PlasticRadioImages());
      mrv::ui::TextMeasure::SetRealFonts();
      // Scales the page with the DPI: 640 by 320 at 96, and at 144 a width of 640 * 144 / 96 = 960
      // by a height of 480.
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
    // Back to 96 with the helper dropped again, since both would otherwise carry the last DPI of
    // the loop into later tests.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  std::filesystem::remove(book);
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace PlasticMaterialTabTestFile
