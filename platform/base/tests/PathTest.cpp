// Path splitting, joining and comparing with either separator on input.
#include "base/Path.h"

#include <gtest/gtest.h>

namespace path = mrv::path;

// Checks the path helpers on text alone: none of the paths has to exist, and the results use "/"
// whichever separator came in. Splitting cuts at the last separator and then cuts the name at its
// last dot. The tests share no state, so they can run in any order.
TEST(Path, SplitsAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char16_t* input;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* title;
    const char16_t* extension;
  } cases[] = {
      {u"C:\\x\\y.z", u"C:/x", u"y.z", u"y", u".z"},
      {u"a.b\\c", u"a.b", u"c", u"c", u""},  // a "." in a folder is no extension
      {u"..\\x", u"..", u"x", u"x", u""},
      {u"a\\b/c.d", u"a/b", u"c.d", u"c", u".d"},
      {u"a/b\\c.d", u"a/b", u"c.d", u"c", u".d"},
      {u"dir\\sub\\", u"dir/sub", u"", u"", u""},
      {u"name.tar.gz", u"", u"name.tar.gz", u"name.tar", u".gz"},
      {u"/x", u"/", u"x", u"x", u""},
      {u"", u"", u"", u"", u""},
      {u"a/..", u"a", u"..", u"..", u""},
      {u"dir/.hidden", u"dir", u".hidden", u"", u".hidden"},
      {u"Shop.", u"", u"Shop.", u"Shop", u"."},
  };
  // In each row title and extension put together give the name again: name.tar.gz splits into
  // name.tar and .gz, and .hidden into an empty title and .hidden. The name ".." is the exception
  // to the last dot rule and is all title.
  for (const Case& c : cases) {
    const CString input(c.input);
    EXPECT_EQ(path::GetFolder(input), CString(c.folder)) << input.ToUtf8();
    EXPECT_EQ(path::GetFileName(input), CString(c.name)) << input.ToUtf8();
    EXPECT_EQ(path::GetFileTitle(input), CString(c.title)) << input.ToUtf8();
    EXPECT_EQ(path::GetExtension(input), CString(c.extension)) << input.ToUtf8();
  }
}

TEST(Path, ChangesExtensionsOfTheFileNameOnly) {
  EXPECT_EQ(path::RemoveExtension(u"a.b\\c"), CString(u"a.b/c"));
  EXPECT_EQ(path::RemoveExtension(u"a\\b.mrvctm"), CString(u"a/b"));
  // The new extension may come with or without its dot, and an empty one removes the old.
  EXPECT_EQ(path::RenameExtension(u"a/b.TMP", u"mrvctm"), CString(u"a/b.mrvctm"));
  EXPECT_EQ(path::RenameExtension(u"a.b/c", u".mrvcts"), CString(u"a.b/c.mrvcts"));
  EXPECT_EQ(path::RenameExtension(u"a/b.c", u""), CString(u"a/b"));
}

TEST(Path, Normalizes) {
  struct Case {
    const char16_t* input;
    const char16_t* expected;
  } cases[] = {
      {u"a\\\\b//c/", u"a/b/c"}, {u"/a/../../b", u"/b"},  {u"../x/./y", u"../x/y"},   {u"a/..", u"."},
      {u"/", u"/"},              {u"\\", u"/"},           {u"C:\\x\\..\\y", u"C:/y"}, {u"../../a", u"../../a"},
      {u"", u""},                {u"./", u"."},
  };
  // A ".." takes away the folder before it and is dropped at a root, so /a/../../b gives /b, but
  // at the start of a relative path it has to stay. A path that cancels out becomes ".", while an
  // empty one stays empty.
  for (const Case& c : cases) EXPECT_EQ(path::Normalize(c.input), CString(c.expected)) << CString(c.input).ToUtf8();
}

TEST(Path, JoinsAndKeepsOneTrailingSeparator) {
  // A separator at the start of the second part does not make it absolute; the two meet in a
  // single "/".
  EXPECT_EQ(path::Combine(u"a/", u"/b"), CString(u"a/b"));
  EXPECT_EQ(path::Combine(u"a\\", u"b\\c"), CString(u"a/b/c"));
  EXPECT_EQ(path::Combine(u"/", u"b"), CString(u"/b"));
  // An empty part adds no separator, or "b" would turn into "/b" at the root.
  EXPECT_EQ(path::Combine(u"", u"b"), CString(u"b"));
  EXPECT_EQ(path::Combine(u"a", u""), CString(u"a"));
  EXPECT_EQ(path::AddTrailingSeparator(u"a\\\\"), CString(u"a/"));
  EXPECT_EQ(path::AddTrailingSeparator(u"a"), CString(u"a/"));
  EXPECT_EQ(path::AddTrailingSeparator(u"/"), CString(u"/"));
  // Empty text stays empty, because a lone "/" would name the root.
  EXPECT_EQ(path::AddTrailingSeparator(u""), CString(u""));
  EXPECT_EQ(path::RemoveTrailingSeparator(u"a//\\"), CString(u"a"));
  EXPECT_EQ(path::RemoveTrailingSeparator(u"/"), CString(u"/"));
  EXPECT_TRUE(path::HasTrailingSeparator(u"a\\"));
  EXPECT_FALSE(path::HasTrailingSeparator(u"a"));
}

TEST(Path, ComparesNormalisedTextsIgnoringCase) {
  EXPECT_TRUE(path::IsSamePath(u"C:\\Data\\File.MRVCTM", u"c:/data/./file.mrvctm"));
  // Case is ignored beyond ASCII too, and y/.. is resolved before the comparison.
  EXPECT_TRUE(path::IsSamePath(u"/tmp/Ä/x", u"/tmp//ä/y/../x"));
  EXPECT_FALSE(path::IsSamePath(u"a/b", u"a/c"));
  // A trailing separator does not make another path once normalised.
  EXPECT_TRUE(path::IsSamePath(u"a/b/", u"a\\b"));
  EXPECT_LT(path::CompareNoCase(u"a/B", u"a/c"), 0);
}

TEST(Path, SafeBaseNamesStayInTheirFolder) {
  EXPECT_TRUE(path::IsSafeBaseName(u"Steel.mrvcts"));
  // Three dots are an ordinary file name, unlike "." and "..".
  EXPECT_TRUE(path::IsSafeBaseName(u"..."));
  EXPECT_FALSE(path::IsSafeBaseName(u""));
  EXPECT_FALSE(path::IsSafeBaseName(u"."));
  EXPECT_FALSE(path::IsSafeBaseName(u".."));
  EXPECT_FALSE(path::IsSafeBaseName(u"a/b"));
  EXPECT_FALSE(path::IsSafeBaseName(u"..\\evil"));
  // The explicit length keeps the NUL inside the string; a system call would stop there and use
  // the file "a".
  EXPECT_FALSE(path::IsSafeBaseName(CString(u"a\0b", 3)));
}

TEST(Path, ConvertsForTheSystem) {
  // Ø is U+00D8, which is the two bytes C3 98 in UTF-8.
  EXPECT_EQ(path::ToSystem(u"a\\b\\Ø.txt"), std::string("a/b/\xC3\x98.txt"));
  EXPECT_EQ(path::FromSystem("/x/\xC3\x98"), CString(u"/x/Ø"));
  EXPECT_TRUE(path::IsAbsolute(u"\\x"));
  EXPECT_FALSE(path::IsAbsolute(u"x/y"));
}
