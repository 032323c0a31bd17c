// Property-manager pages: a page with one group box of each control type turns the user's actions into
// the handler's callbacks in the host's order and keeps every control's state; closing asks first and
// reason 6 cannot be refused; a handler letting go of its page while a callback is delivered is safe.
#include <gtest/gtest.h>

#include <functional>

#include "com/RefLedger.h"
#include "host/HostApplication.h"
#include "NeutralPageHandler.h"
#include "host/PropertyPage.h"

using namespace Morvhost;

namespace {

// Answers like the add-in's page handler; records each callback by number.
class TestPageHandler final : public NeutralPageHandler {
 public:
  std::vector<std::string> log;
  // When true, OnClose answers S_FALSE, which asks the page to stay open.
  bool keepOpen = false;
  // Runs inside AfterClose, that is while the page is still busy closing.
  std::function<void()> onClosed;
  std::function<void()> onText;

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IPropertyManagerPageHandler::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IPropertyManagerPageHandler*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  // The reason is ignored here, so it is the host alone that makes reason 6 final.
  HRESULT OnClose(long) override { return keepOpen ? S_FALSE : S_OK; }
  HRESULT AfterClose() override {
    if (onClosed) onClosed();
    return S_OK;
  }
  HRESULT OnHelp(VARIANT_BOOL* handled) override { return Flag(handled, true); }
  HRESULT OnTextboxChanged(long, BSTR) override {
    if (onText) onText();
    return S_OK;
  }
  HRESULT OnActiveXControlCreated(long, VARIANT_BOOL, long* answer) override { return Number(answer); }
  HRESULT OnUndo(VARIANT_BOOL* done) override { return Flag(done, true); }
  HRESULT OnRedo(VARIANT_BOOL* done) override { return Flag(done, true); }
  HRESULT OnPageActivated(VARIANT_BOOL* done) override { return Flag(done, true); }
  HRESULT OnGainedFocus(long, long, long, long, VARIANT_BOOL* done) override { return Flag(done, true); }
  HRESULT OnLostFocus(long, VARIANT_BOOL* done) override { return Flag(done, true); }
  // Keystrokes are reported as not handled, unlike the other flags, which answer true.
  HRESULT OnKeystroke(long, long, long, long, VARIANT_BOOL* handled) override { return Flag(handled, false); }
  HRESULT OnPopupMenuItemUpdate(long, long* answer) override { return Number(answer); }

 private:
  // A null out pointer is skipped and the callback still succeeds.
  static HRESULT Flag(VARIANT_BOOL* out, bool value) {
    if (out) *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  static HRESULT Number(long* out) {
    if (out) *out = -1;
    return S_OK;
  }
  ULONG m_ref = 1;
  com::RefLedger::Token m_token{"test::PageHandler"};
};

// Group box i (ids 100 + i) holds control i (ids 1..8) of the i-th type.
const long kTypes[] = {mrvPageLabel,    mrvPageButton,    mrvPageOption,       mrvPageTextbox,
                       mrvPageCombobox, mrvPageNumberbox, mrvPageSelectionbox, mrvPageBitmapButton};

// Builds and shows the page that the tests act on. Failures are reported with EXPECT, since ASSERT
// cannot be used in a function that returns a value.
CComPtr<HostPropertyPage> MakePage(HostApplication* app, TestPageHandler* handler) {
  CComPtr<IPropertyManagerPage> page;
  long errors = -1;
  EXPECT_EQ(app->CreatePropertyManagerPage(CComBSTR(u"Custom operation"), 8195, handler, &errors, &page), S_OK);
  for (long i = 0; i < 8; ++i) {
    CComPtr<IPropertyManagerPageGroup> group;
    page->AddGroupBox(100 + i, CComBSTR(u"Group"), 12, &group);
    CComPtr<IPropertyManagerPageControl> control;
    // Control ids are one above the index: for i = 3 the text box gets id 4 and sits in group 103.
    EXPECT_EQ(group->AddControl(i + 1, kTypes[i], CComBSTR(u""), 2, 3, CComBSTR(u""), &control), S_OK);
  }
  // A second option in the option group, to show ticking clears it.
  CComPtr<IPropertyManagerPageGroup> optionGroup;
  CComPtr<IPropertyManagerPageControl> second;
  // Index 2 is the group made for mrvPageOption, so control 9 becomes a neighbour of control 3.
  static_cast<HostPropertyPage*>(page.p)->Groups()[2]->AddControl(9, mrvPageOption, CComBSTR(u""), 2, 3,
                                                                  CComBSTR(u""), &second);
  // Ticked beforehand, so that a later DoTick(3) has something to clear.
  CComQIPtr<IPropertyManagerPageOption>(second)->SetChecked(VARIANT_TRUE);
  long status = -1;
  page->Show(&status);
  // The returned smart pointer takes its own reference before the local one is released.
  return static_cast<HostPropertyPage*>(page.p);
}

}  // namespace

TEST(HostPropertyPage, UserActionsGiveTheirCallbacksInOrderAndLeaveTheControlsState) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    TestPageHandler* handler = new TestPageHandler();
    CComPtr<HostPropertyPage> page = MakePage(app, handler);
    // Id 5 is index 4 of kTypes, the combo box.
    IUnknown* comboObject = static_cast<IPropertyManagerPageControl*>(page->FindControl(5));
    CComQIPtr<IPropertyManagerPageCombobox> combo(comboObject);
    ASSERT_TRUE(combo);
    CComVariant items;
    items.vt = VT_ARRAY | VT_BSTR;
    // The variant owns the array from here on and destroys it, with its strings, when it goes out
    // of scope.
    items.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    for (LONG i = 0; i < 2; ++i) {
      CComBSTR text(i ? u"Brass" : u"Steel");
      // SafeArrayPutElement copies the string, so text can free its own at the end of each pass.
      SafeArrayPutElement(items.parray, &i, text.m_str);
    }
    ASSERT_EQ(combo->AddItems(2, items), S_OK);
    short none = 0;
    // Adding items selects none of them: the selection reads -1.
    combo->GetCurrentSelection(&none);
    EXPECT_EQ(none, -1);
    // 65535 does not fit a signed 16-bit value and becomes -1, which must be accepted as "no
    // selection".
    combo->SetCurrentSelection(static_cast<short>(65535));  // the 16-bit "none" others write
    combo->GetCurrentSelection(&none);
    EXPECT_EQ(none, -1);
    // The typed roles are those of the control's own type.
    EXPECT_FALSE(CComQIPtr<IPropertyManagerPageTextbox>(comboObject));

    // One user action with the result it must return, the callbacks it must add and a check of the
    // state it leaves. A callback is written as its number, its arguments and, after "=", the
    // handler's HRESULT, so S_FALSE appears as "=1". Actions that are refused expect no callback.
    struct Case {
      const char* action;
      std::function<HRESULT()> run;
      HRESULT result;
      std::vector<std::string> callbacks;
      std::function<bool()> after;
    } cases[] = {
        {"type text", [&] { return page->DoType(4, u"12 mm"); }, S_OK, {"9(4,\"12 mm\")=0"},
         [&] { return page->FindControl(4)->State().text == CString(u"12 mm"); }},
        {"type number", [&] { return page->DoType(6, u"2.5"); }, S_OK, {"10(6,2.5)=0"},
         [&] { return page->FindControl(6)->State().value == 2.5; }},
        {"tick", [&] { return page->DoTick(3); }, S_OK, {"7(3)=0"},
         [&] { return page->FindControl(3)->State().checked && !page->FindControl(9)->State().checked; }},
        {"press", [&] { return page->DoPress(2); }, S_OK, {"8(2)=0"}, [] { return true; }},
        {"press bitmap", [&] { return page->DoPress(8); }, S_OK, {"8(8)=0"}, [] { return true; }},
        {"pick", [&] { return page->DoPick(5, 1); }, S_OK, {"11(5,1)=0"},
         [&] { return page->FindControl(5)->State().selection == 1; }},
        {"pick outside", [&] { return page->DoPick(5, 2); }, E_INVALIDARG, {}, [] { return true; }},
        {"select", [&] { return page->DoSelect(7, {u"Face<1>", u"Face<2>"}); }, S_OK, {"14(7,2)=0"},
         [&] { return page->FindControl(7)->State().items.size() == 2; }},
        {"help", [&] { return page->DoHelp(nullptr); }, S_OK, {"3()=0"}, [] { return true; }},
        {"key", [&] { return page->DoKey(13, 256, 0, 4, nullptr); }, S_OK, {"28(13,256,0,4)=0"}, [] { return true; }},
        {"what's new", [&] { return page->DoWhatsNew(); }, S_OK, {"25()=0"}, [] { return true; }},
        {"type into a label", [&] { return page->DoType(1, u"x"); }, E_INVALIDARG, {}, [] { return true; }},
        {"unknown control", [&] { return page->DoPress(77); }, E_INVALIDARG, {}, [] { return true; }},
        {"disabled", [&] { page->FindControl(2)->State().enabled = false; return page->DoPress(2); }, E_ACCESSDENIED,
         {}, [] { return true; }},
        {"close kept open", [&] { handler->keepOpen = true; return page->DoClose(2); }, S_FALSE, {"1(2)=1"},
         [&] { return !page->IsClosed(); }},
        {"reason 6 closes anyway", [&] { return page->DoClose(6); }, S_OK, {"1(6)=1", "2()=0"},
         [&] { return page->IsClosed(); }},
        {"action on a closed page", [&] { return page->DoPress(8); }, E_UNEXPECTED, {}, [] { return true; }},
    };
    // The rows share one page and depend on their order. Picking index 2 fails because the combo
    // box has two items, 0 and 1. "disabled" turns control 2 off for good, and keepOpen stays set,
    // so reason 6 meets the answer 1 and closes all the same. The last row needs the page closed
    // by the row before it.
    for (const Case& c : cases) {
      // Callbacks pile up over the page's life, so only those after this count belong to the
      // current row.
      size_t before = page->Callbacks().size();
      EXPECT_EQ(c.run(), c.result) << c.action;
      EXPECT_EQ(std::vector<std::string>(page->Callbacks().begin() + static_cast<long>(before), page->Callbacks().end()),
                c.callbacks)
          << c.action;
      EXPECT_TRUE(c.after()) << c.action;
    }
    // A closed page is no longer the application's open page, although the test still holds it.
    EXPECT_EQ(app->OpenPage(), nullptr);
    // Gives up the creator's reference, kept until now because the rows reach the handler through
    // the plain pointer.
    handler->Release();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

// The lines are written when asked for: a callback delivered inside another comes first, as it ended first,
// and the typed text keeps its quotes, commas and non-ASCII characters.
TEST(HostPropertyPage, CallbacksAskedForAfterManyActionsKeepTheirOrder) {
  CComPtr<HostApplication> app = HostApplication::Create();
  TestPageHandler* handler = new TestPageHandler();
  CComPtr<HostPropertyPage> page = MakePage(app, handler);
  handler->onText = [&] {
    handler->onText = nullptr;
    page->DoType(6, u"3");
  };
  // The handler types 3 into control 6 while callback 9 is being delivered, so 10(6,3) ends first
  // and heads the expected list.
  EXPECT_EQ(page->DoType(4, u"a,\"b\" \u00f8"), S_OK);
  // MakePage adds no items to the combo box, so even index 0 is out of range.
  EXPECT_EQ(page->DoPick(5, 0), E_INVALIDARG);  // no items: nothing delivered
  EXPECT_EQ(page->DoKey(9, 256, 1, 6, nullptr), S_OK);
  // The callback shows the number as it was typed, -1e3, while the control's state holds the
  // parsed value, -1000.
  EXPECT_EQ(page->DoType(6, u"-1e3"), S_OK);
  // keepOpen is false here, so callback 1 answers 0 and the closed callback 2 follows.
  EXPECT_EQ(page->DoClose(1), S_OK);
  // Callback lines are UTF-8: the character U+00F8 appears as the bytes c3 b8. Quotes inside the
  // typed text are not escaped.
  const std::vector<std::string> expected = {"10(6,3)=0", "9(4,\"a,\"b\" \xc3\xb8\")=0", "28(9,256,1,6)=0",
                                             "10(6,-1e3)=0", "1(1)=0", "2()=0"};
  EXPECT_EQ(page->Callbacks(), expected);
  EXPECT_EQ(page->FindControl(4)->State().text, CString(u"a,\"b\" \u00f8"));
  EXPECT_EQ(page->FindControl(6)->State().value, -1000.0);
  handler->Release();
}

TEST(HostPropertyPage, AHandlerDroppingItsPageWhileClosedIsDeliveredEndsCleanly) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    TestPageHandler* handler = new TestPageHandler();
    CComPtr<IPropertyManagerPage> page = MakePage(app, handler).p;
    // The handler's owner deletes its page (drops the last reference it holds) inside "closed".
    IPropertyManagerPage* raw = page.Detach();
    // Captures raw by reference: setting it to null is visible to the test and prevents a second
    // release.
    handler->onClosed = [&] {
      if (raw) raw->Release();
      raw = nullptr;
    };
    handler->Release();  // the page holds the handler until it has closed
    // The caller's reference disappears in the middle of this call. Close therefore has to keep
    // the page alive until it returns, and must not count on its caller for that.
    EXPECT_EQ(raw->Close(VARIANT_FALSE), S_OK);
    // Null shows that the closed callback really ran.
    EXPECT_EQ(raw, nullptr);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}
