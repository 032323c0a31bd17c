// Told when a watched costing template file is written: the current costed part, or else the current
// assembly, is costed again with the new template data. Notifications arrive on the user-interface
// thread (the watcher delivers through a window of that thread).
#pragma once

#include "mvuDirectoryChangeHandler.h"

namespace Weldment {

class TemplateFilesHandler : public mvuDirectoryChangeHandler {
 public:
  void OnFileModified(const CString& fileName) override;
};

}  // namespace Weldment
