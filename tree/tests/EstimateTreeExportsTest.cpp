// The library's entry points and service holders: views made and freed through the real exports.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "TreeViewCreators.h"
#include "WeldmentTreeViewInterface.h"

#include "ui/mfc/ModalRunner.h"

namespace {

// A view of the smallest kind: a child window of the parent; counts its lives.
class TestView : public Weldment::WeldmentTreeViewInterface {
 public:
  // The counter is a function-local static reached by reference, so the constructor and destructor
  // change the same integer the tests read. It starts at 0 and is shared by the whole program,
  // which means a view left alive by one test would shift the counts of the next.
  static int& Alive() {
    static int alive = 0;
    return alive;
  }
  explicit TestView(CWnd* parent) {
    ++Alive();
    m_window = ::CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent ? parent->m_hWnd : nullptr,
                                 nullptr, nullptr, nullptr);
  }
  // Lowers the count and nothing else: m_window is not destroyed here. The first test expects the
  // window to be gone once the destroy export returns.
  ~TestView() override { --Alive(); }
  HWND GetWindow() override { return m_window; }
  void SuspendUpdates() override {}
  void ResumeUpdates() override {}
  void* GetSelectedItem() override { return nullptr; }
  void RebuildTree() override {}
  void UpdateForEntity(const std::vector<CString>&) override {}
  void SetTreeOption(bool) override {}

  // Has the shape of a creator callback. The view comes from new, and the tests hand it back
  // through the destroy exports instead of deleting it themselves.
  static Weldment::WeldmentTreeViewInterface* Make(CWnd* parent) { return new TestView(parent); }

 private:
  HWND m_window = nullptr;
};

// Puts TestView behind both view kinds for one test and restores the earlier creators at scope
// exit, also when an ASSERT leaves the test early.
class CreatorsScope {
 public:
  CreatorsScope() {
    Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Part, &TestView::Make);
    Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Assembly, &TestView::Make);
  }
  ~CreatorsScope() {
    Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Part, m_part);
    Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Assembly, m_assembly);
  }

 private:
  // These initializers run before the constructor body, so they read the creators that were
  // registered before TestView replaced them. Moving the reads into the body after the
  // registrations would save TestView::Make instead.
  Weldment::TreeViewCreator m_part = Weldment::GetTreeViewCreator(Weldment::TreeViewKind::Part);
  Weldment::TreeViewCreator m_assembly = Weldment::GetTreeViewCreator(Weldment::TreeViewKind::Assembly);
};

// Created on the first call and reused by the later tests, so GetParent can be compared with a
// stable handle.
HWND Parent() {
  static HWND parent = ::CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  return parent;
}

// The services are shared between the two view kinds: with two views alive, destroying one must
// leave the unit system and draw item set, and the holders return to null when the count goes from
// 1 to 0.
TEST(mrvCreateWeldmentTreeView, DestroyingOneViewKeepsTheServicesBothReleaseThem) {
  CreatorsScope creators;
  treetest::TestBridge bridge;
  Weldment::WeldmentTreeViewInterface* part = mrvCreateWeldmentTreeView(Parent(), &bridge);
  Weldment::WeldmentTreeViewInterface* assembly = mrvCreateAssemblyTreeView(Parent(), &bridge);
  ASSERT_NE(part, nullptr);
  ASSERT_NE(assembly, nullptr);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 2);
  EXPECT_EQ(GetUnitSystem(), bridge.units);
  EXPECT_EQ(GetResourceManager(), bridge.resources);
  EXPECT_EQ(GetDrawItem(), bridge.drawItem);
  EXPECT_EQ(mrv::tree::GetBridge(), &bridge);
  // The handle is read before the destroy call because the view pointer must not be used
  // afterwards.
  HWND partWindow = part->GetWindow();
  EXPECT_EQ(::GetParent(partWindow), Parent());

  mrvDestroyWeldmentTreeView(part);
  EXPECT_FALSE(::IsWindow(partWindow));
  EXPECT_EQ(TestView::Alive(), 1);
  EXPECT_EQ(GetUnitSystem(), bridge.units);
  EXPECT_EQ(GetDrawItem(), bridge.drawItem);

  mrvDestroyAssemblyTreeView(assembly);
  EXPECT_EQ(TestView::Alive(), 0);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 0);
  EXPECT_EQ(GetUnitSystem(), nullptr);
  EXPECT_EQ(GetResourceManager(), nullptr);
  EXPECT_EQ(GetWeldmentPrj(), nullptr);
  EXPECT_EQ(GetDrawItem(), nullptr);
  EXPECT_EQ(mrv::tree::GetBridge(), nullptr);
}

TEST(mrvCreateWeldmentTreeView, ForeignNullOrOtherKindPointersChangeNothing) {
  CreatorsScope creators;
  treetest::TestBridge bridge;
  Weldment::WeldmentTreeViewInterface* part = mrvCreateWeldmentTreeView(Parent(), &bridge);
  ASSERT_NE(part, nullptr);
  // A view on the stack, unknown to the create export. A destroy call that accepted it would
  // delete an object that did not come from new.
  TestView foreign(nullptr);
  mrvDestroyWeldmentTreeView(nullptr);
  mrvDestroyWeldmentTreeView(&foreign);
  mrvDestroyAssemblyTreeView(part);  // a part view handed to the assembly's destroy
  EXPECT_EQ(mrv::tree::LiveViewCount(), 1);
  EXPECT_EQ(GetUnitSystem(), bridge.units);
  EXPECT_TRUE(::IsWindow(part->GetWindow()));
  mrvDestroyWeldmentTreeView(part);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 0);
}

TEST(mrvCreateWeldmentTreeView, SecondCreateRefreshesTheServicesAndNoCreatorMeansNoView) {
  CreatorsScope creators;
  treetest::TestBridge first, second;
  Weldment::WeldmentTreeViewInterface* a = mrvCreateWeldmentTreeView(Parent(), &first);
  Weldment::WeldmentTreeViewInterface* b = mrvCreateWeldmentTreeView(Parent(), &second);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 2);
  // The latest create wins: the holders point at the second bridge although the first view is
  // still alive.
  EXPECT_EQ(GetUnitSystem(), second.units);
  EXPECT_EQ(mrv::tree::GetBridge(), &second);
  mrvDestroyWeldmentTreeView(a);
  mrvDestroyWeldmentTreeView(b);

  // Clears the Part creator after both views are gone. The destructor of the creators scope puts
  // the earlier one back.
  Weldment::RegisterTreeViewCreator(Weldment::TreeViewKind::Part, nullptr);
  EXPECT_EQ(mrvCreateWeldmentTreeView(Parent(), &first), nullptr);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 0);
  EXPECT_EQ(GetUnitSystem(), nullptr);  // nothing held for a view that was not made
  // The assembly creator is still registered here, so the null result comes from the null bridge.
  EXPECT_EQ(mrvCreateAssemblyTreeView(Parent(), nullptr), nullptr);
  EXPECT_EQ(mrv::tree::LiveViewCount(), 0);
}

TEST(GetBridgeOrWarn, WithoutBridgeTheRegistrationMessageIsShown) {
  mrv::mfc::ModalRunner::Reset();
  CString shown;
  // The answer has to be queued before the call, since the message is modal and is answered while
  // GetBridgeOrWarn runs. Pending() being 0 afterwards shows that the queued answer was used.
  mrv::mfc::ModalRunner::Expect([&shown](mrv::mfc::ModalContext& context) {
    shown = context.Record().text;
    context.Answer(IDOK);
  });
  EXPECT_EQ(mrv::tree::GetBridgeOrWarn(), nullptr);
  EXPECT_EQ(shown, u"Usually this message indicates problem with Costing registration.");
  EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u);
  mrv::mfc::ModalRunner::Reset();
}

}  // namespace
