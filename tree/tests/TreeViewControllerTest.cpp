// The tree dialogs' controller: images by name through the bridge, locked clicks passed on, nothing asked
// of the resource manager once it is gone.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "TreeViewController.h"

#include "ui/TestInput.h"
#include "ui/mfc/ModalRunner.h"

namespace {

// Binds itself on construction but does not unbind on destruction. The event holds its address, so
// a listener must be removed before the event can be raised after its death.
struct Listener {
  explicit Listener(TreeViewController& controller, bool removeSelf = false)
      : controller(controller), removeSelf(removeSelf) {
    controller.LockedClick += std::make_pair(this, &Listener::OnLocked);
  }
  void OnLocked() {
    ++calls;
    // Unbinds while the event is still being raised, which checks that the handler list tolerates
    // removal in the middle of a call.
    if (removeSelf) controller.LockedClick -= std::make_pair(this, &Listener::OnLocked);
  }
  TreeViewController& controller;
  bool removeSelf;
  int calls = 0;
};

TEST(TreeViewController, LockedClicksArePassedOnAndImagesComeByName) {
  mrv::ui::TestInput::Reset();
  treetest::TestBridge bridge;
  auto icon = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  bridge.resources->images[u"body"] = std::make_shared<treetest::TestImage>(u"body", icon);
  treetest::ServicesScope services(bridge);
  treetest::FixedTextScope fixedText;
  // Kept outside the block so that the count survives the controller and can be compared after its
  // destruction.
  int requestsAfter = 0;
  {
    treetest::TreeFrame frame;
    frame.tree->ShowWindow(SW_HIDE);  // the controller's own tree takes the clicks
    // Declared after the frame, so the controller and its tree are destroyed while the parent
    // window still exists.
    TreeViewController controller(nullptr);
    mvcTreeView& tree = controller.GetTree();
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 100), &frame.frame, 1002);
    tree.Initialize();
    auto* root = new treetest::CountingNode(u"root");
    root->image = u"body";
    auto* unknown = new treetest::CountingNode(u"unknown");
    unknown->image = u"no such image";
    tree.InsertRootNode(root);
    tree.InsertNode(unknown, root);
    tree.Expand(tree.GetNodeItem(root), TVE_EXPAND);
    CRect text;
    tree.GetItemRect(tree.GetNodeItem(root), &text, TRUE);
    // Both rows are probed at the same offset and with the same part number. What differs is the
    // image name: "body" is in the bridge's map, while the other name yields null and so leaves
    // nothing to hit.
    EXPECT_TRUE(tree.HitNodeText(tree.GetNodeItem(root), CPoint(text.left + 4, text.CenterPoint().y), 2));
    tree.GetItemRect(tree.GetNodeItem(unknown), &text, TRUE);
    EXPECT_FALSE(tree.HitNodeText(tree.GetNodeItem(unknown), CPoint(text.left + 4, text.CenterPoint().y), 2));

    Listener first(controller, true), second(controller);
    tree.Lock();
    // The rectangle still belongs to the "unknown" row, so the click lands on a real label, and
    // the null selection checked below shows that the lock held.
    mrv::ui::TestInput::Click(tree.m_hWnd, CPoint(text.left + 20, text.CenterPoint().y));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    mrv::ui::TestInput::Reset();
    mrv::ui::TestInput::Click(tree.m_hWnd, CPoint(text.left + 20, text.CenterPoint().y));
    EXPECT_EQ(first.calls, 1);  // it unbound itself
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    controller.LockedClick -= std::make_pair(&second, &Listener::OnLocked);
    requestsAfter = bridge.resources->requests;
  }
  // The controller, its tree and the frame are gone by now; an equal count means their destruction
  // requested no image.
  EXPECT_EQ(bridge.resources->requests, requestsAfter);
}

TEST(TreeViewController, WithoutBridgeTheRegistrationMessageAndNoIcons) {
  mrv::mfc::ModalRunner::Reset();
  // No services are held in this test, and the constructor itself shows the message, so the answer
  // must be queued first. Pending falling from 1 to 0 proves that it appeared.
  mrv::mfc::ModalRunner::Expect([](mrv::mfc::ModalContext& context) { context.Answer(IDOK); });
  TreeViewController controller(nullptr);
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
  mrv::mfc::ModalRunner::Reset();
}

}  // namespace
