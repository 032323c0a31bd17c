// What every fuzz target shares: a private scratch folder that stands in for the user's folders, files
// written from the input, and the contracts checked after each input (a file unchanged, nothing left
// behind, no allocation beyond a stated multiple of the input). A broken contract aborts with its name,
// so libFuzzer keeps the input and the replay driver fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// <TMPDIR>/mrv-fuzz-XXXXXX, made on first use. The private temporary folder (XDG_RUNTIME_DIR) and the
// registry (MRV_REGISTRY_DIR) are pointed inside it, so a target never touches the user's own files.
const std::string& Scratch();
// The folder <Scratch>/<name>, made empty.
std::string FreshFolder(const std::string& name);
std::string WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::string ReadFile(const std::string& path);
std::vector<std::string> ListFolder(const std::string& path);

// Aborts, naming the broken contract, when `condition` is false.
void Require(bool condition, const char* contract);

// The allocation contract: no single allocation above perInputByte x inputSize + floor while this
// input runs (every malloc under a sanitizer, every operator new otherwise). An allocation above it
// aborts at once, before its memory is touched.
// Watches from construction to destruction, so that libFuzzer's own buffers between inputs are not held
// to it.
class AllocationWatch {
 public:
  AllocationWatch(size_t inputSize, uint64_t perInputByte, uint64_t floor);
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
};

}  // namespace fuzz
