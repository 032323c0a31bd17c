// How one row of a query becomes a record. Each record type a template query returns has a
// specialisation of RowMapping; the per-kind records add theirs beside their own types.
#pragma once

#include <cstdint>
#include <tuple>
#include <utility>

#include "CustomOperationInfo.h"
#include "SetupCostInfo.h"
#include "sqlite/Query.h"

#include "base/CString.h"

namespace Weldment {

template <class T>
struct RowMapping;

template <>
struct RowMapping<int32_t> {
  static void Fill(const MvcSQLite::Query& q, int32_t& v) { v = q.GetInt(0); }
};
template <>
struct RowMapping<double> {
  static void Fill(const MvcSQLite::Query& q, double& v) { v = q.GetDouble(0); }
};
template <>
struct RowMapping<bool> {
  static void Fill(const MvcSQLite::Query& q, bool& v) { v = q.GetInt(0) != 0; }
};
template <>
struct RowMapping<CString> {
  static void Fill(const MvcSQLite::Query& q, CString& v) { v = q.GetText(0); }
};
template <>
struct RowMapping<std::pair<int32_t, CString>> {
  static void Fill(const MvcSQLite::Query& q, std::pair<int32_t, CString>& v) {
    v.first = q.GetInt(0);
    v.second = q.GetText(1);
  }
};
template <>
struct RowMapping<std::pair<CString, CString>> {
  static void Fill(const MvcSQLite::Query& q, std::pair<CString, CString>& v) {
    v.first = q.GetText(0);
    v.second = q.GetText(1);
  }
};
template <>
struct RowMapping<std::pair<int32_t, double>> {
  static void Fill(const MvcSQLite::Query& q, std::pair<int32_t, double>& v) {
    v.first = q.GetInt(0);
    v.second = q.GetDouble(1);
  }
};
template <>
struct RowMapping<std::tuple<int32_t>> {
  static void Fill(const MvcSQLite::Query& q, std::tuple<int32_t>& v) { std::get<0>(v) = q.GetInt(0); }
};
template <>
struct RowMapping<std::tuple<int32_t, double>> {
  static void Fill(const MvcSQLite::Query& q, std::tuple<int32_t, double>& v) {
    std::get<0>(v) = q.GetInt(0);
    std::get<1>(v) = q.GetDouble(1);
  }
};
template <>
struct RowMapping<std::tuple<int32_t, CString>> {
  static void Fill(const MvcSQLite::Query& q, std::tuple<int32_t, CString>& v) {
    std::get<0>(v) = q.GetInt(0);
    std::get<1>(v) = q.GetText(1);
  }
};
template <>
struct RowMapping<std::tuple<int32_t, int32_t, CString>> {
  static void Fill(const MvcSQLite::Query& q, std::tuple<int32_t, int32_t, CString>& v) {
    std::get<0>(v) = q.GetInt(0);
    std::get<1>(v) = q.GetInt(1);
    std::get<2>(v) = q.GetText(2);
  }
};
template <>
struct RowMapping<std::tuple<int32_t, int32_t, int32_t>> {
  static void Fill(const MvcSQLite::Query& q, std::tuple<int32_t, int32_t, int32_t>& v) {
    std::get<0>(v) = q.GetInt(0);
    std::get<1>(v) = q.GetInt(1);
    std::get<2>(v) = q.GetInt(2);
  }
};

// Columns of "SELECT * FROM CustomOperation": unit_type is the eighth column although it is the fifth
// field, and the multibody table has no ninth column (material_class then reads as empty).
template <>
struct RowMapping<CustomOperationInfo> {
  static void Fill(const MvcSQLite::Query& q, CustomOperationInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.type = q.GetInt(2);
    v.cost = q.GetDouble(3);
    v.unit_type = q.GetInt(7);
    v.setup_cost = q.GetDouble(4);
    v.setup_distribution = q.GetInt(5);
    v.always_include = q.GetInt(6) != 0;
    v.material_class = q.GetText(8);
  }
};

// Material id, name, library material name, mv_id, density, class name, library name: the full
// material record of the machining and the sheet-metal kinds alike.
template <class T>
struct MaterialFullRowMapping {
  static void Fill(const MvcSQLite::Query& q, T& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.specific_name = q.GetText(2);
    v.mv_id = q.GetInt(3);
    v.density = q.GetDouble(4);
    v.general_name = q.GetText(5);
    v.material_db_name = q.GetText(6);
  }
};

// id, name, setup_distribution, setup_cost, always_include
template <>
struct RowMapping<SetupCostInfo> {
  static void Fill(const MvcSQLite::Query& q, SetupCostInfo& v) {
    v.id = q.GetInt(0);
    v.name = q.GetText(1);
    v.setup_distribution = q.GetInt(2);
    v.setup_cost = q.GetDouble(3);
    v.always_include = q.GetInt(4) != 0;
  }
};

}  // namespace Weldment
