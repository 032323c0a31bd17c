// Resource module file names: a library's own module, language modules and the English fallback.
#include <gtest/gtest.h>

#include "ui/res/Resources.h"
#include "ResTestData.h"

// The base name is taken apart and rebuilt: a leading "lib" goes, everything from ".so" on goes
// (so "libStudioLink.so.1" loses its version too), ".dll" goes, and backslashes become slashes. A
// program without an extension only gains ".mrvres".
TEST(OwnResourceModulePath, NamesBesideTheLibrary) {
  struct Case {
    const char16_t* library;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"/opt/mrv/lib/libRatebookEditor.so", u"/opt/mrv/lib/RatebookEditor.mrvres"},
      {u"/opt/mrv/lib/libStudioLink.so.1", u"/opt/mrv/lib/StudioLink.mrvres"},
      {u"/opt/mrv/bin/RatebookStudio", u"/opt/mrv/bin/RatebookStudio.mrvres"},
      {u"C:\\mrv\\EstimatePane.dll", u"C:/mrv/EstimatePane.mrvres"},
  };
  for (const Case& c : cases) EXPECT_EQ(mrv::res::OwnResourceModulePath(c.library), c.expected);
}

// All four spellings must lead to one file. "ResU" is appended only where it is lacking, so
// "EstimatePaneResU.dll" does not become "EstimatePaneResUResU".
TEST(LanguageModulePath, LibraryNamesInAnyForm) {
  for (const char16_t* library :
       {u"EstimatePane", u"EstimatePane.dll", u"libEstimatePane.so", u"EstimatePaneResU.dll"}) {
    EXPECT_EQ(mrv::res::LanguageModulePath(u"/opt/mrv", u"german", library),
              u"/opt/mrv/lang/german/EstimatePaneResU.mrvres");
  }
  EXPECT_EQ(mrv::res::ResourceModuleFileName(u"EstimatePaneResU.dll"), u"EstimatePaneResU.mrvres");
  EXPECT_EQ(mrv::res::ResourceModuleFileName(u"EstimatePaneResU.mrvres"), u"EstimatePaneResU.mrvres");
}

// String 1 differs from module to module, so its text tells which file answered. The references
// taken here are not given back: the modules stay loaded for the rest of the program.
TEST(LoadLanguageModule, LanguageThenEnglish) {
  const CString folder = restest::DataPath();
  WCHAR buffer[32];
  HINSTANCE german = mrv::res::LoadLanguageModule(folder, u"german", u"EstimatePane.dll");
  ASSERT_NE(german, nullptr);
  LoadStringW(german, 1, buffer, 32);
  EXPECT_EQ(CString(buffer), u"german");
  EXPECT_EQ(mrv::res::LoadLanguageModule(folder, u"german", u"EstimatePane.dll"), german);  // loaded once

  // The German request for this library is answered by the English module, as the text shows.
  HINSTANCE tree = mrv::res::LoadLanguageModule(folder, u"german", u"EstimateTree.dll");
  ASSERT_NE(tree, nullptr);
  LoadStringW(tree, 1, buffer, 32);
  EXPECT_EQ(CString(buffer), u"english only");
  HINSTANCE italian = mrv::res::LoadLanguageModule(folder, u"italian", u"EstimatePane.dll");
  ASSERT_NE(italian, nullptr);
  LoadStringW(italian, 1, buffer, 32);
  EXPECT_EQ(CString(buffer), u"english");

  // A language module that exists but cannot be read is no module; English does not hide it.
  EXPECT_EQ(mrv::res::LoadLanguageModule(folder, u"french", u"EstimatePane.dll"), nullptr);
  // When the fallback finds nothing either, the result is null.
  EXPECT_EQ(mrv::res::LoadLanguageModule(folder, u"german", u"RatebookEditor.dll"), nullptr);
}
