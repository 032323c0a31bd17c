// Library materials of a template's MaterialView: find, import, delete.
#include "LibraryMaterialImport.h"

#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "sqlite/TemplateReader.h"

namespace Weldment {

int32_t LibraryMaterialImport::Find(const LibraryMaterial& material) const {
  const char16_t* sql =
      u"SELECT specific_id FROM MaterialView WHERE specific_name = @specific_name AND general_name = @general_name "
      u"AND material_db_name = @material_db_name;";
  const TemplateFrame::Binder bind = [&](MvcSQLite::Statement& query) {
    query.BindText("@specific_name", material.name);
    query.BindText("@general_name", material.className);
    query.BindText("@material_db_name", material.libraryName);
  };
  // Both routes run the same SQL and binder and give 0 when no row matches; they differ only in
  // whether the frame keeps the statement prepared.
  return m_kept ? m_frame.ReadIntKept(sql, 0, bind) : m_frame.ReadValue<int32_t>(sql, 0, bind);
}

// Looks the material up before and after the write. For a new material the first Find sets 0,
// which stays if the write throws, and the second sets the new id. The id is read back by name
// because SQLite's last insert rowid does not carry a trigger's inserts out to the caller.
void LibraryMaterialImport::Import(const LibraryMaterial& material, int32_t& specificId) {
  specificId = Find(material);
  // The view's insert trigger adds only what is missing (INSERT OR IGNORE), so an import of a library
  // material that is there already changes nothing.
  const char16_t* sql = IsSheetMetal()
                            ? u"INSERT INTO MaterialView VALUES ( NULL, @specific_name, @mv_id, @density, @general, "
                              u"@material_db_name );"
                            : u"INSERT INTO MaterialView VALUES ( NULL, @specific_name, @mv_id, @density, "
                              u"@general_name, @material_db_name );";
  auto bind = [&](MvcSQLite::Statement& insert) {
    insert.BindText("@specific_name", material.name);
    insert.BindInt("@mv_id", material.mv_id);
    insert.BindDouble("@density", material.density);
    // The parameter name must match the statement chosen above: the sheet-metal text says
    // @general, the other @general_name.
    insert.BindText(IsSheetMetal() ? "@general" : "@general_name", material.className);
    insert.BindText("@material_db_name", material.libraryName);
  };
  int rc = SQLITE_OK;
  if (m_kept) {
    rc = m_frame.WriteKept(sql, bind);
  } else {
    MvcSQLite::Statement insert;
    if (insert.Prepare(m_frame.Working(), sql, true) != SQLITE_OK) {
      throw TemplateErrorException("the library material could not be imported");
    }
    bind(insert);
    rc = m_frame.StepWrite(insert);
  }
  // An INSERT returns no rows, so SQLITE_DONE is the one result that means success, on either
  // route.
  if (rc != SQLITE_DONE) ThrowWriteFailed("the library material could not be imported");
  specificId = Find(material);
}

// Works on the Specific table itself, not on MaterialView, and takes an id such as Find or Import
// gives.
void LibraryMaterialImport::Delete(int32_t specificId) {
  MvcSQLite::Statement remove;
  if (remove.Prepare(m_frame.Working(), u"DELETE FROM Specific WHERE id = @specificId;", true) != SQLITE_OK) {
    throw TemplateErrorException("the library material could not be deleted");
  }
  remove.BindInt("@specificId", specificId);
  if (m_frame.StepWrite(remove) != SQLITE_DONE) ThrowWriteFailed("the library material could not be deleted");
}

// Sheet metal reports a failed step as busy and drops the text in `what`. A statement that Import
// or Delete cannot prepare does not come here: it throws TemplateErrorException for both kinds.
void LibraryMaterialImport::ThrowWriteFailed(const char* what) const {
  if (IsSheetMetal()) throw TemplateBusyException();
  throw TemplateErrorException(what);
}

}  // namespace Weldment
