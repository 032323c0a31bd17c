// The sheet-metal cut page in its document, on the real template store: the two forms of the cut method
// grid, the cost rows with their values and units, the filters and the entry row, the cost checks, key
// changes, deletions, pastes and the cut methods. Editing goes through the window layer's simulated input.
#include <gtest/gtest.h>

#include "CutCopyAsTab.h"
#include "CutTab.h"
#include "GridTestKit.h"
#include "SheetMetalDocumentTestSupport.h"
#include "ThicknessTab.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteGridBase.h"
#include "mvuTextHelpers.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace CutTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::mvcOperationCostKey;
using Weldment::SheetMetal::CutTab;

namespace {

// The name also serves as the specific name. The id is left unset, because the store assigns it
// when the fixture adds the record.
Weldment::mvcMaterialFullInfo CutMaterial(const char16_t* name, const char16_t* cls) {
  Weldment::mvcMaterialFullInfo record;
  record.name = name;
  record.specific_name = name;
  record.general_name = cls;
  record.material_db_name = u"morvane materials";
  return record;
}

// Two classes of two materials each (Steel: S235, S355; Brass: CuZn37, CuZn39), every material with material
// costs at two thicknesses (1.5 and 2, or gauges 12 and 14), two cut methods of each type (Laser and Plasma
// of type 1, Shear and Nibble of type 2), Laser the default cut. S235 is priced for every thickness and
// method (value 1, unit 1, type-2 methods unit 0); CuZn37 at the first thickness with Laser (0.0123456 per
// length unit 2, extra cost 2.5) and Shear (3.5). Everything else is open.
struct CutFixture : mtetest::SheetMetalScope {
  // Writes straight to the store before the page is shown. The settings come first, because units
  // decide between gauges and metric thicknesses, and the input method decides which kind of
  // method record is added.
  explicit CutFixture(int units = 1, int inputMethod = 0, int delimiter = 0,
                      HINSTANCE language = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(language) {
    document->NewTemplate();
    auto* t = Template();
    Weldment::mvcTemplateInfo info;
    // Reads the settings before changing three of them, so the other fields keep the values of the
    // new template.
    t->GetTemplateInfo(info);
    info.units = units;
    info.input_method = inputMethod;
    info.delimiter = delimiter;
    t->SetTemplateInfo(info);
    for (auto record : {CutMaterial(u"S235", u"Steel"), CutMaterial(u"S355", u"Steel"), CutMaterial(u"CuZn37", u"Brass"),
                        CutMaterial(u"CuZn39", u"Brass")}) {
      // SetMaterial fills in record.id, which is why the loop takes its records by value and reads
      // the id afterwards.
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
    // Whether gauge or metric, the list ends up holding two thickness ids, so tests can use
    // indexes 0 and 1 in either unit system.
    if (units == 0) {
      for (const char16_t* gauge : {u"12", u"14"}) {
        Weldment::GaugeTuple made{0, gauge};
        t->SetEnglishThickness(made);
        thicknesses.push_back(std::get<0>(made));
      }
    } else {
      for (double value : {1.5, 2.0}) {
        Weldment::ThicknessTuple made{0, value};
        t->SetMetricThickness(made);
        thicknesses.push_back(std::get<0>(made));
      }
    }
    // Gives each of the four materials a cost at both thicknesses, eight rows in all, so that each
    // pair exists as something a cut can be priced for.
    for (int32_t material : materials)
      for (int32_t thickness : thicknesses) {
        Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
        t->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
      }
    // The order matters: Price() and the tests rely on indexes 0 and 1 being type 1 and indexes 2
    // and 3 being type 2.
    const std::pair<const char16_t*, int> methodList[] = {{u"Laser", 1}, {u"Plasma", 1}, {u"Shear", 2}, {u"Nibble", 2}};
    for (const auto& [name, type] : methodList) methods.push_back(AddMethod(name, type, inputMethod));
    t->SetDefaultOperation(1, methods[0]);
    // S235 gets 2 thicknesses times 4 methods, 8 rows. With the two CuZn37 rows below that makes
    // the 10 cost rows the tests count on, 11 with the entry row.
    for (int32_t thickness : thicknesses)
      for (size_t m = 0; m < methods.size(); ++m) Price(materials[0], thickness, methods[m], 1.0, 0.0, m < 2 ? 1 : 0);
    // 0.0123456 has more digits than either cell format shows, so a test can tell the stored value
    // from one read back out of a cell.
    Price(materials[2], thicknesses[0], methods[0], 0.0123456, 2.5, 2);
    Price(materials[2], thicknesses[0], methods[2], 3.5, 0.0, 0);
    // Closes the setup with an undo point, so that undoing in a test returns to this state and
    // does not run into the fixture's own writes.
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  // The two input methods store different records: 1 takes machine and labour rates with a setup
  // time, 0 a single setup cost. Pass the template's own input method. The returned id is the one
  // the store filled in.
  int32_t AddMethod(const char16_t* name, int type, int inputMethod) {
    if (inputMethod == 1) {
      Weldment::mvcMachineInfo method;
      method.name = name;
      method.type = type;
      method.machine_cost = 60;
      method.labor_cost = 40;
      method.setup_time = 0.25;
      method.setup_distribution = 2;
      Template()->SetOperation(method);
      return method.id;
    }
    Weldment::mvcOperationInfo method;
    method.name = name;
    method.type = type;
    method.setup_cost = 12.5;
    method.setup_distribution = 2;
    Template()->SetSetupOperation(method);
    return method.id;
  }
  // Writes a cost directly to the store, past the page and without adding an undo step. The type
  // comes from the method's index, so the methods list must already be filled; a method added
  // later counts as type 1.
  void Price(int32_t material, int32_t thickness, int32_t method, double value, double extra, int unit) {
    const int type = method == methods[2] || method == methods[3] ? 2 : 1;
    Weldment::OperationCostRow row{mvcOperationCostKey{material, thickness, method}, 0, u"", u"", u"", u"", value,
                                   extra, type, unit, 0};
    Template()->SetOperationCost(row, mvcOperationCostKey{});
  }
  // Shows the cut page and takes the current undo count as the base, so Undos() counts only what
  // follows. A second call sets the base anew.
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4014)));
    undoBase = Template()->GetUndoCount();
  }
  // Finds the page by its title on each call. The result is dereferenced directly, so the document
  // must already have the cut page.
  CutTab& Page() { return *dynamic_cast<CutTab*>(document->FindTabByName(mvuLoadString(module, 4014))); }
  Weldment::mteCutsMainGrid& Costs() { return Page().GetCostGrid(); }
  // Chooses the grid at the time of the call, because the page swaps its method grid when the
  // input method changes. Don't keep the reference across such a change.
  Weldment::mteGridBase& Methods() {
    if (Page().GetInputMethod() == 1) return Page().GetMethodTimeGrid();
    return Page().GetMethodGrid();
  }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  // "material/thickness/method=value,extra,unit" of every cut cost, in key order.
  std::string Stored() {
    // The map sorts by the numeric ids of material, thickness and method, so the text doesn't
    // depend on the order in which the reader delivers rows.
    std::map<std::tuple<int, int, int>, std::string> rows;
    for (auto reader = Template()->GetOperationCostTable(0, 0, 0, 0, 3); auto r = reader->GetNext();) {
      char text[80];
      // %g gives six significant digits without trailing zeros: 0.0123456 stays as it is, 3.5
      // stays 3.5 and 0.00001 becomes 1e-05. The expected strings in the tests are written in this
      // form.
      std::snprintf(text, sizeof text, "%g,%g,%d", std::get<6>(*r), std::get<7>(*r), std::get<9>(*r));
      rows[{std::get<0>(*r).material_id, std::get<0>(*r).thickness_id, std::get<0>(*r).operation_id}] = text;
    }
    std::string out;
    for (const auto& [key, value] : rows)
      out += (out.empty() ? "" : " ") + std::to_string(std::get<0>(key)) + "/" + std::to_string(std::get<1>(key)) +
             "/" + std::to_string(std::get<2>(key)) + "=" + value;
    return out;
  }
  // Joins the displayed cell texts from column 1 on, so a test compares formatting and rounding as
  // the user sees them, not the stored numbers.
  static std::string Row(Weldment::mteGridBase& grid, ROWCOL row, ROWCOL last) {
    std::string out;
    for (ROWCOL col = 1; col <= last; ++col) out += (col > 1 ? "|" : "") + grid.GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  // The seven columns are class, material, thickness, method, value, unit and extra cost.
  std::string CostRow(ROWCOL row) { return Row(Costs(), row, 7); }
  // The time form has seven columns, the cost form four.
  std::string MethodRow(ROWCOL row) { return Row(Methods(), row, Page().GetInputMethod() == 1 ? 7 : 4); }
  // The first cost row of that material and method, 0 when none.
  ROWCOL FindCostRow(const char* material, const char* method) {
    // Compares displayed texts and stops before the last row, which is the entry row.
    for (ROWCOL r = 1; r < Costs().GetRowCount(); ++r)
      if (Costs().GetValueRowCol(r, 2).ToUtf8() == material && Costs().GetValueRowCol(r, 4).ToUtf8() == method)
        return r;
    return 0;
  }
  // Gives the centre of the cell in screen coordinates for a simulated click, so the cell must lie
  // inside the visible part of the grid.
  POINT CellPoint(Weldment::mteGridBase& grid, ROWCOL r, ROWCOL c) {
    const CRect rect = grid.CalcRectFromRowCol(r, c);
    return TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  // Here thickness is column 3 and method column 4. The array starts at 0, hence col - 1; pass
  // only the key columns 1 to 4.
  Weldment::mteGridCmb* KeyCombo(ROWCOL col) {
    auto& g = Costs();
    Weldment::mteGridCmb* combos[] = {g.GetClassCombo(), g.GetMaterialCombo(), g.GetThicknessCombo(),
                                      g.GetOperationCombo()};
    return combos[col - 1];
  }
  static std::string Items(CComboBox& combo) {
    std::string out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString item;
      combo.GetLBText(i, item);
      out += (i ? "," : "") + item.ToUtf8();
    }
    return out;
  }
  // Clicking the cell makes the grid fill the combo for that row, so the list read afterwards
  // holds what is open right now. The cell stays open: follow with Take() to choose or Escape to
  // leave.
  std::string Offered(ROWCOL row, ROWCOL col) {
    TestInput::ClickAt(CellPoint(Costs(), row, col));
    TestInput::Pump();
    return Items(*KeyCombo(col));
  }
  // Chooses from the list that is already open, so the cell must have been entered first. An entry
  // that isn't offered fails the test.
  void Take(ROWCOL col, const CString& text) {
    Weldment::mteGridCmb* combo = KeyCombo(col);
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    // Walks to the target with arrow keys, as a user would. From entry 0 to entry 2 it sends two
    // DOWNs, and with nothing selected, index -1, it sends three. The UP loop reads the selection
    // again and does nothing if the target is reached.
    for (int i = combo->GetCurSel(); i < target; ++i) TestInput::Key(VK_DOWN);
    for (int i = combo->GetCurSel(); i > target; --i) TestInput::Key(VK_UP);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  void Pick(ROWCOL row, ROWCOL col, const CString& text) {
    Offered(row, col);
    Take(col, text);
  }
  void Type(Weldment::mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text) {
    grid.SetCurrentCell(row, col);
    grid.SetFocus();
    // Sending no text would leave the cell unchanged. Typing a character and deleting it makes the
    // cell edited and empty, which is the case the caller wants.
    if (text.IsEmpty()) {
      TestInput::TypeText(u"x");
      TestInput::Key(VK_BACK);
    } else {
      TestInput::TypeText(text.GetString());
    }
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
  // SetCurSel alone sends no notification, so the list is opened and closed around it to let the
  // page notice the new choice.
  void Filter(int id, const CString& text) {
    Weldment::mteFilterCombobox* combo = Page().GetFilter(id);
    ASSERT_NE(combo, nullptr);
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
    combo->ShowDropDown(TRUE);
    combo->SetCurSel(target);
    combo->ShowDropDown(FALSE);
    TestInput::Pump();
  }
  std::string FilterItems(int id) { return Items(*Page().GetFilter(id)); }
  // Returns an empty text when nothing is selected, as GetLBText needs a valid index.
  std::string FilterSelection(int id) {
    auto* combo = Page().GetFilter(id);
    CString text;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return text.ToUtf8();
  }
  // The delete confirmation is a static setting shared by the grids. It is off only during the
  // command, so no box waits for an answer, and is then switched on again for later tests.
  void DeleteRows(Weldment::mteGridBase& grid, ROWCOL first, ROWCOL last) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
    grid.SelectRange(CGXRange().SetRows(first, last));
    grid.SendMessage(WM_COMMAND, 32887, 0);
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }
  // The entry row is the last row and is hidden instead of removed, so it still counts in
  // GetRowCount().
  bool EntryRowShown() { return !Costs().IsRowHidden(Costs().GetRowCount()); }

  // Store ids in the order of creation. Tests use the positions: materials 0 to 3 are S235, S355,
  // CuZn37 and CuZn39; methods 0 to 3 are Laser, Plasma, Shear and Nibble.
  std::vector<int32_t> materials, thicknesses, methods;
  int undoBase = 0;
};

// Prepares the answer to the next modal box and copies its text. Call it before the action that
// opens the box. The string is captured by reference and must live until then; it stays empty if
// no box appears.
void ExpectCutBox(CString& shown) {
  ModalRunner::Expect([&shown](ModalContext& ctx) {
    shown = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
}

}  // namespace

TEST(CutTab, LoadsTheMethodGridOfTheInputMethodAndTheCostRowsWithTheirValuesAndUnits) {
  struct Case {
    int units;
    int inputMethod;
    const char* firstMethod;
    const char* brassLaser;
    const char* brassShear;
  };
  // Values with 6 decimals for metric templates priced by cost, else 4; units 1-3 show the rate of currency
  // over length kinds 0, 20 and 23, unit 0 an empty cell; the extra cost with 4 decimals.
  const Case cases[] = {
      {1, 0, "\x20|Laser|#4370|12.5000", "Brass|CuZn37|1.5000|Laser|0.012346|u7/u20|2.5000",
       "Brass|CuZn37|1.5000|Shear|3.500000||0.0000"},
      {1, 1, "\x20|Laser|#4370|60.0000|40.0000|0.2500|#4033", "Brass|CuZn37|1.5000|Laser|0.0123|u7/u20|2.5000",
       "Brass|CuZn37|1.5000|Shear|3.5000||0.0000"},
      {0, 0, "\x20|Laser|#4370|12.5000", "Brass|CuZn37|12.0|Laser|0.0123|u7/u20|2.5000",
       "Brass|CuZn37|12.0|Shear|3.5000||0.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("units " + std::to_string(c.units) + ", input method " + std::to_string(c.inputMethod));
    CutFixture f(c.units, c.inputMethod);
    f.Show();
    CWnd* item = f.Page().GetDlgItem(CutTab::kMethodGridId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_hWnd, f.Methods().m_hWnd) << "the method grid of the input method sits on item 4008";
    ASSERT_EQ(f.Methods().GetRowCount(), 5u) << "four methods and the entry row";
    EXPECT_EQ(f.MethodRow(1), c.firstMethod);
    // Column 1 holds a single space for the default cut and nothing for the others, which is why
    // the expected first row starts with a space.
    EXPECT_EQ(f.Methods().GetValueRowCol(2, 1), u"") << "only the default cut is marked";
    EXPECT_EQ(f.Methods().GetValueRowCol(3, 3), u"#4083");
    ASSERT_EQ(f.Costs().GetRowCount(), 11u) << "ten costs and the entry row";
    // The stored 0.0123456 shows as 0.012346 with six decimals and as 0.0123 with four.
    EXPECT_EQ(f.CostRow(f.FindCostRow("CuZn37", "Laser")), c.brassLaser);
    EXPECT_EQ(f.CostRow(f.FindCostRow("CuZn37", "Shear")), c.brassShear);
    EXPECT_TRUE(f.Page().GetCostRowKey(1).has_value());
    EXPECT_FALSE(f.Page().GetCostRowKey(11).has_value()) << "the entry row";
    EXPECT_TRUE(f.EntryRowShown());
    EXPECT_EQ(f.Undos(), 0) << "loading writes nothing";
  }
}

// The lookup finds the cut page from a grid lying on it. The page itself, a null pointer and a
// grid on another page each give null.
TEST(mteCostingTab, GetParentCutTabFindsTheCutPageOfItsGridsOnly) {
  CutFixture f(1, 0);
  f.Show();
  EXPECT_EQ(Weldment::mteCostingTab::GetParentCutTab(&f.Costs()), &f.Page());
  EXPECT_EQ(Weldment::mteCostingTab::GetParentCutTab(&f.Methods()), &f.Page());
  EXPECT_EQ(Weldment::mteCostingTab::GetParentCutTab(&f.Page()), nullptr) << "the page's parent is no cut page";
  EXPECT_EQ(Weldment::mteCostingTab::GetParentCutTab(nullptr), nullptr);
  ASSERT_TRUE(f.document->ShowPage(mvuLoadString(f.module, 4013)));
  auto* thickness = dynamic_cast<Weldment::SheetMetal::ThicknessTab*>(f.document->FindTabByName(mvuLoadString(f.module, 4013)));
  ASSERT_NE(thickness, nullptr);
  CWnd* grid = &thickness->GetGrid();
  EXPECT_EQ(Weldment::mteCostingTab::GetParentCutTab(grid), nullptr) << "a grid of another page";
}

// The methods are deleted first because the input method may change only while there is no cut
// method. Going 1, 0, 1 covers the swap in both directions and a return to a grid that was already
// replaced once.
TEST(CutTab, ShowingThePageAfterTheInputMethodChangedPutsTheOtherMethodGridOnItsItem) {
  CutFixture f;
  for (int32_t method : f.methods) f.Template()->DeleteOperation(method);
  f.Show();
  EXPECT_EQ(f.Page().GetDlgItem(CutTab::kMethodGridId)->m_hWnd, f.Page().GetMethodGrid().m_hWnd);
  for (int inputMethod : {1, 0, 1}) {
    SCOPED_TRACE(inputMethod);
    Weldment::mvcTemplateInfo info;
    f.Template()->GetTemplateInfo(info);
    info.input_method = inputMethod;
    f.Template()->SetTemplateInfo(info);
    // Another page is shown in between so that coming back makes the cut page take up the changed
    // setting.
    ASSERT_TRUE(f.document->ShowPage(mvuLoadString(f.module, 4016)));
    f.Show();
    // The cast gives both branches the common base type that the conditional expression needs.
    Weldment::mteGridBase& shown = inputMethod == 1 ? static_cast<Weldment::mteGridBase&>(f.Page().GetMethodTimeGrid())
                                                    : f.Page().GetMethodGrid();
    Weldment::mteGridBase& other = inputMethod == 1 ? static_cast<Weldment::mteGridBase&>(f.Page().GetMethodGrid())
                                                    : f.Page().GetMethodTimeGrid();
    EXPECT_EQ(f.Page().GetDlgItem(CutTab::kMethodGridId)->m_hWnd, shown.m_hWnd);
    // The unused grid must have no window at all, or two grids would compete for the same dialog
    // item.
    EXPECT_EQ(other.m_hWnd, nullptr);
    EXPECT_EQ(shown.GetRowCount(), 1u) << "only the entry row";
    if (inputMethod == 1) {
      EXPECT_EQ(shown.GetValueRowCol(0, 2), u"#4154");
    }
  }
}

TEST(CutTab, FilterFourKeepsItsPairsThroughARefillAndSetsTheCostHeader) {
  CutFixture f;
  f.Show();
  EXPECT_EQ(f.FilterItems(CutTab::kOperationFilter), "#4078,#4087,#4086,Laser,Plasma,Shear,Nibble");
  struct Case {
    const char* entry;
    std::pair<int32_t, int32_t> filter;
    ROWCOL rows;  // cost rows and the entry row
    const char* header;
  };
  // The pair is method id and cut type; id 0 stands for a whole type and type 3 for both. Type 1
  // has four S235 rows and CuZn37/Laser, which with the entry row gives 6. Plasma has just the two
  // S235 rows, so 3.
  const Case cases[] = {
      {"#4087", {0, 1}, 6, "#4022 (u7/u0)"},
      {"#4086", {0, 2}, 6, "#4022 (u7/u3)"},
      {"Plasma", {f.methods[1], 1}, 3, "#4022 (u7/u0)"},
      {"#4078", {0, 3}, 11, "#4022 (u7/u28)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    f.Filter(CutTab::kOperationFilter, CString::FromUtf8(c.entry));
    EXPECT_EQ(f.Page().GetOperationFilter(), c.filter);
    EXPECT_EQ(f.Costs().GetRowCount(), c.rows);
    EXPECT_EQ(f.Costs().GetValueRowCol(0, 5).ToUtf8(), c.header);
    // A refill (as after a stored method) selects the same entry and keeps the pair.
    f.Page().RebuildFilterLists(0);
    EXPECT_EQ(f.FilterSelection(CutTab::kOperationFilter), c.entry);
    EXPECT_EQ(f.Page().GetOperationFilter(), c.filter);
    EXPECT_EQ(f.Costs().GetRowCount(), c.rows);
  }
}

// In the time form the cost column holds a speed. Type 1 has its own caption; type 2 and the
// unfiltered list share the other one and differ only in the length unit.
TEST(CutTab, TheTimeFormHeadsTheCostColumnAsASpeedByCutType) {
  CutFixture f(1, 1);
  f.Show();
  const std::pair<const char*, const char*> cases[] = {
      {"#4087", "#4168 (u12/u0)"}, {"#4086", "#4529 (u12/u3)"}, {"#4078", "#4529 (u12/u28)"}};
  for (const auto& [entry, header] : cases) {
    f.Filter(CutTab::kOperationFilter, CString::FromUtf8(entry));
    EXPECT_EQ(f.Costs().GetValueRowCol(0, 5).ToUtf8(), header) << entry;
  }
}

TEST(CutTab, OffersOnlyUnpricedCombinationsAndShowsTheEntryRowWhileOneIsLeft) {
  CutFixture f;
  f.Show();
  const ROWCOL entry = f.Costs().GetRowCount();
  // Steel is still offered although S235 is fully priced, because S355 is open. The first entry of
  // each list is the hint text.
  EXPECT_EQ(f.Offered(entry, 1), "#4171,Brass,Steel");
  f.Take(1, u"Steel");
  EXPECT_EQ(f.Offered(entry, 2), "#4174,S355") << "S235 is priced for every thickness and method";
  f.Take(2, u"S355");
  EXPECT_EQ(f.Offered(entry, 3), "#4287,1.5000,2.0000");
  f.Take(3, u"1.5000");
  EXPECT_EQ(f.Offered(entry, 4), "#4286,Laser,Nibble,Plasma,Shear");
  // Leaves the open method list without choosing, so the filter change below starts from a closed
  // cell.
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();

  // Filter 4 on one cut type: only its open methods; on a single method the entry row is preset and locked.
  f.Filter(CutTab::kOperationFilter, u"#4086");
  // The filter changes the number of rows, so the index of the entry row has to be read again.
  const ROWCOL typed = f.Costs().GetRowCount();
  f.Pick(typed, 1, u"Brass");
  f.Pick(typed, 2, u"CuZn37");
  f.Pick(typed, 3, u"1.5000");
  EXPECT_EQ(f.Offered(typed, 4), "#4286,Nibble") << "Shear is priced for CuZn37 at 1.5";
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  // With a single method as filter, the method cell of the entry row is filled in and read-only,
  // and so is that cell in the stored rows. Otherwise an edit could move a row out of the filtered
  // view.
  f.Filter(CutTab::kOperationFilter, u"Plasma");
  const ROWCOL preset = f.Costs().GetRowCount();
  EXPECT_EQ(f.Costs().GetValueRowCol(preset, 4), u"Plasma");
  CGXStyle style;
  f.Costs().GetStyleRowCol(preset, 4, style);
  EXPECT_TRUE(style.GetReadOnly());
  f.Costs().GetStyleRowCol(1, 4, style);
  EXPECT_TRUE(style.GetReadOnly()) << "the filtered key part of a stored row";
  f.Costs().GetStyleRowCol(1, 3, style);
  EXPECT_FALSE(style.GetReadOnly()) << "the others stay open";

  // S235 is priced throughout: no entry row; with the material filter back on any it returns.
  f.Filter(CutTab::kOperationFilter, u"#4078");
  f.Filter(CutTab::kMaterialFilter, u"S235");
  EXPECT_EQ(f.FilterSelection(CutTab::kClassFilter), "Steel") << "the material's class";
  EXPECT_FALSE(f.EntryRowShown());
  f.Filter(CutTab::kMaterialFilter, u"#4078");
  EXPECT_TRUE(f.EntryRowShown());

  // A template without cut methods shows no entry row.
  for (int32_t method : f.methods) f.Template()->DeleteOperation(method);
  // The methods were deleted directly in the store, so the page has to be told to rebuild before
  // its grids are checked.
  f.Page().RebuildFilterLists(1);
  EXPECT_EQ(f.Methods().GetRowCount(), 1u) << "only the method entry row";
  EXPECT_FALSE(f.EntryRowShown());
}

// The smallest accepted cost depends on the decimals shown. With six decimals 0.00001 is accepted
// and 0.0000001 refused; the time form has four, so 0.0001 is accepted and 0.00001 refused.
TEST(CutTab, CostsAreNumbersAboveTheResolutionOfTheirDecimalsInTheTemplatesSeparator) {
  struct Case {
    int inputMethod;
    int delimiter;
    ROWCOL col;
    const char* typed;
    const char* message;  // "" none
    const char* stored;   // CuZn37/Shear afterwards: value,extra,unit (loaded 3.5,0,0)
  };
  const Case cases[] = {
      {0, 0, 5, "0", "#4105", "3.5,0,0"},
      {0, 0, 5, "0.00001", "", "1e-05,0,0"},
      {1, 0, 5, "0.00001", "#4105", "3.5,0,0"},
      {1, 0, 5, "0.0001", "", "0.0001,0,0"},
      {0, 0, 5, "0.0000001", "#4105", "3.5,0,0"},
      {0, 1, 5, "2,5", "", "2.5,0,0"},
      {0, 1, 5, "2.5", "#4099", "3.5,0,0"},
      {0, 0, 5, "2,5", "#4099", "3.5,0,0"},
      {0, 0, 5, "1.2.3", "#4099", "3.5,0,0"},
      {0, 0, 5, "-2", "#4099", "3.5,0,0"},
      {0, 0, 5, "", "", "3.5,0,0"},  // a cleared stored cost comes back, the template keeps it
      {0, 0, 7, "cheap", "#4099", "3.5,0,0"},
      {0, 0, 7, "1.25", "", "3.5,1.25,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " into column " + std::to_string(c.col) + ", input method " +
                 std::to_string(c.inputMethod) + ", delimiter " + std::to_string(c.delimiter));
    CutFixture f(1, c.inputMethod, c.delimiter);
    f.Show();
    const ROWCOL row = f.FindCostRow("CuZn37", "Shear");
    CString shown;
    // A box is expected only where the case names a message. In the other cases the text stays
    // empty and is compared with "".
    if (*c.message) ExpectCutBox(shown);
    f.Type(f.Costs(), row, c.col, CString::FromUtf8(c.typed));
    EXPECT_EQ(shown.ToUtf8(), c.message);
    std::string stored = f.Stored();
    const std::string key = std::to_string(f.materials[2]) + "/" + std::to_string(f.thicknesses[0]) + "/" +
                            std::to_string(f.methods[2]) + "=";
    const size_t at = stored.find(key);
    ASSERT_NE(at, std::string::npos);
    // Cuts out the value between the key and the next blank. This key is the last one in Stored(),
    // so find returns npos; the length is then far too large and substr simply stops at the end.
    EXPECT_EQ(stored.substr(at + key.size(), stored.find(' ', at) - at - key.size()), c.stored);
    // 3.5,0,0 is the loaded state, so a case that leaves it in place must not add an undo step.
    EXPECT_EQ(f.Undos(), std::string(c.stored) == "3.5,0,0" ? 0 : 1);
  }
}

// The thickness 2.0000 is offered in both runs, because the list asks for any open method at that
// thickness. Whether the full key is taken is therefore decided only when the pick is stored.
TEST(CutTab, AKeyChangeOntoAPricedKeyIsRefusedAndAFreeOneMovesTheRowWithItsValues) {
  // CuZn37 at 1.5 with Laser moves to 2 (offered: Plasma is open there); with Laser priced at 2 too: 4284
  // and the row keeps its key.
  for (const bool priced : {true, false}) {
    SCOPED_TRACE(priced ? "priced target" : "free target");
    CutFixture f;
    // Priced before Show(), so the row is loaded with the page and lies before the undo base.
    if (priced) f.Price(f.materials[2], f.thicknesses[1], f.methods[0], 5.0, 0.0, 1);
    f.Show();
    const std::string before = f.Stored();
    const ROWCOL row = f.FindCostRow("CuZn37", "Laser");
    CString shown;
    if (priced) ExpectCutBox(shown);
    f.Pick(row, 3, u"2.0000");
    const std::string oldKey = std::to_string(f.materials[2]) + "/" + std::to_string(f.thicknesses[0]) + "/" +
                               std::to_string(f.methods[0]) + "=0.0123456,2.5,2";
    const std::string newKey = std::to_string(f.materials[2]) + "/" + std::to_string(f.thicknesses[1]) + "/" +
                               std::to_string(f.methods[0]) + "=";
    if (priced) {
      EXPECT_EQ(shown, u"#4284");
      EXPECT_EQ(f.Stored(), before);
      // The first 26 characters are the four key columns with their separators, 6 + 7 + 7 + 6;
      // value and unit are left out.
      EXPECT_EQ(f.CostRow(row).substr(0, 26), "Brass|CuZn37|1.5000|Laser|");
      EXPECT_EQ(f.Undos(), 0);
    } else {
      EXPECT_EQ(f.Undos(), 1);
      EXPECT_EQ(f.Stored().find(oldKey), std::string::npos) << "no second row under the old key";
      // Value, extra cost and unit 2 all move along, because the method and so its type stay the
      // same.
      EXPECT_NE(f.Stored().find(newKey + "0.0123456,2.5,2"), std::string::npos) << f.Stored();
    }
  }
}

TEST(CutTab, TheHintOnTheEntryRowEmptiesTheColumnAndTheOnesAfterIt) {
  CutFixture f;
  f.Show();
  auto& g = f.Costs();
  const ROWCOL entry = g.GetRowCount();
  f.Pick(entry, 1, u"Brass");
  f.Pick(entry, 2, u"CuZn37");
  // Takes the thickness without clicking first: this relies on the grid opening the next key cell
  // after the material is picked. Escape then closes the method list that follows.
  f.Take(3, u"1.5000");
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  f.Pick(entry, 2, u"#4174");
  EXPECT_EQ(g.GetValueRowCol(entry, 1), u"Brass");
  for (ROWCOL col : {2u, 3u}) {
    EXPECT_EQ(g.GetValueRowCol(entry, col), u"") << col;
    // Checks the id as well as the text: an id left behind an empty cell would still count as part
    // of the key.
    EXPECT_FALSE(Weldment::SheetMetal::CostCellHasId(g, entry, col)) << col;
  }
}

// Type 2 methods store unit 0 and type 1 methods unit 1. Nibble therefore ends in "=4,0,0" and
// Plasma in "=4,0,1". Both are still open for CuZn37 at 1.5.
TEST(CutTab, ANewCostTakesTheUnitOfItsMethodsType) {
  const std::pair<const char16_t*, const char*> cases[] = {{u"Nibble", ",0,0"}, {u"Plasma", ",0,1"}};
  for (const auto& [method, unit] : cases) {
    CutFixture f;
    f.Show();
    const ROWCOL entry = f.Costs().GetRowCount();
    f.Pick(entry, 1, u"Brass");
    f.Pick(entry, 2, u"CuZn37");
    f.Pick(entry, 3, u"1.5000");
    f.Pick(entry, 4, method);
    f.Type(f.Costs(), entry, 5, u"4");
    // The four picks and the typed cost together are one undo step.
    EXPECT_EQ(f.Undos(), 1);
    const int32_t id = method == std::u16string(u"Nibble") ? f.methods[3] : f.methods[1];
    const std::string key = std::to_string(f.materials[2]) + "/" + std::to_string(f.thicknesses[0]) + "/" +
                            std::to_string(id) + "=4" + unit;
    EXPECT_NE(f.Stored().find(key), std::string::npos) << f.Stored();
  }
}

TEST(CutTab, DeletionsAndPastesAreOneUndoStepEachAndBadBlocksAreRefusedWhole) {
  CutFixture f;
  f.Show();
  auto& g = f.Costs();
  const std::string before = f.Stored();
  // Deletes 3 of the 11 rows, leaving 8 with the entry row. The undo command must bring back the
  // store's content and the grid's rows alike.
  f.DeleteRows(g, 1, 3);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(g.GetRowCount(), 8u);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(g.GetRowCount(), 11u);

  // Two numbers into the cost column of rows 3 and 4: one undo step.
  const int undos = f.Undos();
  gridtestkit::PutCsv(g, "7\r\n8\r\n");
  g.SetCurrentCell(3, 5);
  g.SelectRange(CGXRange(3, 5, 4, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), undos + 1);
  EXPECT_EQ(g.GetValueRowCol(3, 5), u"7.000000");
  EXPECT_EQ(g.GetValueRowCol(4, 5), u"8.000000");

  // A block with a word, one reaching a key column or a signed number: nothing written, and each says why.
  const std::string pasted = f.Stored();
  const struct {
    const char* csv;
    ROWCOL firstCol;
    ROWCOL lastCol;
    const char16_t* message;
  } refused[] = {{"7\r\nmany\r\n", 5, 5, u"#4099"}, {"Steel;9\r\n", 4, 5, u"#4104"}, {"+3\r\n", 5, 5, u"#4099"}};
  // A block is checked as a whole before it is written: in the first one the 7 would be valid, but
  // the word in the second row keeps it out too. Words and signed numbers give one message, a key
  // column in the range another.
  for (const auto& r : refused) {
    SCOPED_TRACE(r.csv);
    CString shown;
    ExpectCutBox(shown);
    gridtestkit::PutCsv(g, r.csv);
    // Drops the previous selection so the paste sees only the range set here.
    g.ClearSelection();
    g.SetCurrentCell(3, r.firstCol);
    g.SelectRange(CGXRange(3, r.firstCol, 4, r.lastCol));
    g.SendMessage(WM_COMMAND, 32891, 0);
    EXPECT_EQ(shown, CString(r.message));
    EXPECT_EQ(f.Stored(), pasted);
    EXPECT_EQ(f.Undos(), undos + 1);
  }
}

TEST(CutTab, MethodsAreAddedRenamedRefusedAsDuplicatesAndTheDeletedDefaultIsCleared) {
  CutFixture f;
  // Empties the template of methods and of its default cut before the page loads, so the first one
  // added can be seen becoming the default.
  for (int32_t method : f.methods) f.Template()->DeleteOperation(method);
  f.Template()->SetDefaultOperation(1, 0);
  f.Show();
  auto& g = f.Methods();
  ASSERT_EQ(g.GetRowCount(), 1u);
  // The input method can be chosen only while the template has no cut method, since the two forms
  // store different method records. The combo is checked again after adding and after deleting.
  auto& inputMethod = f.General()->GetInputMethodCombo();
  EXPECT_TRUE(inputMethod.IsWindowEnabled()) << "no cut method yet: the input method may change";
  // The first method of the template becomes its default cut.
  f.Type(g, 1, 2, u"Laser");
  f.Type(g, 1, 4, u"12");
  // The type is chosen last. It completes the row, and the assertion below expects the method to
  // be stored and a new entry row to follow.
  TestInput::ClickAt(f.CellPoint(g, 1, 3));
  TestInput::Pump();
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
  ASSERT_EQ(g.GetRowCount(), 2u) << f.MethodRow(1);
  EXPECT_EQ(f.MethodRow(1), " |Laser|#4370|12.0000");
  const int32_t laser = f.Template()->GetOperationIdByName(u"Laser");
  EXPECT_NE(laser, 0);
  EXPECT_EQ(f.Template()->GetDefaultOperation(1), laser);
  EXPECT_FALSE(inputMethod.IsWindowEnabled());
  const auto added = f.Template()->GetOperation(laser);
  EXPECT_EQ(added->setup_distribution, 0) << "a distribution the template knows";

  const int undos = f.Undos();
  // A rename keeps the stored setup cost and distribution.
  f.Template()->SetOperationSetupCost(0, laser, 2.123456);
  auto method = f.Template()->GetOperation(laser);
  method->setup_distribution = 2;
  f.Template()->SetSetupOperation(*method);
  // The store was changed behind the page, so the grid is reloaded before the next edit.
  f.Page().FillGrids();
  f.Type(g, 1, 2, u"Fibre laser");
  auto renamed = f.Template()->GetOperation(laser);
  EXPECT_EQ(renamed->name, u"Fibre laser");
  EXPECT_DOUBLE_EQ(renamed->setup_cost, 2.123456);
  EXPECT_EQ(renamed->setup_distribution, 2);
  EXPECT_EQ(f.Undos(), undos + 1);

  // A name another cut method has, also of the other type: 4313, nothing written.
  f.AddMethod(u"Shear", 2, 0);
  f.Page().FillGrids();
  CString shown;
  ExpectCutBox(shown);
  f.Type(g, 1, 2, u"Shear");
  EXPECT_EQ(shown, u"#4313");
  EXPECT_EQ(f.Template()->GetOperation(laser)->name, u"Fibre laser");
  EXPECT_EQ(f.Undos(), undos + 1);

  // Deleting the default leaves the template without one.
  f.DeleteRows(g, 1, 1);
  EXPECT_EQ(f.Template()->GetDefaultOperation(1), 0);
  EXPECT_FALSE(f.Template()->GetOperation(laser));
  EXPECT_FALSE(inputMethod.IsWindowEnabled()) << "Shear is left";
  // The rename and the deletion are one step each; the refused name and the direct writes to the
  // store add none.
  EXPECT_EQ(f.Undos(), undos + 2);
}

// Row order follows the fixture's methods here, so the two pasted lines go to Laser and Plasma.
// One undo has to restore both setup costs.
TEST(CutTab, APasteIntoTheSetupCostsOfSeveralMethodsIsOneUndoStep) {
  CutFixture f;
  f.Show();
  auto& g = f.Methods();
  gridtestkit::PutCsv(g, "3\r\n4\r\n");
  g.SetCurrentCell(1, 4);
  g.SelectRange(CGXRange(1, 4, 2, 4));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.methods[0])->setup_cost, 3.0);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.methods[1])->setup_cost, 4.0);
  EXPECT_EQ(f.MethodRow(2), "|Plasma|#4370|4.0000");
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.methods[0])->setup_cost, 12.5) << "one undo takes back both";
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.methods[1])->setup_cost, 12.5);
}

// Enters a method in the seven-column form and reads it back as a machine record, which holds the
// rates and setup time that the cost form lacks.
TEST(CutTab, TheTimeFormStoresRatesSetupTimeAndDistributionOfANewMethod) {
  CutFixture f(1, 1);
  for (int32_t method : f.methods) f.Template()->DeleteOperation(method);
  f.Template()->SetDefaultOperation(1, 0);
  f.Show();
  auto& g = f.Methods();
  ASSERT_EQ(g.GetRowCount(), 1u);
  auto pick = [&](ROWCOL col, int downs) {
    // The last column reaches past the grid's right edge: click near its left edge.
    const CRect rect = g.CalcRectFromRowCol(1, col);
    TestInput::ClickAt(TestInput::ScreenPoint(g.m_hWnd, POINT{rect.left + 8, (rect.top + rect.bottom) / 2}));
    TestInput::Pump();
    for (int i = 0; i < downs; ++i) TestInput::Key(VK_DOWN);
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  };
  f.Type(g, 1, 2, u"Waterjet");
  pick(3, 2);  // sorted: type 1 is the second entry
  f.Type(g, 1, 4, u"60");
  f.Type(g, 1, 5, u"40");
  f.Type(g, 1, 6, u"0.5");
  g.SetCurrentCell(1, 2);
  pick(7, 2);  // distribution 1
  ASSERT_EQ(g.GetRowCount(), 2u) << f.MethodRow(1);
  const int32_t id = f.Template()->GetOperationIdByName(u"Waterjet");
  ASSERT_NE(id, 0);
  const auto stored = f.Template()->GetOperationMachine(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, 1);
  EXPECT_DOUBLE_EQ(stored->machine_cost, 60.0);
  EXPECT_DOUBLE_EQ(stored->labor_cost, 40.0);
  EXPECT_DOUBLE_EQ(stored->setup_time, 0.5);
  EXPECT_EQ(stored->setup_distribution, 1);
  EXPECT_EQ(f.Template()->GetDefaultOperation(1), id);
  // Distribution 1 shows as #4032, whereas the fixture's methods with distribution 2 show #4033.
  EXPECT_EQ(f.MethodRow(1), " |Waterjet|#4370|60.0000|40.0000|0.5000|#4032");
}

// Makes the database itself refuse the write, to check that the page reports it and returns to the
// stored state.
TEST(CutTab, AWriteTheTemplateRefusesIsShownAndTheRowKeepsItsOldKey) {
  CutFixture f;
  const std::string path = f.Path("refusing.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  // The trigger is put into the saved file before it is opened, so the template carries it. It
  // aborts updates only; if the page inserted instead, a second row would turn up in Stored().
  mtetest::SqliteQuery(path, "CREATE TRIGGER refuse BEFORE UPDATE ON OperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const std::string before = f.Stored();
  const ROWCOL row = f.FindCostRow("CuZn37", "Laser");
  CString shown;
  ExpectCutBox(shown);
  f.Pick(row, 3, u"2.0000");
  // The message starts with the file name, the string 4014 that also names the page, and the row
  // number. Only this prefix is compared, because the rest is the error text.
  const std::string where = "refusing.mrvcts: #4014, " + std::to_string(row) + ": ";
  EXPECT_EQ(shown.ToUtf8().substr(0, where.size()), where) << shown.ToUtf8();
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.Undos(), 0);
  // Reloaded: the row is back under its stored key, so a later edit updates it and adds no second row.
  const ROWCOL reloaded = f.FindCostRow("CuZn37", "Laser");
  ASSERT_NE(reloaded, 0u);
  EXPECT_EQ(f.CostRow(reloaded).substr(0, 26), "Brass|CuZn37|1.5000|Laser|");
  // Checks the key the page keeps for the row and not just the cell text, because the next edit
  // uses it to find the stored row.
  const auto key = f.Page().GetCostRowKey(reloaded);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->thickness_id, f.thicknesses[0]);
  mtetest::SqliteQuery(path, "DROP TRIGGER refuse;");
}

// Compares the raw bytes of the file before and after two edits, so any early write would show.
// Only SaveInPlace may change it.
TEST(CutTab, EditsReachTheFileOnlyWhenSaved) {
  CutFixture f;
  const std::string path = f.Path("cuts.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const std::string before = mtetest::FileBytesOf(path);
  f.Type(f.Costs(), f.FindCostRow("CuZn37", "Shear"), 5, u"9");
  f.Type(f.Costs(), f.FindCostRow("CuZn37", "Shear"), 7, u"1.5");
  EXPECT_EQ(mtetest::FileBytesOf(path), before);
  ASSERT_TRUE(f.document->SaveInPlace());
  // The cost 9 occurs once, so the query picks out the edited row. The count of 10 below shows
  // that it was updated and not added.
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT o.name, c.value, c.extra_cost, c.Unit FROM OperationCost c JOIN "
                                       "Operation o ON o.id = c.operation_id WHERE c.value = 9"),
            "Shear|9.0|1.5|0");
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT COUNT(*) FROM OperationCost"), "10");
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT name FROM Operation WHERE id = (SELECT default_cut FROM Template)"),
            "Laser");
}

// --- Copy as and modify through the dialog ---

Weldment::SheetMetal::CutCopyAsTab* CutCopyPageOf(ModalContext& ctx) {
  // Returns null when the open dialog has no cut copy page, and records that as a failure; callers
  // must check before using it.
  auto* dialog = dynamic_cast<Weldment::mteModifyCopyAsDlg*>(ctx.Dialog());
  auto* page = dialog ? dynamic_cast<Weldment::SheetMetal::CutCopyAsTab*>(dialog->GetPage()) : nullptr;
  EXPECT_NE(page, nullptr) << "no cut copy page";
  return page;
}

// Chooses a key part in the dialog's one row by the window layer's input.
void PickInCutCopyPage(ModalContext& ctx, ROWCOL col, const CString& text) {
  Weldment::SheetMetal::CutCopyAsTab* page = CutCopyPageOf(ctx);
  ASSERT_NE(page, nullptr);
  auto& g = page->GetCostGrid();
  g.SetCurrentCell(1, col);
  Weldment::mteGridCmb* combos[] = {g.GetClassCombo(), g.GetMaterialCombo(), g.GetThicknessCombo(),
                                    g.GetOperationCombo()};
  Weldment::mteGridCmb* combo = combos[col - 1];
  ASSERT_NE(combo, nullptr);
  // Fills the list for this cell by hand, as no click opens it here. The order matters: the
  // entries must exist before the text is looked up.
  combo->Init(1, col);
  combo->NotifySelectionChanged();
  const int target = combo->FindStringExact(-1, text);
  ASSERT_GE(target, 0) << text.ToUtf8() << " in " << CutFixture::Items(*combo);
  combo->SetCurSel(target);
  // SetCurSel sends no notification, so the closing of the list is reported to the grid directly,
  // with the control id in the low word and the notification code in the high word.
  g.SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo->m_hWnd), CBN_CLOSEUP),
                reinterpret_cast<LPARAM>(combo->m_hWnd));
  TestInput::Pump();
}

// Takes the rows in either order and selects them with everything in between, so rows that are not
// neighbours bring others along.
void SelectCutRows(CutFixture& f, ROWCOL a, ROWCOL b) {
  f.Costs().SetCurrentCell(a, 1);
  f.Costs().SelectRange(CGXRange().SetRows(std::min(a, b), std::max(a, b)));
}

// Same key format as Stored(). The closing "=" lets a test append the expected value and keeps
// method 1 from matching method 12.
std::string CutKey(int32_t material, int32_t thickness, int32_t method) {
  return std::to_string(material) + "/" + std::to_string(thickness) + "/" + std::to_string(method) + "=";
}

TEST(CutTab, TheCommonRowKeepsSharedKeysAndTheLoadedValues) {
  CutFixture f;
  f.Show();
  const ROWCOL laser = f.FindCostRow("CuZn37", "Laser"), shear = f.FindCostRow("CuZn37", "Shear");
  // The selection is a range, so the two rows must be neighbours for exactly two records to be
  // gathered.
  ASSERT_EQ(shear, laser + 1);
  SelectCutRows(f, laser, shear);
  f.Page().GatherSelectedRecords();
  ASSERT_EQ(f.Page().GetCopyAsRecords().size(), 2u);
  const Weldment::OperationCostRow& common = f.Page().GetCommonRecord();
  const std::string mixed = mvuLoadString(f.module, 33064).ToUtf8();
  // Elements 3 and 5 of the row are the material and method names. The material is shared and
  // stays, the differing methods give the text for mixed values.
  EXPECT_EQ(std::get<3>(common).ToUtf8() + "|" + std::get<5>(common).ToUtf8(), "CuZn37|" + mixed);
  EXPECT_EQ(std::get<0>(common).material_id, f.materials[2]);
  EXPECT_EQ(std::get<0>(common).operation_id, 0) << "rows differ: no id";
  // The cell shows 0.012346, so a record built from the grid text would differ here.
  EXPECT_DOUBLE_EQ(std::get<6>(f.Page().GetCopyAsRecords().front()), 0.0123456) << "the loaded value, not the cell";
}

// Only the material is chosen in the dialog. Thickness and method differ or stay open for each
// source row, so every copy must take them, with value, extra cost and unit, from its own source.
TEST(CutCopyAsTab, CopyAsWithANewMaterialKeepsEachRowsThicknessMethodAndValues) {
  CutFixture f;
  const std::string path = f.Path("cut-copy.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const ROWCOL laser = f.FindCostRow("CuZn37", "Laser");
  SelectCutRows(f, laser, laser + 1);
  bool okBefore = true, okAfter = false;
  // Runs while OpenCopyAsDialog is waiting. The two flags are checked after it returns, when the
  // dialog has closed.
  ModalRunner::Expect([&](ModalContext& ctx) {
    okBefore = ::IsWindowEnabled(ctx.Item(IDOK));
    PickInCutCopyPage(ctx, 2, u"CuZn39");
    okAfter = ::IsWindowEnabled(ctx.Item(IDOK));
    ctx.Click(IDOK);
  });
  f.Page().OpenCopyAsDialog(1, 0);
  EXPECT_FALSE(okBefore) << "OK waits for a key other than the source's";
  EXPECT_TRUE(okAfter);
  const std::string stored = f.Stored();
  EXPECT_NE(stored.find(CutKey(f.materials[3], f.thicknesses[0], f.methods[0]) + "0.0123456,2.5,2"), std::string::npos)
      << stored;
  EXPECT_NE(stored.find(CutKey(f.materials[3], f.thicknesses[0], f.methods[2]) + "3.5,0,0"), std::string::npos);
  EXPECT_NE(stored.find(CutKey(f.materials[2], f.thicknesses[0], f.methods[0])), std::string::npos) << "source kept";
  EXPECT_EQ(f.Undos(), 1) << "one step for the whole copy";
  int marked = 0;
  // Tests the colour in both directions: copied rows must have it and the others must not.
  for (ROWCOL row = 1; row < f.Costs().GetRowCount(); ++row) {
    const bool copy = f.Costs().GetValueRowCol(row, 2).ToUtf8() == "CuZn39";
    EXPECT_EQ(gridtestkit::CellStyle(f.Costs(), row, 5).GetInterior() == CutTab::kRowCopiedColour, copy) << row;
    marked += copy;
  }
  EXPECT_EQ(marked, 2);
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT o.name, c.value, c.extra_cost, c.Unit FROM OperationCost c JOIN "
                                       "Operation o ON o.id = c.operation_id WHERE c.material_id = " +
                                           std::to_string(f.materials[3]) + " ORDER BY o.name"),
            "Laser|0.0123456|2.5|2\nShear|3.5|0.0|0");
  // Ten rows from the fixture and the two copies.
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT COUNT(*) FROM OperationCost"), "12");
}

// Value and extra cost move unchanged, while the unit follows the type of the new method: Laser's
// unit 2 becomes 0 under Nibble, and Shear's unit 0 becomes 1 under Plasma.
TEST(CutCopyAsTab, ModifyMovesTheRowWithTheUnitOfTheNewMethodsType) {
  struct Case {
    const char* source;
    const char16_t* target;
    int targetIndex;
    const char* value;
  } cases[] = {{"Laser", u"Nibble", 3, "0.0123456,2.5,0"}, {"Shear", u"Plasma", 1, "3.5,0,1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    CutFixture f;
    f.Show();
    const ROWCOL row = f.FindCostRow("CuZn37", c.source);
    SelectCutRows(f, row, row);
    ModalRunner::Expect([&](ModalContext& ctx) {
      PickInCutCopyPage(ctx, 4, c.target);
      ctx.Click(IDOK);
    });
    // The arguments 0, 1 run the dialog as modify, which moves the row; the copy tests pass 1, 0.
    f.Page().OpenCopyAsDialog(0, 1);
    const int sourceIndex = std::string(c.source) == "Laser" ? 0 : 2;
    const std::string stored = f.Stored();
    EXPECT_EQ(stored.find(CutKey(f.materials[2], f.thicknesses[0], f.methods[sourceIndex])), std::string::npos)
        << "moved, not duplicated: " << stored;
    EXPECT_NE(stored.find(CutKey(f.materials[2], f.thicknesses[0], f.methods[c.targetIndex]) + c.value),
              std::string::npos)
        << stored;
    EXPECT_EQ(f.Undos(), 1);
    f.Costs().SendMessage(WM_COMMAND, 32883, 0);
    EXPECT_NE(f.Stored().find(CutKey(f.materials[2], f.thicknesses[0], f.methods[sourceIndex])), std::string::npos)
        << "one undo takes the move back";
  }
}

TEST(CutCopyAsTab, APricedTargetIsReportedAndNothingIsWritten) {
  CutFixture f;
  f.Show();
  const ROWCOL row = f.FindCostRow("CuZn37", "Laser");
  SelectCutRows(f, row, row);
  std::string before;
  ModalRunner::Expect([&](ModalContext& ctx) {
    PickInCutCopyPage(ctx, 2, u"CuZn39");
    // Priced meanwhile: the copy must not overwrite it.
    f.Price(f.materials[3], f.thicknesses[0], f.methods[0], 7.0, 0.0, 1);
    // Taken after the extra price is written, so the comparison at the end shows only what the
    // dialog itself changed.
    before = f.Stored();
    ctx.Click(IDOK);
  });
  CString shown;
  // Registered after the dialog's own handler, because the message box opens second.
  ExpectCutBox(shown);
  f.Page().OpenCopyAsDialog(1, 0);
  EXPECT_NE(shown.ToUtf8().find(std::to_string(row)), std::string::npos) << shown.ToUtf8();
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.Undos(), 0);
}

// The method is added before Show() so that the dialog offers it, then deleted from the store
// while the dialog is open. The write therefore fails for that row, and the message must name its
// number.
TEST(CutCopyAsTab, AMethodGoneBeforeOkIsReportedAsAFailedRow) {
  CutFixture f;
  const int32_t waterjet = f.AddMethod(u"Waterjet", 1, 0);
  f.Show();
  const std::string before = f.Stored();
  const ROWCOL row = f.FindCostRow("CuZn37", "Laser");
  SelectCutRows(f, row, row);
  ModalRunner::Expect([&](ModalContext& ctx) {
    PickInCutCopyPage(ctx, 4, u"Waterjet");
    f.Template()->DeleteOperation(waterjet);
    ctx.Click(IDOK);
  });
  CString shown;
  ExpectCutBox(shown);
  f.Page().OpenCopyAsDialog(1, 0);
  EXPECT_NE(shown.ToUtf8().find(std::to_string(row)), std::string::npos) << shown.ToUtf8();
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.Undos(), 0);
}

}  // namespace CutTabTestFile

#include "mteShellPictureSupport.h"

namespace CutTabTestFile {

// Takes four pictures, both input methods at both resolutions, using the English texts instead of
// the numbered placeholders of the other tests.
TEST(CutTab, PicturesMatchTheirReferences) {
  for (int inputMethod : {0, 1})
    for (int dpi : {96, 144}) {
      SCOPED_TRACE(std::to_string(inputMethod) + " at " + std::to_string(dpi));
      mtetest::GdiplusScope gdiplus;
      // Declared before the fixture so that it is destroyed after it: the windows are gone before
      // DPI and GDI+ are given back.
      mtetest::DpiScope scope(dpi);
      // Scales the sizes with the DPI, so 900 becomes 1350 at 144 and the same columns fit into
      // both pictures.
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      CutFixture f(1, inputMethod, 0, mtetest::SheetMetalEnglishModule());
      // Window and tab area get their size before the page is shown, so it is laid out at the size
      // of the reference.
      f.top.window.MoveWindow(10, 10, s(900), s(420));
      f.tabs.SetArea(RECT{0, 0, s(880), s(380)});
      f.Show();
      TestInput::Pump();
      const std::string name = "CutTab_" + std::to_string(inputMethod) + "_" + std::to_string(dpi);
      const auto path = mtetest::PicturePath(name);
      ASSERT_TRUE(SaveWindowImage(f.Page().m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
      gridtestkit::ExpectLegible(f.Page().m_hWnd, path);
      mtetest::ComparePicture(path, name);
    }
}

}  // namespace CutTabTestFile
