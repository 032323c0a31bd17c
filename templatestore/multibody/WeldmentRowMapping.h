// How the rows of the multibody queries become records: the column each field is read from.
#pragma once

#include "WeldmentTemplateInterface.h"
#include "mvuPathHelpers.h"
#include "sqlite/Query.h"
#include "sqlite/RowMapping.h"

namespace Weldment {

// Columns of "SELECT * FROM Template;": the two default ids (11, 12) have operations of their own.
template <>
struct RowMapping<WeldmentTemplateInfo> {
  // The positions follow the column order in which InsertWeldmentHeader fills the table, so a
  // column added or moved there must be renumbered here as well.
  static void Fill(const MvcSQLite::Query& q, WeldmentTemplateInfo& v) {
    v.version = q.GetInt(0);
    v.units = q.GetInt(1);
    v.currency_name = q.GetText(2);
    v.currency_code = q.GetText(3);
    v.delimiter = q.GetInt(4);
    // Both linked names are cleaned on reading, so a caller can get a name that differs from the
    // stored text.
    v.sheetmetal_template = mvuRemoveInvalidFileNameChars(q.GetText(5));
    v.machining_template = mvuRemoveInvalidFileNameChars(q.GetText(6));
    v.weldment_profile = q.GetText(7);
    // Just the value 1 counts as set here and for protected_copy, while show_detailed_costing_data
    // takes any nonzero value: a stored 2 reads as false here and as true there.
    v.read_only = q.GetInt(8) == 1;
    v.doc_type = q.GetInt(9);
    v.protected_copy = q.GetInt(10) == 1;
    v.custom_property = q.GetText(13);
    v.assembly_operation_cost = q.GetDouble(14);
    v.show_detailed_costing_data = q.GetInt(15) != 0;
  }
};

// Read from SELECT * rows, so the numbers are the table's own column order, the same order
// SetWeldmentSetUpCost inserts in.
template <>
struct RowMapping<WeldmentSetUpCostInfo> {
  static void Fill(const MvcSQLite::Query& q, WeldmentSetUpCostInfo& v) {
    v.id = q.GetInt(0);
    v.weld_method = q.GetText(1);
    v.machine_cost = q.GetDouble(2);
    v.labor_cost = q.GetDouble(3);
    v.operation_setup_time = q.GetDouble(4);
    v.setup_distribution = q.GetInt(5);
  }
};

// Serves SELECT * as well as the spelled-out column lists of GetWeldBeads and
// GetWeldBeadsOfCategory; those lists must keep this order.
template <>
struct RowMapping<WeldmentBeadInfo> {
  static void Fill(const MvcSQLite::Query& q, WeldmentBeadInfo& v) {
    v.id = q.GetInt(0);
    v.weld_bead_category = q.GetText(1);
    v.weld_bead_type = q.GetText(2);
    v.id_weld_method = q.GetInt(3);
    v.weld_bead_size = q.GetDouble(4);
    v.cost_per_length = q.GetDouble(5);
  }
};

// The cost per volume sits at column 2, so the shared cost fields start one column later than in a
// weld method row.
template <>
struct RowMapping<FilletBeadOperationInfo> {
  static void Fill(const MvcSQLite::Query& q, FilletBeadOperationInfo& v) {
    v.id = q.GetInt(0);
    v.weld_type = q.GetText(1);
    v.cost_per_volume = q.GetDouble(2);
    v.machine_cost = q.GetDouble(3);
    v.labor_cost = q.GetDouble(4);
    v.operation_setup_time = q.GetDouble(5);
    v.setup_distribution = q.GetInt(6);
  }
};

// The stored format crosses gap and mass: column 6 (declared mass) holds the gap, column 7 the mass.
template <>
struct RowMapping<ProcessInfo> {
  static void Fill(const MvcSQLite::Query& q, ProcessInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.material_name = q.GetText(2);
    v.type = q.GetInt(3);
    v.units = q.GetInt(4);
    v.size = q.GetDouble(5);
    v.gap = q.GetDouble(6);
    v.mass = q.GetDouble(7);
    v.cost = q.GetDouble(8);
  }
};

// SetPurchasedComponent inserts its four values in this same order.
template <>
struct RowMapping<PurchasedComponentInfo> {
  static void Fill(const MvcSQLite::Query& q, PurchasedComponentInfo& v) {
    v.id = q.GetInt(0);
    v.component_name = q.GetText(1);
    v.config_name = q.GetText(2);
    v.cost = q.GetDouble(3);
  }
};

}  // namespace Weldment
