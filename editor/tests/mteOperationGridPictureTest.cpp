// An operation grid as a picture at 96 and 144 DPI: a marked radio row drawn with the named images, check
// cells, right-aligned numbers, a 0xFACE87 row, a grey static cell and the entry row's grey italic hint.
// Sizes are 96-DPI pixels scaled to the DPI; the images keep their own pixel size. A run with
// MRV_WRITE_REFERENCES=1 rewrites the references (look at them before checking them in).
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CodePage.h"
#include "controls/mteGridCheckBox.h"
#include "grid/mteOperationGrid.h"
#include "mteViewsTestSupport.h"
#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteOperationGridPictureTestFile {

namespace fs = std::filesystem;

namespace {

constexpr int kPictureTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

class PictureGrid : public Weldment::mteOperationGrid {
 public:
  PictureGrid() : mteOperationGrid(mtetest::LanguageModule(), nullptr) {}
  void SetupGrid() override {
    mteOperationGrid::SetupGrid();
    RegisterControl(Weldment::kCtrlCheck, new Weldment::mteGridCheckBox(this, 0), FALSE, TRUE);
  }
};

// A round mark of `size` pixels: filled for the checked images, a ring for the others.
void AddImage(mtetest::FakeResourceManager& manager, const CString& name, int size, bool filled, bool round) {
  manager.Add(name, size, size);
  auto* image = dynamic_cast<ResourceImageInterface*>(manager.GetResource(name).get());
  std::shared_ptr<Gdiplus::Bitmap> bitmap = image->GetImage();
  const double c = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = round ? std::hypot(x - c, y - c) : std::max(std::fabs(x - c), std::fabs(y - c));
      const bool edge = d > c - 1.5 && d <= c + 0.5;
      const bool inside = d <= c - 3;
      if (edge) bitmap->SetPixel(x, y, Gdiplus::Color(255, 60, 60, 60));
      else if (filled && inside) bitmap->SetPixel(x, y, Gdiplus::Color(255, 0, 120, 215));
    }
  }
}

void Fill(PictureGrid& g) {
  const int dpi = mrv::ui::WindowSystem::Dpi();
  auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
  g.SetColCount(4);
  g.SetRowCount(4);
  const int widths[] = {50, 150, 80, 60};
  for (ROWCOL c = 1; c <= 4; ++c) g.SetColWidth(c, c, s(widths[c - 1]));
  const char16_t* headers[] = {u"Default", u"Operation", u"Cost", u"Used"};
  for (ROWCOL c = 1; c <= 4; ++c) g.SetGreyCellText(0, c, headers[c - 1]);
  const struct {
    const char16_t* name;
    const char16_t* cost;
    bool marked, used;
  } rows[] = {{u"Deburr", u"1.5", false, true}, {u"Laser cut", u"12.25", true, true}, {u"Bend", u"3", false, false}};
  for (ROWCOL r = 1; r <= 3; ++r) {
    const auto& row = rows[r - 1];
    g.SetRowHeight(r, r, s(20));
    g.SetRowNumber(r);
    g.SetRadioCell(r, 1, row.marked ? u" " : u"");
    g.SetEditCell(r, 2, row.name);
    g.SetNumberCell4(r, 3, row.cost);
    g.SetCheckCell(r, 4, row.used ? Weldment::kCheckStateChecked : Weldment::kCheckStateUnchecked);
  }
  g.SetStaticCell(3, 2, u"Bend");
  for (ROWCOL c = 2; c <= 3; ++c) g.SetCellTextAndColor(2, c, g.GetValueRowCol(2, c), Weldment::kHighlightInterior);
  g.SetRowHeight(4, 4, s(20));
  g.SetRowNumber(4);
  g.SetRadioCell(4, 1, u"");
  g.SetHintCell(4, 2);
  g.SetEditCell(4, 3, u"");
  g.SetCheckCell(4, 4, Weldment::kCheckStateUnchecked);
}

void CheckAgainstReference(const std::string& name) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    auto manager = std::make_shared<mtetest::FakeResourceManager>();
    AddImage(*manager, u"RadioBtnChecked", 13, true, true);
    AddImage(*manager, u"RadioBtnUnChecked", 13, false, true);
    AddImage(*manager, u"CheckBoxChecked", 13, true, false);
    AddImage(*manager, u"CheckBoxUnchecked", 13, false, false);
    mtetest::ServicesScope services({manager, nullptr, nullptr, mtetest::LanguageModule()});
    const int dpi = mrv::ui::WindowSystem::Dpi();
    mtetest::GridHost<PictureGrid> host;
    host.dialog.MoveWindow(20, 20, MulDiv(460, dpi, 96), MulDiv(170, dpi, 96));
    host.grid.MoveWindow(0, 0, MulDiv(400, dpi, 96), MulDiv(110, dpi, 96));
    host.grid.ApplyGridSettings();
    host.grid.SetupGrid();
    Fill(host.grid);
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const fs::path folder = root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
    const fs::path actual = fs::temp_directory_path() / ("opgrid_" + std::to_string(getpid()) + "_" + name + ".png");
    const fs::path reference = folder / (name + ".png");
    ASSERT_TRUE(SaveWindowImage(host.grid.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
    gridtestkit::ExpectLegible(host.grid.m_hWnd, actual);
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    if (write && std::string(write) == "1") {
      fs::create_directories(folder);
      fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
    EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kPictureTolerance), "") << "picture kept at " << actual;
    if (!::testing::Test::HasFailure()) fs::remove(actual);
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace

TEST(mteOperationGrid, PictureMatchesItsReference) { CheckAgainstReference("OperationGrid96"); }

TEST(mteOperationGrid, PictureAt144DpiMatchesItsReference) {
  mrv::ui::WindowSystem::SetDpi(144);
  CheckAgainstReference("OperationGrid144");
  mrv::ui::WindowSystem::SetDpi(96);
}

}  // namespace mteOperationGridPictureTestFile
