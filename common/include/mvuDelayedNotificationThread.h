// Delivers directory change records on one process-wide notification thread shared by every instance.
#pragma once

#include "mvuDelayedNotifier.h"

class mvuDelayedNotificationThread : public mvuDelayedNotifier {
 public:
  mvuDelayedNotificationThread();
  ~mvuDelayedNotificationThread() override;

  bool PostNotification(mvuDirChangeNotification* notification) override;

  // The shared thread's identifier (0 when none runs), for tests.
  static DWORD SharedThreadId();

 private:
  HANDLE m_hStartedEvent = nullptr;
};
