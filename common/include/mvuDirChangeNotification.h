// One directory change on its way from the watcher's worker to the delivering thread. The record keeps
// its delaying handler alive, so a record still queued after its watch ended is dropped, never delivered
// to freed memory.
#pragma once

#include <memory>

#include "base/CString.h"
#include "base/WinTypes.h"

class mvuDelayedDirectoryChangeHandler;

struct mvuDirChangeNotification {
  enum Kind {
    FileAdded = 1,
    FileRemoved = 2,
    FileModified = 3,
    FileRenamed = 4,
    ReadChangesError = 5,
    WatchStarted = 6,
    WatchStopped = 7,
  };

  std::shared_ptr<mvuDelayedDirectoryChangeHandler> m_pHandler;
  int m_nKind = -1;
  CString m_strFileName1;
  CString m_strFileName2;
  DWORD m_dwError = 0;
  int m_nRelativePathStart = 0;
};
