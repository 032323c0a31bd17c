// Structural-member profiles read from the host: the profile path's standard, type and size (names only,
// whatever the separators), the member feature of a body found through its first face, the profile looked
// up only under the profile folders, the group settings in their order and the cut list's "LENGTH".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostModelTestFixture.h"
#include "StructuralMemberProfiles.h"

#include "host/TestModelBuilder.h"

using namespace Morvhost;

namespace {

// A private folder with the given files (relative paths), removed at the end.
class ProfileScratchFolder {
 public:
  explicit ProfileScratchFolder(const std::vector<std::string>& files) {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-profiles-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_root = pattern;
    for (const std::string& file : files) {
      const std::filesystem::path path = m_root / file;
      // Opening a file for writing does not create its folders, so they are made first.
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path) << "profile";
    }
  }
  ~ProfileScratchFolder() {
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor. An empty root means no folder was made, and nothing is removed.
    std::error_code error;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, error);
  }
  // Without an argument it gives the scratch folder itself.
  CString Path(const std::string& relative = "") const {
    return CString::FromUtf8(relative.empty() ? m_root.string() : (m_root / relative).string());
  }

 private:
  std::filesystem::path m_root;
};

// Adds nothing to the host fixture. The aliases further down let one class serve several suites,
// each reported under the name of the function it covers.
class FindMemberFeatureTest : public enginetest::HostModelTest {};

}  // namespace

// Standard and type are the two names after the profiles folder, or the two folders before the
// file when there is no such folder. Folder name and extension match in any case. The size is
// filled only if the file stands where it is expected: with the extra folder in
// iso\tube\extra\40.mrvlfp, standard and type are set and the size is not.
TEST(ParseProfilePath, TakesStandardTypeAndSizeAsNamesOnly) {
  struct Case {
    const char* what;
    const char16_t* path;
    const char16_t *standard, *type, *size;  // "-" stays as it was
  } cases[] = {
      {"after the profiles folder", u"C:\\Data\\weldment profiles\\ansi inch\\c channel\\3 x 5.mrvlfp", u"ansi inch",
       u"c channel", u"3 x 5"},
      {"no profiles folder: the last file and two folders", u"D:\\lib\\iso\\square tube\\40 x 40 x 4.MRVLFP", u"iso",
       u"square tube", u"40 x 40 x 4"},
      {"file right after the profiles folder", u"Weldment Profiles\\40 x 40.mrvlfp", u"-", u"-", u"40 x 40"},
      {"a further folder before the file", u"weldment profiles\\iso\\tube\\extra\\40.mrvlfp", u"iso", u"tube", u"-"},
      {"only a file name", u"40 x 40.mrvlfp", u"-", u"-", u"40 x 40"},
      {"forward separators", u"/opt/weldment profiles/iso/tube/40.mrvlfp", u"iso", u"tube", u"40"},
      {"mixed separators", u"weldment profiles/iso\\tube/40.mrvlfp", u"iso", u"tube", u"40"},
      {"dot-dot components are names", u"weldment profiles\\..\\..\\40.mrvlfp", u"..", u"..", u"40"},
      {"empty size", u"weldment profiles\\iso\\tube\\.mrvlfp", u"iso", u"tube", u""},
      {"no profile file", u"C:\\temp\\readme.txt", u"-", u"-", u"-"},
      {"empty path", u"", u"-", u"-", u"-"},
  };
  for (const Case& c : cases) {
    // The dash tells an output left alone from one set to an empty string, as happens to the size
    // of a file named only .mrvlfp. All three are reset for each case, so no result carries over.
    CString standard = u"-", type = u"-", size = u"-";
    ParseProfilePath(c.path, standard, type, size);
    EXPECT_EQ(standard, CString(c.standard)) << c.what;
    EXPECT_EQ(type, CString(c.type)) << c.what;
    EXPECT_EQ(size, CString(c.size)) << c.what;
  }
}

TEST(ResolveProfilePath, LooksOnlyUnderTheProfileFolders) {
  // outside.mrvlfp and the file with the empty size really exist, so their cases fail because the
  // path is refused and not because a file is missing.
  ProfileScratchFolder scratch({"profiles/iso/tube/40.mrvlfp", "profiles/iso/tube/.mrvlfp", "outside.mrvlfp",
                                "profiles/40 x 40.mrvlfp"});
  // The search folder is one level below the scratch root, which puts outside.mrvlfp next to it,
  // exactly where a dot-dot step would lead.
  const CString folder = scratch.Path("profiles");
  struct Case {
    const char* what;
    CString path;
    bool found;
    CString result;  // the path afterwards
  } cases[] = {
      {"found by standard, type and file", u"C:\\old\\weldment profiles\\iso\\tube\\40.mrvlfp", true,
       scratch.Path("profiles/iso/tube/40.mrvlfp")},
      {"mixed separators", u"weldment profiles/iso\\tube/40.mrvlfp", true, scratch.Path("profiles/iso/tube/40.mrvlfp")},
      {"a file the folders do not hold", u"weldment profiles\\iso\\tube\\50.mrvlfp", false,
       u"weldment profiles\\iso\\tube\\50.mrvlfp"},
      {"dot-dot cannot leave the folder", u"weldment profiles\\..\\outside.mrvlfp", false,
       u"weldment profiles\\..\\outside.mrvlfp"},
      {"an empty size is no profile", u"weldment profiles\\iso\\tube\\.mrvlfp", false,
       u"weldment profiles\\iso\\tube\\.mrvlfp"},
      {"a file right in the folder", u"weldment profiles\\40 x 40.mrvlfp", true, scratch.Path("profiles/40 x 40.mrvlfp")},
      {"not a profile file", u"weldment profiles\\iso\\tube\\40.txt", false, u"weldment profiles\\iso\\tube\\40.txt"},
  };
  for (const Case& c : cases) {
    // The path is both input and output, so each case works on a copy. A hit replaces it with the
    // full path of the file found; a miss must leave the text as it was.
    CString path = c.path;
    // The first folder does not exist, and the search has to pass over it and go on to the second.
    EXPECT_EQ(ResolveProfilePath(path, {u"/no/such/folder", folder}), c.found) << c.what;
    EXPECT_EQ(path, c.result) << c.what;
  }
  CString none = u"weldment profiles\\iso\\tube\\40.mrvlfp";
  // With no folders to search, even a well-formed profile path is not found.
  EXPECT_FALSE(ResolveProfilePath(none, {}));
}

// Separators and dot-dot steps are resolved before comparing: /data/profiles/../secret becomes
// /data/secret and is outside. Whole names have to match, so /data/profiles-old does not count as
// inside /data/profiles, and neither does the folder itself or a relative path.
TEST(IsPathInsideFolder, ComparesNormalisedPaths) {
  struct Case {
    const char16_t *path, *folder;
    bool inside;
  } cases[] = {
      {u"/data/profiles/iso/a.mrvlfp", u"/data/profiles", true},
      {u"/data/profiles/iso/a.mrvlfp", u"/data/profiles/", true},
      {u"\\data\\profiles\\iso\\a.mrvlfp", u"/data/profiles", true},
      {u"/data/profiles/../secret/a.mrvlfp", u"/data/profiles", false},
      {u"/data/profiles-old/a.mrvlfp", u"/data/profiles", false},
      {u"/data/profiles", u"/data/profiles", false},
      {u"weldment profiles/iso/a.mrvlfp", u"/data/profiles", false},
      {u"", u"/data/profiles", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPathInsideFolder(c.path, c.folder), c.inside) << CString(c.path).ToUtf8();
}

using FindMemberFeature_ = FindMemberFeatureTest;

TEST_F(FindMemberFeature_, FindsTheMemberThroughTheBodyOrItsFirstFace) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas below capture nothing; each adds its
    // features to the builder it is given.
    void (*features)(host::TestModelBuilder&);
    const char16_t* found;  // null: none
  } cases[] = {
      {"in the body's own features",
       [](host::TestModelBuilder& b) { b.Feature("Frame1", "weldmemberfeat", {"Beam"}); }, u"Frame1"},
      {"the first face's first feature",
       [](host::TestModelBuilder& b) { b.Feature("Frame1", "WeldMemberFeat", {"Other"}).FeatureFaces({1}); },
       u"Frame1"},
      {"a parent of the first face's first feature",
       [](host::TestModelBuilder& b) {
         // The faces go to the feature added last, so the first face belongs to Trim1 and the
         // member is reached only as its parent.
         b.Feature("Frame1", "WeldMemberFeat", {"Other"}).SubFeature("Trim1", "TrimExtend").FeatureFaces({1});
       },
       u"Frame1"},
      {"the first face's second feature",
       [](host::TestModelBuilder& b) {
         // Cut1 is added first and so comes first on the face; the search must go on to the second
         // feature instead of stopping at a type that is no member.
         b.Feature("Cut1", "Cut", {"Other"}).FeatureFaces({1});
         b.Feature("Frame1", "WeldMemberFeat", {"Other"}).FeatureFaces({1});
       },
       u"Frame1"},
      {"a member only on another face",
       [](host::TestModelBuilder& b) {
         // The member sits on face 2 only. Faces after the first are not searched, so the result
         // is none although the part does hold a member.
         b.Feature("Cut1", "Cut", {"Other"}).FeatureFaces({1});
         b.Feature("Frame1", "WeldMemberFeat", {"Other"}).FeatureFaces({2});
       },
       nullptr},
      {"nothing on the first face",
       [](host::TestModelBuilder& b) { b.Feature("Frame1", "WeldMemberFeat", {"Other"}).FeatureFaces({3}); }, nullptr},
  };
  for (const Case& c : cases) {
    host::TestModelBuilder b;
    // Features listed for Other are missing from Beam's own list, so those cases can succeed only
    // by way of the face.
    b.Block("Other", {1, 0, 0}, {2, 1, 1}).Block("Beam", {0, 0, 0}, {0.5, 0.04, 0.04});
    c.features(b);
    Open(b.Part());
    CComPtr<IFeature> feature;
    EXPECT_EQ(FindMemberFeature(Body(u"Beam"), feature), c.found != nullptr) << c.what;
    // The name stays empty when no feature was set, so comparing it with an empty string also
    // proves that a failed search left the pointer null.
    CComBSTR name;
    if (feature) feature->GetName(&name);
    EXPECT_EQ(CString(name.m_str ? name.m_str : u""), CString(c.found ? c.found : u"")) << c.what;
    // The references into this document are dropped before it closes, as the next case opens a
    // part of its own.
    feature = nullptr;
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
  CComPtr<IFeature> untouched;
  // A missing body is answered with false and is not an error.
  EXPECT_FALSE(FindMemberFeature(nullptr, untouched));
}

using ReadMemberGroupSettings_ = FindMemberFeatureTest;

// The lists run in parallel with one entry per group: index 0 belongs to Line1 and Line2, index 1
// to Line3. Every list must therefore get an entry for each group, or the indexes would drift
// apart.
TEST_F(ReadMemberGroupSettings_, ReadsEveryGroupInOrderAndTheFirstGroupsItems) {
  host::TestModelBuilder b;
  b.Member("Beam1", "weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp", {0, 0, 0}, {1, 0, 0}, 0.4, 0.04, 0.04,
           0.004)
      .MemberGroup({"Line1", "Line2"}, {0.5, 0.25, 0.125, 1.25})
      .MemberGroup({"Line3"}, {2});
  b.Block("Plate", {0, 0, 0}, {1, 1, 0.01});
  Open(b.Part());
  HostFeatureList members;
  CollectMemberFeatures(model, members);
  // The plate is a plain block and must not be collected with the members.
  ASSERT_EQ(members.size(), 1u);
  MemberGroupSettings settings;
  ReadMemberGroupSettings(members[0], settings);
  ASSERT_EQ(settings.groups.size(), 2u);
  // The second group was given only its first number, 2, so its other three read 0 but still take
  // their place in the lists.
  EXPECT_EQ(settings.numbersA, (std::vector<double>{0.5, 2}));
  EXPECT_EQ(settings.numbersB, (std::vector<double>{0.25, 0}));
  EXPECT_EQ(settings.numbersC, (std::vector<double>{0.125, 0}));
  EXPECT_EQ(settings.numbersD, (std::vector<double>{1.25, 0}));
  for (const auto* list : {&settings.flagsA, &settings.flagsB, &settings.flagsC, &settings.flagsD})
    EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(settings.integersA.size(), 2u);
  EXPECT_EQ(settings.integersB.size(), 2u);
  EXPECT_EQ(settings.objects.size(), 2u);
  HostObjectList items;
  // Starts at 7 so that the 0 checked below must have been written by the call.
  short flag = 7;
  GetFirstMemberGroupItems(members[0], flag, items);
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(flag, 0);
  // Emptied so that the count of 1 can come only from the second group.
  items.clear();
  GetMemberGroupItems(members[0], settings.groups[1], items);
  EXPECT_EQ(items.size(), 1u);
  CString path = u"unchanged";
  GetMemberProfilePath(members[0], path);
  EXPECT_EQ(path, CString(u"weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp"));
  CComPtr<IFeature> plate = Feature(100);
  // A feature that yields no profile path leaves the argument alone, so the path of Beam1 read
  // just before is still there.
  GetMemberProfilePath(plate, path);
  EXPECT_EQ(path, CString(u"weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp"));
}

using ReadCutListLength_ = FindMemberFeatureTest;

TEST_F(ReadCutListLength_, ReadsTheLengthPropertyWithEitherDecimalMark) {
  host::TestModelBuilder b;
  b.Block("Beam", {0, 0, 0}, {1, 0.1, 0.1});
  b.Feature("Point", "CutListFolder").FeatureProperty("LENGTH", "0.75");
  b.Feature("Comma", "CutListFolder").FeatureProperty("LENGTH", "12,5");
  b.Feature("Text", "CutListFolder").FeatureProperty("LENGTH", "long");
  b.Feature("None", "CutListFolder");
  Open(b.Part());
  struct Case {
    // Cut-list folders are numbered from 1 in the order they were added; the block does not take a
    // number.
    long id;
    double length;
  } cases[] = {{1, 0.75}, {2, 12.5}, {3, 0.0}, {4, 0.0}};
  for (const Case& c : cases) {
    // The -1 separates two outcomes: text that is no number, or a folder without the property,
    // writes 0, while a null feature leaves the value untouched.
    double length = -1;
    ReadCutListLength(Feature(c.id), length);
    EXPECT_DOUBLE_EQ(length, c.length) << c.id;
  }
  double untouched = -1;
  ReadCutListLength(nullptr, untouched);
  EXPECT_EQ(untouched, -1);
}

using GetMemberSketchAndPlane_ = FindMemberFeatureTest;

// Fills its outputs only for a body that belongs to a member; for any other body each output keeps
// what the caller had in it.
TEST_F(GetMemberSketchAndPlane_, GivesTheBodysGroupAndTheGeneralObjectAndLeavesOthersAlone) {
  host::TestModelBuilder b;
  b.Member("Beam1", "weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp", {0, 0, 0}, {1, 0, 0}, 0.4, 0.04, 0.04,
           0.004)
      .MemberGroup({"Line1"}, {0.5});
  b.Block("Plate", {0, 0, 0}, {1, 1, 0.01});
  Open(b.Part());
  CComPtr<IDispatch> sketch, plane, general;
  CComPtr<IMemberGroup> group;
  GetMemberSketchAndPlane(Body(u"Beam1"), sketch, group, plane, general);
  // Asserted, not just expected, because the group is used on the next lines.
  ASSERT_TRUE(group);
  double number = 0;
  group->GetNumber(0, &number);
  // 0.5 is the first number given to the group of Line1, which identifies the group returned as
  // that one.
  EXPECT_EQ(number, 0.5);
  EXPECT_TRUE(CComQIPtr<IStructuralMemberDefinition>(general));
  EXPECT_FALSE(sketch);  // the stand-in's members have no profile sketch or plane
  EXPECT_FALSE(plane);
  // A second reference to the same object, so the last check compares identity. `group` is cleared
  // instead, to show that the plate's call does not fill it.
  CComPtr<IDispatch> untouched = general;
  group = nullptr;
  GetMemberSketchAndPlane(Body(u"Plate"), sketch, group, plane, general);
  EXPECT_FALSE(group);
  EXPECT_EQ(general, untouched);
}
