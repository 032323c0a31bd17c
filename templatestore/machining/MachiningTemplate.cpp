// The machining template: its kind information, the frame operations, the shared statement helpers
// and the settings of the Template row.
#include "machining/MachiningTemplate.h"

#include <memory>
#include <string>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "machining/MachiningRowMapping.h"
#include "mvuPathHelpers.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

namespace {

// The cost-row searches of the costing and the material checks of the pages seek through these indexes
// (script 146); files written by other programs lack them until this program opens them for editing.
constexpr char kCannotIndex[] = "cannot index the cost tables of a machining template";

// Throws when the resource does not load, so neither the creation nor the opening for editing goes
// on with an empty script.
CString CostIndexScript() {
  CString script;
  if (!MvcSQLite::LoadScriptResource(&MvcSQLite::StoreScripts(), u"TXT", 146, script))
    throw TemplateErrorException(kCannotIndex);
  return script;
}

void CreateCostIndexes(sqlite3* working) {
  const CString script = CostIndexScript();
  if (MvcSQLite::RunScript(working, script.GetString(), script.GetLength()) != SQLITE_OK)
    throw TemplateErrorException(kCannotIndex);
}

// The insert names no columns, so its 21 values must match the columns of the Template table that
// script 112 creates, in number and order. RowMapping<mvmTemplateInfo> reads the same order by
// position: protected_copy is column 11 and show_detailed_costing_data column 20.
void InsertMachiningHeader(sqlite3* working) {
  MvcSQLite::Statement insert;
  if (insert.Prepare(working,
                     u"INSERT INTO Template VALUES ( @version, @units, @currency_name, @currency_code, @delimiter, "
                     u"@shop_rate, @calculation_cost_method, @default_cut_id, @read_only, @override_shop_rate, "
                     u"@doc_type, @protected_copy, @plastic_default_machine_id , @casting_default_machine_id , "
                     u"@additive_default_machine_id,@markup_discount,@markup_discount_type,@markup_discount_show, "
                     u"@plastic_default_runner_id, @endcut_default_machine_id, @show_detailed_costing_data);") !=
      SQLITE_OK) {
    throw TemplateErrorException("cannot insert the header row of a new machining template");
  }
  // Equal to latestVersion in Kind(); a new version has to change both, or a new template would
  // carry an older number than its tables.
  insert.BindInt("@version", 5);
  insert.BindInt("@units", 0);
  insert.BindText("@currency_name", CString());
  insert.BindText("@currency_code", CString());
  insert.BindInt("@delimiter", 0);
  insert.BindDouble("@shop_rate", 0.0);
  insert.BindText("@calculation_cost_method", CString(u"Material Removal Rate (MRR)"));
  insert.BindInt("@default_cut_id", 0);
  insert.BindInt("@read_only", 0);
  insert.BindInt("@override_shop_rate", 0);
  // Equal to docType in Kind(). It is not the kind code, which is 1 for machining.
  insert.BindInt("@doc_type", 2);
  insert.BindInt("@protected_copy", 0);
  insert.BindInt("@plastic_default_machine_id", 0);
  insert.BindInt("@casting_default_machine_id", 0);
  insert.BindInt("@additive_default_machine_id", 0);
  insert.BindDouble("@markup_discount", 0.0);
  insert.BindInt("@markup_discount_type", 0);
  insert.BindInt("@markup_discount_show", 0);
  insert.BindInt("@plastic_default_runner_id", 1);
  insert.BindInt("@endcut_default_machine_id", 1);
  insert.BindInt("@show_detailed_costing_data", 1);
  insert.Step();
  // A new template gets its indexes here, which is why the constructor for new templates does not
  // apply the script again.
  CreateCostIndexes(working);
}

}  // namespace

// Built once, on the first call, and alive until the program ends, so the reference may be kept.
// The values fill TemplateKindInfo by position: kind code 1, doc type 2, latest version 5, create
// script 112. In the upgrade list entry 4 (script 141) brings a template to version 4 and entry 5
// (script 145) to version 5, so the list must hold latestVersion + 1 entries. A further version
// means a new entry, a new latestVersion and a new number in the header insert.
const TemplateKindInfo& MachiningTemplate::Kind() {
  static const TemplateKindInfo kind{
      1,
      2,
      5,
      112,
      {0, 115, 129, 136, 141, 145},
      {u"Template", u"MaterialDb", u"General", u"Specific", u"Material", u"Machine", u"StockType",
       u"AdditiveStockType", u"StructuralStockType", u"Thickness", u"Block", u"Plate", u"PlasticMaterial",
       u"PlasticStockData", u"CastingMaterial", u"CastingStockData", u"AdditiveMfgMaterial", u"AdditiveStockData",
       u"Cylinder", u"CutOperation", u"CutOperationCost", u"DrillOperationCost", u"MillOperationCost",
       u"TurnOperationCost", u"LibraryFeature", u"LibraryFeatureCost", u"CustomOperation", u"Bar", u"CastingMachine",
       u"PlasticMachine", u"AdditiveMfgMachine", u"EndCutMachine", u"EndCutOperationCost", u"RuleStructureTable",
       u"RuleParameters"},
      &MvcSQLite::StoreScripts(),
      &InsertMachiningHeader,
      kMachiningUndoPolicy};
  return kind;
}

MachiningTemplate::MachiningTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode)
    : FramedTemplate(Kind(), manager, path, openMode) {
  // A kept statement belongs to the connection it was prepared on and cannot run on the next one,
  // so all are dropped before the change. The callback holds this object's address, so the
  // template must stay where it was constructed.
  m_frame.SetBeforeWorkingReplaced([this] { m_finders.Clear(); });
  // A working copy opened for editing gets the indexes into its base, below every undo point: upgraded
  // files, and current ones written before the script held an index or by other programs. Indexes change
  // nothing another reader sees of the tables, and an unsaved edit leaves the file as it was.
  const TemplateDatabase& db = m_frame.Database();
  // When both handles are the same there is no separate working copy, and nothing is written. The
  // script also meets files that already have the indexes, such as templates created here and
  // opened again, so its statements must bear being run a second time.
  if (db.workingDb != db.fileDb && m_frame.IsValidDocType()) m_frame.ApplyToBase(CostIndexScript(), kCannotIndex);
}

MachiningTemplate::MachiningTemplate(TemplateManagerInterface* manager) : FramedTemplate(Kind(), manager) {
  m_frame.SetBeforeWorkingReplaced([this] { m_finders.Clear(); });
}


std::optional<TemplateContentStamp> MachiningTemplate::GetContentStamp() { return m_frame.ContentStamp(); }

// --- statement helpers ---

void MachiningTemplate::Prepare(MvcSQLite::Statement& statement, const CString& sql, bool record) {
  // Binds the statement to the working connection of this moment; it must not be used after that
  // connection is replaced.
  if (statement.Prepare(m_frame.Working(), sql.GetString(), record) != SQLITE_OK) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), m_frame.GetTemplatePath());
  }
}

// Only SQLITE_DONE counts as success, so a text that returns a row would be reported as a failed
// write.
void WriteKeptOrThrow(TemplateFrame& frame, const char16_t* sql, const TemplateFrame::Binder& bind) {
  if (frame.WriteKept(sql, bind) != SQLITE_DONE) {
    ThrowTemplateError(("a change could not be written (" + CString(sql).ToUtf8() + ")").c_str(),
                       frame.GetTemplatePath());
  }
}

// The message names the text only when the statement was prepared with recording; without it the
// recording is null and the text is left out.
void MachiningTemplate::StepWrite(MvcSQLite::Statement& statement) {
  if (m_frame.StepWrite(statement) != SQLITE_DONE) {
    const RecordedStatement* recording = statement.GetRecording();
    const std::string what = recording ? " (" + recording->sql.ToUtf8() + ")" : std::string();
    ThrowTemplateError(("a change could not be written" + what).c_str(), m_frame.GetTemplatePath());
  }
}

// Read it right after the insert was stepped, since a later insert on the same connection replaces
// the value.
int32_t MachiningTemplate::LastInsertId() const { return m_frame.LastInsertId(); }

// Meant for texts that answer 1 or 0, as SELECT EXISTS does. A count of 2 would read as false, and
// so do a missing row and a failed step.
bool MachiningTemplate::StepExists(MvcSQLite::Query& query) {
  return query.Step() == SQLITE_ROW && query.GetInt(0) == 1;
}

// The fallback also covers a failed step. With none = 0 the caller cannot tell a stored 0 from a
// missing row.
int32_t MachiningTemplate::StepInt(MvcSQLite::Query& query, int32_t none) {
  return query.Step() == SQLITE_ROW ? query.GetInt(0) : none;
}

double MachiningTemplate::StepDouble(MvcSQLite::Query& query, double none) {
  return query.Step() == SQLITE_ROW ? query.GetDouble(0) : none;
}

// The values stand in the text itself, so nothing is bound and the text changes with each value;
// such a statement is not worth keeping. The setters in here format only numbers into it.
void MachiningTemplate::RunFormattedWrite(const CString& sql) {
  MvcSQLite::Statement write;
  Prepare(write, sql, true);
  StepWrite(write);
}

// The cost run reads the settings' columns for every member: these statements are kept.
int32_t MachiningTemplate::ReadInt(const CString& sql) {
  // Statements are found by the address of their text, so the caller must pass a static CString. A
  // temporary would get past the deleted overload of Lend, because sql is a named reference here,
  // and its address could later stand for another text.
  std::shared_ptr<KeptStatement> kept = m_finders.Lend(m_frame.Working(), sql);
  if (!kept) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), m_frame.GetTemplatePath());
  }
  // Declared after kept, so it is destroyed first, while the statement still exists. The value has
  // been read by then, and the reset leaves no read open on the working connection.
  GiveBack back(*kept);
  return StepInt(kept->query, 0);
}

double MachiningTemplate::ReadDouble(const CString& sql) {
  std::shared_ptr<KeptStatement> kept = m_finders.Lend(m_frame.Working(), sql);
  if (!kept) {
    ThrowTemplateError(("a statement could not be prepared (" + sql.ToUtf8() + ")").c_str(), m_frame.GetTemplatePath());
  }
  GiveBack back(*kept);
  return StepDouble(kept->query, 0.0);
}

// Id 0 means a new record: the insert gets a NULL id, which leaves the choice to SQLite, and
// LastInsertId then tells it. Any other id, say 7, prepares the update of that row. Both texts
// must name @id; the caller binds the remaining values and steps the statement.
void MachiningTemplate::PrepareNewOrChanged(MvcSQLite::Statement& write, int32_t id, const char16_t* insertSql,
                                            const char16_t* updateSql) {
  if (id == 0) {
    Prepare(write, insertSql, true);
    write.BindNull("@id");
  } else {
    Prepare(write, updateSql, true);
    write.BindInt("@id", id);
  }
}

// An id without a row deletes nothing and still ends with SQLITE_DONE, so it does not throw.
void MachiningTemplate::DeleteById(const char16_t* sql, int32_t id) {
  MvcSQLite::Statement remove;
  Prepare(remove, sql, true);
  remove.BindInt("@id", id);
  StepWrite(remove);
}

void MachiningTemplate::DeleteOfStockKey(const char16_t* sql, const mvmStockKey& key) {
  MvcSQLite::Statement remove;
  Prepare(remove, sql, true);
  remove.BindInt("@id_material", key.id_material);
  remove.BindInt("@id_stock_type", key.id_stock_type);
  StepWrite(remove);
}

bool MachiningTemplate::StockKeyExists(const char16_t* sql, const mvmStockKey& key) {
  // Asked for every stock row a page commits: the statement is kept.
  return m_frame.ReadExistsKept(sql, [&](MvcSQLite::Statement& query) {
    query.BindInt("@id_material", key.id_material);
    query.BindInt("@id_stock_type", key.id_stock_type);
  });
}


// --- the operations every template kind has ---

bool MachiningTemplate::IsProtectedCopy() {
  // A settings row that is missing or cannot be read counts as not protected, so callers need not
  // handle the exception.
  try {
    std::unique_ptr<mvmTemplateInfo> info = GetTemplateInfo();
    return info && info->protected_copy;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

bool MachiningTemplate::GetShowDetailedCostingData() { return m_frame.ReadShowDetailedCostingData(); }

// --- save as ---

std::shared_ptr<MachiningTemplateInterface> MachiningTemplate::SaveAs(const CString& path, bool asProtectedCopy,
                                                                      bool showDetailedCostingData) {
  // Null stands for a failed save as well as for a copy that was written but could not be opened
  // again, so a file may exist at the path after null. The result is a separate template on the
  // new file, opened for editing; this one remains open on its own.
  try {
    if (m_frame.SaveAs(path, asProtectedCopy, showDetailedCostingData)) {
      return std::make_shared<MachiningTemplate>(m_frame.GetManager(), path, OpenEdit);
    }
  } catch (const std::exception&) {
  }
  return nullptr;
}


// --- settings ---

void MachiningTemplate::SetTemplateInfo(const mvmTemplateInfo& info) {
  // Writes seven of the record's fields. The cost method, default cut, read-only, protected-copy
  // and detailed-data fields are ignored, so changing them in info has no effect; the default cut
  // has its own setter. There is no WHERE because the table holds just the header row.
  MvcSQLite::Statement update;
  Prepare(update,
          u"UPDATE Template SET version = @version, units = @units, currency_name = @currency_name, currency_code = "
          u"@currency_code, override_shop_rate = @override_shop_rate, shop_rate = @shop_rate, delimiter = @delimiter;",
          true);
  update.BindInt("@version", info.version);
  update.BindInt("@units", info.units);
  update.BindText("@currency_name", info.currency_name);
  update.BindText("@currency_code", info.currency_code);
  update.BindInt("@override_shop_rate", info.override_shop_rate ? 1 : 0);
  update.BindDouble("@shop_rate", info.shop_rate);
  update.BindInt("@delimiter", info.delimiter);
  StepWrite(update);
}

// Every costing run of a feature reads the settings row: its statement is kept.
std::unique_ptr<mvmTemplateInfo> MachiningTemplate::GetTemplateInfo() {
  // Static because the kept statement is found by this object's address. The text has no
  // parameters, hence the empty binder.
  static const CString sql = u"SELECT * FROM Template;";
  return KeptRecord<mvmTemplateInfo, RowMapping<mvmTemplateInfo>>(sql, [](MvcSQLite::Query&) {});
}

int32_t MachiningTemplate::GetDelimiter() {
  // Goes through the whole settings row and so shares its kept statement; 0 when there is no row.
  std::unique_ptr<mvmTemplateInfo> info = GetTemplateInfo();
  return info ? info->delimiter : 0;
}

int32_t MachiningTemplate::GetUnits() {
  static const CString sql = u"SELECT units FROM Template;";
  return ReadInt(sql);
}

void MachiningTemplate::SetDefaultCutId(int32_t cutId) {
  // The 32-bit format must match the int32_t argument, as the compiler need not check it.
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET default_cut_id = %I32i;", cutId));
}

int32_t MachiningTemplate::GetDefaultCutId() {
  static const CString sql = u"SELECT default_cut_id FROM Template;";
  return ReadInt(sql);
}

double MachiningTemplate::GetMarkupDiscount() {
  static const CString sql = u"SELECT markup_discount FROM Template;";
  return ReadDouble(sql);
}

void MachiningTemplate::SetMarkupDiscount(double value) {
  // %f writes six decimals, so 0.1234567 is stored as 0.123457, while the shop rate in
  // SetTemplateInfo is bound as a double without passing through text.
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET markup_discount = %f;", value));
}

int32_t MachiningTemplate::GetMarkupDiscountType() {
  static const CString sql = u"SELECT markup_discount_type FROM Template;";
  return ReadInt(sql);
}

void MachiningTemplate::SetMarkupDiscountType(int32_t type) {
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET markup_discount_type = %I32i;", type));
}

int32_t MachiningTemplate::GetMarkupDiscountShow() {
  static const CString sql = u"SELECT markup_discount_show FROM Template;";
  return ReadInt(sql);
}

void MachiningTemplate::SetMarkupDiscountShow(int32_t show) {
  RunFormattedWrite(MvcSQLite::FormatStatement(u"UPDATE Template SET markup_discount_show = %I32i;", show));
}

// Callers get the path after the clean-up of invalid characters; the error messages above use the
// frame's path as it is.
CString MachiningTemplate::GetTemplatePath() { return mvuRemoveInvalidFileNameChars(m_frame.GetTemplatePath()); }

}  // namespace Weldment
