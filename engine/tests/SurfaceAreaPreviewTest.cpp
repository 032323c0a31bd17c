// The sheet-metal blank previews on the stand-in host: the folded and flattened blanks, the side positive
// offsets enlarge, rebuilding only on a change, showing one preview at a time, the part's box.
#include "SurfaceAreaPreview.h"

#include <gtest/gtest.h>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "SheetMetalBodyTestSupport.h"

#include "host/TestModelBuilder.h"

namespace {

class NestedStockBody : public smbodytest::TestBody {
 public:
  int32_t GetSheetStockKind() override { return 2; }
};

// A flat plate 0.2 x 0.1 across x with its flat pattern of 0.21 x 0.09; `reversed` flips the pattern.
class SurfaceAreaPreview : public enginetest::HostModelTest {
 protected:
  void OpenPlate(bool reversed, bool secondBody = false) {
    host::TestModelBuilder b;
    b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.21, 0.09);
    if (secondBody) b.Block("Other", {0.1, 0, 0}, {0.01, 0.01, 0.01});
    b.Feature("Flat-Pattern1", "FlatPattern", {"Plate"}, true);
    if (reversed) b.FeatureProperty("reversed", "1");
    Open(b.Part());
  }
  void Attach(Weldment::SurfaceAreaPreview& preview, Weldment::SheetMetalBodyInterface* owner = nullptr) {
    preview.Attach(model, owner, static_cast<Morvhost::IMorvApp*>(app.p));
  }
  void Build(Weldment::SurfaceAreaPreview& preview) {
    CComPtr<Morvhost::IBody> plate = Body(u"Plate");
    preview.BuildFlattenedArea(FindFlatPatternFeature(plate));
    preview.BuildFoldedArea(plate);
  }
};

// Either way round the flat pattern lies, positive offsets enlarge both blanks: the side is found by the
// probes and the offset stored negated when the direction runs the other way.
TEST_F(SurfaceAreaPreview, BlanksGrowWithPositiveOffsetsOnEitherSide) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    OpenPlate(reversed);
    {
      Weldment::SurfaceAreaPreview preview;
      Attach(preview);
      Build(preview);
      EXPECT_NEAR(preview.GetFoldedArea(), 0.2 * 0.1, 1e-12);
      EXPECT_NEAR(preview.GetFlattenedArea(), 0.21 * 0.09, 1e-12);
      // The reference face looks along -x: unreversed, a positive offset along it shrinks the blank.
      EXPECT_EQ(preview.IsFoldedOutward(), reversed);
      EXPECT_EQ(preview.IsFlattenedOutward(), reversed);
      for (double offset : {0.0, 0.01, -0.01}) {
        SCOPED_TRACE(offset);
        EXPECT_TRUE(preview.SetFoldedOffset(offset, false));
        EXPECT_TRUE(preview.SetFlattenedOffset(offset, false));
        EXPECT_NEAR(preview.GetOffsetArea(0), (0.2 + 2 * offset) * (0.1 + 2 * offset), 1e-12);
        EXPECT_NEAR(preview.GetOffsetArea(1), (0.21 + 2 * offset) * (0.09 + 2 * offset), 1e-12);
      }
      // An offset that leaves no blank: no preview and area 0.
      EXPECT_FALSE(preview.SetFlattenedOffset(-0.05, false));
      EXPECT_FALSE(preview.HasPreview(1));
      EXPECT_EQ(preview.GetOffsetArea(1), 0.0);
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// The same offset set twice builds nothing the second time, on the inward side too (where the stored
// offset is the negated one); a forced or a changed offset builds again.
TEST_F(SurfaceAreaPreview, AnEqualOffsetRebuildsNothing) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    OpenPlate(reversed);
    {
      Weldment::SurfaceAreaPreview preview;
      Attach(preview);
      Build(preview);
      preview.SetFoldedOffset(0.004, false);
      const int calls = preview.GetOffsetCalls();
      EXPECT_TRUE(preview.SetFoldedOffset(0.004, false));
      EXPECT_TRUE(preview.SetFoldedOffset(0.004 + 1e-9, false));
      EXPECT_EQ(preview.GetOffsetCalls(), calls);
      preview.SetFoldedOffset(0.004, true);
      EXPECT_GT(preview.GetOffsetCalls(), calls);
      const int forced = preview.GetOffsetCalls();
      preview.SetFoldedOffset(0.005, false);
      EXPECT_GT(preview.GetOffsetCalls(), forced);
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// Showing the flattened preview hides a shown folded one; showing it again does nothing unless forced;
// the shown preview is a temporary body on the part's display list.
TEST_F(SurfaceAreaPreview, OnePreviewIsShownAtATime) {
  OpenPlate(false);
  {
    Weldment::SurfaceAreaPreview preview;
    Attach(preview);
    Build(preview);
    preview.SetFoldedOffset(0.0, true);
    preview.SetFlattenedOffset(0.0, true);
    auto shown = [&] {
      int count = 0;
      for (const auto& entry : document->DisplayList())
        if (entry.shown) ++count;
      return count;
    };
    preview.Show(0, true);
    EXPECT_TRUE(preview.IsShown(0));
    EXPECT_EQ(shown(), 1);
    preview.ShowFlattenedPreview(true, false);
    EXPECT_FALSE(preview.IsShown(0));
    EXPECT_TRUE(preview.IsShown(1));
    EXPECT_EQ(shown(), 1);
    // A rebuilt preview that is shown is shown again.
    preview.SetFlattenedOffset(0.002, false);
    EXPECT_EQ(shown(), 1);
    preview.Show(1, false);
    EXPECT_EQ(shown(), 0);
    preview.ReleaseBodies();
    EXPECT_FALSE(preview.HasPreview(0));
    EXPECT_FALSE(preview.HasPreview(1));
  }
}

// The box is taken only from the one visible solid body of the part; nested sheet stock asks for it.
TEST_F(SurfaceAreaPreview, BoxOnlyWithExactlyOneVisibleBody) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    OpenPlate(false, second);
    {
      NestedStockBody owner;
      Weldment::SurfaceAreaPreview preview;
      Attach(preview, &owner);
      Build(preview);
      const mvuVec3d box = preview.GetBoxSize();
      EXPECT_NEAR(box.X(), second ? 0.0 : 0.002, 1e-12);
      EXPECT_NEAR(box.Y(), second ? 0.0 : 0.2, 1e-12);
      EXPECT_NEAR(box.Z(), second ? 0.0 : 0.1, 1e-12);
    }
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }
}

// Without a flat pattern there is no direction and no plane: the areas stay 0 and there are no previews;
// without an application nothing is made either.
TEST_F(SurfaceAreaPreview, NoDirectionGivesAreaZero) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.21, 0.09);
  Open(b.Part());
  {
    Weldment::SurfaceAreaPreview preview;
    Attach(preview);
    preview.BuildFoldedArea(Body(u"Plate"));
    preview.BuildFlattenedArea(nullptr);
    EXPECT_EQ(preview.GetFoldedArea(), 0.0);
    EXPECT_EQ(preview.GetFlattenedArea(), 0.0);
    EXPECT_FALSE(preview.SetFoldedOffset(0.01, true));
    EXPECT_FALSE(preview.SetFlattenedOffset(0.01, true));

    Weldment::SurfaceAreaPreview detached;
    detached.Attach(model, nullptr, nullptr);
    detached.BuildFoldedArea(Body(u"Plate"));
    EXPECT_FALSE(detached.SetFoldedOffset(0.0, true));
  }
}

}  // namespace
