// What another library asks a costing tree control about one of its rows, sent synchronously to the
// control's window (the automation's cost features walk the trees this way). A row is named by its node, its
// item and the stamp the control gave it when it was inserted: a row of an earlier build, whose node is freed
// and whose addresses may be taken by a new row, no longer matches and is answered as absent. The control
// never follows a pointer it was handed; it only compares it with those it holds.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "ui/WinUserDefs.h"
#include "ui/WinUserTypes.h"

// wParam 0, lParam the request; the control answers TRUE when the request's row is one of its rows.
constexpr UINT kCostingTreeRowRequestMessage = WM_USER + 110;

struct CostingTreeRow {
  void* node = nullptr;
  void* item = nullptr;
  uint64_t stamp = 0;
  bool operator==(const CostingTreeRow&) const = default;
};

enum class CostingTreeRowOperation : int {
  Identify,        // row.item and row.stamp ignored: `found` is the row of `row.node`
  NextSibling,     // `found`: the next row on the row's level, or none
  FirstChild,      // `found`: the row's first child, or none
  Kind,            // `number`: the row's kind
  GetCost,         // `number`: its cost, -1 for none
  PutCost,         // when its cost may be typed: `number` becomes its cost (-1 removes the typed one)
  GetTime,         // `number`: its time in hours
  PutTime,         // when its time may be typed: `number` hours become its time
  GetName,         // `text`: its name as the tree shows it
  PutName,         // when it accepts `text` as its name, it takes it
  GetDescription,  // `text`: its longer description
  IsOverridden,    // `flag`: whether a typed cost or time stands in for its own
  RemoveOverride,  // when overridden, its typed cost is removed
  SelectFaces,     // its faces are selected in the model, then the row becomes the tree's current row
};

struct CostingTreeRowRequest {
  CostingTreeRowOperation operation = CostingTreeRowOperation::Identify;
  CostingTreeRow row;
  CostingTreeRow found;
  double number = 0.0;
  bool flag = false;
  CString text;
};
