// What the pane's box tests share: the English language module, the fake bridge, a parent window,
// fixed-advance text, and a log of the events a box raises.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "NeutralEngine.h"
#include "PaneServices.h"
#include "ResourceManagerInterface.h"
#include "UnitSystemInterface.h"
#include "base/CString.h"
#include "costingDelegateDefine.h"
#include "mvuTextHelpers.h"
#include "mvuVec3d.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

#include "PaneFakes.h"

namespace panetest {

inline CString PaneModulePath() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::filesystem::path base =
      root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return CString::FromUtf8((base / "resources/lang/english/EstimatePaneResU.mrvres").string());
}

// One test's surroundings: the language module, the bridge's services, a parent window and fixed-advance
// text (7 x 14) unless the test asks for real fonts.
class PaneEnvironment {
 public:
  explicit PaneEnvironment(bool realFonts = false) {
    if (realFonts)
      mrv::ui::TextMeasure::SetRealFonts();
    else
      mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
    CString error;
    module = mrv::res::LoadResourceModule(PaneModulePath(), &error);
    EXPECT_NE(module, nullptr) << error.ToUtf8();
    bridge.taskpaneModule = module;
    Weldment::SetPaneServices(&bridge);
    mrv::mfc::ModalRunner::Reset();
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 900, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  ~PaneEnvironment() {
    ::DestroyWindow(parent.Detach());
    Weldment::SetPaneServices(nullptr);
    mrv::res::FreeResourceModule(module);
    mrv::ui::TestInput::Reset();
    mrv::mfc::ModalRunner::Reset();
    mrv::ui::TextMeasure::SetRealFonts();
  }
  PaneEnvironment(const PaneEnvironment&) = delete;
  PaneEnvironment& operator=(const PaneEnvironment&) = delete;

  CString Text(UINT id) const { return mvuLoadString(module, id); }

  PaneBridge bridge;
  HINSTANCE module = nullptr;
  CWnd parent;
};

// Records the events a box raises, as "Name" or "Name(args)".
class EventLog {
 public:
  std::vector<std::string> entries;

  void Watch(costingDelegateDefine::delegate<void()>& event, const std::string& name) {
    event += std::make_pair(iTap(name), &Tap::Fire);
  }
  void Watch(costingDelegateDefine::delegate<void(int)>& event, const std::string& name) {
    event += std::make_pair(iTap(name), &Tap::FireInt);
  }
  void Watch(costingDelegateDefine::delegate<void(int, int)>& event, const std::string& name) {
    event += std::make_pair(iTap(name), &Tap::FireIntInt);
  }
  void Watch(costingDelegateDefine::delegate<void(bool)>& event, const std::string& name) {
    event += std::make_pair(iTap(name), &Tap::FireBool);
  }
  void Watch(costingDelegateDefine::delegate<void(const mvuVec3d&)>& event, const std::string& name) {
    event += std::make_pair(iTap(name), &Tap::FireVec);
  }
  void Clear() { entries.clear(); }

 private:
  struct Tap {
    EventLog* log;
    std::string name;
    void Fire() { log->entries.push_back(name); }
    void FireInt(int a) { log->entries.push_back(name + "(" + std::to_string(a) + ")"); }
    void FireIntInt(int a, int b) {
      log->entries.push_back(name + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
    }
    void FireBool(bool a) { log->entries.push_back(name + (a ? "(true)" : "(false)")); }
    void FireVec(const mvuVec3d& v) {
      log->entries.push_back(name + "(" + std::to_string(static_cast<int>(v.X())) + "," +
                             std::to_string(static_cast<int>(v.Y())) + "," + std::to_string(static_cast<int>(v.Z())) +
                             ")");
    }
  };
  Tap* iTap(const std::string& name) { return &m_taps.emplace_back(Tap{this, name}); }
  std::deque<Tap> m_taps;
};

// Texts a box's getter of a length, cost or percentage refuses: each is told once, naming the field, and
// reads as the refused number (a leading-number reading took "12abc" as 12 and "-" as 0).
inline constexpr const char16_t* kRefusedTypedTexts[] = {u"12abc", u"-",   u".",    u"1e400", u"1,000.50",
                                                         u"-5",    u"",    u"  ",   u"+",     u"12 34"};

// Types each refused text into `edit` and checks that `read` refuses and tells it once, naming `field`.
template <class Read>
void ExpectTypedTextsRefused(PaneEnvironment& env, CWnd* edit, const CString& field, Read read) {
  for (const char16_t* text : kRefusedTypedTexts) {
    edit->SetWindowText(text);
    env.bridge.engine->notifications.clear();
    EXPECT_EQ(read(), -1.0) << CString(text).ToUtf8();
    ASSERT_EQ(env.bridge.engine->notifications.size(), 1u) << CString(text).ToUtf8();
    EXPECT_EQ(env.bridge.engine->notifications[0].text.Find(field), 0) << env.bridge.engine->notifications[0].text.ToUtf8();
  }
}

}  // namespace panetest
