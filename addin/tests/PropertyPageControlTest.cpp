// The control wrappers over stand-in host controls: common operations, each kind's own, and the defaults
// a wrapper answers when its host control, or the role of its kind, is missing.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "PropertyPageControlKinds.h"
#include "PropertyPageGroupBoxInterface.h"

using pagetest::PageFixture;

namespace propertypagecontroltest {

// Shared ground for the wrapper tests below. Each test adds a control through the box, drives it
// through the returned interface, and then compares the wrapper's answers with what the host
// recorded under the same id.
class ControlFixture : public PageFixture {
 protected:
  void SetUp() override {
    // The base runs first, since the page used on the next lines is not made here. The page must
    // exist before the host page is fetched and the box added.
    PageFixture::SetUp();
    page->Create(u"Page", 8195);
    host = HostPage();
    box.reset(page->AddGroupBox(u"Box"));
  }
  void TearDown() override {
    // Undone in reverse of SetUp: the box goes first, then this fixture's reference to the host
    // page, and only then does the base tear down.
    box.reset();
    host.Release();
    PageFixture::TearDown();
  }
  // The id must belong to a control already added, because the lookup result is dereferenced
  // unchecked. A reference comes back, so later changes to the control show through it.
  Morvhost::PageControlState& State(int32_t id) const { return host->FindControl(id)->State(); }

  CComPtr<Morvhost::HostPropertyPage> host;
  std::unique_ptr<PropertyPageGroupBoxInterface> box;
};

class PropertyPageControl : public ControlFixture {};

TEST_F(PropertyPageControl, CommonOperationsReachTheHostControl) {
  int32_t id = -1;
  PropertyPageLabelInterface* label = box->AddLabel(1, &id);
  label->SetPosition(10, 40);
  label->SetWidth(120);
  label->SetEnabled(false);
  label->SetVisible(false);
  label->SetStandardPicture(7);
  label->SetPictureFile(u"/pictures/face.bmp");
  label->SetTip(u"Tip");
  label->SetStyle(1);
  label->SetCaption(u"Rate");
  // Must stay a reference: the balloon is shown further down, after this line, and a copy taken
  // here would not contain it.
  const Morvhost::PageControlState& state = State(id);
  EXPECT_EQ(label->GetLeft(), 10);
  EXPECT_EQ(label->GetTop(), 40);
  EXPECT_EQ(state.width, 120);
  EXPECT_FALSE(label->IsEnabled());
  EXPECT_FALSE(state.visible);
  EXPECT_EQ(state.standardPicture, 7);
  EXPECT_EQ(state.pictureImage, CString(u"/pictures/face.bmp"));
  // The single path given to SetPictureFile is expected as both image and mask.
  EXPECT_EQ(state.pictureMask, CString(u"/pictures/face.bmp"));
  EXPECT_EQ(state.tip, CString(u"Tip"));
  EXPECT_EQ(state.style, 1);
  EXPECT_EQ(label->GetCaption(), CString(u"Rate"));
  EXPECT_EQ(label->ShowBalloon(u"", u"Not a number", u""), 0);
  // The empty first and last arguments leave nothing on either side of the bars, so only the
  // message stands between them.
  EXPECT_EQ(state.balloons, std::vector<CString>{u"|Not a number|"});
}

// A wrapper made on a control of another kind has no typed role; on no control at all, no generic one.
TEST_F(PropertyPageControl, WithoutItsHostRoleAWrapperAnswersTheDefaults) {
  int32_t id = -1;
  box->AddButton(2, &id);
  CComPtr<Morvhost::HostPageControl> button = host->FindControl(id);
  // Going through one named interface settles which IUnknown base is meant; a class deriving from
  // several COM interfaces has no unambiguous direct conversion.
  IUnknown* other = static_cast<Morvhost::IPropertyManagerPageControl*>(button.p);
  PropertyPageLabel label(other);
  PropertyPageRadioButton radio(other);
  // Here the name still means the wrapper from the header. The fixture classes of the same names
  // are declared further down in this namespace and would hide the wrappers if moved above this
  // test.
  PropertyPageTextBox text(other);
  PropertyPageComboBox combo(other);
  PropertyPageNumberBox number(other);
  PropertyPageSelectionBox selection(other);
  label.SetCaption(u"ignored");
  EXPECT_EQ(label.GetCaption(), CString());
  EXPECT_FALSE(radio.IsChecked());
  EXPECT_EQ(text.GetText(), CString());
  EXPECT_EQ(combo.GetSelectedIndex(), -1);
  EXPECT_EQ(combo.GetSelectedText(), CString());
  EXPECT_EQ(number.GetText(), CString());
  EXPECT_EQ(number.GetValue(), -1);
  EXPECT_TRUE(selection.GetSelection().empty());
  // The label's SetCaption above must not have leaked through to the button.
  EXPECT_EQ(button->State().caption, CString());
  EXPECT_EQ(button->State().style, 0);  // the text box's style step skipped
  // The generic role is there: common operations still work on it.
  EXPECT_TRUE(label.IsEnabled());

  PropertyPageTextBox none(nullptr);
  none.SetText(u"x");
  none.HighlightBackground();
  EXPECT_FALSE(none.IsEnabled());
  EXPECT_EQ(none.GetTop(), -1);
  EXPECT_EQ(none.GetLeft(), -1);
  EXPECT_EQ(none.GetText(), CString());
  // Non-zero stands for failure here, as a shown balloon returns 0.
  EXPECT_NE(none.ShowBalloon(u"", u"message", u""), 0);
}

class PropertyPageTextBox : public ControlFixture {};

TEST_F(PropertyPageTextBox, HighlightThenResetLeavesWhiteAndTextGoesBothWays) {
  int32_t id = -1;
  PropertyPageTextBoxInterface* text = box->AddTextBox(2, &id);
  text->HighlightBackground();
  EXPECT_EQ(State(id).background, 0x00FFFF);
  text->ResetBackground();
  EXPECT_EQ(State(id).background, 0xFFFFFF);
  text->SetText(u"12.50");
  EXPECT_EQ(text->GetText(), CString(u"12.50"));
  // Typing happens on the host side, so the text read next must come from the control: a wrapper
  // that kept its own copy would still answer 12.50.
  ASSERT_EQ(host->DoType(id, u"7"), S_OK);
  EXPECT_EQ(text->GetText(), CString(u"7"));
}

class PropertyPageComboBox : public ControlFixture {};

TEST_F(PropertyPageComboBox, ItemsSelectionAndTheHostsNone) {
  int32_t id = -1;
  PropertyPageComboBoxInterface* combo = box->AddComboBox(2, &id);
  combo->SetItems({u"Faces", u"Edges", u"Bodies"});
  EXPECT_EQ(State(id).items, (std::vector<CString>{u"Faces", u"Edges", u"Bodies"}));
  // Filling the list selects nothing; the index stays -1 until one is set.
  EXPECT_EQ(combo->GetSelectedIndex(), -1);
  EXPECT_EQ(combo->GetSelectedText(), CString());
  combo->SetSelectedIndex(1);
  EXPECT_EQ(combo->GetSelectedText(), CString(u"Edges"));
  combo->InsertItem(0, u"Time");
  EXPECT_EQ(State(id).items.front(), CString(u"Time"));
  // 65535 is 0xFFFF, which as a signed 16-bit value is -1, the same answer as for no selection.
  combo->SetSelectedIndex(static_cast<int16_t>(65535));  // the engine's 16-bit "none"
  EXPECT_EQ(combo->GetSelectedIndex(), -1);
  combo->Clear();
  EXPECT_TRUE(State(id).items.empty());
  // An empty list is valid input, even on a box that is already empty.
  combo->SetItems({});
  EXPECT_TRUE(State(id).items.empty());
}

class PropertyPageSelectionBox : public ControlFixture {};

TEST_F(PropertyPageSelectionBox, EachFilterSendsItsSelectionTypes) {
  int32_t id = -1;
  PropertyPageSelectionBoxInterface* selection = box->AddSelectionBox(2, &id);
  struct Case {
    const char* filter;
    // A pointer to member, so one loop can call every setter on the same box through its
    // interface.
    void (PropertyPageSelectionBoxInterface::*set)();
    std::vector<long> types;
  };
  const Case cases[] = {
      {"faces", &PropertyPageSelectionBoxInterface::SetFaceFilter, {2}},
      {"edges", &PropertyPageSelectionBoxInterface::SetEdgeFilter, {1}},
      {"bodies", &PropertyPageSelectionBoxInterface::SetBodyFilter, {76}},
      {"edges and faces", &PropertyPageSelectionBoxInterface::SetEdgeAndFaceFilter, {1, 2}},
      {"none", &PropertyPageSelectionBoxInterface::ClearFilter, {0}},
      {"components", &PropertyPageSelectionBoxInterface::SetComponentFilter, {20}},
      {"assembly", &PropertyPageSelectionBoxInterface::SetAssemblyFilter, {20, 37}},
  };
  // All cases share one box, so each setter must replace the previous filter, not add to it: after
  // {1, 2}, clearing has to leave exactly {0}.
  for (const Case& c : cases) {
    (selection->*c.set)();
    EXPECT_EQ(State(id).filter, c.types) << c.filter;
  }
  selection->SetHeight(50);
  selection->SetFocus();
  EXPECT_EQ(State(id).height, 50);
  EXPECT_TRUE(State(id).focused);
}

TEST_F(PropertyPageSelectionBox, GetSelectionReadsTheItemsInOrderAndNothingWhenEmpty) {
  int32_t id = -1;
  PropertyPageSelectionBoxInterface* selection = box->AddSelectionBox(2, &id);
  EXPECT_TRUE(selection->GetSelection().empty());
  // Deliberately out of numeric order, so a wrapper that sorted or reversed the items would fail.
  ASSERT_EQ(host->DoSelect(id, {u"Face<3>", u"Face<1>", u"Face<2>"}), S_OK);
  EXPECT_EQ(selection->GetSelection(), (std::vector<CString>{u"Face<3>", u"Face<1>", u"Face<2>"}));
}

class PropertyPageRadioButton : public ControlFixture {};

TEST_F(PropertyPageRadioButton, CheckedAndCaptionGoBothWays) {
  int32_t id = -1;
  PropertyPageRadioButtonInterface* radio = box->AddRadioButton(2, &id);
  radio->SetCaption(u"Once");
  radio->SetChecked(true);
  EXPECT_TRUE(radio->IsChecked());
  EXPECT_EQ(State(id).caption, CString(u"Once"));
  // Unchecking follows checking, so a false answer cannot be just the initial state.
  radio->SetChecked(false);
  EXPECT_FALSE(radio->IsChecked());
}

class PropertyPageNumberBox : public ControlFixture {};

TEST_F(PropertyPageNumberBox, ValueAndTextAreTheHostsAfterTyping) {
  int32_t id = -1;
  PropertyPageNumberBoxInterface* number = box->AddNumberBox(2, &id);
  ASSERT_EQ(host->DoType(id, u"2.5"), S_OK);
  // Exact comparison is fine, since 2.5 has an exact binary form; a value such as 0.1 would need
  // more care.
  EXPECT_EQ(number->GetValue(), 2.5);
  EXPECT_EQ(number->GetText(), CString(u"2.5"));
}

}  // namespace propertypagecontroltest
