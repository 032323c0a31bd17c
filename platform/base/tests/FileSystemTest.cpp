// Listings, attributes, folder and file operations, and the recursive delete that never follows links.
#include "base/FileSystem.h"

#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "base/LastError.h"

namespace {

// Returns the names in the order the search delivers them, so callers can compare order as well as
// content. If the search can't start, the result is empty and the error is stored when asked for;
// on success `error` is left untouched.
std::vector<CString> ListAll(const CString& pattern, DWORD* error = nullptr) {
  std::vector<CString> names;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return names;
  }
  // FindFirstFileW has already filled in the first entry, so it is stored before the next one is
  // fetched.
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  // FindNextFileW returns false both at the end and on failure; only this code tells a complete
  // listing from a broken one. It is read before FindClose, which may change the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(find));
  return names;
}

// Builds the expected list for comparison with ListAll.
std::vector<CString> Names(std::initializer_list<const char16_t*> list) {
  std::vector<CString> names;
  for (const char16_t* n : list) names.emplace_back(n);
  return names;
}

}  // namespace

TEST(FindFirstFileW, ListsSortedAndMatchesWildcardsIgnoringCase) {
  ScratchFolder dir;
  // The mixed case makes the sort order visible: by plain unit values "D.Mrvctm" would come before
  // "b.MRVCTM". "x.mrvctm.bak" shows that a pattern has to match the whole name, not just a part
  // of it.
  for (const char* name : {"b.MRVCTM", "A.mrvctm", "c.txt", "D.Mrvctm", "noext", "x.mrvctm.bak"}) dir.Write(name, "1");
  dir.MakeFolder("e.mrvctm");

  EXPECT_EQ(ListAll(dir.Windows("*.mrvctm")),
            Names({u"A.mrvctm", u"b.MRVCTM", u"D.Mrvctm", u"e.mrvctm"}));
  EXPECT_EQ(ListAll(dir.Windows("*")), Names({u".", u"..", u"A.mrvctm", u"b.MRVCTM", u"c.txt", u"D.Mrvctm",
                                              u"e.mrvctm", u"noext", u"x.mrvctm.bak"}));
  EXPECT_EQ(ListAll(dir.Windows("*.*")), ListAll(dir.Windows("*")));  // "*.*" also takes names without a dot
  EXPECT_EQ(ListAll(dir.Posix("?.TXT")), Names({u"c.txt"}));

  DWORD error = 0;
  // An existing folder without a match and a missing folder are different errors, and callers can
  // tell them apart.
  EXPECT_TRUE(ListAll(dir.Windows("*.xlsx"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(ListAll(dir.Windows("missing\\*"), &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  std::vector<CString> folders;
  // With `true` only folders are listed, and "." and ".." are left out, unlike in the
  // FindFirstFileW listing above.
  ASSERT_TRUE(mrv::ListFolder(dir.Windows(""), u"*", true, folders));
  EXPECT_EQ(folders, Names({u"e.mrvctm"}));
}

TEST(FindFirstFileW, DescribesEntries) {
  ScratchFolder dir;
  dir.Write("data.bin", std::string(5000, 'x'));
  WIN32_FIND_DATAW data{};
  // The name is looked up ignoring case, but the entry carries the spelling stored on disk.
  HANDLE find = FindFirstFileW(dir.Windows("DATA.BIN"), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CString(data.cFileName), CString(u"data.bin"));
  EXPECT_EQ(data.nFileSizeLow, 5000u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // A FILETIME counts 100 ns steps from 1601, so its high half is zero only for the first seven
  // minutes or so of that year; nonzero means a real time was filled in.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));  // a closed handle is refused, not freed twice
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GetFileAttributesW, ComesFromModeBitsAndName) {
  ScratchFolder dir;
  dir.Write("plain.txt", "x");
  dir.Write(".hidden", "x");
  dir.MakeFolder("sub");
  std::filesystem::create_symlink(dir.Sys("sub"), dir.Sys("link"));

  EXPECT_EQ(GetFileAttributesW(dir.Windows("plain.txt")), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributesW(dir.Windows("sub")), FILE_ATTRIBUTE_DIRECTORY);
  // Only the hidden bit is tested here, whereas the other entries are compared with their complete
  // set of attributes.
  EXPECT_TRUE(GetFileAttributesW(dir.Windows(".hidden")) & FILE_ATTRIBUTE_HIDDEN);
  // The link is described as a link and, since its target is a folder, as a directory too. Code
  // that walks folders has to test the reparse bit before it descends.
  EXPECT_EQ(GetFileAttributesW(dir.Windows("link")), FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY);

  // A missing name in an existing folder and a missing folder on the way to the name give
  // different codes.
  EXPECT_EQ(GetFileAttributesW(dir.Windows("missing.txt")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(dir.Windows("missing\\x.txt")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(SetFileAttributesW, ReadOnlyIsTheOwnersWriteBit) {
  ScratchFolder dir;
  dir.Write("f.txt", "keep");
  const CString file = dir.Windows("f.txt");
  ASSERT_TRUE(SetFileAttributesW(file, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(file), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // Reads the mode straight from the system, so the check does not depend on GetFileAttributesW
  // agreeing with SetFileAttributesW.
  struct stat st {};
  ASSERT_EQ(stat(dir.Sys("f.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);

  // A read-only file is not deleted, as on Windows.
  EXPECT_FALSE(DeleteFileW(file));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(dir.Read("f.txt"), "keep");

  // FILE_ATTRIBUTE_NORMAL takes read-only away again; a plain file then reads back as ARCHIVE, not
  // as NORMAL. Only after this does the delete succeed.
  ASSERT_TRUE(SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(file), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileW(file));
  EXPECT_FALSE(dir.Exists("f.txt"));
  EXPECT_FALSE(SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(CreateDirectoryW, MakesOneLevelAndReportsWin32Codes) {
  ScratchFolder dir;
  EXPECT_TRUE(CreateDirectoryW(dir.Windows("new"), nullptr));
  EXPECT_TRUE(PathIsDirectoryW(dir.Windows("new")));
  EXPECT_FALSE(CreateDirectoryW(dir.Windows("new"), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The parent "a" does not exist, and only the last level of a path is created. CreateFolderTree
  // below is the call that also makes the parents.
  EXPECT_FALSE(CreateDirectoryW(dir.Windows("a\\b"), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(CreateDirectoryA((dir.Sys("\xC3\x98l")).c_str(), nullptr));  // "ANSI" is UTF-8
  EXPECT_TRUE(PathIsDirectoryW(dir.Posix("\xC3\x98l")));

  // The steps build on each other: the folder must hold a file to be refused as not empty, the
  // wrong kind of call is then tried on each of the two, and the folder can go only after its file
  // has gone.
  dir.Write("new/f", "x");
  EXPECT_FALSE(RemoveDirectoryW(dir.Windows("new")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryW(dir.Windows("new\\f")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(DeleteFileW(dir.Windows("new")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(dir.Windows("new\\f")));
  EXPECT_TRUE(RemoveDirectoryW(dir.Windows("new")));
  EXPECT_FALSE(PathFileExistsW(dir.Windows("new")));

  EXPECT_TRUE(mrv::CreateFolderTree(dir.Windows("x\\y\\z")));
  // Forward slashes find the folder that was created through backslashes.
  EXPECT_TRUE(PathIsDirectoryW(dir.Windows("x/y/z")));
}

// POSIX rename replaces an existing file without asking, so the refusal has to come from MoveFileW
// itself. Both contents are read afterwards to show that a refused move changed neither file.
TEST(MoveFileW, NeverReplacesUnlessAsked) {
  ScratchFolder dir;
  dir.Write("a", "A");
  dir.Write("b", "B");
  EXPECT_FALSE(MoveFileW(dir.Windows("a"), dir.Windows("b")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(dir.Read("a"), "A");
  EXPECT_EQ(dir.Read("b"), "B");
  EXPECT_TRUE(MoveFileExW(dir.Windows("a"), dir.Windows("b"), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(dir.Exists("a"));
  EXPECT_EQ(dir.Read("b"), "A");
  EXPECT_TRUE(MoveFileW(dir.Windows("b"), dir.Windows("c")));
  EXPECT_EQ(dir.Read("c"), "A");
  EXPECT_FALSE(MoveFileW(dir.Windows("missing"), dir.Windows("d")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  dir.MakeFolder("folder");
  // The replace flag covers files only; a folder in the target's place is still refused.
  EXPECT_FALSE(MoveFileExW(dir.Windows("c"), dir.Windows("folder"), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(CopyFileW, LeavesTheTargetAloneWhenItCannotCopy) {
  ScratchFolder dir;
  dir.Write("src", "new content");
  dir.Write("dst", "old");
  // The last argument is "fail if exists": TRUE protects an existing target, FALSE allows it to be
  // replaced.
  EXPECT_FALSE(CopyFileW(dir.Windows("src"), dir.Windows("dst"), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(dir.Read("dst"), "old");
  // The target already exists and replacing is allowed, so an early truncation would show here: a
  // missing source must leave "old" in place.
  EXPECT_FALSE(CopyFileW(dir.Windows("missing"), dir.Windows("dst"), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(dir.Read("dst"), "old");

  EXPECT_TRUE(CopyFileW(dir.Windows("src"), dir.Windows("dst"), FALSE));
  EXPECT_EQ(dir.Read("dst"), "new content");
  EXPECT_TRUE(CopyFileW(dir.Windows("src"), dir.Windows("fresh"), TRUE));
  EXPECT_EQ(dir.Read("fresh"), "new content");

  // Permission to replace does not override the target's read-only attribute.
  ASSERT_TRUE(SetFileAttributesW(dir.Windows("fresh"), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CopyFileW(dir.Windows("dst"), dir.Windows("fresh"), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // No half-written copies are left beside the target.
  EXPECT_EQ(ListAll(dir.Windows("*")), Names({u".", u"..", u"dst", u"fresh", u"src"}));
}

TEST(DeleteFolderTree, NeverFollowsLinksAndKeepsHiddenFolders) {
  ScratchFolder dir;
  dir.MakeFolder("outside");
  dir.Write("outside/precious", "keep");
  dir.MakeFolder("tree/a/b");
  dir.Write("tree/a/b/f1", "x");
  dir.Write("tree/f2", "x");
  // Both links lead out of the tree, one to a folder and one to a file. The delete has to remove
  // the links themselves and leave what they point to.
  std::filesystem::create_symlink(dir.Sys("outside"), dir.Sys("tree/a/link"));
  std::filesystem::create_symlink(dir.Sys("outside/precious"), dir.Sys("tree/filelink"));

  // A trailing separator on the root is accepted.
  EXPECT_TRUE(mrv::DeleteFolderTree(dir.Windows("tree\\")));
  EXPECT_FALSE(dir.Exists("tree"));
  EXPECT_EQ(dir.Read("outside/precious"), "keep");

  // One hidden folder and one ordinary file: the file is deleted even though the call as a whole
  // reports failure, so a false result does not mean that nothing was removed.
  dir.MakeFolder("tree2/.git/objects");
  dir.Write("tree2/.git/objects/o", "x");
  dir.Write("tree2/f", "x");
  EXPECT_FALSE(mrv::DeleteFolderTree(dir.Windows("tree2")));  // the hidden folder stays, and so its parent
  EXPECT_TRUE(dir.Exists("tree2/.git/objects/o"));
  EXPECT_FALSE(dir.Exists("tree2/f"));

  // The rules for entries hold for the root as well: a hidden folder or a link given directly is
  // refused, and so are an empty and a missing path.
  EXPECT_FALSE(mrv::DeleteFolderTree(dir.Windows("tree2\\.git")));
  EXPECT_TRUE(dir.Exists("tree2/.git/objects/o"));
  std::filesystem::create_symlink(dir.Sys("outside"), dir.Sys("toplink"));
  EXPECT_FALSE(mrv::DeleteFolderTree(dir.Windows("toplink")));
  EXPECT_EQ(dir.Read("outside/precious"), "keep");
  EXPECT_FALSE(mrv::DeleteFolderTree(u""));
  EXPECT_FALSE(mrv::DeleteFolderTree(dir.Windows("missing")));
}

TEST(GetFullPathNameW, MakesAbsoluteNormalisedNames) {
  // With a null buffer getcwd allocates the string, which the caller frees.
  char* cwd = getcwd(nullptr, 0);
  const CString expected = CString::FromUtf8(std::string(cwd) + "/b.txt");
  free(cwd);
  WCHAR buffer[MAX_PATH];
  LPWSTR filePart = nullptr;
  // "a\.." cancels out, leaving the current folder plus "b.txt". The returned length excludes the
  // NUL.
  const DWORD length = GetFullPathNameW(u"a\\..\\b.txt", MAX_PATH, buffer, &filePart);
  EXPECT_EQ(CString(buffer), expected);
  EXPECT_EQ(length, static_cast<DWORD>(expected.GetLength()));
  ASSERT_NE(filePart, nullptr);
  EXPECT_EQ(CString(filePart), CString(u"b.txt"));
  // When the buffer is too small the result counts the NUL, so it is one more than the length
  // returned on success. A caller detects this case by a result larger than its buffer.
  EXPECT_EQ(GetFullPathNameW(u"a\\..\\b.txt", 3, buffer, nullptr), length + 1);  // size needed
  EXPECT_EQ(GetFullPathNameW(u"", MAX_PATH, buffer, nullptr), 0u);

  // `filePart` still points at "b.txt" from the first call; a path ending in a separator has no
  // file part, so it must be reset to null.
  GetFullPathNameW(u"\\x\\y\\", MAX_PATH, buffer, &filePart);
  EXPECT_EQ(CString(buffer), CString(u"/x/y/"));
  EXPECT_EQ(filePart, nullptr);
}

TEST(GetLongPathNameW, IsTheExistingPathItself) {
  ScratchFolder dir;
  dir.Write("Long Name.txt", "x");
  WCHAR buffer[4096];
  // The name comes back unshortened with forward slashes, whichever separators were passed in. A
  // missing file gives 0, since the path has to exist.
  const DWORD length = GetLongPathNameW(dir.Windows("Long Name.txt"), buffer, 4096);
  EXPECT_EQ(CString(buffer), dir.Posix("Long Name.txt"));
  EXPECT_EQ(length, static_cast<DWORD>(dir.Posix("Long Name.txt").GetLength()));
  EXPECT_EQ(GetLongPathNameW(dir.Windows("missing"), buffer, 4096), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(PathFileExistsW(dir.Windows("Long Name.txt")));
  EXPECT_FALSE(PathIsDirectoryW(dir.Windows("Long Name.txt")));
  EXPECT_TRUE(PathIsDirectoryW(dir.Windows("")));
}
