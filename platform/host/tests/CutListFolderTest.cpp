// Cut-list folders answer "LENGTH" from the cut list they show (the length the document states, else its
// longest member's) unless the folder states its own, and a renamed folder keeps its list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "com/LeakCheck.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"

using namespace Morvhost;

namespace {

const char kCutListProfile[] = "profiles/square tube 40x40x3.mrvprt";

class CutListOfFolder : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
  }
  void TearDown() override {
    document.Release();
    if (app) app->CloseAll();
    app.Release();
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<IFeature> Feature(const char16_t* name) {
    CComPtr<IFeature> feature;
    CComBSTR text(name);
    document->FeatureByName(text, &feature);
    return feature;
  }
  // The property's text and answer.
  std::pair<CString, HRESULT> Property(const char16_t* feature, const char16_t* name) {
    CComPtr<IFeature> f = Feature(feature);
    if (!f) return {u"no feature", E_FAIL};
    CComBSTR text;
    HRESULT hr = f->GetCustomProperty(name, &text);
    return {CString(text.m_str ? text.m_str : u""), hr};
  }
  long Kind(const char16_t* folder) {
    CComPtr<IFeature> f = Feature(folder);
    CComPtr<IDispatch> specific;
    if (f) f->GetSpecificFeature2(&specific);
    CComQIPtr<IBodyFolder> data(specific);
    long kind = -1;
    if (data) data->GetCutListType(&kind);
    return kind;
  }

  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;
};

}  // namespace

TEST_F(CutListOfFolder, LengthComesFromTheListUnlessTheFolderStatesOne) {
  host::TestModelBuilder b;
  b.Member("Long", kCutListProfile, {0, 0, 0}, {1, 0, 0}, 0.9, 0.04, 0.04, 0.003);
  b.Member("Short", kCutListProfile, {0, 1, 0}, {1, 0, 0}, 0.3, 0.04, 0.04, 0.003);
  b.Block("Plate", {0, 0, 1}, {0.2, 0.2, 1.01}).Feature("Boss", "Extrusion", {"Plate"});
  b.CutList("Stated", 3, {"Short"});
  b.CutList("Unstated", 3, {"Short", "Long"});
  b.CutList("Plates", 1, {"Plate"});
  b.CutList("Own", 3, {"Long"}).FeatureProperty("LENGTH", "0.25");
  ModelDescription part = b.Part();
  for (auto& list : part.configurations[0].geometry.weldment->cutLists)
    if (list.name == "Stated") list.length = 0.5;
    else if (list.name == "Unstated") list.length = 0;  // as a document without a length gives it
  document = app->AddDocument(part);
  ASSERT_TRUE(document);
  struct Case {
    const char16_t* feature;
    const char16_t* text;
    HRESULT answer;
  } cases[] = {
      {u"Stated", u"0.5", S_OK},     // the document's length of the list
      {u"Unstated", u"0.9", S_OK},   // the longest member of the list
      {u"Plates", u"0", S_OK},       // a list without members
      {u"Own", u"0.25", S_OK},       // the folder's own property first
      {u"Boss", u"", S_FALSE},       // any other feature has none
  };
  for (const Case& c : cases) {
    auto [text, hr] = Property(c.feature, u"LENGTH");
    EXPECT_EQ(text, CString(c.text)) << CString(c.feature).ToUtf8();
    EXPECT_EQ(hr, c.answer) << CString(c.feature).ToUtf8();
  }
  EXPECT_EQ(Property(u"Stated", u"WEIGHT").second, S_FALSE) << "only the length comes from the list";
}

TEST_F(CutListOfFolder, TheWeldedFrameSampleGivesEachListsLength) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  std::filesystem::path file = std::filesystem::path(root ? root : MRV_SOURCE_ROOT) / "resources" / "samples" /
                               "welded-frame.mrvprt";
  std::string error;
  document = app->OpenDocument(CString::FromUtf8(file.string()), error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(Property(u"Cut-List-Item1", u"LENGTH").first, CString(u"0.8"));
  EXPECT_EQ(Property(u"Cut-List-Item2", u"LENGTH").first, CString(u"0.56"));
}

TEST_F(CutListOfFolder, ARenamedFolderKeepsItsList) {
  host::TestModelBuilder b;
  b.Member("Beam", kCutListProfile, {0, 0, 0}, {1, 0, 0}, 0.7, 0.04, 0.04, 0.003);
  b.Block("A", {0, 1, 0}, {1, 2, 1}).Block("B", {2, 1, 0}, {3, 2, 1});
  b.CutList("Members", 3, {"Beam"});
  // Two folders of one name: each shows the list of its rank among them.
  b.CutList("Twice", 2, {"A"}).CutList("Twice", 1, {"B"});
  document = app->AddDocument(b.Part());
  ASSERT_TRUE(document);

  ASSERT_EQ(document->RenameFeature(u"Members", u"Frame"), S_OK);
  EXPECT_EQ(Kind(u"Frame"), 3);
  EXPECT_EQ(Property(u"Frame", u"LENGTH").first, CString(u"0.7"));

  ASSERT_EQ(document->RenameFeature(u"Twice", u"Once"), S_OK);  // the first of the two
  EXPECT_EQ(Kind(u"Once"), 2);
  EXPECT_EQ(Kind(u"Twice"), 1) << "the other folder keeps its own list";
}
