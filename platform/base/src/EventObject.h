// The kernel object behind an event handle: manual-reset events stay signalled until reset,
// auto-reset events release one wait and reset themselves.
#pragma once

#include "base/Handle.h"

namespace mrv {

class EventObject : public KernelObject {
 public:
  EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}
  bool IsSignalled() const override { return m_signalled; }
  void OnWaitSatisfied() override {
    if (!m_manualReset) m_signalled = false;
  }

  const bool m_manualReset;
  bool m_signalled;  // guarded by KernelLock()
};

}  // namespace mrv
