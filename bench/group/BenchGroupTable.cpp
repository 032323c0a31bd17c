// The members of one benchmark program, by name, for the entry all such programs share (BenchGroupMain.cpp).
#include "BenchGroup.h"
#include "BenchGroupMembers.h"  // generated: MRV_BENCH_GROUP_MEMBERS(X), X(name) for each member

#define MRV_BENCH_GROUP_DECLARE(name) int MrvBenchMain_##name(int, char**);
MRV_BENCH_GROUP_MEMBERS(MRV_BENCH_GROUP_DECLARE)
#undef MRV_BENCH_GROUP_DECLARE

namespace mrv::benchgroup {
#define MRV_BENCH_GROUP_ENTRY(name) Member{#name, &MrvBenchMain_##name},
const Member kMembers[] = {MRV_BENCH_GROUP_MEMBERS(MRV_BENCH_GROUP_ENTRY)};
#undef MRV_BENCH_GROUP_ENTRY
const int kMemberCount = sizeof(kMembers) / sizeof(kMembers[0]);
}  // namespace mrv::benchgroup
