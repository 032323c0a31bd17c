// The test-only template kind.
#include "TestTemplate.h"

#include "StoreTestSupport.h"

#include "TemplateErrorException.h"
#include "sqlite/SQLiteConnection.h"

namespace Weldment {

namespace {

// Registered in the kind as its header writer. The INSERT names no columns, so the five values
// must stay in the order of the Template table's columns. Version 3 is written whatever
// latestVersion MakeKind was given.
void InsertTestHeader(sqlite3* working) {
  MvcSQLite::Statement insert;
  if (insert.Prepare(working,
                     u"INSERT INTO Template VALUES ( @version, @read_only, @doc_type, @protected_copy, "
                     u"@show_detailed_costing_data );") != SQLITE_OK) {
    throw TemplateErrorException("cannot insert the header");
  }
  insert.BindInt("@version", 3);
  insert.BindInt("@read_only", 0);
  insert.BindInt("@doc_type", 9);
  insert.BindInt("@protected_copy", 0);
  insert.BindInt("@show_detailed_costing_data", 1);
  insert.Step();
}

}  // namespace

// Only the version, the upgrade list and the undo policy vary; the codes, table names, scripts and
// header function stay the same for each kind made here.
TemplateKindInfo TestTemplate::MakeKind(int32_t latestVersion, std::vector<int> upgradeScripts,
                                        UndoFailurePolicy policy) {
  return TemplateKindInfo{9,
                          9,
                          latestVersion,
                          901,
                          std::move(upgradeScripts),
                          {u"Template", u"CustomOperation", u"Material"},
                          &MvcSQLite::TestScripts(),
                          &InsertTestHeader,
                          policy};
}

const TemplateKindInfo& TestTemplate::Kind() {
  // Built on the first call and kept until the program ends, so frames and tests may hold the
  // reference.
  static const TemplateKindInfo kind = MakeKind(3, {0, 911, 912, 913}, kMachiningUndoPolicy);
  return kind;
}

int32_t TestTemplate::AddMaterial(const CString& name) {
  MvcSQLite::Statement insert;
  if (insert.Prepare(m_frame.Working(), u"INSERT INTO Material ( name ) VALUES ( @name );", true) != SQLITE_OK) {
    throw TemplateErrorException("cannot add a material");
  }
  insert.BindText("@name", name);
  // Stepping through the frame, not the statement, records the write so that redo can replay it.
  if (m_frame.StepWrite(insert) != SQLITE_DONE) throw TemplateErrorException("cannot add a material");
  // Must follow the insert directly: another insert on this connection would change the id.
  return static_cast<int32_t>(MvcSQLite::LastInsertId(m_frame.Working()));
}

// An id that matches no row changes nothing and still ends in SQLITE_DONE, so it does not throw.
void TestTemplate::RenameMaterial(int32_t id, const CString& name) {
  MvcSQLite::Statement update;
  if (update.Prepare(m_frame.Working(), u"UPDATE Material SET name = @name WHERE id = @id;", true) != SQLITE_OK) {
    throw TemplateErrorException("cannot rename a material");
  }
  update.BindText("@name", name);
  update.BindInt("@id", id);
  if (m_frame.StepWrite(update) != SQLITE_DONE) throw TemplateErrorException("cannot rename a material");
}

std::vector<CString> TestTemplate::GetMaterialNames() {
  std::vector<CString> names;
  // The order is fixed because the tests compare whole lists.
  auto reader = m_frame.MakeReader<CString>(u"SELECT name FROM Material ORDER BY id;");
  CString name;
  while (reader->ReadNext(name)) names.push_back(name);
  return names;
}

int32_t TestTemplate::GetVersion() { return TemplateDatabase::ReadVersion(m_frame.Working(), m_frame.GetTemplatePath()); }

// On success the new file is opened as a second, separate object of the same kind. Null covers
// both a false answer from the frame and any exception, including one from opening the file just
// written, so null alone does not prove that no file was written.
std::shared_ptr<TestTemplate> TestTemplate::SaveAs(const CString& path, bool asProtectedCopy, bool showDetailed) {
  try {
    if (m_frame.SaveAs(path, asProtectedCopy, showDetailed)) {
      return std::make_shared<TestTemplate>(m_frame.Kind(), path, OpenEdit);
    }
  } catch (const std::exception&) {
  }
  return nullptr;
}

}  // namespace Weldment
