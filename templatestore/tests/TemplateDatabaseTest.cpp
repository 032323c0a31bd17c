// The file connection of a template opened for editing: it locks the file against other editors, and
// nothing reaches the file before Save, also when SQLite would mend a stale header on the first write.
#include "TemplateDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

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
