// Scratch folders and contract checks for the fuzz targets, and the allocation watch behind them.
#include "FuzzSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MRV_FUZZ_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MRV_FUZZ_SANITIZER_HOOKS 1
#endif
#endif

#if MRV_FUZZ_SANITIZER_HOOKS
// The sanitizers' allocator hook (clang and gcc runtimes both have it; gcc ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace fuzz {

namespace {

std::atomic<uint64_t> g_limit{0};  // 0: not watching
std::atomic<size_t> g_inputSize{0};

void Note(size_t size) {
  const uint64_t limit = g_limit.load(std::memory_order_relaxed);
  if (limit == 0 || size <= limit) return;
  g_limit.store(0);  // the report itself may allocate
  std::fprintf(stderr, "mrv-fuzz: contract broken: an allocation of %zu bytes from %zu input bytes (limit %llu)\n",
               size, g_inputSize.load(), static_cast<unsigned long long>(limit));
  std::fflush(stderr);
  std::abort();
}

#if MRV_FUZZ_SANITIZER_HOOKS
void MallocHook(const volatile void*, size_t size) { Note(size); }
void FreeHook(const volatile void*) {}
#endif

std::string MakeScratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mrv-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mrv-fuzz: no scratch folder");
    std::abort();
  }
  const std::string run = pattern + "/run";
  mkdir(run.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("MRV_REGISTRY_DIR", (pattern + "/reg").c_str(), 1);
#if MRV_FUZZ_SANITIZER_HOOKS
  __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
#endif
  // The folder goes when the process ends normally; a crash leaves it for the input to be studied.
  static std::string* kept = new std::string(pattern);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(*kept, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& Scratch() {
  static const std::string* folder = new std::string(MakeScratch());
  return *folder;
}

std::string FreshFolder(const std::string& name) {
  const std::string path = Scratch() + "/" + name;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  std::filesystem::create_directories(path, ignored);
  return path;
}

std::string WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Require(static_cast<bool>(out), "the scratch folder takes the input file");
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* item = readdir(dir)) {
      const std::string name = item->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

void Require(bool condition, const char* contract) {
  if (condition) return;
  std::fprintf(stderr, "mrv-fuzz: contract broken: %s\n", contract);
  std::fflush(stderr);
  std::abort();
}

AllocationWatch::AllocationWatch(size_t inputSize, uint64_t perInputByte, uint64_t floor) {
  (void)Scratch();  // installs the hooks before the first input is read
  g_inputSize.store(inputSize);
  g_limit.store(uint64_t(inputSize) * perInputByte + floor);
}

AllocationWatch::~AllocationWatch() { g_limit.store(0); }

}  // namespace fuzz

#if !MRV_FUZZ_SANITIZER_HOOKS
// These replace the global operators for the whole program, so malloc and free pair up by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Without a sanitizer the watch sees what C++ allocates; the C libraries' own buffers are bounded by the
// same checks that bound ours.
void* operator new(size_t size) {
  fuzz::Note(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif
