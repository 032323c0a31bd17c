// The page handler: what each of the host's 31 callbacks answers, control callbacks reaching only the
// owning group box, page-wide ones reaching every record in identifier order, the close result rule, and
// a page closed from its own Closed subscribers.
#include <gtest/gtest.h>

#include <string>

#include "PageTestSupport.h"
#include "PropertyPageGroupBoxInterface.h"

using pagetest::PageFixture;
using pagetest::Subscribe;

namespace propertypagehandlertest {

// Sets up a page with three group boxes, two with a text box and one with a button, and logs what
// their subscribers are told as strings in calls. The tests send callbacks through the host page's
// own actions or straight to the handler, then compare the answers, the log or the registry's
// counts. Open has to run before the control identifiers are used, since they are -1 until then.
// The raise order that the tests expect rests on Open adding first before second. The test at the
// end works on an event list alone, without a page.
class PropertyPageHandler : public PageFixture {
 protected:
  // Kept out of SetUp so that a test can question the handler before any box exists. The three
  // boxes are added before their controls, so the controls' identifiers come after those of all
  // the boxes.
  void Open() {
    page->Create(u"Page", 8195);
    first.reset(page->AddGroupBox(u"First"));
    second.reset(page->AddGroupBox(u"Second"));
    silent.reset(page->AddGroupBox(u"No subscribers"));
    first->AddTextBox(2, &firstText);
    second->AddTextBox(2, &secondText);
    silent->AddButton(2, &silentButton);
    page->Show();
  }
  // Every raised list of a box, logged as "<box>:<event>(<arguments>)".
  void SubscribeAll(PropertyPageGroupBoxInterface& box, const std::string& name) {
    PropertyPageEvents& events = *box.GetEvents();
    // log holds its own copy of name, and each subscriber holds its own copy of log, because the
    // subscribers are called long after this method has returned.
    auto log = [this, name](const std::string& text) { calls.push_back(name + ":" + text); };
    // The close result and the handled flags are passed by reference; these subscribers leave them
    // untouched, so logging does not alter the handler's answer.
    Subscribe<int32_t, int32_t&>(events.Closing, [log](int32_t reason, int32_t&) { log("Closing(" + std::to_string(reason) + ")"); });
    Subscribe<>(events.Closed, [log] { log("Closed"); });
    Subscribe<bool&>(events.HelpRequested, [log](bool&) { log("Help"); });
    Subscribe<int32_t>(events.OptionChecked, [log](int32_t id) { log("Option(" + std::to_string(id) + ")"); });
    Subscribe<int32_t>(events.ButtonPressed, [log](int32_t id) { log("Button(" + std::to_string(id) + ")"); });
    Subscribe<int32_t, const CString&>(events.TextChanged, [log](int32_t id, const CString& text) {
      log("Text(" + std::to_string(id) + "," + text.ToUtf8() + ")");
    });
    Subscribe<int32_t, int32_t>(events.ComboSelectionChanged, [log](int32_t id, int32_t item) {
      log("Combo(" + std::to_string(id) + "," + std::to_string(item) + ")");
    });
    Subscribe<int32_t, int32_t>(events.SelectionListChanged, [log](int32_t id, int32_t count) {
      log("Selection(" + std::to_string(id) + "," + std::to_string(count) + ")");
    });
    Subscribe<>(events.WhatsNewRequested, [log] { log("WhatsNew"); });
    Subscribe<int32_t, int32_t, int32_t, int32_t, bool&>(
        events.KeyPressed, [log](int32_t w, int32_t code, int32_t l, int32_t id, bool&) {
          log("Key(" + std::to_string(w) + "," + std::to_string(code) + "," + std::to_string(l) + "," +
              std::to_string(id) + ")");
        });
  }
  // The boxes go before the base fixture is torn down. Resetting an empty pointer does nothing, so
  // a test may already have dropped them itself.
  void TearDown() override {
    first.reset();
    second.reset();
    silent.reset();
    PageFixture::TearDown();
  }

  std::unique_ptr<PropertyPageGroupBoxInterface> first, second, silent;
  int32_t firstText = -1, secondText = -1, silentButton = -1;
  std::vector<std::string> calls;
};

TEST_F(PropertyPageHandler, EachCallbackGivesTheHostItsAnswer) {
  ::PropertyPageHandler& h = *handler;
  // Both helpers start the out value at 7, which is none of the values expected to be written, so
  // the text shows whether the callback touched it. "0/7" means S_OK with the value left alone;
  // "0/-1" means S_OK with -1 written, which for a flag is VARIANT_TRUE.
  const auto flag = [](auto call) {
    VARIANT_BOOL value = 7;
    const HRESULT hr = call(&value);
    return std::to_string(hr) + "/" + std::to_string(value);
  };
  const auto number = [](auto call) {
    long value = 7;
    const HRESULT hr = call(&value);
    return std::to_string(hr) + "/" + std::to_string(value);
  };
  struct Case {
    const char* callback;
    std::string answer;
    std::string expected;
  };
  // The answers are worked out while this array is built, before Open, so they are what the
  // handler gives when this test has no boxes and no subscribers.
  const Case cases[] = {
      {"1 closing", std::to_string(h.OnClose(2)), "0"},
      {"3 help: handled flag", flag([&](VARIANT_BOOL* v) { return h.OnHelp(v); }), "0/0"},
      {"4 previous page", flag([&](VARIANT_BOOL* v) { return h.OnPreviousPage(v); }), "0/7"},
      {"7 option", std::to_string(h.OnOptionCheck(1)), "0"},
      {"10 number", std::to_string(h.OnNumberboxChanged(1, 2.5)), "0"},
      {"17 submit", flag([&](VARIANT_BOOL* v) { return h.OnSubmitSelection(1, nullptr, 2, v); }), "0/7"},
      {"18 control created", number([&](long* v) { return h.OnActiveXControlCreated(1, VARIANT_TRUE, v); }), "0/-1"},
      {"19 undo", flag([&](VARIANT_BOOL* v) { return h.OnUndo(v); }), "0/-1"},
      {"20 redo", flag([&](VARIANT_BOOL* v) { return h.OnRedo(v); }), "0/-1"},
      {"21 activated", flag([&](VARIANT_BOOL* v) { return h.OnPageActivated(v); }), "0/-1"},
      {"22 focus gained", flag([&](VARIANT_BOOL* v) { return h.OnGainedFocus(1, 2, 3, 4, v); }), "0/-1"},
      {"23 focus lost", flag([&](VARIANT_BOOL* v) { return h.OnLostFocus(1, v); }), "0/-1"},
      {"24 group expanded", std::to_string(h.OnGroupExpand(1, VARIANT_TRUE)), "0"},
      {"25 what's new", std::to_string(h.OnWhatsNew()), "0"},
      {"28 keystroke: handled flag", flag([&](VARIANT_BOOL* v) { return h.OnKeystroke(13, 256, 0, 1, v); }), "0/0"},
      {"29 menu item", std::to_string(h.OnPopupMenuItem(1)), "0"},
      {"30 menu item update", number([&](long* v) { return h.OnPopupMenuItemUpdate(1, v); }), "0/-1"},
      {"31 slider done", std::to_string(h.OnSliderTrackingCompleted(1, 1.0)), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, c.expected) << c.callback;
  // Help and keystroke give back what a subscriber set.
  Open();
  // Help is page-wide, so one subscriber on one box is enough to set the answer for the page.
  Subscribe<bool&>(first->GetEvents()->HelpRequested, [](bool& handled) { handled = true; });
  Subscribe<int32_t, int32_t, int32_t, int32_t, bool&>(second->GetEvents()->KeyPressed,
                                                       [](int32_t, int32_t, int32_t, int32_t, bool& handled) { handled = true; });
  EXPECT_EQ(flag([&](VARIANT_BOOL* v) { return h.OnHelp(v); }), "0/-1");
  // A keystroke goes only to the box that owns the control. secondText finds the subscriber and
  // gives -1; firstText belongs to a box without a KeyPressed subscriber, so its flag comes back
  // as 0.
  EXPECT_EQ(flag([&](VARIANT_BOOL* v) { return h.OnKeystroke(13, 256, 0, secondText, v); }), "0/-1");
  EXPECT_EQ(flag([&](VARIANT_BOOL* v) { return h.OnKeystroke(13, 256, 0, firstText, v); }), "0/0");
}

TEST_F(PropertyPageHandler, ControlEventsReachTheOwningBoxAndPageEventsEveryRecordInIdentifierOrder) {
  Open();
  SubscribeAll(*second, "second");  // subscribed first, raised second: the order is the identifiers'
  SubscribeAll(*first, "first");
  CComPtr<Morvhost::HostPropertyPage> host = HostPage();
  ASSERT_EQ(host->DoType(secondText, u"12.5"), S_OK);
  ASSERT_EQ(host->DoPress(silentButton), S_OK);  // a box nobody subscribed to
  // The handled pointer may be null: the key is still raised, with its four numbers passed on in
  // the order given.
  handler->OnKeystroke(13, 256, 7, firstText, nullptr);
  // These identifiers belong to text boxes, yet the combo, selection and option callbacks get
  // through: what counts is the box owning the identifier, not the kind of control.
  handler->OnComboboxSelectionChanged(firstText, 3);
  handler->OnSelectionboxListChanged(secondText, 2);
  handler->OnOptionCheck(secondText);
  handler->OnButtonPress(99999);  // unknown to the registry
  bool handled = false;
  ASSERT_EQ(host->DoHelp(&handled), S_OK);
  ASSERT_EQ(host->DoWhatsNew(), S_OK);
  ASSERT_EQ(host->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  const std::string a = std::to_string(firstText), b = std::to_string(secondText);
  // The button press on silent and the unknown identifier leave no entry. Both boxes get Closing
  // before either gets Closed, and mrvPageCloseOkay arrives as reason 1.
  const std::vector<std::string> expected = {
      "second:Text(" + b + ",12.5)", "first:Key(13,256,7," + a + ")", "first:Combo(" + a + ",3)",
      "second:Selection(" + b + ",2)", "second:Option(" + b + ")", "first:Help", "second:Help",
      "first:WhatsNew", "second:WhatsNew", "first:Closing(1)", "second:Closing(1)", "first:Closed", "second:Closed"};
  EXPECT_EQ(calls, expected);
  // The three box objects still exist here, so it is the close that empties the registry, not
  // their deletion.
  EXPECT_EQ(PropertyPageRegistry::Instance().RecordCount(), 0u);
  EXPECT_EQ(PropertyPageRegistry::Instance().ControlCount(), 0u);
}

TEST_F(PropertyPageHandler, ClosingResultOneKeepsThePageOpenForEveryReasonButSix) {
  for (const long reason : {1L, 2L, 3L, 6L}) {
    // Each reason needs a fresh page, so the fixture is rebuilt within the loop. This calls the
    // base TearDown, not the override above, which is why the boxes are dropped by hand at the end
    // of each pass.
    PageFixture::TearDown();
    SetUp();
    Open();
    Subscribe<int32_t, int32_t&>(first->GetEvents()->Closing, [](int32_t, int32_t& result) { result = 1; });
    CComPtr<Morvhost::HostPropertyPage> host = HostPage();
    host->DoClose(reason);
    EXPECT_EQ(host->IsClosed(), reason == 6) << "reason " << reason;
    first.reset();
    second.reset();
    silent.reset();
  }
}

TEST_F(PropertyPageHandler, ASubscriberAddedDuringARaiseIsCalledFromTheNextRaiseOn) {
  Open();
  std::vector<std::string> order;
  // Despite its name, this is the OptionChecked list. It is held by reference so that subscriber
  // "a" adds to the very list being raised.
  PropertyPageEventList<int32_t>& pressed = first->GetEvents()->OptionChecked;
  Subscribe<int32_t>(pressed, [&](int32_t) {
    order.push_back("a");
    Subscribe<int32_t>(pressed, [&](int32_t) { order.push_back("late"); });
  });
  Subscribe<int32_t>(pressed, [&](int32_t) { order.push_back("b"); });
  handler->OnOptionCheck(firstText);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  order.clear();
  // Subscriber "a" adds another "late" each time it runs. This raise reaches the one added during
  // the first raise but not the one added now, so "late" appears once.
  handler->OnOptionCheck(firstText);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "late"}));
}

// The engine's pages close themselves from Closed: every box and the wrapper go while later subscribers
// are still to be called. Those still run, on callback objects kept alive until the raise is over, and
// the wrapper handed to RunAfterDispatch goes only once the callback has returned.
TEST_F(PropertyPageHandler, ClosingThePageFromAClosedSubscriberCallsNothingFreed) {
  Open();
  int alive = 0;
  std::vector<std::string> order;
  int aliveDuringRaise = -1;
  Subscribe<>(first->GetEvents()->Closed, [&] {
    order.push_back("first closes the page");
    first.reset();
    second.reset();
    silent.reset();
    // page gives up ownership here, so the fixture's pointer is null from now on and the delete in
    // the task is the only one.
    handler->RunAfterDispatch([&order, old = page.release()] {
      order.push_back("wrapper deleted");
      delete old;
    });
  }, &alive);
  // The box this was subscribed on is already deleted when it runs, so it touches only the test's
  // local variables.
  Subscribe<>(second->GetEvents()->Closed, [&] {
    order.push_back("second still called");
    aliveDuringRaise = alive;
  }, &alive);
  EXPECT_EQ(alive, 2);
  // This reference keeps the host page alive after the wrapper is deleted, so it can still be
  // asked whether it closed.
  CComPtr<Morvhost::HostPropertyPage> host = HostPage();
  ASSERT_EQ(host->DoClose(Morvhost::mrvPageCloseCancel), S_OK);
  EXPECT_EQ(order, (std::vector<std::string>{"first closes the page", "second still called", "wrapper deleted"}));
  EXPECT_EQ(aliveDuringRaise, 2);
  EXPECT_EQ(alive, 0);  // freed with the registry's records once the raise was over
  EXPECT_TRUE(host->IsClosed());
}

}  // namespace propertypagehandlertest

namespace propertypagehandlertest {

// A copy of a list calls the subscribers present when it was made; later subscriptions, to the list or
// to the copy, reach only the one they were made on. Each subscriber is freed with the last list holding it.
TEST(PropertyPageEventList, ACopySharesItsSubscribersButNotLaterOnes) {
  std::vector<std::string> order;
  int alive = 0;
  {
    PropertyPageEventList<int32_t> list;
    Subscribe<int32_t>(list, [&](int32_t n) { order.push_back("a" + std::to_string(n)); }, &alive);
    PropertyPageEventList<int32_t> copy = list;
    Subscribe<int32_t>(list, [&](int32_t n) { order.push_back("list" + std::to_string(n)); }, &alive);
    Subscribe<int32_t>(copy, [&](int32_t n) { order.push_back("copy" + std::to_string(n)); }, &alive);
    // The subscriber shared by both lists counts once: one shared, one of the list's own and one
    // of the copy's own make three.
    EXPECT_EQ(alive, 3);
    list.Raise(1);
    copy.Raise(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "list1", "a2", "copy2"}));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(copy.Size(), 2u);
    // One subscriber taken over plus one added gives 2; the one added to the original after
    // copying does not move the copy's key.
    EXPECT_EQ(copy.NextKey(), 2);
    {
      // Moving the copy into a local that ends at once frees what it held while the original list
      // lives on.
      const PropertyPageEventList<int32_t> gone = std::move(copy);
    }
    EXPECT_EQ(alive, 2);  // the copy's own subscriber went with it, the shared one stays with the list
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace propertypagehandlertest
