// The check-box and radio cells: which named image a value shows, where it is drawn and the active
// rectangle the kit asks for, with and without the images.
#include <gtest/gtest.h>

#include "controls/mteGridCheckBox.h"
#include "controls/mteGridRadioBtn.h"
#include "mteViewsTestSupport.h"
#include "ui/draw/CDC.h"
#include "ui/draw/DrawRecording.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteGridCheckBoxTestFile {

using Weldment::mteGridCheckBox;
using Weldment::mteGridRadioBtn;

namespace {

// Checked images 6 x 6 and unchecked 10 x 8, so a drawn rectangle tells which image it was.
std::shared_ptr<mtetest::FakeResourceManager> Images(bool withImages) {
  auto manager = std::make_shared<mtetest::FakeResourceManager>();
  if (withImages) {
    manager->Add(u"CheckBoxChecked", 6, 6);
    manager->Add(u"CheckBoxUnchecked", 10, 8);
    manager->Add(u"RadioBtnChecked", 6, 6);
    manager->Add(u"RadioBtnUnChecked", 10, 8);
  }
  return manager;
}

// Draws one cell with `value` through the control and answers the image rectangles drawn.
template <class Control>
std::vector<RECT> DrawnImages(Control& control, const CString& value, std::vector<mrv::ui::DrawCall>* all = nullptr) {
  HDC screen = ::GetDC(nullptr);
  HDC hdc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 100, 40);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(hdc, bitmap);
  mrv::ui::DrawRecording::Start(hdc);
  CGXStyle style;
  style.SetValue(value).SetInterior(0xFACE87);
  control.Draw(CDC::FromHandle(hdc), CRect(10, 0, 61, 21), 1, 1, style, nullptr);
  std::vector<RECT> images;
  for (const auto& call : mrv::ui::DrawRecording::Calls(hdc)) {
    if (call.op == "DrawImage") images.push_back(call.rect);
    if (all) all->push_back(call);
  }
  ::SelectObject(hdc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(hdc);
  return images;
}

}  // namespace

TEST(mteGridCheckBox, DrawsTheNamedImageOfItsValueCentredInTheCell) {
  struct Case {
    const char* scenario;
    bool radio;
    const char16_t* value;
    bool checkedImage;
  } cases[] = {
      {"check: the text 1", false, u"1", true},   {"check: 0", false, u"0", false},
      {"check: true", false, u"true", false},     {"check: empty", false, u"", false},
      {"radio: a single blank", true, u" ", true}, {"radio: empty", true, u"", false},
      {"radio: 1", true, u"1", false},
  };
  mtetest::ServicesScope services({Images(true), nullptr, nullptr, nullptr});
  CGXGridCore grid;
  mteGridCheckBox check(&grid, 0);
  mteGridRadioBtn radio(&grid, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::vector<mrv::ui::DrawCall> calls;
    std::vector<RECT> images = c.radio ? DrawnImages(radio, c.value, &calls) : DrawnImages(check, c.value, &calls);
    ASSERT_EQ(images.size(), 1u);
    // The cell is 51 x 21; the position comes from the unchecked image (10 x 8): x 10 + 41/2, y 13/2.
    EXPECT_EQ(images[0].left, 30);
    EXPECT_EQ(images[0].top, 6);
    EXPECT_EQ(images[0].right - images[0].left, c.checkedImage ? 6 : 10);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().color, 0xFACE87u) << "the interior first";
  }
}

TEST(mteGridCheckBox, WithoutImagesDrawsOnlyTheInteriorAndHasNoActiveRectangle) {
  mtetest::ServicesScope services({Images(false), nullptr, nullptr, nullptr});
  CGXGridCore grid;
  mteGridCheckBox check(&grid, 0);
  mteGridRadioBtn radio(&grid, 0);
  std::vector<mrv::ui::DrawCall> calls;
  EXPECT_TRUE(DrawnImages(check, u"1", &calls).empty());
  EXPECT_FALSE(calls.empty());
  EXPECT_TRUE(DrawnImages(radio, u" ").empty());
  EXPECT_TRUE(check.GetImageRect(CRect(0, 0, 50, 20)).IsRectEmpty());
  EXPECT_TRUE(radio.GetImageRect(CRect(0, 0, 50, 20)).IsRectEmpty());
  check.Draw(nullptr, CRect(0, 0, 10, 10), 1, 1, CGXStyle(), nullptr);  // no DC: nothing, no crash
}

TEST(mteGridCheckBox, ActiveRectangleCentresTheImageAndTheRadioSitsHalfAnImageLeft) {
  mtetest::ServicesScope services({Images(true), nullptr, nullptr, nullptr});
  mtetest::GridHost<CGXGridWnd> host;
  auto* check = new mteGridCheckBox(&host.grid, 0);
  auto* radio = new mteGridRadioBtn(&host.grid, 0);
  host.grid.RegisterControl(173, check, FALSE, TRUE);
  host.grid.RegisterControl(131, radio, FALSE, TRUE);
  host.grid.SetColCount(2);
  host.grid.SetRowCount(1);
  const CRect kit = host.grid.GetControl(1, 1)->CGXControl::GetCellRect(1, 1);
  const int left = kit.left + (kit.Width() - 10) / 2;
  const int top = kit.top + (kit.Height() - 8) / 2;
  RECT written{};
  EXPECT_EQ(check->GetCellRect(1, 1, &written), CRect(left, top, left + 10, top + 8));
  EXPECT_EQ(CRect(written), CRect(left, top, left + 10, top + 8));
  EXPECT_EQ(radio->GetCellRect(1, 1), CRect(left - 5, top, left + 5, top + 8));
}

}  // namespace mteGridCheckBoxTestFile
