// The live-object ledger: counts by kind under one lock, since objects may die on any thread.
#include "com/RefLedger.h"

#include <mutex>
#include <set>

namespace com {

namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// Never destroyed: objects with static lifetime may still count themselves out during exit.
RefLedger::Mark& Counts() {
  static auto* counts = new RefLedger::Mark();
  return *counts;
}

}  // namespace

void RefLedger::Created(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  ++Counts()[kind ? kind : "?"];
}

void RefLedger::Destroyed(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  --Counts()[kind ? kind : "?"];
}

long RefLedger::LiveCount() {
  std::lock_guard<std::mutex> hold(Lock());
  long total = 0;
  for (const auto& entry : Counts()) total += entry.second;
  return total;
}

long RefLedger::LiveCount(const char* kind) {
  std::lock_guard<std::mutex> hold(Lock());
  auto found = Counts().find(kind ? kind : "?");
  return found == Counts().end() ? 0 : found->second;
}

RefLedger::Mark RefLedger::Snapshot() {
  std::lock_guard<std::mutex> hold(Lock());
  return Counts();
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
