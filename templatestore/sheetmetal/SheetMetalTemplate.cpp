// The sheet-metal template: its kind description and every query and write of its interface.
#include "sheetmetal/SheetMetalTemplate.h"

#include <array>
#include <string>
#include <type_traits>

#include "LibraryMaterialImport.h"
#include "ReducedCopy.h"
#include "TemplateBusyException.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/KeptStatementReader.h"
#include "mvuPathHelpers.h"
#include "sheetmetal/SheetMetalRowMapping.h"
#include "sqlite/Query.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/SQLiteConnection.h"

namespace Weldment {

namespace {

// Reads and writes the sheet-metal template's SQLite tables through m_frame, which holds the
// working database, and turns rows into records with the RowMapping specialisations. Lookups that
// a recalculation repeats run on statements kept prepared in m_lookups, by way of KeptRow and
// KeptValue; the other reads use m_frame's own calls. Writes go through Write or WriteKept, which
// throw unless the step ends in SQLITE_DONE. Kept statements belong to one connection, so
// m_lookups is cleared before the working database is replaced. An id of 0 means a new row in the
// setters and, in many queries, a filter left out.
constexpr auto Must = &TemplateFrame::MustBind;
constexpr auto BindIdOrNull = &TemplateFrame::BindIdOrNull;

// Writes the one header row of a new template; Kind() hands this function over as a callback. The
// values go in by position, so the four literal zeros fill columns 6 to 9: default_cut,
// default_bend, default_hem and read_only. The order has to agree with the column numbers in
// RowMapping of mvcTemplateInfo, or a new template would be read back with its fields mixed up.
void InsertSheetMetalHeader(sqlite3* working) {
  MvcSQLite::Statement insert;
  if (insert.Prepare(working,
                     u"INSERT INTO Template VALUES ( @version, @units, @input_method, @currency_name, @currency_code, "
                     u"@delimiter, 0, 0, 0, 0,@doc_type, @protected_copy,@markup_discount,@markup_discount_type,"
                     u"@markup_discount_show, @show_detailed_costing_data);") != SQLITE_OK) {
    throw TemplateErrorException("cannot insert the header of a new sheet-metal template");
  }
  insert.BindInt("@version", 6);
  insert.BindInt("@units", 0);
  insert.BindInt("@input_method", 0);
  insert.BindText("@currency_name", CString());
  insert.BindText("@currency_code", CString());
  insert.BindInt("@delimiter", 0);
  insert.BindInt("@doc_type", 1);
  insert.BindInt("@protected_copy", 0);
  insert.BindDouble("@markup_discount", 0.0);
  insert.BindInt("@markup_discount_type", 0);
  insert.BindInt("@markup_discount_show", 0);
  insert.BindInt("@show_detailed_costing_data", 1);
  // An INSERT yields no rows, so SQLITE_DONE is the one result that means the header was stored.
  if (insert.Step() != SQLITE_DONE)
    throw TemplateErrorException("cannot insert the header of a new sheet-metal template");
}

// The Template column of a default-operation kind; null for an unknown kind.
const char16_t* DefaultOperationColumn(int32_t kind) {
  // Kind 2 has no column and gives null. So does 16, which both callers catch with an error of its
  // own.
  switch (kind) {
    case 1:
      return u"default_cut";
    case 4:
      return u"default_bend";
    case 8:
      return u"default_hem";
    default:
      return nullptr;
  }
}

// No layout has ever had a column for the punch default.
[[noreturn]] void ThrowNoPunchDefault() {
  throw TemplateErrorException("sheet-metal templates keep no default punch operation");
}

// " Operation.type = 1 OR Operation.type = 2" for the set 3; a set of none of the codes has no filter,
// which no query can be built on.
CString TypeFilter(int32_t typeSet, const char16_t* table) {
  // The result is a bare chain of OR terms with a space in front. A caller that adds it to other
  // conditions has to put it in brackets: AND binds tighter than OR, so without them the second
  // type would slip past the conditions before it. Bits outside the five codes are ignored.
  CString filter;
  for (int32_t code : {1, 2, 4, 8, 16}) {
    // For the set 12, codes 1 and 2 are skipped, 4 starts the text, 8 is joined to it with OR, and
    // 16 is skipped.
    if ((typeSet & code) == 0) continue;
    if (!filter.IsEmpty()) filter += u" OR";
    CString part;
    part.Format(u" %s.type = %i", table, code);
    filter += part;
  }
  if (filter.IsEmpty()) throw TemplateErrorException("an operation type set holds no known operation type");
  return filter;
}

// The operations of a type set, one text for each set of the five types, built on first use and kept for
// the program's life: kept statements know their texts by address.
const CString& OperationsOfTypes(int32_t typeSet) {
  // 31 is 1 + 2 + 4 + 8 + 16, so a set of known types is its own index into an array of 32 texts.
  constexpr int32_t kKnownTypes = 31;
  static const std::array<CString, kKnownTypes + 1> texts = [] {
    std::array<CString, kKnownTypes + 1> all;
    // The loop starts at 1 because TypeFilter throws for the empty set. Place 0 stays an empty
    // text, and the check on known below keeps it from being handed out.
    for (int32_t set = 1; set <= kKnownTypes; ++set)
      all[static_cast<size_t>(set)] = u"SELECT * FROM Operation WHERE " + TypeFilter(set, u"Operation") + u";";
    return all;
  }();
  // Unknown bits are dropped before the lookup, which also keeps the index within the array: 33
  // gives the text of set 1, while 32 alone leaves 0 and throws.
  const int32_t known = typeSet & kKnownTypes;
  if (!known) throw TemplateErrorException("an operation type set holds no known operation type");
  return texts[static_cast<size_t>(known)];
}

// An integer needs no quoting, so it may stand in the SQL text itself; names are bound as
// parameters. Each value makes a different text, which is why texts built this way go to m_frame
// and not to the kept lookups.
CString Formatted(const char16_t* format, int32_t value) {
  CString text;
  text.Format(format, value);
  return text;
}

// The format in use, %f, writes six decimals and no exponent: 1219.2 becomes 1219.200000.
CString FormattedSize(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

// For statements that name all four parts of a price key; a text without one of these names is
// refused by Must. The sizes are compared with = in the queries, so the key has to carry the sizes
// as they are stored, not rounded ones.
void BindCostKey(MvcSQLite::Statement& s, const mvcMaterialCostKey& key) {
  Must(s.BindInt("@material_id", key.material_id));
  Must(s.BindInt("@thickness_id", key.thickness_id));
  Must(s.BindDouble("@xDim", key.x_dimension));
  Must(s.BindDouble("@yDim", key.y_dimension));
}

// The kept lookups bind by the places found when they were prepared: finding a place by its name is a
// scan of the statement's names per value, as long as the lookup's own seek. A text that lacks a name
// (place 0) is refused, as binding it by name is.
void BindIntAt(KeptStatement& k, int at, int32_t value) {
  // SQLite itself answers SQLITE_RANGE for a place that does not exist, so a missing name and a
  // bad place reach Must as the same kind of error.
  Must(at == 0 ? SQLITE_RANGE : MvcSQLite::SQLite().sqlite3_bind_int(k.query.GetHandle(), at, value));
}

void BindDoubleAt(KeptStatement& k, int at, double value) {
  Must(at == 0 ? SQLITE_RANGE : MvcSQLite::SQLite().sqlite3_bind_double(k.query.GetHandle(), at, value));
}

// The kept counterpart of BindCostKey. All four values are set on each call, because a reset
// statement keeps its old bindings and would otherwise mix the last key into this one.
void BindCostKeyAt(KeptStatement& k, const mvcMaterialCostKey& key) {
  BindIntAt(k, k.at.material, key.material_id);
  BindIntAt(k, k.at.thickness, key.thickness_id);
  BindDoubleAt(k, k.at.xDim, key.x_dimension);
  BindDoubleAt(k, k.at.yDim, key.y_dimension);
}

// Sets the three ids of an operation cost and leaves the size places alone, so it suits lookup
// texts that name no sheet size.
void BindOperationKeyAt(KeptStatement& k, int32_t materialId, int32_t thicknessId, int32_t operationId) {
  BindIntAt(k, k.at.material, materialId);
  BindIntAt(k, k.at.thickness, thicknessId);
  BindIntAt(k, k.at.operation, operationId);
}

// Used by the writes and existence checks that prepare by name; the kept value lookups use
// BindOperationKeyAt.
void BindOperationKey(MvcSQLite::Statement& s, int32_t materialId, int32_t thicknessId, int32_t operationId) {
  Must(s.BindInt("@material_id", materialId));
  Must(s.BindInt("@thickness_id", thicknessId));
  Must(s.BindInt("@operation_id", operationId));
}

// The price-table query up to its filters.
CString MaterialCostTableBase(bool withActualThickness) {
  // Material and Thickness are joined without a condition, so each material is paired with each
  // thickness, and the LEFT JOIN adds the prices where there are some. With 3 materials and 4
  // thicknesses there are at least 12 rows, and an unpriced pair has NULL in the MC columns. A
  // pair priced in two sheet sizes gives two rows.
  CString sql = u"SELECT M.id, T.id, MC.x_dimension, MC.y_dimension, G.id, G.name, M.name, T.value, ";
  // The extra column goes before the stock type and cost, which is the order RowMapping of
  // MaterialCostRowWithActualThickness counts on. The flag therefore has to agree with the record
  // type the caller reads.
  if (withActualThickness) sql += u"MC.actual_thickness, ";
  sql += u"MC.id_stock_type, MC.cost ";
  // The text ends inside the WHERE clause, with a space, so that callers can add conditions
  // beginning with AND before they close it with ORDER BY.
  sql +=
      u"FROM  Material AS  M JOIN Thickness AS T  LEFT JOIN MaterialCost AS MC ON ( M.id = MC.material_id AND "
      u"T.id = MC.thickness_id ), Specific AS S, General AS G WHERE M.specific_id = S.id AND S.general_id = G.id ";
  return sql;
}

// The table cut down to one price key. All four conditions are on MaterialCost columns, and NULL
// equals nothing, so the unpriced pairs that the LEFT JOIN produces drop out.
CString MaterialCostTableForKey(bool withActualThickness, const mvcMaterialCostKey& key) {
  CString sql = MaterialCostTableBase(withActualThickness);
  sql += Formatted(u" AND MC.material_id = %I32i ", key.material_id);
  sql += Formatted(u" AND MC.thickness_id = %I32i ", key.thickness_id);
  sql += FormattedSize(u" AND MC.x_dimension = %f ", key.x_dimension);
  sql += FormattedSize(u" AND MC.Y_dimension = %f ", key.y_dimension);
  sql += u"ORDER BY G.name, M.name;";
  return sql;
}

// Each filter is skipped when it is 0, and with four zeros the full table comes back. For class 2
// and thickness 5 the text gains AND G.id = 2 AND T.id = 5.
CString MaterialCostTableFor(bool withActualThickness, int32_t classId, int32_t materialId, int32_t thicknessId,
                             int32_t stockType) {
  CString sql = MaterialCostTableBase(withActualThickness);
  if (classId != 0) sql += Formatted(u"AND G.id = %I32i ", classId);
  if (materialId != 0) sql += Formatted(u"AND M.id = %I32i ", materialId);
  if (thicknessId != 0) sql += Formatted(u"AND T.id = %I32i ", thicknessId);
  // This is the one filter on a price column: setting it also removes the unpriced pairs, whose
  // stock type is NULL. The three filters above keep them.
  if (stockType != 0) sql += Formatted(u"AND MC.id_stock_type = %I32i ", stockType);
  sql += u"ORDER BY G.name, M.name;";
  return sql;
}

// The price table's priced rows, in the full table's order (thicknesses of one material as the full table lists
// them). Filters of 0 are left out; the others are bound.
CString PricedMaterialCostTable(bool withActualThickness, int32_t classId, int32_t materialId, int32_t thicknessId,
                                int32_t stockType) {
  // Starts from MaterialCost with inner joins, so the rows grow with the number of prices and not
  // with materials times thicknesses. The SELECT list has to stay the same as in
  // MaterialCostTableBase, since the same row mappings read it.
  CString sql = u"SELECT M.id, T.id, MC.x_dimension, MC.y_dimension, G.id, G.name, M.name, T.value, ";
  if (withActualThickness) sql += u"MC.actual_thickness, ";
  // WHERE 1 is true for each row and is there so that every filter below can begin with AND,
  // whichever of them comes first.
  sql +=
      u"MC.id_stock_type, MC.cost FROM MaterialCost AS MC JOIN Material AS M ON M.id = MC.material_id JOIN Thickness "
      u"AS T ON T.id = MC.thickness_id JOIN Specific AS S ON M.specific_id = S.id JOIN General AS G ON S.general_id = "
      u"G.id WHERE 1 ";
  // A filter's name enters the text under the same test that BindPriceFilters uses to bind it. The
  // two have to change together: a name bound but not in the text is refused, and one in the text
  // but not bound is NULL and matches nothing.
  if (classId != 0) sql += u"AND G.id = @class_id ";
  if (materialId != 0) sql += u"AND M.id = @material_id ";
  if (thicknessId != 0) sql += u"AND T.id = @thickness_id ";
  if (stockType != 0) sql += u"AND MC.id_stock_type = @stock_type ";
  // Ids and rowid follow the names to settle ties, so that rows with equal names come in a fixed
  // order.
  sql += u"ORDER BY G.name, M.name, M.id, T.id, MC.rowid;";
  return sql;
}

// The filters shared by the operation-cost table and the missing-cost query.
CString OperationCostFilters(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t operationId,
                             int32_t typeSet) {
  // The text begins with AND, so it has to follow a WHERE condition, and it ends the statement
  // with ORDER BY and a semicolon, so nothing can be added after it. Material 7 with type set 3
  // gives AND Material.id = 7 and then the two types in brackets.
  CString sql;
  if (classId != 0) sql += Formatted(u"AND General.id = %I32i ", classId);
  if (materialId != 0) sql += Formatted(u"AND Material.id = %I32i ", materialId);
  if (thicknessId != 0) sql += Formatted(u"AND Thickness.id = %I32i ", thicknessId);
  // A given operation wins over the type set, which is then not looked at. With no operation the
  // set has to hold a known type, or TypeFilter throws.
  if (operationId != 0) {
    sql += Formatted(u"AND Operation.id = %I32i ", operationId);
  } else {
    sql += u"AND (" + TypeFilter(typeSet, u"Operation") + u") ";
  }
  sql += u"ORDER BY General.name, Material.name;";
  return sql;
}

}  // namespace

// Both constructors pass this description to the frame. It is built once, on first use, and lives
// until the program ends, so a reference to it stays valid for any template.
const TemplateKindInfo& SheetMetalTemplate::Kind() {
  static const TemplateKindInfo kind{0,
                                     1,
                                     6,
                                     113,
                                     {0, 128, 130, 137, 140, 142, 144},
                                     {u"MaterialDb", u"General", u"Specific", u"Material", u"Thickness", u"Operation",
                                      u"OperationCost", u"MaterialCost", u"CustomOperation", u"Template"},
                                     &MvcSQLite::StoreScripts(),
                                     &InsertSheetMetalHeader,
                                     kSheetMetalUndoPolicy};
  return kind;
}

// A prepared statement can run only on the connection it was made for. The hook drops the kept
// lookups before the frame swaps that connection, and the next lookup prepares them again on the
// new one.
SheetMetalTemplate::SheetMetalTemplate(TemplateManagerInterface* manager) : FramedTemplate(Kind(), manager) {
  m_frame.SetBeforeWorkingReplaced([this] { m_lookups.Clear(); });
}

SheetMetalTemplate::SheetMetalTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode)
    : FramedTemplate(Kind(), manager, path, openMode) {
  // Each constructor has to set this hook itself; without it, templates opened from a path would
  // go on using statements of a replaced connection.
  m_frame.SetBeforeWorkingReplaced([this] { m_lookups.Clear(); });
}

// ---- helpers ----

template <class T, class Bind>
bool SheetMetalTemplate::KeptRow(const CString& sql, T& row, const Bind& bind) {
  // The statement is fetched by its text, bound, stepped once, read and reset. The text has to
  // live as long as the program, since its address identifies the statement, and a temporary could
  // come to lie where another text lay. Bound values survive a reset, so bind has to set each
  // parameter every time, or values from the lookup before would take part in this one.
  KeptStatement* kept = m_lookups.Get(m_frame.Working(), sql);
  if (!kept) throw TemplateErrorException("a template query could not be prepared: " + sql.ToUtf8());
  // Two forms of binder are accepted: one taking KeptStatement& binds by place, one taking
  // Statement& binds by name. The compiler picks the branch from the binder's parameter, so a call
  // costs no test.
  if constexpr (std::is_invocable_v<const Bind&, KeptStatement&>)
    bind(*kept);
  else
    bind(kept->query);
  const bool found = kept->query.Step() == SQLITE_ROW;
  // The row is filled only on a hit, so what the caller put there before the call survives a miss.
  // KeptValue gets its fallback this way.
  if (found) RowMapping<T>::Fill(kept->query, row);
  // Ends the read. A statement left standing on a row would hold its read transaction open, and
  // SQLite would refuse the next call's binds. It has to come after Fill, because the column
  // values are gone once the statement is reset.
  kept->query.Reset();
  return found;
}

// Reads one column of the first row, with fallback as the answer when there is no row. Where the
// fallback is 0, a stored 0 and a missing row look alike to the caller; the Exists methods tell
// them apart.
template <class T, class Bind>
T SheetMetalTemplate::KeptValue(const CString& sql, T fallback, const Bind& bind) {
  T value = fallback;
  KeptRow(sql, value, bind);
  return value;
}

// A lookup text built once and kept for the program's life: the kept statements are known by its address.
#define KEPT_LOOKUP(text)                    \
  ([]() -> const CString& {                  \
    static const CString kept_text = (text); \
    return kept_text;                        \
  }())

// Any result but SQLITE_DONE becomes TemplateBusyException, a broken constraint as well as a lock,
// so the type of the exception does not tell the cause. An UPDATE or DELETE that matches no row
// still ends in SQLITE_DONE and passes as done. Where bind is nullptr, the text has to carry its
// values already.
void SheetMetalTemplate::Write(const char16_t* sql, const Binder& bind) {
  if (m_frame.Write(sql, bind) != SQLITE_DONE) throw TemplateBusyException();
}

// Keeps the promises of Write for statements that are run many times over, where preparing the
// same text again for each row would add up.
void SheetMetalTemplate::WriteKept(const char16_t* sql, const Binder& bind) {
  if (m_frame.WriteKept(sql, bind) != SQLITE_DONE) throw TemplateBusyException();
}

// ---- header row ----

bool SheetMetalTemplate::IsProtectedCopy() {
  // Takes one flag from the kept header lookup, so that asking often does not prepare a query each
  // time. If there is no header row, the answer is the value a fresh mvcTemplateInfo holds.
  mvcTemplateInfo info;
  GetTemplateInfo(info);
  return info.protected_copy;
}

bool SheetMetalTemplate::GetShowDetailedCostingData() {
  mvcTemplateInfo info;
  GetTemplateInfo(info);
  return info.show_detailed_costing_data;
}

std::shared_ptr<SheetMetalTemplateInterface> SheetMetalTemplate::SaveAs(const CString& path, bool asProtectedCopy,
                                                                        bool showDetailedCostingData) {
  // A save that reports failure and an exception, whether from the save or from opening the new
  // file, both end in nullptr, so the caller has one case to test. On success the new file comes
  // back as a template of its own, open for editing under the same manager.
  try {
    if (m_frame.SaveAs(path, asProtectedCopy, showDetailedCostingData)) {
      return std::make_shared<SheetMetalTemplate>(m_frame.GetManager(), path, OpenEdit);
    }
  } catch (const std::exception&) {
  }
  return nullptr;
}

// Writes six columns of the header. The default operations, the flags and the markup columns keep
// their values, even where info holds something else for them. There is no WHERE, as Template is
// treated as a table of one row.
void SheetMetalTemplate::SetTemplateInfo(const mvcTemplateInfo& info) {
  MvcSQLite::Statement update;
  if (update.Prepare(m_frame.Working(),
                     u"UPDATE Template SET version = @version, units = @units, input_method = @input_method, "
                     u"currency_name = @currency_name, currency_code = @currency_code, delimiter = @delimiter;",
                     true) != SQLITE_OK) {
    throw TemplateBusyException();
  }
  update.BindInt("@version", info.version);
  update.BindInt("@units", info.units);
  update.BindInt("@input_method", info.input_method);
  update.BindText("@currency_name", info.currency_name);
  update.BindText("@currency_code", info.currency_code);
  update.BindInt("@delimiter", info.delimiter);
  if (m_frame.StepWrite(update) != SQLITE_DONE) throw TemplateBusyException();
}

void SheetMetalTemplate::SetDefaultOperation(int32_t kind, int32_t operationId) {
  const char16_t* column = DefaultOperationColumn(kind);
  // Tested before the null column, which 16 would give as well, so that the punch gets its own
  // message. Any other kind without a column throws the general one.
  if (kind == 16) ThrowNoPunchDefault();
  if (!column) throw TemplateErrorException("unknown default-operation kind " + std::to_string(kind));
  CString sql;
  // SQL parameters stand for values, not for column names, so the column comes from the fixed list
  // in DefaultOperationColumn. Kind 4 with operation 12 gives UPDATE Template SET default_bend =
  // 12;.
  sql.Format(u"UPDATE Template SET %s = %I32i;", column, operationId);
  Write(sql, nullptr);
}

CString SheetMetalTemplate::GetTemplatePath() { return mvuRemoveInvalidFileNameChars(m_frame.GetTemplatePath()); }

// Kept: every cut path asks it twice in each recalculation.
int32_t SheetMetalTemplate::GetInputMethod() {
  // The text has no parameters, so the binder is empty. A template without a header row answers 0.
  return KeptValue<int32_t>(KEPT_LOOKUP(u"SELECT input_method FROM template;"), 0, [](MvcSQLite::Statement&) {});
}

// Kept: a recalculation asks for the header (its units, its delimiter) several times over.
void SheetMetalTemplate::GetTemplateInfo(mvcTemplateInfo& info) {
  // The SELECT * has to keep the table's own column order, since the mapping counts columns.
  // Without a header row, info stays as the caller passed it.
  KeptRow(KEPT_LOOKUP(u"SELECT * FROM Template;"), info, [](MvcSQLite::Statement&) {});
}

int32_t SheetMetalTemplate::GetDefaultOperation(int32_t kind) {
  // An unknown kind other than 16 is not an error when reading: it gives 0, the value a new
  // template's default columns hold too. SetDefaultOperation throws for the same kind.
  if (kind == 16) ThrowNoPunchDefault();
  const char16_t* column = DefaultOperationColumn(kind);
  if (!column) return 0;
  CString sql;
  sql.Format(u"SELECT %s FROM Template;", column);
  // The text differs by kind and is built on each call, so it has no lasting address and cannot go
  // through KeptValue.
  return m_frame.ReadValue<int32_t>(sql, 0);
}

// A missing header row throws here, where GetInputMethod and the markup getters fall back to 0.
// Units of 0 are what InsertSheetMetalHeader writes, so a silent 0 could not be told from a real
// setting.
UnitSystemEnum SheetMetalTemplate::GetUnits() {
  int32_t units = 0;
  if (!m_frame.Read<int32_t>(u"SELECT units FROM Template;")->ReadNext(units)) {
    throw TemplateErrorException("the sheet-metal template has no header row: " + m_frame.GetTemplatePath().ToUtf8());
  }
  return static_cast<UnitSystemEnum>(units);
}

double SheetMetalTemplate::GetMarkupDiscount() {
  return m_frame.ReadValue<double>(u"SELECT markup_discount FROM Template;", 0.0);
}

void SheetMetalTemplate::SetMarkupDiscount(double value) {
  CString sql;
  // The value goes into the text with six decimals: 12.5 is written as 12.500000.
  sql.Format(u"UPDATE Template SET markup_discount = %f;", value);
  Write(sql, nullptr);
}

int32_t SheetMetalTemplate::GetMarkupDiscountType() {
  return m_frame.ReadValue<int32_t>(u"SELECT markup_discount_type FROM Template;", 0);
}

void SheetMetalTemplate::SetMarkupDiscountType(int32_t value) {
  Write(Formatted(u"UPDATE Template SET markup_discount_type = %I32i;", value), nullptr);
}

int32_t SheetMetalTemplate::GetMarkupDiscountShow() {
  return m_frame.ReadValue<int32_t>(u"SELECT markup_discount_show FROM Template;", 0);
}

void SheetMetalTemplate::SetMarkupDiscountShow(int32_t value) {
  Write(Formatted(u"UPDATE Template SET markup_discount_show = %I32i;", value), nullptr);
}

// The flag is stored as 1 or 0. The next IsProtectedCopy sees the change without any clearing of
// m_lookups, because a kept statement holds no rows and reads the table again at each step.
void SheetMetalTemplate::SetProtectedCopy(bool value) {
  Write(Formatted(u"UPDATE Template SET protected_copy = %I32i;", value ? 1 : 0), nullptr);
}

// Goes through the kept header lookup, so it costs one step of a prepared statement and not a new
// query.
int32_t SheetMetalTemplate::GetDelimiter() {
  mvcTemplateInfo info;
  GetTemplateInfo(info);
  return info.delimiter;
}

// ---- custom operations and setup costs ----

void SheetMetalTemplate::SetCustomOperation(CustomOperationInfo& info) {
  // REPLACE removes a row that has the same id and inserts the new one, so one statement serves
  // both adding and changing. The whole row is written, which means that each field of info has to
  // be filled in, also when a single one changes.
  Write(
      u"REPLACE INTO CustomOperation VALUES ( @id, @name, @type, @cost, @setup_cost, @setup_distribution, "
      u"@always_include, @unit_type, @material_class);",
      [&](MvcSQLite::Statement& s) {
        TemplateFrame::BindCustomOperation(s, info);
        // The shared binder runs first; the setup distribution, bound as a double, and the
        // material class are added here.
        Must(s.BindDouble("@setup_distribution", static_cast<double>(info.setup_distribution)));
        Must(s.BindText("@material_class", info.material_class));
      });
  // An id of 0 asks for a new row, and the id SQLite gave it is handed back in info. It has to be
  // read straight after the write, before another insert moves it on.
  if (info.id == 0) info.id = m_frame.LastInsertId();
}

// The match is by exact name and not by id, so every row of that name gets the class, and a name
// without a row changes nothing and raises no error.
void SheetMetalTemplate::SetCustomOperationMaterialClass(const CString& materialClass, const CString& name) {
  Write(u"UPDATE CustomOperation SET material_class = @material_class WHERE name = @name;",
        [&](MvcSQLite::Statement& s) {
          Must(s.BindText("@material_class", materialClass));
          Must(s.BindText("@name", name));
        });
}

void SheetMetalTemplate::SetSetupCost(SetupCostInfo& info) {
  // A setup cost is a CustomOperation row with type 0 and cost 0.0. Columns not in the list get
  // their defaults, and because REPLACE inserts a new row, that also holds for a row that had a
  // unit type or material class before.
  Write(
      u"REPLACE INTO CustomOperation ( id, name, type, cost, setup_cost, setup_distribution, always_include ) "
      u"VALUES ( @id, @name, 0, 0.0, @setup_cost, @setup_distribution, @always_include );",
      [&](MvcSQLite::Statement& s) {
        // BindIdOrNull handles the new row, whose id is 0 until the insert; the line after the
        // write then puts the given id into info.
        BindIdOrNull(s, info.id);
        Must(s.BindText("@name", info.name));
        Must(s.BindDouble("@setup_cost", info.setup_cost));
        Must(s.BindInt("@setup_distribution", info.setup_distribution));
        Must(s.BindInt("@always_include", info.always_include ? 1 : 0));
      });
  if (info.id == 0) info.id = m_frame.LastInsertId();
}

void SheetMetalTemplate::DeleteCustomOperation(int32_t id) {
  Write(u"DELETE FROM CustomOperation WHERE id = @id;", [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// Setup costs live in the CustomOperation table and share its ids, so the same DELETE serves both.
void SheetMetalTemplate::DeleteSetupCost(int32_t id) { DeleteCustomOperation(id); }

// When no row has the name, materialClass keeps what the caller put in it. If several rows have
// it, the first one read decides.
void SheetMetalTemplate::GetCustomOperationMaterialClass(const CString& name, CString& materialClass) {
  m_frame
      .Read<CString>(u"SELECT CustomOperation.material_class FROM CustomOperation WHERE CustomOperation.name = @name;",
                     [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); })
      ->ReadNext(materialClass);
}

// The condition lets through rows with a positive setup cost or a cost of zero or more. A row from
// SetSetupCost has cost 0.0 and is therefore listed even when its setup cost is 0.
SheetMetalReader<SetupCostInfo> SheetMetalTemplate::GetSetupCosts() {
  return m_frame.Read<SetupCostInfo>(
      u"SELECT id, name, setup_distribution, setup_cost, always_include FROM CustomOperation WHERE setup_cost > 0.0 OR "
      u"cost >= 0.0;");
}

std::unique_ptr<SetupCostInfo> SheetMetalTemplate::GetSetupCost(int32_t id) {
  return m_frame.GetSetupCost(id);
}

// Only the stored name is trimmed, so the caller has to pass a name without outer blanks: a stored
// name with a trailing blank is found by the bare name, but the bare name is not found by one with
// a blank. Rows with a cost, and rows whose setup cost is 0, do not count.
bool SheetMetalTemplate::SetupCostNameExists(const CString& name) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM CustomOperation WHERE TRIM(CustomOperation.name) = @name AND "
      u"CustomOperation.cost = 0 AND CustomOperation.setup_cost <> 0);",
      [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

// Wider than SetupCostNameExists: any row of the table counts, setup costs included, since they
// share it. The stored name is trimmed and the argument is not.
bool SheetMetalTemplate::CustomOperationNameExists(const CString& name) {
  return m_frame.ReadExists(u"SELECT EXISTS(SELECT 1 FROM CustomOperation WHERE TRIM(CustomOperation.name) = @name);",
                            [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

SheetMetalReader<CustomOperationInfo> SheetMetalTemplate::GetAllCustomOperations() {
  return m_frame.Read<CustomOperationInfo>(u"SELECT * FROM CustomOperation;");
}

// Compares the stored name as it is, without TRIM, so a name that CustomOperationNameExists
// reports can still give 0 here if it was stored with outer blanks.
int32_t SheetMetalTemplate::GetCustomOperationId(const CString& name) {
  return m_frame.ReadValue<int32_t>(u"SELECT id FROM CustomOperation WHERE name = @name;", 0,
                                    [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

// ---- rules ----

CString SheetMetalTemplate::GetRuleName(int32_t ruleId) {
  // A rule that does not exist and a query that fails both give an empty name, so the caller needs
  // no error handling but cannot tell the two apart.
  try {
    return m_frame.ReadValue<CString>(u"SELECT name FROM RuleStructureTable WHERE id = @ruleId;", CString(),
                                      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@ruleId", ruleId)); });
  } catch (const TemplateErrorException&) {
    return CString();
  }
}

// Name, category and structure all have to agree; 0 means that no rule matches.
int32_t SheetMetalTemplate::GetRuleId(const mvcRuleStructureInfo& rule) {
  return m_frame.ReadValue<int32_t>(
      u"SELECT id FROM RuleStructureTable   WHERE name = @name AND category = @category AND  structure = @structure ;",
      0, [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@name", rule.name));
        Must(s.BindInt("@category", rule.category));
        Must(s.BindInt("@structure", rule.structure));
      });
}

std::unique_ptr<mvcRuleParametersInfo> SheetMetalTemplate::GetRuleParameters(int32_t ruleId) {
  return m_frame.ReadRecord<mvcRuleParametersInfo>(u"SELECT * FROM RuleParameters WHERE  RuleID = @RuleId;",
                                                   [&](MvcSQLite::Statement& s) {
                                                     // For rule 0 the parameter is left unbound, which
                                                     // SQLite takes as NULL. No comparison with NULL is
                                                     // true, so the query finds nothing and no record
                                                     // comes back.
                                                     if (ruleId != 0) Must(s.BindInt("@RuleId", ruleId));
                                                   });
}

// A table scan, like the by-rule query on a table without an index on RuleID.
SheetMetalReader<mvcRuleParametersInfo> SheetMetalTemplate::GetAllRuleParameters() {
  return m_frame.Read<mvcRuleParametersInfo>(u"SELECT * FROM RuleParameters ORDER BY rowid;");
}

// Selects the columns in the order RowMapping of mvcRuleStructureInfo counts on: id, name,
// category, structure.
SheetMetalReader<mvcRuleStructureInfo> SheetMetalTemplate::GetRules() {
  return m_frame.Read<mvcRuleStructureInfo>(u"SELECT id,name, category, structure FROM RuleStructureTable;");
}

// Names the rule's own row only; the rule's parameter rows are the business of
// DeleteRuleParameters, which takes the same rule id.
void SheetMetalTemplate::DeleteRule(int32_t id) {
  Write(u"DELETE FROM RuleStructureTable WHERE id = @id;",
        [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// The argument is the id of the rule, not of a parameter row, so one call takes out all parameters
// of that rule.
void SheetMetalTemplate::DeleteRuleParameters(int32_t ruleId) {
  Write(u"DELETE FROM RuleParameters WHERE RuleId = @id;",
        [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", ruleId)); });
}

// An exact comparison without TRIM, unlike the name checks for materials and operations.
bool SheetMetalTemplate::RuleNameExists(const CString& name) {
  return m_frame.ReadExists(u"SELECT EXISTS(SELECT 1 FROM RuleStructureTable WHERE name = @ruleName );",
                            [&](MvcSQLite::Statement& s) { Must(s.BindText("@ruleName", name)); });
}

// A range of the names' unique index: every name from "stem " up to "stem!" begins with "stem ". Kept
// prepared: a pasted block asks once per rule.
std::vector<CString> SheetMetalTemplate::GetRuleNamesOfStem(const CString& stem) {
  std::vector<CString> names;
  m_frame.ReadRowsKept(
      u"SELECT name FROM RuleStructureTable WHERE name >= @from AND name < @to;",
      [&](MvcSQLite::Statement& s) {
        // A blank is character 32 and the exclamation mark 33, so the two bounds enclose just the
        // names that go on with a blank. For the stem Rule, the name Rule 2 lies inside, while
        // Rules lies above the upper bound and Rule itself below the lower one.
        Must(s.BindText("@from", stem + u" "));
        Must(s.BindText("@to", stem + u"!"));
      },
      [&](const MvcSQLite::Query& row) { names.push_back(row.GetText(0)); });
  return names;
}

void SheetMetalTemplate::SetRule(mvcRuleStructureInfo& rule) {
  // One binder serves both statements. The id is bound only for the UPDATE, because the INSERT
  // text has no @id and Must refuses a name the text lacks.
  auto bind = [&](MvcSQLite::Statement& s) {
    Must(s.BindText("@name", rule.name));
    Must(s.BindInt("@category", rule.category));
    Must(s.BindInt("@structure", rule.structure));
    if (rule.id != 0) Must(s.BindInt("@id", rule.id));
  };
  // The rule page writes a pasted block one rule at a time: the statements are kept.
  if (rule.id != 0) {
    WriteKept(
        u"UPDATE RuleStructureTable SET  name = @name,  category = @category,  structure = @structure WHERE id = @id; ",
        bind);
    return;
  }
  WriteKept(u"INSERT INTO RuleStructureTable (name,category,structure) VALUES ( @name, @category, @structure);", bind);
  // The caller's rule receives its new id here, so saving the same object again becomes an UPDATE
  // and not a second row.
  rule.id = m_frame.LastInsertId();
}

// An Id of 0 inserts a row and any other changes the row with that Id, moving it to another rule
// if RuleID differs. The parameter is const, so the id of a new row is not handed back.
void SheetMetalTemplate::SetRuleParameter(const mvcRuleParametersInfo& parameters) {
  auto bind = [&](MvcSQLite::Statement& s) {
    Must(s.BindInt("@ParameterNumber", parameters.ParameterNumber));
    Must(s.BindText("@ParameterNames", parameters.ParameterNames));
    Must(s.BindInt("@ParameterType", parameters.ParameterType));
    Must(s.BindText("@ParameterValues", parameters.ParameterValues));
    Must(s.BindInt("@RuleId", parameters.RuleID));
    // As in SetRule, the row's own id is bound only where the text names it, which is the UPDATE.
    if (parameters.Id != 0) Must(s.BindInt("@ParameterId", parameters.Id));
  };
  if (parameters.Id != 0) {
    Write(
        u"UPDATE RuleParameters SET  ParameterNumber = @ParameterNumber,  ParameterNames = @ParameterNames,  "
        u"ParameterType = @ParameterType,  ParameterValues = @ParameterValues, RuleId = @RuleId WHERE Id = "
        u"@ParameterId; ",
        bind);
    return;
  }
  Write(
      u"INSERT INTO RuleParameters (ParameterNumber,ParameterNames,ParameterType,ParameterValues,RuleId) VALUES ( "
      u"@ParameterNumber, @ParameterNames, @ParameterType,@ParameterValues,@RuleId );",
      bind);
}

// Structure 0 leaves the WHERE out and lists the ids of all rules. GetRulesOfStructure treats 0
// the other way and lists none.
SheetMetalReader<int32_t> SheetMetalTemplate::GetRuleIdsOfStructure(int32_t structure) {
  CString sql = u"SELECT id FROM RuleStructureTable ";
  if (structure != 0) sql += Formatted(u" WHERE structure = %I32i", structure);
  sql += u";";
  return m_frame.Read<int32_t>(sql);
}

SheetMetalReader<mvcRuleStructureInfo> SheetMetalTemplate::GetRulesOfStructure(int32_t structure) {
  return m_frame.Read<mvcRuleStructureInfo>(u"SELECT * FROM RuleStructureTable WHERE structure = @structureid ; ",
                                            [&](MvcSQLite::Statement& s) {
                                              // With structure 0 the parameter stays NULL, no row
                                              // equals it, and the reader comes back empty.
                                              if (structure != 0) Must(s.BindInt("@structureid", structure));
                                            });
}

// Answers 0 both for a rule that is not there and for rule 0, whose parameter stays unbound and
// matches no row.
int32_t SheetMetalTemplate::GetRuleStructure(int32_t ruleId) {
  return m_frame.ReadValue<int32_t>(u"SELECT structure FROM RuleStructureTable WHERE id = @ruleId ; ", 0,
                                    [&](MvcSQLite::Statement& s) {
                                      if (ruleId != 0) Must(s.BindInt("@ruleId", ruleId));
                                    });
}

bool SheetMetalTemplate::FindRuleByParameters(mvcRuleParametersInfo parameters, int32_t structure, int32_t& ruleId) {
  // Set before the query so that ruleId has a defined value on every way out.
  ruleId = 0;
  try {
    // Looks for a rule of the given structure that owns a parameter row with the same number,
    // names, type and values. One such row is enough: other parameters of the rule are not
    // compared, and the Id and RuleID in the argument are not used. If several rules fit, the
    // first one read is taken.
    ruleId = m_frame.ReadValue<int32_t>(
        u"SELECT id FROM RuleStructureTable, (SELECT ruleId FROM RuleParameters WHERE ParameterNumber = "
        u"@ParameterNumber AND ParameterNames = @ParameterNames AND ParameterType = @ParameterType AND "
        u"ParameterValues = @ParameterValues) temp WHERE temp.ruleId = RuleStructureTable.id AND "
        u"RuleStructureTable.structure = @ruleStructure;",
        0, [&](MvcSQLite::Statement& s) {
          Must(s.BindInt("@ParameterNumber", parameters.ParameterNumber));
          Must(s.BindText("@ParameterNames", parameters.ParameterNames));
          Must(s.BindInt("@ParameterType", parameters.ParameterType));
          Must(s.BindText("@ParameterValues", parameters.ParameterValues));
          Must(s.BindInt("@ruleStructure", structure));
        });
  } catch (const TemplateErrorException&) {
    ruleId = 0;
  }
  return ruleId != 0;
}

// ---- materials ----

void SheetMetalTemplate::SetMaterial(mvcMaterialFullInfo& info, int32_t existingId) {
  // Puts the material's library entry in place first and gets back the id of its Specific row,
  // which the Material row written below has to point to.
  LibraryMaterialImport library(m_frame);
  int32_t specificId = 0;
  library.Import(LibraryMaterialImport::Of(info), specificId);
  int32_t oldSpecificId = 0;
  if (existingId != 0) {
    // The old link has to be read before the UPDATE overwrites it; afterwards nothing would show
    // which Specific row the material has left.
    oldSpecificId =
        m_frame.ReadValue<int32_t>(u"SELECT specific_id FROM Material WHERE Material.id = @material_id;", 0,
                                   [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", existingId)); });
    info.id = existingId;
  }
  // The binder refers to info.id and specificId and runs inside Write, by which time both have
  // their final values.
  auto bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindInt("@specific_id", specificId));
    Must(s.BindText("@name", info.name));
  };
  // The branch goes by info.id, not by existingId. With existingId 0 but an id in info, that row
  // is updated and the clean-up below is skipped, since no old link was read.
  if (info.id == 0) {
    Write(u"INSERT INTO Material VALUES ( @id, @specific_id, @name );", bind);
    info.id = m_frame.LastInsertId();
    return;
  }
  Write(u"UPDATE Material SET specific_id = @specific_id, name = @name WHERE id = @id;", bind);
  if (oldSpecificId == 0) return;
  // Asked after the UPDATE, so the material's own new link counts. Say material 7 moves from
  // Specific row 3 to 5: row 3 is deleted only if no other material points to it. If the link did
  // not change, the material itself still holds it and nothing is deleted.
  const bool stillUsed =
      m_frame.ReadExists(u"SELECT EXISTS(SELECT 1 FROM Material WHERE Material.specific_id = @specific_id);",
                         [&](MvcSQLite::Statement& s) { Must(s.BindInt("@specific_id", oldSpecificId)); });
  if (!stillUsed) {
    library.Delete(oldSpecificId);
  }
}

void SheetMetalTemplate::RenameMaterial(int32_t id, const CString& name) {
  Write(u"UPDATE Material SET name = @name WHERE id = @id;", [&](MvcSQLite::Statement& s) {
    Must(s.BindText("@name", name));
    Must(s.BindInt("@id", id));
  });
}

void SheetMetalTemplate::DeleteMaterial(int32_t id) {
  Write(u"DELETE FROM Material WHERE id = @id;", [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// The CASE sorts by the library's id: the classes of library 1 come first, those of library 2
// last, and those of any other library in between. Within a library no order is set.
SheetMetalReader<IdNamePair> SheetMetalTemplate::GetMaterialClasses() {
  return m_frame.Read<IdNamePair>(
      u"SELECT General.id, General.name FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id ORDER "
      u"BY CASE MaterialDb.id WHEN 1 THEN 1 WHEN 2 THEN 3 ELSE 2 END; ");
}

// Goes by way of Specific, because a material has no direct link to its class. All materials of
// the class come, with or without a price.
SheetMetalReader<IdNamePair> SheetMetalTemplate::GetMaterialsOfClass(int32_t classId) {
  return m_frame.Read<IdNamePair>(
      u"SELECT M.id, M.name FROM Material AS M JOIN Specific AS S ON M.specific_id = S.id WHERE S.general_id = "
      u"@general_id;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@general_id", classId)); });
}

// Follows the links up from Material to Specific to General. The join with MaterialDb means that a
// class without its library row is not found.
std::unique_ptr<IdNamePair> SheetMetalTemplate::GetMaterialClassOfMaterial(int32_t materialId) {
  return m_frame.ReadRecord<IdNamePair>(
      u"SELECT General.id, General.name FROM MaterialDb, General, Specific, Material WHERE General.material_db_id = "
      u"MaterialDb.id AND Specific.general_id = General.id AND Material.specific_id = Specific.id AND Material.id = "
      u"@material_id;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", materialId)); });
}

namespace {
// The text ends in the ON condition of the last join. A caller may add a WHERE, as GetMaterialFull
// does, or an AND that extends the condition, as GetMaterialsFull does; for inner joins both
// filter the same way.
constexpr const char16_t* kMaterialFullSelect =
    u"SELECT M.id, M.name, S.name, S.mv_id, S.density, G.name, D.name FROM Material AS M JOIN Specific AS S ON "
    u"M.specific_id = S.id JOIN General AS G ON S.general_id = G.id JOIN MaterialDb AS D ON G.material_db_id = D.id ";
}  // namespace

SheetMetalReader<mvcMaterialFullInfo> SheetMetalTemplate::GetMaterialsFull(int32_t classId) {
  CString sql = kMaterialFullSelect;
  // Class 0 lists the materials of all classes.
  if (classId != 0) sql += Formatted(u"AND G.id = %I32i ", classId);
  return m_frame.Read<mvcMaterialFullInfo>(sql);
}

std::unique_ptr<MaterialInfo> SheetMetalTemplate::GetMaterial(int32_t id) {
  return m_frame.ReadRecord<MaterialInfo>(u"SELECT * FROM Material WHERE Material.id = @id;",
                                          [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

std::unique_ptr<mvcMaterialFullInfo> SheetMetalTemplate::GetMaterialFull(int32_t id) {
  const CString sql = CString(kMaterialFullSelect) + u"WHERE M.id = @id;";
  return m_frame.ReadRecord<mvcMaterialFullInfo>(sql, [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// Names are compared exactly, and the library is not part of the question. When two libraries have
// a class and a material of the same names, the first row read is returned.
std::unique_ptr<mvcMaterialFullInfo> SheetMetalTemplate::GetMaterialFullByName(const CString& className,
                                                                               const CString& materialName) {
  return m_frame.ReadRecord<mvcMaterialFullInfo>(
      u"SELECT DISTINCT M.id, M.name, S.name, S.mv_id, S.density, G.name, D.name FROM Material AS M JOIN Specific AS S "
      u"ON M.specific_id = S.id JOIN General AS G ON S.general_id = G.id JOIN MaterialDb AS D ON G.material_db_id = "
      u"D.id WHERE G.name = @general_name AND M.name = @material_name;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@general_name", className));
        Must(s.BindText("@material_name", materialName));
      });
}

// The density is kept on the Specific row, so materials that share one share its density. An
// unknown material gives 0.0, which a caller that divides by it has to expect.
double SheetMetalTemplate::GetMaterialDensity(int32_t id) {
  return m_frame.ReadValue<double>(
      u"SELECT Specific.density FROM Material JOIN Specific ON Material.specific_id = Specific.id WHERE Material.id = "
      u"@id;",
      0.0, [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

std::unique_ptr<NamePair> SheetMetalTemplate::GetMaterialClassAndDatabase(int32_t classId) {
  return m_frame.ReadRecord<NamePair>(
      u"SELECT General.name, MaterialDb.name FROM General, MaterialDb WHERE General.id = @id_general AND "
      u"General.material_db_id = MaterialDb.id;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id_general", classId)); });
}

std::unique_ptr<std::pair<int32_t, int32_t>> SheetMetalTemplate::GetMaterialIds(const CString& libraryName,
                                                                                const CString& className,
                                                                                const CString& specificName) {
  // The pair is created before the query, so the caller gets an object and not null in every case;
  // {0, 0} stands for no match and for a failed query alike.
  auto ids = std::make_unique<std::pair<int32_t, int32_t>>(0, 0);
  try {
    m_frame
        .Read<std::pair<int32_t, int32_t>>(
            u"SELECT G.id, M.id FROM Material AS M, Specific AS S, General AS G, MaterialDb AS D WHERE D.name = "
            u"@material_db_name AND D.id = G.material_db_id AND G.name = @general_name AND G.id = S.general_id AND "
            u"S.name "
            u"= "
            u"@specific_name AND S.id = M.specific_id;",
            [&](MvcSQLite::Statement& s) {
              Must(s.BindText("@material_db_name", libraryName));
              Must(s.BindText("@general_name", className));
              Must(s.BindText("@specific_name", specificName));
            })
        ->ReadNext(*ids);
  } catch (const TemplateErrorException&) {
    *ids = {0, 0};
  }
  return ids;
}

// Needs all four names to agree, from the library down to the material's own name, and gives 0 if
// none does or the query fails. GetMaterialIds leaves the material's own name out.
int32_t SheetMetalTemplate::GetMaterialId(const mvcMaterialFullInfo& names) {
  try {
    return m_frame.ReadValue<int32_t>(
        u"SELECT Material.id FROM Material, Specific, General, MaterialDb WHERE MaterialDb.name = @material_db_name "
        u"AND MaterialDb.id = General.material_db_id AND General.name = @general_name AND General.id = "
        u"Specific.general_id AND Specific.name = @specific_name AND Specific.id = Material.specific_id AND "
        u"Material.name = @material_name;",
        0, [&](MvcSQLite::Statement& s) {
          Must(s.BindText("@material_db_name", names.material_db_name));
          Must(s.BindText("@general_name", names.general_name));
          Must(s.BindText("@specific_name", names.specific_name));
          Must(s.BindText("@material_name", names.name));
        });
  } catch (const TemplateErrorException&) {
    return 0;
  }
}

// Looks in all libraries, so a class and material name found in two of them gives the first row
// read; GetMaterialId is the one that also checks the library.
int32_t SheetMetalTemplate::GetMaterialIdByName(const CString& className, const CString& materialName) {
  return m_frame.ReadValue<int32_t>(
      u"SELECT Material.id FROM Material JOIN Specific ON Material.specific_id = Specific.id JOIN General ON "
      u"Specific.general_id = General.id JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE General.name "
      u"= @general_name AND Material.name = @material_name;",
      0, [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@general_name", className));
        Must(s.BindText("@material_name", materialName));
      });
}

// Class names can recur across libraries, in which case the first one read is given.
// GetMaterialClassIdInDatabase settles it with the library's name.
int32_t SheetMetalTemplate::GetMaterialClassId(const CString& className) {
  return m_frame.ReadValue<int32_t>(
      u"SELECT General.id FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE General.name = "
      u"@general_name;",
      0, [&](MvcSQLite::Statement& s) { Must(s.BindText("@general_name", className)); });
}

int32_t SheetMetalTemplate::GetMaterialClassIdInDatabase(const CString& libraryName, const CString& className) {
  return m_frame.ReadValue<int32_t>(
      u"SELECT General.id FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id WHERE MaterialDb.name "
      u"= @material_db_name AND General.name = @general_name;",
      0, [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@material_db_name", libraryName));
        Must(s.BindText("@general_name", className));
      });
}

// The stored names are trimmed and the passed ones are not, so the caller has to trim first. The
// library is not compared: the same three names in another library count as existing.
bool SheetMetalTemplate::MaterialNameExists(const mvcMaterialFullInfo& names) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM Material JOIN Specific ON Specific.id = Material.specific_id JOIN General ON "
      u"General.id = Specific.general_id WHERE TRIM(Material.name) = @material_name AND TRIM(Specific.name) = "
      u"@specific_name AND TRIM(General.name) = @general_name);",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@material_name", names.name));
        Must(s.BindText("@specific_name", names.specific_name));
        Must(s.BindText("@general_name", names.general_name));
      });
}

// ---- thicknesses ----

void SheetMetalTemplate::SetMetricThickness(ThicknessTuple& thickness) {
  // A reference into the caller's tuple, so the id assigned after the INSERT reaches the caller
  // and a second save becomes an UPDATE.
  int32_t& id = std::get<0>(thickness);
  auto bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, id);
    Must(s.BindDouble("@value", std::get<1>(thickness)));
  };
  if (id != 0) {
    Write(u"UPDATE Thickness SET value = @value WHERE id = @id;", bind);
    return;
  }
  Write(u"INSERT INTO Thickness VALUES ( @id, @value );", bind);
  id = m_frame.LastInsertId();
}

// Stores the gauge in the same table and column as SetMetricThickness, but bound as text, since a
// gauge is a label and its real thickness is kept with each price.
void SheetMetalTemplate::SetEnglishThickness(GaugeTuple& gauge) {
  int32_t& id = std::get<0>(gauge);
  auto bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, id);
    Must(s.BindText("@value", std::get<1>(gauge)));
  };
  if (id != 0) {
    Write(u"UPDATE Thickness SET value = @value WHERE id = @id;", bind);
    return;
  }
  Write(u"INSERT INTO Thickness VALUES ( @id, @value );", bind);
  id = m_frame.LastInsertId();
}

void SheetMetalTemplate::DeleteThickness(int32_t id) {
  Write(u"DELETE FROM Thickness WHERE id = @id;", [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// A thickness priced in several sheet sizes has several MaterialCost rows; DISTINCT folds them
// into one entry.
SheetMetalReader<mvcMetricThicknessInfo> SheetMetalTemplate::GetMaterialThicknesses(int32_t materialId) {
  return m_frame.Read<mvcMetricThicknessInfo>(
      u"SELECT DISTINCT MC.thickness_id, T.value FROM MaterialCost AS MC JOIN Thickness AS T ON MC.thickness_id = T.id "
      u"WHERE MC.material_id = @material_id ORDER By T.value;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", materialId)); });
}

// Price rows without an actual thickness or a cost are left out. The actual thickness is part of
// what DISTINCT compares, so a gauge whose prices carry two different ones is listed twice.
SheetMetalReader<mvcEnglishThicknessInfo> SheetMetalTemplate::GetMaterialGauges(int32_t materialId) {
  return m_frame.Read<mvcEnglishThicknessInfo>(
      u"SELECT DISTINCT T.id, cast(T.value as Integer) as val, MC.actual_thickness FROM MaterialCost AS MC JOIN "
      u"Thickness AS T ON MC.thickness_id = T.id WHERE MC.material_id = @material_id AND MC.actual_thickness NOTNULL "
      u"AND MC.cost NOTNULL ORDER BY val;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", materialId)); });
}

// The cast makes gauges sort as numbers: 9 comes before 16, where an order by text would put 16
// first. SQLite's cast takes the leading digits and gives 0 for a text without any.
SheetMetalReader<GaugeTuple> SheetMetalTemplate::GetGauges() {
  return m_frame.Read<GaugeTuple>(u"SELECT id, cast(value as Integer) as val FROM Thickness ORDER BY val;");
}

SheetMetalReader<ThicknessTuple> SheetMetalTemplate::GetThicknesses() {
  return m_frame.Read<ThicknessTuple>(u"SELECT id, value FROM Thickness ORDER BY value;");
}

// Finds a thickness only if the material has a price row for it. Several sheet sizes give the same
// values, so the first row is enough.
std::unique_ptr<mvcMetricThicknessInfo> SheetMetalTemplate::GetMaterialThickness(int32_t materialId,
                                                                                 int32_t thicknessId) {
  return m_frame.ReadRecord<mvcMetricThicknessInfo>(
      u"SELECT T.id, T.value FROM MaterialCost AS MC JOIN Thickness AS T ON MC.thickness_id = T.id WHERE "
      u"MC.material_id = @material_id AND MC.thickness_id = @thickness_id;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@material_id", materialId));
        Must(s.BindInt("@thickness_id", thicknessId));
      });
}

// Asks for the same actual thickness and cost as GetMaterialGauges, so a gauge missing from that
// list gives null here.
std::unique_ptr<mvcEnglishThicknessInfo> SheetMetalTemplate::GetMaterialGauge(int32_t materialId, int32_t thicknessId) {
  return m_frame.ReadRecord<mvcEnglishThicknessInfo>(
      u"SELECT T.id, T.value, MC.actual_thickness FROM MaterialCost AS MC JOIN Thickness AS T ON MC.thickness_id = "
      u"T.id WHERE MC.material_id = @material_id AND MC.thickness_id = @thickness_id AND MC.actual_thickness NOTNULL "
      u"AND MC.cost NOTNULL;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@material_id", materialId));
        Must(s.BindInt("@thickness_id", thicknessId));
      });
}

// An id that does not exist reads as a thickness of 0.0.
double SheetMetalTemplate::GetThicknessValue(int32_t id) {
  return KeptValue<double>(KEPT_LOOKUP(u"SELECT value FROM Thickness WHERE Thickness.id = @id;"), 0.0,
                           [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// Takes the value as text, the form in which SetEnglishThickness stores it; 0 means there is no
// such value.
int32_t SheetMetalTemplate::GetThicknessId(const CString& value) {
  return m_frame.ReadValue<int32_t>(u"SELECT id FROM Thickness WHERE Thickness.value = @value;", 0,
                                    [&](MvcSQLite::Statement& s) { Must(s.BindText("@value", value)); });
}

int32_t SheetMetalTemplate::GetThicknessCount() {
  try {
    return m_frame.ReadValue<int32_t>(u"SELECT COUNT(Thickness.id) FROM Thickness;", 0);
  } catch (const TemplateErrorException&) {
    return 0;
  }
}

// ---- material costs ----

void SheetMetalTemplate::DeleteMaterialCost(const mvcMaterialCostKey& key) {
  Write(
      u"DELETE FROM MaterialCost WHERE material_id = @material_id AND thickness_id = @thickness_id AND x_dimension = "
      u"@xDim AND y_dimension = @yDim;",
      [&](MvcSQLite::Statement& s) { BindCostKey(s, key); });
}

// Changes the row of oldKey if there is one and inserts otherwise. The editor passes the key as it
// was before the edit, because the new one may differ in any of its four parts. Of the row, only
// the key, the stock type and the cost are stored; the class, names and thickness come from other
// tables.
void SheetMetalTemplate::SetMaterialCost(const MaterialCostRow& row, const mvcMaterialCostKey& oldKey) {
  const mvcMaterialCostKey& key = std::get<0>(row);
  // A zero id in the old key means a new price and saves the existence query. An old key whose row
  // is gone also ends in an INSERT.
  const bool update = oldKey.material_id != 0 && oldKey.thickness_id != 0 && MaterialCostExists(oldKey);
  // A write that does not land (a key that is already priced) is reported like every other write, so
  // the editor never shows a price that was not stored. The page and its import write rows one at a time,
  // thousands in a row: the statements are kept.
  WriteKept(update ? u"UPDATE MaterialCost SET material_id = @material_id, thickness_id = @thickness_id, "
                     u"id_stock_type = @stockId , x_dimension = @xDim, y_dimension = @yDim, cost = @cost WHERE "
                     u"material_id = @old_material_id AND thickness_id = @old_thickness_id AND  x_dimension = "
                     u"@old_x_dimension AND y_dimension = @old_y_dimension;"
                   : u"INSERT INTO MaterialCost VALUES (@material_id, @thickness_id, @actual_thickness, @stockId , "
                     u"@xDim, @yDim, @cost);",
            [&](MvcSQLite::Statement& s) {
              // The INSERT also names @actual_thickness, which is not bound and so is stored as
              // NULL; the gauge queries skip such rows. The UPDATE does not mention the column and
              // leaves it as it was.
              BindCostKey(s, key);
              Must(s.BindInt("@stockId", std::get<5>(row)));
              Must(s.BindDouble("@cost", std::get<6>(row)));
              // The old key's names stand only in the UPDATE text, so they are bound only there.
              if (update) {
                Must(s.BindInt("@old_material_id", oldKey.material_id));
                Must(s.BindInt("@old_thickness_id", oldKey.thickness_id));
                Must(s.BindDouble("@old_x_dimension", oldKey.x_dimension));
                Must(s.BindDouble("@old_y_dimension", oldKey.y_dimension));
              }
            });
}

void SheetMetalTemplate::SetMaterialCostWithActualThickness(const MaterialCostRowWithActualThickness& row,
                                                            const mvcMaterialCostKey& oldKey) {
  // Works like SetMaterialCost but also stores the actual thickness, which moves the stock type
  // and cost to places 6 and 7 of the tuple.
  const mvcMaterialCostKey& key = std::get<0>(row);
  const bool update = oldKey.material_id != 0 && oldKey.thickness_id != 0 && MaterialCostExists(oldKey);
  Write(update
            ? u"UPDATE MaterialCost SET material_id = @material_id, thickness_id = @thickness_id, actual_thickness = "
              u"@actual_thickness, id_stock_type = @stock_type_id, x_dimension = @x_dimension, y_dimension = "
              u"@y_dimension, cost = @cost WHERE material_id = @old_material_id AND thickness_id = @old_thickness_id "
              u"AND  x_dimension = @old_x_dimension AND y_dimension = @old_y_dimension;"
            : u"INSERT INTO MaterialCost VALUES (@material_id, @thickness_id, @actual_thickness, @stock_type_id, "
              u"@x_dimension, @y_dimension, @cost);",
        [&](MvcSQLite::Statement& s) {
          Must(s.BindInt("@material_id", key.material_id));
          Must(s.BindInt("@thickness_id", key.thickness_id));
          Must(s.BindDouble("@actual_thickness", std::get<5>(row)));
          Must(s.BindInt("@stock_type_id", std::get<6>(row)));
          Must(s.BindDouble("@x_dimension", key.x_dimension));
          Must(s.BindDouble("@y_dimension", key.y_dimension));
          Must(s.BindDouble("@cost", std::get<7>(row)));
          if (update) {
            Must(s.BindInt("@old_material_id", oldKey.material_id));
            Must(s.BindInt("@old_thickness_id", oldKey.thickness_id));
            Must(s.BindDouble("@old_x_dimension", oldKey.x_dimension));
            Must(s.BindDouble("@old_y_dimension", oldKey.y_dimension));
          }
        });
}

// Prices without a sheet size, with 0 in either dimension, are left out.
SheetMetalReader<mvcStockTypeInfo> SheetMetalTemplate::GetMaterialCostSizes(int32_t materialId, int32_t thicknessId) {
  return m_frame.Read<mvcStockTypeInfo>(
      u"SELECT thickness_id, x_dimension, y_dimension FROM MaterialCost WHERE material_id = @material_id AND "
      u"thickness_id = @thickness_id AND x_dimension > 0 AND y_dimension > 0;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@material_id", materialId));
        Must(s.BindInt("@thickness_id", thicknessId));
      });
}

// A material cost is asked for by EXISTS alone: the cost table in the join as well multiplied each material by
// every cost row of the template before DISTINCT folded them again (quadratic in the materials).
SheetMetalReader<IdNamePair> SheetMetalTemplate::GetMaterialClassesWithCosts() {
  return m_frame.Read<IdNamePair>(
      u"SELECT DISTINCT General.id, General.name FROM MaterialDb, General, Specific, Material WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND Material.specific_id = "
      u"Specific.id AND EXISTS ( SELECT 1 FROM MaterialCost WHERE Material.id = MaterialCost.material_id );");
}

// Same EXISTS test as for the classes, narrowed to one class; a material appears once however many
// prices it has.
SheetMetalReader<IdNamePair> SheetMetalTemplate::GetMaterialsWithCostsOfClass(int32_t classId) {
  return m_frame.Read<IdNamePair>(
      u"SELECT DISTINCT Material.id, Material.name FROM MaterialDb, General, Specific, Material WHERE "
      u"General.material_db_id = MaterialDb.id AND Specific.general_id = General.id AND Material.specific_id = "
      u"Specific.id AND EXISTS ( SELECT 1 FROM MaterialCost WHERE Material.id = MaterialCost.material_id ) AND "
      u"General.id = @general_id;",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@general_id", classId)); });
}

// Reads the priced row of one key with its names; true has to go with the record type that has the
// actual thickness, as the flag decides the column order.
SheetMetalReader<MaterialCostRowWithActualThickness> SheetMetalTemplate::GetMaterialCostTableWithActualThickness(
    const mvcMaterialCostKey& key) {
  return m_frame.Read<MaterialCostRowWithActualThickness>(MaterialCostTableForKey(true, key));
}

SheetMetalReader<MaterialCostRowWithActualThickness> SheetMetalTemplate::GetMaterialCostTableWithActualThicknessFor(
    int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) {
  return m_frame.Read<MaterialCostRowWithActualThickness>(
      MaterialCostTableFor(true, classId, materialId, thicknessId, stockType));
}

SheetMetalReader<MaterialCostRow> SheetMetalTemplate::GetMaterialCostTable(const mvcMaterialCostKey& key) {
  return m_frame.Read<MaterialCostRow>(MaterialCostTableForKey(false, key));
}

// Without a stock type filter this also lists unpriced pairs of material and thickness.
// GetPricedMaterialCostTableFor takes the same filters and gives the priced rows alone.
SheetMetalReader<MaterialCostRow> SheetMetalTemplate::GetMaterialCostTableFor(int32_t classId, int32_t materialId,
                                                                              int32_t thicknessId, int32_t stockType) {
  return m_frame.Read<MaterialCostRow>(MaterialCostTableFor(false, classId, materialId, thicknessId, stockType));
}

namespace {
auto BindPriceFilters(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) {
  // The four values are captured by copy, since the binder is returned and runs after this
  // function has ended. The tests mirror those in PricedMaterialCostTable, so each name in the
  // text is bound and no other.
  return [=](MvcSQLite::Statement& s) {
    if (classId != 0) Must(s.BindInt("@class_id", classId));
    if (materialId != 0) Must(s.BindInt("@material_id", materialId));
    if (thicknessId != 0) Must(s.BindInt("@thickness_id", thicknessId));
    if (stockType != 0) Must(s.BindInt("@stock_type", stockType));
  };
}
}  // namespace

SheetMetalReader<MaterialCostRow> SheetMetalTemplate::GetPricedMaterialCostTableFor(int32_t classId, int32_t materialId,
                                                                                    int32_t thicknessId,
                                                                                    int32_t stockType) {
  return m_frame.Read<MaterialCostRow>(PricedMaterialCostTable(false, classId, materialId, thicknessId, stockType),
                                       BindPriceFilters(classId, materialId, thicknessId, stockType));
}

SheetMetalReader<MaterialCostRowWithActualThickness> SheetMetalTemplate::GetPricedMaterialCostTableWithActualThicknessFor(
    int32_t classId, int32_t materialId, int32_t thicknessId, int32_t stockType) {
  return m_frame.Read<MaterialCostRowWithActualThickness>(
      PricedMaterialCostTable(true, classId, materialId, thicknessId, stockType),
      BindPriceFilters(classId, materialId, thicknessId, stockType));
}

SheetMetalReader<std::tuple<int32_t>> SheetMetalTemplate::GetStockTypes() {
  return m_frame.Read<std::tuple<int32_t>>(u"SELECT DISTINCT id_stock_type FROM MaterialCost;");
}

// Asks without a sheet size, so for a material priced in several sizes the first row with a cost
// decides. NOTNULL passes over rows that have no cost yet. No price at all reads as 0.0.
double SheetMetalTemplate::GetMaterialCostValue(int32_t materialId, int32_t thicknessId) {
  return KeptValue<double>(
      KEPT_LOOKUP(u"SELECT cost FROM MaterialCost WHERE material_id = @material_id AND thickness_id = @thickness_id "
                  u"AND cost NOTNULL;"),
      0.0, [&](KeptStatement& k) {
        BindIntAt(k, k.at.material, materialId);
        BindIntAt(k, k.at.thickness, thicknessId);
      });
}

// The braces build a mvcMaterialCostKey in its field order, ids first and then x and y. The size
// has to match as stored: a sheet of 1000 by 2000 is not found when asked for as 2000 by 1000.
double SheetMetalTemplate::GetMaterialCostOfSize(double x, double y, int32_t materialId, int32_t thicknessId) {
  return KeptValue<double>(
      KEPT_LOOKUP(u"SELECT cost FROM MaterialCost WHERE material_id = @material_id AND thickness_id = @thickness_id "
                  u"AND x_dimension = @xDim AND y_dimension = @yDim ;"),
      0.0, [&](KeptStatement& k) { BindCostKeyAt(k, {materialId, thicknessId, x, y}); });
}

// Gives the key back if such a price exists and null if not, with the same strict match of both
// dimensions.
std::unique_ptr<mvcMaterialCostKey> SheetMetalTemplate::GetMaterialCostKey(int32_t materialId, int32_t thicknessId,
                                                                           double x, double y) {
  return m_frame.ReadRecord<mvcMaterialCostKey>(
      u"SELECT material_id, thickness_id, x_dimension, y_dimension FROM MaterialCost WHERE material_id = @material_id "
      u"AND thickness_id = @thickness_id AND x_dimension = @xDim AND y_dimension = @yDim;",
      [&](MvcSQLite::Statement& s) {
        BindCostKey(s, {materialId, thicknessId, x, y});
      });
}

// Kept in m_frame, since SetMaterialCost asks this once for each row of a changed price block.
bool SheetMetalTemplate::MaterialCostExists(const mvcMaterialCostKey& key) {
  return m_frame.ReadExistsKept(
      u"SELECT EXISTS(SELECT 1 FROM MaterialCost WHERE material_id=@material_id AND thickness_id=@thickness_id AND "
      u"x_dimension = @xDim AND y_dimension = @yDim);",
      [&](MvcSQLite::Statement& s) { BindCostKey(s, key); });
}

// Ignores the sheet size: one price of that stock type for the material and thickness is enough.
bool SheetMetalTemplate::MaterialCostOfStockTypeExists(int32_t materialId, int32_t thicknessId, int32_t stockType) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM MaterialCost WHERE material_id = @material_id AND thickness_id = @thickness_id "
      u"AND id_stock_type = @id_Stock);",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@material_id", materialId));
        Must(s.BindInt("@thickness_id", thicknessId));
        Must(s.BindInt("@id_Stock", stockType));
      });
}

bool SheetMetalTemplate::MaterialCostByNamesExists(const CString& className, const CString& materialName,
                                                   double thickness, int32_t stockType, double x, double y) {
  CString sql =
      u"SELECT EXISTS(SELECT 1 FROM MaterialCost JOIN Material ON Material.id = MaterialCost.material_id JOIN "
      u"Thickness ON Thickness.id = MaterialCost.thickness_id JOIN Specific ON Specific.id = Material.specific_id JOIN "
      u"General ON General.id = Specific.general_id WHERE General.name=@general_name AND Material.name=@material_name "
      u"AND MaterialCost.id_stock_type = @idStock ";
  sql += u"AND Thickness.value = @thickness_value ";
  // Only a stock type 2 price names a sheet size, which may lie either way round.
  if (stockType == 2) {
    // The brackets hold the OR together; without them the second half would match any price of
    // that size, whatever its material. With x 1000 and y 2000, rows of 1000 by 2000 and of 2000
    // by 1000 both count. A name used twice in a text is one parameter and is bound once.
    sql +=
        u"AND ( MaterialCost.x_dimension = @XDim AND MaterialCost.y_dimension = @YDim  OR "
        u"MaterialCost.x_dimension = @YDim AND MaterialCost.y_dimension = @XDim ) ";
  }
  sql += u");";
  return m_frame.ReadExists(sql, [&](MvcSQLite::Statement& s) {
    Must(s.BindText("@general_name", className));
    Must(s.BindText("@material_name", materialName));
    Must(s.BindInt("@idStock", stockType));
    Must(s.BindDouble("@thickness_value", thickness));
    // The size names are in the text only for stock type 2, so they may be bound only then.
    if (stockType == 2) {
      Must(s.BindDouble("@XDim", x));
      Must(s.BindDouble("@YDim", y));
    }
  });
}

// Climbs from the prices up to the class, so a class whose materials have no price rows gives
// false.
bool SheetMetalTemplate::ClassHasMaterialCosts(int32_t classId) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM MaterialCost JOIN Material ON MaterialCost.material_id = Material.id JOIN Specific "
      u"ON Material.specific_id = Specific.id JOIN General ON Specific.general_id = General.id WHERE General.id = "
      u"@general_id );",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@general_id", classId)); });
}

bool SheetMetalTemplate::MaterialHasCosts(int32_t materialId) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM MaterialCost JOIN Material ON MaterialCost.material_id = Material.id WHERE "
      u"Material.id = @material_id );",
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", materialId)); });
}

// One entry comes for each price row, so a material with three prices is listed three times. The
// DISTINCT lists are GetMaterialsWithCostsOfClass and GetMaterialClassesWithCosts.
SheetMetalReader<IdNamePair> SheetMetalTemplate::GetPricedMaterials() {
  return m_frame.Read<IdNamePair>(
      u"SELECT MaterialCost.material_id, Material.name FROM MaterialCost, Material WHERE Material.id = "
      u"MaterialCost.material_id;");
}

// Changes the stock type of one existing price; a key without a row changes nothing and raises no
// error.
void SheetMetalTemplate::SetMaterialCostStockType(const mvcMaterialCostKey& key, int32_t stockType) {
  Write(
      u"UPDATE MaterialCost SET id_stock_type = @stock_type_id WHERE material_id = @material_id AND thickness_id = "
      u"@thickness_id AND x_dimension = @xDim AND y_dimension = @yDim;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@stock_type_id", stockType));
        BindCostKey(s, key);
      });
}

// ---- operations and operation costs ----

void SheetMetalTemplate::SetOperationCostValue(const mvcOperationCostKey& key, double value) {
  // Only an existing cost row is changed; a key without one stays without one (SetOperationCost adds rows).
  if (!OperationCostExists(key)) return;
  Write(
      u"UPDATE OperationCost SET value = @value WHERE material_id = @material_id AND thickness_id = @thickness_id "
      u"AND operation_id = @operation_id;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindDouble("@value", value));
        BindOperationKey(s, key.material_id, key.thickness_id, key.operation_id);
      });
}

// Leaves the type, the setup cost and the setup distribution alone, although info carries a type
// and a distribution; SetOperation writes those two as well.
void SheetMetalTemplate::UpdateOperationMachine(const mvcMachineInfo& info) {
  Write(
      u"UPDATE Operation SET name = @name, machine_cost = @machine_cost, labor_cost = @labor_cost, setup_time = "
      u"@setup_time WHERE id = @id;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@name", info.name));
        Must(s.BindDouble("@machine_cost", info.machine_cost));
        Must(s.BindDouble("@labor_cost", info.labor_cost));
        Must(s.BindDouble("@setup_time", info.setup_time));
        Must(s.BindInt("@id", info.id));
      });
}

std::unique_ptr<mvcMachineInfo> SheetMetalTemplate::GetOperationMachine(int32_t id) {
  return m_frame.ReadRecord<mvcMachineInfo>(u"SELECT * FROM Operation WHERE id = @id;",
                                            [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// Writes an operation by its setup cost. The INSERT lists its columns, so the machine cost, labor
// cost and setup time take their defaults, and the UPDATE does not touch them.
void SheetMetalTemplate::SetSetupOperation(mvcOperationInfo& info) {
  auto bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@name", info.name));
    Must(s.BindInt("@type", info.type));
    Must(s.BindDouble("@setup_cost", info.setup_cost));
    Must(s.BindInt("@setup_distribution", info.setup_distribution));
  };
  if (info.id != 0) {
    Write(
        u"UPDATE Operation SET name = @name, type = @type, setup_cost =  @setup_cost, setup_distribution = "
        u"@setup_distribution WHERE id = @id; ",
        bind);
    return;
  }
  Write(
      u"INSERT INTO Operation(id, name, type, setup_cost, setup_distribution) VALUES ( @id, @name, @type, "
      u"@setup_cost, @setup_distribution);",
      bind);
  info.id = m_frame.LastInsertId();
}

// The counterpart for operations costed by machine, labor and setup time. The INSERT goes by
// position and puts NULL in the setup cost column, and the UPDATE leaves that column as it is.
void SheetMetalTemplate::SetOperation(mvcMachineInfo& info) {
  auto bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@name", info.name));
    Must(s.BindInt("@type", info.type));
    Must(s.BindDouble("@machine_cost", info.machine_cost));
    Must(s.BindDouble("@labor_cost", info.labor_cost));
    Must(s.BindDouble("@setup_time", info.setup_time));
    Must(s.BindInt("@setup_distribution", info.setup_distribution));
  };
  if (info.id != 0) {
    Write(
        u"UPDATE Operation SET name = @name, type = @type, machine_cost =  @machine_cost, labor_cost = @labor_cost, "
        u"setup_time = @setup_time, setup_distribution = @setup_distribution WHERE id = @id; ",
        bind);
    return;
  }
  Write(
      u"INSERT INTO Operation VALUES ( @id, @name, @type, NULL, @machine_cost, @labor_cost, @setup_time, "
      u"@setup_distribution);",
      bind);
  // Hands the new id to the caller, so that the next save of the same record takes the UPDATE
  // branch.
  info.id = m_frame.LastInsertId();
}

void SheetMetalTemplate::DeleteOperation(int32_t id) {
  Write(u"DELETE FROM Operation WHERE id = @id;", [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

void SheetMetalTemplate::SetOperationName(int32_t type, int32_t id, const CString& name) {
  // An operation that exists only gets the new name, and the type passed in is not compared with
  // its own. If there is none, a row is added under exactly the given id, with no setup cost, so
  // the type matters only then.
  if (GetOperation(id)) {
    Write(u"UPDATE Operation SET name = @name WHERE id = @id;", [&](MvcSQLite::Statement& s) {
      Must(s.BindText("@name", name));
      Must(s.BindInt("@id", id));
    });
    return;
  }
  Write(u"INSERT INTO Operation ( id, name, type, setup_cost, setup_distribution ) VALUES ( @id, @name, @type, 0, 0 );",
        [&](MvcSQLite::Statement& s) {
          Must(s.BindInt("@id", id));
          Must(s.BindText("@name", name));
          Must(s.BindInt("@type", type));
        });
}

// The first argument plays no part; the id alone picks the operation. An unknown id changes
// nothing.
void SheetMetalTemplate::SetOperationSetupCost(int32_t /*unused*/, int32_t id, double setupCost) {
  Write(u"UPDATE Operation SET setup_cost = @setup_cost WHERE id = @id;", [&](MvcSQLite::Statement& s) {
    Must(s.BindDouble("@setup_cost", setupCost));
    Must(s.BindInt("@id", id));
  });
}

void SheetMetalTemplate::DeleteOperationCost(const mvcOperationCostKey& key) {
  Write(
      u"DELETE FROM OperationCost WHERE material_id = @material_id AND operation_id = @operation_id AND "
      u"thickness_id = @thickness_id;",
      [&](MvcSQLite::Statement& s) { BindOperationKey(s, key.material_id, key.thickness_id, key.operation_id); });
}

// Follows the same rule as SetMaterialCost: change the row of oldKey if it exists, insert
// otherwise. The class, names, thickness and operation type in the row are for display and are not
// stored here.
void SheetMetalTemplate::SetOperationCost(const OperationCostRow& row, const mvcOperationCostKey& oldKey) {
  const mvcOperationCostKey& key = std::get<0>(row);
  // All three ids of the old key have to be set before the database is asked; a zero in any of
  // them means a new cost.
  const bool update =
      oldKey.material_id != 0 && oldKey.thickness_id != 0 && oldKey.operation_id != 0 && OperationCostExists(oldKey);
  WriteKept(update ? u"UPDATE OperationCost SET material_id = @material_id, thickness_id = @thickness_id, operation_id = "
                 u"@operation_id, value = @value, extra_cost = @extra_cost, Unit = @Unit WHERE material_id = "
                 u"@old_material_id AND thickness_id = @old_thickness_id AND operation_id = @old_operation_id;"
               : u"INSERT INTO OperationCost VALUES (@material_id, @thickness_id, @operation_id, @value, @extra_cost, "
                 u"@Unit);",
        [&](MvcSQLite::Statement& s) {
          BindOperationKey(s, key.material_id, key.thickness_id, key.operation_id);
          // Places 6, 7 and 9 are the value, the extra cost and the unit; place 8 between them is
          // the operation's type, which belongs to the Operation table.
          Must(s.BindDouble("@value", std::get<6>(row)));
          Must(s.BindDouble("@extra_cost", std::get<7>(row)));
          Must(s.BindInt("@Unit", std::get<9>(row)));
          if (update) {
            Must(s.BindInt("@old_material_id", oldKey.material_id));
            Must(s.BindInt("@old_thickness_id", oldKey.thickness_id));
            Must(s.BindInt("@old_operation_id", oldKey.operation_id));
          }
        });
}

// Kept: the tree's menus read the cutters (or the bends, hems, punches) each time one opens, and preparing
// the statement cost about as much as reading its rows. A second reader of the same set while the first
// is out gets a statement of its own.
SheetMetalReader<mvcOperationInfo> SheetMetalTemplate::GetOperations(int32_t typeSet) {
  const CString& sql = OperationsOfTypes(typeSet);
  std::shared_ptr<KeptStatement> kept = m_lookups.Lend(m_frame.Working(), sql);
  if (!kept) throw TemplateErrorException("a template query could not be prepared: " + sql.ToUtf8());
  // The reader takes over the shared pointer, so the statement stays in use until the reader is
  // let go, which may be long after this method has returned.
  return std::make_unique<KeptStatementReader<mvcOperationInfo>>(std::move(kept));
}

// Builds and prepares its text on each call. An empty type set throws in TypeFilter before any
// query is made.
SheetMetalReader<mvcMachineInfo> SheetMetalTemplate::GetOperationMachines(int32_t typeSet) {
  return m_frame.Read<mvcMachineInfo>(u"SELECT * FROM Operation WHERE " + TypeFilter(typeSet, u"Operation") + u";");
}

SheetMetalReader<mvcOperationInfo> SheetMetalTemplate::GetType4Operations() {
  return m_frame.Read<mvcOperationInfo>(u"SELECT * FROM Operation WHERE type = 4;");
}

// The type is compared as a single value, not as a set: 3 would find nothing here, where
// GetOperationGauges takes 3 as types 1 and 2.
SheetMetalReader<mvcMetricThicknessInfo> SheetMetalTemplate::GetOperationThicknesses(int32_t materialId, int32_t type,
                                                                                     int32_t operationId) {
  CString sql = u"select DISTINCT T.id, T.value from operationcost oc, ";
  // The name temp stands for the whole operation table when one operation is asked for, and
  // otherwise for the operations of the type. The rest of the text can then join on temp.id in
  // both cases.
  sql += operationId != 0 ? u"operation temp, " : u"(select id from operation where type = @operation_type)temp,";
  sql += u"thickness T where temp.id =  oc.operation_id and oc.thickness_id = T.id ";
  if (materialId != 0) sql += Formatted(u" and oc.material_id = %I32i ", materialId);
  if (operationId != 0) sql += Formatted(u" AND temp.id = %I32i ", operationId);
  sql += u"ORDER BY T.value";
  return m_frame.Read<mvcMetricThicknessInfo>(sql, [&](MvcSQLite::Statement& s) {
    // The type's name is in the text only when no operation was given; with one, the type is not
    // used at all.
    if (operationId == 0) Must(s.BindInt("@operation_type", type));
  });
}

SheetMetalReader<mvcEnglishThicknessInfo> SheetMetalTemplate::GetOperationGauges(int32_t materialId, int32_t typeSet,
                                                                                 int32_t operationId) {
  CString sql =
      u"SELECT DISTINCT T.id, cast(T.value as Integer) as val FROM operationCost AS MC JOIN Thickness AS T ON "
      u"MC.thickness_id = T.id, operation WHERE MC.material_id = @material_id AND operation.id = MC.operation_id ";
  // One operation wins over the type set. The material has no such choice: it is always bound, and
  // 0 does not mean all materials here, as it does in GetOperationThicknesses.
  if (operationId != 0) {
    sql += Formatted(u" AND operation.id = %I32i ", operationId);
  } else {
    sql += u" AND (" + TypeFilter(typeSet, u"operation") + u") ";
  }
  sql += u"ORDER BY val";
  return m_frame.Read<mvcEnglishThicknessInfo>(
      sql, [&](MvcSQLite::Statement& s) { Must(s.BindInt("@material_id", materialId)); });
}

SheetMetalReader<OperationCostRow> SheetMetalTemplate::GetOperationCostTable(int32_t classId, int32_t materialId,
                                                                             int32_t thicknessId, int32_t operationId,
                                                                             int32_t typeSet) {
  // Inner joins on all three ids, so only combinations with a cost row are listed. The column
  // order is the one that RowMapping of OperationCostRow counts on.
  CString sql =
      u"SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, Thickness.value, "
      u"Operation.name, OperationCost.value, OperationCost.extra_cost, Operation.type, OperationCost.Unit FROM "
      u"Material JOIN Thickness JOIN Operation JOIN OperationCost ON Material.id = OperationCost.material_id AND "
      u"Thickness.id = OperationCost.thickness_id AND Operation.id = OperationCost.operation_id, Specific, General "
      u"WHERE Material.specific_id = Specific.id AND Specific.general_id = General.id ";
  sql += OperationCostFilters(classId, materialId, thicknessId, operationId, typeSet);
  return m_frame.Read<OperationCostRow>(sql);
}

SheetMetalReader<OperationCostRow> SheetMetalTemplate::GetMissingOperationCosts(int32_t classId, int32_t materialId,
                                                                                int32_t thicknessId,
                                                                                int32_t operationId, int32_t typeSet) {
  // Pairs each material with each thickness and operation and keeps the combinations whose joined
  // cost is NULL. Two priced materials, 3 thicknesses and 4 operations make 24 combinations; if 20
  // have a cost value, 4 are left. The EXISTS drops materials without any price row, which would
  // otherwise fill the list.
  CString sql =
      u"SELECT Material.id, Thickness.id, Operation.id, General.id, General.name, Material.name, Thickness.value, "
      u"Operation.name, OperationCost.value FROM Material JOIN Thickness JOIN Operation LEFT JOIN OperationCost ON "
      u"Material.id = OperationCost.material_id AND Thickness.id = OperationCost.thickness_id AND Operation.id = "
      u"OperationCost.operation_id, Specific, General WHERE Material.specific_id = Specific.id AND "
      u"Specific.general_id = General.id AND OperationCost.value IS NULL AND EXISTS ( SELECT 1 FROM MaterialCost "
      u"WHERE Material.id = MaterialCost.material_id ) ";
  sql += OperationCostFilters(classId, materialId, thicknessId, operationId, typeSet);
  return m_frame.Read<OperationCostRow>(sql);
}

// The entry row's class list: each class stops at its first open combination, where reading every open
// combination (sorted) to collect the classes read the whole product of materials, thicknesses and operations.
SheetMetalReader<int32_t> SheetMetalTemplate::GetClassIdsOfMissingOperationCosts(int32_t classId, int32_t materialId,
                                                                                 int32_t thicknessId,
                                                                                 int32_t operationId, int32_t typeSet) {
  // The inner query refers to General.id of the outer row, so it is asked once per class and ends
  // at the first hit. Each class id comes at most once, without DISTINCT.
  CString sql =
      u"SELECT General.id FROM General WHERE EXISTS( SELECT 1 FROM Material JOIN Thickness JOIN Operation LEFT JOIN "
      u"OperationCost ON Material.id = OperationCost.material_id AND Thickness.id = OperationCost.thickness_id AND "
      u"Operation.id = OperationCost.operation_id, Specific WHERE Material.specific_id = Specific.id AND "
      u"Specific.general_id = General.id AND OperationCost.value IS NULL AND EXISTS ( SELECT 1 FROM MaterialCost "
      u"WHERE Material.id = MaterialCost.material_id ) ";
  if (materialId != 0) sql += u"AND Material.id = @material_id ";
  if (thicknessId != 0) sql += u"AND Thickness.id = @thickness_id ";
  if (operationId != 0) sql += u"AND Operation.id = @operation_id ";
  else sql += u"AND (" + TypeFilter(typeSet, u"Operation") + u") ";
  // Closes the EXISTS first, so that the class filter applies to the outer query and the other
  // classes are not searched at all.
  sql += u")";
  if (classId != 0) sql += u" AND General.id = @general_id";
  sql += u";";
  // The same tests as in the building of the text, so that the bound names and those in the text
  // agree for every mix of filters.
  return m_frame.Read<int32_t>(sql, [&](MvcSQLite::Statement& s) {
    if (classId != 0) Must(s.BindInt("@general_id", classId));
    if (materialId != 0) Must(s.BindInt("@material_id", materialId));
    if (thicknessId != 0) Must(s.BindInt("@thickness_id", thicknessId));
    if (operationId != 0) Must(s.BindInt("@operation_id", operationId));
  });
}

bool SheetMetalTemplate::MissingOperationCostExists(int32_t classId, int32_t materialId, int32_t thicknessId,
                                                    int32_t operationId, int32_t typeSet) {
  // The text is built inside the try as well: with no operation and an empty type set, TypeFilter
  // throws and the answer is false, just as when the query fails.
  try {
    CString sql =
        u"SELECT EXISTS( SELECT 1 FROM Material, Thickness, Operation LEFT JOIN OperationCost ON "
        u"Material.id = OperationCost.material_id AND Thickness.id = OperationCost.thickness_id AND Operation.id = "
        u"OperationCost.operation_id, Specific, General WHERE Material.specific_id = Specific.id AND "
        u"Specific.general_id = General.id AND OperationCost.value IS NULL AND EXISTS ( SELECT 1 FROM MaterialCost "
        u"WHERE Material.id = MaterialCost.material_id ) ";
    if (classId != 0) sql += u"AND General.id = @general_id ";
    if (materialId != 0) sql += u"AND Material.id = @material_id ";
    if (thicknessId != 0) sql += u"AND Thickness.id = @thickness_id ";
    // As in the cost tables, the type set counts only when no single operation is given.
    if (operationId != 0) {
      sql += u"AND Operation.id = @operation_id ";
    } else {
      sql += u"AND (" + TypeFilter(typeSet, u"Operation") + u") ";
    }
    sql += u");";
    return m_frame.ReadExists(sql, [&](MvcSQLite::Statement& s) {
      if (classId != 0) Must(s.BindInt("@general_id", classId));
      if (materialId != 0) Must(s.BindInt("@material_id", materialId));
      if (thicknessId != 0) Must(s.BindInt("@thickness_id", thicknessId));
      if (operationId != 0) Must(s.BindInt("@operation_id", operationId));
    });
  } catch (const TemplateErrorException&) {
    return false;
  }
}

// Kept: a recalculation names every feature's operation, one lookup each.
std::unique_ptr<mvcOperationInfo> SheetMetalTemplate::GetOperation(int32_t id) {
  // Reads into a fresh record and gives null when the id is unknown, which SetOperationName uses
  // as its test for an existing operation.
  auto operation = std::make_unique<mvcOperationInfo>();
  if (!KeptRow(KEPT_LOOKUP(u"SELECT * FROM Operation WHERE id = @id;"), *operation,
               [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); }))
    return nullptr;
  return operation;
}

// Kept: every recalculation of a body with bend rules names the rule's operation and the bends' saved ones.
int32_t SheetMetalTemplate::GetOperationIdByName(const CString& name) {
  // An equality (blind to ASCII letter case, as the name lookup always was): "%" and "_" in a name are
  // ordinary characters and never select another operation.
  return KeptValue<int32_t>(KEPT_LOOKUP(u"SELECT id FROM Operation WHERE name = @name COLLATE NOCASE;"), 0,
                            [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

// A combination without a cost row reads as 0.0, the same as a cost of 0. OperationCostExists
// answers whether there is a row.
double SheetMetalTemplate::GetOperationCostValue(int32_t materialId, int32_t thicknessId, int32_t operationId) {
  return KeptValue<double>(
      KEPT_LOOKUP(u"SELECT value FROM OperationCost WHERE material_id = @material_id AND thickness_id = "
                  u"@thickness_id AND operation_id = @operation_id;"),
      0.0, [&](KeptStatement& k) { BindOperationKeyAt(k, materialId, thicknessId, operationId); });
}

// Reads the unit from the row that GetOperationCostValue takes the value from; the three lookups
// on this row have a kept statement each.
int32_t SheetMetalTemplate::GetOperationCostUnit(int32_t materialId, int32_t thicknessId, int32_t operationId) {
  return KeptValue<int32_t>(
      KEPT_LOOKUP(u"SELECT unit FROM OperationCost WHERE material_id = @material_id AND thickness_id = "
                  u"@thickness_id AND operation_id = @operation_id;"),
      0, [&](KeptStatement& k) { BindOperationKeyAt(k, materialId, thicknessId, operationId); });
}

// The extra cost is 0.0 too when the combination has no row, so adding it to the value needs no
// test first.
double SheetMetalTemplate::GetOperationExtraCost(int32_t materialId, int32_t thicknessId, int32_t operationId) {
  return KeptValue<double>(
      KEPT_LOOKUP(u"SELECT extra_cost FROM OperationCost WHERE material_id = @material_id AND thickness_id = "
                  u"@thickness_id AND operation_id = @operation_id;"),
      0.0, [&](KeptStatement& k) { BindOperationKeyAt(k, materialId, thicknessId, operationId); });
}

// Kept, because SetOperationCost and SetOperationCostValue ask it before each write, often for
// many rows in turn.
bool SheetMetalTemplate::OperationCostExists(const mvcOperationCostKey& key) {
  return m_frame.ReadExistsKept(
      u"SELECT EXISTS(SELECT 1 FROM OperationCost WHERE material_id=@material_id AND operation_id=@operation_id AND "
      u"thickness_id=@thickness_id);",
      [&](MvcSQLite::Statement& s) { BindOperationKey(s, key.material_id, key.thickness_id, key.operation_id); });
}

// Counts the types 1 and 2 together, the set 3 of OperationsOfTypes. A failed query counts as
// none.
int32_t SheetMetalTemplate::GetCutOperationCount() {
  try {
    return m_frame.ReadValue<int32_t>(u"SELECT COUNT(type) FROM Operation WHERE type = 1 OR type = 2;", 0);
  } catch (const TemplateErrorException&) {
    return 0;
  }
}

// The type is part of the question, so the same name under another type does not count. The stored
// name is trimmed, the passed one has to be trimmed by the caller.
bool SheetMetalTemplate::OperationNameExists(const CString& name, int32_t type) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM Operation WHERE TRIM(Operation.name) = @name AND Operation.type = @type );",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@name", name));
        Must(s.BindInt("@type", type));
      });
}

// Asks the same as OperationCostExists, for callers that have the three ids and no key record.
bool SheetMetalTemplate::OperationCostByIdsExists(int32_t materialId, int32_t thicknessId, int32_t operationId) {
  return m_frame.ReadExistsKept(
      u"SELECT EXISTS(SELECT 1 FROM OperationCost WHERE material_id = @userNameId AND thickness_id = @thicknessId AND "
      u"operation_id = @OperationId)",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@userNameId", materialId));
        Must(s.BindInt("@thicknessId", thicknessId));
        Must(s.BindInt("@OperationId", operationId));
      });
}

// ---- reduced copy ----

// The reduced copy is made from an image of the working database as this connection sees it, edits
// not yet saved included (see ReducedCopy). A reduction that stops half way would put more (or other)
// rows into the document than the part uses; then no copy is made at all.
std::vector<uint8_t> SheetMetalTemplate::ExportUsedDataToBuffer(const SheetMetalUsedData& used) {
  ReducedCopy copy(m_frame.Working());
  // All deletes run in one transaction, so SQLite commits once and not after each statement. The
  // check comes first because nothing below can work on a copy that did not open.
  if (!copy.IsOpen() || !copy.Run(u"BEGIN IMMEDIATE;")) return {};

  // If the material is not found, these stay 0. The deletes below then compare with 0, and those
  // tables end up empty for any template whose ids start at 1.
  int32_t specificId = 0, generalId = 0, libraryId = 0;
  {
    // The block ends the query's life before the reduction starts. A statement still standing on a
    // row would make the VACUUM at the end fail.
    MvcSQLite::Query query;
    if (query.Prepare(copy.Connection(),
                      u"SELECT Specific.id, General.id, MaterialDb.id FROM Material JOIN Specific ON "
                      u"Material.specific_id = Specific.id JOIN General ON Specific.general_id = General.id JOIN "
                      u"MaterialDb ON General.material_db_id = MaterialDb.id WHERE Material.id = @id;") != SQLITE_OK) {
      throw TemplateErrorException("the material of a reduced copy could not be read");
    }
    query.BindInt("@id", used.material_id);
    if (query.Step() == SQLITE_ROW) {
      specificId = query.GetInt(0);
      generalId = query.GetInt(1);
      libraryId = query.GetInt(2);
    }
  }
  auto bindId = [](int32_t id) -> ReducedCopy::Binder {
    // The id is copied into the binder, because the binder is returned and outlives the parameter.
    return [id](MvcSQLite::Statement& s) { s.BindInt("@id", id); };
  };
  auto bindKey = [&](MvcSQLite::Statement& s) {
    s.BindInt("@material_id", used.material_id);
    s.BindInt("@thickness_id", used.thickness_id);
  };
  // The steps are joined with &&, so the first one that fails stops the rest and leaves reduced
  // false. The order matters in places: an id table has to exist before the deletes that read it
  // and may be dropped only after the last of them. OperationsToLeave serves both Operation and
  // OperationCost. A price goes if its material or its thickness differs: for material 5 and
  // thickness 2, the price of 5 and 3 is deleted. Custom operations and setup costs share one
  // table, so a row stays if either list names it.
  const bool reduced =
      copy.Run(u"DELETE FROM Material WHERE id != @id;", bindId(used.material_id)) &&
      copy.Run(u"DELETE FROM Specific WHERE id != @id;", bindId(specificId)) &&
      copy.Run(u"DELETE FROM General WHERE id != @id;", bindId(generalId)) &&
      copy.Run(u"DELETE FROM MaterialDb WHERE id != @id;", bindId(libraryId)) &&
      copy.Run(u"DELETE FROM Thickness WHERE id != @id", bindId(used.thickness_id)) &&
      copy.Run(u"DELETE FROM MaterialCost WHERE material_id != @material_id OR thickness_id != @thickness_id;",
               bindKey) &&
      copy.MakeIdTable(u"OperationsToLeave", used.operation_ids) &&
      copy.Run(u"DELETE FROM Operation WHERE id NOT IN OperationsToLeave;") &&
      copy.Run(
          u"DELETE FROM OperationCost WHERE material_id != @material_id OR thickness_id != @thickness_id OR "
          u"operation_id NOT IN OperationsToLeave;",
          bindKey) &&
      copy.Run(u"DROP TABLE OperationsToLeave;") && copy.MakeIdTable(u"CustomToLeave", used.custom_operation_ids) &&
      copy.MakeIdTable(u"SetupToLeave", used.setup_ids) &&
      copy.Run(u"DELETE FROM CustomOperation WHERE id NOT IN CustomToLeave AND id NOT IN SetupToLeave;") &&
      copy.Run(u"DROP TABLE CustomToLeave;") && copy.Run(u"DROP TABLE SetupToLeave;") &&
      copy.Run(u"UPDATE Template SET read_only=0;") && copy.RunScript(u"COMMIT;VACUUM;");
  // SQLite refuses VACUUM inside a transaction, which is why the script above commits first; the
  // VACUUM then gives back the space of the deleted rows. An empty buffer tells the caller that
  // there is no copy.
  return reduced ? copy.Bytes() : std::vector<uint8_t>{};
}

#undef KEPT_LOOKUP

}  // namespace Weldment
