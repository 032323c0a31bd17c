// The drill, mill and end-cut machine main grids on a test page: columns and headers per mode, key texts
// of the data rows, the entry row, what copy and paste offer and refuse, the notification gates, command
// routing, the order of a combo pick and the forwarded combo events.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "grid/CGXFont.h"
#include "machining/mteCopyAsCommands.h"
#include "machining/mteMachineMainGrids.h"
#include "mvuTextHelpers.h"
#include "mteShellPictureSupport.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachineMainGridsTestFile {

using namespace Weldment;
using mrv::ui::TestInput;
namespace fixture = machiningoperationpagefixture;

namespace {

// The members are built in the order they are declared and destroyed in reverse, so the services
// are set up last and go first. An Environment has to be declared before the grids that use it, so
// that it outlives them.
struct Environment {
  Environment()
      : services({std::make_shared<mtetest::FakeResourceManager>(), std::make_shared<gridtestkit::SteelOnlyManager>(), std::make_shared<mtetest::FakeUnitSystem>(),
                  fixture::OperationPageTexts()}) {}
  gridtestkit::UiScope ui;
  mtetest::GdiplusScope gdiplus;  // the message boxes draw with it
  mtetest::ServicesScope services;
};

// Subscribes a function to a grid event; the handler lives until the program ends (the grids of a test go
// before it).
template <class... Args>
struct FunctionHandler {
  void Call(Args... args) { fn(args...); }
  std::function<void(Args...)> fn;
};

// The event takes a pair of object and member function, not a callable, so the function is wrapped
// in a FunctionHandler whose address stays fixed on the heap.
template <class... Args>
void Subscribe(costingDelegateDefine::delegate<void(Args...)>& event, std::function<void(Args...)> fn) {
  // One list per argument list, since each instantiation has its own static. The unique_ptr keeps
  // a handler in place when the vector grows; the event holds its raw pointer.
  static std::vector<std::unique_ptr<FunctionHandler<Args...>>> handlers;
  handlers.push_back(std::make_unique<FunctionHandler<Args...>>(FunctionHandler<Args...>{std::move(fn)}));
  event += std::make_pair(handlers.back().get(), &FunctionHandler<Args...>::Call);
}

// Collects what the handlers heard, in order. Text() joins the lines with single blanks, so one
// string comparison checks which events came, how often and in what order.
struct Log {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  std::string Text() const {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
  }
};

// The captions are in row 0. Column 0 is the row header and is left out, so the first caption is
// that of column 1.
std::string Headers(const CGXGridCore& grid) {
  std::string out;
  for (ROWCOL c = 1; c <= grid.GetColCount(); ++c) out += (c > 1 ? "|" : "") + grid.GetValueRowCol(0, c).ToUtf8();
  return out;
}

// Starts at column 0, unlike Headers, so a grid of 8 columns gives 9 kinds. The caller chooses the
// last column and may go beyond the grid's own.
std::string Kinds(mteGridBase& grid, ROWCOL last) {
  std::string out;
  for (ROWCOL c = 0; c <= last; ++c) out += (c ? "," : "") + std::to_string(grid.GetColumnKind(c));
  return out;
}

// Gives 0 when the style names no control, so a cell without one differs from the static and combo
// controls compared below.
WORD ControlOf(const CGXGridCore& grid, ROWCOL r, ROWCOL c) {
  const CGXStyle style = gridtestkit::CellStyle(grid, r, c);
  return style.GetIncludeControl() ? style.GetControl() : 0;
}

// "control/colour/italic" of a cell.
std::string Look(const CGXGridCore& grid, ROWCOL r, ROWCOL c) {
  const CGXStyle style = gridtestkit::CellStyle(grid, r, c);
  char colour[16];
  // A missing text colour prints as 000000, the same as black, so ordinary cells read 000000
  // whether or not they set one.
  std::snprintf(colour, sizeof colour, "%06X", style.GetIncludeTextColor() ? style.GetTextColor() : 0u);
  const bool italic = style.GetIncludeFont() && style.GetFont().GetItalic();
  return std::to_string(ControlOf(grid, r, c)) + "/" + colour + (italic ? "/i" : "");
}

// Gives none when there is no current cell, which keeps that case apart from any row and column
// pair.
std::string Current(const CGXGridCore& grid) {
  ROWCOL row = 0, col = 0;
  if (!grid.GetCurrentCell(row, col)) return "none";
  return std::to_string(row) + "," + std::to_string(col);
}

// A grid of any of the three kinds made on a host, set up as a page sets it up.
template <class Grid>
struct OnPage {
  // The mode arguments go on to the grid's constructor: copy-as and modify for drill, mill and
  // turn, none for the end cut. SetupGrid has already run when this returns, so a test that must
  // subscribe earlier uses GridHost directly.
  template <class... Modes>
  explicit OnPage(int units, Modes... modes) : host(fixture::OperationPageTexts(), fixture::OperationPageTexts(), modes...) {
    host.dialog.MoveWindow(20, 20, 900, 320);
    host.grid.MoveWindow(0, 40, 880, 240);
    // The separator and the unit setting are given before SetupGrid, so the headers can follow the
    // unit setting; units decides, for example, between S (u14/u9) and S (u0/u9).
    host.grid.SetNumberFormat(u".", u"EUR", units);
    host.grid.ApplyGridSettings();
    host.grid.SetupGrid();
    // Clears the simulated input state, so keys or buttons from an earlier test do not act on this
    // grid.
    TestInput::Reset();
  }
  Grid& g() { return host.grid; }
  mtetest::GridHost<Grid> host;
};

}  // namespace

// --- Columns and headers per grid and mode ---

TEST(DrillMainGrid, ColumnsHeadersAndKindsPerMode) {
  Environment env;
  struct Case {
    // Either flag alone cuts the grid down to its key columns. In the full layout units changes
    // just the S header, from u14 to u0.
    int copyAs, modify, units;
    const char* headers;
    const char* kinds;
  } cases[] = {
      {0, 0, 1, "Class|User name|Machine|Tool type|D (u0)|Fr (u0/u8)|S (u14/u9)|Comments", "1,3,3,3,3,11,11,11,0"},
      {0, 0, 0, "Class|User name|Machine|Tool type|D (u0)|Fr (u0/u8)|S (u0/u9)|Comments", "1,3,3,3,3,11,11,11,0"},
      {1, 0, 1, "Class|User name|Machine|Tool type", "1,3,3,3,3"},
      {0, 1, 1, "Class|User name|Machine|Tool type", "1,3,3,3,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copyAs) + std::to_string(c.modify) + std::to_string(c.units));
    OnPage<DrillMainGrid> f(c.units, c.copyAs, c.modify);
    EXPECT_EQ(Headers(f.g()), c.headers);
    // Column 0 is included, so the full layout gives 9 kinds for 8 headers: 1 for the row header,
    // 3 for the four keys, 11 for the three numbers and 0 for the comments.
    EXPECT_EQ(Kinds(f.g(), f.g().GetColCount()), c.kinds);
    // Setup alone adds no row; the entry row comes with CommitEntryRow.
    EXPECT_EQ(f.g().GetRowCount(), 0u);
  }
}

TEST(MillMainGrid, ColumnsHeadersAndKindsPerMode) {
  Environment env;
  struct Case {
    // The mill grid adds the finish as a fifth key, which stays in the reduced layouts. Columns 6
    // to 10 are of kind 11, while the engagement in column 11 reports 0 like the comments.
    int copyAs, modify, units;
    const char* headers;
    const char* kinds;
  } cases[] = {
      {0, 0, 1,
       "Class|User name|Machine|Tool type|Finish|D (u0)|Fr (u0/u8)|S (u14/u9)|Depth (u0)|r (u0)|Engagement (u31)|Comments",
       "1,3,3,3,3,3,11,11,11,11,11,0,0"},
      {0, 0, 0,
       "Class|User name|Machine|Tool type|Finish|D (u0)|Fr (u0/u8)|S (u0/u9)|Depth (u0)|r (u0)|Engagement (u31)|Comments",
       "1,3,3,3,3,3,11,11,11,11,11,0,0"},
      {1, 0, 1, "Class|User name|Machine|Tool type|Finish", "1,3,3,3,3,3"},
      {0, 1, 0, "Class|User name|Machine|Tool type|Finish", "1,3,3,3,3,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copyAs) + std::to_string(c.modify) + std::to_string(c.units));
    OnPage<MillMainGrid> f(c.units, c.copyAs, c.modify);
    EXPECT_EQ(Headers(f.g()), c.headers);
    EXPECT_EQ(Kinds(f.g(), f.g().GetColCount()), c.kinds);
  }
}

TEST(TurnMainGrid, ColumnsHeadersAndKindsPerMode) {
  Environment env;
  struct Case {
    // The turn grid has five keys like the mill grid but eleven columns in all, with H as the
    // first number.
    int copyAs, modify, units;
    const char* headers;
    const char* kinds;
  } cases[] = {
      {0, 0, 1, "Class|User name|Machine|Tool type|Finish|H (u0)|Fr (u0/u8)|S (u14/u9)|Depth (u0)|r (u0)|Comments",
       "1,3,3,3,3,3,3,11,11,11,11,11,0"},
      {0, 0, 0, "Class|User name|Machine|Tool type|Finish|H (u0)|Fr (u0/u8)|S (u0/u9)|Depth (u0)|r (u0)|Comments",
       "1,3,3,3,3,3,3,11,11,11,11,11,0"},
      {1, 0, 1, "Class|User name|Machine|Tool type|Finish", "1,3,3,3,3,3,0"},
      {0, 1, 0, "Class|User name|Machine|Tool type|Finish", "1,3,3,3,3,3,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.copyAs) + std::to_string(c.modify) + std::to_string(c.units));
    OnPage<TurnMainGrid> f(c.units, c.copyAs, c.modify);
    EXPECT_EQ(Headers(f.g()), c.headers);
    // Asks for one column beyond the last, so the 11 columns of the full layout give 13 kinds,
    // those of columns 0 to 12.
    EXPECT_EQ(Kinds(f.g(), f.g().GetColCount() + 1), c.kinds);
    EXPECT_EQ(f.g().GetRowCount(), 0u);
  }
  // The reduced layout writes key cells only; the fixed-finish tool type shows its finish as a static cell.
  OnPage<TurnMainGrid> dialog(1, 1, 0);
  // The call takes all eleven texts in any layout. Here those after the finish have no column to
  // go to, and writing them must not widen the grid beyond 5.
  dialog.g().AddDataRow(u"Steel", u"S1", u"Lathe", u"Threading", u"Turning", u"1", u"2", u"3", u"4", u"5", u"x");
  EXPECT_EQ(dialog.g().GetColCount(), 5u);
  EXPECT_EQ(ControlOf(dialog.g(), 1, 5), kCtrlStatic);
  EXPECT_EQ(dialog.g().GetValueRowCol(1, 5).ToUtf8(), "Turning");
  // Restored colours: grey keys except the machine, white numbers.
  OnPage<TurnMainGrid> full(1, 0, 0);
  full.g().AddDataRow(u"Steel", u"S1", u"Lathe", u"Facing", u"Milling", u"1", u"2", u"3", u"4", u"5", u"x");
  // The row is marked first so that the colours checked below are the ones ResetRowColors puts
  // back, not simply those the row was added with.
  full.g().MarkRowModified(1);
  full.g().ResetRowColors(1);
  std::string interiors;
  for (ROWCOL c = 1; c <= 11; ++c) {
    const CGXStyle style = gridtestkit::CellStyle(full.g(), 1, c);
    char colour[16];
    // A cell without an interior colour prints 000000 and so fails the comparison: the white cells
    // must have white set, not merely lack a colour.
    std::snprintf(colour, sizeof colour, "%06X", style.GetIncludeInterior() ? style.GetInterior() : 0u);
    interiors += (c > 1 ? "," : "") + std::string(colour);
  }
  EXPECT_EQ(interiors, "F0F0F0,F0F0F0,FFFFFF,F0F0F0,F0F0F0,FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF,FFFFFF");
}

TEST(EndCutMainGrid, ColumnsHeadersAndKindsPerUnitSetting) {
  Environment env;
  for (int units : {1, 0}) {
    SCOPED_TRACE(units);
    OnPage<EndCutMainGrid> f(units);
    EXPECT_EQ(Headers(f.g()), units ? "Class|Material|Machine|Speed (m/min)" : "Class|Material|Machine|Speed");
    // The end cut uses other kinds: 8 for its three keys and 4 for the speed.
    EXPECT_EQ(Kinds(f.g(), 4), "1,8,8,8,4");
  }
}

// The entry row is complete when every required column is filled: the comments never count.
TEST(DrillMainGrid, RequiredColumnsPerGrid) {
  Environment env;
  OnPage<DrillMainGrid> drill(1, 0, 0);
  OnPage<MillMainGrid> mill(1, 0, 0);
  OnPage<EndCutMainGrid> endCut(1);
  struct Case {
    mteGridBase* grid;
    // The number of columns that must be filled. Drill has 8 columns and mill 12, each less the
    // comments; the end cut has no comments, so all 4 count.
    size_t required;
  } cases[] = {{&drill.g(), 7}, {&mill.g(), 11}, {&endCut.g(), 4}};
  for (const Case& c : cases) {
    c.grid->ClearFilledColumns();
    // Marks all but the last required column, counting from 0. For drill these are 0 to 5, which
    // must not be enough; marking 6 then completes the row.
    for (size_t i = 0; i + 1 < c.required; ++i) c.grid->MarkColumnFilled(i);
    EXPECT_FALSE(c.grid->AreRequiredColumnsFilled()) << c.required;
    c.grid->MarkColumnFilled(c.required - 1);
    EXPECT_TRUE(c.grid->AreRequiredColumnsFilled()) << c.required;
  }
}

// --- Rows ---

// Only the exact multiple-values text becomes a grey italic static cell; the dialog modes write the keys
// only.
TEST(DrillMainGrid, KeyTextsOfDataRows) {
  Environment env;
  OnPage<DrillMainGrid> page(1, 0, 0);
  auto& g = page.g();
  // Holds the awkward inputs in one row: the exact text All, the same word in lower case, a number
  // with five decimals and one with a decimal comma.
  g.AddDataRow(u"All", u"all", u"Drill A", u"1", u"0.12345", u"0,2", u"80", u"note");
  // 52513 is the static control, with grey italic text. The cell is no longer a combo, so All
  // cannot be changed there like a single choice.
  EXPECT_EQ(Look(g, 1, 1), "52513/595959/i");
  EXPECT_EQ(Look(g, 1, 2), "139/000000") << "a text differing in case is an ordinary choice";
  EXPECT_EQ(Look(g, 1, 3), "145/000000");
  EXPECT_EQ(Look(g, 1, 4), "146/000000");
  // Numbers are shown with four decimals, so 0.12345 is rounded up to 0.1235.
  EXPECT_EQ(gridtestkit::Column(g, 5), "0.1235");
  // A comma in the given text is read as a decimal separator even though the grid's own is a
  // point: 0,2 gives 0.2000.
  EXPECT_EQ(gridtestkit::Column(g, 6), "0.2000");
  EXPECT_EQ(gridtestkit::Column(g, 8), "note");
  EXPECT_EQ(g.GetRowHeight(1), 20);

  OnPage<DrillMainGrid> dialog(1, 1, 0);
  // The dialog layout treats the multiple-values text the same way, here in the name column, and
  // leaves out the numbers and the note.
  dialog.g().AddDataRow(u"Steel", u"All", u"Drill A", u"1", u"5", u"0.1", u"80", u"note");
  EXPECT_EQ(dialog.g().GetColCount(), 4u);
  EXPECT_EQ(Look(dialog.g(), 1, 2), "52513/595959/i");
}

TEST(MillMainGrid, SurfaceFinishCellOfTheDialogModes) {
  Environment env;
  // The modify mode. The finish cell depends on the tool type and on its own text, so the three
  // rows below vary these two.
  OnPage<MillMainGrid> page(1, 0, 1);
  auto& g = page.g();
  // Face mill brings its own finish, so the cell is static but black and upright: a known value
  // that cannot be chosen, unlike the grey italic of several values.
  g.AddDataRow(u"Steel", u"S1", u"Mill A", u"Face mill", u"Rough", u"", u"", u"", u"", u"", u"", u"");
  // With All as the tool type no single tool fixes the finish, so Rough stays in its combo; in the
  // third row the finish is All itself and turns static and grey.
  g.AddDataRow(u"Steel", u"S1", u"Mill A", u"All", u"Rough", u"", u"", u"", u"", u"", u"", u"");
  g.AddDataRow(u"Steel", u"S1", u"Mill A", u"All", u"All", u"", u"", u"", u"", u"", u"", u"");
  EXPECT_EQ(Look(g, 1, 5), "52513/000000") << "fixed finish of the tool type: black static";
  EXPECT_EQ(Look(g, 2, 5), "147/000000") << "the finish follows its own text";
  EXPECT_EQ(Look(g, 3, 5), "52513/595959/i");

  // The page grid: keys always in their combos, ratio with 2 decimals.
  OnPage<MillMainGrid> plain(1, 0, 0);
  // The same texts on the page grid. All stays in the class combo and Face mill does not fix the
  // finish, so both cells keep their combos, in contrast to the dialog modes.
  plain.g().AddDataRow(u"All", u"S1", u"Mill A", u"Face mill", u"Rough", u"1", u"2", u"3", u"4", u"", u"55.556", u"");
  EXPECT_EQ(Look(plain.g(), 1, 1), "110/000000");
  EXPECT_EQ(Look(plain.g(), 1, 5), "147/000000");
  // An empty number stays empty and is not turned into 0.0000.
  EXPECT_EQ(gridtestkit::Column(plain.g(), 10), "");
  EXPECT_EQ(gridtestkit::Column(plain.g(), 11), "55.56");
}

// Everything a cell's own style holds that a row's writes set.
std::string OwnLook(const CGXGridCore& grid, ROWCOL r, ROWCOL c) {
  const CGXStyle* s = grid.PeekStyleRowCol(r, c);
  // A cell with no style of its own is told apart from one whose style holds nothing, so writing
  // an empty style where the other way writes none shows up as a difference.
  if (!s) return "none";
  // A dash stands for an attribute that is not set. That keeps an attribute left out apart from
  // one set to 0, which would look the same on screen.
  auto of = [](BOOL included, auto value) { return included ? std::to_string(value) : std::string("-"); };
  return s->GetValue().ToUtf8() + "|" + of(s->GetIncludeControl(), s->GetControl()) + "|" +
         of(s->GetIncludeReadOnly(), s->GetReadOnly()) + "|" + of(s->GetIncludeAllowEnter(), s->GetAllowEnter()) +
         "|" + of(s->GetIncludeInterior(), s->GetInterior()) + "|" + of(s->GetIncludeTextColor(), s->GetTextColor()) +
         "|" + of(s->GetFont().GetIncludeItalic(), s->GetFont().GetItalic()) + "|" +
         of(s->GetIncludeHorizontalAlignment(), s->GetHorizontalAlignment()) + "|" +
         of(s->GetIncludeWrapText(), s->GetWrapText()) + "|" + s->GetUserAttribute(GX_IDS_UA_ELLIPSISTYPE).ToUtf8();
}

// The page's load writes its shown texts as they are; each cell ends as AddDataRow leaves it, a negative
// zero shown as zero included.
TEST(TurnMainGrid, AShownRowIsWrittenAsTheDataRowOfItsTexts) {
  Environment env;
  OnPage<TurnMainGrid> page(1, 0, 0);
  auto& g = page.g();
  // The numbers already have the form in which the grid shows them, four decimals and a point,
  // since AddShownRow writes them without formatting. The exception is -0.0000, which has to lose
  // its sign on either path.
  const std::vector<CString> texts = {u"Steel",    u"S1",      u"Lathe",   u"Facing", u"Turning", u"1.2500",
                                      u"-0.0000", u"-12.5000", u"0.0000", u"300.1234", u"checked"};
  // This is the condition for using AddShownRow: the texts must carry the grid's own separator,
  // and the grid must be in its full layout.
  ASSERT_TRUE(g.TakesShownNumbers(u"."));
  EXPECT_FALSE(g.TakesShownNumbers(u",")) << "the grid's separator is a point";
  g.AddDataRow(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8], texts[9],
               texts[10]);
  // Row 2 gets the same texts as row 1 by the direct way, so any difference between the two rows
  // comes from the way of writing.
  g.AddShownRow(std::vector<CString>(texts));
  ASSERT_EQ(g.GetRowCount(), 2u);
  for (ROWCOL c = 1; c <= 11; ++c) EXPECT_EQ(OwnLook(g, 2, c), OwnLook(g, 1, c)) << "column " << c;
  // Both rows show 0.0000 for -0.0000. Comparing the rows with each other would not notice if both
  // kept the sign.
  EXPECT_EQ(gridtestkit::Column(g, 7), "0.0000,0.0000");
  EXPECT_EQ(g.GetRowHeight(2), g.GetRowHeight(1));

  OnPage<TurnMainGrid> dialog(1, 1, 0);
  EXPECT_FALSE(dialog.g().TakesShownNumbers(u".")) << "the key dialogs write their rows through AddDataRow";
}

// The drill page's load writes a row's texts as they are and its ids with its cells; each cell ends as
// AddDataRow and the id writes after it leave it (a negative zero shown as zero, the multiple-values text
// as a static key, a key without an id).
TEST(DrillMainGrid, AShownRowIsWrittenAsTheDataRowAndItsIds) {
  Environment env;
  OnPage<DrillMainGrid> page(1, 0, 0);
  auto& g = page.g();
  // Loaded from the same texts the grid was given, so it matches what the grid compares a key with
  // and the static-key path is really taken.
  const CString multiple = mvuLoadString(fixture::OperationPageTexts(), mteCopyAsCommands::kTextMultipleValues);
  // Without a text here the second row would hold a blank machine, and the static key would go
  // unchecked.
  ASSERT_FALSE(multiple.IsEmpty());
  const std::vector<std::vector<CString>> rows = {
      {u"Steel", u"S1", u"Drill A", u"Twist", u"1.2500", u"-0.0000", u"-12.5000", u"checked"},
      {u"Alu", u"A2", multiple, u"Step", u"0.0000", u"300.1234", u"7.0000", u""}};
  ASSERT_TRUE(g.TakesShownNumbers(u"."));
  // A key without a value has no id: the tool type in the first row, and the name in the second.
  // The machine of the second row keeps its id 23 although its cell turns static.
  const std::array<std::optional<int32_t>, 4> keyIds[] = {{11, 12, 13, std::nullopt}, {21, std::nullopt, 23, 24}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<CString>& t = rows[i];
    // The longer way, as the reference: write the texts, then the id of each key that has one,
    // then the row's own id on column 0.
    g.AddDataRow(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    const ROWCOL old = g.GetRowCount();
    for (ROWCOL c = 1; c <= 4; ++c)
      if (keyIds[i][c - 1]) g.SetCellDBId(old, c, mteAttGridIdDB, *keyIds[i][c - 1]);
    g.SetCellDBId(old, 0, mteAttGridIdDB, 100 + static_cast<int>(i));
    // The short way takes the texts, the row id and the key ids in a single call and must end in
    // the same state.
    g.AddShownRow(std::vector<CString>(t), 100 + static_cast<int>(i), keyIds[i]);
    const ROWCOL row = g.GetRowCount();
    ASSERT_EQ(row, old + 1);
    // The row header shows the row's own number, so it differs between the two rows. That is why
    // the look of column 0 is left out of the comparison below, while its id is included.
    EXPECT_EQ(g.GetValueRowCol(row, 0).ToUtf8(), std::to_string(row));
    for (ROWCOL c = 0; c <= 8; ++c) {
      if (c > 0) {
        EXPECT_EQ(OwnLook(g, row, c), OwnLook(g, old, c)) << "row " << i << " column " << c;
      }
      // Both start at -1, which is none of the ids used here, and the return values are compared
      // as well: a key without an id must lack it in both rows.
      int oldId = -1, id = -1;
      EXPECT_EQ(g.GetCellDBId(row, c, id), g.GetCellDBId(old, c, oldId)) << "column " << c;
      EXPECT_EQ(id, oldId) << "row " << i << " column " << c;
    }
    EXPECT_EQ(g.GetRowHeight(row), g.GetRowHeight(old));
  }
  // Each text row was added twice in a row, so the values come in pairs: the two zeros first, then
  // 300.1234 twice.
  EXPECT_EQ(gridtestkit::Column(g, 6), "0.0000,0.0000,300.1234,300.1234");
}

// CommitEntryRow on an empty grid makes row 1 the entry row once; the class combo's list request reaches
// the handlers subscribed before SetupGrid and no later one.
TEST(MillMainGrid, EntryRowOnAnEmptyGridAndALateSubscriber) {
  Environment env;
  Log log;
  // The host is used directly because OnPage would have run SetupGrid before a handler could be
  // subscribed, and this test depends on being there earlier.
  mtetest::GridHost<MillMainGrid> host(fixture::OperationPageTexts(), fixture::OperationPageTexts(), 0, 0);
  auto& g = host.grid;
  Subscribe(g.ClassListNeeded, std::function<void(mteGridCmb*)>([&log](mteGridCmb*) { log.Add("early"); }));
  Subscribe(g.EntryRowAdded, std::function<void()>([&log] { log.Add("added"); }));
  g.ApplyGridSettings();
  g.SetupGrid();
  // Subscribed after SetupGrid, so it must not appear in the log. A page that wants to fill the
  // class list has to subscribe before it sets up the grid.
  Subscribe(g.ClassListNeeded, std::function<void(mteGridCmb*)>([&log](mteGridCmb*) { log.Add("late"); }));
  g.CommitEntryRow();
  // The list is asked for while the row is being made, and EntryRowAdded follows when it is there;
  // one of each shows that the row was added once.
  EXPECT_EQ(log.Text(), "early added");
  ASSERT_EQ(g.GetRowCount(), 1u);
  EXPECT_EQ(g.GetValueRowCol(1, 0).ToUtf8(), "1");
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), "<Class>");
  // The hint is grey and italic like the multiple-values text, but the control is still the class
  // combo 110, so the user can open it.
  EXPECT_EQ(Look(g, 1, 1), "110/595959/i");
  // The combos of columns 2 to 5, indexed by c - 2. They start out empty; the class cell alone
  // carries a hint.
  const WORD controls[] = {139, 145, 146, 147};
  for (ROWCOL c = 2; c <= 5; ++c) {
    EXPECT_EQ(ControlOf(g, 1, c), controls[c - 2]);
    EXPECT_EQ(g.GetValueRowCol(1, c).ToUtf8(), "");
  }
}

// A filter preset makes an entry-row key static with the filter's text and id; restoring the column gives
// back an empty combo the user can open again.
TEST(DrillMainGrid, RestoredEntryRowColumnsAreUsableCombosAgain) {
  Environment env;
  OnPage<DrillMainGrid> page(1, 0, 0);
  auto& g = page.g();
  g.CommitEntryRow();
  // Puts columns 3 and 4 in the state a filter leaves behind, with fixed text in static cells, so
  // that one can be restored and the other left as it is.
  g.SetControlCell(1, 3, kCtrlStatic, u"Drill A", TRUE);
  g.MakeCellStatic(1, 3);
  g.SetControlCell(1, 4, kCtrlStatic, u"1", TRUE);
  g.MakeCellStatic(1, 4);
  // The argument is a bit mask: the bit with value 2 stands for column 3 and the one with value 1
  // for column 4. Passing 2 restores the machine and leaves the tool type static.
  g.RestoreEntryRowColumns(2);
  EXPECT_EQ(Look(g, 1, 3), "145/000000");
  EXPECT_EQ(g.GetValueRowCol(1, 3).ToUtf8(), "");
  // Changing the control back is not enough: a read-only flag left over from MakeCellStatic would
  // give a combo that takes no choice.
  EXPECT_FALSE(gridtestkit::CellStyle(g, 1, 3).GetIncludeReadOnly() && gridtestkit::CellStyle(g, 1, 3).GetReadOnly());
  EXPECT_EQ(ControlOf(g, 1, 4), kCtrlStatic) << "bit 1 was not given";
  // Puts a class into the entry row, so that ResetEntryRow has something to clear. It brings the
  // hint back in the same row and adds no second one.
  g.SetValueRange(CGXRange(1, 1), u"Steel");
  g.ResetEntryRow();
  EXPECT_EQ(g.GetValueRowCol(1, 1).ToUtf8(), "<Class>");
  EXPECT_EQ(g.GetRowCount(), 1u);
}

// --- Copy and paste ---

// One table over the three grids: each has three data rows and the entry row 4.
TEST(mteMachineMainGrid, CopyAndPasteOffers) {
  Environment env;
  enum Kind { Drill, Mill, EndCut, Turn };
  struct Case {
    const char* name;
    Kind kind;
    std::vector<CGXRange> selection;
    const char* csv;
    // Copy and paste are offered separately. A selection that reaches into the entry row cannot be
    // copied, but a paste into it is still offered.
    bool copy, pasteOffered;
    // A single value on the clipboard is heard as value even with three rows selected, while
    // several cells are heard as a block with rows x columns. Selections with gaps, keys or
    // comments are not offered and give no event.
    const char* events;  // what the page heard on the paste command
  } cases[] = {
      {"drill block", Drill, {CGXRange(1, 5, 2, 6)}, "1,2\r\n3,4\r\n", true, true, "block(2x2)"},
      {"drill one value", Drill, {CGXRange(1, 7, 3, 7)}, "5\r\n", true, true, "value"},
      {"drill with the entry row", Drill, {CGXRange(3, 5, 4, 5)}, "1\r\n2\r\n", false, true, "block(2x1)"},
      {"drill gap in rows", Drill, {CGXRange(1, 5), CGXRange(3, 5)}, "1\r\n", false, false, ""},
      {"drill gap in columns", Drill, {CGXRange(1, 5), CGXRange(1, 7)}, "1\r\n", false, false, ""},
      {"drill columns 4 and 5", Drill, {CGXRange(1, 4, 1, 5)}, "1,2\r\n", false, false, ""},
      {"drill comments", Drill, {CGXRange(1, 8)}, "1\r\n", false, false, ""},
      {"mill numbers", Mill, {CGXRange(1, 6, 1, 11)}, "1,2,3,4,5,6\r\n", true, true, "block(1x6)"},
      {"mill column 12", Mill, {CGXRange(1, 11, 1, 12)}, "1,2\r\n", false, false, ""},
      {"turn numbers", Turn, {CGXRange(1, 6, 2, 10)}, "1,2,3,4,5\r\n6,7,8,9,10\r\n", true, true, "block(2x5)"},
      {"turn entry row", Turn, {CGXRange(3, 7, 4, 7)}, "1\r\n2\r\n", false, true, "block(2x1)"},
      {"turn comments", Turn, {CGXRange(1, 10, 1, 11)}, "1,2\r\n", false, false, ""},
      {"turn finish", Turn, {CGXRange(1, 5, 1, 6)}, "1,2\r\n", false, false, ""},
      {"end cut speed", EndCut, {CGXRange(1, 4, 2, 4)}, "1\r\n2\r\n", true, true, "block(2x1)"},
      {"end cut machine", EndCut, {CGXRange(1, 3)}, "1\r\n", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four grids are built and filled for each case; the pointer then picks the one under
    // test.
    OnPage<DrillMainGrid> drill(1, 0, 0);
    OnPage<MillMainGrid> mill(1, 0, 0);
    OnPage<EndCutMainGrid> endCut(1);
    OnPage<TurnMainGrid> turn(1, 0, 0);
    mteMachineMainGrid* grid = c.kind == Drill ? static_cast<mteMachineMainGrid*>(&drill.g())
                               : c.kind == Mill ? static_cast<mteMachineMainGrid*>(&mill.g())
                               : c.kind == Turn ? static_cast<mteMachineMainGrid*>(&turn.g())
                                                : static_cast<mteMachineMainGrid*>(&endCut.g());
    for (int i = 0; i < 3; ++i) {
      drill.g().AddDataRow(u"Steel", u"S1", u"Drill A", u"1", u"1", u"1", u"1", u"");
      mill.g().AddDataRow(u"Steel", u"S1", u"Mill A", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"");
      endCut.g().AddDataRow(u"Steel", u"S1", u"Saw", u"1");
      turn.g().AddDataRow(u"Steel", u"S1", u"Lathe", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"");
    }
    // Adds the entry row as row 4, below the three data rows, so a selection down to row 4
    // includes it.
    grid->CommitEntryRow();
    Log log;
    Subscribe(grid->BlockPasted, std::function<void(const mteCellArrayClipboardData&)>([&log](const mteCellArrayClipboardData& b) {
      log.Add("block(" + std::to_string(b.GetRowCount()) + "x" + std::to_string(b.GetColumnCount()) + ")");
    }));
    Subscribe(grid->ValuePasted, std::function<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)>(
        [&log](const mteCellArrayClipboardData&, mteClipboardFormatsEnum) { log.Add("value"); }));
    grid->SetCurrentCell(c.selection.front().top, c.selection.front().left);
    for (const CGXRange& range : c.selection) grid->SelectRange(range);
    std::vector<mteClipboardFormatsEnum> copy;
    std::map<int, mteClipboardFormatsEnum> paste;
    EXPECT_EQ(grid->GetCopyFormats(copy) != FALSE, c.copy);
    EXPECT_EQ(grid->GetPasteFormats(paste) != FALSE, c.pasteOffered);
    gridtestkit::PutCsv(*grid, c.csv);
    // Column 5 is the drill grid's first number and column 4 the end cut's speed.
    const std::string before = gridtestkit::Column(*grid, 5) + gridtestkit::Column(*grid, 4);
    // The command is sent even when paste was not offered, so the grid itself has to refuse it and
    // not rely on a disabled menu item.
    grid->SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    EXPECT_EQ(log.Text(), c.events);
    EXPECT_EQ(gridtestkit::Column(*grid, 5) + gridtestkit::Column(*grid, 4), before) << "the grid writes no cell";
  }
}

// Bad pasted input is refused whole with one message; no cell changes and the page hears nothing.
TEST(mteMachineMainGrid, BadPastedInputIsRefusedWithAMessage) {
  Environment env;
  struct Case {
    const char* name;
    // The separator decides how a value is read: 1.5 is good under a point and refused under a
    // comma. In the comma case the value is quoted, because a bare comma would split it into two
    // CSV fields.
    const char* separator;
    const char* csv;
    bool accepted;
  } cases[] = {
      {"a word", ".", "abc\r\n", false},
      {"two separators", ".", "1.2.3\r\n", false},
      {"a sign", ".", "-1\r\n", false},
      {"a plus sign", ".", "+1\r\n", false},
      {"an exponent", ".", "1e3\r\n", false},
      {"non-ASCII digits", ".", "\xD9\xA1\xD9\xA2\r\n", false},
      {"full-width digits", ".", "\xEF\xBC\x91\r\n", false},
      {"a block with a gap", ".", "1,\r\n2,3\r\n", false},
      {"a ragged block", ".", "1,2\r\n3\r\n", false},
      {"a point under a comma separator", ",", "1.5\r\n", false},
      {"a comma under a comma separator", ",", "\"1,5\"\r\n", true},
      {"a plain block", ".", "1.5,2\r\n3,4\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnPage<DrillMainGrid> page(1, 0, 0);
    auto& g = page.g();
    // Replaces the point that OnPage has set, so the case's separator applies when the paste is
    // read.
    g.SetNumberFormat(CString::FromUtf8(c.separator), u"EUR", 1);
    g.AddDataRow(u"Steel", u"S1", u"Drill A", u"1", u"1", u"1", u"1", u"");
    g.AddDataRow(u"Steel", u"S1", u"Drill A", u"1", u"2", u"2", u"2", u"");
    g.CommitEntryRow();
    // Counts both events together, as an accepted case may come as a single value or as a block.
    // An accepted paste must be heard exactly once, a refused one not at all.
    int heard = 0;
    Subscribe(g.BlockPasted, std::function<void(const mteCellArrayClipboardData&)>([&heard](const mteCellArrayClipboardData&) { ++heard; }));
    Subscribe(g.ValuePasted, std::function<void(const mteCellArrayClipboardData&, mteClipboardFormatsEnum)>(
        [&heard](const mteCellArrayClipboardData&, mteClipboardFormatsEnum) { ++heard; }));
    g.SetCurrentCell(1, 5);
    // Two rows by two columns, the size of the plain block among the cases.
    g.SelectRange(CGXRange(1, 5, 2, 6));
    gridtestkit::PutCsv(g, c.csv);
    const std::string before = gridtestkit::Column(g, 5) + "|" + gridtestkit::Column(g, 6);
    CString message;
    // The box opens while the paste command is being handled, so its answer must be ready before;
    // an accepted case expects no box.
    if (!c.accepted) gridtestkit::AnswerMessage(message);
    g.SendMessage(WM_COMMAND, kGridCmdPaste, 0);
    EXPECT_EQ(heard, c.accepted ? 1 : 0);
    EXPECT_EQ(message.ToUtf8(), c.accepted ? "" : "#4099");
    // The cells stay the same for accepted input too. The grid passes the values on, and writing
    // them is left to whoever handles the event.
    EXPECT_EQ(gridtestkit::Column(g, 5) + "|" + gridtestkit::Column(g, 6), before);
  }
}

// --- Gates and commands ---

// A handler that clears the validation flag refuses the typed value once; the next try is the engine's.
TEST(DrillMainGrid, AHandlerClearingTheValidationFlagRefusesOnce) {
  Environment env;
  OnPage<DrillMainGrid> page(1, 0, 0);
  auto& g = page.g();
  g.AddDataRow(u"Steel", u"S1", u"Drill A", u"1", u"1", u"1", u"1", u"");
  g.CommitEntryRow();
  int calls = 0;
  Subscribe(g.ValidateCell, std::function<void(ROWCOL, ROWCOL)>([&](ROWCOL, ROWCOL) {
    // Refuses the first try and leaves the second alone, so the test can tell a refusal that is
    // used up from one that sticks.
    if (++calls == 1) g.SetCellAccepted(FALSE);
  }));
  g.SetCurrentCell(1, 5);
  g.SetFocus();
  TestInput::TypeText(u"7");
  TestInput::Key(VK_TAB);
  EXPECT_EQ(calls, 1);
  // Row 1 still has its old value, and after the comma comes the empty cell of the entry row.
  EXPECT_EQ(gridtestkit::Column(g, 5), "1.0000,") << "refused: not stored";
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(g.GetCurrentCell(row, col));
  EXPECT_EQ(col, 5u) << "the cell stays current";
  // The grid sets the flag again after the refusal. Otherwise the second Tab would be refused as
  // well, though the handler no longer objects.
  EXPECT_TRUE(g.IsCellAccepted()) << "re-armed";
  // The same edit is still open, so Tab alone tries the 7 again without typing it anew.
  TestInput::Key(VK_TAB);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(g.GetValueRowCol(1, 5).ToUtf8(), "7");
}

// Copy-as and modify only with a zero notification code; a cleared command flag refuses once; undo is
// always heard; the end-cut grid knows neither command.
TEST(DrillMainGrid, CommandRouting) {
  Environment env;
  struct Case {
    // The low word is the command and the high word the notification code: 33054 is copy-as, 33055
    // modify and 32883 undo. With code 1 the same 33054 is heard as a plain command and goes no
    // further.
    WPARAM wParam;
    bool refuse;
    const char* heard;
  } cases[] = {
      {MAKEWPARAM(33054, 0), false, "command copy-as"},
      {MAKEWPARAM(33055, 0), false, "command modify"},
      {MAKEWPARAM(33054, 1), false, "command"},
      {MAKEWPARAM(33054, 0), true, "command"},
      {MAKEWPARAM(32883, 0), false, "command undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wParam);
    OnPage<DrillMainGrid> page(1, 0, 0);
    auto& g = page.g();
    Log log;
    // A copy that the handler resets after its first refusal, so the repeated command below meets
    // a handler that no longer objects.
    bool refuse = c.refuse;
    Subscribe(g.CommandReceived, std::function<void(WPARAM, LPARAM)>([&](WPARAM, LPARAM) {
      // The general event comes first for each command, which gives the page the chance to refuse
      // before the specific event is raised.
      log.Add("command");
      if (refuse) g.SetCommandAccepted(FALSE);
      refuse = false;
    }));
    Subscribe(g.CopyAsRequested, std::function<void()>([&log] { log.Add("copy-as"); }));
    Subscribe(g.ModifyRequested, std::function<void()>([&log] { log.Add("modify"); }));
    Subscribe(g.UndoRequested, std::function<void()>([&log] { log.Add("undo"); }));
    g.SendMessage(WM_COMMAND, c.wParam, 0);
    EXPECT_EQ(log.Text(), c.heard);
    // The flag must be set again after the command whether or not it was refused, or the next one
    // would be lost.
    EXPECT_TRUE(g.IsCommandAccepted());
    if (c.refuse) {
      log.lines.clear();
      g.SendMessage(WM_COMMAND, c.wParam, 0);
      EXPECT_EQ(log.Text(), "command copy-as") << "the next command goes through";
    }
  }
  OnPage<EndCutMainGrid> endCut(1);
  Log log;
  Subscribe(endCut.g().CommandReceived, std::function<void(WPARAM, LPARAM)>([&log](WPARAM, LPARAM) { log.Add("command"); }));
  Subscribe(endCut.g().UndoRequested, std::function<void()>([&log] { log.Add("undo"); }));
  endCut.g().SendMessage(WM_COMMAND, MAKEWPARAM(33054, 0), 0);
  endCut.g().SendMessage(WM_COMMAND, MAKEWPARAM(32883, 0), 0);
  // The copy-as command gives just the general event here; the undo command gives the general one
  // and then its own.
  EXPECT_EQ(log.Text(), "command command undo");
}

// A pick in a combo cell: CBN_CLOSEUP reaches the grid while the cell is current and before the end of
// its edit; its lParam is the combo's window.
TEST(DrillMainGrid, ComboCloseUpComesWhileTheCellIsCurrentAndBeforeTheEditEnds) {
  Environment env;
  Log log;
  // Uses the host directly, so that the list handler is subscribed before SetupGrid.
  mtetest::GridHost<DrillMainGrid> host(fixture::OperationPageTexts(), fixture::OperationPageTexts(), 0, 0);
  auto& h = host.grid;
  Subscribe(h.MachineListNeeded, std::function<void(mteGridCmb*)>([&log](mteGridCmb* combo) {
    log.Add("list");
    combo->ResetContent();
    // Added in the wrong order on purpose: Drill A can come first in the list only if the combo
    // sorts its items.
    combo->AddString(u"Drill B");
    combo->AddString(u"Drill A");
  }));
  Subscribe(h.CommandReceived, std::function<void(WPARAM, LPARAM)>([&](WPARAM w, LPARAM l) {
    // CommandReceived brings other notifications as well; without this filter they would be logged
    // and the order below would not be stable.
    if (HIWORD(w) != CBN_CLOSEUP) return;
    ROWCOL row = 0, col = 0;
    // Asks for the current cell inside the event, since the point is that the page can still find
    // the cell being edited when the list closes.
    h.GetCurrentCell(row, col);
    const bool fromCombo = reinterpret_cast<HWND>(l) == h.GetMachineCombo()->m_hWnd;
    log.Add("closeup(" + std::to_string(row) + "," + std::to_string(col) + (fromCombo ? ",combo)" : ",other)"));
  }));
  Subscribe(h.EndEditing, std::function<void(ROWCOL, ROWCOL)>([&log](ROWCOL r, ROWCOL c) {
    log.Add("end(" + std::to_string(r) + "," + std::to_string(c) + ")");
  }));
  h.SetNumberFormat(u".", u"EUR", 1);
  h.ApplyGridSettings();
  h.SetupGrid();
  h.CommitEntryRow();
  // Drops what setting up the grid and the entry row has logged, so the text below starts with the
  // click.
  log.lines.clear();
  host.Click(1, 3);
  TestInput::Pump();
  EXPECT_TRUE(h.GetMachineCombo()->GetDroppedState());
  CString first;
  h.GetMachineCombo()->GetLBText(0, first);
  EXPECT_EQ(first.ToUtf8(), "Drill A") << "a sorted list";
  // Home moves to the first item of the sorted list and Return takes it, which closes the list and
  // ends the edit.
  TestInput::Key(VK_HOME);
  TestInput::Key(VK_RETURN);
  TestInput::Pump();
  // The list is filled when it opens, the close-up arrives with cell 1,3 still current, and the
  // end of the edit comes last. A page handling the close-up can therefore rely on the current
  // cell.
  EXPECT_EQ(log.Text(), "list closeup(1,3,combo) end(1,3)");
  EXPECT_EQ(h.GetValueRowCol(1, 3).ToUtf8(), "Drill A");
}

// The end cut opens its key combos through the helper it shares with the forming grid: only a list with
// items opens, and the cell becomes current.
TEST(EndCutMainGrid, MaterialAndMachineCombosOpenThroughTheSharedHelper) {
  Environment env;
  Log log;
  mtetest::GridHost<EndCutMainGrid> host(fixture::OperationPageTexts(), fixture::OperationPageTexts());
  auto& g = host.grid;
  // Read by the handler at each request, so changing it between two calls turns an empty list into
  // one of two saws.
  int items = 0;
  Subscribe(g.MachineListNeeded, std::function<void(mteGridCmb*)>([&](mteGridCmb* combo) {
    log.Add("machines");
    combo->ResetContent();
    for (int i = 0; i < items; ++i) combo->AddString(i ? u"Saw 2" : u"Saw 1");
  }));
  g.SetNumberFormat(u".", u"EUR", 1);
  g.ApplyGridSettings();
  g.SetupGrid();
  // The machine combo carries the material combo as its user data, which links the two lists.
  EXPECT_EQ(g.GetMachineCombo()->GetUserData(), g.GetMaterialCombo()) << "the machine follows the material";
  g.AddDataRow(u"Steel", u"S1", u"Saw 1", u"12");
  g.CommitEntryRow();
  // Starts from a cell other than the machine cell, so that it shows whether the activation moved.
  g.SetCurrentCell(1, 1);
  g.ActivateMachineCombo(1);
  EXPECT_EQ(Current(g), "1,1") << "an empty list leaves the current cell";
  items = 2;
  // With items the list opens and the current cell moves to the machine in column 3 of the same
  // row.
  g.ActivateMachineCombo(1);
  EXPECT_EQ(Current(g), "1,3");
  // One request per activation, the failed one included: the list is asked for anew and the empty
  // result is not remembered.
  EXPECT_EQ(log.Text(), "machines machines");
  // Closes the open list before the grid and its host go.
  TestInput::Key(VK_ESCAPE);
}

}  // namespace MachineMainGridsTestFile
