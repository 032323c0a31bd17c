// Library materials brought into sheet-metal and machining templates through their MaterialView: found,
// imported once, undone with the edit, deleted, and the failures each kind reports.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "LibraryMaterialImport.h"
#include "StoreTestSupport.h"
#include "TemplateBusyException.h"
#include "TemplateErrorException.h"
#include "machining/MachiningTemplate.h"
#include "mvcMaterialFullInfo.h"
#include "mvmMaterialFullInfo.h"
#include "sheetmetal/SheetMetalTemplate.h"

using namespace Weldment;
using Material = LibraryMaterialImport::LibraryMaterial;
using storetest::QueryInt;

namespace {

// A table name cannot be a bound parameter, so it is joined into the SQL as it stands.
int Rows(sqlite3* db, const char* table) { return QueryInt(db, std::string("SELECT COUNT(*) FROM ") + table); }

// A new template of each kind that has a material library, and how its failed writes are reported.
struct Kind {
  const char* name;
  // Creates the template, points the argument at the frame inside it and returns the owner. The
  // frame is valid while that owner lives, so a test has to hold on to the result. A
  // shared_ptr<void> still destroys the object through its real type.
  std::function<std::shared_ptr<void>(TemplateFrame*&)> make;
  // True where a write refused by the database surfaces as TemplateBusyException, false where it
  // is TemplateErrorException. Statements that fail to prepare give TemplateErrorException for
  // both kinds.
  bool failsBusy;
};

// The tests that take a template loop over this table, so a kind added here is run through all of
// them.
const Kind kKinds[] = {
    {"sheet metal",
     [](TemplateFrame*& frame) {
       auto t = std::make_shared<SheetMetalTemplate>(nullptr);
       frame = &t->Frame();
       return std::shared_ptr<void>(t);
     },
     true},
    {"machining",
     [](TemplateFrame*& frame) {
       auto t = std::make_shared<MachiningTemplate>(nullptr);
       frame = &t->Frame();
       return std::shared_ptr<void>(t);
     },
     false},
};

const Material kSteel{u"S235JR", 1001, 7.85, u"Steel", u"Host materials"};

// Sets the prefix of the statements that are to fail at prepare, and clears it at the end of the
// scope, so that later calls and tests are not affected. The destructor clears the prefix and does
// not restore an earlier one, so guards must not be nested.
struct ImportFaultGuard {
  explicit ImportFaultGuard(const char16_t* prefix) { storetest::CurrentFaults().failPrepareOf = prefix; }
  ~ImportFaultGuard() { storetest::CurrentFaults().failPrepareOf.clear(); }
};

}  // namespace

TEST(LibraryMaterialImport, ImportsOnceFindsAndUndoes) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TemplateFrame* frame = nullptr;
    auto owner = kind.make(frame);
    sqlite3* db = frame->Working();
    LibraryMaterialImport import(*frame);
    // The counts are taken before the first import, so the checks below measure what was added and
    // do not depend on the content of a new template.
    const int libraries = Rows(db, "MaterialDb"), classes = Rows(db, "General"), specifics = Rows(db, "Specific");

    // Find answers 0 for a library material the template does not hold.
    EXPECT_EQ(import.Find(kSteel), 0);
    // Neither 0 nor a likely row id: if Import left it unwritten, the comparison with Find would
    // fail.
    int32_t id = -5;
    import.Import(kSteel, id);
    EXPECT_NE(id, 0);
    EXPECT_EQ(import.Find(kSteel), id);
    EXPECT_EQ(QueryInt(db, "SELECT mv_id FROM Specific WHERE id = " + std::to_string(id)), 1001);
    EXPECT_EQ(Rows(db, "MaterialDb"), libraries + 1);
    EXPECT_EQ(Rows(db, "General"), classes + 1);
    EXPECT_EQ(Rows(db, "Specific"), specifics + 1);

    // Again: nothing added, the same id; a second library material of the class adds only itself.
    int32_t again = 0;
    import.Import(kSteel, again);
    EXPECT_EQ(again, id);
    EXPECT_EQ(Rows(db, "Specific"), specifics + 1);
    int32_t other = 0;
    import.Import(Material{u"S355", 1002, 7.85, u"Steel", u"Host materials"}, other);
    // The second material shares the class and library of the first, so General stays at one more
    // row while Specific reaches two more.
    EXPECT_NE(other, id);
    EXPECT_EQ(Rows(db, "General"), classes + 1);
    EXPECT_EQ(Rows(db, "Specific"), specifics + 2);
    // The same names in another class or library are another library material.
    EXPECT_EQ(import.Find(Material{u"S235JR", 0, 0, u"Steel", u"Other library"}), 0);

    // The imports are edits of the current change.
    frame->PushUndoPoint();
    // Both new materials were imported before the single undo point, so one Undo takes back both
    // and Specific returns to its starting count.
    frame->Undo();
    EXPECT_EQ(import.Find(kSteel), 0);
    EXPECT_EQ(Rows(db, "Specific"), specifics);
    frame->Redo();
    // Redo restores the row under its former id, so ids handed out earlier still match.
    EXPECT_EQ(import.Find(kSteel), id);
  }
}

TEST(LibraryMaterialImport, NamesAreStoredAsGiven) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TemplateFrame* frame = nullptr;
    auto owner = kind.make(frame);
    LibraryMaterialImport import(*frame);
    // The quotes, comment dashes, percent sign and non-ASCII letter would change a statement or a
    // format string if the names were spliced into it. They must come back as plain text.
    const Material odd{u"Steel' OR '1'='1", 7, 1.0, u"x\"); DROP TABLE Specific; --", u"Lib %s ü"};
    int32_t id = 0;
    import.Import(odd, id);
    ASSERT_NE(id, 0);
    EXPECT_EQ(import.Find(odd), id);
    // Looks for just the part of the name before its first quote, which would match if the name
    // had been cut there.
    EXPECT_EQ(import.Find(Material{u"Steel", 0, 0, odd.className, odd.libraryName}), 0);
    EXPECT_EQ(Rows(frame->Working(), "Specific"), 1);
  }
}

TEST(LibraryMaterialImport, DeleteRemovesTheLibraryMaterialAsAnEdit) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TemplateFrame* frame = nullptr;
    auto owner = kind.make(frame);
    LibraryMaterialImport import(*frame);
    int32_t id = 0;
    import.Import(kSteel, id);
    // Closes the import as a change of its own, so that the Undo below takes back the deletion and
    // leaves the import.
    frame->PushUndoPoint();
    import.Delete(id);
    EXPECT_EQ(import.Find(kSteel), 0);
    // The schema's trigger takes the class that has no library material left.
    EXPECT_EQ(Rows(frame->Working(), "General"), 0);
    import.Delete(id);  // not there: nothing to do
    frame->PushUndoPoint();
    frame->Undo();
    // The library material returns under its old id, and the class row that the trigger removed
    // returns with it.
    EXPECT_EQ(import.Find(kSteel), id);
    EXPECT_EQ(Rows(frame->Working(), "General"), 1);
  }
}

TEST(LibraryMaterialImport, FailuresAreReportedByKind) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    TemplateFrame* frame = nullptr;
    auto owner = kind.make(frame);
    sqlite3* db = frame->Working();
    LibraryMaterialImport import(*frame);
    int32_t id = 0;
    import.Import(kSteel, id);
    // The import becomes the one recorded undo point; the count of 1 checked further down refers
    // to it.
    frame->PushUndoPoint();
    // Runs the write and expects the exception type that belongs to the kind under test.
    auto expectWriteFailure = [&](const std::function<void()>& write) {
      if (kind.failsBusy) {
        EXPECT_THROW(write(), TemplateBusyException);
      } else {
        EXPECT_THROW(write(), TemplateErrorException);
      }
    };

    // A refused write: the out id keeps what the template held before.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TEMP TRIGGER Refuse BEFORE INSERT ON main.Specific BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END; CREATE TEMP TRIGGER RefuseDelete BEFORE DELETE ON main.Specific BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    int32_t out = -5;
    expectWriteFailure([&] { import.Import(kSteel, out); });
    // The material is already held, so the refused import still reports its id in place of the -5.
    EXPECT_EQ(out, id);
    const Material fresh{u"AlMg3", 2001, 2.66, u"Aluminium", u"Host materials"};
    expectWriteFailure([&] { import.Import(fresh, out); });
    // This material was not held before, so the out id becomes 0.
    EXPECT_EQ(out, 0);
    expectWriteFailure([&] { import.Delete(id); });
    EXPECT_EQ(import.Find(kSteel), id);
    // The temporary triggers last as long as the connection, so they are dropped before the later
    // steps, which expect other failures.
    sqlite3_exec(db, "DROP TRIGGER temp.Refuse; DROP TRIGGER temp.RefuseDelete;", nullptr, nullptr, nullptr);
    // Nothing of the refused writes joined the change.
    EXPECT_EQ(frame->GetUndoCount(), 1);
    frame->PushUndoPoint();
    frame->Undo();
    // The material is still there, so this Undo took back the change pushed just before it and not
    // the import.
    EXPECT_EQ(import.Find(kSteel), id);

    // Statements that do not prepare.
    {
      // Each guard sits in its own block, so its prefix is cleared before the next one is set.
      ImportFaultGuard fault(u"INSERT INTO MaterialView");
      EXPECT_THROW(import.Import(fresh, out), TemplateErrorException);
    }
    {
      ImportFaultGuard fault(u"DELETE FROM Specific");
      EXPECT_THROW(import.Delete(id), TemplateErrorException);
    }
    {
      ImportFaultGuard fault(u"SELECT specific_id FROM MaterialView");
      EXPECT_THROW(import.Find(kSteel), TemplateErrorException);
    }
    // With the guards gone the same lookup works again, and the failed calls have left the
    // material in place.
    EXPECT_EQ(import.Find(kSteel), id);
  }
}

// The material records of both kinds give the library material's five values.
TEST(LibraryMaterialImport, OfMaterialRecords) {
  mvcMaterialFullInfo sheet;
  sheet.specific_name = u"S235JR";
  sheet.mv_id = 1001;
  sheet.density = 7.85;
  sheet.general_name = u"Steel";
  sheet.material_db_name = u"Host materials";
  mvmMaterialFullInfo machining;
  machining.specific_name = u"S235JR";
  machining.mv_id = 1001;
  machining.density = 7.85;
  machining.general_name = u"Steel";
  machining.material_db_name = u"Host materials";
  // The two record types are unrelated, so each goes through its own overload of Of. The density
  // is compared exactly because it should be copied, not computed.
  for (const Material& m : {LibraryMaterialImport::Of(sheet), LibraryMaterialImport::Of(machining)}) {
    EXPECT_EQ(m.name, kSteel.name);
    EXPECT_EQ(m.mv_id, kSteel.mv_id);
    EXPECT_EQ(m.density, kSteel.density);
    EXPECT_EQ(m.className, kSteel.className);
    EXPECT_EQ(m.libraryName, kSteel.libraryName);
  }
}
