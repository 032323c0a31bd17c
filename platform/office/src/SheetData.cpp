// Stored cells' values, cell addresses and the General display of numbers, shared by the spreadsheet
// reader, writer and ranges.
#include "SheetData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace mrv::office::detail {

// Stores cell values in one of three forms and keeps a row's cells in an array that starts in
// place and moves to a block as it grows. In a cell, m_form tells what m_value holds: the bytes of
// a number or short text, a pointer and length, or a pointer to the formula block. Setters and
// copies therefore free the old form before writing the next. CellStore uses m_capacity the same
// way to tell which union member is live. The last functions turn addresses and numbers into their
// spreadsheet text and back.
Cell::Cell(const Cell& other) : style(other.style), column(other.column) { CopyFrom(other); }

Cell::Cell(Cell&& other) noexcept : style(other.style), column(other.column) { StealFrom(other); }

Cell& Cell::operator=(const Cell& other) {
  if (this != &other) {
    Release();
    style = other.style;
    column = other.column;
    CopyFrom(other);
  }
  return *this;
}

Cell& Cell::operator=(Cell&& other) noexcept {
  if (this != &other) {
    Release();
    style = other.style;
    column = other.column;
    StealFrom(other);
  }
  return *this;
}

// Copying the raw bytes hands over any block they point to. Resetting the source's form keeps its
// destructor from freeing that block too. This cell must own no block on entry.
void Cell::StealFrom(Cell& other) noexcept {
  m_kind = other.m_kind;
  m_form = other.m_form;
  std::memcpy(m_value, other.m_value, sizeof m_value);
  other.m_kind = Empty;
  other.m_form = 0;
}

void Cell::CopyFrom(const Cell& other) {
  // The old form must be gone before SetText runs, as its Release would act on it; it also leaves
  // an empty cell if an allocation throws.
  m_kind = Empty;
  m_form = 0;
  if (other.m_form == kWithFormula) {
    WithFormula* spilled = new WithFormula(*other.Spilled());
    std::memcpy(m_value, &spilled, sizeof spilled);
    m_form = kWithFormula;
    m_kind = other.m_kind;
  } else if (other.m_form == kLongText) {
    SetText(other.m_kind, other.TextValue());
  } else {
    std::memcpy(m_value, other.m_value, sizeof m_value);
    m_kind = other.m_kind;
    m_form = other.m_form;
  }
}

void Cell::Release() {
  if (m_form == kWithFormula) {
    delete Spilled();
  } else if (m_form == kLongText) {
    char* data;
    std::memcpy(&data, m_value, sizeof data);
    delete[] data;
  }
  m_form = 0;
  m_kind = Empty;
}

void Cell::SetNumber(Kind kind, double number) {
  if (m_form == kWithFormula) {
    WithFormula* spilled = Spilled();
    spilled->number = number;
    spilled->text.clear();
  } else {
    Release();
    std::memcpy(m_value, &number, sizeof number);
  }
  m_kind = kind;
}

// A view of this cell's own long text must not be passed: Release frees that block before the
// copy.
void Cell::SetText(Kind kind, std::string_view text) {
  if (m_form == kWithFormula) {
    WithFormula* spilled = Spilled();
    spilled->number = 0;
    spilled->text.assign(text);
  } else {
    Release();
    // "#N/A" is stored in place with m_form 4; 20 bytes go to a block, with the pointer and a
    // 32-bit length in m_value.
    if (text.size() <= kInlineText) {
      if (!text.empty()) std::memcpy(m_value, text.data(), text.size());
      m_form = static_cast<unsigned char>(text.size());
    } else {
      char* data = new char[text.size()];
      std::memcpy(data, text.data(), text.size());
      const auto size = static_cast<std::uint32_t>(text.size());
      std::memcpy(m_value, &data, sizeof data);
      std::memcpy(m_value + sizeof data, &size, sizeof size);
      m_form = kLongText;
    }
  }
  m_kind = kind;
}

void Cell::SetFormula(std::string_view formula) {
  // True when both sides agree: no formula before or after, so nothing changes, or one replaces
  // another and the value stays.
  if (formula.empty() == !HasFormula()) {
    if (HasFormula()) Spilled()->formula.assign(formula);
    return;
  }
  const Kind kind = m_kind;
  if (formula.empty()) {
    // Back to the value alone.
    WithFormula* spilled = Spilled();
    // Cleared first, so that the setters take their plain path and Release leaves the block alone
    // while its text is still being read.
    m_form = 0;
    m_kind = Empty;
    if (kind == Text || kind == Error) SetText(kind, spilled->text);
    else if (kind == Number || kind == Boolean) SetNumber(kind, spilled->number);
    delete spilled;
    return;
  }
  WithFormula* spilled = new WithFormula;
  // Number and text are copied before Release, which may free the block that TextValue points
  // into.
  spilled->number = NumberValue();
  spilled->text.assign(TextValue());
  spilled->formula.assign(formula);
  Release();
  std::memcpy(m_value, &spilled, sizeof spilled);
  m_form = kWithFormula;
  m_kind = kind;
}

void Cell::Clear() { Release(); }

CellStore::CellStore(const CellStore& other) {
  if (other.InPlace()) {
    if (other.m_size == 1) new (&m_one) Cell(other.m_one);
  } else {
    // A block holds two cells at least: one alone stays in place.
    m_many = static_cast<Cell*>(::operator new(sizeof(Cell) * other.m_size));
    std::uninitialized_copy(other.begin(), other.end(), m_many);
    m_capacity = other.m_size;
  }
  m_size = other.m_size;
}

CellStore::CellStore(CellStore&& other) noexcept { TakeFrom(other); }

CellStore& CellStore::operator=(const CellStore& other) {
  if (this != &other) {
    // The copy is made first, so a failed allocation leaves this store as it was.
    CellStore copy(other);
    Destroy();
    TakeFrom(copy);
  }
  return *this;
}

CellStore& CellStore::operator=(CellStore&& other) noexcept {
  if (this != &other) {
    Destroy();
    TakeFrom(other);
  }
  return *this;
}

// Expects this store to hold no live cells. A block just changes owner; a cell in place is moved
// and destroyed here, since the source's size drops to 0 and its Destroy would skip it.
void CellStore::TakeFrom(CellStore& other) noexcept {
  if (other.InPlace()) {
    if (other.m_size == 1) {
      new (&m_one) Cell(std::move(other.m_one));
      other.m_one.~Cell();
    }
  } else {
    m_many = other.m_many;
  }
  m_size = other.m_size;
  m_capacity = other.m_capacity;
  other.m_size = 0;
  other.m_capacity = 1;
}

void CellStore::Destroy() noexcept {
  std::destroy(begin(), end());
  if (!InPlace()) ::operator delete(m_many);
  m_size = 0;
  m_capacity = 1;
}

Cell* CellStore::emplace(const Cell* at, Cell&& cell) {
  const size_t index = static_cast<size_t>(at - begin());
  if (m_size < m_capacity) {
    Cell* items = Items();
    if (index == m_size) {
      new (items + m_size) Cell(std::move(cell));
    } else {
      // The slot past the end is raw memory, so the last cell is constructed there and the others
      // shift by assignment. With 3 cells and index 1, cell 2 goes to slot 3, cell 1 to slot 2,
      // and the new one to slot 1.
      new (items + m_size) Cell(std::move(items[m_size - 1]));
      std::move_backward(items + index, items + m_size - 1, items + m_size);
      items[index] = std::move(cell);
    }
    ++m_size;
    return items + index;
  }
  // Full: into a block twice the size, the new cell in its place on the way.
  const size_t capacity = std::max<size_t>(4, size_t{m_capacity} * 2);
  // Counts are 16-bit: growth from 4 by doubling reaches 32768, and the next step, 65536, no
  // longer fits.
  if (capacity > UINT16_MAX) throw std::length_error("too many cells in a row");
  Cell* grown = static_cast<Cell*>(::operator new(sizeof(Cell) * capacity));
  Cell* items = Items();
  std::uninitialized_move(items, items + index, grown);
  new (grown + index) Cell(std::move(cell));
  std::uninitialized_move(items + index, items + m_size, grown + index + 1);
  // Destroy zeroes m_size and still needs the old storage, which m_many shares with m_one, so the
  // size is saved and the new pointer set afterwards.
  const std::uint16_t size = m_size;
  Destroy();
  m_many = grown;
  m_size = static_cast<std::uint16_t>(size + 1);
  m_capacity = static_cast<std::uint16_t>(capacity);
  return grown + index;
}

// "$AB$12" gives column 1 * 26 + 2 = 28 and row 12. The outputs are written only on success.
bool ParseCellRef(const char* text, int& row, int& column) {
  const char* p = text;
  if (*p == '$') ++p;
  long col = 0;
  int letters = 0;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    const int letter = (*p >= 'a' ? *p - 'a' : *p - 'A') + 1;
    col = col * 26 + letter;
    // The length limits here and on the digits keep the sums small; "AAA" (703) passes this one
    // and fails the range check below.
    if (++letters > 3) return false;
    ++p;
  }
  if (*p == '$') ++p;
  long r = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    r = r * 10 + (*p - '0');
    if (++digits > 7) return false;
    ++p;
  }
  if (*p != '\0' || letters == 0 || digits == 0) return false;
  if (col < 1 || col > kMaxColumns || r < 1 || r > kMaxRows) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

// Valid for 1 to 702. Letters have no zero digit, hence the column - 1: 52 gives 51 / 26 = 1 and
// 51 % 26 = 25, so "AZ".
std::string ColumnLetters(int column) {
  std::string letters;
  if (column > 26) letters += static_cast<char>('A' + (column - 1) / 26 - 1);
  letters += static_cast<char>('A' + (column - 1) % 26);
  return letters;
}

std::string DisplayNumber(double value) {
  if (std::isnan(value)) return "#NUM!";
  if (std::isinf(value)) return "#NUM!";
  // Negative zero also compares equal to 0, so "-0" is never shown.
  if (value == 0) return "0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // to_chars writes "1e+20"; the spreadsheet's General format writes "1E+20".
  const size_t e = text.find('e');
  if (e != std::string::npos) text[e] = 'E';
  return text;
}

}  // namespace mrv::office::detail
