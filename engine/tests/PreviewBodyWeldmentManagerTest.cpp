// The structural-member preview engine and its preview: the member's box from its tessellation, a stock
// size that is the body size, and a body without faces tried again on every show.
#include <gtest/gtest.h>

#include "StockBodyWeldmentPreview.h"
#include "StockPreviewTestSupport.h"

namespace previewmembertest {

class PreviewBodyWeldmentManager : public previewtest::PreviewTest {};


TEST_F(PreviewBodyWeldmentManager, StockSizeIsTheBodySize) {
  Open(host::TestModelBuilder()
           .Member("Rail", "iso/square tube/40 x 40 x 4", {0, 0, 0}, {1, 0, 0}, 0.5, 0.04, 0.04, 0.004)
           .Part());
  Weldment::StockBodyWeldmentPreview preview;
  preview.GetManager().Attach(nullptr, app, model, Body(u"Rail"), nullptr);
  preview.GetManager().Create();
  mvuVec3d body, stock, minus(1, 1, 1), plus(1, 1, 1);
  preview.GetBodySize(body);
  preview.GetStockSize(stock);
  preview.GetMinusOffsets(minus);
  preview.GetPlusOffsets(plus);
  EXPECT_NEAR(body.X(), 0.5, 1e-6);
  EXPECT_NEAR(body.Y(), 0.04, 1e-6);
  EXPECT_EQ(stock, body);
  EXPECT_EQ(minus, mvuVec3d(0, 0, 0));
  EXPECT_EQ(plus, mvuVec3d(0, 0, 0));
  EXPECT_EQ(preview.GetFaceCount(), 0) << "no member stock without the profile sweep";
  EXPECT_EQ(preview.GetManager().GetPartDocument(), nullptr);
}

TEST_F(PreviewBodyWeldmentManager, ShowOnABodyWithoutFacesShowsNothingAndTriesAgain) {
  host::GeomBody measured;
  measured.name = "Rail";
  measured.kind = host::BodyKind::Structural;
  measured.volume = 1e-4;
  measured.boxMax = {0.5, 0.04, 0.04};
  Open(host::TestModelBuilder().Body(measured).Part());
  Weldment::StockBodyWeldmentPreview preview;
  preview.GetManager().Attach(nullptr, app, model, Body(u"Rail"), nullptr);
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
