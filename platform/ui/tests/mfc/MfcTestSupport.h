// Shared fixtures of the class-layer tests: two tiny control classes ("MfcTestButton" clicks like a push
// button and keeps a check state; "MfcTestEdit" takes the focus and reports EN_SETFOCUS/EN_KILLFOCUS/
// EN_CHANGE), a message log, layouts built in code, and a fixture that turns modal-runner failures into
// test failures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CodePage.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/mfc/AfxDefs.h"
#include "ui/res/ResourceDefs.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/DialogLayout.h"

namespace mfctest {

struct Logged {
  std::string who;
  UINT msg;
  WPARAM wParam;
  bool operator==(const Logged&) const = default;
};

std::vector<Logged>& Log();
void RegisterControls();

inline mrv::res::DialogItem Item(const char16_t* cls, int id, DWORD style, const char16_t* title = u"",
                                 short x = 5, short y = 5, short cx = 40, short cy = 12) {
  mrv::res::DialogItem item;
  item.className = cls;
  item.id = static_cast<DWORD>(id);
  item.style = style | WS_CHILD;
  item.title = title;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

inline mrv::res::DialogLayout Layout(DWORD style, std::vector<mrv::res::DialogItem> items,
                                     const char16_t* caption = u"Test") {
  mrv::res::DialogLayout layout;
  layout.style = style;
  layout.caption = caption;
  layout.cx = 200;
  layout.cy = 100;
  layout.items = std::move(items);
  return layout;
}

// Modal-runner failures fail the test; every test starts with an empty runner.
class MfcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterControls();
    Log().clear();
    mrv::ui::TestInput::Reset();
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::SetFailureHandler(
        [](const CString& message) { ADD_FAILURE() << mrv::Utf16ToUtf8(message.str()); });
  }
  void TearDown() override {
    EXPECT_EQ(mrv::mfc::ModalRunner::Pending(), 0u) << "scripts left unused";
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::SetFailureHandler(nullptr);
  }
};

}  // namespace mfctest
