// A `morvane run` script from outside: the input is the script's text, run by the host without add-ins on
// the sample documents copied into a folder of their own, every path the script names confined to that
// folder and the waits held to a budget, so the reader and the verbs run but touch nothing else.
// Contracts: the run ends with one of its statuses; the script file and everything beside the documents'
// folder are unchanged; every document the session says it opened or saved, picture it saved and file
// dialog answer it gave lies in the documents' folder; a failed run says why.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Run.h"

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

struct Sample {
  std::string name, bytes;
};

// The sample documents, read once.
const std::vector<Sample>& Samples() {
  static const auto* samples = [] {
    auto* read = new std::vector<Sample>;
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const std::filesystem::path folder = std::filesystem::path(root && *root ? root : MRV_FUZZ_SOURCE_DIR) /
                                         "resources" / "samples";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) read->push_back({entry.path().filename().string(), fuzz::ReadFile(entry.path())});
    fuzz::Require(!read->empty(), "the sample documents are found");
    return read;
  }();
  return *samples;
}

// Whether every path the session printed after one of its path-naming words lies in `folder`.
bool PathsInside(const std::string& printed, const std::string& folder) {
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    for (const char* word : {"opened ", "saved ", " saved to ", "file dialog -> ", "closed "}) {
      const size_t at = line.find(word);
      if (at == std::string::npos || (word[0] != ' ' && at != 0)) continue;
      if (line.compare(at + std::string(word).size(), folder.size() + 1, folder + "/") != 0) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Sample>& samples = Samples();
  ::unsetenv("DISPLAY");
  const fuzz::AllocationWatch watch(size, 1024, 64u << 20);
  const std::string documents = fuzz::FreshFolder("documents");
  for (const Sample& sample : samples)
    fuzz::WriteFile(documents + "/" + sample.name, reinterpret_cast<const uint8_t*>(sample.bytes.data()),
                    sample.bytes.size());
  const std::string scripts = fuzz::FreshFolder("script");
  const std::string script = fuzz::WriteFile(scripts + "/user.script", data, size);
  const std::vector<std::string> before = Sorted(fuzz::ListFolder(fuzz::Scratch()));

  morvane::RunOptions options;
  options.script = script;
  options.confine = documents;
  options.waitBudget = 2.0;
  std::ostringstream out, err;
  const int status = morvane::Run(options, out, err);

  fuzz::Require(status == 0 || status == 1 || status == 3, "the run ends with one of its statuses");
  fuzz::Require(PathsInside(out.str(), documents), "every path the session used lies in the documents' folder");
  fuzz::Require(status == 0 || err.str().rfind("morvane: ", 0) == 0, "a failed run says why");
  fuzz::Require(fuzz::ReadFile(script) == std::string(reinterpret_cast<const char*>(data), size),
                "the script is unchanged");
  fuzz::Require(fuzz::ListFolder(scripts).size() == 1, "nothing is written beside the script");
  fuzz::Require(Sorted(fuzz::ListFolder(fuzz::Scratch())) == before, "nothing is written beside the documents' folder");
  return 0;
}
