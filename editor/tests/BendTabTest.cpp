// The sheet-metal bend page in its document, on the real template store: the bend and hem method grids with
// their defaults, the cost rows and the filters, the entry row's choices, the cost checks, key changes,
// deletions, pastes, the methods' edits and the copy-as and modify dialog. Editing goes through the window
// layer's simulated input.
#include <gtest/gtest.h>

#include <map>

#include "BendCopyAsTab.h"
#include "BendTab.h"
#include "GridTestKit.h"
#include "SheetMetalPageTestSupport.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/mteGridBase.h"
#include "mvuTextHelpers.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace BendTabTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::mvcOperationCostKey;
using Weldment::SheetMetal::BendTab;

namespace {

// Two classes of two materials each (Steel: S235, S355; Brass: CuZn37, CuZn39), every material with material
// costs at two thicknesses (1.5 and 2, or gauges 12 and 14); the bends Brake (the default bend) and Press,
// the hem Roll (the default hem). S235 is priced for every thickness and operation (1); CuZn37 with Brake at
// the second thickness (2.5) and with Roll at both (4, and 0 at the second); CuZn39 with Brake at the second
// thickness (3). Everything else is open.
struct BendFixture : mtetest::SheetMetalScope {
  explicit BendFixture(int units = 1, HINSTANCE language = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(language) {
    document->NewTemplate();
    auto* t = Template();
    mtetest::SetSheetMetalUnits(*t, units, 0);
    for (auto record : {mtetest::SheetMetalMaterial(u"S235", u"Steel"), mtetest::SheetMetalMaterial(u"S355", u"Steel"),
                        mtetest::SheetMetalMaterial(u"CuZn37", u"Brass"),
                        mtetest::SheetMetalMaterial(u"CuZn39", u"Brass")}) {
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
    brake = AddMethod(u"Brake", 4);
    press = AddMethod(u"Press", 4);
    roll = AddMethod(u"Roll", 8);
    t->SetDefaultOperation(4, brake);
    t->SetDefaultOperation(8, roll);
    for (int32_t thickness : thicknesses)
      for (int32_t op : {brake, press, roll}) Price(materials[0], thickness, op, 1.0);
    Price(materials[2], thicknesses[1], brake, 2.5);
    Price(materials[2], thicknesses[0], roll, 4.0);
    Price(materials[2], thicknesses[1], roll, 0.0);
    Price(materials[3], thicknesses[1], brake, 3.0);
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  int32_t AddMethod(const char16_t* name, int type) {
    Weldment::mvcOperationInfo method;
    method.name = name;
    method.type = type;
    method.setup_cost = 12.5;
    method.setup_distribution = 1;
    Template()->SetSetupOperation(method);
    return method.id;
  }
  void Price(int32_t material, int32_t thickness, int32_t op, double value) {
    Weldment::OperationCostRow row{mvcOperationCostKey{material, thickness, op}, 0, u"", u"", u"", u"", value, 0.0,
                                   op == roll ? 8 : 4, 0, 0};
    Template()->SetOperationCost(row, mvcOperationCostKey{});
  }
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4015)));
    undoBase = Template()->GetUndoCount();
  }
  BendTab& Page() { return *dynamic_cast<BendTab*>(document->FindTabByName(mvuLoadString(module, 4015))); }
  Weldment::mteBendsMainGrid& Costs() { return Page().GetMainGrid(); }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  // "material/thickness/operation=value" of every bend and hem cost, in key order.
  std::string Stored() {
    std::map<std::tuple<int, int, int>, std::string> rows;
    for (auto reader = Template()->GetOperationCostTable(0, 0, 0, 0, 12); auto r = reader->GetNext();) {
      char text[40];
      std::snprintf(text, sizeof text, "%g", std::get<6>(*r));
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
  std::string CostRow(ROWCOL row) { return Row(Costs(), row, 5); }
  ROWCOL FindCostRow(const char* material, const char* thickness, const char* op) {
    for (ROWCOL r = 1; r < Costs().GetRowCount(); ++r)
      if (Costs().GetValueRowCol(r, 2).ToUtf8() == material && Costs().GetValueRowCol(r, 3).ToUtf8() == thickness &&
          Costs().GetValueRowCol(r, 4).ToUtf8() == op)
        return r;
    return 0;
  }
  Weldment::mteGridCmb* KeyCombo(ROWCOL col) {
    auto& g = Costs();
    Weldment::mteGridCmb* combos[] = {g.GetClassCombo(), g.GetMaterialCombo(), g.GetThicknessCombo(), g.GetBendCombo()};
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
    TestInput::ClickAt(mtetest::CellScreenPoint(Costs(), row, col));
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
  void Filter(int id, const CString& text) { mtetest::PickFilterEntry(Page().GetFilter(id), text); }
  std::string FilterItems(int id) { return Items(*Page().GetFilter(id)); }
  bool EntryRowShown() { return !Costs().IsRowHidden(Costs().GetRowCount()); }

  std::vector<int32_t> materials, thicknesses;
  int32_t brake = 0, press = 0, roll = 0;
  int undoBase = 0;
};

}  // namespace

TEST(BendTab, LoadsBendRowsBeforeHemRowsWithDefaultMarksAndEmptyZeroCosts) {
  struct Case {
    int units;
    const char* first;
    const char* emptyCost;
  };
  const Case cases[] = {{1, "Brass|CuZn37|2.0000|Brake|2.5000", "Brass|CuZn37|2.0000|Roll|"},
                        {0, "Brass|CuZn37|14.0|Brake|2.5000", "Brass|CuZn37|14.0|Roll|"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("units " + std::to_string(c.units));
    BendFixture f(c.units);
    f.Show();
    auto& g = f.Costs();
    ASSERT_EQ(g.GetRowCount(), 11u) << "ten cost rows and the entry row";
    EXPECT_EQ(f.CostRow(1), c.first);
    for (ROWCOL row = 1; row <= 10; ++row)
      EXPECT_EQ(g.GetValueRowCol(row, 4) == u"Roll", row > 6) << "every bend row before every hem row: " << row;
    EXPECT_EQ(f.CostRow(8), c.emptyCost);
    EXPECT_EQ(f.Page().GetLoadedCosts().size(), 10u);
    // The default of each kind is marked, in its own grid.
    EXPECT_EQ(BendFixture::Row(f.Page().GetBendMethodGrid(), 1, 4), " |Brake|12.5000|#32995");
    EXPECT_EQ(BendFixture::Row(f.Page().GetBendMethodGrid(), 2, 4), "|Press|12.5000|#32995");
    EXPECT_EQ(BendFixture::Row(f.Page().GetHemMethodGrid(), 1, 4), " |Roll|12.5000|#32997");
    EXPECT_EQ(f.Page().GetHemMethodGrid().GetRowCount(), 2u);
  }
}


TEST(BendTab, ThicknessFilterListsBendThicknessesThenHemThicknessesEachOnce) {
  BendFixture f;
  f.Show();
  EXPECT_EQ(f.FilterItems(4), "#4078,Brake,Press,Roll");
  EXPECT_EQ(f.FilterItems(3), "#4078,1.5000,2.0000") << "every thickness of the template";
  // CuZn37: the bend Brake at 2, then the hem Roll at 1.5 and 2; 2 stays in the bend group.
  f.Filter(2, u"CuZn37");
  EXPECT_EQ(f.FilterItems(3), "#4078,2.0000,1.5000");
  EXPECT_EQ(f.FilterItems(1).substr(0, 5), "#4078");
  CString cls;
  f.Page().GetFilter(1)->GetLBText(f.Page().GetFilter(1)->GetCurSel(), cls);
  EXPECT_EQ(cls, u"Brass") << "a material picks its class";
  EXPECT_EQ(f.Costs().GetRowCount(), 4u) << "three rows of CuZn37 and the entry row";
  // The class back on its first entry puts the material filter back on its first entry.
  f.Filter(1, u"#4078");
  EXPECT_EQ(f.Page().GetFilter(2)->GetCurSel(), 0);
  EXPECT_EQ(f.FilterItems(2), "#4078,S235,S355,CuZn37,CuZn39");
  // The operation filter on the hem restricts rows and thicknesses.
  f.Filter(4, u"Roll");
  f.Filter(2, u"CuZn37");
  EXPECT_EQ(f.FilterItems(3), "#4078,1.5000,2.0000");
  EXPECT_EQ(f.Costs().GetRowCount(), 3u);
  // Rebuilding with reset puts every filter on its first entry.
  f.Filter(4, u"Press");
  f.Page().RebuildFilterLists(1);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(f.Page().GetFilter(id)->GetCurSel(), 0) << id;
  EXPECT_EQ(f.Costs().GetRowCount(), 11u);
}

TEST(BendTab, EntryRowShowsOnlyWhileMethodsExistAndTheFiltersLeaveAnUnpricedCombination) {
  struct Case {
    const char16_t* material;
    const char16_t* thickness;
    const char16_t* op;
    bool shown;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},         {u"S235", nullptr, nullptr, false},
      {u"S355", nullptr, nullptr, true},         {u"CuZn37", nullptr, u"Roll", false},
      {u"CuZn37", nullptr, u"Brake", true},      {u"CuZn37", u"2.0000", u"Brake", false},
  };
  BendFixture f;
  f.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.material ? c.material : u"-").ToUtf8() + " " + CString(c.op ? c.op : u"-").ToUtf8());
    f.Page().RebuildFilterLists(1);
    // The operation first: the thickness list of a material is that of the chosen operation.
    if (c.op) f.Filter(4, c.op);
    if (c.material) f.Filter(2, c.material);
    if (c.thickness) f.Filter(3, c.thickness);
    EXPECT_EQ(f.EntryRowShown(), c.shown);
    if (c.shown && c.op) {
      const ROWCOL entry = f.Costs().GetRowCount();
      EXPECT_EQ(f.Costs().GetValueRowCol(entry, 4), CString(c.op)) << "the chosen filters preset the entry row";
      EXPECT_EQ(f.Costs().GetValueRowCol(entry, 2), CString(c.material));
    }
  }
  // Without a bend or hem method there is nothing to price.
  for (int32_t op : {f.brake, f.press, f.roll}) f.Template()->DeleteOperation(op);
  f.Page().RebuildFilterLists(1);
  EXPECT_FALSE(f.EntryRowShown());
  EXPECT_EQ(f.Page().GetBendMethodGrid().GetRowCount(), 1u) << "only its entry row";
}

TEST(BendTab, EntryRowListsOfferOnlyUnpricedCombinationsEachNameOnce) {
  BendFixture f;
  f.Show();
  const ROWCOL entry = f.Costs().GetRowCount();
  EXPECT_EQ(f.Offered(entry, 1), "#4171,Brass,Steel");
  f.Take(1, u"Steel");
  EXPECT_EQ(f.Offered(entry, 2), "#4174,S355") << "S235 is priced for everything";
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  f.Page().FillGrids();
  f.Pick(entry, 1, u"Brass");
  EXPECT_EQ(f.Offered(entry, 2), "#4174,CuZn37,CuZn39");
  f.Take(2, u"CuZn37");
  EXPECT_EQ(f.Offered(entry, 3), "#4287,1.5000,2.0000");
  f.Take(3, u"2.0000");
  EXPECT_EQ(f.Offered(entry, 4), "#4288,Press") << "Brake and Roll are priced at 2";
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  // The operation filter on the hem: only materials with an unpriced hem combination.
  f.Filter(4, u"Roll");
  const ROWCOL entry2 = f.Costs().GetRowCount();
  EXPECT_EQ(f.Offered(entry2, 1), "#4171,Brass,Steel");
  f.Take(1, u"Brass");
  EXPECT_EQ(f.Offered(entry2, 2), "#4174,CuZn39");
}

TEST(BendTab, ChangedKeyPartsAndRestoringAKeyCell) {
  BendFixture f;
  f.Show();
  auto& g = f.Costs();
  auto& page = f.Page();
  const ROWCOL row = f.FindCostRow("CuZn37", "2.0000", "Brake");
  ASSERT_NE(row, 0u);
  const struct {
    ROWCOL col;
    int32_t id;
    int parts;
  } cases[] = {{0, 0, 0}, {3, f.thicknesses[0], 2}, {2, f.materials[3], 1}, {4, f.press, 4}, {1, 999, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    page.FillGrids();
    if (c.col) g.SetCellDBId(row, c.col, Weldment::mteAttGridIdDB, c.id);
    EXPECT_EQ(page.GetChangedKeyParts(row), c.parts);
  }
  EXPECT_EQ(page.GetChangedKeyParts(g.GetRowCount()), 7) << "the entry row";

  // Column 2 brings the class back too; a key without its cost row changes nothing.
  page.FillGrids();
  g.SetValueRange(CGXRange(row, 1), u"Steel");
  g.SetValueRange(CGXRange(row, 2), u"S355");
  g.SetCellDBId(row, 2, Weldment::mteAttGridIdDB, f.materials[1]);
  page.RestoreKeyCell(row, 2);
  EXPECT_EQ(f.CostRow(row), "Brass|CuZn37|2.0000|Brake|2.5000");
  EXPECT_EQ(page.GetChangedKeyParts(row), 0);
  f.Template()->DeleteOperationCost(mvcOperationCostKey{f.materials[2], f.thicknesses[1], f.brake});
  g.SetValueRange(CGXRange(row, 3), u"1.5000");
  page.RestoreKeyCell(row, 3);
  EXPECT_EQ(g.GetValueRowCol(row, 3), u"1.5000");
}


TEST(BendTab, CostChecksKeyConflictsAndHintChoices) {
  BendFixture f;
  f.Show();
  auto& g = f.Costs();
  const ROWCOL row = f.FindCostRow("CuZn37", "2.0000", "Brake");
  ASSERT_NE(row, 0u);
  const std::string before = f.Stored();
  const struct {
    const char16_t* typed;
    const char* message;
  } cases[] = {{u"0", "#4105"}, {u"0.00001", "#4105"}, {u"abc", "#4099"}, {u"1,5", "#4099"},
               {u"-2", "#4099"}, {u"1.2.3", "#4099"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    CString shown;
    mtetest::ExpectMessageBox(shown);
    mtetest::TypeIntoCell(g, row, 5, c.typed);
    g.TransferCurrentCell(FALSE);
    EXPECT_EQ(shown.ToUtf8(), c.message);
    EXPECT_EQ(f.Stored(), before);
    EXPECT_EQ(f.Undos(), 0);
  }
  f.Page().FillGrids();
  mtetest::TypeIntoCell(g, row, 5, u"0.0001");
  EXPECT_EQ(f.Undos(), 1);
  auto stored = f.Template()->GetOperationCostTable(0, f.materials[2], f.thicknesses[1], f.brake, 4)->GetNext();
  ASSERT_TRUE(stored);
  EXPECT_DOUBLE_EQ(std::get<6>(*stored), 0.0001);

  // A material whose combination with the row's thickness and bend is priced: 4284, the keys come back.
  f.Page().FillGrids();
  CString shown;
  mtetest::ExpectMessageBox(shown);
  f.Pick(row, 2, u"CuZn39");
  EXPECT_EQ(shown, u"#4284");
  EXPECT_EQ(f.CostRow(row).substr(0, 25), "Brass|CuZn37|2.0000|Brake");
  EXPECT_EQ(f.Undos(), 1);

  // A row without a cost moved onto an open key is incomplete, not priced elsewhere: 4115, the keys come back.
  const ROWCOL unpriced = f.FindCostRow("CuZn37", "2.0000", "Roll");
  ASSERT_NE(unpriced, 0u);
  ASSERT_EQ(f.CostRow(unpriced), "Brass|CuZn37|2.0000|Roll|");
  mtetest::ExpectMessageBox(shown);
  f.Pick(unpriced, 2, u"CuZn39");
  EXPECT_EQ(shown, u"#4115");
  EXPECT_EQ(f.CostRow(unpriced), "Brass|CuZn37|2.0000|Roll|");
  EXPECT_EQ(f.Undos(), 1);

  // The hint on a stored row puts its key part back; on the entry row it empties the column and the ones
  // after it.
  f.Pick(row, 3, u"#4287");
  EXPECT_EQ(g.GetValueRowCol(row, 3), u"2.0000");
  const ROWCOL entry = g.GetRowCount();
  f.Pick(entry, 1, u"Brass");
  f.Pick(entry, 2, u"CuZn39");
  f.Take(3, u"1.5000");
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  f.Pick(entry, 2, u"#4174");
  EXPECT_EQ(f.CostRow(entry), "Brass||||");
  EXPECT_FALSE(Weldment::SheetMetal::CostCellHasId(g, entry, 2));
  EXPECT_FALSE(Weldment::SheetMetal::CostCellHasId(g, entry, 3));
  EXPECT_EQ(f.Undos(), 1);
}

TEST(BendTab, ANewCostRowIsStoredOnceAndUpdatedUnderItsKey) {
  BendFixture f;
  f.Show();
  auto& g = f.Costs();
  const ROWCOL entry = g.GetRowCount();
  f.Pick(entry, 1, u"Brass");
  f.Pick(entry, 2, u"CuZn37");
  f.Pick(entry, 3, u"2.0000");
  f.Pick(entry, 4, u"Press");
  mtetest::TypeIntoCell(g, entry, 5, u"7.25");
  EXPECT_EQ(f.Undos(), 1);
  auto added = f.Template()->GetOperationCostTable(0, f.materials[2], f.thicknesses[1], f.press, 4)->GetNext();
  ASSERT_TRUE(added);
  EXPECT_DOUBLE_EQ(std::get<6>(*added), 7.25);
  EXPECT_EQ(g.GetRowCount(), entry + 1) << "a fresh entry row";

  // A second cost typed into the new row updates it: still one cost row under that key.
  const ROWCOL row = f.FindCostRow("CuZn37", "2.0000", "Press");
  ASSERT_NE(row, 0u);
  mtetest::TypeIntoCell(g, row, 5, u"8");
  EXPECT_EQ(f.Undos(), 2);
  int rows = 0;
  for (auto reader = f.Template()->GetOperationCostTable(0, f.materials[2], f.thicknesses[1], f.press, 4);
       auto r = reader->GetNext();) {
    ++rows;
    EXPECT_DOUBLE_EQ(std::get<6>(*r), 8.0);
  }
  EXPECT_EQ(rows, 1);
}

TEST(BendTab, DeletionsAndPastesAreOneUndoStepEach) {
  BendFixture f;
  f.Show();
  auto& g = f.Costs();
  const std::string before = f.Stored();
  mtetest::DeleteGridRows(g, 1, 3);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(g.GetRowCount(), 8u);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(g.GetRowCount(), 11u);

  // Two numbers into two selected cost cells: one undo step.
  const int undos = f.Undos();
  gridtestkit::PutCsv(g, "7\r\n8\r\n");
  g.SetCurrentCell(2, 5);
  g.SelectRange(CGXRange(2, 5, 3, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), undos + 1);
  EXPECT_EQ(g.GetValueRowCol(2, 5), u"7.0000");
  EXPECT_EQ(g.GetValueRowCol(3, 5), u"8.0000");
  EXPECT_EQ(g.GetValueRowCol(4, 5), u"1.0000");
  // A block with a word: refused whole, and the user is told why.
  const std::string pasted = f.Stored();
  CString shown;
  mtetest::ExpectMessageBox(shown);
  gridtestkit::PutCsv(g, "7\r\nmany\r\n");
  g.SetCurrentCell(2, 5);
  g.SelectRange(CGXRange(2, 5, 3, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(shown, u"#4099");
  EXPECT_EQ(f.Stored(), pasted);
  EXPECT_EQ(f.Undos(), undos + 1);
  // Three rows into two selected cells: the two that reach are written, one undo step.
  gridtestkit::PutCsv(g, "5\r\n6\r\n9\r\n");
  g.SetCurrentCell(2, 5);
  g.SelectRange(CGXRange(2, 5, 3, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(g.GetValueRowCol(2, 5), u"5.0000");
  EXPECT_EQ(g.GetValueRowCol(3, 5), u"6.0000");
  EXPECT_EQ(g.GetValueRowCol(4, 5), u"1.0000");
  EXPECT_EQ(f.Undos(), undos + 2);
}


TEST(BendTab, MethodEditsRenameRefuseDuplicatesAndErasedNamesAndClearTheDeletedDefault) {
  BendFixture f;
  const std::string path = f.Path("bend-methods.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  auto& b = f.Page().GetBendMethodGrid();
  auto& h = f.Page().GetHemMethodGrid();
  // A rename reaches the operation filter and every cost row of the bend.
  mtetest::TypeIntoCell(b, 2, 2, u"Folder");
  EXPECT_EQ(f.Template()->GetOperation(f.press)->name, u"Folder");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.FilterItems(4), "#4078,Brake,Folder,Roll");
  EXPECT_NE(f.FindCostRow("S235", "1.5000", "Folder"), 0u);
  EXPECT_EQ(f.FindCostRow("S235", "1.5000", "Press"), 0u);

  // Refused names: one the hems have (the entry row gets its hint back and no setup cost), an erased or
  // blank name of a stored bend. Nothing is written.
  const struct {
    Weldment::mteGridBase* grid;
    ROWCOL row;
    const char16_t* typed;
    const char* message;
  } refused[] = {{&h, 2, u"Roll", "#4313"}, {&b, 1, u"", "#4101"}, {&b, 1, u"   ", "#4101"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.message);
    CString shown;
    mtetest::ExpectMessageBox(shown);
    mtetest::TypeIntoCell(*r.grid, r.row, 2, r.typed);
    r.grid->TransferCurrentCell(FALSE);
    EXPECT_EQ(shown.ToUtf8(), r.message);
    EXPECT_EQ(f.Undos(), 1);
  }
  EXPECT_EQ(f.Template()->GetOperation(f.brake)->name, u"Brake");
  EXPECT_EQ(h.GetValueRowCol(2, 3), u"");
  EXPECT_EQ(h.GetRowCount(), 2u);

  // Deleting the default bend clears it; deleting the only hem clears the default hem.
  mtetest::DeleteGridRows(b, 1, 1);
  EXPECT_EQ(f.Template()->GetDefaultOperation(4), 0);
  EXPECT_FALSE(f.Template()->GetOperation(f.brake));
  mtetest::DeleteGridRows(h, 1, 1);
  EXPECT_EQ(f.Template()->GetDefaultOperation(8), 0);
  EXPECT_EQ(f.Undos(), 3);

  // The first hem typed in becomes the default hem, with "0.00" for its empty setup cost, once its
  // distribution is chosen: one undo step.
  mtetest::TypeIntoCell(h, 1, 2, u"Seam");
  EXPECT_EQ(h.GetValueRowCol(1, 3), u"0.00");
  EXPECT_EQ(h.GetRowCount(), 1u) << "not stored before a distribution is chosen";
  TestInput::ClickAt(mtetest::CellScreenPoint(h, 1, 4));
  TestInput::Pump();
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
  ASSERT_EQ(h.GetRowCount(), 2u);
  const int32_t seam = f.Template()->GetOperationIdByName(u"Seam");
  ASSERT_NE(seam, 0);
  EXPECT_EQ(f.Template()->GetDefaultOperation(8), seam);
  EXPECT_EQ(f.Undos(), 4);
  EXPECT_EQ(BendFixture::Row(h, 1, 3), " |Seam|0.0000");
  // A later rename changes that operation and adds none.
  mtetest::TypeIntoCell(h, 1, 2, u"Seam hem");
  EXPECT_EQ(f.Template()->GetOperation(seam)->name, u"Seam hem");
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT name, type, setup_cost FROM Operation ORDER BY id"),
            "Folder|4|12.5\nSeam hem|8|0.0");
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT default_bend, default_hem = " + std::to_string(seam) + " FROM Template"),
            "0|1");
}

// A distribution the page has no text for (an older template's value) is kept when the grid reports the
// stored method's row whole; a new method without a known distribution text gets 0.
TEST(BendTab, AStoredDistributionWithoutATextIsKeptWhenTheRowIsStored) {
  BendFixture f;
  auto press = f.Template()->GetOperation(f.press);
  ASSERT_TRUE(press);
  press->setup_distribution = 7;
  f.Template()->SetSetupOperation(*press);
  f.Show();
  auto& b = f.Page().GetBendMethodGrid();
  EXPECT_EQ(b.GetValueRowCol(2, 4), u"") << "no text for the value";
  b.RowCommitted(2);
  const auto stored = f.Template()->GetOperation(f.press);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->setup_distribution, 7);
  EXPECT_EQ(stored->name, u"Press");
  EXPECT_EQ(f.Undos(), 1);
}

TEST(BendTab, APasteIntoTheSetupCostsOfSeveralMethodsIsOneUndoStep) {
  BendFixture f;
  f.Show();
  auto& b = f.Page().GetBendMethodGrid();
  gridtestkit::PutCsv(b, "3\r\n4\r\n");
  b.SetCurrentCell(1, 3);
  b.SelectRange(CGXRange(1, 3, 2, 3));
  b.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.brake)->setup_cost, 3.0);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.press)->setup_cost, 4.0);
  b.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.brake)->setup_cost, 12.5) << "one undo takes back both";
  EXPECT_DOUBLE_EQ(f.Template()->GetOperation(f.press)->setup_cost, 12.5);
  EXPECT_EQ(BendFixture::Row(b, 2, 3), "|Press|12.5000") << "the page is read again";
}

// --- Copy as and modify through the dialog ---

Weldment::SheetMetal::BendCopyAsTab* BendCopyPageOf(ModalContext& ctx) {
  auto* dialog = dynamic_cast<Weldment::mteModifyCopyAsDlg*>(ctx.Dialog());
  auto* page = dialog ? dynamic_cast<Weldment::SheetMetal::BendCopyAsTab*>(dialog->GetPage()) : nullptr;
  EXPECT_NE(page, nullptr) << "no bend copy page";
  return page;
}

// Chooses a key part in the dialog's one row as the combo's close-up does.
void PickInBendCopyPage(ModalContext& ctx, ROWCOL col, const CString& text) {
  Weldment::SheetMetal::BendCopyAsTab* page = BendCopyPageOf(ctx);
  ASSERT_NE(page, nullptr);
  auto& g = page->GetMainGrid();
  g.SetCurrentCell(1, col);
  Weldment::mteGridCmb* combos[] = {g.GetClassCombo(), g.GetMaterialCombo(), g.GetThicknessCombo(), g.GetBendCombo()};
  Weldment::mteGridCmb* combo = combos[col - 1];
  ASSERT_NE(combo, nullptr);
  combo->Init(1, col);
  combo->NotifySelectionChanged();
  const int target = combo->FindStringExact(-1, text);
  ASSERT_GE(target, 0) << text.ToUtf8() << " in " << BendFixture::Items(*combo);
  combo->SetCurSel(target);
  g.SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo->m_hWnd), CBN_CLOSEUP),
                reinterpret_cast<LPARAM>(combo->m_hWnd));
  TestInput::Pump();
}

void SelectBendRows(BendFixture& f, ROWCOL a, ROWCOL b) {
  f.Costs().ClearSelection();
  f.Costs().SetCurrentCell(a, 1);
  f.Costs().SelectRange(CGXRange().SetRows(std::min(a, b), std::max(a, b)));
}

TEST(BendCopyAsTab, SummaryKeepsSharedKeysAndAnEmptySelectionOpensNothing) {
  BendFixture f;
  f.Show();
  f.Filter(1, u"Brass");
  // CuZn37 2 Brake, CuZn39 2 Brake, CuZn37 1.5 Roll and the entry row.
  SelectBendRows(f, 1, f.Costs().GetRowCount());
  std::string material, thickness, cls;
  ModalRunner::Expect([&](ModalContext& ctx) { ctx.End(IDCANCEL); });
  f.Page().CopyAsSelectedRows(1, 0);
  const auto& s = f.Page().GetCopySummary();
  EXPECT_EQ(std::get<2>(s), u"Brass");
  EXPECT_EQ(std::get<1>(s), f.Template()->GetMaterialClassId(u"Brass")) << "the class id is kept";
  EXPECT_EQ(std::get<3>(s), u"#33064");
  EXPECT_EQ(std::get<4>(s), u"#33064");
  EXPECT_EQ(std::get<0>(s).material_id, f.materials[2]) << "the first row's id where the rows differ";
  const auto rows = f.Page().CollectSelectedRows();
  ASSERT_EQ(rows.size(), 4u) << "the entry row is left out";
  EXPECT_DOUBLE_EQ(std::get<6>(rows[0]), 2.5) << "the loaded cost";
  EXPECT_EQ(f.Undos(), 0) << "cancelled";

  // Only the entry row: no dialog, a message why.
  SelectBendRows(f, f.Costs().GetRowCount(), f.Costs().GetRowCount());
  CString shown;
  mtetest::ExpectMessageBox(shown);
  f.Page().CopyAsSelectedRows(1, 0);
  EXPECT_EQ(shown, u"#33091");
}

TEST(BendCopyAsTab, RowsWhoseNewKeyLacksAnIdAreReportedNotDropped) {
  BendFixture f;
  f.Show();
  const ROWCOL first = f.FindCostRow("CuZn37", "2.0000", "Brake");
  SelectBendRows(f, first, first + 1);
  const std::string before = f.Stored();
  std::vector<int> failed, skipped;
  ModalRunner::Expect([&](ModalContext& ctx) {
    // A new class leaves the material without a choice.
    PickInBendCopyPage(ctx, 1, u"Steel");
    Weldment::SheetMetal::BendCopyAsTab* page = BendCopyPageOf(ctx);
    ASSERT_NE(page, nullptr);
    page->ApplyCopyAs(0, skipped, 1, 0);
    failed = page->GetFailedRows();
    ctx.End(IDCANCEL);
  });
  f.Page().CopyAsSelectedRows(1, 0);
  EXPECT_EQ(failed, (std::vector<int>{static_cast<int>(first), static_cast<int>(first + 1)}));
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(f.Stored(), before);
}

TEST(BendCopyAsTab, CopyToANewThicknessInsertsOneRowPerSourceRow) {
  BendFixture f;
  const std::string path = f.Path("bend-copy.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const ROWCOL first = f.FindCostRow("CuZn37", "2.0000", "Brake");
  ASSERT_EQ(f.FindCostRow("CuZn39", "2.0000", "Brake"), first + 1);
  SelectBendRows(f, first, first + 1);
  bool okBefore = true, okAfterClass = true, okAfter = false;
  ModalRunner::Expect([&](ModalContext& ctx) {
    okBefore = ::IsWindowEnabled(ctx.Item(IDOK));
    // A class change waits for a material of the class; the material hint brings the common row's material
    // and class back.
    PickInBendCopyPage(ctx, 1, u"Steel");
    okAfterClass = ::IsWindowEnabled(ctx.Item(IDOK));
    PickInBendCopyPage(ctx, 2, u"#4174");
    PickInBendCopyPage(ctx, 3, u"1.5000");
    okAfter = ::IsWindowEnabled(ctx.Item(IDOK));
    ctx.Click(IDOK);
  });
  f.Page().CopyAsSelectedRows(1, 0);
  EXPECT_FALSE(okBefore) << "OK waits for a key other than the common row's";
  EXPECT_FALSE(okAfterClass);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(f.Undos(), 1) << "one step for the whole copy";
  int marked = 0;
  for (ROWCOL row = 1; row < f.Costs().GetRowCount(); ++row) {
    const bool copy = f.Costs().GetValueRowCol(row, 3) == u"1.5000" && f.Costs().GetValueRowCol(row, 4) == u"Brake" &&
                      f.Costs().GetValueRowCol(row, 1) == u"Brass";
    EXPECT_EQ(gridtestkit::CellStyle(f.Costs(), row, 5).GetInterior() == BendTab::kRowCopiedColour, copy) << row;
    marked += copy;
  }
  EXPECT_EQ(marked, 2);
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT m.name, c.value FROM OperationCost c JOIN Material m ON m.id = "
                                       "c.material_id WHERE c.thickness_id = " +
                                           std::to_string(f.thicknesses[0]) + " AND c.operation_id = " +
                                           std::to_string(f.brake) + " ORDER BY m.name"),
            "CuZn37|2.5\nCuZn39|3.0\nS235|1.0");
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT COUNT(*) FROM OperationCost"), "12");
}

TEST(BendCopyAsTab, ModifyToANewMaterialMovesTheRowsAndReportsThoseWhoseKeyIsPriced) {
  BendFixture f;
  f.Show();
  f.Filter(2, u"S235");
  f.Filter(3, u"1.5000");
  // S235 at 1.5: Brake, Press and Roll; S355 is priced already for Press there.
  f.Price(f.materials[1], f.thicknesses[0], f.press, 9.0);
  SelectBendRows(f, 1, 3);
  CString report;
  ModalRunner::Expect([&](ModalContext& ctx) {
    PickInBendCopyPage(ctx, 2, u"S355");
    ctx.Click(IDOK);
  });
  mtetest::ExpectMessageBox(report);
  f.Page().CopyAsSelectedRows(0, 1);
  EXPECT_NE(report.Find(u"#33058"), -1) << report.ToUtf8();
  EXPECT_EQ(f.Undos(), 1);
  const std::string stored = f.Stored();
  auto has = [&](int32_t m, int32_t op) {
    return stored.find(std::to_string(m) + "/" + std::to_string(f.thicknesses[0]) + "/" + std::to_string(op) + "=") !=
           std::string::npos;
  };
  EXPECT_TRUE(has(f.materials[1], f.brake)) << stored;
  EXPECT_FALSE(has(f.materials[0], f.brake)) << "moved";
  EXPECT_TRUE(has(f.materials[0], f.press)) << "its key is priced: it stays";
  EXPECT_TRUE(has(f.materials[1], f.roll));
  int marked = 0;
  for (ROWCOL row = 1; row < f.Costs().GetRowCount(); ++row)
    marked += gridtestkit::CellStyle(f.Costs(), row, 5).GetInterior() == BendTab::kRowModifiedColour;
  EXPECT_EQ(marked, 2);
}

}  // namespace BendTabTestFile

#include "mteShellPictureSupport.h"

namespace BendTabTestFile {

// The page with its two method grids, the filter bar and the cost rows.
TEST(BendTab, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mtetest::GdiplusScope gdiplus;
    mtetest::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    BendFixture f(1, mtetest::SheetMetalEnglishModule());
    f.top.window.MoveWindow(10, 10, s(900), s(420));
    f.tabs.SetArea(RECT{0, 0, s(880), s(380)});
    f.Show();
    TestInput::Pump();
    const std::string name = "BendTab_" + std::to_string(dpi);
    const auto path = mtetest::PicturePath(name);
    ASSERT_TRUE(SaveWindowImage(f.Page().m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
    gridtestkit::ExpectLegible(f.Page().m_hWnd, path);
    mtetest::ComparePicture(path, name);
  }
}

}  // namespace BendTabTestFile
