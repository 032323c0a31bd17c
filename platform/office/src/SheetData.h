// The inside of a worksheet as the spreadsheet stand-in keeps it: cells by row and column, row and
// column formats, merged ranges, and the parts of the sheet's XML it does not model, kept as read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace mrv::office::detail {

constexpr int kMaxColumns = 702;      // "ZZ": the wrappers address no column beyond it
constexpr int kMaxRows = 1048576;

// One stored cell in 24 bytes: a large sheet is walked cell by cell, and a cell of two tree nodes and two
// strings (some 240 bytes) put a sheet of 10,000 cells out of the processor's cache. A number, or a text
// of up to 16 bytes, sits in the cell; a longer text takes one block of its own; a formula (our templates
// hold none) takes the value with it into a block beside the cell.
class Cell {
 public:
  enum Kind : unsigned char { Empty, Number, Text, Boolean, Error };

  explicit Cell(int column = 0) : column(static_cast<std::uint16_t>(column)) {}
  Cell(const Cell& other);
  Cell(Cell&& other) noexcept;
  Cell& operator=(const Cell& other);
  Cell& operator=(Cell&& other) noexcept;
  ~Cell() { Release(); }

  int Key() const { return column; }
  Kind ValueKind() const { return m_kind; }
  // A number's value, a truth value's 1 or 0.
  double NumberValue() const {
    if (m_form == kWithFormula) return Spilled()->number;
    double number = 0;
    if (m_kind == Number || m_kind == Boolean) std::memcpy(&number, m_value, sizeof number);
    return number;
  }
  // UTF-8: a text, or an error's text ("#N/A"); empty for other kinds.
  std::string_view TextValue() const {
    if (m_kind != Text && m_kind != Error) return {};
    if (m_form <= kInlineText) return {reinterpret_cast<const char*>(m_value), m_form};
    if (m_form == kWithFormula) return Spilled()->text;
    const char* data;
    std::uint32_t size;
    std::memcpy(&data, m_value, sizeof data);
    std::memcpy(&size, m_value + sizeof data, sizeof size);
    return {data, size};
  }
  // As written in the file, never evaluated; the value is its cached result.
  std::string_view Formula() const { return m_form == kWithFormula ? std::string_view(Spilled()->formula) : std::string_view(); }
  bool HasFormula() const { return m_form == kWithFormula; }
  bool HasContent() const { return m_kind != Empty || m_form == kWithFormula; }

  // Each keeps the formula; Clear drops value and formula.
  void SetNumber(Kind kind, double number);
  void SetText(Kind kind, std::string_view text);
  void SetFormula(std::string_view formula);
  void Clear();

  // Ahead of the value, so that the value is 8-aligned without a hole.
  int style = 0;
  std::uint16_t column = 0;

 private:
  struct WithFormula {
    double number = 0;
    std::string text;
    std::string formula;
  };
  static constexpr unsigned char kInlineText = 16;  // m_form 0-16: a text of that many bytes in m_value
  static constexpr unsigned char kLongText = 17;    // m_value: its block and length
  static constexpr unsigned char kWithFormula = 18;  // m_value: the WithFormula block

  WithFormula* Spilled() const {
    WithFormula* spilled;
    std::memcpy(&spilled, m_value, sizeof spilled);
    return spilled;
  }
  void Release();
  void CopyFrom(const Cell& other);
  // Takes the value and its blocks; `other` is left empty.
  void StealFrom(Cell& other) noexcept;

  Kind m_kind = Empty;
  unsigned char m_form = 0;
  alignas(8) unsigned char m_value[16] = {};
};
static_assert(sizeof(Cell) == 24, "a stored cell is 24 bytes");

// A row's cells as an array: one in place (a report template's rows mostly hold a label or a placeholder
// alone, and so lie in the rows' own array, walked in a line), more in a block of their own.
class CellStore {
 public:
  using iterator = Cell*;
  using const_iterator = const Cell*;

  CellStore() noexcept {}
  CellStore(const CellStore& other);
  CellStore(CellStore&& other) noexcept;
  CellStore& operator=(const CellStore& other);
  CellStore& operator=(CellStore&& other) noexcept;
  ~CellStore() { Destroy(); }

  Cell* begin() { return Items(); }
  Cell* end() { return Items() + m_size; }
  const Cell* begin() const { return Items(); }
  const Cell* end() const { return Items() + m_size; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  Cell& back() { return Items()[m_size - 1]; }
  const Cell& back() const { return Items()[m_size - 1]; }
  Cell& operator[](size_t index) { return Items()[index]; }
  const Cell& operator[](size_t index) const { return Items()[index]; }

  Cell& emplace_back(Cell&& cell) { return *emplace(end(), std::move(cell)); }
  Cell& emplace_back(int column) { return emplace_back(Cell(column)); }
  Cell* emplace(const Cell* at, Cell&& cell);
  Cell* emplace(const Cell* at, int column) { return emplace(at, Cell(column)); }

 private:
  bool InPlace() const { return m_capacity == 1; }
  Cell* Items() { return InPlace() ? &m_one : m_many; }
  const Cell* Items() const { return InPlace() ? &m_one : m_many; }
  void Destroy() noexcept;
  void TakeFrom(CellStore& other) noexcept;

  union {
    Cell m_one;
    Cell* m_many;
  };
  std::uint16_t m_size = 0;
  std::uint16_t m_capacity = 1;  // 1: the cell (if any) in place
};

// Items in the order of their Key() in one array, looked up by key as a map would be: a sheet's rows and a
// row's cells lie side by side instead of a node apiece. Inserting in the middle moves those after; the
// reader appends in file order, so a sheet read costs no move.
template <typename T, typename Store = std::vector<T>>
class KeyedArray {
 public:
  using iterator = typename Store::iterator;
  using const_iterator = typename Store::const_iterator;

  iterator begin() { return m_items.begin(); }
  iterator end() { return m_items.end(); }
  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }
  bool empty() const { return m_items.empty(); }
  size_t size() const { return m_items.size(); }
  T& back() { return m_items.back(); }
  const T& back() const { return m_items.back(); }
  // By position, not key.
  T& Nth(size_t index) { return m_items[index]; }
  const T& Nth(size_t index) const { return m_items[index]; }

  iterator lower_bound(int key) { return begin() + static_cast<std::ptrdiff_t>(LowerIndex(key)); }
  const_iterator lower_bound(int key) const { return begin() + static_cast<std::ptrdiff_t>(LowerIndex(key)); }
  iterator upper_bound(int key) { return begin() + static_cast<std::ptrdiff_t>(UpperIndex(key)); }
  const_iterator upper_bound(int key) const { return begin() + static_cast<std::ptrdiff_t>(UpperIndex(key)); }
  iterator find(int key) {
    const auto it = lower_bound(key);
    return it != end() && it->Key() == key ? it : end();
  }
  const_iterator find(int key) const {
    const auto it = lower_bound(key);
    return it != end() && it->Key() == key ? it : end();
  }
  size_t count(int key) const { return find(key) != end() ? 1 : 0; }
  T& at(int key) {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("no item " + std::to_string(key));
    return *it;
  }
  const T& at(int key) const { return const_cast<KeyedArray&>(*this).at(key); }
  // The item of `key`, made empty (T(key)) when there was none.
  T& operator[](int key) {
    const auto [it, there] = Place(key);
    return there ? *it : *m_items.emplace(it, key);
  }
  // Puts `item` in its key's place, replacing the one there.
  T& Put(T&& item) {
    const auto [it, there] = Place(item.Key());
    return there ? (*it = std::move(item)) : *m_items.emplace(it, std::move(item));
  }
  // Appends without a search: the caller gives the items in order.
  T& Append(T&& item) { return m_items.emplace_back(std::move(item)); }
  // Makes an item T(key) for each key from `first` to `last` without one, in one pass: put in one by one,
  // each would move all the items after it.
  void Fill(int first, int last) {
    const auto from = static_cast<std::ptrdiff_t>(LowerIndex(first)), to = static_cast<std::ptrdiff_t>(UpperIndex(last));
    if (first > last || to - from == static_cast<std::ptrdiff_t>(last) - first + 1) return;
    std::vector<T> run;
    run.reserve(static_cast<size_t>(last - first + 1));
    auto it = m_items.begin() + from;
    for (int key = first; key <= last; ++key) {
      if (it != m_items.begin() + to && it->Key() == key) run.push_back(std::move(*it++));
      else run.emplace_back(key);
    }
    m_items.erase(m_items.begin() + from, m_items.begin() + to);
    InsertAt(m_items.begin() + from, std::move(run));
  }
  // Puts `items` (in order, their keys between those around `at`) before `at` in one move.
  void InsertAt(const_iterator at, std::vector<T>&& items) {
    m_items.insert(at, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  iterator erase(const_iterator first, const_iterator last) { return m_items.erase(first, last); }
  size_t Index(const_iterator it) const { return static_cast<size_t>(it - begin()); }

 private:
  // Where the item of `key` is or goes, and whether it is there: past the last item without a search, as the
  // reader and most writers go in order.
  std::pair<iterator, bool> Place(int key) {
    if (m_items.empty() || m_items.back().Key() < key) return {end(), false};
    const auto it = lower_bound(key);
    return {it, it != end() && it->Key() == key};
  }
  size_t LowerIndex(int key) const {
    return static_cast<size_t>(
        std::partition_point(m_items.begin(), m_items.end(), [key](const T& item) { return item.Key() < key; }) -
        m_items.begin());
  }
  size_t UpperIndex(int key) const {
    return static_cast<size_t>(
        std::partition_point(m_items.begin(), m_items.end(), [key](const T& item) { return item.Key() <= key; }) -
        m_items.begin());
  }
  Store m_items;
};

struct RowData {
  explicit RowData(int number = 0) : number(number) {}
  int Key() const { return number; }

  int number;  // 1-based
  int style = -1;  // the row's own format (customFormat), -1 when it has none
  double height = 0;
  KeyedArray<Cell, CellStore> cells;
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
// which is the next in its row: kept here, that step and the read of the cell found take no search. The
// places are positions, checked against the keys found there before use, so an edit that moves cells
// leaves a place that no longer matches (and is searched afresh), never one that dangles.
struct StoredCellWalk {
  bool valid = false;
  size_t row = 0;
  size_t cell = 0;  // a cell of `row`
};

struct SheetData {
  std::string name;   // UTF-8
  std::string part;   // "xl/worksheets/sheet1.xml"
  std::string relId;  // the workbook's relationship id of the sheet
  KeyedArray<RowData> rows;
  mutable StoredCellWalk walk;
  std::vector<ColumnData> columns = std::vector<ColumnData>(kMaxColumns + 1);  // 1-based
  std::vector<MergedRange> merges;
  pugi::xml_document xml;  // the sheet part as read; cells, columns and merges are written over it
  int activeRow = 1, activeColumn = 1;

  // The walk's cell when the walk stands in `row`, else null.
  const Cell* WalkedCellIn(long row) const {
    if (!walk.valid || walk.row >= rows.size()) return nullptr;
    const RowData& at = rows.Nth(walk.row);
    return at.number == row && walk.cell < at.cells.size() ? &at.cells.Nth(walk.cell) : nullptr;
  }
  // The walk's cell when it stands at (row, column), else null.
  const Cell* WalkedCell(long row, long column) const {
    const Cell* cell = WalkedCellIn(row);
    return cell && cell->column == column ? cell : nullptr;
  }
};

// "A1" -> (1, 1); false on anything that is not a cell address inside the caps.
bool ParseCellRef(const char* text, int& row, int& column);
std::string ColumnLetters(int column);
// A number as displayed by the General format: the shortest text that reads back to the same value.
std::string DisplayNumber(double value);

}  // namespace mrv::office::detail
