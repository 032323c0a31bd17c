// The node base: value and time texts, time mode over a subtree, the child list.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"

namespace {

using treetest::CountingNode;

// One row of the table, run under both separators. The two texts differ only where a decimal
// separator is shown, so the time rows carry the same text twice.
struct NodeTextCase {
  const char* what;
  bool timeMode;
  double number;  // cost, or minutes in time mode
  bool overridden;
  const char16_t* point;  // text with "." as separator
  const char16_t* comma;  // the same with ","
};

// Seconds are cut, not rounded: 0.999 minutes are 59.94 seconds and show 59. Hours run on past a
// day, so 1500 minutes give 25:00:00.
TEST(TreeViewNode, ValueAndTimeTextsUnderEitherSeparator) {
  const NodeTextCase cases[] = {
      {"zero cost is shown", false, 0.0, false, u"[$0.00]", u"[$0,00]"},
      {"-1 means no cost", false, -1.0, false, u"", u""},
      {"below -1 no cost either", false, -3.0, false, u"", u""},
      {"-0.5 is still a cost", false, -0.5, false, u"[$-0.50]", u"[$-0,50]"},
      {"override mark after the number", false, 12.5, true, u"[$12.50*]", u"[$12,50*]"},
      {"minutes and seconds", true, 1.5, false, u"[00:01:30]", u"[00:01:30]"},
      {"seconds truncated", true, 0.999, false, u"[00:00:59]", u"[00:00:59]"},
      {"total hours past a day", true, 1500.0, false, u"[25:00:00]", u"[25:00:00]"},
      {"time override mark", true, 2.0, true, u"[00:02:00]*", u"[00:02:00]*"},
  };
  for (const char16_t* separator : {u".", u","}) {
    // Declared before the scope that is given it, hence destroyed after it.
    treetest::TestBridge bridge;
    bridge.units = std::make_shared<treetest::TestUnits>(separator);
    treetest::ServicesScope services(bridge);
    for (const NodeTextCase& c : cases) {
      // In time mode the node gets cost 0, so a text built from the cost instead of the minutes
      // would fail.
      CountingNode node(u"row", c.timeMode ? 0.0 : c.number);
      node.minutes = c.number;
      node.overridden = c.overridden;
      node.SetTimeMode(c.timeMode);
      // Old text in the buffer proves that the rows without a cost empty it rather than leave it
      // alone.
      CString text = u"stale";
      node.GetValueText(text);
      // With a CString on one side this compares text; two bare pointers would compare addresses.
      EXPECT_EQ(text, CString(separator == CString(u".") ? c.point : c.comma)) << c.what << " with " << (separator == CString(u".") ? "." : ",");
    }
  }
}

TEST(TreeViewNode, PlainBaseShowsZeroCostAndDefaults) {
  treetest::TestBridge bridge;
  treetest::ServicesScope services(bridge);
  TreeViewNode node(nullptr);
  CString text;
  node.GetValueText(text);
  EXPECT_EQ(text, u"[$0.00]");
  EXPECT_EQ(node.GetTimeText(), u"[00:00:00]");
  EXPECT_TRUE(node.CanRename());
  EXPECT_TRUE(node.IsValueEditable());
  EXPECT_FALSE(node.IsTimeEditable());
  EXPECT_EQ(node.GetMemberCount(), 1);
  // Unlike GetValueText, the base's GetEditText leaves the caller's text as it was.
  CString edit = u"kept";
  node.GetEditText(edit);
  EXPECT_EQ(edit, u"kept");
}

// No ServicesScope stands here, so cost 5 has no units to be written with and gives empty text,
// not a bare number.
TEST(TreeViewNode, WithoutUnitSystemNoCostTextIsMade) {
  CountingNode node(u"row", 5.0);
  CString text = u"stale";
  node.GetValueText(text);
  EXPECT_EQ(text, u"");
}

TEST(TreeViewNode, TimeModeReachesEveryDescendantAndChildListNeverOwns) {
  const int before = CountingNode::Alive();
  {
    // Nodes on the stack: a list that deleted its children would destroy them twice.
    CountingNode root(u"root"), folder(u"folder"), leaf(u"leaf"), deeper(u"deeper");
    root.AddChild(&folder);
    folder.AddChild(&leaf);
    leaf.AddChild(&deeper);
    root.SetTimeMode(true);
    for (TreeViewNode* node : {static_cast<TreeViewNode*>(&root), static_cast<TreeViewNode*>(&folder),
                               static_cast<TreeViewNode*>(&leaf), static_cast<TreeViewNode*>(&deeper)})
      EXPECT_TRUE(node->IsTimeMode());
    // The mode goes down from the node it is set on and not up, so the root keeps its own.
    folder.SetTimeMode(false);
    EXPECT_TRUE(root.IsTimeMode());
    EXPECT_FALSE(deeper.IsTimeMode());

    std::list<TreeViewNode*> children;
    root.GetChildren(children);
    ASSERT_EQ(children.size(), 1u);
    root.ClearChildren();
    EXPECT_FALSE(root.HasChildren());
    EXPECT_EQ(CountingNode::Alive(), before + 4);
  }
  {
    // A node deleted through the base leaves the nodes of its child list alive.
    auto* parent = new CountingNode(u"parent");
    CountingNode child(u"child");
    parent->AddChild(&child);
    delete static_cast<TreeViewNode*>(parent);
    EXPECT_EQ(CountingNode::Alive(), before + 1);
  }
  EXPECT_EQ(CountingNode::Alive(), before);
}

class OwnListNode : public TreeViewNode {
 public:
  OwnListNode() : TreeViewNode(nullptr) {}
  // Source and target are one list here; clearing the target before copying would lose both
  // children.
  void FillOwn() { GetChildren(m_children); }
};

TEST(TreeViewNode, GetChildrenIntoItsOwnListLeavesItAlone) {
  OwnListNode node;
  TreeViewNode a(nullptr), b(nullptr);
  node.AddChild(&a);
  node.AddChild(&b);
  node.FillOwn();
  EXPECT_EQ(node.GetChildCount(), 2);
}

}  // namespace
