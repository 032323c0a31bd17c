// The private temporary folder and unique temporary files.
#include "base/TempFiles.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "base/LastError.h"
#include "base/Path.h"

namespace {

// The effective user id is part of the name, so user 1000 gets "mrvcosting-1000". The tests plant
// links, files and folders under this exact name, so it has to match the name the code under test
// builds.
std::string PrivateName() { return "mrvcosting-" + std::to_string(static_cast<unsigned long>(geteuid())); }

// Uses lstat so that a symbolic link reports its own type and mode instead of those of its target.
// If the call fails, st stays zeroed and the returned mode is 0, which also fails the callers'
// permission checks.
mode_t ModeOf(const CString& file) {
  struct stat st {};
  EXPECT_EQ(lstat(mrv::path::ToSystem(file).c_str(), &st), 0) << file.ToUtf8();
  return st.st_mode;
}

// Points the temporary folder at a scratch parent for one test.
class TempParent {
 public:
  // Must exist before the call under test, which finds its parent folder through this variable.
  // Declare the ScratchFolder first: locals die in reverse order, so the variable is restored
  // before the folder goes.
  explicit TempParent(const std::string& parent) {
    Save("XDG_RUNTIME_DIR", m_runtime, m_hadRuntime);
    setenv("XDG_RUNTIME_DIR", parent.c_str(), 1);
  }
  ~TempParent() {
    if (m_hadRuntime) setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  // Copies the text because the pointer from getenv may not survive the setenv that follows. The
  // flag keeps "unset" apart from "set but empty", which need different restores.
  static void Save(const char* name, std::string& value, bool& had) {
    const char* v = getenv(name);
    had = v != nullptr;
    if (v) value = v;
  }
  std::string m_runtime;
  bool m_hadRuntime = false;
};

}  // namespace

TEST(GetTempPathW, GivesThePrivateFolderWithItsSeparator) {
  ScratchFolder parent;
  TempParent pin(parent.Root());
  WCHAR buffer[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, buffer);
  ASSERT_GT(length, 0u);
  const CString folder(buffer);
  EXPECT_EQ(folder, parent.Posix(PrivateName() + "/"));
  // The returned length leaves out the terminator, while the size query below counts it, hence
  // length + 1 there.
  EXPECT_EQ(length, static_cast<DWORD>(folder.GetLength()));
  EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
  EXPECT_EQ(GetTempPathW(0, nullptr), length + 1);   // size needed
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), length);  // the same folder again
}

TEST(GetTempPathW, RefusesAPlantedLinkOrAFileInItsPlace) {
  ScratchFolder parent;
  parent.MakeFolder("elsewhere");
  // The link leads to a real, writable folder, so only a check on the link itself can refuse it.
  // The is_empty check further down shows that nothing was written through it.
  std::filesystem::create_symlink(parent.Sys("elsewhere"), parent.Sys(PrivateName()));
  {
    TempParent pin(parent.Root());
    WCHAR buffer[MAX_PATH];
    EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(mrv::CreateUniqueTempFile(u"mrvctm").IsEmpty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(parent.Sys("elsewhere")));

  ScratchFolder other;
  other.Write(PrivateName(), "not a folder");
  EXPECT_TRUE(mrv::OpenPrivateTempFolder(other.Posix("")).IsEmpty());

  // Our own folder left open to others is closed again.
  ScratchFolder loose;
  loose.MakeFolder(PrivateName());
  // The mode is set explicitly because the umask can strip bits from a newly created folder.
  chmod(loose.Sys(PrivateName()).c_str(), 0777);
  const CString folder = mrv::OpenPrivateTempFolder(loose.Windows(""));
  EXPECT_EQ(folder, loose.Posix(PrivateName() + "/"));
  EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST(GetTempFileNameW, CreatesUniquePrivateFiles) {
  ScratchFolder dir;
  std::set<CString> names;
  for (int i = 0; i < 20; ++i) {
    WCHAR buffer[MAX_PATH];
    // Only the first three characters of the prefix are used: "cccd" gives names starting with
    // "ccc". Number 0 asks for a generated number and a file that really exists.
    const UINT unique = GetTempFileNameW(dir.Windows(""), u"cccd", 0, buffer);
    ASSERT_NE(unique, 0u);
    const CString name(buffer);
    EXPECT_EQ(mrv::path::GetFolder(name), CString::FromUtf8(dir.Root()));
    EXPECT_EQ(mrv::path::GetFileName(name).Left(3), CString(u"ccc"));
    EXPECT_EQ(mrv::path::GetExtension(name), CString(u".TMP"));
    EXPECT_EQ(ModeOf(name) & 0777, 0600u);
    EXPECT_TRUE(S_ISREG(ModeOf(name)));
    // The set drops duplicates, so a size of 20 after the loop proves that no name came twice.
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);

  WCHAR buffer[MAX_PATH];
  // A nonzero number is returned as given and appears in the name as hexadecimal digits.
  EXPECT_EQ(GetTempFileNameW(dir.Windows(""), u"abc", 0x1A2B, buffer), 0x1A2Bu);
  EXPECT_EQ(mrv::path::GetFileName(buffer), CString(u"abc1A2B.TMP"));
  EXPECT_FALSE(dir.Exists("abc1A2B.TMP"));  // a given number only names the file

  EXPECT_EQ(GetTempFileNameW(dir.Windows("missing"), u"ccc", 0, buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_EQ(GetTempFileNameW(dir.Windows(""), u"..", 0, buffer), 0u);
}

TEST(CreateUniqueTempFile, EndsInTheExtensionAndNeverRepeats) {
  ScratchFolder parent;
  TempParent pin(parent.Root());
  const CString a = mrv::CreateUniqueTempFile(u"mrvctm");
  // The extension may come with or without its leading dot.
  const CString b = mrv::CreateUniqueTempFile(u".mrvctm", u"mini_");
  ASSERT_FALSE(a.IsEmpty());
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_NE(a, b);
  EXPECT_EQ(mrv::path::GetExtension(a), CString(u".mrvctm"));
  EXPECT_EQ(mrv::path::GetFileName(b).Left(5), CString(u"mini_"));
  EXPECT_EQ(mrv::path::GetFolder(a), parent.Posix(PrivateName()));
  EXPECT_EQ(ModeOf(a) & 0777, 0600u);
  // A path separator in the extension or the prefix yields an empty result, so the file cannot
  // land outside the private folder.
  EXPECT_TRUE(mrv::CreateUniqueTempFile(u"../x").IsEmpty());
  EXPECT_TRUE(mrv::CreateUniqueTempFile(u"x", u"a/b").IsEmpty());
}
