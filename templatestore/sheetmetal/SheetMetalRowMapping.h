// How the rows of the sheet-metal queries become records: the column each field is read from.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "SheetMetalTemplateInterface.h"
#include "sqlite/Query.h"
#include "sqlite/RowMapping.h"

namespace Weldment {

// Tells readers, through one Fill per record type, which query column feeds which field; a Fill
// runs on the row its query stands on. Columns are addressed by position from 0, so a changed
// SELECT list or a new table column has to be matched here. The two price-row mappings start with
// the key mapping and read on from column 4.
template <>
struct RowMapping<std::pair<int32_t, int32_t>> {
  // GetMaterialIds selects G.id before M.id, so first is the material class and second the
  // material.
  static void Fill(const MvcSQLite::Query& q, std::pair<int32_t, int32_t>& v) {
    v.first = q.GetInt(0);
    v.second = q.GetInt(1);
  }
};

template <>
struct RowMapping<mvcTemplateInfo> {
  // Columns of "SELECT * FROM Template;": doc_type (10) and the markup columns (12 to 14) have their own
  // operations.
  static void Fill(const MvcSQLite::Query& q, mvcTemplateInfo& v) {
    v.version = q.GetInt(0);
    v.units = q.GetInt(1);
    v.input_method = q.GetInt(2);
    v.currency_name = q.GetText(3);
    v.currency_code = q.GetText(4);
    v.delimiter = q.GetInt(5);
    v.default_cut = q.GetInt(6);
    v.default_bend = q.GetInt(7);
    v.default_hem = q.GetInt(8);
    v.read_only = q.GetInt(9) != 0;
    v.protected_copy = q.GetInt(11) != 0;
    v.show_detailed_costing_data = q.GetInt(15) != 0;
  }
};

template <>
struct RowMapping<MaterialInfo> {
  static void Fill(const MvcSQLite::Query& q, MaterialInfo& v) {
    v.id = q.GetInt(0);
    v.specific_id = q.GetInt(1);
    v.name = q.GetText(2);
  }
};

template <>
struct RowMapping<mvcMaterialFullInfo> : MaterialFullRowMapping<mvcMaterialFullInfo> {};

template <>
struct RowMapping<mvcMetricThicknessInfo> {
  // The metric record takes the value as a number, where the English one takes the same column as
  // text because a gauge is a name.
  static void Fill(const MvcSQLite::Query& q, mvcMetricThicknessInfo& v) {
    v.id = q.GetInt(0);
    v.value = q.GetDouble(1);
  }
};

template <>
struct RowMapping<mvcEnglishThicknessInfo> {
  static void Fill(const MvcSQLite::Query& q, mvcEnglishThicknessInfo& v) {
    v.id = q.GetInt(0);
    v.value = q.GetText(1);
    v.actual_thickness = q.GetDouble(2);
  }
};

template <>
struct RowMapping<mvcMaterialCostKey> {
  // Both price-row mappings call this for their tuple's first element, so their queries have to
  // begin with these four columns in this order.
  static void Fill(const MvcSQLite::Query& q, mvcMaterialCostKey& v) {
    v.material_id = q.GetInt(0);
    v.thickness_id = q.GetInt(1);
    v.x_dimension = q.GetDouble(2);
    v.y_dimension = q.GetDouble(3);
  }
};

template <>
struct RowMapping<mvcStockTypeInfo> {
  static void Fill(const MvcSQLite::Query& q, mvcStockTypeInfo& v) {
    v.thickness_id = q.GetInt(0);
    v.x_dimension = q.GetDouble(1);
    v.y_dimension = q.GetDouble(2);
  }
};

// Columns of "SELECT * FROM Operation": setup_distribution is the last (7).
template <>
struct RowMapping<mvcOperationInfo> {
  static void Fill(const MvcSQLite::Query& q, mvcOperationInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.type = q.GetInt(2);
    v.setup_cost = q.GetDouble(3);
    v.setup_distribution = q.GetInt(7);
  }
};

template <>
struct RowMapping<mvcMachineInfo> {
  // Reads the same Operation rows as mvcOperationInfo. Column 3, the setup cost, is passed over
  // here, as columns 4 to 6, the machine cost, labor cost and setup time, are there.
  static void Fill(const MvcSQLite::Query& q, mvcMachineInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.type = q.GetInt(2);
    v.machine_cost = q.GetDouble(4);
    v.labor_cost = q.GetDouble(5);
    v.setup_time = q.GetDouble(6);
    v.setup_distribution = q.GetInt(7);
  }
};

template <>
struct RowMapping<mvcRuleStructureInfo> {
  static void Fill(const MvcSQLite::Query& q, mvcRuleStructureInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.category = q.GetInt(2);
    v.structure = q.GetInt(3);
  }
};

// Columns of "SELECT * FROM RuleParameters": the rule id is the last column (5).
template <>
struct RowMapping<mvcRuleParametersInfo> {
  static void Fill(const MvcSQLite::Query& q, mvcRuleParametersInfo& v) {
    v.Id = q.GetInt(0);
    v.RuleID = q.GetInt(5);
    v.ParameterNumber = q.GetInt(1);
    v.ParameterNames = q.GetText(2);
    v.ParameterType = q.GetInt(3);
    v.ParameterValues = q.GetText(4);
  }
};

template <>
struct RowMapping<MaterialCostRowWithActualThickness> {
  // With the actual thickness as column 8, the stock type and the cost move to 9 and 10. The
  // nominal thickness in column 7 is read as a number here, but as text in MaterialCostRow.
  static void Fill(const MvcSQLite::Query& q, MaterialCostRowWithActualThickness& v) {
    RowMapping<mvcMaterialCostKey>::Fill(q, std::get<0>(v));
    std::get<1>(v) = q.GetInt(4);
    std::get<2>(v) = q.GetText(5);
    std::get<3>(v) = q.GetText(6);
    std::get<4>(v) = q.GetDouble(7);
    std::get<5>(v) = q.GetDouble(8);
    std::get<6>(v) = q.GetInt(9);
    std::get<7>(v) = q.GetDouble(10);
  }
};

template <>
struct RowMapping<MaterialCostRow> {
  // Without the actual thickness the stock type is column 8 and the cost column 9. SetMaterialCost
  // takes them from the same tuple places, 5 and 6, so a row that was read can be written back.
  static void Fill(const MvcSQLite::Query& q, MaterialCostRow& v) {
    RowMapping<mvcMaterialCostKey>::Fill(q, std::get<0>(v));
    std::get<1>(v) = q.GetInt(4);
    std::get<2>(v) = q.GetText(5);
    std::get<3>(v) = q.GetText(6);
    std::get<4>(v) = q.GetText(7);
    std::get<5>(v) = q.GetInt(8);
    std::get<6>(v) = q.GetDouble(9);
  }
};

template <>
struct RowMapping<OperationCostRow> {
  // The query has to select the ids, names and thickness first, then value (8), extra cost (9),
  // type (10) and unit (11). SetOperationCost writes back places 6, 7 and 9 of the tuple.
  static void Fill(const MvcSQLite::Query& q, OperationCostRow& v) {
    mvcOperationCostKey& key = std::get<0>(v);
    key.material_id = q.GetInt(0);
    key.thickness_id = q.GetInt(1);
    key.operation_id = q.GetInt(2);
    std::get<1>(v) = q.GetInt(3);
    std::get<2>(v) = q.GetText(4);
    std::get<3>(v) = q.GetText(5);
    std::get<4>(v) = q.GetText(6);
    std::get<5>(v) = q.GetText(7);
    std::get<6>(v) = q.GetDouble(8);
    std::get<7>(v) = q.GetDouble(9);
    std::get<8>(v) = q.GetInt(10);
    std::get<9>(v) = q.GetInt(11);
    std::get<10>(v) = q.GetInt(12);
  }
};

}  // namespace Weldment
