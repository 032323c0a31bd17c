// The entry of a program holding the benchmarks of one library set: `<program> <benchmark> [options]` runs
// that benchmark source alone, with its own main and only its own cases registered.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>  // bench/group/include: declares Defer
#include "BenchGroupMembers.h"  // generated: MRV_BENCH_GROUP_MEMBERS(X), X(name) for each member

namespace mrv::benchgroup {
namespace {
std::map<std::string, std::vector<std::unique_ptr<benchmark::internal::Benchmark>>>& Deferred() {
  static std::map<std::string, std::vector<std::unique_ptr<benchmark::internal::Benchmark>>> deferred;
  return deferred;
}

struct Member {
  const char* name;
  int (*main)(int, char**);
};
}  // namespace

benchmark::internal::Benchmark* Defer(const char* member, benchmark::internal::Benchmark* registered) {
  Deferred()[member].emplace_back(registered);
  return registered;
}
}  // namespace mrv::benchgroup

#define MRV_BENCH_GROUP_DECLARE(name) int MrvBenchMain_##name(int, char**);
MRV_BENCH_GROUP_MEMBERS(MRV_BENCH_GROUP_DECLARE)
#undef MRV_BENCH_GROUP_DECLARE

int main(int argc, char** argv) {
  using mrv::benchgroup::Member;
#define MRV_BENCH_GROUP_ENTRY(name) Member{#name, &MrvBenchMain_##name},
  static const Member members[] = {MRV_BENCH_GROUP_MEMBERS(MRV_BENCH_GROUP_ENTRY)};
#undef MRV_BENCH_GROUP_ENTRY
  const Member* chosen = nullptr;
  for (const Member& m : members) {
    if (argc > 1 && std::strcmp(argv[1], m.name) == 0) chosen = &m;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s <benchmark> [benchmark options]; benchmarks here:", argv[0]);
    for (const Member& m : members) std::fprintf(stderr, " %s", m.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  // The others' cases stay unregistered and are freed at exit.
  for (auto& registered : mrv::benchgroup::Deferred()[chosen->name]) {
    benchmark::internal::RegisterBenchmarkInternal(registered.release());
  }
  std::vector<char*> args{argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  args.push_back(nullptr);
  return chosen->main(static_cast<int>(args.size()) - 1, args.data());
}
