// The question before an operation is replaced: what each way of ending it stores.
#include <gtest/gtest.h>

#include "ConfirmDialog.h"
#include "EngineTestSupport.h"
#include "mvuRegistry.h"

#include "base/Registry.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

const char16_t* const kRoot = u"Software\\MrvEngineTests\\ConfirmDialog\\";
// The dialog gets the root and adds its own subkey; the tests read, write and delete this full
// key. A change to the subkey must be made here too.
const char16_t* const kKey = u"Software\\MrvEngineTests\\ConfirmDialog\\mvcMvAddinConfirmDialog";

// The defaults describe a setting that was not stored, which is what the decline and escape cases
// expect.
struct StoredSetting {
  bool present = false;
  int value = 0;
};

StoredSetting ReadSetting() {
  StoredSetting setting;
  setting.present = mvuReadRegistryDword(u"ShowConfirmDialog", setting.value, kKey);
  return setting;
}

TEST(ConfirmDialog, OnlyAConfirmationStoresTheCheckBox) {
  struct Case {
    const char* what;
    bool tick;
    int end;  // 3005 confirm, 3007 decline, 2 Escape or the close box
    bool proceeds;
    StoredSetting stored;
  } cases[] = {
      {"confirm with the box ticked", true, 3005, true, {true, 1}},
      {"confirm without it", false, 3005, true, {true, 0}},
      {"decline with the box ticked", true, 3007, false, {false, 0}},
      {"escape with the box ticked", true, 2, false, {false, 0}},
  };
  for (const Case& c : cases) {
    // The confirming cases leave a value behind; without this deletion the decline case would find
    // it, and the box could start out ticked.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
    ModalRunner::Reset();
    // The answer has to be queued before Ask, which returns only when the dialog has ended.
    ModalRunner::Expect([&](ModalContext& modal) {
      if (c.tick) modal.Click(3008);
      if (c.end == 2)
        modal.Cancel();
      else
        modal.Click(c.end);
    });
    Weldment::ConfirmDialog dialog(kRoot);
    EXPECT_EQ(dialog.Ask(enginetest::EngineResources()), c.proceeds) << c.what;
    EXPECT_EQ(dialog.GetConfirmed(), c.end == 3005 ? 1 : 0) << c.what;
    const StoredSetting stored = ReadSetting();
    EXPECT_EQ(stored.present, c.stored.present) << c.what;
    EXPECT_EQ(stored.value, c.stored.value) << c.what;
    // Despite the value's name, a stored 1 means that the question is no longer shown, and 0 that
    // it still is.
    EXPECT_EQ(dialog.IsSuppressed(), c.stored.value != 0) << c.what;
    EXPECT_EQ(ModalRunner::Failures(), 0) << c.what;
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
}

TEST(ConfirmDialog, ASettingOfAnotherTypeStillAsks) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
  // The text "1" under the right name must not count as a stored 1; the DWORD written below
  // replaces it and does.
  mvuWriteRegistryString(u"ShowConfirmDialog", u"1", kKey);
  EXPECT_FALSE(Weldment::ConfirmDialog(kRoot).IsSuppressed());
  mvuWriteRegistryDword(u"ShowConfirmDialog", 1, kKey);
  EXPECT_TRUE(Weldment::ConfirmDialog(kRoot).IsSuppressed());
  RegDeleteTreeW(HKEY_CURRENT_USER, kKey);
}

}  // namespace
