// The box preview of a printed body: the box around the body, the face opposite the build direction
// marked, and every host reference given back (the fixture checks the counts after each test).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveBoxPreview.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"

#include "host/HostPanels.h"

namespace box_preview_test {

class AdditiveBoxPreview : public enginetest::HostModelTest {
 protected:
  void OpenBlock(double height) {
    Open(host::TestModelBuilder().Block("Bracket", {0, 0, 0}, {0.1, 0.2, height}).Part());
  }
  mvuVec3d MarkedNormal(const Weldment::AdditiveBoxPreview& preview) {
    CComQIPtr<Morvhost::IFace2> face(preview.GetHighlightedFace());
    double normal[3] = {};
    if (face) face->Normal(normal);
    return mvuVec3d(normal[0], normal[1], normal[2]);
  }
};

TEST_F(AdditiveBoxPreview, TheBoxSpansTheBodyAndNoBoxIsMadeForAFlatOne) {
  struct Case {
    const char* shows;
    double height;
    bool box;
  };
  const Case cases[] = {{"a solid block", 0.3, true}, {"thinner than 1e-6", 5e-7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    OpenBlock(c.height);
    {
      Weldment::AdditiveBoxPreview preview;
      preview.Update();  // no host body yet: nothing
      EXPECT_FALSE(preview.HasBox());
      preview.SetHostObjects(app, model, Body(u"Bracket"));
      preview.Update();
      EXPECT_EQ(preview.HasBox(), c.box);
      if (c.box) {
        EXPECT_NEAR(GetBodyVolume(preview.GetBoxBody()), 0.1 * 0.2 * c.height, 1e-12);
      }
      // Measured again, the box is made anew and the old one goes.
      preview.Update();
      EXPECT_EQ(preview.HasBox(), c.box);
    }
    app->CloseAll();
    model = nullptr;
    document = nullptr;
  }
}

TEST_F(AdditiveBoxPreview, TheFaceOppositeTheDirectionIsMarkedOnceAndTheZeroDirectionUnmarksIt) {
  OpenBlock(0.3);
  {
    Weldment::AdditiveBoxPreview preview;
    preview.SetHostObjects(app, model, Body(u"Bracket"));
    preview.Update();
    Morvhost::DocumentUi& ui = document->Ui();

    preview.HighlightOppositeFace(mvuVec3d(0, 0, 1));
    EXPECT_TRUE(MarkedNormal(preview) == mvuVec3d(0, 0, -1));
    // The host keeps marks only on faces of its documents' bodies, not on a temporary box's: what it was
    // told is not visible here, only what the preview holds.

    const size_t calls = ui.calls.size();
    preview.HighlightOppositeFace(mvuVec3d(0, 0, 1));
    EXPECT_EQ(ui.calls.size(), calls);

    preview.HighlightOppositeFace(mvuVec3d(-1, 0, 0));
    EXPECT_TRUE(MarkedNormal(preview) == mvuVec3d(1, 0, 0));

    const size_t before = ui.calls.size();
    preview.HighlightOppositeFace(mvuVec3d());
    EXPECT_EQ(preview.GetHighlightedFace(), nullptr);
    EXPECT_EQ(ui.calls.size(), before + 1);
    EXPECT_EQ(ui.calls.back(), "Redraw");
  }
}

}  // namespace box_preview_test
