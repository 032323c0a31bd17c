// How the rows of the machining queries become records: the column each field is read from. Records
// shared with the other kinds (setup costs, rules) are read by a map of their own given to
// TemplateReader instead, so that each kind keeps its own column maps.
#pragma once

#include <cstdint>
#include <utility>

#include "MachiningTemplateInterface.h"
#include "sqlite/Query.h"
#include "sqlite/RowMapping.h"

namespace Weldment {

// "SELECT * FROM Template;": columns 0 to 9, 11 and 20; doc_type (10) is not read.
template <>
struct RowMapping<mvmTemplateInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmTemplateInfo& v) {
    v.version = q.GetInt(0);
    v.units = q.GetInt(1);
    v.currency_name = q.GetText(2);
    v.currency_code = q.GetText(3);
    v.delimiter = q.GetInt(4);
    v.shop_rate = q.GetDouble(5);
    v.calculation_cost_method = q.GetText(6);
    v.default_cut_id = q.GetInt(7);
    v.read_only = q.GetInt(8) != 0;
    v.override_shop_rate = q.GetInt(9) != 0;
    v.protected_copy = q.GetInt(11) != 0;
    v.show_detailed_costing_data = q.GetInt(20) != 0;
  }
};

template <>
struct RowMapping<mvmMaterialFullInfo> : MaterialFullRowMapping<mvmMaterialFullInfo> {};

template <>
struct RowMapping<mvmCutMachineInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmCutMachineInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.machine_cost = q.GetDouble(2);
    v.labor_cost = q.GetDouble(3);
    v.setup_time = q.GetDouble(4);
    v.load_unload_time = q.GetDouble(5);
    v.setup_distribution = q.GetInt(6);
  }
};

template <>
struct RowMapping<mvmEndCutOperationCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmEndCutOperationCostInfo& v) {
    v.id = q.GetInt(0);
    v.id_specific_material = q.GetInt(1);
    v.id_machine = q.GetInt(2);
    v.surface_speed = q.GetDouble(3);
  }
};

// Cost id, class id, class name, library material name, machine name, library material id, machine id,
// surface speed.
template <>
struct RowMapping<mvmEndCutOperationCostFullInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmEndCutOperationCostFullInfo& v) {
    v.id = q.GetInt(0);
    v.general_id = q.GetInt(1);
    v.general_name = q.GetText(2);
    v.specific_name = q.GetText(3);
    v.machine_name = q.GetText(4);
    v.specific_id = q.GetInt(5);
    v.machine_id = q.GetInt(6);
    v.surface_speed = q.GetDouble(7);
  }
};

template <>
struct RowMapping<mvmLibraryFeatureNameInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmLibraryFeatureNameInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.setup_cost = q.GetDouble(2);
    v.setup_distribution = q.GetInt(3);
  }
};

// Material id, feature id, class id, class name, material name, feature name, cost (NULL: 0.0).
template <>
struct RowMapping<mvmLibraryFeatureCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmLibraryFeatureCostInfo& v) {
    std::get<0>(v).id_material = q.GetInt(0);
    std::get<0>(v).id_operation = q.GetInt(1);
    std::get<1>(v) = q.GetInt(2);
    std::get<2>(v) = q.GetText(3);
    std::get<3>(v) = q.GetText(4);
    std::get<4>(v) = q.GetText(5);
    std::get<5>(v) = q.GetDouble(6);
  }
};

// The eight columns every drill, mill and turn cost query starts with: cost id, class id, material id,
// stock type id, machine id, class name, material name, machine name.
template <class T>
void FillCostRowStart(const MvcSQLite::Query& q, T& v) {
  v.id = q.GetInt(0);
  v.general_id = q.GetInt(1);
  v.material_id = q.GetInt(2);
  v.stock_type_id = q.GetInt(3);
  v.machine_id = q.GetInt(4);
  q.ReadText(5, v.general_name);
  q.ReadText(6, v.material_name);
  q.ReadText(7, v.machine_name);
}

// The cost rows: the finders' queries end before Comments, and a column past a query's last reads as
// empty, so their records keep empty comments.
template <>
struct RowMapping<mvmMillMachineCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmMillMachineCostInfo& v) {
    FillCostRowStart(q, v);
    v.tool_type = q.GetInt(8);
    v.surface_finish = q.GetInt(9);
    v.D = q.GetDouble(10);
    v.Fr = q.GetDouble(11);
    v.S = q.GetDouble(12);
    v.depth = q.GetDouble(13);
    v.r = q.GetDouble(14);
    v.tool_engagement_ratio = q.GetDouble(15);
    q.ReadText(16, v.comments);
  }
};

template <>
struct RowMapping<mvmDrillMachineCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmDrillMachineCostInfo& v) {
    FillCostRowStart(q, v);
    v.tool_type = q.GetInt(8);
    v.D = q.GetDouble(9);
    v.Fr = q.GetDouble(10);
    v.S = q.GetDouble(11);
    q.ReadText(12, v.comments);
  }
};

// The short turn text has no Comments either (fifteen columns).
template <>
struct RowMapping<mvmTurnMachineCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmTurnMachineCostInfo& v) {
    FillCostRowStart(q, v);
    v.tool_type = q.GetInt(8);
    v.surface_finish = q.GetInt(9);
    v.H = q.GetDouble(10);
    v.Fr = q.GetDouble(11);
    v.S = q.GetDouble(12);
    v.depth = q.GetDouble(13);
    v.r = q.GetDouble(14);
    q.ReadText(15, v.comments);
  }
};

// The record declares the machine id before the material id and the thickness id before the stock type
// id; the columns come in the other order.
template <>
struct RowMapping<mvmCutMachineCostInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmCutMachineCostInfo& v) {
    v.id = q.GetInt(0);
    v.general_id = q.GetInt(1);
    v.material_id = q.GetInt(2);
    v.stock_type_id = q.GetInt(3);
    v.thickness_id = q.GetInt(4);
    v.machine_id = q.GetInt(5);
    v.general_name = q.GetText(6);
    v.specific_name = q.GetText(7);
    v.material_name = q.GetText(8);
    v.machine_name = q.GetText(9);
    v.thickness = q.GetDouble(10);
    v.time_per_cut_length = q.GetDouble(11);
  }
};

// A stock choice's price: stock material id, material id, stock type, thickness, cost.
template <>
struct RowMapping<mvmStockMaterialInfo> {
  static void Fill(const MvcSQLite::Query& q, mvmStockMaterialInfo& v) {
    v.stock_material_id = q.GetInt(0);
    v.material_id = q.GetInt(1);
    v.stock_type = q.GetInt(2);
    v.thickness = q.GetDouble(3);
    // A stock row the template holds without a price keeps the record's "no price" (-1), so that it is not
    // taken for a price of 0.
    v.cost = q.IsNull(4) ? -1.0 : q.GetDouble(4);
  }
};

}  // namespace Weldment
