// Replays a corpus through a fuzz target's entry function without libFuzzer: each argument is a file or
// a folder of files. Built in the normal build, so CI runs every checked-in input through the same
// checks the fuzzer runs. A group's program holds several targets and takes "--target <name>" first.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

#ifdef MRV_FUZZ_REPLAY_GROUP
#include "ReplayEntries.h"
#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#endif

int main(int argc, char** argv) {
  int first = 1;
#ifdef MRV_FUZZ_REPLAY_GROUP
  int (*entry)(const uint8_t*, size_t) = nullptr;
  if (argc > 2 && std::string(argv[1]) == "--target") {
    for (const auto& known : fuzz::ReplayEntries())
      if (known.name == argv[2]) entry = known.entry;
    first = 3;
  }
  if (!entry) {
    std::fprintf(stderr, "usage: %s --target <name> <file or folder>... (targets:", argv[0]);
    for (const auto& known : fuzz::ReplayEntries()) std::fprintf(stderr, " %s", known.name.c_str());
    std::fprintf(stderr, ")\n");
    return 1;
  }
#else
  int (*entry)(const uint8_t*, size_t) = &LLVMFuzzerTestOneInput;
#endif
  std::vector<std::filesystem::path> inputs;
  for (int i = first; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      inputs.push_back(arg);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  for (const auto& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
    entry(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
