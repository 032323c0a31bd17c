// The registry store: Win32 results, exact bytes and types across a reopen, delete and enumeration rules,
// limits, and the file's safety against crashes, damage and concurrent writers.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Registry.h"
#include "base/RegistryReadBatch.h"

namespace {

// Drives the registry calls against a store of files in a private folder, which the fixture
// creates for each test and names through MRV_REGISTRY_DIR. Its helpers Create, Set and Get wrap
// the calls for whole keys and values. RegistryDropCachesForTesting separates what reached the
// file from what is only remembered in memory, and forked children play other programs that use
// the same files. Tests own the handles they open and close them.
std::vector<BYTE> Bytes(const void* data, size_t size) {
  auto* p = static_cast<const BYTE*>(data);
  return std::vector<BYTE>(p, p + size);
}

// Registry string data counts its terminator: "abc" is 3 + 1 units, so 8 bytes.
std::vector<BYTE> SzBytes(const char16_t* text) {
  size_t length = std::char_traits<char16_t>::length(text);
  return Bytes(text, (length + 1) * sizeof(char16_t));
}

// Every test gets a private, empty store folder.
class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mrv-registry-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_folder = pattern;
    // Registry calls of a test have to come after this, or they would not go to the private
    // folder.
    setenv("MRV_REGISTRY_DIR", m_folder.c_str(), 1);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + m_folder + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // The names come in the order of readdir, unsorted, and a folder that cannot be opened gives an
  // empty list. A prefix also matches longer names, so "registry.dat" finds the temporary and
  // set-aside files beside it too.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(m_folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
      }
      closedir(dir);
    }
    return names;
  }

  // Creates the missing levels of the path as well, and returns null after a reported failure.
  // EXPECT is used because ASSERT works only in functions that return nothing. The caller closes
  // the handle.
  static HKEY Create(HKEY root, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }

  // The size is in bytes, not characters. An empty vector passes size 0, for which its pointer may
  // be null.
  static LSTATUS Set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }

  // Reads a value as (type, bytes); the result code when it fails.
  static LSTATUS Get(HKEY key, const char16_t* name, DWORD& type, std::vector<BYTE>& data) {
    DWORD size = 0;
    // Without a buffer the call only answers the type and the size needed, which sizes the vector
    // for the second call.
    LSTATUS result = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    data.assign(size, 0);
    result = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    // The second call answers the size it really wrote, which may be less than was asked for. A
    // value that grew in between comes back to the caller as ERROR_MORE_DATA.
    data.resize(size);
    return result;
  }

  std::string m_folder;
};

const char16_t kOptions[] = u"Software\\Morvane\\Morvane 2024\\Costing Options";

}  // namespace

TEST_F(RegistryStore, EveryValueTypeRoundTripsThroughAReopenedStore) {
  const DWORD dword = 0x12345678;
  const ULONGLONG qword = 0x0102030405060708ull;
  // The literal's own terminator adds the closing zero of the list, so sizeof gives 9 units, or 18
  // bytes.
  const char16_t multi[] = u"one\0two\0";
  const BYTE binary[] = {0, 1, 2, 0xFF, 0};
  // Some rows do not fit their type: a string without terminator, a dword of two bytes, a type
  // number with no meaning. The store must return type and bytes as they were given and not repair
  // them.
  const struct {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"", REG_SZ, SzBytes(u"default value")},
      {u"None", REG_NONE, {}},
      {u"MyMorvaneHost", REG_SZ, SzBytes(u"h\u00f6st \U0001F600")},
      {u"Empty", REG_SZ, SzBytes(u"")},
      {u"NoTerminator", REG_SZ, Bytes(u"abc", 6)},
      {u"Expand", REG_EXPAND_SZ, SzBytes(u"%HOME%\\x")},
      {u"Binary", REG_BINARY, Bytes(binary, sizeof binary)},
      {u"Process Partshelf", REG_DWORD, Bytes(&dword, sizeof dword)},
      {u"Short dword", REG_DWORD, Bytes(&dword, 2)},
      {u"Multi", REG_MULTI_SZ, Bytes(multi, sizeof multi)},
      {u"Qword", REG_QWORD, Bytes(&qword, sizeof qword)},
      {u"Odd type", 0x4242, Bytes(binary, 3)},
  };
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    HKEY key = Create(root, kOptions);
    for (const auto& c : cases) ASSERT_EQ(Set(key, c.name, c.type, c.data), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  // Without this the reads below could be answered from memory and would show nothing about the
  // files.
  mrv::RegistryDropCachesForTesting();
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(root, kOptions, 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const auto& c : cases) {
      DWORD type = 0;
      std::vector<BYTE> data;
      ASSERT_EQ(Get(key, c.name, type, data), ERROR_SUCCESS);
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(data, c.data);
    }
    RegCloseKey(key);
  }
  // Each root is a file of its own.
  EXPECT_FALSE(FilesStartingWith("registry.dat").empty());
  EXPECT_FALSE(FilesStartingWith("machine.dat").empty());
  EXPECT_FALSE(FilesStartingWith("classes.dat").empty());
}

TEST_F(RegistryStore, QueryValueReportsSizesAndShortBuffers) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  ASSERT_EQ(Set(key, u"Host", REG_SZ, SzBytes(u"abc")), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // The value was set as "Host", so this also shows that value names ignore case.
  EXPECT_EQ(RegQueryValueExW(key, u"host", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 8u);
  BYTE buffer[16] = {};
  // Six bytes would hold "abc" but not its terminator. The call does not cut the text; it refuses
  // and answers the 8 bytes needed.
  size = 6;
  EXPECT_EQ(RegQueryValueExW(key, u"Host", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExW(key, u"Host", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  // With a buffer but no size the call cannot know how much room there is.
  EXPECT_EQ(RegQueryValueExW(key, u"Host", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryStore, MissingKeyAndMissingValueAreToldApart) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kOptions, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  key = Create(HKEY_CURRENT_USER, kOptions);
  DWORD type = 0;
  std::vector<BYTE> data;
  // The code is the same as for the missing key; what tells the two apart is which call returns
  // it, the open or the query.
  EXPECT_EQ(Get(key, u"Absent", type, data), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // Paths ignore case but keep the spelling they were created with.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\morvane\\MORVANE 2024\\costing options\\", 0, KEY_READ,
                          &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\MORVANE", 0, KEY_READ, &key), ERROR_SUCCESS);
  char16_t name[64];
  DWORD length = 64;
  ASSERT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On return the length leaves out the terminator, so it can build the string directly.
  EXPECT_EQ(std::u16string(name, length), u"Morvane 2024");
  RegCloseKey(key);
  // The variable still holds the old handle. Nothing is opened between this and the next call, so
  // the value cannot have passed to a new key in the meantime.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryStore, CreateReportsDispositionAndAccessIsChecked) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // The handle gets only the access asked for, even though this call creates the key.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptions, 0, nullptr, 0, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(Set(key, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  DWORD type;
  std::vector<BYTE> data;
  // The right to set values does not include reading them.
  EXPECT_EQ(Get(key, u"v", type, data), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptions, 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  // The key exists now, so the same call merely opens it, this time for reading.
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(Set(key, u"v", REG_DWORD, {2, 0, 0, 0}), ERROR_ACCESS_DENIED);
  HKEY child = nullptr;
  // The right to create a child is looked for on the parent's handle, here opened with KEY_READ;
  // the access asked for the child does not help.
  EXPECT_EQ(RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryStore, EnumerationOrderAndEnd) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  // Closing the handle at once leaves the new subkey in place.
  for (const char16_t* sub : {u"beta", u"Alpha", u"gamma"}) RegCloseKey(Create(key, sub));
  for (const char16_t* value : {u"zeta", u"Eta", u"theta"}) ASSERT_EQ(Set(key, value, REG_SZ, SzBytes(value)), 0);

  std::vector<std::u16string> keys, values;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Both the room on the way in and the length on the way out, so it is set afresh in each
    // round; otherwise a short name would shrink the room for the next.
    DWORD length = 256;
    LSTATUS result = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    keys.emplace_back(name, length);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));  // sorted ignoring case
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD length = 256, type = 0;
    BYTE data[64];
    DWORD size = sizeof data;
    LSTATUS result = RegEnumValueW(key, i, name, &length, nullptr, &type, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Each value holds its own name as text, so zeta has (4 + 1) * 2 = 10 bytes.
    EXPECT_EQ(size, (length + 1) * 2);
    values.emplace_back(name, length);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Eta", u"theta"}));  // creation order

  char16_t small[3];
  DWORD length = 3;
  // "Alpha" needs six units with its terminator, and three are offered.
  EXPECT_EQ(RegEnumKeyExW(key, 0, small, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  DWORD subkeys = 0, maxSubkey = 0, count = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &count, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  // Name lengths are in characters without the terminator: "Alpha" and "gamma" have 5.
  EXPECT_EQ(maxSubkey, 5u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(maxName, 5u);
  // Data sizes are in bytes and include the terminator: "theta" takes (5 + 1) * 2 = 12.
  EXPECT_EQ(maxData, 12u);
  RegCloseKey(key);
}

TEST_F(RegistryStore, DeleteRules) {
  // Creates Root and Parent on the way to Child, which gives Parent the subkey that blocks its
  // plain delete.
  HKEY key = Create(HKEY_CURRENT_USER, u"Root\\Parent\\Child");
  ASSERT_EQ(Set(key, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  HKEY root = Create(HKEY_CURRENT_USER, u"Root");

  // A key with subkeys is refused, and stays.
  EXPECT_EQ(RegDeleteKeyW(root, u"Parent"), ERROR_ACCESS_DENIED);
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyExW(root, u"Parent\\Child", 0, KEY_READ, &probe), ERROR_SUCCESS);
  RegCloseKey(probe);
  EXPECT_EQ(RegDeleteKeyW(root, u"Parent\\Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
  // The delete by the name "V" removed "v", as nothing is left to delete under either spelling.
  EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_FILE_NOT_FOUND);

  // A leaf goes; a handle still open on it then reports the key deleted.
  EXPECT_EQ(RegDeleteKeyW(root, u"parent\\child"), ERROR_SUCCESS);
  // The write must not bring the deleted key back to life. The handle itself still has to be
  // closed.
  EXPECT_EQ(Set(key, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_KEY_DELETED);
  RegCloseKey(key);

  // The tree delete takes everything below; without a subkey it empties the key itself.
  RegCloseKey(Create(root, u"Parent\\A\\B"));
  ASSERT_EQ(Set(root, u"keep?", REG_SZ, SzBytes(u"no")), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(root, u"Parent"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(root, u"Parent", 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);
  RegCloseKey(Create(root, u"X\\Y"));
  // This has both a value and the subkey X to remove. Root itself stays, as its handle still
  // answers the query below.
  EXPECT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);
  // Starting at 9 makes sure that the zeros come from the call.
  DWORD subkeys = 9, values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(RegDeleteTreeW(root, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);  // the root itself
  RegCloseKey(root);
}

TEST_F(RegistryStore, NameLimits) {
  const std::u16string longest(MRV_REG_MAX_KEY_NAME, u'k');
  const std::u16string tooLong(MRV_REG_MAX_KEY_NAME + 1, u'k');
  // The limit holds for each part of a path, not for the whole: "A\" with a part of the full
  // length is longer than the limit and still accepted. A leading or doubled backslash makes an
  // empty part and is refused, while a single one at the end is allowed.
  const struct {
    std::u16string path;
    LSTATUS result;
  } keyCases[] = {
      {u"A\\" + longest, ERROR_SUCCESS},
      {u"A\\" + tooLong, ERROR_INVALID_PARAMETER},
      {u"\\A", ERROR_BAD_PATHNAME},
      {u"A\\\\B", ERROR_BAD_PATHNAME},
      {u"A\\B\\", ERROR_SUCCESS},
  };
  for (const auto& c : keyCases) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              c.result)
        << c.path.size();
    // The handle was set to null before the call, so only a key that was really opened is closed.
    if (key) RegCloseKey(key);
  }
  HKEY key = Create(HKEY_CURRENT_USER, u"A");
  const std::u16string longestName(MRV_REG_MAX_VALUE_NAME, u'v');
  const std::u16string tooLongName(MRV_REG_MAX_VALUE_NAME + 1, u'v');
  EXPECT_EQ(Set(key, longestName.c_str(), REG_SZ, SzBytes(u"x")), ERROR_SUCCESS);
  EXPECT_EQ(Set(key, tooLongName.c_str(), REG_SZ, SzBytes(u"x")), ERROR_INVALID_PARAMETER);
  // Missing data is refused only when a size is given with it; a null pointer with size 0 is a
  // valid empty value.
  EXPECT_EQ(RegSetValueExW(key, u"null data", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  // Long string data is the store's to keep; rules on what a caller accepts belong to the caller.
  const std::u16string text(300, u't');
  ASSERT_EQ(Set(key, u"Long", REG_SZ, SzBytes(text.c_str())), ERROR_SUCCESS);
  DWORD type;
  std::vector<BYTE> data;
  EXPECT_EQ(Get(key, u"Long", type, data), ERROR_SUCCESS);
  // 300 characters and the terminator make 301 units, or 602 bytes.
  EXPECT_EQ(data.size(), 602u);
  RegCloseKey(key);
}

TEST_F(RegistryStore, CrashBeforeRenameKeepsTheOldFile) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  ASSERT_EQ(Set(key, u"v", REG_SZ, SzBytes(u"old")), ERROR_SUCCESS);
  // A write goes to a temporary file that is then renamed over the old one. Failing the rename
  // stops it at the point where the new contents exist but have not replaced anything.
  mrv::RegistryFailNextRenameForTesting();
  EXPECT_EQ(Set(key, u"v", REG_SZ, SzBytes(u"new")), ERROR_CANTWRITE);
  EXPECT_EQ(FilesStartingWith("registry.dat.tmp.").size(), 1u);  // what a dead writer leaves

  // Forces the next read to come from the file, which still has to hold "old". The open handle
  // stays usable across this, so it is not opened again.
  mrv::RegistryDropCachesForTesting();
  DWORD type;
  std::vector<BYTE> data;
  ASSERT_EQ(Get(key, u"v", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, SzBytes(u"old"));
  // The next write goes through and clears the leftover.
  ASSERT_EQ(Set(key, u"v", REG_SZ, SzBytes(u"newer")), ERROR_SUCCESS);
  EXPECT_TRUE(FilesStartingWith("registry.dat.tmp.").empty());
  mrv::RegistryDropCachesForTesting();
  ASSERT_EQ(Get(key, u"v", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, SzBytes(u"newer"));
  RegCloseKey(key);
}

TEST_F(RegistryStore, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  const std::string file = m_folder + "/registry.dat";
  // {how the file is damaged}
  const struct {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing.
    void (*damage)(const std::string& file);
  } cases[] = {
      {"flipped payload byte",
       [](const std::string& f) {
         // Opening for both reading and writing keeps the contents; writing alone would empty the
         // file.
         std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
         s.seekg(-3, std::ios::end);
         char c = 0;
         s.get(c);
         // Reading moved the position on by one, and a file stream also needs a seek between
         // reading and writing. The same byte is then replaced, and XOR with a number other than
         // zero always changes it.
         s.seekp(-3, std::ios::end);
         s.put(static_cast<char>(c ^ 0x5A));
       }},
      {"truncated",
       [](const std::string& f) {
         std::string content;
         {
           // The inner block closes this stream before the file is opened again and emptied.
           std::ifstream in(f, std::ios::binary);
           content.assign(std::istreambuf_iterator<char>(in), {});
         }
         std::ofstream(f, std::ios::binary | std::ios::trunc) << content.substr(0, content.size() / 2);
       }},
      {"not ours", [](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "[HKCU]\n"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY key = Create(HKEY_CURRENT_USER, kOptions);
    ASSERT_EQ(Set(key, u"v", REG_DWORD, {7, 0, 0, 0}), ERROR_SUCCESS);
    RegCloseKey(key);
    c.damage(file);
    mrv::RegistryDropCachesForTesting();

    testing::internal::CaptureStderr();
    // Opened twice on purpose: the first call finds the damage and moves the file away, and the
    // second must find an empty store without another report.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kOptions, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kOptions, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(file), std::string::npos) << report;
    // The set-aside file's name begins with the same path, so the added space picks out the places
    // where the path stands alone. The first mention must also be the last of these.
    EXPECT_EQ(report.find(file), report.rfind(file + " ")) << "reported once: " << report;
    // Damaged contents are kept under another name and not deleted.
    EXPECT_EQ(FilesStartingWith("registry.dat.corrupt-").size(), 1u);

    // The store carries on, empty, and writes a good file again.
    key = Create(HKEY_CURRENT_USER, kOptions);
    ASSERT_EQ(Set(key, u"w", REG_DWORD, {8, 0, 0, 0}), ERROR_SUCCESS);
    RegCloseKey(key);
    mrv::RegistryDropCachesForTesting();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kOptions, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type;
    std::vector<BYTE> data;
    EXPECT_EQ(Get(key, u"w", type, data), ERROR_SUCCESS);
    RegCloseKey(key);
    // Removes the key and the set-aside file, so that the next case again starts from a new key
    // and can count exactly one damaged file.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    for (const std::string& aside : FilesStartingWith("registry.dat.corrupt-")) unlink((m_folder + "/" + aside).c_str());
  }
}

TEST_F(RegistryStore, ConcurrentWritersInOtherProcessesKeepEachOthersValues) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  // The parent holds a cached copy from before the children write.
  ASSERT_EQ(Set(key, u"parent", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    // The child inherits the open handle and the cached copy that goes with it, which its first
    // write must not take for the present state of the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kValuesEach; ++i) {
        // Index 24 is the last, so the letters run from A to Y.
        std::u16string name = u"w" + std::u16string(1, char16_t(u'0' + w)) + u"-" + std::u16string(1, char16_t(u'A' + i));
        DWORD value = static_cast<DWORD>(w * 100 + i);
        ok = ok && RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) == ERROR_SUCCESS;
      }
      // _exit leaves without the test framework's own ending, which belongs to the parent. An
      // EXPECT failing in the child would not reach the parent either, so the result travels as
      // the exit code.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // The parent writes at the same time from two threads of its own.
  std::vector<std::thread> threads;
  // Started only after the forks: fork copies just the calling thread, and a lock held by another
  // one would stay locked in the child.
  for (int t = 0; t < 2; ++t) {
    // The loop variable is captured by value because it changes while the thread runs.
    threads.emplace_back([key, t] {
      for (int i = 0; i < kValuesEach; ++i) {
        std::u16string name = u"t" + std::u16string(1, char16_t(u'0' + t)) + u"-" + std::u16string(1, char16_t(u'A' + i));
        DWORD value = static_cast<DWORD>(i);
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_SUCCESS);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Without dropping anything: the parent sees what the other processes committed.
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // 1 + 4 * 25 + 2 * 25 = 151; a writer that saved from an outdated copy would have lost some of
  // them.
  EXPECT_EQ(count, static_cast<DWORD>(1 + kWriters * kValuesEach + 2 * kValuesEach));
  DWORD value = 0, size = 4;
  EXPECT_EQ(RegQueryValueExW(key, u"W3-Y", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  // Writer 3 stored its letter Y, index 24, as 3 * 100 + 24.
  EXPECT_EQ(value, 324u);
  RegCloseKey(key);
}

TEST_F(RegistryStore, AReadBatchChecksTheFileOnceAndTheNextReadSeesAnotherProcessesChange) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  ASSERT_EQ(Set(key, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  // Answers -1 for a failed read, which no value in this test equals.
  auto read = [key](const char16_t* name) {
    DWORD value = 0, size = 4;
    return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS
               ? static_cast<int>(value)
               : -1;
  };
  // Waits for the child to end, so the change is in the file when this returns. Only one byte is
  // stored; the reader starts from a zero of four bytes, so on a little-endian machine it still
  // gets the number.
  auto writeInAnotherProcess = [key](BYTE value) {
    pid_t pid = fork();
    if (pid == 0) _exit(RegSetValueExW(key, u"v", 0, REG_DWORD, &value, 1) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    mrv::RegistryReadBatch batch;
    // This read, not the construction of the batch, fixes which contents the batch sees.
    EXPECT_EQ(read(u"v"), 1);
    ASSERT_TRUE(writeInAnotherProcess(2));
    EXPECT_EQ(read(u"v"), 1) << "a batch reads the file as its first read found it";
    // Our own writes are seen at once, and keep what the other process wrote.
    ASSERT_EQ(Set(key, u"own", REG_DWORD, {5, 0, 0, 0}), ERROR_SUCCESS);
    EXPECT_EQ(read(u"own"), 5);
    // Writing had to start from the file's present contents, so the other process's 2 is now
    // visible inside the batch as well.
    EXPECT_EQ(read(u"v"), 2);
  }
  ASSERT_TRUE(writeInAnotherProcess(3));
  EXPECT_EQ(read(u"v"), 3) << "the first read after the batch checks the file";
  {
    mrv::RegistryReadBatch outer;
    // Needed before the other process writes, as otherwise the outer batch would have nothing
    // fixed yet and would see the 4.
    EXPECT_EQ(read(u"v"), 3);
    { mrv::RegistryReadBatch inner; }
    ASSERT_TRUE(writeInAnotherProcess(4));
    EXPECT_EQ(read(u"v"), 3) << "an inner batch's end does not end the outer one";
    int seenByAnotherThread = 0;
    // Joined at once, so the read happens while the outer batch is still open in this thread.
    std::thread([&] { seenByAnotherThread = read(u"v"); }).join();
    EXPECT_EQ(seenByAnotherThread, 4) << "another thread's reads are not part of the batch";
  }
  {
    mrv::RegistryReadBatch next;
    // Here the write comes before the batch's first read, so the batch must show it.
    ASSERT_TRUE(writeInAnotherProcess(6));
    EXPECT_EQ(read(u"v"), 6) << "a new batch checks the file again";
  }
  RegCloseKey(key);
}

TEST_F(RegistryStore, TheContentGenerationChangesWithEveryChangeAndOnlyThen) {
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  ASSERT_EQ(Set(key, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  auto writeInAnotherProcess = [key](BYTE value) {
    pid_t pid = fork();
    if (pid == 0) _exit(RegSetValueExW(key, u"v", 0, REG_DWORD, &value, 1) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  // Callers can keep this number and compare it later to learn whether what they read from the
  // registry may be outdated.
  const uint64_t first = mrv::RegistryContentGeneration(HKEY_CURRENT_USER);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(mrv::RegistryContentGeneration(HKEY_CURRENT_USER), first) << "nothing changed";
  EXPECT_NE(mrv::RegistryContentGeneration(HKEY_LOCAL_MACHINE), first) << "another file has its own";
  EXPECT_EQ(mrv::RegistryContentGeneration(key), 0u) << "only the predefined keys have one";

  ASSERT_EQ(Set(key, u"v", REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
  const uint64_t afterOwnWrite = mrv::RegistryContentGeneration(HKEY_CURRENT_USER);
  EXPECT_NE(afterOwnWrite, first);

  ASSERT_TRUE(writeInAnotherProcess(3));
  // Declared outside the block, to be compared once the batch has ended.
  uint64_t seenInBatch = 0;
  {
    mrv::RegistryReadBatch batch;
    // Asking for the generation counts as the batch's first look at the file, just as reading a
    // value does.
    seenInBatch = mrv::RegistryContentGeneration(HKEY_CURRENT_USER);
    EXPECT_NE(seenInBatch, afterOwnWrite) << "another process's change is seen";
    ASSERT_TRUE(writeInAnotherProcess(4));
    EXPECT_EQ(mrv::RegistryContentGeneration(HKEY_CURRENT_USER), seenInBatch)
        << "a batch keeps the contents its first look found";
  }
  // With the batch over, the file is checked again and the write of 4 shows.
  EXPECT_NE(mrv::RegistryContentGeneration(HKEY_CURRENT_USER), seenInBatch);

  mrv::RegistryDropCachesForTesting();
  // Whether rereading the same contents gives a new number is left open; it only has to stay the
  // same from then on.
  const uint64_t reread = mrv::RegistryContentGeneration(HKEY_CURRENT_USER);
  EXPECT_EQ(mrv::RegistryContentGeneration(HKEY_CURRENT_USER), reread);
  RegCloseKey(key);
}

TEST_F(RegistryStore, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  HKEY key = Create(HKEY_CURRENT_USER, kOptions);
  ASSERT_EQ(Set(key, u"v", REG_DWORD, {7, 0, 0, 0}), ERROR_SUCCESS);
  // Bytes added behind the end count as damage too, even though what comes before them is intact.
  const std::string file = m_folder + "/registry.dat";
  { std::ofstream(file, std::ios::binary | std::ios::app) << "tail"; }
  std::string before;
  {
    std::ifstream in(file, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Renaming a file needs write permission on its folder, so the store cannot set this one aside.
  ASSERT_EQ(chmod(m_folder.c_str(), 0555), 0);
  mrv::RegistryDropCachesForTesting();
  testing::internal::CaptureStderr();
  // Saving would replace the damaged file, the only copy of its contents, so the write is refused.
  EXPECT_EQ(Set(key, u"w", REG_DWORD, {8, 0, 0, 0}), ERROR_REGISTRY_CORRUPT);
  DWORD type;
  std::vector<BYTE> data;
  // The handle was opened while the key existed, and the empty store no longer has that key.
  EXPECT_EQ(Get(key, u"v", type, data), ERROR_KEY_DELETED);  // read as empty
  EXPECT_NE(testing::internal::GetCapturedStderr().find(file), std::string::npos);
  // Must come before TearDown, which could not delete anything from a folder without write
  // permission.
  ASSERT_EQ(chmod(m_folder.c_str(), 0700), 0);
  std::string after;
  {
    std::ifstream in(file, std::ios::binary);
    after.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Compares every byte, the added tail included.
  EXPECT_EQ(after, before);
  RegCloseKey(key);
}
