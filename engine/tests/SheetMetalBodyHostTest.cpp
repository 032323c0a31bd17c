// The sheet-metal body over a stand-in host part: the host body it stands for, its name and the
// visibility it restores when it goes, with every host reference given back.
#include <gtest/gtest.h>

#include "ConfigurationData.h"
#include "FakePartDocument.h"
#include "HostModelTestFixture.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"

#include "host/TestModelBuilder.h"

namespace smbodytest {

class SheetMetalBodyOnHost : public enginetest::HostModelTest {};

TEST_F(SheetMetalBodyOnHost, ConstructionShowsAHiddenBodyAndDestructionHidesItAgain) {
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "hidden" : "visible");
    host::TestModelBuilder builder;
    builder.Block("Bracket", {0, 0, 0}, {0.1, 0.05, 0.002}).SheetMetal(0.002, 0.001, 0.12, 0.05);
    if (hidden) builder.Hidden();
    Open(builder.Part());
    {
      recordtest::FakePartDocument part(model);
      Weldment::ConfigurationData configuration(1, &part);
      CComPtr<Morvhost::IBody> hostBody = Body(u"Bracket");
      ASSERT_TRUE(hostBody);
      const mvuPersistentID id = part.GetPersistentIdOfHostBody(hostBody);
      {
        Weldment::SheetMetalBody body(&configuration, id);
        EXPECT_EQ(body.GetName(), CString(u"Bracket"));
        ASSERT_TRUE(body.GetHostBody());
        VARIANT_BOOL visible = VARIANT_FALSE;
        hostBody->GetVisible(&visible);
        EXPECT_NE(visible, VARIANT_FALSE);
      }
      VARIANT_BOOL visible = VARIANT_FALSE;
      hostBody->GetVisible(&visible);
      EXPECT_EQ(visible != VARIANT_FALSE, !hidden);
    }
    model = nullptr;
    document = nullptr;
  }
}

}  // namespace smbodytest
