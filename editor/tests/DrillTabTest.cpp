// The drill page on a template built through the store: what it loads and how the filters narrow it, which
// cells may be edited, its layout, typing, choosing, pasting, deleting and undoing through the window
// layer, a template that fails, the saved file read back with sqlite3, and its pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CDPIHelper_c.h"
#include "DrillTab.h"
#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteCellAttributes.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "shell/mteDashboard.h"

#include "ui/WindowSystem.h"
#include "ui/ctl/Clipboard.h"
#include "ui/draw/Gdiplus.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace DrillTabTestFile {

using Weldment::Machining::DrillTab;
using Weldment::mvmDrillMachineCostInfo;
using Weldment::machiningoperationpagefixture::ClickOperationCell;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::OperationPageTexts;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningoperationpagefixture::TypeIntoCell;
using mrv::ui::TestInput;

// The page's own module: its picture (the one the editor library ships).
HINSTANCE PictureModule() {
  static HINSTANCE module = [] {
    const char* root = std::getenv("MRV_SOURCE_DIR");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(
        CString::FromUtf8(std::string(root ? root : "../..") + "/editor/resources/RatebookEditor.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

// The module the editor's message boxes take their layout from (the bridge's).
HINSTANCE BoxModule() {
  static HINSTANCE module = gridtestkit::LoadTestTexts("mteProcessGridsResU.mrvres");
  return module;
}

// Services (display names as stored, units "u<kind>"), fixed text measuring and clean runners.
struct Environment {
  Environment()
      : services({nullptr, std::make_shared<mtetest::FakeMaterialManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  BoxModule()}) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
  }
  ~Environment() { Weldment::mteGridBase::SetConfirmDelete(TRUE); }
  gridtestkit::UiScope ui;
  mtetest::ServicesScope services;
};

// The page in a top-level host, made as the document makes it, with the template's settings.
struct PageHost {
  explicit PageHost(Weldment::MachiningTemplateInterface* pTemplate, int delimiter = 0, int width = 1100,
                    int height = 600)
      : page(nullptr, u"Drilling", nullptr, OperationPageTexts(), PictureModule()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    host.CreateIndirect(layout);
    host.MoveWindow(10, 10, width + 40, height + 40);
    {
      mvuResourceScope scope(OperationPageTexts());
      page.Create(DrillTab::kDialogId, &host);
    }
    page.MoveWindow(0, 0, width, height);
    page.SetTemplate(pTemplate);
    Weldment::mvmTemplateInfo info;
    info.units = 1;
    info.delimiter = delimiter;
    info.currency_code = u"EUR";
    page.ApplyGeneralSettings(info);
    TestInput::Reset();
  }
  ~PageHost() {
    if (host.m_hWnd) host.DestroyWindow();
  }
  void Show() { page.ShowWindow(SW_SHOW); }
  Weldment::DrillMainGrid& grid() { return page.GetGrid(); }
  ROWCOL Entry() { return grid().GetRowCount(); }
  std::string Cell(ROWCOL row, ROWCOL col) { return grid().GetValueRowCol(row, col).ToUtf8(); }
  std::string Column(ROWCOL col) { return gridtestkit::Column(grid(), col); }
  int Id(ROWCOL row, ROWCOL col = 0) {
    int id = 0;
    return grid().GetCellDBId(row, col, id) ? id : -1;
  }
  Weldment::mteFilterCombobox& Filter(int id) { return *page.GetFilterCombo(id); }
  std::vector<std::string> FilterItems(int id) {
    std::vector<std::string> items;
    auto& combo = Filter(id);
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items.push_back(text.ToUtf8());
    }
    return items;
  }
  // Opens a filter's list, moves to the entry with the keys and closes it on it, as the user does.
  void ChooseFilter(int id, const char16_t* text) {
    auto& combo = Filter(id);
    const int index = combo.FindStringExact(-1, text);
    ASSERT_GE(index, 0) << CString(text).ToUtf8();
    combo.SetFocus();
    combo.ShowDropDown(TRUE);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < index; ++i) ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(combo.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    TestInput::Pump();
  }
  // Clicks a combo cell open and picks the entry with this text with the keys.
  void Pick(ROWCOL row, ROWCOL col, const char16_t* text) {
    grid().SetCurrentCell(row, col);
    grid().SetFocus();
    ClickOperationCell(grid(), row, col);
    Weldment::mteGridCmb* combo = Combo(col);
    ASSERT_NE(combo, nullptr);
    const int index = combo->FindStringExact(-1, text);
    ASSERT_GE(index, 0) << "no " << CString(text).ToUtf8() << " in the list of column " << col;
    TestInput::Key(VK_HOME);
    for (int i = 0; i < index; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
  }
  Weldment::mteGridCmb* Combo(ROWCOL col) {
    switch (col) {
      case 1: return grid().GetClassCombo();
      case 2: return grid().GetMaterialCombo();
      case 3: return grid().GetMachineCombo();
      default: return grid().GetToolTypeCombo();
    }
  }
  void Type(ROWCOL row, ROWCOL col, const char16_t* text) { TypeIntoCell(grid(), row, col, text); }
  // Types a whole new row on the entry row.
  void TypeRow(const char16_t* cls, const char16_t* material, const char16_t* machine, const char16_t* tool,
               const char16_t* D, const char16_t* Fr, const char16_t* S) {
    const ROWCOL row = Entry();
    Pick(row, 1, cls);
    Pick(row, 2, material);
    Pick(row, 3, machine);
    Pick(row, 4, tool);
    Type(row, 5, D);
    Type(row, 6, Fr);
    Type(row, 7, S);
  }

  CDialog host;
  DrillTab page;
};

// The template of the fixture with three drilling rows (Steel 2, Steel 1, Alu 1 in the table's order). A
// row on a material without a block cannot be made: the store's triggers give its material a block.
struct ThreeRows : OperationPageTemplate {
  ThreeRows() {
    steel2Row = AddDrill(steel2, drillA, 1, 6.0, 0.2, 90.0, u"second");
    steel1Row = AddDrill(steel1, drillB, 2, 5.0, 0.1, 80.0, u"first");
    alu1Row = AddDrill(alu1, drillA, 4, 8.0, 0.3, 120.0);
    Settle();
  }
  mvmDrillMachineCostInfo Stored(int32_t id) {
    auto record = real->GetDrillCostById(id);
    return record ? *record : mvmDrillMachineCostInfo();
  }
  int32_t steel1Row = 0, steel2Row = 0, alu1Row = 0;
};

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : "|") + item;
  return out;
}

TEST(DrillTab, LoadsTheBlockRowsByClassThenMaterialWithTheirIds) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hidden pages hold no rows";
  host.Show();
  ASSERT_EQ(host.grid().GetRowCount(), 4u) << "three rows and the entry row";
  EXPECT_EQ(host.Column(1), "Alu,Steel,Steel,<Class>");
  EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 2,");
  EXPECT_EQ(host.Column(3), "Drill A,Drill B,Drill A,");
  EXPECT_EQ(host.Column(4), "Counterbore,Center drill,Twist drill,");
  EXPECT_EQ(host.Column(5), "8.0000,5.0000,6.0000,");
  EXPECT_EQ(host.Column(8), ",first,second,");
  EXPECT_EQ(host.Id(1), t.alu1Row);
  EXPECT_EQ(host.Id(2), t.steel1Row);
  EXPECT_EQ(host.Id(2, 1), t.steelClass);
  EXPECT_EQ(host.Id(2, 2), t.steel1);
  EXPECT_EQ(host.Id(2, 3), t.drillB);
  EXPECT_EQ(host.Id(4), -1) << "the entry row has no id";
  EXPECT_EQ(host.page.GetShownRecords().size(), 3u);

  EXPECT_EQ(Joined(host.FilterItems(1)), "None|Steel|Alu");
  EXPECT_EQ(Joined(host.FilterItems(2)), "None|Steel 1|Steel 2|Alu 1");
  EXPECT_EQ(Joined(host.FilterItems(3)), "None|Drill B|Drill A") << "every drilling machine, none for milling";
  EXPECT_EQ(Joined(host.FilterItems(4)), "None|Twist drill|Center drill|Reamer|Counterbore|Tap");

  host.page.ShowWindow(SW_HIDE);
  EXPECT_EQ(host.grid().GetRowCount(), 0u) << "hiding empties the grid";
}

TEST(DrillTab, AnEmptyTemplateShowsTheEntryRowOnly) {
  Environment environment;
  OperationPageTemplate t;
  PageHost host(t.counting.get());
  host.Show();
  ASSERT_EQ(host.grid().GetRowCount(), 1u);
  EXPECT_EQ(host.Cell(1, 1), "<Class>");
}


TEST(DrillTab, FiltersNarrowTheRowsAndPresetTheEntryRow) {
  struct Case {
    const char* scenario;
    int filter;
    const char16_t* choice;
    const char* materials;  // column 2 of the data rows
    const char* entry;      // columns 1 to 4 of the entry row
  } cases[] = {
      {"class Steel", 1, u"Steel", "Steel 1,Steel 2", "Steel|||"},
      {"material Alu 1", 2, u"Alu 1", "Alu 1", "Alu|Alu 1||"},
      {"machine Drill B", 3, u"Drill B", "Steel 1", "<Class>||Drill B|"},
      {"tool type Twist drill", 4, u"Twist drill", "Steel 2", "<Class>|||Twist drill"},
      {"tool type Reamer: no rows", 4, u"Reamer", "", "<Class>|||Reamer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows t;
    PageHost host(t.counting.get());
    host.Show();
    host.ChooseFilter(c.filter, c.choice);
    std::string materials;
    for (ROWCOL row = 1; row < host.Entry(); ++row) materials += (row > 1 ? "," : "") + host.Cell(row, 2);
    EXPECT_EQ(materials, c.materials);
    const ROWCOL entry = host.Entry();
    EXPECT_EQ(host.Cell(entry, 1) + "|" + host.Cell(entry, 2) + "|" + host.Cell(entry, 3) + "|" + host.Cell(entry, 4),
              c.entry);
  }
}

TEST(DrillTab, ChoosingAMaterialMovesTheClassFilterAndAClassResetsTheMaterial) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.ChooseFilter(2, u"Alu 1");
  EXPECT_EQ(host.Filter(1).GetItemData(host.Filter(1).GetCurSel()), static_cast<DWORD_PTR>(t.aluClass));
  host.ChooseFilter(1, u"Steel");
  EXPECT_EQ(Joined(host.FilterItems(2)), "None|Steel 1|Steel 2") << "the class's materials only";
  EXPECT_EQ(host.Filter(2).GetCurSel(), 0);
  EXPECT_EQ(host.Column(2), "Steel 1,Steel 2,");
}

TEST(DrillTab, ReselectingTheAppliedFilterEntryQueriesNothing) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.ChooseFilter(3, u"Drill A");
  const int loads = t.counting->Count("GetDrillOperationCostTable");
  const int total = t.counting->Total();
  host.ChooseFilter(3, u"Drill A");
  EXPECT_EQ(t.counting->Count("GetDrillOperationCostTable"), loads);
  EXPECT_EQ(t.counting->Total(), total) << "no store call at all";
  host.ChooseFilter(3, u"None");
  EXPECT_EQ(t.counting->Count("GetDrillOperationCostTable"), loads + 1);
}

TEST(DrillTab, ShowingAgainKeepsTheChoicesAndANewTemplatePutsEveryFilterOnAll) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.ChooseFilter(3, u"Drill A");
  host.ChooseFilter(4, u"Twist drill");
  host.page.ShowWindow(SW_HIDE);
  host.Show();
  EXPECT_EQ(host.Column(2), "Steel 2,") << "shown again with the choices kept";
  for (auto event : {&DrillTab::OnTemplateCreated, &DrillTab::OnTemplateOpened}) {
    host.ChooseFilter(1, u"Steel");
    (host.page.*event)();
    for (int id = 1; id <= 4; ++id) EXPECT_EQ(host.Filter(id).GetCurSel(), 0) << "filter " << id;
    EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 2,");
  }
}

TEST(DrillTab, SetFiltersMakeTheKeyCellsOfEveryRowStatic) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.ChooseFilter(2, u"Steel 1");
  host.ChooseFilter(3, u"Drill B");
  host.ChooseFilter(4, u"Center drill");
  ASSERT_EQ(host.grid().GetRowCount(), 2u);
  for (ROWCOL row : {ROWCOL(1), ROWCOL(2)})
    for (ROWCOL col = 1; col <= 4; ++col) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
      const CGXStyle style = gridtestkit::CellStyle(host.grid(), row, col);
      EXPECT_EQ(style.GetControl(), GX_IDS_CTRL_STATIC);
    }
  EXPECT_EQ(host.Cell(2, 1) + "|" + host.Cell(2, 2) + "|" + host.Cell(2, 3) + "|" + host.Cell(2, 4),
            "Steel|Steel 1|Drill B|Center drill");
  EXPECT_EQ(host.Id(2, 2), t.steel1);
  EXPECT_EQ(host.Id(2, 3), t.drillB);
  host.ChooseFilter(4, u"None");
  EXPECT_NE(gridtestkit::CellStyle(host.grid(), 1, 4).GetControl(), GX_IDS_CTRL_STATIC) << "a free column is a combo";
}

TEST(DrillTab, LaysOutItsWindowsFromTheClientSize) {
  struct Case {
    int width, height;
    CPoint picture;
  } cases[] = {
      {1100, 600, {(1100 - 632 - 213) / 2, (600 - 6 - 2 * 197 - 206) / 2}},
      {700, 300, {(700 - 845) / 2, (300 - 6 - 2 * 97 - 206) / 2}},  // negative: the picture is clipped
      {400, 150, {(400 - 845) / 2, (150 - 6 - 2 * 47 - 206) / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(DrillTab::PictureOrigin(c.width, c.height), c.picture);
    Environment environment;
    OperationPageTemplate t;
    PageHost host(t.counting.get(), 0, c.width, c.height);
    host.Show();
    const int band = (c.height - 9) / 3;
    auto rectOf = [&](CWnd& window) {
      CRect rect;
      window.GetWindowRect(&rect);
      host.page.ScreenToClient(&rect);
      return rect;
    };
    EXPECT_EQ(rectOf(*host.page.GetDashboard()), CRect(c.width - 215, 3, c.width - 6, 3 + band - 2));
    EXPECT_EQ(rectOf(host.page.GetFilterBar()), CRect(3, band + 6, c.width, band + 36));
    EXPECT_EQ(rectOf(host.grid()), CRect(3, band + 36, c.width - 3, c.height - 3));
    CRect upper, lower;
    host.page.GetUpperGridRect(upper);
    host.page.GetLowerGridRect(lower);
    EXPECT_EQ(upper, CRect(3, 3, c.width - 215, band + 3));
    EXPECT_EQ(lower, rectOf(host.grid()));
  }
}


TEST(DrillTab, ANewRowIsStoredWhenItsLastNumberIsAccepted) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  const ROWCOL row = host.Entry();
  host.Pick(row, 1, u"Steel");
  host.Pick(row, 2, u"Steel 2");
  host.Pick(row, 3, u"Drill B");
  host.Pick(row, 4, u"Reamer");
  host.Type(row, 5, u"4.5");
  host.Type(row, 6, u"0.15");
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 0) << "nothing before S";
  EXPECT_EQ(host.Entry(), row);
  host.Type(row, 7, u"70");
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 1);
  ASSERT_EQ(host.Entry(), row + 1) << "a fresh entry row";
  EXPECT_GT(host.Id(row), 0) << "the new id in column 0";
  EXPECT_EQ(host.Cell(row + 1, 1), "<Class>");
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  const mvmDrillMachineCostInfo stored = t.Stored(host.Id(row));
  EXPECT_EQ(stored.material_id, t.steel2);
  EXPECT_EQ(stored.machine_id, t.drillB);
  EXPECT_EQ(stored.tool_type, 3);
  EXPECT_EQ(stored.stock_type_id, t.blockStockTypeId);
  EXPECT_DOUBLE_EQ(stored.D, 4.5);
  EXPECT_DOUBLE_EQ(stored.Fr, 0.15);
  EXPECT_DOUBLE_EQ(stored.S, 70.0);
  EXPECT_EQ(t.DrillRowCount(), 4);
}


TEST(DrillTab, AnEqualNewRowIsRefusedAndTheEntryRowEmptied) {
  Environment environment;
  ThreeRows t;
  t.AddDrill(t.alu1, t.drillB, 3, 2.00004, 0.3, 99.99996);
  t.Settle();
  PageHost host(t.counting.get());
  host.Show();
  const ROWCOL row = host.Entry();
  CString body;
  gridtestkit::AnswerMessage(body);
  // Each number within 0.0001 of the stored row's: the same row.
  host.TypeRow(u"Alu", u"Alu 1", u"Drill B", u"Reamer", u"2", u"0.3", u"100");
  EXPECT_EQ(body.ToUtf8(), "#4284");
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 0);
  EXPECT_EQ(host.Entry(), row) << "no row appended";
  EXPECT_EQ(host.Cell(row, 1) + "|" + host.Cell(row, 2) + "|" + host.Cell(row, 3) + "|" + host.Cell(row, 4) + "|" +
                host.Cell(row, 5) + "|" + host.Cell(row, 6) + "|" + host.Cell(row, 7),
            "<Class>||||||");
  EXPECT_EQ(t.real->GetUndoCount(), 0);
}

TEST(DrillTab, AStoredRowEditedIntoAnEqualRowIsRefusedAndPutBack) {
  struct Case {
    const char* scenario;
    std::function<void(PageHost&)> edit;
  } cases[] = {
      // Row 3 (Steel 2, Drill A, Twist drill, 6 / 0.2 / 90) against a row Steel 2, Drill B, Twist drill, 6 / 0.2 / 90.
      {"another machine", [](PageHost& h) { h.Pick(3, 3, u"Drill B"); }},
      // Against Steel 2, Drill A, Twist drill, 7 / 0.2 / 90: a number edit is checked too.
      {"another D", [](PageHost& h) { h.Type(3, 5, u"7"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows t;
    t.AddDrill(t.steel2, t.drillB, 1, 6.0, 0.2, 90.0);
    t.AddDrill(t.steel2, t.drillA, 1, 7.0, 0.2, 90.0);
    t.Settle();
    PageHost host(t.counting.get());
    host.Show();
    // The rows are ordered by class and material; the stored row under test is the first Steel 2 row.
    const ROWCOL row = 3;
    ASSERT_EQ(host.Id(row), t.steel2Row);
    CString body;
    gridtestkit::AnswerMessage(body);
    c.edit(host);
    EXPECT_EQ(body.ToUtf8(), "#4284");
    EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 0);
    EXPECT_EQ(host.Cell(row, 3) + "|" + host.Cell(row, 5), "Drill A|6.0000") << "the stored values are back";
    EXPECT_EQ(host.Id(row, 3), t.drillA);
    EXPECT_DOUBLE_EQ(t.Stored(t.steel2Row).D, 6.0);
    EXPECT_EQ(t.Stored(t.steel2Row).machine_id, t.drillA);
  }
}

TEST(DrillTab, NumberCellsTakeDigitsAndOneSeparatorOnly) {
  struct Case {
    const char* scenario;
    int delimiter;
    bool entryRow;          // typed into an empty entry-row cell, else into D of the stored Alu 1 row
    const char16_t* typed;
    const char* message;    // "" for none
    double stored;          // D of the Alu 1 row afterwards
    const char* shown;      // the cell afterwards
  } cases[] = {
      {"comma under ','", 1, false, u"1,5", "", 1.5, "1,5000"},
      {"point under '.'", 0, false, u"2.25", "", 2.25, "2.2500"},
      {"sign", 1, false, u"-1", "#4162", 8.0, "8,0000"},
      {"exponent", 1, false, u"1e3", "#4162", 8.0, "8,0000"},
      {"point under ','", 1, false, u"1.5", "#4162", 8.0, "8,0000"},
      {"two separators", 0, false, u"1.2.3", "#4162", 8.0, "8.0000"},
      {"a word", 0, false, u"abc", "#4162", 8.0, "8.0000"},
      {"clearing a stored value keeps it", 0, false, u"", "", 8.0, "8.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows t;
    PageHost host(t.counting.get(), c.delimiter);
    host.Show();
    const ROWCOL row = c.entryRow ? host.Entry() : 1;
    CString body;
    if (*c.message) gridtestkit::AnswerMessage(body);
    if (*c.typed) {
      host.Type(row, 5, c.typed);
    } else {
      // Select the cell's text and delete it, then leave the cell.
      host.grid().SetCurrentCell(row, 5);
      host.grid().SetFocus();
      TestInput::Key(VK_F2);
      TestInput::KeyWith(VK_CONTROL, 'A');
      TestInput::Key(VK_BACK);
      TestInput::Key(VK_TAB);
    }
    if (*c.message) TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_DOUBLE_EQ(t.Stored(t.alu1Row).D, c.stored);
    EXPECT_EQ(host.Cell(row, 5), c.shown);
    EXPECT_EQ(t.real->GetUndoCount(), c.stored != 8.0 ? 1 : 0);
  }
}

TEST(DrillTab, AnEmptyNumberCellLeftEmptyIsRefusedWithAMessage) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  const ROWCOL row = host.Entry();
  // The grid kit validates only a cell whose text changed; the check an edited, emptied cell gets:
  host.grid().SetCurrentCell(row, 5);
  CString body;
  gridtestkit::AnswerMessage(body);
  EXPECT_FALSE(host.grid().OnValidateCell(row, 5));
  EXPECT_EQ(body.ToUtf8(), "#4109");
  EXPECT_EQ(host.Cell(row, 5), "");
  EXPECT_TRUE(host.grid().IsCellAccepted()) << "refused once, then armed again";
}

TEST(DrillTab, DeletingThreeRowsIsOneUndoStep) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.grid().SetCurrentCell(1, 1);
  host.grid().SelectRange(CGXRange().SetRows(1, 3));
  host.grid().SetFocus();
  TestInput::Key(VK_DELETE);
  EXPECT_EQ(t.counting->Count("DeleteDrillOperationCost"), 3);
  EXPECT_EQ(t.DrillRowCount(), 0);
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  EXPECT_EQ(host.grid().GetRowCount(), 1u);
  host.grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(t.DrillRowCount(), 3);
  EXPECT_EQ(t.real->GetUndoCount(), 0);
  EXPECT_EQ(host.Column(2), "Alu 1,Steel 1,Steel 2,");
}

TEST(DrillTab, OneValuePastedIntoThreeRowsIsStoredAsOneStep) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.grid().SetCurrentCell(1, 6);
  host.grid().SelectRange(CGXRange(1, 6, 3, 6));
  gridtestkit::PutCsv(host.grid(), "0.75");
  host.grid().SetFocus();
  TestInput::KeyWith(VK_CONTROL, 'V');
  EXPECT_EQ(host.Column(6), "0.7500,0.7500,0.7500,");
  for (int32_t id : {t.alu1Row, t.steel1Row, t.steel2Row}) EXPECT_DOUBLE_EQ(t.Stored(id).Fr, 0.75);
  EXPECT_EQ(t.real->GetUndoCount(), 1) << "one paste, one undo step";
  host.grid().SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_DOUBLE_EQ(t.Stored(t.steel1Row).Fr, 0.1);
  EXPECT_EQ(host.Column(6), "0.3000,0.1000,0.2000,");
}

TEST(DrillTab, APasteWithOneBadTextChangesNothing) {
  Environment environment;
  ThreeRows t;
  PageHost host(t.counting.get());
  host.Show();
  host.grid().SetCurrentCell(1, 5);
  host.grid().SelectRange(CGXRange(1, 5, 2, 6));
  gridtestkit::PutCsv(host.grid(), "1,2\n-3,4\n");
  CString body;
  gridtestkit::AnswerMessage(body);
  host.grid().SendMessage(WM_COMMAND, 32891, 0);  // the menu's paste
  EXPECT_EQ(body.ToUtf8(), "#4099") << "a message says why";
  EXPECT_EQ(host.Column(5), "8.0000,5.0000,6.0000,");
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 0);
  EXPECT_EQ(t.real->GetUndoCount(), 0);
}

TEST(DrillTab, AFailingTemplateShowsOneMessageAndChangesNothing) {
  struct Case {
    const char* scenario;
    const char* failOn;
    std::function<void(PageHost&)> act;
    const char* materials;  // column 2 afterwards
  } cases[] = {
      {"storing a new row", "SetDrillOperationCost",
       [](PageHost& h) { h.TypeRow(u"Alu", u"Alu 1", u"Drill B", u"Tap", u"1", u"2", u"3"); },
       "Alu 1,Steel 1,Steel 2,Alu 1"},
      {"storing a changed row", "SetDrillOperationCost", [](PageHost& h) { h.Type(2, 5, u"9"); },
       "Alu 1,Steel 1,Steel 2,"},
      {"deleting the second of three rows", "DeleteDrillOperationCost",
       [](PageHost& h) {
         h.grid().SetCurrentCell(1, 1);
         h.grid().SelectRange(CGXRange().SetRows(1, 3));
         h.grid().SetFocus();
         TestInput::Key(VK_DELETE);
       },
       "Alu 1,Steel 1,Steel 2,"},
      {"undoing", "Undo", [](PageHost& h) { h.grid().SendMessage(WM_COMMAND, 32883, 0); },
       "Alu 1,Steel 1,Steel 2,"},
      {"pasting into three rows, the second write failing", "SetDrillOperationCost",
       [](PageHost& h) {
         h.grid().SetCurrentCell(1, 6);
         h.grid().SelectRange(CGXRange(1, 6, 3, 6));
         gridtestkit::PutCsv(h.grid(), "0.75");
         h.grid().SendMessage(WM_COMMAND, 32891, 0);
       },
       "Alu 1,Steel 1,Steel 2,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Environment environment;
    ThreeRows t;
    // One step to undo, so that undo reaches the template.
    t.real->PushUndoPoint();
    const int undoCount = t.real->GetUndoCount();
    PageHost host(t.counting.get());
    host.Show();
    t.counting->failOn = c.failOn;
    t.counting->failAt = std::string(c.failOn) == "DeleteDrillOperationCost" || std::string(c.scenario).find("pasting") == 0 ? 2 : 1;
    CString body;
    gridtestkit::AnswerMessage(body);
    c.act(host);
    EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
    EXPECT_EQ(t.DrillRowCount(), 3) << "the template is as before";
    EXPECT_DOUBLE_EQ(t.Stored(t.steel1Row).D, 5.0);
    EXPECT_EQ(t.real->GetUndoCount(), undoCount);
    EXPECT_EQ(host.Column(2).substr(0, std::string(c.materials).size()), c.materials) << "the grid shows the template";
    EXPECT_EQ(host.Column(5).substr(0, 21), "8.0000,5.0000,6.0000,");
    EXPECT_EQ(host.Column(6).substr(0, 21), "0.3000,0.1000,0.2000,");
    EXPECT_DOUBLE_EQ(t.Stored(t.alu1Row).Fr, 0.3) << "a write made before the failure is taken back";
  }
}

TEST(DrillTab, ACommentEditWritesTheStoredNumbersAtFullPrecision) {
  Environment environment;
  ThreeRows t;
  const int32_t id = t.AddDrill(t.alu1, t.drillB, 5, 0.12345, 0.000125, 1234.56789, u"old");
  t.Settle();
  PageHost host(t.counting.get());
  host.Show();
  ASSERT_EQ(host.Id(2), id);
  ASSERT_EQ(host.Cell(2, 5), "0.1235");
  // The comment is the last column: the edit ends with a click on another cell.
  host.grid().SetCurrentCell(2, 8);
  host.grid().SetFocus();
  TestInput::TypeText(u"new");
  ClickOperationCell(host.grid(), 1, 5);
  EXPECT_EQ(t.counting->Count("SetDrillOperationCost"), 1);
  const std::filesystem::path file = t.SaveCopy("drill-comment.mrvctm");
  EXPECT_EQ(SqliteOutput(file, "SELECT D, Fr, S, Comments FROM DrillOperationCost WHERE id = " + std::to_string(id)),
            "0.12345|0.000125|1234.56789|new");
  std::filesystem::remove(file);
}

TEST(DrillTab, ShipsItsPictureWithTheEditorLibrary) {
  Environment environment;
  // The library's own module beside the test program, as beside libRatebookEditor.so.
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0);
  const std::filesystem::path beside = std::filesystem::path(self).parent_path() / "RatebookEditor.mrvres";
  CString error;
  HINSTANCE module = mrv::res::LoadResourceModule(CString::FromUtf8(beside.string()), &error);
  ASSERT_NE(module, nullptr) << error.ToUtf8();
  HRSRC picture = ::FindResourceW(module, MAKEINTRESOURCEW(DrillTab::kPictureId), u"PNG");
  ASSERT_NE(picture, nullptr);
  EXPECT_GT(::SizeofResource(module, picture), 1000u);
  mrv::res::FreeResourceModule(module);
  OperationPageTemplate t;
  PageHost withPicture(t.counting.get());
  EXPECT_TRUE(withPicture.page.HasPicture());
}

TEST(DrillTab, PicturesOfTheFilledPageMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      Environment environment;
      mrv::ui::TextMeasure::SetRealFonts();
      ThreeRows t;
      PageHost host(t.counting.get(), 1, MulDiv(1000, dpi, 96), MulDiv(560, dpi, 96));
      host.Show();
      host.page.UpdateWindow();
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "DrillTab" + std::to_string(dpi), "drill");
    }
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace DrillTabTestFile
