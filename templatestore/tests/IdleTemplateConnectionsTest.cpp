// Read connections kept after their template closed: handed back to the next open of the same unchanged
// file without its open and page check, and never for a file that changed in any way since the check.
#include "IdleTemplateConnections.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestSupport.h"
#include "TemplateDatabase.h"
#include "TemplateErrorException.h"

namespace {

using Weldment::IdleTemplateConnections;
using Weldment::TemplateDatabase;

constexpr int32_t kLatest = 3;

// Past the quiet time after a file's last write, from which on its stamp tells a later write apart.
void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }

// The last page's kind byte set to 7, which no b-tree page has: the header still reads, the page check fails.
std::string DamagedPages(std::string bytes) {
  const size_t pageSize = size_t(uint8_t(bytes[16])) << 8 | uint8_t(bytes[17]);
  if (bytes.size() >= 3 * pageSize) bytes[bytes.size() - pageSize] = '\x07';
  return bytes;
}

// Opens for reading, checks the header row is read, and closes (keeping the connection when it may).
sqlite3* OpenAndClose(const CString& file, IdleTemplateConnections& idle) {
  TemplateDatabase reader;
  reader.Open(file, Weldment::OpenRead, kLatest, nullptr, &idle);
  EXPECT_EQ(reader.workingDb, reader.fileDb);
  EXPECT_EQ(TemplateDatabase::ReadVersion(reader.workingDb, file), kLatest);
  reader.EndOpenChecks();
  sqlite3* used = reader.fileDb;
  reader.Close();
  return used;
}

// A template file past its quiet time whose connection was kept by one read.
struct IdleTemplateFile {
  IdleTemplateFile() : file(folder.File(u"Mill.mrvctm")) {
    storetest::MakeTemplateFile(file, kLatest);
    LetSettle();
    OpenAndClose(file, idle);
    EXPECT_EQ(idle.IdleCount(), 1u);
  }
  storetest::ScratchFolder folder;
  const CString file;
  IdleTemplateConnections idle;
};

TEST(IdleTemplateConnections, AClosedReadIsHandedBackWithoutASecondCheck) {
  storetest::ScratchFolder folder;
  const CString file = folder.File(u"Mill.mrvctm");
  storetest::MakeTemplateFile(file, kLatest);
  IdleTemplateConnections idle;

  LetSettle();
  // A setting of the connection alone tells the kept one from a fresh one at the same address.
  {
    TemplateDatabase reader;
    reader.Open(file, Weldment::OpenRead, kLatest, nullptr, &idle);
    reader.EndOpenChecks();
    ASSERT_EQ(sqlite3_exec(reader.fileDb, "PRAGMA cache_size = 1234;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  EXPECT_EQ(idle.IdleCount(), 1u);
  for (int reopen = 1; reopen <= 3; ++reopen) {
    SCOPED_TRACE(reopen);
    TemplateDatabase reader;
    reader.Open(file, Weldment::OpenRead, kLatest, nullptr, &idle);
    EXPECT_EQ(storetest::QueryInt(reader.fileDb, "PRAGMA cache_size;"), 1234);
    EXPECT_EQ(TemplateDatabase::ReadVersion(reader.workingDb, file), kLatest);
    reader.EndOpenChecks();
  }
  EXPECT_EQ(idle.HandedBack(), 3u);

  // A template opened for editing, or one whose reader left the checks' transaction open, is not kept.
  TemplateDatabase editor;
  editor.Open(file, Weldment::OpenEdit, kLatest, nullptr, &idle);
  EXPECT_EQ(idle.HandedBack(), 3u);
  editor.Close();
  TemplateDatabase unfinished;
  unfinished.Open(file, Weldment::OpenRead, kLatest, nullptr, &idle);
  EXPECT_EQ(idle.HandedBack(), 4u);
  unfinished.Close();
  EXPECT_EQ(idle.IdleCount(), 0u);
}

// A stamp as recent as the file system's clock tick would not tell a write in the same tick apart.
TEST(IdleTemplateConnections, OnlyAStampOlderThanTheClockTickIsTrusted) {
  timespec now{};
  ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
  struct Case {
    const char* why;
    int64_t secondsAgo;
    int64_t nanoseconds;
    bool settled;
  } cases[] = {
      {"changed just now", 0, now.tv_nsec, false},
      {"changed a second ago", 1, now.tv_nsec | 1, true},
      {"whole-second times, changed a second ago", 1, 0, false},
      {"whole-second times, changed a minute ago", 60, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    IdleTemplateConnections::FileStamp stamp;
    stamp.changedSeconds = stamp.modifiedSeconds = now.tv_sec - c.secondsAgo;
    stamp.changedNanoseconds = stamp.modifiedNanoseconds = c.nanoseconds;
    EXPECT_EQ(IdleTemplateConnections::IsSettled(stamp), c.settled);
  }
}

// Every change to the file after the check gives a fresh open, which checks the pages again: a damaged
// file in its place is refused, and the kept connection is closed.
TEST(IdleTemplateConnections, AFileChangedSinceTheCheckIsOpenedAfresh) {
  struct Case {
    const char* why;
    std::function<void(const CString& file, const CString& spare)> change;
    bool refused;
  } cases[] = {
      {"another connection committed",
       [](const CString& file, const CString&) { storetest::Exec(file, "UPDATE Template SET read_only = 1 - read_only;"); }, false},
      {"damaged in place behind SQLite's back",
       [](const CString& file, const CString&) {
         storetest::WriteBytes(file, DamagedPages(storetest::ReadBytes(file)));
       },
       true},
      {"replaced by a rename with a damaged file",
       [](const CString& file, const CString& spare) {
         storetest::WriteBytes(spare, DamagedPages(storetest::ReadBytes(file)));
         std::rename(spare.ToUtf8().c_str(), file.ToUtf8().c_str());
       },
       true},
      {"its times touched",
       [](const CString& file, const CString&) {
         const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
         utimensat(AT_FDCWD, file.ToUtf8().c_str(), times, 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    IdleTemplateFile kept;
    const CString& file = kept.file;
    IdleTemplateConnections& idle = kept.idle;
    c.change(file, kept.folder.File(u"Spare.mrvctm"));
    if (c.refused) {
      TemplateDatabase reader;
      EXPECT_THROW(reader.Open(file, Weldment::OpenRead, kLatest, nullptr, &idle), TemplateErrorException);
    } else {
      OpenAndClose(file, idle);
    }
    EXPECT_EQ(idle.HandedBack(), 0u);
  }

  IdleTemplateFile deleted;
  std::remove(deleted.file.ToUtf8().c_str());
  TemplateDatabase reader;
  EXPECT_THROW(reader.Open(deleted.file, Weldment::OpenRead, kLatest, nullptr, &deleted.idle), TemplateErrorException);
  EXPECT_EQ(deleted.idle.IdleCount(), 0u) << "a deleted file's connection is closed";
}

// An idle connection holds no lock: an editor takes the file's write lock and another program saves to it.
TEST(IdleTemplateConnections, AnEditorSavesWhileAConnectionIsIdle) {
  IdleTemplateFile kept;
  const CString& file = kept.file;
  IdleTemplateConnections& idle = kept.idle;

  TemplateDatabase editor;
  editor.Open(file, Weldment::OpenEdit, kLatest, nullptr, &idle);
  EXPECT_EQ(editor.writeLock, 1);
  editor.Close();
  EXPECT_EQ(storetest::Exec(file, "BEGIN IMMEDIATE; UPDATE Template SET read_only = 1 - read_only; COMMIT;"), SQLITE_OK);
  OpenAndClose(file, idle);
  EXPECT_EQ(idle.HandedBack(), 0u) << "the save is seen";
}

TEST(IdleTemplateConnections, TheOldestGoesBeyondTheCapacity) {
  storetest::ScratchFolder folder;
  const char16_t* names[] = {u"A.mrvctm", u"B.mrvctm", u"C.mrvctm"};
  for (const char16_t* name : names) storetest::MakeTemplateFile(folder.File(name), kLatest);
  LetSettle();
  IdleTemplateConnections idle(2);
  for (const char16_t* name : names) OpenAndClose(folder.File(name), idle);
  EXPECT_EQ(idle.IdleCount(), 2u);
  OpenAndClose(folder.File(u"A.mrvctm"), idle);
  EXPECT_EQ(idle.HandedBack(), 0u);
  OpenAndClose(folder.File(u"C.mrvctm"), idle);
  EXPECT_EQ(idle.HandedBack(), 1u);
  EXPECT_EQ(idle.IdleCount(), 2u);
  idle.CloseAll();
  EXPECT_EQ(idle.IdleCount(), 0u);
}

}  // namespace
