// CommandLineToArgvW quoting rules, the process command line and the user language.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/CString.h"
#include "base/LastError.h"
#include "base/ProcessInfo.h"

namespace {
// Checks how a Windows command line is split into arguments and how the user language follows from
// the locale variables. Split copies the arguments into a vector, empty on failure, and checks on
// the way that a null pointer ends the array and that LocalFree takes it back. The language test
// changes variables and an override that the whole process shares, so it restores them at its end.
std::vector<std::u16string> Split(const char16_t* line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line, &count);
  std::vector<std::u16string> out;
  if (!argv) return out;
  for (int i = 0; i < count; ++i) out.push_back(argv[i]);
  EXPECT_EQ(argv[count], nullptr);
  // LocalFree answers null on success. The strings were copied above because they are not to be
  // used after this.
  EXPECT_EQ(LocalFree(argv), nullptr);
  return out;
}
}  // namespace

TEST(CommandLineToArgvW, WindowsQuotingRules) {
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"prog a  b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" \"a b\" c", {u"C:\\Program Files\\x.exe", u"a b", u"c"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},         // 2n+1 backslashes + quote
      {u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},     // 2n backslashes + quote
      {u"p a\\\\b", {u"p", u"a\\\\b"}},            // no quote after: literal
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},          // "" inside quotes
      {u"p \"\"", {u"p", u""}},
      {u"p\t\"x\"y   ", {u"p", u"xy"}},
      {u"\"C:\\dir\\\"x", {u"C:\\dir\\", u"x"}},  // no escapes in the program name
  };
  // Backslashes are special only before a quote: three and a quote give one backslash and a
  // literal quote, two and a quote give one backslash and end the quoting.
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << CString(c.line).ToUtf8();
}

TEST(CommandLineToArgvW, EmptyLineAndErrors) {
  // An empty line gives one argument that is not empty, instead of none.
  const auto self = Split(u"");
  ASSERT_EQ(self.size(), 1u);
  EXPECT_FALSE(self[0].empty());
  // Cleared first, so that a code left by an earlier call cannot pass for this one's.
  SetLastError(0);
  EXPECT_EQ(CommandLineToArgvW(u"a b", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GetCommandLineW, SplitsBackIntoTheProcessArguments) {
  const auto args = Split(GetCommandLineW());
  ASSERT_FALSE(args.empty());
  EXPECT_NE(args[0].find(u"test"), std::u16string::npos);
}

TEST(GetUserDefaultLangID, FromLocaleOrOverride) {
  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string values[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) values[i] = saved[i];
    // All three go, since one left over from the user's environment could outrank LANG.
    unsetenv(names[i]);
  }
  struct Case {
    const char* lang;
    LANGID id;
  } cases[] = {
      {"ja_JP.UTF-8", 0x0411}, {"de_DE.UTF-8", 0x0407}, {"en_GB", 0x0809}, {"zh_TW.UTF-8", 0x0404},
      {"zh_CN", 0x0804},       {"C", 0x0409},           {"xx_YY", 0x0409},
  };
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    // The language is in the low ten bits and the sublanguage above them: 0x0411 is 1 << 10 plus
    // 0x11. Both "C" and the unknown xx_YY fall back to 0x0409.
    EXPECT_EQ(GetUserDefaultLangID(), c.id) << c.lang;
  }
  // LANG still holds xx_YY from the last round, so French can only come from LC_ALL.
  setenv("LC_ALL", "fr_FR", 1);
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_FRENCH);
  mrv::SetUserDefaultLangIDOverride(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), 0x11);
  // Zero removes the override, and the locale counts again.
  mrv::SetUserDefaultLangIDOverride(0);
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_FRENCH);
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], values[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}
