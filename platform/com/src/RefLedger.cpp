// The live-object ledger: counts by kind under one lock, since objects may die on any thread.
#include "com/RefLedger.h"

#include "RefLedgerCounter.h"

#include <mutex>
#include <set>
#include <string_view>

namespace com {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// Looked up by a view of the kind: every COM object counts itself in and out, so no key is made per count.
// The counts are atomic so that a kind's own counter (RefLedgerCounterOf) may change outside the lock;
// an entry, once made, stays where it is.
using Ledger = std::map<std::string, std::atomic<long>, std::less<>>;

// Never destroyed: objects with static lifetime may still count themselves out during exit.
Ledger& Counts() {
  static auto* counts = new Ledger();
  return *counts;
}

// Under the lock. Objects mostly count themselves under one kind after another of the same, so the
// last kind's entry is tried first (a map's entries stay where they are).
std::atomic<long>& CountOf(const char* kind) {
  static Ledger::value_type* last = nullptr;
  const std::string_view key = kind ? kind : "?";
  if (last && last->first == key) return last->second;
  Ledger& counts = Counts();
  auto found = counts.find(key);
  if (found == counts.end()) found = counts.try_emplace(std::string(key)).first;
  last = &*found;
  return found->second;
}

}  // namespace

void RefLedger::Created(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  ++CountOf(kind);
}

void RefLedger::Destroyed(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  --CountOf(kind);
}

std::atomic<long>& RefLedgerCounterOf(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  return CountOf(kind);
}

long RefLedger::LiveCount() {
  std::lock_guard<std::mutex> hold(Lock());
  long total = 0;
  for (const auto& entry : Counts()) total += entry.second.load();
  return total;
}

long RefLedger::LiveCount(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  auto found = Counts().find(std::string_view(kind ? kind : "?"));
  return found == Counts().end() ? 0 : found->second.load();
}

RefLedger::Mark RefLedger::Snapshot() {
  std::lock_guard<std::mutex> hold(Lock());
  Mark mark;
  for (const auto& entry : Counts()) mark.emplace(entry.first, entry.second.load());
  return mark;
}

std::string RefLedger::LeaksSince(const Mark& start) {
  const Mark now = Snapshot();
  std::set<std::string> kinds;
  for (const auto& entry : now) kinds.insert(entry.first);
  for (const auto& entry : start) kinds.insert(entry.first);
  std::string report;
  for (const std::string& kind : kinds) {
    auto a = start.find(kind);
    auto b = now.find(kind);
    const long before = a == start.end() ? 0 : a->second;
    const long after = b == now.end() ? 0 : b->second;
    if (before == after) continue;
    const long diff = after - before;
    report += kind + ": " + std::to_string(diff > 0 ? diff : -diff) + (diff > 0 ? " more alive\n" : " fewer alive\n");
  }
  return report;
}

}  // namespace com
