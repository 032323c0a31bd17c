// mrvregsvr: registers or unregisters an in-process server, as an installer does on Windows: loads the
// library and runs its DllRegisterServer (or DllUnregisterServer with -u). The keys go to the registry
// store the environment names (MRV_REGISTRY_DIR). No shell is involved.
//
//   mrvregsvr [-u] <library>...
//
// Exit 0 when every library was (un)registered; 1 when one could not be loaded, has no such export or
// its export failed (named on stderr with the result); 2 on bad usage. --help prints the usage.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com/Unknown.h"

namespace {

const char kUsage[] = "usage: mrvregsvr [-u] <library>...\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  std::vector<std::string> libraries;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "-u") == 0)
      unregister = true;
    else if (argv[i][0] == '-')
      return Usage();
    else
      libraries.emplace_back(argv[i]);
  }
  if (libraries.empty()) return Usage();
  const char* exportName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  int failed = 0;
  for (const std::string& library : libraries) {
    // A bare name would be searched for on the library path: only the library named is loaded.
    if (library.find('/') == std::string::npos) {
      std::fprintf(stderr, "mrvregsvr: %s: give the library's path\n", library.c_str());
      ++failed;
      continue;
    }
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "mrvregsvr: %s: cannot be loaded: %s\n", library.c_str(), dlerror());
      ++failed;
      continue;
    }
    auto run = reinterpret_cast<HRESULT (*)()>(dlsym(handle, exportName));
    if (!run) {
      std::fprintf(stderr, "mrvregsvr: %s: no %s\n", library.c_str(), exportName);
      ++failed;
    } else if (const HRESULT hr = run(); FAILED(hr)) {
      std::fprintf(stderr, "mrvregsvr: %s: %s failed (0x%08X)\n", library.c_str(), exportName,
                   static_cast<unsigned>(hr));
      ++failed;
    } else {
      std::printf("%s: %s\n", library.c_str(), unregister ? "unregistered" : "registered");
    }
    // Servers stay loaded until the program ends: their objects may have registered exit work.
  }
  return failed == 0 ? 0 : 1;
}
