// The file connection of a template opened for editing: it locks the file against other editors, and
// nothing reaches the file before Save, also when SQLite would mend a stale header on the first write.
#include "TemplateDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(TemplateDatabase, EditingAndClosingUnsavedLeavesTheFileByteForByte) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "mrv-tpldb-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  struct Case {
    const char* input;
    const char* why;
  } cases[] = {
      {"small-template.mrvctm", "a current header"},
      {"fault3-stale-page-count.mrvctm", "page count zeroed, as SQLite before 3.7.0 left it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string original = ReadAll(std::string(root) + "/fuzz/corpus/template_edit/" + c.input);
    ASSERT_FALSE(original.empty());
    const std::string file = pattern + "/Shop.mrvctm";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    {
      Weldment::TemplateDatabase editor;
      editor.Open(CString::FromUtf8(file), Weldment::OpenEdit, 6, nullptr);
      EXPECT_EQ(editor.writeLock, 1);
      Weldment::TemplateDatabase second;
      second.Open(CString::FromUtf8(file), Weldment::OpenEdit, 6, nullptr);
      EXPECT_EQ(second.writeLock, 0) << "the lock still keeps a second editor out";
      EXPECT_TRUE(second.busy);
      second.Close();
      editor.Close();
    }
    EXPECT_EQ(ReadAll(file), original);
    EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
  }
  std::filesystem::remove_all(pattern);
}

// A template opened for reading may be a copy taken out of a document: both of its connections run in
// defensive mode with an untrusted schema.
TEST(TemplateDatabase, ReadConnectionsAreDefensiveWithAnUntrustedSchema) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const CString file = CString::FromUtf8(std::string(root) + "/fuzz/corpus/template_edit/small-template.mrvctm");
  auto setting = [](sqlite3* db, int option) {
    int value = -1;
    sqlite3_db_config(db, option, -1, &value);
    return value;
  };
  Weldment::TemplateDatabase reader;
  reader.Open(file, Weldment::OpenRead, 0, nullptr);
  for (sqlite3* db : {reader.fileDb, reader.workingDb}) {
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(setting(db, SQLITE_DBCONFIG_DEFENSIVE), 1);
    EXPECT_EQ(setting(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
  }
  reader.Close();
}

// A file opened for reading is read under one shared lock through the opener's checks, and never holds an
// editor's save back afterwards: read in place the lock lasts until EndOpenChecks, an older file's lasts
// only while its working copy is taken.
TEST(TemplateDatabase, ReadingHoldsTheFileOnlyThroughTheOpenChecks) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "mrv-tpldb-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string file = pattern + "/Shop.mrvctm";
  std::ofstream(file, std::ios::binary) << ReadAll(std::string(root) + "/fuzz/corpus/template_edit/small-template.mrvctm");
  sqlite3* editor = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &editor, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  auto save = [&] { return sqlite3_exec(editor, "UPDATE Template SET read_only = read_only;", nullptr, nullptr, nullptr); };
  struct Case {
    int32_t latestVersion;
    bool heldUntilEnd;
    const char* why;
  } cases[] = {
      {0, true, "current: read in place"},
      {1000, false, "older: read from a working copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Weldment::TemplateDatabase reader;
    reader.Open(CString::FromUtf8(file), Weldment::OpenRead, c.latestVersion, nullptr);
    EXPECT_EQ(save(), c.heldUntilEnd ? SQLITE_BUSY : SQLITE_OK);
    reader.EndOpenChecks();
    EXPECT_EQ(save(), SQLITE_OK);
    reader.Close();
  }
  sqlite3_close(editor);
  std::filesystem::remove_all(pattern);
}
