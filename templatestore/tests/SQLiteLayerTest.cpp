// The SQLite access layer: entry points, script runner, statements and their recording, row readers.
#include <gtest/gtest.h>

#include <thread>

#include "StoreTestSupport.h"
#include "sqlite/Query.h"
#include "sqlite/SQLiteConnection.h"
#include "sqlite/SQLiteEntryPoints.h"
#include "sqlite/ScriptResources.h"
#include "sqlite/Statement.h"
#include "sqlite/StatementReplayer.h"
#include "sqlite/TemplateReader.h"
#include "TemplateErrorException.h"

using namespace MvcSQLite;

namespace {

// A private temporary database with a small Material table.
class MemoryDb : public ::testing::Test {
 protected:
  // Row 2 is NULL in both columns beside its key, which gives the tests of NULL reads something to
  // read. Later counts build on exactly these two rows. A failed ASSERT here makes gtest skip the
  // test body but still run TearDown.
  void SetUp() override {
    ASSERT_EQ(OpenDatabase(m_db, CString()), SQLITE_OK);
    ASSERT_EQ(RunScript(m_db, u"CREATE TABLE Material ( id INTEGER PRIMARY KEY, name TEXT, density REAL );"
                              u"INSERT INTO Material VALUES ( 1, 'Steel', 7.85 );"
                              u"INSERT INTO Material VALUES ( 2, NULL, NULL );"),
              SQLITE_OK);
  }
  void TearDown() override { CloseDatabase(m_db); }
  sqlite3* m_db = nullptr;
};

// Hands every other name on to the linked library, so the bind fails for this one name alone.
void* LayerLookupWithoutBackupStep(const char* name) {
  return std::string(name) == "sqlite3_backup_step" ? nullptr : LinkedSQLiteSymbol(name);
}

}  // namespace

// The bound entry points are reached through free functions and outlive this test. The order
// therefore matters: after the failing bind and the null bind, the linked library is bound again,
// so that the next test can open a database.
TEST(BindSQLiteEntryPoints, MissingEntryPointLeavesTheStoreUnableToOpen) {
  EXPECT_FALSE(BindSQLiteEntryPoints(&LayerLookupWithoutBackupStep));
  EXPECT_FALSE(SQLiteReady());
  // A non-null start value shows that OpenDatabase itself clears the handle when it fails. The
  // value points at nothing, so it must not reach SQLite.
  sqlite3* db = reinterpret_cast<sqlite3*>(1);
  EXPECT_NE(OpenDatabase(db, CString()), SQLITE_OK);
  EXPECT_EQ(db, nullptr);

  // A null lookup empties the table and still answers true. The return value alone therefore does
  // not tell whether a database can be opened; SQLiteReady does.
  EXPECT_TRUE(BindSQLiteEntryPoints(nullptr));
  EXPECT_FALSE(SQLiteReady());
  EXPECT_EQ(SQLite().sqlite3_step, nullptr);

  EXPECT_TRUE(BindSQLiteEntryPoints(&LinkedSQLiteSymbol));
  EXPECT_TRUE(SQLiteReady());
  storetest::BindFaultingEntryPoints();
}

TEST_F(MemoryDb, ConnectionsHaveRecursiveTriggersAndForeignKeysOff) {
  for (const char16_t* pragma : {u"PRAGMA recursive_triggers;", u"PRAGMA foreign_keys;"}) {
    Query query;
    ASSERT_EQ(query.Prepare(m_db, pragma), SQLITE_OK);
    ASSERT_EQ(query.Step(), SQLITE_ROW);
    EXPECT_EQ(query.GetInt(0), 0) << CString(pragma).ToUtf8();
  }
}

TEST_F(MemoryDb, RunScriptCountsStatementsAndStopsAtTheFirstThatFails) {
  // A length of -1 runs the whole text. The code is what RunScript returns, and count is the
  // number of statements that ran to their end before it stopped. In the second case 42 characters
  // reach just past the first semicolon, so the word after it is not parsed.
  struct Case {
    const char16_t* script;
    int length;
    int code;
    int count;
  } cases[] = {
      {u"INSERT INTO Material VALUES ( 3, 'a', 1 ); INSERT INTO Material VALUES ( 4, 'b', 1 );", -1, SQLITE_OK, 2},
      // Only the given length runs.
      {u"INSERT INTO Material VALUES ( 5, 'c', 1 ); garbage", 42, SQLITE_OK, 1},
      // A trailing comment leaves a remainder that is no statement: every statement ran, then misuse.
      {u"INSERT INTO Material VALUES ( 6, 'd', 1 ); -- done", -1, SQLITE_MISUSE, 1},
      {u"INSERT INTO Material VALUES ( 7, 'e', 1 ); INSERT INTO Nothing VALUES ( 1 ); INSERT INTO Material "
       u"VALUES ( 8, 'f', 1 );",
       -1, SQLITE_ERROR, 1},
      // A statement that answers rows stops the script.
      {u"SELECT 1; INSERT INTO Material VALUES ( 9, 'g', 1 );", -1, SQLITE_ROW, 0},
      {u"", -1, SQLITE_OK, 0},
  };
  // The cases share one database and run in order, so each inserts ids of its own; a repeated id
  // would fail on the primary key and change the expected code.
  for (const Case& c : cases) {
    // Starting at -1 shows that RunScript writes the count even when it is 0, as for the SELECT
    // and the empty script.
    int count = -1;
    EXPECT_EQ(RunScript(m_db, c.script, c.length, &count), c.code) << CString(c.script).ToUtf8();
    EXPECT_EQ(count, c.count) << CString(c.script).ToUtf8();
  }
  Weldment::TemplateReader<int32_t> reader(m_db, u"SELECT count(*) FROM Material;");
  int32_t rows = 0;
  EXPECT_TRUE(reader.ReadNext(rows));
  // Two rows come from SetUp, two from the first case and one from each of the next three. Row 7
  // stays although its script failed later, so a failing script is not rolled back; rows 8 and 9
  // come after the stop and are not inserted.
  EXPECT_EQ(rows, 2 + 2 + 1 + 1 + 1);
}

TEST_F(MemoryDb, SetPragmaUsesTheKnownNamesOnly) {
  EXPECT_EQ(SetPragma(m_db, PragmaForeignKeys, u"OFF"), SQLITE_OK);
  EXPECT_EQ(SetPragma(m_db, static_cast<PragmaKind>(7), u"x"), SQLITE_MISUSE);
}

// SQLite numbers named parameters by their first appearance in the text, so @name is parameter 1
// and @id parameter 2. The values are bound the other way round, which shows that the recording
// goes by parameter number and not by the order of the bind calls.
TEST_F(MemoryDb, RecordingHoldsTheStatementTextAndValuesInParameterOrder) {
  Statement update;
  ASSERT_EQ(update.Prepare(m_db, u"UPDATE Material SET name = @name WHERE id = @id;", true), SQLITE_OK);
  EXPECT_EQ(update.BindInt("@id", 7), SQLITE_OK);
  EXPECT_EQ(update.BindText("@name", CString(u"Brass")), SQLITE_OK);
  // A name the statement lacks is refused and recorded nowhere.
  EXPECT_NE(update.BindInt("@missing", 3), SQLITE_OK);
  ASSERT_NE(update.GetRecording(), nullptr);
  EXPECT_EQ(update.GetRecording()->sql, u"UPDATE Material SET name = @name WHERE id = @id;");
  ASSERT_EQ(update.GetRecording()->values.size(), 2u);
  EXPECT_EQ(update.GetRecording()->values[0], SqlValue(u"Brass"));
  EXPECT_EQ(update.GetRecording()->values[1], SqlValue(7));

  // Recording has to be asked for with the third argument of Prepare. Without it GetRecording
  // answers null, so callers must check before they dereference it.
  Statement unrecorded;
  ASSERT_EQ(unrecorded.Prepare(m_db, u"UPDATE Material SET density = @d;"), SQLITE_OK);
  EXPECT_EQ(unrecorded.GetRecording(), nullptr);
}

// The row is written once through the recorded statement, deleted, and written again from the
// recording alone, so whatever the final query finds came from the recorded values.
TEST_F(MemoryDb, ReplayRunsRecordedWritesWithTheirValues) {
  Statement insert;
  ASSERT_EQ(insert.Prepare(m_db, u"INSERT INTO Material VALUES ( @id, @name, @density );", true), SQLITE_OK);
  insert.BindInt("@id", 10);
  // The c with a cedilla lies outside ASCII, so a narrowing conversion in binding, recording or
  // replay would show in the text read back.
  insert.BindText("@name", CString(u"Ni\u00e7kel"));
  insert.BindDouble("@density", 8.9);
  // @density rebound to NULL: the recording follows the last bind.
  insert.BindNull("@density");
  ASSERT_EQ(insert.Step(), SQLITE_DONE);
  // This copies the recording, so the replay works on a value of its own and not on one held by
  // the statement.
  RecordedStatement recorded = *insert.GetRecording();
  // The row has to go first: with id 10 still in the table the replay would collide on the primary
  // key, as the second replay below does.
  ASSERT_EQ(RunScript(m_db, u"DELETE FROM Material WHERE id = 10;"), SQLITE_OK);

  EXPECT_TRUE(ReplayStatements(m_db, {recorded}));
  Query query;
  ASSERT_EQ(query.Prepare(m_db, u"SELECT name, density IS NULL FROM Material WHERE id = 10;"), SQLITE_OK);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  EXPECT_EQ(query.GetText(0), u"Ni\u00e7kel");
  EXPECT_EQ(query.GetInt(1), 1);

  // A second replay collides on the key and answers false; an empty list answers true.
  EXPECT_FALSE(ReplayStatements(m_db, {recorded}));
  EXPECT_TRUE(ReplayStatements(m_db, {}));
}

TEST_F(MemoryDb, ReplayerKeepsAStatementButNotItsValues) {
  // The values of a recorded statement go by parameter number, not by position in the text: the
  // first value is ?1, the id, although ?1 stands last here.
  const CString update = u"UPDATE Material SET name = ?2, density = ?3 WHERE id = ?1;";
  // Same text three times, across two replays: each write its own values, a value left out null.
  const std::vector<RecordedStatement> first = {{update, {SqlValue(1), SqlValue(u"Copper"), SqlValue(8.96)}},
                                                {update, {SqlValue(2), SqlValue(u"Zinc"), SqlValue(7.14)}}};
  // Two values for three parameters leave ?3 unbound. SQLite keeps bindings when a statement is
  // reset, so without clearing them row 1 would take the density 7.14 left by the write before.
  const std::vector<RecordedStatement> second = {{update, {SqlValue(1), SqlValue(u"Tin")}}};
  StatementReplayer replayer(m_db);
  EXPECT_TRUE(replayer.Replay(first));
  EXPECT_TRUE(replayer.Replay(second));
  Query query;
  // Row 1 was written twice, first Copper with 8.96 and then Tin without a density, so it ends as
  // Tin with NULL. Row 2 was written in the first replay and keeps Zinc with its density.
  ASSERT_EQ(query.Prepare(m_db, u"SELECT id, name, density IS NULL FROM Material ORDER BY id;"), SQLITE_OK);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  EXPECT_EQ(query.GetText(1), u"Tin");
  EXPECT_EQ(query.GetInt(2), 1);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  EXPECT_EQ(query.GetText(1), u"Zinc");
  EXPECT_EQ(query.GetInt(2), 0);

  // A write that fails stops the replay; the statement is ready for the next one.
  const std::vector<RecordedStatement> failing = {
      {CString(u"INSERT INTO Material ( id, name ) VALUES ( ?1, ?2 );"), {SqlValue(1), SqlValue(u"Lead")}}};
  // Id 1 exists since SetUp, so the insert breaks the primary key. The next list uses the same
  // text with the free id 3 and has to succeed on the same replayer.
  EXPECT_FALSE(replayer.Replay(failing));
  const std::vector<RecordedStatement> inserting = {
      {CString(u"INSERT INTO Material ( id, name ) VALUES ( ?1, ?2 );"), {SqlValue(3), SqlValue(u"Lead")}}};
  EXPECT_TRUE(replayer.Replay(inserting));
  // A text that cannot even be prepared, here for want of the table, is also reported as false and
  // not by an exception.
  EXPECT_FALSE(replayer.Replay({{CString(u"UPDATE Nowhere SET x = 1;"), {}}}));
}

// These readers give NULL and an empty text or zero the same answer. Code that has to tell them
// apart must ask in SQL, as the replay tests do with IS NULL.
TEST_F(MemoryDb, NullColumnsReadAsNeutralValues) {
  Query query;
  ASSERT_EQ(query.Prepare(m_db, u"SELECT name, density, id FROM Material WHERE id = 2;"), SQLITE_OK);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  EXPECT_EQ(query.GetText(0), u"");
  EXPECT_EQ(query.GetDouble(1), 0.0);
  EXPECT_EQ(query.GetInt(1), 0);
  EXPECT_EQ(query.GetText(9), u"");  // past the last column
  EXPECT_EQ(query.GetInt64(2), 2);
}

// ReadText replaces what the string held, longer or shorter, and reads NULL and a column past the end
// as empty, as GetText does.
TEST_F(MemoryDb, ReadTextReplacesTheTextTheStringHeld) {
  Query query;
  ASSERT_EQ(query.Prepare(m_db, u"SELECT name, 'a name longer than the room of a short string' FROM Material "
                                u"ORDER BY id;"),
            SQLITE_OK);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  // The start text is longer than "Steel", so characters left behind by the shorter read would
  // show. The next read goes the other way and has to make the string grow.
  CString text(u"a text longer than the one read into it");
  query.ReadText(0, text);
  EXPECT_EQ(text, u"Steel");
  query.ReadText(1, text);
  EXPECT_EQ(text, u"a name longer than the room of a short string");
  query.ReadText(2, text);
  EXPECT_EQ(text, u"");
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  // The string is empty after the last read, so it gets a text again; otherwise the empty result
  // could not be told from a NULL read that left the string alone.
  text = u"held";
  query.ReadText(0, text);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(query.GetText(1), u"a name longer than the room of a short string");
}

// Another thread cannot take the connection's lock while a row is read under RowLock, and can once it
// ends; the row reads as it does without the hold. A query without a statement holds nothing.
TEST_F(MemoryDb, RowLockHoldsTheConnectionAcrossTheRowRead) {
  // SQLite gives a null mutex for a connection that is not in serialized mode, and then there is
  // no lock to observe.
  sqlite3_mutex* mutex = sqlite3_db_mutex(m_db);
  if (!mutex) GTEST_SKIP() << "the library was built without connection locks";
  // The try has to come from another thread because the connection's mutex is recursive: the
  // thread that holds it would get it again. A lock that is taken is given back by the same
  // thread, and the join comes before the result is read.
  auto otherThreadTakes = [&] {
    bool taken = false;
    std::thread([&] {
      taken = sqlite3_mutex_try(mutex) == SQLITE_OK;
      if (taken) sqlite3_mutex_leave(mutex);
    }).join();
    return taken;
  };
  Query query;
  ASSERT_EQ(query.Prepare(m_db, u"SELECT id, name, density FROM Material WHERE id = 1;"), SQLITE_OK);
  ASSERT_EQ(query.Step(), SQLITE_ROW);
  {
    const Query::RowLock lock(query);
    EXPECT_FALSE(otherThreadTakes());
    EXPECT_EQ(query.GetInt(0), 1);
    EXPECT_EQ(query.GetText(1), u"Steel");
    EXPECT_EQ(query.GetDouble(2), 7.85);
    // SQLite's column functions enter and leave the same mutex themselves. Asking again after the
    // reads shows that their leaving does not end the outer hold.
    EXPECT_FALSE(otherThreadTakes());
  }
  EXPECT_TRUE(otherThreadTakes());
  Query unprepared;
  // Building the lock from a query that was not prepared has to work, and m_db stays free for
  // other threads while it lives.
  const Query::RowLock none(unprepared);
  EXPECT_TRUE(otherThreadTakes());
}

// GetNext hands out a new record or null, while ReadNext fills the caller's record and answers
// whether there was a row. Row 2 has a NULL name, so the pair is overwritten with an empty text;
// at the end the pair keeps what it held.
TEST_F(MemoryDb, TemplateReaderEndsWithoutTouchingTheRecord) {
  Weldment::TemplateReader<std::pair<int32_t, CString>> reader(m_db, u"SELECT id, name FROM Material ORDER BY id;");
  auto first = reader.GetNext();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->first, 1);
  EXPECT_EQ(first->second, u"Steel");
  std::pair<int32_t, CString> record(5, u"kept");
  ASSERT_TRUE(reader.ReadNext(record));
  EXPECT_EQ(record, std::make_pair(2, CString()));
  record = {5, u"kept"};
  EXPECT_FALSE(reader.ReadNext(record));
  EXPECT_EQ(record, std::make_pair(5, CString(u"kept")));
  EXPECT_EQ(reader.GetNext(), nullptr);
  // Past the end GetNext goes on answering null, but Step throws. Reset then takes the reader back
  // to the first row.
  EXPECT_THROW(reader.Step(), TemplateErrorException);

  reader.Reset();
  EXPECT_NE(reader.GetNext(), nullptr);
}

// A text that cannot be prepared makes the constructor throw, but an error while stepping looks
// like the end of the rows: null from GetNext, false from ReadNext. Callers cannot tell the two
// apart by these answers.
TEST_F(MemoryDb, TemplateReaderOfAFailingStepAnswersNoRow) {
  // abs() of the smallest integer overflows at run time: the step fails, it does not end.
  Weldment::TemplateReader<int32_t> reader(m_db, u"SELECT abs(-9223372036854775807 - 1);");
  EXPECT_EQ(reader.GetNext(), nullptr);
  int32_t value = 4;
  // A fresh reader lets ReadNext meet the failing step itself instead of a state that GetNext left
  // behind.
  Weldment::TemplateReader<int32_t> again(m_db, u"SELECT abs(-9223372036854775807 - 1);");
  EXPECT_FALSE(again.ReadNext(value));
  EXPECT_EQ(value, 4);
  EXPECT_THROW(Weldment::TemplateReader<int32_t>(m_db, u"SELECT nothing FROM Nowhere;"), TemplateErrorException);
}

TEST_F(MemoryDb, CustomOperationRowsMapByTheirColumns) {
  ASSERT_EQ(RunScript(m_db, u"CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY, name TEXT, type INTEGER, "
                            u"cost REAL, setup_cost REAL, setup_distribution INTEGER, always_include INTEGER, "
                            u"unit_type INTEGER, material_class INTEGER );"
                            u"INSERT INTO CustomOperation VALUES ( 4, 'Paint', 2, 1.5, 10.0, 1, 1, 3, 12 );"),
            SQLITE_OK);
  // The inserted row gives most columns values of their own, so swapped columns would show. The
  // class is stored as the integer 12 and read as text, and tag, for which the table has no
  // column, stays 0.
  Weldment::TemplateReader<Weldment::CustomOperationInfo> reader(m_db, u"SELECT * FROM CustomOperation;");
  auto op = reader.GetNext();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->id, 4);
  EXPECT_EQ(op->name, u"Paint");
  EXPECT_EQ(op->type, 2);
  EXPECT_EQ(op->cost, 1.5);
  EXPECT_EQ(op->setup_cost, 10.0);
  EXPECT_EQ(op->setup_distribution, 1);
  EXPECT_TRUE(op->always_include);
  EXPECT_EQ(op->unit_type, 3);
  EXPECT_EQ(op->material_class, u"12");
  EXPECT_EQ(op->tag, 0);
}

TEST_F(MemoryDb, CopyDatabaseCopiesEverythingAndAgainChangesNothing) {
  sqlite3* copy = nullptr;
  ASSERT_EQ(OpenDatabase(copy, CString()), SQLITE_OK);
  EXPECT_EQ(CopyDatabase(m_db, copy), SQLITE_OK);
  // The second copy goes into a database that already holds the tables and rows. It has to replace
  // them: the count stays at 2 instead of doubling or failing on an existing table.
  EXPECT_EQ(CopyDatabase(m_db, copy), SQLITE_OK);
  {
    // The block ends the reader before the connection is closed, because SQLite cannot fully close
    // a connection while a statement on it is still open.
    Weldment::TemplateReader<int32_t> reader(copy, u"SELECT count(*) FROM Material;");
    int32_t rows = 0;
    EXPECT_TRUE(reader.ReadNext(rows));
    EXPECT_EQ(rows, 2);
  }
  CloseDatabase(copy);
}

TEST(LoadScriptResource, FindsScriptsByNumberAndTrimsTheirEnds) {
  CString text;
  ASSERT_TRUE(LoadScriptResource(&TestScripts(), u"TXT", 912, text));
  EXPECT_EQ(text, u"CREATE TABLE Note ( id INTEGER PRIMARY KEY, text TEXT );");
  // A failed lookup also empties the text, so the script found before does not linger in it. The
  // type is part of the key: number 912 exists under TXT but is not found under RCDATA.
  EXPECT_FALSE(LoadScriptResource(&TestScripts(), u"TXT", 999, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(LoadScriptResource(&TestScripts(), u"RCDATA", 912, text));
  EXPECT_FALSE(LoadScriptResource(nullptr, u"TXT", 912, text));
}
