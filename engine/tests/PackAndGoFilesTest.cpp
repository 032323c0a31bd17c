// Packing a document with its extra files through the host's pack-and-go service, the archive's name and
// path, and the display units of lengths and volumes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ConfigTestTemplates.h"
#include "DisplayUnitConversion.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "EngineTestSupport.h"
#include "HostModelTestFixture.h"
#include "NeutralBody.h"
#include "PackAndGoFiles.h"

#include "mvuTextHelpers.h"

#include "ui/mfc/AfxDefs.h"
#include "ui/mfc/ModalRunner.h"
#include "zip/PasswordZip.h"

namespace {

namespace fs = std::filesystem;

// Follows a pack-and-go from its inputs to the archive on disk. CollectTemplateNames gathers
// template paths, BuildPackAndGoFileList lines them up behind the destination, and
// PackAndGoWithFiles packs a list of that shape together with the model's own documents. The
// fixture's tests use a real sample assembly and a temporary folder; the other tests check unit
// conversions and a message text on their own. TemplatedBody is a body reduced to its template
// path, which is what the collecting step is tested with. The process-wide bridge is cleared again
// by the test that sets it.
class TemplatedBody : public NeutralBody {
 public:
  explicit TemplatedBody(const char16_t* path) : m_path(path) {}
  const CString& GetTemplatePath() override { return m_path; }

 private:
  CString m_path;
};

// With the single-body flag a lone body gives its own template and the multibody set is left out.
// A lone body without the flag gives nothing. Several bodies give the set and their own templates
// merged.
TEST(CollectTemplateNames, OneSingleBodysTemplateOrTheMultibodySetSortedOnce) {
  configtest::TemplateSpec spec;
  // The template's own path and the two in its info form the multibody set, three names in all.
  spec.path = u"/t/shop.mrvcts";
  spec.info.sheetmetal_template = u"/t/sheet.mrvcts";
  spec.info.machining_template = u"/t/mill.mrvctm";
  auto multibody = std::make_shared<configtest::FakeWeldmentTemplate>(spec);
  // Chosen to overlap: milled repeats the set's machining template, again repeats sheet, and upper
  // differs from sheet only in case. With the set that makes eight paths; one is empty and two are
  // repeats, so five remain, and B sorts before b.
  TemplatedBody milled(u"/t/mill.mrvctm"), sheet(u"/t/b.mrvctm"), upper(u"/t/B.mrvctm"), again(u"/t/b.mrvctm"),
      none(u"");
  struct Case {
    const char* what;
    Weldment::BodyList bodies;
    bool singleBody;
    std::list<CString> expected;
  } cases[] = {
      {"no body", {}, true, {}},
      {"one body with the single-body flag", {&sheet}, true, {u"/t/b.mrvctm"}},
      {"one body without it", {&sheet}, false, {}},
      {"one body without a template", {&none}, true, {}},
      {"two bodies: the multibody set and theirs, equal once, case kept apart",
       {&sheet, &upper, &again, &milled, &none},
       false,
       {u"/t/B.mrvctm", u"/t/b.mrvctm", u"/t/mill.mrvctm", u"/t/sheet.mrvcts", u"/t/shop.mrvcts"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Weldment::CollectTemplateNames(multibody, c.bodies, c.singleBody), c.expected) << c.what;
  // Without a multibody template the bodies' own templates are still collected.
  EXPECT_EQ(Weldment::CollectTemplateNames(nullptr, {&sheet, &milled}, false),
            (std::list<CString>{u"/t/b.mrvctm", u"/t/mill.mrvctm"}));
}

// The order is a contract, as PackAndGoWithFiles takes the first entry for the destination. An
// empty extra file is dropped instead of leaving an empty entry.
TEST(BuildPackAndGoFileList, ArchiveTemplatesExtraFileThenStock) {
  EXPECT_EQ(Weldment::BuildPackAndGoFileList(u"/o/a.zip", {u"/t/a", u"/t/b"}, u"/r/x.docx", {u"/s/1"}),
            (std::vector<CString>{u"/o/a.zip", u"/t/a", u"/t/b", u"/r/x.docx", u"/s/1"}));
  EXPECT_EQ(Weldment::BuildPackAndGoFileList(u"/o/a.zip", {}, u"", {}), std::vector<CString>{u"/o/a.zip"});
}

// Only the last extension decides, in any case: gearbox.zip.tar still gets .zip. A closing dot is
// kept, which gives gearbox..zip.
TEST(PackAndGoArchiveName, AddsZipUnlessTheLastExtensionIsZip) {
  struct Case {
    const char16_t* name;
    const char16_t* expected;
  } cases[] = {
      {u"gearbox", u"gearbox.zip"},
      {u"gearbox.zip", u"gearbox.zip"},
      {u"gearbox.ZIP", u"gearbox.ZIP"},
      {u"gearbox.Zip", u"gearbox.Zip"},
      {u"gearbox.tar", u"gearbox.tar.zip"},
      {u"gearbox.zip.tar", u"gearbox.zip.tar.zip"},
      {u"gearbox.", u"gearbox..zip"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Weldment::PackAndGoArchiveName(c.name), CString(c.expected)) << CString(c.name).ToUtf8();
}

// Blanks and separators of both kinds at the folder's end give way to a single slash, so "/out/ \"
// loses three characters. The root must not end up with two slashes.
TEST(PackAndGoArchivePath, JoinsTheFolderWithOneSeparator) {
  EXPECT_EQ(Weldment::PackAndGoArchivePath(u"/out", u"a.zip"), CString(u"/out/a.zip"));
  EXPECT_EQ(Weldment::PackAndGoArchivePath(u"/out/ \\", u"a.zip"), CString(u"/out/a.zip"));
  EXPECT_EQ(Weldment::PackAndGoArchivePath(u"/", u"a.zip"), CString(u"/a.zip"));
}

// Opens the sample gearbox assembly for each test and gives it an empty temporary folder. A fatal
// failure in SetUp keeps the test's body from running, so the tests can use model and folder
// unchecked.
class PackAndGoWithFiles : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    const char* source = std::getenv("MRV_SOURCE_DIR");
    // Has to come before the path is built, because a std::string must not be made from a null
    // pointer.
    ASSERT_NE(source, nullptr);
    folder = enginetest::MakeFolderRemovedAtExit("pack-and-go");
    ASSERT_FALSE(folder.empty());
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/gearbox-assembly.mrvasm"),
                                 error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
  }
  // Makes a small file whose content is its own name and returns the full path. The stream has
  // closed by then, so the file can be packed at once.
  CString Write(const std::string& name) {
    std::ofstream(folder + "/" + name) << name;
    return CString::FromUtf8(folder + "/" + name);
  }
  // Sorted, so that the comparison does not hang on the order in which the archive stores its
  // entries.
  std::vector<CString> Entries(const CString& archive) {
    std::vector<CString> names;
    mrv::PasswordZip().ListEntries(archive, names);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Looks at one level only: a subfolder counts as one name, and what is inside it is not listed.
  std::vector<std::string> FolderContent(const std::string& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder;
};

TEST_F(PackAndGoWithFiles, ZipHoldsEveryAssemblyLevelsDocumentsAndTheExtraFiles) {
  const CString archive = CString::FromUtf8(folder + "/out/gearbox.zip");
  // The archive gets a folder of its own, away from the files that Write makes, so that the check
  // at the end can ask for exactly one file. The folder must exist first, since packing into a
  // missing one fails.
  fs::create_directories(folder + "/out");
  const std::vector<CString> files = {archive, Write("shop.mrvctc"), Write("report.docx"), Write("stock.mrvprt")};
  ASSERT_TRUE(Weldment::PackAndGoWithFiles(model, files));
  // Five documents of the assembly and the three written files, all under bare names without
  // folders. The list has to stay sorted to match Entries.
  const std::vector<CString> expected = {u"gearbox-assembly.mrvasm", u"machined-block.mrvprt", u"plastic-cover.mrvprt",
                                         u"report.docx",             u"sheet-metal-bracket.mrvprt",
                                         u"shop.mrvctc",             u"stock.mrvprt",
                                         u"turned-shaft.mrvprt"};
  EXPECT_EQ(Entries(archive), expected);
  // Only the archive: the temporary file it was written to is gone.
  EXPECT_EQ(FolderContent(folder + "/out"), std::vector<std::string>{"gearbox.zip"});
}

TEST_F(PackAndGoWithFiles, FailsWithoutLeavingAnArchive) {
  // Lies directly in the test folder, so that the emptiness check after each case would notice an
  // archive or a temporary file left behind.
  const CString archive = CString::FromUtf8(folder + "/gearbox.zip");
  struct Case {
    const char* what;
    std::vector<CString> files;
  } cases[] = {
      {"an empty list has no destination", {}},
      {"an empty destination", {CString()}},
      {"an extra file that is missing", {archive, CString::FromUtf8(folder + "/gone.mrvctc")}},
      {"a folder that does not exist", {CString::FromUtf8(folder + "/none/gearbox.zip")}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Weldment::PackAndGoWithFiles(model, c.files)) << c.what;
    EXPECT_TRUE(FolderContent(folder).empty()) << c.what;
  }
  EXPECT_FALSE(Weldment::PackAndGoWithFiles(nullptr, {archive}));
}

// The factor depends on kind and system together: length kind 20 gives 3.2808 under system 0 and
// 100 under system 1. A pair that the conversion does not know gives 0 and not the unchanged
// value.
TEST(ConvertLengthForDisplay, ByValueKindAndUnitSystem) {
  struct Case {
    int32_t kind;
    int32_t system;
    double expected;  // for 1 m, or 1 m³ in the volume table
  } lengths[] = {
      {0, 0, 39.3701}, {0, 1, 1000.0}, {14, 0, 1.0936}, {23, 1, 1.0}, {20, 0, 3.2808}, {20, 1, 100.0},
      {1, 0, 0.0},     {0, 2, 0.0},    {20, -1, 0.0},
  },
    volumes[] = {
        {11, 0, 39.3701 * 39.3701 * 39.3701}, {17, 1, 1e9},   {22, 0, 3.2808 * 3.2808 * 3.2808},
        {22, 1, 1e6},                         {25, 0, 1.0936 * 1.0936 * 1.0936}, {25, 1, 1.0},
        {0, 0, 0.0},                          {11, 2, 0.0},
    };
  // The tolerance grows with the expected value: 1e-9 where 0 is expected, about 1 where it is
  // 1e9.
  for (const Case& c : lengths)
    EXPECT_NEAR(Weldment::ConvertLengthForDisplay(1.0, c.kind, c.system), c.expected, 1e-9 * (1 + c.expected))
        << "length kind " << c.kind << " system " << c.system;
  // Volume factors are cubes of length factors, as 1e6 is 100 cubed, but the kinds differ: 0
  // converts as a length and gives 0 as a volume.
  for (const Case& c : volumes)
    EXPECT_NEAR(Weldment::ConvertVolumeForDisplay(1.0, c.kind, c.system), c.expected, 1e-9 * (1 + c.expected))
        << "volume kind " << c.kind << " system " << c.system;
}

TEST_F(PackAndGoWithFiles, ModelLengthsByTheModelsUnitSetting) {
  struct Case {
    long setting;
    double metres;  // of 10 model units
  } cases[] = {{1, 0.1}, {2, 10.0}, {3, 0.254}, {4, 0.01}, {5, 0.01}, {0, 0.0}, {6, 0.0}};
  for (const Case& c : cases) {
    model->SetUserPreferenceInteger(263, c.setting);
    EXPECT_NEAR(Weldment::ConvertModelLengthToMetres(10.0, model), c.metres, 1e-5) << c.setting;
  }
  EXPECT_EQ(Weldment::ConvertModelLengthToMetres(10.0, nullptr), 0.0);
}

TEST(FormatTemplateVersionMessage, HeadlineThenTheFileAndNothingWithoutTheBridge) {
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  // The bridge is a local object behind a process-wide pointer, so the pointer has to be cleared
  // before this test returns.
  Weldment::SetProcessBridge(&bridge);
  CString text = u"kept";
  // The %d in the path has to come out unchanged, which shows that the path is not read as a
  // format string.
  Weldment::FormatTemplateVersionMessage(u"/t/shop%d.mrvctm", text);
  EXPECT_EQ(text, mvuLoadString(bridge.engineResources, 3129) + u" It cannot be used: /t/shop%d.mrvctm");
  Weldment::SetProcessBridge(nullptr);
  mrv::mfc::ModalRunner::Reset();
  // Without a bridge a message box comes up instead, and the text passed in stays as it was. That
  // nothing is pending afterwards proves that the box was really shown.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& box) { box.Answer(IDOK); });
  text = u"kept";
  Weldment::FormatTemplateVersionMessage(u"/t/shop.mrvctm", text);
  EXPECT_EQ(text, CString(u"kept"));
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  mrv::mfc::ModalRunner::Reset();
}

}  // namespace
