// What the costing-data record targets share: the record tests' setting (host, bridge over the real
// template store, engine project, part document), set up once and kept for the life of the process, and
// the files in the private temporary folder a damaged record must not leave behind.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "EngineFactories.h"
#include "FakePartDocument.h"
#include "FuzzSupport.h"

#include "base/TempFiles.h"

namespace fuzz {

class RecordSetting : public recordtest::RecordTest {
 public:
  RecordSetting() { SetUp(); }
  void TestBody() override {}
  Weldment::PartInterface* Part() { return part.get(); }
  Weldment::WeldmentPrj* Project() { return project.get(); }
};

inline RecordSetting& TheRecordSetting() {
  static RecordSetting* setting = [] {
    Scratch();
    setenv("MRV_SOURCE_DIR", MRV_FUZZ_SOURCE_DIR, 0);
    // The real custom operation kinds first: the first registration of a kind wins, so the records' operations
    // are read by the engine's own readers, not the tests' recording ones.
    Weldment::RegisterCustomOperations();
    auto* made = new RecordSetting();
    // Its destructor removes the setting's scratch folder.
    std::atexit([] { delete &TheRecordSetting(); });
    return made;
  }();
  return *setting;
}

inline std::vector<std::string> PrivateTemporaryFiles() {
  std::vector<std::string> names;
  std::error_code error;
  const std::string folder = mrv::GetPrivateTempFolder().ToUtf8();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().string());
  return names;
}

}  // namespace fuzz
