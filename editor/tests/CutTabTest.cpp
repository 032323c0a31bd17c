// The sheet-metal cut page in its document, on the real template store: the two forms of the cut method
// grid, the cost rows with their values and units, the filters and the entry row, the cost checks, key
// changes, deletions, pastes and the cut methods. Editing goes through the window layer's simulated input.
#include <gtest/gtest.h>

#include "CutTab.h"
#include "GridTestKit.h"
#include "SheetMetalDocumentTestSupport.h"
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
  explicit CutFixture(int units = 1, int inputMethod = 0, int delimiter = 0) : mtetest::SheetMetalScope() {
    document->NewTemplate();
    auto* t = Template();
    Weldment::mvcTemplateInfo info;
    t->GetTemplateInfo(info);
    info.units = units;
    info.input_method = inputMethod;
    info.delimiter = delimiter;
    t->SetTemplateInfo(info);
    for (auto record : {CutMaterial(u"S235", u"Steel"), CutMaterial(u"S355", u"Steel"), CutMaterial(u"CuZn37", u"Brass"),
                        CutMaterial(u"CuZn39", u"Brass")}) {
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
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
    for (int32_t material : materials)
      for (int32_t thickness : thicknesses) {
        Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
        t->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
      }
    const std::pair<const char16_t*, int> methodList[] = {{u"Laser", 1}, {u"Plasma", 1}, {u"Shear", 2}, {u"Nibble", 2}};
    for (const auto& [name, type] : methodList) methods.push_back(AddMethod(name, type, inputMethod));
    t->SetDefaultOperation(1, methods[0]);
    for (int32_t thickness : thicknesses)
      for (size_t m = 0; m < methods.size(); ++m) Price(materials[0], thickness, methods[m], 1.0, 0.0, m < 2 ? 1 : 0);
    Price(materials[2], thicknesses[0], methods[0], 0.0123456, 2.5, 2);
    Price(materials[2], thicknesses[0], methods[2], 3.5, 0.0, 0);
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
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
  void Price(int32_t material, int32_t thickness, int32_t method, double value, double extra, int unit) {
    const int type = method == methods[2] || method == methods[3] ? 2 : 1;
    Weldment::OperationCostRow row{mvcOperationCostKey{material, thickness, method}, 0, u"", u"", u"", u"", value,
                                   extra, type, unit, 0};
    Template()->SetOperationCost(row, mvcOperationCostKey{});
  }
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4014)));
    undoBase = Template()->GetUndoCount();
  }
  CutTab& Page() { return *dynamic_cast<CutTab*>(document->FindTabByName(mvuLoadString(module, 4014))); }
  Weldment::SheetMetal::CutCostGrid& Costs() { return Page().GetCostGrid(); }
  Weldment::mteGridBase& Methods() {
    if (Page().GetInputMethod() == 1) return Page().GetMethodTimeGrid();
    return Page().GetMethodGrid();
  }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  // "material/thickness/method=value,extra,unit" of every cut cost, in key order.
  std::string Stored() {
    std::map<std::tuple<int, int, int>, std::string> rows;
    for (auto reader = Template()->GetOperationCostTable(0, 0, 0, 0, 3); auto r = reader->GetNext();) {
      char text[80];
      std::snprintf(text, sizeof text, "%g,%g,%d", std::get<6>(*r), std::get<7>(*r), std::get<9>(*r));
      rows[{std::get<0>(*r).material_id, std::get<0>(*r).thickness_id, std::get<0>(*r).operation_id}] = text;
    }
    std::string out;
    for (const auto& [key, value] : rows)
      out += (out.empty() ? "" : " ") + std::to_string(std::get<0>(key)) + "/" + std::to_string(std::get<1>(key)) +
             "/" + std::to_string(std::get<2>(key)) + "=" + value;
    return out;
  }
  static std::string Row(Weldment::mteGridBase& grid, ROWCOL row, ROWCOL last) {
    std::string out;
    for (ROWCOL col = 1; col <= last; ++col) out += (col > 1 ? "|" : "") + grid.GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  std::string CostRow(ROWCOL row) { return Row(Costs(), row, 7); }
  std::string MethodRow(ROWCOL row) { return Row(Methods(), row, Page().GetInputMethod() == 1 ? 7 : 4); }
  // The first cost row of that material and method, 0 when none.
  ROWCOL FindCostRow(const char* material, const char* method) {
    for (ROWCOL r = 1; r < Costs().GetRowCount(); ++r)
      if (Costs().GetValueRowCol(r, 2).ToUtf8() == material && Costs().GetValueRowCol(r, 4).ToUtf8() == method)
        return r;
    return 0;
  }
  POINT CellPoint(Weldment::mteGridBase& grid, ROWCOL r, ROWCOL c) {
    const CRect rect = grid.CalcRectFromRowCol(r, c);
    return TestInput::ScreenPoint(grid.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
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
  std::string Offered(ROWCOL row, ROWCOL col) {
    TestInput::ClickAt(CellPoint(Costs(), row, col));
    TestInput::Pump();
    return Items(*KeyCombo(col));
  }
  void Take(ROWCOL col, const CString& text) {
    Weldment::mteGridCmb* combo = KeyCombo(col);
    const int target = combo->FindStringExact(-1, text);
    ASSERT_GE(target, 0) << text.ToUtf8();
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
    if (text.IsEmpty()) {
      TestInput::TypeText(u"x");
      TestInput::Key(VK_BACK);
    } else {
      TestInput::TypeText(text.GetString());
    }
    TestInput::Key(VK_RETURN);
    TestInput::Pump();
  }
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
  std::string FilterSelection(int id) {
    auto* combo = Page().GetFilter(id);
    CString text;
    if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return text.ToUtf8();
  }
  void DeleteRows(Weldment::mteGridBase& grid, ROWCOL first, ROWCOL last) {
    Weldment::mteGridBase::SetConfirmDelete(FALSE);
    grid.SelectRange(CGXRange().SetRows(first, last));
    grid.SendMessage(WM_COMMAND, 32887, 0);
    Weldment::mteGridBase::SetConfirmDelete(TRUE);
  }
  bool EntryRowShown() { return !Costs().IsRowHidden(Costs().GetRowCount()); }

  std::vector<int32_t> materials, thicknesses, methods;
  int undoBase = 0;
};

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
    EXPECT_EQ(f.Methods().GetValueRowCol(2, 1), u"") << "only the default cut is marked";
    EXPECT_EQ(f.Methods().GetValueRowCol(3, 3), u"#4083");
    ASSERT_EQ(f.Costs().GetRowCount(), 11u) << "ten costs and the entry row";
    EXPECT_EQ(f.CostRow(f.FindCostRow("CuZn37", "Laser")), c.brassLaser);
    EXPECT_EQ(f.CostRow(f.FindCostRow("CuZn37", "Shear")), c.brassShear);
    EXPECT_TRUE(f.Page().GetCostRowKey(1).has_value());
    EXPECT_FALSE(f.Page().GetCostRowKey(11).has_value()) << "the entry row";
    EXPECT_TRUE(f.EntryRowShown());
    EXPECT_EQ(f.Undos(), 0) << "loading writes nothing";
  }
}

}  // namespace CutTabTestFile
