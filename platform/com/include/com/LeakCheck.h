// Test support (GoogleTest programs only): a fixture that fails a test which leaves alive an object
// counted in the RefLedger, and a counted IUnknown object whose references tests can watch.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "com/RefLedger.h"
#include "com/Unknown.h"

namespace com {

class LeakCheckedTest : public ::testing::Test {
 public:
  // Passes when no kind has more alive than at SetUp; otherwise names what is still alive. Fewer alive is
  // no leak of this test: objects an earlier test left (a cache, a window kept for the process) may go
  // during it, and which test that is depends on the order the tests run in.
  ::testing::AssertionResult NoLeaks() const {
    std::string leaks;
    const RefLedger::Mark now = RefLedger::Snapshot();
    for (const auto& [kind, alive] : now) {
      const auto before = m_start.find(kind);
      const long more = alive - (before == m_start.end() ? 0 : before->second);
      if (more > 0) leaks += kind + ": " + std::to_string(more) + " more alive\n";
    }
    if (leaks.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "objects left alive:\n" << leaks;
  }

 protected:
  void SetUp() override { m_start = RefLedger::Snapshot(); }
  void TearDown() override { EXPECT_TRUE(NoLeaks()); }

 private:
  RefLedger::Mark m_start;
};

// An object with one interface and a visible count, starting at 1 (the creator's reference).
class CountedObject final : public IUnknown {
 public:
  static CountedObject* Create() { return new CountedObject(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IUnknown::kIID) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (left == 0) delete this;
    return left;
  }
  ULONG Count() const { return m_ref; }

 private:
  CountedObject() = default;
  ~CountedObject() = default;
  std::atomic<ULONG> m_ref{1};
  RefLedger::Token m_token{"CountedObject"};
};

}  // namespace com
