// One registry file: its tree kept in memory, re-read when another process has committed a change, and
// every change written back at once - atomically, and merged with other writers under a file lock.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "RegistryTree.h"
#include "base/WinTypes.h"

namespace mrv {

class RegistryStore {
 public:
  RegistryStore(std::string path, unsigned fileMode);

  // The store for a file, made on first use and kept for the process's life (open keys point at it).
  static RegistryStore& ForPath(const std::string& path, unsigned fileMode);
  static void DropAllCaches();
  static void FailNextRename();

  // Runs `read` on the file's current contents; within a RegistryReadBatch, on the contents the batch's
  // first read of this file found current.
  LONG Query(const std::function<LONG(const RegistryKeyNode& root)>& read);
  // Runs `change` on the contents as they are on disk under the writers' lock; when it succeeds and sets
  // `changed`, the result is written before the lock is given back.
  LONG Modify(const std::function<LONG(RegistryKeyNode& root, bool& changed)>& change);

  // A number that changes whenever the contents Query answers with change (looked for as Query looks);
  // 0 when the file could not be looked at. Never the same for two different contents of any store.
  uint64_t Generation();

  const std::string& Path() const { return m_path; }

 private:
  // Brings m_root up to the file. Fails only when the file could not be looked at for want of resources.
  LONG Refresh(bool haveFileLock);
  void SetAside(const std::string& why);
  LONG WriteFile(const std::string& image);
  int LockFile();

  const std::string m_path;
  const unsigned m_fileMode;
  std::mutex m_lock;  // guards everything below; held across a whole query or change
  RegistryKeyNode m_root;
  uint64_t m_stamp = 0;  // 0: no file
  uint64_t m_generation = 0;  // see Generation(); 0 until the contents are first looked at
  uint64_t m_checkedBatch = 0;  // the read batch whose first read last checked the file (0: none)
  bool m_loaded = false;
  bool m_reportedUnreadable = false;
  bool m_damagedInPlace = false;  // a damaged file stayed where it is: writes would destroy it
};

}  // namespace mrv
