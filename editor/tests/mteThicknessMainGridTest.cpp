// The thickness grid on a test page: the gauge and metric layouts, the rows the page adds, the stock-type
// combo's list, the paste rules by stock type, the colour restore that recognises stock type 1 in any
// letter case, Enter, and the pictures of both layouts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SheetMetalGridFixture.h"
#include "controls/mteGridCmb.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellAttributes.h"
#include "sheetmetal/mteThicknessMainGrid.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteThicknessMainGridTestFile {

using namespace Weldment;
namespace smg = sheetmetalgrid;
using mrv::ui::TestInput;

namespace {

// A thickness grid on its page, in the layout of `numberFormat`: a sheet row, a coil row (stock type 1)
// and a row without a stock type, then the entry row.
struct ThicknessOnPage {
  // The layout flag goes in before ApplyGridSettings and SetupGrid, and the stock types are loaded
  // before the rows whose type numbers are shown as names. With three data rows ahead of it, the
  // entry row is row 4, and a row a test adds later lands in row 5.
  explicit ThicknessOnPage(int numberFormat) : host(smg::Texts(), smg::Texts()) {
    auto& g = host.grid;
    g.MoveWindow(0, 40, 700, 200);
    g.SetNumberFormatFlag(numberFormat);
    // Both handlers are bound to this object's address, so a page must stay where it was built;
    // the tests construct it in place and neither copy nor move it.
    g.PasteBlockRequested += std::make_pair(this, &ThicknessOnPage::OnBlock);
    g.PasteValueRequested += std::make_pair(this, &ThicknessOnPage::OnValue);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.LoadStockTypes();
    // The two add methods order their arguments differently: the gauge one takes the cost before
    // the stock type, the metric one takes it last. Type 7 is not among the loaded types, which
    // makes row 3 the row without a stock type.
    if (numberFormat == 0) {
      g.AddGaugeThicknessRow(u"Steel", u"DC01", 16, 1.5, 2.5, 2, 1000, 2000);
      g.AddGaugeThicknessRow(u"Steel", u"DC01", 14, 1.9, 3, 1, 0, 0);
      g.AddGaugeThicknessRow(u"Steel", u"S235", 12, 2.6, 4, 7, 1000, 2000);
    } else {
      g.AddMetricThicknessRow(u"Steel", u"DC01", u"1.5", 2, 1000, 2000, 2.5);
      g.AddMetricThicknessRow(u"Steel", u"DC01", u"2", 1, 0, 0, 3);
      g.AddMetricThicknessRow(u"Steel", u"S235", u"3", 7, 1000, 2000, 4);
    }
    g.AppendEntryRow();
    TestInput::Reset();
  }
  // The handlers stand in for the page and only log what was asked for. No cell is written here,
  // so a paste that gets through leaves the grid's values as they were.
  void OnBlock(const mteCellArrayClipboardData& b) { log.Add("PasteBlock", b.GetRowCount()); }
  void OnValue(const mteCellArrayClipboardData& b, mteClipboardFormatsEnum) {
    log.Add("PasteValue(" + b.GetFirstCell().ToUtf8() + ")");
  }
  mtetest::GridHost<mteThicknessMainGrid> host;
  smg::EventLog log;
};

// Joins the shown values of columns 1 to the last with "|". Column 0, the row number, is left out,
// and row 0 gives the headers.
std::string ThicknessRow(const CGXGridCore& g, ROWCOL row) {
  std::string out;
  for (ROWCOL c = 1; c <= g.GetColCount(); ++c) out += (c > 1 ? "|" : "") + g.GetValueRowCol(row, c).ToUtf8();
  return out;
}

// A style without an interior yields 0xFFFFFFFF. White is 0x00FFFFFF as a COLORREF, so "no colour
// set" and "set to white" stay distinguishable.
COLORREF InteriorOf(const CGXGridCore& g, ROWCOL row, ROWCOL col) {
  const CGXStyle style = smg::CellStyle(g, row, col);
  return style.GetIncludeInterior() ? style.GetInterior() : 0xFFFFFFFF;
}

}  // namespace

TEST(mteThicknessMainGrid, TheNumberFormatChoosesTheGaugeOrTheMetricLayout) {
  const struct {
    int numberFormat;
    ROWCOL columns;
    const char* headers;
    // The metric layout ends at column 8, so its tenth entry asks for the kind of a column past
    // the last one and expects 0, the same kind as the cost unit's.
    std::vector<int> kinds;  // columns 0 to 9
    size_t required;         // required entry-row columns
  } cases[] = {
      {0, 9, "Class|Name|Gauge|Actual thickness|Stock type|Width (u20)|Length (u20)|Cost|Cost unit",
       {0, 3, 3, 5, 4, 3, 4, 4, 6, 0}, 8},
      {1, 8, "Class|Name|Thickness|Stock type|Width (u23)|Length (u23)|Cost|Cost unit", {0, 3, 3, 4, 3, 4, 4, 6, 0, 0}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numberFormat);
    smg::Environment env;
    ThicknessOnPage f(c.numberFormat);
    auto& g = f.host.grid;
    EXPECT_EQ(g.GetColCount(), c.columns);
    EXPECT_EQ(g.GetColumnTotal(), static_cast<int>(c.columns));
    EXPECT_EQ(ThicknessRow(g, 0), c.headers);
    for (ROWCOL col = 0; col < c.kinds.size(); ++col) EXPECT_EQ(g.GetColumnKind(col), c.kinds[col]) << col;
    // Positions count from 0. In the gauge layout this marks 0 to 6, which must not be enough;
    // marking 7 then completes the eight required columns while the ninth is still unmarked.
    for (size_t p = 0; p + 1 < c.required; ++p) g.MarkColumnFilled(p);
    EXPECT_FALSE(g.AreRequiredColumnsFilled());
    g.MarkColumnFilled(c.required - 1);
    EXPECT_TRUE(g.AreRequiredColumnsFilled()) << "the cost unit is not required";
  }
}

TEST(mteThicknessMainGrid, AddedRowsShowMissingValuesInYellowAndTypeOneWithoutDimensions) {
  smg::Environment env;
  ThicknessOnPage gauge(0);
  auto& g = gauge.host.grid;
  // Gauge, cost and width are all 0 here. Each must come out as an empty cell instead of a printed
  // zero, while the length of 2000 beside them is still shown.
  g.AddGaugeThicknessRow(u"Steel", u"DC01", 0, 1.5, 0, 2, 0, 2000);
  EXPECT_EQ(ThicknessRow(g, 5), "Steel|DC01||1.5000|Sheet||2000.0000||u7/u26");
  EXPECT_EQ(InteriorOf(g, 5, 3), kMissingValueInterior) << "gauge 0";
  EXPECT_EQ(InteriorOf(g, 5, 6), 0xFFFFFFFFu) << "a gauge-layout width of 0 stays as inserted";
  EXPECT_EQ(ThicknessRow(g, 1), "Steel|DC01|16|1.5000|Sheet|1000.0000|2000.0000|2.5000|u7/u26");
  // Row 2 is stock type 1. Its width and length are empty, and its cost unit is u7/u1 where a
  // sheet row has u7/u26, so the stock type decides the unit as well.
  EXPECT_EQ(ThicknessRow(g, 2), "Steel|DC01|14|1.9000|Coil|||3.0000|u7/u1");
  EXPECT_EQ(smg::CellStyle(g, 2, 6).GetControl(), kCtrlStatic);
  EXPECT_EQ(smg::CellStyle(g, 2, 7).GetControl(), kCtrlStatic);
  EXPECT_EQ(g.GetValueRowCol(3, 5), CString()) << "an unknown stock type shows empty";

  ThicknessOnPage metric(1);
  auto& m = metric.host.grid;
  m.AddMetricThicknessRow(u"Steel", u"DC01", u"1.5", 2, 0, 2000, 2);
  EXPECT_EQ(ThicknessRow(m, 5), "Steel|DC01|1.5000|Sheet||2000.0000|2.0000|u7/u26");
  EXPECT_EQ(InteriorOf(m, 5, 5), kMissingValueInterior) << "a metric width of 0";
}

TEST(mteThicknessMainGrid, TheStockTypeListNeverOffersTypeZero) {
  smg::Environment env;
  ThicknessOnPage f(1);
  auto& g = f.host.grid;
  // "None" is not one of the combo's items, so the fill finds no match for row 1 and has to select
  // index 0.
  g.SetValueRange(CGXRange(1, 4), u"None");
  g.SetCurrentCell(1, 4);
  mteGridCmb* combo = g.GetStockTypeCombo();
  g.FillStockTypeCombo(combo);
  ASSERT_EQ(combo->GetCount(), 2);
  CString first, second;
  combo->GetLBText(0, first);
  combo->GetLBText(1, second);
  EXPECT_EQ(first + u"," + second, CString(u"Coil,Sheet"));
  EXPECT_EQ(combo->GetCurSel(), 0) << "type 0's own row falls back to the first item";
  g.SetCurrentCell(2, 4);
  g.FillStockTypeCombo(combo);
  EXPECT_EQ(combo->GetCurSel(), 0);
  // The new value is written while another cell is current, and the stock-type cell becomes
  // current afterwards. "sheet" is at index 1, so this case tells a real match from the fallback
  // to index 0, which the coil row above cannot do.
  g.SetCurrentCell(1, 3);
  g.SetValueRange(CGXRange(1, 4), u"sheet");
  g.SetCurrentCell(1, 4);
  g.FillStockTypeCombo(combo);
  EXPECT_EQ(combo->GetCurSel(), 1) << "found ignoring case";
  // These are stock-type ids, not list positions: Coil has id 1 but sits at index 0. An unknown
  // name gives -1 and an unknown id an empty name.
  EXPECT_EQ(g.GetStockTypeId(u"COIL"), 1);
  EXPECT_EQ(g.GetStockTypeId(u"Plate"), -1);
  EXPECT_EQ(g.GetStockTypeName(5), CString());
}

TEST(mteThicknessMainGrid, PastesFollowTheStockTypeOfEachRow) {
  const struct {
    const char* scenario;
    // Top, left, bottom, right, or a single cell when only two numbers are given: (1, 5, 1, 6) is
    // the width and length of row 1 in the metric layout.
    CGXRange selection;
    const char* csv;
    // A block reports its number of rows and a single cell its text. An empty string means the
    // grid refused the paste before asking the page.
    const char* events;
    const char16_t* message;  // why a refused block is refused
  } cases[] = {
      {"width and length of a sheet row", CGXRange(1, 5, 1, 6), "10,20", "PasteBlock(1)", u""},
      {"a sheet row's thickness", CGXRange(1, 3), "2", "PasteValue(2)", u""},
      {"a coil row's cost", CGXRange(2, 7), "2", "PasteValue(2)", u""},
      {"a coil row's width", CGXRange(2, 5), "2", "", u"The copied cells do not fit the selection."},
      {"a block touching the width of a row without a type", CGXRange(2, 7, 3, 7), "1\r\n2\r\n", "PasteBlock(2)",
       u""},
      {"the width of a row without a type", CGXRange(3, 5), "2", "", u"The copied cells do not fit the selection."},
      {"a coil row's stock type to cost", CGXRange(2, 4, 2, 7), "1,2,3,4", "",
       u"The copied cells do not fit the selection."},
      {"text", CGXRange(1, 7), "abc", "", u"Enter a number greater than zero."},
      {"the entry row's cost", CGXRange(4, 7), "5", "PasteValue(5)", u""},
  };
  // A new environment and page for each case keep the selection, the clipboard text and the log of
  // one paste out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    smg::Environment env;
    ThicknessOnPage f(1);
    auto& g = f.host.grid;
    smg::PutCsv(g, c.csv);
    g.SetCurrentCell(c.selection.top, c.selection.left);
    g.SelectRange(c.selection);
    CString body;
    // SendMessage returns only after the command has been handled, so the answer to a message box
    // has to be arranged before it. When no message is expected, body stays empty and the
    // comparison below still holds.
    if (*c.message) smg::AnswerMessage(body);
    g.SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    EXPECT_EQ(f.log.Text(), c.events);
    EXPECT_EQ(body, CString(c.message));
    EXPECT_EQ(ThicknessRow(g, 1), "Steel|DC01|1.5000|Sheet|1000.0000|2000.0000|2.5000|u7/u26") << "the page writes";
  }
}

// Row 1 is added as a sheet and only its stock-type text is changed to "COIL". The restore
// therefore has to judge the row by the text in the cell, not by the type number it was added
// with.
TEST(mteThicknessMainGrid, RestoringColoursRecognisesTypeOneInAnyCase) {
  smg::Environment env;
  ThicknessOnPage f(1);
  auto& g = f.host.grid;
  g.HighlightRow(1);
  // A COLORREF keeps blue in the high byte and red in the low one, so this is red 0x87, green
  // 0xCE, blue 0xFA.
  EXPECT_EQ(InteriorOf(g, 1, 5), 0xFACE87u);
  g.SetValueRange(CGXRange(1, 4), u"COIL");
  g.RestoreRowColors(1);
  // Columns 5 and 6 are width and length, the cells a coil row leaves empty, so they turn grey
  // with the others. Thickness and cost, columns 3 and 7, come back white.
  for (ROWCOL col : {1u, 2u, 4u, 5u, 6u, 8u}) EXPECT_EQ(InteriorOf(g, 1, col), 0xF0F0F0u) << col;
  for (ROWCOL col : {3u, 7u}) EXPECT_EQ(InteriorOf(g, 1, col), 0xFFFFFFu) << col;
  g.MarkCostCell(3);
  g.SetNumberCell4(3, 7, u"9");
  EXPECT_EQ(InteriorOf(g, 3, 7), 0xFFFFFFu) << "a marked cost cell is restored before a write";
}

TEST(mteThicknessMainGrid, EnterMovesDownFromTheThicknessAndCostColumns) {
  const struct {
    ROWCOL row, col;
    // The current cell after Enter, as "row,column". In the gauge layout column 4 is the actual
    // thickness and column 8 the cost. Row 4 is the entry row and the last one, so Enter there has
    // no row to move to.
    const char* after;
  } cases[] = {{1, 4, "2,4"}, {2, 8, "3,8"}, {4, 4, "4,4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    smg::Environment env;
    ThicknessOnPage f(0);
    auto& g = f.host.grid;
    g.SetCurrentCell(c.row, c.col);
    // Typed keys go to the window with the focus, so the grid needs it before Enter is sent.
    g.SetFocus();
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(smg::Current(g), c.after);
  }
}

TEST(mteThicknessMainGrid, PicturesMatchTheirReferences) {
  for (int layout : {0, 1})
    for (int dpi : {96, 144}) {
      SCOPED_TRACE(std::to_string(layout) + " " + std::to_string(dpi));
      smg::PictureServices services;
      smg::DpiScope scope(dpi);
      // Scales a length given for 96 dpi: 20 stays 20 at 96 dpi and becomes 30 at 144.
      auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
      mtetest::GridHost<mteThicknessMainGrid> host(smg::Texts(), smg::Texts());
      auto& g = host.grid;
      host.dialog.MoveWindow(20, 20, s(800), s(160));
      g.MoveWindow(0, 0, s(780), s(120));
      g.SetNumberFormatFlag(layout);
      g.ApplyGridSettings();
      g.SetupGrid();
      g.LoadStockTypes();
      // Automatic widths are switched off before fixed ones are set, so the columns have known
      // sizes: 80 pixels at 96 dpi and 120 at 144, with the gauge layout's column 4 at 110 and
      // 165.
      g.SetAutoColumnWidths(FALSE);
      for (ROWCOL c = 1; c <= g.GetColCount(); ++c) g.SetColWidth(c, c, s(c == 4 && layout == 0 ? 110 : 80));
      if (layout == 0) {
        g.AddGaugeThicknessRow(u"Steel", u"DC01", 16, 1.5, 2.5, 2, 1000, 2000);
        g.AddGaugeThicknessRow(u"Steel", u"DC01", 14, 1.9, 3, 1, 0, 0);
        g.AddGaugeThicknessRow(u"Steel", u"S235", 0, 2.6, 4, 2, 1250, 2500);
      } else {
        g.AddMetricThicknessRow(u"Steel", u"DC01", u"1.5", 2, 1000, 2000, 2.5);
        g.AddMetricThicknessRow(u"Steel", u"DC01", u"2", 1, 0, 0, 3);
        g.AddMetricThicknessRow(u"Steel", u"S235", u"3", 2, 0, 2500, 4);
      }
      for (ROWCOL r = 1; r <= 3; ++r) g.SetRowHeight(r, r, s(20));
      // Row 2 is drawn in its restored colours and row 1 highlighted, so one picture covers both
      // states beside the untouched row 3.
      g.RestoreRowColors(2);
      g.HighlightRow(1);
      g.AppendEntryRow();
      // The entry row exists only after AppendEntryRow, so the loop over rows 1 to 3 could not set
      // its height.
      g.SetRowHeight(4, 4, s(20));
      smg::ExpectPictureMatches(g.m_hWnd, std::string(layout == 0 ? "ThicknessGaugeGrid" : "ThicknessMetricGrid") +
                                              std::to_string(dpi));
    }
}

// Everything a cell's own style holds that a row's writes set, its attributes with their values.
std::string OwnCell(const CGXGridCore& grid, ROWCOL r, ROWCOL c) {
  // A null pointer means the cell stores no style of its own, which is reported as "none" and so
  // differs from a stored style with nothing set.
  const CGXStyle* s = grid.PeekStyleRowCol(r, c);
  if (!s) return "none";
  // An attribute that is not included prints as "-", so one left unset is not mistaken for one set
  // to 0.
  auto of = [](BOOL included, auto value) { return included ? std::to_string(value) : std::string("-"); };
  std::string out = s->GetValue().ToUtf8() + "|" + of(s->GetIncludeControl(), s->GetControl()) + "|" +
                    of(s->GetIncludeReadOnly(), s->GetReadOnly()) + "|" + of(s->GetIncludeAllowEnter(), s->GetAllowEnter()) +
                    "|" + of(s->GetIncludeInterior(), s->GetInterior()) + "|" +
                    of(s->GetIncludeTextColor(), s->GetTextColor()) + "|" +
                    of(s->GetFont().GetIncludeItalic(), s->GetFont().GetItalic()) + "|" +
                    of(s->GetIncludeHorizontalAlignment(), s->GetHorizontalAlignment()) + "|" +
                    of(s->GetIncludeWrapText(), s->GetWrapText());
  if (const CGXUserAttributeMap* attributes = s->GetUserAttributeMap())
    for (const auto& [id, owned, attribute] : *attributes) {
      out += " " + std::to_string(id) + "=";
      // Attributes are compared by what they hold, since each row has objects of its own and their
      // pointers always differ. The casts pick the fields to print, and other kinds fall back to
      // their text.
      if (const auto* dbId = dynamic_cast<const mteGridIdDBAttribute*>(attribute)) out += "id" + std::to_string(dbId->GetId());
      else if (const auto* number = dynamic_cast<const mteDoubleCellAtt*>(attribute)) out += "n" + std::to_string(number->GetNumber());
      else if (const auto* key = dynamic_cast<const mteMaterialCostKeyAtt*>(attribute))
        out += "k" + std::to_string(key->GetIdentifier()) + "/" + std::to_string(key->GetData().thickness_id) + "/" +
               std::to_string(key->GetData().x_dimension) + "/" + std::to_string(key->GetData().y_dimension);
      else out += attribute->GetValue().ToUtf8();
    }
  return out;
}

// The page's load writes a stored cost's row and its keys in one write a cell; each cell ends as the metric
// row of the value's nine-decimal print and the key writes after it leave it (missing sizes and cost, a coil
// row, rounding at the fourth decimal, a comma as separator).
TEST(mteThicknessMainGrid, AStoredRowIsWrittenAsTheMetricRowAndItsKeys) {
  struct Case {
    double thickness;
    int stockType;
    double width, length, cost;
  };
  // Several values sit where the fourth decimal is decided: 999.99995 lies between 999.9999 and
  // 1000.0000, and 0.00005 between 0.0000 and 0.0001. 1e-9 is not zero, yet four decimals show
  // none of it, which sets it apart from a missing value.
  const Case cases[] = {{1.5, 2, 1000, 2000, 2.5},          {2.123456789, 1, 0, 0, 3},
                        {3, 7, 0, 2000, 0},                  {0.00005, 2, 1234.56785, 1e-9, 12345.00015},
                        {0.75, 2, 999.99995, 1000.00005, 1e-9}};
  for (const char16_t* separator : {u".", u","}) {
    mtetest::GridHost<mteThicknessMainGrid> host(smg::Texts(), smg::Texts());
    auto& g = host.grid;
    g.SetNumberFormatFlag(1);
    g.SetNumberFormat(separator, u"EUR", 1);
    g.ApplyGridSettings();
    g.SetupGrid();
    g.LoadStockTypes();
    // Stops the test if the separator was not taken over; otherwise the comma round could pass by
    // repeating the point round.
    ASSERT_EQ(g.GetDecimalSeparator(), CString(separator));
    int id = 10;
    for (const Case& k : cases) {
      // Only type 1 drops its sizes; the unknown type 7 keeps them. The cost key still receives
      // the case's own width and length, not x and y.
      const bool sized = k.stockType != 1;
      const double x = sized ? k.width : 0.0, y = sized ? k.length : 0.0;
      // The ids run on from 11, three to a case, so no two are equal and a swapped class, material
      // or thickness id shows up in the comparison.
      const int classId = ++id, materialId = ++id, thicknessId = ++id;
      char nine[64];
      std::snprintf(nine, sizeof nine, "%.9f", k.thickness);
      g.AddMetricThicknessRow(u"Steel", u"DC01", CString::FromUtf8(nine), k.stockType, x, y, k.cost);
      // No entry row is appended in this test, so the row count is the number of the row just
      // added. Each case adds a pair: rows 1 and 2, then 3 and 4.
      const ROWCOL old = g.GetRowCount();
      g.SetCellAttribute(old, 0, mteAttMaterialCostKey,
                         new mteMaterialCostKeyAtt(mvcStockTypeInfo{thicknessId, k.width, k.length}, materialId));
      g.SetCellDBId(old, 1, mteAttGridIdDB, classId);
      g.SetCellDBId(old, 2, mteAttGridIdDB, materialId);
      g.SetCellDBId(old, 3, mteAttGridIdDB, thicknessId);
      g.SetCellDBId(old, g.StockTypeColumn(), mteAttGridIdDB, k.stockType);
      // The attribute keeps the number as a double beside the cell's text, which is rounded to
      // four decimals.
      g.SetCellAttribute(old, g.WidthColumn(), mteAttDoubleValue, new mteDoubleCellAtt(x));
      g.SetCellAttribute(old, g.LengthColumn(), mteAttDoubleValue, new mteDoubleCellAtt(y));
      g.SetCellAttribute(old, g.CostColumn(), mteAttDoubleValue, new mteDoubleCellAtt(k.cost));

      // The same content in a single call: the thickness goes in as a number instead of printed
      // text, and each key names its column, attribute id and a new attribute object.
      g.AddStoredMetricRow(
          u"Steel", u"DC01", k.thickness, k.stockType, x, y, k.cost,
          {{0, mteAttMaterialCostKey, new mteMaterialCostKeyAtt(mvcStockTypeInfo{thicknessId, k.width, k.length}, materialId)},
           {1, mteAttGridIdDB, new mteGridIdDBAttribute(classId)},
           {2, mteAttGridIdDB, new mteGridIdDBAttribute(materialId)},
           {3, mteAttGridIdDB, new mteGridIdDBAttribute(thicknessId)},
           {g.StockTypeColumn(), mteAttGridIdDB, new mteGridIdDBAttribute(k.stockType)},
           {g.WidthColumn(), mteAttDoubleValue, new mteDoubleCellAtt(x)},
           {g.LengthColumn(), mteAttDoubleValue, new mteDoubleCellAtt(y)},
           {g.CostColumn(), mteAttDoubleValue, new mteDoubleCellAtt(k.cost)}});
      const ROWCOL row = g.GetRowCount();
      ASSERT_EQ(row, old + 1);
      EXPECT_EQ(g.GetValueRowCol(row, 0).ToUtf8(), std::to_string(row));
      // Column 0 holds the row number, which differs within a pair, so only the part from the
      // first "|" on is compared. That "|" is there because the cost key stored in column 0 gives
      // the cell a style of its own.
      std::string oldNumber = OwnCell(g, old, 0), number = OwnCell(g, row, 0);
      EXPECT_EQ(number.substr(number.find('|')), oldNumber.substr(oldNumber.find('|'))) << nine;
      for (ROWCOL c = 1; c <= g.GetColCount(); ++c)
        EXPECT_EQ(OwnCell(g, row, c), OwnCell(g, old, c)) << nine << " column " << c << " separator " << CString(separator).ToUtf8();
      EXPECT_EQ(g.GetRowHeight(row), g.GetRowHeight(old));
    }
  }
}

}  // namespace mteThicknessMainGridTestFile
