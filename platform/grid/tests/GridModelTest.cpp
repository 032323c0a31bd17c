// The grid's cell model without a window: styles and their modes, owned user attributes, rows, locks,
// sorting and refusals of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GridTestSupport.h"
#include "base/CaseFold.h"

using gridtest::AttributeId;
using gridtest::CountedAttribute;
using gridtest::Text;
using Grid = gridtest::RecordingGrid<CGXGridCore>;

namespace {

// Checks at the end of a test that every counted attribute was freed exactly once.
class LiveAttributesBackToZero {
 public:
  // The counter is static and shared between tests, so it is set to zero here whatever an earlier
  // test left behind.
  LiveAttributesBackToZero() { CountedAttribute::live = 0; }
  // Declare an object of this class as the first local of a test. Locals are destroyed in reverse
  // order, so the grids and styles declared after it have freed their attributes by the time the
  // count is compared. A positive count means something was kept, a negative one that something
  // was freed too often.
  ~LiveAttributesBackToZero() { EXPECT_EQ(CountedAttribute::live, 0) << "attributes leaked or freed twice"; }
};

}  // namespace

TEST(CGXRange, KindsCoverTheirCellsInAGrid) {
  EXPECT_FALSE(CGXRange().IsValid());
  // The arguments are row, column, row, column. The corners (3, 4) and (1, 2) are normalised to
  // rows 1 to 3 and columns 2 to 4, so (2, 3) lies inside and (2, 5) outside.
  CGXRange block(3, 4, 1, 2);  // corners in any order
  EXPECT_EQ(block.top, 1u);
  EXPECT_EQ(block.bottom, 3u);
  EXPECT_TRUE(block.IsCellInRange(2, 3));
  EXPECT_FALSE(block.IsCellInRange(2, 5));
  // GetCells takes the row and column counts of a grid and gives an open-ended range its corners.
  // The headers at index 0 are part of the result: with 5 columns, rows 2 to 3 become (2, 0) to
  // (3, 5).
  const CGXRange rows = CGXRange().SetRows(2, 3).GetCells(10, 5);
  EXPECT_EQ(rows, CGXRange(2, 0, 3, 5));
  EXPECT_EQ(CGXRange().SetCols(4).GetCells(10, 5), CGXRange(0, 4, 10, 4));
  EXPECT_EQ(CGXRange().SetTable().GetCells(10, 5), CGXRange(0, 0, 10, 5));
}

// One table of (stored style, written style, mode) -> what the cell then holds, all through the grid.
struct StyleCase {
  const char* what;
  // `stored` fills the style the cell starts with, and `written` fills the one then written over
  // it with `mode`.
  std::function<void(CGXStyle&)> stored, written;
  GXModifyType mode;
  // Gets the style read back from the cell, and the grid as well, since attribute ids are looked
  // up through the grid.
  std::function<void(const CGXStyle&, const CGXGridCore&)> check;
};

TEST(CGXStyle, OverrideWritesOnlyIncludedFieldsAndCopyReplacesTheStyle) {
  LiveAttributesBackToZero check;
  // The starting style sets a field of each kind the cases look at. The style takes ownership of
  // the counted attribute, whose id 7 tells whether the cell still holds the original one or a
  // replacement.
  auto stored = [](CGXStyle& s) {
    s.SetValue(u"12.5")
        .SetControl(165)
        .SetInterior(0xFACE87)
        .SetHorizontalAlignment(DT_RIGHT)
        .SetFont(CGXFont().SetBold(TRUE))
        .SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1)
        .SetUserAttributePtr(141, new CountedAttribute(7));
  };
  const StyleCase cases[] = {
      {"override keeps what it does not mention", stored,
       [](CGXStyle& s) { s.SetTextColor(0x595959).SetFont(CGXFont().SetItalic(TRUE)); }, gxOverride,
       [](const CGXStyle& s, const CGXGridCore& g) {
         EXPECT_EQ(Text(s.GetValue()), "12.5");
         EXPECT_EQ(s.GetControl(), 165);
         EXPECT_EQ(s.GetInterior(), 0xFACE87u);
         EXPECT_EQ(s.GetTextColor(), 0x595959u);
         // Bold was stored and italic was written. Both being set shows that an override merges
         // fonts field by field instead of replacing the font as a whole.
         EXPECT_TRUE(s.GetFont().GetBold());
         EXPECT_TRUE(s.GetFont().GetItalic());
         EXPECT_EQ(s.GetHorizontalAlignment(), static_cast<DWORD>(DT_RIGHT));
         EXPECT_TRUE(s.GetIncludeUserAttribute(GX_IDS_UA_ELLIPSISTYPE));
         EXPECT_EQ(AttributeId(g, 1, 1), 7);
       }},
      {"a control change keeps the row id", stored,
       [](CGXStyle& s) { s.SetControl(GX_IDS_CTRL_STATIC).SetReadOnly(TRUE); }, gxOverride,
       [](const CGXStyle& s, const CGXGridCore& g) {
         EXPECT_EQ(s.GetControl(), GX_IDS_CTRL_STATIC);
         EXPECT_EQ(AttributeId(g, 1, 1), 7);
       }},
      {"an attribute under the same id replaces the old one", stored,
       [](CGXStyle& s) { s.SetUserAttributePtr(141, new CountedAttribute(9)); }, gxOverride,
       [](const CGXStyle&, const CGXGridCore& g) { EXPECT_EQ(AttributeId(g, 1, 1), 9); }},
      {"copy replaces the whole style", stored, [](CGXStyle& s) { s.SetValue(u"x").SetInterior(0xF0EEEE); }, gxCopy,
       [](const CGXStyle& s, const CGXGridCore& g) {
         EXPECT_EQ(Text(s.GetValue()), "x");
         EXPECT_EQ(s.GetInterior(), 0xF0EEEEu);
         EXPECT_FALSE(s.GetIncludeControl());
         EXPECT_FALSE(s.GetIncludeFont());
         // After a copy the cell has no attribute map at all, not an empty one, so code that walks
         // the map must test the pointer first. AttributeId answers -1 in that case.
         EXPECT_EQ(s.GetUserAttributeMap(), nullptr);
         EXPECT_EQ(AttributeId(g, 1, 1), -1);
       }},
      {"colours come back exactly as written", stored,
       [](CGXStyle& s) { s.SetInterior(0x90EE90).SetTextColor(0x595959); }, gxOverride,
       [](const CGXStyle& s, const CGXGridCore&) {
         EXPECT_EQ(s.GetInterior(), 0x90EE90u);
         EXPECT_EQ(s.GetTextColor(), 0x595959u);
       }},
      {"a value left out is not written, whatever text the style holds", stored,
       [](CGXStyle& s) { s.SetValue(u"not included").SetIncludeValue(FALSE).SetChoiceList(u"a\nb"); }, gxOverride,
       [](const CGXStyle& s, const CGXGridCore&) {
         // The written style still carries the text "not included", but its include flag is off.
         // The cell therefore keeps "12.5", while the choice list, which is included, is written.
         EXPECT_EQ(Text(s.GetValue()), "12.5");
         EXPECT_EQ(Text(s.GetChoiceList()), "a\nb");
       }},
      {"many attributes come back by id, the shared ellipsis with them", [](CGXStyle&) {},
       [](CGXStyle& s) {
         // The ids go in unsorted and 143 is taken out again, yet iteration must yield them
         // ascending, the ellipsis id last. Each counted attribute carries its own map id as its
         // number, so a mix-up of entries would show.
         for (WORD id : {145, 141, 144, 142, 143}) s.SetUserAttributePtr(id, new CountedAttribute(id));
         s.SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, u"1").RemoveUserAttribute(143);
       },
       gxOverride,
       [](const CGXStyle& s, const CGXGridCore& g) {
         std::vector<WORD> ids;
         for (const auto& entry : *s.GetUserAttributeMap()) ids.push_back(entry.first);
         EXPECT_EQ(ids, (std::vector<WORD>{141, 142, 144, 145, GX_IDS_UA_ELLIPSISTYPE}));
         for (WORD id : {141, 142, 144, 145}) EXPECT_EQ(AttributeId(g, 1, 1, id), id);
         EXPECT_EQ(Text(s.GetUserAttribute(GX_IDS_UA_ELLIPSISTYPE)), "1");
       }},
  };
  // Each write once as a copy of the style and once taking the texts of a style about to go: the cell
  // must hold the same either way.
  for (const bool moved : {false, true}) {
    for (const StyleCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (moved ? " (moved)" : ""));
      Grid grid;
      grid.SetColCount(2);
      grid.SetRowCount(2);
      // Both styles are built anew for each run, because the moved variant may leave `w` emptied.
      CGXStyle s, w;
      c.stored(s);
      c.written(w);
      // Stored with gxCopy, so the cell begins with exactly `s`, and what `check` finds later can
      // come only from `s` and the write under test.
      ASSERT_TRUE(grid.StoreStyleRowCol(1, 1, &s, gxCopy));
      ASSERT_TRUE(moved ? grid.SetStyleRange(CGXRange(1, 1), std::move(w), c.mode)
                        : grid.SetStyleRange(CGXRange(1, 1), w, c.mode));
      CGXStyle read;
      ASSERT_TRUE(grid.GetStyleRowCol(1, 1, read, gxCopy));
      c.check(read, grid);
    }
  }
}

TEST(CGXStyle, ComposedStyleLayersStandardRowAndCellAndHeadersHaveTheirOwnBase) {
  LiveAttributesBackToZero check;
  Grid grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  // Three layers are set up, each with something the others lack: the standard style gives the
  // font, row 2 gives the colour and the value "row", and cell (2, 2) gives the value "own". Where
  // row and cell both have a value, the cell's wins.
  grid.ChangeStandardStyle(CGXStyle().SetFont(CGXFont().SetFaceName(u"Editor Face").SetSize(8)));
  grid.SetStyleRange(CGXRange().SetRows(2), CGXStyle().SetInterior(0xFACE87).SetValue(u"row"));
  grid.SetValueRange(CGXRange(2, 2), u"own");
  CGXStyle cell, plain, header;
  grid.ComposeStyleRowCol(2, 2, &cell);
  grid.ComposeStyleRowCol(1, 1, &plain);
  grid.ComposeStyleRowCol(0, 1, &header);
  EXPECT_EQ(Text(cell.GetFont().GetFaceName()), "Editor Face");
  EXPECT_EQ(cell.GetFont().GetSize(), 8);
  EXPECT_EQ(cell.GetInterior(), 0xFACE87u);
  EXPECT_EQ(Text(cell.GetValue()), "own");
  // GetValueRowCol looks through the layers too. Cell (2, 1) has no value of its own, so the row's
  // value is answered.
  EXPECT_EQ(Text(grid.GetValueRowCol(2, 1)), "row");
  EXPECT_EQ(plain.GetInterior(), 0xFFFFFFu);
  EXPECT_EQ(header.GetControl(), GX_IDS_CTRL_HEADER);
  EXPECT_EQ(cell.GetControl(), GX_IDS_CTRL_EDIT);
}

// A font names its face through one shared text per name: equal names are the same face, whichever font
// set them, and a copy keeps its face when the font it came from goes.
TEST(CGXFont, FacesCompareByNameAndOutliveTheFontsThatSetThem) {
  CGXFont copy;
  {
    CGXFont a, b;
    // The name is joined at run time, so this font starts from a different text buffer than the
    // literal used for `b`. The two fonts can then be equal only if the names are matched by
    // content.
    a.SetFaceName(CString(u"Editor") + u" Face").SetSize(9);
    b.SetFaceName(u"Editor Face").SetSize(9);
    EXPECT_TRUE(a == b);
    // Face names are compared with their case: "Editor face" is a different face from "Editor
    // Face". A font with no face at all differs from both, even at the same size.
    EXPECT_FALSE(a == CGXFont(b).SetFaceName(u"Editor face"));
    EXPECT_FALSE(a == CGXFont().SetSize(9));
    // `a` and `b` are gone at the end of this block while `copy` lives on, so the checks below
    // would read a dead text if the face were merely borrowed.
    copy.ChangeFont(a);
  }
  EXPECT_TRUE(copy.GetIncludeFaceName());
  EXPECT_EQ(Text(copy.GetFaceName()), "Editor Face");
  EXPECT_FALSE(CGXFont().GetIncludeFaceName());
  EXPECT_TRUE(CGXFont().GetFaceName().IsEmpty());
  CGXStyle style;
  // The italic set first must survive the second SetFont, because `copy` brings a face and a size
  // but no italic field.
  style.SetFont(CGXFont().SetItalic(TRUE));
  style.SetFont(copy);
  EXPECT_EQ(style.GetFont().GetItalic(), TRUE);
  EXPECT_EQ(Text(style.GetFont().GetFaceName()), "Editor Face");
  EXPECT_EQ(style.GetFont().GetSize(), 9);
}

TEST(CGXAbstractUserAttribute, StoredClonesAreFreedOnOverwriteRowRemovalAndDestruction) {
  LiveAttributesBackToZero check;
  {
    Grid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    {
      CGXStyle style;
      style.SetUserAttributePtr(141, new CountedAttribute(1));
      const CGXAbstractUserAttribute* mine = style.GetUserAttributeMap()->GetAttribute(141);
      // One clone is made for row 1 and two for the range of rows 2 to 3. With the attribute the
      // style itself owns, that makes four.
      ASSERT_TRUE(grid.StoreStyleRowCol(1, 0, &style, gxOverride));
      ASSERT_TRUE(grid.SetStyleRange(CGXRange(2, 0, 3, 0), style));
      EXPECT_EQ(CountedAttribute::live, 4);  // the style's own and three clones
      CGXStyle read;
      grid.GetStyleRowCol(1, 0, read);
      EXPECT_NE(read.GetUserAttributeMap()->GetAttribute(141), mine);  // a clone, not the caller's object
      // Replacing through the style frees the old attribute at once.
      style.SetUserAttributePtr(141, new CountedAttribute(2));
      EXPECT_EQ(CountedAttribute::live, 5);  // + the copy `read` holds
    }
    // `style` and `read` went with the block, leaving the three clones in the cells.
    EXPECT_EQ(CountedAttribute::live, 3);
    // The temporary style frees its attribute at the end of this statement, and the clone written
    // to row 1 displaces the one stored there. The count is back at three, and the id read back is
    // the new one.
    grid.SetStyleRange(CGXRange(1, 0), CGXStyle().SetUserAttributePtr(141, new CountedAttribute(3)));
    EXPECT_EQ(CountedAttribute::live, 3);
    EXPECT_EQ(AttributeId(grid, 1, 0), 3);
    grid.SetRowCount(1);
    EXPECT_EQ(CountedAttribute::live, 1);
    grid.SetRowCount(0);
    EXPECT_EQ(CountedAttribute::live, 0);
    grid.SetRowCount(3);
    // Left in the grid on purpose, so that the destructor has an attribute to free.
    grid.SetStyleRange(CGXRange(3, 1), CGXStyle().SetUserAttributePtr(141, new CountedAttribute(4)));
  }
  // The grid's destruction frees the rest (the scope checks the count is back to 0).
}

TEST(CGXAbstractUserAttribute, ItemDataIsNeverFreedAndTheEllipsisAttributeReadsBack) {
  LiveAttributesBackToZero check;
  int owner = 5;  // lives on the stack: a free by the kit would be caught by the sanitizer build
  {
    Grid grid;
    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetItemDataPtr(&owner).SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1));
    CGXStyle read;
    grid.GetStyleRowCol(1, 1, read);
    // The address itself must come back. Item data belongs to the caller, and the grid passes the
    // pointer through without cloning what it points to.
    EXPECT_EQ(read.GetItemDataPtr(), &owner);
    // A plain attribute under this id would give null here. The cast succeeds only if setting the
    // ellipsis id by number and storing it in a cell both kept the CGXEllipseUserAttribute type.
    auto* ellipsis =
        dynamic_cast<const CGXEllipseUserAttribute*>(read.GetUserAttributeMap()->GetAttribute(GX_IDS_UA_ELLIPSISTYPE));
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_EQ(ellipsis->GetEllipseType(), 1);
  }
  EXPECT_EQ(owner, 5);
}

TEST(CGXGridCore, BadInputIsRefusedAndNothingStoredIsLost) {
  LiveAttributesBackToZero check;
  Grid grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetValue(u"kept").SetUserAttributePtr(141, new CountedAttribute(1)));
  // Holding this attribute in a style works; the failure comes when a write needs a clone for a
  // cell. The value "lost" travels along to show whether part of a refused write was stored after
  // all.
  CGXStyle uncloneable;
  uncloneable.SetValue(u"lost").SetUserAttributePtr(142, new gridtest::UncloneableAttribute());
  // A typed variable instead of a bare nullptr, so the calls go to the overloads that take a style
  // pointer.
  const CGXStyle* none = nullptr;
  // The calls run one after another on the same grid, and the checks at the end cover their joint
  // effect. Most stand just past a limit: with 2 rows, inserting at 3 is a valid place to append,
  // so that call fails on the count alone, whereas inserting at 4 fails on the position.
  struct {
    const char* what;
    std::function<BOOL()> call;
  } refusals[] = {
      {"null style", [&] { return grid.StoreStyleRowCol(1, 1, none, gxOverride); }},
      {"null style range", [&] { return grid.SetStyleRange(CGXRange(1, 1), none); }},
      {"attribute whose clone fails", [&] { return grid.SetStyleRange(CGXRange(1, 1, 2, 2), uncloneable); }},
      {"one cell's attribute whose clone fails", [&] { return grid.SetStyleRange(CGXRange(2, 2), uncloneable); }},
      {"the same, the style about to go",
       [&] {
         CGXStyle going;
         going.SetValue(u"lost").SetUserAttributePtr(142, new gridtest::UncloneableAttribute());
         return grid.SetStyleRange(CGXRange(2, 2), std::move(going));
       }},
      {"cell outside", [&] { return grid.SetValueRange(CGXRange(3, 1), u"lost"); }},
      {"block reaching outside", [&] { return grid.SetValueRange(CGXRange(1, 1, 1, 3), u"lost"); }},
      {"invalid range", [&] { return grid.SetValueRange(CGXRange(), u"lost"); }},
      {"unknown mode",
       [&] { return grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetValue(u"lost"), GXModifyType(1)); }},
      {"style of a cell outside",
       [&] {
         CGXStyle s;
         return grid.GetStyleRowCol(5, 1, s);
       }},
      {"rows beyond the cap", [&] { return grid.SetRowCount(GX_MAXROWS + 1); }},
      {"insert beyond the cap", [&] { return grid.InsertRows(3, GX_MAXROWS); }},
      {"insert past the end", [&] { return grid.InsertRows(4, 1); }},
      {"columns beyond the cap", [&] { return grid.SetColCount(GX_MAXCOLS + 1); }},
      {"remove the header", [&] { return grid.RemoveRows(0, 1); }},
      {"remove past the end", [&] { return grid.RemoveRows(2, 3); }},
      {"row height outside", [&] { return grid.SetRowHeight(1, 3, 20); }},
      {"sort outside",
       [&] {
         CGXSortInfoArray info(1);
         info[0].nRC = 1;
         return grid.SortRows(CGXRange().SetRows(1, 3), info);
       }},
      {"sort by a column outside",
       [&] {
         CGXSortInfoArray info(1);
         info[0].nRC = 3;
         return grid.SortRows(CGXRange().SetRows(1, 2), info);
       }},
  };
  // EXPECT rather than ASSERT, so one call that is wrongly accepted does not hide the outcome of
  // the rest.
  for (auto& r : refusals) EXPECT_FALSE(r.call()) << r.what;
  EXPECT_EQ(Text(grid.GetValueRowCol(1, 1)), "kept");
  EXPECT_EQ(AttributeId(grid, 1, 1), 1);
  EXPECT_TRUE(grid.GetValueRowCol(1, 2).IsEmpty());
  // Three of the refused writes covered (2, 2). A null pointer means that not even an empty style
  // was created there.
  EXPECT_EQ(grid.PeekStyleRowCol(2, 2), nullptr) << "a refused write left a style behind";
  EXPECT_TRUE(grid.GetValueRowCol(9, 9).IsEmpty());
  EXPECT_EQ(grid.GetRowCount(), 2u);
  EXPECT_EQ(grid.GetColCount(), 2u);
}

TEST(CGXGridCore, ShrinkingTheRowCountRemovesEachRowLastFirstWhileBeingReset) {
  Grid grid;
  grid.SetColCount(1);
  grid.SetRowCount(4);
  grid.SetValueRange(CGXRange(0, 1), u"Header");
  // Building the grid may have recorded calls of its own; the log is emptied so that it holds just
  // the shrinking.
  grid.calls.clear();
  ASSERT_TRUE(grid.SetRowCount(1));
  // Going from 4 rows to 1 takes three separate calls, highest row first, so the indexes of the
  // rows still to be removed do not shift. The "reset" mark sets this path apart from DeleteRows,
  // whose calls are recorded without it.
  EXPECT_EQ(grid.calls,
            (std::vector<std::string>{"RemoveRows(4,4,reset)", "RemoveRows(3,3,reset)", "RemoveRows(2,2,reset)"}));
  grid.calls.clear();
  ASSERT_TRUE(grid.SetRowCount(0));
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"RemoveRows(1,1,reset)"}));
  EXPECT_EQ(Text(grid.GetValueRowCol(0, 1)), "Header");  // header rows never go
}

TEST(CGXGridCore, DeletingRowsGoesThroughRemoveRowsOneByOneFromTheLast) {
  Grid grid;
  gridtest::FillSmallTable(grid);
  grid.calls.clear();
  ASSERT_TRUE(grid.DeleteRows(2, 3));
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"RemoveRows(3,3)", "RemoveRows(2,2)"}));
  EXPECT_EQ(Text(grid.GetValueRowCol(1, 1)), "Steel");
  EXPECT_EQ(grid.GetRowCount(), 2u);
  // Row 0 is the header, so a range that starts there is refused as a whole and row 1 stays as
  // well.
  EXPECT_FALSE(grid.DeleteRows(0, 1));
  // A refusal stops the deletion: the rows below it are gone, the refused one and those above stay.
  grid.SetRowCount(4);
  // Row 4 goes first, then row 3 is refused and row 2 is not tried at all. That is why the log
  // ends at row 3 and three rows are left.
  grid.refuseRow = 3;
  grid.calls.clear();
  EXPECT_FALSE(grid.DeleteRows(2, 4));
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"RemoveRows(4,4)", "RemoveRows(3,3)"}));
  EXPECT_EQ(grid.GetRowCount(), 3u);
}

TEST(CGXGridCore, ReadOnlyLockRefusesProgramWritesToReadOnlyCells) {
  Grid grid;
  grid.SetColCount(2);
  grid.SetRowCount(1);
  ASSERT_TRUE(grid.GetParam()->IsLockReadOnly());
  // This write passes although it makes the cell read-only: the lock looks at the state before the
  // write, and at that time the cell was still writable.
  grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetValue(u"fixed").SetReadOnly(TRUE));
  EXPECT_FALSE(grid.SetValueRange(CGXRange(1, 1), u"changed"));
  EXPECT_FALSE(grid.SetValueRange(CGXRange(1, 1, 1, 2), u"changed"));  // all or nothing
  EXPECT_FALSE(grid.ClearCells(CGXRange(1, 1), TRUE));
  // Cell (1, 2) is writable, but it shared a block with the read-only (1, 1). Its being empty
  // proves that the refused block write did not store half of its cells.
  EXPECT_TRUE(grid.GetValueRowCol(1, 2).IsEmpty());
  // With the lock off, the program may write and clear the cell even though its style is still
  // read-only.
  grid.GetParam()->SetLockReadOnly(FALSE);
  EXPECT_TRUE(grid.SetValueRange(CGXRange(1, 1), u"changed"));
  EXPECT_EQ(Text(grid.GetValueRowCol(1, 1)), "changed");
  EXPECT_TRUE(grid.ClearCells(CGXRange(1, 1), TRUE));
  EXPECT_TRUE(grid.GetValueRowCol(1, 1).IsEmpty());
}

TEST(CGXGridCore, LockUpdateAnswersThePreviousStateNestsAndIsReleasedWhenAHandlerThrows) {
  Grid grid;
  grid.SetColCount(1);
  grid.SetRowCount(3);
  // The answer is the state before the call, and the locks are not counted: after three calls with
  // TRUE, a single FALSE unlocks. Code that locks inside another lock therefore has to set back
  // the answer it got instead of passing FALSE.
  EXPECT_FALSE(grid.LockUpdate(TRUE));
  EXPECT_TRUE(grid.LockUpdate(TRUE));  // nested
  EXPECT_TRUE(grid.LockUpdate(TRUE));
  EXPECT_TRUE(grid.IsLockUpdate());
  EXPECT_TRUE(grid.LockUpdate(FALSE));
  EXPECT_FALSE(grid.IsLockUpdate());

  grid.throwRow = 2;
  EXPECT_THROW(grid.SetRowCount(0), std::runtime_error);
  EXPECT_FALSE(grid.IsLockUpdate());
  EXPECT_EQ(grid.GetRowCount(), 2u);  // row 3 went before the handler threw
  // Two rows are left and deletion starts at the last one, so this throws on its first row and
  // removes nothing. The lock must be released on this path too.
  EXPECT_THROW(grid.DeleteRows(1, 2), std::runtime_error);
  EXPECT_FALSE(grid.IsLockUpdate());
  // An outer lock stays set when the kit's inner one ends by an exception.
  grid.LockUpdate(TRUE);
  EXPECT_THROW(grid.SetRowCount(0), std::runtime_error);
  EXPECT_TRUE(grid.IsLockUpdate());
}

TEST(CGXGridCore, ColumnCountChangesKeepTheCellsOfTheColumnsThatStay) {
  LiveAttributesBackToZero check;
  Grid grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetStyleRange(CGXRange(1, 2), CGXStyle().SetValue(u"kept").SetUserAttributePtr(141, new CountedAttribute(1)));
  ASSERT_TRUE(grid.SetColCount(5));
  grid.SetValueRange(CGXRange(1, 5), u"new");
  grid.SetValueRange(CGXRange(2, 4), u"other row");
  EXPECT_EQ(Text(grid.GetValueRowCol(1, 2)), "kept");
  EXPECT_EQ(AttributeId(grid, 1, 2), 1);
  EXPECT_EQ(Text(grid.GetValueRowCol(1, 5)), "new");
  // Column 2 goes, and the counted attribute of (1, 2) must go with it at this moment, not when
  // the grid is destroyed.
  ASSERT_TRUE(grid.SetColCount(1));
  EXPECT_EQ(CountedAttribute::live, 0) << "the cells of the columns that went are freed";
  // Widening again must not bring old cells back: (1, 5) held "new" and (2, 4) held "other row"
  // before the columns were dropped.
  ASSERT_TRUE(grid.SetColCount(5));
  EXPECT_TRUE(grid.GetValueRowCol(1, 5).IsEmpty());
  EXPECT_EQ(grid.PeekStyleRowCol(2, 4), nullptr);
}

// Rows keep their cells in blocks the grid reuses: a block back from a removed row must come to the next
// row empty, and every style it held must be freed, over many chunks of blocks and a change of width.
TEST(CGXGridCore, RowsFilledAgainAfterRemovalStartEmpty) {
  LiveAttributesBackToZero check;
  Grid grid;
  grid.SetColCount(3);
  constexpr ROWCOL kRows = 600;
  // Marks a row twice: a counted attribute in column 0, so the live count equals the number of
  // filled rows, and a value with a colour in column 2. Columns 1 and 3 stay without a style.
  auto fill = [&](int id) {
    for (ROWCOL row = 1; row <= kRows; ++row) {
      grid.SetStyleRange(CGXRange(row, 0), CGXStyle().SetUserAttributePtr(141, new CountedAttribute(id)));
      grid.SetStyleRange(CGXRange(row, 2), CGXStyle().SetValue(u"filled").SetInterior(0xFACE87));
    }
  };
  grid.SetRowCount(kRows);
  fill(1);
  EXPECT_EQ(CountedAttribute::live, static_cast<int>(kRows));
  // The 599 rows removed here give their blocks back, and their attributes must be freed now. Row
  // 1 keeps its own, hence a count of one.
  grid.SetRowCount(1);
  EXPECT_EQ(CountedAttribute::live, 1);
  grid.SetRowCount(kRows);
  // Samples from the start, the middle and the end (rows 2, 300 and 600), checked across the whole
  // width with the header column included.
  for (ROWCOL row : {ROWCOL(2), kRows / 2, kRows}) {
    for (ROWCOL col = 0; col <= 3; ++col) EXPECT_EQ(grid.PeekStyleRowCol(row, col), nullptr) << row << "," << col;
    EXPECT_TRUE(grid.GetValueRowCol(row, 2).IsEmpty());
  }
  // Rows 2 to 600 are filled afresh, while row 1 still has its first attribute and gets it
  // replaced. Both ways must end with id 2.
  fill(2);
  EXPECT_EQ(AttributeId(grid, 1, 0), 2);
  EXPECT_EQ(AttributeId(grid, kRows, 0), 2);
  // The rows need wider blocks from here on. Values have to be carried over, and the blocks handed
  // out after the next removal must have room for column 5.
  ASSERT_TRUE(grid.SetColCount(5));
  EXPECT_EQ(Text(grid.GetValueRowCol(kRows, 2)), "filled");
  grid.SetRowCount(0);
  EXPECT_EQ(CountedAttribute::live, 0);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.PeekStyleRowCol(3, 2), nullptr);
  grid.SetValueRange(CGXRange(3, 5), u"after");
  EXPECT_EQ(Text(grid.GetValueRowCol(3, 5)), "after");
}

TEST(CGXGridCore, InsertHideAndClearKeepRowsTogether) {
  Grid grid;
  gridtest::FillSmallTable(grid);
  grid.SetStyleRange(CGXRange(2, 1), CGXStyle().SetInterior(0xFACE87));
  // Two rows go in before row 2, so "brass" moves from row 2 to row 4, and its colour has to move
  // with it.
  ASSERT_TRUE(grid.InsertRows(2, 2));
  EXPECT_EQ(grid.GetRowCount(), 6u);
  EXPECT_TRUE(grid.GetValueRowCol(2, 1).IsEmpty());
  EXPECT_EQ(Text(grid.GetValueRowCol(4, 1)), "brass");
  CGXStyle moved;
  grid.ComposeStyleRowCol(4, 1, &moved);
  EXPECT_EQ(moved.GetInterior(), 0xFACE87u);
  // A position one past the last row (7 of 6) is accepted and appends.
  ASSERT_TRUE(grid.InsertRows(7, 1));  // appends
  EXPECT_EQ(grid.GetRowCount(), 7u);

  ASSERT_TRUE(grid.HideRows(6, 6));
  EXPECT_TRUE(grid.IsRowHidden(6));
  EXPECT_EQ(grid.GetRowHeight(6), 0);
  // The header row cannot be hidden.
  EXPECT_FALSE(grid.HideRows(0, 0));

  // FALSE empties the value and keeps the rest of the style, so the colour is still there. TRUE,
  // below, drops the whole style, and the cell falls back to the standard white.
  ASSERT_TRUE(grid.ClearCells(CGXRange(4, 1, 4, 2), FALSE));  // values only
  grid.ComposeStyleRowCol(4, 1, &moved);
  EXPECT_TRUE(grid.GetValueRowCol(4, 1).IsEmpty());
  EXPECT_EQ(moved.GetInterior(), 0xFACE87u);
  ASSERT_TRUE(grid.ClearCells(CGXRange(4, 1), TRUE));  // whole style
  grid.ComposeStyleRowCol(4, 1, &moved);
  EXPECT_EQ(moved.GetInterior(), 0xFFFFFFu);
}

TEST(CGXGridCore, SortRowsIsStableMovesStylesAndAttributesAndLeavesOtherRowsAlone) {
  // The counter is handled by hand here: the inner block ends before the last check, so that check
  // includes what the grid's destruction frees.
  CountedAttribute::live = 0;
  {
    Grid grid;
    gridtest::FillSmallTable(grid);  // Steel 10, brass 9.5, Alu 10, entry row
    grid.SetValueRange(CGXRange(4, 1), u"(new)");
    // Each data row is tagged with its original number. After a sort, the ids read from top to
    // bottom tell which row went where, apart from the values that were sorted.
    for (ROWCOL r = 1; r <= 3; ++r)
      grid.SetStyleRange(CGXRange(r, 0),
                         CGXStyle().SetUserAttributePtr(141, new CountedAttribute(static_cast<int>(r))));
    grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetInterior(0xFACE87));

    auto column = [&](ROWCOL col) {
      std::string s;
      for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) s += Text(grid.GetValueRowCol(r, col)) + "|";
      return s;
    };
    auto ids = [&] {
      std::string s;
      for (ROWCOL r = 1; r <= 3; ++r) s += std::to_string(AttributeId(grid, r, 0));
      return s;
    };
    CGXSortInfoArray info(1);
    info[0].nRC = 1;
    info[0].sortType = CGXSortInfo::autoSelect;
    // With case the order by code unit would be Alu, Steel, brass, since capitals come before
    // small letters. Ignoring case puts brass in the middle.
    info[0].bCase = FALSE;
    // Three of the four rows. The entry row "(new)" lies outside the range and must stay last in
    // either direction.
    const CGXRange data = CGXRange().SetRows(1, 3);

    ASSERT_TRUE(grid.SortRows(data, info));  // ignoring case: Alu, brass, Steel
    EXPECT_EQ(column(1), "Alu|brass|Steel|(new)|");
    // Alu came from row 3, brass from row 2 and Steel from row 1, hence "321".
    EXPECT_EQ(ids(), "321");
    CGXStyle steel;
    grid.ComposeStyleRowCol(3, 1, &steel);
    EXPECT_EQ(steel.GetInterior(), 0xFACE87u);
    EXPECT_FALSE(grid.IsLockUpdate());

    info[0].sortOrder = CGXSortInfo::descending;
    ASSERT_TRUE(grid.SortRows(data, info));
    EXPECT_EQ(column(1), "Steel|brass|Alu|(new)|");

    // Numbers as numbers; equal keys (Steel and Alu, both 10) keep their order in both directions.
    info[0].nRC = 2;
    info[0].sortOrder = CGXSortInfo::ascending;
    ASSERT_TRUE(grid.SortRows(data, info));
    EXPECT_EQ(column(1), "brass|Steel|Alu|(new)|");
    // The input is now brass 9.5, Steel 10, Alu 10. Reversing the ascending result would give Alu
    // before Steel; a stable descending sort keeps Steel first.
    info[0].sortOrder = CGXSortInfo::descending;
    ASSERT_TRUE(grid.SortRows(data, info));
    EXPECT_EQ(column(1), "Steel|Alu|brass|(new)|");
    EXPECT_EQ(CountedAttribute::live, 3);
  }
  EXPECT_EQ(CountedAttribute::live, 0);
}

// Texts that open alike for longer than the units the sort compares first, that differ only past them,
// that are prefixes of one another or hold units above 0x7FFF; number-like texts mixed in. Repeated, the
// same texts make a column long enough to be put in order by its heads' bytes rather than by comparisons.
TEST(CGXGridCore, SortRowsOrdersTextsThatShareLongPrefixesByCodeUnits) {
  const std::vector<std::u16string> texts = {
      u"Material Steel 10",  u"Material steel 1",   u"Material Steel",     u"Material Steel 10b", u"Material St",
      u"Material \u00C4lu",  u"Material \uFF21lu",  u"Material Steel 10",  u"Material ",          u"Material Steel 2",
      u"Material \u00E4lu",  u"Material Stee\uFFFF", u"Material Stee\u0001", u"Material Steel 10a", u"Material",
      u"Material \uFFFFx",  u"Material!"};
  // Forms the sort has to read as numbers: leading white space, signs, a comma as the decimal
  // mark, an exponent and infinity.
  const std::vector<std::u16string> numbers = {u" 12", u"\n7", u"-3", u",5", u"+4.5", u"1e1", u"inf"};
  for (const bool withCase : {false, true}) {
    for (const bool descending : {false, true}) {
      for (const auto& [withNumbers, copies] : {std::pair{false, 1}, std::pair{true, 1}, std::pair{false, 5},
                                                std::pair{true, 5}}) {
        std::vector<std::u16string> values;
        for (int copy = 0; copy < copies; ++copy) {
          values.insert(values.end(), texts.begin(), texts.end());
          // Puts the numbers 14 places before the end, which is after the third of the 17 texts
          // just added, so that texts and numbers really are mixed. Five copies of both make 120
          // rows.
          if (withNumbers) values.insert(values.end() - 14, numbers.begin(), numbers.end());
        }
        Grid grid;
        grid.SetColCount(2);
        grid.SetRowCount(static_cast<ROWCOL>(values.size()));
        for (ROWCOL r = 1; r <= values.size(); ++r) {
          grid.SetValueRange(CGXRange(r, 1), CString(values[r - 1]));
          // Column 2 remembers the original row number. Reading it after the sort gives the
          // complete order, including that of equal texts, which column 1 could not tell apart.
          grid.SetValueRange(CGXRange(r, 2), CString::FromUtf8(std::to_string(r)));
        }
        // The expected order: numbers by value first (ascending), then texts by code unit, ties in place.
        std::vector<std::pair<std::u16string, size_t>> textKeys;
        std::vector<std::pair<double, size_t>> numberKeys;
        // Parallel to `numbers`, entry by entry: ",5" is 0.5, "1e1" is 10 and "inf" is HUGE_VAL. A
        // change in one list needs the same change in the other.
        const std::vector<double> numberValues = {12, 7, -3, 0.5, 4.5, 10, HUGE_VAL};
        for (size_t i = 0; i < values.size(); ++i) {
          const auto number = std::find(numbers.begin(), numbers.end(), values[i]);
          if (withNumbers && number != numbers.end()) {
            numberKeys.emplace_back(numberValues[static_cast<size_t>(number - numbers.begin())], i);
            continue;
          }
          std::u16string key = values[i];
          if (!withCase)
            for (char16_t& ch : key) ch = CaseFold::Fold(ch);
          textKeys.emplace_back(key, i);
        }
        // Descending swaps the operands instead of negating the result. Equal keys then count as
        // not less in both directions, as a strict ordering requires, and stable_sort leaves them
        // in place.
        auto byKey = [descending](const auto& a, const auto& b) {
          return descending ? b.first < a.first : a.first < b.first;
        };
        std::stable_sort(textKeys.begin(), textKeys.end(), byKey);
        std::stable_sort(numberKeys.begin(), numberKeys.end(), byKey);
        std::string expected;
        auto add = [&](size_t i) { expected += std::to_string(i + 1) + "|"; };
        // Numbers come before texts in ascending order and after them in descending order, so the
        // two sorted lists are joined in opposite sequence. Within each list the direction has
        // already been applied.
        if (!descending)
          for (const auto& k : numberKeys) add(k.second);
        for (const auto& k : textKeys) add(k.second);
        if (descending)
          for (const auto& k : numberKeys) add(k.second);

        CGXSortInfoArray info(1);
        info[0].nRC = 1;
        info[0].sortType = withNumbers ? CGXSortInfo::autoSelect : CGXSortInfo::text;
        info[0].sortOrder = descending ? CGXSortInfo::descending : CGXSortInfo::ascending;
        info[0].bCase = withCase ? TRUE : FALSE;
        ASSERT_TRUE(grid.SortRows(CGXRange().SetRows(1, grid.GetRowCount()), info));
        std::string order;
        for (ROWCOL r = 1; r <= grid.GetRowCount(); ++r) order += Text(grid.GetValueRowCol(r, 2)) + "|";
        EXPECT_EQ(order, expected) << "case " << withCase << ", descending " << descending << ", numbers "
                                   << withNumbers << ", copies " << copies;
      }
    }
  }
}

namespace {

// Every field, flag and attribute a cell's style answers for, side by side.
void ExpectSameStyle(const CGXStyle& a, const CGXStyle& b) {
  EXPECT_EQ(a.GetIncludeValue(), b.GetIncludeValue());
  // Values are compared even where the include flag is off, because the getters still answer them
  // then. The flags have comparisons of their own.
  EXPECT_EQ(Text(a.GetValue()), Text(b.GetValue()));
  EXPECT_EQ(a.GetIncludeControl(), b.GetIncludeControl());
  EXPECT_EQ(a.GetControl(), b.GetControl());
  EXPECT_EQ(a.GetIncludeReadOnly(), b.GetIncludeReadOnly());
  EXPECT_EQ(a.GetReadOnly(), b.GetReadOnly());
  EXPECT_EQ(a.GetIncludeEnabled(), b.GetIncludeEnabled());
  EXPECT_EQ(a.GetEnabled(), b.GetEnabled());
  EXPECT_EQ(a.GetIncludeAllowEnter(), b.GetIncludeAllowEnter());
  EXPECT_EQ(a.GetAllowEnter(), b.GetAllowEnter());
  EXPECT_EQ(a.GetIncludeChoiceList(), b.GetIncludeChoiceList());
  EXPECT_EQ(Text(a.GetChoiceList()), Text(b.GetChoiceList()));
  EXPECT_EQ(a.GetIncludeInterior(), b.GetIncludeInterior());
  EXPECT_EQ(a.GetInterior(), b.GetInterior());
  EXPECT_EQ(a.GetIncludeTextColor(), b.GetIncludeTextColor());
  EXPECT_EQ(a.GetTextColor(), b.GetTextColor());
  EXPECT_TRUE(a.GetFont() == b.GetFont());
  EXPECT_EQ(a.GetFont().GetSize(), b.GetFont().GetSize());
  EXPECT_EQ(a.GetFont().GetWeight(), b.GetFont().GetWeight());
  EXPECT_EQ(a.GetFont().GetItalic(), b.GetFont().GetItalic());
  EXPECT_EQ(a.GetIncludeHorizontalAlignment(), b.GetIncludeHorizontalAlignment());
  EXPECT_EQ(a.GetHorizontalAlignment(), b.GetHorizontalAlignment());
  EXPECT_EQ(a.GetIncludeWrapText(), b.GetIncludeWrapText());
  EXPECT_EQ(a.GetWrapText(), b.GetWrapText());
  EXPECT_EQ(a.GetIncludeItemDataPtr(), b.GetIncludeItemDataPtr());
  EXPECT_EQ(a.GetItemDataPtr(), b.GetItemDataPtr());
  EXPECT_EQ(a.IsEmpty(), b.IsEmpty());
  // Attributes are compared as pairs of id and text, not by address, since the two cells may hold
  // separate clones. A null map gives an empty list.
  std::vector<std::pair<WORD, std::string>> attributesA, attributesB;
  if (const CGXUserAttributeMap* map = a.GetUserAttributeMap())
    for (const auto& e : *map) attributesA.emplace_back(e.first, Text(e.second->GetValue()));
  if (const CGXUserAttributeMap* map = b.GetUserAttributeMap())
    for (const auto& e : *map) attributesB.emplace_back(e.first, Text(e.second->GetValue()));
  EXPECT_EQ(attributesA, attributesB);
  // A clearing has no entry in the map, so it needs a check of its own; the ids are a sample of
  // those used in the tests.
  for (WORD id : {WORD{141}, WORD{142}, WORD{GX_IDS_UA_ELLIPSISTYPE}})
    EXPECT_EQ(a.IsUserAttributeCleared(id), b.IsUserAttributeCleared(id));
}

}  // namespace

// A cell without a style of its own takes a style about to go whole: it must hold what the copy of the
// same style writes there, field for field, in both modes; one with its own attribute is cloned as before.
TEST(CGXStyle, AStyleMovedIntoAnEmptyCellHoldsWhatItsCopyWrites) {
  LiveAttributesBackToZero check;
  const std::pair<const char*, std::function<void(CGXStyle&)>> cases[] = {
      {"nothing", [](CGXStyle&) {}},
      {"a number cell as the grids write it",
       [](CGXStyle& s) {
         s.SetValue(u"800.0000").SetReadOnly(FALSE).SetAllowEnter(FALSE).SetHorizontalAlignment(DT_RIGHT);
         s.SetInterior(0xFFFFFF).SetWrapText(FALSE).SetUserAttribute(GX_IDS_UA_ELLIPSISTYPE, 1);
       }},
      {"a control cell with its font",
       [](CGXStyle& s) {
         s.SetControl(110).SetInterior(0xF0F0F0).SetValue(u"Steel 12").SetTextColor(0x595959);
         s.SetFont(CGXFont().SetItalic(TRUE).SetSize(9).SetFaceName(u"Arial").SetBold(TRUE)).SetEnabled(FALSE);
       }},
      {"a value left out, its text still held", [](CGXStyle& s) { s.SetValue(u"stale").SetIncludeValue(FALSE); }},
      {"fields a copy left out, their values still held",
       [](CGXStyle& s) {
         // Static, because the function runs twice, once for the copied and once for the moved
         // style, and both must hold the same address to compare equal. It also outlives the
         // styles.
         static int data = 0;
         s.SetControl(7).SetReadOnly(TRUE).SetEnabled(FALSE).SetWrapText(TRUE).SetAllowEnter(TRUE);
         s.SetInterior(1).SetTextColor(2).SetHorizontalAlignment(DT_RIGHT).SetItemDataPtr(&data).SetChoiceList(u"c");
         // The copy brings a value and turns off the includes of the fields set above, whose
         // values stay behind in the style. A move that took them along as included would differ
         // from the copy.
         s.ChangeStyle(CGXStyle().SetValue(u"v"), gxCopy);
       }},
      {"a choice list and item data",
       [](CGXStyle& s) {
         static int data = 0;
         s.SetChoiceList(u"a\nb").SetItemDataPtr(&data).SetValue(1);
       }},
      {"a cleared attribute and a choice list",
       [](CGXStyle& s) { s.SetUserAttributePtr(142, nullptr).SetChoiceList(u"x").SetUserAttribute(143, u"t"); }},
      {"a cleared attribute set again", [](CGXStyle& s) {
         // Setting an attribute after clearing the same id must cancel the clearing, so the cell
         // ends with the attribute and no clear mark.
         s.SetUserAttributePtr(142, nullptr).SetUserAttributePtr(142, new CountedAttribute(4));
       }},
      {"an attribute of its own", [](CGXStyle& s) { s.SetUserAttributePtr(141, new CountedAttribute(7)); }},
  };
  for (const GXModifyType mode : {gxOverride, gxCopy}) {
    for (const auto& [what, written] : cases) {
      SCOPED_TRACE(std::string(what) + (mode == gxCopy ? " (copy)" : " (override)"));
      Grid grid;
      grid.SetColCount(2);
      grid.SetRowCount(1);
      CGXStyle copied, moved;
      // Two separate runs build equal styles. Copying one from the other could let them share
      // parts, and the move would then not be tested on a style that stands alone.
      written(copied);
      written(moved);
      // Both cells start without a style. (1, 1) gets the copy and serves as the reference for (1,
      // 2), which takes the moved style.
      ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1), copied, mode));
      ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 2), std::move(moved), mode));
      CGXStyle a, b;
      ASSERT_TRUE(grid.GetStyleRowCol(1, 1, a, gxCopy));
      ASSERT_TRUE(grid.GetStyleRowCol(1, 2, b, gxCopy));
      ExpectSameStyle(a, b);
    }
  }
}

TEST(CGXStyle, ANullAttributeClearsTheCellsAttributeWhereTheStyleIsWritten) {
  LiveAttributesBackToZero check;
  {
    Grid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    CGXStyle set;
    set.SetUserAttributePtr(141, new CountedAttribute(1)).SetUserAttribute(142, u"kept");
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1, 2, 1), set));
    CGXStyle clear;
    // Passing null records an instruction to clear, which is a third state besides absent and set:
    // the id is not included, yet the style does not count as empty. Treated as empty, it would
    // have nothing to carry to the cell.
    clear.SetUserAttributePtr(141, nullptr);
    EXPECT_FALSE(clear.GetIncludeUserAttribute(141));
    EXPECT_TRUE(clear.IsUserAttributeCleared(141));
    EXPECT_FALSE(clear.IsEmpty());
    ASSERT_TRUE(grid.StoreStyleRowCol(1, 1, &clear, gxOverride));
    CGXStyle read;
    grid.GetStyleRowCol(1, 1, read);
    EXPECT_FALSE(read.GetIncludeUserAttribute(141));
    EXPECT_EQ(Text(read.GetUserAttribute(142)), "kept");  // only the cleared id goes
    CGXStyle other;
    grid.GetStyleRowCol(2, 1, other);
    EXPECT_TRUE(other.GetIncludeUserAttribute(141));  // cells the write did not touch keep theirs
    // A later attribute of the same id, in the same style, replaces the clearing.
    clear.SetUserAttributePtr(141, new CountedAttribute(2));
    EXPECT_FALSE(clear.IsUserAttributeCleared(141));
    EXPECT_TRUE(clear.GetIncludeUserAttribute(141));
  }
}

namespace {

// What a style's font answers, every field and include flag, with the sign of the size.
std::string FontState(const CGXFont& f) {
  return Text(f.GetFaceName()) + "|" + std::to_string(f.GetSize()) + (std::signbit(f.GetSize()) ? "-" : "+") + "|" +
         std::to_string(f.GetWeight()) + "|" + std::to_string(f.GetItalic()) + "|" +
         std::to_string(f.GetIncludeFaceName()) + std::to_string(f.GetIncludeSize()) +
         std::to_string(f.GetIncludeWeight()) + std::to_string(f.GetIncludeItalic());
}

}  // namespace

// A style refers to one shared object per distinct font: each step must leave every style answering what
// a font of its own, changed the same way, answers, and a change of one style must never reach another
// style that had the same font.
TEST(CGXStyle, AFontSetOnAStyleWithNoneFollowsCopiesMovesChangesAndClears) {
  CGXStyle style;
  CGXFont model;  // what the style's font must answer
  // Compares the style's font with the independent `model`, and the style's include flag with
  // whether the model has any field set. The step name goes into the trace of a failure.
  auto expect = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(FontState(style.GetFont()), FontState(model));
    EXPECT_EQ(style.GetIncludeFont(), model.IsEmpty() ? FALSE : TRUE);
  };
  // Applies the same change to the style and to the model, which holds a font of its own, so
  // sharing inside styles cannot influence the expected answer.
  auto setFont = [&](const CGXFont& font) {
    style.SetFont(font);
    model.ChangeFont(font);
  };
  expect("no font");
  // Italic set to FALSE is still a field that is present, so the style now has a font. That is
  // different from having no font, although neither shows italic.
  setFont(CGXFont().SetItalic(FALSE));
  expect("italic off on a style with none");
  // From here `before` and `style` refer to the same font. The next change must give `style`
  // another one and leave `before` with nothing but italic off.
  const CGXStyle before = style;
  setFont(CGXFont().SetSize(9).SetFaceName(u"Arial"));
  expect("size and face over it");
  EXPECT_EQ(FontState(before.GetFont()), FontState(CGXFont().SetItalic(FALSE))) << "the earlier copy kept its font";
  setFont(CGXFont().SetItalic(FALSE));
  expect("the same field again");
  setFont(CGXFont());
  expect("an empty font changes nothing");
  // Minus zero equals plus zero in a numeric comparison. A lookup of shared fonts that relied on
  // it could hand back the wrong one of the two, so each is set after the other.
  setFont(CGXFont().SetSize(-0.0));
  expect("a size of minus zero");
  setFont(CGXFont().SetSize(0.0));
  expect("plus zero after it");

  CGXStyle copied(style);
  CGXStyle moved(std::move(copied));
  EXPECT_EQ(FontState(moved.GetFont()), FontState(model));
  // `moved` took over a copy of the style's font. Making it bold must not reach `style`, which the
  // next step checks against the unchanged model.
  moved.SetFont(CGXFont().SetBold(TRUE));
  EXPECT_TRUE(moved.GetFont().GetBold());
  expect("a copy made bold leaves the original as it was");

  CGXStyle bold;
  bold.SetFont(CGXFont().SetWeight(800));
  ASSERT_TRUE(style.ChangeStyle(bold, gxOverride));
  model.ChangeFont(bold.GetFont());
  expect("an override with a font");
  // `bold` brought in nothing but a weight. A size showing up here would mean that the merge had
  // written into its shared font.
  EXPECT_EQ(bold.GetFont().GetIncludeSize(), FALSE) << "the written style's font is its own";
  ASSERT_TRUE(style.ChangeStyle(CGXStyle().SetValue(u"v"), gxOverride));
  expect("an override without a font");
  CGXStyle copy;
  copy.SetFont(CGXFont().SetFaceName(u"Courier"));
  ASSERT_TRUE(style.ChangeStyle(copy, gxCopy));
  // Assigned rather than merged, because gxCopy replaces the font: the size and italic gathered so
  // far must be gone.
  model = copy.GetFont();
  expect("a copy with a font of its own");
  ASSERT_TRUE(style.ChangeStyle(CGXStyle(), gxCopy));
  model = CGXFont();
  expect("a copy without a font");
  setFont(CGXFont().SetItalic(TRUE));
  style.Free();
  model = CGXFont();
  expect("freed");

  // Through a grid: the cell's font, a row's font under it and the composed result.
  Grid grid;
  grid.SetColCount(2);
  grid.SetRowCount(2);
  // Both cells get an equal font and may refer to one object. The size written to (1, 1)
  // afterwards must split them, or (1, 2) would grow as well.
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetFont(CGXFont().SetItalic(TRUE))));
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 2), CGXStyle().SetFont(CGXFont().SetItalic(TRUE))));
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetFont(CGXFont().SetSize(12))));
  ASSERT_TRUE(grid.SetStyleRange(CGXRange().SetRows(1), CGXStyle().SetFont(CGXFont().SetBold(TRUE))));
  CGXStyle composed;
  grid.ComposeStyleRowCol(1, 1, &composed);
  // Face from the standard style, weight 700 from the row's bold, and size 12 with italic from the
  // two writes to the cell itself.
  EXPECT_EQ(FontState(composed.GetFont()),
            FontState(CGXFont().SetFaceName(u"Segoe UI").SetSize(12).SetWeight(700).SetItalic(TRUE)));
  EXPECT_EQ(FontState(grid.PeekStyleRowCol(1, 2)->GetFont()), FontState(CGXFont().SetItalic(TRUE)));
  grid.ComposeStyleRowCol(1, 2, &composed);
  EXPECT_EQ(composed.GetFont().GetSize(), 8) << "the other cell's font did not take the size";
}

// The map keeps two entries in itself and moves every entry to the heap from the third on (and back):
// each step must answer what a plain sorted map of the same ids does, with each entry's owner.
TEST(CGXUserAttributeMap, EntriesKeepTheirOrderAndOwnerInTheMapAndOnTheHeap) {
  LiveAttributesBackToZero check;
  // Shared attributes are not freed by the maps, so this one is static and outlives them.
  static const CGXUserAttribute shared(u"shared");
  struct Step {
    WORD id;
    enum { Owned, Shared, Remove } what;
  };
  // The first case grows to five entries and is back to two at its eighth step, where the ids 2
  // and 4 remain. The others bring in a smallest id last and swap owned for shared entries under
  // one id, where the owned one displaced must be freed.
  const std::pair<const char*, std::vector<Step>> cases[] = {
      {"ascending to five, then removed from the middle",
       {{1, Step::Owned}, {2, Step::Shared}, {3, Step::Owned}, {4, Step::Owned}, {5, Step::Shared}, {3, Step::Remove},
        {1, Step::Remove}, {5, Step::Remove}, {2, Step::Remove}, {4, Step::Remove}}},
      {"descending, the third before the first two",
       {{9, Step::Shared}, {7, Step::Owned}, {3, Step::Owned}, {8, Step::Remove}, {9, Step::Remove}, {1, Step::Owned},
        {7, Step::Remove}}},
      {"ids replaced by owned and shared ones in the map and on the heap",
       {{5, Step::Owned}, {5, Step::Shared}, {6, Step::Owned}, {5, Step::Owned}, {4, Step::Shared}, {6, Step::Shared},
        {4, Step::Owned}, {6, Step::Remove}, {4, Step::Shared}, {5, Step::Remove}, {4, Step::Remove}}},
  };
  for (const auto& [what, steps] : cases) {
    CGXUserAttributeMap map;
    std::map<WORD, bool> model;  // id -> owned
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::string(what) + ", step " + std::to_string(i));
      if (step.what == Step::Remove) {
        map.RemoveAttribute(step.id);
        model.erase(step.id);
      } else if (step.what == Step::Owned) {
        map.SetAttributePtr(step.id, new CountedAttribute(step.id));
        model[step.id] = true;
      } else {
        map.SetSharedAttribute(step.id, &shared);
        model[step.id] = false;
      }
      // Captures the model by reference and takes the map as a parameter, so the original, its
      // copy and the results of both moves answer to the same expectation. The ASSERT inside
      // leaves just this lambda, not the test.
      auto answers = [&](const CGXUserAttributeMap& m) {
        std::vector<std::pair<WORD, bool>> entries;
        for (const CGXUserAttributeMap::Entry e : m) {
          entries.emplace_back(e.first, e.owned);
          if (e.owned) {
            const auto* counted = dynamic_cast<const CountedAttribute*>(e.second);
            ASSERT_NE(counted, nullptr);
            // Owned attributes were created with their map id as number, so an entry that slid to
            // a neighbouring id is noticed.
            EXPECT_EQ(counted->GetId(), e.first);
          } else {
            EXPECT_EQ(e.second, &shared);
          }
          EXPECT_EQ(m.GetAttribute(e.first), e.second);
        }
        EXPECT_EQ(entries, (std::vector<std::pair<WORD, bool>>(model.begin(), model.end())));
        EXPECT_EQ(m.GetCount(), static_cast<int>(model.size()));
        EXPECT_EQ(m.HasOwned(), std::any_of(model.begin(), model.end(), [](const auto& e) { return e.second; }));
        // The cases use ids from 1 to 9; the range adds one on either side, so lookups before the
        // first and after the last entry are tried too.
        for (WORD id = 0; id <= 10; ++id) EXPECT_EQ(m.HasAttribute(id), model.count(id) == 1) << id;
      };
      answers(map);
      const CGXUserAttributeMap copy(map);
      answers(copy);
      CGXUserAttributeMap source(map);
      CGXUserAttributeMap moved(std::move(source));
      answers(moved);
      EXPECT_TRUE(source.IsEmpty());
      CGXUserAttributeMap assigned;
      // The target already owns an attribute. The move assignment has to free it before taking the
      // new entries, or the live count at the end of the test would not be zero.
      assigned.SetAttributePtr(2, new CountedAttribute(2));
      assigned = std::move(moved);
      answers(assigned);
      EXPECT_TRUE(moved.IsEmpty());
    }
  }
}

// A style keeps the values of the fields a copy leaves out (the getters answer them; only the include
// goes), and null item data takes no room: every getter must answer as before either way.
TEST(CGXStyle, ACopyThatLeavesFieldsOutKeepsTheirValuesAndItemDataReadsBack) {
  static int data = 0;
  CGXStyle style;
  EXPECT_TRUE(style.GetEnabled());
  EXPECT_EQ(style.GetItemDataPtr(), nullptr);
  // Setting null item data changes no answer of the getter, since it was null before, but the
  // field now counts as included and would overwrite a pointer when written.
  style.SetItemDataPtr(nullptr);
  EXPECT_TRUE(style.GetIncludeItemDataPtr());
  EXPECT_EQ(style.GetItemDataPtr(), nullptr);
  style.SetControl(7).SetReadOnly(TRUE).SetEnabled(FALSE).SetWrapText(TRUE).SetAllowEnter(TRUE).SetItemDataPtr(&data);
  style.SetInterior(0x123456).SetTextColor(0x654321).SetHorizontalAlignment(DT_RIGHT).SetChoiceList(u"c");
  // A copy of a style that has a value alone. The includes of the other fields go, while their
  // getters go on answering what was set, Enabled FALSE among them although a new style answers
  // TRUE.
  ASSERT_TRUE(style.ChangeStyle(CGXStyle().SetValue(u"v"), gxCopy));
  EXPECT_FALSE(style.GetIncludeReadOnly());
  EXPECT_FALSE(style.GetIncludeEnabled());
  EXPECT_FALSE(style.GetIncludeItemDataPtr());
  EXPECT_EQ(style.GetControl(), 7);
  EXPECT_TRUE(style.GetReadOnly());
  EXPECT_FALSE(style.GetEnabled());
  EXPECT_TRUE(style.GetWrapText());
  EXPECT_TRUE(style.GetAllowEnter());
  EXPECT_EQ(style.GetItemDataPtr(), &data);
  EXPECT_EQ(style.GetInterior(), 0x123456u);
  EXPECT_EQ(Text(style.GetChoiceList()), "c");
  EXPECT_FALSE(style.IsEmpty());
  // An included null pointer is a value like any other: it replaces &data. ReadOnly is not
  // mentioned in the write and keeps its old answer.
  ASSERT_TRUE(style.ChangeStyle(CGXStyle().SetEnabled(TRUE).SetItemDataPtr(nullptr), gxOverride));
  EXPECT_TRUE(style.GetEnabled());
  EXPECT_EQ(style.GetItemDataPtr(), nullptr);
  EXPECT_TRUE(style.GetReadOnly()) << "a value the write leaves out stays";
}

// Rows keep which cells have a style in one word of bits per 64 columns: cells on either side of a word's
// end must keep their styles through writes, clears, a narrower and a wider column count, and go with them.
TEST(CGXGridCore, CellsPastTheSixtyFourthColumnKeepTheirStyles) {
  LiveAttributesBackToZero check;
  Grid grid;
  grid.SetColCount(70);
  grid.SetRowCount(2);
  // Column 0 counts as a cell, so the first word covers columns 0 to 63 and the second starts at
  // 64. The pair 63 and 64 sits on that border, and 70 is the last column.
  const ROWCOL columns[] = {0, 1, 63, 64, 65, 70};
  for (ROWCOL col : columns)
    grid.SetStyleRange(CGXRange(1, col), CGXStyle().SetValue(CString::FromUtf8(std::to_string(col)))
                                             .SetUserAttributePtr(141, new CountedAttribute(static_cast<int>(col))));
  grid.SetValueRange(CGXRange(2, 64), u"second row");
  // Lists the columns of a row that have a style and checks the content on the way. In row 1 value
  // and attribute both repeat the column number, so a style that ended up in another column is
  // caught as well as a lost one.
  auto held = [&](ROWCOL row) {
    std::vector<ROWCOL> cols;
    for (ROWCOL col = 0; col <= grid.GetColCount(); ++col)
      if (const CGXStyle* s = grid.PeekStyleRowCol(row, col)) {
        cols.push_back(col);
        EXPECT_EQ(Text(s->GetValue()), row == 1 ? std::to_string(col) : "second row");
        if (row == 1) {
          EXPECT_EQ(AttributeId(grid, row, col), static_cast<int>(col));
        }
      }
    return cols;
  };
  EXPECT_EQ(held(1), (std::vector<ROWCOL>{0, 1, 63, 64, 65, 70}));
  EXPECT_EQ(held(2), (std::vector<ROWCOL>{64}));
  // Clears the last cell of the first word and the first cell of the second in one call. Two of
  // the six attributes go, and (2, 64) in the other row must stay.
  ASSERT_TRUE(grid.ClearCells(CGXRange(1, 63, 1, 64), TRUE));
  EXPECT_EQ(held(1), (std::vector<ROWCOL>{0, 1, 65, 70}));
  EXPECT_EQ(CountedAttribute::live, 4);
  // Column 70 falls away and takes its attribute with it, leaving three. The second word is still
  // needed, for column 65.
  ASSERT_TRUE(grid.SetColCount(66));
  EXPECT_EQ(held(1), (std::vector<ROWCOL>{0, 1, 65}));
  EXPECT_EQ(held(2), (std::vector<ROWCOL>{64}));
  EXPECT_EQ(CountedAttribute::live, 3);
  // Column 130 needs a third word, as the second ends at 127. The bits already set have to be
  // carried over when the rows widen.
  ASSERT_TRUE(grid.SetColCount(140));
  grid.SetValueRange(CGXRange(2, 130), u"second row");
  EXPECT_EQ(held(1), (std::vector<ROWCOL>{0, 1, 65}));
  EXPECT_EQ(held(2), (std::vector<ROWCOL>{64, 130}));
  grid.SetRowCount(0);
  EXPECT_EQ(CountedAttribute::live, 0);
}
