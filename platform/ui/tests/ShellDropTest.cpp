// Drop handles: counting and reading the dropped paths, cut to the caller's buffer, freed once, and
// delivered only to a window that accepts files.
#include <gtest/gtest.h>

#include "ui/ShellDrop.h"
#include "ui/WinUser.h"

TEST(DragQueryFileW, CountsAndReadsThePathsIntoTheCallersBuffer) {
  const int before = mrv::ui::LiveDropHandles();
  HDROP drop = mrv::ui::CreateDropHandle({u"/a/first.mrvcts", u"/b/second"});
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileW(drop, 0, nullptr, 0), 15u);  // length without the terminator
  WCHAR buffer[32] = {};
  EXPECT_EQ(DragQueryFileW(drop, 1, buffer, 32), 9u);
  EXPECT_EQ(CString(buffer), CString(u"/b/second"));
  WCHAR small[5] = {u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(DragQueryFileW(drop, 0, small, 5), 4u);  // cut, always terminated
  EXPECT_EQ(CString(small), CString(u"/a/f"));
  EXPECT_EQ(DragQueryFileW(drop, 2, buffer, 32), 0u);
  EXPECT_EQ(DragQueryFileW(drop, 0, buffer, 0), 0u);
  DragFinish(drop);
  EXPECT_EQ(mrv::ui::LiveDropHandles(), before);
  // A freed or forged handle reads as nothing and frees nothing.
  EXPECT_EQ(DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
  DragFinish(drop);
  DragFinish(nullptr);
}

TEST(DragQueryFileW, DropsReachOnlyWindowsThatAcceptFiles) {
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const int before = mrv::ui::LiveDropHandles();
  EXPECT_EQ(mrv::ui::DropFiles(window, {u"/x"}), 0);
  EXPECT_EQ(mrv::ui::LiveDropHandles(), before);  // nothing made, nothing left over
  DragAcceptFiles(window, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  mrv::ui::DropFiles(window, {u"/x"});
  // The static control does not finish the drop: the handle stays until its receiver frees it.
  EXPECT_EQ(mrv::ui::LiveDropHandles(), before + 1);
  DragAcceptFiles(window, FALSE);
  EXPECT_FALSE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  DestroyWindow(window);
}
