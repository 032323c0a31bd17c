// Folders, file names and temporary files, on private folders under the user's temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mvuPathHelpers.h"
#include "base/Module.h"
#include "base/Path.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder inside the private temporary folder, removed afterwards.
class TempTree {
 public:
  // mkdtemp replaces the six X in the pattern and creates the folder, so m_root is set only once
  // the folder exists. On failure it stays empty and Ready returns false, which the tests must
  // assert before they use any path.
  TempTree() {
    const CString temp = mvuGetTempFolder();
    std::string pattern = temp.ToUtf8() + "mvuPathHelpersTest-XXXXXX";
    if (!temp.IsEmpty() && mkdtemp(pattern.data()) != nullptr) m_root = pattern;
  }
  // An empty root must not reach remove_all, and the overload with an error code reports a failed
  // removal without throwing from the destructor.
  ~TempTree() {
    std::error_code ignored;
    if (!m_root.empty()) fs::remove_all(m_root, ignored);
  }
  bool Ready() const { return !m_root.empty(); }

  // An empty relative part gives the root itself with a trailing slash.
  CString Path(const std::string& relative) const { return CString::FromUtf8((m_root / relative).string()); }
  // The parent folders are created first because an output file stream does not create them.
  void MakeFile(const std::string& relative) const {
    fs::create_directories((m_root / relative).parent_path());
    std::ofstream(m_root / relative) << "x";
  }
  const fs::path& Root() const { return m_root; }

 private:
  fs::path m_root;
};

}  // namespace

TEST(mvuAddTrailingBackslash, ExactlyOneSeparator) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Backslashes become slashes, blanks and tabs at the end are dropped, and a run of separators at
  // the end shrinks to one. The root alone stays a single slash.
  const Case cases[] = {
      {u"C:\\a\\b\\\\", u"C:/a/b/"}, {u"/a/b", u"/a/b/"}, {u"/a/b/ \t", u"/a/b/"}, {u"/", u"/"}, {u"a\\/", u"a/"},
  };
  for (const Case& c : cases) {
    CString path = c.in;
    EXPECT_EQ(mvuAddTrailingBackslash(path), CString(c.out)) << CString(c.in).ToUtf8();
    // The argument itself is changed too, so it must match the returned text.
    EXPECT_EQ(path, CString(c.out));
  }
}

TEST(mvuRemoveExtension, LastPointOfTheName) {
  EXPECT_EQ(mvuRemoveExtension(u"Shop.v2.mrvctm"), CString(u"Shop.v2"));
  EXPECT_EQ(mvuRemoveExtension(u"Shop"), CString(u"Shop"));
}

TEST(mvuGetFileTitle, ProtectedCopyNames) {
  // The three flags in order: drop the extension, add the limited access suffix, and keep the
  // costs, where false selects the No Cost form of the suffix.
  const CString withCost = mvuGetFileTitle(u"C:\\Templates\\Shop.mrvctm", true, true, true);
  EXPECT_EQ(withCost, CString(u"Shop_Limited Access Copy_01"));
  EXPECT_EQ(mvuGetFileTitle(withCost, true, true, true), withCost);  // idempotent

  EXPECT_EQ(mvuGetFileTitle(u"/t/Shop.mrvctm", false, false, false), CString(u"Shop.mrvctm"));
  EXPECT_EQ(mvuGetFileTitle(u"Shop.mrvctm", true, false, true), CString(u"Shop"));
  EXPECT_EQ(mvuGetFileTitle(u"/t/Shop.mrvctm", true, true, false), CString(u"Shop_Limited Access Copy_No Cost_01"));
  EXPECT_EQ(mvuGetFileTitle(u"/t/Shop_Limited Access Copy_No Cost_01.mrvctm", true, true, false),
            CString(u"Shop_Limited Access Copy_No Cost_01"));
  // A copy with costs turned into one without them gets the no-cost suffix as well.
  EXPECT_EQ(mvuGetFileTitle(u"/t/Shop_Limited Access Copy_01.mrvctm", true, true, false),
            CString(u"Shop_Limited Access Copy_01_Limited Access Copy_No Cost_01"));
}

TEST(mvuRemoveInvalidFileNameChars, KeepsColonAndBackslash) {
  EXPECT_EQ(mvuRemoveInvalidFileNameChars(u"a*b?c|d"), CString(u"abcd"));
  EXPECT_EQ(mvuRemoveInvalidFileNameChars(u"<\"x\">:\\y"), CString(u"x:\\y"));
}

TEST(mvuMaterialExportFileName, Suffix) {
  EXPECT_EQ(mvuMaterialExportFileName(u"Shop"), CString(u"Shop_material_01.xlsx"));
}

TEST(mvuStripInvalidPathChars, RemovesEveryInvalidCharacterOnly) {
  EXPECT_EQ(mvuStripInvalidPathChars(u"C:\\T*e?m<p>l\"a|te.xml"), CString(u"C:\\Template.xml"));
  EXPECT_EQ(mvuStripInvalidPathChars(u"*?<>\"|"), CString());
}

TEST(mvuDefaultMaterialWorkbookName, AppendsTheWorkbookSuffix) {
  EXPECT_EQ(mvuDefaultMaterialWorkbookName(u"Mill 2"), CString(u"Mill 2_material_01.xlsx"));
  EXPECT_EQ(mvuDefaultMaterialWorkbookName(u""), CString(u"_material_01.xlsx"));
}

TEST(mvuGetTempFileName, UniqueAndNotCreated) {
  const CString folder = mvuGetTempFolder();
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder[folder.GetLength() - 1], u'/');
  const CString a = mvuGetTempFileName(u"mrvctm");
  const CString b = mvuGetTempFileName(u"mrvctm");
  ASSERT_FALSE(a.IsEmpty());
  // Neither call creates a file, so the names must differ by themselves and not because the first
  // one is already taken on disk.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Left(folder.GetLength()), folder);
  // The extension is passed without its point; with the point it has seven characters.
  EXPECT_EQ(a.Right(7), CString(u".mrvctm"));
  EXPECT_FALSE(mvuFileExists(a));
}

TEST(mvuDeleteFile, ExistsCreateAndDelete) {
  TempTree t;
  ASSERT_TRUE(t.Ready());
  t.MakeFile("f.txt");
  EXPECT_TRUE(mvuFileExists(t.Path("f.txt")));
  EXPECT_FALSE(mvuDirectoryExists(t.Path("f.txt")));
  EXPECT_TRUE(mvuDirectoryExists(t.Path("")));
  // The root exists but is a folder, and a folder does not count as a file.
  EXPECT_FALSE(mvuFileExists(t.Path("")));

  EXPECT_EQ(mvuCreateDirectory(t.Path("sub")), 0);
  // An existing folder is a failure, and so is a missing parent below: only the last level of the
  // path is created.
  EXPECT_EQ(mvuCreateDirectory(t.Path("sub")), -1);
  EXPECT_EQ(mvuCreateDirectory(t.Path("missing/sub")), -1);

  EXPECT_TRUE(mvuDeleteFile(t.Path("f.txt")));
  EXPECT_FALSE(mvuDeleteFile(t.Path("f.txt")));
  // A folder is refused here, even an empty one.
  EXPECT_FALSE(mvuDeleteFile(t.Path("sub")));
}

TEST(mvuDeleteFolder, KeepsHiddenSubfolders) {
  TempTree t;
  ASSERT_TRUE(t.Ready());
  t.MakeFile("tree/a.txt");
  t.MakeFile("tree/inner/b.txt");
  t.MakeFile("tree/keep/.hidden/c.txt");
  t.MakeFile("plain/d.txt");

  EXPECT_FALSE(mvuDeleteFolder(t.Path("tree")));  // something stayed inside
  EXPECT_TRUE(fs::exists(t.Root() / "tree/keep/.hidden/c.txt"));
  EXPECT_FALSE(fs::exists(t.Root() / "tree/a.txt"));
  // The folder inner held nothing hidden and goes with its content, whereas keep has to stay as
  // the parent of .hidden.
  EXPECT_FALSE(fs::exists(t.Root() / "tree/inner"));

  EXPECT_TRUE(mvuDeleteFolder(t.Path("plain")));
  EXPECT_FALSE(fs::exists(t.Root() / "plain"));

  t.MakeFile(".top/e.txt");
  t.MakeFile("file.txt");
  // Refused are an empty path, a missing one, a plain file, and a folder whose own name starts
  // with a point.
  for (const CString& refused : {CString(), t.Path("missing"), t.Path("file.txt"), t.Path(".top")}) {
    EXPECT_FALSE(mvuDeleteFolder(refused)) << refused.ToUtf8();
  }
  EXPECT_TRUE(fs::exists(t.Root() / ".top/e.txt"));
}

TEST(mvuDeleteFolder, NeverFollowsLinks) {
  TempTree t;
  ASSERT_TRUE(t.Ready());
  t.MakeFile("outside/precious.txt");
  t.MakeFile("tree/a.txt");
  // The link leads to a folder outside the tree. Deleting must remove the link itself and not
  // descend into its target, or precious.txt would be lost.
  fs::create_directory_symlink(t.Root() / "outside", t.Root() / "tree/link");
  EXPECT_TRUE(mvuDeleteFolder(t.Path("tree")));
  EXPECT_TRUE(fs::exists(t.Root() / "outside/precious.txt"));
}

TEST(mvuListFilesWithExtension, NamesOfMatchingEntries) {
  TempTree t;
  ASSERT_TRUE(t.Ready());
  t.MakeFile("t/b.mrvctm");
  t.MakeFile("t/a.mrvctm");
  t.MakeFile("t/c.mrvcts");
  fs::create_directories(t.Root() / "t/folder.mrvctm");

  // The entry already in the list must survive, since matches are appended.
  std::vector<CString> names = {u"kept"};
  mvuListFilesWithExtension(t.Path("t/"), u"mrvctm", names);
  // The matches come in name order although b was made before a. A folder with the extension
  // counts as a match, while the similar .mrvcts does not.
  EXPECT_EQ(names, (std::vector<CString>{u"kept", u"a.mrvctm", u"b.mrvctm", u"folder.mrvctm"}));

  std::vector<CString> folders;
  mvuListSubfolders(t.Path("t"), folders);
  EXPECT_EQ(folders, (std::vector<CString>{u"folder.mrvctm"}));
}

TEST(mvuFindInTemplatesFolder, OnlyAFileReplacesThePath) {
  TempTree t;
  ASSERT_TRUE(t.Ready());
  t.MakeFile("lib/Costing templates/Shop.mrvctm");
  fs::create_directories(t.Root() / "lib/Costing templates/Folder.mrvctm");

  // Only the file name of this path matters: Shop.mrvctm is looked up in the Costing templates
  // folder below the given library folder.
  CString path = u"D:\\elsewhere\\Shop.mrvctm";
  EXPECT_TRUE(mvuFindInTemplatesFolder(t.Path("lib/"), path));
  EXPECT_EQ(path, t.Path("lib/Costing templates/Shop.mrvctm"));

  // A folder of the right name, a missing file, two points and an empty path must each give false
  // and leave the path unchanged.
  for (const char16_t* original : {u"D:\\elsewhere\\Folder.mrvctm", u"D:\\elsewhere\\Other.mrvctm", u"..", u""}) {
    path = original;
    EXPECT_FALSE(mvuFindInTemplatesFolder(t.Path("lib/"), path));
    EXPECT_EQ(path, CString(original));
  }
}

TEST(mvuGetModuleDataFolder, DataSubfolderOrHostFallback) {
  // The platform library is loaded in every test program; its own path names it.
  const CString library = mrv::GetModulePathOfAddress(reinterpret_cast<const void*>(&GetModuleHandleW));
  ASSERT_FALSE(library.IsEmpty());
  EXPECT_EQ(mvuGetModulePath(library), library);
  const CString folder = mvuGetModuleFolder(library);
  EXPECT_EQ(folder, mrv::path::GetFolder(library));

  const fs::path data = fs::path(folder.ToUtf8()) / "data";
  // Remembers whether the folder was made here, so that a data folder that existed before is not
  // removed.
  const bool created = !fs::exists(data) && fs::create_directory(data);
  if (fs::is_directory(data)) {
    EXPECT_EQ(mvuGetModuleDataFolder(library), folder + u"/data");
  }
  if (created) fs::remove(data);

  if (!fs::exists(data)) {
    // For a library in /a/b/c the fallback is /a/morvhost/data, two levels above the library's
    // folder.
    const CString grandparent = mrv::path::GetFolder(mrv::path::GetFolder(folder));
    EXPECT_EQ(mvuGetModuleDataFolder(library), grandparent + u"/morvhost/data");
    EXPECT_EQ(mvuGetDataFilePath(library, u"resources\\x.png"), grandparent + u"/morvhost/data/resources/x.png");
  }

  // A module that is not loaded gives empty text from all three functions, without a fallback to
  // the host folder.
  EXPECT_TRUE(mvuGetModulePath(u"NotLoaded.dll").IsEmpty());
  EXPECT_TRUE(mvuGetModuleDataFolder(u"NotLoaded.dll").IsEmpty());
  EXPECT_TRUE(mvuGetDataFilePath(u"NotLoaded.dll", u"x").IsEmpty());
}
