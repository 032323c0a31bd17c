// The clock behind message times and timers. Programs run on real time; tests switch to a manual clock
// and advance it, which makes due WM_TIMER messages available in due order the next time a queue is read.
#pragma once

#include "base/WinTypes.h"

namespace mrv::ui {

class PLATFORM_API TestClock {
 public:
  // Manual: the time stands at `startMs` until Advance moves it. Real time: milliseconds since first use.
  static void SetManual(bool manual, DWORD startMs = 0);
  static bool IsManual();
  // Moves the manual clock forward and wakes every waiting queue so due timers are seen.
  static void Advance(DWORD ms);
  // Milliseconds on the current clock (the time stamp of messages and the TIMERPROC argument).
  static DWORD Now();
};

}  // namespace mrv::ui
