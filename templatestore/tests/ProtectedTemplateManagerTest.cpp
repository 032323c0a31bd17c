// Protected template copies: packing in place, unpacking into the private folder, the copy cache, and
// the paths where the zip component fails, is not ready or meets a hostile archive.
#include "ProtectedTemplateManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "TemplateDatabase.h"
#include "mvuRegistry.h"

#include "base/CFile.h"
#include "base/Registry.h"
#include "base/Time.h"

namespace {

namespace fs = std::filesystem;

// Delegates to libzip and counts the calls; can be told to fail compression or to answer not ready.
class CountingZip : public mrv::PasswordZip {
 public:
  // These switches can only take something away from the real component: with ready left true,
  // PasswordZip must still report itself ready, and compression can be made to fail but not to
  // succeed.
  bool ready = true;
  bool failCompress = false;
  // Counts the three archive operations but not IsReady. An unchanged count therefore shows that
  // the manager decided without opening the archive through the component.
  mutable int calls = 0;

  bool IsReady() const override { return ready && PasswordZip::IsReady(); }
  // The call is counted even when it is told to fail, and the failure comes before libzip is
  // reached, so this class itself leaves no partial archive.
  bool CompressFile(const CString& archive, const CString& file, const CString& entry,
                    const CString& password) override {
    ++calls;
    return !failCompress && PasswordZip::CompressFile(archive, file, entry, password);
  }
  bool ListEntries(const CString& archive, std::vector<CString>& names) override {
    ++calls;
    return PasswordZip::ListEntries(archive, names);
  }
  bool ExtractEntry(const CString& archive, const CString& entry, const CString& password,
                    const CString& output) override {
    ++calls;
    return PasswordZip::ExtractEntry(archive, entry, password, output);
  }
};

// The suite carries the class's name, so the class itself is reached as ProtectedManager.
using ProtectedManager = ::ProtectedTemplateManager;

// Gives each test a tree of its own: docs for the templates, run for the runtime folder where
// copies are unpacked, and reg for the settings. Two environment variables point the code there,
// so a test does not touch the user's own folders or settings.
class ProtectedTemplateManager : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mrv-protcopy-XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer itself, which is why it needs a writable
    // string and why m_root is taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    fs::create_directories(m_root + "/docs");
    fs::create_directories(m_root + "/run");
    // The XDG rules ask for a runtime folder that only its owner can enter, while
    // create_directories follows the umask and usually leaves it more open.
    fs::permissions(m_root + "/run", fs::perms::owner_all, fs::perm_options::replace);
    m_env.Set("XDG_RUNTIME_DIR", m_root + "/run");
    m_env.Set("MRV_REGISTRY_DIR", m_root + "/reg");
    // The registry keeps values in memory. Without this call, values cached from an earlier folder
    // could be used although the variable now names a new one.
    mrv::RegistryDropCachesForTesting();
  }
  void TearDown() override {
    // Some tests return with the clock still fixed, so it is released here for the next one. The
    // environment is put back before the registry cache is dropped, so the next read starts from
    // the restored folder. The error code overload keeps a failed removal from throwing.
    mrv::ClearCurrentTimeOverride();
    m_env.Restore();
    mrv::RegistryDropCachesForTesting();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  std::string Sys(const std::string& name) const { return m_root + "/docs/" + name; }
  CString Doc(const std::string& name) const { return CString::FromUtf8(Sys(name)); }
  void Write(const std::string& name, const std::string& content) const {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file when
    // Write returns. An existing file of that name is replaced.
    std::ofstream(Sys(name), std::ios::binary) << content;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds the path where copies are expected, with the effective user id in it: for user 1000 it
  // ends in run/mrvcosting-1000/ctmp. It has to follow the manager's own layout, or the counts and
  // path checks below would look in the wrong place.
  std::string ExtractionFolder() const {
    return m_root + "/run/mrvcosting-" + std::to_string(static_cast<unsigned long>(geteuid())) + "/ctmp";
  }
  // A folder that was never created counts as 0, so tests can ask before anything has been
  // extracted.
  size_t ExtractedCount() const {
    std::error_code ignored;
    if (!fs::exists(ExtractionFolder())) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(ExtractionFolder(), ignored), {}));
  }

  // A small real template database.
  void MakeDatabase(const std::string& name) const {
    // Creating a table makes SQLite write a real file with its header, which the manager uses to
    // tell a database from an archive. The stored 6 is the version that the Open calls at the end
    // of these tests pass.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Sys(name).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Template(version INTEGER); INSERT INTO Template VALUES(6);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  std::string m_root;

 private:
  storetest::ScopedEnvironment m_env;
};

TEST_F(ProtectedTemplateManager, ProtectLeavesOneEncryptedEntryUnderTheTemplateName) {
  MakeDatabase("Shop.mrvcts");
  // The bytes are read first because protecting puts the archive in place of the template under
  // the same name.
  const std::string original = ReadFile(Sys("Shop.mrvcts"));
  ProtectedManager manager;
  ASSERT_EQ(manager.ProtectTemplate(Doc("Shop.mrvcts")), 1);

  EXPECT_FALSE(fs::exists(Sys("Shop.zip")));
  int error = 0;
  // ZIP_CHECKCONS makes libzip test the archive's structure more strictly on opening, so a merely
  // readable file is not enough.
  zip_t* archive = zip_open(Sys("Shop.mrvcts").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr) << "not a zip archive";
  ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
  EXPECT_STREQ(zip_get_name(archive, 0, 0), "Shop.mrvcts");
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(archive, 0, 0, &st), 0);
  EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256);
  zip_file_t* entry = zip_fopen_index_encrypted(
      archive, 0, 0, ProtectedManager::GetArchivePassword().ToUtf8().c_str());
  ASSERT_NE(entry, nullptr);
  // The buffer has 16 bytes to spare. Were it exactly the original's size, an entry with extra
  // bytes at its end would be cut to fit and would look equal.
  std::string content(original.size() + 16, '\0');
  content.resize(static_cast<size_t>(zip_fread(entry, content.data(), content.size())));
  zip_fclose(entry);
  zip_discard(archive);
  EXPECT_EQ(content, original);

  struct stat info {};
  ASSERT_EQ(stat(Sys("Shop.mrvcts").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the owner may read a protected copy";
}

TEST_F(ProtectedTemplateManager, ProtectKeepsAUsersArchiveOfTheSameTitle) {
  MakeDatabase("Shop.mrvctm");
  // This file has the template's title with the extension of an archive, the obvious name for an
  // intermediate file. Protecting must neither overwrite nor delete it.
  Write("Shop.zip", "the user's own archive");
  ProtectedManager manager;
  ASSERT_EQ(manager.ProtectTemplate(Doc("Shop.mrvctm")), 1);
  EXPECT_EQ(ReadFile(Sys("Shop.zip")), "the user's own archive");
  std::vector<CString> names;
  ASSERT_TRUE(mrv::PasswordZip().ListEntries(Doc("Shop.mrvctm"), names));
  EXPECT_EQ(names, std::vector<CString>{CString(u"Shop.mrvctm")});
  // Two files are expected, the protected template and the user's own archive. A third would be an
  // intermediate that was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_root + "/docs"), {}), 2) << "no intermediate archive left";
}

TEST_F(ProtectedTemplateManager, FailingOrMissingComponentKeepsTheTemplate) {
  MakeDatabase("Shop.mrvcts");
  const std::string original = ReadFile(Sys("Shop.mrvcts"));

  auto failing = std::make_unique<CountingZip>();
  // The component says it is ready and then fails, so this covers a failure in the middle of the
  // work. The next case is refused before the work begins, which its count of 0 calls shows.
  failing->failCompress = true;
  ProtectedManager failingManager(std::move(failing));
  EXPECT_EQ(failingManager.ProtectTemplate(Doc("Shop.mrvcts")), 0);

  auto notReady = std::make_unique<CountingZip>();
  notReady->ready = false;
  // The manager takes over the component, so the plain pointer is fetched before the move. It
  // stays valid as long as that manager lives.
  CountingZip* notReadyView = notReady.get();
  ProtectedManager notReadyManager(std::move(notReady));
  EXPECT_EQ(notReadyManager.ProtectTemplate(Doc("Shop.mrvcts")), 0);
  EXPECT_EQ(notReadyView->calls, 0);

  // A manager may be built without a component; protecting then answers 0 like the other failures.
  ProtectedManager missing(nullptr);
  EXPECT_EQ(missing.ProtectTemplate(Doc("Shop.mrvcts")), 0);

  // After three refusals the template has its old bytes and is the only file in the folder, so the
  // original is not given up until the archive is complete.
  EXPECT_EQ(ReadFile(Sys("Shop.mrvcts")), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_root + "/docs"), {}), 1);
}

TEST_F(ProtectedTemplateManager, NotReadyComponentExtractsNothing) {
  MakeDatabase("Shop.mrvcts");
  // A manager with the usual component makes a real protected copy first. The refusal below is
  // then due to readiness and not to the file.
  ProtectedManager good;
  ASSERT_EQ(good.ProtectTemplate(Doc("Shop.mrvcts")), 1);

  auto notReady = std::make_unique<CountingZip>();
  notReady->ready = false;
  ProtectedManager manager(std::move(notReady));
  // The marker text shows whether the output was touched: a failed extraction must leave the
  // caller's string alone. The failure is not recorded as an extracted path either.
  CString out = u"unchanged";
  EXPECT_EQ(manager.ExtractTemplate(Doc("Shop.mrvcts"), out), 0);
  EXPECT_EQ(out, CString(u"unchanged"));
  EXPECT_EQ(manager.GetExtractedPath(Doc("Shop.mrvcts")), CString());
}

// A database is known by its first bytes, without the archive reader's search of its tail.
TEST_F(ProtectedTemplateManager, PlainDatabaseIsNotExtracted) {
  MakeDatabase("Plain.mrvctm");
  auto zip = std::make_unique<CountingZip>();
  CountingZip* counter = zip.get();
  ProtectedManager manager(std::move(zip));
  CString out = u"unchanged";
  EXPECT_EQ(manager.ExtractTemplate(Doc("Plain.mrvctm"), out), 0);
  // The result 0 means "not extracted" for a plain database and for a file that does not exist; a
  // count of 0 shows that the database was recognised without the component.
  EXPECT_EQ(counter->calls, 0);
  EXPECT_EQ(manager.ExtractTemplate(Doc("Missing.mrvctm"), out), 0);
  EXPECT_EQ(out, CString(u"unchanged"));
  EXPECT_EQ(ExtractedCount(), 0u);
}

// The opener's mark spares only the second look at the file it just checked, by the manager that checked
// it, while the mark lives; everything else is looked at as before.
TEST_F(ProtectedTemplateManager, PlainFileScopeSparesOnlyTheMarkedFile) {
  // Neither a database nor an archive: only the archive reader can tell.
  Write("Plain.mrvctm", "plain text");
  // Same content as the marked file, so only the path can make the difference between the two.
  Write("Other.mrvctm", "plain text");
  auto zip = std::make_unique<CountingZip>();
  CountingZip* counter = zip.get();
  ProtectedManager manager(std::move(zip));
  auto otherZip = std::make_unique<CountingZip>();
  CountingZip* otherCounter = otherZip.get();
  ProtectedManager other(std::move(otherZip));
  const CString plain = Doc("Plain.mrvctm");
  CString out;
  {
    // The mark joins one manager with one path. The marked file costs no call, the other file
    // costs this manager one, and the same file asked of the other manager costs that one a call
    // too.
    ProtectedManager::PlainFileScope scope(manager, plain);
    EXPECT_EQ(manager.ExtractTemplate(plain, out), 0);
    EXPECT_EQ(counter->calls, 0);
    EXPECT_EQ(manager.ExtractTemplate(Doc("Other.mrvctm"), out), 0);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(other.ExtractTemplate(plain, out), 0);
    EXPECT_EQ(otherCounter->calls, 1);
    {
      // A second mark for the other manager is set inside the first, so marks must nest: while it
      // lives, that manager's count stays at 1.
      ProtectedManager::PlainFileScope inner(other, plain);
      EXPECT_EQ(other.ExtractTemplate(plain, out), 0);
      EXPECT_EQ(otherCounter->calls, 1);
    }
    // With the inner mark gone the other manager looks again and reaches 2. The outer mark must
    // have survived the end of the inner one, so the first manager still stands at 1.
    EXPECT_EQ(other.ExtractTemplate(plain, out), 0);
    EXPECT_EQ(otherCounter->calls, 2);
    EXPECT_EQ(manager.ExtractTemplate(plain, out), 0);
    EXPECT_EQ(counter->calls, 1);
  }
  // Now the outer mark is gone as well, and the same file costs a call again, which takes the
  // count from 1 to 2.
  EXPECT_EQ(manager.ExtractTemplate(plain, out), 0);
  EXPECT_EQ(counter->calls, 2);
}

TEST_F(ProtectedTemplateManager, ExtractRoundTripAndCache) {
  MakeDatabase("Shop.mrvcts");
  const std::string original = ReadFile(Sys("Shop.mrvcts"));
  auto zip = std::make_unique<CountingZip>();
  CountingZip* counter = zip.get();
  ProtectedManager manager(std::move(zip));
  ASSERT_EQ(manager.ProtectTemplate(Doc("Shop.mrvcts")), 1);

  // A fixed clock makes the name of the copy predictable. The parts are joined without leading
  // zeros: 2024, 3, 5, 9, 7 and 2 give 202435972.
  mrv::SetCurrentTimeOverride(CTime(2024, 3, 5, 9, 7, 2).GetTime());
  CString copy;
  ASSERT_EQ(manager.ExtractTemplate(Doc("Shop.mrvcts"), copy), 1);
  EXPECT_EQ(copy.ToUtf8(), ExtractionFolder() + "/202435972");
  EXPECT_EQ(ReadFile(copy.ToUtf8()), original);
  struct stat info {};
  ASSERT_EQ(stat(copy.ToUtf8().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The cache finds the source in any letter case.
  CString upper = Doc("Shop.mrvcts");
  upper.MakeUpper();
  EXPECT_EQ(manager.GetExtractedPath(upper), copy);
  EXPECT_EQ(manager.GetExtractedPath(Doc("Other.mrvcts")), CString());

  // Opening the extracted copy again is recognised at once, without touching the component.
  const int callsBefore = counter->calls;
  CString again;
  CString copyUpper = copy;
  copyUpper.MakeUpper();
  EXPECT_EQ(manager.ExtractTemplate(copyUpper, again), 1);
  // The answer is the path in the caller's own spelling, not the recorded one. A copy that is
  // already extracted is thus passed through and not extracted a second time.
  EXPECT_EQ(again, copyUpper);
  EXPECT_EQ(counter->calls, callsBefore);
  CString empty = u"unchanged";
  EXPECT_EQ(manager.ExtractTemplate(CString(), empty), 0);
}

TEST_F(ProtectedTemplateManager, ExtractionsInTheSameSecondGetTheirOwnFiles) {
  MakeDatabase("A.mrvcts");
  MakeDatabase("B.mrvcts");
  // Both databases come from the same SQL, so one byte is added to B; otherwise a copy of the
  // wrong source could not be told from the right one.
  Write("B.mrvcts", ReadFile(Sys("B.mrvcts")) + "B");  // distinguishable content
  const std::string contentA = ReadFile(Sys("A.mrvcts"));
  const std::string contentB = ReadFile(Sys("B.mrvcts"));
  ProtectedManager manager;
  ASSERT_EQ(manager.ProtectTemplate(Doc("A.mrvcts")), 1);
  ASSERT_EQ(manager.ProtectTemplate(Doc("B.mrvcts")), 1);

  // With the clock standing still the three extractions get the same stamp. The first takes it
  // plain, and the others get _1 and _2. Extracting A again makes a new file even though a copy of
  // A is already recorded.
  mrv::SetCurrentTimeOverride(CTime(2024, 12, 31, 23, 59, 58).GetTime());
  CString first, second, third;
  ASSERT_EQ(manager.ExtractTemplate(Doc("A.mrvcts"), first), 1);
  ASSERT_EQ(manager.ExtractTemplate(Doc("B.mrvcts"), second), 1);
  ASSERT_EQ(manager.ExtractTemplate(Doc("A.mrvcts"), third), 1);
  EXPECT_EQ(first.ToUtf8(), ExtractionFolder() + "/20241231235958");
  EXPECT_EQ(second.ToUtf8(), ExtractionFolder() + "/20241231235958_1");
  EXPECT_EQ(third.ToUtf8(), ExtractionFolder() + "/20241231235958_2");
  EXPECT_EQ(ReadFile(first.ToUtf8()), contentA);
  EXPECT_EQ(ReadFile(second.ToUtf8()), contentB);
  EXPECT_EQ(ReadFile(third.ToUtf8()), contentA);
  // The first extraction of a source stays the recorded one.
  EXPECT_EQ(manager.GetExtractedPath(Doc("A.mrvcts")), first);
}

TEST_F(ProtectedTemplateManager, HostileOrDamagedArchivesAreRefused) {
  // The bad archives below are made with the right password, so it is the entry's name that gets
  // them refused and not a failed decryption.
  const CString password = ProtectedManager::GetArchivePassword();
  mrv::PasswordZip zip;
  Write("db", "SQLite format 3");
  struct Case {
    const char* file;
    const char16_t* entry;  // null: the file is made by the case's own code below
    const char* why;
  };
  const Case cases[] = {
      {"up.mrvcts", u"../up.mrvcts", "climbs out of the folder"},
      {"abs.mrvcts", u"/tmp/abs.mrvcts", "absolute name"},
      {"back.mrvcts", u"..\\back.mrvcts", "Windows separator"},
      {"sub.mrvcts", u"sub/sub.mrvcts", "in a subfolder"},
      {"kind.mrvcts", u"kind.mrvctm", "entry of another kind"},
      {"none", u"none.mrvcts", "not named for the source's kind"},
  };
  ProtectedManager manager;
  for (const Case& c : cases) {
    ASSERT_TRUE(zip.CompressFile(Doc(c.file), Doc("db"), c.entry, password)) << c.why;
    CString out = u"unchanged";
    EXPECT_EQ(manager.ExtractTemplate(Doc(c.file), out), 0) << c.why;
    EXPECT_EQ(out, CString(u"unchanged")) << c.why;
  }

  // Two entries: only a one-entry archive is a protected copy.
  int error = 0;
  zip_t* two = zip_open(Sys("two.mrvcts").c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  ASSERT_NE(two, nullptr);
  for (const char* name : {"two.mrvcts", "extra.mrvcts"}) {
    // The last argument tells libzip not to free the buffer. The data is read only when the
    // archive is closed, so it has to live until then, as a string literal does.
    zip_source_t* source = zip_source_buffer(two, "x", 1, 0);
    ASSERT_GE(zip_file_add(two, name, source, 0), 0);
  }
  // libzip writes the file here; before this call two.mrvcts does not exist as an archive.
  ASSERT_EQ(zip_close(two), 0);
  // No entries at all: an end-of-directory record alone.
  Write("empty.mrvcts", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // Made with another password.
  ASSERT_TRUE(zip.CompressFile(Doc("other.mrvcts"), Doc("db"), u"other.mrvcts", u"not our password"));
  // Cut short.
  MakeDatabase("Cut.mrvcts");
  ASSERT_EQ(manager.ProtectTemplate(Doc("Cut.mrvcts")), 1);
  const std::string whole = ReadFile(Sys("Cut.mrvcts"));
  // The record that ends a zip archive is 22 bytes long when it has no comment. Cutting 30 bytes
  // removes it together with a piece of the directory before it, so the list of entries cannot be
  // read.
  Write("Cut.mrvcts", whole.substr(0, whole.size() - 30));

  for (const char* file : {"two.mrvcts", "empty.mrvcts", "other.mrvcts", "Cut.mrvcts"}) {
    CString out = u"unchanged";
    EXPECT_EQ(manager.ExtractTemplate(Doc(file), out), 0) << file;
    EXPECT_EQ(out, CString(u"unchanged")) << file;
  }
  // Counts over the whole test: neither the six bad names nor the four damaged archives may leave
  // a file in the extraction folder, not even a partly written one.
  EXPECT_EQ(ExtractedCount(), 0u) << "a refused archive leaves nothing behind";
  EXPECT_FALSE(fs::exists(m_root + "/run/up.mrvcts"));
  EXPECT_FALSE(fs::exists("/tmp/abs.mrvcts"));
}

TEST_F(ProtectedTemplateManager, PasswordSettingOverridesTheDefault) {
  // Read before the setting is written, because it is needed twice below: to show that it no
  // longer opens the archive, and that it returns once the setting is emptied.
  const CString builtIn = ProtectedManager::GetArchivePassword();
  EXPECT_FALSE(builtIn.IsEmpty());
  MakeDatabase("Shop.mrvcts");
  mvuWriteRegistryString(u"Protected Copy Password", u"site password", u"Software\\Morvane\\Ratebook Store");
  // The password is looked up on each call, so a changed setting counts at once. It also means
  // that copies protected under one setting do not open under another.
  EXPECT_EQ(ProtectedManager::GetArchivePassword(), CString(u"site password"));

  ProtectedManager manager;
  ASSERT_EQ(manager.ProtectTemplate(Doc("Shop.mrvcts")), 1);
  mrv::PasswordZip zip;
  // The first attempt must fail and the second succeed on the same archive, which shows that the
  // setting replaces the built-in password and is not merely accepted beside it.
  EXPECT_FALSE(zip.ExtractEntry(Doc("Shop.mrvcts"), u"Shop.mrvcts", builtIn, Doc("check")));
  EXPECT_TRUE(zip.ExtractEntry(Doc("Shop.mrvcts"), u"Shop.mrvcts", u"site password", Doc("check")));
  CString out;
  EXPECT_EQ(manager.ExtractTemplate(Doc("Shop.mrvcts"), out), 1);

  // An empty setting does not turn protection off.
  mvuWriteRegistryString(u"Protected Copy Password", u"", u"Software\\Morvane\\Ratebook Store");
  EXPECT_EQ(ProtectedManager::GetArchivePassword(), builtIn);
}

TEST_F(ProtectedTemplateManager, FileWithoutTemplateExtensionKeepsItsTitle) {
  Write("notes.db", "SQLite format 3");
  Write("taken.db", "SQLite format 3");
  Write("taken", "someone else's file");
  ProtectedManager manager;
  // Without one of the template extensions the result takes the title alone: notes.db becomes
  // notes, and the original is gone. The entry inside keeps the full old name. For taken.db the
  // target would be taken, which already exists.
  ASSERT_EQ(manager.ProtectTemplate(Doc("notes.db")), 1);
  EXPECT_FALSE(fs::exists(Sys("notes.db")));
  std::vector<CString> names;
  ASSERT_TRUE(mrv::PasswordZip().ListEntries(Doc("notes"), names));
  EXPECT_EQ(names, std::vector<CString>{CString(u"notes.db")});

  // The rename target exists: the file error comes out, and both files stay as they were.
  bool thrown = false;
  // These exceptions are thrown as pointers, and the one who catches them has to call Delete. The
  // type is therefore tested first, since e may not be used after that.
  try {
    manager.ProtectTemplate(Doc("taken.db"));
  } catch (CException* e) {
    thrown = dynamic_cast<CFileException*>(e) != nullptr;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(ReadFile(Sys("taken.db")), "SQLite format 3");
  EXPECT_EQ(ReadFile(Sys("taken")), "someone else's file");
  EXPECT_FALSE(fs::exists(Sys("taken.zip")));
}

TEST_F(ProtectedTemplateManager, TemplateExtensionAndTimeStamp) {
  // The extension is matched in lower case only and need not stand at the end: Shop.mrvctc.bak
  // still gives .mrvctc, while Shop.MRVCTS gives nothing. The folder mrvctm has no dot before it
  // and does not count as an extension.
  const struct {
    const char16_t* path;
    const char16_t* extension;
  } cases[] = {
      {u"C:\\T\\Shop.mrvcts", u".mrvcts"},  {u"/t/Mill.mrvctm", u".mrvctm"},
      {u"/t/Weld.mrvctc", u".mrvctc"},      {u"/mrvctm/Shop.mrvcts", u".mrvcts"},
      {u"/t/Shop.MRVCTS", u""},             {u"/t/Shop.mrvctc.bak", u".mrvctc"},
      {u"/t/plain.db", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProtectedManager::GetTemplateExtension(c.path), CString(c.extension)) << CString(c.path);
  }
  mrv::SetCurrentTimeOverride(CTime(2024, 3, 5, 9, 7, 2).GetTime());
  // Without leading zeros different dates can give the same stamp: January 11 and November 1 of
  // 2024 both start with 2024111. The stamp alone therefore does not make a file name unique, and
  // a name already taken needs its suffix.
  EXPECT_EQ(ProtectedManager::GetTimeStamp(), CString(u"202435972"));
  mrv::SetCurrentTimeOverride(CTime(2026, 11, 20, 0, 0, 0).GetTime());
  EXPECT_EQ(ProtectedManager::GetTimeStamp(), CString(u"20261120000"));
  mrv::ClearCurrentTimeOverride();
}

// A plaintext copy lives only while its template is open; copies of processes that ended without
// removing them go when the next manager starts, while copies a live process holds, and copies too new
// to have been locked yet, stay.
TEST_F(ProtectedTemplateManager, CopiesGoWhenTheirTemplateClosesAndLeftoversWhenTheNextStarts) {
  MakeDatabase("Shop.mrvcts");
  {
    // Declared before the databases that receive its address, so it is destroyed after them and is
    // still there when they close and give up their copies.
    ProtectedManager manager;
    ASSERT_EQ(manager.ProtectTemplate(Doc("Shop.mrvcts")), 1);
    Weldment::TemplateDatabase db;
    db.Open(Doc("Shop.mrvcts"), Weldment::OpenRead, 6, &manager);
    EXPECT_EQ(ExtractedCount(), 1u);
    db.Close();
    EXPECT_EQ(ExtractedCount(), 0u);
    // A second template of the same source, opened a second later while the first is open, gets a
    // copy of its own that is not the recorded one; it goes with its template all the same.
    mrv::SetCurrentTimeOverride(CTime(2024, 3, 5, 9, 7, 2).GetTime());
    Weldment::TemplateDatabase first;
    first.Open(Doc("Shop.mrvcts"), Weldment::OpenRead, 6, &manager);
    mrv::SetCurrentTimeOverride(CTime(2024, 3, 5, 9, 7, 3).GetTime());
    CString second;
    ASSERT_EQ(manager.ExtractTemplate(Doc("Shop.mrvcts"), second), 1);
    EXPECT_NE(second, manager.GetExtractedPath(Doc("Shop.mrvcts")));
    Weldment::TemplateDatabase other;
    other.Open(second, Weldment::OpenRead, 6, &manager);
    EXPECT_EQ(ExtractedCount(), 2u);
    other.Close();
    first.Close();
    mrv::ClearCurrentTimeOverride();
    EXPECT_EQ(ExtractedCount(), 0u);
  }

  const std::string folder = ExtractionFolder();
  fs::create_directories(folder);
  // Writes the file among the documents, moves it into the extraction folder and sets its times
  // back one hour. The times come last because writing the file would set them to now.
  auto age = [&](const std::string& name) {
    Write(name, "plaintext");
    fs::rename(Sys(name), folder + "/" + name);
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    utimes((folder + "/" + name).c_str(), old);
  };
  // Three leftovers, one for each outcome: old and unlocked, old and locked below, and new and
  // unlocked. Only the first meets both conditions for removal.
  age("20240101101010");
  age("20240101101011");
  Write("20240101101012", "plaintext");
  fs::rename(Sys("20240101101012"), folder + "/20240101101012");
  // A flock lock belongs to this opening of the file and conflicts with an exclusive lock taken
  // through another one, even within the same process. The test can therefore play the part of a
  // second, live process.
  const int held = open((folder + "/20240101101011").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  // Building the manager is what clears the leftovers, so the files and the lock must be in place
  // before this line.
  ProtectedManager next;
  EXPECT_FALSE(fs::exists(folder + "/20240101101010")) << "left by an ended process";
  EXPECT_TRUE(fs::exists(folder + "/20240101101011")) << "held by a live one";
  EXPECT_TRUE(fs::exists(folder + "/20240101101012")) << "too new to judge";
  // Closing the descriptor releases the lock, so it has to stay open until the checks are done.
  close(held);
}

}  // namespace
