// The 3D printing page on a small template, driven through the window layer: materials in the template's
// order with the stock data row, a changed cost written as one undo step keeping the unchanged values, a
// failed write reported and put back, the stock data checks (infill up to 100) each edit one undo step,
// the duplicate-material check and the page's place in the machining document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "GridTestKit.h"
#include "MachiningDocumentPages.h"
#include "MachiningTemplateForwarder.h"
#include "MachiningTemplateInterface.h"
#include "MaterialPageTestFakes.h"
#include "RatebookStore.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "ThreeDPrintingTab.h"
#include "materials/mteStockDataGrid.h"
#include "mteViewsTestSupport.h"
#include "mvuExcelWorkbook.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace ThreeDPrintingTabTestFile {

using mrv::ui::TestInput;
using Weldment::Machining::ThreeDPrintingTab;
using namespace Weldment;

// The static local loads the module on the first call, and later calls return the same handle. The
// page gets this handle for both of its text modules, and the service scope uses it too.
HINSTANCE PrintingTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StructuralMemberTabResU.mrvres");
  return module;
}

// Tests declare this first, so the window layer and the services exist before the template and
// page are built and go away after both are destroyed.
struct Environment {
  Environment()
      : databases(std::make_shared<materialpagefakes::ShopDatabases>()),
        services({nullptr, databases, std::make_shared<materialpagefakes::CommaUnits>(), PrintingTexts()}) {
    TestInput::Reset();
  }
  // Declaration order matters here: the initializer of services copies the databases pointer, so
  // databases must already be built. On teardown the services go first and the window scope last.
  gridtestkit::UiScope ui;
  std::shared_ptr<materialpagefakes::ShopDatabases> databases;
  mtetest::ServicesScope services;
};

// Throws on UpdateAdditiveMfgMaterial while `failUpdate` is set.
class FailingTemplate : public tests::ForwardingMachiningTemplate {
 public:
  // The shared pointer gets a deleter that does nothing, because the wrapped template still
  // belongs to PrintingTemplate. With the default deleter it would be freed twice. The fixture
  // must therefore outlive this wrapper.
  explicit FailingTemplate(MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(std::shared_ptr<MachiningTemplateInterface>(real, [](MachiningTemplateInterface*) {})) {}
  bool failUpdate = false;
  // The throw comes before the inner call, so a failed update leaves the real template untouched
  // and a test can read the old values back from the fixture.
  void UpdateAdditiveMfgMaterial(const mvmAdditiveMfgFullMaterialInfo& o, mvmAdditiveMfgFullMaterialInfo& n) override {
    if (failUpdate) throw TemplateErrorException("the material could not be written");
    Inner().UpdateAdditiveMfgMaterial(o, n);
  }
};

// A machining template with two additive materials, "Fine" of "S235" added before "Coarse" of "S355" (a
// material the databases do not know), and its stock data row.
struct PrintingTemplate {
  PrintingTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    // The cost has more decimals than the four the grid shows, so a test can tell whether the
    // stored value or the rounded cell text was written back.
    Add(u"Fine", u"S235", 2.5, 80.123456);
    Add(u"Coarse", u"S355", 1.25, 35);
    mvmAdditiveStockData stock;
    stock.structural_material_cost = 10;
    stock.percent_infill = 20;
    stock.wall_thickness = 1.5;
    t->SetAdditiveStockData(stock);
    // The setup changes are closed as a step and the history is then dropped. The undo count thus
    // starts at 0, and a test can read the count as the number of steps the page made.
    t->PushUndoPoint();
    t->ClearUndoHistory();
  }
  // The database and general name are fixed, so a material differs only in the four arguments. No
  // undo point is pushed here; the constructor does that once for its whole setup.
  void Add(const char16_t* name, const char16_t* specific, double cooling, double cost) {
    mvmAdditiveMfgFullMaterialInfo m;
    m.material_db_name = u"Shop";
    m.general_name = u"Steel";
    m.specific_name = specific;
    m.name = name;
    m.cooling_time_per_layer = cooling;
    m.cost = cost;
    t->AddAdditiveMfgMaterial(m);
  }
  // Walks a new reader on each call, so the result is what the template holds now, not what the
  // page remembers. The first record with that user name is returned as a copy. A missing name
  // records a test failure and gives an empty record, so the test carries on.
  mvmAdditiveMfgFullMaterialInfo Material(const char16_t* name) {
    if (auto reader = t->GetAdditiveMfgMaterials(0, 0))
      while (auto m = reader->GetNext())
        if (m->name == name) return *m;
    ADD_FAILURE() << "no material " << CString(name).ToUtf8();
    return {};
  }
  mvmAdditiveStockData Stock() {
    auto data = t->GetAdditiveStockData();
    return data ? *data : mvmAdditiveStockData();
  }

  // Members are destroyed in reverse order, so the template goes before the manager that created
  // it. The raw pointer owns nothing; it is the machining interface of the object held by made.
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t = nullptr;
};

// Builds the page as a child of a popup dialog and brings it to the state the tests type into:
// window created, template set, general settings applied, page active and shown. The template is
// passed in as a raw pointer, so it must outlive the host.
struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate)
      : page(nullptr, u"3D printing", nullptr, PrintingTexts(), PrintingTexts()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, 840, 640);
    // The scope is a local of the constructor, so it covers the dialog creation and stays in force
    // for the remaining setup calls.
    mvuResourceScope scope(PrintingTexts());
    page.Create(ThreeDPrintingTab::kDialogId, &host);
    // The page stays hidden while it is sized and filled, and is shown once it is active.
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(0, 0, 800, 600);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 0;
    info.delimiter = 0;
    // The currency ends up in the headings: the export test expects "Cost (EUR/kg)".
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    page.SetActive(1);
    page.ShowWindow(SW_SHOW);
    TestInput::Reset();
  }
  // The destructor body runs before the members are destroyed, so the window goes while both the
  // dialog and page objects still exist. The handle check skips a host that has no window.
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  mteThreeDPrintingMaterialGrid& Grid() { return page.GetGrid(); }
  std::string Cell(ROWCOL row, ROWCOL col) { return Grid().GetValueRowCol(row, col).ToUtf8(); }
  std::string StockCell(ROWCOL col) { return page.GetStockGrid()->GetValueRowCol(1, col).ToUtf8(); }
  // Keys go to the focused window, so the cell is chosen and the grid focused before typing.
  // Return finishes the edit, and tests check the template directly afterwards.
  void Type(CGXGridWnd& grid, ROWCOL row, ROWCOL col, const char16_t* text) {
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    TestInput::TypeText(text);
    TestInput::Key(VK_RETURN);
  }

  // The dialog is declared before its child page, so the page object is destroyed first.
  CDialog host;
  ThreeDPrintingTab page;
};

// Material grid columns: 1 is database and general name joined, 2 the specific name, 3 the user
// name, 4 the cooling time, 5 the cost. Stock grid columns: 1 is the material cost, 2 the infill,
// 3 the wall thickness.
TEST(ThreeDPrintingTab, ShowsTheMaterialsInTemplateOrderAndTheStockDataRow) {
  Environment environment;
  PrintingTemplate fixture;
  PageHost host(fixture.t);
  ASSERT_EQ(host.Grid().GetRowCount(), 3u) << "two materials and the entry row";
  EXPECT_EQ(host.Cell(1, 3), "Fine") << "the template's order, not sorted";
  EXPECT_EQ(host.Cell(2, 3), "Coarse");
  EXPECT_EQ(host.Cell(1, 1), "Shop: Steel");
  EXPECT_EQ(host.Cell(1, 2), "S235");
  EXPECT_EQ(host.Cell(1, 5), "80.1235");
  ASSERT_NE(host.page.GetStockGrid(), nullptr);
  EXPECT_EQ(host.StockCell(1), "10.0000");
  EXPECT_EQ(host.StockCell(3), "1.5000");
}

// The page writes through the failing wrapper while the checks read the wrapped template directly,
// so they see what really arrived there.
TEST(ThreeDPrintingTab, WritesAChangedValueAsOneUndoStepAndPutsBackARowTheTemplateRefused) {
  Environment environment;
  PrintingTemplate fixture;
  FailingTemplate failing(fixture.t);
  PageHost host(&failing);
  // Changes the cooling time from 2.5 to 3.5. The cost cell reads 80.1235, so a record rebuilt
  // from cell texts would lose the stored 80.123456.
  host.Type(host.Grid(), 1, 4, u"3.5");
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  const mvmAdditiveMfgFullMaterialInfo fine = fixture.Material(u"Fine");
  EXPECT_DOUBLE_EQ(fine.cooling_time_per_layer, 3.5);
  EXPECT_DOUBLE_EQ(fine.cost, 80.123456) << "the cost the cell shows rounded keeps its stored value";

  failing.failUpdate = true;
  CString body;
  // The answer must be in place before typing, because the message comes up while the edit is
  // being finished. Its text lands in body.
  gridtestkit::AnswerMessage(body);
  host.Type(host.Grid(), 1, 5, u"99");
  EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
  // The remaining step is the one from the cooling time edit above.
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "no step for a write that failed";
  EXPECT_DOUBLE_EQ(fixture.Material(u"Fine").cost, 80.123456);
  EXPECT_EQ(host.Cell(1, 5), "80.1235") << "the row shows what the template holds";
  ASSERT_EQ(host.page.GetRowRecords().size(), 2u);
  EXPECT_DOUBLE_EQ(host.page.GetRowRecords()[0].cost, 80.123456) << "the row list is not taken as written";
}

// For a refused case, stored is the fixture's starting value. An infill of 100.5 must leave 20 in
// place and add no undo step, while 12.34567 must be stored with all five decimals.
TEST(ThreeDPrintingTab, ChecksStockDataEditsAndStoresEachAsOneUndoStep) {
  struct Case {
    const char* scenario;
    ROWCOL column;
    const char16_t* typed;
    bool accepted;
    double stored;
  } cases[] = {
      {"an infill of 100", 2, u"100", true, 100},
      {"an infill above 100", 2, u"100.5", false, 20},
      {"a word for the material cost", 1, u"abc", false, 10},
      {"a negative wall thickness", 3, u"-1", false, 1.5},
      {"a material cost with five decimals", 1, u"12.34567", true, 12.34567},
  };
  // Each case gets a new template and page, so the undo count and the stock values start from the
  // same state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    PrintingTemplate fixture;
    PageHost host(fixture.t);
    host.page.SetActive(0);  // no message boxes
    host.Type(*host.page.GetStockGrid(), 1, c.column, c.typed);
    const mvmAdditiveStockData stock = fixture.Stock();
    // The order follows the grid columns, which count from 1, so column 2 reads values[1], the
    // infill.
    const double values[] = {stock.structural_material_cost, stock.percent_infill, stock.wall_thickness};
    EXPECT_DOUBLE_EQ(values[c.column - 1], c.stored);
    EXPECT_EQ(fixture.t->GetUndoCount(), c.accepted ? 1 : 0);
    EXPECT_DOUBLE_EQ(stock.wall_thickness, c.column == 3 ? c.stored : 1.5) << "the other values stay";
  }
}

TEST(ThreeDPrintingTab, IsDuplicateMaterialWhenEveryRecordOfTheMaterialCarriesTheUserName) {
  Environment environment;
  PrintingTemplate fixture;
  fixture.Add(u"Extra", u"S235", 1, 1);  // a second user name of the same material
  PageHost host(fixture.t);
  // A copy of the first row, "Fine", serves as the base record, so the cases differ only in the
  // two ids and the user name.
  const mteAdditiveMaterialUIData fine = host.page.GetRowRecords().at(0);
  struct Case {
    const char* scenario;
    int32_t materialId;
    int32_t storedId;
    const char16_t* userName;
    int expected;
  } cases[] = {
      {"a row not stored yet", fine.id_specific, 0, u"New", 9},
      {"another user name among the records", fine.id_specific, fine.id_material, u"Fine", 0},
      {"a material without additive data", 999, 0, u"New", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    mteAdditiveMaterialUIData record = fine;
    record.id_specific = c.materialId;
    record.id_material = c.storedId;
    record.userName = c.userName;
    EXPECT_EQ(host.page.IsDuplicateMaterial(record), c.expected);
  }
}

// Looks the page up by dialog id and builds it through the table's own create function. The return
// after the first match ends the test, so the failure at the end is reached only when no entry has
// that id.
TEST(ThreeDPrintingTab, IsTheMachiningDocumentsThreeDPrintingPage) {
  Environment environment;
  PrintingTemplate fixture;
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != ThreeDPrintingTab::kDialogId) continue;
    std::unique_ptr<mteTabBase> page(
        entry.create(nullptr, u"3D printing", fixture.t, PrintingTexts(), PrintingTexts(), entry.dialogId));
    auto* printing = dynamic_cast<ThreeDPrintingTab*>(page.get());
    ASSERT_NE(printing, nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    // Compares addresses: the entry must hand out the event object of this very page, not a copy
    // or another page's event.
    EXPECT_EQ(entry.stateEvent(page.get()), &printing->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4057";
}

// A private folder for the workbooks of one test.
struct WorkbookFolder {
  // The process id keeps test processes running side by side apart. Tests in one process share the
  // path, which works one after another because the destructor removes the folder with its
  // contents.
  WorkbookFolder() {
    folder = std::filesystem::temp_directory_path() / ("mteprinting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~WorkbookFolder() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  // Binary mode gives the exact bytes, so two reads can be compared to prove that the file did not
  // change.
  std::string Bytes(const char* name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// The sheet chooser handed to ImportMaterials. Sheets count from 1, and 0 is returned when the
// workbook has none.
int FirstSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

// Depends on the export writing full precision: a cost written as 80.1235 would differ from the
// stored 80.123456 when read back, and the import would no longer report 0 updated.
TEST(ThreeDPrintingTab, AnExportImportRoundTripLeavesTheTemplateAndTheWorkbookUnchanged) {
  Environment environment;
  PrintingTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  CString message;
  ASSERT_TRUE(host.page.ExportMaterials(folder.Path("printing.xlsx"), message)) << message.ToUtf8();
  {
    mvuExcelWorkbook book(folder.Path("printing.xlsx"), 0);
    ASSERT_TRUE(book.ConnectAndOpen());
    EXPECT_EQ(book.GetCellText(1, 5).ToUtf8(), "Cooling time");
    EXPECT_EQ(book.GetCellText(1, 6).ToUtf8(), "Cost (EUR/kg)");
    EXPECT_EQ(book.GetCellText(2, 4).ToUtf8(), "Fine");
    EXPECT_EQ(book.GetCellText(2, 6).ToUtf8(), "80.123456") << "full precision, not 4 decimals";
    EXPECT_EQ(book.GetCellText(3, 5).ToUtf8(), "1.25");
    book.CloseWorkbook();
    book.Quit();
  }
  // Taken after the checking workbook is closed and right before the import, so a difference could
  // only come from the import.
  const std::string before = folder.Bytes("printing.xlsx");
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("printing.xlsx"), FirstSheet).ToUtf8(), "0 updated\n0 added");
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  EXPECT_EQ(folder.Bytes("printing.xlsx"), before) << "the user's workbook is never written";
}

TEST(ThreeDPrintingTab, ImportUpdatesCostsAddsOnceRefusesBadRowsAndMarksTheRows) {
  Environment environment;
  PrintingTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  {
    // Rows 2 to 8: unchanged, another cost, a new material twice (the later cost counts), another cooling
    // time (an update changes costs only), a word for a cost, a material the databases do not know.
    const std::vector<std::vector<const char16_t*>> rows = {
        {u"Steel", u"S355", u"Coarse", u"1.25", u"35"},  {u"Steel", u"S235", u"Fine", u"2.5", u"90"},
        {u"Steel", u"S235", u"Draft", u"1", u"5"},       {u"Steel", u"S235", u"Draft", u"1", u"6,5"},
        {u"Steel", u"S235", u"Fine", u"3", u"90"},       {u"Steel", u"S235", u"Bad", u"1", u"abc"},
        {u"Steel", u"Unobtainium", u"X", u"1", u"1"},
    };
    mvuExcelWorkbook book(folder.Path("in.xlsx"), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    int r = 2;
    for (const auto& row : rows) {
      // The offset of 2 puts the five texts in columns 2 to 6, matching the exported layout, with
      // column 1 left empty. Data starts in row 2, below the headings.
      for (int c = 0; c < 5; ++c) book.SetCellText(r, c + 2, row[c]);
      ++r;
    }
    ASSERT_TRUE(book.Save());
    book.CloseWorkbook();
    book.Quit();
  }
  // Row 3 is the update and the two "Draft" rows count as one addition. Row 6 is refused along
  // with 7 and 8: its cooling time of 3 differs from the stored 2.5, which must stay.
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet).ToUtf8(),
            "1 updated\n1 added\n Refused rows: 6 - 8 .");
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "one import, one undo step";
  EXPECT_DOUBLE_EQ(fixture.Material(u"Fine").cost, 90);
  EXPECT_DOUBLE_EQ(fixture.Material(u"Fine").cooling_time_per_layer, 2.5);
  // The later "Draft" row wins over the cost of 5, and its "6,5" is read with a decimal comma.
  EXPECT_DOUBLE_EQ(fixture.Material(u"Draft").cost, 6.5);
  // These are grid rows, not workbook rows: "Fine" is in row 1, and "Draft" is appended as row 3
  // after "Coarse".
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{1});
  EXPECT_EQ(host.page.GetNewRows(), std::vector<ROWCOL>{3});
}

TEST(ThreeDPrintingTab, PicturesAfterAnImportMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  WorkbookFolder folder;
  {
    // Fine at another cost, and a new material the databases know.
    mvuExcelWorkbook book(folder.Path("in.xlsx"), 1);
    ASSERT_TRUE(book.ConnectAndOpen());
    // "Fine" keeps its stored cooling time of 2.5, so its row counts as a cost update and is not
    // refused.
    const char16_t* rows[][5] = {{u"Steel", u"S235", u"Fine", u"2.5", u"82"}, {u"Steel", u"S235", u"Draft", u"3", u"12.5"}};
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 5; ++c) book.SetCellText(r + 2, c + 2, rows[r][c]);
    ASSERT_TRUE(book.Save());
    book.CloseWorkbook();
    book.Quit();
  }
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    // The DPI must be set and the old helper dropped before the page is built. The inner block
    // then destroys the page before the DPI changes again.
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      Environment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      PrintingTemplate fixture;
      PageHost host(fixture.t);
      const int width = MulDiv(640, dpi, 96), height = MulDiv(320, dpi, 96);
      host.host.MoveWindow(10, 10, width + 40, height + 40);
      host.page.MoveWindow(0, 0, width, height);
      EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet).ToUtf8(), "1 updated\n1 added");
      host.page.UpdateWindow();
      // The DPI is part of the picture name, so each resolution has its own reference.
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "ThreeDPrintingTab" + std::to_string(dpi), "printing");
    }
    // Puts 96 back and drops the helper again, so that tests run later in this process do not
    // inherit 144.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  // Comes after the loop because the pages that draw must be gone before GDI+ is shut down.
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace ThreeDPrintingTabTestFile
