// The tree control: the nodes it owns, double-click routing, commits, drops, expanded states, the redraw
// lock, and the selection by simulated input.
#include <gtest/gtest.h>

#include <sstream>

#include "TreeTestSupport.h"
#include "mvcTreeViewEdit.h"
#include "mvcTreeViewEditTime.h"

#include "ui/TestInput.h"

namespace {

using mrv::ui::TestInput;
using treetest::CountingNode;
using treetest::TreeFrame;

// Every event of the control as one line of text, in order.
class EventLog {
 public:
  // Binds one handler to each event. The log has to be declared after the frame that holds the
  // tree, so that it is destroyed first and its destructor can still unbind from a living tree. An
  // event added here needs its counterpart in the destructor, with the same object and method
  // pair.
  explicit EventLog(mvcTreeView& tree) : m_tree(tree) {
    tree.SelectionChanged += std::make_pair(this, &EventLog::OnSelection);
    tree.NodeDoubleClicked += std::make_pair(this, &EventLog::OnDoubleClick);
    tree.ValueEdited += std::make_pair(this, &EventLog::OnValue);
    tree.MultiValueEdited += std::make_pair(this, &EventLog::OnMultiValue);
    tree.TimeEdited += std::make_pair(this, &EventLog::OnTime);
    tree.NodeDropped += std::make_pair(this, &EventLog::OnDrop);
    tree.LockedClick += std::make_pair(this, &EventLog::OnLocked);
    tree.MultiContextMenu += std::make_pair(this, &EventLog::OnMultiMenu);
    tree.NodeToggled += std::make_pair(this, &EventLog::OnToggle);
    tree.RenameRejected += std::make_pair(this, &EventLog::OnRenameRejected);
  }
  ~EventLog() {
    m_tree.SelectionChanged -= std::make_pair(this, &EventLog::OnSelection);
    m_tree.NodeDoubleClicked -= std::make_pair(this, &EventLog::OnDoubleClick);
    m_tree.ValueEdited -= std::make_pair(this, &EventLog::OnValue);
    m_tree.MultiValueEdited -= std::make_pair(this, &EventLog::OnMultiValue);
    m_tree.TimeEdited -= std::make_pair(this, &EventLog::OnTime);
    m_tree.NodeDropped -= std::make_pair(this, &EventLog::OnDrop);
    m_tree.LockedClick -= std::make_pair(this, &EventLog::OnLocked);
    m_tree.MultiContextMenu -= std::make_pair(this, &EventLog::OnMultiMenu);
    m_tree.NodeToggled -= std::make_pair(this, &EventLog::OnToggle);
    m_tree.RenameRejected -= std::make_pair(this, &EventLog::OnRenameRejected);
  }
  // Returns the text gathered so far and empties the log, so each check sees only what happened
  // since the previous Take. Every entry ends with a space, which the expected strings must
  // include.
  std::string Take() {
    std::string text = m_log.str();
    m_log.str("");
    return text;
  }

 private:
  static std::string Name(TreeViewNode* node) {
    if (!node) return "null";
    CString name;
    node->GetName(name);
    return mrv::Utf16ToUtf8(std::u16string(name.GetString(), static_cast<size_t>(name.GetLength())));
  }
  static std::string Names(const mvcTreeView::NodeList& nodes) {
    std::string text;
    for (TreeViewNode* node : nodes) text += (text.empty() ? "" : "+") + Name(node);
    return text;
  }
  static std::string Text(const CString& text) {
    return mrv::Utf16ToUtf8(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength())));
  }
  void OnSelection(TreeViewNode* node, bool multi) { m_log << "sel(" << Name(node) << "," << multi << ") "; }
  void OnDoubleClick(TreeViewNode* node) { m_log << "dbl(" << Name(node) << ") "; }
  void OnValue(TreeViewNode* node, CString text) { m_log << "value(" << Name(node) << "," << Text(text) << ") "; }
  void OnMultiValue(mvcTreeView::NodeList nodes, CString text) { m_log << "values(" << Names(nodes) << "," << Text(text) << ") "; }
  void OnTime(TreeViewNode* node, double minutes) { m_log << "time(" << Name(node) << "," << minutes << ") "; }
  void OnDrop(TreeViewNode* dragged, TreeViewNode* target) { m_log << "drop(" << Name(dragged) << "," << Name(target) << ") "; }
  void OnLocked() { m_log << "locked "; }
  void OnMultiMenu(mvcTreeView::NodeList nodes, mvcTreeView* tree, CPoint) {
    // The last value is 1 when the event names the very tree this log listens to.
    m_log << "menu(" << Names(nodes) << "," << (tree == &m_tree) << ") ";
  }
  void OnToggle(TreeViewNode* node, bool collapsed) { m_log << "toggle(" << Name(node) << "," << collapsed << ") "; }
  void OnRenameRejected() { m_log << "rejected "; }

  mvcTreeView& m_tree;
  std::ostringstream m_log;
};

// root
//   A ($10)
//     A1
//       A1x
//   B ($20)
//   C ($30)
struct SampleTree {
  // Parents go in before their children, since a row is placed under its parent's row. Only the
  // root is expanded, so root, A, B and C are visible while A1 and A1x stay hidden until A is
  // opened. The tree owns the nodes; the pointers kept here end with the removal of their rows or
  // of the window.
  explicit SampleTree(mvcTreeView& tree) {
    root = new CountingNode(u"root", 60.0, 1);
    a = new CountingNode(u"A", 10.0, 2);
    a1 = new CountingNode(u"A1", 5.0, 3);
    a1x = new CountingNode(u"A1x", 1.0, 4);
    b = new CountingNode(u"B", 20.0, 5);
    c = new CountingNode(u"C", 30.0, 6);
    tree.InsertRootNode(root);
    tree.InsertNode(a, root);
    tree.InsertNode(a1, a);
    tree.InsertNode(a1x, a1);
    tree.InsertNode(b, root);
    tree.InsertNode(c, root);
    tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
  }
  CountingNode *root, *a, *a1, *a1x, *b, *c;
};

// Checks each test for leaked nodes. The count is taken before the test and compared after it, so
// nodes that live elsewhere don't disturb the result. Frames are locals of the test body and are
// gone by the time TearDown counts.
class mvcTreeViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestInput::Reset();
    before = CountingNode::Alive();
    services = std::make_unique<treetest::ServicesScope>(bridge);
  }
  void TearDown() override {
    // The services are released before the count, so a node they might still hold would not be
    // reported as left alive by the tree.
    services.reset();
    TestInput::Reset();
    EXPECT_EQ(CountingNode::Alive(), before) << "nodes left alive";
  }
  treetest::TestBridge bridge;
  treetest::FixedTextScope fixedText;
  std::unique_ptr<treetest::ServicesScope> services;
  int before = 0;
};

using mvcTreeView_ = mvcTreeViewFixture;

TEST_F(mvcTreeView_, NodeMapStaysExactOverInsertRemoveAndRebuild) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  SampleTree sample(tree);
  EXPECT_EQ(tree.GetNodeCount(), 6u);
  EXPECT_EQ(CountingNode::Alive(), before + 6);
  EXPECT_EQ(sample.a1->GetParent(), sample.a);
  EXPECT_EQ(sample.root->GetChildCount(), 3);

  auto* second = new CountingNode(u"second");
  tree.InsertRootNodeAfter(second, sample.root);
  EXPECT_EQ(tree.GetNextSiblingItem(tree.GetNodeItem(sample.root)), tree.GetNodeItem(second));
  // The stray lives on the stack. The tree must not take it over, because it deletes the nodes it
  // owns, and this one is destroyed at the end of the test.
  CountingNode stray(u"stray");
  tree.InsertRootNodeAfter(&stray, &stray);  // no row to go after: nothing
  EXPECT_EQ(tree.GetNodeItem(&stray), nullptr);

  // A three-level subtree goes with every entry and every node.
  tree.RemoveNode(sample.a);
  // Six nodes plus the second root minus A, A1 and A1x leave 4.
  EXPECT_EQ(tree.GetNodeCount(), 4u);
  EXPECT_EQ(CountingNode::Alive(), before + 5);  // four held plus the stray
  EXPECT_EQ(tree.GetNodeItem(sample.a1x), nullptr);

  // Rebuilds leave nothing behind.
  for (int round = 0; round < 10; ++round) {
    // Each round removes the folder, leaf and deep node of the round before, so the totals don't
    // grow with the rounds. In the end root, second, folder, leaf and deep make 5 entries, and the
    // stray makes 6 living nodes.
    tree.DeleteChildNodes(sample.root);
    auto* folder = new CountingNode(u"folder", 1.0, 10);
    tree.InsertNode(folder, sample.root);
    auto* leaf = new CountingNode(u"leaf", 1.0, 11);
    tree.InsertNode(leaf, folder);
    tree.InsertNode(new CountingNode(u"deep"), leaf);
  }
  EXPECT_EQ(tree.GetNodeCount(), 5u);
  EXPECT_EQ(sample.root->GetChildCount(), 1);
  EXPECT_EQ(CountingNode::Alive(), before + 6);
  EXPECT_TRUE(tree.GetSelectionList().empty());
}

TEST_F(mvcTreeView_, RowsGoUnderTheCurrentRowOfTheirParent) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  auto* root = new CountingNode(u"root");
  tree.InsertRootNode(root);
  // A parent given a second row takes its next children there.
  auto* folder = new CountingNode(u"folder");
  tree.InsertNode(folder, root);
  // The first row has to be remembered here: after the second insertion GetNodeItem answers with
  // the newer row only.
  const HTREEITEM firstRow = tree.GetNodeItem(folder);
  auto* one = new CountingNode(u"one");
  tree.InsertNode(one, folder);
  // Gives a node that already has a row a second one, at root level. The child inserted before
  // stays under the first row, the one inserted later goes under the second. The other root row
  // added in between makes sure that folder's row is not simply the last one inserted.
  tree.InsertRootNode(folder);
  tree.InsertRootNode(new CountingNode(u"other"));
  auto* two = new CountingNode(u"two");
  tree.InsertNode(two, folder);
  EXPECT_EQ(tree.GetParentItem(tree.GetNodeItem(one)), firstRow);
  EXPECT_NE(tree.GetNodeItem(folder), firstRow);
  EXPECT_EQ(tree.GetParentItem(tree.GetNodeItem(two)), tree.GetNodeItem(folder));

  // Rows removed and made again, whose nodes the heap hands back at the same addresses, go under the new rows.
  for (int round = 0; round < 3; ++round) {
    // Parent, child and grandchild are inserted one below the other and removed again in each
    // round. If the tree remembered a parent's row by node address beyond the removal, a reused
    // address would lead to a row that no longer exists.
    auto* parent = new CountingNode(u"parent");
    tree.InsertNode(parent, root);
    auto* child = new CountingNode(u"child");
    tree.InsertNode(child, parent);
    auto* grandchild = new CountingNode(u"grandchild");
    tree.InsertNode(grandchild, child);
    EXPECT_EQ(tree.GetParentItem(tree.GetNodeItem(child)), tree.GetNodeItem(parent));
    EXPECT_EQ(tree.GetParentItem(tree.GetNodeItem(grandchild)), tree.GetNodeItem(child));
    tree.RemoveNode(parent);
  }
}

// A row whose name is built onto the text it is given, or that leaves it alone.
class AppendingNameNode : public CountingNode {
 public:
  using CountingNode::CountingNode;
  void GetName(CString& out) override {
    if (!m_name.IsEmpty()) out += m_name;
  }
};

TEST_F(mvcTreeView_, EachRowShowsOnlyItsOwnName) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  auto* root = new CountingNode(u"root");
  tree.InsertRootNode(root);
  // The order of the rows matters. The long name comes first, so if the text buffer were carried
  // over from row to row, the appending node would show the long name followed by "Ream", and the
  // unnamed one, which writes nothing, would show whatever was left there.
  auto* longName = new CountingNode(u"Counterbored hole with a long name");
  tree.InsertNode(longName, root);
  auto* appended = new AppendingNameNode(u"Ream");
  tree.InsertNode(appended, root);
  auto* unnamed = new AppendingNameNode(u"");
  tree.InsertNode(unnamed, root);
  EXPECT_EQ(tree.GetItemText(tree.GetNodeItem(longName)), CString(u"Counterbored hole with a long name"));
  EXPECT_EQ(tree.GetItemText(tree.GetNodeItem(appended)), CString(u"Ream"));
  EXPECT_EQ(tree.GetItemText(tree.GetNodeItem(unnamed)), CString());
}

TEST_F(mvcTreeView_, WindowDestructionFreesEveryNode) {
  {
    TreeFrame frame;
    SampleTree sample(*frame.tree);
    // Only the window is destroyed, while the frame and its tree object live on. The nodes must be
    // freed at this point and not only in the tree's destructor.
    frame.tree->DestroyWindow();
    EXPECT_EQ(frame.tree->GetNodeCount(), 0u);
    EXPECT_EQ(CountingNode::Alive(), before);
  }
}

TEST_F(mvcTreeView_, InsertedNodesTakeTheTreesTimeModeRootNodesDoNot) {
  TreeFrame frame;
  // The mode is set before the insertions, because InsertNode hands the tree's current mode to the
  // node. InsertRootNode does not, so the root keeps its own default.
  frame.tree->SetTimeMode(true);
  auto* root = new CountingNode(u"root");
  auto* child = new CountingNode(u"child");
  frame.tree->InsertRootNode(root);
  frame.tree->InsertNode(child, root);
  EXPECT_FALSE(root->IsTimeMode());
  EXPECT_TRUE(child->IsTimeMode());
}

// A filled 16 by 16 icon. The width matters to the double-click test, which skips 16 pixels to get
// from the icon to the label.
std::shared_ptr<Gdiplus::Bitmap> SmallIcon() {
  auto icon = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(icon.get());
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 30, 120, 200));
  g.FillRectangle(&brush, 0, 0, 16, 16);
  return icon;
}

TEST_F(mvcTreeView_, DoubleClickRoutesToEditorsOrTheEvent) {
  struct Case {
    const char* what;
    const char* where;  // "label", "value", "icon"
    // One of treeShows and nodeShows is enough to make the value area open the editor; the event
    // is expected only when both are off. In time mode changed and timeEditable must both be set.
    bool timeMode, valueEditable, treeShows, nodeShows, changed, timeEditable, renameable;
    const char* expect;  // "value", "name", "time", "event"
  } cases[] = {
      {"value area opens the value editor", "value", false, true, true, true, false, false, true, "value"},
      {"value not editable: event", "value", false, false, true, true, false, false, true, "event"},
      {"both show flags off: event", "value", false, true, false, false, false, false, true, "event"},
      {"node's own flag is enough", "value", false, true, false, true, false, false, true, "value"},
      {"label opens the name editor", "label", false, true, true, true, false, false, true, "name"},
      {"label of a fixed name: event", "label", false, true, true, true, false, false, false, "event"},
      {"icon: event, no editor", "icon", false, true, true, true, false, false, true, "event"},
      {"time mode, changed and editable", "value", true, true, true, true, true, true, true, "time"},
      {"time mode, unchanged: event", "value", true, true, true, true, false, true, true, "event"},
      {"time mode, time not editable: event", "value", true, true, true, true, true, false, true, "event"},
  };
  // Each case gets a fresh window and fresh input state, so an editor left open or a click
  // remembered from the case before can't influence it.
  for (const Case& c : cases) {
    TestInput::Reset();
    TreeFrame frame;
    mvcTreeView& tree = *frame.tree;
    // Only the name "icon" gets a picture, so the root row, which sets none, is drawn without one.
    tree.SetImageProvider([](const CString& name) { return name == u"icon" ? SmallIcon() : nullptr; });
    tree.SetShowValues(c.treeShows);
    tree.SetTimeMode(c.timeMode);
    auto* root = new CountingNode(u"root");
    auto* row = new CountingNode(u"row", 12.5);
    row->image = u"icon";
    row->valueEditable = c.valueEditable;
    row->SetShowValue(c.nodeShows);
    row->SetChanged(c.changed);
    row->timeEditable = c.timeEditable;
    row->renameable = c.renameable;
    row->minutes = 90;
    tree.InsertRootNode(root);
    tree.InsertNode(row, root);
    tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
    EventLog log(tree);
    CRect text;
    tree.GetItemRect(tree.GetNodeItem(row), &text, TRUE);
    // The item's text rectangle starts with the icon. With text.left at 40, for example, the icon
    // is hit at 44 and the label at 40 + 16 + 7 = 63; the value point comes from the frame.
    CPoint point = std::string(c.where) == "icon"    ? CPoint(text.left + 4, text.CenterPoint().y)
                   : std::string(c.where) == "label" ? CPoint(text.left + 16 + 7, text.CenterPoint().y)
                                                     : frame.ValuePoint(row);
    TestInput::DoubleClick(tree.m_hWnd, point);
    // Value and name share one editor window and differ by its mode, 0 for the value and 1 for the
    // name. The time editor is a window of its own.
    const bool valueOpen = tree.GetValueEditor()->IsWindowVisible() && tree.GetValueEditor()->GetMode() == 0;
    const bool nameOpen = tree.GetValueEditor()->IsWindowVisible() && tree.GetValueEditor()->GetMode() == 1;
    const bool timeOpen = tree.GetTimeEditor()->IsWindowVisible();
    const std::string events = log.Take();
    const bool event = events.find("dbl(row)") != std::string::npos;
    // An open editor outranks the event here, so a case where both happened would still be named
    // after the editor. The check below catches it: a double-click that opens an editor must not
    // raise the event as well.
    const std::string got = valueOpen ? "value" : nameOpen ? "name" : timeOpen ? "time" : event ? "event" : "nothing";
    EXPECT_EQ(got, c.expect) << c.what << " / events: " << events;
    if (got != "event") {
      EXPECT_FALSE(event) << c.what;
    }
  }
}

// A folder opens by a click on its expand glyph (drawn left of its label, where the native button is) and
// by a double-click that starts no edit, which the owner then hears of on the same node.
TEST_F(mvcTreeView_, AFolderOpensByItsGlyphAndByADoubleClick) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  SampleTree sample(tree);
  // With a name that can be edited, the double-click on the label would open the name editor
  // instead of toggling the folder.
  sample.a->renameable = false;
  EventLog log(tree);
  CRect text;
  tree.GetItemRect(tree.GetNodeItem(sample.a), &text, TRUE);
  TestInput::Click(tree.m_hWnd, CPoint(text.left - 10, text.CenterPoint().y));
  EXPECT_TRUE(tree.IsNodeExpanded(sample.a));
  // The second value of a toggle entry tells whether the row is now collapsed, so 0 stands for
  // opened.
  EXPECT_NE(log.Take().find("toggle(A,0) "), std::string::npos);
  TestInput::DoubleClick(tree.m_hWnd, frame.LabelPoint(sample.a));
  EXPECT_FALSE(tree.IsNodeExpanded(sample.a));
  TestInput::DoubleClick(tree.m_hWnd, frame.LabelPoint(sample.a));
  EXPECT_TRUE(tree.IsNodeExpanded(sample.a));
  // The log holds both double-clicks: the first closed A and the second opened it again. The last
  // check looks for the toggle directly followed by the double-click, which fixes their order.
  const std::string events = log.Take();
  EXPECT_NE(events.find("toggle(A,1) "), std::string::npos) << events;
  EXPECT_NE(events.find("toggle(A,0) dbl(A) "), std::string::npos) << events;
}

TEST_F(mvcTreeView_, MenuValueEditorStartsOneBracketFurtherRight) {
  TreeFrame frame;
  SampleTree sample(*frame.tree);
  mvcTreeView& tree = *frame.tree;
  TestInput::DoubleClick(tree.m_hWnd, frame.ValuePoint(sample.b));
  CRect byClick;
  tree.GetValueEditor()->GetWindowRect(&byClick);
  // Closes the editor opened by the mouse, so that the second position comes from a new start at
  // the same point.
  tree.GetValueEditor()->ShowWindow(SW_HIDE);
  CPoint screen = frame.ValuePoint(sample.b);
  // BeginValueEditAt takes screen coordinates, while the frame gives the point in the tree's
  // client area.
  tree.ClientToScreen(&screen);
  tree.BeginValueEditAt(&screen);
  CRect byMenu;
  tree.GetValueEditor()->GetWindowRect(&byMenu);
  EXPECT_EQ(byMenu.left - byClick.left, 7);  // the width of "["
  CString text;
  tree.GetValueEditor()->GetWindowText(text);
  // The editor starts with the bare number in two decimals, without the brackets drawn around it
  // in the row: 20.0 gives "20.00".
  EXPECT_EQ(text, u"20.00");
}

TEST_F(mvcTreeView_, CommitsDropTopLevelAndEmptyTextsAndListEachNodeOnce) {
  TreeFrame frame;
  SampleTree sample(*frame.tree);
  mvcTreeView& tree = *frame.tree;
  EventLog log(tree);
  mvcTreeViewEdit& editor = *tree.GetValueEditor();
  // Edits the value of one row and returns the events this raised. The edit starts without a
  // simulated click, which would replace the selection that the later calls depend on. Pending
  // events are included in the result, so the log should be empty before each call.
  auto commit = [&](TreeViewNode* node, const CString& text) {
    CPoint screen = frame.ValuePoint(node);
    tree.ClientToScreen(&screen);
    tree.BeginValueEditAt(&screen);
    editor.SetWindowText(text);
    TestInput::Key(VK_RETURN);
    return log.Take();
  };
  // Neither commit raises an event: the root is a top-level row, and the other text is empty.
  EXPECT_EQ(commit(sample.root, u"5"), "");
  EXPECT_EQ(commit(sample.b, u""), "");
  EXPECT_EQ(commit(sample.b, u"7.5"), "value(B,7.5) ");
  EXPECT_FALSE(editor.IsWindowVisible());

  // With several rows selected, one commit covers them all. B is both edited and selected but is
  // listed once; A is not selected and joins the two, which gives three nodes.
  tree.SelectNodes({sample.b, sample.c});
  EXPECT_EQ(commit(sample.b, u"3"), "values(B+C,3) ");
  EXPECT_EQ(commit(sample.a, u"4"), "values(A+B+C,4) ");

  // A rename the node refuses is reported.
  class Refusing : public CountingNode {
   public:
    using CountingNode::CountingNode;
    bool SetName(const CString&) override { return false; }
  };
  auto* fixed = new Refusing(u"fixed");
  tree.InsertNode(fixed, sample.root);
  tree.SelectItem(tree.GetNodeItem(fixed));
  tree.SetFocus();
  // F2 opens the name editor on the selected row. The mode is asserted first, because the text
  // written next would otherwise go into an edit of another kind.
  TestInput::Key(VK_F2);
  ASSERT_EQ(editor.GetMode(), 1);
  editor.SetWindowText(u"other");
  TestInput::Key(VK_RETURN);
  // Searched for and not compared as a whole, because selecting the row may have logged its own
  // event.
  EXPECT_NE(log.Take().find("rejected"), std::string::npos);
}

TEST_F(mvcTreeView_, TimeCommitGivesMinutesAndAnInvalidTimeIsRefused) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  // Set before the sample is built, so that the inserted nodes take the time mode too.
  tree.SetTimeMode(true);
  SampleTree sample(tree);
  sample.b->minutes = 90.5;
  EventLog log(tree);
  CPoint screen = frame.ValuePoint(sample.b);
  tree.ClientToScreen(&screen);
  tree.BeginTimeEditAt(&screen);
  mvcTreeViewEditTime& editor = *tree.GetTimeEditor();
  // 90.5 minutes * 60 = 5430 seconds, shown as 01:30:30. The commit converts back, 5430 / 60 =
  // 90.5, so the half minute must survive the round trip.
  EXPECT_EQ(editor.GetTimeSeconds(), 5430);
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(log.Take(), "time(B,90.5) ");
  EXPECT_FALSE(editor.IsWindowVisible());

  // 25 hours is no time of day: the editor shows no valid time and keeps the edit open on Enter.
  sample.c->minutes = 1500;
  screen = frame.ValuePoint(sample.c);
  tree.ClientToScreen(&screen);
  tree.BeginTimeEditAt(&screen);
  // 1500 minutes / 60 = 25 hours, beyond the last hour of a day. The editor reports this as -1,
  // and Enter then neither raises an event nor closes it.
  EXPECT_EQ(editor.GetTimeSeconds(), -1);
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(log.Take(), "");
  EXPECT_TRUE(editor.IsWindowVisible());
  TestInput::Key(VK_ESCAPE);
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_EQ(log.Take(), "");
}

TEST_F(mvcTreeView_, DropsOnlyWhereAllowedNeverOnOwnDescendant) {
  struct Case {
    const char* what;
    bool showValues;
    bool ontoDescendant;
    const char* expect;
  } cases[] = {
      {"allowed drop is performed", true, false, "drop(B,C) "},
      {"show-values off: never", false, false, ""},
      {"own descendant: nothing", true, true, ""},
  };
  for (const Case& c : cases) {
    TestInput::Reset();
    TreeFrame frame;
    mvcTreeView& tree = *frame.tree;
    SampleTree sample(tree);
    // A1x needs a visible row to be aimed at, so A is opened in each case, also where the target
    // is C.
    tree.ExpandNode(sample.a, true);
    tree.SetShowValues(c.showValues);
    CountingNode* dragged = c.ontoDescendant ? sample.a : sample.b;
    CountingNode* target = c.ontoDescendant ? sample.a1x : sample.c;
    // The dragged node itself accepts the target in every case. When nothing is dropped, the
    // refusal therefore comes from the tree's own rules: values not shown, or a target below the
    // dragged node.
    dragged->dropTargets.insert(target);
    EventLog log(tree);
    const CPoint from = frame.LabelPoint(dragged);
    const CPoint to = frame.LabelPoint(target);
    TestInput::ButtonDownAt(TestInput::ScreenPoint(tree.m_hWnd, from));
    // The first move goes 12 pixels across and 6 down, to turn the press into a drag before the
    // pointer reaches the target row.
    TestInput::MouseMoveAt(TestInput::ScreenPoint(tree.m_hWnd, CPoint(from.x + 12, from.y + 6)));
    TestInput::MouseMoveAt(TestInput::ScreenPoint(tree.m_hWnd, to));
    TestInput::MouseMoveAt(TestInput::ScreenPoint(tree.m_hWnd, to));
    TestInput::ButtonUpAt(TestInput::ScreenPoint(tree.m_hWnd, to));
    const std::string events = log.Take();
    // Cuts off what was logged before the drop, such as the selection by the press. Anything
    // logged after the drop stays in the text and fails the comparison.
    EXPECT_EQ(events.find("drop") == std::string::npos ? std::string() : events.substr(events.find("drop")), c.expect)
        << c.what;
    if (std::string(c.expect).empty()) {
      // A refused drop must not reach the node either, so the absence of the event alone is not
      // enough.
      EXPECT_TRUE(dragged->dropped.empty()) << c.what;
    }
  }
}

TEST_F(mvcTreeView_, ExpandedRowsComeBackAfterARebuild) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  SampleTree sample(tree);
  EventLog log(tree);
  tree.SelectItem(tree.GetNodeItem(sample.a));
  tree.SetFocus();
  // The plus key of the number pad opens the row that has the caret, which is why A is selected
  // and the tree focused first. The opening by key has to be reported and remembered like one by
  // mouse.
  TestInput::Key(VK_ADD);
  EXPECT_EQ(log.Take().find("toggle(A,0)") != std::string::npos, true);
  EXPECT_TRUE(tree.IsNodeExpanded(sample.a));

  // The rebuild uses new node objects with the same names and numbers as the old ones, so the
  // expanded state can't be tied to node addresses or row handles.
  tree.DeleteChildNodes(sample.root);
  auto* a = new CountingNode(u"A", 10.0, 2);
  auto* a1 = new CountingNode(u"A1", 5.0, 3);
  auto* b = new CountingNode(u"B", 20.0, 5);
  tree.InsertNode(a, sample.root);
  tree.InsertNode(a1, a);
  tree.InsertNode(b, sample.root);
  // B gets a child as well. Its staying closed then shows that only rows opened before are opened
  // again, and not that there was nothing to open.
  tree.InsertNode(new CountingNode(u"B1", 1.0, 7), b);
  EXPECT_TRUE(tree.IsNodeExpanded(a));
  EXPECT_FALSE(tree.IsNodeExpanded(b));
  EXPECT_FALSE(tree.IsNodeExpanded(a1));
}

// A script names a row by node, item and stamp: a row of an earlier build is answered as absent even when
// the new row took its addresses, and the new rows are found and walked in order.
TEST_F(mvcTreeView_, RowRequestsKnowTheRowsOfTheCurrentBuildOnly) {
  TreeFrame frame;
  mvcTreeView& tree = *frame.tree;
  SampleTree sample(tree);
  // Sends one request and tells whether the tree knew the row. The request can live on the stack
  // because SendMessage returns only after it was handled. The found row is copied out even when
  // the answer is no, so callers have to check the result before using it.
  auto ask = [&tree](CostingTreeRowOperation operation, const CostingTreeRow& row, CostingTreeRow* found = nullptr) {
    CostingTreeRowRequest request;
    request.operation = operation;
    request.row = row;
    const bool known = tree.SendMessage(kCostingTreeRowRequestMessage, 0, reinterpret_cast<LPARAM>(&request)) != 0;
    if (found) *found = request.found;
    return known;
  };
  // Asks with the node alone and gets back the full row as the tree knows it. An unknown node
  // yields an empty row, whose node differs from the one asked for.
  auto identify = [&ask](TreeViewNode* node) {
    CostingTreeRow found;
    return ask(CostingTreeRowOperation::Identify, CostingTreeRow{node}, &found) ? found : CostingTreeRow{};
  };
  const CostingTreeRow oldB = identify(sample.b);
  ASSERT_EQ(oldB.node, sample.b);
  CostingTreeRow next;
  ASSERT_TRUE(ask(CostingTreeRowOperation::NextSibling, oldB, &next));
  EXPECT_EQ(next.node, sample.c);
  // The row handed out last is replaced by a row that takes its record, its handle and most likely its
  // node's memory again.
  const CostingTreeRow oldC = next;
  tree.RemoveNode(sample.c);
  sample.c = new CountingNode(u"C", 30.0, 6);
  tree.InsertNode(sample.c, sample.root);
  EXPECT_FALSE(ask(CostingTreeRowOperation::Kind, oldC)) << "the row handed out last, since replaced";
  // B was not touched by the replacement of C, so its old row is still valid and now leads to the
  // new C.
  EXPECT_TRUE(ask(CostingTreeRowOperation::NextSibling, oldB, &next));
  EXPECT_EQ(next, identify(sample.c));

  tree.DeleteChildNodes(sample.root);
  auto* b = new CountingNode(u"B", 20.0, 5);
  auto* c = new CountingNode(u"C", 30.0, 6);
  tree.InsertNode(b, sample.root);
  tree.InsertNode(c, sample.root);
  EXPECT_FALSE(ask(CostingTreeRowOperation::Kind, oldB)) << "a row of the earlier build";
  const CostingTreeRow newB = identify(b);
  ASSERT_EQ(newB.node, b);
  // The new B may have got the address or the handle of the old one; the stamp is what surely
  // tells the two builds apart.
  EXPECT_NE(newB.stamp, oldB.stamp);
  ASSERT_TRUE(ask(CostingTreeRowOperation::NextSibling, newB, &next));
  EXPECT_EQ(next, identify(c));
  CostingTreeRow first;
  ASSERT_TRUE(ask(CostingTreeRowOperation::FirstChild, identify(sample.root), &first));
  // Compares the whole row: walking down from the root must hand out the same row as identifying
  // the node directly.
  EXPECT_EQ(first, newB);
}

TEST_F(mvcTreeView_, LockRedrawKeepsTheScrollPosition) {
  TreeFrame frame(300, 120);
  mvcTreeView& tree = *frame.tree;
  auto* root = new CountingNode(u"root");
  tree.InsertRootNode(root);
  for (int i = 0; i < 40; ++i) tree.InsertNode(new CountingNode(u"row"), root);
  tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
  // The high word of the parameter carries the position. The 40 rows are far more than fit into
  // 120 pixels, so 12 lies within the range.
  tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
  ASSERT_EQ(tree.GetScrollPosition(), 12);
  // While redraw is suspended the tree shrinks to its root, where position 12 doesn't exist. The
  // position therefore has to be kept over the rebuild and set again when the suspension ends,
  // once as many rows as before are back.
  tree.SetRedrawSuspended(true);
  tree.DeleteChildNodes(root);
  for (int i = 0; i < 40; ++i) tree.InsertNode(new CountingNode(u"again"), root);
  tree.SetRedrawSuspended(false);
  EXPECT_EQ(tree.GetScrollPosition(), 12);
}

TEST_F(mvcTreeView_, PaintingVisitsOnlyTheRowsThatFit) {
  TreeFrame frame(300, 120);
  mvcTreeView& tree = *frame.tree;
  auto* root = new CountingNode(u"root");
  tree.InsertRootNode(root);
  // With the root this makes 201 rows, so drawing each of them would be seen at once in the count
  // checked below.
  for (int i = 0; i < 200; ++i) tree.InsertNode(new CountingNode(u"row", i), root);
  tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
  CClientDC dc(&tree);
  tree.DrawRows(dc);
  EXPECT_EQ(tree.GetRowsDrawn(), 5);  // 120 pixels of 24-pixel rows
}

// ---- selection by simulated input ----

enum class Mod { None, Ctrl, Shift, Right, Band, Escape };

struct Step {
  Mod mod;
  const char* row;  // "A", "B", "C", "root", "empty" (below the last row), "band" (from B's empty part to C's)
};

// One run of input steps on a fresh sample tree. The events are compared only in part of the
// cases, as decided further down; the list is compared in every one.
struct SelectionCase {
  const char* what;
  std::vector<Step> steps;
  const char* events;  // of the last step
  const char* list;    // the selection list after all steps
  bool locked = false;
};

// Joins the names in the order of the selection list, so the expected texts also check that order:
// "A+B+C" is wanted even where the shift click went upwards from C to A.
std::string ListOf(const mvcTreeView& tree) {
  std::string text;
  for (HTREEITEM item : tree.GetSelectionList()) {
    CString name;
    tree.GetItemNode(item)->GetName(name);
    text += (text.empty() ? "" : "+") + mrv::Utf16ToUtf8(std::u16string(name.GetString(), static_cast<size_t>(name.GetLength())));
  }
  return text;
}

TEST_F(mvcTreeView_, SelectionBySimulatedInput) {
  // A plain click selects by the native caret and leaves the list empty, which is why those cases
  // expect "". The first ctrl click moves the caret row into the list: after B, ctrl on C gives
  // "B+C". Ctrl on C again leaves "B" and is reported as a cleared selection followed by B with
  // the multi flag.
  const SelectionCase cases[] = {
      {"plain click selects through the native caret", {{Mod::None, "B"}}, "sel(null,0) sel(B,0) ", ""},
      {"plain click on empty space clears", {{Mod::None, "B"}, {Mod::None, "empty"}}, "sel(null,0) ", ""},
      {"ctrl adds to the caret", {{Mod::None, "B"}, {Mod::Ctrl, "C"}}, "sel(C,1) ", "B+C"},
      {"ctrl on the selected caret first deselects it", {{Mod::None, "B"}, {Mod::Ctrl, "B"}}, "sel(null,0) ", ""},
      {"ctrl toggles a listed row off", {{Mod::None, "B"}, {Mod::Ctrl, "C"}, {Mod::Ctrl, "C"}},
       "sel(null,0) sel(B,1) ", "B"},
      {"ctrl over no row does nothing", {{Mod::None, "B"}, {Mod::Ctrl, "empty"}}, "", ""},
      {"shift with the caret as anchor", {{Mod::None, "A"}, {Mod::Shift, "C"}}, "", "A+B+C"},
      {"shift without anchor takes the caret", {{Mod::None, "C"}, {Mod::Shift, "A"}}, "", "A+B+C"},
      {"right click over two selected", {{Mod::None, "B"}, {Mod::Ctrl, "C"}, {Mod::Right, "A"}}, "menu(B+C,1) ",
       "B+C"},
      {"rubber band lists each row once", {{Mod::Band, "band"}}, "", "B+C"},
      {"escape clears the selection", {{Mod::None, "B"}, {Mod::Ctrl, "C"}, {Mod::Escape, "B"}}, "sel(null,0) ", ""},
      {"locked press only reports", {{Mod::None, "B"}}, "locked ", "", true},
  };
  for (const SelectionCase& c : cases) {
    TestInput::Reset();
    TreeFrame frame;
    mvcTreeView& tree = *frame.tree;
    SampleTree sample(tree);
    if (c.locked) tree.Lock();
    EventLog log(tree);
    // A name other than A, B or C gives the root. The words "empty" and "band" are sorted out
    // before this is called.
    auto node = [&](const std::string& name) -> CountingNode* {
      return name == "A" ? sample.a : name == "B" ? sample.b : name == "C" ? sample.c : sample.root;
    };
    for (const Step& step : c.steps) {
      // Drops the events of the step before, so that only those of the last step are left for the
      // comparison.
      log.Take();
      TestInput::Reset();  // two presses on one row are two clicks, not a double-click
      const std::string row = step.row;
      // Root, A, B and C take 4 * 24 = 96 pixels, so y = 190 lies well below the last row. A band
      // step computes its own two points.
      CPoint point = row == "empty" ? CPoint(40, 190) : row == "band" ? CPoint() : frame.LabelPoint(node(row));
      switch (step.mod) {
        case Mod::None: TestInput::Click(tree.m_hWnd, point); break;
        case Mod::Ctrl:
          // The key is held during the whole click and released afterwards, so that the next step
          // starts without a modifier.
          TestInput::KeyDown(VK_CONTROL);
          TestInput::Click(tree.m_hWnd, point);
          TestInput::KeyUp(VK_CONTROL);
          break;
        case Mod::Shift:
          TestInput::KeyDown(VK_SHIFT);
          TestInput::Click(tree.m_hWnd, point);
          TestInput::KeyUp(VK_SHIFT);
          break;
        case Mod::Right: TestInput::Click(tree.m_hWnd, point, TestInput::Right); break;
        case Mod::Escape:
          // The key goes to the focused window, so the tree takes the focus first. The row named
          // in the step plays no part here.
          tree.SetFocus();
          TestInput::Key(VK_ESCAPE);
          break;
        case Mod::Band: {
          // The band starts in the empty part of B's row, since a press on the label can start
          // dragging the node instead. It ends 20 pixels further right in C's row, which gives the
          // band some width as well as height.
          const CPoint from = frame.EmptyRowPoint(sample.b), to = frame.EmptyRowPoint(sample.c);
          TestInput::ButtonDownAt(TestInput::ScreenPoint(tree.m_hWnd, from));
          TestInput::MouseMoveAt(TestInput::ScreenPoint(tree.m_hWnd, CPoint(to.x + 20, to.y)));
          TestInput::ButtonUpAt(TestInput::ScreenPoint(tree.m_hWnd, CPoint(to.x + 20, to.y)));
          break;
        }
      }
    }
    const std::string events = log.Take();
    // The events are not compared for the rubber band and for cases whose text starts with
    // "shift"; their list is still checked. The choice goes by the text of the case, so rewording
    // one can switch its event check on or off.
    if (std::string(c.what) != "rubber band lists each row once" && std::string(c.what).rfind("shift", 0) != 0) {
      EXPECT_EQ(events, c.events) << c.what;
    }
    EXPECT_EQ(ListOf(tree), c.list) << c.what;
    if (c.locked) {
      // An empty list would not be enough for the locked case, as a plain click never fills it.
      // The native caret must not have moved either.
      EXPECT_EQ(tree.GetSelectedItem(), nullptr) << c.what;
    }
  }
}

}  // namespace
