// Delivers directory change records on the thread that set up the first watch, through one hidden
// window shared by every instance in the process.
#pragma once

#include "mvuDelayedNotifier.h"
#include "ui/WinUserTypes.h"

class mvuDelayedNotificationWindow : public mvuDelayedNotifier {
 public:
  mvuDelayedNotificationWindow();
  ~mvuDelayedNotificationWindow() override;

  bool PostNotification(mvuDirChangeNotification* notification) override;

  // The shared window (null when there is none), for tests.
  static HWND SharedWindow();
};
