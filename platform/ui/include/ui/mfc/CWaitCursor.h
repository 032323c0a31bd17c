// The wait cursor as a process-wide nesting counter that tests can read: each CWaitCursor (or
// BeginWaitCursor) adds one level for its lifetime, and the hourglass shows while the count is above 0.
#pragma once

#include "base/Platform.h"

class PLATFORM_API CWaitCursor {
 public:
  CWaitCursor() { Begin(); }
  ~CWaitCursor() { End(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore() {}

  static void Begin();
  // Never goes below 0 (an unmatched End is ignored).
  static void End();
  static int Depth();
};
