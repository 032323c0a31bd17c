// A worksheet of the spreadsheet stand-in and the ranges the wrappers take from it. Addresses run from A
// to ZZ (column 702); rows 1 to 1,048,576. Inserting or deleting whole rows moves the rows below with
// their cells, styles and merged ranges; a formula met in a file moves with its row as written (its
// references are not rewritten). A cell reads back as its displayed text: a text as it is, a number as
// the shortest text that reads back to the same value, a truth value as TRUE or FALSE.
#pragma once

#include <memory>

#include "base/CString.h"
#include "com/SmartPtr.h"

namespace mrv::office {

namespace detail {
struct SheetData;
}

class ExcelWorkbook;
class ExcelRange;

// Horizontal alignments as the wrappers pass them.
constexpr long kAlignLeft = -4131;
constexpr long kAlignCenter = -4108;
constexpr long kAlignRight = -4152;
constexpr long kAlignGeneral = 1;
constexpr long kShiftDown = -4121;
constexpr long kShiftUp = -4162;

class PLATFORM_API ExcelWorksheet : public std::enable_shared_from_this<ExcelWorksheet> {
 public:
  ExcelWorksheet(ExcelWorkbook& workbook, std::unique_ptr<detail::SheetData> data);
  ~ExcelWorksheet();
  ExcelWorksheet(const ExcelWorksheet&) = delete;
  ExcelWorksheet& operator=(const ExcelWorksheet&) = delete;

  CString Name() const;
  // 1 to 31 characters, none of []:*?/\, not the name of another sheet (ignoring case).
  void PutName(const CString& name);
  // "B3", "A1:C4", "2:2" or "A:C"; throws OfficeError for anything else or beyond ZZ.
  ExcelRange Range(const CString& address);
  ExcelRange Cells(long row, long column);
  ExcelRange Rows();
  ExcelRange Columns();
  // From A1 to the last row and column holding a value or a format (A1 alone on an empty sheet).
  ExcelRange UsedRange();
  // Moves (row, column) to the first cell holding a value or formula at or after it, row by row; false
  // when none is left. Walks only the cells the sheet stores, so a walk costs what the sheet holds, not
  // its extent (a stray far cell is one more step, not a rectangle of empty ones). The sheet keeps where
  // the last walk stopped: asked for the cell after it, it steps to the next cell instead of searching, and
  // reading that cell's text right after takes no search either.
  bool NextStoredCell(long& row, long& column) const;
  // The same step, with the found cell's displayed text (as its range's Text reads it) written into `text`
  // from the walk's own node: no range, no search and no text handed out per cell, and a scan reusing
  // `text` from cell to cell keeps its buffer.
  bool NextStoredCell(long& row, long& column, CString& text) const;

  detail::SheetData& Data() { return *m_data; }
  const detail::SheetData& Data() const { return *m_data; }
  ExcelWorkbook& Workbook() const { return m_workbook; }
  void CheckOpen() const;

 private:
  ExcelWorkbook& m_workbook;
  std::unique_ptr<detail::SheetData> m_data;
};

class PLATFORM_API ExcelFont {
 public:
  explicit ExcelFont(const ExcelRange& range);
  void PutName(const CString& name);
  void PutSize(double size);
  void PutBold(bool bold);
  void PutItalic(bool italic);

 private:
  std::shared_ptr<ExcelWorksheet> m_sheet;
  long m_row1, m_column1, m_row2, m_column2;
};

// A rectangle of cells of one sheet (a value; the sheet stays alive while a range refers to it).
class PLATFORM_API ExcelRange {
 public:
  ExcelRange(std::shared_ptr<ExcelWorksheet> sheet, long row1, long column1, long row2, long column2);

  long Row() const { return m_row1; }
  long Column() const { return m_column1; }
  long RowCount() const { return m_row2 - m_row1 + 1; }
  long ColumnCount() const { return m_column2 - m_column1 + 1; }
  // Count of the range as its Rows or Columns collection counts it, else the cells.
  long Count() const;
  bool IsEntireRows() const;
  bool IsEntireColumns() const;
  ExcelWorksheet& Worksheet() const { return *m_sheet; }
  const std::shared_ptr<ExcelWorksheet>& SheetPtr() const { return m_sheet; }

  // Every cell of the range takes the value: a text is always a text (never a formula, also when it
  // starts with "=", "+", "-" or "@"), a number a number, a truth value TRUE or FALSE, empty clears.
  void PutValue(const VARIANT& value);
  // The top-left cell's displayed text, always a text VARIANT ("" for an empty cell).
  CComVariant Text() const;
  ExcelRange EntireRow() const;
  ExcelRange EntireColumn() const;
  ExcelRange Rows() const;
  ExcelRange Columns() const;
  // Whole rows only: blank rows at the range, taking the format of the row above; those below move down.
  void Insert(const VARIANT& shift);
  // Whole rows only: the rows go and those below move up.
  void Delete(const VARIANT& shift);
  // Rows: heights back to fitting; columns: widths to the longest displayed text.
  void AutoFit();
  void PutHorizontalAlignment(long alignment);
  ExcelFont Font() const { return ExcelFont(*this); }
  void Select();

 private:
  enum Collection { Cells, RowsOf, ColumnsOf };
  ExcelRange(std::shared_ptr<ExcelWorksheet> sheet, long row1, long column1, long row2, long column2, Collection as);
  friend class ExcelFont;
  std::shared_ptr<ExcelWorksheet> m_sheet;
  long m_row1, m_column1, m_row2, m_column2;
  Collection m_as = Cells;
};

}  // namespace mrv::office
