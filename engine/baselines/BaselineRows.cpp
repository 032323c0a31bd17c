// Lists of baseline rows in the costing stream. One visitor per record names its fields in stored order,
// and the same visitor drives both the writer and the reader, so the two sides cannot drift apart.
#include "BaselineRows.h"

#include "BaselineRowLists.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Smallest stored sizes: an int32 or a text's count, a double.
constexpr uint64_t kRowIntBytes = 4;
constexpr uint64_t kRowDoubleBytes = 8;

// Row is const when writing and mutable when reading, which lets one body serve both. The form
// moves only the kind: right after the name for Part, last for MultiBody.
template <class Row, class Visit>
void VisitNamedCost(Row& row, NamedCostForm form, Visit&& visit) {
  visit(row.name);
  if (form == NamedCostForm::Part) visit(row.kind);
  visit(row.cost);
  visit(row.count);
  visit(row.value);
  if (form == NamedCostForm::MultiBody) visit(row.kind);
}

// These rows use the Part order whatever baseline they belong to, so their lists need no form
// argument.
template <class Row, class Visit>
void VisitCostItem(Row& row, Visit&& visit) {
  VisitNamedCost(row, NamedCostForm::Part, visit);
  visit(row.time);
  visit(row.note);
}

// Cannot build on VisitCostItem, because the second cost is stored between the time and the note.
template <class Row, class Visit>
void VisitListItem(Row& row, Visit&& visit) {
  VisitNamedCost(row, NamedCostForm::Part, visit);
  visit(row.time);
  visit(row.secondCost);
  visit(row.note);
}

template <class Row, class Visit>
void VisitOperationItem(Row& row, Visit&& visit) {
  VisitCostItem(row, visit);
  visit(row.operation);
  visit(row.machine);
  visit(row.comments);
  // No count is stored before the parameters, so how many a row holds is part of the stored
  // layout. Changing that number shifts every field after them and the minimum size used by the
  // reader.
  for (auto& parameter : row.parameters) visit(parameter);
  visit(row.volume);
  visit(row.firstParameter);
  visit(row.rate);
  visit(row.toolKind);
}

// The order here is the stored order: moving, adding or dropping a visit makes streams already
// written unreadable. The same holds for the other visitors.
template <class Row, class Visit>
void VisitProcessItem(Row& row, Visit&& visit) {
  visit(row.name);
  visit(row.time);
  visit(row.cost);
  visit(row.bodyValue);
}

template <class Row, class Visit>
void VisitBodyItem(Row& row, Visit&& visit) {
  visit(row.name);
  visit(row.secondText);
  visit(row.kind);
  visit(row.totalCost);
  visit(row.templatePath);
  visit(row.processText);
  visit(row.costMethodText);
}

template <class Row, class Visit>
void VisitMemberItem(Row& row, Visit&& visit) {
  // As with the operation parameters, the texts carry no count; a fresh row must hold as many as
  // were written.
  for (auto& text : row.texts) visit(text);
  visit(row.firstValue);
  visit(row.secondValue);
  visit(row.count);
  visit(row.lastText);
}

template <class Row, class Visit>
void VisitValueItem(Row& row, Visit&& visit) {
  visit(row.name);
  visit(row.value);
  visit(row.secondValue);
}

// Stored with its cost before its amount.
template <class Row, class Visit>
void VisitWeldBeadItem(Row& row, Visit&& visit) {
  visit(row.name);
  visit(row.kindText);
  visit(row.cost);
  visit(row.amount);
}

// 3 * 4 + 2 * 8 = 28 bytes, with an empty name taking only its 4-byte count.
constexpr uint64_t kNamedCostBytes = 3 * kRowIntBytes + 2 * kRowDoubleBytes;
// Adds the time and an empty note: 28 + 8 + 4 = 40 bytes. Other minimums build on this, so a field
// added to VisitCostItem has to be counted here.
constexpr uint64_t kCostItemBytes = kNamedCostBytes + kRowDoubleBytes + kRowIntBytes;

}  // namespace

// Takes the names over in their order and leaves the caller's list empty, ready for the next
// group.
BaselineSetupGroupItem::BaselineSetupGroupItem(const CString& groupName, std::list<CString>& names)
    : name(groupName), setupNames(names.begin(), names.end()) {
  names.clear();
}

// Checks a count before any row is made from it, so a damaged count cannot start a huge run of
// allocations. A count of zero or less reads as an empty list.
int32_t ReadBaselineRowCount(mvuStreamReader& reader, uint64_t minRowBytes) {
  int32_t count = 0;
  reader >> count;
  if (count <= 0) return 0;
  // The count is widened to 64 bits before multiplying, so the product cannot wrap. For example,
  // 1,000 rows of at least 40 bytes need 40,000 bytes left in the stream.
  if (count > kMaxBaselineRows || !reader.HasBytes(static_cast<uint64_t>(count) * minRowBytes))
    throw mvuStreamReader::mvuReadError();
  return count;
}

// The form is not stored, so the reader must be given the same one. Read with the wrong form, the
// kind's bytes would be taken for the start of the cost.
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<NamedCostRecord>& rows, NamedCostForm form) {
  WriteRowsWith(writer, rows, [form](const auto& row, auto& field) { VisitNamedCost(row, form, field); });
}
// The row type picks the overload, and nothing in the stream marks it. Lists must therefore be
// read back with the same types and in the same sequence as they were written.
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineCostItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitCostItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineListItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitListItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineOperationItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitOperationItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineProcessItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitProcessItem(row, field); });
}
// Written by hand because each row holds a list of its own: the group's name, then a count and the
// setup names.
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineSetupGroupItem>& rows) {
  writer << static_cast<int>(rows.size());
  for (const BaselineSetupGroupItem& row : rows) {
    writer << row.name;
    WriteBaselineRows(writer, row.setupNames);
  }
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineBodyItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitBodyItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineMemberItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitMemberItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineValueItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitValueItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineWeldBeadItem>& rows) {
  WriteRowsWith(writer, rows, [](const auto& row, auto& field) { VisitWeldBeadItem(row, field); });
}
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<CString>& names) {
  writer << static_cast<int>(names.size());
  for (const CString& name : names) writer << name;
}

void ReadBaselineRows(mvuStreamReader& reader, std::vector<NamedCostRecord>& rows, NamedCostForm form) {
  ReadRowsWith(reader, rows, kNamedCostBytes, [form](auto& row, auto& field) { VisitNamedCost(row, form, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineCostItem>& rows) {
  ReadRowsWith(reader, rows, kCostItemBytes, [](auto& row, auto& field) { VisitCostItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineListItem>& rows) {
  // 40 + 8 = 48 bytes, the extra double being the second cost.
  ReadRowsWith(reader, rows, kCostItemBytes + kRowDoubleBytes,
               [](auto& row, auto& field) { VisitListItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineOperationItem>& rows) {
  // 40 + 4 * 4 + 8 * 8 = 120 bytes, with the parameters counted among the doubles.
  ReadRowsWith(reader, rows, kCostItemBytes + 4 * kRowIntBytes + 8 * kRowDoubleBytes,
               [](auto& row, auto& field) { VisitOperationItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineProcessItem>& rows) {
  ReadRowsWith(reader, rows, kRowIntBytes + 3 * kRowDoubleBytes,
               [](auto& row, auto& field) { VisitProcessItem(row, field); });
}
// Appends like the other readers, so rows already in the vector stay. If a nested count is
// refused, the exception leaves the groups read so far, the last one without its names.
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineSetupGroupItem>& rows) {
  // The smallest group is 8 bytes: an empty name's count and the count of an empty name list.
  const int32_t count = ReadBaselineRowCount(reader, 2 * kRowIntBytes);
  for (int32_t i = 0; i < count; ++i) {
    rows.emplace_back();
    reader >> rows.back().name;
    // The inner list checks its own count against what is left of the stream, since the outer
    // check covered only the two counts of each group.
    ReadBaselineRows(reader, rows.back().setupNames);
  }
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineBodyItem>& rows) {
  // 6 * 4 + 8 = 32 bytes: the total cost is the one double, and each text counts as if empty.
  ReadRowsWith(reader, rows, 6 * kRowIntBytes + kRowDoubleBytes,
               [](auto& row, auto& field) { VisitBodyItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineMemberItem>& rows) {
  ReadRowsWith(reader, rows, 6 * kRowIntBytes + 2 * kRowDoubleBytes,
               [](auto& row, auto& field) { VisitMemberItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineValueItem>& rows) {
  ReadRowsWith(reader, rows, kRowIntBytes + 2 * kRowDoubleBytes,
               [](auto& row, auto& field) { VisitValueItem(row, field); });
}
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineWeldBeadItem>& rows) {
  ReadRowsWith(reader, rows, 2 * kRowIntBytes + 2 * kRowDoubleBytes,
               [](auto& row, auto& field) { VisitWeldBeadItem(row, field); });
}
// An empty name still takes its 4-byte count, so the check bounds the number of names even if all
// are empty.
void ReadBaselineRows(mvuStreamReader& reader, std::vector<CString>& names) {
  const int32_t count = ReadBaselineRowCount(reader, kRowIntBytes);
  for (int32_t i = 0; i < count; ++i) {
    names.emplace_back();
    reader >> names.back();
  }
}

}  // namespace Weldment
