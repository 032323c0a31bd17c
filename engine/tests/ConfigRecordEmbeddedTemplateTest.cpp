// The embedded template copy of a configuration record and the checks on what comes from a document:
// byte counts, the temporary file and its template checks, template paths, extraction targets.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "../../common/tests/FakeArchiveStream.h"
#include "CountingTemplateManager.h"
#include "EmbeddedTemplate.h"
#include "FakePartDocument.h"
#include "TemplateReadSharing.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"

namespace recordtest::embedded_template_test {

using Weldment::CopyToNewFile;
using Weldment::CostingReadProblem;
using Weldment::ExtractionTarget;
using Weldment::ForgetCheckedTemplateCopies;
using Weldment::IsConfiguredTemplatePath;
using Weldment::IsPathInsideTemplateFolders;
using Weldment::kEmbeddedTemplateByteCap;
using Weldment::EmbeddedTemplateBytes;
using Weldment::ReadEmbeddedTemplateBytes;
using Weldment::ReadEmbeddedTemplateBytesInPlace;
using Weldment::RemoveEmbeddedTemplateFile;
using Weldment::SafeFileNameComponent;
using Weldment::StoreEmbeddedTemplate;
using Weldment::WriteEmbeddedTemplateBytes;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int32_t> ints, size_t extra = 0) {
  std::vector<uint8_t> bytes(ints.size() * 4 + extra, 0x5a);
  size_t at = 0;
  for (int32_t value : ints) {
    std::memcpy(bytes.data() + at, &value, 4);
    at += 4;
  }
  return bytes;
}

std::string ReadFile(const CString& path) {
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ReadEmbeddedTemplateBytes, CountsAreCheckedBeforeAnythingIsTaken) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    bool fails;
    size_t size;
  } cases[] = {
      {"no copy", Bytes({0}), false, 0},
      {"three bytes", Bytes({3}, 3), false, 3},
      {"negative count", Bytes({-1}, 8), true, 0},
      {"count beyond the stream", Bytes({100}, 99), true, 0},
      {"count above the cap", Bytes({kEmbeddedTemplateByteCap + 1}), true, 0},
      {"no count at all", {}, true, 0},
  };
  for (const bool inPlace : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (inPlace ? ", in place" : ""));
      // Values enough ahead of the copy that the reader reads the stream in place.
      std::vector<uint8_t> bytes(inPlace ? 400 : 0, 0);
      bytes.insert(bytes.end(), c.stream.begin(), c.stream.end());
      CComPtr<MemoryStream> stream = MemoryStream::Create(bytes.data(), bytes.size());
      mvuStreamReader reader(stream);
      for (int i = 0; inPlace && i < 100; ++i) {
        int skipped = 0;
        reader >> skipped;
      }
      auto read = [&] {
        return inPlace ? ReadEmbeddedTemplateBytesInPlace(reader).View().size() : ReadEmbeddedTemplateBytes(reader).size();
      };
      if (c.fails) {
        EXPECT_THROW(read(), mvuStreamReader::mvuReadError);
      } else {
        EXPECT_EQ(read(), c.size);
      }
    }
  }
  CostingReadProblem::Take();
}

// From a memory stream read in place the copy is left where it lies, the reader moved past it; from any
// other stream (or before the reader reads ahead) it is read into a buffer of its own. Both give the
// bytes, and the value after the copy reads the same.
TEST(ReadEmbeddedTemplateBytes, ACopyInAMemoryStreamIsLeftInPlace) {
  const std::vector<uint8_t> copy = Bytes({1, 2, 3}, 5);
  for (const int leading : {0, 100}) {
    SCOPED_TRACE(leading);
    std::vector<uint8_t> bytes;
    {
      CComPtr<MemoryStream> written = MemoryStream::Create();
      mvuStreamWriter writer(written);
      for (int i = 0; i < leading; ++i) writer << i;
      WriteEmbeddedTemplateBytes(writer, copy);
      writer << 77;
      writer.Flush();
      bytes = written->Bytes();
    }
    CComPtr<MemoryStream> stream = MemoryStream::Create(bytes.data(), bytes.size());
    mvuStreamReader reader(stream);
    for (int i = 0; i < leading; ++i) {
      int value = -1;
      reader >> value;
      ASSERT_EQ(value, i);
    }
    const EmbeddedTemplateBytes read = ReadEmbeddedTemplateBytesInPlace(reader);
    EXPECT_EQ(read.inPlace != nullptr, leading > 0);
    EXPECT_EQ(std::vector<uint8_t>(read.View().begin(), read.View().end()), copy);
    int after = 0;
    reader >> after;
    EXPECT_EQ(after, 77);
  }
}

// A stream that cannot tell its size passes the count check: its bytes are then asked for a chunk at a
// time, so a count it cannot back buys no large buffer, and a whole copy still reads.
TEST(ReadEmbeddedTemplateBytes, AStreamOfUnknownSizeIsReadAChunkAtATime) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole copy" : "count beyond the stream");
    const int32_t count = whole ? 3000000 : 30000000;
    FakeArchiveStream stream(Bytes({count}, whole ? static_cast<size_t>(count) : 100));
    stream.statFails = true;
    mvuStreamReader reader(&stream);
    if (whole) {
      EXPECT_EQ(ReadEmbeddedTemplateBytes(reader).size(), static_cast<size_t>(count));
    } else {
      EXPECT_THROW(ReadEmbeddedTemplateBytes(reader), mvuStreamReader::mvuReadError);
    }
    EXPECT_LE(*std::max_element(stream.readsAsked.begin(), stream.readsAsked.end()), 1024u * 1024u);
  }
  CostingReadProblem::Take();
}

TEST(WriteEmbeddedTemplateBytes, CountThenBytesAndZeroForNone) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    mvuStreamWriter writer(stream);
    WriteEmbeddedTemplateBytes(writer, {});
    WriteEmbeddedTemplateBytes(writer, {1, 2, 3});
  }
  EXPECT_EQ(stream->Bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
}

TEST(StoreEmbeddedTemplate, ACopyBecomesAPrivateCheckedTemplateFile) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"), {1, 2});
  const std::vector<uint8_t> bytes = env.ReducedCopy(env.File("shop.mrvctc"), {2});
  ASSERT_FALSE(bytes.empty());

  const CString path = StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_TRUE(path.Right(7) == u".mrvctc") << path;
  EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));
  struct stat info {};
  ASSERT_EQ(::lstat(path.ToUtf8().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(env.TemporaryFiles().size(), 1u);
}

// Bytes that are not a usable template of the kind: a read error naming the document and the problem,
// and no file left behind.
TEST(StoreEmbeddedTemplate, BadBytesAreAReadErrorAndLeaveNoFile) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"));
  const std::vector<uint8_t> multibody = env.ReducedCopy(env.File("shop.mrvctc"));
  std::vector<uint8_t> damaged = multibody;
  damaged.resize(damaged.size() / 3);
  const std::string text = "this is not a database at all, only some text that came with a document";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t kind;
    int32_t versionLimit;
    const char16_t* problem;
  } cases[] = {
      {"plain text", std::vector<uint8_t>(text.begin(), text.end()), 2, 5, u"cannot be read"},
      {"a cut database", damaged, 2, 5, u"cannot be read"},
      {"a multibody copy read as machining", multibody, 1, 6, u"not a template of its kind"},
      {"a version at the limit", multibody, 2, 0, u"unsupported version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CostingReadProblem::Scope scope(u"/parts/Bracket.mrvprt");
    EXPECT_THROW(StoreEmbeddedTemplate(c.bytes, c.kind, u"mrvctc", c.versionLimit), mvuStreamReader::mvuReadError);
    const CString problem = CostingReadProblem::Take();
    EXPECT_EQ(problem.Find(u"/parts/Bracket.mrvprt: "), 0) << problem;
    EXPECT_GE(problem.Find(c.problem), 0) << problem;
    EXPECT_TRUE(env.TemporaryFiles().empty());
  }
}

TEST(StoreEmbeddedTemplate, WithoutATemplateManagerNothingIsKept) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"));
  const std::vector<uint8_t> bytes = env.ReducedCopy(env.File("shop.mrvctc"));
  env.bridge.manager.reset();
  EXPECT_THROW(StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5), mvuStreamReader::mvuReadError);
  EXPECT_EQ(CostingReadProblem::Take(), u"the costing data: no template manager to check the embedded template");
  EXPECT_TRUE(env.TemporaryFiles().empty());
}

// Bytes that passed their checks come again (every part of one template version carries the same copy):
// they get a new file of their own, not opened again. Any other bytes, checks or manager are checked, and a
// copy refused is never taken as checked.
TEST(StoreEmbeddedTemplate, BytesCheckedBeforeAreWrittenWithoutASecondCheck) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"), {1, 2});
  const std::vector<uint8_t> bytes = env.ReducedCopy(env.File("shop.mrvctc"), {1});
  const std::vector<uint8_t> other = env.ReducedCopy(env.File("shop.mrvctc"), {2});
  std::vector<uint8_t> notADatabase = bytes;
  notADatabase[0] ^= 1;
  std::vector<uint8_t> lastByte = bytes;
  lastByte.back() ^= 1;
  const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
  const std::shared_ptr<TemplateManagerInterface> store = env.bridge.manager;
  auto counting = std::make_shared<enginetest::CountingTemplateManager>(store);
  env.bridge.manager = counting;

  const CString first = StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
  EXPECT_EQ(counting->opened, 1);
  const CString second = StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
  EXPECT_EQ(counting->opened, 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(ReadFile(second), std::string(bytes.begin(), bytes.end()));

  struct Case {
    const char* what;
    const std::vector<uint8_t>& bytes;
    int32_t kind;
    int32_t versionLimit;
    bool checked;
    bool refused;
  } cases[] = {
      {"other bytes", other, 2, 5, true, false},
      {"the first byte changed", notADatabase, 2, 5, true, true},
      {"the first byte changed, again", notADatabase, 2, 5, true, true},
      {"the same bytes after a refusal", bytes, 2, 5, false, false},
      {"another kind", bytes, 1, 5, true, true},
      {"a version limit the copy fails", bytes, 2, 0, true, true},
      {"the last byte changed", lastByte, 2, 5, true, false},
      // A byte short still reads as a template: what matters is that it is checked.
      {"the last byte gone", shorter, 2, 5, true, false},
      {"another version limit", bytes, 2, 6, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = counting->opened;
    if (c.refused) {
      EXPECT_THROW(StoreEmbeddedTemplate(c.bytes, c.kind, u"mrvctc", c.versionLimit), mvuStreamReader::mvuReadError);
      CostingReadProblem::Take();
    } else {
      EXPECT_NO_THROW(StoreEmbeddedTemplate(c.bytes, c.kind, u"mrvctc", c.versionLimit));
    }
    EXPECT_EQ(counting->opened, before + (c.checked ? 1 : 0));
  }
  EXPECT_EQ(env.TemporaryFiles().size(), 7u);

  // Forgotten (the add-in disconnects), or checked by another manager: checked again.
  StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 6);
  ASSERT_EQ(counting->opened, 9);
  ForgetCheckedTemplateCopies();
  StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 6);
  EXPECT_EQ(counting->opened, 10);
  auto another = std::make_shared<enginetest::CountingTemplateManager>(store);
  env.bridge.manager = another;
  StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
  EXPECT_EQ(another->opened, 1);
}

// A few copies are kept: a fifth lets go of the one least recently used.
TEST(StoreEmbeddedTemplate, OnlyTheLatestFourCheckedCopiesAreKept) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"), {1, 2, 3});
  std::vector<std::vector<uint8_t>> copies;
  for (const std::vector<int32_t>& operations : std::vector<std::vector<int32_t>>{{}, {1}, {2}, {3}, {1, 2}}) {
    copies.push_back(env.ReducedCopy(env.File("shop.mrvctc"), operations));
  }
  auto counting = std::make_shared<enginetest::CountingTemplateManager>(env.bridge.manager);
  env.bridge.manager = counting;
  for (const std::vector<uint8_t>& copy : copies) StoreEmbeddedTemplate(copy, 2, u"mrvctc", 5);
  ASSERT_EQ(counting->opened, 5);
  struct Case {
    size_t copy;
    bool checked;
  } cases[] = {{0, true}, {4, false}, {1, true}, {0, false}, {2, true}, {3, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    const int before = counting->opened;
    StoreEmbeddedTemplate(copies[c.copy], 2, u"mrvctc", 5);
    EXPECT_EQ(counting->opened, before + (c.checked ? 1 : 0));
  }
}

// Within one document's read, copies of the same bytes and checks become one file, kept until the last
// body that holds it lets go; other bytes, other checks, another read or no read make files of their own.
TEST(TemplateReadSharing, CopiesOfTheSameBytesShareOneFileUntilTheLastHolderLetsGo) {
  ConfigEnvironment env;
  env.MakeMultibodyTemplate(env.File("shop.mrvctc"), {1, 2});
  const std::vector<uint8_t> bytes = env.ReducedCopy(env.File("shop.mrvctc"), {1});
  const std::vector<uint8_t> other = env.ReducedCopy(env.File("shop.mrvctc"), {2});
  ASSERT_FALSE(bytes.empty());
  ASSERT_NE(bytes, other);
  const std::string content(bytes.begin(), bytes.end());
  {
    Weldment::TemplateReadSharing sharing;
    const CString first = StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
    const CString second = StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5);
    EXPECT_EQ(second, first);
    EXPECT_NE(StoreEmbeddedTemplate(other, 2, u"mrvctc", 5), first);
    EXPECT_EQ(env.TemporaryFiles().size(), 2u);
    EXPECT_NE(StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 6), first);
    {
      Weldment::TemplateReadSharing inner;
      EXPECT_NE(StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5), first);
    }
    EXPECT_EQ(env.TemporaryFiles().size(), 4u);

    RemoveEmbeddedTemplateFile(second);
    EXPECT_EQ(ReadFile(first), content);
    RemoveEmbeddedTemplateFile(first);
    EXPECT_EQ(env.TemporaryFiles().size(), 3u);
    // Let go by every holder, the copy is made afresh.
    EXPECT_EQ(ReadFile(StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5)), content);
    EXPECT_EQ(env.TemporaryFiles().size(), 4u);
  }
  EXPECT_NE(StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5), StoreEmbeddedTemplate(bytes, 2, u"mrvctc", 5));
}

// A new machining template saved by the store at the path.
bool WriteMachiningTemplate(ConfigEnvironment& env, const CString& path) {
  std::unique_ptr<TemplateInterface> made = env.bridge.manager->CreateTemplate(1);
  auto* machining = dynamic_cast<Weldment::MachiningTemplateInterface*>(made.get());
  return machining && machining->SaveAs(path, false, true) != nullptr;
}

// Within a read, a template file is opened once while it stays the same file; a file replaced in the
// meantime is opened again, and another read or no read opens templates of its own.
TEST(TemplateReadSharing, ATemplateFileIsOpenedOncePerReadWhileItIsTheSameFile) {
  ConfigEnvironment env;
  const CString path = env.File("shop.mrvctm");
  ASSERT_TRUE(WriteMachiningTemplate(env, path));
  TemplateManagerInterface& manager = *env.bridge.manager;
  using Weldment::TemplateReadSharing;
  {
    TemplateReadSharing sharing;
    const std::shared_ptr<Weldment::MachiningTemplateInterface> first = TemplateReadSharing::OpenMachining(manager, path);
    ASSERT_TRUE(first);
    EXPECT_EQ(TemplateReadSharing::OpenMachining(manager, path), first);
    {
      TemplateReadSharing inner;
      EXPECT_NE(TemplateReadSharing::OpenMachining(manager, path), first);
    }
    // Replaced by a new file under the same name.
    ASSERT_TRUE(WriteMachiningTemplate(env, env.File("replacement.mrvctm")));
    ASSERT_EQ(std::rename(env.File("replacement.mrvctm").ToUtf8().c_str(), path.ToUtf8().c_str()), 0);
    const std::shared_ptr<Weldment::MachiningTemplateInterface> second = TemplateReadSharing::OpenMachining(manager, path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(TemplateReadSharing::OpenMachining(manager, path), second);
    EXPECT_FALSE(TemplateReadSharing::OpenMachining(manager, env.File("missing.mrvctm")));
  }
  const std::shared_ptr<Weldment::MachiningTemplateInterface> alone = TemplateReadSharing::OpenMachining(manager, path);
  ASSERT_TRUE(alone);
  EXPECT_NE(TemplateReadSharing::OpenMachining(manager, path), alone);
}

TEST(IsPathInsideTemplateFolders, OnlyRegularTemplateFilesInsideTheFolders) {
  namespace fs = std::filesystem;
  ConfigEnvironment env;
  const std::string root = env.File("").ToUtf8();
  fs::create_directories(root + "templates/sub");
  fs::create_directories(root + "templates-other");
  fs::create_directories(root + "elsewhere");
  for (const char* file : {"templates/a.mrvctc", "templates/sub/b.MRVCTC", "templates/c.mrvctm",
                           "templates-other/d.mrvctc", "elsewhere/e.mrvctc"}) {
    std::ofstream(root + file) << "x";
  }
  fs::create_directories(root + "templates/folder.mrvctc");
  fs::create_symlink(root + "elsewhere/e.mrvctc", root + "templates/link.mrvctc");
  const std::list<CString> folders = {CString::FromUtf8(root + "templates")};
  struct Case {
    const char* path;
    bool accepted;
  } cases[] = {
      {"templates/a.mrvctc", true},
      {"templates/sub/b.MRVCTC", true},
      {"templates\\sub\\b.MRVCTC", true},
      {"templates/c.mrvctm", false},              // another kind
      {"templates/missing.mrvctc", false},
      {"templates/folder.mrvctc", false},         // not a file
      {"templates/link.mrvctc", false},           // leads outside
      {"templates/../elsewhere/e.mrvctc", false},
      {"templates-other/d.mrvctc", false},        // a sibling with the same beginning
      {"elsewhere/e.mrvctc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPathInsideTemplateFolders(CString::FromUtf8(root + c.path), u"mrvctc", folders), c.accepted) << c.path;
  }
  EXPECT_FALSE(IsPathInsideTemplateFolders(u"", u"mrvctc", folders));
  EXPECT_FALSE(IsPathInsideTemplateFolders(CString::FromUtf8(root + "templates/a.mrvctc"), u"mrvctc", {}));
}

TEST(IsConfiguredTemplatePath, TheBridgeFoldersAndTheDataFoldersTemplates) {
  namespace fs = std::filesystem;
  ConfigEnvironment env;
  const std::string root = env.File("").ToUtf8();
  fs::create_directories(root + "mine");
  fs::create_directories(root + "data/Costing templates");
  std::ofstream(root + "mine/a.mrvctc") << "x";
  std::ofstream(root + "data/Costing templates/b.mrvctc") << "x";
  std::ofstream(root + "data/c.mrvctc") << "x";
  env.bridge.templateFolders = {CString::FromUtf8(root + "mine")};
  env.bridge.dataFolder = CString::FromUtf8(root + "data");
  EXPECT_TRUE(IsConfiguredTemplatePath(CString::FromUtf8(root + "mine/a.mrvctc"), u"mrvctc"));
  EXPECT_TRUE(IsConfiguredTemplatePath(CString::FromUtf8(root + "data/Costing templates/b.mrvctc"), u"mrvctc"));
  EXPECT_FALSE(IsConfiguredTemplatePath(CString::FromUtf8(root + "data/c.mrvctc"), u"mrvctc"));
}

TEST(SafeFileNameComponent, NamesBecomeOneComponent) {
  struct Case {
    const char16_t* name;
    const char16_t* safe;
  } cases[] = {
      {u"Body 1", u"Body 1"},
      {u"../../etc/passwd", u"_.._etc_passwd"},
      {u"..", u"_"},
      {u"", u"_"},
      {u"a\\b/c", u"a_b_c"},
      {u"C:\\x", u"C__x"},
      {u"name\ttab", u"name_tab"},
      {u"what?*<>|\"", u"what______"},
      {u".hidden. ", u"hidden"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeFileNameComponent(c.name), CString(c.safe)) << CString(c.name);
  EXPECT_EQ(ExtractionTarget(u"/out", u"../Body"), u"/out/_Body");
}

TEST(CopyToNewFile, NeverOverwritesAndNeverFollowsALink) {
  namespace fs = std::filesystem;
  ConfigEnvironment env;
  std::ofstream(env.File("source").ToUtf8()) << "new";
  std::ofstream(env.File("existing").ToUtf8()) << "old";
  std::ofstream(env.File("victim").ToUtf8()) << "victim";
  fs::create_symlink(env.File("victim").ToUtf8(), env.File("link").ToUtf8());

  EXPECT_TRUE(CopyToNewFile(env.File("source"), env.File("copy")));
  EXPECT_EQ(ReadFile(env.File("copy")), "new");
  EXPECT_FALSE(CopyToNewFile(env.File("source"), env.File("existing")));
  EXPECT_EQ(ReadFile(env.File("existing")), "old");
  EXPECT_FALSE(CopyToNewFile(env.File("source"), env.File("link")));
  EXPECT_EQ(ReadFile(env.File("victim")), "victim");
  EXPECT_FALSE(CopyToNewFile(env.File("missing"), env.File("other")));
  EXPECT_FALSE(fs::exists(env.File("other").ToUtf8()));
}

}  // namespace recordtest::embedded_template_test
