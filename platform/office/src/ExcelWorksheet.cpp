// Worksheets, ranges and fonts of the spreadsheet stand-in: cell values and displayed texts, whole-row
// inserts and deletes that carry formats and merged ranges along, fitting and alignment.
#include "office/ExcelWorksheet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "base/CodePage.h"
#include "office/ExcelWorkbook.h"
#include "office/OfficeError.h"

#include "SheetData.h"

namespace mrv::office {

namespace {

// Reads and edits a sparse sheet, whose rows and cells are stored in order of their 1-based
// numbers and where an absent one reads as blank. The worksheet turns addresses into ranges,
// rectangles that share ownership of it and work directly on its SheetData. Edits call CheckOpen
// before touching the data and, Select apart, finish with MarkChanged on the workbook. Reads share
// one remembered place, the walk, so that going forward seldom needs a search; inserting or
// deleting rows has to invalidate it. Alignment and font changes both go through RestyleCells,
// which swaps style numbers obtained from the workbook.
constexpr long kMaxCellsTouched = 1000000;

// Puts the workbook and sheet names before the problem, so the message tells where it happened.
// Since it never returns, callers use it as a guard and need no return after it.
[[noreturn]] void RangeFailure(const ExcelWorksheet& sheet, HRESULT hr, const std::string& problem) {
  throw OfficeError(hr, sheet.Workbook().Name().ToUtf8() + ": " + sheet.Data().name + ": " + problem);
}

// A Boolean keeps its truth value in the number slot, as PutValue stores it (1 or 0), hence the
// test of NumberValue here.
std::string DisplayText(const detail::Cell& cell) {
  switch (cell.ValueKind()) {
    case detail::Cell::Empty: return std::string();
    case detail::Cell::Number: return detail::DisplayNumber(cell.NumberValue());
    case detail::Cell::Boolean: return cell.NumberValue() != 0 ? "TRUE" : "FALSE";
    case detail::Cell::Text:
    case detail::Cell::Error: return std::string(cell.TextValue());
  }
  return std::string();
}

// The displayed text in place where the cell stores it (a text, an error), else made into `scratch`.
std::string_view DisplayedText(const detail::Cell& cell, std::string& scratch) {
  if (cell.ValueKind() == detail::Cell::Text || cell.ValueKind() == detail::Cell::Error) return cell.TextValue();
  // The view returned points into `scratch` on this path and into the cell on the other, so both
  // must stay alive and unchanged while it is in use.
  scratch = DisplayText(cell);
  return scratch;
}

// In UTF-8 a byte with the top bit set belongs to a multi-byte character; with none of them, the
// byte count equals the UTF-16 length and each byte widens to its own character.
bool IsAscii(std::string_view utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char byte) { return (byte & 0x80) == 0; });
}

// A displayed text as the text VARIANT a read hands out. Most cell texts are plain ASCII: those are
// widened straight into the string handed out, with no UTF-16 copy on the way.
CComVariant TextVariant(std::string_view utf8) {
  if (!IsAscii(utf8)) return CComVariant(CString::FromUtf8(utf8));
  CComVariant text;
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(utf8.size()));
  // Running out of memory is reported inside the result, as an error VARIANT, and not by an
  // exception; a caller that expects VT_BSTR has to look at `vt`.
  if (wide == nullptr) {
    text.vt = VT_ERROR;
    text.scode = E_OUTOFMEMORY;
    return text;
  }
  std::copy(utf8.begin(), utf8.end(), wide);
  // From here the CComVariant owns the string and frees it when destroyed, so `wide` must not be
  // freed separately.
  text.vt = VT_BSTR;
  text.bstrVal = wide;
  return text;
}

// Columns "A" to "ZZ" of a column-only address part; 0 when it is not one.
int ParseColumnOnly(const std::string& text) {
  int row = 0, column = 0;
  return detail::ParseCellRef((text + "1").c_str(), row, column) ? column : 0;
}

int ParseRowOnly(const std::string& text) {
  // Seven digits are enough for the largest row number and keep std::stol far from overflow. Signs
  // and blanks are refused, as is "0" by the range test below; "0012" gives 12.
  if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long row = std::stol(text);
  return row >= 1 && row <= detail::kMaxRows ? static_cast<int>(row) : 0;
}

size_t ColumnIndex(long column) { return static_cast<size_t>(column); }

}  // namespace

// ---- worksheet ----

ExcelWorksheet::ExcelWorksheet(ExcelWorkbook& workbook, std::unique_ptr<detail::SheetData> data)
    : m_workbook(workbook), m_data(std::move(data)) {}

// Defined here because deleting the SheetData through its unique_ptr needs the complete type,
// which SheetData.h supplies.
ExcelWorksheet::~ExcelWorksheet() = default;

void ExcelWorksheet::CheckOpen() const { m_workbook.CheckOpen(); }

CString ExcelWorksheet::Name() const { return CString::FromUtf8(m_data->name); }

void ExcelWorksheet::PutName(const CString& name) {
  CheckOpen();
  if (name.IsEmpty() || name.GetLength() > 31 || name.FindOneOf(u"[]:*?/\\") >= 0) {
    RangeFailure(*this, kFileFailure, "\"" + name.ToUtf8() + "\" is not a sheet name (1-31 characters, none of []:*?/\\)");
  }
  // Passing `this` leaves the sheet itself out of the comparison, so giving it the name it already
  // has is no conflict. All checks come before the assignment, so a refused name leaves the old
  // one in place.
  if (m_workbook.IsNameOfOtherSheet(name.ToUtf8(), this)) {
    RangeFailure(*this, kFileFailure, "another sheet is already named \"" + name.ToUtf8() + "\"");
  }
  m_data->name = name.ToUtf8();
  m_workbook.MarkChanged();
}

ExcelRange ExcelWorksheet::Range(const CString& address) {
  CheckOpen();
  const std::string text = address.ToUtf8();
  const size_t colon = text.find(':');
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  bool ok = false;
  if (colon == std::string::npos) {
    ok = detail::ParseCellRef(text.c_str(), r1, c1);
    r2 = r1;
    c2 = c1;
  } else {
    const std::string first = text.substr(0, colon), second = text.substr(colon + 1);
    if (detail::ParseCellRef(first.c_str(), r1, c1) && detail::ParseCellRef(second.c_str(), r2, c2)) {
      // Whole rows such as "3:5" become rows 3 to 5 over all columns, and "B:D" becomes columns 2
      // to 4 over all rows. Those full spans are what IsEntireRows and IsEntireColumns later
      // recognise; no separate flag is kept.
      ok = true;
    } else if ((r1 = ParseRowOnly(first)) != 0 && (r2 = ParseRowOnly(second)) != 0) {
      c1 = 1;
      c2 = detail::kMaxColumns;
      ok = true;
    } else if ((c1 = ParseColumnOnly(first)) != 0 && (c2 = ParseColumnOnly(second)) != 0) {
      r1 = 1;
      r2 = detail::kMaxRows;
      ok = true;
    }
    if (ok) {
      // Corners may come in either order: "B5:A2" ends as rows 2 to 5, columns 1 to 2. The loops
      // over a range count upward and would do nothing if the corners stayed reversed.
      if (r1 > r2) std::swap(r1, r2);
      if (c1 > c2) std::swap(c1, c2);
    }
  }
  if (!ok) RangeFailure(*this, kFileFailure, "\"" + text + "\" is not an address between A1 and ZZ1048576");
  // shared_from_this requires that a shared_ptr already owns the sheet; the range then keeps the
  // sheet object alive for as long as it exists itself.
  return ExcelRange(shared_from_this(), r1, c1, r2, c2);
}

ExcelRange ExcelWorksheet::Cells(long row, long column) {
  CheckOpen();
  if (row < 1 || row > detail::kMaxRows || column < 1 || column > detail::kMaxColumns) {
    RangeFailure(*this, kFileFailure, "no cell at row " + std::to_string(row) + ", column " + std::to_string(column));
  }
  return ExcelRange(shared_from_this(), row, column, row, column);
}

ExcelRange ExcelWorksheet::Rows() {
  CheckOpen();
  return ExcelRange(shared_from_this(), 1, 1, detail::kMaxRows, detail::kMaxColumns).Rows();
}

ExcelRange ExcelWorksheet::Columns() {
  CheckOpen();
  return ExcelRange(shared_from_this(), 1, 1, detail::kMaxRows, detail::kMaxColumns).Columns();
}

// The result starts at A1 even when the first cells are blank, and an empty sheet gives just A1.
// Formatting counts as use: a styled blank cell extends both directions, while a row's own format
// or height extends only the rows.
ExcelRange ExcelWorksheet::UsedRange() {
  CheckOpen();
  int maxRow = 1, maxColumn = 1;
  for (const detail::RowData& row : m_data->rows) {
    if (row.style >= 0 || row.customHeight) maxRow = std::max(maxRow, row.number);
    for (const detail::Cell& cell : row.cells) {
      if (cell.HasContent() || cell.style != 0) {
        maxRow = std::max(maxRow, row.number);
        maxColumn = std::max(maxColumn, cell.Key());
      }
    }
  }
  return ExcelRange(shared_from_this(), 1, 1, maxRow, maxColumn);
}

// Finds the first cell with content at or after the given place, going along the row and then
// down, and writes its position back into `row` and `column`. To go on, the caller must raise
// `column` by one, or the same cell is found again. At the end it returns false and leaves both
// arguments as they were.
bool ExcelWorksheet::NextStoredCell(long& row, long& column) const {
  CheckOpen();
  const auto& rows = m_data->rows;
  detail::StoredCellWalk& walk = m_data->walk;
  const long fromColumn = std::max(column, 1L);
  size_t r = rows.size(), c = 0;
  // The walk helps only if it stands in the wanted row at or before the wanted column; starting
  // from a later cell would skip those in between.
  if (const detail::Cell* walked = m_data->WalkedCellIn(row); walked && walked->Key() <= fromColumn) {
    // On from where the walk stopped: the cell asked for is that one or the next; a search only for a
    // column past the next.
    r = walk.row;
    c = walk.cell;
    const auto& cells = rows.Nth(r).cells;
    // The `++c` takes effect only when the walked cell lies before the wanted column. With the
    // walk at column 3, a request for 4 and the next cell stored at 5, the step lands on 5 and no
    // search is made; a request for 9 goes on to lower_bound. If the row runs out, `c` equals its
    // size and the loop below moves to the next row.
    if (cells.Nth(c).Key() < fromColumn && ++c < cells.size() && cells.Nth(c).Key() < fromColumn) {
      c = cells.Index(cells.lower_bound(static_cast<int>(fromColumn)));
    }
  } else {
    r = rows.Index(rows.lower_bound(static_cast<int>(std::max(row, 1L))));
    if (r < rows.size()) {
      const auto& cells = rows.Nth(r).cells;
      // The column matters only in the row asked for. When that row is not stored, the search has
      // landed on a later one, which is read from its first cell.
      c = rows.Nth(r).number == row ? cells.Index(cells.lower_bound(static_cast<int>(fromColumn))) : 0;
    }
  }
  for (; r < rows.size(); ++r, c = 0) {
    const auto& cells = rows.Nth(r).cells;
    for (; c < cells.size(); ++c) {
      // Cells can be stored for their format alone; they are passed over here, although UsedRange
      // counts them.
      if (!cells.Nth(c).HasContent()) continue;
      walk = {true, r, c};
      row = rows.Nth(r).number;
      column = cells.Nth(c).Key();
      return true;
    }
  }
  return false;
}

bool ExcelWorksheet::NextStoredCell(long& row, long& column, CString& text) const {
  if (!NextStoredCell(row, column)) return false;
  // The call above has just set the walk to the cell it found, so the cell is fetched by index
  // without another search. Nothing may move the walk between the two.
  const detail::Cell& cell = m_data->rows.Nth(m_data->walk.row).cells.Nth(m_data->walk.cell);
  std::string scratch;
  const std::string_view utf8 = DisplayedText(cell, scratch);
  // Most cell texts are short ASCII: widened on the stack and assigned, so `text` keeps its buffer.
  char16_t wide[256];
  if (utf8.size() <= std::size(wide) && IsAscii(utf8)) {
    std::copy(utf8.begin(), utf8.end(), wide);
    text = std::u16string_view(wide, utf8.size());
  } else {
    text = CString::FromUtf8(utf8);
  }
  return true;
}

// ---- range ----

ExcelRange::ExcelRange(std::shared_ptr<ExcelWorksheet> sheet, long row1, long column1, long row2, long column2)
    : ExcelRange(std::move(sheet), row1, column1, row2, column2, Cells) {}

ExcelRange::ExcelRange(std::shared_ptr<ExcelWorksheet> sheet, long row1, long column1, long row2, long column2,
                       Collection as)
    : m_sheet(std::move(sheet)), m_row1(row1), m_column1(column1), m_row2(row2), m_column2(column2), m_as(as) {}

// For A1:C4 this gives 12 for the plain range, 4 after Rows() and 3 after Columns(), though all
// three cover the same rectangle.
long ExcelRange::Count() const {
  if (m_as == RowsOf) return RowCount();
  if (m_as == ColumnsOf) return ColumnCount();
  return RowCount() * ColumnCount();
}

bool ExcelRange::IsEntireRows() const { return m_column1 == 1 && m_column2 == detail::kMaxColumns; }
bool ExcelRange::IsEntireColumns() const { return m_row1 == 1 && m_row2 == detail::kMaxRows; }

// Widens the range to full rows. The result counts as plain cells, not as a Rows() collection, and
// passes the whole-row test of Insert and Delete.
ExcelRange ExcelRange::EntireRow() const {
  m_sheet->CheckOpen();
  return ExcelRange(m_sheet, m_row1, 1, m_row2, detail::kMaxColumns);
}
ExcelRange ExcelRange::EntireColumn() const {
  m_sheet->CheckOpen();
  return ExcelRange(m_sheet, 1, m_column1, detail::kMaxRows, m_column2);
}
ExcelRange ExcelRange::Rows() const {
  m_sheet->CheckOpen();
  return ExcelRange(m_sheet, m_row1, m_column1, m_row2, m_column2, RowsOf);
}
ExcelRange ExcelRange::Columns() const {
  m_sheet->CheckOpen();
  return ExcelRange(m_sheet, m_row1, m_column1, m_row2, m_column2, ColumnsOf);
}

// Converts the value once into `written`, then copies it to every cell of the range. A value that
// cannot be converted throws before any cell is touched.
void ExcelRange::PutValue(const VARIANT& value) {
  m_sheet->CheckOpen();
  detail::SheetData& data = m_sheet->Data();
  detail::Cell written;
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_BSTR:
      // Straight from the text the caller holds: no copy of it on the way.
      written.SetText(detail::Cell::Text,
                      mrv::Utf16ToUtf8(value.bstrVal ? std::u16string_view(value.bstrVal) : std::u16string_view()));
      break;
    case VT_BOOL:
      written.SetNumber(detail::Cell::Boolean, value.boolVal != VARIANT_FALSE ? 1 : 0);
      break;
    default: {
      CComVariant number;
      // Whatever is left must convert to a double. Error values are refused before the conversion
      // is tried.
      if (value.vt == VT_ERROR || FAILED(VariantChangeType(&number, &value, 0, VT_R8))) {
        RangeFailure(*m_sheet, E_INVALIDARG, "a cell value must be a text, a number or a truth value");
      }
      written.SetNumber(detail::Cell::Number, number.dblVal);
    }
  }
  if (written.ValueKind() == detail::Cell::Empty) {
    // Emptying visits only cells already stored and creates none, so it needs no size limit, even
    // for whole columns.
    for (auto it = data.rows.lower_bound(static_cast<int>(m_row1)); it != data.rows.end() && it->number <= m_row2; ++it) {
      for (auto c = it->cells.lower_bound(static_cast<int>(m_column1)); c != it->cells.end() && c->Key() <= m_column2;
           ++c) {
        c->Clear();
      }
    }
  } else {
    if (RowCount() * ColumnCount() > kMaxCellsTouched) RangeFailure(*m_sheet, E_INVALIDARG, "range too large to fill");
    data.rows.Fill(static_cast<int>(m_row1), static_cast<int>(m_row2));
    for (long r = m_row1; r <= m_row2; ++r) {
      detail::RowData& row = data.rows[static_cast<int>(r)];
      for (long c = m_column1; c <= m_column2; ++c) {
        detail::Cell& cell = row.cells[static_cast<int>(c)];
        // A cell without a format of its own takes that of its row before the value goes in, so
        // text written into a formatted row looks like the rest of it.
        if (cell.style == 0 && row.style >= 0) cell.style = row.style;
        const int style = cell.style;
        cell = written;
        // The assignment above replaced the whole cell, while `written` has neither this column
        // nor this style. The column must be put back because the cells of a row are kept in order
        // by it.
        cell.column = static_cast<std::uint16_t>(c);
        cell.style = style;
      }
    }
  }
  m_sheet->Workbook().MarkChanged();
}

// Reads only the top-left cell of the range, whatever its size. A cell that is not stored gives an
// empty text, not an empty VARIANT.
CComVariant ExcelRange::Text() const {
  m_sheet->CheckOpen();
  const detail::SheetData& data = m_sheet->Data();
  const detail::Cell* cell = data.WalkedCell(m_row1, m_column1);
  if (cell == nullptr) {
    // A reader going along a row, or on to the next row, finds it from where the walk stands instead
    // of searching all the rows; the cell it reads becomes the walk's place.
    detail::StoredCellWalk& walk = data.walk;
    const int wanted = static_cast<int>(m_row1);
    size_t row = data.rows.size();
    if (data.WalkedCellIn(wanted)) row = walk.row;
    else if (walk.valid && walk.row + 1 < data.rows.size() && data.rows.Nth(walk.row).number < wanted &&
             data.rows.Nth(walk.row + 1).number == wanted)
      row = walk.row + 1;
    else row = data.rows.Index(data.rows.find(wanted));
    if (row < data.rows.size()) {
      const auto& cells = data.rows.Nth(row).cells;
      const auto found = cells.find(static_cast<int>(m_column1));
      if (found != cells.end()) {
        cell = &*found;
        walk = {true, row, cells.Index(found)};
      }
    }
  }
  if (cell == nullptr) return CComVariant(u"");
  std::string scratch;
  return TextVariant(DisplayedText(*cell, scratch));
}

namespace {

// Moves every row from `from` down by `by` (up when negative). The moved rows keep their order and stay
// after the rows above them (a delete has taken out those they move over), so only their numbers change:
// one pass, whatever the number of rows (a report inserts a row per table entry above the rest of its sheet).
void ShiftRows(detail::KeyedArray<detail::RowData>& rows, int from, int by) {
  for (auto it = rows.lower_bound(from); it != rows.end(); ++it) it->number += by;
}

}  // namespace

void ExcelRange::Insert(const VARIANT& /*shift*/) {
  m_sheet->CheckOpen();
  if (!IsEntireRows()) RangeFailure(*m_sheet, kFileFailure, "only whole rows are inserted");
  detail::SheetData& data = m_sheet->Data();
  const int at = static_cast<int>(m_row1);
  const int count = static_cast<int>(RowCount());
  // Tested before anything moves, so a refusal leaves the sheet unchanged. With 1048576 rows and
  // the last stored row at 1048570, inserting 10 above it fails and inserting 6 still fits.
  if (!data.rows.empty()) {
    const detail::RowData& last = data.rows.back();
    if (last.number >= at && last.number + count > detail::kMaxRows) {
      RangeFailure(*m_sheet, kFileFailure, "rows would be pushed off the end of the sheet");
    }
  }
  // The walk remembers an index into the rows, which would point to the wrong row once others are
  // inserted before it.
  data.walk.valid = false;
  ShiftRows(data.rows, at, count);
  // The new rows take the format of the row above, as the spreadsheet does by default.
  const auto above = data.rows.find(at - 1);
  if (above != data.rows.end()) {
    // Made before the rows go in, which moves those after them (`above` among them).
    detail::RowData fresh;
    fresh.style = above->style;
    fresh.height = above->height;
    fresh.customHeight = above->customHeight;
    for (const detail::Cell& cell : above->cells) {
      // Only formats are copied, never values. Appending keeps the column order, since the cells
      // of the row above are visited in that order.
      if (cell.style != 0) fresh.cells.Append(detail::Cell(cell.Key())).style = cell.style;
    }
    if (fresh.style >= 0 || fresh.customHeight || !fresh.cells.empty()) {
      std::vector<detail::RowData> made(static_cast<size_t>(count), fresh);
      for (int k = 0; k < count; ++k) made[static_cast<size_t>(k)].number = at + k;
      // The shift has already freed the numbers. Inserting 2 rows at 5 moves row 5 to 7, and the
      // new rows 5 and 6, formatted like row 4, go in before it.
      data.rows.InsertAt(data.rows.lower_bound(at), std::move(made));
    }
  }
  for (detail::MergedRange& m : data.merges) {
    // A merge that starts at or below the insertion moves whole; one that spans it grows. With 2
    // rows inserted at 5, a merge over rows 3 to 6 becomes 3 to 8, and one over 5 to 6 becomes 7
    // to 8.
    if (m.row1 >= at) {
      m.row1 += count;
      m.row2 += count;
    } else if (m.row2 >= at) {
      m.row2 += count;
    }
  }
  m_sheet->Workbook().MarkChanged();
}

void ExcelRange::Delete(const VARIANT& /*shift*/) {
  m_sheet->CheckOpen();
  if (!IsEntireRows()) RangeFailure(*m_sheet, kFileFailure, "only whole rows are deleted");
  detail::SheetData& data = m_sheet->Data();
  const int first = static_cast<int>(m_row1), last = static_cast<int>(m_row2);
  const int count = last - first + 1;
  data.walk.valid = false;
  // The deleted rows must be gone before the rest moves up, or two entries would share a number
  // and the order that searches rely on would break.
  data.rows.erase(data.rows.lower_bound(first), data.rows.upper_bound(last));
  ShiftRows(data.rows, last + 1, -count);
  std::vector<detail::MergedRange> kept;
  for (detail::MergedRange m : data.merges) {
    if (m.row1 > last) {
      m.row1 -= count;
      m.row2 -= count;
    } else if (m.row2 >= first) {
      // Cuts the merge down to its surviving rows. Deleting rows 4 to 6 turns a merge over 5 to 9
      // into 4 to 6, and one over 2 to 5 into 2 to 3.
      const int top = m.row1 < first ? m.row1 : first;
      const int bottom = m.row2 > last ? m.row2 - count : first - 1;
      m.row1 = top;
      m.row2 = bottom;
      // A merge wholly inside the deleted rows ends with its bottom above its top (4 to 6 gives 4
      // to 3) and is dropped, as is one reduced to a single cell.
      if (m.row1 > m.row2 || (m.row1 == m.row2 && m.col1 == m.col2)) continue;
    }
    kept.push_back(m);
  }
  data.merges = std::move(kept);
  m_sheet->Workbook().MarkChanged();
}

void ExcelRange::AutoFit() {
  m_sheet->CheckOpen();
  detail::SheetData& data = m_sheet->Data();
  if (m_as == ColumnsOf || (m_as == Cells && IsEntireColumns())) {
    std::vector<size_t> longest(detail::kMaxColumns + 1, 0);
    for (const detail::RowData& row : data.rows) {
      if (row.number < m_row1 || row.number > m_row2) continue;
      for (const detail::Cell& cell : row.cells) {
        const int c = cell.Key();
        if (c < m_column1 || c > m_column2) continue;
        // Measured in UTF-16 units, not UTF-8 bytes, so that accented or non-Latin text does not
        // widen the column by its encoding.
        const size_t length = CString::FromUtf8(DisplayText(cell)).GetLength();
        longest[static_cast<size_t>(c)] = std::max(longest[static_cast<size_t>(c)], length);
      }
    }
    for (long c = m_column1; c <= m_column2; ++c) {
      const size_t length = longest[ColumnIndex(c)];
      // Columns with no text in the range keep the width they have. Otherwise 10 characters give
      // 10 * 1.1 + 1.7 = 12.7, and the cap of 255 takes hold from 231 characters on.
      if (length == 0) continue;
      detail::ColumnData& column = data.columns[ColumnIndex(c)];
      column.width = std::min(255.0, static_cast<double>(length) * 1.1 + 1.7);
      column.bestFit = true;
      column.customWidth = true;
    }
  } else {
    for (auto it = data.rows.lower_bound(static_cast<int>(m_row1)); it != data.rows.end() && it->number <= m_row2; ++it) {
      // Fitting rows measures nothing: it only drops the explicit height of the stored rows. A
      // plain range that is not made of whole columns ends up here too.
      it->customHeight = false;
      it->height = 0;
    }
  }
  m_sheet->Workbook().MarkChanged();
}

namespace {

// Applies `restyle` to every cell of the rectangle: for whole columns or rows through their own formats
// and the cells that exist, otherwise cell by cell.
template <typename Restyle>
void RestyleCells(ExcelWorksheet& sheet, long r1, long c1, long r2, long c2, bool entireRows, bool entireColumns,
                  Restyle restyle) {
  detail::SheetData& data = sheet.Data();
  if (entireColumns) {
    for (long c = c1; c <= c2; ++c) {
      detail::ColumnData& column = data.columns[static_cast<size_t>(c)];
      // A negative style means the column has no format of its own, so `restyle` starts from style
      // 0.
      column.style = restyle(column.style < 0 ? 0 : column.style);
    }
  }
  if (entireRows || entireColumns) {
    for (auto it = data.rows.lower_bound(static_cast<int>(r1)); it != data.rows.end() && it->number <= r2; ++it) {
      if (entireRows && !entireColumns && it->style >= 0) it->style = restyle(it->style);
      for (auto c = it->cells.lower_bound(static_cast<int>(c1)); c != it->cells.end() && c->Key() <= c2; ++c) {
        c->style = restyle(c->style);
      }
    }
    if (entireRows && !entireColumns) {
      if (r2 - r1 + 1 > kMaxCellsTouched / 10) RangeFailure(sheet, E_INVALIDARG, "too many rows to format");
      data.rows.Fill(static_cast<int>(r1), static_cast<int>(r2));
      for (long r = r1; r <= r2; ++r) {
        detail::RowData& row = data.rows[static_cast<int>(r)];
        // Rows that had a format were restyled in the pass above, so only those still without one
        // are handled here and no row is restyled twice.
        if (row.style < 0) row.style = restyle(0);
      }
    }
    return;
  }
  if ((r2 - r1 + 1) * (c2 - c1 + 1) > kMaxCellsTouched) {
    RangeFailure(sheet, E_INVALIDARG, "range too large to format");
  }
  data.rows.Fill(static_cast<int>(r1), static_cast<int>(r2));
  for (long r = r1; r <= r2; ++r) {
    detail::RowData& row = data.rows[static_cast<int>(r)];
    for (long c = c1; c <= c2; ++c) {
      detail::Cell& cell = row.cells[static_cast<int>(c)];
      cell.style = restyle(cell.style);
    }
  }
}

}  // namespace

void ExcelRange::PutHorizontalAlignment(long alignment) {
  m_sheet->CheckOpen();
  if (alignment != kAlignLeft && alignment != kAlignCenter && alignment != kAlignRight && alignment != kAlignGeneral) {
    RangeFailure(*m_sheet, E_INVALIDARG, "unknown horizontal alignment " + std::to_string(alignment));
  }
  ExcelWorkbook& workbook = m_sheet->Workbook();
  RestyleCells(*m_sheet, m_row1, m_column1, m_row2, m_column2, IsEntireRows(), IsEntireColumns(),
               [&](int style) { return workbook.StyleWithAlignment(style, static_cast<int>(alignment)); });
  workbook.MarkChanged();
}

// Only the top-left cell is recorded as the active one, and the workbook is not marked as changed.
void ExcelRange::Select() {
  m_sheet->CheckOpen();
  m_sheet->Data().activeRow = static_cast<int>(m_row1);
  m_sheet->Data().activeColumn = static_cast<int>(m_column1);
}

// ---- font ----

ExcelFont::ExcelFont(const ExcelRange& range)
    : m_sheet(range.m_sheet), m_row1(range.m_row1), m_column1(range.m_column1), m_row2(range.m_row2),
      m_column2(range.m_column2) {}

namespace {
// A null pointer means that this property is not being set; each of the font setters passes
// exactly one that is not null. Whole rows and columns are worked out again from the corners
// because a font keeps only those, not the range.
void ApplyFont(ExcelWorksheet& sheet, long r1, long c1, long r2, long c2, const CString* name, const double* size,
               const bool* bold, const bool* italic) {
  sheet.CheckOpen();
  ExcelWorkbook& workbook = sheet.Workbook();
  const bool entireRows = c1 == 1 && c2 == detail::kMaxColumns;
  const bool entireColumns = r1 == 1 && r2 == detail::kMaxRows;
  RestyleCells(sheet, r1, c1, r2, c2, entireRows, entireColumns,
               [&](int style) { return workbook.StyleWithFont(style, name, size, bold, italic); });
  workbook.MarkChanged();
}
}  // namespace

void ExcelFont::PutName(const CString& name) {
  if (name.IsEmpty()) throw OfficeError(E_INVALIDARG, "a font needs a name");
  ApplyFont(*m_sheet, m_row1, m_column1, m_row2, m_column2, &name, nullptr, nullptr, nullptr);
}
void ExcelFont::PutSize(double size) {
  // Written as a negated range test so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(size >= 1 && size <= 409)) throw OfficeError(E_INVALIDARG, "font size out of range");
  ApplyFont(*m_sheet, m_row1, m_column1, m_row2, m_column2, nullptr, &size, nullptr, nullptr);
}
void ExcelFont::PutBold(bool bold) { ApplyFont(*m_sheet, m_row1, m_column1, m_row2, m_column2, nullptr, nullptr, &bold, nullptr); }
void ExcelFont::PutItalic(bool italic) {
  ApplyFont(*m_sheet, m_row1, m_column1, m_row2, m_column2, nullptr, nullptr, nullptr, &italic);
}

}  // namespace mrv::office
