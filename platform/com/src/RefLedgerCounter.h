// The ledger's own count of one kind, for the COM layer's objects that a script makes and frees on almost
// every call: raised and lowered without the ledger's lock.
#pragma once

#include <atomic>

namespace com {

// The count RefLedger keeps for `kind`; it lasts as long as the process.
std::atomic<long>& RefLedgerCounterOf(const char* kind);

}  // namespace com
