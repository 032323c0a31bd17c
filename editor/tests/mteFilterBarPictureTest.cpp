// A main grid under its filter bar as a picture at 96 and 144 DPI: the grey bar with two combos above
// their columns, grey static cells, a 0xFACE87 row and the entry row preset from a filter next to the
// hint. Sizes are 96-DPI pixels scaled to the DPI. A run with MRV_WRITE_REFERENCES=1 rewrites the
// references (look at them before checking them in).
#include <gtest/gtest.h>

#include "GridTestKit.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/CodePage.h"
#include "controls/mteFilterCombobox.h"
#include "grid/mteFilterBar.h"
#include "grid/mteFiltersGrid.h"
#include "mteViewsTestSupport.h"
#include "ui/WindowSystem.h"
#include "ui/draw/CFont.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFilterBarPictureTestFile {

namespace fs = std::filesystem;

namespace {

constexpr int kPictureTolerance = 24;  // per colour channel, for anti-aliasing that differs between font builds

void CheckAgainstReference(const std::string& name) {
  mtetest::ServicesScope services({nullptr, nullptr, nullptr, mtetest::LanguageModule()});
  const int dpi = mrv::ui::WindowSystem::Dpi();
  auto s = [dpi](int v) { return MulDiv(v, dpi, 96); };
  mtetest::TopWindow top;
  top.window.MoveWindow(10, 10, s(420), s(150));
  Weldment::mteFiltersGrid grid(mtetest::LanguageModule(), nullptr);
  GXInit();
  grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, s(30), s(420), s(150)), &top.window, 1004);
  grid.ApplyGridSettings();
  grid.SetupGrid();
  grid.Initialize();
  Weldment::mteFilterBar bar(nullptr, nullptr, mtetest::LanguageModule());
  bar.SetGrid(&grid);
  ASSERT_TRUE(bar.Create(&top.window));
  bar.MoveWindow(0, 0, s(420), s(bar.GetHeight()));
  bar.ShowWindow(SW_SHOW);
  CFont font;
  font.CreatePointFont(80, u"Segoe UI");
  const std::pair<unsigned, std::vector<const char16_t*>> filters[] = {{1, {u"#4078", u"Steel", u"Aluminium"}},
                                                                      {3, {u"#4078", u"2.0000"}}};
  for (const auto& [id, items] : filters) {
    auto* combo = new Weldment::mteFilterCombobox(mtetest::LanguageModule(), nullptr, static_cast<int>(id));
    combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 60, s(20)), &bar, 600 + id);
    combo->SetFont(&font);
    for (size_t i = 0; i < items.size(); ++i) combo->SetItemData(combo->AddString(items[i]), i * 10);
    combo->SetCurSel(id == 1 ? 1 : 0);
    bar.AddFilterCombo(id, combo);
  }

  grid.SetColCount(4);
  grid.SetRowCount(4);
  const int widths[] = {110, 110, 80, 80};
  for (ROWCOL c = 1; c <= 4; ++c) grid.SetColWidth(c, c, s(widths[c - 1]));
  const char16_t* headers[] = {u"Class", u"Material", u"Thickness", u"Cost"};
  for (ROWCOL c = 1; c <= 4; ++c) grid.SetGreyCellText(0, c, headers[c - 1]);
  const char16_t* rows[][4] = {{u"Steel", u"S235", u"2.0", u"1.25"},
                               {u"Steel", u"S355", u"3.0", u"1.8"},
                               {u"Steel", u"DC01", u"1.0", u"0.95"}};
  for (ROWCOL r = 1; r <= 3; ++r) {
    grid.SetRowHeight(r, r, s(20));
    grid.SetRowNumber(r);
    grid.SetStaticCell(r, 1, rows[r - 1][0]);
    grid.SetStaticCell(r, 2, rows[r - 1][1]);
    grid.SetNumberCell4(r, 3, rows[r - 1][2]);
    grid.SetNumberCell4(r, 4, rows[r - 1][3]);
  }
  for (ROWCOL c = 1; c <= 4; ++c) grid.SetCellTextAndColor(2, c, grid.GetValueRowCol(2, c), Weldment::kHighlightInterior);
  grid.SetRowHeight(4, 4, s(20));
  grid.SetRowNumber(4);
  grid.SetHintCell(4, 2);
  grid.SetEditCell(4, 3, u"");
  grid.SetEditCell(4, 4, u"");
  grid.CopyFiltersToEntryRow({{1, bar.GetFilterCombo(1)}, {3, bar.GetFilterCombo(3)}});
  bar.LayoutCombos();

  const char* root = std::getenv("MRV_SOURCE_DIR");
  const fs::path folder = root ? fs::path(root) / "editor/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
  const fs::path actual = fs::temp_directory_path() / ("filterbar_" + std::to_string(getpid()) + "_" + name + ".png");
  const fs::path reference = folder / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(top.window.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
  gridtestkit::ExpectLegible(top.window.m_hWnd, actual);
  {
    // The bar's own grey between its combos.
    Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(actual.string()).c_str());
    Gdiplus::Color c;
    picture.GetPixel(s(200), s(4), &c);
    EXPECT_EQ(c.ToCOLORREF(), RGB(200, 200, 200));
  }
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(folder);
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kPictureTolerance), "") << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
  bar.DestroyWindow();
}

}  // namespace

TEST(mteFilterBar, PictureOverItsMainGridMatchesItsReference) { CheckAgainstReference("FilterBarGrid96"); }

TEST(mteFilterBar, PictureAt144DpiMatchesItsReference) {
  mrv::ui::WindowSystem::SetDpi(144);
  CheckAgainstReference("FilterBarGrid144");
  mrv::ui::WindowSystem::SetDpi(96);
}

}  // namespace mteFilterBarPictureTestFile
