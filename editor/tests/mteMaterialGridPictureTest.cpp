// The casting, plastic and 3D-printing material grids as pictures at 96 and 144 DPI: two filled rows, one
// of them highlighted as added, an updated cost, and the entry row with the class prompt in grey italics.
// Sizes are 96-DPI pixels scaled through the DPI helper. A run with MRV_WRITE_REFERENCES=1 rewrites the
// references (look at them before checking them in).
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "CDPIHelper_c.h"
#include "MaterialGridFixture.h"
#include "base/CodePage.h"
#include "materials/mteCastingMaterialGrid.h"
#include "materials/mtePlasticMaterialGrid.h"
#include "materials/mteStructuralMaterialGrid.h"
#include "materials/mteThreeDPrintingMaterialGrid.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMaterialGridPictureTestFile {

namespace fs = std::filesystem;
using namespace Weldment;

namespace {

constexpr int kPictureTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

// The DPI for one picture; the DPI helper is made again so that it reads it.
struct DpiScope {
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

template <class Grid>
void CheckAgainstReference(const std::string& name, int dpi) {
  DpiScope scope(dpi);
  mtetest::ServicesScope services({nullptr, std::make_shared<materialgrid::ClassManager>(),
                                   std::make_shared<mtetest::FakeUnitSystem>(), materialgrid::Texts()});
  auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
  mtetest::GridHost<Grid> host(materialgrid::Texts(), materialgrid::Texts());
  Grid& g = host.grid;
  host.dialog.MoveWindow(20, 20, s(720), s(200));
  g.MoveWindow(0, 0, s(700), s(110));
  g.ApplyGridSettings();
  g.SetupGrid();
  g.SetAutoColumnWidths(FALSE);
  const bool threeD = g.GetColumnTotal() == 5;
  const bool bars = g.GetColumnTotal() == 10;
  const int widths[] = {110, 110, 120, threeD ? 80 : 150, 90};
  const int barWidths[] = {70, 70, 80, 55, 50, 40, 60, 75, 55, 60};
  for (ROWCOL c = 1; c <= g.GetColCount(); ++c) g.SetColWidth(c, c, s(bars ? barWidths[c - 1] : widths[c - 1]));
  g.SetRowCount(0);
  const struct {
    const char16_t *cls, *material, *name, *cost, *cooling;
  } rows[] = {{u"Steel", u"GS-45", u"Cast steel", u"2.5", u"1.25"},
              {u"Aluminium", u"AlSi10Mg", u"Thin wall", u"12", u"0.5"}};
  for (const auto& r : rows) {
    const ROWCOL row = g.GetRowCount() + 1;
    g.InsertRows(row, 1);
    g.SetRowHeight(row, row, s(20));
    g.SetRowNumber(row);
    g.SetEditCellText(row, 3, r.name);
    g.SetClassCell(row, 1, r.cls, nullptr);
    g.SetMaterialCell(row, 2, r.material, nullptr);
    if (threeD) g.SetNumberCellColored(row, 4, r.cooling, 2, kWhite);
    if constexpr (std::is_same_v<Grid, mteStructuralMaterialGrid>) {
      g.SetComboCell(row, 4, kStandardCmbId, u"DIN");
      g.SetComboCell(row, 5, kProfileCmbId, u"HEA");
      g.SetComboCell(row, 6, kProfileSizeCmbId, u"100");
      g.SetStaticCell(row, 7, u"Beam");
      g.SetNumberCell4(row, 8, u"6000");
      g.SetStaticCell(row, 10, u"u7/u20");
    }
    g.SetNumberCell4(row, g.GetLayout().costColumn, r.cost);
  }
  g.AppendEntryRow();
  g.MarkCostUpdated(1);
  g.MarkRowAdded(2);

  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder =
      root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  const fs::path actual = fs::temp_directory_path() / ("matgrid_" + std::to_string(getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(g.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  gridtestkit::ExpectLegible(g.m_hWnd, actual);
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(folder);
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kPictureTolerance), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);

  // The check reads the grid's cells: a name drawn in the colour of its cell is found unreadable.
  g.SetStyleRange(CGXRange(1, 3), CGXStyle().SetTextColor(kWhite).SetInterior(kWhite));
  g.Redraw();
  const fs::path faded = fs::temp_directory_path() / ("matgrid_" + std::to_string(getpid()) + "_" + name + "_faded.png");
  ASSERT_TRUE(SaveWindowImage(g.m_hWnd, mrv::Utf8ToUtf16(faded.string()).c_str()));
  RECT inside{};
  const std::vector<mrv::ui::LegibilityItem> items = gridtestkit::LegibilityItemsOf(g.m_hWnd, &inside);
  const std::string findings = mrv::ui::ImageCompare::CheckLegibility(faded, inside, items);
  EXPECT_NE(findings.find("cell 1,3 'Cast steel': text in"), std::string::npos) << findings;
  fs::remove(faded);
}

}  // namespace

TEST(mteCastingMaterialGrid, PicturesMatchTheirReferences) {
  CheckAgainstReference<mteCastingMaterialGrid>("CastingMaterialGrid96", 96);
  CheckAgainstReference<mteCastingMaterialGrid>("CastingMaterialGrid144", 144);
}

TEST(mtePlasticMaterialGrid, PicturesMatchTheirReferences) {
  CheckAgainstReference<mtePlasticMaterialGrid>("PlasticMaterialGrid96", 96);
  CheckAgainstReference<mtePlasticMaterialGrid>("PlasticMaterialGrid144", 144);
}

TEST(mteThreeDPrintingMaterialGrid, PicturesMatchTheirReferences) {
  CheckAgainstReference<mteThreeDPrintingMaterialGrid>("ThreeDPrintingMaterialGrid96", 96);
  CheckAgainstReference<mteThreeDPrintingMaterialGrid>("ThreeDPrintingMaterialGrid144", 144);
}

TEST(mteStructuralMaterialGrid, PicturesMatchTheirReferences) {
  CheckAgainstReference<mteStructuralMaterialGrid>("StructuralMaterialGrid96", 96);
  CheckAgainstReference<mteStructuralMaterialGrid>("StructuralMaterialGrid144", 144);
}

}  // namespace mteMaterialGridPictureTestFile
