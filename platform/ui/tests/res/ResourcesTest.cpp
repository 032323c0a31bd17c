// The Win32 resource calls over loaded resource modules: strings, raw data, images and module handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/FileSystem.h"
#include "base/LastError.h"
#include "base/Module.h"
#include "ui/res/Resources.h"
#include "ResTestData.h"

namespace {

// A resource module loaded for one test and freed after it.
class ModuleFile {
 public:
  // A failed load leaves the handle null, which the tests check where they depend on it. Otherwise
  // the object stands for one reference, given back by the destructor when the test ends, also
  // after a fatal check.
  explicit ModuleFile(const char* name) : m_handle(mrv::res::LoadResourceModule(restest::DataPath(name))) {}
  ~ModuleFile() {
    if (m_handle) mrv::res::FreeResourceModule(m_handle);
  }
  HINSTANCE get() const { return m_handle; }

 private:
  HINSTANCE m_handle;
};

// Goes the usual way of find, load and lock. The length comes from SizeofResource, since the bytes
// may contain zeros and need no terminator. The marker text keeps a missing resource apart from an
// empty one.
std::string BytesOf(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC info = FindResourceW(module, name, type);
  if (!info) return "<not found>";
  HGLOBAL data = LoadResource(module, info);
  const void* bytes = LockResource(data);
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, info));
}

}  // namespace

TEST(LoadStringW, CopiesCutsAndLendsText) {
  ModuleFile main("main.mrvres");
  ASSERT_NE(main.get(), nullptr);
  WCHAR buffer[64];
  // The result counts the characters without the terminator: "Hello from main" has 15.
  EXPECT_EQ(LoadStringW(main.get(), 101, buffer, 64), 15);
  EXPECT_EQ(CString(buffer), u"Hello from main");
  // Room for six means five characters and the terminator, and the result is what was copied, not
  // the full length.
  EXPECT_EQ(LoadStringW(main.get(), 101, buffer, 6), 5);  // cut, and always terminated
  EXPECT_EQ(CString(buffer), u"Hello");
  // Each escape in the script counts as the one character it stands for.
  EXPECT_EQ(LoadStringW(main.get(), 102, buffer, 64), 28);
  EXPECT_EQ(CString(buffer), u"tab\there\nquote \" backslash \\");
  // Counted in UTF-16 units: the two characters outside ASCII count once each, so 12, where UTF-8
  // would need 15 bytes.
  EXPECT_EQ(LoadStringW(main.get(), 103, buffer, 64), 12);
  EXPECT_EQ(CString(buffer), u"\u00D8 12 mm \u2013 ok");

  LPCWSTR lent = nullptr;
  // With a size of 0 the buffer argument is the address of a pointer, which is set to the module's
  // own text. Nothing is copied, so the returned length has to be used to read it.
  EXPECT_EQ(LoadStringW(main.get(), 3051, reinterpret_cast<LPWSTR>(&lent), 0), 3);
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(CString(lent, 3), u"<1>");
}

TEST(LoadStringW, MissingIdGivesEmptyAndZero) {
  ModuleFile main("main.mrvres");
  // Filled beforehand, so that an empty result can only come from the call writing a terminator.
  WCHAR buffer[8] = u"xxxxxxx";
  SetLastError(0);
  EXPECT_EQ(LoadStringW(main.get(), 4242, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  LPCWSTR lent = u"stale";
  EXPECT_EQ(LoadStringW(main.get(), 4242, reinterpret_cast<LPWSTR>(&lent), 0), 0);
  // The lent pointer is cleared too; a caller never keeps an old one after a failed call.
  EXPECT_EQ(lent, nullptr);

  // A handle that is no module at all, and a library without a resource module beside it.
  int notAModule = 0;
  // Set again, because the earlier call already left a terminator here.
  buffer[0] = u'x';
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(&notAModule), 101, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(LoadStringW(nullptr, 101, buffer, 8), 0);
}

TEST(LoadStringW, TwoModulesWithOverlappingIds) {
  ModuleFile main("main.mrvres");
  ModuleFile other("other.mrvres");
  ASSERT_NE(main.get(), other.get());
  WCHAR buffer[64];
  LoadStringW(main.get(), 101, buffer, 64);
  EXPECT_EQ(CString(buffer), u"Hello from main");
  LoadStringW(other.get(), 101, buffer, 64);
  EXPECT_EQ(CString(buffer), u"Hello from other");
  // Id 900 exists only in the other module, so a miss in one module must not be answered from
  // another that is loaded.
  EXPECT_EQ(LoadStringW(main.get(), 900, buffer, 64), 0);
  EXPECT_EQ(LoadStringW(other.get(), 900, buffer, 64), 13);

  const auto mainDialog = mrv::res::GetDialogLayout(main.get(), MAKEINTRESOURCEW(200));
  const auto otherDialog = mrv::res::GetDialogLayout(other.get(), MAKEINTRESOURCEW(200));
  ASSERT_TRUE(mainDialog && otherDialog);
  EXPECT_EQ(mainDialog->caption, u"Options");
  EXPECT_EQ(otherDialog->caption, u"Plain");
  EXPECT_FALSE(mrv::res::GetDialogLayout(other.get(), MAKEINTRESOURCEW(201)));
  EXPECT_TRUE(mrv::res::GetMenuLayout(main.get(), MAKEINTRESOURCEW(4012)));
  EXPECT_FALSE(mrv::res::GetMenuLayout(other.get(), MAKEINTRESOURCEW(4012)));
  // "#4017" as text names the same resource as the number 4017.
  EXPECT_TRUE(mrv::res::GetAcceleratorTable(main.get(), u"#4017"));
}

TEST(FindResourceW, RawTextReadsBackByteForByte) {
  ModuleFile main("main.mrvres");
  const std::string file = restest::ReadBytes(restest::DataPath("scripts/create.sql"));
  // Makes sure the comparison has content: a file that cannot be read comes back as an empty
  // string.
  ASSERT_GT(file.size(), 40u);
  EXPECT_EQ(BytesOf(main.get(), MAKEINTRESOURCEW(124), u"TXT"), file);
  EXPECT_EQ(BytesOf(main.get(), u"#124", u"txt"), file);  // "#n" names and types ignoring case
  // Text written in the script itself: its lines are joined by a newline, with none after the
  // last.
  EXPECT_EQ(BytesOf(main.get(), u"inline", u"TXT"), "line one\nline two");
}

TEST(FindResourceW, PngReadAsBytes) {
  ModuleFile main("main.mrvres");
  const std::string png = BytesOf(main.get(), MAKEINTRESOURCEW(179), u"PNG");
  EXPECT_EQ(png, restest::ReadBytes(restest::DataPath("images/drill.png")));
  // The signature contains a carriage return, line feeds and the byte 0x1A, so reading the file as
  // text with newline conversion would show here.
  EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

TEST(FindResourceW, MissingResourcesAndLayouts) {
  ModuleFile main("main.mrvres");
  SetLastError(0);
  // The two misses give different errors. The type TXT exists but has no 125, so the name is
  // missing; for SQL the type itself is missing.
  EXPECT_EQ(FindResourceW(main.get(), MAKEINTRESOURCEW(125), u"TXT"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceW(main.get(), MAKEINTRESOURCEW(124), u"SQL"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));

  // Layouts are found by type, but only their parsed form has content.
  HRSRC dialog = FindResourceW(main.get(), MAKEINTRESOURCEW(200), RT_DIALOG);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SizeofResource(main.get(), dialog), 0u);
  EXPECT_EQ(LockResource(LoadResource(main.get(), dialog)), nullptr);
  EXPECT_NE(FindResourceW(main.get(), MAKEINTRESOURCEW(4012), RT_MENU), nullptr);
  EXPECT_NE(FindResourceW(main.get(), MAKEINTRESOURCEW(4017), RT_ACCELERATOR), nullptr);
  // Strings are found in blocks of 16, numbered from 1. Id 3051 gives 3051 / 16 + 1 = 191, the
  // block for ids 3040 to 3055.
  EXPECT_NE(FindResourceW(main.get(), MAKEINTRESOURCEW(3051 / 16 + 1), RT_STRING), nullptr);

  // A made-up resource handle is refused rather than read.
  int bogus = 0;
  EXPECT_EQ(LoadResource(main.get(), reinterpret_cast<HRSRC>(&bogus)), nullptr);
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(&bogus)), nullptr);
  EXPECT_EQ(SizeofResource(main.get(), reinterpret_cast<HRSRC>(&bogus)), 0u);
  EXPECT_EQ(FreeResource(nullptr), FALSE);
}

// Two loads of one file give one handle with two references. The first free leaves the strings
// readable; the second unloads the module, after which the handle is refused by every call tried
// here.
TEST(LoadResourceModule, SameFileSameHandleCountedUntilFreed) {
  const CString path = restest::DataPath("other.mrvres");
  HINSTANCE first = mrv::res::LoadResourceModule(path);
  HINSTANCE second = mrv::res::LoadResourceModule(restest::DataPath("lang/../other.mrvres"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(mrv::res::FindResourceModule(path), first);
  EXPECT_EQ(mrv::res::GetResourceModulePath(first), path);
  EXPECT_TRUE(mrv::res::IsResourceModule(first));

  EXPECT_EQ(mrv::res::FreeResourceModule(first), TRUE);
  WCHAR buffer[32];
  EXPECT_EQ(LoadStringW(first, 900, buffer, 32), 13);  // one reference left
  EXPECT_EQ(mrv::res::FreeResourceModule(second), TRUE);
  EXPECT_FALSE(mrv::res::IsResourceModule(first));
  EXPECT_EQ(mrv::res::FindResourceModule(path), nullptr);
  EXPECT_EQ(mrv::res::FreeResourceModule(first), FALSE);
  EXPECT_EQ(LoadStringW(first, 900, buffer, 32), 0);  // a freed handle is no module any more
}

TEST(LoadResourceModule, MissingFile) {
  CString error;
  SetLastError(0);
  EXPECT_EQ(mrv::res::LoadResourceModule(restest::DataPath("no-such.mrvres"), &error), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(error.IsEmpty());
  // A path that exists is not enough: a folder gives no module.
  EXPECT_EQ(mrv::res::LoadResourceModule(restest::DataPath("lang")), nullptr);  // a folder
}

TEST(FindResourceW, CodeLibraryReadsItsOwnModuleBesideIt) {
  // The base layer's library, given its own resource module file for this test.
  HMODULE base = mrv::GetModuleOfAddress(reinterpret_cast<const void*>(&SetLastError));
  // The address of a function picks the library that contains it. This handle is a code library's
  // and did not come from LoadResourceModule.
  ASSERT_NE(base, nullptr);
  const CString basePath = mrv::GetModulePathOfAddress(reinterpret_cast<const void*>(&SetLastError));
  const CString own = mrv::res::OwnResourceModulePath(basePath);
  // The test writes and then deletes this file, so it stops here rather than destroy one that was
  // already there.
  ASSERT_FALSE(PathFileExistsW(own)) << own.ToUtf8();
  {
    FILE* out = std::fopen(own.ToUtf8().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const char script[] = "STRINGTABLE BEGIN 7 \"own text\" END\n";
    // strlen leaves out the array's terminating zero, which is not part of the script.
    std::fwrite(script, 1, std::strlen(script), out);
    std::fclose(out);
  }
  WCHAR buffer[32];
  // No load comes before this: the call itself finds the file beside the library and reads it. The
  // length is kept so that the file can be deleted before anything is checked.
  const int length = LoadStringW(base, 7, buffer, 32);
  DeleteFileW(own);
  EXPECT_EQ(length, 8);
  EXPECT_EQ(CString(buffer), u"own text");
  // The path is still known although the file is gone by now.
  EXPECT_EQ(mrv::res::GetResourceModulePath(base), own);
}
