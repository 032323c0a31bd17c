// A list of baseline rows in the costing stream, for row kinds of any baseline: an int32 count, then each
// row's fields in the order its visitor names them. The visitor is called with the row and a field
// function, so one visitor serves both the writer and the reader and the two cannot drift apart.
#pragma once

#include <cstdint>
#include <vector>

#include "BaselineRows.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

template <class Row, class Visit>
void WriteRowsWith(mvuStreamWriter& writer, const std::vector<Row>& rows, Visit&& visit) {
  writer << static_cast<int>(rows.size());
  auto field = [&writer](const auto& value) { writer << value; };
  for (const Row& row : rows) visit(row, field);
}

// Appends the rows read; minRowBytes is the smallest stored row, for the count's check.
template <class Row, class Visit>
void ReadRowsWith(mvuStreamReader& reader, std::vector<Row>& rows, uint64_t minRowBytes, Visit&& visit) {
  const int32_t count = ReadBaselineRowCount(reader, minRowBytes);
  auto field = [&reader](auto& value) { reader >> value; };
  for (int32_t i = 0; i < count; ++i) {
    rows.emplace_back();
    visit(rows.back(), field);
  }
}

}  // namespace Weldment
