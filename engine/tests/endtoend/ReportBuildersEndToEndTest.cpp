// The engine library as it ships: loading it installs the report rows behind the multibody baseline.
#include <gtest/gtest.h>

#include "MultiBodyBaseline.h"
#include "ReportBuilders.h"

TEST(RegisterReportBuilders, TheLoadedEngineTakesMultibodyBaselinesThroughTheReportRows) {
  EXPECT_NE(dynamic_cast<Weldment::ReportRowSnapshotSource*>(&Weldment::MultiBodySnapshotSource::Installed()),
            nullptr);
}
