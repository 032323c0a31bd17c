// The cell styles and column widths of the grid base: one table over every style operation (control,
// interior, text colour, read-only, alignment, value), each applied to a read-only cell carrying a record
// id, then the width rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GridBaseFixture.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteGridBaseStylesTestFile {

using namespace Weldment;
using gridbase::Environment;
using gridbase::GridWindow;

namespace {

// Marks an expectation as left open. It cannot be 0, because FALSE and "not italic" are real
// expectations in the table.
constexpr int kAny = -1;

// One row of the style table: the interior the cell starts with, the operation to run on it and
// what the cell must look like afterwards. For some fields kAny means unchanged and is still
// checked; for others it means not checked at all. The font fields come last with defaults, so
// that cases which do not care can leave them out.
struct StyleCase {
  const char* what;
  COLORREF startInterior;
  std::function<void(mteGridBase&, ROWCOL, ROWCOL)> apply;
  int control;      // kAny: as before (the edit control 165)
  long interior;    // kAny: as before
  long textColor;   // kAny: not checked
  int readOnly;     // kAny: as before (read-only)
  int alignment;    // kAny: not checked
  const char16_t* value;  // null: as before ("v")
  int italic = kAny;
  int bold = kAny;
};

}  // namespace

TEST(mteGridBase, CellStyleTable) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  // The decimal separator becomes a comma, which is why "12.5" with two decimals is expected as
  // "12,50" and "-3" with four as "-3,0000".
  grid.SetNumberFormat(u",", u"EUR", 1);
  // The ordinary starting interior. A case with kAny has to find it untouched, while a case
  // expecting grey or white shows that the operation replaced it.
  constexpr COLORREF kOwn = 0x00DDEEFF;
  // Operations that appear twice, once from kOwn and once from kHighlightInterior, pin down one
  // rule: changing the control, making a cell static, read-only or editable repaints an ordinary
  // cell but leaves a highlighted one highlighted. The control cell with an empty text shows
  // another: its hint flag is ignored, so the text colour is black and the font upright. An
  // unknown check state such as 7 changes nothing.
  const StyleCase cases[] = {
      {"number cell", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetNumberCell(r, c, u"12.5", 2); },
       kAny, kAny, kAny, FALSE, DT_RIGHT, u"12,50"},
      {"number cell, 4 decimals", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetNumberCell4(r, c, u"-3"); },
       kAny, kAny, kAny, FALSE, DT_RIGHT, u"-3,0000"},
      {"coloured number cell", kOwn,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetNumberCellColored(r, c, u"1", 1, 0xABCDEF); }, kAny, 0xABCDEF,
       kAny, FALSE, DT_RIGHT, u"1,0"},
      {"edit cell", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetEditCell(r, c, u"t"); }, kCtrlEdit, kAny, kAny,
       kAny, kAny, u"t"},
      {"hint cell", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetHintCell(r, c); }, kCtrlEdit, kWhite,
       kHintTextColor, kAny, kAny, u"Click here to add", TRUE},
      {"control cell with a hint", kOwn,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetControlCell(r, c, 139, u"Steel", TRUE); }, 139, kGreyInterior,
       kHintTextColor, kAny, kAny, u"Steel", TRUE},
      {"control cell, hint flag 0", kOwn,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetControlCell(r, c, 139, u"Steel", FALSE); }, 139, kGreyInterior,
       kBlack, kAny, kAny, u"Steel", FALSE},
      {"control cell, empty text", kOwn,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetControlCell(r, c, 139, u"", TRUE); }, 139, kGreyInterior, kBlack,
       kAny, kAny, u"", FALSE},
      {"static cell", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetStaticCell(r, c, u"s"); }, kCtrlStatic,
       kGreyInterior, kAny, kAny, kAny, u"s"},
      {"static text", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetStaticCellText(r, c, u"s"); }, kCtrlStatic,
       kGreyInterior, kAny, TRUE, kAny, u"s"},
      {"bold header", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetBoldHeaderCell(r, c, u"H"); }, kCtrlHeader,
       kGreyInterior, kAny, TRUE, kAny, u"H", kAny, TRUE},
      {"radio", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetRadioCell(r, c, u" "); }, kCtrlRadio,
       kGreyInterior, kAny, kAny, kAny, u" "},
      {"check box on", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCheckCell(r, c, kCheckStateChecked); },
       kCtrlCheck, kAny, kAny, kAny, kAny, u"1"},
      {"check box off", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCheckCell(r, c, kCheckStateUnchecked); },
       kCtrlCheck, kAny, kAny, kAny, kAny, u"0"},
      {"check box, unknown state", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCheckCell(r, c, 7); }, kAny,
       kAny, kAny, kAny, kAny, nullptr},
      {"text and colour", kOwn,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCellTextAndColor(r, c, u"c", 0x123456); }, kAny, 0x123456, kAny,
       kAny, kAny, u"c"},
      {"grey text", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetGreyCellText(r, c, u"g"); }, kAny,
       kGreyInterior, kAny, kAny, kAny, u"g"},
      {"other control", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCellControl(r, c, 110); }, 110,
       kGreyInterior, kBlack, kAny, kAny, nullptr, FALSE},
      {"other control, highlighted", kHighlightInterior,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.SetCellControl(r, c, 110); }, 110, kHighlightInterior, kBlack, kAny,
       kAny, nullptr},
      {"static", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellStatic(r, c); }, kCtrlStatic, kGreyInterior,
       kAny, TRUE, kAny, nullptr},
      {"static, highlighted", kHighlightInterior, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellStatic(r, c); },
       kCtrlStatic, kHighlightInterior, kAny, TRUE, kAny, nullptr},
      {"read-only", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellReadOnly(r, c); }, kCtrlStatic,
       kGreyInterior, kAny, TRUE, DT_LEFT, nullptr},
      {"read-only, highlighted", kHighlightInterior,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellReadOnly(r, c); }, kCtrlStatic, kHighlightInterior, kAny,
       TRUE, DT_LEFT, nullptr},
      {"editable", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellEditable(r, c); }, kAny, kWhite, kAny,
       FALSE, DT_RIGHT, nullptr},
      {"editable, highlighted", kHighlightInterior,
       [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.MakeCellEditable(r, c); }, kAny, kHighlightInterior, kAny, FALSE,
       DT_RIGHT, nullptr},
      {"black text again", kOwn, [](mteGridBase& g, ROWCOL r, ROWCOL c) { g.ResetCellTextColor(r, c); }, kAny, kAny,
       kBlack, kAny, kAny, nullptr},
  };
  const ROWCOL row = 2, col = 3;
  for (const StyleCase& c : cases) {
    // A read-only edit cell with text "v" in grey italics, its own interior and the record id 77.
    grid.ClearCells(CGXRange(row, col), TRUE);
    // The start state is built anew for each case, so no case depends on what the one before it
    // left behind.
    grid.SetEditCell(row, col, u"v");
    grid.SetCellTextAndColor(row, col, u"v", c.startInterior);
    grid.SetCellDBId(row, col, mteAttGridIdDB, 77);
    CGXStyle start;
    // Applied after the setters above, so nothing they write can undo it. Grey italics give the
    // operations that return to black, upright text something to reset.
    start.SetReadOnly(TRUE).SetTextColor(kHintTextColor).SetFont(CGXFont().SetItalic(TRUE));
    grid.SetStyleRange(CGXRange(row, col), start);
    // While this lock is on, the grid refuses changes to read-only cells. Each operation therefore
    // has to lift it to write to this cell, and the check at the end of the loop makes sure it is
    // on again.
    ASSERT_TRUE(grid.GetParam()->IsLockReadOnly());

    c.apply(grid, row, col);

    CGXStyle style;
    grid.GetStyleRowCol(row, col, style, gxCopy);
    EXPECT_EQ(style.GetControl(), c.control == kAny ? kCtrlEdit : static_cast<WORD>(c.control)) << c.what;
    // An open interior falls back to the colour this case started with, not to one fixed colour,
    // because the highlighted cases start differently.
    EXPECT_EQ(style.GetInterior(), c.interior == kAny ? c.startInterior : static_cast<COLORREF>(c.interior)) << c.what;
    if (c.textColor != kAny) { EXPECT_EQ(style.GetTextColor(), static_cast<COLORREF>(c.textColor)) << c.what; }
    // The cell started read-only, so an open expectation means it must still be read-only.
    EXPECT_EQ(style.GetReadOnly(), c.readOnly == kAny ? TRUE : c.readOnly) << c.what;
    if (c.alignment != kAny) { EXPECT_EQ(style.GetHorizontalAlignment(), static_cast<DWORD>(c.alignment)) << c.what; }
    EXPECT_EQ(style.GetValue(), CString(c.value ? c.value : u"v")) << c.what;
    if (c.italic != kAny) { EXPECT_EQ(style.GetFont().GetItalic(), c.italic) << c.what; }
    if (c.bold != kAny) { EXPECT_EQ(style.GetFont().GetBold(), c.bold) << c.what; }
    int id = 0;
    // The record id is an attribute of the cell's own style, so an operation that replaced the
    // whole style instead of merging into it would lose the link to the record.
    EXPECT_TRUE(grid.GetCellDBId(row, col, id)) << c.what << ": record id kept";
    EXPECT_EQ(id, 77) << c.what;
    EXPECT_TRUE(grid.GetParam()->IsLockReadOnly()) << c.what << ": lock put back";
  }
  // Text cells cut long texts with an ellipsis and never wrap.
  grid.SetEditCell(1, 4, u"a long text");
  CGXStyle text;
  grid.GetStyleRowCol(1, 4, text, gxCopy);
  EXPECT_TRUE(text.GetIncludeUserAttribute(GX_IDS_UA_ELLIPSISTYPE));
  EXPECT_FALSE(text.GetWrapText());
  // Wrapping must be switched off explicitly. The check above would also pass if the cell had no
  // wrap setting of its own and merely read as FALSE.
  EXPECT_TRUE(text.GetIncludeWrapText());
}

TEST(mteGridBase, ResetRowTextColorsByMask) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  // All four cells start in the hint colour, so any that turn black were reached through the mask.
  for (ROWCOL c = 1; c <= 4; ++c) grid.SetControlCell(1, c, 139, u"x", TRUE);
  // Bit n stands for column n, with columns counted from 1: 2 is bit 1 and 8 is bit 3. Columns 2
  // and 4 are not in the mask and keep the hint colour.
  grid.ResetRowTextColors(8 | 2, 1);  // columns 1 and 3
  const COLORREF expected[] = {kBlack, kHintTextColor, kBlack, kHintTextColor};
  for (ROWCOL c = 1; c <= 4; ++c) {
    CGXStyle style;
    grid.GetStyleRowCol(1, c, style, gxCopy);
    EXPECT_EQ(style.GetTextColor(), expected[c - 1]) << "column " << c;
  }
}

TEST(mteGridBase, FitColumnWidthsKeepsTheMinimumOfEachKind) {
  Environment env;
  GridWindow window(env.module);
  window.Fill();
  auto& grid = window.grid;
  // Kinds 13, 2, 1, 0; column 2 holds a text wider than its minimum (7 pixels a character).
  grid.kinds = {13, 2, 1, 0};
  // 18 characters at 7 pixels are 126, well above the 35 pixels that kind 2 gets at least, so here
  // the text decides the width.
  grid.SetEditCell(1, 2, u"123456789012345678");  // 126 pixels
  grid.FitColumnWidths();
  const auto& widths = grid.GetColumnWidths();
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_EQ(widths.at(1), 120) << "kind 13 never narrower than 120";
  EXPECT_EQ(widths.at(2), 126) << "raised to the text";
  EXPECT_EQ(widths.at(3), 45);
  EXPECT_EQ(widths.at(4), 100);
  const struct {
    int kind, width;
  } minimums[] = {{1, 45}, {2, 35}, {11, 35}, {12, 35}, {4, 65}, {5, 65}, {10, 65}, {6, 75},
                  {7, 55}, {8, 60}, {9, 70}, {13, 120}, {0, 100}, {3, 100}, {14, 100}};
  // Kinds 0, 3 and 14 stand for those without a minimum of their own, which get 100.
  for (const auto& m : minimums) EXPECT_EQ(mteGridBase::MinimumWidthOfKind(m.kind), m.width) << m.kind;
  // Switched off, nothing is measured.
  grid.SetAutoColumnWidths(FALSE);
  // Measured, these 30 characters would need 210 pixels. The width staying at 100 shows that the
  // call left the earlier result alone.
  grid.SetEditCell(1, 4, u"a text of thirty characters...");
  grid.FitColumnWidths();
  EXPECT_EQ(grid.GetColumnWidths().at(4), 100);
}

TEST(mteGridBase, StretchColumnsSharesTheSpareWidthAndSkipsKinds1And13) {
  Environment env;
  // Wide enough to leave spare room beside the four columns; the check that free is positive
  // guards this, as the expected widths below mean nothing without it.
  GridWindow window(env.module, 600);
  window.Fill();
  auto& grid = window.grid;
  grid.kinds = {13, 2, 1, 0};
  grid.FitColumnWidths();
  // A copy, not a reference, so the comparisons after stretching use the widths as they were first
  // measured.
  const auto measured = grid.GetColumnWidths();
  CRect client;
  grid.GetClientRect(&client);
  int sum = 0;
  for (const auto& [column, width] : measured) sum += width;
  // The spare width is what the client area has left after the measured columns and a further 15
  // pixels.
  const int free = client.Width() - (sum + 15);
  ASSERT_GT(free, 0);
  grid.StretchColumns();
  // Only columns 2 and 4 take part, hence the division by 2. Each term is rounded down on its own
  // and they must not be merged: with 250 pixels free the share is 125 - 22 = 103, while (250 -
  // 45) / 2 would give 102.
  const int share = free / 2 - 45 / 2;  // integer divisions, as the layout always did
  EXPECT_EQ(grid.GetColWidth(1), measured.at(1));
  EXPECT_EQ(grid.GetColWidth(2), measured.at(2) + share);
  EXPECT_EQ(grid.GetColWidth(3), measured.at(3));
  EXPECT_EQ(grid.GetColWidth(4), measured.at(4) + share);
  // Stretching starts from the measured widths and not from the current ones. Otherwise each call,
  // for instance after a resize, would add the share once more.
  grid.StretchColumns();
  EXPECT_EQ(grid.GetColWidth(2), measured.at(2) + share) << "stretching again does not widen again";
  EXPECT_FALSE(grid.IsLockUpdate());

  // Only kinds 1 and 13: every column keeps its measured width.
  grid.kinds = {13, 1, 1, 13};
  // Measured again because the kinds have changed; the widths from the earlier fit belong to the
  // old kinds.
  grid.FitColumnWidths();
  const auto fixed = grid.GetColumnWidths();
  // No column can take a share here, so this covers a count of zero stretchable columns: the spare
  // width simply stays unused.
  grid.StretchColumns();
  for (const auto& [column, width] : fixed) EXPECT_EQ(grid.GetColWidth(column), width) << column;
}

}  // namespace mteGridBaseStylesTestFile
