// Saving a part configuration's record: 1, 7 and 50 bodies whose record is short, with the embedded reduced
// copy of a multibody template of 200 custom operations (the configuration's template is named by its
// working path, so each save opens it, reduces it and writes the copy's bytes). Next to it, measured in
// the same run: the bare SQLite backup of the same template file into memory and its serialisation, the
// least a copy of the template's bytes costs. Reported: the save time, the ratio to the bare copy, the
// record's bytes and the embedded copy's bytes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BodyInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "RatebookStore.h"
#include "WeldmentTemplateInterface.h"
#include "mvuSerializableInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "../engine/tests/FakeBridge.h"
#include "NeutralBody.h"
#include "com/MemoryStream.h"
#include "BenchClock.h"

namespace {

using Clock = std::chrono::steady_clock;
using mrv::bench::Seconds;

// A body that only writes a short record (class kind, name, total), as a costed body does at least.
class BenchBody : public NeutralBody, public mvuSerializableInterface {
 public:
  BenchBody(Weldment::ConfigurationData*, const mvuPersistentID& id) : m_id(id) {}
  // The three figures are constants that agree with each other, 10 + 2.5 = 12.5, and match what
  // AddBodies writes into the summary for each body.
  double GetTotalCost(bool, CString*) override { return 12.5; }
  double GetMaterialCost() override { return 10; }
  double GetManufacturingCost() override { return 2.5; }
  const mvuPersistentID& GetPersistentId() override { return m_id; }
  int32_t GetClassKind() override { return 1; }
  int32_t GetBodyType() override { return 1; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    writer << 1 << CString(u"Body") << 12.5;
    return writer;
  }
  // Takes nothing from the stream, so the three values put there by Write stay unread.
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }

 private:
  mvuPersistentID m_id;
};

Weldment::BodyInterface* MakeBody(Weldment::ConfigurationData* configuration, const mvuPersistentID& id) {
  return new BenchBody(configuration, id);
}
void DestroyBody(Weldment::BodyInterface* body) { delete body; }
// The source is ignored: apart from the id, every BenchBody answers alike, so a new one under the
// given id serves as the copy.
Weldment::BodyInterface* CopyBody(Weldment::BodyInterface*, Weldment::ConfigurationData* configuration,
                                  const mvuPersistentID& id) {
  return new BenchBody(configuration, id);
}

class StoreBridge : public FakeBridge {
 public:
  // The manager is handed back to RatebookStore_Destroy rather than deleted, once the last shared
  // pointer to it goes.
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), RatebookStore_Destroy};
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

// The surroundings the runs share: a temporary folder, a template file in it and the bridge
// registered for the process. The folder and all it holds go when this object is destroyed.
struct Setting {
  std::string folder;
  std::string templatePath;
  StoreBridge bridge;

  Setting() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-config-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    std::filesystem::create_directories(folder + "/run");
    // XDG_RUNTIME_DIR is expected to be open to its owner alone, so the permissions are replaced,
    // not added to.
    std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    setenv("MRV_REGISTRY_DIR", (folder + "/reg").c_str(), 1);
    Weldment::SetProcessBridge(&bridge);
    Weldment::BodyFactory::Instance().Register(Weldment::BodyTypeEnum::MachiningBody, &MakeBody, &DestroyBody,
                                               &CopyBody);
    templatePath = folder + "/shop.mrvctc";
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    // Gives 200 rows costing 1 to 200; each row is built afresh, so nothing carries over from the
    // one before.
    for (int id = 1; id <= 200; ++id) {
      Weldment::CustomOperationInfo row;
      row.name.Format(u"Operation %d", id);
      row.type = 0;
      row.cost = id;
      multibody->SetCustomOperation(row);
    }
    multibody->SaveAs(CString::FromUtf8(templatePath), false, true);
  }
  // The process-wide pointer is cleared first, because the bridge it points to is a member and
  // dies right after this body.
  ~Setting() {
    Weldment::SetProcessBridge(nullptr);
    std::filesystem::remove_all(folder);
  }
};

// Built on the first call and kept until the program exits, so the template is written once and
// its making never falls inside a timed section.
Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// The configuration's bodies come from a body summary, as when a document is read.
void AddBodies(Weldment::ConfigurationData& configuration, int count) {
  CComPtr<MemoryStream> stream = MemoryStream::Create();
  {
    mvuStreamWriter writer(stream);
    // The leading 15 is written ahead of the count because the reading side calls ReadVersion
    // before it hands the stream to ReadBodySummary.
    writer << 15 << count;
    for (int i = 0; i < count; ++i) {
      // Only the fourth value, the index, differs between bodies: with a count of 7 it runs from 0
      // to 6.
      writer << 1 << 1 << 4 << i << 12.5 << 10.0 << 2.5 << CString() << CString() << CString() << CString()
             << CString();
    }
  }
  const std::vector<uint8_t>& bytes = stream->Bytes();
  CComPtr<MemoryStream> input = MemoryStream::Create(bytes.data(), bytes.size());
  mvuStreamReader reader(input);
  reader.ReadVersion();
  configuration.ReadBodySummary(reader);
}

// Copies the file's database into memory and returns its serialised size; the bytes themselves are
// thrown away, since only the time and the length matter.
size_t BareBackupBytes(const std::string& path) {
  sqlite3* file = nullptr;
  sqlite3* memory = nullptr;
  sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_open(":memory:", &memory);
  sqlite3_backup* backup = sqlite3_backup_init(memory, "main", file, "main");
  // A page count of -1 copies all remaining pages in a single step.
  sqlite3_backup_step(backup, -1);
  // The backup must be finished before either connection is closed, as SQLite refuses to close one
  // that still has a backup open.
  sqlite3_backup_finish(backup);
  sqlite3_int64 size = 0;
  // With flags of 0 SQLite allocates a fresh buffer for the bytes, which is why sqlite3_free
  // follows and why the allocation counts towards the baseline.
  unsigned char* bytes = sqlite3_serialize(memory, "main", &size, 0);
  sqlite3_free(bytes);
  sqlite3_close(memory);
  sqlite3_close(file);
  return static_cast<size_t>(size);
}

// Builds one configuration per run, outside the loop, then times the bare copy and the save in
// turn within each iteration, so both meet the same state of the machine.
void BM_SaveConfiguration(benchmark::State& state) {
  Setting& setting = TheSetting();
  const int bodies = static_cast<int>(state.range(0));
  Weldment::ConfigurationData configuration(1, nullptr);
  AddBodies(configuration, bodies);
  configuration.GetWorkingTemplatePath() = CString::FromUtf8(setting.templatePath);
  double baseline = 0;
  double total = 0;
  int rounds = 0;
  size_t recordBytes = 0;
  size_t bareBytes = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    bareBytes = BareBackupBytes(setting.templatePath);
    baseline += Seconds(start);
    start = Clock::now();
    // A new stream each round keeps the record size that of one save instead of a growing sum.
    CComPtr<MemoryStream> stream = MemoryStream::Create();
    {
      mvuStreamWriter writer(stream);
      configuration.Write(writer);
    }
    // Read after the writer's scope has closed, so whatever its destructor does is part of the
    // save time.
    total += Seconds(start);
    recordBytes = stream->Bytes().size();
    ++rounds;
  }
  state.counters["bare_ms"] = rounds ? baseline / rounds * 1e3 : 0;
  // Both sums cover the same number of rounds, so their quotient equals the ratio of the means:
  // 0.06 s over 0.02 s gives 3, whatever the round count.
  state.counters["ratio_to_bare"] = baseline > 0 ? total / baseline : 0;
  state.counters["record_bytes"] = static_cast<double>(recordBytes);
  state.counters["template_bytes"] = static_cast<double>(bareBytes);
  // Opened once more after the loop, purely to learn the size of the reduced copy; if the cast
  // fails, that counter is left out of the report.
  std::unique_ptr<TemplateInterface> opened =
      setting.bridge.manager->OpenTemplate(2, CString::FromUtf8(setting.templatePath));
  if (auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(opened.get())) {
    state.counters["reduced_bytes"] = static_cast<double>(multibody->ExportUsedDataToBuffer({}).size());
  }
}

}  // namespace

BENCHMARK(BM_SaveConfiguration)
    ->Arg(1)
    ->Arg(7)
    ->Arg(50)
    ->ArgNames({"bodies"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(mrvbench::Rounds(20))
    ->Repetitions(mrvbench::Rounds(5));

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
