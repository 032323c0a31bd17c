// The printed body's build settings page: build plane and direction, hover, the edits' commits, sizes and
// resets.
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "mvcBitmapButton.h"
#include "stock/StockBodyAdditiveMfgDialog.h"
#include "stock/StockDialog.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace stock_body_additive_mfg_dialog_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::StockBodyAdditiveMfgDialog;
using Weldment::StockDialog;

namespace {

// Drives the additive page of a StockDialog through direct calls, clicks and window messages, and
// checks its button states, texts and raised events. AdditiveFixture creates the box, offers and
// selects stock type 1, and only then shows the additive page; the log starts watching after that,
// so setup leaves no entries. The tests read the page through Pressed, Planes and TextOf and
// compare the log entries in order, so a missing, extra or misplaced event fails them.
struct AdditiveFixture {
  explicit AdditiveFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 320, 600);
    box.ShowWindow(SW_SHOW);
    box.SetStockTypes({1});
    box.SelectStockType(1);
    box.ShowAdditivePage(true);
    page = box.GetAdditivePage();
    log.Watch(box.BuildPlaneHovered, "Hovered");
    log.Watch(box.BuildPlaneChosen, "BuildPlaneChosen");
    log.Watch(box.BuildDirectionFlipped, "BuildDirectionFlipped");
    log.Watch(box.WallThicknessChanged, "WallThicknessChanged");
    log.Watch(box.StructuralCostChanged, "StructuralCostChanged");
    log.Watch(box.InfillChanged, "InfillChanged");
    log.Watch(box.WallThicknessReset, "WallThicknessReset");
    log.Watch(box.StructuralCostReset, "StructuralCostReset");
    log.Watch(box.InfillReset, "InfillReset");
    log.Watch(box.AdditivePreviewToggled, "AdditivePreviewToggled");
  }
  // Runs before the members are destroyed, so the window goes while the log watching its events
  // still exists.
  ~AdditiveFixture() { box.DestroyWindow(); }
  bool Pressed(int id) { return page->GetButton(id)->IsChecked() != 0; }
  // The order is front, top, right, matching the expected vectors: the buttons for the Z, Y and X
  // axes.
  std::vector<bool> Planes() { return {Pressed(3319), Pressed(3317), Pressed(3320)}; }
  StockDialog box;
  StockBodyAdditiveMfgDialog* page = nullptr;
  EventLog log;
};

// The id must belong to a child of the dialog, since the result of GetDlgItem is used unchecked.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Exact comparison is enough because the tests use values such as 0.5, 1 and 2, which doubles hold
// exactly. A negated zero also passes, as -0.0 equals 0.0.
bool Same(const mvuVec3d& a, const mvuVec3d& b) { return a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z(); }

}  // namespace

TEST(StockBodyAdditiveMfgDialog, BuildDirectionTable) {
  PaneEnvironment env;
  AdditiveFixture f(env);
  // The rows share one page and depend on their order: the last two expect the right plane only
  // because the row (1, 0, 0) pressed it before them.
  const struct {
    mvuVec3d direction;
    std::vector<bool> planes;  // front, top, right
    bool flipped;
  } cases[] = {{mvuVec3d(0, -1, 0), {false, true, false}, true},
               {mvuVec3d(0, 0, 2), {true, false, false}, false},
               {mvuVec3d(1, 0, 0), {false, false, true}, false},
               {mvuVec3d(1, 1, 0), {false, false, true}, false},    // parallel to none: planes stay
               {mvuVec3d(-1, 0.5, 0), {false, false, true}, true}};  // still flipped by its -1
  for (const auto& c : cases) {
    f.page->SetBuildDirection(c.direction);
    EXPECT_EQ(f.Planes(), c.planes) << c.direction.X() << "," << c.direction.Y() << "," << c.direction.Z();
    EXPECT_EQ(f.Pressed(3323), c.flipped);
    // The vector comes back as it was given, not normalized: (0, 0, 2) keeps its 2 although it
    // presses the front plane.
    EXPECT_TRUE(Same(f.page->GetBuildDirection(), c.direction));
  }
  EXPECT_TRUE(f.log.entries.empty());
}

TEST(StockBodyAdditiveMfgDialog, PlaneClicksFollowTheFlipAndHover) {
  PaneEnvironment env;
  AdditiveFixture f(env);
  f.page->EnablePage(true);
  // Starts at the front plane, unflipped, so that each following click has a known direction to
  // change.
  f.page->SetBuildDirection(mvuVec3d(0, 0, 1));
  TestInput::Click(f.page->GetDlgItem(3317)->GetSafeHwnd());
  EXPECT_TRUE(Same(f.page->GetBuildDirection(), mvuVec3d(0, 1, 0)));
  EXPECT_EQ(f.Planes(), (std::vector<bool>{false, true, false}));
  TestInput::Click(f.page->GetDlgItem(3323)->GetSafeHwnd());
  EXPECT_TRUE(Same(f.page->GetBuildDirection(), mvuVec3d(0, -1, 0)));
  EXPECT_TRUE(f.Pressed(3323));
  // The flip outlasts a change of plane: the right plane alone means (1, 0, 0), and the flip still
  // held from the previous click makes it (-1, 0, 0).
  TestInput::Click(f.page->GetDlgItem(3320)->GetSafeHwnd());
  EXPECT_TRUE(Same(f.page->GetBuildDirection(), mvuVec3d(-1, 0, 0))) << "negated while flipped";
  TestInput::Click(f.page->GetDlgItem(3323)->GetSafeHwnd());
  EXPECT_TRUE(Same(f.page->GetBuildDirection(), mvuVec3d(1, 0, 0))) << "flipping twice gives it back";
  EXPECT_FALSE(f.Pressed(3323));
  // One entry for each click; neither EnablePage nor SetBuildDirection added any.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"BuildPlaneChosen", "BuildDirectionFlipped", "BuildPlaneChosen",
                                                     "BuildDirectionFlipped"}));
  f.log.Clear();
  // The hover messages are sent directly, with the button's window in LPARAM. Entering the front
  // button gives its axis and leaving it gives the zero vector. The last two messages name buttons
  // that are not planes, and between them they add a single zero vector.
  f.page->SendMessage(WM_USER + 105, 0, reinterpret_cast<LPARAM>(f.page->GetDlgItem(3319)->GetSafeHwnd()));
  f.page->SendMessage(WM_USER + 106, 0, reinterpret_cast<LPARAM>(f.page->GetDlgItem(3319)->GetSafeHwnd()));
  f.page->SendMessage(WM_USER + 105, 0, reinterpret_cast<LPARAM>(f.page->GetDlgItem(3323)->GetSafeHwnd()));
  f.page->SendMessage(WM_USER + 106, 0, reinterpret_cast<LPARAM>(f.page->GetDlgItem(3289)->GetSafeHwnd()));
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"Hovered(0,0,1)", "Hovered(0,0,0)", "Hovered(0,0,0)"}));
}

TEST(StockBodyAdditiveMfgDialog, EditsCommitOnceOnChange) {
  PaneEnvironment env;
  AdditiveFixture f(env);
  f.page->EnablePage(true);
  f.page->SetWallThickness(1.5);
  f.page->SetStructuralCost(2);
  // Infill is held as a fraction and shown as a percentage: 0.2 becomes 20.0%.
  f.page->SetInfill(0.2);
  EXPECT_EQ(TextOf(f.page, 3224), CString(u"1.50"));
  EXPECT_EQ(TextOf(f.page, 3226), CString(u"20.0%"));
  EXPECT_EQ(TextOf(f.page, 3288), CString(u"mm"));
  EXPECT_EQ(TextOf(f.page, 3291), CString(u"EUR"));
  // Rows run in order against the values left by earlier ones. Retyping 1.50 over 1.5 is no
  // change, and 25 without the sign raises nothing because the row before already stored 25%, that
  // is 0.25.
  const struct {
    int edit;
    const char16_t* text;
    const char* event;
  } cases[] = {{3224, u"1.50", nullptr},     {3224, u"2", "WallThicknessChanged"},
               {3225, u"2.00", nullptr},     {3225, u"3", "StructuralCostChanged"},
               {3226, u"25%", "InfillChanged"}, {3226, u"25", nullptr}};
  for (const auto& c : cases) {
    f.log.Clear();
    HWND edit = f.page->GetDlgItem(c.edit)->GetSafeHwnd();
    ::SetWindowTextW(edit, c.text);
    // Two possible commits follow each text, this message and then the loss of focus. A single
    // expected entry shows that the second one finds the value unchanged.
    f.page->SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
    f.page->SendMessage(WM_COMMAND, MAKEWPARAM(c.edit, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(f.log.entries, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{})
        << c.edit << " " << CString(c.text).ToUtf8();
  }
  EXPECT_DOUBLE_EQ(f.page->GetInfill(), 0.25);
  EXPECT_DOUBLE_EQ(f.page->GetWallThickness(), 2);
}

TEST(StockBodyAdditiveMfgDialog, SizesMarkExceededAxesAndResetClears) {
  PaneEnvironment env;
  AdditiveFixture f(env);
  // The first vector is checked against the second, axis by axis, with a tolerance of 1e-4: X is
  // over by 0.0002 and is marked, Y is over by 0.00005 and is not, and Z is below its limit.
  f.page->SetSizes(mvuVec3d(100.0002, 50.00005, 20), mvuVec3d(100, 50, 30));
  EXPECT_TRUE(f.page->IsSizeExceeded(0));
  EXPECT_FALSE(f.page->IsSizeExceeded(1)) << "within 1e-4";
  EXPECT_FALSE(f.page->IsSizeExceeded(2));
  // Two decimals hide the excess of 0.0002, so the mark cannot be derived from the shown text.
  EXPECT_EQ(TextOf(f.page, 3314), CString(u"100.00"));
  EXPECT_EQ(TextOf(f.page, 3330), CString(u"30.00"));
  EXPECT_EQ(TextOf(f.page, 3325), CString(u"mm"));
  f.page->ResetValues();
  EXPECT_FALSE(f.page->IsSizeExceeded(0));
  EXPECT_EQ(TextOf(f.page, 3314), CString(u"0.00"));
  // Reset texts have their own number of decimals: 0.0 here, where a set thickness of 1.5 reads
  // 1.50.
  EXPECT_EQ(TextOf(f.page, 3224), CString(u"0.0"));
  EXPECT_EQ(TextOf(f.page, 3225), CString(u"0.0000"));
  EXPECT_EQ(TextOf(f.page, 3226), CString(u"0.0%"));
}

TEST(StockBodyAdditiveMfgDialog, ResetsAndPreviewRaise) {
  PaneEnvironment env;
  AdditiveFixture f(env);
  f.page->EnablePage(true);
  EXPECT_TRUE(f.page->IsPreviewChecked()) << "the first enabling ticks the preview";
  for (int id : {3289, 3292, 3294}) {
    EXPECT_FALSE(f.page->GetDlgItem(id)->IsWindowEnabled()) << "disabled until the page enables it";
    // Enabling must come first, as a disabled button takes no click.
    f.page->EnableReset(id, true);
    TestInput::Click(f.page->GetDlgItem(id)->GetSafeHwnd());
  }
  // The first enabling ticked the preview, so this click clears it and the event carries false.
  TestInput::Click(f.page->GetDlgItem(3311)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"WallThicknessReset", "StructuralCostReset", "InfillReset",
                                                     "AdditivePreviewToggled(false)"}));
}

}  // namespace stock_body_additive_mfg_dialog_test
