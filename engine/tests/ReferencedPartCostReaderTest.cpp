// The reader of another part's stored body cost on stand-in part files: the file is opened silently
// between the host's two switch calls and closed again unless the user had it open, a single body needs
// no choice, several bodies are chosen by name or by how well they cover the reference body, and only an
// existing local part file is ever handed to the host.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "HostModelTestFixture.h"
#include "ReferencedPartCostReader.h"

namespace referenced_part_test {

using Bodies = std::vector<CComPtr<Morvhost::IBody>>;

// The texts the reader asked for, in order: "kind:configuration id:body name".
std::vector<std::string>& AskedTexts() {
  // One list for the whole test program, which is why SetUp empties it before each test.
  static std::vector<std::string> asked;
  return asked;
}

// Gives each test a fresh folder, an empty list of asked texts and a fixed source of cost texts.
// The reader's choices can then be checked without real costing data. The fixture bears the same
// name as the class it tests, so the tests write the latter with its Weldment namespace.
class ReferencedPartCostReader : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    folder = enginetest::MakeFolderRemovedAtExit("referenced-part");
    AskedTexts().clear();
    Weldment::ReferencedPartCostReader::SetCostTextSource(
        [](Morvhost::IModelDocument*, long id, const CString& body, int32_t kind) {
          AskedTexts().push_back(std::to_string(kind) + ":" + std::to_string(id) + ":" + body.ToUtf8());
          // Every kind has its own answer, so a mix-up between total, material and currency shows
          // in the getters. Any kind but 0 and 3 gets "EUR"; the reader asks for its currency as
          // kind 8.
          return kind == 0 ? CString(u"12.50") : kind == 3 ? CString(u"Steel") : CString(u"EUR");
        });
  }
  void TearDown() override {
    // The source belongs to the class and not to one reader, so it would stay in force for later
    // tests if it were not taken back here.
    Weldment::ReferencedPartCostReader::SetCostTextSource(nullptr);
    HostModelTest::TearDown();
  }
  // A saved part file of the builder's bodies; the document is closed again.
  CString SavePart(const std::string& name, const host::TestModelBuilder& builder) {
    const CString path = CString::FromUtf8(folder + "/" + name);
    CComPtr<Morvhost::HostDocument> saved = app->AddDocument(builder.Part());
    std::string error;
    EXPECT_TRUE(saved->SaveTo(path, error)) << error;
    app->CloseDocument(saved);
    return path;
  }
  // The bodies of an open document, by name.
  Bodies BodiesOf(Morvhost::HostDocument* owner, std::initializer_list<const char16_t*> names) {
    // Body looks a name up in the fixture's model, so the model is pointed at the other document
    // for the loop and then put back.
    CComPtr<Morvhost::IModelDocument> keep = model;
    CComPtr<Morvhost::HostDocument> keepDocument = document;
    model = static_cast<Morvhost::IModelDocument*>(owner);
    Bodies bodies;
    for (const char16_t* name : names) bodies.push_back(Body(name));
    model = keep;
    document = keepDocument;
    return bodies;
  }
  static CString NameOf(Morvhost::IBody* body) {
    CComBSTR name;
    // A null body gives an empty name, so a test can compare "nothing chosen" with an expected
    // empty text.
    if (!body || FAILED(body->GetName(&name)) || !name.m_str) return CString();
    return CString(name.m_str);
  }

  std::string folder;
};

// A unit cube at the origin as the body the stock must cover.
host::TestModelBuilder ReferencePart() {
  host::TestModelBuilder b;
  b.Block("Ref", {0, 0, 0}, {1, 1, 1});
  return b;
}

}  // namespace referenced_part_test

using referenced_part_test::ReferencedPartCostReader;

TEST_F(ReferencedPartCostReader, ASingleBodyFileNeedsNoChoiceAndIsClosedBetweenTheHostsSwitchCalls) {
  host::TestModelBuilder b;
  b.Block("Casting", {0, 0, 0}, {2, 2, 2});
  const CString path = SavePart("casting.mrvprt", b);
  // No reference body: a choice among bodies could not be made, so a found body shows that none was made.
  Weldment::ReferencedPartCostReader reader(nullptr, app, nullptr);
  CComPtr<Morvhost::IBody> body;
  bool single = false;
  reader.ReadFromPartFile(path, body, single);
  ASSERT_TRUE(body);
  EXPECT_EQ(NameOf(body), CString(u"Casting"));
  EXPECT_TRUE(single);
  EXPECT_EQ(reader.GetTotalCostText(), CString(u"12.50"));
  EXPECT_EQ(reader.GetMaterialText(), CString(u"Steel"));
  EXPECT_EQ(reader.GetCurrencyText(), CString(u"EUR"));
  // Must stop the test on a wrong count, because the next lines index the list.
  ASSERT_EQ(referenced_part_test::AskedTexts().size(), 3u);
  EXPECT_EQ(referenced_part_test::AskedTexts()[0].substr(0, 2), "0:");
  EXPECT_EQ(referenced_part_test::AskedTexts()[1].substr(0, 2), "3:");
  EXPECT_EQ(referenced_part_test::AskedTexts()[2].substr(0, 2), "8:");
  EXPECT_NE(referenced_part_test::AskedTexts()[0].find(":Casting"), std::string::npos);
  body.Release();
  EXPECT_TRUE(app->Documents().empty()) << "the file is closed again";
  // Exactly two switch calls, in this order: value 0 first, then -1, both with the flag set.
  ASSERT_EQ(app->SuspendCalls().size(), 2u);
  EXPECT_EQ(app->SuspendCalls()[0].value, 0);
  EXPECT_TRUE(app->SuspendCalls()[0].flag);
  EXPECT_EQ(app->SuspendCalls()[1].value, -1);
  EXPECT_TRUE(app->SuspendCalls()[1].flag);
}

TEST_F(ReferencedPartCostReader, ADocumentTheUserHadOpenStaysOpen) {
  host::TestModelBuilder b;
  b.Block("Casting", {0, 0, 0}, {2, 2, 2});
  const CString path = SavePart("open.mrvprt", b);
  std::string error;
  CComPtr<Morvhost::HostDocument> open = app->OpenDocument(path, error);
  ASSERT_TRUE(open) << error;
  Weldment::ReferencedPartCostReader reader(nullptr, app, nullptr);
  CComPtr<Morvhost::IBody> body;
  bool single = false;
  reader.ReadFromPartFile(path, body, single);
  EXPECT_TRUE(body);
  EXPECT_FALSE(open->IsClosed());
  // A count of one shows that the user's document is still listed and that no second one was left
  // open.
  EXPECT_EQ(app->Documents().size(), 1u);
}

// The reference is the unit cube. In the first case "Ref" wins by name although it lies apart and
// "Other" encloses the cube. In the second, "Part" covers 0.9 and is passed over, and "Encloses"
// beats "Larger" by coming first. Next, 0.9 beats 0.5. Last, "Sliver" covers just 0.1 and is not
// chosen, so some overlap alone is not enough.
TEST_F(ReferencedPartCostReader, SeveralBodiesAreChosenByNameOrByTheBestPositiveScore) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::pair<host::Vec3, host::Vec3>>> boxes;
    const char16_t* expected;  // empty: none
  } cases[] = {
      {"a body named like the reference wins without a cut",
       {{"Other", {{0, 0, 0}, {3, 3, 3}}}, {"Ref", {{5, 5, 5}, {6, 6, 6}}}},
       u"Ref"},
      {"the first body that encloses the reference wins at once",
       {{"Part", {{0, 0, 0}, {0.9, 1, 1}}}, {"Encloses", {{-1, -1, -1}, {2, 2, 2}}}, {"Larger", {{-5, -5, -5}, {5, 5, 5}}}},
       u"Encloses"},
      {"the largest positive score wins",
       {{"Half", {{0, 0, 0}, {0.5, 1, 1}}}, {"Most", {{0, 0, 0}, {0.9, 1, 1}}}},
       u"Most"},
      {"no positive score chooses nothing",
       {{"Sliver", {{0.9, 0, 0}, {1, 1, 1}}}, {"Apart", {{5, 5, 5}, {6, 6, 6}}}},
       u""},
  };
  Open(referenced_part_test::ReferencePart().Part());
  for (const Case& c : cases) {
    host::TestModelBuilder b;
    std::vector<CString> texts;
    for (const auto& [name, box] : c.boxes) {
      b.Block(name, box.first, box.second);
      texts.push_back(CString::FromUtf8(name));
    }
    CComPtr<Morvhost::HostDocument> candidates = app->AddDocument(b.Part());
    referenced_part_test::Bodies bodies;
    // Bodies are fetched one by one in the order of the boxes, since the order decides between two
    // enclosing bodies.
    for (const CString& text : texts) bodies.push_back(BodiesOf(candidates, {text.GetString()}).front());
    // Body searches the reference document again here, because BodiesOf has restored the model.
    // Otherwise the first case would pick up the candidate that is also called "Ref".
    Weldment::ReferencedPartCostReader reader(model, app, Body(u"Ref"));
    CComPtr<Morvhost::IBody> chosen;
    reader.ChooseBody(bodies, chosen);
    EXPECT_EQ(NameOf(chosen), CString(c.expected)) << c.what;
    // The body pointers are let go before the document they come from is closed.
    chosen.Release();
    bodies.clear();
    app->CloseDocument(candidates);
  }
}

TEST_F(ReferencedPartCostReader, SeveralBodiesInAFileAreReportedAndTheChosenOneIsRead) {
  host::TestModelBuilder b;
  b.Block("Blank", {-1, -1, -1}, {2, 2, 2});
  b.Block("Offcut", {5, 5, 5}, {6, 6, 6});
  const CString path = SavePart("two.mrvprt", b);
  Open(referenced_part_test::ReferencePart().Part());
  Weldment::ReferencedPartCostReader reader(model, app, Body(u"Ref"));
  CComPtr<Morvhost::IBody> body;
  // Starts as true, so the check below passes only if the reader writes false.
  bool single = true;
  reader.ReadFromPartFile(path, body, single);
  EXPECT_FALSE(single);
  EXPECT_EQ(NameOf(body), CString(u"Blank"));
  EXPECT_EQ(reader.GetTotalCostText(), CString(u"12.50"));
}

TEST_F(ReferencedPartCostReader, OnlyAnExistingLocalPartFileIsHandedToTheHost) {
  const CString part = SavePart("real.mrvprt", referenced_part_test::ReferencePart());
  const std::string text = folder + "/notes.txt";
  std::ofstream(text) << "not a part";
  // A folder with a part file's extension shows that the name alone is not enough.
  std::filesystem::create_directory(folder + "/folder.mrvprt");
  struct Case {
    CString path;
    bool openable;
    const char16_t* problem;
  } cases[] = {
      {part, true, u""},
      {CString::FromUtf8(folder + "/missing.mrvprt"), false, u"does not exist"},
      {CString::FromUtf8(folder + "/folder.mrvprt"), false, u"folder"},
      {CString::FromUtf8(text), false, u"not a part file"},
      {CString(u"\\\\server\\share\\casting.mrvprt"), false, u"network"},
      {CString(), false, u"no file"},
  };
  for (const Case& c : cases) {
    CString problem;
    EXPECT_EQ(Weldment::IsOpenableLocalPartFile(c.path, &problem), c.openable) << c.path.ToUtf8();
    if (!c.openable) {
      // The expected words may stand anywhere in the message, while the path, if there is one,
      // must open it.
      EXPECT_GE(problem.Find(c.problem), 0) << problem.ToUtf8();
      if (!c.path.IsEmpty()) {
        EXPECT_EQ(problem.Find(c.path.GetString()), 0) << "names the file";
      }
      // The reader does not ask the host to open it either.
      Weldment::ReferencedPartCostReader reader(nullptr, app, nullptr);
      CComPtr<Morvhost::IBody> body;
      bool single = false;
      reader.ReadFromPartFile(c.path, body, single);
      EXPECT_FALSE(body);
    }
  }
  // Covers all refused paths of the loop: not even the switch call before an open was made for
  // them.
  EXPECT_TRUE(app->SuspendCalls().empty());
}

TEST_F(ReferencedPartCostReader, AnotherConfigurationIsShownForTheReadAndTheActiveOneComesBack) {
  host::TestModelBuilder wide;
  wide.Block("Wide", {0, 0, 0}, {3, 1, 1});
  Morvhost::ModelDescription part = referenced_part_test::ReferencePart().Part();
  Morvhost::ModelDescription other = wide.Part("Wide");
  part.configurations.push_back(other.configurations.front());
  // A separate id lets the asked text show which configuration was read.
  part.configurations.back().id = 2;
  Open(part);
  Weldment::ReferencedPartCostReader reader(model, app, nullptr);
  CComPtr<Morvhost::IBody> body;
  reader.ReadFromConfiguration(u"Wide", body);
  // (The host answers for the shown configuration only, so the body is named while it is shown.)
  EXPECT_TRUE(body);
  ASSERT_FALSE(referenced_part_test::AskedTexts().empty());
  // Kind 0, configuration id 2, body "Wide": the text was asked for the requested configuration,
  // not for the active one.
  EXPECT_EQ(referenced_part_test::AskedTexts()[0], "0:2:Wide");
  EXPECT_EQ(document->Description().activeConfiguration, CString(u"Default"));
  // An unknown name reads nothing.
  referenced_part_test::AskedTexts().clear();
  CComPtr<Morvhost::IBody> none;
  // Differs from the real name only in case, so configuration names must match exactly.
  reader.ReadFromConfiguration(u"wide", none);
  EXPECT_FALSE(none);
  EXPECT_TRUE(referenced_part_test::AskedTexts().empty());
}

TEST(GetAddinModuleName, NamesTheAddinLibrary) {
  EXPECT_EQ(Weldment::GetAddinModuleName(), CString(u"EstimatorPlugin.dll"));
}

// Runs without the fixture, so no test source is set and the function is called directly. Kind 0
// falls back to a zero amount and kinds 3 and 8 to "NA", the latter even for a null document.
TEST(GetCostCustomPropValueOfBody, ADocumentWithoutCostingDataAnswersTheDefaultTexts) {
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  {
    CComPtr<Morvhost::HostDocument> part = app->AddDocument(referenced_part_test::ReferencePart().Part());
    Morvhost::IModelDocument* model = static_cast<Morvhost::IModelDocument*>(part.p);
    EXPECT_EQ(Weldment::GetCostCustomPropValueOfBody(model, 1, u"Ref", 0), CString(u"0.00"));
    EXPECT_EQ(Weldment::GetCostCustomPropValueOfBody(model, 1, u"Ref", 3), CString(u"NA"));
    EXPECT_EQ(Weldment::GetCostCustomPropValueOfBody(nullptr, 1, u"Ref", 8), CString(u"NA"));
  }
  // The inner block has already released the part pointer when the documents are closed.
  app->CloseAll();
}
