// The casting material page on a small template, driven through the window layer: its rows and class
// texts, the checks of typed cells by the material pages' table, a changed cost stored as one undo step,
// the stock row's check and restore, undo refilling both grids, the filters and the import button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "CDPIHelper_c.h"
#include "CastingMaterialExchange.h"
#include "CastingMaterialTab.h"
#include "base/Path.h"
#include "GridTestKit.h"
#include "MachiningDocumentPages.h"
#include "MachiningTemplateInterface.h"
#include "MaterialDatabasesFake.h"
#include "RatebookStore.h"
#include "TemplateManagerInterface.h"
#include "MachiningOperationPageFixture.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellAttributes.h"
#include "grid/mteClipboardFormats.h"
#include "materials/mteStockDataDlg.h"
#include "materials/mteStockDataGrid.h"
#include "mteViewsTestSupport.h"
#include "mvuExcelWorkbook.h"
#include "mvuTextHelpers.h"
#include "process/ExcelSheetNamesDialog.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "ui/TestInput.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/ModalContext.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace CastingMaterialTabTestFile {

using mrv::ui::TestInput;
using Weldment::Machining::CastingMaterialTab;
using namespace Weldment;

// The local static loads the text module on the first call, and later calls return the same
// handle. The services and the page's two module arguments therefore share one module.
HINSTANCE CastingTexts() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("StockMaterialTabResU.mrvres");
  return module;
}

// The material databases know both templates' materials (A356 of the host database, S235 of the shop
// library) and a further one of each class.
std::shared_ptr<materialdbfake::StockDatabases> CastingDatabases() {
  // A new object for every call: the databases of one Environment are not those of another, so
  // what a test does to them ends with that test.
  auto databases = std::make_shared<materialdbfake::StockDatabases>();
  databases->AddCastingLibraries();
  return databases;
}

// What a template and a page need around them. Tests declare it before the CastingTemplate and the
// PageHost: locals are destroyed in reverse order, so the services outlive the page that uses
// them. Tests that loop over cases build a new one in each pass.
struct Environment {
  Environment()
      : databases(CastingDatabases()),
        services({nullptr, databases, std::make_shared<mtetest::FakeUnitSystem>(), CastingTexts()}) {
    // TestInput is driven through static functions, so its state would carry over from the test
    // before. It is cleared here, before this test has a page.
    TestInput::Reset();
  }
  // The order of these members matters. They are built from top to bottom: the UI scope comes
  // first and goes last, and the databases must exist before the services, whose initialiser takes
  // the pointer.
  gridtestkit::UiScope ui;
  std::shared_ptr<materialdbfake::StockDatabases> databases;
  mtetest::ServicesScope services;
};

// A new machining template with two casting materials (one of a host database, one of a shop library)
// and its casting stock row.
struct CastingTemplate {
  // Leaves a template that holds two casting materials and a stock row, with an empty undo
  // history. The manager is created by the store's own function and handed back through
  // RatebookStore_Destroy, which the shared pointer calls as its deleter.
  CastingTemplate() : manager(RatebookStore_Create(), RatebookStore_Destroy) {
    made = manager->CreateTemplate(1);
    // The same object as `made`, seen through the machining interface, so it must not be deleted
    // through this pointer. The check below is an EXPECT because ASSERT returns from the function,
    // which does not compile in a constructor.
    t = dynamic_cast<MachiningTemplateInterface*>(made.get());
    EXPECT_NE(t, nullptr);
    // The two rows differ in database, class, name and cost, so a test can tell which one an edit
    // reached: after a change to "Sand cast", the 4.25 of "Die cast" must still be there.
    Add(u"morvane materials", u"Alu", u"A356", u"Die cast", 4.25);
    Add(u"Shop library", u"Steel", u"S235", u"Sand cast", 1.5);
    mvmCastingStockData stock;
    stock.mold_cost = 1500;
    stock.scrap_rate = 0.04;
    stock.wall_thickness = 6;
    t->SetCastingStockData(stock);
    // The setup is closed as a step of its own and then the history is dropped. The undo count
    // thus starts at 0, tests can expect exact counts, and an undo cannot take the fixture's own
    // materials away.
    t->PushUndoPoint();
    t->ClearUndoHistory();
  }
  // Writes straight to the template and pushes no undo point, so a test that adds a further
  // material still counts only its own edits. Such a test calls it before it builds the PageHost,
  // so that the page loads the material with the others.
  void Add(const char16_t* database, const char16_t* cls, const char16_t* specific, const char16_t* name, double cost) {
    mvmCastingMaterialInfo m;
    m.material.material_db_name = database;
    m.material.general_name = cls;
    m.material.specific_name = specific;
    m.material.name = name;
    m.cost = cost;
    t->AddCastingMaterial(m);
  }
  // Reads the template anew at each call, not the page, so a test can compare what is stored with
  // what the grid shows. The loop ends at the first null the reader gives; without a reader the
  // list is empty.
  std::vector<mvmCastingMaterialInfo> Materials() {
    std::vector<mvmCastingMaterialInfo> out;
    auto reader = t->GetCastingMaterials(0, 0);
    while (reader)
      if (auto m = reader->GetNext()) out.push_back(*m);
      else break;
    return out;
  }
  // Gives the cost of the first material with this user name; of twins with the same name it sees
  // one only. The -99 for an unknown name is a cost no test expects, so a lost or renamed material
  // fails the comparison.
  double CostOf(const char16_t* name) {
    for (const auto& m : Materials())
      if (m.material.name == name) return m.cost;
    return -99;
  }
  // The first stock record, or a default one if the template gives none, so callers can compare
  // fields without a null check.
  mvmCastingStockData Stock() {
    auto reader = t->GetCastingStockData();
    auto data = reader ? reader->GetNext() : nullptr;
    return data ? *data : mvmCastingStockData();
  }

  // Members are destroyed from the bottom up: the template goes before the manager that made it,
  // and `t`, which only points into `made`, owns nothing.
  std::shared_ptr<TemplateManagerInterface> manager;
  std::unique_ptr<TemplateInterface> made;
  MachiningTemplateInterface* t = nullptr;
};

// Puts the casting page into a popup window, as the tests need real windows for focus, keys and
// messages. The constructor leaves the page filled, active and visible; the template must outlive
// this object. With delimiter 1 the cells show and take a decimal comma, so typing 2,75 gives
// "2,7500"; with 0 they use the point.
struct PageHost {
  explicit PageHost(MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 800, int height = 600)
      : page(nullptr, u"Casting", nullptr, CastingTexts(), CastingTexts()) {
    // The grid library has to be initialised before the first grid window is created, and the
    // page's Create below brings its grids along.
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    // This replaces the size given in the layout: the host is 40 larger than the page in both
    // directions, so with the default size a page of 800 by 600 sits in a window of 840 by 640.
    host.MoveWindow(10, 10, width + 40, height + 40);
    // Stays in force until the constructor ends, so it covers the loading of the page as well as
    // its creation.
    mvuResourceScope scope(CastingTexts());
    page.Create(CastingMaterialTab::kDialogId, &host);
    // The page stays hidden while it is sized, filled and activated, and is shown once at the end
    // in its final state.
    page.ShowWindow(SW_HIDE);
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    // The export's header "Cost (EUR/lb)" takes its currency from this setting.
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    page.SetActive(1);
    page.ShowWindow(SW_SHOW);
    // Starts the test's own input from a clean state, whatever creating and showing the windows
    // did to focus and keys.
    TestInput::Reset();
  }
  // The host window is destroyed while both C++ objects still exist, and the page's window goes
  // with it as its child. The check covers a host that was not created or is already gone.
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  mteCastingMaterialGrid& Grid() { return page.GetGrid(); }
  CString Cell(ROWCOL row, ROWCOL col) { return Grid().GetValueRowCol(row, col); }
  // Looks for the user name in column 3 of the stored rows. Row 0 holds the headers and the last
  // row is the entry row, so both are left out. Without a match the test is marked as failed and
  // the header's row 0 comes back. Rows can move after a filter, an import or an undo, so tests
  // look them up again.
  ROWCOL RowOf(const char16_t* userName) {
    for (ROWCOL row = 1; row < Grid().GetRowCount(); ++row)
      if (Cell(row, 3) == userName) return row;
    ADD_FAILURE() << "no row " << CString(userName).ToUtf8();
    return 0;
  }
  // Types into a cell as a user would: the keys go to the window with the focus, so the cell is
  // made current and its grid focused first. Return commits the text, and a refusal shows its
  // message box inside this call. A test that expects one must therefore call AnswerMessage before
  // Type.
  void Type(CGXGridWnd& grid, ROWCOL row, ROWCOL col, const char16_t* text) {
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    if (text) {
      TestInput::TypeText(text);
    } else {
      // A space opens the cell with new text and the backspace removes it again, so Return commits
      // an empty cell. Return alone would not clear anything.
      TestInput::TypeText(u" ");
      TestInput::Key(VK_BACK);
    }
    TestInput::Key(VK_RETURN);
  }
  // Chooses a filter entry by its exact text. The ASSERTs leave only this function, so the test
  // goes on after a failed pick, marked as failed.
  void Pick(int filterId, const char16_t* text) {
    mteFilterCombobox* combo = page.GetFilterCombo(filterId);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    // SetCurSel changes the selection without telling the parent, so the page would not filter
    // yet; the notification sent below does that.
    combo->SetCurSel(index);
    // The list closes over the choice, as a pick with the mouse ends.
    page.GetFilterBar().SendMessage(WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_CLOSEUP),
                                    reinterpret_cast<LPARAM>(combo->m_hWnd));
  }

  // Clicks a combo cell open and picks the entry showing this text with the keys.
  void Choose(ROWCOL row, ROWCOL col, const char16_t* text) {
    // The click opens the list, and only then is the entry looked up in it.
    Grid().SetCurrentCell(row, col);
    Grid().SetFocus();
    Weldment::machiningoperationpagefixture::ClickOperationCell(Grid(), row, col);
    mteGridCmb* combo = Combo(col);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col;
    // Home puts the selection on entry 0 and each Down moves it one further. In the list
    // "<Material>", "GS240", "S235" the text "GS240" has index 1, so one Down reaches it before
    // Return takes it.
    TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  // Column 1 has the class list; any other column gets the material list, so callers pass 1 or 2.
  // The cast gives both branches of the conditional the same pointer type.
  mteGridCmb* Combo(ROWCOL col) {
    return col == 1 ? static_cast<mteGridCmb*>(Grid().GetGeneralCombo()) : Grid().GetSpecificCombo();
  }
  // The texts in list order, with the key entry such as "<Class>" at the top. The list keeps what
  // it was last filled with, so call it after Choose has opened the column's list.
  std::vector<std::string> ComboItems(ROWCOL col) {
    std::vector<std::string> items;
    mteGridCmb* combo = Combo(col);
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      items.push_back(text.ToUtf8());
    }
    return items;
  }
  // The last row takes new materials, so the stored ones are rows 1 to Entry() - 1. Storing a new
  // material moves it down by one: a test that wants the row it typed into keeps the number from
  // before.
  ROWCOL Entry() { return Grid().GetRowCount(); }

  // The host is declared before the page, so the page object is destroyed first.
  CDialog host;
  CastingMaterialTab page;
};

// Rows are found by user name, so the test does not depend on their order. The class text depends
// on the database: "Alu" stands alone, while "Steel" gets "Shop library: " in front. Costs show
// four decimals, so 1.5 reads "1.5000".
TEST(CastingMaterialTab, ShowsTheMaterialsWithTheirClassTextsAndTheStockRow) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  ASSERT_EQ(host.Grid().GetRowCount(), 3u) << "two materials and the entry row";
  const ROWCOL die = host.RowOf(u"Die cast");
  const ROWCOL sand = host.RowOf(u"Sand cast");
  EXPECT_EQ(host.Cell(die, 1).ToUtf8(), "Alu") << "a host database's class shows its own name";
  EXPECT_EQ(host.Cell(sand, 1).ToUtf8(), "Shop library: Steel") << "another database's class names it";
  EXPECT_EQ(host.Cell(sand, 2).ToUtf8(), "S235");
  EXPECT_EQ(host.Cell(sand, 4).ToUtf8(), "1.5000");
  EXPECT_EQ(host.page.GetDialogId(), 4314u);
  auto* stock = host.page.GetStockGrid();
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->GetValueRowCol(1, 1).ToUtf8(), "1500.0000");
  EXPECT_EQ(stock->GetValueRowCol(1, 3).ToUtf8(), "6.0");
  // The panel inside the page shows its caption and headers as it does on its own.
  const char* headers[] = {"Mold cost (u7)", "Scrap rate", "Wall thickness (u12)"};
  for (ROWCOL col = 1; col <= 3; ++col) EXPECT_EQ(stock->GetValueRowCol(0, col).ToUtf8(), headers[col - 1]) << col;
  CWnd* caption = host.page.GetStockPanel()->GetDlgItem(mteStockDataDlg::kCaptionId);
  ASSERT_NE(caption, nullptr);
  CString text;
  caption->GetWindowText(text);
  EXPECT_EQ(text.ToUtf8(), "Stock data");
}

// Every field a cell's own style holds, its attributes by id with the record or id each carries.
std::string OwnStyleText(mteCastingMaterialGrid& grid, ROWCOL row, ROWCOL col) {
  // Peek gives the style stored at the cell itself, without what it would inherit from the row,
  // column or table. Comparing composed styles could hide a field that one path sets and the other
  // leaves to inheritance.
  const CGXStyle* style = grid.PeekStyleRowCol(row, col);
  if (!style) return "none";
  // A dash marks a field the style does not set, so "not set" and "set to 0" give different texts.
  std::string out = "value=" + (style->GetIncludeValue() ? style->GetValue().ToUtf8() : std::string("-"));
  auto field = [&out](const char* name, BOOL included, unsigned long value) {
    out += std::string(" ") + name + "=" + (included ? std::to_string(value) : std::string("-"));
  };
  field("control", style->GetIncludeControl(), style->GetControl());
  field("readonly", style->GetIncludeReadOnly(), style->GetReadOnly());
  field("interior", style->GetIncludeInterior(), style->GetInterior());
  field("text", style->GetIncludeTextColor(), style->GetTextColor());
  field("align", style->GetIncludeHorizontalAlignment(), style->GetHorizontalAlignment());
  field("wrap", style->GetIncludeWrapText(), style->GetWrapText());
  field("italic", style->GetFont().GetIncludeItalic(), style->GetFont().GetItalic());
  field("data", style->GetIncludeItemDataPtr(), reinterpret_cast<uintptr_t>(style->GetItemDataPtr()));
  if (const CGXUserAttributeMap* attributes = style->GetUserAttributeMap())
    for (const auto& entry : *attributes) {
      // Ids and records are written out by content, because the two ways of filling a row may
      // create separate attribute objects. A record adds its name and cost, as in ":Sand
      // cast/1.500000".
      out += " att" + std::to_string(entry.first) + "=" + typeid(*entry.second).name();
      if (const auto* id = dynamic_cast<const mteGridIdDBAttribute*>(entry.second)) out += ":" + std::to_string(id->GetId());
      if (const auto* record = dynamic_cast<const mteCastingUIUserAtt*>(entry.second))
        out += ":" + record->GetRecord().userName.ToUtf8() + "/" + std::to_string(record->GetRecord().cost);
    }
  return out;
}

TEST(CastingMaterialTab, ALoadedRowLooksAsTheRowShownAgainFromItsRecord) {
  // The load writes each row's cells once in their final look; a row shown again goes through every
  // step (cells, record, editability). Both must leave the same styles, unfiltered and filtered.
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  // The texts of all columns are taken before ReshowRow writes the row again; read afterwards,
  // they would only be compared with themselves.
  auto check = [&host](const char* what) {
    // At least one stored row must be there beside the entry row, or the loop below would pass
    // without comparing anything.
    ASSERT_GE(host.Grid().GetRowCount(), 2u) << what;
    for (ROWCOL row = 1; row < host.Entry(); ++row) {
      std::vector<std::string> loaded;
      for (ROWCOL col = 0; col <= host.Grid().GetColCount(); ++col) loaded.push_back(OwnStyleText(host.Grid(), row, col));
      // Column 0 carries the row's record and column 3 the user name's id. The colon shows that
      // OwnStyleText found one, so two rows that both lost theirs cannot pass as equal.
      EXPECT_NE(loaded[0].find(":"), std::string::npos) << what << ": row " << row << " keeps its record";
      EXPECT_NE(loaded[3].find(":"), std::string::npos) << what << ": row " << row << " keeps its user name id";
      host.page.ReshowRow(row);
      for (ROWCOL col = 0; col <= host.Grid().GetColCount(); ++col)
        EXPECT_EQ(loaded[col], OwnStyleText(host.Grid(), row, col)) << what << ": row " << row << ", column " << col;
    }
  };
  check("unfiltered");
  host.Pick(CastingMaterialTab::kClassFilter, u"Steel");
  check("class filter");
  host.Pick(CastingMaterialTab::kMaterialFilter, u"S235");
  check("class and material filters");
}

TEST(CastingMaterialTab, IsTheMachiningDocumentsCastingPage) {
  Environment environment;
  CastingTemplate fixture;
  // Finds the page by its dialog id and creates it through the table's own function, as the
  // document would. The return at the end of the match makes the FAIL below mean that no entry has
  // this id.
  for (const Machining::MachiningPageEntry& entry : Machining::MachiningPageTable()) {
    if (entry.dialogId != CastingMaterialTab::kDialogId) continue;
    EXPECT_EQ(entry.captionId, 32938u);
    std::unique_ptr<mteTabBase> page(entry.create(nullptr, u"Casting", fixture.t, CastingTexts(), CastingTexts(), entry.dialogId));
    auto* casting = dynamic_cast<CastingMaterialTab*>(page.get());
    ASSERT_NE(casting, nullptr);
    ASSERT_NE(entry.stateEvent, nullptr);
    // Compares addresses: the table must hand out the event of this very page object, not a copy
    // or another event.
    EXPECT_EQ(entry.stateEvent(page.get()), &casting->StateChanged);
    return;
  }
  FAIL() << "no page with dialog 4314";
}

TEST(CastingMaterialTab, ChecksTypedCellsAndStoresAChangedCostAsOneUndoStep) {
  // Column 3 is the user name and column 4 the cost. An empty message means the value is accepted:
  // the cell shows it anew and one undo step appears. With a message the old text and the old cost
  // must stay, with no undo step.
  struct Case {
    const char* scenario;
    int delimiter;
    ROWCOL col;
    const char16_t* typed;  // null: the cell is cleared
    const char* message;
    const char* shown;
    double cost;  // stored afterwards
  } cases[] = {
      {"cost of 0", 0, 4, u"0", "#4105", "1.5000", 1.5},
      {"cost at the resolution", 0, 4, u"0.00001", "#4105", "1.5000", 1.5},
      {"a word for a cost", 0, 4, u"abc", "#4099", "1.5000", 1.5},
      {"a signed cost", 0, 4, u"-2", "#4099", "1.5000", 1.5},
      {"cost cleared", 0, 4, nullptr, "#4109", "1.5000", 1.5},
      {"user name cleared", 0, 3, nullptr, "#4102", "Sand cast", 1.5},
      {"a cost", 0, 4, u"2.75", "", "2.7500", 2.75},
      {"a cost with a comma under ','", 1, 4, u"2,75", "", "2,7500", 2.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    CastingTemplate fixture;
    PageHost host(fixture.t, c.delimiter);
    const ROWCOL row = host.RowOf(u"Sand cast");
    CString body;
    // Prepared before typing, as the box comes up while Type runs. Cases without a message prepare
    // nothing.
    if (*c.message) gridtestkit::AnswerMessage(body);
    host.Type(host.Grid(), row, c.col, c.typed);
    // Leaves any editing a refused value may still hold open, so the cell is read with its final
    // text.
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Cell(row, c.col).ToUtf8(), c.shown);
    // The stored cost is checked apart from the cell's text: a refused value could be gone from
    // the screen and still be in the template.
    EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), c.cost);
    EXPECT_DOUBLE_EQ(fixture.CostOf(u"Die cast"), 4.25);
    EXPECT_EQ(fixture.t->GetUndoCount(), *c.message ? 0 : 1);
  }
}

TEST(CastingMaterialTab, AStockValueThatIsNoNumberIsPutBackAndUndoRefillsBothGrids) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  auto& stock = *host.page.GetStockGrid();
  CString body;
  gridtestkit::AnswerMessage(body);
  host.Type(stock, 1, 1, u"lots");
  EXPECT_EQ(body.ToUtf8(), "#33000");
  EXPECT_EQ(stock.GetValueRowCol(1, 1).ToUtf8(), "1500.0000");
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);

  host.Type(stock, 1, 1, u"1600");
  EXPECT_DOUBLE_EQ(fixture.Stock().mold_cost, 1600);
  EXPECT_DOUBLE_EQ(fixture.Stock().scrap_rate, 0.04) << "the columns the user left keep their values";
  host.Type(host.Grid(), host.RowOf(u"Die cast"), 4, u"5");
  // Two edits in two different grids share one history, so the count is 2 and not one for each
  // grid.
  EXPECT_EQ(fixture.t->GetUndoCount(), 2);
  // Both undo commands go to the material grid, yet the second one takes back the stock edit. Undo
  // runs from the last edit to the first: the cost returns from 5 to 4.25, then the mold cost from
  // 1600 to 1500.
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(host.Cell(host.RowOf(u"Die cast"), 4).ToUtf8(), "4.2500");
  EXPECT_EQ(stock.GetValueRowCol(1, 1).ToUtf8(), "1500.0000");
  EXPECT_DOUBLE_EQ(fixture.Stock().mold_cost, 1500);
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(fixture.t->GetUndoCount(), 0) << "nothing left to undo: nothing happens";
}

TEST(CastingMaterialTab, FiltersNarrowTheRowsAndTheImportWorksOnlyUnfiltered) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  auto* panel = host.page.GetPanel();
  ASSERT_NE(panel, nullptr);
  // The button is looked up at every call, since its state follows the filters. A panel without
  // the button counts as disabled.
  auto importEnabled = [&] {
    CWnd* button = panel->GetDlgItem(4167);
    return button && button->IsWindowEnabled();
  };
  EXPECT_TRUE(importEnabled());
  host.Pick(CastingMaterialTab::kClassFilter, u"Alu");
  // The one material of the class and the entry row, which a filter leaves in place.
  ASSERT_EQ(host.Grid().GetRowCount(), 2u);
  EXPECT_EQ(host.Cell(1, 3).ToUtf8(), "Die cast");
  EXPECT_FALSE(importEnabled());
  host.Pick(CastingMaterialTab::kClassFilter, u"All");
  EXPECT_EQ(host.Grid().GetRowCount(), 3u);
  EXPECT_TRUE(importEnabled());
  // A material chosen while no class is chosen picks its class as well.
  host.Pick(CastingMaterialTab::kMaterialFilter, u"S235");
  mteFilterCombobox* classes = host.page.GetFilterCombo(CastingMaterialTab::kClassFilter);
  CString classText;
  classes->GetLBText(classes->GetCurSel(), classText);
  EXPECT_EQ(classText.ToUtf8(), "Steel");
  ASSERT_EQ(host.Grid().GetRowCount(), 2u);
  EXPECT_EQ(host.Cell(1, 3).ToUtf8(), "Sand cast");
  EXPECT_FALSE(importEnabled());
}

TEST(CastingMaterialTab, DeletingRowsIsOneUndoStepThatUndoBringsBack) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  // The setting is static and so shared by all grids and tests: it is kept here and put back at
  // the end. Switched off, Delete brings up no question that would need an answer.
  const BOOL confirm = mteGridBase::GetConfirmDelete();
  mteGridBase::SetConfirmDelete(FALSE);
  host.Grid().SetCurrentCell(1, 3);
  // Rows 1 and 2 are the two stored materials; the entry row 3 stays outside the selection. Both
  // go with one key press, hence the single undo step.
  host.Grid().SelectRange(CGXRange().SetRows(1, 2));
  host.Grid().SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_TRUE(fixture.Materials().empty());
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_TRUE(host.page.GetRowRecords().empty());
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(fixture.Materials().size(), 2u);
  EXPECT_EQ(host.Grid().GetRowCount(), 3u);
  mteGridBase::SetConfirmDelete(confirm);
}

// A private folder for the workbooks of one test.
struct WorkbookFolder {
  WorkbookFolder() {
    // The process id keeps test programs that run at the same time apart. Within one process the
    // path is the same each time, so only one folder object may exist at once: the destructor of
    // the first would delete the files of the second.
    folder = std::filesystem::temp_directory_path() / ("mtecasting-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  ~WorkbookFolder() { std::filesystem::remove_all(folder); }
  CString Path(const char* name) const { return CString::FromUtf8((folder / name).string()); }
  // Reads in binary mode, so the comparison sees the file's exact bytes. A file that cannot be
  // opened gives an empty string.
  std::string Bytes(const char* name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path folder;
};

// The sheet choice of a workbook with several sheets: the first.
int FirstSheet(const std::vector<CString>& names) { return names.empty() ? 0 : 1; }

// A workbook as a user may hand it over: header row, then the rows given (class, material, user, cost).
// Sheet rows from row 2, columns 2 to 5; with `numbers` column 1 holds each row's number.
void WriteSheet(const CString& path, const std::vector<std::vector<const char16_t*>>& rows,
                const std::vector<const char16_t*>& numbers = {}) {
  mvuExcelWorkbook book(path, 1);
  ASSERT_TRUE(book.ConnectAndOpen());
  // rows[0] goes to sheet row 2. The numbers in the tests' row comments and in the "Refused rows"
  // line are these sheet rows, so both count alike.
  int r = 2;
  for (const auto& row : rows) {
    // The list of numbers may be shorter than the rows or empty; column 1 of the remaining rows is
    // then left untouched.
    if (static_cast<size_t>(r - 2) < numbers.size()) book.SetCellText(r, 1, numbers[r - 2]);
    for (int c = 0; c < 4; ++c) book.SetCellText(r, c + 2, row[c]);
    ++r;
  }
  ASSERT_TRUE(book.Save());
  book.CloseWorkbook();
  book.Quit();
}

TEST(CastingMaterialTab, AnExportImportRoundTripLeavesTheTemplateAndTheWorkbookUnchanged) {
  // Runs with both delimiters, because the workbook must not depend on the page's: 1.5 shows as
  // "1,5000" under a comma but is written as "1.5", and the import has to read it back as the same
  // cost.
  for (int delimiter : {0, 1}) {
    SCOPED_TRACE(delimiter);
    Environment environment;
    CastingTemplate fixture;
    PageHost host(fixture.t, delimiter);
    WorkbookFolder folder;
    CString message;
    ASSERT_TRUE(host.page.ExportMaterials(folder.Path("costs_material_01.xlsx"), message)) << message.ToUtf8();
    {
      // The block ends this reader before the import opens the same file. Sheet row 1 is the
      // header, so the material numbered 1 stands in row 2 and "Sand cast" in row 3.
      mvuExcelWorkbook book(folder.Path("costs_material_01.xlsx"), 0);
      ASSERT_TRUE(book.ConnectAndOpen());
      EXPECT_EQ(book.GetCellText(1, 5).ToUtf8(), "Cost (EUR/lb)");
      EXPECT_EQ(book.GetCellText(2, 1).ToUtf8(), "1");
      EXPECT_EQ(book.GetCellText(3, 4).ToUtf8(), "Sand cast");
      EXPECT_EQ(book.GetCellText(3, 5).ToUtf8(), "1.5") << "numbers are written with the point";
      book.CloseWorkbook();
      book.Quit();
    }
    // Taken after the check above has closed the workbook, so a difference later on can only come
    // from the import.
    const std::string before = folder.Bytes("costs_material_01.xlsx");
    const CString summary = host.page.ImportMaterials(folder.Path("costs_material_01.xlsx"), FirstSheet);
    // Equal costs do not count as updates, so nothing is stored and the undo count stays 0.
    EXPECT_EQ(summary.ToUtf8(), "0 updated\n0 added");
    EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), 1.5);
    EXPECT_DOUBLE_EQ(fixture.CostOf(u"Die cast"), 4.25);
    EXPECT_EQ(fixture.t->GetUndoCount(), 0);
    EXPECT_EQ(folder.Bytes("costs_material_01.xlsx"), before) << "the user's workbook is never written";
  }
}

TEST(CastingMaterialTab, ImportUpdatesCostsRefusesBadRowsAndMarksTheRowsAgainAfterAFilterChange) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t, 1);
  WorkbookFolder folder;
  // The empty row ends the reading, so the 7 below it has no effect and "Die cast" keeps 4.25. The
  // three bad rows do not stop the good one above them from being stored.
  WriteSheet(folder.Path("in.xlsx"), {
                                         {u"Steel", u"S235", u"Sand cast", u"2.5"},   // 2: update
                                         {u"Alu", u"A356", u"Die cast", u"0"},         // 3: cost 0
                                         {u"Bronze", u"CuSn", u"Bell", u"9"},          // 4: unknown
                                         {u"Alu", u"A356", u"Die cast", u"cheap"},     // 5: no number
                                         {u"", u"", u"", u""},                         // the end
                                         {u"Alu", u"A356", u"Die cast", u"7"},         // not read
                                     });
  const CString summary = host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet);
  // Rows 3, 4 and 5 follow one another and so are written as a range. The blank before the full
  // stop is the one that ends the row list.
  EXPECT_EQ(summary.ToUtf8(), "1 updated\n0 added\n Refused rows: 3 - 5 .");
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), 2.5);
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Die cast"), 4.25);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1) << "the import is one undo step";
  const ROWCOL sand = host.RowOf(u"Sand cast");
  EXPECT_EQ(host.Cell(sand, 4).ToUtf8(), "2,5000");
  // Composes the style as the cell is drawn, so the test sees the colour the user sees, wherever
  // it is set.
  auto interior = [&](ROWCOL row) {
    CGXStyle style;
    host.Grid().ComposeStyleRowCol(row, 4, &style);
    return style.GetInterior();
  };
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{sand});
  EXPECT_EQ(interior(sand), kCostUpdatedInterior);
  // Filtering gives the rows new numbers. The mark has to follow the material: with "Die cast"
  // filtered out, "Sand cast" is row 1, and after "All" it is marked at its old place again.
  host.Pick(CastingMaterialTab::kClassFilter, u"Steel");
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{1}) << "the only row left";
  host.Pick(CastingMaterialTab::kClassFilter, u"All");
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{host.RowOf(u"Sand cast")});
  EXPECT_EQ(interior(host.RowOf(u"Sand cast")), kCostUpdatedInterior);

  // A cancelled sheet choice reads nothing and keeps the template as it is.
  const std::vector<ROWCOL> before = host.page.GetUpdatedRows();
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), [](const auto&) { return 0; }).ToUtf8(), "");
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  // A sheet that cannot be selected reads nothing: zeros, not the last import's counts.
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), [](const auto&) { return 9; }).ToUtf8(),
            "0 updated\n0 added");
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), 2.5);
}

TEST(CastingWorkbookTransfer, ThePanelsButtonsAskForTheFilesAndShowTheSummary) {
  using mrv::mfc::ModalContext;
  using mrv::mfc::ModalKind;
  using mrv::mfc::ModalRunner;
  Environment environment;
  CastingTemplate fixture;
  WorkbookFolder folder;
  PageHost host(fixture.t);
  const CString templatePath = fixture.t->GetTemplatePath();
  mrv::mfc::ModalRecord saveDialog;
  // Answers are queued before the click, because the click returns only when the dialogs it opens
  // are closed. They are used in the order queued, so they must follow the order in which the
  // dialogs appear.
  ModalRunner::Expect([&](ModalContext& ctx) {
    saveDialog = ctx.Record();
    ctx.AnswerPath(folder.Path("out.xlsx"));
  });
  host.page.GetPanel()->FirstButtonClicked();
  EXPECT_EQ(saveDialog.kind, ModalKind::FileDialog);
  EXPECT_FALSE(saveDialog.openDialog);
  // The proposed name comes from the template's path, so the test builds its expectation with the
  // same function and not from a fixed text.
  EXPECT_EQ(saveDialog.fileName, Machining::CastingExportFileName(templatePath));
  EXPECT_EQ(saveDialog.initialFolder, mrv::path::GetFolder(templatePath)) << "no folder remembered: the template's";
  ASSERT_TRUE(std::filesystem::exists(folder.folder / "out.xlsx"));
  // The folder the user chose is kept for the next time, in place of the template's folder
  // proposed above.
  EXPECT_EQ(host.page.GetExportFolder(), CString::FromUtf8(folder.folder.string()));

  CString summary;
  // The import brings up three dialogs in turn: the file choice, the sheet picker and the box with
  // the summary, and one answer is queued for each.
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.AnswerPath(folder.Path("out.xlsx")); });
  // A new workbook has several sheets: the picker asks, and its first sheet is the exported one.
  UINT picker = 0;
  ModalRunner::Expect([&](ModalContext& ctx) {
    picker = ctx.Record().templateId;
    ctx.Click(IDOK);
  });
  ModalRunner::Expect([&](ModalContext& ctx) {
    summary = mtetest::BoxBody(ctx);
    // Walks through the box's child windows and clicks the one labelled "OK", so the box is closed
    // through its button as a user would do it.
    for (HWND child = ::GetWindow(ctx.Window(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      WCHAR text[64] = {};
      ::GetWindowTextW(child, text, 64);
      if (CString(text) == CString(u"OK")) TestInput::Click(child);
    }
  });
  host.page.GetPanel()->SecondButtonClicked();
  EXPECT_EQ(picker, Weldment::ExcelSheetNamesDialog::kDialogId);
  EXPECT_EQ(summary.ToUtf8(), "0 updated 0 added") << "the box shows the two lines";
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
}

TEST(CastingMaterialTab, AFileThatIsNoWorkbookChangesNothing) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  {
    // The stream lives only in this block: its end writes the text out and closes the file before
    // the import opens it.
    std::ofstream out(folder.folder / "notes.xlsx");
    out << "not a workbook";
  }
  CString body;
  gridtestkit::AnswerMessage(body);
  // No function for the sheet choice is passed, so the import has to give up before it would ask
  // for a sheet.
  EXPECT_EQ(host.page.ImportMaterials(folder.Path("notes.xlsx"), nullptr).ToUtf8(), "");
  EXPECT_FALSE(body.IsEmpty()) << "the user learns why";
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), 1.5);
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
}

TEST(CastingMaterialTab, ANewMaterialIsStoredOnlyWithAllFourColumnsAsOneUndoStep) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  // The number is kept: once stored, the new material stays in this row and the entry row moves to
  // entry + 1.
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"Shop library: Steel");
  EXPECT_EQ(host.ComboItems(1), (std::vector<std::string>{"<Class>", "LibA: Steel", "LibA: Alu", "LibB: steel",
                                                          "morvane materials: Alu", "Shop library: Steel"}));
  EXPECT_EQ(host.ComboItems(2), (std::vector<std::string>{"<Material>", "GS240", "S235"}))
      << "the class's materials below the key, in reverse order";
  TestInput::Key(VK_ESCAPE);
  host.Choose(entry, 2, u"GS240");
  EXPECT_EQ(host.Cell(entry, 3).ToUtf8(), "GS240") << "choosing the material names the row";
  EXPECT_EQ(fixture.Materials().size(), 2u) << "no cost yet: nothing stored";
  // The cost is the last of the four columns, so this input stores the row. The class, material,
  // name and cost together make one undo step.
  host.Type(host.Grid(), entry, 4, u"3.5");
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"GS240"), 3.5);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  ASSERT_EQ(host.Entry(), entry + 1) << "a fresh entry row below the new row";
  const auto record = host.page.GetRowRecord(host.RowOf(u"GS240"));
  ASSERT_TRUE(record);
  // The row now holds the stored record with the id of its material, not just the texts that were
  // typed.
  EXPECT_NE(record->id_material, 0);
  EXPECT_EQ(record->databaseName.ToUtf8(), "Shop library");
}

TEST(CastingMaterialTab, AMaterialStoredUnderItsOwnNameIsADuplicateAndTheEntryRowIsReset) {
  Environment environment;
  CastingTemplate fixture;
  // Choosing a material proposes its own name as the user name. This row already has the name
  // "GS240", which makes the choice below a duplicate.
  fixture.Add(u"Shop library", u"Steel", u"GS240", u"GS240", 2.0);
  PageHost host(fixture.t);
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"Shop library: Steel");
  TestInput::Key(VK_ESCAPE);
  CString body;
  gridtestkit::AnswerMessage(body);
  host.Choose(entry, 2, u"GS240");
  EXPECT_EQ(body.ToUtf8(), "#32982");
  EXPECT_EQ(host.Cell(entry, 3).ToUtf8(), "") << "the entry row starts again";
  EXPECT_EQ(fixture.Materials().size(), 3u);
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  // S235 is stored only as "Sand cast": choosing it again is no duplicate.
  body.Empty();
  // The reset emptied the class too, so it has to be chosen again before the material list can
  // offer "S235".
  host.Choose(entry, 1, u"Shop library: Steel");
  TestInput::Key(VK_ESCAPE);
  host.Choose(entry, 2, u"S235");
  EXPECT_EQ(body.ToUtf8(), "");
  EXPECT_EQ(host.Cell(entry, 3).ToUtf8(), "S235");
}

TEST(CastingMaterialTab, AnotherMaterialChosenForAStoredRowIsStoredAndTheKeyPutsTheCellBack) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  const ROWCOL sand = host.RowOf(u"Sand cast");
  host.Choose(sand, 2, u"<Material>");
  // The click on another cell makes the grid leave the material cell, and that is when the key
  // entry is replaced by the stored text.
  Weldment::machiningoperationpagefixture::ClickOperationCell(host.Grid(), sand, 4);
  EXPECT_EQ(host.Cell(sand, 2).ToUtf8(), "S235") << "the key entry leaves the stored material";
  EXPECT_EQ(fixture.t->GetUndoCount(), 0);
  host.Choose(sand, 2, u"GS240");
  ASSERT_EQ(fixture.Materials().size(), 2u);
  // The stored name "Sand cast" gives way to "GS240", so the cost is looked up under the new name.
  // The count of 2 above shows that the row was changed and not added a second time.
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"GS240"), 1.5) << "the row takes the material's name and keeps its cost";
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_GE(host.page.GetFilterCombo(CastingMaterialTab::kMaterialFilter)->FindStringExact(-1, u"GS240"), 0)
      << "the material filter lists the stored row's new material";
  host.Grid().SendMessage(WM_COMMAND, kGridCmdUndo, 0);
  EXPECT_EQ(host.Cell(host.RowOf(u"Sand cast"), 2).ToUtf8(), "S235");
}

// A template may hold the same material twice under one name and cost (the store's update changes both):
// storing one row shows the other as stored.
TEST(CastingMaterialTab, StoringARowShowsItsStoredTwinsAsStored) {
  // One case renames the twins and the other changes their cost, as both are part of what makes
  // them twins.
  struct Case {
    ROWCOL col;
    const char16_t* typed;
    const char* name;
    const char* cost;
  } cases[] = {{3, u"Shell cast", "Shell cast", "1.5000"}, {4, u"2.75", "Sand cast", "2.7500"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    Environment environment;
    CastingTemplate fixture;
    fixture.Add(u"Shop library", u"Steel", u"S235", u"Sand cast", 1.5);
    PageHost host(fixture.t);
    ASSERT_EQ(host.Grid().GetRowCount(), 4u);
    // The rows are noted before the edit: in the first case the name "Sand cast" is gone
    // afterwards and could no longer be looked for.
    std::vector<ROWCOL> twins;
    for (ROWCOL row = 1; row < host.Entry(); ++row)
      if (host.Cell(row, 3) == u"Sand cast") twins.push_back(row);
    ASSERT_EQ(twins.size(), 2u);
    CString body;
    // No message is expected here. If one comes up, it is answered and its text ends in `body`,
    // where the check below reports it.
    gridtestkit::AnswerMessage(body);
    host.Type(host.Grid(), twins[0], c.col, c.typed);
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), "");
    size_t stored = 0;
    for (const auto& m : fixture.Materials())
      if (m.material.name.ToUtf8() == c.name) ++stored;
    EXPECT_EQ(stored, 2u) << "the template changed both rows";
    for (ROWCOL row : twins) {
      EXPECT_EQ(host.Cell(row, 3).ToUtf8(), c.name) << row;
      EXPECT_EQ(host.Cell(row, 4).ToUtf8(), c.cost) << row;
      const auto record = host.page.GetRowRecord(row);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->userName.ToUtf8(), c.name) << "the row's record is the stored one: " << row;
    }
    EXPECT_EQ(host.Cell(host.RowOf(u"Die cast"), 4).ToUtf8(), "4.2500") << "another material is left alone";
    EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  }
}

TEST(CastingMaterialTab, APastedUserNameTheTemplateHasIsRefused) {
  struct Case {
    const char* scenario;
    const char* name;
    const char* message;
    const char* shown;
  } cases[] = {
      {"a material name the template has", "Bar steel", "#4312", ""},
      {"a free name is put into editing", "Lost wax", "", "Lost wax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    CastingTemplate fixture;
    mvmMaterialFullInfo bar;
    bar.material_db_name = u"Shop library";
    bar.general_name = u"Steel";
    bar.specific_name = u"S235";
    bar.name = u"Bar steel";
    // This is stored as an ordinary material, not a casting one: a pasted name is checked against
    // the template's other materials too, while the casting materials stay at two.
    fixture.t->SetMaterial(bar, 0, 1);
    PageHost host(fixture.t);
    const ROWCOL entry = host.Entry();
    host.Grid().SetCurrentCell(entry, 3);
    host.Grid().SelectRange(CGXRange(entry, 3));
    // The grid takes a cell of the user-name column as a cell block.
    gridtestkit::PutOnClipboard(host.Grid().GetClipboard().GetFormatId(mteClipboardFormatCSV), c.name);
    CString body;
    if (*c.message) gridtestkit::AnswerMessage(body);
    host.Grid().SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    // The refused name leaves the cell empty. The free one is shown but not stored, as the row
    // still lacks its other columns, so both cases end with two casting materials.
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(host.Cell(entry, 3).ToUtf8(), c.shown);
    EXPECT_EQ(fixture.Materials().size(), 2u);
  }
}

TEST(CastingMaterialTab, ACostOnlyUpdateTakesTheCostsOfNumberedRowsShowingTheSameTexts) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  WorkbookFolder folder;
  WriteSheet(folder.Path("costs.xlsx"),
             {
                 {u"SHOP LIBRARY: STEEL", u"s235", u"Sand cast", u"2.5"},  // 2: the grid's texts, another case
                 {u"Alu", u"A356", u"Die cast", u"6"},                     // 3: not numbered
                 {u"Alu", u"A356", u"Die cast", u"-1"},                    // 4: refused
                 {u"Steel", u"S235", u"Sand cast", u"8"},                  // 5: not the grid's class text
                 {u"Shop library: Steel", u"S235", u"Sand cast", u"3"},    // 6: a later row wins
             },
             {u"1", u"", u"3", u"4", u"5"});
  // Unlike the import, this compares with the grid's own texts, in any case. Row 3 has no number
  // and row 5 says "Steel" without its library, so both are passed over without being refused.
  // Rows 2 and 6 meet the same material: it counts as one update and ends with the cost 3.
  const CString summary = host.page.UpdateCostsFromSheet(folder.Path("costs.xlsx"), FirstSheet);
  EXPECT_EQ(summary.ToUtf8(), "1 updated\n0 added\n Refused rows: 4 .");
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Sand cast"), 3);
  EXPECT_DOUBLE_EQ(fixture.CostOf(u"Die cast"), 4.25);
  EXPECT_EQ(fixture.t->GetUndoCount(), 1);
  EXPECT_EQ(host.page.GetUpdatedRows(), std::vector<ROWCOL>{host.RowOf(u"Sand cast")});
}

TEST(CastingMaterialTab, TheSavedTemplateHoldsWhatWasTyped) {
  Environment environment;
  CastingTemplate fixture;
  PageHost host(fixture.t);
  const ROWCOL entry = host.Entry();
  host.Choose(entry, 1, u"Shop library: Steel");
  TestInput::Key(VK_ESCAPE);
  host.Choose(entry, 2, u"GS240");
  host.Type(host.Grid(), entry, 4, u"3.5");
  host.Type(host.Grid(), host.RowOf(u"Die cast"), 4, u"4.75");
  host.Type(*host.page.GetStockGrid(), 1, 3, u"7.5");
  WorkbookFolder folder;
  const std::filesystem::path file = folder.folder / "casting-edits.mrvctm";
  fixture.t->SaveAs(CString::FromUtf8(file.string()), false, true);
  // Queries the saved file directly, so the result does not pass through the code that wrote it.
  // Columns come back separated by a bar and rows by a line break.
  auto sql = [&file](const std::string& query) {
    return Weldment::machiningoperationpagefixture::SqliteOutput(file, query);
  };
  // The order is by user name: "Die cast", "GS240", "Sand cast". They are a changed row, a new row
  // and an untouched one, and the join shows that each points to the right material.
  EXPECT_EQ(sql("SELECT Specific.name, CastingMaterial.custom_material, CastingMaterial.cost FROM CastingMaterial "
                "JOIN Specific ON Specific.id = CastingMaterial.id_material ORDER BY custom_material"),
            "A356|Die cast|4.75\nGS240|GS240|3.5\nS235|Sand cast|1.5");
  // Only the wall thickness was typed; the other two values must come through the edit and the
  // saving as they were.
  EXPECT_EQ(sql("SELECT mold_cost, scrap_rate, wall_thickness FROM CastingStockData"), "1500.0|0.04|7.5");
}

TEST(CastingMaterialTab, PicturesAfterAnImportMatchTheirReferences) {
  // GDI+ is started before any page is drawn and shut down after the loop. The inner block
  // destroys the page in each pass, so nothing that draws is left by then.
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      Environment environment;
      // The picture contains text, so it is measured with real fonts. This comes before the
      // PageHost, whose windows are laid out with those measures.
      mrv::ui::TextMeasure::SetRealFonts();
      CastingTemplate fixture;
      // Scales the page with the resolution: 640 by 300 at 96 dpi becomes 960 by 450 at 144.
      PageHost host(fixture.t, 0, MulDiv(640, dpi, 96), MulDiv(300, dpi, 96));
      WorkbookFolder folder;
      WriteSheet(folder.Path("in.xlsx"), {
                                             {u"Steel", u"S235", u"Sand cast", u"2.5"},        // updated
                                             {u"Steel", u"Steel 2", u"Cast steel 2", u"3.25"},  // added
                                         });
      // The second row is not on the page but known to the databases, so it is added; the picture
      // then shows an updated and an added row side by side.
      EXPECT_EQ(host.page.ImportMaterials(folder.Path("in.xlsx"), FirstSheet).ToUtf8(), "1 updated\n1 added");
      // Carries out the pending painting, so the picture shows the rows as they are after the
      // import.
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "CastingMaterialTab" + std::to_string(dpi), "casting");
    }
    // The resolution is global. It goes back to 96, and the helper is dropped again so that later
    // tests do not get one that still holds the last value.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace CastingMaterialTabTestFile
