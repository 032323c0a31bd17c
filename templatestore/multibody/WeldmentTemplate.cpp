// The multibody template: its kind description, its settings, weld methods, weld beads, fillet beads,
// processes, purchased components and custom operations, and the templates it links to.
#include "multibody/WeldmentTemplate.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "TemplateDatabase.h"
#include "TemplateErrorException.h"
#include "TemplateVersionException.h"
#include "machining/KeptStatementReader.h"
#include "machining/MachiningTemplate.h"
#include "multibody/WeldmentRowMapping.h"
#include "mvuPathHelpers.h"
#include "sheetmetal/SheetMetalRowMapping.h"
#include "sheetmetal/SheetMetalTemplate.h"
#include "sqlite/Query.h"
#include "sqlite/SQLiteConnection.h"

namespace Weldment {

namespace {

// Each bind result in this file is passed through this check instead of being dropped, including
// the binds made inside the binder lambdas.
constexpr auto Must = &TemplateFrame::MustBind;
// Takes the statement and the record's id. Records use 0 for "not stored yet", and the writers
// below fill in the real id after the insert.
constexpr auto BindIdOrNull = &TemplateFrame::BindIdOrNull;

// Weld methods and fillet beads price their work alike.
template <class Info>
void BindWeldCosts(MvcSQLite::Statement& s, const Info& info) {
  // The four parameter names are fixed here, so the INSERT and UPDATE texts of both tables must
  // spell them exactly this way.
  Must(s.BindDouble("@machine_cost", info.machine_cost));
  Must(s.BindDouble("@labor_cost", info.labor_cost));
  Must(s.BindDouble("@operation_setup_time", info.operation_setup_time));
  Must(s.BindInt("@setup_distribution", info.setup_distribution));
}

// Writes the one header row of a new template. Kind() hands this function to the frame, and the
// settings writes further down are plain UPDATEs without a WHERE clause, so they rely on this row
// being there.
void InsertWeldmentHeader(sqlite3* working) {
  MvcSQLite::Statement insert;
  // The INSERT names no columns, so its sixteen values must match the table in number and order.
  // RowMapping<WeldmentTemplateInfo> reads by the same positions: @custom_property, for instance,
  // is the fourteenth value and is read as column 13.
  if (insert.Prepare(working,
                     u"INSERT INTO Template VALUES ( @version, @units, @currency_name, @currency_code, @delimiter, "
                     u"@sheetmetal_template, @machining_template, @weldment_profile, @read_only, @doc_type, "
                     u"@protected_copy, @default_method_id, @default_fillet_bead_id, @custom_property, "
                     u"@assembly_operation_cost, @show_detailed_costing_data);") != SQLITE_OK) {
    throw TemplateErrorException("cannot insert the header of a new multibody template");
  }
  // Version 4 here and doc_type 3 below repeat numbers that Kind() also gives; change them
  // together.
  Must(insert.BindInt("@version", 4));
  Must(insert.BindInt("@units", 0));
  Must(insert.BindText("@currency_name", CString()));
  Must(insert.BindText("@currency_code", CString()));
  Must(insert.BindInt("@delimiter", 0));
  Must(insert.BindText("@sheetmetal_template", CString()));
  Must(insert.BindText("@machining_template", CString()));
  Must(insert.BindText("@weldment_profile", CString()));
  Must(insert.BindInt("@read_only", 0));
  Must(insert.BindInt("@doc_type", 3));
  Must(insert.BindInt("@protected_copy", 0));
  Must(insert.BindInt("@default_method_id", 0));
  Must(insert.BindInt("@default_fillet_bead_id", 0));
  Must(insert.BindText("@custom_property", CString()));
  Must(insert.BindDouble("@assembly_operation_cost", -1.0));
  // A new template starts with detailed costing data shown, which agrees with what
  // GetShowDetailedCostingData answers when there is no header to read.
  Must(insert.BindInt("@show_detailed_costing_data", 1));
  if (insert.Step() != SQLITE_DONE)
    throw TemplateErrorException("cannot insert the header of a new multibody template");
}

// One folder for the whole process, shared by all templates. It lives inside the function so that
// it is constructed on first use, whatever the order in which other statics are set up.
CString& DataFolderOverride() {
  static CString folder;
  return folder;
}

// The size as the text "%0.4f" reads back: beads are matched at four decimals.
double RoundedSize(double size) {
  // For example, 0.187512 is printed as "0.1875" and read back as 0.1875, the same double that
  // parsing the text 0.1875 gives. Rounding by arithmetic could end on a neighbouring double and
  // miss an equality test in SQL.
  char text[64];
  std::snprintf(text, sizeof text, "%0.4f", size);
  return std::strtod(text, nullptr);
}

// Opens the linked template at the stored name when its file exists; otherwise, or when it does not
// open, the one held stays.
template <class T>
void RefreshLinked(std::shared_ptr<T>& held, TemplateManagerInterface* manager, const CString& storedName) {
  // The name is resolved outside the try block, so a name with a folder part throws to the caller,
  // whereas a file that fails to open leaves the held template in place.
  const CString path = WeldmentTemplate::ResolveLinkedTemplate(storedName);
  // An empty path means no name or no data folder. A directory at that path is treated as if there
  // were no file.
  if (path.IsEmpty() || !mvuFileExists(path) || mvuDirectoryExists(path)) return;
  try {
    // A fresh object is opened on each successful call, so changes in the file or in the stored
    // name are picked up. Callers who still hold the earlier shared pointer keep the earlier
    // template. The assignment comes after construction, so a throwing constructor cannot disturb
    // the held one.
    held = std::make_shared<T>(manager, path, OpenRead);
  } catch (const TemplateErrorException&) {
  } catch (const TemplateVersionException&) {
  }
}

// The bead query of each set of filters (an empty category or type and method 0 filter nothing), built
// once: the kept statements know their texts by address.
const CString& BeadsFilteredBy(bool category, bool beadType, bool method) {
  // The array is static and not changed after it is built, so each text keeps its address for the
  // life of the process. A string built per call would have a new address each time and defeat the
  // reuse of statements.
  static const std::array<CString, 8> texts = [] {
    std::array<CString, 8> all;
    // The index is a bit mask: 1 for category, 2 for bead type, 4 for method. Index 5 therefore
    // gives a text that filters by category and method, and index 0 one with no WHERE at all.
    for (size_t filters = 0; filters < all.size(); ++filters) {
      CString& sql = all[filters];
      // SQLite matches table names without regard to case, so "weldment" here is the Weldment
      // table. The column order is the one RowMapping<WeldmentBeadInfo> reads.
      sql = u"SELECT weldment.id, weldment.weld_bead_catageory, weldment.weld_bead_type, weldment.id_weld_method, "
            u"weldment.weld_bead_size, weldment.cost_per_length FROM weldment ";
      // The first active filter takes WHERE and switches the joiner to AND for those after it. For
      // index 6 the category is skipped, the bead type gets WHERE and the method gets AND.
      const char16_t* joiner = u" WHERE ";
      if (filters & 1) {
        sql += joiner;
        sql += u"weldment.weld_bead_catageory = @category ";
        joiner = u" AND ";
      }
      if (filters & 2) {
        sql += joiner;
        sql += u"weldment.weld_bead_type = @bead_type ";
        joiner = u" AND ";
      }
      // The last filter leaves the joiner alone because nothing follows it; a filter added after
      // this one would need it switched here too.
      if (filters & 4) {
        sql += joiner;
        sql += u"weldment.id_weld_method = @method_id ";
      }
      sql += u";";
    }
    return all;
  }();
  // The bits must agree with those tested in the building loop above.
  return texts[(category ? 1 : 0) | (beadType ? 2 : 0) | (method ? 4 : 0)];
}

}  // namespace

const TemplateKindInfo& WeldmentTemplate::Kind() {
  // A single description shared by all multibody templates. The table list names the tables this
  // class queries: Weldment holds the weld beads, and WeldmentSetUpCost the weld methods.
  static const TemplateKindInfo kind{2,
                                     3,
                                     4,
                                     124,
                                     {0, 131, 138, 139, 143},
                                     {u"Template", u"CustomOperation", u"Process", u"Weldment", u"WeldmentSetUpCost",
                                      u"FilletBeadCost", u"PurchasedComponent"},
                                     &MvcSQLite::StoreScripts(),
                                     &InsertWeldmentHeader,
                                     kMultibodyUndoPolicy};
  return kind;
}

// Affects the next lookup of a linked template in any multibody template; linked templates already
// open are not touched.
void WeldmentTemplate::OverrideDataFolder(const CString& folder) { DataFolderOverride() = folder; }

CString WeldmentTemplate::ResolveLinkedTemplate(const CString& fileName) {
  // An empty name is a valid setting that means no linked template, so it returns before the check
  // and does not throw.
  if (fileName.IsEmpty()) return CString();
  // A template file names its linked templates; it must not be able to point anywhere else on disk.
  if (fileName.Find(u'/') >= 0 || fileName.Find(u'\\') >= 0 || fileName.Find(u"..") >= 0) {
    throw TemplateErrorException("a linked template must be named by its bare file name: " + fileName.ToUtf8());
  }
  // The override wins over the module's data folder. With the override "/data", the name "shop.db"
  // gives "/data/shop.db". The file need not exist: RefreshLinked tests for that itself.
  CString folder = DataFolderOverride();
  if (folder.IsEmpty()) folder = mvuGetModuleDataFolder(u"RatebookStore.dll");
  if (folder.IsEmpty()) return CString();
  return folder + u"/" + fileName;
}

WeldmentTemplate::WeldmentTemplate(TemplateManagerInterface* manager) : FramedTemplate(Kind(), manager) {
  // Kept statements belong to one connection and SQLite will not fully close a connection with
  // unfinalized statements, so they are dropped before the frame swaps it. The hook is set in the
  // body because m_lookups is constructed after the base class. It captures this, so the object
  // must stay at its address.
  m_frame.SetBeforeWorkingReplaced([this] { m_lookups.Clear(); });
}

WeldmentTemplate::WeldmentTemplate(TemplateManagerInterface* manager, const CString& path, int32_t openMode)
    : FramedTemplate(Kind(), manager, path, openMode) {
  // The same hook as in the other constructor; a constructor added later needs it too.
  m_frame.SetBeforeWorkingReplaced([this] { m_lookups.Clear(); });
}

WeldmentTemplate::~WeldmentTemplate() = default;

// ---- helpers ----

void WeldmentTemplate::Write(const char16_t* sql, const Binder& bind) {
  // Anything but SQLITE_DONE counts as failure, so the setters can read LastInsertId afterwards
  // knowing that the write went through.
  if (m_frame.Write(sql, bind) != SQLITE_DONE) {
    throw TemplateErrorException("a template write did not complete: " + CString(sql).ToUtf8());
  }
}

void WeldmentTemplate::WriteNewOrChanged(int32_t& id, const char16_t* insertSql, const char16_t* updateSql,
                                         const Binder& bind, bool kept) {
  // The choice is made before the write, while the id is still 0 for a new row. An UPDATE whose id
  // matches no row still completes in SQLite, so that case raises no error and leaves the id as it
  // was.
  const char16_t* sql = id == 0 ? insertSql : updateSql;
  if (!kept) Write(sql, bind);
  else if (m_frame.WriteKept(sql, bind) != SQLITE_DONE)
    throw TemplateErrorException("a template write did not complete: " + CString(sql).ToUtf8());
  // The id is a reference into the caller's record, so saving the same record again becomes an
  // update. It is read straight after the insert, because another insert on the connection would
  // replace the value.
  if (id == 0) id = m_frame.LastInsertId();
}

void WeldmentTemplate::DeleteById(const char16_t* sql, int32_t id) {
  // The statement passed in must name its parameter @id. Deleting an id that is not in the table
  // completes like any other delete.
  Write(sql, [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// ---- frame ----

bool WeldmentTemplate::IsProtectedCopy() {
  auto info = GetTemplateInfo();
  // Without a header row the template counts as not protected.
  return info ? info->protected_copy : false;
}

bool WeldmentTemplate::GetShowDetailedCostingData() {
  auto info = GetTemplateInfo();
  return info ? info->show_detailed_costing_data : true;
}

std::shared_ptr<WeldmentTemplateInterface> WeldmentTemplate::SaveAs(const CString& path, bool asProtectedCopy,
                                                                    bool showDetailedCostingData) {
  // Both a false result from the frame and a standard exception, including one from reopening the
  // file, come back as nullptr, so callers must test the pointer. On success the result is a
  // separate template object opened for editing on the new path.
  try {
    if (m_frame.SaveAs(path, asProtectedCopy, showDetailedCostingData)) {
      return std::make_shared<WeldmentTemplate>(m_frame.GetManager(), path, OpenEdit);
    }
  } catch (const std::exception&) {
  }
  return nullptr;
}

CString WeldmentTemplate::GetTemplatePath() { return mvuRemoveInvalidFileNameChars(m_frame.GetTemplatePath()); }

// ---- settings ----

void WeldmentTemplate::SetTemplateInfo(const WeldmentTemplateInfo& info) {
  // Both names are checked before anything is written, so a refused name leaves the settings
  // unchanged. The paths returned are not needed here, only the exception.
  ResolveLinkedTemplate(info.sheetmetal_template);
  ResolveLinkedTemplate(info.machining_template);
  // The read-only and protected flags, the document type, the detailed costing flag and the two
  // default ids are not in this statement, so changes to those fields of info are ignored. The
  // default ids have setters of their own below.
  Write(
      u"UPDATE Template SET version = @version, units = @units, currency_name = @currency_name, currency_code = "
      u"@currency_code, delimiter = @delimiter, sheetmetal_template = @sheetmetal_template, machining_template = "
      u"@machining_template, weldment_profile = @weldment_profile, custom_property = @custom_property, "
      u"assembly_operation_cost = @assembly_operation_cost;",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindInt("@version", info.version));
        Must(s.BindInt("@units", info.units));
        Must(s.BindText("@currency_name", info.currency_name));
        Must(s.BindText("@currency_code", info.currency_code));
        Must(s.BindInt("@delimiter", info.delimiter));
        Must(s.BindText("@sheetmetal_template", info.sheetmetal_template));
        Must(s.BindText("@machining_template", info.machining_template));
        Must(s.BindText("@weldment_profile", info.weldment_profile));
        Must(s.BindText("@custom_property", info.custom_property));
        Must(s.BindDouble("@assembly_operation_cost", info.assembly_operation_cost));
      });
}

std::unique_ptr<WeldmentTemplateInfo> WeldmentTemplate::GetTemplateInfo() {
  // Yields nullptr when there is no header row, which is why the callers in this class test the
  // result before using it.
  return m_frame.ReadRecord<WeldmentTemplateInfo>(u"SELECT * FROM Template;");
}

void WeldmentTemplate::SetSheetMetalTemplate(const CString& fileName) {
  // Called for its check alone: a name with a folder part throws before the write.
  ResolveLinkedTemplate(fileName);
  Write(u"UPDATE Template SET sheetmetal_template = @sheetmetal_template;",
        [&](MvcSQLite::Statement& s) { Must(s.BindText("@sheetmetal_template", fileName)); });
}

void WeldmentTemplate::SetMachiningTemplate(const CString& fileName) {
  ResolveLinkedTemplate(fileName);
  Write(u"UPDATE Template SET machining_template = @machining_template;",
        [&](MvcSQLite::Statement& s) { Must(s.BindText("@machining_template", fileName)); });
}

std::shared_ptr<SheetMetalTemplateInterface> WeldmentTemplate::GetSheetMetalTemplate() {
  // The setting is read again on each call, so a name changed by SetSheetMetalTemplate takes
  // effect at the next get. If the name is cleared or its file is gone, the template opened
  // earlier is still returned; nullptr means none was ever opened.
  if (auto info = GetTemplateInfo()) RefreshLinked(m_sheetMetal, m_frame.GetManager(), info->sheetmetal_template);
  return m_sheetMetal;
}

std::shared_ptr<MachiningTemplateInterface> WeldmentTemplate::GetMachiningTemplate() {
  // Works as GetSheetMetalTemplate does, with its own held template.
  if (auto info = GetTemplateInfo()) RefreshLinked(m_machining, m_frame.GetManager(), info->machining_template);
  return m_machining;
}

void WeldmentTemplate::SetDefaultMethodId(int32_t id) {
  // The id is stored without checking that such a weld method exists. DeleteWeldmentSetUpCost does
  // not reset it either, so a reader of the default must allow for an id with no row.
  Write(u"UPDATE Template SET default_method_id = @id;", [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

int32_t WeldmentTemplate::GetDefaultMethodId() {
  return m_frame.ReadValue<int32_t>(u"SELECT default_method_id FROM Template;", 0);
}

void WeldmentTemplate::SetDefaultFilletBeadId(int32_t id) {
  Write(u"UPDATE Template SET default_fillet_bead_id = @id;",
        [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

int32_t WeldmentTemplate::GetDefaultFilletBeadId() {
  return m_frame.ReadValue<int32_t>(u"SELECT default_fillet_bead_id FROM Template;", 0);
}

// ---- weld methods ----

void WeldmentTemplate::SetWeldmentSetUpCost(WeldmentSetUpCostInfo& info) {
  // One binder serves both statements, so the INSERT and the UPDATE must use the same set of
  // parameter names. It captures info by reference and runs while a new row's id is still 0.
  const Binder bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@weld_method", info.weld_method));
    BindWeldCosts(s, info);
  };
  WriteNewOrChanged(
      info.id,
      u"INSERT INTO WeldmentSetUpCost VALUES ( @id, @weld_method, @machine_cost,@labor_cost,"
      u"@operation_setup_time,@setup_distribution);",
      u"UPDATE WeldmentSetUpCost SET weld_method = @weld_method, machine_cost = @machine_cost, labor_cost = "
      u"@labor_cost, operation_setup_time = @operation_setup_time, setup_distribution = @setup_distribution "
      u"WHERE id = @id;",
      bind);
}

void WeldmentTemplate::DeleteWeldmentSetUpCost(int32_t id) {
  DeleteById(u"DELETE FROM WeldmentSetUpCost WHERE id = @id;", id);
}

bool WeldmentTemplate::WeldMethodExists(const CString& name) {
  // Only the stored side is trimmed: a stored " MIG " is found by "MIG", but asking for "MIG "
  // finds nothing. Callers should pass a name without surrounding spaces.
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM WeldmentSetUpCost WHERE TRIM(WeldmentSetUpCost.weld_method) = @method_name);",
      [&](MvcSQLite::Statement& s) { Must(s.BindText("@method_name", name)); });
}

// Kept: the weld operation row asks for its weld's method each time its menu opens, and preparing the
// statement cost more than stepping it.
std::unique_ptr<WeldmentSetUpCostInfo> WeldmentTemplate::GetWeldmentSetUpCost(int32_t id) {
  auto method = std::make_unique<WeldmentSetUpCostInfo>();
  // The record is filled inside the callback, while the query stands on the row, because the kept
  // statement is reused for the next call. When no row is read the half-made record is discarded
  // and nullptr returned.
  if (!m_frame.ReadRowKept(
          u"SELECT * FROM WeldmentSetUpCost WHERE id = @id ;",
          [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); },
          [&](const MvcSQLite::Query& q) { RowMapping<WeldmentSetUpCostInfo>::Fill(q, *method); }))
    return nullptr;
  return method;
}

WeldmentReader<WeldmentSetUpCostInfo> WeldmentTemplate::GetWeldmentSetUpCosts() {
  return m_frame.Read<WeldmentSetUpCostInfo>(u"SELECT * FROM WeldmentSetUpCost;");
}

CString WeldmentTemplate::GetWeldMethodName(int32_t id) {
  // 0 is the id of no method, so it is answered without a query.
  if (id == 0) return CString();
  return m_frame.ReadValue<CString>(u"SELECT weld_method FROM WeldmentSetUpCost where id = @weld_method_id;", CString(),
                                    [&](MvcSQLite::Statement& s) { Must(s.BindInt("@weld_method_id", id)); });
}

int32_t WeldmentTemplate::GetWeldMethodId(const CString& name) {
  // The result 0 stands both for an empty name and for a name that is not stored. Unlike
  // WeldMethodExists, the lookup does not trim the stored name.
  if (name.IsEmpty()) return 0;
  // Asked for every row an import reads: the statement is kept.
  return m_frame.ReadIntKept(u"SELECT id FROM WeldmentSetUpCost where weld_method = @weld_method_name;", 0,
                             [&](MvcSQLite::Statement& s) { Must(s.BindText("@weld_method_name", name)); });
}

// ---- custom operations ----

void WeldmentTemplate::SetCustomOperation(CustomOperationInfo& info) {
  // REPLACE covers both cases in one statement: an existing id has its row replaced, and a nonzero
  // id that is not in the table is inserted as given, where the UPDATE of WriteNewOrChanged would
  // change nothing.
  Write(
      u"REPLACE INTO CustomOperation VALUES ( @id, @name, @type, @cost, @setup_cost, @setup_distribution, "
      u"@always_include, @unit_type );",
      [&](MvcSQLite::Statement& s) {
        TemplateFrame::BindCustomOperation(s, info);
        Must(s.BindInt("@setup_distribution", info.setup_distribution));
      });
  if (info.id == 0) info.id = m_frame.LastInsertId();
}

void WeldmentTemplate::DeleteCustomOperation(int32_t id) {
  DeleteById(u"DELETE FROM CustomOperation WHERE id = @id;", id);
}

bool WeldmentTemplate::CustomOperationNameExists(const CString& name) {
  return m_frame.ReadExists(u"SELECT EXISTS(SELECT 1 FROM CustomOperation WHERE TRIM(CustomOperation.name) = @name);",
                            [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

WeldmentReader<SetupCostInfo> WeldmentTemplate::GetSetupCosts() {
  // Picks the operations that charge for setup alone. A cost of 0 with a setup cost of 25 is
  // listed; a cost of 5 with the same setup cost is not, nor is a row where both are 0. The small
  // bound lets a cost stored as a tiny remainder count as zero.
  return m_frame.Read<SetupCostInfo>(
      u"SELECT id, name, setup_distribution, setup_cost, always_include FROM CustomOperation WHERE cost <= 0.00001 "
      u"AND setup_cost > 0.0;");
}

std::unique_ptr<SetupCostInfo> WeldmentTemplate::GetSetupCost(int32_t id) {
  return m_frame.GetSetupCost(id);
}

// ---- weld beads ----

void WeldmentTemplate::SetWeldBead(WeldmentBeadInfo& info) {
  const Binder bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@weld_bead_catageory", info.weld_bead_category));
    Must(s.BindText("@weld_bead_type", info.weld_bead_type));
    Must(s.BindInt("@id_weld_method", info.id_weld_method));
    Must(s.BindDouble("@weld_bead_size", info.weld_bead_size));
    Must(s.BindDouble("@cost_per_length", info.cost_per_length));
  };
  // The final true keeps both statements prepared between calls, which pays off when many beads
  // are written one after another.
  WriteNewOrChanged(
      info.id,
      u"INSERT INTO Weldment VALUES ( @id, @weld_bead_catageory, @weld_bead_type,@id_weld_method,"
      u"@weld_bead_size,@cost_per_length);",
      u"UPDATE Weldment SET weld_bead_catageory = @weld_bead_catageory, weld_bead_type = @weld_bead_type, "
      u"id_weld_method = @id_weld_method, weld_bead_size = @weld_bead_size, cost_per_length = @cost_per_length "
      u"WHERE id = @id;",
      bind, true);
}

void WeldmentTemplate::DeleteWeldBead(int32_t id) {
  DeleteById(u"DELETE FROM Weldment WHERE id = @id;", id);
}

// Kept: the weld operation row reads the bead table each time its menu opens, and preparing the statement
// cost about as much as reading a few operations' rows. A second reader while the first is out gets a
// statement of its own.
WeldmentReader<WeldmentBeadInfo> WeldmentTemplate::GetWeldBeads(const CString& category, const CString& beadType,
                                                                int32_t weldMethodId) {
  // The flags that choose the text are the same conditions that guard the binds below; they must
  // stay in step, so that each parameter in the text gets its value and no other is bound.
  const CString& sql = BeadsFilteredBy(!category.IsEmpty(), !beadType.IsEmpty(), weldMethodId != 0);
  std::shared_ptr<KeptStatement> kept = m_lookups.Lend(m_frame.Working(), sql);
  if (!kept) throw TemplateErrorException("a template query could not be prepared: " + sql.ToUtf8());
  // The reference is taken before the shared pointer is moved into the reader. Moving the pointer
  // does not move the statement it points to, so the reference stays valid while the reader lives.
  MvcSQLite::Query& query = kept->query;
  // The reader gives the statement back also when a bind throws.
  auto reader = std::make_unique<KeptStatementReader<WeldmentBeadInfo>>(std::move(kept));
  if (!category.IsEmpty()) Must(query.BindText("@category", category));
  if (!beadType.IsEmpty()) Must(query.BindText("@bead_type", beadType));
  if (weldMethodId != 0) Must(query.BindInt("@method_id", weldMethodId));
  return reader;
}

std::unique_ptr<WeldmentBeadInfo> WeldmentTemplate::GetWeldBead(int32_t id) {
  return m_frame.ReadRecord<WeldmentBeadInfo>(u"SELECT * FROM Weldment WHERE id = @id ;",
                                              [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

bool WeldmentTemplate::WeldBeadExists(const CString& category, const CString& beadType, int32_t weldMethodId,
                                      double size) {
  // The size is compared exactly as given, without the four-decimal rounding of FindBead: 0.187512
  // does not match a stored 0.1875 here.
  return m_frame.ReadExists(
      u"SELECT EXISTS( SELECT 1 FROM Weldment WHERE weld_bead_catageory = @Category_id AND weld_bead_type = "
      u"@Type_id AND id_weld_method = @Method_id AND weld_bead_size = @size_bead );",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@Category_id", category));
        Must(s.BindText("@Type_id", beadType));
        Must(s.BindInt("@Method_id", weldMethodId));
        Must(s.BindDouble("@size_bead", size));
      });
}

WeldmentReader<WeldmentBeadInfo> WeldmentTemplate::GetWeldBeadsOfCategory(const CString& category) {
  // The category is compared as it stands, so an empty one finds the rows with an empty category,
  // whereas in GetWeldBeads it would lift the filter.
  return m_frame.Read<WeldmentBeadInfo>(
      u"SELECT DISTINCT id, weld_bead_catageory, weld_bead_type, id_weld_method, weld_bead_size, cost_per_length "
      u"FROM Weldment WHERE weld_bead_catageory = @general_id ",
      [&](MvcSQLite::Statement& s) { Must(s.BindText("@general_id", category)); });
}

std::unique_ptr<WeldmentBeadInfo> WeldmentTemplate::FindBead(const CString* category, const CString& beadType,
                                                             int32_t weldMethodId, double size, bool nextLarger) {
  // A null category means beads of any category; an empty string is still compared. The bind of
  // @category below follows the same test.
  CString sql = u"SELECT * FROM Weldment ";
  sql += category ? u"WHERE weld_bead_catageory = @category AND weld_bead_type = @bead_type "
                  : u"WHERE weld_bead_type = @bead_type ";
  sql += u"AND id_weld_method = @method_id ";
  // The next-larger search excludes the size itself and takes the smallest above it. With stored
  // sizes 3, 5 and 8, asking for 5 gives 8, and asking for 8 gives nothing.
  sql +=
      nextLarger ? u"AND weld_bead_size > @size ORDER BY weld_bead_size ASC LIMIT 1 " : u"AND weld_bead_size = @size ";
  sql += u";";
  try {
    return m_frame.ReadRecord<WeldmentBeadInfo>(sql.GetString(), [&](MvcSQLite::Statement& s) {
      if (category) Must(s.BindText("@category", *category));
      Must(s.BindText("@bead_type", beadType));
      Must(s.BindInt("@method_id", weldMethodId));
      // Only the requested size is rounded; the stored sizes are compared as they are.
      Must(s.BindDouble("@size", RoundedSize(size)));
    });
  } catch (const TemplateErrorException&) {
    // A query that fails looks the same to the caller as a bead that is not there.
    return nullptr;
  }
}

std::unique_ptr<WeldmentBeadInfo> WeldmentTemplate::FindWeldBead(const CString& category, const CString& beadType,
                                                                 int32_t weldMethodId, double size, bool nextLarger) {
  return FindBead(&category, beadType, weldMethodId, size, nextLarger);
}

std::unique_ptr<WeldmentBeadInfo> WeldmentTemplate::FindWeldBeadOfType(const CString& beadType, int32_t weldMethodId,
                                                                       double size, bool nextLarger) {
  return FindBead(nullptr, beadType, weldMethodId, size, nextLarger);
}

CString WeldmentTemplate::GetWeldBeadCategoryOfType(const CString& beadType) {
  // Several beads can share a type, and the query sets no order, so the answer is only well
  // defined when they all have the same category. An unknown type gives an empty string.
  return m_frame.ReadValue<CString>(
      u"SELECT weldment.weld_bead_catageory FROM weldment WHERE weldment.weld_bead_type = @weld_type; ", CString(),
      [&](MvcSQLite::Statement& s) { Must(s.BindText("@weld_type", beadType)); });
}

CString WeldmentTemplate::GetWeldBeadCategoryOfMethod(int32_t weldMethodId) {
  return m_frame.ReadValue<CString>(
      u"SELECT weldment.weld_bead_catageory FROM weldment WHERE weldment.id_weld_method = @weld_method; ", CString(),
      [&](MvcSQLite::Statement& s) { Must(s.BindInt("@weld_method", weldMethodId)); });
}

// ---- fillet beads ----

WeldmentReader<FilletBeadOperationInfo> WeldmentTemplate::GetFilletBeadCosts() {
  return m_frame.Read<FilletBeadOperationInfo>(u"SELECT * FROM FilletBeadCost;");
}

void WeldmentTemplate::SetFilletBeadCost(FilletBeadOperationInfo& info) {
  // The same pattern as for weld methods, with the cost per volume added and the four shared costs
  // bound by BindWeldCosts.
  const Binder bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@weld_type", info.weld_type));
    Must(s.BindDouble("@cost_per_volume", info.cost_per_volume));
    BindWeldCosts(s, info);
  };
  WriteNewOrChanged(
      info.id,
      u"INSERT INTO FilletBeadCost VALUES ( @id, @weld_type, @cost_per_volume, @machine_cost,@labor_cost,"
      u"@operation_setup_time,@setup_distribution);",
      u"UPDATE FilletBeadCost SET weld_type = @weld_type, cost_per_volume = @cost_per_volume, machine_cost = "
      u"@machine_cost, labor_cost = @labor_cost, operation_setup_time = @operation_setup_time, "
      u"setup_distribution = @setup_distribution WHERE id = @id;",
      bind);
}

void WeldmentTemplate::DeleteFilletBeadCost(int32_t id) {
  DeleteById(u"DELETE FROM FilletBeadCost WHERE id = @id;", id);
}

bool WeldmentTemplate::FilletBeadWeldTypeExists(const CString& weldType) {
  return m_frame.ReadExists(
      u"SELECT EXISTS(SELECT 1 FROM FilletBeadCost WHERE TRIM(FilletBeadCost.weld_type) = @weld_type);",
      [&](MvcSQLite::Statement& s) { Must(s.BindText("@weld_type", weldType)); });
}

std::unique_ptr<FilletBeadOperationInfo> WeldmentTemplate::GetFilletBeadCost(int32_t id) {
  return m_frame.ReadRecord<FilletBeadOperationInfo>(u"SELECT * FROM FilletBeadCost WHERE id = @id ;",
                                                     [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

// ---- processes ----

WeldmentReader<ProcessInfo> WeldmentTemplate::GetProcesses() {
  return m_frame.Read<ProcessInfo>(u"SELECT * FROM Process;");
}

void WeldmentTemplate::SetProcess(ProcessInfo& info) {
  // The values go in by position, with the gap seventh and the mass eighth, which is where
  // RowMapping<ProcessInfo> reads them. Reordering one side alone would swap the two numbers
  // without any error.
  Write(u"REPLACE INTO Process VALUES ( @id, @name, @material_name, @type, @units, @size, @gap, @mass, @cost );",
        [&](MvcSQLite::Statement& s) {
          BindIdOrNull(s, info.id);
          Must(s.BindText("@name", info.name));
          Must(s.BindText("@material_name", info.material_name));
          Must(s.BindInt("@type", info.type));
          Must(s.BindInt("@units", info.units));
          Must(s.BindDouble("@size", info.size));
          Must(s.BindDouble("@gap", info.gap));
          Must(s.BindDouble("@mass", info.mass));
          Must(s.BindDouble("@cost", info.cost));
        });
  if (info.id == 0) info.id = m_frame.LastInsertId();
}

void WeldmentTemplate::DeleteProcess(int32_t id) {
  DeleteById(u"DELETE FROM Process WHERE id = @id;", id);
}

std::unique_ptr<ProcessInfo> WeldmentTemplate::GetProcess(int32_t id) {
  return m_frame.ReadRecord<ProcessInfo>(u"SELECT * FROM Process WHERE id = @id;",
                                         [&](MvcSQLite::Statement& s) { Must(s.BindInt("@id", id)); });
}

bool WeldmentTemplate::ProcessNameExists(const CString& name) {
  return m_frame.ReadExists(u"SELECT EXISTS(SELECT 1 FROM Process WHERE TRIM(Process.name) = @name);",
                            [&](MvcSQLite::Statement& s) { Must(s.BindText("@name", name)); });
}

// ---- purchased components ----

void WeldmentTemplate::SetPurchasedComponent(PurchasedComponentInfo& info) {
  const Binder bind = [&](MvcSQLite::Statement& s) {
    BindIdOrNull(s, info.id);
    Must(s.BindText("@component_name", info.component_name));
    Must(s.BindText("@config_name", info.config_name));
    Must(s.BindDouble("@cost", info.cost));
  };
  WriteNewOrChanged(
      info.id,
      u"INSERT INTO PurchasedComponent VALUES ( @id, @component_name, @config_name, @cost);",
      u"UPDATE PurchasedComponent SET component_name = @component_name, config_name = @config_name, cost = @cost "
      u"WHERE id = @id;",
      bind);
}

void WeldmentTemplate::DeletePurchasedComponent(int32_t id) {
  // Id 0 marks a component that was never stored, so there is nothing to delete and no write is
  // made.
  if (id == 0) return;
  DeleteById(u"DELETE FROM PurchasedComponent WHERE id = @id;", id);
}

WeldmentReader<PurchasedComponentInfo> WeldmentTemplate::GetPurchasedComponents() {
  return m_frame.Read<PurchasedComponentInfo>(u"SELECT * FROM PurchasedComponent;");
}

bool WeldmentTemplate::PurchasedComponentExists(const CString& componentName, const CString& configName) {
  // Both names are needed to identify a component, so a missing one is answered with false before
  // any query. Neither side is trimmed in the comparison.
  if (componentName.IsEmpty() || configName.IsEmpty()) return false;
  return m_frame.ReadExists(
      u"SELECT EXISTS( SELECT 1 FROM PurchasedComponent WHERE component_name = @component_name AND config_name = "
      u"@config_name );",
      [&](MvcSQLite::Statement& s) {
        Must(s.BindText("@component_name", componentName));
        Must(s.BindText("@config_name", configName));
      });
}

TemplateContentStamp WeldmentTemplate::GetContentStamp() { return m_frame.ContentStamp(); }

}  // namespace Weldment
