// The live-object ledger: counts by kind under one lock, since objects may die on any thread.
#include "com/RefLedger.h"

#include "RefLedgerCounter.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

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

// The threads' shares of a kind's count (RefLedgerShare), under the lock; never destroyed, as the counts.
using Shares = std::map<std::string, std::vector<RefLedgerShare*>, std::less<>>;
Shares& SharesOf() {
  static auto* shares = new Shares();
  return *shares;
}

// Under the lock: the kind's count with its threads' shares.
long WholeCount(const std::string& kind, const std::atomic<long>& count) {
  long total = count.load();
  const Shares& shares = SharesOf();
  if (auto found = shares.find(kind); found != shares.end())
    for (const RefLedgerShare* share : found->second) total += share->count.load(std::memory_order_relaxed);
  return total;
}

}  // namespace

void RefLedgerJoin(const char* kind, RefLedgerShare& share) {
  std::lock_guard<std::mutex> hold(Lock());
  CountOf(kind);
  SharesOf()[kind ? kind : "?"].push_back(&share);
}

void RefLedgerLeave(const char* kind, RefLedgerShare& share) {
  std::lock_guard<std::mutex> hold(Lock());
  std::vector<RefLedgerShare*>& shares = SharesOf()[kind ? kind : "?"];
  shares.erase(std::remove(shares.begin(), shares.end(), &share), shares.end());
  CountOf(kind) += share.count.load(std::memory_order_relaxed);
  share.count.store(0, std::memory_order_relaxed);
  share.closed = true;
}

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
  for (const auto& entry : Counts()) total += WholeCount(entry.first, entry.second);
  return total;
}

long RefLedger::LiveCount(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  auto found = Counts().find(std::string_view(kind ? kind : "?"));
  return found == Counts().end() ? 0 : WholeCount(found->first, found->second);
}

RefLedger::Mark RefLedger::Snapshot() {
  std::lock_guard<std::mutex> hold(Lock());
  Mark mark;
  for (const auto& entry : Counts()) mark.emplace(entry.first, WholeCount(entry.first, entry.second));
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
