// Group boxes and their controls on the stand-in host: what creating each kind asks of the host, the
// shared identifier sequence, and a deleted box's registry entries kept until the page's Closed.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "PropertyPageGroupBox.h"
#include "PropertyPageGroupBoxInterface.h"

using pagetest::PageFixture;
using pagetest::Subscribe;

namespace propertypagegroupboxtest {

// Drives group boxes through PropertyPageGroupBoxInterface and reads the result back from the host
// page, so an expectation compares what the wrapper was asked for with what the host stored. SetUp
// creates the page first and only then takes a reference to its host page, which State uses to
// find a control by the identifier the wrapper handed out. Button presses are sent straight to the
// handler, while closing goes through DoClose on the host. The fixture has the same name as the
// class under test, which is why the last test has to write ::PropertyPageGroupBox.
class PropertyPageGroupBox : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    page->Create(u"Page", 8195);
    host = HostPage();
  }
  // The host reference is dropped first, so this fixture holds nothing on the page when the base
  // class tears down.
  void TearDown() override {
    host.Release();
    PageFixture::TearDown();
  }
  const Morvhost::PageControlState& State(int32_t id) const { return host->FindControl(id)->State(); }

  CComPtr<Morvhost::HostPropertyPage> host;
};

TEST_F(PropertyPageGroupBox, EachKindIsMadeWithItsHostTypeAndStyleFromOneSequenceWithTheBoxes) {
  std::unique_ptr<PropertyPageGroupBoxInterface> first(page->AddGroupBox(u"First"));
  std::unique_ptr<PropertyPageGroupBoxInterface> second(page->AddGroupBox(u"Second"));
  struct Case {
    const char* kind;
    std::function<void*(int32_t*)> add;
    long hostType;
    long style;
    size_t box;
    long alignment;
  };
  // The box column is an index into host->Groups(): 0 is First, 1 is Second. The rows alternate
  // between the two to show that identifiers do not run per box. The expected alignment is the
  // first argument of each Add call.
  const Case cases[] = {
      {"label", [&](int32_t* id) { return static_cast<void*>(first->AddLabel(1, id)); }, Morvhost::mrvPageLabel, 0, 0, 1},
      {"button", [&](int32_t* id) { return static_cast<void*>(second->AddButton(2, id)); }, Morvhost::mrvPageButton, 0, 1, 2},
      {"radio button", [&](int32_t* id) { return static_cast<void*>(first->AddRadioButton(2, id)); }, Morvhost::mrvPageOption, 0, 0, 2},
      {"text box", [&](int32_t* id) { return static_cast<void*>(second->AddTextBox(2, id)); }, Morvhost::mrvPageTextbox, 1, 1, 2},
      {"combo box", [&](int32_t* id) { return static_cast<void*>(first->AddComboBox(2, id)); }, Morvhost::mrvPageCombobox, 0, 0, 2},
      {"number box", [&](int32_t* id) { return static_cast<void*>(second->AddNumberBox(2, id)); }, Morvhost::mrvPageNumberbox, 8, 1, 2},
      {"selection box", [&](int32_t* id) { return static_cast<void*>(first->AddSelectionBox(2, id)); }, Morvhost::mrvPageSelectionbox, 0, 0, 2},
      {"bitmap button", [&](int32_t* id) { return static_cast<void*>(second->AddBitmapButton(1, id)); }, Morvhost::mrvPageBitmapButton, 0, 1, 1},
  };

  // Both boxes exist before any control, so the first control follows the second box: if that box
  // has identifier 2, the eight rows expect 3 to 10.
  int32_t expectedId = host->Groups()[1]->Id() + 1;
  for (const Case& c : cases) {
    int32_t id = -1;
    EXPECT_TRUE(c.add(&id)) << c.kind;
    EXPECT_EQ(id, expectedId++) << c.kind;
    const Morvhost::PageControlState& state = State(id);
    EXPECT_EQ(state.type, c.hostType) << c.kind;
    EXPECT_EQ(state.style, c.style) << c.kind;
    EXPECT_EQ(state.options, 3) << c.kind;
    EXPECT_EQ(state.alignment, c.alignment) << c.kind;
    EXPECT_EQ(state.group, host->Groups()[c.box]->Id()) << c.kind;
  }
  // No out parameter is fine; the sequence still moves on.
  EXPECT_TRUE(first->AddButton(2, nullptr));
}

TEST_F(PropertyPageGroupBox, ADeletedBoxKeepsItsRegistryEntriesUntilClosed) {
  std::unique_ptr<PropertyPageGroupBoxInterface> box(page->AddGroupBox(u"Box"));
  int32_t button = -1;
  box->AddButton(2, &button);
  int pressed = 0;
  Subscribe<int32_t>(box->GetEvents()->ButtonPressed, [&](int32_t) { ++pressed; });
  // Counted while the box is alive, so the same number after the reset shows that deleting it
  // removed no control.
  const size_t controls = PropertyPageRegistry::Instance().ControlCount();
  box.reset();
  EXPECT_EQ(PropertyPageRegistry::Instance().ControlCount(), controls);
  handler->OnButtonPress(button);
  EXPECT_EQ(pressed, 1);
  ASSERT_EQ(host->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  EXPECT_EQ(PropertyPageRegistry::Instance().ControlCount(), 0u);
  EXPECT_EQ(PropertyPageRegistry::Instance().RecordCount(), 0u);
  // The identifier is no longer found after the close, so the count stays at 1.
  handler->OnButtonPress(button);
  EXPECT_EQ(pressed, 1);
}

TEST_F(PropertyPageGroupBox, ExpandedAndCaptionGoToTheHostGroupBox) {
  std::unique_ptr<PropertyPageGroupBoxInterface> box(page->AddGroupBox(u"Box"));
  box->SetExpanded(false);
  EXPECT_FALSE(box->IsExpanded());
  box->SetExpanded(true);
  EXPECT_TRUE(box->IsExpanded());
  box->SetCaption(u"Renamed");
  EXPECT_EQ(host->Groups()[0]->Caption(), CString(u"Renamed"));
  // Without a host group box (the page closed under it): nothing, and not expanded.
  ASSERT_EQ(host->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  ::PropertyPageGroupBox orphan(nullptr, 12345);
  EXPECT_FALSE(orphan.IsExpanded());
  int32_t id = -1;
  // Even without a host group box the control object is made and an identifier given out; its text
  // simply reads as empty.
  PropertyPageTextBoxInterface* text = orphan.AddTextBox(2, &id);
  ASSERT_TRUE(text);
  EXPECT_GE(id, 0);
  EXPECT_EQ(text->GetText(), CString());
}

}  // namespace propertypagegroupboxtest
