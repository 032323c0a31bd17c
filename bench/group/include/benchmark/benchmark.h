// The benchmark library's header as a source of a program holding several benchmarks sees it (found before
// the library's own through the member's include path). Every source registers its cases at static
// initialisation, and one program holds every member's: a member is compiled with RegisterBenchmarkInternal
// defined as MrvDeferRegistration, which holds its cases back, and the program's entry registers only the
// chosen member's before calling that member's own (renamed) main, so a run sees one benchmark as before.
#pragma once

#pragma push_macro("RegisterBenchmarkInternal")
#undef RegisterBenchmarkInternal
#include_next <benchmark/benchmark.h>
#pragma pop_macro("RegisterBenchmarkInternal")

namespace mrv::benchgroup {
benchmark::internal::Benchmark* Defer(const char* member, benchmark::internal::Benchmark* registered);
}

#ifdef MRV_BENCH_GROUP_MEMBER
namespace benchmark::internal {
[[maybe_unused]] inline Benchmark* MrvDeferRegistrationOf(const char* member, Benchmark* registered) {
  return ::mrv::benchgroup::Defer(member, registered);
}
}  // namespace benchmark::internal
// The member's name is read where a case registers, not here: members compiled in one batch include this
// header once, each under its own MRV_BENCH_GROUP_MEMBER.
#define MrvDeferRegistration(registered) MrvDeferRegistrationOf(MRV_BENCH_GROUP_MEMBER, registered)
#endif
