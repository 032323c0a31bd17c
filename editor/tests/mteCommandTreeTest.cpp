// The command tree of a document (kinds, refusals, arrow keys, Escape, cursors, preferred width) and the
// document's splitter, on a document whose tree holds one item of every kind.
#include "mteTemplateEditorTestSupport.h"
#include "pages/mteTabBase.h"
#include "shell/mteCommandTree.h"

#include "mvuTextHelpers.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/Cursors.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCommandTreeTestFile {

using mrv::ui::TestInput;
using Weldment::mteCommandTree;

namespace {

// Pages titled like the tree's texts; the tree: a page (0), an expandable group (1) with two dependent
// pages (2), a separated pair of pages (3, 0, 0, 3), a heading group (5) with one page (4).
class TreeDocument : public mtetest::FakeDocument {
 public:
  explicit TreeDocument(int kind = 1)
      : FakeDocument(kind, {}, nullptr, mtetest::ShellModule(), nullptr) {}
  void CreatePages() override {
    for (int id : {4007, 4009, 4010, 4547, 4011, 4014})
      AddPage(new Weldment::mteTabBase(this, CString::FromUtf8("#" + std::to_string(id)), mtetest::LanguageModule(),
                                       nullptr));
  }
  void FillCommandTree() override {
    fills++;
    AddCommandItem(4007);
    AddExpandableGroup(4008, {4009, 4010});
    AddSeparatedItems(4547, {4011});
    AddGroupItems(AddGroupHeading(4013), {4014});
    AddCommandItem(4012);  // a machining template's machines heading
    m_commandTree.SetItemHeight(23);
    for (HTREEITEM item = m_commandTree.GetRootItem(); item; item = m_commandTree.GetNextSiblingItem(item))
      m_commandTree.Expand(item, TVE_EXPAND);
  }
  int fills = 0;
};

struct TreeFixture {
  explicit TreeFixture(int kind = 1) : document(kind) {
    top.window.MoveWindow(0, 0, 800, 500);
    mvuResourceScope scope(mtetest::LanguageModule());  // the pages' layouts
    EXPECT_TRUE(document.CreateDocumentWindow(&top.window));
    document.MoveWindow(0, 0, 800, 400);
    document.ShowWindow(SW_SHOW);
  }
  mteCommandTree& Tree() { return document.GetCommandTree(); }
  // The items in the order shown.
  std::vector<HTREEITEM> Items() {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextVisibleItem(item)) items.push_back(item);
    return items;
  }
  HTREEITEM ItemOf(const char16_t* text) {
    for (HTREEITEM item : Items())
      if (Tree().GetItemText(item) == CString(text)) return item;
    return nullptr;
  }
  CString Selected() { return Tree().GetSelectedItem() ? Tree().GetItemText(Tree().GetSelectedItem()) : CString(); }
  CString CurrentPage() { return document.GetCurrentPage() ? document.GetCurrentPage()->GetTitle() : CString(); }
  POINT ItemPoint(HTREEITEM item, bool onText) {
    RECT rect{};
    Tree().GetItemRect(item, &rect, onText);
    return TestInput::ScreenPoint(Tree().m_hWnd, POINT{onText ? rect.left + 3 : rect.right - 3, rect.top + 5});
  }

  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::ShellScope shell;
  mtetest::TopWindow top;
  TreeDocument document;
};

}  // namespace

TEST(mteCommandTree, BuildingHelpersPutEveryKindInPlace) {
  TreeFixture f;
  EXPECT_EQ(f.document.fills, 1);
  std::vector<std::pair<std::string, int>> shown;
  for (HTREEITEM item : f.Items()) shown.emplace_back(f.Tree().GetItemText(item).ToUtf8(), f.Tree().GetKind(item));
  const std::vector<std::pair<std::string, int>> expected = {
      {"#4007", 0}, {"#4008", 1}, {"#4009", 2}, {"#4010", 2}, {"", 3},      {"#4547", 0},
      {"#4011", 0}, {"", 3},      {"#4013", 5}, {"#4014", 4}, {"#4012", 0}};
  EXPECT_EQ(shown, expected);
  // The column is as wide as the widest drawn text + 30, and the next document starts there.
  int widest = 0;
  for (HTREEITEM item : f.Items()) {
    RECT rect{};
    f.Tree().GetItemRect(item, &rect, TRUE);
    if (f.Tree().GetKind(item) != 1) widest = std::max(widest, static_cast<int>(rect.right));
  }
  EXPECT_GT(widest, 0);
  EXPECT_EQ(f.document.GetCommandTreeWidth(), widest + 30);
  EXPECT_EQ(f.document.GetSplitterPosition(), widest + 30);
  TreeDocument next;
  EXPECT_EQ(next.GetSplitterPosition(), widest + 30);
}

TEST(mteCommandTree, SelectionsTheTreeRefusesAndPagesItShows) {
  TreeFixture f;
  EXPECT_TRUE(f.Tree().SelectByText(u"#4007"));
  EXPECT_EQ(f.CurrentPage(), CString(u"#4007"));
  EXPECT_FALSE(f.Tree().SelectByText(u"#4009"));  // only top-level pages are found by text
  struct Case {
    const char16_t* text;
    bool selectable;
  } cases[] = {{u"#4008", false}, {u"", false}, {u"#4009", false}, {u"#4013", true}, {u"#4014", true}};
  for (const Case& c : cases) {
    f.Tree().SelectItem(f.ItemOf(u"#4007"));
    f.Tree().SelectItem(f.ItemOf(c.text));
    EXPECT_EQ(f.Selected(), CString(c.selectable ? c.text : u"#4007")) << CString(c.text).ToUtf8();
  }
  // Clicking a dependent page while the base data is missing neither selects it nor shows the hand.
  f.Tree().SelectItem(f.ItemOf(u"#4007"));
  TestInput::ClickAt(f.ItemPoint(f.ItemOf(u"#4009"), true));
  EXPECT_EQ(f.Selected(), CString(u"#4007"));
  EXPECT_EQ(f.Tree().GetCursorOf(f.ItemOf(u"#4009")), IDC_ARROW);
  f.Tree().SetPagesAvailable(1);
  EXPECT_EQ(f.Tree().GetCursorOf(f.ItemOf(u"#4009")), IDC_HAND);
  POINT again = f.ItemPoint(f.ItemOf(u"#4009"), true);
  again.x += 14;  // far enough from the first click not to make a double click
  TestInput::ClickAt(again);
  EXPECT_EQ(f.Selected(), CString(u"#4009"));
  EXPECT_EQ(f.CurrentPage(), CString(u"#4009"));
  // A click right of the text selects too.
  TestInput::ClickAt(f.ItemPoint(f.ItemOf(u"#4011"), false));
  EXPECT_EQ(f.Selected(), CString(u"#4011"));
}

TEST(mteCostingDocument, MachinesHeadingOfAMachiningTemplateKeepsThePage) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    TreeFixture f(kind);
    f.Tree().SelectByText(u"#4007");
    f.Tree().SelectByText(u"#4012");
    EXPECT_EQ(f.Selected(), CString(u"#4012"));
    // Machining: the heading switches nothing; another kind looks for a page of that title and has none.
    EXPECT_EQ(f.CurrentPage(), kind == 2 ? CString(u"#4007") : CString());
  }
}

TEST(mteCommandTree, CursorOfEveryKind) {
  TreeFixture f;
  struct Case {
    const char16_t* text;
    LPCWSTR cursor;
  } cases[] = {{u"#4007", IDC_HAND}, {u"#4008", IDC_ARROW}, {u"#4009", IDC_ARROW},
               {u"", IDC_ARROW},     {u"#4013", IDC_ARROW}, {u"#4014", IDC_HAND}};
  for (const Case& c : cases) EXPECT_EQ(f.Tree().GetCursorOf(f.ItemOf(c.text)), c.cursor) << CString(c.text).ToUtf8();
}

TEST(mteCommandTree, ArrowKeysSkipHeadingsAndSeparators) {
  TreeFixture f;
  f.Tree().SetPagesAvailable(1);
  f.Tree().SelectItem(f.ItemOf(u"#4007"));
  f.Tree().SetFocus();
  TestInput::Key(VK_DOWN);  // over the group heading
  EXPECT_EQ(f.Selected(), CString(u"#4009"));
  TestInput::Key(VK_DOWN);
  TestInput::Key(VK_DOWN);  // over the separator
  EXPECT_EQ(f.Selected(), CString(u"#4547"));
  TestInput::Key(VK_UP);  // back over the separator
  EXPECT_EQ(f.Selected(), CString(u"#4010"));
  f.Tree().SelectItem(f.ItemOf(u"#4014"));
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(f.Selected(), CString(u"#4012"));
  TestInput::Key(VK_DOWN);  // the last entry keeps the selection
  EXPECT_EQ(f.Selected(), CString(u"#4012"));
  // Without the base data the dependent pages stay out of reach by key too.
  f.Tree().SetPagesAvailable(0);
  f.Tree().SelectItem(f.ItemOf(u"#4007"));
  TestInput::Key(VK_DOWN);
  EXPECT_EQ(f.Selected(), CString(u"#4007"));
}

TEST(mteCommandTree, GroupsStayOpenAndOnlyTheEscapeKeyIsSwallowed) {
  TreeFixture f;
  HTREEITEM heading = f.ItemOf(u"#4008");
  TestInput::DoubleClickAt(f.ItemPoint(heading, true));
  EXPECT_TRUE(f.Tree().GetItemState(heading, TVIS_EXPANDED) & TVIS_EXPANDED);
  f.Tree().SetFocus();
  f.Tree().SelectItem(f.ItemOf(u"#4007"));
  TestInput::Key(VK_LEFT);
  EXPECT_TRUE(f.Tree().GetItemState(heading, TVIS_EXPANDED) & TVIS_EXPANDED);
  struct Case {
    UINT message;
    WPARAM wParam;
    BOOL swallowed;
  } cases[] = {{WM_KEYDOWN, VK_ESCAPE, TRUE}, {WM_CHAR, VK_ESCAPE, TRUE}, {WM_KEYUP, VK_ESCAPE, TRUE},
               {WM_TIMER, 27, FALSE},          {WM_KEYDOWN, VK_DOWN, FALSE}};
  for (const Case& c : cases) {
    MSG msg{f.Tree().m_hWnd, c.message, c.wParam, 0, 0, {}};
    EXPECT_EQ(f.Tree().PreTranslateMessage(&msg), c.swallowed) << c.message;
  }
}

TEST(mteCostingDocument, SplitterMovesWithinItsLimitsAndSettlesOnRelease) {
  TreeFixture f;
  f.Tree().SelectByText(u"#4007");
  const int start = f.document.GetSplitterPosition();
  const int minimum = Weldment::mteCostingDocument::GetProcessTreeWidth();
  ASSERT_EQ(start, minimum);
  HWND tree = f.Tree().m_hWnd;
  auto treeWidth = [&] {
    RECT rect{};
    ::GetWindowRect(tree, &rect);
    return static_cast<int>(rect.right - rect.left);
  };
  auto pageLeft = [&] {
    RECT rect{};
    ::GetWindowRect(f.document.GetCurrentPage()->m_hWnd, &rect);
    ::MapWindowPoints(nullptr, f.document.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    return static_cast<int>(rect.left);
  };
  auto at = [&](int x) { return TestInput::ScreenPoint(f.document.m_hWnd, POINT{x, 100}); };
  TestInput::ButtonDownAt(at(start));
  EXPECT_TRUE(f.document.IsDraggingSplitter());
  TestInput::MouseMoveAt(at(start + 120));
  EXPECT_EQ(treeWidth(), start + 120 - 1);
  EXPECT_EQ(pageLeft(), start + 121);
  // Within 150 pixels of the right edge, or left of the natural width: ignored.
  TestInput::MouseMoveAt(at(800 - 150));
  TestInput::MouseMoveAt(at(minimum - 10));
  EXPECT_EQ(treeWidth(), start + 119);
  TestInput::ButtonUpAt(at(minimum - 10));
  EXPECT_FALSE(f.document.IsDraggingSplitter());
  EXPECT_EQ(f.document.GetSplitterPosition(), start + 119);
  // A press outside the grip drags nothing.
  TestInput::ButtonDownAt(at(start + 300));
  TestInput::MouseMoveAt(at(start + 200));
  TestInput::ButtonUpAt(at(start + 200));
  EXPECT_EQ(treeWidth(), start + 119);
}

}  // namespace mteCommandTreeTestFile
