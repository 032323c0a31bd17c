// The entry of a program holding the benchmarks of one library set: `<program> <benchmark> [options]` runs
// that benchmark source alone, with its own main and only its own cases registered. Compiled once for
// every such program; each links its own table of members.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>  // bench/group/include: declares Defer
#include "BenchGroup.h"

namespace mrv::benchgroup {
namespace {
std::map<std::string, std::vector<std::unique_ptr<benchmark::internal::Benchmark>>>& Deferred() {
  static std::map<std::string, std::vector<std::unique_ptr<benchmark::internal::Benchmark>>> deferred;
  return deferred;
}
}  // namespace

benchmark::internal::Benchmark* Defer(const char* member, benchmark::internal::Benchmark* registered) {
  Deferred()[member].emplace_back(registered);
  return registered;
}
}  // namespace mrv::benchgroup

int main(int argc, char** argv) {
  using mrv::benchgroup::Member;
  const Member* members = mrv::benchgroup::kMembers;
  const Member* const end = members + mrv::benchgroup::kMemberCount;
  const Member* chosen = nullptr;
  for (const Member* m = members; m != end; ++m) {
    if (argc > 1 && std::strcmp(argv[1], m->name) == 0) chosen = m;
  }
  if (chosen == nullptr) {
    std::fprintf(stderr, "usage: %s <benchmark> [benchmark options]; benchmarks here:", argv[0]);
    for (const Member* m = members; m != end; ++m) std::fprintf(stderr, " %s", m->name);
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
