// Registry access: root key text, value forms written and the read rules, on a private registry folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "mvuRegistry.h"
#include "base/Registry.h"

namespace {

// Checks the registry helpers by writing values through them, or through the raw registry calls,
// and reading them back. The tests that touch the registry first call UsePrivateRegistry, which
// redirects it to a temporary folder; they then work under the one key below. That key keeps its
// values from test to test, so a value name that a test expects to be absent must not be written
// by another. Refused reads are checked for leaving the caller's variable as it was, as well as
// for their result.
const CString kKey = u"Software\\Morvane\\Morvane 2023\\Costing Options";

// Points the registry at a private folder for the whole test program, removed at exit.
class PrivateRegistry {
 public:
  // mkdtemp fills in the XXXXXX in place, so it needs a writable string. If it fails, m_folder
  // stays empty and Ready() reports false, which stops a test before it touches the registry.
  PrivateRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvuRegistryTest-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      m_folder = pattern;
      setenv("MRV_REGISTRY_DIR", m_folder.c_str(), 1);
    }
  }
  ~PrivateRegistry() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }
  bool Ready() const { return !m_folder.empty(); }

 private:
  std::string m_folder;
};

// The static is built on the first call and shared by later ones, so the tests use one folder
// whichever of them runs first.
bool UsePrivateRegistry() {
  static PrivateRegistry registry;
  return registry.Ready();
}

// The raw value as stored: type and bytes.
bool RawValue(const CString& name, DWORD& type, std::u16string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey.GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char16_t buffer[2048] = {};
  // The size goes in as the buffer's capacity in bytes and comes back as the stored byte count.
  // Dividing by the unit size therefore keeps a stored terminator in the text.
  DWORD size = sizeof(buffer);
  const LONG result = RegQueryValueExW(key, name.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  text.assign(buffer, size / sizeof(char16_t));
  return result == ERROR_SUCCESS;
}

}  // namespace

TEST(mvuGetHostRegistryRoot, ReleaseYearFromMajorVersion) {
  // The year is the major version plus 1992: 31 gives 2023. For 65535 the sum is 67527, and taking
  // off 65536 leaves 1991.
  EXPECT_EQ(mvuGetHostRegistryRoot(31), CString(u"Software\\Morvane\\Morvane 2023\\"));
  EXPECT_EQ(mvuGetHostRegistryRoot(32), CString(u"Software\\Morvane\\Morvane 2024\\"));
  // 16-bit arithmetic wraps.
  EXPECT_EQ(mvuGetHostRegistryRoot(65535), CString(u"Software\\Morvane\\Morvane 1991\\"));
}

TEST(mvuReadRegistryString, RoundTripAndTerminatorStored) {
  ASSERT_TRUE(UsePrivateRegistry());
  mvuWriteRegistryString(u"MyMorvaneHost", u"costing.example", kKey);
  DWORD type = 0;
  std::u16string raw;
  ASSERT_TRUE(RawValue(u"MyMorvaneHost", type, raw));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(raw, std::u16string(u"costing.example", 16));  // with its terminator

  CString value = u"old";
  EXPECT_TRUE(mvuReadRegistryString(u"MyMorvaneHost", kKey, value));
  EXPECT_EQ(value, CString(u"costing.example"));

  // An empty text is a value of its own: reading it succeeds and clears the old content, unlike a
  // missing value.
  mvuWriteRegistryString(u"Empty", CString(), kKey);
  EXPECT_TRUE(mvuReadRegistryString(u"Empty", kKey, value));
  EXPECT_TRUE(value.IsEmpty());
}

TEST(mvuReadRegistryString, RefusesLongWrongTypeOrMissing) {
  ASSERT_TRUE(UsePrivateRegistry());
  // 255 characters plus the terminator make 256 units, or 512 bytes, and must still be accepted.
  const CString limit(u'x', 255);
  mvuWriteRegistryString(u"Limit", limit, kKey);
  mvuWriteRegistryString(u"Long", CString(u'x', 300), kKey);
  mvuWriteRegistryDword(u"Number", 7, kKey);

  CString value;
  EXPECT_TRUE(mvuReadRegistryString(u"Limit", kKey, value));
  EXPECT_EQ(value, limit);

  for (const char16_t* name : {u"Long", u"Number", u"Missing"}) {
    value = u"unchanged";
    EXPECT_FALSE(mvuReadRegistryString(name, kKey, value)) << CString(name).ToUtf8();
    EXPECT_EQ(value, CString(u"unchanged"));
  }
  value = u"unchanged";
  // "Limit" exists under kKey, so this failure comes from the key alone.
  EXPECT_FALSE(mvuReadRegistryString(u"Limit", u"Software\\No Such Key", value));
  EXPECT_EQ(value, CString(u"unchanged"));
}

TEST(mvuReadRegistryString, RefusesTextWithoutTerminator) {
  ASSERT_TRUE(UsePrivateRegistry());
  HKEY key = nullptr;
  // Written with the raw calls because mvuWriteRegistryString stores a terminator. Creating the
  // key also lets this test run on its own.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char16_t text[] = u"abc";
  // Three units are 6 bytes, which leaves out the literal's terminator; the 7 units of "%HOME%"
  // below include it.
  RegSetValueExW(key, u"Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 3 * sizeof(char16_t));
  RegSetValueExW(key, u"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(u"%HOME%"), 7 * sizeof(char16_t));
  RegCloseKey(key);

  CString value = u"unchanged";
  EXPECT_FALSE(mvuReadRegistryString(u"Unterminated", kKey, value));
  EXPECT_EQ(value, CString(u"unchanged"));
  EXPECT_TRUE(mvuReadRegistryString(u"Expand", kKey, value));
  EXPECT_EQ(value, CString(u"%HOME%"));  // not expanded
}

TEST(mvuReadRegistryDword, TakesOneToFourBytesOfAnyType) {
  ASSERT_TRUE(UsePrivateRegistry());
  mvuWriteRegistryDword(u"Process Partshelf", 0xFFFFFFFFu, kKey);
  int value = 5;
  EXPECT_TRUE(mvuReadRegistryDword(u"Process Partshelf", value, kKey));
  EXPECT_EQ(value, -1);

  mvuWriteRegistryString(u"Ab", u"A", kKey);  // 4 bytes with the terminator: taken as they are
  EXPECT_TRUE(mvuReadRegistryDword(u"Ab", value, kKey));
  // The bytes 41 00 00 00, read as a little-endian integer, give 0x41.
  EXPECT_EQ(value, 0x41);

  mvuWriteRegistryString(u"Text", u"12345", kKey);  // 12 bytes: too long
  value = 5;
  EXPECT_FALSE(mvuReadRegistryDword(u"Text", value, kKey));
  EXPECT_FALSE(mvuReadRegistryDword(u"Missing", value, kKey));
  EXPECT_FALSE(mvuReadRegistryDword(u"Ab", value, u"Software\\No Such Key"));
  EXPECT_EQ(value, 5);
}

TEST(mvuQueryRegistry, TellsATakenValueFromAMissingOneAndARefusedOne) {
  ASSERT_TRUE(UsePrivateRegistry());
  mvuWriteRegistryString(u"Short", u"A", kKey);
  mvuWriteRegistryString(u"Long", CString(u'x', 300), kKey);
  mvuWriteRegistryDword(u"Number", 7, kKey);
  HKEY key = nullptr;
  // The query functions take an open key rather than a path, so the test opens and closes it
  // itself.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey.GetString(), 0, KEY_READ, &key), ERROR_SUCCESS);
  // Each value is queried both as text and as a number, with a separate expected outcome for each.
  struct Case {
    const char16_t* name;
    mvuRegistryRead text, number;
  } const cases[] = {
      {u"Short", mvuRegistryRead::Taken, mvuRegistryRead::Taken},       // 4 bytes with the terminator
      {u"Long", mvuRegistryRead::Unreadable, mvuRegistryRead::Unreadable},  // more data than either takes
      {u"Number", mvuRegistryRead::Unreadable, mvuRegistryRead::Taken},     // a number is no text
      {u"Missing", mvuRegistryRead::Missing, mvuRegistryRead::Missing},
  };
  for (const Case& c : cases) {
    CString text = u"unchanged";
    int number = 5;
    EXPECT_EQ(mvuQueryRegistryString(key, c.name, text), c.text) << CString(c.name).ToUtf8();
    EXPECT_EQ(mvuQueryRegistryDword(key, c.name, number), c.number) << CString(c.name).ToUtf8();
    if (c.text != mvuRegistryRead::Taken) {
      EXPECT_EQ(text, CString(u"unchanged"));
    }
    if (c.number != mvuRegistryRead::Taken) {
      EXPECT_EQ(number, 5);
    }
  }
  RegCloseKey(key);
}

TEST(mvuWriteRegistryDouble, NumbersAsText) {
  ASSERT_TRUE(UsePrivateRegistry());
  struct IntCase {
    int value;
    const char16_t* stored;
  };
  for (const IntCase& c : {IntCase{0, u""}, IntCase{42, u"42"}, IntCase{-7, u"-7"}}) {
    mvuWriteRegistryIntText(u"Int", c.value, kKey);
    // Zero is stored as empty text, so a non-empty start value shows that the read really replaced
    // it.
    CString text = u"unset";
    ASSERT_TRUE(mvuReadRegistryString(u"Int", kKey, text));
    EXPECT_EQ(text, CString(c.stored));
  }

  struct DoubleCase {
    double value;
    const char16_t* stored;
  };
  // Five decimals are expected where they read back to the same double. 0.33333 would not give 1.0
  // / 3.0 back, so sixteen digits are stored.
  const DoubleCase doubles[] = {
      {2.5, u"2.50000"},
      {0.0, u"0.00000"},
      {-1.25, u"-1.25000"},
      {0.1, u"0.10000"},              // reads back to the same double
      {1e-9, u"0.000000001"},          // five decimals would store 0
      {1.0 / 3.0, u"0.3333333333333333"},
  };
  for (const DoubleCase& c : doubles) {
    mvuWriteRegistryDouble(u"Double", c.value, kKey);
    CString text;
    ASSERT_TRUE(mvuReadRegistryString(u"Double", kKey, text));
    EXPECT_EQ(text, CString(c.stored)) << c.value;
  }
}
