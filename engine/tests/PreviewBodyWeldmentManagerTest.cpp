// The structural-member preview engine and its preview: the member's box from its tessellation, a stock
// size that is the body size, a body without faces tried again on every show, and the member's stock:
// its profile swept over its length, or nothing when the member's data is missing or not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "StockBodyWeldmentPreview.h"
#include "StockPreviewTestSupport.h"

namespace previewmembertest {

// Checks that a structural member gets a stock swept from its profile over its length, and that it
// gets none when the recorded member data cannot be used. A test builds or loads a member, alters
// its recorded data before opening it, attaches the preview's manager and compares face count,
// volume, box and display. The last fixture tests the separate choice of a recorded piece, in
// which the member is cut from each candidate. Tests that loop over documents drop the preview and
// their own references before the host closes everything.
class PreviewBodyWeldmentManager : public previewtest::PreviewTest {
 protected:
  void OpenSample(const char* file) {
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::string error;
    document = app->OpenDocument(CString::FromUtf8(std::string(source) + "/resources/samples/" + file), error);
    // Leaves only this helper, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
  }
  static double VolumeOf(Morvhost::IBody* body) {
    // Zeroed first, so a null body counts as volume 0 and fails the comparison instead of
    // crashing. The volume is the fourth value.
    double values[12] = {};
    if (body) body->GetMassProperties(0, values);
    return values[3];
  }
};

// A 40 x 40 tube with a 34 x 34 bore along z from the origin, 0.5 long, whose start cap holds the bore.
Morvhost::ModelDescription BoredTube() {
  Morvhost::ModelDescription part =
      host::TestModelBuilder().Member("Tube", "iso/square tube/40 x 40 x 3", {0, 0, 0}, {0, 0, 1}, 0.5, 0.04, 0.04, 0.003)
          .Part();
  host::GeomBody& tube = part.configurations.front().geometry.bodies.front();
  // New edges are numbered from the highest id in use, so the bore's edges cannot collide with
  // those of the outline.
  int nextEdge = 0;
  for (const auto& e : tube.edges) nextEdge = std::max(nextEdge, e.id);
  // Half of the 34 mm bore is 0.017. The corners lie at z = 0, in the plane of the start cap.
  const host::Vec3 bore[4] = {{-0.017, -0.017, 0}, {0.017, -0.017, 0}, {0.017, 0.017, 0}, {-0.017, 0.017, 0}};
  std::vector<int> rim;
  for (int i = 0; i < 4; ++i) {
    host::GeomEdge e;
    e.id = ++nextEdge;
    e.start = bore[i];
    // The remainder joins the fourth corner back to the first, which closes the loop.
    e.end = bore[(i + 1) % 4];
    e.length = 0.034;
    tube.edges.push_back(e);
    rim.push_back(e.id);
  }
  // Only the start cap faces down z, so it alone receives the rim as a further loop. Its area
  // drops by the bore, 0.0016 - 0.001156 = 0.000444, to agree with the new outline.
  for (auto& face : tube.faces)
    if (face.normal.z < -0.5) {
      face.loops.push_back({false, rim});
      face.area = 0.04 * 0.04 - 0.034 * 0.034;
    }
  return part;
}

TEST_F(PreviewBodyWeldmentManager, SweepsTheMembersProfileOverItsLength) {
  // A plain square profile sweeps to four sides and two caps, six faces. The bore adds four inner
  // walls, which makes ten.
  struct Case {
    const char* what;
    const char16_t* body;
    double profileArea, length;
    int faces;
  } cases[] = {
      {"welded-frame post along z", u"Post1", 0.04 * 0.04, 0.8, 6},
      {"welded-frame rail along x", u"Rail1", 0.04 * 0.04, 0.56, 6},
      {"a bored cap keeps its bore", u"Tube", 0.04 * 0.04 - 0.034 * 0.034, 0.5, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::u16string(c.body) == u"Tube")
      Open(BoredTube());
    else
      ASSERT_NO_FATAL_FAILURE(OpenSample("welded-frame.mrvprt"));
    {
      // The member and the preview live in this inner block, so the stock has left the display and
      // their references are gone before the document is closed.
      CComPtr<Morvhost::IBody> member = Body(c.body);
      ASSERT_TRUE(member);
      Weldment::StockBodyWeldmentPreview preview;
      preview.GetManager().Attach(nullptr, app, model, member, nullptr);
      preview.GetManager().Show(true);
      EXPECT_TRUE(preview.GetManager().IsBuilt());
      Morvhost::IBody* stock = preview.GetManager().GetTemporaryBody();
      ASSERT_TRUE(stock);
      EXPECT_EQ(preview.GetFaceCount(), c.faces);
      // The tolerance is relative, one millionth of the expected volume, so that thin and solid
      // profiles are judged alike.
      EXPECT_NEAR(VolumeOf(stock), c.profileArea * c.length, 1e-6 * c.profileArea * c.length);
      double stockBox[6], bodyBox[6];
      BoxOf(stock, stockBox);
      BoxOf(member, bodyBox);
      // The volume alone would not show a sweep that started in the wrong place or ran the wrong
      // way. The box pins down position and direction.
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(stockBox[k], bodyBox[k], 1e-6) << "box value " << k;
      ASSERT_EQ(Shown().size(), 1u);
      EXPECT_EQ(Shown().front().option, 150);
    }
    EXPECT_TRUE(Shown().empty()) << "the stock goes with its preview";
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(PreviewBodyWeldmentManager, MemberWithoutUsableDataGetsNoStock) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each row spoils one thing. The direction fails in three ways, as not a number, as infinite and
  // as a zero vector, none of which gives a sweep path.
  struct Case {
    const char* what;
    host::Vec3 direction;
    std::string profile;
    bool member;
  } cases[] = {
      {"direction not a number", {nan, 0, 1}, "iso/tube/40.mrvlfp", true},
      {"endless direction", {0, 0, inf}, "iso/tube/40.mrvlfp", true},
      {"zero direction", {0, 0, 0}, "iso/tube/40.mrvlfp", true},
      {"no profile", {0, 0, 1}, "", true},
      {"no member feature", {0, 0, 1}, "iso/tube/40.mrvlfp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Morvhost::ModelDescription part =
        host::TestModelBuilder().Member("Tube", "x", {0, 0, 0}, {0, 0, 1}, 0.5, 0.04, 0.04, 0.003).Part();
    host::HostGeometry& g = part.configurations.front().geometry;
    // The data is changed after the builder has made the geometry, so the body itself stays sound
    // and only the record about it is bad.
    g.weldment->members.front().direction = c.direction;
    g.weldment->members.front().profile = c.profile;
    // The member's entry remains in the weldment list. What is missing is the feature, and that
    // alone is enough to get no stock.
    if (!c.member) g.features.clear();
    Open(std::move(part));
    {
      Weldment::StockBodyWeldmentPreview preview;
      preview.GetManager().Attach(nullptr, app, model, Body(u"Tube"), nullptr);
      preview.GetManager().Show(true);
      EXPECT_FALSE(preview.GetManager().IsBuilt());
      EXPECT_EQ(preview.GetFaceCount(), 0);
      EXPECT_TRUE(Shown().empty());
      mvuVec3d size;
      preview.GetBodySize(size);
      EXPECT_NEAR(size.Z(), 0.5, 1e-6) << "the body is still measured";
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}


TEST_F(PreviewBodyWeldmentManager, SweepsUnlessTheFirstGroupAsksForTheRecordedPiece) {
  // A group of several segments with its flag set takes the piece the member pass recorded, which only
  // a part document holds; anything else is swept.
  struct Case {
    const char* what;
    std::vector<std::string> segments;
    bool flag;
    bool swept;
  } cases[] = {
      {"one segment, flag set", {"Line1"}, true, true},
      {"two segments, flag clear", {"Line1", "Line2"}, false, true},
      {"two segments, flag set, no part document", {"Line1", "Line2"}, true, false},
      {"no segment, flag set, no part document", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Morvhost::ModelDescription part = host::TestModelBuilder()
                                          .Member("Tube", "iso/tube/40.mrvlfp", {0, 0, 0}, {0, 0, 1}, 0.5, 0.04, 0.04, 0.003)
                                          .MemberGroup(c.segments)
                                          .Part();
    // Only the first flag of the first group of the first member is set; everything else stays as
    // the builder made it.
    part.configurations.front().geometry.weldment->members.front().groups.front().flags[0] = c.flag;
    Open(std::move(part));
    {
      Weldment::StockBodyWeldmentPreview preview;
      preview.GetManager().Attach(nullptr, app, model, Body(u"Tube"), nullptr);
      preview.GetManager().Create();
      // Six faces mean the plain outline was swept. Zero means the engine did not fall back to a
      // sweep when the recorded piece could not be had.
      EXPECT_EQ(preview.GetFaceCount(), c.swept ? 6 : 0);
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

TEST_F(PreviewBodyWeldmentManager, StockSizeIsTheBodySize) {
  Open(host::TestModelBuilder()
           .Member("Rail", "iso/square tube/40 x 40 x 4", {0, 0, 0}, {1, 0, 0}, 0.5, 0.04, 0.04, 0.004)
           .Part());
  Weldment::StockBodyWeldmentPreview preview;
  preview.GetManager().Attach(nullptr, app, model, Body(u"Rail"), nullptr);
  preview.GetManager().Create();
  // The offsets start at one, so the zeros checked below must have been written by the getters.
  mvuVec3d body, stock, minus(1, 1, 1), plus(1, 1, 1);
  preview.GetBodySize(body);
  preview.GetStockSize(stock);
  preview.GetMinusOffsets(minus);
  preview.GetPlusOffsets(plus);
  EXPECT_NEAR(body.X(), 0.5, 1e-6);
  EXPECT_NEAR(body.Y(), 0.04, 1e-6);
  // Compared exactly: the stock size is the same measurement as the body size, not a second one
  // taken from the swept stock.
  EXPECT_EQ(stock, body);
  EXPECT_EQ(minus, mvuVec3d(0, 0, 0));
  EXPECT_EQ(plus, mvuVec3d(0, 0, 0));
  EXPECT_EQ(preview.GetFaceCount(), 6) << "the tube's outline swept over its length";
  EXPECT_EQ(preview.GetManager().GetPartDocument(), nullptr);
}

TEST_F(PreviewBodyWeldmentManager, ShowOnABodyWithoutFacesShowsNothingAndTriesAgain) {
  // The body has a volume and a box but not a single face, so there is nothing to take a
  // tessellation from.
  host::GeomBody measured;
  measured.name = "Rail";
  measured.kind = host::BodyKind::Structural;
  measured.volume = 1e-4;
  measured.boxMax = {0.5, 0.04, 0.04};
  Open(host::TestModelBuilder().Body(measured).Part());
  Weldment::StockBodyWeldmentPreview preview;
  preview.GetManager().Attach(nullptr, app, model, Body(u"Rail"), nullptr);
  // The second round shows that a failed build is not remembered as final. IsShown records the
  // request, so it is true although nothing was built or displayed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    preview.GetManager().Show(true);
    EXPECT_FALSE(preview.GetManager().IsBuilt());
    EXPECT_TRUE(preview.GetManager().IsShown());
    EXPECT_TRUE(Shown().empty());
  }
  // Reset finds the body again by its persistent id and measures nothing either.
  preview.GetManager().Reset();
  EXPECT_FALSE(preview.GetManager().IsBuilt());
}

}  // namespace previewmembertest

namespace previewmembertest {

// Derives from the plain host fixture because the function under test takes a body and a list and
// needs neither sink nor preview.
class PickMemberStockCandidate : public enginetest::HostModelTest {};

TEST_F(PickMemberStockCandidate, TakesACopyOfTheFirstPieceTheMemberAccountsFor) {
  // A beam along x and candidates around it: inside it (nothing left once it is cut away), beside it,
  // longer than it (two offcuts of another volume), and inside it with host faults.
  host::TestModelBuilder b;
  // The beam runs from x = 0 to 0.5. Cutting it from Longer, which runs from -0.1 to 0.6, leaves a
  // piece of 0.1 at each end, whereas Inside disappears completely.
  b.Block("Beam", {0, 0, 0}, {0.5, 0.04, 0.04});
  b.Block("Inside", {0.1, 0, 0}, {0.2, 0.04, 0.04});
  b.Block("Apart", {1, 0, 0}, {1.5, 0.04, 0.04});
  b.Block("Longer", {-0.1, 0, 0}, {0.6, 0.04, 0.04});
  b.Block("Faulty", {0.3, 0, 0}, {0.4, 0.04, 0.04}).BooleanFault(547);
  b.Block("Repairable", {0.2, 0, 0}, {0.3, 0.04, 0.04}).BooleanFault(4);
  Open(b.Part());
  // The order of the list decides. In the second row both bodies fit, and the first wins with its
  // low x of 0.2. In the first row Apart and Faulty are skipped, and the search goes on to Inside
  // at 0.1.
  struct Case {
    const char* what;
    std::vector<const char16_t*> candidates;
    double pickedFrom;  // the picked copy's low x; < -1 when none
  } cases[] = {
      {"a failed cut is passed over", {u"Apart", u"Faulty", u"Inside"}, 0.1},
      {"error 4 is repaired once", {u"Repairable", u"Inside"}, 0.2},
      {"offcuts of another volume", {u"Longer"}, -2},
      {"nothing that fits", {u"Apart", u"Faulty"}, -2},
      {"no candidates", {}, -2},
  };
  CComPtr<Morvhost::IBody> beam = Body(u"Beam");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostObjectList candidates;
    // The list takes its own reference, since the pointer returned by Body is released at the end
    // of this statement.
    for (const char16_t* name : c.candidates) candidates.push_back(CComPtr<IDispatch>(Body(name).p));
    CComPtr<Morvhost::IBody> picked = Weldment::PickMemberStockCandidate(beam, candidates);
    // The marker -2 lies well below the low x of every block here, the least being -0.1, so it
    // cannot be mistaken for a real position.
    if (c.pickedFrom < -1) {
      EXPECT_FALSE(picked);
      continue;
    }
    ASSERT_TRUE(picked);
    VARIANT_BOOL temporary = VARIANT_FALSE;
    picked->IsTemporaryBody(&temporary);
    EXPECT_EQ(temporary, VARIANT_TRUE) << "a copy, not the model's body";
    double box[6] = {};
    picked->GetBodyBox(box);
    // The low x tells which candidate was copied, as each of them starts at a different place.
    EXPECT_NEAR(box[0], c.pickedFrom, 1e-9);
  }
  // Without a member there is nothing to cut with, so even a candidate that fitted above is not
  // returned.
  EXPECT_FALSE(Weldment::PickMemberStockCandidate(nullptr, {CComPtr<IDispatch>(Body(u"Inside").p)}));
}

}  // namespace previewmembertest
