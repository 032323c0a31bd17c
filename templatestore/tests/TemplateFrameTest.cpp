// Opening, creating and upgrading templates through the common frame, with the test-only kind.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "StoreTestSupport.h"
#include "TemplateErrorException.h"
#include "TestTemplate.h"
#include "sqlite/SQLiteConnection.h"

using namespace Weldment;
using storetest::MakeTemplateFile;
using storetest::QueryInt;
using storetest::ReadBytes;

namespace {

// A plain connection holding the file's write lock, as a second editor would.
class WriteLockHolder {
 public:
  // The result of BEGIN IMMEDIATE is kept rather than checked, because failing to get the lock is
  // an answer some callers want. No busy timeout is set, so a lock held elsewhere gives
  // SQLITE_BUSY at once instead of a wait.
  explicit WriteLockHolder(const CString& path) {
    ::sqlite3_open(path.ToUtf8().c_str(), &m_db);
    m_rc = ::sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
  }
  // Closing rolls back the transaction still open, so the lock lasts exactly as long as this
  // object and the file keeps its content.
  ~WriteLockHolder() { ::sqlite3_close(m_db); }
  int Code() const { return m_rc; }
  int Exec(const char* sql) { return ::sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* m_db = nullptr;
  int m_rc = 0;
};

// Whether another connection can take the file's write lock now.
bool CanTakeFrameWriteLock(const CString& path) {
  // The lock is a reserved one, which with a rollback journal coexists with readers' shared locks:
  // true means that no other connection is writing, not that nobody reads. The probe gives its own
  // lock back on return.
  WriteLockHolder other(path);
  return other.Code() == SQLITE_OK;
}

}  // namespace

TEST(TemplateFrame, AccessStateFollowsModeAndLocks) {
  storetest::ScratchFolder folder;
  const CString current = folder.File(u"current.mrvctt");
  const CString readOnly = folder.File(u"readonly.mrvctt");
  // The arguments after the path are the header's version, its read-only flag and the materials to
  // insert. Version 3 is the test kind's current one, so neither file needs an upgrade here.
  MakeTemplateFile(current, 3, false, {u"Steel"});
  MakeTemplateFile(readOnly, 3, true);

  {
    TestTemplate reader(TestTemplate::Kind(), current, OpenRead);
    EXPECT_EQ(reader.Frame().GetAccessState(), AccessReadOnly);
    EXPECT_TRUE(reader.IsValidDocType());
    EXPECT_TRUE(CanTakeFrameWriteLock(current));
    // A template opened for reading is read in place: a write through it must not reach the file.
    EXPECT_THROW(reader.AddMaterial(u"Brass"), TemplateErrorException);
  }
  // Counted through a fresh connection after the reader is gone: one row is Steel alone, so the
  // refused Brass did not reach the file at closing either.
  EXPECT_EQ(QueryInt(current, "SELECT count(*) FROM Material;"), 1);
  {
    TestTemplate editor(TestTemplate::Kind(), current, OpenEdit);
    EXPECT_EQ(editor.Frame().GetAccessState(), AccessEditable);
    // The lock is held from opening on, before anything is changed or saved.
    EXPECT_FALSE(CanTakeFrameWriteLock(current));
    // The second editor opens without an error and learns from the access state that the file is
    // taken. Only its Save throws, so callers have to look at the state first.
    TestTemplate second(TestTemplate::Kind(), current, OpenEdit);
    EXPECT_EQ(second.Frame().GetAccessState(), AccessInUse);
    EXPECT_THROW(second.Frame().Save(), TemplateErrorException);
  }
  EXPECT_TRUE(CanTakeFrameWriteLock(current));
  {
    TestTemplate editor(TestTemplate::Kind(), readOnly, OpenEdit);
    EXPECT_EQ(editor.Frame().GetAccessState(), AccessReadOnly);
    // The flag set in the file reads as false in the working copy, so the access state cannot be
    // derived from the working copy. Such a file is not locked either, although it was opened for
    // editing.
    EXPECT_FALSE(TemplateDatabase::ReadReadOnly(editor.Frame().Working(), readOnly));
    EXPECT_TRUE(CanTakeFrameWriteLock(readOnly));
  }
  TestTemplate created(TestTemplate::Kind());
  EXPECT_EQ(created.Frame().GetAccessState(), AccessNew);
  EXPECT_EQ(created.GetVersion(), 3);
  // With no file behind it, a created template throws here instead of answering false, unlike the
  // file of another kind in the next test.
  EXPECT_THROW(created.IsValidDocType(), TemplateErrorException);
}

TEST(TemplateFrame, FileOfAnotherKindOpensWithoutChecks) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"other.mrvctt");
  MakeTemplateFile(path, 3);
  // Dropping Material makes the test tell more than the changed kind does: with the right kind a
  // missing table makes opening throw, so success here shows that the table check was skipped.
  ASSERT_EQ(storetest::Exec(path, "UPDATE Template SET doc_type = 2; DROP TABLE Material;"), SQLITE_OK);
  TestTemplate other(TestTemplate::Kind(), path, OpenRead);
  EXPECT_FALSE(other.IsValidDocType());
  EXPECT_EQ(other.Frame().GetAccessState(), AccessNew);
}

TEST(TemplateFrame, ReadingAnOldTemplateUpgradesACopyAndNeverTheFile) {
  storetest::ScratchFolder folder;
  // Without the kind's word in its name too: the name must not decide whether the file is upgraded.
  for (const char16_t* name : {u"old.mrvctt", u"old.db"}) {
    const CString path = folder.File(name);
    MakeTemplateFile(path, 0, false, {u"Steel"});
    // Whole bytes are compared, not only the version, so that a write that leaves the version
    // alone would show too.
    const std::string before = ReadBytes(path);
    {
      TestTemplate reader(TestTemplate::Kind(), path, OpenRead);
      EXPECT_EQ(reader.GetVersion(), 3);
      EXPECT_EQ(reader.Frame().GetAccessState(), AccessReadOnly);
      EXPECT_TRUE(CanTakeFrameWriteLock(path)) << "a reader must not lock editors out";
      // The legacy rename rules keep the view on the rebuilt table.
      auto view = reader.Frame().MakeReader<CString>(u"SELECT material_name FROM MaterialView;");
      auto first = view->GetNext();
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(*first, u"Steel");
    }
    // Read after the reader's scope has ended, so a write made while closing would be caught as
    // well.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QueryInt(path, "SELECT version FROM Template;"), 0);
  }
}

TEST(TemplateFrame, EditingAnOldTemplateUpgradesTheWorkingCopyUntilSaved) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvctt");
  MakeTemplateFile(path, 1);
  TestTemplate editor(TestTemplate::Kind(), path, OpenEdit);
  EXPECT_EQ(editor.GetVersion(), 3);
  EXPECT_EQ(editor.Frame().GetAccessState(), AccessEditable);
  // Until Save the two versions differ: 3 in the working copy, 1 in the file.
  EXPECT_EQ(QueryInt(path, "SELECT version FROM Template;"), 1);
  editor.Frame().Save();
  EXPECT_EQ(QueryInt(path, "SELECT version FROM Template;"), 3);
  // The Note table can be queried in the file, so Save carried over the upgraded tables and not
  // just the version number.
  EXPECT_EQ(QueryInt(path, "SELECT count(*) FROM Note;"), 0);
}

TEST(TemplateFrame, FailedUpgradeRollsBackAndLeavesTheVersion) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"old.mrvctt");
  MakeTemplateFile(path, 0);
  const std::string before = ReadBytes(path);
  // A list has one entry for each version from 0 to the target: five for version 4, four for
  // version 3. The third kind stops after two entries with target 3, so its steps run out before
  // the target is reached.
  const TemplateKindInfo broken = TestTemplate::MakeKind(4, {0, 911, 912, 913, 914}, kMachiningUndoPolicy);
  const TemplateKindInfo missing = TestTemplate::MakeKind(3, {0, 911, 912, 999}, kMachiningUndoPolicy);
  const TemplateKindInfo shortList = TestTemplate::MakeKind(3, {0, 911}, kMachiningUndoPolicy);
  for (const TemplateKindInfo* kind : {&broken, &missing, &shortList}) {
    for (int32_t mode : {OpenRead, OpenEdit}) {
      EXPECT_THROW(TestTemplate(*kind, path, mode), TemplateErrorException);
      EXPECT_EQ(ReadBytes(path), before);
      // The constructor threw, so there is no template object left to close. The lock taken for
      // editing must be gone all the same, or the next round would meet a locked file.
      EXPECT_TRUE(CanTakeFrameWriteLock(path));
    }
  }

  // The upgrade itself, on a working copy: everything back at savepoint x0.
  sqlite3* db = nullptr;
  ASSERT_EQ(MvcSQLite::OpenDatabase(db, CString()), SQLITE_OK);
  CString script;
  // Script 900 builds the starting state, a template of version 0, which the version check after
  // the failed upgrade expects to find again.
  MvcSQLite::LoadScriptResource(&MvcSQLite::TestScripts(), u"TXT", 900, script);
  ASSERT_EQ(MvcSQLite::RunScript(db, script.GetString()), SQLITE_OK);
  EXPECT_THROW(TemplateDatabase::UpgradeTemplate(db, broken, u"copy"), TemplateErrorException);
  EXPECT_EQ(TemplateDatabase::ReadVersion(db, u"copy"), 0);
  // SQLite reports an unknown column or table as SQLITE_ERROR. The density column and the tables
  // Note and Half must therefore all be gone, including what earlier steps had completed before
  // the failing one.
  EXPECT_EQ(MvcSQLite::RunScript(db, u"SELECT density FROM Material;"), SQLITE_ERROR);
  EXPECT_EQ(MvcSQLite::RunScript(db, u"INSERT INTO Note VALUES ( 1, 'x' );"), SQLITE_ERROR);
  EXPECT_EQ(MvcSQLite::RunScript(db, u"INSERT INTO Half VALUES ( 1 );"), SQLITE_ERROR);
  MvcSQLite::CloseDatabase(db);
}

TEST(TemplateFrame, UnusableFilesFailWithTemplateErrorAndStayUntouched) {
  storetest::ScratchFolder folder;
  struct Case {
    const char* name;
    void (*make)(const CString& path);
  } cases[] = {
      {"not a database", [](const CString& p) { storetest::WriteBytes(p, std::string(8192, 'x')); }},
      {"damaged",
       [](const CString& p) {
         MakeTemplateFile(p, 3, false, {u"Steel", u"Brass"});
         std::string bytes = ReadBytes(p);
         // The first 1024 bytes stay, and with them the 100-byte database header, so the file
         // still looks like SQLite. The filler changes with the position: byte 1024 becomes 0xA5,
         // byte 1025 becomes 0xA4.
         for (size_t i = 1024; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
         storetest::WriteBytes(p, bytes);
       }},
      {"header damaged",
       [](const CString& p) {
         MakeTemplateFile(p, 3);
         std::string bytes = ReadBytes(p);
         // The replacement is exactly 16 bytes long, like SQLite's own signature, so nothing
         // behind it moves and only the signature is wrong.
         bytes.replace(0, 16, "Not SQLite here!");
         storetest::WriteBytes(p, bytes);
       }},
      {"newer version", [](const CString& p) { MakeTemplateFile(p, 4); }},
      {"table missing",
       [](const CString& p) {
         MakeTemplateFile(p, 3);
         // The view is dropped along with its table. The header still gives the right kind and the
         // current version, so only a look at the tables can find the fault.
         storetest::Exec(p, "DROP VIEW MaterialView; DROP TABLE Material;");
       }},
      {"no header row",
       [](const CString& p) {
         MakeTemplateFile(p, 3);
         storetest::Exec(p, "DELETE FROM Template;");
       }},
  };
  for (const Case& c : cases) {
    const CString path = folder.File(CString::FromUtf8(c.name).GetString());
    c.make(path);
    const std::string before = ReadBytes(path);
    for (int32_t mode : {OpenRead, OpenEdit}) {
      try {
        // Opening may succeed only for the file without a header row. The template is destroyed at
        // the end of the try block, so the byte comparison below also covers closing.
        TestTemplate t(TestTemplate::Kind(), path, mode);
        // A file without a header row is of no kind: it opens as such and says so.
        EXPECT_STREQ(c.name, "no header row");
        EXPECT_FALSE(t.IsValidDocType());
      } catch (const TemplateErrorException& e) {
        EXPECT_NE(std::string(e.what()).find(path.ToUtf8()), std::string::npos) << e.what();
      }
      EXPECT_EQ(ReadBytes(path), before) << c.name;
    }
  }
  EXPECT_THROW(TestTemplate(TestTemplate::Kind(), folder.File(u"missing.mrvctt"), OpenRead), TemplateErrorException);
  EXPECT_FALSE(storetest::ReadBytes(folder.File(u"missing.mrvctt")).size());
}

TEST(TemplateFrame, FileLockedByAWriterFailsWithTemplateError) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"locked.mrvctt");
  MakeTemplateFile(path, 3, false, {u"Steel"});
  // Read before the lock is taken, and the order matters: POSIX file locks belong to the process
  // and are dropped when it closes any descriptor of the file, so a plain read later could release
  // the writer's lock.
  const std::string before = ReadBytes(path);
  // The constructor has already begun a transaction and SQLite does not nest BEGIN, which is why
  // the script below starts with COMMIT.
  WriteLockHolder writer(path);
  // An exclusive lock keeps readers out as well, as a writer does while it commits.
  ASSERT_EQ(writer.Exec("COMMIT; PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"), SQLITE_OK);
  for (int32_t mode : {OpenRead, OpenEdit}) {
    try {
      TestTemplate t(TestTemplate::Kind(), path, mode);
      ADD_FAILURE() << "opened a file another writer holds exclusively";
    } catch (const TemplateErrorException& e) {
      EXPECT_NE(std::string(e.what()).find("locked.mrvctt"), std::string::npos);
    }
  }
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(TemplateFrame, CustomOperationsOfTheHeaderFrame) {
  TestTemplate t(TestTemplate::Kind());
  ASSERT_EQ(MvcSQLite::RunScript(t.Frame().Working(),
                                 u"INSERT INTO CustomOperation VALUES ( 1, 'Paint', 1, 2.0, 0.0, 1, 0, 1, 0 );"
                                 u"INSERT INTO CustomOperation VALUES ( 2, 'Hidden', 1, -1.0, 0.0, 1, 0, 1, 0 );"),
            SQLITE_OK);
  // The list leaves out operations of negative cost: of the costs 2.0 and -1.0 only Paint is
  // returned. Looking up id 2 directly still finds Hidden, and an unknown id gives null.
  auto all = t.GetCustomOperations();
  int rows = 0;
  while (auto op = all->GetNext()) {
    EXPECT_GE(op->cost, 0.0);
    ++rows;
  }
  EXPECT_EQ(rows, 1);
  all.reset();
  ASSERT_NE(t.GetCustomOperation(2), nullptr);
  EXPECT_EQ(t.GetCustomOperation(2)->name, u"Hidden");
  EXPECT_EQ(t.GetCustomOperation(3), nullptr);
  EXPECT_FALSE(t.IsProtectedCopy());
  EXPECT_TRUE(t.GetShowDetailedCostingData());
}

TEST(TemplateFrame, KeptStatementsRecordEachCallAndFollowTheWorkingCopy) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"kept.mrvctt");
  MakeTemplateFile(path, 3, false, {u"Steel"});
  TestTemplate t(TestTemplate::Kind(), path, OpenEdit);
  TemplateFrame& frame = t.Frame();
  const char16_t* rename = u"UPDATE Material SET name = @name WHERE id = @id;";
  auto renameTo = [&](const char16_t* name) {
    // The binder runs on each call and supplies fresh values for the same statement text. The
    // result is SQLite's step code, so a finished write gives SQLITE_DONE.
    return frame.WriteKept(rename, [&](MvcSQLite::Statement& s) {
      s.BindText("@name", name);
      s.BindInt("@id", 1);
    });
  };
  auto named = [&](const char16_t* name) {
    return frame.ReadExistsKept(u"SELECT EXISTS(SELECT 1 FROM Material WHERE name = @name);",
                                [&](MvcSQLite::Statement& s) { s.BindText("@name", name); });
  };
  using Names = std::vector<CString>;
  auto namesFrom = [&](int id) {
    Names names;
    frame.ReadRowsKept(
        u"SELECT name FROM Material WHERE id >= @id ORDER BY id;", [&](MvcSQLite::Statement& s) { s.BindInt("@id", id); },
        [&](const MvcSQLite::Query& row) { names.push_back(row.GetText(0)); });
    return names;
  };

  ASSERT_EQ(renameTo(u"Iron"), SQLITE_DONE);
  EXPECT_EQ(namesFrom(1), Names{u"Iron"});
  EXPECT_EQ(namesFrom(2), Names{});
  // One point after each rename makes each rename a step of its own: Steel to Iron, then Iron to
  // Tin.
  frame.PushUndoPoint();
  ASSERT_EQ(renameTo(u"Tin"), SQLITE_DONE);
  frame.PushUndoPoint();
  EXPECT_TRUE(named(u"Tin"));
  EXPECT_FALSE(named(u"Iron"));
  // Each step replays the values of its own call, not the kept statement's last ones.
  frame.Undo();
  // Two steps back lead from Tin over Iron to Steel. If redo used the statement's latest values,
  // the first redo would already give Tin instead of Iron.
  frame.Undo();
  EXPECT_EQ(t.GetMaterialNames(), Names{u"Steel"});
  frame.Redo();
  EXPECT_EQ(t.GetMaterialNames(), Names{u"Iron"});
  frame.Redo();
  EXPECT_EQ(t.GetMaterialNames(), Names{u"Tin"});

  // Saved elsewhere, the template goes back to its file's content on a fresh working copy.
  ASSERT_NE(t.SaveAs(folder.File(u"other.mrvctt"), false, true), nullptr);
  // The file was never saved under its own name, so it still holds Steel. The same statement texts
  // now have to work on the new working copy, where a statement prepared on the old one would be
  // of no use.
  EXPECT_FALSE(named(u"Tin"));
  ASSERT_EQ(renameTo(u"Zinc"), SQLITE_DONE);
  EXPECT_TRUE(named(u"Zinc"));
  EXPECT_EQ(namesFrom(0), Names{u"Zinc"});

  // A text that does not prepare: the write and the number fail, the test answers no.
  EXPECT_THROW(frame.WriteKept(u"UPDATE NoTable SET x = 1;", nullptr), TemplateErrorException);
  // The default passed here does not hide a failure: it stands for a result without rows, as the
  // -1 in the last check shows, while a text that cannot be prepared throws.
  EXPECT_THROW(frame.ReadIntKept(u"SELECT x FROM NoTable;", 0, nullptr), TemplateErrorException);
  EXPECT_THROW(frame.ReadRowsKept(u"SELECT x FROM NoTable;", nullptr, [](const MvcSQLite::Query&) {}),
               TemplateErrorException);
  EXPECT_FALSE(frame.ReadExistsKept(u"SELECT EXISTS(SELECT 1 FROM NoTable);", nullptr));
  EXPECT_EQ(frame.ReadIntKept(u"SELECT id FROM Material WHERE name = 'None';", -1, nullptr), -1);
}
