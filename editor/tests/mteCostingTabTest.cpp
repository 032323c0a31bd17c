// The sheet-metal page base: the name and number validators, the number format handed to the grids, the
// text tables and the material filter combos filled from a real template.
#include <gtest/gtest.h>

#include <memory>

#include "RatebookStore.h"
#include "SheetMetalTemplateInterface.h"
#include "controls/mteFilterCombobox.h"
#include "grid/CGXControl.h"
#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "pages/mteCostingTab.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCostingTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using Weldment::mteCostingTab;
using Weldment::mteGridBase;

namespace {

// Binds the language module into a default constructor, because GridHost is default-constructed in
// the fixture below and the format test declares two of these grids without arguments. It adds no
// behaviour, so what the tests see is the base grid's.
class ValidatedGrid : public mteGridBase {
 public:
  ValidatedGrid() : mteGridBase(mtetest::LanguageModule(), nullptr) {}
};

// Row 1 a stored record (name, number, number), row 2 the entry row with its hint.
struct ValidatorFixture {
  // The page is built without a parent and without a template, so its answers depend only on the
  // grid below and on the settings a test applies.
  ValidatorFixture() : page(nullptr, u"Cuts", nullptr, mtetest::LanguageModule(), nullptr) {
    // The runner is shared static state and a new fixture is built for each table case, so scripts
    // and history left by the last case have to go first.
    ModalRunner::Reset();
    auto& g = host.grid;
    g.ApplyGridSettings();
    g.SetupGrid();
    g.SetColCount(3);
    g.SetRowCount(2);
    g.SetValueRange(CGXRange(1, 1), u"Steel");
    g.SetValueRange(CGXRange(1, 2), u"5");
    g.SetValueRange(CGXRange(2, 1), u"Click to add");
    // ApplyGeneralSettings reaches grids through this list. Without the entry the decimal comma
    // would be set on the page but not on the grid. The list holds a plain pointer, the grid stays
    // the host's.
    page.GetGridList().push_back(&g);
  }
  ~ValidatorFixture() {
    // Checked before the members go. The tests declare the fixture after SCOPED_TRACE, so a
    // failure reported here still names its scenario.
    EXPECT_EQ(ModalRunner::Failures(), 0);
    ModalRunner::Reset();
  }
  // Makes (row, col) current and types `text` into it without ending the edit.
  void Type(ROWCOL row, ROWCOL col, const CString& text) {
    // The ASSERT macros return from the function they stand in, which is why Type is void. A
    // failure there ends Type only, the calling test runs on. The edit is left open on purpose,
    // since the validators judge the text still in the cell's control.
    auto& g = host.grid;
    ASSERT_TRUE(g.SetCurrentCell(row, col));
    ASSERT_TRUE(g.StartEditingCurrentCell());
    g.GetCurrentCellControl()->SetCurrentText(text);
  }
  void UseDecimalComma() {
    // Delimiter 1 selects the comma and 0 the dot. The change goes through the page, so page and
    // grid agree on the separator.
    Weldment::mvcTemplateInfo info;
    info.delimiter = 1;
    page.ApplyGeneralSettings(info);
  }

  // The order matters: the services exist before the grid and the page are built, and the page,
  // which points to the grid, is destroyed before it.
  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::GridHost<ValidatedGrid> host;
  mteCostingTab page;
};

// Returns the texts in list order, so that comparing the vectors checks order and duplicates as
// well as content.
std::vector<CString> Items(Weldment::mteFilterCombobox& combo) {
  std::vector<CString> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString text;
    combo.GetLBText(i, text);
    items.push_back(text);
  }
  return items;
}

}  // namespace

// The answers are 0 for accepted, 3 for a row without a key and 4 for a text that is no number. On
// 4 the old value 5 comes back and column 2 stays current; on 3 the current cell moves to column
// 1, where the name is missing. The two key cases type a valid 3, so only the key can be the
// reason. With the comma set, 12,5 is stored as 12,5000 while 2.5 is refused.
TEST(mteCostingTab, ValidateNumberCellRefusesRowsWithoutKeyAndTextsThatAreNoNumber) {
  struct Case {
    const char* scenario;
    ROWCOL row;
    const char16_t* key;  // nullptr: leave the row's key as it is
    const char16_t* typed;
    bool comma;
    int answer;
    const char16_t* message;  // the box's text, nullptr: no box
    const char16_t* stored;   // the cell's value afterwards, nullptr: not checked
    ROWCOL currentCol;
  } cases[] = {
      {"number with the page's comma", 1, nullptr, u"12,5", true, 0, nullptr, u"12,5000", 2},
      {"whole number", 1, nullptr, u"7", false, 0, nullptr, u"7.0000", 2},
      {"empty text", 1, nullptr, u"", false, 0, nullptr, nullptr, 2},
      {"two separators", 1, nullptr, u"1.2.3", false, 4, u"#4099", u"5", 2},
      {"letters", 1, nullptr, u"abc", false, 4, u"#4099", u"5", 2},
      {"a sign", 1, nullptr, u"-1", false, 4, u"#4099", u"5", 2},
      {"an exponent", 1, nullptr, u"1e5", false, 4, u"#4099", u"5", 2},
      {"thousands separator", 1, nullptr, u"1,234.5", false, 4, u"#4099", u"5", 2},
      {"the other separator", 1, nullptr, u"2.5", true, 4, u"#4099", u"5", 2},
      {"key still the hint, other case", 2, u"CLICK TO ADD", u"3", false, 3, u"#4100", nullptr, 1},
      {"key empty", 2, u"", u"3", false, 3, u"#4100", nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ValidatorFixture f;
    if (c.comma) f.UseDecimalComma();
    if (c.key) f.host.grid.SetValueRange(CGXRange(c.row, 1), c.key);
    CString shown;
    // The box is modal, so its answer has to be queued before the validator runs. The handler
    // keeps the text for the comparison below and closes the box.
    if (c.message) ModalRunner::Expect([&](ModalContext& ctx) {
        shown = mtetest::BoxBody(ctx);
        ctx.End(0);
      });
    f.Type(c.row, 2, c.typed);
    // The message appears only with this switch on; the next test turns it off and gets the same
    // answer without a box.
    f.host.grid.EnableValidationMessage(TRUE);
    EXPECT_EQ(f.page.ValidateNumberCell(&f.host.grid, c.row, 2), c.answer);
    // A script still pending would mean that the expected box never came up.
    EXPECT_EQ(ModalRunner::Pending(), 0u);
    if (c.message) {
      EXPECT_EQ(shown, CString(c.message));
    }
    if (c.stored) {
      EXPECT_EQ(f.host.grid.GetValueRowCol(c.row, 2), CString(c.stored));
    }
    ROWCOL r = 0, col = 0;
    f.host.grid.GetCurrentCell(r, col);
    EXPECT_EQ(col, c.currentCol);
  }
}

// The switch silences only the box: the answer is still 4 and the stored 5 replaces the typed
// text.
TEST(mteCostingTab, ValidateNumberCellStaysSilentWhileTheKitValidatesTyping) {
  ValidatorFixture f;
  f.Type(1, 2, u"abc");
  f.host.grid.EnableValidationMessage(FALSE);
  EXPECT_EQ(f.page.ValidateNumberCell(&f.host.grid, 1, 2), 4);
  EXPECT_TRUE(ModalRunner::History().empty());
  EXPECT_EQ(f.host.grid.GetCellText(1, 2), CString(u"5")) << "the typed text is dropped";
}

// Blanks count as empty. The answer is 1 when there was no name and none was typed, 2 when a
// stored name was cleared and 0 when a name was typed. Only an empty neighbour is filled: beside
// Brass an empty cell becomes 0.0000, while a 5 stays.
TEST(mteCostingTab, ValidateCellTextTellsEmptyNamedAndClearedNames) {
  struct Case {
    const char* scenario;
    const char16_t* stored;
    const char16_t* typed;
    const char16_t* next;
    int answer;
    const char16_t* nextAfter;
  } cases[] = {
      {"nothing before, nothing typed", u"", u"  ", u"", 1, u""},
      {"a name typed: the empty number beside it becomes 0", u"", u"Brass", u"", 0, u"0.0000"},
      {"a name typed beside a number", u"Steel", u"Brass", u"5", 0, u"5"},
      {"a stored name cleared", u"Steel", u" ", u"5", 2, u"5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ValidatorFixture f;
    f.host.grid.SetValueRange(CGXRange(1, 1), c.stored);
    f.host.grid.SetValueRange(CGXRange(1, 2), c.next);
    f.Type(1, 1, c.typed);
    EXPECT_EQ(f.page.ValidateCellText(&f.host.grid, 1, 1), c.answer);
    EXPECT_EQ(f.host.grid.GetValueRowCol(1, 2), CString(c.nextAfter));
  }
}

TEST(mteCostingTab, ApplyGeneralSettingsHandsTheNumberFormatToEveryGrid) {
  ValidatedGrid first, second;
  mteCostingTab page(nullptr, u"General", nullptr, mtetest::LanguageModule(), nullptr);
  // The grids have no window here; being in the list is enough to receive the format.
  page.GetGridList() = {&first, &second};
  Weldment::mvcTemplateInfo info;
  info.delimiter = 1;
  info.currency_code = u"EUR";
  info.units = 1;
  page.ApplyGeneralSettings(info);
  for (ValidatedGrid* grid : {&first, &second}) {
    EXPECT_EQ(grid->GetDecimalSeparator(), CString(u","));
    EXPECT_EQ(grid->GetCurrencyText(), CString(u"EUR"));
    EXPECT_EQ(grid->GetNumberFormatFlag(), 1);
  }
  // A second call has to overwrite the first, so going back to 0 restores the dot and clears the
  // grids' format flag.
  info.delimiter = 0;
  info.units = 0;
  page.ApplyGeneralSettings(info);
  EXPECT_EQ(page.GetDecimalSeparator(), CString(u"."));
  EXPECT_EQ(second.GetNumberFormatFlag(), 0);
  EXPECT_EQ(page.GetUnits(), 0) << "no template";
}

TEST(mteCostingTab, TextTablesAndOperationTypeUnits) {
  auto units = std::make_shared<mtetest::FakeUnitSystem>();
  mtetest::ServicesScope services({nullptr, nullptr, units, nullptr});
  mteCostingTab page(nullptr, u"Custom", nullptr, mtetest::LanguageModule(), nullptr);
  // The lookups below read the tables these four calls fill, texts and ids separately for each
  // kind.
  page.InitOperationTypeTexts();
  page.InitOperationTypeIds();
  page.InitCostBasisTexts();
  page.InitCostBasisIds();
  EXPECT_EQ(page.LookupTextById(7), CString(u"#32939"));
  EXPECT_EQ(page.LookupIdByText(u"#4083"), 4);
  EXPECT_EQ(page.LookupIdByText(u"#4170"), -1) << "type 5 is the machining pages' only";
  EXPECT_EQ(page.LookupCostBasisText(2), CString(u"#4033"));
  EXPECT_EQ(page.LookupCostBasisId(u"#4031"), 0);
  EXPECT_EQ(page.GetCustomOperationFlagText(1), CString(u"#4076"));
  EXPECT_EQ(page.GetCustomOperationFlagText(0), CString(u"#4077"));
  EXPECT_TRUE(page.IsFlagSetText(u"#4076"));
  EXPECT_FALSE(page.IsFlagSetText(u"#4077"));
  // Types 5 and 6 share the second part u255, the other six each have their own.
  const std::pair<int, const char16_t*> unitsByType[] = {{0, u"u7/u2"}, {1, u"u7/u1"},  {2, u"u7/u4"},
                                                         {3, u"u7/u0"}, {4, u"u7/u3"},  {5, u"u7/u255"},
                                                         {7, u"u7/u17"}, {6, u"u7/u255"}};
  for (const auto& [type, text] : unitsByType) EXPECT_EQ(page.GetOperationTypeUnitText(type), CString(text)) << type;
}

TEST(mteCostingTab, MaterialFilterCombosListTheTemplatesClassesAndMaterials) {
  // The store comes from a factory function, so its matching function is the deleter. Declared
  // first, it outlives the template made from it.
  std::shared_ptr<TemplateManagerInterface> manager(RatebookStore_Create(), RatebookStore_Destroy);
  ASSERT_NE(manager, nullptr);
  std::unique_ptr<TemplateInterface> made = manager->CreateTemplate(0);
  auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTemplateInterface*>(made.get());
  ASSERT_NE(sheetMetal, nullptr);
  // Steel comes twice with Alu between, so the class list must merge duplicates, and the order by
  // class differs from the order of insertion.
  const std::pair<const char16_t*, const char16_t*> materials[] = {
      {u"Steel", u"S235"}, {u"Alu", u"AlMg3"}, {u"Steel", u"S355"}};
  for (const auto& [cls, name] : materials) {
    Weldment::mvcMaterialFullInfo info;
    info.name = name;
    info.specific_name = name;
    info.general_name = cls;
    info.material_db_name = u"Lib";
    sheetMetal->SetMaterial(info, 0);
  }
  // The expected order is the template's own class order.
  std::vector<std::pair<int32_t, CString>> classes;
  // The row is declared in the loop condition, so each pass reads the next one and an empty result
  // ends the loop.
  for (auto reader = sheetMetal->GetMaterialClasses(); auto row = reader->GetNext();) classes.push_back(*row);
  ASSERT_EQ(classes.size(), 2u);
  // The no-filter entry leads the list and is followed by the materials of each class in turn.
  std::vector<CString> everything{u"#4078"};
  for (const auto& [id, name] : classes)
    for (auto reader = sheetMetal->GetMaterialsOfClass(id); auto row = reader->GetNext();) everything.push_back(row->second);

  mtetest::TopWindow top;
  mteCostingTab page(nullptr, u"Materials", sheetMetal, mtetest::LanguageModule(), nullptr);
  Weldment::mteFilterCombobox classCombo(nullptr, nullptr, 1), materialCombo(nullptr, nullptr, 2);
  classCombo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), &top.window, 501);
  materialCombo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), &top.window, 502);

  page.FillMaterialClassCombo(&classCombo);
  EXPECT_EQ(Items(classCombo), (std::vector<CString>{u"#4078", classes[0].second, classes[1].second}));
  EXPECT_EQ(classCombo.GetCurSel(), 0);

  page.FillMaterialComboFor(&materialCombo, &classCombo);
  EXPECT_EQ(Items(materialCombo), everything) << "the no-filter class lists every class's materials, class by class";

  // Item 0 is the no-filter entry, so class n sits at n + 1. If Steel is the first class, this is
  // 1 and classes[steel - 1] is its record.
  const int steel = classes[0].second == CString(u"Steel") ? 1 : 2;
  classCombo.SetCurSel(steel);
  EXPECT_EQ(page.GetComboSelectedData(&classCombo), static_cast<DWORD_PTR>(classes[steel - 1].first));
  // The item data has to be read while the combo still lists all materials. Remembering data
  // instead of a position matters because S355 can move: with Alu as the first class it goes from
  // item 3 to item 2.
  materialCombo.SetRememberedData(materialCombo.GetItemData(materialCombo.FindStringExact(-1, u"S355")));
  page.FillMaterialComboFor(&materialCombo, &classCombo);
  EXPECT_EQ(Items(materialCombo), (std::vector<CString>{u"#4078", u"S235", u"S355"}));
  CString picked;
  materialCombo.GetLBText(materialCombo.GetCurSel(), picked);
  EXPECT_EQ(picked, CString(u"S355")) << "the remembered material is selected again";

  // Without a class combo only the no-filter entry remains, and it is selected.
  page.FillMaterialComboFor(&materialCombo, nullptr);
  EXPECT_EQ(Items(materialCombo), std::vector<CString>{u"#4078"});
  EXPECT_EQ(materialCombo.GetCurSel(), 0);
  EXPECT_EQ(page.GetComboSelectedData(nullptr), 0u);
  classCombo.DestroyWindow();
  materialCombo.DestroyWindow();
}

}  // namespace mteCostingTabTestFile
