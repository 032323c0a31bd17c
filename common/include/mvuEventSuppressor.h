// The set of host notifications a document wrapper has switched off while it runs an operation that
// would trigger them. Only registered notification numbers can be suppressed.
#pragma once

#include <map>

class mvuEventSuppressor {
 public:
  mvuEventSuppressor() = default;

  // Adds the number, not suppressed; a number already registered keeps its flag.
  void Register(int number);
  // False when the number is not registered (it stays unregistered).
  bool Suppress(int number);
  bool Resume(int number);
  void SuppressAll();
  void ResumeAll();
  // False for a number that is not registered.
  bool IsSuppressed(int number) const;

 private:
  std::map<int, bool> m_suppressed;
};
