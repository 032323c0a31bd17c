// The costing data of a machined part saved and loaded: a part of N blocks (1, 5, 20; two holes and a pocket
// each, on block stock) costed on the samples' template through the real bridge and engine; the part wrapper
// writes its stream in its handler of the host's save notification and a new wrapper reads it back, each body
// with its features, setups and template copy. Against the floor of that work (ratio_to_record_floor): the
// same bytes through the host's storage stream and the record writer's or reader's bare calls; and against
// writing the same bytes to a bare memory stream, or reading them back from one (ratio_to_memory).
//
// The part wrapper keeps the memory its record was written into for the next save of its document, and the
// floor keeps its own likewise: written into fresh memory at each save, a one-body record (345 KB) grew
// through 128, 256 and 512 KB blocks, each faulted in and copied into, half of the save (225-560 us a save,
// 14-22x; now 55-85 us, 3.7-4.1x). What the save does above its floor is the bodies' own records: each body's
// summary rows, its features and its template copy (a reduced database, made once for a usage and copied
// for each body).
//
// The save's growth is read from saves made after the caches were written over (cold_save_ms), as a user's
// save follows other work. In the warm loop a one-body save finds its record in the caches, while at 20
// bodies the record, the host's stream and the document's copy of it (7 MB each) cannot stay there: warm,
// the save grew n^1.24-1.30 and the floor writing the same bytes n^1.3-1.6, which is the caches' size, not
// the save's. Cold, the save took 250-365 us at one body and 2.4-3.6 ms at 20 (n^0.68-0.82, some 110-180 us
// a body after the first), the floor n^0.9-1.0. The warm save's time is printed beside it (save_ms).
//
// A load opens SQLite databases the record floor leaves out: the body's template in the template folders and
// the reduced copy of it that the record carries, written to a temporary file and checked before anything of
// the read is kept (a copy comes out of a document from anywhere). A fresh open reads the template's schema
// (36 tables, 31 indexes, 26 triggers, stored as UTF-16) and checks its pages: callgrind put 78% of a one-body
// load's instructions under the two opens, 59% in SQLite's schema read. The bodies of one read share both, so
// at 20 bodies they are a small part. The load is therefore judged against the floor of the whole read
// (ratio_to_read_floor): the record floor, plus the bare SQLite calls of each distinct template file the read
// opens, the copy's bytes written to a new file first; the record floor alone is printed beside it
// (times_record_floor).
//
// Both template files are the same from one load to the next, and neither is opened and checked again:
// - The template manager keeps the read connection of a closed template file and hands it to the next open
//   of the same file while the file's stamp (device, inode, size, times) and SQLite's data version are those
//   it was checked under. The floor's folder-template part is the stat, PRAGMA data_version and the version
//   row on a connection opened and checked once before the rounds.
// - The check of a copy depends on its bytes alone, and the same copy comes with every part made from one
//   template version: the process keeps the last few copies that passed, and a copy equal to one of them
//   (compared whole, never by a hash) is written to its new file without being opened again; a body opens it
//   only when it has no other template (this part's body has the folder's). After the first round the floor's
//   copy is the new file written plus its bytes compared with a kept image of their own (templates_opened
//   counts the first round's).
// What the load does above that floor is the work itself: the store's opener's own checks of the template
// (the kind's header row, the table list, the protected-copy test of the file's first bytes), the engine's
// read of the record's bodies and features, and the copy's new file. Opening the copy from memory
// (sqlite3_deserialize, then the same checks) took 0.1-0.25 ms less than from its file on a first sight of
// the bytes, but the check would no longer be the template manager's own, and the body goes on working from
// the copy's file: it is the template the body reopens when it has no other.
//
// The bodies' own read above that: each body's copy is most often the previous body's, and is now compared
// where the host's stream holds it (no buffer zeroed and filled, no hash over it first); the block and plate
// previews of a body measure its tessellation once between them; the template row, asked some twenty times
// a body (the units of each costing option looked up, the number format), is read once per template within
// the read, as is whether the stored template path lies in the template folders; the program's own file is
// no longer read from /proc at each look-up of a module's folder. Runs taken in turn with the previous build
// on a busy machine: Load/5 9.6x (7.9-10.4, 850-930 us a body) before, 7.3x (6.8-8.5, 605-715 us) after;
// Load/20 5.2-5.7x before, 3.2x after.
//
// Above the floor's system calls the load's opens once made about 150 more at one body (392 against 243):
// each file was searched twice for a protected copy's archive (70 KB read from its tail each time), and
// each statement of the open's checks took and dropped the file's lock on its own. A plain database is now
// told by its first bytes, once per open, and the checks share one lock: 298.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BodyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "MachiningBodyInterface.h"
#include "MachinedSampleTemplate.h"
#include "PartDoc.h"
#include "WeldmentPrj.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "BenchPartHost.h"
#include "com/Stream.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/TestModelBuilder.h"
#include "BenchClock.h"
#include "BenchRounds.h"

namespace {

using benchparthost::BenchAddin;
using benchparthost::BenchSink;
typedef std::chrono::steady_clock Clock;
using mrv::bench::Seconds;

constexpr long kTemplateFoldersPreference = 77;

std::vector<uint8_t> StoredBytes(Morvhost::HostDocument* document) {
  auto& streams = document->Description().streams;
  auto it = streams.find("WELDMENT_STORAGE");
  return it == streams.end() ? std::vector<uint8_t>() : it->second;
}

enum class Storage { Save, Load };

// The distinct embedded template copies in a stored record: each is an SQLite file image after its size.
std::vector<std::vector<uint8_t>> TemplateCopies(const std::vector<uint8_t>& stored) {
  static constexpr char kMagic[] = "SQLite format 3";
  std::vector<std::vector<uint8_t>> copies;
  auto at = stored.begin();
  while ((at = std::search(at, stored.end(), kMagic, kMagic + sizeof kMagic)) != stored.end()) {
    const size_t offset = static_cast<size_t>(at - stored.begin());
    int32_t size = 0;
    if (offset >= 4) std::memcpy(&size, stored.data() + offset - 4, sizeof size);
    if (size <= 0 || offset + static_cast<size_t>(size) > stored.size()) {
      ++at;
      continue;
    }
    std::vector<uint8_t> copy(at, at + size);
    if (std::find(copies.begin(), copies.end(), copy) == copies.end()) copies.push_back(std::move(copy));
    at += size;
  }
  return copies;
}

// What opening a template for reading costs at least: the bare SQLite calls of one check of the file. The
// connection is handed back open (null when the check failed).
sqlite3* OpenChecked(const std::string& path) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr)) == SQLITE_OK;
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr)) == SQLITE_OK;
  for (const char* sql : {"PRAGMA quick_check(1);", "SELECT version FROM Template;"}) {
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
         sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
  }
  if (!ok) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

bool OpenAndCheck(const std::string& path) {
  sqlite3* db = OpenChecked(path);
  sqlite3_close(db);
  return db != nullptr;
}

// Column 0 of the first row; false when there is none.
bool ReadFirst(sqlite3* db, const char* sql, sqlite3_int64& value) {
  sqlite3_stmt* statement = nullptr;
  const bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
  if (ok) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return ok;
}

// What reopening a file read and checked before costs at least, on the connection kept from that check:
// the file's stamp against the one of the check, SQLite's data version (whether another connection
// committed since), and the version row.
struct KeptCheck {
  sqlite3* db = nullptr;
  struct stat stamp {};
  sqlite3_int64 dataVersion = 0;
};

bool ReadKept(const std::string& path, const KeptCheck& kept) {
  struct stat now {};
  sqlite3_int64 dataVersion = 0, version = 0;
  return kept.db && stat(path.c_str(), &now) == 0 && now.st_dev == kept.stamp.st_dev &&
         now.st_ino == kept.stamp.st_ino && now.st_size == kept.stamp.st_size &&
         now.st_mtim.tv_sec == kept.stamp.st_mtim.tv_sec && now.st_mtim.tv_nsec == kept.stamp.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == kept.stamp.st_ctim.tv_sec && now.st_ctim.tv_nsec == kept.stamp.st_ctim.tv_nsec &&
         ReadFirst(kept.db, "PRAGMA data_version;", dataVersion) && dataVersion == kept.dataVersion &&
         ReadFirst(kept.db, "SELECT version FROM Template;", version);
}

// The copy's bytes into a new file, as the read makes it: created exclusively and written once. Writing
// over the file of the last round instead (truncating 345 KB of the filesystem's blocks and allocating them
// again) cost 480-780 us here against 200 us for a new file, and flattered the load by that much.
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return false;
  const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(file) == 0 && written;
}

bool SameBytes(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& kept) {
  const bool same = bytes.size() == kept.size() && std::memcmp(bytes.data(), kept.data(), bytes.size()) == 0;
  benchmark::DoNotOptimize(same);
  return same;
}

// Each call of a size makes its own cold rounds, the calls that only size the warm loop too: eleven a call
// add some 0.9 s to the program.
constexpr int kColdRounds = 11;

void MachinedPartStorage(benchmark::State& state, Storage measured) {
  const int count = static_cast<int>(state.range(0));
  benchparthost::UsePrivateRegistry("bench-machined-part");
  Weldment::RegisterEngineBodies();
  std::string folder = (std::filesystem::temp_directory_path() / "bench-machined-part-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }

  host::TestModelBuilder builder;
  for (int i = 0; i < count; ++i) {
    builder.Block("Block" + std::to_string(i), {0.2 * i, 0, 0}, {0.2 * i + 0.12, 0.08, 0.03})
        .Hole(0.0085, 0.03)
        .Hole(0.011, 0.03)
        .Pocket(0.012, 0.04, 0.05, 0.004);
  }
  CComPtr<Morvhost::HostApplication> app = Morvhost::HostApplication::Create();
  app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(builder.Part("Default", "AISI 1020"));
  CComPtr<Morvhost::IModelDocument> model(static_cast<Morvhost::IModelDocument*>(document.p));
  BenchSink sink(model);
  BenchAddin addin(app, model, &sink);
  Weldment::SetProcessAddin(&addin);
  CostingAppBridgeInterface* bridge = mrvCreateCostingAppBridge(&addin);
  if (!bridge || !machinedsample::WriteSampleTemplate(*bridge->GetTemplateManager(),
                                                      CString::FromUtf8(folder + "/samples.mrvctm"))) {
    state.SkipWithError("no bridge or no template");
  } else {
    addin.TaskpaneShown();
    Weldment::WeldmentPrj* project = Weldment::PeekWeldmentPrj();
    project->SetDataLoaded(true);
    {
      // The part costed once, as the user costs it, and kept: its save runs at each host save.
      Weldment::PartDoc costed(&sink, CComPtr<Morvhost::IComponent>());
      costed.Load();
      costed.ReactivateConfiguration();
      size_t costedBodies = 0;
      for (Weldment::BodyInterface* body : costed.GetCurrentConfiguration()->GetBodies()) {
        if (auto* machined = dynamic_cast<Weldment::MachiningBodyInterface*>(body)) machined->SetStockType(1);
        body->Update(true);
        ++costedBodies;
      }
      // The bench's sink follows no host notification: the save handler is called as the host's save calls it.
      costed.SaveCostingData();
      const std::vector<uint8_t> stored = StoredBytes(document);
      if (costedBodies != static_cast<size_t>(count) || stored.size() < 4) state.SkipWithError(("nothing costed: " + std::to_string(costedBodies) + " bodies, " + std::to_string(stored.size()) + " bytes").c_str());

      // The template files a read opens: the body's template and each distinct copy the record carries.
      const std::string templateFile = folder + "/samples.mrvctm";
      const std::vector<std::vector<uint8_t>> copies = TemplateCopies(stored);
      if (copies.empty()) state.SkipWithError("no template copy in the stored record");

      // The folder template was checked by the first load before the rounds: a load after it reopens the
      // file on the connection that check kept, as the template manager does.
      KeptCheck folderTemplate;
      folderTemplate.db = OpenChecked(templateFile);
      if (!folderTemplate.db || stat(templateFile.c_str(), &folderTemplate.stamp) != 0 ||
          !ReadFirst(folderTemplate.db, "PRAGMA data_version;", folderTemplate.dataVersion)) {
        state.SkipWithError("the bare template check failed");
      }

      // What the read keeps of a copy that passed its check, to compare a later copy with: its own buffer.
      // Made for the load only: the save's rounds are as sensitive to what the allocator holds as the limit.
      const std::vector<std::vector<uint8_t>> keptImages =
          measured == Storage::Load ? copies : std::vector<std::vector<uint8_t>>();
      bool firstRound = true;

      const size_t copiesBefore = project->TemporaryFileMark();
      double ours = 0, bare = 0, recordFloor = 0, templateFloor = 0;
      // A save's rounds and the record floor's beside each, for the median of their ratios.
      std::vector<double> saveRounds, saveFloorRounds;
      // The floor: the same bytes through the host's storage stream and the record writer's bare calls.
      // A save writes the version and the rest as one run of bytes into a record in memory and hands it to
      // the document's stream; a load opens that stream and reads the version and the rest back.
      // The record's memory is kept from round to round, as the part wrapper keeps its own.
      CComPtr<IStream> floorMemory;
      std::vector<uint8_t> readBack(stored.size());
      const auto floorRound = [&](const std::vector<uint8_t>& bytes) {
        const CComBSTR name(u"WELDMENT_STORAGE");
        const int body = static_cast<int>(bytes.size()) - 4;
        auto start = Clock::now();
        if (measured == Storage::Save) {
          CComPtr<IStream>& memory = floorMemory;
          ULARGE_INTEGER empty{};
          if (!memory) CreateMemoryStream(&memory);
          memory->SetSize(empty);
          memory->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
          {
            mvuStreamWriter writer(memory);
            int version = 0;
            std::memcpy(&version, bytes.data(), sizeof version);
            writer << version;
            writer.WriteBytes(body, bytes.data() + 4);
            writer.Flush();
          }
          const uint8_t* written = nullptr;
          ULONG size = 0;
          LARGE_INTEGER origin{};
          memory->Seek(origin, STREAM_SEEK_SET, nullptr);
          BeginMemoryStreamRead(memory, &written, &size);
          CComPtr<IUnknown> object;
          model->OpenStorageStream(name, VARIANT_TRUE, &object);
          CComQIPtr<IStream> stream(object);
          ULONG done = 0;
          if (stream) stream->Write(written, size, &done);
          EndMemoryStreamRead(memory, 0);
          stream.Release();
          object.Release();
          model->ReleaseStorageStream(name);
        } else {
          CComPtr<IUnknown> object;
          model->OpenStorageStream(name, VARIANT_FALSE, &object);
          CComQIPtr<IStream> stream(object);
          if (stream) {
            mvuStreamReader reader(stream);
            reader.ReadVersion();
            reader.ReadBytes(body, readBack.data());
          }
          stream.Release();
          object.Release();
          model->ReleaseStorageStream(name);
        }
        const double took = Seconds(start);
        benchmark::DoNotOptimize(readBack.data());
        return took;
      };

      for (auto _ : state) {
        if (measured == Storage::Save) {
          auto start = Clock::now();
          costed.SaveCostingData();
          const double took = Seconds(start);
          ours += took;
          saveRounds.push_back(took);
        } else {
          Weldment::PartDoc reader(&sink, CComPtr<Morvhost::IComponent>());
          auto start = Clock::now();
          reader.Load();
          ours += Seconds(start);
          benchmark::DoNotOptimize(reader.GetConfigurationManager());
        }

        // The limit: the same bytes written to a bare memory stream, or read back from one. The fastest of
        // three tries: whether a fresh buffer of this size costs page faults depends on what the allocator
        // was last given back, which swung this limit a hundredfold between runs of the same work.
        const std::vector<uint8_t> bytes = StoredBytes(document);
        double fastest = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
          CComPtr<IStream> memory;
          ULONG done = 0;
          auto start = Clock::now();
          CreateMemoryStream(&memory);
          memory->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
          double took = Seconds(start);
          LARGE_INTEGER origin{};
          memory->Seek(origin, STREAM_SEEK_SET, nullptr);
          readBack.resize(bytes.size());
          start = Clock::now();
          memory->Read(readBack.data(), static_cast<ULONG>(readBack.size()), &done);
          if (measured == Storage::Load) took = Seconds(start);
          benchmark::DoNotOptimize(readBack.data());
          if (attempt == 0 || took < fastest) fastest = took;
        }
        bare += fastest;

        fastest = 0;
        for (int attempt = 0; attempt < 3; ++attempt) {
          const double took = floorRound(bytes);
          if (attempt == 0 || took < fastest) fastest = took;
        }
        recordFloor += fastest;
        if (measured == Storage::Save) saveFloorRounds.push_back(fastest);

        if (measured == Storage::Load) {
          fastest = 0;
          for (int attempt = 0; attempt < 3; ++attempt) {
            std::vector<std::string> copyFiles;
            for (size_t i = 0; i < copies.size(); ++i) {
              copyFiles.push_back(folder + "/copy" + std::to_string(attempt) + "-" + std::to_string(i) + ".mrvctm");
            }
            auto start = Clock::now();
            bool ok = ReadKept(templateFile, folderTemplate);
            for (size_t i = 0; i < copies.size(); ++i) {
              // After the first round the read has checked these bytes: it compares them with the kept image.
              ok = WriteNewFile(copyFiles[i], copies[i]) &&
                   (firstRound ? OpenAndCheck(copyFiles[i]) : SameBytes(copies[i], keptImages[i])) && ok;
            }
            const double took = Seconds(start);
            // The read's copies go when the document closes, outside the measured load.
            for (const std::string& copyFile : copyFiles) std::remove(copyFile.c_str());
            if (!ok) state.SkipWithError("the bare template check failed");
            if (attempt == 0 || took < fastest) fastest = took;
          }
          templateFloor += fastest;
        }
        firstRound = false;
      }
      // The save as a user meets it, after other work: each one, and the floor beside it, after the caches
      // were written over. The bytes are copied out of the document before that.
      std::vector<double> coldSaves, coldFloors;
      if (measured == Storage::Save) {
        for (int round = 0; round < mrvbench::Rounds(kColdRounds); ++round) {
          mrvbench::EmptyCaches();
          auto start = Clock::now();
          costed.SaveCostingData();
          coldSaves.push_back(Seconds(start));
          const std::vector<uint8_t> bytes = StoredBytes(document);
          mrvbench::EmptyCaches();
          coldFloors.push_back(floorRound(bytes));
        }
      }
      // Each load handed its template copy to the project, which deletes them as the add-in disconnects;
      // the rounds' copies go now, or every run would leave some 350 KB a round in the private folder.
      project->DeleteTemporaryFilesSince(copiesBefore);
      sqlite3_close(folderTemplate.db);
      const double runs = static_cast<double>(state.iterations());
      state.counters["bytes"] = static_cast<double>(stored.size());
      state.counters["us_per_body"] = ours / runs / count * 1e6;
      state.counters["ratio_to_memory"] = bare > 0 ? ours / bare : 0;
      if (measured == Storage::Save) {
        // The median of each save against the floor beside it, which a round another process interrupted
        // (the machine is shared) or one that met memory the allocator had just given back to the system
        // does not move; the ratio of the sums beside it.
        state.counters["ratio_to_record_floor"] = mrvbench::MedianRatio(saveRounds, saveFloorRounds);
        state.counters["sum_ratio_to_record_floor"] = recordFloor > 0 ? ours / recordFloor : 0;
        // The save's own time, for its growth: the iteration's also holds the limits measured beside it,
        // whose fresh buffers of the record's size (7 MB at 20 bodies) are no part of the save.
        state.counters["save_ms"] = ours / runs * 1e3;
        // The medians of the cold rounds: the save's growth is judged on these, the floor's is beside it.
        state.counters["cold_save_ms"] = mrvbench::Median(coldSaves) * 1e3;
        state.counters["cold_floor_ms"] = mrvbench::Median(coldFloors) * 1e3;
      } else {
        state.counters["times_record_floor"] = recordFloor > 0 ? ours / recordFloor : 0;
        state.counters["templates_opened"] = static_cast<double>(1 + copies.size());
        state.counters["ratio_to_read_floor"] = recordFloor + templateFloor > 0 ? ours / (recordFloor + templateFloor) : 0;
        // What the read's floor alone costs against the bare memory read: at one body, the most the load can
        // come to under ratio_to_memory whatever the part wrapper does.
        state.counters["read_floor_to_memory"] = bare > 0 ? (recordFloor + templateFloor) / bare : 0;
      }
    }
  }
  if (bridge) mrvDestroyCostingAppBridge(bridge);
  Weldment::SetProcessAddin(nullptr);
  model.Release();
  document.Release();
  app->CloseAll();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void BM_MachinedPartSave(benchmark::State& state) { MachinedPartStorage(state, Storage::Save); }
void BM_MachinedPartLoad(benchmark::State& state) { MachinedPartStorage(state, Storage::Load); }

// One, five and twenty bodies, each size five runs of 0.1 s.
void StorageRuns(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(mrvbench::Seconds(0.1));
  benchmark->Repetitions(mrvbench::Rounds(5));
}
BENCHMARK(BM_MachinedPartSave)->Apply(StorageRuns);
BENCHMARK(BM_MachinedPartLoad)->Apply(StorageRuns);

}  // namespace

int main(int argc, char** argv) { return mrvbench::MainInRandomOrder(argc, argv); }
