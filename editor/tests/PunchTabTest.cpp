// The sheet-metal punch page in its document, on the real template store: the key choices offered for a
// new cost row (only combinations without a cost), the choice chain, the cost checks, the tool rows, the
// filters, pastes, undo and the pictures. Editing goes through the window layer's simulated input.
#include <gtest/gtest.h>

#include "PunchTab.h"
#include "SheetMetalCostRows.h"
#include "SheetMetalDocumentTestSupport.h"
#include "SheetMetalPageTestSupport.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "GridTestKit.h"
#include "grid/mteGridBase.h"
#include "mvuTextHelpers.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace PunchTabTestFile {

using mrv::ui::TestInput;
using Weldment::mvcOperationCostKey;
using Weldment::SheetMetal::PunchTab;

namespace {

// Two classes with one material each (Steel: S235, Brass: CuZn37), both with material costs, two
// thicknesses (1.5, 2), two punch tools (Round, Square). S235 is priced for all four combinations and
// CuZn37 for (1.5, Round): what is left open is CuZn37 with (1.5, Square), (2, Round), (2, Square).
struct PunchFixture : mtetest::SheetMetalScope {
  explicit PunchFixture(int delimiter = 0, HINSTANCE module = mtetest::SheetMetalModule())
      : mtetest::SheetMetalScope(module) {
    document->NewTemplate();
    auto* t = Template();
    mtetest::SetSheetMetalUnits(*t, 1, delimiter);
    for (auto record : {mtetest::SheetMetalMaterial(u"S235", u"Steel"), mtetest::SheetMetalMaterial(u"CuZn37", u"Brass")}) {
      t->SetMaterial(record, 0);
      materials.push_back(record.id);
    }
    for (double value : {1.5, 2.0}) {
      Weldment::ThicknessTuple thickness{0, value};
      t->SetMetricThickness(thickness);
    }
    for (auto reader = t->GetThicknesses(); auto row = reader->GetNext();) thicknesses.push_back(std::get<0>(*row));
    for (const char16_t* name : {u"Round", u"Square"}) tools.push_back(AddTool(name, 2.5, 1));
    for (int32_t material : materials)
      for (int32_t thickness : thicknesses) {
        Weldment::mvcMaterialCostKey key{material, thickness, 0.0, 0.0};
        t->SetMaterialCost(Weldment::MaterialCostRow{key, 0, u"", u"", u"", 1, 10.0}, Weldment::mvcMaterialCostKey{});
      }
    for (int32_t thickness : thicknesses)
      for (int32_t tool : tools) Price(materials[0], thickness, tool, 1.0);
    Price(materials[1], thicknesses[0], tools[0], 1.23456);
    t->PushUndoPoint();
    document->ApplyTemplateSettings();
  }
  int32_t AddTool(const char16_t* name, double setup, int distribution) {
    Weldment::mvcOperationInfo tool;
    tool.name = name;
    tool.type = 16;
    tool.setup_cost = setup;
    tool.setup_distribution = distribution;
    Template()->SetSetupOperation(tool);
    return tool.id;
  }
  void Price(int32_t material, int32_t thickness, int32_t tool, double value) {
    Weldment::OperationCostRow row{mvcOperationCostKey{material, thickness, tool}, 0, u"", u"", u"", u"", value, 0.0,
                                   16, 0, 0};
    Template()->SetOperationCost(row, mvcOperationCostKey{});
  }
  void Show() {
    ASSERT_TRUE(document->ShowPage(mvuLoadString(module, 4016)));
    undoBase = Template()->GetUndoCount();
  }
  PunchTab& Page() { return *dynamic_cast<PunchTab*>(document->FindTabByName(mvuLoadString(module, 4016))); }
  Weldment::mteFormingMainGrid& Costs() { return Page().GetCostGrid(); }
  Weldment::mteFormingOperationGrid& Tools() { return Page().GetToolGrid(); }
  int Undos() { return Template()->GetUndoCount() - undoBase; }
  // "material/thickness/tool=value" of every punch cost, in key order.
  std::string Stored() {
    std::map<std::tuple<int, int, int>, double> rows;
    for (auto reader = Template()->GetOperationCostTable(0, 0, 0, 0, 16); auto r = reader->GetNext();)
      rows[{std::get<0>(*r).material_id, std::get<0>(*r).thickness_id, std::get<0>(*r).operation_id}] = std::get<6>(*r);
    std::string out;
    for (const auto& [key, value] : rows) {
      char text[80];
      std::snprintf(text, sizeof text, "%s%d/%d/%d=%g", out.empty() ? "" : " ", std::get<0>(key), std::get<1>(key),
                    std::get<2>(key), value);
      out += text;
    }
    return out;
  }
  std::string CostRow(ROWCOL row) {
    std::string out;
    for (ROWCOL col = 1; col <= 5; ++col) out += (col > 1 ? "|" : "") + Costs().GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  std::string ToolRow(ROWCOL row) {
    std::string out;
    for (ROWCOL col = 1; col <= 3; ++col) out += (col > 1 ? "|" : "") + Tools().GetValueRowCol(row, col).ToUtf8();
    return out;
  }
  POINT CellPoint(Weldment::mteGridBase& grid, ROWCOL r, ROWCOL c) { return mtetest::CellScreenPoint(grid, r, c); }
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
  // Opens the key cell's list with a click; answers its entries.
  std::string Offered(ROWCOL row, ROWCOL col) {
    TestInput::ClickAt(CellPoint(Costs(), row, col));
    TestInput::Pump();
    return Items(*KeyCombo(col));
  }
  // Moves down in the open list to the entry of that text and takes it.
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
    mtetest::TypeIntoCell(grid, row, col, text);
  }
  void Filter(int id, const CString& text) { mtetest::PickFilterEntry(Page().GetFilter(id), text); }
  void DeleteRows(Weldment::mteGridBase& grid, ROWCOL first, ROWCOL last) {
    mtetest::DeleteGridRows(grid, first, last);
  }
  bool EntryRowShown() { return !Costs().IsRowHidden(Costs().GetRowCount()); }

  std::vector<int32_t> materials, thicknesses, tools;
  int undoBase = 0;
};

}  // namespace

TEST(PunchTab, LoadsToolsAndCostsWithTheirStoredValues) {
  PunchFixture f;
  f.Show();
  ASSERT_EQ(f.Tools().GetRowCount(), 3u);
  EXPECT_EQ(f.ToolRow(1), "Round|2.5000|#4032");
  EXPECT_EQ(f.ToolRow(2), "Square|2.5000|#4032");
  EXPECT_EQ(f.ToolRow(3), "#4097||") << "the entry row's hint";
  ASSERT_EQ(f.Costs().GetRowCount(), 6u);
  // Ordered by class name: Brass before Steel.
  EXPECT_EQ(f.CostRow(1), "Brass|CuZn37|1.5000|Round|1.2346");
  EXPECT_EQ(f.CostRow(2), "Steel|S235|1.5000|Round|1.0000");
  EXPECT_TRUE(f.Page().GetCostRowKey(1).has_value());
  EXPECT_FALSE(f.Page().GetCostRowKey(6).has_value()) << "the entry row";
  EXPECT_TRUE(f.EntryRowShown());
  EXPECT_EQ(f.Undos(), 0) << "loading writes nothing";
  // Stored rows never offer their key columns.
  for (ROWCOL col = 1; col <= 4; ++col) {
    CGXStyle style;
    f.Costs().GetStyleRowCol(1, col, style);
    EXPECT_TRUE(style.GetReadOnly()) << col;
  }
}

TEST(PunchTab, OffersOnlyCombinationsWithoutACostAndChainsClassMaterialThicknessToolAndCost) {
  PunchFixture f;
  f.Show();
  const ROWCOL entry = f.Costs().GetRowCount();
  // Steel's only material is priced throughout: only Brass is offered.
  EXPECT_EQ(f.Offered(entry, 1), "#4171,Brass");
  f.Take(1, u"Brass");
  EXPECT_EQ(f.Costs().GetValueRowCol(entry, 1), u"Brass");
  ROWCOL row = 0, col = 0;
  f.Costs().GetCurrentCell(row, col);
  EXPECT_EQ(col, 2u) << "the material cell is next";
  EXPECT_EQ(f.Items(*f.KeyCombo(2)), "#4174,CuZn37") << "its list is ready";
  EXPECT_EQ(f.Offered(entry, 2), "#4174,CuZn37");
  f.Take(2, u"CuZn37");
  // 1.5 is still open with Square.
  EXPECT_EQ(f.Offered(entry, 3), "#4287,1.5000,2.0000");
  f.Take(3, u"1.5000");
  EXPECT_EQ(f.Offered(entry, 4), "#4289,Square") << "Round is priced for 1.5";
  f.Take(4, u"Square");
  f.Costs().GetCurrentCell(row, col);
  EXPECT_EQ(col, 5u) << "the cost cell is next";
  EXPECT_EQ(f.Undos(), 0) << "nothing is written before the cost";
  f.Type(f.Costs(), entry, 5, u"3.25");
  EXPECT_EQ(f.Undos(), 1);
  const std::string priced = std::to_string(f.materials[1]) + "/" + std::to_string(f.thicknesses[0]) + "/" +
                             std::to_string(f.tools[1]) + "=3.25";
  EXPECT_NE(f.Stored().find(priced), std::string::npos) << f.Stored();
  EXPECT_EQ(f.Costs().GetRowCount(), entry + 1);
  EXPECT_TRUE(f.Page().GetCostRowKey(entry).has_value());

  // 1.5 is now priced for both tools: only 2 is left for CuZn37.
  const ROWCOL next = f.Costs().GetRowCount();
  f.Pick(next, 1, u"Brass");
  f.Pick(next, 2, u"CuZn37");
  EXPECT_EQ(f.Offered(next, 3), "#4287,2.0000");
  TestInput::Key(VK_ESCAPE);

  // Pricing the last two leaves nothing open: the entry row goes.
  f.Price(f.materials[1], f.thicknesses[1], f.tools[0], 1.0);
  f.Price(f.materials[1], f.thicknesses[1], f.tools[1], 1.0);
  f.Page().FillGrids();
  EXPECT_FALSE(f.EntryRowShown());
}

TEST(PunchTab, TheHintOnTheEntryRowEmptiesTheColumnAndTheOnesAfterIt) {
  PunchFixture f;
  f.Show();
  auto& g = f.Costs();
  const ROWCOL entry = g.GetRowCount();
  f.Pick(entry, 1, u"Brass");
  f.Pick(entry, 2, u"CuZn37");
  f.Take(3, u"1.5000");
  TestInput::Key(VK_ESCAPE);
  TestInput::Pump();
  f.Pick(entry, 2, u"#4174");
  EXPECT_EQ(g.GetValueRowCol(entry, 1), u"Brass");
  for (ROWCOL col : {2u, 3u}) {
    EXPECT_EQ(g.GetValueRowCol(entry, col), u"") << col;
    EXPECT_FALSE(Weldment::SheetMetal::CostCellHasId(g, entry, col)) << col;
  }
}

TEST(PunchTab, CostCellsTakeNumbersAboveOneTenThousandthInTheTemplatesSeparator) {
  struct Case {
    const char* typed;
    int delimiter;
    const char* message;  // "" none
    double stored;        // the value of row 1 afterwards (loaded 1.23456)
    const char* shown;
    int undos;
  };
  const Case cases[] = {
      {"0.0001", 0, "#4105", 1.23456, "1.2346", 0},
      {"0.00011", 0, "", 0.00011, "0.0001", 1},
      {"1,5", 1, "", 1.5, "1,5000", 1},
      {"1,5", 0, "#4099", 1.23456, "1.2346", 0},
      {"1.5.5", 0, "#4099", 1.23456, "1.2346", 0},
      {"1,5,5", 1, "#4099", 1.23456, "1,2346", 0},
      {"cheap", 0, "#4099", 1.23456, "1.2346", 0},
      {"", 0, "", 1.23456, "1.2346", 0},        // an emptied stored cost comes back, the template keeps it
      {"1.2346", 0, "", 1.23456, "1.2346", 0},  // the shown text again: nothing changed, nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " with delimiter " + std::to_string(c.delimiter));
    PunchFixture f(c.delimiter);
    f.Show();
    CString shown;
    if (*c.message) mtetest::ExpectMessageBox(shown);
    f.Type(f.Costs(), 1, 5, CString::FromUtf8(c.typed));
    EXPECT_EQ(shown.ToUtf8(), c.message);
    EXPECT_DOUBLE_EQ(f.Template()->GetOperationCostValue(f.materials[1], f.thicknesses[0], f.tools[0]), c.stored);
    EXPECT_EQ(f.Costs().GetValueRowCol(1, 5).ToUtf8(), c.shown);
    EXPECT_EQ(f.Undos(), c.undos);
  }
}

TEST(PunchTab, ToolsAreAddedRenamedAndDeletedWithOneUndoStepPerAction) {
  PunchFixture f;
  f.Show();
  auto& g = f.Tools();
  // A new tool on the entry row: name, setup cost, distribution.
  f.Type(g, 3, 1, u"Oblong");
  f.Type(g, 3, 2, u"4");
  TestInput::ClickAt(f.CellPoint(g, 3, 3));
  TestInput::Pump();
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
  EXPECT_EQ(f.ToolRow(3), "Oblong|4.0000|#4031");
  EXPECT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_NE(f.Template()->GetOperationIdByName(u"Oblong"), 0);

  // A name another punch tool has: 4313, the hint back on the entry row, nothing written.
  CString shown;
  mtetest::ExpectMessageBox(shown);
  f.Type(g, 4, 1, u"Square");
  EXPECT_EQ(shown, u"#4313");
  EXPECT_EQ(g.GetValueRowCol(4, 1), u"#4097");
  EXPECT_EQ(f.Undos(), 1);
  // On a stored row the typed name is put back.
  mtetest::ExpectMessageBox(shown);
  f.Type(g, 1, 1, u"Square");
  EXPECT_EQ(shown, u"#4313");
  EXPECT_EQ(g.GetValueRowCol(1, 1), u"Round");

  // A setup cost that is no number: 4099, the stored one stays.
  mtetest::ExpectMessageBox(shown);
  f.Type(g, 2, 2, u"cheap");
  EXPECT_EQ(shown, u"#4099");
  EXPECT_EQ(g.GetValueRowCol(2, 2), u"2.5000");
  EXPECT_EQ(f.Undos(), 1);

  // A rename writes the name and keeps the setup cost as stored.
  f.Template()->SetOperationSetupCost(0, f.tools[0], 2.123456);
  f.Page().FillGrids();
  f.Type(g, 1, 1, u"Round 10");
  auto renamed = f.Template()->GetOperation(f.tools[0]);
  EXPECT_EQ(renamed->name, u"Round 10");
  EXPECT_DOUBLE_EQ(renamed->setup_cost, 2.123456) << "not the rounded 2.1235 of the cell";
  EXPECT_EQ(f.Undos(), 2);

  // Removing two tools (and their costs) is one undo step; undo brings both grids back.
  const ROWCOL costRows = f.Costs().GetRowCount();
  f.DeleteRows(g, 1, 2);
  EXPECT_EQ(f.Undos(), 3);
  EXPECT_EQ(g.GetRowCount(), 2u);
  EXPECT_EQ(f.Stored(), "");
  EXPECT_EQ(f.Costs().GetRowCount(), 1u);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(g.GetRowCount(), 4u);
  EXPECT_EQ(f.Costs().GetRowCount(), costRows);
  EXPECT_EQ(f.ToolRow(1), "Round 10|2.1235|#4032");
}

TEST(PunchTab, RemovedCostRowsAndPastesAreOneUndoStepEachAndTooSmallCostsAreRefused) {
  PunchFixture f;
  f.Show();
  auto& g = f.Costs();
  // Two values into the costs of rows 2 and 3 (Steel, 1.5, Round and Square).
  const std::string before = f.Stored();
  gridtestkit::PutCsv(g, "7\r\n8\r\n");
  g.SetCurrentCell(2, 5);
  g.SelectRange(CGXRange(2, 5, 3, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_EQ(f.CostRow(2), "Steel|S235|1.5000|Round|7.0000");
  EXPECT_EQ(f.CostRow(3), "Steel|S235|1.5000|Square|8.0000");
  EXPECT_DOUBLE_EQ(f.Template()->GetOperationCostValue(f.materials[0], f.thicknesses[0], f.tools[1]), 8.0);

  // A value too small for a cost: 4105, the cell and the template as they were.
  CString shown;
  mtetest::ExpectMessageBox(shown);
  gridtestkit::PutCsv(g, "0.00005\r\n");
  g.SetCurrentCell(2, 5);
  g.SelectRange(CGXRange(2, 5, 2, 5));
  g.SendMessage(WM_COMMAND, 32891, 0);
  EXPECT_EQ(shown, u"#4105");
  EXPECT_EQ(f.CostRow(2), "Steel|S235|1.5000|Round|7.0000");
  EXPECT_EQ(f.Undos(), 1);

  f.DeleteRows(g, 2, 4);
  EXPECT_EQ(f.Undos(), 2);
  EXPECT_EQ(g.GetRowCount(), 3u);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(g.GetRowCount(), 6u);
  g.SendMessage(WM_COMMAND, 32883, 0);
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.CostRow(2), "Steel|S235|1.5000|Round|1.0000");
}

TEST(PunchTab, FiltersNarrowTheRowsAndHideTheEntryRowForAPricedCombination) {
  PunchFixture f;
  f.Show();
  // Choosing a material moves the class filter to its class.
  f.Filter(PunchTab::kMaterialFilter, u"S235");
  CString text;
  auto* classes = f.Page().GetFilter(PunchTab::kClassFilter);
  classes->GetLBText(classes->GetCurSel(), text);
  EXPECT_EQ(text, u"Steel");
  EXPECT_EQ(f.Costs().GetRowCount(), 5u) << "S235's four rows and the entry row";
  EXPECT_FALSE(f.EntryRowShown()) << "S235 has no open combination";

  f.Filter(PunchTab::kMaterialFilter, u"CuZn37");
  f.Filter(PunchTab::kThicknessFilter, u"1.5000");
  f.Filter(PunchTab::kToolFilter, u"Square");
  ASSERT_TRUE(f.EntryRowShown());
  const ROWCOL entry = f.Costs().GetRowCount();
  EXPECT_EQ(f.CostRow(entry), "Brass|CuZn37|1.5000|Square|") << "preset from the filters";
  f.Type(f.Costs(), entry, 5, u"2");
  EXPECT_EQ(f.Undos(), 1);
  EXPECT_DOUBLE_EQ(f.Template()->GetOperationCostValue(f.materials[1], f.thicknesses[0], f.tools[1]), 2.0);
  EXPECT_FALSE(f.EntryRowShown()) << "the filters now name a priced combination";
}

TEST(PunchTab, AWriteTheTemplateRefusesIsReportedWithTheTemplateAndTheRowAndThePageReloads) {
  PunchFixture f;
  const std::string path = f.Path("refusing.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  mtetest::SqliteQuery(path, "CREATE TRIGGER refuse BEFORE INSERT ON OperationCost BEGIN SELECT RAISE(ABORT, 'no'); END;");
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const std::string before = f.Stored();
  f.Filter(PunchTab::kMaterialFilter, u"CuZn37");
  f.Filter(PunchTab::kThicknessFilter, u"1.5000");
  f.Filter(PunchTab::kToolFilter, u"Square");
  const ROWCOL entry = f.Costs().GetRowCount();
  CString shown;
  mtetest::ExpectMessageBox(shown);
  f.Type(f.Costs(), entry, 5, u"2");
  const std::string where = "refusing.mrvcts: #4016, " + std::to_string(entry) + ": ";
  EXPECT_EQ(shown.ToUtf8().substr(0, where.size()), where) << shown.ToUtf8();
  EXPECT_EQ(f.Stored(), before);
  EXPECT_EQ(f.Undos(), 0);
  EXPECT_EQ(f.Costs().GetRowCount(), entry) << "reloaded: no row for the refused cost";
  EXPECT_EQ(f.CostRow(entry), "Brass|CuZn37|1.5000|Square|");
}

TEST(PunchTab, AnOpenedTemplateFileIsUnchangedUntilSaved) {
  PunchFixture f;
  const std::string path = f.Path("punch.mrvcts");
  ASSERT_TRUE(f.Template()->SaveAs(CString::FromUtf8(path), false, true));
  ASSERT_TRUE(f.document->OpenTemplate(CString::FromUtf8(path)));
  f.Show();
  const std::string before = mtetest::FileBytesOf(path);
  f.Type(f.Costs(), 1, 5, u"9");
  EXPECT_EQ(mtetest::FileBytesOf(path), before);
  ASSERT_TRUE(f.document->SaveInPlace());
  EXPECT_EQ(mtetest::SqliteQuery(path, "SELECT value FROM OperationCost WHERE value = 9"), "9.0");
}

}  // namespace PunchTabTestFile

#include "mteShellPictureSupport.h"

namespace PunchTabTestFile {

TEST(PunchTab, PicturesMatchTheirReferences) {
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mtetest::GdiplusScope gdiplus;
    mtetest::DpiScope scope(dpi);
    auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
    PunchFixture f(0, mtetest::SheetMetalEnglishModule());
    f.top.window.MoveWindow(10, 10, s(760), s(380));
    f.tabs.SetArea(RECT{0, 0, s(740), s(340)});
    f.Show();
    TestInput::Pump();
    const std::string name = "PunchTab_" + std::to_string(dpi);
    const auto path = mtetest::PicturePath(name);
    ASSERT_TRUE(SaveWindowImage(f.Page().m_hWnd, mrv::Utf8ToUtf16(path.string()).c_str()));
    gridtestkit::ExpectLegible(f.Page().m_hWnd, path);
    mtetest::ComparePicture(path, name);
  }
}

}  // namespace PunchTabTestFile
