// The machined body's host calls on a stand-in part: Booleans on copies that leave the bodies alone,
// temporary boxes, face queries, the library-feature undo record, library data with the count of 1 when
// the host has none, suppression, and neutral answers for null objects.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MachiningHostCalls.h"

namespace machining_host_calls_test {

using Weldment::AreSameFaces;
using Weldment::CopyHostBody;
using Weldment::CreateTemporaryBoxBody;
using Weldment::CutHostBody;
using Weldment::GetFaceNormal;
using Weldment::GetFacesDistance;
using Weldment::GetHostFaceArea;
using Weldment::GetHostFaceBox;
using Weldment::GetHostFaceKind;
using Weldment::GetHostFeatureName;
using Weldment::GetLibraryFeatureInstanceCount;
using Weldment::GetLibraryFeaturePath;
using Weldment::HostBodiesIntersect;
using Weldment::IsCylindricalFace;
using Weldment::IsPlanarFace;
using Weldment::OpenPartSilently;
using Weldment::SaveHostModelAs;
using Weldment::SetHostFeatureSuppressed;
using Weldment::ShowRemovalBody;
using Weldment::StartLibraryFeatureUndo;
using Weldment::UndoLibraryFeatureSuppression;

// Opens a part with a cube, a tool body that overlaps half of it, a body far away and two library
// features. The builder's properties belong to the feature added just before them, so Lib1 has a
// path and a count and Lib2 has neither. The tests take the library features by position, so the
// order of the builder calls matters.
class MachiningHostCallsTest : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    Open(host::TestModelBuilder()
             .Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1})
             .Feature("Lib1", "LibraryFeature")
             .FeatureProperty("path", "/parts/slot.mrvprt")
             .FeatureProperty("count", "3")
             .Feature("Lib2", "LibraryFeature")
             .Block("Tool", {0.05, 0, 0}, {0.2, 0.1, 0.1})
             .Block("Far", {1, 1, 1}, {1.1, 1.1, 1.1})
             .Part());
  }
};

using CutHostBody_ = MachiningHostCallsTest;
using GetHostFaceKind_ = MachiningHostCallsTest;
using UndoLibraryFeatureSuppression_ = MachiningHostCallsTest;
using OpenPartSilently_ = MachiningHostCallsTest;

TEST_F(CutHostBody_, BooleansRunOnCopies) {
  CComPtr<Morvhost::IBody> block = Body(u"Block"), tool = Body(u"Tool"), far = Body(u"Far");
  // The cube's volume, 0.1 x 0.1 x 0.1 = 0.001, kept to compare with the piece and with the
  // original after the cut.
  const double before = GetBodyVolume(block);
  EXPECT_TRUE(HostBodiesIntersect(block, tool));
  EXPECT_FALSE(HostBodiesIntersect(block, far));
  EXPECT_FALSE(HostBodiesIntersect(block, nullptr));

  const auto pieces = CutHostBody(block, tool);
  ASSERT_EQ(pieces.size(), 1u);
  // The tool starts at x = 0.05 and covers the cube's full height and depth. One piece of 0.05 x
  // 0.1 x 0.1 = 0.0005 is left.
  EXPECT_NEAR(GetBodyVolume(pieces[0]), before / 2, 1e-12);
  EXPECT_DOUBLE_EQ(GetBodyVolume(block), before);  // the original is untouched
  EXPECT_TRUE(CutHostBody(nullptr, tool).empty());
  EXPECT_EQ(CopyHostBody(nullptr), nullptr);

  CComPtr<Morvhost::IMorvApp> hostApp(app.p);
  CComPtr<Morvhost::IBody> box = CreateTemporaryBoxBody(hostApp, mvuVec3d(0, 0, 0), mvuVec3d(0, 0, 1), 0.1, 0.2, 0.3);
  ASSERT_NE(box, nullptr);
  // The three sizes multiply to 0.1 x 0.2 x 0.3 = 0.006.
  EXPECT_NEAR(GetBodyVolume(box), 0.006, 1e-12);
  EXPECT_EQ(CreateTemporaryBoxBody(nullptr, mvuVec3d(), mvuVec3d(0, 0, 1), 1, 1, 1), nullptr);
  ShowRemovalBody(model, box, true);
  // Starts as false, so the true below must come from the host. The second query in turn has to
  // overwrite that true.
  VARIANT_BOOL shown = VARIANT_FALSE;
  box->IsDisplayed(&shown);
  // VARIANT_TRUE is -1, so the flag is tested for being non-zero and not compared with 1.
  EXPECT_TRUE(shown);
  ShowRemovalBody(model, box, false);
  box->IsDisplayed(&shown);
  EXPECT_FALSE(shown);
}

TEST_F(GetHostFaceKind_, FaceQueries) {
  std::vector<CComPtr<Morvhost::IFace2>> faces, toolFaces;
  GetBodyFaces(Body(u"Block"), faces);
  GetBodyFaces(Body(u"Far"), toolFaces);
  ASSERT_FALSE(faces.empty());
  ASSERT_FALSE(toolFaces.empty());
  EXPECT_EQ(GetHostFaceKind(faces[0]), 2);  // a planar face
  EXPECT_TRUE(IsPlanarFace(faces[0]));
  EXPECT_FALSE(IsCylindricalFace(faces[0]));
  ASSERT_TRUE(GetFaceNormal(faces[0]));
  // Each face of the cube measures 0.1 x 0.1 = 0.01, so the check holds whichever face the host
  // lists first.
  EXPECT_NEAR(GetHostFaceArea(faces[0]), 0.01, 1e-12);
  double box[6];
  EXPECT_TRUE(GetHostFaceBox(faces[0], box));
  EXPECT_TRUE(AreSameFaces(faces[0], faces[0]));
  EXPECT_FALSE(AreSameFaces(faces[0], faces[1]));
  const auto distance = GetFacesDistance(faces[0], toolFaces[0]);
  ASSERT_TRUE(distance);
  // The cube ends at 0.1 and the far body starts at 1 on each axis, which leaves a gap of 0.9. Any
  // pair of their faces is therefore more than 0.8 apart, whatever the order of the faces.
  EXPECT_GT(*distance, 0.8);

  // A null face gives kind 0, which differs from the 2 of a planar face, so it cannot pass for
  // one.
  EXPECT_EQ(GetHostFaceKind(nullptr), 0);
  EXPECT_FALSE(IsPlanarFace(nullptr));
  EXPECT_FALSE(GetFaceNormal(nullptr));
  EXPECT_FALSE(GetFacesDistance(faces[0], nullptr));
  EXPECT_EQ(GetHostFaceArea(nullptr), 0);
  EXPECT_FALSE(GetHostFaceBox(nullptr, box));
}

TEST_F(UndoLibraryFeatureSuppression_, UndoRecordAndLibraryData) {
  CComPtr<Morvhost::IFeature> lib1 = Feature(1), lib2 = Feature(2);
  ASSERT_NE(lib1, nullptr);
  ASSERT_NE(lib2, nullptr);
  EXPECT_EQ(GetHostFeatureName(lib1), u"Lib1");
  EXPECT_EQ(GetLibraryFeaturePath(lib1), u"/parts/slot.mrvprt");
  // The host holds the count as the text "3", and it comes back as a number.
  EXPECT_EQ(GetLibraryFeatureInstanceCount(lib1), 3);
  EXPECT_EQ(GetLibraryFeatureInstanceCount(lib2), 1);     // the host has no count
  EXPECT_EQ(GetLibraryFeatureInstanceCount(nullptr), 1);  // nor a feature
  EXPECT_EQ(GetHostFeatureName(nullptr), u"");

  // The record has to be started before the suppression, since the undo below takes back what was
  // changed after it.
  ASSERT_TRUE(StartLibraryFeatureUndo(model));
  SetHostFeatureSuppressed(lib1, true);
  VARIANT_BOOL suppressed = VARIANT_FALSE;
  lib1->IsSuppressed(&suppressed);
  EXPECT_TRUE(suppressed);
  EXPECT_TRUE(UndoLibraryFeatureSuppression(model));
  // The flag still holds true from the first query, so false here shows that the host really
  // released the feature.
  lib1->IsSuppressed(&suppressed);
  EXPECT_FALSE(suppressed);

  // Without a new undo record, the suppression is taken back by a direct call.
  SetHostFeatureSuppressed(lib2, true);
  SetHostFeatureSuppressed(lib2, false);
  lib2->IsSuppressed(&suppressed);
  EXPECT_FALSE(suppressed);
  EXPECT_FALSE(UndoLibraryFeatureSuppression(nullptr));
  EXPECT_FALSE(StartLibraryFeatureUndo(nullptr));
}

TEST_F(OpenPartSilently_, SavedCopyOpensAndAMissingFileGivesNull) {
  // mkdtemp writes the folder's real name over the X characters, so the template must be a
  // writable array and not a literal.
  char folder[] = "/tmp/machining-host-calls-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const CString path = CString::FromUtf8(std::string(folder) + "/copy.mrvprt");
  // The save must come first, because the open below reads this copy.
  EXPECT_TRUE(SaveHostModelAs(model, path));
  EXPECT_FALSE(SaveHostModelAs(nullptr, path));
  CComPtr<Morvhost::IMorvApp> hostApp(app.p);
  EXPECT_NE(OpenPartSilently(hostApp, path), nullptr);
  // Asks for a file beside the saved copy, so the folder exists and just the file is missing.
  EXPECT_EQ(OpenPartSilently(hostApp, CString::FromUtf8(std::string(folder) + "/missing.mrvprt")), nullptr);
  EXPECT_EQ(OpenPartSilently(nullptr, path), nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace machining_host_calls_test
