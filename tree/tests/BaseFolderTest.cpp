// The folder base: caption counts, sums, the time through the automation's preset, the reset of user values
// with its one confirmation, the folder menu and the choice submenu.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BaseFolder.h"
#include "BodyFolders.h"
#include "RowTestSupport.h"
#include "mvcMessageBox.h"

#include "ui/TestInput.h"

using namespace rowtest;
using Weldment::BaseFolder;

namespace basefoldertest {

// A row with settable answers that records its value changes.
class TestRow : public TreeViewNode {
 public:
  TestRow(CString name, double value = 0.0) : TreeViewNode(nullptr), value(value) { m_name = name; }
  int GetMemberCount() override { return members; }
  double GetValue() override { return value; }
  void SetValue(double v) override {
    Log(U8(m_name) + ".SetValue(" + Num(v) + ")");
    value = v;
    overridden = false;
  }
  void GetTime(double& out) override { out = minutes; }
  bool IsValueOverridden() override { return overridden; }
  CString GetImageName() override { return image; }
  std::vector<std::pair<int, CString>> GetChoices() override { return choices; }
  int GetOperationId() override { return choice; }
  void SetOperationId(int id) override {
    Log(U8(m_name) + ".ApplyChoice(" + std::to_string(id) + ")");
    choice = id;
  }
  TestRow& Add(TestRow& child) {
    AddChild(&child);
    child.SetParent(this);
    return *this;
  }

  double value;
  int members = 1;
  double minutes = 0.0;
  bool overridden = false;
  CString image;
  std::vector<std::pair<int, CString>> choices;
  int choice = 0;
};

const std::vector<unsigned> kFolderIds = {3040, 3126, 3127, 3137};

HWND ChildWithText(HWND parent, const CString& text) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char16_t buffer[256] = {};
    ::GetWindowTextW(child, buffer, 256);
    if (CString(buffer) == text) return child;
  }
  return nullptr;
}

// Answers the reset confirmation: ticks "do not ask again" when asked, then ends with `answer`.
void AnswerResetBox(HMODULE module, bool tick, int answer) {
  mrv::mfc::ModalRunner::Expect([=](mrv::mfc::ModalContext& ctx) {
    auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog());
    ASSERT_NE(box, nullptr);
    if (tick) {
      HWND check = ChildWithText(ctx.Window(), mrv::tree::rows::LoadText(module, 3115));
      ASSERT_NE(check, nullptr);
      mrv::ui::TestInput::Click(check);
    }
    ctx.End(answer);
  });
}

}  // namespace basefoldertest

using namespace basefoldertest;

TEST(BaseFolder, CaptionCountsInstancesForFourFoldersAndRowsElsewhere) {
  RowScope scope;
  const HMODULE module = scope.Module();
  struct Case {
    CString caption;
    bool methodRow;  // the first row's rows start with a costing method row
    const char* expected;
  };
  const CString structural = mrv::tree::rows::LoadText(module, 3016);
  const CString machined = mrv::tree::rows::LoadText(module, 3012);
  const CString gussets = mrv::tree::rows::LoadText(module, 3230);
  const CString endcaps = mrv::tree::rows::LoadText(module, 3231);
  const Case cases[] = {
      // Instance sums: rows standing for 3 and 2 bodies.
      {structural, false, " (5)"},
      {CString(machined).MakeUpper(), false, " (5)"},
      {gussets, false, " (5)"},
      {endcaps, false, " (5)"},
      // Elsewhere: 2 rows; the first holds 2 rows of its own and counts them instead of itself.
      {u"Welds", false, " (3)"},
      // ... less its costing method row.
      {u"Welds", true, " (2)"},
  };
  for (const Case& c : cases) {
    BaseFolder folder(c.caption, module);
    TestRow first(u"first"), second(u"second"), a(u"a"), b(u"b");
    first.members = 3;
    second.members = 2;
    if (c.methodRow) a.image = u"costingmethoditem";
    first.Add(a).Add(b);
    folder.AddChild(&first);
    folder.AddChild(&second);
    CString label;
    folder.GetDisplayName(label);
    EXPECT_EQ(U8(label), U8(c.caption) + c.expected) << U8(c.caption);
  }
  BaseFolder empty(u"Empty", module);
  CString label;
  empty.GetDisplayName(label);
  EXPECT_EQ(U8(label), "Empty");
  EXPECT_EQ(empty.GetValue(), 0.0);
}

TEST(BaseFolder, SumsValuesAndTimesFromZeroWhateverThePreset) {
  RowScope scope;
  BaseFolder folder(u"Bodies", scope.Module());
  TestRow a(u"a", 12.5), b(u"b", 7.5);
  a.minutes = 3.0;
  b.minutes = 4.5;
  folder.AddChild(&a);
  folder.AddChild(&b);
  EXPECT_DOUBLE_EQ(folder.GetValue(), 20.0);
  for (double preset : {0.0, -1.0, 99.0}) {
    double minutes = preset;
    folder.GetTime(minutes);
    EXPECT_DOUBLE_EQ(minutes, 7.5) << "preset " << preset;
  }
  EXPECT_EQ(U8(folder.GetToolTip(3)), "$20.0000");
  FakePart part;
  part.costLocked = true;
  scope.Project().part = &part;
  EXPECT_EQ(U8(folder.GetToolTip(3)), "");
}

TEST(BaseFolder, ResetAsksOnceThenRemovesEveryUserValueDepthFirstAndRecalculatesOnce) {
  RowScope scope;
  FakeBody active;
  FakeConfig configuration;
  configuration.activeBody = &active;
  FakePart part;
  part.configuration = &configuration;
  scope.Project().part = &part;

  BaseFolder folder(u"Bodies", scope.Module());
  TestRow a(u"a"), b(u"b"), c(u"c"), d(u"d"), e(u"e");
  a.overridden = c.overridden = e.overridden = true;
  b.Add(c).Add(d);
  folder.AddChild(&a);
  folder.AddChild(&b);
  folder.AddChild(&e);

  AnswerResetBox(scope.Module(), true, 6);
  folder.ResetAllOverrides();
  EXPECT_EQ(Joined(), "a.SetValue(-1) c.SetValue(-1) e.SetValue(-1) body.Recalculate(1)");
  EXPECT_FALSE(folder.AsksBeforeReset());
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);

  // The second reset asks nothing.
  Calls().clear();
  a.overridden = true;
  folder.ResetAllOverrides();
  EXPECT_EQ(Joined(), "a.SetValue(-1) body.Recalculate(1)");
  EXPECT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
}

TEST(BaseFolder, ResetAnsweredNoOrWithoutTheBridgeChangesNothing) {
  {
    RowScope scope;
    BaseFolder folder(u"Bodies", scope.Module());
    TestRow a(u"a");
    a.overridden = true;
    folder.AddChild(&a);
    AnswerResetBox(scope.Module(), false, 7);
    folder.ResetAllOverrides();
    EXPECT_EQ(Joined(), "");
    EXPECT_TRUE(folder.AsksBeforeReset());
  }
  // No bridge: one message, nothing reset, nothing recalculated.
  Calls().clear();
  mrv::mfc::ModalRunner::Reset();
  BaseFolder folder(u"Bodies", nullptr);
  TestRow a(u"a");
  a.overridden = true;
  folder.AddChild(&a);
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& ctx) { ctx.End(IDOK); });
  folder.ResetAllOverrides();
  EXPECT_EQ(Joined(), "");
  ASSERT_EQ(mrv::mfc::ModalRunner::History().size(), 1u);
  mrv::mfc::ModalRunner::Reset();
}

TEST(BaseFolder, MenuOffersResetExpandAndTheChildrensChoicesWithTheCommonOneChecked) {
  RowScope scope;
  const HMODULE module = scope.Module();
  treetest::TreeFrame frame;
  auto* folder = new BaseFolder(u"Holes", module);
  frame.tree->InsertRootNode(folder);
  auto* a = new TestRow(u"a");
  auto* b = new TestRow(u"b");
  for (TestRow* row : {a, b}) {
    row->choices = {{4, u"Drill"}, {5, u"Mill"}};
    row->choice = 5;
    frame.tree->InsertNode(row, folder);
  }
  std::string seen;
  ReadMenu(seen, module, kFolderIds);
  CPoint point(10, 10);
  folder->ShowContextMenu(frame.tree, &point);
  EXPECT_EQ(seen, "3127 3137[Drill Mill*]");

  // An override below adds the reset entry; an expanded folder offers collapse; differing choices check none.
  b->overridden = true;
  b->choice = 4;
  frame.tree->ExpandNode(folder, true);
  ReadMenu(seen, module, kFolderIds, 0);
  folder->ShowContextMenu(frame.tree, &point);
  EXPECT_EQ(seen, "3040 3126 3137[Drill Mill]");

  // Picking a choice applies it to every row, then recalculates the current part once.
  FakeConfig configuration;
  FakePart part;
  part.configuration = &configuration;
  scope.Project().part = &part;
  mrv::ui::PopupMenuScript::Expect([](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    return ::GetMenuItemID(::GetSubMenu(menu, 2), 0);
  });
  folder->ShowContextMenu(frame.tree, &point);
  EXPECT_EQ(Joined(), "a.ApplyChoice(4) b.ApplyChoice(4) config.Recalculate(1)");

  // A first row that takes no choice (a chamfer among the mill operations) neither offers its own nor hides
  // the others': the menu is the next row's, and its choice reaches the rows that take one.
  auto* mills = new BaseFolder(u"Mill", module);
  frame.tree->InsertRootNode(mills);
  auto* first = new TestRow(u"first");
  auto* second = new TestRow(u"second");
  second->choices = {{7, u"Five axis"}};
  second->choice = 7;
  frame.tree->InsertNode(first, mills);
  frame.tree->InsertNode(second, mills);
  ReadMenu(seen, module, kFolderIds, 0);
  mills->ShowContextMenu(frame.tree, &point);
  EXPECT_EQ(seen, "3127 3137[Five axis*]");

  // The folder captioned 3235 never offers the reset.
  BaseFolder welds(mrv::tree::rows::LoadText(module, 3235), module);
  TestRow w(u"w");
  w.overridden = true;
  welds.AddChild(&w);
  EXPECT_EQ(ShowMenu(welds, module, kFolderIds), "3127");
  welds.ClearChildren();
}

TEST(BaseFolder, ShowValueFollowsTheTemplateOfThePartInUse) {
  RowScope scope;
  FakePart part;
  scope.Project().part = &part;
  EXPECT_TRUE(BaseFolder(u"x", scope.Module()).GetShowValue());  // no template information
  part.currency = u"USD";
  part.show = false;
  EXPECT_FALSE(BaseFolder(u"x", scope.Module()).GetShowValue());
  scope.Project().part = nullptr;
  FakeAssembly assembly;
  assembly.currency = u"EUR";
  assembly.show = false;
  scope.Project().assembly = &assembly;
  EXPECT_FALSE(BaseFolder(u"x", scope.Module()).GetShowValue());
}
