// Carries directory change records to the thread that delivers them to the listeners.
#pragma once

#include "base/WinTypes.h"

struct mvuDirChangeNotification;

class mvuDelayedNotifier {
 public:
  // Records travel as this message, the record pointer in the second parameter.
  static constexpr UINT kNotificationMessage = 0x8400;

  virtual ~mvuDelayedNotifier() = default;
  // Queues the record for delivery and takes ownership; false when it could not be queued (the record
  // is then freed here).
  virtual bool PostNotification(mvuDirChangeNotification* notification) = 0;
};
