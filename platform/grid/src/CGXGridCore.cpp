// The grid's cell model: rows and columns, values and styles in layers, the read-only and drawing locks,
// row insertion and removal (through the overridable RemoveRows), and sorting.
#include "grid/CGXGridCore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <new>
#include <atomic>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "CellBlockPool.h"
#include "GridSupport.h"
#include "grid/CGXControl.h"
#include "grid/CGXEditControl.h"
#include "base/CaseFold.h"
#include "base/WideCrt.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/mfc/CWnd.h"

using mrv::grid::UpdateLockScope;

// Keeps the grid's rows, columns and styles, and answers what a cell holds by layers: its own
// style, then row, column and table, then the standard; header cells have a header style instead
// of the middle three. A row's cell styles share one pooled block with a bit per slot, so resizing
// it moves them. Writes check locks before the first cell changes. Inserting, removing and sorting
// rows carry the current cell along, then ask for a redraw, which the update lock holds back.
CGXGridCore::CellBlock& CGXGridCore::CellBlock::operator=(CellBlock&& other) noexcept {
  if (this != &other) {
    Release();
    m_pool = other.m_pool;
    m_block = other.m_block;
    m_width = other.m_width;
    other.m_block = nullptr;
  }
  return *this;
}

inline uint64_t* CGXGridCore::CellBlock::Bits() const { return reinterpret_cast<uint64_t*>(m_block); }

// The block opens with the bit words and the styles follow. The result is only an address: whether
// a style lives there is for the bit to say.
inline CGXStyle* CGXGridCore::CellBlock::Slot(size_t i) const {
  return reinterpret_cast<CGXStyle*>(m_block + mrv::grid::CellBitWords(m_width) * sizeof(uint64_t)) + i;
}

inline CGXStyle* CGXGridCore::CellBlock::Find(size_t i) const {
  // Bit i % 64 of word i / 64 tells whether the slot is constructed: slot 70 is bit 6 of word 1. A
  // slot with a clear bit is raw memory and must not be read as a style.
  return (Bits()[i / 64] >> (i % 64)) & 1u ? std::launder(Slot(i)) : nullptr;
}

inline void CGXGridCore::CellBlock::Mark(size_t i) { Bits()[i / 64] |= uint64_t{1} << (i % 64); }

inline CGXStyle& CGXGridCore::CellBlock::Make(size_t i) {
  if (CGXStyle* style = Find(i)) return *style;
  CGXStyle* style = std::construct_at(Slot(i));
  // Marked after construction, so a constructor that throws leaves the slot counted as empty and
  // Release does not destroy what was not made.
  Mark(i);
  return *style;
}

// The slot must be empty: unlike the other Make, this one constructs without looking, and a style
// already there would be overwritten without being destroyed.
inline CGXStyle& CGXGridCore::CellBlock::Make(size_t i, CGXStyle&& style) {
  CGXStyle* made = std::construct_at(Slot(i), std::move(style));
  Mark(i);
  return *made;
}

inline void CGXGridCore::CellBlock::Erase(size_t i) {
  if (CGXStyle* style = Find(i)) {
    Bits()[i / 64] &= ~(uint64_t{1} << (i % 64));
    std::destroy_at(style);
  }
}

// Moves the styles into a new block, so pointers and references to this row's styles are dead
// afterwards. Shrinking from 5 slots to 3 moves slots 0 to 2; what was in 3 and 4 is destroyed
// with the old block, which the final assignment releases.
void CGXGridCore::CellBlock::Resize(mrv::grid::CellBlockPool& pool, size_t width) {
  std::byte* block = pool.Acquire(width);
  // The bits are cleared before use, since a set bit left from the block's earlier contents would
  // make raw memory look like a style.
  std::fill_n(reinterpret_cast<uint64_t*>(block), mrv::grid::CellBitWords(width), uint64_t{0});
  CellBlock resized;
  resized.m_pool = &pool;
  resized.m_block = block;
  resized.m_width = width;
  for (size_t i = 0; i < std::min(size(), width); ++i)
    if (CGXStyle* style = Find(i)) resized.Make(i, std::move(*style));
  *this = std::move(resized);
}

void CGXGridCore::CellBlock::Release() {
  if (!m_block) return;
  uint64_t* bits = Bits();
  for (size_t word = 0; word < mrv::grid::CellBitWords(m_width); ++word)
    for (uint64_t held = bits[word]; held != 0; held &= held - 1)
      std::destroy_at(std::launder(Slot(word * 64 + static_cast<size_t>(std::countr_zero(held)))));
  m_pool->Release(m_block, m_width);
  m_block = nullptr;
}

CGXGridCore::CGXGridCore() : m_cellPool(std::make_unique<mrv::grid::CellBlockPool>()) {
  // Row 0 and column 0 hold the headers and exist from the start, so the vectors are one longer
  // than the row and column counts.
  m_rows.resize(1);
  m_cols.resize(1);
  // The standard style is the last layer: ComposeStyleRowCol starts from it and IsReadOnlyLocked
  // ends with it, so the fields they rely on are given a value here.
  m_standard.SetValue(CString())
      .SetControl(GX_IDS_CTRL_EDIT)
      .SetReadOnly(FALSE)
      .SetEnabled(TRUE)
      .SetInterior(RGB(255, 255, 255))
      .SetTextColor(RGB(0, 0, 0))
      .SetFont(CGXFont().SetFaceName(u"Segoe UI").SetSize(8).SetWeight(FW_NORMAL).SetItalic(FALSE))
      .SetHorizontalAlignment(DT_LEFT)
      .SetWrapText(FALSE)
      .SetAllowEnter(FALSE);
  m_headerStyle.SetControl(GX_IDS_CTRL_HEADER)
      .SetInterior(mrv::grid::kHeaderInterior)
      .SetHorizontalAlignment(DT_CENTER);
  m_kitEdit = std::make_unique<CGXEditControl>(this, GX_IDS_CTRL_EDIT);
  m_kitStatic = std::make_unique<CGXStatic>(this);
  m_kitHeader = std::make_unique<CGXStatic>(this);
}

CGXGridCore::~CGXGridCore() {
  if (m_drawDC) {
    ::SelectObject(m_drawDC, m_drawDefaultBitmap);
    ::DeleteObject(m_drawBitmap);
    ::DeleteDC(m_drawDC);
  }
  m_currentControl = nullptr;
  // A set, because one control may be registered under several ids and must be deleted once.
  std::set<CGXControl*> owned;
  for (const auto& [id, entry] : m_controls)
    if (entry.autoDelete) owned.insert(entry.control);
  // The map and the pointers into it are emptied before the deletes: a control that still has a
  // window calls back into the grid while that window is destroyed.
  m_controls.clear();
  m_defaultControl = nullptr;
  for (CGXControl* control : owned) delete control;
}

void CGXGridCore::OnInitialUpdate() {}

// --- Rows and columns ---

BOOL CGXGridCore::SetRowCount(ROWCOL nRows, UINT flags) {
  if (nRows > GX_MAXROWS) return FALSE;
  const ROWCOL current = GetRowCount();
  if (nRows == current) return TRUE;
  BOOL ok = TRUE;
  {
    // The lock holds back the redraw of each single step; its scope ends before the calls below,
    // which then refresh the grid once for the whole change.
    UpdateLockScope lock(*this);
    if (nRows > current) {
      ok = InsertRows(current + 1, nRows - current, flags);
    } else {
      // Rows go one at a time from the end through the overridable RemoveRows, which may refuse.
      // What went before a refusal stays gone: from 10 rows to 6, a refusal at row 8 leaves 8 rows
      // and the answer FALSE.
      for (ROWCOL row = current; row > nRows; --row) {
        if (!RemoveRows(row, row, flags)) {
          ok = FALSE;
          break;
        }
      }
    }
  }
  UpdateScrollbars();
  Redraw(flags);
  return ok;
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols, UINT flags) {
  if (nCols > GX_MAXCOLS) return FALSE;
  if (nCols == GetColCount()) return TRUE;
  m_cols.resize(static_cast<size_t>(nCols) + 1);
  // Rows with cells take the new width at once, so that no later write moves a row's styles.
  for (Row& r : m_rows)
    if (!r.cells.empty()) r.cells.Resize(*m_cellPool, m_cols.size());
  // The current column no longer exists, so its control is released before the position is
  // forgotten.
  if (m_curCol != GX_INVALID && m_curCol > nCols) {
    ReleaseCurrentControl(true);
    m_curRow = m_curCol = GX_INVALID;
    ++m_moveCount;
  }
  // The upper bound is kept at 1 or more even for a grid of no columns, since std::clamp needs its
  // bounds in order.
  m_leftCol = std::clamp<ROWCOL>(m_leftCol, 1, std::max<ROWCOL>(1, nCols));
  ClearSelection(FALSE);
  UpdateScrollbars();
  Redraw(flags);
  return TRUE;
}

// Keeps the current row and the selected ranges on the rows they named. With 2 rows inserted at 5,
// current row 7 becomes 9, a range of rows 5 to 6 becomes 7 to 8, and a range of 3 to 6 grows to 3
// to 8 because the new rows fall inside it. Column and table ranges span the rows anyway and stay
// as they are.
void CGXGridCore::ShiftRowsAfterInsert(ROWCOL row, ROWCOL count) {
  auto shift = [&](ROWCOL& r) {
    // GX_INVALID means no current cell; adding to it would wrap round to a small, real row number.
    if (r != GX_INVALID && r >= row && r <= GX_MAXROWS) r += count;
  };
  shift(m_curRow);
  if (m_currentControl) m_currentControl->m_nRow = m_curRow;
  for (int i = 0; i < m_param.GetRangeList()->GetCount(); ++i) {
    CGXRange& range = m_param.GetRangeList()->GetAt(i);
    if (range.IsCols() || range.IsTable()) continue;
    if (range.top >= row) {
      range.top += count;
      range.bottom += count;
    } else if (range.bottom >= row) {
      range.bottom += count;
    }
  }
}

// Called after the rows have left m_rows, with the numbers they had before. It drops or renumbers
// the current cell and rebuilds the selection.
void CGXGridCore::ShiftRowsAfterRemove(ROWCOL from, ROWCOL to) {
  const ROWCOL n = to - from + 1;
  if (m_curRow != GX_INVALID) {
    if (m_curRow >= from && m_curRow <= to) {
      // The row being edited is gone, and its edit with it.
      ReleaseCurrentControl(true);
      m_curRow = m_curCol = GX_INVALID;
      ++m_moveCount;
    } else if (m_curRow > to) {
      m_curRow -= n;
      if (m_currentControl) m_currentControl->m_nRow = m_curRow;
    }
  }
  CGXRangeList kept;
  for (const CGXRange& r : *m_param.GetRangeList()) {
    CGXRange range = r;
    if (!range.IsCols() && !range.IsTable()) {
      if (range.top >= from && range.bottom <= to) continue;  // every row of it went
      ROWCOL top = range.top, bottom = range.bottom;
      // Survivors close up to the start of the gap. With rows 3 to 5 removed, a range of 2 to 7
      // becomes 2 to 4, one of 4 to 8 becomes 3 to 5, and one of 1 to 4 is cut to 1 to 2.
      auto map = [&](ROWCOL x) { return x > to ? x - n : (x >= from ? from : x); };
      top = map(top);
      bottom = range.bottom > to ? range.bottom - n : (range.bottom >= from ? from - 1 : range.bottom);
      if (bottom < top) continue;
      range.top = top;
      range.bottom = bottom;
    }
    kept.AddTail(range);
  }
  *m_param.GetRangeList() = kept;
  // A drag under way is ended, as row numbers noted before the removal may now name other rows.
  m_drag = Drag::None;
}

BOOL CGXGridCore::InsertRows(ROWCOL row, ROWCOL count, UINT flags) {
  const ROWCOL rows = GetRowCount();
  // Inserting at one past the last row appends. The limit is tested by subtraction, because rows +
  // count could wrap round for a huge count and pass.
  if (row == 0 || row > rows + 1 || count == 0 || count > GX_MAXROWS - rows) return FALSE;
  if (row == rows + 1) {
    // A fill appends a row at a time: no block of fresh rows to move in.
    m_rows.resize(m_rows.size() + count);
  } else {
    std::vector<Row> fresh(count);
    m_rows.insert(m_rows.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  }
  ShiftRowsAfterInsert(row, count);
  UpdateScrollbars();
  Redraw(flags);
  return TRUE;
}

BOOL CGXGridCore::RemoveRows(ROWCOL fromRow, ROWCOL toRow, UINT flags) {
  if (fromRow == 0 || fromRow > toRow || toRow > GetRowCount()) return FALSE;
  // The end of an erase is exclusive, hence the extra one. The rows go first and the numbers are
  // shifted after.
  m_rows.erase(m_rows.begin() + fromRow, m_rows.begin() + toRow + 1);
  ShiftRowsAfterRemove(fromRow, toRow);
  ClampScrollPositions();
  UpdateScrollbars();
  Redraw(flags);
  return TRUE;
}

BOOL CGXGridCore::DeleteRows(ROWCOL fromRow, ROWCOL toRow) {
  if (fromRow == 0 || fromRow > toRow || toRow > GetRowCount()) return FALSE;
  BOOL ok = TRUE;
  {
    UpdateLockScope lock(*this);
    // Going from the bottom up leaves the numbers of the rows still to be removed unchanged. The
    // loop also relies on fromRow being at least 1: with 0 the unsigned counter would wrap round
    // and not end.
    for (ROWCOL row = toRow; row >= fromRow; --row) {
      if (!RemoveRows(row, row)) {
        ok = FALSE;
        break;
      }
    }
  }
  Redraw();
  return ok;
}

BOOL CGXGridCore::HideRows(ROWCOL fromRow, ROWCOL toRow, BOOL hide, UINT flags) {
  if (fromRow == 0 || fromRow > toRow || toRow > GetRowCount()) return FALSE;
  for (ROWCOL r = fromRow; r <= toRow; ++r) m_rows[r].hidden = hide != FALSE;
  ClampScrollPositions();
  UpdateScrollbars();
  Redraw(flags);
  if (m_currentControl) m_currentControl->FollowCell();
  return TRUE;
}

BOOL CGXGridCore::IsRowHidden(ROWCOL row) const { return row <= GetRowCount() && m_rows[row].hidden; }

BOOL CGXGridCore::ClearCells(const CGXRange& range, BOOL bStyleOrValue, UINT flags) {
  if (!range.IsValid()) return FALSE;
  const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
  if (!IsValidCell(cells.bottom, cells.right)) return FALSE;
  // Every cell is checked before the first is cleared, so one locked cell refuses the whole range
  // and nothing is half done.
  for (ROWCOL r = cells.top; r <= cells.bottom; ++r)
    for (ROWCOL c = cells.left; c <= cells.right; ++c)
      if (IsReadOnlyLocked(r, c)) return FALSE;
  for (ROWCOL r = cells.top; r <= cells.bottom; ++r) {
    Row& row = m_rows[r];
    // A row that was never written has no block and a size of 0, so it is passed over without
    // being given one.
    for (ROWCOL c = cells.left; c <= cells.right && c < row.cells.size(); ++c) {
      CGXStyle* style = row.cells.Find(c);
      if (!style) continue;
      // TRUE removes the cell's whole style. FALSE withdraws only its value: the other fields
      // stay, and a value from the row, column or table style can show through again.
      if (bStyleOrValue)
        row.cells.Erase(c);
      else
        style->SetIncludeValue(FALSE);
    }
  }
  // Asking for an immediate update is turned into a plain invalidation here, so a run of changes
  // is painted together later.
  RedrawRowCol(cells, flags == GX_UPDATENOW ? GX_INVALIDATE : flags);
  return TRUE;
}

// --- Values and styles ---

const CGXStyle* CGXGridCore::CellStyle(ROWCOL row, ROWCOL col) const {
  if (row >= m_rows.size()) return nullptr;
  const Row& r = m_rows[row];
  return col < r.cells.size() ? r.cells.Find(col) : nullptr;
}

// The caller must have checked the row and column. The first write to a row gives it a block for
// the full column count, which may move its styles, so references taken earlier must not be kept
// across this call.
CGXStyle& CGXGridCore::CellStyleForWrite(ROWCOL row, ROWCOL col) {
  Row& r = m_rows[row];
  if (r.cells.size() <= col) r.cells.Resize(*m_cellPool, m_cols.size());
  return r.cells.Make(col);
}

CString CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col) const {
  const CString* value = ValueOf(row, col);
  return value ? *value : CString();
}

// Finds the value without copying it: the pointer leads into the style that holds it and lasts
// only until that style is changed or moved. The first layer that includes a value wins, in the
// order cell, row, column, table. A header cell has only its own, and null means that none was
// found.
const CString* CGXGridCore::ValueOf(ROWCOL row, ROWCOL col) const {
  if (!IsValidCell(row, col)) return nullptr;
  if (const CGXStyle* s = CellStyle(row, col); s && s->GetIncludeValue()) return &s->GetValueRef();
  if (row > 0 && col > 0) {
    const CGXStyle* layers[] = {m_rows[row].style.get(), m_cols[col].style.get(), &m_tableStyle};
    for (const CGXStyle* layer : layers)
      if (layer && layer->GetIncludeValue()) return &layer->GetValueRef();
  }
  return nullptr;
}

bool CGXGridCore::IsReadOnlyLocked(ROWCOL row, ROWCOL col) const {
  if (!m_param.IsLockReadOnly()) return false;
  // The nearest layer that says anything about read-only decides, even when it says no: a cell
  // with read-only FALSE in a read-only row can be written. Without the lock in the grid's
  // parameters nothing is refused.
  if (const CGXStyle* s = CellStyle(row, col); s && s->GetIncludeReadOnly()) return s->GetReadOnly();
  if (row > 0 && col > 0) {
    const CGXStyle* layers[] = {m_rows[row].style.get(), m_cols[col].style.get(), &m_tableStyle};
    for (const CGXStyle* layer : layers)
      if (layer && layer->GetIncludeReadOnly()) return layer->GetReadOnly();
  } else if (m_headerStyle.GetIncludeReadOnly()) {
    return m_headerStyle.GetReadOnly();
  }
  return m_standard.GetReadOnly();
}

// Style is deduced as a reference for a named style and as a plain type for a temporary. That
// difference is what lets the single-cell branch below move a temporary while a caller's own style
// is copied.
template <class Style>
BOOL CGXGridCore::WriteCells(const CGXRange& cells, Style&& style, GXModifyType mode, UINT flags) {
  if (mode != gxOverride && mode != gxCopy) return FALSE;
  if (!IsValidCell(cells.bottom, cells.right)) return FALSE;
  // The locks of the whole block are tested before anything is written, so a refusal leaves the
  // grid unchanged.
  for (ROWCOL r = cells.top; r <= cells.bottom; ++r)
    for (ROWCOL c = cells.left; c <= cells.right; ++c)
      if (IsReadOnlyLocked(r, c)) return FALSE;
  const bool oneCell = cells.top == cells.bottom && cells.left == cells.right;
  if (oneCell) {
    // All or nothing by itself: a refused write leaves the cell as it was, also without a style of its own.
    Row& row = m_rows[cells.top];
    // Remembered before CellStyleForWrite makes an empty style, so that a refused change can take
    // that style away again but leaves one that was there before.
    const bool had = cells.left < row.cells.size() && row.cells.Find(cells.left);
    if constexpr (!std::is_lvalue_reference_v<Style>) {
      // A fill writes cells that have no style yet: the style about to go becomes the cell's.
      if (!had && style.ReadyForEmptyCell()) {
        if (row.cells.size() <= cells.left) row.cells.Resize(*m_cellPool, m_cols.size());
        // This form of Make needs an empty slot, which the test of had guarantees.
        row.cells.Make(cells.left, std::move(style));
        RedrawRowCol(cells, flags == GX_UPDATENOW ? GX_INVALIDATE : flags);
        return TRUE;
      }
    }
    CGXStyle& target = CellStyleForWrite(cells.top, cells.left);
    if (!target.ChangeStyle(std::forward<Style>(style), mode)) {
      if (!had) row.cells.Erase(cells.left);
      return FALSE;
    }
  } else {
    // A block checks the clones before its first cell.
    if (style.GetUserAttributeMap() && !style.GetUserAttributeMap()->CanClone()) return FALSE;
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r)
      for (ROWCOL c = cells.left; c <= cells.right; ++c)
        if (!CellStyleForWrite(r, c).ChangeStyle(static_cast<const CGXStyle&>(style), mode)) return FALSE;
  }
  RedrawRowCol(cells, flags == GX_UPDATENOW ? GX_INVALIDATE : flags);
  return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, const CString& value, GXModifyType mode, UINT flags) {
  CGXStyle style;
  style.SetValue(value);
  // Setting a value must not wipe the cell's colours or control, so a request to replace the whole
  // style becomes one to write the included fields, which here is the value alone.
  return SetStyleRange(range, style, mode == gxCopy ? gxOverride : mode, flags);
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, const char16_t* value, GXModifyType mode, UINT flags) {
  return SetValueRange(range, CString(value ? value : u""), mode, flags);
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, int value, GXModifyType mode, UINT flags) {
  return SetStyleRange(range, CGXStyle().SetValue(value), mode == gxCopy ? gxOverride : mode, flags);
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, double value, GXModifyType mode, UINT flags) {
  return SetStyleRange(range, CGXStyle().SetValue(value), mode == gxCopy ? gxOverride : mode, flags);
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle* style, GXModifyType mode, UINT flags) {
  return style ? SetStyleRange(range, *style, mode, flags) : FALSE;
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& range, CGXStyle&& style, GXModifyType mode, UINT flags) {
  // Only a range of cells can profit from moving the style, and WriteCells does so for a single
  // cell. Row, column and table ranges take the copying overload.
  if (range.IsValid() && range.GetType() == CGXRange::Cells) return WriteCells(range, std::move(style), mode, flags);
  return SetStyleRange(range, static_cast<const CGXStyle&>(style), mode, flags);
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mode, UINT flags) {
  if (!range.IsValid()) return FALSE;
  switch (range.GetType()) {
    case CGXRange::Cells: return WriteCells(range, style, mode, flags);
    case CGXRange::Rows: {
      if (range.bottom > GetRowCount()) return FALSE;
      // The change is first tried on a scratch style. If it cannot be made there, the call ends
      // before the first row is touched; otherwise some rows would have the new style and others
      // not.
      CGXStyle probe;
      if (!probe.ChangeStyle(style, mode)) return FALSE;
      for (ROWCOL r = range.top; r <= range.bottom; ++r) {
        auto& s = m_rows[r].style;
        // Row styles are made on the first write; a null pointer means that the row adds nothing
        // to its cells.
        if (!s) s = std::make_unique<CGXStyle>();
        s->ChangeStyle(style, mode);
      }
      break;
    }
    case CGXRange::Cols: {
      // Tried on a scratch style first, as for rows, so a refusal cannot leave some of the columns
      // changed.
      if (range.right > GetColCount()) return FALSE;
      CGXStyle probe;
      if (!probe.ChangeStyle(style, mode)) return FALSE;
      for (ROWCOL c = range.left; c <= range.right; ++c) {
        auto& s = m_cols[c].style;
        if (!s) s = std::make_unique<CGXStyle>();
        s->ChangeStyle(style, mode);
      }
      break;
    }
    case CGXRange::Table:
      if (!m_tableStyle.ChangeStyle(style, mode)) return FALSE;
      break;
  }
  Redraw(flags == GX_UPDATENOW ? GX_INVALIDATE : flags);
  return TRUE;
}

BOOL CGXGridCore::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType mode) {
  if (!style) return FALSE;
  return WriteCells(CGXRange(row, col), *style, mode, GX_INVALIDATE);
}

BOOL CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mode) const {
  if (!IsValidCell(row, col) || (mode != gxCopy && mode != gxOverride)) return FALSE;
  const CGXStyle* s = CellStyle(row, col);
  // Copying answers with the cell's own style, or an empty one if it has none, and drops what the
  // caller's style held. Overriding lays the cell's included fields over the caller's and leaves
  // the rest. Neither looks at the row, column, table or standard layers.
  if (mode == gxCopy)
    style = s ? *s : CGXStyle();
  else if (s)
    style.ChangeStyle(*s, gxOverride);
  return TRUE;
}

void CGXGridCore::ComposeStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle* style) const {
  if (!style) return;
  *style = m_standard;
  if (!IsValidCell(row, col)) return;
  if (row == 0 || col == 0) {
    style->ChangeStyle(m_headerStyle, gxOverride);
  } else {
    // The weakest layer goes first, since each later one overwrites the fields it includes: with a
    // red column and a blue row the cell comes out blue. This must agree with ValueOf and
    // IsReadOnlyLocked, which search from the strongest layer down.
    style->ChangeStyle(m_tableStyle, gxOverride);
    if (m_cols[col].style) style->ChangeStyle(*m_cols[col].style, gxOverride);
    if (m_rows[row].style) style->ChangeStyle(*m_rows[row].style, gxOverride);
  }
  if (const CGXStyle* s = CellStyle(row, col)) style->ChangeStyle(*s, gxOverride);
}

BOOL CGXGridCore::ChangeStandardStyle(const CGXStyle& style, GXModifyType mode) {
  if (!m_standard.ChangeStyle(style, mode)) return FALSE;
  Redraw();
  return TRUE;
}

// --- Sizes ---

namespace {

// A size at 96 DPI scaled to the process's DPI, kept with the DPI it was scaled for: every row and column
// measured (scrolling, painting, the largest top row) asks, a hundred times a key.
class ScaledSize {
 public:
  explicit constexpr ScaledSize(int size96) : size96_(size96) {}
  int Get() {
    const int dpi = mrv::ui::WindowSystem::Dpi();
    const uint64_t kept = kept_.load(std::memory_order_relaxed);
    // DPI and size travel in one atomic word, so a thread cannot pair the DPI of one moment with
    // the size of another. Two threads that both miss compute the same size for the same DPI, so
    // relaxed order is enough.
    if (static_cast<int>(kept >> 32) == dpi) return static_cast<int>(static_cast<uint32_t>(kept));
    const int size = MulDiv(size96_, dpi, 96);
    kept_.store(uint64_t{static_cast<uint32_t>(dpi)} << 32 | static_cast<uint32_t>(size), std::memory_order_relaxed);
    return size;
  }

 private:
  const int size96_;
  std::atomic<uint64_t> kept_{0};  // DPI in the high half (0: none yet), the size in the low
};

ScaledSize g_defaultRowHeight(mrv::grid::kDefaultRowHeight96), g_defaultColWidth(mrv::grid::kDefaultColWidth96),
    g_rowHeaderWidth(mrv::grid::kRowHeaderWidth96);

}  // namespace

int CGXGridCore::GetDefaultRowHeight() { return g_defaultRowHeight.Get(); }
int CGXGridCore::GetDefaultColWidth() { return g_defaultColWidth.Get(); }
int CGXGridCore::GetDefaultRowHeaderWidth() { return g_rowHeaderWidth.Get(); }

BOOL CGXGridCore::SetRowHeight(ROWCOL fromRow, ROWCOL toRow, int height, UINT flags) {
  // Row 0 is accepted, which sets the height of the column headers. Negative heights are refused
  // because GetRowHeight takes a negative stored height to mean the default.
  if (fromRow > toRow || toRow > GetRowCount() || height < 0) return FALSE;
  for (ROWCOL r = fromRow; r <= toRow; ++r) m_rows[r].height = height;
  ClampScrollPositions();
  UpdateScrollbars();
  Redraw(flags);
  // An open control keeps covering its cell as the cell grows or shrinks.
  if (m_currentControl) m_currentControl->FollowCell();
  return TRUE;
}

int CGXGridCore::GetRowHeight(ROWCOL row) const {
  // A hidden row measures 0 but keeps its stored height, so it comes back at its old size when
  // shown again.
  if (row > GetRowCount() || m_rows[row].hidden) return 0;
  return m_rows[row].height >= 0 ? m_rows[row].height : GetDefaultRowHeight();
}

BOOL CGXGridCore::SetColWidth(ROWCOL fromCol, ROWCOL toCol, int width, UINT flags) {
  if (fromCol > toCol || toCol > GetColCount() || width < 0) return FALSE;
  for (ROWCOL c = fromCol; c <= toCol; ++c) m_cols[c].width = width;
  ClampScrollPositions();
  UpdateScrollbars();
  Redraw(flags);
  // An open control keeps covering its cell as the cell grows or shrinks.
  if (m_currentControl) m_currentControl->FollowCell();
  return TRUE;
}

int CGXGridCore::GetColWidth(ROWCOL col) const {
  if (col > GetColCount()) return 0;
  if (m_cols[col].width >= 0) return m_cols[col].width;
  // A negative stored width means that none was set; the row header column then has a default of
  // its own.
  return col == 0 ? GetDefaultRowHeaderWidth() : GetDefaultColWidth();
}

BOOL CGXGridCore::ResizeColWidthsToFit(const CGXRange& range, BOOL bCanShrink, UINT flags) {
  if (!range.IsValid()) return FALSE;
  const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
  if (!IsValidCell(cells.bottom, cells.right)) return FALSE;
  mrv::grid::GridFonts fonts;
  const int margin = mrv::grid::CellMargin();
  for (ROWCOL c = cells.left; c <= cells.right; ++c) {
    // The least width, which a column of empty cells ends up with when shrinking is allowed.
    int width = 2 * margin + 1;
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r) {
      if (m_rows[r].hidden) continue;
      CGXStyle style;
      ComposeStyleRowCol(r, c, &style);
      // The text as shown is measured, so automatic row numbers count too when the header column
      // is in the range.
      CString text = DisplayText(r, c, style);
      if (text.IsEmpty()) continue;
      width = std::max(width, fonts.TextWidth(style.GetFont(), text) + 2 * margin + 1);
    }
    // Without shrinking, the present width is a lower bound: a text of 40 with margins of 3 needs
    // 47, and a column already 60 wide stays at 60.
    if (!bCanShrink) width = std::max(width, GetColWidth(c));
    m_cols[c].width = width;
  }
  ClampScrollPositions();
  UpdateScrollbars();
  Redraw(flags);
  if (m_currentControl) m_currentControl->FollowCell();
  return TRUE;
}

CString CGXGridCore::DisplayText(ROWCOL row, ROWCOL col, const CGXStyle& style) const {
  // The number stands in only for an empty header; a row header with a text of its own shows that
  // text.
  if (col == 0 && row > 0 && m_param.IsNumberedRowHeaders() && style.GetValue().IsEmpty()) {
    return mrv::grid::DecimalText(row);
  }
  return style.GetValue();
}

// --- Locks and redrawing ---

BOOL CGXGridCore::LockUpdate(BOOL lock) {
  // The earlier state is returned so that a caller can put it back. The lock is a flag and not a
  // count, so an inner FALSE would end an outer lock.
  BOOL previous = m_lockUpdate;
  m_lockUpdate = lock ? TRUE : FALSE;
  return previous;
}

HWND CGXGridCore::Hwnd() const { return m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr; }

void CGXGridCore::Invalidate(const CRect* rect, UINT flags) {
  HWND hwnd = Hwnd();
  // Nothing is noted for later while locked: whoever unlocks has to ask for the redraw.
  if (m_lockUpdate || !hwnd) return;
  ::InvalidateRect(hwnd, rect, FALSE);
  if (flags == GX_UPDATENOW) ::UpdateWindow(hwnd);
}

void CGXGridCore::Redraw(UINT flags) {
  // Changes made under the drawing lock left the scroll bars as they were.
  if (!m_lockUpdate) UpdateScrollbars();
  Invalidate(nullptr, flags);
}

void CGXGridCore::RedrawRowCol(ROWCOL row, ROWCOL col, UINT flags) { RedrawRowCol(row, col, row, col, flags); }

void CGXGridCore::RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags) {
  RedrawRowCol(CGXRange(top, left, bottom, right), flags);
}

void CGXGridCore::RedrawRowCol(const CGXRange& range, UINT flags) {
  if (m_lockUpdate || !Hwnd() || !range.IsValid()) return;
  const CGXRange cells = range.GetCells(GetRowCount(), GetColCount());
  // Rows above the top row or columns left of the left column are not on the screen (the headers are).
  if ((cells.top > 0 && cells.bottom < m_topRow) || (cells.left > 0 && cells.right < m_leftCol)) return;
  const CRect grid = GetGridRect();
  // The block from its first shown corner to the grid's far edges keeps this cheap for long ranges.
  ROWCOL top = std::max(cells.top, cells.top == 0 ? 0 : m_topRow);
  ROWCOL left = std::max(cells.left, cells.left == 0 ? 0 : m_leftCol);
  // The top left corner is the first part that can be on the screen: for rows 2 to 50 with the top
  // row at 10 it is row 10. The minimum keeps the lookup inside the grid.
  CRect first = CalcRectWithin(std::min(top, GetRowCount()), std::min(left, GetColCount()), grid);
  // A corner without a visible rectangle widens the area to the grid's own edge, and so does an
  // end that has scrolled out of view: too much is painted rather than too little.
  if (first.IsRectEmpty()) first = grid;
  CRect last = CalcRectWithin(cells.bottom, cells.right, grid);
  CRect area(first.left, first.top, last.IsRectEmpty() ? grid.right : last.right,
             last.IsRectEmpty() ? grid.bottom : last.bottom);
  area.IntersectRect(area, grid);
  if (!area.IsRectEmpty()) Invalidate(&area, flags);
}

// --- Sorting ---

namespace {

// A cell text read as a number: "." or "," as decimal point, surrounding blanks allowed.
std::optional<double> GridSortNumber(std::u16string_view view) {
  // Most sort keys are names: a text whose first unit after the blanks wcstod skips cannot start a
  // number is none, without copying it.
  const auto lead = view.find_first_not_of(u" \t\n\v\f\r");
  if (lead == std::u16string_view::npos) return std::nullopt;
  if (std::u16string_view(u"0123456789+-.,iInN").find(view[lead]) == std::u16string_view::npos) return std::nullopt;
  std::u16string t(view);
  const auto first = t.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return std::nullopt;
  t = t.substr(first, t.find_last_not_of(u" \t") - first + 1);
  // A comma becomes the decimal point only where there is no point: "1,5" reads as 1.5 and "1,234"
  // as 1.234, while "1,234.5" keeps its comma and ends up as a text.
  if (t.find(u'.') == std::u16string::npos) std::replace(t.begin(), t.end(), u',', u'.');
  char16_t* end = nullptr;
  double v = wcstod(t.c_str(), &end);
  // The number must use up the whole text, so "12 kg" and "1.2.3" sort as texts.
  if (end != t.c_str() + t.size()) return std::nullopt;
  return v;
}

// A row's sort key: its text, folded where the sort ignores case, as a span of the one buffer every row's
// text is copied into (a string of its own for each row was a block asked of the heap a row, each
// elsewhere in memory when ties compare them), or its number.
struct GridSortKey {
  uint32_t offset = 0;
  uint32_t length = 0;
  std::optional<double> number;
};

// A row's place in the sort: the four units of its text after the prefix every text shares, packed
// so that comparing them compares the texts there. The sort moves these and looks at the texts only
// where they tie, instead of reaching through the rows to compare strings that open alike.
struct GridSortEntry {
  uint64_t head;
  ROWCOL index;
};

uint64_t GridSortHead(std::u16string_view text, size_t from) {
  uint64_t head = 0;
  // The first unit lands in the highest 16 bits, so comparing two heads as numbers compares the
  // texts unit by unit. Missing units count as 0, which puts "ab" before "abc". Texts that agree
  // in these four units tie and need a full comparison.
  for (size_t i = from; i < from + 4; ++i) head = (head << 16) | (i < text.size() ? text[i] : 0u);
  return head;
}

// Stable: least significant byte first, a pass for each byte where the heads differ; a few entries by
// comparisons.
void GridSortByHeads(std::vector<GridSortEntry>& entries) {
  if (entries.size() < 64) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GridSortEntry& a, const GridSortEntry& b) { return a.head < b.head; });
    return;
  }
  std::array<std::array<size_t, 256>, 8> counts{};
  // One pass counts all eight bytes. The counts do not depend on the order of the entries, so they
  // still hold after earlier passes have moved them.
  for (const GridSortEntry& entry : entries)
    for (size_t b = 0; b < 8; ++b) ++counts[b][(entry.head >> (8 * b)) & 0xFF];
  std::vector<GridSortEntry> moved(entries.size());
  for (size_t b = 0; b < 8; ++b) {
    std::array<size_t, 256>& count = counts[b];
    if (count[(entries.front().head >> (8 * b)) & 0xFF] == entries.size()) continue;  // one value: nothing moves
    size_t at = 0;
    // Turns the counts into start positions: 3, 0, 2 become 0, 3, 3, and at ends at 5.
    for (size_t& c : count) at += std::exchange(c, at);
    // Entries are taken front to back and each goes to the next free place for its byte, so equal
    // bytes keep their order. The later passes rely on this to preserve what the earlier ones
    // sorted.
    for (const GridSortEntry& entry : entries) moved[count[(entry.head >> (8 * b)) & 0xFF]++] = entry;
    entries.swap(moved);
  }
}

}  // namespace

BOOL CGXGridCore::SortRows(const CGXRange& range, const CGXSortInfoArray& sortInfo, UINT flags) {
  if (!range.IsValid() || sortInfo.empty() || range.IsCols()) return FALSE;
  const CGXSortInfo& key = sortInfo.front();
  // A table range starts at row 1 to leave the column headers where they are.
  const ROWCOL top = range.IsTable() ? 1 : range.top;
  const ROWCOL bottom = range.IsTable() ? GetRowCount() : range.bottom;
  if (top == 0 || bottom > GetRowCount() || key.nRC > GetColCount()) return FALSE;
  if (top >= bottom) return TRUE;

  UpdateLockScope lock(*this);
  const ROWCOL n = bottom - top + 1;
  std::vector<GridSortKey> keys(n);
  std::u16string units;
  for (ROWCOL i = 0; i < n; ++i) {
    // The sort uses the value the cell shows, including one that comes from a row, column or table
    // style. A cell without a value counts as an empty text.
    const CString* value = ValueOf(top + i, key.nRC);
    const std::u16string_view text = value ? value->view() : std::u16string_view();
    GridSortKey& k = keys[i];
    // With a sort type other than text, a cell that does not read as a number falls back to a text
    // key, so both kinds can occur in one sort.
    if (key.sortType != CGXSortInfo::text) k.number = GridSortNumber(text);
    if (k.number) continue;
    // An offset is kept and not a view, because the buffer may move while later rows are appended.
    k.offset = static_cast<uint32_t>(units.size());
    k.length = static_cast<uint32_t>(text.size());
    if (key.bCase) {
      units.append(text);
    } else {
      // Folding goes unit for unit and so keeps the length noted above.
      for (char16_t unit : text) units.push_back(CaseFold::Fold(unit));
    }
  }
  // Views into the buffer are taken from here on, when it no longer grows.
  const auto textOf = [&](const GridSortKey& k) { return std::u16string_view(units).substr(k.offset, k.length); };
  std::u16string_view firstText;
  size_t shared = std::u16string_view::npos;  // the length of the prefix every text shares
  for (const GridSortKey& k : keys) {
    if (k.number) continue;
    const std::u16string_view text = textOf(k);
    if (shared == std::u16string_view::npos) {
      firstText = text;
      shared = text.size();
    } else {
      shared = std::min(shared, text.size());
      // The prefix can only shrink, and it starts as the first text's length, so reading firstText
      // stays in bounds. "Item 10" and "Item 7" share the 5 units of "Item "; their heads then
      // start at the digits, where the texts differ.
      shared = static_cast<size_t>(std::mismatch(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shared),
                                                 firstText.begin())
                                       .first -
                                   text.begin());
    }
  }
  // Numbers come before texts (after them, descending); each side keeps its rows' order among equals.
  const bool descending = key.sortOrder == CGXSortInfo::descending;
  std::vector<GridSortEntry> numbers, texts;
  for (ROWCOL i = 0; i < n; ++i) {
    if (keys[i].number) numbers.push_back({0, i});
    else texts.push_back({GridSortHead(textOf(keys[i]), shared), i});
  }
  std::stable_sort(numbers.begin(), numbers.end(), [&](const GridSortEntry& a, const GridSortEntry& b) {
    // Descending swaps the operands instead of reversing the result, so rows with equal numbers
    // keep their order both ways.
    return descending ? *keys[b.index].number < *keys[a.index].number : *keys[a.index].number < *keys[b.index].number;
  });
  // The texts by their heads in passes over the bytes that differ, as many passes a sort whatever its rows
  // (a sort by comparisons made log n passes over them), then each run of equal heads by its texts.
  if (descending)
    for (GridSortEntry& entry : texts) entry.head = ~entry.head;
  // The complemented heads make an ascending sort deliver descending order, while equal heads stay
  // equal and keep their rows' order.
  GridSortByHeads(texts);
  // Entries with different heads are already in place; only a run of equal heads can still hold
  // texts that differ further on.
  for (size_t run = 0; run < texts.size();) {
    size_t end = run + 1;
    while (end < texts.size() && texts[end].head == texts[run].head) ++end;
    if (end - run > 1) {
      const auto first = texts.begin() + static_cast<std::ptrdiff_t>(run);
      std::stable_sort(first, first + static_cast<std::ptrdiff_t>(end - run),
                       [&](const GridSortEntry& a, const GridSortEntry& b) {
                         return descending ? textOf(keys[b.index]) < textOf(keys[a.index])
                                           : textOf(keys[a.index]) < textOf(keys[b.index]);
                       });
    }
    run = end;
  }
  std::vector<GridSortEntry> order;
  order.reserve(n);
  for (const std::vector<GridSortEntry>* part : {descending ? &texts : &numbers, descending ? &numbers : &texts})
    order.insert(order.end(), part->begin(), part->end());

  std::vector<Row> sorted;
  sorted.reserve(n);
  ROWCOL newCurRow = m_curRow;
  for (ROWCOL i = 0; i < n; ++i) {
    const ROWCOL from = top + order[i].index;
    // Whole rows are moved, so cells, row style, height and hidden state travel together. They go
    // to a separate vector because writing straight back would overwrite rows not yet read.
    sorted.push_back(std::move(m_rows[from]));
    // The new position is kept apart until the loop ends, since m_curRow is still compared with
    // old row numbers. If row 3 sorts to the top of a range starting at 1, a current row of 3
    // becomes 1.
    if (m_curRow == from) newCurRow = top + i;
  }
  std::move(sorted.begin(), sorted.end(), m_rows.begin() + top);
  m_curRow = newCurRow;
  // The open control is bound by row number and would otherwise store its text into whichever row
  // now has the old one.
  if (m_currentControl) m_currentControl->m_nRow = m_curRow;
  // Released by hand before the redraw, which does nothing while the lock is held.
  lock.Release();
  Redraw(flags);
  return TRUE;
}
