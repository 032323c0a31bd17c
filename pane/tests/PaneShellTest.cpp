// The pane shell on the window layer: the pane made through the library's exports over a fake engine and a
// part whose events the test raises; the container's notices and layout; the page switcher's transitions,
// failure messages and wheel hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssemblyInterface.h"
#include "CDPIHelper_c.h"
#include "NeutralAssembly.h"
#include "PaneBodyFakes.h"
#include "PaneControls.h"
#include "PaneTestSupport.h"
#include "WeldmentTaskpaneInterface.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "dashboard/DashboardDialog.h"
#include "dashboard/DashboardParts.h"
#include "mvcDPIScaling.h"
#include "mvcGuard.h"
#include "pages/MachiningTaskpane.h"
#include "pages/MultiselectDialog.h"
#include "pages/SheetMetalTaskpane.h"
#include "shell/TaskpaneOptionsDialog.h"
#include "shell/WeldmentMultiBodyDialog.h"
#include "shell/WeldmentTaskpane.h"
#include "ui/WindowSystem.h"
#include "ui/mfc/ModalRunner.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace pane_shell_test {

namespace {

using Weldment::TaskpaneOptionsDialog;
using Weldment::TaskpaneUpdateResultsDialog;
using Weldment::WeldmentMultiBodyDialog;
using Weldment::WeldmentTaskpane;
using State = TaskpaneOptionsDialog::StateEnum;
using Event = TaskpaneOptionsDialog::EventEnum;

// An engine whose answers the test steers: which document is current and whether it may be changed
// just now. To the recorded notifications it adds a count of host refreshes.
class ShellEngine : public panetest::RecordingEngine {
 public:
  // The guard goes by this answer: with false, mvcGuardPermitsInput refuses, puts up a
  // notification and refreshes the host.
  bool ShouldQueueUpdates() override { return editingAllowed; }
  Weldment::PartInterface* GetCurrentPart() override { return part; }
  Weldment::AssemblyInterface* GetAssembly(bool) override { return assembly; }
  bool IsActiveDocDrawing() override { return drawing; }
  bool IsDataLoaded() override { return true; }
  void RefreshHost() override { ++refreshes; }
  bool editingAllowed = true;
  bool drawing = false;
  int refreshes = 0;
  Weldment::PartInterface* part = nullptr;
  // Not owned. A test that points this at a local assembly sets it back to null at its end,
  // because the assembly goes before the engine does.
  Weldment::AssemblyInterface* assembly = nullptr;
};

// Writes the pane's calls to the host into one list of short texts, in the order they came.
class ShellBridge : public panetest::PaneBridge {
 public:
  // Answers with the module that ShellWorld loaded and takes no notice of the base's
  // taskpaneModule.
  HMODULE GetTaskpaneResourceModule() override { return module; }
  void CloseTaskpane() override { calls.push_back("close"); }
  void ShowHelp(uint32_t topic) override { calls.push_back("help " + std::to_string(topic)); }
  HMODULE module = nullptr;
  std::vector<std::string> calls;
};

// A part whose host states, recalculations and commands the test sees.
class ShellPart : public panetest::PagePart {
 public:
  bool IsHostFlagSet(Morvhost::IModelDocument*) override { return flagged; }
  bool IsCostingDeferred(Morvhost::IModelDocument*) override { return deferred; }
  bool IsPromptRecalculation() override { return secondKind; }
  // The flag becomes part of the record, so that a rebuild can be told from a plain recalculation;
  // the pane's update is expected as "recalculate rebuild".
  void Recalculate(bool rebuild) override { calls.push_back(rebuild ? "recalculate rebuild" : "recalculate"); }
  void PromptCostUpdate() override { calls.push_back("prompt"); }
  void PublishReport(double, bool) override { calls.push_back("report"); }
  // std::to_string writes six decimals, so a value of 1 is recorded as "report options 1.000000".
  // The test compares the text in front of the number.
  void ShowReportOptions(double value) override { calls.push_back("report options " + std::to_string(value)); }
  void PackAndGo() override { calls.push_back("pack and go"); }
  // Host states that a test switches: `flagged` sends the pane to the reason view when the part is
  // attached, `deferred` sends it to the quick view when the part changes.
  bool flagged = false, deferred = false, secondKind = false;
  std::vector<std::string> calls;
};

// An assembly in the states that choose the reason text. It also records the report commands,
// without the value that the part's record carries.
class AssemblyStates : public NeutralAssembly {
 public:
  bool IsCostingDeferred() override { return deferred; }
  bool IsComponentWalkSkipped() override { return skipped; }
  void ShowReportOptions(double) override { calls.push_back("report options"); }
  void PackAndGo() override { calls.push_back("pack and go"); }
  bool deferred = false, skipped = false;
  std::vector<std::string> calls;
};

// Another listener of the part's lists, which the pane's detach must leave in place.
struct Listener {
  int calls = 0;
  void On(Weldment::PartInterface*) { ++calls; }
};

// The pane made by the library's export inside a parent window, over the fake engine.
class ShellWorld {
 public:
  // The order counts: the resource module is loaded before the bridge names it, and the bridge is
  // complete before the export receives it. The part is made current at the end but not attached,
  // so a test that needs its events attaches it itself.
  ShellWorld() {
    // Fixed text metrics keep the layout independent of the fonts installed; the destructor turns
    // the real ones on again.
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    module = mrv::res::LoadResourceModule(panetest::PaneModulePath());
    // A constructor cannot use ASSERT, which returns from its function, so a failure here is
    // recorded and the tests check the pane or its container themselves.
    EXPECT_NE(module, nullptr);
    bridge.module = module;
    bridge.engine = engine;
    // Drops answers and history left by an earlier test, so that a message seen later belongs to
    // this one.
    mrv::mfc::ModalRunner::Reset();
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
    pane = mrvCreateWeldmentTaskpane(parent.GetSafeHwnd(), &bridge);
    // The export returns an interface while the tests need the window class behind it. The pointer
    // stays null when no pane was made.
    window = dynamic_cast<WeldmentTaskpane*>(pane);
    if (window) window->MoveWindow(0, 0, 400, 880, TRUE);
    // Set after the pane exists, so the pane comes up while the engine has no current part.
    part.active = &body;
    engine->part = &part;
  }
  // The pane goes first, while its parent, the bridge and the module still exist. Detach takes the
  // handle out of the CWnd, so the parent window is destroyed once. The module is freed after the
  // windows that draw on it, and then the global test switches return to their normal state.
  ~ShellWorld() {
    if (pane) mrvDestroyWeldmentTaskpane(pane);
    ::DestroyWindow(parent.Detach());
    mrv::res::FreeResourceModule(module);
    mrv::ui::TestInput::Reset();
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  // The pane was given the address of this object's bridge, and the engine that of its part, so a
  // copy would share pointers into the original.
  ShellWorld(const ShellWorld&) = delete;
  ShellWorld& operator=(const ShellWorld&) = delete;

  // Null when there is no pane or the pane has no container. Notice, NoticeShown and
  // DashboardShown go through it unchecked, so a test asserts on it first.
  WeldmentMultiBodyDialog* Container() const { return window ? window->GetContainer() : nullptr; }
  TaskpaneOptionsDialog* Switcher() const { return Container() ? Container()->GetSwitcher() : nullptr; }
  TaskpaneUpdateResultsDialog* Notice() const { return Container()->GetNotice(); }
  // IsWindowVisible also asks for visible ancestors, so a notice inside a hidden container counts
  // as hidden.
  bool NoticeShown() const { return ::IsWindowVisible(Notice()->GetSafeHwnd()) != FALSE; }
  bool DashboardShown() const { return ::IsWindowVisible(Container()->GetDashboard()->GetSafeHwnd()) != FALSE; }
  // Takes the expected text from the module the pane itself uses, so the comparisons hold whatever
  // its wording is.
  CString Text(UINT id) const { return mvuLoadString(module, id); }

  HINSTANCE module = nullptr;
  std::shared_ptr<ShellEngine> engine = std::make_shared<ShellEngine>();
  ShellBridge bridge;
  CWnd parent;
  Weldment::WeldmentTaskpaneInterface* pane = nullptr;
  WeldmentTaskpane* window = nullptr;
  panetest::PageBody body;
  ShellPart part;
};

// A page that was not made yet, or whose window is gone, counts as hidden, so callers need no null
// check.
bool Shown(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd() && ::IsWindowVisible(wnd->GetSafeHwnd()); }

// ---- the pane window ----

TEST(WeldmentTaskpane, ExportsTakeTheServicesAndTheDestroyReleasesThemEvenForNull) {
  {
    // The inner block ends this world before the second half, which resets the modal runner and
    // makes a pane without a bridge.
    ShellWorld world;
    ASSERT_NE(world.window, nullptr);
    EXPECT_EQ(::GetParent(world.pane->GetWindow()), world.parent.GetSafeHwnd());
    EXPECT_EQ(Weldment::GetPaneBridge(), &world.bridge);
    EXPECT_EQ(Weldment::GetWeldmentPrj(), world.engine);
    EXPECT_EQ(Weldment::GetUiGuard(), mvcGetGuard());
    EXPECT_NE(Weldment::GetUiGuard(), nullptr);
    EXPECT_EQ(Weldment::GetPaneContainer(), world.Container());
    // The handle is kept because the pane's pointer must not be used after the destroy, while
    // IsWindow may still be asked about the old handle.
    const HWND hwnd = world.pane->GetWindow();
    mrvDestroyWeldmentTaskpane(world.pane);
    // Tells the destructor of ShellWorld that the pane is gone, so that it is not destroyed twice.
    world.pane = nullptr;
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(Weldment::GetPaneBridge(), nullptr);
    EXPECT_EQ(Weldment::GetWeldmentPrj(), nullptr);
    // No guard is normal input, without any message.
    EXPECT_EQ(Weldment::GetUiGuard(), nullptr);
    EXPECT_TRUE(mvcGuardPermitsInput());
    EXPECT_TRUE(mrv::mfc::ModalRunner::History().empty());

    // The services are set again by hand and no pane exists, so the call with null is what clears
    // them.
    Weldment::SetPaneServices(&world.bridge);
    mrvDestroyWeldmentTaskpane(nullptr);
    EXPECT_EQ(Weldment::GetPaneBridge(), nullptr);
    EXPECT_EQ(Weldment::GetUnitSystem(), nullptr);
  }
  // Without a bridge: one registration message, a pane without container whose operations answer neutrally.
  mrv::mfc::ModalRunner::Reset();
  std::vector<std::string> messages;
  // Registered before the pane is made, because the message comes up inside
  // mrvCreateWeldmentTaskpane and has to be answered there.
  mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
    messages.push_back(ctx.Record().text.ToUtf8());
    ctx.Answer(IDOK);
  });
  Weldment::WeldmentTaskpaneInterface* bare = mrvCreateWeldmentTaskpane(nullptr, nullptr);
  ASSERT_NE(bare, nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages.front().find("registration"), std::string::npos);
  // With no container there is no page to take a value: the answers are false, and the calls
  // without a result simply return.
  EXPECT_FALSE(bare->ApplyTotalQuantity(3, 1));
  EXPECT_FALSE(bare->IsUpdatePending());
  bare->RunPendingUpdate();
  bare->ResetView(nullptr);
  mrvDestroyWeldmentTaskpane(bare);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  mrv::mfc::ModalRunner::Reset();
}

// The steps build on each other: each raises one of the part's lists and looks at what the pane
// shows, starting from the state the step before left behind. The second half checks that the
// detach takes out the pane's own entries and nothing else.
TEST(WeldmentTaskpane, AttachPartFollowsItsEventsAndDetachRemovesExactlyThem) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  Listener other;
  // Subscribed ahead of the pane, so that a detach which cleared a list, or took out the wrong
  // entry, would show in its count.
  world.part.BodiesChanged += std::make_pair(&other, &Listener::On);
  world.pane->AttachPart(&world.part);
  auto* container = world.Container();

  // Each list reaches its handler: (raise, what the pane shows afterwards).
  world.part.ActiveBodyChanged(&world.part);
  // The body's starting type is 1, which leads to the machining page.
  EXPECT_EQ(world.Switcher()->GetCurrentState(), State::Machining);
  EXPECT_EQ(world.Switcher()->GetMachiningPage()->GetBody(), &world.body);
  world.part.BodiesChanged(&world.part);
  // Changed bodies put the figures out of date without recalculating them; DocumentChanged below
  // withdraws the notice again.
  EXPECT_TRUE(container->IsUpdatePending());
  EXPECT_EQ(world.Notice()->m_iState, TaskpaneUpdateResultsDialog::kStateOutOfDate);
  world.part.DocumentChanged(&world.part);
  EXPECT_FALSE(container->IsUpdatePending());
  world.part.RecalculationStarted();
  EXPECT_TRUE(container->IsBusyNoticeShown());
  EXPECT_TRUE(world.pane->IsBusy());
  world.part.CostsChanged();
  EXPECT_FALSE(container->IsBusyNoticeShown());
  world.part.BaselineSetting(&world.part);
  // Setting a baseline uses the same notice window in its information mode, and BaselineSet takes
  // it down again.
  EXPECT_EQ(world.Notice()->m_iState, TaskpaneUpdateResultsDialog::kStateInformation);
  world.part.BaselineSet(&world.part);
  EXPECT_FALSE(container->IsBusyNoticeShown());
  world.part.ReportStarting(&world.part);
  EXPECT_TRUE(container->IsBusyNoticeShown());
  world.part.ReportFinished(&world.part);
  EXPECT_FALSE(container->IsBusyNoticeShown());
  world.part.ReadyChanged(false);
  // The notice is disabled, not hidden, while the part is not ready.
  EXPECT_FALSE(::IsWindowEnabled(world.Notice()->GetSafeHwnd()));
  world.part.ReadyChanged(true);
  EXPECT_TRUE(::IsWindowEnabled(world.Notice()->GetSafeHwnd()));

  // After the detach nothing reaches the pane, and the other listener stays.
  world.pane->DetachPart(&world.part);
  // This listener has also counted the BodiesChanged raised while the pane was attached. From
  // zero, the single raise below must give exactly 1.
  other.calls = 0;
  world.part.BodiesChanged(&world.part);
  world.part.RecalculationStarted();
  world.part.ActiveBodyChanged(&world.part);
  EXPECT_FALSE(container->IsUpdatePending());
  EXPECT_FALSE(container->IsBusyNoticeShown());
  EXPECT_EQ(other.calls, 1);

  // A part in the host state that keeps it from costing: the quick view with its text, no subscription,
  // and a detach that removes nothing.
  world.part.flagged = true;
  world.pane->AttachPart(&world.part);
  EXPECT_EQ(world.Switcher()->GetCurrentState(), State::Reason);
  EXPECT_EQ(world.Switcher()->GetQuickView()->GetText(), world.Text(3461));
  world.part.BodiesChanged(&world.part);
  EXPECT_FALSE(container->IsUpdatePending());
  // The pane took no subscription this time, so a detach that removed an entry regardless would
  // take the other listener's.
  world.pane->DetachPart(&world.part);
  other.calls = 0;
  world.part.BodiesChanged(&world.part);
  EXPECT_EQ(other.calls, 1);
  // The part outlives `other`, which is a local declared later, so its address is taken out of the
  // list before it goes.
  world.part.BodiesChanged -= std::make_pair(&other, &Listener::On);
}

// Sends values through the pane's interface and checks first the answer, then what arrived in the
// body. The last part sets an update notice and tells the values that run the waiting update from
// those that leave it waiting.
TEST(WeldmentTaskpane, ValuesReachThePageOfTheirKindAndAPendingUpdateFollowsOnlyWhereItShould) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  world.pane->AttachPart(&world.part);
  // Brings up the machining page; the values of kind 1 below need it as their receiver.
  world.part.ActiveBodyChanged(&world.part);
  ASSERT_EQ(world.Switcher()->GetCurrentState(), State::Machining);
  const double margins[6] = {1, 1, 1, 1, 1, 1};
  struct Case {
    const char* name;
    std::function<bool()> call;
    bool applied;
  };
  Weldment::WeldmentTaskpaneInterface* pane = world.pane;
  // The cases run in order on one world. Three of them send a quantity: 5 goes to the machining
  // page, 6 is refused because there is no sheet-metal page, and 7 is taken by the weldment page.
  // The machined body must therefore still hold 5 afterwards.
  const Case cases[] = {
      {"quantity, machining", [&] { return pane->ApplyTotalQuantity(5, 1); }, true},
      {"quantity, sheet metal (no page)", [&] { return pane->ApplyTotalQuantity(6, 0); }, false},
      {"quantity, weldment page", [&] { return pane->ApplyTotalQuantity(7, 2); }, true},
      {"lot size, machining", [&] { return pane->ApplyLotSize(2, 1); }, true},
      {"markup percent, machining", [&] { return pane->ApplyMarkUpPercent(15.0, 1); }, true},
      {"material class, kind 2", [&] { return pane->ApplyMaterialClass(u"Steel", 2); }, false},
      {"blank size type (sheet metal only)", [&] { return pane->ApplyBlankSizeType(1); }, false},
      {"custom blank area (sheet metal only)", [&] { return pane->ApplyCustomBlankArea(2.0); }, false},
      {"shop rate", [&] { return pane->ApplyShopRate(80.0); }, true},
      {"shop rate applied off", [&] { return pane->ApplyShopRateApplied(0); }, true},
      {"margins of a block", [&] { return pane->ApplyMargins(margins, 6, 1); }, true},
      {"group option: answers that it applied", [&] { return pane->ApplyGroupOption(true); }, true},
      {"preview, kind 2", [&] { return pane->ApplyPreviewShown(true, 2); }, false},
      {"component selection outside the multiple selection", [&] { return pane->ApplyComponentSelection({}); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.applied) << c.name;
  // The selection that was refused in the table is accepted once the switcher shows the
  // multiple-selection page.
  world.Switcher()->Fire(Weldment::TaskpaneOptionsDialog::RunMultiSelect);
  EXPECT_TRUE(pane->ApplyComponentSelection({})) << "the multiple-selection page takes the selection";
  EXPECT_NE(world.Switcher()->GetMultiselectPage(), nullptr);
  // Back to machining, because the quantity and the stock type further down go to that page.
  world.Switcher()->Fire(Weldment::TaskpaneOptionsDialog::RunMachining);
  EXPECT_EQ(world.body.quantity, 5);
  EXPECT_EQ(world.body.lotSize, 2);
  // Entered as a percentage and stored as a fraction: 15.0 / 100 = 0.15.
  EXPECT_DOUBLE_EQ(world.body.markupFraction, 0.15);
  EXPECT_DOUBLE_EQ(world.body.customRate, 80.0);
  EXPECT_FALSE(world.body.rateApplied);

  // With the update notice pending: the quantity leaves the update waiting, the stock type runs it.
  world.Container()->ShowUpdateNotice(false);
  // Forgets the calls made so far, so that the list shows just what happens while the update
  // waits.
  world.part.calls.clear();
  EXPECT_TRUE(pane->ApplyTotalQuantity(9, 1));
  EXPECT_TRUE(pane->IsUpdatePending());
  EXPECT_TRUE(world.part.calls.empty());
  EXPECT_TRUE(pane->ApplyStockType(1));
  EXPECT_FALSE(pane->IsUpdatePending());
  EXPECT_EQ(world.part.calls, std::vector<std::string>{"recalculate rebuild"});
  // A refused value runs no update.
  world.Container()->ShowUpdateNotice(false);
  EXPECT_FALSE(pane->ApplyMaterialClass(u"Steel", 2));
  EXPECT_TRUE(pane->IsUpdatePending());
  // Asked for directly, the waiting update runs without a value being applied.
  pane->RunPendingUpdate();
  EXPECT_FALSE(pane->IsUpdatePending());
}

// Blocks the host and checks what a refused input leaves behind: one notification at the pane's
// top left corner and one refresh of the host. RunUpdate then meets the same guard, which leaves
// the update pending until the host allows changes again.
TEST(WeldmentTaskpane, GuardRefusesInputWhileTheHostMayNotChangeWithANotificationAtThePane) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  world.pane->AttachPart(&world.part);
  world.part.ActiveBodyChanged(&world.part);
  Weldment::DashboardCommandDialog* commands = world.Container()->GetDashboard()->GetCommands();
  ASSERT_NE(commands, nullptr);
  CWnd* report = commands->GetDlgItem(3028);
  ASSERT_NE(report, nullptr);
  world.Container()->GetDashboard()->ShowWindow(SW_SHOW);
  // ShellEngine answers ShouldQueueUpdates from this field, and the guard goes by that answer.
  world.engine->editingAllowed = false;
  world.part.calls.clear();
  EXPECT_FALSE(mvcGuardPermitsInput());
  // ASSERT, since front() below needs an entry. The count is taken before RunUpdate, which asks
  // the guard once more.
  ASSERT_EQ(world.engine->notifications.size(), 1u);
  CRect r;
  world.window->GetWindowRect(&r);
  EXPECT_EQ(world.engine->notifications.front().point.x, r.left);
  EXPECT_EQ(world.engine->notifications.front().point.y, r.top);
  EXPECT_EQ(world.engine->notifications.front().second, world.Text(3022));
  EXPECT_EQ(world.engine->refreshes, 1);
  // The update the notice asks for is refused as well.
  world.Container()->ShowUpdateNotice(false);
  world.Container()->RunUpdate();
  EXPECT_TRUE(world.Container()->IsUpdatePending());
  EXPECT_TRUE(world.part.calls.empty());
  // Nothing but this field changes, so the same pending update now goes through: the refusal has
  // not consumed it.
  world.engine->editingAllowed = true;
  EXPECT_TRUE(mvcGuardPermitsInput());
  world.Container()->RunUpdate();
  EXPECT_FALSE(world.Container()->IsUpdatePending());
}

// ---- the container ----

TEST(WeldmentMultiBodyDialog, NoticesKeepUpdateAndBusyApart) {
  ShellWorld world;
  WeldmentMultiBodyDialog* c = world.Container();
  ASSERT_NE(c, nullptr);
  // RunUpdate recalculates the current part, and its calls are part of what the steps compare.
  world.pane->AttachPart(&world.part);
  world.part.ActiveBodyChanged(&world.part);
  // Each step: what it does, then pending, busy, the notice's mode and whether the part was recalculated.
  struct Step {
    const char* name;
    std::function<void()> run;
    bool pending;
    bool busy;
    int mode;
    std::vector<std::string> partCalls;
  };
  // One sequence, in which each row includes what earlier rows left behind. A pending update keeps
  // a busy notice from showing, while an update that comes during a busy notice takes over the
  // mode and leaves both flags set. Hiding a notice clears its flag but not the mode: after the
  // second kind of update is hidden, the mode is still 3 with nothing pending.
  const std::vector<Step> steps = {
      {"update notice", [&] { c->ShowUpdateNotice(false); }, true, false, 1, {}},
      {"busy while an update is pending: not shown", [&] { c->ShowBusyNotice(u"busy"); }, true, false, 1, {}},
      {"run the update", [&] { c->RunUpdate(); }, false, false, 1, {"recalculate rebuild"}},
      {"second kind of update", [&] { c->ShowUpdateNotice(true); }, true, false, 3, {}},
      {"mode 3 blocks the update", [&] { c->RunUpdate(); }, true, false, 3, {}},
      {"hide the update notice", [&] { c->HideUpdateNotice(); }, false, false, 3, {}},
      {"busy notice", [&] { c->ShowBusyNotice(u"busy"); }, false, true, 2, {}},
      {"update while busy", [&] { c->ShowUpdateNotice(false); }, true, true, 1, {}},
      {"hiding busy keeps the update pending", [&] { c->HideBusyNotice(); }, true, false, 1, {}},
  };
  for (const Step& step : steps) {
    // Cleared before each step, so that partCalls lists what this one step caused.
    world.part.calls.clear();
    step.run();
    EXPECT_EQ(c->IsUpdatePending(), step.pending) << step.name;
    EXPECT_EQ(c->IsBusyNoticeShown(), step.busy) << step.name;
    EXPECT_EQ(world.Notice()->m_iState, step.mode) << step.name;
    EXPECT_EQ(world.part.calls, step.partCalls) << step.name;
  }
}

// Checks the layout as a sum: header, page and bottom strip together fill the container's 800
// pixels, in three situations and at both scales.
TEST(WeldmentMultiBodyDialog, LayoutStacksHeaderPageAndStripAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    // The DPI is set before the world is built, and the helper's instance is dropped so that the
    // next one is made under the new DPI. Both are repeated at the end of the pass, after the
    // world is gone, so that later tests find 96.
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
    {
      ShellWorld world;
      WeldmentMultiBodyDialog* c = world.Container();
      ASSERT_NE(c, nullptr);
      // These are device pixels at both scales, while header and strip grow with the DPI, so the
      // page gets less room at 144.
      c->MoveWindow(0, 0, 400, 800, TRUE);
      auto height = [](CWnd* wnd) {
        CRect r;
        wnd->GetWindowRect(&r);
        return r.Height();
      };
      // 22 design pixels are 22 at 96 DPI and 22 * 144 / 96 = 33 at 144.
      const int header = mvcScaleX(22);
      EXPECT_EQ(header, dpi == 96 ? 22 : 33);
      EXPECT_EQ(height(c->GetHeaderToolbar()), header) << dpi;
      // The strip's height is asked of the dashboard and not written down here. It must be above
      // zero, or the cases with and without the strip would expect the same page height.
      const int strip = c->GetDashboard()->GetNeededHeight();
      ASSERT_GT(strip, 0);
      // Dashboard shown: the page between header and dashboard.
      c->SetDashboardHidden(false);
      c->LayoutChildren();
      EXPECT_EQ(height(c->GetSwitcher()), 800 - header - strip) << dpi;
      // Hidden with no update pending: the page fills everything under the header.
      c->SetDashboardHidden(true);
      c->LayoutChildren();
      EXPECT_EQ(height(c->GetSwitcher()), 800 - header) << dpi;
      // An update pending takes the dashboard's height at the bottom even while the dashboard is hidden.
      c->ShowUpdateNotice(true);
      // No call to LayoutChildren comes before this: showing the notice lays the children out by
      // itself.
      EXPECT_EQ(height(c->GetSwitcher()), 800 - header - strip) << dpi;
      EXPECT_EQ(height(c->GetNotice()), strip) << dpi;
    }
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
}

// The part is not attached here, so the container reaches it as the engine's current part.
// SendMessage returns after the message was handled, and the records can be read at once.
TEST(WeldmentMultiBodyDialog, CloseMessageAsksThePartThenClosesAndHeaderCommandsReachTheBridge) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  EXPECT_EQ(::SendMessageW(world.Container()->GetSafeHwnd(), Weldment::kMsgClosePane, 0, 0), 0);
  EXPECT_EQ(world.part.calls, std::vector<std::string>{"prompt"});
  EXPECT_EQ(world.bridge.calls, std::vector<std::string>{"close"});
  world.Container()->GetHeaderToolbar()->HelpClicked();
  // The list still begins with the "close" from above, hence the look at its last entry.
  EXPECT_EQ(world.bridge.calls.back(), "help 120541");
}

// A first report has no output folder yet: the options propose it before anything is written.
TEST(WeldmentMultiBodyDialog, ReportCommandsOfTheDashboardReachTheCurrentModel) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  Weldment::DashboardCommandDialog* commands = world.Container()->GetDashboard()->GetCommands();
  ASSERT_NE(commands, nullptr);
  world.part.calls.clear();
  commands->CreateReportClicked();
  commands->PackAndGoClicked();
  // ASSERT, because the two lines below index into the list.
  ASSERT_EQ(world.part.calls.size(), 2u);
  // rfind with position 0 can match at the very start alone, so this is a test for the prefix; the
  // number behind it is left open.
  EXPECT_EQ(world.part.calls[0].rfind("report options ", 0), 0u) << world.part.calls[0];
  EXPECT_EQ(world.part.calls[1], "pack and go");

  AssemblyStates assembly;
  // With no current part, the same two commands have the assembly to go to.
  world.engine->part = nullptr;
  world.engine->assembly = &assembly;
  commands->CreateReportClicked();
  commands->PackAndGoClicked();
  EXPECT_EQ(assembly.calls, (std::vector<std::string>{"report options", "pack and go"}));
  // The assembly is a local that goes before the world does, so the engine must not keep its
  // address.
  world.engine->assembly = nullptr;
}

// The comparison is the engine's: the total the body had before the part's last announcement that changed
// it (so showing the same figures again changes nothing), or its baseline when it has one.
TEST(WeldmentMultiBodyDialog, TheComparisonIsTheEnginesPreviousFigureOrTheBaseline) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  // A body with a total the test can set and a baseline that exists from zero up. While `baseline`
  // is negative, GetBaselineTotal returns false and leaves its argument alone.
  struct TotalBody : panetest::PageBody {
    double total = 10.0;
    double baseline = -1.0;
    double GetTotalCost(bool, CString*) override { return total; }
    bool GetBaselineTotal(double& value) override {
      if (baseline < 0.0) return false;
      value = baseline;
      return true;
    }
  } body;
  world.part.active = &body;
  Weldment::DashboardComparisonDialog* comparison = world.Container()->GetDashboard()->GetComparison();
  ASSERT_NE(comparison, nullptr);
  // Plays one announcement of the part: the new total, the note of it in the body, then the
  // display. The note comes before the display because the comparison is made with the figure
  // noted earlier.
  auto announced = [&](double total) {
    body.total = total;
    body.NoteAnnouncedTotal(total);
    world.Container()->ShowPartCosts(&world.part);
    return comparison->GetPercentText().ToUtf8();
  };
  EXPECT_EQ(announced(10.0), "100%") << "a first costing has nothing before it";
  // From 10 to 12: (12 - 10) / 10 = 20%. Announcing 12 again keeps 10 as the figure before, and 9
  // is then measured against 12: (9 - 12) / 12 = -25%.
  EXPECT_EQ(announced(12.0), "20%");
  EXPECT_EQ(announced(12.0), "20%") << "the same figures announced again";
  EXPECT_EQ(announced(9.0), "-25%") << "from 12, the figure before";
  // From here the baseline takes the place of the previous figure: (9 - 18) / 18 = -50%.
  body.baseline = 18.0;
  EXPECT_EQ(announced(9.0), "-50%") << "against the baseline";
  EXPECT_TRUE(comparison->IsBaselineShown());
}

// The header's one warning has two sources, the page's stock notice and what the figures could not price:
// either one going leaves the other shown, and a page's word that the material is not priced gives way to
// the figures' own sentence on it rather than say it twice.
TEST(WeldmentMultiBodyDialog, TheStockNoticeAndTheFiguresNoticesShareTheWarning) {
  ShellWorld world;
  ASSERT_NE(world.Container(), nullptr);
  // A body with a fixed total and a pricing state that the test fills. Its name stands in front of
  // each of its notices in the warning, as in "Block: ".
  struct NoticedBody : panetest::PageBody {
    Weldment::PricingState state;
    CString name = u"Block";
    const CString& GetName() override { return name; }
    double GetTotalCost(bool, CString*) override { return 9.13; }
    Weldment::PricingState GetPricingState() override { return state; }
  } body;
  world.part.active = &body;
  Weldment::DashboardHeader* header = world.Container()->GetDashboard()->GetHeader();
  ASSERT_NE(header, nullptr);
  const mvcPictureView& warning = header->GetWarningPicture();
  // Set to show, whether or not the dashboard is.
  auto shown = [&] {
    return (::GetWindowLongW(warning.GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) ? warning.GetToolTipText().ToUtf8()
                                                                            : std::string("(hidden)");
  };
  const std::string changed = world.Text(3323).ToUtf8(), materialWord = world.Text(Weldment::kStockNotPricedText).ToUtf8();
  const std::string milling = "Milling 1 not priced: no row of the template fits it";
  const std::string material = "material not priced: the template has no price for a block of S235";
  // Replaces the body's notices and its material flag, then shows the costs and returns the
  // warning. Nothing adds up from call to call: a notice not passed again is gone, and the flag
  // falls back to false unless it is given.
  auto costs = [&](std::vector<std::string> notices, bool materialNotPriced = false) {
    body.state.notices.clear();
    for (const std::string& notice : notices) body.state.notices.push_back(CString::FromUtf8(notice));
    body.state.materialNotPriced = materialNotPriced;
    world.Container()->ShowPartCosts(&world.part);
    return shown();
  };

  world.Container()->ShowStockNotice(true, 3323);
  EXPECT_EQ(shown(), changed);
  // The page's text comes first and the figures' notices follow, one to a line.
  EXPECT_EQ(costs({milling}), changed + "\nBlock: " + milling);
  CString figure;
  header->GetDlgItem(3014)->GetWindowText(figure);
  EXPECT_EQ(figure.ToUtf8(), "9.13") << "the figure stays beside its notice";
  world.Container()->ShowStockNotice(false, 0);
  EXPECT_EQ(shown(), "Block: " + milling) << "the page's notice went, the figure's stays";
  world.Container()->ShowStockNotice(true, 3323);
  EXPECT_EQ(costs({}), changed) << "the figure's notice went, the page's stays";
  world.Container()->ShowStockNotice(false, 0);
  EXPECT_EQ(shown(), "(hidden)");

  world.Container()->ShowStockNotice(true, Weldment::kStockNotPricedText);
  EXPECT_EQ(shown(), materialWord) << "before the figures say it";
  // The flag, not the wording, is what makes the page's sentence give way: with true the figures'
  // two notices stand alone, and with the flag back at false on the next line the page's sentence
  // returns in front.
  EXPECT_EQ(costs({material, milling}, true), "Block: " + material + "\nBlock: " + milling);
  EXPECT_EQ(costs({milling}), materialWord + "\nBlock: " + milling) << "the page's word while it stands";
  world.Container()->ShowStockNotice(false, 0);
  EXPECT_EQ(costs({}), "(hidden)");
}

// ---- the page switcher ----

// Every state by every event: the target, the page shown, whether the dashboard is hidden, the options
// button and the quick view's text.
TEST(TaskpaneOptionsDialog, SevenStatesBySixEvents) {
  // Goes through 7 * 6 = 42 combinations and relies on the numbering of the enums: event n leads
  // to state n + 1, and Undefined is 0. A state or event inserted in the middle shifts the numbers
  // used in the conditions below.
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  WeldmentMultiBodyDialog* c = world.Container();
  CWnd* options = c->GetHeaderToolbar()->GetDlgItem(3024);
  ASSERT_NE(options, nullptr);
  // The quick view and the reason view share one window. States that answer null have no window
  // checked below.
  auto windowOf = [&](int state) -> CWnd* {
    switch (state) {
      case State::SheetMetal: return sw->GetSheetMetalWindow();
      case State::Machining: return sw->GetMachiningPage();
      case State::QuickView:
      case State::Reason: return sw->GetQuickView();
      default: return nullptr;
    }
  };
  // Reaches `state` from Undefined (every event of Undefined acts).
  auto reach = [&](int state) {
    // Sets the state without a transition and hides the windows that earlier combinations left
    // visible, so the checks below judge one transition alone.
    sw->GetMachine().SetCurrentState(State::Undefined);
    for (CWnd* wnd : {windowOf(3), windowOf(4), windowOf(5)})
      if (wnd) wnd->ShowWindow(SW_HIDE);
    c->SetDashboardHidden(false);
    // The event that leads to a state carries the number one below it: state 4 is entered by event
    // 3.
    if (state != State::Undefined) sw->Fire(static_cast<Event>(state - 1));
  };
  for (int state = State::Undefined; state <= State::Reason; ++state) {
    for (int event = Event::RunGeneral; event <= Event::ShowReason; ++event) {
      reach(state);
      const int target = event + 1;
      // Read after `reach`, because the way from Undefined into the starting state may itself hide
      // the dashboard or change the text.
      const bool hiddenBefore = c->IsDashboardHidden();
      const bool optionsBefore = Shown(options);
      const CString textBefore = sw->GetQuickView()->GetText();
      sw->SetQuickViewFlag(true);
      EXPECT_EQ(sw->Fire(static_cast<Event>(event)), target) << state << "," << event;
      const std::string where = std::to_string(state) + " by " + std::to_string(event);
      // States 1 to 5 ignore the event that leads to themselves, so nothing may have changed.
      // State 6 is missing from the condition because it acts on its own event again: the text is
      // chosen anew and the flag is cleared.
      if (state >= 1 && state <= 5 && target == state) {
        EXPECT_EQ(c->IsDashboardHidden(), hiddenBefore) << where;
        EXPECT_EQ(Shown(options), optionsBefore) << where;
        EXPECT_EQ(sw->GetQuickView()->GetText(), textBefore) << where;
        continue;
      }
      if (CWnd* shown = windowOf(target)) {
        EXPECT_TRUE(Shown(shown)) << where;
      }
      // Compares the windows and not just the states: between the quick view and the reason view
      // the shared window has to stay visible.
      if (state != target && windowOf(state) && windowOf(state) != windowOf(target)) {
        EXPECT_FALSE(Shown(windowOf(state))) << where;
      }
      // The options button belongs to states 1 to 4; the quick view and the reason view go without
      // it.
      EXPECT_EQ(Shown(options), target <= 4) << where;
      bool hidden = false;
      // What the dashboard should be after each target. State 1 shows it and state 2 hides it.
      // State 3 has it hidden when entered from Undefined, state 4 also when entered from 5 or 6.
      // Between 5 and 6 the earlier setting stays; from elsewhere both hide it.
      switch (target) {
        case 1: hidden = false; break;
        case 2: hidden = true; break;
        case 3: hidden = state == 0; break;
        case 4: hidden = state == 0 || state == 5 || state == 6; break;
        case 5: hidden = state == 6 ? hiddenBefore : true; break;
        case 6: hidden = state == 5 ? hiddenBefore : true; break;
      }
      EXPECT_EQ(c->IsDashboardHidden(), hidden) << where;
      if (target == 5) {
        EXPECT_EQ(sw->GetQuickView()->GetText(), world.Text(3023)) << where;
      }
      // The flag set before the event chooses the reason; entering the reason view clears it.
      if (target == 6) {
        EXPECT_EQ(sw->GetQuickView()->GetText(), world.Text(3461)) << where;
        EXPECT_FALSE(sw->GetQuickViewFlag()) << where;
      }
    }
  }
}

TEST(TaskpaneOptionsDialog, ReasonTextFollowsTheDocument) {
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  AssemblyStates assembly;
  // Replaced by null at the end of the test, since the assembly is a local that goes before the
  // engine.
  world.engine->assembly = &assembly;
  struct Case {
    // The rows also fix the precedence: the last one is a drawing with a deferred assembly and
    // expects the drawing's text, 3029, where the deferred assembly alone gives 3359.
    bool drawing, deferred, skipped;
    UINT text;
  } cases[] = {{false, false, false, 3029}, {false, true, false, 3359}, {false, false, true, 3361},
               {true, true, false, 3029}};
  for (const Case& c : cases) {
    world.engine->drawing = c.drawing;
    assembly.deferred = c.deferred;
    assembly.skipped = c.skipped;
    // From the second row on the reason view is already shown. It acts on its own event again, and
    // that is how the new text gets in.
    sw->Fire(Event::ShowReason);
    EXPECT_EQ(sw->GetQuickView()->GetText(), world.Text(c.text)) << c.text;
  }
  world.engine->assembly = nullptr;
}

TEST(TaskpaneOptionsDialog, PartEventsPickThePageAndACustomCostKeepsIt) {
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  panetest::PageBody custom;
  // Type 2 is the custom cost, which picks no page of its own.
  custom.bodyType = 2;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int state;
    // Null means that the page's body is not checked for this row.
    Weldment::MachiningBodyInterface* pageBody;
  } cases[] = {
      {"machined body", [&] { world.part.active = &world.body; }, State::Machining, &world.body},
      {"custom cost: state kept, page still loads", [&] { world.part.active = &custom; }, State::Machining, &custom},
      {"sheet metal", [&] { world.body.bodyType = 0, world.part.active = &world.body; }, State::SheetMetal, nullptr},
      {"deferred costing", [&] { world.part.deferred = true; }, State::QuickView, nullptr},
      {"no body, no configuration", [&] { world.part.deferred = false, world.part.active = nullptr; }, State::General,
       nullptr},
  };
  // The rows share one world and build on each other: the custom cost stays in the machining state
  // because the row before led there, and the last row has to take back the deferred costing of
  // the one before it.
  for (const Case& c : cases) {
    c.arrange();
    sw->OnPartChanged(&world.part);
    EXPECT_EQ(sw->GetCurrentState(), c.state) << c.name;
    if (c.pageBody) {
      EXPECT_EQ(sw->GetMachiningPage()->GetBody(), c.pageBody) << c.name;
    }
  }
  world.body.bodyType = 1;
}

TEST(TaskpaneOptionsDialog, FailuresShowTheirMessageAndNoHostCallbackLetsThemOut) {
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  std::vector<std::string> messages;
  // Queues the answer to one message. It has to be called before the step that fails, because the
  // message is modal and waits for its answer inside that step.
  auto answer = [&] {
    mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
      messages.push_back(ctx.Record().text.ToUtf8());
      ctx.Answer(IDOK);
    });
  };
  answer();
  // 9 lies outside the seven states, so the machine has no entry to look the event up in.
  sw->GetMachine().SetCurrentState(9);
  using BadState = Weldment::BadCurrentStateException<State>;
  using NoEvent = Weldment::EventNotFoundException<State, Event>;
  EXPECT_THROW(sw->Fire(Event::RunMachining), BadState);
  answer();
  // Registers the state with an empty table: the state itself is known, but no event leads out of
  // it, which gives the other kind of exception.
  sw->GetMachine().Register(State::Machining, {});
  sw->GetMachine().SetCurrentState(State::Machining);
  EXPECT_THROW(sw->Fire(Event::RunSheetMetal), NoEvent);
  answer();
  sw->GetMachine().Register(State::General, {});
  sw->GetMachine().SetCurrentState(State::General);
  EXPECT_THROW(sw->Fire(Event::ShowReason), NoEvent);
  // The texts are compared letter by letter, so they have to be spelled exactly as the pane writes
  // them.
  EXPECT_EQ(messages, (std::vector<std::string>{"Current state is not initialized",
                                                "Current state: Machinign state\nFailed event: Run sheetmetal event",
                                                "Current state: General state\nFailed event: event not initialized"}));
  // The host's calls into the pane: each failure shows its message and goes no further.
  for (int i = 0; i < 3; ++i) answer();
  // The switcher still stands in the general state with its empty table, so an event fired by the
  // calls below finds no transition. Each call uses up one of the three answers just queued.
  world.part.flagged = true;
  EXPECT_NO_THROW(world.pane->ResetView(nullptr));
  EXPECT_NO_THROW(world.pane->AttachPart(&world.part));
  world.part.flagged = false;
  EXPECT_NO_THROW(sw->OnPartChanged(&world.part));
  // Three messages from Fire above and one from each of the three host calls.
  EXPECT_EQ(messages.size(), 6u);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

// The wheel over a list box inside the switcher (edges included) goes to the shown page and no further; a
// list box beyond the edge, or another control, keeps it.
TEST(TaskpaneOptionsDialog, WheelOverAListBoxInsideIsForwardedAndNulled) {
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  sw->Fire(Event::RunMachining);
  Weldment::MachiningTaskpane* page = sw->GetMachiningPage();
  // The page's own hook only sees its own rectangle: a small page leaves the switcher's edges to the switcher.
  page->MoveWindow(0, 0, 60, 60, TRUE);
  // The content has to be taller than the view, or the position would stay at 0 even if the wheel
  // arrived.
  page->SetScrollSizes(MM_TEXT, CSize(0, 2000));
  CRect r;
  sw->GetWindowRect(&r);
  const int midY = (r.top + r.bottom) / 2;
  // The edges count as inside: a point at r.right, one past the last pixel, is still forwarded,
  // while r.right + 5 is not. The Edit row repeats a forwarded point with another window class, so
  // the class decides there.
  struct Case {
    const char16_t* className;
    POINT at;
    bool forwarded;
  } cases[] = {
      {u"ListBox", {r.right, midY}, true},      {u"ListBox", {r.right - 1, midY}, true},
      {u"ListBox", {r.left + 80, r.bottom}, true}, {u"ListBox", {r.right + 5, midY}, false},
      {u"Edit", {r.right, midY}, false},
  };
  for (const Case& c : cases) {
    // Back to the top before each row, so that a position above 0 comes from this row's wheel.
    page->ScrollToPosition(CPoint(0, 0));
    // A popup of 40 by 40 centred on the point, so that the wheel finds this control under the
    // cursor even where the point lies at or past the switcher's edge.
    const HWND list = ::CreateWindowExW(0, c.className, u"", WS_POPUP | WS_VISIBLE, c.at.x - 20, c.at.y - 20, 40, 40,
                                        nullptr, nullptr, nullptr, nullptr);
    // -120 is one notch towards the user, which scrolls down and raises the position. Pump then
    // delivers the queued input before the position is read.
    mrv::ui::TestInput::WheelAt(c.at, -120);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(page->GetScrollPosition().y > 0, c.forwarded) << CString(c.className).ToUtf8() << c.at.x << "," << c.at.y;
    ::DestroyWindow(list);
  }
}

// Both pages lie in the same rectangle; the hidden one must leave the wheel to the one shown.
TEST(MachiningTaskpane, AHiddenPageLeavesTheWheelToThePageShown) {
  ShellWorld world;
  TaskpaneOptionsDialog* sw = world.Switcher();
  ASSERT_NE(sw, nullptr);
  // Firing both events makes both pages; the second leaves the machining page in existence but
  // hidden, which is the state under test.
  sw->Fire(Event::RunMachining);
  sw->Fire(Event::RunSheetMetal);
  Weldment::MachiningTaskpane* machining = sw->GetMachiningPage();
  // The switcher hands the page out under a more general type, while the scrolling below needs the
  // class itself.
  auto* sheetMetal = dynamic_cast<Weldment::SheetMetalTaskpane*>(sw->GetSheetMetalPage());
  ASSERT_NE(machining, nullptr);
  ASSERT_NE(sheetMetal, nullptr);
  ASSERT_FALSE(Shown(machining));
  ASSERT_TRUE(Shown(sheetMetal));
  // Both pages can scroll and both start at the top, so the position that moved tells which of
  // them took the wheel.
  machining->SetScrollSizes(MM_TEXT, CSize(0, 4000));
  sheetMetal->SetScrollSizes(MM_TEXT, CSize(0, 4000));
  machining->ScrollToPosition(CPoint(0, 0));
  sheetMetal->ScrollToPosition(CPoint(0, 0));
  CRect r;
  sheetMetal->GetWindowRect(&r);
  // Five pixels inside the corner that both pages share.
  mrv::ui::TestInput::WheelAt(POINT{r.left + 5, r.top + 5}, -120);
  mrv::ui::TestInput::Pump();
  EXPECT_GT(sheetMetal->GetScrollPosition().y, 0);
  EXPECT_EQ(machining->GetScrollPosition().y, 0);
}

}  // namespace

}  // namespace pane_shell_test
