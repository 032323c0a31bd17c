// The inside of a worksheet as the spreadsheet stand-in keeps it: cells by row and column, row and
// column formats, merged ranges, and the parts of the sheet's XML it does not model, kept as read.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace mrv::office::detail {

constexpr int kMaxColumns = 702;      // "ZZ": the wrappers address no column beyond it
constexpr int kMaxRows = 1048576;

// The members of a cell and a row are in the order that packs them without holes: a large sheet is
// walked node by node, and each of its nodes is 16 bytes smaller for it.
struct Cell {
  enum Kind : unsigned char { Empty, Number, Text, Boolean, Error };
  Kind kind = Empty;
  int style = 0;
  double number = 0;
  std::string text;     // UTF-8: the text, or an error's text ("#N/A")
  std::string formula;  // as written in the file, never evaluated; the value above is its cached result
  bool HasContent() const { return kind != Empty || !formula.empty(); }
};

struct RowData {
  std::map<int, Cell> cells;
  double height = 0;
  int style = -1;  // the row's own format (customFormat), -1 when it has none
  bool customHeight = false;
  bool hidden = false;
};

struct ColumnData {
  double width = 0;  // 0: the sheet's default width
  int style = -1;
  bool hidden = false;
  bool bestFit = false;
  bool customWidth = false;
};

struct MergedRange {
  int row1, col1, row2, col2;
};

// Where the last walk over the stored cells stopped. A scan asks for the cell after the one it just read,
// which is the next node: kept here, that step and the read of the cell found take no search from the
// root of the rows (whose nodes lie all over a large sheet). Only erasing or moving rows, or replacing a
// row's cells, invalidates the iterators: whatever does so forgets the walk.
struct StoredCellWalk {
  bool valid = false;
  std::map<int, RowData>::const_iterator row;
  std::map<int, Cell>::const_iterator cell;  // a cell of `row`
};

struct SheetData {
  std::string name;   // UTF-8
  std::string part;   // "xl/worksheets/sheet1.xml"
  std::string relId;  // the workbook's relationship id of the sheet
  std::map<int, RowData> rows;
  mutable StoredCellWalk walk;
  std::vector<ColumnData> columns = std::vector<ColumnData>(kMaxColumns + 1);  // 1-based
  std::vector<MergedRange> merges;
  pugi::xml_document xml;  // the sheet part as read; cells, columns and merges are written over it
  int activeRow = 1, activeColumn = 1;
};

// "A1" -> (1, 1); false on anything that is not a cell address inside the caps.
bool ParseCellRef(const char* text, int& row, int& column);
std::string ColumnLetters(int column);
// A number as displayed by the General format: the shortest text that reads back to the same value.
std::string DisplayNumber(double value);

}  // namespace mrv::office::detail
