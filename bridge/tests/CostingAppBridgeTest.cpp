// The bridge object against a fake add-in and a fake engine: when the engine is made and shown, what the
// bridge forwards to the add-in, its message box, the host's colours, owner drawing and weld bead types,
// and that destroying it takes back exactly its own event handlers.
#include <gtest/gtest.h>


#include "BridgeTestSupport.h"
#include "CostingAppBridge.h"
#include "FakeAddin.h"
#include "FileSystemManager.h"
#include "NeutralEngine.h"
#include "ResourceManagerInterface.h"
#include "WeldmentPrjInterface.h"
#include "mvcDrawItem_2016.h"

#include "com/OleException.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

// ---- the fake engine ----

namespace {

// Stands in for the costing engine. It records what happens to it in the shared counters and not
// in itself, because the tests must still read the numbers after the bridge has destroyed it.
class FakeEngine : public NeutralEngine {
 public:
  ~FakeEngine() override { ++EngineCounters().destroyed; }
  void SetDataLoaded(bool) override {}
  bool IsDataLoaded() override { return false; }
  bool IsActiveDocPart() override { return false; }
  void Show() override { ++EngineCounters().shown; }
  void GetTemplateFiles(const CString&, std::list<CString>&) override {}
  bool ShouldQueueUpdates() override { return false; }
  // Answers true, so a false from the bridge can only mean that no engine was asked. The flag is
  // kept to show what the bridge passes on.
  bool GetDocCostingState(ModelDocInterface*, bool flag) override {
    ++EngineCounters().costingStateQueries;
    EngineCounters().lastCostingStateFlag = flag;
    return true;
  }
};

}  // namespace

FakeEngineCounters& EngineCounters() {
  // One object for the whole test program, made on first use; SetUp puts it back to its initial
  // values so that no test sees another's counts.
  static FakeEngineCounters counters;
  return counters;
}

// The bridge gets its engine through this C function and gives it back through
// mrvDestroyWeldmentAddin, so defining the pair here is what puts the fake in place.
MRV_EXTERN_C WeldmentPrjInterface* mrvCreateWeldmentAddin(CostingAppBridgeInterface*, AddinInterface*) {
  ++EngineCounters().created;
  return new FakeEngine;
}

// The count of destroyed engines goes up in the destructor, so it also proves that the object was
// really deleted.
MRV_EXTERN_C void mrvDestroyWeldmentAddin(WeldmentPrjInterface* project) { delete project; }

namespace {

// Named after the class so the suite is; the class itself is ::CostingAppBridge here.
class CostingAppBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters are static and outlive each test, so they have to be cleared before a bridge is
    // made.
    EngineCounters() = FakeEngineCounters();
    addin.installFolder = install.Path();
    addin.host = Morvhost::HostApplication::Create();
  }
  ScratchFolder install;
  FakeAddin addin;
};

// Counts the pane events it hears, to show that other subscribers keep theirs.
struct PaneListener {
  int created = 0, shown = 0, closed = 0;
  void OnCreated() { ++created; }
  void OnShown() { ++shown; }
  void OnClosed() { ++closed; }
  void Subscribe(AddinInterface& addin) {
    // Each subscription stores this object's address, so the listener must neither move nor go
    // away while the add-in can still raise events.
    addin.TaskpaneCreated += std::make_pair(this, &PaneListener::OnCreated);
    addin.TaskpaneShown += std::make_pair(this, &PaneListener::OnShown);
    addin.TaskpaneClosed += std::make_pair(this, &PaneListener::OnClosed);
  }
};


TEST_F(CostingAppBridge, EngineIsMadeOnTheFirstShowAndShownEachTime) {
  ::CostingAppBridge bridge(&addin);
  EXPECT_FALSE(bridge.GetEngine());
  // The fake would answer true, so the false here comes from the bridge itself, which has no
  // engine to ask yet.
  EXPECT_FALSE(bridge.GetDocCostingState(nullptr));
  addin.TaskpaneShown();
  std::shared_ptr<WeldmentPrjInterface> first = bridge.GetEngine();
  addin.TaskpaneShown();
  EXPECT_EQ(EngineCounters().created, 1);
  EXPECT_EQ(EngineCounters().shown, 2);
  // The second show reuses the engine: the pointer is the same, with one creation and two shows
  // counted.
  EXPECT_EQ(bridge.GetEngine(), first);
  EXPECT_TRUE(bridge.GetDocCostingState(nullptr));
  // The counter starts out as true, so false proves that the bridge really passed the flag and
  // passed it as false.
  EXPECT_FALSE(EngineCounters().lastCostingStateFlag);
}

TEST_F(CostingAppBridge, PaneCreatedWhileHiddenMakesNoEngine) {
  ::CostingAppBridge bridge(&addin);
  // The pane was never shown, so this event alone must not create the engine.
  addin.TaskpaneCreated();
  EXPECT_EQ(EngineCounters().created, 0);
  EXPECT_FALSE(bridge.GetEngine());
  addin.TaskpaneShown();
  addin.TaskpaneCreated();
  EXPECT_EQ(EngineCounters().created, 1);
  // One show comes from the shown event and one from the created event that follows while the pane
  // is visible.
  EXPECT_EQ(EngineCounters().shown, 2);
  // Closed, then created again while hidden: the engine is not shown.
  addin.TaskpaneClosed();
  addin.TaskpaneCreated();
  // Closing marks the pane as hidden again, so the created event leaves the count at two.
  EXPECT_EQ(EngineCounters().shown, 2);
}

TEST_F(CostingAppBridge, ClosingThePaneKeepsTheEngineUntilTheBridgeGoes) {
  {
    ::CostingAppBridge bridge(&addin);
    addin.TaskpaneShown();
    addin.TaskpaneClosed();
    // Closing only hides the pane; the engine stays and is shown again by the next event without a
    // second creation.
    EXPECT_TRUE(bridge.GetEngine());
    addin.TaskpaneShown();
    EXPECT_EQ(EngineCounters().created, 1);
    EXPECT_EQ(EngineCounters().destroyed, 0);
  }
  // The bridge went out of scope with the block above, and as nobody else held the engine it was
  // destroyed with it.
  EXPECT_EQ(EngineCounters().destroyed, 1);
}

TEST_F(CostingAppBridge, ClientCopyOfTheEngineOutlivesTheBridge) {
  std::shared_ptr<WeldmentPrjInterface> engine;
  {
    ::CostingAppBridge bridge(&addin);
    addin.TaskpaneShown();
    engine = bridge.GetEngine();
  }
  // The client's copy still holds the engine after the bridge is gone, so the engine's deleter
  // must not need the bridge.
  EXPECT_EQ(EngineCounters().destroyed, 0);
  engine.reset();
  EXPECT_EQ(EngineCounters().destroyed, 1);
}

TEST_F(CostingAppBridge, DestroyingRemovesExactlyItsThreeHandlers) {
  // One listener subscribes before the bridge and one after it, so a bridge that cleared the
  // events, or removed handlers by position, would take one of theirs.
  PaneListener before, after;
  before.Subscribe(addin);
  auto* bridge = mrvCreateCostingAppBridge(&addin);
  ASSERT_NE(bridge, nullptr);
  after.Subscribe(addin);
  mrvDestroyCostingAppBridge(bridge);
  addin.TaskpaneCreated();
  addin.TaskpaneShown();
  addin.TaskpaneClosed();
  // A handler left behind would have made an engine on the shown event, and would have run on a
  // destroyed bridge.
  EXPECT_EQ(EngineCounters().created, 0);  // the bridge's handler is gone
  for (const PaneListener* listener : {&before, &after}) {
    EXPECT_EQ(listener->created, 1);
    EXPECT_EQ(listener->shown, 1);
    EXPECT_EQ(listener->closed, 1);
  }
}

TEST_F(CostingAppBridge, ForwardsToTheAddin) {
  ::CostingAppBridge bridge(&addin);
  bridge.SendUsageText(u"Machining template changed");
  ASSERT_EQ(addin.usageTexts.size(), 1u);
  // The bridge wraps the plain text in the COSTING element with the CMD prefix; callers pass only
  // the message.
  EXPECT_EQ(addin.usageTexts[0], CString(u"<COSTING>CMD:Machining template changed</COSTING>"));
  bridge.CloseTaskpane();
  EXPECT_EQ(addin.closeTaskpaneCalls, 1);
  bridge.ClearCommandStates();
  EXPECT_EQ(addin.clearCommandStatesCalls, 1);
  EXPECT_TRUE(bridge.GetCommandState(868));
  EXPECT_FALSE(bridge.GetCommandState(17));
  // Addresses are compared, not contents: the bridge hands out the add-in's own collections and no
  // copies.
  EXPECT_EQ(&bridge.GetPartDocs(), &addin.partDocs);
  EXPECT_EQ(&bridge.GetAssemblyDocs(), &addin.assemblyDocs);

  // Set before the second bridge is made, whose help paths are then expected in the folder of this
  // language.
  addin.language = u"German";
  ::CostingAppBridge german(&addin);
  german.ShowHelp(12);
  german.ShowWhatsNew(3);
  // Stops the test here if a request is missing, since the lines below index into the list.
  ASSERT_EQ(addin.helpRequests.size(), 2u);
  EXPECT_EQ(addin.helpRequests[0].file, install.Path("lang/german/morvhost.chm"));
  EXPECT_EQ(addin.helpRequests[0].topic, 12u);
  EXPECT_EQ(addin.helpRequests[1].file, install.Path("lang/german/whatsnew.chm"));
}

TEST_F(CostingAppBridge, WithoutAddinNothingIsForwarded) {
  auto* bridge = mrvCreateCostingAppBridge(nullptr);
  ASSERT_NE(bridge, nullptr);
  bridge->SendUsageText(u"text");
  bridge->CloseTaskpane();
  // The method returns a reference, so even without an add-in there has to be an empty collection
  // for it to refer to.
  EXPECT_TRUE(bridge->GetPartDocs().empty());
  EXPECT_FALSE(bridge->GetCommandState(868));
  std::map<CString, std::vector<CString>> types;
  bridge->GetWeldBeadTypes(types);
  EXPECT_TRUE(types.empty());
  // The bridge makes its own services without help from the add-in, so they exist here too.
  EXPECT_TRUE(bridge->GetTemplateManager());
  EXPECT_TRUE(bridge->GetUnitSystem());
  mrvDestroyCostingAppBridge(bridge);
}

TEST_F(CostingAppBridge, ServicesAreSharedCopies) {
  ::CostingAppBridge bridge(&addin);
  EXPECT_TRUE(bridge.GetTemplateManager());
  EXPECT_TRUE(bridge.GetMaterialManager());
  EXPECT_TRUE(bridge.GetResourceManager());
  EXPECT_TRUE(bridge.GetUnitSystem());
  EXPECT_EQ(bridge.GetResourceManager()->GetLoadPolicy(), 1);
  std::shared_ptr<mvcDrawItemInterface> drawItem = bridge.GetDrawItem();
  EXPECT_NE(dynamic_cast<mvcDrawItem_2016*>(drawItem.get()), nullptr);
  // Both calls return the same object, so state reached through one copy is seen through the
  // other.
  EXPECT_EQ(drawItem, bridge.GetDrawItem());
}

// ---- host colours and owner drawing ----

TEST_F(CostingAppBridge, HostColoursBecomeOpaqueArgb) {
  ::CostingAppBridge bridge(&addin);
  // Both colours are zero, without even the opaque alpha, until the host has been asked for the
  // first time.
  EXPECT_EQ(bridge.GetHostColor1(), 0u);
  EXPECT_EQ(bridge.GetHostColor3(), 0u);
  // Entry 1: red 153, green 102, blue 51 as COLORREF 0x00BBGGRR.
  addin.host->SetColorSettings({0, 0x00336699, 0, 0x00F0E0D0, 0, 0, 0, 0, 0});
  VARIANT colours;
  VariantInit(&colours);
  VARIANT option;
  VariantInit(&option);
  // The option is an arbitrary value; it is checked further down to have reached the host with its
  // type and number unchanged.
  option.vt = VT_I4;
  option.lVal = 7;
  bridge.RefreshHostSettings(&colours, option);
  EXPECT_EQ(colours.vt, VT_ARRAY | VT_I4);
  // The call leaves an array in the variant which the caller owns, so it has to be cleared here.
  VariantClear(&colours);
  // Entry 1 is 0x00336699 with red in the lowest byte: red 99, green 66, blue 33. Turned round,
  // with alpha FF in front, this gives FF996633.
  EXPECT_EQ(bridge.GetHostColor1(), 0xFF996633u);
  // Taken from entry 3: 0x00F0E0D0 has red D0, green E0 and blue F0, which gives FFD0E0F0.
  EXPECT_EQ(bridge.GetHostColor3(), 0xFFD0E0F0u);
  EXPECT_EQ(addin.host->LastColorOption().vt, VT_I4);
  EXPECT_EQ(addin.host->LastColorOption().lVal, 7);

  // A host without a colour table leaves the colours there were; so does no host at all.
  addin.host->SetColorSettings({});
  // The refresh now goes through the draw item, which forwards to the bridge, so both report the
  // same colours.
  std::shared_ptr<mvcDrawItemInterface> drawItem = bridge.GetDrawItem();
  auto refresh = [&] {
    VARIANT table;
    VariantInit(&table);
    VARIANT noOption;
    VariantInit(&noOption);
    drawItem->RefreshHostSettings(&table, noOption);
    VariantClear(&table);
  };
  refresh();
  EXPECT_EQ(drawItem->GetHostColor1(), 0xFF996633u);
  EXPECT_EQ(drawItem->GetHostColor3(), 0xFFD0E0F0u);
  addin.host = nullptr;
  refresh();
  EXPECT_EQ(bridge.GetHostColor1(), 0xFF996633u);
}

TEST_F(CostingAppBridge, ShortColourTableRaisesOleError) {
  ::CostingAppBridge bridge(&addin);
  // Two entries end at index 1, so the colour at index 3 can't be read.
  addin.host->SetColorSettings({0x00112233, 0x00445566});
  VARIANT colours;
  VariantInit(&colours);
  VARIANT none;
  VariantInit(&none);
  bool raised = false;
  try {
    bridge.RefreshHostSettings(&colours, none);
  } catch (COleException* e) {
    raised = true;
    // MFC exceptions are thrown as pointers, and the handler that catches one has to free it
    // through Delete.
    e->Delete();
  }
  VariantClear(&colours);
  EXPECT_TRUE(raised);
  // Entry 1 was in the table, yet the first colour is still zero: a refresh that fails takes over
  // neither colour.
  EXPECT_EQ(bridge.GetHostColor1(), 0u);
}

TEST_F(CostingAppBridge, DrawItemDrawsThroughTheHost) {
  ::CostingAppBridge bridge(&addin);
  // The shared pointer is a temporary, but the bridge keeps its own reference, so the raw pointer
  // stays valid as long as the bridge lives.
  auto* drawItem = dynamic_cast<mvcDrawItem_2016*>(bridge.GetDrawItem().get());
  ASSERT_NE(drawItem, nullptr);
  // Not a real device context: the number only has to arrive at the host unchanged.
  HDC hdc = reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234));
  RECT rect{1, 2, 30, 40};
  // The flag 9 is expected as 1 at the host. The value 70000 doesn't fit into a short, so it shows
  // that this one parameter is passed as a long.
  drawItem->DrawItem(hdc, rect, 9, 1, 2, 3, 70000, 5, 6, 7);
  drawItem->DrawItem2(hdc, rect, 11, 12);
  drawItem->DrawItem3(hdc, rect, 13, 14);
  // A control's button frame: disabled as the flag, then pressed, hover, checked and further flags.
  std::shared_ptr<mvcDrawItemInterface> controls = bridge.GetDrawItem();
  // The booleans become shorts on the way, so false, true, false, true arrive as 0, 1, 0, 1.
  controls->DrawItem(hdc, rect, false, true, false, true, 0x20, 0, 0, 0);
  const auto& calls = addin.host->DrawCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].operation, 1);
  EXPECT_EQ(calls[0].hdc, 0x1234);
  EXPECT_EQ(calls[0].right, 30);
  EXPECT_EQ(calls[0].values, (std::vector<long>{1, 1, 2, 3, 70000, 5, 6, 7}));  // the flag as 0 or 1
  EXPECT_EQ(calls[1].operation, 2);
  EXPECT_EQ(calls[1].values, (std::vector<long>{11, 12}));
  EXPECT_EQ(calls[2].operation, 3);
  EXPECT_EQ(calls[2].values, (std::vector<long>{13, 14}));
  EXPECT_EQ(calls[3].values, (std::vector<long>{0, 1, 0, 1, 0x20, 0, 0, 0}));

  // No owner-draw service, or no host: nothing is drawn.
  addin.host->SetOwnerDrawAvailable(false);
  drawItem->DrawItem2(hdc, rect, 1, 2);
  // The count is still the four calls from above, so this one never reached the host's drawing.
  EXPECT_EQ(addin.host->DrawCalls().size(), 4u);
  addin.host = nullptr;
  // With the host gone there is no record left to check; the call only has to return.
  drawItem->DrawItem3(hdc, rect, 1, 2);
}

// ---- weld bead types ----

TEST_F(CostingAppBridge, WeldBeadTypesFromTheHost) {
  ::CostingAppBridge bridge(&addin);
  std::map<CString, std::vector<CString>> types;
  types[u"Fillet"] = {u"kept"};
  // The first preference holds the type names and the second the sizes, both separated by
  // semicolons. Each newly added type gets the whole list of sizes.
  addin.host->SetUserPreferenceText(70116, u"Fillet;Groove");
  addin.host->SetUserPreferenceText(70117, u"3 mm;5 mm");
  bridge.GetWeldBeadTypes(types);
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[u"Fillet"], (std::vector<CString>{u"kept"}));  // a name already there keeps its list
  EXPECT_EQ(types[u"Groove"], (std::vector<CString>{u"3 mm", u"5 mm"}));

  // No types: the map stays as it is.
  addin.host->SetUserPreferenceText(70116, u"");
  std::map<CString, std::vector<CString>> none;
  bridge.GetWeldBeadTypes(none);
  EXPECT_TRUE(none.empty());
}

// ---- message box ----


// The bridge with the shipped English module of the bridge, found beside the test program as a library.
class ScriptedBridge : public ::CostingAppBridge {
 public:
  // While the base constructor runs, the override of GetBridgeResourceModule isn't in effect yet
  // and the module isn't stored, so the scripted module counts only for calls made afterwards.
  ScriptedBridge(AddinInterface* addin, HMODULE module) : ::CostingAppBridge(addin), m_module(module) {}
  HMODULE GetBridgeResourceModule() override { return m_module; }

 private:
  HMODULE m_module;
};

std::vector<CString> ButtonTexts(HWND dialog) {
  std::vector<CString> texts;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR className[64] = {};
    ::GetClassNameW(child, className, 64);
    // Skips the static texts. A check box is also of class Button, so it would be listed along
    // with the push buttons.
    if (CString(className).CompareNoCase(u"Button") != 0) continue;
    WCHAR buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    texts.emplace_back(buffer);
  }
  return texts;
}

HWND ChildWithText(HWND dialog, const CString& text) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    // The whole text must match, including case, and the buffer limits it to 255 characters.
    if (text == CString(buffer)) return child;
  }
  return nullptr;
}

class ShowMessageBox : public CostingAppBridge {
 protected:
  void SetUp() override {
    // This SetUp hides the one of the base fixture, which has to run first to provide the add-in,
    // its folder and the host.
    CostingAppBridge::SetUp();
    // A fixed width for each character makes the dialog's layout independent of the fonts
    // installed on the machine.
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    ModalRunner::Reset();
    module = FileSystemManager().LoadResourceModule(u"bridge_tests", u"StudioLinkResU.dll");
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    // Read before Reset, which starts the runner afresh for the next test.
    EXPECT_EQ(ModalRunner::Failures(), 0);
    ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  HMODULE module = nullptr;
};


TEST_F(ShowMessageBox, FlagBitsGiveButtonsInOrderAnsweringTheirIndex) {
  ScriptedBridge bridge(&addin, module);
  // Showing the box may switch the module that resources are loaded from; the comparison at the
  // end checks that it was put back.
  const HINSTANCE before = AfxGetResourceHandle();
  struct Case {
    uint32_t flags;
    std::vector<CString> buttons;
    CString press;
    int32_t answer;
  };
  // Bits 0 to 5 stand for OK, Yes, No, Retry, Ignore and Cancel, and the answer is the index of
  // the bit, not the button's position. With 0x28, bits 3 and 5 are set: Retry is the first button
  // shown and still answers 3.
  const Case cases[] = {
      {0x06, {u"Yes", u"No"}, u"No", 2},
      {0x06, {u"Yes", u"No"}, u"Yes", 1},
      {0x01, {u"OK"}, u"OK", 0},
      {0x3F, {u"OK", u"Yes", u"No", u"Retry", u"Ignore", u"Cancel"}, u"Cancel", 5},
      {0x28, {u"Retry", u"Cancel"}, u"Retry", 3},
  };
  for (const Case& c : cases) {
    std::vector<CString> shown;
    CString caption;
    // Registered before the call because ShowMessageBox returns only after the script has pressed
    // a button.
    ModalRunner::Expect([&](ModalContext& ctx) {
      shown = ButtonTexts(ctx.Window());
      caption = ctx.Record().caption;
      mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), c.press));
    });
    EXPECT_EQ(bridge.ShowMessageBox(u"Heading", u"Body", c.flags, 1, CString()), c.answer) << c.flags;
    EXPECT_EQ(shown, c.buttons) << c.flags;
    EXPECT_EQ(caption, CString(u"Cost Estimator"));
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST_F(ShowMessageBox, NoFlagsNoButtonsAndTheCheckBoxText) {
  ScriptedBridge bridge(&addin, module);
  // Filled in advance, so the list can only be empty later if the script ran and found no buttons.
  std::vector<CString> shown{u"something"};
  ModalRunner::Expect([&](ModalContext& ctx) {
    shown = ButtonTexts(ctx.Window());
    // Without a button there is nothing to click, so the script ends the dialog itself. The 7 lies
    // outside the button answers 0 to 5 and must be returned as it is.
    ctx.End(7);
  });
  EXPECT_EQ(bridge.ShowMessageBox(u"Heading", u"Body", 0, 0, CString()), 7);
  EXPECT_TRUE(shown.empty());

  bool checkBoxShown = false;
  ModalRunner::Expect([&](ModalContext& ctx) {
    checkBoxShown = ChildWithText(ctx.Window(), u"Do not show again") != nullptr;
    mrv::ui::TestInput::Click(ChildWithText(ctx.Window(), u"OK"));
  });
  // A text as the last argument adds the check box; left unticked, it doesn't change the answer 0
  // for OK.
  EXPECT_EQ(bridge.ShowMessageBox(u"Heading", u"Body", 0x01, 0, u"Do not show again"), 0);
  EXPECT_TRUE(checkBoxShown);
}

}  // namespace
