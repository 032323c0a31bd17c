// The page wrapper on the stand-in host: nothing before Create, the host page made with the handler, group
// boxes numbered from the registry's sequence across pages, and a page still open closed as not accepted
// when the wrapper goes.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "PropertyPageGroupBoxInterface.h"

using pagetest::PageFixture;
using pagetest::Subscribe;

namespace propertypagetest {

class PropertyPage : public PageFixture {};

TEST_F(PropertyPage, BeforeCreateShowDoesNothingAndAddGroupBoxGivesNull) {
  page->Show();
  EXPECT_EQ(page->AddGroupBox(u"Operation"), nullptr);
  EXPECT_FALSE(HostPage());
}

TEST_F(PropertyPage, CreateMakesTheHostPageWithTheHandlerAndGroupBoxesTakeOptions12) {
  page->Create(u"New operation", 8195);
  CComPtr<Morvhost::HostPropertyPage> host = HostPage();
  ASSERT_TRUE(host);
  EXPECT_EQ(host->Title(), CString(u"New operation"));
  EXPECT_EQ(host->Options(), 8195);
  EXPECT_FALSE(host->IsShown());
  std::unique_ptr<PropertyPageGroupBoxInterface> box(page->AddGroupBox(u"Kind"));
  ASSERT_TRUE(box);
  ASSERT_EQ(host->Groups().size(), 1u);
  EXPECT_EQ(host->Groups()[0]->Caption(), CString(u"Kind"));
  page->Show();
  EXPECT_TRUE(host->IsShown());
  // The host reports to this handler.
  bool helped = false;
  Subscribe<bool&>(box->GetEvents()->HelpRequested, [](bool& handled) { handled = true; });
  ASSERT_EQ(host->DoHelp(&helped), S_OK);
  EXPECT_TRUE(helped);
}

TEST_F(PropertyPage, SecondPageContinuesTheIdentifiersAndTheFirstPagesIdentifiersRaiseNothingAfterClosed) {
  page->Create(u"First", 8227);
  std::unique_ptr<PropertyPageGroupBoxInterface> first(page->AddGroupBox(u"A"));
  int32_t firstButton = -1;
  first->AddButton(2, &firstButton);
  int pressed = 0;
  Subscribe<int32_t>(first->GetEvents()->ButtonPressed, [&](int32_t) { ++pressed; });
  CComPtr<Morvhost::HostPropertyPage> firstHost = HostPage();
  ASSERT_EQ(firstHost->DoPress(firstButton), S_OK);
  EXPECT_EQ(pressed, 1);
  ASSERT_EQ(firstHost->DoClose(Morvhost::mrvPageCloseOkay), S_OK);

  page = std::make_unique<::PropertyPage>(static_cast<Morvhost::IMorvApp*>(app.p), handler->GetUnknown());
  page->Create(u"Second", 8227);
  std::unique_ptr<PropertyPageGroupBoxInterface> second(page->AddGroupBox(u"B"));
  int32_t secondLabel = -1, secondButton = -1;
  second->AddLabel(1, &secondLabel);
  second->AddButton(2, &secondButton);
  EXPECT_EQ(static_cast<const Morvhost::HostPropertyPage*>(HostPage())->Groups()[0]->Id(), firstButton + 1);
  EXPECT_EQ(secondLabel, firstButton + 2);
  EXPECT_EQ(secondButton, firstButton + 3);

  // The old control's identifier is unknown now: a callback for it reaches nobody.
  handler->OnButtonPress(firstButton);
  EXPECT_EQ(pressed, 1);
}

TEST_F(PropertyPage, DeletingTheWrapperClosesAnOpenHostPageAsNotAccepted) {
  page->Create(u"Open", 8195);
  std::unique_ptr<PropertyPageGroupBoxInterface> box(page->AddGroupBox(u"A"));
  std::vector<int32_t> reasons;
  Subscribe<int32_t, int32_t&>(box->GetEvents()->Closing, [&](int32_t reason, int32_t&) { reasons.push_back(reason); });
  CComPtr<Morvhost::HostPropertyPage> host = HostPage();
  page.reset();
  EXPECT_TRUE(host->IsClosed());
  EXPECT_EQ(reasons, std::vector<int32_t>{Morvhost::mrvPageCloseCancel});
  EXPECT_EQ(PropertyPageRegistry::Instance().RecordCount(), 0u);
}

}  // namespace propertypagetest
