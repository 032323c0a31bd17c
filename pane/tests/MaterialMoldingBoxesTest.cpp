// The machining material box and the molding box.
#include <gtest/gtest.h>

#include "PaneTestSupport.h"
#include "material/MachiningMaterialDialog.h"
#include "molding/MoldingDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace material_molding_boxes_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using Weldment::MachiningMaterialDialog;
using Weldment::MoldingDialog;

namespace {

// Shows the material box under the environment's parent window and logs its events by name in the
// order raised. The environment must be built before the fixture and outlive it.
struct MaterialFixture {
  explicit MaterialFixture(PaneEnvironment& env) : box(env.module) {
    // EXPECT is used because the fatal ASSERT macros return from the function and do not compile
    // in a constructor, so a failed creation is reported but the test runs on.
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 260);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.MaterialClassChanged, "MaterialClassChanged");
    log.Watch(box.MaterialChanged, "MaterialChanged");
    log.Watch(box.MaterialCostReset, "MaterialCostReset");
    log.Watch(box.MaterialCostEdited, "MaterialCostEdited");
    log.Watch(box.SetMaterialRequested, "SetMaterialRequested");
  }
  ~MaterialFixture() {
    // The destructor body runs before the members go, so box and log both still exist while the
    // window is destroyed.
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
  MachiningMaterialDialog box;
  EventLog log;
};

// The same arrangement for the molding box. An event has to be watched here to appear in the log,
// so a test that expects an exact list sees only these ten.
struct MoldingFixture {
  explicit MoldingFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 400);
    box.ShowWindow(SW_SHOW);
    log.Watch(box.RunnerSystemChanged, "RunnerSystemChanged");
    log.Watch(box.MoldCostChanged, "MoldCostChanged");
    log.Watch(box.MoldCostReset, "MoldCostReset");
    log.Watch(box.PercentWasteChanged, "PercentWasteChanged");
    log.Watch(box.PercentWasteReset, "PercentWasteReset");
    log.Watch(box.CalculationMethodChanged, "CalculationMethodChanged");
    log.Watch(box.MaxWallThicknessChanged, "MaxWallThicknessChanged");
    log.Watch(box.MaxWallThicknessReset, "MaxWallThicknessReset");
    log.Watch(box.CycleTimeChanged, "CycleTimeChanged");
    log.Watch(box.CycleTimeReset, "CycleTimeReset");
  }
  ~MoldingFixture() { box.DestroyWindow(); }
  MoldingDialog box;
  EventLog log;
};

// Reads a control's text as displayed. The id must belong to an existing control, since the
// GetDlgItem result is used unchecked.
CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Replaces the edit's text and then tells the box directly that editing ended, either by the Enter
// message or by a focus-loss notification. No keys are typed, so texts such as "12abc" get in, and
// the focus does not really move. SendMessage returns after handling, so the log can be checked at
// once.
void Commit(CWnd* box, int id, const char16_t* text, bool byEnter) {
  HWND edit = box->GetDlgItem(id)->GetSafeHwnd();
  ::SetWindowTextW(edit, text);
  if (byEnter)
    box->SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
  else
    box->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

}  // namespace

TEST(MachiningMaterialDialog, ListsSelectByIdAndName) {
  PaneEnvironment env;
  MaterialFixture f(env);
  auto* classes = static_cast<CComboBox*>(f.box.GetDlgItem(3011));
  EXPECT_FALSE(f.box.GetDlgItem(3022)->IsWindowEnabled());
  EXPECT_FALSE(f.box.m_bResetEnabled);
  f.box.SetMaterialClasses({});
  EXPECT_FALSE(classes->IsWindowEnabled());
  EXPECT_EQ(f.box.GetSelectedMaterialId(), -1);
  f.box.SetMaterialClasses({{4, u"Steel"}, {9, u"Aluminium"}});
  EXPECT_TRUE(classes->IsWindowEnabled());
  // Two names differ only in case, so the lookup by name below has to pick the first of them, id
  // 12.
  f.box.SetMaterials({{11, u"S235"}, {12, u"C45"}, {13, u"c45"}});
  EXPECT_TRUE(f.box.SelectMaterialClassById(9));
  EXPECT_FALSE(f.box.SelectMaterialClassById(5));
  EXPECT_EQ(classes->GetCurSel(), 1) << "a missing id keeps the selection";
  EXPECT_TRUE(f.box.SelectMaterialById(12));
  EXPECT_EQ(f.box.GetSelectedMaterialId(), 12);
  // Selecting by id raises nothing, even when the selection moves.
  EXPECT_TRUE(f.log.entries.empty());

  // Selecting by name does raise the event, even though id 12 is already selected. The failed
  // lookup of "X5" adds no entry to the log.
  EXPECT_TRUE(f.box.SelectMaterialByName(u"C45"));
  EXPECT_EQ(f.box.GetSelectedMaterialId(), 12) << "the first equal name, ignoring case";
  EXPECT_FALSE(f.box.SelectMaterialByName(u"X5"));
  EXPECT_TRUE(f.box.SelectMaterialClassByName(u"STEEL"));
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"MaterialChanged", "MaterialClassChanged"}));
  // Refilled lists carry their new ids (the old ones are freed: the sanitize build checks that).
  f.box.SetMaterials({{21, u"AlMg3"}});
  EXPECT_TRUE(f.box.SelectMaterialById(21));
}

TEST(MachiningMaterialDialog, CostUnitByCostKind) {
  PaneEnvironment env;
  MaterialFixture f(env);
  // Kind 0 is priced per kilogram, kind 1 per length and kind 2 per hour; 5 and -1 show no unit at
  // all. For kind 1 the unit system decides: 1 gives m, 0 gives ft, and 2 leaves nothing after the
  // slash.
  const struct {
    int system, kind;
    const char16_t* unit;
  } cases[] = {{1, 0, u"EUR/kg"}, {1, 1, u"EUR/m"}, {0, 1, u"EUR/ft"}, {2, 1, u"EUR/"},
               {1, 2, u"EUR/h"},  {1, 5, u""},       {1, -1, u""}};
  for (const auto& c : cases) {
    // Set before the cost, so that the unit text is built with this row's system.
    env.bridge.units->system = c.system;
    f.box.SetMaterialCost(2.5, c.kind);
    EXPECT_EQ(TextOf(&f.box, 3050), CString(c.unit)) << c.system << " " << c.kind;
    EXPECT_EQ(TextOf(&f.box, 3019), CString(u"2.50"));
  }
  f.box.SetWeight(1.234);
  EXPECT_EQ(TextOf(&f.box, 3415), env.Text(3082) + u" 1.23 kg");
}

TEST(MachiningMaterialDialog, CostCommitTable) {
  PaneEnvironment env;
  MaterialFixture f(env);
  f.box.SetMaterialCost(12.5, 0);
  // A second subscriber that reads the cost back from inside the event, recording what a handler
  // would get at that moment.
  struct Reader {
    MachiningMaterialDialog* box = nullptr;
    std::vector<double> read;
    void OnEdited() { read.push_back(box->GetMaterialCost()); }
  } reader;
  reader.box = &f.box;
  f.box.MaterialCostEdited += std::make_pair(&reader, &Reader::OnEdited);
  // The rows build on each other, as each leaves its text behind. The box starts at "12.50", so
  // the first row changes nothing. "12.5" is the same number but a different text, so it raises;
  // repeating it on leaving the edit does not.
  const struct {
    const char16_t* typed;
    bool byEnter;
    bool raised;
    const char16_t* after;
  } cases[] = {{u"12.50", false, false, u"12.50"}, {u"12.5", true, true, u"12.5"}, {u"12.5", false, false, u"12.5"},
               {u"12abc", false, true, u"12abc"},  {u"14", true, true, u"14"}};
  for (const auto& c : cases) {
    f.log.Clear();
    Commit(&f.box, 3019, c.typed, c.byEnter);
    EXPECT_EQ(f.log.entries.size(), c.raised ? 1u : 0u) << CString(c.typed).ToUtf8();
    EXPECT_EQ(TextOf(&f.box, 3019), CString(c.after));
  }
  EXPECT_EQ(reader.read, (std::vector<double>{12.5, -1.0, 14}))
      << "a text that is no cost reads as refused (the page shows the stored cost again), never as its 12";
  const auto& told = env.bridge.engine->notifications;
  // Only "12abc" is refused, so the five rows together leave one notification.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].text.Find(u"please type a number, for example 12.50, from 0 to 1000000000"), -1)
      << told[0].text.ToUtf8();
}

TEST(MachiningMaterialDialog, ButtonsRaise) {
  PaneEnvironment env;
  MaterialFixture f(env);
  // The reset button starts disabled, and a disabled window takes no mouse input, so it is enabled
  // by hand before the click.
  f.box.GetDlgItem(3022)->EnableWindow(TRUE);
  TestInput::Click(f.box.GetDlgItem(3022)->GetSafeHwnd());
  TestInput::Click(f.box.GetDlgItem(3023)->GetSafeHwnd());
  // A combo box sends this notification only for a user's choice, not for a selection set from
  // code, so the test sends it itself.
  f.box.SendMessage(WM_COMMAND, MAKEWPARAM(3011, CBN_SELCHANGE), 0);
  EXPECT_EQ(f.log.entries,
            (std::vector<std::string>{"MaterialCostReset", "SetMaterialRequested", "MaterialClassChanged"}));
}

TEST(MoldingDialog, ValuesShowAndReadBack) {
  PaneEnvironment env;
  MoldingFixture f(env);
  EXPECT_EQ(TextOf(&f.box, 3264), CString(u"sec"));
  f.box.SetPercentWasteMaterial(0.125);
  f.box.SetCycleTime(0.01);
  f.box.SetMoldCost(15000);
  f.box.SetMaxWallThickness(3.2);
  f.box.SetMoldInfo(1.5);
  // The setters take stored units and the edits show display units: a waste fraction of 0.125
  // becomes 12.5%, and a cycle time of 0.01 hours times 3600 becomes 36.0 seconds.
  const struct {
    int id;
    const char16_t* text;
  } shown[] = {{3253, u"12.5%"}, {3263, u"36.0"}, {3264, u"s"},    {3224, u"15000.00"},
               {3250, u"EUR"},   {3257, u"3.20"}, {3258, u"mm"}};
  for (const auto& s : shown) EXPECT_EQ(TextOf(&f.box, s.id), CString(s.text)) << s.id;
  EXPECT_EQ(TextOf(&f.box, 3295), env.Text(3296) + u" 1.5000 mm³");
  // Reading back undoes the display conversion: 12.5% returns 0.125 and 36.0 seconds returns 0.01
  // hours.
  EXPECT_DOUBLE_EQ(f.box.GetPercentWasteMaterial(), 0.125);
  EXPECT_DOUBLE_EQ(f.box.GetCycleTime(), 0.01);
  EXPECT_DOUBLE_EQ(f.box.GetMoldCost(), 15000);
  EXPECT_DOUBLE_EQ(f.box.GetMaxWallThickness(), 3.2);
}

TEST(MoldingDialog, CommitOnlyOnAChange) {
  PaneEnvironment env;
  MoldingFixture f(env);
  f.box.SetPercentWasteMaterial(0.125);
  f.box.SetCycleTime(0.01);
  f.box.SetMoldCost(100);
  f.box.SetMaxWallThickness(2);
  // The values set above are the baseline. For the waste edit, "12.5" with or without the percent
  // sign counts as unchanged.
  const struct {
    int id;
    const char16_t* typed;
    bool byEnter;
    const char* event;
  } cases[] = {{3253, u"12.5", false, nullptr},          {3253, u"12.5%", true, nullptr},
               {3253, u"13", true, "PercentWasteChanged"}, {3263, u"36.0", false, nullptr},
               {3263, u"40", true, "CycleTimeChanged"},    {3224, u"100.00", true, nullptr},
               {3224, u"120", false, "MoldCostChanged"},   {3257, u"2.00", false, nullptr},
               {3257, u"2.5", true, "MaxWallThicknessChanged"}};
  for (const auto& c : cases) {
    f.log.Clear();
    Commit(&f.box, c.id, c.typed, c.byEnter);
    // Leaving the edit after Enter commits nothing more.
    Commit(&f.box, c.id, c.typed, false);
    EXPECT_EQ(f.log.entries, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{})
        << c.id << " " << CString(c.typed).ToUtf8();
  }
}

TEST(MoldingDialog, CalculationMethodAndModes) {
  PaneEnvironment env;
  MoldingFixture f(env);
  auto enabled = [&](int id) { return f.box.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  // IsWindowVisible also requires every parent window to be visible, which is why the fixture
  // shows the box.
  auto visible = [&](int id) { return f.box.GetDlgItem(id)->IsWindowVisible() != FALSE; };
  // Setting the method from code raises nothing: the log checked below holds just the two changes
  // made by clicks.
  f.box.SetCalculationMethod(1);
  EXPECT_FALSE(enabled(3257));
  EXPECT_TRUE(enabled(3263));
  f.box.m_bWallThicknessOverridden = true;
  TestInput::Click(f.box.GetDlgItem(3256)->GetSafeHwnd());
  EXPECT_TRUE(enabled(3257));
  EXPECT_TRUE(enabled(3259)) << "the reset follows the override";
  EXPECT_FALSE(enabled(3263));
  TestInput::Click(f.box.GetDlgItem(3262)->GetSafeHwnd());
  EXPECT_FALSE(enabled(3257));
  // The wall thickness reset needs both the override and its own method, so switching to the cycle
  // time disables it again.
  EXPECT_FALSE(enabled(3259));
  EXPECT_TRUE(enabled(3263));
  TestInput::Click(f.box.GetDlgItem(3247)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"CalculationMethodChanged", "CalculationMethodChanged",
                                                     "RunnerSystemChanged"}));
  f.box.SetRunnerSystem(2);
  EXPECT_EQ(static_cast<CButton*>(f.box.GetDlgItem(3248))->GetCheck(), BST_CHECKED);
  EXPECT_EQ(static_cast<CButton*>(f.box.GetDlgItem(3247))->GetCheck(), BST_UNCHECKED);

  for (int id : {3246, 3247, 3248, 3265, 3256, 3257, 3262}) EXPECT_TRUE(visible(id)) << id;
  EXPECT_FALSE(visible(3318));
  EXPECT_FALSE(visible(3260));
  // Leaving plastic mode hides the runner and calculation method controls and brings up 3318 and
  // the cycle time reset 3260.
  f.box.SetPlasticMode(false);
  f.box.ArrangeControls();
  for (int id : {3246, 3247, 3248, 3265, 3256, 3257, 3262}) EXPECT_FALSE(visible(id)) << id;
  EXPECT_TRUE(visible(3318));
  EXPECT_TRUE(visible(3260));
}

TEST(MoldingDialog, ResetsAndRefusedCharacter) {
  PaneEnvironment env;
  MoldingFixture f(env);
  for (int id : {3251, 3255, 3259, 3260}) {
    EXPECT_FALSE(f.box.GetDlgItem(id)->IsWindowEnabled()) << id;
    f.box.GetDlgItem(id)->EnableWindow(TRUE);
  }
  // 3260 is hidden in plastic mode, so the mode is switched before the buttons are clicked.
  f.box.SetPlasticMode(false);
  f.box.ArrangeControls();
  for (int id : {3251, 3255, 3260}) TestInput::Click(f.box.GetDlgItem(id)->GetSafeHwnd());
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"MoldCostReset", "PercentWasteReset", "CycleTimeReset"}));
  HWND edit = f.box.GetDlgItem(3224)->GetSafeHwnd();
  ::SetFocus(edit);
  // Real typing into the focused edit, unlike Commit, passes the character filter, which refuses
  // the letter and explains itself in a balloon.
  TestInput::TypeText(u"x");
  mrv::ui::EditBalloonTip tip;
  ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
  EXPECT_TRUE(tip.shown);
  EXPECT_EQ(tip.text, env.Text(3187));
}

}  // namespace material_molding_boxes_test
