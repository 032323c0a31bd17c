// Hands out numbered default names ("Cut 1", "Cut 2", ...) per name prefix, and keeps the counters with
// the costing data so that numbering goes on after the document is reopened.
#pragma once

#include <map>

#include "base/CString.h"
#include "mvuSerializableInterface.h"

class mvuIDGenerator : public mvuSerializableInterface {
 public:
  explicit mvuIDGenerator(bool startAtOne);

  // The first number of a prefix is 1 (start-at-one) or 0; each later call adds 1. Case counts.
  int NextNumber(const CString& prefix);
  // prefix + " " + NextNumber(prefix).
  CString NextName(const CString& prefix);
  void Remove(const CString& prefix);

  // The flag, the number of prefixes, then each prefix and its last number in ascending order.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  // Takes the stored flag and adds the stored counters; a prefix already counted keeps its number.
  mvuStreamReader& Read(mvuStreamReader& reader) override;

 private:
  struct OrdinalLess {
    bool operator()(const CString& a, const CString& b) const { return a.Compare(b) < 0; }
  };

  std::map<CString, int, OrdinalLess> m_counters;
  bool m_startAtOne;
};
