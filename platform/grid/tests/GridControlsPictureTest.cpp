// The cell controls as pictures: an active edit with a typed text, a dropped combo list, checked and
// cleared check boxes and radio cells, saved at 96 and 144 DPI and compared with the references beside
// this test; and a derived control whose own Draw paints its cells. A run with MRV_WRITE_REFERENCES=1
// rewrites the references (look at them before checking them in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EditingTestSupport.h"
#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"

namespace fs = std::filesystem;
using mrv::ui::TestInput;

namespace {

constexpr int kControlsPictureTolerance = 24;  // per colour channel, for anti-aliasing between font builds

class ControlsDpiScope {
 public:
  explicit ControlsDpiScope(int dpi) { mrv::ui::WindowSystem::SetDpi(dpi); }
  ~ControlsDpiScope() { mrv::ui::WindowSystem::SetDpi(96); }
};

class ControlsGdiplusScope {
 public:
  ControlsGdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~ControlsGdiplusScope() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

fs::path ControlsReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "platform/grid/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
}

fs::path Saved(HWND hwnd, const std::string& name) {
  const fs::path path = fs::temp_directory_path() / ("grid_" + std::to_string(getpid()) + "_" + name + ".png");
  EXPECT_TRUE(SaveWindowImage(hwnd, mrv::Utf8ToUtf16(path.string()).c_str()));
  return path;
}

void CompareWithReference(const fs::path& actual, const std::string& name) {
  const fs::path reference = ControlsReferenceFolder() / (name + ".png");
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::exists(reference)) << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, kControlsPictureTolerance), "")
      << "picture kept at " << actual;
  if (!::testing::Test::HasFailure()) fs::remove(actual);
}

// Ticks and radio marks in rows 1 and 2, then either an edit with a typed text in (3, 1) or the combo of
// (3, 2) with its list dropped (the list, a pop-up of its own, is a second picture).
void CheckControlsPicture(const std::string& name, bool dropCombo) {
  ControlsGdiplusScope gdiplus;
  const int dpi = mrv::ui::WindowSystem::Dpi();
  gridtest::EditingFixture f;
  f.dialog.MoveWindow(20, 20, MulDiv(400, dpi, 96), MulDiv(200, dpi, 96));
  f.grid.MoveWindow(0, 0, MulDiv(360, dpi, 96), MulDiv(160, dpi, 96));
  f.grid.SetValueRange(CGXRange(1, 3), u"1");
  f.grid.SetValueRange(CGXRange(2, 4), u" ");
  f.grid.SetValueRange(CGXRange(1, 4), u"");
  f.grid.SetValueRange(CGXRange(3, 2), u"brass");
  if (dropCombo) {
    f.Click(3, 2);
    ASSERT_TRUE(f.grid.combo->GetDroppedState());
  } else {
    f.Click(3, 1);
    TestInput::TypeText(u"Typed");
    ASSERT_TRUE(f.grid.IsActiveCurrentCell());
  }
  CompareWithReference(Saved(f.grid.m_hWnd, name), name);
  if (dropCombo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(f.grid.combo->GetComboBoxInfo(&info));
    CompareWithReference(Saved(info.hwndList, name + "List"), name + "List");
  }
}

}  // namespace

TEST(CGXControl, ActiveEditAndButtonCellsMatchTheirReference) { CheckControlsPicture("ControlsEdit96", false); }

TEST(CGXControl, ActiveEditAndButtonCellsAt144DpiMatchTheirReference) {
  ControlsDpiScope dpi(144);
  CheckControlsPicture("ControlsEdit144", false);
}

TEST(CGXComboBoxWnd, DroppedListMatchesItsReference) { CheckControlsPicture("ControlsCombo96", true); }

TEST(CGXComboBoxWnd, DroppedListAt144DpiMatchesItsReference) {
  ControlsDpiScope dpi(144);
  CheckControlsPicture("ControlsCombo144", true);
}

TEST(CGXControl, ADerivedDrawPaintsItsCells) {
  struct Striped : CGXControl {
    using CGXControl::CGXControl;
    std::vector<std::string> drawn;
    void Draw(CDC* dc, CRect rect, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard) override {
      drawn.push_back(gridtest::At(row, col) + "=" + gridtest::Text(style.GetValue()) +
                      (standard ? "" : ",no standard style"));
      dc->FillSolidRect(rect, RGB(200, 30, 30));
    }
  };
  ControlsGdiplusScope gdiplus;
  gridtest::EditingFixture f;
  auto* striped = new Striped(&f.grid);
  f.grid.RegisterControl(301, striped, FALSE, TRUE);
  f.grid.SetStyleRange(CGXRange(2, 5), CGXStyle().SetControl(301).SetValue(u"v"));
  ::UpdateWindow(f.grid.m_hWnd);
  const fs::path path = Saved(f.grid.m_hWnd, "derived_draw");
  EXPECT_NE(std::find(striped->drawn.begin(), striped->drawn.end(), "2,5=v"), striped->drawn.end());
  Gdiplus::Bitmap picture(mrv::Utf8ToUtf16(path.string()).c_str());
  const CRect cell = f.grid.CalcRectFromRowCol(2, 5);
  Gdiplus::Color c;
  picture.GetPixel(cell.left + 3, cell.top + 3, &c);
  EXPECT_EQ(c.ToCOLORREF(), RGB(200, 30, 30));
  picture.GetPixel(cell.left + 3, cell.top + 3 + cell.Height(), &c);  // the cell below draws as usual
  EXPECT_EQ(c.ToCOLORREF(), RGB(255, 255, 255));
  fs::remove(path);
}
