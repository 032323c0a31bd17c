// Password-protected single-file archives: round trip, encryption method, refusals and damaged input.
#include "zip/PasswordZip.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <zip.h>

#include <gtest/gtest.h>

namespace {

// Gives a test its own temporary folder, removed with its contents when the test ends. Sys and
// Path name the same file: Sys as a std::string for the standard library and raw libzip calls,
// Path as the CString that PasswordZip takes.
class Scratch {
 public:
  Scratch() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and m_root
    // can be taken only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-zip-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    m_root = pattern;
  }
  ~Scratch() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  std::string Sys(const std::string& name) const { return m_root + "/" + name; }
  CString Path(const std::string& name) const { return CString::FromUtf8(Sys(name)); }
  void Write(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so the next call
    // sees the complete file. Existing content is replaced.
    std::ofstream(Sys(name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, so an empty result alone does not
    // show that the file exists.
    std::ifstream in(Sys(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string m_root;
};

// 15 + 5000 + 3 = 5018 bytes, less than the 64 KiB buffer in CopyEntry.
const std::string kContent = std::string("SQLite format 3") + std::string(5000, '\x07') + "end";

TEST(PasswordZip, RoundTripKeepsOneEncryptedEntry) {
  Scratch dir;
  dir.Write("Shop.mrvcts", kContent);
  mrv::PasswordZip zip;
  ASSERT_TRUE(zip.IsReady());
  ASSERT_TRUE(zip.CompressFile(dir.Path("Shop.zip"), dir.Path("Shop.mrvcts"), u"Shop.mrvcts", u"secret"));

  std::vector<CString> names;
  ASSERT_TRUE(zip.ListEntries(dir.Path("Shop.zip"), names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], CString(u"Shop.mrvcts"));

  int error = 0;
  // Opens the archive with libzip directly, so the encryption check does not depend on
  // PasswordZip's own reading code.
  zip_t* raw = zip_open(dir.Sys("Shop.zip").c_str(), ZIP_RDONLY, &error);
  ASSERT_NE(raw, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat_index(raw, 0, 0, &st), 0);
  EXPECT_EQ(st.encryption_method, ZIP_EM_AES_256);
  // Without the password the content cannot be read.
  EXPECT_EQ(zip_fopen_index(raw, 0, 0), nullptr);
  zip_discard(raw);

  ASSERT_TRUE(zip.ExtractEntry(dir.Path("Shop.zip"), u"Shop.mrvcts", u"secret", dir.Path("out")));
  EXPECT_EQ(dir.Read("out"), kContent);
  // The mode passed to open counts only when the file is created, so this check needs "out" to be
  // absent before the extraction.
  struct stat out {};
  ASSERT_EQ(stat(dir.Sys("out").c_str(), &out), 0);
  EXPECT_EQ(out.st_mode & 0777, 0600u);
}

// The name is converted to UTF-8 when stored, back when listed, and to UTF-8 again when
// ExtractEntry looks it up, so all three conversions have to agree.
TEST(PasswordZip, NonAsciiEntryNameRoundTrips) {
  Scratch dir;
  dir.Write("in", kContent);
  mrv::PasswordZip zip;
  const CString name(u"Bl\u00e9ch \u00d8 10.mrvcts");
  ASSERT_TRUE(zip.CompressFile(dir.Path("a.zip"), dir.Path("in"), name, u"pw"));
  std::vector<CString> names;
  ASSERT_TRUE(zip.ListEntries(dir.Path("a.zip"), names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], name);
  EXPECT_TRUE(zip.ExtractEntry(dir.Path("a.zip"), name, u"pw", dir.Path("out")));
}

TEST(PasswordZip, WrongPasswordOrMissingEntryLeavesEmptyOutput) {
  Scratch dir;
  dir.Write("in", kContent);
  mrv::PasswordZip zip;
  ASSERT_TRUE(zip.CompressFile(dir.Path("a.zip"), dir.Path("in"), u"in", u"right"));
  // Old content makes the empty result below meaningful: ExtractEntry has to clear a file that
  // already held something.
  dir.Write("out", "old");
  EXPECT_FALSE(zip.ExtractEntry(dir.Path("a.zip"), u"in", u"wrong", dir.Path("out")));
  EXPECT_EQ(dir.Read("out"), "");
  // The name lookup fails before the output is opened, so "out2" is not even created.
  EXPECT_FALSE(zip.ExtractEntry(dir.Path("a.zip"), u"other", u"right", dir.Path("out2")));
  EXPECT_FALSE(std::filesystem::exists(dir.Sys("out2")));
}

TEST(PasswordZip, CompressRefusesAnExistingArchiveOrMissingFile) {
  Scratch dir;
  dir.Write("in", kContent);
  dir.Write("a.zip", "the user's own file");
  mrv::PasswordZip zip;
  EXPECT_FALSE(zip.CompressFile(dir.Path("a.zip"), dir.Path("in"), u"in", u"pw"));
  EXPECT_EQ(dir.Read("a.zip"), "the user's own file");
  // Whichever libzip step reports the missing input, CompressFile discards the archive instead of
  // completing it, so nothing appears under the final name.
  EXPECT_FALSE(zip.CompressFile(dir.Path("b.zip"), dir.Path("missing"), u"missing", u"pw"));
  EXPECT_FALSE(std::filesystem::exists(dir.Sys("b.zip")));
}

TEST(PasswordZip, PlainOrDamagedFilesAreNotArchives) {
  Scratch dir;
  dir.Write("in", kContent);
  mrv::PasswordZip zip;
  ASSERT_TRUE(zip.CompressFile(dir.Path("good.zip"), dir.Path("in"), u"in", u"pw"));
  const std::string good = dir.Read("good.zip");
  // The zip directory sits at the end of the file, so the first half alone cannot be opened as an
  // archive.
  dir.Write("cut.zip", good.substr(0, good.size() / 2));
  std::string flipped = good;
  flipped[flipped.size() / 3] ^= 0x5a;  // inside the encrypted data
  dir.Write("flipped.zip", flipped);

  std::vector<CString> names;
  EXPECT_FALSE(zip.ListEntries(dir.Path("in"), names));
  EXPECT_FALSE(zip.ListEntries(dir.Path("cut.zip"), names));
  EXPECT_FALSE(zip.ListEntries(dir.Path("nothing.zip"), names));
  // ListEntries collects into a local vector and moves it to the caller only on success, so three
  // failures leave this one untouched.
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(zip.ExtractEntry(dir.Path("cut.zip"), u"in", u"pw", dir.Path("out")));
  // The damage lies in the entry's data and not in the directory, so it is the entry that fails,
  // after the output has been opened and truncated.
  EXPECT_FALSE(zip.ExtractEntry(dir.Path("flipped.zip"), u"in", u"pw", dir.Path("out")));
  EXPECT_EQ(dir.Read("out"), "");
}

}  // namespace

// Unpacking is bounded: an entry that states more than the cap writes nothing, and one that holds more
// than it states (a 65 KB archive once wrote 64 MiB) stops at its stated size and leaves the output
// empty. An entry stored without encryption, as the corpus's plain copy, is still read.
TEST(PasswordZip, ExtractionStopsAtTheCapAndAtTheStatedSize) {
  Scratch dir;
  const char* root = std::getenv("MRV_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  struct Case {
    const char* input;
    bool extracted;
  } cases[] = {
      {"fault5-states-1GiB.mrvctm", false},
      {"fault5-understates-64MiB.mrvctm", false},
      {"plain-entry.mrvctm", true},
  };
  mrv::PasswordZip zip;
  for (const Case& c : cases) {
    const CString archive = CString::FromUtf8(std::string(root) + "/fuzz/corpus/protected_copy/" + c.input);
    // Rewritten for each case, so an empty result comes from this extraction and not from the one
    // before.
    dir.Write("out", "old");
    // An entry over the 256 MiB cap is never opened, yet the output has already been truncated by
    // then. One that overruns its stated size fails in CopyEntry, and ftruncate then removes
    // whatever was written.
    EXPECT_EQ(zip.ExtractEntry(archive, u"Shop.mrvctm", u"any", dir.Path("out")), c.extracted) << c.input;
    const std::string out = dir.Read("out");
    if (c.extracted) {
      // 15 is the length of the expected prefix; the rest of the content is not compared.
      EXPECT_EQ(out.substr(0, 15), "SQLite format 3") << c.input;
    } else {
      EXPECT_EQ(out, "") << c.input;
    }
  }
}
