// The detail rows a baseline keeps beside its single values (setup groups, operations, custom operations,
// end cuts, processes, the multibody part's bodies, members, values and weld beads), and how a list of each
// is written to and read from the costing stream. Rows are plain values: they copy their texts and never
// refer to a live object, so a baseline stays as it was taken while the body changes.
//
// A list is stored as an int32 count followed by its rows. The stream has no lengths, so a count read from
// a document is checked against the bytes left and a cap before any row is made: a negative count reads
// nothing, an impossible one ends the read with mvuStreamReader::mvuReadError.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

// The shared head of every part snapshot row. kind 0, count -1 and value -1.0 mean "no such value".
struct NamedCostRecord {
  CString name;
  double cost = 0.0;
  int32_t kind = 0;
  int32_t count = -1;
  double value = -1.0;
  bool operator==(const NamedCostRecord&) const = default;
};

struct BaselineCostItem : NamedCostRecord {
  double time = 0.0;  // minutes
  CString note;
  bool operator==(const BaselineCostItem&) const = default;
};

struct BaselineListItem : NamedCostRecord {
  double time = 0.0;  // minutes
  double secondCost = 0.0;
  CString note;
  bool operator==(const BaselineListItem&) const = default;
};

// One machining operation of one feature; note holds the operation's label.
struct BaselineOperationItem : BaselineCostItem {
  CString operation;  // the label again
  CString machine;
  CString comments;
  double parameters[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  double volume = 0.0;  // cubic metres removed
  double firstParameter = 0.0;
  double rate = 0.0;
  CString toolKind;
  bool operator==(const BaselineOperationItem&) const = default;
};

struct BaselineProcessItem {
  CString name;
  double time = 0.0;
  double cost = 0.0;
  double bodyValue = 0.0;
  bool operator==(const BaselineProcessItem&) const = default;
};

struct BaselineSetupGroupItem {
  BaselineSetupGroupItem() = default;
  // Copies the name and the setup names in order; the given list is emptied.
  BaselineSetupGroupItem(const CString& groupName, std::list<CString>& names);
  CString name;
  std::vector<CString> setupNames;
  bool operator==(const BaselineSetupGroupItem&) const = default;
};

// The figure of a body row (a body's total, a member's cost) whose body could not be costed: the row is
// kept, its figure is none, and nothing adds it.
constexpr double kNotCostedRowFigure = -1.0;

struct BaselineBodyItem {
  CString name;
  CString secondText;
  int32_t kind = 0;
  double totalCost = 0.0;  // kNotCostedRowFigure: not costed
  CString templatePath;
  CString processText;
  CString costMethodText;
  bool operator==(const BaselineBodyItem&) const = default;
};

struct BaselineMemberItem {
  CString texts[4];
  double firstValue = 0.0;  // the members' cost; kNotCostedRowFigure: not costed
  double secondValue = 0.0;
  int32_t count = 0;
  CString lastText;
  bool operator==(const BaselineMemberItem&) const = default;
};

struct BaselineValueItem {
  CString name;
  double value = 0.0;
  double secondValue = 0.0;
  bool operator==(const BaselineValueItem&) const = default;
};

struct BaselineWeldBeadItem {
  CString name;
  CString kindText;  // "Weld Bead" or "Fillet Bead"
  double amount = 0.0;
  double cost = 0.0;
  bool operator==(const BaselineWeldBeadItem&) const = default;
};

// Where a NamedCostRecord keeps its kind in the stream: after the name in a part baseline, last in the
// multibody and assembly baselines.
enum class NamedCostForm { Part, MultiBody };

// Rows past this many in one list are taken for a damaged document, whatever the stream still holds.
constexpr int32_t kMaxBaselineRows = 1000000;

void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<NamedCostRecord>& rows, NamedCostForm form);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineCostItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineListItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineOperationItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineProcessItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineSetupGroupItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineBodyItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineMemberItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineValueItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<BaselineWeldBeadItem>& rows);
void WriteBaselineRows(mvuStreamWriter& writer, const std::vector<CString>& names);

// Each appends the rows it reads; the rows read before a read error stay in the list.
void ReadBaselineRows(mvuStreamReader& reader, std::vector<NamedCostRecord>& rows, NamedCostForm form);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineCostItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineListItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineOperationItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineProcessItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineSetupGroupItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineBodyItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineMemberItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineValueItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<BaselineWeldBeadItem>& rows);
void ReadBaselineRows(mvuStreamReader& reader, std::vector<CString>& names);

// A count of rows from the stream, each at least minRowBytes long: 0 for a count of 0 or less; a count
// above the cap or beyond the bytes left ends the read with mvuStreamReader::mvuReadError.
int32_t ReadBaselineRowCount(mvuStreamReader& reader, uint64_t minRowBytes);

}  // namespace Weldment
