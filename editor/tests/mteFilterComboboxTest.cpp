// The filter combo: remembered data, close-up, and the keys, characters and wheel a closed list ignores.
#include <gtest/gtest.h>

#include "controls/mteFilterCombobox.h"
#include "mteViewsTestSupport.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/draw/CFont.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteFilterComboboxTestFile {

using Weldment::mteFilterCombobox;

namespace {

// A drop-down list with filter id 3 in a popup dialog. Its items carry data that differ from their
// indexes (Brass is index 2 with data 12), so a mix-up of the two shows. Each change event adds
// the sender's filter id to raised.
struct FilterFixture {
  FilterFixture() {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 300;
    layout.cy = 200;
    parent.CreateIndirect(layout);
    combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(5, 5, 120, 25), &parent, 300);
    const std::pair<const char16_t*, DWORD_PTR> items[] = {{u"#4078", 0}, {u"Steel", 11}, {u"Brass", 12}};
    for (const auto& [text, data] : items) combo.SetItemData(combo.AddString(text), data);
    combo.GetChangeEvent() += std::make_pair(this, &FilterFixture::OnChange);
  }
  ~FilterFixture() {
    // The child window goes before its parent, while both objects are still alive.
    combo.DestroyWindow();
    parent.DestroyWindow();
  }
  void OnChange(mteFilterCombobox* c) { raised.push_back(c->GetFilterId()); }

  CDialog parent;
  mteFilterCombobox combo{mtetest::LanguageModule(), nullptr, 3};
  std::vector<int> raised;
};

}  // namespace

TEST(mteFilterCombobox, RestoresItsRememberedDataOrFallsBackToTheFirstEntry) {
  FilterFixture f;
  f.combo.SetRememberedData(12);
  EXPECT_TRUE(f.combo.SelectRememberedData());
  EXPECT_EQ(f.combo.GetCurSel(), 2);
  // No item carries 99, so the call reports FALSE and selects index 0 instead of keeping the
  // earlier choice.
  f.combo.SetRememberedData(99);
  EXPECT_FALSE(f.combo.SelectRememberedData());
  EXPECT_EQ(f.combo.GetCurSel(), 0);
  f.combo.ResetContent();
  EXPECT_EQ(f.combo.GetCount(), 0);
}

TEST(mteFilterCombobox, CloseUpRemembersThePickAndAlwaysTellsItsBar) {
  FilterFixture f;
  f.combo.ShowDropDown(TRUE);
  f.combo.SetCurSel(1);
  f.combo.ShowDropDown(FALSE);
  EXPECT_EQ(f.combo.GetRememberedData(), 11u);
  // The applied data trails the remembered data by one pick. Closing on Steel moves the old 0 to
  // applied and remembers 11; closing on Brass then moves 11 to applied and remembers 12.
  EXPECT_EQ(f.combo.GetAppliedData(), 0u);
  f.combo.ShowDropDown(TRUE);
  f.combo.SetCurSel(2);
  f.combo.ShowDropDown(FALSE);
  EXPECT_EQ(f.combo.GetRememberedData(), 12u);
  EXPECT_EQ(f.combo.GetAppliedData(), 11u);
  // Closing without a selection still raises the event, the data unchanged.
  f.combo.SetCurSel(-1);
  f.combo.ShowDropDown(TRUE);
  f.combo.ShowDropDown(FALSE);
  // Three closings give three events, the one without a selection included, so a listener cannot
  // take an event as proof of a new value.
  EXPECT_EQ(f.raised, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(f.combo.GetRememberedData(), 12u);
  EXPECT_EQ(f.combo.GetAppliedData(), 11u);
}

TEST(mteFilterCombobox, AClosedListIgnoresArrowsCharactersAndTheWheel) {
  FilterFixture f;
  // The messages go straight to the combo's window while its list is closed. If they were taken,
  // 'B' would jump to Brass and the wheel, turned down, would step further along the list.
  f.combo.SetCurSel(0);
  for (UINT key : {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT}) ::SendMessageW(f.combo.m_hWnd, WM_KEYDOWN, key, 0);
  ::SendMessageW(f.combo.m_hWnd, WM_CHAR, 'B', 0);
  ::SendMessageW(f.combo.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(f.combo.GetCurSel(), 0);
  EXPECT_TRUE(f.raised.empty());
  f.combo.ShowDropDown(TRUE);
  ::SendMessageW(f.combo.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(f.combo.GetCurSel(), 1) << "an open list takes the arrows";
}

TEST(mteFilterCombobox, DropDownShowsThirtyItemsAndFitsTheWidestText) {
  FilterFixture f;
  f.combo.AddString(u"A material name far wider than the filter combo above its column");
  // The width is read before any font is set, as the reference for the first opening, which must
  // leave it unchanged.
  const int before = f.combo.GetDroppedWidth();
  f.combo.ShowDropDown(TRUE);
  EXPECT_EQ(f.combo.GetDroppedWidth(), before) << "no font: nothing is measured";
  f.combo.ShowDropDown(FALSE);
  CFont font;
  font.CreatePointFont(80, u"Segoe UI");
  f.combo.SetFont(&font);
  f.combo.ShowDropDown(TRUE);
  EXPECT_EQ(f.combo.GetMinVisible(), 30);
  // The combo itself is 115 pixels wide (5 to 120), so more than 200 can only come from measuring
  // the long text.
  EXPECT_GT(f.combo.GetDroppedWidth(), 200);
}

}  // namespace mteFilterComboboxTestFile
