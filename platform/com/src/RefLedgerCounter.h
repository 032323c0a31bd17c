// The ledger's own count of one kind, for the COM layer's objects that a script makes and frees on almost
// every call: raised and lowered without the ledger's lock, and by the thread's own share of it without a
// locked instruction at all.
#pragma once

#include <atomic>

namespace com {

// The count RefLedger keeps for `kind`; it lasts as long as the process.
std::atomic<long>& RefLedgerCounterOf(const char* kind);

// One thread's share of a kind's count: only its thread changes it, and the ledger adds it to the kind's
// count whenever it reads that. Trivially destructible, so that it can be asked after its thread's end
// began (an object freed by a static holder at exit): by then it is closed and the count is changed instead.
struct RefLedgerShare {
  std::atomic<long> count{0};
  bool closed = false;

  void Add(long delta, std::atomic<long>& whole) {
    if (closed)
      whole.fetch_add(delta);
    else
      count.store(count.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
  }
};

// The calling thread's share joins the kind's count; at the thread's end it leaves it, its count taken into
// the kind's and the share closed.
void RefLedgerJoin(const char* kind, RefLedgerShare& share);
void RefLedgerLeave(const char* kind, RefLedgerShare& share);

}  // namespace com
