// Undo, redo, save and save-as of template edits through the common frame.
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

typedef std::vector<CString> NameList;

// Tells from a second connection whether the file is locked for writing. BEGIN IMMEDIATE asks for
// SQLite's write lock at once instead of at the first write, so it fails while another connection
// holds it. Closing the connection rolls the empty transaction back, so the probe itself leaves no
// lock behind.
bool CanTakeUndoWriteLock(const CString& path) {
  sqlite3* db = nullptr;
  ::sqlite3_open(path.ToUtf8().c_str(), &db);
  const int rc = ::sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
  ::sqlite3_close(db);
  return rc == SQLITE_OK;
}

// Counts the rows in the file, not in the working database, so unsaved edits do not show here.
int MaterialCount(const CString& path) { return QueryInt(path, "SELECT count(*) FROM Material;"); }

// Each test starts from a version 3 file that holds the single material Steel and is open for
// editing. Tests count from there: one row in the file, no undo points and nothing modified.
class EditedTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_folder.File(u"shop.mrvctt");
    MakeTemplateFile(m_path, 3, false, {u"Steel"});
    m_template = std::make_unique<TestTemplate>(TestTemplate::Kind(), m_path, OpenEdit);
  }
  TemplateFrame& Frame() { return m_template->Frame(); }

  storetest::ScratchFolder m_folder;
  CString m_path;
  // Declared after the folder so that it is destroyed first and lets go of the file before the
  // folder object goes.
  std::unique_ptr<TestTemplate> m_template;
};

}  // namespace

TEST_F(EditedTemplate, UndoRollsBackAnActionAndRedoReplaysIt) {
  m_template->AddMaterial(u"Brass");
  // Id 1 is the Steel row that came with the file, so undo has to restore an old value as well as
  // remove new rows. Brass and this rename share one point and are undone together.
  m_template->RenameMaterial(1, u"Iron");
  Frame().PushUndoPoint();
  m_template->AddMaterial(u"Copper");
  Frame().PushUndoPoint();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Iron", u"Brass", u"Copper"}));

  Frame().Undo();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Iron", u"Brass"}));
  // One of the two points moved from the undo side to the redo side; nothing was dropped.
  EXPECT_EQ(Frame().GetUndoCount(), 1);
  EXPECT_EQ(Frame().GetRedoCount(), 1);

  Frame().Redo();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Iron", u"Brass", u"Copper"}));
  EXPECT_EQ(Frame().GetUndoCount(), 2);
  EXPECT_EQ(Frame().GetRedoCount(), 0);

  Frame().Undo();
  Frame().Undo();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel"}));
  // With both points undone the content equals the file again, and the template counts as
  // unmodified although two actions can still be redone.
  EXPECT_FALSE(Frame().IsModified());
  EXPECT_EQ(Frame().GetRedoCount(), 2);
  // A new action ends the redo history.
  m_template->AddMaterial(u"Zinc");
  Frame().PushUndoPoint();
  EXPECT_EQ(Frame().GetRedoCount(), 0);
  EXPECT_TRUE(Frame().IsModified());
  // Nothing of it reached the file.
  EXPECT_EQ(MaterialCount(m_path), 1);
}

// An empty stack throws instead of doing nothing, and the refused calls leave the content alone.
// The descriptions can be asked for at any time and are then empty.
TEST_F(EditedTemplate, UndoAndRedoOfEmptyStacksAreRefused) {
  EXPECT_THROW(Frame().Undo(), TemplateErrorException);
  EXPECT_THROW(Frame().Redo(), TemplateErrorException);
  EXPECT_TRUE(Frame().GetUndoDescription().IsEmpty());
  EXPECT_TRUE(Frame().GetRedoDescription().IsEmpty());
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel"}));
}

TEST_F(EditedTemplate, ClearUndoHistoryKeepsTheEdits) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  m_template->AddMaterial(u"Copper");
  Frame().PushUndoPoint();
  // Leaves one point on each side, so the clear below has both an undo and a redo entry to drop.
  Frame().Undo();
  Frame().ClearUndoHistory();
  EXPECT_EQ(Frame().GetUndoCount(), 0);
  EXPECT_EQ(Frame().GetRedoCount(), 0);
  // Brass is still missing from the file, so clearing the history must not clear the modified
  // state.
  EXPECT_TRUE(Frame().IsModified());
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel", u"Brass"}));
  // The history starts again from here.
  m_template->AddMaterial(u"Lead");
  Frame().PushUndoPoint();
  Frame().Undo();
  // Only Lead goes. Brass now belongs to the base that undo cannot pass.
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel", u"Brass"}));
}

// Points of every size, many more than one savepoint spans: empty actions, single writes, renames of
// older rows and actions larger than a savepoint's share of statements.
TEST_F(EditedTemplate, EveryPointOfALongHistoryIsReachedAgainByUndoAndRedo) {
  // states[n] is the content after n points, with states[0] taken before any action. Every later
  // check compares the template with the entry for its current depth.
  std::vector<NameList> states{m_template->GetMaterialNames()};
  std::vector<int32_t> ids;
  auto act = [&](int i) {
    // The order of the branches matters, as the first match wins. Action 5 adds 70 rows, action 3
    // renames the first of the three rows added before it (3 % 3 = 0), action 7 writes nothing,
    // and action 0 adds one row.
    if (i % 37 == 5) {
      for (int k = 0; k < 70; ++k) ids.push_back(m_template->AddMaterial(CString::FromUtf8("Bulk " + std::to_string(i) + "." + std::to_string(k))));
    } else if (i % 11 == 3 && !ids.empty()) {
      m_template->RenameMaterial(ids[static_cast<size_t>(i) % ids.size()], CString::FromUtf8("Renamed " + std::to_string(i)));
    } else if (i % 13 != 7) {
      ids.push_back(m_template->AddMaterial(CString::FromUtf8("Alloy " + std::to_string(i))));
    }
    // Pushed even when the action wrote nothing, so that an empty action still takes up one step
    // of undo and redo.
    Frame().PushUndoPoint();
    states.push_back(m_template->GetMaterialNames());
  };
  for (int i = 0; i < 300; ++i) act(i);
  // The depth is the one reached after the undo: 300 points go to 299 first and to 150 last, which
  // makes 150 undos.
  for (int depth = 299; depth >= 150; --depth) {
    Frame().Undo();
    ASSERT_EQ(m_template->GetMaterialNames(), states[static_cast<size_t>(depth)]) << "undone to " << depth;
  }
  // Climbs only part of the way, to 220, so that 80 points are still waiting for redo when the
  // next undos begin.
  for (int depth = 151; depth <= 220; ++depth) {
    Frame().Redo();
    ASSERT_EQ(m_template->GetMaterialNames(), states[static_cast<size_t>(depth)]) << "redone to " << depth;
  }
  // A new action after a partial undo: the history above it is gone, the one below stays reachable.
  for (int depth = 219; depth >= 200; --depth) Frame().Undo();
  // The template stands at depth 200. Entries 0 to 200 stay valid, and the 30 new actions append
  // 201 to 230 in place of the abandoned ones.
  states.resize(201);
  for (int i = 400; i < 430; ++i) act(i);
  for (int depth = 229; depth >= 0; --depth) {
    Frame().Undo();
    ASSERT_EQ(m_template->GetMaterialNames(), states[static_cast<size_t>(depth)]) << "undone to " << depth;
  }
  // All 230 points, 200 old and 30 new, are now on the redo side.
  EXPECT_EQ(Frame().GetRedoCount(), 230);
  // Redone without a check at each depth; the comparison with the last state below covers the sum
  // of the replays.
  for (int depth = 1; depth <= 230; ++depth) Frame().Redo();
  EXPECT_EQ(m_template->GetMaterialNames(), states.back());
  // Cleared in the middle of a long history, the edits stay and undo stops at them.
  for (int depth = 229; depth >= 100; --depth) Frame().Undo();
  // The template stands at depth 100 with 130 points to redo. Clearing makes this content the new
  // base, so the one undo after Lead has to end at states[100] with no points left.
  Frame().ClearUndoHistory();
  m_template->AddMaterial(u"Lead");
  Frame().PushUndoPoint();
  Frame().Undo();
  EXPECT_EQ(m_template->GetMaterialNames(), states[100]);
  EXPECT_EQ(Frame().GetUndoCount(), 0);
}

// Each action undone and redone at once, as a user trying an edit does, past many savepoints' spans and
// with actions large enough to need one of their own; a write left without a point in the middle is
// undone with the action above it. Then the whole history again, downwards.
TEST_F(EditedTemplate, ActionsUndoneAndRedoneInTurnKeepEveryPointReachable) {
  std::vector<NameList> states{m_template->GetMaterialNames()};
  for (int i = 0; i < 260; ++i) {
    // Actions 40, 81, 122 and so on write 70 rows, the others a single one.
    const int writes = i % 41 == 40 ? 70 : 1;
    for (int k = 0; k < writes; ++k) m_template->AddMaterial(CString::FromUtf8("Alloy " + std::to_string(i) + "." + std::to_string(k)));
    Frame().PushUndoPoint();
    states.push_back(m_template->GetMaterialNames());
    // Written after the state was recorded and left without a point. The undo below has to remove
    // it together with action i, and the redo must bring back action i alone.
    if (i % 29 == 28) m_template->AddMaterial(u"Unpushed");
    Frame().Undo();
    // The next to last entry is the content before action i; for i = 0 that is states[0].
    ASSERT_EQ(m_template->GetMaterialNames(), states[states.size() - 2]) << "undone at " << i;
    Frame().Redo();
    ASSERT_EQ(m_template->GetMaterialNames(), states.back()) << "redone at " << i;
  }
  // Each round ended with a redo, so all 260 points are in place and the first undo leads to depth
  // 259.
  for (int depth = 259; depth >= 0; --depth) {
    Frame().Undo();
    ASSERT_EQ(m_template->GetMaterialNames(), states[static_cast<size_t>(depth)]) << "undone to " << depth;
  }
}

// A write that had not become an undo point is rolled back with the action undone: it must not come back
// when the next action is redone.
TEST_F(EditedTemplate, WritesUndoneBeforeTheirPointStayUndone) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  m_template->AddMaterial(u"Copper");
  // One call removes both Copper, which has no point, and Brass, the last action that has one.
  Frame().Undo();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel"}));
  m_template->AddMaterial(u"Zinc");
  Frame().PushUndoPoint();
  Frame().Undo();
  // Replays the action recorded for Zinc. If Copper's write were still held as pending, it would
  // have become part of that action and would reappear here.
  Frame().Redo();
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel", u"Zinc"}));
}

TEST_F(EditedTemplate, SaveWritesTheFileAndKeepsTheLock) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  // A successful save ends the history: both stacks are empty afterwards, and the saved content is
  // the new unmodified state.
  Frame().Save();
  EXPECT_EQ(MaterialCount(m_path), 2);
  EXPECT_EQ(Frame().GetUndoCount(), 0);
  EXPECT_EQ(Frame().GetRedoCount(), 0);
  EXPECT_FALSE(Frame().IsModified());
  // The lock has to outlast the save, or another program could start editing the file while this
  // template is still open.
  EXPECT_FALSE(CanTakeUndoWriteLock(m_path));
  // Editing and saving go on as before.
  m_template->AddMaterial(u"Copper");
  Frame().PushUndoPoint();
  Frame().Undo();
  Frame().Save();
  // Still Steel and Brass, because Copper was undone before the second save.
  EXPECT_EQ(MaterialCount(m_path), 2);
  // Destroying the template is what gives the lock up.
  m_template.reset();
  EXPECT_TRUE(CanTakeUndoWriteLock(m_path));
}

TEST_F(EditedTemplate, InterruptedSaveLeavesThePreviousFile) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  // The whole file is compared byte for byte, since a half-written save could change pages without
  // changing the row count.
  const std::string before = ReadBytes(m_path);
  storetest::CurrentFaults().failBackupStep = true;
  EXPECT_THROW(Frame().Save(), TemplateErrorException);
  // Switched off again before anything else runs, because the Save at the end of the test must
  // succeed.
  storetest::CurrentFaults().failBackupStep = false;
  EXPECT_EQ(ReadBytes(m_path), before);
  EXPECT_EQ(MaterialCount(m_path), 1);
  // The edits are still there, unsaved, and the file still ours.
  EXPECT_TRUE(Frame().IsModified());
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel", u"Brass"}));
  EXPECT_FALSE(CanTakeUndoWriteLock(m_path));
  // The same edits can be saved after the failure without being made again.
  Frame().Save();
  EXPECT_EQ(MaterialCount(m_path), 2);
}

TEST_F(EditedTemplate, SaveAsWritesTheNewFileAndGoesBackToTheOldContent) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  const CString other = m_folder.File(u"copy.mrvctt");
  auto copy = m_template->SaveAs(other, false, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Frame().GetAccessState(), AccessEditable);
  EXPECT_EQ(copy->GetMaterialNames(), (NameList{u"Steel", u"Brass"}));
  // The edits move to the copy. This object falls back to what its own file holds, so Brass is
  // gone from it and it counts as unmodified.
  EXPECT_EQ(m_template->GetMaterialNames(), (NameList{u"Steel"}));
  EXPECT_EQ(MaterialCount(m_path), 1);
  EXPECT_FALSE(Frame().IsModified());
  // Writing another file must not cost this object the lock on its own.
  EXPECT_FALSE(CanTakeUndoWriteLock(m_path));
  // This object edits on; its own file saves as before.
  m_template->AddMaterial(u"Tin");
  Frame().PushUndoPoint();
  Frame().Save();
  // Steel and Tin. Brass went only to the copy.
  EXPECT_EQ(MaterialCount(m_path), 2);
}

TEST_F(EditedTemplate, SaveAsToItsOwnPathSaves) {
  m_template->AddMaterial(u"Brass");
  Frame().PushUndoPoint();
  auto again = m_template->SaveAs(m_path, false, true);
  ASSERT_NE(again, nullptr);
  // The save itself worked, but the object returned is a second opener of a file that m_template
  // still holds locked, so it cannot edit.
  EXPECT_EQ(again->Frame().GetAccessState(), AccessInUse);
  EXPECT_EQ(MaterialCount(m_path), 2);
  EXPECT_FALSE(Frame().IsModified());
}

TEST_F(EditedTemplate, ProtectedSaveAsMarksOnlyTheCopy) {
  const CString other = m_folder.File(u"shared.mrvctt");
  // Null is the normal answer for a protected copy and no sign of failure: the queries below find
  // the file written, with its marks set.
  EXPECT_EQ(m_template->SaveAs(other, true, false), nullptr);
  EXPECT_EQ(QueryInt(other, "SELECT protected_copy FROM Template;"), 1);
  EXPECT_EQ(QueryInt(other, "SELECT show_detailed_costing_data FROM Template;"), 0);
  EXPECT_FALSE(m_template->IsProtectedCopy());
  // The flags given to SaveAs apply to the new file; the template keeps its own values for both.
  EXPECT_TRUE(m_template->GetShowDetailedCostingData());
  // The original is never turned into a protected copy of itself.
  const std::string before = ReadBytes(m_path);
  // Null again, but this time nothing was written, which only the comparison of the bytes can
  // tell.
  EXPECT_EQ(m_template->SaveAs(m_path, true, true), nullptr);
  EXPECT_EQ(ReadBytes(m_path), before);
  EXPECT_FALSE(m_template->IsProtectedCopy());
}

TEST(TemplateFrameSave, NewTemplateIsSavedWithSaveAs) {
  storetest::ScratchFolder folder;
  TestTemplate created(TestTemplate::Kind());
  created.AddMaterial(u"Steel");
  created.Frame().PushUndoPoint();
  // A template made without a path has no file to save to, so it needs SaveAs first.
  EXPECT_THROW(created.Frame().Save(), TemplateErrorException);
  const CString path = folder.File(u"new.mrvctt");
  auto saved = created.SaveAs(path, false, true);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Frame().GetAccessState(), AccessEditable);
  EXPECT_EQ(saved->GetMaterialNames(), (NameList{u"Steel"}));
  // The new template goes on showing its content.
  EXPECT_EQ(created.GetMaterialNames(), (NameList{u"Steel"}));
  EXPECT_FALSE(created.Frame().IsModified());
  // A protected copy of a new template marks the copy, not the template.
  const CString shared = folder.File(u"shared.mrvctt");
  EXPECT_EQ(created.SaveAs(shared, true, false), nullptr);
  EXPECT_EQ(QueryInt(shared, "SELECT protected_copy FROM Template;"), 1);
  EXPECT_FALSE(created.IsProtectedCopy());
  EXPECT_TRUE(created.GetShowDetailedCostingData());
}

TEST(TemplateFrameSave, ReadOnlyTemplateCannotSave) {
  storetest::ScratchFolder folder;
  const CString path = folder.File(u"ro.mrvctt");
  MakeTemplateFile(path, 3, true);
  TestTemplate t(TestTemplate::Kind(), path, OpenEdit);
  // Edits and undo points work in the working database even though the file is marked read-only;
  // only the save is refused.
  t.AddMaterial(u"Brass");
  t.Frame().PushUndoPoint();
  const std::string before = ReadBytes(path);
  EXPECT_THROW(t.Frame().Save(), TemplateErrorException);
  EXPECT_EQ(ReadBytes(path), before);
  // The refused save must not clear the history, as a successful one would.
  EXPECT_EQ(t.Frame().GetUndoCount(), 1);
}

// Each kind's answer to a failed statement of the undo history: reported (nothing moves) or ignored.
struct UndoFailureCase {
  // Only a label for the reader; the test itself goes by the policy.
  const char* kind;
  UndoFailurePolicy policy;
  // One of "push", "undo", "redo replay", "redo savepoint" or "clear". It selects the call to make
  // and the statement that fails in it.
  const char* step;
  // True expects a TemplateErrorException and unchanged counts; false expects no exception and
  // counts that moved as if the statement had worked.
  bool reported;
};

class UndoFailure : public ::testing::TestWithParam<UndoFailureCase> {};

// Brings a new template to the state the step needs, makes one kind of statement fail to prepare,
// runs the step and then checks both the exception and the counts.
TEST_P(UndoFailure, ReportedOrIgnoredAsTheKindDoes) {
  const UndoFailureCase& c = GetParam();
  const TemplateKindInfo kind = TestTemplate::MakeKind(3, {0, 911, 912, 913}, c.policy);
  TestTemplate t(kind);
  t.AddMaterial(u"Steel");
  t.Frame().PushUndoPoint();
  const std::string step = c.step;
  // Matches both redo steps by their beginning. Redo needs something to replay, so the Steel
  // action is undone first.
  if (step.rfind("redo", 0) == 0) t.Frame().Undo();
  if (step == "push") t.AddMaterial(u"Brass");

  const int undoBefore = t.Frame().GetUndoCount();
  const int redoBefore = t.Frame().GetRedoCount();
  // The start of the statement text to fail. Redo prepares both the recorded INSERT and a
  // SAVEPOINT, so its two cases differ only here; "clear" falls through to RELEASE.
  std::u16string prefix = step == "push" || step == "redo savepoint" ? u"SAVEPOINT x"
                          : step == "undo"                            ? u"ROLLBACK TO x"
                          : step == "redo replay"                     ? u"INSERT INTO Material"
                                                                      : u"RELEASE";
  // Set only after the preparation, so that the undo or push made there is not hit by the fault.
  storetest::CurrentFaults().failPrepareOf = prefix;
  bool threw = false;
  try {
    if (step == "push") t.Frame().PushUndoPoint();
    if (step == "undo") t.Frame().Undo();
    if (step.rfind("redo", 0) == 0) t.Frame().Redo();
    if (step == "clear") t.Frame().ClearUndoHistory();
  } catch (const TemplateErrorException&) {
    threw = true;
  }
  // Cleared before the template is destroyed and before the next case starts.
  storetest::CurrentFaults().failPrepareOf.clear();
  EXPECT_EQ(threw, c.reported);
  // Each step changes a count when it goes through: push takes undo from 1 to 2, undo and clear
  // take it from 1 to 0, and redo takes it from 0 to 1. Unchanged counts therefore mean that
  // nothing moved.
  const bool moved = t.Frame().GetUndoCount() != undoBefore || t.Frame().GetRedoCount() != redoBefore;
  EXPECT_EQ(moved, !c.reported);
}

// Three policies with five steps each. Machining reports every failure, sheet metal only those of
// undo and clear, and multibody only a failed savepoint during redo.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UndoFailure,
    ::testing::Values(UndoFailureCase{"sheet metal", kSheetMetalUndoPolicy, "push", false},
                      UndoFailureCase{"sheet metal", kSheetMetalUndoPolicy, "undo", true},
                      UndoFailureCase{"sheet metal", kSheetMetalUndoPolicy, "redo replay", false},
                      UndoFailureCase{"sheet metal", kSheetMetalUndoPolicy, "redo savepoint", false},
                      UndoFailureCase{"sheet metal", kSheetMetalUndoPolicy, "clear", true},
                      UndoFailureCase{"machining", kMachiningUndoPolicy, "push", true},
                      UndoFailureCase{"machining", kMachiningUndoPolicy, "undo", true},
                      UndoFailureCase{"machining", kMachiningUndoPolicy, "redo replay", true},
                      UndoFailureCase{"machining", kMachiningUndoPolicy, "redo savepoint", true},
                      UndoFailureCase{"machining", kMachiningUndoPolicy, "clear", true},
                      UndoFailureCase{"multibody", kMultibodyUndoPolicy, "push", false},
                      UndoFailureCase{"multibody", kMultibodyUndoPolicy, "undo", false},
                      UndoFailureCase{"multibody", kMultibodyUndoPolicy, "redo replay", false},
                      UndoFailureCase{"multibody", kMultibodyUndoPolicy, "redo savepoint", true},
                      UndoFailureCase{"multibody", kMultibodyUndoPolicy, "clear", false}));
