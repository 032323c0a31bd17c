// Comma-separated values and plain text of cell blocks. Quoting follows RFC 4180 both ways, so texts with
// commas, quotes and line breaks survive a copy and a paste, also through a spreadsheet program. (The
// format once wrote inner quotes undoubled, ate the character after a closing quote, dropped a trailing
// empty field and lost a last line without a line feed.)
#include "mteCsvText.h"

#include <string>

#include "mteClipboardFormats.h"

namespace Weldment {

namespace {

bool NeedsQuotes(std::u16string_view text) {
  return text.find_first_of(u",\"\r\n") != std::u16string_view::npos;
}

void AppendField(std::u16string& out, std::u16string_view text) {
  if (!NeedsQuotes(text)) {
    out.append(text);
    return;
  }
  out += u'"';
  for (char16_t ch : text) {
    if (ch == u'"') out += u'"';
    out += ch;
  }
  out += u'"';
}

}  // namespace

CString mteBlockToCsv(const mteCellArrayClipboardData& block) {
  std::u16string out;
  const int columns = block.GetColumnCount();
  for (int row = 0; row < block.GetRowCount(); ++row) {
    for (int column = 0; column < columns; ++column) {
      if (column > 0) out += u',';
      AppendField(out, block.GetCell(row, column).view());
    }
    out += u"\r\n";
  }
  return CString(out);
}

bool mteCsvToBlock(const CString& text, mteCellArrayClipboardData& block) {
  block.Clear();
  const std::u16string_view in = text.view();
  mteCellArrayClipboardData::Row row;
  std::u16string field;
  bool rowHasField = false;  // a line with no character at all gives an empty row
  size_t cells = 0;
  auto endField = [&] {
    row.emplace_back(CString(field));
    field.clear();
    ++cells;
  };
  auto endRow = [&] {
    if (rowHasField) endField();
    block.AddRow(row);
    row.clear();
    rowHasField = false;
  };
  size_t i = 0;
  while (i < in.size()) {
    if (cells > kMaxClipboardCells) {
      block.Clear();
      return false;
    }
    const char16_t ch = in[i];
    if (ch == u'"' && field.empty()) {
      // A quoted field: up to the closing quote; "" inside stands for one quote.
      rowHasField = true;
      ++i;
      while (i < in.size()) {
        if (in[i] == u'"') {
          if (i + 1 < in.size() && in[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += in[i++];
      }
      // Anything between the closing quote and the next separator belongs to the field, as spreadsheet
      // programs read it.
      while (i < in.size() && in[i] != u',' && in[i] != u'\r' && in[i] != u'\n') field += in[i++];
      continue;
    }
    if (ch == u',') {
      rowHasField = true;
      endField();
      ++i;
      continue;
    }
    if (ch == u'\r' || ch == u'\n') {
      endRow();
      if (ch == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') ++i;
      ++i;
      continue;
    }
    rowHasField = true;
    field += ch;
    ++i;
  }
  // The last line needs no line break.
  if (rowHasField) endRow();
  if (cells > kMaxClipboardCells) {
    block.Clear();
    return false;
  }
  return true;
}

CString mteBlockToText(const mteCellArrayClipboardData& block) {
  if (block.IsSingleCell()) return block.GetFirstCell();
  return CString();
}

void mteTextToBlock(const CString& text, mteCellArrayClipboardData& block) {
  block.Clear();
  block.AddCell(0, text);
}

}  // namespace Weldment
