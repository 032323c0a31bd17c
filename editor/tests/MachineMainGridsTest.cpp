// The drill, mill and end-cut machine main grids on a test page.
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include "MachiningOperationPageFixture.h"
#include "machining/mteMachineMainGrids.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MachineMainGridsTestFile {

using namespace Weldment;

TEST(DrillMainGrid, FixtureBuilds) {
  machiningoperationpagefixture::OperationPageTemplate t;
  EXPECT_GT(t.steel1, 0);
  EXPECT_GT(t.steelBare, 0);
  EXPECT_GT(t.aluClass, 0);
  EXPECT_NE(t.aluClass, t.steelClass);
  EXPECT_EQ(t.real->GetUndoCount(), 0);
}

}  // namespace MachineMainGridsTestFile
