// The current resource module: per-library states, the thread's active state, and CString::LoadString.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "base/CString.h"
#include "base/Module.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"
#include "ResTestData.h"

namespace {

// Both modules define string 101 with different texts, so a test reads from the text which module
// was searched. Each test loads them anew and gives its references back.
class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    m_main = mrv::res::LoadResourceModule(restest::DataPath("main.mrvres"));
    m_other = mrv::res::LoadResourceModule(restest::DataPath("other.mrvres"));
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check the
    // handles again.
    ASSERT_TRUE(m_main && m_other);
  }
  void TearDown() override {
    mrv::res::FreeResourceModule(m_main);
    mrv::res::FreeResourceModule(m_other);
  }

  static CString Loaded(UINT id) {
    CString text(u"stale");
    return text.LoadString(id) ? text : CString(u"<none:" + text + u">");
  }

  HINSTANCE m_main = nullptr;
  HINSTANCE m_other = nullptr;
};

// The exception leaves while the guard is alive, so only the guard's destructor, run by stack
// unwinding, can put the previous state back.
void ThrowUnder(AFX_MODULE_STATE* state) {
  AFX_MANAGE_STATE(state);
  throw std::runtime_error("passing through");
}

}  // namespace

TEST(AfxGetStaticModuleState, OneForAllFilesOfALibrary) {
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  EXPECT_EQ(static_cast<void*>(state), restest::StaticModuleStateFromOtherFile());
  // The address of a function compiled into this binary identifies the module the state must
  // belong to.
  EXPECT_EQ(state->m_hCurrentInstanceHandle, mrv::GetModuleOfAddress(reinterpret_cast<const void*>(&ThrowUnder)));
  EXPECT_NE(state, AfxGetAppModuleState());
}

TEST_F(Modules, LoadStringFollowsTheCurrentModule) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The static state outlives this test, so the handle changed in it has to be put back by hand at
  // the end.
  const HINSTANCE saved = AfxGetResourceHandle();
  AfxSetResourceHandle(m_main);
  EXPECT_EQ(Loaded(101), u"Hello from main");
  AfxSetResourceHandle(m_other);
  EXPECT_EQ(Loaded(101), u"Hello from other");
  EXPECT_EQ(Loaded(3051), u"<none:>");  // missing: false and empty
  AfxSetResourceHandle(saved);
}

TEST_F(Modules, GuardRestoresTheModuleWhenAnExceptionPasses) {
  AFX_MODULE_STATE outer(m_main);
  AFX_MODULE_STATE inner(m_other);
  AFX_MANAGE_STATE(&outer);
  EXPECT_THROW(ThrowUnder(&inner), std::runtime_error);
  // The active state must be the very object set before the call, not merely one with the same
  // module.
  EXPECT_EQ(AfxGetModuleState(), &outer);
  EXPECT_EQ(AfxGetResourceHandle(), m_main);
  EXPECT_EQ(Loaded(101), u"Hello from main");
  {
    AFX_MANAGE_STATE(&inner);
    EXPECT_EQ(AfxGetInstanceHandle(), m_other);
    EXPECT_EQ(Loaded(101), u"Hello from other");
  }
  EXPECT_EQ(Loaded(101), u"Hello from main");
}

TEST_F(Modules, SettingNoStateMeansTheProgramsState) {
  AFX_MODULE_STATE state(m_main);
  AFX_MODULE_STATE* previous = AfxSetModuleState(&state);
  // Setting a state returns the one it replaces. No guard is used in this test, so the caller
  // restores the first one itself.
  EXPECT_EQ(AfxSetModuleState(nullptr), &state);
  EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
  AfxSetModuleState(previous);
}

// With one active state for the whole program, one thread would read the other's text. Each thread
// sets its own and loads the string 2000 times.
TEST_F(Modules, TwoThreadsWithDifferentActiveStates) {
  AFX_MODULE_STATE first(m_main);
  AFX_MODULE_STATE second(m_other);
  AFX_MODULE_STATE* before = AfxGetModuleState();
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  auto run = [&](AFX_MODULE_STATE* state, const char16_t* expected) {
    AFX_MANAGE_STATE(state);
    // Counted only after the guard has set the state, so passing the wait below proves that both
    // states are set.
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();  // both states active at once
    for (int i = 0; i < 2000; ++i) {
      if (Loaded(101) != expected) ++wrong;
    }
  };
  std::thread a(run, &first, u"Hello from main");
  std::thread b(run, &second, u"Hello from other");
  a.join();
  b.join();
  // Wrong texts are only counted in the threads and judged here, after both have been joined.
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(AfxGetModuleState(), before);
}

TEST_F(Modules, AfxFindResourceHandleSearchesCurrentThenOwn) {
  AFX_MODULE_STATE state(m_other);  // the library's own module
  AFX_MANAGE_STATE(&state);
  AfxSetResourceHandle(m_main);  // the current (language) module
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(200), RT_DIALOG), m_main);  // both have it: current wins
  // The current module lacks this resource, so the search goes on to the state's own module.
  EXPECT_EQ(AfxFindResourceHandle(u"ONLYOTHER", u"TXT"), m_other);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(999), RT_DIALOG), m_main);  // nowhere: the current one
}
